// A card view shown as the detail of a table view's master row: the arrow keys that find no card
// beyond the edge hand the focus to the master view.
#include <string>

#include "grid/qvGridCardView.h"
#include "grid/qvGridMasterRows.h"
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"
#include "support/KeyInput.h"

namespace {

// One arrow key pressed from card Start at an edge of the detail view, and the master row that
// should then have the focus.
struct TCardDetailEdgeCase {
  const char* Name;
  TqvGridCardViewLayoutDirection Direction;
  Integer Start;
  BYTE Key;
  Integer ExpectedMasterRow;
};

class GridCardViewDetailEdge : public TGridTableViewTest, public ::testing::WithParamInterface<TCardDetailEdgeCase> {
 protected:
  // Master row 1 of a three-record table view expanded: a card view of three cards in one column
  // or one line.
  TqvGridCardView* AddExpandedDetail(TqvGridTableView* AMaster, TqvGridCardViewLayoutDirection ADirection) {
    // The pattern card view sits on a child level of the master's level; the view that is shown is
    // the detail view that master row 1 returns from GetDetailGridView(0).
    TqvGridLevel* level = AMaster->GetLevel()->Add();
    auto* pattern = New<TqvGridCardView>(FForm);
    level->SetGridView(pattern);
    TqvGridCardViewRow* row = pattern->CreateRow();
    row->SetCaption("A");
    pattern->GetDataController()->ChangeValueTypeClass(row->GetIndex(), TqvStringValueType::Class());
    pattern->SetLayoutDirection(ADirection);
    // A width of 60 puts all three cards in one column, or in one line in vertical direction.
    pattern->GetOptionsView()->SetCardWidth(60);
    pattern->GetOptionsSelection()->SetCellSelect(false);
    // Refreshes the view data with the master's row count, so GetRow(1) finds the master row.
    AMaster->GetViewData()->Refresh(AMaster->GetDataController()->GetRowCount());
    auto* masterRow = dynamic_cast<TqvGridMasterDataRow*>(AMaster->GetViewData()->GetRow(1));
    // Returns null if row 1 is not a master row or its detail is not a card view; the test asserts
    // that it is not null.
    if (!masterRow) return nullptr;
    auto* detail = dynamic_cast<TqvGridCardView*>(masterRow->GetDetailGridView(0));
    if (!detail) return nullptr;
    // The detail gets its three records before row 1 is expanded, so its cards exist once the
    // expansion is pumped.
    FillGridRecordValues(detail->GetDataController(), 3);
    masterRow->Expand(false);
    Pump();
    return detail;
  }
};

TEST_P(GridCardViewDetailEdge, HandsTheFocusToTheMaster) {
  const TCardDetailEdgeCase& c = GetParam();
  // A 480x380 grid leaves room for the expanded detail to lay out its cards.
  FGrid->SetBounds(10, 10, 480, 380);
  TqvGridTableView* master = AddGridTableView(1, 3);
  TqvGridCardView* detail = AddExpandedDetail(master, c.Direction);
  ASSERT_NE(nullptr, detail);
  detail->GetController()->SetFocusedRowIndex(c.Start);
  Pump();
  ASSERT_EQ(detail, FGrid->GetFocusedView());
  ASSERT_TRUE(detail->GetViewData()->GetRecord(c.Start)->GetVisible()) << "the detail is laid out";
  Press(c.Key);
  EXPECT_EQ(master, FGrid->GetFocusedView());
  // Past the last card the focus goes to master row 2; before the first card it goes back to row
  // 1, the row that holds the detail.
  EXPECT_EQ(c.ExpectedMasterRow, master->GetController()->GetFocusedRowIndex());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GridCardViewDetailEdge,
    ::testing::Values(TCardDetailEdgeCase{"RightInTheLastColumn", ldHorizontal, 2, VK_RIGHT, 2},
                      TCardDetailEdgeCase{"LeftInTheFirstColumn", ldHorizontal, 0, VK_LEFT, 1},
                      TCardDetailEdgeCase{"DownInTheLastLine", ldVertical, 1, VK_DOWN, 2},
                      TCardDetailEdgeCase{"UpInTheFirstLine", ldVertical, 2, VK_UP, 1}),
    TCaseNameFromDescription());

}  // namespace
