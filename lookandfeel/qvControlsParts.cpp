// The parts of the control foundation: drag-and-drop objects, child components, mouse tracking,
// the settings controller, window and mouse routines, start-up and shut-down.
#include <algorithm>
#include <utility>

#include "lookandfeel/qvControls.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Scopes.h"

// Supplies the shared machinery behind the controls: drag-and-drop objects that keep the previous
// and current pointer positions, child components linked to a watched control, and pointer
// watches, each a timer that polls whether the pointer has left given screen bounds. Watches live
// in one tracking list that is built on first use. A watch that ends inside its own timer handler
// is parked and freed by a later posted message. A settings controller keeps a hidden window while
// controls are registered and passes non-client metrics changes on to them. Loose routines cover
// drag-start detection, work areas, posted mouse moves and a counted hourglass cursor.
QJ_IMPLEMENT_CLASS(TqvDragAndDropObject)
QJ_IMPLEMENT_CLASS(TqvDragControlObject)
QJ_IMPLEMENT_CLASS(TqvControlChildComponent)
QJ_IMPLEMENT_CLASS(TMouseTrackingTimer)
QJ_IMPLEMENT_CLASS(TqvSettingsController)

// ---------------------------------------------------------------------------------------------
// Drag and drop

TqvDragAndDropObject::TqvDragAndDropObject(TqvControl* AControl) : FControl(AControl), FCanvas(AControl->GetCanvas()) {}

// DirtyChanged fires only on a real change, so setting the same value again does nothing.
void TqvDragAndDropObject::SetDirty(bool Value) {
  if (Value == FDirty) return;
  FDirty = Value;
  DirtyChanged();
}

TCursor TqvDragAndDropObject::GetDragAndDropCursor(bool Accepted) { return Accepted ? crDrag : crNoDrop; }

// Each drag step clears the dirty flag and shows the cursor that GetDragAndDropCursor picks for
// the caller's Accepted value.
void TqvDragAndDropObject::DragAndDrop(TPoint, bool& Accepted) {
  SetDirty(false);
  Screen->SetCursor(GetDragAndDropCursor(Accepted));
}

// Both positions start at the pointer in client coordinates, so the first step's previous position
// is the start point.
void TqvDragAndDropObject::DoBeginDragAndDrop() {
  FCurMousePos = FPrevMousePos = FControl->ScreenToClient(GetMouseCursorPos());
  BeginDragAndDrop();
}

// The old current position becomes the previous one before P is stored, so handlers see the move
// since the last step.
void TqvDragAndDropObject::DoDragAndDrop(TPoint P, bool& Accepted) {
  FPrevMousePos = FCurMousePos;
  FCurMousePos = P;
  DragAndDrop(P, Accepted);
}

// AfterDragAndDrop always runs before EndDragAndDrop.
void TqvDragAndDropObject::DoEndDragAndDrop(bool Accepted) {
  AfterDragAndDrop(Accepted);
  EndDragAndDrop(Accepted);
}

TqvDragControlObject::TqvDragControlObject(TControl* AControl) : TDragControlObject(AControl) { SetAutoCreated(true); }

// With Ctrl held over a target that accepts, the copy cursor shows; otherwise the inherited cursor
// is used.
TCursor TqvDragControlObject::GetDragCursor(bool Accepted, Integer X, Integer Y) {
  if (Accepted && IsCtrlPressed()) return crqvDragCopy;
  return inherited::GetDragCursor(Accepted, X, Y);
}

// ---------------------------------------------------------------------------------------------
// Child components

TqvControlChildComponent::TqvControlChildComponent(TqvControl* AControl, bool AAssignOwner)
    : TqvComponent(AAssignOwner && AControl ? AControl->Owner() : nullptr), FInitialControl(AControl) {}

// The control is linked only once construction is finished, so SetControl and its free
// notification run on a complete object; std::exchange clears the stored pointer so it is used
// once.
void TqvControlChildComponent::AfterConstruction() {
  inherited::AfterConstruction();
  if (FInitialControl) SetControl(std::exchange(FInitialControl, nullptr));
}

// Unlinks from the control before the inherited teardown, while FControl still points at it.
void TqvControlChildComponent::BeforeDestruction() {
  if (FControl) FControl->RemoveChildComponent(this);
  inherited::BeforeDestruction();
}

// The control is watched, so a child outliving it does not keep a dangling link.
void TqvControlChildComponent::SetControl(TqvControl* Value) {
  if (Value == FControl) return;
  if (FControl) RemoveFreeNotification(FControl);
  FControl = Value;
  if (FControl) FreeNotification(FControl);
}

// A TqvControl parent also registers this child; a parent of any other type is only passed on.
void TqvControlChildComponent::SetParentComponent(TComponent* Value) {
  inherited::SetParentComponent(Value);
  if (auto* control = As<TqvControl>(Value)) control->AddChildComponent(this);
}

// Drops the link when the watched control is freed, pairing with the free notification set in
// SetControl.
void TqvControlChildComponent::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FControl) FControl = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Mouse tracking

namespace {

// The running watches, oldest first; the watches whose leave is being heard (out of the list, so
// no check finds them again, but their caller can still end them); and the ended ones waiting to
// be freed: a watch that ends inside its own timer handler is freed once the message loop runs
// again.
struct TTrackingList {
  std::vector<TMouseTrackingTimer*> Timers;
  std::vector<TMouseTrackingTimer*> Leaving;
  std::vector<TMouseTrackingTimer*> Retired;
  // Hidden window made on the first Retire; a posted WM_USER to it frees the retired watches.
  HWND Window = nullptr;
  // True while a free message is pending, so at most one is posted; FreeRetired clears it.
  bool FreePosted = false;

  // Watches still running (a control left hot, say) end quietly; a leave being heard frees its
  // own watch.
  ~TTrackingList() {
    FreeRetired();
    for (TMouseTrackingTimer* timer : std::exchange(Timers, {})) Free(timer);
    if (Window) DeallocateHWnd(Window);
  }
  bool IsRunning(const TMouseTrackingTimer* ATimer) const {
    return std::find(Timers.begin(), Timers.end(), ATimer) != Timers.end();
  }
  void FreeRetired() {
    FreePosted = false;
    for (TMouseTrackingTimer* timer : std::exchange(Retired, {})) Free(timer);
  }
  void Retire(TMouseTrackingTimer* ATimer) {
    Retired.push_back(ATimer);
    if (!Window) Window = AllocateHWnd([this](TMessage& M) { WndProc(M); });
    // If PostMessage fails, FreePosted stays false and the next Retire posts again.
    if (!FreePosted) FreePosted = PostMessage(Window, WM_USER, 0, 0) != FALSE;
  }
  void WndProc(TMessage& M) {
    if (M.Msg == WM_USER)
      FreeRetired();
    else
      M.Result = DefWindowProc(Window, M.Msg, M.WParam, M.LParam);
  }
};

// Hands out the pointer slot itself, so shut-down can delete and null it, and lookups that must
// not build the list can test it.
TTrackingList*& TrackingListInstance() {
  static TTrackingList* list = nullptr;
  return list;
}

TTrackingList& TrackingList() {
  TTrackingList*& list = TrackingListInstance();
  if (!list) list = new TTrackingList;
  return *list;
}

// The timer of an ended watch is freed, or retired while its own handler runs.
void ReleaseTimer(TMouseTrackingTimer* ATimer) {
  TTrackingList& list = TrackingList();
  std::erase(list.Timers, ATimer);
  std::erase(list.Leaving, ATimer);
  // Disabled before it is freed or retired, so no further tick reaches a watch that has ended.
  ATimer->SetEnabled(false);
  if (ATimer->IsInHandler())
    list.Retire(ATimer);
  else
    Free(ATimer);
}

// Watches of freed callers or controls end without a word.
void ReleaseDeadWatches() {
  // Dead watches are collected first because ReleaseTimer erases from Timers, which would break
  // the loop.
  TTrackingList* list = TrackingListInstance();
  if (!list) return;
  std::vector<TMouseTrackingTimer*> dead;
  for (TMouseTrackingTimer* timer : list->Timers)
    if (!timer->IsWatchAlive()) dead.push_back(timer);
  for (TMouseTrackingTimer* timer : dead) ReleaseTimer(timer);
}

}  // namespace

bool IsPointerOnWindow(HWND AWindow) {
  // A null window counts as a match, leaving the bounds to decide alone.
  if (!AWindow) return true;
  const HWND under = WindowFromPoint(GetMouseCursorPos());
  return under && (under == AWindow || IsChild(AWindow, under));
}

TMouseTrackingTimer::TMouseTrackingTimer(TComponent* AOwner) : TTimer(AOwner) {
  SetEnabled(false);
  SetInterval(TrackingInterval);
  SetOnTimer([this](TObject* Sender) { TimerHandler(Sender); });
}

// A watch tied to a control also dies when that control is freed; a watch without a control
// depends only on its caller.
bool TMouseTrackingTimer::IsWatchAlive() const { return IsCallerAlive() && (!FControl || FControlAlive); }

HWND TMouseTrackingTimer::GetWatchedWindow() const {
  if (!FControl) return FWindow;
  // A control without a handle yields null, which IsPointerOnWindow accepts as any window.
  return FControlAlive && FControl->HandleAllocated() ? FControl->GetHandle() : nullptr;
}

bool TMouseTrackingTimer::IsPointerInside() const {
  return FBounds.Contains(GetMouseCursorPos()) && IsPointerOnWindow(GetWatchedWindow());
}

void TMouseTrackingTimer::TimerHandler(TObject*) {
  // Marks the timer as inside its handler while CheckPointer runs, so ReleaseTimer retires it
  // instead of freeing it.
  TValueScope inHandler(FInHandler, true, AliveToken());
  CheckPointer();
}

void TMouseTrackingTimer::CheckPointer(TqvLeaveNotice ANotice) {
  if (!IsWatchAlive()) {
    ReleaseTimer(this);
    return;
  }
  // Asking which window is under the pointer reaches the windows, which may end the watch.
  if (IsPointerInside() || !TrackingList().IsRunning(this)) return;
  // The watch moves to Leaving and is disabled before any notice goes out, so no tick or
  // CheckMouseTracking pass finds it mid-leave, while EndMouseTracking can still clear its caller.
  TTrackingList& list = TrackingList();
  std::erase(list.Timers, this);
  list.Leaving.push_back(this);
  SetEnabled(false);
  TWinControl* control = GetControl();
  if (control && control->HandleAllocated() && ANotice == TqvLeaveNotice::SendToControl)
    SendMessage(control->GetHandle(), CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(control));
  // FCaller may have been cleared by EndMouseTracking from inside the control's leave handling.
  if (IsCallerAlive()) FCaller->MouseLeave();
  ReleaseTimer(this);
}

TMouseTrackingTimer* FindMouseTrackingTimer(IqvMouseTrackingCaller* ACaller) {
  // Dead watches are pruned first, so a freed caller is never matched; null comes back while no
  // list exists.
  ReleaseDeadWatches();
  TTrackingList* list = TrackingListInstance();
  if (!list || !ACaller) return nullptr;
  auto it = std::find_if(list->Timers.begin(), list->Timers.end(),
                         [&](TMouseTrackingTimer* t) { return t->GetCaller() == ACaller; });
  return it == list->Timers.end() ? nullptr : *it;
}

const std::vector<TMouseTrackingTimer*>& GetMouseTrackingTimerList() {
  ReleaseDeadWatches();
  return TrackingList().Timers;
}

bool IsMouseTracking(IqvMouseTrackingCaller* ACaller) { return FindMouseTrackingTimer(ACaller) != nullptr; }

void BeginMouseTracking(TWinControl* AControl, const TRect& ABounds, IqvMouseTrackingCaller* ACaller) {
  // At most one watch per caller; a second begin for a watched caller is ignored.
  if (!ACaller || IsMouseTracking(ACaller)) return;
  TMouseTrackingTimer* timer = New<TMouseTrackingTimer>(nullptr);
  timer->FCaller = ACaller;
  // Only component callers get an alive token, so their freeing can be noticed.
  if (auto* component = dynamic_cast<TComponent*>(ACaller)) {
    timer->FCallerIsComponent = true;
    timer->FCallerAlive = component->AliveToken();
  }
  timer->FBounds = ABounds;
  if (AControl) {
    timer->FControl = AControl;
    timer->FControlAlive = AControl->AliveToken();
    // Client bounds are moved to screen coordinates: with ABounds (10,10,50,30) and the client
    // origin at screen (200,100), topLeft is (210,110) and FBounds becomes (210,110,250,130).
    const TPoint topLeft = AControl->ClientToScreen(ABounds.TopLeft());
    timer->FBounds = qvOffsetRect(ABounds, topLeft.X - ABounds.Left, topLeft.Y - ABounds.Top);
  } else if (const TPoint p = GetMouseCursorPos(); ABounds.Contains(p)) {
    timer->FWindow = WindowFromPoint(p);
  }
  TrackingList().Timers.push_back(timer);
  timer->SetEnabled(true);
}

void EndMouseTracking(IqvMouseTrackingCaller* ACaller) {
  if (!ACaller) return;
  // Callers of leaves in progress are cleared, so CheckPointer will not call MouseLeave on them
  // afterwards.
  if (TTrackingList* list = TrackingListInstance())
    for (TMouseTrackingTimer* timer : list->Leaving)
      if (timer->FCaller == ACaller) timer->FCaller = nullptr;
  if (TMouseTrackingTimer* timer = FindMouseTrackingTimer(ACaller)) ReleaseTimer(timer);
}

// A leave's handlers may end or begin watches, or free the control: each watch is looked up again
// before it is checked.
void CheckMouseTracking(TWinControl* AControl, TqvLeaveNotice ANotice) {
  TTrackingList* list = TrackingListInstance();
  if (!list) return;
  std::vector<std::pair<TMouseTrackingTimer*, TAliveToken>> watches;
  for (TMouseTrackingTimer* timer : list->Timers)
    if (timer->GetControl() == AControl) watches.emplace_back(timer, timer->AliveToken());
  TAliveToken alive = AControl->AliveToken();
  for (auto& [timer, timerAlive] : watches) {
    // Stops as soon as a leave handler has freed the control.
    if (!alive) return;
    // Skips watches that an earlier leave freed or ended.
    if (timerAlive && TrackingList().IsRunning(timer)) timer->CheckPointer(ANotice);
  }
}

// ---------------------------------------------------------------------------------------------
// Settings controller

namespace {

TqvSettingsController*& SettingsControllerInstance() {
  static TqvSettingsController* controller = nullptr;
  return controller;
}

}  // namespace

TqvSettingsController* FindSettingsController() { return SettingsControllerInstance(); }

// Builds the controller on first use; FindSettingsController never builds one.
TqvSettingsController* GetSettingsController() {
  TqvSettingsController*& controller = SettingsControllerInstance();
  if (!controller) controller = New<TqvSettingsController>();
  return controller;
}

TqvSettingsController::~TqvSettingsController() {
  if (FWindow) DeallocateHWnd(FWindow);
}

void TqvSettingsController::AddControl(TqvControl* AControl) {
  // Duplicates are ignored; the first control brings the hidden window into being.
  if (std::find(FControls.begin(), FControls.end(), AControl) != FControls.end()) return;
  FControls.push_back(AControl);
  if (!FWindow) FWindow = AllocateHWnd([this](TMessage& M) { MainWndProc(M); });
}

void TqvSettingsController::RemoveControl(TqvControl* AControl) {
  std::erase(FControls, AControl);
  // The window goes away with the last control and is made again by the next AddControl.
  if (FControls.empty() && FWindow) DeallocateHWnd(std::exchange(FWindow, nullptr));
}

void TqvSettingsController::NotifyControls() {
  for (TqvControl* control : FControls)
    if (control->HandleAllocated()) SendNotifyMessage(control->GetHandle(), WM_QV_PRIVATE8131, 0, 0);
}

void TqvSettingsController::MainWndProc(TMessage& Message) {
  CallRoutingExceptions(this, [&] { WndProc(Message); });
}

void TqvSettingsController::WndProc(TMessage& Message) {
  // Only a non-client metrics change is passed on; every other message gets default handling.
  if (Message.Msg == WM_SETTINGCHANGE && Message.WParam == SPI_SETNONCLIENTMETRICS) {
    NotifyControls();
    Message.Result = 0;
    return;
  }
  Message.Result = DefWindowProc(FWindow, Message.Msg, Message.WParam, Message.LParam);
}

// ---------------------------------------------------------------------------------------------
// Routines

TqvDragStart DetectDragStart(HWND Wnd) { return DetectDragStart(Wnd, GetMouseCursorPos()); }

// Captures the mouse and pumps messages until the pointer leaves a square reaching the drag
// threshold either side of AStart (drag), a button is released (click), or Escape, lost capture or
// a message error ends it (cancel). With threshold 4 and AStart (100,100), the square is
// Bounds(96,96,8,8), so a move to (105,100) starts a drag.
TqvDragStart DetectDragStart(HWND Wnd, TPoint AStart) {
  const Integer threshold = Mouse->GetDragThreshold();
  const TRect square = Bounds(AStart.X - threshold, AStart.Y - threshold, 2 * threshold, 2 * threshold);
  TqvDragStart result = qvdsCancel;
  SetCapture(Wnd);
  MSG msg;
  while (GetCapture() == Wnd) {
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == -1) break;
    if (got == 0) {
      // WM_QUIT is posted again so the outer message loop still ends.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_ESCAPE) break;
    if (msg.message == WM_MOUSEMOVE) {
      TPoint p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      // Move coordinates are client-relative to msg.hwnd, so they are mapped to the screen before
      // testing against the screen-space square.
      MapWindowPoint(msg.hwnd, nullptr, p);
      if (!square.Contains(p)) {
        result = qvdsDrag;
        break;
      }
    }
    if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP || msg.message == WM_MBUTTONUP) {
      result = qvdsClick;
      break;
    }
  }
  // Capture is released only if still held here; another window may have taken it.
  if (GetCapture() == Wnd) ReleaseCapture();
  return result;
}

UINT GetDoubleClickInterval() { return GetDoubleClickTime(); }

TRect GetMonitorWorkArea(const TRect& R) {
  MONITORINFO info;
  // Uses the monitor nearest R's top-left corner, falling back to the system work area if that
  // lookup fails.
  if (HMONITOR monitor = MonitorFromPoint(R.TopLeft(), MONITOR_DEFAULTTONEAREST); monitor && GetMonitorInfo(monitor, &info))
    return info.rcWork;
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

TPoint GetMouseCursorPos() {
  POINT p;
  GetCursorPos(&p);
  return p;
}

// The key is down now when the high bit is set, which makes the SHORT negative.
bool IsCtrlPressed() { return GetAsyncKeyState(VK_CONTROL) < 0; }

bool IsWithinDragThreshold(TPoint DownPos, Integer X, Integer Y) {
  const Integer threshold = Mouse->GetDragThreshold();
  // Strictly less on both axes: with threshold 4, a move of 3 pixels stays within and a move of 4
  // does not.
  return std::abs(X - DownPos.X) < threshold && std::abs(Y - DownPos.Y) < threshold;
}

void MapWindowPoint(HWND FromWnd, HWND ToWnd, TPoint& P) { MapWindowPoints(FromWnd, ToWnd, &P, 1); }

void MapWindowRect(HWND FromWnd, HWND ToWnd, TRect& R) { MapWindowPoints(FromWnd, ToWnd, &R); }

void PostMouseMove(TWinControl* AControl) {
  if (AControl && AControl->HandleAllocated()) PostMouseMove(AControl, AControl->ScreenToClient(GetMouseCursorPos()));
}

void PostMouseMove(TWinControl* AControl, TPoint P) {
  if (!AControl || !AControl->HandleAllocated()) return;
  // Each coordinate is cut to 16 bits as MAKELPARAM packs it, and the move is posted, so it is
  // handled later from the queue.
  PostMessage(AControl->GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(P.X), static_cast<WORD>(P.Y)));
}

namespace {

struct THourglass {
  Integer Count = 0;
  TCursor SavedCursor = crDefault;
};

THourglass& Hourglass() {
  static THourglass hourglass;
  return hourglass;
}

}  // namespace

void ShowHourglassCursor() {
  THourglass& h = Hourglass();
  // Counted: only the first call saves and replaces the cursor, and nested calls just add one.
  if (h.Count++ == 0) {
    h.SavedCursor = Screen->GetCursor();
    Screen->SetCursor(crHourGlass);
  }
}

void HideHourglassCursor() {
  THourglass& h = Hourglass();
  // Extra hides are ignored; the saved cursor comes back only when the count drops to zero.
  if (h.Count == 0) return;
  if (--h.Count == 0) Screen->SetCursor(h.SavedCursor);
}

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

void InitControlFoundation() {
  // Builds each library cursor from its pixel picture and registers it under consecutive ids
  // starting at crqvDragCopy.
  for (TCursor id = crqvDragCopy; id < crqvDragCopy + qvCursorCount; ++id) {
    const TqvCursorPicture picture = GetLibraryCursorPicture(id);
    Screen->SetCursors(id, CreateCursorFromPixels(TqvCursorPicture::Size, TqvCursorPicture::Size, picture.Pixels,
                                                  picture.Opaque, picture.HotSpot.X, picture.HotSpot.Y));
  }
}

// Watches still running at shut-down (a control left hot, say) end quietly.
void DoneControlFoundation() {
  // Deleting the list ends running watches and frees retired ones; resetting the hourglass drops
  // any unmatched shows without restoring the cursor.
  delete std::exchange(TrackingListInstance(), nullptr);
  FreeAndNil(SettingsControllerInstance());
  Hourglass() = THourglass();
}
