// Layout objects of the table view: the rows with their heights and the new item row above
// them, the table layout object's measures.
#include "grid/qvGridTableView.h"

QJ_IMPLEMENT_CLASS(TqvGridRowsViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridTableViewInfo)

namespace {
// Text measured for a line without cells: high and low letters.
const char* const TextLineSample = "Qq";
// Space beside the expand button in each level indent.
constexpr Integer LevelIndentMargin = 6;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Rows

TqvGridTableView* TqvGridRowsViewInfo::GetTableView() const {
  return static_cast<TqvGridTableView*>(GetViewInfo()->GetGridView());
}

Integer TqvGridRowsViewInfo::AdjustRecordHeight(Integer AHeight) {
  auto* viewInfo = static_cast<TqvGridTableViewInfo*>(GetViewInfo());
  return viewInfo->HasHorzGridLines() ? AHeight + viewInfo->GetGridLineWidth() : AHeight;
}

void TqvGridRowsViewInfo::CalculateConsts() {
  FDataRowHeight = CalculateDataRowHeight();
  FGroupRowHeight = CalculateGroupRowHeight();
}

Integer TqvGridRowsViewInfo::CalculateDataRowHeight() {
  TqvGridTableView* view = GetTableView();
  if (const Integer assigned = view->GetOptionsView()->GetDataRowHeight(); assigned != 0) return assigned;
  TqvCanvas* canvas = GetViewInfo()->GetCanvas();
  Integer height = 0;
  for (Integer i = 0; i < view->GetVisibleColumnCount(); ++i) {
    TqvGridColumn* column = view->GetVisibleColumn(i);
    TqvViewParams params;
    view->GetStyles()->GetContentParams(nullptr, column, params);
    height = std::max(height, column->CalculateDefaultCellHeight(canvas, params.Font));
  }
  if (view->GetVisibleColumnCount() == 0) {
    TqvViewParams params;
    view->GetStyles()->GetContentParams(nullptr, nullptr, params);
    height = static_cast<TqvGridTableViewInfo*>(GetViewInfo())->GetTextLineHeight(params.Font) + TextLineMargin;
  }
  return AdjustRecordHeight(std::max<Integer>(1, height));
}

Integer TqvGridRowsViewInfo::CalculateGroupRowHeight() {
  TqvGridTableView* view = GetTableView();
  if (const Integer assigned = view->GetOptionsView()->GetGroupRowHeight(); assigned != 0) return assigned;
  TqvViewParams params;
  view->GetStyles()->GetGroupParams(nullptr, 0, params);
  return CalculateRowLineHeight(params);
}

Integer TqvGridRowsViewInfo::CalculateRowLineHeight(const TqvViewParams& AParams) {
  const Integer text = static_cast<TqvGridTableViewInfo*>(GetViewInfo())->GetTextLineHeight(AParams.Font);
  const Integer button = GetViewInfo()->GetLookAndFeelPainter()->GetExpandButtonExtent();
  return AdjustRecordHeight(std::max(text, button) + TextLineMargin);
}

Integer TqvGridRowsViewInfo::GetRowHeight() { return GetSeparatorWidth() + FDataRowHeight; }

Integer TqvGridRowsViewInfo::GetDataWidth() { return static_cast<TqvGridTableViewInfo*>(GetViewInfo())->GetDataWidth(); }

Integer TqvGridRowsViewInfo::GetSeparatorWidth() { return GetTableView()->GetOptionsView()->GetRowSeparatorWidth(); }

bool TqvGridRowsViewInfo::GetShowNewItemRow() { return GetTableView()->GetViewData()->GetNewItemRecord() != nullptr; }

bool TqvGridRowsViewInfo::HasLastHorzGridLine(TqvCustomGridRowViewInfo* ARow) {
  TqvGridTableOptionsView* options = GetTableView()->GetOptionsView();
  if (options->GetGridLines() != glVertical) return false;
  return ARow ? ARow->GetSeparatorWidth() == 0 : options->GetRowSeparatorWidth() == 0;
}

TqvCustomGridRecordViewInfoClass TqvGridRowsViewInfo::GetRecordViewInfoClass(TqvCustomGridRecord* ARecord) {
  if (dynamic_cast<TqvGridGroupRow*>(ARecord)) return &TqvGridGroupRowViewInfo::StaticClass();
  return &TqvGridDataRowViewInfo::StaticClass();
}

void TqvGridRowsViewInfo::CalculateNewItemRow() {
  FNewItemRow.reset();
  if (!GetShowNewItemRow()) return;
  FNewItemRow.reset(static_cast<TqvGridNewItemRowViewInfo*>(
      TqvGridNewItemRowViewInfo::StaticClass().Create(this, GetTableView()->GetViewData()->GetNewItemRecord())));
  FNewItemRow->CalculateAt(FRowsAreaBounds.Left, FRowsAreaBounds.Top);
  FRowsAreaBounds.Top = FNewItemRow->GetBounds().Bottom;
}

void TqvGridRowsViewInfo::Calculate() {
  CalculateConsts();
  inherited::Calculate();
  FRowsAreaBounds = GetAreaBounds();
  CalculateNewItemRow();
  SetVisibleCount(CalculateVisibleCount());
  for (Integer i = 0; i < GetVisibleCount(); ++i)
    if (TqvCustomGridRecordViewInfo* row = GetItem(i)) row->CalculateAt(GetRecordLeft(i), GetRecordTop(i));
}

// The first row that does not fit ends the count; a row ending exactly at the bottom is the last
// one counted. At least one row counts as fully visible.
Integer TqvGridRowsViewInfo::CalculateVisibleCount() {
  const Integer bottom = FRowsAreaBounds.Bottom;
  Integer top = FRowsAreaBounds.Top, counted = 0, fully = 0;
  for (Integer i = 0; i < GetMaxCount() && top < bottom; ++i) {
    auto* row = static_cast<TqvCustomGridRowViewInfo*>(GetItem(i));
    if (!row) break;
    ++counted;
    if (!row->IsCalculated()) row->CalculateAt(GetRecordLeft(i), top);
    top += std::max<Integer>(1, row->GetCountingHeight());
    if (top > bottom) break;
    ++fully;
  }
  FFullyVisibleCount = fully == 0 && counted > 0 ? 1 : fully;
  return counted;
}

Integer TqvGridRowsViewInfo::GetRecordTop(Integer AIndex) {
  TqvCustomGridRecordViewInfo* previous = AIndex > 0 ? GetMadeItem(AIndex - 1) : nullptr;
  return previous ? previous->GetBounds().Bottom : FRowsAreaBounds.Top;
}

Integer TqvGridRowsViewInfo::GetPixelScrollSize(Integer ADelta) {
  Integer distance = 0;
  for (Integer i = 0; i < std::abs(ADelta); ++i)
    if (TqvCustomGridRecordViewInfo* row = GetMadeItem(i)) distance += row->GetHeight();
  return ADelta > 0 ? -distance : distance;
}

void TqvGridRowsViewInfo::OffsetRecord(Integer AIndex, Integer ADistance) {
  if (TqvCustomGridRecordViewInfo* row = GetMadeItem(AIndex)) row->Offset(0, ADistance);
}

// ---------------------------------------------------------------------------------------------
// Table layout object

TqvGridTableView* TqvGridTableViewInfo::GetTableView() const { return static_cast<TqvGridTableView*>(GetGridView()); }

TColor TqvGridTableViewInfo::GetGridLineColor() { return GetTableView()->GetOptionsView()->GetGridLineColor(); }

bool TqvGridTableViewInfo::HasHorzGridLines() {
  const TqvGridLines lines = GetTableView()->GetOptionsView()->GetGridLines();
  return lines == glBoth || lines == glHorizontal;
}

Integer TqvGridTableViewInfo::GetTextLineHeight(TFont* AFont) {
  TqvCanvas* canvas = GetCanvas();
  return AFont ? canvas->FontHeight(AFont) : canvas->TextHeight(TextLineSample);
}

TqvBorders TqvGridTableViewInfo::GetCellBorders(bool AIsRight, bool /*AIsBottom*/) {
  switch (GetTableView()->GetOptionsView()->GetGridLines()) {
    case glBoth:
      return qvBorder(bRight) | qvBorder(bBottom);
    case glVertical:
      return qvBorder(bRight);
    case glHorizontal:
      return AIsRight ? qvBorder(bRight) | qvBorder(bBottom) : qvBorder(bBottom);
    case glNone:
      break;
  }
  return 0;
}

Integer TqvGridTableViewInfo::GetHeaderColumnWidth(TqvGridColumn* AColumn) { return AColumn->GetWidth(); }

Integer TqvGridTableViewInfo::GetLevelIndent() {
  return GetLookAndFeelPainter()->GetExpandButtonExtent() + LevelIndentMargin;
}

// Without the header part the header is as wide as the indents and the visible columns.
Integer TqvGridTableViewInfo::GetDataWidth() {
  TqvGridTableView* view = GetTableView();
  if (view->GetOptionsView()->GetColumnAutoWidth()) return GetClientWidth();
  Integer width = view->GetGroupedColumnCount() * GetLevelIndent();
  for (Integer i = 0; i < view->GetVisibleColumnCount(); ++i) width += GetHeaderColumnWidth(view->GetVisibleColumn(i));
  return width == 0 ? GetClientWidth() : width;
}

Integer TqvGridTableViewInfo::CalculateVisibleEqualHeightRecordCount() {
  if (!GetTableView()->IsEqualHeightRecords()) return -1;
  TqvGridRowsViewInfo* rows = GetRowsViewInfo();
  TqvGridNewItemRowViewInfo* newItemRow = rows->GetNewItemRowViewInfo();
  const Integer height = GetClientHeight() - (newItemRow ? newItemRow->GetHeight() : 0);
  return std::max<Integer>(0, height) / std::max<Integer>(1, rows->GetRowHeight());
}
