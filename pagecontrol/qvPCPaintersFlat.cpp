// The Flat painter: flat tabs on a band of the light face colour; the active tab is outlined,
// grows by a pixel and joins the page.
#include <algorithm>

#include "lookandfeel/qvLookAndFeels.h"
#include "lookandfeel/zmThemeManager.h"
#include "pagecontrol/qvPCPainters.h"
#include "platform/forms/ImgList.h"

QJ_IMPLEMENT_CLASS(TqvPCFlatPainter)

namespace {

// Also places the navigator area at this distance from the end it sits at. CalculateTabsArea
// subtracts it twice from the line length: a width of 200 with a 40-pixel navigator leaves 200 -
// 40 - 12 = 148.
constexpr Integer kLineInset = 6;     // from both ends of the line
constexpr Integer kTabSideInset = 3;  // from the tab-side edge
// How far the navigator buttons sit from the tab-side edge, across the line.
constexpr Integer kNavigatorInset = 6;
constexpr Integer kFrameTabSideGap = 2;
constexpr Integer kFrameOppositeGap = 5;

// An image list whose image size has a zero or negative dimension counts as having no images, even
// when it holds some.
bool HasImages(TqvCustomTabControl* AControl) {
  const TSize size = AControl->GetImageList()->GetImageSize();
  return AControl->GetImageList()->HasImages() && size.cx > 0 && size.cy > 0;
}

}  // namespace

// Returns false for a null look and feel and for any kind but lfUltraFlat. It also returns false
// when native style is on and tab themes are available.
bool TqvPCFlatPainter::DefaultForLookAndFeel(TqvLookAndFeel* ALookAndFeel) {
  if (!ALookAndFeel || ALookAndFeel->GetKind() != lfUltraFlat) return false;
  return !(ALookAndFeel->GetNativeStyle() && AreThemesAvailable(ThemeClassMask(totTab)));
}

// Four pixels less than the standard painter's content height, since flat tabs have no raised
// border.
Integer TqvPCFlatPainter::GetContentTabHeight() { return TqvPCStandardPainter::GetContentTabHeight() - 4; }

// The parent's tab height minus 4 wins only when it is at least the minimum and taller than the
// content. With min 14 and content 16, a parent height of 24 gives 20. A parent height of 12 gives
// 8, which is below the minimum, so the result stays 16.
Integer TqvPCFlatPainter::GetTabNormalHeight() {
  const Integer min = GetMinTabHeight();
  Integer height = std::max(GetContentTabHeight(), min);
  const Integer tabHeight = GetParentInfo()->GetTabHeight() - 4;
  if (tabHeight >= min && tabHeight > height) height = tabHeight;
  return height;
}

// Without images this is 12. With images it is the rotated image width, two image borders and 16;
// a 16-pixel image with border 2 gives 36.
Integer TqvPCFlatPainter::GetMinTabNormalWidth() {
  TqvCustomTabControl* control = GetControl();
  if (!HasImages(control)) return 12;
  return control->GetImageList()->GetRotatedImageSize().cx + 2 * control->GetImageBorder() + 16;
}

// A set tab width is used as is when it reaches the minimum. Otherwise the width is measured: the
// image part, plus the caption width and 9, never below the minimum. The canvas takes the
// control's font first because TextWidth measures with the current font.
Integer TqvPCFlatPainter::GetTabNormalWidth(TqvTab* ATab) {
  const Integer min = GetMinTabNormalWidth();
  const SmallInt tabWidth = GetParentInfo()->GetTabWidth();
  if (tabWidth >= min) return tabWidth;
  TqvCustomTabControl* control = GetControl();
  const Integer image =
      HasImages(control) ? control->GetImageList()->GetRotatedImageSize().cx + 2 * control->GetImageBorder() + 4 : 0;
  const String& caption = ATab->GetDisplayCaption();
  TqvCanvas* canvas = control->GetCanvas();
  canvas->SetFont(control->GetFont());
  // An empty caption still reserves 12 pixels; a caption 40 pixels wide gives 49.
  const Integer text = caption.empty() ? 12 : canvas->TextWidth(caption) + 9;
  return std::max(image + text, min);
}

// Only the active tab is corrected: one pixel outwards on each side (left, top, right, bottom).
// This is the growth that lets it overlap its neighbours.
TqvTabCorrection TqvPCFlatPainter::GetTabCorrection(Integer VisibleIndex) {
  if (!GetParentInfo()->GetTab(VisibleIndex)->IsActive()) return {};
  return {-1, -1, 1, 1};
}

// The axes swap when rotated. GetTabsIntervals().Y feeds BandGap in CalculateTabsArea: 6 gives a
// gap of 5, 1 gives 0.
TPoint TqvPCFlatPainter::GetTabsIntervals() { return GetParentInfo()->GetRotate() ? TPoint{6, 1} : TPoint{1, 6}; }

// The active tab gets one pixel more on the left to make up for its growth.
TqvPCMargins TqvPCFlatPainter::GetImageMargins(Integer VisibleIndex) {
  return GetParentInfo()->GetTab(VisibleIndex)->IsActive() ? TqvPCMargins{3, 0, 0, 0} : TqvPCMargins{2, 0, 0, 0};
}

TqvPCMargins TqvPCFlatPainter::GetTextMargins(Integer VisibleIndex) {
  const bool active = GetParentInfo()->GetTab(VisibleIndex)->IsActive();
  TqvPCMargins margins = active ? TqvPCMargins{6, 2, 3, -1} : TqvPCMargins{5, 2, 3, -1};
  // Both states then end with the same left margin when images show: 6 + 1 = 5 + 2 = 7.
  if (HasImages(GetControl())) margins.Left += active ? 1 : 2;
  return margins;
}

TPoint TqvPCFlatPainter::GetTextSideMargins(Integer VisibleIndex) {
  return GetParentInfo()->GetTab(VisibleIndex)->IsActive() ? TPoint{3, 3} : TPoint{2, 2};
}

// Inactive, unhighlighted tabs take the same light face colour PaintTabs fills the bands with, so
// they blend into the band.
TColor TqvPCFlatPainter::GetTabColor(Integer VisibleIndex) {
  TqvTab* tab = GetParentInfo()->GetTab(VisibleIndex);
  if (tab->IsActive()) return clBtnFace;
  return tab->GetHighlighted() ? clHighlight : GetPCLightFaceColor();
}


// Returns an empty rectangle when there are no buttons to show. Example with top tabs, width 300,
// length 40 and npRightTop: left = 300 - 6 - 40 = 254, top = 6.
TRect TqvPCFlatPainter::CalculateNavigatorArea(TqvPCNavigatorButtons AButtons) {
  const Integer length = GetNavigatorAreaLength(AButtons);
  if (length == 0) return TRect();
  const Integer breadth = GetNavigatorButtonBreadth();
  const Integer w = GetParentInfo()->GetWidth(), h = GetParentInfo()->GetHeight();
  const TqvPCNavigatorPosition np = GetParentInfo()->GetNavigatorPosition();
  switch (GetParentInfo()->GetTabPosition()) {
    case tpTop:
    case tpBottom: {
      const bool farEnd = np == npRightTop || np == npRightBottom;
      const Integer left = farEnd ? w - kLineInset - length : kLineInset;
      const Integer top = GetParentInfo()->GetTabPosition() == tpTop ? kNavigatorInset : h - kNavigatorInset - breadth;
      return Bounds(left, top, length, breadth);
    }
    case tpLeft:
    case tpRight: {
      const bool farEnd = np == npLeftBottom || np == npRightBottom;
      const Integer top = farEnd ? h - kLineInset - length : kLineInset;
      const Integer left = GetParentInfo()->GetTabPosition() == tpLeft ? kNavigatorInset : w - kNavigatorInset - breadth;
      return Bounds(left, top, breadth, length);
    }
  }
  // Reached only for a tab position outside the four handled ones.
  return TRect();
}

// The start rectangle is inset along the line and from the tab-side edge. The navigator length is
// cut from the same end CalculateNavigatorArea puts the buttons at. Bounds then widen it by a
// pixel on every side but the page side, room for the active tab's growth. Example: 300 by 200,
// tpTop, 40-pixel navigator on the left gives start (46, 3, 294, 200), LineLength 248 and Bounds
// (45, 2, 295, 200).
TqvPCTabsArea TqvPCFlatPainter::CalculateTabsArea(TqvPCNavigatorButtons AButtons) {
  TqvPCTabsArea area;
  const Integer w = GetParentInfo()->GetWidth(), h = GetParentInfo()->GetHeight();
  const Integer navigator = GetNavigatorAreaLength(AButtons);
  const TqvTabPosition position = GetParentInfo()->GetTabPosition();
  const TqvPCNavigatorPosition np = GetParentInfo()->GetNavigatorPosition();
  TRect start = Rect(0, 0, w, h);
  TqvTabCorrection move;
  switch (position) {
    case tpTop:
      start = Rect(kLineInset, kTabSideInset, w - kLineInset, h);
      move = {-1, -1, 1, 0};
      break;
    case tpBottom:
      start = Rect(kLineInset, 0, w - kLineInset, h - kTabSideInset);
      move = {-1, 0, 1, 1};
      break;
    case tpLeft:
      start = Rect(kTabSideInset, kLineInset, w, h - kLineInset);
      move = {-1, -1, 0, 1};
      break;
    case tpRight:
      start = Rect(0, kLineInset, w - kTabSideInset, h - kLineInset);
      move = {0, -1, 1, 1};
      break;
  }
  if (position == tpTop || position == tpBottom) {
    if (np == npRightTop || np == npRightBottom)
      start.Right -= navigator;
    else
      start.Left += navigator;
    area.LineLength = w - navigator - 2 * kLineInset;
  } else {
    if (np == npLeftBottom || np == npRightBottom)
      start.Bottom -= navigator;
    else
      start.Top += navigator;
    area.LineLength = h - navigator - 2 * kLineInset;
  }
  area.StartRect = start;
  area.Bounds = Rect(start.Left + move.Left, start.Top + move.Top, start.Right + move.Right, start.Bottom + move.Bottom);
  area.BeforeBandAdjust = position == tpTop || position == tpLeft ? 1 : 0;
  area.AfterBandAdjust = position == tpBottom || position == tpRight ? -1 : 0;
  area.BandGap = GetTabsIntervals().Y - 1;
  CalculateNavigatorButtons(AButtons);
  return area;
}

// The page frame, which is also the display area, so page content fills all of it.
TRect TqvPCFlatPainter::GetFrameRect() { return GetCutClientRect(kFrameTabSideGap, kFrameOppositeGap, 0); }

TRect TqvPCFlatPainter::GetDisplayRect() { return GetFrameRect(); }

// An empty frame paints nothing. After the fill, the frame is excluded from clipping so that later
// painting cannot cover it.
void TqvPCFlatPainter::PaintFrame() {
  const TRect frame = GetFrameRect();
  if (frame.IsEmpty()) return;
  Canvas()->SetBrushColor(GetParentInfo()->GetColor());
  Canvas()->FillRect(frame);
  ExcludeClip(frame);
}

// Each row is painted active tab first, then the others in order. Separators and finally the bands
// follow, each excluded from clipping once painted.
void TqvPCFlatPainter::PaintTabs() {
  TqvCustomTabControl* control = GetControl();
  const TqvPCPainterParentInfo* info = GetParentInfo();
  const TqvPCLineIndexBoundsArray rows = control->GetRowBounds();
  const Integer active = info->GetActiveVisibleIndex();
  const bool horizontal = control->IsHorizontalPosition();
  TqvCanvas* canvas = Canvas();
  for (const TqvPCLineIndexBounds& row : rows) {
    // A row whose First is -1 holds no tabs.
    if (row.First == -1) continue;
    // The active tab of the row first: it grows over its neighbours.
    if (active >= row.First && active <= row.Last) DrawTab(active);
    for (Integer i = row.First; i <= row.Last; ++i) {
      if (i != active) DrawTab(i);
      // Between two inactive neighbours, a line of the face colour.
      if (i < row.Last && i != active && i + 1 != active) {
        const TRect a = info->GetTab(i)->GetFullRect(), b = info->GetTab(i + 1)->GetFullRect();
        // The smaller far edge is taken, so the one-pixel line lands on the boundary between the
        // two tabs; tabs spanning 10 to 60 and 61 to 120 give a line at 60.
        const Integer edge = horizontal ? std::min(a.Right, b.Right) : std::min(a.Bottom, b.Bottom);
        const TRect line = horizontal ? Rect(edge, a.Top, edge + 1, a.Bottom) : Rect(a.Left, edge, a.Right, edge + 1);
        canvas->SetBrushColor(clBtnFace);
        canvas->FillRect(line);
        ExcludeClip(line);
      }
    }
  }
  // What the tabs left of the bands.
  canvas->SetBrushColor(GetPCLightFaceColor());
  for (bool before : {true, false}) {
    // The before band is filled only when rows lie before the page, and the after band only when
    // not all rows do. With 3 rows, 1 before the page fills both; with 0 before, only the after
    // band is filled.
    const bool holdsRows = before ? info->GetRowsBeforePage() > 0 : info->GetRowsBeforePage() < info->GetRowCount();
    if (!holdsRows) continue;
    const TRect& band = before ? info->GetBeforeBand() : info->GetAfterBand();
    canvas->FillRect(band);
    ExcludeClip(band);
  }
}

void TqvPCFlatPainter::DrawTabFrame(Integer VisibleIndex) {
  TqvTab* tab = GetParentInfo()->GetTab(VisibleIndex);
  const TRect r = tab->GetRect();
  TqvCanvas* canvas = Canvas();
  canvas->SetBrushColor(GetTabColor(VisibleIndex));
  canvas->FillRect(r);
  // Inactive tabs stay flat fills without an outline.
  if (!tab->IsActive()) return;
  // White on the light sides, the text colour on the dark ones; the side at the page stays open.
  TqvBorders light = qvBorder(bLeft) | qvBorder(bTop), dark = qvBorder(bRight) | qvBorder(bBottom);
  // The side facing the page is dropped. For tsTop the bottom goes, leaving white left and top and
  // a text-coloured right.
  switch (tab->GetSide()) {
    case tsTop: dark &= ~qvBorder(bBottom); break;
    case tsBottom: light &= ~qvBorder(bTop); break;
    case tsLeft: dark &= ~qvBorder(bRight); break;
    case tsRight: light &= ~qvBorder(bLeft); break;
  }
  canvas->FrameRect(r, clWhite, 1, light);
  canvas->FrameRect(r, clBtnText, 1, dark);
}

// The border is the highlight colour only when pressed. The 1-pixel inset interior takes the face
// colour when pressed or hot-tracked, and the light face colour otherwise. The glyph is drawn
// last, over the fill.
void TqvPCFlatPainter::DrawNavigatorButton(TqvPCNavigatorButton AButton, const TRect& R) {
  const TqvPCNavigatorButtonState state = GetParentInfo()->GetNavigatorButtonState(AButton);
  TqvCanvas* canvas = Canvas();
  canvas->FrameRect(R, state == nbsPressed ? clBtnHighlight : clBtnText);
  canvas->SetBrushColor(state == nbsPressed || state == nbsHotTrack ? clBtnFace : GetPCLightFaceColor());
  canvas->FillRect(qvDeflatedRect(R, 1));
  DrawNavigatorGlyph(AButton, R, state);
}

