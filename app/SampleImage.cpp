/*
 * Builds a deterministic sample database image. Every byte first gets the pattern that
 * SampleKeptByte derives from the seed and the offset, and then the magic number and the LNB,
 * satellite, transponder, channel and favourite tables are written over it. A single TSampleRandom
 * seeded from the seed is shared by the transponder, channel and favourite steps, so the order of
 * BuildSampleImage's calls and the number of Next calls fix every random value; reordering them
 * changes the image produced for a given seed. CountsFor chooses how much of each table is filled.
 */
#include "app/SampleImage.h"

#include "platform/rtl/SysUtils.h"

using namespace ImageLayout;

namespace {

struct TSampleCounts {
  int Lnbs, Satellites, Transponders, TvChannels, RadioChannels;
};

TSampleCounts CountsFor(TSampleSize size) {
  // Full fills every table: TV channels take every slot below FirstRadioSlot and radio channels
  // take the rest.
  if (size == TSampleSize::Full) return {LnbCount, SatelliteCount, TransponderCount, FirstRadioSlot, SlotCount - FirstRadioSlot};
  return {4, 5, 60, 500, 100};
}

// A small deterministic generator (splitmix64): the same seed gives the same image everywhere.
class TSampleRandom {
 public:
  // Multiplies the seed by the mixing constant and adds 1; seed 0, for example, starts with state
  // 1.
  explicit TSampleRandom(uint32_t seed) : FState(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint32_t Next(uint32_t bound) {
    // Each call first advances the state by the same constant, then mixes a copy of it.
    uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // The modulo gives a value from 0 to bound - 1.
    return static_cast<uint32_t>((z ^ (z >> 31)) % bound);
  }

 private:
  uint64_t FState;
};

void FillKeptPattern(TDBImage& image, uint32_t seed) {
  uint8_t* bytes = image.Data();
  // Covers the whole image, so every byte the builders below do not write keeps its pattern.
  for (size_t i = 0; i < TDBImage::Size; ++i) bytes[i] = SampleKeptByte(seed, i);
}

void BuildLnbs(TDBImage& image, int count) {
  for (int i = 0; i < LnbCount; ++i) {
    size_t entry = LnbTable + i * LnbEntrySize;
    // The first unused entry gets EndId and the loop stops, so later entries keep the pattern.
    // With all LnbCount entries used, no end marker is written.
    if (i >= count) {
      image.SetU8(entry + Lnb::Id, EndId);
      break;
    }
    image.SetU8(entry + Lnb::Id, static_cast<uint8_t>(i));
    // For example, entry 2 is named "10050 MHz".
    image.SetText(entry + Lnb::Name, LnbNameSize, Format("%d MHz", {9750 + 150 * i}));
  }
}

void BuildSatellites(TDBImage& image, int count) {
  for (int i = 0; i < count; ++i)
    image.WriteSatellite(i, {static_cast<uint8_t>(i), Format("Satellite %.3d %d.%dE", {i + 1, i / 10, i % 10}),
                             static_cast<uint8_t>(i % 4)});
  image.ClearSatellites(count);
}

// Small images scatter their transponders over the table (free entries between used ones), so
// that a save has something to compact; full images use every entry. Transponder k has the
// table index and id k * stride.
int TransponderStride(int count) { return count < TransponderCount ? 3 : 1; }

void BuildTransponders(TDBImage& image, TSampleRandom& rnd, int count, int satellites) {
  int stride = TransponderStride(count);
  // Every entry is first marked EndMark, so entries between the stride positions read as free.
  for (int i = 0; i < TransponderCount; ++i) image.SetU16(TDBImage::TransponderOffset(i) + Tp::Id, EndMark);
  for (int k = 0; k < count; ++k) {
    TTransponderEntry tp;
    tp.Id = static_cast<uint16_t>(k * stride);
    tp.Polarisation = static_cast<uint8_t>(rnd.Next(2));
    tp.Fec = static_cast<uint8_t>(rnd.Next(8));
    // Frequencies run from 10700 to 12749, and symbol rates from 22000 to 29500 in steps of 500.
    tp.Frequency = 10700 + rnd.Next(2050);
    tp.SymbolRate = 22000 + 500 * rnd.Next(16);
    // Transponders are spread over the satellites in turn.
    tp.SatelliteId = static_cast<uint8_t>(k % satellites);
    tp.DvbType = static_cast<uint8_t>(rnd.Next(3));
    image.WriteTransponder(k * stride, tp);
  }
}

void BuildChannels(TDBImage& image, TSampleRandom& rnd, const TSampleCounts& n) {
  std::vector<uint16_t> tv, radio;
  for (int slot = 0; slot < SlotCount; ++slot) {
    bool isRadio = slot >= FirstRadioSlot;
    int index = isRadio ? slot - FirstRadioSlot : slot;
    // Slots beyond their kind's count are marked EndMark and get no channel.
    if (index >= (isRadio ? n.RadioChannels : n.TvChannels)) {
      image.SetU16(TDBImage::SlotOffset(slot) + Slot::Number, EndMark);
      continue;
    }
    image.SetU16(TDBImage::SlotOffset(slot) + Slot::Number, static_cast<uint16_t>(slot));
    // A used transponder is picked by its index; multiplying by the same stride as
    // BuildTransponders turns that index into an existing id.
    int tpIndex = static_cast<int>(rnd.Next(n.Transponders));
    int stride = TransponderStride(n.Transponders);
    TChannelFields ch;
    ch.Name = Format(isRadio ? "Radio %d" : "Channel %d", {index + 1});
    ch.TransponderId = static_cast<uint16_t>(tpIndex * stride);
    ch.Radio = isRadio;
    ch.HD = !isRadio && rnd.Next(3) == 0;
    ch.Sid = static_cast<uint16_t>(rnd.Next(0x10000));
    ch.PcrPid = static_cast<uint16_t>(rnd.Next(0x2000));
    // Radio channels get video PID 0.
    ch.VideoPid = isRadio ? 0 : static_cast<uint16_t>(rnd.Next(0x2000));
    ch.AudioPid = static_cast<uint16_t>(rnd.Next(0x2000));
    ch.PmtPid = static_cast<uint16_t>(rnd.Next(0x2000));
    // tpIndex % n.Satellites equals the satellite that BuildTransponders gave that transponder (k
    // % satellites), so a channel and its transponder agree.
    ch.SatelliteId = static_cast<uint8_t>(tpIndex % n.Satellites);
    ch.Genre = static_cast<uint8_t>(rnd.Next(GenreCount));
    image.WriteChannel(slot, ch);
    (isRadio ? radio : tv).push_back(static_cast<uint16_t>(slot));
  }
  // Both order lists hold their slots in ascending order.
  image.SetOrderList(true, tv);
  image.SetOrderList(false, radio);
}

void BuildFavorites(TDBImage& image, TSampleRandom& rnd, const TSampleCounts& n) {
  for (int group = 0; group < FavoriteGroupCount; ++group) {
    size_t base = FavoriteGroups + group * FavoriteGroupSize;
    image.SetText(base, FavoriteNameSize, Format("Group %d", {group + 1}));
    std::vector<uint16_t> tv, radio;
    // Each group gets between 0 and min(channel count, FavoriteListLength) TV entries.
    int tvCount = static_cast<int>(rnd.Next(std::min(n.TvChannels, FavoriteListLength) + 1));
    int radioCount = static_cast<int>(rnd.Next(std::min(n.RadioChannels, FavoriteListLength) + 1));
    // TV favourites are slots below TvChannels, drawn independently, so the same slot can appear
    // more than once.
    for (int i = 0; i < tvCount; ++i) tv.push_back(static_cast<uint16_t>(rnd.Next(n.TvChannels)));
    for (int i = 0; i < radioCount; ++i)
      radio.push_back(static_cast<uint16_t>(FirstRadioSlot + rnd.Next(n.RadioChannels)));
    image.SetFavoriteList(group, true, tv);
    image.SetFavoriteList(group, false, radio);
  }
}

}  // namespace

uint8_t SampleKeptByte(uint32_t seed, size_t offset) {
  // For example, seed 1 and offset 300 give 39300 + 7 + 1 = 39308, and 39308 & 0xFF = 140.
  return static_cast<uint8_t>((offset * 131u + seed * 7u + (offset >> 8)) & 0xFF);
}

void BuildSampleImage(TDBImage& image, uint32_t seed, TSampleSize size) {
  TSampleCounts n = CountsFor(size);
  TSampleRandom rnd(seed);
  // The pattern goes in first; the structure written afterwards overwrites only the bytes it
  // covers.
  FillKeptPattern(image, seed);
  // The magic value sits at offset 0.
  image.SetU32(0, Magic);
  BuildLnbs(image, n.Lnbs);
  BuildSatellites(image, n.Satellites);
  BuildTransponders(image, rnd, n.Transponders, n.Satellites);
  BuildChannels(image, rnd, n);
  BuildFavorites(image, rnd, n);
}
