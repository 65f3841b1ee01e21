// Drag feedback windows: input goes through them to the window below, and the insert arrows
// point at the place from each side, drawn as their polygon and at device pixels on a high-DPI screen.
#include "ControlsTestSupport.h"
#include "platform/forms/FeedbackWindow.h"
#include "platform/os/Surface.h"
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

// At one pixel a unit the arrow is the polygon's, filled and outlined as Polygon draws it.
TEST_P(FeedbackArrows, AreDrawnAsTheirPolygon) {
  const TArrowCase& c = GetParam();
  auto draw = [&](bool AsPolygon) {
    TBitmap picture;
    picture.SetSize(32, 40);
    if (AsPolygon) {
      POINT points[FeedbackArrowPointCount];
      FeedbackArrowPolygon(c.Side, c.Box, points);
      picture.GetCanvas()->GetBrush()->SetColor(clLime);
      picture.GetCanvas()->GetPen()->SetColor(clBlack);
      Polygon(picture.GetCanvas()->GetHandle(), points, FeedbackArrowPointCount);
    } else {
      DrawFeedbackArrow(picture.GetCanvas()->GetHandle(), c.Side, c.Box, clLime);
    }
    std::vector<TColor> pixels;
    for (Integer y = 0; y < 40; ++y)
      for (Integer x = 0; x < 32; ++x) pixels.push_back(picture.GetCanvas()->GetPixel(x, y));
    return pixels;
  };
  EXPECT_EQ(draw(false), draw(true));
}

// On a 192-dpi screen an arrow drawn into a picture of the screen's resolution, as the grid's
// insert arrows are, and shown in a feedback window: each device row of its head is narrower than
// the one above, where an arrow of one pixel a unit made larger repeats every row.
TEST_P(FeedbackArrows, AtHighDpiNarrowByEveryDeviceLineToTheTip) {
  const TArrowCase& c = GetParam();
  Headless::SetScreenDpi(192);
  TForm* form = NewForm();
  form->Show();
  Pump();
  TBitmap picture;
  HDC dc = GetDC(form->GetHandle());
  picture.SetSizeFor(dc, 32, 40);
  ReleaseDC(form->GetHandle(), dc);
  picture.GetCanvas()->FillRect(Rect(0, 0, 32, 40));
  DrawFeedbackArrow(picture.GetCanvas()->GetHandle(), c.Side, c.Box, clLime);
  auto feedback = MakeOwned<TFeedbackWindow>(nullptr);
  feedback->ShowBitmap(&picture, {200, 200});
  Pump();
  const TSurface* s = Headless::WindowSurface(feedback->GetHandle());
  const bool across = c.Side == fasAbove || c.Side == fasBelow;
  // The ink of each device line across the arrow's length, from the shaft's end to the tip.
  std::vector<Integer> widths;
  const Integer along = across ? c.Box.Height() : c.Box.Width();
  for (Integer i = 2 * 4; i < 2 * along; ++i) {
    const bool fromTop = c.Side == fasAbove || c.Side == fasLeft;
    const Integer line = fromTop ? 2 * (across ? c.Box.Top : c.Box.Left) + i
                                 : 2 * (across ? c.Box.Bottom : c.Box.Right) - 1 - i;
    Integer width = 0;
    for (Integer k = 0; k < 2 * 40; ++k) {
      const Integer x = across ? k : line, y = across ? line : k;
      if (x < s->Width && y < s->Height) width += (s->Row(y)[x] & 0xFFFFFF) != 0xFFFFFF;
    }
    widths.push_back(width);
  }
  for (size_t i = 1; i < widths.size(); ++i) EXPECT_LT(widths[i], widths[i - 1]) << "device line " << i;
}

}  // namespace
