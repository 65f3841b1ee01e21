// Row layouts of the table view: level indents, group footers a row closes, separators and the
// last grid line, data rows with their cells area and preview line, the new item row and group
// rows, sizing by the mouse.
#include "grid/qvGridTableView.h"

// Lays out and paints the rows of the table view: each row adds level indents on the left, and
// below its content a strip of group footers, a separator and a last grid line. Data rows place
// their cells side by side and put a preview line above or below them, new item rows may show an
// info text with a separator of their own, and group rows take their height from the rows view
// info. Footer levels, preview height and new item row height are each computed once and cached in
// the row. Data and group rows turn a height dragged by the mouse into a data height that the
// view's options check and store.
QJ_IMPLEMENT_CLASS(TqvCustomGridRowViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridDataCellViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridDataRowViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridDataRowPainter)
QJ_IMPLEMENT_CLASS(TqvGridNewItemRowViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridNewItemRowPainter)
QJ_IMPLEMENT_CLASS(TqvGridGroupRowViewInfo)

// ---------------------------------------------------------------------------------------------
// Every row

TqvGridRowsViewInfo* TqvCustomGridRowViewInfo::GetRowsViewInfo() const {
  return static_cast<TqvGridRowsViewInfo*>(GetRecordsViewInfo());
}

TqvGridTableViewInfo* TqvCustomGridRowViewInfo::GetTableViewInfo() const {
  return static_cast<TqvGridTableViewInfo*>(GetRecordsViewInfo()->GetViewInfo());
}

TqvGridTableView* TqvCustomGridRowViewInfo::GetTableView() const { return GetTableViewInfo()->GetTableView(); }

Integer TqvCustomGridRowViewInfo::CalculateWidth() { return GetRowsViewInfo()->GetDataWidth(); }

TColor TqvCustomGridRowViewInfo::GetBorderColor(TqvBorder) { return GetTableViewInfo()->GetGridLineColor(); }

// The rows draw no borders of their own: grid lines belong to the cells.
Integer TqvCustomGridRowViewInfo::GetBorderWidth(TqvBorder) { return 0; }

Integer TqvCustomGridRowViewInfo::GetLevel() {
  TqvCustomGridRecord* record = GetGridRecord();
  return record ? record->GetLevel() : 0;
}

// Offsets count outward from the innermost group: DrawLevelIndents maps indent column level to
// offset GetLevel() - level - 1, so offset 0 is the column next to the content.
bool TqvCustomGridRowViewInfo::ClosesGroupAt(Integer AOffset) {
  TqvCustomGridRecord* record = GetGridRecord();
  return record && record->IsLastChild(AOffset);
}

// With gfAlwaysVisible, footer level L tests offset L - 1; in any other visible mode it tests
// offset L. For a row at level 2 in the always-visible mode, level 0 gives -1 and is rejected,
// while levels 1 and 2 test offsets 0 and 1.
bool TqvCustomGridRowViewInfo::HasFooter(Integer ALevel) {
  const TqvGridGroupFootersMode mode = GetTableView()->GetOptionsView()->GetGroupFooters();
  if (mode == gfInvisible) return false;
  const Integer offset = mode == gfAlwaysVisible ? ALevel - 1 : ALevel;
  return offset >= 0 && offset < GetLevel() && ClosesGroupAt(offset);
}

// Built on first call and cached through FFooterLevelsMade, so later changes to the record or
// options do not reach this list. Levels are added in increasing order.
const std::vector<Integer>& TqvCustomGridRowViewInfo::GetFooterLevels() {
  if (!FFooterLevelsMade) {
    FFooterLevelsMade = true;
    for (Integer level = 0; level <= GetLevel(); ++level)
      if (HasFooter(level)) FFooterLevels.push_back(level);
  }
  return FFooterLevels;
}

// Each footer level gets one footer band: two levels at a footer height of 20 give 40.
Integer TqvCustomGridRowViewInfo::GetFootersHeight() {
  return static_cast<Integer>(GetFooterLevels().size()) * GetTableViewInfo()->GetGroupFooterHeight();
}

Integer TqvCustomGridRowViewInfo::GetSeparatorWidth() {
  return HasSeparator() ? GetTableView()->GetOptionsView()->GetRowSeparatorWidth() : 0;
}

TColor TqvCustomGridRowViewInfo::GetSeparatorColor() { return GetTableView()->GetOptionsView()->GetRowSeparatorColor(); }

bool TqvCustomGridRowViewInfo::HasLastHorzGridLine() {
  TqvCustomGridRecord* record = GetGridRecord();
  return record && record->IsLast() && GetRowsViewInfo()->HasLastHorzGridLine(this);
}

// The bottom part sits under the content, in this order: footers, separator, and the last grid
// line when the rows view info grants it to this, the last record.
Integer TqvCustomGridRowViewInfo::GetBottomPartHeight() {
  return GetFootersHeight() + GetSeparatorWidth() +
         (HasLastHorzGridLine() ? GetTableViewInfo()->GetGridLineWidth() : 0);
}

// Each level shifts the content right by one indent: level 2 with an indent of 16 starts 32 pixels
// right of the row's left.
Integer TqvCustomGridRowViewInfo::GetContentLeft() {
  return GetBounds().Left + GetLevel() * GetTableViewInfo()->GetLevelIndent();
}

Integer TqvCustomGridRowViewInfo::GetContentWidth() { return GetWidth() - GetLevel() * GetTableViewInfo()->GetLevelIndent(); }

TRect TqvCustomGridRowViewInfo::GetLastHorzGridLineBounds() {
  TRect r = GetBounds();
  r.Top = r.Bottom - GetTableViewInfo()->GetGridLineWidth();
  return r;
}

// The separator starts under the content, then extends one indent further left for each innermost
// group this row closes, stopping at the first offset it does not close. At level 3, if it closes
// offsets 0 and 1 but not 2, it moves left by two indents.
TRect TqvCustomGridRowViewInfo::GetSeparatorBounds() {
  const Integer indent = GetTableViewInfo()->GetLevelIndent();
  TRect r{GetContentLeft(), 0, GetContentLeft() + GetContentWidth(), GetBounds().Bottom};
  for (Integer offset = 0; offset < GetLevel() && ClosesGroupAt(offset); ++offset) r.Left -= indent;
  r.Top = r.Bottom - GetSeparatorWidth();
  return r;
}

TRect TqvCustomGridRowViewInfo::GetRecordContentBounds() {
  return TRect{GetContentLeft(), GetBounds().Top, GetBounds().Right, GetBounds().Top + GetContentHeight()};
}

// The focus rectangle stays inside the grid lines: one pixel less on the right when any lines are
// shown, and one pixel less at the bottom when horizontal lines are shown.
TRect TqvCustomGridRowViewInfo::GetFocusRectBounds() {
  const TqvGridLines lines = GetTableView()->GetOptionsView()->GetGridLines();
  TRect r{GetCellsAreaLeft(), GetBounds().Top, GetBounds().Right, GetBounds().Top + GetContentHeight()};
  if (lines != glNone) --r.Right;
  if (lines == glBoth || lines == glHorizontal) --r.Bottom;
  return r;
}

// ---------------------------------------------------------------------------------------------
// Data cells

TqvBorders TqvGridDataCellViewInfo::GetBorders() {
  auto* row = static_cast<TqvGridDataRowViewInfo*>(GetRecordViewInfo());
  auto* column = static_cast<TqvGridColumn*>(GetItem());
  // A cell without a column gets no borders.
  if (!column) return 0;
  return row->GetCellBorders(column->IsMostRight(), column->IsMostBottom());
}

TColor TqvGridDataCellViewInfo::GetBorderColor(TqvBorder) {
  return static_cast<TqvGridDataRowViewInfo*>(GetRecordViewInfo())->GetTableViewInfo()->GetGridLineColor();
}

Integer TqvGridDataCellViewInfo::GetBorderWidth(TqvBorder) {
  return static_cast<TqvGridDataRowViewInfo*>(GetRecordViewInfo())->GetTableViewInfo()->GetGridLineWidth();
}

// ---------------------------------------------------------------------------------------------
// Data rows

TqvGridDataRowViewInfo::~TqvGridDataRowViewInfo() = default;

// Grows FCells to reach AIndex and creates the cell on first use for visible column AIndex; slots
// between stay empty until they are asked for.
TqvGridDataCellViewInfo* TqvGridDataRowViewInfo::GetCellViewInfo(Integer AIndex) {
  if (AIndex >= GetCellCount()) FCells.resize(static_cast<size_t>(AIndex) + 1);
  TOwned<TqvGridDataCellViewInfo>& cell = FCells[static_cast<size_t>(AIndex)];
  if (!cell)
    cell.reset(static_cast<TqvGridDataCellViewInfo*>(
        TqvGridDataCellViewInfo::StaticClass().Create(this, GetTableView()->GetVisibleColumn(AIndex))));
  return cell.get();
}

// Columns stand side by side from the cells area left, each as wide as the header gives it.
void TqvGridDataRowViewInfo::CalculateCells() {
  TqvGridTableView* view = GetTableView();
  TqvCustomGridRecord* record = GetGridRecord();
  // Records without cells leave FCells untouched, so their cells keep earlier bounds or stay
  // absent.
  if (!record || !record->HasCells()) return;
  const TRect area = GetCellsAreaBounds();
  Integer x = area.Left;
  // With widths 100 and 80 and the area starting at 40, the cells span 40 to 140 and 140 to 220.
  for (Integer i = 0; i < view->GetVisibleColumnCount(); ++i) {
    const Integer width = GetTableViewInfo()->GetHeaderColumnWidth(view->GetVisibleColumn(i));
    GetCellViewInfo(i)->Calculate(x, area.Top, width, GetDataHeight());
    x += width;
  }
}

void TqvGridDataRowViewInfo::CalculateAt(Integer ALeft, Integer ATop) {
  inherited::CalculateAt(ALeft, ATop);
  CalculateCells();
}

void TqvGridDataRowViewInfo::Offset(Integer ADeltaX, Integer ADeltaY) {
  inherited::Offset(ADeltaX, ADeltaY);
  // Cell bounds are absolute, so moving the row must move every created cell with it.
  for (auto& cell : FCells)
    if (cell) cell->DoOffset(ADeltaX, ADeltaY);
}

TOwned<TqvCustomGridHitTest> TqvGridDataRowViewInfo::GetHitTest(TPoint P) {
  // The first cell that returns a hit test wins; the row itself answers only when no cell does.
  for (auto& cell : FCells)
    if (cell)
      if (TOwned<TqvCustomGridHitTest> hitTest = cell->GetHitTest(P)) return hitTest;
  return inherited::GetHitTest(P);
}

TqvGridTableDataCellViewInfo* TqvGridDataRowViewInfo::GetCellViewInfoByItem(TqvCustomGridTableItem* AItem) {
  for (auto& cell : FCells)
    if (cell && cell->GetItem() == AItem) return cell.get();
  return nullptr;
}

TRect TqvGridDataRowViewInfo::GetCellBoundsForItem(TqvCustomGridTableItem* AItem) {
  // The preview column has no cell of its own, so its bounds are the preview line.
  if (AItem && AItem == GetTableView()->GetPreview()->GetColumn()) return GetPreviewBounds();
  TqvGridTableDataCellViewInfo* cell = GetCellViewInfoByItem(AItem);
  return cell ? cell->GetBounds() : TRect();
}

TqvGridCellPainterClass TqvGridDataRowViewInfo::GetPainterClass() { return &TqvGridDataRowPainter::StaticClass(); }

// Indents are drawn first, then cells, then footers, so each later part paints over an earlier one
// where they overlap.
void TqvGridDataRowPainter::DrawContent() {
  auto* row = static_cast<TqvGridDataRowViewInfo*>(GetViewInfo());
  DrawLevelIndents();
  for (Integer i = 0; i < row->GetCellCount(); ++i) row->GetCellViewInfo(i)->Paint(GetCanvas());
  for (Integer i = 0; i < row->GetFooterCount(); ++i) TqvGridFooterPainter::Paint(GetCanvas(), row->GetFooterViewInfo(i));
}

void TqvGridDataRowPainter::DrawLevelIndents() {
  auto* row = static_cast<TqvGridDataRowViewInfo*>(GetViewInfo());
  TqvGridTableViewInfo* viewInfo = row->GetTableViewInfo();
  TqvCanvas* canvas = GetCanvas();
  const Integer indent = viewInfo->GetLevelIndent();
  const Integer line = viewInfo->GetGridLineWidth();
  const bool verticalLines = viewInfo->GetTableView()->GetOptionsView()->GetGridLines() != glNone;
  TBitmap* bitmap = viewInfo->GetTableView()->GetBackgroundBitmaps()->GetBitmap(TqvGridTableBackgroundBitmaps::bbGroup);
  const TRect bounds = row->GetBounds();
  for (Integer level = 0; level < row->GetLevel(); ++level) {
    // With an indent of 16, column 1 spans Left+16 to Left+32; with a 1-pixel line and vertical
    // lines on, its background ends at Left+31 and the strip from 31 to 32 gets the grid line
    // colour.
    TRect r{bounds.Left + level * indent, bounds.Top, bounds.Left + (level + 1) * indent, bounds.Bottom};
    TRect background = r;
    if (verticalLines) background.Right -= line;
    // A bottom grid line is drawn only in the indent columns of groups this row closes.
    const bool closes = row->ClosesGroupAt(row->GetLevel() - level - 1);
    if (closes) background.Bottom -= line;
    TqvViewParams params;
    viewInfo->GetTableView()->GetStyles()->GetGroupParams(nullptr, level, params);
    // A non-empty group background bitmap replaces the group style's colour.
    if (bitmap && !bitmap->GetEmpty()) {
      canvas->FillRectWithBitmap(background, bitmap);
    } else {
      canvas->SetBrushColor(params.Color);
      canvas->FillRect(background);
    }
    canvas->SetBrushColor(viewInfo->GetGridLineColor());
    if (verticalLines) canvas->FillRect(TRect{background.Right, r.Top, r.Right, background.Bottom});
    if (closes) canvas->FillRect(TRect{r.Left, background.Bottom, r.Right, r.Bottom});
  }
}

Integer TqvGridDataRowViewInfo::GetDataHeight() { return GetRowsViewInfo()->GetDataRowHeight(); }

// Row height is data height, preview height and bottom part together.
Integer TqvGridDataRowViewInfo::CalculateHeight() {
  return GetDataHeight() + GetPreviewHeight() + GetBottomPartHeight();
}

bool TqvGridDataRowViewInfo::CanSize() { return GetTableView()->GetOptionsCustomize()->DataRowSizing; }

// Only the data part is checked: with 10 pixels of non-data height, a drag to 50 checks 40, and
// the result gets the 10 added back.
void TqvGridDataRowViewInfo::CheckHeight(Integer& AHeight) {
  const Integer nonData = GetNonDataHeight();
  AHeight = GetTableView()->GetOptionsView()->CheckDataRowHeight(AHeight - nonData) + nonData;
}

void TqvGridDataRowViewInfo::SetHeight(Integer AHeight) {
  // Skipped when unchanged; otherwise the new data height goes into the view's options, which hold
  // the data row height for all rows.
  if (AHeight == GetSizingHeight()) return;
  GetTableView()->GetOptionsView()->SetDataRowHeight(AHeight - GetNonDataHeight());
}

bool TqvGridDataRowViewInfo::HasPreview() { return GetTableView()->GetPreview()->IsActive(); }

TqvBorders TqvGridDataRowViewInfo::GetCellBorders(bool AIsRight, bool AIsBottom) {
  return GetTableViewInfo()->GetCellBorders(AIsRight, AIsBottom);
}

TRect TqvGridDataRowViewInfo::GetCellsAreaBounds() {
  TRect r{GetCellsAreaLeft(), GetBounds().Top, GetCellsAreaLeft() + GetCellsAreaWidth(),
          GetBounds().Top + GetContentHeight()};
  // The preview takes its height from the top or the bottom of the content, and the cells keep the
  // rest.
  if (GetTableView()->GetPreview()->GetPlace() == ppTop)
    r.Top += GetPreviewHeight();
  else
    r.Bottom -= GetPreviewHeight();
  return r;
}

TRect TqvGridDataRowViewInfo::GetPreviewBounds() {
  const TRect cells = GetCellsAreaBounds();
  const Integer top = GetTableView()->GetPreview()->GetPlace() == ppTop ? GetBounds().Top : cells.Bottom;
  return TRect{cells.Left, top, cells.Left + GetCellsAreaWidth(), top + GetPreviewHeight()};
}

Integer TqvGridDataRowViewInfo::GetPreviewHeight() {
  // -1 marks the height as not yet computed; after the first call the cached value is kept.
  if (FPreviewHeight == -1) FPreviewHeight = HasPreview() ? CalculatePreviewHeight() : 0;
  return FPreviewHeight;
}

// With AutoHeight the text of the record's preview column wrapped in the line's width, at most
// MaxLineCount lines; without it MaxLineCount lines. The grid line comes on top of a height.
Integer TqvGridDataRowViewInfo::CalculatePreviewHeight() {
  TqvGridTableView* view = GetTableView();
  TqvGridPreview* preview = view->GetPreview();
  TqvGridTableViewInfo* viewInfo = GetTableViewInfo();
  TqvCustomGridRecord* record = GetGridRecord();
  TqvViewParams params;
  view->GetStyles()->GetPreviewParams(record, preview->GetColumn(), params);
  const Integer lineHeight = viewInfo->GetTextLineHeight(params.Font);
  // With a line height of 15 and MaxLineCount 3, the starting height is 45.
  Integer height = lineHeight * preview->GetMaxLineCount();
  if (preview->GetAutoHeight()) {
    const String text = record ? record->GetDisplayText(preview->GetColumn()->GetIndex()) : String();
    // The wrap width is at least 1, so the text is still measured when indents take the whole
    // cells area.
    TRect r{0, 0, std::max<Integer>(1, GetCellsAreaWidth() - preview->GetLeftIndent() - preview->GetRightIndent()), 0};
    TqvCanvas* canvas = viewInfo->GetCanvas();
    if (params.Font) canvas->SetFont(params.Font);
    if (!text.empty()) canvas->CalcTextRect(text, r, tfWordBreak);
    // Wrapped text 30 high is capped at 45 here; with MaxLineCount 0 there is no cap and the
    // wrapped height is used. Empty text leaves the height at 0.
    height = preview->GetMaxLineCount() > 0 ? std::min(r.Height(), height) : r.Height();
  }
  // A zero height leaves the row with no preview line at all, without the margin.
  if (height == 0) return 0;
  return GetRowsViewInfo()->AdjustRecordHeight(height + TqvGridRowsViewInfo::TextLineMargin);
}

// ---------------------------------------------------------------------------------------------
// New item row

Integer TqvGridNewItemRowViewInfo::CalculateHeight() {
  // Cached on first call; a new item row has no preview line.
  if (FHeight == -1) FHeight = GetDataHeight() + GetBottomPartHeight();
  return FHeight;
}

Integer TqvGridNewItemRowViewInfo::GetBottomPartHeight() {
  // The new item row separator comes on top of the usual footers, separator and last grid line.
  return inherited::GetBottomPartHeight() + GetTableView()->GetOptionsView()->GetNewItemRowSeparatorWidth();
}

TRect TqvGridNewItemRowViewInfo::GetSeparatorBounds() {
  // The separator spans the row's full bounds, indents included, at the very bottom.
  TRect r = GetBounds();
  r.Top = r.Bottom - GetTableView()->GetOptionsView()->GetNewItemRowSeparatorWidth();
  return r;
}

TColor TqvGridNewItemRowViewInfo::GetSeparatorColor() {
  return GetTableView()->GetOptionsView()->GetNewItemRowSeparatorColor();
}

// The new item row is focused in the data controller, not through a row index of the view.
bool TqvGridNewItemRowViewInfo::ShowInfoText() {
  TqvGridTableView* view = GetTableView();
  // The info text hides only while the new item row has focus and the view itself is focused.
  return !(view->GetDataController()->IsNewItemRowFocused() && view->IsFocused());
}

TRect TqvGridNewItemRowViewInfo::GetInfoTextBounds() {
  // The text is centred across the visible horizontal scroll area rather than the whole row, so it
  // stays in view when the row is scrolled.
  const TRect area = GetTableViewInfo()->GetHScrollAreaBounds();
  TRect r = GetRecordContentBounds();
  r.Left = area.Left;
  r.Right = std::min(r.Right, area.Right);
  return r;
}

String TqvGridNewItemRowViewInfo::GetText() {
  return ShowInfoText() ? GetTableView()->GetOptionsView()->GetNewItemRowInfoText() : String();
}

void TqvGridNewItemRowViewInfo::GetViewParams(TqvViewParams& AParams) {
  GetTableView()->GetStyles()->GetViewParams(TqvGridTableViewStyles::vsNewItemRowInfoText, GetGridRecord(), nullptr,
                                             AParams);
}

TqvGridCellPainterClass TqvGridNewItemRowViewInfo::GetPainterClass() {
  return &TqvGridNewItemRowPainter::StaticClass();
}

void TqvGridNewItemRowPainter::DrawContent() {
  auto* row = static_cast<TqvGridNewItemRowViewInfo*>(GetViewInfo());
  const String text = row->GetText();
  // With no text, the row is painted like a data row, with indents and cells.
  if (text.empty()) {
    inherited::DrawContent();
    return;
  }
  TqvViewParams params;
  row->GetViewParams(params);
  TqvCanvas* canvas = GetCanvas();
  const TRect content = row->GetRecordContentBounds();
  // A background bitmap is left showing; otherwise the content is filled with the style colour
  // first.
  if (!row->GetBackgroundBitmap()) {
    canvas->GetBrush()->SetColor(params.Color);
    canvas->FillRect(content);
  }
  if (params.Font) canvas->SetFont(params.Font);
  canvas->GetFont()->SetColor(params.TextColor);
  canvas->GetBrush()->SetColor(params.Color);
  canvas->DrawText(text, row->GetInfoTextBounds(), tfHCenter | tfVCenter | tfSingleLine);
}

void TqvGridNewItemRowPainter::AfterPaint() {
  // The separator is drawn after the base painting, so nothing painted earlier covers it.
  inherited::AfterPaint();
  DrawSeparator();
}

void TqvGridNewItemRowPainter::DrawSeparator() {
  auto* row = static_cast<TqvGridNewItemRowViewInfo*>(GetViewInfo());
  const TRect r = row->GetSeparatorBounds();
  TqvLookAndFeelPainterClass painter = row->GetLookAndFeelPainter();
  // The separator is drawn as a plain header in the separator colour, with no text.
  painter->DrawHeader(GetCanvas(), r, r, 0, qvAllBorders, qvbsNormal, taLeftJustify, vaCenter, false, false, String(),
                      nullptr, painter->DefaultHeaderTextColor(), row->GetSeparatorColor());
}

// ---------------------------------------------------------------------------------------------
// Group rows

Integer TqvGridGroupRowViewInfo::CalculateHeight() {
  // Group rows have no preview; their height is the rows view info's group row height plus the
  // bottom part.
  return GetRowsViewInfo()->GetGroupRowHeight() + GetBottomPartHeight();
}

bool TqvGridGroupRowViewInfo::CanSize() { return GetTableView()->GetOptionsCustomize()->GroupRowSizing; }

// As for data rows, only the part without footers, separator and grid line goes through the
// options check.
void TqvGridGroupRowViewInfo::CheckHeight(Integer& AHeight) {
  const Integer nonData = GetNonDataHeight();
  AHeight = GetTableView()->GetOptionsView()->CheckGroupRowHeight(AHeight - nonData) + nonData;
}

void TqvGridGroupRowViewInfo::SetHeight(Integer AHeight) {
  if (AHeight == GetSizingHeight()) return;
  // The group row height is stored in the view's options and applies to every group row.
  GetTableView()->GetOptionsView()->SetGroupRowHeight(AHeight - GetNonDataHeight());
}
