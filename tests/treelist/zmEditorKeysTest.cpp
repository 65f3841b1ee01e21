// The in-place editing protocol: keys handed to the container, validation on navigation keys
// and on focus loss, Esc, read-only and stale editors, clicks, the wheel and dialog codes; a
// press on an editor whose focus another edit refuses.
#include "platform/os/Clipboard.h"
#include "support/CaseNames.h"
#include "support/MouseInput.h"
#include "support/RefusedPress.h"
#include "treelist/zmTextEdit.h"
#include "zmTestSupport.h"

namespace {

// Each test starts with an in-place text editor open on "abc" and focused. Every exception the
// application reports is collected into Errors as "ClassName: Message", so a refused value can be
// checked as text instead of unwinding through the test.
class zmEditorKeys : public TzmEditorTest {
 protected:
  void SetUp() override {
    TzmEditorTest::SetUp();
    // Reported exceptions land here rather than propagating, which is why tests assert on Errors;
    // a refusal shows up as, for example, "EzmEditInvalidInput: bad value".
    Application->OnException = [this](TObject*, Exception* E) { Errors.push_back(E->ClassName() + ": " + E->Message()); };
    Edit = NewEditor<TzmInplaceTextEdit>();
    Open(Edit, "abc");
  }

  // The handler refuses every value and writes ErrorText into the handler's text. An empty
  // ErrorText yields an empty message, while a handler that leaves the text alone gets the default
  // message (see TheDefaultErrorText).
  void RefuseValues(const String& ErrorText) {
    Edit->OnValidate = [ErrorText](TObject*, String& Text, bool& Accept) {
      Text = ErrorText;
      Accept = false;
    };
  }
  // A linear search over the keys the container recorded.
  bool Has(const std::vector<Word>& keys, Word key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

  TzmInplaceTextEdit* Edit = nullptr;
  std::vector<String> Errors;
};

TEST_F(zmEditorKeys, ActivationShowsFocusesAndSelectsEverything) {
  EXPECT_TRUE(IsWindowVisible(Edit->GetHandle()));
  EXPECT_EQ(GetFocus(), Edit->GetHandle());
  EXPECT_EQ(Edit->GetBoundsRect(), Rect(18, 18, 142, 42)) << "the cell grown by 2";
  EXPECT_EQ(Edit->GetSelLength(), 3);
  EXPECT_EQ(Form->GetActiveControl(), Container) << "the form's focused control is the container";
  Edit->HideEdit();
  EXPECT_FALSE(IsWindowVisible(Edit->GetHandle()));
  EXPECT_FALSE(Edit->IsEditVisible());
}

// Enter runs validation exactly once and reaches the container as a key, but never as a '\r'
// character, so the typed text stays "xy".
TEST_F(zmEditorKeys, EnterValidatesThenGoesToTheContainerWithoutACharacter) {
  int validations = 0;
  Edit->OnValidate = [&](TObject*, String&, bool&) { ++validations; };
  Type("xy");
  Press(VK_RETURN);
  EXPECT_EQ(validations, 1);
  EXPECT_TRUE(Has(Container->Keys, VK_RETURN));
  EXPECT_EQ(std::count(Container->Chars.begin(), Container->Chars.end(), '\r'), 0);
  EXPECT_EQ(Edit->GetText(), "xy");
}

// A refusal keeps Down from the container, reports one error and leaves the focus in the editor.
TEST_F(zmEditorKeys, ARefusedValueStopsTheKeyAndRaisesTheHandlersText) {
  RefuseValues("");
  Type("x");
  Press(VK_DOWN);
  EXPECT_FALSE(Has(Container->Keys, VK_DOWN)) << "the key is not processed";
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], "EzmEditInvalidInput: ") << "an empty error text raises an empty message";
  EXPECT_EQ(GetFocus(), Edit->GetHandle());
}

TEST_F(zmEditorKeys, TheDefaultErrorText) {
  Edit->OnValidate = [](TObject*, String&, bool& Accept) { Accept = false; };
  // Tab reaches the editor's key handling only when the container wants it (see the dialog-code
  // test), so it must be set for Tab to trigger validation here.
  Container->WantsTab = true;
  Type("x");
  Press(VK_TAB);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], "EzmEditInvalidInput: Invalid input value. Use escape key to abandon changes");
}

// Esc restores the text and clears Modified before anything validates, so even a refusing handler
// raises nothing, and the container still gets the key.
TEST_F(zmEditorKeys, EscRestoresTextAndModifiedSoValidationPasses) {
  RefuseValues("no");
  Type("x");
  EXPECT_TRUE(Edit->GetModified());
  Press(VK_ESCAPE);
  EXPECT_EQ(Edit->GetText(), "abc");
  EXPECT_FALSE(Edit->GetModified());
  EXPECT_TRUE(Errors.empty());
  EXPECT_TRUE(Has(Container->Keys, VK_ESCAPE));
}

TEST_F(zmEditorKeys, TabWithAltIsNotHandedToTheContainer) {
  Container->WantsTab = true;
  Press(VK_TAB, ksAlt);
  EXPECT_FALSE(Has(Container->Keys, VK_TAB));
  Press(VK_TAB);
  EXPECT_TRUE(Has(Container->Keys, VK_TAB));
}

// Everything is selected first, so a typed character or a paste that got through would replace the
// whole text.
TEST_F(zmEditorKeys, ReadOnlyEditorsSwallowTypingAndPaste) {
  SetClipboardText(nullptr, "pasted");
  Edit->SetStoredReadOnly(true);
  Edit->SelectAll();
  Type("z");
  Press('V', ksCtrl);
  EXPECT_EQ(Edit->GetText(), "abc");
  EXPECT_FALSE(Edit->GetModified());
}

// A container that refuses changes stops typing, paste, Delete and Backspace, and also SetEditText
// called from code. Once it allows changes again, SetEditText takes effect and marks the editor
// modified.
TEST_F(zmEditorKeys, AContainerThatRefusesChangesStopsEdits) {
  SetClipboardText(nullptr, "pasted");
  Container->Modifiable = false;
  Type("z");
  Press('V', ksCtrl);
  Press(VK_DELETE);
  Press(VK_BACK);
  EXPECT_EQ(Edit->GetText(), "abc");
  Edit->SetEditText("new");
  EXPECT_EQ(Edit->GetText(), "abc");
  EXPECT_FALSE(Edit->GetModified()) << "a refused text leaves the editor unmodified";
  Container->Modifiable = true;
  Edit->SetEditText("new");
  EXPECT_EQ(Edit->GetText(), "new");
  EXPECT_TRUE(Edit->GetModified());
}

// With ValidChars false the container rejects every character, so the text stays "abc".
TEST_F(zmEditorKeys, InvalidCharactersAreDropped) {
  Container->ValidChars = false;
  Type("q");
  EXPECT_EQ(Edit->GetText(), "abc");
}

// A stale editor passes on neither the typed character nor Enter: the text is unchanged and the
// container sees no keys.
TEST_F(zmEditorKeys, StaleEditorsDropTheirKeys) {
  Container->Stale = true;
  Type("q");
  Press(VK_RETURN);
  EXPECT_EQ(Edit->GetText(), "abc");
  EXPECT_TRUE(Container->Keys.empty());
}

// Activation selects all three characters; F2 collapses the selection to a caret after the text,
// so start = end = 3 for "abc".
TEST_F(zmEditorKeys, F2PutsTheCaretAfterTheText) {
  Press(VK_F2);
  Integer start = 0, end = 0;
  Edit->GetSel(start, end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 3);
}

TEST_F(zmEditorKeys, ModifyingKeys) {
  // Each case is key, shift state and whether it changes the text. Paste (Ctrl+V, Shift+Insert)
  // and cut (Ctrl+Shift+X), Backspace and Delete modify; Ctrl+C, plain Insert and plain V do not.
  const std::tuple<Word, TShiftState, bool> cases[] = {
      {'V', ssCtrl, true},          {'X', ssCtrl | ssShift, true}, {'C', ssCtrl, false}, {VK_BACK, 0, true},
      {VK_DELETE, 0, true},         {VK_INSERT, ssShift, true},    {VK_INSERT, 0, false}, {'V', 0, false}};
  // The using-declaration exposes the protected IsModifyingKey; the plain in-place editor suffices
  // since no text is involved.
  struct TKeyProbe : TzmInplaceEdit {
    using TzmInplaceEdit::TzmInplaceEdit;
    using TzmInplaceEdit::IsModifyingKey;
  };
  auto* probe = NewEditor<TKeyProbe>();
  for (auto [key, shift, modifying] : cases) EXPECT_EQ(probe->IsModifyingKey(key, shift), modifying) << key << " " << shift;
}

TEST_F(zmEditorKeys, DialogCodeWantsCharsAllKeysAndTabOnlyWhenTheContainerDoes) {
  LRESULT code = Edit->Perform(WM_GETDLGCODE, 0, 0);
  EXPECT_TRUE(code & DLGC_WANTCHARS);
  EXPECT_TRUE(code & DLGC_WANTALLKEYS);
  EXPECT_FALSE(code & DLGC_WANTTAB);
  Container->WantsTab = true;
  EXPECT_TRUE(Edit->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB);
}

// The open-click time marks when the editor opened. A click within the double-click time of it
// becomes a double click only while the container converts clicks, and a conversion resets the
// time to 0. In the last round the time is set a full double-click interval back, which is already
// too late.
TEST_F(zmEditorKeys, ASecondClickBecomesADoubleClickOnlyWhenTheContainerConvertsClicks) {
  TPoint p = At(Edit, {5, 5});
  Edit->SetOpenClickTime(GetTickCount());
  Headless::Click(p.X, p.Y);
  Pump();
  EXPECT_EQ(Container->DoubleClicks, 0);
  Container->Converts = true;
  Headless::AdvanceClock(1000);
  Edit->SetOpenClickTime(GetTickCount());
  Headless::Click(p.X, p.Y);
  Pump();
  EXPECT_EQ(Container->DoubleClicks, 1);
  EXPECT_EQ(Edit->GetOpenClickTime(), 0u);
  Headless::AdvanceClock(1000);
  Edit->SetOpenClickTime(GetTickCount() - GetDoubleClickTime());
  Headless::Click(p.X, p.Y);
  Pump();
  EXPECT_EQ(Container->DoubleClicks, 1) << "too late for a double click";
}

TEST_F(zmEditorKeys, TheWheelScrollsTheContainer) {
  TPoint p = At(Edit, {5, 5});
  Headless::MoveMouse(p.X, p.Y);
  Headless::Wheel(-WHEEL_DELTA);
  Pump();
  // One notch down (-WHEEL_DELTA) becomes as many -1 scrolls as the system's wheel lines; with 3
  // lines that is {-1, -1, -1}.
  EXPECT_EQ(Container->Scrolls, std::vector<int>(Mouse->GetWheelScrollLines(), -1));
}

// The tree list validates when its editor loses the focus to another control; a refusal is
// reported by the application, never unwound through the window system.
TEST_F(zmEditorKeys, ValidationOnFocusLossIsReportedAtTheDispatchBoundary) {
  RefuseValues("bad value");
  // The hook validates only once the focus has left the editor. The refusal then appears in
  // Errors, and the text "x" is kept.
  Container->OnEditorFocus = [this] {
    if (GetFocus() != Edit->GetHandle()) Edit->ValidateEdit();
  };
  Type("x");
  Other->SetFocus();
  Pump();
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], "EzmEditInvalidInput: bad value");
  EXPECT_EQ(Edit->GetText(), "x");
}

TEST_F(zmEditorKeys, FocusLeavingForTheContainerItselfIsNotNews) {
  // Moving the focus between the editor and its own container is not counted; gaining the focus
  // and losing it to another window each add one.
  int before = Container->FocusChanges;
  ::SetFocus(Container->GetHandle());
  Pump();
  EXPECT_EQ(Container->FocusChanges, before);
  ::SetFocus(Edit->GetHandle());
  Pump();
  EXPECT_EQ(Container->FocusChanges, before + 1) << "gaining the focus is";
  Other->SetFocus();
  Pump();
  EXPECT_EQ(Container->FocusChanges, before + 2) << "so is losing it to another window";
}

TEST_F(zmEditorKeys, ActivationLockSuppressesActivated) {
  struct TActivatedEdit : TzmInplaceTextEdit {
    using TzmInplaceTextEdit::TzmInplaceTextEdit;
    int Count = 0;
    void Activated() override { ++Count; }
  };
  auto* edit = NewEditor<TActivatedEdit>();
  // Activation while locked never calls Activated, even after the lock is released. Only a hidden
  // editor that is activated again counts, so activating a visible one twice counts once.
  edit->LockActivate();
  edit->ActivateEdit(Rect(20, 60, 100, 80));
  edit->UnlockActivate();
  EXPECT_EQ(edit->Count, 0);
  edit->HideEdit();
  edit->ActivateEdit(Rect(20, 60, 100, 80));
  EXPECT_EQ(edit->Count, 1);
  edit->ActivateEdit(Rect(20, 60, 100, 80));
  EXPECT_EQ(edit->Count, 1) << "only a hidden editor is activated";
}

// ------------------------------------------------------------------ a press another edit refuses

class zmEditorPressRefused : public TzmEditorTest,
                             public ::testing::WithParamInterface<std::tuple<TRefusal, TMouseButton>> {
 protected:
  // Counts the boxes and reports the refusing edit produced, checked against the refusal kind.
  TRefusalsSeen Seen;
};

// An editor without a text input of its own takes the focus at a press. An edit beside it that
// refuses to be left, with a box, a report or quietly, stops the press there: none of the
// editor's mouse or click events comes, and the edit keeps the focus.
TEST_P(zmEditorPressRefused, GoesNoFurtherOnTheEditor) {
  const auto& [refusal, button] = GetParam();
  auto* refusing = Add<TEdit>(Form, "refusing", Rect(120, 160, 280, 182));
  auto* editor = NewEditor<TzmInplaceEdit>();
  Open(editor, "value");
  refusing->SetFocus();
  Pump();
  // Set only after the refusing edit holds the focus, so the press on the editor is the attempt to
  // leave it.
  RefuseToBeLeft(refusing, refusal, Seen);
  std::vector<std::string> log;
  NotePressEvents(editor, "editor", log);
  Click(editor, {5, 5}, button);
  EXPECT_EQ(log, std::vector<std::string>{});
  EXPECT_TRUE(refusing->Focused());
  EXPECT_EQ(Seen.Boxes, refusal == TRefusal::WithABox ? 1 : 0);
  EXPECT_EQ(Seen.Reports, refusal == TRefusal::WithAReport ? std::vector<String>{"Out of range"} : std::vector<String>{});
  // The refused press must leave no mouse capture behind.
  EXPECT_EQ(GetCapture(), nullptr);
}

// Three refusal kinds times two buttons make six cases, each named by its refusal followed by
// "Click" or "RightClick".
INSTANTIATE_TEST_SUITE_P(Refusals, zmEditorPressRefused,
                         ::testing::Combine(::testing::Values(TRefusal::WithABox, TRefusal::WithAReport,
                                                              TRefusal::Quietly),
                                            ::testing::Values(mbLeft, mbRight)),
                         [](const auto& AInfo) {
                           return RefusalName(std::get<0>(AInfo.param)) +
                                  (std::get<1>(AInfo.param) == mbLeft ? "Click" : "RightClick");
                         });

}  // namespace
