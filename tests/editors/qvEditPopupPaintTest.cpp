// Drop-down windows of the editors: frame widths and extents, the system panel, the layout of
// the size grip and the close button, the sizing hit test, the painting probed pixel by pixel,
// and the window shape.
#include "editors/qvEditPopupWindowViewInfo.h"
#include "editors/qvEditorsTestSupport.h"
#include "platform/forms/Forms.h"
#include "platform/os/Theme.h"
#include "platform/os/Windows.h"
#include "support/CaseNames.h"

namespace {

// Expected rects use it wherever the panel appears, e.g. client bottom 86 - kPanel - 1 = 67.
constexpr Integer kPanel = 18;  // max(SM_CYHSCROLL 17, SM_CYSIZE 18)

// The defaults are a single frame with every option off and the grip at the bottom right. Tests
// set only the fields that differ, through designated initializers.
struct TPopupSettings {
  TqvEditPopupBorderStyle BorderStyle = epbsSingle;
  bool NativeStyle = false;
  bool ClientEdge = false;
  bool Shadow = false;
  bool SysPanelStyle = false;
  bool Sizeable = false;
  bool HasCloseButton = false;
  TqvSizeGripCorner Corner = sgcBottomRight;
};

TOwned<TqvCustomEditPopupWindowViewInfo> MakeViewInfo(const TPopupSettings& S, const TSize& ASize = {120, 90}) {
  auto v = MakeOwned<TqvCustomEditPopupWindowViewInfo>();
  v->PopupBorderStyle = S.BorderStyle;
  v->NativeStyle = S.NativeStyle;
  v->ClientEdge = S.ClientEdge;
  v->Shadow = S.Shadow;
  v->SysPanelStyle = S.SysPanelStyle;
  v->Sizeable = S.Sizeable;
  v->HasCloseButton = S.HasCloseButton;
  v->SizeGripCorner = S.Corner;
  // Every expected rect starts near 0, so the layout is in the window's own coordinates whatever
  // this screen position is.
  v->Bounds = Bounds(300, 200, ASize.cx, ASize.cy);  // a window placed anywhere on the screen
  return v;
}

// ---------------------------------------------------------------------------------------------
// Widths

struct TWidthCase {
  const char* Name;
  TqvEditPopupBorderStyle BorderStyle;
  bool NativeStyle;
  Integer Frame;       // without the client edge
  Integer ClientEdge;  // the client edge's own width
};

class EditPopupWidthTest : public ::testing::TestWithParam<TWidthCase> {};

TEST_P(EditPopupWidthTest, FrameAndClientEdge) {
  const TWidthCase& c = GetParam();
  auto v = MakeViewInfo({.BorderStyle = c.BorderStyle, .NativeStyle = c.NativeStyle});
  // The flag adds the client edge only when ClientEdge is set, and a disabled client edge measures
  // 0.
  EXPECT_EQ(GetPopupBorderWidth(v.get(), true), c.Frame) << "no client edge, nothing added";
  EXPECT_EQ(GetPopupClientEdgeWidth(v.get()), 0);
  v->ClientEdge = true;
  // With a client edge, a false flag still returns just the frame.
  EXPECT_EQ(GetPopupBorderWidth(v.get(), false), c.Frame);
  EXPECT_EQ(GetPopupClientEdgeWidth(v.get()), c.ClientEdge);
  EXPECT_EQ(GetPopupBorderWidth(v.get(), true), c.Frame + c.ClientEdge);
}

// Native style makes 3D and flat frames measure like a single frame, and the default style has
// neither frame nor client edge.
INSTANTIATE_TEST_SUITE_P(Styles, EditPopupWidthTest,
                         ::testing::Values(TWidthCase{"Single", epbsSingle, false, 1, 2},
                                           TWidthCase{"Frame3D", epbsFrame3D, false, 4, 2},
                                           TWidthCase{"Flat", epbsFlat, false, 2, 1},
                                           TWidthCase{"Default", epbsDefault, false, 0, 0},
                                           TWidthCase{"NativeFrame3D", epbsFrame3D, true, 1, 2},
                                           TWidthCase{"NativeFlat", epbsFlat, true, 1, 2}),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Extents and the layout

class EditPopupLayout : public TEditorsTest {};

TEST_F(EditPopupLayout, ExtentHoldsFrameShadowAndThePanelAtTheGripsSide) {
  ThemeEngine::SetEnabled(false);
  auto v = MakeViewInfo({.BorderStyle = epbsFlat, .ClientEdge = true, .Shadow = true});
  TRect e;
  v->GetBorderExtent(e);
  // A flat frame of 2 plus a flat client edge of 1 gives 3 on each side, and the shadow adds 3
  // more on the right and bottom.
  EXPECT_EQ(e, Rect(3, 3, 6, 6));
  EXPECT_EQ(v->SysPanelHeight, 0);
  // The sizing band keeps the panel's size even when no panel is shown.
  EXPECT_EQ(v->SizingBandWidth, kPanel);

  struct TPanelCase {
    TqvEditPopupBorderStyle BorderStyle;
    TqvSizeGripCorner Corner;
    TRect Extent;
  };
  // The panel's separator line takes one row more with a single frame.
  for (const TPanelCase& c : {TPanelCase{epbsSingle, sgcBottomRight, Rect(1, 1, 1, 1 + kPanel + 1)},
                              TPanelCase{epbsSingle, sgcTopLeft, Rect(1, 1 + kPanel + 1, 1, 1)},
                              TPanelCase{epbsFlat, sgcBottomLeft, Rect(2, 2, 2, 2 + kPanel)},
                              TPanelCase{epbsFrame3D, sgcTopRight, Rect(4, 4 + kPanel, 4, 4)}}) {
    // A single frame at the bottom right gives 1 + 18 + 1 = 20 rows below. A flat frame gives 2 +
    // 18, and a 3D frame at the top gives 4 + 18.
    auto p = MakeViewInfo({.BorderStyle = c.BorderStyle, .SysPanelStyle = true, .Corner = c.Corner});
    p->GetBorderExtent(e);
    EXPECT_EQ(e, c.Extent) << int(c.BorderStyle) << "/" << int(c.Corner);
    EXPECT_EQ(p->SysPanelHeight, kPanel);
    TRect client;
    p->GetClientExtent(client);
    // With no client edge or shadow, the client extent equals the border extent.
    EXPECT_EQ(client, e);
  }
}

TEST_F(EditPopupLayout, AReservedPanelHeightOnlyRaisesThePanel) {
  ThemeEngine::SetEnabled(false);
  auto v = MakeViewInfo({.SysPanelStyle = true});
  v->ReservedSysPanelHeight = 30;
  // A reserved height above kPanel replaces it, while a smaller one such as 5 is ignored.
  EXPECT_EQ(v->GetSysPanelHeight(), 30);
  v->ReservedSysPanelHeight = 5;
  EXPECT_EQ(v->GetSysPanelHeight(), kPanel);
}

TEST_F(EditPopupLayout, ThemedPanelMakesRoomForTheThemesCloseButtonAndSizeBox) {
  auto v = MakeViewInfo({.NativeStyle = true, .SysPanelStyle = true});
  // The panel height is kPanel both themed and classic.
  EXPECT_EQ(GetPopupSysPanelHeight(v.get()), kPanel) << "the theme's parts are smaller than the band";
  v->NativeStyle = false;
  EXPECT_EQ(GetPopupSysPanelHeight(v.get()), kPanel);
}

struct TPopupLayoutCase {
  const char* Name;
  TqvSizeGripCorner Corner;
  TRect Client;
  TRect GripHit;
  TRect Grip;
  TRect Close;
};

class EditPopupLayoutTest : public TEditorsTest, public ::testing::WithParamInterface<TPopupLayoutCase> {};

// A 120 x 90 single-framed window with a shadow and a system panel; the grip's corner decides
// where the panel, the grip and the close button go.
TEST_P(EditPopupLayoutTest, PlacesGripAndCloseButtonAtTheCorner) {
  ThemeEngine::SetEnabled(false);
  const TPopupLayoutCase& c = GetParam();
  auto v = MakeViewInfo(
      {.Shadow = true, .SysPanelStyle = true, .Sizeable = true, .HasCloseButton = true, .Corner = c.Corner});
  v->Calculate();
  EXPECT_EQ(v->ClientRect, c.Client);
  // A 120 x 90 window minus the frame (1) and the shadow (3) on the right and bottom gives 116 and
  // 86.
  EXPECT_EQ(v->SizingInnerRect, Rect(1, 1, 116, 86));
  EXPECT_EQ(v->GripHitRect, c.GripHit);
  EXPECT_EQ(v->SizeGripRect, c.Grip);
  EXPECT_EQ(v->CloseButtonRect, c.Close);
  // With the theme engine off, no theme state is assigned.
  EXPECT_EQ(v->CloseButtonNativeState, 0);
}

// At the bottom right, the 15 x 15 hit area fills the inner corner, the drawn grip sits 2 pixels
// further in, and the 13 x 13 close button goes to the opposite side. The left and top corners
// mirror these positions.
INSTANTIATE_TEST_SUITE_P(
    Corners, EditPopupLayoutTest,
    ::testing::Values(TPopupLayoutCase{"BottomRight", sgcBottomRight, Rect(1, 1, 116, 86 - kPanel - 1),
                                       Rect(101, 71, 116, 86), Rect(99, 69, 114, 84), Rect(4, 71, 17, 84)},
                      TPopupLayoutCase{"BottomLeft", sgcBottomLeft, Rect(1, 1, 116, 86 - kPanel - 1),
                                       Rect(1, 71, 16, 86), Rect(3, 69, 18, 84), Rect(100, 71, 113, 84)},
                      TPopupLayoutCase{"TopRight", sgcTopRight, Rect(1, 1 + kPanel + 1, 116, 86), Rect(101, 1, 116, 16),
                                       Rect(99, 3, 114, 18), Rect(4, 3, 17, 16)},
                      TPopupLayoutCase{"TopLeft", sgcTopLeft, Rect(1, 1 + kPanel + 1, 116, 86), Rect(1, 1, 16, 16),
                                       Rect(3, 3, 18, 18), Rect(100, 3, 113, 16)}),
    TCaseNameFromDescription());

TEST_F(EditPopupLayout, WithoutASystemPanelThereIsNoGripAndNoCloseButton) {
  auto v = MakeViewInfo({.BorderStyle = epbsFrame3D, .Sizeable = true, .HasCloseButton = true});
  // The rects are filled in first, which proves that Calculate empties them rather than merely
  // leaving its defaults.
  v->GripHitRect = v->SizeGripRect = v->CloseButtonRect = Rect(1, 1, 5, 5);
  v->Calculate();
  // A 3D frame is 4 wide on each side, so the client area is 4..116 by 4..86.
  EXPECT_EQ(v->ClientRect, Rect(4, 4, 116, 86));
  EXPECT_EQ(v->SizingInnerRect, Rect(4, 4, 116, 86));
  EXPECT_TRUE(v->GripHitRect.IsEmpty());
  EXPECT_TRUE(v->SizeGripRect.IsEmpty());
  EXPECT_TRUE(v->CloseButtonRect.IsEmpty());
}

TEST_F(EditPopupLayout, NoCloseButtonUnlessAsked) {
  auto v = MakeViewInfo({.SysPanelStyle = true, .Sizeable = true});
  v->Calculate();
  EXPECT_TRUE(v->CloseButtonRect.IsEmpty());
  // A sizeable window still gets its grip when no close button is asked for.
  EXPECT_FALSE(v->GripHitRect.IsEmpty());
}

TEST_F(EditPopupLayout, AThemedCloseButtonIsCentredInThePanel) {
  auto v = MakeViewInfo({.NativeStyle = true, .SysPanelStyle = true, .HasCloseButton = true});
  v->CloseButtonState = qvbsHot;
  v->Calculate();
  // The hot state maps to theme state 2.
  EXPECT_EQ(v->CloseButtonNativeState, 2);
  // Native frame 1, separator 1: the panel is rows 71..88 of the 90-row window.
  EXPECT_EQ(v->CloseButtonRect, Bounds(2, 71 + (kPanel - 16) / 2, 16, 16));
  ThemeEngine::SetEnabled(false);
  // Recalculating with the engine off resets the theme state.
  v->Calculate();
  EXPECT_EQ(v->CloseButtonNativeState, 0);
}

// ---------------------------------------------------------------------------------------------
// Sizing hit test

struct TSizingCase {
  const char* Name;
  TqvSizeGripCorner Corner;
  TPoint P;
  bool Sizing;
  Integer Horz, Vert;
};

class EditPopupSizingTest : public TEditorsTest, public ::testing::WithParamInterface<TSizingCase> {};

TEST_P(EditPopupSizingTest, OnlyTheEdgesAtTheGripResize) {
  ThemeEngine::SetEnabled(false);
  const TSizingCase& c = GetParam();
  auto v = MakeViewInfo({.BorderStyle = epbsFrame3D, .SysPanelStyle = true, .Sizeable = true, .Corner = c.Corner},
                        {200, 150});
  v->Calculate();
  // Both outputs start at 9, which proves they are written even when the result is false.
  Integer h = 9, vert = 9;
  EXPECT_EQ(v->GetSizingDirection(c.P.X, c.P.Y, h, vert), c.Sizing);
  EXPECT_EQ(h, c.Horz);
  EXPECT_EQ(vert, c.Vert);
}

// A point inside the client area or outside the 200 x 150 window does not size. The grip corner
// sizes both ways. An edge on the grip's side sizes along its own axis. The left edge away from a
// right-hand grip reports sizing but no direction.
INSTANTIATE_TEST_SUITE_P(
    Points, EditPopupSizingTest,
    ::testing::Values(TSizingCase{"InsideIsNoSizing", sgcBottomRight, {100, 60}, false, 0, 0},
                      TSizingCase{"OutsideIsNoSizing", sgcBottomRight, {200, 149}, false, 0, 0},
                      TSizingCase{"GripAtBottomRight", sgcBottomRight, {190, 140}, true, 1, 1},
                      TSizingCase{"GripAtTopLeft", sgcTopLeft, {8, 8}, true, -1, -1},
                      TSizingCase{"RightFrameNearTheTop", sgcBottomRight, {198, 2}, true, 1, 0},
                      TSizingCase{"BottomFrame", sgcBottomRight, {100, 148}, true, 0, 1},
                      TSizingCase{"LeftFrameAwayFromTheGrip", sgcBottomRight, {1, 60}, true, 0, 0},
                      TSizingCase{"LeftFrameAtTheGripsSide", sgcBottomLeft, {1, 60}, true, -1, 0},
                      TSizingCase{"TopFrameAtTheGripsSide", sgcTopRight, {100, 1}, true, 0, -1}),
    TCaseNameFromDescription());

TEST(EditPopupSizing, AFixedWindowNeverResizes) {
  auto v = MakeViewInfo({.BorderStyle = epbsFrame3D, .SysPanelStyle = true});
  v->Calculate();
  Integer h = 9, vert = 9;
  // Without Sizeable, even the bottom-right corner reports no sizing and zero directions.
  EXPECT_FALSE(v->GetSizingDirection(119, 89, h, vert));
  EXPECT_EQ(h, 0);
  EXPECT_EQ(vert, 0);
}

// ---------------------------------------------------------------------------------------------
// Painting

class EditPopupPaint : public TEditorsTest {
 protected:
  void SetUp() override {
    TEditorsTest::SetUp();
    // Colours that the classic palette shares are told apart here.
    const int indexes[] = {COLOR_3DLIGHT, COLOR_INACTIVEBORDER, COLOR_3DDKSHADOW};
    const COLORREF colors[] = {RGB(220, 220, 220), RGB(160, 170, 180), RGB(40, 40, 40)};
    SetSysColors(3, indexes, colors);
    // The canvas is larger than the 120 x 90 window, so anything painted beyond the window would
    // widen the ink box.
    FCanvas = std::make_unique<TEditorsCanvas>(140, 110);
  }
  void TearDown() override {
    FCanvas.reset();
    TEditorsTest::TearDown();
  }
  TEditorsCanvas& C() { return *FCanvas; }
  // Calculates and paints a 120 x 90 window at the canvas's origin.
  TOwned<TqvCustomEditPopupWindowViewInfo> Paint(const TPopupSettings& S) {
    auto v = MakeViewInfo(S);
    // Draw relies on the layout, so Calculate runs first, and the clear keeps earlier paints out.
    v->Calculate();
    C().Clear();
    v->Draw(C().Canvas());
    return v;
  }

 private:
  std::unique_ptr<TEditorsCanvas> FCanvas;
};

TEST_F(EditPopupPaint, SingleFrameClientAndShadow) {
  ThemeEngine::SetEnabled(false);
  Paint({.Shadow = true});
  EXPECT_TRUE(C().Is(0, 0, clBtnText));
  // The frame's right and bottom sides sit at 116 and 86, inside the 3-pixel shadow band.
  EXPECT_TRUE(C().Is(116, 50, clBtnText)) << "the frame's right side";
  EXPECT_TRUE(C().Is(50, 86, clBtnText)) << "the frame's bottom";
  EXPECT_TRUE(C().Is(1, 1, clBtnFace)) << "the client area";
  EXPECT_TRUE(C().Is(118, 50, clBtnShadow)) << "the shadow";
  EXPECT_TRUE(C().Is(50, 88, clBtnShadow));
  EXPECT_TRUE(C().Is(118, 1, TEditorsCanvas::Paper)) << "the shadow starts 3 pixels down";
  // The shadow reaches the window's last column and row, so the ink covers the full 120 x 90.
  EXPECT_EQ(C().InkBox(), Rect(0, 0, 120, 90));
}

TEST_F(EditPopupPaint, ThreeDFrameWithAndWithoutClientEdge) {
  ThemeEngine::SetEnabled(false);
  Paint({.BorderStyle = epbsFrame3D});
  // Without a client edge the columns run 3D light, highlight, face and then a sunken shadow at 3.
  EXPECT_TRUE(C().Is(0, 0, cl3DLight)) << "raised outer edge";
  EXPECT_TRUE(C().Is(119, 50, cl3DDkShadow));
  EXPECT_TRUE(C().Is(1, 1, clBtnHighlight)) << "raised inner edge";
  EXPECT_TRUE(C().Is(118, 50, clBtnShadow));
  EXPECT_TRUE(C().Is(2, 50, clBtnFace));
  EXPECT_TRUE(C().Is(3, 50, clBtnShadow)) << "without a client edge, a sunken edge inside";
  EXPECT_TRUE(C().Is(116, 50, clBtnHighlight));
  Paint({.BorderStyle = epbsFrame3D, .ClientEdge = true});
  // With a client edge the columns run inactive border at 2, face at 3, then the sunken client
  // edge at 4 and 5, and the client area from 6.
  EXPECT_TRUE(C().Is(2, 50, clInactiveBorder));
  EXPECT_TRUE(C().Is(3, 50, clBtnFace));
  EXPECT_TRUE(C().Is(4, 50, clBtnShadow)) << "the client edge: sunken outer";
  EXPECT_TRUE(C().Is(5, 50, cl3DDkShadow)) << "and sunken inner";
  EXPECT_TRUE(C().Is(6, 50, clBtnFace)) << "the client area";
}

TEST_F(EditPopupPaint, AFlatFramesClientEdgeIsOnePixel) {
  ThemeEngine::SetEnabled(false);
  Paint({.BorderStyle = epbsFlat, .ClientEdge = true});
  // A flat frame is 2 wide, so its one-pixel client edge is column 2 and the client starts at 3.
  EXPECT_TRUE(C().Is(2, 50, clBtnShadow));
  EXPECT_TRUE(C().Is(3, 50, clBtnFace));
}

// The grip sits in the panel beside the client edge, never over the edge's bottom line.
TEST_F(EditPopupPaint, TheGripLeavesTheClientEdgeWhole) {
  ThemeEngine::SetEnabled(false);
  auto v = Paint({.BorderStyle = epbsFrame3D, .ClientEdge = true, .SysPanelStyle = true, .Sizeable = true});
  EXPECT_EQ(v->SizingInnerRect, Rect(4, 4, 116, 86));
  const Integer edgeBottom = v->ClientRect.Bottom + 1;  // the sunken outer edge's bottom row
  EXPECT_LT(v->SizeGripRect.Top, edgeBottom + 4) << "the grip is next to the edge";
  EXPECT_GT(v->SizeGripRect.Top, edgeBottom);
  // All 112 columns of the client edge's highlight row, 4..115, keep that colour, so the grip
  // overlaps none of it.
  EXPECT_EQ(C().Count(clBtnHighlight, Rect(4, edgeBottom, 116, edgeBottom + 1)), 112);
}

TEST_F(EditPopupPaint, SystemPanelWithSeparatorGripAndCloseButton) {
  ThemeEngine::SetEnabled(false);
  auto v = Paint({.SysPanelStyle = true, .Sizeable = true, .HasCloseButton = true});
  const Integer separator = v->ClientRect.Bottom;
  // A single frame draws a one-row separator in the text colour across all 118 inner columns,
  // directly under the client area.
  EXPECT_EQ(C().Count(clBtnText, Rect(1, separator, 119, separator + 1)), 118);
  EXPECT_TRUE(C().Is(60, separator + 5, clBtnFace)) << "the panel strip";
  EXPECT_LT(C().Count(clBtnFace, v->SizeGripRect), v->SizeGripRect.Width() * v->SizeGripRect.Height())
      << "the grip is drawn";
  EXPECT_GT(C().Count(clBtnText, v->CloseButtonRect), 0) << "the close button's cross";
}

TEST_F(EditPopupPaint, ThePanelOfATopGripLiesAboveTheClient) {
  ThemeEngine::SetEnabled(false);
  auto v = Paint({.SysPanelStyle = true, .Sizeable = true, .Corner = sgcTopLeft});
  // With a top grip, the panel and its separator take rows 1..19, and the client starts at 1 + 18
  // + 1 = 20.
  EXPECT_EQ(v->ClientRect.Top, 1 + kPanel + 1);
  EXPECT_EQ(C().Count(clBtnText, Rect(1, v->ClientRect.Top - 1, 119, v->ClientRect.Top)), 118);
  EXPECT_TRUE(C().Is(60, 89, clBtnText)) << "the frame's bottom, no panel there";
}

TEST_F(EditPopupPaint, AThemedCloseButtonFollowsItsState) {
  auto v = MakeViewInfo({.NativeStyle = true, .SysPanelStyle = true, .HasCloseButton = true});
  v->Calculate();
  // After Calculate, a normal close button maps to theme state 1, and the test stops there if it
  // does not.
  ASSERT_EQ(v->CloseButtonNativeState, 1);
  C().Clear();
  v->CloseButtonState = qvbsPressed;
  v->Draw(C().Canvas());
  // Draw refreshes the theme state from CloseButtonState by itself, without a new Calculate.
  EXPECT_EQ(v->CloseButtonNativeState, 3);
  const auto pressed = C().Snapshot();
  v->CloseButtonState = qvbsNormal;
  C().Clear();
  v->Draw(C().Canvas());
  EXPECT_FALSE(SamePixels(C(), C().Snapshot(), pressed)) << "the theme draws each state";
  EXPECT_TRUE(C().Is(0, 0, clBtnText)) << "a themed window has a one-pixel frame";
}

// ---------------------------------------------------------------------------------------------
// Window shape

class EditPopupRegion : public TEditorsTest {
 protected:
  void SetUp() override {
    TEditorsTest::SetUp();
    // A borderless 120 x 90 form matches the view info's size, and HandleNeeded creates the window
    // the region is set on.
    FForm = New<TForm>(nullptr);
    FForm->SetBorderStyle(bsNone);
    FForm->SetBounds(0, 0, 120, 90);
    FForm->HandleNeeded();
  }
  void TearDown() override {
    Free(FForm);
    TEditorsTest::TearDown();
  }
  bool InShape(Integer x, Integer y) {
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    // When the window has no region, GetWindowRgn returns ERROR and every point counts as inside
    // the shape.
    const bool in = GetWindowRgn(FForm->GetHandle(), rgn) == ERROR || PtInRegion(rgn, x, y);
    DeleteObject(rgn);
    return in;
  }
  TForm* FForm = nullptr;
};

TEST_F(EditPopupRegion, TheShapeFollowsTheShadowAndSparesTheEditorBelow) {
  auto v = MakeViewInfo({.Shadow = true});
  SetPopupWindowRegion(v.get(), FForm->GetHandle(), nullptr);
  EXPECT_TRUE(InShape(0, 0));
  // (118, 1) lies beside the shadow, which starts 3 pixels down, so the shape leaves that corner
  // out.
  EXPECT_FALSE(InShape(118, 1)) << "beside the shadow";
  EXPECT_TRUE(InShape(118, 50)) << "the shadow";
  EXPECT_TRUE(InShape(50, 88));
  // Opened above the editor: the bottom shadow band stays off it.
  v->SizeGripCorner = sgcTopRight;
  const TRect owner = Rect(0, 87, 100, 110);
  // With a top grip and an owner rect below, the bottom shadow band is cut where it would cover
  // the owner.
  SetPopupWindowRegion(v.get(), FForm->GetHandle(), &owner);
  EXPECT_FALSE(InShape(50, 88));
  EXPECT_TRUE(InShape(98, 88)) << "the owner's right edge less 3";
  EXPECT_TRUE(InShape(118, 50));
  // Themed windows keep their plain shape.
  v->NativeStyle = true;
  SetPopupWindowRegion(v.get(), FForm->GetHandle(), &owner);
  // With the native style the corner beside the shadow is inside again, so no shadow shape is
  // applied.
  EXPECT_TRUE(InShape(118, 1));
}

}  // namespace
