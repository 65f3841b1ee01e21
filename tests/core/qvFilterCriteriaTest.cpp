/*
 * Tests filter criteria: the binary stream they write and read, how conditions and nested lists
 * are evaluated per record, the filter text and caption, how the tree is kept when a linked column
 * goes away, change notifications with update brackets, and Assign. Helpers turn WriteData output
 * into a byte vector and feed a byte vector to ReadData through a memory stream, so streams can be
 * compared and built byte for byte. The fixture holds criteria with three columns, A, B and C with
 * IDs 1 to 3, and counts every OnChanged notification along with its sender. Record values come
 * from each test column's Values list, indexed by record.
 */
#include <gtest/gtest.h>

#include <utility>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Streams.h"
#include "qvFilterTestSupport.h"

namespace {

using Bytes = std::vector<Byte>;

// Copies the whole stream content, from its start up to its size, into a vector.
Bytes Written(TqvFilterCriteria& ACriteria) {
  TMemoryStream stream;
  ACriteria.WriteData(&stream);
  const Byte* p = static_cast<const Byte*>(stream.Memory());
  return Bytes(p, p + stream.GetSize());
}

// An empty vector writes nothing, so ReadData meets an empty stream. The position is reset to 0
// because writing leaves it at the end.
void Read(TqvFilterCriteria& ACriteria, const Bytes& ABytes) {
  TMemoryStream stream;
  if (!ABytes.empty()) stream.WriteBuffer(ABytes.data(), static_cast<Integer>(ABytes.size()));
  stream.SetPosition(0);
  ACriteria.ReadData(&stream);
}

Bytes Concat(std::initializer_list<Bytes> AParts) {
  Bytes result;
  for (const Bytes& part : AParts) result.insert(result.end(), part.begin(), part.end());
  return result;
}

// The exact bytes written for criteria with no conditions and the default AND root.
const Bytes kEmptyFilter = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00};

// "A = 5" on the column with ID 3, shown as "5".
const Bytes kEqualFiveCondition = {0x00, 0x00, 0x01, 0x00, 0x00, 0x00, '5', 0x03, 0x00, 0x00, 0x00, 0x02, 0x05};

class FilterCriteriaTest : public ::testing::Test {
 protected:
  // Every notification records its sender and increments the count, so tests can check both how
  // many notifications arrive and who sent them.
  FilterCriteriaTest() {
    criteria.OnChanged = [this](TObject* Sender) {
      lastSender = Sender;
      ++changes;
    };
  }

  TTestFilterCriteria criteria;
  // a, b and c are initialised in declaration order after criteria, so AddColumn runs on an object
  // that is already constructed; they must stay declared below it.
  TTestFilterColumn* a = criteria.AddColumn(1, "A");
  TTestFilterColumn* b = criteria.AddColumn(2, "B");
  TTestFilterColumn* c = criteria.AddColumn(3, "C");
  // Tests reset this before the step they measure.
  int changes = 0;
  TObject* lastSender = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The stream

TEST_F(FilterCriteriaTest, WritesTheEmptyFilterAsNineBytes) {
  EXPECT_EQ(Written(criteria), kEmptyFilter);
  // Reading the empty filter is expected to reset the root from OR back to AND.
  criteria.GetRoot()->SetJoinKind(fjkOr);
  Read(criteria, kEmptyFilter);
  EXPECT_TRUE(criteria.IsEmpty());
  EXPECT_EQ(criteria.GetRoot()->GetJoinKind(), fjkAnd);
}

TEST_F(FilterCriteriaTest, WritesConditionsAndListsByteForByte) {
  // One condition is the nine-byte header with a count of 1, followed by the condition bytes.
  criteria.AddItem(nullptr, c, okEqual, 5, "5");
  EXPECT_EQ(Written(criteria), Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00}, kEqualFiveCondition}));

  criteria.Clear();
  criteria.GetRoot()->SetJoinKind(fjkOr);
  criteria.AddItem(nullptr, a, okLike, "a%", "a%");
  TqvFilterCriteriaItemList* list = criteria.GetRoot()->AddItemList(fjkNotAnd);
  list->AddItem(nullptr, okLess, Null(), "");
  const Bytes expected = {
      0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x00, 0x00, 0x00,                    // OR root, 2 items
      0x00, 0x06, 0x02, 0x00, 0x00, 0x00, 'a', '%', 0x01, 0x00, 0x00, 0x00,    // A LIKE, "a%"
      0x06, 0x02, 'a', '%',                                                    // value "a%"
      0x01, 0x02, 0x01, 0x00, 0x00, 0x00,                                      // NOT AND list, 1 item
      0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00,        // <, no link, Null
  };
  EXPECT_EQ(Written(criteria), expected);
}

// The round trip covers a BETWEEN array, an IN list, a date and a Null. The copy gets the same
// column IDs so that links resolve, and it is expected to write identical bytes and produce the
// same texts.
TEST_F(FilterCriteriaTest, ReadsWhatItWrites) {
  criteria.GetRoot()->SetJoinKind(fjkNotOr);
  criteria.AddItem(nullptr, a, okBetween, VarArrayOf({1, 9}), "1;9");
  TqvFilterCriteriaItemList* list = criteria.GetRoot()->AddItemList(fjkOr);
  list->AddItem(b, okInList, VarArrayOf({"x", "y"}), "x;y");
  list->AddItem(c, okEqual, VarFromDateTime(EncodeDate(2026, 12, 24)), "12/24/2026");
  list->AddItem(c, okNotEqual, Null(), "");
  const Bytes bytes = Written(criteria);

  TTestFilterCriteria copy;
  copy.AddColumn(1, "A");
  copy.AddColumn(2, "B");
  copy.AddColumn(3, "C");
  Read(copy, bytes);
  EXPECT_EQ(Written(copy), bytes);
  EXPECT_EQ(copy.GetFilterText(), criteria.GetFilterText());
  EXPECT_EQ(copy.GetFilterCaption(), criteria.GetFilterCaption());
  EXPECT_EQ(copy.GetRoot()->GetJoinKind(), fjkNotOr);
}

TEST_F(FilterCriteriaTest, ReadsAStreamWithoutTheMarkerAsAndConditions) {
  criteria.GetRoot()->SetJoinKind(fjkOr);
  // The stream starts directly with a count of 2. Both conditions are read, the root becomes AND,
  // and the second condition's link resolves to column C.
  Read(criteria, Concat({{0x02, 0x00, 0x00, 0x00}, kEqualFiveCondition, kEqualFiveCondition}));
  EXPECT_EQ(criteria.GetRoot()->GetJoinKind(), fjkAnd);
  ASSERT_EQ(criteria.GetRoot()->GetCount(), 2);
  auto* item = static_cast<TqvFilterCriteriaItem*>(criteria.GetRoot()->GetItem(1));
  EXPECT_EQ(item->GetItemLink(), c);
  EXPECT_EQ(item->GetDisplayValue(), "5");
  EXPECT_EQ(item->GetValue().AsInteger(), 5);
}

TEST_F(FilterCriteriaTest, AnUnknownLinkIDGivesAConditionWithoutField) {
  Bytes bytes = Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00}, kEqualFiveCondition});
  bytes[9 + 7] = 0x63;  // link ID 99
  // An ID that no column has does not make the read fail; the condition is kept with no link.
  Read(criteria, bytes);
  auto* item = static_cast<TqvFilterCriteriaItem*>(criteria.GetRoot()->GetItem(0));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetItemLink(), nullptr);
  EXPECT_FALSE(criteria.IsRecordMatching(0));  // its value reads as Null
}

// Each malformed stream must raise EReadError and leave everything as before: the same bytes, the
// same text, no notification, and no update lock left behind.
TEST_F(FilterCriteriaTest, AMalformedStreamRaisesAndKeepsThePreviousFilter) {
  const Bytes header = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00};
  Bytes deep = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00};
  // 300 copies of a six-byte list chunk are followed by one condition, giving nesting far deeper
  // than the read accepts.
  for (int i = 0; i < 300; ++i) deep.insert(deep.end(), {0x01, 0x00, 0x01, 0x00, 0x00, 0x00});
  deep.insert(deep.end(), kEqualFiveCondition.begin(), kEqualFiveCondition.end());
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty stream", {}},
      {"marker only", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"no count", {0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
      {"root kind 4", {0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x00, 0x00, 0x00, 0x00}},
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFE, 0xFF, 0xFF, 0xFF}},
      {"negative old count", {0xFE, 0xFF, 0xFF, 0xFF}},
      {"count beyond the bytes", {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}},
      {"missing item", header},
      {"list kind 7", Concat({header, {0x01, 0x07, 0x00, 0x00, 0x00, 0x00}})},
      {"operator kind 24", Concat({header, {0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0x00}})},
      {"operator kind 255", Concat({header, {0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0x00}})},
      {"text length beyond the bytes", Concat({header, {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0, 0, 0}})},
      {"negative text length", Concat({header, {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0}})},
      {"unknown value tag", Concat({header, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0x63}})},
      {"value cut short", Concat({header, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0x04, 0x01}})},
      {"second item missing", Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x02, 0x00, 0x00, 0x00},
                                      kEqualFiveCondition, {0x01, 0x00, 0x00}})},
      {"lists nested too deep", deep},
  };
  // The previous filter is an OR root with two conditions, so any partly applied read would show
  // in the bytes or the text.
  criteria.GetRoot()->SetJoinKind(fjkOr);
  criteria.AddItem(nullptr, a, okEqual, 1, "1");
  criteria.AddItem(nullptr, b, okGreater, 2, "2");
  const Bytes before = Written(criteria);
  const String text = criteria.GetFilterText();
  for (const Case& c : cases) {
    changes = 0;
    EXPECT_THROW(Read(criteria, c.bytes), EReadError) << c.name;
    EXPECT_EQ(Written(criteria), before) << c.name;
    EXPECT_EQ(criteria.GetFilterText(), text) << c.name;
    EXPECT_EQ(changes, 0) << c.name;
    EXPECT_FALSE(criteria.IsUpdateLocked()) << c.name;
  }
}

TEST_F(FilterCriteriaTest, ReadingReplacesTheTreeWithOneNotification) {
  criteria.AddItem(nullptr, a, okEqual, 1, "1");
  changes = 0;
  // The previous condition on A is gone, and the text shows that the read root negates its single
  // condition; the replacement sends exactly one notification.
  Read(criteria, Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x01, 0x00, 0x00, 0x00}, kEqualFiveCondition}));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(criteria.GetFilterText(), "NOT ((C = 5))");
}

// ---------------------------------------------------------------------------------------------
// Evaluation

TEST_F(FilterCriteriaTest, CombinesChildrenByJoinKind) {
  // Records: (a, b) = (0, 0), (0, 1), (1, 0), (1, 1); the conditions are a = 1 and b = 1.
  a->Values = {0, 0, 1, 1};
  b->Values = {0, 1, 0, 1};
  // Expected answers for the records (0,0), (0,1), (1,0) and (1,1).
  struct Case {
    TqvFilterJoinKind kind;
    bool expected[4];
  } cases[] = {
      {fjkAnd, {false, false, false, true}},
      {fjkOr, {false, true, true, true}},
      {fjkNotAnd, {true, true, true, false}},
      {fjkNotOr, {true, false, false, false}},
  };
  for (const Case& c : cases) {
    criteria.Clear();
    criteria.GetRoot()->SetJoinKind(c.kind);
    // Empty criteria match every record under every join kind, including the negated ones.
    for (Integer r = 0; r < 4; ++r) EXPECT_TRUE(criteria.IsRecordMatching(r)) << "empty, kind " << Integer(c.kind);
    criteria.AddItem(nullptr, a, okEqual, 1, "1");
    criteria.AddItem(nullptr, b, okEqual, 1, "1");
    for (Integer r = 0; r < 4; ++r)
      EXPECT_EQ(criteria.IsRecordMatching(r), c.expected[r]) << "kind " << Integer(c.kind) << " record " << r;
  }
}

// The NOT AND list holds a = 1 and is ANDed with b = 5. Record 0 (a = 0) matches and record 1 does
// not.
TEST_F(FilterCriteriaTest, EvaluatesNestedListsAndSingleNegations) {
  a->Values = {0, 1};
  b->Values = {5, 5};
  TqvFilterCriteriaItemList* list = criteria.GetRoot()->AddItemList(fjkNotAnd);
  list->AddItem(a, okEqual, 1, "1");
  criteria.AddItem(nullptr, b, okEqual, 5, "5");
  EXPECT_TRUE(criteria.IsRecordMatching(0));
  EXPECT_FALSE(criteria.IsRecordMatching(1));
  list->AddItemList(fjkOr);  // an empty nested list is True: not a or not True is still not a
  EXPECT_TRUE(criteria.IsRecordMatching(0));
  EXPECT_FALSE(criteria.IsRecordMatching(1));
  list->SetJoinKind(fjkNotOr);  // not a and not True
  // For record 0, not (a = 1) is true and not True is false, so the NOT OR list is false.
  EXPECT_FALSE(criteria.IsRecordMatching(0));
}

// A Null value with the equal operator gets the display text "blank" and matches only the Null
// record, not the 3.
TEST_F(FilterCriteriaTest, ABlankEqualConditionShowsBlankAndMatchesBlanks) {
  a->Values = {Null(), 3};
  TqvFilterCriteriaItem* item = criteria.AddItem(nullptr, a, okEqual, Null(), "");
  EXPECT_EQ(item->GetDisplayValue(), "blank");
  EXPECT_TRUE(criteria.IsRecordMatching(0));
  EXPECT_FALSE(criteria.IsRecordMatching(1));
}

TEST_F(FilterCriteriaTest, NormalizesCurrencyToDouble) {
  // The raw currency value 15000 becomes the double 1.5. Texts are upper-cased only once the
  // case-insensitive option is set, and integers pass through unchanged.
  EXPECT_EQ(VarType(criteria.NormalizeValue(Currency::FromRaw(15000))), varDouble);
  EXPECT_EQ(criteria.NormalizeValue(Currency::FromRaw(15000)).AsDouble(), 1.5);
  EXPECT_EQ(criteria.NormalizeValue("abc").AsString(), "abc");
  criteria.SetOptions(fcoCaseInsensitive);
  EXPECT_EQ(criteria.NormalizeValue("abc").AsString(), "ABC");
  EXPECT_EQ(criteria.NormalizeValue(7).AsInteger(), 7);
}

// Ignoring case, the elements of IN and BETWEEN lists are compared upper-cased like the values.
TEST_F(FilterCriteriaTest, IgnoringCaseNormalisesTheElementsOfLists) {
  a->Values = {"abc", "ABC", "abd"};
  struct Case {
    TqvFilterOperatorKind kind;
    Variant value;
    std::vector<bool> matches;
  } cases[] = {
      {okInList, VarArrayOf({"abc"}), {true, true, false}},
      {okInList, VarArrayOf({"x", "ABD"}), {false, false, true}},
      {okNotInList, VarArrayOf({"Abc"}), {false, false, true}},
      {okBetween, VarArrayOf({"abc", "abc"}), {true, true, false}},
      {okNotBetween, VarArrayOf({"ABC", "aBc"}), {false, false, true}},
  };
  // Each case starts from cleared criteria with one condition on A. BETWEEN "abc" and "abc"
  // matches "abc" and "ABC" but not "abd", and NOT IN {"Abc"} leaves only "abd".
  criteria.SetOptions(fcoCaseInsensitive);
  for (const Case& test : cases) {
    criteria.Clear();
    criteria.AddItem(nullptr, a, test.kind, test.value, "");
    std::vector<bool> matches;
    for (Integer r = 0; r < 3; ++r) matches.push_back(criteria.IsRecordMatching(r));
    EXPECT_EQ(matches, test.matches) << criteria.GetFilterText();
  }
  // An array is normalised element by element, so only the text element is upper-cased.
  EXPECT_EQ(criteria.NormalizeValue(VarArrayOf({"a", 1})).GetElement(0).AsString(), "A");
}

// The condition's value is normalised once, not for every record: record after record, and
// also inside an update bracket (where no change is announced), the answers follow every change
// of the value, of the case option and of the wildcards.
TEST_F(FilterCriteriaTest, AnswersFollowTheValueTheOptionsAndTheWildcardsAtOnce) {
  a->Values = {"abc", "ABC", "a%", "x"};
  // Asks about all four records afresh, so each check sees the current value, options and
  // wildcards.
  auto matching = [&] {
    std::vector<bool> matches;
    for (Integer r = 0; r < 4; ++r) matches.push_back(criteria.IsRecordMatching(r));
    return matches;
  };
  TqvFilterCriteriaItem* item = criteria.AddItem(nullptr, a, okEqual, "abc", "");
  EXPECT_EQ(matching(), (std::vector<bool>{true, false, false, false}));
  // Inside the bracket no notification is sent, yet each answer below must already reflect the
  // change just made.
  criteria.BeginUpdate();
  criteria.SetOptions(fcoCaseInsensitive);
  EXPECT_EQ(matching(), (std::vector<bool>{true, true, false, false}));
  // Ignoring case, "X" matches only "x".
  item->SetValue("X");
  EXPECT_EQ(matching(), (std::vector<bool>{false, false, false, true}));
  // With case respected again, "X" matches nothing.
  criteria.SetOptions(0);
  EXPECT_EQ(matching(), (std::vector<bool>{false, false, false, false}));
  // LIKE "a%" matches "abc" and the literal "a%", but not "ABC".
  item->SetOperatorKind(okLike);
  item->SetValue("a%");
  EXPECT_EQ(matching(), (std::vector<bool>{true, false, true, false}));
  // Once '*' is the percent wildcard, '%' is an ordinary character, so only the record "a%"
  // matches.
  criteria.SetPercentWildcard('*');
  EXPECT_EQ(matching(), (std::vector<bool>{false, false, true, false}));
  // "*c" matches texts ending in "c", which here is only "abc".
  item->SetValue("*c");
  EXPECT_EQ(matching(), (std::vector<bool>{true, false, false, false}));
  criteria.EndUpdate();
}

// A condition asked again from inside the test of another record (here right after its value
// was read) reads into a room of its own: the outer test still sees its own record's value.
class TAskingAgainItem : public TTestFilterItem {
  QJ_INLINE_CLASS(TAskingAgainItem, TTestFilterItem)
 public:
  using TTestFilterItem::TTestFilterItem;
  // std::exchange resets AskAbout to -1 before the nested question, so the inner test does not ask
  // again and the nesting stays one level deep.
  void ReadDataValue(Integer ARecordIndex, Variant& AValue) override {
    inherited::ReadDataValue(ARecordIndex, AValue);
    if (AskAbout < 0) return;
    const Integer other = std::exchange(AskAbout, -1);
    InnerAnswer = GetCriteria()->IsRecordMatching(other);
  }
  // Shared by every item of this class; the test sets it before each outer question.
  static inline Integer AskAbout = -1;
  static inline bool InnerAnswer = false;
};

class TAskingAgainCriteria : public TTestFilterCriteria {
  QJ_INLINE_CLASS(TAskingAgainCriteria, TTestFilterCriteria)
 public:
  // Makes every condition this criteria creates a TAskingAgainItem.
  TqvFilterCriteriaItemClass GetItemClass() const override { return &TAskingAgainItem::StaticClass(); }
};

TEST(FilterCriteriaEvaluationTest, AConditionAskedAgainFromInsideReadsIntoARoomOfItsOwn) {
  TAskingAgainCriteria criteria;
  // Records 0 and 2 contain "HD" and record 1 does not; record 2 is a longer text than the others.
  TTestFilterColumn* column = criteria.AddColumn(1, "A", {"ZDF HD", "arte", String(40, 'x') + " HD"});
  criteria.AddItem(nullptr, column, okLike, "%HD%", "");
  const struct {
    Integer Outer, Inner;
    bool OuterMatches, InnerMatches;
  } cases[] = {{0, 1, true, false}, {1, 0, false, true}, {1, 2, false, true}, {2, 1, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Outer << " asks " << c.Inner);
    TAskingAgainItem::AskAbout = c.Inner;
    EXPECT_EQ(criteria.IsRecordMatching(c.Outer), c.OuterMatches);
    EXPECT_EQ(TAskingAgainItem::InnerAnswer, c.InnerMatches);
    EXPECT_EQ(criteria.IsRecordMatching(c.Inner), c.InnerMatches);  // the room is usable again
  }
}

// LIKE matches values and filter values that are not texts by their text.
TEST_F(FilterCriteriaTest, LikeMatchesOtherValuesByTheirText) {
  a->Values = {12, 312, Null(), 1.5};
  // An integer LIKE value matches by its whole text, so 12 matches only 12; 312, Null and 1.5 do
  // not.
  criteria.AddItem(nullptr, a, okLike, 12, "");
  std::vector<bool> matches;
  for (Integer r = 0; r < 4; ++r) matches.push_back(criteria.IsRecordMatching(r));
  EXPECT_EQ(matches, (std::vector<bool>{true, false, false, false}));
  criteria.Clear();
  // '_' stands for one character, so "%1_" matches "12" and "312" but not "1.5", where the
  // character before the last is not 1.
  criteria.AddItem(nullptr, a, okLike, "%1_", "");
  matches.clear();
  for (Integer r = 0; r < 4; ++r) matches.push_back(criteria.IsRecordMatching(r));
  EXPECT_EQ(matches, (std::vector<bool>{true, true, false, false}));
}

// ---------------------------------------------------------------------------------------------
// Texts

TEST_F(FilterCriteriaTest, BuildsCaptionsAndExpressions) {
  criteria.AddItem(nullptr, a, okEqual, 1, "1");
  TqvFilterCriteriaItemList* list = criteria.GetRoot()->AddItemList(fjkOr);
  list->AddItem(b, okGreater, 5, "5");
  list->AddItem(b, okLess, 2, "2");
  // The text uses column names with AND and OR, while the caption uses the captions with
  // lower-case words. Each condition and each nested list is wrapped in parentheses.
  EXPECT_EQ(criteria.GetFilterText(), "(A = 1) AND ((B > 5) OR (B < 2))");
  EXPECT_EQ(criteria.GetFilterCaption(), "(Caption of A = 1) and ((Caption of B > 5) or (Caption of B < 2))");
  // Negating the list wraps it in NOT (...) in the text and not (...) in the caption.
  list->SetJoinKind(fjkNotOr);
  EXPECT_EQ(criteria.GetFilterText(), "(A = 1) AND (NOT ((B > 5) OR (B < 2)))");
  EXPECT_EQ(criteria.GetFilterCaption(),
            "(Caption of A = 1) and (not ((Caption of B > 5) or (Caption of B < 2)))");
}

TEST_F(FilterCriteriaTest, AnEmptyNegatedRootStillWritesNot) {
  // Empty criteria give an empty text, but a negated empty root still writes its NOT.
  EXPECT_EQ(criteria.GetFilterText(), "");
  criteria.GetRoot()->SetJoinKind(fjkNotAnd);
  EXPECT_EQ(criteria.GetFilterText(), "NOT ()");
  EXPECT_EQ(criteria.GetFilterCaption(), "not ()");
}

// ---------------------------------------------------------------------------------------------
// Tree upkeep

TEST_F(FilterCriteriaTest, RemovingALinkDissolvesAListLeftWithOneChild) {
  criteria.AddItem(nullptr, a, okEqual, 1, "1");
  TqvFilterCriteriaItemList* list = criteria.GetRoot()->AddItemList(fjkOr);
  list->AddItem(b, okEqual, 2, "2");
  list->AddItem(a, okEqual, 3, "3");
  criteria.AddItem(nullptr, c, okEqual, 4, "4");
  changes = 0;
  // The list is left holding only B = 2, so it is dissolved and its child moves up to the root
  // after C = 4, all with one notification.
  criteria.RemoveItemByItemLink(a);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(criteria.GetFilterText(), "(C = 4) AND (B = 2)");
  EXPECT_EQ(criteria.GetRoot()->GetCount(), 2);
  EXPECT_EQ(criteria.GetRoot()->GetItem(1)->GetParent(), criteria.GetRoot());
}

TEST_F(FilterCriteriaTest, RemovingALinkKeepsTheNegationOfANotList) {
  b->Values = {2, 7};
  TqvFilterCriteriaItemList* list = criteria.GetRoot()->AddItemList(fjkNotOr);
  list->AddItem(a, okEqual, 1, "1");
  list->AddItem(b, okEqual, 2, "2");
  // With one child left, the NOT OR list keeps its negation. B = 7 in record 1 now matches and B =
  // 2 in record 0 does not.
  criteria.RemoveItemByItemLink(a);
  EXPECT_EQ(criteria.GetFilterText(), "(NOT ((B = 2)))");
  EXPECT_FALSE(criteria.IsRecordMatching(0));
  EXPECT_TRUE(criteria.IsRecordMatching(1));
}

TEST_F(FilterCriteriaTest, RemovingALinkFreesEmptiedListsButNotTheRoot) {
  criteria.AddItem(nullptr, b, okEqual, 2, "2");
  criteria.GetRoot()->AddItemList(fjkAnd)->AddItem(a, okEqual, 1, "1");
  // The nested list emptied by the removal is freed.
  criteria.RemoveItemByItemLink(a);
  EXPECT_EQ(criteria.GetFilterText(), "(B = 2)");
  criteria.GetRoot()->SetJoinKind(fjkNotAnd);
  // The root stays even when emptied, and it keeps its NOT AND kind.
  criteria.RemoveItemByItemLink(b);
  EXPECT_TRUE(criteria.IsEmpty());
  EXPECT_EQ(criteria.GetRoot()->GetJoinKind(), fjkNotAnd);
}

TEST_F(FilterCriteriaTest, RemovingAnAbsentLinkDoesNotNotify) {
  criteria.AddItem(nullptr, b, okEqual, 2, "2");
  changes = 0;
  // Nothing refers to A, so no notification is sent and no update lock is left.
  criteria.RemoveItemByItemLink(a);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(criteria.IsUpdateLocked());
}

TEST_F(FilterCriteriaTest, FindsConditionsDepthFirst) {
  TqvFilterCriteriaItemList* list = criteria.GetRoot()->AddItemList(fjkOr);
  TqvFilterCriteriaItem* nested = list->AddItem(a, okEqual, 1, "1");
  criteria.AddItem(nullptr, a, okEqual, 2, "2");
  // The nested condition is found first because its list is the root's first child. Unknown links
  // and out-of-range indices give nullptr.
  EXPECT_EQ(criteria.FindItemByItemLink(a), nested);
  EXPECT_EQ(criteria.FindItemByItemLink(c), nullptr);
  EXPECT_EQ(criteria.GetRoot()->GetItem(2), nullptr);
  EXPECT_EQ(criteria.GetRoot()->GetItem(-1), nullptr);
}

TEST_F(FilterCriteriaTest, UpdateBracketsCollapseIntoOneNotification) {
  // EndUpdate notifies even when nothing changed, CancelUpdate does not, and nested brackets
  // notify only when the outermost one ends.
  criteria.BeginUpdate();
  criteria.EndUpdate();
  EXPECT_EQ(changes, 1);  // even with nothing changed
  EXPECT_EQ(lastSender, &criteria);
  criteria.BeginUpdate();
  criteria.CancelUpdate();
  EXPECT_EQ(changes, 1);
  criteria.BeginUpdate();
  criteria.BeginUpdate();
  criteria.AddItem(nullptr, a, okEqual, 1, "1");
  criteria.SetOptions(fcoSoftNull);
  criteria.EndUpdate();
  EXPECT_EQ(changes, 1);
  criteria.EndUpdate();
  EXPECT_EQ(changes, 2);
  // Setting an option to its current value sends nothing, while each of the three setters below
  // notifies once: 2 + 3 = 5.
  criteria.SetOptions(fcoSoftNull);  // unchanged value: silent
  criteria.SetPercentWildcard('*');
  criteria.SetUnderscoreWildcard('?');
  criteria.SetDateTimeFormat("yyyy");
  EXPECT_EQ(changes, 5);
  // RestoreDefaults notifies once and resets the options and the percent wildcard, but the
  // date-time format stays "yyyy".
  criteria.RestoreDefaults();
  EXPECT_EQ(changes, 6);
  EXPECT_EQ(criteria.GetOptions(), 0);
  EXPECT_EQ(criteria.GetPercentWildcard(), '%');
  EXPECT_EQ(criteria.GetDateTimeFormat(), "yyyy");
}

TEST_F(FilterCriteriaTest, ChangingAConditionRecreatesItsOperator) {
  TqvFilterCriteriaItem* item = criteria.AddItem(nullptr, a, okEqual, 1, "1");
  changes = 0;
  // A Null value switches the operator object to the Null operator, and not-equal with Null gives
  // the not-Null operator; each change notifies once.
  item->SetValue(Null());
  EXPECT_TRUE(item->GetOperatorObject()->IsExactly<TqvFilterNullOperator>());
  item->SetOperatorKind(okNotEqual);
  EXPECT_TRUE(item->GetOperatorObject()->IsExactly<TqvFilterNotNullOperator>());
  EXPECT_EQ(changes, 2);
  // An unknown operator kind raises and leaves the previous kind in place.
  EXPECT_THROW(item->SetOperatorKind(static_cast<TqvFilterOperatorKind>(40)), EInvalidOperation);
  EXPECT_EQ(item->GetOperatorKind(), okNotEqual);
}

// ---------------------------------------------------------------------------------------------
// Copying

TEST_F(FilterCriteriaTest, AssignCopiesPropertiesTreeAndEvents) {
  criteria.SetOptions(fcoCaseInsensitive | fcoSoftNull);
  criteria.SetPercentWildcard('*');
  criteria.SetMaxValueListCount(7);
  criteria.SetDateTimeFormat("yyyy");
  criteria.GetRoot()->SetJoinKind(fjkOr);
  criteria.AddItem(nullptr, b, okLike, "x*", "x*");
  // The copy has column ID 2, so the condition on B resolves to the copy's own column.
  TTestFilterCriteria copy;
  copy.AddColumn(2, "B");
  changes = 0;
  // Assign is expected to copy the options, wildcard, maximum list count, date-time format, root
  // kind and condition tree.
  copy.Assign(&criteria);
  EXPECT_EQ(copy.GetOptions(), fcoCaseInsensitive | fcoSoftNull);
  EXPECT_EQ(copy.GetPercentWildcard(), '*');
  EXPECT_EQ(copy.GetMaxValueListCount(), 7);
  EXPECT_EQ(copy.GetDateTimeFormat(), "yyyy");
  EXPECT_EQ(copy.GetFilterText(), "(B LIKE 'x*')");
  EXPECT_EQ(copy.GetRoot()->GetJoinKind(), fjkOr);
  // The events are copied inside the update bracket, so the copy's notification already uses them.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(lastSender, &copy);
}

// Assigning from an object that is not filter criteria raises EConvertError.
TEST_F(FilterCriteriaTest, AssignFromAnotherKindOfObjectRaises) {
  TPersistent other;
  EXPECT_THROW(criteria.Assign(&other), EConvertError);
}

}  // namespace
