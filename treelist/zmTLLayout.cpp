// The tree list's layout: area rectangles, band and column widths, the draw info of bands,
// headers and rows, row heights, node indents and the node, cell and editor rectangles; and the
// row arithmetic behind vertical and horizontal scrolling.
#include <algorithm>

#include "platform/rtl/Scopes.h"
#include "treelist/zmTL.h"
#include "treelist/zmUtils.h"

namespace {

// An empty rectangle is all zero in the layout.
TRect Zeroed(const TRect& R) { return R.Height() <= 0 || R.Width() <= 0 ? TRect{} : R; }

// Either end of [A1, A2] lies inside [B1, B2], or the first encloses the second.
bool Overlaps(Integer A1, Integer A2, Integer B1, Integer B2) {
  // Both ranges are closed, so ends that touch count: [0, 5] and [5, 9] overlap at 5, and [-5, 30]
  // overlaps [0, 20] through the enclosing case.
  auto inside = [&](Integer x) { return x >= B1 && x <= B2; };
  return inside(A1) || inside(A2) || (A1 <= B1 && A2 >= B2);
}

// Only narrows the left and right edges and leaves the top and bottom alone; its callers test
// Overlaps first, so the clipped result keeps Left no greater than Right.
TRect ClipHorz(TRect R, Integer Left, Integer Right) {
  R.Left = std::max(R.Left, Left);
  R.Right = std::min(R.Right, Right);
  return R;
}

// The fixed bands reach down to the rows, above the new-item row's gap.
Integer FixedBandsBottom(const TzmTreeListDrawInfo& Info, const TzmTreeListMetrics& M) {
  // The gap is taken away only while a new-item row exists, so without one the fixed bands reach
  // right down to the rows' top.
  return Info.RowsRect.Top - (M.NewItemRowHeight > 0 ? M.NewItemRowGap : 0);
}

// Bands narrower than the band row end it, and the header and new-item rows, where they end.
void EndBandRowAtBands(TzmTreeListDrawInfo& Info, Integer Total) {
  TRect& bandRow = Info.BandRowRect;
  // The header area ends at the same x as the band row, so headers and bands keep one right edge.
  bandRow.Right = Info.HeaderRect.Right = bandRow.Left + Total;
  // The empty area on the right runs from the bands' end to the client's right edge, and from the
  // band row's top down to the rows' bottom.
  Info.EmptyRightRect = Rect(bandRow.Right, bandRow.Top, Info.ClientBounds.Right, Info.RowsRect.Bottom);
  // An absent new-item row stays all zero; a present one stops where the empty right area begins.
  if (!Info.NewItemRowRect.IsEmpty()) Info.NewItemRowRect.Right = Info.EmptyRightRect.Left;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Areas

void TCustomzmTreeList::CalcAreaRects(TzmTreeListDrawInfo& Info) {
  // Stacks the areas from the top: group panel, band row, header area, new-item row, rows, then
  // footer and status panel at the bottom, with the indicator column on the left. For example,
  // with a client top of 0, a group panel of 20, a band row of 18, a header area of 36 and no
  // new-item row: bandTop is 20, headerTop 38, headerBottom 74 and rowsTop 74.
  const TzmTreeListMetrics& m = FMetrics;
  TRect c = GetClientRect();
  // A negative group panel height counts as zero, so it can never push the band row above the
  // client top.
  Integer g = std::max(GetGroupPanelHeight(), 0), w = m.IndicatorWidth;
  Integer bandTop = c.Top + g, headerTop = bandTop + m.BandRowHeight, headerBottom = headerTop + m.HeaderAreaHeight;
  Integer rowsTop = headerBottom + m.NewItemRowHeight;
  Info.ClientBounds = c;
  Info.GroupPanelRect = g > 0 ? Rect(c.Left, c.Top, c.Right, bandTop) : TRect{};
  Info.BandRowRect = Rect(c.Left + w, bandTop, c.Right, headerTop);
  // The corner rects exist only while the indicator column has a width; otherwise they stay all
  // zero.
  Info.BandCornerRect = w > 0 ? Rect(c.Left, bandTop, c.Left + w, headerTop) : TRect{};
  Info.HeaderRect = Rect(c.Left + w, headerTop, c.Right, headerBottom);
  Info.HeaderCornerRect = w > 0 ? Rect(c.Left, headerTop, c.Left + w, headerBottom) : TRect{};
  // Unlike the band row and the header area, the new-item row spans the whole client width,
  // indicator column included.
  Info.NewItemRowRect = m.NewItemRowHeight > 0 ? Rect(c.Left, headerBottom, c.Right, rowsTop) : TRect{};
  // The rows' bottom never rises above their top, so a footer and status panel taller than the
  // space left give the rows zero height rather than a negative one.
  Info.RowsRect = Rect(c.Left + w, rowsTop, c.Right, std::max(c.Bottom - m.FooterHeight - m.StatusPanelHeight, rowsTop));
  // The indicator column shares the rows' vertical extent; LayoutContentEdges may later cut its
  // bottom to the last row.
  Info.IndicatorRect = Rect(c.Left, Info.RowsRect.Top, Info.RowsRect.Left, Info.RowsRect.Bottom);
  // With no footer height the rect collapses to all zero through Zeroed instead of keeping a
  // zero-height line.
  Info.FooterRect = Zeroed(Rect(c.Left, Info.RowsRect.Bottom, c.Right, Info.RowsRect.Bottom + m.FooterHeight));
  // The status panel begins below the footer, so both stay in order even when one of them has no
  // height.
  Integer statusTop = Info.RowsRect.Bottom + m.FooterHeight;
  Info.StatusRect = Zeroed(Rect(c.Left, statusTop, c.Right, statusTop + m.StatusPanelHeight));
}

TRect TCustomzmTreeList::GetRowsRect() {
  // Only the area rects are computed here; no band, header or row items are built.
  TzmTreeListDrawInfo info;
  CalcAreaRects(info);
  TRect rows = info.RowsRect;
  // With the indicator visible, the rows rect is widened to take in the indicator column, which
  // GetEditorRect adds back out.
  if (FIndicatorVisible) rows.Left = info.IndicatorRect.Left;
  return rows;
}

// ---------------------------------------------------------------------------------------------
// Band widths

Integer TCustomzmTreeList::GetRowWidth(Integer VisibleBand, Integer Row) {
  // Sums the stored column widths of one header row of a band, with no share of the band width
  // applied.
  Integer sum = 0;
  for (Integer c = 0; c < GetHeaderColCount(VisibleBand, Row); ++c)
    sum += GetColumnWidth(GetHeaderColumnIndex(VisibleBand, Row, c));
  return sum;
}

Integer TCustomzmTreeList::GetRowMinWidth(Integer VisibleBand, Integer Row) {
  // Same walk as GetRowWidth, summing minimums; GetBandMinWidth takes the widest of these.
  Integer sum = 0;
  for (Integer c = 0; c < GetHeaderColCount(VisibleBand, Row); ++c)
    sum += GetColumnMinWidth(GetHeaderColumnIndex(VisibleBand, Row, c));
  return sum;
}

Integer TCustomzmTreeList::GetBandMinWidth(Integer VisibleBand) {
  // A sizable band starts from its own minimum, while a fixed one keeps its current width as its
  // floor; either is then raised to its widest row minimum. For example, a band minimum of 50 with
  // row minimums of 40 and 70 gives 70.
  Integer width = CanSizeBand(VisibleBand) ? GetVisibleBandMinWidth(VisibleBand) : GetVisibleBandWidth(VisibleBand);
  for (Integer r = 0; r < GetHeaderRowCount(VisibleBand); ++r) width = std::max(width, GetRowMinWidth(VisibleBand, r));
  return width;
}

Integer TCustomzmTreeList::GetBandWidthNeeded(Integer VisibleBand) {
  Integer needed = 0;
  // Only the default layout measures the rows; for any other layout, or rows summing to zero, the
  // band's own width is used instead.
  if (UsesDefaultLayout())
    for (Integer r = 0; r < GetHeaderRowCount(VisibleBand); ++r) needed = std::max(needed, GetRowWidth(VisibleBand, r));
  if (needed == 0) needed = GetVisibleBandWidth(VisibleBand);
  // The result never drops below the band's minimum width.
  return std::max(needed, GetBandMinWidth(VisibleBand));
}

// The leading width is counted once, on top of the bands. Without auto width the total is simply
// the sum of display widths; with it, the sum of minimums decides.
Integer TCustomzmTreeList::GetTotalBandsWidth() {
  Integer count = GetVisibleBandCount();
  // No visible bands means no width at all, not even the leading width.
  if (count == 0) return 0;
  Integer lead = GetLeadingWidth(), total = lead;
  if (!IsAutoWidth()) {
    for (Integer b = 0; b < count; ++b) total += GetBandDisplayWidth(b);
    return total;
  }
  bool sizable = false;
  for (Integer b = 0; b < count; ++b) {
    total += GetBandMinWidth(b);
    sizable = sizable || CanSizeBand(b);
  }
  // With auto width the bands fill the client width less the indicator column, unless their
  // minimums already exceed it or no band can be sized. For example, a client of 500, an indicator
  // of 12 and minimums summing to 300 with one sizable band give 488.
  TRect area = GetClientRect();
  if (FIndicatorVisible) area.Left += FMetrics.IndicatorWidth;
  return total > area.Width() || !sizable ? total : area.Width();
}

// Without auto width each band keeps the width it needs. With auto width, the bands share the
// total less the leading width in proportion to their needed widths.
Integer TCustomzmTreeList::GetBandDisplayWidth(Integer VisibleBand) {
  Integer count = GetVisibleBandCount();
  if (VisibleBand < 0 || VisibleBand >= count) return 0;
  if (!IsAutoWidth()) return GetBandWidthNeeded(VisibleBand);
  Integer total = GetTotalBandsWidth(), lead = GetLeadingWidth();
  // The last band takes whatever the others leave, so the widths always add up to the total
  // exactly, rounding from MulDiv included.
  if (VisibleBand == count - 1) {
    Integer rest = total - lead;
    for (Integer b = 0; b < count - 1; ++b) rest -= GetBandDisplayWidth(b);
    return rest;
  }
  Integer available = total - lead, sumNeeded = 0, sumMin = 0;
  for (Integer b = 0; b < count; ++b) {
    sumNeeded += GetBandWidthNeeded(b);
    sumMin += GetBandMinWidth(b);
  }
  Integer needed = GetBandWidthNeeded(VisibleBand), least = GetBandMinWidth(VisibleBand);
  // A band that cannot be sized keeps its needed width and takes no part in the sharing.
  if (!CanSizeBand(VisibleBand)) return needed;
  if (sumNeeded <= 0) return least;
  Integer freeNeeded = 0;
  // Free bands are the sizable ones whose plain share still exceeds their minimum; only their
  // needed widths form the base for dividing the surplus.
  for (Integer b = 0; b < count; ++b)
    if (CanSizeBand(b) && GetBandMinWidth(b) < MulDiv(available, GetBandWidthNeeded(b), sumNeeded))
      freeNeeded += GetBandWidthNeeded(b);
  Integer proportional = MulDiv(available, needed, sumNeeded);
  // When every band is free, the plain share is used. For example, 400 pixels and needed widths of
  // 100 and 300 with minimums of 50 give 100, and the last band gets the remaining 300.
  if (freeNeeded == sumNeeded) return proportional;
  // Otherwise a band keeps its minimum plus a part of the surplus above all minimums, weighted by
  // its needed width among the free bands.
  if (least < proportional && freeNeeded > 0) return least + MulDiv(available - sumMin, needed, freeNeeded);
  return least;
}

// Gives the client part that scrolls sideways, which ScrollBandsBy moves. It is the client less
// the indicator column, the status panel and the group panel, and without auto width also less
// both fixed bands.
TRect TCustomzmTreeList::GetScrollAreaRect() {
  TRect area = GetClientRect();
  if (FIndicatorVisible) area.Left += FMetrics.IndicatorWidth;
  area.Bottom -= FMetrics.StatusPanelHeight;
  area.Top += std::max(GetGroupPanelHeight(), 0);
  if (!IsAutoWidth()) {
    Integer left = GetLeftFixedBandIndex(), right = GetRightFixedBandIndex();
    // The left fixed band carries the leading width, as in AddLeftFixedBand, so it is taken off
    // together with the band.
    if (left >= 0) area.Left += GetBandDisplayWidth(left) + GetLeadingWidth();
    if (right >= 0) area.Right -= GetBandDisplayWidth(right);
  }
  return area;
}

Integer TCustomzmTreeList::GetScrollableBandsWidth() {
  // Takes the fixed bands off the total the same way GetScrollAreaRect takes them off the client,
  // so the two widths compare like with like.
  Integer width = GetTotalBandsWidth();
  Integer left = GetLeftFixedBandIndex(), right = GetRightFixedBandIndex();
  if (left >= 0) width -= GetBandDisplayWidth(left) + GetLeadingWidth();
  if (right >= 0) width -= GetBandDisplayWidth(right);
  return width;
}

// Gives a band's left edge in scrolling coordinates, the same ones FHorzOffset uses. The answer is
// 0 for fixed bands, out-of-range indexes or fewer than two bands.
Integer TCustomzmTreeList::GetBandLeft(Integer VisibleBand) {
  Integer count = GetVisibleBandCount();
  Integer left = GetLeftFixedBandIndex(), right = GetRightFixedBandIndex();
  if (count < 2 || VisibleBand < 0 || VisibleBand >= count || VisibleBand == left || VisibleBand == right) return 0;
  Integer x = 0;
  // Counting starts after the left fixed band, and band 0 adds the leading width. For example,
  // with band 0 fixed and bands 1 and 2 at 100 and 80 wide, band 3 starts at 180.
  for (Integer b = left >= 0 ? left + 1 : 0; b < VisibleBand; ++b) x += GetBandDisplayWidth(b) + (b == 0 ? GetLeadingWidth() : 0);
  return x;
}

Integer TCustomzmTreeList::VisibleBandOfColumn(Integer Column) {
  // Answers -1 for an index out of range or a column that is not shown.
  if (Column < 0 || Column >= GetColumnCount() || !IsColumnShown(Column)) return -1;
  return GetBandVisibleIndex(GetColumnBandIndex(Column));
}

// Splits the band's display width among the columns of the column's header row, much like the band
// split. For example, a 300-wide band with sizable columns of 100 and 200 and minimums of 20 gives
// the first 100 and the last the remaining 200.
Integer TCustomzmTreeList::GetColumnDisplayWidth(Integer Column) {
  Integer band = VisibleBandOfColumn(Column);
  if (band < 0) return 0;
  Integer row = GetColumnRowIndex(Column), count = GetHeaderColCount(band, row);
  Integer whole = GetBandDisplayWidth(band), available = whole;
  Integer sumWidth = GetRowWidth(band, row), sumMin = GetRowMinWidth(band, row);
  // The share reads available and sumWidth as they stand at the moment of the call, and both
  // shrink as the second loop passes fixed columns.
  auto share = [&](Integer width) { return sumWidth > 0 ? MulDiv(available, width, sumWidth) : 0; };
  bool someBelowMin = false;
  Integer freeWidth = 0;
  for (Integer c = 0; c < count; ++c) {
    Integer column = GetHeaderColumnIndex(band, row, c);
    if (!CanSizeColumn(column)) continue;
    // A sizable column whose share falls below its minimum marks the row and stays out of
    // freeWidth, the base for dividing the surplus.
    if (share(GetColumnWidth(column)) < GetColumnMinWidth(column)) someBelowMin = true;
    else freeWidth += GetColumnWidth(column);
  }
  Integer handed = 0;
  for (Integer c = 0; c < count; ++c) {
    Integer column = GetHeaderColumnIndex(band, row, c);
    Integer width = GetColumnWidth(column), least = GetColumnMinWidth(column), result;
    // The last column takes what is left of the whole band, never less than zero, which absorbs
    // rounding and overfull minimums.
    if (c == count - 1) {
      result = std::max(whole - handed, 0);
    } else if (!CanSizeColumn(column)) {
      result = width;
      // A fixed column keeps its width and is taken out of the space and the base the later
      // columns share.
      available -= width;
      sumWidth -= width;
      sumMin -= least;
    } else {
      Integer proportional = share(width);
      // When the free widths make up the whole remaining base, the column gets its plain share.
      if (freeWidth == sumWidth) result = proportional;
      else if (least >= proportional) result = least;
      else if (someBelowMin && freeWidth > 0) result = least + MulDiv(available - sumMin, width, freeWidth);
      else result = proportional;
    }
    handed += result;
    // The first column of band 0 also carries the leading width, as the header layout does.
    if (column == Column) return result + (band == 0 && c == 0 ? GetLeadingWidth() : 0);
  }
  // Reached only when the column is not found in its own header row.
  return 0;
}

// Only a band's last header row can span several panel rows, so header rows above it always span
// exactly one.
Integer TCustomzmTreeList::GetHeaderRowSpan(Integer VisibleBand, Integer Row, Integer Col) {
  if (Row != GetHeaderRowCount(VisibleBand) - 1) return 1;
  Integer panelRows = GetHeaderPanelRowCount();
  Integer lines = GetColumnHeaderMaxLineCount(GetHeaderColumnIndex(VisibleBand, Row, Col));
  // A line count of zero or less means the header takes every panel row.
  if (lines <= 0) lines = panelRows;
  return Row + lines > panelRows ? std::max(panelRows - Row, 1) : lines;
}

// ---------------------------------------------------------------------------------------------
// The draw info

void TCustomzmTreeList::ColumnLayoutInBand(TzmTreeListDrawInfo& Info, const TzmTreeListBandDrawItem& Item,
                                           Integer BandWidth) {
  // Lays out the headers of one band, row by row. In each row the columns share the band width,
  // each is given a rect under the band row, and a header item is added for each column that
  // reaches into the band's visible part.
  const TzmTreeListMetrics& m = FMetrics;
  Integer band = Item.BandIndex, lead = band == 0 ? GetLeadingWidth() : 0;
  Integer bandBottom = Item.Bounds.Bottom, panelRows = GetHeaderPanelRowCount(), rows = GetHeaderRowCount(band);
  // The last scrolling band is the one just before the right fixed band, or the last band when
  // there is none; it decides LastOverall.
  Integer lastScrolling = GetRightFixedBandIndex() >= 0 ? GetRightFixedBandIndex() - 1 : GetVisibleBandCount() - 1;
  // Columns share the width without the leading width, which goes to the first column afterwards.
  Integer width = BandWidth - lead;
  for (Integer r = 0; r < rows; ++r) {
    Integer count = GetHeaderColCount(band, r);
    // A row without columns adds no headers; skipping it keeps front() and back() below safe.
    if (count <= 0) continue;
    std::vector<Integer> columns(static_cast<size_t>(count)), widths(columns.size());
    std::vector<bool> fixed(columns.size());
    Integer space = width;
    for (Integer c = 0; c < count; ++c) {
      size_t i = static_cast<size_t>(c);
      columns[i] = GetHeaderColumnIndex(band, r, c);
      widths[i] = GetColumnWidth(columns[i]);
      if (!CanSizeColumn(columns[i])) {
        fixed[i] = true;
        // Fixed columns keep their width and take it out of the shared space, which never goes
        // below zero.
        space = std::max(space - widths[i], 0);
      }
    }
    // Free columns share the space in proportion; one that would fall below its minimum is
    // fixed at it and the sharing starts again.
    for (bool again = true; again;) {
      again = false;
      Int64 sumFree = 0;
      for (size_t i = 0; i < columns.size(); ++i)
        if (!fixed[i]) sumFree += widths[i];
      // The product is formed in Int64 before dividing, and an empty free base gives zero shares.
      auto share = [&](size_t i) { return sumFree < 1 ? 0 : static_cast<Integer>(widths[i] * Int64(space) / sumFree); };
      // The pass stops at the first column newly fixed at its minimum and the loop starts again;
      // each pass fixes one more column or ends, so there are at most as many passes as columns.
      for (size_t i = 0; i < columns.size() && !again; ++i)
        if (!fixed[i] && share(i) < GetColumnMinWidth(columns[i])) {
          widths[i] = GetColumnMinWidth(columns[i]);
          fixed[i] = true;
          space = std::max(space - widths[i], 0);
          again = true;
        }
      if (!again) {
        std::vector<Integer> shares(columns.size());
        // Fixed columns keep the width they hold, and free ones get their final shares.
        for (size_t i = 0; i < columns.size(); ++i) shares[i] = fixed[i] ? widths[i] : share(i);
        widths.swap(shares);
      }
    }
    Integer before = 0;
    // Sums every column but the last, which then takes the rest of the width.
    for (size_t i = 0; i + 1 < widths.size(); ++i) before += widths[i];
    // Minimums beyond the band width leave the last column nothing rather than a negative width.
    widths.back() = std::max(width - before, 0);
    // The leading width goes to the first column, so band 0's first header covers the tree indent
    // area.
    widths.front() += lead;
    Integer x = Item.Bounds.Left;
    for (Integer c = 0; c < count; ++c) {
      size_t i = static_cast<size_t>(c);
      Integer span = GetHeaderRowSpan(band, r, c);
      // A row's top is the band row's bottom plus its index times the header row height. For
      // example, a band bottom of 38, a row height of 18, row 1 and a span of 2 give 56 to 92.
      TRect bounds = Rect(x, bandBottom + r * m.HeaderRowHeight, x + widths[i], bandBottom + (r + span) * m.HeaderRowHeight);
      x += widths[i];
      // x has already moved past the column, so skipping a header hidden by scrolling keeps later
      // columns in place.
      if (!Overlaps(bounds.Left, bounds.Right, Item.VisibleBounds.Left, Item.VisibleBounds.Right)) continue;
      TzmTreeListHeaderDrawItem header;
      header.ColumnIndex = columns[i];
      header.BandIndex = band;
      header.RowIndex = r;
      header.ColIndex = c;
      header.RowSpan = span;
      header.Bounds = bounds;
      header.VisibleBounds = ClipHorz(bounds, Item.VisibleBounds.Left, Item.VisibleBounds.Right);
      // A last-row header that stops short of the panel's bottom gets a fill area from its bottom
      // to the panel's bottom.
      if (r == rows - 1 && r + span < panelRows)
        header.FillBounds = Rect(header.VisibleBounds.Left, bounds.Bottom, header.VisibleBounds.Right,
                                 bandBottom + panelRows * m.HeaderRowHeight);
      header.FirstInRow = c == 0;
      header.LastInRow = c == count - 1;
      header.FirstOverall = band == 0 && c == 0;
      header.LastOverall = band == lastScrolling && c == count - 1;
      header.ExtraHeight = static_cast<Byte>(GetColumnExtraHeight(columns[i]));
      Info.Headers.push_back(header);
    }
  }
}

void TCustomzmTreeList::CalcDrawInfo(TzmTreeListDrawInfo& Info) {
  // Starts from a fresh draw info, so items from an earlier call never carry over.
  Info = TzmTreeListDrawInfo();
  CalcAreaRects(Info);
  Integer count = GetVisibleBandCount(), total = GetTotalBandsWidth();
  // The order matters: bands set the fixed rects and may narrow the band row, headers read the
  // band items, and the content edges need where the rows end.
  LayoutBands(Info, count, total);
  LayoutHeaders(Info);
  LayoutContentEdges(Info, total, LayoutRows(Info));
  // The indent clip width reads band 0, so it is only set when there are bands.
  if (count > 0) Info.IndentClipWidth = CalcIndentClipWidth(Info);
  Info.GridLineWidth = FShowGrid ? GetRowSeparatorWidth() : 0;
  // The band and header rects are zeroed only now, because the band and header layout above still
  // reads their positions.
  Info.BandRowRect = Zeroed(Info.BandRowRect);
  Info.BandCornerRect = Zeroed(Info.BandCornerRect);
  Info.HeaderRect = Zeroed(Info.HeaderRect);
  Info.HeaderCornerRect = Zeroed(Info.HeaderCornerRect);
}

void TCustomzmTreeList::LayoutBands(TzmTreeListDrawInfo& Info, Integer Count, Integer Total) {
  // With no bands both fixed indexes count as absent.
  Integer left = Count > 0 ? GetLeftFixedBandIndex() : -1, right = Count > 0 ? GetRightFixedBandIndex() : -1;
  // The scrolling bands' range; without a right fixed band it reaches the band row's first end.
  Integer rangeLeft = Info.BandRowRect.Left, rangeRight = Info.BandRowRect.Right;
  Info.Bands.reserve(static_cast<size_t>(Count));
  // The left fixed band comes first, so it is item 0 and its right edge starts the scrolling
  // range.
  if (left >= 0) rangeLeft = AddLeftFixedBand(Info, left);
  // The band row is narrowed before the right fixed band is placed, so that band lines up with the
  // bands' end rather than the client edge.
  if (Total < Info.BandRowRect.Width()) EndBandRowAtBands(Info, Total);
  if (right >= 0) rangeRight = PlaceRightFixedBand(Info, right);
  size_t fixedItems = Info.Bands.size();
  // The scrolling bands run between the fixed ones: from just after the left fixed band, up to the
  // right fixed band or the last band.
  AddScrollingBands(Info, left >= 0 ? left + 1 : 0, right >= 0 ? right : Count, rangeLeft, rangeRight);
  if (right < 0) return;
  // LastScrollingItem is set only when there is a right fixed band and at least one scrolling item
  // came before it.
  if (Info.Bands.size() > fixedItems) Info.LastScrollingItem = static_cast<Integer>(Info.Bands.size()) - 1;
  AddRightFixedBand(Info, right);
}

// The fixed rect spans from the band row's top down to FixedBandsBottom, while the item stops
// short of the separator. For example, a left of 12, a width of 100 and a leading width of 16 give
// a rect from 12 to 128, an item from 12 to 126 with a separator of 2, and an answer of 128.
Integer TCustomzmTreeList::AddLeftFixedBand(TzmTreeListDrawInfo& Info, Integer Band) {
  const TRect& bandRow = Info.BandRowRect;
  Integer width = GetBandDisplayWidth(Band) + GetLeadingWidth();
  Info.LeftFixedRect = Rect(bandRow.Left, bandRow.Top, bandRow.Left + width, FixedBandsBottom(Info, FMetrics));
  TzmTreeListBandDrawItem item;
  item.BandIndex = Band;
  item.Bounds =
      Rect(bandRow.Left, bandRow.Top, Info.LeftFixedRect.Right - FMetrics.FixedBandSeparatorWidth, bandRow.Bottom);
  item.VisibleBounds = item.Bounds;
  Info.Bands.push_back(item);
  Info.LeftFixedItem = 0;
  return bandRow.Left + width;
}

// Only the fixed rect is placed here; AddRightFixedBand adds the item later, so it lands after the
// scrolling items.
Integer TCustomzmTreeList::PlaceRightFixedBand(TzmTreeListDrawInfo& Info, Integer Band) {
  const TRect& bandRow = Info.BandRowRect;
  Integer width = GetBandDisplayWidth(Band);
  // The band sits at the band row's end, but never to the left of the left fixed band or the
  // indicator column.
  Integer x = std::max(bandRow.Right - width, std::max(Info.LeftFixedRect.Right, Info.IndicatorRect.Right));
  Info.RightFixedRect = Rect(x, bandRow.Top, x + width, FixedBandsBottom(Info, FMetrics));
  return x;
}

void TCustomzmTreeList::AddScrollingBands(TzmTreeListDrawInfo& Info, Integer First, Integer End, Integer RangeLeft,
                                          Integer RangeRight) {
  const TRect& bandRow = Info.BandRowRect;
  // x runs in range coordinates, starting at minus the scroll offset.
  Integer lead = GetLeadingWidth(), x = -FHorzOffset, rangeWidth = RangeRight - RangeLeft;
  // The walk stops once a band would start past the range's right end.
  for (Integer b = First; b < End && x <= rangeWidth; ++b) {
    Integer width = GetBandDisplayWidth(b) + (b == 0 ? lead : 0);
    // Bands wholly left of the range are skipped, while x still advances. For example, with an
    // offset of 150 and bands 100 wide, the first band lies at -150 to -50 and is skipped; the
    // second lies at -50 to 50, and its visible part is clipped to start at RangeLeft.
    if (Overlaps(x, x + width, 0, rangeWidth)) {
      TzmTreeListBandDrawItem item;
      item.BandIndex = b;
      item.Bounds = Rect(RangeLeft + x, bandRow.Top, RangeLeft + x + width, bandRow.Bottom);
      item.VisibleBounds = ClipHorz(item.Bounds, RangeLeft, RangeRight);
      Info.Bands.push_back(item);
    }
    x += width;
  }
}

void TCustomzmTreeList::AddRightFixedBand(TzmTreeListDrawInfo& Info, Integer Band) {
  const TRect& bandRow = Info.BandRowRect;
  TzmTreeListBandDrawItem item;
  item.BandIndex = Band;
  // The item begins after the separator, which sits at the left of the fixed rect.
  item.Bounds = Rect(Info.RightFixedRect.Left + FMetrics.FixedBandSeparatorWidth, bandRow.Top,
                     Info.RightFixedRect.Right, bandRow.Bottom);
  item.VisibleBounds = item.Bounds;
  // The visible part reaches the band row's end, which EndBandRowAtBands may have moved.
  item.VisibleBounds.Right = bandRow.Right;
  Info.Bands.push_back(item);
  Info.RightFixedItem = static_cast<Integer>(Info.Bands.size()) - 1;
}

// Each band's columns, or the empty part of a band without columns.
void TCustomzmTreeList::LayoutHeaders(TzmTreeListDrawInfo& Info) {
  Integer lead = GetLeadingWidth();
  Integer panelBottom = Info.BandRowRect.Bottom + GetHeaderPanelRowCount() * FMetrics.HeaderRowHeight;
  for (const TzmTreeListBandDrawItem& item : Info.Bands) {
    // Band 0 carries the leading width, as in ColumnLayoutInBand.
    Integer width = GetBandDisplayWidth(item.BandIndex) + (item.BandIndex == 0 ? lead : 0);
    if (GetHeaderRowCount(item.BandIndex) >= 1) {
      ColumnLayoutInBand(Info, item, width);
      continue;
    }
    // A band without header rows gets one empty block spanning all panel rows under the band row.
    TRect bounds = Rect(item.Bounds.Left, Info.BandRowRect.Bottom, item.Bounds.Left + width, panelBottom);
    if (!Overlaps(bounds.Left, bounds.Right, item.VisibleBounds.Left, item.VisibleBounds.Right)) continue;
    TzmTreeListEmptyBandDrawItem empty;
    empty.BandIndex = item.BandIndex;
    empty.Bounds = ClipHorz(bounds, item.VisibleBounds.Left, item.VisibleBounds.Right);
    // Clipped tells that the band's visible part ends before the block does.
    empty.Clipped = item.VisibleBounds.Right < bounds.Right;
    Info.EmptyBands.push_back(empty);
  }
}

// Rows: the array grows with the rows, whatever their heights. Answers where the last row ends.
Integer TCustomzmTreeList::LayoutRows(TzmTreeListDrawInfo& Info) {
  Integer y = Info.RowsRect.Top;
  bool autoHeight = IsAutoRowHeight();
  // Rows are added from the top node while they start above the rows' bottom, so a partly shown
  // last row is included.
  for (TzmTreeListNode* node = FTopNode; node && y < Info.RowsRect.Bottom; node = GetNextVisible(node)) {
    Info.Rows.push_back(RowDrawItem(node, autoHeight));
    // Each row advances y by at least 1, so zero-height rows cannot stop the walk; GetNodeRect
    // steps the same way, so both agree on positions.
    y += std::max(Info.Rows.back().Height, 1);
  }
  // The answer can lie below the rows' bottom when the last row is cut.
  return y;
}

TzmTreeListRowDrawItem TCustomzmTreeList::RowDrawItem(TzmTreeListNode* Node, bool AutoHeight) {
  const TzmTreeListMetrics& m = FMetrics;
  TzmTreeListRowDrawItem row;
  row.Node = Node;
  row.FullRow = IsNodeFullRow(Node);
  row.Selected = Node->GetSelected();
  // The height comes from GetNodeRowHeight, which may read or fill the node's cache.
  row.Height = GetNodeRowHeight(Node, m.RowHeight, false);
  row.FooterCount = GetNodeFooterCount(Node);
  row.FooterHeight = row.FooterCount * m.NodeFooterHeight;
  row.RowFlag = GetNodeRowFlag(Node, row.Selected);
  row.PreviewLines = IsPreviewShown() ? GetNodePreviewLineCount(Node) : 0;
  // Without auto height the line count is -1.
  row.LineCount = AutoHeight ? Node->GetCachedLineCount() : -1;
  return row;
}

// Where the bands' content ends, and the empty area below the last row.
void TCustomzmTreeList::LayoutContentEdges(TzmTreeListDrawInfo& Info, Integer Total, Integer RowsEnd) {
  // ContentRight is the bands' last pixel column in client coordinates, and it moves with the
  // scroll offset only when there is no left fixed band.
  Info.ContentRight = Total + Info.RowsRect.Left - 1 - (Info.LeftFixedItem < 0 ? FHorzOffset : 0);
  // With a right fixed band the content never ends past the rows.
  if (Info.RightFixedItem >= 0) Info.ContentRight = std::min(Info.ContentRight, Info.RowsRect.Right - 1);
  // When rows fill the area there is no last row edge (-1) and no area below, and the indicator
  // keeps its full height.
  if (RowsEnd >= Info.RowsRect.Bottom) {
    Info.LastRowBottom = -1;
    return;
  }
  Info.LastRowBottom = RowsEnd - 1;
  // The area below the rows spans from the client's left, indicator included, to just past the
  // content's end.
  Info.BelowRowsRect = Rect(Info.ClientBounds.Left, RowsEnd, Info.ContentRight + 1, Info.RowsRect.Bottom);
  Info.IndicatorRect.Bottom = RowsEnd;
}

// The first band's width, cut where a fixed band or its separator begins.
Integer TCustomzmTreeList::CalcIndentClipWidth(const TzmTreeListDrawInfo& Info) {
  // Band 0's width with the leading width, cut so tree lines and indents stop where a fixed band
  // or its separator begins.
  Integer width = GetBandDisplayWidth(0) + GetLeadingWidth();
  if (Info.LeftFixedItem >= 0)
    width = std::min(width, Info.LeftFixedRect.Right - FMetrics.FixedBandSeparatorWidth - Info.RowsRect.Left);
  if (Info.RightFixedItem >= 0)
    width = std::min(width, Info.RightFixedRect.Left + (Info.LeftFixedItem < 0 ? FHorzOffset : 0) - Info.RowsRect.Left);
  return width;
}

// ---------------------------------------------------------------------------------------------
// Rows

bool TCustomzmTreeList::IsAutoRowHeight() {
  // Auto height needs multi-line rows, a single panel row and no preview.
  return !IsPreviewShown() && GetHeaderPanelRowCount() == 1 && IsMultiLineRows();
}

Integer TCustomzmTreeList::GetNodeRowHeight(TzmTreeListNode* Node, Integer LineHeight, bool NoCache) {
  // A cached height is used only when it is positive and caching is on; NoCache skips both reading
  // and writing the cache.
  if (!NoCache && Node && Node->GetCachedRowHeight() > 0 && IsRowHeightCached()) return Node->GetCachedRowHeight();
  const TzmTreeListMetrics& m = FMetrics;
  bool fullRow = Node && IsNodeFullRow(Node);
  Integer preview = IsPreviewShown() ? GetNodePreviewLineCount(Node) : 0;
  Integer grid = FShowGrid ? GetRowSeparatorWidth() : 0;
  bool bothGrids = FShowGrid && FShowPreviewGrid;
  Integer lines = 1;
  if (Node && IsAutoRowHeight()) {
    Integer asked = LineHeight;
    // If the call left asked as it was and gave more than one line, each extra line adds
    // TextHeight. For example, 18 with 3 lines of 14 gives 46. The height never ends below asked.
    lines = GetNodeRowLineCount(Node, asked);
    if (lines > 1 && asked == LineHeight) LineHeight += (lines - 1) * m.TextHeight;
    LineHeight = std::max(LineHeight, asked);
  }
  // A full row holds one line plus the grid; other rows hold every panel row and the preview
  // lines. For example, a grid of 1, 2 panel rows of 18 and 2 preview lines of 13 with both grids
  // give 1 + 36 + 26 + 1 = 64, then 65 after the two steps below.
  Integer height = fullRow ? LineHeight + grid
                           : grid + GetHeaderPanelRowCount() * LineHeight + preview * m.PreviewTextHeight +
                                 (preview > 0 && bothGrids ? 1 : 0);
  // Nodes with children get an extra pixel without a grid in non-standard paint; GetCellRect adds
  // the same pixel.
  if (!FShowGrid && Node && Node->GetHasChildren() && !FIsStandardPaint) ++height;
  if (preview > 0 && !fullRow) height += 2;
  if (bothGrids) --height;
  // Row footers under the node add to its height.
  if (Node) height += GetNodeFooterCount(Node) * m.NodeFooterHeight;
  if (Node && !NoCache) {
    Node->SetCachedRowHeight(height);
    Node->SetCachedLineCount(lines);
  }
  return height;
}

namespace {

// The levels of the row footers under a node, from the node upward.
template <class F>
void ForEachFooterLevel(TzmTreeListNode* Node, F&& Visit) {
  // Walks up while each node is its parent's last child, visiting the parent's level each time.
  // For example, a last leaf at level 2 whose level-1 parent is also last visits levels 1 and 0.
  for (TzmTreeListNode* node = Node; node && node->IsLast(); node = node->GetParent())
    if (TzmTreeListNode* parent = node->GetParent()) Visit(parent->GetLevel());
}

}  // namespace

Integer TCustomzmTreeList::GetNodeFooterCount(TzmTreeListNode* Node) {
  // Only a last child without children of its own can carry footers, and only while row footers
  // are shown.
  if (!Node || !IsRowFooterShown() || Node->GetCount() > 0 || !Node->IsLast()) return 0;
  Integer count = 0;
  ForEachFooterLevel(Node, [&](Integer level) { count += HasLevelFooter(level) ? 1 : 0; });
  return count;
}

Integer TCustomzmTreeList::GetNodeFooterLevel(TzmTreeListNode* Node, Integer Index) {
  if (GetNodeFooterCount(Node) == 0) return -1;
  Integer i = 0, found = -1;
  ForEachFooterLevel(Node, [&](Integer level) {
    // Index counts only levels that have a footer, from the node upward; any index past them
    // leaves -1.
    if (HasLevelFooter(level) && i++ == Index) found = level;
  });
  return found;
}

Integer TCustomzmTreeList::CountNodeFootersBelowLevel(TzmTreeListNode* Node, Integer Level) {
  if (GetNodeFooterCount(Node) == 0) return 0;
  Integer count = 0;
  // Counts only footers of levels numbered below Level, that is, nearer the root.
  ForEachFooterLevel(Node, [&](Integer level) { count += HasLevelFooter(level) && level < Level ? 1 : 0; });
  return count;
}

void TCustomzmTreeList::GetNodeIndent(TzmTreeListNode* Node, Integer& Indent, Integer& TextLeft) {
  // One level more leaves room for the expand button, for nodes with children or in standard
  // paint.
  Integer levels = Node->GetLevel() + (Node->GetHasChildren() || FIsStandardPaint ? 1 : 0);
  // For example, level 2 with children, an indent of 16 and non-standard paint give 48. Standard
  // paint without root lines drops one indent.
  Indent = FMetrics.Indent * levels - (!FRootLinesVisible && FIsStandardPaint ? FMetrics.Indent : 0);
  // The text starts after the state image, when the node has a state index, and the image.
  TextLeft = Indent + (GetNodeStateIndex(Node) >= 0 ? FMetrics.StateImageWidth : 0) + FMetrics.ImageWidth;
}

Integer TCustomzmTreeList::GetNodeTextWidth(TzmTreeListNode* Node) {
  Integer indent, textLeft;
  GetNodeIndent(Node, indent, textLeft);
  // The bands' total width less the text start, and less one pixel for the grid.
  return GetTotalBandsWidth() - (FShowGrid ? 1 : 0) - textLeft;
}

TRect TCustomzmTreeList::GetNodeRect(TzmTreeListNode* Node) {
  if (!Node) return zmNoRect;
  TzmTreeListDrawInfo info;
  CalcAreaRects(info);
  // The rect starts at the indicator column when it is visible.
  Integer left = FIndicatorVisible ? info.IndicatorRect.Left : info.RowsRect.Left;
  Integer y = info.RowsRect.Top;
  // Walks from the top node the way LayoutRows does, so a node above the top or below the rows
  // yields zmNoRect.
  for (TzmTreeListNode* node = FTopNode; node && y < info.RowsRect.Bottom; node = GetNextVisible(node)) {
    Integer height = GetNodeRowHeight(node, FMetrics.RowHeight, false);
    if (node == Node) return Rect(left, y, info.RowsRect.Right, y + height);
    y += std::max(height, 1);
  }
  return zmNoRect;
}

TRect TCustomzmTreeList::GetNodeRectToBottom(TzmTreeListNode* Node) {
  TRect rect = GetNodeRect(Node);
  // The row rect is stretched down to the rows' bottom, indicator included.
  if (rect != zmNoRect) rect.Bottom = GetRowsRect().Bottom;
  return rect;
}

TRect TCustomzmTreeList::GetCellRect(TzmTreeListNode* Node, Integer VisibleColumn) {
  Integer column = GetVisibleColumn(VisibleColumn);
  TRect node = GetNodeRect(Node);
  // A column not shown or a node not on screen yields zmNoRect.
  if (column < 0 || node == zmNoRect) return zmNoRect;
  TzmTreeListDrawInfo info;
  // The whole draw info is built, so only columns with a header item in view have a cell; a column
  // scrolled out of view yields zmNoRect.
  CalcDrawInfo(info);
  auto item = std::find_if(info.Headers.begin(), info.Headers.end(),
                           [&](const TzmTreeListHeaderDrawItem& h) { return h.ColumnIndex == column; });
  if (item == info.Headers.end()) return zmNoRect;
  Integer indent, textLeft;
  GetNodeIndent(Node, indent, textLeft);
  // Takes the header's left edge back to unscrolled band coordinates, measured from the rows'
  // left.
  Integer itemLeft = item->Bounds.Left + (GetLeftFixedBandIndex() < 0 ? FHorzOffset : 0) - info.RowsRect.Left;
  // The part of band 0 covered by the indent is cut off the cell. For example, a header at the
  // rows' left with no scroll and an indent of 48 gives a cell starting 48 pixels in.
  Integer part = item->BandIndex == 0 && itemLeft < indent ? indent - itemLeft : 0;
  Integer extra = !FShowGrid && Node->GetHasChildren() && !FIsStandardPaint ? 1 : 0;
  // A cell's top and bottom follow the header row index and span in RowHeight steps, plus the same
  // children pixel that GetNodeRowHeight adds.
  Integer top = node.Top + item->RowIndex * FMetrics.RowHeight + extra;
  Integer bottom = top + item->RowSpan * FMetrics.RowHeight + extra - (FShowGrid && FShowPreviewGrid ? 1 : 0);
  // With auto height the cell reaches the row's bottom, less the grid line and the footers.
  if (IsAutoRowHeight())
    bottom = node.Top + GetNodeRowHeight(Node, FMetrics.RowHeight, false) - info.GridLineWidth -
             GetNodeFooterCount(Node) * FMetrics.NodeFooterHeight;
  return Rect(item->Bounds.Left + part, top, item->Bounds.Right, bottom);
}

TRect TCustomzmTreeList::GetEditorRect(TzmTreeListNode* Node, Integer VisibleColumn) {
  TRect rect = GetCellRect(Node, VisibleColumn);
  if (rect == zmNoRect) return rect;
  Integer column = GetVisibleColumn(VisibleColumn);
  Integer band = VisibleBandOfColumn(column), row = GetColumnRowIndex(column);
  // Grid pixels are trimmed from the cell depending on where the column sits: last in its row,
  // first in band 0, or in the last band.
  bool lastInRow = GetColumnColIndex(column) == GetHeaderColCount(band, row) - 1;
  bool firstOfBand0 = band == 0 && GetColumnColIndex(column) == 0;
  bool lastBand = band == GetVisibleBandCount() - 1;
  bool bothGrids = FShowGrid && FShowPreviewGrid;
  if (bothGrids) {
    Integer right = GetRightFixedBandIndex();
    // With both grids every editor loses its right pixel, except the last column of the left fixed
    // band or of the band just before the right fixed band.
    if (!(lastInRow && (band == GetLeftFixedBandIndex() || (right >= 0 && right == band + 1)))) --rect.Right;
  } else if (lastInRow && lastBand && !(IsInvertSelection() && !FShowGrid)) {
    --rect.Right;
  }
  Integer indent, textLeft;
  GetNodeIndent(Node, indent, textLeft);
  TRect rows = GetRowsRect();
  // GetRowsRect takes in the indicator column, so its width is added back here.
  Integer rowsLeft = FIndicatorVisible ? rows.Left + FMetrics.IndicatorWidth : rows.Left;
  // In band 0's first column the editor starts at the text, after the indent and images, moved by
  // the scroll unless band 0 is fixed.
  if (firstOfBand0) rect.Left = std::max(rect.Left, rowsLeft + textLeft - (GetLeftFixedBandIndex() < 0 ? FHorzOffset : 0));
  // Inverted selection shrinks the editor by one pixel on each inner edge.
  if (IsInvertSelection()) {
    ++rect.Top;
    --rect.Bottom;
    if (firstOfBand0) ++rect.Left;
    if (lastInRow && lastBand) --rect.Right;
  }
  return rect;
}

Integer TCustomzmTreeList::BandRowHeightFor(Integer Lines) {
  // For example, 2 lines of 13 give 31, or 32 with the standard frame look.
  return Lines * FMetrics.BandTextHeight + 5 + (FFrameLook == zmflStandard ? 1 : 0);
}

Integer TCustomzmTreeList::BandRowCountAt(Integer Position) {
  TzmTreeListDrawInfo info;
  CalcAreaRects(info);
  Integer count = 0;
  // Finds the largest line count whose band row would end at or above Position, or 0 if none does.
  for (Integer n = 1; n <= GetBandMaxRowCount(); ++n)
    if (info.BandRowRect.Top + BandRowHeightFor(n) <= Position) count = n;
  return count;
}

Integer TCustomzmTreeList::HeaderRowCountAt(Integer Position) {
  // A row height of zero or less would divide by zero, so the answer is 1 then.
  if (FMetrics.HeaderRowHeight <= 0) return 1;
  TzmTreeListDrawInfo info;
  CalcAreaRects(info);
  // Rounds to the nearest row. For example, a row height of 18, a top of 38 and a position of 70
  // give (70 + 9 - 38) / 18 = 2. The answer is at least 1.
  return std::max((Position + FMetrics.HeaderRowHeight / 2 - info.HeaderRect.Top) / FMetrics.HeaderRowHeight, 1);
}

// ---------------------------------------------------------------------------------------------
// Row arithmetic and scrolling

Integer TCustomzmTreeList::RowHeightAtIndex(Integer Index) {
  TzmTreeListNode* node = VisibleNodeAt(Index);
  // An index with no visible node has no height.
  return node ? GetNodeRowHeight(node, FMetrics.RowHeight, false) : 0;
}

Integer TCustomzmTreeList::CountRowsFrom(TzmTreeListNode* Node, Integer Height, Integer& Page, Integer& Shown) {
  // Fills Height downward from Node. Page counts the rows that fit in full, Shown also counts one
  // cut row, and the answer is the height of the full rows. For example, 100 pixels and rows of 30
  // give 90, with Page 3 and Shown 4.
  Page = Shown = 0;
  Integer sum = 0;
  bool full = false;
  auto add = [&](TzmTreeListNode* node) {
    Integer height = GetNodeRowHeight(node, FMetrics.RowHeight, false);
    if (sum + height > Height) {
      // A cut row is counted only while some space is left.
      if (sum < Height) ++Shown;
      full = true;
      return false;
    }
    sum += height;
    ++Shown;
    ++Page;
    return true;
  };
  for (TzmTreeListNode* node = Node; node && add(node);) node = GetNextVisible(node);
  // When the list ends before the space is full, rows above Node fill the rest, so Page is the
  // size of a full last page.
  if (!full && Node)
    for (TzmTreeListNode* node = GetPrevVisible(Node); node && add(node);) node = GetPrevVisible(node);
  // Both counts are at least 1, even for an empty list.
  Page = std::max(Page, 1);
  Shown = std::max(Shown, 1);
  return sum;
}

void TCustomzmTreeList::UpdateRowCounts() {
  TzmTreeListDrawInfo info;
  CalcAreaRects(info);
  CountRowsFrom(FTopNode, info.RowsRect.Height(), FPageRowCount, FShownRowCount);
}

void TCustomzmTreeList::GetVertScrollRange(Integer& Min, Integer& Max, Integer& Pos, Integer& Page) {
  Integer count = GetVisibleNodeCount();
  Min = 0;
  // Max is 0 when one page holds every row, which makes WriteScrollBar hide the bar; the range
  // counts rows.
  Max = FPageRowCount >= count ? 0 : count - 1;
  Pos = GetTopIndex();
  Page = FPageRowCount;
}

Integer TCustomzmTreeList::GetTopIndexForBottom(Integer Index) {
  TzmTreeListDrawInfo info;
  CalcAreaRects(info);
  Integer height = info.RowsRect.Height(), total = RowHeightAtIndex(Index), top = Index;
  // Adds the rows above Index while they still fit. For example, 100 pixels and rows of 30 from
  // index 10 give a top of 8.
  while (top > 0) {
    Integer above = RowHeightAtIndex(top - 1);
    if (total + above > height) break;
    total += above;
    --top;
  }
  return top;
}

// Rows is the old top less the new one. Going down, the rows leaving at the top count negative;
// going up, the rows entering above the old top count positive. For example, a top of 5 and -2
// give -(h5 + h6).
Integer TCustomzmTreeList::GetScrollPixels(Integer Rows) {
  Integer top = GetTopIndex(), pixels = 0;
  if (Rows < 0)
    for (Integer i = 0; i < -Rows; ++i) pixels -= RowHeightAtIndex(top + i);
  else
    for (Integer i = 1; i <= Rows; ++i) pixels += RowHeightAtIndex(top - i);
  return pixels;
}

void TCustomzmTreeList::SetTopIndex(Integer Index) {
  // Editing ends before the top moves, as the editor's cell moves too.
  EndEditingQuietly();
  Integer count = GetVisibleNodeCount(), old = GetTopIndex();
  // With fewer than two rows there is nothing to scroll.
  if (Index == old || count < 2) return;
  Index = std::clamp(Index, 0, count - 1);
  TzmTreeListDrawInfo info;
  CalcAreaRects(info);
  Integer page, shown;
  CountRowsFrom(VisibleNodeAt(Index), info.RowsRect.Height(), page, shown);
  // The top is kept low enough that the last page stays full, counted from the candidate top.
  Index = std::min(Index, std::max(count - page, 0));
  if (Index == old) return;
  // Measured before the top moves: the rows between the old and the new top.
  Integer pixels = old >= 0 ? GetScrollPixels(old - Index) : 0;
  // The old focus rect must be taken while the old top still holds.
  TRect oldFocus = GetNodeRect(FFocusedNode);
  SetTopVisibleNode(VisibleNodeAt(Index));
  UpdateScrollBars();
  if (IsUpdateLocked() || !HandleAllocated()) return;
  // A jump of more than a page, or no earlier top, redraws everything instead of scrolling.
  if (old < 0 || std::abs(Index - old) > FPageRowCount) {
    Invalidate();
    return;
  }
  ScrollRowsBy(pixels);
  // The focus frame moved with the pixels: both places are drawn again.
  for (const TRect& r : {oldFocus, GetNodeRect(FFocusedNode)})
    if (r != zmNoRect) InvalidateRect(GetHandle(), &r, FALSE);
}

void TCustomzmTreeList::SetLeftCoord(Integer Value) {
  // Editing ends before the bands move.
  EndEditingQuietly();
  if (Value == FHorzOffset) return;
  // The offset stays between 0 and the width that does not fit into the scroll area.
  Value = std::clamp(Value, 0, std::max(GetScrollableBandsWidth() - GetScrollAreaWidth(), 0));
  if (Value == FHorzOffset) return;
  // The distance is positive when moving left, which moves the content right.
  Integer distance = FHorzOffset - Value;
  FHorzOffset = Value;
  UpdateScrollBars();
  if (!IsUpdateLocked() && HandleAllocated()) {
    // Fixed bands and the footer do not move with the scrolled pixels.
    if (FFooterVisible || std::abs(distance) > GetScrollAreaWidth() || GetLeftFixedBandIndex() >= 0 ||
        GetRightFixedBandIndex() >= 0)
      Invalidate();
    else
      ScrollBandsBy(distance);
  }
  // The event fires even while updates are locked or there is no window.
  DoHorzScroll();
}

void TCustomzmTreeList::DoHorzScroll() {
  if (OnHorzScroll) OnHorzScroll(this);
}

void TCustomzmTreeList::ScrollRowsBy(Integer Dy) {
  if (!HandleAllocated() || Dy == 0) return;
  TzmTreeListDrawInfo info;
  CalcAreaRects(info);
  // The indicator column scrolls with the rows; SW_INVALIDATE marks the uncovered strip for
  // drawing.
  TRect area = info.RowsRect;
  area.Left = info.IndicatorRect.Left;
  ScrollWindowEx(GetHandle(), 0, Dy, &area, &area, nullptr, nullptr, SW_INVALIDATE);
  if (!FIsStandardPaint || GetVisibleBandCount() == 0) return;
  // The dots of dotted tree lines sit on a pattern fixed to the client: the tree strip of band 0
  // is drawn again rather than moved.
  Integer right = info.RowsRect.Left + GetBandDisplayWidth(0) + GetLeadingWidth();
  if (GetLeftFixedBandIndex() < 0) right -= FHorzOffset;
  TRect strip = Rect(info.RowsRect.Left, info.RowsRect.Top, std::min(right, info.RowsRect.Right), info.RowsRect.Bottom);
  if (strip.Right > strip.Left) InvalidateRect(GetHandle(), &strip, FALSE);
}

void TCustomzmTreeList::ScrollBandsBy(Integer Dx) {
  if (!HandleAllocated() || Dx == 0) return;
  TRect area = GetScrollAreaRect();
  ScrollWindowEx(GetHandle(), Dx, 0, &area, &area, nullptr, nullptr, SW_INVALIDATE);
}

// ---------------------------------------------------------------------------------------------
// Scroll bars

void TCustomzmTreeList::UpdateScrollBars() {
  // The flag guards against re-entry while bars are shown or hidden.
  if (!HandleAllocated() || FUpdatingScrollBars || IsDestroying()) return;
  // Showing or hiding a bar resizes the client area, which comes back here.
  TValueScope updating(FUpdatingScrollBars, true, AliveToken());
  // Each bar is updated twice, because showing one narrows the client and may make the other
  // needed.
  UpdateHorzScrollBar();
  UpdateVertScrollBar();
  UpdateHorzScrollBar();
  UpdateVertScrollBar();
}

namespace {

// Writes a bar only when one of its values changed, and shows it only while its range does not
// fit into its page.
void WriteScrollBar(TCustomzmContainer* Control, int Bar, bool Allowed, Integer Max, Integer Page, Integer Pos) {
  HWND wnd = Control->GetHandle();
  // A bar is shown only when allowed and its range is bigger than its page.
  bool show = Allowed && Max >= Page && Max > 0;
  DWORD style = static_cast<DWORD>(GetWindowLong(wnd, GWL_STYLE));
  bool shown = (style & (Bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
  if (!show) {
    if (shown) FlatSB_ShowScrollBar(wnd, Bar, FALSE);
    return;
  }
  SCROLLINFO old;
  old.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  Control->GetScrollInfo(Bar, old);
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = Max;
  info.nPage = static_cast<UINT>(std::max(Page, 0));
  info.nPos = Pos;
  // Values are written only when one of them differs, to avoid needless bar updates.
  bool changed = old.nMin != info.nMin || old.nMax != info.nMax || old.nPage != info.nPage || old.nPos != info.nPos;
  if (changed) Control->SetScrollInfo(Bar, info, true);
  if (!shown) FlatSB_ShowScrollBar(wnd, Bar, TRUE);
}

}  // namespace

void TCustomzmTreeList::UpdateHorzScrollBar() {
  if (!HandleAllocated()) return;
  // The range counts pixels from 0 to total - 1, with the scroll area as the page.
  Integer total = GetScrollableBandsWidth(), area = GetScrollAreaWidth();
  Integer max = area >= total ? 0 : total - 1;
  WriteScrollBar(this, SB_HORZ, HasHorzScrollBar(), max, area, FHorzOffset);
}

void TCustomzmTreeList::UpdateVertScrollBar() {
  if (!HandleAllocated()) return;
  // Row counts are updated first, since the horizontal bar may have changed the client height.
  UpdateRowCounts();
  Integer min, max, pos, page;
  GetVertScrollRange(min, max, pos, page);
  // GetTopIndex can be negative, as SetTopIndex's check shows; the bar then gets 0.
  WriteScrollBar(this, SB_VERT, HasVertScrollBar(), max, page, std::max(pos, 0));
}

void TCustomzmTreeList::HideScrollBarsWhenFitting() {
  if (!HandleAllocated() || KeepsScrollBars()) return;
  HWND wnd = GetHandle();
  DWORD style = static_cast<DWORD>(GetWindowLong(wnd, GWL_STYLE));
  // Acts only when both bars are shown.
  if ((style & (WS_HSCROLL | WS_VSCROLL)) != (WS_HSCROLL | WS_VSCROLL)) return;
  TzmTreeListDrawInfo info;
  CalcAreaRects(info);
  Integer page, shown;
  // Checks whether rows and bands would fit once the bars' space came back.
  CountRowsFrom(FTopNode, info.RowsRect.Height() + GetSystemMetrics(SM_CYHSCROLL), page, shown);
  bool rowsFit = page >= GetVisibleNodeCount();
  bool bandsFit = GetScrollableBandsWidth() <= GetScrollAreaWidth() + GetSystemMetrics(SM_CXVSCROLL);
  if (!rowsFit || !bandsFit) return;
  SetWindowLong(wnd, GWL_STYLE, static_cast<LONG>(style & ~(WS_HSCROLL | WS_VSCROLL)));
  // SWP_FRAMECHANGED makes the window take in the changed style and recompute its client area.
  SetWindowPos(wnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TCustomzmTreeList::ClampScrollPosition() {
  // The top is read before the row counts are updated.
  Integer count = GetVisibleNodeCount(), top = GetTopIndex();
  UpdateRowCounts();
  // A top past the last full page is moved back to it.
  Integer limit = std::max(count - FPageRowCount, 0);
  if (top > limit) {
    SetTopVisibleNode(VisibleNodeAt(limit));
    Invalidate();
  }
  Integer total = GetScrollableBandsWidth(), area = GetScrollAreaWidth();
  // The offset is cut to the width that does not fit, or reset to 0 when everything fits.
  if (area < total) {
    if (FHorzOffset > total - area) {
      FHorzOffset = total - area;
      Invalidate();
    }
  } else if (FHorzOffset != 0) {
    FHorzOffset = 0;
    Invalidate();
  }
}

void TCustomzmTreeList::GetStatusCloseButtonRect(TRect& R) {
  TzmTreeListDrawInfo info;
  CalcAreaRects(info);
  const TRect& panel = info.StatusRect;
  // R is left untouched when there is no status panel.
  if (panel.IsEmpty()) return;
  // A 12 by 11 box, 3 pixels in and centred vertically. For example, a panel at 400, 20 high,
  // places it at 404.
  R = Bounds(panel.Left + 3, panel.Top + (panel.Height() - 11) / 2, 12, 11);
}

void TCustomzmTreeList::MakeBandVisible(Integer VisibleBand) {
  // Fixed bands are always in view, so only scrolling bands are handled.
  if (GetVisibleBandCount() < 2 || VisibleBand < 0 || VisibleBand >= GetVisibleBandCount() ||
      VisibleBand == GetLeftFixedBandIndex() || VisibleBand == GetRightFixedBandIndex())
    return;
  Integer left = GetBandLeft(VisibleBand);
  Integer right = left + GetBandDisplayWidth(VisibleBand), width = GetScrollAreaWidth();
  if (left >= FHorzOffset && right <= FHorzOffset + width) return;
  // A band ending past the view is aligned at its right, but never so far that its left leaves the
  // view. For example, an offset of 0, a width of 300 and a band from 250 to 400 give 100.
  SetLeftCoord(left >= FHorzOffset ? std::min(left, right - width) : left);
}

void TCustomzmTreeList::MakeColumnVisible(Integer Column) {
  Integer band = VisibleBandOfColumn(Column);
  if (band < 0 || band == GetLeftFixedBandIndex() || band == GetRightFixedBandIndex()) return;
  // The column's left is its band's left plus the display widths of the columns before it in its
  // row.
  Integer row = GetColumnRowIndex(Column), left = GetBandLeft(band);
  for (Integer c = 0; c < GetHeaderColCount(band, row); ++c) {
    Integer other = GetHeaderColumnIndex(band, row, c);
    if (other == Column) break;
    left += GetColumnDisplayWidth(other);
  }
  Integer right = left + GetColumnDisplayWidth(Column), width = GetScrollAreaWidth();
  if (left >= FHorzOffset && right <= FHorzOffset + width) return;
  // Scrolls the same way as MakeBandVisible.
  SetLeftCoord(left >= FHorzOffset ? std::min(left, right - width) : left);
}
