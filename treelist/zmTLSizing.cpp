// The tree list's sizing and its header and band drag and drop: sizing lines with their limits
// and snapping, widths absorbed by the neighbours, drop positions, the drag feedback popups and
// finishing or cancelling an interaction.
#include <algorithm>
#include <numeric>
#include <utility>

#include "platform/forms/Forms.h"
#include "platform/os/Gdi.h"
#include "platform/os/GdiScopes.h"
#include "platform/rtl/Scopes.h"
#include "treelist/zmTL.h"
#include "treelist/zmTLFeedback.h"
#include "treelist/zmTLHelpers.h"
#include "treelist/zmTLResources.h"

namespace {

// Bound used when a sizing line has no limit: GetSizingLimits starts Min at its negative and Max
// at it, and keeps it where a band or column may grow without limit.
constexpr Integer kUnlimited = 100000;
// Width in pixels of the zone at each side of the scroll area where DragStep starts horizontal
// auto-scrolling.
constexpr Integer kSizingScrollZone = 12;

// New widths for Items whose total becomes Total: each in proportion, the last the rest.
std::vector<Integer> Distribute(const std::vector<Integer>& Items, Integer Total) {
  // For example, Items {30, 70} with Total 50 give a sum of 100, so the first width is MulDiv(30,
  // 50, 100) = 15 and the last is 50 - 15 = 35.
  Integer sum = std::accumulate(Items.begin(), Items.end(), 0);
  std::vector<Integer> result(Items.size());
  // With no items or a zero sum the input is returned as it is and Total is ignored, because there
  // is no proportion to apply.
  if (Items.empty() || sum == 0) return Items;
  Integer handed = 0;
  for (size_t i = 0; i + 1 < Items.size(); ++i) {
    result[i] = MulDiv(Items[i], Total, sum);
    handed += result[i];
  }
  // The last item takes the remainder, so the results always add up to exactly Total whatever
  // MulDiv rounded away.
  result.back() = Total - handed;
  return result;
}

}  // namespace

// The feedback windows are placed in screen coordinates, so client rectangles are shifted by the
// screen position of the client origin.
TRect TCustomzmTreeList::ClientToScreenRect(const TRect& R) {
  TPoint origin = ClientToScreen(Point(0, 0));
  return Rect(R.Left + origin.X, R.Top + origin.Y, R.Right + origin.X, R.Bottom + origin.Y);
}

// ---------------------------------------------------------------------------------------------
// Sizing

void TCustomzmTreeList::GetSizingLimits(Integer& Left, Integer& Min, Integer& Max) {
  // Left is the edge the new size is measured from, since FinishSizing subtracts it from the final
  // position. For band-row and header-row sizing, Min and Max are both set to the snapped position
  // of FSizingLinePos, so clamping moves the line onto a whole row count.
  TzmTreeListDrawInfo info;
  CalcDrawInfo(info);
  const TzmTreeListHitTestInfo& hit = FPressHitInfo;
  Integer lead = GetLeadingWidth();
  Left = 0;
  Min = -kUnlimited;
  Max = kUnlimited;
  switch (FInteractionState) {
    case tlsBandSizing: {
      auto item = std::find_if(info.Bands.begin(), info.Bands.end(),
                               [&](const TzmTreeListBandDrawItem& b) { return b.BandIndex == hit.BandIndex; });
      if (item != info.Bands.end()) Left = item->Bounds.Left;
      // The first band also covers the leading area, so its minimum right edge is pushed out by
      // the leading width.
      Min = Left + GetBandMinWidth(hit.BandIndex) + (hit.BandIndex == 0 ? lead : 0);
      // The limit of ClientBounds.Right - 2 keeps the 2-pixel band sizing line inside the client
      // area.
      Max = IsBandSizingUnlimited(hit.BandIndex) ? kUnlimited : info.ClientBounds.Right - 2;
      break;
    }
    case tlsColumnSizing: {
      auto item = std::find_if(info.Headers.begin(), info.Headers.end(),
                               [&](const TzmTreeListHeaderDrawItem& h) { return h.ColumnIndex == hit.ColumnIndex; });
      // When the pressed column has no drawn header, Left stays 0 and the line is left unlimited.
      if (item == info.Headers.end()) break;
      Left = item->Bounds.Left;
      Min = Left + GetColumnMinWidth(hit.ColumnIndex) + (item->FirstOverall ? lead : 0);
      auto band = std::find_if(info.Bands.begin(), info.Bands.end(),
                               [&](const TzmTreeListBandDrawItem& b) { return b.BandIndex == item->BandIndex; });
      // The column may grow without limit only outside auto width. A header-only layout stops it
      // at the client edge. Otherwise it stops at its band's right edge, or at its own right edge
      // when the band is not drawn.
      if (!IsAutoWidth() && IsColumnSizingUnlimited(hit.ColumnIndex)) Max = kUnlimited;
      else if (IsHeaderOnlyLayout()) Max = info.ClientBounds.Right - 1;
      else Max = band != info.Bands.end() ? band->Bounds.Right : item->Bounds.Right;
      break;
    }
    case tlsBandRowSizing: {
      if (info.BandRowRect.IsEmpty()) break;
      // The count moves to n rows once the line passes the midpoint between the heights for n - 1
      // and n rows. With heights 20, 40 and 60 for one to three rows and top 0, a line at 35
      // passes the midpoint 30 and snaps to 40, but stops short of 50, so the result is two rows.
      Integer top = info.BandRowRect.Top, snapped = top + BandRowHeightFor(1);
      for (Integer n = 2; n <= GetBandMaxRowCount(); ++n) {
        Integer lower = top + BandRowHeightFor(n - 1), upper = top + BandRowHeightFor(n);
        if (FSizingLinePos < (lower + upper) / 2) break;
        snapped = upper;
      }
      // A line above half the single-row height snaps to one pixel above that half instead of to
      // the one-row boundary.
      if (FSizingLinePos < top + BandRowHeightFor(1) / 2) snapped = top + BandRowHeightFor(1) / 2 - 1;
      Min = Max = snapped;
      break;
    }
    case tlsHeaderRowSizing: {
      Integer height = FMetrics.HeaderRowHeight;
      if (info.HeaderRect.IsEmpty() || height <= 0) break;
      // The line rounds to the nearest whole row. With top 0, height 20 and the line at 31, (31 +
      // 10) / 20 = 2 rows, so the line sits at 40. The upper bound is at least 1, so the clamp
      // range stays valid when no maximum count is set.
      Integer n = std::clamp((FSizingLinePos + height / 2 - info.HeaderRect.Top) / height, 1,
                             std::max(GetHeaderPanelMaxRowCount(), 1));
      Min = Max = info.HeaderRect.Top + n * height;
      break;
    }
    case tlsRowSizing: {
      TRect row = GetNodeRect(hit.Node);
      if (row == zmNoRect) break;
      // The row top is the reference edge, so position minus Left in FinishSizing is the new row
      // height.
      Left = row.Top;
      // The smallest row is the node's height at the minimum row height.
      Min = row.Top + GetNodeRowHeight(hit.Node, FMetrics.MinRowHeight, true);
      // The line stays one pixel above the footer, or above the client bottom when there is no
      // footer.
      Max = (info.FooterRect.IsEmpty() ? info.ClientBounds.Bottom : info.FooterRect.Top) - 1;
      break;
    }
    default:
      break;
  }
  // Raising Max to at least Min keeps the callers' std::clamp range valid, because clamp requires
  // the low bound not to exceed the high one.
  Max = std::max(Max, Min);
}

void TCustomzmTreeList::StartSizing(TzmTreeListState State, Integer Position) {
  SetInteractionState(State);
  // The start position is kept so that FinishSizing can tell whether the line moved at all.
  FSizingLinePos = FSizingStartPos = Position;
  ShowSizingLine();
}

void TCustomzmTreeList::ShowSizingLine() {
  // Nothing is drawn while feedback is hidden through HideDragFeedback or before the window handle
  // exists. The feedback window is created on first use.
  if (!IsSizingState(FInteractionState) || FDragFeedbackHideCount > 0 || !HandleAllocated()) return;
  if (!FSizingLine) FSizingLine = MakeOwned<TFeedbackWindow>(nullptr);
  TzmTreeListDrawInfo info;
  CalcAreaRects(info);
  TRect line;
  bool vertical = FInteractionState == tlsBandSizing || FInteractionState == tlsColumnSizing;
  if (vertical) {
    // A vertical line starts at the band row for band sizing when that row exists, and otherwise
    // at the header top. It runs down to the bottom of the rows, 2 pixels wide for bands and 1
    // pixel for columns.
    Integer top = FInteractionState == tlsBandSizing && !info.BandRowRect.IsEmpty() ? info.BandRowRect.Top
                                                                                   : info.HeaderRect.Top;
    line = Rect(FSizingLinePos, top, FSizingLinePos + (FInteractionState == tlsBandSizing ? 2 : 1), info.RowsRect.Bottom);
  } else {
    // A horizontal line spans the client width: 1 pixel for a data row, 2 pixels for band-row or
    // header-row sizing.
    Integer thickness = FInteractionState == tlsRowSizing ? 1 : 2;
    line = Rect(info.ClientBounds.Left, FSizingLinePos, info.ClientBounds.Right, FSizingLinePos + thickness);
  }
  FSizingLine->ShowRect(ClientToScreenRect(line), clBlack);
}

void TCustomzmTreeList::MoveSizingLine(Integer Position) {
  Integer left, least, most;
  // The limits for snapping states depend on FSizingLinePos. The requested position is therefore
  // put there while the limits are computed, and the old value is restored before it is compared.
  Integer saved = std::exchange(FSizingLinePos, Position);
  GetSizingLimits(left, least, most);
  Integer clamped = std::clamp(Position, least, most);
  FSizingLinePos = saved;
  // The line is redrawn only when the clamped position actually changes.
  if (clamped == FSizingLinePos) return;
  FSizingLinePos = clamped;
  ShowSizingLine();
}

void TCustomzmTreeList::FinishSizing() {
  // The state is captured before it is reset to idle, and GetSizingLimits runs while it is still
  // set, because both the limits and the switch below depend on it.
  TzmTreeListState state = FInteractionState;
  if (FSizingLine) FSizingLine->HideFeedback();
  Integer left, least, most;
  GetSizingLimits(left, least, most);
  Integer position = std::clamp(FSizingLinePos, least, most);
  // Band, column and row sizing do nothing unless the final clamped position differs from the
  // start. Band-row and header-row counts are applied either way.
  bool moved = position != FSizingStartPos;
  const TzmTreeListHitTestInfo hit = FPressHitInfo;
  SetInteractionState(tlsIdle);
  switch (state) {
    case tlsBandSizing:
      if (!moved) break;
      // The band sizing line is 2 pixels wide, so its right side is the band's new right edge.
      // With the band's left at 100 and the line at 198, the width is 100.
      if (IsAutoWidth()) SetBandWidthAuto(hit.BandIndex, position - left + 2);
      else SetBandWidthScaled(hit.BandIndex, position - left + 2);
      DoColumnsWidthChanged();
      break;
    case tlsColumnSizing: {
      if (!moved) break;
      Integer band = VisibleBandOfColumn(hit.ColumnIndex);
      // The spread variant, which changes the band width, is used only in the default layout,
      // outside auto width and with a single header row. Every other case keeps the row total by
      // taking the change from neighbouring columns.
      if (UsesDefaultLayout() && !IsAutoWidth() && GetHeaderRowCount(band) <= 1)
        SetColumnWidthSpread(band, hit.ColumnIndex, position - left + 1);
      else
        SetColumnWidthInRow(band, hit.ColumnIndex, position - left + 1);
      DoColumnsWidthChanged();
      break;
    }
    case tlsBandRowSizing: SetBandRowCount(BandRowCountAt(position)); break;
    case tlsHeaderRowSizing: SetHeaderPanelRowCount(HeaderRowCountAt(position)); break;
    case tlsRowSizing:
      // Left is the row top, so position - left is the requested height in pixels.
      if (moved && hit.Node) SetRowHeight(RowHeightAt(hit.Node, position - left));
      break;
    default:
      break;
  }
}

// The search returns the largest row-height value whose node height still fits Height. If even the
// minimum does not fit, it returns the current FMetrics.RowHeight instead.
Integer TCustomzmTreeList::RowHeightAt(TzmTreeListNode* Node, Integer Height) {
  Integer line = FMetrics.MinRowHeight;
  if (GetNodeRowHeight(Node, line, true) > Height) return FMetrics.RowHeight;
  while (GetNodeRowHeight(Node, line + 1, true) <= Height) ++line;
  return line;
}

// ---------------------------------------------------------------------------------------------
// Widths absorbed by the neighbours

void TCustomzmTreeList::SetBandWidthAuto(Integer VisibleBand, Integer Width) {
  // In auto width the total band width stays fixed, so neighbouring bands take up the change.
  // Widths {100, 200, 100} with band 1 sized to 250 give band 2 a new total of 100 + 200 - 250 =
  // 50, which yields {100, 250, 50}.
  Integer count = GetVisibleBandCount(), lead = GetLeadingWidth();
  // An out-of-range band index is ignored.
  if (VisibleBand < 0 || VisibleBand >= count) return;
  TUpdateScope update(this);
  std::vector<Integer> widths(static_cast<size_t>(count));
  for (Integer b = 0; b < count; ++b) widths[static_cast<size_t>(b)] = GetBandDisplayWidth(b);
  Integer old = widths[static_cast<size_t>(VisibleBand)];
  // The width from the sizing line includes the leading area for the first band, but the stored
  // display width does not.
  if (VisibleBand == 0) Width -= lead;
  // The bands after the sized one absorb the change; all before it when it is the last.
  Integer first = VisibleBand == count - 1 ? 0 : VisibleBand + 1, last = VisibleBand == count - 1 ? VisibleBand : count;
  std::vector<Integer> absorbing(widths.begin() + first, widths.begin() + last);
  Integer total = std::accumulate(absorbing.begin(), absorbing.end(), 0);
  // With no width to take from, nothing changes.
  if (total == 0) return;
  // The absorbing total never goes below zero. When the sized band grows past it, the overall
  // width grows instead.
  Integer newTotal = std::max(total + old - Width, 0);
  std::vector<Integer> shares = Distribute(absorbing, newTotal);
  ScaleBandWidths(newTotal, total);
  widths[static_cast<size_t>(VisibleBand)] = Width;
  std::copy(shares.begin(), shares.end(), widths.begin() + first);
  for (Integer b = 0; b < count; ++b) {
    // In the default layout each band is set through SetBandWidthScaled, so its columns are scaled
    // along with it. Otherwise only the band width is set.
    if (UsesDefaultLayout()) SetBandWidthScaled(b, widths[static_cast<size_t>(b)]);
    else SetVisibleBandWidth(b, widths[static_cast<size_t>(b)]);
  }
}

void TCustomzmTreeList::SetBandWidthScaled(Integer VisibleBand, Integer Width) {
  // Each header column of the band is scaled by Width / old. With old 200 and Width 300, a
  // 50-pixel column becomes 75. The scaling is skipped when old is 0, because there is no ratio to
  // scale by.
  Integer old = GetBandDisplayWidth(VisibleBand);
  // A scope is opened only when updates are not already locked, as they are when SetBandWidthAuto
  // calls in.
  TUpdateScope update(IsUpdateLocked() ? nullptr : this);
  if (old > 0)
    for (Integer r = 0; r < GetHeaderRowCount(VisibleBand); ++r)
      for (Integer c = 0; c < GetHeaderColCount(VisibleBand, r); ++c) {
        Integer column = GetHeaderColumnIndex(VisibleBand, r, c);
        SetColumnWidth(column, MulDiv(GetColumnDisplayWidth(column), Width, old));
      }
  ScaleColumnWidths(VisibleBand, Width, old);
  SetVisibleBandWidth(VisibleBand, Width);
}

void TCustomzmTreeList::SetColumnWidthInRow(Integer VisibleBand, Integer Column, Integer Width) {
  TUpdateScope update(this);
  // The band lists are rebuilt before the row and column indexes of the header grid are read.
  RebuildBandLists();
  Integer row = GetColumnRowIndex(Column), count = GetHeaderColCount(VisibleBand, row);
  std::vector<Integer> columns, widths;
  Integer at = -1;
  for (Integer c = 0; c < count; ++c) {
    columns.push_back(GetHeaderColumnIndex(VisibleBand, row, c));
    widths.push_back(GetColumnDisplayWidth(columns.back()));
    if (columns.back() == Column) at = c;
  }
  // A column that is not in this row of the band leaves everything unchanged.
  if (at < 0) return;
  Integer oldRow = std::accumulate(widths.begin(), widths.end(), 0);
  Integer old = widths[static_cast<size_t>(at)];
  // The columns to the right take up the change, or all those to its left when the sized column is
  // last. A row {80, 120} with the first column sized to 100 becomes {100, 100}. A single column
  // has no neighbours, so only its own width changes.
  Integer first = at == count - 1 ? 0 : at + 1, last = at == count - 1 ? at : count;
  std::vector<Integer> absorbing(widths.begin() + first, widths.begin() + last);
  Integer total = std::accumulate(absorbing.begin(), absorbing.end(), 0);
  widths[static_cast<size_t>(at)] = Width;
  if (total > 0) {
    // If the neighbours cannot shrink enough, they drop to zero and the row grows. Sizing 80 to
    // 250 in {80, 120} gives {250, 0}.
    Integer newTotal = std::max(total + old - Width, 0);
    std::vector<Integer> shares = Distribute(absorbing, newTotal);
    std::copy(shares.begin(), shares.end(), widths.begin() + first);
    ScaleColumnWidths(VisibleBand, newTotal, total);
  }
  for (size_t c = 0; c < columns.size(); ++c) SetColumnWidth(columns[c], widths[c]);
  Integer newRow = std::accumulate(widths.begin(), widths.end(), 0);
  // In the default layout every other header row of the band is scaled by newRow / oldRow so that
  // all rows keep the same total. A row of 200 that grew to 250 scales the others by 250/200. A
  // zero old total skips this, because there is no ratio.
  if (!UsesDefaultLayout() || oldRow == 0) return;
  for (Integer r = 0; r < GetHeaderRowCount(VisibleBand); ++r) {
    if (r == row) continue;
    for (Integer c = 0; c < GetHeaderColCount(VisibleBand, r); ++c) {
      Integer other = GetHeaderColumnIndex(VisibleBand, r, c);
      SetColumnWidth(other, MulDiv(GetColumnDisplayWidth(other), newRow, oldRow));
    }
  }
}

// The band width changes by the column's change. With a band of 200 and a row {80, 120}, sizing
// the first column to 100 gives a band of 220 and the row {100, 120}.
void TCustomzmTreeList::SetColumnWidthSpread(Integer VisibleBand, Integer Column, Integer Width) {
  TUpdateScope update(this);
  Integer oldBand = GetBandDisplayWidth(VisibleBand);
  Integer newBand = oldBand + Width - GetColumnDisplayWidth(Column);
  Integer sizedRow = GetColumnRowIndex(Column);
  for (Integer r = 0; r < GetHeaderRowCount(VisibleBand); ++r) {
    Integer count = GetHeaderColCount(VisibleBand, r), handed = 0;
    for (Integer c = 0; c < count; ++c) {
      Integer column = GetHeaderColumnIndex(VisibleBand, r, c);
      // The last column of each row takes whatever remains of newBand, so every row adds up to the
      // new band width. In the sized row the other columns keep their widths. Other rows are
      // scaled by newBand / oldBand.
      Integer width = c == count - 1 ? newBand - handed
                                     : (r == sizedRow ? (column == Column ? Width : GetColumnDisplayWidth(column))
                                                      : MulDiv(GetColumnDisplayWidth(column), newBand, oldBand));
      handed += width;
      SetColumnWidth(column, width);
    }
  }
  ScaleColumnWidths(VisibleBand, newBand, oldBand);
}

// ---------------------------------------------------------------------------------------------
// Header and band drag and drop

TBitmap* TCustomzmTreeList::CreateCaptionDragImage(const TzmHeaderButtonContent& Content, TFont* Font, Integer Width,
                                                  Integer Height) {
  TOwned<TBitmap> bitmap = MakeOwned<TBitmap>();
  // The bitmap is at least 1 by 1 pixel and no wider than the screen.
  bitmap->SetSize(std::min(std::max(Width, 1), std::max(Screen->GetWidth(), 1)), std::max(Height, 1));
  TCanvas* canvas = bitmap->GetCanvas();
  canvas->GetFont()->Assign(Font);
  HDC dc = canvas->GetHandle();
  SetTextColor(dc, ColorToRGB(Font->GetColor()));
  // The brush is needed only while the button is drawn and is deleted right after.
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  DrawHeaderButton(dc, Rect(0, 0, bitmap->GetWidth(), bitmap->GetHeight()), face, Content);
  DeleteObject(face);
  // Ownership passes to the caller. StartDragImage takes it over.
  return bitmap.release();
}

TBitmap* TCustomzmTreeList::CreateBandDragImage(Integer VisibleBand) {
  TzmHeaderButtonContent content;
  GetVisibleBandCaption(VisibleBand, content.Text);
  content.Alignment = GetVisibleBandAlignment(VisibleBand);
  content.MultiLineIndex = GetBandRowCount() > 1 ? 1 : 0;
  content.Look = FFrameLook;
  // The first band's image includes the leading area, so it matches the band's drawn width.
  Integer width = GetBandDisplayWidth(VisibleBand) + (VisibleBand == 0 ? GetLeadingWidth() : 0);
  return CreateCaptionDragImage(content, FBandCaptionFont.get(), width, FMetrics.BandRowHeight);
}

TBitmap* TCustomzmTreeList::CreateHeaderDragImage(Integer Column) {
  TzmHeaderButtonContent content;
  GetColumnHeaderCaption(Column, content.Text);
  content.Alignment = GetColumnHeaderAlignment(Column);
  content.SortState = GetColumnSorted(Column);
  if (HasColumnHeaderGlyph(Column)) content.Glyph = GetColumnHeaderGlyph(Column);
  content.Look = FFrameLook;
  TzmTreeListDrawInfo info;
  CalcDrawInfo(info);
  auto item = std::find_if(info.Headers.begin(), info.Headers.end(),
                           [&](const TzmTreeListHeaderDrawItem& h) { return h.ColumnIndex == Column; });
  // The drawn header width is used when the column is laid out, and the stored width otherwise.
  // Anything under 1 pixel falls back to 20.
  Integer width = item != info.Headers.end() ? item->Bounds.Width() : GetColumnWidth(Column);
  if (width < 1) width = 20;
  return CreateCaptionDragImage(content, FHeaderCaptionFont.get(), width, FMetrics.HeaderRowHeight);
}

void TCustomzmTreeList::SetCustomizeForm(TWinControl* Value) {
  if (Value == FCustomizeForm) return;
  // The free notification moves from the old form to the new one, so the list is notified when the
  // form it refers to is freed.
  if (FCustomizeForm) FCustomizeForm->RemoveFreeNotification(this);
  FCustomizeForm = Value;
  if (FCustomizeForm) FCustomizeForm->FreeNotification(this);
}

bool TCustomzmTreeList::IsOverCustomizeForm(TPoint Screen) {
  // A form that is missing, hidden or without a handle never counts as under the point.
  if (!FCustomizeForm || !FCustomizeForm->GetVisible() || !FCustomizeForm->HandleAllocated()) return false;
  return FCustomizeForm->GetClientRect().Contains(FCustomizeForm->ScreenToClient(Screen));
}

void TCustomzmTreeList::AdjustDragCursor(TPoint Point, TCursor& Cursor) {
  bool header = FInteractionState == tlsColumnDragging;
  if (IsOverCustomizeForm(Point)) {
    // The only shown column dragged from the header row cannot go: it keeps the no-drop cursor.
    if (!(header && FPressedColumn >= 0 && GetVisibleColumnCount() == 1)) Cursor = crDrag;
    // A column whose customizing is disabled gets the delete cursor over the form.
    if (header && FDraggedHeader >= 0 && IsColumnCustomizingDisabled(FDraggedHeader)) Cursor = crzmTLDelete;
  }
  // With no visible bands there is nowhere to drop a header, so a header drag always shows the
  // delete cursor.
  if (header && GetVisibleBandCount() == 0) Cursor = crzmTLDelete;
}

void TCustomzmTreeList::StartDragImage(TBitmap* Image) {
  // The method takes ownership of Image, which is freed when it returns.
  TOwned<TBitmap> image(Image);
  if (!FDragImage) FDragImage = MakeOwned<TFeedbackWindow>(nullptr);
  TPoint cursor;
  GetCursorPos(&cursor);
  // The image is centred on the cursor.
  FDragImage->ShowBitmap(image.get(), Point(cursor.X - image->GetWidth() / 2, cursor.Y - image->GetHeight() / 2));
  // (-100, -100) means that no arrows are placed. ShowDragFeedback and HideDropArrows use the same
  // pair.
  FArrowsPosition = Point(-100, -100);
}

void TCustomzmTreeList::StartBandDrag(Integer VisibleBand) {
  // The arrow extent is the row height plus 18 pixels. DragStep runs at once so that the arrows
  // and cursor match the starting position.
  FArrowsExtent = FMetrics.BandRowHeight + 18;
  StartDragImage(CreateBandDragImage(VisibleBand));
  SetInteractionState(tlsBandDragging);
  DragStep();
}

void TCustomzmTreeList::StartHeaderDrag(Integer Column) {
  FArrowsExtent = FMetrics.HeaderRowHeight + 18;
  StartDragImage(CreateHeaderDragImage(Column));
  SetInteractionState(tlsColumnDragging);
  DragStep();
}

void TCustomzmTreeList::ShowDropArrows(TPoint ClientPoint) {
  // The arrows are not repainted when they are already shown at the same place.
  if (ClientPoint == FArrowsPosition && FDropArrows && FDropArrows->IsShown()) return;
  // The position is recorded even while feedback is hidden, so ShowDragFeedback can show the
  // arrows there again.
  FArrowsPosition = ClientPoint;
  if (FDragFeedbackHideCount > 0) return;
  if (!FDropArrows) FDropArrows = MakeOwned<TFeedbackWindow>(nullptr);
  TOwned<TBitmap> arrows = MakeOwned<TBitmap>();
  // The arrow bitmap is painted afresh on each call, and a region from DropArrowsRegion shapes the
  // window around it.
  PaintDropArrows(arrows.get(), TWindowDC(GetHandle()).Handle(), FArrowsExtent, FAppearance.DragArrowsColor);
  FDropArrows->ShowBitmap(arrows.get(), ClientToScreen(ClientPoint), DropArrowsRegion(FArrowsExtent));
}

void TCustomzmTreeList::HideDropArrows() {
  FArrowsPosition = Point(-100, -100);
  if (FDropArrows) FDropArrows->HideFeedback();
}

void TCustomzmTreeList::DragStep() {
  // Auto-scrolling stops first and restarts below only when the cursor is still in an edge zone.
  StopHorzAutoScroll();
  TPoint screen;
  GetCursorPos(&screen);
  TPoint point = ScreenToClient(screen), arrows = point;
  bool band = FInteractionState == tlsBandDragging;
  bool placed;
  // The drop-position functions move the arrows point to where the arrows belong. A header drop
  // counts only when its Target is -3.
  if (band) placed = GetBandDropPosition(arrows, FPressedBand, FDraggedBand) >= 0;
  else placed = GetHeaderDropPosition(arrows, FPressedColumn, FDraggedHeader).Target == -3;
  if (placed) ShowDropArrows(arrows);
  else HideDropArrows();

  TzmTreeListDrawInfo info;
  CalcDrawInfo(info);
  TRect strip = band ? info.BandRowRect : info.HeaderRect;
  bool inside = point.Y >= strip.Top && point.Y < strip.Bottom && point.X >= info.ClientBounds.Left &&
                point.X < info.ClientBounds.Right;
  // Outside the band row or header strip the cursor becomes the delete cursor. AdjustDragCursor
  // may then change it for the customizing form, and the drag-over handler may still refuse
  // through accept.
  TCursor cursor = inside ? GetCursor() : crzmTLDelete;
  AdjustDragCursor(screen, cursor);
  bool accept = cursor != crzmTLDelete;
  if (band) DoDragOverBand(point, FPressedBand, accept);
  else DoDragOverHeader(point, FPressedColumn, accept);
  cursor = accept ? GetCursor() : crzmTLDelete;
  if (Screen->GetCursor() != cursor) Screen->SetCursor(cursor);
  if (FDragImage && FDragImage->IsShown() && FDragFeedbackHideCount == 0) {
    TBitmap* image = FDragImage->GetBitmap();
    // The image is shifted 16 pixels left while the delete cursor shows.
    Integer shift = cursor == crzmTLDelete ? 16 : 0;
    FDragImage->MoveTo(Point(screen.X - image->GetWidth() / 2 - shift, screen.Y - image->GetHeight() / 2));
  }

  // There is no auto-scrolling while the cursor is over the customizing form.
  if (IsOverCustomizeForm(screen)) return;
  TRect range = GetScrollAreaRect();
  if (point.X >= range.Left && point.X < range.Left + kSizingScrollZone) StartHorzAutoScroll(-1);
  else if (point.X < range.Right && point.X >= range.Right - kSizingScrollZone) StartHorzAutoScroll(1);
}

// The result is -1 when the point is off the band row or over the customizing form, -2 when the
// drop would change nothing or is refused, and otherwise the target band index. Point is rewritten
// to the arrow position: 5 pixels left of the drop edge and 9 above the band.
Integer TCustomzmTreeList::GetBandDropPosition(TPoint& Point, Integer Pressed, Integer Dragged) {
  TzmTreeListDrawInfo info;
  CalcDrawInfo(info);
  const TRect& row = info.BandRowRect;
  if (IsOverCustomizeForm(ClientToScreen(Point))) return -1;
  if (Point.Y < row.Top || Point.Y >= row.Bottom) return -1;
  // With no bands shown, the drop goes to index 0 at the start of the row.
  if (info.Bands.empty()) {
    Point = ::Point(row.Left - 5, row.Top - 9);
    return 0;
  }
  const TzmTreeListBandDrawItem* item = nullptr;
  bool leftHalf = false;
  for (size_t i = 0; i < info.Bands.size(); ++i) {
    const TzmTreeListBandDrawItem& b = info.Bands[i];
    if (Point.X < b.VisibleBounds.Left || Point.X >= b.VisibleBounds.Right) continue;
    if (b.BandIndex == Pressed) return -2;
    leftHalf = Point.X < (b.Bounds.Left + b.Bounds.Right) / 2;
    // The left half of the next band and the right half of the previous band both leave the
    // pressed band where it is.
    if (Pressed >= 0 && ((b.BandIndex == Pressed + 1 && leftHalf) || (b.BandIndex == Pressed - 1 && !leftHalf))) return -2;
    // The left half of the band at LeftFixedItem and the right half of the band at RightFixedItem
    // are refused.
    if ((static_cast<Integer>(i) == info.LeftFixedItem && leftHalf) ||
        (static_cast<Integer>(i) == info.RightFixedItem && !leftHalf))
      return -2;
    item = &b;
    break;
  }
  // Past all bands, the drop goes after the last band, but only to the right of its visible part,
  // and not when that band is pressed or fixed.
  if (!item) {
    const TzmTreeListBandDrawItem& last = info.Bands.back();
    bool lastFixed = static_cast<Integer>(info.Bands.size()) - 1 == info.RightFixedItem;
    if (Point.X < last.VisibleBounds.Right || last.BandIndex == Pressed || lastFixed) return -2;
    item = &last;
    leftHalf = false;
  }
  Integer result = item->BandIndex;
  // Moving a band to the right removes it from before the target first. Pressed 0 dropped on the
  // left half of band 3 therefore gives 2.
  if (leftHalf && Pressed >= 0 && Pressed < item->BandIndex) --result;
  // A right-half drop goes after the item when the pressed band lies to its right (pressed 4 on
  // band 1 gives 2) or when a band comes in from outside, with Pressed below 0 and Dragged set.
  if (!leftHalf && ((Pressed >= 0 && Pressed > item->BandIndex) || (Pressed < 0 && Dragged >= 0))) ++result;
  Integer x = std::clamp((leftHalf ? item->Bounds.Left : item->Bounds.Right) - 5, row.Left - 5, row.Right);
  Point = ::Point(x, item->Bounds.Top - 9);
  return result;
}

// Target is -1 off the header area or over the customizing form, and -3 for a valid drop. Every
// other return leaves Target as result was built, which DragStep treats as no drop. Point is
// rewritten to the arrow position.
TzmTreeListDropPosition TCustomzmTreeList::GetHeaderDropPosition(TPoint& Point, Integer Pressed, Integer Dragged) {
  TzmTreeListDropPosition result;
  TzmTreeListDrawInfo info;
  CalcDrawInfo(info);
  const TRect& header = info.HeaderRect;
  if (IsOverCustomizeForm(ClientToScreen(Point))) return {-1, -1, -1, -1};
  if (Point.Y < header.Top || Point.Y >= header.Bottom || info.Headers.empty()) {
    result.Target = -1;
    return result;
  }
  Integer draggedBand = Dragged >= 0 ? VisibleBandOfColumn(Dragged) : -1;
  auto forbidden = [&](Integer Band) {
    // A column may not cross bands when either its own band or the target band holds only its own
    // columns.
    return draggedBand >= 0 && Band != draggedBand && (IsBandOnlyOwnColumns(Band) || IsBandOnlyOwnColumns(draggedBand));
  };
  auto place = [&](const TzmTreeListHeaderDrawItem& Item) {
    result.BandIndex = Item.BandIndex;
    result.RowIndex = Item.RowIndex;
    result.ColIndex = Item.ColIndex;
  };
  Integer pressedBand = Pressed >= 0 ? VisibleBandOfColumn(Pressed) : -1;
  Integer pressedRow = Pressed >= 0 ? GetColumnRowIndex(Pressed) : -1;
  Integer pressedCol = Pressed >= 0 ? GetColumnColIndex(Pressed) : -1;
  const TzmTreeListHeaderDrawItem* item = nullptr;
  bool leftHalf = false;
  for (const TzmTreeListHeaderDrawItem& h : info.Headers) {
    if (!h.VisibleBounds.Contains(Point)) continue;
    place(h);
    // Dropping on the pressed column or into a forbidden band returns without a valid target.
    if (h.ColumnIndex == Pressed || forbidden(h.BandIndex)) return result;
    leftHalf = Point.X < (h.Bounds.Left + h.Bounds.Right) / 2;
    bool sameRow = pressedBand == h.BandIndex && pressedRow == h.RowIndex;
    // The neighbouring halves next to the pressed column in the same row would leave the column
    // where it is.
    if (sameRow && ((pressedCol == h.ColIndex - 1 && leftHalf) || (pressedCol == h.ColIndex + 1 && !leftHalf)))
      return result;
    item = &h;
    break;
  }
  Integer bandsRight = info.Bands.empty() ? header.Left : info.Bands.back().VisibleBounds.Right;
  // Inside the band span but over no header, the drop opens a new row below the last header that
  // covers this X. Failing that, it goes to the first row of a band that covers X.
  if (!item && Point.X < bandsRight) {
    for (auto h = info.Headers.rbegin(); h != info.Headers.rend(); ++h) {
      if (forbidden(h->BandIndex) || Point.X < h->VisibleBounds.Left || Point.X >= h->VisibleBounds.Right) continue;
      result = {h->BandIndex, h->RowIndex + 1, h->ColIndex, -3};
      Point = ::Point(std::clamp(h->VisibleBounds.Left - 5, h->Bounds.Left - 5, h->Bounds.Right),
                      h->Bounds.Top + FMetrics.HeaderRowHeight - 9);
      return result;
    }
    for (const TzmTreeListBandDrawItem& b : info.Bands) {
      if (forbidden(b.BandIndex) || Point.X < b.VisibleBounds.Left || Point.X >= b.VisibleBounds.Right) continue;
      result = {b.BandIndex, 0, 0, -3};
      Point = ::Point(std::max(b.VisibleBounds.Left - 5, header.Left - 5), b.Bounds.Bottom - 9);
      return result;
    }
    return result;
  }
  // Right of all bands, the header at the bands' last pixel column on the same row takes the drop
  // on its right side.
  if (!item) {
    TPoint probe = ::Point(bandsRight - 1, Point.Y);
    for (auto h = info.Headers.rbegin(); h != info.Headers.rend() && !item; ++h)
      if (h->VisibleBounds.Contains(probe)) {
        place(*h);
        if (forbidden(h->BandIndex)) return result;
        item = &*h;
        leftHalf = false;
      }
    if (!item) return result;
  }
  place(*item);
  result.Target = -3;
  bool sameBand = pressedBand == item->BandIndex, sameRow = sameBand && pressedRow == item->RowIndex;
  // A left-half drop steps back one place when the pressed column sits earlier in the same row,
  // since removing it shifts the later indexes. A right-half drop goes after the item unless that
  // shift applies. Pressed column 1 on the right half of column 3 gives index 3.
  if (leftHalf) {
    if (sameRow && pressedCol < item->ColIndex && item->ColIndex > 0) --result.ColIndex;
  } else {
    result.ColIndex = item->ColIndex + (sameRow && pressedCol < item->ColIndex ? 0 : 1);
  }
  Integer x = (leftHalf ? item->VisibleBounds.Left : item->VisibleBounds.Right) - 5;
  // The arrows are kept within the header area.
  Point = ::Point(std::clamp(x, header.Left - 5, header.Right), item->Bounds.Top - 9);
  return result;
}

void TCustomzmTreeList::EndDragFeedback() {
  StopHorzAutoScroll();
  if (FDragImage) FDragImage->HideFeedback();
  HideDropArrows();
  // The cursor is reset, since DragStep set it directly on Screen.
  Screen->SetCursor(crDefault);
}

void TCustomzmTreeList::EndBandDrag(bool Accept) {
  // The state and the pressed and dragged fields are cleared before the drag-end handler runs. The
  // move uses the local copies.
  SetInteractionState(tlsIdle);
  EndDragFeedback();
  Integer pressed = std::exchange(FPressedBand, -1);
  Integer dragged = std::exchange(FDraggedBand, -1);
  Invalidate();
  if (!Accept || dragged < 0) return;
  TPoint screen;
  GetCursorPos(&screen);
  TPoint point = ScreenToClient(screen);
  Integer target = GetBandDropPosition(point, pressed, dragged);
  bool accept = true;
  // The handler gets the real cursor point, because GetBandDropPosition moved point to the arrow
  // position.
  DoDragEndBand(ScreenToClient(screen), pressed, pressed >= 0, target, accept);
  if (!accept) return;
  // A negative pressed index means the band came from the customizing form, and it is shown only
  // while customizing.
  if (pressed < 0) {
    if (IsCustomizing() && target >= 0) ShowBand(target, dragged);
  } else if (target >= 0 && target != pressed) {
    MoveBand(pressed, target);
    MakeBandVisible(target);
  } else if (target == -1 && IsCustomizing() && !IsBandCustomizingDisabled(pressed) && GetVisibleBandCount() > 1) {
    // Only a customizing form can show a hidden band again, and the last band always stays.
    HideBand(pressed);
  }
}

void TCustomzmTreeList::EndHeaderDrag(bool Accept) {
  SetInteractionState(tlsIdle);
  EndDragFeedback();
  Integer pressed = std::exchange(FPressedColumn, -1);
  Integer dragged = std::exchange(FDraggedHeader, -1);
  // As with bands, the fields are cleared before the handler runs, and the actions use the local
  // dragged column.
  Invalidate();
  if (!Accept || dragged < 0) return;
  TPoint screen;
  GetCursorPos(&screen);
  TPoint point = ScreenToClient(screen);
  TzmTreeListDropPosition target = GetHeaderDropPosition(point, pressed, dragged);
  bool accept = true;
  DoDragEndHeader(ScreenToClient(screen), dragged, target, accept);
  if (!accept) return;
  // A column that is not shown came from the customizing form, and it is shown at the drop
  // position only while customizing.
  if (!IsColumnShown(dragged)) {
    if (IsCustomizing() && target.Target != -1 && target.Target != -2)
      ShowHeader(target.BandIndex, target.RowIndex, target.ColIndex, dragged);
  } else if (target.Target != -1 && target.Target != -2 && target.Target != dragged) {
    MoveHeader(dragged, target.BandIndex, target.RowIndex, target.ColIndex);
    MakeColumnVisible(dragged);
  } else if (target.Target == -1 && IsCustomizing() && !IsColumnCustomizingDisabled(dragged) &&
             GetVisibleColumnCount() > 1) {
    // Only a customizing form can show a hidden column again, and the only shown column stays.
    HideHeader(dragged);
  }
}

void TCustomzmTreeList::CancelInteraction() {
  // Sizing is cancelled first. The switch then sees the idle state, so it falls to default for
  // sizing states.
  if (IsSizingState(FInteractionState)) {
    if (FSizingLine) FSizingLine->HideFeedback();
    SetInteractionState(tlsIdle);
  }
  switch (FInteractionState) {
    case tlsBandDown:
      SetInteractionState(tlsIdle);
      FPressedBand = -1;
      FPressedBandDown = false;
      Invalidate();
      break;
    // A drag in progress ends without applying a drop.
    case tlsBandDragging: EndBandDrag(false); break;
    case tlsColumnDown:
    case tlsDropDownButtonDown:
      SetInteractionState(tlsIdle);
      FPressedColumn = -1;
      FPressedColumnDown = false;
      FDropDownColumn = -1;
      FDropDownColumnDown = false;
      Invalidate();
      break;
    case tlsColumnDragging: EndHeaderDrag(false); break;
    case tlsBandButtonDown:
    case tlsHeaderButtonDown:
    case tlsStatusCloseDown:
      SetInteractionState(tlsIdle);
      FBandButtonDown = FHeaderButtonDown = FStatusCloseButtonDown = false;
      Invalidate();
      break;
    default:
      break;
  }
}

void TCustomzmTreeList::HideDragFeedback() {
  // The calls nest: only the first hide removes the feedback.
  if (FDragFeedbackHideCount++ > 0) return;
  if (FSizingLine) FSizingLine->HideFeedback();
  if (FDropArrows) FDropArrows->HideFeedback();
  // The drag image is made invisible rather than hidden, and ShowDragFeedback restores it only
  // when IsShown still reports it.
  if (FDragImage) FDragImage->SetVisible(false);
}

void TCustomzmTreeList::ShowDragFeedback() {
  // Only the show matching the outermost hide restores feedback. Extra calls at zero are ignored.
  if (FDragFeedbackHideCount == 0 || --FDragFeedbackHideCount > 0) return;
  ShowSizingLine();
  if (FInteractionState == tlsColumnDragging || FInteractionState == tlsBandDragging) {
    TPoint arrows = FArrowsPosition;
    // The saved position is reset first so that ShowDropArrows does not skip the redraw as the
    // same position, and arrows are redrawn only when a position was recorded.
    FArrowsPosition = Point(-100, -100);
    if (arrows.X != -100 || arrows.Y != -100) ShowDropArrows(arrows);
    if (FDragImage && FDragImage->IsShown()) FDragImage->SetVisible(true);
  }
}
