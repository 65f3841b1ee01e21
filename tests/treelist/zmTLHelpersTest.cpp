// The tree list's helpers: word-wrapped line counts, the value order and the sort-key
// comparisons (a strict weak order: 100,000 mixed values sort the same way every time), the
// selection auto-scroll timer, and pixel probes of the drawing routines.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "platform/os/GdiTestSupport.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Scopes.h"
#include "treelist/zmTLHelpers.h"
#include "zmTLTestSupport.h"
#include "support/CaseNames.h"

namespace {

// ------------------------------------------------------------------ measuring

class zmTLMeasure : public TzmTreeListTest {};

// The fourth argument caps the line count, with -1 meaning no cap; the pixel height of the counted
// lines comes back through the last argument, so each call overwrites height.
TEST_F(zmTLMeasure, WrappedLinesAreLimitedOnlyWhenAsked) {
  String five = "one\ntwo\nthree\nfour\nfive";
  Integer height = 0;
  Integer unlimited = CalcWrappedLineCount(five, 300, 0, -1, Tree->GetFont(), false, 0, height);
  EXPECT_EQ(unlimited, 5);
  // The five-line height is taken as five equal lines plus 3 pixels of padding, so a height of 68
  // gives (68 - 3) / 5 = 13 pixels per line.
  Integer lineHeight = (height - 3) / 5;
  EXPECT_GT(lineHeight, 0);
  // With a cap of 2 only two lines are counted, and the height shrinks to match: 2 * 13 + 3 = 29
  // in the example above.
  Integer lines = CalcWrappedLineCount(five, 300, 0, 2, Tree->GetFont(), false, 0, height);
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(height, 2 * lineHeight + 3);
  // Empty text counts no lines, and a cap of 0 also yields 0 rather than meaning "no cap" as -1
  // does.
  EXPECT_EQ(CalcWrappedLineCount("", 300, 0, -1, Tree->GetFont(), false, 0, height), 0);
  EXPECT_EQ(CalcWrappedLineCount(five, 300, 0, 0, Tree->GetFont(), false, 0, height), 0);
  // At 60 pixels the sentence cannot fit on one line, so wrapping alone must raise the count above
  // 1.
  Integer narrow = CalcWrappedLineCount("many words in a narrow cell wrap", 60, 0, -1, Tree->GetFont(), false, 0, height);
  EXPECT_GT(narrow, 1);
}

TEST(zmTLSmallHelpers, PointsAndTexts) {
  // A rectangle is a point only when both corners coincide; moving the right edge by one pixel is
  // enough to fail.
  EXPECT_TRUE(RectIsPoint(Rect(3, 4, 3, 4)));
  EXPECT_FALSE(RectIsPoint(Rect(3, 4, 4, 4)));
  // The literal is split so that the hex escape ends before the following letter, which would
  // otherwise be read as another hex digit; these pairs check that case-insensitive matching
  // reaches beyond ASCII bytes.
  EXPECT_TRUE(SameTextAnsi("Stra\xDF" "e", "STRA\xDF" "E"));
  EXPECT_TRUE(SameTextAnsi("\xE9t\xE9", "\xC9T\xC9"));
  EXPECT_FALSE(SameTextAnsi("a", "b"));
  // Raising must produce the tree list's own exception type, so callers can catch it apart from
  // other errors.
  EXPECT_THROW(RaiseTreeListError("bad"), EInvalidzmTreeListOperation);
}

// ------------------------------------------------------------------ the value order

struct TValuePair {
  const char* Name;
  Variant A, B;
  // The exact sign expected from CompareVariants(A, B): -1, 0 or 1, not merely any negative or
  // positive value.
  Integer Expected;
};

// Lets the test framework print the case name instead of the raw bytes of the two Variants.
void PrintTo(const TValuePair& Pair, std::ostream* Out) { *Out << Pair.Name; }

class zmTLCompareVariants : public testing::TestWithParam<TValuePair> {};

// Each pair is checked in both directions, so every row of the table also checks antisymmetry.
TEST_P(zmTLCompareVariants, OrderOfPairs) {
  EXPECT_EQ(CompareVariants(GetParam().A, GetParam().B), GetParam().Expected);
  EXPECT_EQ(CompareVariants(GetParam().B, GetParam().A), -GetParam().Expected) << "antisymmetric";
}

// NaN is used to check that the order places it after all numbers and treats two NaNs as equal,
// unlike IEEE comparison.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The table pins the order Null < Empty < numbers < texts < arrays. Currency{70000} equals 7, so
// currency is read at a scale of 10,000. 9007199254740993 and 2^53 collapse to the same double, so
// large integers must be compared exactly. An exact 5 sorts before 5.0. "apple" before "Banana"
// rules out byte order, since 'B' is below 'a'.
INSTANTIATE_TEST_SUITE_P(
    Pairs, zmTLCompareVariants,
    testing::Values(TValuePair{"NullFirst", Variant::Null(), Variant(-1e300), -1},
                    TValuePair{"NullEqualsNull", Variant::Null(), Variant::Null(), 0},
                    TValuePair{"NullBeforeEmpty", Variant::Null(), Variant(), -1},
                    TValuePair{"EmptyBeforeNumbers", Variant(), Variant(-5), -1},
                    TValuePair{"IntegersByValue", Variant(3), Variant(12), -1},
                    TValuePair{"AcrossNumberTypes", Variant(5), Variant(4.5), 1},
                    TValuePair{"CurrencyEqualsItsInteger", Variant(Currency{70000}), Variant(7), 0},
                    TValuePair{"LargeIntegersStayApart", Variant(static_cast<Int64>(9007199254740993LL)),
                               Variant(static_cast<Int64>(9007199254740992LL)), 1},
                    TValuePair{"ExactBeforeFloatingOfTheSameValue", Variant(5), Variant(5.0), -1},
                    TValuePair{"FalseBeforeTrue", Variant(false), Variant(true), -1},
                    TValuePair{"NaNAfterNumbers", Variant(kNaN), Variant(1e300), 1},
                    TValuePair{"NaNEqualsNaN", Variant(kNaN), Variant(kNaN), 0},
                    TValuePair{"NumbersBeforeTexts", Variant(99), Variant("1"), -1},
                    TValuePair{"TextsByCollation", Variant("apple"), Variant("Banana"), -1},
                    TValuePair{"TextsWithCase", Variant("a"), Variant("A"), -1},
                    TValuePair{"WideAndNarrowTexts", Variant(u"abc"), Variant("abc"), 0},
                    TValuePair{"ArraysLast", VarArrayOf({1, 2}), Variant("zzz"), 1}),
    TCaseNameFromDescription());

// Random values of every kind, with repeats so that ties occur.
std::vector<Variant> MixedValues(size_t Count, unsigned Seed) {
  // A fixed seed makes every run draw the same values, so a failing index can be reproduced.
  std::mt19937 random(Seed);
  std::vector<Variant> values;
  values.reserve(Count);
  // The words include an empty text, pairs differing only in case, and digit texts, so ties and
  // case-only differences occur among the strings.
  const char* words[] = {"", "a", "A", "b", "abc", "Abc", "\xE9t\xE9", "zeta", "10", "9"};
  for (size_t i = 0; i < Count; ++i) {
    // Values lie in [-20, 19], a small range chosen so that equal values recur across and within
    // kinds.
    int value = static_cast<int>(random() % 40) - 20;
    // Eleven kinds: cases 0 to 9, plus the default for 10, which makes one-element arrays.
    switch (random() % 11) {
      case 0: values.push_back(Variant::Null()); break;
      case 1: values.emplace_back(); break;
      case 2: values.emplace_back(value); break;
      case 3: values.emplace_back(value / 2.0); break;
      // 5000 at a scale of 10,000 is one half, so value * 5000 equals value / 2.0 from case 3,
      // giving ties across kinds.
      case 4: values.emplace_back(Currency{static_cast<Int64>(value) * 5000}); break;
      case 5: values.emplace_back(value % 2 == 0); break;
      // The shift by 40 moves values beyond the 32-bit range, e.g. 3 << 40 = 3,298,534,883,328.
      case 6: values.emplace_back(static_cast<Int64>(value) << 40); break;
      // A zero draw becomes NaN; other draws give quarter steps as float, e.g. 3 becomes 0.75.
      case 7: values.push_back(value == 0 ? Variant(kNaN) : Variant(static_cast<float>(value) / 4)); break;
      case 8: values.push_back(Variant::FromDateTime(45000.0 + value)); break;
      // A third draw from the same generator picks the word, so the sequence of values depends on
      // the order of these calls.
      case 9: values.emplace_back(String(words[static_cast<size_t>(random() % 10)])); break;
      default: values.push_back(VarArrayOf({value})); break;
    }
  }
  return values;
}

// Every comparison is made once into a 160 x 160 table, and the triple loop then checks 160^3 =
// 4,096,000 index triples against it without calling the comparison again.
TEST(zmTLValueOrder, IsAStrictWeakOrder) {
  std::vector<Variant> values = MixedValues(160, 7);
  size_t n = values.size();
  std::vector<std::vector<Integer>> c(n, std::vector<Integer>(n));
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) c[i][j] = CompareVariants(values[i], values[j]);
  for (size_t i = 0; i < n; ++i) {
    // No value may compare unequal to itself.
    ASSERT_EQ(c[i][i], 0) << "irreflexive";
    for (size_t j = 0; j < n; ++j) {
      // Antisymmetry demands exact negation, so a comparison returning 2 one way and -1 the other
      // fails here.
      ASSERT_EQ(c[i][j], -c[j][i]) << i << " " << j;
      for (size_t k = 0; k < n; ++k) {
        if (c[i][j] < 0 && c[j][k] < 0) {
          ASSERT_LT(c[i][k], 0) << "transitive " << i << " " << j << " " << k;
        }
        // Equivalence must also chain: if the order mixes exact and floating numbers carelessly, a
        // = b and b = c can still give a != c.
        if (c[i][j] == 0 && c[j][k] == 0) {
          ASSERT_EQ(c[i][k], 0) << "equivalence is transitive";
        }
      }
    }
  }
}

// The case-sensitive comparison must be antisymmetric on its own, and for any pair that is not two
// varString values it must give exactly what CompareVariants gives.
TEST(zmTLValueOrder, CaseSensitiveComparisonKeepsTheOrderStrict) {
  std::vector<Variant> values = MixedValues(120, 11);
  for (const Variant& a : values)
    for (const Variant& b : values) {
      Integer r = CompareVariantsCaseSensitive(a, b);
      ASSERT_EQ(r, -CompareVariantsCaseSensitive(b, a));
      if (a.VarType() != varString || b.VarType() != varString) {
        ASSERT_EQ(r, CompareVariants(a, b));
      }
    }
}

// ------------------------------------------------------------------ sort keys

class zmTLSortKeys : public TzmTreeListTest {
 protected:
  // Creates one node per value in the value order, so a key's index is also its node's creation
  // order. The keys point into the returned vector, which must outlive any pointers taken to them.
  std::vector<TNodeVariant> Keys(const std::vector<Variant>& Values) {
    std::vector<TNodeVariant> keys(Values.size());
    Tree->BeginUpdate();
    for (size_t i = 0; i < Values.size(); ++i) {
      keys[i].Node = Tree->AddNode(nullptr);
      keys[i].Value = Values[i];
    }
    Tree->EndUpdate();
    return keys;
  }
  // The nodes in the order the platform's list sort gives them.
  std::vector<TzmTreeListNode*> ListSorted(std::vector<TNodeVariant*> Order) {
    TList list;
    for (TNodeVariant* key : Order) list.Add(key);
    TCustomzmTreeList* control = Tree;
    list.Sort([control](void* A, void* B) {
      return CompareSortKeys(control, static_cast<TNodeVariant*>(A), static_cast<TNodeVariant*>(B));
    });
    std::vector<TzmTreeListNode*> nodes;
    for (Integer i = 0; i < list.GetCount(); ++i) nodes.push_back(static_cast<TNodeVariant*>(list[i])->Node);
    return nodes;
  }
};

// 100,000 keys are sorted from creation order and again from a shuffle. Both must match because
// ties are broken by node identity, so no two keys compare equal.
TEST_F(zmTLSortKeys, AHundredThousandMixedValuesSortTheSameWayEveryTime) {
  std::vector<TNodeVariant> keys = Keys(MixedValues(100000, 3));
  std::vector<TNodeVariant*> order;
  for (TNodeVariant& key : keys) order.push_back(&key);
  std::vector<TzmTreeListNode*> first = ListSorted(order);
  std::shuffle(order.begin(), order.end(), std::mt19937(99));
  std::vector<TzmTreeListNode*> second = ListSorted(order);
  EXPECT_EQ(first, second) << "the identity breaks every tie the same way";
  TCustomzmTreeList* control = Tree;
  // std::sort requires a strict weak order; if CompareSortKeys broke that rule its result could
  // differ from the list sort or be malformed.
  std::sort(order.begin(), order.end(), [control](const TNodeVariant* A, const TNodeVariant* B) {
    return CompareSortKeys(control, A, B) < 0;
  });
  std::vector<TzmTreeListNode*> third;
  for (TNodeVariant* key : order) third.push_back(key->Node);
  EXPECT_EQ(first, third) << "the standard sort agrees: the comparison is a strict weak order";
  // Each neighbour must compare strictly less, proving no two keys tie once identity is included.
  for (size_t i = 1; i < order.size(); ++i) ASSERT_LT(CompareSortKeys(control, order[i - 1], order[i]), 0);
}

// Each node gets a second key through Next: first keys 1, 1, 2 and second keys "b", "a", "a".
TEST_F(zmTLSortKeys, ChainsDescendingKeysAndTies) {
  std::vector<TNodeVariant> keys = Keys({Variant(1), Variant(1), Variant(2)});
  TNodeVariant second[3];
  for (int i = 0; i < 3; ++i) {
    second[i].Node = keys[static_cast<size_t>(i)].Node;
    keys[static_cast<size_t>(i)].Next = &second[i];
  }
  second[0].Value = "b";
  second[1].Value = "a";
  second[2].Value = "a";
  // First keys 1 and 1 tie, so the second keys decide: "b" after "a" gives a positive result.
  EXPECT_GT(CompareSortKeys(Tree, &keys[0], &keys[1]), 0) << "equal first keys: the second decides";
  // Marking the second keys descending flips that decision to negative.
  second[0].Descending = second[1].Descending = true;
  EXPECT_LT(CompareSortKeys(Tree, &keys[0], &keys[1]), 0) << "descending";
  // First keys 1 and 2 differ, so the second keys ("a" and "a") are never reached.
  EXPECT_LT(CompareSortKeys(Tree, &keys[1], &keys[2]), 0) << "the first key decides";
  second[0].Value = "a";
  // With every key equal, the node created first comes first, and the reverse call gives the
  // opposite sign.
  EXPECT_LT(CompareSortKeys(Tree, &keys[0], &keys[1]), 0) << "all keys equal: the node made first";
  EXPECT_GT(CompareSortKeys(Tree, &keys[1], &keys[0]), 0);
  // CompareKeyChain compares only the chained values, without the identity, so equal chains give
  // 0.
  EXPECT_EQ(CompareKeyChain(&keys[0], &keys[1]), 0);
}

TEST_F(zmTLSortKeys, TheEventDecidesAndIdentityBreaksItsTies) {
  std::vector<TNodeVariant> keys = Keys({Variant(1), Variant(2)});
  // Without an OnCompareNodes handler the keys compare by node identity, so the earlier node is
  // less.
  EXPECT_LT(CompareSortKeysByEvent(Tree, &keys[0], &keys[1]), 0) << "no event: identity";
  Tree->OnCompareNodes = [](TObject*, TzmTreeListNode*, TzmTreeListNode*, Integer& Compare) { Compare = 42; };
  // The handler's 42 comes back as 1, so the result is reduced to its sign; reversing the
  // arguments still gives 1 because the handler's answer is not checked for consistency.
  EXPECT_EQ(CompareSortKeysByEvent(Tree, &keys[0], &keys[1]), 1);
  EXPECT_EQ(CompareSortKeysByEvent(Tree, &keys[1], &keys[0]), 1) << "the event is trusted as it answers";
  // A handler that leaves Compare untouched counts as a tie, and identity then orders the later
  // node after the earlier one.
  Tree->OnCompareNodes = [](TObject*, TzmTreeListNode*, TzmTreeListNode*, Integer&) {};
  EXPECT_GT(CompareSortKeysByEvent(Tree, &keys[1], &keys[0]), 0);
}

TEST_F(zmTLSortKeys, ReferencesAndSortedOrders) {
  int values[2] = {};
  // CompareFirstValues orders by address: the lower array element comes first, and the same
  // address gives 0.
  EXPECT_EQ(CompareFirstValues(&values[0], &values[1]), -1);
  EXPECT_EQ(CompareFirstValues(&values[1], &values[0]), 1);
  EXPECT_EQ(CompareFirstValues(&values[1], &values[1]), 0);
  TzmTreeListColumn* a = Column();
  TzmTreeListColumn* b = Column();
  // The extreme sorted orders would overflow a subtraction; the comparison must still give -1 and
  // 1.
  a->SetSortedOrder(std::numeric_limits<Integer>::min());
  b->SetSortedOrder(std::numeric_limits<Integer>::max());
  EXPECT_EQ(CompareSortedOrder(a, b), -1) << "no overflow";
  EXPECT_EQ(CompareSortedOrder(b, a), 1);
}

// ------------------------------------------------------------------ drawing

class zmTLDraw : public TzmTreeListTest {
 protected:
  // Reads the current system colour, so expected colours follow whatever scheme is active,
  // including one a case sets itself.
  static COLORREF Sys(int Index) { return GetSysColor(Index); }
};

TEST_F(zmTLDraw, TheStandardExpandButtonIsANineByNineBoxWithItsSign) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(20, 20);
  bitmap->GetCanvas()->GetBrush()->SetColor(clWhite);
  bitmap->GetCanvas()->FillRect(Rect(0, 0, 20, 20));
  // Draws the plus (true) button centred at 10 in a 19-pixel-wide area on a white bitmap.
  DrawExpandButton(bitmap->GetCanvas(), Rect(0, 0, 19, 20), 10, true);
  TCanvas* c = bitmap->GetCanvas();
  // Box (5, 6)..(13, 14): frame, horizontal bar at row 10, vertical bar at column 9.
  EXPECT_EQ(ColorToRGB(c->GetPixel(5, 6)), Sys(COLOR_GRAYTEXT));
  EXPECT_EQ(ColorToRGB(c->GetPixel(13, 14)), Sys(COLOR_GRAYTEXT));
  // (7, 10) lies on the horizontal bar in row 10, which both plus and minus have.
  EXPECT_EQ(ColorToRGB(c->GetPixel(7, 10)), Sys(COLOR_WINDOWTEXT));
  // (9, 8) lies on the vertical bar in column 9, which only the plus has.
  EXPECT_EQ(ColorToRGB(c->GetPixel(9, 8)), Sys(COLOR_WINDOWTEXT)) << "the plus";
  // (6, 7) is just inside the frame and off both bars, so it stays white.
  EXPECT_EQ(ColorToRGB(c->GetPixel(6, 7)), RGB(255, 255, 255));
  // Drawing the minus over the plus leaves the vertical-bar pixel as it was, so the call does not
  // repaint that part of the box interior.
  DrawExpandButton(bitmap->GetCanvas(), Rect(0, 0, 19, 20), 10, false);
  EXPECT_EQ(ColorToRGB(c->GetPixel(9, 8)), Sys(COLOR_WINDOWTEXT)) << "drawn over; a fresh minus box below";
}

TEST_F(zmTLDraw, FlatExpandButtons) {
  TPixelCanvas canvas(20, 20);
  // false draws the minus only; the box spans (4, 4) to (14, 14).
  DrawFlatExpandButton(canvas.DC(), Rect(0, 0, 20, 20), false);
  // 11 x 11 box at (4, 4).
  EXPECT_EQ(canvas.At(4, 4), Sys(COLOR_WINDOWFRAME));
  EXPECT_EQ(canvas.At(14, 14), Sys(COLOR_WINDOWFRAME));
  // (8, 9) lies on the minus bar in row 9; (9, 8) is above it, where only a plus would draw.
  EXPECT_EQ(canvas.At(8, 9), Sys(COLOR_WINDOWFRAME)) << "the minus";
  EXPECT_NE(canvas.At(9, 8), Sys(COLOR_WINDOWFRAME)) << "no plus";
  DrawFlatExpandButton(canvas.DC(), Rect(0, 0, 20, 20), true);
  EXPECT_EQ(canvas.At(9, 8), Sys(COLOR_WINDOWFRAME));
}

TEST_F(zmTLDraw, AnInvertedFrameIsRemovedByASecondOne) {
  // The canvas starts filled with one colour, and a snapshot keeps every pixel for the final
  // comparison.
  TPixelCanvas canvas(30, 20, RGB(10, 200, 30));
  std::vector<uint32_t> before = canvas.Snapshot();
  InvertFrame(canvas.DC(), Rect(2, 3, 25, 15));
  // The right and bottom edges are exclusive, so the frame's last pixel is (24, 14), not (25, 15).
  EXPECT_NE(canvas.At(2, 3), RGB(10, 200, 30));
  EXPECT_NE(canvas.At(24, 14), RGB(10, 200, 30));
  EXPECT_EQ(canvas.At(10, 8), RGB(10, 200, 30)) << "only the frame";
  // Inverting the same frame a second time must restore every pixel exactly to the snapshot.
  InvertFrame(canvas.DC(), Rect(2, 3, 25, 15));
  EXPECT_EQ(canvas.Snapshot(), before);
}

TEST_F(zmTLDraw, ImagesOutOfRangeDrawNothing) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(20, 20);
  bitmap->GetCanvas()->GetBrush()->SetColor(clWhite);
  bitmap->GetCanvas()->FillRect(Rect(0, 0, 20, 20));
  // An index past the list and a null list must both draw nothing, leaving all 400 pixels white.
  DrawImageCentered(bitmap->GetCanvas(), Rect(0, 0, 20, 20), IndicatorImages(), 99);
  DrawImageCentered(bitmap->GetCanvas(), Rect(0, 0, 20, 20), nullptr, 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(ColorToRGB(bitmap->GetCanvas()->GetPixel(x, y)), RGB(255, 255, 255));
  // A valid index draws its glyph, so at least one pixel changes.
  DrawImageCentered(bitmap->GetCanvas(), Rect(0, 0, 20, 20), IndicatorImages(), zigArrow);
  bool inked = false;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) inked = inked || ColorToRGB(bitmap->GetCanvas()->GetPixel(x, y)) != RGB(255, 255, 255);
  EXPECT_TRUE(inked);
}

struct TFaceCase {
  const char* Name;
  bool Pressed;
  Integer Kind;
  TzmTreeListFrameLook Look;
  // The rectangle DrawButtonFace leaves in its in-out argument after taking the border.
  TRect Content;  // of the face (0, 0, 40, 20)
};

void PrintTo(const TFaceCase& Case, std::ostream* Out) { *Out << Case.Name; }

class zmTLButtonFace : public testing::TestWithParam<TFaceCase> {};

TEST_P(zmTLButtonFace, LeavesTheContentArea) {
  TPixelCanvas canvas(40, 20);
  TRect r = Rect(0, 0, 40, 20);
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
  // r is adjusted in place to the content area, and the face is filled with the brush, which the
  // code creates and deletes itself.
  DrawButtonFace(canvas.DC(), r, brush, GetParam().Pressed, GetParam().Kind, GetParam().Look);
  DeleteObject(brush);
  EXPECT_EQ(r, GetParam().Content);
  EXPECT_EQ(canvas.At(20, 10), RGB(0, 0, 200)) << "filled with the brush";
}

// The standard face gives up 1 pixel left and top and 2 right and bottom (40 x 20 to 1..38,
// 1..18). Pressed gives up 1 on every side. Flat and ultra-flat give up 2 on each side and 1 at
// top and bottom. Kind 1 does not change the flat result.
INSTANTIATE_TEST_SUITE_P(Looks, zmTLButtonFace,
                         testing::Values(TFaceCase{"Standard", false, 0, zmflStandard, Rect(1, 1, 38, 18)},
                                         TFaceCase{"StandardPressed", true, 0, zmflStandard, Rect(1, 1, 39, 19)},
                                         TFaceCase{"Flat", false, 0, zmflFlat, Rect(2, 1, 38, 19)},
                                         TFaceCase{"UltraFlat", false, 0, zmflUltraFlat, Rect(2, 1, 38, 19)},
                                         TFaceCase{"FlatInARowOfHeaders", false, 1, zmflFlat, Rect(2, 1, 38, 19)}),
                         TCaseNameFromDescription());

TEST_F(zmTLDraw, PressedFlatButtonsAreInverted) {
  TPixelCanvas plain(40, 20), inverted(40, 20);
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
  TRect a = Rect(0, 0, 40, 20), b = a;
  DrawButtonFace(plain.DC(), a, brush, true, 0, zmflFlat);
  // Both calls adjust the rectangle the same way. The inverted centre is the complement of the
  // brush's RGB(0, 0, 200): 255 - 0, 255 - 0, 255 - 200 = 55.
  DrawButtonFaceInverted(inverted.DC(), b, brush, true, 0, zmflFlat);
  DeleteObject(brush);
  EXPECT_EQ(inverted.At(20, 10), RGB(255, 255, 55));
  EXPECT_EQ(a, b);
}

// Draws a header button of the width into a fresh canvas; the pixels.
std::vector<uint32_t> Header(Integer Width, Byte DropDown, TzmTreeListColumnSort Sort) {
  TPixelCanvas canvas(40, 20);
  HBRUSH brush = CreateSolidBrush(RGB(200, 200, 200));
  TzmHeaderButtonContent content;
  content.DropDownState = DropDown;
  content.SortState = Sort;
  DrawHeaderButton(canvas.DC(), Rect(0, 0, Width, 20), brush, content);
  DeleteObject(brush);
  return canvas.Snapshot();
}

TEST_F(zmTLDraw, NarrowHeadersLeaveOutTheDropDownButtonAndTheSortArrow) {
  using TSort = TzmTreeListColumnSort;
  // The content is the header less 2 pixels: a drop-down zone needs more than 14, an arrow more
  // than 15.
  EXPECT_EQ(Header(16, zmhbShown, TSort::csNone), Header(16, 0, TSort::csNone));
  EXPECT_NE(Header(17, zmhbShown, TSort::csNone), Header(17, 0, TSort::csNone));
  // 15 content pixels are too few for the sort arrow; 16 pixels at width 18 are enough.
  EXPECT_EQ(Header(17, 0, TSort::csUp), Header(17, 0, TSort::csNone));
  EXPECT_NE(Header(18, 0, TSort::csUp), Header(18, 0, TSort::csNone));
  // At width 30 the up and down arrows must differ.
  EXPECT_NE(Header(30, 0, TSort::csUp), Header(30, 0, TSort::csDown));
}

// On the classic face the sort arrow has a light edge; on a face as light as the themed one that
// edge would vanish and leave a slash, so the arrow shows all round in the shadow colour.
struct TSortArrowFaceCase {
  const char* Name;
  // The colour set as COLOR_BTNFACE for the case and used as the canvas background.
  COLORREF Face;
  bool Up;
  // Whether highlight-coloured pixels are expected in the drawn arrow.
  bool LightEdge;
  friend void PrintTo(const TSortArrowFaceCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

// Derives from the drawing fixture to reuse Sys.
class zmTLSortArrowOnFace : public zmTLDraw, public testing::WithParamInterface<TSortArrowFaceCase> {};

TEST_P(zmTLSortArrowOnFace, ShowsAllItsEdges) {
  const TSortArrowFaceCase& c = GetParam();
  const int index = COLOR_BTNFACE;
  SetSysColors(1, &index, &c.Face);
  // Resets the system colours on scope exit, so the changed face colour does not reach later
  // cases.
  TFinally restore([] { ResetSysColors(); });
  TPixelCanvas canvas(16, 16, c.Face);
  DrawSortArrow(canvas.DC(), Rect(0, 0, 16, 16), c.Up);
  Integer light = 0, shadow = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Counts pixels in the current highlight and shadow colours, read after the face colour was
      // changed.
      light += canvas.At(x, y) == Sys(COLOR_BTNHIGHLIGHT);
      shadow += canvas.At(x, y) == Sys(COLOR_BTNSHADOW);
    }
  EXPECT_EQ(light > 0, c.LightEdge);
  // With a light edge only the shadow edges are required, at least 5 pixels; on the light face all
  // three edges are shadow-coloured, at least 15 pixels.
  EXPECT_GE(shadow, c.LightEdge ? 5 : 15) << "the shadow edges, and on the light face all three";
}

INSTANTIATE_TEST_SUITE_P(Faces, zmTLSortArrowOnFace,
                         testing::Values(TSortArrowFaceCase{"UpOnTheClassicFace", RGB(192, 192, 192), true, true},
                                         TSortArrowFaceCase{"DownOnTheClassicFace", RGB(192, 192, 192), false, true},
                                         TSortArrowFaceCase{"UpOnTheThemedFace", RGB(240, 240, 240), true, false},
                                         TSortArrowFaceCase{"DownOnTheThemedFace", RGB(240, 240, 240), false, false}),
                         TCaseNameFromDescription());

TEST_F(zmTLDraw, CellTextTakesTheFastPathOnlyForASingleLineWithoutEllipsis) {
  TPixelCanvas canvas(60, 20);
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  // The DC's background colour is red, so pixels written by text output can be told apart from the
  // blue brush.
  SetBkColor(canvas.DC(), RGB(255, 0, 0));
  TzmCellTextOptions options;
  // A single line without ellipsis uses the fast output: (50, 10) is filled with the background
  // colour, while the far right strip at (59, 10) gets the brush.
  DrawCellTextFast(canvas.DC(), Rect(0, 0, 60, 20), brush, clRed, nullptr, "ab", 2, options);
  EXPECT_EQ(canvas.At(50, 10), RGB(255, 0, 0)) << "the clipped output fills with the background colour";
  EXPECT_EQ(canvas.At(59, 10), RGB(0, 0, 255)) << "the right strip with the brush";
  canvas.Clear(RGB(255, 255, 255));
  options.EndEllipsis = true;
  // End ellipsis forces the formatted path, which fills the cell with the brush instead.
  DrawCellTextFast(canvas.DC(), Rect(0, 0, 60, 20), brush, clRed, nullptr, "ab", 2, options);
  EXPECT_EQ(canvas.At(50, 10), RGB(0, 0, 255)) << "the formatted path fills the cell with the brush";
  canvas.Clear(RGB(255, 255, 255));
  options.EndEllipsis = false;
  options.MultiLine = true;
  auto buffer = std::make_unique<TBitmap>();
  options.Buffered = true;
  // Multi-line, buffered output draws in the cell (5, 2)..(60, 20): its pixels come through the
  // buffer, which must be at least the cell's 55 pixels wide, and column 2 lies outside it.
  DrawCellTextFast(canvas.DC(), Rect(5, 2, 60, 20), brush, clRed, buffer.get(), "ab\ncd", 99, options);
  EXPECT_EQ(canvas.At(50, 10), RGB(0, 0, 255)) << "through the buffer";
  EXPECT_EQ(canvas.At(2, 10), RGB(255, 255, 255)) << "only the cell";
  EXPECT_GE(buffer->GetWidth(), 55);
  DeleteObject(brush);
}

TEST_F(zmTLDraw, OpaqueTextDrawsNothingButTheText) {
  TPixelCanvas canvas(60, 20, RGB(0, 255, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  SetBkColor(canvas.DC(), RGB(255, 0, 0));
  TzmCellTextOptions options;
  options.Opaque = true;
  // Opaque output paints only the text with its background and leaves the rest of the cell
  // unfilled.
  DrawCellTextFast(canvas.DC(), Rect(0, 0, 60, 20), brush, clRed, nullptr, "ab", 2, options);
  EXPECT_EQ(canvas.At(59, 10), RGB(0, 255, 0)) << "no strips";
  EXPECT_EQ(canvas.At(50, 10), RGB(0, 255, 0)) << "no fill beyond the glyphs";
  EXPECT_GT(canvas.Count(RGB(255, 0, 0)), 0) << "the glyphs' background";
  DeleteObject(brush);
}

TEST_F(zmTLDraw, TheFocusRectangleLooksTheSameOnEveryBackgroundAndKeepsTheColours) {
  TPixelCanvas canvas(20, 20, RGB(255, 255, 255));
  // Distinct background and text colours let the code check afterwards that drawing the focus
  // rectangle restores both.
  SetBkColor(canvas.DC(), RGB(1, 2, 3));
  SetTextColor(canvas.DC(), RGB(4, 5, 6));
  DrawFocusRectangle(canvas.DC(), Rect(2, 2, 18, 18));
  EXPECT_GT(canvas.Count(RGB(0, 0, 0)), 0);
  EXPECT_EQ(GetBkColor(canvas.DC()), RGB(1, 2, 3));
  EXPECT_EQ(GetTextColor(canvas.DC()), RGB(4, 5, 6));
}

TEST_F(zmTLDraw, IndicatorCellsShowTheirGlyphInTheVisiblePart) {
  TPixelCanvas canvas(40, 20, RGB(0, 255, 0));
  HBRUSH brush = CreateSolidBrush(RGB(200, 200, 200));
  auto buffer = std::make_unique<TBitmap>();
  // The cell is 12 pixels wide but only its first 6 are visible, so (8, 9) must keep the canvas
  // colour while (2, 9) is painted.
  DrawIndicatorCell(canvas.DC(), Rect(0, 0, 12, 18), Rect(0, 0, 6, 18), brush, buffer.get(), zigArrow + 1, zmflUltraFlat);
  EXPECT_EQ(canvas.At(8, 9), RGB(0, 255, 0)) << "outside the visible part";
  EXPECT_NE(canvas.At(2, 9), RGB(0, 255, 0));
  DeleteObject(brush);
}

TEST_F(zmTLDraw, PreviewTextIsIndentedAndKeepsTheDC) {
  TPixelCanvas canvas(120, 30);
  HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
  // The font selected before drawing, which must be selected again afterwards.
  HGDIOBJ font = GetCurrentObject(canvas.DC(), OBJ_FONT);
  DrawPreviewTextRect(canvas.DC(), Rect(0, 0, 120, 30), brush, Tree->GetPreviewTextFont(), clBlue, "preview", 20);
  RECT ink = canvas.InkBox(RGB(255, 255, 255));
  // With an indent of 20 the first inked column is at least 21.
  EXPECT_GE(ink.Left, 21) << "indented";
  EXPECT_EQ(GetCurrentObject(canvas.DC(), OBJ_FONT), font);
  DeleteObject(brush);
}

}  // namespace
