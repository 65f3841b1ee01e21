// The filter box at the bottom of a table view: when it shows, its text, its buttons' places and
// what clicking them does, and what lies under a point of it.
#include <string>

#include "platform/rtl/SysUtils.h"
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"

namespace {

// Fixture that builds a two-by-four table view with a chosen filter-box visibility, optionally
// filtered, and reads the box, its buttons and its text line height back from the view info.
class GridTableFilterBox : public TGridTableViewTest {
 protected:
  // The filter is applied before Relayout so the box is measured with the filter already active.
  TqvGridTableView* AddFilterView(TqvGridTableFilterVisible AVisible, bool AFiltered) {
    TqvGridTableView* view = AddGridTableView(2, 4);
    view->GetFiltering()->SetVisible(AVisible);
    if (AFiltered) Filter(view);
    Relayout(view);
    return view;
  }
  // Adds one criterion on the first column with okNotEqual and then activates it, leaving the
  // filter both non-empty and active; several tests below rely on both.
  static void Filter(TqvGridTableView* AView) {
    AView->GetDataController()->GetFilter()->AddItem(nullptr, AView->GetColumn(0), okNotEqual, "r0c0", "r0c0");
    AView->GetDataController()->GetFilter()->SetActive(true);
  }
  static TqvGridFilterViewInfo* Box(TqvGridTableView* AView) { return AView->GetViewInfo()->GetFilterViewInfo(); }
  // The tests use index 0 as the close button, 1 as the activate button and 2 as the customize
  // button.
  static TqvCustomGridFilterButtonViewInfo* Button(TqvGridTableView* AView, Integer AIndex) {
    return Box(AView)->GetButtons()->GetItem(AIndex);
  }
  // Height of one line in the box's own font; the height checks below add 10 pixels of padding to
  // it.
  static Integer TextLine(TqvGridTableView* AView) {
    TqvViewParams params;
    Box(AView)->GetViewParams(params);
    return AView->GetViewInfo()->GetTextLineHeight(params.Font);
  }
};

// Shown records whether this pair of visibility option and filter state should give the box any
// height at all.
struct TFilterBoxVisibleCase {
  const char* Name;
  TqvGridTableFilterVisible Visible;
  bool Filtered;
  bool Shown;
};

class GridTableFilterBoxVisible : public GridTableFilterBox, public ::testing::WithParamInterface<TFilterBoxVisibleCase> {};

TEST_P(GridTableFilterBoxVisible, ShowsByTheOptionAndTheFilter) {
  TqvGridTableView* view = AddFilterView(GetParam().Visible, GetParam().Filtered);
  // A hidden box is detected by its zero height rather than by a visibility flag.
  EXPECT_EQ(Box(view)->GetHeight() != 0, GetParam().Shown);
  if (GetParam().Shown) {
    // A shown box sits flush with the bottom of the view's bounds.
    EXPECT_EQ(Box(view)->GetBounds().Bottom, view->GetViewInfo()->GetBounds().Bottom);
  }
}

// fvNever hides the box even when a filter exists, fvNonEmpty shows it only with a filter, and
// fvAlways shows it either way.
INSTANTIATE_TEST_SUITE_P(Cases, GridTableFilterBoxVisible,
                         ::testing::Values(TFilterBoxVisibleCase{"NeverFiltered", fvNever, true, false},
                                           TFilterBoxVisibleCase{"NonEmptyEmpty", fvNonEmpty, false, false},
                                           TFilterBoxVisibleCase{"NonEmptyFiltered", fvNonEmpty, true, true},
                                           TFilterBoxVisibleCase{"AlwaysEmpty", fvAlways, false, true},
                                           TFilterBoxVisibleCase{"AlwaysFiltered", fvAlways, true, true}),
                         TCaseNameFromDescription());

TEST_F(GridTableFilterBox, AnEmptyFilterShowsItsTextAndOnlyTheCustomizeButton) {
  TqvGridTableView* view = AddFilterView(fvAlways, false);
  TqvGridFilterViewInfo* box = Box(view);
  EXPECT_EQ(box->GetText(), "<Filter is Empty>");
  EXPECT_FALSE(Button(view, 0)->GetVisible()) << "close";
  EXPECT_FALSE(Button(view, 1)->GetVisible()) << "activate";
  ASSERT_TRUE(Button(view, 2)->GetVisible()) << "customize";
  const TRect button = Button(view, 2)->GetBounds();
  // The customize button sits 4 pixels in from the box's right edge.
  EXPECT_EQ(button.Right, box->GetBounds().Right - 4);
  EXPECT_EQ(box->GetTextAreaBounds().Left, box->GetBounds().Left + 3);
  // The text area ends 4 + 3 = 7 pixels before the button: a 4-pixel gap plus a 3-pixel text
  // margin.
  EXPECT_EQ(box->GetTextAreaBounds().Right, button.Left - 4 - 3);
  // The height is the taller of text and button plus padding; for example, a 13-pixel line and a
  // 16-pixel button give max(23, 24) = 24.
  EXPECT_EQ(box->GetHeight(), std::max(TextLine(view) + 10, button.Height() + 8));
}

TEST_F(GridTableFilterBox, WithoutTheCustomizeDialogAnEmptyFilterHasNoButton) {
  TqvGridTableView* view = AddGridTableView(2, 4);
  view->GetFiltering()->SetVisible(fvAlways);
  view->GetFiltering()->SetCustomizeDialog(false);
  Relayout(view);
  // With no customize dialog no button remains, so the button row height is 0 and the height comes
  // from the text line alone.
  EXPECT_EQ(Box(view)->GetButtons()->GetMaxHeight(), 0);
  EXPECT_EQ(Box(view)->GetHeight(), TextLine(view) + 10);
  // The text area then spans the whole band, less a 3-pixel margin on each side.
  EXPECT_EQ(Box(view)->GetTextAreaBounds(), (TRect{Box(view)->GetBounds().Left + 3, Box(view)->GetBounds().Top,
                                                  Box(view)->GetBounds().Right - 3, Box(view)->GetBounds().Bottom}));
}

TEST_F(GridTableFilterBox, AFilterShowsItsCaptionAndButtonsLeftAndRight) {
  TqvGridTableView* view = AddFilterView(fvNonEmpty, true);
  TqvGridFilterViewInfo* box = Box(view);
  EXPECT_EQ(box->GetText(), view->GetDataController()->GetFilter()->GetFilterCaption());
  EXPECT_NE(box->GetText(), "");
  const TRect band = box->GetBounds();
  const TRect close = Button(view, 0)->GetBounds();
  const TRect activate = Button(view, 1)->GetBounds();
  const TRect customize = Button(view, 2)->GetBounds();
  TqvLookAndFeelPainterClass painter = view->GetViewInfo()->GetLookAndFeelPainter();
  // The close button is 4 pixels from the left and vertically centred, since MulDiv(Top + Bottom -
  // cy, 1, 2) halves the spare height; for example, Top 100, Bottom 124 and cy 12 give (224 - 12)
  // / 2 = 106.
  EXPECT_EQ(close, Bounds(band.Left + 4, MulDiv(band.Top + band.Bottom - painter->GetFilterCloseButtonExtent().cy, 1, 2),
                          painter->GetFilterCloseButtonExtent().cx, painter->GetFilterCloseButtonExtent().cy));
  EXPECT_EQ(activate.Left, close.Right + 4);
  EXPECT_EQ(activate.Width(), painter->GetFilterActivateButtonExtent().cx);
  EXPECT_EQ(activate.Height(), painter->GetFilterActivateButtonExtent().cy);
  EXPECT_EQ(customize.Right, band.Right - 4);
  // The text area starts after the activate button's 4-pixel gap plus the 3-pixel text margin.
  EXPECT_EQ(box->GetTextAreaBounds().Left, activate.Right + 4 + 3);
  EXPECT_EQ(box->GetTextAreaBounds().Right, customize.Left - 4 - 3);
}

TEST_F(GridTableFilterBox, TheCloseButtonClearsTheFilterAndTheActivateButtonSwitchesIt) {
  TqvGridTableView* view = AddFilterView(fvAlways, true);
  TqvDataFilterCriteria* filter = view->GetDataController()->GetFilter();
  // Activate toggles Active and leaves the criteria in place; close empties the filter.
  Button(view, 1)->Click();
  EXPECT_FALSE(filter->GetActive());
  EXPECT_FALSE(filter->IsEmpty()) << "switched off, kept";
  Button(view, 1)->Click();
  EXPECT_TRUE(filter->GetActive());
  Button(view, 0)->Click();
  EXPECT_TRUE(filter->IsEmpty());
}

// The mouse on the site: the controller hands the buttons its moves, presses and releases.
TEST_F(GridTableFilterBox, AButtonIsHotUnderTheMouseAndPressedWhileHeld) {
  TqvGridTableView* view = AddFilterView(fvAlways, true);
  TqvGridSite* site = view->GetSite();
  TqvDataFilterCriteria* filter = view->GetDataController()->GetFilter();
  TqvCustomGridFilterButtonViewInfo* activate = Button(view, 1);
  const TRect r = activate->GetBounds();
  const TPoint inside{r.Left + r.Width() / 2, r.Top + r.Height() / 2};
  const TRect text = Box(view)->GetTextAreaBounds();
  // The centre of the text area, which lies inside the box but off every button.
  const TPoint away{text.Left + text.Width() / 2, text.Top + text.Height() / 2};
  MoveTo(site, inside);
  EXPECT_EQ(activate->GetState(), gcsHot);
  EXPECT_EQ(activate->GetButtonState(), qvbsHot);
  Down(site, inside);
  EXPECT_EQ(activate->GetState(), gcsPressed);
  // While pressed, the button owns the site's mouse capture, so later moves reach it even outside
  // its bounds.
  EXPECT_EQ(site->GetMouseCaptureObject(), activate);
  MoveTo(site, away);
  EXPECT_EQ(activate->GetState(), gcsHot) << "held away from the button it only stands out";
  Up();
  // Releasing away from the button does not count as a click, so the filter stays active.
  EXPECT_TRUE(filter->GetActive()) << "released away: no click";
  EXPECT_EQ(Button(view, 1)->GetState(), gcsNormal);
  MoveTo(site, away);
  EXPECT_EQ(Button(view, 1)->GetState(), gcsNormal) << "the mouse left it";

  // A press and release at the same point inside the button, which does count as a click.
  Click(site, inside);
  EXPECT_FALSE(filter->GetActive()) << "released over it: the filter is switched off";
  EXPECT_FALSE(filter->IsEmpty());
}

TEST_F(GridTableFilterBox, ClickingTheCloseButtonClearsTheFilterAndTheButtonsGo) {
  TqvGridTableView* view = AddFilterView(fvAlways, true);
  TqvGridSite* site = view->GetSite();
  const TRect r = Button(view, 0)->GetBounds();
  // A point two pixels inside the close button's top-left corner.
  Click(site, {r.Left + 2, r.Top + 2});
  // The box is laid out again after the filter empties; Button re-reads the buttons from the new
  // layout on each call.
  Relayout(view);
  EXPECT_TRUE(view->GetDataController()->GetFilter()->IsEmpty());
  EXPECT_FALSE(Button(view, 0)->GetVisible());
  // No object keeps the mouse capture once the click is released.
  EXPECT_EQ(site->GetMouseCaptureObject(), nullptr);
  EXPECT_EQ(Box(view)->GetText(), "<Filter is Empty>");
}

TEST_F(GridTableFilterBox, APressedButtonIsPaintedPressedOnTheSite) {
  TqvGridTableView* view = AddFilterView(fvAlways, true);
  TqvGridSite* site = view->GetSite();
  TqvCustomGridFilterButtonViewInfo* close = Button(view, 0);
  const TRect r = close->GetBounds();
  // The site is rendered before and while the button is held; only pixels inside the close
  // button's bounds are compared, and the loops stop at the first difference.
  TOwned<TBitmap> normal = PaintSiteOnSentinel(site);
  Down(site, {r.Left + 2, r.Top + 2});
  ASSERT_EQ(close->GetState(), gcsPressed);
  TOwned<TBitmap> pressed = PaintSiteOnSentinel(site);
  bool differs = false;
  for (Integer y = r.Top; y < r.Bottom && !differs; ++y)
    for (Integer x = r.Left; x < r.Right && !differs; ++x)
      differs = normal->GetCanvas()->GetPixel(x, y) != pressed->GetCanvas()->GetPixel(x, y);
  EXPECT_TRUE(differs);
  // Releasing the mouse leaves no capture behind when the test ends.
  Up();
}

struct TFilterHitCase {
  const char* Name;
  Integer Button;  // -1: the band beside the buttons
  Integer Code;
};

class GridTableFilterBoxHitTest : public GridTableFilterBox, public ::testing::WithParamInterface<TFilterHitCase> {};

TEST_P(GridTableFilterBoxHitTest, NamesTheButtonOrTheBand) {
  TqvGridTableView* view = AddFilterView(fvAlways, true);
  // For the band, the probe point is the text area's corner, which lies off every button.
  const TRect r = GetParam().Button == -1 ? Box(view)->GetTextAreaBounds() : Button(view, GetParam().Button)->GetBounds();
  TOwned<TqvCustomGridHitTest> hitTest = view->GetViewInfo()->GetHitTest(TPoint{r.Left + 2, r.Top + 2});
  ASSERT_NE(hitTest, nullptr);
  EXPECT_EQ(hitTest->GetHitTestCode(), GetParam().Code);
  // The band case checks only the hit code, because there is no button view info to compare.
  if (GetParam().Button != -1) {
    EXPECT_EQ(hitTest->GetViewInfo(), Button(view, GetParam().Button));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GridTableFilterBoxHitTest,
                         ::testing::Values(TFilterHitCase{"Close", 0, TqvGridFilterCloseButtonHitTest::HitTestCode()},
                                           TFilterHitCase{"Activate", 1, TqvGridFilterActivateButtonHitTest::HitTestCode()},
                                           TFilterHitCase{"Customize", 2, TqvGridFilterCustomizeButtonHitTest::HitTestCode()},
                                           TFilterHitCase{"Band", -1, TqvGridFilterHitTest::HitTestCode()}),
                         TCaseNameFromDescription());

}  // namespace
