// The spin editor's buttons: the frame kind each button takes by its index, the button count
// and the layout (neighbours share their lines), the colours of the hot-flat and ultra-flat
// faces, the arrows of each button, and the check glyph size of check boxes.
#include "editors/qvEditPaintUtils.h"
#include "editors/qvEditorsTestSupport.h"
#include "platform/os/Theme.h"
#include "support/CaseNames.h"

namespace {

// A view info whose buttons show spin arrows, and which records the content rectangles.
class TSpinViewInfo : public TqvCustomEditViewInfo {
  QJ_INLINE_CLASS(TSpinViewInfo, TqvCustomEditViewInfo)
 public:
  // Records the rectangle and both colours it is given, then draws the spin arrows with this view
  // info's own Position and ArrowSize, so a test can check what the border drawing passed on to
  // the content drawing.
  void DrawButtonContent(TqvCanvas* ACanvas, Integer AButtonIndex, TColor ABackgroundColor, TColor AContentColor,
                         const TRect& ARect) override {
    Contents.push_back({ARect, ABackgroundColor, AContentColor});
    DrawSpinEditButtonContent(ACanvas, this, AButtonIndex, ABackgroundColor, AContentColor, ARect, Position, ArrowSize);
  }
  struct TContent {
    TRect Rect;
    TColor Background, Color;
  };
  // One entry per DrawButtonContent call; Prepare empties it, so after a single Draw the tests
  // expect exactly one entry, or none when the border draws no content.
  std::vector<TContent> Contents;
  // Prepare overwrites Position for every case; ArrowSize keeps 3 because nothing in these tests
  // changes it.
  TqvSpinEditButtonsPosition Position = sbpVert;
  Integer ArrowSize = 3;
};

// A 20×20 square inside the 48×48 canvas; Right and Bottom are exclusive, so the probes at x or y
// 10 and 29 hit the button's outermost pixels.
constexpr TRect kButtonBounds{10, 10, 30, 30};

class EditSpinPaint : public TEditorsTest {
 protected:
  void SetUp() override {
    TEditorsTest::SetUp();
    // The canvas is made after the base set-up, and TearDown releases it before the base
    // tear-down, in the reverse order.
    FCanvas = std::make_unique<TEditorsCanvas>(48, 48);
  }
  void TearDown() override {
    FCanvas.reset();
    TEditorsTest::TearDown();
  }
  TEditorsCanvas& C() { return *FCanvas; }
  // A view info of ACount buttons, button AIndex at kButtonBounds in AState.
  void Prepare(Integer ACount, Integer AIndex, TqvSpinEditButtonsPosition APosition,
               TqvEditButtonState AState = ebbsNormal) {
    // The count is set first so that GetButton(AIndex) exists; only that button gets bounds, state
    // and a clWindow background. Contents and the canvas are cleared, so one test can call Prepare
    // several times.
    V.SetButtonCount(ACount);
    V.Position = APosition;
    V.ClientRect = Rect(0, 0, 48, 48);
    V.Contents.clear();
    TqvEditButtonViewInfo* b = V.GetButton(AIndex);
    b->Bounds = b->VisibleBounds = kButtonBounds;
    b->State = AState;
    b->BackgroundColor = clWindow;
    C().Clear();
  }
  void Draw(Integer AIndex, TqvEditButtonStyle AStyle) {
    // The view info's Position is passed here too, so the border and the recorded content use the
    // same layout.
    DrawSpinEditButtonBorder(C().Canvas(), &V, AIndex, kButtonBounds, AStyle, V.Position);
  }

  TSpinViewInfo V;

 private:
  std::unique_ptr<TEditorsCanvas> FCanvas;
};

// ---------------------------------------------------------------------------------------------
// Hot-flat frame kinds: the content rectangle tells which sides a button frames and which it
// leaves to its neighbour (growing over it by one pixel).

struct TSpinKindCase {
  const char* Name;
  TqvSpinEditButtonsPosition Position;
  Integer Count, Index;
  TRect Content;
};

class EditSpinHotFlatKind : public EditSpinPaint, public ::testing::WithParamInterface<TSpinKindCase> {};

// A framed side shows as a content edge one pixel inside the bounds and a shadow line on the
// bounds' edge. With kOpenLeft {10,11,29,29}, Left is 10, not 11, so x=10 must not be the shadow
// colour, while the top, right and bottom lines must be.
TEST_P(EditSpinHotFlatKind, FramesItsOwnSides) {
  const TSpinKindCase& c = GetParam();
  Prepare(c.Count, c.Index, c.Position);
  Draw(c.Index, btsHotFlat);
  ASSERT_EQ(V.Contents.size(), 1u);
  EXPECT_EQ(V.Contents[0].Rect, c.Content);
  // Every side the button frames is one line of the shadow colour.
  const TRect& in = c.Content;
  EXPECT_EQ(in.Left == kButtonBounds.Left + 1, C().Is(10, 20, clBtnShadow)) << "left";
  EXPECT_EQ(in.Top == kButtonBounds.Top + 1, C().Is(20, 10, clBtnShadow)) << "top";
  EXPECT_EQ(in.Right == kButtonBounds.Right - 1, C().Is(29, 20, clBtnShadow)) << "right";
  EXPECT_EQ(in.Bottom == kButtonBounds.Bottom - 1, C().Is(20, 29, clBtnShadow)) << "bottom";
}

// kFull is inset by one pixel on every side. Each other rectangle reaches the button's edge (10 or
// 30) on each side it names, which is the side that side's neighbour frames.
constexpr TRect kFull{11, 11, 29, 29}, kOpenRight{11, 11, 30, 29}, kOpenLeft{10, 11, 29, 29},
    kOpenTop{11, 10, 29, 29}, kOpenTopLeft{10, 10, 29, 29};

// The two fast buttons of a four-button left-right row open towards each other (index 2 to the
// right, 3 to the left). In a column, the lower button 0 opens at the top towards the button above
// it, and with fast buttons it also opens at the left.
INSTANTIATE_TEST_SUITE_P(
    Layouts, EditSpinHotFlatKind,
    ::testing::Values(TSpinKindCase{"LeftRightDown", sbpHorzLeftRight, 2, 0, kFull},
                      TSpinKindCase{"LeftRightUp", sbpHorzLeftRight, 2, 1, kFull},
                      TSpinKindCase{"LeftRightFastDown", sbpHorzLeftRight, 4, 2, kOpenRight},
                      TSpinKindCase{"LeftRightFastUp", sbpHorzLeftRight, 4, 3, kOpenLeft},
                      TSpinKindCase{"RightDown", sbpHorzRight, 2, 0, kFull},
                      TSpinKindCase{"RightUp", sbpHorzRight, 2, 1, kOpenLeft},
                      TSpinKindCase{"RightDownWithFast", sbpHorzRight, 4, 0, kOpenLeft},
                      TSpinKindCase{"RightFastDown", sbpHorzRight, 4, 2, kFull},
                      TSpinKindCase{"VertDown", sbpVert, 2, 0, kOpenTop},
                      TSpinKindCase{"VertUp", sbpVert, 2, 1, kFull},
                      TSpinKindCase{"VertDownWithFast", sbpVert, 4, 0, kOpenTopLeft},
                      TSpinKindCase{"VertUpWithFast", sbpVert, 4, 1, kOpenLeft},
                      TSpinKindCase{"VertFastUp", sbpVert, 4, 3, kOpenLeft}),
    TCaseNameFromDescription());

struct TColourCase {
  const char* Name;
  TqvEditButtonState State;
  bool Transparent;
  TColor Face, Content;
};

class EditSpinHotFlatColours : public EditSpinPaint, public ::testing::WithParamInterface<TColourCase> {};

// The face is checked twice: as the background handed to the content, and at (12,12), which lies
// inside kFull, so the fill must also reach the canvas.
TEST_P(EditSpinHotFlatColours, FaceAndArrowByState) {
  const TColourCase& c = GetParam();
  Prepare(2, 1, sbpVert, c.State);
  V.GetButton(1)->Transparent = c.Transparent;
  Draw(1, btsHotFlat);
  ASSERT_EQ(V.Contents.size(), 1u);
  EXPECT_EQ(V.Contents[0].Background, c.Face);
  EXPECT_EQ(V.Contents[0].Color, c.Content);
  EXPECT_TRUE(C().Is(12, 12, c.Face));
}

// Transparent changes the result only in the hot cases here. A hot transparent button takes the
// button's own clWindow background as its face and clBtnShadow for its arrows, while a disabled
// transparent one still gets clBtnFace.
INSTANTIATE_TEST_SUITE_P(States, EditSpinHotFlatColours,
                         ::testing::Values(TColourCase{"Normal", ebbsNormal, false, clBtnFace, clBtnText},
                                           TColourCase{"Disabled", ebbsDisabled, true, clBtnFace, clBtnText},
                                           TColourCase{"Pressed", ebbsPressed, false, clBtnText, clBtnHighlight},
                                           TColourCase{"Hot", ebbsHot, false, clBtnShadow, clBtnHighlight},
                                           TColourCase{"HotTransparent", ebbsHot, true, clWindow, clBtnShadow}),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Ultra-flat faces

TEST_F(EditSpinPaint, AHotUltraFlatButtonLightsTheSidesItDoesNotShare) {
  // LeftLit and RightLit give the sides expected in clHighlight; an unlit side shows the hot face
  // colour instead.
  struct TCase {
    TqvSpinEditButtonsPosition Position;
    Integer Count, Index;
    bool LeftLit, RightLit;
  };
  // For example, button 0 of a left-right pair lights only its right side, and the down button of
  // a four-button right-hand row lights only its left side.
  for (const TCase& c : {TCase{sbpHorzLeftRight, 2, 0, false, true}, TCase{sbpHorzRight, 2, 0, true, true},
                         TCase{sbpHorzRight, 4, 2, true, false}}) {
    Prepare(c.Count, c.Index, c.Position, ebbsHot);
    Draw(c.Index, btsUltraFlat);
    const TColor face = GetUltraFlatHotColor();
    EXPECT_TRUE(C().Is(10, 20, c.LeftLit ? clHighlight : face)) << c.Index;
    EXPECT_TRUE(C().Is(29, 20, c.RightLit ? clHighlight : face)) << c.Index;
    // In these horizontal cases the top line is never lit, and the content is always kFull
    // whichever sides are lit.
    EXPECT_TRUE(C().Is(20, 10, face)) << "the top line is the face's";
    ASSERT_EQ(V.Contents.size(), 1u);
    EXPECT_EQ(V.Contents[0].Rect, kFull);
  }
}

TEST_F(EditSpinPaint, AnUltraFlatButtonAtTheClientsLeftEdgeBlendsIn) {
  Prepare(2, 0, sbpHorzRight, ebbsPressed);
  // The client rectangle now starts at x=10, the button's own left edge, so that side is painted
  // in the pressed face colour instead of clHighlight, while the right side at x=29 stays lit.
  V.ClientRect = Rect(10, 0, 48, 48);
  Draw(0, btsUltraFlat);
  EXPECT_TRUE(C().Is(10, 20, GetUltraFlatPressedColor()));
  EXPECT_TRUE(C().Is(29, 20, clHighlight));
}

TEST_F(EditSpinPaint, AVerticalPairLightsItsOuterCorners) {
  // Kinds 5 and 6: the lower and the upper button of the column.
  Prepare(2, 0, sbpVert, ebbsHot);  // ultra-flat kind 6
  Draw(0, btsUltraFlat);
  EXPECT_TRUE(C().Is(20, 10, clHighlight));
  EXPECT_TRUE(C().Is(29, 20, clHighlight));
  // This case expects clHighlight on the top line at y=10, the hot face one row below it at y=11,
  // and no clHighlight on the bottom line at y=29.
  Prepare(4, 3, sbpVert, ebbsHot);  // kind 3: open towards the button below
  Draw(3, btsUltraFlat);
  EXPECT_TRUE(C().Is(20, 10, clHighlight));
  EXPECT_TRUE(C().Is(20, 11, GetUltraFlatHotColor()));
  EXPECT_FALSE(C().Is(20, 29, clHighlight));
}

TEST_F(EditSpinPaint, AnInplaceOrNormalUltraFlatButtonHasTheEditorsFrame) {
  // In the normal state the corner pixel (10,10) stays clWindow. Once the same hot button is
  // marked in place, both outer corners (10,10) and (29,29) are clHighlight.
  Prepare(2, 0, sbpVert, ebbsNormal);
  Draw(0, btsUltraFlat);
  EXPECT_TRUE(C().Is(10, 10, clWindow));
  EXPECT_EQ(V.Contents[0].Rect, kFull);
  Prepare(2, 0, sbpVert, ebbsHot);
  V.GetButton(0)->IsInplace = true;
  Draw(0, btsUltraFlat);
  EXPECT_TRUE(C().Is(10, 10, clHighlight));
  EXPECT_TRUE(C().Is(29, 29, clHighlight));
}

// ---------------------------------------------------------------------------------------------
// The other faces keep the edit button look with the spin arrows inside

TEST_F(EditSpinPaint, ThreeDFacesDrawTheSpinContent) {
  // A 3D face keeps a two-pixel frame, so the spin content gets the bounds deflated by two on
  // every side, (12,12,28,28).
  Prepare(2, 1, sbpVert);
  Draw(1, bts3D);
  ASSERT_EQ(V.Contents.size(), 1u);
  EXPECT_EQ(V.Contents[0].Rect, Rect(12, 12, 28, 28));
  EXPECT_TRUE(C().Is(10, 10, cl3DLight));
}

TEST_F(EditSpinPaint, AThemedButtonIsTheSpinThemesPart) {
  // With NativeStyle set the themed part replaces the content drawing, so nothing is recorded. The
  // result must match, pixel for pixel, the spin theme's SPNP_UP part drawn in state 2 at the same
  // bounds.
  Prepare(2, 1, sbpVert, ebbsHot);
  TqvEditButtonViewInfo* b = V.GetButton(1);
  b->NativeStyle = true;
  b->NativePart = SPNP_UP;
  b->NativeState = 2;
  Draw(1, bts3D);
  EXPECT_TRUE(V.Contents.empty());
  const auto themed = C().Snapshot();
  // The canvas is cleared before drawing the reference, so only the themed part is compared.
  C().Clear();
  DrawThemeBackground(OpenTheme(totSpin), C().DC(), SPNP_UP, 2, &kButtonBounds, nullptr);
  EXPECT_SAME_PIXELS(C(), themed, C().Snapshot());
}

// ---------------------------------------------------------------------------------------------
// Arrows

struct TArrowCase {
  const char* Name;
  TqvSpinEditButtonsPosition Position;
  Integer Index;
  TqvEditButtonState State;
  TqvArrowDirection Direction;
  Integer ExtraCount;
};

class EditSpinArrows : public EditSpinPaint, public ::testing::WithParamInterface<TArrowCase> {};

TEST_P(EditSpinArrows, PointTheButtonsWay) {
  const TArrowCase& c = GetParam();
  Prepare(4, c.Index, c.Position, c.State);
  // The arrow size 4 is passed directly here, so the view info's ArrowSize of 3 plays no part.
  DrawSpinEditButtonContent(C().Canvas(), &V, c.Index, clWindow, clBlue, kButtonBounds, c.Position, 4);
  const auto drawn = C().Snapshot();
  C().Clear();
  C().Canvas()->SetBrushColor(clWindow);
  C().Canvas()->FillRect(kButtonBounds);
  // The reference fills the button with the background and draws the arrows itself. A disabled
  // button gets a clBtnHighlight copy shifted by (1,1) under a clBtnShadow copy; the other states
  // use the given content colour. The pressed flag and the extra-arrow count are passed through
  // unchanged.
  const bool pressed = c.State == ebbsPressed;
  if (c.State == ebbsDisabled) {
    DrawArrows(C().Canvas(), 4, qvOffsetRect(kButtonBounds, 1, 1), clBtnHighlight, pressed, c.ExtraCount, c.Direction);
    DrawArrows(C().Canvas(), 4, kButtonBounds, clBtnShadow, pressed, c.ExtraCount, c.Direction);
  } else {
    DrawArrows(C().Canvas(), 4, kButtonBounds, clBlue, pressed, c.ExtraCount, c.Direction);
  }
  EXPECT_SAME_PIXELS(C(), drawn, C().Snapshot());
}

// In a column, buttons 0 and 1 point down and up and the fast buttons 2 and 3 point left and
// right, each with one extra arrow. In a row, button 0 points left and the up buttons point right.
// A hot button draws like a normal one.
INSTANTIATE_TEST_SUITE_P(
    Buttons, EditSpinArrows,
    ::testing::Values(TArrowCase{"VertDown", sbpVert, 0, ebbsNormal, arrowDown, 0},
                      TArrowCase{"VertUpPressed", sbpVert, 1, ebbsPressed, arrowUp, 0},
                      TArrowCase{"VertFastDown", sbpVert, 2, ebbsNormal, arrowLeft, 1},
                      TArrowCase{"VertFastUp", sbpVert, 3, ebbsNormal, arrowRight, 1},
                      TArrowCase{"HorzDown", sbpHorzRight, 0, ebbsNormal, arrowLeft, 0},
                      TArrowCase{"HorzUpDisabled", sbpHorzLeftRight, 1, ebbsDisabled, arrowRight, 0},
                      TArrowCase{"HorzFastUp", sbpHorzRight, 3, ebbsHot, arrowRight, 1}),
    TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Check glyph size

TEST_F(EditSpinPaint, CheckGlyphSizeFromTheGlyphTheThemeOrTheSystemBitmap) {
  // A 60×15 strip with a count of 4 gives a 15×15 glyph, the width 60 divided by 4, at the strip's
  // height.
  auto glyph = MakeOwned<TBitmap>();
  glyph->SetSize(60, 15);
  EXPECT_EQ(GetCheckBoxGlyphSize(glyph.get(), 4, false), (TSize{15, 15}));
  // With a count of 0 and the theme flag set, the given bitmap is not used and the theme's check
  // box size is returned.
  EXPECT_EQ(GetCheckBoxGlyphSize(glyph.get(), 0, true), (TSize{13, 13})) << "the theme's check box";
  EXPECT_EQ(GetCheckBoxGlyphSize(nullptr, 4, false), CheckBoxGlyphSize());
  // With no glyph and the theme engine turned off, the theme flag alone still falls back to the
  // system check box size.
  ThemeEngine::SetEnabled(false);
  EXPECT_EQ(GetCheckBoxGlyphSize(nullptr, 0, true), CheckBoxGlyphSize());
}

}  // namespace
