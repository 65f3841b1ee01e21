// The banded table view's controller and the mouse: the columns and bands that keep their widths
// while one is sized, what the controller works on, and how a new horizontal position lays the
// view out again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvGridBandedViewTestSupport.h"

namespace {

class TBandedMouseTest : public TBandedViewTest {
 public:
  static TqvGridBandedTableController* Controller(TqvGridBandedTableView* AView) {
    return static_cast<TqvGridBandedTableController*>(AView->GetController());
  }
  // The class names of the changes AChange queues on the locked grid.
  std::vector<std::string> QueuedChanges(const std::function<void()>& AChange) {
    FGrid->BeginUpdate();
    AChange();
    std::vector<std::string> names;
    const TqvGridChangeQueue& queue = FGrid->GetChangeQueue();
    for (Integer i = 0; i < queue.GetCount(); ++i) names.push_back(queue.GetItem(i)->ClassName());
    FGrid->EndUpdate();
    return names;
  }
};

// Band 0 holds "ABC/DE", band 1 "F"; the forced column is sized.
struct TColumnFixedCase {
  const char* Name;
  char Forced;
  const char* Fixed;  // the columns that keep their widths
  const char* Hidden;
};
class TBandedColumnFixedTest : public TBandedMouseTest, public ::testing::WithParamInterface<TColumnFixedCase> {};

TEST_P(TBandedColumnFixedTest, KeepsTheSizedColumnAndThoseLeftOfItInItsRow) {
  const TColumnFixedCase& c = GetParam();
  TqvGridBandedTableView* view = AddBandedView(2, 6);
  Arrange(view, 0, "ABC/DE");
  Arrange(view, 1, "F");
  for (const char* caption = c.Hidden; *caption; ++caption) Column(view, *caption)->SetVisible(false);
  Controller(view)->SetForcingWidthItem(Column(view, c.Forced));
  std::string fixed;
  for (char caption = 'A'; caption <= 'F'; ++caption)
    if (Controller(view)->IsColumnFixedDuringHorzSizing(Column(view, caption))) fixed += caption;
  EXPECT_EQ(fixed, c.Fixed);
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
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// Four bands; one is sized.
struct TBandFixedCase {
  const char* Name;
  Integer Sizing;  // -1: none
  const char* Fixed;  // band indexes
  const char* NotShown;
  TqvGridBandFixedKind FirstBandKind;
};
class TBandedBandFixedTest : public TBandedMouseTest, public ::testing::WithParamInterface<TBandFixedCase> {};

TEST_P(TBandedBandFixedTest, KeepsTheSizedBandAndThoseLeftOfIt) {
  const TBandFixedCase& c = GetParam();
  TqvGridBandedTableView* view = AddBandedView(4, 0);
  view->GetBands()->GetItem(0)->SetFixedKind(c.FirstBandKind);
  for (const char* digit = c.NotShown; *digit; ++digit) view->GetBands()->GetItem(*digit - '0')->SetVisible(false);
  Controller(view)->SetSizingBand(c.Sizing < 0 ? nullptr : view->GetBands()->GetItem(c.Sizing));
  std::string fixed;
  for (Integer i = 0; i < 4; ++i)
    if (Controller(view)->IsBandFixedDuringSizing(view->GetBands()->GetItem(i))) fixed += std::to_string(i);
  EXPECT_EQ(fixed, c.Fixed);
}
INSTANTIATE_TEST_SUITE_P(Bands, TBandedBandFixedTest,
                         ::testing::Values(TBandFixedCase{"NoneSized", -1, "", "", fkNone},
                                           TBandFixedCase{"ThirdSized", 2, "012", "", fkNone},
                                           TBandFixedCase{"LastSizedKeepsOnlyItself", 3, "3", "", fkNone},
                                           TBandFixedCase{"FirstSized", 0, "0", "", fkNone},
                                           TBandFixedCase{"NotShownNeverFixed", 2, "02", "1", fkNone},
                                           TBandFixedCase{"LastVisibleSized", 2, "2", "3", fkNone},
                                           TBandFixedCase{"ByVisibleOrderNotCollection", 1, "1", "", fkRight}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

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
  EXPECT_FALSE(controller->IsBandFixedDuringSizing(view->GetBands()->GetItem(0)));
}

struct TLeftPosRelayoutCase {
  const char* Name;
  bool Preview, AutoHeight;
  TqvGridBandFixedKind Kind;
  const char* Queued;
};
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
  Pump();
  const std::vector<std::string> queued = QueuedChanges([&] { Controller(view)->RelayoutForLeftPos(); });
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0], c.Queued);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, TBandedLeftPosRelayoutTest,
    ::testing::Values(TLeftPosRelayoutCase{"AutoHeightPreviewLeftFixed", true, true, fkLeft, "TqvGridSizeChange"},
                      TLeftPosRelayoutCase{"AutoHeightPreviewRightFixed", true, true, fkRight, "TqvGridSizeChange"},
                      TLeftPosRelayoutCase{"NoFixedBand", true, true, fkNone, "TqvGridLayoutChange"},
                      TLeftPosRelayoutCase{"PreviewHidden", false, true, fkLeft, "TqvGridLayoutChange"},
                      TLeftPosRelayoutCase{"FixedHeightPreview", true, false, fkLeft, "TqvGridLayoutChange"}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
