// The banded header layout: band headers, the bands' rows of column header cells, band and
// column widths, placing fixed and scrolled bands, hit tests, drop zones and insertion slices.
#include <algorithm>
#include <limits>

#include "grid/qvGridBandedTableView.h"

QJ_IMPLEMENT_CLASS(TqvGridBandHitTest)
QJ_IMPLEMENT_CLASS(TqvGridBandHeaderHitTest)
QJ_IMPLEMENT_CLASS(TqvGridBandHeaderSizingEdgeHitTest)
QJ_IMPLEMENT_CLASS(TqvGridColumnHeaderVertSizingEdgeHitTest)
QJ_IMPLEMENT_CLASS(TqvGridBandedColumnHeaderViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridBandedColumnHeaderVertSizingEdgeViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridBandHeaderViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridBandRowViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridBandRowsViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridBandViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridBandsViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridBandedHeaderViewInfoSpecific)
QJ_IMPLEMENT_CLASS(TqvGridBandedHeaderViewInfo)

namespace {

// GetMaxWidth returns this when no limit applies, so CheckWidth's std::min leaves any width
// unchanged.
constexpr Integer UnlimitedWidth = std::numeric_limits<Integer>::max();

// Yields null when the view's controller does not implement the banded layout interface, and every
// caller here checks for that.
IqvGridBandedLayoutController* BandedLayoutController(TqvGridBandedTableView* AView) {
  return dynamic_cast<IqvGridBandedLayoutController*>(AView->GetController());
}

// What AOwnWidth may grow to among neighbours that share ATotal: the last item takes what the
// others' minimum widths leave, any other item what the widths before it and the minimum
// widths after it leave; never below AMinWidth.
template <class TWidth, class TMinWidth>
Integer NeighbourMaxWidth(Integer ATotal, Integer AIndex, Integer ACount, Integer AMinWidth, TWidth AWidthOf,
                          TMinWidth AMinWidthOf) {
  // Example: ATotal 300, widths 100, 120, 80, minimums 20, 30, 40. For AIndex 1 the result is 300
  // - 100 - 40 = 160. For the last item, AIndex 2, it is 300 - 20 - 30 = 250. Either result is
  // then raised to AMinWidth if it falls below it.
  const bool isLast = AIndex == ACount - 1;
  for (Integer i = 0; i < ACount; ++i) {
    if (i == AIndex) continue;
    ATotal -= (i < AIndex && !isLast) ? AWidthOf(i) : AMinWidthOf(i);
  }
  return std::max(ATotal, AMinWidth);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Column header cells

bool TqvGridBandedColumnHeaderViewInfo::GetMultiLinePainting() {
  // A column whose position spans more than one line is painted multi-line even when the inherited
  // rule would not do so.
  return inherited::GetMultiLinePainting() || GetBandedColumn()->GetPosition()->GetLineCount() > 1;
}

void TqvGridBandedColumnHeaderViewInfo::GetAreaViewInfoClasses(
    const std::function<void(TqvGridColumnHeaderAreaViewInfoClass)>& AProc) {
  inherited::GetAreaViewInfoClasses(AProc);
  // The vertical sizing edge area is appended after the inherited areas, and only when
  // HasVertSizingEdge holds.
  if (HasVertSizingEdge()) AProc(&TqvGridBandedColumnHeaderVertSizingEdgeViewInfo::StaticClass());
}

bool TqvGridBandedColumnHeaderViewInfo::HasVertSizingEdge() {
  // Only cells in the header container get the edge; the same column shown in another container
  // does not.
  return GetBandedColumn()->CanVertSize() && GetContainerKind() == ckHeader;
}

Integer TqvGridBandedColumnHeaderViewInfo::GetMaxWidth() {
  TqvGridBandedColumnPosition* position = GetBandedColumn()->GetPosition();
  auto* header = dynamic_cast<TqvGridBandedHeaderViewInfo*>(GetContainer());
  // Without a banded header, a band, or a set band width (0 means the band takes its width from
  // its rows), the cell has no upper limit.
  if (!header || !position->GetBand() || position->GetBand()->GetWidth() == 0) return UnlimitedWidth;
  const Integer bandIndex = position->GetVisibleBandIndex();
  const Integer rowIndex = position->GetVisibleRowIndex();
  TqvGridBandsViewInfo* bands = header->GetBandsViewInfo();
  // The visible band and row indexes are checked against the calculated view infos before they are
  // used.
  if (bandIndex < 0 || bandIndex >= bands->GetCount()) return UnlimitedWidth;
  TqvGridBandViewInfo* band = bands->GetItem(bandIndex);
  TqvGridBandRowsViewInfo* rows = band->GetRowsViewInfo();
  if (rowIndex < 0 || rowIndex >= rows->GetCount()) return UnlimitedWidth;
  TqvGridBandRowViewInfo* row = rows->GetItem(rowIndex);
  Integer index = 0;
  while (index < row->GetCount() && row->GetItem(index) != this) ++index;
  // The cell shares its band's content width with the other cells in the same band row.
  return NeighbourMaxWidth(
      band->GetContentWidth(), index, row->GetCount(), GetMinWidth(),
      [row](Integer i) { return row->GetItem(i)->GetWidth(); },
      [row](Integer i) { return row->GetItem(i)->GetMinWidth(); });
}

void TqvGridBandedColumnHeaderVertSizingEdgeViewInfo::Calculate(const TRect& AHeaderBounds, TRect& ATextAreaBounds) {
  inherited::Calculate(AHeaderBounds, ATextAreaBounds);
  // Shifts the area the inherited calculation placed down by half of SizingEdgeHeight.
  Offset(0, SizingEdgeHeight / 2);
}

// ---------------------------------------------------------------------------------------------
// Band header cell

TqvGridBandHeaderViewInfo::TqvGridBandHeaderViewInfo(TqvGridBandViewInfo* ABandViewInfo)
    : TqvCustomGridViewCellViewInfo(ABandViewInfo->GetGridViewInfo()), FBandViewInfo(ABandViewInfo) {}

TqvGridBand* TqvGridBandHeaderViewInfo::GetBand() const { return FBandViewInfo->GetBand(); }

Integer TqvGridBandHeaderViewInfo::CalculateHeight() {
  return CalculateCellHeight(GetGridViewInfo(), GetLookAndFeelPainter());
}

bool TqvGridBandHeaderViewInfo::CustomDraw(TqvCanvas* ACanvas) {
  // The inherited custom draw runs first. The view's band header handler receives its result in
  // done and may change it, and the value returned is whatever the handler leaves.
  bool done = inherited::CustomDraw(ACanvas);
  FBandViewInfo->GetBandsViewInfo()->GetGridView()->DoCustomDrawBandHeader(ACanvas, this, done);
  return done;
}

TAlignment TqvGridBandHeaderViewInfo::GetAlignmentHorz() { return GetBand()->GetHeaderAlignmentHorz(); }

TqvAlignmentVert TqvGridBandHeaderViewInfo::GetAlignmentVert() { return GetBand()->GetHeaderAlignmentVert(); }

TBitmap* TqvGridBandHeaderViewInfo::GetBackgroundBitmap() {
  return FBandViewInfo->GetBandsViewInfo()->GetGridView()->GetBackgroundBitmaps()->GetBitmap(
      TqvGridBandedTableBackgroundBitmaps::bbBandHeader);
}

TqvBorders TqvGridBandHeaderViewInfo::GetBorders() {
  // All four borders are drawn for every band header cell.
  return qvBorder(bLeft) | qvBorder(bTop) | qvBorder(bRight) | qvBorder(bBottom);
}

Integer TqvGridBandHeaderViewInfo::GetBorderWidth(TqvBorder) { return GetLookAndFeelPainter()->GetHeaderBorderWidth(); }

// Every band header has the same height: the shared band headers height cached by the bands view
// info, which is 0 when band headers are hidden.
Integer TqvGridBandHeaderViewInfo::GetHeight() { return FBandViewInfo->GetBandsViewInfo()->GetBandHeadersHeight(); }

bool TqvGridBandHeaderViewInfo::GetHotTrack() { return GetLookAndFeelPainter()->IsHeaderHotTracked(); }

bool TqvGridBandHeaderViewInfo::GetMultiLinePainting() {
  // Any explicit band header height turns on multi-line painting, whatever the caption.
  return inherited::GetMultiLinePainting() ||
         FBandViewInfo->GetBandsViewInfo()->GetGridView()->GetOptionsView()->GetBandHeaderHeight() != 0;
}

bool TqvGridBandHeaderViewInfo::GetShowEndEllipsis() {
  return FBandViewInfo->GetBandsViewInfo()->GetGridView()->GetOptionsView()->GetBandHeaderEndEllipsis();
}

String TqvGridBandHeaderViewInfo::GetText() { return GetBand()->GetCaption(); }

void TqvGridBandHeaderViewInfo::GetViewParams(TqvViewParams& AParams) { GetBand()->GetStyles()->GetHeaderParams(AParams); }

bool TqvGridBandHeaderViewInfo::GetVisible() {
  // Visibility comes only from the view option, so every band header is shown or hidden together.
  return FBandViewInfo->GetBandsViewInfo()->GetGridView()->GetOptionsView()->GetBandHeaders();
}

bool TqvGridBandHeaderViewInfo::HasCustomDraw() {
  return FBandViewInfo->GetBandsViewInfo()->GetGridView()->HasCustomDrawBandHeader();
}

void TqvGridBandHeaderViewInfo::InitHitTest(TqvCustomGridHitTest* AHitTest) {
  // The band fills in its fields (band, header container kind, row -1) before the inherited
  // initialization runs.
  FBandViewInfo->InitHitTest(AHitTest);
  inherited::InitHitTest(AHitTest);
}

TOwned<TqvCustomGridHitTest> TqvGridBandHeaderViewInfo::GetHitTest(TPoint P) {
  // Over the sizing edge of a band that can be sized, a sizing-edge hit test replaces the plain
  // header hit test.
  if (!FBandViewInfo->CanSize() || !GetSizingEdgeBounds().Contains(P)) return inherited::GetHitTest(P);
  TOwned<TqvCustomGridHitTest> hitTest = TqvCustomGridHitTest::Make<TqvGridBandHeaderSizingEdgeHitTest>(P);
  InitHitTest(hitTest.get());
  return hitTest;
}

// Returns null away from the sizing edge. Because the edge reaches SizingEdgeHalfWidth past this
// header's right border, the point may lie inside a neighbouring visible band header, and that
// header's hit test is preferred. Otherwise the hit test is this cell's own.
TOwned<TqvCustomGridHitTest> TqvGridBandHeaderViewInfo::GetContextMenuHitTest(TPoint P) {
  if (!FBandViewInfo->CanSize() || !GetSizingEdgeBounds().Contains(P)) return nullptr;
  TqvGridBandsViewInfo* bands = FBandViewInfo->GetBandsViewInfo();
  for (Integer i = 0; i < bands->GetCount(); ++i) {
    TqvGridBandHeaderViewInfo* header = bands->GetItem(i)->GetHeaderViewInfo();
    if (header->GetVisible() && header->GetBounds().Contains(P)) return header->MakeHitTest(P);
  }
  return MakeHitTest(P);
}

bool TqvGridBandHeaderViewInfo::IsPressed() {
  // The cell also counts as pressed while the banded layout controller reports its band as the
  // pressed band.
  if (GetState() == gcsPressed) return true;
  IqvGridBandedLayoutController* controller = BandedLayoutController(FBandViewInfo->GetBandsViewInfo()->GetGridView());
  return controller && controller->GetPressedBand() == GetBand();
}

TRect TqvGridBandHeaderViewInfo::GetSizingEdgeBounds() {
  const TRect& r = GetBounds();
  // The edge straddles the header's right border: from Right - SizingEdgeHalfWidth to Right +
  // SizingEdgeHalfWidth, over the full height.
  return TRect{r.Right - SizingEdgeHalfWidth, r.Top, r.Right + SizingEdgeHalfWidth, r.Bottom};
}

// ---------------------------------------------------------------------------------------------
// Band rows

TqvGridBandRowViewInfo::TqvGridBandRowViewInfo(TqvGridBandRowsViewInfo* ARowsViewInfo, Integer AIndex)
    : FIndex(AIndex), FRowsViewInfo(ARowsViewInfo) {}

// The row collects its cells once, after construction. It keeps pointers to cells of the banded
// header rather than making cells of its own.
void TqvGridBandRowViewInfo::AfterConstruction() {
  inherited::AfterConstruction();
  AddItems();
}

TqvGridBandRow* TqvGridBandRowViewInfo::GetBandRow() const {
  // FIndex is a visible-row index, so the band row is looked up among the visible rows on each
  // call.
  return FRowsViewInfo->GetBandViewInfo()->GetBand()->GetRows()->GetVisibleItem(FIndex);
}

void TqvGridBandRowViewInfo::AddItems() {
  TqvGridBandedHeaderViewInfo* header = FRowsViewInfo->GetBandViewInfo()->GetBandsViewInfo()->GetHeader();
  TqvGridBandRow* row = GetBandRow();
  for (Integer i = 0; i < row->GetVisibleCount(); ++i) {
    const Integer index = row->GetVisibleItem(i)->GetVisibleIndex();
    // Columns whose visible index falls outside the header's cells are skipped, so a row can hold
    // fewer cells than its band row has visible items.
    if (index >= 0 && index < header->GetCount())
      FItems.push_back(static_cast<TqvGridBandedColumnHeaderViewInfo*>(header->GetItem(index)));
  }
}

// Widths are distributed first so that cells can be laid out left to right, each starting where
// the previous one ends. Each cell's height is its column's line count times the header line
// height: for example, 2 lines at 20 give 40.
void TqvGridBandRowViewInfo::Calculate(const TRect& ARect) {
  FBounds = ARect;
  CalculateAutoWidths();
  const Integer lineHeight = FRowsViewInfo->GetBandViewInfo()->GetBandsViewInfo()->GetHeader()->GetLineHeight();
  Integer x = ARect.Left;
  for (TqvGridBandedColumnHeaderViewInfo* cell : FItems) {
    cell->Calculate(x, ARect.Top, -1, cell->GetBandedColumn()->GetPosition()->GetLineCount() * lineHeight);
    x += cell->GetWidth();
  }
}

void TqvGridBandRowViewInfo::CalculateAutoWidths() {
  // Every cell of the row becomes an auto-width item, in FItems order, so item i maps back to
  // FItems[i]. They share the band's content width.
  TqvAutoWidthObject autoWidth(GetCount());
  for (TqvGridBandedColumnHeaderViewInfo* cell : FItems) cell->InitAutoWidthItem(autoWidth.AddItem());
  autoWidth.AvailableWidth = FRowsViewInfo->GetBandViewInfo()->GetContentWidth();
  autoWidth.Calculate();
  for (Integer i = 0; i < GetCount(); ++i) FItems[static_cast<size_t>(i)]->SetWidth(autoWidth.GetItem(i)->AutoWidth);
}

// With a line height of 20 and a band row of 3 lines, the row is 60 high.
Integer TqvGridBandRowViewInfo::CalculateHeight() {
  return GetLineCount() * FRowsViewInfo->GetBandViewInfo()->GetBandsViewInfo()->GetHeader()->GetLineHeight();
}

// A band row reporting 0 lines still takes one line.
Integer TqvGridBandRowViewInfo::CalculateLineCount() { return std::max<Integer>(1, GetBandRow()->GetLineCount()); }

Integer TqvGridBandRowViewInfo::CalculateMaxCellHeight() {
  Integer height = 0;
  for (TqvGridBandedColumnHeaderViewInfo* cell : FItems) height = std::max(height, cell->CalculateHeight());
  return height;
}

// The row's natural width is the sum of its cells' natural widths.
Integer TqvGridBandRowViewInfo::CalculateWidth() {
  Integer width = 0;
  for (TqvGridBandedColumnHeaderViewInfo* cell : FItems) width += cell->CalculateWidth();
  return width;
}

Integer TqvGridBandRowViewInfo::GetHeight() {
  // -1 marks a value not yet computed. The value lives as long as this row, and BeforeCalculate
  // discards the row together with the bands view info.
  if (FHeight == -1) FHeight = CalculateHeight();
  return FHeight;
}

Integer TqvGridBandRowViewInfo::GetLineCount() {
  if (FLineCount == -1) FLineCount = CalculateLineCount();
  return FLineCount;
}

Integer TqvGridBandRowViewInfo::GetLineOffset() { return GetBandRow()->GetLineOffset(); }

// The row needs room for every cell's minimum width side by side.
Integer TqvGridBandRowViewInfo::GetMinWidth() {
  Integer width = 0;
  for (TqvGridBandedColumnHeaderViewInfo* cell : FItems) width += cell->GetMinWidth();
  return width;
}

void TqvGridBandRowViewInfo::AssignColumnWidths() {
  // Every column width is written back inside a single update scope of the grid view.
  TUpdateScope update(FRowsViewInfo->GetBandViewInfo()->GetBandsViewInfo()->GetGridView());
  for (TqvGridBandedColumnHeaderViewInfo* cell : FItems) cell->GetColumn()->SetWidth(cell->GetWidth());
}

TqvGridBandRowsViewInfo::TqvGridBandRowsViewInfo(TqvGridBandViewInfo* ABandViewInfo) : FBandViewInfo(ABandViewInfo) {}

void TqvGridBandRowsViewInfo::AfterConstruction() {
  inherited::AfterConstruction();
  const Integer count = FBandViewInfo->GetBand()->GetRows()->GetVisibleCount();
  // There is one row view info per visible band row, and each knows its visible index.
  for (Integer i = 0; i < count; ++i) FItems.push_back(MakeOwned<TqvGridBandRowViewInfo>(this, i));
}

// Rows are stacked top to bottom at the full width of ARect, each taking its own height.
void TqvGridBandRowsViewInfo::Calculate(const TRect& ARect) {
  FBounds = ARect;
  Integer top = ARect.Top;
  for (const TOwned<TqvGridBandRowViewInfo>& row : FItems) {
    row->Calculate(TRect{ARect.Left, top, ARect.Right, top + row->GetHeight()});
    top += row->GetHeight();
  }
}

void TqvGridBandRowsViewInfo::CalculateAutoWidths() {
  for (const TOwned<TqvGridBandRowViewInfo>& row : FItems) row->CalculateAutoWidths();
}

Integer TqvGridBandRowsViewInfo::CalculateWidth() {
  // A band with no visible rows gets EmptyWidth instead of 0.
  if (FItems.empty()) return EmptyWidth;
  Integer width = 0;
  // Rows share their band's width, so the widest row decides the band's natural width.
  for (const TOwned<TqvGridBandRowViewInfo>& row : FItems) width = std::max(width, row->CalculateWidth());
  return width;
}

Integer TqvGridBandRowsViewInfo::GetLineCount() {
  Integer count = 0;
  // Rows are stacked, so a band's line count is the sum of its rows' line counts.
  for (const TOwned<TqvGridBandRowViewInfo>& row : FItems) count += row->GetLineCount();
  return count;
}

Integer TqvGridBandRowsViewInfo::GetMinWidth() {
  Integer width = 0;
  // Every row must fit in the band, so the band's minimum width is the largest minimum width among
  // its rows.
  for (const TOwned<TqvGridBandRowViewInfo>& row : FItems) width = std::max(width, row->GetMinWidth());
  return width;
}

// Returns -1 outside the rows area. While a column is moving, that area reaches DragExtension
// below the rows. A point inside the area but in no row, such as the extension below the last row,
// gives GetCount(): with two rows, that is 2.
Integer TqvGridBandRowsViewInfo::GetRowIndexAt(TPoint APoint) {
  TRect area = FBounds;
  if (FBandViewInfo->GetBandsViewInfo()->GetGridView()->GetController()->IsColumnMoving()) area.Bottom += DragExtension;
  if (!area.Contains(APoint)) return -1;
  for (Integer i = 0; i < GetCount(); ++i)
    if (GetItem(i)->GetBounds().Contains(APoint)) return i;
  return GetCount();
}

// ---------------------------------------------------------------------------------------------
// Band

TqvGridBandViewInfo::TqvGridBandViewInfo(TqvGridBandsViewInfo* ABandsViewInfo, Integer AIndex)
    : TqvCustomGridViewCellViewInfo(ABandsViewInfo->GetHeader()->GetViewInfo()),
      FBandsViewInfo(ABandsViewInfo),
      FIndex(AIndex) {}

void TqvGridBandViewInfo::AfterConstruction() {
  inherited::AfterConstruction();
  // Column headers are gathered before the band header and rows view infos are created.
  AddColumnHeaders();
  FHeaderViewInfo = MakeOwned<TqvGridBandHeaderViewInfo>(this);
  FRowsViewInfo = MakeOwned<TqvGridBandRowsViewInfo>(this);
}

// FIndex is an index among the view's visible bands.
TqvGridBand* TqvGridBandViewInfo::GetBand() const { return FBandsViewInfo->GetGridView()->GetBands()->GetVisibleItem(FIndex); }

void TqvGridBandViewInfo::AddColumnHeaders() {
  TqvGridBandedHeaderViewInfo* header = FBandsViewInfo->GetHeader();
  TqvGridBand* band = GetBand();
  for (Integer i = 0; i < header->GetCount(); ++i) {
    auto* cell = static_cast<TqvGridBandedColumnHeaderViewInfo*>(header->GetItem(i));
    // The band's column headers are the header cells whose column position names this band, in
    // header order.
    if (cell->GetBandedColumn()->GetPosition()->GetBand() == band) FColumnHeaders.push_back(cell);
  }
}

// The result is cached in FWidth. The band's own width is used if set; otherwise the widest row.
// Separators are added, and the total is never below the minimum. Example: band width 0, widest
// row 150, separators 2 gives 152; with a minimum of 180 the result is 180.
Integer TqvGridBandViewInfo::CalculateWidth() {
  if (FWidth != -1) return FWidth;
  Integer width = GetBand()->GetWidth();
  if (width == 0) width = FRowsViewInfo->CalculateWidth();
  width += GetSeparatorsWidth();
  FWidth = std::max(width, GetMinWidth());
  return FWidth;
}

bool TqvGridBandViewInfo::CustomDrawBackground(TqvCanvas* ACanvas) {
  // done starts false, so the background is drawn normally unless the view's handler sets it.
  bool done = false;
  FBandsViewInfo->GetGridView()->DoCustomDrawPartBackground(ACanvas, this, done);
  return done;
}

bool TqvGridBandViewInfo::HasCustomDrawBackground() {
  return FBandsViewInfo->GetGridView()->HasCustomDrawPartBackground();
}

TBitmap* TqvGridBandViewInfo::GetBackgroundBitmap() {
  return FBandsViewInfo->GetGridView()->GetBackgroundBitmaps()->GetBitmap(
      TqvGridBandedTableBackgroundBitmaps::bbBandBackground);
}

// Only fixed-band separators are drawn as borders, so every side uses the separator color.
TColor TqvGridBandViewInfo::GetBorderColor(TqvBorder) {
  return FBandsViewInfo->GetGridView()->GetOptionsView()->GetFixedBandSeparatorColor();
}

TqvBorders TqvGridBandViewInfo::GetBorders() {
  TqvGridBands* bands = FBandsViewInfo->GetGridView()->GetBands();
  // Only the last left-fixed band gets a right border and only the first right-fixed band a left
  // border. These separate fixed bands from scrolled ones, and scrolled bands have no borders.
  switch (GetBand()->GetFixedKind()) {
    case fkLeft:
      return FIndex == bands->GetLastIndex(fkLeft) ? qvBorder(bRight) : 0;
    case fkRight:
      return FIndex == bands->GetFirstIndex(fkRight) ? qvBorder(bLeft) : 0;
    case fkNone:
      break;
  }
  return 0;
}

// Asked before the cell's params are calculated: from the borders themselves.
Integer TqvGridBandViewInfo::GetSeparatorsWidth() {
  const TqvBorders borders = GetBorders();
  return (borders & qvBorder(bLeft) ? GetBorderWidth(bLeft) : 0) + (borders & qvBorder(bRight) ? GetBorderWidth(bRight) : 0);
}

Integer TqvGridBandViewInfo::GetBorderWidth(TqvBorder) {
  return FBandsViewInfo->GetGridView()->GetOptionsView()->GetFixedBandSeparatorWidth();
}

Integer TqvGridBandViewInfo::GetContentWidth() {
  // The band's stored width excludes the separators: 152 - 2 = 150 in the CalculateWidth example.
  return GetWidth() - GetSeparatorsWidth();
}

void TqvGridBandViewInfo::GetViewParams(TqvViewParams& AParams) {
  TqvGridBand* band = GetBand();
  band->GetStyles()->GetViewParams(TqvGridBandStyles::bsBackground, band, nullptr, AParams);
}

Integer TqvGridBandViewInfo::GetWidth() { return CalculateWidth(); }

void TqvGridBandViewInfo::InitHitTest(TqvCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  if (auto* bandHitTest = As<TqvGridBandHitTest>(AHitTest)) {
    bandHitTest->SetBand(GetBand());
    bandHitTest->SetBandContainerKind(bckHeader);
    // -1 means not over a band row. GetHitTest sets the row once it finds one.
    bandHitTest->SetVisibleRowIndex(-1);
  }
}

void TqvGridBandViewInfo::SetWidth(Integer AValue) {
  inherited::SetWidth(AValue);
  // Overwrites the cache so that later CalculateWidth calls return the assigned width.
  FWidth = AValue;
}

void TqvGridBandViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  inherited::Calculate(ALeft, ATop, AWidth, AHeight);
  // The band header takes the top of the content bounds and the rows fill the rest below it.
  const TRect header = GetHeaderBounds();
  FHeaderViewInfo->Calculate(header.Left, header.Top, header.Width(), header.Height());
  FRowsViewInfo->Calculate(GetRowsBounds());
}

TOwned<TqvCustomGridHitTest> TqvGridBandViewInfo::GetHitTest(TPoint P) {
  // The band header, with its sizing edge, is asked first, then the band cell itself.
  TOwned<TqvCustomGridHitTest> hitTest = FHeaderViewInfo->GetHitTest(P);
  if (!hitTest) hitTest = inherited::GetHitTest(P);
  const Integer row = FRowsViewInfo->GetRowIndexAt(P);
  if (row == -1) return hitTest;
  // A point over the rows area, including the drag extension below it, yields a band hit test even
  // where no cell answered.
  if (!hitTest) {
    hitTest = TqvCustomGridHitTest::Make<TqvGridBandHitTest>(P);
    InitHitTest(hitTest.get());
  }
  // A hit test that is not a band hit test, if any, is returned without a row.
  if (auto* bandHitTest = As<TqvGridBandHitTest>(hitTest.get())) bandHitTest->SetVisibleRowIndex(row);
  return hitTest;
}

void TqvGridBandViewInfo::CalculateRowsAutoWidths() { FRowsViewInfo->CalculateAutoWidths(); }

TRect TqvGridBandViewInfo::GetHeaderBounds() {
  TRect r = GetContentBounds();
  // The header strip is as high as the shared band headers height, which is 0 when band headers
  // are hidden.
  r.Bottom = r.Top + FHeaderViewInfo->GetHeight();
  return r;
}

TRect TqvGridBandViewInfo::GetRowsBounds() {
  TRect r = GetContentBounds();
  r.Top = GetHeaderBounds().Bottom;
  return r;
}

bool TqvGridBandViewInfo::CanSize() { return GetBand()->CanSize(); }

// The minimum is applied before the maximum, so the maximum wins when they conflict. With min 50
// and max 300, a width of 400 becomes 300.
void TqvGridBandViewInfo::CheckWidth(Integer& AWidth) { AWidth = std::min(std::max(AWidth, GetMinWidth()), GetMaxWidth()); }

bool TqvGridBandViewInfo::AreColumnsFixed() {
  // A band without column headers never counts as having fixed columns.
  return !FColumnHeaders.empty() && std::all_of(FColumnHeaders.begin(), FColumnHeaders.end(),
                                                [](TqvGridBandedColumnHeaderViewInfo* cell) { return cell->IsFixed(); });
}

Integer TqvGridBandViewInfo::GetMaxWidth() {
  TqvGridBandedTableView* view = FBandsViewInfo->GetGridView();
  // Bands are limited only when columns auto-size; then bands share the header's client width the
  // way cells share a band row.
  if (!view->GetOptionsView()->GetColumnAutoWidth()) return UnlimitedWidth;
  TqvGridBandsViewInfo* bands = FBandsViewInfo;
  return NeighbourMaxWidth(
      FBandsViewInfo->GetHeader()->GetViewInfo()->GetClientWidth(), FIndex, bands->GetCount(), GetMinWidth(),
      [bands](Integer i) { return bands->GetItem(i)->GetWidth(); },
      [bands](Integer i) { return bands->GetItem(i)->GetMinWidth(); });
}

Integer TqvGridBandViewInfo::GetMinWidth() {
  Integer width = FRowsViewInfo->GetMinWidth() + GetSeparatorsWidth();
  // The first visible band is at least as wide as the level indents.
  if (FIndex == 0) width = std::max(width, FBandsViewInfo->GetHeader()->GetViewInfo()->GetLevelIndentsWidth());
  return width;
}

void TqvGridBandViewInfo::InitAutoWidthItem(TqvAutoWidthItem* AItem) {
  AItem->MinWidth = GetMinWidth();
  AItem->Width = CalculateWidth();
  AItem->Fixed = IsFixedDuringAutoWidth();
}

bool TqvGridBandViewInfo::IsFixedDuringAutoWidth() {
  TqvGridBand* band = GetBand();
  // A band whose options forbid sizing keeps its width during auto width, as does any band the
  // banded controller marks as fixed during sizing.
  if (!band->GetOptions()->Sizing) return true;
  IqvGridBandedLayoutController* controller = BandedLayoutController(FBandsViewInfo->GetGridView());
  return controller && controller->IsBandFixedDuringSizing(band);
}

bool TqvGridBandViewInfo::IsLast() { return FIndex == FBandsViewInfo->GetCount() - 1; }

// ---------------------------------------------------------------------------------------------
// Bands

TqvGridBandsViewInfo::TqvGridBandsViewInfo(TqvGridBandedHeaderViewInfo* AHeader) : FHeader(AHeader) {
  // There is one empty slot per visible band; GetItem fills each slot on first access.
  FItems.resize(static_cast<size_t>(GetGridView()->GetBands()->GetVisibleCount()));
}

TqvGridBandedTableView* TqvGridBandsViewInfo::GetGridView() const { return FHeader->GetGridView(); }

TqvGridBandViewInfo* TqvGridBandsViewInfo::GetItem(Integer AIndex) {
  // at() throws std::out_of_range for an index outside the visible bands.
  TOwned<TqvGridBandViewInfo>& item = FItems.at(static_cast<size_t>(AIndex));
  if (!item) item = MakeOwned<TqvGridBandViewInfo>(this, AIndex);
  return item.get();
}

void TqvGridBandsViewInfo::Calculate() {
  TqvGridBands* bands = GetGridView()->GetBands();
  const TRect area = FHeader->GetBounds();
  auto place = [&](Integer AIndex, Integer ALeft) {
    TqvGridBandViewInfo* band = GetItem(AIndex);
    band->Calculate(ALeft, area.Top, band->GetWidth(), area.Height());
  };
  Integer left = area.Left;
  // Left-fixed bands are placed first, from the area's left edge.
  for (Integer i = bands->GetFirstIndex(fkLeft); i <= bands->GetLastIndex(fkLeft); ++i) {
    place(i, left);
    left += GetItem(i)->GetWidth();
  }
  // Right-fixed bands end at the client's right edge, or after the other bands when those
  // leave room.
  Integer right = area.Left + std::min(CalculateWidth(), area.Width());
  for (Integer i = bands->GetLastIndex(fkRight); i >= bands->GetFirstIndex(fkRight); --i) {
    right -= GetItem(i)->GetWidth();
    place(i, right);
  }
  // The header part keeps its place while the view scrolls: the scrolled bands move instead.
  left -= FHeader->GetViewInfo()->GetLeftPos();
  for (Integer i = bands->GetFirstIndex(fkNone); i <= bands->GetLastIndex(fkNone); ++i) {
    place(i, left);
    left += GetItem(i)->GetWidth();
  }
}

Integer TqvGridBandsViewInfo::CalculateBandHeadersHeight() {
  TqvGridBandedTableOptionsView* options = GetGridView()->GetOptionsView();
  // An explicit band header height wins. Otherwise the tallest caption cell is multiplied by the
  // line count option: 18 × 2 gives 36.
  if (options->GetBandHeaderHeight() != 0) return options->GetBandHeaderHeight();
  Integer height = 0;
  for (Integer i = 0; i < GetCount(); ++i) height = std::max(height, GetItem(i)->GetHeaderViewInfo()->CalculateHeight());
  return height * options->GetBandHeaderLineCount();
}

void TqvGridBandsViewInfo::CalculateRowsAutoWidths() {
  for (Integer i = 0; i < GetCount(); ++i) GetItem(i)->CalculateRowsAutoWidths();
}

// The header's height is the band header strip plus the column header rows below it.
Integer TqvGridBandsViewInfo::CalculateHeight() { return GetBandHeadersHeight() + GetColumnHeadersHeight(); }

Integer TqvGridBandsViewInfo::CalculateWidth() {
  Integer width = 0;
  for (Integer i = 0; i < GetCount(); ++i) width += GetItem(i)->GetWidth();
  return width;
}

TOwned<TqvCustomGridHitTest> TqvGridBandsViewInfo::GetHitTest(TPoint P) {
  TqvGridBands* bands = GetGridView()->GetBands();
  // Fixed bands are asked before scrolled ones, because scrolled bands can lie beneath them after
  // scrolling.
  for (TqvGridBandFixedKind kind : {fkLeft, fkRight, fkNone})
    for (Integer i = bands->GetFirstIndex(kind); i <= bands->GetLastIndex(kind); ++i)
      if (TOwned<TqvCustomGridHitTest> hitTest = GetItem(i)->GetHitTest(P)) return hitTest;
  return nullptr;
}

void TqvGridBandsViewInfo::CalculateAutoWidths() {
  // The header's client width is distributed among all bands. Bands that cannot be sized, or that
  // the controller holds, stay as they are.
  TqvAutoWidthObject autoWidth(GetCount());
  for (Integer i = 0; i < GetCount(); ++i) GetItem(i)->InitAutoWidthItem(autoWidth.AddItem());
  autoWidth.AvailableWidth = FHeader->GetViewInfo()->GetClientWidth();
  autoWidth.Calculate();
  for (Integer i = 0; i < GetCount(); ++i) GetItem(i)->SetWidth(autoWidth.GetItem(i)->AutoWidth);
}

Integer TqvGridBandsViewInfo::GetBandHeadersHeight() {
  if (FBandHeadersHeight == -1)
    FBandHeadersHeight = GetGridView()->GetOptionsView()->GetBandHeaders() ? CalculateBandHeadersHeight() : 0;
  return FBandHeadersHeight;
}

Integer TqvGridBandsViewInfo::GetColumnHeadersHeight() {
  if (!GetGridView()->GetOptionsView()->GetHeader()) return 0;
  // Column header rows take no height when column headers are hidden.
  return FHeader->GetSpecific()->GetHeight();
}

Integer TqvGridBandsViewInfo::GetLineCount() {
  if (FLineCount == -1) {
    FLineCount = 0;
    // The header has as many lines as the band with the most lines; the result is cached.
    for (Integer i = 0; i < GetCount(); ++i) FLineCount = std::max(FLineCount, GetItem(i)->GetRowsViewInfo()->GetLineCount());
  }
  return FLineCount;
}

Integer TqvGridBandsViewInfo::GetRowCount() {
  if (FRowCount == -1) {
    FRowCount = 0;
    // The band with the most visible rows decides the row count, which is cached.
    for (Integer i = 0; i < GetCount(); ++i) FRowCount = std::max(FRowCount, GetItem(i)->GetRowsViewInfo()->GetCount());
  }
  return FRowCount;
}

TqvGridBandViewInfo* TqvGridBandsViewInfo::GetFixedEdgeBand(TqvGridBandFixedKind AKind) {
  TqvGridBands* bands = GetGridView()->GetBands();
  switch (AKind) {
    case fkLeft:
      // Returns the fixed band next to the scrolled area, or null when there are no bands of that
      // kind.
      return bands->GetFixedLeftCount() == 0 ? nullptr : GetItem(bands->GetLastIndex(fkLeft));
    case fkRight:
      return bands->GetFixedRightCount() == 0 ? nullptr : GetItem(bands->GetFirstIndex(fkRight));
    case fkNone:
      break;
  }
  return nullptr;
}

Integer TqvGridBandsViewInfo::GetInsertionIndexAt(TPoint APoint) {
  if (GetCount() == 0) return -1;
  const TRect first = GetItem(0)->GetHeaderViewInfo()->GetBounds();
  // Only points within InsertionMargin of the band header strip count, judged by the first band's
  // header.
  if (APoint.Y < first.Top - InsertionMargin || APoint.Y >= first.Bottom + InsertionMargin) return -1;
  Integer sliceLeft = first.Left;
  for (Integer i = 0; i < GetCount(); ++i) {
    const TRect& cell = GetItem(i)->GetHeaderViewInfo()->GetBounds();
    const Integer middle = (cell.Left + cell.Right) / 2;
    // Slice i runs from the middle of header i-1 (or the first header's left) to the middle of
    // header i. With headers 0..100 and 100..300: x 30 gives 0, x 120 gives 1, and x 250 falls
    // past the last middle and gives 2.
    if (APoint.X >= sliceLeft && APoint.X < middle) return i;
    sliceLeft = middle;
  }
  const Integer right = FHeader->GetViewInfo()->GetClientBounds().Right;
  // Past the last middle, up to the client's right edge, the index is the band count. Anywhere
  // else it is -1.
  return APoint.X >= sliceLeft && APoint.X < right ? GetCount() : -1;
}

void TqvGridBandsViewInfo::AssignBandWidths() {
  TUpdateScope update(GetGridView());
  // Bands store their width without separators; CalculateWidth adds them back.
  for (Integer i = 0; i < GetCount(); ++i) GetItem(i)->GetBand()->SetWidth(GetItem(i)->GetContentWidth());
}

// ---------------------------------------------------------------------------------------------
// Header part

Integer TqvGridBandedHeaderViewInfoSpecific::CalculateHeight() {
  auto* header = static_cast<TqvGridBandedHeaderViewInfo*>(GetContainerViewInfo());
  // Column header rows take the largest band line count times the item height: 3 lines at 20 give
  // 60.
  return header->GetBandsViewInfo()->GetLineCount() * GetItemHeight();
}

TqvGridBandedHeaderViewInfo::~TqvGridBandedHeaderViewInfo() = default;

TqvGridBandedTableView* TqvGridBandedHeaderViewInfo::GetGridView() const {
  return static_cast<TqvGridBandedTableView*>(GetViewInfo()->GetGridView());
}

TOwned<TqvGridBandsViewInfo> TqvGridBandedHeaderViewInfo::CreateBandsViewInfo() {
  return MakeOwned<TqvGridBandsViewInfo>(this);
}

TqvGridBandsViewInfo* TqvGridBandedHeaderViewInfo::GetBandsViewInfo() {
  // Created on first use and discarded by BeforeCalculate.
  if (!FBandsViewInfo) {
    // The cells must stand for the visible columns of the moment before the bands take them.
    if (GetCount() > 0) GetItem(0);
    FBandsViewInfo = CreateBandsViewInfo();
  }
  return FBandsViewInfo.get();
}

bool TqvGridBandedHeaderViewInfo::GetVisible() {
  TqvGridBandedTableOptionsView* options = GetGridView()->GetOptionsView();
  // The header shows when either band headers or column headers are on.
  return options->GetBandHeaders() || options->GetHeader();
}

Integer TqvGridBandedHeaderViewInfo::CalculateHeight() {
  GetItemHeight();
  return GetBandsViewInfo()->CalculateHeight();
}

Integer TqvGridBandedHeaderViewInfo::CalculateWidth() {
  GetItemHeight();
  return GetBandsViewInfo()->CalculateWidth();
}

void TqvGridBandedHeaderViewInfo::BeforeCalculate() {
  // Dropping the bands also drops every cached band width, row height, line count and band header
  // height under them, so the next GetBandsViewInfo rebuilds them from the current columns and
  // bands.
  FBandsViewInfo.reset();
  inherited::BeforeCalculate();
}

void TqvGridBandedHeaderViewInfo::CalculateAutoWidths() { GetBandsViewInfo()->CalculateAutoWidths(); }

void TqvGridBandedHeaderViewInfo::CalculateColumnWidths() {
  // Inherited column widths come first; then each band distributes its content width among the
  // cells of its rows.
  inherited::CalculateColumnWidths();
  GetBandsViewInfo()->CalculateRowsAutoWidths();
}

void TqvGridBandedHeaderViewInfo::CalculateItems() { GetBandsViewInfo()->Calculate(); }

bool TqvGridBandedHeaderViewInfo::GetAutoHeight() {
  // Auto height applies only when the bands together have a single line.
  return inherited::GetAutoHeight() && GetBandsViewInfo()->GetLineCount() == 1;
}

bool TqvGridBandedHeaderViewInfo::IsHeightAssigned() {
  return inherited::IsHeightAssigned() && GetBandsViewInfo()->GetLineCount() == 1;
}

TRect TqvGridBandedHeaderViewInfo::GetItemsAreaBounds() {
  TRect r = inherited::GetItemsAreaBounds();
  // Column cells start below the band header strip.
  r.Top += GetBandsViewInfo()->GetBandHeadersHeight();
  return r;
}

// A column cell answers before its band; below the last band row (the vertical sizing edge
// reaches there) a column cell answers alone.
TOwned<TqvCustomGridHitTest> TqvGridBandedHeaderViewInfo::GetHitTest(TPoint P) {
  if (GetHeight() == 0) return nullptr;
  TOwned<TqvCustomGridHitTest> bandHitTest = GetBandsViewInfo()->GetHitTest(P);
  auto* band = As<TqvGridBandHitTest>(bandHitTest.get());
  // A non-band hit test from the bands, such as a band sizing edge, is returned as is, and with
  // column headers hidden only the band result counts.
  if ((bandHitTest && !band) || !GetGridView()->GetOptionsView()->GetHeader()) return bandHitTest;
  TOwned<TqvCustomGridHitTest> columnHitTest = inherited::GetHitTest(P);
  auto* column = As<TqvCustomGridColumnHitTest>(columnHitTest.get());
  if (!column) return bandHitTest;
  auto* bandedColumn = dynamic_cast<TqvGridBandedColumn*>(column->GetColumn());
  // The column hit test wins when no band answered or when its column belongs to the band that was
  // hit.
  if (!band || (bandedColumn && bandedColumn->GetPosition()->GetBand() == band->GetBand())) return columnHitTest;
  return bandHitTest;
}

std::optional<TqvGridBandedColumnContainerZone> TqvGridBandedHeaderViewInfo::GetBandedZone(const TPoint& APoint) {
  TOwned<TqvCustomGridHitTest> hitTest = GetViewInfo()->GetHitTest(APoint);
  // Points with no hit test, or with one the controller cannot handle, give no zone.
  if (!hitTest || !GetGridView()->GetController()->CanHandleHitTest(hitTest.get())) return std::nullopt;
  if (auto* columnHitTest = As<TqvCustomGridColumnHitTest>(hitTest.get());
      columnHitTest && columnHitTest->GetColumnContainerKind() == ckHeader) {
    auto* column = dynamic_cast<TqvGridBandedColumn*>(columnHitTest->GetColumn());
    TqvGridColumnHeaderViewInfo* cell = column ? FindItem(column) : nullptr;
    if (!cell) return std::nullopt;
    TqvGridBandedColumnPosition* position = column->GetPosition();
    const TRect& bounds = cell->GetBounds();
    // The zone is before or after the column by the half that was hit: with a cell from 100 to
    // 200, x 160 gives the column's index + 1.
    const bool rightHalf = APoint.X >= (bounds.Left + bounds.Right) / 2;
    return TqvGridBandedColumnContainerZone{column->GetVisibleIndex(), position->GetBand(),
                                            position->GetVisibleColIndex() + (rightHalf ? 1 : 0),
                                            position->GetVisibleRowIndex()};
  }
  auto* bandHitTest = As<TqvGridBandHitTest>(hitTest.get());
  if (!bandHitTest || bandHitTest->GetVisibleRowIndex() == -1) return std::nullopt;
  const Integer row = bandHitTest->GetVisibleRowIndex();
  TqvGridBand* band = bandHitTest->GetBand();
  // A band hit without a row gives no zone. Over an existing row r the zone row is r + 1; at the
  // row count (below the last row) it stays the row count.
  return TqvGridBandedColumnContainerZone{-1, band, 0, row < band->GetRows()->GetVisibleCount() ? row + 1 : row};
}
