// The controller's front ends over the view engine: rows, focus and navigation, selection, the
// bookmark, and loading the records from a source.
#include <algorithm>
#include <memory>

#include "core/qvClasses.h"
#include "core/qvCustomData.h"
#include "core/qvDataPipeline.h"
#include "platform/rtl/Scopes.h"

// ---------------------------------------------------------------------------------------------
// Rows

Integer TqvCustomDataController::GetRowCount() const { return GetDataControllerInfo()->GetRowCount(); }

TqvRowInfo TqvCustomDataController::GetRowInfo(Integer ARowIndex) const {
  return GetDataControllerInfo()->GetRowInfo(ARowIndex);
}

// The record index is validated before the view engine is asked; AMakeVisible is passed through
// unchanged.
Integer TqvCustomDataController::GetRowIndexByRecordIndex(Integer ARecordIndex, bool AMakeVisible) {
  CheckRecordRange(ARecordIndex);
  return GetDataControllerInfo()->GetRowIndexByRecordIndex(ARecordIndex, AMakeVisible);
}

Integer TqvCustomDataController::GetFilteredRecordCount() const {
  return GetDataControllerInfo()->GetFilteredRecordCount();
}

Integer TqvCustomDataController::GetRecordIndexByFilteredIndex(Integer AIndex) const {
  return GetDataControllerInfo()->GetRecordIndexByFilteredIndex(AIndex);
}

Integer TqvCustomDataController::GetFilteredIndexByRecordIndex(Integer ARecordIndex) const {
  return GetDataControllerInfo()->GetFilteredIndexByRecordIndex(ARecordIndex);
}

namespace {

// The item a row shows for AItemIndex: a group row shows its grouping item.
Integer RowItemIndex(TqvCustomDataController* AController, const TqvRowInfo& ARowInfo, Integer AItemIndex) {
  TqvDataControllerGroups* groups = AController->GetGroups();
  // A row is a group row when its level lies inside the grouping levels, unless it is the
  // new-record row. With two grouping items, a row at level 1 shows the item of level 1, while a
  // data row at level 2 shows AItemIndex.
  bool groupRow = ARowInfo.Level < groups->GetGroupingItemCount() && !AController->IsNewRecordIndex(ARowInfo.RecordIndex);
  return groupRow ? groups->GetItemIndexByLevel(ARowInfo.Level) : AItemIndex;
}

}  // namespace

String TqvCustomDataController::GetRowDisplayText(const TqvRowInfo& ARowInfo, Integer AItemIndex) {
  return GetDisplayText(ARowInfo.RecordIndex, RowItemIndex(this, ARowInfo, AItemIndex));
}

Variant TqvCustomDataController::GetRowValue(const TqvRowInfo& ARowInfo, Integer AItemIndex) {
  return GetValue(ARowInfo.RecordIndex, RowItemIndex(this, ARowInfo, AItemIndex));
}

// With ASelectedOnly in single-select mode, this visits at most the focused row, and only when
// FFocusedRowSelected is set. A null proc does nothing.
void TqvCustomDataController::ForEachRow(bool ASelectedOnly, const TqvForEachRowProc& AProc) {
  if (!AProc) return;
  if (ASelectedOnly) {
    for (Integer i = 0; i < GetSelectedCount(); ++i) {
      Integer row = GetSelectedRowIndex(i);
      AProc(row, GetRowInfo(row));
    }
  } else {
    for (Integer row = 0; row < GetRowCount(); ++row) AProc(row, GetRowInfo(row));
  }
}

// ---------------------------------------------------------------------------------------------
// Focus and navigation

Integer TqvCustomDataController::GetFocusedRowIndex() const { return GetDataControllerInfo()->GetFocusedRowIndex(); }

Integer TqvCustomDataController::GetFocusedRecordIndex() const {
  return GetDataControllerInfo()->GetFocusedRecordIndex();
}

// While the source is active in sync mode, the provider's sync record is current; otherwise it is
// the focused record.
Integer TqvCustomDataController::GetCurrentRecordIndex() const {
  TqvCustomDataProvider* provider = GetProvider();
  if (provider->IsSourceActive() && provider->IsSyncMode()) return provider->GetSyncRecordIndex();
  return GetFocusedRecordIndex();
}

// The move runs inside an update bracket: an edit that CanFocusRecord posts rebuilds the view
// only after the focus has moved.
bool TqvCustomDataController::ChangeFocusedRowIndex(Integer ARowIndex) {
  TqvCustomDataProvider* provider = GetProvider();
  // Only in sync mode, and only for a real move to another row, may CanChangeFocusedRow veto; a
  // veto leaves focus unchanged and returns false.
  if (provider->IsSyncMode() && ARowIndex != GetFocusedRowIndex() && !provider->GetFocusedRowChangeUnchecked() &&
      !CanChangeFocusedRow())
    return false;
  TUpdateScope update(this);
  // Focusing any real row leaves the new-item row, while -1 keeps it focused.
  if (ARowIndex != -1 && FNewItemRowFocused) SetNewItemRowFocused(false);
  GetDataControllerInfo()->FocusRow(ARowIndex);
  return true;
}

// -1 always means "no focus", whichever internal records exist.
bool TqvCustomDataController::ChangeFocusedRecordIndex(Integer ARecordIndex) {
  if (ARecordIndex == -1) return ChangeFocusedRowIndex(-1);
  // The row is looked up with AMakeVisible set, so the record is asked to be made visible before
  // it is focused.
  return ChangeFocusedRowIndex(GetRowIndexByRecordIndex(ARecordIndex, true));
}

namespace {

// Runs a move and answers whether the focused row changed.
template <class TMove>
bool FocusMoved(TqvCustomDataController* AController, const TMove& AMove) {
  Integer before = AController->GetFocusedRowIndex();
  // The token detects whether the move freed the controller. A freed controller reports false, and
  // its focus is not read again.
  TAliveToken alive = AController->AliveToken();
  AMove();
  return alive && AController->GetFocusedRowIndex() != before;
}

}  // namespace

bool TqvCustomDataController::GotoFirst() {
  return FocusMoved(this, [this] {
    if (IsGridMode())
      GetProvider()->First();
    else if (GetRowCount() > 0)
      ChangeFocusedRowIndex(0);
  });
}

bool TqvCustomDataController::GotoLast() {
  return FocusMoved(this, [this] {
    if (IsGridMode())
      GetProvider()->Last();
    else if (GetRowCount() > 0)
      ChangeFocusedRowIndex(GetRowCount() - 1);
  });
}

bool TqvCustomDataController::GotoNext() {
  // With focus -1 this goes to row 0. On the last row, or with no rows, nothing happens and the
  // result is false.
  return FocusMoved(this, [this] {
    if (IsGridMode())
      GetProvider()->Next();
    else if (GetFocusedRowIndex() + 1 < GetRowCount())
      ChangeFocusedRowIndex(GetFocusedRowIndex() + 1);
  });
}

bool TqvCustomDataController::GotoPrev() {
  // Row 0 maps to max(0,-1)=0, so no change and false. Focus -1 also lands on row 0.
  return FocusMoved(this, [this] {
    if (IsGridMode())
      GetProvider()->Prior();
    else if (GetRowCount() > 0)
      ChangeFocusedRowIndex(std::max(0, GetFocusedRowIndex() - 1));
  });
}

bool TqvCustomDataController::MoveBy(Integer ADistance) {
  return FocusMoved(this, [this, ADistance] {
    // The sum is formed in 64 bits so that a large distance cannot overflow. For example, with
    // focus 3, distance -10 and 8 rows, clamp(-7,0,7) gives row 0.
    if (IsGridMode())
      GetProvider()->MoveBy(ADistance);
    else if (GetRowCount() > 0)
      ChangeFocusedRowIndex(std::clamp<int64_t>(int64_t{GetFocusedRowIndex()} + ADistance, 0, GetRowCount() - 1));
  });
}

// No rows counts as both BOF and EOF. A row count above zero with no focus counts as neither.
bool TqvCustomDataController::IsBOF() const {
  if (IsGridMode()) return GetProvider()->IsBOF();
  return GetRowCount() == 0 || GetFocusedRowIndex() == 0;
}

bool TqvCustomDataController::IsEOF() const {
  if (IsGridMode()) return GetProvider()->IsEOF();
  return GetRowCount() == 0 || GetFocusedRowIndex() == GetRowCount() - 1;
}

void TqvCustomDataController::Scroll(Integer ADistance) {
  // Outside grid mode, scrolling has no effect here.
  if (IsGridMode()) GetProvider()->ScrollGridBuffer(ADistance);
}

Integer TqvCustomDataController::GetLastRowRecordIndex() const {
  Integer count = GetRowCount();
  // Gives -1 for an empty view.
  return count == 0 ? -1 : GetRowInfo(count - 1).RecordIndex;
}

// When no record is focused, the record of the last row gets focus; an empty view stays unfocused.
void TqvCustomDataController::EnsureFocusedRecord() {
  if (GetFocusedRecordIndex() != -1) return;
  Integer record = GetLastRowRecordIndex();
  if (record != -1) ChangeFocusedRecordIndex(record);
}

bool TqvCustomDataController::CanFocusRecord(Integer ARecordIndex) {
  TqvCustomDataProvider* provider = GetProvider();
  // An edit is posted only when the source is inactive and the target is another record. The
  // answer is always true, so the method never blocks a move.
  if (!provider->IsSourceActive() && IsEditing() && ARecordIndex != provider->GetEditingRecordIndex()) Post();
  return true;
}

void TqvCustomDataController::ResetFocusedRow() {
  TqvCustomDataControllerInfo* info = GetDataControllerInfo();
  // While the provider's cursor is moving and the view is already focusing a row, that focusing is
  // left alone.
  if (GetProvider()->GetCursorMoveCount() > 0 && info->IsFocusingRow()) return;
  info->ResetFocusing();
}

// ---------------------------------------------------------------------------------------------
// Selection

void TqvCustomDataController::SetMultiSelect(bool AValue) {
  if (FMultiSelect == AValue) return;
  FMultiSelect = AValue;
  // Each switch turns the single-select flag back on. Turning multi-select off also clears the
  // selection entries held by the view engine.
  FFocusedRowSelected = true;
  if (!AValue) ClearSelection();
}

Integer TqvCustomDataController::GetSelectedCount() const {
  if (FMultiSelect) return GetDataControllerInfo()->GetSelectedCount();
  // In single-select mode the focused row counts as the only selected row while
  // FFocusedRowSelected is set.
  return FFocusedRowSelected && GetFocusedRowIndex() != -1 ? 1 : 0;
}

Integer TqvCustomDataController::GetSelectedRowIndex(Integer AIndex) const {
  if (FMultiSelect) return GetDataControllerInfo()->GetSelectedRowIndex(AIndex);
  return AIndex == 0 && FFocusedRowSelected ? GetFocusedRowIndex() : -1;
}

bool TqvCustomDataController::IsRowSelected(Integer ARowIndex) const {
  if (FMultiSelect) return GetDataControllerInfo()->IsRowSelected(ARowIndex);
  return FFocusedRowSelected && ARowIndex != -1 && ARowIndex == GetFocusedRowIndex();
}

void TqvCustomDataController::ChangeRowSelection(Integer ARowIndex, bool ASelect) {
  // Single-select mode ignores this; there the selection follows focus and FFocusedRowSelected.
  if (FMultiSelect) GetDataControllerInfo()->ChangeRowSelection(ARowIndex, ASelect);
}

void TqvCustomDataController::SelectRows(Integer AFromRowIndex, Integer AToRowIndex) {
  if (!FMultiSelect) return;
  // Either order works and both ends are included, so (7,3) selects rows 3 through 7 inside one
  // update bracket.
  if (AFromRowIndex > AToRowIndex) std::swap(AFromRowIndex, AToRowIndex);
  TUpdateScope update(this);
  for (Integer row = AFromRowIndex; row <= AToRowIndex; ++row) ChangeRowSelection(row, true);
}

void TqvCustomDataController::SelectAll() {
  if (GetRowCount() > 0) SelectRows(0, GetRowCount() - 1);
}

// Entries only: the anchor stays. An empty selection stays as it is, without a notification.
void TqvCustomDataController::ClearSelection() {
  TqvCustomDataControllerInfo* info = GetDataControllerInfo();
  if (info->GetSelectedCount() > 0) info->ClearSelection();
}

void TqvCustomDataController::SelectFocused() {
  TUpdateScope update(this);
  // In single-select mode SelectRows does nothing, so only the clear happens.
  ClearSelection();
  Integer row = GetFocusedRowIndex();
  if (row != -1) SelectRows(row, row);
}

void TqvCustomDataController::SelectOnlyFocusedRow() {
  if (!FMultiSelect) return;
  TUpdateScope update(this);
  ClearSelection();
  Integer row = GetFocusedRowIndex();
  if (row != -1) ChangeRowSelection(row, true);
}

void TqvCustomDataController::SetFocusedRowSelected(bool ASelected) {
  // This applies to single-select mode only. With no focused row the flag changes silently;
  // otherwise the focused row is recorded as the one whose state changed before observers are
  // told.
  if (FMultiSelect || FFocusedRowSelected == ASelected) return;
  FFocusedRowSelected = ASelected;
  Integer row = GetFocusedRowIndex();
  if (row == -1) return;
  FPrevSelectedCount = 1;
  FPrevSingleSelectedRow = row;
  Change(dccSelection);
}

void TqvCustomDataController::SetSelectionAnchor(Integer ARowIndex) {
  TqvCustomDataControllerInfo* info = GetDataControllerInfo();
  // The row index is validated before it becomes the anchor; -1 is the unset value, so use
  // ClearSelectionAnchor to clear it.
  info->CheckRowIndex(ARowIndex);
  info->GetSelection()->AnchorRowIndex = ARowIndex;
}

void TqvCustomDataController::ClearSelectionAnchor() { GetDataControllerInfo()->ClearSelectionAnchor(); }

Integer TqvCustomDataController::GetSelectionAnchorRowIndex() const {
  return GetDataControllerInfo()->GetSelection()->AnchorRowIndex;
}

bool TqvCustomDataController::IsSelectionAnchorSet() const { return GetSelectionAnchorRowIndex() != -1; }

void TqvCustomDataController::SelectFromAnchor(Integer ARowIndex, bool AKeepSelection) {
  if (!IsSelectionAnchorSet()) return;
  TUpdateScope update(this);
  Integer anchor = GetSelectionAnchorRowIndex();
  if (!AKeepSelection) ClearSelection();
  // Selects from the anchor to ARowIndex in either direction, both ends included.
  SelectRows(anchor, ARowIndex);
}

// ---------------------------------------------------------------------------------------------
// Bookmark

bool TqvCustomDataController::SaveBookmark() {
  Integer record = GetFocusedRecordIndex();
  // Returns false when the focused record is already the bookmark, so SaveBookmarkAndNotify sends
  // no notification. With no focus, -1 is saved, which is the unset value.
  if (record == FBookmarkRecordIndex) return false;
  FBookmarkRecordIndex = record;
  return true;
}

void TqvCustomDataController::SaveBookmarkAndNotify() {
  if (SaveBookmark()) Change(dccBookmark);
}

// No notification; use ClearBookmarkAndNotify for that.
void TqvCustomDataController::ClearBookmark() { FBookmarkRecordIndex = -1; }

void TqvCustomDataController::ClearBookmarkAndNotify() {
  if (!IsBookmarkAvailable()) return;
  ClearBookmark();
  Change(dccBookmark);
}

bool TqvCustomDataController::GotoBookmark() {
  Integer record = FBookmarkRecordIndex;
  TAliveToken alive = AliveToken();
  ChangeFocusedRecordIndex(record);
  // Success needs a live controller, a set bookmark and focus actually landing on that record.
  // With no bookmark set, focus is removed.
  return alive && record != -1 && GetFocusedRecordIndex() == record;
}

void TqvCustomDataController::GotoBookmarkIfSet() {
  if (IsBookmarkAvailable()) GotoBookmark();
}

bool TqvCustomDataController::IsBookmarkRow(Integer ARowIndex) const {
  return IsBookmarkAvailable() && GetRowInfo(ARowIndex).RecordIndex == FBookmarkRecordIndex;
}

// While a rebuild is pending the record list is stale: only a record that is gone counts then.
bool TqvCustomDataController::IsBookmarkLost(Integer ARecordIndex) const {
  // The record being removed is the bookmark itself.
  if (ARecordIndex != -1 && ARecordIndex == FBookmarkRecordIndex) return true;
  // An unset bookmark, or one past the current record count, is lost.
  if (FBookmarkRecordIndex < 0 || FBookmarkRecordIndex >= GetRecordCount()) return true;
  TqvCustomDataControllerInfo* info = GetDataControllerInfo();
  bool listCurrent = !(info->GetChanges() & dcicLoad) && !info->IsUpdating();
  return listCurrent && GetFilteredIndexByRecordIndex(FBookmarkRecordIndex) == -1;
}

// Deleting another record never loses the bookmark; one before it moves the bookmark down.
void TqvCustomDataController::CheckBookmark(Integer ARecordIndex) {
  if (!IsBookmarkAvailable()) return;
  // For example, with bookmark 5, deleting record 2 makes it 4, while deleting record 7 leaves it
  // at 5. ARecordIndex -1 asks for the general check only.
  if (ARecordIndex >= 0 && ARecordIndex != FBookmarkRecordIndex) {
    if (ARecordIndex < FBookmarkRecordIndex) ShiftBookmark(ARecordIndex, -1);
    return;
  }
  if (!IsBookmarkLost(ARecordIndex)) return;
  ClearBookmark();
  Change(dccBookmark);
}

void TqvCustomDataController::ShiftBookmark(Integer AFirstRecord, Integer ADelta) {
  // Records at or after AFirstRecord move by ADelta; an unset bookmark stays -1.
  if (FBookmarkRecordIndex >= AFirstRecord && FBookmarkRecordIndex != -1) FBookmarkRecordIndex += ADelta;
}

// ---------------------------------------------------------------------------------------------
// Loading and structure

// Each step notifies the view, whose handlers may free the controller.
void TqvCustomDataController::Refresh() {
  TAliveToken alive = AliveToken();
  // Any pending edit is cancelled before the view is rebuilt, then the bookmark and the single
  // selection are checked against the new rows.
  Cancel();
  if (!alive) return;
  UpdateView();
  if (!alive) return;
  CheckBookmark(-1);
  SyncSingleSelectedRow();
}

void TqvCustomDataController::ActiveChanged(bool AActive) {
  FActive = AActive;
  CheckStructure(GetProvider()->IsDataAvailable());
  // The master's details are checked after this controller's structure has been updated.
  if (TqvCustomDataController* master = GetMasterDataController()) master->CheckDetails();
}

void TqvCustomDataController::LayoutChanged(Integer) {
  CheckStructure(GetProvider()->IsDataAvailable());
  Change(dccLayout);
}

// A structure change inside an update bracket reloads without its data now; the pending
// notifications repeat the check after the bracket, this time loading.
void TqvCustomDataController::CheckStructure(bool AUpdateFields) {
  if (FCheckingStructure) return;
  // Re-entry from a reload's own notifications is ignored; the scope restores the flag on exit.
  TValueScope checking(FCheckingStructure, true);
  if (IsUpdateLocked()) FStructureResetPending = true;
  if (IsReloadAllowed()) Reload(AUpdateFields);
}

// A reset structure stays marked until its data were loaded, so the deferred reload may load.
void TqvCustomDataController::Reload(bool AUpdateFields) {
  bool loaded = false;
  {
    TUpdateScope update(this);
    if (IsReloadAllowed()) {
      // Fields are updated when the caller asks for it or when the provider reports a structure.
      if (AUpdateFields || GetProvider()->IsStructureAvailable()) UpdateFields();
      loaded = !FStructureResetPending;
      if (loaded) LoadData();
    }
    // The view is refreshed even when no reload was allowed.
    GetDataControllerInfo()->RefreshView();
  }
  // The flag is cleared after the bracket has closed, so the notifications replayed at its end
  // still find reload allowed.
  if (loaded) FStructureWasReset = false;
}

bool TqvCustomDataController::IsReloadAllowed() const { return IsProviderMode() || FStructureWasReset; }

void TqvCustomDataController::ResetStructure() {
  TUpdateScope update(this);
  // Editing is ended before the storage is cleared. LayoutChanged runs last, inside this bracket,
  // once FStructureWasReset makes a reload allowed.
  if (FProvider) FProvider->EndEditing();
  FStorage->Clear(false);
  ClearBookmark();
  CheckSelectionAndBookmark(-1);
  FStorage->SetStoredValuesOnly(IsProviderMode() || IsGridMode());
  UpdateKeyField();
  FStructureWasReset = true;
  LayoutChanged(2);
}

// Provider mode keeps each record's handle in an internal integer field.
void TqvCustomDataController::UpdateKeyField() {
  bool needed = GetProvider()->GetUserDataSource() != nullptr;
  if (needed && !FKeyField) {
    FKeyField = CreateInternalField();
    FKeyField->ChangeValueType(TqvIntegerValueType::Class());
  } else if (!needed && FKeyField) {
    TqvCustomDataField* field = FKeyField;
    FKeyField = nullptr;
    // FKeyField is cleared before the free, so the controller never holds a freed field.
    Free(field);
  }
}

void TqvCustomDataController::UpdateFields() {
  // The Updated flags mark fields done. UpdateField may destroy fields and shift indices, so the
  // scan restarts from 0 and skips fields already done. Each field is updated at most once per
  // call, which ends the loop.
  for (Integer i = 0; i < FFields->GetCount(); ++i) FFields->GetItem(i)->Updated = false;
  bool restart = true;
  while (restart) {
    restart = false;
    FFields->FieldDestroyed = false;
    for (Integer i = 0; i < FFields->GetCount() && !restart; ++i) {
      TqvCustomDataField* field = FFields->GetItem(i);
      if (field->Updated) continue;
      field->Updated = true;
      UpdateField(field);
      restart = FFields->FieldDestroyed;
    }
  }
}

void TqvCustomDataController::LoadData() {
  TqvCustomDataProvider* provider = GetProvider();
  // A running append in append-only mode keeps the stored records.
  if (!(IsAppendOnlyMode() && FAppendInProgress)) FStorage->Clear(provider->IsPostingNewItemRow());
  // Pattern controllers and append-only mode load no records, but still signal dccData and finish.
  if (provider->IsDataAvailable() && !IsAppendOnlyMode() && !IsPattern()) {
    if (IsGridMode()) {
      FStorage->BeginLoad();
      provider->LoadGridModeBuffer();
      FStorage->EndLoad();
    } else {
      TqvProviderLoadScope load(provider);
      provider->First();
      // Moving to the first record can change the provider's structure, so fields are updated
      // before any record is read.
      if (provider->GetStructureChanged()) UpdateFields();
      FStorage->BeginLoad();
      if (IsProviderMode()) {
        provider->LoadRecordHandles();
      } else {
        std::unique_ptr<TqvValueDefReader> reader(provider->CreateValueDefReader());
        // Without a reader no records can be read, so a data-read error is raised.
        if (!reader) RaiseDataControllerError(&sqvDataReadError);
        TqvRecordsReader records(FStorage.get(), reader.get());
        while (!provider->IsEOF()) {
          // For each source record: append a storage record, fill it from the reader, report its
          // index, then advance the source.
          Integer record = FStorage->AppendRecord();
          records.Read(record);
          provider->RecordLoaded(record);
          provider->Next();
        }
      }
      FStorage->EndLoad();
    }
    CheckSelectionAndBookmark(-1);
    ResetFocusedRow();
  }
  Change(dccData);
  LoadFinished();
}

void TqvCustomDataController::BeginLoadData() {
  // The provider position saved here is restored in EndLoadData, which closes the steps in reverse
  // order.
  GetProvider()->BeginLoad();
  GetProvider()->SavePosition();
  FStorage->BeginLoad();
}

void TqvCustomDataController::EndLoadData() {
  FStorage->EndLoad();
  GetProvider()->RestorePosition();
  GetProvider()->EndLoad();
  ResetFocusedRow();
  GetDataControllerInfo()->RefreshView();
}

void TqvCustomDataController::LoadFinished() {
  // dccMasterFocus is signalled only when GetDetailMode() returns 2 and a master record index is
  // set.
  if (GetDetailMode() == 2 && FMasterRecordIndex != -1) Change(dccMasterFocus);
  DoLoadFinished();
}

void TqvCustomDataController::CheckGridModeChange() {
  TqvCustomDataProvider* provider = GetProvider();
  bool gridMode = provider->IsGridMode();
  // Setting the grouped state can change the provider's grid mode; the before/after comparison
  // triggers a structure reset only on a real change.
  provider->SetGrouped(GetGroups()->GetGroupingItemCount() > 0);
  if (provider->IsGridMode() != gridMode) ResetStructure();
}
