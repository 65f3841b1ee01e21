// The native-theme painter: every drawing through the visual styles, with the standard drawing
// (or the base one) wherever the theme class does not open.
#include "lookandfeel/qvLookAndFeelPainters.h"
#include "lookandfeel/zmThemeManager.h"
#include "platform/os/Gdi.h"

// One static painter per class, built on first call and shared by every caller.
TqvLookAndFeelPainterClass TqvWinXPLookAndFeelPainter::Class() {
  static const TqvWinXPLookAndFeelPainter painter;
  return &painter;
}

namespace {

using TStandard = TqvStandardLookAndFeelPainter;
using TBase = TqvCustomLookAndFeelPainter;

// A fixed 100x100 probe at the origin: the offsets of a part's content rectangle within it give
// that part's border widths.
const TRect kMeasureRect{0, 0, 100, 100};

// Default and normal share the unchecked normal state; checking adds 4, so checked hot is 2 + 4 =
// 6.
Integer CheckThemeState(bool AChecked, TqvButtonState AState) {
  static const Integer kUnchecked[] = {1, 1, 2, 3, 4};
  return kUnchecked[AState] + (AChecked ? 4 : 0);
}

Integer HeaderThemeState(TqvButtonState AState) {
  // The header part has no default or disabled look, so both fall back to normal.
  static const Integer kStates[] = {HIS_NORMAL, HIS_NORMAL, HIS_HOT, HIS_PRESSED, HIS_NORMAL};
  return kStates[AState];
}

// Small close, drop-down and tab item states: default and normal 1, hot 2, pressed 3, disabled 4.
Integer ButtonLikeThemeState(TqvButtonState AState) {
  static const Integer kStates[] = {1, 1, 2, 3, 4};
  return kStates[AState];
}

// The direction selects that arrow's normal state and the button state adds 0 for default and
// normal, 1 hot, 2 pressed, 3 disabled; both tables follow the ordinals of their enums.
Integer ArrowButtonThemeState(TqvArrowDirection ADirection, TqvButtonState AState) {
  static const Integer kBases[] = {ABS_UPNORMAL, ABS_DOWNNORMAL, ABS_LEFTNORMAL, ABS_RIGHTNORMAL};
  static const Integer kOffsets[] = {0, 0, 1, 2, 3};
  return kBases[ADirection] + kOffsets[AState];
}

Integer ScrollThumbThemeState(TqvButtonState AState) {
  static const Integer kStates[] = {1, 1, 2, 3, 4};
  return kStates[AState];
}

void Background(TqvCanvas* ACanvas, HTHEME ATheme, Integer APart, Integer AState, const TRect& R,
                const TRect* AClip = nullptr) {
  // The part is drawn straight onto the canvas's DC; AClip, when given, limits it.
  DrawThemeBackground(ATheme, ACanvas->GetHandle(), APart, AState, &R, AClip);
}

// The content rectangle of a part, or false when the theme does not answer.
bool ContentRect(HTHEME ATheme, Integer APart, Integer AState, const TRect& R, TRect& AContent) {
  // No DC is passed, so the answer depends only on the theme data and R.
  return SUCCEEDED(GetThemeBackgroundContentRect(ATheme, nullptr, APart, AState, &R, &AContent));
}

// The pixels of a part's glyph colour inside R take another colour, at the device's pixels.
void RecolorGlyph(TqvCanvas* ACanvas, HTHEME ATheme, Integer APart, Integer AState, const TRect& R, TColor AColor) {
  COLORREF glyphColor;
  // A theme with no glyph text colour leaves the glyph as drawn.
  if (FAILED(GetThemeColor(ATheme, APart, AState, TMT_GLYPHTEXTCOLOR, &glyphColor))) return;
  TDeviceGlyphScope glyph(ACanvas->GetHandle(), R);
  const TRect device = glyph.Rect();
  const COLORREF color = ColorToRGB(AColor);
  // Each device pixel is compared exactly with the glyph colour, so anti-aliased edge pixels in
  // other shades keep their colour.
  for (Integer y = device.Top; y < device.Bottom; ++y)
    for (Integer x = device.Left; x < device.Right; ++x)
      if (GetPixel(glyph.DC(), x, y) == glyphColor) SetPixelV(glyph.DC(), x, y, color);
}

bool PartSize(HTHEME ATheme, Integer APart, Integer AState, TSize& ASize) {
  // TS_TRUE asks for the part's natural size, without a DC.
  return SUCCEEDED(GetThemePartSize(ATheme, nullptr, APart, AState, nullptr, TS_TRUE, &ASize));
}

}  // namespace

void TqvWinXPLookAndFeelPainter::DrawThemedText(TqvCanvas* ACanvas, HTHEME ATheme, Integer APart, Integer AState,
                                                const TRect&, const TRect& ATextR, TAlignment AAlignH,
                                                TqvAlignmentVert AAlignV, bool AMultiLine, bool AShowEndEllipsis,
                                                const String& AText, TFont* AFont, TColor ATextColor,
                                                TColor) const {
  // The background and its colour arguments are not used here; empty text draws nothing.
  if (AText.empty()) return;
  if (AFont) ACanvas->SetFont(AFont);
  ACanvas->GetFont()->SetColor(ATextColor);
  static const UINT kHorz[] = {0, DT_RIGHT, DT_CENTER};
  static const UINT kVert[] = {0, DT_BOTTOM, DT_VCENTER};
  // DT_NOPREFIX shows ampersands literally, and the alignment tables are indexed by enum ordinal
  // in the same order as the base painter's.
  UINT flags = DT_EDITCONTROL | DT_NOPREFIX | kHorz[AAlignH] | kVert[AAlignV] |
               (AMultiLine ? DT_WORDBREAK : DT_SINGLELINE);
  if (AShowEndEllipsis) flags |= DT_END_ELLIPSIS;
  // The canvas must have a handle with its font selected before DrawThemeText draws on that DC.
  ACanvas->GetCanvas()->RequiredState(csHandleValid | csFontValid);
  const WideString text = AnsiToWide(AText);
  // DrawThemeText takes wide text; the length -1 means the string runs to its terminator.
  DrawThemeText(ATheme, ACanvas->GetHandle(), APart, AState, text.c_str(), -1, flags, 0, &ATextR);
}

void TqvWinXPLookAndFeelPainter::DrawArrowButton(TqvCanvas* ACanvas, const TRect& R, TqvButtonState AState,
                                                 TqvArrowDirection ADirection, bool ADrawBorder) const {
  HTHEME theme = OpenTheme(totScrollBar);
  // Without a scroll-bar theme the standard painter draws the button; the themed path ignores
  // ADrawBorder.
  if (!theme) return TStandard::DrawArrowButton(ACanvas, R, AState, ADirection, ADrawBorder);
  Background(ACanvas, theme, SBP_ARROWBTN, ArrowButtonThemeState(ADirection, AState), R);
}

void TqvWinXPLookAndFeelPainter::DrawArrowBorder(TqvCanvas* ACanvas, const TRect& R, TqvButtonState AState) const {
  HTHEME theme = OpenTheme(totButton);
  if (!theme) return TStandard::DrawArrowBorder(ACanvas, R, AState);
  Background(ACanvas, theme, BP_PUSHBUTTON, ButtonStateToThemeState(AState), R);
}

Integer TqvWinXPLookAndFeelPainter::GetBorderWidth() const {
  return OpenTheme(totListView) ? 1 : TStandard::GetBorderWidth();
}

void TqvWinXPLookAndFeelPainter::PaintBorder(TqvCanvas* ACanvas, const TRect& R) const {
  HTHEME theme = OpenTheme(totListView);
  if (!theme) return TStandard::PaintBorder(ACanvas, R);
  HDC dc = ACanvas->GetHandle();
  // The DC state is saved so the excluded inner rectangle clips only this drawing: the frame part
  // paints just a one-pixel ring, and the canvas clip comes back afterwards.
  const int saved = SaveDC(dc);
  ACanvas->ExcludeClipRect(qvDeflatedRect(R, 1));
  Background(ACanvas, theme, LVP_FRAME, 0, R);
  RestoreDC(dc, saved);
}

Integer TqvWinXPLookAndFeelPainter::GetButtonBorderWidth(TqvButtonState AState) const {
  TRect content;
  HTHEME theme = OpenTheme(totButton);
  // The left inset of the content rectangle within the probe is the border width; without a theme
  // answer the fallback uses the normal state whatever AState is.
  if (theme && ContentRect(theme, BP_PUSHBUTTON, ButtonStateToThemeState(AState), kMeasureRect, content))
    return content.Left - kMeasureRect.Left;
  return TStandard::GetButtonBorderWidth(qvbsNormal);
}

TColor TqvWinXPLookAndFeelPainter::GetButtonFaceColor(TqvButtonState AState) const {
  COLORREF color;
  HTHEME theme = OpenTheme(totButton);
  // A theme colour is a plain RGB value, which is a valid TColor as is.
  if (theme && SUCCEEDED(GetThemeColor(theme, BP_PUSHBUTTON, ButtonStateToThemeState(AState), TMT_FILLCOLOR, &color)))
    return static_cast<TColor>(color);
  return clBtnFace;
}

TRect TqvWinXPLookAndFeelPainter::CalcButtonFocusRect(TqvCanvas* ACanvas, const TRect& R) const {
  TRect content;
  HTHEME theme = OpenTheme(totButton);
  // The focus rectangle is the normal push button's content area for this very R.
  if (theme && ContentRect(theme, BP_PUSHBUTTON, PBS_NORMAL, R, content)) return content;
  return TBase::CalcButtonFocusRect(ACanvas, R);
}

TColor TqvWinXPLookAndFeelPainter::GetButtonGlyphColor(TqvButtonState AState) const {
  COLORREF color;
  HTHEME theme = OpenTheme(totButton);
  if (theme && SUCCEEDED(GetThemeColor(theme, BP_PUSHBUTTON, ButtonStateToThemeState(AState), TMT_TEXTCOLOR, &color)))
    return static_cast<TColor>(color);
  return TStandard::GetButtonGlyphColor(AState);
}

void TqvWinXPLookAndFeelPainter::DrawButton(TqvCanvas* ACanvas, const TRect& R, const String& ACaption,
                                            TqvButtonState AState, bool ADrawBorder, TColor AColor,
                                            TColor ATextColor) const {
  HTHEME theme = OpenTheme(totButton);
  // The themed button ignores ADrawBorder, AColor and ATextColor; the theme supplies face, border
  // and text colours.
  if (!theme) return TStandard::DrawButton(ACanvas, R, ACaption, AState, ADrawBorder, AColor, ATextColor);
  const Integer state = ButtonStateToThemeState(AState);
  Background(ACanvas, theme, BP_PUSHBUTTON, state, R);
  if (ACaption.empty()) return;
  ACanvas->GetCanvas()->RequiredState(csHandleValid | csFontValid);
  const WideString text = AnsiToWide(ACaption);
  DrawThemeText(theme, ACanvas->GetHandle(), BP_PUSHBUTTON, state, text.c_str(), -1,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, &R);
}

void TqvWinXPLookAndFeelPainter::PaintExpandButton(TqvCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                   TColor AColor) const {
  HTHEME theme = OpenTheme(totTreeView);
  if (!theme) return TStandard::PaintExpandButton(ACanvas, R, AExpanded, AColor);
  // After the glyph is drawn, R is cut from the clip so later painting on this canvas cannot cover
  // it; AColor is not used.
  Background(ACanvas, theme, TVP_GLYPH, AExpanded ? GLPS_OPENED : GLPS_CLOSED, R);
  ACanvas->ExcludeClipRect(R);
}

void TqvWinXPLookAndFeelPainter::DrawSmallExpandButton(TqvCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                       TColor AColor) const {
  if (!OpenTheme(totTreeView)) return TStandard::DrawSmallExpandButton(ACanvas, R, AExpanded, AColor);
  PaintExpandButton(ACanvas, R, AExpanded, clDefault);
}

Integer TqvWinXPLookAndFeelPainter::GetExpandButtonExtent() const {
  TSize size;
  HTHEME theme = OpenTheme(totTreeView);
  // The extent is the open glyph's natural width.
  if (theme && PartSize(theme, TVP_GLYPH, GLPS_OPENED, size)) return size.cx;
  return TStandard::GetExpandButtonExtent();
}

Integer TqvWinXPLookAndFeelPainter::GetSmallExpandButtonSize() const {
  return OpenTheme(totTreeView) ? GetExpandButtonExtent() : TStandard::GetSmallExpandButtonSize();
}

Integer TqvWinXPLookAndFeelPainter::GetCheckBoxBorderWidth() const {
  // A themed check box has no separate border, so DrawCheckBox gives the whole R to the mark.
  return OpenTheme(totButton) ? 0 : TStandard::GetCheckBoxBorderWidth();
}

void TqvWinXPLookAndFeelPainter::DrawCheckMark(TqvCanvas* ACanvas, const TRect& R, TqvButtonState AState,
                                               bool AChecked, TColor AColor) const {
  HTHEME theme = OpenTheme(totButton);
  if (!theme) return TStandard::DrawCheckMark(ACanvas, R, AState, AChecked, AColor);
  // The themed part paints the whole box, background included, and AColor is ignored.
  Background(ACanvas, theme, BP_CHECKBOX, CheckThemeState(AChecked, AState), R);
}

void TqvWinXPLookAndFeelPainter::DrawCheckBoxFrame(TqvCanvas* ACanvas, const TRect& R, TqvButtonState AState) const {
  // With a theme the frame draws nothing, since the check box part drawn by DrawCheckMark includes
  // it.
  if (!OpenTheme(totButton)) TStandard::DrawCheckBoxFrame(ACanvas, R, AState);
}

void TqvWinXPLookAndFeelPainter::DrawRadioButton(TqvCanvas* ACanvas, Integer X, Integer Y, TqvButtonState AState,
                                                 bool AChecked, bool AHighlightRing, TColor ABackgroundColor,
                                                 bool AHighlightAll) const {
  HTHEME theme = OpenTheme(totButton);
  const Integer state = CheckThemeState(AChecked, AState);
  TSize size;
  // Both a missing theme and a part size the theme cannot give fall back to the standard radio
  // button.
  if (!theme || !PartSize(theme, BP_RADIOBUTTON, state, size))
    return TStandard::DrawRadioButton(ACanvas, X, Y, AState, AChecked, AHighlightRing, ABackgroundColor,
                                      AHighlightAll);
  // The themed radio button is drawn at its natural size from (X, Y); ring, background and
  // highlight arguments are not used here.
  Background(ACanvas, theme, BP_RADIOBUTTON, state, Bounds(X, Y, size.cx, size.cy));
}

void TqvWinXPLookAndFeelPainter::DrawHeader(TqvCanvas* ACanvas, const TRect& R, const TRect& ATextR,
                                            TqvBorders ANeighbors, TqvBorders ABorders, TqvButtonState AState,
                                            TAlignment AAlignH, TqvAlignmentVert AAlignV, bool AMultiLine,
                                            bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                            TColor ATextColor, TColor AColor,
                                            const TqvPainterBackgroundEvent& AOnDrawBackground) const {
  HTHEME theme = OpenTheme(totHeader);
  if (!theme)
    return TStandard::DrawHeader(ACanvas, R, ATextR, ANeighbors, ABorders, AState, AAlignH, AAlignV, AMultiLine,
                                 AShowEndEllipsis, AText, AFont, ATextColor, AColor, AOnDrawBackground);
  const Integer state = HeaderThemeState(AState);
  Background(ACanvas, theme, HP_HEADERITEM, state, R);
  // A pressed header moves its text one pixel right and down.
  const TRect textR = AState == qvbsPressed ? qvOffsetRect(ATextR, 1, 1) : ATextR;
  DrawThemedText(ACanvas, theme, HP_HEADERITEM, state, R, textR, AAlignH, AAlignV, AMultiLine, AShowEndEllipsis,
                 AText, AFont, ATextColor, AColor);
}

void TqvWinXPLookAndFeelPainter::PaintSortOrderMark(TqvCanvas* ACanvas, const TRect& R, bool AAscending) const {
  TqvUltraFlatLookAndFeelPainter::Class()->PaintSortOrderMark(ACanvas, R, AAscending);
}

Integer TqvWinXPLookAndFeelPainter::GetHeaderBorderWidth() const {
  TRect content;
  HTHEME theme = OpenTheme(totHeader);
  if (theme && ContentRect(theme, HP_HEADERITEM, HIS_NORMAL, kMeasureRect, content))
    return (content.Left - kMeasureRect.Left + content.Top - kMeasureRect.Top) / 2;
  return TStandard::GetHeaderBorderWidth();
}

void TqvWinXPLookAndFeelPainter::DrawFooterCell(TqvCanvas* ACanvas, const TRect& R, TAlignment AAlignH,
                                                TqvAlignmentVert AAlignV, bool AMultiLine, const String& AText,
                                                TFont* AFont, TColor ATextColor, TColor AColor,
                                                const TqvPainterBackgroundEvent& AOnDrawBackground) const {
  HTHEME theme = OpenTheme(totTrackBar);
  if (!theme)
    return TStandard::DrawFooterCell(ACanvas, R, AAlignH, AAlignV, AMultiLine, AText, AFont, ATextColor, AColor,
                                     AOnDrawBackground);
  // Footer cells use the trackbar track part in state 1.
  Background(ACanvas, theme, TKP_TRACK, 1, R);
  DrawThemedText(ACanvas, theme, TKP_TRACK, 1, R, GetFooterCellTextBounds(R), AAlignH, AAlignV, AMultiLine, false,
                 AText, AFont, ATextColor, AColor);
}

Integer TqvWinXPLookAndFeelPainter::GetFooterBorderWidth() const {
  return OpenTheme(totEdit) ? 1 : TStandard::GetFooterBorderWidth();
}

Integer TqvWinXPLookAndFeelPainter::GetFooterCellBorderWidth() const {
  TRect content;
  HTHEME theme = OpenTheme(totTrackBar);
  if (theme && ContentRect(theme, TKP_TRACK, 1, kMeasureRect, content)) return content.Left - kMeasureRect.Left;
  return TStandard::GetFooterCellBorderWidth();
}

Integer TqvWinXPLookAndFeelPainter::GetFooterCellOffset() const {
  return OpenTheme(totTrackBar) ? 1 : TStandard::GetFooterCellOffset();
}

void TqvWinXPLookAndFeelPainter::DrawFooterBorder(TqvCanvas* ACanvas, const TRect& R) const {
  HTHEME theme = OpenTheme(totEdit);
  if (!theme) return TStandard::DrawFooterBorder(ACanvas, R);
  // Part and state 0 draw a raised inner edge on all four sides of R.
  DrawThemeEdge(theme, ACanvas->GetHandle(), 0, 0, &R, BDR_RAISEDINNER, BF_RECT, nullptr);
}

void TqvWinXPLookAndFeelPainter::DrawFilterCloseButton(TqvCanvas* ACanvas, const TRect& R,
                                                       TqvButtonState AState) const {
  HTHEME theme = OpenTheme(totWindow);
  if (!theme) return TStandard::DrawFilterCloseButton(ACanvas, R, AState);
  Background(ACanvas, theme, WP_SMALLCLOSEBUTTON, ButtonLikeThemeState(AState), R);
}

void TqvWinXPLookAndFeelPainter::DrawFilterDropDownButton(TqvCanvas* ACanvas, const TRect& R,
                                                          TqvButtonState AState, bool AActive) const {
  HTHEME theme = OpenTheme(totComboBox);
  if (!theme) return TStandard::DrawFilterDropDownButton(ACanvas, R, AState, AActive);
  const Integer state = ButtonLikeThemeState(AState);
  Background(ACanvas, theme, CP_DROPDOWNBUTTON, state, R);
  // A filtered column's arrow is blue, as in the other looks.
  if (AActive) RecolorGlyph(ACanvas, theme, CP_DROPDOWNBUTTON, state, R, clBlue);
}

TSize TqvWinXPLookAndFeelPainter::GetFilterActivateButtonExtent() const {
  TSize size;
  HTHEME theme = OpenTheme(totButton);
  // The activate button takes the checked normal check box size.
  if (theme && PartSize(theme, BP_CHECKBOX, CBS_CHECKEDNORMAL, size)) return size;
  return TStandard::GetFilterActivateButtonExtent();
}

TSize TqvWinXPLookAndFeelPainter::GetFilterCloseButtonExtent() const {
  TSize size;
  HTHEME theme = OpenTheme(totWindow);
  // The close button gets 4 pixels on each dimension beyond the theme's small close button.
  if (theme && PartSize(theme, WP_SMALLCLOSEBUTTON, 1, size)) return {size.cx + 4, size.cy + 4};
  return TStandard::GetFilterCloseButtonExtent();
}

void TqvWinXPLookAndFeelPainter::DrawTab(TqvCanvas* ACanvas, const TRect& R, TqvBorders ABorders,
                                         const String& AText, TqvButtonState AState, bool AVertical, TFont* AFont,
                                         TColor ATextColor, TColor AColor) const {
  // Vertical tabs always go to the standard painter.
  HTHEME theme = AVertical ? nullptr : OpenTheme(totTab);
  if (!theme) return TStandard::DrawTab(ACanvas, R, ABorders, AText, AState, AVertical, AFont, ATextColor, AColor);
  const bool selected = AState == qvbsPressed;
  const Integer state = ButtonLikeThemeState(AState);
  TRect clip = R, B = R;
  // A side without a border extends 2 pixels past R, so the theme's tab edge falls outside and the
  // clip cuts it off.
  if (!(ABorders & qvBorder(bLeft))) B.Left -= 2;
  if (!(ABorders & qvBorder(bRight))) B.Right += 2;
  // A selected tab reaches one pixel lower so its bottom meets the pane; an unselected one is
  // clipped a row higher so the row below R is left untouched.
  if (selected)
    B.Bottom += 1;
  else
    clip.Bottom -= 1;
  Background(ACanvas, theme, TABP_TABITEM, state, B, &clip);
  // The selected tab's text rectangle then ends one pixel above R's bottom.
  if (selected) B.Bottom -= 2;
  DrawThemedText(ACanvas, theme, TABP_TABITEM, state, clip, B, taCenter, vaCenter, false, false, AText, AFont,
                 ATextColor, AColor);
}

void TqvWinXPLookAndFeelPainter::DrawTabFrame(TqvCanvas* ACanvas, const TRect& R, Integer ASide, TqvBorders ABorders,
                                              bool AVertical) const {
  if (AVertical || !OpenTheme(totTab)) TStandard::DrawTabFrame(ACanvas, R, ASide, ABorders, AVertical);
}

void TqvWinXPLookAndFeelPainter::DrawTabsBackground(TqvCanvas* ACanvas, const TRect& R, TqvBorders ABorders,
                                                    bool AVertical) const {
  HTHEME theme = AVertical ? nullptr : OpenTheme(totTab);
  TRect content;
  if (!theme || !ContentRect(theme, TABP_PANE, 0, R, content))
    return TStandard::DrawTabsBackground(ACanvas, R, ABorders, AVertical);
  // B keeps R's left and top but widens the right by the pane's right inset less its left inset,
  // and extends 10 pixels below, so clipping to R leaves the pane's lower edge out of view: insets
  // of 2 left and 4 right on a 200-pixel R give a right edge of 202.
  const TRect B{R.Left, R.Top, R.Right + (R.Right - content.Right) - (content.Left - R.Left), R.Bottom + 10};
  Background(ACanvas, theme, TABP_PANE, 0, B, &R);
}

// Whole-tab drawing and hot tracking hold only for horizontal tabs with a tab theme, the same
// cases DrawTab handles itself.
bool TqvWinXPLookAndFeelPainter::DrawsWholeTab(bool AVertical) const { return !AVertical && OpenTheme(totTab); }

bool TqvWinXPLookAndFeelPainter::IsTabHotTracked(bool AVertical) const { return !AVertical && OpenTheme(totTab); }

void TqvWinXPLookAndFeelPainter::DrawIndicatorItem(TqvCanvas* ACanvas, const TRect& R, TqvIndicatorKind AKind,
                                                   TColor AColor,
                                                   const TqvPainterBackgroundEvent& AOnDrawBackground) const {
  // Indicator cells are drawn by the flat painter whatever the theme.
  TqvFlatLookAndFeelPainter::Class()->DrawIndicatorItem(ACanvas, R, AKind, AColor, AOnDrawBackground);
}

void TqvWinXPLookAndFeelPainter::DrawScrollBarPart(TqvCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                   TqvScrollBarPart APart, TqvButtonState AState) const {
  // An empty rectangle draws nothing, before any theme is opened.
  if (R.IsEmpty()) return;
  HTHEME theme = OpenTheme(totScrollBar);
  if (!theme) return TStandard::DrawScrollBarPart(ACanvas, AHorizontal, R, APart, AState);
  switch (APart) {
    case spFirstArrow:
    case spSecondArrow:
      // Arrow parts go through DrawArrowButton, which opens the theme again and falls back on its
      // own.
      DrawArrowButton(ACanvas, R, AState, GetScrollButtonArrowDirection(AHorizontal, APart), true);
      break;
    case spThumb:
      // The thumb is drawn first and its gripper on top, the gripper always in state 0.
      Background(ACanvas, theme, AHorizontal ? SBP_THUMBBTNHORZ : SBP_THUMBBTNVERT, ScrollThumbThemeState(AState), R);
      Background(ACanvas, theme, ScrollBarGripperThemePart(AHorizontal), 0, R);
      break;
    case spFirstPage:
    case spSecondPage: {
      const bool first = APart == spFirstPage;
      // The first page is the lower track part and the second the upper track part, in either
      // orientation.
      const Integer part = AHorizontal ? (first ? SBP_LOWERTRACKHORZ : SBP_UPPERTRACKHORZ)
                                       : (first ? SBP_LOWERTRACKVERT : SBP_UPPERTRACKVERT);
      Background(ACanvas, theme, part, ScrollThumbThemeState(AState), R);
      break;
    }
    case spNone: break;
  }
}
