// The table controller: focus of records and items, moves between them (also into and out of
// details), the top record index and scrolling, and the table layout object's part of it.
#include "grid/qvGridCustomTableView.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvCustomGridTableController)

namespace {
constexpr Cardinal GridModeBufferCountUpdateInterval = 1;

// Returns null when the view's controller is not a table controller, so every caller checks the
// result before using it.
TqvCustomGridTableController* TableControllerOf(TqvCustomGridView* AView) {
  return dynamic_cast<TqvCustomGridTableController*>(AView->GetController());
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Life and parts

TqvCustomGridTableController::TqvCustomGridTableController(TqvCustomGridView* AGridView)
    : TqvCustomGridController(AGridView) {}

TqvCustomGridTableController::~TqvCustomGridTableController() = default;

TqvCustomGridTableView* TqvCustomGridTableController::GetGridView() const {
  return static_cast<TqvCustomGridTableView*>(inherited::GetGridView());
}
TqvCustomDataController* TqvCustomGridTableController::GetDataController() const {
  return GetGridView()->GetDataController();
}
TqvCustomGridTableViewData* TqvCustomGridTableController::GetViewData() const { return GetGridView()->GetViewData(); }
TqvCustomGridTableViewInfo* TqvCustomGridTableController::GetViewInfo() const { return GetGridView()->GetViewInfo(); }

IqvGridDataControllerHooks* TqvCustomGridTableController::Hooks() const {
  return GetGridView()->GetDataControllerHooks();
}

// ---------------------------------------------------------------------------------------------
// Queries

bool TqvCustomGridTableController::CanAppend() {
  TqvCustomDataController* dataController = GetDataController();
  return (dataController->GetEditOperations() & dceopAppend) != 0 &&
         (dataController->GetEditState() & dceInsert) == 0;
}

bool TqvCustomGridTableController::CanInsert(bool ACheckOptions) {
  return (GetDataController()->GetEditOperations() & dceopInsert) != 0 &&
         (!ACheckOptions || GetGridView()->GetOptionsData()->GetInserting());
}

bool TqvCustomGridTableController::CanDelete(bool ACheckOptions) {
  return (GetDataController()->GetEditOperations() & dceopDelete) != 0 &&
         (!ACheckOptions || GetGridView()->GetOptionsData()->GetDeleting());
}

// Editing needs a focused item, the view's Editing option, and both the record-level and the
// item-level edit operations; one of the two flags alone is not enough.
bool TqvCustomGridTableController::CanEdit() {
  const TqvDataControllerEditOperations needed = dceopEdit | dceopItemEdit;
  return FFocusedItem && GetGridView()->GetOptionsData()->GetEditing() &&
         (GetDataController()->GetEditOperations() & needed) == needed;
}

// The masked state must equal dceInsert exactly. A freshly inserted row gives true, but once it is
// changing or modified (for example dceInsert | dceModified) the mask no longer matches, so the
// typed data is not thrown away on exit.
bool TqvCustomGridTableController::CanCancelOnExit() {
  const TqvDataControllerEditState mask = dceInsert | dceChanging | dceModified;
  return GetGridView()->GetOptionsData()->CancelOnExit && (GetDataController()->GetEditState() & mask) == dceInsert;
}

bool TqvCustomGridTableController::CanHideHScrollBar() { return !GetGridView()->GetOptionsView()->GetNavigator(); }

// True when the rows area can show at least as many records as the view data holds, e.g. 12 shown
// for 10 records.
bool TqvCustomGridTableController::IsDataFullyVisible() {
  return GetViewInfo()->GetVisibleRecordCount() >= GetViewData()->GetRecordCount();
}

// ---------------------------------------------------------------------------------------------
// Focused record

Integer TqvCustomGridTableController::GetFocusedRowIndex() const { return GetDataController()->GetFocusedRowIndex(); }

TqvCustomGridRecord* TqvCustomGridTableController::GetFocusedRecord() {
  return GetViewData()->GetRecordByIndex(GetFocusedRowIndex());
}

void TqvCustomGridTableController::SetFocusedRecord(TqvCustomGridRecord* ARecord) {
  SetFocusedRowIndex(ARecord ? ARecord->GetIndex() : -1);
}

// A record that exists but cannot take focus is refused at once. A row index with no record, such
// as -1, passes on to the data controller, which clears the focus.
bool TqvCustomGridTableController::SetFocusedRowIndex(Integer ARowIndex) {
  TqvCustomGridTableViewData* viewData = GetViewData();
  if (TqvCustomGridRecord* record = viewData->GetRecordByIndex(ARowIndex); record && !record->CanFocus()) return false;
  TqvCustomGridTableView* view = GetGridView();
  const bool wasFocused = ARowIndex == GetFocusedRowIndex();
  // The data controller's focus change and the editor commit can destroy the view, so the token is
  // checked before any member is touched afterwards.
  TAliveToken alive = view->AliveToken();
  bool changed = false;
  // If the open editor's value cannot be committed, the focus stays where it is and false is
  // returned.
  if (!CommitsEditor([&] { changed = GetDataController()->ChangeFocusedRowIndex(ARowIndex); })) return false;
  if (!changed || !alive) return false;
  // DetailFocused switches FMakeVisibleOnFocus off, so the master row gets focus without being
  // scrolled into view or taking keyboard focus.
  if (!FMakeVisibleOnFocus) return true;
  if (wasFocused) MakeFocusedRecordVisible();
  if (alive && GetFocusedRowIndex() != -1) view->SetFocused(true);
  return true;
}

// The return value is read from the focus afterwards rather than from SetFocusedRowIndex, because
// a refused or redirected change leaves a different row focused. Rows are only selected from the
// anchor when the requested row really got focus.
bool TqvCustomGridTableController::FocusRecord(Integer ARowIndex, bool ASelect) {
  TAliveToken alive = GetGridView()->AliveToken();
  SetFocusedRowIndex(ARowIndex);
  if (!alive) return false;
  const bool focused = GetFocusedRowIndex() == ARowIndex;
  if (focused && ASelect) FMultiSelector.SelectFocusedFromAnchor();
  return focused;
}

// A move can land in a detail or master view, so selection is applied through the grid's focused
// view's multi-selector rather than this view's own. Without a grid, this view is used.
TqvFocusRecordResult TqvCustomGridTableController::FocusNextRecord(Integer ARowIndex, bool AForward, bool ASelect,
                                                                   bool AGoIntoDetail, bool ACycle) {
  const TqvFocusRecordResult result = FocusNextRecordCore(ARowIndex, AForward, AGoIntoDetail, ACycle);
  if (result != frrMoved || !ASelect) return result;
  TqvCustomGrid* grid = GetControl();
  TqvCustomGridView* focused = grid ? grid->GetFocusedView() : GetGridView();
  if (TqvCustomGridTableController* controller = focused ? TableControllerOf(focused) : nullptr)
    controller->GetMultiSelector()->SelectFocusedFromAnchor();
  return result;
}

// A search from AStart (-1: from outside) in the direction; with cycling the walk continues at
// the other end and the start itself is tried last.
Integer TqvCustomGridTableController::FindNextIndex(Integer AStart, Integer ACount, bool& AWrapped,
                                                    const TIndexTest& ATest, bool ACycle, bool AForward) {
  // Trace with 5 items, start 2, forward, cycling: indices 3 and 4 are tried, then index 5 wraps
  // to 0 and sets AWrapped, then 1, and finally 2 itself. At most ACount indices are tested, so a
  // fruitless search always ends.
  AWrapped = false;
  if (ACount <= 0) return -1;
  Integer index;
  // An out-of-range start means "from outside". Forward begins at 0. Backward begins at the last
  // index only when cycling, which is why GoToLast passes ACycle true.
  if (AStart < 0 || AStart >= ACount) {
    if (AForward)
      index = 0;
    else if (ACycle)
      index = ACount - 1;
    else
      return -1;
    // Clearing the start keeps the "start tried last" stop from firing, so every index from the
    // chosen end is tested once.
    AStart = -1;
  } else {
    index = AStart + (AForward ? 1 : -1);
  }
  for (Integer steps = 0; steps < ACount; ++steps) {
    if (index < 0 || index >= ACount) {
      if (!ACycle) return -1;
      index = AForward ? 0 : ACount - 1;
      AWrapped = true;
    }
    if (ATest(index)) return index;
    if (index == AStart) return -1;
    index += AForward ? 1 : -1;
  }
  return -1;
}

Integer TqvCustomGridTableController::FindNextRecordIndex(Integer ARowIndex, bool AForward, bool ACycle,
                                                          bool& AWrapped) {
  TqvCustomDataController* dataController = GetDataController();
  TqvCustomGridTableViewData* viewData = GetViewData();
  // In grid mode only part of the data is loaded. At the last loaded row going forward, or the
  // first going backward, the buffer is scrolled by one. If the buffer really moved, the same
  // record now sits one slot nearer the inside, so the index is shifted to match before the
  // search.
  if (dataController->IsGridMode()) {
    if (AForward && ARowIndex == viewData->GetRecordCount() - 1 && !dataController->IsEOF()) {
      dataController->Scroll(1);
      if (!dataController->IsEOF()) --ARowIndex;
    } else if (!AForward && ARowIndex == 0 && !dataController->IsBOF()) {
      dataController->Scroll(-1);
      if (!dataController->IsBOF()) ++ARowIndex;
    }
  }
  return FindNextIndex(
      ARowIndex, viewData->GetRecordCount(), AWrapped,
      [viewData](Integer AIndex) { return viewData->GetRecord(AIndex)->CanFocus(); }, ACycle, AForward);
}

// The open editor's value is written; a modified record is posted; a new record left untouched
// is cancelled when the move leaves it towards the rows' end it was added at. True: go on.
bool TqvCustomGridTableController::LeaveEditedRecord(Integer& ARowIndex, bool AForward, bool& AMovedByCancel) {
  TqvCustomDataController* dataController = GetDataController();
  AMovedByCancel = false;
  if (!dataController->IsEditing()) return true;
  TAliveToken alive = GetGridView()->AliveToken();
  if (!CommitsEditor([dataController] { dataController->UpdateData(); }) || !alive) return false;
  const TqvDataControllerEditState state = dataController->GetEditState();
  // The state is exactly dceInsert, so the new record was never changed. It is cancelled when EOF
  // differs from the direction: a row at EOF left backwards, or a row away from EOF left forwards.
  // Cancelling already moves the focus, so the caller must not move again.
  if (state == dceInsert) {
    if (dataController->IsEOF() != AForward) {
      dataController->Cancel();
      AMovedByCancel = true;
      return static_cast<bool>(alive);
    }
    return true;
  }
  // Posting can reorder or reload rows, so the start index is read again from the focus
  // afterwards.
  if (state & dceModified) {
    if (!CommitsEditor([dataController] { dataController->Post(); }) || !alive) return false;
    ARowIndex = GetFocusedRowIndex();
  }
  return true;
}

TqvFocusRecordResult TqvCustomGridTableController::FocusTargetRecord(Integer ARowIndex, bool AForward,
                                                                     bool AGoIntoDetail, bool ACycle) {
  TqvCustomGridTableView* view = GetGridView();
  TqvCustomGridTableViewData* viewData = GetViewData();
  TqvCustomDataController* dataController = GetDataController();
  TAliveToken alive = view->AliveToken();
  // In grid mode, a search from outside first loads the matching end of the data, the first
  // records going forward or the last ones when cycling backwards. Index -1 then starts
  // FindNextIndex at that end of the buffer.
  if (dataController->IsGridMode() && ARowIndex == -1) {
    if (AForward)
      dataController->GotoFirst();
    else if (ACycle)
      dataController->GotoLast();
    if (!alive) return frrViewFreed;
  }
  TqvCustomGridRecord* target = nullptr;
  // Going forward into details, the first focusable child record of the current row is preferred
  // over the next row in this view.
  if (AForward && AGoIntoDetail && view->HasVisibleDetailLevels())
    if (TqvCustomGridRecord* record = viewData->GetRecordByIndex(ARowIndex)) target = record->GetFirstFocusableChild();
  if (!target) {
    bool wrapped = false;
    const Integer next = FindNextRecordIndex(ARowIndex, AForward, ACycle, wrapped);
    if (!alive) return frrViewFreed;
    if (next == -1) {
      // Forward past the last row, with Appending on and appending allowed, a new record is
      // created instead of leaving the view.
      if (AForward && view->GetOptionsData()->Appending && CanAppend()) {
        CreateNewRecord(true);
        return alive ? frrMoved : frrViewFreed;
      }
      TqvCustomGridView* master = view->GetMasterGridView();
      TqvCustomGridTableController* masterController = master ? TableControllerOf(master) : nullptr;
      if (!masterController) return frrNotMoved;
      TqvCustomGridRecord* masterRecord = view->GetMasterRecord();
      // Backwards from a detail's first row, the master record itself takes focus when it can.
      // Otherwise the master moves on to its neighbour, and going backwards it enters details, so
      // the focus lands in the previous master's last detail row.
      if (AForward || !masterRecord || !masterRecord->CanFocus()) {
        // In grid mode the move does not climb to the master view; it stops here.
        if (dataController->IsGridMode()) return frrNotMoved;
        return masterController->FocusNextRecordCore(view->GetMasterRowIndex(), AForward, !AForward, ACycle);
      }
      return masterController->SetFocusedRowIndex(masterRecord->GetIndex()) ? frrMoved : frrNotMoved;
    }
    target = viewData->GetRecord(next);
    // Going backwards into details, the previous row's last focusable child takes the focus in its
    // place when there is one.
    if (!AForward && AGoIntoDetail && view->HasVisibleDetailLevels())
      if (TqvCustomGridRecord* child = target->GetLastFocusableChild()) target = child;
  }
  const Integer targetRow = target->GetIndex();
  // The target may belong to a detail view, so its own controller focuses it and is asked whether
  // the focus took.
  TqvCustomGridTableView* targetView = target->GetGridView();
  TqvCustomGridTableController* targetController = targetView->GetController();
  targetController->SetFocusedRowIndex(targetRow);
  if (!alive) return frrViewFreed;
  return targetController->GetFocusedRowIndex() == targetRow ? frrMoved : frrNotMoved;
}

TqvFocusRecordResult TqvCustomGridTableController::FocusNextRecordCore(Integer ARowIndex, bool AForward,
                                                                       bool AGoIntoDetail, bool ACycle) {
  TqvCustomGridTableView* view = GetGridView();
  TAliveToken alive = view->AliveToken();
  TqvCustomGrid* grid = GetControl();
  const bool wasFocusedView = view->IsFocused();
  const Integer previousRow = GetFocusedRowIndex();
  bool movedByCancel = false;
  // If the edited record cannot be left (the commit failed), the move stops here, reported as not
  // moved or as freed.
  if (!LeaveEditedRecord(ARowIndex, AForward, movedByCancel)) return alive ? frrNotMoved : frrViewFreed;
  TqvFocusRecordResult result =
      movedByCancel ? frrMoved : FocusTargetRecord(ARowIndex, AForward, AGoIntoDetail, ACycle);
  if (!alive) return frrViewFreed;
  // A move into or out of a detail changes which view is focused. The row left behind is then
  // unselected by this view's selector, and the newly focused view selects from its anchor.
  if (view->IsFocused() != wasFocusedView) {
    FMultiSelector.UnselectOnExit(previousRow);
    TqvCustomGridView* focused = grid ? grid->GetFocusedView() : nullptr;
    if (TqvCustomGridTableController* controller = focused ? TableControllerOf(focused) : nullptr)
      controller->GetMultiSelector()->SelectFocusedFromAnchor();
  }
  return result;
}

// From outside, forward, selecting, not into details, not cycling: the first focusable record.
TqvFocusRecordResult TqvCustomGridTableController::GoToFirst() { return FocusNextRecord(-1, true, true, false, false); }

// Backwards needs ACycle true, because FindNextIndex only starts a backward search from outside
// when cycling.
TqvFocusRecordResult TqvCustomGridTableController::GoToLast(bool AGoIntoDetail) {
  return FocusNextRecord(-1, false, true, AGoIntoDetail, true);
}

TqvFocusRecordResult TqvCustomGridTableController::GoToNext(bool AGoIntoDetail, bool ASelect) {
  return FocusNextRecord(GetFocusedRowIndex(), true, ASelect, AGoIntoDetail, false);
}

TqvFocusRecordResult TqvCustomGridTableController::GoToPrev(bool AGoIntoDetail, bool ASelect) {
  return FocusNextRecord(GetFocusedRowIndex(), false, ASelect, AGoIntoDetail, false);
}

// The focused row is first when no focusable row exists before it. Cycling is off, so reaching
// index 0 ends the search.
bool TqvCustomGridTableController::IsFocusedRecordFirst() {
  bool wrapped = false;
  return FindNextIndex(
             GetFocusedRowIndex(), GetViewData()->GetRecordCount(), wrapped,
             [this](Integer AIndex) { return GetViewData()->GetRecord(AIndex)->CanFocus(); }, false, false) == -1;
}

bool TqvCustomGridTableController::IsFocusedRecordLast() {
  bool wrapped = false;
  return FindNextIndex(
             GetFocusedRowIndex(), GetViewData()->GetRecordCount(), wrapped,
             [this](Integer AIndex) { return GetViewData()->GetRecord(AIndex)->CanFocus(); }, false, true) == -1;
}

Integer TqvCustomGridTableController::GetSelectedRecordCount() const { return GetDataController()->GetSelectedCount(); }

TqvCustomGridRecord* TqvCustomGridTableController::GetSelectedRecord(Integer AIndex) {
  // An index outside the selected count gives null instead of asking the data controller for a
  // row.
  if (AIndex < 0 || AIndex >= GetSelectedRecordCount()) return nullptr;
  return GetViewData()->GetRecordByIndex(GetDataController()->GetSelectedRowIndex(AIndex));
}

void TqvCustomGridTableController::InvalidateFocusedRecord() {
  if (TqvCustomGridRecord* record = GetFocusedRecord()) record->Invalidate();
}

// Only a view that holds the keyboard shows the rectangle: elsewhere the first record shown has
// nothing to paint again.
void TqvCustomGridTableController::InvalidateFocusStandIn() {
  TqvCustomGridTableView* view = GetGridView();
  if (!view->IsFocused() || !view->IsControlFocused()) return;
  if (TqvCustomGridRecordsViewInfo* records = GetViewInfo()->GetRecordsViewInfo()) records->InvalidateFocusStandIn();
}

// ---------------------------------------------------------------------------------------------
// Items

Integer TqvCustomGridTableController::GetFocusedItemIndex() const {
  return FFocusedItem ? FFocusedItem->GetVisibleIndex() : -1;
}

// -1 clears the focused item. Any other value outside the visible items is ignored and leaves the
// focus unchanged.
void TqvCustomGridTableController::SetFocusedItemIndex(Integer AValue) {
  TqvCustomGridTableView* view = GetGridView();
  if (AValue == -1)
    SetFocusedItem(nullptr);
  else if (AValue >= 0 && AValue < view->GetVisibleItemCount())
    SetFocusedItem(view->GetVisibleItem(AValue));
}

bool TqvCustomGridTableController::SetFocusedItem(TqvCustomGridTableItem* AItem) {
  // An item that cannot take focus is refused. Focusing the current item again only scrolls it
  // into view.
  if (AItem && !AItem->CanFocus()) return false;
  if (AItem == FFocusedItem) {
    MakeFocusedItemVisible();
    return true;
  }
  TAliveToken alive = GetGridView()->AliveToken();
  // The editor is hidden with its value committed before the item changes, unless the editing
  // controller is itself setting the item. A failed commit keeps the old item.
  if (FFocusedItem && !FEditingController->IsSettingItem() && !CommitsEditor([this] { FEditingController->HideEdit(true); }))
    return false;
  // When the view was freed, true is returned and no member is touched.
  if (!alive) return true;
  TqvCustomGridTableItem* previous = FFocusedItem;
  FFocusedItem = AItem;
  FocusedItemChanged(previous);
  if (alive) CheckEdit();
  return true;
}

void TqvCustomGridTableController::FocusedItemChanged(TqvCustomGridTableItem* APrevItem) {
  TqvCustomGridTableView* view = GetGridView();
  // Nothing is repainted or reported while the view loads or is being destroyed.
  if (view->IsLoading() || view->IsDestroying()) return;
  TAliveToken alive = view->AliveToken();
  CancelIncSearching();
  MakeFocusedItemVisible();
  if (!alive) return;
  if (TqvCustomGridRecord* record = GetFocusedRecord()) {
    if (APrevItem) record->Invalidate(APrevItem);
    if (FFocusedItem) record->Invalidate(FFocusedItem);
  }
  // Navigators are refreshed only when the focus goes from no item to an item or back, since only
  // then does their state depend on it.
  if (!APrevItem || !FFocusedItem) view->RefreshNavigators();
  view->DoFocusedItemChanged(APrevItem, FFocusedItem);
}

void TqvCustomGridTableController::MakeFocusedItemVisible() {
  if (FFocusedItem) MakeItemVisible(FFocusedItem);
}

Integer TqvCustomGridTableController::FindNextItem(Integer AItemIndex, bool AForward, bool ACycle, bool& AWrapped) {
  TqvCustomGridTableView* view = GetGridView();
  return FindNextIndex(
      AItemIndex, view->GetVisibleItemCount(), AWrapped,
      [view](Integer AIndex) { return view->GetVisibleItem(AIndex)->CanFocus(); }, ACycle, AForward);
}

// Cycling in the item search is enabled by either flag. Only a wrap with ACycleToNextRecord moves
// the record; ACycleInRecord only wraps within the same row.
bool TqvCustomGridTableController::FocusNextItem(Integer AItemIndex, bool AForward, bool ACycleToNextRecord,
                                                 bool ACycleInRecord) {
  TqvCustomGridTableView* view = GetGridView();
  bool wrapped = false;
  const Integer next = FindNextItem(AItemIndex, AForward, ACycleToNextRecord || ACycleInRecord, wrapped);
  if (next == -1) return false;
  TqvCustomGridTableItem* item = view->GetVisibleItem(next);
  if (!wrapped || !ACycleToNextRecord) {
    SetFocusedItem(item);
    return true;
  }
  TqvCustomDataController* dataController = GetDataController();
  TAliveToken alive = view->AliveToken();
  // On the new item row, a wrap posts the new record and focuses the new item row again, so entry
  // goes on in a fresh row rather than moving into the data rows.
  if (dataController->IsNewItemRowFocused()) {
    dataController->Post();
    if (!alive) return true;
    dataController->SetNewItemRowFocused(true);
    if (!alive) return true;
    SetFocusedItem(item);
    return true;
  }
  const TqvFocusRecordResult moved = FocusNextRecordCore(GetFocusedRowIndex(), AForward, false, false);
  // If the record move failed, the item stays, yet true is still returned because the key was
  // handled.
  if (moved != frrMoved) return true;
  TqvCustomGridRecord* record = GetFocusedRecord();
  // The wrapped-to item is applied only when the new record has cells, since a row without cells
  // has no items to focus.
  if (record && record->HasCells()) SetFocusedItem(item);
  return true;
}

bool TqvCustomGridTableController::FocusNextCell(bool AForward, bool ANoRecordChange) {
  TqvCustomGridTableView* view = GetGridView();
  const bool focusCellOnCycle = view->GetOptionsBehavior()->FocusCellOnCycle;
  TqvCustomGridRecord* record = GetFocusedRecord();
  // With cell selection, Tab-like moves walk the items of the focused row and wrap to the next
  // record when FocusCellOnCycle is set.
  if (record && record->HasCells() && view->GetOptionsSelection()->GetCellSelect())
    return FocusNextItem(GetFocusedItemIndex(), AForward, focusCellOnCycle, false);
  if (ANoRecordChange || !focusCellOnCycle) return false;
  // Without cell selection, the whole record moves, and the first or last item of the new row is
  // focused.
  if (FocusNextRecordCore(GetFocusedRowIndex(), AForward, false, false) != frrMoved) return false;
  record = GetFocusedRecord();
  if (record && record->HasCells()) {
    if (AForward)
      FocusFirstItem();
    else
      FocusNextItem(-1, false, false, true);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Top record index, pages, scrolling

void TqvCustomGridTableController::SetTopRecordIndex(Integer AValue) {
  CheckTopRecordIndex(AValue);
  InternalSetTopRecordIndex(AValue);
}

void TqvCustomGridTableController::CheckTopRecordIndex(Integer& AValue) {
  // Scrolling the grid-mode buffer can re-enter here through the view's own checks. The guard
  // makes the inner call leave the value as it is.
  if (FCheckingTopRecordIndex) return;
  TValueScope checking(FCheckingTopRecordIndex, true);
  TqvCustomDataController* dataController = GetDataController();
  const bool gridMode = dataController->IsGridMode();
  // In grid mode a negative top first scrolls the buffer back by that many records, e.g. -3
  // scrolls by -3, and then the top is clamped to 0.
  if (AValue < 0) {
    if (gridMode && !dataController->IsBOF()) dataController->Scroll(AValue);
    AValue = 0;
  }
  Integer count = GetViewData()->GetRecordCount();
  // Trace with 50 loaded records and a requested top of 55: in grid mode the buffer is scrolled
  // forward by 55 - 50 + 1 = 6. The count is then read again, and the top is clamped to its last
  // index (0 when empty).
  if (AValue > count - 1) {
    if (gridMode && !dataController->IsEOF()) dataController->Scroll(AValue - count + 1);
    count = GetViewData()->GetRecordCount();
    AValue = std::max<Integer>(0, count - 1);
  }
  Integer maxTop = GetMaxTopRecordIndex();
  // The top may not pass the point where the last page is full. In grid mode more records are
  // scrolled in first, but never while a record is being inserted, so the new row stays in the
  // buffer.
  if (AValue > maxTop) {
    if (gridMode && !dataController->IsEOF() && (dataController->GetEditState() & dceInsert) == 0) {
      dataController->Scroll(AValue - maxTop);
      maxTop = GetMaxTopRecordIndex();
    }
    AValue = std::max<Integer>(0, maxTop);
  }
}

void TqvCustomGridTableController::InternalSetTopRecordIndex(Integer AValue) {
  // The delta is taken before the field changes. From top 10 to 13, the view is offset by 3
  // records when it can shift the existing layout.
  if (AValue == FTopRecordIndex) return;
  const Integer delta = AValue - FTopRecordIndex;
  FTopRecordIndex = AValue;
  TqvCustomGridTableView* view = GetGridView();
  TqvCustomGridTableViewInfo* viewInfo = GetViewInfo();
  // -1 means no top record, so no layout is done. Coordinate checks are switched off during the
  // relayout and restored by TFinally, even when it throws.
  if (AValue != -1) {
    const bool allowed = viewInfo->GetAllowCheckCoordinates();
    viewInfo->SetAllowCheckCoordinates(false);
    TFinally restore([&] { viewInfo->SetAllowCheckCoordinates(allowed); });
    if (view->CanOffset(delta))
      view->Offset(delta, 0, 0);
    else if (view->HasVisibleDetailLevels())
      view->SizeChanged(!view->IsDetail(), false);
    else
      view->LayoutChanged(true);
  }
  GetViewData()->TrimRecords();
  view->DoTopRecordIndexChanged();
}

// Trace with 100 records when the last 20 fit on one page counted backwards from index 99: the
// maximum top is 100 - 20 = 80.
Integer TqvCustomGridTableController::GetMaxTopRecordIndex() {
  const Integer count = GetViewData()->GetRecordCount();
  return count - GetPageRecordCount(count - 1, false);
}

// Returns how many whole records fit on a page starting at AFromIndex. With empty client bounds
// there is no page, so 0 is returned.
Integer TqvCustomGridTableController::GetPageRecordCount(Integer AFromIndex, bool AForward) {
  TqvCustomGridTableViewInfo* viewInfo = GetViewInfo();
  if (viewInfo->GetClientBounds().IsEmpty()) return 0;
  // Forward counts from AFromIndex to the end; backward counts down to 0. With 10 records and
  // AFromIndex 3, that is 7 forward or 4 backward.
  const Integer remaining = AForward ? GetViewData()->GetRecordCount() - AFromIndex : AFromIndex + 1;
  if (GetGridView()->IsEqualHeightRecords()) {
    // With equal-height records the fit is computed directly and capped by the remaining records;
    // -1 means no such count exists.
    const Integer fit = viewInfo->CalculateVisibleEqualHeightRecordCount();
    if (fit != -1) return std::max<Integer>(0, std::min(fit, remaining));
  }
  auto* infoClass = static_cast<const TqvGridViewHandler::MetaType*>(viewInfo->ClassType());
  // Otherwise a temporary view info of the same class is laid out with the forced first record
  // inside the current bounds and read for its whole records. TOwned frees it on return.
  TOwned<TqvCustomGridTableViewInfo> measuring(static_cast<TqvCustomGridTableViewInfo*>(infoClass->Create(GetGridView())));
  measuring->SetForcedFirstRecordIndex(AFromIndex, AForward);
  measuring->MainCalculate(viewInfo->GetBounds());
  // A page holds the records that show whole, as the equal-height count above does.
  return measuring->GetRecordsViewInfo()->GetFullyVisibleCount();
}

void TqvCustomGridTableController::ScrollPageDown() {
  // A page moves by the records currently shown. The new top is clamped by CheckTopRecordIndex.
  SetTopRecordIndex(FTopRecordIndex + GetViewInfo()->GetVisibleRecordCount());
}

void TqvCustomGridTableController::ScrollPageUp() {
  SetTopRecordIndex(FTopRecordIndex - GetViewInfo()->GetVisibleRecordCount());
}

void TqvCustomGridTableController::ScrollPage(bool AForward) {
  // A hook that handles the page scroll itself stops the default behaviour.
  if (IqvGridDataControllerHooks* hooks = Hooks(); hooks && hooks->ScrollPage(AForward)) return;
  if (AForward)
    ScrollPageDown();
  else
    ScrollPageUp();
}

void TqvCustomGridTableController::ScrollRecords(bool AForward, Integer ACount) {
  // The hook's ScrollRecords is given only the direction, not ACount.
  if (IqvGridDataControllerHooks* hooks = Hooks(); hooks && hooks->ScrollRecords(AForward)) return;
  SetTopRecordIndex(FTopRecordIndex + (AForward ? ACount : -ACount));
}

void TqvCustomGridTableController::ScrollRecordsBar(TScrollCode ACode, Integer APosition, Integer ALineRecords) {
  const bool gridMode = GetDataController()->IsGridMode();
  switch (ACode) {
    case scLineUp: ScrollRecords(false, ALineRecords); break;
    case scLineDown: ScrollRecords(true, ALineRecords); break;
    case scPageUp: ScrollPage(false); break;
    case scPageDown: ScrollPage(true); break;
    // Outside grid mode the top follows the thumb while it is dragged. In grid mode it is applied
    // only at the final position, when the thumb is released.
    case scTrack:
      if (!gridMode) SetScrollBarPos(APosition);
      break;
    case scPosition:
      if (gridMode) SetScrollBarPos(APosition);
      break;
    default: break;
  }
}

// The page ends at the last record that shows whole: a record cut off below would scroll into
// sight when focused, and the next Page Down would then move by a single record.
void TqvCustomGridTableController::FocusNextPage(bool ASelect) {
  TAliveToken alive = GetGridView()->AliveToken();
  MakeFocusedRecordVisible();
  if (!alive) return;
  auto lastWhole = [this] {
    return FTopRecordIndex + GetViewInfo()->GetRecordsViewInfo()->GetFullyVisibleCount() - 1;
  };
  // When the focus already sits on the last whole record, the view scrolls a page first, so the
  // focus then moves to the new page's last whole record.
  if (GetFocusedRowIndex() == lastWhole()) ScrollPage(true);
  if (!alive) return;
  const Integer target = lastWhole();
  // The target is capped at the last record, because the whole-record count can reach past the
  // data near the end.
  if (target >= 0) FocusRecord(std::min(target, GetViewData()->GetRecordCount() - 1), ASelect);
}

void TqvCustomGridTableController::FocusPrevPage(bool ASelect) {
  TAliveToken alive = GetGridView()->AliveToken();
  MakeFocusedRecordVisible();
  if (!alive) return;
  // Mirror of FocusNextPage: at the top record the view first scrolls a page back, then the top
  // record takes the focus.
  if (GetFocusedRowIndex() == FTopRecordIndex) ScrollPage(false);
  if (!alive) return;
  if (GetViewData()->GetRecordCount() > 0) FocusRecord(FTopRecordIndex, ASelect);
}

// Setting the current top again runs it through CheckTopRecordIndex, so it is re-clamped after the
// data or size changed.
void TqvCustomGridTableController::CheckCoordinates() { SetTopRecordIndex(FTopRecordIndex); }

void TqvCustomGridTableController::MakeFocusedRecordVisible() { MakeRecordVisible(GetFocusedRowIndex()); }

void TqvCustomGridTableController::MakeRecordVisible(Integer ARowIndex) {
  TqvCustomGridTableView* view = GetGridView();
  // Indices outside the records, or a view with no grid control, are ignored.
  if (ARowIndex < 0 || ARowIndex >= GetViewData()->GetRecordCount() || !GetControl()) return;
  if (FTopRecordIndex > ARowIndex) SetTopRecordIndex(ARowIndex);
  TqvCustomGridTableViewInfo* viewInfo = GetViewInfo();
  // Each pass sets the top so that the record ends a page counted backwards from it, then tests
  // again. The loop ends when the record shows whole or the top stops moving.
  for (;;) {
    // When no record shows at all, page sizes cannot be measured, so the record is simply made the
    // top.
    if (viewInfo->GetVisibleRecordCount() == 0) {
      if (ARowIndex > FTopRecordIndex) SetTopRecordIndex(ARowIndex);
      break;
    }
    // A last record cut off by the rows area's bottom is not in sight yet.
    if (ARowIndex < FTopRecordIndex + viewInfo->GetRecordsViewInfo()->GetFullyVisibleCount()) break;
    const Integer before = FTopRecordIndex;
    SetTopRecordIndex(ARowIndex - GetPageRecordCount(ARowIndex, false) + 1);
    if (FTopRecordIndex == before) break;
  }
  // A record in a detail is in sight only if its master row is too, so the master record is
  // scrolled into view in turn.
  if (view->IsDetail())
    if (TqvCustomGridRecord* master = view->GetMasterRecord()) master->MakeVisible();
}

// ---------------------------------------------------------------------------------------------
// Scroll bar (in records)

Integer TqvCustomGridTableController::GetScrollBarOffsetBegin() {
  TqvCustomDataController* dataController = GetDataController();
  // In grid mode the scroll bar gets one extra slot before the buffer when earlier data exists,
  // and one after it when later data exists (GetScrollBarOffsetEnd below).
  return dataController->IsGridMode() && !dataController->IsBOF() ? 1 : 0;
}

Integer TqvCustomGridTableController::GetScrollBarOffsetEnd() {
  TqvCustomDataController* dataController = GetDataController();
  return dataController->IsGridMode() && !dataController->IsEOF() ? 1 : 0;
}

Integer TqvCustomGridTableController::GetScrollBarPos() {
  IqvGridDataControllerHooks* hooks = Hooks();
  const Integer own = hooks ? hooks->GetScrollBarPos() : -1;
  // A hook result of -1 means "not provided". With 20 records buffered in grid mode, not at BOF
  // and not at EOF, the bar has 22 slots and top 0 is shown at position 1.
  return own != -1 ? own : GetScrollBarOffsetBegin() + FTopRecordIndex;
}

Integer TqvCustomGridTableController::GetScrollBarRecordCount() {
  IqvGridDataControllerHooks* hooks = Hooks();
  const Integer own = hooks ? hooks->GetScrollBarRecordCount() : -1;
  return own != -1 ? own : GetScrollBarOffsetBegin() + GetViewData()->GetRecordCount() + GetScrollBarOffsetEnd();
}

void TqvCustomGridTableController::SetScrollBarPos(Integer AValue) {
  if (IqvGridDataControllerHooks* hooks = Hooks(); hooks && hooks->SetScrollBarPos(AValue)) return;
  // In grid mode, position 0 becomes top -1, which CheckTopRecordIndex turns into a buffer scroll
  // back. Outside grid mode the position is taken as the top with no clamping.
  if (GetDataController()->IsGridMode())
    SetTopRecordIndex(AValue - GetScrollBarOffsetBegin());
  else
    InternalSetTopRecordIndex(AValue);
}

// ---------------------------------------------------------------------------------------------
// Grid-mode buffer

void TqvCustomGridTableController::PostGridModeBufferCountUpdate() {
  // Only one timer exists at a time, so repeated requests before it fires add up to a single
  // update; outside grid mode nothing is posted.
  if (FGridModeBufferCountUpdateTimer || !GetDataController()->IsGridMode()) return;
  FGridModeBufferCountUpdateTimer = MakeOwned<TTimer>(nullptr);
  FGridModeBufferCountUpdateTimer->SetInterval(GridModeBufferCountUpdateInterval);
  FGridModeBufferCountUpdateTimer->SetOnTimer([this](TObject*) { GridModeBufferCountUpdate(); });
  FGridModeBufferCountUpdateTimer->SetEnabled(true);
}

void TqvCustomGridTableController::GridModeBufferCountUpdate() {
  // While the client area is empty the timer stays alive and tries again on each tick. Once the
  // bounds are known, the timer is released and the hook adjusts the buffer size.
  if (GetViewInfo()->GetClientBounds().IsEmpty()) return;
  FGridModeBufferCountUpdateTimer.reset();
  if (IqvGridDataControllerHooks* hooks = Hooks()) hooks->AdjustGridModeBufferCount();
}

// ---------------------------------------------------------------------------------------------
// View hooks

void TqvCustomGridTableController::DetailFocused(TqvCustomGridView* ADetailView) {
  // The scope restores FMakeVisibleOnFocus afterwards. The master row is focused to follow its
  // detail without scrolling or taking keyboard focus.
  TValueScope makeVisible(FMakeVisibleOnFocus, false);
  SetFocusedRowIndex(ADetailView->GetMasterRowIndex());
}

void TqvCustomGridTableController::FocusGained() {
  TqvCustomEdit* edit = FEditingController->GetEdit();
  // Focus moving into the inline editor does not count as the view gaining focus.
  if (edit && edit->IsEditFocused()) return;
  TAliveToken alive = GetGridView()->AliveToken();
  inherited::FocusGained();
  if (!alive) return;
  InvalidateFocusedRecord();
  // When editing may be checked, the check is delayed until after the next paint through
  // FCheckEditAfterPaint.
  if (FAllowCheckEdit) FCheckEditAfterPaint = true;
}

void TqvCustomGridTableController::FocusLost() {
  TAliveToken alive = GetGridView()->AliveToken();
  inherited::FocusLost();
  if (!alive) return;
  // The focused row is unselected when leaving the view, and then repainted without its focus
  // look.
  FMultiSelector.UnselectOnExit(GetFocusedRowIndex());
  InvalidateFocusedRecord();
}

void TqvCustomGridTableController::ControlFocusChanged() {
  inherited::ControlFocusChanged();
  InvalidateSelection();
}

void TqvCustomGridTableController::DoExit() {
  TAliveToken alive = GetGridView()->AliveToken();
  // A new, unchanged record (see CanCancelOnExit) is dropped on exit. Otherwise the editor's value
  // is written into the data controller.
  if (CanCancelOnExit())
    GetDataController()->Cancel();
  else
    GetDataController()->UpdateData();
  if (alive) inherited::DoExit();
}

void TqvCustomGridTableController::EndEditing() {
  TqvCustomGridTableView* view = GetGridView();
  TAliveToken alive = view->AliveToken();
  // During destruction the editor is hidden without committing its value, and nothing is posted.
  if (view->IsDestroying()) {
    FEditingController->HideEdit(false);
    return;
  }
  CommitsEditor([this, alive] {
    FEditingController->HideEdit(true);
    TqvCustomDataController* dataController = GetDataController();
    // The alive token is captured by value, so the post is skipped when hiding the editor freed
    // the view.
    if (alive && dataController->IsEditing()) dataController->Post();
  });
}

// After the view is offset, the editor is placed again on its cell's new position, and the scroll
// bars are updated to the new top.
void TqvCustomGridTableController::AfterOffset() {
  FEditingController->PlaceEdit();
  FEditingController->AfterLayoutOrScroll();
  UpdateScrollBars();
}
