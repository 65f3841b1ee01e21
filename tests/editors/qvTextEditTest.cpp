// The text edit control with its inner edit window: scripted typing, selection, clipboard, undo,
// completion from lookup items in each editing style, reverting, the keys a grid needs passed
// on, the window text messages, the inner edit's placement and settings, and the hot frame under a
// menu or a form opened over the resting pointer.
#include "qvTextEditTestSupport.h"
#include "support/CaseNames.h"
#include "support/ControlPixels.h"
#include "support/OverRestingPointer.h"

namespace {

// Each test gets a shown and focused TTestStyleEdit. Navigates is off and the after-key-down keys
// are logged.
class TextEdit : public TTextEditTest {
 protected:
  void SetUp() override {
    TTextEditTest::SetUp();
    Edit = NewTextEdit<TTestStyleEdit>();
    // With Navigates off, Up and Down don't walk the lookup items. The navigation test turns it
    // back on.
    Edit->Navigates = false;
    // Collects each key that reaches the after-key-down handler. The grid-key tests inspect these.
    Edit->OnAfterKeyDown = [this](TObject*, Word& Key, TShiftState) { AfterKeys.push_back(Key); };
    ShowForm();
    Focus(Edit);
  }
  TTestStyleEdit* Edit = nullptr;
  std::vector<Word> AfterKeys;
};

// ---------------------------------------------------------------------------------------------
// Scripted typing, selection, clipboard and undo

struct TScriptCase {
  // One script row: a name, the starting value, the clipboard contents before and after, the keys,
  // and the text and selection expected.
  const char* Name;
  const char* Initial;        // the edit value before the script
  const char* Clipboard;      // nullptr: left alone
  std::vector<TKeyStep> Keys;
  const char* Text;           // the window text afterwards
  Integer SelStart, SelLength;
  const char* ClipboardAfter;  // nullptr: not checked
};

class TextEditScript : public TextEdit, public ::testing::WithParamInterface<TScriptCase> {};

// The value is selected first, so the first typed character replaces it. The clipboard is set only
// when the row gives one, and it is checked afterwards only when the row expects something.
TEST_P(TextEditScript, Runs) {
  const TScriptCase& c = GetParam();
  Edit->SetEditValue(String(c.Initial));
  Edit->SelectAll();
  if (c.Clipboard) Clipboard()->SetAsText(c.Clipboard);
  RunKeys(c.Keys);
  EXPECT_EQ(WindowText(Edit), String(c.Text));
  EXPECT_EQ(Selection(Edit), std::make_pair(c.SelStart, c.SelLength));
  if (c.ClipboardAfter) {
    EXPECT_EQ(Clipboard()->GetAsText(), String(c.ClipboardAfter));
  }
}

// Worked scripts: in "CutThenPaste", "hello" is selected with Shift+Home and cut, "a" is typed,
// and pasting gives "ahello" with the caret at 6. In "BackspaceAndDelete", End+Backspace removes
// "d" and Home+Delete removes "a", leaving "bc".
INSTANTIATE_TEST_SUITE_P(
    Keys, TextEditScript,
    ::testing::Values(
        TScriptCase{"TypeReplacesTheSelection", "old", nullptr, {Chars("new")}, "new", 3, 0, nullptr},
        TScriptCase{"ShiftLeftSelects", "", nullptr, {Chars("abcd"), Key(VK_LEFT, ksShift), Key(VK_LEFT, ksShift)},
                    "abcd", 2, 2, nullptr},
        TScriptCase{"LeftCollapsesAtTheStart", "abcd", nullptr, {Key(VK_LEFT)}, "abcd", 0, 0, nullptr},
        TScriptCase{"RightCollapsesAtTheEnd", "abcd", nullptr, {Key(VK_RIGHT)}, "abcd", 4, 0, nullptr},
        TScriptCase{"CutThenPaste", "", nullptr,
                    {Chars("hello"), Key(VK_HOME, ksShift), Key('X', ksCtrl), Chars("a"), Key('V', ksCtrl)},
                    "ahello", 6, 0, "hello"},
        TScriptCase{"CopyKeepsTheText", "abc", nullptr, {Key('C', ksCtrl), Key(VK_END), Key('V', ksCtrl)},
                    "abcabc", 6, 0, "abc"},
        TScriptCase{"ShiftDeleteCuts", "abc", nullptr, {Key(VK_DELETE, ksShift)}, "", 0, 0, "abc"},
        TScriptCase{"ShiftInsertPastes", "", "pasted", {Key(VK_INSERT, ksShift)}, "pasted", 6, 0, nullptr},
        TScriptCase{"PasteIntoTheMiddle", "ad", "bc", {Key(VK_HOME), Key(VK_RIGHT), Key('V', ksCtrl)}, "abcd", 3,
                    0, nullptr},
        TScriptCase{"UndoTyping", "", nullptr, {Chars("abc"), Key('Z', ksCtrl)}, "", 0, 0, nullptr},
        TScriptCase{"BackspaceAndDelete", "abcd", nullptr,
                    {Key(VK_END), Key(VK_BACK), Key(VK_HOME), Key(VK_DELETE)}, "bc", 0, 0, nullptr}),
    TCaseNameFromDescription());

// CharCase applies to the text shown whenever it is set: before or after the window exists,
// focused or not. The edit looks exactly like one holding the converted text.
struct TCharCaseCase {
  // Whether the letter case is set after the form is shown, and whether the editor is focused
  // before being checked.
  const char* Name;
  bool CaseAfterShowing;
  bool Focused;
  friend void PrintTo(const TCharCaseCase& c, std::ostream* os) { *os << c.Name; }
};

class TextEditCharCase : public TTextEditTest, public ::testing::WithParamInterface<TCharCaseCase> {};

// Two editors are compared: one holding "ZDF hd" under upper case, and one holding "ZDF HD" with
// no conversion. Both are repainted over the sentinel, and their pixels must match exactly.
TEST_P(TextEditCharCase, ConvertsTheShownText) {
  const TCharCaseCase& c = GetParam();
  auto* converted = NewTextEdit<TqvTextEdit>();
  auto* expected = NewTextEdit<TqvTextEdit>(false, Rect(10, 40, 170, 61));
  converted->SetEditValue(String("ZDF hd"));
  expected->SetEditValue(String("ZDF HD"));
  // The case is set here before ShowForm, or after it when the row asks for that, so the
  // conversion is checked both before and after the window exists.
  if (!c.CaseAfterShowing) converted->GetProperties()->SetCharCase(ecUpperCase);
  ShowForm();
  if (c.CaseAfterShowing) converted->GetProperties()->SetCharCase(ecUpperCase);
  if (c.Focused) Focus(converted);
  EXPECT_EQ(converted->GetText(), "ZDF HD");
  EXPECT_EQ(converted->GetEditValue(), Variant(String("ZDF hd"))) << "the value keeps its case until edited";
  if (c.Focused) FocusOther();
  RepaintOverSentinel(converted);
  RepaintOverSentinel(expected);
  const std::vector<COLORREF> shown = ControlPixelsOf(converted);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), SentinelRGB), 0) << "unpainted pixels";
  // Compares every pixel, so any difference in the glyphs or their placement fails the test.
  EXPECT_TRUE(shown == ControlPixelsOf(expected)) << "drawn otherwise than the converted text";
}

INSTANTIATE_TEST_SUITE_P(Settings, TextEditCharCase,
                         ::testing::Values(TCharCaseCase{"BeforeShowing", false, false},
                                           TCharCaseCase{"AfterShowing", true, false},
                                           TCharCaseCase{"AfterShowingFocused", true, true}),
                         TCaseNameFromDescription());

// Typing marks the text modified. Leaving the editor commits the text as the String value.
TEST_F(TextEdit, TypedTextBecomesTheValueWhenTheEditorIsLeft) {
  Type("abc");
  EXPECT_TRUE(Edit->GetModifiedAfterEnter());
  FocusOther();
  EXPECT_EQ(Edit->GetEditValue(), Variant(String("abc")));
  EXPECT_EQ(Edit->GetText(), "abc");
}

// Leaving and refocusing makes "orig" the value from before the editing. Escape then restores both
// the window text and the value.
TEST_F(TextEdit, EscapeRestoresTheValueFromBeforeTheEditing) {
  Edit->SetEditValue(String("orig"));
  FocusOther();
  Focus(Edit);
  Type("xyz");
  ASSERT_EQ(WindowText(Edit), "xyz");
  Press(VK_ESCAPE);
  EXPECT_EQ(WindowText(Edit), "orig");
  EXPECT_EQ(Edit->GetEditValue(), Variant(String("orig")));
}

// With the text selected and read-only on, typing, Ctrl+V, Ctrl+X, Delete and Backspace leave
// "fixed". The clipboard still holds "other", so Ctrl+X copied nothing either.
TEST_F(TextEdit, ReadOnlyRefusesTypingPastingAndCutting) {
  Edit->SetEditValue(String("fixed"));
  Edit->GetProperties()->SetReadOnly(true);
  Clipboard()->SetAsText("other");
  Edit->SelectAll();
  RunKeys({Chars("x"), Key('V', ksCtrl), Key('X', ksCtrl), Key(VK_DELETE), Key(VK_BACK)});
  EXPECT_EQ(WindowText(Edit), "fixed");
  EXPECT_EQ(Clipboard()->GetAsText(), "other");
  // A cut asked for by message (a context menu) copies read-only text.
  SendMessage(Inner(Edit)->GetHandle(), WM_CUT, 0, 0);
  EXPECT_EQ(WindowText(Edit), "fixed");
  EXPECT_EQ(Clipboard()->GetAsText(), "fixed");
}

// Messages sent straight to the inner window are refused while read-only. Once read-only is off,
// selecting "b" and clearing gives "ac", and pasting "x" at the caret gives "axc".
TEST_F(TextEdit, ClipboardMessagesGoThroughTheEditorAndObeyReadOnly) {
  HWND inner = Inner(Edit)->GetHandle();
  Edit->SetEditValue(String("abc"));
  Clipboard()->SetAsText("x");
  Edit->GetProperties()->SetReadOnly(true);
  Edit->SelectAll();
  SendMessage(inner, WM_PASTE, 0, 0);
  SendMessage(inner, WM_CLEAR, 0, 0);
  EXPECT_EQ(WindowText(Edit), "abc");
  Edit->GetProperties()->SetReadOnly(false);
  Edit->SetSelection(1, 1);
  SendMessage(inner, WM_CLEAR, 0, 0);
  EXPECT_EQ(WindowText(Edit), "ac");
  SendMessage(inner, WM_PASTE, 0, 0);
  EXPECT_EQ(WindowText(Edit), "axc");
  EXPECT_TRUE(Edit->GetModifiedAfterEnter()) << "a user's change";
}

// A standalone inner edit wants characters and Tab but not every key. An in-place one wants every
// key.
TEST_F(TextEdit, TheInnerEditWantsCharactersTabAndInPlaceEveryKey) {
  const LRESULT standalone = SendMessage(Inner(Edit)->GetHandle(), WM_GETDLGCODE, 0, 0);
  EXPECT_TRUE(standalone & DLGC_WANTCHARS);
  EXPECT_TRUE(standalone & DLGC_WANTTAB);
  EXPECT_FALSE(standalone & DLGC_WANTALLKEYS);
  auto* inplace = NewTextEdit<TqvTextEdit>(true, Rect(10, 40, 170, 61));
  Pump();
  EXPECT_TRUE(SendMessage(Inner(inplace)->GetHandle(), WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
}

// The maximum length is checked in characters, so a paste of six characters is cut to four.
TEST_F(TextEdit, PastingCountsMaxLengthInCharacters) {
  Edit->GetProperties()->SetMaxLength(4);
  Clipboard()->SetAsText("\xC4\xD6\xDC\xE4\xF6\xFC");  // six letters of the code page
  Press('V', ksCtrl);
  EXPECT_EQ(WindowText(Edit), "\xC4\xD6\xDC\xE4");
  EXPECT_EQ(Selection(Edit), std::make_pair(4, 0)) << "the caret lands after the fourth character";
  // A paste at a full text inserts nothing.
  Clipboard()->SetAsText("z");
  Press('V', ksCtrl);
  EXPECT_EQ(WindowText(Edit), "\xC4\xD6\xDC\xE4");
}

// Text set from code is not cut to the maximum length: all six characters go in and the caret ends
// at 6.
TEST_F(TextEdit, SelTextFromCodeIgnoresMaxLength) {
  Edit->GetProperties()->SetMaxLength(4);
  Edit->SetSelText("abcdef");
  EXPECT_EQ(WindowText(Edit), "abcdef");
  EXPECT_EQ(Selection(Edit), std::make_pair(6, 0));
}

// With a maximum of 3, the typed "def" is dropped.
TEST_F(TextEdit, TypingStopsAtMaxLength) {
  Edit->GetProperties()->SetMaxLength(3);
  Type("abcdef");
  EXPECT_EQ(WindowText(Edit), "abc");
}

// ---------------------------------------------------------------------------------------------
// Scripted mouse: clicks, drags and double clicks in the inner edit

// One step of a mouse script at a character position of the text.
struct TMouseStep {
  // Click, press, move, release, double click, and a click with Shift held.
  enum TKind { Click, Down, Move, Up, DoubleClick, ShiftClick } Kind;
  Integer Char;
};

struct TMouseCase {
  const char* Name;
  const char* Initial;
  std::vector<TMouseStep> Steps;
  Integer SelStart, SelLength;
};

class TextEditMouse : public TextEdit, public ::testing::WithParamInterface<TMouseCase> {
 protected:
  // The inner edit's client point in the middle of the line at the left edge of a character.
  TPoint At(Integer AChar) {
    TqvCustomInnerTextEdit* inner = Inner(Edit);
    const LRESULT pos = SendMessage(inner->GetHandle(), EM_POSFROMCHAR, WPARAM(AChar), 0);
    return {Integer(static_cast<short>(LOWORD(pos))) + 1, inner->GetClientHeight() / 2};
  }
};

// Each step is aimed at a character's position. A double click goes to the screen point, and a
// shift-click surrounds the click with Shift held down. In every case the text must stay
// unchanged.
TEST_P(TextEditMouse, Runs) {
  const TMouseCase& c = GetParam();
  Edit->SetEditValue(String(c.Initial));
  TqvCustomInnerTextEdit* inner = Inner(Edit);
  for (const TMouseStep& step : c.Steps) {
    const TPoint p = At(step.Char);
    const TPoint screen = inner->ClientToScreen(p);
    switch (step.Kind) {
      case TMouseStep::Click: Click(inner, p); break;
      case TMouseStep::Down: Down(inner, p); break;
      case TMouseStep::Move: MoveTo(inner, p); break;
      case TMouseStep::Up: Up(); break;
      case TMouseStep::DoubleClick:
        Headless::DoubleClick(screen.X, screen.Y);
        Pump();
        break;
      case TMouseStep::ShiftClick:
        Headless::KeyDown(VK_SHIFT);
        Click(inner, p);
        Headless::KeyUp(VK_SHIFT);
        Pump();
        break;
    }
  }
  EXPECT_EQ(Selection(Edit), std::make_pair(c.SelStart, c.SelLength));
  EXPECT_EQ(WindowText(Edit), String(c.Initial)) << "the mouse never changes the text";
}

// A drag from 1 to 4, in either direction, selects 3 characters from 1. A click at 1 then a
// shift-click at 5 selects 4. A double click at 5 in "one two three" selects "two", at 4 with
// length 3.
INSTANTIATE_TEST_SUITE_P(
    Mouse, TextEditMouse,
    ::testing::Values(
        TMouseCase{"ClickPlacesTheCaret", "abcdef", {{TMouseStep::Click, 3}}, 3, 0},
        TMouseCase{"DragSelects", "abcdef", {{TMouseStep::Down, 1}, {TMouseStep::Move, 4}, {TMouseStep::Up, 4}}, 1, 3},
        TMouseCase{"DragBackwardsSelects", "abcdef",
                   {{TMouseStep::Down, 4}, {TMouseStep::Move, 1}, {TMouseStep::Up, 1}}, 1, 3},
        TMouseCase{"ShiftClickExtends", "abcdef", {{TMouseStep::Click, 1}, {TMouseStep::ShiftClick, 5}}, 1, 4},
        TMouseCase{"DoubleClickSelectsAWord", "one two three", {{TMouseStep::DoubleClick, 5}}, 4, 3}),
    TCaseNameFromDescription());

// A click at (5,3) in the inner edit must reach the container's OnMouseDown moved by the inner
// edit's left and top.
TEST_F(TextEdit, TheContainerSeesTheInnerEditsMouseInItsOwnCoordinates) {
  TPoint seen{-1, -1};
  Edit->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer X, Integer Y) { seen = {X, Y}; };
  TqvCustomInnerTextEdit* inner = Inner(Edit);
  Click(inner, Point(5, 3));
  EXPECT_EQ(seen, Point(5 + inner->GetLeft(), 3 + inner->GetTop()));
}

// ---------------------------------------------------------------------------------------------
// Keys a grid needs

TEST_F(TextEdit, AKeyThatMovesNothingGoesToTheAfterKeyDownHandler) {
  // The caret starts at 0 of "ab". Left changes nothing there, so it goes on to the handler. Right
  // then Left move the caret, so neither goes on. Up and PageDown go on as well.
  Type("ab");
  Press(VK_HOME);
  AfterKeys.clear();
  Press(VK_LEFT);
  EXPECT_EQ(AfterKeys, std::vector<Word>({VK_LEFT})) << "at the start Left changes nothing";
  Press(VK_RIGHT);
  Press(VK_LEFT);
  EXPECT_EQ(AfterKeys.size(), 1u) << "in the middle Left moves the caret";
  Press(VK_UP);
  Press(VK_NEXT);
  EXPECT_EQ(AfterKeys, std::vector<Word>({VK_LEFT, VK_UP, VK_NEXT}));
}

TEST_F(TextEdit, EnterInPlaceIsNotInsertedAndTabNeverReachesTheWindow) {
  // The fixture's standalone editor is freed and replaced by an in-place one. Carriage return and
  // Tab are sent straight to the inner window, and the text stays "a".
  Free(Edit);
  auto* inplace = NewTextEdit<TqvTextEdit>(true);
  Pump();
  Focus(inplace);
  Type("a");
  SendMessage(Inner(inplace)->GetHandle(), WM_CHAR, '\r', 0);
  SendMessage(Inner(inplace)->GetHandle(), WM_CHAR, '\t', 0);
  EXPECT_EQ(WindowText(inplace), "a");
}

// ---------------------------------------------------------------------------------------------
// Completion from the lookup items

struct TCompletionCase {
  // One completion row: the editing style, whether incremental search is on, the keys, and the
  // text, selection and current lookup item expected.
  const char* Name;
  TqvEditEditingStyle Style;
  bool IncrementalSearch;
  std::vector<TKeyStep> Keys;
  const char* Text;
  Integer SelStart, SelLength;
  Integer Key;  // the lookup's current item
};

class TextEditCompletion : public TextEdit, public ::testing::WithParamInterface<TCompletionCase> {};

// Sets the style and the search setting, fills the items Apple, Banana, Blueberry and Cherry,
// announces the change, and runs the keys. Text, selection and current item must all match the
// row.
TEST_P(TextEditCompletion, Runs) {
  const TCompletionCase& c = GetParam();
  Edit->Props()->Style = c.Style;
  Edit->Props()->SetIncrementalSearch(c.IncrementalSearch);
  SetItems(Edit->GetProperties(), {"Apple", "Banana", "Blueberry", "Cherry"});
  Edit->GetProperties()->Changed();
  RunKeys(c.Keys);
  EXPECT_EQ(WindowText(Edit), String(c.Text));
  EXPECT_EQ(Selection(Edit), std::make_pair(c.SelStart, c.SelLength));
  EXPECT_EQ(Edit->GetLookupData()->GetItemIndex(), c.Key);
}

// Worked rows: in "FreeNotInTheMiddle", "a" completes to Apple, the typed "l" keeps the
// completion, and "e" overwrites the selected tail, leaving "Ale" with no item. Left puts the
// caret at 2, and the "p" typed there is not completed, giving "Alpe". In
// "ListBackspaceCompletesAgain", Backspace from "Bl" leaves "B", which completes to the first
// match, Banana.
INSTANTIATE_TEST_SUITE_P(
    Styles, TextEditCompletion,
    ::testing::Values(
        // Free text: the item's letter case wins and the completed tail is selected.
        TCompletionCase{"FreeCompletes", esEdit, true, {Chars("b")}, "Banana", 1, 5, 1},
        TCompletionCase{"FreeTypesOverTheTail", esEdit, true, {Chars("bx")}, "Bx", 2, 0, -1},
        TCompletionCase{"FreeLongerPrefix", esEdit, true, {Chars("bl")}, "Blueberry", 2, 7, 2},
        TCompletionCase{"FreeNotInTheMiddle", esEdit, true, {Chars("ale"), Key(VK_LEFT), Chars("p")}, "Alpe", 3, 0,
                        -1},
        TCompletionCase{"FreeEnterSelectsAll", esEdit, true, {Chars("c"), Key(VK_RETURN)}, "Cherry", 0, 6, 3},
        // Limited to the items: a character that starts no item is refused.
        TCompletionCase{"ListRefuses", esEditList, true, {Chars("cz")}, "Cherry", 1, 5, 3},
        TCompletionCase{"ListBackspaceCompletesAgain", esEditList, true, {Chars("bl"), Key(VK_BACK)}, "Banana", 1,
                        5, 1},
        // List only: typing searches the items.
        TCompletionCase{"FixedSearches", esFixedList, true, {Chars("bl")}, "Blueberry", 2, 7, 2},
        TCompletionCase{"FixedRefusesAStranger", esFixedList, true, {Chars("bx")}, "Banana", 1, 5, 1},
        TCompletionCase{"FixedWithoutSearchFindsByFirstLetter", esFixedList, false, {Chars("b"), Chars("b")},
                        "Banana", 1, 5, 1},
        TCompletionCase{"FixedWithoutSearchIgnoresBackspace", esFixedList, false, {Chars("c"), Key(VK_BACK)},
                        "Cherry", 1, 5, 3}),
    TCaseNameFromDescription());

// The items run from "Channel 100000" to "Channel 109999". The typed prefix, in lower case, finds
// item 9000. Typing "99" makes the 13 characters "Channel 10999", which complete to item 9990 with
// only the final character selected, at 13 with length 1.
TEST_F(TextEdit, CompletionFindsAmongTenThousandItems) {
  TStrings* items = Edit->GetProperties()->GetLookupItems();
  items->BeginUpdate();
  // Filling between BeginUpdate and EndUpdate adds the ten thousand items as one batch.
  for (Integer i = 0; i < 10000; ++i) items->Add("Channel " + IntToStr(100000 + i));
  items->EndUpdate();
  Type("channel 109");
  EXPECT_EQ(WindowText(Edit), "Channel 109000");
  EXPECT_EQ(Edit->GetLookupData()->GetItemIndex(), 9000);
  Type("99");
  EXPECT_EQ(WindowText(Edit), "Channel 109990");
  EXPECT_EQ(Selection(Edit), std::make_pair(13, 1));
}

// In the list style, "a" completes to Apple, yet Clear still empties the text.
TEST_F(TextEdit, ClearingAListEditAcceptsTheEmptyText) {
  Edit->Props()->Style = esEditList;
  SetItems(Edit->GetProperties(), {"Apple"});
  Type("a");
  Edit->Clear();
  EXPECT_EQ(WindowText(Edit), "");
}

// With Navigates on, two Downs go from no item to "one" and then "two", each firing OnClick.
// Ctrl+PageDown goes to the last item, "three", for the third click. Neither Down nor PageDown
// reaches the after-key-down handler.
TEST_F(TextEdit, NavigationKeysMoveThroughTheItemsAndClickOnce) {
  Edit->Navigates = true;
  SetItems(Edit->GetProperties(), {"one", "two", "three"});
  Integer clicks = 0;
  Edit->OnClick = [&](TObject*) { ++clicks; };
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(WindowText(Edit), "two");
  EXPECT_EQ(clicks, 2);
  Press(VK_NEXT, ksCtrl);
  EXPECT_EQ(WindowText(Edit), "three");
  Press(VK_DOWN);
  EXPECT_EQ(clicks, 3) << "nothing moved past the last item";
  for (Word key : {VK_DOWN, VK_NEXT}) EXPECT_EQ(std::count(AfterKeys.begin(), AfterKeys.end(), key), 0);
}

// ---------------------------------------------------------------------------------------------
// The lookup list a drop-down shows

// Lookup data that shows its items in an edit list box, as the drop-down editors' do.
class TListLookupData : public TqvCustomTextEditLookupData {
  QJ_INLINE_CLASS(TListLookupData, TqvCustomTextEditLookupData)
 public:
  using TqvCustomTextEditLookupData::TqvCustomTextEditLookupData;
  // Returning the edit list box class gives InitializeList a list to create.
  TqvCustomEditListBoxClass GetListBoxClass() override { return &TqvCustomEditListBox::StaticClass(); }
};

class TextEditLookupList : public TextEdit {
 protected:
  // Thirty items, "Channel 0" to "Channel 29", with item 2 current. The list is made on the form
  // and sized to eight standard item heights, then laid out by pumping.
  void SetUp() override {
    TextEdit::SetUp();
    TStrings* items = Edit->GetProperties()->GetLookupItems();
    for (Integer i = 0; i < 30; ++i) items->Add("Channel " + IntToStr(i));
    Edit->SetEditValue(String("Channel 2"));
    Lookup = MakeOwned<TListLookupData>(Edit);
    Lookup->SetItemIndex(2);
    Lookup->InitializeList(FForm);
    List = Lookup->GetListBox();
    List->SetBounds(10, 40, 160, 8 * List->GetStandardItemHeight());
    Pump();
  }
  TOwned<TListLookupData> Lookup;
  TqvCustomEditListBox* List = nullptr;
};

// The list has the form as its parent, shows all thirty items and highlights item 2. After an item
// is added and PropertiesChanged is called, it holds 31.
TEST_F(TextEditLookupList, TheListHoldsTheItemsWithTheCurrentOneHighlighted) {
  ASSERT_TRUE(List);
  EXPECT_EQ(List->GetParent(), FForm);
  EXPECT_EQ(List->GetItems()->GetCount(), 30);
  EXPECT_EQ(List->GetItemIndex(), 2);
  Edit->GetProperties()->GetLookupItems()->Add("Channel 30");
  Lookup->PropertiesChanged();
  EXPECT_EQ(List->GetItems()->GetCount(), 31) << "the list follows the items";
}

// Next moves the highlight from 2 to 3, and a page of seven takes it to 10. The current item stays
// 2 until SelectItem takes the highlighted one.
TEST_F(TextEditLookupList, NavigationMovesTheHighlightNotTheCurrentItem) {
  Lookup->Go(eldNext, false);
  Lookup->Go(eldPageDown, false);
  EXPECT_EQ(List->GetItemIndex(), 10);
  EXPECT_EQ(Lookup->GetHighlightedIndex(), 10);
  EXPECT_EQ(Lookup->GetItemIndex(), 2) << "the current item changes only when one is chosen";
  Lookup->SelectItem();
  EXPECT_EQ(Lookup->GetItemIndex(), 10);
}

// A point four and a half item heights down lies in row 4, because the list starts at the top.
TEST_F(TextEditLookupList, TheMouseHighlightsTheItemUnderIt) {
  const Integer height = List->GetStandardItemHeight();
  MoveTo(List, Point(20, 4 * height + height / 2));
  EXPECT_EQ(List->GetItemIndex(), 4);
  EXPECT_EQ(Lookup->GetHighlightedIndex(), 4);
}

// Thirty items in an eight-row list leave room to scroll. One notch down must move the top index
// off 0.
TEST_F(TextEditLookupList, TheWheelScrollsTheList) {
  ASSERT_EQ(List->GetTopIndex(), 0);
  MoveTo(List, Point(20, 4));
  Headless::Wheel(-WHEEL_DELTA);
  Pump();
  EXPECT_GT(List->GetTopIndex(), 0);
}

// ---------------------------------------------------------------------------------------------
// Window text messages

TEST_F(TextEdit, GetTextCopiesWhatFitsTheBuffer) {
  Edit->SetEditValue(String("hello"));
  char buffer[4] = "xyz";
  EXPECT_EQ(SendMessage(Edit->GetHandle(), WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer)), 3);
  EXPECT_STREQ(buffer, "hel");
  EXPECT_EQ(SendMessage(Edit->GetHandle(), WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
  EXPECT_EQ(SendMessage(Edit->GetHandle(), WM_GETTEXTLENGTH, 0, 0), 5);
}

// In the list style, "Pear" matches no item and the message answers 0. "apple" matches regardless
// of case, answers 1, and keeps the letter case as given.
TEST_F(TextEdit, SetTextAnswersWhetherTheTextWasTaken) {
  Edit->Props()->Style = esEditList;
  SetItems(Edit->GetProperties(), {"Apple"});
  EXPECT_EQ(SendMessage(Edit->GetHandle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Pear")), 0);
  EXPECT_EQ(SendMessage(Edit->GetHandle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("apple")), 1);
  EXPECT_EQ(Edit->GetText(), "apple");
}

// ---------------------------------------------------------------------------------------------
// The inner edit window

TEST_F(TextEdit, CaretIndexIsRightPastThirtyTwoThousandCharacters) {
  // The caret index must stay exact past 32767 characters. A selection from 32900 with length 50
  // ends at 32950, and Shift+Right moves the caret to 32951.
  Edit->SetEditValue(String(33000, 'x'));
  Edit->SetSelStart(32800);
  EXPECT_EQ(Edit->GetCaretCharIndex(), 32800);
  Edit->SetSelection(32900, 50);
  Press(VK_RIGHT, ksShift);
  EXPECT_EQ(Edit->GetCaretCharIndex(), 32951);
}

// The inner edit takes the properties' alignment (its window style too), or left alignment when
// the properties ask for it while editing, as they do by default.
struct TInnerAlignmentCase {
  // The horizontal alignment and the left-on-editing setting, with the inner alignment and window
  // style bits expected.
  const char* Name;
  TAlignment Horz;
  bool LeftOnEditing;
  TAlignment Inner;
  LONG Style;  // ES_CENTER or ES_RIGHT, or neither
  friend void PrintTo(const TInnerAlignmentCase& c, std::ostream* os) { *os << c.Name; }
};

class TextEditInnerAlignment : public TextEdit, public ::testing::WithParamInterface<TInnerAlignmentCase> {};

// Without changing the left-on-editing setting, a centred edit still edits left-aligned.
TEST_F(TextEdit, EditingIsLeftAlignedByDefault) {
  Edit->GetProperties()->GetAlignment()->SetHorz(taCenter);
  EXPECT_EQ(Inner(Edit)->GetHelper()->GetAlignment(), taLeftJustify);
}

// The setting is changed before the alignment. Both the helper's alignment and the window style
// must follow, and only the ES_CENTER and ES_RIGHT bits are compared.
TEST_P(TextEditInnerAlignment, FollowsTheProperties) {
  const TInnerAlignmentCase& c = GetParam();
  Edit->GetProperties()->SetUseLeftAlignmentOnEditing(c.LeftOnEditing);
  Edit->GetProperties()->GetAlignment()->SetHorz(c.Horz);
  TqvCustomInnerTextEdit* inner = Inner(Edit);
  EXPECT_EQ(inner->GetHelper()->GetAlignment(), c.Inner);
  EXPECT_EQ(GetWindowLong(inner->GetHandle(), GWL_STYLE) & (ES_CENTER | ES_RIGHT), c.Style);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextEditInnerAlignment,
    ::testing::Values(TInnerAlignmentCase{"centred", taCenter, false, taCenter, ES_CENTER},
                      TInnerAlignmentCase{"right aligned", taRightJustify, false, taRightJustify, ES_RIGHT},
                      TInnerAlignmentCase{"left aligned", taLeftJustify, false, taLeftJustify, 0},
                      TInnerAlignmentCase{"centred left on editing", taCenter, true, taLeftJustify, 0},
                      TInnerAlignmentCase{"right aligned left on editing", taRightJustify, true, taLeftJustify, 0}),
    TCaseNameFromDescription());

// Once focus moves away, the right-aligned editor hides its inner edit, while a left-aligned
// editor beside it keeps its inner edit shown. Focusing the right-aligned one shows its inner edit
// again.
TEST_F(TextEdit, ARightAlignedEditShowsItsInnerEditOnlyWhileFocused) {
  Edit->GetProperties()->GetAlignment()->SetHorz(taRightJustify);
  auto* left = NewTextEdit<TqvTextEdit>(false, Rect(10, 50, 170, 71));
  Pump();
  FocusOther();
  EXPECT_FALSE(Edit->GetViewInfo()->IsInnerEditShown);
  EXPECT_TRUE(left->GetViewInfo()->IsInnerEditShown);
  Focus(Edit);
  EXPECT_TRUE(Edit->GetViewInfo()->IsInnerEditShown);
}

// While the bounds are locked, SetBounds leaves the inner edit where it was. After unlocking, the
// same call takes effect.
TEST_F(TextEdit, BoundsLockKeepsTheInnerEditInPlace) {
  TqvCustomInnerTextEdit* inner = Inner(Edit);
  const TRect before = inner->GetBoundsRect();
  inner->GetHelper()->LockBounds(true);
  inner->SetBounds(0, 0, 10, 10);
  EXPECT_EQ(inner->GetBoundsRect(), before);
  inner->GetHelper()->LockBounds(false);
  inner->SetBounds(0, 0, 10, 10);
  EXPECT_EQ(inner->GetBoundsRect(), Rect(0, 0, 10, 10));
}

// Password echo becomes the inner edit's '*' password character, and the length and case settings
// arrive as set. The view info draws "secret" as six stars.
TEST_F(TextEdit, SettingsReachTheInnerEdit) {
  TqvCustomTextEditProperties* properties = Edit->GetProperties();
  properties->SetEchoMode(eemPassword);
  properties->SetMaxLength(7);
  properties->SetCharCase(ecUpperCase);
  TqvCustomInnerTextEdit* inner = Inner(Edit);
  EXPECT_EQ(inner->GetPasswordChar(), '*');
  EXPECT_EQ(inner->GetMaxLength(), 7);
  EXPECT_EQ(inner->GetCharCase(), ecUpperCase);
  Edit->SetEditValue(String("secret"));
  EXPECT_EQ(Edit->GetViewInfo()->Text, "******");
}

// Each case opens either a popup menu or a modal form over the resting pointer.
class TextEditUnderAWindow : public TTextEditTest, public ::testing::WithParamInterface<TOverPointer> {};

// A menu or a form opened over the resting pointer takes the hot frame while it is up, though no
// window heard the pointer go; the pointer on the inner edit or on the frame lit it.
TEST_P(TextEditUnderAWindow, TheLitFrameIsPlainWhileItIsUp) {
  auto* edit = NewTextEdit();
  ShowForm();
  // The frame is lit once from a point at (40,10) and once from the corner point (1,1). Each must
  // be lit before the window opens.
  for (const TPoint at : {TPoint{40, 10}, TPoint{1, 1}}) {
    MoveTo(edit, at);
    ASSERT_TRUE(edit->GetViewInfo()->ContainerState & cstBit(cstHot)) << at.X << "," << at.Y;
    bool hotWhileUp = true;
    Integer leaves = 0;
    edit->OnMouseLeave = [&](TObject*) { ++leaves; };
    // Keeps the window up for three mouse-tracking intervals, taking a sample of the lit state
    // while it is open.
    WhileOpenOverRestingPointer(GetParam(), 3 * TMouseTrackingTimer::TrackingInterval,
                                [&] { hotWhileUp = edit->GetViewInfo()->ContainerState & cstBit(cstHot); });
    edit->OnMouseLeave = nullptr;
    EXPECT_FALSE(hotWhileUp) << at.X << "," << at.Y;
    // The pointer leaving must be reported exactly once, not once for each tracking interval.
    EXPECT_EQ(1, leaves) << "the editor hears the pointer go once; " << at.X << "," << at.Y;
    // Moves the pointer off the editor, so the next point lights the frame anew.
    MoveOffTheWindow(edit);
  }
}

INSTANTIATE_TEST_SUITE_P(TextEdit, TextEditUnderAWindow,
                         ::testing::Values(TOverPointer::PopupMenu, TOverPointer::ModalForm), TOverPointerNames());

}  // namespace
