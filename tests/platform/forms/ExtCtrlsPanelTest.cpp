// TPanel's frame and client area, TSplitter drags resizing the neighbour, TAnimate's frames.
#include "ControlsTestSupport.h"

#include "platform/forms/ExtCtrls.h"
#include "platform/os/Theme.h"
#include "support/CaseNames.h"
#include "support/PixelProbe.h"

namespace {

// Tests that build a split layout share the form and its three controls, and moves counts the
// splitter's OnMoved calls; a test that builds several layouts frees the form and zeroes moves
// between them.
class ExtCtrlsPanelTest : public TFormsTest {
 protected:
  // A form with a sized panel on one side, a splitter next to it and a client panel.
  void BuildSplit(TAlign side, TResizeStyle style = rsPattern) {
    // The form is 400 by 300 at the origin. The sized panel is 100 pixels across and is parented
    // before the splitter, so alignment puts the panel against the form's edge and the splitter
    // just inside it.
    form = NewForm(400, 300, 0, 0);
    sized = New<TPanel>(form);
    sized->SetName("sized");
    sized->SetBounds(0, 0, 100, 100);
    sized->SetAlign(side);
    sized->SetParent(form);
    splitter = New<TSplitter>(form);
    splitter->SetAlign(side);
    // A splitter beside a left or right panel is a 4-pixel column as tall as the form; beside a
    // top or bottom panel it is a 4-pixel row as wide as the form.
    bool horizontal = side == alLeft || side == alRight;
    splitter->SetBounds(side == alLeft ? 100 : side == alRight ? 290 : 0, side == alTop ? 100 : side == alBottom ? 190 : 0,
                        horizontal ? 4 : 400, horizontal ? 300 : 4);
    splitter->SetResizeStyle(style);
    splitter->SetParent(form);
    rest = New<TPanel>(form);
    rest->SetAlign(alClient);
    rest->SetParent(form);
    // Counted so each drag can be checked to have reported at least one move.
    splitter->OnMoved = [this](TObject*) { ++moves; };
    form->Show();
    Pump();
  }
  // Drags the splitter's middle by (dx, dy) with the mouse, in steps.
  void Drag(Integer dx, Integer dy) {
    // The clock is moved past the double-click time so that a drag started where the last one
    // ended is not taken as a double click.
    Headless::AdvanceClock(GetDoubleClickTime() + 1);
    TPoint start = splitter->ClientToScreen({splitter->GetWidth() / 2, splitter->GetHeight() / 2});
    Headless::MoveMouse(start.X, start.Y);
    Headless::MouseDown();
    Pump();
    // The drag is split into four moves, each a quarter of the way with truncating division: for
    // dx -30 the pointer is at -7, -15, -22 and then exactly -30.
    for (int step = 1; step <= 4; ++step) {
      Headless::MoveMouse(start.X + dx * step / 4, start.Y + dy * step / 4);
      Pump();
    }
    Headless::MouseUp();
    Pump();
  }

  TForm* form = nullptr;
  TPanel* sized = nullptr;
  TSplitter* splitter = nullptr;
  TPanel* rest = nullptr;
  int moves = 0;
};

TEST_F(ExtCtrlsPanelTest, DraggingTheSplitterResizesItsNeighbour) {
  struct TCase {
    TAlign Side;
    TResizeStyle Style;
    Integer DX, DY;
    Integer Expected;
  };
  // Each neighbour starts 100 pixels deep. A left panel dragged +40 becomes 140. A right panel
  // dragged -50 grows to 150, because its splitter moves away from the form's edge. A bottom panel
  // dragged +20 shrinks to 80.
  for (TCase c : {TCase{alLeft, rsPattern, 40, 0, 140}, TCase{alLeft, rsUpdate, -30, 0, 70},
                  TCase{alRight, rsLine, -50, 0, 150}, TCase{alTop, rsPattern, 0, 25, 125},
                  TCase{alBottom, rsUpdate, 0, 20, 80}}) {
    BuildSplit(c.Side, c.Style);
    Drag(c.DX, c.DY);
    bool horizontal = c.Side == alLeft || c.Side == alRight;
    EXPECT_EQ(horizontal ? sized->GetWidth() : sized->GetHeight(), c.Expected) << int(c.Side) << " " << int(c.Style);
    EXPECT_GE(moves, 1);
    TRect s = splitter->GetBoundsRect(), n = sized->GetBoundsRect();
    // The splitter must end flush against the panel's inner edge on whichever side the panel is
    // aligned.
    bool adjacent = c.Side == alLeft ? s.Left == n.Right : c.Side == alRight ? s.Right == n.Left
                  : c.Side == alTop  ? s.Top == n.Bottom : s.Bottom == n.Top;
    EXPECT_TRUE(adjacent) << "the splitter follows its neighbour";
    // Once the mouse is up, the splitter reports no sized control.
    EXPECT_EQ(splitter->GetSizedControl(), nullptr);
    Free(form);
    moves = 0;
  }
}

TEST_F(ExtCtrlsPanelTest, TheDragLineShowsOverTheNeighbouringControls) {
  BuildSplit(alLeft, rsPattern);
  // This point lies over the client panel, which the drag line is about to cross.
  TPoint inRest{160, 150};  // form client point over the client panel
  uint32_t face = ClientPixel(form, inRest);
  TPoint start = splitter->ClientToScreen({2, 150});
  Headless::MoveMouse(start.X, start.Y);
  Headless::MouseDown();
  // The grip is 2 pixels into a splitter at x 100, so the pointer is at x 102 and ends at 160. The
  // 4-pixel line starts at 158 and covers the probe point at 160.
  Headless::MoveMouse(start.X + 58, start.Y);  // the line goes to x 158..161
  Pump();
  // The line is drawn by inverting the pixels beneath it, so the panel's face turns into its
  // complement.
  EXPECT_EQ(ClientPixel(form, inRest), face ^ 0xFFFFFFu);
  Headless::MouseUp();
  Pump();
  // On release the panel takes the line's left edge as its width: 100 + 58 = 158.
  EXPECT_EQ(sized->GetWidth(), 158);
  EXPECT_NE(ClientPixel(form, {170, 150}), face ^ 0xFFFFFFu) << "no line is left behind";
}

TEST_F(ExtCtrlsPanelTest, NoHintComesUpWhileTheSplitterIsDragged) {
  BuildSplit(alLeft, rsPattern);
  form->SetShowHint(true);
  splitter->SetHint("Drag to size");
  rest->SetHint("The rest");
  // Each step advances the clock by 500 ms, far past the 100 ms hint pause, so a hint would have
  // come up if the drag allowed one.
  Application->SetHintPause(100);
  TPoint start = splitter->ClientToScreen({2, 150});
  Headless::MoveMouse(start.X, start.Y);
  Headless::MouseDown();
  Pump();
  for (int step = 1; step <= 4; ++step) {
    Headless::MoveMouse(start.X + 10 * step, start.Y);
    Pump();
    Headless::AdvanceClock(500);
    Pump();
    EXPECT_EQ(Application->GetHintWindow(), nullptr) << "step " << step;
  }
  Headless::MouseUp();
  Pump();
}

TEST_F(ExtCtrlsPanelTest, MinSizeSnapsOrStopsAndTheRestKeepsItsMinimum) {
  BuildSplit(alLeft);
  splitter->SetMinSize(50);
  splitter->SetAutoSnap(false);
  // Without auto-snap, a drag that would leave 20 pixels stops at the 50-pixel minimum.
  Drag(-80, 0);
  EXPECT_EQ(sized->GetWidth(), 50);
  splitter->SetAutoSnap(true);
  // With auto-snap, dropping below the minimum closes the panel: 50 - 30 = 20, which is less than
  // 50, so the width becomes 0.
  Drag(-30, 0);
  EXPECT_EQ(sized->GetWidth(), 0) << "below the minimum it snaps shut";
  Drag(120, 0);
  EXPECT_EQ(sized->GetWidth(), 120) << "a closed neighbour can be pulled open again";
  Drag(500, 0);
  // A drag past the far side stops where the client panel keeps MinSize: 400 form width - 4
  // splitter - 50 = 346.
  EXPECT_EQ(sized->GetWidth(), 400 - 4 - 50) << "the other side keeps MinSize";
  bool refused = false;
  // A handler that refuses the resize must leave the width as it was, even though the drag still
  // asks it.
  splitter->OnCanResize = [&](TObject*, Integer&, bool& accept) {
    accept = false;
    refused = true;
  };
  Drag(-40, 0);
  EXPECT_TRUE(refused);
  EXPECT_EQ(sized->GetWidth(), 400 - 4 - 50);
}

TEST_F(ExtCtrlsPanelTest, PanelBevelsAndBorderShrinkTheClientArea) {
  form = NewForm(300, 200, 0, 0);
  auto* panel = Add<TPanel>(form, "panel", Rect(10, 10, 210, 110));
  panel->SetBevelOuter(bvRaised);
  panel->SetBevelInner(bvLowered);
  panel->SetBevelWidth(2);
  panel->SetBorderWidth(3);
  auto* child = New<TPanel>(form);
  child->SetAlign(alClient);
  child->SetParent(panel);
  form->Show();
  Pump();
  // The child is inset by outer bevel 2 + border 3 + inner bevel 2 = 7 on each side of the 200 by
  // 100 panel, so it spans 7..193 and 7..93.
  EXPECT_EQ(child->GetBoundsRect(), Rect(7, 7, 193, 93));
  // The raised outer bevel is light on the top-left edge, dark on the bottom-right.
  EXPECT_EQ(ClientPixel(form, {10, 50}), ColorToRGB(clBtnHighlight) & 0xFFFFFF);
  EXPECT_EQ(ClientPixel(form, {209, 50}), ColorToRGB(clBtnShadow) & 0xFFFFFF);
  // The inner bevel starts 5 pixels in, after the 2-pixel outer bevel and the 3-pixel border, and
  // as a lowered bevel it is dark on its top-left edge.
  EXPECT_EQ(ClientPixel(form, {10 + 5, 50}), ColorToRGB(clBtnShadow) & 0xFFFFFF) << "the lowered inner bevel";
  panel->SetBevelInner(bvNone);
  EXPECT_EQ(child->GetBoundsRect(), Rect(5, 5, 195, 95));
  // A negative bevel width is read back as 0.
  panel->SetBevelWidth(-3);
  EXPECT_EQ(panel->GetBevelWidth(), 0);
  int clicked = 0;
  panel->OnClick = [&](TObject*) { ++clicked; };
  // With the client child hidden, the click lands on the panel itself and fires its OnClick once.
  child->SetVisible(false);
  TPoint p = panel->ClientToScreen({50, 50});
  Headless::Click(p.X, p.Y);
  Pump();
  EXPECT_EQ(clicked, 1);
}

// A control drawing its parent's background behind itself (a themed check box) gets the panel's
// face and bevel, not what its buffer held before.
TEST_F(ExtCtrlsPanelTest, APanelPaintsItselfBehindAChildThatAsks) {
  form = NewForm(300, 200, 0, 0);
  auto* panel = Add<TPanel>(form, "panel", Rect(10, 10, 210, 110));
  panel->SetColor(clRed);
  panel->SetBevelOuter(bvRaised);
  auto* child = Add<TPanel>(panel, "child", Rect(0, 20, 60, 50));
  form->Show();
  Pump();
  TBitmap buffer;
  buffer.SetPixelFormat(pf32bit);
  buffer.SetSize(60, 30);
  // Lime appears nowhere on the red, raised panel, so any lime left in the buffer would show that
  // the parent did not paint.
  buffer.GetCanvas()->GetBrush()->SetColor(clLime);  // none of the panel's colours
  buffer.GetCanvas()->FillRect(Rect(0, 0, 60, 30));
  RECT r{0, 0, 60, 30};
  ASSERT_EQ(DrawThemeParentBackground(child->GetHandle(), buffer.GetCanvas()->GetHandle(), &r), S_OK);
  // Buffer row 10 maps to panel y 30, because the child sits 20 down. Column 30 is inside the
  // face; column 0 is the panel's left edge, where the raised bevel is light.
  EXPECT_EQ(buffer.ScanLine(10)[30] & 0xFFFFFF, kRedPixel) << "the panel's face";
  EXPECT_EQ(buffer.ScanLine(10)[0] & 0xFFFFFF, ColorToRGB(clBtnHighlight) & 0xFFFFFF) << "its raised bevel";
}

// A disabled panel keeps the colour of its font: a panel is disabled to take no clicks, as the
// editor's selected mode panel is, not to look unavailable.
TEST_F(ExtCtrlsPanelTest, DisabledPanelShowsItsCaptionInItsFontColour) {
  form = NewForm(300, 200, 0, 0);
  auto* panel = Add<TPanel>(form, "panel", Rect(10, 10, 110, 40));
  panel->SetCaption("TV");
  panel->GetFont()->SetStyle(fsBold);
  panel->GetFont()->SetColor(clNavy);
  panel->SetColor(clSilver);
  panel->SetEnabled(false);
  form->Show();
  Pump();
  bool navy = false, gray = false;
  // Every pixel of the panel is scanned: its navy caption must appear somewhere and the grey-text
  // colour nowhere.
  for (Integer y = 10; y < 40; ++y)
    for (Integer x = 10; x < 110; ++x) {
      const uint32_t p = ClientPixel(form, {x, y});
      navy |= p == 0x000080;
      gray |= p == (ColorToRGB(clGrayText) & 0xFFFFFF);  // the same either way round
    }
  EXPECT_TRUE(navy);
  EXPECT_FALSE(gray);
}

TEST_F(ExtCtrlsPanelTest, AnimationPlaysItsFramesOnTheTimer) {
  form = NewForm(400, 200, 0, 0);
  auto* animate = Add<TAnimate>(form, "animate", Rect(10, 10, 110, 90));
  // Setting an animation that cannot be opened throws and leaves the control with none.
  EXPECT_THROW(animate->SetCommonAVI(aviFindFolder), EInvalidOperation);
  EXPECT_EQ(animate->GetCommonAVI(), aviNone);
  EXPECT_THROW(animate->Play(1, 2, 1), EInvalidOperation) << "nothing is open";
  int opened = 0, started = 0, stopped = 0;
  animate->OnOpen = [&](TObject*) { ++opened; };
  animate->OnStart = [&](TObject*) { ++started; };
  animate->OnStop = [&](TObject*) { ++stopped; };
  animate->SetCommonAVI(aviCopyFile);
  EXPECT_EQ(opened, 1);
  // With AutoSize on, opening the clip sizes the control to one frame and sets the stop frame to
  // the last one.
  EXPECT_EQ(animate->GetWidth(), animate->GetFrameWidth()) << "AutoSize takes the frame size";
  EXPECT_EQ(animate->GetHeight(), animate->GetFrameHeight());
  EXPECT_EQ(animate->GetStopFrame(), animate->GetFrameCount());
  form->Show();
  Pump();
  animate->SetRepetitions(2);
  animate->SetActive(true);
  EXPECT_EQ(started, 1);
  const DWORD frameTime = 1000 / TAnimate::FramesPerSecond;
  auto tick = [&] {
    Headless::AdvanceClock(frameTime);
    Pump();
  };
  auto pixels = [&] {
    std::vector<uint32_t> out;
    for (int y = 0; y < animate->GetHeight(); y += 2)
      for (int x = 0; x < animate->GetWidth(); x += 2) out.push_back(ClientPixel(form, {10 + x, 10 + y}));
    return out;
  };
  // Playing starts on frame 1, and each tick of one frame time advances one frame, so three ticks
  // reach frame 4.
  for (int i = 0; i < 3; ++i) tick();
  EXPECT_EQ(animate->GetCurrentFrame(), 4);
  // Different frames draw the sheet in different places.
  std::vector<uint32_t> before = pixels();
  EXPECT_NE(std::count(before.begin(), before.end(), ColorToRGB(clWhite) & 0xFFFFFF), 0) << "the sheet shows";
  for (int i = 0; i < 6; ++i) tick();
  EXPECT_NE(before, pixels());
  // Twice the frame count in ticks is more than the rest of the two repetitions, so playing has
  // stopped by then and OnStop has fired once.
  for (int i = 0; i < 2 * animate->GetFrameCount(); ++i) tick();
  EXPECT_FALSE(animate->GetActive()) << "two rounds and it stops";
  EXPECT_EQ(stopped, 1);
  EXPECT_THROW(animate->Seek(animate->GetFrameCount() + 1), EInvalidOperation);
  animate->Seek(5);
  EXPECT_EQ(animate->GetCurrentFrame(), 5);
  animate->SetStopFrame(8);
  // Zero repetitions loops frames 3 to 8 until stopped, so every tick must land inside that range.
  animate->Play(3, 8, 0);
  for (int i = 0; i < 40; ++i) {
    tick();
    EXPECT_GE(animate->GetCurrentFrame(), 3);
    EXPECT_LE(animate->GetCurrentFrame(), 8);
  }
  EXPECT_TRUE(animate->GetActive()) << "0 repetitions plays until stopped";
  // Clearing the animation both stops it and closes it.
  animate->SetCommonAVI(aviNone);
  EXPECT_FALSE(animate->GetActive());
  EXPECT_FALSE(animate->GetOpen());
}

// ---------------------------------------------------------------------------------------------
// Bevel

struct TBevelCase {
  // Each case's name also serves as its test name.
  const char* Name;
  TBevelShape Shape;
  TBevelStyle Style;
  // Client points of a 40 x 20 bevel and the colour each shows.
  std::vector<std::pair<TPoint, TColor>> Pixels;
};

class BevelShapes : public TFormsTest, public ::testing::WithParamInterface<TBevelCase> {};

TEST_P(BevelShapes, Paints) {
  const TBevelCase& c = GetParam();
  TForm* form = NewForm(100, 60, 0, 0);
  // The bevel is 40 by 20 at (10, 10), and each case's client points are shifted by that offset.
  auto* bevel = Add<TBevel>(form, "bevel", Bounds(10, 10, 40, 20));
  bevel->SetShape(c.Shape);
  bevel->SetStyle(c.Style);
  form->Show();
  Pump();
  for (const auto& [p, color] : c.Pixels) {
    SCOPED_TRACE(testing::Message() << p.X << "," << p.Y);
    EXPECT_EQ(PixelOfColor(ColorToRGB(color)), ClientPixel(form, {10 + p.X, 10 + p.Y}));
  }
}

// Lowered lines are a shadow row with a highlight row inside it, and raised lines swap the two. A
// lowered box is dark top-left and light bottom-right, while a frame draws a two-pixel etched line
// on every edge. A spacer draws nothing, so only the face shows.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BevelShapes,
    ::testing::Values(
        TBevelCase{"LoweredTopLine", bsTopLine, bsLowered,
                   {{{5, 0}, clBtnShadow}, {{5, 1}, clBtnHighlight}, {{5, 2}, clBtnFace}, {{39, 0}, clBtnShadow}}},
        TBevelCase{"RaisedTopLine", bsTopLine, bsRaised, {{{5, 0}, clBtnHighlight}, {{5, 1}, clBtnShadow}}},
        TBevelCase{"BottomLine", bsBottomLine, bsLowered,
                   {{{5, 17}, clBtnFace}, {{5, 18}, clBtnShadow}, {{5, 19}, clBtnHighlight}}},
        TBevelCase{"LeftLine", bsLeftLine, bsLowered, {{{0, 5}, clBtnShadow}, {{1, 5}, clBtnHighlight}}},
        TBevelCase{"RightLine", bsRightLine, bsLowered, {{{38, 5}, clBtnShadow}, {{39, 5}, clBtnHighlight}}},
        TBevelCase{"LoweredBox", bsBox, bsLowered,
                   {{{5, 0}, clBtnShadow}, {{0, 5}, clBtnShadow}, {{5, 19}, clBtnHighlight},
                    {{39, 5}, clBtnHighlight}, {{5, 5}, clBtnFace}}},
        TBevelCase{"LoweredFrame", bsFrame, bsLowered,
                   {{{5, 0}, clBtnShadow}, {{5, 1}, clBtnHighlight}, {{5, 18}, clBtnShadow},
                    {{5, 19}, clBtnHighlight}}},
        TBevelCase{"Spacer", bsSpacer, bsLowered, {{{5, 0}, clBtnFace}, {{0, 5}, clBtnFace}}}),
    TCaseNameFromDescription());

}  // namespace
