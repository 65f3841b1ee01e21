// TWinControl: the window behind a control, children and their alignment, focus and tab order,
// key routing, painting with graphic children; TCustomControl; hidden utility windows.
#include <algorithm>

#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/os/Gdi.h"
#include "platform/os/GdiScopes.h"
#include "platform/rtl/ClassesConsts.h"
#include "platform/rtl/Scopes.h"

// Binds each windowed control to a native window through a window property and routes that
// window's messages into the control. ControlWindowProc finds the control, binding it on the
// window's first message while CreationControl is set; WindowProc and Dispatch then pick a
// handler, and DefaultHandler passes the rest to the class's own procedure. A parent keeps graphic
// children, windowed children and a tab list side by side; inserting and removing keeps the three
// in step, realigns, and sends the CM_ notifications. Alignment stacks children inside the client
// area in the order top, bottom, left, right, client, and painting draws the window's face, then
// each graphic child clipped to its bounds, optionally through a bitmap. Keys pass through the
// form's key preview and dialog-key handling before the window class sees them, and a separate
// hidden window class carries callbacks for utility windows.
QJ_IMPLEMENT_CLASS(TWinControl)
QJ_IMPLEMENT_CLASS(TCustomControl)

namespace {

// kControlProp ties a window to its TWinControl, and kUtilProp holds a heap-allocated TWndMethod
// for a utility window. kUtilClass is registered once, on the first AllocateHWnd.
constexpr const char* kControlProp = "QJControl";
constexpr const char* kUtilProp = "QJUtilMethod";
constexpr const char* kUtilClass = "QJUtilWindow";

// Set just before CreateWindowEx so that the first message the new window sends, which arrives
// before CreateWindowEx returns, can bind the control. It is thread_local because creation and
// those messages run on the creating thread.
thread_local TWinControl* CreationControl = nullptr;
// A graphic child that holds the mouse through its parent's window capture. GetCaptureControl
// trusts it only while that window still holds the capture.
TControl* CaptureControl = nullptr;

template <class T>
void EraseValue(std::vector<T*>& v, T* item) {
  // Removes every occurrence of item; when item is absent the vector is left as it was.
  v.erase(std::remove(v.begin(), v.end(), item), v.end());
}

// Registers a class only once per class name: a name already registered keeps its first
// WNDCLASSEX, so a later, different WindowClass under the same name has no effect. Proc is always
// ControlWindowProc here, and the class's own procedure is kept in FDefWndProc instead.
void RegisterWindowClass(const TCreateParams& Params, WNDPROC Proc) {
  WNDCLASSEX existing;
  if (GetClassInfoEx(nullptr, Params.WinClassName.c_str(), &existing)) return;
  WNDCLASSEX wc = Params.WindowClass;
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = Params.WinClassName.c_str();
  if (!RegisterClassEx(&wc)) throw EOSError(&SWindowClass);
}

// The order in which aligned children are stacked: the moving control wins ties.
bool InsertBefore(TControl* C1, TControl* C2, TAlign Align) {
  // Tells whether C1 goes before C2, that is, nearer the edge. Under alTop with tops 0 and 30, the
  // control at 0 goes first. With equal tops, C1 does not go before, so the entry already listed
  // keeps its place. alBottom and alRight use >=, so on equal bottom or right edges the newcomer
  // goes in front.
  switch (Align) {
    case alTop: return C1->GetTop() < C2->GetTop();
    case alBottom: return C1->GetTop() + C1->GetHeight() >= C2->GetTop() + C2->GetHeight();
    case alLeft: return C1->GetLeft() < C2->GetLeft();
    case alRight: return C1->GetLeft() + C1->GetWidth() >= C2->GetLeft() + C2->GetWidth();
    default: return false;
  }
}

// Owner-drawn children are found through their control id (WM_MEASUREITEM names no window):
// every child window gets an id of its own among its siblings.
constexpr LONG_PTR kFirstControlId = 0x4000, kLastControlId = 0x7FFFFFFF;

// The counter is static and shared by every parent, and it wraps from kLastControlId back to
// kFirstControlId. An id that a sibling under Parent already holds is skipped through GetDlgItem.
// For example, when next is kLastControlId that id is tried and next becomes kFirstControlId. With
// no Parent, the first id is returned unchecked.
LONG_PTR NewControlId(HWND Parent) {
  static LONG_PTR next = kFirstControlId;
  for (;;) {
    LONG_PTR id = next;
    next = next == kLastControlId ? kFirstControlId : next + 1;
    if (!Parent || !GetDlgItem(Parent, static_cast<int>(id))) return id;
  }
}

// The child window a notification sent to its parent is about (nullptr: none of a child).
HWND NotifyingChild(HWND Parent, const TMessage& M) {
  // WM_COMMAND, scroll and colour messages carry the child handle in LParam, and owner-draw
  // structures carry it in hwndItem, except for menu items. WM_MEASUREITEM carries only CtlID, so
  // the child is looked up by id. A WM_COMMAND from a menu has LParam 0, which yields nullptr.
  switch (M.Msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return reinterpret_cast<HWND>(M.LParam);
    case WM_DRAWITEM: {
      auto* s = reinterpret_cast<const DRAWITEMSTRUCT*>(M.LParam);
      return s && s->CtlType != ODT_MENU ? s->hwndItem : nullptr;
    }
    case WM_DELETEITEM: {
      auto* s = reinterpret_cast<const DELETEITEMSTRUCT*>(M.LParam);
      return s && s->CtlType != ODT_MENU ? s->hwndItem : nullptr;
    }
    case WM_COMPAREITEM: {
      auto* s = reinterpret_cast<const COMPAREITEMSTRUCT*>(M.LParam);
      return s && s->CtlType != ODT_MENU ? s->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
      auto* s = reinterpret_cast<const MEASUREITEMSTRUCT*>(M.LParam);
      return s && s->CtlType != ODT_MENU && s->CtlID != 0 ? GetDlgItem(Parent, static_cast<int>(s->CtlID)) : nullptr;
    }
    default: return nullptr;
  }
}

// Places one aligned control in the remaining area and takes its share from the area.
void PositionAligned(TControl* Control, TAlign Align, TRect& R) {
  // Example: R = (0,0,200,100) and an alTop control 30 high gets bounds (0,0,200,30), after which
  // R.Top becomes 30. An alRight control 50 wide gets l = R.Right - 50. alClient takes the whole
  // remaining R and leaves it unchanged. A negative remaining width or height is passed on as 0.
  Integer l = R.Left, t = R.Top, w = R.Width(), h = R.Height();
  switch (Align) {
    case alTop: h = Control->GetHeight(); break;
    case alBottom: h = Control->GetHeight(); t = R.Bottom - h; break;
    case alLeft: w = Control->GetWidth(); break;
    case alRight: w = Control->GetWidth(); l = R.Right - w; break;
    default: break;
  }
  Control->SetBounds(l, t, std::max(0, w), std::max(0, h));
  // The control may refuse the size (constraints): the area shrinks by what it really took.
  switch (Align) {
    case alTop: R.Top += Control->GetHeight(); break;
    case alBottom: R.Bottom -= Control->GetHeight(); break;
    case alLeft: R.Left += Control->GetWidth(); break;
    case alRight: R.Right -= Control->GetWidth(); break;
    default: break;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Window procedure

namespace {

// Asks the window system to post the leave of the window's client area, or of its frame and menu
// bar, once the pointer moves off it by any route: out of the window, onto another window of the
// program or another program's. The pointer moving in the part already watched asks nothing.
void TrackMouseLeave(HWND Wnd, bool NonClient) {
  // TME_QUERY first reads the tracking that is already active. If the same window and the same
  // part are already tracked, nothing is asked again, so a stream of moves does not keep re-arming
  // the request.
  const DWORD flags = NonClient ? TME_LEAVE | TME_NONCLIENT : TME_LEAVE;
  TRACKMOUSEEVENT track;
  track.dwFlags = TME_QUERY;
  if (TrackMouseEvent(&track) && track.hwndTrack == Wnd && (track.dwFlags & (TME_LEAVE | TME_NONCLIENT)) == flags) return;
  track.dwFlags = flags;
  track.hwndTrack = Wnd;
  TrackMouseEvent(&track);
}

// The control the pointer moved on to as another window's leave came: while a window holds the
// capture (a menu's loop), no move of its own asks for its leave, so it is asked for here, of the
// part of its window under the pointer.
void TrackMouseLeaveOfEntered(TControl* Entered) {
  // A graphic control has no window of its own, so its parent's window is tracked.
  TWinControl* window = As<TWinControl>(Entered);
  if (!window) window = Entered->GetParent();
  if (!window || !window->HandleAllocated()) return;
  POINT p;
  GetCursorPos(&p);
  // WM_NCHITTEST takes screen coordinates. Any answer other than HTCLIENT means the pointer is
  // over the frame or menu bar, so the non-client leave is tracked.
  const LRESULT hit = SendMessage(window->GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(p.X), static_cast<WORD>(p.Y)));
  TrackMouseLeave(window->GetHandle(), hit != HTCLIENT);
}

}  // namespace

// The first message of a new window finds no property yet. It binds CreationControl, sets FHandle
// early so that handlers running during creation see it, and clears CreationControl so that only
// one window binds. Messages to a window without a control go to DefWindowProc. Without an
// Application, an exception propagates out of the procedure.
LRESULT ControlWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* control = static_cast<TWinControl*>(GetProp(Wnd, kControlProp));
  if (!control && CreationControl) {
    control = CreationControl;
    CreationControl = nullptr;
    control->FHandle = Wnd;
    SetProp(Wnd, kControlProp, control);
  }
  if (!control) return DefWindowProc(Wnd, Msg, WParam, LParam);
  TMessage m{Msg, WParam, LParam, 0};
  try {
    control->WindowProc(m);
  } catch (...) {
    if (Application)
      Application->HandleException(control);
    else
      throw;
  }
  return m.Result;
}

// Returns nullptr for a null handle and for any window without the property, meaning one not made
// through ControlWindowProc.
TWinControl* FindControl(HWND Handle) {
  return Handle ? static_cast<TWinControl*>(GetProp(Handle, kControlProp)) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Capture

TControl* GetCaptureControl() {
  // A graphic CaptureControl is returned only while its parent's window still holds the capture.
  // Otherwise CaptureControl is cleared and the windowed control that owns the capture window is
  // returned, or nullptr.
  HWND capture = GetCapture();
  if (capture && CaptureControl && CaptureControl->GetParent() && CaptureControl->GetParent()->HandleAllocated() &&
      CaptureControl->GetParent()->GetHandle() == capture)
    return CaptureControl;
  CaptureControl = nullptr;
  return FindControl(capture);
}

// The capture is released first, and CaptureControl is set only afterwards. A windowed control
// takes the capture with its own window, and GetHandle creates that window if needed. A graphic
// control takes it through its parent's window, and one without a parent gets no capture.
void SetCaptureControl(TControl* Control) {
  ReleaseCapture();
  CaptureControl = nullptr;
  if (!Control) return;
  if (auto* w = As<TWinControl>(Control)) {
    SetCapture(w->GetHandle());
    return;
  }
  if (!Control->GetParent()) return;
  CaptureControl = Control;
  SetCapture(Control->GetParent()->GetHandle());
}

// ---------------------------------------------------------------------------------------------
// Utility windows

namespace {

// Messages that arrive before AllocateHWnd stores the method, such as those sent during
// CreateWindowEx, and messages for an empty method, go to DefWindowProc. An exception is handed to
// the Application with no control named.
LRESULT UtilWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // The method dies with its window, however the window is destroyed.
  if (Msg == WM_NCDESTROY) {
    delete static_cast<TWndMethod*>(RemoveProp(Wnd, kUtilProp));
    return DefWindowProc(Wnd, Msg, WParam, LParam);
  }
  auto* method = static_cast<TWndMethod*>(GetProp(Wnd, kUtilProp));
  if (!method || !*method) return DefWindowProc(Wnd, Msg, WParam, LParam);
  TMessage m{Msg, WParam, LParam, 0};
  try {
    (*method)(m);
  } catch (...) {
    if (!Application) throw;
    Application->HandleException(nullptr);
  }
  return m.Result;
}

}  // namespace

// The window is a zero-sized, hidden WS_POPUP tool window. The method is moved to the heap and
// belongs to the window until its WM_NCDESTROY.
HWND AllocateHWnd(TWndMethod Method) {
  WNDCLASSEX existing;
  if (!GetClassInfoEx(nullptr, kUtilClass, &existing)) {
    WNDCLASSEX wc;
    wc.lpfnWndProc = UtilWindowProc;
    wc.lpszClassName = kUtilClass;
    if (!RegisterClassEx(&wc)) throw EOSError(&SWindowClass);
  }
  HWND wnd = CreateWindowEx(WS_EX_TOOLWINDOW, kUtilClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (!wnd) throw EOSError(&SWindowClass);
  SetProp(wnd, kUtilProp, new TWndMethod(std::move(Method)));
  return wnd;
}

// IsWindow skips a handle that is already destroyed. Destroying the window frees its method
// through WM_NCDESTROY in UtilWindowProc.
void DeallocateHWnd(HWND Wnd) {
  if (IsWindow(Wnd)) DestroyWindow(Wnd);
}

// ---------------------------------------------------------------------------------------------
// TWinControl: life cycle and handle

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FBrush(MakeOwned<TBrush>()) {
  // The brush starts in the control's colour; any later change to it invalidates the window.
  FBrush->SetColor(FColor);
  FBrush->OnChange = [this](TObject* Sender) { BrushChanged(Sender); };
}

// The control has no owner, so the caller must free it. UpdateControlState, run by
// SetParentWindow, may create and show the window at once when the control is visible.
TWinControl* TWinControl::CreateParented(HWND ParentWindow) {
  auto* control = New<TWinControl>(nullptr);
  control->SetParentWindow(ParentWindow);
  return control;
}

TWinControl::~TWinControl() {
  // Leave the parent while this is still known as a windowed control.
  if (FParent) FParent->RemoveControl(this);
  if (FHandle) DestroyWindowHandle();
  // Children are not freed here. Their FParent is cleared so that none of them reaches back into
  // this control later.
  for (TControl* c : FControls) c->FParent = nullptr;
  for (TWinControl* c : FWinControls) c->FParent = nullptr;
  FControls.clear();
  FWinControls.clear();
  FTabList.clear();
}

// Runs while the object still has its full dynamic type, so DestroyHandle reaches overrides such
// as TCustomControl::DestroyWnd, which a destructor could no longer call. Dock clients forget
// their host, and the form takes focus away from this control before the window goes.
void TWinControl::BeforeDestruction() {
  inherited::BeforeDestruction();
  for (TControl* client : FDockClients) client->FHostDockSite = nullptr;
  FDockClients.clear();
  if (TCustomForm* form = GetParentForm(this); form && form != this) form->DefocusControl(this, true);
  if (FHandle) DestroyHandle();
}

void TWinControl::BrushChanged(TObject*) { Invalidate(); }

// Creates the window on demand, along with any missing ancestor windows.
HWND TWinControl::GetHandle() {
  HandleNeeded();
  return FHandle;
}

// The parent's window is made first because CreateParams reads FParent->FHandle as WndParent.
void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

// Params is reset and then filled in. WS_CLIPCHILDREN is set only for controls that accept
// children. Whatever lpfnWndProc is left in WindowClass becomes FDefWndProc, so a subclass that
// sets it has its unhandled messages passed to that procedure. Each class registers its own window
// class under its ClassName.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams();
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle & csAcceptsControls) Params.Style |= WS_CLIPCHILDREN;
  if (!GetEnabled()) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  Params.WndParent = FParent ? FParent->FHandle : FParentWindow;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.WindowClass.lpfnWndProc = DefWindowProc;
  Params.WindowClass.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW));
  Params.WinClassName = ClassName();
}

// Once the window exists, the children's anchor rules are recomputed against it.
void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  SetProp(FHandle, kControlProp, this);
  // A window made after its siblings takes its place of the children's order, not the bottom.
  if (FParent) SetWindowPos(FHandle, FParent->PrecedingWindow(this), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  for (TControl* c : FControls) c->UpdateAnchorRules();
  for (TWinControl* c : FWinControls) c->UpdateAnchorRules();
}

// A child style with no parent window throws before anything is registered. The TFinally clears
// csCreating and CreationControl even when CreateWindowEx fails or throws, so a stale
// CreationControl cannot bind some later, unrelated window. The font is then sent to the new
// window.
void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  if ((params.Style & WS_CHILD) && !params.WndParent) throw EInvalidOperation(&SParentRequired, {GetName()});
  FDefWndProc = params.WindowClass.lpfnWndProc ? params.WindowClass.lpfnWndProc : DefWindowProc;
  RegisterWindowClass(params, ControlWindowProc);
  {
    FControlState |= csCreating;
    TFinally created([this] {
      FControlState &= ~static_cast<TControlState>(csCreating);
      CreationControl = nullptr;
    });
    CreateWindowHandle(params);
  }
  if (!FHandle) throw EOSError(&SWindowClass);
  Perform(WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()->GetHandle()), TRUE);
}

// Only child windows get an id; for a top-level window the same argument names a menu. The id is
// what GetDlgItem finds for WM_MEASUREITEM. FHandle is normally set already by ControlWindowProc,
// and the assignment here repeats it.
void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  HMENU id = nullptr;
  if (Params.Style & WS_CHILD) id = reinterpret_cast<HMENU>(NewControlId(Params.WndParent));
  CreationControl = this;
  HWND wnd = CreateWindowEx(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style,
                            Params.X, Params.Y, Params.Width, Params.Height, Params.WndParent, id, nullptr,
                            Params.Param);
  if (wnd) FHandle = wnd;
}

// Descendants are destroyed before this window, so each one runs its own DestroyWnd, saving its
// text, before DestroyWindow would take the whole tree down in one call.
void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  for (TWinControl* c : FWinControls) c->DestroyHandle();
  DestroyWnd();
}

// The window's text is saved into FText so that a recreated window gets its caption back through
// CreateParams.
void TWinControl::DestroyWnd() {
  FText = GetWindowText(FHandle);
  DestroyWindowHandle();
}

// A capture held by this control, or by one of its graphic children through this window, is
// released first. DestroyWindow sends WM_NCDESTROY, where WMNCDestroy clears the binding. The
// property is removed here only if the window somehow survived.
void TWinControl::DestroyWindowHandle() {
  FControlState |= csDestroyingHandle;
  HWND wnd = FHandle;
  if (GetCaptureControl() == this || (CaptureControl && CaptureControl->FParent == this)) SetCaptureControl(nullptr);
  DestroyWindow(wnd);
  if (IsWindow(wnd)) RemoveProp(wnd, kControlProp);
  FHandle = nullptr;
  FShowing = false;
  FControlState &= ~static_cast<TControlState>(csDestroyingHandle);
}

// After the window is destroyed, UpdateControlState makes a new one only if the control and all
// its ancestors are showing. A hidden control stays without a window until one is needed.
void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  DestroyHandle();
  UpdateControlState();
}

// Applies only to controls without a parent control. When both the old and the new parent window
// are set and a window exists, it is moved across; otherwise it is destroyed and
// UpdateControlState builds a new one with the new WndParent.
void TWinControl::SetParentWindow(HWND Value) {
  if (FParent || Value == FParentWindow) return;
  if (FHandle && Value && FParentWindow)
    ::SetParent(FHandle, Value);
  else
    DestroyHandle();
  FParentWindow = Value;
  UpdateControlState();
}

// A window made while there was no parent control is destroyed, so that it is rebuilt as a child
// of the new parent.
void TWinControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (!FParent && AParent && FHandle) DestroyHandle();
  inherited::SetParent(AParent);
}

HWND TWinControl::GetDeviceContextWindow() const { return FHandle; }

// ---------------------------------------------------------------------------------------------
// Showing

void TWinControl::UpdateControlState() {
  // Walks up to the root and stops at the first ancestor that is not showing; a child of a hidden
  // panel therefore creates no window. Only a root that is a form, or one that has a parent
  // window, starts UpdateShowing.
  TWinControl* c = this;
  while (c->FParent) {
    c = c->FParent;
    if (!c->FShowing) return;
  }
  if (As<TCustomForm>(c) || c->FParentWindow) UpdateShowing();
}

void TWinControl::UpdateShowing() {
  // A control shows when it is visible, or when it is designed and lacks csNoDesignVisible, and
  // never while its state is being read. The window is made before the children are visited, so
  // theirs have a parent. When hiding, the children are not visited, and their windows are hidden
  // along with this one.
  bool show = (GetVisible() || (HasState(csDesigning) && !(FControlStyle & csNoDesignVisible))) &&
              !(FControlState & csReadingState);
  if (show) {
    if (!FHandle) CreateHandle();
    // By index over the live list: a child's handle creation may add a sibling (a control that
    // places helpers on its parent), and that one must show too.
    for (size_t i = 0; i < FWinControls.size(); ++i) FWinControls[i]->UpdateShowing();
  }
  // SetShowing runs only when there is a window and the state really changes.
  if (FHandle && FShowing != show) SetShowing(show);
}

// If a handler throws, FShowing is rolled back so it still matches the window.
void TWinControl::SetShowing(bool Value) {
  FShowing = Value;
  try {
    Perform(CM_SHOWINGCHANGED, 0, 0);
  } catch (...) {
    FShowing = !Value;
    throw;
  }
}

void TWinControl::CMShowingChanged(TMessage&) {
  // Only shows or hides the window: it is not moved, sized, reordered or activated.
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

// Focus is taken away before a visible control is hidden. In design mode, controls that stay
// design-visible keep their showing state.
void TWinControl::CMVisibleChangedWin(TMessage& M) {
  if (!GetVisible() && FParent) {
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, false);
  }
  if (!HasState(csDesigning) || (FControlStyle & csNoDesignVisible)) UpdateControlState();
  TControl::CMVisibleChanged(M);
}

// ---------------------------------------------------------------------------------------------
// Children

Integer TWinControl::GetControlCount() const { return static_cast<Integer>(FControls.size() + FWinControls.size()); }

// Graphic children come first, then windowed ones. With 2 graphic and 3 windowed children, index 3
// is FWinControls[1].
TControl* TWinControl::GetControl(Integer Index) const {
  if (Index < 0 || Index >= GetControlCount()) throw EListError(&SListIndexError, {Index});
  auto n = static_cast<Integer>(FControls.size());
  return Index < n ? FControls[Index] : FWinControls[Index - n];
}

void TWinControl::InsertControl(TControl* AControl) {
  // A control that is already a child is ignored. A windowed child is also appended to the tab
  // list, so it comes last in tab order.
  if (!AControl || AControl->FParent == this) return;
  Perform(CM_CONTROLLISTCHANGING, reinterpret_cast<WPARAM>(AControl), TRUE);
  if (auto* w = As<TWinControl>(AControl)) {
    FWinControls.push_back(w);
    FTabList.push_back(w);
  } else {
    FControls.push_back(AControl);
  }
  AControl->FParent = this;
  // While the child is being read from a stream, it takes none of the parent's properties and no
  // alignment happens. Otherwise it takes the parent's colour, font, hint, bidi and 3D settings,
  // shows or repaints, and is aligned as the moving control, so it wins ties against its siblings.
  if (!AControl->HasState(csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    AControl->Perform(CM_PARENTCTL3DCHANGED, 0, 0);
    if (auto* w = As<TWinControl>(AControl))
      w->UpdateControlState();
    else if (FHandle)
      AControl->Invalidate();
    AControl->UpdateAnchorRules();
    ReAlignNow(AControl);
  }
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), TRUE);
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), TRUE);
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (!AControl || AControl->FParent != this) return;
  // CM_CONTROLCHANGE is sent while AControl is still a child. A windowed child loses focus before
  // its window is destroyed. A graphic child's old area is repainted, and a capture it holds is
  // released. No realignment happens while this control is being destroyed.
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), FALSE);
  Perform(CM_CONTROLLISTCHANGING, reinterpret_cast<WPARAM>(AControl), FALSE);
  if (auto* w = As<TWinControl>(AControl)) {
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(w, true);
    w->DestroyHandle();
    EraseValue(FWinControls, w);
    EraseValue(FTabList, w);
  } else {
    if (FHandle) AControl->InvalidateControl(AControl->GetVisible(), false);
    EraseValue(FControls, AControl);
  }
  if (CaptureControl == AControl) SetCaptureControl(nullptr);
  AControl->FParent = nullptr;
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), FALSE);
  if (!HasState(csDestroying)) Realign();
}

// Also returns true when Control is this control itself.
bool TWinControl::ContainsControl(TControl* Control) const {
  while (Control && Control != this) Control = Control->GetParent();
  return Control == this;
}

// Searches direct children only, graphic ones first, and returns the first name that matches as
// SameText compares it.
TControl* TWinControl::FindChildControl(const String& ControlName) const {
  for (Integer i = 0; i < GetControlCount(); ++i)
    if (SameText(GetControl(i)->GetName(), ControlName)) return GetControl(i);
  return nullptr;
}

// Pos is in client coordinates. Windowed children are tried first, then graphic ones, each list
// from its last, topmost entry down. CM_HITTEST receives local coordinates and lets a child refuse
// the point: a child at (10,20) hit at (15,25) is asked about (5,5).
TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) {
  auto hit = [&](TControl* c) {
    if (!(c->GetVisible() || (c->HasState(csDesigning) && !(c->FControlStyle & csNoDesignVisible)))) return false;
    if (!c->GetEnabled() && !AllowDisabled) return false;
    if (!c->GetBoundsRect().Contains(Pos)) return false;
    TPoint local{Pos.X - c->GetLeft(), Pos.Y - c->GetTop()};
    return c->Perform(CM_HITTEST, 0, MAKELPARAM(static_cast<WORD>(local.X), static_cast<WORD>(local.Y))) != 0;
  };
  if (AllowWinControls)
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
      if (hit(*it)) return *it;
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (hit(*it)) return *it;
  return nullptr;
}

// The same message object goes to each child in index order, and the first child that answers with
// a nonzero Result stops the round.
void TWinControl::Broadcast(TMessage& Message) {
  for (Integer i = 0; i < GetControlCount(); ++i) {
    TControl* c = GetControl(i);
    c->WindowProc(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage m{Msg, 0, 0, 0};
  Broadcast(m);
}

// FWinControls runs from bottom to top. The first later sibling that has a window is the one just
// above Control, and SetWindowPos places Control right below it. HWND_TOP is used when no later
// sibling has a window.
HWND TWinControl::PrecedingWindow(TWinControl* Control) const {
  auto it = std::find(FWinControls.begin(), FWinControls.end(), Control);
  if (it != FWinControls.end())
    for (++it; it != FWinControls.end(); ++it)
      if ((*it)->FHandle) return (*it)->FHandle;
  return HWND_TOP;
}

// The end of each list is the top. A graphic child is repainted because PaintControls draws in
// list order, later over earlier. Realignment follows because list order decides ties between
// aligned children.
void TWinControl::SetZOrderPosition(TControl* Control, bool TopMost) {
  if (auto* w = As<TWinControl>(Control)) {
    EraseValue(FWinControls, w);
    FWinControls.insert(TopMost ? FWinControls.end() : FWinControls.begin(), w);
    if (w->FHandle)
      SetWindowPos(w->FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  } else {
    EraseValue(FControls, Control);
    FControls.insert(TopMost ? FControls.end() : FControls.begin(), Control);
    Control->Invalidate();
  }
  Realign();
}

// With no parent control, only the window moves in z-order, and activation is allowed.
void TWinControl::SetZOrder(bool TopMost) {
  if (FParent) {
    FParent->SetZOrderPosition(this, TopMost);
    return;
  }
  if (FHandle) SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// ---------------------------------------------------------------------------------------------
// Bounds and alignment

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // ConstrainedResize may change the limits before they are applied. A limit of 0 means none. The
  // maximum is applied before the minimum, so the minimum wins when the two cross: with min 50 and
  // max 40, a width of 100 becomes 40 and then 50. The result is never negative.
  Integer minW = GetConstraints()->GetMinWidth(), minH = GetConstraints()->GetMinHeight();
  Integer maxW = GetConstraints()->GetMaxWidth(), maxH = GetConstraints()->GetMaxHeight();
  ConstrainedResize(minW, minH, maxW, maxH);
  auto constrain = [](Integer v, Integer lo, Integer hi) {
    if (hi > 0 && v > hi) v = hi;
    if (lo > 0 && v < lo) v = lo;
    return std::max(0, v);
  };
  AWidth = constrain(AWidth, minW, maxW);
  AHeight = constrain(AHeight, minH, maxH);
  // An unchanged rectangle does nothing at all, not even an alignment request.
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // When CanResize refuses the new size, the old size is kept but the move still goes ahead.
  if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight)) {
    AWidth = FWidth;
    AHeight = FHeight;
  }
  // A handler of the new size (OnResize) may free the control.
  TAliveToken alive = AliveToken();
  // With a live, non-minimized window, the fields follow from the window's own messages and then
  // from UpdateBounds. A minimized window or a missing window gets the fields set directly.
  if (FHandle && !IsIconic(FHandle)) {
    SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!alive) return;
    UpdateBounds();
  } else {
    bool sized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    UpdateAnchorRules();
    // Children are realigned, and Resize called, only when the size changed; a pure move does
    // neither. Resize is skipped while loading.
    if (sized) {
      Realign();
      if (!HasState(csLoading)) Resize();
      if (!alive) return;
    }
  }
  RequestAlign();
}

void TWinControl::UpdateBounds() {
  // GetWindowRect gives screen coordinates; a child window's rectangle is mapped into its parent's
  // client coordinates, while a top-level window keeps screen coordinates.
  if (!FHandle) return;
  RECT r;
  GetWindowRect(FHandle, &r);
  HWND parent = ::GetParent(FHandle);
  if ((GetWindowLong(FHandle, GWL_STYLE) & WS_CHILD) && parent) MapWindowPoints(nullptr, parent, &r);
  UpdateBoundsRect(r);
}

TRect TWinControl::GetClientRect() {
  // Without a window, the client rect comes from TControl's calculation.
  if (!FHandle) return TControl::GetClientRect();
  RECT r;
  ::GetClientRect(FHandle, &r);
  return r;
}

TPoint TWinControl::GetClientOrigin() {
  // Without a window, offsets are added up to the first ancestor that has one: a parent origin of
  // (100,200) with FLeft 5 and FTop 7 gives (105,207).
  if (FHandle) {
    POINT p{0, 0};
    ::ClientToScreen(FHandle, &p);
    return p;
  }
  if (FParent) {
    TPoint p = FParent->GetClientOrigin();
    return {p.X + FLeft, p.Y + FTop};
  }
  return {FLeft, FTop};
}

// Empty here: the whole client area is available for alignment.
void TWinControl::AdjustClientRect(TRect&) {}

void TWinControl::ReAlignNow(TControl* AControl) {
  // While loading or being destroyed, nothing aligns; Loaded realigns afterwards. While the align
  // level is raised, the request is only recorded in csAlignmentNeeded, and EnableAlign acts on it
  // later. DisableAlign raises the level that the TFinally lowers, including when alignment
  // throws, so a realign that re-enters during AlignControls is only recorded.
  if (HasState(csDestroying) || HasState(csLoading)) return;
  if (FAlignLevel != 0) {
    FControlState |= csAlignmentNeeded;
    return;
  }
  DisableAlign();
  TFinally aligned([this] {
    FControlState &= ~static_cast<TControlState>(csAlignmentNeeded);
    --FAlignLevel;
  });
  TRect r = GetClientRect();
  AlignControls(AControl, r);
}

// The level never drops below zero, and the realign runs once, at the outermost EnableAlign, and
// only if a request was recorded.
void TWinControl::EnableAlign() {
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && (FControlState & csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { ReAlignNow(nullptr); }

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  // Anchored children follow the current client size first. Then AdjustClientRect shrinks Rect,
  // and the aligned children take their shares from what is left.
  TRect client = GetClientRect();
  AnchorChildren({client.Width(), client.Height()});
  AdjustClientRect(Rect);
  AlignChildren(Rect, AControl);
}

void TWinControl::AnchorChildren(TSize NewSize) {
  // A snapshot of all children is taken first. Only children with alNone that are visible or being
  // designed are anchored.
  std::vector<TControl*> all;
  for (Integer i = 0; i < GetControlCount(); ++i) all.push_back(GetControl(i));
  for (TControl* c : all)
    if (c->GetAlign() == alNone && (c->GetVisible() || c->HasState(csDesigning))) c->AnchorToParent(NewSize);
}

void TWinControl::AlignChildren(TRect& Rect, TControl* AControl) {
  // Example in a 200x100 client: a top panel 30 high gets (0,0,200,30), a left panel 50 wide then
  // gets (0,30,50,70), and an alClient control gets (50,30,150,70). AControl is listed first, and
  // each later child is inserted before the first entry it should precede. For alClient,
  // InsertBefore is always false, so every client child gets the same remaining area.
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> list;
    auto counts = [&](TControl* c) { return c->GetAlign() == align && (c->GetVisible() || c->HasState(csDesigning)); };
    if (AControl && AControl->FParent == this && counts(AControl)) list.push_back(AControl);
    for (Integer i = 0; i < GetControlCount(); ++i) {
      TControl* c = GetControl(i);
      if (c == AControl || !counts(c)) continue;
      size_t j = 0;
      while (j < list.size() && !InsertBefore(c, list[j], align)) ++j;
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(j), c);
    }
    for (TControl* c : list) PositionAligned(c, align, Rect);
  }
}

// ---------------------------------------------------------------------------------------------
// Focus and tab order

bool TWinControl::CanFocus() {
  // Needs a parent form. Every control from this one up to the form, but not the form itself, must
  // be visible and enabled, and then the form must be too.
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  for (TControl* c = this; c != form; c = c->GetParent())
    if (!c->GetVisible() || !c->GetEnabled()) return false;
  return form->GetVisible() && form->GetEnabled();
}

void TWinControl::SetFocus() {
  // Inside a form, the form moves the focus. A control placed on a foreign parent window takes
  // native focus directly.
  if (TCustomForm* form = GetParentForm(this)) {
    form->FocusControl(this);
    return;
  }
  if (FParentWindow) {
    ::SetFocus(GetHandle());
    return;
  }
  ValidParentForm(this);
}

// Compares against native focus, so a control without a window is never focused.
bool TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

bool TWinControl::TakeFocusForPress() {
  // A control that cannot take focus lets the press go on. Otherwise the press goes on only if the
  // control survived focusing and did not have its focus refused.
  if (!CanFocus()) return true;
  TAliveToken alive = AliveToken();
  if (!Focused()) SetFocus();
  return alive && !IsFocusRefused();
}

void TWinControl::SetTabStop(bool Value) {
  if (Value == FTabStop) return;
  FTabStop = Value;
  // The WS_TABSTOP bit of a live window is updated in place, with no need to recreate the window.
  if (FHandle) {
    LONG style = GetWindowLong(FHandle, GWL_STYLE);
    SetWindowLong(FHandle, GWL_STYLE, Value ? (style | static_cast<LONG>(WS_TABSTOP)) : (style & ~static_cast<LONG>(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

Integer TWinControl::GetTabOrder() const {
  // Returns -1 for a control without a parent, or one missing from its parent's tab list.
  if (!FParent) return -1;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

void TWinControl::SetTabOrder(Integer Value) {
  // An out-of-range Value means last. Example: with 4 entries, Value 10 becomes 3, and a control
  // at 1 is erased and reinserted at 3.
  if (!FParent) return;
  auto& list = FParent->FTabList;
  Integer cur = GetTabOrder();
  if (cur < 0) return;
  auto count = static_cast<Integer>(list.size());
  if (Value < 0 || Value >= count) Value = count - 1;
  if (Value == cur) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + Value, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  // Depth first: each control is followed by all of its descendants in their own tab order.
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

void TWinControl::DropOwnTabStopWhileFocusedInside(std::vector<TWinControl*>& List) {
  // When the focus sits on a descendant, the last occurrence of this control is removed from List,
  // so tabbing from inside does not land on the container. std::next(self).base() is the forward
  // iterator to the element that self points at.
  TCustomForm* form = GetParentForm(this);
  TWinControl* active = form ? form->GetActiveControl() : nullptr;
  if (!active || active == this || !ContainsControl(active)) return;
  if (auto self = std::find(List.rbegin(), List.rend(), this); self != List.rend()) List.erase(std::next(self).base());
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent) {
  // The list covers the whole subtree and wrapping is allowed. An unknown CurControl starts
  // forward at the end, so list[0] is tried first, or backward at 0, so the last entry is tried
  // first. The loop ends back at start, so CurControl itself can be returned when it is the only
  // candidate.
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  auto count = static_cast<Integer>(list.size());
  auto found = std::find(list.begin(), list.end(), CurControl);
  Integer start = found == list.end() ? (GoForward ? count - 1 : 0) : static_cast<Integer>(found - list.begin());
  Integer i = start;
  do {
    i = GoForward ? (i + 1) % count : (i + count - 1) % count;
    TWinControl* c = list[i];
    if (c->CanFocus() && (!CheckTabStop || c->GetTabStop()) && (!CheckParent || c->GetParent() == this)) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // When tab stops are ignored, only direct children qualify, and the reverse holds as well.
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) next->SetFocus();
}

void TWinControl::SelectFirst() {
  // Takes the form's first tab-stop control, falling back to the first focusable control of any
  // kind.
  TCustomForm* form = GetParentForm(this);
  if (!form) return;
  TWinControl* c = form->FindNextControl(nullptr, true, true, false);
  if (!c) c = form->FindNextControl(nullptr, true, false, false);
  if (c) c->SetFocus();
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// ---------------------------------------------------------------------------------------------
// Keys

bool TWinControl::DoKeyDown(TMessage& Message) {
  // The form's key preview runs first, but not for the form itself, which would recurse. KeyDown
  // may change the key, and the change is written back so that DefaultHandler sees it. Key 0 means
  // handled.
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->GetKeyPreview() && form->DoKeyDown(Message)) return true;
  if (!(FControlStyle & csNoStdEvents)) {
    Word key = static_cast<Word>(Message.WParam);
    KeyDown(key, KeyDataToShiftState(Message.LParam));
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->GetKeyPreview() && form->DoKeyUp(Message)) return true;
  if (!(FControlStyle & csNoStdEvents)) {
    Word key = static_cast<Word>(Message.WParam);
    KeyUp(key, KeyDataToShiftState(Message.LParam));
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

// WParam is narrowed to one byte. The handler's char is written back through unsigned char, so
// values stay between 0 and 255, and 0 means handled.
bool TWinControl::DoKeyPress(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->GetKeyPreview() && form->DoKeyPress(Message)) return true;
  if (!(FControlStyle & csNoStdEvents)) {
    char ch = static_cast<char>(Message.WParam);
    KeyPress(ch);
    Message.WParam = static_cast<unsigned char>(ch);
    if (ch == 0) return true;
  }
  return false;
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

// Dispatch sends both WM_KEYDOWN and WM_SYSKEYDOWN here.
void TWinControl::WMKeyDown(TMessage& M) {
  if (!DoKeyDown(M)) DefaultHandler(M);
}

void TWinControl::WMKeyUp(TMessage& M) {
  if (!DoKeyUp(M)) DefaultHandler(M);
}

void TWinControl::WMChar(TMessage& M) {
  if (!DoKeyPress(M)) DefaultHandler(M);
}

void TWinControl::WMSysChar(TMessage& M) {
  // Alt plus a character is first offered to the form as a dialog character, and the window class
  // sees it only if the form does not answer.
  if (TCustomForm* form = GetParentForm(this); form && form->Perform(CM_DIALOGCHAR, M.WParam, M.LParam) != 0) return;
  DefaultHandler(M);
}

// Keys the control does not want itself go to the form first as dialog keys (Tab, arrows,
// Enter, Esc); an answered dialog key stops the key here.
void TWinControl::CNKeyDown(TMessage& M) {
  // Result 1 means the key was used up here; only reaching the end sets 0. Escape during a drag
  // cancels the drag. A key of one of the masked kinds goes to the form as CM_DIALOGKEY only when
  // neither CM_WANTSPECIALKEY nor WM_GETDLGCODE claims it. Example: VK_TAB in a control whose code
  // lacks DLGC_WANTTAB goes to the form. Design mode skips all of this.
  M.Result = 1;
  if (Dragging() && M.WParam == VK_ESCAPE) {
    CancelDrag();
    return;
  }
  if (IsMenuKey(this, M)) return;
  if (!HasState(csDesigning)) {
    if (Perform(CM_CHILDKEY, M.WParam, reinterpret_cast<LPARAM>(this)) != 0) return;
    LRESULT mask = 0;
    switch (M.WParam) {
      case VK_TAB: mask = DLGC_WANTTAB; break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN: mask = DLGC_WANTARROWS; break;
      case VK_RETURN:
      case VK_ESCAPE:
      case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
      default: break;
    }
    if (mask && Perform(CM_WANTSPECIALKEY, M.WParam, M.LParam) == 0 && (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
      TCustomForm* form = GetParentForm(this);
      if (form && form->Perform(CM_DIALOGKEY, M.WParam, M.LParam) != 0) return;
    }
  }
  M.Result = 0;
}

void TWinControl::CNChar(TMessage& M) {
  M.Result = 1;
  // A control that does not ask for characters through DLGC_WANTCHARS lets the form try each one
  // as a dialog character first.
  if (!HasState(csDesigning) && (Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0) {
    TCustomForm* form = GetParentForm(this);
    if (form && form->Perform(CM_DIALOGCHAR, M.WParam, M.LParam) != 0) return;
  }
  M.Result = 0;
}

// Passed to each child until one answers, and each child may pass it further down.
void TWinControl::CMDialogKey(TMessage& M) { Broadcast(M); }

void TWinControl::CMDialogChar(TMessage& M) { Broadcast(M); }

// ---------------------------------------------------------------------------------------------
// Painting

void TWinControl::Invalidate() {
  // The background is erased unless the control is opaque.
  if (FHandle) InvalidateRect(FHandle, nullptr, !(FControlStyle & csOpaque));
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  // Update paints whatever is pending at once, rather than waiting for the message loop.
  Invalidate();
  Update();
}

void TWinControl::SetParentBackground(bool Value) {
  if (Value == GetParentBackground()) return;
  // WMEraseBkgnd reads this flag on the next erase.
  if (Value)
    FControlStyle |= csParentBackground;
  else
    FControlStyle &= ~static_cast<TControlStyle>(csParentBackground);
  Invalidate();
}

// Empty: a plain windowed control draws no face of its own; TCustomControl overrides this.
void TWinControl::PaintWindow(HDC) {}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  // Painting starts at First, or at the beginning when First is absent. The range is copied, so a
  // child's paint cannot disturb the iteration. Children whose bounds miss the clip region are
  // skipped. Each child paints at its own (0,0), clipped to its size, with csPaintCopy passed
  // down, and the DC state is restored after each child.
  auto it = First ? std::find(FControls.begin(), FControls.end(), First) : FControls.begin();
  if (it == FControls.end()) it = FControls.begin();
  std::vector<TControl*> controls(it, FControls.end());
  for (TControl* c : controls) {
    if (!(c->GetVisible() || (c->HasState(csDesigning) && !(c->FControlStyle & csNoDesignVisible)))) continue;
    RECT bounds = c->GetBoundsRect();
    if (!RectVisible(DC, &bounds)) continue;
    bool copy = FControlState & csPaintCopy;
    if (copy) c->FControlState |= csPaintCopy;
    TFinally painted([c] { c->FControlState &= ~static_cast<TControlState>(csPaintCopy); });
    TSavedDCScope saved(DC);
    OffsetViewportOrgEx(DC, c->GetLeft(), c->GetTop(), nullptr);
    IntersectClipRect(DC, 0, 0, c->GetWidth(), c->GetHeight());
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  }
}

// A DC in WParam, from a print or a double buffer, is painted into directly; otherwise BeginPaint
// supplies one and the TFinally ends it. Opaque graphic children are cut out of the clip only
// while the face paints, so the face never draws under them. They then paint over it.
void TWinControl::PaintHandler(TMessage& Message) {
  PAINTSTRUCT ps;
  auto dc = reinterpret_cast<HDC>(Message.WParam);
  bool own = !dc;
  if (own) dc = BeginPaint(FHandle, &ps);
  if (!dc) return;
  TFinally painted([&] {
    if (own) EndPaint(FHandle, &ps);
  });
  {
    TSavedDCScope saved(dc);
    for (TControl* c : FControls)
      if (c->GetVisible() && (c->FControlStyle & csOpaque))
        ExcludeClipRect(dc, c->GetLeft(), c->GetTop(), c->GetLeft() + c->GetWidth(), c->GetTop() + c->GetHeight());
    PaintWindow(dc);
  }
  PaintControls(dc, nullptr);
}

// Paints into a bitmap first, then copies it, so the screen never shows half a paint.
void TWinControl::DoubleBufferedPaint(HDC DC) {
  // The bitmap is at least 1x1. The erase is sent with LParam equal to WParam, which WMEraseBkgnd
  // takes as the buffer's own erase, and the WM_PAINT carries the memory DC, so WMPaint goes
  // straight to PaintHandler.
  TRect client = GetClientRect();
  TOwnedGdiObject bitmap(CreateCompatibleBitmap(DC, std::max(1, client.Width()), std::max(1, client.Height())));
  TMemoryDC mem(DC, bitmap.Get());
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem.Handle()), reinterpret_cast<LPARAM>(mem.Handle()));
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(mem.Handle()), 0);
  BitBlt(DC, 0, 0, client.Width(), client.Height(), mem.Handle(), 0, 0, SRCCOPY);
}

// A window that nothing of ours paints (no custom painting, no graphic children) is painted by
// its window class; it paints through BeginPaint itself, so double buffering has no part in it.
void TWinControl::WMPaint(TMessage& M) {
  if (!(FControlState & csCustomPaint) && FControls.empty()) {
    DefaultHandler(M);
    return;
  }
  // With a DC supplied, or without double buffering, painting goes directly onto the target.
  if (M.WParam || !FDoubleBuffered) {
    PaintHandler(M);
    return;
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(FHandle, &ps);
  if (!dc) return;
  TFinally painted([&] { EndPaint(FHandle, &ps); });
  DoubleBufferedPaint(dc);
}

void TWinControl::WMEraseBkgnd(TMessage& M) {
  // A real erase from the window system, whose LParam differs from the DC, is claimed without
  // drawing while double buffering, so the screen never flashes the bare background. The buffer's
  // own erase passes. With a parent background, the viewport is shifted so that the parent paints
  // in its own coordinates: a child at (10,20) with origin (0,0) gets (-10,-20). Otherwise the
  // control's colour fills the client area.
  auto dc = reinterpret_cast<HDC>(M.WParam);
  if (!dc) return;
  // Erasing goes into the double-buffer bitmap instead when one is used.
  if (FDoubleBuffered && reinterpret_cast<HDC>(M.LParam) != dc) {
    M.Result = 1;
    return;
  }
  if (GetParentBackground() && FParent && FParent->FHandle) {
    POINT org;
    GetViewportOrgEx(dc, &org);
    int saved = SaveDC(dc);
    SetViewportOrgEx(dc, org.X - FLeft, org.Y - FTop, nullptr);
    TMessage parent{WM_ERASEBKGND, M.WParam, M.LParam, 0};
    FParent->WMEraseBkgnd(parent);
    RestoreDC(dc, saved);
  } else {
    FBrush->SetColor(FColor);
    RECT r = GetClientRect();
    FillRect(dc, &r, FBrush->GetHandle());
  }
  M.Result = 1;
}

// A child drawing its parent behind itself (DrawThemeParentBackground) asks for the client after
// the erase: the control paints into the child's DC as it would on the screen, face and graphic
// children.
void TWinControl::WMPrintClient(TMessage& M) {
  // The DC is given in WParam, so dispatching WM_PAINT with it makes the paint go through
  // PaintHandler without BeginPaint.
  if (!M.WParam) return;
  TMessage paint{WM_PAINT, M.WParam, 0, 0};
  Dispatch(paint);
}

// ---------------------------------------------------------------------------------------------
// Messages

void TWinControl::WMSize(TMessage& M) {
  UpdateBounds();
  DefaultHandler(M);
  // Realign and Resize run only when the client size really changes: a second WM_SIZE of 300x200
  // after one of 300x200 does neither. Resize is also skipped while loading.
  TRect client = GetClientRect();
  TSize size{client.Width(), client.Height()};
  bool changed = !(size == FLastClientSize);
  FLastClientSize = size;
  if (changed) Realign();
  if (!HasState(csLoading) && changed) Resize();
}

void TWinControl::WMMove(TMessage& M) {
  UpdateBounds();
  DefaultHandler(M);
}

void TWinControl::WMWindowPosChanged(TMessage& M) {
  // LParam points to the WINDOWPOS; without it there is nothing to read.
  if (M.LParam) UpdateBounds();
  DefaultHandler(M);
}

void TWinControl::WMSetCursor(TMessage& M) {
  // Acts only for this window's client area. A non-default screen cursor wins. Otherwise the
  // graphic child under the pointer supplies the cursor, then the control itself. When all are
  // default, the window class sets the cursor.
  if (reinterpret_cast<HWND>(M.WParam) == FHandle && static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(M.LParam))) == HTCLIENT) {
    TCursor cursor = Screen ? Screen->GetCursor() : crDefault;
    if (cursor == crDefault) {
      POINT p;
      GetCursorPos(&p);
      TControl* c = ControlAtPos(ScreenToClient(p), false);
      if (c) cursor = c->GetCursor();
      if (cursor == crDefault) cursor = GetCursor();
    }
    if (cursor != crDefault && Screen) {
      ::SetCursor(Screen->GetCursors(cursor));
      M.Result = 1;
      return;
    }
  }
  DefaultHandler(M);
}

void TWinControl::WMNCDestroy(TMessage& M) {
  // WM_NCDESTROY is the last message a window gets, however it is destroyed, for example along
  // with its parent. Clearing the binding here means FHandle never names a dead window.
  DefaultHandler(M);
  if (FHandle) RemoveProp(FHandle, kControlProp);
  FHandle = nullptr;
  FShowing = false;
}

// Notifications of child windows come back to the child as CN_ messages.
void TWinControl::WMCommandLike(TMessage& M) {
  HWND child = NotifyingChild(FHandle, M);
  // The message is reflected to the child's control as CN_BASE plus the message; the check for
  // this control itself keeps a window's own message from being reflected back to it.
  if (TWinControl* c = FindControl(child); c && c != this) {
    M.Result = c->Perform(CN_BASE + M.Msg, M.WParam, M.LParam);
    return;
  }
  DefaultHandler(M);
}

void TWinControl::CMEnabledChangedWin(TMessage& M) {
  // Focus leaves a control before it is disabled. In design mode the window stays enabled so the
  // designer can still use it.
  if (!GetEnabled() && FParent)
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, false);
  if (FHandle && !HasState(csDesigning)) EnableWindow(FHandle, GetEnabled());
  TControl::CMEnabledChanged(M);
}

void TWinControl::CMColorChangedWin(TMessage& M) {
  // The brush follows the new colour, and children using the parent colour are told.
  FBrush->SetColor(FColor);
  NotifyControls(CM_PARENTCOLORCHANGED);
  TControl::CMColorChanged(M);
}

void TWinControl::CMFontChangedWin(TMessage& M) {
  TControl::CMFontChanged(M);
  // Sent with FALSE, so the window does not redraw on the font change.
  if (FHandle) Perform(WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()->GetHandle()), FALSE);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMSysColorChange(TMessage& M) {
  // Result is reset after the round, so the sender never sees a child's answer.
  Broadcast(M);
  M.Result = 0;
}

void TWinControl::CMWinIniChange(TMessage& M) {
  Broadcast(M);
  M.Result = 0;
}

void TWinControl::CMChanged(TMessage& M) {
  // Passed up to the parent and on up the chain to the root.
  if (FParent) FParent->WindowProc(M);
}

void TWinControl::CMCursorChangedWin(TMessage&) {
  // Only when nothing holds the capture and the pointer is over this control is WM_SETCURSOR
  // replayed, so the new cursor shows without waiting for a mouse move.
  if (GetCapture() || !FHandle) return;
  POINT p;
  GetCursorPos(&p);
  if (FindDragTarget(p, false) == this) Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(FHandle), HTCLIENT);
}

void TWinControl::CMInvalidate(TMessage&) { Invalidate(); }

void TWinControl::CMEnter(TMessage&) { DoEnter(); }

void TWinControl::CMExit(TMessage&) { DoExit(); }

bool TWinControl::DispatchPressWithoutDragWait(TMessage& Message) {
  // A press that does not wait for an automatic drag returns false. Otherwise a graphic child
  // under the pointer gets it; failing that, the control marks csLButtonDown and handles the press
  // itself through Dispatch, bypassing WndProc.
  if (!WaitsForAutoDrag(Message.Msg)) return false;
  if (IsControlMouseMsg(Message)) return true;
  FControlState |= csLButtonDown;
  Dispatch(Message);
  return true;
}

bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  // While this window holds the capture, only a graphic child holding it counts; otherwise the
  // graphic child under the pointer counts. Coordinates become the child's own: LParam (50,40) for
  // a child at (30,10) becomes (20,30).
  TControl* control = nullptr;
  if (GetCapture() == FHandle) {
    if (CaptureControl && CaptureControl->FParent == this) control = CaptureControl;
  } else {
    control = ControlAtPos({GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)}, false);
  }
  if (!control) return false;
  Integer x = GET_X_LPARAM(Message.LParam) - control->GetLeft();
  Integer y = GET_Y_LPARAM(Message.LParam) - control->GetTop();
  Message.Result = control->Perform(Message.Msg, Message.WParam, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  return true;
}

TControl* TWinControl::PressHolder() {
  // The graphic child that holds the capture through this window, or else this control.
  if (CaptureControl && CaptureControl->FParent == this) return CaptureControl;
  return this;
}

// A box, a menu or a modal form cancels the mode of the window that holds the mouse: the window
// class lets the mouse go, and the press ends.
void TWinControl::WMCancelMode(TMessage& M) {
  // The holder can be a graphic child only while this window holds the capture. The alive token
  // guards against the window class's handling freeing that holder.
  TControl* holder = GetCapture() == FHandle ? PressHolder() : this;
  TAliveToken alive = holder->AliveToken();
  DefaultHandler(M);
  if (alive) holder->LoseMousePress();
}

// The window lost the mouse, so a graphic child no longer holds it through the window. When
// another window took it (a box, a menu), the release goes there and the press ends; the
// window's own release of the capture ends nothing. A drag takes the capture for the drag
// manager's window as it starts: a press whose window still holds the mouse then (a tab that
// starts dragging its docked client) ends here. The control that is the drag's own source lets
// the mouse go first (BeginDrag, and the look-and-feel's wait for a drag before it), so its press
// does not end here: a grid's DoCancelMode does not run at the start of a row drag.
void TWinControl::WMCaptureChanged(TMessage& M) {
  TControl* holder = PressHolder();
  // The window no longer holds the mouse, so no graphic child can keep holding it through the
  // window.
  if (holder != this) CaptureControl = nullptr;
  TAliveToken alive = holder->AliveToken();
  DefaultHandler(M);
  const auto taker = reinterpret_cast<HWND>(M.LParam);
  // LParam names the window taking the capture. A null value, or this window itself, ends nothing.
  if (alive && taker && taker != FHandle) holder->LoseMousePress();
}

void TWinControl::WndProc(TMessage& Message) {
  UINT msg = Message.Msg;
  // Every mouse move that reaches here re-arms leave tracking for the part of the window under the
  // pointer.
  if (msg == WM_MOUSEMOVE || msg == WM_NCMOUSEMOVE) TrackMouseLeave(FHandle, msg == WM_NCMOUSEMOVE);
  switch (msg) {
    case WM_SETFOCUS:
      // The form may refuse focus, and the message then goes no further.
      if (TCustomForm* form = GetParentForm(this); form && !form->SetFocusedControl(this)) return;
      break;
    case WM_KILLFOCUS:
      if (FControlState & csFocusing) return;
      break;
    case WM_NCHITTEST:
      TControl::WndProc(Message);
      // Where the base answer is transparent but a graphic child lies under the point, the window
      // claims the point so that the child gets the mouse.
      if (Message.Result == HTTRANSPARENT) {
        POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        if (ControlAtPos(ScreenToClient(p), false)) Message.Result = HTCLIENT;
      }
      return;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      // Mouse messages taken by a graphic child stop here.
      if (IsControlMouseMsg(Message)) return;
      break;
    case WM_MOUSELEAVE:
    case WM_NCMOUSELEAVE: {
      // Whichever loop dispatched it (a menu's, a message box's), the control the pointer left hears
      // it; its handlers, or those of the control the pointer entered, may free this one.
      TAliveToken alive = AliveToken();
      if (TControl* entered = Application ? Application->MouseLeftWindow() : nullptr) TrackMouseLeaveOfEntered(entered);
      if (!alive) return;
      break;
    }
    default:
      // Keyboard messages are swallowed while a drag is under way.
      if (msg >= WM_KEYFIRST && msg <= WM_KEYLAST && Dragging()) return;
      break;
  }
  TControl::WndProc(Message);
}

void TWinControl::Dispatch(TMessage& M) {
  // Messages not listed here go to TControl::Dispatch.
  switch (M.Msg) {
    case WM_PAINT: WMPaint(M); return;
    case WM_ERASEBKGND: WMEraseBkgnd(M); return;
    case WM_PRINTCLIENT: WMPrintClient(M); return;
    case WM_SIZE: WMSize(M); return;
    case WM_MOVE: WMMove(M); return;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(M); return;
    case WM_SETCURSOR: WMSetCursor(M); return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: WMKeyDown(M); return;
    case WM_KEYUP:
    case WM_SYSKEYUP: WMKeyUp(M); return;
    case WM_CHAR: WMChar(M); return;
    case WM_SYSCHAR: WMSysChar(M); return;
    case WM_NCDESTROY: WMNCDestroy(M); return;
    case WM_CANCELMODE: WMCancelMode(M); return;
    case WM_CAPTURECHANGED: WMCaptureChanged(M); return;
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: WMCommandLike(M); return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: CNKeyDown(M); return;
    case CN_CHAR: CNChar(M); return;
    // CN_SYSCHAR and CN_KEYUP answer 0, so the key is not treated as used.
    case CN_SYSCHAR: M.Result = 0; return;
    case CN_KEYUP: M.Result = 0; return;
    case CM_DIALOGKEY: CMDialogKey(M); return;
    case CM_DIALOGCHAR: CMDialogChar(M); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(M); return;
    case CM_VISIBLECHANGED: CMVisibleChangedWin(M); return;
    case CM_ENABLEDCHANGED: CMEnabledChangedWin(M); return;
    case CM_COLORCHANGED: CMColorChangedWin(M); return;
    case CM_FONTCHANGED: CMFontChangedWin(M); return;
    case CM_SYSCOLORCHANGE: CMSysColorChange(M); return;
    case CM_WININICHANGE: CMWinIniChange(M); return;
    case CM_CHANGED: CMChanged(M); return;
    case CM_CURSORCHANGED: CMCursorChangedWin(M); return;
    case CM_INVALIDATE: CMInvalidate(M); return;
    case CM_ENTER: CMEnter(M); return;
    case CM_EXIT: CMExit(M); return;
    case CM_FOCUSCHANGED: Broadcast(M); return;
    case CM_SHOWHINTCHANGED: NotifyControls(CM_PARENTSHOWHINTCHANGED); return;
    case CM_BIDIMODECHANGED: NotifyControls(CM_PARENTBIDIMODECHANGED); Invalidate(); return;
    case CM_CTL3DCHANGED: NotifyControls(CM_PARENTCTL3DCHANGED); Invalidate(); return;
    // Children are told first, then the window class handles the message.
    case WM_SYSCOLORCHANGE: NotifyControls(CM_SYSCOLORCHANGE); DefaultHandler(M); return;
    case WM_SETTINGCHANGE: NotifyControls(CM_WININICHANGE); DefaultHandler(M); return;
    default: TControl::Dispatch(M);
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  // Reflected colour requests are answered with this control's colours. Without a window,
  // TControl's handler runs; otherwise the class procedure saved in CreateWnd does.
  switch (Message.Msg) {
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORBTN:
    case CN_CTLCOLORSCROLLBAR:
    case CN_CTLCOLORSTATIC: AnswerCtlColor(Message); return;
    default: break;
  }
  if (!FHandle) {
    TControl::DefaultHandler(Message);
    return;
  }
  Message.Result =
      CallWindowProc(FDefWndProc ? FDefWndProc : DefWindowProc, FHandle, Message.Msg, Message.WParam, Message.LParam);
}

// A native child asks how to colour itself: the control's font colour and colour, its brush.
void TWinControl::AnswerCtlColor(TMessage& Message) {
  // The text colour comes from the font and the background from the brush. The returned brush
  // belongs to FBrush.
  auto dc = reinterpret_cast<HDC>(Message.WParam);
  SetTextColor(dc, ColorToRGB(GetFont()->GetColor()));
  SetBkColor(dc, ColorToRGB(FBrush->GetColor()));
  Message.Result = reinterpret_cast<LRESULT>(FBrush->GetHandle());
}

void TWinControl::Loaded() {
  inherited::Loaded();
  // ReAlignNow does nothing while loading, so the alignment skipped during loading happens here.
  if (FHandle) Realign();
}

// ---------------------------------------------------------------------------------------------
// TCustomControl

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(MakeOwned<TControlCanvas>()) {
  // The canvas draws for this control.
  FCanvas->SetControl(this);
}

// The canvas lets go of any DC it still holds.
TCustomControl::~TCustomControl() { FCanvas->FreeHandle(); }

void TCustomControl::DestroyWnd() {
  // The canvas gives up its DC before the window it belongs to is destroyed.
  FCanvas->FreeHandle();
  inherited::DestroyWnd();
}

void TCustomControl::Dispatch(TMessage& Message) {
  // csCustomPaint is set only during WM_PAINT, so WMPaint paints through PaintHandler rather than
  // the window class. The flag is cleared afterwards even if painting throws.
  if (Message.Msg != WM_PAINT) {
    inherited::Dispatch(Message);
    return;
  }
  FControlState |= csCustomPaint;
  TFinally painted([this] { FControlState &= ~static_cast<TControlState>(csCustomPaint); });
  inherited::Dispatch(Message);
}

void TCustomControl::PaintWindow(HDC DC) {
  // Any earlier handle is freed, then the canvas is bound to the paint DC for the scope of Paint,
  // and its text flags are refreshed before Paint runs.
  FCanvas->FreeHandle();
  TCanvasDCScope scope(FCanvas.get(), DC);
  FCanvas->UpdateTextFlags();
  Paint();
}
