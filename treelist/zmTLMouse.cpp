// The tree list's mouse: presses turned into interaction states (sizing, pressing and dragging
// headers and bands, focusing and selecting nodes, opening the editor), hot tracking, the
// control's own timers (editor delay, auto-scroll) and drag select.
#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/rtl/Scopes.h"
#include "treelist/zmEditor.h"
#include "treelist/zmTL.h"
#include "treelist/zmTLFeedback.h"
#include "treelist/zmUtils.h"

namespace {

// The control's window timers.
constexpr UINT_PTR kHorzScrollTimer = 1;
constexpr UINT_PTR kEditorTimer = 2;
constexpr UINT_PTR kVertScrollTimer = 3;
constexpr UINT_PTR kDragExpandTimer = 101;

// A press becomes a drag only once the pointer has moved more than this many pixels on either
// axis; Moved compares the two axes separately.
constexpr Integer kDragThreshold = 5;
// Drag-select scrolling steps the focus every 60 ms. Node and header drags scroll every 100 ms,
// and so does every horizontal auto-scroll.
constexpr UINT kSelectScrollInterval = 60;
constexpr UINT kDragScrollInterval = 100;

// These are the hit kinds that count as pressing a node's row, and RowsPressed also needs a node
// in the hit. The indicator is handled on its own, and the expand button toggles instead.
bool IsNodePressKind(TzmTreeListHitKind Kind) {
  switch (Kind) {
    case tlhImage: case tlhStateImage: case tlhCell: case tlhNewItemRow: case tlhRowFooter: case tlhPreview:
      return true;
    default:
      return false;
  }
}

// Where a double click no part took is the control's: nowhere, or the rows and their tree parts.
bool IsRowsAreaKind(TzmTreeListHitKind Kind) { return Kind == tlhNowhere || (Kind >= tlhButton && Kind <= tlhRowEnd); }

// For example, with a press at (10,10) and the pointer at (16,12), |6| > 5, so the press has
// moved; a 5-pixel move on each axis is still a click.
bool Moved(TPoint From, Integer X, Integer Y) {
  return std::abs(X - From.X) > kDragThreshold || std::abs(Y - From.Y) > kDragThreshold;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Timers

void TCustomzmTreeList::StartEditorTimer() {
  // Without a window there is nothing to time, so the running flag stays false and KillEditorTimer
  // does nothing.
  if (!HandleAllocated()) return;
  // The editor waits one double-click time, so a second press that makes a double click reaches
  // ToggleNodeOnPress, which kills this timer before the editor opens.
  SetTimer(GetHandle(), kEditorTimer, GetDoubleClickTime(), nullptr);
  FEditorTimerRunning = true;
}

void TCustomzmTreeList::KillEditorTimer() {
  // Calling this twice does no harm: the first call clears the flag, and KillTimer is skipped once
  // the window is gone.
  if (!FEditorTimerRunning) return;
  FEditorTimerRunning = false;
  if (HandleAllocated()) KillTimer(GetHandle(), kEditorTimer);
}

void TCustomzmTreeList::StartHorzAutoScroll(Integer Direction) {
  // Asking again for the direction already running leaves the timer alone, so repeated calls don't
  // restart its interval. Direction is a step sign that TimerTick multiplies by 32 pixels.
  if (!HandleAllocated() || FHorzScrollDir == Direction) return;
  FHorzScrollDir = Direction;
  SetTimer(GetHandle(), kHorzScrollTimer, kDragScrollInterval, nullptr);
}

void TCustomzmTreeList::StopHorzAutoScroll() {
  // A direction of 0 means stopped, so the direction also serves as the running flag.
  if (FHorzScrollDir == 0) return;
  FHorzScrollDir = 0;
  if (HandleAllocated()) KillTimer(GetHandle(), kHorzScrollTimer);
}

void TCustomzmTreeList::StartVertAutoScroll(Integer Direction, bool Selects) {
  // The timer is set again when either the direction or the mode changes, because the mode picks
  // the interval.
  if (!HandleAllocated() || (FVertScrollDir == Direction && FVertScrollSelects == Selects)) return;
  FVertScrollDir = Direction;
  FVertScrollSelects = Selects;
  SetTimer(GetHandle(), kVertScrollTimer, Selects ? kSelectScrollInterval : kDragScrollInterval, nullptr);
}

void TCustomzmTreeList::StopVertAutoScroll() {
  if (FVertScrollDir == 0) return;
  FVertScrollDir = 0;
  if (HandleAllocated()) KillTimer(GetHandle(), kVertScrollTimer);
}

void TCustomzmTreeList::TimerTick(UINT_PTR Id) {
  // The hint timers are offered the id first, and only the ids they decline reach the control's
  // own timers.
  if (HintTimerTick(Id)) return;
  switch (Id) {
    case kEditorTimer:
      KillEditorTimer();
      // The editor opens only if the state is still idle when the delay ends; any interaction
      // begun during the delay, such as sizing or a node press, keeps it closed.
      if (FInteractionState == tlsIdle) ShowEditor();
      break;
    case kHorzScrollTimer: {
      // Horizontal scrolling belongs only to column, band and node drags, and a tick in any other
      // state stops it.
      bool dragging = FInteractionState == tlsColumnDragging || FInteractionState == tlsBandDragging ||
                      FInteractionState == tlsNodeDragging;
      Integer old = FHorzOffset;
      // Each tick moves 32 pixels in FHorzScrollDir's direction. If the offset did not change, the
      // edge is taken as reached and the timer stops.
      if (dragging) SetLeftCoord(FHorzOffset + 32 * FHorzScrollDir);
      if (!dragging || FHorzOffset == old) StopHorzAutoScroll();
      else Update();
      break;
    }
    case kVertScrollTimer: {
      // In select mode the scroll lasts while a node press is still held (drag select); otherwise
      // it lasts while a node is being dragged.
      bool going = FVertScrollSelects ? FInteractionState == tlsNodeDown
                                      : FInteractionState == tlsNodeDragging;
      Integer old = GetFocusedIndex();
      // The focus moves one visible row per tick. If the focus index does not change, for example
      // with the last row focused and direction +1, the timer stops.
      if (going) SetFocusedAbsoluteIndex(old + FVertScrollDir);
      if (!going || GetFocusedIndex() == old) StopVertAutoScroll();
      break;
    }
    case kDragExpandTimer:
      DragExpandTick();
      break;
    default:
      break;
  }
}

// The timers' ticks, and the keys the control wants from the dialog key routing: arrows always,
// characters while typing edits or searches, Tab when the editor takes it.
void TCustomzmTreeList::WndProc(TMessage& Message) {
  // A message that HandleWindowMessage consumes never reaches the base class or the code below.
  if (HandleWindowMessage(Message)) return;
  if (Message.Msg == WM_TIMER) {
    // The base window procedure sees the timer message first, and the tick is then dispatched by
    // the id carried in WParam.
    inherited::WndProc(Message);
    TimerTick(static_cast<UINT_PTR>(Message.WParam));
    return;
  }
  // These keys are taken only while this control is in an automatic drag; in any other case they
  // fall through to normal handling.
  if (Message.Msg == WM_KEYDOWN && Dragging() && GetDragMode() == dmAutomatic) {
    // Keys during a node drag: Esc cancels it, the keypad's + and - open and close the node
    // under the pointer.
    if (Message.WParam == VK_ESCAPE) {
      // Passing false ends the drag without a drop.
      EndDrag(false);
      return;
    }
    if (Message.WParam == VK_ADD || Message.WParam == VK_SUBTRACT) {
      TPoint cursor;
      GetCursorPos(&cursor);
      // The node under the pointer is opened or closed, not the focused one, and a node without
      // children is left alone.
      TPoint p = ScreenToClient(cursor);
      if (TzmTreeListNode* node = GetNodeAt(p.X, p.Y))
        if (node->GetHasChildren()) node->SetExpanded(Message.WParam == VK_ADD);
      return;
    }
  }
  // Every message except WM_GETDLGCODE goes to the base class; WM_GETDLGCODE is answered here and
  // not passed on.
  if (Message.Msg != WM_GETDLGCODE) {
    inherited::WndProc(Message);
    return;
  }
  LRESULT code = DLGC_WANTARROWS;
  // Auto search asks for characters only while Alt is up (GetKeyState's high bit is clear), so Alt
  // combinations are left to the dialog routing.
  if (IsEditing() || FSearchActive || (IsAutoSearch() && GetKeyState(VK_MENU) >= 0)) code |= DLGC_WANTCHARS;
  if (EditorWantsTab()) code |= DLGC_WANTTAB;
  Message.Result = code;
}

// ---------------------------------------------------------------------------------------------
// Hot tracking

bool TCustomzmTreeList::GetHeaderHotPart(Integer X, Integer Y, Integer Column, Byte& Part) {
  // Part keeps this default for any point outside the drop-down zone, and the function always
  // returns true, so HeaderPartAt returns nonzero for every header hit that has a column.
  Part = 1;
  TzmTreeListDrawInfo info;
  // The full draw info is rebuilt on each call to find the column's header bounds.
  CalcDrawInfo(info);
  for (const TzmTreeListHeaderDrawItem& item : info.Headers) {
    if (item.ColumnIndex != Column || !item.VisibleBounds.Contains(Point(X, Y))) continue;
    // The drop-down zone is the rightmost 15 pixels inside a 2-pixel inset, and only when the
    // inset is at least 16 wide. For example, bounds 100..200 give an inset of 102..198 and a zone
    // from X=183 to 197.
    TRect inner = Rect(item.Bounds.Left + 2, item.Bounds.Top + 2, item.Bounds.Right - 2, item.Bounds.Bottom - 2);
    if (inner.Width() >= 16 && X >= inner.Right - 15 && X < inner.Right && Y >= inner.Top && Y < inner.Bottom)
      Part = zmHeaderPartDropDown;
    // Only the first header item of this column that contains the point is examined.
    break;
  }
  return true;
}

void TCustomzmTreeList::DoHotSpotChanged(const TzmTreeListHotSpot& HotSpot, TCursor& Cursor) {
  if (OnHotSpotChanged) OnHotSpotChanged(this, HotSpot, Cursor);
}

Byte TCustomzmTreeList::HeaderPartAt(const TzmTreeListHitTestInfo& Hit) {
  Byte part = 0;
  // Zero means no header part: the hit is not a header, has no column, or no part was found.
  if (Hit.Kind != tlhHeader || Hit.ColumnIndex < 0 || !GetHeaderHotPart(Hit.X, Hit.Y, Hit.ColumnIndex, part)) return 0;
  // While this column's drop-down list is open, its whole header reports part 3, which PressHeader
  // treats as a header that takes no press.
  if (FDropDownListOpen && FDropDownColumn == Hit.ColumnIndex) part = 3;
  return part;
}

TRect TCustomzmTreeList::StatusCloseButtonRect() {
  TRect button;
  // Without a close button the rect stays as constructed, and callers test it with IsEmpty.
  if (HasStatusCloseButton()) GetStatusCloseButtonRect(button);
  return button;
}

void TCustomzmTreeList::UpdateHotSpot(const TzmTreeListHitTestInfo& Hit) {
  // The close button tracks hover only when idle or while it is itself pressed, so MouseUp can
  // read FStatusCloseButtonHot to tell whether the release landed over it.
  if (FInteractionState == tlsIdle || FInteractionState == tlsStatusCloseDown) {
    TRect button = StatusCloseButtonRect();
    bool hot = !button.IsEmpty() && button.Contains(Point(Hit.X, Hit.Y));
    if (hot != FStatusCloseButtonHot) {
      FStatusCloseButtonHot = hot;
      // Only the button's rect is repainted, without erasing.
      if (HandleAllocated()) InvalidateRect(GetHandle(), &button, FALSE);
    }
  }
  // Cell and header hot spots are tracked only with hot tracking or header drop-down buttons; the
  // close-button hover above is kept in every case.
  if (!HasExtra(zmxHotTrack) && !HasHeaderDropDownButtons()) return;
  TzmTreeListHotSpot spot;
  Integer part = 0;
  // A hot-trackable cell wins over a header part. The spot then carries the node, the column and
  // the part that CanHotTrackCell reports.
  if (Hit.Node && Hit.ColumnIndex >= 0 && CanHotTrackCell(Hit.X, Hit.Y, Hit.Node, Hit.ColumnIndex, part)) {
    spot.Node = Hit.Node;
    spot.ColumnIndex = Hit.ColumnIndex;
    spot.ActivePart = part;
  } else if (Byte headerPart = HeaderPartAt(Hit)) {
    spot.ColumnIndex = Hit.ColumnIndex;
    spot.HeaderPart = headerPart;
  }
  // When only the header part changes for the same node and column, such as the pointer moving
  // into the drop-down zone, the control just repaints. OnHotSpotChanged and the cursor update run
  // only when the node or column changes.
  if (spot.Node == FHotSpot.Node && spot.ColumnIndex == FHotSpot.ColumnIndex) {
    if (spot.HeaderPart == FHotSpot.HeaderPart) return;
    FHotSpot = spot;
    Invalidate();
    return;
  }
  // Without a hot spot's own cursor, the one the application gave the control comes back.
  TCursor cursor = FRestCursor;
  // The handler may replace the cursor passed to it.
  DoHotSpotChanged(spot, cursor);
  FHotSpot = spot;
  {
    // FCursorChanging is true only around this SetCursor call and goes back when the scope ends,
    // so this change can be told apart from one the application makes.
    TValueScope changing(FCursorChanging, true);
    SetCursor(cursor);
  }
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Presses

void TCustomzmTreeList::NodePressed(TMouseButton Button, TShiftState Shift, bool FirstClick) {
  // This works on the hit that MouseDown stored, so it must run after CalcHitTest has filled
  // FPressHitInfo.
  TzmTreeListHitTestInfo& hit = FPressHitInfo;
  // A press on the indicator focuses the node without entering tlsNodeDown, so it never starts a
  // drag or drag select.
  if (Button == mbLeft && hit.Kind != tlhIndicator) SetInteractionState(tlsNodeDown);
  // The pressed node is kept so that MouseMove drags it even after the pointer has left it.
  FDraggedNode = hit.Node;
  SetNewItemRowFocused(false);
  TzmTreeListNode* oldNode = FFocusedNode;
  Integer oldColumn = FFocusedVisibleColumn;
  // The scope is held for the rest of the method, so every selection change below happens inside
  // it.
  TzmTreeListSelectionScope selection(this);
  // FPressFocusedNode holds the focus from before the press and starts a Shift range when no
  // anchor is usable.
  FPressFocusedNode = FFocusedNode;
  // A hit without a column keeps the focused column.
  Integer column = hit.ColumnIndex >= 0 ? GetColumnVisibleIndex(hit.ColumnIndex) : FFocusedVisibleColumn;
  SetFocusedNodeColumn(hit.Node, column, true);
  FPressPoint = Point(hit.X, hit.Y);
  if (IsMultiSelect() && FFocusedNode) {
    FRangeSelecting = false;
    // With Ctrl or Shift the selection changes now, and FPressWithModifier is set so that a later
    // drag keeps the selection.
    if (Shift & (ssCtrl | ssShift)) {
      FPressWithModifier = true;
      // Ctrl alone toggles the node and makes it the anchor; RowsPressed then finishes the press.
      if ((Shift & ssCtrl) && !(Shift & ssShift)) {
        SetNodeSelected(FFocusedNode, !IsNodeSelected(FFocusedNode));
        SetSelectionAnchor(FFocusedNode);
        FPressFocusedNode = nullptr;
        return;
      }
      // With Shift, an anchor that is missing or hidden is replaced by the node focused before the
      // press.
      if (!FSelectionAnchorNode || !FSelectionAnchorNode->IsVisible()) SetSelectionAnchor(FPressFocusedNode);
      // Shift without Ctrl replaces the selection with the range, while Ctrl+Shift adds the range
      // to it. For example, with the anchor on row 2 and a press on row 5, the range runs from 2
      // to 5.
      if (!(Shift & ssCtrl)) {
        ClearSelection();
        if (FPressFocusedNode) SetSelectionAnchor(FPressFocusedNode);
      }
      if (FPressFocusedNode) SelectRange(FSelectionAnchorNode ? FSelectionAnchorNode : FPressFocusedNode, FFocusedNode);
      else SetNodeSelected(FFocusedNode, !IsNodeSelected(FFocusedNode));
      FPressFocusedNode = nullptr;
      return;
    }
    // Pressing an already selected node keeps the selection so it can be dragged; MouseUp narrows
    // it to this node when no drag took over.
    if (IsNodeSelected(FFocusedNode)) {
      if (Button == mbLeft) FPendingSelectOnRelease = true;
    } else {
      ClearSelection();
      SetNodeSelected(FFocusedNode, true);
      SetSelectionAnchor(FFocusedNode);
    }
  }
  // The editor handling below applies only to left presses on a cell with a column, outside
  // row-select mode.
  if (Button != mbLeft || hit.Kind != tlhCell || hit.ColumnIndex < 0 || IsRowSelect()) return;
  bool sameNode = FFocusedNode == oldNode, sameColumn = FFocusedVisibleColumn == oldColumn;
  // When CanMouseEditCell allows it, the editor opens on the press itself, and the node-down state
  // is dropped first so no drag follows.
  if (CanMouseEditCell(hit.X, hit.Y, sameNode, FFocusedVisibleColumn)) {
    SetInteractionState(tlsIdle);
    ShowEditorWithMouseDown(hit.X, hit.Y);
  } else if (sameNode && sameColumn && !FirstClick && !IsEditorShown() && !FEditorTimerRunning) {
    StartEditorTimer();
  }
}

void TCustomzmTreeList::NewItemRowPressed(TMouseButton Button, bool FirstClick) {
  const TzmTreeListHitTestInfo& hit = FPressHitInfo;
  // Without a focused node, DoNewItemRowPressed takes the press instead.
  if (!FFocusedNode) {
    DoNewItemRowPressed();
    return;
  }
  bool wasFocused = FNewItemRowFocused;
  Integer column = hit.ColumnIndex >= 0 ? GetColumnVisibleIndex(hit.ColumnIndex) : FFocusedVisibleColumn;
  bool columnChanged = column != FFocusedVisibleColumn && !IsRowSelect();
  if (columnChanged) SetFocusedNodeColumn(FFocusedNode, column, true);
  SetNewItemRowFocused(true);
  // MouseUp may then open the editor if the release lands on the same cell.
  FPendingEditorOnRelease = true;
  // The delayed editor needs the row to have been focused already, an unchanged column, and a
  // press that did not just focus the control.
  if (Button == mbLeft && !IsRowSelect() && hit.ColumnIndex >= 0 && wasFocused && !columnChanged && !FirstClick)
    StartEditorTimer();
}

bool TCustomzmTreeList::AcceptPress(TMouseButton, TShiftState, Integer, Integer) {
  // This is reset for each press, and MouseDown reads it as FirstClick.
  FPressFocused = false;
  TAliveToken alive = AliveToken();
  // Order matters: ending the edit runs before the liveness check, and the focus is taken only if
  // the control still exists.
  return EditorLetsGoOfPress() && alive && FocusForPress();
}

void TCustomzmTreeList::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Flags left from the previous press are cleared before anything below can set them.
  FPressWithModifier = FPendingSelectOnRelease = FPendingEditorOnRelease = false;
  // AcceptPress set FPressFocused when this press gave the control its focus.
  const bool firstClick = FPressFocused;
  TAliveToken alive = AliveToken();
  CalcHitTest(Point(X, Y), FPressHitInfo);
  // A local copy is passed on, so the hit used here stays fixed whatever later calls do to
  // FPressHitInfo.
  const TzmTreeListHitTestInfo hit = FPressHitInfo;
  bool dbl = (Shift & ssDouble) != 0;
  // A right press cancels any interaction in progress, such as a drag or a sizing line.
  if (FInteractionState != tlsIdle && Button == mbRight) CancelInteraction();
  if (FInteractionState == tlsIdle && Button == mbLeft) {
    // A sizing edge takes the whole press, double-click best fit included, and nothing after it
    // runs, not even the base handler.
    if (PressedSizingEdge(hit, dbl)) return;
    // Band, header, corner and close-button presses leave the idle state, so RowsPressed below is
    // skipped.
    PressButtonPart(hit);
  }
  TPressOutcome outcome = TPressOutcome::Unhandled;
  // A press while editing only ends the edit.
  if (FInteractionState == tlsEditing) EndEditing();
  else if (FInteractionState == tlsIdle) outcome = RowsPressed(Button, Shift, hit, firstClick);
  // Finished presses, such as toggles and Ctrl selection, skip the generic double click and the
  // base handler.
  if (!alive || outcome == TPressOutcome::Finished) return;
  // Only a left double click that nothing handled, landing nowhere or on the tree parts of a row,
  // reaches DblClick here; double clicks on node parts were already taken by ToggleNodeOnPress.
  if (outcome == TPressOutcome::Unhandled && Button == mbLeft && dbl && IsRowsAreaKind(hit.Kind) && CanDblClick())
    DblClick();
  if (!alive) return;
  // The middle button pans only when no other interaction is running.
  if (Button == mbMiddle && FInteractionState == tlsIdle) StartPanning();
  if (!alive) return;
  inherited::MouseDown(Button, Shift, X, Y);
}

bool TCustomzmTreeList::EditorLetsGoOfPress() {
  // With no editor shown, nothing holds the press back.
  if (!FActiveEditor || !IsEditorShown()) return true;
  // The editor holds on to the mouse: the press is not the tree list's.
  if (FActiveEditor->GetIgnoreContainerMouse()) return false;
  // A close-locked editor stays open, and the press still goes ahead.
  if (FActiveEditor->IsCloseLocked()) return true;
  // A value the editor refuses raises: the editor keeps the focus and its text, and the
  // application reports the refusal, as it does when a key tries to end editing.
  EndEditing();
  return true;
}

bool TCustomzmTreeList::FocusForPress() {
  // In design mode, when focus can't be taken, or when the control already has it, the press goes
  // ahead and FPressFocused stays false.
  if (HasState(csDesigning) || !CanFocus() || Focused()) return true;
  FPressFocused = true;
  return TakeFocusForPress();
}

bool TCustomzmTreeList::PressedSizingEdge(const TzmTreeListHitTestInfo& Hit, bool Double) {
  switch (Hit.Kind) {
    case tlhBandEdge:
      // An edge hit without an index falls through to the other handlers.
      if (Hit.BandIndex < 0) return false;
      if (Double) BestFitBand(Hit.BandIndex);
      else StartSizing(tlsBandSizing, Hit.X);
      return true;
    case tlhHeaderEdge:
      if (Hit.ColumnIndex < 0) return false;
      if (Double) BestFitColumn(Hit.ColumnIndex);
      else StartSizing(tlsColumnSizing, Hit.X);
      return true;
    // Row-height edges size along Y, while band and column edges size along X.
    case tlhBandRowEdge: StartSizing(tlsBandRowSizing, Hit.Y); return true;
    case tlhHeaderRowEdge: StartSizing(tlsHeaderRowSizing, Hit.Y); return true;
    // A row edge without a node still takes the press, but no sizing starts.
    case tlhRowEdge: if (Hit.Node) StartSizing(tlsRowSizing, Hit.Y); return true;
    default: return false;
  }
}

void TCustomzmTreeList::PressButtonPart(const TzmTreeListHitTestInfo& Hit) {
  switch (Hit.Kind) {
    case tlhBand: if (Hit.BandIndex >= 0) PressBand(Hit); break;
    case tlhHeader: if (Hit.ColumnIndex >= 0) PressHeader(Hit); break;
    case tlhStatusPanel: PressStatusCloseButton(Hit); break;
    case tlhBandCorner:
      // A corner press counts only when the corner button is shown.
      if (!IsBandButton()) break;
      SetInteractionState(tlsBandButtonDown);
      FBandButtonDown = true;
      Invalidate();
      break;
    case tlhHeaderCorner:
      if (!IsHeaderButton()) break;
      SetInteractionState(tlsHeaderButtonDown);
      FHeaderButtonDown = true;
      Invalidate();
      break;
    default: break;
  }
}

void TCustomzmTreeList::PressBand(const TzmTreeListHitTestInfo& Hit) {
  SetInteractionState(tlsBandDown);
  FPressedBand = Hit.BandIndex;
  // FPressedBandDown drives the pressed look, and MouseMove clears it while the pointer is off the
  // band.
  FPressedBandDown = true;
  // This is the start point for MouseMove's drag threshold.
  FPressPoint = Point(Hit.X, Hit.Y);
  Invalidate();
}

// A header's drop-down zone opens its list; a header whose list is open takes no press.
void TCustomzmTreeList::PressHeader(const TzmTreeListHitTestInfo& Hit) {
  // Without drop-down buttons, every header press is a column press.
  Byte part = HasHeaderDropDownButtons() ? HeaderPartAt(Hit) : 0;
  if (part == zmHeaderPartDropDown) {
    SetInteractionState(tlsDropDownButtonDown);
    FDropDownColumn = Hit.ColumnIndex;
    FDropDownColumnDown = true;
    Invalidate();
    return;
  }
  if (part == 3) return;  // its list is open
  SetInteractionState(tlsColumnDown);
  FPressedColumn = Hit.ColumnIndex;
  FPressedColumnDown = true;
  FPressPoint = Point(Hit.X, Hit.Y);
  Invalidate();
}

void TCustomzmTreeList::PressStatusCloseButton(const TzmTreeListHitTestInfo& Hit) {
  TRect button = StatusCloseButtonRect();
  // A press on the status panel counts only inside the close button.
  if (button.IsEmpty() || !button.Contains(Point(Hit.X, Hit.Y))) return;
  SetInteractionState(tlsStatusCloseDown);
  FStatusCloseButtonDown = true;
  InvalidateRect(GetHandle(), &button, FALSE);
}

// A left press in the rows, or a right press on a node: expand buttons and double clicks toggle,
// the new-item row and nodes take the focus.
TCustomzmTreeList::TPressOutcome TCustomzmTreeList::RowsPressed(TMouseButton Button, TShiftState Shift,
                                                                const TzmTreeListHitTestInfo& Hit, bool FirstClick) {
  // A node press needs both a node-press kind and a node.
  bool nodePress = IsNodePressKind(Hit.Kind) && Hit.Node, dbl = (Shift & ssDouble) != 0;
  // Middle presses, and right presses that are not on a node, are left to MouseDown.
  if (Button != mbLeft && !(Button == mbRight && nodePress)) return TPressOutcome::Unhandled;
  // Expand buttons, and double presses on node parts, toggle the node and finish the press.
  if ((Hit.Node && Hit.Kind == tlhButton) || (IsNodePressKind(Hit.Kind) && dbl)) {
    ToggleNodeOnPress(Hit, dbl);
    return TPressOutcome::Finished;
  }
  TAliveToken alive = AliveToken();
  TPressOutcome outcome = TPressOutcome::Unhandled;
  if (Hit.Kind == tlhNewItemRow) {
    NewItemRowPressed(Button, FirstClick);
    if (!alive) return TPressOutcome::Finished;
    outcome = TPressOutcome::Handled;
  }
  // A press on the indicator with a node also goes through NodePressed.
  if (nodePress || (Hit.Kind == tlhIndicator && Hit.Node)) {
    // This is computed before NodePressed, which returns early in this case, so a Ctrl press that
    // leaves a node focused finishes here.
    bool modifierStop = IsMultiSelect() && (Shift & ssCtrl) && !(Shift & ssShift);
    NodePressed(Button, Shift, FirstClick);
    if (!alive || (modifierStop && FFocusedNode)) return TPressOutcome::Finished;
    outcome = TPressOutcome::Handled;
  }
  return outcome;
}

void TCustomzmTreeList::ToggleNodeOnPress(const TzmTreeListHitTestInfo& Hit, bool Double) {
  TAliveToken alive = AliveToken();
  KillEditorTimer();
  // A double press toggles only when FNodeDblClickToggles is set, while the expand button always
  // toggles.
  if (Hit.Node && (FNodeDblClickToggles || Hit.Kind == tlhButton)) Hit.Node->SetExpanded(!Hit.Node->GetExpanded());
  // DblClick runs only if the toggle left the control alive.
  if (Double && alive && CanDblClick()) DblClick();
}

void TCustomzmTreeList::DragSelectStep(Integer Y) {
  if (FRootNodes.empty()) return;
  TzmTreeListDrawInfo info;
  CalcAreaRects(info);
  // Outside the rows area, the focus jumps to the top node or the last row of the page, and
  // auto-scroll carries on in that direction.
  if (Y < info.RowsRect.Top || Y >= info.RowsRect.Bottom) {
    bool up = Y < info.RowsRect.Top;
    TzmTreeListNode* target = up ? FTopNode : VisibleNodeAt(GetTopIndex() + FPageRowCount - 1);
    if (target && FFocusedNode != target) SetFocusedNodeColumn(target, FFocusedVisibleColumn, true);
    StartVertAutoScroll(up ? -1 : 1, true);
    return;
  }
  StopVertAutoScroll();
  TzmTreeListHitTestInfo hit;
  // The hit test uses the press's X, so only the vertical position picks the row.
  CalcHitTest(Point(FPressPoint.X, Y), hit);
  if (!hit.Node || hit.Node == FFocusedNode) return;
  SetFocusedNodeColumn(hit.Node, FFocusedVisibleColumn, true);
  if (IsMultiSelect()) {
    ClearSelection();
    SetNodeSelected(hit.Node, true);
  }
}

void TCustomzmTreeList::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TzmTreeListHitTestInfo hit;
  CalcHitTest(Point(X, Y), hit);
  // When the left button is no longer held, a missed release has ended the node press.
  if (!(Shift & ssLeft) && FInteractionState == tlsNodeDown) SetInteractionState(tlsIdle);
  switch (FInteractionState) {
    case tlsBandSizing: case tlsColumnSizing: MoveSizingLine(X); break;
    case tlsBandRowSizing: case tlsHeaderRowSizing: case tlsRowSizing: MoveSizingLine(Y); break;
    case tlsBandDragging: case tlsColumnDragging: DragStep(); break;
    case tlsBandDown:
      // A band or column starts dragging only if allowed and once the pointer is past the
      // threshold.
      if (CanDragBand(FPressedBand) && Moved(FPressPoint, X, Y)) {
        FDraggedBand = GetBandAbsoluteIndex(FPressedBand);
        StartBandDrag(FPressedBand);
      }
      break;
    case tlsColumnDown:
      if (CanDragColumn(FPressedColumn) && Moved(FPressPoint, X, Y)) {
        FDraggedHeader = FPressedColumn;
        StartHeaderDrag(FPressedColumn);
      }
      break;
    case tlsNodeDown:
      // In automatic drag mode, once past the threshold the pressed node (or else the one under
      // the pointer) is focused and selected and the drag begins. The pending release actions are
      // dropped.
      if (GetDragMode() == dmAutomatic && Moved(FPressPoint, X, Y)) {
        TzmTreeListNode* node = FDraggedNode ? FDraggedNode : hit.Node;
        if (node && node != FFocusedNode) {
          // A modifier press keeps the selection it built; otherwise the earlier selection is
          // cleared first.
          if (!FPressWithModifier) ClearSelection();
          SetFocusedNodeColumn(node, FFocusedVisibleColumn, false);
        }
        if (node) SetNodeSelected(node, true);
        FPendingSelectOnRelease = FPendingEditorOnRelease = false;
        BeginDrag(false);
      } else if (GetDragMode() == dmManual && IsDragSelect()) {
        DragSelectStep(Y);
      }
      break;
    default:
      break;
  }
  // The pressed look follows whether the pointer is over the pressed band, and the control
  // repaints only when that changes.
  bool bandDown = FInteractionState == tlsBandDown && hit.Kind == tlhBand && hit.BandIndex == FPressedBand;
  if (FInteractionState == tlsBandDown && bandDown != FPressedBandDown) {
    FPressedBandDown = bandDown;
    Invalidate();
  }
  bool columnDown = FInteractionState == tlsColumnDown && hit.Kind == tlhHeader && hit.ColumnIndex == FPressedColumn;
  if (FInteractionState == tlsColumnDown && columnDown != FPressedColumnDown) {
    FPressedColumnDown = columnDown;
    Invalidate();
  }
  if (FInteractionState == tlsDropDownButtonDown) {
    bool down = hit.ColumnIndex == FDropDownColumn && HeaderPartAt(hit) == zmHeaderPartDropDown;
    if (down != FDropDownColumnDown) {
      FDropDownColumnDown = down;
      Invalidate();
    }
  }
  if (FInteractionState == tlsBandButtonDown && FBandButtonDown != (hit.Kind == tlhBandCorner)) {
    FBandButtonDown = hit.Kind == tlhBandCorner;
    Invalidate();
  }
  if (FInteractionState == tlsHeaderButtonDown && FHeaderButtonDown != (hit.Kind == tlhHeaderCorner)) {
    FHeaderButtonDown = hit.Kind == tlhHeaderCorner;
    Invalidate();
  }
  // Hot tracking runs after the state updates above, so it sees the current state.
  UpdateHotSpot(hit);
  inherited::MouseMove(Shift, X, Y);
}

void TCustomzmTreeList::MousePressLost() {
  inherited::MousePressLost();
  // Losing the press cancels whatever interaction was running.
  CancelInteraction();
}

void TCustomzmTreeList::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TzmTreeListSelectionScope selection(this);
  TAliveToken alive = AliveToken();
  // The state from before the cases below change it decides whether the editor opens and whether
  // Click fires.
  TzmTreeListState noted = FInteractionState;
  TzmTreeListHitTestInfo hit;
  CalcHitTest(Point(X, Y), hit);
  switch (FInteractionState) {
    case tlsBandSizing: case tlsColumnSizing: case tlsBandRowSizing: case tlsHeaderRowSizing: case tlsRowSizing:
      FinishSizing();
      break;
    case tlsBandDown: {
      Integer band = FPressedBand;
      CancelInteraction();
      // The band click fires only for a release on the pressed band, after the interaction is
      // cancelled.
      if (hit.Kind == tlhBand && hit.BandIndex == band) DoBandClick(band);
      break;
    }
    case tlsBandDragging: EndBandDrag(true); break;
    case tlsColumnDragging: EndHeaderDrag(true); break;
    case tlsColumnDown: {
      Integer column = FPressedColumn;
      CancelInteraction();
      if (hit.Kind != tlhHeader || hit.ColumnIndex != column) break;
      // The sorting asked for by the click's keys holds only while the click is handled.
      TValueScope multi(FSortMultiRequested, (Shift & ssShift) && IsMultiSort(), AliveToken());
      TValueScope reset(FSortResetRequested, (Shift & ssCtrl) != 0, AliveToken());
      DoColumnClick(column);
      break;
    }
    case tlsDropDownButtonDown: {
      Integer column = FDropDownColumn;
      bool over = hit.ColumnIndex == column && HeaderPartAt(hit) == zmHeaderPartDropDown;
      CancelInteraction();
      // The drop-down click fires only for a release over the same zone and never at design time.
      // FDropDownColumn holds the column while the handler runs.
      if (!over || HasState(csDesigning)) break;
      TValueScope<Integer> dropDown(FDropDownColumn, column, AliveToken());
      DoHeaderDropDownClick(column);
      break;
    }
    case tlsStatusCloseDown:
      CancelInteraction();
      // The click fires only if the release was over the button, as tracked by UpdateHotSpot.
      if (FStatusCloseButtonHot) DoStatusPanelCloseClick();
      break;
    case tlsBandButtonDown: {
      // This reads whether the pointer was over the corner at the last move.
      bool pushed = FBandButtonDown;
      CancelInteraction();
      if (pushed) DoBandButtonClick();
      break;
    }
    case tlsHeaderButtonDown: {
      bool pushed = FHeaderButtonDown;
      CancelInteraction();
      if (pushed) DoHeaderButtonClick();
      break;
    }
    default:
      break;
  }
  if (!alive) return;
  // A plain press on an already selected node narrows the selection to that node now that no drag
  // took over.
  if (FPendingSelectOnRelease) {
    FPendingSelectOnRelease = false;
    ClearSelection();
    if (FFocusedNode) {
      SetNodeSelected(FFocusedNode, true);
      SetSelectionAnchor(FFocusedNode);
    }
  }
  // Releases that end editing, a node drag or a node press may open the editor and fire Click.
  bool fromNode = noted == tlsEditing || noted == tlsNodeDragging || noted == tlsNodeDown;
  if ((fromNode || FPendingEditorOnRelease) && ConvertsEditorClicks() && !IsRowSelect()) {
    const TzmTreeListHitTestInfo& press = FPressHitInfo;
    // The release must be on the same cell or new-item row cell as the press: the same kind, row
    // and column.
    bool sameCell = hit.Kind == press.Kind && hit.RowIndex == press.RowIndex && hit.ColumnIndex == press.ColumnIndex &&
                    (hit.Kind == tlhCell || hit.Kind == tlhNewItemRow);
    if (sameCell && Button == mbLeft && (FFocusedNode == hit.Node || hit.Kind == tlhNewItemRow)) {
      SetInteractionState(tlsIdle);
      // With Shift or Ctrl the state still goes back to idle, but the editor does not open.
      if (!(Shift & (ssShift | ssCtrl))) ShowEditorWithMouseUp(X, Y);
    }
  }
  FPendingEditorOnRelease = false;
  if (FInteractionState == tlsNodeDown) SetInteractionState(tlsIdle);
  // Any drag-select scrolling stops at release.
  StopVertAutoScroll();
  if (fromNode) Click();
  if (!alive) return;
  inherited::MouseUp(Button, Shift, X, Y);
}
