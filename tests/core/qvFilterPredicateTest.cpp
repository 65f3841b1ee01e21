// The compiled filter against the criteria's general path: random records (Nulls, records never
// written, Windows-1252 texts, long texts, numbers as text) under random criteria trees must give
// the same answer for every record, raising exactly where the general path raises.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/qvData.h"
#include "core/qvDataSearch.h"
#include "core/qvFilter.h"
#include "core/qvFilterPredicate.h"
#include "core/qvFormats.h"
#include "support/CaseNames.h"
#include "tests/core/qvTestItem.h"

namespace {

// The items of the table: the typed kinds and a few that always take the general path.
const TqvValueTypeClass kItemTypes[] = {
    TqvIntegerValueType::Class(),  TqvSmallintValueType::Class(), TqvWordValueType::Class(),
    TqvLargeIntValueType::Class(), TqvStringValueType::Class(),   TqvStringValueType::Class(),
    TqvFloatValueType::Class(),    TqvVariantValueType::Class(),  TqvWideStringValueType::Class(),
};
constexpr Integer kItemCount = static_cast<Integer>(std::size(kItemTypes));
constexpr Integer kRecordCount = 48;

// What evaluating a record gave: the answer, or the class of the exception raised.
std::string Outcome(const std::function<bool()>& AEvaluate) {
  try {
    return AEvaluate() ? "true" : "false";
  } catch (const Exception& e) {
    return "raises " + e.ClassName();
  }
}

class TRandomTable {
 public:
  explicit TRandomTable(uint32_t ASeed) : FRandom(ASeed) {}

  Integer Int(Integer ALow, Integer AHigh) { return std::uniform_int_distribution<Integer>(ALow, AHigh)(FRandom); }
  bool Chance(Integer APercent) { return Int(0, 99) < APercent; }
  template <class T>
  const T& Pick(const std::vector<T>& AItems) { return AItems[static_cast<size_t>(Int(0, Integer(AItems.size()) - 1))]; }

  // Short texts from a small alphabet (so that equal and prefix tests hit), with Windows-1252
  // letters of both cases, symbols that sort between the cases, digits and, now and then, a
  // text longer than a packed place holds.
  String Text() {
    static const String alphabet = "aAbBsS1 -_%\xE9\xC9\xDF\xFF\x9A\x8A\x80";
    Integer length = Chance(10) ? Int(16, 24) : Int(0, 4);
    String text;
    for (Integer i = 0; i < length; ++i) text += alphabet[static_cast<size_t>(Int(0, Integer(alphabet.size()) - 1))];
    return text;
  }

  Variant Scalar() {
    switch (Int(0, 13)) {
      case 0: return Null();
      case 1: return Variant();
      case 2: return Int(-3, 3);
      case 3: return static_cast<long long>(Int(-3, 3)) * 3000000000LL;
      case 4: return Int(-3, 3) + 0.5;
      case 5: return std::numeric_limits<double>::quiet_NaN();
      case 6: return Chance(50);
      case 7: return Currency::FromDouble(Int(-3, 3));
      case 8: return Variant::FromDateTime(Int(0, 3));
      case 9: return std::to_string(Int(-3, 3));
      case 10: return " " + std::to_string(Int(-3, 3)) + ".5";
      case 11: return WideString(u"aB\u00e9");
      default: return Text();
    }
  }

  Variant FilterValue(TqvFilterOperatorKind AKind) {
    bool list = AKind >= okBetween && AKind <= okNotInList;
    if (!list || Chance(5)) return Scalar();
    std::vector<Variant> elements;
    Integer count = AKind <= okNotBetween ? (Chance(90) ? 2 : Int(0, 3)) : Int(0, 4);
    for (Integer i = 0; i < count; ++i) elements.push_back(Chance(3) ? VarArrayOf({1}) : Scalar());
    return VarArrayOf(elements);
  }

  // A value a record holds in an item of AType (conversions that fail leave Null).
  Variant RecordValue(TqvValueTypeClass AType) {
    if (Chance(15)) return Null();
    if (AType == TqvStringValueType::Class() || AType == TqvWideStringValueType::Class())
      return Chance(15) ? Variant(std::to_string(Int(-3, 3))) : Variant(Text());
    if (AType == TqvVariantValueType::Class()) return Scalar();
    if (AType == TqvLargeIntValueType::Class()) return static_cast<long long>(Int(-3, 3)) * 3000000000LL + Int(-2, 2);
    if (AType == TqvFloatValueType::Class()) return Int(-6, 6) / 2.0;
    if (AType == TqvWordValueType::Class()) return Int(0, 4);
    return Int(-4, 4);
  }

 private:
  std::mt19937 FRandom;
};

class FilterPredicateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Controller = New<TqvDataController>(nullptr);
    for (TTestItem& item : Items) Controller->AddItem(&item);
    for (Integer i = 0; i < kItemCount; ++i) Controller->ChangeValueTypeClass(i, kItemTypes[i]);
  }
  void TearDown() override { Free(Controller); }

  void Fill(TRandomTable& ARandom) {
    Controller->BeginUpdate();
    Controller->SetRecordCount(0);
    Controller->SetRecordCount(kRecordCount);
    for (Integer r = 0; r < kRecordCount; ++r) {
      if (ARandom.Chance(10)) continue;  // a record never written
      for (Integer i = 0; i < kItemCount; ++i) {
        try {
          Controller->SetValue(r, i, ARandom.RecordValue(kItemTypes[i]));
        } catch (const Exception&) {
        }
      }
    }
    Controller->EndUpdate();
  }

  // The controller's filter set to random options, join kind and conditions, left inactive.
  TqvDataFilterCriteria* RandomFilter(TRandomTable& ARandom) {
    TqvDataFilterCriteria* filter = Controller->GetFilter();
    filter->BeginUpdate();
    filter->Clear();
    filter->SetOptions(static_cast<TqvFilterCriteriaOptions>(ARandom.Int(0, 15) & ~fcoShowOperatorDescription));
    filter->GetRoot()->SetJoinKind(static_cast<TqvFilterJoinKind>(ARandom.Int(0, 3)));
    AddTree(ARandom, filter->GetRoot(), 0);
    filter->CancelUpdate();
    return filter;
  }

  // What the general path makes of the records in order: the accepted ones, printed, or the
  // first error it raises.
  template <class TRecords>
  static std::string AcceptedByTheGeneralPath(TqvDataFilterCriteria* AFilter, const TRecords& ARecords) {
    std::vector<Integer> accepted;
    for (Integer record : ARecords) {
      std::string outcome = Outcome([&] { return AFilter->IsRecordMatching(record); });
      if (outcome.rfind("raises", 0) == 0) return outcome;
      if (outcome == "true") accepted.push_back(record);
    }
    return testing::PrintToString(accepted);
  }

  void AddTree(TRandomTable& ARandom, TqvFilterCriteriaItemList* AList, Integer ADepth) {
    Integer children = ARandom.Int(ADepth == 0 ? 1 : 0, 3);
    for (Integer i = 0; i < children; ++i) {
      if (ADepth < 2 && ARandom.Chance(25)) {
        AddTree(ARandom, AList->AddItemList(static_cast<TqvFilterJoinKind>(ARandom.Int(0, 3))), ADepth + 1);
        continue;
      }
      auto kind = static_cast<TqvFilterOperatorKind>(ARandom.Chance(95) ? ARandom.Int(0, 11) : ARandom.Int(12, 23));
      TObject* link = ARandom.Chance(3) ? nullptr : &Items[ARandom.Int(0, kItemCount - 1)];
      Variant value = ARandom.FilterValue(kind);
      if (kind == okLike || kind == okNotLike)
        value = ARandom.Chance(70) ? Variant(PatternOf(ARandom)) : value;
      AList->AddItem(link, kind, value, "");
    }
  }

  static String PatternOf(TRandomTable& ARandom) {
    static const std::vector<String> pieces = {"%", "%%", "_", "a", "A", "s", "\xE9", "\xC9", "1", "%a%", ""};
    String pattern;
    for (Integer i = ARandom.Int(0, 4); i > 0; --i) pattern += ARandom.Pick(pieces);
    return pattern;
  }

  TqvDataController* Controller = nullptr;
  TTestItem Items[kItemCount];
};

TEST_F(FilterPredicateTest, AnswersAsTheGeneralPathForRandomTablesAndTrees) {
  TRandomTable random(20240611);
  Integer typed = 0, conditions = 0, raising = 0;
  for (Integer round = 0; round < 600; ++round) {
    if (round % 20 == 0) Fill(random);
    TqvDataFilterCriteria* filter = RandomFilter(random);

    TqvDataFilterPredicate predicate(filter);
    typed += predicate.GetTypedCount();
    for (Integer r = -1; r <= kRecordCount; ++r) {
      std::string general = Outcome([&] { return filter->IsRecordMatching(r); });
      std::string compiled = Outcome([&] { return predicate.IsRecordMatching(r); });
      raising += general.rfind("raises", 0) == 0;
      ASSERT_EQ(compiled, general) << "record " << r << " of round " << round << ", options "
                                   << Integer(filter->GetOptions()) << ": " << filter->GetFilterText();
    }
    std::function<void(TqvFilterCriteriaItemList*)> count = [&](TqvFilterCriteriaItemList* AList) {
      for (Integer i = 0; i < AList->GetCount(); ++i)
        if (AList->GetItem(i)->IsItemList())
          count(static_cast<TqvFilterCriteriaItemList*>(AList->GetItem(i)));
        else
          ++conditions;
    };
    count(filter->GetRoot());
  }
  // The tables must exercise both paths: most conditions typed, some raising the general way.
  EXPECT_GT(typed, conditions / 3) << typed << " of " << conditions << " conditions typed";
  EXPECT_GT(raising, 0);
}

// A pass over a list of records keeps, in order, the records the general path accepts (record
// lists in any order, with repeats, records outside the storage and runs longer than one block
// of the pass), in a list of its own or in place; where the general path raises, so does the pass.
TEST_F(FilterPredicateTest, APassKeepsWhatTheGeneralPathAcceptsInOrder) {
  TRandomTable random(4711);
  for (Integer round = 0; round < 400; ++round) {
    if (round % 20 == 0) Fill(random);
    TqvDataFilterCriteria* filter = RandomFilter(random);

    std::vector<Integer> records(static_cast<size_t>(random.Chance(5) ? random.Int(4097, 9000) : random.Int(0, 120)));
    for (Integer& record : records)
      record = random.Chance(2) ? random.Int(-2, kRecordCount + 1) : random.Int(0, kRecordCount - 1);
    const std::string expected = AcceptedByTheGeneralPath(filter, records);

    TqvDataFilterPredicate predicate(filter);
    auto pass = [&](bool AInPlace) {
      std::vector<Integer> kept(records.size());
      Integer* target = AInPlace ? records.data() : kept.data();
      std::vector<Integer> copy = records;
      std::string outcome;
      try {
        size_t count = predicate.KeepMatching(records.data(), records.size(), target);
        outcome = testing::PrintToString(std::vector<Integer>(target, target + count));
      } catch (const Exception& e) {
        outcome = "raises " + e.ClassName();
      }
      records = copy;
      return outcome;
    };
    ASSERT_EQ(pass(false), expected) << "round " << round << ": " << filter->GetFilterText();
    ASSERT_EQ(pass(true), expected) << "round " << round << " in place: " << filter->GetFilterText();
  }
}

// A pass over a run of records keeps what the general path accepts of each record of the run, in
// order, for runs inside the storage and runs reaching past either end of it; where the general
// path raises, so does the pass.
TEST_F(FilterPredicateTest, ARunPassKeepsWhatTheGeneralPathAccepts) {
  TRandomTable random(1913);
  for (Integer round = 0; round < 400; ++round) {
    if (round % 20 == 0) Fill(random);
    TqvDataFilterCriteria* filter = RandomFilter(random);

    const Integer first = random.Chance(4) ? random.Int(-3, kRecordCount + 1) : random.Int(0, kRecordCount - 1);
    const Integer end = random.Chance(4) ? random.Int(first, kRecordCount + 3) : random.Int(first, kRecordCount);
    std::vector<Integer> run(static_cast<size_t>(end - first));
    std::iota(run.begin(), run.end(), first);
    const std::string expected = AcceptedByTheGeneralPath(filter, run);

    TqvDataFilterPredicate predicate(filter);
    std::vector<Integer> kept(static_cast<size_t>(end - first));
    std::string outcome;
    try {
      kept.resize(predicate.KeepMatchingRun(first, kept.size(), kept.data()));
      outcome = testing::PrintToString(kept);
    } catch (const Exception& e) {
      outcome = "raises " + e.ClassName();
    }
    ASSERT_EQ(outcome, expected) << "round " << round << ", records " << first << " to " << end << ": "
                                 << filter->GetFilterText();
  }
}

// Each typed condition keeps, in one pass, the records its general test accepts, at the edges
// of every kind of place: the ranges of the integer sizes, integers a double cannot tell apart,
// Null and records never written, texts inline and on the heap, Windows-1252 letters.
struct TTypedCondition {
  const char* Name;
  Integer Item;
  TqvFilterOperatorKind Kind;
  Variant Value;
  TqvFilterCriteriaOptions Options = 0;
};

class TypedConditions : public ::testing::TestWithParam<TTypedCondition> {
 protected:
  enum { kInteger, kSmallint, kWord, kLargeInt, kText, kItems };

  void SetUp() override {
    static const TqvValueTypeClass types[kItems] = {TqvIntegerValueType::Class(), TqvSmallintValueType::Class(),
                                                    TqvWordValueType::Class(), TqvLargeIntValueType::Class(),
                                                    TqvStringValueType::Class()};
    static const Int64 twoTo53 = Int64(1) << 53;
    const std::vector<std::vector<Variant>> values = {
        {std::numeric_limits<Integer>::min(), -1, 0, 1, std::numeric_limits<Integer>::max(), Null(), 7},
        {-32768, -1, 0, 1, 32767, Null(), 7},
        {0, 1, 32767, 32768, 65535, Null(), 7},
        {static_cast<long long>(std::numeric_limits<Int64>::min()), static_cast<long long>(-twoTo53 - 1),
         static_cast<long long>(twoTo53), static_cast<long long>(twoTo53 + 1),
         static_cast<long long>(std::numeric_limits<Int64>::max()), Null(), 7LL},
        {"", "zdf hd", "ZDF HD 1", "zdf hd 123456789", "Das Erste HD 123456", Null(), "\xC9t\xE9 \xE0 la plage du lac"},
    };
    Controller = New<TqvDataController>(nullptr);
    for (Integer i = 0; i < kItems; ++i) {
      Controller->AddItem(&Items[i]);
      Controller->ChangeValueTypeClass(i, types[i]);
    }
    Controller->BeginUpdate();
    Controller->SetRecordCount(static_cast<Integer>(values[0].size()) + 1);  // the last never written
    for (Integer i = 0; i < kItems; ++i)
      for (size_t r = 0; r < values[i].size(); ++r) Controller->SetValue(static_cast<Integer>(r), i, values[i][r]);
    Controller->EndUpdate();
  }
  void TearDown() override { Free(Controller); }

  TqvDataController* Controller = nullptr;
  TTestItem Items[kItems];
};

TEST_P(TypedConditions, KeepWhatTheGeneralTestAccepts) {
  const TTypedCondition& c = GetParam();
  TqvDataFilterCriteria* filter = Controller->GetFilter();
  filter->BeginUpdate();
  filter->SetOptions(c.Options);
  filter->AddItem(nullptr, &Items[c.Item], c.Kind, c.Value, "");
  filter->CancelUpdate();
  std::vector<Integer> records(static_cast<size_t>(Controller->GetRecordCount()));
  for (Integer r = 0; r < Controller->GetRecordCount(); ++r) records[static_cast<size_t>(r)] = r;
  std::vector<Integer> expected;
  for (Integer r : records)
    if (filter->IsRecordMatching(r)) expected.push_back(r);
  TqvDataFilterPredicate predicate(filter);
  ASSERT_EQ(predicate.GetTypedCount(), 1);
  std::vector<Integer> kept(records.size());
  kept.resize(predicate.KeepMatching(records.data(), records.size(), kept.data()));
  EXPECT_EQ(kept, expected);
}

const Int64 kTwoTo53 = Int64(1) << 53;

INSTANTIATE_TEST_SUITE_P(
    Edges, TypedConditions,
    ::testing::Values(
        TTypedCondition{"integer equal to zero", 0, okEqual, 0},
        TTypedCondition{"integer not equal to zero", 0, okNotEqual, 0},
        TTypedCondition{"integer equal to its lowest", 0, okEqual, std::numeric_limits<Integer>::min()},
        TTypedCondition{"integer equal to a number written as text", 0, okEqual, " 7 "},
        TTypedCondition{"integer equal to Empty", 0, okEqual, Variant()},
        TTypedCondition{"integer equal to True", 0, okEqual, true},
        TTypedCondition{"integer less than a half", 0, okLess, 0.5},
        TTypedCondition{"integer greater or equal to NaN", 0, okGreaterEqual, std::numeric_limits<double>::quiet_NaN()},
        TTypedCondition{"integer less than NaN", 0, okLess, std::numeric_limits<double>::quiet_NaN()},
        TTypedCondition{"integer between minus one and one", 0, okBetween, VarArrayOf({-1, 1})},
        TTypedCondition{"integer not between one and minus one", 0, okNotBetween, VarArrayOf({1, -1})},
        TTypedCondition{"integer in a list with Null", 0, okInList, VarArrayOf({Null(), 1, 7})},
        TTypedCondition{"integer not in a list", 0, okNotInList, VarArrayOf({0, 1})},
        TTypedCondition{"integer blank", 0, okEqual, Null()},
        TTypedCondition{"integer not blank", 0, okNotEqual, Null()},
        TTypedCondition{"smallint at its lowest", 1, okLessEqual, -32768},
        TTypedCondition{"smallint above the highest", 1, okGreater, 32767},
        TTypedCondition{"smallint less than minus one as a double", 1, okLess, -1.0},
        TTypedCondition{"word above the smallint range", 2, okGreaterEqual, 32768},
        TTypedCondition{"word equal to its highest", 2, okEqual, 65535},
        TTypedCondition{"word less than zero", 2, okLess, 0},
        TTypedCondition{"largeint equal to two to the 53rd", 3, okEqual, static_cast<long long>(kTwoTo53)},
        TTypedCondition{"largeint equal to two to the 53rd as a double", 3, okEqual, static_cast<double>(kTwoTo53)},
        TTypedCondition{"largeint greater than two to the 53rd as a double", 3, okGreater,
                        static_cast<double>(kTwoTo53)},
        TTypedCondition{"largeint at its highest", 3, okGreaterEqual,
                        static_cast<long long>(std::numeric_limits<Int64>::max())},
        TTypedCondition{"largeint between the negative edges", 3, okBetween,
                        VarArrayOf({static_cast<long long>(std::numeric_limits<Int64>::min()), -1LL})},
        TTypedCondition{"text equal", 4, okEqual, "ZDF HD 1"},
        TTypedCondition{"text equal ignoring case", 4, okEqual, "zdf hd 1", fcoCaseInsensitive},
        TTypedCondition{"long text equal ignoring case", 4, okEqual, "ZDF HD 123456789", fcoCaseInsensitive},
        TTypedCondition{"text before by the collation", 4, okLess, "zdf hd 1"},
        TTypedCondition{"text after by the collation ignoring case", 4, okGreater, "DAS", fcoCaseInsensitive},
        TTypedCondition{"text begins with", 4, okLike, "zdf%"},
        TTypedCondition{"text begins with ignoring case", 4, okLike, "zdf hd 1%", fcoCaseInsensitive},
        TTypedCondition{"text contains", 4, okLike, "%HD%"},
        TTypedCondition{"text contains ignoring case", 4, okLike, "%\xC9T\xC9%", fcoCaseInsensitive},
        TTypedCondition{"text does not end with", 4, okNotLike, "%lac"},
        TTypedCondition{"text blank", 4, okEqual, Null()},
        TTypedCondition{"text blank or empty", 4, okEqual, Null(), fcoSoftNull},
        TTypedCondition{"text in a list", 4, okInList, VarArrayOf({"", "zdf hd"})}),
    TCaseNameFromDescription());

// The filter pass of the controller gives the records the general path lets through.
TEST_F(FilterPredicateTest, TheFilterPassKeepsWhatTheGeneralPathAccepts) {
  TRandomTable random(7);
  for (Integer round = 0; round < 200; ++round) {
    if (round % 10 == 0) Fill(random);
    TqvDataFilterCriteria* filter = Controller->GetFilter();
    filter->BeginUpdate();
    filter->Clear();
    filter->SetOptions(static_cast<TqvFilterCriteriaOptions>(random.Int(0, 15) | fcoSoftCompare));
    filter->SetActive(false);
    AddTree(random, filter->GetRoot(), 0);
    filter->EndUpdate();
    std::vector<Integer> expected;
    bool raises = false;
    for (Integer r = 0; r < kRecordCount; ++r) {
      std::string outcome = Outcome([&] { return filter->IsRecordMatching(r); });
      raises = raises || outcome.rfind("raises", 0) == 0;
      if (outcome == "true") expected.push_back(r);
    }
    if (raises) continue;  // errors other than conversions still raise; the pipeline's own tests cover that
    filter->SetActive(true);
    std::vector<Integer> kept;
    for (Integer p = 0; p < Controller->GetFilteredRecordCount(); ++p) kept.push_back(Controller->GetRecordIndexByFilteredIndex(p));
    ASSERT_EQ(kept, expected) << filter->GetFilterText();
  }
}

// A controller whose values are not the storage's own, and a filter that evaluates in its own
// way, keep every condition on the general path.
TEST_F(FilterPredicateTest, CustomisedValuesOrEvaluationStayGeneral) {
  struct TOwnValues : TqvDataController {
    using TqvDataController::TqvDataController;
    bool CanReadStoredValues(TqvCustomDataField*) const override { return false; }
  };
  struct TOwnEvaluation : TqvDataFilterCriteria {
    using TqvDataFilterCriteria::TqvDataFilterCriteria;
    bool IsEvaluationCustomized() const override { return true; }
  };
  TqvDataFilterCriteria* filter = Controller->GetFilter();
  filter->AddItem(nullptr, &Items[0], okEqual, 1, "1");
  filter->AddItem(nullptr, &Items[4], okLike, "%a%", "%a%");
  EXPECT_EQ(TqvDataFilterPredicate(filter).GetTypedCount(), 2);

  auto* own = New<TOwnValues>(nullptr);
  TTestItem item;
  own->AddItem(&item);
  own->ChangeValueTypeClass(0, TqvIntegerValueType::Class());
  own->GetFilter()->AddItem(nullptr, &item, okEqual, 1, "1");
  EXPECT_EQ(TqvDataFilterPredicate(own->GetFilter()).GetTypedCount(), 0);
  Free(own);

  auto* evaluation = New<TOwnEvaluation>(Controller);
  evaluation->AddItem(nullptr, &Items[0], okEqual, 1, "1");
  EXPECT_EQ(TqvDataFilterPredicate(evaluation).GetTypedCount(), 0);
  Free(evaluation);
}

// The prefix test of the incremental filter and search against TextStartsWith over the texts.
TEST_F(FilterPredicateTest, DisplayTextPrefixAnswersAsTextStartsWith) {
  TRandomTable random(99);
  auto text = [](TqvCustomDataController* c, TqvCustomDataField* f, Integer r) { return c->GetFieldDisplayText(r, f); };
  for (Integer round = 0; round < 200; ++round) {
    if (round % 20 == 0) Fill(random);
    Integer item = random.Pick(std::vector<Integer>{0, 4, 5, 6});
    TqvCustomDataField* field = Controller->GetField(item);
    String prefix = random.Chance(50) ? random.Text().substr(0, 2) : String();
    if (random.Chance(30)) {
      Integer r = random.Int(0, kRecordCount - 1);
      prefix = Controller->GetDisplayText(r, item).substr(0, static_cast<size_t>(random.Int(0, 3)));
    }
    TqvDisplayTextPrefix test(Controller, field, prefix, text);
    EXPECT_EQ(test.IsTyped(), item == 4 || item == 5);
    for (Integer r = 0; r < kRecordCount; ++r)
      ASSERT_EQ(test.Matches(r), TextStartsWith(Controller->GetFieldDisplayText(r, field), prefix, true))
          << "record " << r << ", prefix '" << prefix << "'";
  }
}

// The prefix test reads the characters a text's place holds and the heap text only when they
// agree: prefixes around the length a place keeps of a heap text, matching and differing at each
// position, and heap texts replaced by others, also in one pass over all records.
TEST_F(FilterPredicateTest, DisplayTextPrefixReadsHeadsAndHeapTexts) {
  const std::vector<String> texts = {"",         "ZDF HD",           "zdf hd 1",          "ZDF HD 12345678",
                                     "zdf hd 123456789", "ZDF hd 1234567890123", "\xE9t\xE9 \xE0 la plage du lac",
                                     String("ZDF HD\0zero", 11)};
  Controller->SetRecordCount(static_cast<Integer>(texts.size()) + 2);  // one blank, one never written
  // Each heap text first holds another heap text and an inline one, so the place is rewritten.
  for (size_t r = 0; r < texts.size(); ++r) {
    Controller->SetValue(static_cast<Integer>(r), 4, "another text on the heap");
    Controller->SetValue(static_cast<Integer>(r), 4, "inline");
    Controller->SetValue(static_cast<Integer>(r), 4, "yet another text on the heap");
    Controller->SetValue(static_cast<Integer>(r), 4, texts[r]);
  }
  Controller->SetValue(static_cast<Integer>(texts.size()), 4, Null());
  TqvCustomDataField* field = Controller->GetField(4);
  auto text = [](TqvCustomDataController* c, TqvCustomDataField* f, Integer r) { return c->GetFieldDisplayText(r, f); };
  std::vector<String> prefixes = {"", "z", "\xC9T\xC9 \xC0 LA PLAGE", String("ZDF HD\0", 7)};
  for (const String& source : texts)
    for (size_t length = 0; length <= source.size() + 1; ++length) {
      String prefix = source.substr(0, length);
      prefixes.push_back(AnsiLowerCase(prefix));
      if (!prefix.empty()) prefixes.push_back(prefix.substr(0, prefix.size() - 1) + "#");
    }
  std::vector<Integer> records(static_cast<size_t>(Controller->GetRecordCount()));
  for (Integer r = 0; r < Controller->GetRecordCount(); ++r) records[static_cast<size_t>(r)] = r;
  for (const String& prefix : prefixes) {
    TqvDisplayTextPrefix test(Controller, field, prefix, text);
    ASSERT_TRUE(test.IsTyped());
    std::vector<Integer> expected;
    for (Integer r : records) {
      bool starts = TextStartsWith(Controller->GetFieldDisplayText(r, field), prefix, true);
      ASSERT_EQ(test.Matches(r), starts) << "record " << r << ", prefix '" << prefix << "'";
      if (starts) expected.push_back(r);
    }
    std::vector<Integer> kept(records.size());
    kept.resize(test.KeepMatching(records.data(), records.size(), kept.data()));
    ASSERT_EQ(kept, expected) << "prefix '" << prefix << "'";
  }
}

// The incremental filter and the search find records by stored texts, ignoring case.
TEST_F(FilterPredicateTest, IncrementalFilterAndSearchReadStoredTexts) {
  const char* names[] = {"\xE9t\xE9", "Zeta", "\xC9T\xC9 2", "zebra", "", "ZE"};
  Controller->SetRecordCount(7);
  for (Integer r = 0; r < 6; ++r) Controller->SetValue(r, 4, names[r]);
  EXPECT_EQ(Controller->SetIncrementalFilter(4, "\xC9t"), 0);
  EXPECT_EQ(Controller->GetFilteredRecordCount(), 2);
  EXPECT_EQ(Controller->GetRecordIndexByFilteredIndex(1), 2);
  Controller->ClearIncrementalFilter();
  Controller->ChangeFocusedRecordIndex(2);
  EXPECT_TRUE(Controller->GetSearch()->Locate(4, "ze"));
  EXPECT_EQ(Controller->GetFocusedRecordIndex(), 3);
  EXPECT_TRUE(Controller->GetSearch()->LocateNext(true));
  EXPECT_EQ(Controller->GetFocusedRecordIndex(), 5);
  EXPECT_FALSE(Controller->GetSearch()->LocateNext(true));
}

// The shapes of a compiled LIKE pattern (a literal, a prefix, a suffix, a contained text) match
// as the general matcher does, also through the upper-case table.
TEST(LikePattern, ShapesMatchAsTheGeneralMatcher) {
  std::mt19937 random(5);
  auto pick = [&](const String& AFrom, Integer ALength) {
    String s;
    for (Integer i = 0; i < ALength; ++i) s += AFrom[random() % AFrom.size()];
    return s;
  };
  // The general matcher is reached by a pattern that has an any-character wildcard; one at the
  // very end of "<pattern>%" compared with "<text>x" keeps the answer the same.
  for (Integer i = 0; i < 5000; ++i) {
    String pattern = pick("%aAb\xE9\xC9", random() % 5);
    String text = pick("aAb\xE9\xC9", random() % 6);
    for (const char* map : {static_cast<const char*>(nullptr), AnsiUpperTable()}) {
      String mapped = text;
      if (map)
        for (char& c : mapped) c = map[static_cast<Byte>(c)];
      TqvLikePattern shaped(pattern, '%', '_');
      TqvLikePattern general(pattern + "_", '%', '_');
      ASSERT_EQ(shaped.Matches(text, map), general.Matches(mapped + "x")) << text << " LIKE " << pattern;
    }
  }
}

}  // namespace
