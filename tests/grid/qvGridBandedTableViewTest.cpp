// The banded table view's model: bands in fixed-kind order, column placement in band rows, the
// visible column order, band visibility, options, styles and the stored layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid/qvGridBandedTableView.h"
#include "platform/rtl/StringList.h"
#include "qvGridBandedArrangementTestSupport.h"
#include "support/CaseNames.h"
#include "support/StoredLayout.h"

namespace {

// The banded view must be listed among the registered grid views under its display text. Its
// column and style sheet classes must be found by class name so that streamed layouts can create
// them.
TEST_F(TBandedViewTest, RegisteredAsViewKindAndForStreaming) {
  TqvRegisteredClasses* kinds = GetRegisteredGridViews();
  const Integer index = kinds->IndexOf(&TqvGridBandedTableView::StaticClass());
  ASSERT_NE(index, -1);
  EXPECT_EQ(kinds->GetDisplayText(index), "Banded Table");
  EXPECT_NE(GetClass("TqvGridBandedColumn"), nullptr);
  EXPECT_NE(GetClass("TqvGridBandedTableViewStyleSheet"), nullptr);
}

// A column made while the view has no bands stays outside every band, with all position indexes
// -1, and is not visible. Columns made once bands exist join the first visible band and are
// appended to its row. Here that is the left-fixed band 1, since left-fixed bands come first. The
// earlier column does not join.
TEST_F(TBandedViewTest, ColumnsJoinTheFirstVisibleBandOnlyOnceOneExists) {
  TqvGridBandedTableView* view = AddBandedView(0, 1);
  TqvGridBandedColumn* lonely = Column(view, 'A');
  EXPECT_EQ(lonely->GetPosition()->GetBandIndex(), -1);
  EXPECT_EQ(lonely->GetPosition()->GetRowIndex(), -1);
  EXPECT_EQ(lonely->GetPosition()->GetColIndex(), -1);
  EXPECT_FALSE(lonely->GetActuallyVisible());
  EXPECT_EQ(VisibleColumns(view), "");

  view->GetBands()->Add();
  view->GetBands()->Add()->SetFixedKind(fkLeft);
  TqvGridBandedColumn* joined = view->CreateColumn();
  joined->SetCaption("B");
  TqvGridBandedColumn* next = view->CreateColumn();
  next->SetCaption("C");
  EXPECT_EQ(joined->GetPosition()->GetBandIndex(), 1) << "the left-fixed band is the first visible one";
  EXPECT_EQ(Rows(view->GetBands()->GetItem(1)), "BC");
  EXPECT_EQ(lonely->GetPosition()->GetBandIndex(), -1);
  EXPECT_EQ(VisibleColumns(view), "BC");
}

struct TPlacementCase {
  const char* Name;
  const char* Start;
  char Column;
  Integer RowIndex;  // applied first unless kKeep
  Integer ColIndex;  // applied second unless kKeep
  const char* Expected;
};
// kKeep lies outside every valid index and differs from the -1 and -3 the cases pass, so it can
// mean "leave this index alone" without clashing with a tested value.
constexpr Integer kKeep = -100;

class TBandedPlacementTest : public TBandedViewTest, public ::testing::WithParamInterface<TPlacementCase> {};

// After the move, every column must still sit in a row. The band's rows must hold each column
// exactly at the row and column index its position reports, so positions and row contents agree.
TEST_P(TBandedPlacementTest, MovesTheColumnAndKeepsRowsNonEmpty) {
  const TPlacementCase& c = GetParam();
  TqvGridBandedTableView* view = AddBandedView(1, 5);
  Arrange(view, 0, c.Start);
  TqvGridBandedColumnPosition* position = Column(view, c.Column)->GetPosition();
  if (c.RowIndex != kKeep) position->SetRowIndex(c.RowIndex);
  if (c.ColIndex != kKeep) position->SetColIndex(c.ColIndex);
  EXPECT_EQ(Rows(view->GetBands()->GetItem(0)), c.Expected);
  for (char caption = 'A'; caption <= 'E'; ++caption) {
    TqvGridBandedColumnPosition* p = Column(view, caption)->GetPosition();
    ASSERT_GE(p->GetRowIndex(), 0);
    EXPECT_EQ(view->GetBands()->GetItem(0)->GetRows()->GetItem(p->GetRowIndex())->GetItem(p->GetColIndex()),
              Column(view, caption));
  }
}

// A row index at or beyond the row count adds just one row. A row emptied by the move is removed,
// so A/BD/CE with A moved to row 2 gives BD/CEA. An in-row index counts the moving column itself,
// so B to index 3 in ABCDE lands before D. Negative indexes change nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, TBandedPlacementTest,
    ::testing::Values(TPlacementCase{"RowAtCountAppendsOneRow", "ABCDE", 'B', 1, kKeep, "ACDE/B"},
                      TPlacementCase{"RowBeyondCountAppendsOneRow", "ABCDE", 'B', 7, kKeep, "ACDE/B"},
                      TPlacementCase{"OnlyColumnOfRowMovesDown", "AD/BE/C", 'C', 0, kKeep, "ADC/BE"},
                      TPlacementCase{"OnlyColumnToRowTwoOfThree", "A/BD/CE", 'A', 2, kKeep, "BD/CEA"},
                      TPlacementCase{"InRowMoveRightCountsItself", "ABCDE", 'B', kKeep, 3, "ACBDE"},
                      TPlacementCase{"InRowMoveLeft", "ABCDE", 'D', kKeep, 0, "DABCE"},
                      TPlacementCase{"ColumnBeyondRowAppends", "ABCDE", 'A', kKeep, 9, "BCDEA"},
                      TPlacementCase{"RowAndColumnTogether", "ABC/DE", 'A', 1, 1, "BC/DAE"},
                      TPlacementCase{"NegativeRowIgnored", "AB/CDE", 'C', -1, kKeep, "AB/CDE"},
                      TPlacementCase{"NegativeColumnIgnored", "AB/CDE", 'D', kKeep, -3, "AB/CDE"}),
    TCaseNameFromDescription());

// Band index 5 with only two bands stores -1, takes C out of band 0's rows and hides it. Moving C
// to band 1 afterwards puts it back in the visible order after A and B.
TEST_F(TBandedViewTest, BandIndexOutOfRangeLeavesTheBandAndFreesItsRow) {
  TqvGridBandedTableView* view = AddBandedView(2, 3);
  Arrange(view, 0, "AB/C");
  TqvGridBandedColumnPosition* position = Column(view, 'C')->GetPosition();
  position->SetBandIndex(5);
  EXPECT_EQ(position->GetBandIndex(), -1);
  EXPECT_EQ(Rows(view->GetBands()->GetItem(0)), "AB");
  EXPECT_FALSE(Column(view, 'C')->GetActuallyVisible());
  position->SetBandIndex(1);
  EXPECT_EQ(Rows(view->GetBands()->GetItem(1)), "C");
  EXPECT_EQ(VisibleColumns(view), "ABC");
}

// Value is the line count set and Stored the one read back; 0 and -4 both come back as 1.
struct TLineCountCase {
  Integer Value, Stored;
};
class TBandedLineCountTest : public TBandedViewTest, public ::testing::WithParamInterface<TLineCountCase> {};

TEST_P(TBandedLineCountTest, NeverBelowOne) {
  TqvGridBandedTableView* view = AddBandedView(1, 1);
  Column(view, 'A')->GetPosition()->SetLineCount(GetParam().Value);
  EXPECT_EQ(Column(view, 'A')->GetPosition()->GetLineCount(), GetParam().Stored);
}
INSTANTIATE_TEST_SUITE_P(Values, TBandedLineCountTest,
                         ::testing::Values(TLineCountCase{0, 1}, TLineCountCase{-4, 1}, TLineCountCase{1, 1},
                                           TLineCountCase{3, 3}));

TEST_F(TBandedViewTest, RowLinesCountOnlyVisibleColumnsAndRows) {
  TqvGridBandedTableView* view = AddBandedView(1, 4);
  Arrange(view, 0, "AB/C/D");
  Column(view, 'B')->GetPosition()->SetLineCount(2);
  Column(view, 'D')->GetPosition()->SetLineCount(3);
  Column(view, 'C')->SetVisible(false);
  TqvGridBandRows* rows = view->GetBands()->GetItem(0)->GetRows();
  EXPECT_EQ(rows->GetCount(), 3) << "a row whose columns are all hidden is kept";
  ASSERT_EQ(rows->GetVisibleCount(), 2);
  EXPECT_EQ(rows->GetItem(0)->GetLineCount(), 2);
  EXPECT_EQ(rows->GetItem(2)->GetLineOffset(), 2);
  EXPECT_EQ(rows->GetVisibleIndexAtLine(0), 0);
  EXPECT_EQ(rows->GetVisibleIndexAtLine(1), 0);
  EXPECT_EQ(rows->GetVisibleIndexAtLine(4), 1);
  EXPECT_EQ(rows->GetVisibleIndexAtLine(5), -1);
  EXPECT_EQ(rows->GetVisibleIndexAtLine(-1), -1);
  EXPECT_TRUE(Column(view, 'D')->IsBottom());
  EXPECT_FALSE(Column(view, 'A')->IsBottom());
  EXPECT_EQ(Column(view, 'C')->GetPosition()->GetVisibleRowIndex(), -1);
  EXPECT_EQ(Column(view, 'D')->GetPosition()->GetVisibleRowIndex(), 1);
}

struct TVisibleBandsCase {
  const char* Name;
  std::vector<TqvGridBandFixedKind> Kinds;
  std::vector<bool> Visible;
  const char* Order;
  // FixedKinds is what GetFixedKinds returns. The cases give 0 with no fixed band, 1 with left
  // only, 2 with right only and 3 with both.
  Integer LeftCount, RightCount, FixedKinds;
};
class TBandedVisibleBandsTest : public TBandedViewTest, public ::testing::WithParamInterface<TVisibleBandsCase> {};

// Visible bands list left-fixed bands first, then unfixed, then right-fixed, each group in
// collection order; kinds none, left, none, left, right give 13024. A hidden band leaves the list
// and its kind's count. The first and last index lookups per kind are checked against the left and
// right counts.
TEST_P(TBandedVisibleBandsTest, LeftFixedThenScrollingThenRightFixed) {
  const TVisibleBandsCase& c = GetParam();
  TqvGridBandedTableView* view = AddBandedView(static_cast<Integer>(c.Kinds.size()), 0);
  TqvGridBands* bands = view->GetBands();
  for (size_t i = 0; i < c.Kinds.size(); ++i) {
    bands->GetItem(static_cast<Integer>(i))->SetFixedKind(c.Kinds[i]);
    bands->GetItem(static_cast<Integer>(i))->SetVisible(c.Visible[i]);
  }
  EXPECT_EQ(VisibleBands(bands), c.Order);
  EXPECT_EQ(bands->GetFixedLeftCount(), c.LeftCount);
  EXPECT_EQ(bands->GetFixedRightCount(), c.RightCount);
  EXPECT_EQ(bands->GetFixedKinds(), c.FixedKinds);
  EXPECT_EQ(bands->GetFirstIndex(fkNone), c.LeftCount);
  EXPECT_EQ(bands->GetLastIndex(fkLeft), c.LeftCount - 1);
  EXPECT_EQ(bands->GetFirstIndex(fkRight), bands->GetVisibleCount() - c.RightCount);
  EXPECT_EQ(bands->GetLastIndex(fkNone), bands->GetVisibleCount() - c.RightCount - 1);
}
INSTANTIATE_TEST_SUITE_P(
    Kinds, TBandedVisibleBandsTest,
    ::testing::Values(
        TVisibleBandsCase{"RightFixedFirstStaysLast", {fkRight, fkNone, fkLeft}, {true, true, true}, "210", 1, 1, 3},
        TVisibleBandsCase{"LeftFixedKeepCollectionOrder",
                          {fkNone, fkLeft, fkNone, fkLeft, fkRight},
                          {true, true, true, true, true},
                          "13024",
                          2,
                          1,
                          3},
        TVisibleBandsCase{"HiddenBandsLeaveTheList", {fkLeft, fkNone, fkRight, fkNone}, {false, true, true, true}, "132", 0, 1, 2},
        TVisibleBandsCase{"NoneFixed", {fkNone, fkNone}, {true, true}, "01", 0, 0, 0},
        TVisibleBandsCase{"LeftOnly", {fkNone, fkLeft}, {true, true}, "10", 1, 0, 1}),
    TCaseNameFromDescription());

// Moving band 2 to collection index 0 puts it first in both the collection and the visible list.
TEST_F(TBandedViewTest, BandIndexMoveRelistsVisibleBands) {
  TqvGridBandedTableView* view = AddBandedView(3, 0);
  view->GetBands()->GetItem(2)->SetIndex(0);
  EXPECT_EQ(view->GetBands()->GetItem(0)->GetCaption(), "B2");
  EXPECT_EQ(view->GetBands()->GetVisibleItem(0)->GetCaption(), "B2");
}

// Band 0 is right-fixed, band 1 unfixed and band 2 left-fixed. Unlike the band order, the visible
// columns go: the left-fixed band's D, then the right-fixed band's B, then the unfixed band's
// columns row by row (E, A, C). Moving C to index 0 of its row puts it before A.
TEST_F(TBandedViewTest, VisibleColumnsOrderedLeftFixedRightFixedThenScrolling) {
  TqvGridBandedTableView* view = AddBandedView(3, 5);
  TqvGridBands* bands = view->GetBands();
  bands->GetItem(0)->SetFixedKind(fkRight);
  bands->GetItem(2)->SetFixedKind(fkLeft);
  Arrange(view, 1, "E/AC");
  Arrange(view, 0, "B");
  Arrange(view, 2, "D");
  EXPECT_EQ(VisibleColumns(view), "DBEAC");
  Column(view, 'C')->GetPosition()->SetColIndex(0);
  EXPECT_EQ(VisibleColumns(view), "DBECA");
  EXPECT_FALSE(Column(view, 'D')->CanScroll());
  EXPECT_FALSE(Column(view, 'B')->CanScroll());
  EXPECT_TRUE(Column(view, 'A')->CanScroll());
}

// Hiding band 1 removes B and C from the visible columns. Band 0, then the only visible band,
// reports that it cannot hide, yet SetVisible(false) still hides it. Showing band 1 again brings B
// and C back while band 0 stays hidden.
TEST_F(TBandedViewTest, HidingABandHidesItsColumnsAndShowingBringsThemBack) {
  TqvGridBandedTableView* view = AddBandedView(2, 3);
  Arrange(view, 1, "B/C");
  TqvGridBand* band = view->GetBands()->GetItem(1);
  EXPECT_TRUE(band->CanHide());
  band->SetVisible(false);
  EXPECT_EQ(VisibleColumns(view), "A");
  EXPECT_FALSE(Column(view, 'B')->GetActuallyVisible());
  EXPECT_EQ(Column(view, 'B')->GetPosition()->GetVisibleBandIndex(), -1);
  EXPECT_FALSE(view->GetBands()->GetItem(0)->CanHide()) << "the only visible band";
  view->GetBands()->GetItem(0)->SetVisible(false);
  EXPECT_EQ(view->GetBands()->GetVisibleCount(), 0) << "code may hide the last visible band";
  band->SetVisible(true);
  EXPECT_EQ(VisibleColumns(view), "BC");
}

// Freeing band 0 drops A out of every band and shifts band 1 down to index 0, which B's band index
// follows. Freeing D removes it from its row. Freeing the last band leaves B with row index -1 and
// no visible columns.
TEST_F(TBandedViewTest, FreeingABandOrAColumnKeepsPositionsConsistent) {
  TqvGridBandedTableView* view = AddBandedView(2, 4);
  Arrange(view, 1, "BC/D");
  Free(view->GetBands()->GetItem(0));
  EXPECT_EQ(Column(view, 'A')->GetPosition()->GetBandIndex(), -1);
  EXPECT_EQ(Column(view, 'B')->GetPosition()->GetBandIndex(), 0);
  EXPECT_EQ(VisibleColumns(view), "BCD");
  Free(Column(view, 'D'));
  EXPECT_EQ(Rows(view->GetBands()->GetItem(0)), "BC");
  Free(view->GetBands()->GetItem(0));
  EXPECT_EQ(view->GetBands()->GetVisibleCount(), 0);
  EXPECT_EQ(Column(view, 'B')->GetPosition()->GetRowIndex(), -1);
  EXPECT_EQ(VisibleColumns(view), "");
}

// Assign copies the width, fixed kind, vertical header alignment, the HoldOwnColumnsOnly option
// and the caption. The target keeps its own Hidden flag.
TEST_F(TBandedViewTest, BandAssignLeavesHiddenAlone) {
  TqvGridBandedTableView* view = AddBandedView(2, 0);
  TqvGridBand* source = view->GetBands()->GetItem(0);
  TqvGridBand* target = view->GetBands()->GetItem(1);
  source->SetHidden(true);
  source->SetWidth(120);
  source->SetFixedKind(fkRight);
  source->SetHeaderAlignmentVert(vaBottom);
  source->GetOptions()->HoldOwnColumnsOnly = true;
  target->Assign(source);
  EXPECT_FALSE(target->GetHidden());
  EXPECT_EQ(target->GetWidth(), 120);
  EXPECT_EQ(target->GetFixedKind(), fkRight);
  EXPECT_EQ(target->GetHeaderAlignmentVert(), vaBottom);
  EXPECT_TRUE(target->GetOptions()->HoldOwnColumnsOnly);
  EXPECT_EQ(target->GetCaption(), "B0");
}

// Negative widths, heights and separator widths come back as 0, and a zero band header line count
// comes back as 1. The separator color reads as the painter's default until a color is set.
TEST_F(TBandedViewTest, SettersClampAtTheirBounds) {
  TqvGridBandedTableView* view = AddBandedView(1, 0);
  TqvGridBand* band = view->GetBands()->GetItem(0);
  band->SetWidth(-5);
  EXPECT_EQ(band->GetWidth(), 0);
  TqvGridBandedTableOptionsView* options = view->GetOptionsView();
  options->SetBandHeaderHeight(-3);
  options->SetBandHeaderLineCount(0);
  options->SetFixedBandSeparatorWidth(-1);
  EXPECT_EQ(options->GetBandHeaderHeight(), 0);
  EXPECT_EQ(options->GetBandHeaderLineCount(), 1);
  EXPECT_EQ(options->GetFixedBandSeparatorWidth(), 0);
  EXPECT_EQ(options->GetFixedBandSeparatorColor(), options->GetLookAndFeelPainter()->DefaultFixedSeparatorColor());
  options->SetFixedBandSeparatorColor(clRed);
  EXPECT_EQ(options->GetFixedBandSeparatorColor(), clRed);
}

// With no styles assigned, band background and band header params come from the look-and-feel
// painter's defaults. Asking for a band header's params raises OnGetBandHeaderStyle with that
// band. The background bitmaps map each bitmap index onto a style index, and the header bitmap
// onto the header style.
TEST_F(TBandedViewTest, BandStylesDefaultToThePainterAndBitmapsFollowThem) {
  TqvGridBandedTableView* view = AddBandedView(1, 0);
  TqvGridBandedTableViewStyles* styles = view->GetStyles();
  TqvLookAndFeelPainterClass painter = styles->GetLookAndFeelPainter();
  TqvViewParams params;
  styles->GetViewParams(TqvGridBandedTableViewStyles::vsBandBackground, nullptr, nullptr, params);
  EXPECT_EQ(params.Color, painter->DefaultBandBackgroundColor());
  EXPECT_EQ(params.TextColor, painter->DefaultBandBackgroundTextColor());
  TqvGridBand* heard = nullptr;
  styles->OnGetBandHeaderStyle = [&](TqvGridBandedTableView*, TqvGridBand* ABand, TqvStyle*&) { heard = ABand; };
  styles->GetBandHeaderParams(view->GetBands()->GetItem(0), params);
  EXPECT_EQ(heard, view->GetBands()->GetItem(0));
  EXPECT_EQ(params.Color, painter->DefaultHeaderColor());
  TqvGridBandedTableBackgroundBitmaps* bitmaps = view->GetBackgroundBitmaps();
  EXPECT_EQ(bitmaps->GetBitmapStyleIndex(9), 15);
  EXPECT_EQ(bitmaps->GetBitmapStyleIndex(10), 16);
  EXPECT_EQ(bitmaps->GetBitmapStyleIndex(TqvGridTableBackgroundBitmaps::bbHeader), TqvGridTableViewStyles::vsHeader);
}

// A band's background and header params fall back to the painter, and its header style event
// receives the band. A column's content matches the view's record content until its band gets a
// content style. After that, only that band's columns take it, and Assign hands the same style
// object to the target band.
TEST_F(TBandedViewTest, BandStylesFallBackToTheViewAndColumnsToTheirBand) {
  TqvGridBandedTableView* view = AddBandedView(2, 2);
  Arrange(view, 1, "B");
  TqvGridBand* band = view->GetBands()->GetItem(1);
  TqvLookAndFeelPainterClass painter = view->GetStyles()->GetLookAndFeelPainter();
  TqvViewParams params;
  band->GetStyles()->GetViewParams(TqvGridBandStyles::bsBackground, band, nullptr, params);
  EXPECT_EQ(params.Color, painter->DefaultBandBackgroundColor());
  TqvGridBand* heard = nullptr;
  band->GetStyles()->OnGetHeaderStyle = [&](TqvGridBandedTableView*, TqvGridBand* ABand, TqvStyle*&) { heard = ABand; };
  band->GetStyles()->GetHeaderParams(params);
  EXPECT_EQ(heard, band);
  EXPECT_EQ(params.TextColor, painter->DefaultHeaderTextColor());

  TqvViewParams viewContent, columnContent;
  view->GetStyles()->GetRecordContentParams(nullptr, Column(view, 'B'), viewContent);
  Column(view, 'B')->GetStyles()->GetContentParams(nullptr, columnContent);
  EXPECT_EQ(columnContent.Color, viewContent.Color);
  auto* style = New<TqvStyle>(FForm);
  style->SetColor(clLime);
  band->GetStyles()->SetContent(style);
  Column(view, 'B')->GetStyles()->GetContentParams(nullptr, columnContent);
  EXPECT_EQ(columnContent.Color, clLime) << "a column takes its band's content";
  Column(view, 'A')->GetStyles()->GetContentParams(nullptr, columnContent);
  EXPECT_EQ(columnContent.Color, viewContent.Color) << "another band's content is not taken";
  TqvGridBand* copy = view->GetBands()->GetItem(0);
  copy->Assign(band);
  EXPECT_EQ(copy->GetStyles()->GetContent(), style);
}

struct TPermissionCase {
  bool ViewAllows, ItemAllows, Expected;
};
class TBandedPermissionTest : public TBandedViewTest, public ::testing::WithParamInterface<TPermissionCase> {};

// Band moving, band sizing and column vertical sizing each need both the view's customize option
// and the item's own option switched on. The four cases cover every combination.
TEST_P(TBandedPermissionTest, ViewAndItemMustBothAllow) {
  const TPermissionCase& c = GetParam();
  TqvGridBandedTableView* view = AddBandedView(1, 1);
  TqvGridBand* band = view->GetBands()->GetItem(0);
  TqvGridBandedTableOptionsCustomize* customize = view->GetOptionsCustomize();
  customize->BandMoving = customize->BandSizing = c.ViewAllows;
  customize->SetColumnVertSizing(c.ViewAllows);
  band->GetOptions()->Moving = band->GetOptions()->Sizing = c.ItemAllows;
  Column(view, 'A')->GetOptions()->SetVertSizing(c.ItemAllows);
  EXPECT_EQ(band->CanMove(), c.Expected);
  EXPECT_EQ(band->CanSize(), c.Expected);
  EXPECT_EQ(Column(view, 'A')->CanVertSize(), c.Expected);
}
INSTANTIATE_TEST_SUITE_P(Flags, TBandedPermissionTest,
                         ::testing::Values(TPermissionCase{true, true, true}, TPermissionCase{true, false, false},
                                           TPermissionCase{false, true, false},
                                           TPermissionCase{false, false, false}));

// The SavedRowIndex of 2 written before loading is replaced by the SetRowIndex(0) made while
// loading, since C ends in row 0. While loading, the position setters change no rows. EndLoading
// applies them, giving C and B in row 0 and A in row 1.
TEST_F(TBandedViewTest, LoadedColumnsTakeTheirSavedRowsAndPlacesAfterLoading) {
  TqvGridBandedTableView* view = AddBandedView(1, 3);
  Column(view, 'C')->GetPosition()->SavedRowIndex = 2;
  view->BeginLoading();
  Column(view, 'C')->GetPosition()->SetRowIndex(0);
  Column(view, 'C')->GetPosition()->SetColIndex(0);
  Column(view, 'A')->GetPosition()->SetRowIndex(1);
  Column(view, 'A')->GetPosition()->SetColIndex(0);
  Column(view, 'B')->GetPosition()->SetColIndex(1);
  EXPECT_EQ(Rows(view->GetBands()->GetItem(0)), "ABC") << "only saved while loading";
  view->EndLoading();
  EXPECT_EQ(Rows(view->GetBands()->GetItem(0)), "CB/A");
  EXPECT_EQ(VisibleColumns(view), "CBA");
}

// ---------------------------------------------------------------------------------------------
// Stored layout

struct TStoredBands {
  // The band entries as a layout storage would list them, kept apart from the view's own stored
  // layout with its column entries.
  std::vector<TStoredChild> Bands;
  TStoredLayout View;
};

// Reads each band child that the bands collection enumerates, keeping its object name, class name
// and properties, then stores the view's layout.
TStoredBands StoreBandedLayout(TqvGridBandedTableView* AView) {
  TStoredBands stored;
  TStringList children;
  AView->GetBands()->GetChildren(&children);
  for (Integer i = 0; i < children.GetCount(); ++i) {
    auto* band = static_cast<TqvGridBand*>(children.GetObject(i));
    stored.Bands.push_back({band->GetObjectName(), band->ClassName(), ReadProperties(band)});
  }
  stored.View = StoreLayout(AView);
  return stored;
}

// As a layout storage restores it while the view loads: each stored band, in the order given,
// matched by its name or made, and all its properties written ("Index" among them); then the
// bands the layout no longer holds freed; then the columns.
enum TBandEntryOrder { beoStored, beoReversed };

// An entry whose band is neither found nor made is skipped and writes nothing. Everything runs
// between BeginLoading and EndLoading, so stored Index values and column positions take effect
// only at EndLoading.
void RestoreBandedLayout(TqvGridBandedTableView* AView, const TStoredBands& AStored,
                         TBandEntryOrder AOrder = beoStored) {
  AView->BeginLoading();
  TqvGridBands* bands = AView->GetBands();
  std::vector<const TStoredChild*> entries;
  for (const TStoredChild& child : AStored.Bands) entries.push_back(&child);
  // Reversing only the entry order lets a test check that the result does not depend on the order
  // in which the storage walks the entries.
  if (AOrder == beoReversed) std::reverse(entries.begin(), entries.end());
  std::vector<TqvGridBand*> matched;
  for (const TStoredChild* child : entries) {
    TqvGridBand* band = nullptr;
    for (Integer i = 0; i < bands->GetCount() && !band; ++i)
      if (bands->GetItem(i)->GetObjectName() == child->Name) band = bands->GetItem(i);
    // CreateChild is reached only when no band has the entry's name. It may return null, for
    // example for a name that is not "Band" followed by digits.
    if (!band) band = dynamic_cast<TqvGridBand*>(bands->CreateChild(child->Name, child->ClassName));
    if (!band) continue;
    matched.push_back(band);
    WriteProperties(band, child->Properties);
  }
  // Walks backwards so that deleting a band does not shift the bands not yet visited.
  for (Integer i = bands->GetCount() - 1; i >= 0; --i)
    if (std::find(matched.begin(), matched.end(), bands->GetItem(i)) == matched.end())
      bands->DeleteChild(bands->GetItem(i)->GetObjectName(), bands->GetItem(i));
  RestoreLayout(AView, AStored.View);
  AView->EndLoading();
}

// The stored columns of ASource renamed after the columns of ATarget.
TStoredBands ForView(TStoredBands AStored, TqvGridBandedTableView* ASource, TqvGridBandedTableView* ATarget) {
  // Columns are matched by index: the i-th column of ASource is renamed after the i-th of ATarget,
  // so both views need the same columns in the same order. AStored is taken by value, so the
  // caller's layout is untouched.
  for (TStoredChild& child : AStored.View.Children)
    for (Integer i = 0; i < ASource->GetColumnCount(); ++i)
      if (child.Name == ASource->GetColumn(i)->GetName()) child.Name = ATarget->GetColumn(i)->GetName();
  return AStored;
}

// Overwrites every property named AName; a name that is not present adds nothing.
void SetStored(std::vector<std::pair<String, Variant>>& AProperties, const String& AName, const Variant& AValue) {
  for (auto& property : AProperties)
    if (property.first == AName) property.second = AValue;
}

// The view lists the bands collection as its first stored child. A band's entry holds Caption,
// Width, Visible, Hidden and Index in that order, compared as strings. A column reports its row
// and band index as stored properties.
TEST_F(TBandedViewTest, StoredLayoutNamesBandsAndColumnPositions) {
  TqvGridBandedTableView* view = AddBandedView(2, 2);
  Arrange(view, 1, "A/B");
  view->GetBands()->GetItem(1)->SetWidth(80);
  TStringList children;
  view->GetStoredChildren(&children);
  ASSERT_GE(children.GetCount(), 3);
  EXPECT_EQ(children.GetObject(0), view->GetBands());
  TStoredBands stored = StoreBandedLayout(view);
  ASSERT_EQ(stored.Bands.size(), 2u);
  EXPECT_EQ(stored.Bands[1].Name, "Band1");
  EXPECT_EQ(stored.Bands[1].ClassName, "TqvGridBand");
  const std::vector<std::pair<String, Variant>> expected = {
      {"Caption", "B1"}, {"Width", 80}, {"Visible", true}, {"Hidden", false}, {"Index", 1}};
  ASSERT_EQ(stored.Bands[1].Properties.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(stored.Bands[1].Properties[i].first, expected[i].first);
    EXPECT_EQ(VarToStr(stored.Bands[1].Properties[i].second), VarToStr(expected[i].second));
  }
  Variant value;
  Column(view, 'B')->GetStoredPropertyValue("RowIndex", value);
  EXPECT_EQ(value.AsInteger(), 1);
  Column(view, 'B')->GetStoredPropertyValue("BandIndex", value);
  EXPECT_EQ(value.AsInteger(), 1);
}

// How a stored layout of three bands ("B0" left-fixed and narrow, "B1" hidden, "B2" with two
// rows) meets a view: the bands the view has, the order the storage walks the band entries in,
// and the names of the entries (a foreign storage may list them under other indexes than their
// "Index").
struct TBandRoundTripCase {
  const char* Name;
  Integer TargetBands;
  TBandEntryOrder Order;
  const char* EntryNames;  // entry i stored as "Band<digit i>"
};
class TBandedRoundTripTest : public TBandedViewTest, public ::testing::WithParamInterface<TBandRoundTripCase> {};

// After band 2 moves to index 0 the collection reads B2, B0, B1. The following calls therefore
// make B2 left-fixed, B0 hidden and 150 wide, and B1 40 wide. The restored target must match the
// source band by band in caption, width, visibility and rows, and also in visible column order.
TEST_P(TBandedRoundTripTest, EveryBandTakesItsOwnSettingsAndColumns) {
  const TBandRoundTripCase& c = GetParam();
  TqvGridBandedTableView* source = AddBandedView(3, 5);
  Arrange(source, 0, "E/DA");
  Arrange(source, 2, "C/B");
  source->GetBands()->GetItem(2)->SetIndex(0);
  source->GetBands()->GetItem(1)->SetWidth(150);
  source->GetBands()->GetItem(1)->SetVisible(false);
  source->GetBands()->GetItem(0)->SetFixedKind(fkLeft);
  source->GetBands()->GetItem(2)->SetWidth(40);
  TStoredBands stored = StoreBandedLayout(source);
  // Entry i is renamed "Band" plus the i-th character of EntryNames, so "201" names entry 0 Band2.
  for (size_t i = 0; i < stored.Bands.size(); ++i) stored.Bands[i].Name = String("Band") + c.EntryNames[i];

  TqvGridBandedTableView* target = AddBandedView(c.TargetBands, 5);
  // Captions T0, T1, ... differ from every stored caption, so any band that was not restored fails
  // the caption check.
  for (Integer i = 0; i < c.TargetBands; ++i) target->GetBands()->GetItem(i)->SetCaption("T" + std::to_string(i));
  RestoreBandedLayout(target, ForView(stored, source, target), c.Order);
  ASSERT_EQ(target->GetBands()->GetCount(), 3);
  for (Integer i = 0; i < 3; ++i) {
    TqvGridBand* expected = source->GetBands()->GetItem(i);
    TqvGridBand* restored = target->GetBands()->GetItem(i);
    EXPECT_EQ(restored->GetCaption(), expected->GetCaption()) << i;
    EXPECT_EQ(restored->GetWidth(), expected->GetWidth()) << i;
    EXPECT_EQ(restored->GetVisible(), expected->GetVisible()) << i;
    EXPECT_EQ(Rows(restored), Rows(expected)) << i;
    EXPECT_EQ(restored->GetObjectName(), "Band" + std::to_string(i)) << "stored names end with loading";
  }
  EXPECT_EQ(VisibleColumns(target), VisibleColumns(source));
}
// The targets have fewer, more or as many bands as stored, the entries are walked in either order,
// and some entry names disagree with the stored Index. All must give the source's layout, so the
// result follows the stored Index, not the entry names or their order.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TBandedRoundTripTest,
    ::testing::Values(TBandRoundTripCase{"IntoOneBand", 1, beoStored, "012"},
                      TBandRoundTripCase{"IntoOneBandEntriesReversed", 1, beoReversed, "012"},
                      TBandRoundTripCase{"IntoFiveBandsTheRestFreed", 5, beoStored, "012"},
                      TBandRoundTripCase{"IntoFiveBandsEntriesReversed", 5, beoReversed, "012"},
                      TBandRoundTripCase{"EntriesNamedOutOfIndexOrder", 3, beoStored, "201"},
                      TBandRoundTripCase{"EntriesNamedOutOfIndexOrderReversed", 2, beoReversed, "120"}),
    TCaseNameFromDescription());

// Stored "Index" values read while loading: set last, in ascending order, clamped.
struct TBandLoadedIndexCase {
  const char* Name;
  // One stored Index per band, in collection order. A null Variant, like the unreadable string,
  // leaves that band without an index of its own.
  Variant Indexes[3];
  const char* Order;  // captions of the bands in collection order afterwards
};
class TBandedLoadedIndexTest : public TBandedViewTest, public ::testing::WithParamInterface<TBandLoadedIndexCase> {};

// Each band's Index is written while loading, and no band moves before EndLoading. The indexes are
// then applied in ascending order with clamping. For {1, 2, -3}, Z moves to 0, then X to 1 and Y
// to 2, giving ZXY. For {"first", 0, 1}, X has no index, so Y to 0 and Z to 1 push X last.
TEST_P(TBandedLoadedIndexTest, AppliedInAscendingOrderOnceLoaded) {
  TqvGridBandedTableView* view = AddBandedView(3, 0);
  TqvGridBands* bands = view->GetBands();
  for (Integer i = 0; i < 3; ++i) bands->GetItem(i)->SetCaption(String(1, static_cast<char>('X' + i)));
  view->BeginLoading();
  for (Integer i = 0; i < 3; ++i) {
    TqvGridBand* band = bands->GetItem(i);
    WriteProperties(band, {{"Index", GetParam().Indexes[i]}});
    EXPECT_EQ(band->GetIndex(), i) << "no band moves while the others are still matched by name";
  }
  view->EndLoading();
  std::string order;
  for (Integer i = 0; i < 3; ++i) order += bands->GetItem(i)->GetCaption();
  EXPECT_EQ(order, GetParam().Order);
  // All three bands are unfixed, so the visible list follows the new collection order.
  EXPECT_EQ(VisibleBands(bands), "012");
}
INSTANTIATE_TEST_SUITE_P(
    Indexes, TBandedLoadedIndexTest,
    ::testing::Values(TBandLoadedIndexCase{"InOrder", {0, 1, 2}, "XYZ"},
                      TBandLoadedIndexCase{"Permuted", {2, 0, 1}, "YZX"},
                      TBandLoadedIndexCase{"BeyondTheCountGoesLast", {12, 0, 1}, "YZX"},
                      TBandLoadedIndexCase{"NegativeGoesFirst", {1, 2, -3}, "ZXY"},
                      TBandLoadedIndexCase{"UnreadableKeepsItsPlace", {"first", 0, 1}, "YZX"},
                      TBandLoadedIndexCase{"OnlySomeStored", {Variant::Null(), Variant::Null(), 0}, "ZXY"}),
    TCaseNameFromDescription());

// One column entry damaged; the damaged column B is in band 0 of the target, the stored layout
// puts A and B in row 0 and C in row 1 of band 1.
struct TBandDamagedCase {
  const char* Name;
  // The name of the property replaced in column B's stored entry.
  const char* Property;
  Variant Value;
  const char* Band0;  // rows of band 0 afterwards
  const char* Band1;  // rows of band 1 afterwards
};
class TBandedDamagedLayoutTest : public TBandedViewTest, public ::testing::WithParamInterface<TBandDamagedCase> {};

// The source keeps A, B and C in band 1 as AB/C; the target starts with all three in band 0 as
// BAC. An unreadable or out-of-range band or row index, or an unreadable column index, leaves B in
// band 0 while A and C are restored. A negative column index is dropped, so B is restored to AB/C.
// A row beyond the rows adds one row. An unreadable line count still restores B, with one line.
TEST_P(TBandedDamagedLayoutTest, DamagedEntryKeepsItsColumnAndTheRestIsRestored) {
  const TBandDamagedCase& c = GetParam();
  TqvGridBandedTableView* source = AddBandedView(2, 3);
  Arrange(source, 1, "AB/C");
  TStoredBands stored = StoreBandedLayout(source);
  // The source's column 1 is B, whose entry gets the damaged value; ForView below renames the
  // entry for the target.
  for (TStoredChild& child : stored.View.Children)
    if (child.Name == source->GetColumn(1)->GetName()) SetStored(child.Properties, c.Property, c.Value);

  TqvGridBandedTableView* target = AddBandedView(2, 3);
  Arrange(target, 0, "BAC");
  RestoreBandedLayout(target, ForView(stored, source, target));
  EXPECT_EQ(Rows(target->GetBands()->GetItem(0)), c.Band0);
  EXPECT_EQ(Rows(target->GetBands()->GetItem(1)), c.Band1);
  EXPECT_EQ(Column(target, 'B')->GetPosition()->GetLineCount(), 1);
  std::string visible = VisibleColumns(target);
  std::sort(visible.begin(), visible.end());
  EXPECT_EQ(visible, "ABC") << "no column is lost";
}
INSTANTIATE_TEST_SUITE_P(
    Entries, TBandedDamagedLayoutTest,
    ::testing::Values(TBandDamagedCase{"BandIndexNamesNoBand", "BandIndex", 9, "B", "A/C"},
                      TBandDamagedCase{"BandIndexNegative", "BandIndex", -7, "B", "A/C"},
                      TBandDamagedCase{"BandIndexNotANumber", "BandIndex", "left", "B", "A/C"},
                      TBandDamagedCase{"RowIndexNegative", "RowIndex", -2, "B", "A/C"},
                      TBandDamagedCase{"RowIndexNotANumber", "RowIndex", "x", "B", "A/C"},
                      TBandDamagedCase{"ColIndexNotANumber", "ColIndex", "?", "B", "A/C"},
                      TBandDamagedCase{"ColIndexNegativeIsIgnored", "ColIndex", -3, "", "AB/C"},
                      TBandDamagedCase{"RowBeyondTheRowsAppendsOne", "RowIndex", 6, "", "A/C/B"},
                      TBandDamagedCase{"LineCountNotANumber", "LineCount", "many", "", "AB/C"}),
    TCaseNameFromDescription());

// B is stored with band index -1, so restoring takes B out of the target's band 0 and hides it.
TEST_F(TBandedViewTest, ColumnStoredWithoutBandLeavesItsBand) {
  TqvGridBandedTableView* source = AddBandedView(1, 2);
  Column(source, 'B')->GetPosition()->SetBandIndex(-1);
  const TStoredBands stored = StoreBandedLayout(source);
  TqvGridBandedTableView* target = AddBandedView(1, 2);
  RestoreBandedLayout(target, ForView(stored, source, target));
  EXPECT_EQ(Column(target, 'B')->GetPosition()->GetBandIndex(), -1);
  EXPECT_EQ(Rows(target->GetBands()->GetItem(0)), "A");
  EXPECT_EQ(VisibleColumns(target), "A");
}

// Entry 2's name no longer parses, so its band is neither found nor made. The one-band target ends
// with Band0 and a newly made Band1 captioned B1. B's stored band index names the band that was
// not made, so band 0 keeps C and B while A moves to band 1.
TEST_F(TBandedViewTest, BandEntryWhoseNameDoesNotParseIsSkipped) {
  TqvGridBandedTableView* source = AddBandedView(3, 3);
  Arrange(source, 1, "A");
  Arrange(source, 2, "B");
  TStoredBands stored = StoreBandedLayout(source);
  stored.Bands[2].Name = "Band2?";
  TqvGridBandedTableView* target = AddBandedView(1, 3);
  RestoreBandedLayout(target, ForView(stored, source, target));
  ASSERT_EQ(target->GetBands()->GetCount(), 2);
  EXPECT_EQ(target->GetBands()->GetItem(1)->GetCaption(), "B1");
  EXPECT_EQ(Rows(target->GetBands()->GetItem(0)), "CB") << "B names a band that was not made: it stays";
  EXPECT_EQ(Rows(target->GetBands()->GetItem(1)), "A");
}

struct TBandStoredNameCase {
  const char* Name;
  const char* ObjectName;
  bool Made;
};
class TBandedStoredNameTest : public TBandedViewTest, public ::testing::WithParamInterface<TBandStoredNameCase> {};

// CreateChild makes a band only for "Band" followed by digits, with that exact case. Any other
// name returns null and adds nothing.
TEST_P(TBandedStoredNameTest, OnlyBandFollowedByDigitsMakesABand) {
  TqvGridBandedTableView* view = AddBandedView(0, 0);
  EXPECT_EQ(view->GetBands()->CreateChild(GetParam().ObjectName, "TqvGridBand") != nullptr, GetParam().Made);
  EXPECT_EQ(view->GetBands()->GetCount(), GetParam().Made ? 1 : 0);
}
INSTANTIATE_TEST_SUITE_P(Names, TBandedStoredNameTest,
                         ::testing::Values(TBandStoredNameCase{"Digits", "Band7", true},
                                           TBandStoredNameCase{"ManyDigits", "Band12", true},
                                           TBandStoredNameCase{"NoDigits", "Band", false},
                                           TBandStoredNameCase{"Negative", "Band-1", false},
                                           TBandStoredNameCase{"TrailingText", "Band1x", false},
                                           TBandStoredNameCase{"OtherPrefix", "band1", false},
                                           TBandStoredNameCase{"Empty", "", false}),
                         TCaseNameFromDescription());

// A class other than TqvGridBand makes no band. Writing a string that does not convert to Width or
// Visible throws EPropertyConvertError and keeps the old value. An Index of 12 set outside loading
// leaves the only band at 0, and an unknown property reads as null.
TEST_F(TBandedViewTest, StoredBandWithoutClassOrWithBadValuesChangesNothing) {
  TqvGridBandedTableView* view = AddBandedView(1, 0);
  TqvGridBands* bands = view->GetBands();
  EXPECT_EQ(bands->CreateChild("Band1", "TSomethingElse"), nullptr);
  EXPECT_EQ(bands->GetCount(), 1);
  TqvGridBand* band = bands->GetItem(0);
  band->SetWidth(40);
  EXPECT_THROW(band->SetPropertyValue("Width", "wide"), EPropertyConvertError);
  EXPECT_THROW(band->SetPropertyValue("Visible", "maybe"), EPropertyConvertError);
  EXPECT_EQ(band->GetWidth(), 40);
  EXPECT_TRUE(band->GetVisible());
  band->SetPropertyValue("Index", 12);
  EXPECT_EQ(band->GetIndex(), 0);
  Variant value;
  band->GetPropertyValue("Unknown", value);
  EXPECT_TRUE(value.IsNull());
}

}  // namespace
