/*
 * Keeps records as byte buffers laid out from lists of value definitions. Byte 0 of each buffer
 * holds record state flags; each definition with a place then has a slot of one Null flag byte,
 * the value type's data and, if it stores text, a pointer-sized text place. Ordinary records
 * (index 0 and up) come from a TqvRecordArena, which packs buffers of one length into chunks.
 * Internal records use negative indexes (~entry) and are heap blocks of their own. Adding,
 * removing or re-flagging a definition resizes, shifts or releases the buffers and bumps a layout
 * stamp, so cached definition lists such as TqvRecordsReader's get rebuilt. Buffers are allocated
 * lazily on the first write through GetRecordBuffer; reads of a record with no buffer give Null or
 * empty text.
 */
#include "core/qvDataStorage.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "core/qvClasses.h"
#include "platform/rtl/ClassesConsts.h"

QJ_IMPLEMENT_CLASS(TqvValueDef)
QJ_IMPLEMENT_CLASS(TqvInternalValueDef)

namespace {

// Raises EListError with AIndex formatted into the list-index message.
[[noreturn]] void RaiseStorageIndexError(Integer AIndex) { RaiseResourceError<EListError>(&SListIndexError, {AIndex}); }

Byte* AllocateBuffer(Integer ASize) {
  // calloc zeroes the block, so a new record has state byte 0 and every Null flag 0, meaning all
  // its values read as Null.
  Byte* buffer = static_cast<Byte*>(std::calloc(1, static_cast<size_t>(ASize)));
  if (!buffer) RaiseResourceError<EOutOfMemory>(&SOutOfMemory);
  return buffer;
}

Byte* ResizeBuffer(Byte* ABuffer, Integer ASize) {
  // realloc keeps the old bytes up to the smaller size but leaves any growth uninitialised, so
  // callers zero the new tail themselves.
  Byte* buffer = static_cast<Byte*>(std::realloc(ABuffer, static_cast<size_t>(ASize)));
  if (!buffer) RaiseResourceError<EOutOfMemory>(&SOutOfMemory);
  return buffer;
}

// The text place holds a pointer (HasStoredText reads it as one), so it is pointer-sized.
constexpr Integer kTextPlaceSize = sizeof(void*);

// Arena buffers keep the alignment and the zeroing a heap block would give.
constexpr size_t kArenaChunkBytes = 64 * 1024;
constexpr size_t kArenaAlignment = 16;

size_t ArenaStride(Integer ALength) {
  // A zero length counts as 1 and is rounded up to a multiple of 16, e.g. 0 or 1 → 16, 16 → 16, 17
  // → 32, so each packed buffer starts 16-aligned.
  size_t length = static_cast<size_t>(std::max<Integer>(ALength, 1));
  return (length + kArenaAlignment - 1) / kArenaAlignment * kArenaAlignment;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TqvRecordArena

TqvRecordArena::~TqvRecordArena() {
  // Only adopted heap blocks need freeing here; chunk memory is owned by the unique_ptrs in
  // FChunks.
  for (Byte* buffer : FAdopted) std::free(buffer);
}

Byte* TqvRecordArena::Allocate(Integer ALength) {
  // The arena serves one buffer length at a time. FLive counts every buffer handed out, adopted
  // ones included, so FLive above the adopted count means chunk buffers of the old length are
  // still in use and the chunks cannot be dropped.
  if (ALength != FLength) {
    // Buffers of another length are still out: this one is a heap block of its own.
    if (FLive > static_cast<Integer>(FAdopted.size())) {
      Byte* buffer = AllocateBuffer(ALength);
      Adopt(buffer);
      return buffer;
    }
    // No chunk buffer is out, so the old chunks and free list can go before switching to the new
    // length.
    Reset();
    FLength = ALength;
  }
  Byte* buffer;
  if (!FFree.empty()) {
    buffer = FFree.back();
    FFree.pop_back();
    // A reused buffer is zeroed again so it looks like one from a new chunk: make_unique<Byte[]>
    // value-initialises to zero.
    std::memset(buffer, 0, static_cast<size_t>(FLength));
  } else {
    size_t stride = ArenaStride(FLength);
    // Chunk sizes are whole multiples of the stride, so FNext lands exactly on FEnd once a chunk
    // is used up.
    if (FNext == FEnd) {
      // A chunk holds as many strides as fit in 64 KiB, at least one. E.g. length 40 → stride 48,
      // 65536/48 = 1365 buffers, 65520 bytes. A record longer than 64 KiB gets a chunk of exactly
      // one stride.
      size_t bytes = std::max(kArenaChunkBytes / stride, size_t{1}) * stride;
      FChunks.push_back(std::make_unique<Byte[]>(bytes));
      FNext = FChunks.back().get();
      FEnd = FNext + bytes;
    }
    buffer = FNext;
    FNext += stride;
  }
  ++FLive;
  return buffer;
}

void TqvRecordArena::Release(Byte* ABuffer) {
  // Adopted heap blocks go back to the heap; chunk buffers go to the free list for reuse. The
  // emptiness test skips a set lookup when nothing was adopted.
  if (!ABuffer) return;
  if (!FAdopted.empty() && FAdopted.erase(ABuffer))
    std::free(ABuffer);
  else
    FFree.push_back(ABuffer);
  // When the last buffer comes back, every chunk is dropped, so an emptied arena holds no memory.
  if (--FLive == 0) Reset();
}

void TqvRecordArena::Adopt(Byte* ABuffer) {
  // Counted in FLive like chunk buffers, so Allocate will not Reset while it is out.
  FAdopted.insert(ABuffer);
  ++FLive;
}

Byte* TqvRecordArena::MoveTo(Byte* ABuffer, Integer AOldLength, Integer ANewLength, TqvRecordArena& ATarget) {
  // An adopted block is reallocated and handed to ATarget as an adopted block, with any growth
  // zeroed. A chunk buffer is copied into a new ATarget buffer and released here. E.g. 20 → 28
  // bytes copies 20 bytes and leaves 8 zeroed.
  if (FAdopted.count(ABuffer)) {
    Byte* buffer = ResizeBuffer(ABuffer, ANewLength);
    FAdopted.erase(ABuffer);
    --FLive;
    if (ANewLength > AOldLength)
      std::memset(buffer + AOldLength, 0, static_cast<size_t>(ANewLength - AOldLength));
    ATarget.Adopt(buffer);
    return buffer;
  }
  Byte* buffer = ATarget.Allocate(ANewLength);
  std::memcpy(buffer, ABuffer, static_cast<size_t>(std::min(AOldLength, ANewLength)));
  Release(ABuffer);
  return buffer;
}

void TqvRecordArena::Reset() {
  // FLive, FLength and FAdopted are left as they are, so this may only run when no chunk buffer is
  // out.
  FChunks.clear();
  FFree.clear();
  FNext = FEnd = nullptr;
}

// ---------------------------------------------------------------------------------------------
// TqvValueDef

TqvValueDef::TqvValueDef(TqvValueDefs* AValueDefs, TqvValueTypeClass AValueTypeClass)
    : FOwnerList(AValueDefs), FValueTypeClass(AValueTypeClass) {}

TqvValueDef::~TqvValueDef() {
  // Unlisting through Remove also takes the definition's slot out of every record of its list.
  if (FOwnerList) FOwnerList->Remove(this);
}

bool TqvValueDef::IsStored() const {
  // A definition has a place when it is flagged stored or the storage does not restrict itself to
  // stored values. Needs a listed definition, since FOwnerList is dereferenced.
  return FValueStored || !FOwnerList->GetStorage()->GetStoredValuesOnly();
}

void TqvValueDef::Assign(const TqvValueDef* ASource) {
  // Goes through the setters so a copied flag that changes the slot size also releases the
  // records.
  SetValueStored(ASource->IsStored());
  SetTextStored(ASource->IsTextStored());
}

Integer TqvValueDef::SlotSizeFor(bool AStored, bool ATextStored) const {
  // E.g. 4 data bytes with text on a 64-bit build: 1 + 4 + 8 = 13; a definition without a place
  // takes 0 bytes.
  if (!AStored) return 0;
  return 1 + FValueTypeClass->GetDataSize() + (ATextStored ? kTextPlaceSize : 0);
}

void TqvValueDef::CalculateLayout(Integer& AOffset) {
  FValueSize = FValueTypeClass->GetDataSize();
  // The slot starts at AOffset with its Null flag byte, and AOffset moves past it for the next
  // definition.
  FFlagOffset = AOffset;
  FSlotSize = SlotSizeFor(IsStored(), IsTextStored());
  AOffset += FSlotSize;
}

void TqvValueDef::SetValueStored(bool AValue) {
  if (FValueStored != AValue) ApplyFlags(AValue, FTextStored, false);
}

void TqvValueDef::SetTextStored(bool AValue) {
  if (FTextStored != AValue) ApplyFlags(FValueStored, AValue, true);
}

// The records are released with the layout they were made with, before the flags change it.
void TqvValueDef::ApplyFlags(bool AValueStored, bool ATextStored, bool ATextChange) {
  // The new slot size is computed with the new flags set for a moment, then the old flags are
  // restored, so ValueDefLayoutChanging releases the records with the layout they were made with.
  const bool oldStored = FValueStored;
  const bool oldText = FTextStored;
  FValueStored = AValueStored;
  FTextStored = ATextStored;
  Integer newSlot = SlotSizeFor(IsStored(), IsTextStored());
  FValueStored = oldStored;
  FTextStored = oldText;
  // An unlisted definition has no records to adjust, so its flags just change.
  if (!FOwnerList) {
    FValueStored = AValueStored;
    FTextStored = ATextStored;
    return;
  }
  // E.g. turning text on for a definition that has no place keeps its slot at 0 bytes and releases
  // no record.
  if (newSlot != FSlotSize) FOwnerList->GetStorage()->ValueDefLayoutChanging(FOwnerList);
  FValueStored = AValueStored;
  FTextStored = ATextStored;
  // Changed recomputes the layout from the new flags.
  FOwnerList->Changed(this, ATextChange);
}

Variant TqvValueDef::GetValue(const Byte* ABuffer) const {
  if (IsNull(ABuffer)) return Null();
  return FValueTypeClass->GetValue(PlaceOf(ABuffer));
}

// Callers resolve the definition first, so ABuffer always has this definition's slot.
void TqvValueDef::SetValue(Byte* ABuffer, const Variant& AValue) const {
  Byte* place = PlaceOf(ABuffer);
  if (VarIsNull(AValue)) {
    if (!IsNull(ABuffer)) {
      // Owned data is released and the place zeroed, so a later SetValue starts from a clean
      // place.
      FValueTypeClass->FreeBuffer(place);
      std::memset(place, 0, static_cast<size_t>(FValueSize));
    }
    ABuffer[FFlagOffset] = 0;
    return;
  }
  FValueTypeClass->SetValue(place, AValue);
  ABuffer[FFlagOffset] = 1;
}

String TqvValueDef::GetDisplayText(const Byte* ABuffer) const {
  // Stored text wins over formatting the value, even when the value is Null. With neither, the
  // result is empty.
  if (IsTextStored() && HasStoredText(ABuffer)) return FValueTypeClass->GetStoredText(TextPlaceOf(ABuffer));
  if (IsNull(ABuffer)) return String();
  return FValueTypeClass->GetDisplayText(PlaceOf(ABuffer));
}

bool TqvValueDef::HasStoredText(const Byte* ABuffer) const {
  const void* holder;
  // Slots start at arbitrary byte offsets (the first at 1), so the pointer is read with memcpy
  // instead of through a misaligned pointer.
  std::memcpy(&holder, TextPlaceOf(ABuffer), sizeof(holder));
  return holder != nullptr;
}

void TqvValueDef::SetDisplayText(Byte* ABuffer, const String& AText) const {
  // Without a text place the text is dropped.
  if (IsTextStored()) FValueTypeClass->SetStoredText(TextPlaceOf(ABuffer), AText);
}

void TqvValueDef::FreeValue(Byte* ABuffer) const {
  // Releases what the slot owns but leaves its bytes and flag, so it must come right before the
  // buffer or the slot is discarded.
  if (!HasPlace()) return;
  if (!IsNull(ABuffer)) FValueTypeClass->FreeBuffer(PlaceOf(ABuffer));
  if (IsTextStored()) TqvValueType::FreeStoredText(TextPlaceOf(ABuffer));
}

Integer TqvValueDef::Compare(bool ANull1, bool ANull2, const void* AData1, const void* AData2) const {
  // Null sorts first and two Nulls are equal: Null against a value gives 0 - 1 = -1, a value
  // against Null gives 1.
  if (ANull1 || ANull2) return (ANull1 ? 0 : 1) - (ANull2 ? 0 : 1);
  return FValueTypeClass->CompareValues(AData1, AData2);
}

Integer TqvValueDef::CompareRecordBuffers(const Byte* ABuffer1, const Byte* ABuffer2) const {
  bool null1 = IsNull(ABuffer1);
  bool null2 = IsNull(ABuffer2);
  if (null1 || null2) return (null1 ? 0 : 1) - (null2 ? 0 : 1);
  // Same Null-first rule as Compare, applied to the flags in two record buffers.
  return FValueTypeClass->Compare(PlaceOf(ABuffer1), PlaceOf(ABuffer2));
}

TqvValueDef* TqvInternalValueDef::GetMirrored() const {
  // The client of an internal definition is the ordinary definition it mirrors, as
  // InsertValueDefPlaces passes it in.
  return static_cast<TqvValueDef*>(TqvValueDef::GetClient());
}

TObject* TqvInternalValueDef::GetClient() const {
  // Reports the mirrored definition's client, so a mirror and its original answer alike.
  TqvValueDef* mirrored = GetMirrored();
  return mirrored ? mirrored->GetClient() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// TqvValueDefs

TqvValueDefs::TqvValueDefs(TqvDataStorage* AStorage) : FStorage(AStorage) { PrepareLayout(1); }

// Clear unlists and frees each definition, releasing its places.
TqvValueDefs::~TqvValueDefs() { Clear(); }

TqvValueDef* TqvValueDefs::CreateValueDef(TqvValueTypeClass AValueTypeClass) {
  return new TqvValueDef(this, AValueTypeClass);
}

TqvValueDef* TqvInternalValueDefs::CreateValueDef(TqvValueTypeClass AValueTypeClass) {
  // The internal list makes TqvInternalValueDef items so mirrors can reach their originals.
  return new TqvInternalValueDef(this, AValueTypeClass);
}

TqvValueDef* TqvValueDefs::Add(TqvValueTypeClass AValueTypeClass, bool AStored, bool ATextStored,
                               TObject* AClient) {
  if (!AValueTypeClass) throw EInvalidOperation("A value definition needs a value type");
  // TOwned frees the new definition if a later step throws.
  TOwned<TqvValueDef> def(CreateValueDef(AValueTypeClass));
  // Not listed yet: the flags are set directly, so adding a column never disturbs the records.
  def->SetClient(AClient);
  // Both flags must be set before CalculateLayout, since they decide the slot size.
  def->FValueStored = AStored;
  def->FTextStored = ATextStored;
  // Laying out from 0 only yields the slot size. Existing buffers grow by it while the definition
  // is still unlisted, so ResizeBuffers sees the old record length. The new slot is the zeroed
  // tail, so existing records read the new value as Null.
  Integer offset = 0;
  def->CalculateLayout(offset);
  FStorage->InsertValueDefPlaces(this, def.get());
  FItems.push_back(def.get());
  FStorage->UpdateValueDefsLayout(this);
  return def.release();
}

void TqvValueDefs::Remove(TqvValueDef* AValueDef) {
  auto it = std::find(FItems.begin(), FItems.end(), AValueDef);
  // A definition not in this list is ignored.
  if (it == FItems.end()) return;
  // Places are removed while the definition is still listed, so its flag offset and the record
  // length are those the buffers were made with.
  FStorage->RemoveValueDefPlaces(this, AValueDef);
  FItems.erase(std::find(FItems.begin(), FItems.end(), AValueDef));
  // Cleared so the definition's destructor does not call Remove again.
  AValueDef->FOwnerList = nullptr;
  FStorage->UpdateValueDefsLayout(this);
}

void TqvValueDefs::Clear() {
  while (!FItems.empty()) {
    // Removed from the back; the freed definition's destructor then finds FOwnerList null.
    TqvValueDef* last = FItems.back();
    Remove(last);
    Free(last);
  }
}

void TqvValueDefs::Changed(TqvValueDef* AValueDef, bool AIsTextStoredChange) {
  FStorage->ValueDefChanged(AValueDef, AIsTextStoredChange);
}

void TqvValueDefs::PrepareLayout(Integer AStartOffset) {
  // The storage passes 1, keeping byte 0 for the state flags. E.g. two 4-byte definitions without
  // text: slots at 1 and 6, record length 11.
  Integer offset = AStartOffset;
  for (TqvValueDef* def : FItems) def->CalculateLayout(offset);
  FRecordLength = offset;
}

TqvValueDef* TqvValueDefs::GetItem(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= GetCount()) RaiseStorageIndexError(AIndex);
  return FItems[AIndex];
}

Integer TqvValueDefs::GetStoredCount() const {
  Integer count = 0;
  for (const TqvValueDef* def : FItems)
    if (def->HasPlace()) ++count;
  return count;
}

TqvValueDef* TqvInternalValueDefs::FindByClient(TObject* AObject) const {
  // Searched from the newest mirror back. The base GetClient is used because TqvInternalValueDef's
  // override returns its original's client, not the original.
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
    if ((*it)->TqvValueDef::GetClient() == AObject) return *it;
  return nullptr;
}

void TqvInternalValueDefs::RemoveByClient(TObject* AObject) {
  // Frees the mirror whose client is AObject.
  Free(FindByClient(AObject));
}

// ---------------------------------------------------------------------------------------------
// TqvDataStorage: records

TqvDataStorage::TqvDataStorage()
    : FInternalValueDefs(std::make_unique<TqvInternalValueDefs>(this)),
      FOrdinaryValueDefs(std::make_unique<TqvValueDefs>(this)) {}

TqvDataStorage::~TqvDataStorage() {
  // Set first so layout callbacks return early and OnInternalRecordsCleared does not fire. Records
  // go before definitions, so the definitions' Remove calls find no buffers left.
  FBeingDestroyed = true;
  Clear(false);
  FOrdinaryValueDefs->Clear();
  FInternalValueDefs->Clear();
}

TqvValueDefs* TqvDataStorage::GetValueDefs(Integer ARecordIndex) const {
  // A negative index names an internal record.
  if (ARecordIndex < 0) return FInternalValueDefs.get();
  return FOrdinaryValueDefs.get();
}

std::vector<Byte*>& TqvDataStorage::BuffersOf(const TqvValueDefs* AValueDefs) {
  return AValueDefs->IsInternal() ? FInternalRecords : FRecords;
}

Byte*& TqvDataStorage::Slot(Integer AIndex) {
  if (AIndex >= 0) {
    if (AIndex >= GetRecordCount()) RaiseStorageIndexError(AIndex);
    return FRecords[AIndex];
  }
  // Internal indexes are bitwise complements of entries: -1 → 0, -2 → 1.
  Integer entry = ~AIndex;
  if (entry >= GetInternalRecordCount()) RaiseStorageIndexError(AIndex);
  return FInternalRecords[entry];
}

Byte* const& TqvDataStorage::Slot(Integer AIndex) const {
  return const_cast<TqvDataStorage*>(this)->Slot(AIndex);
}

void TqvDataStorage::FreeBuffer(Byte*& ABuffer, TqvValueDefs* AValueDefs) {
  // The slot is nulled before the values are freed. The buffer goes back to where it came from:
  // heap for internal records, arena for ordinary ones.
  Byte* buffer = ABuffer;
  if (!buffer) return;
  ValuesChanged();
  ABuffer = nullptr;
  for (Integer i = 0; i < AValueDefs->GetCount(); ++i) AValueDefs->GetItem(i)->FreeValue(buffer);
  if (AValueDefs->IsInternal())
    std::free(buffer);
  else
    FRecordArena.Release(buffer);
}

void TqvDataStorage::FreeBuffers(std::vector<Byte*>& ABuffers, TqvValueDefs* AValueDefs) {
  for (Byte*& buffer : ABuffers) FreeBuffer(buffer, AValueDefs);
}

void TqvDataStorage::SetRecordCount(Integer ACount) {
  // A negative count is treated as 0. Shrinking deletes from the end, freeing buffers; growing
  // adds null slots that read as empty until written.
  if (ACount < 0) ACount = 0;
  ValuesChanged();
  while (GetRecordCount() > ACount) DeleteRecord(GetRecordCount() - 1);
  if (GetRecordCount() < ACount) FRecords.resize(static_cast<size_t>(ACount), nullptr);
}

Integer TqvDataStorage::AppendRecord() {
  ValuesChanged();
  // The new slot has no buffer until its first write.
  FRecords.push_back(nullptr);
  return GetRecordCount() - 1;
}

void TqvDataStorage::InsertRecord(Integer AIndex) {
  if (AIndex < 0 || AIndex > GetRecordCount()) RaiseStorageIndexError(AIndex);
  ValuesChanged();
  FRecords.insert(FRecords.begin() + AIndex, nullptr);
}

void TqvDataStorage::DeleteRecord(Integer AIndex) {
  ValuesChanged();
  FreeRecordBuffer(AIndex);
  // For an internal record only the buffer goes; the entry stays, so the index keeps its meaning
  // and AddInternalRecord can reuse the entry, since its missing buffer has no InUse flag.
  if (AIndex >= 0) FRecords.erase(FRecords.begin() + AIndex);
}

Integer TqvDataStorage::AddInternalRecord() {
  Integer entry = 0;
  // Reuses the first entry with no buffer or without the InUse flag, else appends one. E.g.
  // entries 0 and 1 in use, none free → entry 2, index -3.
  while (entry < GetInternalRecordCount() && HasRecordState(FInternalRecords[entry], qvRecordStateInUse))
    ++entry;
  if (entry == GetInternalRecordCount()) FInternalRecords.push_back(nullptr);
  Integer index = ~entry;
  // GetRecordBuffer allocates the zeroed buffer that gets the flag.
  SetRecordState(GetRecordBuffer(index), qvRecordStateInUse, true);
  return index;
}

// Every write to a record goes through here.
Byte* TqvDataStorage::GetRecordBuffer(Integer AIndex) {
  Byte*& slot = Slot(AIndex);
  // Called even when the buffer exists, since the caller is about to write.
  ValuesChanged();
  if (slot) return slot;
  Integer length = GetValueDefs(AIndex)->GetRecordLength();
  slot = AIndex >= 0 ? FRecordArena.Allocate(length) : AllocateBuffer(length);
  return slot;
}

// The storage takes ABuffer, a heap block, as the record's buffer.
void TqvDataStorage::SetRecordBuffer(Integer AIndex, Byte* ABuffer) {
  Byte*& slot = Slot(AIndex);
  ValuesChanged();
  // Ordinary buffers are adopted so the arena later frees them with free.
  if (AIndex >= 0 && ABuffer) FRecordArena.Adopt(ABuffer);
  slot = ABuffer;
}

bool TqvDataStorage::HasRecordState(const Byte* ABuffer, Byte AFlags) {
  // Every bit of AFlags must be set; a record with no buffer has no state.
  return ABuffer && (ABuffer[0] & AFlags) == AFlags;
}

void TqvDataStorage::SetRecordState(Byte* ABuffer, Byte AFlags, bool AOn) {
  if (!ABuffer) return;
  if (AOn)
    ABuffer[0] |= AFlags;
  else
    ABuffer[0] &= static_cast<Byte>(~AFlags);
}

void TqvDataStorage::FreeRecordBuffer(Integer AIndex) {
  FreeBuffer(Slot(AIndex), GetValueDefs(AIndex));
}

// ---------------------------------------------------------------------------------------------
// TqvDataStorage: values

bool TqvDataStorage::ResolveValueDef(Integer ARecordIndex, TqvValueDef*& AValueDef) const {
  if (!AValueDef) return false;
  // Maps the definition to the list the record is laid out by: an ordinary definition on an
  // internal record becomes its mirror, an internal one on an ordinary record becomes its
  // original. False for null, no counterpart or no place.
  if (ARecordIndex < 0 && !AValueDef->GetOwnerList()->IsInternal())
    AValueDef = FInternalValueDefs->FindByClient(AValueDef);
  else if (ARecordIndex >= 0 && AValueDef->GetOwnerList()->IsInternal())
    AValueDef = static_cast<TqvInternalValueDef*>(AValueDef)->GetMirrored();
  return AValueDef && AValueDef->HasPlace();
}

Variant TqvDataStorage::GetValue(Integer ARecordIndex, TqvValueDef* AValueDef) const {
  const Byte* buffer = FindRecordBuffer(ARecordIndex);
  // A record with no buffer yet reads as Null.
  if (!buffer || !ResolveValueDef(ARecordIndex, AValueDef)) return Null();
  return AValueDef->GetValue(buffer);
}

void TqvDataStorage::SetValue(Integer ARecordIndex, TqvValueDef* AValueDef, const Variant& AValue) {
  // Nothing is allocated when the definition does not resolve.
  if (!ResolveValueDef(ARecordIndex, AValueDef)) return;
  AValueDef->SetValue(GetRecordBuffer(ARecordIndex), AValue);
}

String TqvDataStorage::GetDisplayText(Integer ARecordIndex, TqvValueDef* AValueDef) const {
  const Byte* buffer = FindRecordBuffer(ARecordIndex);
  if (!buffer || !ResolveValueDef(ARecordIndex, AValueDef)) return String();
  return AValueDef->GetDisplayText(buffer);
}

void TqvDataStorage::SetDisplayText(Integer ARecordIndex, TqvValueDef* AValueDef, const String& AText) {
  // The buffer is allocated even when no text ends up stored.
  Byte* buffer = GetRecordBuffer(ARecordIndex);
  if (ResolveValueDef(ARecordIndex, AValueDef) && AValueDef->IsTextStored())
    AValueDef->SetDisplayText(buffer, AText);
}

bool TqvDataStorage::GetValueData(Integer ARecordIndex, TqvValueDef* AValueDef, const void*& AData) const {
  AData = nullptr;
  const Byte* buffer = FindRecordBuffer(ARecordIndex);
  // Returns true for Null (no buffer, no place or Null flag), with AData left nullptr. Returns
  // false with the type's data pointer otherwise.
  if (!buffer || !ResolveValueDef(ARecordIndex, AValueDef) || AValueDef->IsNull(buffer)) return true;
  AData = AValueDef->GetValueTypeClass()->GetDataPointer(AValueDef->PlaceOf(buffer));
  return false;
}

Integer TqvDataStorage::CompareRecords(Integer ARecordIndex1, Integer ARecordIndex2,
                                       TqvValueDef* AValueDef) const {
  const Byte* buffer1 = FindRecordBuffer(ARecordIndex1);
  const Byte* buffer2 = FindRecordBuffer(ARecordIndex2);
  TqvValueDef* def1 = AValueDef;
  TqvValueDef* def2 = AValueDef;
  bool null1 = !buffer1 || !ResolveValueDef(ARecordIndex1, def1) || def1->IsNull(buffer1);
  bool null2 = !buffer2 || !ResolveValueDef(ARecordIndex2, def2) || def2->IsNull(buffer2);
  // Null-first rule as in TqvValueDef::Compare, with records lacking a buffer or place counted as
  // Null.
  if (null1 || null2) return (null1 ? 0 : 1) - (null2 ? 0 : 1);
  // The type of def1 is used for both; a mirror is created with its original's value type.
  TqvValueTypeClass type = def1->GetValueTypeClass();
  return type->Compare(def1->PlaceOf(buffer1), def2->PlaceOf(buffer2));
}

void TqvDataStorage::CopyValue(Integer ASourceIndex, Integer ADestIndex, TqvValueDef* AValueDef) {
  TqvValueDef* destDef = AValueDef;
  // The destination is resolved first; nothing is written when it has no place.
  if (!ResolveValueDef(ADestIndex, destDef)) return;
  TqvValueDef* sourceDef = AValueDef;
  const Byte* source = FindRecordBuffer(ASourceIndex);
  bool hasSource = source && ResolveValueDef(ASourceIndex, sourceDef);
  Byte* dest = GetRecordBuffer(ADestIndex);
  // A missing source writes Null, so the destination never keeps an old value.
  destDef->SetValue(dest, hasSource ? sourceDef->GetValue(source) : Null());
  if (!destDef->IsTextStored()) return;
  // Text is copied only when both sides hold text; otherwise the destination's stored text is
  // freed so no stale text overrides the new value.
  if (hasSource && sourceDef->IsTextStored() && sourceDef->HasStoredText(source))
    destDef->SetDisplayText(dest, sourceDef->GetValueTypeClass()->GetStoredText(sourceDef->TextPlaceOf(source)));
  else
    TqvValueType::FreeStoredText(destDef->TextPlaceOf(dest));
}

void TqvDataStorage::FillValue(Byte* ABuffer, TqvValueDef* AValueDef, TqvValueDefReader* AReader) {
  Variant holder;
  // The holder lets the reader hand back a reference either to its own value or to a value it puts
  // in the holder.
  AValueDef->SetValue(ABuffer, AReader->GetValueRef(AValueDef, holder));
  if (AValueDef->IsTextStored()) AValueDef->SetDisplayText(ABuffer, AReader->GetDisplayText(AValueDef));
}

void TqvDataStorage::ReadRecord(Integer ARecordIndex, TqvValueDefReader* AReader, bool ASkipExcluded) {
  Byte* buffer = GetRecordBuffer(ARecordIndex);
  TqvValueDefs* defs = GetValueDefs(ARecordIndex);
  for (Integer i = 0; i < defs->GetCount(); ++i) {
    TqvValueDef* def = defs->GetItem(i);
    // Definitions without a place are skipped; excluded ones are skipped only when ASkipExcluded
    // is set.
    if (!def->HasPlace() || (ASkipExcluded && AReader->IsValueDefExcluded(def))) continue;
    FillValue(buffer, def, AReader);
  }
}

// ---------------------------------------------------------------------------------------------
// TqvRecordsReader

void TqvRecordsReader::Read(Integer ARecordIndex) {
  // Internal records are filled through ReadRecord with exclusions applied.
  if (ARecordIndex < 0) return FStorage->ReadRecord(ARecordIndex, FReader, true);
  // The list of definitions to fill is rebuilt only when the layout stamp moved, so a definition
  // added or re-flagged since the last read is picked up.
  if (FStamp != FStorage->GetLayoutStamp()) {
    FValueDefs.clear();
    TqvValueDefs* defs = FStorage->GetOrdinaryValueDefs();
    for (Integer i = 0; i < defs->GetCount(); ++i) {
      TqvValueDef* def = defs->GetItem(i);
      if (def->HasPlace() && !FReader->IsValueDefExcluded(def)) FValueDefs.push_back(def);
    }
    FStamp = FStorage->GetLayoutStamp();
  }
  Byte* buffer = FStorage->GetRecordBuffer(ARecordIndex);
  for (TqvValueDef* def : FValueDefs) TqvDataStorage::FillValue(buffer, def, FReader);
}

void TqvDataStorage::EnumValueDefs(Integer ARecordIndex,
                                   const std::function<void(TqvValueDef*, Integer)>& AProc) const {
  TqvValueDefs* defs = GetValueDefs(ARecordIndex);
  // Visits every definition of the record's list, with or without a place.
  for (Integer i = 0; i < defs->GetCount(); ++i) AProc(defs->GetItem(i), ARecordIndex);
}

// ---------------------------------------------------------------------------------------------
// TqvDataStorage: clearing and structure

void TqvDataStorage::Clear(bool AKeepInternalRecords) {
  // With AKeepInternalRecords, the internal records stay and only the ordinary ones are freed and
  // dropped.
  if (!AKeepInternalRecords) ClearInternalRecords();
  ClearRecords(true);
}

void TqvDataStorage::ClearInternalRecords() {
  FreeBuffers(FInternalRecords, FInternalValueDefs.get());
  FInternalRecords.clear();
  // The callback is skipped during destruction.
  if (OnInternalRecordsCleared && !FBeingDestroyed) OnInternalRecordsCleared(this);
}

void TqvDataStorage::ClearRecords(bool AClearList) {
  FreeBuffers(FRecords, FOrdinaryValueDefs.get());
  // With AClearList false the record count stays; the slots are null and read as empty until
  // written.
  if (AClearList) FRecords.clear();
}

void TqvDataStorage::CheckStructure() {
  // Runs only after ValueDefLayoutChanging flagged a change; the internal records are dropped
  // before their layout is redone.
  if (!FStructureChanged) return;
  UpdateValueDefsLayout(FOrdinaryValueDefs.get());
  ClearInternalRecords();
  UpdateValueDefsLayout(FInternalValueDefs.get());
  FStructureChanged = false;
}

void TqvDataStorage::UpdateValueDefsLayout(TqvValueDefs* AValueDefs) {
  // Offset 1 keeps the state byte; the stamp bump invalidates TqvRecordsReader's cached list.
  AValueDefs->PrepareLayout(1);
  ++FLayoutStamp;
  ValuesChanged();
}

// A listed definition that gains or loses a place (or a text place) changes the record layout:
// its list's records are released first (ValueDefLayoutChanging) and the layout is made again at
// once, so no buffer is ever read with a stale layout. Changes that keep the layout touch no record.
void TqvDataStorage::ValueDefLayoutChanging(TqvValueDefs* AValueDefs) {
  // During destruction the records are being freed anyway.
  if (FBeingDestroyed) return;
  FStructureChanged = true;
  ++FLayoutStamp;
  ValuesChanged();
  // Only the changed list's records are released; ordinary slots stay in place, so the record
  // count is kept.
  if (AValueDefs->IsInternal())
    ClearInternalRecords();
  else
    ClearRecords(false);
}

void TqvDataStorage::ValueDefChanged(TqvValueDef* AValueDef, bool ATextStoredChanged) {
  if (FBeingDestroyed) return;
  TqvValueDefs* defs = AValueDef->GetOwnerList();
  UpdateValueDefsLayout(defs);
  // A text flag change on an ordinary definition is copied to its mirror. Assign goes through the
  // mirror's setters, so internal records are released too if the mirror's slot size changes.
  if (ATextStoredChanged && !defs->IsInternal())
    if (TqvValueDef* mirror = FInternalValueDefs->FindByClient(AValueDef)) mirror->Assign(AValueDef);
}

void TqvDataStorage::SetStoredValuesOnly(bool AValue) {
  if (FStoredValuesOnly == AValue) return;
  // Records are released before the flag flips, because every unflagged definition's IsStored, and
  // so its slot, depends on it. Mirrors are added as stored, so the internal layout is untouched.
  ClearRecords(false);
  FStoredValuesOnly = AValue;
  UpdateValueDefsLayout(FOrdinaryValueDefs.get());
}

void TqvDataStorage::InsertValueDefPlaces(TqvValueDefs* AValueDefs, TqvValueDef* AValueDef) {
  if (!AValueDefs->IsInternal())
    FInternalValueDefs->Add(AValueDef->GetValueTypeClass(), true, AValueDef->GetTextStored(), AValueDef);
  Integer slot = AValueDef->GetSlotSize();
  // A definition without a place leaves the buffers as they are.
  if (slot == 0) return;
  Integer oldLength = AValueDefs->GetRecordLength();
  ResizeBuffers(AValueDefs, oldLength, oldLength + slot);
}

// The buffers of AValueDefs' records from AOldLength to ANewLength bytes, their first bytes kept.
void TqvDataStorage::ResizeBuffers(TqvValueDefs* AValueDefs, Integer AOldLength, Integer ANewLength) {
  ValuesChanged();
  // Internal buffers are reallocated in place, with any growth zeroed.
  if (AValueDefs->IsInternal()) {
    for (Byte*& buffer : FInternalRecords) {
      if (!buffer) continue;
      buffer = ResizeBuffer(buffer, ANewLength);
      if (ANewLength > AOldLength) std::memset(buffer + AOldLength, 0, static_cast<size_t>(ANewLength - AOldLength));
    }
    return;
  }
  // Ordinary buffers are moved into a fresh arena of the new length, which then replaces the old
  // one together with its chunks.
  TqvRecordArena resized;
  for (Byte*& buffer : FRecords)
    if (buffer) buffer = FRecordArena.MoveTo(buffer, AOldLength, ANewLength, resized);
  FRecordArena = std::move(resized);
}

void TqvDataStorage::RemoveValueDefPlaces(TqvValueDefs* AValueDefs, TqvValueDef* AValueDef) {
  ValuesChanged();
  // The mirror goes first, taking its places in the internal records with it.
  if (!AValueDefs->IsInternal()) FInternalValueDefs->RemoveByClient(AValueDef);
  if (!AValueDef->HasPlace()) return;
  std::vector<Byte*>& buffers = BuffersOf(AValueDefs);
  // Ordinary records without any other value have nothing left worth keeping; internal records
  // keep their state byte (their slot stays taken).
  if (!AValueDefs->IsInternal() && AValueDefs->GetStoredCount() < 2) {
    FreeBuffers(buffers, AValueDefs);
    return;
  }
  Integer start = AValueDef->GetFlagOffset();
  Integer slot = AValueDef->GetSlotSize();
  Integer length = AValueDefs->GetRecordLength();
  for (Byte* buffer : buffers) {
    if (!buffer) continue;
    AValueDef->FreeValue(buffer);
    // The bytes after the slot move down over it. E.g. length 23, slot at 6 of 9 bytes: bytes
    // 15..22 move to 6..13 and the buffer shrinks to 14.
    std::memmove(buffer + start, buffer + start + slot, static_cast<size_t>(length - start - slot));
  }
  ResizeBuffers(AValueDefs, length, length - slot);
}

// ---------------------------------------------------------------------------------------------
// TqvStoredColumn

TqvStoredColumn::TqvStoredColumn(const TqvDataStorage* AStorage, const TqvValueDef* AValueDef)
    : FRecords(AStorage->FRecords.data()),
      FCount(AStorage->GetRecordCount()),
      FFlagOffset(AValueDef->GetFlagOffset()),
      FValueType(AValueDef->GetValueTypeClass()) {
  // The record array pointer and count are a snapshot, usable only while FRecords keeps its size
  // and storage. String columns are marked as text; other types look up an ordinal width.
  FText = FValueType == TqvStringValueType::Class();
  if (!FText) FOrdinal = OrdinalPlaceOf(FValueType);
}

TqvOrdinalPlace TqvStoredColumn::OrdinalPlaceOf(TqvValueTypeClass AValueType) {
  // Only these four integer types get an ordinal width; any other type gives None.
  if (AValueType == TqvIntegerValueType::Class()) return TqvOrdinalPlace::Int32;
  if (AValueType == TqvSmallintValueType::Class()) return TqvOrdinalPlace::Int16;
  if (AValueType == TqvWordValueType::Class()) return TqvOrdinalPlace::Word;
  if (AValueType == TqvLargeIntValueType::Class()) return TqvOrdinalPlace::Int64;
  return TqvOrdinalPlace::None;
}

namespace {

// The column's values in record order into AValues, and their Null flags into ANulls unless no
// record is Null.
template <class TPlace, class TValue>
void CopyOrdinals(const TqvStoredColumn& AColumn, Integer ACount, std::vector<TValue>& AValues,
                  std::vector<Byte>& ANulls) {
  // A null place marks a Null record; its value is stored as 0.
  AValues.resize(static_cast<size_t>(ACount));
  bool anyNull = false;
  for (Integer r = 0; r < ACount; ++r) {
    const Byte* place = AColumn.PlaceOf(r);
    anyNull |= !place;
    AValues[static_cast<size_t>(r)] = place ? static_cast<TValue>(TqvStoredColumn::OrdinalAs<TPlace>(place)) : 0;
  }
  // Nulls is filled only when some record is Null, so an empty Nulls means no Null values.
  if (!anyNull) return;
  ANulls.resize(static_cast<size_t>(ACount));
  for (Integer r = 0; r < ACount; ++r) ANulls[static_cast<size_t>(r)] = AColumn.PlaceOf(r) == nullptr;
}

}  // namespace

const TqvOrdinalValues& TqvDataStorage::GetOrdinalValues(const TqvValueDef* AValueDef) const {
  // One copy is built per definition and reused on later calls.
  for (const auto& copy : FOrdinalCopies)
    if (copy->ValueDef == AValueDef) return copy->Values;
  TqvStoredColumn column(this, AValueDef);
  auto copy = std::make_unique<TOrdinalCopy>();
  copy->ValueDef = AValueDef;
  TqvOrdinalValues& values = copy->Values;
  const Integer count = GetRecordCount();
  // 16- and 32-bit types go to Narrow, 64-bit ones to Wide; a type with no ordinal width gets
  // empty vectors.
  switch (column.GetOrdinalPlace()) {
    case TqvOrdinalPlace::Int16: CopyOrdinals<int16_t>(column, count, values.Narrow, values.Nulls); break;
    case TqvOrdinalPlace::Word: CopyOrdinals<uint16_t>(column, count, values.Narrow, values.Nulls); break;
    case TqvOrdinalPlace::Int32: CopyOrdinals<int32_t>(column, count, values.Narrow, values.Nulls); break;
    case TqvOrdinalPlace::Int64: CopyOrdinals<int64_t>(column, count, values.Wide, values.Nulls); break;
    case TqvOrdinalPlace::None: break;
  }
  FOrdinalCopies.push_back(std::move(copy));
  return values;
}

// ---------------------------------------------------------------------------------------------
// TqvLookupList

bool TqvLookupList::Find(const Variant& AKey, Integer& AIndex) const {
  // Binary search over keys kept in VarCompareEx order. On a miss AIndex is the insertion point:
  // with keys 1, 3, 5 and key 4, middle 1 gives low 2, middle 2 gives high 1, so AIndex is 2.
  Integer low = 0;
  Integer high = GetCount() - 1;
  while (low <= high) {
    Integer middle = (low + high) / 2;
    Integer result = VarCompareEx(FItems[middle].Key, AKey);
    if (result == 0) {
      AIndex = middle;
      return true;
    }
    if (result < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  AIndex = low;
  return false;
}

void TqvLookupList::Insert(Integer AIndex, const Variant& AKey, const String& AText) {
  // AIndex may equal the count to append. The key order is kept only if the caller passes the
  // index Find gave.
  if (AIndex < 0 || AIndex > GetCount()) RaiseStorageIndexError(AIndex);
  FItems.insert(FItems.begin() + AIndex, TqvLookupListItem{AKey, AText});
}

const TqvLookupListItem& TqvLookupList::GetItem(Integer AIndex) const {
  // Bounds-checked like the other indexed accessors here.
  if (AIndex < 0 || AIndex >= GetCount()) RaiseStorageIndexError(AIndex);
  return FItems[AIndex];
}
