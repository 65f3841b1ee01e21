/*
 * Implements a dataset component that opens a storage object, checks its column definitions, ties
 * field objects to columns, keeps a window of record buffers and tells attached data sources about
 * changes. Opening runs through DoOpen: the storage is created and opened, fields are created or
 * bound, the storage is told which columns to read and which filter to apply, and the first window
 * is placed; DoClose releases all of this again. Events to links pass through SendDataEvent, which
 * DisableControls and EnableControls can hold back and later replay as one pending event. Routines
 * that call out to links hold an alive token, because a handler may destroy the dataset. Filter
 * changes are applied to the storage and the records reloaded, and the old filter is put back if
 * the reload fails.
 */
#include <algorithm>

#include "platform/data/DB.h"
#include "platform/data/DBConsts.h"
#include "platform/data/DBFields.h"
#include "platform/data/DBFilter.h"
#include "platform/data/DBStorage.h"
#include "platform/rtl/ClassesConsts.h"

QJ_IMPLEMENT_CLASS(EDatabaseError)
QJ_IMPLEMENT_CLASS(TDataSet)

bool IsEditState(TDataSetState AState) { return AState == dsEdit || AState == dsInsert || AState == dsSetKey; }

// Prefixes the message with the component's name, as in "Orders: message", only when a named
// component is given; either way it throws.
void DatabaseError(const String& Message, TComponent* Component) {
  if (Component && !Component->GetName().empty()) throw EDatabaseError(Component->GetName() + ": " + Message);
  throw EDatabaseError(Message);
}

void DatabaseErrorFmt(PResStringRec Res, TFormatArgs Args, TComponent* Component) {
  DatabaseError(Format(LoadResString(Res), Args), Component);
}

// APos is 1-based. For "A; B" and APos 1: i stops at the ';' at 2, the result is "A", and APos
// becomes 3; the next call runs i past the end to 5, returns "B", and APos 5 ends a caller's loop.
String ExtractFieldName(const String& AFields, Integer& APos) {
  Integer i = APos;
  while (i <= Length(AFields) && AFields[static_cast<size_t>(i - 1)] != ';') ++i;
  String result = Trim(Copy(AFields, APos, i - APos));
  if (i <= Length(AFields)) ++i;
  APos = i;
  return result;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet() {
  // Freed without BeforeDestruction: let go of the others without calling out.
  for (TDataSource* source : FDataSources) source->FDataSet = nullptr;
  for (TField* field : FFields) {
    field->FDataSet = nullptr;
    field->FColumn = -1;
  }
}

void TDataSet::BeforeDestruction() {
  inherited::BeforeDestruction();
  // Close sends state events whose handlers may destroy this dataset; the token lets the source
  // loop stop if that happens.
  TAliveToken alive = AliveToken();
  Close();
  while (alive && !FDataSources.empty()) FDataSources.back()->SetDataSet(nullptr);
  while (!FFields.empty()) RemoveField(FFields.back());
}

void TDataSet::CheckActive() const {
  // The const_cast only serves the error routine's signature; the call always throws.
  if (!GetActive()) DatabaseErrorFmt(&SDataSetClosed, {}, const_cast<TDataSet*>(this));
}

void TDataSet::CheckInactive() const {
  if (GetActive()) DatabaseErrorFmt(&SDataSetOpen, {}, const_cast<TDataSet*>(this));
}

bool TDataSet::GetCanModify() const { return GetActive() && FStorage->CanModify(); }

bool TDataSet::IsEmpty() const { return FBuffers.empty(); }

void TDataSet::SetActive(bool Value) {
  if (Value == GetActive()) return;
  if (Value)
    DoOpen();
  else
    DoClose();
}

// Storage and definitions stay local until names are checked pairwise and case-insensitively, so a
// duplicate throws with the local storage freed and the dataset's members untouched.
void TDataSet::DoOpen() {
  std::unique_ptr<TDataSetStorage> storage = CreateStorage();
  std::vector<TFieldDef> defs;
  storage->Open(defs);
  for (size_t i = 0; i < defs.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (AnsiSameText(defs[i].Name, defs[j].Name)) DatabaseErrorFmt(&SDuplicateFieldName, {defs[i].Name}, this);
  FStorage = std::move(storage);
  FFieldDefs = std::move(defs);
  // Any failure in binding, filtering or reading the first window undoes everything set so far and
  // rethrows; user-supplied fields survive unbound, while default fields are freed.
  try {
    if (FFields.empty())
      CreateFields();
    else
      BindFields();
    AskForBoundColumns();
    if (FFiltered && FFilterExpression)
      FStorage->SetFilter(FFilterExpression.get(), (FFilterOptions & foCaseInsensitive) != 0);
    FIds.Reset(FStorage.get());
    PlaceWindow(0, 0);
  } catch (...) {
    UnbindFields();
    DestroyDefaultFields();
    FIds.Clear();
    FBuffers.clear();
    FFieldDefs.clear();
    FStorage.reset();
    throw;
  }
  FBof = true;
  // Eof starts true only when the first window read no record.
  FEof = FBuffers.empty();
  SetState(dsBrowse);
}

void TDataSet::DoClose() {
  TAliveToken alive = AliveToken();
  // The state change is announced while storage and buffers still exist; if a handler destroyed
  // the dataset, no member may be touched afterwards.
  SetState(dsInactive);
  if (!alive) return;
  FIds.Clear();
  FBuffers = TRingWindow<TRecordBuffer>();
  // Assigning a fresh vector gives up its held memory, not just its rows.
  FReadRows = std::vector<std::vector<Variant>>();
  FEditOriginal = TRecordBuffer();
  FAssigned.clear();
  FReloadPending = false;
  FStorage.reset();
  FFieldDefs.clear();
  UnbindFields();
  DestroyDefaultFields();
  FWindowStart = 0;
  FActiveRecord = 0;
  FBof = FEof = true;
}

// Each real change clears FModified and notifies links; setting the same state sends nothing.
void TDataSet::SetState(TDataSetState AState) {
  if (AState == FState) return;
  FState = AState;
  FModified = false;
  DataEvent(deUpdateState, 0);
}

// ---------------------------------------------------------------------------------------------
// Fields

void TDataSet::CreateFields() {
  // Each definition gets a field of the class chosen for its type, and its column is the
  // definition's position; precision is copied only when positive. FDefaultFields marks these
  // fields for freeing at close.
  for (size_t i = 0; i < FFieldDefs.size(); ++i) {
    const TFieldDef& def = FFieldDefs[i];
    TField* field = static_cast<TField*>(DefaultFieldClass(def.DataType)->Create(this));
    field->FFieldName = def.Name;
    field->SetDataType(def.DataType);
    field->FSize = def.Size;
    field->FRequired = def.Required;
    if (auto* bcd = As<TBCDField>(field); bcd && def.Precision > 0) bcd->SetPrecision(def.Precision);
    if (auto* fmt = As<TFMTBCDField>(field); fmt && def.Precision > 0) fmt->SetPrecision(def.Precision);
    field->FColumn = static_cast<Integer>(i);
    AddField(field);
  }
  FDefaultFields = true;
}

void TDataSet::BindFields() {
  for (TField* field : FFields) {
    if (field->GetFieldKind() == fkAggregate) continue;  // no column: its value is Null
    // Lookup fields have no column either; they need complete lookup settings, and each of their
    // key field names must resolve here, since FieldByName throws on an unknown name. The list
    // itself is discarded.
    if (field->GetFieldKind() == fkLookup) {
      if (!field->GetLookupDataSet() || field->GetKeyFields().empty() || field->GetLookupKeyFields().empty() ||
          field->GetLookupResultField().empty())
        DatabaseErrorFmt(&SLookupInfoError, {field->GetDisplayName()}, this);
      TList keys;  // the key fields must exist here
      GetFieldList(&keys, field->GetKeyFields());
      continue;
    }
    // Data fields match a definition by case-insensitive name, and the match's index becomes the
    // column.
    auto def = std::find_if(FFieldDefs.begin(), FFieldDefs.end(),
                            [&](const TFieldDef& d) { return AnsiSameText(d.Name, field->GetFieldName()); });
    if (def == FFieldDefs.end()) DatabaseErrorFmt(&SFieldNotFound, {field->GetFieldName()}, this);
    field->FColumn = static_cast<Integer>(def - FFieldDefs.begin());
  }
}

// Records are read with the columns that fields read, and no others.
void TDataSet::AskForBoundColumns() {
  // With three definitions and fields only on columns 0 and 2, bound is {true, false, true} and
  // the storage is told to read two columns; when every column is bound, nothing is sent.
  std::vector<bool> bound(FFieldDefs.size(), false);
  for (const TField* field : FFields)
    if (field->FColumn >= 0) bound[static_cast<size_t>(field->FColumn)] = true;
  if (std::find(bound.begin(), bound.end(), false) != bound.end()) FStorage->SetReadColumns(bound);
}

void TDataSet::UnbindFields() {
  for (TField* field : FFields) field->FColumn = -1;
}

// Only fields made by CreateFields are freed. Swapping empties FFields first, so nothing finds a
// half-freed field, and they go in reverse creation order with their back pointer cleared.
void TDataSet::DestroyDefaultFields() {
  if (!FDefaultFields) return;
  FDefaultFields = false;
  std::vector<TField*> fields;
  fields.swap(FFields);
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
    (*it)->FDataSet = nullptr;
    Free(*it);
  }
}

void TDataSet::AddField(TField* AField) {
  FFields.push_back(AField);
  AField->FDataSet = this;
}

// A field not in the list still has its dataset and column cleared.
void TDataSet::RemoveField(TField* AField) {
  auto it = std::find(FFields.begin(), FFields.end(), AField);
  if (it != FFields.end()) FFields.erase(it);
  AField->FDataSet = nullptr;
  AField->FColumn = -1;
}

// An empty name never conflicts, and a field may keep its own name.
void TDataSet::CheckFieldName(const String& AName, const TField* AField) const {
  if (AName.empty()) return;
  TField* other = FindField(AName);
  if (other && other != AField) DatabaseErrorFmt(&SDuplicateFieldName, {AName}, const_cast<TDataSet*>(this));
}

TField* TDataSet::GetField(Integer Index) const {
  if (Index < 0 || Index >= GetFieldCount()) TList::Error(&SListIndexError, Index);
  return FFields[static_cast<size_t>(Index)];
}

TField* TDataSet::FindField(const String& AFieldName) const {
  for (TField* field : FFields)
    if (AnsiSameText(field->GetFieldName(), AFieldName)) return field;
  return nullptr;
}

TField* TDataSet::FieldByName(const String& AFieldName) const {
  TField* field = FindField(AFieldName);
  if (!field) DatabaseErrorFmt(&SFieldNotFound, {AFieldName}, const_cast<TDataSet*>(this));
  return field;
}

void TDataSet::GetFieldList(TList* AList, const String& AFieldNames) const {
  Integer pos = 1;
  while (pos <= Length(AFieldNames)) AList->Add(FieldByName(ExtractFieldName(AFieldNames, pos)));
}

// A single name returns its value directly; "A;B" returns a 0-based variant array of two values.
Variant TDataSet::GetFieldValues(const String& AFieldNames) const {
  TList fields;
  GetFieldList(&fields, AFieldNames);
  if (fields.GetCount() == 1) return static_cast<TField*>(fields[0])->GetValue();
  Variant values = VarArrayCreate(0, fields.GetCount() - 1, varVariant);
  for (Integer i = 0; i < fields.GetCount(); ++i) values.SetElement(i, static_cast<TField*>(fields[i])->GetValue());
  return values;
}

void TDataSet::SetFieldValues(const String& AFieldNames, const Variant& Value) {
  TList fields;
  GetFieldList(&fields, AFieldNames);
  if (fields.GetCount() == 1) {
    static_cast<TField*>(fields[0])->SetValue(Value);
    return;
  }
  // The value must be an array with exactly one element per field, whatever its low bound; with
  // bounds 1..2 for "A;B", A gets element 1 and B element 2.
  if (!VarIsArray(Value) || Value.ArrayHighBound() - Value.ArrayLowBound() + 1 != fields.GetCount())
    DatabaseErrorFmt(&SFieldValueCount, {AFieldNames, fields.GetCount()}, this);
  for (Integer i = 0; i < fields.GetCount(); ++i)
    static_cast<TField*>(fields[i])->SetValue(Value.GetElement(Value.ArrayLowBound() + i));
}

bool TDataSet::IsLinkedTo(const TDataSource* ASource) const {
  // Walks the master chain through each data source's dataset; the visited list ends a cycle with
  // false.
  std::vector<const TDataSet*> visited;
  for (const TDataSet* dataSet = this; dataSet;) {
    if (std::find(visited.begin(), visited.end(), dataSet) != visited.end()) return false;
    visited.push_back(dataSet);
    TDataSource* master = dataSet->GetDataSource();
    if (!master) return false;
    if (master == ASource) return true;
    dataSet = master->GetDataSet();
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Events to links

void TDataSet::SendDataEvent(TDataEvent Event, NativeInt Info) {
  // While disabled, events are dropped; a layout change, or a state change while inactive, raises
  // the pending replay from deDataSetChange to deLayoutChange.
  if (FDisableCount > 0) {
    if (Event == deLayoutChange || (Event == deUpdateState && FState == dsInactive)) FEnableEvent = deLayoutChange;
    return;
  }
  TAliveToken alive = AliveToken();
  // Iterating a copy lets handlers add or remove sources; removed ones are skipped, and the loop
  // ends if the dataset was destroyed.
  std::vector<TDataSource*> sources = FDataSources;
  for (TDataSource* source : sources) {
    if (std::find(FDataSources.begin(), FDataSources.end(), source) == FDataSources.end()) continue;
    source->DataEvent(Event, Info);
    if (!alive) return;
    // For deFocusControl, Info points to a field pointer; once that pointer is null, the remaining
    // sources are not asked.
    if (Event == deFocusControl && !*reinterpret_cast<TField**>(Info)) return;
  }
}

void TDataSet::DisableControls() {
  // Calls nest; only the outermost one records the state and resets the pending event.
  if (FDisableCount == 0) {
    FDisableState = FState;
    FEnableEvent = deDataSetChange;
  }
  ++FDisableCount;
}

void TDataSet::EnableControls() {
  // Calling this while not disabled does nothing, and only the call that brings the count to zero
  // sends events.
  if (FDisableCount == 0 || --FDisableCount > 0) return;
  TAliveToken alive = AliveToken();
  DataEvent(deDisabledStateChange, 0);
  if (!alive) return;
  if (FDisableState != FState) {
    DataEvent(deUpdateState, 0);
    if (!alive) return;
  }
  // The pending event is replayed only if the dataset was open both before and after.
  if (FDisableState != dsInactive && FState != dsInactive) DataEvent(FEnableEvent, 0);
}

void TDataSet::AddDataSource(TDataSource* ASource) {
  FDataSources.push_back(ASource);
  UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* ASource) {
  auto it = std::find(FDataSources.begin(), FDataSources.end(), ASource);
  if (it != FDataSources.end()) FDataSources.erase(it);
  UpdateBufferCount();
}

// Sources and links come and go through here: it also notes whether any link is left to hear events.
void TDataSet::UpdateBufferCount() {
  FHasLinks = std::any_of(FDataSources.begin(), FDataSources.end(),
                          [](const TDataSource* ASource) { return !ASource->FDataLinks.empty(); });
  // The count is at least 1 and the largest that any source's links need.
  Integer count = 1;
  for (TDataSource* source : FDataSources) count = std::max(count, source->MaxLinkBufferCount());
  if (count == FBufferCount) return;
  FBufferCount = count;
  // A new record has no place among the records yet; the window follows at Post or Cancel.
  if (!GetActive() || FState == dsInsert || FBuffers.empty()) return;
  Integer oldStart = FWindowStart;
  // The window is rebuilt around the absolute current record, keeping it no further than the last
  // slot. If the start moves from 10 to 8, shift is -2, so a link's first record 3 becomes 5
  // before clamping.
  PlaceWindow(FWindowStart + FActiveRecord, std::min(FActiveRecord, FBufferCount - 1));
  Integer shift = FWindowStart - oldStart;
  for (TDataSource* source : FDataSources)
    for (TDataLink* link : source->FDataLinks)
      if (link->FActive) link->FFirstRecord = link->ClampWindow(link->FFirstRecord - shift);
}

// ---------------------------------------------------------------------------------------------
// Filter

void TDataSet::SetFilter(const String& Value) {
  // Parsing first means a bad expression throws before anything changes.
  std::unique_ptr<TFilterNode> expression = ParseFilterExpression(Value);
  // Refiltering before storing keeps the old expression and text if the reload throws.
  if (GetActive() && FFiltered) Refilter(expression.get(), (FFilterOptions & foCaseInsensitive) != 0);
  FFilterExpression = std::move(expression);
  FFilterText = Value;
}

void TDataSet::SetFiltered(bool Value) {
  if (Value == FFiltered) return;
  // Turning filtering off passes a null filter to the storage.
  if (GetActive()) Refilter(Value ? FFilterExpression.get() : nullptr, (FFilterOptions & foCaseInsensitive) != 0);
  FFiltered = Value;
}

void TDataSet::SetFilterOptions(TFilterOptions Value) {
  if (Value == FFilterOptions) return;
  // The new options are applied before being stored, so a failed reload leaves the old ones.
  if (GetActive() && FFiltered) Refilter(FFilterExpression.get(), (Value & foCaseInsensitive) != 0);
  FFilterOptions = Value;
}

void TDataSet::Refilter(const TFilterNode* AFilter, bool ACaseInsensitive) {
  CheckBrowseMode();
  // Callers store new settings only after this returns, so the members still describe the
  // storage's current filter; on a failed reload it is restored to keep storage and properties in
  // agreement.
  const TFilterNode* oldFilter = FFiltered ? FFilterExpression.get() : nullptr;
  FStorage->SetFilter(AFilter, ACaseInsensitive);
  try {
    ReloadRecords();
  } catch (...) {
    FStorage->SetFilter(oldFilter, (FFilterOptions & foCaseInsensitive) != 0);
    throw;
  }
}
