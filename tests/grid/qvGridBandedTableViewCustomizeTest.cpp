// The banded table view's customization: the Bands page of the customization form and the band
// headers operation.
#include <gtest/gtest.h>

#include <string>

#include "grid/qvGridBandedTableCustomizationForm.h"
#include "grid/qvGridUIOperations.h"
#include "qvGridBandedArrangementTestSupport.h"
#include "support/CaseNames.h"
#include "support/ControlPixels.h"

namespace {

// Adds two helpers on top of the arrangement fixture: one reaches the banded controller, the other
// its customization form.
class TBandedCustomizeTest : public TBandedViewTest {
 public:
  // The static_cast does no check, so only banded views may be passed.
  static TqvGridBandedTableController* Controller(TqvGridBandedTableView* AView) {
    return static_cast<TqvGridBandedTableController*>(AView->GetController());
  }
  // The tests expect the form to exist once customization is on. dynamic_cast gives null when the
  // form is not the banded kind, and every caller checks that with ASSERT_NE before using it.
  static TqvGridBandedTableCustomizationForm* OpenForm(TqvGridBandedTableView* AView) {
    Controller(AView)->SetCustomization(true);
    return dynamic_cast<TqvGridBandedTableCustomizationForm*>(Controller(AView)->GetCustomizationForm());
  }
  // The captions the Bands page lists, joined by spaces.
  static std::string Listed(TqvGridBandedTableCustomizationForm* AForm) {
    std::string text;
    TStrings* items = AForm->GetBandsListBox()->GetItems();
    // A space goes only between entries. For example, B1 and B3 give "B1 B3", and an empty list
    // gives "".
    for (Integer i = 0; i < items->GetCount(); ++i) text += (i ? " " : "") + items->Get(i);
    return text;
  }
};

TEST_F(TBandedCustomizeTest, TheBandsPageComesFirstAndActive) {
  TqvGridBandedTableView* view = AddBandedView(2, 1);
  TqvGridBandedTableCustomizationForm* form = OpenForm(view);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->GetBandsPage()->GetCaption(), "Bands");
  EXPECT_EQ(form->GetPageControl()->GetPage(0), form->GetBandsPage());
  EXPECT_EQ(form->GetPageControl()->GetActivePage(), form->GetBandsPage());
  EXPECT_EQ(form->GetBandsListBox()->GetParent(), form->GetBandsPage());
  EXPECT_EQ(form->GetItemsListBox()->GetParent(), form->GetColumnsPage()) << "the columns page stays";
  // Every test turns customization off again, so no form is left open into the next step or
  // teardown.
  Controller(view)->SetCustomization(false);
}

TEST_F(TBandedCustomizeTest, WithoutBandMovingTheBandsTabIsNotShown) {
  TqvGridBandedTableView* view = AddBandedView(2, 1);
  // With band moving off, the Bands tab is hidden and the Columns page must become the active one.
  view->GetOptionsCustomize()->BandMoving = false;
  TqvGridBandedTableCustomizationForm* form = OpenForm(view);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->GetBandsPage()->GetTabVisible());
  EXPECT_EQ(form->GetPageControl()->GetActivePage(), form->GetColumnsPage());
  Controller(view)->SetCustomization(false);
}

// The lone Columns tab is drawn selected from the start, as after activating it again.
TEST_F(TBandedCustomizeTest, WithoutBandMovingTheColumnsTabShowsSelected) {
  TqvGridBandedTableView* view = AddBandedView(2, 1);
  view->GetOptionsCustomize()->BandMoving = false;
  TqvGridBandedTableCustomizationForm* form = OpenForm(view);
  ASSERT_NE(form, nullptr);
  TqvPageControl* pages = form->GetPageControl();
  // The tab strip is the area above the Columns page's top, across the page control's client
  // width. It must not be empty, or comparing its pixels would prove nothing.
  const TRect tabRow{0, 0, pages->GetClientWidth(), form->GetColumnsPage()->GetTop()};
  ASSERT_FALSE(tabRow.IsEmpty());
  auto tabPixels = [&] {
    // Painting over a sentinel first means pixels left from an earlier paint cannot match by
    // chance. The pixels are then read row by row.
    RepaintOverSentinel(pages);
    std::vector<TRgb> pixels;
    for (Integer y = tabRow.Top; y < tabRow.Bottom; ++y)
      for (Integer x = tabRow.Left; x < tabRow.Right; ++x) pixels.push_back(ControlPixelOf(pages, {x, y}));
    return pixels;
  };
  // The control's tab index already points at the Columns tab before anything else is done.
  EXPECT_EQ(pages->GetTabIndex(), form->GetColumnsPage()->GetTab()->GetIndex());
  const std::vector<TRgb> opened = tabPixels();
  form->ActivateColumnsPage();
  // Activating the Columns page again must leave every pixel of the tab strip as it was when the
  // form opened.
  EXPECT_EQ(tabPixels(), opened);
  Controller(view)->SetCustomization(false);
}

// Bands "B0".."B3": which are not shown and which are Hidden; the page lists by caption.
struct TBandsListCase {
  const char* Name;
  // Each character is a digit indexing one of the four bands, so "31" stands for B3 and B1.
  const char* NotShown;  // band digits
  const char* Hidden;
  const char* Listed;
};
class TBandedBandsListTest : public TBandedCustomizeTest, public ::testing::WithParamInterface<TBandsListCase> {};

TEST_P(TBandedBandsListTest, ListsTheBandsNeitherShownNorHidden) {
  const TBandsListCase& c = GetParam();
  // Four bands and no columns, so only the bands decide what the page lists.
  TqvGridBandedTableView* view = AddBandedView(4, 0);
  TqvGridBandedTableCustomizationForm* form = OpenForm(view);
  ASSERT_NE(form, nullptr);
  TqvGridBands* bands = view->GetBands();
  // Subtracting '0' turns each digit into a collection index. The order of the digits does not
  // matter for the result.
  for (const char* digit = c.NotShown; *digit; ++digit) bands->GetItem(*digit - '0')->SetVisible(false);
  for (const char* digit = c.Hidden; *digit; ++digit) bands->GetItem(*digit - '0')->SetHidden(true);
  // The changes are made while the form is already open, so the list has to refresh by itself.
  EXPECT_EQ(Listed(form), c.Listed) << "the list follows every change";
  Controller(view)->SetCustomization(false);
  // The form is opened a second time to show that a fresh form builds the same list from the
  // current band state.
  form = OpenForm(view);
  EXPECT_EQ(Listed(form), c.Listed) << "a new form lists the same";
  Controller(view)->SetCustomization(false);
}
// In "NotShown" the bands are hidden in the order 3, 1, but the page lists B1 before B3. In
// "HiddenNeverListed" B1 and B3 are not shown and B3 is also Hidden, so only B1 remains. In
// "HiddenButShownNotListed" B2 is Hidden but still shown, so nothing is listed.
INSTANTIATE_TEST_SUITE_P(Bands, TBandedBandsListTest,
                         ::testing::Values(TBandsListCase{"AllShown", "", "", ""},
                                           TBandsListCase{"NotShown", "31", "", "B1 B3"},
                                           TBandsListCase{"HiddenNeverListed", "13", "3", "B1"},
                                           TBandsListCase{"HiddenButShownNotListed", "", "2", ""}),
                         TCaseNameFromDescription());

TEST_F(TBandedCustomizeTest, AnEntryDragsItsBandFromTheForm) {
  TqvGridBandedTableView* view = AddBandedView(2, 0);
  // Band 1 is the only band not shown, so it is entry 0 on the page.
  view->GetBands()->GetItem(1)->SetVisible(false);
  TqvGridBandedTableCustomizationForm* form = OpenForm(view);
  ASSERT_NE(form, nullptr);
  TOwned<TqvCustomGridHitTest> hitTest = form->GetBandsListBox()->CreateDragHitTest(0);
  auto* bandHit = dynamic_cast<TqvGridBandHeaderHitTest*>(hitTest.get());
  ASSERT_NE(bandHit, nullptr);
  // This is the same code that the header hit tests expect over a band header.
  EXPECT_EQ(bandHit->GetHitTestCode(), 253);
  EXPECT_EQ(bandHit->GetBand(), view->GetBands()->GetItem(1));
  // The band is reported as coming from the customization form, not from the header.
  EXPECT_EQ(bandHit->GetBandContainerKind(), bckCustomizationForm);
  EXPECT_EQ(bandHit->GetGridView(), view);
  Controller(view)->SetCustomization(false);
}

struct TBandHeadersOperationCase {
  const char* Name;
  // Start is the band headers option before the operation; Showing is what the operation is asked
  // to set.
  bool Start, Showing;
};
class TBandedHeadersOperationTest : public TBandedViewTest,
                                    public ::testing::WithParamInterface<TBandHeadersOperationCase> {};

TEST_P(TBandedHeadersOperationTest, ShowsOrHidesTheBandHeaders) {
  const TBandHeadersOperationCase& c = GetParam();
  TqvGridBandedTableView* view = AddBandedView(1, 1);
  view->GetOptionsView()->SetBandHeaders(c.Start);
  ASSERT_TRUE(IsViewOperationSupported(view, gocBandHeaders));
  EXPECT_EQ(IsViewOperationShowing(view, gocBandHeaders), c.Start);
  // The operation must update the view option and what the operation then reports as showing.
  DoViewShowingOperation(view, gocBandHeaders, c.Showing);
  EXPECT_EQ(view->GetOptionsView()->GetBandHeaders(), c.Showing);
  EXPECT_EQ(IsViewOperationShowing(view, gocBandHeaders), c.Showing);
}
// "KeepShown" asks to show band headers that are already shown, and they must stay on.
INSTANTIATE_TEST_SUITE_P(Operations, TBandedHeadersOperationTest,
                         ::testing::Values(TBandHeadersOperationCase{"Hide", true, false},
                                           TBandHeadersOperationCase{"Show", false, true},
                                           TBandHeadersOperationCase{"KeepShown", true, true}),
                         TCaseNameFromDescription());

TEST_F(TBandedViewTest, TheTableOperationsServeTheBandedViewAndBandHeadersOnlyIt) {
  TqvGridBandedTableView* banded = AddBandedView(1, 1);
  // The table's group-by box and footer operations also work on a banded view.
  EXPECT_TRUE(IsViewOperationSupported(banded, gocGroupByBox));
  EXPECT_TRUE(IsViewOperationSupported(banded, gocFooter));
  auto* level = New<TqvGridLevel>(FForm);
  FGrid->GetRootLevel()->AddChild(level);
  auto* table = New<TqvGridTableView>(FForm);
  level->SetGridView(table);
  // The band headers operation is refused for a plain table view.
  EXPECT_FALSE(IsViewOperationSupported(table, gocBandHeaders));
}

}  // namespace
