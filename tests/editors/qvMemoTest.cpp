// Memo editor: line-break forms and MaxLength tables for text put into the memo, the first line
// a cell shows, Enter, Tab and Ctrl+A, clearing, and the own scroll bars that follow the inner
// memo's.
#include "../lookandfeel/qvControlsTestSupport.h"
#include "editors/qvMemo.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/StdCtrls.h"

namespace {

// Spells each CR as <CR> and each LF as <LF> and leaves other characters alone, so a failed
// comparison shows the breaks readably: "a\r\nb" becomes "a<CR><LF>b".
String Visible(const String& S) {
  String out;
  for (char c : S) out += c == '\r' ? String("<CR>") : c == '\n' ? String("<LF>") : String(1, c);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Text rules without a control

struct TMemoBreakCase {
  // Name only labels the case in test output, through the operator<< below; Text goes in and
  // Expected should come out.
  const char* Name;
  const char* Text;
  const char* Expected;
};

// Printing a case prints just its name, which gtest shows for a failing parameter.
std::ostream& operator<<(std::ostream& os, const TMemoBreakCase& c) { return os << c.Name; }

class TqvMemoLineBreakTest : public ::testing::TestWithParam<TMemoBreakCase> {};

TEST_P(TqvMemoLineBreakTest, EveryFormBecomesOneCrLf) {
  // Both sides pass through Visible, so a mismatch shows where a break went wrong instead of
  // invisible control characters.
  EXPECT_EQ(Visible(NormalizeLineBreaks(GetParam().Text)), Visible(GetParam().Expected));
}

// Pairs are taken from the left: "\n\r\n\r" is two LF CR pairs and gives two breaks, not LF, CR
// LF, CR. "\r\r" and "\n\n" are two lone breaks each, and "\r\n\r" is one pair then a lone CR.
// Breaks at the very start and end are kept, and text without a break passes unchanged.
INSTANTIATE_TEST_SUITE_P(Table, TqvMemoLineBreakTest,
                         ::testing::Values(TMemoBreakCase{"CrLf", "a\r\nb", "a\r\nb"},
                                           TMemoBreakCase{"LfCr", "a\n\rb", "a\r\nb"},
                                           TMemoBreakCase{"LoneLf", "a\nb", "a\r\nb"},
                                           TMemoBreakCase{"LoneCr", "a\rb", "a\r\nb"},
                                           TMemoBreakCase{"CrLfCrLf", "a\r\n\r\nb", "a\r\n\r\nb"},
                                           TMemoBreakCase{"LfCrLfCr", "a\n\r\n\rb", "a\r\n\r\nb"},
                                           TMemoBreakCase{"CrCr", "a\r\rb", "a\r\n\r\nb"},
                                           TMemoBreakCase{"LfLf", "a\n\nb", "a\r\n\r\nb"},
                                           TMemoBreakCase{"CrLfCr", "a\r\n\rb", "a\r\n\r\nb"},
                                           TMemoBreakCase{"AtTheEnds", "\nab\r", "\r\nab\r\n"},
                                           TMemoBreakCase{"NoBreak", "plain", "plain"}));

struct TFirstLineCase {
  const char* Name;
  // String rather than const char*, so rows can be built with String(300, 'x') and concatenation.
  String Text;
  String Expected;
};

std::ostream& operator<<(std::ostream& os, const TFirstLineCase& c) { return os << c.Name; }

class TqvMemoDisplayTextTest : public ::testing::TestWithParam<TFirstLineCase> {};

// Without the second argument the cell text runs up to the first CR or LF and is cut to 250
// characters. With true the text comes back unchanged.
TEST_P(TqvMemoDisplayTextTest, ACellShowsTheFirstLine) {
  const TFirstLineCase& c = GetParam();
  TOwned<TqvMemoProperties> properties = MakeOwned<TqvMemoProperties>(nullptr);
  EXPECT_EQ(properties->GetDisplayText(c.Text), c.Expected);
  EXPECT_EQ(properties->GetDisplayText(c.Text, true), c.Text) << "the full text stays whole";
}

// LongLine: 300 x with no break gives 250 x. BreakBeyond250: the break sits at 260, so the cut at
// 250 comes first. BreakAt0: a break at the start leaves an empty first line, as empty text does.
INSTANTIATE_TEST_SUITE_P(
    Table, TqvMemoDisplayTextTest,
    ::testing::Values(TFirstLineCase{"TwoLines", "first\r\nsecond", "first"},
                      TFirstLineCase{"LoneCr", "abc\rdef", "abc"}, TFirstLineCase{"LoneLf", "abc\ndef", "abc"},
                      TFirstLineCase{"LongLine", String(300, 'x'), String(250, 'x')},
                      TFirstLineCase{"BreakBeyond250", String(260, 'y') + "\r\nz", String(250, 'y')},
                      TFirstLineCase{"BreakAt0", "\r\nrest", ""}, TFirstLineCase{"Empty", "", ""}));

TEST(TqvMemoProperties, DefaultsAndAssign) {
  TOwned<TqvMemoProperties> a = MakeOwned<TqvMemoProperties>(nullptr), b = MakeOwned<TqvMemoProperties>(nullptr);
  EXPECT_FALSE(a->GetAutoSelect());
  EXPECT_TRUE(a->GetWantReturns());
  EXPECT_FALSE(a->GetWantTabs());
  EXPECT_TRUE(a->GetWordWrap());
  EXPECT_EQ(a->GetScrollBars(), ssNone);
  EXPECT_TRUE(a->IsMultiLine());
  a->SetScrollBars(ssBoth);
  a->SetWantReturns(false);
  a->SetWantTabs(true);
  a->SetWordWrap(false);
  a->SetAlignment(taRightJustify);
  a->SetMaxLength(12);
  int changes = 0;
  // Counting notifications shows that Assign copies all six changed settings under a single
  // OnPropertiesChanged call.
  b->OnPropertiesChanged = [&](TObject*) { ++changes; };
  b->Assign(a.get());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b->GetScrollBars(), ssBoth);
  EXPECT_FALSE(b->GetWantReturns());
  EXPECT_TRUE(b->GetWantTabs());
  EXPECT_TRUE(b->WantsTabKey());
  EXPECT_FALSE(b->GetWordWrap());
  EXPECT_EQ(b->GetAlignment(), taRightJustify);
  EXPECT_EQ(b->GetMaxLength(), 12);
  // The class is found in the edit properties registry under its own class name.
  EXPECT_EQ(GetRegisteredEditProperties()->FindByClassName("TqvMemoProperties"), &TqvMemoProperties::StaticClass());
}

// One row of the view-data table: the alignment, word wrap and scroll bars put in, and the layout
// flags and text insets the memo view data should give.
struct TMemoFlagsCase {
  TAlignment Alignment;
  bool WordWrap;
  TScrollStyle ScrollBars;
  TqvTextLayoutFlags Flags;
  TRect Offset;
};

class TqvMemoViewDataTest : public ::testing::TestWithParam<TMemoFlagsCase> {};

TEST_P(TqvMemoViewDataTest, TextFlagsAndInsets) {
  const TMemoFlagsCase& c = GetParam();
  TOwned<TqvMemoProperties> properties = MakeOwned<TqvMemoProperties>(nullptr);
  properties->SetAlignment(c.Alignment);
  properties->SetWordWrap(c.WordWrap);
  properties->SetScrollBars(c.ScrollBars);
  TOwned<TqvContainerStyle> style(TqvCustomEditStyle::StaticClass().Create(nullptr, false));
  // The memo properties are expected to make memo view data, which the static_cast below takes for
  // granted.
  TOwned<TqvCustomEditViewData> viewData =
      properties->CreateViewData(static_cast<TqvCustomEditStyle*>(style.get()), true);
  auto* memoData = static_cast<TqvCustomMemoViewData*>(viewData.get());
  EXPECT_EQ(memoData->GetDrawTextFlags(), c.Flags);
  TRect offset;
  memoData->GetDrawTextOffset(offset);
  EXPECT_EQ(offset, c.Offset);
}

constexpr TqvTextLayoutFlags kWrap = tlWordBreak | tlWholeRowsOnly | tlBreakLongWords;

// Word wrap adds kWrap only when there is no horizontal scroll bar: with ssHorizontal or ssBoth
// only tlWholeRowsOnly stays. tlKeepLeftInside is in every row, centre adds tlHCenter and right
// adds tlHRight. Right alignment also moves the insets from 1 on each side to 0 on the left and 2
// on the right.
INSTANTIATE_TEST_SUITE_P(
    Table, TqvMemoViewDataTest,
    ::testing::Values(TMemoFlagsCase{taLeftJustify, true, ssNone, tlKeepLeftInside | kWrap, {1, 1, 1, 1}},
                      TMemoFlagsCase{taLeftJustify, true, ssVertical, tlKeepLeftInside | kWrap, {1, 1, 1, 1}},
                      TMemoFlagsCase{taLeftJustify, true, ssHorizontal, tlKeepLeftInside | tlWholeRowsOnly, {1, 1, 1, 1}},
                      TMemoFlagsCase{taCenter, true, ssBoth, tlHCenter | tlKeepLeftInside | tlWholeRowsOnly, {1, 1, 1, 1}},
                      TMemoFlagsCase{taRightJustify, false, ssNone, tlHRight | tlKeepLeftInside | tlWholeRowsOnly,
                                     {0, 1, 2, 1}},
                      TMemoFlagsCase{taRightJustify, true, ssNone, tlHRight | tlKeepLeftInside | kWrap, {0, 1, 2, 1}}));

// ---------------------------------------------------------------------------------------------
// The control

class TqvMemoTest : public TqvControlsTest {
 protected:
  // A fresh clipboard stands in for the global one during the test, and the old one is kept for
  // TearDown. An ordinary edit beside the memo is where Tab should move the focus.
  void SetUp() override {
    TqvControlsTest::SetUp();
    FPreviousClipboard = SetClipboard(new TClipboard());
    FForm = NewForm(400, 300);
    FMemo = New<TqvMemo>(FForm);
    FMemo->SetBounds(10, 10, 185, 89);
    FMemo->SetParent(FForm);
    FOther = Add<TEdit>(FForm, Rect(220, 10, 320, 30));
    Show(FForm);
    FMemo->SetFocus();
    Pump();
  }
  void TearDown() override {
    // SetClipboard hands back the test's clipboard, which is deleted here, and puts the old one
    // back before the base fixture tears down.
    delete SetClipboard(FPreviousClipboard);
    TqvControlsTest::TearDown();
  }
  // Reads the inner memo, so assertions check what the native control holds and not the edit
  // value.
  String Text() { return FMemo->GetInnerMemo()->GetText(); }
  // The text goes in as the edit value. Pumping lets the inner memo take it before the next step.
  void SetText(const String& AText) {
    FMemo->SetEditValue(AText);
    Pump();
  }
  // Start and length count characters, with CR LF counted as two: the Ctrl+A test finds
  // "one\r\ntwo" 8 long.
  void Select(Integer AStart, Integer ALength) {
    FMemo->SetSelStart(AStart);
    FMemo->SetSelLength(ALength);
  }

  TClipboard* FPreviousClipboard = nullptr;
  TForm* FForm = nullptr;
  TqvMemo* FMemo = nullptr;
  TEdit* FOther = nullptr;
};

struct TMemoPasteCase {
  const char* Name;
  // A MaxLength of 0 means no limit, as in the NoLimit row.
  Integer MaxLength;
  String Before;
  Integer SelStart, SelLength;
  String Pasted;
  String After;
};

std::ostream& operator<<(std::ostream& os, const TMemoPasteCase& c) { return os << c.Name; }

class TqvMemoPasteTest : public TqvMemoTest, public ::testing::WithParamInterface<TMemoPasteCase> {};

TEST_P(TqvMemoPasteTest, APasteKeepsMaxLengthAndUniformBreaks) {
  const TMemoPasteCase& c = GetParam();
  // The limit and the text are set before the selection and the paste, because the room a paste
  // has depends on all of them.
  FMemo->GetProperties()->SetMaxLength(c.MaxLength);
  SetText(c.Before);
  Select(c.SelStart, c.SelLength);
  Clipboard()->SetAsText(c.Pasted);
  Press('V', ksCtrl);
  EXPECT_EQ(Visible(Text()), Visible(c.After));
  EXPECT_EQ(Visible(VarToStr(FMemo->GetEditValue())), Visible(c.After)) << "the edit value follows";
}

// Room is MaxLength minus the text kept outside the selection. 8 of 10 leaves 2, so "ab" of
// "abcdef" goes in. 9 of 10 leaves 1, for "a" before the "9". Selecting 3 of 10 frees 3, for
// "abc". A pasted LF becomes CR LF and takes 2. With only 1 left the break is not split, and
// nothing after it is pasted either.
INSTANTIATE_TEST_SUITE_P(
    Table, TqvMemoPasteTest,
    ::testing::Values(
        TMemoPasteCase{"RoomAtTheEnd", 10, "12345678", 8, 0, "abcdef", "12345678ab"},
        TMemoPasteCase{"TextAfterTheCaretCounts", 10, "123456789", 8, 0, "abcdef", "12345678a9"},
        TMemoPasteCase{"NoRoom", 10, "1234567890", 4, 0, "abc", "1234567890"},
        TMemoPasteCase{"TheSelectionMakesRoom", 10, "1234567890", 2, 3, "abcdef", "12abc67890"},
        TMemoPasteCase{"NoLimit", 0, "12", 2, 0, "abcdef", "12abcdef"},
        TMemoPasteCase{"BreaksCountTwice", 10, "12345678", 8, 0, "\nx", "12345678\r\n"},
        TMemoPasteCase{"HalfABreakIsLeftOut", 10, "123456789", 9, 0, "\nx", "123456789"},
        TMemoPasteCase{"BreaksBecomeCrLf", 0, "", 0, 0, "a\nb\rc\n\rd\r\ne", "a\r\nb\r\nc\r\nd\r\ne"},
        TMemoPasteCase{"BlankLinesStay", 0, "x", 1, 0, "\r\n\r\ny", "x\r\n\r\ny"}));

TEST_F(TqvMemoTest, ReplacingTheSelectionFromCodeMakesBreaksUniform) {
  SetText("ab");
  Select(1, 0);
  // Text set from code gets the same uniform CR LF breaks as a paste.
  FMemo->SetSelText("1\n2\r3");
  EXPECT_EQ(Visible(Text()), Visible("a1\r\n2\r\n3b"));
}

TEST_F(TqvMemoTest, ReadOnlyRefusesPasteAndClear) {
  SetText("keep");
  // Read-only is set after the text is in. Then both Ctrl+V and a WM_CLEAR sent straight to the
  // inner memo must leave the text as it was.
  FMemo->GetProperties()->SetReadOnly(true);
  Select(0, 2);
  Clipboard()->SetAsText("x");
  Press('V', ksCtrl);
  FMemo->GetInnerMemo()->Perform(WM_CLEAR, 0, 0);
  EXPECT_EQ(Text(), "keep");
}

TEST_F(TqvMemoTest, ClearAndCutRemoveTheSelection) {
  SetText("abcdef");
  Select(1, 2);
  // Three ways to remove a selection, each working on what the previous one left. ClearSelection
  // takes "bc", WM_CLEAR takes "a", and Ctrl+X takes "de" and puts it on the clipboard.
  FMemo->ClearSelection();
  EXPECT_EQ(Text(), "adef");
  EXPECT_EQ(VarToStr(FMemo->GetEditValue()), "adef");
  Select(0, 1);
  FMemo->GetInnerMemo()->Perform(WM_CLEAR, 0, 0);
  EXPECT_EQ(Text(), "def");
  Select(0, 2);
  Press('X', ksCtrl);
  EXPECT_EQ(Text(), "f");
  EXPECT_EQ(Clipboard()->GetAsText(), "de");
}

// Shift is 0 or ksCtrl. Breaks says whether a CR LF should appear between "a" and "b".
struct TEnterCase {
  const char* Name;
  bool WantReturns;
  unsigned Shift;
  bool Breaks;
};

std::ostream& operator<<(std::ostream& os, const TEnterCase& c) { return os << c.Name; }

class TqvMemoEnterTest : public TqvMemoTest, public ::testing::WithParamInterface<TEnterCase> {};

TEST_P(TqvMemoEnterTest, EnterAndCtrlEnter) {
  const TEnterCase& c = GetParam();
  FMemo->GetProperties()->SetWantReturns(c.WantReturns);
  SetText("ab");
  Select(1, 0);
  Press(VK_RETURN, c.Shift);
  EXPECT_EQ(Visible(Text()), Visible(c.Breaks ? "a\r\nb" : "ab"));
}

// Plain Enter breaks only when WantReturns is on; Ctrl+Enter breaks either way.
INSTANTIATE_TEST_SUITE_P(Table, TqvMemoEnterTest,
                         ::testing::Values(TEnterCase{"Enter", true, 0, true},
                                           TEnterCase{"EnterRefused", false, 0, false},
                                           TEnterCase{"CtrlEnterRefusedReturns", false, ksCtrl, true},
                                           TEnterCase{"CtrlEnter", true, ksCtrl, true}));

TEST_F(TqvMemoTest, TabInsertsOnlyWhenWanted) {
  SetText("ab");
  Select(1, 0);
  // The second press depends on the first, since the caret now sits after the Tab. With WantTabs
  // off the text stays "a\tb" and the focus moves to the edit beside the memo.
  FMemo->GetProperties()->SetWantTabs(true);
  Press(VK_TAB);
  EXPECT_EQ(Text(), "a\tb");
  EXPECT_TRUE(FMemo->IsEditFocused());
  FMemo->GetProperties()->SetWantTabs(false);
  Press(VK_TAB);
  EXPECT_EQ(Text(), "a\tb");
  EXPECT_TRUE(FOther->Focused()) << "Tab leaves the memo";
}

TEST_F(TqvMemoTest, CtrlASelectsAllText) {
  SetText("one\r\ntwo");
  Select(2, 0);
  Press('A', ksCtrl);
  EXPECT_EQ(FMemo->GetSelStart(), 0);
  // 8 is the whole of "one\r\ntwo", its break counted as two characters.
  EXPECT_EQ(FMemo->GetSelLength(), 8);
}

TEST_F(TqvMemoTest, LinesAreTheInnerMemosAndTheValueFollowsThem) {
  EXPECT_EQ(FMemo->GetWidth(), 185);
  EXPECT_EQ(FMemo->GetHeight(), 89);
  TStringList lines;
  lines.Add("alpha");
  lines.Add("beta");
  FMemo->SetLines(&lines);
  EXPECT_EQ(FMemo->GetLines()->GetCount(), 2);
  // After SetLines the edit value equals the inner memo's text, which holds the two lines.
  EXPECT_EQ(VarToStr(FMemo->GetEditValue()), Text());
  EXPECT_EQ(FMemo->GetLines()->Get(1), "beta");
}

TEST_F(TqvMemoTest, ScrollBarsFollowTheInnerMemo) {
  String text;
  // Forty lines are far more than the 89-pixel memo shows, so there is something to scroll.
  for (int i = 0; i < 40; ++i) text += "line " + IntToStr(i) + "\r\n";
  SetText(text);
  EXPECT_FALSE(FMemo->GetVScrollBar()->GetVisible()) << "no scroll bars by default";
  FMemo->GetProperties()->SetScrollBars(ssVertical);
  Pump();
  TqvCustomInnerMemo* inner = FMemo->GetInnerMemo();
  EXPECT_EQ(inner->GetScrollBars(), ssVertical);
  ASSERT_TRUE(FMemo->GetVScrollBar()->GetVisible());
  EXPECT_FALSE(FMemo->GetHScrollBar()->GetVisible());
  const TRect bar = FMemo->GetVScrollBar()->GetBoundsRect();
  EXPECT_EQ(bar.Right, inner->GetLeft() + inner->GetWidth()) << "over the native bar";
  Integer pos = 0;
  FMemo->GetVScrollBar()->OnScroll(FMemo->GetVScrollBar(), scLineDown, pos);
  EXPECT_EQ(SendMessage(inner->GetHandle(), EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  EXPECT_EQ(FMemo->GetVScrollBar()->GetPosition(), 1) << "read back from the memo";
  FMemo->GetVScrollBar()->OnScroll(FMemo->GetVScrollBar(), scBottom, pos);
  EXPECT_GT(SendMessage(inner->GetHandle(), EM_GETFIRSTVISIBLELINE, 0, 0), 20);
  FMemo->GetProperties()->SetScrollBars(ssNone);
  Pump();
  EXPECT_FALSE(FMemo->GetVScrollBar()->GetVisible());
}

TEST_F(TqvMemoTest, TypingKeepsTheScrollBarInStep) {
  FMemo->GetProperties()->SetScrollBars(ssVertical);
  Pump();
  Select(0, 0);
  // Twelve rounds of typing "x" and Enter make the text taller than the memo, so the native
  // vertical bar gets a range.
  for (int i = 0; i < 12; ++i) {
    Headless::TypeText("x");
    Press(VK_RETURN);
  }
  ASSERT_TRUE(FMemo->GetVScrollBar()->GetVisible());
  SCROLLINFO info;
  info.fMask = SIF_POS | SIF_RANGE;
  ASSERT_TRUE(GetScrollInfo(FMemo->GetInnerMemo()->GetHandle(), SB_VERT, &info));
  // The own bar's position and maximum must equal the native bar's, which GetScrollInfo reads from
  // the inner memo's window.
  EXPECT_EQ(FMemo->GetVScrollBar()->GetPosition(), info.nPos);
  EXPECT_EQ(FMemo->GetVScrollBar()->GetMax(), info.nMax);
}

}  // namespace
