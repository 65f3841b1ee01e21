// The dataset lookup edit, the lookup combo box, its repository item, its registration and its
// value editor in the filter builder.
#include "dataaware/qvDBLookupComboBox.h"

#include "dataaware/qvDB.h"
#include "dataaware/qvDBData.h"
#include "grid/qvFilterControlUtils.h"
#include "lookandfeel/qvContainer.h"
#include "platform/data/DBConsts.h"
#include "platform/os/Windows.h"
#include "platform/rtl/Scopes.h"
#include "platform/rtl/SysUtils.h"

// Connects a lookup editor to a dataset. The properties keep a list data controller whose key
// fields identify records and whose list columns supply display text, and the lookup data moves
// between keys and record indexes through that controller. When the bound field is itself a lookup
// field, its lookup dataset, key fields and result field define the list, and setters that would
// contradict this raise an error. In grid mode display texts are found by locating the dataset and
// cached per key. Static objects register the edit kind and its filter builder value editor.
QJ_IMPLEMENT_CLASS(TqvCustomDBLookupEditLookupData)
QJ_IMPLEMENT_CLASS(TqvCustomDBLookupEditProperties)
QJ_IMPLEMENT_CLASS(TqvCustomDBLookupEdit)
QJ_IMPLEMENT_CLASS(TqvLookupComboBoxProperties)
QJ_IMPLEMENT_CLASS(TqvCustomLookupComboBox)
QJ_IMPLEMENT_CLASS(TqvLookupComboBox)
QJ_IMPLEMENT_CLASS(TqvEditRepositoryLookupComboBoxItem)

namespace {

// How far a chain of master datasets is followed.
constexpr Integer kMaxMasterDepth = 256;

// The value editor of a lookup column in the filter builder: a key chosen from the list.
class TqvFilterLookupComboBoxHelper : public TqvFilterComboBoxHelper {
  QJ_FILTER_EDIT_HELPER(TqvFilterLookupComboBoxHelper, TqvFilterComboBoxHelper)
 public:
  // The filter row edits its value with a lookup combo box, so the chosen value is a key of the
  // list.
  TqvCustomEditClass GetValueEditClass() const override { return &TqvLookupComboBox::StaticClass(); }
  // Equal, not equal, blank and not blank, in both sets.
  TqvFilterRowOperators GetOperators(TqvCustomEditProperties*, bool) const override {
    return froBit(froEquals) | froBit(froNotEquals) | froBit(froBlank) | froBit(froNotBlank);
  }
  // After the base copies the item's properties, the list is fixed (no free text), not sized to
  // its content but resizable by the user, and filtered as the user types. Properties of any other
  // class are left as the base prepared them.
  void PrepareProperties(TqvCustomEditProperties* AProperties, TqvCustomEditProperties* AItemProperties,
                         bool AKeepButtons) const override {
    inherited::PrepareProperties(AProperties, AItemProperties, AKeepButtons);
    auto* lookup = As<TqvLookupComboBoxProperties>(AProperties);
    if (!lookup) return;
    lookup->SetDropDownAutoSize(false);
    lookup->SetDropDownListStyle(lsFixedList);
    lookup->SetDropDownSizeable(true);
    lookup->SetIncrementalFiltering(true);
  }
};

QJ_IMPLEMENT_CLASS(TqvFilterLookupComboBoxHelper)
TqvFilterEditHelperClass TqvFilterLookupComboBoxHelper::Class() {
  // One function-local static instance serves every caller; it is built on the first call.
  static const TqvFilterLookupComboBoxHelper instance;
  return &instance;
}

// Namespace-scope object whose construction registers the lookup combo box properties class with
// its display-text resource during static initialization.
const TqvEditKindRegistration LookupComboBoxRegistration(&TqvLookupComboBoxProperties::StaticClass(),
                                                         &sqvEditDisplayTextLookupComboBox);

// Holds no state; its constructor registers the filter value editor for the lookup combo box
// properties during static initialization.
const struct TLookupComboBoxFilterRegistration {
  TLookupComboBoxFilterRegistration() {
    GetFilterEditsController()->Register(&TqvLookupComboBoxProperties::StaticClass(),
                                         TqvFilterLookupComboBoxHelper::Class());
  }
} LookupComboBoxFilterRegistration;

// The key does not convert to the key fields' types: no record has it.
template <class F>
auto IgnoringConversionErrors(F AWork, decltype(AWork()) ANotFound) {
  // ANotFound has the type of AWork's result, so both paths return the same type; only
  // EVariantError is caught, and any other exception propagates.
  try {
    return AWork();
  } catch (const EVariantError&) {
    return ANotFound;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lookup data

TqvDBDataController* TqvCustomDBLookupEditLookupData::GetListDBDataController() const {
  // When the lookup properties are not dataset lookup properties, no controller is returned and
  // callers treat that as no list.
  auto* properties = As<TqvCustomDBLookupEditProperties>(GetLookupProperties());
  return properties ? properties->GetListDBDataController() : nullptr;
}

// The item index and key are set together: record -1 or a missing controller clears the key to
// Null, otherwise the key is read from that record.
void TqvCustomDBLookupEditLookupData::SetCurrentKeyFromRecord(Integer ARecordIndex) {
  TqvDBDataController* controller = GetListDBDataController();
  SetItemIndex(ARecordIndex);
  SetKeyValue(ARecordIndex != -1 && controller ? controller->GetKeyValues(ARecordIndex) : Null());
}

void TqvCustomDBLookupEditLookupData::FocusCurrentKeyRecord() {
  TqvDBDataController* controller = GetListDBDataController();
  if (!controller || controller->GetKeyFieldNames().empty()) return;
  // The lock scope wraps the locate in LockList/UnlockList, so in grid mode the cursor move counts
  // as lookup usage and ListDataChanged keeps the display-text cache.
  TqvLookupListLockScope locked(GetLookupProperties());
  // A key that cannot convert to the key fields' types leaves the focus where it was; the boolean
  // result is not used.
  IgnoringConversionErrors([&] { return controller->LocateByKey(GetKeyValue()); }, false);
}

Integer TqvCustomDBLookupEditLookupData::FindKeyRecord(const Variant& AKey) {
  TqvDBDataController* controller = GetListDBDataController();
  if (!controller || controller->GetKeyFieldNames().empty()) return -1;
  // -1 means no record: no controller, no key fields, no match, or a key that fails to convert.
  return IgnoringConversionErrors([&] { return controller->FindRecordIndexByKey(AKey); }, -1);
}

// ---------------------------------------------------------------------------------------------
// Dataset lookup properties

TqvCustomDBLookupEditProperties::TqvCustomDBLookupEditProperties(TPersistent* AOwner)
    : TqvCustomLookupEditProperties(AOwner) {
  // The watch has no owner; when a watched lookup field is destroyed, LookupFieldFreed drops the
  // pointer so it is not used after the field is freed.
  FLookupFieldWatch = MakeOwned<TqvFreeNotificator>(nullptr);
  FLookupFieldWatch->OnFreeNotification = [this](TComponent* AComponent) { LookupFieldFreed(AComponent); };
}

TqvCustomDBLookupEditProperties::~TqvCustomDBLookupEditProperties() {
  // Going through SetLookupField removes the free notification from the watched field and releases
  // the lookup data source before the members are destroyed.
  SetLookupField(nullptr);
  FDisplayTextCache.reset();
}

TqvCustomEditClass TqvCustomDBLookupEditProperties::ContainerClass() { return &TqvCustomDBLookupEdit::StaticClass(); }

TqvCustomTextEditLookupDataClass TqvCustomDBLookupEditProperties::LookupDataClass() {
  return &TqvCustomDBLookupEditLookupData::StaticClass();
}

void TqvCustomDBLookupEditProperties::Assign(TPersistent* Source) {
  auto* source = As<TqvCustomDBLookupEditProperties>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  TUpdateScope update(this);
  // Key field names are copied only when no lookup field defines them, since SetKeyFieldNames
  // would raise otherwise; the update scope spans both steps.
  if (!IsDefinedByLookup()) SetKeyFieldNames(source->GetKeyFieldNames());
  inherited::Assign(Source);
}

void TqvCustomDBLookupEditProperties::CheckNotDefinedByLookup() const {
  // FSettingLookupField is set only while SetLookupField itself writes the list source, key names
  // and list field index, so those writes pass while any other write under a lookup definition
  // raises SPropDefByLookup.
  if (IsDefinedByLookup() && !FSettingLookupField) DatabaseErrorFmt(&SPropDefByLookup, {});
}

void TqvCustomDBLookupEditProperties::ClampListFieldIndex() {
  // Writing back what ReadListFieldIndex reports lets the base setter apply its own checks to the
  // current index after the columns changed; under a lookup definition the index comes from the
  // result column and is left alone.
  if (!IsDefinedByLookup()) TqvCustomLookupEditProperties::WriteListFieldIndex(TqvCustomLookupEditProperties::ReadListFieldIndex());
}

// Order matters: the cache is cleared and the grid mode pushed to the list controller first, then
// the lookup field is resynchronised with the bound field, which may replace the list source, key
// names and columns, and only then is the result column ensured and listeners told.
void TqvCustomDBLookupEditProperties::Changed() {
  ResetLookupCache();
  LookupFieldChanged();
  EnsureLookupResultColumn();
  inherited::Changed();
}

void TqvCustomDBLookupEditProperties::ListDataChanged() {
  // The lookup's own locates in the list are no change of its data.
  if (FDisplayTextCache && FLookupUsageCount == 0) FDisplayTextCache->Clear();
  inherited::ListDataChanged();
}

TAlignment TqvCustomDBLookupEditProperties::GetDefaultHorzAlignment() {
  TField* field = GetCurrentListField();
  // The list field's alignment stands in for the editor's default; with no current list field the
  // base default applies.
  return field ? field->GetAlignment() : inherited::GetDefaultHorzAlignment();
}

Integer TqvCustomDBLookupEditProperties::GetDefaultMaxLength() {
  TField* field = GetCurrentListField();
  // The list field's size becomes the default maximum length, e.g. a string field of size 40 gives
  // 40.
  return field ? field->GetSize() : inherited::GetDefaultMaxLength();
}

TqvEditValueSource TqvCustomDBLookupEditProperties::GetEditValueSource(bool AEditFocused) const {
  // With a lookup field, the focused editor edits the key and the unfocused one shows the text.
  if (HasLookupField()) return AEditFocused ? evsKey : evsText;
  return inherited::GetEditValueSource(AEditFocused);
}

bool TqvCustomDBLookupEditProperties::IsKeyFieldDisplayed() const {
  const String names = GetKeyFieldNames();
  TqvDBDataController* controller = GetListDBDataController();
  TDataSet* dataSet = controller ? controller->GetDataSet() : nullptr;
  // True only for a single key field that is also the field shown: an empty name, several names
  // such as "ID;Code", or no dataset give false.
  if (names.empty() || IsMultipleFieldNames(names) || !dataSet) return false;
  TField* keyField = dataSet->FindField(names);
  return keyField && keyField == GetCurrentListField();
}

void TqvCustomDBLookupEditProperties::LockList() {
  inherited::LockList();
  TqvDBDataController* controller = GetListDBDataController();
  // The usage count rises only in grid mode, so UnlockList ends lookup usage only for locks that
  // began it; other locks just reach the base.
  if (!controller || !controller->IsGridMode()) return;
  ++FLookupUsageCount;
  controller->BeginLookupUsage();
}

void TqvCustomDBLookupEditProperties::UnlockList() {
  // Guarded by the count, so an unlock with no matching grid-mode lock does not call
  // EndLookupUsage; the base unlock always runs.
  if (FLookupUsageCount > 0) {
    if (TqvDBDataController* controller = GetListDBDataController()) controller->EndLookupUsage();
    --FLookupUsageCount;
  }
  inherited::UnlockList();
}

void TqvCustomDBLookupEditProperties::WriteListFieldIndex(Integer AIndex) {
  // Raises when a lookup field defines the list, except while SetLookupField is running.
  CheckNotDefinedByLookup();
  inherited::WriteListFieldIndex(AIndex);
}

Integer TqvCustomDBLookupEditProperties::FindRecordByText(Integer AItemIndex, const String& AText, bool APartial) {
  // Outside grid mode the base searches the loaded records. In grid mode the dataset itself is
  // located on the column's field, case-insensitively and as a prefix when APartial is set; the
  // controller then re-reads the focused row so the returned index matches the dataset's new
  // current record.
  if (!GetGridMode()) return inherited::FindRecordByText(AItemIndex, AText, APartial);
  TqvDBDataController* controller = GetListDBDataController();
  TDataSet* dataSet = controller ? controller->GetDataSet() : nullptr;
  if (!dataSet || !dataSet->GetActive() || AItemIndex == -1) return -1;
  TqvLookupListLockScope locked(this);
  const TLocateOptions options = loCaseInsensitive | (APartial ? TLocateOptions(loPartialKey) : 0);
  if (!dataSet->Locate(GetListColumnFieldName(AItemIndex), AText, options)) return -1;
  controller->ResetFocusedRow();
  return controller->GetFocusedRecordIndex();
}

Integer TqvCustomDBLookupEditProperties::ReadListFieldIndex() const {
  // A lookup field's result field decides the displayed column, whatever index was stored; if no
  // column shows it, FindListColumn gives -1.
  if (FLookupField && !FLookupField->GetLookupResultField().empty())
    return FindListColumn(FLookupField->GetLookupResultField());
  return inherited::ReadListFieldIndex();
}

String TqvCustomDBLookupEditProperties::GetDisplayTextByKey(const Variant& AKey) {
  // Outside grid mode the loaded list is searched by key and the text read from the current list
  // column; an unconvertible key gives empty text.
  const Integer column = GetListItemIndex();
  TqvDBDataController* controller = GetListDBDataController();
  if (column == -1 || !controller) return String();
  if (!GetGridMode()) {
    const Integer record = IgnoringConversionErrors([&] { return controller->FindRecordIndexByKey(AKey); }, -1);
    return record == -1 ? String() : controller->GetDisplayText(record, column);
  }
  // In grid mode an empty or Null key, or no key fields, gives empty text without touching the
  // dataset. Otherwise a cached text is returned; on a miss the dataset is located under a list
  // lock, so ListDataChanged leaves the cache alone, and the result is cached even when empty, so
  // a missing key is not located again until the cache is cleared.
  if (VarIsNull(AKey) || VarIsEmpty(AKey) || GetKeyFieldNames().empty()) return String();
  Integer index = 0;
  if (FDisplayTextCache->Find(AKey, index)) return FDisplayTextCache->GetItem(index).DisplayText;
  String text;
  {
    TqvLookupListLockScope locked(this);
    TDataSet* dataSet = controller->GetDataSet();
    TField* field = GetCurrentListField();
    const bool found = dataSet && dataSet->GetActive() && field &&
                       IgnoringConversionErrors([&] { return dataSet->Locate(GetKeyFieldNames(), AKey, 0); }, false);
    if (found) text = field->GetAsString();
  }
  // The search position again: nothing may have changed the cache meanwhile, but be sure.
  if (!FDisplayTextCache->Find(AKey, index)) FDisplayTextCache->Insert(index, AKey, text);
  return text;
}

bool TqvCustomDBLookupEditProperties::UseIncrementalFiltering() const {
  // In grid mode incremental filtering is never used, whatever the base allows.
  return !GetGridMode() && inherited::UseIncrementalFiltering();
}

Variant TqvCustomDBLookupEditProperties::GetEmptyKeyValue() const {
  const Integer count = GetFieldNameCount(GetKeyFieldNames());
  // One key field, or none, gives a plain Null; with three key fields the result is a variant
  // array indexed 0 to 2 whose every element is Null.
  if (count <= 1) return Null();
  Variant key = VarArrayCreate(0, count - 1, varVariant);
  for (Integer i = 0; i < count; ++i) key.SetElement(i, Null());
  return key;
}

String TqvCustomDBLookupEditProperties::GetKeyFieldNames() const {
  TqvDBDataController* controller = GetListDBDataController();
  // The key names live in the list controller, so they are empty while no controller exists.
  return controller ? controller->GetKeyFieldNames() : String();
}

void TqvCustomDBLookupEditProperties::SetKeyFieldNames(const String& Value) {
  CheckNotDefinedByLookup();
  // Without a controller the names are not stored anywhere.
  if (TqvDBDataController* controller = GetListDBDataController()) controller->SetKeyFieldNames(Value);
}

String TqvCustomDBLookupEditProperties::GetListFieldNames() const {
  String names;
  // Joined with semicolons in column order, e.g. columns Name and City give "Name;City".
  for (Integer i = 0; i < GetListColumnCount(); ++i) names += (i > 0 ? ";" : "") + GetListColumnFieldName(i);
  return names;
}

void TqvCustomDBLookupEditProperties::SetGridMode(bool Value) {
  if (Value == GetGridMode()) return;
  // The cache exists only in grid mode; switching creates or frees it, and Changed then pushes the
  // new mode to the list controller.
  if (Value)
    FDisplayTextCache = std::make_unique<TqvLookupList>();
  else
    FDisplayTextCache.reset();
  Changed();
}

TField* TqvCustomDBLookupEditProperties::GetBoundField() const {
  // Only a dataset default-values provider knows the bound field; any other provider gives none.
  auto* provider = dynamic_cast<TqvCustomDBEditDefaultValuesProvider*>(GetDefaultValuesProvider());
  return provider ? provider->GetField() : nullptr;
}

TField* TqvCustomDBLookupEditProperties::GetLookupField() const {
  TField* field = GetBoundField();
  // The bound field counts as a lookup field only when its Lookup flag is set.
  return field && field->GetLookup() ? field : nullptr;
}

void TqvCustomDBLookupEditProperties::LookupFieldFreed(TComponent* AComponent) {
  // Called by the watch when a watched component is destroyed; other components are ignored.
  if (AComponent == FLookupField) FLookupField = nullptr;
}

void TqvCustomDBLookupEditProperties::SetLookupField(TField* AField) {
  // The same field again does nothing, so repeated Changed calls do not rebuild the list each
  // time.
  if (AField == FLookupField) return;
  if (FLookupField) FLookupFieldWatch->RemoveFreeNotification(FLookupField);
  FLookupField = AField;
  if (!AField) {
    FLookupDataSource.reset();
    return;
  }
  // For a new field: watch it, point the owned data source at its lookup dataset and make that the
  // list source. The flag set below lets the following setter calls pass CheckNotDefinedByLookup;
  // the result field's column is added only if missing, in one columns update that ends even if an
  // exception leaves early, and the list field index is written as 0.
  FLookupFieldWatch->FreeNotification(AField);
  if (!FLookupDataSource) FLookupDataSource.reset(New<TDataSource>(nullptr));
  FLookupDataSource->SetDataSet(AField->GetLookupDataSet());
  TqvDBDataController* controller = GetListDBDataController();
  if (!controller) return;
  TValueScope setting(FSettingLookupField, true);
  controller->SetDataSource(FLookupDataSource.get());
  const String result = AField->GetLookupResultField();
  if (FindListColumn(result) == -1) {
    BeginListColumnsUpdate();
    TFinally end([&] { EndListColumnsUpdate(); });
    SetListColumnsByFieldNames(result);
  }
  SetKeyFieldNames(AField->GetLookupKeyFields());
  WriteListFieldIndex(0);
}

void TqvCustomDBLookupEditProperties::ResetLookupCache() {
  if (FDisplayTextCache) FDisplayTextCache->Clear();
  if (TqvDBDataController* controller = GetListDBDataController())
    controller->GetDataModeController()->SetGridMode(GetGridMode());
}

void TqvCustomDBLookupEditProperties::LookupFieldChanged() {
  // GetLookupField yields null when the bound field is not a lookup field, and
  // SetLookupField(nullptr) then drops any previous lookup definition.
  TField* field = GetLookupField();
  // A lookup field whose list is the edited dataset itself is refused before it is taken.
  if (field && field != FLookupField && IsDataSetLinkedTo(field->GetLookupDataSet(), field->GetDataSet()))
    DatabaseErrorFmt(&SCircularDataLink, {});
  SetLookupField(field);
  CheckCircularDataLink();
}

void TqvCustomDBLookupEditProperties::EnsureLookupResultColumn() {
  // Keeps the result field's column in the list, so ReadListFieldIndex finds it.
  if (FLookupField && !FLookupField->GetLookupResultField().empty())
    EnsureListColumn(FLookupField->GetLookupResultField());
}

void TqvCustomDBLookupEditProperties::CheckCircularDataLink() {
  // Raises when the list source's dataset is reached from the bound field's dataset through its
  // masters; without a bound field, controller or source nothing is checked.
  TField* bound = GetBoundField();
  TqvDBDataController* controller = GetListDBDataController();
  if (bound && controller && controller->GetDataSource() &&
      IsDataSetLinkedTo(controller->GetDataSource(), bound->GetDataSet()))
    DatabaseErrorFmt(&SCircularDataLink, {});
}

bool TqvCustomDBLookupEditProperties::IsDataSetLinkedTo(TDataSource* ADataSource, TDataSet* ADataSet) {
  return ADataSource && IsDataSetLinkedTo(ADataSource->GetDataSet(), ADataSet);
}

bool TqvCustomDBLookupEditProperties::IsDataSetLinkedTo(TDataSet* AListDataSet, TDataSet* ADataSet) {
  // Walks from ADataSet up its chain of masters through each dataset's DataSource; a step matches
  // when it is the list dataset or its nested-dataset field belongs to the list dataset. E.g.
  // edited D with master M whose master is L: D and M miss, L matches at depth 2 and the result is
  // true. A null master ends the walk with false.
  if (!AListDataSet) return false;
  TDataSet* dataSet = ADataSet;
  for (Integer depth = 0; dataSet && depth < kMaxMasterDepth; ++depth) {
    if (dataSet == AListDataSet) return true;
    if (TField* parent = dataSet->GetDataSetField(); parent && parent->GetDataSet() == AListDataSet) return true;
    TDataSource* master = dataSet->GetDataSource();
    dataSet = master ? master->GetDataSet() : nullptr;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Dataset lookup edit

TqvCustomEditPropertiesClass TqvCustomDBLookupEdit::PropertiesClass() {
  return &TqvCustomDBLookupEditProperties::StaticClass();
}

bool TqvCustomDBLookupEdit::IsValidChar(char AChar) {
  // With no current list field every character is accepted; otherwise the field's own check or the
  // ValidChars set admits it. The cast keeps characters above 127 from becoming negative bitset
  // indexes.
  TField* field = GetProperties()->GetCurrentListField();
  return !field || field->IsValidChar(AChar) || GetProperties()->GetValidChars().test(static_cast<unsigned char>(AChar));
}

// The key is the edit value unchanged.
void TqvCustomDBLookupEdit::LookupKeyToEditValue(const Variant& AKey, Variant& AEditValue) { AEditValue = AKey; }

// ---------------------------------------------------------------------------------------------
// Lookup combo box

TqvLookupComboBoxProperties::TqvLookupComboBoxProperties(TPersistent* AOwner)
    : TqvCustomDBLookupEditProperties(AOwner), FListGrid(New<TqvLookupDBGrid>(nullptr)) {
  // The list grid is created unowned and held by these properties; any change of its options
  // reaches ListOptionsChanged.
  FListGrid->SetPopupMode(true);
  FListGrid->GetOptions()->OnChanged = [this](TObject*) { ListOptionsChanged(); };
  ConnectListDataController();
}

TqvLookupComboBoxProperties::~TqvLookupComboBoxProperties() {
  // Teardown runs in reverse: the controller is disconnected and the options callback cleared
  // before the grid is freed, so freeing it cannot call back into these properties.
  DisconnectListDataController();
  FListGrid->GetOptions()->OnChanged = nullptr;
  FListGrid.reset();
}

TqvCustomEditClass TqvLookupComboBoxProperties::ContainerClass() { return &TqvLookupComboBox::StaticClass(); }

void TqvLookupComboBoxProperties::Assign(TPersistent* Source) {
  auto* source = As<TqvLookupComboBoxProperties>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  TUpdateScope update(this);
  // Grid mode, list options and the sorting handler are always copied; list source and columns
  // only without a lookup definition, where SetListSource would raise.
  SetGridMode(source->GetGridMode());
  SetListOptions(source->GetListOptions());
  if (!IsDefinedByLookup()) {
    SetListSource(source->GetListSource());
    SetListColumns(source->GetListColumns());
  }
  SetOnSortingChanged(source->GetOnSortingChanged());
  inherited::Assign(Source);
}

TqvCustomDataController* TqvLookupComboBoxProperties::GetListDataController() const {
  // Both list controllers come from the grid and are null only once the grid has been released.
  return FListGrid ? FListGrid->GetDataController() : nullptr;
}

TqvDBDataController* TqvLookupComboBoxProperties::GetListDBDataController() const {
  return FListGrid ? FListGrid->GetDBDataController() : nullptr;
}

Integer TqvLookupComboBoxProperties::GetListColumnsWidth() {
  Integer width = 0;
  // Sum of the column widths in list order, e.g. 80 and 120 give 200.
  for (Integer i = 0; i < GetListColumnCount(); ++i) width += GetListColumns()->GetItem(i)->GetWidth();
  return width;
}

TNotifyEvent TqvLookupComboBoxProperties::GetOnSortingChanged() const {
  return GetListDBDataController()->OnSortingChanged;
}

void TqvLookupComboBoxProperties::SetOnSortingChanged(TNotifyEvent Value) {
  GetListDBDataController()->OnSortingChanged = std::move(Value);
}

void TqvLookupComboBoxProperties::SetListEventHandlers(TNotifyEvent ARowChosen, TqvLookupListCloseUpEvent ACloseUp,
                                                       TNotifyEvent AThird) {
  // The third handler is stored as the grid's NotificationHandler.
  FListGrid->RowChosenHandler = std::move(ARowChosen);
  FListGrid->CloseUpHandler = std::move(ACloseUp);
  FListGrid->NotificationHandler = std::move(AThird);
}

void TqvLookupComboBoxProperties::ApplyListStyle(TqvLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont) {
  FListGrid->GetLookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
  FListGrid->SetColor(AColor);
  if (AFont) FListGrid->SetFont(AFont);
}

void TqvLookupComboBoxProperties::ReleaseListMouse() {
  // Capture is released only when the grid's window holds it, so another window's capture stays;
  // mouse-move handling is re-enabled either way.
  if (FListGrid->HandleAllocated() && GetCapture() == FListGrid->GetHandle()) ReleaseCapture();
  FListGrid->SetIgnoreMouseMove(false);
}

void TqvLookupComboBoxProperties::EnsureListColumn(const String& AFieldName) {
  // Does nothing for an empty name or a field already shown; otherwise the new column goes first,
  // within one grid update.
  if (AFieldName.empty() || GetListColumns()->ColumnByFieldName(AFieldName)) return;
  TUpdateScope update(FListGrid.get());
  TqvLookupDBGridColumn* column = GetListColumns()->Add();
  column->SetFieldName(AFieldName);
  column->SetIndex(0);
}

TField* TqvLookupComboBoxProperties::GetListField(Integer AIndex) const {
  // Out-of-range indexes, including -1, give null.
  return AIndex >= 0 && AIndex < GetListColumnCount() ? GetListColumns()->GetItem(AIndex)->GetField() : nullptr;
}

String TqvLookupComboBoxProperties::GetListColumnFieldName(Integer AIndex) const {
  return AIndex >= 0 && AIndex < GetListColumnCount() ? GetListColumns()->GetItem(AIndex)->GetFieldName() : String();
}

Integer TqvLookupComboBoxProperties::FindListColumn(const String& AFieldName) const {
  TqvLookupDBGridColumn* column = GetListColumns()->ColumnByFieldName(AFieldName);
  // -1 when no column shows the field.
  return column ? column->GetIndex() : -1;
}

void TqvLookupComboBoxProperties::SetListColumns(TqvLookupDBGridColumns* Value) {
  // After new columns the result column is restored before the list field index is rechecked, so
  // the index can refer to the restored column.
  FListGrid->SetColumns(Value);
  EnsureLookupResultColumn();
  ClampListFieldIndex();
}

TDataSource* TqvLookupComboBoxProperties::GetListSource() const {
  // Under a lookup definition the grid's source is the one SetLookupField made, and it is reported
  // as none.
  return IsDefinedByLookup() ? nullptr : FListGrid->GetDataSource();
}

void TqvLookupComboBoxProperties::SetListSource(TDataSource* Value) {
  CheckNotDefinedByLookup();
  TField* bound = GetBoundField();
  // A source whose dataset is the bound field's dataset or one of its masters is refused before
  // the grid takes it.
  if (Value && bound && IsDataSetLinkedTo(Value, bound->GetDataSet())) DatabaseErrorFmt(&SCircularDataLink, {});
  FListGrid->SetDataSource(Value);
  Changed();
}

void TqvLookupComboBoxProperties::SetListFieldNames(const String& Value) {
  // The joined names before and after are compared, so Changed fires only when the column list
  // differs; the columns update ends even if setting raises.
  const String old = GetListFieldNames();
  BeginListColumnsUpdate();
  TFinally end([&] { EndListColumnsUpdate(); });
  SetListColumnsByFieldNames(Value);
  EnsureLookupResultColumn();
  ClampListFieldIndex();
  if (GetListFieldNames() != old) Changed();
}

TqvCustomEditPropertiesClass TqvCustomLookupComboBox::PropertiesClass() {
  return &TqvLookupComboBoxProperties::StaticClass();
}

TqvCustomEditPropertiesClass TqvLookupComboBox::PropertiesClass() { return &TqvLookupComboBoxProperties::StaticClass(); }
