// The colour dialog: picking basic colours by keys and by mouse, cancelling, defining a custom
// colour, and headless answers.
#include "DialogsTestSupport.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StringList.h"

namespace {

// Each test gets a new colour dialog. Scripted steps run while Execute shows the dialog.
class DialogsColorTest : public TDialogsTest {
 protected:
  void SetUp() override {
    TDialogsTest::SetUp();
    Dialog = New<TColorDialog>(nullptr);
  }
  // The execute handler and the answers variable are cleared so that a later test shows the real
  // dialog. The dialog is freed before the base teardown runs.
  void TearDown() override {
    SetDialogExecuteHandler(&TColorDialog::StaticClass(), nullptr);
    unsetenv("QJ_COLORDIALOG_ANSWERS");
    Free(Dialog);
    TDialogsTest::TearDown();
  }
  TColorDialog* Dialog = nullptr;
};

TEST_F(DialogsColorTest, ArrowKeysPickABasicColourAndEnterAcceptsIt) {
  Dialog->SetColor(ColorDialogBasicColor(0));
  // The basic colours form a grid eight cells wide. From cell 0, Right gives 1 and Down adds 8,
  // giving 9.
  Script({Keys(VK_RIGHT), Keys(VK_DOWN), Keys(VK_RETURN)});
  ASSERT_TRUE(Dialog->Execute());
  EXPECT_EQ(Dialog->GetColor(), ColorDialogBasicColor(9));
}

TEST_F(DialogsColorTest, AClickPicksACellAndEscapeKeepsTheColour) {
  Dialog->SetColor(clWhite);
  Script({Act([](TCustomForm* d) {
            auto* grid = Find<TWinControl>(d, "BasicColors");
            // Cells are 26 by 22 pixels, and this point is the centre of column 3 in row 2. That
            // is index 2 × 8 + 3 = 19.
            ClickAt(grid, {3 * 26 + 13, 2 * 22 + 11});  // row 2, column 3
          }),
          Act([](TCustomForm* d) { ClickCentre(Find<TButton>(d, "OkButton")); })});
  ASSERT_TRUE(Dialog->Execute());
  EXPECT_EQ(Dialog->GetColor(), ColorDialogBasicColor(19));

  // Left would move to cell 18, but Escape cancels, so the colour picked before stays.
  Script({Keys(VK_LEFT), Keys(VK_ESCAPE)});
  EXPECT_FALSE(Dialog->Execute());
  EXPECT_EQ(Dialog->GetColor(), ColorDialogBasicColor(19));
}

TEST_F(DialogsColorTest, TypedChannelsDefineACustomColourThatIsWrittenBack) {
  // "junk" is not a readable colour. Per the test's own comment, the second cell starts out white.
  auto* custom = New<TStringList>();
  custom->Add("ColorA=00FF00");
  custom->Add("ColorB=junk");
  // The list is read when it is set, so it can be freed at once afterwards.
  Dialog->SetCustomColors(custom);
  Free(custom);
  Dialog->SetColor(RGB(1, 2, 3));
  Dialog->SetOptions(cdFullOpen);
  Script({[](TCustomForm* d) { Find<TWinControl>(d, "CustomColors")->SetFocus(); }, Keys(VK_RIGHT), Keys(VK_RIGHT),
          Act([](TCustomForm* d) {
            // the second cell (white) is chosen; make it a paler yellow
            Find<TEdit>(d, "BlueEdit")->SetFocus();
            // Ctrl+A selects the edit's text, so typing replaces it with 119.
            Headless::PressKey('A', ksCtrl);
            Headless::TypeText("119");
          }),
          Act([](TCustomForm* d) { ClickCentre(Find<TButton>(d, "AddCustomButton")); }),
          Act([](TCustomForm* d) { ClickCentre(Find<TButton>(d, "OkButton")); })});
  ASSERT_TRUE(Dialog->Execute());
  TStrings* written = Dialog->GetCustomColors();
  // All 16 custom cells, ColorA to ColorP, are written back. Cells never set, such as ColorP, come
  // out as "FFFFFF".
  ASSERT_EQ(written->GetCount(), 16);
  EXPECT_EQ(written->Get(0), "ColorA=00FF00");
  // Each value is written blue first, then green, then red. Red 255, green 255 and blue 119 (hex
  // 77) therefore give "77FFFF".
  EXPECT_EQ(written->GetValue("ColorB"), "77FFFF") << "white, then blue 119";
  EXPECT_EQ(written->GetValue("ColorP"), "FFFFFF");
  EXPECT_EQ(Dialog->GetColor(), static_cast<TColor>(RGB(255, 255, 119)));
}

TEST_F(DialogsColorTest, TheDefinePartOpensOnRequestOrNever) {
  struct TCase {
    TColorDialogOptions Options;
    bool OpenAtFirst, HasButton;
  } cases[] = {{0, false, true}, {cdFullOpen, true, false}, {cdPreventFullOpen, false, false}};
  for (const TCase& c : cases) {
    Dialog->SetOptions(c.Options);
    Integer widthBefore = 0, widthAfter = 0;
    bool hasButton = false, redReachable = false;
    Script({Act([&](TCustomForm* d) {
              widthBefore = d->GetClientWidth();
              auto* define = dynamic_cast<TButton*>(d->FindComponent("DefineButton"));
              // With no Define button, Shift is pressed instead of a click, so each case still
              // sends input before the second step reads the width.
              hasButton = define;
              if (define)
                ClickCentre(define);
              else
                Headless::PressKey(VK_SHIFT);
            }),
            Act([&](TCustomForm* d) {
              widthAfter = d->GetClientWidth();
              auto* red = dynamic_cast<TEdit*>(d->FindComponent("RedEdit"));
              redReachable = red && red->CanFocus();
              Headless::PressKey(VK_ESCAPE);
            })});
    EXPECT_FALSE(Dialog->Execute());
    EXPECT_EQ(hasButton, c.HasButton) << c.Options;
    // A client width over 300 means the define part is open.
    EXPECT_EQ(widthBefore > 300, c.OpenAtFirst) << c.Options;
    EXPECT_EQ(widthAfter > 300, c.OpenAtFirst || c.HasButton) << c.Options;
    // RedEdit can take the focus only when the define part is open.
    EXPECT_EQ(redReachable, widthAfter > 300) << "the closed part takes no focus";
  }
}

TEST_F(DialogsColorTest, HeadlessAnswers) {
  // The handler answers in place of showing the dialog. The colour it sets becomes the result.
  SetDialogExecuteHandler(&TColorDialog::StaticClass(), [](TCommonDialog* d) {
    static_cast<TColorDialog*>(d)->SetColor(clRed);
    return daOk;
  });
  EXPECT_TRUE(Dialog->Execute());
  EXPECT_EQ(Dialog->GetColor(), clRed);
  // Clearing the handler leaves the next calls to the environment list.
  SetDialogExecuteHandler(&TColorDialog::StaticClass(), nullptr);

  // Each Execute takes the next entry: a hex colour, a colour name, a cancel, then an unreadable
  // word.
  setenv("QJ_COLORDIALOG_ANSWERS", "#102030;clBlue;cancel;no-colour", 1);
  EXPECT_TRUE(Dialog->Execute());
  EXPECT_EQ(Dialog->GetColor(), static_cast<TColor>(RGB(0x10, 0x20, 0x30)));
  EXPECT_TRUE(Dialog->Execute());
  EXPECT_EQ(Dialog->GetColor(), clBlue);
  EXPECT_FALSE(Dialog->Execute());
  // Cancelling leaves the colour from the last accepted answer.
  EXPECT_FALSE(Dialog->Execute()) << "an unreadable colour cancels";
  EXPECT_EQ(Dialog->GetColor(), clBlue);
}

}  // namespace
