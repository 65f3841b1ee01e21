// The row of navigator buttons: its layout per look and feel and with spare width, the glyphs,
// the press and its repeat on a fake clock, clicks on release, hints and painting.
#include "grid/qvNavigator.h"
#include "lookandfeel/qvControls.h"
#include "lookandfeel/qvLookAndFeelPainters.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ImgList.h"
#include "qvGridTestSupport.h"
#include "support/CaseNames.h"

namespace {

// A data source at record Record of Count that moves on the prior and next actions.
class TRowSource : public IqvNavigator {
 public:
  // Every capability answers yes, so of this source's answers only IsBof and IsEof change with the
  // test's state, through Record.
  bool CanDelete() override { return true; }
  bool CanEdit() override { return true; }
  bool CanInsert() override { return true; }
  bool IsBof() override { return Record == 0; }
  bool IsBookmarkAvailable() override { return false; }
  bool IsEditing() override { return false; }
  // With the default Count of 100, the last record is 99, which the refresh test sets to disable
  // Next.
  bool IsEof() override { return Record == Count - 1; }
  void ClearBookmark() override {}
  // Each index is logged before the move, so a test can compare the whole sequence. Next stops at
  // Count - 1 and Prior at 0, Last jumps there, and other actions are only logged. For example,
  // two Nexts from 97 reach 99, and a third would leave Record at 99.
  void DoAction(Integer AButtonIndex) override {
    Actions.push_back(AButtonIndex);
    if (AButtonIndex == nbNext) Record = std::min(Record + 1, Count - 1);
    if (AButtonIndex == nbPrior) Record = std::max(Record - 1, 0);
    if (AButtonIndex == nbLast) Record = Count - 1;
  }
  TqvNavigatorControlNotifier* GetNotifier() override { return nullptr; }
  bool IsActionSupported(Integer) override { return true; }

  // Starting at 5, away from both ends, keeps First, Prior, Next and Last all enabled; four Nexts
  // in the hold test take it to 9.
  Integer Record = 5;
  Integer Count = 100;
  std::vector<Integer> Actions;
};

class NavigatorRow : public TGridTest {
 protected:
  // By default this is a 400 x 20 row at (10, 250) on the fixture's form. Source is attached as
  // the control before Pump.
  TqvNavigator* AddNavigator(Integer AWidth = 400, Integer AHeight = 20) {
    auto* navigator = New<TqvNavigator>(FForm);
    navigator->SetParent(FForm);
    navigator->SetBounds(10, 250, AWidth, AHeight);
    navigator->SetControl(&Source);
    Pump();
    return navigator;
  }
  // The centre of shown button AIndex.
  static TPoint Centre(TqvNavigator* ANavigator, Integer AIndex) {
    TqvNavigatorViewInfo* row = ANavigator->GetViewInfo();
    // A dirty row is updated first, so the bounds read below match the current visibility, images
    // and look and feel.
    if (row->IsDirty()) row->Update();
    const TRect r = row->GetButton(AIndex)->Bounds;
    // This is an integer midpoint: bounds 0 to 17 give 8.
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  static std::vector<Integer> Widths(TqvNavigatorViewInfo* ARow) {
    std::vector<Integer> widths;
    // Widths come in row order over GetButtonCount, which counts only the buttons in the row.
    for (Integer i = 0; i < ARow->GetButtonCount(); ++i) widths.push_back(ARow->GetButton(i)->Bounds.Width());
    return widths;
  }
  // An image list of AWidth x 11 pixel images.
  TImageList* Images(Integer AWidth, Integer ACount = 15) {
    auto* images = New<TImageList>(FForm);
    images->SetWidth(AWidth);
    images->SetHeight(11);
    TBitmap strip;
    // The strip is ACount glyphs wide; its pixels stay blank because the tests that use it measure
    // only sizes.
    strip.SetSize(AWidth * ACount, 11);
    images->Add(&strip, nullptr);
    return images;
  }

  TRowSource Source;
};

// ---------------------------------------------------------------------------------------------
// Layout

struct TRowSizeCase {
  const char* Name;
  TqvLookAndFeelKind Kind;
  std::vector<Integer> Widths;  // first, second and last of the fifteen
  // This is the row height that Calculate returns through its second argument.
  Integer Height;
};

class NavigatorRowSizes : public NavigatorRow, public ::testing::WithParamInterface<TRowSizeCase> {};

TEST_P(NavigatorRowSizes, AreTheGlyphWithTheLookAndFeelsMargins) {
  const TRowSizeCase& c = GetParam();
  // The tiny 10 x 5 bounds do not matter, since the width tested here is the one Calculate
  // reports.
  TqvNavigator* host = AddNavigator(10, 5);
  host->GetLookAndFeel()->SetNativeStyle(false);
  host->GetLookAndFeel()->SetKind(c.Kind);
  Integer width = 0, height = 0;
  // A requested width of 0 is narrower than any row, so Calculate reports the natural width, as in
  // the Narrower spare-width case.
  host->GetViewInfo()->Calculate(width, height);
  ASSERT_EQ(15, host->GetViewInfo()->GetButtonCount());
  const std::vector<Integer> widths = Widths(host->GetViewInfo());
  EXPECT_EQ(c.Widths, (std::vector<Integer>{widths[0], widths[1], widths[14]}));
  EXPECT_EQ(c.Height, height);
  Integer total = 0;
  for (Integer w : widths) total += w;
  // The row width equals the sum of the button widths, so the buttons leave no gaps and no border.
  EXPECT_EQ(total, width);
  EXPECT_EQ(0, host->GetViewInfo()->GetButton(0)->Bounds.Left);
  // The first button starts at 0 and the second starts where the first ends.
  EXPECT_EQ(widths[0], host->GetViewInfo()->GetButton(1)->Bounds.Left);
}

// The default glyph is 12 x 11. Flat adds 3 to each side's size: 15 wide and 14 high. Standard
// adds 5 to the width. UltraFlat gives inner buttons 15 and the two outer buttons one pixel more.
INSTANTIATE_TEST_SUITE_P(Kinds, NavigatorRowSizes,
                         ::testing::Values(TRowSizeCase{"UltraFlat", lfUltraFlat, {16, 15, 16}, 16},
                                           TRowSizeCase{"Flat", lfFlat, {15, 15, 15}, 14},
                                           TRowSizeCase{"Standard", lfStandard, {17, 17, 17}, 16}),
                         TCaseNameFromDescription());

struct TSpareWidthCase {
  const char* Name;
  // This is the width offered to Calculate; ButtonWidth is what each of the ten buttons gets and
  // RowWidth is the width reported back.
  Integer Width;
  Integer ButtonWidth, RowWidth;
};

class NavigatorRowSpareWidth : public NavigatorRow, public ::testing::WithParamInterface<TSpareWidthCase> {};

// Ten visible 20-pixel buttons (the glyph plus the look and feel's margins).
TEST_P(NavigatorRowSpareWidth, IsSharedEvenlyAndTheRestLeftUnused) {
  const TSpareWidthCase& c = GetParam();
  TqvNavigator* host = AddNavigator(10, 5);
  host->GetLookAndFeel()->SetNativeStyle(false);
  host->GetLookAndFeel()->SetKind(lfFlat);
  // A 17-pixel glyph plus Flat's 3 pixels makes the 20-pixel buttons.
  host->GetButtons()->SetImages(Images(20 - 3));
  for (Integer i = 0; i < 15; ++i) {
    host->GetButtons()->GetButton(i)->SetImageIndex(i);
    // Hidden buttons drop out of the row, so GetButtonCount and the widths cover only these ten.
    host->GetButtons()->GetButton(i)->SetVisible(i < 10);
  }
  Integer width = c.Width, height = 0;
  host->GetViewInfo()->Calculate(width, height);
  EXPECT_EQ(std::vector<Integer>(10, c.ButtonWidth), Widths(host->GetViewInfo()));
  EXPECT_EQ(c.RowWidth, width);
}

// Spare room is divided by ten with the remainder dropped: 300 gives 30 each, and 305 also gives
// 30 each, with 5 pixels unused and a row of 300. A width of 150 is below the natural 200, so the
// buttons keep 20 each and 200 is reported.
INSTANTIATE_TEST_SUITE_P(Widths, NavigatorRowSpareWidth,
                         ::testing::Values(TSpareWidthCase{"Narrower", 150, 20, 200},
                                           TSpareWidthCase{"Exact", 200, 20, 200},
                                           TSpareWidthCase{"Wider", 300, 30, 300},
                                           TSpareWidthCase{"NotAMultiple", 305, 30, 300}),
                         TCaseNameFromDescription());

TEST_F(NavigatorRow, AButtonWithoutAnImageIndexKeepsItsDefaultGlyph) {
  TqvNavigator* host = AddNavigator(10, 5);
  host->GetLookAndFeel()->SetNativeStyle(false);
  host->GetLookAndFeel()->SetKind(lfFlat);
  host->GetButtons()->SetImages(Images(30));
  host->GetButtons()->GetButton(nbNext)->SetImageIndex(0);
  Integer width = 0, height = 0;
  host->GetViewInfo()->Calculate(width, height);
  // Prior has no image index, so it keeps its 12-pixel default glyph (12 + 3). Next takes image 0
  // from the 30-wide list.
  EXPECT_EQ(12 + 3, host->GetViewInfo()->GetButton(nbPrior)->Bounds.Width());
  EXPECT_EQ(30 + 3, host->GetViewInfo()->GetButton(nbNext)->Bounds.Width());
  TCustomImageList* glyphs = TqvNavigatorViewInfo::GetDefaultImages();
  EXPECT_EQ(15, glyphs->GetCount());
  EXPECT_EQ(12, glyphs->GetWidth());
  EXPECT_EQ(11, glyphs->GetHeight());
}

// ---------------------------------------------------------------------------------------------
// Mouse and repeat

TEST_F(NavigatorRow, HoldingNextRepeatsAfterTheFirstDelayAndClicksOnceMoreAtRelease) {
  TqvNavigator* host = AddNavigator();
  TqvNavigatorViewInfo* row = host->GetViewInfo();
  // The press repeats on the fake clock. The first action comes at 400 ms, then one every 100 ms,
  // and the release adds one more click.
  const TPoint next = Centre(host, nbNext);
  row->MouseMove(next.X, next.Y);
  row->MouseDown(next.X, next.Y);
  Wait(399);
  EXPECT_TRUE(Source.Actions.empty());
  // At 400 ms the first repeat fires.
  Wait(1);
  EXPECT_EQ(1u, Source.Actions.size());
  Wait(99);
  EXPECT_EQ(1u, Source.Actions.size());
  Wait(1);
  // Repeats at 500 ms and 600 ms bring the count to 3.
  Wait(100);
  EXPECT_EQ(3u, Source.Actions.size());
  row->MouseUp(next.X, next.Y);
  // The release click is the fourth Next, moving Record from 5 to 9.
  EXPECT_EQ(std::vector<Integer>(4, nbNext), Source.Actions);
  EXPECT_EQ(9, Source.Record);
  // After the release, no timer is left running.
  Wait(500);
  EXPECT_EQ(4u, Source.Actions.size());
}

struct TReleaseCase {
  const char* Name;
  // This is the button pressed; Actions is the expected log of the source's actions.
  Integer Button;
  Integer StartRecord;
  Integer HeldFor;       // milliseconds with the pointer on the button
  Integer ReleasedOver;  // the button under the pointer at release; -1: below the row
  std::vector<Integer> Actions;
};

class NavigatorRowRelease : public NavigatorRow, public ::testing::WithParamInterface<TReleaseCase> {};

TEST_P(NavigatorRowRelease, ClicksOnlyOverThePressedButtonStillEnabled) {
  const TReleaseCase& c = GetParam();
  // The record is set before the navigator is added, so the first layout already has the enabled
  // states for it.
  Source.Record = c.StartRecord;
  TqvNavigator* host = AddNavigator();
  TqvNavigatorViewInfo* row = host->GetViewInfo();
  const TPoint pressed = Centre(host, c.Button);
  row->MouseMove(pressed.X, pressed.Y);
  row->MouseDown(pressed.X, pressed.Y);
  Wait(c.HeldFor);
  // Y 300 lies far below a 20-pixel row while keeping the pressed X.
  const TPoint release = c.ReleasedOver == -1 ? TPoint{pressed.X, 300} : Centre(host, c.ReleasedOver);
  row->MouseMove(release.X, release.Y);
  // The extra 300 ms with the pointer at the release spot would let any still-running repeat show
  // up in the log.
  Wait(300);
  row->MouseUp(release.X, release.Y);
  EXPECT_EQ(c.Actions, Source.Actions);
  // Whatever the outcome, the release leaves no button pressed.
  EXPECT_EQ(nullptr, row->GetPressedButton());
}

// Last does not repeat, so even a one-second hold gives one click at release. Held 450 ms, Next
// fires once at 400; off the button the 500 ms repeat never comes. From 97, repeats at 400 and 500
// reach 99, where IsEof disables Next, so later repeats and the release click are dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavigatorRowRelease,
    ::testing::Values(TReleaseCase{"LastHeldClicksOnlyAtRelease", nbLast, 5, 1000, nbLast, {nbLast}},
                      TReleaseCase{"BelowTheRowCancels", nbNext, 5, 0, -1, {}},
                      TReleaseCase{"OverAnotherButtonCancels", nbNext, 5, 0, nbPrior, {}},
                      TReleaseCase{"OffTheButtonTheRepeatStops", nbNext, 5, 450, -1, {nbNext}},
                      TReleaseCase{"OnAButtonTheRepeatDisabled", nbNext, 97, 550, nbNext, {nbNext, nbNext}}),
    TCaseNameFromDescription());

TEST_F(NavigatorRow, ADisabledButtonCannotBePressed) {
  TqvNavigator* host = AddNavigator();
  Source.Record = 0;
  // Record was changed after the navigator was added, so the row is updated to disable First and
  // Prior at Bof.
  host->GetViewInfo()->Update();
  const TPoint first = Centre(host, nbFirst);
  host->GetViewInfo()->MouseDown(first.X, first.Y);
  EXPECT_EQ(nullptr, host->GetViewInfo()->GetPressedButton());
  EXPECT_EQ(qvbsDisabled, host->GetViewInfo()->GetButtonState(host->GetViewInfo()->GetButton(nbFirst)));
  host->GetViewInfo()->MouseUp(first.X, first.Y);
  // Releasing over a button that never took the press does not click it.
  EXPECT_TRUE(Source.Actions.empty());
}

TEST_F(NavigatorRow, EnabledStatesFollowTheSourceWhenRefreshed) {
  TqvNavigator* host = AddNavigator();
  host->GetViewInfo()->Update();
  EXPECT_TRUE(host->GetViewInfo()->GetButton(nbNext)->Enabled);
  Source.Record = 99;
  // Record 99 is Eof, so the refresh disables Next. Prior stays enabled because Record is not 0.
  host->RefreshNavigatorButtons();
  EXPECT_FALSE(host->GetViewInfo()->GetButton(nbNext)->Enabled);
  EXPECT_TRUE(host->GetViewInfo()->GetButton(nbPrior)->Enabled);
}

// ---------------------------------------------------------------------------------------------
// Hints

TEST_F(NavigatorRow, TheHintShowsAfterADelayWithItsShortPart) {
  TqvNavigator* host = AddNavigator();
  // The text before the bar is the short hint that is shown.
  host->GetButtons()->GetFilter()->SetHint("Filter|Opens the filter builder");
  // Hint texts are taken when the row updates.
  host->GetViewInfo()->Update();
  const TPoint filter = Centre(host, nbFilter);
  host->GetViewInfo()->MouseMove(filter.X, filter.Y);
  // The hint waits 500 ms: nothing at 499, the short part at 500.
  Wait(499);
  EXPECT_EQ("", host->GetViewInfo()->GetShownHint());
  Wait(1);
  EXPECT_EQ("Filter", host->GetViewInfo()->GetShownHint());
  ASSERT_NE(nullptr, host->GetViewInfo()->GetHintWindow());
  // Another button while a hint shows: its hint at once.
  const TPoint refresh = Centre(host, nbRefresh);
  host->GetViewInfo()->MouseMove(refresh.X, refresh.Y);
  // Refresh was given no hint, so this is its default text.
  EXPECT_EQ("Refresh data", host->GetViewInfo()->GetShownHint());
  // Leaving the row closes the hint window.
  host->GetViewInfo()->MouseMove(refresh.X, 300);
  EXPECT_EQ(nullptr, host->GetViewInfo()->GetHintWindow());
}

TEST_F(NavigatorRow, NoHintWithoutHintsOrText) {
  TqvNavigator* host = AddNavigator();
  // With hints off, nothing shows even after 600 ms, well past the 500 ms delay.
  host->SetShowHint(false);
  const TPoint first = Centre(host, nbFirst);
  host->GetViewInfo()->MouseMove(first.X, first.Y);
  Wait(600);
  EXPECT_EQ(nullptr, host->GetViewInfo()->GetHintWindow());
  host->SetShowHint(true);
  // The short part before the bar is empty, so no window opens for Prior.
  host->GetButtons()->GetPrior()->SetHint("|only the long part");
  host->GetViewInfo()->Update();
  const TPoint prior = Centre(host, nbPrior);
  host->GetViewInfo()->MouseMove(prior.X, prior.Y);
  Wait(600);
  EXPECT_EQ(nullptr, host->GetViewInfo()->GetHintWindow());
}

// ---------------------------------------------------------------------------------------------
// Painting

TEST_F(NavigatorRow, GlyphsAreDrawnAndAPressedGlyphMovesByOnePixel) {
  TqvNavigator* host = AddNavigator();
  host->GetLookAndFeel()->SetNativeStyle(false);
  host->GetLookAndFeel()->SetKind(lfStandard);
  TOwned<TBitmap> bitmap;
  // This scans the button's inside, 3 pixels in from every edge, row by row from the top. It
  // returns the first Y holding a black pixel, or -1 when no glyph pixel is black.
  const auto darkestRow = [&](Integer AIndex) {
    const TRect r = host->GetViewInfo()->GetButton(AIndex)->Bounds;
    for (Integer y = r.Top + 3; y < r.Bottom - 3; ++y)
      for (Integer x = r.Left + 3; x < r.Right - 3; ++x)
        if (bitmap->GetCanvas()->GetPixel(x, y) == clBlack) return y;
    return -1;
  };
  bitmap = PaintSiteOnSentinel(host);
  const Integer insertTop = darkestRow(nbInsert);
  ASSERT_NE(-1, insertTop);
  const TPoint insert = Centre(host, nbInsert);
  host->GetViewInfo()->MouseMove(insert.X, insert.Y);
  host->GetViewInfo()->MouseDown(insert.X, insert.Y);
  bitmap = PaintSiteOnSentinel(host);
  // While Insert is pressed, its glyph is drawn one pixel lower.
  EXPECT_EQ(insertTop + 1, darkestRow(nbInsert));
  host->GetViewInfo()->MouseUp(insert.X, insert.Y);
  // A disabled button's glyph is not drawn in black.
  Source.Record = 0;
  // Record 0 means Bof, so First is disabled. Last stays enabled because 0 is not the last record.
  host->GetViewInfo()->UpdateEnabledStates();
  bitmap = PaintSiteOnSentinel(host);
  EXPECT_EQ(-1, darkestRow(nbFirst));
  EXPECT_NE(-1, darkestRow(nbLast));
}

}  // namespace
