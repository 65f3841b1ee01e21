// The label's text with its effects: drawn on an off-screen bitmap the size of the label's text
// rectangle, then copied onto the canvas in one piece.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "editors/qvExtEditUtils.h"
#include "editors/qvLabel.h"
#include "platform/os/Gdi.h"
#include "platform/os/GdiScopes.h"

namespace {

constexpr Integer kRaisedShadowMinFontSize = 12;

Integer Sign(Integer V) { return V > 0 ? 1 : V < 0 ? -1 : 0; }

// The colour k of n steps from AShadow (k = 1) towards ABackground (k = n + 1), per channel.
COLORREF FadedColor(COLORREF AShadow, COLORREF ABackground, Integer k, Integer n) {
  auto channel = [&](BYTE s, BYTE b) {
    return BYTE(std::trunc(double(k - 1) * (double(b) - double(s)) / n + s));
  };
  return RGB(channel(GetRValue(AShadow), GetRValue(ABackground)), channel(GetGValue(AShadow), GetGValue(ABackground)),
             channel(GetBValue(AShadow), GetBValue(ABackground)));
}

// Draws the text of a label on its bitmap: rotated with TextOut, else with DrawText in the
// label's flags. Inside BeginPath and EndPath the text becomes the path.
class TLabelTextWriter {
 public:
  TLabelTextWriter(HDC ADC, const String& AText, Integer AWidth, Integer AHeight, Integer AAngle, bool AWordWrap,
                   UINT AFlags)
      : FDC(ADC), FText(AText), FWidth(AWidth), FHeight(AHeight), FAngle(AAngle), FWordWrap(AWordWrap),
        FFlags(AFlags) {}

  void Write(Integer X, Integer Y, COLORREF AColor) const {
    SetTextColor(FDC, AColor);
    Write(X, Y);
  }
  void Write(Integer X, Integer Y) const {
    const int count = int(FText.size());
    if (FAngle != 0) {
      TextOut(FDC, X, Y, FText.data(), count);
      return;
    }
    // Unwrapped text is placed by its origin (one pixel in), wrapped text fills the label.
    RECT r = FWordWrap ? RECT{X, Y, X + FWidth, Y + FHeight} : RECT{X + 1, Y, FWidth - 1, FHeight};
    DrawText(FDC, FText.data(), count, &r, FFlags);
  }

 private:
  HDC FDC;
  const String& FText;
  Integer FWidth, FHeight, FAngle;
  bool FWordWrap;
  UINT FFlags;
};

// One paint of a label's text on its bitmap, whose DC holds the label's font: where the text
// goes, then the background, the effect's copies, the letters in the label's style and the glyph
// tiled inside them.
class TLabelPainter {
 public:
  TLabelPainter(const TqvCustomLabelViewInfo& AInfo, TCanvas* ACanvas, Integer AWidth, Integer AHeight);
  // A turned text is drawn in the label's font turned by TurnedTenths (tenths of a degree): the
  // DC takes it before Paint.
  bool IsTurned() const { return FAngle != 0; }
  Integer TurnedTenths() const { return ((FAngle + 360) % 360) * 10; }
  // ASource holds what lies behind the label, at ASourceOrigin.
  void Paint(HDC ASource, TPoint ASourceOrigin);

 private:
  void Place();
  void Background(HDC ASource, TPoint ASourceOrigin);
  TLabelTextWriter Writer() const;
  void EffectCopies(const TLabelTextWriter& AWriter);
  void Letters(const TLabelTextWriter& AWriter);
  void Outline(const TLabelTextWriter& AWriter, COLORREF AColor);
  void FillWithGlyph(const TLabelTextWriter& AWriter);

  const TqvCustomLabelViewInfo& V;
  TCanvas* FCanvas;
  HDC FDC;
  Integer FWidth, FHeight;
  SIZE FExtent{};
  bool FTrueType = false;
  // The glyph is tiled inside the letters in place of their colour (TrueType fonts only).
  bool FGlyphFill = false;
  Integer FAngle = 0;
  TPoint FEffect;
  COLORREF FBackground;
  Integer FX = 0, FY = 0;  // the text's origin
};

TLabelPainter::TLabelPainter(const TqvCustomLabelViewInfo& AInfo, TCanvas* ACanvas, Integer AWidth, Integer AHeight)
    : V(AInfo), FCanvas(ACanvas), FDC(ACanvas->GetHandle()), FWidth(AWidth), FHeight(AHeight),
      FEffect(AInfo.Depth != 0 ? GetLabelEffectOffset(AInfo.Orientation, AInfo.Depth) : TPoint{}),
      FBackground(ColorToRGB(AInfo.BackgroundColor)) {
  GetTextExtentPoint32(FDC, V.Text.data(), Integer(V.Text.size()), &FExtent);
  TEXTMETRIC metrics{};
  GetTextMetrics(FDC, &metrics);
  FTrueType = (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
  FGlyphFill = V.Glyph && V.Glyph->GetWidth() > 0 && V.Glyph->GetHeight() > 0 && FTrueType;
  // Only a TrueType font turns.
  FAngle = FTrueType ? V.Angle % 360 : 0;
  Place();
}

// The text centred (its turned box about the centre), kept inside unless centred.
void TLabelPainter::Place() {
  if (!(V.WordWrap && FAngle == 0)) {
    const TPoint centre{(V.DepthDelta.X + FWidth) / 2, (FHeight + V.DepthDelta.Y) / 2};
    // Degrees turned into radians before the trigonometry.
    const double radians = FAngle * std::numbers::pi / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    FX = centre.X - Integer(Round(c * FExtent.cx / 2)) - Integer(Round(s * FExtent.cy / 2));
    FY = centre.Y + Integer(Round(s * FExtent.cx / 2)) - Integer(Round(c * FExtent.cy / 2));
    if (V.HorzAlignment != taCenter) {
      FX = std::max(FX, 0);
      FY = std::max(FY, 0);
    }
  }
  // Left-aligned text starts at the left edge, or as far in as an effect that points left needs.
  if (FAngle == 0 && !V.WordWrap && V.HorzAlignment == taLeftJustify) FX = -std::min(FEffect.X, 0);
}

void TLabelPainter::Paint(HDC ASource, TPoint ASourceOrigin) {
  Background(ASource, ASourceOrigin);
  SetBkMode(FDC, TRANSPARENT);
  const TLabelTextWriter writer = Writer();
  EffectCopies(writer);
  Letters(writer);
  if (FGlyphFill) FillWithGlyph(writer);
}

// A focused in-place label is always filled.
void TLabelPainter::Background(HDC ASource, TPoint ASourceOrigin) {
  if (V.Transparent && !(V.IsInplace && V.Focused)) {
    BitBlt(FDC, 0, 0, FWidth, FHeight, ASource, ASourceOrigin.X, ASourceOrigin.Y, SRCCOPY);
    return;
  }
  TOwnedGdiObject brush(CreateSolidBrush(FBackground));
  RECT all{0, 0, FWidth, FHeight};
  FillRect(FDC, &all, static_cast<HBRUSH>(brush.Get()));
}

TLabelTextWriter TLabelPainter::Writer() const {
  const UINT flags = (V.HorzAlignment == taRightJustify ? DT_RIGHT : DT_LEFT) |
                     (V.ShowEndEllipsis ? DT_END_ELLIPSIS : 0u) | (V.WordWrap && FAngle == 0 ? DT_WORDBREAK : 0u);
  return TLabelTextWriter(FDC, V.Text, FWidth, FHeight, FAngle, V.WordWrap, flags);
}

// The effect's copies, from the farthest to the nearest.
void TLabelPainter::EffectCopies(const TLabelTextWriter& AWriter) {
  const Integer steps = std::max(std::abs(FEffect.X), std::abs(FEffect.Y));
  if (steps == 0) return;
  const TPoint unit{Sign(FEffect.X), Sign(FEffect.Y)};
  const COLORREF shadow = ColorToRGB(V.ShadowedColor);
  switch (V.LabelEffect) {
    case qvleFun:
      for (Integer k = steps; k >= 1; --k)
        AWriter.Write(FX + unit.X * k, FY + unit.Y * k, FadedColor(shadow, FBackground, k, steps));
      break;
    case qvleExtrude:
      for (Integer k = steps; k >= 1; --k) AWriter.Write(FX + unit.X * k, FY + unit.Y * k, shadow);
      break;
    case qvleCool: AWriter.Write(FX + FEffect.X, FY + FEffect.Y, shadow); break;
    case qvleNormal: break;
  }
}

void TLabelPainter::Letters(const TLabelTextWriter& AWriter) {
  const COLORREF textColor = ColorToRGB(V.Enabled ? V.TextColor : clBtnShadow);
  const COLORREF highlight = ColorToRGB(clBtnHighlight), buttonShadow = ColorToRGB(clBtnShadow);
  switch (V.LabelStyle) {
    case qvlsRaised:
      AWriter.Write(FX, FY, highlight);
      if (V.Font && V.Font->GetSize() >= kRaisedShadowMinFontSize) AWriter.Write(FX + 2, FY + 2, buttonShadow);
      if (!FGlyphFill) AWriter.Write(FX + 1, FY + 1, textColor);
      break;
    case qvlsLowered:
      AWriter.Write(FX + 2, FY + 2, highlight);
      if (!FGlyphFill) AWriter.Write(FX + 1, FY + 1, buttonShadow);
      break;
    case qvlsOutLine:
      if (FTrueType) Outline(AWriter, textColor);
      else AWriter.Write(FX, FY, textColor);
      break;
    case qvlsNormal:
      if (!FGlyphFill) AWriter.Write(FX, FY, textColor);
      break;
  }
}

void TLabelPainter::Outline(const TLabelTextWriter& AWriter, COLORREF AColor) {
  BeginPath(FDC);
  AWriter.Write(FX, FY);
  EndPath(FDC);
  TOwnedGdiObject pen(CreatePen(PS_SOLID, std::max(1, V.PenWidth), AColor));
  TSelectObjectScope selected(FDC, pen.Get());
  StrokePath(FDC);
}

void TLabelPainter::FillWithGlyph(const TLabelTextWriter& AWriter) {
  const TPoint at = V.LabelStyle == qvlsNormal ? TPoint{FX, FY} : TPoint{FX + 1, FY + 1};
  BeginPath(FDC);
  AWriter.Write(at.X, at.Y);
  EndPath(FDC);
  SelectClipPath(FDC, RGN_COPY);
  const Integer gw = V.Glyph->GetWidth(), gh = V.Glyph->GetHeight();
  for (Integer gx = FX; gx < FWidth; gx += gw)
    for (Integer gy = 0; gy < FHeight; gy += gh) FCanvas->Draw(gx, gy, V.Glyph);
  SelectClipRgn(FDC, nullptr);
}

}  // namespace

void TqvCustomLabelViewInfo::DrawLabel(TqvCanvas* ACanvas) {
  const TRect t = LabelTextRect;
  const Integer w = std::max(0, t.Width()), h = std::max(0, t.Height());
  if (w == 0 || h == 0) return;
  // The buffer has the target's resolution: on a high-DPI surface the text stays sharp.
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSizeFor(ACanvas->GetHandle(), w, h);
  TCanvas* canvas = bitmap.GetCanvas();
  canvas->RequiredState(csHandleValid);
  // The view info's own font (or a turned copy kept between paints) goes into the bitmap's DC
  // as it is: a new font handle a paint would cost a face lookup each time.
  TFont defaults;
  TFont* font = Font ? Font : &defaults;
  TSelectObjectScope selected(canvas->GetHandle(), font->GetHandle());
  TLabelPainter painter(*this, canvas, w, h);
  if (painter.IsTurned()) SelectObject(canvas->GetHandle(), FTurnedFont.Get(font, painter.TurnedTenths())->GetHandle());
  painter.Paint(ACanvas->GetHandle(), t.TopLeft());
  BitBlt(ACanvas->GetHandle(), t.Left, t.Top, w, h, canvas->GetHandle(), 0, 0, SRCCOPY);
}
