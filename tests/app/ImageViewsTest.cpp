/*
 * Tests the table views built from a TDBImage (satellites, transponders, channels) and
 * RebuildImage, which writes them back. The tests cover unedited round trips, edits reaching slots
 * and order lists, transponder compaction, and failures that leave the image untouched. They also
 * check the messages SaveImage reports, change detection through StoredViewValues and
 * SameStoredViewValues, UnsavableReason against what a rebuild refuses, and that a resave changes
 * no byte. Further checks cover the hex field conversions and 32-bit transponder values. The
 * fixture builds the small sample with seed 5 and loads the views from it before every TEST_F.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "app/ImageViews.h"
#include "app/SampleImage.h"
#include "core/qvData.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "support/CaseNames.h"
#include "support/ImageViewsFixture.h"

using namespace ImageLayout;

namespace {

class ImageViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildSampleImage(image, 5, TSampleSize::Small);
    // Load makes one record per table entry; the tests then edit those records and rebuild the
    // image from them.
    views.Load(image);
  }
  TDBImage image;
  TImageViewsFixture views;
};

bool SameBytes(const TDBImage& a, const TDBImage& b) { return std::memcmp(a.Data(), b.Data(), TDBImage::Size) == 0; }


TEST_F(ImageViewsTest, LoadFillsOneRecordPerTableEntry) {
  EXPECT_EQ(views.Satellites->GetRecordCount(), 5);
  EXPECT_EQ(views.Transponders->GetRecordCount(), 60);
  ASSERT_EQ(views.Channels->GetRecordCount(), 600);
  // TV first, numbered from 1; radio after them, numbered from 1 again.
  EXPECT_EQ(views.Channels->GetValue(0, ChanColumn::CH_SEQ).AsInteger(), 1);
  EXPECT_EQ(views.Channels->GetValue(500, ChanColumn::CH_SEQ).AsInteger(), 1);
  // Record 500 is the first radio channel, marked by CH_GB 1 and placed on slot 7000.
  EXPECT_EQ(views.Channels->GetValue(500, ChanColumn::CH_GB).AsInteger(), 1);
  EXPECT_EQ(views.Channels->GetValue(500, ChanColumn::CH_NO).AsInteger(), 7000);
  TChannelFields ch = image.Channel(7);
  // The SID appears as four lower-case hex digits.
  EXPECT_EQ(VarToStr(views.Channels->GetValue(7, ChanColumn::CH_SID)), LowerHex(ch.Sid, 4));
  EXPECT_EQ(views.Transponders->GetValue(1, TpColumn::No).AsInteger(), 4);  // table index + 1
  EXPECT_EQ(views.Transponders->GetValue(1, TpColumn::TpNo).AsInteger(), 3);
}

// The sample scatters its 60 transponders over every third entry (entry 3k holds id 3k); a save
// compacts them to the front in record order, each taking its two kept bytes along, and frees
// the rest of the table.
TEST_F(ImageViewsTest, UneditedRoundTripIsByteIdentical) {
  TDBImage before = image;
  RebuildImage(image, views.Views());
  const auto tpsBefore = before.Transponders();
  const auto tpsAfter = image.Transponders();
  ASSERT_EQ(tpsAfter.size(), 60u);
  for (size_t p = 0; p < tpsAfter.size(); ++p) {
    EXPECT_EQ(tpsAfter[p].first, Integer(p)) << "compacted to the front in record order";
    EXPECT_EQ(tpsAfter[p].second.Id, 3 * p) << "entry " << p;
    // from is the index the p-th transponder had before (3p); to is index p, where the save puts
    // it.
    const size_t from = TDBImage::TransponderOffset(tpsBefore[p].first), to = TDBImage::TransponderOffset(Integer(p));
    EXPECT_EQ(image.U16(to + Tp::Kept), before.U16(from + Tp::Kept)) << "entry " << p;
  }
  // Entries worked out by hand: entry p holds id 3p and the kept bytes entry 3p had, the sample's
  // pattern bytes at their offsets (entry 1: 0xE164 from 0x1C36, not the 0x8104 at its own
  // place); a freed entry is 0xFFFF followed by zeros.
  const struct {
    Integer Entry;
    uint16_t Id, Kept;
  } kEntries[] = {{0, 0, 0x51D4}, {1, 3, 0xE164}, {2, 6, 0x71F4}, {59, 177, 0x8C0F}, {60, EndMark, 0}, {3999, EndMark, 0}};
  for (const auto& e : kEntries) {
    const size_t at = TDBImage::TransponderOffset(e.Entry);
    EXPECT_EQ(image.U16(at + Tp::Id), e.Id) << "entry " << e.Entry;
    EXPECT_EQ(image.U16(at + Tp::Kept), e.Kept) << "entry " << e.Entry;
  }

  // Outside the transponder table nothing changed.
  size_t tableBegin = TransponderTable, tableEnd = TransponderTable + TransponderCount * TransponderEntrySize;
  // Every byte outside the transponder table is compared.
  for (size_t i = 0; i < TDBImage::Size; ++i) {
    if (i < tableBegin || i >= tableEnd) {
      ASSERT_EQ(image.U8(i), before.U8(i)) << "offset " << i;
    }
  }
}

// The full sample's tables are already compact, so an unedited rebuild changes no byte at all.
TEST(ImageViewsRoundTrip, FullImageWithCompactTablesIsByteIdentical) {
  TDBImage image;
  BuildSampleImage(image, 9, TSampleSize::Full);
  TImageViewsFixture views;
  views.Load(image);
  TDBImage before = image;
  RebuildImage(image, views.Views());
  EXPECT_TRUE(SameBytes(image, before));
}

TEST_F(ImageViewsTest, EditsReachTheirSlotsAndOrderLists) {
  views.Channels->SetValue(3, ChanColumn::CH_NAME, "News 24");
  // Type 1 turns the HD flag on.
  views.Channels->SetValue(3, ChanColumn::CH_TYPE, 1);
  // Mixed-case hex text is read as 0x1AF.
  views.Channels->SetValue(3, ChanColumn::CH_SID, "1aF");
  // The slot is read before DeleteRecord(0) shifts record 3 to row 2.
  Integer slot = views.Channels->GetValue(3, ChanColumn::CH_NO).AsInteger();
  uint8_t flagsBefore = image.U8(TDBImage::SlotOffset(slot) + Slot::Flags);
  views.Channels->DeleteRecord(0);
  RebuildImage(image, views.Views());
  TChannelFields ch = image.Channel(slot);
  EXPECT_EQ(ch.Name, "News 24");
  EXPECT_TRUE(ch.HD);
  EXPECT_EQ(ch.Sid, 0x1AF);
  // The mask 0xFC leaves out the two low bits, so every higher flag bit must survive the edit.
  EXPECT_EQ(image.U8(TDBImage::SlotOffset(slot) + Slot::Flags) & 0xFC, flagsBefore & 0xFC);
  EXPECT_EQ(image.OrderList(true).size(), 499u);
  // With the first TV channel deleted, the list is one shorter and now starts with slot 1.
  EXPECT_EQ(image.OrderList(true)[0], 1);
}

TEST_F(ImageViewsTest, SatellitesBeyondTheViewAreCleared) {
  views.Satellites->DeleteRecord(4);
  RebuildImage(image, views.Views());
  EXPECT_EQ(image.Satellites().size(), 4u);
  size_t entry = TDBImage::SatelliteOffset(4);
  // The deleted last satellite's entry becomes an end marker followed by zeros.
  EXPECT_EQ(image.U8(entry), EndId);
  for (size_t i = 1; i < SatelliteEntrySize; ++i) EXPECT_EQ(image.U8(entry + i), 0);
}

TEST(ImageViewsHex, FieldTextsAndValues) {
  // The text is always four lower-case hex digits.
  EXPECT_EQ(HexFieldText(0x1f), "001f");
  EXPECT_EQ(HexFieldText(0xABCD), "abcd");
  EXPECT_EQ(HexFieldValue("ffff"), 0xFFFF);
  EXPECT_EQ(HexFieldValue("0A"), 0x0A);
  // At most four hex digits of either case are accepted: "00001" is refused even though its value
  // fits, as are a sign, a $ prefix, a leading space and empty text.
  for (const char* bad : {"", "xyz", "10000", "00001", "-1", "$10", " 1F"}) EXPECT_THROW(HexFieldValue(bad), EConvertError) << bad;
}

TEST_F(ImageViewsTest, MoreRadioChannelsThanTheOrderListHoldsAreReportedOnSave) {
  TDBImage before = image;
  views.Channels->BeginUpdate();
  // 600 records grow to 10501, so 100 sample radio channels plus 9901 appended ones make 10001
  // radio records, one more than a list holds.
  while (views.Channels->GetRecordCount() < 500 + OrderListLength + 1) {
    Integer r = views.Channels->AppendRecord();
    views.Channels->SetValue(r, ChanColumn::CH_GB, 1);
    views.Channels->SetValue(r, ChanColumn::CH_NO, FirstRadioSlot);
  }
  views.Channels->EndUpdate();
  EXPECT_THROW(RebuildImage(image, views.Views()), ERangeError);
  std::vector<String> messages;
  // SaveImage reports the rebuild failure and stops before the file, so the missing folder never
  // shows up in the messages.
  EXPECT_FALSE(SaveImage("/nonexistent-folder/x.img", image, views.Views(), [&](const String& m) { messages.push_back(m); }));
  EXPECT_EQ(messages, std::vector<String>{"Error saving file.\n10001 channels do not fit a list of 10000 entries"});
  EXPECT_TRUE(SameBytes(image, before));
}

TEST_F(ImageViewsTest, FailedRebuildLeavesTheImageUntouched) {
  TDBImage before = image;
  views.Satellites->SetValue(2, SatColumn::Name, "Renamed");
  // The satellite rename comes from an earlier step, yet the image must not keep it once this
  // later value fails.
  views.Channels->SetValue(599, ChanColumn::CH_PMT, "not hex");  // the last record of the last step
  EXPECT_THROW(RebuildImage(image, views.Views()), EConvertError);
  EXPECT_TRUE(SameBytes(image, before));

  std::vector<String> messages;
  EXPECT_FALSE(SaveImage("/nonexistent-folder/x.img", image, views.Views(), [&](const String& m) { messages.push_back(m); }));
  EXPECT_EQ(messages, std::vector<String>{"Error saving file.\n'not hex' is not a valid hexadecimal value"});
  // With the PMT valid, the rebuild succeeds and the save fails only on the missing folder, with a
  // different message.
  views.Channels->SetValue(599, ChanColumn::CH_PMT, "0100");
  messages.clear();
  EXPECT_FALSE(SaveImage("/nonexistent-folder/x.img", image, views.Views(), [&](const String& m) { messages.push_back(m); }));
  EXPECT_EQ(messages, std::vector<String>{
                          "failed file save.\nCannot create file \"/nonexistent-folder/x.img\". No such file or directory"});
}

// A satellite view whose values cannot be read for want of memory.
class TOutOfMemoryView : public TqvDataController {
  QJ_INLINE_CLASS(TOutOfMemoryView, TqvDataController)

 public:
  using TqvDataController::TqvDataController;
  // Every value read throws std::bad_alloc, so any rebuild or walk that reads a satellite fails.
  Variant GetValue(Integer, Integer) override { throw std::bad_alloc(); }
};

class TOutOfMemoryItem : public TObject {
  QJ_INLINE_CLASS(TOutOfMemoryItem, TObject)
};

// Running out of memory fails a rebuild, a save and a walk of the views with the library's own
// exception, which the save reports and the save question counts as a change.
TEST_F(ImageViewsTest, OutOfMemoryIsTheLibrarysOwnFailure) {
  // One item per satellite column, declared before the view that keeps pointers to them so they
  // outlive it.
  std::array<TOutOfMemoryItem, SatColumn::Count> items;
  TOwned<TOutOfMemoryView> satellites(New<TOutOfMemoryView>(nullptr));
  for (TOutOfMemoryItem& item : items) satellites->AddItem(&item);
  // One record makes sure GetValue is reached.
  satellites->SetRecordCount(1);
  const TImageViews failing{satellites.get(), views.Transponders, views.Channels};
  const TDBImage before = image;
  TDBImage target;
  // std::bad_alloc from the view surfaces as EOutOfMemory from each of these calls.
  EXPECT_THROW(RebuildImageInto(image, failing, target), EOutOfMemory);
  EXPECT_THROW(RebuildImage(image, failing), EOutOfMemory);
  EXPECT_THROW(StoredViewValues(failing), EOutOfMemory);
  std::vector<String> messages;
  EXPECT_FALSE(SaveImage("/nonexistent-folder/x.img", image, failing, [&](const String& m) { messages.push_back(m); }));
  EXPECT_EQ(messages, std::vector<String>{"Error saving file.\nOut of memory"});
  EXPECT_TRUE(SameBytes(image, before));
}

// ------------------------------------------------------------------ the views' stored values

struct TStoredValuesCase {
  // Change edits the views; Same says whether the stored values must still compare equal
  // afterwards.
  const char* Name;
  void (*Change)(TImageViewsFixture& views);
  bool Same;
};

void RenumberRows(TImageViewsFixture& views) {
  for (TqvDataController* dc : {views.Transponders, views.Channels})
    for (Integer r = 0; r < dc->GetRecordCount(); ++r) dc->SetValue(r, RowNumberColumn, dc->GetRecordCount() - r);
}
void SetNameAsItWas(TImageViewsFixture& views) {
  views.Channels->SetValue(3, ChanColumn::CH_NAME, views.Channels->GetValue(3, ChanColumn::CH_NAME));
}
void RenameChannel(TImageViewsFixture& views) { views.Channels->SetValue(3, ChanColumn::CH_NAME, "News 24"); }
void ChooseLnb(TImageViewsFixture& views) {
  // Raising the LNB frequency by one counts as a change.
  views.Satellites->SetValue(1, SatColumn::LnbFreq, views.Satellites->GetValue(1, SatColumn::LnbFreq).AsInteger() + 1);
}
void ExchangeSlots(TImageViewsFixture& views) {
  const Variant first = views.Channels->GetValue(0, ChanColumn::CH_NO);
  views.Channels->SetValue(0, ChanColumn::CH_NO, views.Channels->GetValue(1, ChanColumn::CH_NO));
  views.Channels->SetValue(1, ChanColumn::CH_NO, first);
}
void DeleteTransponder(TImageViewsFixture& views) { views.Transponders->DeleteRecord(59); }
void AppendEmptyChannel(TImageViewsFixture& views) { views.Channels->AppendRecord(); }

class StoredValues : public ::testing::TestWithParam<TStoredValuesCase> {};

TEST_P(StoredValues, ChangeWithEveryEditButTheRowNumbers) {
  TDBImage image;
  BuildSampleImage(image, 5, TSampleSize::Small);
  TImageViewsFixture views;
  views.Load(image);
  const std::vector<Variant> before = StoredViewValues(views.Views());
  GetParam().Change(views);
  // The values are taken before and after the change and compared with SameStoredViewValues.
  EXPECT_EQ(SameStoredViewValues(StoredViewValues(views.Views()), before), GetParam().Same);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StoredValues,
    ::testing::Values(TStoredValuesCase{"rows renumbered", &RenumberRows, true},
                      TStoredValuesCase{"a name set as it was", &SetNameAsItWas, true},
                      TStoredValuesCase{"a channel renamed", &RenameChannel, false},
                      TStoredValuesCase{"an LNB chosen", &ChooseLnb, false},
                      TStoredValuesCase{"two channels' slots exchanged", &ExchangeSlots, false},
                      TStoredValuesCase{"a transponder deleted", &DeleteTransponder, false},
                      TStoredValuesCase{"an empty channel record appended", &AppendEmptyChannel, false}),
    TCaseNameFromDescription());

TEST(StoredValuesCompare, AsEqualOnlyValuesOfOneType) {
  const struct {
    const char* Name;
    std::vector<Variant> A, B;
    bool Same;
  } kCases[] = {
      {"equal texts", {Variant("abc"), Variant(5)}, {Variant("abc"), Variant(5)}, true},
      {"a text and the number it reads as", {Variant("5")}, {Variant(5)}, false},
      {"an integer and an equal large one", {Variant(5)}, {Variant(Int64(5))}, false},
      {"empty and null", {Variant()}, {Variant::Null()}, false},
      {"a text and a number it cannot read as", {Variant("x")}, {Variant(5)}, false},
      {"one value more", {Variant(5)}, {Variant(5), Variant(5)}, false},
  };
  // Values are equal only with the same type and content: "5" against 5, int against Int64, empty
  // against null, and lists of different lengths all differ.
  for (const auto& c : kCases) EXPECT_EQ(SameStoredViewValues(c.A, c.B), c.Same) << c.Name;
}

// ------------------------------------------------------------------ images that can never be saved

struct TUnsavableCase {
  const char* Name;
  // Shapes the image's order lists and flags.
  void (*Shape)(TDBImage& image);
  const char* Reason;  // "" when the image can be saved
};

void KeepSample(TDBImage&) {}
void ZerosAfterTheMagic(TDBImage& image) {
  // With every byte after the magic zero, every order entry names slot 0, so both lists together
  // name 20000 TV channels.
  image.Clear();
  image.SetU32(0, Magic);
}
// The TV list full of three radio slots, the radio list naming the third twice more.
void RadioSlotsFillTheTvList(TDBImage& image) {
  std::vector<uint16_t> tv;
  // i % 3 == 2 holds for 3333 of the 10000 entries, so slot 7002 is named 3333 + 2 = 3335 times
  // and the radio total is 10000 + 2.
  for (int i = 0; i < OrderListLength; ++i) tv.push_back(uint16_t(FirstRadioSlot + i % 3));
  image.SetOrderList(true, tv);
  image.SetOrderList(false, {uint16_t(FirstRadioSlot + 2), uint16_t(FirstRadioSlot + 2)});
}
// Exactly as many TV channels as the TV list holds, one slot named twice.
void TvListExactlyFull(TDBImage& image) {
  std::vector<uint16_t> tv = image.OrderList(true);
  // The 500 sample entries are padded with the first slot up to 10000: the list is exactly full,
  // which is still savable.
  tv.resize(OrderListLength, tv.front());
  image.SetOrderList(true, tv);
}

class UnsavableImage : public ::testing::TestWithParam<TUnsavableCase> {};

TEST_P(UnsavableImage, IsTheImageTheRebuildRefuses) {
  TDBImage image;
  BuildSampleImage(image, 5, TSampleSize::Small);
  GetParam().Shape(image);
  EXPECT_EQ(image.UnsavableReason(), GetParam().Reason);
  TImageViewsFixture views;
  views.Load(image);
  // Only ERangeError counts as a refusal; any other exception fails the test.
  const bool refused = [&] {
    try {
      RebuildImage(image, views.Views());
      return false;
    } catch (const ERangeError&) {
      return true;
    }
  }();
  // The rebuild is refused exactly when UnsavableReason is not empty.
  EXPECT_EQ(refused, *GetParam().Reason != '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Images, UnsavableImage,
    ::testing::Values(
        TUnsavableCase{"Sample", &KeepSample, ""},
        TUnsavableCase{"ZerosAfterTheMagic", &ZerosAfterTheMagic,
                       "The order lists name 20000 TV channels; a list holds 10000 (slot 0 is named 20000 times)."},
        TUnsavableCase{"RadioSlotsFillTheTvList", &RadioSlotsFillTheTvList,
                       "The order lists name 10002 radio channels; a list holds 10000 (slot 7002 is named 3335 times)."},
        TUnsavableCase{"TvListExactlyFull", &TvListExactlyFull, ""}),
    TCaseNameFromDescription());

// ------------------------------------------------------------------ saving what was saved

struct TResaveCase {
  const char* Name;
  uint32_t Seed;
  TSampleSize Size;
  void (*Shape)(TDBImage& image);
};

// Oddities a save settles once: a slot listed twice and a radio slot in the TV list, two
// transponders of one id, a name filling its whole field.
void ListsAndTablesWithOddities(TDBImage& image) {
  std::vector<uint16_t> tv = image.OrderList(true);
  // The first TV slot is listed a second time and the first radio slot is added to the TV list.
  tv.push_back(tv.front());
  tv.push_back(uint16_t(FirstRadioSlot));
  image.SetOrderList(true, tv);
  const auto transponders = image.Transponders();
  // The second transponder gets the first one's id.
  image.SetU16(TDBImage::TransponderOffset(transponders[1].first) + Tp::Id, transponders[0].second.Id);
  image.SetPaddedText(TDBImage::SlotOffset(tv[1]) + Slot::Name, ChannelNameSize, String(ChannelNameSize, 'N'));
}

class Resave : public ::testing::TestWithParam<TResaveCase> {};

// A saved image, opened and saved again, keeps every byte: saving changes an image once at most.
TEST_P(Resave, SavedImageOpensAndSavesToTheSameBytes) {
  TDBImage image, saved, savedAgain;
  BuildSampleImage(image, GetParam().Seed, GetParam().Size);
  GetParam().Shape(image);
  TImageViewsFixture views, reopened;
  views.Load(image);
  // RebuildImageInto writes into saved and leaves image as the source.
  RebuildImageInto(image, views.Views(), saved);
  reopened.Load(saved);
  RebuildImageInto(saved, reopened.Views(), savedAgain);
  // The first save may settle the oddities; the second must then change no byte.
  EXPECT_TRUE(SameBytes(saved, savedAgain));
}

INSTANTIATE_TEST_SUITE_P(Images, Resave,
                         ::testing::Values(TResaveCase{"SmallSample", 5, TSampleSize::Small, &KeepSample},
                                           TResaveCase{"FullSample", 6, TSampleSize::Full, &KeepSample},
                                           TResaveCase{"Oddities", 7, TSampleSize::Small, &ListsAndTablesWithOddities}),
                         TCaseNameFromDescription());

// ------------------------------------------------------------------ 32-bit transponder values

TEST(TransponderChoice, ShowsFrequencyAndSymbolRateUnsigned) {
  struct Case {
    uint32_t Frequency, SymbolRate;
    uint8_t Polarisation;
    const char* Text;
  } cases[] = {{10943, 22000, 1, "10943(H)22000"},
               {0, 0, 0, "    0(V)    0"},
               {0x80000000u, 0xFFFFFFFFu, 0, "2147483648(V)4294967295"}};
  for (const Case& c : cases) {
    TTransponderEntry tp;
    tp.Frequency = c.Frequency;
    tp.SymbolRate = c.SymbolRate;
    tp.Polarisation = c.Polarisation;
    EXPECT_EQ(TransponderChoiceText(tp), c.Text);
  }
}

TEST_F(ImageViewsTest, ThirtyTwoBitFrequenciesTravelUnchanged) {
  const Integer index = image.Transponders().front().first;
  TTransponderEntry tp = image.Transponder(index);
  tp.Frequency = 0xFFFFFFFFu;
  tp.SymbolRate = 0x80000000u;
  image.WriteTransponder(index, tp);
  views.Load(image);
  // AsInt64 shows the full unsigned value, with no sign wrap.
  EXPECT_EQ(views.Transponders->GetValue(0, TpColumn::Frequency).AsInt64(), 4294967295);
  RebuildImage(image, views.Views());
  // The sample's first transponder is at entry 0, where the compacting rebuild keeps it.
  EXPECT_EQ(image.Transponder(0).Frequency, 0xFFFFFFFFu);
  EXPECT_EQ(image.Transponder(0).SymbolRate, 0x80000000u);
}

}  // namespace
