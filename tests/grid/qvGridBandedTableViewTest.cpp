// The banded table view's model: bands in fixed-kind order, column placement in band rows, the
// visible column order, band visibility, options, styles and the stored layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/qvGridBandedTableView.h"
#include "platform/rtl/StringList.h"
#include "qvGridTestSupport.h"
#include "support/StoredLayout.h"

namespace {

class TBandedViewTest : public TGridTest {
 protected:
  // A top-level banded view with ABandCount bands ("B0", ...) and AColumnCount columns
  // (captions "A", "B", ...), every column at the end of row 0 of the first band.
  TqvGridBandedTableView* AddBandedView(Integer ABandCount, Integer AColumnCount) {
    auto* level = New<TqvGridLevel>(FForm);
    FGrid->GetRootLevel()->AddChild(level);
    auto* view = New<TqvGridBandedTableView>(FForm);
    view->SetName("Banded" + std::to_string(++FViewCount));
    level->SetGridView(view);
    for (Integer i = 0; i < ABandCount; ++i) view->GetBands()->Add()->SetCaption("B" + std::to_string(i));
    for (Integer i = 0; i < AColumnCount; ++i) {
      TqvGridBandedColumn* column = view->CreateColumn();
      column->SetCaption(String(1, static_cast<char>('A' + i)));
      column->SetName(view->GetName() + "col" + column->GetCaption());
    }
    return view;
  }
  static TqvGridBandedColumn* Column(TqvGridBandedTableView* AView, char ACaption) {
    return AView->GetColumn(ACaption - 'A');
  }
  // Rows of ABand as "AB/C": captions in row order, rows split by '/'.
  static std::string Rows(TqvGridBand* ABand) {
    std::string text;
    TqvGridBandRows* rows = ABand->GetRows();
    for (Integer r = 0; r < rows->GetCount(); ++r) {
      if (r > 0) text += '/';
      for (Integer c = 0; c < rows->GetItem(r)->GetCount(); ++c) text += rows->GetItem(r)->GetItem(c)->GetCaption();
    }
    return text;
  }
  // Lays the columns of AView out in band AIndex as ALayout ("AB/C") says.
  static void Arrange(TqvGridBandedTableView* AView, Integer ABand, const std::string& ALayout) {
    Integer row = 0;
    for (char c : ALayout) {
      if (c == '/') {
        ++row;
        continue;
      }
      TqvGridBandedColumnPosition* position = Column(AView, c)->GetPosition();
      position->SetBandIndex(-1);
      position->SetBandIndex(ABand);
      position->SetRowIndex(row);
    }
  }
  static std::string VisibleColumns(TqvGridBandedTableView* AView) {
    std::string text;
    for (Integer i = 0; i < AView->GetVisibleColumnCount(); ++i) {
      TqvGridBandedColumn* column = AView->GetVisibleColumn(i);
      EXPECT_EQ(column->GetVisibleIndex(), i);
      text += column->GetCaption();
    }
    return text;
  }
  static std::string VisibleBands(TqvGridBands* ABands) {
    std::string text;
    for (Integer i = 0; i < ABands->GetVisibleCount(); ++i) text += std::to_string(ABands->GetVisibleItem(i)->GetIndex());
    return text;
  }

  Integer FViewCount = 0;
};

TEST_F(TBandedViewTest, RegisteredAsViewKindAndForStreaming) {
  TqvRegisteredClasses* kinds = GetRegisteredGridViews();
  const Integer index = kinds->IndexOf(&TqvGridBandedTableView::StaticClass());
  ASSERT_NE(index, -1);
  EXPECT_EQ(kinds->GetDisplayText(index), "Banded Table");
  EXPECT_NE(GetClass("TqvGridBandedColumn"), nullptr);
  EXPECT_NE(GetClass("TqvGridBandedTableViewStyleSheet"), nullptr);
}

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
constexpr Integer kKeep = -100;

class TBandedPlacementTest : public TBandedViewTest, public ::testing::WithParamInterface<TPlacementCase> {};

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
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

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
  Integer LeftCount, RightCount, FixedKinds;
};
class TBandedVisibleBandsTest : public TBandedViewTest, public ::testing::WithParamInterface<TVisibleBandsCase> {};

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
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(TBandedViewTest, BandIndexMoveRelistsVisibleBands) {
  TqvGridBandedTableView* view = AddBandedView(3, 0);
  view->GetBands()->GetItem(2)->SetIndex(0);
  EXPECT_EQ(view->GetBands()->GetItem(0)->GetCaption(), "B2");
  EXPECT_EQ(view->GetBands()->GetVisibleItem(0)->GetCaption(), "B2");
}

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
  std::vector<TStoredChild> Bands;
  TStoredLayout View;
};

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

// As a layout storage restores it while the view loads: every band matched or made first, the
// bands no longer stored freed, "Index" set last in ascending order; then the columns.
void RestoreBandedLayout(TqvGridBandedTableView* AView, const TStoredBands& AStored) {
  AView->BeginLoading();
  TqvGridBands* bands = AView->GetBands();
  std::vector<TqvGridBand*> matched;
  for (const TStoredChild& child : AStored.Bands) {
    TqvGridBand* band = nullptr;
    for (Integer i = 0; i < bands->GetCount() && !band; ++i)
      if (bands->GetItem(i)->GetObjectName() == child.Name) band = bands->GetItem(i);
    if (!band) band = dynamic_cast<TqvGridBand*>(bands->CreateChild(child.Name, child.ClassName));
    matched.push_back(band);
  }
  for (Integer i = bands->GetCount() - 1; i >= 0; --i)
    if (std::find(matched.begin(), matched.end(), bands->GetItem(i)) == matched.end())
      bands->DeleteChild(bands->GetItem(i)->GetObjectName(), bands->GetItem(i));
  std::vector<std::pair<Variant, TqvGridBand*>> indexes;
  for (size_t i = 0; i < matched.size(); ++i) {
    if (!matched[i]) continue;
    std::vector<std::pair<String, Variant>> properties;
    for (const auto& property : AStored.Bands[i].Properties)
      if (property.first == "Index")
        indexes.emplace_back(property.second, matched[i]);
      else
        properties.push_back(property);
    WriteProperties(matched[i], properties);
  }
  std::stable_sort(indexes.begin(), indexes.end(), [](const auto& A, const auto& B) {
    return A.first.AsInteger() < B.first.AsInteger();
  });
  for (const auto& [index, band] : indexes) WriteProperties(band, {{"Index", index}});
  RestoreLayout(AView, AStored.View);
  AView->EndLoading();
}

// The stored columns of ASource renamed after the columns of ATarget.
TStoredBands ForView(TStoredBands AStored, TqvGridBandedTableView* ASource, TqvGridBandedTableView* ATarget) {
  for (TStoredChild& child : AStored.View.Children)
    for (Integer i = 0; i < ASource->GetColumnCount(); ++i)
      if (child.Name == ASource->GetColumn(i)->GetName()) child.Name = ATarget->GetColumn(i)->GetName();
  return AStored;
}

void SetStored(std::vector<std::pair<String, Variant>>& AProperties, const String& AName, const Variant& AValue) {
  for (auto& property : AProperties)
    if (property.first == AName) property.second = AValue;
}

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

TEST_F(TBandedViewTest, StoredLayoutRoundTripsWithReorderedBands) {
  TqvGridBandedTableView* source = AddBandedView(3, 5);
  Arrange(source, 0, "E/DA");
  Arrange(source, 2, "C/B");
  source->GetBands()->GetItem(2)->SetIndex(0);
  source->GetBands()->GetItem(1)->SetWidth(150);
  source->GetBands()->GetItem(1)->SetVisible(false);
  const TStoredBands stored = StoreBandedLayout(source);

  TqvGridBandedTableView* target = AddBandedView(1, 5);
  RestoreBandedLayout(target, ForView(stored, source, target));
  ASSERT_EQ(target->GetBands()->GetCount(), 3);
  for (Integer i = 0; i < 3; ++i) {
    TqvGridBand* expected = source->GetBands()->GetItem(i);
    TqvGridBand* restored = target->GetBands()->GetItem(i);
    EXPECT_EQ(restored->GetCaption(), expected->GetCaption()) << i;
    EXPECT_EQ(restored->GetWidth(), expected->GetWidth()) << i;
    EXPECT_EQ(restored->GetVisible(), expected->GetVisible()) << i;
    EXPECT_EQ(Rows(restored), Rows(expected)) << i;
  }
  EXPECT_EQ(VisibleColumns(target), VisibleColumns(source));
}

struct TDamagedCase {
  const char* Name;
  const char* Property;
  Variant Value;
};
class TBandedDamagedLayoutTest : public TBandedViewTest, public ::testing::WithParamInterface<TDamagedCase> {};

TEST_P(TBandedDamagedLayoutTest, DamagedEntryKeepsItsColumnAndTheRestIsRestored) {
  TqvGridBandedTableView* source = AddBandedView(2, 3);
  Arrange(source, 1, "AB/C");
  TStoredBands stored = StoreBandedLayout(source);
  for (TStoredChild& child : stored.View.Children)
    if (child.Name == source->GetColumn(1)->GetName()) SetStored(child.Properties, GetParam().Property, GetParam().Value);

  TqvGridBandedTableView* target = AddBandedView(2, 3);
  Arrange(target, 0, "B");
  RestoreBandedLayout(target, ForView(stored, source, target));
  EXPECT_EQ(Column(target, 'A')->GetPosition()->GetBandIndex(), 1);
  EXPECT_EQ(Column(target, 'C')->GetPosition()->GetRowIndex(), 1);
  TqvGridBandedColumnPosition* damaged = Column(target, 'B')->GetPosition();
  EXPECT_GE(damaged->GetRowIndex(), 0) << "the column stays placed in a band";
  EXPECT_EQ(Rows(target->GetBands()->GetItem(0)).size() + Rows(target->GetBands()->GetItem(1)).size(),
            std::string("AB/C").size());
}
INSTANTIATE_TEST_SUITE_P(
    Entries, TBandedDamagedLayoutTest,
    ::testing::Values(TDamagedCase{"BandIndexNamesNoBand", "BandIndex", 9},
                      TDamagedCase{"BandIndexNegative", "BandIndex", -7},
                      TDamagedCase{"BandIndexNotANumber", "BandIndex", "left"},
                      TDamagedCase{"RowIndexNegative", "RowIndex", -2},
                      TDamagedCase{"RowIndexNotANumber", "RowIndex", "x"},
                      TDamagedCase{"ColIndexNotANumber", "ColIndex", "?"},
                      TDamagedCase{"LineCountNotANumber", "LineCount", "many"}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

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
