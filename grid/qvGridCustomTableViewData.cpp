// Records made on demand and the view data that holds them.
#include "grid/qvGridCustomTableView.h"
#include "platform/rtl/ClassesConsts.h"

// Holds the view's records and makes each one on demand. GetRecord builds a record from the data
// controller's row info the first time its row index is asked for, and keeps it in FRecords keyed
// by row index. Records forward their data, selection, focus and keys to the data controller and
// table controller through the view data. The view data also keeps a separate new-item record and
// a pointer to the record being edited, rebuilding both on Refresh and RefreshRecordInfos. Made
// records far from the top row are trimmed, and a trim requested while records are held waits
// until the hold ends.
QJ_IMPLEMENT_CLASS(TqvCustomGridRecord)
QJ_IMPLEMENT_CLASS(TqvCustomGridTableViewData)

// ---------------------------------------------------------------------------------------------
// Record

TqvCustomGridRecord::~TqvCustomGridRecord() = default;

TAliveToken TqvCustomGridRecord::AliveToken() {
  // The flag is made only on first request, so a record never asked for a token carries none.
  if (!FAlive) FAlive = std::make_unique<TAliveFlag>();
  return FAlive->Token();
}

TqvCustomGridTableView* TqvCustomGridRecord::GetGridView() const { return FViewData->GetGridView(); }
TqvCustomGridTableController* TqvCustomGridRecord::GetController() const { return FViewData->GetController(); }
TqvCustomDataController* TqvCustomGridRecord::GetDataController() const { return FViewData->GetDataController(); }

bool TqvCustomGridRecord::IsDrawnFocused() { return GetGridView()->DrawRecordFocused(this); }
bool TqvCustomGridRecord::IsDrawnSelected() { return GetGridView()->DrawRecordSelected(this); }
bool TqvCustomGridRecord::IsLast() { return FIndex == FViewData->GetRecordCount() - 1; }

// A top-level record answers with the view's master record. Deeper ones scan upward for the
// nearest record of smaller level, so a level-2 record at index 9 whose index 7 is level 1 gets
// record 7.
TqvCustomGridRecord* TqvCustomGridRecord::GetParentRecord() {
  if (GetLevel() == 0) return GetGridView()->GetMasterRecord();
  // The scan makes every record it passes through GetRecord, so a deep record far below its parent
  // fills FRecords on the way.
  for (Integer i = FIndex - 1; i >= 0; --i) {
    TqvCustomGridRecord* record = FViewData->GetRecord(i);
    if (record->GetLevel() < GetLevel()) return record;
  }
  return nullptr;
}

bool TqvCustomGridRecord::GetSelected() {
  // The new-item record has no row to select, so it counts as selected while its row is focused.
  if (IsNewItemRecord()) return GetDataController()->IsNewItemRowFocused();
  return GetDataController()->IsRowSelected(FIndex);
}

void TqvCustomGridRecord::SetSelected(bool AValue) {
  if (IsNewItemRecord()) {
    // For the new-item record, selecting means focusing its row; the call is skipped when nothing
    // would change.
    if (GetSelected() != AValue) GetDataController()->SetNewItemRowFocused(AValue);
    return;
  }
  // Ordinary rows change selection only with MultiSelect on; otherwise SetSelected does nothing.
  if (GetGridView()->GetOptionsSelection()->GetMultiSelect()) GetDataController()->ChangeRowSelection(FIndex, AValue);
}

bool TqvCustomGridRecord::GetVisible() {
  // The new-item record always counts as visible; any other record needs view info that reports
  // visible.
  if (IsNewItemRecord()) return true;
  return FViewInfo && FViewInfo->GetVisible();
}

String TqvCustomGridRecord::GetDisplayText(Integer AItemIndex) {
  return GetDataController()->GetRowDisplayText(FRowInfo, AItemIndex);
}

Integer TqvCustomGridRecord::GetValueCount() { return GetDataController()->GetItemCount(); }

Variant TqvCustomGridRecord::GetValue(Integer AItemIndex) {
  return GetDataController()->GetRowValue(FRowInfo, AItemIndex);
}

void TqvCustomGridRecord::Invalidate(TqvCustomGridTableItem* AItem) {
  TqvCustomGridTableView* view = GetGridView();
  const bool newItem = IsNewItemRecord();
  // The new-item record is sent as row -1 with its flag set, so its change never matches an
  // ordinary row's change.
  view->Changed(MakeOwned<TqvGridRecordChange>(view, newItem ? -1 : FIndex, newItem, AItem));
}

void TqvCustomGridRecord::KeyDown(Word& AKey, TShiftState AShift) {
  // Enter, F2 and the IME key open the editor on the focused item; Shift+Enter also works. Any
  // other modifier, or a record without cells or focused item, leaves the key alone.
  if (AKey == VK_RETURN || AKey == VK_F2 || AKey == VK_PROCESSKEY) {
    TqvCustomGridTableItem* item = GetController()->GetFocusedItem();
    const TShiftState shift = ShiftKeysOf(AShift);
    if (!HasCells() || !item || !(shift == 0 || (shift == ssShift && AKey == VK_RETURN))) return;
    // The IME's key stays for the editor it opened.
    const bool keepKey = AKey == VK_PROCESSKEY;
    TAliveToken alive = GetGridView()->AliveToken();
    item->SetEditing(true);
    if (!alive) {
      AKey = 0;
      return;
    }
    // The key is consumed only if the editor actually opened, so an Enter that failed to start
    // editing still reaches the controller.
    if (!keepKey && item->GetEditing()) AKey = 0;
    return;
  }
  if (AKey == VK_LEFT || AKey == VK_RIGHT) {
    // Used only when the record changes: otherwise the key stays for the controller.
    const bool collapse = AKey == VK_LEFT;
    // Left collapses only an expanded record and Right expands only a collapsed one; Right on an
    // expanded record returns with the key intact.
    if (!GetExpandable() || collapse != GetExpanded()) return;
    AKey = 0;
    if (collapse)
      Collapse(false);
    else
      Expand(false);
    return;
  }
  // Keypad keys: * expands recursively, + expands one level, - collapses.
  if (AKey != VK_MULTIPLY && AKey != VK_ADD && AKey != VK_SUBTRACT) return;
  if (!GetExpandable()) return;
  const bool freesRecord = ExpandingFreesRecord();
  const Word key = AKey;
  AKey = 0;
  // A group row may be made again by its own expansion: nothing of it is touched afterwards.
  if (!freesRecord) FKeyHandled = true;
  if (key == VK_MULTIPLY)
    Expand(true);
  else if (key == VK_ADD)
    Expand(false);
  else
    Collapse(false);
}

void TqvCustomGridRecord::KeyPress(char& AKey) {
  // Swallows the one character of a keypad key already handled in KeyDown, and clears the flag so
  // later characters pass.
  if (FKeyHandled) {
    FKeyHandled = false;
    AKey = 0;
    return;
  }
  constexpr char CtrlV = 22, CtrlX = 24;
  // Ctrl+V (22) and Ctrl+X (24) are let through besides printable characters, so paste and cut
  // also open the editor.
  const bool typed = AKey == VK_BACK || AKey == CtrlV || AKey == CtrlX || static_cast<unsigned char>(AKey) >= 32;
  TqvCustomGridTableController* controller = GetController();
  if (!typed || !HasCells() || !controller->GetFocusedItem()) return;
  const char key = AKey;
  AKey = 0;
  // The character is handed to the editing controller, and the record's caller sees a zero key.
  controller->GetEditingController()->ShowEditByKey(key);
}

void TqvCustomGridRecord::SetExpanded(bool AValue) {
  // Does nothing for records that cannot expand, or when the state already matches.
  if (AValue == GetExpanded() || !GetExpandable()) return;
  if (AValue)
    Expand(false);
  else
    Collapse(false);
}

bool TqvCustomGridRecord::GetFocused() { return GetController()->GetFocusedRecord() == this; }

void TqvCustomGridRecord::SetFocused(bool AValue) {
  // Unfocusing clears focus only if this record holds it, so unfocusing some other record cannot
  // drop the current focus.
  if (AValue)
    GetController()->SetFocusedRecord(this);
  else if (GetFocused())
    GetController()->SetFocusedRecord(nullptr);
}

bool TqvCustomGridRecord::IsNewItemRecord() const { return FViewData->GetNewItemRecord() == this; }
bool TqvCustomGridRecord::IsEditing() const { return FViewData->GetEditingRecord() == this; }

bool TqvCustomGridRecord::IsValid() const {
  // Checks the record index against the data controller's record count, not against the view's row
  // count.
  return GetRecordIndex() >= 0 && GetRecordIndex() < GetDataController()->GetRecordCount();
}

bool TqvCustomGridRecord::IsDragHighlighted() const { return GetController()->GetDragHighlightedRecord() == this; }

bool TqvCustomGridRecord::IsLastChild(Integer ALevelOffset) {
  if (IsLast()) return true;
  // Last child when this is the final row, or the next row's level is below this level minus the
  // offset. Level 3 with offset 1 and next at level 1 gives true; next at level 2 gives false.
  return FViewData->GetRecord(FIndex + 1)->GetLevel() < GetLevel() - ALevelOffset;
}

void TqvCustomGridRecord::MakeVisible() { GetController()->MakeRecordVisible(FIndex); }

// ---------------------------------------------------------------------------------------------
// View data

TqvCustomGridTableViewData::~TqvCustomGridTableViewData() { DestroyRecords(); }

TqvCustomGridTableView* TqvCustomGridTableViewData::GetGridView() const {
  return static_cast<TqvCustomGridTableView*>(inherited::GetGridView());
}

TqvCustomGridTableController* TqvCustomGridTableViewData::GetController() const {
  return GetGridView()->GetController();
}

TqvRowInfo TqvCustomGridTableViewData::NewItemRowInfo() const {
  TqvRowInfo info;
  info.RecordIndex = GetDataController()->GetNewRecordIndex();
  return info;
}

void TqvCustomGridTableViewData::MakeNewItemRecord() {
  // Index -1 keeps the new-item record apart from the row-indexed records in FRecords.
  FNewItemRecord.reset(GetNewItemRecordClass()->Create(this, NewItemRowInfo(), -1));
}

TqvCustomGridRecord* TqvCustomGridTableViewData::GetRecord(Integer AIndex) {
  // Out-of-range indexes raise the list index error; GetRecordByIndex is the variant that returns
  // null instead.
  if (!IsRecordIndexValid(AIndex)) TList::Error(&SListIndexError, AIndex);
  TOwned<TqvCustomGridRecord>& slot = FRecords[AIndex];
  // First access builds the record with a class chosen from its row info; it stays until trimmed,
  // refreshed or destroyed.
  if (!slot) {
    const TqvRowInfo info = GetDataController()->GetRowInfo(AIndex);
    slot.reset(GetRecordClass(info)->Create(this, info, AIndex));
  }
  return slot.get();
}

TqvCustomGridRecord* TqvCustomGridTableViewData::GetRecordByIndex(Integer AIndex) {
  return IsRecordIndexValid(AIndex) ? GetRecord(AIndex) : nullptr;
}

// Looks up without making, so callers such as queued repaints never create records for rows not
// yet made.
TqvCustomGridRecord* TqvCustomGridTableViewData::GetMadeRecord(Integer AIndex) const {
  const auto found = FRecords.find(AIndex);
  return found != FRecords.end() ? found->second.get() : nullptr;
}

TqvCustomGridRecord* TqvCustomGridTableViewData::GetRecordByRecordIndex(Integer ARecordIndex) {
  TqvCustomDataController* dataController = GetDataController();
  // The new-item record is matched by the new record index before the range check.
  if (FNewItemRecord && ARecordIndex == dataController->GetNewRecordIndex()) return FNewItemRecord.get();
  if (ARecordIndex < 0 || ARecordIndex >= dataController->GetRecordCount()) return nullptr;
  return GetRecordByIndex(dataController->GetRowIndexByRecordIndex(ARecordIndex, false));
}

Integer TqvCustomGridTableViewData::GetMadeRecordCount() const { return static_cast<Integer>(FRecords.size()); }

void TqvCustomGridTableViewData::Refresh(Integer ARecordCount) {
  // The editing pointer is cleared before the records it may point to are destroyed, then found
  // again by UpdateEditingRecord.
  FEditingRecord = nullptr;
  if (HasNewItemRecord()) MakeNewItemRecord();
  FRecords.clear();
  // A negative count is clamped to zero.
  FRecordCount = std::max<Integer>(0, ARecordCount);
  FTrimPending = false;
  UpdateEditingRecord();
  GetGridView()->SizeChanged(GetDataController()->IsPattern());
}

void TqvCustomGridTableViewData::RefreshRecordInfos() {
  if (FNewItemRecord) FNewItemRecord->SetRowInfo(NewItemRowInfo());
  TqvCustomDataController* dataController = GetDataController();
  // A layout change may come before the refresh of a shrunk row list: records past its end keep
  // their info until that refresh drops them.
  const Integer rowCount = dataController->GetRowCount();
  for (auto& [rowIndex, record] : FRecords)
    if (rowIndex < rowCount) record->SetRowInfo(dataController->GetRowInfo(rowIndex));
  UpdateEditingRecord();
}

void TqvCustomGridTableViewData::UpdateEditingRecord() {
  TqvCustomDataController* dataController = GetDataController();
  FEditingRecord =
      dataController->IsEditing() ? GetRecordByRecordIndex(dataController->GetEditingRecordIndex()) : nullptr;
}

void TqvCustomGridTableViewData::CheckNewItemRecord() {
  // Acts only when the record's existence disagrees with HasNewItemRecord. The editing pointer is
  // cleared first if it points at the record being freed.
  if (HasNewItemRecord() == (FNewItemRecord != nullptr)) return;
  if (FNewItemRecord) {
    if (FEditingRecord == FNewItemRecord.get()) FEditingRecord = nullptr;
    FNewItemRecord.reset();
  } else {
    MakeNewItemRecord();
  }
}

void TqvCustomGridTableViewData::Expand(bool ARecurse) {
  // GetRecordCount is read on each pass because expanding adds rows below. Trimming after each
  // record keeps the number of made records bounded through a long expand.
  for (Integer i = 0; i < GetRecordCount(); ++i) {
    TqvCustomGridRecord* record = GetRecord(i);
    if (record->GetExpandable()) record->Expand(ARecurse);
    TrimRecordsWhenMany();
  }
}

void TqvCustomGridTableViewData::Collapse(bool ARecurse) {
  // Walking backward means a collapse removes only rows after i, which are already visited; the
  // check skips an index left past the shrunk end.
  for (Integer i = GetRecordCount() - 1; i >= 0; --i) {
    if (i >= GetRecordCount()) continue;  // collapsing removed rows below
    TqvCustomGridRecord* record = GetRecord(i);
    if (record->GetExpandable()) record->Collapse(ARecurse);
    TrimRecordsWhenMany();
  }
}

void TqvCustomGridTableViewData::DestroyRecords() {
  FEditingRecord = nullptr;
  FRecords.clear();
  FRecordCount = 0;
  FTrimPending = false;
  FNewItemRecord.reset();
}

void TqvCustomGridTableViewData::GetKeptRows(Integer& AFirst, Integer& ALast) {
  const Integer top = GetController()->GetTopRecordIndex();
  TqvCustomGridTableViewInfo* viewInfo = GetGridView()->GetViewInfo();
  TqvCustomGridRecordsViewInfo* records = viewInfo ? viewInfo->GetRecordsViewInfo() : nullptr;
  // A page is the number of record view infos, at least 1 when there are none yet.
  const Integer page = std::max<Integer>(1, records ? records->GetCount() : 0);
  // Keeps one page above the top row and two below it, plus the margin on both sides; top 100 with
  // page 20 keeps rows 80 - RecordsTrimMargin through 140 + RecordsTrimMargin.
  AFirst = top - page - RecordsTrimMargin;
  ALast = top + 2 * page + RecordsTrimMargin;
}

void TqvCustomGridTableViewData::TrimRecords() {
  // While records are held, the trim is only noted; EndRecordsHold runs it when the last hold
  // ends.
  if (IsRecordsHeld()) {
    FTrimPending = true;
    return;
  }
  FTrimPending = false;
  Integer first = 0, last = 0;
  GetKeptRows(first, last);
  const Integer focused = GetDataController()->GetFocusedRowIndex();
  // Unlinked first, freed afterwards: a record's destructor may reach back into the view data.
  std::vector<TOwned<TqvCustomGridRecord>> freed;
  for (auto it = FRecords.begin(); it != FRecords.end();) {
    const Integer row = it->first;
    // The focused row and the editing record survive even outside the kept range.
    if ((row >= first && row <= last) || row == focused || it->second.get() == FEditingRecord) {
      ++it;
      continue;
    }
    freed.push_back(std::move(it->second));
    it = FRecords.erase(it);
  }
}

void TqvCustomGridTableViewData::TrimRecordsWhenMany() {
  Integer first = 0, last = 0;
  GetKeptRows(first, last);
  // Trims only when made records exceed twice the kept window; a window of 61 rows trims at 123
  // made records.
  if (GetMadeRecordCount() > 2 * (last - first + 1)) TrimRecords();
}

TAliveToken TqvCustomGridTableViewData::AliveToken() const { return GetGridView()->AliveToken(); }

void TqvCustomGridTableViewData::EndRecordsHold() {
  // The trim postponed during holds runs once the count returns to zero.
  --FRecordsHoldCount;
  if (FRecordsHoldCount == 0 && FTrimPending) TrimRecords();
}
