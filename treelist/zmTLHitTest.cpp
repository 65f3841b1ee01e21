// The tree list's hit test: which part of the control lies under a client point (band and header
// captions and their sizing edges, the indicator and its row edges, a node's tree parts, cells).
#include <algorithm>

#include "treelist/zmTL.h"

namespace {

// Sizing edges reach this far into an item (and this far beyond its right edge).
constexpr Integer kEdge = 4;

// Half-open in Y (Top counts, Bottom does not), and X is ignored, so a point left or right of R
// can still be within its rows.
bool WithinRows(const TRect& R, TPoint P) { return P.Y >= R.Top && P.Y < R.Bottom; }

// The rectangle widened to the left over a non-empty corner, its bottom moved down by an edge.
TRect EdgeZone(TRect R, const TRect& Corner) {
  // An empty corner leaves Left alone. A non-empty one stretches the zone leftwards so the
  // corner's bottom edge sizes the row too.
  if (!Corner.IsEmpty()) R.Left = Corner.Left;
  R.Bottom += kEdge;
  return R;
}

// Near the bottom edge of a non-empty band row or header row (or of its corner).
bool InRowEdgeZone(const TRect& R, const TRect& Corner, TPoint P) {
  // A hidden band or header row has an empty rect and so has no sizing edge.
  if (R.IsEmpty()) return false;
  TRect zone = EdgeZone(R, Corner);
  // Only the last 8 pixels of the widened zone count, which is 4 inside the row and 4 below it.
  // Example: Top 0 and Bottom 20 give a zone bottom of 24, so Y from 16 to 23 is the edge.
  return zone.Contains(P) && P.Y >= zone.Bottom - 8;
}

// Within an edge right of the band row or the header rows, where the last band's edge lies.
bool JustRightOf(const TRect& R, const TzmTreeListDrawInfo& Info, TPoint P) {
  // The X range is inclusive at both ends, so it is 5 pixels wide. The non-empty Bands check lets
  // HitBandRowEnd and HitHeader call Bands.back() safely after this returns true.
  return !Info.Bands.empty() && WithinRows(R, P) && P.X >= R.Right && P.X <= R.Right + kEdge;
}

}  // namespace

// Three conditions are needed: the extra option, the band's own permission, and, in the default
// layout, a visible band row.
bool TCustomzmTreeList::CanSizeBandAt(Integer VisibleBand) {
  return HasExtra(zmxBandSizing) && CanSizeBand(VisibleBand) && (!UsesDefaultLayout() || FBandsVisible);
}

// Runs the full hit test and keeps only the node. It is null wherever no row is hit.
TzmTreeListNode* TCustomzmTreeList::GetNodeAt(Integer X, Integer Y) {
  TzmTreeListHitTestInfo hit;
  CalcHitTest(Point(X, Y), hit);
  return hit.Node;
}

void TCustomzmTreeList::CalcHitTest(TPoint P, TzmTreeListHitTestInfo& Hit) {
  // Starts from a fresh info, so a point outside the client bounds is returned with only X and Y
  // set.
  Hit = TzmTreeListHitTestInfo();
  Hit.X = P.X;
  Hit.Y = P.Y;
  TzmTreeListDrawInfo d;
  // The layout is recomputed for every hit test, so the result always matches the current scroll
  // and sizes.
  CalcDrawInfo(d);
  if (!d.ClientBounds.Contains(P)) return;
  // Any point inside the client area that no later test claims stays tlhNowhere.
  Hit.Kind = tlhNowhere;
  // The order of these tests decides overlaps. Edges and captions above the rows come first, then
  // the new-item row, then the indicator (which also takes row edges across the rows when there is
  // no indicator), then the status panel, the footer, and last the rows.
  if (HitAboveRows(d, Hit)) return;
  if (d.NewItemRowRect.Contains(P)) return HitNewItemRow(d, Hit);
  if (HitIndicator(d, Hit)) return;
  if (d.StatusRect.Contains(P)) {
    Hit.Kind = tlhStatusPanel;
    return;
  }
  if (d.FooterRect.Contains(P)) return HitFooter(d, Hit);
  HitRow(d, Hit);
}

bool TCustomzmTreeList::HitAboveRows(const TzmTreeListDrawInfo& Info, TzmTreeListHitTestInfo& Hit) {
  TPoint p = Point(Hit.X, Hit.Y);
  // Row edge zones are tested before the corners and the rows themselves, so the bottom 4 pixels
  // of a band or header row size that row instead of hitting a band or column.
  if (Info.GroupPanelRect.Contains(p)) Hit.Kind = tlhGroupPanel;
  else if (HasExtra(zmxBandRowSizing) && InRowEdgeZone(Info.BandRowRect, Info.BandCornerRect, p)) Hit.Kind = tlhBandRowEdge;
  else if (Info.BandCornerRect.Contains(p)) Hit.Kind = tlhBandCorner;
  else if (Info.BandRowRect.Contains(p)) HitBand(Info, Hit);
  else if (HitBandRowEnd(Info, Hit)) Hit.Kind = tlhBandEdge;
  else if (HasExtra(zmxHeaderRowSizing) && InRowEdgeZone(Info.HeaderRect, Info.HeaderCornerRect, p))
    Hit.Kind = tlhHeaderRowEdge;
  else if (Info.HeaderCornerRect.Contains(p)) Hit.Kind = tlhHeaderCorner;
  else if (Info.HeaderRect.Contains(p) || JustRightOf(Info.HeaderRect, Info, p)) HitHeader(Info, Hit);
  else return false;
  // True for every branch taken, including HitBand and HitHeader, which may leave Kind as tlhBand,
  // tlhHeader or tlhNowhere.
  return true;
}

void TCustomzmTreeList::HitBand(const TzmTreeListDrawInfo& Info, TzmTreeListHitTestInfo& Hit) {
  TPoint p = Point(Hit.X, Hit.Y);
  Hit.Kind = tlhBand;
  for (size_t i = 0; i < Info.Bands.size(); ++i) {
    const TzmTreeListBandDrawItem& item = Info.Bands[i];
    // The point must lie in both the full bounds and the visible part, so a band scrolled partly
    // out of view is hit only where it shows.
    if (!item.Bounds.Contains(p) || !item.VisibleBounds.Contains(p)) continue;
    Hit.BandIndex = item.BandIndex;
    // A band cut at the right also offers its visible right edge as a sizing edge.
    bool cut = item.VisibleBounds.Right < item.Bounds.Right;
    // Example: with Bounds.Right at 200, X from 196 to 199 gives tlhBandEdge for this band.
    if (CanSizeBandAt(item.BandIndex) &&
        (p.X >= item.Bounds.Right - kEdge || (cut && p.X >= item.VisibleBounds.Right - kEdge))) {
      Hit.Kind = tlhBandEdge;
    } else if (i > 0 && p.X < Info.Bands[i - 1].Bounds.Right + kEdge && CanSizeBandAt(Info.Bands[i - 1].BandIndex)) {
      Hit.BandIndex = Info.Bands[i - 1].BandIndex;
      Hit.Kind = tlhBandEdge;
    }
    return;
  }
  // Reached only when the point is in the band row but in no band, such as the gap past the last
  // band. Up to 4 pixels right of a band's right edge still sizes it.
  for (const TzmTreeListBandDrawItem& item : Info.Bands)
    if (p.X >= item.Bounds.Right && p.X - item.Bounds.Right <= kEdge && CanSizeBandAt(item.BandIndex)) {
      Hit.BandIndex = item.BandIndex;
      Hit.Kind = tlhBandEdge;
      return;
    }
}

// The sizing edge of the last band, just right of the band row.
bool TCustomzmTreeList::HitBandRowEnd(const TzmTreeListDrawInfo& Info, TzmTreeListHitTestInfo& Hit) {
  // JustRightOf has already checked that Bands is non-empty, so Bands.back() is valid here.
  if (!JustRightOf(Info.BandRowRect, Info, Point(Hit.X, Hit.Y)) || !CanSizeBandAt(Info.Bands.back().BandIndex))
    return false;
  Hit.BandIndex = Info.Bands.back().BandIndex;
  return true;
}

void TCustomzmTreeList::HitNewItemRow(const TzmTreeListDrawInfo& Info, TzmTreeListHitTestInfo& Hit) {
  Hit.Kind = tlhNewItemRow;
  // Columns are matched by X alone, within the overlap of full and visible bounds. The first match
  // wins, and a point between columns leaves the indices unset.
  for (const TzmTreeListHeaderDrawItem& item : Info.Headers)
    if (Hit.X >= std::max(item.Bounds.Left, item.VisibleBounds.Left) &&
        Hit.X < std::min(item.Bounds.Right, item.VisibleBounds.Right)) {
      Hit.BandIndex = item.BandIndex;
      Hit.ColumnIndex = item.ColumnIndex;
      return;
    }
}

// The indicator column, or without one the rows' sizing edges; false when neither takes the point.
bool TCustomzmTreeList::HitIndicator(const TzmTreeListDrawInfo& Info, TzmTreeListHitTestInfo& Hit) {
  TRect indicator = Info.IndicatorRect;
  // With no indicator the zone is stretched to the rows' right edge. Row edges can then be found
  // across the whole row, and HitIndicatorRow hands every other point back to the caller.
  if (!FIndicatorVisible) indicator.Right = Info.RowsRect.Right;
  if (indicator.Contains(Point(Hit.X, Hit.Y))) return HitIndicatorRow(Info, Hit);
  // The bottom edge of the last row.
  if (!HasExtra(zmxRowSizing) || Info.Rows.empty() || Hit.X < indicator.Left || Hit.X >= indicator.Right ||
      Hit.Y < indicator.Bottom || Hit.Y - indicator.Bottom > kEdge)
    return false;
  Hit.Kind = tlhRowEdge;
  Hit.RowIndex = static_cast<Integer>(Info.Rows.size()) - 1;
  Hit.Node = Info.Rows.back().Node;
  return true;
}

// A row's indicator cell or, where rows can be sized, its top or bottom edge (the top edge is the
// row above's).
bool TCustomzmTreeList::HitIndicatorRow(const TzmTreeListDrawInfo& Info, TzmTreeListHitTestInfo& Hit) {
  bool rowEdges = HasExtra(zmxRowSizing);
  Hit.Kind = tlhIndicator;
  Integer top = Info.RowsRect.Top;
  // Walks the rows adding up heights. Example: with rows 20 high from top 0, Y 21 lies in row 1
  // but within 4 of its top, so it is row 0's edge. Y 37 is 3 above row 1's bottom, so it is row
  // 1's edge.
  for (size_t i = 0; i < Info.Rows.size(); ++i) {
    Integer bottom = top + Info.Rows[i].Height;
    if (Hit.Y >= top && Hit.Y < bottom) {
      Integer row = static_cast<Integer>(i);
      // The top edge of the first row has no row above it and is never taken as an edge.
      if (rowEdges && i > 0 && Hit.Y - top < kEdge) --row;
      if (rowEdges && (row != static_cast<Integer>(i) || bottom - Hit.Y <= kEdge)) Hit.Kind = tlhRowEdge;
      Hit.RowIndex = row;
      Hit.Node = Info.Rows[static_cast<size_t>(row)].Node;
      break;
    }
    top = bottom;
  }
  // Without an indicator only edges count. Otherwise everything is reset so that the status panel,
  // footer and row tests can still take the point.
  if (FIndicatorVisible || Hit.Kind == tlhRowEdge) return true;
  Hit.Kind = tlhNowhere;
  Hit.RowIndex = -1;
  Hit.Node = nullptr;
  return false;
}

void TCustomzmTreeList::HitFooter(const TzmTreeListDrawInfo& Info, TzmTreeListHitTestInfo& Hit) {
  Hit.Kind = tlhFooter;
  for (const TzmTreeListHeaderDrawItem& item : Info.Headers) {
    // The first footer row starts 1 pixel higher, and every item reaches 3 pixels past its rows.
    // Example: FooterRect.Top 100, FooterRowHeight 18, RowIndex 1 and RowSpan 1 give Y from 118 to
    // 138.
    Integer top = Info.FooterRect.Top + FMetrics.FooterRowHeight * item.RowIndex - (item.RowIndex == 0 ? 1 : 0);
    Integer bottom = Info.FooterRect.Top + FMetrics.FooterRowHeight * (item.RowIndex + item.RowSpan) + 3;
    if (Hit.Y >= top && Hit.Y < bottom && Hit.X >= item.VisibleBounds.Left && Hit.X < item.VisibleBounds.Right) {
      Hit.BandIndex = item.BandIndex;
      Hit.ColumnIndex = item.ColumnIndex;
      return;
    }
  }
}

void TCustomzmTreeList::HitHeader(const TzmTreeListDrawInfo& Info, TzmTreeListHitTestInfo& Hit) {
  TPoint p = Point(Hit.X, Hit.Y);
  // With no headers Kind stays as CalcHitTest left it.
  if (Info.Headers.empty()) return;
  // The last column of a band: its band's edge, or the column's own edge in a header-only layout.
  auto lastColumnEdge = [&](Integer Band) {
    Hit.BandIndex = Band;
    Hit.Kind = tlhHeader;
    if (!IsHeaderOnlyLayout()) {
      if (CanSizeBandAt(Band)) Hit.Kind = tlhBandEdge;
      return;
    }
    Integer row = GetHeaderRowCount(Band) - 1;
    Hit.ColumnIndex = GetHeaderColumnIndex(Band, row, GetHeaderColCount(Band, row) - 1);
    if (IsColumnSizingEnabled(Hit.ColumnIndex)) Hit.Kind = tlhHeaderEdge;
  };
  // A point at or right of the header's right edge arrives here only through JustRightOf, which
  // checked that Bands is non-empty. It is taken as the last band's edge.
  if (p.X >= Info.HeaderRect.Right) {
    if (!Info.HeaderRect.Contains(p)) lastColumnEdge(Info.Bands.back().BandIndex);
    return;
  }
  Hit.Kind = tlhHeader;
  for (const TzmTreeListHeaderDrawItem& item : Info.Headers) {
    if (!item.Bounds.Contains(p) || !item.VisibleBounds.Contains(p)) continue;
    Hit.BandIndex = item.BandIndex;
    Hit.ColumnIndex = item.ColumnIndex;
    bool cut = item.VisibleBounds.Right < item.Bounds.Right;
    // These are the right 4 pixels of the column, or of its visible part when it is cut.
    if (p.X >= item.Bounds.Right - kEdge || (cut && p.X >= item.VisibleBounds.Right - kEdge)) {
      // The last column in a row gives its edge to the band unless the layout is header-only.
      if (IsColumnSizingEnabled(item.ColumnIndex) && (!item.LastInRow || IsHeaderOnlyLayout())) Hit.Kind = tlhHeaderEdge;
      else if (item.LastInRow && CanSizeBandAt(item.BandIndex)) Hit.Kind = tlhBandEdge;
      return;
    }
    // The first 4 pixels of a column that is not first in its row size the column before it in the
    // same band and header row.
    if (!item.FirstInRow) {
      auto previous = std::find_if(Info.Headers.begin(), Info.Headers.end(), [&](const TzmTreeListHeaderDrawItem& h) {
        return h.BandIndex == item.BandIndex && h.RowIndex == item.RowIndex && h.ColIndex == item.ColIndex - 1;
      });
      if (previous != Info.Headers.end() && p.X < previous->Bounds.Right + kEdge &&
          IsColumnSizingEnabled(previous->ColumnIndex)) {
        Hit.ColumnIndex = previous->ColumnIndex;
        Hit.Kind = tlhHeaderEdge;
      }
      return;
    }
    auto band = std::find_if(Info.Bands.begin(), Info.Bands.end(),
                             [&](const TzmTreeListBandDrawItem& b) { return b.BandIndex == item.BandIndex; });
    // The first column of a band that is not the first band gives its left 4 pixels to the
    // previous band's last-column edge.
    if (band != Info.Bands.begin() && band != Info.Bands.end() && p.X < item.Bounds.Left + kEdge)
      lastColumnEdge((band - 1)->BandIndex);
    return;
  }
}

// Lays out the node's parts in row coordinates from left to right: indent, then expand button
// (only with children), then state image, then image. It returns the kind of the part under X.
// RowTop is unused.
TzmTreeListHitKind TCustomzmTreeList::HitNodePart(const TzmTreeListDrawInfo& Info, const TzmTreeListRowDrawItem& Row,
                                                   Integer /*RowTop*/, Integer X) {
  TzmTreeListNode* node = Row.Node;
  const TzmTreeListMetrics& m = FMetrics;
  Integer level = node->GetLevel(), indent = m.Indent;
  // The horizontal offset is added only when there is no left fixed band, matching the scroll
  // handling in HitRow.
  Integer x = X - Info.RowsRect.Left + (GetLeftFixedBandIndex() < 0 ? FHorzOffset : 0);
  struct Part {
    Integer Left = 0, Right = 0;
    bool Exists = false;
  };
  Part button, state, image, tree;
  // Example: level 2 with indent 16 puts the button at 32 to 48.
  if (node->GetHasChildren()) button = {level * indent, (level + 1) * indent, true};
  // Outside standard paint, a node without children has its images shifted one indent to the left,
  // into the button's place.
  Integer shift = !FIsStandardPaint && !node->GetHasChildren() ? indent : 0;
  Integer imageLeft = (level + 1) * indent - shift;
  if (GetNodeStateIndex(node) >= 0 && m.StateImageWidth > 0) {
    state = {imageLeft, imageLeft + m.StateImageWidth, true};
    imageLeft = state.Right;
  }
  bool hasImage = GetNodeImageIndex(node) >= 0 || GetNodeSelectedIndex(node) >= 0;
  // Without a state image the image part is one pixel narrower.
  if (hasImage && m.ImageWidth > 0) image = {imageLeft, imageLeft + m.ImageWidth - (state.Exists ? 0 : 1), true};
  // The indent part runs from 0 to the first existing part's left. It does not exist when that
  // left is 0 or when no part exists.
  for (const Part* part : {&button, &state, &image})
    if (part->Exists) {
      tree = {0, part->Left, part->Left > 0};
      break;
    }
  Part* parts[] = {&tree, &button, &state, &image};
  const TzmTreeListHitKind kinds[] = {tlhIndent, tlhButton, tlhStateImage, tlhImage};
  for (size_t i = 0; i < 4; ++i) {
    Part& part = *parts[i];
    if (!part.Exists) continue;
    // Without root lines every part moves one indent to the left.
    if (!FRootLinesVisible) {
      part.Left -= indent;
      part.Right -= indent;
    }
    // Parts are clipped to IndentClipWidth, and a part starting at or past it cannot be hit.
    part.Right = std::min(part.Right, Info.IndentClipWidth);
    if (part.Left >= Info.IndentClipWidth) continue;
    if (x >= part.Left && x < part.Right) return kinds[i];
  }
  return tlhNowhere;
}

void TCustomzmTreeList::HitRow(const TzmTreeListDrawInfo& Info, TzmTreeListHitTestInfo& Hit) {
  if (Info.Rows.empty() || Info.Bands.empty()) return;
  Integer top = Info.RowsRect.Top;
  size_t i = 0;
  // Finds the row under Y by adding up row heights from the rows' top. With no such row the hit
  // stays tlhNowhere.
  for (; i < Info.Rows.size() && !(Hit.Y >= top && Hit.Y < top + Info.Rows[i].Height); ++i) top += Info.Rows[i].Height;
  if (i == Info.Rows.size()) return;
  const TzmTreeListRowDrawItem& row = Info.Rows[i];
  Integer bottom = top + row.Height;
  Hit.RowIndex = static_cast<Integer>(i);
  Hit.Node = row.Node;
  // Right of the content the row is hit but no cell is.
  Hit.Kind = Hit.X < Info.ContentRight ? tlhCell : tlhRowEnd;
  Integer footerTop = bottom - row.FooterHeight;
  if (row.FooterCount > 0 && Hit.Y >= footerTop && Hit.X < Info.ContentRight) {
    Hit.Kind = tlhRowFooter;
    // The footer row index is 0 when NodeFooterHeight is 0, which avoids a division by zero.
    Hit.FooterRowIndex = FMetrics.NodeFooterHeight > 0 ? (Hit.Y - footerTop) / FMetrics.NodeFooterHeight : 0;
  } else {
    Integer indent, textLeft;
    GetNodeIndent(row.Node, indent, textLeft);
    // textLeft is clipped like the parts in HitNodePart and moved by the same horizontal scroll.
    textLeft = std::min(textLeft, Info.IndentClipWidth) - (GetLeftFixedBandIndex() < 0 ? FHorzOffset : 0);
    // Points left of the text go to the tree parts, which can also answer tlhNowhere.
    if (Hit.X < Info.RowsRect.Left + textLeft) Hit.Kind = HitNodePart(Info, row, top, Hit.X);
  }
  // The preview lies just above the grid line and the node footer. Its hit zone reaches 2 pixels
  // above its lines.
  Integer previewBottom = bottom - Info.GridLineWidth - row.FooterHeight;
  if (Hit.Kind == tlhCell && row.PreviewLines > 0 &&
      Hit.Y >= previewBottom - row.PreviewLines * FMetrics.PreviewTextHeight - 2 && Hit.Y < previewBottom)
    Hit.Kind = tlhPreview;
  // Only cells and row footers are resolved to a band and column.
  if (Hit.Kind != tlhCell && Hit.Kind != tlhRowFooter) return;
  bool oneHeaderRow = GetHeaderPanelRowCount() == 1;
  for (const TzmTreeListHeaderDrawItem& item : Info.Headers) {
    Integer cellTop, cellBottom;
    if (Hit.Kind == tlhCell) {
      cellTop = top + FMetrics.RowHeight * item.RowIndex;
      // With one header row a cell reaches down to the top of the preview. Otherwise its height is
      // RowSpan rows.
      cellBottom = oneHeaderRow ? previewBottom - row.PreviewLines * FMetrics.PreviewTextHeight
                                : cellTop + item.RowSpan * FMetrics.RowHeight;
    } else {
      cellTop = footerTop + Hit.FooterRowIndex * FMetrics.NodeFooterHeight + FMetrics.FooterRowHeight * item.RowIndex -
                (item.RowIndex == 0 ? 1 : 0);
      cellBottom = cellTop + item.RowSpan * FMetrics.FooterRowHeight + 2;
    }
    if (Hit.Y >= cellTop && Hit.Y < cellBottom && Hit.X >= item.VisibleBounds.Left && Hit.X < item.VisibleBounds.Right) {
      Hit.BandIndex = item.BandIndex;
      Hit.ColumnIndex = item.ColumnIndex;
      return;
    }
  }
}
