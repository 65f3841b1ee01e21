// The mask edit: the mask and kind settings and their interplay, validation, display texts
// without a control, and scripted key sequences (typing, deleting, pasting, replacing a
// selection) for the classic mode and the two regular-expression modes.
#include "core/qvClasses.h"
#include "editors/qvMaskEdit.h"
#include "qvTextEditTestSupport.h"
#include "support/CaseNames.h"
#include "support/EnumNames.h"

namespace {

// Tests the masked edit at three levels: its properties object alone (mask and kind settings,
// display texts, validation), a shown control driven by scripted keys through the headless form of
// the text-edit test support, and the registry that maps each mask kind to a mode class. The
// fixtures build on each other: MaskEditProperties owns an unowned properties object and counts
// its change notifications, and MaskEdit makes a form edit that beeps on refused input and records
// keys reaching OnAfterKeyDown. Parameterized suites run tables of rows through a single test body
// each, with every expected text traced from mask, initial value and keys. KindName turns a kind
// into its enumerator name for readable failure output.
std::string KindName(TqvEditMaskKind K) {
  return NameOf(K, {QJ_NAMED(emkStandard), QJ_NAMED(emkRegExpr), QJ_NAMED(emkRegExprEx)});
}

// One or more hexadecimal digits of either letter case; the display, validation, activation,
// script and select-all tables share it, so changing it changes the expected texts of many rows.
const char* const kHexMask = "(\\d | [A-F] | [a-f])+";

// ---------------------------------------------------------------------------------------------
// Properties

class MaskEditProperties : public ::testing::Test {
 protected:
  // Each test gets a fresh properties object with no owner, and the counter handler is attached
  // before any setter so notifications from the test's own calls are counted.
  void SetUp() override {
    Properties = MakeOwned<TqvMaskEditProperties>(nullptr);
    Properties->OnPropertiesChanged = [this](TObject*) { ++Changes; };
  }
  TOwned<TqvMaskEditProperties> Properties;
  // Reset to zero for each test because gtest builds a new fixture per test.
  Integer Changes = 0;
};

// Masks made only of whitespace count as no mask. An unmasked object reports that it uses lookup
// data and a masked one does not, so both checks flip once "00/00" is set.
TEST_F(MaskEditProperties, BlankMasksAreNoMasks) {
  for (const char* mask : {"", "   ", "\t\r\n"}) {
    Properties->SetEditMask(mask);
    EXPECT_FALSE(Properties->IsMasked()) << "'" << mask << "'";
    EXPECT_TRUE(Properties->UseLookupData());
  }
  Properties->SetEditMask("00/00");
  EXPECT_TRUE(Properties->IsMasked());
  EXPECT_FALSE(Properties->UseLookupData());
}

// A valid pattern is set first so the refused one has something to leave in place. The message
// starts with a 28-character heading: "Regular expression errors:" is 26 characters plus CR LF. It
// lists each error with its position, here the ')' as the second character of "a)(". After the
// exception the earlier "\d+" is still the mask.
TEST_F(MaskEditProperties, AMaskThatDoesNotCompileIsRefusedWithEveryError) {
  Properties->SetMaskKind(emkRegExpr);
  Properties->SetEditMask("\\d+");
  try {
    Properties->SetEditMask("a)(");
    FAIL() << "no error raised";
  } catch (const EqvMaskEditError& E) {
    EXPECT_EQ(E.Message().substr(0, 28), "Regular expression errors:\r\n");
    EXPECT_NE(E.Message().find("Line1, Char2"), String::npos) << E.Message();
  }
  EXPECT_EQ(Properties->GetEditMask(), "\\d+");
}

// With a mask, SetMaxLength is ignored and the length stays 0. Removing the mask does not bring
// back the earlier 5, so the limit has to be set again once the edit is unmasked.
TEST_F(MaskEditProperties, MaskedPropertiesKeepMaxLengthZero) {
  Properties->SetEditMask("000");
  Properties->SetMaxLength(5);
  EXPECT_EQ(Properties->GetMaxLength(), 0);
  Properties->SetEditMask("");
  EXPECT_EQ(Properties->GetMaxLength(), 0) << "removing the mask leaves it at 0";
  Properties->SetMaxLength(5);
  EXPECT_EQ(Properties->GetMaxLength(), 5);
}

// A default-values provider that answers only with the classic mask "000", so a test can see when
// the properties fall back to it.
class TMaskProvider : public TqvCustomEditDefaultValuesProvider {
  QJ_INLINE_CLASS(TMaskProvider, TqvCustomEditDefaultValuesProvider)
 public:
  TMaskProvider() : TqvCustomEditDefaultValuesProvider(nullptr) {}
  String DefaultEditMask() override { return "000"; }
};

// Without a mask of its own the classic kind reports the provider's "000" and counts as masked.
// The provider is a local that the fixture's properties outlive, so it is detached before the test
// body ends.
TEST_F(MaskEditProperties, ABlankClassicMaskTakesTheProvidersMask) {
  TMaskProvider provider;
  Properties->SetDefaultValuesProvider(&provider);
  EXPECT_EQ(Properties->GetEditMask(), "000");
  EXPECT_TRUE(Properties->IsMasked());
  Properties->SetMaskKind(emkRegExpr);
  EXPECT_EQ(Properties->GetEditMask(), "") << "only the classic language takes it";
  Properties->SetDefaultValuesProvider(nullptr);
}

// The registered display text joins the editor's name and its description with a '|'.
TEST_F(MaskEditProperties, IsRegisteredWithItsDescription) {
  TqvRegisteredClasses* kinds = GetRegisteredEditProperties();
  const Integer index = kinds->IndexOf(&TqvMaskEditProperties::StaticClass());
  ASSERT_GE(index, 0);
  EXPECT_EQ(kinds->GetDisplayText(index), "MaskEdit|Represents a generic masked edit control.");
}

// Setting upper-case conversion switches case insensitivity on. While the conversion stays, a
// later request to switch it off has no effect.
TEST_F(MaskEditProperties, ConvertingCharCaseForcesCaseInsensitivity) {
  Properties->SetCaseInsensitive(false);
  EXPECT_FALSE(Properties->GetCaseInsensitive());
  Properties->SetCharCase(ecUpperCase);
  EXPECT_TRUE(Properties->GetCaseInsensitive());
  Properties->SetCaseInsensitive(false);
  EXPECT_TRUE(Properties->GetCaseInsensitive());
}

// One row of the display table. Name becomes the test name through TCaseNameFromDescription, and
// Focused picks between the text shown while editing and the one shown at rest.
struct TMaskDisplayCase {
  const char* Name;
  TqvEditMaskKind Kind;
  const char* Mask;
  const char* Value;
  bool Focused;
  const char* Expected;
};

// Reuses the properties fixture, so each row gets its own fresh properties object.
class MaskEditDisplayText : public MaskEditProperties, public ::testing::WithParamInterface<TMaskDisplayCase> {};

// The kind is set before the mask because a kind change can empty the mask, as the language test
// of the control shows. The other order would lose the row's mask.
TEST_P(MaskEditDisplayText, Is) {
  const TMaskDisplayCase& c = GetParam();
  Properties->SetMaskKind(c.Kind);
  Properties->SetEditMask(c.Mask);
  Variant shown;
  Properties->PrepareDisplayValue(String(c.Value), shown, c.Focused);
  EXPECT_EQ(VarToStr(shown), String(c.Expected));
}

// For "00/00", a focused "1234" fills the template to "12/34" and a focused empty value shows
// "__/__". With ";0" the unfocused text is the bare value "1234". The regular-expression kind
// drops characters the pattern refuses ("1g2h" keeps "12") and takes the letter case of the
// pattern ("ABC" shows "abc"). The extended kind shows its leading literal "(" alone and adds ")"
// once three digits are in.
INSTANTIATE_TEST_SUITE_P(
    Masks, MaskEditDisplayText,
    ::testing::Values(TMaskDisplayCase{"ClassicFocused", emkStandard, "00/00", "1234", true, "12/34"},
                      TMaskDisplayCase{"ClassicEmptyFocused", emkStandard, "00/00", "", true, "__/__"},
                      TMaskDisplayCase{"ClassicUnfocusedValueForm", emkStandard, "00/00;0", "1234", false, "1234"},
                      TMaskDisplayCase{"RegExprDropsRefused", emkRegExpr, kHexMask, "1g2h", false, "12"},
                      TMaskDisplayCase{"RegExprPatternCase", emkRegExpr, "abc", "ABC", false, "abc"},
                      TMaskDisplayCase{"ExtendedEmptyHasTheLeadingLiteral", emkRegExprEx, "\\(\\d\\d\\d\\)", "", false,
                                       "("},
                      TMaskDisplayCase{"ExtendedCompletesTheClosingLiteral", emkRegExprEx, "\\(\\d\\d\\d\\)", "(123",
                                       false, "(123)"}),
    TCaseNameFromDescription());

// One validation row. IgnoreMaskBlank is passed to the properties before validating, and Valid is
// the expected verdict.
struct TMaskValidCase {
  const char* Name;
  TqvEditMaskKind Kind;
  const char* Mask;
  const char* Text;
  bool IgnoreMaskBlank;
  bool Valid;
};

class MaskEditValidation : public MaskEditProperties, public ::testing::WithParamInterface<TMaskValidCase> {};

// ValidateDisplayValue answers through its out parameters: error flags a refusal and text carries
// the message, so the message is only checked when an error was raised.
TEST_P(MaskEditValidation, Is) {
  const TMaskValidCase& c = GetParam();
  Properties->SetMaskKind(c.Kind);
  Properties->SetEditMask(c.Mask);
  Properties->SetIgnoreMaskBlank(c.IgnoreMaskBlank);
  Variant value = String(c.Text);
  TCaption text;
  bool error = false;
  Properties->ValidateDisplayValue(value, text, error, nullptr);
  EXPECT_EQ(!error, c.Valid);
  if (error) {
    EXPECT_EQ(text, "The edit value is invalid");
  }
}

// An empty text passes the hex pattern. "1" fails two digits until blanks are ignored, in both
// regex kinds. In the extended kind a text holding only the forced "(" passes as empty, while
// "(12" is incomplete. Classic "12/3_" fails, and "__/__" passes only with IgnoreMaskBlank.
INSTANTIATE_TEST_SUITE_P(
    Masks, MaskEditValidation,
    ::testing::Values(TMaskValidCase{"HexEmpty", emkRegExpr, kHexMask, "", false, true},
                      TMaskValidCase{"HexDigits", emkRegExpr, kHexMask, "1aF", false, true},
                      TMaskValidCase{"HexStranger", emkRegExpr, kHexMask, "1g", false, false},
                      TMaskValidCase{"TwoDigitsIncomplete", emkRegExpr, "\\d\\d", "1", false, false},
                      TMaskValidCase{"TwoDigitsIgnoringBlanks", emkRegExpr, "\\d\\d", "1", true, true},
                      TMaskValidCase{"ExtendedIgnoringBlanks", emkRegExprEx, "\\d\\d", "1", true, true},
                      TMaskValidCase{"ExtendedEmptyText", emkRegExprEx, "\\(\\d\\d\\d\\)", "(", false, true},
                      TMaskValidCase{"ExtendedIncomplete", emkRegExprEx, "\\(\\d\\d\\d\\)", "(12", false, false},
                      TMaskValidCase{"ClassicComplete", emkStandard, "00/00", "12/34", false, true},
                      TMaskValidCase{"ClassicIncomplete", emkStandard, "00/00", "12/3_", false, false},
                      TMaskValidCase{"ClassicBlankIgnored", emkStandard, "00/00", "__/__", true, true}),
    TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// The control

class MaskEdit : public TTextEditTest {
 protected:
  // BeepOnError makes refused input countable through the headless beep counter. The handler
  // appends every key that reaches OnAfterKeyDown. The form is shown last, so the edit is on
  // screen before any test focuses it.
  void SetUp() override {
    TTextEditTest::SetUp();
    Edit = NewTextEdit<TqvMaskEdit>();
    Edit->GetProperties()->SetBeepOnError(true);
    Edit->OnAfterKeyDown = [this](TObject*, Word& Key, TShiftState) { AfterKeys.push_back(Key); };
    ShowForm();
  }
  // Kind before mask, since a kind change can clear the mask that was set.
  void Mask(TqvEditMaskKind AKind, const char* AMask) {
    Edit->GetProperties()->SetMaskKind(AKind);
    Edit->GetProperties()->SetEditMask(AMask);
  }
  TqvMaskEdit* Edit = nullptr;
  // Keys that reached OnAfterKeyDown, in arrival order.
  std::vector<Word> AfterKeys;
};

// Going from classic to a regular-expression kind empties the mask, and the mode object follows
// the new kind. Assign copies kind and mask together, so the copied "000" survives and the mode
// returns to classic.
TEST_F(MaskEdit, ChangingTheLanguageClearsTheMaskButAnAssignKeepsTheNewOne) {
  Mask(emkStandard, "00/00");
  Edit->GetProperties()->SetMaskKind(emkRegExpr);
  EXPECT_EQ(Edit->GetProperties()->GetEditMask(), "");
  EXPECT_EQ(KindName(Edit->GetMode()->GetMaskKind()), std::string("emkRegExpr"));
  TOwned<TqvMaskEditProperties> source = MakeOwned<TqvMaskEditProperties>(nullptr);
  source->SetMaskKind(emkStandard);
  source->SetEditMask("000");
  Edit->GetProperties()->Assign(source.get());
  EXPECT_EQ(Edit->GetProperties()->GetEditMask(), "000");
  EXPECT_EQ(KindName(Edit->GetMode()->GetMaskKind()), std::string("emkStandard"));
  // Between the two regular-expression kinds the mask stays.
  Mask(emkRegExpr, kHexMask);
  Edit->GetProperties()->SetMaskKind(emkRegExprEx);
  EXPECT_EQ(Edit->GetProperties()->GetEditMask(), kHexMask);
}

// With a blank mask the control acts as the plain text edit, so typing "b" completes to the item
// "Banana".
TEST_F(MaskEdit, WithoutAMaskItCompletesLikeATextEdit) {
  Mask(emkStandard, "  ");
  SetItems(Edit->GetProperties(), {"Apple", "Banana"});
  Focus(Edit);
  Type("b");
  EXPECT_EQ(WindowText(Edit), "Banana");
}

// Up and Down do not move within the mask. They reach OnAfterKeyDown in order, and the selection
// left by Right is unchanged.
TEST_F(MaskEdit, UpAndDownGoToTheAfterKeyDownHandler) {
  Mask(emkStandard, "00/00");
  Focus(Edit);
  Press(VK_RIGHT);
  const auto before = Selection(Edit);
  Press(VK_UP);
  Press(VK_DOWN);
  EXPECT_EQ(AfterKeys, std::vector<Word>({VK_UP, VK_DOWN}));
  EXPECT_EQ(Selection(Edit), before);
}

// Enter with "12/__" raises a single invalid-value error and keeps the text. After "34" is typed,
// Enter passes with no new error, and the edit value is "12/34", literal included.
TEST_F(MaskEdit, AnIncompleteTextIsRefusedOnEnter) {
  Mask(emkStandard, "00/00");
  Focus(Edit);
  Type("12");
  Press(VK_RETURN);
  EXPECT_EQ(Errors, std::vector<String>({"The edit value is invalid"}));
  Type("34");
  Press(VK_RETURN);
  EXPECT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Edit->GetEditValue(), Variant(String("12/34")));
}

// The value read after focus leaves is the typed "1af" with the upper-case conversion applied.
TEST_F(MaskEdit, ValueOfTheHexCellIsTheTypedText) {
  Mask(emkRegExpr, kHexMask);
  Edit->GetProperties()->SetCharCase(ecUpperCase);
  Focus(Edit);
  Type("1af");
  FocusOther();
  EXPECT_EQ(Edit->GetEditValue(), Variant(String("1AF")));
}

// Unfocused with an empty value, the classic mask shows spaces for its blanks but keeps the
// literal. ShowBlanksAndLiteralsAlways makes it show "_" in that state as well.
TEST_F(MaskEdit, UnfocusedClassicShowsBlanksAndLiteralsOnlyWhenAsked) {
  Mask(emkStandard, "00/00");
  Edit->SetEditValue(String());
  EXPECT_EQ(WindowText(Edit), "  /  ");
  Edit->GetProperties()->SetShowBlanksAndLiteralsAlways(true);
  EXPECT_EQ(WindowText(Edit), "__/__");
}

// SetText goes through the mask like typed input, and GetText returns the mask's value form. With
// ";0" the same display "12/34" reads as "1234".
TEST_F(MaskEdit, TextIsTheValueFormOfTheMask) {
  Mask(emkStandard, "00/00");
  Edit->SetText("1234");
  EXPECT_EQ(WindowText(Edit), "12/34");
  EXPECT_EQ(Edit->GetText(), "12/34");
  Mask(emkStandard, "00/00;0");
  EXPECT_EQ(Edit->GetText(), "1234") << "a mask that drops its literals";
}

// Mask, value and change handler are all set while the form is loading. After EndLoading the value
// shows through the mask as "12/34", and OnChange was never called.
TEST_F(MaskEdit, ALoadedEditShowsItsValueThroughTheMaskWithoutChangeEvents) {
  Integer changes = 0;
  FForm->BeginLoading();
  auto* loaded = NewTextEdit<TqvMaskEdit>(false, Rect(10, 40, 170, 61));
  loaded->GetProperties()->SetEditMask("00/00");
  loaded->SetEditValue(String("1234"));
  loaded->GetProperties()->OnChange = [&](TObject*) { ++changes; };
  FForm->EndLoading();
  EXPECT_EQ(WindowText(loaded), "12/34");
  EXPECT_EQ(changes, 0);
}

// Switching the conversion back to normal does not undo the upper-casing already applied to the
// typed text.
TEST_F(MaskEdit, AnUnmaskedEditKeepsTypedTextWhenCharCaseReturnsToNormal) {
  Edit->GetProperties()->SetCharCase(ecUpperCase);
  Focus(Edit);
  Type("ab");
  Edit->GetProperties()->SetCharCase(ecNormal);
  EXPECT_EQ(WindowText(Edit), "AB");
}

// Home selects index 0. The first Right moves to 1, and the second skips the "/" at 2, giving
// start 3 and length 1. Switching to the password echo mode keeps that selection.
TEST_F(MaskEdit, ChangingTheEchoModeKeepsTheSelection) {
  Mask(emkStandard, "00/00");
  Edit->SetEditValue(String("1234"));
  Focus(Edit);
  RunKeys({Key(VK_HOME), Key(VK_RIGHT), Key(VK_RIGHT)});
  Edit->GetProperties()->SetEchoMode(eemPassword);
  EXPECT_EQ(Selection(Edit), std::make_pair(3, 1));
}

// The repository item's properties replace the edit's own. The mode follows the item's kind, and
// "1g2" yields "12" with one beep for the refused 'g'. The item is detached before the test ends.
TEST_F(MaskEdit, ARepositoryItemGivesItsMask) {
  auto* repository = New<TqvEditRepository>(FForm);
  // CreateItem returns the base item type, and the class passed in makes it a mask item, hence the
  // static_cast.
  auto* item = static_cast<TqvEditRepositoryMaskItem*>(repository->CreateItem(&TqvEditRepositoryMaskItem::StaticClass()));
  item->GetProperties()->SetMaskKind(emkRegExpr);
  item->GetProperties()->SetEditMask(kHexMask);
  item->GetProperties()->SetBeepOnError(true);
  Edit->SetRepositoryItem(item);
  EXPECT_EQ(KindName(Edit->GetMode()->GetMaskKind()), std::string("emkRegExpr"));
  Focus(Edit);
  const int beeps = Headless::BeepCount();
  Type("1g2");
  EXPECT_EQ(WindowText(Edit), "12");
  EXPECT_EQ(Headless::BeepCount() - beeps, 1);
  Edit->SetRepositoryItem(nullptr);
}

// A grid cell's editor starts with the key that began the editing, through the mask.
struct TActivationCase {
  const char* Name;
  TqvEditMaskKind Kind;
  const char* Mask;
  char Key;
  const char* Text;
  // Beeps expected during activation: one where the first key is refused.
  Integer Beeps;
};

class MaskEditActivation : public MaskEdit, public ::testing::WithParamInterface<TActivationCase> {};

// The cell is hidden and then activated by a key, as a grid cell is. ActivateByKey may hand back
// editor data, which this test deletes, and deleting a null pointer does nothing. Pump runs the
// queued messages so that focus and the first character arrive before the checks.
TEST_P(MaskEditActivation, FirstKey) {
  const TActivationCase& c = GetParam();
  auto* cell = NewTextEdit<TqvMaskEdit>(true, Rect(10, 40, 170, 61));
  cell->GetProperties()->SetMaskKind(c.Kind);
  cell->GetProperties()->SetEditMask(c.Mask);
  cell->GetProperties()->SetCharCase(ecUpperCase);
  cell->GetProperties()->SetBeepOnError(true);
  cell->SetVisible(false);
  TqvCustomEditData* data = nullptr;
  const int beeps = Headless::BeepCount();
  cell->ActivateByKey(c.Key, data);
  Pump();
  delete data;
  EXPECT_TRUE(cell->Focused());
  EXPECT_EQ(WindowText(cell), String(c.Text));
  EXPECT_EQ(Headless::BeepCount() - beeps, c.Beeps);
}

// Upper-case conversion turns 'a' into "A". A refused 'g' or 'x' beeps once and leaves an empty
// text or the classic template "__/__". The extended kind writes "1" after its forced leading "(".
INSTANTIATE_TEST_SUITE_P(
    Cells, MaskEditActivation,
    ::testing::Values(TActivationCase{"HexDigit", emkRegExpr, kHexMask, '7', "7", 0},
                      TActivationCase{"HexLetterUpperCased", emkRegExpr, kHexMask, 'a', "A", 0},
                      TActivationCase{"HexStranger", emkRegExpr, kHexMask, 'g', "", 1},
                      TActivationCase{"ClassicTypesOverTheTemplate", emkStandard, "00/00", '1', "1_/__", 0},
                      TActivationCase{"ClassicStranger", emkStandard, "00/00", 'x', "__/__", 1},
                      TActivationCase{"ExtendedTypesAfterTheLeadingLiteral", emkRegExprEx, "\\(\\d\\d\\d\\)", '1',
                                      "(1", 0}),
                         TCaseNameFromDescription());

// Leaving with "1" against two digits raises the invalid-value error, and the focus stays in the
// edit.
TEST_F(MaskEdit, AnIncompleteRegularExpressionTextKeepsTheFocusOnExit) {
  Mask(emkRegExpr, "\\d\\d");
  Focus(Edit);
  Type("1");
  FocusOther();
  EXPECT_EQ(Errors, std::vector<String>({"The edit value is invalid"}));
  EXPECT_TRUE(Edit->IsEditFocused());
}

// ---------------------------------------------------------------------------------------------
// Key scripts per mode

struct TMaskScript {
  const char* Name;
  TqvEditMaskKind Kind;
  const char* Mask;
  const char* Initial;    // the edit value set before the focus
  const char* Clipboard;  // nullptr: left alone
  std::vector<TKeyStep> Keys;
  // Text, SelStart and SelLength describe the window text and selection after the last key.
  const char* Text;
  Integer SelStart;
  Integer SelLength;  // -1: not checked
  // Beeps caused by the keys alone; the counter is read after the setup.
  Integer Beeps;
  const char* ClipboardAfter = nullptr;  // nullptr: not checked
  Integer CaretFromOutside = -1;         // set through the edit (as a click does) before the keys
};

// gtest prints the parameter in failure output through this overload, showing the row's name and
// kind instead of raw bytes.
void PrintTo(const TMaskScript& c, std::ostream* os) { *os << c.Name << " (" << KindName(c.Kind) << ")"; }

class MaskEditScript : public MaskEdit, public ::testing::WithParamInterface<TMaskScript> {};

// The order matters. The value is set before focus so that focusing sees it, and the clipboard is
// filled before the keys. An outside caret is placed after Focus because focusing sets a selection
// of its own: the regex kinds select everything on focus.
TEST_P(MaskEditScript, Runs) {
  const TMaskScript& c = GetParam();
  Mask(c.Kind, c.Mask);
  Edit->SetEditValue(String(c.Initial));
  if (c.Clipboard) Clipboard()->SetAsText(c.Clipboard);
  Focus(Edit);
  if (c.CaretFromOutside >= 0) {
    Edit->SetSelStart(c.CaretFromOutside);
    Edit->SetSelLength(0);
  }
  const int beeps = Headless::BeepCount();
  RunKeys(c.Keys);
  EXPECT_EQ(WindowText(Edit), String(c.Text));
  EXPECT_EQ(Selection(Edit).first, c.SelStart);
  if (c.SelLength >= 0) {
    EXPECT_EQ(Selection(Edit).second, c.SelLength);
  }
  EXPECT_EQ(Headless::BeepCount() - beeps, c.Beeps);
  if (c.ClipboardAfter) {
    EXPECT_EQ(Clipboard()->GetAsText(), String(c.ClipboardAfter));
  }
}

const std::vector<TKeyStep> kStart = {Key(VK_HOME)};

// In the classic mode the caret selects the one character it will overwrite, so many rows expect
// length 1, and the literal "/" at index 2 is stepped over: after "12" the caret is on 3. Past the
// last position the caret sits at 5 with nothing selected. Deleting puts "_" in place instead of
// closing the gap. A paste overwrites from the caret, skips literals and is cut at the end of the
// mask, so "123456" gives "12/34".
INSTANTIATE_TEST_SUITE_P(
    Classic, MaskEditScript,
    ::testing::Values(
        TMaskScript{"TypeOverTheTemplate", emkStandard, "00/00", "", nullptr, {Key(VK_HOME), Chars("1234")},
                    "12/34", 5, 0, 0},
        TMaskScript{"TheLiteralIsSkipped", emkStandard, "00/00", "", nullptr, {Key(VK_HOME), Chars("12")}, "12/__",
                    3, 1, 0},
        TMaskScript{"BackspaceBlanks", emkStandard, "00/00", "", nullptr,
                    {Key(VK_HOME), Chars("1234"), Key(VK_BACK)}, "12/3_", 4, 1, 0},
        TMaskScript{"HomeSelectsTheFirstPosition", emkStandard, "00/00", "1234", nullptr,
                    {Key(VK_END), Key(VK_HOME)}, "12/34", 0, 1, 0},
        TMaskScript{"HomeSkipsALeadingLiteral", emkStandard, "(000)", "", nullptr, {Key(VK_END), Key(VK_HOME)},
                    "(___)", 1, 1, 0},
        TMaskScript{"ARefusedCharacterBeeps", emkStandard, "00/00", "", nullptr, {Key(VK_HOME), Chars("a")},
                    "__/__", 0, 1, 1},
        TMaskScript{"DeleteBlanksTheCaretsCharacter", emkStandard, "00/00", "1234", nullptr,
                    {Key(VK_HOME), Key(VK_DELETE)}, "_2/34", 0, 1, 0},
        TMaskScript{"ShiftDeleteWithoutSelectionIsBackspace", emkStandard, "00/00", "1234", nullptr,
                    {Key(VK_END), Key(VK_DELETE, ksShift)}, "12/3_", 4, 1, 0},
        TMaskScript{"PasteOverwritesFromTheCaret", emkStandard, "00/00", "", "98", {Key(VK_HOME), Key('V', ksCtrl)},
                    "98/__", 3, 1, 0},
        TMaskScript{"TypingOverASelection", emkStandard, "00/00", "1234", nullptr,
                    {Key(VK_HOME), Key(VK_RIGHT, ksShift), Key(VK_RIGHT, ksShift), Chars("7")}, "72/34", 1, 1, 0},
        TMaskScript{"LeftSkipsTheLiteral", emkStandard, "00/00", "1234", nullptr,
                    {Key(VK_HOME), Key(VK_RIGHT), Key(VK_RIGHT), Key(VK_LEFT)}, "12/34", 1, 1, 0},
        TMaskScript{"RightFromTheLastPositionGoesToTheEnd", emkStandard, "00/00", "1234", nullptr,
                    {Key(VK_HOME), Key(VK_RIGHT), Key(VK_RIGHT), Key(VK_RIGHT), Key(VK_RIGHT)}, "12/34", 5, 0, 0},
        TMaskScript{"CtrlLeftSelectsTheFirstPosition", emkStandard, "00/00", "1234", nullptr,
                    {Key(VK_END), Key(VK_LEFT, ksCtrl)}, "12/34", 0, 1, 0},
        TMaskScript{"CtrlRightGoesToTheEnd", emkStandard, "00/00", "1234", nullptr,
                    {Key(VK_HOME), Key(VK_RIGHT, ksCtrl)}, "12/34", 5, 0, 0},
        TMaskScript{"DeletingASelectionBlanksItsEditablePositions", emkStandard, "00/00", "1234", nullptr,
                    {Key(VK_HOME), Key(VK_END, ksShift), Key(VK_DELETE)}, "__/__", 0, 1, 0},
        TMaskScript{"CutCopiesAndBlanks", emkStandard, "00/00", "1234", nullptr,
                    {Key(VK_HOME), Key(VK_RIGHT, ksShift), Key('X', ksCtrl)}, "__/34", 0, 1, 0, "12"},
        TMaskScript{"PasteInTheMiddleSkipsTheLiteralAfter", emkStandard, "00/00", "", "5",
                    {Key(VK_HOME), Key(VK_RIGHT), Key('V', ksCtrl)}, "_5/__", 3, 1, 0},
        TMaskScript{"PasteWithoutLiteralsIsMerged", emkStandard, "00/00", "", "1234", {Key(VK_HOME), Key('V', ksCtrl)},
                    "12/34", 4, 1, 0},
        TMaskScript{"PasteLongerThanTheMaskIsCut", emkStandard, "00/00", "", "123456",
                    {Key(VK_HOME), Key('V', ksCtrl)}, "12/34", 4, 1, 0},
        TMaskScript{"CaretSetFromOutsideSelectsItsCharacter", emkStandard, "00/00", "1234", nullptr, {Chars("9")},
                    "12/94", 4, 1, 0, nullptr, 3}),
    TCaseNameFromDescription());

// Here the caret is a plain insertion point of length 0, and characters are inserted, not
// overwritten. After a deletion, a tail that can no longer continue a match is dropped: removing
// the "-" of "12-34" leaves "12", because "34" cannot follow two digits without the dash. Refused
// characters beep when typed and are left out of a paste, so "z3z" adds only "3". Focus selects
// the whole text, so the first typed character replaces it.
INSTANTIATE_TEST_SUITE_P(
    RegExpr, MaskEditScript,
    ::testing::Values(
        TMaskScript{"HexDigitsAnywhere", emkRegExpr, kHexMask, "", nullptr, {Chars("1aF"), Key(VK_HOME), Chars("b")},
                    "b1aF", 1, 0, 0},
        TMaskScript{"HexRefusesAndBeeps", emkRegExpr, kHexMask, "12", nullptr, {Key(VK_END), Chars("g")}, "12", 2, 0,
                    1},
        TMaskScript{"DeleteDropsATailThatNoLongerFits", emkRegExpr, "\\d\\d-\\d\\d", "12-34", nullptr,
                    {Key(VK_HOME), Key(VK_RIGHT), Key(VK_RIGHT), Key(VK_DELETE)}, "12", 2, 0, 0},
        TMaskScript{"BackspaceDropsATailThatNoLongerFits", emkRegExpr, "\\d\\d-\\d\\d", "12-34", nullptr,
                    {Key(VK_HOME), Key(VK_RIGHT), Key(VK_RIGHT), Key(VK_RIGHT), Key(VK_BACK)}, "12", 2, 0, 0},
        TMaskScript{"PatternCaseWins", emkRegExpr, "abc", "", nullptr, {Chars("ABC")}, "abc", 3, 0, 0},
        TMaskScript{"SelectionReplaced", emkRegExpr, kHexMask, "12AB", nullptr,
                    {Key(VK_END), Key(VK_HOME, ksShift), Chars("f")}, "f", 1, 0, 0},
        TMaskScript{"SelectionReplacedKeepsAFittingTail", emkRegExpr, kHexMask, "12AB", nullptr,
                    {Key(VK_HOME), Key(VK_RIGHT, ksShift), Chars("9")}, "92AB", 1, 0, 0},
        TMaskScript{"PastedCharactersThePatternRefusesAreLeftOut", emkRegExpr, kHexMask, "12", "z3z",
                    {Key(VK_END), Key('V', ksCtrl)}, "123", 3, 0, 0},
        TMaskScript{"TypingAfterAPasteRefusesWhatCannotFollow", emkRegExpr, "\\d\\d", "", "1",
                    {Key('V', ksCtrl), Chars("2x")}, "12", 2, 0, 1},
        TMaskScript{"FocusSelectsAllAndTypingReplacesIt", emkRegExpr, kHexMask, "12AB", nullptr, {Chars("9")}, "9", 1,
                    0, 0},
        TMaskScript{"LeftCollapsesASelectionToItsStart", emkRegExpr, kHexMask, "12AB", nullptr,
                    {Key(VK_END), Key(VK_LEFT, ksShift), Key(VK_LEFT, ksShift), Key(VK_LEFT), Chars("9")}, "129AB", 3,
                    0, 0},
        TMaskScript{"CtrlLeftGoesToTheStart", emkRegExpr, kHexMask, "12AB", nullptr,
                    {Key(VK_END), Key(VK_LEFT, ksCtrl), Chars("9")}, "912AB", 1, 0, 0},
        TMaskScript{"CtrlRightGoesToTheEnd", emkRegExpr, kHexMask, "12AB", nullptr,
                    {Key(VK_HOME), Key(VK_RIGHT, ksCtrl), Chars("9")}, "12AB9", 5, 0, 0},
        TMaskScript{"BackspaceRemovesASelection", emkRegExpr, kHexMask, "12AB", nullptr,
                    {Key(VK_END), Key(VK_LEFT, ksShift), Key(VK_BACK)}, "12A", 3, 0, 0},
        TMaskScript{"DeletingASelectionDropsATailThatNoLongerFits", emkRegExpr, "\\d\\d-\\d\\d", "12-34", nullptr,
                    {Key(VK_HOME), Key(VK_RIGHT, ksShift), Key(VK_DELETE)}, "", 0, 0, 1},
        TMaskScript{"AReplacementThatCannotFollowIsRefused", emkRegExpr, "\\d-\\d", "1-2", nullptr,
                    {Key(VK_HOME), Key(VK_RIGHT), Key(VK_RIGHT, ksShift), Chars("5")}, "1-2", 1, 1, 1},
        TMaskScript{"CutRemovesTheSelection", emkRegExpr, kHexMask, "12AB", nullptr,
                    {Key(VK_HOME), Key(VK_RIGHT, ksShift), Key(VK_RIGHT, ksShift), Key('X', ksCtrl)}, "AB", 0, 0, 0,
                    "12"},
        TMaskScript{"CaretSetFromOutside", emkRegExpr, kHexMask, "12AB", nullptr, {Chars("9")}, "192AB", 2, 0, 0,
                    nullptr, 1}),
    TCaseNameFromDescription());

// The extended kind writes forced literals itself: "(" is there at once and ")" appears after the
// third digit. Movement and selection go by units, a character together with the literal forced
// after it. With "\d-\d-\d", Left from the end of "1-2-" lands on 2, and Delete at the start
// removes "1-" and completes the rest to "2-3-". The forced leading "(" cannot be deleted; each
// attempt beeps.
INSTANTIATE_TEST_SUITE_P(
    RegExprEx, MaskEditScript,
    ::testing::Values(
        TMaskScript{"TheLeadingLiteralIsThere", emkRegExprEx, "\\(\\d\\d\\d\\)", "", nullptr, {Key(VK_END)}, "(", 1,
                    0, 0},
        TMaskScript{"TheClosingLiteralIsTyped", emkRegExprEx, "\\(\\d\\d\\d\\)", "", nullptr,
                    {Key(VK_END), Chars("123")}, "(123)", 5, 0, 0},
        TMaskScript{"BackspaceTakesTheLiteralWithIt", emkRegExprEx, "\\(\\d\\d\\d\\)", "", nullptr,
                    {Key(VK_END), Chars("123"), Key(VK_BACK)}, "(12", 3, 0, 0},
        TMaskScript{"TheLeadingLiteralCannotBeRemoved", emkRegExprEx, "\\(\\d\\d\\d\\)", "", nullptr,
                    {Key(VK_END), Chars("1"), Key(VK_BACK), Key(VK_BACK), Key(VK_HOME), Key(VK_DELETE)}, "(", 0, 0, 2},
        TMaskScript{"LeftMovesByUnits", emkRegExprEx, "\\d-\\d-\\d", "", nullptr,
                    {Chars("12"), Key(VK_LEFT)}, "1-2-", 2, 0, 0},
        TMaskScript{"DeleteTakesAUnitAndCompletesTheTail", emkRegExprEx, "\\d-\\d-\\d", "", nullptr,
                    {Chars("123"), Key(VK_HOME), Key(VK_DELETE)}, "2-3-", 0, 0, 0},
        TMaskScript{"TypingInTheMiddleKeepsATailThatFits", emkRegExprEx, "\\d+-\\d", "", nullptr,
                    {Chars("12-3"), Key(VK_HOME), Chars("9")}, "912-3", 1, 0, 0},
        TMaskScript{"ATailThatNoLongerFitsGoes", emkRegExprEx, "\\d-\\d-\\d", "", nullptr,
                    {Chars("123"), Key(VK_HOME), Key(VK_DELETE), Chars("7")}, "7-", 2, 0, 0},
        TMaskScript{"ARefusedCharacterBeeps", emkRegExprEx, "\\(\\d\\d\\d\\)", "", nullptr,
                    {Key(VK_END), Chars("x")}, "(", 1, 0, 1},
        TMaskScript{"RightMovesByUnits", emkRegExprEx, "\\d-\\d-\\d", "1-2-3", nullptr, {Key(VK_HOME), Key(VK_RIGHT)},
                    "1-2-3", 2, 0, 0},
        TMaskScript{"ShiftLeftSelectsWholeUnits", emkRegExprEx, "\\d-\\d-\\d", "1-2-3", nullptr,
                    {Key(VK_END), Key(VK_LEFT, ksShift), Key(VK_LEFT, ksShift)}, "1-2-3", 2, 3, 0},
        TMaskScript{"BackspaceRemovesSelectedUnits", emkRegExprEx, "\\d-\\d-\\d", "1-2-3", nullptr,
                    {Key(VK_END), Key(VK_LEFT, ksShift), Key(VK_LEFT, ksShift), Key(VK_BACK)}, "1-", 2, 0, 0},
        TMaskScript{"ShiftRightSelectsAUnit", emkRegExprEx, "\\d-\\d-\\d", "1-2-3", nullptr,
                    {Key(VK_HOME), Key(VK_RIGHT, ksShift), Chars("7")}, "7-2-3", 2, 0, 0},
        TMaskScript{"CutTakesAWholeUnit", emkRegExprEx, "\\d-\\d-\\d", "1-2-3", nullptr,
                    {Key(VK_HOME), Key(VK_RIGHT, ksShift), Key('X', ksCtrl)}, "2-3-", 0, 0, 0, "1-"},
        TMaskScript{"DeleteInsideAFixedPatternDropsWhatNoLongerFits", emkRegExprEx, "\\(\\d\\d\\d\\)", "(123)",
                    nullptr, {Key(VK_HOME), Key(VK_RIGHT), Key(VK_RIGHT), Key(VK_DELETE)}, "(1", 2, 0, 0},
        TMaskScript{"ReplacingEverythingKeepsTheLeadingLiteral", emkRegExprEx, "\\(\\d\\d\\d\\)", "(123)", nullptr,
                    {Key(VK_HOME), Key(VK_END, ksShift), Chars("9")}, "(9", 2, 0, 0},
        TMaskScript{"CtrlLeftThenDeleteKeepsTheLeadingLiteral", emkRegExprEx, "\\(\\d\\d\\d\\)", "(123)", nullptr,
                    {Key(VK_END), Key(VK_LEFT, ksCtrl), Key(VK_DELETE)}, "(123)", 0, 0, 1},
        TMaskScript{"ACaretInsideAUnitSnapsToItsStart", emkRegExprEx, "\\d-\\d-\\d", "1-2-3", nullptr,
                    {Key(VK_DELETE)}, "2-3-", 0, 0, 0, nullptr, 1},
        TMaskScript{"APasteIsCompletedWithTheForcedLiterals", emkRegExprEx, "\\d-\\d-\\d", "", "1-2",
                    {Key('V', ksCtrl), Chars("3")}, "1-2-3", 5, 0, 0},
        // Groups that can never complete the text force nothing: typing ends.
        TMaskScript{"AnEmptyGroupAfterARepeat", emkRegExprEx, "a+b{0}", "", nullptr, {Chars("aab")}, "aa", 2, 0, 1},
        TMaskScript{"AnEmptyGroupAfterAStar", emkRegExprEx, "}*(a){0}", "", nullptr, {Chars("}}a"), Key(VK_BACK)}, "}",
                    1, 0, 1}),
    TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Select all, in a standalone edit and in an edit in place (as a grid's cells have), by Ctrl+A
// and by the edit's own menu: after Home, or with the caret moved into the text (where the
// extended regular expression splits it), it selects the whole text in every mode, and the keys
// that follow act on that selection.

enum class TMaskEditPlace { Standalone, Cell };
// Select all goes through the Ctrl+A shortcut or through the Select All command of the edit's
// right-click menu.
enum class TSelectAllRoute { CtrlA, Menu };

// The selection after the keys is compared as a (start, length) pair. The select-all itself is
// checked separately against the whole window text.
struct TSelectAllCase {
  const char* Name;
  TqvEditMaskKind Kind;
  const char* Mask;
  const char* Initial;
  std::vector<TKeyStep> Keys;  // after the select-all
  const char* Text;
  std::pair<Integer, Integer> Selection;  // start and length
  std::vector<TKeyStep> ToTheCaret{};     // after Home, before the select-all
};

// In classic, typing "12" over the whole selection overwrites from the start and leaves the caret
// on 3, after the literal. The regex kinds replace the text, but the extended kind keeps its
// leading "(", so "12" gives "(12". Rows with ToTheCaret move the caret into the text before the
// select-all, where the extended kind splits the text into units, and they still expect the same
// results.
const TSelectAllCase kSelectAllCases[] = {
    {"classic overwrites from the start", emkStandard, "00/00", "5678", {Chars("12")}, "12/78", {3, 1}},
    {"regular expression replaces the text", emkRegExpr, kHexMask, "4C2D", {Chars("12")}, "12", {2, 0}},
    {"regular expression replaces a selection shrunk from its end", emkRegExpr, "\\d\\d\\d", "123",
     {Key(VK_LEFT, ksShift), Chars("9")}, "93", {1, 0}},
    {"extended keeps the leading literal", emkRegExprEx, "\\(\\d\\d\\d\\)", "(345)", {Chars("12")}, "(12",
     {3, 0}},
    {"extended takes back the last unit after the selection", emkRegExprEx, "\\(\\d\\d\\d\\)", "(345)",
     {Key(VK_RIGHT), Key(VK_BACK)}, "(34", {3, 0}},
    {"extended replaces the text from a caret inside it", emkRegExprEx, "\\(\\d\\d\\d\\)", "(345)",
     {Chars("12")}, "(12", {3, 0}, {Key(VK_RIGHT), Key(VK_RIGHT)}},
    {"extended takes back the last unit from a caret inside the text", emkRegExprEx, "\\(\\d\\d\\d\\)", "(345)",
     {Key(VK_RIGHT), Key(VK_BACK)}, "(34", {3, 0}, {Key(VK_RIGHT)}},
    {"without a mask as the text edit", emkStandard, "", "4C2D", {Chars("12")}, "12", {2, 0}},
};

// Both names feed the generated test names and the PrintTo overloads below.
std::string PlaceName(TMaskEditPlace P) {
  return NameOf(P, {QJ_NAMED(TMaskEditPlace::Standalone), QJ_NAMED(TMaskEditPlace::Cell)});
}
std::string RouteName(TSelectAllRoute R) {
  return NameOf(R, {QJ_NAMED(TSelectAllRoute::CtrlA), QJ_NAMED(TSelectAllRoute::Menu)});
}
// These overloads make gtest print each element of the tuple parameter readably in failure output.
void PrintTo(TMaskEditPlace P, std::ostream* os) { *os << PlaceName(P); }
void PrintTo(TSelectAllRoute R, std::ostream* os) { *os << RouteName(R); }
void PrintTo(const TSelectAllCase& c, std::ostream* os) { *os << c.Name << " (" << KindName(c.Kind) << ")"; }

// Each row runs in both places and through both routes, so every case of the table is checked four
// times.
class MaskEditSelectAll
    : public MaskEdit,
      public ::testing::WithParamInterface<std::tuple<TMaskEditPlace, TSelectAllRoute, TSelectAllCase>> {
 protected:
  // CellData is null for standalone runs, where deleting it does nothing. Its data is freed before
  // the base teardown closes the form.
  void TearDown() override {
    delete CellData;
    MaskEdit::TearDown();
  }
  // The edit of the case, focused with its initial value and the caret at the start.
  TqvMaskEdit* Start(TMaskEditPlace APlace, const TSelectAllCase& ACase) {
    // A cell is a separate in-place edit on the form, while the standalone place reuses the
    // fixture's Edit.
    TqvMaskEdit* edit = APlace == TMaskEditPlace::Cell ? NewTextEdit<TqvMaskEdit>(true, Rect(10, 40, 170, 61)) : Edit;
    edit->GetProperties()->SetBeepOnError(true);
    edit->GetProperties()->SetMaskKind(ACase.Kind);
    edit->GetProperties()->SetEditMask(ACase.Mask);
    edit->SetEditValue(String(ACase.Initial));
    // A cell is hidden and activated instead of focused, as a grid does it, and its editor data
    // lands in CellData for TearDown to free. Pump lets the activation's messages run first.
    if (APlace == TMaskEditPlace::Cell) {
      edit->SetVisible(false);
      edit->Activate(CellData);
      Pump();
    } else {
      Focus(edit);
    }
    // Home puts the caret at the start in both places, and ToTheCaret moves it from there.
    Press(VK_HOME);
    RunKeys(ACase.ToTheCaret);
    return edit;
  }
  static void SelectAll(TqvMaskEdit* AEdit, TSelectAllRoute ARoute) {
    if (ARoute == TSelectAllRoute::CtrlA) {
      Press('A', ksCtrl);
      return;
    }
    // Esc closes the menu should its Select All be greyed.
    RunWhenIdle({[] { Headless::PressKey('A'); }, [] { Headless::PressKey(VK_ESCAPE); }});
    // The right-click goes to the centre of the inner control, where the edit's own menu is
    // raised.
    TControl* inner = Inner(AEdit);
    Click(inner, {inner->GetWidth() / 2, inner->GetHeight() / 2}, mbRight);
  }
  // Editor data handed back by a cell's activation, owned by the fixture until TearDown.
  TqvCustomEditData* CellData = nullptr;
};

// Right after the select-all, the selection must run from 0 over the whole window text. The row's
// keys then act on that selection, and no beep may occur from the select-all onwards.
TEST_P(MaskEditSelectAll, SelectsTheWholeText) {
  const auto& [place, route, c] = GetParam();
  TqvMaskEdit* edit = Start(place, c);
  const int beeps = Headless::BeepCount();
  SelectAll(edit, route);
  EXPECT_EQ(Selection(edit), std::make_pair(0, Integer(WindowText(edit).size())));
  RunKeys(c.Keys);
  EXPECT_EQ(WindowText(edit), String(c.Text));
  EXPECT_EQ(Selection(edit), c.Selection);
  EXPECT_EQ(Headless::BeepCount() - beeps, 0);
}

// 2 places times 2 routes times 8 cases gives 32 tests, each named by joining place, route and
// case name.
INSTANTIATE_TEST_SUITE_P(Modes, MaskEditSelectAll,
                         ::testing::Combine(::testing::Values(TMaskEditPlace::Standalone, TMaskEditPlace::Cell),
                                            ::testing::Values(TSelectAllRoute::CtrlA, TSelectAllRoute::Menu),
                                            ::testing::ValuesIn(kSelectAllCases)),
                         [](const auto& info) {
                           return PlaceName(std::get<0>(info.param)) + RouteName(std::get<1>(info.param)) +
                                  CaseName(std::get<2>(info.param).Name);
                         });

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// The mode factory

// A classic mode that counts the characters it is asked to take.
class TCountingMode : public TqvMaskEditStandardMode {
  QJ_INLINE_CLASS(TCountingMode, TqvMaskEditStandardMode)
 public:
  using TqvMaskEditStandardMode::TqvMaskEditStandardMode;
  // Counts the call and then leaves the character to the standard mode, so the typing behaves
  // exactly as in the registered class.
  bool PressChar(char& ch) override {
    ++Count;
    return TqvMaskEditStandardMode::PressChar(ch);
  }
  // A single counter shared by all instances, reset by the test just before the keys it counts.
  static inline Integer Count = 0;
};

// With no registration changed, the factory returns the built-in mode class for each of the three
// kinds.
TEST(MaskEditModes, TheFactoryMakesTheClassOfEachKind) {
  EXPECT_EQ(GetMaskEditModeClass(emkStandard), &TqvMaskEditStandardMode::StaticClass());
  EXPECT_EQ(GetMaskEditModeClass(emkRegExpr), &TqvMaskEditRegExprMode::StaticClass());
  EXPECT_EQ(GetMaskEditModeClass(emkRegExprEx), &TqvMaskEditRegExprExMode::StaticClass());
}

// Registering a class does not touch the current mode. Only the next kind change builds one, so
// going to regex and back to classic creates a TCountingMode. The registration is restored before
// the ASSERT, so a failure cannot leave the counting class for later tests, and the edit keeps its
// mode object. Typing "12" calls PressChar twice and gives "12_".
TEST_F(MaskEdit, AModeRegisteredForAKindServesTheNextKindChange) {
  RegisterMaskEditModeClass(emkStandard, &TCountingMode::StaticClass());
  Mask(emkRegExpr, kHexMask);
  Mask(emkStandard, "000");
  RegisterMaskEditModeClass(emkStandard, &TqvMaskEditStandardMode::StaticClass());
  ASSERT_TRUE(Edit->GetMode()->IsExactly<TCountingMode>());
  Focus(Edit);
  TCountingMode::Count = 0;
  Type("12");
  EXPECT_EQ(TCountingMode::Count, 2);
  EXPECT_EQ(WindowText(Edit), "12_");
}

// In "123" with "\d\d\d", Home and Right put the caret at 1. Shift+Right selects the unit "2", and
// typing "9" replaces it, giving "193" with the caret at 2.
TEST_F(MaskEdit, ExtendedSelectionIsReplacedByTheTypedUnit) {
  Mask(emkRegExprEx, "\\d\\d\\d");
  Focus(Edit);
  RunKeys({Chars("123"), Key(VK_HOME), Key(VK_RIGHT), Key(VK_RIGHT, ksShift), Chars("9")});
  EXPECT_EQ(WindowText(Edit), "193");
  EXPECT_EQ(Selection(Edit), std::make_pair(2, 0));
}

}  // namespace
