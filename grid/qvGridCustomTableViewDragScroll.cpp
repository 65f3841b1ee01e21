// The table controller's scrolling while something is dragged: the drag-scroll timer at the
// records' edge (and along the header), and pull focusing beyond the records.
#include "grid/qvGridCustomTableView.h"
#include "platform/forms/ExtCtrls.h"

namespace {
// Runs two separate timers for a drag over the records. The edge timer, once started with a
// direction, calls FTick with the current FDirection on each tick. The selection-scroll timer
// moves the focus one record forward or back at each tick. GetRecordsEdgeDirection and
// IsBeyondRecords turn a pointer position into the direction to pass to Start or
// StartSelectionScroll. Both timers are made on first use and kept, so Stop and StopPulling only
// disable them.
constexpr Cardinal SelectionScrollInterval = 10;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Drag scroll

void TqvGridDragScroller::Start(TqvScrollDirection ADirection, Cardinal AInterval) {
  // sdNone means no edge, so the scroller stops instead of running a timer that has no direction.
  if (ADirection == sdNone) {
    Stop();
    return;
  }
  // A repeated call with the same direction and interval leaves the running timer alone, so calls
  // on every mouse move do not keep resetting its tick. The interval is read only after
  // IsScrolling has shown that FTimer exists.
  if (IsScrolling() && ADirection == FDirection && FTimer->GetInterval() == AInterval) return;
  FDirection = ADirection;
  if (!FTimer) {
    FTimer = MakeOwned<TTimer>(nullptr);
    // The handler reads FDirection at each tick, so a later Start with another direction changes
    // the scroll without a new handler.
    FTimer->SetOnTimer([this](TObject*) { FTick(FDirection); });
  }
  // Off and on again: the interval counts from now.
  FTimer->SetEnabled(false);
  FTimer->SetInterval(AInterval);
  FTimer->SetEnabled(true);
}

void TqvGridDragScroller::Stop() {
  // The timer is kept for reuse; only the direction is cleared and the ticking stopped.
  FDirection = sdNone;
  if (FTimer) FTimer->SetEnabled(false);
}

bool TqvGridDragScroller::IsScrolling() const { return FTimer && FTimer->GetEnabled(); }

// Only a record row counts as an edge, never the new-item row. Position 0 among the laid-out
// records scrolls back (up, or left when records scroll horizontally). The last fully visible
// position or later scrolls forward. Example: with 10 fully visible records, positions 9 and
// beyond give sdDown, and positions 1 to 8 give sdNone.
TqvScrollDirection TqvGridDragScroller::GetRecordsEdgeDirection(Integer X, Integer Y) const {
  TqvCustomGridTableViewInfo* viewInfo = FController->GetViewInfo();
  TOwned<TqvCustomGridHitTest> hitTest = viewInfo->GetHitTestAt(X, Y);
  auto* recordHitTest = As<TqvGridRecordHitTest>(hitTest.get());
  if (!recordHitTest || recordHitTest->IsNewItemRecord()) return sdNone;
  TqvCustomGridRecordsViewInfo* records = viewInfo->GetRecordsViewInfo();
  const Integer position = records->IndexOf(records->GetRecordViewInfo(recordHitTest->GetRowIndex()));
  // -1 means the hit row has no view info among the laid-out records.
  if (position == -1) return sdNone;
  const bool horizontal = FController->IsRecordsScrollHorizontal();
  if (position == 0) return horizontal ? sdLeft : sdUp;
  if (position >= records->GetFullyVisibleCount() - 1) return horizontal ? sdRight : sdDown;
  return sdNone;
}

// ---------------------------------------------------------------------------------------------
// Pull focusing

void TqvGridDragScroller::StopPulling() {
  // Ending a pull also halts the focus stepping it started.
  FPulling = false;
  StopSelectionScroll();
}

void TqvGridDragScroller::StartSelectionScroll(bool AForward) {
  // SelectionScrollStep reads this at each tick, so a running timer switches direction at once.
  FSelectionScrollForward = AForward;
  if (!FSelectionScrollTimer) {
    FSelectionScrollTimer = MakeOwned<TTimer>(nullptr);
    // The timer is made disabled, so its interval and handler are set before any tick can happen.
    FSelectionScrollTimer->SetEnabled(false);
    FSelectionScrollTimer->SetInterval(SelectionScrollInterval);
    FSelectionScrollTimer->SetOnTimer([this](TObject*) { SelectionScrollStep(); });
  }
  FSelectionScrollTimer->SetEnabled(true);
}

void TqvGridDragScroller::StopSelectionScroll() {
  if (FSelectionScrollTimer) FSelectionScrollTimer->SetEnabled(false);
}

bool TqvGridDragScroller::IsSelectionScrolling() const {
  return FSelectionScrollTimer && FSelectionScrollTimer->GetEnabled();
}

void TqvGridDragScroller::SelectionScrollStep() {
  const TqvFocusRecordResult result =
      FSelectionScrollForward ? FController->GoToNext(false, false) : FController->GoToPrev(false, false);
  // When focusing the record freed the view, the site is left alone. Otherwise it repaints at
  // once, so each step shows during the drag.
  if (result != frrViewFreed) FController->GetSite()->Update();
}

// Only the axis along which records scroll is checked. A position within [start, end) is not
// beyond; at or past end is forward, and before start is backward. Example: vertical scrolling
// with Top=20 and Bottom=220 gives true and forward for Y=220, and true and backward for Y=19.
// AForward is left unchanged when false is returned.
bool TqvGridDragScroller::IsBeyondRecords(Integer X, Integer Y, bool& AForward) const {
  const TRect area = FController->GetViewInfo()->GetRecordsViewInfo()->GetBounds();
  const bool horizontal = FController->IsRecordsScrollHorizontal();
  const Integer position = horizontal ? X : Y;
  const Integer start = horizontal ? area.Left : area.Top;
  const Integer end = horizontal ? area.Right : area.Bottom;
  if (position >= start && position < end) return false;
  AForward = position >= end;
  return true;
}
