/*
 * Tests TDBImage, a fixed-size byte image read and written through big-endian field accessors that
 * refuse any access reaching past its end. The tests cover bounded text fields, the walkers over
 * the satellite, transponder, order and favorite tables, and channel and satellite writers that
 * leave uninterpreted bytes alone. They also cover the allocators for channel slots and
 * transponder ids. The fixture builds the small sample with seed 7 before every TEST_F, which is
 * where counts such as 5 satellites and 60 transponders come from. Most edits are checked byte by
 * byte against a copy taken before them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/DBImage.h"
#include "app/SampleImage.h"
#include "platform/rtl/SysUtils.h"

using namespace ImageLayout;

namespace {

class DBImageTest : public ::testing::Test {
 protected:
  // SetUp runs before each TEST_F, so every test starts from a fresh sample and no edit carries
  // over to the next test.
  void SetUp() override { BuildSampleImage(image, 7, TSampleSize::Small); }
  TDBImage image;
};


TEST(DBImageFields, BigEndianAccessorsAndBounds) {
  TDBImage image;
  // Written big-endian, the magic's most significant byte lands at offset 0 and its least at
  // offset 3, which the next two checks pin down; HasMagic reads the same four bytes back.
  image.SetU32(0, Magic);
  EXPECT_EQ(image.Data()[0], 0xBA);
  EXPECT_EQ(image.Data()[3], 0x03);
  EXPECT_TRUE(image.HasMagic());
  // Big-endian again: 0x1234 at offset 10 puts 0x12 at 10 and 0x34 at 11.
  image.SetU16(10, 0x1234);
  EXPECT_EQ(image.Data()[10], 0x12);
  EXPECT_EQ(image.U16(10), 0x1234);

  // An access is refused as soon as any byte of it would lie at or past Size: a U16 at Size-1
  // needs byte Size, and a U32 at Size-3 needs Size and Size+1, while a U32 at Size-4 ends exactly
  // on the last byte and is allowed.
  EXPECT_THROW(image.U8(TDBImage::Size), ERangeError);
  EXPECT_THROW(image.U16(TDBImage::Size - 1), ERangeError);
  EXPECT_THROW(image.SetU32(TDBImage::Size - 3, 1), ERangeError);
  // The image is zero, so byte Size-4 is already a NUL; the throw shows Text checks the whole
  // 20-byte field against the end, not just the bytes up to the first NUL.
  EXPECT_THROW(image.Text(TDBImage::Size - 4, 20), ERangeError);
  EXPECT_NO_THROW(image.U32(TDBImage::Size - 4));
}

TEST(DBImageFields, NameFieldsNeverOverflow) {
  TDBImage image;
  // Filling 100..129 with 0xAA makes every byte SetText touches visible: the 20-byte field covers
  // 100..119, and 120 must keep the fill.
  image.Fill(100, 30, 0xAA);
  image.SetText(100, 20, "A channel name that is far too long");
  EXPECT_EQ(image.Text(100, 20), "A channel name that");  // 19 characters and the NUL
  EXPECT_EQ(image.U8(119), 0);
  EXPECT_EQ(image.U8(120), 0xAA);  // the byte after the field is untouched
}

// A name of exactly SatelliteNameSize characters has no NUL, so the walker must stop at the
// field's end instead of reading on into the LNB id byte 0x41.
TEST(DBImageFields, SatelliteNameFillingItsFieldReadsThirtyTwoCharacters) {
  TDBImage image;
  size_t entry = TDBImage::SatelliteOffset(0);
  image.SetU8(entry + Sat::Id, 1);
  std::memset(image.Data() + entry + Sat::Name, 'S', SatelliteNameSize);
  image.SetU8(entry + Sat::LnbId, 0x41);  // the LNB id right behind the name
  // The EndId in entry 1 ends the walk, which is why exactly one satellite comes back.
  image.SetU8(TDBImage::SatelliteOffset(1) + Sat::Id, EndId);
  auto sats = image.Satellites();
  ASSERT_EQ(sats.size(), 1u);
  EXPECT_EQ(sats[0].Name, String(32, 'S'));
  EXPECT_EQ(sats[0].LnbId, 0x41);
}

bool AllZero(const TDBImage& AImage) {
  const uint8_t* bytes = AImage.Data();
  return std::all_of(bytes, bytes + TDBImage::Size, [](uint8_t b) { return b == 0; });
}

TEST_F(DBImageTest, CopiesAreWholeAndIndependentAndClearZeroesEveryByte) {
  // A default-constructed image starts with every byte zero.
  EXPECT_TRUE(AllZero(TDBImage()));

  const size_t last = TDBImage::Size - 1;
  const uint8_t sampleLast = image.U8(last);
  TDBImage copy = image;
  EXPECT_EQ(std::memcmp(copy.Data(), image.Data(), TDBImage::Size), 0);
  // Flipping all bits of the copy's last byte would also change the sample if the two shared
  // storage.
  copy.SetU8(last, sampleLast ^ 0xFF);
  EXPECT_EQ(image.U8(last), sampleLast);

  TDBImage assigned;
  assigned = copy;
  const TDBImage& same = assigned;
  // Self-assignment through a reference must keep the content, which the flipped last byte then
  // shows.
  assigned = same;
  EXPECT_EQ(assigned.U8(last), sampleLast ^ 0xFF);
  EXPECT_EQ(std::memcmp(assigned.Data(), copy.Data(), TDBImage::Size), 0);

  // Clear zeroes only this image; the copy it was assigned from keeps its flipped byte.
  assigned.Clear();
  EXPECT_TRUE(AllZero(assigned));
  EXPECT_EQ(copy.U8(last), sampleLast ^ 0xFF);
  assigned.SetU32(0, Magic);
  EXPECT_TRUE(assigned.HasMagic());
}

// The image ends against a page nobody may touch: an overrun stops at once, in every build.
TEST(DBImageMemory, AWritePastTheImageStopsTheProgram) {
  // The threadsafe style runs the death statement in a freshly started child process, which gtest
  // recommends when threads may already be running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TDBImage image;
  // Volatile keeps the compiler from dropping or moving the stray store below.
  volatile uint8_t* past = image.Data() + TDBImage::Size;
  // The last byte inside the image can still be written, so the fault at past[0] marks exactly its
  // end.
  past[-1] = 1;
  EXPECT_EQ(image.U8(TDBImage::Size - 1), 1);
  EXPECT_DEATH(past[0] = 1, "");
}

TEST_F(DBImageTest, WriteSatelliteKeepsItsKeptBytes) {
  TDBImage before = image;
  const size_t entry = TDBImage::SatelliteOffset(2);
  // The 40-character name is longer than the field and must be cut at SatelliteNameSize.
  image.WriteSatellite(2, {0x42, String(40, 'N'), 0x03});
  EXPECT_EQ(image.U8(entry + Sat::Id), 0x42);
  EXPECT_EQ(image.Text(entry + Sat::Name, SatelliteNameSize), String(SatelliteNameSize, 'N')) << "no NUL";
  EXPECT_EQ(image.U8(entry + Sat::LnbId), 0x03);
  // Bytes from Sat::Kept to the end of the entry are not interpreted by WriteSatellite and must
  // keep their old values.
  for (size_t i = Sat::Kept; i < SatelliteEntrySize; ++i) EXPECT_EQ(image.U8(entry + i), before.U8(entry + i)) << i;
  // Entry 3 follows entry 2, so its unchanged name shows the long name stopped at its own field.
  EXPECT_EQ(image.Satellites()[3].Name, before.Satellites()[3].Name);
}

// A full satellite table holds no EndId entry, so the walker has to stop at SatelliteCount; in the
// full sample, the TV list names every slot below FirstRadioSlot and the radio list every slot
// from there on.
TEST(DBImageFields, FullSatelliteTableHasNoEndMarker) {
  TDBImage image;
  BuildSampleImage(image, 3, TSampleSize::Full);
  EXPECT_EQ(image.Satellites().size(), size_t(SatelliteCount));
  EXPECT_EQ(image.Transponders().size(), size_t(TransponderCount));
  EXPECT_EQ(image.OrderList(true).size(), size_t(FirstRadioSlot));
  EXPECT_EQ(image.OrderList(false).size(), size_t(SlotCount - FirstRadioSlot));
}

TEST_F(DBImageTest, WalkersReadTheSampleTables) {
  // Small sample: 4 LNBs, 5 satellites, 60 transponders, 500 TV and 100 radio order entries.
  EXPECT_EQ(image.Lnbs().size(), 4u);
  EXPECT_EQ(image.Satellites().size(), 5u);
  auto tps = image.Transponders();
  ASSERT_EQ(tps.size(), 60u);
  // Each walker element pairs a table index with the entry read there; in this sample the second
  // transponder sits at index 3 and carries id 3.
  EXPECT_EQ(tps[1].first, 3);  // scattered entries, table order
  EXPECT_EQ(tps[1].second.Id, 3);
  EXPECT_EQ(image.OrderList(true).size(), 500u);
  EXPECT_EQ(image.OrderList(false).size(), 100u);
  EXPECT_EQ(image.FavoriteGroupName(0), "Group 1");
}

TEST_F(DBImageTest, OrderAndFavoriteEntriesNamingNoSlotAreSkipped) {
  // 10000 and 0xFFFE name no slot, so reading leaves them out and keeps the others in order.
  image.SetOrderList(true, {5, 10000, 0xFFFE, 6});
  EXPECT_EQ(image.OrderList(true), (std::vector<uint16_t>{5, 6}));
  // 7001 and 7002 are kept in group 2's radio list; 20000 names no slot and is dropped.
  image.SetFavoriteList(2, false, {7001, 20000, 7002});
  EXPECT_EQ(image.FavoriteList(2, false), (std::vector<uint16_t>{7001, 7002}));
}

TEST_F(DBImageTest, TenThousandEntryOrderListIsReadWhole) {
  std::vector<uint16_t> all;
  for (int i = 0; i < OrderListLength; ++i) all.push_back(static_cast<uint16_t>(i));
  // With OrderListLength entries (i = 0..9999) the list is full and has no room for an end marker,
  // so the reader must stop at the list's length; its last entry sits right before RadioOrderList.
  image.SetOrderList(true, all);
  EXPECT_EQ(image.OrderList(true).size(), size_t(OrderListLength));
  EXPECT_EQ(image.U16(RadioOrderList - 2), 9999);  // no end marker was written past the list
}

TEST_F(DBImageTest, WriteChannelKeepsEveryByteItDoesNotInterpret) {
  TDBImage before = image;
  size_t base = TDBImage::SlotOffset(12);
  TChannelFields ch = image.Channel(12);
  ch.HD = !ch.HD;
  ch.Name = "Renamed";
  image.WriteChannel(12, ch);
  // XOR of the old and new flags bytes leaves just the bits that changed; it must be HdFlag alone,
  // so all other flag bits survive.
  EXPECT_EQ(image.U8(base + Slot::Flags) ^ before.U8(base + Slot::Flags), Slot::HdFlag);
  for (size_t i = 0; i < SlotSize; ++i) {
    // Name bytes and the flags byte are the only ones WriteChannel may change here.
    if (i >= Slot::Name && i < Slot::Name + ChannelNameSize) continue;
    if (i == Slot::Flags) continue;
    EXPECT_EQ(image.U8(base + i), before.U8(base + i)) << "slot byte " << i;
  }
  EXPECT_EQ(image.Channel(12).Name, "Renamed");
}

TEST_F(DBImageTest, SetChannelGenreWritesTheGenreByteAlone) {
  TDBImage before = image;
  image.SetChannelGenre(12, 0x0B);
  EXPECT_EQ(image.Channel(12).Genre, 0x0B);
  // Every byte of the whole image except slot 12's genre byte must stay as it was.
  for (size_t i = 0; i < TDBImage::Size; ++i)
    if (i != TDBImage::SlotOffset(12) + Slot::Genre) {
      ASSERT_EQ(image.U8(i), before.U8(i)) << "offset " << i;
    }
  // SlotCount, one past the last slot, and -1 are both refused.
  EXPECT_THROW(image.SetChannelGenre(SlotCount, 1), ERangeError);
  EXPECT_THROW(image.SetChannelGenre(-1, 1), ERangeError);
}

TEST_F(DBImageTest, AllocChannelSlotTakesTheFirstFreeSlotOfItsRange) {
  // The sample's TV channels use slots 0..499, so 500 is the first free TV slot.
  EXPECT_EQ(image.AllocChannelSlot(true), 500);
  // The allocated slot now carries its own number, so it no longer counts as free.
  EXPECT_EQ(image.SlotNumber(500), 500);
  // The radio range is searched separately; the first free slot there is 7100.
  EXPECT_EQ(image.AllocChannelSlot(false), 7100);
  image.FreeChannelSlot(3);
  // Freeing slot 3 makes it the lowest free TV slot, so it is handed out before 501.
  EXPECT_EQ(image.AllocChannelSlot(true), 3);
}

TEST(DBImageAlloc, ExhaustedRangesAreRefused) {
  TDBImage image;
  // The full sample leaves no free slot in either range and no free transponder entry, so each
  // allocator returns -1.
  BuildSampleImage(image, 1, TSampleSize::Full);
  EXPECT_EQ(image.AllocChannelSlot(true), -1);
  EXPECT_EQ(image.AllocChannelSlot(false), -1);
  EXPECT_EQ(image.AllocTransponderId(), -1);
}

TEST(DBImageAlloc, TransponderIdIsNeverOneInUse) {
  TDBImage image;
  // EndMark as the id marks an entry free; every entry starts that way.
  for (int i = 0; i < TransponderCount; ++i) image.SetU16(TDBImage::TransponderOffset(i), EndMark);
  // As after a compacting save: entries 0 and 1 carry ids 1 and 4; entry 2 is the first free one.
  image.SetU16(TDBImage::TransponderOffset(0), 1);
  image.SetU16(TDBImage::TransponderOffset(1), 4);
  EXPECT_EQ(image.AllocTransponderId(), 2);  // its own index is free to use
  image.SetU16(TDBImage::TransponderOffset(3), 0);
  image.SetU16(TDBImage::TransponderOffset(4), 3);
  image.SetU16(TDBImage::TransponderOffset(5), 5);
  // Entry 6 is the first free one and no transponder carries id 6.
  EXPECT_EQ(image.AllocTransponderId(), 6);
  image.SetU16(TDBImage::TransponderOffset(6), 8);  // entry 6 now carries id 8
  image.SetU16(TDBImage::TransponderOffset(7), 6);
  // Entry 8 is free but id 8 is taken: the lowest unused id (7) is handed out.
  EXPECT_EQ(image.AllocTransponderId(), 7);
  // The chosen id is also written into the first free entry, entry 8, so it counts as taken from
  // now on.
  EXPECT_EQ(image.U16(TDBImage::TransponderOffset(8)), 7);
}

TEST_F(DBImageTest, FreeChannelSlotRemovesEveryFavoriteOccurrence) {
  for (int g = 0; g < FavoriteGroupCount; ++g) {
    // Slot 4 is listed twice in each TV list and once in each radio list, in every group.
    image.SetFavoriteList(g, true, {4, 9, 4, 11});
    image.SetFavoriteList(g, false, {4, 7001});
  }
  image.FreeChannelSlot(4);
  for (int g = 0; g < FavoriteGroupCount; ++g) {
    EXPECT_EQ(image.FavoriteList(g, true), (std::vector<uint16_t>{9, 11}));
    EXPECT_EQ(image.FavoriteList(g, false), (std::vector<uint16_t>{7001}));
    // Byte offset of group g's TV list; its entries from 2 on must be EndMark, so the survivors 9
    // and 11 moved up and no stale 4 is left behind.
    size_t tvList = FavoriteGroups + g * FavoriteGroupSize + FavoriteTvList;
    for (int i = 2; i < FavoriteListLength; ++i) EXPECT_EQ(image.U16(tvList + 2 * i), EndMark);
  }
  size_t base = TDBImage::SlotOffset(4);
  // A freed slot's number reads as EndMark, and its first and last bytes are zero.
  EXPECT_EQ(image.SlotNumber(4), EndMark);
  EXPECT_EQ(image.U8(base), 0);
  EXPECT_EQ(image.U8(base + SlotSize - 1), 0);
}

TEST_F(DBImageTest, ListsLongerThanTheirRoomAreRefusedWhole) {
  TDBImage before = image;
  std::vector<uint16_t> tooMany(OrderListLength + 1, 5);
  EXPECT_THROW(image.SetOrderList(false, tooMany), ERangeError);
  EXPECT_THROW(image.SetFavoriteList(0, true, std::vector<uint16_t>(FavoriteListLength + 1, 5)), ERangeError);
  // The throw comes before any write: not a single byte of the image changed.
  EXPECT_EQ(std::memcmp(image.Data(), before.Data(), TDBImage::Size), 0);
}

TEST_F(DBImageTest, BadSlotAndGroupNumbersAreRefused) {
  // Slot 10000, slot -1 and favorite group 7 are each refused with ERangeError.
  EXPECT_THROW(image.Channel(10000), ERangeError);
  EXPECT_THROW(image.FreeChannelSlot(-1), ERangeError);
  EXPECT_THROW(image.FavoriteList(7, true), ERangeError);
}

}  // namespace
