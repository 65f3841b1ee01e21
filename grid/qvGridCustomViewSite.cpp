// The site: the window of a view, which hands each event to the view's controller in the order
// the header lists, lays the view out when its client size changes and paints through the
// view's painter.
#include "grid/qvGrid.h"
#include "grid/qvGridCustomView.h"
#include "grid/qvGridLevel.h"
#include "platform/forms/ActnList.h"

QJ_IMPLEMENT_CLASS(TqvGridSite)

TqvGridSite::TqvGridSite(TqvCustomGridViewInfo* AViewInfo) : TqvControl(nullptr), FViewInfo(AViewInfo) {
  // The inherited style bits are kept and csNoDesignVisible is added to them. Arrow keys and
  // character keys are requested through SetKeys.
  SetControlStyle(GetControlStyle() | csNoDesignVisible);
  SetKeys(dkBit(dkArrows) | dkBit(dkChars));
  SetParentColor(false);
}

// ---------------------------------------------------------------------------------------------
// Focus and parent

bool TqvGridSite::IsFocused() {
  // The site counts as focused when it has focus itself or when its controller reports focused
  // controls of its own. A missing controller counts as none.
  if (Focused()) return true;
  TqvCustomGridController* controller = GetController();
  return controller && controller->HasFocusedControls();
}

void TqvGridSite::SetFocus() {
  TqvCustomGridView* view = GetGridView();
  TqvCustomGrid* grid = view->GetGrid();
  // The token is taken before EndEditing, because ending the edit in the grid's focused view may
  // free this site. The base SetFocus then runs only if the site survived. Editing is ended only
  // when this view is not already focused.
  TAliveToken alive = AliveToken();
  if (grid && !view->IsFocused())
    if (TqvCustomGridView* focused = grid->GetFocusedView()) focused->GetController()->EndEditing();
  if (alive) TqvControl::SetFocus();
}

void TqvGridSite::SetParent(TWinControl* AParent) {
  TWinControl* oldParent = GetParent();
  if (AParent != oldParent) {
    TqvCustomGridView* view = GetGridView();
    // When attached, the site's look-and-feel follows the grid's as its master. The view is a tab
    // stop only when its level is the top level.
    if (AParent) {
      if (TqvCustomGrid* grid = view->GetGrid()) GetLookAndFeel()->SetMasterLookAndFeel(grid->GetLookAndFeel());
      if (view->GetLevel()) view->SetTabStop(view->GetLevel()->IsTop());
    } else if (oldParent && view->IsFocused() && Focused() && oldParent->CanFocus()) {
      oldParent->SetFocus();
    }
  }
  TqvControl::SetParent(AParent);
}

void TqvGridSite::FocusChanged() {
  // The base call and SetFocused may each free the site, so the token is checked after each one.
  // The grid is told the view's control-focus state on every focus change, whether gained or lost.
  TAliveToken alive = AliveToken();
  TqvControl::FocusChanged();
  if (!alive) return;
  TqvCustomGridView* view = GetGridView();
  if (Focused()) view->SetFocused(true);
  if (!alive) return;
  if (TqvCustomGrid* grid = view->GetGrid()) grid->SetControlFocused(view->IsControlFocused());
}

bool TqvGridSite::FocusWhenChildIsClicked(TControl* AChild) {
  TqvCustomGrid* grid = GetGridView()->GetGrid();
  // A click on a child focuses the site only if the base agrees and the grid itself is not
  // focused. Without a grid, the base answer stands.
  return inherited::FocusWhenChildIsClicked(AChild) && !(grid && grid->IsFocused());
}

// While the controller has focused controls, the site refuses focus so that those controls keep
// it.
bool TqvGridSite::IsFocusRefused() { return inherited::IsFocusRefused() || GetController()->HasFocusedControls(); }

bool TqvGridSite::MayFocus() const { return inherited::MayFocus() && GetController()->MayFocus(); }

void TqvGridSite::DoExit() {
  TAliveToken alive = AliveToken();
  // A site being destroyed does not tell its controller that focus left. The base DoExit runs only
  // if the site survived the controller's handling.
  if (!IsDestroying()) GetController()->DoExit();
  if (alive) inherited::DoExit();
}

bool TqvGridSite::IsDesigning() const {
  TqvCustomGrid* grid = GetGridView()->GetGrid();
  return grid && grid->HasState(csDesigning);
}

// ---------------------------------------------------------------------------------------------
// Size and painting

void TqvGridSite::TakeClientSize() {
  const TRect client = GetClientBounds();
  FLastClientWidth = client.Width();
  FLastClientHeight = client.Height();
}

void TqvGridSite::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // The size test is made before the base call, because afterwards GetWidth and GetHeight already
  // return the new values. A move that keeps the size does not take the client size again.
  const bool sized = AWidth != GetWidth() || AHeight != GetHeight();
  TAliveToken alive = AliveToken();
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (alive && sized) TakeClientSize();
}

bool TqvGridSite::CanRecalculateLayout() const {
  // The layout can be recalculated only if this view and every master view above it have view info
  // that can recalculate. One failing view blocks it.
  for (TqvCustomGridView* view = GetGridView(); view; view = view->GetMasterGridView())
    if (!view->GetViewInfo() || !view->GetViewInfo()->CanRecalculate()) return false;
  return true;
}

// A client size first taken (both old values 0) lays nothing out: the view info's own
// calculation made it.
void TqvGridSite::BoundsChanged() {
  const Integer oldWidth = FLastClientWidth, oldHeight = FLastClientHeight;
  TakeClientSize();
  const bool known = oldWidth != 0 || oldHeight != 0;
  // For example, a recorded size of 300x200 changing to 320x200 lays the view out. A recorded 0x0
  // becoming 300x200 is only recorded.
  if (known && (oldWidth != FLastClientWidth || oldHeight != FLastClientHeight)) {
    TAliveToken alive = AliveToken();
    // When the layout cannot be recalculated now but scroll bars are being updated, a
    // deferred-size message is posted to the window. In any other case this size change lays
    // nothing out.
    if (CanRecalculateLayout())
      GetGridView()->SizeOrLayoutChanged(true, false);
    else if (IsUpdatingScrollBars() && HandleAllocated())
      PostMessage(GetHandle(), WM_QV_GRIDSITE_DEFERREDSIZE, 0, 0);
    // SizeOrLayoutChanged may free the site, and then the base BoundsChanged is skipped.
    if (!alive) return;
  }
  inherited::BoundsChanged();
}

void TqvGridSite::DeferredSizeChanged() {
  MSG pending;
  // Every further deferred-size message already queued for this window is removed. Several posts
  // therefore lead to a single layout.
  while (PeekMessage(&pending, GetHandle(), WM_QV_GRIDSITE_DEFERREDSIZE, WM_QV_GRIDSITE_DEFERREDSIZE, PM_REMOVE)) {
  }
  GetGridView()->SizeOrLayoutChanged(true, true);
}

void TqvGridSite::UpdateScrollBars() {
  // The scroll bars are not updated while the view info is calculating.
  if (!FViewInfo->IsCalculating()) inherited::UpdateScrollBars();
}

TRect TqvGridSite::GetHScrollBarBounds() {
  TRect r = inherited::GetHScrollBarBounds();
  FViewInfo->AdjustHScrollBarBounds(r);
  return r;
}

void TqvGridSite::Paint() {
  // Nothing is painted while the view info is calculating or the site is parked. The base paint
  // runs first, then the view's painter.
  if (FViewInfo->IsCalculating() || IsParked()) return;
  inherited::Paint();
  GetGridView()->GetPainter()->Paint();
}

// ---------------------------------------------------------------------------------------------
// Messages

// The messages of a site being freed (its view's handlers are going) reach the platform only.
void TqvGridSite::WndProc(TMessage& Message) {
  TAliveToken alive = AliveToken();
  // The controller sees each message before the platform does. The platform sees it only if the
  // site survived.
  if (!IsDestroying()) GetController()->WndProc(Message);
  if (alive) inherited::WndProc(Message);
}

void TqvGridSite::KeyDownNotification(TMessage& Message) {
  if (TqvCustomGrid* grid = GetGridView()->GetGrid()) {
    TAliveToken alive = AliveToken();
    // Result is cleared so that a non-zero value after the notification shows that the grid
    // handled the key. In that case base dispatch is skipped. Calling inherited::Dispatch directly
    // avoids coming back through this site's Dispatch.
    Message.Result = 0;
    grid->SendNotification(nkKeyDown, &Message);
    if (!alive || Message.Result != 0) return;
  }
  inherited::Dispatch(Message);
}

void TqvGridSite::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_KEYDOWN:
    // Key-down messages from the control notification path go to the grid's notification first.
    // The posted deferred-size message runs the pending layout.
    case CN_SYSKEYDOWN: KeyDownNotification(Message); return;
    case WM_QV_GRIDSITE_DEFERREDSIZE: DeferredSizeChanged(); return;
    default: inherited::Dispatch(Message);
  }
}

void TqvGridSite::DoCancelMode() {
  TAliveToken alive = AliveToken();
  inherited::DoCancelMode();
  if (alive) GetController()->DoCancelMode();
}

TCursor TqvGridSite::GetCurrentCursor(Integer X, Integer Y) {
  const TCursor cursor = GetController()->GetCurrentCursor(X, Y);
  // The controller's cursor wins unless it is crDefault.
  return cursor != crDefault ? cursor : inherited::GetCurrentCursor(X, Y);
}

bool TqvGridSite::GetDesignHitTest(Integer X, Integer Y, TShiftState Shift) {
  if (inherited::GetDesignHitTest(X, Y, Shift)) return true;
  // Beyond the base answer, only a left-button press is tested against the view's hit test at the
  // point. The hit test is freed on return.
  if (!(Shift & ssLeft)) return false;
  TOwned<TqvCustomGridHitTest> hitTest = FViewInfo->GetHitTestAt(X, Y);
  return GetController()->GetDesignHitTest(hitTest.get());
}

TqvMouseWheelScrollingKind TqvGridSite::GetMouseWheelScrollingKind() const {
  return GetController()->GetMouseWheelScrollingKind();
}

bool TqvGridSite::IsPixelScrollBar(TScrollBarKind AKind) const { return GetController()->IsPixelScrollBar(AKind); }

void TqvGridSite::InitScrollBarsParameters() { GetController()->InitScrollBarsParameters(); }

void TqvGridSite::Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) {
  GetController()->Scroll(AKind, ACode, APosition);
}

bool TqvGridSite::FocusedDataControllerHandles(bool (TqvCustomDataController::*AHandle)(TBasicAction*),
                                               TBasicAction* Action) {
  TqvCustomGridView* view = GetGridView();
  // The data controller's handler is reached through the member pointer only when the view is
  // focused. Otherwise the answer is false and the handler is never called.
  return view->IsFocused() && (view->GetDataController()->*AHandle)(Action);
}

bool TqvGridSite::ExecuteAction(TBasicAction* Action) {
  TAliveToken alive = AliveToken();
  if (inherited::ExecuteAction(Action)) return true;
  // The data controller is asked only when the base did not handle the action and the site still
  // exists.
  return alive && FocusedDataControllerHandles(&TqvCustomDataController::ExecuteAction, Action);
}

bool TqvGridSite::UpdateAction(TBasicAction* Action) {
  TAliveToken alive = AliveToken();
  if (inherited::UpdateAction(Action)) return true;
  return alive && FocusedDataControllerHandles(&TqvCustomDataController::UpdateAction, Action);
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

void TqvGridSite::BeforeMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::BeforeMouseDown(Button, Shift, X, Y);
  // The controller gets the press after the base, and only if the window handle still exists.
  if (alive && HandleAllocated()) GetController()->MouseDown(Button, Shift, X, Y);
}

void TqvGridSite::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseMove(Shift, X, Y);
  // Moves reach the controller only while no drag-and-drop is under way.
  if (alive && GetDragAndDropState() == ddsNone) GetController()->MouseMove(Shift, X, Y);
}

void TqvGridSite::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  // The order depends on the drag state. While dragging, the base handles the release first.
  // Otherwise the controller handles it first. Either way, the second call runs only if the site
  // survived the first.
  if (GetDragAndDropState() == ddsDragging) {
    inherited::MouseUp(Button, Shift, X, Y);
    if (alive) GetController()->MouseUp(Button, Shift, X, Y);
  } else {
    GetController()->MouseUp(Button, Shift, X, Y);
    if (alive) inherited::MouseUp(Button, Shift, X, Y);
  }
}

// The controller fires OnKeyDown itself, after its own keys (KeyDownEvent).
void TqvGridSite::KeyDown(Word& Key, TShiftState Shift) { GetController()->KeyDown(Key, Shift); }

void TqvGridSite::KeyPress(char& Key) {
  TAliveToken alive = AliveToken();
  inherited::KeyPress(Key);
  // The base handles the key first, then the controller, if the site survived.
  if (alive) GetController()->KeyPress(Key);
}

void TqvGridSite::KeyUp(Word& Key, TShiftState Shift) {
  TAliveToken alive = AliveToken();
  inherited::KeyUp(Key, Shift);
  if (alive) GetController()->KeyUp(Key, Shift);
}

// ---------------------------------------------------------------------------------------------
// Drag and drop

bool TqvGridSite::CanStartAutoDrag(Integer X, Integer Y) const {
  // An automatic drag starts only when both the base and the controller allow it.
  return inherited::CanStartAutoDrag(X, Y) && GetController()->CanStartAutoDrag(X, Y);
}

void TqvGridSite::BeginDragAndDrop() {
  TAliveToken alive = AliveToken();
  // The controller begins and ends drag-and-drop before the base. DragAndDrop calls them in the
  // reverse order.
  GetController()->BeginDragAndDrop();
  if (alive) inherited::BeginDragAndDrop();
}

void TqvGridSite::DragAndDrop(TPoint P, bool& Accepted) {
  TAliveToken alive = AliveToken();
  inherited::DragAndDrop(P, Accepted);
  if (alive) GetController()->DragAndDrop(P, Accepted);
}

void TqvGridSite::EndDragAndDrop(bool Accepted) {
  TAliveToken alive = AliveToken();
  GetController()->EndDragAndDrop(Accepted);
  if (alive) inherited::EndDragAndDrop(Accepted);
}

bool TqvGridSite::StartDragAndDrop(TPoint P) { return GetController()->StartDragAndDrop(P); }

bool TqvGridSite::BeginDragAndDropOf(TqvCustomGridHitTest* AHitTest, TPoint P) {
  // The attempt is refused while a drag-and-drop is already under way or when the controller
  // declines it. Otherwise it begins through BeginDragAndDrop: the controller first, then the
  // base.
  if (GetDragAndDropState() != ddsNone || !GetController()->StartDragAndDropOf(AHitTest, P)) return false;
  BeginDragAndDrop();
  return true;
}

void TqvGridSite::DoStartDrag(TDragObject*& DragObject) {
  TAliveToken alive = AliveToken();
  // BeforeStartDrag may free the site. The base then fills DragObject, and the controller receives
  // the filled object.
  GetController()->BeforeStartDrag();
  if (!alive) return;
  inherited::DoStartDrag(DragObject);
  if (alive) GetController()->StartDrag(DragObject);
}

void TqvGridSite::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  TAliveToken alive = AliveToken();
  inherited::DragOver(Source, X, Y, State, Accept);
  if (alive) GetController()->DragOver(Source, X, Y, State, Accept);
}

void TqvGridSite::DragDrop(TObject* Source, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  // The controller handles a drop and the end of a drag before the base does.
  GetController()->DragDrop(Source, X, Y);
  if (alive) inherited::DragDrop(Source, X, Y);
}

void TqvGridSite::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  GetController()->EndDrag(Target, X, Y);
  if (alive) inherited::DoEndDrag(Target, X, Y);
}
