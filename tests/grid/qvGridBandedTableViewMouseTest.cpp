// The banded table view's controller and the mouse: the columns and bands that keep their widths
// while one is sized, what the controller works on, how a new horizontal position lays the view
// out again, band header clicks, dragging column and band headers and sizing bands and line
// counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/qvGridBandedTableCustomizationForm.h"
#include "lookandfeel/qvControls.h"
#include "qvGridBandedArrangementTestSupport.h"
#include "support/CaseNames.h"
#include "support/MouseInput.h"

namespace {

class TBandedMouseTest : public TBandedViewTest {
 public:
  // Casts without a check to reach the banded controller's members.
  static TqvGridBandedTableController* Controller(TqvGridBandedTableView* AView) {
    return static_cast<TqvGridBandedTableController*>(AView->GetController());
  }
};

// Band 0 holds "ABC/DE", band 1 "F"; the forced column is sized.
struct TColumnFixedCase {
  const char* Name;
  char Forced;
  // The captions expected to report fixed, in A to F order.
  const char* Fixed;  // the columns that keep their widths
  const char* Hidden;
};
// Each case builds "ABC/DE" in band 0 and "F" in band 1.
class TBandedColumnFixedTest : public TBandedMouseTest, public ::testing::WithParamInterface<TColumnFixedCase> {};

// Sizing a column fixes it and the visible columns left of it in its own band row, unless it is
// the last visible one in that row, which fixes only itself. Columns in other rows and bands are
// never fixed.
TEST_P(TBandedColumnFixedTest, KeepsTheSizedColumnAndThoseLeftOfItInItsRow) {
  const TColumnFixedCase& c = GetParam();
  TqvGridBandedTableView* view = AddBandedView(2, 6);
  Arrange(view, 0, "ABC/DE");
  Arrange(view, 1, "F");
  // Columns are hidden before the forcing item is set, so the fixed set is judged on the visible
  // columns.
  for (const char* caption = c.Hidden; *caption; ++caption) Column(view, *caption)->SetVisible(false);
  Controller(view)->SetForcingWidthItem(Column(view, c.Forced));
  std::string fixed;
  for (char caption = 'A'; caption <= 'F'; ++caption)
    if (Controller(view)->IsColumnFixedDuringHorzSizing(Column(view, caption))) fixed += caption;
  EXPECT_EQ(fixed, c.Fixed);
  // Clearing the forcing item must leave no column fixed.
  Controller(view)->SetForcingWidthItem(nullptr);
  EXPECT_FALSE(Controller(view)->IsColumnFixedDuringHorzSizing(Column(view, 'A'))) << "nothing sized";
}
INSTANTIATE_TEST_SUITE_P(Columns, TBandedColumnFixedTest,
                         ::testing::Values(TColumnFixedCase{"MiddleOfTheRow", 'B', "AB", ""},
                                           TColumnFixedCase{"LastOfTheRowKeepsOnlyItself", 'C', "C", ""},
                                           TColumnFixedCase{"FirstOfTheRow", 'A', "A", ""},
                                           TColumnFixedCase{"SecondRowLeavesTheFirstAlone", 'E', "E", ""},
                                           TColumnFixedCase{"SecondRowMiddle", 'D', "D", ""},
                                           TColumnFixedCase{"OtherBandAlone", 'F', "F", ""},
                                           TColumnFixedCase{"HiddenNeighbourNotFixed", 'B', "B", "A"},
                                           TColumnFixedCase{"LastVisibleOfTheRow", 'B', "B", "C"}),
                         TCaseNameFromDescription());

// Four bands; one is sized.
struct TBandFixedCase {
  const char* Name;
  Integer Sizing;  // -1: none
  // Given as a string of digits, in collection order.
  const char* Fixed;  // band indexes
  const char* NotShown;
  TqvGridBandFixedKind FirstBandKind;
};
// Each case builds four bands with no columns.
class TBandedBandFixedTest : public TBandedMouseTest, public ::testing::WithParamInterface<TBandFixedCase> {};

TEST_P(TBandedBandFixedTest, KeepsTheSizedBandAndThoseLeftOfIt) {
  const TBandFixedCase& c = GetParam();
  TqvGridBandedTableView* view = AddBandedView(4, 0);
  // The first band's fixed kind is set before the bands are hidden and sized; fkRight moves band 0
  // to the end of the visible order.
  view->GetBands()->GetItem(0)->SetFixedKind(c.FirstBandKind);
  // Each digit in NotShown is turned into a band index, and that band is hidden.
  for (const char* digit = c.NotShown; *digit; ++digit) view->GetBands()->GetItem(*digit - '0')->SetVisible(false);
  Controller(view)->SetSizingBand(c.Sizing < 0 ? nullptr : view->GetBands()->GetItem(c.Sizing));
  std::string fixed;
  for (Integer i = 0; i < 4; ++i)
    if (Controller(view)->IsBandFixedDuringSizing(view->GetBands()->GetItem(i))) fixed += std::to_string(i);
  EXPECT_EQ(fixed, c.Fixed);
}
// Sizing band 2 of four fixes bands 0, 1 and 2, giving "012". With band 1 hidden, "02" remains.
// Hiding band 3 makes band 2 the last visible band, which fixes only itself. When band 0 is
// right-fixed, the visible order is 1, 2, 3, 0, so sizing band 1 fixes nothing left of it, giving
// "1".
INSTANTIATE_TEST_SUITE_P(Bands, TBandedBandFixedTest,
                         ::testing::Values(TBandFixedCase{"NoneSized", -1, "", "", fkNone},
                                           TBandFixedCase{"ThirdSized", 2, "012", "", fkNone},
                                           TBandFixedCase{"LastSizedKeepsOnlyItself", 3, "3", "", fkNone},
                                           TBandFixedCase{"FirstSized", 0, "0", "", fkNone},
                                           TBandFixedCase{"NotShownNeverFixed", 2, "02", "1", fkNone},
                                           TBandFixedCase{"LastVisibleSized", 2, "2", "3", fkNone},
                                           TBandFixedCase{"ByVisibleOrderNotCollection", 1, "1", "", fkRight}),
                         TCaseNameFromDescription());

// Freeing a band or a column that the controller is moving or sizing clears the controller's
// reference to it.
TEST_F(TBandedMouseTest, WorkedOnBandsAndColumnsReadNothingOnceFreed) {
  TqvGridBandedTableView* view = AddBandedView(3, 1);
  TqvGridBandedTableController* controller = Controller(view);
  controller->SetMovingBand(view->GetBands()->GetItem(1));
  controller->SetSizingBand(view->GetBands()->GetItem(1));
  controller->SetVertSizingColumn(Column(view, 'A'));
  EXPECT_EQ(controller->GetMovingBand(), view->GetBands()->GetItem(1));
  Free(view->GetBands()->GetItem(1));
  Free(Column(view, 'A'));
  EXPECT_EQ(controller->GetMovingBand(), nullptr);
  EXPECT_EQ(controller->GetSizingBand(), nullptr);
  EXPECT_EQ(controller->GetVertSizingColumn(), nullptr);
  // With no sizing band left, no band reports fixed.
  EXPECT_FALSE(controller->IsBandFixedDuringSizing(view->GetBands()->GetItem(0)));
}

struct TLeftPosRelayoutCase {
  const char* Name;
  bool Preview, AutoHeight;
  TqvGridBandFixedKind Kind;
  // The class name of the one change that RelayoutForLeftPos is expected to queue.
  const char* Queued;
};
// Each case builds two bands of two columns, with column B as the preview column.
class TBandedLeftPosRelayoutTest : public TBandedMouseTest,
                                   public ::testing::WithParamInterface<TLeftPosRelayoutCase> {};

TEST_P(TBandedLeftPosRelayoutTest, MeasuresAgainOnlyForAnAutoHeightPreviewBesideFixedBands) {
  const TLeftPosRelayoutCase& c = GetParam();
  TqvGridBandedTableView* view = AddBandedView(2, 2);
  view->GetBands()->GetItem(0)->SetFixedKind(c.Kind);
  TqvGridPreview* preview = view->GetPreview();
  preview->SetColumn(Column(view, 'B'));
  preview->SetVisible(c.Preview);
  preview->SetAutoHeight(c.AutoHeight);
  // The pump runs before the capture, so only the changes made by RelayoutForLeftPos are compared.
  Pump();
  const std::vector<std::string> queued = QueuedChangesOf([&] { Controller(view)->RelayoutForLeftPos(); });
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0], c.Queued);
}
// Only a visible, auto-height preview next to a left- or right-fixed band queues
// TqvGridSizeChange. Every other combination queues TqvGridLayoutChange.
INSTANTIATE_TEST_SUITE_P(
    Cases, TBandedLeftPosRelayoutTest,
    ::testing::Values(TLeftPosRelayoutCase{"AutoHeightPreviewLeftFixed", true, true, fkLeft, "TqvGridSizeChange"},
                      TLeftPosRelayoutCase{"AutoHeightPreviewRightFixed", true, true, fkRight, "TqvGridSizeChange"},
                      TLeftPosRelayoutCase{"NoFixedBand", true, true, fkNone, "TqvGridLayoutChange"},
                      TLeftPosRelayoutCase{"PreviewHidden", false, true, fkLeft, "TqvGridLayoutChange"},
                      TLeftPosRelayoutCase{"FixedHeightPreview", true, false, fkLeft, "TqvGridLayoutChange"}),
    TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// On a laid out view

class TBandedDragTest : public TBandedMouseTest {
 public:
  // A shown view whose bands are laid out from ALayouts ("AB/C"), the columns 40 px wide.
  TqvGridBandedTableView* DragView(const std::vector<std::string>& ALayouts) {
    // Counts the columns the same way as the key tests: every character of every layout except
    // '/'.
    Integer columns = 0;
    for (const std::string& layout : ALayouts)
      for (char c : layout) columns += c != '/' ? 1 : 0;
    TqvGridBandedTableView* view =
        TGridBandedLayoutTest::AddBandedView(static_cast<Integer>(ALayouts.size()), columns);
    for (size_t band = 0; band < ALayouts.size(); ++band) Arrange(view, static_cast<Integer>(band), ALayouts[band]);
    // Each band or column change handler appends the caption it reports, so Events ends with one
    // entry per reported change.
    auto noteBand = [this](TqvGridBandedTableView*, TqvGridBand* ABand) { Events.push_back(ABand->GetCaption()); };
    auto noteColumn = [this](TqvGridTableView*, TqvGridColumn* AColumn) { Events.push_back(AColumn->GetCaption()); };
    view->OnBandPosChanged = noteBand;
    view->OnBandSizeChanged = noteBand;
    view->OnColumnPosChanged = noteColumn;
    view->OnColumnSizeChanged = noteColumn;
    // The relayout gives the headers and cells their bounds before any hit test or drag point is
    // taken from them.
    Relayout(view);
    return view;
  }
  // Takes a visible index, not a collection index.
  static TRect BandHeader(TqvGridBandedTableView* AView, Integer AVisibleIndex) {
    return Band(AView, AVisibleIndex)->GetHeaderViewInfo()->GetBounds();
  }
  // A point well inside R (clear of the sizing edges): a quarter in from the left, or from the
  // right, at half the height.
  static TPoint LeftQuarter(const TRect& R) { return {R.Left + R.Width() / 4, (R.Top + R.Bottom) / 2}; }
  static TPoint RightQuarter(const TRect& R) { return {R.Right - R.Width() / 4, (R.Top + R.Bottom) / 2}; }
  // A header pressed at AFrom, pulled clear of the drag threshold, dragged to ATo and dropped
  // there (ATo may be AFrom).
  static void DragHeader(TqvGridBandedTableView* AView, TPoint AFrom, TPoint ATo) {
    // The moves and the release go to the view's site while the press is at AFrom.
    TqvGridSite* site = AView->GetSite();
    Down(site, AFrom);
    // Moving one pixel past the drag threshold starts the drag before the move to ATo, so a drop
    // at AFrom still begins a drag.
    MoveTo(site, {AFrom.X + Mouse->GetDragThreshold() + 1, AFrom.Y});
    MoveTo(site, ATo);
    // The checks around Up prove that a drag ran and that the release ended it.
    EXPECT_EQ(site->GetDragAndDropState(), ddsDragging);
    Up();
    EXPECT_EQ(site->GetDragAndDropState(), ddsNone);
  }
  // Joins the bands' rows with '|', in collection order, for example "AB/C|D".
  static std::string AllRows(TqvGridBandedTableView* AView) {
    std::string text;
    for (Integer i = 0; i < AView->GetBands()->GetCount(); ++i) text += (i ? "|" : "") + Rows(AView->GetBands()->GetItem(i));
    return text;
  }
  // The last character of every band's caption, in collection or in visible order.
  static std::string Captions(TqvGridBands* ABands, bool AVisible = false) {
    // Band captions end in their index digit ("B0"), so this gives strings such as "01324".
    std::string text;
    const Integer count = AVisible ? ABands->GetVisibleCount() : ABands->GetCount();
    for (Integer i = 0; i < count; ++i)
      text += (AVisible ? ABands->GetVisibleItem(i) : ABands->GetItem(i))->GetCaption().back();
    return text;
  }

  // Filled by the handlers set in DragView, starting empty in each test.
  std::vector<std::string> Events;
};

TEST_F(TBandedDragTest, HitTestsOfferTheirDragObjectsAndCursors) {
  TqvGridBandedTableView* view = DragView({"A", "B"});
  TOwned<TqvCustomGridHitTest> hit = ViewInfo(view)->GetHitTest(LeftQuarter(BandHeader(view, 0)));
  ASSERT_NE(As<TqvGridBandHeaderHitTest>(hit.get()), nullptr);
  EXPECT_EQ(hit->GetDragAndDropObjectClass(), &TqvGridBandHeaderMovingObject::StaticClass());
  // The drag object class is read again on each call, so switching off band moving affects the hit
  // test already made.
  view->GetOptionsCustomize()->BandMoving = false;
  EXPECT_EQ(hit->GetDragAndDropObjectClass(), nullptr) << "a band that cannot move offers no drag";
  // Built on an empty point, because the drag class and the cursor of a sizing edge hit test do
  // not depend on where it was made.
  TOwned<TqvGridBandHeaderSizingEdgeHitTest> edge = TqvCustomGridHitTest::Make<TqvGridBandHeaderSizingEdgeHitTest>({});
  EXPECT_EQ(edge->GetDragAndDropObjectClass(), &TqvGridBandSizingObject::StaticClass());
  EXPECT_EQ(edge->GetCursor(), crqvHorzSize);
  TOwned<TqvGridColumnHeaderVertSizingEdgeHitTest> vertEdge =
      TqvCustomGridHitTest::Make<TqvGridColumnHeaderVertSizingEdgeHitTest>({});
  EXPECT_EQ(vertEdge->GetDragAndDropObjectClass(), &TqvGridColumnVertSizingObject::StaticClass());
  EXPECT_EQ(vertEdge->GetCursor(), crqvVertSize);
  EXPECT_EQ(view->GetController()->GetColumnHeaderMovingObjectClass(),
            &TqvGridBandedColumnHeaderMovingObject::StaticClass());
}

// The header click handler fires on the press, and the band stays pressed until the release.
TEST_F(TBandedDragTest, AClickOnABandHeaderPressesItUntilTheMouseGoesUp) {
  TqvGridBandedTableView* view = DragView({"A", "B"});
  Integer clicks = 0;
  view->GetBands()->GetItem(1)->OnHeaderClick = [&](TObject* ASender) {
    EXPECT_EQ(ASender, view->GetBands()->GetItem(1));
    ++clicks;
  };
  Down(view->GetSite(), LeftQuarter(BandHeader(view, 1)));
  EXPECT_EQ(Controller(view)->GetPressedBand(), view->GetBands()->GetItem(1));
  EXPECT_TRUE(Band(view, 1)->GetHeaderViewInfo()->IsPressed());
  EXPECT_EQ(clicks, 1);
  Up();
  EXPECT_EQ(Controller(view)->GetPressedBand(), nullptr);
}

// Cancel mode, the end of a drag and freeing the band each clear the pressed band.
TEST_F(TBandedDragTest, ACancelOrADragEndReleasesThePressedBand) {
  TqvGridBandedTableView* view = DragView({"A", "B"});
  TqvGridBandedTableController* controller = Controller(view);
  controller->SetPressedBand(view->GetBands()->GetItem(0));
  controller->DoCancelMode();
  EXPECT_EQ(controller->GetPressedBand(), nullptr);
  controller->SetPressedBand(view->GetBands()->GetItem(0));
  controller->EndDragAndDrop(false);
  EXPECT_EQ(controller->GetPressedBand(), nullptr);
  controller->SetPressedBand(view->GetBands()->GetItem(0));
  Free(view->GetBands()->GetItem(0));
  EXPECT_EQ(controller->GetPressedBand(), nullptr) << "a freed band is pressed no more";
}

TEST_F(TBandedDragTest, ADoubleClickOnTheSizingEdgeFitsTheBand) {
  TqvGridBandedTableView* view = DragView({"A", "B"});
  // The band is widened and laid out again so that the sizing edge is found at its new place.
  view->GetBands()->GetItem(0)->SetWidth(150);
  Relayout(view);
  const TRect edge = Band(view, 0)->GetHeaderViewInfo()->GetSizingEdgeBounds();
  DoubleClick(view->GetSite(), {(edge.Left + edge.Right) / 2, (edge.Top + edge.Bottom) / 2});
  // The double-click returns the band's Width from 150 to 0.
  EXPECT_EQ(view->GetBands()->GetItem(0)->GetWidth(), 0);
}

// Bands "B0".."B4": 0 and 1 fixed left, 2 and 3 scrolling, 4 fixed right; a band header is
// dropped on an insertion slice (the left quarter of a band header; the band count: the right
// quarter of the last) or off the view (-1).
struct TBandDropCase {
  const char* Name;
  Integer Band;
  // A visible index of the header whose left quarter is the drop point; the visible count means
  // the right quarter of the last header, and -1 means off the view.
  Integer Slice;
  bool BandHiding;
  const char* Order;    // caption digits in collection order afterwards
  const char* Visible;  // caption digits of the visible bands afterwards
  // Whether exactly one position change event is expected.
  bool Changed;
};
class TBandedBandDropTest : public TBandedDragTest, public ::testing::WithParamInterface<TBandDropCase> {};

// Each case starts from five bands: two left-fixed, two scrolling and one right-fixed.
TEST_P(TBandedBandDropTest, MovesInsideItsFixedGroupOrHides) {
  const TBandDropCase& c = GetParam();
  TqvGridBandedTableView* view = DragView({"A", "B", "C", "D", "E"});
  TqvGridBands* bands = view->GetBands();
  bands->GetItem(0)->SetFixedKind(fkLeft);
  bands->GetItem(1)->SetFixedKind(fkLeft);
  bands->GetItem(4)->SetFixedKind(fkRight);
  view->GetOptionsCustomize()->BandHiding = c.BandHiding;
  Relayout(view);
  TqvGridBand* band = bands->GetItem(c.Band);
  // Near the bottom left of the client area, away from every header; this is the drop point when
  // Slice is -1.
  TPoint target{10, view->GetSite()->GetClientHeight() - 5};
  // Slice equal to the visible count stands for the place after the last band, reached through its
  // right quarter.
  if (c.Slice == bands->GetVisibleCount())
    target = RightQuarter(BandHeader(view, c.Slice - 1));
  else if (c.Slice >= 0)
    target = LeftQuarter(BandHeader(view, c.Slice));
  DragHeader(view, LeftQuarter(BandHeader(view, band->GetVisibleIndex())), target);
  EXPECT_EQ(Captions(bands), c.Order);
  EXPECT_EQ(Captions(bands, true), c.Visible);
  EXPECT_EQ(Events.size(), c.Changed ? 1u : 0u);
  // Whatever the drop does, the moving band is cleared afterwards.
  EXPECT_EQ(Controller(view)->GetMovingBand(), nullptr);
}
// Band 2 dropped at slice 4, the start of the right-fixed group, lands after band 3 at the end of
// its scrolling group, giving "01324". Band 0 dropped at slice 2 lands after band 1 at the end of
// the left group, giving "10234". Drops into another group, or in front of or just after the band
// itself, change nothing. Off the view, the band is hidden only when BandHiding is on, and its
// collection place is kept.
INSTANTIATE_TEST_SUITE_P(
    Drops, TBandedBandDropTest,
    ::testing::Values(TBandDropCase{"ScrollingBandToTheGroupsEnd", 2, 4, false, "01324", "01324", true},
                      TBandDropCase{"ScrollingBandToTheGroupsStart", 3, 2, false, "01324", "01324", true},
                      TBandDropCase{"LeftBandJustAfterItsGroup", 0, 2, false, "10234", "10234", true},
                      TBandDropCase{"IntoAnotherGroupIsRefused", 2, 0, false, "01234", "01234", false},
                      TBandDropCase{"PastItsGroupIsRefused", 3, 5, false, "01234", "01234", false},
                      TBandDropCase{"RightAfterItselfChangesNothing", 2, 3, false, "01234", "01234", false},
                      TBandDropCase{"InFrontOfItselfChangesNothing", 2, 2, false, "01234", "01234", false},
                      TBandDropCase{"RightBandAfterItselfChangesNothing", 4, 5, false, "01234", "01234", false},
                      TBandDropCase{"OffTheViewWithoutHidingStays", 2, -1, false, "01234", "01234", false},
                      TBandDropCase{"OffTheViewWithHidingHides", 2, -1, true, "01234", "0134", true}),
    TCaseNameFromDescription());

// Even with BandHiding on, dragging the single visible band off the view leaves it shown and
// reports no change.
TEST_F(TBandedDragTest, TheOnlyVisibleBandIsNeverDraggedAway) {
  TqvGridBandedTableView* view = DragView({"A", "B"});
  view->GetOptionsCustomize()->BandHiding = true;
  view->GetBands()->GetItem(1)->SetVisible(false);
  Relayout(view);
  DragHeader(view, LeftQuarter(BandHeader(view, 0)), {10, view->GetSite()->GetClientHeight() - 5});
  EXPECT_TRUE(view->GetBands()->GetItem(0)->GetVisible());
  EXPECT_TRUE(Events.empty());
}

TEST_F(TBandedDragTest, ABandDraggedFromTheFormShowsAtTheDropPlace) {
  TqvGridBandedTableView* view = DragView({"A", "B", "C"});
  // Band 0 is hidden so that the customization form lists it as the first item of its bands list.
  view->GetBands()->GetItem(0)->SetVisible(false);
  Controller(view)->SetCustomization(true);
  auto* form = dynamic_cast<TqvGridBandedTableCustomizationForm*>(Controller(view)->GetCustomizationForm());
  ASSERT_NE(form, nullptr);
  form->ActivateColumnsPage();
  Relayout(view);
  // Item 0 of the list is hidden band 0, the only band it lists.
  TOwned<TqvCustomGridHitTest> hit = form->GetBandsListBox()->CreateDragHitTest(0);
  TqvGridSite* site = view->GetSite();
  // The drag starts from the form's list rather than the view, so the start point given is (-1,
  // -1).
  ASSERT_TRUE(site->BeginDragAndDropOf(hit.get(), {-1, -1}));
  Pump();
  EXPECT_EQ(form->GetPageControl()->GetActivePage(), form->GetBandsPage()) << "the Bands page comes forward";
  EXPECT_EQ(Controller(view)->GetMovingBand(), view->GetBands()->GetItem(0));
  // The visible bands are B1 and B2, so visible index 1 is B2; dropping in its right quarter puts
  // band 0 after it, giving "120".
  MoveTo(site, RightQuarter(BandHeader(view, 1)));
  Up();
  EXPECT_EQ(Captions(view->GetBands()), "120");
  EXPECT_TRUE(view->GetBands()->GetItem(2)->GetVisible());
  EXPECT_EQ(form->GetBandsListBox()->GetItems()->GetCount(), 0) << "the form lists it no more";
  // The customization form is closed again, so it does not outlast the test.
  Controller(view)->SetCustomization(false);
}

// Band 0 holds "AB/C", band 1 "D"; a column header is dropped on a quarter of a cell or below
// a band's rows.
struct TColumnDropCase {
  const char* Name;
  char Column;
  char Target;
  // Which part of the target cell is the drop point: its left quarter, its right quarter, or 5 px
  // below its band's rows.
  enum { LeftQuarter, RightQuarter, BelowRows } Part;
  const char* Rows;  // band rows afterwards, bands split by '|'
  bool Changed;
  Integer HoldingBand;  // -1: no band holds its own columns only
};
// Each case builds "AB/C" in band 0 and "D" in band 1.
class TBandedColumnDropTest : public TBandedDragTest, public ::testing::WithParamInterface<TColumnDropCase> {};

TEST_P(TBandedColumnDropTest, PlacesTheColumnByBandRowAndPlace) {
  const TColumnDropCase& c = GetParam();
  TqvGridBandedTableView* view = DragView({"AB/C", "D"});
  // The holding band is set before the relayout, so the drag runs with the option in effect.
  if (c.HoldingBand >= 0) view->GetBands()->GetItem(c.HoldingBand)->GetOptions()->HoldOwnColumnsOnly = true;
  Relayout(view);
  const TRect cell = Cell(view, c.Target)->GetBounds();
  TPoint target;
  switch (c.Part) {
    case TColumnDropCase::LeftQuarter: target = LeftQuarter(cell); break;
    case TColumnDropCase::RightQuarter: target = RightQuarter(cell); break;
    case TColumnDropCase::BelowRows: {
      // BelowRows drops 5 px under the rows of the band that holds the target column.
      const Integer band = Column(view, c.Target)->GetPosition()->GetVisibleBandIndex();
      target = {LeftQuarter(cell).X, Band(view, band)->GetRowsViewInfo()->GetBounds().Bottom + 5};
      break;
    }
  }
  // The drag starts from the dragged column's own header cell.
  DragHeader(view, LeftQuarter(Cell(view, c.Column)->GetBounds()), target);
  EXPECT_EQ(AllRows(view), c.Rows);
  EXPECT_EQ(Events.size(), c.Changed ? 1u : 0u);
}
// Dropping C left of A moves it into the first row, and its emptied row goes, giving "CAB".
// Dropping A below the rows makes a new last row, giving "B/C/A". A column cannot leave a band
// that holds its own columns only, nor enter one, but it can still be reordered inside that band.
INSTANTIATE_TEST_SUITE_P(
    Drops, TBandedColumnDropTest,
    ::testing::Values(
        TColumnDropCase{"RightHalfGoesAfter", 'A', 'B', TColumnDropCase::RightQuarter, "BA/C|D", true, -1},
        TColumnDropCase{"LeftHalfGoesBefore", 'B', 'A', TColumnDropCase::LeftQuarter, "BA/C|D", true, -1},
        TColumnDropCase{"RightAfterItselfChangesNothing", 'B', 'A', TColumnDropCase::RightQuarter, "AB/C|D", false, -1},
        TColumnDropCase{"IntoAnotherRowFreesTheEmptyRow", 'C', 'A', TColumnDropCase::LeftQuarter, "CAB|D", true, -1},
        TColumnDropCase{"BelowTheRowsMakesANewLastRow", 'A', 'C', TColumnDropCase::BelowRows, "B/C/A|D", true, -1},
        TColumnDropCase{"AloneBelowItsOwnRowChangesNothing", 'C', 'C', TColumnDropCase::BelowRows, "AB/C|D", false,
                        -1},
        TColumnDropCase{"FromAnotherBand", 'D', 'C', TColumnDropCase::RightQuarter, "AB/CD|", true, -1},
        TColumnDropCase{"IntoAnotherBand", 'A', 'D', TColumnDropCase::LeftQuarter, "B/C|AD", true, -1},
        TColumnDropCase{"NoneLeavesAHoldingBand", 'A', 'D', TColumnDropCase::LeftQuarter, "AB/C|D", false, 0},
        TColumnDropCase{"NoneEntersAHoldingBand", 'A', 'D', TColumnDropCase::LeftQuarter, "AB/C|D", false, 1},
        TColumnDropCase{"AHoldingBandStillReorders", 'A', 'B', TColumnDropCase::RightQuarter, "BA/C|D", true, 0}),
    TCaseNameFromDescription());

// A drag that starts on band 0's sizing edge and moves 30 px right leaves the band 30 px wider
// than its content width was, and reports one size change for "B0".
TEST_F(TBandedDragTest, SizingABandForcesItsNewWidth) {
  TqvGridBandedTableView* view = DragView({"AB", "C"});
  const Integer start = Band(view, 0)->GetContentWidth();
  const TRect edge = Band(view, 0)->GetHeaderViewInfo()->GetSizingEdgeBounds();
  const TPoint from{(edge.Left + edge.Right) / 2, (edge.Top + edge.Bottom) / 2};
  // The hit test is built directly and given the view and band that the drag is to size.
  TOwned<TqvGridBandHeaderSizingEdgeHitTest> hit = TqvCustomGridHitTest::Make<TqvGridBandHeaderSizingEdgeHitTest>(from);
  hit->SetGridView(view);
  hit->SetBand(view->GetBands()->GetItem(0));
  TqvGridSite* site = view->GetSite();
  ASSERT_TRUE(site->BeginDragAndDropOf(hit.get(), from));
  Pump();
  EXPECT_EQ(Controller(view)->GetSizingBand(), view->GetBands()->GetItem(0));
  MoveTo(site, {from.X + 30, from.Y});
  Up();
  EXPECT_EQ(Controller(view)->GetSizingBand(), nullptr);
  EXPECT_EQ(view->GetBands()->GetItem(0)->GetWidth(), start + 30);
  EXPECT_EQ(Events, (std::vector<std::string>{"B0"}));
}

// A column's header cell sized by its bottom edge, by tenths of a line.
struct TLineSizingCase {
  const char* Name;
  Integer Tenths;
  Integer Lines;
};
class TBandedLineSizingTest : public TBandedDragTest, public ::testing::WithParamInterface<TLineSizingCase> {};

// The header cell's bottom edge is dragged by a fraction of a line height, and the column's line
// count snaps to whole lines.
TEST_P(TBandedLineSizingTest, SnapsToWholeLines) {
  TqvGridBandedTableView* view = DragView({"AB"});
  const Integer line = Header(view)->GetLineHeight();
  const TRect cell = Cell(view, 'A')->GetBounds();
  // One pixel above the cell's bottom lies on its vertical sizing edge.
  const TPoint from{LeftQuarter(cell).X, cell.Bottom - 1};
  TOwned<TqvGridColumnHeaderVertSizingEdgeHitTest> hit =
      TqvCustomGridHitTest::Make<TqvGridColumnHeaderVertSizingEdgeHitTest>(from);
  hit->SetGridView(view);
  hit->SetColumn(Column(view, 'A'));
  TqvGridSite* site = view->GetSite();
  ASSERT_TRUE(site->BeginDragAndDropOf(hit.get(), from));
  Pump();
  EXPECT_EQ(Controller(view)->GetVertSizingColumn(), Column(view, 'A'));
  // Line times Tenths over 10 is rounded down by integer division; for example, with a 20 px line,
  // Tenths 6 moves 12 px.
  MoveTo(site, {from.X, from.Y + line * GetParam().Tenths / 10});
  Up();
  EXPECT_EQ(Controller(view)->GetVertSizingColumn(), nullptr);
  EXPECT_EQ(Column(view, 'A')->GetPosition()->GetLineCount(), GetParam().Lines);
  EXPECT_EQ(Events, (std::vector<std::string>{"A"}));
}
// The line count becomes one plus the rounded number of lines dragged: 4 tenths stays at 1, 6
// tenths gives 2, 24 tenths gives 3. Dragging up never goes below 1.
INSTANTIATE_TEST_SUITE_P(Lines, TBandedLineSizingTest,
                         ::testing::Values(TLineSizingCase{"Unchanged", 0, 1}, TLineSizingCase{"LessThanHalfALine", 4, 1},
                                           TLineSizingCase{"MoreThanHalfALine", 6, 2},
                                           TLineSizingCase{"TwoAndAHalfLines", 24, 3},
                                           TLineSizingCase{"UpwardsNeverBelowOne", -9, 1}),
                         TCaseNameFromDescription());

}  // namespace
