// The banded table view's customization: the band headers operation.
#include <gtest/gtest.h>

#include <string>

#include "grid/qvGridUIOperations.h"
#include "qvGridBandedViewTestSupport.h"

namespace {

struct TBandHeadersOperationCase {
  const char* Name;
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
  DoViewShowingOperation(view, gocBandHeaders, c.Showing);
  EXPECT_EQ(view->GetOptionsView()->GetBandHeaders(), c.Showing);
  EXPECT_EQ(IsViewOperationShowing(view, gocBandHeaders), c.Showing);
}
INSTANTIATE_TEST_SUITE_P(Operations, TBandedHeadersOperationTest,
                         ::testing::Values(TBandHeadersOperationCase{"Hide", true, false},
                                           TBandHeadersOperationCase{"Show", false, true},
                                           TBandHeadersOperationCase{"KeepShown", true, true}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(TBandedViewTest, TheTableOperationsServeTheBandedViewAndBandHeadersOnlyIt) {
  TqvGridBandedTableView* banded = AddBandedView(1, 1);
  EXPECT_TRUE(IsViewOperationSupported(banded, gocGroupByBox));
  EXPECT_TRUE(IsViewOperationSupported(banded, gocFooter));
  auto* level = New<TqvGridLevel>(FForm);
  FGrid->GetRootLevel()->AddChild(level);
  auto* table = New<TqvGridTableView>(FForm);
  level->SetGridView(table);
  EXPECT_FALSE(IsViewOperationSupported(table, gocBandHeaders));
}

}  // namespace
