// The base painter (painting phases, repaints, the clip stack) and the standard painter: the
// measures and tabs areas by the standard style's tables, the navigator buttons, the content of a
// tab (image, cut caption, vertical text), the frame and the background.
#include "pagecontrol/qvPCPainters.h"

#include <algorithm>

#include "pagecontrol/qvPCPaintersFactory.h"
#include "platform/forms/ImgList.h"

QJ_IMPLEMENT_CLASS(TqvPCPainterParentInfo)
QJ_IMPLEMENT_CLASS(TqvPCCustomPainter)
QJ_IMPLEMENT_CLASS(TqvPCStandardPainter)

namespace {

// Appended to a cut caption when its first unit together with this still fits.
const char kEllipsis[] = "...";

// The standard style's tables: tabs, buttons, flat buttons.
constexpr Integer kMinTabHeight[] = {18, 20, 20};
// X is the interval within a row and Y the interval between rows of unrotated tabs.
// GetTabsInterval swaps them for rotated tabs, and CalculateTabsArea uses Y as the gap between
// bands.
constexpr TPoint kIntervals[] = {{0, 0}, {3, 3}, {10, 3}};
constexpr TqvPCMargins kImageMargins[][2] = {  // other tabs, active tab
    {{6, 1, 0, 0}, {8, 1, 0, 3}},
    {{6, -1, 0, 1}, {7, 0, 0, 0}},
    {{6, -1, 0, 1}, {7, 0, 0, 0}}};
constexpr TqvPCMargins kTextMargins[][2] = {
    {{5, 1, 5, -1}, {5, 1, 5, 2}},
    {{6, 0, 4, 1}, {6, 0, 4, -1}},
    {{6, 0, 4, 1}, {6, 0, 4, -1}}};
// X and Y are the text's start-side and end-side margins around the image and text pair. The Cut
// table replaces them once a caption has been shortened.
constexpr TPoint kTextSideMargins[][2] = {{{2, 2}, {4, 4}}, {{2, 2}, {4, 2}}, {{2, 2}, {4, 2}}};
constexpr TPoint kTextSideMarginsCut[][2] = {{{2, 2}, {4, 4}}, {{2, 2}, {3, 2}}, {{2, 2}, {3, 2}}};

// Every navigator button has this depth across the line. The lengths that follow run along the
// line.
constexpr Integer kStandardButtonBreadth = 20;
constexpr Integer kStandardArrowLength = 20;
// The Go button has its own length, with a separate value for left and right tab positions.
constexpr Integer kStandardGoLength = 12;
constexpr Integer kStandardGoLengthVertical = 13;
// Glyph sizes are the depth of DrawTriangle's triangle, in lines.
constexpr Integer kArrowGlyphSize = 5;
constexpr Integer kGoGlyphSize = 4;

// The far end is the right side for top and bottom tabs, and the bottom for left and right tabs.
// All other positions put the buttons at the near end.
bool IsNavigatorAtFarEnd(TqvPCNavigatorPosition APosition, bool AHorizontal) {
  return AHorizontal ? APosition == npRightTop || APosition == npRightBottom
                     : APosition == npLeftBottom || APosition == npRightBottom;
}

// The characters of a caption, an accelerator pair counting as one.
std::vector<String> CaptionCharacters(const String& ACaption) {
  // '&' and the character after it form one unit, so CutCaption never separates an accelerator
  // from its letter. For example, '&File' gives '&F', 'i', 'l', 'e'; a lone trailing '&' is a unit
  // of its own.
  std::vector<String> result;
  for (size_t i = 0; i < ACaption.size(); ++i) {
    if (ACaption[i] == '&' && i + 1 < ACaption.size()) {
      result.push_back(ACaption.substr(i, 2));
      ++i;
    } else {
      result.push_back(ACaption.substr(i, 1));
    }
  }
  return result;
}

}  // namespace

TColor GetPCLightFaceColor() {
  const COLORREF face = ColorToRGB(clBtnFace);
  // Each channel is raised by 20 and capped at 255: 200 becomes 220, and anything above 235
  // becomes 255.
  auto lighter = [](Integer c) { return c > 235 ? 255 : c + 20; };
  return static_cast<TColor>(RGB(lighter(GetRValue(face)), lighter(GetGValue(face)), lighter(GetBValue(face))));
}

// ---------------------------------------------------------------------------------------------
// Base painter

TqvPCCustomPainter::TqvPCCustomPainter(TqvCustomTabControl* AControl)
    : FControl(AControl), FParentInfo(MakeOwned<TqvPCPainterParentInfo>(AControl)) {}

// Drops any clip regions still saved by PushClip.
TqvPCCustomPainter::~TqvPCCustomPainter() { FClipStack.clear(); }

// By default no correction applies to a tab.
TqvTabCorrection TqvPCCustomPainter::GetTabCorrection(Integer) { return {}; }

// By default a tab has no themed part.
bool TqvPCCustomPainter::GetTabThemePart(Integer, Integer&, Integer&) { return false; }

// Navigator buttons are drawn before the tabs and the frame after both. When tabs are hidden, only
// the frame is drawn.
void TqvPCCustomPainter::Paint() {
  if (!FParentInfo->GetHideTabs()) {
    BeforePaintNavigatorButtons();
    PaintNavigatorButtons();
    PaintTabs();
  }
  PaintFrame();
}

// The before band is invalidated only when rows sit before the page, and the after band only when
// some rows sit after it.
void TqvPCCustomPainter::RepaintRows() {
  if (FParentInfo->GetRowsBeforePage() > 0) Invalidate(FParentInfo->GetBeforeBand());
  if (FParentInfo->GetRowsBeforePage() < FParentInfo->GetRowCount()) Invalidate(FParentInfo->GetAfterBand());
}

// Empty rects are skipped.
void TqvPCCustomPainter::Invalidate(const TRect& R) {
  if (!R.IsEmpty()) FControl->InvalidateRect(R, false);
}

// Saves the current clip region so PopClip can restore it. With AReplace the clip becomes R alone;
// otherwise R narrows the current clip. Each PushClip needs a matching PopClip.
void TqvPCCustomPainter::PushClip(const TRect& R, bool AReplace) {
  FClipStack.push_back(Canvas()->GetClipRegion());
  if (AReplace)
    Canvas()->SetClipRegion(MakeOwned<TqvRegion>(R), roCopy);
  else
    Canvas()->IntersectClipRect(R);
}

// Restores the region saved by the latest PushClip. If none was saved, the clip stays as it is.
void TqvPCCustomPainter::PopClip() {
  if (FClipStack.empty()) return;
  Canvas()->SetClipRegion(FClipStack.back().get(), roCopy);
  FClipStack.pop_back();
}

// Excluding a drawn part keeps later fills, such as PaintBackground, off it.
void TqvPCCustomPainter::ExcludeClip(const TRect& R) {
  if (!R.IsEmpty()) Canvas()->ExcludeClipRect(R);
}

// ---------------------------------------------------------------------------------------------
// Standard painter: measures

namespace {

bool ControlHasImages(TqvCustomTabControl* AControl) {
  const TSize size = AControl->GetImageList()->GetImageSize();
  // Images count only when the list has images and the image size has a positive width and height.
  return AControl->GetImageList()->HasImages() && size.cx > 0 && size.cy > 0;
}

// What images add to a tab's length: the image width as measured (a turned image measures
// turned), its borders and 6.
Integer ImageLengthIn(TqvCustomTabControl* AControl) {
  if (!ControlHasImages(AControl)) return 0;
  return AControl->GetImageList()->GetRotatedImageSize().cx + 2 * AControl->GetImageBorder() + 6;
}

Integer TextWidthIn(TqvCustomTabControl* AControl, const String& AText) {
  TqvCanvas* canvas = AControl->GetCanvas();
  // The control's font is set before every measure, because the canvas may hold a different font.
  canvas->SetFont(AControl->GetFont());
  return canvas->TextWidth(AText);
}

}  // namespace

Integer TqvPCStandardPainter::GetMinTabHeight() { return kMinTabHeight[GetStandardStyleOf()]; }

Integer TqvPCStandardPainter::GetContentTabHeight() {
  TqvCustomTabControl* control = GetControl();
  TqvCanvas* canvas = control->GetCanvas();
  canvas->SetFont(control->GetFont());
  // Height is the text height of "Zg" plus 8, or the turned image with its borders plus 6 when
  // that is taller.
  Integer height = canvas->TextHeight("Zg") + 8;
  if (ControlHasImages(control))
    height = std::max(height, control->GetImageList()->GetRotatedImageSize().cy + 2 * control->GetImageBorder() + 6);
  return height;
}

Integer TqvPCStandardPainter::GetTabNormalHeight() {
  const Integer min = GetMinTabHeight();
  // A set TabHeight can only raise the height, and only if it is at least the style's minimum.
  // With minimum 18 and content 21, TabHeight 30 gives 30, while 19 or 10 give 21.
  Integer height = std::max(GetContentTabHeight(), min);
  const Integer tabHeight = GetParentInfo()->GetTabHeight();
  if (tabHeight >= min && tabHeight > height) height = tabHeight;
  return height;
}

Integer TqvPCStandardPainter::GetMinTabNormalWidth() {
  // The width is at least the base minimum and at least the image's length plus 12.
  return std::max(GetMinTabWidthBase(), ImageLengthIn(GetControl()) + 12);
}

Integer TqvPCStandardPainter::GetTabNormalWidth(TqvTab* ATab) {
  const SmallInt tabWidth = GetParentInfo()->GetTabWidth();
  // A fixed TabWidth is returned as it is, without applying the minimum width.
  if (tabWidth > 0) return tabWidth;
  TqvCustomTabControl* control = GetControl();
  const String& caption = ATab->GetDisplayCaption();
  // An empty caption still takes 12, and a caption takes its text width plus 12. With the image
  // length added, the result never falls below GetMinTabNormalWidth.
  const Integer text = caption.empty() ? 12 : TextWidthIn(control, caption) + 12;
  return std::max(ImageLengthIn(control) + text, GetMinTabNormalWidth());
}

TPoint TqvPCStandardPainter::GetTabsIntervals() { return kIntervals[GetStandardStyleOf()]; }

TqvPCMargins TqvPCStandardPainter::GetImageMargins(Integer VisibleIndex) {
  return kImageMargins[GetStandardStyleOf()][IsTabDown(VisibleIndex) ? 1 : 0];
}

TqvPCMargins TqvPCStandardPainter::GetTextMargins(Integer VisibleIndex) {
  return kTextMargins[GetStandardStyleOf()][IsTabDown(VisibleIndex) ? 1 : 0];
}

TPoint TqvPCStandardPainter::GetTextSideMargins(Integer VisibleIndex) {
  return kTextSideMargins[GetStandardStyleOf()][IsTabDown(VisibleIndex) ? 1 : 0];
}

TPoint TqvPCStandardPainter::GetTextSideMarginsCut(Integer VisibleIndex) {
  return kTextSideMarginsCut[GetStandardStyleOf()][IsTabDown(VisibleIndex) ? 1 : 0];
}

// The active tab is drawn down and takes the second entry of each margin table.
bool TqvPCStandardPainter::IsTabDown(Integer VisibleIndex) { return GetParentInfo()->GetTab(VisibleIndex)->IsActive(); }

// ---------------------------------------------------------------------------------------------
// Standard painter: areas and navigator buttons

Integer TqvPCStandardPainter::GetNavigatorButtonBreadth() { return kStandardButtonBreadth; }

Integer TqvPCStandardPainter::GetNavigatorButtonLength(TqvPCNavigatorButton AButton) {
  // Both arrow buttons share one length.
  if (AButton != nbGoDialog) return kStandardArrowLength;
  return GetControl()->IsHorizontalPosition() ? kStandardGoLength : kStandardGoLengthVertical;
}

Integer TqvPCStandardPainter::GetNavigatorAreaLength(TqvPCNavigatorButtons AButtons) {
  // The area is the button lengths, plus the spacing between neighbours, plus an indent at each
  // end. No buttons give 0.
  Integer length = 0, count = 0;
  for (TqvPCNavigatorButton b : {nbTopLeft, nbBottomRight, nbGoDialog})
    if (AButtons & nbBit(b)) {
      length += GetNavigatorButtonLength(b);
      ++count;
    }
  if (count == 0) return 0;
  return length + (count - 1) * GetNavigatorButtonSpacing() + 2 * GetNavigatorButtonsIndent();
}

std::vector<TqvPCNavigatorButton> TqvPCStandardPainter::CalculateNavigatorButtonOrder(TqvPCNavigatorButtons AButtons) {
  // Go is listed next to the tabs: last at the near end and first at the far end. Only buttons in
  // AButtons are kept.
  const bool farEnd = IsNavigatorAtFarEnd(GetParentInfo()->GetNavigatorPosition(), GetControl()->IsHorizontalPosition());
  const std::vector<TqvPCNavigatorButton> order =
      farEnd ? std::vector<TqvPCNavigatorButton>{nbGoDialog, nbTopLeft, nbBottomRight}
             : std::vector<TqvPCNavigatorButton>{nbTopLeft, nbBottomRight, nbGoDialog};
  std::vector<TqvPCNavigatorButton> result;
  for (TqvPCNavigatorButton b : order)
    if (AButtons & nbBit(b)) result.push_back(b);
  return result;
}

TRect TqvPCStandardPainter::CalculateNavigatorArea(TqvPCNavigatorButtons AButtons) {
  // The area sits on the tabs' edge of the control, at the near or far end along the line. No
  // buttons give an empty rect.
  const Integer length = GetNavigatorAreaLength(AButtons);
  if (length == 0) return TRect();
  const Integer breadth = GetNavigatorButtonBreadth();
  const Integer w = GetParentInfo()->GetWidth(), h = GetParentInfo()->GetHeight();
  const TqvTabPosition position = GetParentInfo()->GetTabPosition();
  const bool horizontal = GetControl()->IsHorizontalPosition();
  const bool farEnd = IsNavigatorAtFarEnd(GetParentInfo()->GetNavigatorPosition(), horizontal);
  if (horizontal) {
    const Integer left = farEnd ? w - length : 0;
    const Integer top = position == tpTop ? 0 : h - breadth;
    return Bounds(left, top, length, breadth);
  }
  const Integer top = farEnd ? h - length : 0;
  const Integer left = position == tpLeft ? 0 : w - breadth;
  return Bounds(left, top, breadth, length);
}

void TqvPCStandardPainter::CalculateNavigatorButtons(TqvPCNavigatorButtons AButtons) {
  FNavigatorButtonInfos.clear();
  FNavigatorArea = CalculateNavigatorArea(AButtons);
  if (FNavigatorArea.IsEmpty()) return;
  const bool horizontal = GetControl()->IsHorizontalPosition();
  // Buttons follow one another from the area's start after the indent. Their rects are kept for
  // hit-testing, painting and repaints.
  Integer p = (horizontal ? FNavigatorArea.Left : FNavigatorArea.Top) + GetNavigatorButtonsIndent();
  for (TqvPCNavigatorButton b : CalculateNavigatorButtonOrder(AButtons)) {
    const Integer length = GetNavigatorButtonLength(b);
    const TRect r = horizontal ? Rect(p, FNavigatorArea.Top, p + length, FNavigatorArea.Bottom)
                               : Rect(FNavigatorArea.Left, p, FNavigatorArea.Right, p + length);
    FNavigatorButtonInfos.push_back({b, r});
    p += length + GetNavigatorButtonSpacing();
  }
}

// The line is the control's width or height less the navigator area, and Bounds loses that length
// at the navigator's end. Each call also lays out the navigator buttons again for AButtons, so the
// latest call decides which button rects are kept.
TqvPCTabsArea TqvPCStandardPainter::CalculateTabsArea(TqvPCNavigatorButtons AButtons) {
  TqvPCTabsArea area;
  const Integer w = GetParentInfo()->GetWidth(), h = GetParentInfo()->GetHeight();
  const Integer navigator = GetNavigatorAreaLength(AButtons);
  const bool horizontal = GetControl()->IsHorizontalPosition();
  const bool farEnd = IsNavigatorAtFarEnd(GetParentInfo()->GetNavigatorPosition(), horizontal);
  area.Bounds = Rect(0, 0, w, h);
  if (horizontal) {
    area.LineLength = w - navigator;
    (farEnd ? area.Bounds.Right : area.Bounds.Left) += farEnd ? -navigator : navigator;
  } else {
    area.LineLength = h - navigator;
    (farEnd ? area.Bounds.Bottom : area.Bounds.Top) += farEnd ? -navigator : navigator;
  }
  area.StartRect = area.Bounds;
  // Bands are kept apart by the between-rows interval.
  area.BandGap = GetTabsIntervals().Y;
  CalculateNavigatorButtons(AButtons);
  return area;
}

bool TqvPCStandardPainter::GetNavigatorButtonAt(Integer X, Integer Y, TqvPCNavigatorButton& AButton) {
  // Hit-tests the laid-out buttons in order and reports the first one that contains the point.
  for (const TqvPCNavigatorButtonInfo& info : FNavigatorButtonInfos)
    if (info.Bounds.Contains({X, Y})) {
      AButton = info.Button;
      return true;
    }
  return false;
}

TRect TqvPCStandardPainter::GetGoDialogButtonBounds() {
  for (const TqvPCNavigatorButtonInfo& info : FNavigatorButtonInfos)
    if (info.Button == nbGoDialog && (GetParentInfo()->GetNavigatorButtons() & nbBit(nbGoDialog))) return info.Bounds;
  return TRect();
}

// Starts from the client rect shrunk by AInset and cuts away the bands that hold rows. The before
// band's side moves to that band's end plus a gap, and the after band's side moves to that band's
// start less a gap. ATabSideGap is used for the band on the tab position's side, AOppositeGap for
// the other.
TRect TqvPCStandardPainter::GetCutClientRect(Integer ATabSideGap, Integer AOppositeGap, Integer AInset) {
  const TqvPCPainterParentInfo* info = GetParentInfo();
  TRect r = qvDeflatedRect(Rect(0, 0, info->GetWidth(), info->GetHeight()), AInset);
  // With tabs hidden or no rows, only the inset is applied.
  if (info->GetHideTabs() || info->GetRowCount() == 0) return r;
  const TqvTabPosition position = info->GetTabPosition();
  const bool beforeIsTabSide = position == tpTop || position == tpLeft;
  const bool horizontal = GetControl()->IsHorizontalPosition();
  if (info->GetRowsBeforePage() > 0) {
    const Integer gap = beforeIsTabSide ? ATabSideGap : AOppositeGap;
    Integer& edge = horizontal ? r.Top : r.Left;
    edge = std::max(edge, (horizontal ? info->GetBeforeBand().Bottom : info->GetBeforeBand().Right) + gap);
  }
  if (info->GetRowsBeforePage() < info->GetRowCount()) {
    const Integer gap = beforeIsTabSide ? AOppositeGap : ATabSideGap;
    Integer& edge = horizontal ? r.Bottom : r.Right;
    edge = std::min(edge, (horizontal ? info->GetAfterBand().Top : info->GetAfterBand().Left) - gap);
  }
  return r;
}

// The frame keeps a gap of 2 from both bands and an inset of 2 from the client edge.
TRect TqvPCStandardPainter::GetFrameRect() { return GetCutClientRect(2, 2, 2); }

TRect TqvPCStandardPainter::GetDisplayRect() { return GetFrameRect(); }

// ---------------------------------------------------------------------------------------------
// Standard painter: content of a tab

String TqvPCStandardPainter::CutCaption(const String& ACaption, Integer AAvailable) {
  // Works on caption units, so an accelerator pair is kept or dropped as a whole.
  const std::vector<String> characters = CaptionCharacters(ACaption);
  if (characters.empty()) return String();
  TqvCustomTabControl* control = GetControl();
  auto widthOf = [&](size_t ACount, bool AEllipsis) {
    String prefix;
    for (size_t i = 0; i < ACount; ++i) prefix += characters[i];
    return TextWidthIn(control, GetTabDisplayCaption(prefix) + (AEllipsis ? kEllipsis : ""));
  };
  // The ellipsis is used only if the first unit fits together with it. Otherwise the caption is
  // cut without one and may come out empty.
  const bool ellipsis = widthOf(1, true) <= AAvailable;
  size_t count = 0;
  while (count < characters.size() && widthOf(count + 1, ellipsis) <= AAvailable) ++count;
  String prefix;
  for (size_t i = 0; i < count; ++i) prefix += characters[i];
  return GetTabDisplayCaption(prefix) + (ellipsis ? kEllipsis : "");
}

TqvPCOutTabImageAndTextData TqvPCStandardPainter::CalculateTabImageAndText(Integer VisibleIndex) {
  TqvPCOutTabImageAndTextData data;
  TqvCustomTabControl* control = GetControl();
  TqvTab* tab = GetParentInfo()->GetTab(VisibleIndex);
  const TRect r = tab->GetRect();
  const TqvTabTextOrientation orientation = control->GetTextOrientation();
  // The text frame: along the text's reading direction and across it.
  const Integer w = orientation == ttoHorizontal ? r.Width() : r.Height();
  const Integer h = orientation == ttoHorizontal ? r.Height() : r.Width();

  const bool imageShown = ControlHasImages(control) && control->GetTabImageIndex(tab->GetIndex()) >= 0;
  const TSize imageSize = control->GetImageList()->GetImageSize();
  const Integer border = control->GetImageBorder();
  const bool captionShown = !tab->GetDisplayCaption().empty();
  // reserved is the length in front of the text: the image, its borders and the gap between image
  // and text.
  const Integer reserved = imageShown ? imageSize.cx + 2 * border + GetImageTextGap() : 0;
  TPoint sides = GetTextSideMargins(VisibleIndex);
  data.Text = tab->GetDisplayCaption();
  Integer textWidth = captionShown ? TextWidthIn(control, data.Text) : 0;
  // A caption too wide for the remaining room switches to the cut side margins. It is then cut to
  // that room from the raw caption rather than the display caption.
  if (captionShown && textWidth > w - sides.X - sides.Y - reserved) {
    sides = GetTextSideMarginsCut(VisibleIndex);
    data.Text = CutCaption(tab->GetCaption(), w - sides.X - sides.Y - reserved);
    textWidth = TextWidthIn(control, data.Text);
  }

  TqvPCMargins imageMargins = GetImageMargins(VisibleIndex), textMargins = GetTextMargins(VisibleIndex);
  const TqvTabKind kind = tab->GetKind();
  if (GetPainterClass()->MovesActiveRow() &&
      (kind == tkLeftTopToBottom || kind == tkRightBottomToTop || kind == tkBottomHorizontal)) {
    // The text's top faces the page here.
    ++textMargins.Bottom;
    // The extra pixel is added to the bottom margin before the swap, so it ends up in the top
    // margin.
    std::swap(textMargins.Top, textMargins.Bottom);
    std::swap(imageMargins.Top, imageMargins.Bottom);
  }
  const Integer pairWidth = (imageShown ? imageSize.cx + 2 * border : 0) + (imageShown && captionShown ? GetImageTextGap() : 0) +
                            (captionShown ? textWidth : 0);
  // The image and text pair is centred between the side margins, then shifted by half the
  // difference of the left and right text margins. Example: w 100, sides 2 and 2 and a pair of 60
  // start at 2 + 36 / 2 = 20 before that shift.
  const Integer start = sides.X + (w - sides.X - sides.Y - pairWidth) / 2 + (textMargins.Left - textMargins.Right) / 2;
  TRect imageRect, textRect;
  if (imageShown) {
    // The image is centred across the frame between its top and bottom margins. The text is
    // centred the same way, using the height of "Zg".
    const Integer top = imageMargins.Top + (h - imageMargins.Top - imageMargins.Bottom - imageSize.cy) / 2;
    imageRect = Bounds(start + border, top, imageSize.cx, imageSize.cy);
  }
  if (captionShown && !data.Text.empty()) {
    TqvCanvas* canvas = control->GetCanvas();
    const Integer textHeight = canvas->TextHeight("Zg");
    const Integer top = textMargins.Top + (h - textMargins.Top - textMargins.Bottom - textHeight) / 2;
    // The text starts after the reserved length, which includes the gap whenever the image shows.
    textRect = Bounds(start + reserved, top, textWidth, textHeight);
  }
  // Maps a rect from the text frame to client coordinates; horizontal text is only offset. For
  // bottom-to-top, frame x runs up from the tab's bottom and frame y runs right from its left:
  // frame (0,0,10,5) in tab (100,200,120,300) becomes (100,290,105,300). Top-to-bottom runs x down
  // from the top and y left from the right.
  auto toClient = [&](const TRect& f) -> TRect {
    if (f.IsEmpty()) return TRect();
    switch (orientation) {
      case ttoHorizontal: return qvOffsetRect(f, r.Left, r.Top);
      case ttoBottomToTop: return Rect(r.Left + f.Top, r.Bottom - f.Right, r.Left + f.Bottom, r.Bottom - f.Left);
      case ttoTopToBottom: return Rect(r.Right - f.Bottom, r.Top + f.Left, r.Right - f.Top, r.Top + f.Right);
    }
    return f;
  };
  data.ImageRect = toClient(imageRect);
  data.TextRect = toClient(textRect);
  return data;
}

TColor TqvPCStandardPainter::GetTabTextColor(Integer VisibleIndex) {
  // Hot takes precedence over highlighted, which takes precedence over the font colour.
  TqvTab* tab = GetParentInfo()->GetTab(VisibleIndex);
  if (tab->IsHot()) return GetParentInfo()->GetHotColor();
  if (tab->GetHighlighted()) return clHighlightText;
  return GetParentInfo()->GetFontColor();
}

void TqvPCStandardPainter::DrawTabText(TqvTab* ATab, const TqvPCOutTabImageAndTextData& AData) {
  TqvCustomTabControl* control = GetControl();
  TqvCanvas* canvas = Canvas();
  canvas->SetFont(control->GetFont());
  // The handler may change the font, but the colour is set after it, from GetTabTextColor.
  if (control->OnDrawTabEx) control->OnDrawTabEx(control, ATab, canvas->GetFont());
  canvas->GetFont()->SetColor(GetTabTextColor(ATab->GetVisibleIndex()));
  const bool enabled = ATab->GetRealEnabled();
  const TqvTabTextOrientation orientation = control->GetTextOrientation();
  if (orientation == ttoHorizontal) {
    // A clear brush draws the text without filling behind it; the brush is made solid again
    // afterwards.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->DrawText(AData.Text, AData.TextRect, tfLeft | tfTop | tfSingleLine | tfNoClip, enabled);
    canvas->GetBrush()->SetStyle(bsSolid);
    return;
  }
  if (!ATab->GetRotatedText()) {
    // The tab's own face under the text (a themed face is no single colour) is turned back to
    // reading direction, the text is drawn over it, and the picture turned the way it reads.
    auto bitmap = MakeOwned<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    const TRect& r = AData.TextRect;
    bitmap->SetSize(r.Width(), r.Height());
    TqvCanvas bitmapCanvas(bitmap->GetCanvas());
    bitmapCanvas.CopyRect(Rect(0, 0, r.Width(), r.Height()), canvas->GetCanvas(), r);
    RotateTabBitmap(bitmap.get(), orientation == ttoBottomToTop ? ttoTopToBottom : ttoBottomToTop);
    bitmapCanvas.SetFont(canvas->GetFont());
    bitmapCanvas.GetBrush()->SetStyle(bsClear);
    // Width and height are swapped, because the bitmap now lies in reading direction.
    bitmapCanvas.DrawText(AData.Text, Rect(0, 0, r.Height(), r.Width()), tfLeft | tfTop | tfSingleLine | tfNoClip, enabled);
    RotateTabBitmap(bitmap.get(), orientation);
    ATab->SetRotatedText(std::move(bitmap));
  }
  // The turned picture stays in the tab and is reused on later paints. RepaintTab frees it for
  // vertical text, so it is then built again.
  canvas->Draw(AData.TextRect.Left, AData.TextRect.Top, ATab->GetRotatedText());
}

void TqvPCStandardPainter::DrawTabImageAndText(Integer VisibleIndex, TColor ABackgroundColor) {
  TqvCustomTabControl* control = GetControl();
  TqvTab* tab = GetParentInfo()->GetTab(VisibleIndex);
  const TqvPCOutTabImageAndTextData data = CalculateTabImageAndText(VisibleIndex);
  // Each part is drawn only when CalculateTabImageAndText gave it a non-empty rect.
  if (!data.ImageRect.IsEmpty())
    control->GetImageList()->Draw(Canvas()->GetCanvas(), data.ImageRect.Left, data.ImageRect.Top, tab->GetRealEnabled(),
                                  ABackgroundColor, control->GetTabImageIndex(tab->GetIndex()));
  if (!data.TextRect.IsEmpty()) DrawTabText(tab, data);
}

bool TqvPCStandardPainter::GetTabVisibleRect(Integer VisibleIndex, TRect& R) {
  R = GetParentInfo()->GetTab(VisibleIndex)->GetVisibleRect();
  // Returns false when the tab has no visible rect or the canvas reports that rect as not visible.
  return !R.IsEmpty() && Canvas()->RectVisible(R);
}

void TqvPCStandardPainter::DrawFocusRectOf(Integer VisibleIndex) {
  TqvCustomTabControl* control = GetControl();
  TqvTab* tab = GetParentInfo()->GetTab(VisibleIndex);
  // Only the active, enabled tab of a focused control with a window handle gets the focus rect,
  // drawn 3 inside the tab's rect.
  if (!tab->IsActive() || !tab->GetRealEnabled() || !control->HandleAllocated() || !control->Focused()) return;
  Canvas()->GetPen()->SetColor(GetParentInfo()->GetFontColor());
  Canvas()->DrawFocusRect(qvDeflatedRect(tab->GetRect(), 3));
}

void TqvPCStandardPainter::DrawTab(Integer VisibleIndex) {
  TRect visible;
  if (!GetTabVisibleRect(VisibleIndex, visible)) return;
  TqvCustomTabControl* control = GetControl();
  TqvTab* tab = GetParentInfo()->GetTab(VisibleIndex);
  FDrawnTab = VisibleIndex;
  // An owner-draw handler that clears defaultDraw paints the tab itself. The tab's rect is still
  // excluded, so later painting keeps off it.
  if (control->GetOwnerDraw() && control->OnDrawTab) {
    bool defaultDraw = true;
    control->OnDrawTab(control, tab, defaultDraw);
    if (!defaultDraw) {
      ExcludeClip(visible);
      return;
    }
  }
  // The tab's own parts are clipped to its visible rect. DrawTabBeyondClip runs once that clip is
  // restored, and only then is the rect excluded.
  PushClip(visible);
  PrepareNativeTab(VisibleIndex);
  DrawTabFrame(VisibleIndex);
  DrawTabImageAndText(VisibleIndex, GetTabColor(VisibleIndex));
  DrawFocusRectOf(VisibleIndex);
  PopClip();
  DrawTabBeyondClip(VisibleIndex);
  ExcludeClip(visible);
}

// ---------------------------------------------------------------------------------------------
// Standard painter: painting

void TqvPCStandardPainter::Paint() {
  // Each standard part excludes its rect after drawing, so the background, painted last, fills
  // only what is left.
  TqvPCCustomPainter::Paint();
  PaintBackground();
}

void TqvPCStandardPainter::PaintTabs() {
  Integer first, last;
  GetControl()->GetPlacedTabRange(first, last);
  // Draws every placed tab in visible order, or none when the range is -1.
  for (Integer i = first; first != -1 && i <= last; ++i) DrawTab(i);
}

void TqvPCStandardPainter::PaintBackground() {
  Canvas()->SetBrushColor(GetParentInfo()->GetColor());
  Canvas()->FillRect(Rect(0, 0, GetParentInfo()->GetWidth(), GetParentInfo()->GetHeight()));
}

void TqvPCStandardPainter::Draw3DFrame(const TRect& R, TColor AOuterLT, TColor AInnerLT, TColor AOuterRB, TColor AInnerRB) {
  TqvCanvas* canvas = Canvas();
  // Draws an outer frame on R and an inner frame on R shrunk by 1, each with its own left-top and
  // right-bottom colours.
  canvas->DrawComplexFrame(R, AOuterLT, AOuterRB);
  canvas->DrawComplexFrame(qvDeflatedRect(R, 1), AInnerLT, AInnerRB);
}

void TqvPCStandardPainter::PaintFrame() {
  const TRect frame = GetFrameRect();
  if (frame.IsEmpty()) return;
  Canvas()->SetBrushColor(GetParentInfo()->GetColor());
  Canvas()->FillRect(frame);
  // Deflating by -2 grows the rect, so the 3D frame lies just outside the filled frame rect.
  const TRect outer = qvDeflatedRect(frame, -2);
  Draw3DFrame(outer, clBtnHighlight, cl3DLight, cl3DDkShadow, clBtnShadow);
  ExcludeClip(outer);
}

void TqvPCStandardPainter::PaintNavigatorButtons() {
  const TqvPCNavigatorButtons shown = GetParentInfo()->GetNavigatorButtons();
  for (const TqvPCNavigatorButtonInfo& info : FNavigatorButtonInfos) {
    // Only buttons the control shows are drawn, each clipped to its rect and then excluded.
    if (!(shown & nbBit(info.Button))) continue;
    PushClip(info.Bounds);
    DrawNavigatorButton(info.Button, info.Bounds);
    PopClip();
    ExcludeClip(info.Bounds);
  }
}

TqvScrollDirection TqvPCStandardPainter::GetGlyphDirection(TqvPCNavigatorButton AButton) const {
  // Go points down. Arrows point left and right for top and bottom tabs, and up and down for left
  // and right tabs.
  if (AButton == nbGoDialog) return sdDown;
  const bool horizontal = GetControl()->IsHorizontalPosition();
  if (AButton == nbTopLeft) return horizontal ? sdLeft : sdUp;
  return horizontal ? sdRight : sdDown;
}

void TqvPCStandardPainter::DrawTriangle(const TRect& R, TqvScrollDirection ADirection, Integer ASize, TColor AColor) {
  TqvCanvas* canvas = Canvas();
  canvas->SetBrushColor(AColor);
  const bool vertical = ADirection == sdUp || ADirection == sdDown;
  // ASize lines, the longest 2 * ASize - 1 pixels, centred in R.
  const Integer depth = ASize, base = 2 * ASize - 1;
  const Integer x0 = R.Left + (R.Width() - (vertical ? base : depth)) / 2;
  const Integer y0 = R.Top + (R.Height() - (vertical ? depth : base)) / 2;
  for (Integer i = 0; i < depth; ++i) {
    // Line i from the tip: 2 * i + 1 pixels.
    const Integer from = ASize - 1 - i, to = ASize + i;
    switch (ADirection) {
      case sdUp: canvas->FillRect(Rect(x0 + from, y0 + i, x0 + to, y0 + i + 1)); break;
      // Down and right count lines from the far side, so the tip points that way.
      case sdDown: canvas->FillRect(Rect(x0 + from, y0 + depth - 1 - i, x0 + to, y0 + depth - i)); break;
      case sdLeft: canvas->FillRect(Rect(x0 + i, y0 + from, x0 + i + 1, y0 + to)); break;
      case sdRight: canvas->FillRect(Rect(x0 + depth - 1 - i, y0 + from, x0 + depth - i, y0 + to)); break;
      case sdNone: break;
    }
  }
}

void TqvPCStandardPainter::DrawNavigatorGlyph(TqvPCNavigatorButton AButton, const TRect& R,
                                              TqvPCNavigatorButtonState AState) {
  const Integer size = AButton == nbGoDialog ? kGoGlyphSize : kArrowGlyphSize;
  const TqvScrollDirection direction = GetGlyphDirection(AButton);
  // A disabled button, or any button of a disabled control, gets an etched glyph: a highlight copy
  // one pixel down-right under a shadow copy.
  if (AState == nbsDisabled || !GetControl()->GetEnabled()) {
    DrawTriangle(qvOffsetRect(R, 1, 1), direction, size, clBtnHighlight);
    DrawTriangle(R, direction, size, clBtnShadow);
    return;
  }
  // A pressed glyph shifts one pixel down-right, and a hot glyph takes the hot colour.
  const TRect glyph = AState == nbsPressed ? qvOffsetRect(R, 1, 1) : R;
  DrawTriangle(glyph, direction, size, AState == nbsHotTrack ? GetParentInfo()->GetHotColor() : clBtnText);
}

void TqvPCStandardPainter::DrawNavigatorButton(TqvPCNavigatorButton AButton, const TRect& R) {
  const TqvPCNavigatorButtonState state = GetParentInfo()->GetNavigatorButtonState(AButton);
  // A pressed button swaps the light and dark frame colours so it looks sunk.
  if (state == nbsPressed)
    Draw3DFrame(R, clBtnShadow, cl3DDkShadow, clBtnHighlight, cl3DLight);
  else
    Draw3DFrame(R, cl3DLight, clBtnHighlight, cl3DDkShadow, clBtnShadow);
  Canvas()->SetBrushColor(clBtnFace);
  // The face inside the two-pixel frame is filled before the glyph is drawn on it.
  Canvas()->FillRect(qvDeflatedRect(R, 2));
  DrawNavigatorGlyph(AButton, R, state);
}

// ---------------------------------------------------------------------------------------------
// Standard painter: repaints

void TqvPCStandardPainter::RepaintNavigatorButton(TqvPCNavigatorButton AButton, TqvPCNavigatorButtonState) {
  // The state is ignored; the button's whole rect is invalidated.
  for (const TqvPCNavigatorButtonInfo& info : FNavigatorButtonInfos)
    if (info.Button == AButton) Invalidate(info.Bounds);
}

void TqvPCStandardPainter::RepaintNavigatorArea() { Invalidate(FNavigatorArea); }

void TqvPCStandardPainter::RepaintTab(Integer VisibleIndex, TqvTabChangeKind AKind) {
  // Indexes outside the visible tabs are ignored.
  if (VisibleIndex < 0 || VisibleIndex >= GetParentInfo()->GetVisibleTabCount()) return;
  TqvTab* tab = GetParentInfo()->GetTab(VisibleIndex);
  // Vertical text drops its cached turned picture, so the next paint builds it again.
  if (GetControl()->IsTextVertical()) tab->FreeRotatedText();
  if (AKind == tckActive && !tab->IsActive() && GetPainterClass()->MovesActiveRow()) {
    // A formerly active tab that grew covered its neighbours: its whole band is repainted.
    const TqvTabSide side = tab->GetSide();
    Invalidate(side == tsTop || side == tsLeft ? GetParentInfo()->GetBeforeBand() : GetParentInfo()->GetAfterBand());
    return;
  }
  Invalidate(tab->GetVisibleRect());
}
