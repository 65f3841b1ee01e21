// Layout objects of the table view: the rows with their heights and the new item row above
// them, the table layout object's measures.
#include <algorithm>

#include "grid/qvGridTableView.h"
#include "grid/qvGridMasterRows.h"
#include "platform/forms/Forms.h"

QJ_IMPLEMENT_CLASS(TqvGridRowsPainter)
QJ_IMPLEMENT_CLASS(TqvGridRowsViewInfo)
QJ_IMPLEMENT_CLASS(TqvCustomGridPartViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridTableViewInfo)

namespace {
// Text measured for a line without cells: high and low letters.
const char* const TextLineSample = "Qq";
}  // namespace

// ---------------------------------------------------------------------------------------------
// Rows

TqvGridTableView* TqvGridRowsViewInfo::GetGridView() const { return GetViewInfo()->GetGridView(); }

TqvGridTableViewInfo* TqvGridRowsViewInfo::GetViewInfo() const {
  return static_cast<TqvGridTableViewInfo*>(inherited::GetViewInfo());
}

// The horizontal grid line width is added only when horizontal lines are drawn, so a computed row
// height includes the line under it; e.g. 16 with a 1 pixel line gives 17.
Integer TqvGridRowsViewInfo::AdjustRecordHeight(Integer AHeight) {
  auto* viewInfo = GetViewInfo();
  return viewInfo->HasHorzGridLines() ? AHeight + viewInfo->GetGridLineWidth() : AHeight;
}

// Both heights are cached here. GetRowHeight, CalculateVisibleCount and the measures read
// FDataRowHeight, so Calculate runs this before anything is placed.
void TqvGridRowsViewInfo::CalculateConsts() {
  FDataRowHeight = CalculateDataRowHeight();
  FGroupRowHeight = CalculateGroupRowHeight();
}

Integer TqvGridRowsViewInfo::CalculateDataRowHeight() {
  TqvGridTableView* view = GetGridView();
  // An assigned height is returned as it is, without AdjustRecordHeight, so the grid line is not
  // added to it.
  if (IsDataRowHeightAssigned()) return view->GetOptionsView()->GetDataRowHeight();
  TqvCanvas* canvas = GetViewInfo()->GetCanvas();
  Integer height = 0;
  // The tallest default cell height over the visible columns wins, each column measured with its
  // own content font.
  for (Integer i = 0; i < view->GetVisibleColumnCount(); ++i) {
    TqvGridColumn* column = view->GetVisibleColumn(i);
    TqvViewParams params;
    view->GetStyles()->GetContentParams(nullptr, column, params);
    height = std::max(height, column->CalculateDefaultCellHeight(canvas, params.Font));
  }
  // With no visible columns nothing was measured, so one text line of the view's content font plus
  // TextLineMargin is used instead.
  if (view->GetVisibleColumnCount() == 0) {
    TqvViewParams params;
    view->GetStyles()->GetContentParams(nullptr, nullptr, params);
    height = GetViewInfo()->GetTextLineHeight(params.Font) + TextLineMargin;
  }
  // The floor of 1 keeps the divisions by row height in the measures away from zero.
  return AdjustRecordHeight(std::max<Integer>(1, height));
}

Integer TqvGridRowsViewInfo::CalculateGroupRowHeight() {
  TqvGridTableView* view = GetGridView();
  // A nonzero group row height option is returned unchanged; zero means measure with the level 0
  // group style's font.
  if (const Integer assigned = view->GetOptionsView()->GetGroupRowHeight(); assigned != 0) return assigned;
  TqvViewParams params;
  view->GetStyles()->GetGroupParams(nullptr, 0, params);
  return CalculateRowLineHeight(params);
}

Integer TqvGridRowsViewInfo::CalculateRowLineHeight(const TqvViewParams& AParams) {
  // The taller of the text line and the expand button sets the line, then TextLineMargin and the
  // horizontal grid line are added; e.g. text 15 and button 11 give 15 plus the margin.
  const Integer text = GetViewInfo()->GetTextLineHeight(AParams.Font);
  const Integer button = GetViewInfo()->GetLookAndFeelPainter()->GetExpandButtonExtent();
  return AdjustRecordHeight(std::max(text, button) + TextLineMargin);
}

Integer TqvGridRowsViewInfo::GetRecordLeft(Integer) {
  // The index is ignored: every record starts at the rows area left moved by the horizontal scroll
  // position. Area left 20 and left pos 50 give -30, and GetRecordLeft(-1) gives the same value.
  return FRowsAreaBounds.Left - GetViewInfo()->GetLeftPos();
}

bool TqvGridRowsViewInfo::CanDataRowSizing() { return GetGridView()->GetOptionsCustomize()->DataRowSizing; }

bool TqvGridRowsViewInfo::IsDataRowHeightAssigned() { return GetGridView()->GetOptionsView()->GetDataRowHeight() != 0; }

// This pitch is the data row height plus the row separator. CalculateVisibleEqualHeightRecordCount
// divides by it.
Integer TqvGridRowsViewInfo::GetRowHeight() { return GetSeparatorWidth() + FDataRowHeight; }

Integer TqvGridRowsViewInfo::GetDataWidth() { return GetViewInfo()->GetDataWidth(); }

Integer TqvGridRowsViewInfo::GetSeparatorWidth() { return GetGridView()->GetOptionsView()->GetRowSeparatorWidth(); }

// The new item row follows the view data's new item record, not the option flag directly.
bool TqvGridRowsViewInfo::GetShowNewItemRow() { return GetGridView()->GetViewData()->GetNewItemRecord() != nullptr; }

bool TqvGridRowsViewInfo::HasLastHorzGridLine(TqvCustomGridRowViewInfo* ARow) {
  TqvGridTableOptionsView* options = GetGridView()->GetOptionsView();
  // A last horizontal line is wanted only with vertical-only grid lines. It is also needed only
  // where no separator closes the row: the row's own separator width, or without a row the view
  // option's.
  if (options->GetGridLines() != glVertical) return false;
  return ARow ? ARow->GetSeparatorWidth() == 0 : options->GetRowSeparatorWidth() == 0;
}

TqvCustomGridRecordViewInfoClass TqvGridRowsViewInfo::GetRecordViewInfoClass(TqvCustomGridRecord* ARecord) {
  // Group rows and master data rows get their own view info classes; any other record gets the
  // plain data row view info.
  if (dynamic_cast<TqvGridGroupRow*>(ARecord)) return &TqvGridGroupRowViewInfo::StaticClass();
  if (dynamic_cast<TqvGridMasterDataRow*>(ARecord)) return &TqvGridMasterDataRowViewInfo::StaticClass();
  return &TqvGridDataRowViewInfo::StaticClass();
}

TqvCustomGridRecordViewInfoClass TqvGridRowsViewInfo::GetNewItemRowViewInfoClass() {
  return &TqvGridNewItemRowViewInfo::StaticClass();
}

TqvCustomGridRecordsPainterClass TqvGridRowsViewInfo::GetPainterClass() { return &TqvGridRowsPainter::StaticClass(); }

TRect TqvGridRowsViewInfo::GetEmptyFocusRectBounds() {
  // With no records the focus rectangle covers one data row at the top of the rows area, as wide
  // as the data and less its grid line pixels.
  const Integer left = GetRecordLeft(0);
  return WithoutGridLines(
      TRect{left, FRowsAreaBounds.Top, left + GetDataWidth(), FRowsAreaBounds.Top + GetDataRowHeight()});
}

TRect TqvGridRowsViewInfo::WithoutGridLines(TRect R) const {
  // Any grid lines drop the right pixel; only glBoth and glHorizontal also drop the bottom one.
  // For example, glBoth turns {0,0,100,20} into {0,0,99,19}.
  const TqvGridLines lines = GetGridView()->GetOptionsView()->GetGridLines();
  if (lines != glNone) --R.Right;
  if (lines == glBoth || lines == glHorizontal) --R.Bottom;
  return R;
}

TqvGridDataRowCellsAreaViewInfoClass TqvGridRowsViewInfo::GetDataRowCellsAreaViewInfoClass() {
  return &TqvGridDataRowCellsAreaViewInfo::StaticClass();
}

void TqvGridRowsPainter::Paint() {
  auto* rows = static_cast<TqvGridRowsViewInfo*>(GetViewInfo());
  // The new item row is painted first. If its alive token says it did not survive painting, the
  // painter returns without painting the other rows.
  if (TqvGridNewItemRowViewInfo* newItemRow = rows->GetNewItemRowViewInfo()) {
    TAliveToken alive = newItemRow->AliveToken();
    newItemRow->Paint(GetCanvas());
    if (!alive) return;
  }
  inherited::Paint();
}

void TqvGridRowsPainter::DrawDataRowCells(TqvGridDataRowViewInfo* ARow) {
  // Cells are painted in index order, then the cells area, if the row has one, is painted over
  // them.
  for (Integer i = 0; i < ARow->GetCellCount(); ++i) ARow->GetCellViewInfo(i)->Paint(GetCanvas());
  if (TqvGridDataRowCellsAreaViewInfo* area = ARow->GetCellsAreaViewInfo()) area->Paint(GetCanvas());
}

void TqvGridRowsViewInfo::CalculateNewItemRow() {
  // The old new item row is always dropped, so a hidden row leaves nothing behind.
  FNewItemRow.reset();
  if (!GetShowNewItemRow()) return;
  FNewItemRow.reset(static_cast<TqvGridNewItemRowViewInfo*>(
      GetNewItemRowViewInfoClass()->Create(this, GetGridView()->GetViewData()->GetNewItemRecord())));
  // The new item row is placed at the top of the rows area. The area's top then moves to its
  // bottom, so records start under it and the visible count works with the smaller area.
  FNewItemRow->CalculateAt(GetRecordLeft(-1), FRowsAreaBounds.Top);
  FRowsAreaBounds.Top = FNewItemRow->GetBounds().Bottom;
}

TRect TqvGridRowsViewInfo::GetBounds() {
  // The inherited left, top and bottom are kept, but the width is only the data width.
  TRect r = inherited::GetBounds();
  r.Right = r.Left + GetDataWidth();
  return r;
}

// The order matters: heights are cached first, the inherited step runs, the rows area is taken,
// the new item row takes its strip from the top of that area, the rows are counted, and each
// counted row that exists is placed. GetRecordTop stacks each row under the previous made row.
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
  // Rows are stacked from the area top, and each height below 1 counts as 1 so the loop always
  // moves on. With top 0, bottom 50 and rows of 20, the rows end at 20, 40 and 60. That gives
  // counted 3 and fully 2.
  const Integer bottom = FRowsAreaBounds.Bottom;
  Integer top = FRowsAreaBounds.Top, counted = 0, fully = 0;
  for (Integer i = 0; i < GetMaxCount() && top < bottom; ++i) {
    auto* row = static_cast<TqvCustomGridRowViewInfo*>(GetItem(i));
    if (!row) break;
    ++counted;
    // A row not yet calculated is placed at the running top so that its counting height is known.
    if (!row->IsCalculated()) row->CalculateAt(GetRecordLeft(i), top);
    top += std::max<Integer>(1, row->GetCountingHeight());
    if (top > bottom) break;
    ++fully;
  }
  // When even the first row overflows, it still counts as one fully visible row.
  FFullyVisibleCount = fully == 0 && counted > 0 ? 1 : fully;
  return counted;
}

Integer TqvGridRowsViewInfo::GetRecordTop(Integer AIndex) {
  // A row's top is the bottom of the made row before it; the first row, or one whose predecessor
  // was not made, starts at the rows area top.
  TqvCustomGridRecordViewInfo* previous = AIndex > 0 ? GetMadeItem(AIndex - 1) : nullptr;
  return previous ? previous->GetBounds().Bottom : FRowsAreaBounds.Top;
}

Integer TqvGridRowsViewInfo::GetPixelScrollSize(Integer ADelta) {
  // The heights of the first |ADelta| made rows are summed, and rows not made add nothing. A
  // positive delta moves the picture up, so the sum is negated; e.g. delta 2 with rows 20 and 25
  // gives -45.
  Integer distance = 0;
  for (Integer i = 0; i < std::abs(ADelta); ++i)
    if (TqvCustomGridRecordViewInfo* row = GetMadeItem(i)) distance += row->GetHeight();
  return ADelta > 0 ? -distance : distance;
}

void TqvGridRowsViewInfo::OffsetRecord(Integer AIndex, Integer ADistance) {
  // Only a vertical shift is applied; an index without a made row is ignored.
  if (TqvCustomGridRecordViewInfo* row = GetMadeItem(AIndex)) row->Offset(0, ADistance);
}

// ---------------------------------------------------------------------------------------------
// Table layout object

TqvGridTableView* TqvGridTableViewInfo::GetGridView() const { return static_cast<TqvGridTableView*>(inherited::GetGridView()); }

Integer TqvGridTableViewInfo::GetLeftPos() const {
  // Without a controller the horizontal position is 0.
  TqvGridTableController* controller = GetGridView()->GetController();
  return controller ? controller->GetLeftPos() : 0;
}

TColor TqvGridTableViewInfo::GetGridLineColor() { return GetGridView()->GetOptionsView()->GetGridLineColor(); }

bool TqvGridTableViewInfo::HasHorzGridLines() {
  const TqvGridLines lines = GetGridView()->GetOptionsView()->GetGridLines();
  return lines == glBoth || lines == glHorizontal;
}

Integer TqvGridTableViewInfo::GetTextLineHeight(TFont* AFont) {
  // A given font is measured by its own height; without one, the canvas measures the sample text
  // with its current font.
  TqvCanvas* canvas = GetCanvas();
  return AFont ? canvas->FontHeight(AFont) : canvas->TextHeight(TextLineSample);
}

TqvBorders TqvGridTableViewInfo::GetCellBorders(bool AIsRight, bool /*AIsBottom*/) {
  // AIsBottom is not used. With horizontal lines only, the right-most cell also gets a right
  // border so the row is closed at its edge. glNone gives no borders.
  switch (GetGridView()->GetOptionsView()->GetGridLines()) {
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

Integer TqvGridTableViewInfo::GetHeaderColumnWidth(TqvGridColumn* AColumn) {
  TqvGridHeaderViewInfo* header = GetHeaderViewInfo();
  // Without a header part the column's own width is used.
  return header ? header->GetColumnRealWidth(AColumn) : AColumn->GetWidth();
}

Integer TqvGridTableViewInfo::GetHeaderCellBestFitWidth(TqvGridColumn* AColumn) {
  TqvGridHeaderViewInfo* header = GetHeaderViewInfo();
  // Without a header part the header cell's best fit width is 0.
  return header ? header->GetItemBestFitWidth(AColumn) : 0;
}

// The part made from the header class getter: a descendant view's header is the header too.
TqvGridHeaderViewInfo* TqvGridTableViewInfo::GetHeaderViewInfo() const {
  const TClass headerClass = GetHeaderViewInfoClass();
  // The class must match exactly, and the first such part is returned or nullptr.
  for (Integer i = 0; i < GetPartCount(); ++i)
    if (GetPart(i)->ClassType() == headerClass) return As<TqvGridHeaderViewInfo>(GetPart(i));
  return nullptr;
}

// The header's cells, or without a header part the indents and the visible columns.
Integer TqvGridTableViewInfo::GetDataWidth() {
  TqvGridTableView* view = GetGridView();
  // The order is: a header with items gives its width; auto width gives the client width;
  // otherwise the level indents plus the visible column widths. For example, two indents of 20 and
  // columns of 100 and 80 give 220. A total of 0 falls back to the client width.
  if (TqvGridHeaderViewInfo* header = GetHeaderViewInfo(); header && header->GetCount() > 0)
    return header->CalculateWidth();
  if (view->GetOptionsView()->GetColumnAutoWidth()) return GetClientWidth();
  Integer width = GetLevelIndentsWidth();
  for (Integer i = 0; i < view->GetVisibleColumnCount(); ++i) width += GetHeaderColumnWidth(view->GetVisibleColumn(i));
  return width == 0 ? GetClientWidth() : width;
}

// ---------------------------------------------------------------------------------------------
// Parts and client bounds

void TqvGridTableViewInfo::AddPart(TqvCustomGridPartViewInfoClass AClass) {
  // A null class adds nothing. FOwnedParts owns the part; FParts, which calculation walks, gains
  // it only through RegisterPart in the part's AfterConstruction.
  if (AClass) FOwnedParts.emplace_back(AClass->Create(this));
}

void TqvGridTableViewInfo::UnregisterPart(TqvCustomGridPartViewInfo* APart) {
  // Every occurrence is removed; a part that was never registered leaves FParts unchanged.
  FParts.erase(std::remove(FParts.begin(), FParts.end(), APart), FParts.end());
}

void TqvCustomGridPartViewInfo::AfterConstruction() {
  inherited::AfterConstruction();
  // Registration waits for the finished object, and only parts answering IsViewPart join FParts.
  if (IsViewPart()) FViewInfo->RegisterPart(this);
}

void TqvCustomGridPartViewInfo::BeforeDestruction() {
  // Each part unregisters on destruction, registered or not, so FParts keeps no destroyed part.
  FViewInfo->UnregisterPart(this);
  inherited::BeforeDestruction();
}

void TqvGridTableViewInfo::CreateViewInfos() {
  // Parts register in this order: group-by box, header, filter, footer. That order is the stacking
  // order CalculatePartBounds follows. The indicator is kept apart and is not in FParts.
  AddPart(GetGroupByBoxViewInfoClass());
  AddPart(GetHeaderViewInfoClass());
  AddPart(GetFilterViewInfoClass());
  AddPart(GetFooterViewInfoClass());
  if (TqvGridIndicatorViewInfoClass indicatorClass = GetIndicatorViewInfoClass()) FIndicator.reset(indicatorClass->Create(this));
  inherited::CreateViewInfos();
}

void TqvGridTableViewInfo::DestroyViewInfos(bool AIsRecreating) {
  // The inherited view infos go first, then the indicator. The owned parts go last, from the last
  // created back, each leaving FParts as it is destroyed.
  inherited::DestroyViewInfos(AIsRecreating);
  FIndicator.reset();
  while (!FOwnedParts.empty()) FOwnedParts.pop_back();
}

// Every part's height is known before any part is placed: each part's place depends on the
// parts after it.
void TqvGridTableViewInfo::Calculate() {
  // The data row height before this pass is kept, so a change can be detected at the end.
  const Integer dataRowHeight = GetRowsViewInfo()->GetDataRowHeight();
  for (auto& part : FParts) part->BeforeCalculate();
  // Every height is fixed before any bounds are set, because a part's bounds add up the heights of
  // the parts after it.
  for (auto& part : FParts) part->CalculateHeightOnce();
  for (auto& part : FParts) part->SetBounds(CalculatePartBounds(part));
  for (auto& part : FParts)
    if (part->GetHeight() != 0 || part->IsAlwaysCalculated()) part->Calculate();
  if (FIndicator) {
    TqvGridHeaderViewInfo* header = GetHeaderViewInfo();
    // The indicator sits left of the client bounds. Its top is raised by the header height so it
    // lines up with the header.
    FIndicator->Calculate(GetClientBounds().Left - GetIndicatorWidth(),
                          GetClientBounds().Top - (header ? header->GetHeight() : 0));
  }
  inherited::Calculate();
  // When a non-internal layout changes the data row height, the controller is asked to update its
  // grid mode buffer count. GetDefaultGridModeBufferCount divides by that height.
  if (!IsInternalUse() && GetRowsViewInfo()->GetDataRowHeight() != dataRowHeight)
    GetController()->PostGridModeBufferCountUpdate();
}

Integer TqvGridTableViewInfo::GetPartsHeight(TqvGridPartAlignment AAlignment) {
  Integer height = 0;
  // This is the sum of the heights of the parts with the given alignment; with none it is 0.
  for (auto& part : FParts)
    if (part->GetAlignment() == AAlignment) height += part->GetHeight();
  return height;
}

Integer TqvGridTableViewInfo::GetScrollablePartHeight(TqvGridPartAlignment AAlignment) {
  // This is the height of the first scrollable part with the given alignment, or 0.
  for (auto& part : FParts)
    if (part->GetAlignment() == AAlignment && part->IsScrollable()) return part->GetHeight();
  return 0;
}

Integer TqvGridTableViewInfo::GetIndicatorWidth() {
  TqvGridTableOptionsView* options = GetGridView()->GetOptionsView();
  // With the indicator option off the width is 0, whatever IndicatorWidth holds.
  return options->GetIndicator() ? options->GetIndicatorWidth() : 0;
}

TRect TqvGridTableViewInfo::GetDefaultClientBounds() {
  // The client is the default area less the indicator on the left, the top parts above and the
  // bottom parts below.
  TRect r = inherited::GetDefaultClientBounds();
  r.Left += GetIndicatorWidth();
  r.Top += GetTopPartsHeight();
  r.Bottom -= GetBottomPartsHeight();
  return r;
}

TRect TqvGridTableViewInfo::CalculatePartBounds(TqvCustomGridPartViewInfo* APart) {
  TRect r = GetClientBounds();
  // Full-width parts span the whole view and other non-scrollable parts take their own width;
  // scrollable parts keep the client width.
  if (APart->IsFullWidth()) {
    r.Left = GetBounds().Left;
    r.Right = GetBounds().Right;
  } else if (!APart->IsScrollable()) {
    r.Right = r.Left + APart->CalculateWidth();
  }
  // Walking from the last part back to APart, each top part raises the top and each bottom part
  // lowers the bottom. Take client 50..200, group box (top, 30), header (top, 20) and footer
  // (bottom, 15). The group box gets 0..30, the header 30..50 and the footer 200..215.
  for (auto it = FParts.rbegin(); it != FParts.rend(); ++it) {
    if ((*it)->GetAlignment() == gpaTop)
      r.Top -= (*it)->GetHeight();
    else
      r.Bottom += (*it)->GetHeight();
    if (*it == APart) break;
  }
  if (APart->GetAlignment() == gpaTop)
    r.Bottom = r.Top + APart->GetHeight();
  else
    r.Top = r.Bottom - APart->GetHeight();
  return r;
}

// ---------------------------------------------------------------------------------------------
// Measures

Integer TqvGridTableViewInfo::GetNonRecordsAreaHeight() {
  TqvGridNewItemRowViewInfo* newItemRow = GetRowsViewInfo()->GetNewItemRowViewInfo();
  // Everything that is not records: the top and bottom parts plus the new item row when it exists.
  return GetTopPartsHeight() + GetBottomPartsHeight() + (newItemRow ? newItemRow->GetHeight() : 0);
}

Integer TqvGridTableViewInfo::CalculateVisibleEqualHeightRecordCount() {
  // -1 means rows differ in height.
  if (!GetGridView()->IsEqualHeightRecords()) return -1;
  const Integer height = GetBounds().Height() - GetNonRecordsAreaHeight();
  // Negative space counts as 0 and the pitch as at least 1; e.g. bounds 300, non-records 60 and
  // pitch 24 give 10.
  return std::max<Integer>(0, height) / std::max<Integer>(1, GetRowsViewInfo()->GetRowHeight());
}

Integer TqvGridTableViewInfo::FitHeightToWholeRecords(Integer AHeight, bool AOneMore) {
  const Integer rowHeight = std::max<Integer>(1, GetRowsViewInfo()->GetDataRowHeight());
  const Integer rowCount = GetGridView()->GetViewData()->GetRowCount() + (AOneMore ? 1 : 0);
  // Whole rows are taken, at most the row count (plus one with AOneMore) and at least one. For
  // example, height 250, non-records 60, rows of 20 and 5 rows give 60 + 5 × 20 = 160.
  const Integer count = std::max<Integer>(1, std::min(rowCount, (AHeight - GetNonRecordsAreaHeight()) / rowHeight));
  return GetNonRecordsAreaHeight() + count * rowHeight;
}

Integer TqvGridTableViewInfo::GetHeightForRecordCount(Integer ACount) {
  // There is no clamping: a count of 0 gives just the non-records height.
  return GetNonRecordsAreaHeight() + ACount * GetRowsViewInfo()->GetDataRowHeight();
}

Integer TqvGridTableViewInfo::GetDefaultGridModeBufferCount() {
  const Integer rowHeight = GetRowsViewInfo()->GetDataRowHeight();
  // A zero height means rows are not measured yet. An update is posted and 0 is returned for now.
  if (rowHeight == 0) {
    GetController()->PostGridModeBufferCountUpdate();
    return 0;
  }
  // A screen's height of rows plus 2; e.g. 1080 with rows of 20 gives 56.
  return Screen->GetHeight() / rowHeight + 2;
}

// ---------------------------------------------------------------------------------------------
// Scrolling by moving pixels

TRect TqvGridTableViewInfo::GetVScrollAreaBounds() {
  TRect r = GetClientBounds();
  // The vertical scroll area spans the indicator too. It starts at the rows area top, below the
  // new item row, so that row stays put.
  r.Left -= GetIndicatorWidth();
  r.Top = GetRowsViewInfo()->GetRowsAreaBounds().Top;
  return r;
}

TRect TqvGridTableViewInfo::GetHScrollAreaBounds() {
  TRect r = GetClientBounds();
  // The scrollable top and bottom parts widen the horizontal scroll area so they move with the
  // columns.
  r.Top -= GetScrollablePartHeight(gpaTop);
  r.Bottom += GetScrollablePartHeight(gpaBottom);
  return r;
}

// Forward the rows leaving at the top free the bottom; backward the rows entering at the top
// push the rest down. The moved rectangle is the one whose pixels stay visible. A row cut at the
// bottom needs nothing of its own: moved up, its missing part falls into the freed strip; moved
// down, it only loses more of itself.
void TqvGridTableViewInfo::GetVScrollRects(Integer ADelta, TRect& AScrollRect, TRect& AUncoveredRect) {
  const TRect area = GetVScrollAreaBounds();
  // The distance is capped at the area height. For delta 1 with a first row of 20 in a 200 high
  // area, the part below the top 20 is moved up and the bottom 20 is uncovered.
  const Integer distance = std::min(area.Height(), std::abs(GetRowsViewInfo()->GetPixelScrollSize(ADelta)));
  AScrollRect = area;
  AUncoveredRect = area;
  if (ADelta > 0) {
    AScrollRect.Top += distance;
    AUncoveredRect.Top = area.Bottom - distance;
  } else {
    AScrollRect.Bottom -= distance;
    AUncoveredRect.Bottom = area.Top + distance;
  }
}

// A positive shift moves the picture right: the strip leaving at the right is not moved, the
// strip at the left is repainted.
void TqvGridTableViewInfo::GetHScrollRects(Integer AShiftX, TRect& AScrollRect, TRect& AUncoveredRect) {
  const TRect area = GetHScrollAreaBounds();
  // The shift is capped at the area width. Shifting a 300 wide area 40 right moves its left 260
  // and uncovers the left 40.
  const Integer shift = std::min(area.Width(), std::abs(AShiftX));
  AScrollRect = area;
  AUncoveredRect = area;
  if (AShiftX > 0) {
    AScrollRect.Right -= shift;
    AUncoveredRect.Right = area.Left + shift;
  } else {
    AScrollRect.Left += shift;
    AUncoveredRect.Left = area.Right - shift;
  }
}
