// The banded view's data rows: cells under their header cells and as many lines high as their
// columns, row heights by the header's lines, the data width and the scrolling areas that keep
// fixed bands at the edges, and the per-band cells areas of a data row.
#include <algorithm>

#include "grid/qvGridBandedTableView.h"

QJ_IMPLEMENT_CLASS(TqvGridBandedDataRowCellsAreaItemViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridBandedDataRowCellsAreaViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridBandedRowsViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridBandedTableViewInfo)

// ---------------------------------------------------------------------------------------------
// Cells area items

TqvGridBandedDataRowCellsAreaItemViewInfo::TqvGridBandedDataRowCellsAreaItemViewInfo(
    TqvGridBandedDataRowCellsAreaViewInfo* ACellsArea, TqvGridBandViewInfo* ABandViewInfo)
    : TqvGridCellViewInfo(ACellsArea->GetRowViewInfo()), FBandViewInfo(ABandViewInfo), FCellsArea(ACellsArea) {}

// Starts from the row's cell borders for this band being last and sitting at the row bottom; when
// the band has a left border width, the sides the band draws itself are cleared.
TqvBorders TqvGridBandedDataRowCellsAreaItemViewInfo::GetBorders() {
  TqvBorders borders = FCellsArea->GetRowViewInfo()->GetCellBorders(FBandViewInfo->IsLast(), FCellsArea->IsAtRowBottom());
  if (FBandViewInfo->GetBorderWidth(bLeft) != 0) borders &= ~FBandViewInfo->GetBorders();
  return borders;
}

// The side is ignored: every side uses the view's grid line colour, as the width below uses its
// grid line width.
TColor TqvGridBandedDataRowCellsAreaItemViewInfo::GetBorderColor(TqvBorder) {
  return FCellsArea->GetRowViewInfo()->GetTableViewInfo()->GetGridLineColor();
}

Integer TqvGridBandedDataRowCellsAreaItemViewInfo::GetBorderWidth(TqvBorder) {
  return FCellsArea->GetRowViewInfo()->GetTableViewInfo()->GetGridLineWidth();
}

// A selected item keeps the inherited selection params; otherwise the band's content style is
// asked for this record with no column in the position.
void TqvGridBandedDataRowCellsAreaItemViewInfo::GetViewParams(TqvViewParams& AParams) {
  if (GetSelected()) {
    inherited::GetViewParams(AParams);
    return;
  }
  TqvGridBand* band = FBandViewInfo->GetBand();
  TqvGridDataCellPos cell(GetGridRecord(), nullptr);
  band->GetStyles()->GetViewParams(TqvGridBandStyles::bsContent, &cell, nullptr, AParams);
}

// FLines holds absolute rectangles taken from the cells' current bounds, so both a recalculation
// and a move rebuild them.
void TqvGridBandedDataRowCellsAreaItemViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  inherited::Calculate(ALeft, ATop, AWidth, AHeight);
  CalculateLines();
}

void TqvGridBandedDataRowCellsAreaItemViewInfo::Offset(Integer ADeltaX, Integer ADeltaY) {
  inherited::Offset(ADeltaX, ADeltaY);
  CalculateLines();
}

void TqvGridBandedDataRowCellsAreaItemViewInfo::BeforeRecalculation() {
  inherited::BeforeRecalculation();
  FCellsArea->GetRowViewInfo()->CellRecalculated(this);
}

// A vertical line sits just left of each cell that is not first in its band row, and a horizontal
// line just above each cell not in the first band row. With lineWidth 1 and a cell at Left 100,
// Top 20, Bottom 40, the vertical line is {99, 20, 100, 40}. No borders means no lines.
void TqvGridBandedDataRowCellsAreaItemViewInfo::CalculateLines() {
  FLines.clear();
  if (GetBorders() == 0) return;
  auto* rows = static_cast<TqvGridBandedRowsViewInfo*>(FCellsArea->GetRowViewInfo()->GetRowsViewInfo());
  const bool vertLines = rows->NeedsCellsAreaVertLines();
  const bool horzLines = rows->NeedsCellsAreaHorzLines();
  const Integer lineWidth = GetBorderWidth(bLeft);
  for (Integer i = 0; i < FBandViewInfo->GetColumnHeaderCount(); ++i) {
    TqvGridBandedColumn* column = FBandViewInfo->GetColumnHeader(i)->GetBandedColumn();
    const TRect cell = FCellsArea->GetRowViewInfo()->GetCellViewInfo(column->GetVisibleIndex())->GetBounds();
    if (vertLines && column->GetPosition()->GetVisibleColIndex() > 0)
      FLines.push_back(TRect{cell.Left - lineWidth, cell.Top, cell.Left, cell.Bottom});
    if (horzLines && column->GetPosition()->GetVisibleRowIndex() > 0)
      FLines.push_back(TRect{cell.Left, cell.Top - lineWidth, cell.Right, cell.Top});
  }
}

// Side 1 keeps a strip as wide as the band's left border at the item's left edge, side 2 at its
// right edge, and side 0 the whole bounds. Bounds 0..200 with width 2 and side 2 give 198..200.
TRect TqvGridBandedDataRowCellsAreaItemViewInfo::GetFixedBandSeparatorBounds() {
  TRect r = GetBounds();
  const Integer width = FBandViewInfo->GetBorderWidth(bLeft);
  switch (GetSeparatorSide()) {
    case 1:
      r.Right = r.Left + width;
      break;
    case 2:
      r.Left = r.Right - width;
      break;
    default:
      break;
  }
  return r;
}

// A left border takes precedence over a right one; 0 means neither, and the painter then draws no
// separator.
Integer TqvGridBandedDataRowCellsAreaItemViewInfo::GetSeparatorSide() {
  const TqvBorders borders = FBandViewInfo->GetBorders();
  if (borders & qvBorder(bLeft)) return 1;
  if (borders & qvBorder(bRight)) return 2;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Cells area

void TqvGridBandedDataRowCellsAreaViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  inherited::Calculate(ALeft, ATop, AWidth, AHeight);
  // Items are made once, one per band in the bands layout at that moment, and are reused by later
  // calculations.
  if (FItems.empty()) {
    auto* rows = static_cast<TqvGridBandedRowsViewInfo*>(GetRowViewInfo()->GetRowsViewInfo());
    TqvGridBandsViewInfo* bands = rows->GetBandsViewInfo();
    for (Integer i = 0; i < bands->GetCount(); ++i)
      FItems.push_back(MakeOwned<TqvGridBandedDataRowCellsAreaItemViewInfo>(this, bands->GetItem(i)));
  }
  const TRect& bounds = GetBounds();
  for (Integer i = 0; i < GetCount(); ++i) {
    const TRect& band = GetItem(i)->GetBandViewInfo()->GetBounds();
    // The first item starts at the area's left, not its band's, and each item reaches its band's
    // right edge. With the area at Left 10 and the first band at 20..120, that item spans 10..120,
    // width 110.
    const Integer left = i == 0 ? bounds.Left : band.Left;
    GetItem(i)->Calculate(left, bounds.Top, band.Right - left, bounds.Height());
  }
}

void TqvGridBandedDataRowCellsAreaViewInfo::Offset(Integer ADeltaX, Integer ADeltaY) {
  inherited::Offset(ADeltaX, ADeltaY);
  // Items move with the area instead of being recalculated.
  for (auto& item : FItems) item->DoOffset(ADeltaX, ADeltaY);
}

void TqvGridBandedDataRowCellsAreaViewInfo::BeforeRecalculation() {
  inherited::BeforeRecalculation();
  for (auto& item : FItems) item->BeforeRecalculation();
}

// Returns the rows' FCellsAreaVisible as set in TqvGridBandedRowsViewInfo::Calculate.
bool TqvGridBandedDataRowCellsAreaViewInfo::HasNoColumns() {
  return static_cast<TqvGridBandedRowsViewInfo*>(GetRowViewInfo()->GetRowsViewInfo())->GetCellsAreaVisible();
}

// ---------------------------------------------------------------------------------------------
// Rows

TqvGridBandsViewInfo* TqvGridBandedRowsViewInfo::GetBandsViewInfo() const {
  return GetViewInfo()->GetBandedHeaderViewInfo()->GetBandsViewInfo();
}

TqvGridBandedTableViewInfo* TqvGridBandedRowsViewInfo::GetViewInfo() const {
  return static_cast<TqvGridBandedTableViewInfo*>(inherited::GetViewInfo());
}

void TqvGridBandedRowsViewInfo::Calculate() {
  // Set before inherited::Calculate runs, so any read of it during that call sees this layout's
  // value.
  FCellsAreaVisible = IsCellsAreaNeeded();
  inherited::Calculate();
}

// Automatic record height is kept only while the bands have a single line.
bool TqvGridBandedRowsViewInfo::GetAutoRecordHeight() {
  return inherited::GetAutoRecordHeight() && GetBandsViewInfo()->GetLineCount() == 1;
}

// The inherited height becomes one line's height: a base of 18 with 3 lines gives 54. A line count
// of 0 keeps the inherited height.
Integer TqvGridBandedRowsViewInfo::GetDataRowHeight() {
  const Integer lineCount = GetBandsViewInfo()->GetLineCount();
  return lineCount == 0 ? inherited::GetDataRowHeight() : inherited::GetDataRowHeight() * lineCount;
}

// When the client area already fits the data, the width is unchanged. Otherwise, with width 1000,
// client 600 and leftPos 150, fixed kinds 1 give 850, 2 give 750, 3 give 600, and any other value
// gives 1000.
Integer TqvGridBandedRowsViewInfo::GetDataWidth() {
  const Integer width = inherited::GetDataWidth();
  TqvGridBandedTableViewInfo* viewInfo = GetViewInfo();
  const Integer client = viewInfo->GetClientWidth();
  if (client >= width) return width;
  const Integer leftPos = viewInfo->GetLeftPos();
  switch (viewInfo->GetGridView()->GetBands()->GetFixedKinds()) {
    case 1:
      return width - leftPos;
    case 2:
      return client + leftPos;
    case 3:
      return client;
    default:
      return width;
  }
}

// Like automatic height and an assigned row height below, row sizing needs the bands to have
// exactly one line.
bool TqvGridBandedRowsViewInfo::CanDataRowSizing() {
  return inherited::CanDataRowSizing() && GetBandsViewInfo()->GetLineCount() == 1;
}

bool TqvGridBandedRowsViewInfo::IsDataRowHeightAssigned() {
  return inherited::IsDataRowHeightAssigned() && GetBandsViewInfo()->GetLineCount() == 1;
}

// With left-fixed bands, every record starts at the rows area's left, whatever its index.
Integer TqvGridBandedRowsViewInfo::GetRecordLeft(Integer AIndex) {
  if (GetViewInfo()->GetGridView()->GetBands()->GetFixedLeftCount() != 0) return GetRowsAreaBounds().Left;
  return inherited::GetRecordLeft(AIndex);
}

TqvCustomGridRecordsPainterClass TqvGridBandedRowsViewInfo::GetPainterClass() {
  return &TqvGridBandedRowsPainter::StaticClass();
}

// A cells area is needed for bands of more than one line, or when any band has no column headers,
// is fixed, or has fixed columns.
bool TqvGridBandedRowsViewInfo::IsCellsAreaNeeded() {
  TqvGridBandsViewInfo* bands = GetBandsViewInfo();
  if (bands->GetLineCount() > 1) return true;
  for (Integer i = 0; i < bands->GetCount(); ++i) {
    TqvGridBandViewInfo* band = bands->GetItem(i);
    if (band->GetColumnHeaderCount() == 0 || band->GetBand()->GetFixedKind() != fkNone || band->AreColumnsFixed())
      return true;
  }
  return false;
}

bool TqvGridBandedRowsViewInfo::HasVertLines() {
  const TqvGridLines lines = GetGridView()->GetOptionsView()->GetGridLines();
  return lines == glBoth || lines == glVertical;
}

// Vertical lines inside an item are only needed for more than one line and vertical grid lines on.
bool TqvGridBandedRowsViewInfo::NeedsCellsAreaVertLines() {
  return GetBandsViewInfo()->GetLineCount() > 1 && HasVertLines();
}

// Horizontal lines need at least two band rows and both kinds of grid lines.
bool TqvGridBandedRowsViewInfo::NeedsCellsAreaHorzLines() {
  return GetBandsViewInfo()->GetRowCount() >= 2 && GetGridView()->GetOptionsView()->GetGridLines() == glBoth;
}

// ---------------------------------------------------------------------------------------------
// Layout object

TqvGridBandedTableView* TqvGridBandedTableViewInfo::GetGridView() const {
  return static_cast<TqvGridBandedTableView*>(inherited::GetGridView());
}

TqvGridBandedHeaderViewInfo* TqvGridBandedTableViewInfo::GetBandedHeaderViewInfo() const {
  return FindPart<TqvGridBandedHeaderViewInfo>();
}

// Editors are kept horizontally inside the scrolled area, between the fixed bands.
TRect TqvGridBandedTableViewInfo::GetEditingAreaBounds() {
  TRect r = inherited::GetEditingAreaBounds();
  const TRect scroll = GetHScrollAreaBounds();
  r.Left = scroll.Left;
  r.Right = scroll.Right;
  return r;
}

// Each side moves in to the edge band of that fixed kind, so the left edge becomes the left edge
// band's right and the right edge the right edge band's left.
TRect TqvGridBandedTableViewInfo::GetHScrollAreaBounds() {
  TRect r = inherited::GetHScrollAreaBounds();
  TqvGridBandsViewInfo* bands = GetBandedHeaderViewInfo()->GetBandsViewInfo();
  if (TqvGridBandViewInfo* left = bands->GetFixedEdgeBand(fkLeft)) r.Left = left->GetBounds().Right;
  if (TqvGridBandViewInfo* right = bands->GetFixedEdgeBand(fkRight)) r.Right = right->GetBounds().Left;
  return r;
}

bool TqvGridBandedTableViewInfo::CanOffsetView(Integer ADelta, Integer AOffsetX, Integer AOffsetY) {
  if (!inherited::CanOffsetView(ADelta, AOffsetX, AOffsetY)) return false;
  // A zero delta may offset the view only when no band is fixed.
  return ADelta != 0 || GetGridView()->GetBands()->GetFixedKinds() == 0;
}

// Indices the header covers take their header item's real left; the rest keep the flow position.
Integer TqvGridBandedTableViewInfo::GetCellLeft(Integer AIndex, Integer AFlowLeft) {
  TqvGridBandedHeaderViewInfo* header = GetBandedHeaderViewInfo();
  if (!header || AIndex >= header->GetCount()) return AFlowLeft;
  return header->GetItem(AIndex)->GetRealLeft();
}

// A column two lines high with 18-pixel lines gets a cell 36 high.
Integer TqvGridBandedTableViewInfo::GetCellHeight(Integer AIndex, Integer ALineHeight) {
  return GetGridView()->GetVisibleColumn(AIndex)->GetPosition()->GetLineCount() * ALineHeight;
}

// A cell sits its band row's line offset times the line height below the row top, and at 0 when
// its row is absent or hidden.
Integer TqvGridBandedTableViewInfo::GetCellTopOffset(Integer AIndex, Integer ALineHeight) {
  TqvGridBandRow* row = GetGridView()->GetVisibleColumn(AIndex)->GetPosition()->GetRow();
  if (!row || !row->IsVisible()) return 0;
  return ALineHeight * row->GetLineOffset();
}

// ---------------------------------------------------------------------------------------------
// Columns

bool TqvGridBandedColumn::IsFocusedCellPartlyHidden() {
  // A column that can't scroll counts as partly hidden only when the editing area is empty; with
  // no view info it is not.
  if (CanScroll()) return inherited::IsFocusedCellPartlyHidden();
  TqvCustomGridTableViewInfo* viewInfo = GetGridView()->GetViewInfo();
  return viewInfo && viewInfo->GetEditingAreaBounds().IsEmpty();
}
