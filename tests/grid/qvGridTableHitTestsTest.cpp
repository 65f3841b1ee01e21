// The table view's hit tests: codes, cursors, whether a press acts on the record, and the column
// a hit test names once the column is gone.
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"

namespace {

struct THitTestCase {
  const char* Name;
  TqvGridHitTestClass Class;
  Integer Code;
  TCursor Cursor;
};

// Pairs each hit-test class with the code and cursor it must report. Only the two sizing edges
// answer a sizing cursor: crSizeWE for the column edge and crSizeNS for the row edge.
const THitTestCase HitTestCases[] = {
    {"GroupByBox", &TqvGridGroupByBoxHitTest::StaticClass(), 201, crDefault},
    {"ColumnHeader", &TqvGridColumnHeaderHitTest::StaticClass(), 202, crDefault},
    {"HorzSizingEdge", &TqvGridColumnHeaderHorzSizingEdgeHitTest::StaticClass(), 203, crSizeWE},
    {"FilterButton", &TqvGridColumnHeaderFilterButtonHitTest::StaticClass(), 204, crDefault},
    {"Footer", &TqvGridFooterHitTest::StaticClass(), 205, crDefault},
    {"FooterCell", &TqvGridFooterCellHitTest::StaticClass(), 206, crDefault},
    {"GroupFooter", &TqvGridGroupFooterHitTest::StaticClass(), 207, crDefault},
    {"GroupFooterCell", &TqvGridGroupFooterCellHitTest::StaticClass(), 208, crDefault},
    {"Filter", &TqvGridFilterHitTest::StaticClass(), 209, crDefault},
    {"FilterActivate", &TqvGridFilterActivateButtonHitTest::StaticClass(), 210, crDefault},
    {"FilterClose", &TqvGridFilterCloseButtonHitTest::StaticClass(), 211, crDefault},
    {"FilterCustomize", &TqvGridFilterCustomizeButtonHitTest::StaticClass(), 212, crDefault},
    {"RowIndicator", &TqvGridRowIndicatorHitTest::StaticClass(), 213, crDefault},
    {"RowSizingEdge", &TqvGridRowSizingEdgeHitTest::StaticClass(), 214, crSizeNS},
    {"Indicator", &TqvGridIndicatorHitTest::StaticClass(), 215, crDefault},
    {"RowLevelIndent", &TqvGridRowLevelIndentHitTest::StaticClass(), 216, crDefault},
    {"CustomizationForm", &TqvGridCustomozationFormHitTest::StaticClass(), 217, crDefault},
    {"Header", &TqvGridHeaderHitTest::StaticClass(), 218, crDefault},
};

// Plain parameterised test with no grid, since the hit tests here are made on their own.
class GridTableHitTestKinds : public testing::TestWithParam<THitTestCase> {};

TEST_P(GridTableHitTestKinds, AnswerTheirCodeAndCursorPerInstance) {
  const THitTestCase& c = GetParam();
  // Make builds an instance of the class passed by reference at point (3, 4). Code and cursor are
  // asked of that instance, and it keeps the point it was made with.
  TOwned<TqvCustomGridHitTest> hitTest = TqvCustomGridHitTest::Make(c.Class, Point(3, 4));
  EXPECT_EQ(hitTest->GetHitTestCode(), c.Code);
  EXPECT_EQ(hitTest->GetCursor(), c.Cursor);
  EXPECT_EQ(hitTest->GetPos(), Point(3, 4));
}

INSTANTIATE_TEST_SUITE_P(Table, GridTableHitTestKinds, testing::ValuesIn(HitTestCases),
                         TCaseNameFromDescription());

TEST(GridTableHitTests, TheFamiliesFollowTheirParents) {
  auto groupFooterCell = TqvCustomGridHitTest::Make<TqvGridGroupFooterCellHitTest>(Point(0, 0));
  // As gives non-null only when the object derives from the named class. A group footer cell hit
  // test thus counts both as a footer cell and as a column hit test.
  EXPECT_NE(As<TqvGridFooterCellHitTest>(groupFooterCell.get()), nullptr);
  EXPECT_NE(As<TqvCustomGridColumnHitTest>(groupFooterCell.get()), nullptr);
  auto groupFooter = TqvCustomGridHitTest::Make<TqvGridGroupFooterHitTest>(Point(0, 0));
  EXPECT_NE(As<TqvGridFooterHitTest>(groupFooter.get()), nullptr);
  auto sizingEdge = TqvCustomGridHitTest::Make<TqvGridRowSizingEdgeHitTest>(Point(0, 0));
  // The row sizing edge counts as a record hit test.
  EXPECT_NE(As<TqvGridRecordHitTest>(sizingEdge.get()), nullptr);
}

TEST(GridTableHitTests, OnlyTheLevelIndentKeepsAPressOffTheRecord) {
  auto indent = TqvCustomGridHitTest::Make<TqvGridRowLevelIndentHitTest>(Point(0, 0));
  auto indicator = TqvCustomGridHitTest::Make<TqvGridRowIndicatorHitTest>(Point(0, 0));
  // A press on the level indent does not act on the record, while a press on the row indicator
  // does.
  EXPECT_FALSE(indent->CanClickRecord());
  EXPECT_TRUE(indicator->CanClickRecord());
}

class GridTableColumnHitTest : public TGridTableViewTest {};

TEST_F(GridTableColumnHitTest, NamesItsColumnAndContainerUntilTheColumnIsFreed) {
  TqvGridTableView* view = AddGridTableView(2, 1);
  auto hitTest = TqvCustomGridHitTest::Make<TqvGridColumnHeaderHitTest>(Point(0, 0));
  // The hit test holds its view, its column and the kind of container the column was found in,
  // each set separately.
  hitTest->SetGridView(view);
  hitTest->SetColumn(view->GetColumn(1));
  hitTest->SetColumnContainerKind(ckGroupByBox);
  EXPECT_EQ(hitTest->GetGridColumn(), view->GetColumn(1));
  EXPECT_EQ(hitTest->GetColumnContainerKind(), ckGroupByBox);
  // Freeing the column clears it from the hit test, so both column getters give null. The view it
  // names stays.
  Free(view->GetColumn(1));
  EXPECT_EQ(hitTest->GetColumn(), nullptr);
  EXPECT_EQ(hitTest->GetGridColumn(), nullptr);
  EXPECT_EQ(hitTest->GetGridView(), view);
}

}  // namespace
