// The banded table view's controller: keyboard navigation across bands and band rows.
#include <algorithm>

#include "grid/qvGridBandedTableView.h"
#include "platform/os/Windows.h"

QJ_IMPLEMENT_CLASS(TqvGridBandedTableController)

TqvGridViewHandlerClass TqvGridBandedTableView::GetControllerClass() const {
  return &TqvGridBandedTableController::StaticClass();
}

TqvGridBandedTableView* TqvGridBandedTableController::GetGridView() const {
  // Unchecked downcast: it relies on this controller only ever being attached to a
  // TqvGridBandedTableView.
  return static_cast<TqvGridBandedTableView*>(inherited::GetGridView());
}

// ---------------------------------------------------------------------------------------------
// Tab, Left and Right

namespace {

// The visible row of ABand that starts on ALine, or -1. A row reaching down over ALine from a
// line above has its place in the walk on its own first line only.
Integer VisibleRowStartingOn(TqvGridBand* ABand, Integer ALine) {
  TqvGridBandRows* rows = ABand->GetRows();
  const Integer index = rows->GetVisibleIndexAtLine(ALine);
  return index >= 0 && rows->GetVisibleItem(index)->GetLineOffset() == ALine ? index : -1;
}

// The row a backward walk starts from: the one starting on the lowest line, the rightmost of
// those, so that the walk back is the forward walk reversed.
TqvGridBandRow* LastRowInWalk(TqvGridBands* ABands, TqvGridBand*& ABand) {
  TqvGridBandRow* last = nullptr;
  ABand = nullptr;
  for (Integer i = 0; i < ABands->GetVisibleCount(); ++i) {
    TqvGridBand* band = ABands->GetVisibleItem(i);
    TqvGridBandRow* row = band->GetRows()->GetLastVisible();
    // Only each band's last visible row is compared, and rows with no visible columns are skipped.
    // Because ties use >=, a later band replaces an earlier one on the same line. ABand stays null
    // when no row qualifies.
    if (row && row->GetVisibleCount() > 0 && (!last || row->GetLineOffset() >= last->GetLineOffset())) {
      last = row;
      ABand = band;
    }
  }
  return last;
}

}  // namespace

// The walk goes line by line, each line through the bands from left to right, and enters a row
// on the line it starts on.
bool TqvGridBandedTableController::StepToNextRow(TqvGridBand*& ABand, TqvGridBandRow*& ARow, bool AForward) {
  // lastLine is the highest starting line of any band's last visible row. No row starts below it,
  // so the walk ends there.
  TqvGridBands* bands = ABand->GetBands();
  const Integer count = bands->GetVisibleCount();
  Integer lastLine = 0;
  for (Integer i = 0; i < count; ++i)
    if (TqvGridBandRow* row = bands->GetVisibleItem(i)->GetRows()->GetLastVisible())
      lastLine = std::max(lastLine, row->GetLineOffset());
  Integer line = ARow ? ARow->GetLineOffset() : 0;
  Integer bandIndex = ABand->GetVisibleIndex();
  while (true) {
    bandIndex += AForward ? 1 : -1;
    if (bandIndex < 0 || bandIndex >= count) {
      line += AForward ? 1 : -1;
      if (line < 0 || line > lastLine) return false;
      bandIndex = AForward ? 0 : count - 1;
    }
    TqvGridBand* band = bands->GetVisibleItem(bandIndex);
    const Integer row = VisibleRowStartingOn(band, line);
    if (row >= 0) {
      ABand = band;
      // The row returned may have no visible columns. GetNextNavigationItem then simply steps
      // again.
      ARow = band->GetRows()->GetVisibleItem(row);
      return true;
    }
  }
}

TqvGridBandedColumn* TqvGridBandedTableController::GetNextNavigationItem(TqvGridBandedColumn* AItem, bool AForward) {
  TqvGridBands* bands = GetGridView()->GetBands();
  TqvGridBand* band;
  TqvGridBandRow* row;
  Integer index;
  if (AItem) {
    band = AItem->GetPosition()->GetBand();
    row = AItem->GetPosition()->GetRow();
    if (!band || !row) return nullptr;
    index = row->VisibleIndexOf(AItem);
  } else {
    if (AForward) {
      band = bands->GetFirstNonEmptyBand();
      row = band ? band->GetRows()->GetFirstVisible() : nullptr;
    } else {
      row = LastRowInWalk(bands, band);
    }
    if (!band || !row) return nullptr;
    // The index is placed one before the first column, or one past the last, so the first step
    // lands on column 0 or on the last column.
    index = AForward ? -1 : row->GetVisibleCount();
  }
  // Every visible row is entered at most once per walk.
  Integer rowsLeft = 1;
  for (Integer i = 0; i < bands->GetVisibleCount(); ++i) rowsLeft += bands->GetVisibleItem(i)->GetRows()->GetVisibleCount();
  for (; rowsLeft > 0; --rowsLeft) {
    const Integer next = index + (AForward ? 1 : -1);
    if (next >= 0 && next < row->GetVisibleCount()) return row->GetVisibleItem(next);
    if (!StepToNextRow(band, row, AForward)) return nullptr;
    index = AForward ? -1 : row->GetVisibleCount();
  }
  return nullptr;
}

void TqvGridBandedTableController::FillNavigationItems(TqvGridBandedColumn* AItem, bool AForward,
                                                       std::vector<TqvGridBandedColumn*>& AList) {
  AList.clear();
  // A hidden start column yields an empty list.
  if (AItem && !AItem->GetActuallyVisible()) return;
  TqvGridBandedColumn* current = AItem;
  // The count bound and the duplicate check on the next line both stop the walk if it revisits a
  // column.
  for (Integer steps = GetGridView()->GetVisibleItemCount() + 1; steps > 0; --steps) {
    current = GetNextNavigationItem(current, AForward);
    if (!current || std::find(AList.begin(), AList.end(), current) != AList.end()) return;
    AList.push_back(current);
  }
}

Integer TqvGridBandedTableController::FindNextItem(Integer AItemIndex, bool AForward, bool ACycle, bool& AWrapped) {
  AWrapped = false;
  TqvGridBandedTableView* view = GetGridView();
  // An index out of range means the walk starts from its beginning, not from a column.
  const bool fromItem = AItemIndex >= 0 && AItemIndex < view->GetVisibleItemCount();
  std::vector<TqvGridBandedColumn*> items;
  FillNavigationItems(fromItem ? view->GetVisibleColumn(AItemIndex) : nullptr, AForward, items);
  for (TqvGridBandedColumn* item : items)
    if (item->CanFocus()) return item->GetVisibleIndex();
  // When cycling, the search runs again from the walk's start without cycling. AWrapped is set
  // only if that finds a column. For example, Tab on the last focusable column returns the first
  // focusable one with AWrapped true.
  if (!ACycle || !fromItem) return -1;
  bool unused = false;
  const Integer first = FindNextItem(-1, AForward, false, unused);
  AWrapped = first != -1;
  return first;
}

// ---------------------------------------------------------------------------------------------
// Up and Down

Integer TqvGridBandedTableController::FindNextVertItem(Integer AColumnIndex, bool AForward, bool ACycle) {
  TqvGridBandedTableView* view = GetGridView();
  if (AColumnIndex < 0 || AColumnIndex >= view->GetVisibleItemCount()) return -1;
  TqvGridBandedColumnPosition* position = view->GetVisibleColumn(AColumnIndex)->GetPosition();
  TqvGridBand* band = position->GetBand();
  const Integer start = position->GetVisibleRowIndex();
  const Integer place = position->GetVisibleColIndex();
  // A column without a band, row or place in its row cannot move vertically.
  if (!band || start < 0 || place < 0) return -1;
  TqvGridBandRows* rows = band->GetRows();
  const Integer count = rows->GetVisibleCount();
  Integer index = start;
  // Up to count steps are taken. When cycling, the count-th step comes back to the starting row.
  for (Integer steps = 0; steps < count; ++steps) {
    index += AForward ? 1 : -1;
    if (index < 0 || index >= count) {
      if (!ACycle) return -1;
      index = AForward ? 0 : count - 1;
    }
    TqvGridBandRow* row = rows->GetVisibleItem(index);
    if (row->GetVisibleCount() == 0) continue;
    // The column place is clamped to the row's width. For example, place 3 in a row of 2 visible
    // columns picks index 1.
    TqvGridBandedColumn* column = row->GetVisibleItem(std::min(place, row->GetVisibleCount() - 1));
    if (column->CanFocus()) return column->GetVisibleIndex();
  }
  return -1;
}

bool TqvGridBandedTableController::FocusNextVertItem(Integer AColumnIndex, bool AForward, bool ACycle) {
  const Integer index = FindNextVertItem(AColumnIndex, AForward, ACycle);
  if (index == -1) return false;
  GetGridView()->GetVisibleColumn(index)->SetFocused(true);
  return true;
}

bool TqvGridBandedTableController::CanMoveBetweenBandRows() {
  TqvCustomGridRecord* record = GetFocusedRecord();
  // Moving between band rows needs a focused record with cells and cell selection turned on.
  return record && record->HasCells() && GetGridView()->GetOptionsSelection()->GetCellSelect();
}

void TqvGridBandedTableController::DoKeyDown(Word& AKey, TShiftState AShift) {
  if ((AKey != VK_UP && AKey != VK_DOWN) || !CanMoveBetweenBandRows()) {
    inherited::DoKeyDown(AKey, AShift);
    return;
  }
  const bool forward = AKey == VK_DOWN;
  // The move is first tried inside the current record without wrapping. Clearing AKey marks the
  // key as handled.
  if (FocusNextVertItem(GetFocusedItemIndex(), forward, false)) {
    AKey = 0;
    return;
  }
  // The inherited handler may destroy the view, so nothing below runs unless the token is still
  // alive.
  TAliveToken alive = GetGridView()->AliveToken();
  TqvCustomDataController* data = GetDataController();
  const Integer row = GetFocusedRowIndex();
  inherited::DoKeyDown(AKey, AShift);
  if (!alive) return;
  // In grid mode the focused row index can stay the same while the data moves, so not being at EOF
  // or BOF counts as having moved.
  const bool gridModeMoved = data->IsGridMode() && (forward ? !data->IsEOF() : !data->IsBOF());
  // After a record change the search wraps. A step down from the band's last row therefore lands
  // in its first row, and a step up lands in the last row.
  if ((GetFocusedRowIndex() != row || gridModeMoved) && CanMoveBetweenBandRows())
    FocusNextVertItem(GetFocusedItemIndex(), forward, true);
}
