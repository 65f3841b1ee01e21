// TCustomForm: the frame styles, showing and hiding, the modal loop, closing rules and the
// focus bookkeeping (active control, enter/exit chains, dialog keys).
#include "platform/forms/Forms.h"

#include "platform/os/Gdi.h"
#include "platform/os/WinMenus.h"
#include "platform/rtl/Scopes.h"

const TResourceString SCannotShowModal = {61010, "Cannot make a visible window modal"};

QJ_IMPLEMENT_CLASS(TCustomForm)
QJ_IMPLEMENT_CLASS(TForm)

namespace {

// Counts focus changes: a CM_ENTER/CM_EXIT handler that moves the focus on stops the chain.
Integer FocusCount = 0;

// A nested SetFocusedControl started by the handler raises FocusCount, and false then tells the
// caller to stop its chain.
bool SendFocusMessage(HWND Wnd, UINT Msg) {
  Integer count = FocusCount;
  SendMessage(Wnd, Msg, 0, 0);
  return FocusCount == count;
}

// Disables the other top-level windows of the program while a modal form runs.
std::vector<HWND> DisableTaskWindows(HWND Except) {
  std::vector<HWND> disabled;
  if (!Screen) return disabled;
  for (Integer i = 0; i < Screen->GetCustomFormCount(); ++i) {
    TCustomForm* f = Screen->GetCustomForm(i);
    // Forms without a handle, the excepted window and child forms are skipped.
    if (!f->HandleAllocated() || f->GetHandle() == Except || f->GetParent()) continue;
    HWND h = f->GetHandle();
    // Only windows that are visible and enabled are disabled and recorded. EnableTaskWindows
    // therefore enables only those again and leaves windows disabled by someone else as they were.
    if (IsWindowVisible(h) && IsWindowEnabled(h)) {
      EnableWindow(h, FALSE);
      disabled.push_back(h);
    }
  }
  return disabled;
}

void EnableTaskWindows(const std::vector<HWND>& Windows) {
  for (HWND h : Windows)
    if (IsWindow(h)) EnableWindow(h, TRUE);
}

bool IsOwnedBy(HWND Window, HWND Owner) {
  for (HWND o = GetWindow(Window, GW_OWNER); o; o = GetWindow(o, GW_OWNER))
    if (o == Owner) return true;
  return false;
}

// The window of the modal loop that disables AWindow: the frontmost visible, enabled window it
// owns, directly or through disabled ones (a message box over a dialog); none while AWindow is
// enabled.
HWND ModalWindowOver(HWND AWindow) {
  // Example: main window M is disabled by dialog D, which it owns, and D is disabled by a message
  // box B owned by D. D is not enabled, so the walk in Z-order returns B.
  if (IsWindowEnabled(AWindow)) return nullptr;
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
    if (IsWindowVisible(w) && IsWindowEnabled(w) && IsOwnedBy(w, AWindow)) return w;
  return nullptr;
}

}  // namespace

TCustomForm::TCustomForm(TComponent* AOwner)
    : TWinControl(AOwner), FIcon(MakeOwned<TIcon>()), FCanvas(MakeOwned<TControlCanvas>()) {
  // Replaces the inherited flags; a form is not opaque or replicatable.
  FControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
  FCanvas->SetControl(this);
  SetVisible(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 320, 240);
  // The form joins Screen's form list, which DisableTaskWindows and the hand-over of activation
  // walk.
  if (Screen) Screen->AddForm(this);
}

TCustomForm* TCustomForm::CreateNew(TComponent* AOwner) { return New<TCustomForm>(AOwner); }

TCustomForm::~TCustomForm() {
  // The canvas gives up its DC before the window goes.
  FCanvas->FreeHandle();
  if (Screen) Screen->RemoveForm(this);
  if (Application && Application->GetMainForm() == this) Application->SetMainForm(nullptr);
}

void TCustomForm::AfterConstruction() {
  inherited::AfterConstruction();
  // OnCreate runs once the whole object is built, and fsCreating stays set until it returns.
  DoCreate();
  FFormState &= ~static_cast<TFormState>(fsCreating);
}

void TCustomForm::BeforeDestruction() {
  Destroying();
  // The form leaves Screen's lists before hiding, so the walks over forms no longer find it.
  if (Screen) Screen->RemoveForm(this);
  if (FHandle && GetVisible() && !HasState(csDesigning)) {
    try {
      Hide();
    } catch (...) {
      // A form going away does not stop for a failing hide handler.
    }
  }
  DoDestroy();
  inherited::BeforeDestruction();
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A freed control or menu is forgotten so that no dangling pointer is left; the menu is also
  // taken off the window.
  if (AComponent == FActiveControl) FActiveControl = nullptr;
  if (AComponent == FFocusedControl) FFocusedControl = nullptr;
  if (AComponent == FMenuComponent) {
    FMenu = nullptr;
    FMenuComponent = nullptr;
    if (FHandle) ::SetMenu(FHandle, nullptr);
  }
}

namespace {
// Menu messages are passed to this hook first; while it is null they go to the inherited handler.
TFormMenuFunc FormMenuFunc = nullptr;
}

void SetFormMenuFunc(TFormMenuFunc Func) { FormMenuFunc = Func; }

void TCustomForm::SetMenuComponent(TMainMenu* Menu, TComponent* AsComponent) {
  if (Menu == FMenu) return;
  // The free notification moves from the old menu component to the new one.
  if (FMenuComponent) FMenuComponent->RemoveFreeNotification(this);
  FMenu = Menu;
  FMenuComponent = Menu ? AsComponent : nullptr;
  if (FMenuComponent) FMenuComponent->FreeNotification(this);
  // Without a handle nothing is sent now; CreateWnd sends it once the window exists.
  if (FHandle) Perform(CM_MENUCHANGED, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Window styles

DWORD TCustomForm::FrameStyle() const {
  // Example: bsSizeable with biSystemMenu and biMinimize gives WS_CAPTION | WS_THICKFRAME |
  // WS_SYSMENU | WS_MINIMIZEBOX. Only bsSingle and bsSizeable get minimize and maximize boxes.
  DWORD style = 0;
  switch (FBorderStyle) {
    case bsNone: style = WS_POPUP; break;
    case bsSingle:
    case bsToolWindow: style = WS_CAPTION; break;
    case bsSizeable:
    case bsSizeToolWin: style = WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog: style = WS_POPUP | WS_CAPTION; break;
  }
  if (FBorderStyle != bsNone && (FBorderIcons & biSystemMenu)) style |= WS_SYSMENU;
  if (FBorderStyle == bsSingle || FBorderStyle == bsSizeable) {
    if (FBorderIcons & biMinimize) style |= WS_MINIMIZEBOX;
    if (FBorderIcons & biMaximize) style |= WS_MAXIMIZEBOX;
  }
  return style;
}

DWORD TCustomForm::FrameExStyle() const {
  DWORD ex = 0;
  if (FBorderStyle == bsDialog) ex |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) ex |= WS_EX_TOOLWINDOW;
  if (FFormStyle == fsStayOnTop) ex |= WS_EX_TOPMOST;
  // The same test as ApplyLayered, so a recreated window starts out layered when it has to be.
  if (FAlphaBlend || FTransparentColor) ex |= WS_EX_LAYERED;
  return ex;
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // The class style is set outright to CS_DBLCLKS.
  Params.WindowClass.style = CS_DBLCLKS;
  // A form placed inside a parent keeps the inherited child styles.
  if (GetParent()) return;
  Params.Style = (Params.Style & ~static_cast<DWORD>(WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP)) | WS_CLIPCHILDREN | FrameStyle();
  Params.ExStyle |= FrameExStyle();
  TCustomForm* main = Application ? Application->GetMainForm() : nullptr;
  // Every other top-level form is owned by the main form once that has a handle; the main form
  // itself has no owner.
  Params.WndParent = main && main != this && main->HandleAllocated() ? main->GetHandle() : nullptr;
}

void TCustomForm::CreateWnd() {
  inherited::CreateWnd();
  // Layered attributes need a window, so they are applied once the handle exists.
  ApplyLayered();
  if (FMenu) Perform(CM_MENUCHANGED, 0, 0);
}

TRect TCustomForm::GetClientRect() {
  // Without a handle, the client size is the form size less the frame its styles would have.
  // Example: FWidth 320 with a frame 16 wide gives 304; the result is never below 0.
  if (FHandle) return inherited::GetClientRect();
  if (GetParent()) return TControl::GetClientRect();
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, FrameStyle(), FALSE, FrameExStyle());
  return Rect(0, 0, std::max(0, FWidth - frame.Width()), std::max(0, FHeight - frame.Height()));
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // Frame styles apply only when the window is created (CreateParams), so the window is made
  // again.
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (Value == FBorderIcons) return;
  FBorderIcons = Value;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (Value == FFormStyle) return;
  FFormStyle = Value;
  // Stay-on-top is changed in place, with no new window.
  if (FHandle)
    SetWindowPos(FHandle, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TWindowState TCustomForm::GetWindowState() const {
  // Without a handle the stored state is returned; with one, the window's real state.
  if (!FHandle) return FWindowState;
  if (IsIconic(FHandle)) return wsMinimized;
  if (IsZoomed(FHandle)) return wsMaximized;
  return wsNormal;
}

void TCustomForm::SetWindowState(TWindowState Value) {
  // The state is stored even when hidden, and CMShowingChangedForm applies it at the next show.
  FWindowState = Value;
  if (!FHandle || !GetShowing()) return;
  static const int kShow[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
  // The table is indexed by the state, so its order must follow the values of TWindowState.
  ShowWindow(FHandle, kShow[Value]);
}

void TCustomForm::ApplyLayered() {
  if (!FHandle || GetParent()) return;
  DWORD ex = static_cast<DWORD>(GetWindowLong(FHandle, GWL_EXSTYLE));
  bool layered = FAlphaBlend || FTransparentColor;
  // The style is written only when the layered bit has to change.
  DWORD wanted = layered ? (ex | WS_EX_LAYERED) : (ex & ~WS_EX_LAYERED);
  if (wanted != ex) SetWindowLong(FHandle, GWL_EXSTYLE, static_cast<LONG>(wanted));
  if (!layered) return;
  DWORD flags = (FAlphaBlend ? LWA_ALPHA : 0) | (FTransparentColor ? LWA_COLORKEY : 0);
  // With only a colour key the alpha passed is 255, which is fully opaque.
  SetLayeredWindowAttributes(FHandle, ColorToRGB(FTransparentColorValue), FAlphaBlend ? FAlphaBlendValue : 255, flags);
}

void TCustomForm::SetAlphaBlend(bool Value) {
  if (Value == FAlphaBlend) return;
  FAlphaBlend = Value;
  ApplyLayered();
}

void TCustomForm::SetAlphaBlendValue(Byte Value) {
  if (Value == FAlphaBlendValue) return;
  FAlphaBlendValue = Value;
  ApplyLayered();
}

void TCustomForm::SetTransparentColor(bool Value) {
  if (Value == FTransparentColor) return;
  FTransparentColor = Value;
  ApplyLayered();
}

void TCustomForm::SetTransparentColorValue(TColor Value) {
  if (Value == FTransparentColorValue) return;
  FTransparentColorValue = Value;
  ApplyLayered();
}

void TCustomForm::PaintWindow(HDC DC) {
  // Any DC the canvas still holds is dropped before the scope binds it to this DC.
  FCanvas->FreeHandle();
  TCanvasDCScope scope(FCanvas.get(), DC);
  Paint();
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

// ---------------------------------------------------------------------------------------------
// Showing

void TCustomForm::Show() {
  SetVisible(true);
  // The form is made visible and then brought above its siblings.
  BringToFront();
}

void TCustomForm::MovePosition() {
  if (GetParent()) return;
  TCustomForm* center = nullptr;
  // Only the centring positions move the form; any other position leaves it where it is.
  switch (FPosition) {
    case poMainFormCenter: center = Application ? Application->GetMainForm() : nullptr; break;
    case poOwnerFormCenter:
      center = As<TCustomForm>(Owner());
      if (!center && Application) center = Application->GetMainForm();
      break;
    case poScreenCenter:
    case poDesktopCenter: break;
    default: return;
  }
  TRect area;
  // The form is centred on the chosen form only when that form is visible and is not the form
  // itself. Otherwise it is centred on the screen, or at 0,0 when there is no Screen.
  if (center && center != this && center->GetVisible())
    area = center->GetBoundsRect();
  else
    area = Rect(0, 0, Screen ? Screen->GetWidth() : FWidth, Screen ? Screen->GetHeight() : FHeight);
  // Example: main form at {100,100,900,700}, this form 320 x 240: x = 100 + (800 - 320) / 2 = 340
  // and y = 100 + (600 - 240) / 2 = 280.
  Integer x = area.Left + (area.Width() - FWidth) / 2;
  Integer y = area.Top + (area.Height() - FHeight) / 2;
  // Only centring on a form is pulled back inside the work area; centring on the screen is not.
  if (Screen && center) {
    TRect work = Screen->GetWorkAreaRect();
    x = std::max(work.Left, std::min(x, work.Right - FWidth));
    y = std::max(work.Top, std::min(y, work.Bottom - FHeight));
  }
  SetBounds(x, y, FWidth, FHeight);
}

void TCustomForm::CMShowingChangedForm(TMessage&) {
  if (GetShowing()) {
    {
      // fsShowing is set only while OnShow runs, and the finally clears it even if the handler
      // throws.
      FFormState |= fsShowing;
      TFinally shown([this] { FFormState &= ~static_cast<TFormState>(fsShowing); });
      DoShow();
    }
    // The form is placed after OnShow, so a size set in the handler is the one centred.
    MovePosition();
    static const int kShow[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
    // A child form is shown in place, leaving its Z-order and size alone.
    if (GetParent())
      SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    else
      ShowWindow(FHandle, kShow[FWindowState]);
    FFormState |= fsVisible;
    return;
  }
  {
    FFormState |= fsShowing;
    TFinally hidden([this] { FFormState &= ~static_cast<TFormState>(fsShowing); });
    DoHide();
  }
  FFormState &= ~static_cast<TFormState>(fsVisible);
  // The window is hidden without activating another one; the loop below chooses which form comes
  // forward.
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  // Only an active top-level form hands activation over, and it goes to the first visible, enabled
  // form in Screen's order.
  if (FActive && !GetParent()) {
    // The next visible form of the program takes over.
    FActive = false;
    for (Integer i = 0; Screen && i < Screen->GetCustomFormCount(); ++i) {
      TCustomForm* f = Screen->GetCustomForm(i);
      if (f != this && f->HandleAllocated() && IsWindowVisible(f->GetHandle()) && IsWindowEnabled(f->GetHandle())) {
        SetActiveWindow(f->GetHandle());
        break;
      }
    }
  }
}

TModalWindowsScope::TModalWindowsScope() : FActiveWindow(GetActiveWindow()) {
  // The scope does the setup of ShowModal without a loop of its own. The destructor enables the
  // windows again and activates the window that was active before.
  if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  FDisabled = DisableTaskWindows(nullptr);
}

TModalWindowsScope::~TModalWindowsScope() {
  EnableTaskWindows(FDisabled);
  if (FActiveWindow && IsWindow(FActiveWindow)) SetActiveWindow(FActiveWindow);
}

TModalResult TCustomForm::ShowModal() {
  // A form that is visible, disabled, already modal or an MDI child cannot run a modal loop.
  if (GetVisible() || !GetEnabled() || (FFormState & fsModal) || FFormStyle == fsMDIChild)
    throw EInvalidOperation(&SCannotShowModal);
  // Ending any mouse capture stops a drag from going on under the modal form.
  if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  FFormState |= fsModal;
  HWND activeWindow = GetActiveWindow();
  Integer savedFocusCount = FocusCount;
  // The form may be freed during the loop, for example by caFree through CM_RELEASE. alive guards
  // every later use of its members.
  TAliveToken alive = AliveToken();
  if (Screen) {
    // The form that had the focus is pushed onto Screen's stack, and restore pops it back.
    Screen->FSaveFocusedList.insert(Screen->FSaveFocusedList.begin(), Screen->FFocusedForm);
    Screen->FFocusedForm = this;
  }
  TCursor savedCursor = Screen ? Screen->GetCursor() : crDefault;
  if (Screen) Screen->SetCursor(crDefault);
  std::vector<HWND> disabled = DisableTaskWindows(nullptr);
  // restore is declared before the inner hide scope, so the form is hidden first. The other
  // windows are enabled and activation is given back only after that.
  TFinally restore([&] {
    EnableTaskWindows(disabled);
    if (Screen) {
      auto& saved = Screen->FSaveFocusedList;
      Screen->FFocusedForm = saved.empty() ? nullptr : saved.front();
      if (!saved.empty()) saved.erase(saved.begin());
      Screen->SetCursor(savedCursor);
    }
    if (activeWindow && IsWindow(activeWindow)) SetActiveWindow(activeWindow);
    // The focus count goes back to its value from before the modal loop.
    FocusCount = savedFocusCount;
    if (!alive) return;
    FFormState &= ~static_cast<TFormState>(fsModal);
    // A window whose close request was handed to this modal form (PassCloseRequest) is asked to
    // close again now that the loop is over.
    if (FCloseAfterModal && IsWindow(FCloseAfterModal)) PostMessage(FCloseAfterModal, WM_CLOSE, 0, 0);
    FCloseAfterModal = nullptr;
  });
  TModalResult result = mrNone;
  Show();
  {
    TFinally hide([&] {
      if (alive) Hide();
    });
    SendMessage(GetHandle(), CM_ACTIVATE, 0, 0);
    FModalResult = mrNone;
    // The loop handles one message at a time. Terminate ends it with mrCancel and no CloseModal. A
    // modal result set by a button or by Close goes through CloseModal, which may set it back to
    // mrNone and keep the loop running.
    do {
      Application->HandleMessage();
      if (!alive) break;
      if (Application->GetTerminated())
        FModalResult = mrCancel;
      else if (FModalResult != mrNone)
        CloseModal();
    } while (alive && FModalResult == mrNone);
    // A form freed during the loop answers mrCancel.
    result = alive ? FModalResult : mrCancel;
    if (alive) {
      SendMessage(GetHandle(), CM_DEACTIVATE, 0, 0);
      // When another window took activation during the loop, restore does not activate the saved
      // window.
      if (GetActiveWindow() != FHandle) activeWindow = nullptr;
    }
  }
  return result;
}

void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  // A refused CloseQuery leaves caNone, so the loop goes on.
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  switch (action) {
    // caNone keeps the form open. caFree also posts the release. caHide and caMinimize just end
    // the loop, and the hide scope in ShowModal then hides the form.
    case caNone: FModalResult = mrNone; break;
    case caFree: Release(); break;
    default: break;
  }
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  // For a modal form, Close only sets mrCancel; ShowModal's loop then asks CloseQuery and OnClose
  // through CloseModal.
  if (FFormState & fsModal) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  // Closing the main form ends the program for any action other than caNone.
  if (Application && Application->GetMainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    // caFree, and any action not handled above, frees the form through a posted message.
    default: Release(); break;
  }
}

// Posting makes the form free itself after the handler now running has returned, not from inside
// it.
void TCustomForm::Release() { PostMessage(GetHandle(), CM_RELEASE, 0, 0); }

void TCustomForm::CMRelease(TMessage&) { Free(this); }

// A close request to a window a modal loop disables is the modal window's to answer: the user
// sees what holds the window before anything closes.
void TCustomForm::WMClose(TMessage&) {
  // A form without a handle closes directly.
  if (HWND modal = HandleAllocated() ? ModalWindowOver(FHandle) : nullptr)
    PassCloseRequest(modal);
  else
    Close();
}

void TCustomForm::PassCloseRequest(HWND AModal) {
  SetForegroundWindow(AModal);
  auto* form = dynamic_cast<TCustomForm*>(FindControl(AModal));
  // This applies only to a modal form of ours. When EndModalForCloseRequest returns true, this
  // window is recorded, and ShowModal posts WM_CLOSE to it after its loop ends.
  if (form && (form->FFormState & fsModal) && form->EndModalForCloseRequest()) form->FCloseAfterModal = FHandle;
}

// The constraints bound the sizes the user can drag the window to (0: no bound).
void TCustomForm::WMGetMinMaxInfo(TMessage& M) {
  // The default limits are filled in first; the constraints then replace only the bounds they set.
  inherited::Dispatch(M);
  auto* info = reinterpret_cast<MINMAXINFO*>(M.LParam);
  if (!info) return;
  TSizeConstraints* c = GetConstraints();
  // Example: MinWidth 200 stops the drag at 200 pixels wide.
  if (c->GetMinWidth() > 0) info->ptMinTrackSize.X = c->GetMinWidth();
  if (c->GetMinHeight() > 0) info->ptMinTrackSize.Y = c->GetMinHeight();
  if (c->GetMaxWidth() > 0) info->ptMaxTrackSize.X = c->GetMaxWidth();
  if (c->GetMaxHeight() > 0) info->ptMaxTrackSize.Y = c->GetMaxHeight();
}

// ---------------------------------------------------------------------------------------------
// Focus

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (Control == FActiveControl) return;
  // The control must be on this form and must not be the form itself. It must also be focusable,
  // except while the form is loading.
  if (Control && (Control == this || GetParentForm(Control) != this || (!HasState(csLoading) && !Control->CanFocus())))
    throw EInvalidOperation(&SCannotFocus);
  FActiveControl = Control;
  if (Control) Control->FreeNotification(this);
  // The window focus moves only on an active form; otherwise SetActive applies the choice when the
  // form activates.
  if (!HasState(csLoading) && FActive) SetWindowFocus();
}

void TCustomForm::SetWindowFocus() {
  // With no active control, the form's own window takes the focus.
  HWND focus = FActiveControl ? FActiveControl->GetHandle() : GetHandle();
  if (focus && GetFocus() != focus) ::SetFocus(focus);
}

// The active control may have lost the window focus while staying active (disabling the form
// takes the focus away): focusing it again gives it back. The focus change runs handlers last,
// which may free the control.
void TCustomForm::FocusControl(TWinControl* Control) {
  bool wasActive = FActive;
  // Re-focusing the active control only gives it the window focus back; the active control itself
  // stays the same.
  if (wasActive && Control && Control == FActiveControl) {
    if (!HasState(csLoading) && Control->CanFocus()) SetWindowFocus();
    return;
  }
  SetActiveControl(Control);
  // An inactive form is activated here, and the focus goes to the new active control.
  if (!wasActive) SetFocus();
}

void TCustomForm::SetFocus() {
  // An active form has nothing to do.
  if (FActive) return;
  if (!(GetVisible() && GetEnabled())) throw EInvalidOperation(&SCannotFocus);
  HWND focus = FActiveControl ? FActiveControl->GetHandle() : GetHandle();
  ::SetFocus(focus);
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  // When the control is being removed, the focused chain is moved up to its parent. The next exit
  // walk then never sends CM_EXIT to a control that is going away.
  if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->GetParent();
  if (Control->ContainsControl(FActiveControl)) {
    FActiveControl = nullptr;
    // The form's own window keeps the focus unless the form is being destroyed.
    if (FActive && FHandle && !HasState(csDestroying)) ::SetFocus(FHandle);
  }
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  // The count is raised first so that every SendFocusMessage further out sees this change.
  ++FocusCount;
  FActiveControl = Control != this ? Control : nullptr;
  if (FActiveControl) FActiveControl->FreeNotification(this);
  if (Screen) Screen->SetFocusedState(this, Control);
  // A control already in its own focus change is not entered again; the call returns false.
  if (Control->FControlState & csFocusing) return false;
  Control->FControlState |= csFocusing;
  TAliveToken alive = Control->AliveToken();
  TFinally focused([&] {
    if (alive) Control->FControlState &= ~static_cast<TControlState>(csFocusing);
  });
  // Form activation comes before the control chain: CM_DEACTIVATE goes to the form that had the
  // focus, then CM_ACTIVATE to this one. If a handler moves the focus, the chain stops.
  if (Screen && Screen->FFocusedForm != this) {
    if (TCustomForm* previous = Screen->FFocusedForm) {
      Screen->FFocusedForm = nullptr;
      if (previous->HandleAllocated() && !SendFocusMessage(previous->FHandle, CM_DEACTIVATE)) return false;
    }
    Screen->FFocusedForm = this;
    if (!SendFocusMessage(GetHandle(), CM_ACTIVATE)) return false;
  }
  if (!FFocusedControl) FFocusedControl = this;
  if (FFocusedControl != Control) {
    // Exits run up from the old control until an ancestor contains the new one. Example: Edit1 in
    // Panel1 to Edit2 in Panel2 sends CM_EXIT to Edit1 and then Panel1, which stops at the form.
    while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
      HWND h = FFocusedControl->FHandle;
      FFocusedControl = FFocusedControl->GetParent();
      if (h && !SendFocusMessage(h, CM_EXIT)) return false;
    }
    // Enters run down: each step finds the child of FFocusedControl on the path to Control, here
    // Panel2 and then Edit2.
    while (FFocusedControl != Control) {
      TWinControl* step = Control;
      while (step->GetParent() != FFocusedControl) step = step->GetParent();
      FFocusedControl = step;
      if (!SendFocusMessage(step->GetHandle(), CM_ENTER)) return false;
    }
    // CM_FOCUSCHANGED is sent only after the whole chain has run.
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
  }
  return true;
}

void TCustomForm::SetActive(bool Value) {
  FActive = Value;
  if (!Value) return;
  // Without an active control, the first control in tab order is taken, except at design time.
  if (!FActiveControl && !HasState(csDesigning)) FActiveControl = FindNextControl(nullptr, true, true, false);
  SetWindowFocus();
}

// The form paints itself (Paint, OnPaint) even without graphic children.
void TCustomForm::WMPaintForm(TMessage& M) {
  // csCustomPaint is set only for the duration of WM_PAINT, so the inherited painting calls the
  // form's own Paint.
  FControlState |= csCustomPaint;
  TFinally painted([this] { FControlState &= ~static_cast<TControlState>(csCustomPaint); });
  inherited::Dispatch(M);
}

void TCustomForm::WMActivate(TMessage& M) { SetActive(LOWORD(M.WParam) != WA_INACTIVE); }

void TCustomForm::CMActivate(TMessage&) {
  // While the form is being read, activation is only recorded in fsActivated.
  if (HasState(csReading))
    FFormState |= fsActivated;
  else
    Activate();
}

void TCustomForm::CMDeactivate(TMessage&) {
  if (!HasState(csReading)) Deactivate();
}

void TCustomForm::CMDialogKeyForm(TMessage& M) {
  // GetKeyState is negative while a key is down, so these keys are handled only without Alt.
  if (GetKeyState(VK_MENU) >= 0) {
    switch (M.WParam) {
      case VK_TAB:
        // Ctrl+Tab is left to the inherited handler. Shift+Tab moves backward.
        if (GetKeyState(VK_CONTROL) >= 0) {
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          M.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (FActiveControl && FActiveControl->GetParent()) {
          // Arrow keys move among the active control's siblings in its parent, without the
          // tab-stop test.
          FActiveControl->GetParent()->SelectNext(FActiveControl, M.WParam == VK_RIGHT || M.WParam == VK_DOWN, false);
          M.Result = 1;
          return;
        }
        break;
      default: break;
    }
  }
  TWinControl::CMDialogKey(M);
}

void TCustomForm::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_ACTIVATE: WMActivate(M); return;
    case WM_CLOSE: WMClose(M); return;
    case WM_GETMINMAXINFO: WMGetMinMaxInfo(M); return;
    case CM_SHOWINGCHANGED: CMShowingChangedForm(M); return;
    case CM_DIALOGKEY: CMDialogKeyForm(M); return;
    case CM_RELEASE: CMRelease(M); return;
    case CM_ACTIVATE: CMActivate(M); return;
    case CM_DEACTIVATE: CMDeactivate(M); return;
    case WM_PAINT: WMPaintForm(M); return;
    case CM_MENUCHANGED:
    case WM_COMMAND:
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
      // The menu hook gets the message first, and a true result consumes it.
      if (FormMenuFunc && FormMenuFunc(this, M)) return;
      inherited::Dispatch(M);
      return;
    default: inherited::Dispatch(M);
  }
}
