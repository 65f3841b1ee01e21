// The label editor: its properties and their depth rules, the caption and the edit value, the
// auto size at several angles, the text drawn with its effects and rotation, transparency, the
// accelerator and the click.
#include <cmath>
#include <numbers>

#include "editors/qvEditTestSupport.h"
#include "editors/qvEditorsTestSupport.h"
#include "editors/qvExtEditorsTestSupport.h"
#include "editors/qvLabel.h"
#include "platform/forms/ExtCtrls.h"
#include "support/EnumNames.h"

namespace {

// SizeOf packs a control's width and height into one TSize, so a whole size can be checked in a
// single EXPECT_EQ and printed in a failure message.
TSize SizeOf(TControl* AControl) { return {AControl->GetWidth(), AControl->GetHeight()}; }

// OrientationName gives an orientation's enumerator name for failure messages. The list holds all
// eight orientations that the depth and effect tests loop over.
std::string OrientationName(TqvLabelOrientation o) {
  return NameOf(o, {QJ_NAMED(qvoLeft), QJ_NAMED(qvoRight), QJ_NAMED(qvoTop), QJ_NAMED(qvoBottom),
                    QJ_NAMED(qvoLeftTop), QJ_NAMED(qvoLeftBottom), QJ_NAMED(qvoRightTop),
                    QJ_NAMED(qvoRightBottom)});
}

// ---------------------------------------------------------------------------------------------
// Properties

struct TDepthCase {
  // Orientation is the case under test. Delta and Size are what the properties must report for a
  // depth of 3.
  TqvLabelOrientation Orientation;
  TPoint Delta;
  TSize Size;
};

// One test instance runs for each TDepthCase listed in the instantiation below.
class LabelDepthTest : public ::testing::TestWithParam<TDepthCase> {};

// At depth 3 the delta points against the effect, and the size is the room the effect takes. Each
// axis the orientation moves along gets 3 and the other axis gets 0. For example, qvoRight gives
// delta (-3, 0), size (3, 0) and effect offset (3, 0).
TEST_P(LabelDepthTest, DeltaOpposesTheEffectAndSizeIsItsRoom) {
  auto properties = MakeOwned<TqvLabelProperties>(nullptr);
  properties->SetDepth(3);
  properties->SetOrientation(GetParam().Orientation);
  TPoint delta;
  TSize size;
  // GetDepthDelta and GetDepthSize fill out-parameters, so their results are read into locals
  // before being compared.
  properties->GetDepthDelta(delta.X, delta.Y);
  properties->GetDepthSize(size.cx, size.cy);
  EXPECT_EQ(delta, GetParam().Delta) << OrientationName(GetParam().Orientation);
  EXPECT_EQ(size, GetParam().Size) << OrientationName(GetParam().Orientation);
  // The drawing offset must be exactly the negated delta. This ties what GetLabelEffectOffset
  // draws to what the properties report.
  const TPoint effect = GetLabelEffectOffset(GetParam().Orientation, 3);
  EXPECT_EQ(effect, Point(-delta.X, -delta.Y));
}

// Diagonal orientations move on both axes, so their size is 3 x 3 and only the delta carries
// signs. Left and Top give positive components; Right and Bottom give negative ones.
INSTANTIATE_TEST_SUITE_P(Orientations, LabelDepthTest,
                         ::testing::Values(TDepthCase{qvoLeft, {3, 0}, {3, 0}}, TDepthCase{qvoRight, {-3, 0}, {3, 0}},
                                           TDepthCase{qvoTop, {0, 3}, {0, 3}}, TDepthCase{qvoBottom, {0, -3}, {0, 3}},
                                           TDepthCase{qvoLeftTop, {3, 3}, {3, 3}},
                                           TDepthCase{qvoLeftBottom, {3, -3}, {3, 3}},
                                           TDepthCase{qvoRightTop, {-3, 3}, {3, 3}},
                                           TDepthCase{qvoRightBottom, {-3, -3}, {3, 3}}));

// Setting depth 2 twice and then angle 0 must give only one change, so a repeated value is ignored
// and the default angle is 0. The label effect adds the second change and the second repaint.
TEST(LabelPropertiesTest, SettersReportOnlyChanges) {
  auto properties = MakeOwned<TqvLabelProperties>(nullptr);
  Integer changes = 0, repaints = 0;
  properties->OnPropertiesChanged = [&](TObject*) { ++changes; };
  properties->OnRepaint = [&] { ++repaints; };
  properties->SetDepth(2);
  properties->SetDepth(2);
  properties->SetAngle(0);
  properties->SetLabelEffect(qvleFun);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(repaints, 2);
  // BeginUpdate holds the repaint from SetPenWidth back. EndUpdate then delivers the single
  // pending repaint, raising the count from 2 to 3.
  properties->BeginUpdate();
  properties->SetPenWidth(3);
  EXPECT_EQ(repaints, 2);
  properties->EndUpdate();
  EXPECT_EQ(repaints, 3);
}

// Every setting on the source is set away from its default, so each copied value can be told apart
// from an untouched target.
TEST(LabelPropertiesTest, AssignCopiesEverySetting) {
  auto source = MakeOwned<TqvLabelProperties>(nullptr);
  source->SetLabelEffect(qvleExtrude);
  source->SetLabelStyle(qvlsOutLine);
  source->SetOrientation(qvoLeftTop);
  source->SetDepth(5);
  source->SetShadowedColor(clRed);
  source->SetShowEndEllipsis(true);
  source->SetAngle(45);
  source->SetPenWidth(2);
  source->GetGlyph()->SetSize(4, 3);
  source->SetWordWrap(true);
  source->SetTransparent(true);
  source->GetAlignment()->SetHorz(taCenter);
  auto target = MakeOwned<TqvLabelProperties>(nullptr);
  Integer changes = 0;
  target->OnPropertiesChanged = [&](TObject*) { ++changes; };
  // Assign must raise exactly one change notification for the whole copy, not one per property.
  target->Assign(source.get());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(target->GetLabelEffect(), qvleExtrude);
  EXPECT_EQ(target->GetLabelStyle(), qvlsOutLine);
  EXPECT_EQ(target->GetOrientation(), qvoLeftTop);
  EXPECT_EQ(target->GetDepth(), 5);
  EXPECT_EQ(target->GetShadowedColor(), clRed);
  EXPECT_TRUE(target->GetShowEndEllipsis());
  EXPECT_EQ(target->GetAngle(), 45);
  EXPECT_EQ(target->GetPenWidth(), 2);
  ASSERT_NE(target->FindGlyph(), nullptr);
  EXPECT_EQ(target->FindGlyph()->GetWidth(), 4);
  // The glyph arrives with the source's width but as a different bitmap, so the target owns its
  // own copy.
  EXPECT_NE(target->FindGlyph(), source->FindGlyph());
  EXPECT_TRUE(target->GetWordWrap());
  EXPECT_TRUE(target->GetTransparent());
  EXPECT_EQ(target->GetAlignment()->GetHorz(), taCenter);
}

// Before any read, FindGlyph returns null. GetGlyph creates the bitmap on demand, and FindGlyph
// only looks.
TEST(LabelPropertiesTest, GlyphIsMadeOnFirstReadAndFreedByNull) {
  auto properties = MakeOwned<TqvLabelProperties>(nullptr);
  EXPECT_EQ(properties->FindGlyph(), nullptr);
  Integer changes = 0;
  properties->OnPropertiesChanged = [&](TObject*) { ++changes; };
  TBitmap* glyph = properties->GetGlyph();
  ASSERT_NE(glyph, nullptr);
  // Resizing the returned bitmap must reach the properties' listeners. The test only requires at
  // least one notification, since how many a resize raises is left open.
  glyph->SetSize(2, 2);
  EXPECT_GE(changes, 1);
  const Integer before = changes;
  // A null glyph frees the bitmap, so FindGlyph is null again, and exactly one further change is
  // reported.
  properties->SetGlyph(nullptr);
  EXPECT_EQ(properties->FindGlyph(), nullptr);
  EXPECT_EQ(changes, before + 1);
}

// Null and an unassigned Variant both display as empty text. Other values display through their
// string form, so 42 shows as "42".
TEST(LabelPropertiesTest, ValuesAndTexts) {
  auto properties = MakeOwned<TqvLabelProperties>(nullptr);
  EXPECT_EQ(properties->GetDisplayText(Null()), "");
  EXPECT_EQ(properties->GetDisplayText(Variant()), "");
  EXPECT_EQ(properties->GetDisplayText(42), "42");
  EXPECT_EQ(properties->GetDisplayText(String("abc")), "abc");
  EXPECT_EQ(properties->GetSupportedOperations(), TqvEditSupportedOperations(0x45));
  // The edit value is taken from the text, and a change of text counts as a change of value.
  EXPECT_EQ(properties->GetEditValueSource(false), evsText);
  EXPECT_TRUE(properties->IsValueChangeNotifiedByText());
}

// Lookup by class name and by short name must return the same class object. The display text joins
// the short name and a description with "|".
TEST(LabelPropertiesTest, RegisteredUnderItsDisplayText) {
  TqvRegisteredClasses* registry = GetRegisteredEditProperties();
  EXPECT_EQ(registry->FindByClassName("TqvLabelProperties"), &TqvLabelProperties::StaticClass());
  EXPECT_EQ(registry->FindByShortName("Label"), &TqvLabelProperties::StaticClass());
  const Integer index = registry->IndexOf(&TqvLabelProperties::StaticClass());
  EXPECT_EQ(registry->GetDisplayText(index), "Label|Represents a Label");
}

// ---------------------------------------------------------------------------------------------
// Drawing, through a view info on a bitmap

class LabelDrawTest : public TEditorsTest {
 protected:
  // kBackground fills behind the label and kText colours the letters, so counts and boxes of these
  // colours separate text, shadow and background.
  static constexpr TColor kBackground = clYellow;
  static constexpr TColor kText = clBlack;

  // Each test starts with a 160 x 120 canvas and a bold 16-point font, with the text rectangle
  // covering the whole canvas. Centred text therefore sits near (80, 60).
  void SetUp() override {
    TEditorsTest::SetUp();
    FCanvas = std::make_unique<TEditorsCanvas>(160, 120);
    FFont = MakeOwned<TFont>();
    FFont->SetName("DejaVu Sans");
    FFont->SetSize(16);
    FFont->SetStyle(fsBold);
    Info.Font = FFont.get();
    Info.Text = "Wide";
    Info.LabelTextRect = Rect(0, 0, 160, 120);
    Info.BackgroundColor = kBackground;
    Info.TextColor = kText;
    Info.HorzAlignment = taCenter;
  }
  void TearDown() override {
    // The canvas is released before the base fixture tears down.
    FCanvas.reset();
    TEditorsTest::TearDown();
  }
  TEditorsCanvas& C() { return *FCanvas; }
  // Clearing first makes each Draw in a loop measured on its own, with nothing left over from the
  // previous angle or orientation.
  void Draw() {
    C().Clear();
    Info.DrawLabel(C().Canvas());
  }
  // The box of every pixel that is not the background.
  TRect Ink() const { return InkOf(FCanvas.get(), kBackground); }
  // InkOf hands InkBoxOf a pixel reader; InkBoxOf returns the box around all pixels that differ
  // from the background colour.
  static TRect InkOf(const TEditorsCanvas* ACanvas, TColor ABackground) {
    const COLORREF bg = ColorToRGB(ABackground);
    return InkBoxOf(ACanvas->Width(), ACanvas->Height(), bg, [&](int x, int y) { return ACanvas->PixelRGB(x, y); });
  }
  // The box of the pixels of exactly one colour.
  TRect BoxOf(TColor AColor) const {
    const COLORREF c = ColorToRGB(AColor);
    // Left and Top start at C0 and Right and Bottom start at -1, so the first matching pixel sets
    // all four edges. If nothing matches, Right stays negative and an empty TRect is returned.
    TRect box{C0(), C0(), -1, -1};
    for (Integer y = 0; y < FCanvas->Height(); ++y)
      for (Integer x = 0; x < FCanvas->Width(); ++x)
        if (FCanvas->PixelRGB(x, y) == c) {
          box.Left = std::min(box.Left, x);
          box.Top = std::min(box.Top, y);
          box.Right = std::max(box.Right, x + 1);
          box.Bottom = std::max(box.Bottom, y + 1);
        }
    return box.Right < 0 ? TRect{} : box;
  }
  // C0 is 1 << 20 = 1048576, far beyond any coordinate of the 160 x 120 canvas, so it serves as
  // the starting minimum.
  static Integer C0() { return 1 << 20; }

  // Info is the view info under test. Each test sets its fields and draws it straight onto the
  // canvas.
  TqvCustomLabelViewInfo Info;

 private:
  std::unique_ptr<TEditorsCanvas> FCanvas;
  TOwned<TFont> FFont;
};

// The text turns about the label's centre: its ink stays centred, wide at 0 and 180 degrees,
// tall at 90, and both at 45.
TEST_F(LabelDrawTest, RotatedTextStaysCentred) {
  // Wide and Tall give the expected shape at each angle. Both are judged against the upright
  // text's row height plus 4 pixels.
  struct {
    Integer Angle;
    bool Wide, Tall;
  } cases[] = {{0, true, false}, {45, true, true}, {90, false, true}, {180, true, false}, {-90, false, true}};
  Info.Angle = 0;
  Draw();
  const TRect upright = Ink();
  ASSERT_FALSE(upright.IsEmpty());
  for (const auto& c : cases) {
    Info.Angle = c.Angle;
    Draw();
    const TRect ink = Ink();
    ASSERT_FALSE(ink.IsEmpty()) << c.Angle;
    // At every angle, including -90, the centre of the ink box must stay within 4 pixels of the
    // canvas centre (80, 60).
    const TPoint centre{(ink.Left + ink.Right) / 2, (ink.Top + ink.Bottom) / 2};
    EXPECT_NEAR(centre.X, 80, 4) << c.Angle;
    EXPECT_NEAR(centre.Y, 60, 4) << c.Angle;
    // Width and height are both compared with the upright height. Horizontal text is wider than
    // that, 90 degrees leaves only about the row height across, and 45 degrees grows both.
    const bool wide = ink.Width() > upright.Height() + 4, tall = ink.Height() > upright.Height() + 4;
    EXPECT_EQ(wide, c.Wide) << c.Angle << " " << ink;
    EXPECT_EQ(tall, c.Tall) << c.Angle << " " << ink;
  }
}

TEST_F(LabelDrawTest, AngleOf180TurnsTheTextUpsideDown) {
  Info.Text = "T";
  Draw();
  const TRect upright = Ink();
  // The bar of a T is on top; turned half round it is at the bottom.
  auto barRow = [&](const TRect& box) {
    Integer best = box.Top, widest = 0;
    for (Integer y = box.Top; y < box.Bottom; ++y) {
      const Integer n = C().Count(kText, Rect(0, y, 160, y + 1));
      if (n > widest) {
        widest = n;
        best = y;
      }
    }
    return best;
  };
  // The bar must lie in the top third of the upright ink and in the bottom third once the text is
  // turned by 180 degrees.
  EXPECT_LT(barRow(upright) - upright.Top, upright.Height() / 3);
  Info.Angle = 180;
  Draw();
  const TRect turned = Ink();
  EXPECT_GT(barRow(turned) - turned.Top, 2 * turned.Height() / 3);
}

// Left and right justification must bring the ink within 3 pixels of the rectangle's edges, and
// centring within 3 pixels of x = 80.
TEST_F(LabelDrawTest, HorizontalAlignmentPlacesUnturnedText) {
  Info.HorzAlignment = taLeftJustify;
  Draw();
  EXPECT_LE(Ink().Left, 3);
  Info.HorzAlignment = taRightJustify;
  Draw();
  EXPECT_GE(Ink().Right, 160 - 3);
  Info.HorzAlignment = taCenter;
  Draw();
  EXPECT_NEAR((Ink().Left + Ink().Right) / 2, 80, 3);
}

// At depth 3 towards the bottom right, the red shadow's right and bottom edges lie exactly 3
// pixels past the text's.
TEST_F(LabelDrawTest, CoolEffectIsOneShadowDepthPixelsAway) {
  Info.Depth = 3;
  Info.LabelEffect = qvleCool;
  Info.Orientation = qvoRightBottom;
  Info.ShadowedColor = clRed;
  Draw();
  const TRect text = BoxOf(kText), shadow = BoxOf(clRed);
  ASSERT_FALSE(shadow.IsEmpty());
  EXPECT_EQ(shadow.Right, text.Right + 3);
  EXPECT_EQ(shadow.Bottom, text.Bottom + 3);
  // Only the one solid shadow colour besides the text.
  // Only the one shadow (with its anti-aliased edge) beyond the text.
  const TRect ink = Ink();
  // Ink may reach at most 1 pixel beyond the shadow, which allows an anti-aliased edge but no
  // further copy.
  EXPECT_LE(ink.Right - shadow.Right, 1);
  EXPECT_LE(ink.Bottom - shadow.Bottom, 1);
}

TEST_F(LabelDrawTest, EffectsPointInTheirOrientation) {
  Info.Depth = 4;
  Info.LabelEffect = qvleExtrude;
  Info.ShadowedColor = clRed;
  // The loop runs over the integers from qvoLeft to qvoRightBottom, so it covers all eight
  // orientations only while they stay contiguous.
  for (Integer o = qvoLeft; o <= qvoRightBottom; ++o) {
    Info.Orientation = TqvLabelOrientation(o);
    Draw();
    const TRect text = BoxOf(kText), shadow = BoxOf(clRed);
    const TPoint effect = GetLabelEffectOffset(Info.Orientation, 4);
    // The far edge of the shadow on each side it points to.
    const TRect expected{effect.X < 0 ? text.Left - 4 : shadow.Left, effect.Y < 0 ? text.Top - 4 : shadow.Top,
                         effect.X > 0 ? text.Right + 4 : shadow.Right, effect.Y > 0 ? text.Bottom + 4 : shadow.Bottom};
    EXPECT_EQ(shadow, expected) << OrientationName(Info.Orientation);
  }
}

// Four copies from the shadow colour near the text to nearly the background far from it.
TEST_F(LabelDrawTest, FunEffectFadesTowardsTheBackground) {
  Info.Depth = 4;
  Info.LabelEffect = qvleFun;
  Info.Orientation = qvoRightBottom;
  Info.ShadowedColor = clBlue;
  Draw();
  // Shadow blue (0,0,255) to yellow (255,255,0) at (k - 1) / 4.
  const COLORREF steps[] = {RGB(0, 0, 255), RGB(63, 63, 191), RGB(127, 127, 127), RGB(191, 191, 63)};
  const TRect text = BoxOf(kText);
  for (Integer k = 1; k <= 4; ++k) {
    bool found = false;
    Integer right = -1;
    for (Integer y = 0; y < 120; ++y)
      for (Integer x = 0; x < 160; ++x)
        if (C().PixelRGB(x, y) == steps[k - 1]) {
          found = true;
          right = std::max(right, x + 1);
        }
    EXPECT_TRUE(found) << k;
    // Copy k must reach exactly k pixels past the text's right edge, so the colours step outward
    // from the text one pixel apart.
    EXPECT_EQ(right, text.Right + k) << k;
  }
}

TEST_F(LabelDrawTest, RaisedLettersHaveAShadowLayerFrom12Points) {
  Info.LabelStyle = qvlsRaised;
  // Info.Font is pointed at a copy, so only the copy's size changes and the fixture's 16-point
  // font stays as it is.
  TOwned<TFont> font = MakeOwned<TFont>();
  font->Assign(Info.Font);
  Info.Font = font.get();
  for (Integer size : {10, 12}) {
    font->SetSize(size);
    Draw();
    EXPECT_GT(C().Count(clBtnHighlight), 0) << size;
    EXPECT_GT(C().Count(kText), 0) << size;
    // Highlight and text are drawn at both sizes, but the shadow layer must appear only at 12
    // points and above.
    EXPECT_EQ(C().Count(clBtnShadow) > 0, size >= 12) << size;
  }
}

// Lowered letters use no text colour. The highlight box is the shadow box extended by one pixel to
// the right and downwards.
TEST_F(LabelDrawTest, LoweredLettersAreHighlightUnderShadow) {
  Info.LabelStyle = qvlsLowered;
  Draw();
  EXPECT_EQ(C().Count(kText), 0);
  const TRect shadow = BoxOf(clBtnShadow), highlight = BoxOf(clBtnHighlight);
  EXPECT_EQ(highlight.Right, shadow.Right + 1);
  EXPECT_EQ(highlight.Bottom, shadow.Bottom + 1);
}

// The outline uses fewer text pixels than the filled letters. Its horizontal extent must still
// match within 2 pixels.
TEST_F(LabelDrawTest, OutlinedLettersAreHollow) {
  Draw();
  const Integer solid = C().Count(kText);
  const TRect box = Ink();
  Info.LabelStyle = qvlsOutLine;
  Draw();
  const Integer outline = C().Count(kText);
  EXPECT_GT(outline, 0);
  EXPECT_LT(outline, solid);
  EXPECT_NEAR(Ink().Left, box.Left, 2);
  EXPECT_NEAR(Ink().Right, box.Right, 2);
}

// A 4 x 4 lime bitmap used as the glyph replaces the text colour inside the letters. The two
// strips checked are above the ink box and to the right of it.
TEST_F(LabelDrawTest, GlyphIsTiledInsideTheLetters) {
  TBitmap glyph;
  glyph.SetPixelFormat(pf32bit);
  glyph.SetSize(4, 4);
  glyph.GetCanvas()->GetBrush()->SetColor(clLime);
  glyph.GetCanvas()->FillRect(Rect(0, 0, 4, 4));
  Info.Glyph = &glyph;
  Draw();
  const TRect box = Ink();
  EXPECT_EQ(C().Count(kText), 0);
  EXPECT_GT(C().Count(clLime), 20);
  // Nothing of the glyph outside the letters.
  EXPECT_EQ(C().Count(clLime, Rect(0, 0, 160, box.Top)), 0);
  EXPECT_EQ(C().Count(clLime, Rect(box.Right, 0, 160, 120)), 0);
}

// A disabled label draws no pixels in the text colour, only the button shadow colour.
TEST_F(LabelDrawTest, DisabledTextIsGrey) {
  Info.Enabled = false;
  Draw();
  EXPECT_EQ(C().Count(kText), 0);
  EXPECT_GT(C().Count(clBtnShadow), 0);
}

// A transparent label leaves no background fill, and the canvas's Paper still shows at (2, 2)
// while the text is drawn.
TEST_F(LabelDrawTest, TransparentLabelKeepsTheCanvasUnderIt) {
  Info.Transparent = true;
  Draw();
  EXPECT_EQ(C().Count(kBackground), 0);
  EXPECT_TRUE(C().Is(2, 2, TEditorsCanvas::Paper));
  EXPECT_GT(C().Count(kText), 0);
  // A focused in-place label is filled all the same.
  Info.IsInplace = true;
  Info.Focused = true;
  Draw();
  EXPECT_TRUE(C().Is(2, 2, kBackground));
}

// On a window of a 192-dpi screen the label draws through a buffer of the window's resolution:
// its letters show detail finer than a unit, where a buffer of one pixel a unit made larger
// shows only blocks of 2 x 2 device pixels.
TEST_F(LabelDrawTest, OnAHighDpiWindowTheLettersAreSharp) {
  // The screen resolution is set to 192 dpi before the window is made. The window is 160 x 120
  // units, so its device surface holds 320 x 240 pixels.
  Headless::SetScreenDpi(192);
  WNDCLASSEX wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "QJDpiLabel";
  RegisterClassEx(&wc);
  HWND window = CreateWindowEx(0, "QJDpiLabel", "", WS_POPUP | WS_VISIBLE, 0, 0, 160, 120, nullptr, nullptr, nullptr,
                               nullptr);
  HDC dc = GetDC(window);
  TCanvas canvas;
  canvas.SetHandle(dc);
  TqvCanvas target(&canvas);
  Info.DrawLabel(&target);
  // The handle is detached from the canvas before the DC goes back to the window, so the canvas no
  // longer refers to it.
  canvas.SetHandle(nullptr);
  ReleaseDC(window, dc);
  const TSurface* s = Headless::WindowSurface(window);
  // The mask 0xFFFFFF keeps only the low 24 bits of each surface pixel, so pixels are compared by
  // colour alone.
  auto device = [s](Integer x, Integer y) { return s->Row(y)[x] & 0xFFFFFF; };
  Integer finer = 0;
  // The loop walks the surface in 2 x 2 device blocks and counts the blocks whose four pixels
  // differ. Any such block is detail finer than one unit.
  for (Integer y = 0; y < 240; y += 2)
    for (Integer x = 0; x < 320; x += 2) {
      const uint32_t p = device(x, y);
      finer += device(x + 1, y) != p || device(x, y + 1) != p || device(x + 1, y + 1) != p;
    }
  EXPECT_GT(finer, 0);
  DestroyWindow(window);
}

// Both a zero-width rectangle and one whose right and bottom lie before its left and top must draw
// nothing at all.
TEST_F(LabelDrawTest, EmptyTextRectangleDrawsNothing) {
  Info.LabelTextRect = Rect(10, 10, 10, 50);
  Draw();
  EXPECT_TRUE(C().InkBox().IsEmpty());
  Info.LabelTextRect = Rect(10, 10, 5, 5);
  Draw();
  EXPECT_TRUE(C().InkBox().IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// The control

class LabelControlTest : public TEditControlTest {
 protected:
  void SetUp() override {
    TEditControlTest::SetUp();
    // The label is created on the form at (10, 40) and then parented to it.
    Label = New<TqvLabel>(FForm);
    Label->SetLeft(10);
    Label->SetTop(40);
    Label->SetParent(FForm);
  }
  // The label's font measures.
  TSize Measure(const String& AText) {
    // Measure puts the style's font on the label's canvas, so its extents are the ones the label
    // itself measures with.
    TqvCanvas* canvas = Label->GetCanvas();
    canvas->SetFont(Label->GetStyle()->GetFont());
    return canvas->TextExtent(AText);
  }
  TqvLabel* Label = nullptr;
};

TEST_F(LabelControlTest, CaptionThatDiffersOnlyInLetterCaseIsApplied) {
  Label->SetCaption("abc");
  EXPECT_EQ(Label->GetCaption(), "abc");
  // "ABC" differs from "abc" only in letter case, yet it must replace the caption and also become
  // the edit value.
  Label->SetCaption("ABC");
  EXPECT_EQ(Label->GetCaption(), "ABC");
  EXPECT_EQ(VarToStr(Label->GetEditValue()), "ABC");
}

// An edit value of 42 becomes the caption "42" and marks the value as assigned but not the
// caption. A Null value then empties the caption.
TEST_F(LabelControlTest, EditValueBecomesTheCaption) {
  Label->SetEditValue(42);
  EXPECT_EQ(Label->GetCaption(), "42");
  EXPECT_TRUE(Label->GetValueAssigned());
  EXPECT_FALSE(Label->GetCaptionAssigned());
  Label->SetEditValue(Null());
  EXPECT_EQ(Label->GetCaption(), "");
}

// The name is shown, but it is not stored as the caption. Once a caption is set it is stored, and
// a later rename leaves it alone.
TEST_F(LabelControlTest, ANameBecomesTheCaptionUntilOneIsSet) {
  Label->SetName("lblFirst");
  EXPECT_EQ(Label->GetCaption(), "lblFirst");
  EXPECT_FALSE(Label->IsCaptionStored());
  Label->SetCaption("Shown");
  EXPECT_TRUE(Label->IsCaptionStored());
  Label->SetName("lblSecond");
  EXPECT_EQ(Label->GetCaption(), "Shown");
}

TEST_F(LabelControlTest, StandaloneLabelTakesNoFocusButClicks) {
  Label->SetCaption("Click me");
  Integer clicks = 0;
  Label->OnClick = [&](TObject*) { ++clicks; };
  ShowForm();
  EXPECT_FALSE(Label->CanFocus());
  Click(Label, Point(5, 5));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(Label->Focused());
}

// The button takes focus first so that a move is visible. With a focus control, Alt+N moves focus
// to it; without one, the label beeps once and focus stays on the button.
TEST_F(LabelControlTest, AcceleratorFocusesTheFocusControlOrBeeps) {
  Label->SetCaption("&Name");
  Label->SetFocusControl(FOther);
  auto* button = Add<TButton>(FForm, Rect(200, 10, 280, 35));
  ShowForm();
  button->SetFocus();
  Pump();
  Press('N', ksAlt);
  EXPECT_TRUE(FOther->Focused());

  Label->SetFocusControl(nullptr);
  button->SetFocus();
  Pump();
  const int beeps = Headless::BeepCount();
  Press('N', ksAlt);
  EXPECT_EQ(Headless::BeepCount(), beeps + 1);
  EXPECT_TRUE(button->Focused());
}

// Freeing the focus control must clear the reference. The label itself is refused as its own focus
// control, so the reference stays null.
TEST_F(LabelControlTest, FocusControlIsForgottenWhenFreedAndCannotBeTheLabel) {
  auto* edit = Add<TEdit>(FForm, Rect(10, 100, 60, 120));
  Label->SetFocusControl(edit);
  Free(edit);
  EXPECT_EQ(Label->GetFocusControl(), nullptr);
  Label->SetFocusControl(Label);
  EXPECT_EQ(Label->GetFocusControl(), nullptr);
}

// The auto size follows the text turned by the angle: the rule of the turned text's length
// along one side and its row height plus the room of a "w" along the other, plus the margins.
TEST_F(LabelControlTest, AutoSizeFollowsTheAngle) {
  ShowForm();
  const String caption = "Auto sized";
  Label->SetCaption(caption);
  const TSize text = Measure(caption);
  const Integer w = Measure("w").cx;
  // For 45 degrees with text.cx = 100, cos and sin give 70.71, truncated to 70. So the width is 70
  // + w + 8 and the height 70 + text.cy + 4. The margins are always 8 across and 4 down.
  auto turned = [&](Integer angle, bool upright) {
    const double radians = angle * std::numbers::pi / 180.0;
    Integer cx = std::abs(Integer(std::trunc(std::cos(radians) * text.cx)));
    Integer cy = std::abs(Integer(std::trunc(std::sin(radians) * text.cx)));
    if (upright) {
      cx += text.cy;
      cy += w;
    } else {
      cy += text.cy;
      cx += w;
    }
    return TSize{cx + 8, cy + 4};
  };
  struct {
    Integer Angle;
    TSize Expected;
  } cases[] = {{0, {text.cx + 8, text.cy + 4}},
               {45, turned(45, false)},
               {90, {text.cy + 8, text.cx + w + 4}},
               {180, {text.cx + w + 8, text.cy + 4}},
               {-30, turned(30, false)},
               {270, {text.cy + 8, text.cx + w + 4}}};
  for (const auto& c : cases) {
    Label->GetProperties()->SetAngle(c.Angle);
    // Pump lets the resize caused by the new angle happen before the size is read.
    Pump();
    EXPECT_EQ(SizeOf(Label), c.Expected) << c.Angle;
  }
}

TEST_F(LabelControlTest, AutoSizeAddsTheDepthAndFollowsTheAlignment) {
  ShowForm();
  Label->SetCaption("Deep");
  const TSize text = Measure("Deep");
  Label->GetProperties()->SetDepth(3);
  Label->GetProperties()->SetOrientation(qvoRight);
  Pump();
  // Depth 3 towards qvoRight adds 3 to the width only. With alTop, the width follows the form's
  // client width while the height stays the text's plus 4.
  EXPECT_EQ(SizeOf(Label), (TSize{text.cx + 3 + 8, text.cy + 4}));
  Label->SetAlign(alTop);
  Pump();
  EXPECT_EQ(Label->GetWidth(), FForm->GetClientWidth());
  EXPECT_EQ(Label->GetHeight(), text.cy + 4);
}

TEST_F(LabelControlTest, EmptyCaptionSizesToNoWidthAndOneRow) {
  ShowForm();
  // The caption first gets a visible value, so the blank caption after it is a real change. Blank
  // text sizes to zero width and to the height of one row, measured with "1".
  Label->SetCaption("x");
  Label->SetCaption("  ");
  Pump();
  EXPECT_EQ(Label->GetWidth(), 0);
  EXPECT_EQ(Label->GetHeight(), Measure("1").cy);
}

// Without auto size, the bounds set before showing survive a caption change unchanged.
TEST_F(LabelControlTest, WithoutAutoSizeTheSizeStays) {
  Label->SetAutoSize(false);
  Label->SetBounds(10, 40, 200, 50);
  ShowForm();
  Label->SetCaption("Fixed");
  Pump();
  EXPECT_EQ(SizeOf(Label), (TSize{200, 50}));
}

// On a coloured panel the panel shows around the letters of a transparent label.
TEST_F(LabelControlTest, TransparentLabelShowsItsParent) {
  auto* panel = Add<TPanel>(FForm, Rect(10, 100, 300, 200));
  panel->SetColor(clAqua);
  panel->SetBevelOuter(bvNone);
  Label->SetParent(panel);
  Label->SetBounds(10, 10, 100, 30);
  Label->SetAutoSize(false);
  Label->GetStyle()->SetColor(clRed);
  Label->SetCaption("Over");
  ShowForm();
  Label->Repaint();
  Pump();
  // Opaque, the point (95, 2) near the label's top right corner shows the red style colour. Once
  // transparent it shows the panel's aqua.
  EXPECT_EQ(ScreenPixelOf(Label, Point(95, 2)), ColorToRGB(clRed));
  Label->GetProperties()->SetTransparent(true);
  Label->Repaint();
  Pump();
  EXPECT_EQ(ScreenPixelOf(Label, Point(95, 2)), ColorToRGB(clAqua));
}

// The label takes its colour from the parent form, both in its style and in the view info's
// background.
TEST_F(LabelControlTest, ColourFollowsTheParent) {
  FForm->SetColor(clMoneyGreen);
  Label->SetCaption("Parent");
  ShowForm();
  EXPECT_EQ(Label->GetStyle()->GetColor(), clMoneyGreen);
  EXPECT_EQ(Label->GetViewInfo()->BackgroundColor, clMoneyGreen);
}

TEST_F(LabelControlTest, ViewInfoTakesTheCaptionAndASingleBorderOnlyWhenAssigned) {
  Label->SetCaption("Framed");
  ShowForm();
  EXPECT_EQ(Label->GetLabelViewInfo()->Text, "Framed");
  EXPECT_EQ(Label->GetViewInfo()->GetEditBorderStyle(), ebsNone);
  Label->GetStyle()->SetBorderStyle(ebsSingle);
  Pump();
  EXPECT_EQ(Label->GetViewInfo()->GetEditBorderStyle(), ebsSingle);
  const TRect client = Label->GetViewInfo()->ClientRect;
  // With a single border, the text rectangle is the client rectangle shrunk by one pixel on every
  // side.
  EXPECT_EQ(Label->GetLabelViewInfo()->LabelTextRect, qvDeflatedRect(client, 1));
}

// A grid measures a label's cell without a control.
TEST_F(LabelControlTest, CellSizeIsTheTextWithTheDepth) {
  auto properties = MakeOwned<TqvLabelProperties>(nullptr);
  properties->SetDepth(2);
  properties->SetOrientation(qvoBottom);
  auto style = MakeOwned<TqvLabelEditStyle>(nullptr, true);
  TFont* font = FForm->GetFont();
  style->SetFont(font);
  TqvCanvas* canvas = Label->GetCanvas();
  // GetEditSize measures from the properties, a style and the value alone, with no label control
  // involved. With depth 2 towards qvoBottom, the expected cell is the width of "Cell" plus 2 and
  // the height of "Zg" plus 2, measured in the same font.
  const TSize size = properties->GetEditSize(canvas, style.get(), true, String("Cell"), TqvEditSizeProperties{});
  canvas->SetFont(font);
  EXPECT_EQ(size.cx, canvas->TextWidth("Cell") + 2);
  EXPECT_EQ(size.cy, canvas->TextHeight("Zg") + 2);
}

}  // namespace
