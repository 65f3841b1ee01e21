/*
 * Implements editing on the dataset's record window. Edit, Insert and Append put a buffer into
 * edit or insert state. SetFieldValue changes values and marks columns in FAssigned, and Post or
 * Cancel end the state. Post writes through the storage, rereads the written record, fetches the
 * identity list again when other records changed, and reopens the window at the written record;
 * Delete and Cancel return the same way. After SetState each checks an alive token before using
 * the dataset, and StorageChanged defers a reload while editing.
 */
#include <algorithm>
#include <utility>

#include "platform/data/DB.h"
#include "platform/data/DBConsts.h"
#include "platform/data/DBStorage.h"

namespace {

// A value as a message shows it.
String ValueText(const Variant& AValue) {
  // VarToStr can fail for types without a text form; the message then names the type instead.
  try {
    return VarToStr(AValue);
  } catch (const EVariantError&) {
    return VarTypeAsText(VarType(AValue));
  }
}

}  // namespace

// Requires FActiveRecord to index an existing buffer.
TDataSet::TRecordBuffer& TDataSet::ActiveBuffer() { return FBuffers[static_cast<size_t>(FActiveRecord)]; }


void TDataSet::CheckCanModify() const {
  if (!GetCanModify()) DatabaseErrorFmt(&SDataSetReadOnly, {}, const_cast<TDataSet*>(this));
}

void TDataSet::UpdateRecord() {
  if (!IsEditState(FState)) DatabaseErrorFmt(&SNotEditing, {}, this);
  DataEvent(deUpdateRecord, 0);
}

// Ends an edit so browsing can continue. Controls write their pending values first; then the
// record posts if anything was modified, or the edit is cancelled.
void TDataSet::EndEditForBrowse() {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert) return;
  UpdateRecord();
  if (FModified)
    Post();
  else
    Cancel();
}

void TDataSet::Edit() {
  if (FState == dsEdit || FState == dsInsert) return;
  // With no record to edit, Edit starts an insert instead.
  if (FBuffers.empty()) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  // Edit what the storage holds now; a record another connection removed cannot be edited.
  TRecordBuffer& buffer = ActiveBuffer();
  TRecordBuffer current;
  // A read error here leaves both the buffer and the state unchanged.
  ReadBuffer(current, buffer.Id);
  buffer = current;
  FEditOriginal = std::move(current);
  // Post passes these flags with the values to storage, and treats an edit with none set as
  // unchanged.
  FAssigned.assign(FFieldDefs.size(), false);
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
}

void TDataSet::BeginInsertAppend() {
  CheckBrowseMode();
  CheckCanModify();
  FAssigned.assign(FFieldDefs.size(), false);
}

TDataSet::TRecordBuffer TDataSet::NewBuffer() const {
  TRecordBuffer buffer;
  buffer.IsNew = true;
  buffer.Values.assign(FFieldDefs.size(), Variant::Null());
  return buffer;
}

void TDataSet::Insert() {
  BeginInsertAppend();
  // Cancel returns to the record the insert started at, or to position 0 when there was none.
  FHasInsertReturn = !FBuffers.empty();
  FInsertReturnId = FHasInsertReturn ? ActiveBuffer().Id : 0;
  Integer row = FBuffers.empty() ? 0 : FActiveRecord;
  FBuffers.insert(static_cast<size_t>(row), NewBuffer());
  // The new row pushes the window's last record out when the window was full.
  if (static_cast<Integer>(FBuffers.size()) > FBufferCount) FBuffers.pop_back();
  FActiveRecord = row;
  SetState(dsInsert);
  DataEvent(deDataSetChange, 0);
}

void TDataSet::Append() {
  BeginInsertAppend();
  Integer count = FIds.Count();
  // Example: with 50 records and 10 buffers, records 41 to 49 fill rows 0 to 8 and the new record
  // takes row 9.
  Integer kept = std::min(count, FBufferCount - 1);
  FillWindow(count - kept, kept);
  FBuffers.push_back(NewBuffer());
  FActiveRecord = kept;
  // Cancel goes back to the last record, next to where the new one was.
  FHasInsertReturn = count > 0;
  FInsertReturnId = FHasInsertReturn ? FIds.Back() : 0;
  FBof = false;
  FEof = true;
  SetState(dsInsert);
  DataEvent(deDataSetChange, 0);
}

void TDataSet::CheckRequiredFields() {
  for (TField* field : FFields) {
    if (field->FColumn < 0 || !field->GetRequired()) continue;
    const Variant& value = ActiveBuffer().Values[static_cast<size_t>(field->FColumn)];
    if (!VarIsNull(value) && !VarIsEmpty(value)) continue;
    field->FocusControl();
    DatabaseErrorFmt(&SFieldRequired, {field->GetDisplayName()}, this);
  }
}

void TDataSet::Post() {
  // Controls write their pending values first; the state is checked again after that event.
  UpdateRecord();
  if (FState != dsEdit && FState != dsInsert) return;
  CheckRequiredFields();
  TRecordBuffer& buffer = ActiveBuffer();
  bool inserting = FState == dsInsert;
  // An edit with no assigned column writes nothing, though the record is still read again below.
  bool changed = std::find(FAssigned.begin(), FAssigned.end(), true) != FAssigned.end();
  // The list changes with the write below: all of it as it was before.
  FIds.LoadAll();
  // The storage writes all or nothing; until it has, nothing here changes.
  TRecordId id = buffer.Id;
  if (inserting)
    id = FStorage->InsertRecord(buffer.Values, FAssigned);
  else if (changed)
    id = FStorage->UpdateRecord(buffer.Id, buffer.Values, FAssigned);
  Integer oldPosition = inserting ? -1 : RecordPosition(buffer.Id);
  // The identity list is fetched again only if a reload was pending, or if WroteOthers is true
  // after an insert or a real update.
  bool storageChanged = std::exchange(FReloadPending, false) || ((inserting || changed) && FStorage->WroteOthers());
  bool reread = storageChanged && FetchIdsAfterWrite();
  // An update that gave the record a new identity drops the old entry; the new one is added below.
  if (!reread && oldPosition >= 0 && id != buffer.Id) FIds.Erase(oldPosition);
  bool readable = true;
  try {
    TRecordBuffer written;
    ReadBuffer(written, id);  // with the defaults and numbering the storage added
    buffer = std::move(written);
  } catch (const EDatabaseError&) {
    readable = false;  // written, but not readable now: show what was written, unless it is gone
    buffer.Id = id;
    buffer.IsNew = false;
  }
  // The record stays listed even when it no longer passes the filter.
  if ((readable || !reread) && RecordPosition(id) < 0) FIds.Insert(id);
  // SetState runs handlers that may destroy the dataset; the token tells whether members may still
  // be used.
  TAliveToken alive = AliveToken();
  SetState(dsBrowse);
  if (!alive) return;
  Integer position = RecordPosition(id);
  // After a reread every buffer is read again; otherwise the window keeps the buffers that are
  // still valid.
  PlaceWindow(position >= 0 ? position : std::max(0, oldPosition), FActiveRecord, reread);
  FBof = FEof = FBuffers.empty();
  DataEvent(deDataSetChange, 0);
}

// Replaces the identity list with the storage's current one, or returns false and keeps the old
// list.
bool TDataSet::FetchIdsAfterWrite() {
  std::vector<TRecordId> ids;
  try {
    FStorage->FetchIds(ids);
  } catch (const EDatabaseError&) {
    return false;  // written all the same: keep the records as they were listed
  }
  FIds.Assign(std::move(ids));
  return true;
}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  bool inserting = FState == dsInsert;
  // An edit puts back the record as it was read at Edit.
  if (!inserting) ActiveBuffer() = FEditOriginal;
  TAliveToken alive = AliveToken();
  SetState(dsBrowse);
  if (!alive) return;
  bool reload = std::exchange(FReloadPending, false);
  if (inserting) {
    // Only the unposted new buffer leaves; the others stay for PlaceWindow to reuse.
    FBuffers.erase_if([](const TRecordBuffer& b) { return b.IsNew; });
    ReturnTo(FHasInsertReturn, FInsertReturnId, reload);
  } else if (reload) {
    ReturnTo(true, ActiveBuffer().Id, reload);
  }
  DataEvent(deDataSetChange, 0);
}

void TDataSet::ReturnTo(bool AHasId, TRecordId AId, bool AReload) {
  try {
    if (AReload) FIds.Reset(FStorage.get());
    PlaceWindow(AHasId ? RecordPosition(AId) : 0, FActiveRecord, AReload);
  } catch (const EDatabaseError&) {
    // Cancel never fails: records that cannot be read (a dropped table) are not shown; Refresh
    // reads them again.
    FIds.Clear();
    FBuffers.clear();
    FWindowStart = FActiveRecord = 0;
  }
  FBof = FEof = FBuffers.empty();
}

// In browse state the records reload at once; during an edit the reload waits for Post or Cancel,
// which read FReloadPending.
void TDataSet::StorageChanged() {
  if (FState == dsBrowse)
    ReloadRecords();
  else if (IsEditState(FState))
    FReloadPending = true;
}

void TDataSet::Delete() {
  CheckActive();
  // Deleting an unposted insert just cancels it.
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  if (FBuffers.empty()) DatabaseErrorFmt(&SDataSetEmpty, {}, this);
  CheckCanModify();
  TRecordId id = ActiveBuffer().Id;
  FIds.LoadAll();  // as it was before the write
  FStorage->DeleteRecord(id);
  Integer position = RecordPosition(id);
  bool reread = FStorage->WroteOthers() && FetchIdsAfterWrite();
  if (!reread && position >= 0) FIds.Erase(position);
  FBuffers.erase(static_cast<size_t>(FActiveRecord));
  TAliveToken alive = AliveToken();
  SetState(dsBrowse);
  if (!alive) return;
  // The same position now holds the record after the deleted one, or the last record when the
  // deleted one was last.
  PlaceWindow(position, FActiveRecord, reread);
  FBof = FEof = FBuffers.empty();
  DataEvent(deDataSetChange, 0);
}

void TDataSet::SetFieldValue(TField* AField, const Variant& Value) {
  if (!IsEditState(FState)) DatabaseErrorFmt(&SNotEditing, {}, this);
  if (!AField->GetCanModify()) DatabaseErrorFmt(&SFieldReadOnly, {AField->GetDisplayName()}, this);
  Variant converted;
  try {
    // Both kinds of conversion error become one database error naming the value and the field.
    converted = CoerceToFieldType(Value, AField->GetDataType());
  } catch (const EConvertError&) {
    DatabaseErrorFmt(&SInvalidFieldValue, {ValueText(Value), AField->GetDisplayName()}, this);
  } catch (const EVariantError&) {
    DatabaseErrorFmt(&SInvalidFieldValue, {ValueText(Value), AField->GetDisplayName()}, this);
  }
  // Null values skip the range check.
  if (!VarIsNull(converted)) AField->CheckRange(converted);
  size_t column = static_cast<size_t>(AField->FColumn);
  ActiveBuffer().Values[column] = converted;
  // Marks the column so Post passes it as assigned.
  FAssigned[column] = true;
  FModified = true;
  DataEvent(deFieldChange, reinterpret_cast<NativeInt>(AField));
}
