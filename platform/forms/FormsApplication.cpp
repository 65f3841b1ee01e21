// TApplication: the message loop with its pre-processing (key routing to controls, mouse
// enter/leave tracking, hints), idle work, the calls threads hand over, exception display;
// THintWindow; the global objects.
#include <cerrno>

#include "platform/forms/ActnList.h"
#include "platform/forms/Forms.h"
#include "platform/os/Gdi.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Scopes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

// The hint timer's ID on the application's window. WndProc acts on a WM_TIMER only when it carries
// this ID.
QJ_IMPLEMENT_CLASS(TApplication)
QJ_IMPLEMENT_CLASS(THintWindow)

namespace {

constexpr UINT_PTR kHintTimer = 1;
// One timer serves both delays. HintMouseMessage and ActivateHint set the mode before they start
// it, and HintTimerExpired reads the mode to decide whether the expiry shows the hint or hides it.
enum THintTimerMode { htmShow, htmHide };
THintTimerMode HintTimerMode = htmShow;

// Double-clicks and non-client presses count as presses too, so IsHintMsg cancels the hint for any
// of them.
bool IsMouseButtonDown(UINT Msg) {
  return Msg == WM_LBUTTONDOWN || Msg == WM_RBUTTONDOWN || Msg == WM_MBUTTONDOWN || Msg == WM_LBUTTONDBLCLK ||
         Msg == WM_RBUTTONDBLCLK || Msg == WM_MBUTTONDBLCLK || Msg == WM_NCLBUTTONDOWN || Msg == WM_NCRBUTTONDOWN ||
         Msg == WM_NCMBUTTONDOWN;
}

// The control whose hint applies: the nearest one up the parents with ShowHint.
TControl* HintControlOf(TControl* Control) {
  while (Control && !Control->GetShowHint()) Control = Control->GetParent();
  // If the search up the parents reaches a designing control, there is no hint at all; the search
  // does not go on past it.
  if (Control && Control->HasState(csDesigning)) return nullptr;
  return Control;
}

}  // namespace

// Hints are written "short|long": "Open|Open a file" gives "Open" here and "Open a file" from
// GetLongHint. Without a bar, both return the whole text.
String GetShortHint(const String& Hint) {
  auto bar = Hint.find('|');
  return bar == String::npos ? Hint : Hint.substr(0, bar);
}

String GetLongHint(const String& Hint) {
  auto bar = Hint.find('|');
  return bar == String::npos ? Hint : Hint.substr(bar + 1);
}

// ---------------------------------------------------------------------------------------------
// Hint window

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clInfoBk);
  GetFont()->SetColor(clInfoText);
  SetVisible(false);
}

void THintWindow::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // The hint is a bordered popup with no parent. It stays above other windows, has no taskbar
  // button and is never activated, so showing it does not take focus from the form under the
  // mouse.
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WndParent = nullptr;
  Params.WindowClass.style |= CS_SAVEBITS;
}

TRect THintWindow::CalcHintRect(Integer MaxWidth, const String& AHint, void*) {
  // The text is measured on a 1x1 scratch bitmap, so no window handle is needed for it.
  TBitmap measure;
  measure.SetSize(1, 1);
  measure.GetCanvas()->SetFont(GetFont());
  TSize size = measure.GetCanvas()->TextExtent(AHint);
  // The width is the text plus 6, capped by MaxWidth when that is positive. Text 100 wide gives 80
  // with MaxWidth 80 and 106 with MaxWidth 0. The rectangle then adds 2 across and 4 to the text
  // height.
  Integer width = std::min(MaxWidth > 0 ? MaxWidth : size.cx + 6, size.cx + 6);
  return Rect(0, 0, width + 2, size.cy + 4);
}

void THintWindow::ActivateHint(TRect Rect, const String& AHint) {
  SetCaption(AHint);
  TRect screen = Rect;
  if (Screen) {
    TRect work = Screen->GetWorkAreaRect();
    // This keeps the hint inside the work area. Past the right edge it slides left. Past the
    // bottom it flips to end 4 pixels above the given top: top 700, height 20 and a work bottom of
    // 710 give top 676 and bottom 696. Last, a left edge beyond the work area is pushed back
    // right.
    if (screen.Right > work.Right) {
      screen.Left -= screen.Right - work.Right;
      screen.Right = work.Right;
    }
    if (screen.Bottom > work.Bottom) {
      Integer h = screen.Height();
      screen.Bottom = screen.Top - 4;
      screen.Top = screen.Bottom - h;
    }
    if (screen.Left < work.Left) {
      screen.Right += work.Left - screen.Left;
      screen.Left = work.Left;
    }
  }
  SetBounds(screen.Left, screen.Top, screen.Width(), screen.Height());
  HWND wnd = GetHandle();
  // The window is shown topmost at the final position without being activated.
  SetWindowPos(wnd, HWND_TOPMOST, screen.Left, screen.Top, screen.Width(), screen.Height(),
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

void THintWindow::Paint() {
  TRect r = GetClientRect();
  TCanvas* canvas = GetCanvas();
  canvas->GetBrush()->SetColor(GetColor());
  canvas->FillRect(r);
  canvas->SetFont(GetFont());
  // The clear brush stops TextOut painting a background over the fill just drawn.
  canvas->GetBrush()->SetStyle(bsClear);
  canvas->TextOut(2, 1, GetCaption());
}

void THintWindow::Dispatch(TMessage& Message) {
  // HTTRANSPARENT lets mouse messages fall through to the window underneath, so the pointer over
  // the hint still moves over the control that owns it.
  if (Message.Msg == WM_NCHITTEST) {
    Message.Result = HTTRANSPARENT;
    return;
  }
  inherited::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// Application

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner), FHintWindowClass(&THintWindow::StaticClass()) {}

TApplication::~TApplication() {
  // The hint timer lives on FHandle, so the hint is cancelled and its timer killed before the
  // window is deallocated.
  CancelHint();
  if (FHandle && IsWindow(FHandle)) DeallocateHWnd(FHandle);
}

HWND TApplication::GetHandle() {
  // The window is made on first use, and made again if it was destroyed, with the title as its
  // text.
  if (!FHandle || !IsWindow(FHandle)) {
    FHandle = AllocateHWnd([this](TMessage& M) { WndProc(M); });
    SetWindowText(FHandle, GetTitle().c_str());
  }
  return FHandle;
}

String TApplication::GetTitle() const {
  if (!FTitle.empty()) return FTitle;
  // With no title set, the program's name without its extension is used.
  return ChangeFileExt(Utf8ToAnsi(program_invocation_short_name), "");
}

void TApplication::SetTitle(const String& Value) {
  FTitle = Value;
  if (FHandle && IsWindow(FHandle)) SetWindowText(FHandle, GetTitle().c_str());
}

void TApplication::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_TIMER:
      // A timer with any other ID ends here without default processing.
      if (M.WParam == kHintTimer) HintTimerExpired();
      return;
    case WM_ACTIVATEAPP:
      FActive = M.WParam != 0;
      // WParam is nonzero when the application gains activation, so only the matching one of the
      // two events fires.
      if (FActive && OnActivate) OnActivate(this);
      if (!FActive && OnDeactivate) OnDeactivate(this);
      return;
    default: M.Result = DefWindowProc(FHandle, M.Msg, M.WParam, M.LParam);
  }
}

// Key messages go to the control under the focus as CN_ messages first: an answered one is
// not translated nor dispatched (dialog keys, accelerators).
bool TApplication::IsKeyMsg(MSG& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  // Escape during a drag cancels the drag and is consumed before any control sees it.
  if (Msg.message == WM_KEYDOWN && Msg.wParam == VK_ESCAPE && ActiveDragObject()) {
    CancelDrag();
    return true;
  }
  // The window holding the mouse capture takes precedence over the message's own window. From
  // there the walk climbs the window parents to the first one FindControl knows.
  HWND wnd = GetCapture();
  if (!wnd) wnd = Msg.hwnd;
  while (wnd && !FindControl(wnd)) wnd = GetParent(wnd);
  if (!wnd) return false;
  // A nonzero answer to the CN_ message means the control took the key, and ProcessMessage then
  // neither translates nor dispatches it.
  return SendMessage(wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

bool TApplication::IsHintMsg(MSG& Msg) {
  if (FHintControl && (IsMouseButtonDown(Msg.message) || Msg.message == WM_KEYDOWN || Msg.message == WM_SYSKEYDOWN ||
                       Msg.message == WM_ACTIVATE || Msg.message == WM_ACTIVATEAPP || Msg.message == WM_NCMOUSEMOVE ||
                       Msg.message == WM_MOUSEWHEEL))
    CancelHint();
  // This always returns false. The hint is cancelled as a side effect, and the message goes on to
  // be handled normally.
  return false;
}

void TApplication::UpdateMouseControl(TPoint Pos) {
  TControl* control = FindDragTarget(Pos, true);
  if (control && control->HasState(csDesigning)) control = nullptr;
  // Enter and leave messages go out only on a change, so repeated moves over one control send
  // nothing.
  if (control == FMouseControl) return;
  TControl* old = FMouseControl;
  FMouseControl = control;
  // The leave's handlers may free the control entered, or move the pointer on to another.
  TAliveToken enteredAlive = control ? control->AliveToken() : TAliveToken();
  if (old) old->Perform(CM_MOUSELEAVE, 0, 0);
  if (enteredAlive && FMouseControl == control) control->Perform(CM_MOUSEENTER, 0, 0);
}

TControl* TApplication::MouseLeftWindow() {
  POINT p;
  GetCursorPos(&p);
  TControl* before = FMouseControl;
  UpdateMouseControl(p);
  // Returns null when the pointer is still over the same control as before.
  return FMouseControl != before ? FMouseControl : nullptr;
}

void TApplication::HintMouseMessage(TControl* Control, MSG&) {
  POINT p;
  GetCursorPos(&p);
  // While a control holds the mouse (a drag, a pressed button) no hint comes up.
  TControl* hintControl = FShowHint && !GetCapture() ? HintControlOf(Control) : nullptr;
  if (!hintControl) {
    CancelHint();
    return;
  }
  // Moves inside the zone of the control already waiting for or showing its hint change nothing,
  // so the timer is not restarted on every pixel.
  if (hintControl == FHintControl && FHintCursorRect.Contains(p)) return;
  bool wasActive = FHintActive;
  // When a hint is already up, the short pause applies, so moving from one hinted control to the
  // next shows the new hint sooner. CM_HINTSHOWPAUSE receives that state and a pointer through
  // which the control can change the pause.
  Integer pause = wasActive ? FHintShortPause : FHintPause;
  hintControl->Perform(CM_HINTSHOWPAUSE, wasActive, reinterpret_cast<LPARAM>(&pause));
  // CancelHint clears FHintActive, so the value saved above is put back afterwards.
  CancelHint();
  FHintActive = wasActive;
  FHintControl = hintControl;
  TPoint origin = hintControl->ClientToScreen({0, 0});
  // The control's whole screen bounds become the zone tested above, until ActivateHint narrows it.
  FHintCursorRect = Bounds(origin.X, origin.Y, hintControl->GetWidth(), hintControl->GetHeight());
  HintTimerMode = htmShow;
  StartHintTimer(pause);
}

void TApplication::StartHintTimer(Integer Value) {
  StopHintTimer();
  // Delays below the system minimum are raised to it. GetHandle creates the window if needed,
  // since the timer belongs to that window.
  SetTimer(GetHandle(), kHintTimer, static_cast<UINT>(std::max<Integer>(Value, USER_TIMER_MINIMUM)), nullptr);
  FHintTimerRunning = true;
}

void TApplication::StopHintTimer() {
  if (!FHintTimerRunning) return;
  FHintTimerRunning = false;
  // The flag is cleared first; with no live window there is no timer left to kill.
  if (FHandle && IsWindow(FHandle)) KillTimer(FHandle, kHintTimer);
}

void TApplication::HintTimerExpired() {
  StopHintTimer();
  if (HintTimerMode == htmHide) {
    HideHint();
    return;
  }
  POINT p;
  GetCursorPos(&p);
  ActivateHint(p);
}

void TApplication::ActivateHint(TPoint CursorPos) {
  StopHintTimer();
  if (!FHintControl) return;
  THintInfo info;
  info.HintControl = FHintControl;
  // The hint's top is placed half a cursor height plus 4 pixels below the pointer.
  info.HintPos = {CursorPos.X, CursorPos.Y + GetSystemMetrics(SM_CYCURSOR) / 2 + 4};
  info.HintMaxWidth = Screen ? Screen->GetWidth() : 0;
  info.HintColor = FHintColor;
  info.CursorRect = FHintControl->GetClientRect();
  info.CursorPos = FHintControl->ScreenToClient(CursorPos);
  info.HintStr = GetShortHint(FHintControl->GetHint());
  info.HideTimeout = FHintHidePause;
  // A nonzero answer to CM_HINTSHOW vetoes the hint, and the control may also rewrite any field of
  // info. OnShowHint then gets a final say over the text, the permission and the rest.
  bool canShow = FHintControl->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  if (canShow && OnShowHint) OnShowHint(info.HintStr, canShow, info);
  FHintActive = canShow && FHintControl;
  // A vetoed hint or an empty text also hides any window still showing from before.
  if (!FHintActive || info.HintStr.empty()) {
    HideHint();
    return;
  }
  // The zone becomes the rectangle the control left in info.CursorRect, which may be smaller than
  // the control. Leaving that part then starts a new hint.
  TPoint origin = FHintControl->ClientToScreen({info.CursorRect.Left, info.CursorRect.Top});
  FHintCursorRect = Bounds(origin.X, origin.Y, info.CursorRect.Width(), info.CursorRect.Height());
  if (!FHintWindow) {
    // Some hint window classes cannot be created, or make something that is not a THintWindow.
    // Either way the stray object is freed and a plain THintWindow is used instead.
    TComponent* created = FHintWindowClass && FHintWindowClass->CanCreate() ? FHintWindowClass->Create(this) : nullptr;
    FHintWindow = As<THintWindow>(created);
    if (!FHintWindow) {
      Free(created);
      FHintWindow = New<THintWindow>(this);
    }
  }
  FHintWindow->SetColor(info.HintColor);
  TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  r = Bounds(info.HintPos.X, info.HintPos.Y, r.Width(), r.Height());
  FHintWindow->ActivateHint(r, info.HintStr);
  // A positive timeout reuses the one timer, switched to hide mode. Zero or less leaves the hint
  // up until something cancels it.
  if (info.HideTimeout > 0) {
    HintTimerMode = htmHide;
    StartHintTimer(info.HideTimeout);
  }
}

void TApplication::HideHint() {
  if (!FHintWindow) return;
  THintWindow* window = FHintWindow;
  // The field is cleared before Free, so any call arriving while the window is being destroyed
  // finds no window.
  FHintWindow = nullptr;
  Free(window);
}

void TApplication::CancelHint() {
  if (!FHintControl && !FHintWindow && !FHintTimerRunning) return;
  HideHint();
  FHintControl = nullptr;
  FHintActive = false;
  StopHintTimer();
}

void TApplication::SetShowHint(bool Value) {
  if (Value == FShowHint) return;
  FShowHint = Value;
  if (!Value) CancelHint();
}

void TApplication::SetHint(const String& Value) {
  if (Value == FHint) return;
  FHint = Value;
  // An OnHint handler replaces the default. Otherwise a THintAction carrying the text is executed,
  // so whatever takes that action receives it.
  if (OnHint) {
    OnHint(this);
    return;
  }
  THintAction hint(nullptr);
  hint.SetHint(Value);
  hint.Execute();
}

void TApplication::ControlDestroying(TControl* Control) {
  // The mouse, hint and main-form references are each cleared when they point at the dying
  // control.
  if (Control == FMouseControl) FMouseControl = nullptr;
  if (Control == FHintControl) CancelHint();
  if (Control == FMainForm) FMainForm = nullptr;
}

bool TApplication::ProcessMessage(MSG& Msg) {
  // Returns false only when the queue is empty. WM_QUIT counts as processed and sets FTerminated,
  // which ends Run's loop.
  if (!PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  bool handled = false;
  if (OnMessage) OnMessage(Msg, handled);
  // An OnMessage handler that sets handled removes the message from all further processing.
  if (handled) return true;
  if (Msg.message == WM_MOUSEMOVE) {
    POINT p;
    GetCursorPos(&p);
    // Mouse moves drive the enter/leave tracking and the hint timing before the message itself is
    // dispatched.
    UpdateMouseControl(p);
    if (TControl* c = FindDragTarget(p, true)) HintMouseMessage(c, Msg);
    else CancelHint();
  }
  // IsHintMsg runs first, so a key press cancels the hint even when IsKeyMsg then consumes the
  // key.
  if (IsHintMsg(Msg) || IsKeyMsg(Msg)) return true;
  TranslateMessage(&Msg);
  DispatchMessage(&Msg);
  return true;
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (ProcessMessage(msg)) {
  }
}

void TApplication::Idle(const MSG&) {
  POINT p;
  GetCursorPos(&p);
  UpdateMouseControl(p);
  CheckSynchronize();
  bool done = true;
  // OnIdle may set done to false to skip WaitMessage, so control returns without waiting for a new
  // message.
  if (OnIdle) OnIdle(this, done);
  if (TCustomForm* form = Screen ? Screen->GetActiveCustomForm() : nullptr)
    for (Integer i = 0; i < form->GetControlCount(); ++i) form->GetControl(i)->InitiateAction();
  if (done) WaitMessage();
}

void TApplication::HandleMessage() {
  MSG msg;
  if (!ProcessMessage(msg)) Idle(msg);
}

void TApplication::Run() {
  // FRunning is true only while this loop runs; the scope restores it on any exit.
  TValueScope running(FRunning, true);
  if (FMainForm && FShowMainForm) FMainForm->Show();
  while (!FTerminated) {
    bool waiting = false;
    try {
      MSG msg;
      // The idle step here only runs synchronized calls and OnIdle. The mouse tracking and action
      // updates done by Idle are not part of it.
      if (!ProcessMessage(msg)) {
        bool done = true;
        CheckSynchronize();
        if (OnIdle) OnIdle(this, done);
        waiting = done;
      }
    } catch (...) {
      HandleException(this);
    }
    // A terminated loop skips WaitMessage, which would block until another message arrived.
    if (waiting && !FTerminated) WaitMessage();
  }
}

// The posted WM_QUIT reaches ProcessMessage, which sets FTerminated.
void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::Minimize() {
  for (Integer i = 0; Screen && i < Screen->GetCustomFormCount(); ++i) {
    TCustomForm* f = Screen->GetCustomForm(i);
    // Only top-level forms that are visible and already have a window are minimized. Restore picks
    // the iconic top-level ones.
    if (!f->GetParent() && f->GetVisible() && f->HandleAllocated()) ShowWindow(f->GetHandle(), SW_MINIMIZE);
  }
  if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore() {
  for (Integer i = 0; Screen && i < Screen->GetCustomFormCount(); ++i) {
    TCustomForm* f = Screen->GetCustomForm(i);
    if (!f->GetParent() && f->HandleAllocated() && IsIconic(f->GetHandle())) ShowWindow(f->GetHandle(), SW_RESTORE);
  }
  if (OnRestore) OnRestore(this);
}

void TApplication::BringToFront() {
  if (FMainForm && FMainForm->HandleAllocated()) SetForegroundWindow(FMainForm->GetHandle());
}

void TApplication::HandleException(TObject* Sender) {
  std::exception_ptr current = std::current_exception();
  // This works only inside a catch block. Called elsewhere, no exception is current and nothing
  // happens.
  if (!current) return;
  // A window holding the capture is told to cancel its mode first, so a drag or a pressed button
  // does not stay stuck behind the error box.
  if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE, 0, 0);
  try {
    // EAbort is dropped silently. Standard and unknown exceptions are wrapped in an Exception, so
    // OnException or ShowException receives one.
    std::rethrow_exception(current);
  } catch (EAbort&) {
  } catch (Exception& e) {
    if (OnException)
      OnException(Sender, &e);
    else
      ShowException(&e);
  } catch (std::exception& e) {
    Exception wrapped(e.what());
    if (OnException)
      OnException(Sender, &wrapped);
    else
      ShowException(&wrapped);
  } catch (...) {
    Exception wrapped("Unknown exception");
    if (OnException)
      OnException(Sender, &wrapped);
    else
      ShowException(&wrapped);
  }
}

void TApplication::ShowException(Exception* E) {
  String text = E->Message();
  // A full stop is added when the last character sorts after '.'. "Disk full" becomes "Disk
  // full.", while "Disk full." and "Disk full!" stay as they are.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  MessageBox(text, GetTitle(), MB_OK | MB_ICONHAND);
}

Integer TApplication::MessageBox(const String& Text, const String& Caption, UINT Flags) {
  String caption = Caption.empty() ? GetTitle() : Caption;
  // An installed message box function replaces the system box. Either way, an empty caption
  // becomes the title.
  if (FMessageBoxFunc) return FMessageBoxFunc(Text, caption, Flags);
  return ::MessageBox(GetActiveWindow(), Text.c_str(), caption.c_str(), Flags);
}

namespace {

using TActionHandler = bool (TComponent::*)(TBasicAction*);

// The visible controls of a showing container, depth first, until one handles the action.
bool OfferToClients(TWinControl* Container, TBasicAction* Action, TActionHandler Handle) {
  // A hidden container ends the search for its whole subtree, since each recursion starts with
  // this check.
  if (!Container->GetShowing()) return false;
  for (Integer i = 0; i < Container->GetControlCount(); ++i) {
    TControl* control = Container->GetControl(i);
    // Each child is offered the action itself before its own children are searched.
    if (control->GetVisible() && (control->*Handle)(Action)) return true;
    if (auto* inner = As<TWinControl>(control); inner && OfferToClients(inner, Action, Handle)) return true;
  }
  return false;
}

// The application's event first, then the active form's active control, the form, and the
// form's visible controls (a status bar takes hints without the focus).
bool RouteAction(TBasicAction* Action, const TActionEvent& Event, TActionHandler Handle) {
  bool handled = false;
  if (Event) Event(Action, handled);
  if (handled) return true;
  TCustomForm* form = Screen ? Screen->GetActiveCustomForm() : nullptr;
  if (!form) return false;
  TWinControl* active = form->GetActiveControl();
  // The active control is asked first, then the form itself, then the form's controls depth first.
  // The first one that answers true stops the walk.
  return (active && (active->*Handle)(Action)) || (form->*Handle)(Action) || OfferToClients(form, Action, Handle);
}

}  // namespace

bool TApplication::ExecuteAction(TBasicAction* Action) {
  return RouteAction(Action, OnActionExecute, &TComponent::ExecuteAction);
}

bool TApplication::UpdateAction(TBasicAction* Action) {
  return RouteAction(Action, OnActionUpdate, &TComponent::UpdateAction);
}

// ---------------------------------------------------------------------------------------------
// Globals

// Calls other threads hand over through TThread::Synchronize reach this thread through the
// window system's queue (it installs the hook); the loops above also run them when idle.
TMouse* Mouse = new TMouse();
// Within this file the globals are built in the order written, so Screen exists before
// Application. TApplication's code still tests Screen for null before using it.
TScreen* Screen = New<TScreen>(nullptr);
TApplication* Application = New<TApplication>(nullptr);
