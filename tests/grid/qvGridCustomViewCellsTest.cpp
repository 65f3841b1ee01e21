// Layout cells and the cell painter: calculation, content and border rectangles, text flags,
// the hot, pressed and drop-down states under real input with the mouse capture, the hot check
// of a cell laid out under a resting pointer, hints, custom drawing with its params put back,
// the painting order and what a freed cell leaves behind.
#include "grid/qvGridCustomViewCells.h"
#include "qvGridTestSupport.h"
#include "support/CaseNames.h"
#include "support/EnumNames.h"
#include "support/MouseInput.h"

namespace {

using TCellLog = std::vector<std::string>;

// Hit-test class that every test cell reports through GetHitTestClass; its code is a fixed test
// value.
class TCellHitTest : public TqvCustomGridViewHitTest {
  QJ_INLINE_CLASS(TCellHitTest, TqvCustomGridViewHitTest)
 public:
  static Integer HitTestCode() { return 1002; }
};

// A cell whose every answer is a field of it.
class TTestCell : public TqvCustomGridViewCellViewInfo {
  // Each override returns a public field, so a test can set what the cell reports before laying it
  // out again.
  QJ_INLINE_CLASS(TTestCell, TqvCustomGridViewCellViewInfo)
 public:
  using TqvCustomGridViewCellViewInfo::TqvCustomGridViewCellViewInfo;

  Integer CalculateWidth() override { return Width; }
  Integer CalculateHeight() override { return Height; }
  TColor GetBorderColor(TqvBorder) override { return BorderColor; }
  Integer GetBorderWidth(TqvBorder ASide) override { return BorderWidths[ASide]; }
  TqvBorders GetBorders() override { return Borders; }
  TAlignment GetAlignmentHorz() override { return AlignH; }
  TqvAlignmentVert GetAlignmentVert() override { return AlignV; }
  bool GetMultiLine() override { return MultiLine; }
  // When MultiLinePainting is null the base decides; a test points it at a bool to force the
  // painting mode.
  bool GetMultiLinePainting() override {
    return MultiLinePainting ? *MultiLinePainting : TqvCustomGridViewCellViewInfo::GetMultiLinePainting();
  }
  bool GetShowEndEllipsis() override { return EndEllipsis; }
  // OnGetText runs before the text is returned, letting a test call back into the cell while its
  // params are being calculated.
  String GetText() override {
    if (OnGetText) OnGetText();
    return Text;
  }
  void GetViewParams(TqvViewParams& AParams) override {
    AParams.Color = Color;
    AParams.TextColor = TextColor;
    AParams.Font = Font;
  }
  // Counts every run, including one that throws after the base has done its work.
  void CalculateParams() override {
    ++ParamsCalculations;
    TqvCustomGridViewCellViewInfo::CalculateParams();
    if (RaiseInParams) throw Exception("params");
  }
  TqvGridHitTestClass GetHitTestClass() override { return &TCellHitTest::StaticClass(); }
  bool GetHotTrack() override { return HotTrack; }
  bool IsDropDownButton() override { return DropDown; }
  bool NeedsHotTrackCheck() override { return HotTrackCheck; }
  bool HasCustomDraw() override { return static_cast<bool>(OnCustomDraw); }
  bool CustomDraw(TqvCanvas* ACanvas) override { return OnCustomDraw(ACanvas); }
  bool HasHint() override { return HintText.size() > 0; }
  // Only points less than 20 pixels right of the left edge need a hint. For a cell at x 20, the
  // pointer at 25 gets one and the pointer at 60 does not. The hint covers the text area on one
  // line.
  bool NeedsHint(TPoint P, String& AText, TRect& ATextRect, bool& AMultiLine) override {
    if (P.X >= GetBounds().Left + 20) return false;
    AText = HintText;
    ATextRect = GetTextAreaBounds();
    AMultiLine = false;
    return true;
  }
  // The capture is taken after the base press, so the cell keeps getting mouse input once the
  // pointer leaves it, unless CaptureOnPress is off.
  bool MouseDown(TqvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override {
    const bool handled = TqvCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
    if (CaptureOnPress) SetMouseCapture(true);
    return handled;
  }
  // Counts each click and runs the optional handler, which may free the view.
  void Click() override {
    ++Clicks;
    if (OnClick) OnClick();
  }

  Integer Width = 60;
  Integer Height = 20;
  TColor Color = clLime;
  TColor TextColor = clBlack;
  TColor BorderColor = clRed;
  TFont* Font = nullptr;
  // Indexed by side: left, top, right, bottom. The widths apply even when Borders is empty, as the
  // "None" case shows.
  Integer BorderWidths[4] = {1, 2, 3, 4};
  TqvBorders Borders = 0;
  TAlignment AlignH = taLeftJustify;
  TqvAlignmentVert AlignV = vaTop;
  bool MultiLine = false;
  const bool* MultiLinePainting = nullptr;
  bool EndEllipsis = false;
  String Text;
  String HintText;
  bool HotTrack = true;
  bool DropDown = false;
  bool HotTrackCheck = false;
  bool CaptureOnPress = true;
  bool RaiseInParams = false;
  Integer ParamsCalculations = 0;
  Integer Clicks = 0;
  std::function<void()> OnGetText;
  std::function<void()> OnClick;
  std::function<bool(TqvCanvas*)> OnCustomDraw;
};

// A cell class whose class-level height differs from the base's.
class TTallCell : public TTestCell {
  QJ_INLINE_CLASS(TTallCell, TTestCell)
 public:
  using TTestCell::TTestCell;
  // Hides the base's class-level height with twice the text height, so 10 gives 20.
  static Integer CellHeight(Integer ATextHeight, TqvLookAndFeelPainterClass) { return ATextHeight * 2; }
};

// Lays its cells out at their places, answers their hit tests and paints them.
class TCellsViewInfo : public TqvCustomGridViewInfo {
  QJ_INLINE_CLASS(TCellsViewInfo, TqvCustomGridViewInfo)
 public:
  using TqvCustomGridViewInfo::TqvCustomGridViewInfo;

  // Each place is stored at the same index as its cell, so Calculate lays out cell i at Places[i]
  // at its own size.
  TTestCell* AddCell(TPoint APlace) {
    Cells.push_back(MakeOwned<TTestCell>(this));
    Places.push_back(APlace);
    return Cells.back().get();
  }
  void Calculate() override {
    for (size_t i = 0; i < Cells.size(); ++i) Cells[i]->Calculate(Places[i].X, Places[i].Y);
  }
  // Frees every cell at once. The tests use this to check that freed cells give up the capture,
  // the tracking and the watch list.
  void DestroyViewInfos(bool) override {
    Cells.clear();
    Places.clear();
  }
  // The first cell, in the order added, whose hit test is non-null wins; otherwise the base hit
  // test answers.
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override {
    for (TOwned<TTestCell>& cell : Cells)
      if (TOwned<TqvCustomGridHitTest> hitTest = cell->GetHitTest(P)) return hitTest;
    return TqvCustomGridViewInfo::GetHitTest(P);
  }

  std::vector<TOwned<TTestCell>> Cells;
  std::vector<TPoint> Places;
};

class TCellsPainter : public TqvCustomGridPainter {
  QJ_INLINE_CLASS(TCellsPainter, TqvCustomGridPainter)
 public:
  using TqvCustomGridPainter::TqvCustomGridPainter;
  // Each cell's bounds are excluded after it paints, so the background fill does not cover it.
  void PaintContent() override {
    for (TOwned<TTestCell>& cell : static_cast<TCellsViewInfo*>(GetViewInfo())->Cells) {
      cell->Paint();
      ExcludeFromBackground(cell->GetBounds());
    }
  }
};

// Plugs the cell-laying view info and painter into a bare grid view through its class getters.
class TCellsView : public TBareGridView {
  QJ_INLINE_CLASS(TCellsView, TBareGridView)
 public:
  using TBareGridView::TBareGridView;
  TCellsViewInfo* Info() const { return static_cast<TCellsViewInfo*>(GetViewInfo()); }

 protected:
  TqvGridViewHandlerClass GetPainterClass() const override { return &TCellsPainter::StaticClass(); }
  TqvGridViewHandlerClass GetViewInfoClass() const override { return &TCellsViewInfo::StaticClass(); }
};

class GridCells : public TGridTest {
 protected:
  // Attaches a new level with the cells view to the root level, then pumps messages so the site is
  // ready before a test starts.
  void SetUp() override {
    TGridTest::SetUp();
    auto* level = New<TqvGridLevel>(FForm);
    FGrid->GetRootLevel()->AddChild(level);
    FView = New<TCellsView>(FForm);
    level->SetGridView(FView);
    Pump();
  }
  TCellsViewInfo* Info() const { return FView->Info(); }
  TqvGridSite* Site() const { return FView->GetSite(); }
  // A cell laid out at APlace (the view is laid out again).
  TTestCell* Cell(TPoint APlace = {20, 20}) {
    TTestCell* cell = Info()->AddCell(APlace);
    Relayout();
    return cell;
  }
  // Runs Calculate again for every cell at its stored place.
  void Relayout() { Info()->Recalculate(); }

  TCellsView* FView = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Calculation and geometry

struct TCalculateCase {
  const char* Name;
  Integer Width, Height;
  TRect Expected;
};

class GridCellsCalculate : public GridCells, public ::testing::WithParamInterface<TCalculateCase> {};

// A size of -1 asks the cell for its own. "WidthGiven" keeps 50 from x 10, so right is 60, and
// takes height 15 from y 20, so bottom is 35.
TEST_P(GridCellsCalculate, AMissingSizeComesFromTheCell) {
  TTestCell* cell = Cell();
  cell->Width = 30;
  cell->Height = 15;
  cell->Calculate(10, 20, GetParam().Width, GetParam().Height);
  EXPECT_EQ(cell->GetBounds(), GetParam().Expected);
  EXPECT_TRUE(cell->IsCalculated());
}

const TCalculateCase kCalculateCases[] = {{"BothMeasured", -1, -1, {10, 20, 40, 35}},
                                          {"WidthGiven", 50, -1, {10, 20, 60, 35}},
                                          {"HeightGiven", -1, 5, {10, 20, 40, 25}},
                                          {"BothGiven", 7, 8, {10, 20, 17, 28}}};
INSTANTIATE_TEST_SUITE_P(GridCells, GridCellsCalculate, ::testing::ValuesIn(kCalculateCases),
                         TCaseNameFromDescription());

struct TBordersCase {
  const char* Name;
  TqvBorders Borders;
  TRect Content;
  TRect Left, Top, Right, Bottom;
};

class GridCellsBorders : public GridCells, public ::testing::WithParamInterface<TBordersCase> {};

// Border widths: left 1, top 2, right 3, bottom 4; the cell spans (10, 20, 60, 70).
TEST_P(GridCellsBorders, ContentAndBorderRectangles) {
  const TBordersCase& c = GetParam();
  TTestCell* cell = Cell();
  cell->Borders = c.Borders;
  // Recalculate makes the cell read its new Borders before CalculateBounds sets the rectangle.
  cell->Recalculate();
  cell->CalculateBounds(Rect(10, 20, 60, 70));
  EXPECT_EQ(cell->GetContentBounds(), c.Content);
  EXPECT_EQ(cell->GetBorderBounds(bLeft), c.Left);
  EXPECT_EQ(cell->GetBorderBounds(bTop), c.Top);
  EXPECT_EQ(cell->GetBorderBounds(bRight), c.Right);
  EXPECT_EQ(cell->GetBorderBounds(bBottom), c.Bottom);
  // The text area is always the content deflated by 2 on every side.
  EXPECT_EQ(cell->GetTextAreaBounds(), qvDeflatedRect(c.Content, 2));
}

constexpr TqvBorders kLeftTop = qvBorder(bLeft) | qvBorder(bTop);
// In "None" the content is the whole cell, and each border rectangle lies just outside it, sized
// by its width: left 1 gives x 9 to 10, bottom 4 gives y 70 to 74. A border that is set moves
// inside, so in "All" the content shrinks to (11, 22, 57, 66).
const TBordersCase kBordersCases[] = {
    {"None", 0, {10, 20, 60, 70}, {9, 20, 10, 70}, {10, 18, 60, 20}, {60, 20, 63, 70}, {10, 70, 60, 74}},
    {"LeftAndTop", kLeftTop, {11, 22, 60, 70}, {10, 20, 11, 70}, {11, 20, 60, 22}, {60, 20, 63, 70}, {11, 70, 60, 74}},
    {"All", qvAllBorders, {11, 22, 57, 66}, {10, 20, 11, 70}, {11, 20, 57, 22}, {57, 20, 60, 70}, {11, 66, 57, 70}},
    {"RightAndBottom", qvBorder(bRight) | qvBorder(bBottom), {10, 20, 57, 66}, {9, 20, 10, 70}, {10, 18, 57, 20},
     {57, 20, 60, 70}, {10, 66, 57, 70}},
};
INSTANTIATE_TEST_SUITE_P(GridCells, GridCellsBorders, ::testing::ValuesIn(kBordersCases),
                         TCaseNameFromDescription());

// Offsetting by (5, -3) moves the 60 by 20 cell from (20, 20) to (25, 17) and moves the content
// with it. The hot state set before the move is reset to normal.
TEST_F(GridCells, OffsetMovesBoundsAndContentAndLeavesTheStateNormal) {
  TTestCell* cell = Cell({20, 20});
  cell->Borders = kLeftTop;
  cell->Recalculate();
  const TRect content = cell->GetContentBounds();
  cell->SetState(gcsHot);
  cell->DoOffset(5, -3);
  EXPECT_EQ(cell->GetBounds(), Bounds(25, 17, 60, 20));
  EXPECT_EQ(cell->GetContentBounds(), qvOffsetRect(content, 5, -3));
  EXPECT_EQ(cell->GetState(), gcsNormal);
}

// Calculate at a new place rebuilds the content bounds instead of keeping the old ones, and
// SetWidth narrows them to 10.
TEST_F(GridCells, ANewPlaceForgetsTheOldContentBounds) {
  TTestCell* cell = Cell({20, 20});
  EXPECT_EQ(cell->GetContentBounds(), Bounds(20, 20, 60, 20));
  cell->Calculate(40, 50);
  EXPECT_EQ(cell->GetContentBounds(), Bounds(40, 50, 60, 20));
  cell->SetWidth(10);
  EXPECT_EQ(cell->GetContentBounds(), Bounds(40, 50, 10, 20));
}

// ---------------------------------------------------------------------------------------------
// Params and text

struct TTextFlagsCase {
  const char* Name;
  TAlignment AlignH;
  TqvAlignmentVert AlignV;
  bool MultiLine;
  bool MultiLinePainting;
  bool EndEllipsis;
  TqvTextFlags Painting;
  TqvTextFlags Measuring;
};

// Each case sets alignment and wrap, and expects flags for painting (true) and for measuring
// (false).
class GridCellsTextFlags : public GridCells, public ::testing::WithParamInterface<TTextFlagsCase> {};

TEST_P(GridCellsTextFlags, FromAlignmentAndWrap) {
  const TTextFlagsCase& c = GetParam();
  TTestCell* cell = Cell();
  cell->AlignH = c.AlignH;
  cell->AlignV = c.AlignV;
  cell->MultiLine = c.MultiLine;
  cell->MultiLinePainting = &c.MultiLinePainting;
  cell->EndEllipsis = c.EndEllipsis;
  cell->Recalculate();
  EXPECT_EQ(cell->GetTextFlags(true), c.Painting);
  EXPECT_EQ(cell->GetTextFlags(false), c.Measuring);
}

// The horizontal and vertical alignments each set their own bit, and the end ellipsis adds 2048.
// The painting flags carry 1024 where MultiLinePainting is set and 64 where it is not, while the
// measuring flags follow MultiLine in the same way. So "MeasuredWrappedPaintedSingle" differs only
// in that bit.
const TTextFlagsCase kTextFlagsCases[] = {
    {"LeftTopSingle", taLeftJustify, vaTop, false, false, false, 1 | 8 | 64, 1 | 8 | 64},
    {"RightBottomEllipsis", taRightJustify, vaBottom, false, false, true, 2 | 16 | 64 | 2048, 2 | 16 | 64 | 2048},
    {"CentreWrapped", taCenter, vaCenter, true, true, false, 4 | 32 | 1024, 4 | 32 | 1024},
    {"MeasuredWrappedPaintedSingle", taLeftJustify, vaCenter, true, false, false, 1 | 32 | 64, 1 | 32 | 1024},
    {"PaintedWrappedOnly", taCenter, vaTop, false, true, false, 4 | 8 | 1024, 4 | 8 | 64},
};
INSTANTIATE_TEST_SUITE_P(GridCells, GridCellsTextFlags, ::testing::ValuesIn(kTextFlagsCases),
                         TCaseNameFromDescription());

// With MultiLine set and MultiLinePainting left null, the painting mode follows the measuring one.
TEST_F(GridCells, MultiLineByDefaultPaintsAsItIsMeasured) {
  TTestCell* cell = Cell();
  cell->MultiLine = true;
  cell->Recalculate();
  EXPECT_TRUE(cell->GetCalculatedMultiLinePainting());
}

// GetText calls GetTextWidth, which needs the params while they are being calculated; the count
// shows this does not start a second calculation. Calculate and GetTextHeight afterwards reuse the
// params from the last layout.
TEST_F(GridCells, ParamsAreCalculatedOncePerLayoutWithoutRecursion) {
  TTestCell* cell = Cell();
  cell->Text = "Text";
  cell->OnGetText = [cell] { cell->GetTextWidth(); };
  cell->Recalculate();
  EXPECT_EQ(cell->ParamsCalculations, 2) << "once at the first layout, once now";
  cell->Calculate(0, 0);
  cell->GetTextHeight();
  EXPECT_EQ(cell->ParamsCalculations, 2);
  EXPECT_EQ(cell->GetCalculatedText(), "Text");
}

// After BeforeRecalculation, the first EnsureParamsCalculated throws, and the second does not run
// the params again. That gives a count of 2: one from the first layout, one from the throw.
TEST_F(GridCells, ParamsThatRaisedStillCountAsCalculated) {
  TTestCell* cell = Cell();
  cell->RaiseInParams = true;
  cell->BeforeRecalculation();
  EXPECT_THROW(cell->EnsureParamsCalculated(), Exception);
  cell->EnsureParamsCalculated();
  EXPECT_EQ(cell->ParamsCalculations, 2);
}

// The instance height is the font height plus 4. TTallCell's static CellHeight is reached both
// through an instance and through the class reference, so 7 gives 14.
TEST_F(GridCells, TheCellHeightIsClassLevel) {
  TTestCell* cell = Cell();
  cell->Font = FGrid->GetFont();
  cell->Recalculate();
  TqvCustomGridViewInfo* info = Info();
  const Integer fontHeight = info->GetFontHeight(FGrid->GetFont());
  EXPECT_EQ(fontHeight, info->GetCanvas()->TextHeight("Qq"));
  EXPECT_EQ(cell->CalculateCellHeight(info, FView->GetLookAndFeelPainter()), fontHeight + 4);
  TOwned<TTallCell> tall = MakeOwned<TTallCell>(info);
  EXPECT_EQ(tall->GetCellHeight(10, nullptr), 20);
  TqvGridCellViewInfoClass tallClass = &TTallCell::StaticClass();
  EXPECT_EQ(tallClass->GetCellHeight(7, nullptr), 14);
}

// At width 40 the text wraps to at least two lines, and both the cell height and the text height
// with offset are the measured text height plus 4.
TEST_F(GridCells, AMultiLineCellHeightFollowsItsMeasuredText) {
  TTestCell* cell = Cell();
  cell->Font = FGrid->GetFont();
  cell->MultiLine = true;
  cell->Width = 40;
  cell->Text = "several words wrapped over lines";
  cell->Recalculate();
  const Integer lineHeight = Info()->GetFontHeight(FGrid->GetFont());
  const Integer textHeight = cell->GetTextHeight();
  EXPECT_GT(textHeight, 2 * lineHeight - 1);
  EXPECT_EQ(cell->CalculateCellHeight(Info(), nullptr), textHeight + 4);
  EXPECT_EQ(cell->GetTextHeightWithOffset(), textHeight + 4);
}

// ---------------------------------------------------------------------------------------------
// States under the mouse

enum class TCellStep { Hover, Press, Leave, Return, Release, LeaveTracked };

// Step names are joined to the states, so a failing case shows which step went wrong.
std::string CellStepName(TCellStep AStep) {
  return NameOf(AStep, {{TCellStep::Hover, "hover"},
                        {TCellStep::Press, "press"},
                        {TCellStep::Leave, "leave"},
                        {TCellStep::Return, "return"},
                        {TCellStep::Release, "release"},
                        {TCellStep::LeaveTracked, "leave-tracked"}});
}

std::string CellStateName(TqvGridCellState AState) {
  return NameOf(AState, {{gcsNormal, "normal"}, {gcsHot, "hot"}, {gcsPressed, "pressed"}});
}

struct TStateCase {
  const char* Name;
  bool Capture;
  bool DropDown;
  std::vector<TCellStep> Steps;
  std::vector<const char*> States;
  Integer Clicks;
};

class GridCellsStates : public GridCells, public ::testing::WithParamInterface<TStateCase> {};

// Each step drives the real pointer, and the cell's state is recorded after it. The cell spans
// (20, 20) to (80, 40), so (40, 30) is inside it and (150, 120) is outside.
TEST_P(GridCellsStates, FollowTheMouse) {
  const TStateCase& c = GetParam();
  TTestCell* cell = Cell({20, 20});
  cell->CaptureOnPress = c.Capture;
  cell->DropDown = c.DropDown;
  std::vector<std::string> states, expected(c.States.begin(), c.States.end());
  for (TCellStep step : c.Steps) {
    switch (step) {
      case TCellStep::Hover:
      case TCellStep::Return: MoveTo(Site(), {40, 30}); break;
      case TCellStep::Leave: MoveTo(Site(), {150, 120}); break;
      // Unlike Leave, this step waits 50 ms after moving out before the state is read.
      case TCellStep::LeaveTracked:
        MoveTo(Site(), {150, 120});
        Wait(50);
        break;
      case TCellStep::Press:
        Wait(1000);
        Down();
        break;
      case TCellStep::Release: Up(); break;
    }
    states.push_back(CellStepName(step) + ":" + CellStateName(cell->GetState()));
  }
  // Joins each expected state to its step name, so both lists have the same form.
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = CellStepName(c.Steps[i]) + ":" + expected[i];
  EXPECT_EQ(states, expected);
  EXPECT_EQ(cell->Clicks, c.Clicks);
}

using S = TCellStep;
// With the capture, leaving while pressed shows hot, and a release outside clicks nothing, while
// returning first shows pressed and the release clicks. Without the capture, the cell stays
// pressed once the pointer leaves and becomes hot only when it returns. A drop-down stays pressed
// after release and returns to hot on the next press; it never clicks.
const TStateCase kStateCases[] = {
    {"HoverAndLeave", true, false, {S::Hover, S::LeaveTracked}, {"hot", "normal"}, 0},
    {"ClickInside", true, false, {S::Hover, S::Press, S::Release}, {"hot", "pressed", "normal"}, 1},
    {"ReleasedOutside", true, false, {S::Hover, S::Press, S::Leave, S::Release},
     {"hot", "pressed", "hot", "normal"}, 0},
    {"LeaveAndReturn", true, false, {S::Hover, S::Press, S::Leave, S::Return, S::Release},
     {"hot", "pressed", "hot", "pressed", "normal"}, 1},
    {"WithoutCaptureAPressWaitsForTheMouseToReturn", false, false,
     {S::Hover, S::Press, S::LeaveTracked, S::Release, S::Return}, {"hot", "pressed", "pressed", "pressed", "hot"}, 0},
    {"DropDownToggles", false, true, {S::Hover, S::Press, S::Release, S::Press, S::Release, S::Press},
     {"hot", "pressed", "pressed", "hot", "hot", "pressed"}, 0},
};
INSTANTIATE_TEST_SUITE_P(GridCells, GridCellsStates, ::testing::ValuesIn(kStateCases),
                         TCaseNameFromDescription());

// With HotTrack off, neither the hover nor the press changes the state, and the release clicks
// nothing.
TEST_F(GridCells, ACellWithoutHotTrackingIgnoresTheMouse) {
  TTestCell* cell = Cell({20, 20});
  cell->HotTrack = false;
  MoveTo(Site(), {40, 30});
  Down(Site(), {40, 30});
  EXPECT_EQ(cell->GetState(), gcsNormal);
  Up();
  EXPECT_EQ(cell->Clicks, 0);
}

// While the first cell holds the capture, the pointer over the second cell leaves that one normal
// and shows the first as hot. The release clicks neither cell.
TEST_F(GridCells, TheCellHoldingTheCaptureHearsTheMouseOverOthers) {
  TTestCell* first = Cell({20, 20});
  TTestCell* second = Cell({20, 60});
  Down(Site(), {40, 30});
  ASSERT_TRUE(first->HasMouseCapture());
  MoveTo(Site(), {40, 70});
  EXPECT_EQ(first->GetState(), gcsHot) << "off the captured cell, over another";
  EXPECT_EQ(second->GetState(), gcsNormal);
  Up();
  EXPECT_EQ(first->Clicks, 0);
  EXPECT_EQ(second->Clicks, 0);
  EXPECT_EQ(first->GetState(), gcsNormal);
}

// The pointer is already resting at (40, 30) before the cells exist. Only the cell asking for the
// hot check becomes hot when laid out, and the one at the same place without it stays normal.
TEST_F(GridCells, ACellLaidOutUnderTheRestingMouseIsHotAtOnce) {
  MoveTo(Site(), {40, 30});
  TTestCell* cell = Info()->AddCell({20, 20});
  cell->HotTrackCheck = true;
  Relayout();
  EXPECT_EQ(cell->GetState(), gcsHot);
  TTestCell* unchecked = Info()->AddCell({20, 20});
  Relayout();
  EXPECT_EQ(unchecked->GetState(), gcsNormal);
}

// The click handler frees the view during the release. FreeAndNil clears the local, and the grid
// is left with no views.
TEST_F(GridCells, AClickThatFreesTheViewEndsTheRelease) {
  TTestCell* cell = Cell({20, 20});
  TCellsView* view = FView;
  cell->OnClick = [&view] { FreeAndNil(view); };
  Down(Site(), {40, 30});
  Up();
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(FGrid->GetViewCount(), 0);
}

// Holds the capture, a kept hit test and mouse tracking at once, then frees the cells inside an
// update.
TEST_F(GridCells, AFreedCellLetsGoOfTheMouseAndQueuesNoRepaint) {
  TTestCell* cell = Cell({20, 20});
  Down(Site(), {40, 30});
  ASSERT_EQ(Site()->GetMouseCaptureObject(), cell);
  TOwned<TqvCustomGridHitTest> kept = Info()->GetHitTestAt(40, 30);
  ASSERT_EQ(kept->GetViewInfo(), cell);
  // The interface pointer is kept so tracking can still be queried after the cell is gone.
  IqvMouseTrackingCaller* caller = cell;
  cell->SetState(gcsHot);
  ASSERT_TRUE(IsMouseTracking(caller));
  FGrid->BeginUpdate();
  const Integer queued = FGrid->GetChangeQueue().GetCount();
  // Freeing the cells must add nothing to the change queue, so no repaint of a freed cell is
  // waiting when the update ends.
  Info()->DestroyViewInfos(true);
  EXPECT_EQ(FGrid->GetChangeQueue().GetCount(), queued);
  FGrid->EndUpdate();
  EXPECT_EQ(Site()->GetMouseCaptureObject(), nullptr);
  EXPECT_FALSE(IsMouseTracking(caller));
  EXPECT_EQ(kept->GetViewInfo(), nullptr) << "a kept hit test forgets the freed cell";
  Up();
}

// Inside an update, one state change queues exactly one view change, and its bounds are the
// cell's.
TEST_F(GridCells, AStateChangeRepaintsTheCellThroughTheView) {
  TTestCell* cell = Cell({20, 20});
  FGrid->BeginUpdate();
  cell->SetState(gcsHot);
  ASSERT_EQ(FGrid->GetChangeQueue().GetCount(), 1);
  auto* change = As<TqvGridViewChange>(FGrid->GetChangeQueue().GetItem(0));
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->GetBounds(), cell->GetBounds());
  FGrid->EndUpdate();
}

// ---------------------------------------------------------------------------------------------
// Hints and watched cells

TEST_F(GridCells, ACellShowsItsHintWhereItsTextDoesNotFit) {
  TTestCell* cell = Cell({20, 20});
  cell->HintText = "Hidden text";
  cell->Font = FGrid->GetFont();
  cell->HotTrack = false;
  TqvCustomGridController* controller = FView->GetController();
  MoveTo(Site(), {25, 30});
  ASSERT_NE(controller->GetHintWindow(), nullptr);
  EXPECT_EQ(controller->GetHintWindow()->GetCaption(), "Hidden text");
  MoveTo(Site(), {60, 30});
  EXPECT_EQ(controller->GetHintWindow(), nullptr);
}

// Watching a cell twice and then freeing it removes it from the list, and UnwatchCell removes a
// live cell.
TEST_F(GridCells, AWatchedCellLeavesTheListWhenFreed) {
  TTestCell* cell = Cell({20, 20});
  Info()->WatchCell(cell);
  Info()->WatchCell(cell);
  EXPECT_TRUE(Info()->IsCellWatched(cell));
  Info()->DestroyViewInfos(true);
  EXPECT_FALSE(Info()->IsCellWatched(cell));
  TTestCell* other = Cell({20, 20});
  Info()->WatchCell(other);
  Info()->UnwatchCell(other);
  EXPECT_FALSE(Info()->IsCellWatched(other));
}

// ---------------------------------------------------------------------------------------------
// Painting

TEST_F(GridCells, EmptyTextPaintsBackgroundAndBordersOnly) {
  // With no text, every content pixel must be the cell's lime colour, and the two opposite corners
  // of each border must be red.
  TTestCell* cell = Cell({20, 20});
  cell->Borders = qvAllBorders;
  cell->Recalculate();
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(Site());
  TCanvas* canvas = bitmap->GetCanvas();
  const TRect content = cell->GetContentBounds();
  Integer other = 0;
  for (Integer y = content.Top; y < content.Bottom; ++y)
    for (Integer x = content.Left; x < content.Right; ++x) other += COLORREF(canvas->GetPixel(x, y)) != ColorToRGB(clLime);
  EXPECT_EQ(other, 0) << "only the background in the content";
  for (TqvBorder side : {bLeft, bTop, bRight, bBottom}) {
    const TRect r = cell->GetBorderBounds(side);
    EXPECT_EQ(canvas->GetPixel(r.Left, r.Top), ColorToRGB(clRed)) << "border " << side;
    EXPECT_EQ(canvas->GetPixel(r.Right - 1, r.Bottom - 1), ColorToRGB(clRed)) << "border " << side;
  }
}

TEST_F(GridCells, TextIsPaintedInTheTextAreaInTheTextColour) {
  TTestCell* cell = Cell({20, 20});
  cell->Font = FGrid->GetFont();
  cell->Text = "Wg";
  cell->Height = 30;
  cell->TextColor = clBlue;
  cell->Color = clWhite;
  cell->Recalculate();
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(Site());
  const TRect area = cell->GetTextAreaBounds();
  // Pixels outside the content count as background, so the ink box covers only marks drawn inside
  // the cell.
  const TRect ink = InkBoxOf(Site()->GetWidth(), Site()->GetHeight(), ColorToRGB(clWhite), [&](int x, int y) {
    const COLORREF p = bitmap->GetCanvas()->GetPixel(x, y);
    return cell->GetContentBounds().Contains({x, y}) ? p : ColorToRGB(clWhite);
  });
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_GE(ink.Left, area.Left);
  EXPECT_GE(ink.Top, area.Top);
  EXPECT_LE(ink.Right, area.Right);
  EXPECT_LE(ink.Bottom, area.Bottom);
}

// The text is measured wrapped, above one line high, yet painted in one line, so the ink is no
// taller than one line.
TEST_F(GridCells, AMultiLineCellMeasuredWrappedPaintsOnOneLineWhenAsked) {
  TTestCell* cell = Cell({20, 20});
  const bool single = false;
  cell->Font = FGrid->GetFont();
  cell->Color = clWhite;
  cell->MultiLine = true;
  cell->MultiLinePainting = &single;
  cell->Width = 50;
  cell->Height = 80;
  cell->Text = "aaaa bbbb cccc dddd eeee";
  cell->Recalculate();
  const Integer lineHeight = Info()->GetFontHeight(FGrid->GetFont());
  ASSERT_GT(cell->GetTextHeight(), 2 * lineHeight - 1) << "measured wrapped";
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(Site());
  const TRect area = cell->GetTextAreaBounds();
  const TRect ink = InkBoxOf(Site()->GetWidth(), Site()->GetHeight(), ColorToRGB(clWhite), [&](int x, int y) {
    return area.Contains({x, y}) ? bitmap->GetCanvas()->GetPixel(x, y) : ColorToRGB(clWhite);
  });
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_LE(ink.Height(), lineHeight) << "painted on one line";
}

// Notes the steps of painting one cell.
class TLoggingCellPainter : public TqvCustomGridCellPainter {
  QJ_INLINE_CLASS(TLoggingCellPainter, TqvCustomGridCellPainter)
 public:
  using TqvCustomGridCellPainter::TqvCustomGridCellPainter;
  void BeforePaint() override { Log->push_back("BeforePaint"); }
  void AfterPaint() override { Log->push_back("AfterPaint"); }
  void DrawBackground() override {
    Log->push_back("DrawBackground");
    TqvCustomGridCellPainter::DrawBackground();
  }
  void DrawText() override { Log->push_back("DrawText"); }
  void DrawBorder(TqvBorder ASide) override { Log->push_back("DrawBorder" + std::to_string(ASide)); }
  bool ExcludeFromClipRect() override { return true; }
  // Set by the test before painting and cleared at its end.
  static inline TCellLog* Log = nullptr;
};

class TLoggingPainterCell : public TTestCell {
  QJ_INLINE_CLASS(TLoggingPainterCell, TTestCell)
 public:
  using TTestCell::TTestCell;
  TqvGridCellPainterClass GetPainterClass() override { return &TLoggingCellPainter::StaticClass(); }
};

// The log shows background, then text, then only the borders that are set, in side order (left 0,
// bottom 3), wrapped in Before and After. The bounds are then excluded from the clip, so a second
// Paint finds the cell hidden and does nothing.
TEST_F(GridCells, ACellPaintsBackgroundTextBordersInOrderAndLeavesTheClip) {
  TCellLog log;
  TLoggingCellPainter::Log = &log;
  TOwned<TLoggingPainterCell> owned = MakeOwned<TLoggingPainterCell>(Info());
  TLoggingPainterCell& cell = *owned;
  cell.Borders = qvBorder(bLeft) | qvBorder(bBottom);
  cell.Calculate(10, 10);
  TBitmap bitmap;
  bitmap.SetSize(100, 60);
  TqvCanvas canvas(bitmap.GetCanvas());
  cell.Paint(&canvas);
  EXPECT_EQ(log, TCellLog({"BeforePaint", "DrawBackground", "DrawText", "DrawBorder0", "DrawBorder3", "AfterPaint"}));
  EXPECT_FALSE(canvas.RectVisible(cell.GetBounds())) << "excluded from the clip";
  log.clear();
  cell.Paint(&canvas);
  EXPECT_TRUE(log.empty()) << "a cell outside the clip region does not paint";
  TLoggingCellPainter::Log = nullptr;
}

struct TCustomDrawCase {
  const char* Name;
  // The handler: paints the brush's colour over the cell (when it finishes), or changes the
  // brush colour and lets the cell paint, or raises.
  std::function<bool(TqvCanvas*, TTestCell*)> Handler;
  // The pixel colour expected just inside the content after painting; Raises says whether Paint
  // throws.
  TColor ContentColour;
  bool Raises;
};

class GridCellsCustomDraw : public GridCells, public ::testing::WithParamInterface<TCustomDrawCase> {};

// Whatever the handler does to the brush, the params read lime again afterwards. A handler that
// returns false lets the cell paint with its blue brush. One that returns true keeps its own
// yellow. One that throws leaves the sentinel inside the content.
TEST_P(GridCellsCustomDraw, TheParamsAreBackAfterPainting) {
  const TCustomDrawCase& c = GetParam();
  TTestCell* cell = Cell({20, 20});
  cell->Borders = qvAllBorders;
  cell->Recalculate();
  cell->OnCustomDraw = [cell, &c](TqvCanvas* ACanvas) { return c.Handler(ACanvas, cell); };
  TBitmap bitmap;
  bitmap.SetSize(120, 80);
  // Fills the bitmap with the sentinel colour first, so a handler that throws can be seen to have
  // left the content unpainted.
  bitmap.GetCanvas()->GetBrush()->SetColor(kGridSentinel);
  bitmap.GetCanvas()->FillRect(Rect(0, 0, 120, 80));
  TqvCanvas canvas(bitmap.GetCanvas());
  if (c.Raises)
    EXPECT_THROW(cell->Paint(&canvas), Exception);
  else
    cell->Paint(&canvas);
  EXPECT_EQ(cell->GetCalculatedParams().Color, clLime) << "the params before painting";
  const TRect content = cell->GetContentBounds();
  EXPECT_EQ(bitmap.GetCanvas()->GetPixel(content.Left + 3, content.Top + 3), ColorToRGB(c.ContentColour));
  // The border is checked only when painting finished, because it is drawn after the content.
  if (!c.Raises) {
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(cell->GetBounds().Left, content.Top + 3), ColorToRGB(clRed)) << "border";
  }
}

const TCustomDrawCase kCustomDrawCases[] = {
    {"HandlerChangesTheColour",
     [](TqvCanvas* ACanvas, TTestCell*) {
       ACanvas->SetBrushColor(clBlue);
       return false;
     },
     clBlue, false},
    {"HandlerDrawsItAll",
     [](TqvCanvas* ACanvas, TTestCell* ACell) {
       ACanvas->SetBrushColor(clYellow);
       ACanvas->FillRect(ACell->GetContentBounds());
       return true;
     },
     clYellow, false},
    {"HandlerRaises",
     [](TqvCanvas* ACanvas, TTestCell*) -> bool {
       ACanvas->SetBrushColor(clBlue);
       throw Exception("custom draw");
     },
     kGridSentinel, true},
};
INSTANTIATE_TEST_SUITE_P(GridCells, GridCellsCustomDraw, ::testing::ValuesIn(kCustomDrawCases),
                         TCaseNameFromDescription());

// The handler frees the view during Paint. Paint must return without touching it again, and the
// grid is left with no views.
TEST_F(GridCells, ACustomDrawHandlerThatFreesTheViewEndsThePaint) {
  TTestCell* cell = Cell({20, 20});
  TCellsView* view = FView;
  cell->OnCustomDraw = [&view](TqvCanvas*) {
    FreeAndNil(view);
    return false;
  };
  TBitmap bitmap;
  bitmap.SetSize(100, 100);
  TqvCanvas canvas(bitmap.GetCanvas());
  cell->Paint(&canvas);
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(FGrid->GetViewCount(), 0);
}

}  // namespace
