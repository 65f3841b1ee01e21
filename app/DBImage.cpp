/*
 * Backs the image with anonymous zero pages placed against an inaccessible guard page, and routes
 * every field access through Check, either per field or once for a run via Span. Multi-byte fields
 * are assembled byte by byte in big-endian order. LNB and satellite walkers stop at the first 0xFF
 * id, the transponder walker skips 0xFFFF ids, and slot lists end at their first 0xFFFF entry. A
 * channel slot is read and written field by field from kChannelFields, so that table decides which
 * slot bytes a channel write touches. Files are read into a separate buffer and copied only when
 * the whole image arrived; writes go through an atomic replace that keeps a longer file's tail.
 */
#include "app/DBImage.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "app/ChannelFields.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Scopes.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

using namespace ImageLayout;

namespace {

// The image lies at the end of its pages, against a page nobody may touch: a read or write past
// its end stops the program there instead of reaching other data, in every build.
struct TImagePages {
  size_t Page;
  size_t Room;   // the whole pages holding the image
  size_t Slack;  // bytes before the image in its first page
};

// With 4,096-byte pages, Size 690,520 rounds up to 169 pages, so Room is 692,224 and Slack is
// 1,704. Every caller recomputes this, so mapping, unmapping and Clear agree only while the page
// size stays the same.
TImagePages ImagePages() {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t room = (TDBImage::Size + page - 1) / page * page;
  return {page, room, room - TDBImage::Size};
}

uint8_t* PagesStart(uint8_t* ABytes) { return ABytes - ImagePages().Slack; }

// Maps Room plus one extra page and makes that last page inaccessible. The returned pointer is
// moved forward by Slack so that the image's last byte lies just before the guard page.
uint8_t* MapZeroBytes() {
  const TImagePages pages = ImagePages();
  void* start = mmap(nullptr, pages.Room + pages.Page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // A failed mapping is reported as std::bad_alloc, so callers see it like any other failed
  // allocation.
  if (start == MAP_FAILED) throw std::bad_alloc();
  auto* bytes = static_cast<uint8_t*>(start);
  mprotect(bytes + pages.Room, pages.Page, PROT_NONE);
  return bytes + pages.Slack;
}

// One field of a channel slot, at AAt in the image, into or out of the channel's fields.
void ReadChannelField(const TDBImage& AImage, size_t AAt, const TChannelField& AField, TChannelFields& AChannel) {
  // Word and Hex read the same two big-endian bytes; the form changes only how the column shows
  // the value. A flag is true when its one bit is set, whatever the other bits hold.
  switch (AField.Form) {
    case TChannelFieldForm::Name: MemberOf<String>(AChannel, AField) = AImage.Text(AAt, ChannelNameSize); return;
    case TChannelFieldForm::Byte: MemberOf<uint8_t>(AChannel, AField) = AImage.U8(AAt); return;
    case TChannelFieldForm::Word:
    case TChannelFieldForm::Hex: MemberOf<uint16_t>(AChannel, AField) = AImage.U16(AAt); return;
    case TChannelFieldForm::Flag: MemberOf<bool>(AChannel, AField) = (AImage.U8(AAt) & AField.Bit) != 0; return;
  }
}

// A flag changes its own bit alone: the flags byte's other bits are kept.
void WriteChannelField(TDBImage& AImage, size_t AAt, const TChannelField& AField, const TChannelFields& AChannel) {
  switch (AField.Form) {
    case TChannelFieldForm::Name: AImage.SetText(AAt, ChannelNameSize, MemberOf<String>(AChannel, AField)); return;
    case TChannelFieldForm::Byte: AImage.SetU8(AAt, MemberOf<uint8_t>(AChannel, AField)); return;
    case TChannelFieldForm::Word:
    case TChannelFieldForm::Hex: AImage.SetU16(AAt, MemberOf<uint16_t>(AChannel, AField)); return;
    case TChannelFieldForm::Flag: {
      // Example: the flags byte is 0x03 (radio and HD) and HD is written false with Bit 0x02.
      // others is 0x03 & 0xFD = 0x01, and 0x01 is stored, so the radio bit stays.
      const uint8_t others = AImage.U8(AAt) & uint8_t(~AField.Bit);
      AImage.SetU8(AAt, MemberOf<bool>(AChannel, AField) ? others | AField.Bit : others);
      return;
    }
  }
}

}  // namespace

// Undoes MapZeroBytes: it steps back by Slack to the page start and unmaps Room plus the guard
// page in one call.
void TDBImage::TUnmapBytes::operator()(uint8_t* ABytes) const noexcept {
  const TImagePages pages = ImagePages();
  munmap(PagesStart(ABytes), pages.Room + pages.Page);
}

// A fresh anonymous mapping reads as all zeros, so a new image has no magic and empty-looking
// tables until a file is read into it.
TDBImage::TDBImage() : FBytes(MapZeroBytes()) {}

// Maps pages of its own before copying, so two images never share bytes.
TDBImage::TDBImage(const TDBImage& AOther) : TDBImage() { *this = AOther; }

TDBImage& TDBImage::operator=(const TDBImage& AOther) {
  // Copies all Size bytes, so after any assignment every page of the target is touched.
  if (this != &AOther) std::memcpy(Data(), AOther.Data(), Size);
  return *this;
}

// The pages go back to the system and read as zero again.
void TDBImage::Clear() {
  // On this private anonymous mapping, MADV_DONTNEED drops the pages and they read as zero
  // afterwards. The range starts at the page start and spans Room, which leaves the guard page as
  // it is. If the call fails, the image bytes are zeroed by hand instead.
  if (madvise(PagesStart(Data()), ImagePages().Room, MADV_DONTNEED) != 0) std::memset(Data(), 0, Size);
}

// The magic is the first four bytes, read big-endian.
bool TDBImage::HasMagic() const { return U32(0) == Magic; }

void TDBImage::Check(size_t offset, size_t count) const {
  // Checking offset before count - (Size - offset) keeps the test free of overflow. Offset Size
  // with count 0 passes, and offset Size - 1 with count 2 throws.
  if (offset > Size || count > Size - offset)
    throw ERangeError("Image access at %d (%d bytes) is outside the image", {offset, count});
}

const uint8_t* TDBImage::Span(size_t offset, size_t count) const {
  Check(offset, count);
  return Data() + offset;
}

uint8_t* TDBImage::Span(size_t offset, size_t count) {
  Check(offset, count);
  return Data() + offset;
}

namespace {

// Bytes 0x12 0x34 read as 0x1234.
uint16_t ReadBigEndian16(const uint8_t* at) { return static_cast<uint16_t>((at[0] << 8) | at[1]); }

void WriteBigEndian16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

}  // namespace

uint8_t TDBImage::U8(size_t offset) const {
  Check(offset, 1);
  return FBytes[offset];
}

uint16_t TDBImage::U16(size_t offset) const { return ReadBigEndian16(Span(offset, 2)); }

// Bytes 0xBA 0xB0 0xBA 0x03 give 0xBAB0BA03, the value HasMagic compares with.
uint32_t TDBImage::U32(size_t offset) const {
  Check(offset, 4);
  return (uint32_t(FBytes[offset]) << 24) | (uint32_t(FBytes[offset + 1]) << 16) |
         (uint32_t(FBytes[offset + 2]) << 8) | uint32_t(FBytes[offset + 3]);
}

void TDBImage::SetU8(size_t offset, uint8_t value) {
  Check(offset, 1);
  FBytes[offset] = value;
}

void TDBImage::SetU16(size_t offset, uint16_t value) { WriteBigEndian16(Span(offset, 2), value); }

void TDBImage::SetU32(size_t offset, uint32_t value) {
  Check(offset, 4);
  for (int i = 0; i < 4; ++i) FBytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// strnlen stops at the field's end, so a field with no NUL reads as exactly fieldSize characters.
String TDBImage::Text(size_t offset, size_t fieldSize) const {
  Check(offset, fieldSize);
  const char* begin = reinterpret_cast<const char*>(Data() + offset);
  return String(begin, strnlen(begin, fieldSize));
}

void TDBImage::SetText(size_t offset, size_t fieldSize, const String& text) {
  // Keeping at most fieldSize - 1 bytes leaves a NUL: a 20-byte channel name field holds at most
  // 19 characters, MaxChannelNameLength.
  if (fieldSize == 0) return;
  SetPaddedText(offset, fieldSize, text.substr(0, fieldSize - 1));
}

void TDBImage::SetPaddedText(size_t offset, size_t fieldSize, const String& text) {
  Check(offset, fieldSize);
  // Zero-filling first makes every byte after the text a NUL, so nothing of a longer old name
  // remains.
  std::memset(Data() + offset, 0, fieldSize);
  // A name ends at its first NUL when read back, so it is cut there too.
  size_t length = std::min(fieldSize, strnlen(text.data(), text.size()));
  std::memcpy(Data() + offset, text.data(), length);
}

void TDBImage::Fill(size_t offset, size_t count, uint8_t value) {
  Check(offset, count);
  std::memset(Data() + offset, value, count);
}

std::vector<TLnbEntry> TDBImage::Lnbs() const {
  std::vector<TLnbEntry> result;
  // At most 16 entries are read; the first entry with id 0xFF ends the list even if later entries
  // hold data.
  for (int i = 0; i < LnbCount; ++i) {
    size_t entry = LnbTable + i * LnbEntrySize;
    uint8_t id = U8(entry + Lnb::Id);
    if (id == EndId) break;
    result.push_back({id, Text(entry + Lnb::Name, LnbNameSize)});
  }
  return result;
}

// No range check is done here; the reads and writes made at the returned offset do the checking.
size_t TDBImage::SatelliteOffset(Integer index) { return SatelliteTable + size_t(index) * SatelliteEntrySize; }

std::vector<TSatelliteEntry> TDBImage::Satellites() const {
  std::vector<TSatelliteEntry> result;
  for (int i = 0; i < SatelliteCount; ++i) {
    size_t entry = SatelliteOffset(i);
    uint8_t id = U8(entry + Sat::Id);
    if (id == EndId) break;
    result.push_back({id, Text(entry + Sat::Name, SatelliteNameSize), U8(entry + Sat::LnbId)});
  }
  return result;
}

void TDBImage::WriteSatellite(Integer index, const TSatelliteEntry& sat) {
  size_t entry = SatelliteOffset(index);
  // The whole entry is checked before the first write, so an index past the table throws with no
  // byte changed.
  Check(entry, SatelliteEntrySize);
  SetU8(entry + Sat::Id, sat.Id);
  SetPaddedText(entry + Sat::Name, SatelliteNameSize, sat.Name);
  SetU8(entry + Sat::LnbId, sat.LnbId);
}

void TDBImage::ClearSatellites(Integer first) {
  // A negative first counts as 0. Each cleared entry gets id 0xFF, so Satellites() stops at the
  // first one.
  for (Integer i = std::max<Integer>(first, 0); i < SatelliteCount; ++i) {
    size_t entry = SatelliteOffset(i);
    Fill(entry, SatelliteEntrySize, 0);
    SetU8(entry + Sat::Id, EndId);
  }
}

size_t TDBImage::TransponderOffset(Integer index) {
  return TransponderTable + size_t(index) * TransponderEntrySize;
}

TTransponderEntry TDBImage::Transponder(Integer index) const {
  size_t entry = TransponderOffset(index);
  TTransponderEntry tp;
  tp.Id = U16(entry + Tp::Id);
  tp.Polarisation = U8(entry + Tp::Polarisation);
  tp.Fec = U8(entry + Tp::Fec);
  tp.Frequency = U32(entry + Tp::Frequency);
  tp.SymbolRate = U32(entry + Tp::SymbolRate);
  tp.SatelliteId = U8(entry + Tp::SatelliteId);
  tp.DvbType = U8(entry + Tp::DvbType);
  return tp;
}

void TDBImage::WriteTransponder(Integer index, const TTransponderEntry& tp) {
  size_t entry = TransponderOffset(index);
  Check(entry, TransponderEntrySize);
  SetU16(entry + Tp::Id, tp.Id);
  SetU8(entry + Tp::Polarisation, tp.Polarisation);
  SetU8(entry + Tp::Fec, tp.Fec);
  SetU32(entry + Tp::Frequency, tp.Frequency);
  SetU32(entry + Tp::SymbolRate, tp.SymbolRate);
  SetU8(entry + Tp::SatelliteId, tp.SatelliteId);
  SetU8(entry + Tp::DvbType, tp.DvbType);
}

void TDBImage::ClearTransponders(Integer first) {
  first = std::max<Integer>(first, 0);
  // Example: first 3,998 gives count 2, so one check covers 32 bytes, which are zeroed and get id
  // 0xFFFF each.
  if (first >= TransponderCount) return;
  const size_t count = size_t(TransponderCount - first);
  uint8_t* entries = Span(TransponderOffset(first), count * TransponderEntrySize);
  std::memset(entries, 0, count * TransponderEntrySize);
  for (size_t i = 0; i < count; ++i) WriteBigEndian16(entries + i * TransponderEntrySize + Tp::Id, EndMark);
}

std::vector<std::pair<int, TTransponderEntry>> TDBImage::Transponders() const {
  std::vector<std::pair<int, TTransponderEntry>> result;
  // One check covers the whole table, so the per-entry id tests need none; Transponder(i) then
  // checks field by field again.
  const uint8_t* table = Span(TransponderTable, TransponderCount * TransponderEntrySize);
  for (int i = 0; i < TransponderCount; ++i)
    if (ReadBigEndian16(table + size_t(i) * TransponderEntrySize + Tp::Id) != EndMark)
      result.emplace_back(i, Transponder(i));
  return result;
}

// First counts entries up to the first 0xFFFF, then keeps only those below 10,000. An entry such
// as 12,000 is dropped, and the entries after it are still read.
std::vector<uint16_t> TDBImage::ReadSlotList(size_t offset, int length) const {
  const uint8_t* list = Span(offset, 2 * size_t(length));
  int count = 0;
  while (count < length && ReadBigEndian16(list + 2 * size_t(count)) != EndMark) ++count;
  std::vector<uint16_t> result;
  result.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    uint16_t slot = ReadBigEndian16(list + 2 * size_t(i));
    if (IsValidSlot(slot)) result.push_back(slot);
  }
  return result;
}

void TDBImage::WriteSlotList(size_t offset, int length, const std::vector<uint16_t>& slots) {
  uint8_t* list = Span(offset, 2 * size_t(length));
  // Both the range check in Span and the length check throw before anything is written, so a list
  // that is too long leaves the old list whole.
  if (slots.size() > size_t(length))
    throw ERangeError("%d channels do not fit a list of %d entries", {Integer(slots.size()), length});
  for (size_t i = 0; i < slots.size(); ++i) WriteBigEndian16(list + 2 * i, slots[i]);
  static_assert(EndMark == 0xFFFF, "the free entries are filled bytewise");
  // Example: a favourite list of 200 entries given 3 slots writes 6 bytes of slots and fills the
  // other 394 bytes with 0xFF.
  std::memset(list + 2 * slots.size(), 0xFF, 2 * (size_t(length) - slots.size()));
}

// The slot goes into the first 0xFFFF entry, even one that lies between used entries. Entries
// after it are not looked at.
bool TDBImage::AppendToOrderList(bool tv, uint16_t slot) {
  uint8_t* list = Span(tv ? TvOrderList : RadioOrderList, 2 * size_t(OrderListLength));
  for (int i = 0; i < OrderListLength; ++i) {
    if (ReadBigEndian16(list + 2 * size_t(i)) != EndMark) continue;
    WriteBigEndian16(list + 2 * size_t(i), slot);
    return true;
  }
  return false;
}

std::vector<uint16_t> TDBImage::OrderList(bool tv) const {
  return ReadSlotList(tv ? TvOrderList : RadioOrderList, OrderListLength);
}

String TDBImage::UnsavableReason() const {
  // Only valid slots reach this check, because ReadSlotList has already dropped the others, so
  // SlotOffset does not throw here.
  auto isRadio = [this](uint16_t slot) { return (U8(SlotOffset(slot) + Slot::Flags) & Slot::RadioFlag) != 0; };
  const std::vector<uint16_t> lists[] = {OrderList(true), OrderList(false)};
  int radioCount = 0, tvCount = 0;
  for (const std::vector<uint16_t>& list : lists)
    for (uint16_t slot : list) ++(isRadio(slot) ? radioCount : tvCount);
  // TV is tested before radio, so when both kinds overflow, the TV reason is the one given.
  for (bool radio : {false, true}) {
    const int count = radio ? radioCount : tvCount;
    if (count <= OrderListLength) continue;
    std::vector<int> named(SlotCount, 0);
    for (const std::vector<uint16_t>& list : lists)
      for (uint16_t slot : list) ++named[slot];
    Integer most = -1;  // the slot of this kind named most often
    for (Integer slot = 0; slot < SlotCount; ++slot)
      if (named[slot] > 0 && isRadio(uint16_t(slot)) == radio && (most < 0 || named[slot] > named[most])) most = slot;
    return Format("The order lists name %d %s channels; a list holds %d (slot %d is named %d times).",
                  {count, radio ? "radio" : "TV", OrderListLength, most, named[most]});
  }
  return String();
}

void TDBImage::SetOrderList(bool tv, const std::vector<uint16_t>& slots) {
  WriteSlotList(tv ? TvOrderList : RadioOrderList, OrderListLength, slots);
}

// Only groups 0 to 6 exist; any other group throws ERangeError.
size_t TDBImage::FavoriteListOffset(int group, bool tv) {
  if (group < 0 || group >= FavoriteGroupCount)
    throw ERangeError("Favourite group %d does not exist", {group});
  // Example: group 2's radio list lies at 0x1B24C + 2 × 820 + 420.
  return FavoriteGroups + size_t(group) * FavoriteGroupSize + (tv ? FavoriteTvList : FavoriteRadioList);
}

std::vector<uint16_t> TDBImage::FavoriteList(int group, bool tv) const {
  return ReadSlotList(FavoriteListOffset(group, tv), FavoriteListLength);
}

void TDBImage::SetFavoriteList(int group, bool tv, const std::vector<uint16_t>& slots) {
  WriteSlotList(FavoriteListOffset(group, tv), FavoriteListLength, slots);
}

String TDBImage::FavoriteGroupName(int group) const {
  FavoriteListOffset(group, true);  // validates the group
  // The group's name is the first 20 bytes of its 820-byte block, ahead of its TV list.
  return Text(FavoriteGroups + size_t(group) * FavoriteGroupSize, FavoriteNameSize);
}

size_t TDBImage::SlotOffset(Integer slot) {
  if (!IsValidSlot(slot)) throw ERangeError("Channel slot %d does not exist", {slot});
  // Example: slot 1 lies at 0x1C8B8 + 56.
  return ChannelSlots + size_t(slot) * SlotSize;
}

uint16_t TDBImage::SlotNumber(Integer slot) const { return U16(SlotOffset(slot) + Slot::Number); }

TChannelFields TDBImage::Channel(Integer slot) const {
  const size_t base = SlotOffset(slot);
  TChannelFields ch;
  // Only the table's fields are read, and each goes into its member by its form.
  for (const TChannelField& field : kChannelFields) ReadChannelField(*this, base + field.Offset, field, ch);
  return ch;
}

void TDBImage::WriteChannel(Integer slot, const TChannelFields& ch) {
  const size_t base = SlotOffset(slot);
  // The slot number and every byte not in the table are not part of kChannelFields, so they keep
  // what they held.
  for (const TChannelField& field : kChannelFields) WriteChannelField(*this, base + field.Offset, field, ch);
}

void TDBImage::SetChannelGenre(Integer slot, uint8_t genre) { SetU8(SlotOffset(slot) + Slot::Genre, genre); }

// TV takes slots 0 to 6,999 and radio takes 7,000 to 9,999. A slot is free when its number is
// 0xFFFF, and it is claimed by writing its own index there; its other bytes stay as they were.
Integer TDBImage::AllocChannelSlot(bool tv) {
  Integer first = tv ? 0 : FirstRadioSlot;
  Integer last = tv ? FirstRadioSlot : SlotCount;
  for (Integer slot = first; slot < last; ++slot) {
    if (SlotNumber(slot) == EndMark) {
      SetU16(SlotOffset(slot) + Slot::Number, static_cast<uint16_t>(slot));
      return slot;
    }
  }
  return -1;
}

Integer TDBImage::AllocTransponderId() {
  // After a save compacts the table, positions and ids differ: the free entry's index may be the
  // id of a moved transponder, so the id is the index only when nobody carries it.
  std::vector<bool> used(EndMark, false);
  Integer freeEntry = -1;
  const uint8_t* table = Span(TransponderTable, TransponderCount * TransponderEntrySize);
  for (Integer i = 0; i < TransponderCount; ++i) {
    uint16_t id = ReadBigEndian16(table + size_t(i) * TransponderEntrySize + Tp::Id);
    if (id != EndMark)
      used[id] = true;
    else if (freeEntry < 0)
      freeEntry = i;
  }
  if (freeEntry < 0) return -1;
  Integer id = freeEntry;
  // Example: ids 0 and 2 sit in entries 0 and 1, and entry 2 is free. Id 2 is taken, so the lowest
  // unused id, 1, is given. At most 4,000 ids are in use, so an unused id is always found.
  if (used[id]) id = static_cast<Integer>(std::find(used.begin(), used.end(), false) - used.begin());
  SetU16(TransponderOffset(freeEntry) + Tp::Id, static_cast<uint16_t>(id));
  return id;
}

// The slot is cleared and marked free, and each group's TV and radio lists are rewritten without
// it. The order lists are not changed here.
void TDBImage::FreeChannelSlot(Integer slot) {
  size_t base = SlotOffset(slot);
  Fill(base, SlotSize, 0);
  SetU16(base + Slot::Number, EndMark);
  for (int group = 0; group < FavoriteGroupCount; ++group) {
    for (bool tv : {true, false}) {
      // Entries naming no slot are kept where they are; only the freed slot is dropped.
      size_t list = FavoriteListOffset(group, tv);
      const uint8_t* entries = Span(list, 2 * size_t(FavoriteListLength));
      std::vector<uint16_t> kept;
      kept.reserve(FavoriteListLength);
      for (int i = 0; i < FavoriteListLength; ++i) {
        uint16_t entry = ReadBigEndian16(entries + 2 * size_t(i));
        // Reading stops at the first 0xFFFF. The kept entries close up, and WriteSlotList pads the
        // rest.
        if (entry == EndMark) break;
        if (entry != slot) kept.push_back(entry);
      }
      WriteSlotList(list, FavoriteListLength, kept);
    }
  }
}

TTransponderKeptBytes::TTransponderKeptBytes(const TDBImage& image) {
  // One id and its two kept bytes are taken for each used entry, in table order.
  for (const auto& [index, tp] : image.Transponders())
    FById.emplace_back(tp.Id, image.U16(TDBImage::TransponderOffset(index) + Tp::Kept));
  // Sorted by id, the first entry of each id first; the later ones go.
  std::stable_sort(FById.begin(), FById.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // stable_sort keeps table order among equal ids, so unique keeps the first entry of each id.
  // Example: id 5 in entries 0 and 9 keeps entry 0's bytes.
  FById.erase(std::unique(FById.begin(), FById.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              FById.end());
}

// Binary search over the sorted ids. The kept bytes fit in 16 bits, so -1 never stands for real
// kept bytes.
int32_t TTransponderKeptBytes::Of(uint16_t id) const {
  const auto at =
      std::lower_bound(FById.begin(), FById.end(), id, [](const auto& entry, uint16_t key) { return entry.first < key; });
  return at != FById.end() && at->first == id ? at->second : -1;
}

namespace {

constexpr const char* kShortImageFile = "Cannot read file \"%s\". It holds %d bytes; an image has %d";

// Always returns false, so a caller can refuse and return in one statement.
bool Refuse(String* reason, const String& text) {
  if (reason) *reason = text;
  return false;
}

bool RefuseOpen(String* reason, const String& fileName, const String& why) {
  return Refuse(reason, Format(LoadResString(&SFOpenError), {fileName, why}));
}

// Reads up to `size` bytes from the file's start; the count read, or -1 with errno set.
ssize_t ReadPrefix(int fd, uint8_t* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, buffer + done, size - done);
    // A read cut short by a signal is repeated; a read of 0 bytes means the file ended.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += size_t(n);
  }
  return ssize_t(done);
}

}  // namespace

bool ReadImageFile(const String& fileName, TDBImage& image, String* reason) {
  const std::string osName = FileNameToOs(fileName);
  // Without O_NONBLOCK, opening a pipe that nobody writes to would wait forever.
  const int fd = osName.empty() ? -1 : ::open(osName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // A name that has no OS form is reported as if the file did not exist.
  if (fd < 0) return RefuseOpen(reason, fileName, SysErrorMessage(osName.empty() ? ENOENT : errno));
  // The descriptor is closed on every return after this, failed ones included.
  TFinally closeFile([fd] { ::close(fd); });
  struct stat st;
  if (::fstat(fd, &st) != 0) return RefuseOpen(reason, fileName, SysErrorMessage(errno));
  if (S_ISDIR(st.st_mode)) return RefuseOpen(reason, fileName, SysErrorMessage(EISDIR));
  // Directories get their system message; pipes, devices and other non-regular files get a message
  // of their own.
  if (!S_ISREG(st.st_mode)) return RefuseOpen(reason, fileName, LoadResString(&SNotRegularFile));
  // The bytes go into a separate buffer, so the image stays unchanged unless the full Size bytes
  // were read.
  std::vector<uint8_t> buffer(TDBImage::Size);
  const ssize_t count = ReadPrefix(fd, buffer.data(), buffer.size());
  if (count < 0) return RefuseOpen(reason, fileName, SysErrorMessage(errno));
  if (size_t(count) < TDBImage::Size)
    return Refuse(reason, Format(kShortImageFile, {fileName, Integer(count), Integer(TDBImage::Size)}));
  std::memcpy(image.Data(), buffer.data(), TDBImage::Size);
  return true;
}

bool WriteImageFile(const String& fileName, const TDBImage& image, String* reason) {
  try {
    TAtomicWriteOptions options;
    options.KeepExistingTail = true;
    // KeepExistingTail leaves the bytes of a longer file beyond the image as they are.
    WriteFileAtomically(fileName, image.Data(), TDBImage::Size, options);
    return true;
  } catch (const EStreamError& E) {
    return Refuse(reason, E.Message());
  }
}
