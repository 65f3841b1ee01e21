// The data controller's filter: conditions on the controller's data fields, linked in streams by
// the controller's item IDs, and refreshing the controller when they change.
#include "core/qvCustomData.h"
#include "core/qvDataStorage.h"
#include "core/qvFilter.h"
#include "platform/rtl/Scopes.h"

// Ties the generic filter criteria to a data controller. Each condition keeps a data field as its
// link and reads record values through the controller, or straight from the storage for text and
// whole-number columns. It also asks the controller for field captions and filter field names. The
// criteria turns controller items into their fields when conditions are added or looked up, and
// maps links to and from the controller's item IDs so they can be streamed. On a change it
// prepares the operators, refreshes the controller and calls OnChanged, except while the filter,
// or the controller's owner, is loading or being destroyed.
QJ_IMPLEMENT_CLASS(TqvDataFilterCriteriaItem)
QJ_IMPLEMENT_CLASS(TqvDataFilterCriteria)

// ---------------------------------------------------------------------------------------------
// Conditions

namespace {

// Criteria of any other class have no controller, so their items answer with Null values and empty
// names.
TqvCustomDataController* ControllerOf(TqvFilterCriteria* ACriteria) {
  auto* filter = dynamic_cast<TqvDataFilterCriteria*>(ACriteria);
  return filter ? filter->GetDataController() : nullptr;
}

}  // namespace

// A link that is not a data field leaves FField null, which every accessor below checks first. The
// controller is looked up once here and kept.
TqvDataFilterCriteriaItem::TqvDataFilterCriteriaItem(TqvFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                     TqvFilterOperatorKind AOperatorKind, const Variant& AValue,
                                                     const String& ADisplayValue)
    : TqvFilterCriteriaItem(AParent, AItemLink, AOperatorKind, AValue, ADisplayValue),
      FField(dynamic_cast<TqvCustomDataField*>(AItemLink)),
      FDataController(ControllerOf(GetCriteria())) {}

Variant TqvDataFilterCriteriaItem::GetDataValue(Integer ARecordIndex) {
  // Without a field or controller there is no record value, so conditions see Null.
  if (!FField || !FDataController) return Null();
  return FDataController->GetFilterValue(ARecordIndex, FField);
}

// A field whose values are the storage's own is read from the storage straight away (as the
// compiled filter reads it): a stored text without a copy of its own, a whole number without a
// detour through its value type.
void TqvDataFilterCriteriaItem::ReadDataValue(Integer ARecordIndex, Variant& AValue) {
  // When the controller says stored values cannot be read directly, the value comes through the
  // controller as in GetDataValue.
  if (!FField || !FDataController || !FDataController->CanReadStoredValues(FField)) {
    AValue = GetDataValue(ARecordIndex);
    return;
  }
  TqvDataStorage* storage = FDataController->GetStorage();
  TqvValueDef* def = FField->GetStorageDef();
  // The kind is cached per value type by StoredKindOf, so the type lookup runs once for a run of
  // records of one field.
  const TStoredKind kind = StoredKindOf(def->GetValueTypeClass());
  // Value types that are neither text nor ordinal, and indexes outside the record range, are left
  // to the storage's GetValue rather than touching a buffer.
  if (kind == TStoredKind::Other || ARecordIndex < 0 || ARecordIndex >= storage->GetRecordCount()) {
    AValue = storage->GetValue(ARecordIndex, def);
    return;
  }
  const Byte* buffer = storage->FindRecordBuffer(ARecordIndex);
  // A missing record buffer or a null flag set in the record both give a null place.
  const Byte* place = buffer && !def->IsNull(buffer) ? def->PlaceOf(buffer) : nullptr;
  // The text reader turns a null place into Null itself; the ordinal reader needs a place, so Null
  // is set here first.
  if (kind == TStoredKind::Text)
    ReadStoredText(place, AValue);
  else if (!place)
    AValue.SetNull();
  else
    ReadStoredOrdinal(place, AValue);
}

// Value types are singletons living as long as the program: the answer for one stays good.
TqvDataFilterCriteriaItem::TStoredKind TqvDataFilterCriteriaItem::StoredKindOf(TqvValueTypeClass AValueType) {
  // Only a value type different from the last one is looked up again. The string type class gives
  // Text, a type with an ordinal place gives Ordinal, and anything else gives Other.
  if (AValueType != FReadValueType) {
    FReadValueType = AValueType;
    FReadOrdinal = TqvStoredColumn::OrdinalPlaceOf(AValueType);
    FReadKind = AValueType == TqvStringValueType::Class()      ? TStoredKind::Text
                : FReadOrdinal != TqvOrdinalPlace::None ? TStoredKind::Ordinal
                                                        : TStoredKind::Other;
  }
  return FReadKind;
}

void TqvDataFilterCriteriaItem::ReadStoredText(const Byte* APlace, Variant& AValue) {
  // nil starts true so a null place yields Null; PlaceText sets it when the stored text is nil.
  bool nil = true;
  std::string_view text;
  if (APlace) text = TqvStringValueType::PlaceText(APlace, nil);
  if (nil)
    AValue.SetNull();
  else
    AValue.SetText(text.data(), text.size());
}

// The Variant type is the one the value type's GetValue gives.
void TqvDataFilterCriteriaItem::ReadStoredOrdinal(const Byte* APlace, Variant& AValue) {
  // Int32 places become Integer, Int16 become short and Word become unsigned short. Any other
  // ordinal place is read as a 64-bit integer.
  switch (FReadOrdinal) {
    case TqvOrdinalPlace::Int32:
      AValue.SetInteger(static_cast<Integer>(TqvStoredColumn::OrdinalAs<int32_t>(APlace)));
      break;
    case TqvOrdinalPlace::Int16: AValue = Variant(static_cast<short>(TqvStoredColumn::OrdinalAs<int16_t>(APlace))); break;
    case TqvOrdinalPlace::Word:
      AValue = Variant(static_cast<unsigned short>(TqvStoredColumn::OrdinalAs<uint16_t>(APlace)));
      break;
    default: AValue.SetInt64(TqvStoredColumn::OrdinalAs<int64_t>(APlace)); break;
  }
}

String TqvDataFilterCriteriaItem::GetFieldCaption() {
  // Internal fields have no caption shown to people; the caption is looked up by the field's index
  // in the controller.
  if (!FField || !FDataController || FField->GetIsInternal()) return String();
  return FDataController->GetItemDisplayName(FField->GetIndex());
}

String TqvDataFilterCriteriaItem::GetFieldName() {
  if (!FField || !FDataController || FField->GetIsInternal()) return String();
  return FDataController->GetItemFilterFieldName(FField->GetIndex());
}

// Outwardly the link is the controller item behind the field, the reverse of what FieldOfLink
// does.
TObject* TqvDataFilterCriteriaItem::GetItemLink() const { return FField ? FField->GetItem() : nullptr; }

// ---------------------------------------------------------------------------------------------
// The filter

TqvDataFilterCriteria::~TqvDataFilterCriteria() {
  // The flag is set before SetActive so that any Changed call it leads to returns at once instead
  // of refreshing the controller during destruction.
  FBeingDestroyed = true;
  SetActive(false);
}

// Null links, links that are already fields and calls without a controller pass through unchanged;
// any other link is taken as a controller item and replaced by its field.
TObject* TqvDataFilterCriteria::FieldOfLink(TObject* AItemLink) const {
  if (!AItemLink || dynamic_cast<TqvCustomDataField*>(AItemLink) || !FDataController) return AItemLink;
  return FDataController->GetFields()->FieldByItem(AItemLink);
}

void TqvDataFilterCriteria::SetActive(bool AValue) {
  // Setting the same value again does nothing, so no refresh follows.
  if (FActive == AValue) return;
  FActive = AValue;
  CheckChanged();
}

void TqvDataFilterCriteria::Assign(TPersistent* ASource) {
  auto* source = As<TqvDataFilterCriteria>(ASource);
  if (!source) {
    inherited::Assign(ASource);
    return;
  }
  // The scope wraps both the base copy and the Active change, so they are made as one update.
  TCancellableUpdateScope<TqvDataFilterCriteria> update(this);
  inherited::Assign(ASource);
  SetActive(source->GetActive());
}

void TqvDataFilterCriteria::AssignEvents(TPersistent* ASource) {
  inherited::AssignEvents(ASource);
  // OnGetValueList is copied only from another data filter; other sources give just the base
  // events.
  if (auto* source = As<TqvDataFilterCriteria>(ASource)) OnGetValueList = source->OnGetValueList;
}

TqvFilterCriteriaItem* TqvDataFilterCriteria::AddItem(TqvFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                      TqvFilterOperatorKind AOperatorKind, const Variant& AValue,
                                                      const String& ADisplayValue) {
  // Conditions given a controller item are stored with that item's field, so value reads and
  // captions work on the field.
  return inherited::AddItem(AParent, FieldOfLink(AItemLink), AOperatorKind, AValue, ADisplayValue);
}

TqvFilterCriteriaItem* TqvDataFilterCriteria::FindItemByItemLink(TObject* AItemLink) {
  // The same mapping as AddItem, so a lookup by controller item finds conditions added with that
  // item.
  return inherited::FindItemByItemLink(FieldOfLink(AItemLink));
}

// -1 stands for a link that cannot be streamed: not a field, or no controller. The ID is that of
// the field's item.
Integer TqvDataFilterCriteria::GetItemLinkID(TObject* AItemLink) {
  auto* field = dynamic_cast<TqvCustomDataField*>(AItemLink);
  if (!field || !FDataController) return -1;
  return FDataController->GetItemID(field->GetItem());
}

TObject* TqvDataFilterCriteria::GetItemLinkByID(Integer AID) {
  // This gives the controller item, not its field; AddItem and FindItemByItemLink map it back to
  // the field.
  return FDataController ? FDataController->FindItemByID(AID) : nullptr;
}

TqvFilterCriteriaItemClass TqvDataFilterCriteria::GetItemClass() const {
  return &TqvDataFilterCriteriaItem::StaticClass();
}

TqvFilterValueListClass TqvDataFilterCriteria::GetValueListClass() const {
  return &TqvDataFilterValueList::StaticClass();
}

void TqvDataFilterCriteria::Changed() {
  if (FBeingDestroyed) return;
  // While the controller's owner loads or is destroyed, changes are neither refreshed nor
  // reported.
  if (FDataController && (FDataController->IsOwnerLoading() || FDataController->IsOwnerDestroying())) return;
  PrepareOperators();
  if (FDataController) {
    // The refresh notifies the view, whose handlers may free the controller and this filter.
    TAliveToken alive = FDataController->AliveToken();
    FDataController->Refresh();
    if (!alive) return;
  }
  if (!OnChanged) return;
  // The handler is copied first, so a handler that reassigns OnChanged does not change the call
  // under way.
  TNotifyEvent handler = OnChanged;
  handler(this);
}

TOwned<TqvFilterValueList> TqvDataFilterCriteria::CreateValueList() {
  // The list is created with this criteria as its owner, and the caller owns the returned list.
  return TOwned<TqvFilterValueList>(GetValueListClass()->Create(this));
}

bool TqvDataFilterCriteria::IsFiltering() const {
  // Grid mode switches filtering off even for an active, non-empty filter.
  return FActive && !IsEmpty() && !(FDataController && FDataController->IsGridMode());
}
