// Buttons closing modal forms with Enter and Esc, clicks by mouse, space and accelerators;
// check boxes, radio groups and label accelerators.
#include "ControlsTestSupport.h"

#include "platform/forms/StdCtrls.h"
#include "platform/os/Theme.h"
#include "support/CaseNames.h"
#include "support/MouseInput.h"

namespace {

// Fixture with a dialog of an edit, a default OK and a cancel button; okClicks counts OK's
// OnClick, and BuildDialog never resets it.
class StdCtrlsButtonTest : public TFormsTest {
 protected:
  // Each call makes a new form and overwrites every pointer, so a test that builds twice frees the
  // old dialog first.
  void BuildDialog() {
    dialog = NewForm(260, 120, 40, 40);
    edit = Add<TEdit>(dialog, "edit", Rect(10, 10, 200, 31));
    ok = Add<TButton>(dialog, "ok", Rect(10, 80, 85, 105));
    ok->SetCaption("&OK");
    // Default plus mrOk lets Enter end ShowModal with mrOk even while OK itself is not focused.
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    cancel = Add<TButton>(dialog, "cancel", Rect(95, 80, 170, 105));
    cancel->SetCaption("Cancel");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    ok->OnClick = [this](TObject*) { ++okClicks; };
  }
  // Runs the dialog modally, doing Action once the loop is idle the first time.
  TModalResult RunModal(std::function<void()> Action) {
    // Queued before ShowModal because ShowModal runs its own loop until a modal result ends it;
    // the action is what sets that result.
    OnceIdle(std::move(Action));
    return dialog->ShowModal();
  }
  void ScreenPress(TControl* c, TPoint at) {
    // Presses without releasing, so the caller decides where the release happens.
    TPoint p = c->ClientToScreen(at);
    Headless::MoveMouse(p.X, p.Y);
    Headless::MouseDown();
  }

  // The pixels of a control as its form shows them.
  static std::vector<uint32_t> Shown(TControl* c) {
    // Reads the parent form's pixels, so the result includes what the form paints around a rounded
    // face. A 75 by 25 button gives 1875 values, and whole vectors are compared, so one changed
    // pixel is a different look.
    std::vector<uint32_t> pixels;
    for (Integer y = 0; y < c->GetHeight(); ++y)
      for (Integer x = 0; x < c->GetWidth(); ++x)
        pixels.push_back(ClientPixel(GetParentForm(c), c->ClientToParent({x, y}, GetParentForm(c))));
    return pixels;
  }

  TForm* dialog = nullptr;
  TEdit* edit = nullptr;
  TButton* ok = nullptr;
  TButton* cancel = nullptr;
  int okClicks = 0;
};

TEST_F(StdCtrlsButtonTest, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
  struct TCase {
    BYTE Key;
    TModalResult Expected;
  };
  // Captured by value because the lambda runs later, inside ShowModal's loop.
  for (TCase c : {TCase{VK_RETURN, mrOk}, TCase{VK_ESCAPE, mrCancel}}) {
    BuildDialog();
    EXPECT_EQ(RunModal([c] { Headless::PressKey(c.Key); }), c.Expected);
    // Enter presses OK, so its OnClick runs once; Esc ends through Cancel and leaves the count at
    // zero.
    EXPECT_EQ(okClicks, c.Key == VK_RETURN ? 1 : 0);
    // Freed and reset so the next case starts from a new dialog and a zero count.
    Free(dialog);
    okClicks = 0;
  }
}

TEST_F(StdCtrlsButtonTest, AFocusedButtonTakesEnterFromTheDefault) {
  BuildDialog();
  auto* other = Add<TButton>(dialog, "other", Rect(180, 80, 250, 105));
  other->SetModalResult(mrRetry);
  EXPECT_EQ(RunModal([other, this] {
              // OK is active while the edit has the focus; focusing another button moves the
              // active flag there, so Enter ends with that button's mrRetry.
              EXPECT_TRUE(ok->IsActive());
              other->SetFocus();
              EXPECT_FALSE(ok->IsActive());
              EXPECT_TRUE(other->IsActive());
              Headless::PressKey(VK_RETURN);
            }),
            mrRetry);
}

TEST_F(StdCtrlsButtonTest, FocusRectangleLeavesWithTheFocus) {
  BuildDialog();
  dialog->Show();
  edit->SetFocus();
  Pump();
  // Taken with the focus in the edit, so Cancel shows no focus rectangle; giving the focus back to
  // the edit must restore it pixel for pixel.
  std::vector<uint32_t> unfocused = Shown(cancel);
  cancel->SetFocus();
  Pump();
  EXPECT_NE(Shown(cancel), unfocused) << "a focused button shows its focus rectangle";
  edit->SetFocus();
  Pump();
  EXPECT_EQ(Shown(cancel), unfocused);
}

TEST_F(StdCtrlsButtonTest, FocusRectangleLeavesWhenAnotherFormTakesTheFocus) {
  BuildDialog();
  auto* box = Add<TCheckBox>(dialog, "box", Rect(10, 40, 100, 60));
  box->SetCaption("Box");
  dialog->Show();
  edit->SetFocus();
  Pump();
  std::vector<uint32_t> plain = Shown(box);
  box->SetFocus();
  Pump();
  // If focusing the box changed nothing, the last check would prove nothing, so this stops the
  // test.
  ASSERT_NE(Shown(box), plain);
  TForm* other = NewForm(100, 100, 500, 500);
  other->Show();
  Pump();
  EXPECT_EQ(Shown(box), plain);
}

TEST_F(StdCtrlsButtonTest, DefaultButtonRegainsItsFrameWhenTheFocusLeavesAnotherButton) {
  BuildDialog();
  dialog->Show();
  edit->SetFocus();
  Pump();
  std::vector<uint32_t> framed = Shown(ok);
  cancel->SetFocus();
  Pump();
  // While Cancel has the focus, OK loses its default frame; the edit is no button, so focusing it
  // must bring the frame back exactly.
  EXPECT_NE(Shown(ok), framed) << "another focused button takes the default frame";
  edit->SetFocus();
  Pump();
  EXPECT_EQ(Shown(ok), framed);
}

// Each look of a button by its state: themed every state has its own face, the hot one
// included, and the rounded corners show the form; classic there is no hot look.
struct TButtonLookCase {
  const char* Name;
  bool Themes;
  friend void PrintTo(const TButtonLookCase& c, std::ostream* os) { *os << c.Name; }
};

class StdCtrlsButtonLook : public StdCtrlsButtonTest, public ::testing::WithParamInterface<TButtonLookCase> {
 protected:
  void TearDown() override {
    // Switched back on before the base teardown so the classic case leaves theming on; the
    // hot-button test asserts that a theme is active.
    ThemeEngine::SetEnabled(true);
    StdCtrlsButtonTest::TearDown();
  }
};

TEST_P(StdCtrlsButtonLook, ShowsTheStates) {
  ThemeEngine::SetEnabled(GetParam().Themes);
  BuildDialog();
  dialog->SetColor(clYellow);
  dialog->Show();
  edit->SetFocus();
  Pump();
  // Both are read with the focus in the edit, so they differ only by OK's default flag.
  const std::vector<uint32_t> normal = Shown(cancel), defaulted = Shown(ok);
  // GetWidth 75 and GetHeight 25 give the client centre (37, 12).
  const TPoint centre = cancel->ClientToScreen({cancel->GetWidth() / 2, cancel->GetHeight() / 2});
  Headless::MoveMouse(centre.X, centre.Y);
  Pump();
  const std::vector<uint32_t> hot = Shown(cancel);
  Headless::MouseDown();
  Pump();
  const std::vector<uint32_t> pressed = Shown(cancel);
  Headless::MouseUp();
  // Dialog x 240 is right of Cancel, which spans 95 to 170, so the pointer has left before the
  // normal look is checked.
  const TPoint away = dialog->ClientToScreen({240, 60});
  Headless::MoveMouse(away.X, away.Y);
  edit->SetFocus();
  Pump();
  EXPECT_EQ(Shown(cancel), normal) << "the mouse left";
  cancel->SetEnabled(false);
  Pump();
  const std::vector<uint32_t> disabled = Shown(cancel);
  EXPECT_NE(defaulted, normal);
  EXPECT_NE(pressed, normal);
  EXPECT_NE(disabled, normal);
  EXPECT_EQ(GetParam().Themes, hot != normal) << "only themed buttons have a hot look";
  if (GetParam().Themes) {
    // front() is the top-left corner pixel; the mask keeps the low three bytes for comparison with
    // the yellow form.
    EXPECT_EQ(normal.front() & 0xFFFFFF, 0xFFFF00u) << "the corner shows the yellow form";
  }
}

INSTANTIATE_TEST_SUITE_P(Looks, StdCtrlsButtonLook,
                         ::testing::Values(TButtonLookCase{"Themed", true}, TButtonLookCase{"Classic", false}),
                         TCaseNameFromDescription());

// Themed, a button lit by the pointer shows plain once the pointer left the window, though no
// message of the window told it.
TEST_F(StdCtrlsButtonTest, AHotButtonIsPlainOnceThePointerLeftTheWindow) {
  ASSERT_TRUE(IsThemeActive());
  BuildDialog();
  dialog->Show();
  edit->SetFocus();
  Pump();
  const std::vector<uint32_t> normal = Shown(cancel);
  MoveTo(cancel, ClientCentre(cancel));
  // Checking the lit look first shows that the last equality means the light went off, not that it
  // never came.
  ASSERT_NE(Shown(cancel), normal) << "lit";
  MoveOffTheWindow(cancel);
  EXPECT_EQ(Shown(cancel), normal);
}

TEST_F(StdCtrlsButtonTest, SpaceAndAcceleratorClickTheButton) {
  BuildDialog();
  EXPECT_EQ(RunModal([this] {
              ok->SetFocus();
              Headless::PressKey(VK_SPACE);
            }),
            mrOk);
  EXPECT_EQ(okClicks, 1);
  // Runs the same dialog modally again; Alt+O reaches OK through the ampersand in its caption.
  EXPECT_EQ(RunModal([] { Headless::PressKey('O', ksAlt); }), mrOk);
  EXPECT_EQ(okClicks, 2);
}

TEST_F(StdCtrlsButtonTest, AMouseClickCountsOnlyWhenReleasedOverTheButton) {
  TForm* form = NewForm(200, 100, 0, 0);
  auto* button = Add<TButton>(form, "b", Rect(10, 10, 90, 35));
  int clicked = 0;
  button->OnClick = [&](TObject*) { ++clicked; };
  form->Show();
  Pump();
  ScreenPress(button, {5, 5});
  Pump();
  // Button client point (150, 50) is past its 80 by 25 size, so the release lands outside.
  TPoint outside = button->ClientToScreen({150, 50});
  Headless::MoveMouse(outside.X, outside.Y);
  Headless::MouseUp();
  Pump();
  EXPECT_EQ(clicked, 0);
  EXPECT_TRUE(button->Focused()) << "pressing takes the focus";
  TPoint inside = button->ClientToScreen({5, 5});
  Headless::Click(inside.X, inside.Y);
  Pump();
  EXPECT_EQ(clicked, 1);
  button->SetEnabled(false);
  Headless::Click(inside.X, inside.Y);
  Pump();
  EXPECT_EQ(clicked, 1);
  // This button has no modal result set, so its clicks leave the form's at mrNone.
  EXPECT_EQ(form->GetModalResult(), mrNone) << "a button without a result leaves the form's alone";
}

TEST_F(StdCtrlsButtonTest, CheckBoxTogglesByClickSpaceAndCode) {
  TForm* form = NewForm(200, 100, 0, 0);
  auto* box = Add<TCheckBox>(form, "box", Rect(10, 10, 120, 27));
  box->SetCaption("&Check");
  int clicked = 0;
  box->OnClick = [&](TObject*) { ++clicked; };
  form->Show();
  Pump();
  TPoint p = box->ClientToScreen({5, 8});
  Headless::Click(p.X, p.Y);
  Pump();
  EXPECT_TRUE(box->GetChecked());
  Headless::PressKey(VK_SPACE);
  Pump();
  EXPECT_FALSE(box->GetChecked());
  Headless::PressKey('C', ksAlt);
  Pump();
  EXPECT_TRUE(box->GetChecked());
  // Click, Space and Alt+C from "&Check" make three toggles and three OnClick calls.
  EXPECT_EQ(clicked, 3);
  box->SetClicksDisabled(true);
  // With clicks disabled, a change made by code fires no OnClick.
  box->SetChecked(false);
  EXPECT_EQ(clicked, 3) << "no OnClick while clicks are disabled";
  box->SetClicksDisabled(false);
  box->SetAllowGrayed(true);
  // From the unchecked state left above, each Space with AllowGrayed moves one step: unchecked to
  // grayed, then grayed to checked.
  Headless::PressKey(VK_SPACE);
  Pump();
  EXPECT_EQ(box->GetState(), cbGrayed);
  Headless::PressKey(VK_SPACE);
  Pump();
  EXPECT_EQ(box->GetState(), cbChecked);
}

TEST_F(StdCtrlsButtonTest, RadioButtonsOfAParentAreExclusiveAndArrowsCheckThem) {
  TForm* form = NewForm(300, 200, 0, 0);
  auto* group = Add<TGroupBox>(form, "group", Rect(10, 10, 200, 120));
  group->SetCaption("Mode");
  std::vector<TRadioButton*> radios;
  // Radio i spans 20 + 25i to 37 + 25i in the group, so r2 covers 70 to 87.
  for (int i = 0; i < 3; ++i) radios.push_back(Add<TRadioButton>(group, ("r" + std::to_string(i)).c_str(), Rect(10, 20 + i * 25, 150, 37 + i * 25)));
  auto* outside = Add<TRadioButton>(form, "outside", Rect(10, 150, 150, 167));
  outside->SetChecked(true);
  radios[0]->SetChecked(true);
  form->Show();
  Pump();
  // The outside radio has another parent, so checking r0 afterwards leaves it checked.
  EXPECT_TRUE(outside->GetChecked()) << "another parent is another group";
  TPoint p = radios[2]->ClientToScreen({5, 8});
  Headless::Click(p.X, p.Y);
  Pump();
  EXPECT_TRUE(radios[2]->GetChecked());
  EXPECT_FALSE(radios[0]->GetChecked());
  EXPECT_TRUE(radios[2]->GetTabStop());
  EXPECT_FALSE(radios[0]->GetTabStop()) << "only the checked one is a tab stop";
  // From r2, Up moves to r1 and checks it, unchecking r2.
  Headless::PressKey(VK_UP);
  Pump();
  EXPECT_TRUE(radios[1]->GetChecked()) << "moving onto a radio button checks it";
  EXPECT_FALSE(radios[2]->GetChecked());
  TRect client = group->GetClientRect();
  // Pushes the top of the area for children down past the caption.
  group->AdjustClientRect(client);
  EXPECT_GT(client.Top, 0) << "children sit below the caption";
}

TEST_F(StdCtrlsButtonTest, LabelAcceleratorFocusesItsFocusControl) {
  TForm* form = NewForm(300, 120, 0, 0);
  auto* first = Add<TEdit>(form, "first", Rect(100, 10, 200, 31));
  auto* second = Add<TEdit>(form, "second", Rect(100, 40, 200, 61));
  auto* label = New<TLabel>(form);
  label->SetParent(form);
  label->SetCaption("&Name");
  label->SetFocusControl(second);
  form->Show();
  Pump();
  ASSERT_TRUE(first->Focused());
  Headless::PressKey('N', ksAlt);
  Pump();
  EXPECT_TRUE(second->Focused());
  // Freeing the focus control clears the label's link; the second Alt+N then has no target, and
  // the focus stays on first.
  Free(second);
  EXPECT_EQ(label->GetFocusControl(), nullptr) << "the label hears its control go";
  first->SetFocus();
  Pump();
  Headless::PressKey('N', ksAlt);
  Pump();
  EXPECT_TRUE(first->Focused());
}

TEST_F(StdCtrlsButtonTest, LabelAutoSizeFollowsTheCaption) {
  TForm* form = NewForm(300, 120, 0, 0);
  auto* label = New<TLabel>(form);
  label->SetParent(form);
  label->SetCaption("A");
  Integer narrow = label->GetWidth();
  label->SetCaption("A much longer caption");
  EXPECT_GT(label->GetWidth(), narrow);
  label->SetAlignment(taRightJustify);
  // The right edge before the change; right justification must keep it by moving the left edge.
  Integer right = label->GetLeft() + label->GetWidth();
  label->SetCaption("Short");
  EXPECT_EQ(label->GetLeft() + label->GetWidth(), right) << "right-aligned text keeps its right edge";
  label->SetCaption("");
  EXPECT_GT(label->GetHeight(), 0) << "an empty caption keeps one line";
  label->SetCaption("&&");
  label->SetShowAccelChar(false);
  // With ShowAccelChar off both ampersands show; with it on, "&&" draws one, so the label narrows.
  Integer both = label->GetWidth();
  label->SetShowAccelChar(true);
  EXPECT_LT(label->GetWidth(), both) << "\"&&\" shows one '&'";
}

}  // namespace
