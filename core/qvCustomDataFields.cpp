// Data fields: one per item, plus internal fields without item. A field owns the storage column
// of its values or shares the column of another field (its reference field).
#include <algorithm>

#include "core/qvClasses.h"
#include "core/qvCustomData.h"
#include "platform/rtl/ClassesConsts.h"

QJ_IMPLEMENT_CLASS(TqvCustomDataField)
QJ_IMPLEMENT_CLASS(TqvCustomDataFieldList)

// ---------------------------------------------------------------------------------------------
// TqvCustomDataField

TqvCustomDataField::TqvCustomDataField(TqvCustomDataFieldList* AFieldList) : FFieldList(AFieldList) {}

// The list is told first, while this field is still in its items, so the controller can drop it
// and a field that references it can take over its value definition; after such a handover
// FValueDef is already null and the column lives on in the heir.
TqvCustomDataField::~TqvCustomDataField() {
  if (FFieldList) FFieldList->FieldDestroying(this);
  FreeValueDef();
}

TqvCustomDataController* TqvCustomDataField::GetDataController() const {
  return FFieldList->GetDataController();
}

TqvDataControllerNotifier* TqvCustomDataField::GetNotifier() const { return GetDataController()->GetNotifier(); }

// IndexOf is a linear search, so this costs O(n) and gives -1 for a field that is not in the list;
// SetIndex on such a field then fails the range check in Move.
Integer TqvCustomDataField::GetIndex() const { return FFieldList->IndexOf(this); }

void TqvCustomDataField::SetIndex(Integer AIndex) { FFieldList->Move(GetIndex(), AIndex); }

// Only the internal count is recomputed; the field keeps its place in the list even though Add
// sorts by this flag.
void TqvCustomDataField::SetIsInternal(bool AValue) {
  if (FIsInternal == AValue) return;
  FIsInternal = AValue;
  FFieldList->RecountInternal();
}

// Walks the reference chain to the field that owns the column. The walk ends because
// ShareDefinitionOf only ever points a field at a chain end that is not the field itself, so no
// cycle can form.
const TqvCustomDataField* TqvCustomDataField::ChainEnd() const {
  const TqvCustomDataField* field = this;
  while (field->FReferenceField) field = field->FReferenceField;
  return field;
}

// A referencing field's own FValueTypeClass is not used; the chain end decides.
TqvValueTypeClass TqvCustomDataField::GetEffectiveValueType() const { return ChainEnd()->FValueTypeClass; }

bool TqvCustomDataField::GetTextStored() const { return ChainEnd()->FTextStored; }

// A referencing field has no type of its own, so the call is ignored. Otherwise the old definition
// is freed and a new one is added; a null type leaves the field without a column.
void TqvCustomDataField::ChangeValueType(TqvValueTypeClass AValueTypeClass) {
  if (FReferenceField || FValueTypeClass == AValueTypeClass) return;
  BeginRecreateData();
  FValueTypeClass = AValueTypeClass;
  EndValueDefRebuild();
}

// Same rebuild as ChangeValueType, for the flag that the storage definition is created with.
void TqvCustomDataField::SetKeepsDisplayText(bool AValue) {
  if (FReferenceField || FTextStored == AValue) return;
  BeginRecreateData();
  FTextStored = AValue;
  EndValueDefRebuild();
}

// The member is cleared before the free, so the field never holds a pointer to a freed definition.
void TqvCustomDataField::FreeValueDef() {
  TqvValueDef* def = FValueDef;
  FValueDef = nullptr;
  Free(def);
}

// Nested brackets: only the outermost Begin frees the definition. For example, Begin, Begin, End,
// End frees it once and adds one new definition.
void TqvCustomDataField::BeginRecreateData() {
  if (FRecreateLockCount == 0) FreeValueDef();
  ++FRecreateLockCount;
}

// An End without a Begin is ignored. The new definition is added only when the outermost bracket
// closes, and only for a field that owns its column and has a type.
void TqvCustomDataField::EndValueDefRebuild() {
  if (FRecreateLockCount == 0) return;
  if (--FRecreateLockCount > 0 || FReferenceField || !FValueTypeClass) return;
  TqvValueDefs* defs = GetDataController()->GetStorage()->GetOrdinaryValueDefs();
  // The field registers itself as the definition's client; TakeOverValueDef moves this client link
  // to a new owner.
  FValueDef = defs->Add(FValueTypeClass, FIsInternal, FTextStored, this);
}

// Always references the chain end of AField, never AField itself when AField is a referencer. If
// that end is this field, the call is refused. A field that had its own typed column loses it:
// clearing the type makes EndValueDefRebuild add nothing.
void TqvCustomDataField::ShareDefinitionOf(TqvCustomDataField* AField) {
  if (AField == FReferenceField) return;
  TqvCustomDataField* end = AField;
  while (end && end->FReferenceField) end = end->FReferenceField;
  if (end == this) return;
  if (!FReferenceField && FValueTypeClass) {
    BeginRecreateData();
    FValueTypeClass = nullptr;
    EndValueDefRebuild();
  }
  FReferenceField = end;
}

// Moves the column from ASource to this field: ASource keeps no definition or type, so its
// destructor frees nothing. Any earlier reference of this field is dropped.
void TqvCustomDataField::TakeOverValueDef(TqvCustomDataField* ASource) {
  FReferenceField = nullptr;
  FreeValueDef();
  FValueDef = ASource->FValueDef;
  FValueTypeClass = ASource->FValueTypeClass;
  FTextStored = ASource->FTextStored;
  ASource->FValueDef = nullptr;
  ASource->FValueTypeClass = nullptr;
  if (FValueDef) FValueDef->SetClient(this);
}

// The flag argument is not used.
bool TqvCustomDataField::CanModify(bool) const {
  return GetStorageDef() != nullptr || GetDataController()->IsProviderMode();
}

// LayoutChanged does not read its level argument; it rechecks the structure and signals dccLayout.
void TqvCustomDataField::NotifyLayoutChanged() { GetDataController()->LayoutChanged(1); }

// ---------------------------------------------------------------------------------------------
// TqvCustomDataFieldList

TqvCustomDataFieldList::TqvCustomDataFieldList(TqvCustomDataController* ADataController)
    : FDataController(ADataController) {}

// Clear frees fields from the back, and each field's destructor calls FieldDestroying, which
// erases it and so ends the loop.
TqvCustomDataFieldList::~TqvCustomDataFieldList() { Clear(); }

// Internal fields are appended at the back; all others are inserted at index GetItemCount(). The
// count must be recomputed after either insert.
void TqvCustomDataFieldList::Add(TqvCustomDataField* AField) {
  if (AField->GetIsInternal())
    FItems.push_back(AField);
  else
    FItems.insert(FItems.begin() + GetItemCount(), AField);
  RecountInternal();
}

void TqvCustomDataFieldList::RecountInternal() {
  FInternalCount = static_cast<Integer>(
      std::count_if(FItems.begin(), FItems.end(), [](const TqvCustomDataField* f) { return f->GetIsInternal(); }));
}

TqvCustomDataField* TqvCustomDataFieldList::FieldByItem(TObject* AItem) const {
  for (TqvCustomDataField* field : FItems)
    if (field->GetItem() == AItem) return field;
  return nullptr;
}

// FieldDestroyed tells UpdateFields that the list changed under its loop. References are
// transferred before the erase, but TransferReferences skips the dying field itself.
void TqvCustomDataFieldList::FieldDestroying(TqvCustomDataField* AField) {
  FieldDestroyed = true;
  FDataController->FieldRemoving(AField);
  TransferReferences(AField);
  auto it = std::find(FItems.begin(), FItems.end(), AField);
  if (it != FItems.end()) FItems.erase(it);
  RecountInternal();
}

// Only direct referencers are handled. For example, if B and C both reference A and A is
// destroyed, then B takes over A's definition, type and text flag, and C is pointed at B.
void TqvCustomDataFieldList::TransferReferences(TqvCustomDataField* AField) {
  TqvCustomDataField* heir = nullptr;
  for (TqvCustomDataField* field : FItems) {
    if (field == AField || field->GetReferenceField() != AField) continue;
    if (!heir) {
      heir = field;
      heir->TakeOverValueDef(AField);
    } else {
      field->ShareDefinitionOf(heir);
    }
  }
}

void TqvCustomDataFieldList::Clear() {
  while (!FItems.empty()) Free(FItems.back());
}

// Both indices must be valid for the current count; the error reports ANewIndex even when
// ACurIndex is the bad one. The field is removed before it is inserted, so ANewIndex is its final
// position: [a,b,c] with Move(0,2) gives [b,c,a].
void TqvCustomDataFieldList::Move(Integer ACurIndex, Integer ANewIndex) {
  if (ACurIndex < 0 || ACurIndex >= GetCount() || ANewIndex < 0 || ANewIndex >= GetCount())
    RaiseResourceError<EListError>(&SListIndexError, {ANewIndex});
  TqvCustomDataField* field = FItems[ACurIndex];
  FItems.erase(FItems.begin() + ACurIndex);
  FItems.insert(FItems.begin() + ANewIndex, field);
}

TqvCustomDataField* TqvCustomDataFieldList::GetItem(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= GetCount())
    RaiseResourceError<EListError>(&SListIndexError, {AIndex});
  return FItems[AIndex];
}

Integer TqvCustomDataFieldList::IndexOf(const TqvCustomDataField* AField) const {
  auto it = std::find(FItems.begin(), FItems.end(), AField);
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

// The count is read again on each pass.
void TqvCustomDataFieldList::NotifyComponentRemoved(TComponent* AComponent) {
  for (Integer i = 0; i < GetCount(); ++i) FItems[i]->NotifyComponentRemoved(AComponent);
}
