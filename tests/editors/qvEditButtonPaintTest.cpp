// Edit buttons: widths, theme parts, the faces of the six button styles in every state, their
// contents, and the button view info's copy and repaint rules.
#include "editors/qvEditPaintUtils.h"
#include "editors/qvEditorsTestSupport.h"
#include "platform/os/Windows.h"
#include "support/CaseNames.h"

namespace {

// The fixture draws one button view info, B, onto a fresh 64×40 test canvas, and each test reads
// pixels back to check what the painting functions produced. SetUp makes the canvas and gives B
// the bounds (10, 10, 27, 30) on a window background. A test sets B's fields, calls
// DrawEditButtonBorder or DrawEditButtonContent, then probes single pixels, counts a colour or
// takes a colour's bounding box with InkOf. Theme tests call CalculateEditButtonNativeInfo before
// drawing or measuring, and ThemeEngine::SetEnabled(false) changes what later calls in the same
// test return. The last two tests work on local view infos and need no canvas.
class EditButtonPaintTest : public TEditorsTest {
 protected:
  // The base fixture is set up first. The 17×20 button then sits inside the canvas with paper on
  // every side, so a probe can tell the frame from what lies outside it.
  void SetUp() override {
    TEditorsTest::SetUp();
    FCanvas = std::make_unique<TEditorsCanvas>(64, 40);
    B.Bounds = Rect(10, 10, 27, 30);
    B.BackgroundColor = clWindow;
  }
  // This is the reverse of SetUp's order: the canvas is released before the base fixture tears
  // down.
  void TearDown() override {
    FCanvas.reset();
    TEditorsTest::TearDown();
  }
  TEditorsCanvas& C() { return *FCanvas; }
  // The style goes both into B and into the call. The canvas is cleared first, so only this
  // drawing's pixels remain. AViewInfoTransparent is the call's own transparency argument and is
  // separate from B.Transparent.
  void Draw(TqvEditButtonStyle AStyle, TqvEditButtonState AState, bool AViewInfoTransparent = false) {
    B.Style = AStyle;
    B.State = AState;
    C().Clear();
    DrawEditButtonBorder(C().Canvas(), &B, B.Bounds, AStyle, AViewInfoTransparent);
  }
  // Starts from an inverted rectangle, so the first matching pixel sets every side. With no match
  // Right stays 0 and the empty rectangle is returned. Example: red pixels at (12, 14) and (15,
  // 14) give (12, 14, 16, 15), width 4.
  TRect InkOf(TColor AColor) {
    TRect r{1000, 1000, 0, 0};
    for (Integer y = 0; y < C().Height(); ++y)
      for (Integer x = 0; x < C().Width(); ++x)
        if (C().Is(x, y, AColor)) r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
    return r.Right == 0 ? TRect{} : r;
  }

  // The view info that Draw and most tests paint; each test gets a new fixture, so its fields
  // start from SetUp's values.
  TqvEditButtonViewInfo B;

 private:
  std::unique_ptr<TEditorsCanvas> FCanvas;
};

// ---------------------------------------------------------------------------------------------
// Faces: a table of probes per style and state (the button covers (10, 10, 27, 30))

struct TProbe {
  // A canvas point and the colour it must hold after the face is drawn.
  Integer X, Y;
  TColor Color;
};

struct TFaceCase {
  const char* Name;
  TqvEditButtonStyle Style;
  TqvEditButtonState State;
  // The five flags below are copied into B before drawing; Inplace goes to B.IsInplace.
  bool LeftAlignment;
  bool FirstInGroup;
  bool LastInGroup;
  bool Transparent;
  bool Inplace;
  std::vector<TProbe> Probes;
  friend void PrintTo(const TFaceCase& c, std::ostream* os) { *os << c.Name; }
};

class EditButtonFaceTest : public EditButtonPaintTest, public ::testing::WithParamInterface<TFaceCase> {};

// The background is yellow (Back), so a probe can tell where the background shows through and
// where the button face is painted.
TEST_P(EditButtonFaceTest, PaintsTheFace) {
  const TFaceCase& c = GetParam();
  B.LeftAlignment = c.LeftAlignment;
  B.FirstInGroup = c.FirstInGroup;
  B.LastInGroup = c.LastInGroup;
  B.Transparent = c.Transparent;
  B.IsInplace = c.Inplace;
  B.BackgroundColor = clYellow;
  Draw(c.Style, c.State);
  // A failure reports the pixel's actual RGB in hex.
  for (const TProbe& p : c.Probes)
    EXPECT_TRUE(C().Is(p.X, p.Y, p.Color)) << "(" << p.X << "," << p.Y << ") is " << std::hex << C().PixelRGB(p.X, p.Y);
}

// Short names for the probe colours; Back must match the yellow set in PaintsTheFace.
const TColor Face = clBtnFace, Text = clBtnText, Shadow = clBtnShadow, Light = clBtnHighlight, Back = clYellow;

// Right and bottom are exclusive, so (10, 10) and (26, 29) are the button's outer corners, (11,
// 11) and (25, 28) lie one pixel inside them, and (13, 13) is inside the face. Each test name
// comes from the case's Name.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditButtonFaceTest,
    ::testing::Values(
        TFaceCase{"ThreeDNormal", bts3D, ebbsNormal, false, true, true, false, false,
                  {{10, 10, cl3DLight}, {26, 29, cl3DDkShadow}, {11, 11, Light}, {25, 28, Shadow}, {13, 13, Face}}},
        TFaceCase{"ThreeDPressed", bts3D, ebbsPressed, false, true, true, false, false,
                  {{10, 10, Shadow}, {26, 29, Shadow}, {11, 11, Face}, {25, 28, Face}}},
        TFaceCase{"ThreeDTransparentTakesTheBackground", bts3D, ebbsNormal, false, true, true, true, false,
                  {{13, 13, Back}}},
        TFaceCase{"ThreeDDisabledIgnoresTransparency", bts3D, ebbsDisabled, false, true, true, true, false,
                  {{13, 13, Face}}},
        TFaceCase{"FlatNormal", btsFlat, ebbsNormal, false, true, true, false, false,
                  {{10, 10, Face}, {10, 29, Face}, {11, 10, Light}, {26, 29, Shadow}, {13, 13, Face}}},
        TFaceCase{"FlatPressed", btsFlat, ebbsPressed, false, true, true, false, false,
                  {{11, 10, Shadow}, {26, 29, Light}}},
        TFaceCase{"SimpleNormal", btsSimple, ebbsNormal, false, true, true, false, false,
                  {{10, 10, Back}, {26, 29, Back}, {11, 15, Back}, {13, 13, Face}}},
        TFaceCase{"SimpleTransparent", btsSimple, ebbsNormal, false, true, true, true, false,
                  {{10, 10, Back}, {13, 13, Back}}},
        TFaceCase{"SimpleDisabled", btsSimple, ebbsDisabled, false, true, true, false, false,
                  {{10, 10, Face}, {11, 15, Face}}},
        TFaceCase{"HotFlatFacingTheTextIsFramed", btsHotFlat, ebbsNormal, false, true, true, false, false,
                  {{10, 10, Shadow}, {10, 20, Shadow}, {26, 20, Shadow}, {11, 11, Face}}},
        TFaceCase{"HotFlatNeighbourSharesItsLeftSide", btsHotFlat, ebbsNormal, false, false, true, false, false,
                  {{10, 10, Shadow}, {10, 12, Face}, {26, 20, Shadow}}},
        TFaceCase{"HotFlatLeftNeighbourSharesItsRightSide", btsHotFlat, ebbsNormal, true, true, false, false, false,
                  {{10, 20, Shadow}, {26, 12, Face}}},
        TFaceCase{"HotFlatHot", btsHotFlat, ebbsHot, false, true, true, false, false, {{11, 11, Shadow}}},
        TFaceCase{"HotFlatPressed", btsHotFlat, ebbsPressed, false, true, true, false, false, {{11, 11, Text}}},
        TFaceCase{"HotFlatTransparent", btsHotFlat, ebbsHot, false, true, true, true, false, {{11, 11, Back}}},
        TFaceCase{"UltraFlatNormal", btsUltraFlat, ebbsNormal, false, true, true, false, false,
                  {{10, 10, Back}, {26, 29, Back}, {11, 11, Face}}},
        TFaceCase{"UltraFlatHotOutermost", btsUltraFlat, ebbsHot, false, true, true, false, false,
                  {{10, 20, clHighlight}, {26, 20, GetUltraFlatHotColor()}, {15, 10, GetUltraFlatHotColor()},
                   {11, 11, GetUltraFlatHotColor()}}},
        TFaceCase{"UltraFlatPressedInner", btsUltraFlat, ebbsPressed, false, true, false, false, false,
                  {{10, 20, clHighlight}, {26, 20, clHighlight}, {11, 11, GetUltraFlatPressedColor()}}},
        TFaceCase{"UltraFlatLeftHotOutermost", btsUltraFlat, ebbsHot, true, true, true, false, false,
                  {{10, 20, GetUltraFlatHotColor()}, {26, 20, clHighlight}}},
        TFaceCase{"UltraFlatHotInPlace", btsUltraFlat, ebbsHot, false, true, true, false, true,
                  {{10, 10, clHighlight}, {26, 29, clHighlight}, {11, 11, GetUltraFlatHotColor()}}},
        TFaceCase{"UltraFlatDisabled", btsUltraFlat, ebbsDisabled, false, true, true, true, false,
                  {{10, 10, Back}, {11, 11, Face}}}),
    TCaseNameFromDescription());

// With btsDefault the canvas stays blank, so its ink box is empty.
TEST_F(EditButtonPaintTest, ADefaultStyleDrawsNothing) {
  Draw(btsDefault, ebbsNormal);
  EXPECT_EQ(C().InkBox(), TRect{});
}

// Passing true as the view-info transparency leaves the corner unpainted, yet the line at x = 11
// is still drawn in the button face colour.
TEST_F(EditButtonPaintTest, ASimpleFaceInATransparentCellHasNoFrame) {
  B.BackgroundColor = clYellow;
  Draw(btsSimple, ebbsNormal, true);
  EXPECT_TRUE(C().Is(10, 10, TEditorsCanvas::Paper));
  EXPECT_TRUE(C().Is(11, 15, clBtnFace)) << "the line beside the text";
}

// B is first in the group at x 10..26; outer is last in the group at x 27..43. Both are drawn with
// the same style and no transparency.
TEST_F(EditButtonPaintTest, AdjacentHotFlatButtonsShareOneLine) {
  TqvEditButtonViewInfo outer;
  outer.BackgroundColor = B.BackgroundColor;
  B.Bounds = Rect(10, 10, 27, 30);
  B.FirstInGroup = true;
  outer.Bounds = Rect(27, 10, 44, 30);
  outer.LastInGroup = true;
  B.Style = outer.Style = btsHotFlat;
  DrawEditButtonBorder(C().Canvas(), &B, B.Bounds, btsHotFlat, false);
  DrawEditButtonBorder(C().Canvas(), &outer, outer.Bounds, btsHotFlat, false);
  Integer shadowColumns = 0;
  // The scan covers x = 11..42, leaving out B's left edge (10) and outer's right edge (43). The
  // one shadow column it finds is 26, B's right edge, so outer draws no left line at 27.
  for (Integer x = 11; x < 43; ++x) shadowColumns += C().Is(x, 20, clBtnShadow) ? 1 : 0;
  EXPECT_EQ(shadowColumns, 1) << "one line between the two faces";
  EXPECT_TRUE(C().Is(26, 20, clBtnShadow));
  EXPECT_TRUE(C().Is(43, 20, clBtnShadow));
}

// ---------------------------------------------------------------------------------------------
// Contents

TEST_F(EditButtonPaintTest, EllipsisDotsGrowInWideButtons) {
  // Twelve pixels wide gives three 2×2 dots: 12 red pixels spanning 3×2 plus 4 for the gaps, 10 in
  // all. One pixel narrower gives three single pixels spanning 3 + 4 = 7.
  B.Kind = bkEllipsis;
  DrawEditButtonContent(C().Canvas(), &B, clBtnFace, clRed, Rect(10, 10, 22, 30));
  EXPECT_EQ(C().Count(clRed), 3 * 4);
  EXPECT_EQ(InkOf(clRed).Width(), 3 * 2 + 4);
  C().Clear();
  DrawEditButtonContent(C().Canvas(), &B, clBtnFace, clRed, Rect(10, 10, 21, 30));
  EXPECT_EQ(C().Count(clRed), 3);
  EXPECT_EQ(InkOf(clRed).Width(), 3 + 4);
}

// No red is drawn. The shadow copy holds the three 2×2 dots (12 pixels), and the highlight copy
// starts one pixel right and one pixel down from it.
TEST_F(EditButtonPaintTest, DisabledDotsAreEmbossed) {
  B.Kind = bkEllipsis;
  B.State = ebbsDisabled;
  DrawEditButtonContent(C().Canvas(), &B, clBtnFace, clRed, Rect(10, 10, 22, 30));
  EXPECT_EQ(C().Count(clRed), 0);
  EXPECT_EQ(C().Count(clBtnShadow), 12);
  const TRect shadow = InkOf(clBtnShadow), light = InkOf(clBtnHighlight);
  EXPECT_EQ(light.Left, shadow.Left + 1);
  EXPECT_EQ(light.Top, shadow.Top + 1);
}

// The only change between the two draws is the state, and the red ink box moves by exactly (1, 1).
TEST_F(EditButtonPaintTest, APressedDownArrowMovesRightAndDown) {
  B.Bounds = Rect(10, 10, 25, 30);
  B.Kind = bkDown;
  const TRect content = Rect(12, 12, 23, 28);
  DrawEditButtonContent(C().Canvas(), &B, clBtnFace, clRed, content);
  const TRect normal = InkOf(clRed);
  ASSERT_NE(normal, TRect{});
  C().Clear();
  B.State = ebbsPressed;
  DrawEditButtonContent(C().Canvas(), &B, clBtnFace, clRed, content);
  EXPECT_EQ(InkOf(clRed), qvOffsetRect(normal, 1, 1));
}

// Every face gives the arrow the whole button's width, so it is as large in every style.
TEST_F(EditButtonPaintTest, TheArrowHasTheWholeButtonsSize) {
  // The content rectangles are 17 and 11 pixels wide, yet the ink box is the same, so the width of
  // the rectangle passed in does not size or place the arrow.
  B.Bounds = Rect(10, 10, 27, 30);
  B.Kind = bkDown;
  DrawEditButtonContent(C().Canvas(), &B, clBtnFace, clRed, Rect(10, 12, 27, 28));
  const TRect whole = InkOf(clRed);
  C().Clear();
  DrawEditButtonContent(C().Canvas(), &B, clBtnFace, clRed, Rect(13, 12, 24, 28));
  EXPECT_EQ(InkOf(clRed), whole);
}

// The highlight copy reaches one pixel further right and down than the shadow copy.
TEST_F(EditButtonPaintTest, ADisabledArrowIsEmbossed) {
  B.Kind = bkDown;
  B.State = ebbsDisabled;
  DrawEditButtonContent(C().Canvas(), &B, clBtnFace, clRed, Rect(12, 12, 25, 28));
  EXPECT_EQ(C().Count(clRed), 0);
  const TRect shadow = InkOf(clBtnShadow), light = InkOf(clBtnHighlight);
  EXPECT_EQ(light.Right, shadow.Right + 1);
  EXPECT_EQ(light.Bottom, shadow.Bottom + 1);
}

// The glyph is 8×8: a one-pixel lime border round a 6×6 red centre. In the 16×16 rectangle it is
// offset by 4, so red covers (15, 15, 21, 21). The blue count of 256 − 36 shows the lime border
// ends up as background.
TEST_F(EditButtonPaintTest, AGlyphIsCentredOverItsBackground) {
  auto glyph = MakeOwned<TBitmap>();
  glyph->SetSize(8, 8);
  glyph->GetCanvas()->GetBrush()->SetColor(clLime);
  glyph->GetCanvas()->FillRect(Rect(0, 0, 8, 8));
  glyph->GetCanvas()->GetBrush()->SetColor(clRed);
  glyph->GetCanvas()->FillRect(Rect(1, 1, 7, 7));
  B.Kind = bkGlyph;
  B.Glyph = glyph.get();
  DrawEditButtonContent(C().Canvas(), &B, clBlue, clBtnText, Rect(10, 10, 26, 26));
  EXPECT_EQ(InkOf(clRed), Rect(15, 15, 21, 21));
  EXPECT_EQ(C().Count(clBlue), 16 * 16 - 36);
  C().Clear();
  // Disabled, no red remains and fewer than all 64 of the glyph's pixels replace blue.
  B.State = ebbsDisabled;
  DrawEditButtonContent(C().Canvas(), &B, clBlue, clBtnText, Rect(10, 10, 26, 26));
  EXPECT_EQ(C().Count(clRed), 0);
  EXPECT_GT(C().Count(clBlue), 16 * 16 - 64);
}

// Without a glyph all 16×16 = 256 pixels are the blue background.
TEST_F(EditButtonPaintTest, AGlyphKindWithoutAGlyphIsAPlainFace) {
  B.Kind = bkGlyph;
  DrawEditButtonContent(C().Canvas(), &B, clBlue, clRed, Rect(10, 10, 26, 26));
  EXPECT_EQ(C().Count(clBlue), 256);
}

// A zero-width rectangle (Left = Right = 10) leaves the canvas blank.
TEST_F(EditButtonPaintTest, NothingForAnEmptyRectangle) {
  DrawEditButtonContent(C().Canvas(), &B, clBlue, clRed, Rect(10, 10, 10, 26));
  EXPECT_EQ(C().InkBox(), TRect{});
}

// ---------------------------------------------------------------------------------------------
// Themed buttons

TEST_F(EditButtonPaintTest, ThemedButtonsTakeTheirPartAndState) {
  // Theme states the test expects for each button state; the part is 1 in every case.
  const std::pair<TqvEditButtonState, Integer> states[] = {
      {ebbsDisabled, 4}, {ebbsNormal, 1}, {ebbsPressed, 3}, {ebbsHot, 2}};
  for (auto [state, themeState] : states) {
    B.NativeStyle = true;
    B.State = state;
    CalculateEditButtonNativeInfo(&B);
    EXPECT_EQ(B.NativePart, 1);
    EXPECT_EQ(B.NativeState, themeState);
  }
  // With themes off, part and state fall to 0 and NativeTransparent is false, even though
  // B.NativeStyle is still true from the loop.
  ThemeEngine::SetEnabled(false);
  CalculateEditButtonNativeInfo(&B);
  EXPECT_EQ(B.NativePart, 0);
  EXPECT_EQ(B.NativeState, 0);
  EXPECT_FALSE(B.NativeTransparent);
}

// The themed face covers exactly B.Bounds, both as a single drop-down button and not, and none of
// the ultra-flat hot colour is painted.
TEST_F(EditButtonPaintTest, ThemedFacesDrawTheThemeOverTheBounds) {
  for (bool dropDown : {false, true}) {
    B.NativeStyle = true;
    B.IsSingleDropDown = dropDown;
    B.Kind = bkDown;
    B.State = ebbsHot;
    CalculateEditButtonNativeInfo(&B);
    C().Clear();
    DrawEditButtonBorder(C().Canvas(), &B, B.Bounds, btsUltraFlat, false);
    EXPECT_EQ(C().InkBox(), B.Bounds) << dropDown;
    EXPECT_EQ(C().Count(GetUltraFlatHotColor()), 0) << "the classic face is not drawn";
  }
}

// ---------------------------------------------------------------------------------------------
// Widths

TEST_F(EditButtonPaintTest, Widths) {
  // An explicit width of 5 is kept and 3 is raised to 4. A width of 0 takes the scroll bar height.
  // With width still 0, a 16-pixel glyph gives 20 in 3D and 18 in ultra flat.
  B.Style = bts3D;
  B.Width = 5;
  EXPECT_EQ(GetEditButtonWidth(C().Canvas(), &B), 5);
  B.Width = 3;
  EXPECT_EQ(GetEditButtonWidth(C().Canvas(), &B), 4) << "never below the glyph margin";
  B.Width = 0;
  EXPECT_EQ(GetEditButtonWidth(C().Canvas(), &B), GetSystemMetrics(SM_CYHSCROLL));
  TBitmap glyph;
  glyph.SetSize(16, 16);
  B.Kind = bkGlyph;
  B.Glyph = &glyph;
  EXPECT_EQ(GetEditButtonWidth(C().Canvas(), &B), 20);
  B.Style = btsUltraFlat;
  EXPECT_EQ(GetEditButtonWidth(C().Canvas(), &B), 18);
}

// Measuring the width with themes disabled clears NativeStyle on the view info.
TEST_F(EditButtonPaintTest, AThemedButtonDropsItsThemeWhenItNoLongerOpens) {
  B.NativeStyle = true;
  GetEditButtonWidth(C().Canvas(), &B);
  EXPECT_TRUE(B.NativeStyle);
  ThemeEngine::SetEnabled(false);
  GetEditButtonWidth(C().Canvas(), &B);
  EXPECT_FALSE(B.NativeStyle);
}

// ---------------------------------------------------------------------------------------------
// Copying and repainting

TEST(EditButtonViewInfo, AssignCopiesWhatPaintingCompares) {
  // After Assign the copy does not look different, and the fields checked below are carried over.
  TqvEditButtonViewInfo a, b;
  a.IsSingleDropDown = true;
  a.NativeState = 3;
  a.BackgroundColor = clRed;
  a.Bounds = Rect(1, 2, 3, 4);
  a.Style = btsFlat;
  a.ButtonIndex = 2;
  a.Kind = bkEllipsis;
  a.NativeStyle = true;
  a.State = ebbsHot;
  a.Transparent = true;
  b.Assign(&a);
  EXPECT_FALSE(b.LooksDifferent(&a));
  EXPECT_TRUE(b.IsSingleDropDown);
  EXPECT_EQ(b.Bounds, a.Bounds);
  EXPECT_EQ(b.ButtonIndex, 2);
  EXPECT_EQ(b.Kind, bkEllipsis);
  EXPECT_TRUE(b.NativeStyle);
  EXPECT_TRUE(b.Transparent);
}

// Equal looks give an empty update region and no repaint. A change of state or background colour
// does repaint; a change of Kind alone does not.
TEST(EditButtonViewInfo, TheUpdateRegionIsTheBoundsOfAChangedLook) {
  TqvEditButtonViewInfo a, b;
  a.Bounds = b.Bounds = Rect(5, 5, 20, 20);
  EXPECT_TRUE(a.GetUpdateRegion(&b)->IsEmpty());
  EXPECT_FALSE(a.Repaint(nullptr, &b, {0, 0}));
  b.State = ebbsHot;
  EXPECT_FALSE(a.GetUpdateRegion(&b)->IsEmpty());
  EXPECT_TRUE(a.Repaint(nullptr, &b, {0, 0}));
  b.State = a.State;
  b.BackgroundColor = clRed;
  EXPECT_TRUE(a.Repaint(nullptr, &b, {0, 0}));
  b.BackgroundColor = a.BackgroundColor;
  b.Kind = bkGlyph;
  EXPECT_FALSE(a.Repaint(nullptr, &b, {0, 0})) << "the kind is not compared";
}

}  // namespace
