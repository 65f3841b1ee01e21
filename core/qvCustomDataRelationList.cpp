// Master/detail support of the data controller: relations to detail levels, the detail object
// each master record keeps in an internal object field, and keeping detail controllers bound to
// their master record while master records are inserted and deleted.
#include <algorithm>

#include "core/qvClasses.h"
#include "core/qvCustomData.h"
#include "platform/rtl/ClassesConsts.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvDetailInfoObject)
QJ_IMPLEMENT_CLASS(TqvDetailObject)
QJ_IMPLEMENT_CLASS(TqvCustomDataRelation)
QJ_IMPLEMENT_CLASS(TqvCustomDataRelationList)

// ---------------------------------------------------------------------------------------------
// Detail objects

TqvDetailInfoObject::~TqvDetailInfoObject() { Free(LinkObject); }

// -1 selects every relation, so all info objects and their link objects are freed.
TqvDetailObject::~TqvDetailObject() { ClearInfoObjects(-1); }

void TqvDetailObject::GrowInfoCount(Integer ACount) {
  // Only grows; new slots start null.
  if (ACount > GetInfoCount()) FInfoObjects.resize(static_cast<size_t>(ACount), nullptr);
}

TqvDetailInfoObject* TqvDetailObject::GetInfoObject(Integer ARelationIndex) const {
  // An out-of-range index gives null instead of raising.
  if (ARelationIndex < 0 || ARelationIndex >= GetInfoCount()) return nullptr;
  return FInfoObjects[ARelationIndex];
}

TqvDetailInfoObject* TqvDetailObject::GetOrCreateInfoObject(Integer ARelationIndex) {
  if (ARelationIndex < 0) return nullptr;
  // Creates slots on demand: with one slot, relation index 3 grows the vector to 4 and creates
  // only slot 3.
  GrowInfoCount(ARelationIndex + 1);
  TqvDetailInfoObject*& info = FInfoObjects[ARelationIndex];
  if (!info) info = new TqvDetailInfoObject();
  return info;
}

TObject* TqvDetailObject::GetLinkObject(Integer ARelationIndex) const {
  TqvDetailInfoObject* info = GetInfoObject(ARelationIndex);
  return info ? info->LinkObject : nullptr;
}

bool TqvDetailObject::HasLinkObject(Integer ARelationIndex) const {
  // A negative index asks whether any relation has a link object.
  if (ARelationIndex >= 0) return GetLinkObject(ARelationIndex) != nullptr;
  return std::any_of(FInfoObjects.begin(), FInfoObjects.end(),
                     [](const TqvDetailInfoObject* info) { return info && info->LinkObject; });
}

bool TqvDetailObject::ClearInfoObjects(Integer ARelationIndex) {
  bool any = false;
  for (Integer i = 0; i < GetInfoCount(); ++i) {
    if (ARelationIndex >= 0 && i != ARelationIndex) continue;
    TqvDetailInfoObject* info = FInfoObjects[i];
    FInfoObjects[i] = nullptr;
    // Reports whether at least one existing info object was freed; ClearDetailObject callers use
    // this to decide on notifications.
    any = any || info;
    Free(info);
  }
  return any;
}

// ---------------------------------------------------------------------------------------------
// TqvCustomDataRelation

TqvCustomDataRelation::TqvCustomDataRelation(TqvCustomDataRelationList* ARelationList, TObject* AItem)
    : FRelationList(ARelationList), FItem(AItem) {}

void TqvCustomDataRelation::AfterConstruction() {
  inherited::AfterConstruction();
  // Registration happens after construction, so Changed in InsertRelation sees a fully built
  // relation.
  FRelationList->InsertRelation(this);
}

TqvCustomDataRelation::~TqvCustomDataRelation() {
  if (TqvCustomDataController* pattern = FDetailDataController)
    pattern->AttachToRelation(nullptr, pattern->FPatternFlag);
  FRelationList->RemoveRelation(this);
}

void TqvCustomDataRelation::Changed() { FRelationList->Changed(this); }

TqvCustomDataController* TqvCustomDataRelation::GetDataController() const {
  return FRelationList->GetDataController();
}

Integer TqvCustomDataRelation::GetIndex() const { return FRelationList->IndexOf(this); }

// ---------------------------------------------------------------------------------------------
// TqvCustomDataRelationList

TqvCustomDataRelationList::TqvCustomDataRelationList(TqvCustomDataController* ADataController)
    : FDataController(ADataController) {}

TqvCustomDataRelationList::~TqvCustomDataRelationList() {
  // The count is raised and never lowered, so removing each relation calls no Update on a dying
  // list.
  ++FLockCount;
  while (!FItems.empty()) Free(FItems.back());
  FreeDataField();
}

TqvCustomDataRelation* TqvCustomDataRelationList::Add(TObject* AItem) {
  // The new relation inserts itself through AfterConstruction, so Add does not append it.
  return FDataController->GetRelationClass()->Create(this, AItem);
}

TqvCustomDataRelation* TqvCustomDataRelationList::FindByItem(TObject* AItem) const {
  for (TqvCustomDataRelation* relation : FItems)
    if (relation->GetItem() == AItem) return relation;
  return nullptr;
}

TqvCustomDataRelation* TqvCustomDataRelationList::GetItem(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= GetCount())
    RaiseResourceError<EListError>(&SListIndexError, {AIndex});
  return FItems[AIndex];
}

Integer TqvCustomDataRelationList::IndexOf(const TqvCustomDataRelation* ARelation) const {
  auto it = std::find(FItems.begin(), FItems.end(), ARelation);
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

void TqvCustomDataRelationList::InsertRelation(TqvCustomDataRelation* ARelation) {
  FItems.push_back(ARelation);
  Changed(ARelation);
}

// Every detail controller shown for the relation loses its master relation first.
void TqvCustomDataRelationList::RemoveRelation(TqvCustomDataRelation* ARelation) {
  Integer index = IndexOf(ARelation);
  if (index < 0) return;
  if (FDataField) {
    for (Integer r = 0; r < FDataController->GetRecordCount(); ++r) {
      TqvDetailObject* detail = FindDetailObject(r);
      if (!detail) continue;
      // The clone is found through the link object stored at this relation's index in the record's
      // detail object.
      if (TqvCustomDataController* clone = FDataController->GetDetailDataController(detail->GetLinkObject(index)))
        clone->FMasterRelation = nullptr;
    }
  }
  FItems.erase(FItems.begin() + index);
  Changed(nullptr);
}

void TqvCustomDataRelationList::Assign(TqvCustomDataRelationList* AList) {
  // All relations are replaced inside one update bracket, and the copy of each source relation
  // starts from the same item.
  TUpdateScope update(this);
  while (!FItems.empty()) Free(FItems.back());
  for (TqvCustomDataRelation* source : AList->FItems) Add(source->GetItem())->AssignRelation(source);
}

void TqvCustomDataRelationList::EndUpdate() {
  // An unbalanced EndUpdate is ignored; Changed only runs Update once the count is back to zero.
  if (FLockCount == 0) return;
  --FLockCount;
  Changed(nullptr);
}

void TqvCustomDataRelationList::Clear() {
  TUpdateScope update(this);
  while (!FItems.empty()) Free(FItems.back());
}

void TqvCustomDataRelationList::Changed(TqvCustomDataRelation* ARelation) {
  if (FLockCount == 0) Update(ARelation);
}

void TqvCustomDataRelationList::Update(TqvCustomDataRelation* ARelation) {
  if (FDataController->GetDestroying()) return;
  TUpdateScope update(FDataController);
  // No relations means the object column is dropped. An existing column has every record's info
  // objects cleared, with dccDetail signalled for each record that had a detail object. A first
  // relation creates the internal object field.
  if (FItems.empty()) {
    FreeDataField();
  } else if (FDataField) {
    for (Integer r = 0; r < FDataController->GetRecordCount(); ++r)
      if (ClearDetailObject(r, -1)) FDataController->Change(dccDetail);
  } else {
    FDataField = FDataController->CreateInternalField();
    FDataField->ChangeValueType(TqvObjectValueType::Class());
  }
  FDataController->RelationsChanged(ARelation);
}

void TqvCustomDataRelationList::FreeDataField() {
  TqvCustomDataField* field = FDataField;
  FDataField = nullptr;
  Free(field);
}

void TqvCustomDataRelationList::FieldRemoving(TqvCustomDataField* AField) {
  // The pointer is forgotten before the field dies, so FreeDataField never frees it a second time.
  if (AField == FDataField) FDataField = nullptr;
  for (TqvCustomDataRelation* relation : FItems) relation->FieldRemoving(AField);
}

bool TqvCustomDataRelationList::IsEmpty() const {
  TqvCustomDataController* pattern = FDataController->GetPatternDataController();
  // With no pattern controller, or when none of its relations has a detail controller, there are
  // no details to keep.
  if (!pattern) return true;
  TqvCustomDataRelationList* relations = pattern->GetRelations();
  return std::none_of(relations->FItems.begin(), relations->FItems.end(),
                      [](const TqvCustomDataRelation* r) { return r->GetDetailDataController() != nullptr; });
}

TqvDetailObject* TqvCustomDataRelationList::FindDetailObject(Integer ARecordIndex) const {
  if (!FDataField) return nullptr;
  TqvValueDef* def = FDataField->GetStorageDef();
  const Byte* buffer = FDataController->GetStorage()->FindRecordBuffer(ARecordIndex);
  // Only looks up; a missing field, definition, buffer or a null value gives null.
  if (!def || !buffer || def->IsNull(buffer)) return nullptr;
  return static_cast<TqvDetailObject*>(TqvObjectValueType::GetObject(def->PlaceOf(buffer)));
}

void TqvCustomDataRelationList::StoreDetailObject(Integer ARecordIndex, TqvDetailObject* AObject) {
  TqvValueDef* def = FDataField->GetStorageDef();
  Byte* buffer = FDataController->GetStorage()->GetRecordBuffer(ARecordIndex);
  TqvObjectValueType::SetObject(def->PlaceOf(buffer), AObject);
  // The flag byte is set for every store, the null store included.
  buffer[def->GetFlagOffset()] = 1;
}

void TqvCustomDataRelationList::FreeDetailObject(Integer ARecordIndex, TqvDetailObject* AObject) {
  for (Integer i = 0; i < AObject->GetInfoCount(); ++i)
    if (TqvCustomDataController* clone = FDataController->GetDetailDataController(AObject->GetLinkObject(i)))
      clone->FMasterRelation = nullptr;
  // The stored pointer is cleared before the object is freed, so the record never holds a freed
  // object.
  StoreDetailObject(ARecordIndex, nullptr);
  Free(AObject);
}

TqvDetailObject* TqvCustomDataRelationList::GetDetailObject(Integer ARecordIndex) {
  // The record index is validated before anything is read or created.
  FDataController->CheckRecordRange(ARecordIndex);
  if (!FDataField) return nullptr;
  TqvDetailObject* detail = FindDetailObject(ARecordIndex);
  if (IsEmpty()) {
    if (detail) FreeDetailObject(ARecordIndex, detail);
    return nullptr;
  }
  if (!detail) {
    detail = new TqvDetailObject();
    // A new detail object starts from the controller's default active relation.
    detail->ActiveRelationIndex = FDataController->GetDefaultActiveRelationIndex();
    StoreDetailObject(ARecordIndex, detail);
  }
  detail->GrowInfoCount(GetCount());
  // The active relation is kept in range: no info slots gives -1, and a negative index with slots
  // becomes 0. For example, a default of -1 with two relations becomes 0.
  if (detail->GetInfoCount() == 0)
    detail->ActiveRelationIndex = -1;
  else if (detail->ActiveRelationIndex < 0)
    detail->ActiveRelationIndex = 0;
  return detail;
}

bool TqvCustomDataRelationList::ClearDetailObject(Integer ARecordIndex, Integer ARelationIndex) {
  FDataController->CheckRecordRange(ARecordIndex);
  TqvDetailObject* detail = FindDetailObject(ARecordIndex);
  if (!detail) return false;
  // Only info objects are freed; the detail object stays stored in the record.
  detail->ClearInfoObjects(ARelationIndex);
  return true;
}

bool TqvCustomDataRelationList::HasDetailLinkObject(Integer ARecordIndex, Integer ARelationIndex) {
  FDataController->CheckRecordRange(ARecordIndex);
  TqvDetailObject* detail = FindDetailObject(ARecordIndex);
  return detail && detail->HasLinkObject(ARelationIndex);
}
