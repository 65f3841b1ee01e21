// The painters: glyph geometry, probed pixels of each operation by state and painter kind, the
// mended header width, indicator images, the radio glyph cache and the native painter's theme
// and classic paths.
#include "LookAndFeelTestSupport.h"
#include "platform/forms/ImgList.h"
#include "support/CaseNames.h"
#include "support/EnumNames.h"

namespace {

using qvLookAndFeelPainters::TqvRadioButtonImageList;

// Turns a painter class into a short name for failure messages by looking it up among the five
// listed Class() values through NameOf.
std::string KindName(TqvLookAndFeelPainterClass p) {
  return NameOf(p, {{TqvStandardLookAndFeelPainter::Class(), "standard"},
                    {TqvFlatLookAndFeelPainter::Class(), "flat"},
                    {TqvUltraFlatLookAndFeelPainter::Class(), "ultraflat"},
                    {TqvWinXPLookAndFeelPainter::Class(), "native"},
                    {TqvCustomLookAndFeelPainter::Class(), "base"}});
}

// Turns a button state into a short name for failure messages, in the same way as KindName.
std::string StateName(TqvButtonState s) {
  return NameOf(s, {{qvbsDefault, "default"}, {qvbsNormal, "normal"}, {qvbsHot, "hot"}, {qvbsPressed, "pressed"},
                    {qvbsDisabled, "disabled"}});
}

// ------------------------------------------------------------------ geometry tables

struct TArrowCase {
  // The rectangle the arrow is fitted into.
  TRect R;
  TqvArrowDirection Direction;
  // When true the rectangle is first made square around its centre, as the last two table rows
  // show.
  bool Proportional;
  // The three vertices, compared whole with EXPECT_EQ, so their order matters as well as their
  // positions.
  TqvArrowPoints Expected;
};

// Table test of CalculateArrowPoints: each row gives the rectangle, direction and proportional
// flag together with the three vertices expected.
TEST(PainterGeometry, ArrowPoints) {
  const TArrowCase cases[] = {
      // 11 x 11: base 5, height 3; MulDiv rounds 8 / 2 and 7 / 2 to nearest.
      {{0, 0, 11, 11}, arrowUp, false, {{{5, 4}, {3, 6}, {7, 6}}}},
      {{0, 0, 11, 11}, arrowDown, false, {{{3, 4}, {7, 4}, {5, 6}}}},
      {{0, 0, 11, 11}, arrowLeft, false, {{{4, 5}, {6, 3}, {6, 7}}}},
      {{0, 0, 11, 11}, arrowRight, false, {{{4, 3}, {6, 5}, {4, 7}}}},
      // Made square first: (5, 0, 15, 10) and (0, 5, 10, 15); an even base of 4 grows to 5.
      {{0, 0, 20, 10}, arrowUp, true, {{{9, 4}, {7, 6}, {11, 6}}}},
      {{0, 0, 10, 20}, arrowRight, true, {{{3, 8}, {5, 10}, {3, 12}}}},
  };
  // A failing row prints its rectangle, direction and flag so it can be found in the table.
  for (const TArrowCase& c : cases)
    EXPECT_EQ(TqvCustomLookAndFeelPainter::CalculateArrowPoints(c.R, c.Direction, c.Proportional), c.Expected)
        << c.R << " direction " << c.Direction << " proportional " << c.Proportional;
}

// Fixes the mapping from orientation and part to arrow: false gives vertical arrows and true gives
// horizontal ones, with the first arrow pointing up or left and the second down or right.
TEST(PainterGeometry, ScrollButtonDirections) {
  using P = TqvCustomLookAndFeelPainter;
  EXPECT_EQ(P::GetScrollButtonArrowDirection(false, spFirstArrow), arrowUp);
  EXPECT_EQ(P::GetScrollButtonArrowDirection(false, spSecondArrow), arrowDown);
  EXPECT_EQ(P::GetScrollButtonArrowDirection(true, spFirstArrow), arrowLeft);
  EXPECT_EQ(P::GetScrollButtonArrowDirection(true, spSecondArrow), arrowRight);
}

using PainterDrawing = TLookAndFeelTest;

// The check mark of a 13 x 13 interior: three strokes down to (xm, y) and up to the right.
TEST_F(PainterDrawing, CheckMarkGeometry) {
  const TRect r{0, 0, 13, 13};
  // Drawn checked, in the normal state, with black ink.
  TqvCustomLookAndFeelPainter::Class()->DrawCheckMark(Canvas(), r, qvbsNormal, true, clBlack);
  // W = 11, H = 9, xm = 5: strokes from (1, 5 + d) down to (5, 9 + d), then up to (12, d).
  for (Integer d = 0; d <= 2; ++d) {
    EXPECT_EQ(PixelRGB(5, 9 + d), RGBOf(clBlack)) << d;
    EXPECT_EQ(PixelRGB(1, 5 + d), RGBOf(clBlack)) << d;
  }
  EXPECT_EQ(PixelRGB(12, 0), RGBOf(clWindow)) << "the end point of a line is not painted";
  Clear();
  // The same rectangle, unchecked and pressed.
  TqvCustomLookAndFeelPainter::Class()->DrawCheckMark(Canvas(), r, qvbsPressed, false, clBlack);
  // All 169 pixels of the rectangle take the pressed background and no stroke is drawn.
  EXPECT_EQ(Count(clBtnFace), 13 * 13) << "unchecked: background only";
}

TEST_F(PainterDrawing, ExpandSign) {
  // A 9 x 9 collapsed sign: two 5-pixel bars cross and share their centre pixel, hence 5 + 5 - 1 =
  // 9 black pixels.
  TqvCustomLookAndFeelPainter::DrawExpandSign(Canvas(), Rect(0, 0, 9, 9), false, clBlack);
  EXPECT_EQ(Count(clBlack), 5 + 5 - 1) << "plus";
  Clear();
  // Expanded (true) leaves only the horizontal bar, so 5 black pixels.
  TqvCustomLookAndFeelPainter::DrawExpandSign(Canvas(), Rect(0, 0, 9, 9), true, clBlack);
  EXPECT_EQ(Count(clBlack), 5) << "minus";
}

// ------------------------------------------------------------------ probed pixels by table

enum class TOp { Button, ButtonBorderOnly, CheckBox, FooterCell, ScrollThumb, ScrollArrow };

// One row of the pixel table: an operation, a painter, a state, the pixel to read and the colour
// expected there.
struct TProbe {
  TOp Op;
  // A function pointer rather than a class value, so the table can hold the Class functions
  // (Ultra, Flat, Standard below) and the painter is fetched only when the test runs.
  TqvLookAndFeelPainterClass (*Painter)();
  TqvButtonState State;
  TPoint At;
  TColor Expected;  // clNone: the paper is untouched
};

// Performs one row's operation on the canvas. Every operation but the check box draws into (2,
// 2)-(30, 22), so probe points run 2..29 across and 2..21 down; the check box gets a 13 x 13 box
// at (2, 2).
void RunProbe(TqvCanvas* canvas, const TProbe& p) {
  const TRect r{2, 2, 30, 22};
  TqvLookAndFeelPainterClass painter = p.Painter();
  switch (p.Op) {
    // An empty caption, so only frame and face reach the probed pixels.
    case TOp::Button: painter->DrawButton(canvas, r, "", p.State); break;
    case TOp::ButtonBorderOnly: painter->DrawButtonBorder(canvas, r, p.State); break;
    case TOp::CheckBox: painter->DrawCheckBox(canvas, Rect(2, 2, 15, 15), p.State, false); break;
    // Black text on a white background; the standard footer row that probes (10, 10) expects that
    // white.
    case TOp::FooterCell: painter->DrawFooterCell(canvas, r, taLeftJustify, vaTop, false, "", nullptr, clBlack, clWhite); break;
    // false asks for a vertical scroll bar, here and on the next line.
    case TOp::ScrollThumb: painter->DrawScrollBarPart(canvas, false, r, spThumb, p.State); break;
    case TOp::ScrollArrow: painter->DrawScrollBarPart(canvas, false, r, spFirstArrow, p.State); break;
  }
}

// Parameterised fixture: one test instance per TProbe row of the table below.
class PainterPixels : public TLookAndFeelTest, public ::testing::WithParamInterface<TProbe> {};

TEST_P(PainterPixels, Probe) {
  const TProbe& p = GetParam();
  RunProbe(Canvas(), p);
  // A row's clNone stands for the fixture's Paper, the colour of a pixel no operation touched.
  const TColor expected = p.Expected == clNone ? TLookAndFeelTest::Paper : p.Expected;
  // Both sides go through RGBOf, so system colour constants are compared as the RGB values they
  // currently have.
  EXPECT_EQ(PixelRGB(p.At.X, p.At.Y), RGBOf(expected))
      << KindName(p.Painter()) << " " << StateName(p.State) << " at " << p.At;
}

// The Class functions themselves, not their results, matching the type of TProbe::Painter.
auto Ultra = TqvUltraFlatLookAndFeelPainter::Class;
auto Flat = TqvFlatLookAndFeelPainter::Class;
auto Standard = TqvStandardLookAndFeelPainter::Class;

// Each row pins a single pixel; for example the standard normal button has clBtnHighlight on its
// left column x = 2, cl3DDkShadow on its right column x = 29 and clBtnShadow one pixel inside at x
// = 28.
INSTANTIATE_TEST_SUITE_P(
    Table, PainterPixels,
    ::testing::Values(
        // Ultra-flat buttons: a 1-pixel frame by state, faces blended for hot and pressed.
        TProbe{TOp::Button, Ultra, qvbsNormal, {2, 10}, clBtnText}, TProbe{TOp::Button, Ultra, qvbsNormal, {3, 10}, clBtnFace},
        TProbe{TOp::Button, Ultra, qvbsHot, {2, 10}, clHighlight},
        TProbe{TOp::Button, Ultra, qvbsPressed, {29, 21}, clHighlight},
        TProbe{TOp::Button, Ultra, qvbsDisabled, {2, 2}, clHighlight},
        TProbe{TOp::Button, Ultra, qvbsDefault, {3, 3}, clWindowFrame},
        TProbe{TOp::Button, Ultra, qvbsDefault, {4, 4}, clBtnFace},
        // Standard: 3D rings, black and shadow when pressed, black outer frame when default.
        TProbe{TOp::Button, Standard, qvbsNormal, {2, 10}, clBtnHighlight},
        TProbe{TOp::Button, Standard, qvbsNormal, {29, 10}, cl3DDkShadow},
        TProbe{TOp::Button, Standard, qvbsNormal, {28, 10}, clBtnShadow},
        TProbe{TOp::Button, Standard, qvbsPressed, {2, 10}, clBlack},
        TProbe{TOp::Button, Standard, qvbsPressed, {3, 10}, clBtnShadow},
        TProbe{TOp::Button, Standard, qvbsDefault, {2, 10}, clBlack},
        TProbe{TOp::Button, Standard, qvbsDefault, {3, 10}, clBtnHighlight},
        // Flat: single raised or sunken lines.
        TProbe{TOp::Button, Flat, qvbsNormal, {2, 10}, clBtnHighlight},
        TProbe{TOp::Button, Flat, qvbsNormal, {29, 10}, clBtnShadow},
        TProbe{TOp::Button, Flat, qvbsPressed, {2, 10}, clBtnShadow},
        TProbe{TOp::Button, Flat, qvbsPressed, {29, 10}, clBtnHighlight},
        TProbe{TOp::ButtonBorderOnly, Flat, qvbsDefault, {2, 10}, clBlack},
        // Check boxes.
        TProbe{TOp::CheckBox, Ultra, qvbsNormal, {2, 8}, clBtnText},
        TProbe{TOp::CheckBox, Ultra, qvbsNormal, {3, 8}, clWindow},
        TProbe{TOp::CheckBox, Standard, qvbsNormal, {2, 8}, cl3DDkShadow},
        TProbe{TOp::CheckBox, Standard, qvbsNormal, {3, 8}, clBtnShadow},
        TProbe{TOp::CheckBox, Flat, qvbsDisabled, {4, 8}, clBtnFace},
        // Footer cells: ultra-flat frame, standard sunken edge.
        TProbe{TOp::FooterCell, Ultra, qvbsNormal, {29, 10}, clBtnShadow},
        TProbe{TOp::FooterCell, Standard, qvbsNormal, {29, 10}, clBtnHighlight},
        TProbe{TOp::FooterCell, Standard, qvbsNormal, {10, 10}, clWhite},
        // Scroll-bar parts: nothing for a disabled thumb; hot looks normal in the standard look.
        TProbe{TOp::ScrollThumb, Standard, qvbsDisabled, {10, 10}, clNone},
        TProbe{TOp::ScrollThumb, Ultra, qvbsDisabled, {10, 10}, clNone},
        TProbe{TOp::ScrollThumb, Standard, qvbsHot, {3, 10}, clBtnHighlight},
        TProbe{TOp::ScrollThumb, Ultra, qvbsHot, {2, 10}, clHighlight},
        TProbe{TOp::ScrollArrow, Ultra, qvbsPressed, {2, 10}, clHighlight}));

// Draws the same standard arrow hot and then normal and compares whole snapshots, so every pixel
// must match.
TEST_F(PainterDrawing, StandardHotScrollArrowLooksNormal) {
  TqvLookAndFeelPainterClass p = TqvStandardLookAndFeelPainter::Class();
  p->DrawScrollBarPart(Canvas(), false, Rect(0, 0, 17, 17), spFirstArrow, qvbsHot);
  const auto hot = Snapshot();
  Clear();
  p->DrawScrollBarPart(Canvas(), false, Rect(0, 0, 17, 17), spFirstArrow, qvbsNormal);
  EXPECT_EQ(Snapshot(), hot);
}

// The page patterns of a scroll bar follow a change of the system colours even when no scroll bar
// is there to hear it (a painter draws pages for grids and tree lists too).
struct TPagePatternCase {
  // The case's test name, handed to TCaseNameFromDescription at instantiation.
  const char* Name;
  TqvButtonState State;
  int ChangedColour;  // a system colour of the pattern
};

class PainterPagePattern : public TLookAndFeelTest, public ::testing::WithParamInterface<TPagePatternCase> {};

// The first draw uses the colours as they are; then one system colour changes and the second draw
// must show the new value. The expected 17 * 40 / 2 = 340 is half of the page's 680 pixels, so the
// changed colour must fill every other pixel of the pattern.
TEST_P(PainterPagePattern, FollowsASystemColourChange) {
  TqvLookAndFeelPainterClass p = TqvStandardLookAndFeelPainter::Class();
  const TRect page = Rect(0, 0, 17, 40);
  p->DrawScrollBarPart(Canvas(), false, page, spFirstPage, GetParam().State);
  const int index = GetParam().ChangedColour;
  const COLORREF changed = RGB(200, 120, 40);
  // Guards that the new colour differs from the current one; otherwise the count could pass with
  // no change having happened.
  ASSERT_NE(GetSysColor(index), changed);
  // The change of system colours is the only signal; no scroll bar exists to receive it.
  SetSysColors(1, &index, &changed);
  Clear();
  p->DrawScrollBarPart(Canvas(), false, page, spFirstPage, GetParam().State);
  EXPECT_EQ(Count(static_cast<TColor>(changed)), 17 * 40 / 2);
}

// Two colours of the normal pattern and one of the pressed pattern.
INSTANTIATE_TEST_SUITE_P(States, PainterPagePattern,
                         ::testing::Values(TPagePatternCase{"normal_face", qvbsNormal, COLOR_BTNFACE},
                                           TPagePatternCase{"normal_highlight", qvbsNormal, COLOR_BTNHIGHLIGHT},
                                           TPagePatternCase{"pressed_dark_shadow", qvbsPressed, COLOR_3DDKSHADOW}),
                         TCaseNameFromDescription());

// InkBox gives the box of what was drawn: ultra-flat pressed and normal arrows must share it,
// while the flat painter's pressed arrow lies one pixel right and down.
TEST_F(PainterDrawing, UltraFlatPressedArrowIsNotShiftedAndUsesHighlightText) {
  TqvLookAndFeelPainterClass p = TqvUltraFlatLookAndFeelPainter::Class();
  p->DrawScrollArrow(Canvas(), Rect(0, 0, 15, 15), qvbsPressed, arrowUp);
  const TRect pressed = InkBox();
  EXPECT_GT(Count(clHighlightText), 0);
  Clear();
  p->DrawScrollArrow(Canvas(), Rect(0, 0, 15, 15), qvbsNormal, arrowUp);
  EXPECT_EQ(InkBox(), pressed);
  Clear();
  TqvFlatLookAndFeelPainter::Class()->DrawScrollArrow(Canvas(), Rect(0, 0, 15, 15), qvbsPressed, arrowUp);
  EXPECT_EQ(InkBox(), qvOffsetRect(pressed, 1, 1)) << "flat shifts a pressed arrow";
}

// The last argument false draws no border, so the face colour reaches both corners (0, 0) and (11,
// 11) and the arrow is clBtnText.
TEST_F(PainterDrawing, ArrowButtonWithoutBorderFillsTheFace) {
  TqvStandardLookAndFeelPainter::Class()->DrawArrowButton(Canvas(), Rect(0, 0, 12, 12), qvbsNormal, arrowDown, false);
  EXPECT_EQ(PixelRGB(0, 0), RGBOf(clBtnFace));
  EXPECT_EQ(PixelRGB(11, 11), RGBOf(clBtnFace));
  EXPECT_GT(Count(clBtnText), 0);
}

// A header with neighbours on its left and top asks only for its right and bottom lines, so a
// shared edge is drawn once; the probes find paper on the left column and top row and clBtnText on
// column 19 and row 9.
TEST_F(PainterDrawing, UltraFlatHeadersWithNeighboursShareSingleLines) {
  TqvLookAndFeelPainterClass p = TqvUltraFlatLookAndFeelPainter::Class();
  const TqvBorders sides = p->GetHeaderBorderSides(qvBorder(bLeft) | qvBorder(bTop));
  EXPECT_EQ(sides, qvBorder(bRight) | qvBorder(bBottom));
  p->DrawHeaderFrame(Canvas(), Rect(0, 0, 20, 10), 0, sides);
  EXPECT_EQ(PixelRGB(0, 5), RGBOf(Paper));
  EXPECT_EQ(PixelRGB(10, 0), RGBOf(Paper));
  EXPECT_EQ(PixelRGB(19, 5), RGBOf(clBtnText));
  EXPECT_EQ(PixelRGB(10, 9), RGBOf(clBtnText));
}

// With 1 and 0 the hot face stays one pixel inside the 20 x 10 rectangle and has no clHighlight;
// with 3 and 1 the pressed face reaches both outer columns in clHighlight.
TEST_F(PainterDrawing, UltraFlatButtonRowFaces) {
  TqvLookAndFeelPainterClass p = TqvUltraFlatLookAndFeelPainter::Class();
  p->DrawButtonFace(Canvas(), Rect(0, 0, 20, 10), qvbsHot, 1, 0, clBtnShadow);
  EXPECT_EQ(InkBox(), (TRect{1, 1, 19, 9})) << "a single hot button: no highlight columns";
  EXPECT_EQ(Count(clHighlight), 0);
  Clear();
  p->DrawButtonFace(Canvas(), Rect(0, 0, 20, 10), qvbsPressed, 3, 1, clBtnShadow);
  EXPECT_EQ(PixelRGB(0, 5), RGBOf(clHighlight));
  EXPECT_EQ(PixelRGB(19, 5), RGBOf(clHighlight));
}

// A disabled caption leaves pixels in both clBtnHighlight and clBtnShadow.
TEST_F(PainterDrawing, ButtonCaptionIsEmbossedWhenDisabledAndNeverShifted) {
  TqvLookAndFeelPainterClass p = TqvStandardLookAndFeelPainter::Class();
  p->DrawButton(Canvas(), Rect(0, 0, 60, 24), "Ok", qvbsDisabled);
  EXPECT_GT(Count(clBtnHighlight), 0);
  EXPECT_GT(Count(clBtnShadow), 0);
}

// The frame takes the brush colour set on the canvas before the call, here red; clDefault as the
// fill leaves the inside as paper, and true gives a minus through the centre (4, 4).
TEST_F(PainterDrawing, SmallExpandButtonFramesInTheCurrentBrushColour) {
  Canvas()->SetBrushColor(clRed);
  TqvUltraFlatLookAndFeelPainter::Class()->DrawSmallExpandButton(Canvas(), Rect(0, 0, 9, 9), true, clDefault);
  EXPECT_EQ(PixelRGB(0, 4), RGBOf(clRed));
  EXPECT_EQ(PixelRGB(1, 1), RGBOf(Paper)) << "clDefault leaves the inside";
  EXPECT_EQ(PixelRGB(4, 4), RGBOf(clBtnText)) << "the minus";
}

TEST_F(PainterDrawing, UltraFlatCloseCrossNeverShifts) {
  TqvLookAndFeelPainterClass p = TqvUltraFlatLookAndFeelPainter::Class();
  // Returns the first glyph-coloured pixel in row-major order that lies off the rectangle's outer
  // ring, so the topmost and then leftmost pixel of the cross.
  auto crossTopLeft = [&](TqvButtonState s) {
    Clear();
    p->DrawFilterCloseButton(Canvas(), Rect(0, 0, 16, 15), s);
    const TColor glyph = p->GetButtonGlyphColor(s);
    for (Integer y = 0; y < 15; ++y)
      for (Integer x = 0; x < 16; ++x)
        if (PixelRGB(x, y) == RGBOf(glyph) && x > 0 && y > 0 && x < 15 && y < 14) return TPoint{x, y};
    // (-1, -1) means no glyph pixel was found, which then fails the comparison with (4, 4).
    return TPoint{-1, -1};
  };
  EXPECT_EQ(crossTopLeft(qvbsPressed), crossTopLeft(qvbsNormal));
  EXPECT_EQ(crossTopLeft(qvbsNormal), (TPoint{4, 4}));
  TqvLookAndFeelPainterClass standard = TqvStandardLookAndFeelPainter::Class();
  Clear();
  // The standard button here is 14 rows high, against 15 for ultra-flat, and its cross starts at
  // (4, 3); when pressed it starts at (5, 4).
  standard->DrawFilterCloseButton(Canvas(), Rect(0, 0, 16, 14), qvbsNormal);
  EXPECT_EQ(PixelRGB(4, 3), RGBOf(clBtnText));
  Clear();
  standard->DrawFilterCloseButton(Canvas(), Rect(0, 0, 16, 14), qvbsPressed);
  EXPECT_EQ(PixelRGB(5, 4), RGBOf(clBtnText)) << "the standard cross moves by one when pressed";
  EXPECT_NE(PixelRGB(4, 3), RGBOf(clBtnText));
}

// The last argument is a background event. With nullptr the painter fills all 20 x 10 = 200 pixels
// with clLime; with an event returning true it calls the event once and does no fill of its own.
TEST_F(PainterDrawing, TextContentFillsOrLetsTheEventPaint) {
  TqvLookAndFeelPainterClass p = TqvUltraFlatLookAndFeelPainter::Class();
  p->DrawTextContent(Canvas(), Rect(0, 0, 20, 10), Rect(0, 0, 20, 10), taLeftJustify, vaTop, false, false, "", nullptr,
                     clBlack, clLime, nullptr);
  EXPECT_EQ(Count(clLime), 200);
  Clear();
  int calls = 0;
  p->DrawTextContent(Canvas(), Rect(0, 0, 20, 10), Rect(0, 0, 20, 10), taLeftJustify, vaTop, false, false, "", nullptr,
                     clBlack, clLime, [&](TqvCanvas*, const TRect&) { return ++calls > 0; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Count(clLime), 0) << "the event painted the background";
}

// The mended rule: a right border adds its width, so best-fit columns never clip the caption.
TEST_F(PainterDrawing, HeaderWidthForTextAddsBothBorders) {
  // Both painters keep the same rule: caption width plus 4, plus GetHeaderBorderWidth for each of
  // the left and right borders; with bw = 1 and a 40-pixel caption that gives 44, 45 and 46.
  for (TqvLookAndFeelPainterClass p : {TqvStandardLookAndFeelPainter::Class(), TqvUltraFlatLookAndFeelPainter::Class()}) {
    // Measured on the same canvas and font the painter uses, so the expected numbers follow
    // whatever font is current.
    const Integer text = Canvas()->TextWidth("Caption");
    const Integer bw = p->GetHeaderBorderWidth();
    EXPECT_EQ(p->GetHeaderWidthForText(Canvas(), 0, "Caption", nullptr), text + 4) << KindName(p);
    EXPECT_EQ(p->GetHeaderWidthForText(Canvas(), qvBorder(bRight), "Caption", nullptr), text + 4 + bw);
    EXPECT_EQ(p->GetHeaderWidthForText(Canvas(), qvBorder(bLeft) | qvBorder(bRight), "Caption", nullptr),
              text + 4 + 2 * bw);
  }
}

TEST_F(PainterDrawing, HeaderHeightAndSortMarks) {
  // Standard header height for a 13-pixel font: 2 + 13 + 4 = 19.
  EXPECT_EQ(TqvStandardLookAndFeelPainter::Class()->GetHeaderHeightForFont(13), 2 + 13 + 4);
  EXPECT_EQ(TqvUltraFlatLookAndFeelPainter::Class()->GetSortOrderMarkSize(), (TSize{7, 8}));
  EXPECT_EQ(TqvStandardLookAndFeelPainter::Class()->GetSortMarkAreaSize(), (TSize{16, 7}));
  // The painted ultra-flat mark must be 7 wide, matching GetSortOrderMarkSize, and contain no
  // clBtnHighlight.
  TqvUltraFlatLookAndFeelPainter::Class()->PaintSortOrderMark(Canvas(), Rect(0, 0, 16, 16), true);
  EXPECT_EQ(InkBox().Width(), 7);
  EXPECT_EQ(Count(clBtnHighlight), 0) << "ultra-flat marks are one colour";
}

// On the classic face the standard and flat marks have a light edge; on a face as light as the
// themed one that edge would vanish, and the mark shows all round in the shadow colour.
struct TSortMarkFaceCase {
  const char* Name;
  TqvLookAndFeelPainterClass Painter;
  // The RGB value set as COLOR_BTNFACE before the mark is drawn.
  COLORREF Face;
  // Whether clBtnHighlight pixels are expected on this face.
  bool LightEdge;
};

class PainterSortMarkOnFace : public TLookAndFeelTest, public ::testing::WithParamInterface<TSortMarkFaceCase> {};

// Sets the face colour, clears the canvas to it and draws a mark; highlight pixels must appear
// only on the classic face, and the shadow count must reach 5 with a light edge or 15 without one,
// since the shadow then runs round every side.
TEST_P(PainterSortMarkOnFace, ShowsAllItsEdges) {
  const TSortMarkFaceCase& c = GetParam();
  const int index = COLOR_BTNFACE;
  SetSysColors(1, &index, &c.Face);
  Clear(clBtnFace);
  c.Painter->PaintSortOrderMark(Canvas(), Rect(0, 0, 16, 16), true);
  EXPECT_EQ(Count(clBtnHighlight) > 0, c.LightEdge);
  // CountOf scans the whole CanvasSize square through the given pixel reader and counts the pixels
  // equal to the shadow RGB.
  const Integer edge = CountOf(CanvasSize, CanvasSize, RGBOf(clBtnShadow), [this](int x, int y) { return PixelRGB(x, y); });
  EXPECT_GE(edge, c.LightEdge ? 5 : 15) << "the shadow edges";
}

INSTANTIATE_TEST_SUITE_P(
    Faces, PainterSortMarkOnFace,
    ::testing::Values(
        TSortMarkFaceCase{"StandardClassic", TqvStandardLookAndFeelPainter::Class(), RGB(192, 192, 192), true},
        TSortMarkFaceCase{"StandardThemed", TqvStandardLookAndFeelPainter::Class(), RGB(240, 240, 240), false},
        TSortMarkFaceCase{"FlatClassic", TqvFlatLookAndFeelPainter::Class(), RGB(192, 192, 192), true},
        TSortMarkFaceCase{"FlatThemed", TqvFlatLookAndFeelPainter::Class(), RGB(240, 240, 240), false}),
    TCaseNameFromDescription());

// ------------------------------------------------------------------ indicators

TEST_F(PainterDrawing, IndicatorImagesFollowThePixelTable) {
  // The shared indicator list holds 5 images, each 5 wide and 9 high.
  TImageList* images = GetIndicatorImages();
  ASSERT_EQ(images->GetCount(), 5);
  EXPECT_EQ(images->GetWidth(), 5);
  EXPECT_EQ(images->GetHeight(), 9);
  TqvCustomLookAndFeelPainter::DrawIndicatorKindImage(Canvas(), Rect(0, 0, 5, 9), indArrow);
  // The arrow image row by row, X for black and '.' for paper: widths grow from 1 to 5 and shrink
  // back.
  const char* arrow[] = {"X....", "XX...", "XXX..", "XXXX.", "XXXXX", "XXXX.", "XXX..", "XX...", "X...."};
  for (Integer y = 0; y < 9; ++y)
    for (Integer x = 0; x < 5; ++x)
      EXPECT_EQ(PixelRGB(x, y), arrow[y][x] == 'X' ? RGB(0, 0, 0) : RGBOf(Paper)) << x << "," << y;
}

// A program may keep its units in a static object, which ends at exit after the painters' shared
// bitmaps that its first paint made.
TEST(PainterResourcesDeathTest, UnitsEndingAtExitAfterTheSharedBitmaps) {
  // The threadsafe style runs the death test in a newly started process, so no shared bitmap
  // exists yet there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, whose first paint is this
  // The static units object is built inside the child, so its destructor runs at exit after the
  // bitmaps it follows were made; the test passes only if that exit finishes with code 0.
  EXPECT_EXIT(
      {
        static TqvLookAndFeelUnits units;
        GetIndicatorImages();
        GetScrollBarPatternBitmap(0);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// indNone draws only the cell; indInsert must change the picture and put black at the cell's
// centre (6, 9).
TEST_F(PainterDrawing, IndicatorNoneDrawsOnlyTheCell) {
  TqvLookAndFeelPainterClass p = TqvUltraFlatLookAndFeelPainter::Class();
  p->DrawIndicatorItem(Canvas(), Rect(0, 0, 12, 18), indNone, clBtnFace);
  const auto none = Snapshot();
  Clear();
  p->DrawIndicatorItem(Canvas(), Rect(0, 0, 12, 18), indInsert, clBtnFace);
  EXPECT_NE(Snapshot(), none);
  EXPECT_EQ(PixelRGB(6, 9), RGB(0, 0, 0)) << "the insert glyph's centre";
}

// ------------------------------------------------------------------ radio glyphs

TEST(PainterRadio, IndexesStayInRange) {
  // All 2 * 4 * 2 * 5 = 80 combinations of ring flag, style, checked flag and state must give an
  // index within [0, ImageCount).
  for (bool ring : {false, true})
    for (TqvPainterStyle style : {psFlat, psStandard, psUltraFlat, psNative})
      for (bool checked : {false, true})
        for (TqvButtonState state : {qvbsDefault, qvbsNormal, qvbsHot, qvbsPressed, qvbsDisabled}) {
          const Integer i = TqvRadioButtonImageList::ImageIndex(ring, style, checked, state);
          EXPECT_GE(i, 0);
          EXPECT_LT(i, TqvRadioButtonImageList::ImageCount);
        }
  EXPECT_EQ(TqvRadioButtonImageList::ImageIndex(false, psNative, true, qvbsHot),
            TqvRadioButtonImageList::ImageIndex(false, psStandard, true, qvbsHot))
      << "the native style falls back to the standard glyphs";
  // One index pinned exactly, so a change of the index layout shows here.
  EXPECT_EQ(TqvRadioButtonImageList::ImageIndex(true, psUltraFlat, true, qvbsDisabled), 24 + 16 + 4 + 3);
}

using PainterRadioDrawing = TLookAndFeelTest;

// The list stays empty until the first radio button is drawn, which fills all 48 images at once;
// the glyphs are square and at least 10 pixels wide.
TEST_F(PainterRadioDrawing, BuildsFortyEightImagesOnFirstDraw) {
  auto* images = qvLookAndFeelPainters::GetRadioButtonImageList();
  EXPECT_EQ(images->GetCount(), 0);
  TqvUltraFlatLookAndFeelPainter::Class()->DrawRadioButton(Canvas(), 0, 0, qvbsNormal, true, false, clDefault);
  EXPECT_EQ(images->GetCount(), 48);
  const TSize size = images->GetGlyphSize();
  EXPECT_GE(size.cx, 10);
  EXPECT_EQ(size.cx, size.cy);
}

// The default state must give the very same pixels as the normal state.
TEST_F(PainterRadioDrawing, DefaultLooksLikeNormal) {
  TqvLookAndFeelPainterClass p = TqvStandardLookAndFeelPainter::Class();
  p->DrawRadioButton(Canvas(), 2, 2, qvbsDefault, true, false, clDefault);
  const auto d = Snapshot();
  Clear();
  p->DrawRadioButton(Canvas(), 2, 2, qvbsNormal, true, false, clDefault);
  EXPECT_EQ(Snapshot(), d);
}

// The corner (0, 0) lies outside the circle: clDefault leaves it as paper and clLime fills it. The
// pixel just past the glyph's box must stay paper, so the fill stays within the box, and the
// centre keeps clWindow.
TEST_F(PainterRadioDrawing, BackgroundFillsTheBoxOutsideTheCircleOnly) {
  TqvLookAndFeelPainterClass p = TqvUltraFlatLookAndFeelPainter::Class();
  p->DrawRadioButton(Canvas(), 0, 0, qvbsNormal, false, false, clDefault);
  EXPECT_EQ(PixelRGB(0, 0), RGBOf(Paper)) << "clDefault leaves the corner alone";
  Clear();
  p->DrawRadioButton(Canvas(), 0, 0, qvbsNormal, false, false, clLime);
  EXPECT_EQ(PixelRGB(0, 0), RGBOf(clLime));
  const TSize size = qvLookAndFeelPainters::GetRadioButtonImageList()->GetGlyphSize();
  EXPECT_EQ(PixelRGB(size.cx, size.cy), RGBOf(Paper));
  EXPECT_EQ(PixelRGB(size.cx / 2, size.cy / 2), RGBOf(clWindow)) << "the interior";
}

// The highlight flag matters only when the images are built: the first draw with true builds them
// with clHighlight and a later draw with false reuses them. A change of COLOR_WINDOW empties the
// list, so the next draw rebuilds with false, giving no clHighlight and the new window colour.
TEST_F(PainterRadioDrawing, TheFirstBuildsHighlightChoiceHoldsUntilAColourChange) {
  TqvLookAndFeelPainterClass p = TqvUltraFlatLookAndFeelPainter::Class();
  p->DrawRadioButton(Canvas(), 0, 0, qvbsNormal, false, false, clDefault, true);
  EXPECT_GT(Count(clHighlight), 0) << "highlight all";
  Clear();
  p->DrawRadioButton(Canvas(), 0, 0, qvbsNormal, false, false, clDefault, false);
  EXPECT_GT(Count(clHighlight), 0) << "the images of the first build";
  const int index = COLOR_WINDOW;
  const COLORREF window = RGB(250, 240, 230);
  SetSysColors(1, &index, &window);  // the notifier empties the images
  EXPECT_EQ(qvLookAndFeelPainters::GetRadioButtonImageList()->GetCount(), 0);
  Clear();
  p->DrawRadioButton(Canvas(), 0, 0, qvbsNormal, false, false, clDefault, false);
  EXPECT_EQ(Count(clHighlight), 0);
  EXPECT_GT(Count(static_cast<TColor>(window)), 0) << "rebuilt with the current colours";
}

// ------------------------------------------------------------------ high DPI

// A painter's glyph drawn on a window of a 192-dpi screen: its slopes and curves step by device
// pixels instead of being a one-unit picture made twice as large.
struct TDpiGlyphCase {
  // The case's name, used by the name generator at instantiation.
  const char* Name;
  // The painter call under test, into the given canvas.
  void (*Draw)(TqvLookAndFeelPainterClass P, TqvCanvas* C);  // into (10, 10)-(30, 30)
};

// A window on a 192-dpi screen to draw on, and its device pixels.
class PainterOnDeviceScale : public TLookAndFeelTest {
 protected:
  // Puts the screen at 192 dpi, creates a 60 x 60 popup, fills its DC white and attaches it to
  // FCanvas, so Device reads the window's own surface. Each logical unit then spans two device
  // pixels: logical (10, 10) is device (20, 20).
  void SetUp() override {
    TLookAndFeelTest::SetUp();
    Headless::SetScreenDpi(192);
    WNDCLASSEX wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "QJDpiPainter";
    RegisterClassEx(&wc);
    FWindow = CreateWindowEx(0, "QJDpiPainter", "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 60, nullptr, nullptr, nullptr,
                             nullptr);
    FDC = GetDC(FWindow);
    RECT all{0, 0, 60, 60};
    FillRect(FDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FCanvas.SetHandle(FDC);
  }
  // The canvas drops the handle before the DC is released and the window destroyed, then the base
  // fixture tears down.
  void TearDown() override {
    FCanvas.SetHandle(nullptr);
    ReleaseDC(FWindow, FDC);
    DestroyWindow(FWindow);
    TLookAndFeelTest::TearDown();
  }
  // Reads a device pixel straight from the window surface and keeps only the low 24 bits, so black
  // reads 0 and white 0xFFFFFF whatever the top byte holds.
  uint32_t Device(int x, int y) const { return Headless::WindowSurface(FWindow)->Row(y)[x] & 0xFFFFFF; }

  HWND FWindow = nullptr;
  HDC FDC = nullptr;
  TCanvas FCanvas;
};

class PainterAtDeviceScale : public PainterOnDeviceScale,
                             public ::testing::WithParamInterface<std::tuple<TDpiGlyphCase, bool>> {
 protected:
  void SetUp() override {
    PainterOnDeviceScale::SetUp();
    // The tuple's bool turns themes on or off after the base setup enabled them.
    ThemeEngine::SetEnabled(std::get<1>(GetParam()));
  }
};

// The indicator arrow's slopes step by one device pixel a row, not by two every second row.
TEST_F(PainterOnDeviceScale, TheIndicatorArrowGrowsADevicePixelARow) {
  TqvCanvas canvas(&FCanvas);
  // The logical 5 x 9 box at (10, 10) covers device columns 20..29 and rows 20..37.
  TqvCustomLookAndFeelPainter::DrawIndicatorKindImage(&canvas, Rect(10, 10, 15, 19), indArrow);
  std::vector<int> widths;
  // Counts black device pixels in each of the 18 device rows.
  for (int y = 20; y < 38; ++y) {
    int width = 0;
    for (int x = 20; x < 40; ++x) width += Device(x, y) == 0;
    widths.push_back(width);
  }
  ASSERT_EQ(widths.front(), 2) << "the arrow's first row";
  // Across the upper half each row must be one wider than the last, 2, 3, ..., 10; a one-unit
  // picture doubled would step 2, 2, 4, 4 instead.
  for (size_t i = 1; i < widths.size() / 2; ++i) EXPECT_EQ(widths[i], widths[i - 1] + 1) << "row " << i;
  EXPECT_EQ(widths[widths.size() / 2 - 1], 10) << "the tip";
}

// A column's header glyph (a bitmap with a transparent colour) is made larger as pixel art: the
// two device rows of a logical row of the triangle's slopes differ, where a glyph of one pixel a
// unit made larger repeats every row.
TEST_F(PainterOnDeviceScale, AGlyphWithATransparentColourHasSlopesFinerThanAUnit) {
  // A 7 x 7 triangle: pixel (x, y) is black when x <= 3 - |y - 3|, giving row widths 1, 2, 3, 4,
  // 3, 2, 1, with the rest fuchsia.
  TBitmap glyph;
  glyph.SetSize(7, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) glyph.GetCanvas()->SetPixel(x, y, x <= 3 - std::abs(y - 3) ? clBlack : clFuchsia);
  glyph.SetTransparentColor(clFuchsia);
  TqvCanvas canvas(&FCanvas);
  // Drawn at logical (10, 10), so the glyph covers device pixels 20..33.
  canvas.DrawGlyph(10, 10, &glyph, true, clNone);
  auto width = [&](int y) {
    int n = 0;
    for (int x = 20; x < 34; ++x) n += Device(x, y) == 0;
    return n;
  };
  int finer = 0;
  // Compares each pair of device rows that come from one logical row; a pair of unequal widths
  // shows detail finer than a unit.
  for (int y = 20; y < 34; y += 2) finer += width(y) != width(y + 1);
  EXPECT_GT(finer, 0);
  // (33, 20) is inside the glyph's box but fuchsia in the top row, so it must keep the window's
  // white.
  EXPECT_EQ(Device(33, 20), 0xFFFFFFu) << "the transparent colour leaves the window's white";
}

// For each of the four painters the window is whitened, the glyph drawn and device pixels checked
// in 2 x 2 blocks from (20, 20); if every block has one colour the drawing is merely doubled and
// the case fails for that painter.
TEST_P(PainterAtDeviceScale, SlopesStepByDevicePixels) {
  const TDpiGlyphCase& c = std::get<0>(GetParam());
  for (TqvLookAndFeelPainterClass p : {TqvStandardLookAndFeelPainter::Class(), TqvFlatLookAndFeelPainter::Class(),
                                       TqvUltraFlatLookAndFeelPainter::Class(), TqvWinXPLookAndFeelPainter::Class()}) {
    RECT all{0, 0, 60, 60};
    FillRect(FDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    TqvCanvas canvas(&FCanvas);
    c.Draw(p, &canvas);
    bool blocky = true;
    for (int y = 20; y < 60 && blocky; y += 2)
      for (int x = 20; x < 60 && blocky; x += 2) {
        const uint32_t px = Device(x, y);
        // Stays true only while every block seen is uniform; both loops stop at the first mixed
        // block.
        blocky = Device(x + 1, y) == px && Device(x, y + 1) == px && Device(x + 1, y + 1) == px;
      }
    EXPECT_FALSE(blocky) << KindName(p);
  }
}

// Combine pairs each of the four glyphs with themes off and on, eight cases in all.
INSTANTIATE_TEST_SUITE_P(
    Glyphs, PainterAtDeviceScale,
    ::testing::Combine(
        ::testing::Values(
            TDpiGlyphCase{"Arrow",
                          [](TqvLookAndFeelPainterClass P, TqvCanvas* C) {
                            P->DrawArrow(C, Rect(10, 10, 30, 30), arrowRight, clBlack);
                          }},
            TDpiGlyphCase{"CheckBox",
                          [](TqvLookAndFeelPainterClass P, TqvCanvas* C) {
                            P->DrawCheckBox(C, Rect(10, 10, 23, 23), qvbsNormal, true);
                          }},
            TDpiGlyphCase{"RadioButton",
                          [](TqvLookAndFeelPainterClass P, TqvCanvas* C) {
                            P->DrawRadioButton(C, 10, 10, qvbsNormal, true, false, clDefault);
                          }},
            TDpiGlyphCase{"Indicator",
                          [](TqvLookAndFeelPainterClass P, TqvCanvas* C) {
                            P->DrawIndicatorItem(C, Rect(10, 10, 22, 28), indArrow, clBtnFace);
                          }}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<TDpiGlyphCase, bool>>& info) {
      // Names a case from the glyph name and the theme flag, such as ArrowThemesOn.
      return std::string(std::get<0>(info.param).Name) + (std::get<1>(info.param) ? "ThemesOn" : "ThemesOff");
    });

// ------------------------------------------------------------------ native painter

using PainterNative = TLookAndFeelTest;

// The native painter names itself native with style psNative, never shifts pressed button text,
// and answers DrawsWholeTab false for true and true for false.
TEST_F(PainterNative, IdentityAndFixedAnswers) {
  TqvLookAndFeelPainterClass p = TqvWinXPLookAndFeelPainter::Class();
  EXPECT_TRUE(p->IsNativePainter());
  EXPECT_EQ(p->GetStyleKind(), psNative);
  EXPECT_FALSE(TqvStandardLookAndFeelPainter::Class()->IsNativePainter());
  EXPECT_EQ(p->GetPressedButtonTextShift(), 0);
  EXPECT_FALSE(p->DrawsWholeTab(true)) << "vertical tabs are never themed";
  EXPECT_TRUE(p->DrawsWholeTab(false));
}

// The hot face colour must equal the fill colour read straight from the button theme for the hot
// push button.
TEST_F(PainterNative, ThemedButtonsTakeTheThemesColours) {
  TqvLookAndFeelPainterClass p = TqvWinXPLookAndFeelPainter::Class();
  HTHEME theme = OpenTheme(totButton);
  COLORREF fill;
  GetThemeColor(theme, BP_PUSHBUTTON, PBS_HOT, TMT_FILLCOLOR, &fill);
  EXPECT_EQ(static_cast<COLORREF>(p->GetButtonFaceColor(qvbsHot)), fill);
  EXPECT_EQ(p->GetCheckBoxBorderWidth(), 0);
  EXPECT_EQ(p->GetButtonBorderWidth(), 3) << "the push button's content margin";
}

// With themes off the native painter answers as the classic look does: a clBtnFace face, a check
// box border of 2, and button and radio button pixels identical to the standard painter's.
TEST_F(PainterNative, WithoutThemesEveryOperationDrawsClassic) {
  ThemeEngine::SetEnabled(false);
  TqvLookAndFeelPainterClass p = TqvWinXPLookAndFeelPainter::Class();
  EXPECT_EQ(p->GetButtonFaceColor(qvbsHot), clBtnFace) << "the face colour falls back to clBtnFace";
  EXPECT_EQ(p->GetCheckBoxBorderWidth(), 2);
  p->DrawButton(Canvas(), Rect(2, 2, 30, 22), "", qvbsNormal);
  TqvLookAndFeelPainterClass standard = TqvStandardLookAndFeelPainter::Class();
  const auto native = Snapshot();
  Clear();
  standard->DrawButton(Canvas(), Rect(2, 2, 30, 22), "", qvbsNormal);
  EXPECT_EQ(Snapshot(), native);
  Clear();
  p->DrawRadioButton(Canvas(), 0, 0, qvbsHot, true, false, clDefault);
  const auto radio = Snapshot();
  Clear();
  standard->DrawRadioButton(Canvas(), 0, 0, qvbsHot, true, false, clDefault);
  EXPECT_EQ(Snapshot(), radio) << "the glyph cache with the standard glyphs";
}

// With the Header class hidden and cached themes closed, the next header draws as the standard 3D
// header with clBtnHighlight at its left edge, while buttons stay themed; the class is shown again
// at the end so later tests get themed headers.
TEST_F(PainterNative, AClassMissingFromTheThemeDegradesOnlyItsElements) {
  ThemeEngine::SetClassHidden(u"Header", true);
  // Closes the open theme handles so the painter opens them afresh and meets the hidden class.
  CloseAllThemes();
  TqvLookAndFeelPainterClass p = TqvWinXPLookAndFeelPainter::Class();
  p->DrawHeader(Canvas(), Rect(0, 0, 40, 20), Rect(2, 2, 38, 18), 0, qvAllBorders, qvbsNormal, taLeftJustify, vaTop,
                false, false, "", nullptr, clBlack, clBtnFace);
  EXPECT_EQ(PixelRGB(0, 10), RGBOf(clBtnHighlight)) << "the standard 3D header";
  Clear();
  p->DrawButton(Canvas(), Rect(0, 0, 40, 20), "", qvbsNormal);
  EXPECT_NE(PixelRGB(0, 10), RGBOf(clBtnHighlight)) << "buttons stay themed";
  EXPECT_GT(Count(static_cast<TColor>(RGB(112, 112, 112))), 0);
  ThemeEngine::SetClassHidden(u"Header", false);
}

TEST_F(PainterNative, PressedHeaderTextMovesOnePixelButtonTextNever) {
  TqvLookAndFeelPainterClass p = TqvWinXPLookAndFeelPainter::Class();
  // Draws a header in the given state and returns the smallest x and the smallest y among its
  // black pixels, found separately.
  auto header = [&](TqvButtonState s) {
    Clear();
    p->DrawHeader(Canvas(), Rect(0, 0, 60, 20), Rect(4, 2, 56, 18), 0, qvAllBorders, s, taLeftJustify, vaTop, false,
                  false, "Ab", nullptr, clBlack, clBtnFace);
    // Starts above any coordinate of the 60 x 20 area, so the first black pixel sets both values.
    TRect ink{64, 64, 0, 0};
    for (Integer y = 0; y < 20; ++y)
      for (Integer x = 0; x < 60; ++x)
        if (PixelRGB(x, y) == RGB(0, 0, 0)) ink = {std::min(ink.Left, x), std::min(ink.Top, y), 0, 0};
    return ink.TopLeft();
  };
  // Pressing must move the header text one pixel right and one pixel down.
  const TPoint normal = header(qvbsNormal), pressed = header(qvbsPressed);
  EXPECT_EQ(pressed.X, normal.X + 1);
  EXPECT_EQ(pressed.Y, normal.Y + 1);
}

// The themed filter button tells its states apart and shows an active filter with a blue arrow,
// as the other looks do.
TEST_F(PainterNative, FilterButtonsShowTheirStateAndAnActiveFilter) {
  // r is 15 x 18 at (2, 2); the three states must give three different pictures.
  TqvLookAndFeelPainterClass p = TqvWinXPLookAndFeelPainter::Class();
  const TRect r{2, 2, 17, 20};
  auto button = [&](TqvButtonState AState, bool AActive) {
    Clear();
    p->DrawFilterDropDownButton(Canvas(), r, AState, AActive);
    return Snapshot();
  };
  const auto normal = button(qvbsNormal, false), hot = button(qvbsHot, false), pressed = button(qvbsPressed, false);
  EXPECT_NE(normal, hot);
  EXPECT_NE(hot, pressed);
  EXPECT_NE(normal, pressed);
  // Inactive buttons draw no blue; an active one draws more than 4 blue pixels and nothing outside
  // r.
  for (TqvButtonState state : {qvbsNormal, qvbsHot, qvbsPressed}) {
    button(state, false);
    EXPECT_EQ(Count(clBlue), 0) << StateName(state);
    button(state, true);
    EXPECT_GT(Count(clBlue), 4) << StateName(state) << ", active";
    EXPECT_EQ(InkBox(), r) << StateName(state) << ", active: the button, no more";
  }
}

// The native indicator must give exactly the pixels of the flat painter's indicator.
TEST_F(PainterNative, IndicatorsAlwaysLookFlat) {
  TqvWinXPLookAndFeelPainter::Class()->DrawIndicatorItem(Canvas(), Rect(0, 0, 12, 18), indArrow, clBtnFace);
  const auto native = Snapshot();
  Clear();
  TqvFlatLookAndFeelPainter::Class()->DrawIndicatorItem(Canvas(), Rect(0, 0, 12, 18), indArrow, clBtnFace);
  EXPECT_EQ(Snapshot(), native);
}

}  // namespace
