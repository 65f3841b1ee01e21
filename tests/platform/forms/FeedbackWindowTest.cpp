// Drag feedback windows: input goes through them to the window below, and the insert arrows
// point at the place from each side.
#include "ControlsTestSupport.h"
#include "platform/forms/FeedbackWindow.h"
#include "support/CaseNames.h"

namespace {

class FeedbackWindowTest : public TFormsTest {};

TEST_F(FeedbackWindowTest, AClickOnTheFeedbackReachesTheFormBelow) {
  TForm* form = NewForm(300, 200, 0, 0);
  std::vector<TPoint> downs;
  form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer X, Integer Y) { downs.push_back({X, Y}); };
  form->Show();
  Pump();
  auto feedback = MakeOwned<TFeedbackWindow>(nullptr);
  const TPoint at = form->ClientToScreen({40, 30});
  feedback->ShowRect(Bounds(at.X - 5, at.Y - 5, 20, 20), clLime);
  Pump();
  ASSERT_TRUE(feedback->IsShown());
  Headless::Click(at.X, at.Y);
  Pump();
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0], (TPoint{40, 30}));
  EXPECT_EQ(Screen->GetActiveForm(), form) << "the feedback never takes the activation";
  feedback->HideFeedback();
  EXPECT_FALSE(feedback->IsShown());
}

struct TArrowCase {
  const char* Name;
  TFeedbackArrowSide Side;
  TRect Box;
  // The tip: the point nearest the insertion place.
  TPoint Tip;
};

const TArrowCase kArrowCases[] = {
    {"AbovePointsDown", fasAbove, {10, 20, 21, 29}, {15, 28}},
    {"BelowPointsUp", fasBelow, {10, 20, 21, 29}, {15, 20}},
    {"LeftPointsRight", fasLeft, {10, 20, 19, 31}, {18, 25}},
    {"RightPointsLeft", fasRight, {10, 20, 19, 31}, {10, 25}},
};

class FeedbackArrows : public FeedbackWindowTest, public ::testing::WithParamInterface<TArrowCase> {};

TEST_P(FeedbackArrows, StayInTheirBoxAndPointAtThePlace) {
  const TArrowCase& c = GetParam();
  POINT points[FeedbackArrowPointCount];
  FeedbackArrowPolygon(c.Side, c.Box, points);
  bool hasTip = false;
  for (const POINT& p : points) {
    EXPECT_TRUE(c.Box.Contains({p.X, p.Y})) << p.X << "," << p.Y;
    hasTip = hasTip || (p.X == c.Tip.X && p.Y == c.Tip.Y);
  }
  EXPECT_TRUE(hasTip);
}

INSTANTIATE_TEST_SUITE_P(Sides, FeedbackArrows, ::testing::ValuesIn(kArrowCases),
                         TCaseNameFromDescription());

}  // namespace
