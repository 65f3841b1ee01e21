// The base painter: its neutral drawings and the glyph algorithms every painter shares.
#include "lookandfeel/qvLookAndFeelPainters.h"

#include <algorithm>

#include "platform/forms/ImgList.h"
#include "platform/os/GdiScopes.h"

// The painter is a function-local static built on its first call, so every caller shares one
// instance and gets its address.
TqvLookAndFeelPainterClass TqvCustomLookAndFeelPainter::Class() {
  static const TqvCustomLookAndFeelPainter painter;
  return &painter;
}

// A state's ordinal indexes the table, so the entries must follow the order of TqvButtonState's
// values, and AState must be one of those five values; both default and normal map to distinct
// push-button states here.
Integer ButtonStateToThemeState(TqvButtonState AState) {
  static const Integer kStates[] = {PBS_DEFAULTED, PBS_NORMAL, PBS_HOT, PBS_PRESSED, PBS_DISABLED};
  return kStates[AState];
}

Integer ScrollBarGripperThemePart(bool AHorizontal) { return AHorizontal ? SBP_GRIPPERHORZ : SBP_GRIPPERVERT; }

// ---------------------------------------------------------------------------------------------
// Shared glyphs

// The glyph polygons (arrows) are convex: drawn at the device pixels of a high-DPI window.
void TqvCustomLookAndFeelPainter::DrawPolygon(TqvCanvas* ACanvas, std::span<const TPoint> APoints, TColor AColor) {
  // Brush and pen take AColor before the empty check, so the canvas is left in that colour even
  // when no points are given.
  ACanvas->GetBrush()->SetStyle(bsSolid);
  ACanvas->SetBrushColor(AColor);
  ACanvas->GetPen()->SetColor(AColor);
  if (APoints.empty()) return;
  // The bounds are half-open: right and bottom end one past the largest coordinate, so each vertex
  // pixel lies inside; points (2,3), (6,3), (4,5) give {2, 3, 7, 6}.
  TRect bounds{APoints[0].X, APoints[0].Y, APoints[0].X + 1, APoints[0].Y + 1};
  for (const TPoint& p : APoints)
    bounds = {std::min(bounds.Left, p.X), std::min(bounds.Top, p.Y), std::max(bounds.Right, p.X + 1),
              std::max(bounds.Bottom, p.Y + 1)};
  TDeviceGlyphScope glyph(ACanvas->GetHandle(), bounds);
  // ColorToRGB turns a system colour constant into the plain RGB value the device-level fill
  // needs.
  glyph.ConvexPolygon(APoints.data(), Integer(APoints.size()), ColorToRGB(AColor));
}

TqvArrowPoints TqvCustomLookAndFeelPainter::CalculateArrowPoints(TRect R, TqvArrowDirection ADirection,
                                                                 bool AProportional) {
  // Proportional mode squares R by trimming the longer side equally at both ends; with an odd
  // difference one extra pixel stays, e.g. 20x14 becomes 14x14 ({3,0,17,14}), and 10x15 becomes
  // 10x11 (d is -5, d/2 is -2, so Top 2 and Bottom 13).
  if (AProportional) {
    const Integer d = R.Width() - R.Height();
    if (d > 0) {
      R.Left += d / 2;
      R.Right -= d / 2;
    } else {
      R.Top -= d / 2;
      R.Bottom += d / 2;
    }
  }
  Integer W, H;
  // The base length is forced odd so the tip sits on a whole pixel column or row midway along it,
  // and the height is half of it plus one: a width of 14 gives (13)/2 = 6, bumped to 7, and H 4.
  if (ADirection == arrowUp || ADirection == arrowDown) {
    W = (R.Width() - 1) / 2;
    if (W % 2 == 0) ++W;
    H = W / 2 + 1;
  } else {
    H = (R.Height() - 1) / 2;
    if (H % 2 == 0) ++H;
    W = H / 2 + 1;
  }
  // sx and sy are the doubled centre coordinates, kept doubled so the half-pixel of an odd-sized
  // rectangle survives until each point divides by two.
  const Integer sx = R.Left + R.Right, sy = R.Top + R.Bottom;
  TqvArrowPoints p;
  switch (ADirection) {
    case arrowUp:
      // Traced for R {0,0,14,14} (W 7, H 4): the tip is (6, 5) since MulDiv rounds 10/2, and the
      // base runs from (3, 8) to (9, 8).
      p[0] = {(sx - 1) / 2, MulDiv(sy - H, 1, 2)};
      p[1] = {(sx - W) / 2, p[0].Y + H - 1};
      p[2] = {p[1].X + W - 1, p[1].Y};
      break;
    case arrowDown:
      p[0] = {(sx - W) / 2, MulDiv(sy - H, 1, 2)};
      p[1] = {p[0].X + W - 1, p[0].Y};
      p[2] = {(sx - 1) / 2, p[0].Y + H - 1};
      break;
    case arrowLeft:
      // Left and right arrows have their tip and base on the vertical middle sy/2, with the base
      // spanning H rows starting at the rounded MulDiv row.
      p[0] = {(sx - W) / 2, sy / 2};
      p[1] = {p[0].X + W - 1, MulDiv(sy - H, 1, 2)};
      p[2] = {p[1].X, p[1].Y + H - 1};
      break;
    case arrowRight:
      p[0] = {(sx - W) / 2, MulDiv(sy - H, 1, 2)};
      p[1] = {p[0].X + W - 1, sy / 2};
      p[2] = {p[0].X, p[0].Y + H - 1};
      break;
  }
  return p;
}

void TqvCustomLookAndFeelPainter::DrawCloseCross(TqvCanvas* ACanvas, const TRect& R, TColor AColor,
                                                 TqvButtonState AState) const {
  // The cross side is half the close-button extent, made odd by stepping down, e.g. an extent of
  // 16 gives 7.
  Integer s = GetFilterCloseButtonExtent().cx / 2;
  if (s % 2 == 0) --s;
  ACanvas->GetPen()->SetColor(AColor);
  // A pressed button moves the whole cross one pixel right and down.
  const Integer shift = AState == qvbsPressed ? 1 : 0;
  // Two passes draw each diagonal twice, the second one pixel further right, giving strokes two
  // pixels wide; LineTo leaves out its end pixel, so each diagonal covers s pixels.
  for (Integer d = 0; d <= 1; ++d) {
    const Integer x = (R.Left + R.Right - s) / 2 + d + shift, y = (R.Top + R.Bottom - s) / 2 + shift;
    ACanvas->MoveTo(x, y);
    ACanvas->LineTo(x + s, y + s);
    ACanvas->MoveTo(x, y + s - 1);
    ACanvas->LineTo(x + s, y - 1);
  }
}

void TqvCustomLookAndFeelPainter::DrawExpandSign(TqvCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) {
  // h is the arm length on each side of the centre, so the bar is 2h+1 pixels: a 9-pixel-wide R
  // gives h 2 and a 5-pixel bar.
  const Integer xm = (R.Left + R.Right) / 2, ym = (R.Top + R.Bottom) / 2, h = (R.Width() - 4) / 2;
  ACanvas->SetBrushColor(AColor);
  ACanvas->FillRect({xm - h, ym, xm + h + 1, ym + 1});
  // The vertical bar is added only when collapsed, turning the minus sign into a plus.
  if (!AExpanded) ACanvas->FillRect({xm, ym - h, xm + 1, ym + h + 1});
}

// The arrow is its image's triangle drawn at the device pixels, so that its slopes step by one of
// them; the other kinds are their images made larger.
void TqvCustomLookAndFeelPainter::DrawIndicatorKindImage(TqvCanvas* ACanvas, const TRect& R, TqvIndicatorKind AKind) {
  // indNone draws nothing, not even the glyph scope.
  if (AKind == indNone) return;
  TImageList* images = GetIndicatorImages();
  const Integer w = images->GetWidth(), h = images->GetHeight();
  // The image is centred in R by integer halving, so an odd spare pixel goes right or below.
  const TPoint at{(R.Left + R.Right - w) / 2, (R.Top + R.Bottom - h) / 2};
  TDeviceGlyphScope glyph(ACanvas->GetHandle(), Bounds(at.X, at.Y, w, h));
  // Every kind but the arrow is drawn from the image list at one less than the kind's ordinal.
  if (AKind != indArrow) return glyph.DrawImage(images->GetHandle(), AKind - 1, at);
  // The arrow's left edge spans the full image height and its tip is at the right edge on the
  // middle row.
  const TPoint arrow[] = {at, {at.X, at.Y + h - 1}, {at.X + w - 1, at.Y + (h - 1) / 2}};
  glyph.ConvexPolygon(arrow, 3, RGB(0, 0, 0));
}

// On a header face nearly as light as the highlight (the themed face), the light edges would
// vanish and leave one slanted line: the triangle then takes the shadow colour all round.
void TqvCustomLookAndFeelPainter::DrawSortOrderTriangle(TqvCanvas* ACanvas, const TRect& R, TColor AShadowColor,
                                                        TColor ALightColor, bool AAscending) const {
  // ColorStandsOut decides whether the light colour differs enough from the header face; if not,
  // both edges get the shadow colour.
  if (!ColorStandsOut(ALightColor, DefaultHeaderColor())) ALightColor = AShadowColor;
  const TSize size = GetSortOrderMarkSize();
  const Integer W = size.cx, H = size.cy;
  // The sign turns the same drawing sequence downward from the top for ascending and upward from
  // the bottom for descending, y0 being the apex row in each case.
  const Integer s = AAscending ? 1 : -1;
  const Integer xm = (R.Left + R.Right) / 2 - (W % 2 == 0 ? 1 : 0);
  const Integer y0 = AAscending ? (R.Top + R.Bottom - H) / 2 : (R.Top + R.Bottom + H) / 2 - 1;
  const Integer a = W / 2, b = W % 2 == 0 ? a - 1 : a;
  TPen* pen = ACanvas->GetPen();
  pen->SetColor(ALightColor);
  ACanvas->MoveTo(xm + a, y0 + (H - 2) * s);
  ACanvas->LineTo(xm + a - b, y0);
  ACanvas->LineTo(xm + a, y0 + (H - 1) * s);
  // Descending switches to the shadow before the base edge (the top one), while ascending keeps
  // the light colour for it and switches only before the left slant.
  if (!AAscending) pen->SetColor(AShadowColor);
  ACanvas->LineTo(xm - b, y0 + (H - 1) * s);
  if (AAscending) pen->SetColor(AShadowColor);
  ACanvas->LineTo(xm, y0);
  ACanvas->LineTo(xm - b, y0 + (H - (W & 1)) * s);
}

TqvArrowDirection TqvCustomLookAndFeelPainter::GetScrollButtonArrowDirection(bool AHorizontal,
                                                                             TqvScrollBarPart APart) {
  // Any part other than spFirstArrow gets the second direction, right or down.
  const bool first = APart == spFirstArrow;
  if (AHorizontal) return first ? arrowLeft : arrowRight;
  return first ? arrowUp : arrowDown;
}

void TqvCustomLookAndFeelPainter::DrawScrollBarPage(TqvCanvas* ACanvas, const TRect& R, TqvButtonState AState) {
  TBrush* brush = ACanvas->GetBrush();
  // Pressed page areas use pattern bitmap 1, all others bitmap 0.
  brush->SetBitmap(GetScrollBarPatternBitmap(AState == qvbsPressed ? 1 : 0));
  ACanvas->FillRect(R);
  // The bitmap is removed after the fill so later fills with this brush are solid again.
  brush->SetBitmap(nullptr);
  brush->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------------------------
// Base operations

void TqvCustomLookAndFeelPainter::DrawFilterArrow(TqvCanvas* ACanvas, const TRect& R, TColor AColor) const {
  // The filter arrow points down: its width is half of R's forced odd and its height half that
  // plus one, e.g. width 12 gives W 7 and H 4 with the tip at the horizontal middle of R.
  Integer W = R.Width() / 2;
  if (W % 2 == 0) ++W;
  const Integer H = W / 2 + 1;
  TPoint p0{(R.Left + R.Right - W) / 2, MulDiv(R.Top + R.Bottom - H, 1, 2)};
  const TPoint points[] = {p0, {p0.X + W - 1, p0.Y}, {(R.Left + R.Right) / 2, p0.Y + H - 1}};
  DrawPolygon(ACanvas, points, AColor);
}

void TqvCustomLookAndFeelPainter::DrawTextContent(TqvCanvas* ACanvas, const TRect& R, const TRect& ATextR,
                                                  TAlignment AAlignH, TqvAlignmentVert AAlignV, bool AMultiLine,
                                                  bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                                  TColor ATextColor, TColor AColor,
                                                  const TqvPainterBackgroundEvent& AOnDrawBackground) const {
  // A background handler that returns true has painted R itself; otherwise, or without a handler,
  // R is filled with AColor.
  if (!AOnDrawBackground || !AOnDrawBackground(ACanvas, R)) {
    ACanvas->SetBrushColor(AColor);
    ACanvas->FillRect(R);
  }
  // Empty text leaves only the background.
  if (AText.empty()) return;
  // A clear brush makes the text draw over the background without a box; the brush is set back to
  // solid at the end.
  ACanvas->GetBrush()->SetStyle(bsClear);
  if (AFont) ACanvas->SetFont(AFont);
  ACanvas->GetFont()->SetColor(ATextColor);
  // The tables are indexed by enum ordinal: TAlignment runs left, right, centre, and
  // TqvAlignmentVert must follow the order top, bottom, centre for these entries to match.
  static const TqvTextFlags kHorz[] = {tfLeft, tfRight, tfHCenter};
  static const TqvTextFlags kVert[] = {tfTop, tfBottom, tfVCenter};
  TqvTextFlags flags = kHorz[AAlignH] | kVert[AAlignV] | (AMultiLine ? tfWordBreak : tfSingleLine);
  if (AShowEndEllipsis) flags |= tfEndEllipsis;
  ACanvas->DrawText(AText, ATextR, flags, true);
  ACanvas->GetBrush()->SetStyle(bsSolid);
}

TRect TqvCustomLookAndFeelPainter::GetFooterCellContentBounds(const TRect& R) const {
  return qvDeflatedRect(R, GetFooterCellBorderWidth());
}

TRect TqvCustomLookAndFeelPainter::GetFooterCellTextBounds(const TRect& R) const {
  // The text sits a further 2 pixels inside the content bounds, which themselves lie inside the
  // cell border.
  return qvDeflatedRect(GetFooterCellContentBounds(R), 2);
}

void TqvCustomLookAndFeelPainter::DrawArrow(TqvCanvas* ACanvas, const TRect& R, TqvArrowDirection ADirection,
                                            TColor AColor) const {
  // DrawArrow squares R first, unlike DrawArrowButton, so its glyph keeps its proportions in a
  // stretched rectangle.
  DrawPolygon(ACanvas, CalculateArrowPoints(R, ADirection, true), AColor);
}

void TqvCustomLookAndFeelPainter::DrawArrowButton(TqvCanvas* ACanvas, const TRect& R, TqvButtonState AState,
                                                  TqvArrowDirection ADirection, bool ADrawBorder) const {
  // The points come from the whole of R, before any border is drawn, so the glyph is centred on
  // the outer rectangle.
  const TqvArrowPoints points = CalculateArrowPoints(R, ADirection, false);
  ACanvas->GetBrush()->SetStyle(bsSolid);
  // With a border, DrawArrowBorder fills the face and frames it; without one, only the face is
  // filled.
  if (ADrawBorder) {
    DrawArrowBorder(ACanvas, R, AState);
  } else {
    ACanvas->SetBrushColor(GetButtonFaceColor(AState));
    ACanvas->FillRect(R);
  }
  DrawPolygon(ACanvas, points, GetButtonGlyphColor(AState));
}

void TqvCustomLookAndFeelPainter::DrawArrowBorder(TqvCanvas* ACanvas, const TRect& R, TqvButtonState AState) const {
  ACanvas->SetBrushColor(GetButtonFaceColor(AState));
  ACanvas->FillRect(R);
  DrawButtonBorder(ACanvas, R, AState);
}

void TqvCustomLookAndFeelPainter::DrawScrollArrow(TqvCanvas* ACanvas, const TRect& R, TqvButtonState AState,
                                                  TqvArrowDirection ADirection) const {
  TRect r = R;
  // A pressed arrow moves by the same offset as a pressed button's caption.
  if (AState == qvbsPressed) {
    const Integer s = GetPressedButtonTextShift();
    r = qvOffsetRect(r, s, s);
  }
  TqvArrowPoints points = CalculateArrowPoints(r, ADirection, true);
  ACanvas->GetBrush()->SetStyle(bsSolid);
  // A disabled arrow is embossed: a highlight copy one pixel lower right goes down first, then the
  // shadow copy on top leaves the highlight visible only along the lower-right edges.
  if (AState == qvbsDisabled) {
    TqvArrowPoints shifted = points;
    for (TPoint& p : shifted) p = {p.X + 1, p.Y + 1};
    DrawPolygon(ACanvas, shifted, clBtnHighlight);
    DrawPolygon(ACanvas, points, clBtnShadow);
  } else {
    DrawPolygon(ACanvas, points, GetButtonGlyphColor(AState));
  }
}

TRect TqvCustomLookAndFeelPainter::CalcButtonFocusRect(TqvCanvas*, const TRect& R) const {
  // The focus rectangle is 4 pixels inside R, or R itself when R is too small to hold one.
  TRect r = qvDeflatedRect(R, 4);
  return r.IsEmpty() ? R : r;
}

TColor TqvCustomLookAndFeelPainter::GetButtonGlyphColor(TqvButtonState AState) const {
  return AState == qvbsDisabled ? clBtnShadow : clBtnText;
}

void TqvCustomLookAndFeelPainter::DrawButton(TqvCanvas* ACanvas, const TRect& R, const String& ACaption,
                                             TqvButtonState AState, bool ADrawBorder, TColor AColor,
                                             TColor ATextColor) const {
  TRect B = R;
  // The border takes the full R and the face fills only what lies inside the border width for that
  // state.
  if (ADrawBorder) {
    DrawButtonBorder(ACanvas, B, AState);
    B = qvDeflatedRect(B, GetButtonBorderWidth(AState));
  }
  // clDefault for either colour means the state's own face or glyph colour.
  ACanvas->SetBrushColor(AColor == clDefault ? GetButtonFaceColor(AState) : AColor);
  ACanvas->FillRect(B);
  ACanvas->GetFont()->SetColor(ATextColor == clDefault ? GetButtonGlyphColor(AState) : ATextColor);
  ACanvas->GetBrush()->SetStyle(bsClear);
  // These two steps move the caption's vertical centre: a 15-pixel face loses its bottom row (14),
  // then being under 18 gains a row at the top (15 again), so the text centres one pixel higher.
  if (B.Height() % 2 != 0) --B.Bottom;
  if (B.Height() < 18) --B.Top;
  if (AState == qvbsPressed) {
    const Integer s = GetPressedButtonTextShift();
    B = qvOffsetRect(B, s, s);
  }
  if (!ACaption.empty())
    ACanvas->DrawText(ACaption, B, tfHCenter | tfVCenter | tfSingleLine | tfShowPrefix, AState != qvbsDisabled);
  ACanvas->GetBrush()->SetStyle(bsSolid);
}

void TqvCustomLookAndFeelPainter::DrawButtonFace(TqvCanvas* ACanvas, const TRect& R, TqvButtonState AState, Integer,
                                                 Integer, TColor) const {
  // The extra geometry and colour arguments are ignored: the base face is a bordered button with
  // no caption in default colours.
  DrawButton(ACanvas, R, "", AState, true, clDefault, clDefault);
}

void TqvCustomLookAndFeelPainter::DrawSmallExpandButton(TqvCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                        TColor AColor) const {
  // The frame is always drawn; the interior is filled only when a colour is given, otherwise what
  // lies beneath shows through.
  ACanvas->FrameRect(R, clDefault);
  if (AColor != clDefault) {
    ACanvas->SetBrushColor(AColor);
    ACanvas->FillRect(qvDeflatedRect(R, 1));
  }
  DrawExpandSign(ACanvas, R, AExpanded, clBtnText);
}

TColor TqvCustomLookAndFeelPainter::GetCheckBoxBackgroundColor(TqvButtonState AState) const {
  // Pressed or disabled check boxes get the button face as background, all other states the window
  // colour.
  return AState == qvbsPressed || AState == qvbsDisabled ? clBtnFace : clWindow;
}

void TqvCustomLookAndFeelPainter::DrawCheckMark(TqvCanvas* ACanvas, const TRect& R, TqvButtonState AState,
                                                bool AChecked, TColor AColor) const {
  ACanvas->SetBrushColor(GetCheckBoxBackgroundColor(AState));
  ACanvas->FillRect(R);
  if (!AChecked) return;
  // The tick runs from a point left of centre down to its lowest vertex at (xm, y), then up to a
  // higher point at the right.
  const Integer W = R.Width() - 2, H = R.Height() - 4, xm = (R.Left + R.Right) / 2 - 1;
  const Integer y = (R.Top + R.Bottom + H) / 2 - 2;
  // Three pixel rows thick, the rows stacked at the device pixels of a high-DPI window.
  ACanvas->GetPen()->SetColor(AColor);
  // The glyph scope covers R grown by one pixel, leaving room for the rows stacked below each
  // segment.
  TDeviceGlyphScope glyph(ACanvas->GetHandle(), qvDeflatedRect(R, -1));
  const TPoint a = glyph.Map(TPoint{xm - W / 2 + 1, y - H / 2}), b = glyph.Map(TPoint{xm, y}),
               c = glyph.Map(TPoint{xm + W / 2 + 2, y - H});
  HDC dc = glyph.DC();
  // The saved-DC scope restores the DC's previous pen when it ends, undoing the DC_PEN selection
  // and its colour.
  TSavedDCScope saved(dc);
  SelectObject(dc, GetStockObject(DC_PEN));
  SetDCPenColor(dc, ColorToRGB(AColor));
  // Each pass draws both segments one device row lower than the last, so the tick's thickness is
  // counted in device rows.
  for (Integer d = 0; d < glyph.Length(3); ++d) {
    MoveToEx(dc, a.X, a.Y + d, nullptr);
    LineTo(dc, b.X, b.Y + d);
    LineTo(dc, c.X, c.Y + d);
  }
}

void TqvCustomLookAndFeelPainter::DrawCheckBox(TqvCanvas* ACanvas, const TRect& R, TqvButtonState AState,
                                               bool AChecked) const {
  // The frame is drawn on R first and the mark fills the rectangle inside the check box border
  // width.
  DrawCheckBoxFrame(ACanvas, R, AState);
  DrawCheckMark(ACanvas, qvDeflatedRect(R, GetCheckBoxBorderWidth()), AState, AChecked,
                AState == qvbsDisabled ? clGrayText : clBtnText);
}

void TqvCustomLookAndFeelPainter::DrawRadioButton(TqvCanvas* ACanvas, Integer X, Integer Y, TqvButtonState AState,
                                                  bool AChecked, bool AHighlightRing, TColor ABackgroundColor,
                                                  bool AHighlightAll) const {
  using qvLookAndFeelPainters::TqvRadioButtonImageList;
  TqvRadioButtonImageList* images = qvLookAndFeelPainters::GetRadioButtonImageList();
  // The shared image list is built for the AHighlightAll setting before each draw, and the image
  // index combines ring, style kind, check and state.
  images->BuildImages(AHighlightAll);
  images->Draw(ACanvas, TqvRadioButtonImageList::ImageIndex(AHighlightRing, GetStyleKind(), AChecked, AState), X, Y,
               ABackgroundColor);
}

void TqvCustomLookAndFeelPainter::DrawHeader(TqvCanvas* ACanvas, const TRect& R, const TRect& ATextR,
                                             TqvBorders ANeighbors, TqvBorders ABorders, TqvButtonState,
                                             TAlignment AAlignH, TqvAlignmentVert AAlignV, bool AMultiLine,
                                             bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                             TColor ATextColor, TColor AColor,
                                             const TqvPainterBackgroundEvent& AOnDrawBackground) const {
  // ANeighbors reaches only the frame drawing; the base header ignores the button state.
  DrawHeaderFrame(ACanvas, R, ANeighbors, ABorders);
  DrawTextContent(ACanvas, GetHeaderContentBounds(R, ABorders), ATextR, AAlignH, AAlignV, AMultiLine,
                  AShowEndEllipsis, AText, AFont, ATextColor, AColor, AOnDrawBackground);
}

void TqvCustomLookAndFeelPainter::DrawHeaderEx(TqvCanvas* ACanvas, const TRect& R, const TRect& ATextR,
                                               TqvBorders ANeighbors, TqvBorders ABorders, TqvButtonState AState,
                                               TAlignment AAlignH, TqvAlignmentVert AAlignV, bool AMultiLine,
                                               bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                               TColor ATextColor, TColor AColor,
                                               const TqvPainterBackgroundEvent& AOnDrawBackground) const {
  // The base painter has no extended header, so DrawHeaderEx is plain DrawHeader.
  DrawHeader(ACanvas, R, ATextR, ANeighbors, ABorders, AState, AAlignH, AAlignV, AMultiLine, AShowEndEllipsis, AText,
             AFont, ATextColor, AColor, AOnDrawBackground);
}

void TqvCustomLookAndFeelPainter::DrawHeaderPressed(TqvCanvas* ACanvas, const TRect& R) const {
  // Pressing is shown by inverting R's pixels, so inverting twice restores the header.
  ACanvas->InvertRect(R);
}

TRect TqvCustomLookAndFeelPainter::GetHeaderContentBounds(const TRect& R, TqvBorders ABorders) const {
  const Integer w = GetHeaderBorderWidth();
  TRect r = R;
  // Only the sides present in ABorders shrink the content, each by the header border width.
  if (ABorders & qvBorder(bLeft)) r.Left += w;
  if (ABorders & qvBorder(bTop)) r.Top += w;
  if (ABorders & qvBorder(bRight)) r.Right -= w;
  if (ABorders & qvBorder(bBottom)) r.Bottom -= w;
  return r;
}

Integer TqvCustomLookAndFeelPainter::GetHeaderHeightForFont(Integer AFontHeight) const {
  // The height is two borders plus the font height plus 4: border 2 and font 13 give 21.
  return 2 * GetHeaderBorderWidth() + AFontHeight + 4;
}

Integer TqvCustomLookAndFeelPainter::GetHeaderWidthForText(TqvCanvas* ACanvas, TqvBorders ABorders,
                                                           const String& AText, TFont* AFont) const {
  // The font set here stays on the canvas after the measurement.
  if (AFont) ACanvas->SetFont(AFont);
  // The text width gets 4 pixels of padding plus a border width for each of the left and right
  // borders present.
  Integer result = ACanvas->TextWidth(AText) + 4;
  if (ABorders & qvBorder(bLeft)) result += GetHeaderBorderWidth();
  if (ABorders & qvBorder(bRight)) result += GetHeaderBorderWidth();
  return result;
}

// The sort area is always 16 pixels wide; only its height follows the mark.
TSize TqvCustomLookAndFeelPainter::GetSortMarkAreaSize() const { return {16, GetSortOrderMarkSize().cy}; }

void TqvCustomLookAndFeelPainter::DrawFooterCell(TqvCanvas* ACanvas, const TRect& R, TAlignment AAlignH,
                                                 TqvAlignmentVert AAlignV, bool AMultiLine, const String& AText,
                                                 TFont* AFont, TColor ATextColor, TColor AColor,
                                                 const TqvPainterBackgroundEvent& AOnDrawBackground) const {
  DrawFooterCellBorder(ACanvas, R);
  // Footer text never shows an end ellipsis.
  DrawTextContent(ACanvas, GetFooterCellContentBounds(R), GetFooterCellTextBounds(R), AAlignH, AAlignV, AMultiLine,
                  false, AText, AFont, ATextColor, AColor, AOnDrawBackground);
}

void TqvCustomLookAndFeelPainter::DrawFilterActivateButton(TqvCanvas* ACanvas, const TRect& R,
                                                           TqvButtonState AState, bool AChecked) const {
  // The base filter activate button is an ordinary check box.
  DrawCheckBox(ACanvas, R, AState, AChecked);
}

void TqvCustomLookAndFeelPainter::DrawFilterCloseButton(TqvCanvas* ACanvas, const TRect& R,
                                                        TqvButtonState AState) const {
  DrawButtonBorder(ACanvas, R, AState);
  // The face is inset by the normal-state border width whatever AState is, and the cross uses the
  // state GetButtonGlyphState gives for AState.
  const TRect face = qvDeflatedRect(R, GetButtonBorderWidth(qvbsNormal));
  ACanvas->SetBrushColor(GetButtonFaceColor(AState));
  ACanvas->FillRect(face);
  DrawCloseCross(ACanvas, face, GetButtonGlyphColor(AState), GetButtonGlyphState(AState));
}

void TqvCustomLookAndFeelPainter::DrawIndicatorItem(TqvCanvas* ACanvas, const TRect& R, TqvIndicatorKind AKind,
                                                    TColor AColor,
                                                    const TqvPainterBackgroundEvent& AOnDrawBackground) const {
  // An indicator cell is an empty header with its top and bottom borders (as GetHeaderBorderSides
  // filters them), with the kind image drawn on top.
  DrawHeader(ACanvas, R, R, 0, GetHeaderBorderSides(qvBorder(bTop) | qvBorder(bBottom)), qvbsNormal, taLeftJustify,
             vaTop, false, false, "", nullptr, clNone, AColor, AOnDrawBackground);
  DrawIndicatorKindImage(ACanvas, R, AKind);
}

void TqvCustomLookAndFeelPainter::DrawIndicatorItemEx(TqvCanvas* ACanvas, const TRect& R, TqvIndicatorKind AKind,
                                                      TColor AColor,
                                                      const TqvPainterBackgroundEvent& AOnDrawBackground) const {
  // The extended variant passes all borders and goes through DrawHeaderEx, so a painter overriding
  // that also changes indicator cells.
  DrawHeaderEx(ACanvas, R, R, 0, qvAllBorders, qvbsNormal, taLeftJustify, vaTop, false, false, "", nullptr, clNone,
               AColor, AOnDrawBackground);
  DrawIndicatorKindImage(ACanvas, R, AKind);
}
