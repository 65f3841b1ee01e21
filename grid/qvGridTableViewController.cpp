// The table view's controller: the horizontal position in pixels, the scroll bars, pages and
// the new item row, the table's keys, making a column visible, header clicks that sort and
// scrolling while a header is dragged near the view's sides.
#include "grid/qvGridTableView.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Scopes.h"

namespace {
// Treated as a design hit in GetDesignHitTest, alongside the expand button's code.
constexpr Integer LevelTabHitTestCode = 50;

// A hit is pressable when it is a column header hit that has a column, lies in the header or
// group-by box, and its cell can be pressed. A hit without cell view info also counts as
// pressable.
bool IsPressableHeaderHit(TqvCustomGridHitTest* AHitTest) {
  auto* header = As<TqvGridColumnHeaderHitTest>(AHitTest);
  if (!header || !header->GetGridColumn()) return false;
  const TqvGridItemContainerKind kind = header->GetColumnContainerKind();
  if (kind != ckHeader && kind != ckGroupByBox) return false;
  auto* cell = As<TqvGridColumnHeaderViewInfo>(header->GetViewInfo());
  return !cell || cell->CanPress();
}

}  // namespace

// The customization form is destroyed together with the controller.
TqvGridTableController::~TqvGridTableController() { DestroyCustomizationForm(); }

TqvGridTableView* TqvGridTableController::GetGridView() const {
  return static_cast<TqvGridTableView*>(inherited::GetGridView());
}

TqvGridTableViewInfo* TqvGridTableController::GetViewInfo() const {
  return static_cast<TqvGridTableViewInfo*>(inherited::GetViewInfo());
}

// ---------------------------------------------------------------------------------------------
// Horizontal position

Integer TqvGridTableController::CheckLeftPos(Integer AValue) {
  TqvGridTableViewInfo* viewInfo = GetViewInfo();
  // The upper bound is the part of the data wider than the client, and the lower bound of 0 is
  // applied last, so data narrower than the client clamps to 0. Example: data 1000 and client 600
  // allow 0..400, so 450 becomes 400 and -20 becomes 0.
  const Integer limit = viewInfo->GetDataWidth() - viewInfo->GetClientWidth();
  if (AValue > limit) AValue = limit;
  return std::max<Integer>(0, AValue);
}

void TqvGridTableController::SetLeftPos(Integer AValue) {
  AValue = CheckLeftPos(AValue);
  // The value is clamped first, and a position that does not change returns before any repaint or
  // event.
  if (AValue == FLeftPos) return;
  const Integer old = FLeftPos;
  FLeftPos = AValue;
  TqvGridTableView* view = GetGridView();
  TAliveToken alive = view->AliveToken();
  // When the view can offset, the content is shifted by old minus new pixels, otherwise the layout
  // is rebuilt. Example: moving from 100 to 150 offsets by -50. DoLeftPosChanged runs only if the
  // view survived.
  if (view->CanOffsetHorz())
    view->Offset(0, old - AValue, 0);
  else
    RelayoutForLeftPos();
  if (alive) view->DoLeftPosChanged();
}

void TqvGridTableController::RelayoutForLeftPos() { GetGridView()->LayoutChanged(true); }

void TqvGridTableController::CheckCoordinates() {
  TAliveToken alive = GetGridView()->AliveToken();
  // The base check may change sizes, so FLeftPos is clamped again through SetLeftPos when the view
  // is still alive.
  inherited::CheckCoordinates();
  if (alive) SetLeftPos(FLeftPos);
}

bool TqvGridTableController::IsColumnFixedDuringHorzSizing(TqvGridColumn* AColumn) {
  // Only a column whose width is being forced counts. The forced column is always fixed, and
  // unless it is the rightmost visible column, so is every visible column to its left. Example:
  // forcing visible index 2 fixes indexes 0 to 2.
  auto* forced = As<TqvGridColumn>(GetForcingWidthItem());
  if (!forced || !AColumn) return false;
  if (AColumn == forced) return true;
  return !forced->IsRight() && AColumn->GetVisibleIndex() != -1 &&
         AColumn->GetVisibleIndex() < forced->GetVisibleIndex();
}

void TqvGridTableController::MakeItemVisible(TqvCustomGridTableItem* AItem) {
  auto* column = As<TqvGridColumn>(AItem);
  if (!column) return;
  const Integer index = column->GetVisibleIndex();
  TqvGridHeaderViewInfo* header = GetViewInfo()->GetHeaderViewInfo();
  // The method stops for non-columns, invisible columns, or an index past the header's cells.
  if (index < 0 || !header || index >= header->GetCount()) return;
  TAliveToken alive = GetGridView()->AliveToken();
  // Making the focused record visible may relayout the view. For that reason the lambda reads the
  // cell bounds afresh and yields an empty rectangle when the header no longer has the index.
  MakeFocusedRecordVisible();
  if (!alive || !column->CanScroll()) return;
  const auto cellBounds = [this, index] {
    TqvGridHeaderViewInfo* current = GetViewInfo()->GetHeaderViewInfo();
    return current && index < current->GetCount() ? current->GetItem(index)->GetBounds() : TRect{};
  };
  const TRect area = GetViewInfo()->GetScrollableAreaBounds();
  TRect cell = cellBounds();
  // A cell narrower than the area is first scrolled so that its right edge meets the area's right
  // edge, then its left edge is aligned if it still lies before the area. Wider cells align their
  // left edge. Example: with area 100..500 and cell 450..600, the position grows by 100; a cell at
  // 50..150 shrinks it by 50.
  if (cell.Width() < area.Width()) {
    if (cell.Right > area.Right) {
      SetLeftPos(FLeftPos + cell.Right - area.Right);
      if (!alive) return;
      cell = cellBounds();
    }
    if (cell.Left >= area.Left) return;
  }
  SetLeftPos(FLeftPos + cell.Left - area.Left);
}

// ---------------------------------------------------------------------------------------------
// Scroll bars

void TqvGridTableController::InitScrollBarsParameters() {
  TqvGridTableViewInfo* viewInfo = GetViewInfo();
  // The horizontal bar spans 0 to the data width minus 1, with a page of the client width and
  // FLeftPos as its position. The vertical bar counts records, with a page of the fully visible
  // rows.
  SetScrollBarInfo(sbHorizontal, 0, viewInfo->GetDataWidth() - 1, HorzScrollStep, viewInfo->GetClientWidth(),
                   FLeftPos, true, CanHideHScrollBar());
  SetScrollBarInfo(sbVertical, 0, GetScrollBarRecordCount() - 1, 1, viewInfo->GetRowsViewInfo()->GetFullyVisibleCount(),
                   GetScrollBarPos(), true, true);
}

void TqvGridTableController::Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) {
  TAliveToken alive = GetGridView()->AliveToken();
  // After scrolling, APosition is set to the position actually reached, which is clamped, but only
  // while the view is alive.
  if (AKind == sbHorizontal) {
    ScrollHorz(ACode, APosition);
    if (alive) APosition = FLeftPos;
  } else {
    ScrollVert(ACode, APosition);
    if (alive) APosition = GetScrollBarPos();
  }
}

void TqvGridTableController::ScrollHorz(TScrollCode ACode, Integer& APosition) {
  // A page is the scrollable area's width. Track and position jump straight to APosition, which
  // SetLeftPos clamps, and other codes are ignored.
  const Integer page = GetViewInfo()->GetScrollableAreaBounds().Width();
  switch (ACode) {
    case scLineUp: SetLeftPos(FLeftPos - HorzScrollStep); break;
    case scLineDown: SetLeftPos(FLeftPos + HorzScrollStep); break;
    case scPageUp: SetLeftPos(FLeftPos - page); break;
    case scPageDown: SetLeftPos(FLeftPos + page); break;
    case scTrack:
    case scPosition: SetLeftPos(APosition); break;
    default: break;
  }
}

// Vertical scrolling is record based with a step of 1.
void TqvGridTableController::ScrollVert(TScrollCode ACode, Integer& APosition) { ScrollRecordsBar(ACode, APosition, 1); }

// ---------------------------------------------------------------------------------------------
// Pages

void TqvGridTableController::ScrollPageDown() {
  const Integer top = GetTopRecordIndex();
  // A top index of -1 means there are no records and nothing scrolls.
  if (top == -1) return;
  TqvGridRowsViewInfo* rows = GetViewInfo()->GetRowsViewInfo();
  // The top advances by the visible record count minus one. Example: 10 visible records advance by
  // 9. When only one row is fully visible it advances by 1, and the max keeps the step at least 1.
  const Integer step = rows->GetFullyVisibleCount() == 1 ? 1 : GetViewInfo()->GetVisibleRecordCount() - 1;
  SetTopRecordIndex(top + std::max<Integer>(1, step));
}

void TqvGridTableController::ScrollPageUp() {
  const Integer top = GetTopRecordIndex();
  if (top == -1) return;
  const bool gridMode = GetDataController()->IsGridMode();
  const Integer fullyVisible = GetViewInfo()->GetRowsViewInfo()->GetFullyVisibleCount();
  Integer page;
  // At the top, only grid mode scrolls, by a full screen of rows. Elsewhere the page is
  // GetPageRecordCount back from the top; in grid mode, when that page reaches index 0 but is
  // shorter than a screen, it is widened to fullyVisible.
  if (top == 0) {
    if (!gridMode) return;
    page = fullyVisible;
  } else {
    page = GetPageRecordCount(top, false);
    if (gridMode && page == top + 1 && page < fullyVisible) page = fullyVisible;
  }
  // The new top is top - page + 1, so the old top becomes the last row. Example: top 20 with a
  // page of 8 gives 13. A page of 1 or less moves back by one record.
  SetTopRecordIndex(page <= 1 ? top - 1 : top - page + 1);
}

// ---------------------------------------------------------------------------------------------
// The new item row

bool TqvGridTableController::IsNewItemRowFocused() {
  TqvCustomGridRecord* newItemRow = GetViewData()->GetNewItemRecord();
  return newItemRow && GetFocusedRecord() == newItemRow;
}

TqvCustomGridRecord* TqvGridTableController::GetFocusedRecord() {
  // The inherited focused record comes first. Otherwise the new item row counts as focused when it
  // is selected, since its focus is kept as its Selected flag.
  if (TqvCustomGridRecord* record = inherited::GetFocusedRecord()) return record;
  TqvCustomGridRecord* newItemRow = GetViewData()->GetNewItemRecord();
  return newItemRow && newItemRow->GetSelected() ? newItemRow : nullptr;
}

void TqvGridTableController::SetFocusedRecord(TqvCustomGridRecord* ARecord) {
  if (ARecord == GetFocusedRecord()) return;
  TqvCustomGridTableViewData* viewData = GetViewData();
  TqvCustomGridRecord* newItemRow = viewData->GetNewItemRecord();
  TAliveToken alive = GetGridView()->AliveToken();
  // Focusing the new item row only selects it and repaints it through MakeRecordVisible(-1), and
  // it never reaches the inherited focusing.
  if (ARecord && ARecord == newItemRow) {
    newItemRow->SetSelected(true);
    if (alive) MakeRecordVisible(-1);
    return;
  }
  if (newItemRow && GetFocusedRecord() == newItemRow) {
    // Leaving the new item row may post it and renumber the rows: the target is found again.
    const Integer recordIndex = ARecord ? ARecord->GetRecordIndex() : -1;
    newItemRow->SetSelected(false);
    if (!alive) return;
    ARecord = recordIndex == -1 ? nullptr : viewData->GetRecordByRecordIndex(recordIndex);
  }
  inherited::SetFocusedRecord(ARecord);
}

void TqvGridTableController::FocusLost() {
  // Leaving focus while on the new item row unfocuses it first. The inherited handling runs only
  // if the view survived that step.
  TAliveToken alive = GetGridView()->AliveToken();
  if (IsNewItemRowFocused()) SetFocusedRecord(nullptr);
  if (alive) inherited::FocusLost();
}

bool TqvGridTableController::CanAppend() {
  // Appending is refused while a new item row exists, and deleting while it is focused.
  return inherited::CanAppend() && !GetViewData()->GetNewItemRecord();
}

bool TqvGridTableController::CanDelete(bool ACheckOptions) {
  return inherited::CanDelete(ACheckOptions) && !IsNewItemRowFocused();
}

void TqvGridTableController::MakeRecordVisible(Integer ARowIndex) {
  if (ARowIndex == -1 && IsNewItemRowFocused()) {
    // The new item row stands above the rows: nothing scrolls it away.
    GetViewData()->GetNewItemRecord()->Invalidate();
    return;
  }
  inherited::MakeRecordVisible(ARowIndex);
}

void TqvGridTableController::GoToNewItemRow() {
  if (TqvCustomGridRecord* newItemRow = GetViewData()->GetNewItemRecord()) SetFocusedRecord(newItemRow);
}

void TqvGridTableController::GoToTopVisibleRecord() {
  // Nothing happens without records. A top index of -1 is clamped to record 0.
  if (GetViewData()->GetRecordCount() == 0) return;
  SetFocusedRecord(GetViewData()->GetRecordByIndex(std::max<Integer>(0, GetTopRecordIndex())));
}

// ---------------------------------------------------------------------------------------------
// Keys: records are focused without selecting, the multi-selection follows the key afterwards.

bool TqvGridTableController::HomeEndMoveCell() {
  TqvCustomGridRecord* record = GetFocusedRecord();
  // Home and End move between cells only when the focused record has cells and cell selection is
  // on. Otherwise they move between records.
  return record && record->HasCells() && GetGridView()->GetOptionsSelection()->GetCellSelect();
}

bool TqvGridTableController::IsMultiSelectKey(Word AKey, TShiftState AShift, bool AFocusedRecordChanged) {
  // Up and Down always extend the multi-selection, while Home and End do so only when they move
  // records.
  if (inherited::IsMultiSelectKey(AKey, AShift, AFocusedRecordChanged)) return true;
  switch (AKey) {
    case VK_UP:
    case VK_DOWN: return true;
    case VK_HOME:
    case VK_END: return !HomeEndMoveCell();
    default: return false;
  }
}

// Handled before the base. PageUp enters the new item row from the first record, in grid mode only
// at BOF, and is swallowed while on it. PageDown leaves it for the top visible record. Left and
// Right return whether focus moved to another cell. Returning true ends key handling.
bool TqvGridTableController::DoPageAndCellKeys(Word& AKey, TShiftState) {
  const bool hasNewItemRow = GetViewData()->GetNewItemRecord() != nullptr;
  switch (AKey) {
    case VK_PRIOR:
      if (!hasNewItemRow) return false;
      if (IsNewItemRowFocused()) return true;
      if (!IsFocusedRecordFirst() || (GetDataController()->IsGridMode() && !GetDataController()->IsBOF()))
        return false;
      GoToNewItemRow();
      return true;
    case VK_NEXT:
      if (!IsNewItemRowFocused()) return false;
      GoToTopVisibleRecord();
      return true;
    case VK_LEFT:
    case VK_RIGHT: return FocusNextCell(AKey == VK_RIGHT, true);
    default: return false;
  }
}

// This runs only for keys the base left nonzero, so Left and Right arrive here only when no cell
// took focus, and they then scroll by HorzScrollStep.
void TqvGridTableController::DoKeysAfterBase(Word& AKey, TShiftState AShift) {
  TqvCustomDataController* dataController = GetDataController();
  const bool ctrl = (ShiftKeysOf(AShift) & ssCtrl) != 0;
  switch (AKey) {
    case VK_HOME:
      // Home and End without Ctrl move between cells when allowed. Otherwise grid mode asks the
      // data controller for the first or last row, and other modes focus the first or last record.
      if (!ctrl && HomeEndMoveCell())
        FocusFirstItem();
      else if (dataController->IsGridMode())
        dataController->GotoFirst();
      else
        FocusNextRecord(-1, true, false, false, false);
      break;
    case VK_END:
      if (!ctrl && HomeEndMoveCell())
        FocusNextItem(-1, false, false, true);
      else if (dataController->IsGridMode())
        dataController->GotoLast();
      else
        FocusNextRecord(-1, false, false, true, true);
      break;
    case VK_LEFT: SetLeftPos(FLeftPos - HorzScrollStep); break;
    case VK_RIGHT: SetLeftPos(FLeftPos + HorzScrollStep); break;
    case VK_UP:
      // Up does nothing on the new item row. From the first record it enters that row, in grid
      // mode only at BOF.
      if (IsNewItemRowFocused()) break;
      if (GetViewData()->GetNewItemRecord() && IsFocusedRecordFirst() &&
          (!dataController->IsGridMode() || dataController->IsBOF()))
        GoToNewItemRow();
      else
        GoToPrev(true, false);
      break;
    case VK_DOWN:
      if (IsNewItemRowFocused())
        GoToTopVisibleRecord();
      else
        GoToNext(true, false);
      break;
    default: break;
  }
}

void TqvGridTableController::DoKeyDown(Word& AKey, TShiftState AShift) {
  TAliveToken alive = GetGridView()->AliveToken();
  // Page and cell keys run first, then the base, then the after-base keys, each step only while
  // the view is alive and the key is not consumed.
  if (DoPageAndCellKeys(AKey, AShift) || !alive) return;
  inherited::DoKeyDown(AKey, AShift);
  if (alive && AKey != 0) DoKeysAfterBase(AKey, AShift);
}

// ---------------------------------------------------------------------------------------------
// Header press and click sorting

TqvGridColumn* TqvGridTableController::GetPressedColumn() const {
  // The column is read through its alive token, so a destroyed pressed column reads as null.
  return FPressedColumnAlive ? FPressedColumn : nullptr;
}

void TqvGridTableController::InvalidateHeaderCell(TqvGridColumn* AColumn) {
  // Only the column's header cell area is repainted. A null column or a column without a header
  // cell repaints nothing.
  if (!AColumn) return;
  TqvGridHeaderViewInfo* header = GetViewInfo()->GetHeaderViewInfo();
  if (TqvGridColumnHeaderViewInfo* cell = header ? header->FindItem(AColumn) : nullptr)
    GetGridView()->GetPainter()->InvalidateRect(cell->GetBounds());
}

void TqvGridTableController::SetPressedColumn(TqvGridColumn* AValue) {
  TqvGridColumn* old = GetPressedColumn();
  if (old == AValue) return;
  FPressedColumn = AValue;
  // A token is taken with the column so that later reads can detect its destruction. Both the old
  // and new cells are repainted to show the pressed state change.
  FPressedColumnAlive = AValue ? AValue->AliveToken() : TAliveToken();
  InvalidateHeaderCell(old);
  InvalidateHeaderCell(AValue);
}

void TqvGridTableController::SortByColumn(TqvGridColumn* AColumn, TShiftState AShift) {
  // Ctrl removes this column's sort. Otherwise the order is read first and toggled, with anything
  // but ascending becoming ascending. Without Shift, an ungrouped column clears all sorting
  // beforehand, and if that destroys the column the method leaves the scopes and returns.
  if (!AColumn || !AColumn->CanSort()) return;
  TqvGridTableView* view = GetGridView();
  TAliveToken alive = view->AliveToken();
  {
    TScreenCursorScope hourglass(Screen, crHourGlass);
    TUpdateScope update(view);
    const TShiftState shift = ShiftKeysOf(AShift);
    if (shift & ssCtrl) {
      AColumn->SetSortOrder(soNone);
    } else {
      const TqvDataSortOrder order = AColumn->GetSortOrder();
      if (!(shift & ssShift) && AColumn->GetGroupIndex() == -1) {
        TAliveToken columnAlive = AColumn->AliveToken();
        view->GetDataController()->ClearSorting(true);
        if (!columnAlive) return;
      }
      AColumn->SetSortOrder(order == soAscending ? soDescending : soAscending);
    }
  }
  // The hourglass and update scopes have ended before the focused record is scrolled into view.
  if (alive) MakeFocusedRecordVisible();
}

void TqvGridTableController::MouseDown(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) {
  // The hit test is taken before the base MouseDown, which may change the layout. It is owned and
  // freed on return.
  TOwned<TqvCustomGridHitTest> hitTest = GetViewInfo()->GetHitTestAt(X, Y);
  TAliveToken alive = GetGridView()->AliveToken();
  inherited::MouseDown(AButton, AShift, X, Y);
  if (alive) PressColumnHeader(hitTest.get(), AButton, AShift);
}

bool TqvGridTableController::PressColumnHeader(TqvCustomGridHitTest* AHitTest, TMouseButton AButton,
                                               TShiftState AShift) {
  // Only single left clicks on a pressable header are handled. The column is marked pressed and
  // its click event fires, and sorting waits for the release.
  if (AButton != mbLeft || (AShift & ssDouble) || !IsPressableHeaderHit(AHitTest)) return false;
  TqvGridColumn* column = static_cast<TqvGridColumnHeaderHitTest*>(AHitTest)->GetGridColumn();
  SetPressedColumn(column);
  column->DoHeaderClick();
  return true;
}

void TqvGridTableController::ReleaseColumnHeader(TShiftState AShift, bool AInPressedArea) {
  TqvGridColumn* column = GetPressedColumn();
  // The pressed state is cleared before sorting. A sort happens only when the release is inside
  // the pressed area and the column still lives.
  SetPressedColumn(nullptr);
  if (column && AInPressedArea) SortByColumn(column, AShift);
}

void TqvGridTableController::MouseUp(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) {
  TAliveToken alive = GetGridView()->AliveToken();
  inherited::MouseUp(AButton, AShift, X, Y);
  // ReleaseColumnHeader runs after the base MouseUp, and only while the view is alive.
  if (alive) ReleaseColumnHeader(AShift, GetSite()->IsMouseInPressedArea(X, Y));
}

// ---------------------------------------------------------------------------------------------
// Scrolling while dragging

bool TqvGridTableController::CanScrollInDirection(TqvScrollDirection ADirection) {
  switch (ADirection) {
    // Scrolling left is possible when not at 0. Scrolling right is possible when one step would
    // still change the clamped position.
    case sdLeft: return FLeftPos != 0;
    case sdRight: return CheckLeftPos(FLeftPos + HorzScrollStep) != FLeftPos;
    case sdUp: return GetTopRecordIndex() != 0;
    case sdDown: {
      // Down is tested by clamping top + 1 through CheckTopRecordIndex and seeing whether the top
      // would move.
      Integer next = GetTopRecordIndex() + 1;
      CheckTopRecordIndex(next);
      return next != GetTopRecordIndex();
    }
    default: return false;
  }
}

void TqvGridTableController::ScrollInDirection(TqvScrollDirection ADirection) {
  switch (ADirection) {
    // Horizontal moves use HorzScrollStep pixels, and vertical moves use one record.
    case sdLeft: SetLeftPos(FLeftPos - HorzScrollStep); break;
    case sdRight: SetLeftPos(FLeftPos + HorzScrollStep); break;
    case sdUp: ScrollRecords(false, 1); break;
    case sdDown: ScrollRecords(true, 1); break;
    default: break;
  }
}

void TqvGridTableController::SetHeaderDragScrollDirection(TqvScrollDirection AValue) {
  // Only horizontal directions start the scroller, with HeaderDragScrollInterval. Every other
  // value stops it.
  if (AValue == sdLeft || AValue == sdRight)
    GetDragScroller()->Start(AValue, HeaderDragScrollInterval);
  else
    GetDragScroller()->Stop();
}

// The zones lie at the sides of the area that scrolls horizontally, header and footer included:
// a header is dragged along the header.
void TqvGridTableController::CheckHeaderDragScroll(TPoint P) {
  const TRect area = GetViewInfo()->GetHScrollAreaBounds();
  TqvScrollDirection direction = sdNone;
  // Points outside the area give sdNone and stop scrolling. Inside it, the outer DragScrollZone
  // pixels at each side pick the direction.
  if (area.Contains(P)) {
    if (P.X < area.Left + DragScrollZone)
      direction = sdLeft;
    else if (P.X >= area.Right - DragScrollZone)
      direction = sdRight;
  }
  SetHeaderDragScrollDirection(direction);
}

void TqvGridTableController::ScrollForDrag(TqvScrollDirection ADirection) {
  if (!CanScrollInDirection(ADirection)) return;
  TqvGridSite* site = GetSite();
  TAliveToken alive = site->AliveToken();
  // The drag object is used only while a drag is in progress. It is told before and after
  // scrolling.
  auto* object = site->GetDragAndDropState() == ddsDragging
                     ? As<TqvGridDragAndDropObject>(site->GetDragAndDropObject())
                     : nullptr;
  if (object) object->BeforeScrolling();
  ScrollInDirection(ADirection);
  if (!alive) return;
  site->Update();
  // A handler of the scroll may have ended the drag.
  if (!alive || site->GetDragAndDropState() != ddsDragging || site->GetDragAndDropObject() != object) return;
  if (object) object->AfterScrolling();
  // After the scroll, the drag is run again at the current cursor so the drop target follows the
  // moved content.
  TPoint cursor;
  GetCursorPos(&cursor);
  bool accepted = false;
  site->DragAndDropAt(site->ScreenToClient(cursor), accepted);
}

TqvScrollDirection TqvGridTableController::GetDragScrollDirection(Integer X, Integer Y) {
  // The base direction wins. Otherwise only the side zones of the scrollable area give left or
  // right.
  const TqvScrollDirection direction = inherited::GetDragScrollDirection(X, Y);
  if (direction != sdNone) return direction;
  const TRect area = GetViewInfo()->GetScrollableAreaBounds();
  if (!area.Contains(TPoint{X, Y})) return sdNone;
  if (X < area.Left + DragScrollZone) return sdLeft;
  if (X >= area.Right - DragScrollZone) return sdRight;
  return sdNone;
}

void TqvGridTableController::EndDragAndDrop(bool AAccepted) {
  // The header scroller and the pressed column are reset before the inherited end of the drag.
  SetHeaderDragScrollDirection(sdNone);
  SetPressedColumn(nullptr);
  inherited::EndDragAndDrop(AAccepted);
}

void TqvGridTableController::DoCancelMode() {
  TAliveToken alive = GetGridView()->AliveToken();
  inherited::DoCancelMode();
  if (!alive) return;
  // Same reset as at the end of a drag, done only if the view survived the base cancel.
  SetHeaderDragScrollDirection(sdNone);
  SetPressedColumn(nullptr);
}

bool TqvGridTableController::GetDesignHitTest(TqvCustomGridHitTest* AHitTest) {
  if (inherited::GetDesignHitTest(AHitTest)) return true;
  // Without a hit test the code is -1, which matches neither code, so the result is false.
  const Integer code = AHitTest ? AHitTest->GetHitTestCode() : -1;
  return code == LevelTabHitTestCode || code == TqvGridExpandButtonHitTest::HitTestCode();
}
