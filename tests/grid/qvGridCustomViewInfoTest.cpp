// The view info and the view painter: the calculation protocol and the mouse position it takes,
// measuring for a master, the explicit client bounds, where a detail's site is shown, the
// background that fills what no cell painted (colour, style, bitmap) and the focus frame.
#include "platform/forms/StdCtrls.h"
#include "qvGridTestSupport.h"
#include "support/CaseNames.h"

namespace {

using TInfoLog = std::vector<std::string>;

// Notes its protocol; its painter paints the rectangles it is given.
class TProtocolViewInfo : public TqvCustomGridViewInfo {
  QJ_INLINE_CLASS(TProtocolViewInfo, TqvCustomGridViewInfo)
 public:
  using TqvCustomGridViewInfo::TqvCustomGridViewInfo;
  // Each protocol override logs its step before calling the base, so the log shows the order in
  // which MainCalculate calls them, and the base class still does its own work at each step.
  void BeforeCalculating() override {
    Log.push_back("BeforeCalculating");
    TqvCustomGridViewInfo::BeforeCalculating();
  }
  // Calculate only logs and does not call the base, so no cells are laid out; the tests here check
  // the protocol and the bounds, not cells.
  void Calculate() override { Log.push_back("Calculate"); }
  void AfterCalculating() override {
    Log.push_back("AfterCalculating");
    TqvCustomGridViewInfo::AfterCalculating();
  }
  // The logged text records the flag that was passed, so a test can tell a show from a hide.
  void VisibilityChanged(bool AVisible) override {
    Log.push_back(AVisible ? "VisibilityChanged(shown)" : "VisibilityChanged(hidden)");
    TqvCustomGridViewInfo::VisibilityChanged(AVisible);
  }
  // This records whether measuring is on when GetHeight runs, then asks for the view to be shown.
  // The measuring test expects this UpdateVisibility call to log no VisibilityChanged while
  // MeasureHeight is running.
  void GetHeight(Integer AMaxHeight, Integer& AHeight, bool& AFullyVisible) override {
    MeasuringSeen = IsMeasuring();
    UpdateVisibility(true);
    TqvCustomGridViewInfo::GetHeight(AMaxHeight, AHeight, AFullyVisible);
  }
  // Lets a test set explicit client bounds. The client-bounds test shows they last until
  // RecreateViewInfos resets them to the bounds.
  void UseClientBounds(const TRect& R) { SetClientBounds(R); }

  TInfoLog Log;
  bool MeasuringSeen = false;
};

// What the painter paints: cells of a colour, a focus frame.
struct TPaintOrder {
  // Rectangles that PaintContent fills red and then excludes from the background.
  std::vector<TRect> Cells;
  // When this is set, PaintContent fills kFocusFrame white and draws a focus rect on it.
  // HideFocusRect is passed to DrawFocusRect as its second argument.
  bool FocusFrame = false;
  bool HideFocusRect = false;
};

class TProtocolPainter : public TqvCustomGridPainter {
  QJ_INLINE_CLASS(TProtocolPainter, TqvCustomGridPainter)
 public:
  using TqvCustomGridPainter::TqvCustomGridPainter;
  void PaintContent() override;
  void DrawBackground() override;
  void AfterPaint() override;
};

class TProtocolController : public TqvCustomGridController {
  QJ_INLINE_CLASS(TProtocolController, TqvCustomGridController)
 public:
  using TqvCustomGridController::TqvCustomGridController;
  void InitScrollBarsParameters() override;
};

class TProtocolView : public TBareGridView {
  QJ_INLINE_CLASS(TProtocolView, TBareGridView)
 public:
  using TBareGridView::TBareGridView;
  // The cast matches GetViewInfoClass below, which names TProtocolViewInfo as the view info class.
  TProtocolViewInfo* Info() const { return static_cast<TProtocolViewInfo*>(GetViewInfo()); }
  TPaintOrder Order;
  // DrawBackground and AfterPaint append here whether the view's bounds were visible in the clip
  // at that moment.
  TInfoLog ClipLog;
  // The controller reads these two flags when it sets the visibility of each scroll bar.
  bool HScrollBar = false;
  bool VScrollBar = false;

 protected:
  // These three overrides make the view create the protocol controller, painter and view info.
  // This is how the test doubles get into the grid.
  TqvGridViewHandlerClass GetControllerClass() const override { return &TProtocolController::StaticClass(); }
  TqvGridViewHandlerClass GetPainterClass() const override { return &TProtocolPainter::StaticClass(); }
  TqvGridViewHandlerClass GetViewInfoClass() const override { return &TProtocolViewInfo::StaticClass(); }
};

// The rectangle is 40 pixels wide and 20 high; the focus-frame test scans its top row.
constexpr TRect kFocusFrame{20, 20, 60, 40};

// Each cell is filled red and then excluded, so the background must leave it alone. The frame gets
// a white fill first, so the frame test can count the pixels that no longer match white.
inline void TProtocolPainter::PaintContent() {
  const TPaintOrder& order = static_cast<TProtocolView*>(GetGridView())->Order;
  for (const TRect& r : order.Cells) {
    GetCanvas()->SetBrushColor(clRed);
    GetCanvas()->FillRect(r);
    ExcludeFromBackground(r);
  }
  if (order.FocusFrame) {
    GetCanvas()->SetBrushColor(clWhite);
    GetCanvas()->FillRect(kFocusFrame);
    ExcludeFromBackground(kFocusFrame);
    DrawFocusRect(kFocusFrame, order.HideFocusRect);
  }
}

// After the base draws the background, this checks whether the view's bounds are still in the
// clip. The clip test expects them hidden here.
inline void TProtocolPainter::DrawBackground() {
  TqvCustomGridPainter::DrawBackground();
  const bool visible = GetCanvas()->RectVisible(GetViewInfo()->GetBounds());
  static_cast<TProtocolView*>(GetGridView())->ClipLog.push_back(visible ? "background: bounds visible"
                                                                        : "background: bounds hidden");
}

// The same check after the base AfterPaint; the clip test expects the bounds to be visible again.
inline void TProtocolPainter::AfterPaint() {
  TqvCustomGridPainter::AfterPaint();
  const bool visible = GetCanvas()->RectVisible(GetViewInfo()->GetBounds());
  static_cast<TProtocolView*>(GetGridView())->ClipLog.push_back(visible ? "after: bounds visible"
                                                                        : "after: bounds hidden");
}

// Both bars get a range of 0 to 100, a step of 1, a page of 10 and a position of 0. Only their
// visibility varies, taken from the view's flags, so each measure case can choose which bars
// appear.
inline void TProtocolController::InitScrollBarsParameters() {
  auto* view = static_cast<TProtocolView*>(GetGridView());
  SetScrollBarInfo(sbHorizontal, 0, 100, 1, 10, 0, view->HScrollBar, true);
  SetScrollBarInfo(sbVertical, 0, 100, 1, 10, 0, view->VScrollBar, true);
}

class GridViewInfo : public TGridTest {
 protected:
  // Puts one protocol view on a new level under the root and pumps, so every test starts with the
  // view's site already set up.
  void SetUp() override {
    TGridTest::SetUp();
    FLevel = New<TqvGridLevel>(FForm);
    FGrid->GetRootLevel()->AddChild(FLevel);
    FView = New<TProtocolView>(FForm);
    FLevel->SetGridView(FView);
    Pump();
  }
  TqvGridSite* Site() const { return FView->GetSite(); }
  TColor PixelAt(TBitmap* ABitmap, Integer X, Integer Y) { return ABitmap->GetCanvas()->GetPixel(X, Y); }

  TqvGridLevel* FLevel = nullptr;
  TProtocolView* FView = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Calculation

TEST_F(GridViewInfo, ACalculationRunsInOrderAndUpdatesTheVisibility) {
  // Clearing first drops the entries left by the calculation done during setup.
  FView->Info()->Log.clear();
  FView->Info()->MainCalculate(Rect(0, 0, 120, 90));
  // VisibilityChanged(shown) comes last, after AfterCalculating, so the view info is complete
  // before the site is shown.
  EXPECT_EQ(FView->Info()->Log,
            TInfoLog({"BeforeCalculating", "Calculate", "AfterCalculating", "VisibilityChanged(shown)"}));
  // After a calculation, the view info's bounds equal the site's client bounds, and the site takes
  // the rectangle that was passed in.
  EXPECT_EQ(FView->Info()->GetBounds(), Site()->GetClientBounds());
  EXPECT_EQ(Site()->GetBoundsRect(), Rect(0, 0, 120, 90));
}

struct TMousePosCase {
  const char* Name;
  std::function<void(TProtocolView*)> Prepare;
  // When this is false, the test expects Point(INT_MAX, INT_MAX), the value GetMousePos reports
  // when no position is known.
  bool Known;
};

class GridViewInfoMousePos : public GridViewInfo, public ::testing::WithParamInterface<TMousePosCase> {};

TEST_P(GridViewInfoMousePos, TakenBeforeEachCalculation) {
  // The mouse is placed over the site before MainCalculate. GetMousePos then reports that point,
  // which shows the position is taken during the calculation.
  MoveTo(Site(), {33, 44});
  GetParam().Prepare(FView);
  TqvGridSite* site = Site();
  FView->Info()->MainCalculate(site->GetBoundsRect());
  if (GetParam().Known)
    EXPECT_EQ(FView->Info()->GetMousePos(), Point(33, 44));
  else
    EXPECT_EQ(FView->Info()->GetMousePos(), Point(INT_MAX, INT_MAX));
}

// In design mode the position is reported as unknown, even with the mouse over the site.
const TMousePosCase kMousePosCases[] = {
    {"Shown", [](TProtocolView*) {}, true},
    {"Designing", [](TProtocolView* v) { v->GetGrid()->SetDesigning(true); }, false},
};
INSTANTIATE_TEST_SUITE_P(GridViewInfo, GridViewInfoMousePos, ::testing::ValuesIn(kMousePosCases),
                         TCaseNameFromDescription());

TEST_F(GridViewInfo, ASiteWithoutAWindowKnowsNoMousePosition) {
  // This view is given the grid by SetControl but is not put on a level, so its site has no window
  // handle. After a hide, it reports no position.
  auto* loose = New<TProtocolView>(FForm);
  loose->SetControl(FGrid);
  ASSERT_FALSE(loose->GetSite()->HandleAllocated());
  loose->Info()->VisibilityChanged(false);
  EXPECT_EQ(loose->Info()->GetMousePos(), Point(INT_MAX, INT_MAX));
}

TEST_F(GridViewInfo, MeasuringForAMasterSetsTheFlagAndLeavesTheSiteAlone) {
  TProtocolViewInfo* info = FView->Info();
  Integer height = 40;
  bool fully = true;
  info->Log.clear();
  // MeasureHeight turns measuring on only while GetHeight runs: the override saw it on, it is off
  // afterwards, and a plain GetHeight call sees it off.
  info->MeasureHeight(500, height, fully);
  EXPECT_TRUE(info->MeasuringSeen);
  EXPECT_FALSE(info->IsMeasuring());
  EXPECT_TRUE(info->Log.empty()) << "no visibility change while measuring";
  info->GetHeight(500, height, fully);
  EXPECT_FALSE(info->MeasuringSeen);
}

struct TMeasureCase {
  const char* Name;
  bool HScrollBar, VScrollBar;
  Integer Height, Width, MaxWidth;
  // Added to the height and width: the bars' sizes.
  bool AddsHBar, AddsVBar;
  // When this is set, the width is expected to equal MaxWidth, not the width plus the bar.
  bool CutToMax;
};

class GridViewInfoMeasure : public GridViewInfo, public ::testing::WithParamInterface<TMeasureCase> {};

TEST_P(GridViewInfoMeasure, TheScrollBarsAddToTheSizeAndTheWidthIsCut) {
  const TMeasureCase& c = GetParam();
  FView->HScrollBar = c.HScrollBar;
  FView->VScrollBar = c.VScrollBar;
  // Updating and pumping makes the site's bars match the case flags. The assertions check this
  // before any measuring is done.
  Site()->UpdateScrollBars();
  Pump();
  ASSERT_EQ(Site()->IsHScrollBarVisible(), c.HScrollBar);
  ASSERT_EQ(Site()->IsVScrollBarVisible(), c.VScrollBar);
  const Integer hBar = Site()->GetHScrollBar()->GetHeight(), vBar = Site()->GetVScrollBar()->GetWidth();
  Integer height = c.Height, width = c.Width;
  bool fully = true;
  FView->Info()->MeasureHeight(1000, height, fully);
  FView->Info()->MeasureWidth(c.MaxWidth, width);
  // The height grows by the horizontal bar's height when that bar is shown. The width grows by the
  // vertical bar's width and is then limited to MaxWidth.
  EXPECT_EQ(height, c.Height + (c.AddsHBar ? hBar : 0));
  EXPECT_EQ(width, c.CutToMax ? c.MaxWidth : c.Width + (c.AddsVBar ? vBar : 0));
}

// Example: in WidthCutToTheMaximum, 250 is over 200, so the result is 200. In
// BarPushesPastTheMaximum, 195 plus the vertical bar's width passes 200, so the result is also
// 200.
const TMeasureCase kMeasureCases[] = {
    {"NoBars", false, false, 50, 100, 200, false, false, false},
    {"Bars", true, true, 50, 100, 200, true, true, false},
    {"WidthCutToTheMaximum", false, false, 50, 250, 200, false, false, true},
    {"BarPushesPastTheMaximum", false, true, 50, 195, 200, false, true, true},
};
INSTANTIATE_TEST_SUITE_P(GridViewInfo, GridViewInfoMeasure, ::testing::ValuesIn(kMeasureCases),
                         TCaseNameFromDescription());

TEST_F(GridViewInfo, ExplicitClientBoundsLastUntilTheCellsAreMadeAgain) {
  TProtocolViewInfo* info = FView->Info();
  EXPECT_EQ(info->GetClientBounds(), info->GetBounds());
  // For bounds of (10, 20, 110, 70), the client width is 110 - 10 = 100 and the client height is
  // 70 - 20 = 50.
  info->UseClientBounds(Rect(10, 20, 110, 70));
  EXPECT_EQ(info->GetClientBounds(), Rect(10, 20, 110, 70));
  EXPECT_EQ(info->GetClientWidth(), 100);
  EXPECT_EQ(info->GetClientHeight(), 50);
  info->RecreateViewInfos();
  EXPECT_EQ(info->GetClientBounds(), info->GetBounds());
}

TEST_F(GridViewInfo, FontHeightIsThatOfQq) {
  TFont font;
  font.SetName("DejaVu Sans");
  font.SetSize(8);
  TqvCanvas* canvas = FView->Info()->GetCanvas();
  // The result is compared with TextHeight("Qq") on the view info's own canvas, with the same font
  // selected.
  const Integer height = FView->Info()->GetFontHeight(&font);
  canvas->SetFont(&font);
  EXPECT_EQ(height, canvas->TextHeight("Qq"));
  EXPECT_GT(height, 0);
}

TEST_F(GridViewInfo, ADetailsSiteIsShownInItsMastersSite) {
  TTestGridView* master = AddTab("master");
  master->DetailsVisible = true;
  TTestGridView* detail = AddDetail(master->GetLevel(), "detail");
  // The detail's parent control is the master's site even before the detail is shown. Showing it
  // then parents the detail's site there, while the master's parent control stays the grid.
  EXPECT_EQ(detail->GetViewInfo()->GetParentControl(), master->GetSite());
  detail->GetViewInfo()->VisibilityChanged(true);
  EXPECT_EQ(detail->GetSite()->GetParent(), master->GetSite());
  EXPECT_EQ(master->GetViewInfo()->GetParentControl(), FGrid);
}

// ---------------------------------------------------------------------------------------------
// Background and focus frame

struct TBackgroundCase {
  const char* Name;
  // Sets the background's source: nothing, a style colour, or a bitmap.
  std::function<void(TProtocolView*, TqvStyle*)> Prepare;
  // The colours of the pixels (50, 50) and (51, 50) of the background.
  TColor First, Second;
};

class GridViewInfoBackground : public GridViewInfo, public ::testing::WithParamInterface<TBackgroundCase> {};

TEST_P(GridViewInfoBackground, FillsWhatNoCellPainted) {
  auto* style = New<TqvStyle>(FForm);
  // The pixels (15, 15) and (40, 75) lie inside these cells and must stay red. The pixels (50, 50)
  // and (51, 50) lie outside both cells, so they show the background.
  FView->Order.Cells = {Rect(10, 10, 30, 30), Rect(25, 60, 45, 80)};
  GetParam().Prepare(FView, style);
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(Site());
  EXPECT_EQ(PixelAt(bitmap.get(), 15, 15), ColorToRGB(clRed));
  EXPECT_EQ(PixelAt(bitmap.get(), 40, 75), ColorToRGB(clRed));
  EXPECT_EQ(PixelAt(bitmap.get(), 50, 50), ColorToRGB(GetParam().First));
  EXPECT_EQ(PixelAt(bitmap.get(), 51, 50), ColorToRGB(GetParam().Second));
  const TRect client = FView->Info()->GetBounds();
  // The bottom-right client pixel must not keep the sentinel colour, which shows the background
  // reached the edge.
  EXPECT_EQ(PixelAt(bitmap.get(), client.Right - 1, client.Bottom - 1) != kGridSentinel, true)
      << "the whole client area is painted";
}


// With no style and no bitmap, the test expects clWindow. For the 2-by-1 tile, the test expects x
// 50 to show blue and x 51 to show yellow, which means the tile repeats every two pixels from an
// even origin.
const TBackgroundCase kBackgroundCases[] = {
    {"PaintersContentColour", [](TProtocolView*, TqvStyle*) {}, clWindow, clWindow},
    {"BackgroundStyle",
     [](TProtocolView* v, TqvStyle* s) {
       s->SetColor(clAqua);
       v->GetStyles()->SetBackground(s);
     },
     clAqua, clAqua},
    {"BackgroundBitmapTiled",
     [](TProtocolView* v, TqvStyle*) {
       TBitmap bitmap;
       bitmap.SetSize(2, 1);
       bitmap.GetCanvas()->SetPixel(0, 0, clBlue);
       bitmap.GetCanvas()->SetPixel(1, 0, clYellow);
       v->GetBackgroundBitmaps()->SetBackground(&bitmap);
     },
     clBlue, clYellow},
};
INSTANTIATE_TEST_SUITE_P(GridViewInfo, GridViewInfoBackground, ::testing::ValuesIn(kBackgroundCases),
                         TCaseNameFromDescription());

// The background takes the view's bounds out of the clip; the end of the paint puts back the
// clip the paint began with.
TEST_F(GridViewInfo, PaintingLeavesTheClipRegionAsItFoundIt) {
  FView->Order.Cells = {Rect(10, 10, 30, 30)};
  // Pumping first lets any pending paint finish, so the cleared log holds only this paint's two
  // entries.
  Pump();
  FView->ClipLog.clear();
  PaintSiteOnSentinel(Site());
  EXPECT_EQ(FView->ClipLog, TInfoLog({"background: bounds hidden", "after: bounds visible"}));
}

struct TFocusFrameCase {
  const char* Name;
  bool GridFocused;
  bool Hide;
  // Pixels of the frame's top row that are no longer white: all, about half (dotted), none.
  enum { All, Dotted, None } Frame;
};

class GridViewInfoFocusFrame : public GridViewInfo, public ::testing::WithParamInterface<TFocusFrameCase> {};

TEST_P(GridViewInfoFocusFrame, DottedWhenFocusedInvertedOtherwise) {
  const TFocusFrameCase& c = GetParam();
  // The edit sits at x 320, away from the grid, and gives the unfocused cases somewhere else to
  // put the focus.
  auto* edit = Add<TEdit>(FForm, Rect(320, 10, 420, 30));
  if (c.GridFocused)
    Site()->SetFocus();
  else
    edit->SetFocus();
  Pump();
  // Makes sure the focus really moved before painting, because the frame style depends on it.
  ASSERT_EQ(FView->IsControlFocused(), c.GridFocused);
  FView->Order.FocusFrame = true;
  FView->Order.HideFocusRect = c.Hide;
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(Site());
  Integer changed = 0;
  // Counts the pixels in the top row of the frame that differ from white. The row is 40 wide, so
  // Dotted needs more than 40 / 3 = 13 changed pixels and fewer than 40.
  for (Integer x = kFocusFrame.Left; x < kFocusFrame.Right; ++x)
    changed += COLORREF(PixelAt(bitmap.get(), x, kFocusFrame.Top)) != ColorToRGB(clWhite);
  const Integer width = kFocusFrame.Width();
  switch (c.Frame) {
    case TFocusFrameCase::All: EXPECT_EQ(changed, width); break;
    case TFocusFrameCase::Dotted:
      EXPECT_GT(changed, width / 3);
      EXPECT_LT(changed, width);
      break;
    case TFocusFrameCase::None: EXPECT_EQ(changed, 0); break;
  }
  const TRect frame = kFocusFrame;
  // Inverting the white fill gives black. A black corner shows that the corner pixel was inverted
  // once, since a second inversion would have turned it white again.
  if (c.Frame == TFocusFrameCase::All) {
    EXPECT_EQ(PixelAt(bitmap.get(), frame.Left, frame.Bottom - 1), ColorToRGB(clBlack));
    EXPECT_EQ(PixelAt(bitmap.get(), frame.Right - 1, frame.Top + 5), ColorToRGB(clBlack));
    EXPECT_EQ(PixelAt(bitmap.get(), frame.Left, frame.Top), ColorToRGB(clBlack)) << "the corners inverted once";
  }
  // The inside of the frame stays white in every case, so only the frame's edge is drawn.
  EXPECT_EQ(PixelAt(bitmap.get(), frame.Left + 5, frame.Top + 5), ColorToRGB(clWhite)) << "inside";
}

// When the grid is focused, the frame is dotted whether or not it is hidden. When unfocused, the
// frame is fully inverted unless it is hidden, in which case nothing is drawn.
const TFocusFrameCase kFocusFrameCases[] = {{"Focused", true, false, TFocusFrameCase::Dotted},
                                            {"FocusedEvenWhenHidden", true, true, TFocusFrameCase::Dotted},
                                            {"Unfocused", false, false, TFocusFrameCase::All},
                                            {"UnfocusedHidden", false, true, TFocusFrameCase::None}};
INSTANTIATE_TEST_SUITE_P(GridViewInfo, GridViewInfoFocusFrame, ::testing::ValuesIn(kFocusFrameCases),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Layout cache

TEST_F(GridViewInfo, TheLayoutCacheMakesEntriesOnRequestAndFreesThemWithItsCount) {
  TqvCustomGridViewInfoCache* cache = FView->GetViewInfoCache();
  // Setting the count makes no items. GetItem creates the item at an index when first asked and
  // returns the same item afterwards.
  cache->SetCount(3);
  EXPECT_EQ(cache->GetItemIfMade(1), nullptr);
  TqvCustomGridViewInfoCacheItem* item = cache->GetItem(1);
  EXPECT_EQ(item->GetIndex(), 1);
  EXPECT_EQ(item->GetOwner(), cache);
  EXPECT_EQ(cache->GetItem(1), item);
  // Index 3 is past a count of 3, so GetItem throws instead of creating an item.
  EXPECT_THROW(cache->GetItem(3), EListError);
  // Shrinking the count to 2 frees the item at index 1, even though index 1 is still in range.
  cache->SetCount(2);
  EXPECT_EQ(cache->GetItemIfMade(1), nullptr);
  cache->Clear();
  EXPECT_EQ(cache->GetCount(), 0);
}

}  // namespace
