// Row layouts of the table view: level indents, group footers a row closes, separators and the
// last grid line, data rows with their cells area and preview line, the new item row and group
// rows, sizing by the mouse.
#include <algorithm>

#include "grid/qvGridTableView.h"

// Lays out and paints the rows of a grid table view: plain rows with level indents, data rows with
// their cells and preview line, the new item row and group rows. A row takes its width from the
// rows view info by default and shifts its content right by level times the level indent. Below
// the content it adds a bottom part made of group footers, an optional separator and, for the last
// record, a grid line. Data and group rows position their parts in CalculateAt after the inherited
// call has set the row's bounds, and move them together in Offset. Each row painter draws its own
// parts first and then runs the shared DrawContent for footers, indents, the last grid line and
// the separator. Mouse sizing turns a dragged row height into a data or group row height option by
// taking off the non-data height.
QJ_IMPLEMENT_CLASS(TqvCustomGridRowViewInfo)
QJ_IMPLEMENT_CLASS(TqvCustomGridRowPainter)
QJ_IMPLEMENT_CLASS(TqvGridCellViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridDataCellViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridDataRowCellsAreaViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridDataRowViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridDataRowPainter)
QJ_IMPLEMENT_CLASS(TqvGridPreviewCellViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridPreviewCellPainter)
QJ_IMPLEMENT_CLASS(TqvGridNewItemRowViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridNewItemRowPainter)
QJ_IMPLEMENT_CLASS(TqvGridGroupRowViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridGroupRowPainter)
QJ_IMPLEMENT_CLASS(TqvGridGroupCellViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridGroupCellPainter)

// ---------------------------------------------------------------------------------------------
// Every row

TqvGridRowsViewInfo* TqvCustomGridRowViewInfo::GetRowsViewInfo() const {
  // The records view info that owns a row is taken to be a TqvGridRowsViewInfo; the cast does no
  // check.
  return static_cast<TqvGridRowsViewInfo*>(GetRecordsViewInfo());
}

TqvGridTableViewInfo* TqvCustomGridRowViewInfo::GetTableViewInfo() const {
  return static_cast<TqvGridTableViewInfo*>(GetRecordsViewInfo()->GetViewInfo());
}

TqvGridTableView* TqvCustomGridRowViewInfo::GetGridView() const { return GetTableViewInfo()->GetGridView(); }

Integer TqvCustomGridRowViewInfo::CalculateWidth() { return GetRowsViewInfo()->GetDataWidth(); }

TColor TqvCustomGridRowViewInfo::GetBorderColor(TqvBorder) { return GetTableViewInfo()->GetGridLineColor(); }

// The rows draw no borders of their own: grid lines belong to the cells.
Integer TqvCustomGridRowViewInfo::GetBorderWidth(TqvBorder) { return 0; }

// A row without a record sits at level 0, so it gets no indents, no footers and no extra offset in
// GetContentLeft.
Integer TqvCustomGridRowViewInfo::GetLevel() {
  TqvCustomGridRecord* record = GetGridRecord();
  return record ? record->GetLevel() : 0;
}

// The offset counts outward from the row's innermost group: offset 0 is that group, and each step
// goes one level further out. GetSeparatorBounds and GetLevelIndentBackgroundBounds both use it
// this way. A row without a record closes nothing.
bool TqvCustomGridRowViewInfo::ClosesGroupAt(Integer AOffset) {
  TqvCustomGridRecord* record = GetGridRecord();
  return record && record->IsLastChild(AOffset);
}

// With gfAlwaysVisible the level is shifted down by one, so level 0 can never pass here. For
// example, a level 2 row asked about level 1 checks offset 1 when footers are merely visible, and
// offset 0 when they are always visible. The offset must also fall inside the row's own levels.
bool TqvCustomGridRowViewInfo::HasFooter(Integer ALevel) {
  const TqvGridGroupFootersMode mode = GetGridView()->GetOptionsView()->GetGroupFooters();
  if (mode == gfInvisible) return false;
  const Integer offset = mode == gfAlwaysVisible ? ALevel - 1 : ALevel;
  return offset >= 0 && offset < GetLevel() && ClosesGroupAt(offset);
}

// Subclasses can return another class here to change how the row's footers are laid out and drawn.
TqvGridRowFootersViewInfoClass TqvCustomGridRowViewInfo::GetFootersViewInfoClass() {
  return &TqvGridRowFootersViewInfo::StaticClass();
}

// The footers object is made on first use and then kept and owned by the row through FFooters, so
// every later call returns the same object.
TqvGridRowFootersViewInfo* TqvCustomGridRowViewInfo::GetFootersViewInfo() {
  if (!FFooters) FFooters.reset(GetFootersViewInfoClass()->Create(this));
  return FFooters.get();
}

// The separator takes no room unless HasSeparator allows it; DrawContent skips drawing it when
// this returns 0.
Integer TqvCustomGridRowViewInfo::GetSeparatorWidth() {
  return HasSeparator() ? GetGridView()->GetOptionsView()->GetRowSeparatorWidth() : 0;
}

TColor TqvCustomGridRowViewInfo::GetSeparatorColor() { return GetGridView()->GetOptionsView()->GetRowSeparatorColor(); }

// Only the row of the last record can carry the closing grid line, and only when the rows view
// info also asks for it for this row.
bool TqvCustomGridRowViewInfo::HasLastHorzGridLine() {
  TqvCustomGridRecord* record = GetGridRecord();
  return record && record->IsLast() && GetRowsViewInfo()->HasLastHorzGridLine(this);
}

// The bottom part is everything under the content. For example, footers of 0, a separator of 2 and
// a grid line of 1 give 3, which CalculateHeight adds to the data height.
Integer TqvCustomGridRowViewInfo::GetBottomPartHeight() {
  return GetFootersViewInfo()->CalculateHeight() + GetSeparatorWidth() +
         (HasLastHorzGridLine() ? GetTableViewInfo()->GetGridLineWidth() : 0);
}

// For example, bounds left 0, level 2 and an indent of 20 put the content at 20.
Integer TqvCustomGridRowViewInfo::GetContentLeft() {
  return GetBounds().Left + GetLevel() * GetTableViewInfo()->GetLevelIndent();
}

// A row's height (a wrapped preview) is measured before its bounds are set: until then it is as
// wide as it will be laid out.
Integer TqvCustomGridRowViewInfo::GetContentWidth() {
  // For example, a width of 500 at level 2 with an indent of 20 leaves 460.
  const Integer width = IsCalculated() ? GetWidth() : CalculateWidth();
  return width - GetLevel() * GetTableViewInfo()->GetLevelIndent();
}

// The line is the bottom strip of the full row bounds, one grid line wide, so it lies inside the
// height that GetBottomPartHeight reserved.
TRect TqvCustomGridRowViewInfo::GetLastHorzGridLineBounds() {
  TRect r = GetBounds();
  r.Top = r.Bottom - GetTableViewInfo()->GetGridLineWidth();
  return r;
}

// The separator starts under the content and moves one indent left for each group level this row
// closes, going outward. It stops at the first level it does not close. For example, a level 2 row
// that closes offsets 0 and 1 reaches back to bounds left; one that closes only offset 0 starts
// one indent in.
TRect TqvCustomGridRowViewInfo::GetSeparatorBounds() {
  const Integer indent = GetTableViewInfo()->GetLevelIndent();
  TRect r{GetContentLeft(), 0, GetContentLeft() + GetContentWidth(), GetBounds().Bottom};
  for (Integer offset = 0; offset < GetLevel() && ClosesGroupAt(offset); ++offset) r.Left -= indent;
  // The top of 0 set above is only a placeholder: the strip is the last separator-width pixels
  // above the row's bottom.
  r.Top = r.Bottom - GetSeparatorWidth();
  return r;
}

// These bounds run from the indented content left to the row's right edge and cover the content
// height only, not the bottom part.
TRect TqvCustomGridRowViewInfo::GetRecordContentBounds() {
  return TRect{GetContentLeft(), GetBounds().Top, GetBounds().Right, GetBounds().Top + GetContentHeight()};
}

// The focus rectangle starts at the cells area and covers the content height. The rows view info
// then takes the grid line strips off it.
TRect TqvCustomGridRowViewInfo::GetFocusRectBounds() {
  return GetRowsViewInfo()->WithoutGridLines(
      TRect{GetCellsAreaLeft(), GetBounds().Top, GetBounds().Right, GetBounds().Top + GetContentHeight()});
}

// With an item, only the item's rectangle needs repainting. For the whole row, the indicator's
// piece for this row is added, so it is redrawn together with the row.
TRect TqvCustomGridRowViewInfo::GetBoundsForInvalidate(TqvCustomGridTableItem* AItem) {
  TRect r = inherited::GetBoundsForInvalidate(AItem);
  if (AItem) return r;
  TqvGridIndicatorViewInfo* indicator = GetTableViewInfo()->GetIndicatorViewInfo();
  const TRect item = indicator ? indicator->GetRowItemBounds(this) : TRect();
  return UnionOf(r, item);
}

// Outer levels' indents stop where the footer of their group starts.
TRect TqvCustomGridRowViewInfo::GetLevelIndentBounds(Integer ALevel) {
  const Integer indent = GetTableViewInfo()->GetLevelIndent();
  const Integer left = GetBounds().Left + ALevel * indent;
  TRect r{left, GetBounds().Top, left + indent, GetBounds().Bottom};
  const std::vector<Integer>& levels = GetFootersViewInfo()->GetLevels();
  const auto footer = std::find(levels.begin(), levels.end(), GetLevel() - ALevel);
  if (footer != levels.end())
    r.Bottom = GetBounds().Top + GetContentHeight() +
               static_cast<Integer>(footer - levels.begin()) * GetTableViewInfo()->GetGroupFooterHeight();
  return r;
}

// The indent less its grid-line strips on the right and, where the row closes that level's
// group, at the bottom (and the separator's room when no footer takes it).
TRect TqvCustomGridRowViewInfo::GetLevelIndentBackgroundBounds(Integer ALevel) {
  // Horizontal grid lines (glBoth or glHorizontal) decide the strip width here; otherwise line is
  // 0 and nothing is taken off. The offset GetLevel() minus ALevel minus 1 maps the innermost
  // indent to offset 0.
  TRect r = GetLevelIndentBounds(ALevel);
  const TqvGridLines lines = GetGridView()->GetOptionsView()->GetGridLines();
  const Integer line = lines == glBoth || lines == glHorizontal ? GetTableViewInfo()->GetGridLineWidth() : 0;
  r.Right -= line;
  if (ClosesGroupAt(GetLevel() - ALevel - 1)) {
    r.Bottom -= line;
    if (!HasFooter(GetLevel() - ALevel)) r.Bottom -= GetSeparatorWidth();
  }
  return r;
}

// ---------------------------------------------------------------------------------------------
// Every row's painting

void TqvCustomGridRowPainter::DrawContent() {
  DrawFooters();
  DrawIndents();
  if (GetViewInfo()->HasLastHorzGridLine()) DrawLastHorzGridLine();
  if (GetViewInfo()->GetSeparatorWidth() != 0) DrawSeparator();
}

void TqvCustomGridRowPainter::DrawFooters() { GetViewInfo()->GetFootersViewInfo()->Paint(GetCanvas()); }

// Each indent column is filled with the group background bitmap when one is set and not empty, or
// else with the group style colour of that level. The parts of the column outside the background
// rectangle are then filled with the grid line colour.
void TqvCustomGridRowPainter::DrawIndents() {
  TqvCustomGridRowViewInfo* row = GetViewInfo();
  TqvGridTableView* view = row->GetGridView();
  TqvCanvas* canvas = GetCanvas();
  TBitmap* bitmap = view->GetBackgroundBitmaps()->GetBitmap(TqvGridTableBackgroundBitmaps::bbGroup);
  const Integer line = row->GetTableViewInfo()->GetGridLineWidth();
  for (Integer level = 0; level < row->GetLevel(); ++level) {
    const TRect column = row->GetLevelIndentBounds(level);
    const TRect r = row->GetLevelIndentBackgroundBounds(level);
    if (bitmap && !bitmap->GetEmpty()) {
      canvas->FillRectWithBitmap(r, bitmap);
    } else {
      TqvViewParams params;
      view->GetStyles()->GetGroupParams(nullptr, level, params);
      canvas->SetBrushColor(params.Color);
      canvas->FillRect(r);
    }
    canvas->SetBrushColor(row->GetTableViewInfo()->GetGridLineColor());
    // The right strip is whatever width GetLevelIndentBackgroundBounds took off the column.
    if (r.Right < column.Right) canvas->FillRect(TRect{r.Right, r.Top, column.Right, r.Bottom});
    // The bottom strip is at most one grid line high and never passes the column's bottom. For
    // example, a background bottom of 40, a line of 1 and a column bottom of 42 fill 40 to 41.
    // That leaves 41 to 42 as the separator's room.
    const Integer stripBottom = std::min(r.Bottom + line, column.Bottom);
    if (r.Bottom < stripBottom) canvas->FillRect(TRect{column.Left, r.Bottom, column.Right, stripBottom});
  }
}

void TqvCustomGridRowPainter::DrawLastHorzGridLine() {
  GetCanvas()->SetBrushColor(GetViewInfo()->GetTableViewInfo()->GetGridLineColor());
  GetCanvas()->FillRect(GetViewInfo()->GetLastHorzGridLineBounds());
}

void TqvCustomGridRowPainter::DrawSeparator() {
  GetCanvas()->SetBrushColor(GetViewInfo()->GetSeparatorColor());
  GetCanvas()->FillRect(GetViewInfo()->GetSeparatorBounds());
}

// ---------------------------------------------------------------------------------------------
// Row cells

TqvCustomGridRowViewInfo* TqvGridCellViewInfo::GetRowViewInfo() const {
  // The record view info of a row cell is taken to be a row view info; the cast does no check.
  return static_cast<TqvCustomGridRowViewInfo*>(GetRecordViewInfo());
}

// The style is asked for data cell parameters with the row's record and no item.
void TqvGridCellViewInfo::GetViewParams(TqvViewParams& AParams) {
  GetGridView()->GetStyles()->GetDataCellParams(GetGridRecord(), nullptr, this, true, AParams);
}

// ---------------------------------------------------------------------------------------------
// Data cells

void TqvGridDataCellViewInfo::BeforeRecalculation() {
  inherited::BeforeRecalculation();
  static_cast<TqvGridDataRowViewInfo*>(GetRecordViewInfo())->CellRecalculated(this);
}

// A cell without a column has no borders. Otherwise the column's rightmost and bottommost flags
// decide, through the row, which grid lines the table view info gives the cell.
TqvBorders TqvGridDataCellViewInfo::GetBorders() {
  auto* row = static_cast<TqvGridDataRowViewInfo*>(GetRecordViewInfo());
  auto* column = static_cast<TqvGridColumn*>(GetItem());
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
// Cells area

TqvGridDataRowCellsAreaViewInfo::TqvGridDataRowCellsAreaViewInfo(TqvGridDataRowViewInfo* ARow)
    : TqvGridCellViewInfo(ARow) {}

TqvGridDataRowViewInfo* TqvGridDataRowCellsAreaViewInfo::GetRowViewInfo() const {
  return static_cast<TqvGridDataRowViewInfo*>(GetRecordViewInfo());
}

// The cells area always counts as the rightmost cell. It counts as the bottom cell only when no
// preview line lies below it.
TqvBorders TqvGridDataRowCellsAreaViewInfo::GetBorders() { return GetRowViewInfo()->GetCellBorders(true, IsAtRowBottom()); }

TColor TqvGridDataRowCellsAreaViewInfo::GetBorderColor(TqvBorder) {
  return GetRowViewInfo()->GetTableViewInfo()->GetGridLineColor();
}

Integer TqvGridDataRowCellsAreaViewInfo::GetBorderWidth(TqvBorder) {
  return GetRowViewInfo()->GetTableViewInfo()->GetGridLineWidth();
}

// The area is wanted only when no column is visible; CalculateCellsArea drops it otherwise.
bool TqvGridDataRowCellsAreaViewInfo::HasNoColumns() { return GetRowViewInfo()->GetGridView()->GetVisibleColumnCount() == 0; }

// The cells area is at the row's bottom when there is no preview, or when the preview sits on top
// of it.
bool TqvGridDataRowCellsAreaViewInfo::IsAtRowBottom() {
  TqvGridDataRowViewInfo* row = GetRowViewInfo();
  return !row->HasPreview() || row->GetGridView()->GetPreview()->GetPlace() == ppTop;
}

// ---------------------------------------------------------------------------------------------
// Preview line

TqvGridPreview* TqvGridPreviewCellViewInfo::GetPreview() const {
  return static_cast<TqvGridDataRowViewInfo*>(GetRecordViewInfo())->GetGridView()->GetPreview();
}

// When the preview is above the cells and at least one column is visible, it loses its bottom
// border, because the cells come directly under it. Otherwise it gets full right and bottom
// borders.
TqvBorders TqvGridPreviewCellViewInfo::GetBorders() {
  auto* row = static_cast<TqvGridDataRowViewInfo*>(GetRecordViewInfo());
  const bool above = GetPreview()->GetPlace() == ppTop && row->GetGridView()->GetVisibleColumnCount() > 0;
  const TqvBorders borders = row->GetCellBorders(true, true);
  return above ? borders & ~qvBorder(bBottom) : borders;
}

// A bitmap that is set but empty counts as none. The painter then falls back to filling with the
// style colour.
TBitmap* TqvGridPreviewCellViewInfo::GetBackgroundBitmap() {
  TqvGridTableView* view = GetPreview()->GetGridView();
  TBitmap* bitmap = view->GetBackgroundBitmaps()->GetBitmap(TqvGridTableBackgroundBitmaps::bbPreview);
  return bitmap && !bitmap->GetEmpty() ? bitmap : nullptr;
}

Integer TqvGridPreviewCellViewInfo::GetMaxLineCount() { return GetPreview()->GetMaxLineCount(); }

TqvGridCellPainterClass TqvGridPreviewCellViewInfo::GetPainterClass() {
  return &TqvGridPreviewCellPainter::StaticClass();
}

// The background is laid first, from the bitmap when DrawBackgroundBitmapRect succeeds or else
// from the calculated colour, so the inherited text drawing lands on top of it.
void TqvGridPreviewCellPainter::DrawContent() {
  TqvCustomGridCellViewInfo* cell = GetViewInfo();
  if (!DrawBackgroundBitmapRect(GetCanvas(), cell->GetContentBounds())) {
    GetCanvas()->SetBrushColor(cell->GetCalculatedParams().Color);
    GetCanvas()->FillRect(cell->GetContentBounds());
  }
  inherited::DrawContent();
}

// The editor area is narrowed by the same left and right indents that CalculatePreviewHeight takes
// off the wrapping width, so the measured text fits the area it is shown in.
TRect TqvGridPreviewCellViewInfo::GetEditViewInfoBounds() {
  TRect r = GetContentBounds();
  r.Left += GetPreview()->GetLeftIndent();
  r.Right -= GetPreview()->GetRightIndent();
  return r;
}

// ---------------------------------------------------------------------------------------------
// Data rows

TqvGridDataRowViewInfo::~TqvGridDataRowViewInfo() = default;

// FCells grows on demand, and slots between the old size and AIndex stay empty. For example, 3
// slots and a request for index 5 give 6 slots, with 3 and 4 still null. A cell is created once
// for visible column AIndex and is returned again on later calls.
TqvGridDataCellViewInfo* TqvGridDataRowViewInfo::GetCellViewInfo(Integer AIndex) {
  if (AIndex >= GetCellCount()) FCells.resize(static_cast<size_t>(AIndex) + 1);
  TOwned<TqvGridDataCellViewInfo>& cell = FCells[static_cast<size_t>(AIndex)];
  if (!cell) cell.reset(GetCellViewInfoClass(AIndex)->Create(this, GetGridView()->GetVisibleColumn(AIndex)));
  return cell.get();
}

TqvGridDataCellViewInfoClass TqvGridDataRowViewInfo::GetCellViewInfoClass(Integer) {
  return &TqvGridDataCellViewInfo::StaticClass();
}

TqvGridPreviewCellViewInfoClass TqvGridDataRowViewInfo::GetPreviewViewInfoClass() {
  return &TqvGridPreviewCellViewInfo::StaticClass();
}

TqvGridDataRowCellsAreaViewInfoClass TqvGridDataRowViewInfo::GetCellsAreaViewInfoClass() {
  return GetRowsViewInfo()->GetDataRowCellsAreaViewInfoClass();
}

// Every cell is visible here. A subclass returning false leaves that cell uncalculated, and its
// slot may stay null.
bool TqvGridDataRowViewInfo::IsCellVisible(Integer) { return true; }

// The table view info gives each column's vertical offset inside the cells area from the data row
// line height.
Integer TqvGridDataRowViewInfo::GetCellTop(Integer AIndex) {
  return GetCellsAreaBounds().Top +
         GetTableViewInfo()->GetCellTopOffset(AIndex, GetRowsViewInfo()->GetDataRowLineHeight());
}

void TqvGridDataRowViewInfo::CalculateCell(Integer AIndex, Integer ALeft, Integer AWidth) {
  const Integer height = GetTableViewInfo()->GetCellHeight(AIndex, GetRowsViewInfo()->GetDataRowLineHeight());
  GetCellViewInfo(AIndex)->Calculate(ALeft, GetCellTop(AIndex), AWidth, height);
}

// Columns stand side by side from the cells area left, each as wide as the header gives it.
void TqvGridDataRowViewInfo::CalculateCells() {
  TqvGridTableView* view = GetGridView();
  TqvGridTableViewInfo* viewInfo = GetTableViewInfo();
  Integer x = GetCellsAreaBounds().Left;
  for (Integer i = 0; i < view->GetVisibleColumnCount(); ++i) {
    const Integer width = viewInfo->GetHeaderColumnWidth(view->GetVisibleColumn(i));
    x = viewInfo->GetCellLeft(i, x);
    if (IsCellVisible(i)) CalculateCell(i, x, width);
    x += width;
  }
  // With no preview height, no preview is created or laid out here; one made earlier is kept as it
  // is.
  if (GetPreviewHeight() == 0) return;
  if (!FPreview) FPreview.reset(GetPreviewViewInfoClass()->Create(this, view->GetPreview()->GetColumn()));
  const TRect preview = GetPreviewBounds();
  FPreview->Calculate(preview.Left, preview.Top, preview.Width(), preview.Height());
}

// Made again with every layout: what it holds may belong to the parts of this layout.
void TqvGridDataRowViewInfo::CalculateCellsArea() {
  FCellsArea.reset(GetCellsAreaViewInfoClass()->Create(this));
  if (!FCellsArea->HasNoColumns()) {
    FCellsArea.reset();
    return;
  }
  const TRect area = GetCellsAreaBounds();
  FCellsArea->Calculate(area.Left, area.Top, area.Width(), area.Height());
}

// Every part that exists is reset along with the row; parts not yet created are skipped.
void TqvGridDataRowViewInfo::BeforeRecalculation() {
  inherited::BeforeRecalculation();
  for (auto& cell : FCells)
    if (cell) cell->BeforeRecalculation();
  if (FPreview) FPreview->BeforeRecalculation();
  if (FCellsArea) FCellsArea->BeforeRecalculation();
}

// The inherited call must come first, since the cells, preview and area are placed from the row
// bounds it sets. A row without a record, or whose record has no cells, lays out nothing more.
void TqvGridDataRowViewInfo::CalculateAt(Integer ALeft, Integer ATop) {
  inherited::CalculateAt(ALeft, ATop);
  TqvCustomGridRecord* record = GetGridRecord();
  if (!record || !record->HasCells()) return;
  CalculateCells();
  CalculateCellsArea();
}

// A move shifts every existing part by the same delta instead of laying the row out again.
void TqvGridDataRowViewInfo::Offset(Integer ADeltaX, Integer ADeltaY) {
  inherited::Offset(ADeltaX, ADeltaY);
  for (auto& cell : FCells)
    if (cell) cell->DoOffset(ADeltaX, ADeltaY);
  if (FPreview) FPreview->DoOffset(ADeltaX, ADeltaY);
  if (FCellsArea) FCellsArea->DoOffset(ADeltaX, ADeltaY);
}

// Cells are tried in column order, then the preview, then the row itself; the first hit found
// wins.
TOwned<TqvCustomGridHitTest> TqvGridDataRowViewInfo::GetHitTest(TPoint P) {
  for (auto& cell : FCells)
    if (cell)
      if (TOwned<TqvCustomGridHitTest> hitTest = cell->GetHitTest(P)) return hitTest;
  if (FPreview)
    if (TOwned<TqvCustomGridHitTest> hitTest = FPreview->GetHitTest(P)) return hitTest;
  return inherited::GetHitTest(P);
}

// This is a linear search over the created cells. An item whose cell was never made gives null.
TqvGridTableDataCellViewInfo* TqvGridDataRowViewInfo::GetCellViewInfoByItem(TqvCustomGridTableItem* AItem) {
  for (auto& cell : FCells)
    if (cell && cell->GetItem() == AItem) return cell.get();
  return nullptr;
}

// The preview column maps to the preview line. Any other item maps to its cell's bounds, or to an
// empty rectangle when it has no cell.
TRect TqvGridDataRowViewInfo::GetCellBoundsForItem(TqvCustomGridTableItem* AItem) {
  if (AItem && AItem == GetGridView()->GetPreview()->GetColumn()) return GetPreviewBounds();
  TqvGridTableDataCellViewInfo* cell = GetCellViewInfoByItem(AItem);
  return cell ? cell->GetBounds() : TRect();
}

TqvGridCellPainterClass TqvGridDataRowViewInfo::GetPainterClass() { return &TqvGridDataRowPainter::StaticClass(); }

// Cells come first, then the preview, then the base row drawing of footers, indents, the last grid
// line and the separator.
void TqvGridDataRowPainter::DrawContent() {
  auto* row = static_cast<TqvGridDataRowViewInfo*>(GetViewInfo());
  DrawCells();
  if (TqvGridPreviewCellViewInfo* preview = row->GetPreviewViewInfo()) preview->Paint(GetCanvas());
  inherited::DrawContent();
}

// A rows painter is made for this call only, on the same canvas, and freed at its end. The cast
// takes the rows painter class to create a TqvGridRowsPainter.
void TqvGridDataRowPainter::DrawCells() {
  auto* row = static_cast<TqvGridDataRowViewInfo*>(GetViewInfo());
  TqvGridRowsViewInfo* rows = row->GetRowsViewInfo();
  TOwned<TqvCustomGridRecordsPainter> painter(rows->GetPainterClass()->Create(GetCanvas(), rows));
  static_cast<TqvGridRowsPainter*>(painter.get())->DrawDataRowCells(row);
}

Integer TqvGridDataRowViewInfo::GetDataHeight() { return GetRowsViewInfo()->GetDataRowHeight(); }

// For example, a data height of 20, a preview of 18 and a bottom part of 1 give 39.
Integer TqvGridDataRowViewInfo::CalculateHeight() {
  return GetDataHeight() + GetPreviewHeight() + GetBottomPartHeight();
}

bool TqvGridDataRowViewInfo::CanSize() { return GetRowsViewInfo()->CanDataRowSizing(); }

// The options check only the data part; the non-data height is added back afterwards. For example,
// a dragged height of 50 with 19 non-data checks 31, and if 31 is accepted the result is 50 again.
void TqvGridDataRowViewInfo::CheckHeight(Integer& AHeight) {
  const Integer nonData = GetNonDataHeight();
  AHeight = GetGridView()->GetOptionsView()->CheckDataRowHeight(AHeight - nonData) + nonData;
}

// An unchanged height writes nothing. Otherwise only the data part is stored, so every data row
// takes the new height from the options.
void TqvGridDataRowViewInfo::SetHeight(Integer AHeight) {
  if (AHeight == GetSizingHeight()) return;
  GetGridView()->GetOptionsView()->SetDataRowHeight(AHeight - GetNonDataHeight());
}

bool TqvGridDataRowViewInfo::HasPreview() { return GetGridView()->GetPreview()->IsActive(); }

// Data rows use the table-wide border rules; the row itself adds nothing.
TqvBorders TqvGridDataRowViewInfo::GetCellBorders(bool AIsRight, bool AIsBottom) {
  return GetTableViewInfo()->GetCellBorders(AIsRight, AIsBottom);
}

// The preview height is taken off the top when the preview is placed on top, and off the bottom
// otherwise.
TRect TqvGridDataRowViewInfo::GetCellsAreaBounds() {
  TRect r{GetCellsAreaLeft(), GetBounds().Top, GetCellsAreaLeft() + GetCellsAreaWidth(),
          GetBounds().Top + GetContentHeight()};
  if (GetGridView()->GetPreview()->GetPlace() == ppTop)
    r.Top += GetPreviewHeight();
  else
    r.Bottom -= GetPreviewHeight();
  return r;
}

// The preview lies at the row top when placed on top, and right under the cells area otherwise. It
// is as wide as the cells area.
TRect TqvGridDataRowViewInfo::GetPreviewBounds() {
  const TRect cells = GetCellsAreaBounds();
  const Integer top = GetGridView()->GetPreview()->GetPlace() == ppTop ? GetBounds().Top : cells.Bottom;
  return TRect{cells.Left, top, cells.Left + GetCellsAreaWidth(), top + GetPreviewHeight()};
}

// A value of -1 means not yet measured; the first call measures and keeps the result.
Integer TqvGridDataRowViewInfo::GetPreviewHeight() {
  if (FPreviewHeight == -1) FPreviewHeight = HasPreview() ? CalculatePreviewHeight() : 0;
  return FPreviewHeight;
}

// With AutoHeight the text of the record's preview column wrapped in the line's width, at most
// MaxLineCount lines; without it MaxLineCount lines. The grid line comes on top of a height.
Integer TqvGridDataRowViewInfo::CalculatePreviewHeight() {
  TqvGridTableView* view = GetGridView();
  TqvGridPreview* preview = view->GetPreview();
  TqvGridTableViewInfo* viewInfo = GetTableViewInfo();
  TqvCustomGridRecord* record = GetGridRecord();
  TqvViewParams params;
  view->GetStyles()->GetPreviewParams(record, preview->GetColumn(), params);
  const Integer lineHeight = viewInfo->GetTextLineHeight(params.Font);
  Integer height = lineHeight * preview->GetMaxLineCount();
  if (preview->GetAutoHeight()) {
    const String text = record ? record->GetDisplayText(preview->GetColumn()->GetIndex()) : String();
    TRect r{0, 0, std::max<Integer>(1, GetCellsAreaWidth() - preview->GetLeftIndent() - preview->GetRightIndent()), 0};
    TqvCanvas* canvas = viewInfo->GetCanvas();
    if (params.Font) canvas->SetFont(params.Font);
    if (!text.empty()) canvas->CalcTextRect(text, r, tfWordBreak);
    height = preview->GetMaxLineCount() > 0 ? std::min(r.Height(), height) : r.Height();
  }
  if (height == 0) return 0;
  return GetRowsViewInfo()->AdjustRecordHeight(height + TqvGridRowsViewInfo::TextLineMargin);
}

// ---------------------------------------------------------------------------------------------
// New item row

Integer TqvGridNewItemRowViewInfo::CalculateHeight() {
  if (FHeight == -1) FHeight = GetDataHeight() + GetBottomPartHeight();
  return FHeight;
}

// The new item row's own separator adds to the base bottom part.
Integer TqvGridNewItemRowViewInfo::GetBottomPartHeight() {
  return inherited::GetBottomPartHeight() + GetGridView()->GetOptionsView()->GetNewItemRowSeparatorWidth();
}

// Unlike the base separator, this one spans the full row width, indents included.
TRect TqvGridNewItemRowViewInfo::GetSeparatorBounds() {
  TRect r = GetBounds();
  r.Top = r.Bottom - GetGridView()->GetOptionsView()->GetNewItemRowSeparatorWidth();
  return r;
}

TColor TqvGridNewItemRowViewInfo::GetSeparatorColor() {
  return GetGridView()->GetOptionsView()->GetNewItemRowSeparatorColor();
}

// The new item row is focused in the data controller, not through a row index of the view.
bool TqvGridNewItemRowViewInfo::ShowInfoText() {
  TqvGridTableView* view = GetGridView();
  return !(view->GetDataController()->IsNewItemRowFocused() && view->IsFocused());
}

// The text starts at the horizontal scroll area's left and stops at whichever right edge comes
// first, so it stays in view.
TRect TqvGridNewItemRowViewInfo::GetInfoTextBounds() {
  const TRect area = GetTableViewInfo()->GetHScrollAreaBounds();
  TRect r = GetRecordContentBounds();
  r.Left = area.Left;
  r.Right = std::min(r.Right, area.Right);
  return r;
}

String TqvGridNewItemRowViewInfo::GetText() {
  return ShowInfoText() ? GetGridView()->GetOptionsView()->GetNewItemRowInfoText() : String();
}

void TqvGridNewItemRowViewInfo::GetViewParams(TqvViewParams& AParams) {
  GetGridView()->GetStyles()->GetViewParams(TqvGridTableViewStyles::vsNewItemRowInfoText, GetGridRecord(), nullptr,
                                             AParams);
}

TqvGridCellPainterClass TqvGridNewItemRowViewInfo::GetPainterClass() {
  return &TqvGridNewItemRowPainter::StaticClass();
}

// With no text the base drawing runs. With text, the content is filled with the style colour
// unless a background bitmap is set. The text is then drawn centred on one line, and the base
// drawing of footers, indents and grid line is not run on this path.
void TqvGridNewItemRowPainter::DrawContent() {
  auto* row = static_cast<TqvGridNewItemRowViewInfo*>(GetViewInfo());
  const String text = row->GetText();
  if (text.empty()) {
    inherited::DrawContent();
    return;
  }
  TqvViewParams params;
  row->GetViewParams(params);
  TqvCanvas* canvas = GetCanvas();
  const TRect content = row->GetRecordContentBounds();
  if (!row->GetBackgroundBitmap()) {
    canvas->GetBrush()->SetColor(params.Color);
    canvas->FillRect(content);
  }
  if (params.Font) canvas->SetFont(params.Font);
  canvas->GetFont()->SetColor(params.TextColor);
  canvas->GetBrush()->SetColor(params.Color);
  canvas->DrawText(text, row->GetInfoTextBounds(), tfHCenter | tfVCenter | tfSingleLine);
}

// The separator is drawn after all other painting, so nothing covers it.
void TqvGridNewItemRowPainter::AfterPaint() {
  inherited::AfterPaint();
  DrawSeparator();
}

// The separator is drawn through the look-and-feel painter as a header with no text and all
// borders, in the separator colour.
void TqvGridNewItemRowPainter::DrawSeparator() {
  auto* row = static_cast<TqvGridNewItemRowViewInfo*>(GetViewInfo());
  const TRect r = row->GetSeparatorBounds();
  TqvLookAndFeelPainterClass painter = row->GetLookAndFeelPainter();
  painter->DrawHeader(GetCanvas(), r, r, 0, qvAllBorders, qvbsNormal, taLeftJustify, vaCenter, false, false, String(),
                      nullptr, painter->DefaultHeaderTextColor(), row->GetSeparatorColor());
}

// ---------------------------------------------------------------------------------------------
// Group rows

TqvGridGroupRowViewInfo::TqvGridGroupRowViewInfo(TqvCustomGridRecordsViewInfo* ARecordsViewInfo,
                                                 TqvCustomGridRecord* ARecord)
    : TqvCustomGridRowViewInfo(ARecordsViewInfo, ARecord) {
  FCell.reset(static_cast<TqvGridGroupCellViewInfo*>(TqvGridGroupCellViewInfo::StaticClass().Create(this)));
}

TqvGridGroupRowViewInfo::~TqvGridGroupRowViewInfo() = default;

// The height comes from the rows view info, unless cells auto-size and no group row height is set
// (0). In that case it is measured from the group cell's style. The bottom part is added in both
// cases.
Integer TqvGridGroupRowViewInfo::CalculateHeight() {
  TqvGridTableView* view = GetGridView();
  Integer height = GetRowsViewInfo()->GetGroupRowHeight();
  if (view->GetOptionsView()->GetCellAutoHeight() && view->GetOptionsView()->GetGroupRowHeight() == 0) {
    TqvViewParams params;
    FCell->GetViewParams(params);
    height = GetRowsViewInfo()->CalculateRowLineHeight(params);
  }
  return height + GetBottomPartHeight();
}

// Sizing is allowed only when the view's customize options switch on GroupRowSizing.
bool TqvGridGroupRowViewInfo::CanSize() { return GetGridView()->GetOptionsCustomize()->GroupRowSizing; }

// As for data rows: only the group part is checked, and the non-data height is added back.
void TqvGridGroupRowViewInfo::CheckHeight(Integer& AHeight) {
  const Integer nonData = GetNonDataHeight();
  AHeight = GetGridView()->GetOptionsView()->CheckGroupRowHeight(AHeight - nonData) + nonData;
}

// An unchanged height writes nothing. Otherwise the group part goes into the options for all group
// rows.
void TqvGridGroupRowViewInfo::SetHeight(Integer AHeight) {
  if (AHeight == GetSizingHeight()) return;
  GetGridView()->GetOptionsView()->SetGroupRowHeight(AHeight - GetNonDataHeight());
}

// The cell sits at the indented content left and the row top; its own size comes from the row's
// content height and width.
void TqvGridGroupRowViewInfo::CalculateAt(Integer ALeft, Integer ATop) {
  inherited::CalculateAt(ALeft, ATop);
  FCell->Calculate(GetContentLeft(), GetBounds().Top);
}

void TqvGridGroupRowViewInfo::Offset(Integer ADeltaX, Integer ADeltaY) {
  inherited::Offset(ADeltaX, ADeltaY);
  FCell->DoOffset(ADeltaX, ADeltaY);
}

void TqvGridGroupRowViewInfo::BeforeRecalculation() {
  inherited::BeforeRecalculation();
  FCell->BeforeRecalculation();
}

TBitmap* TqvGridGroupRowViewInfo::GetBackgroundBitmap() {
  return GetGridView()->GetBackgroundBitmaps()->GetBitmap(TqvGridTableBackgroundBitmaps::bbGroup);
}

// Worked out from the row alone: the record lays its expand button out before the cell.
TRect TqvGridGroupRowViewInfo::GetExpandButtonAreaBounds() {
  const Integer top = GetBounds().Top;
  const Integer bottomLine = FCell->GetBorders() & qvBorder(bBottom) ? FCell->GetBorderWidth(bBottom) : 0;
  return TRect{GetContentLeft(), top, GetContentLeft() + GetTableViewInfo()->GetLevelIndent(),
               top + GetContentHeight() - bottomLine};
}

// A collapsed group also gets a footer at level 0 when footers are always visible, even where the
// base rule finds none.
bool TqvGridGroupRowViewInfo::HasFooter(Integer ALevel) {
  if (inherited::HasFooter(ALevel)) return true;
  return ALevel == 0 && GetGridView()->GetOptionsView()->GetGroupFooters() == gfAlwaysVisible && !GetExpanded();
}

// An expanded group's separator starts one indent further right.
TRect TqvGridGroupRowViewInfo::GetSeparatorBounds() {
  TRect r = inherited::GetSeparatorBounds();
  if (GetExpanded()) r.Left += GetTableViewInfo()->GetLevelIndent();
  return r;
}

// The gap is the part of the base separator left of the shifted one. When the group is collapsed
// both lefts match and the result is empty.
TRect TqvGridGroupRowViewInfo::GetExpandedGapBounds() {
  TRect r = inherited::GetSeparatorBounds();
  r.Right = GetSeparatorBounds().Left;
  return r.Right > r.Left ? r : TRect();
}

TqvGridCellPainterClass TqvGridGroupRowViewInfo::GetPainterClass() { return &TqvGridGroupRowPainter::StaticClass(); }

// The cell comes first, then the base drawing. The gap is filled last, with the bitmap or, failing
// that, the group colour of the row's level.
void TqvGridGroupRowPainter::DrawContent() {
  auto* row = static_cast<TqvGridGroupRowViewInfo*>(GetViewInfo());
  row->GetCellViewInfo()->Paint(GetCanvas());
  inherited::DrawContent();
  const TRect gap = row->GetExpandedGapBounds();
  if (gap.IsEmpty() || DrawBackgroundBitmapRect(GetCanvas(), gap)) return;
  TqvViewParams params;
  row->GetGridView()->GetStyles()->GetGroupParams(nullptr, row->GetLevel(), params);
  GetCanvas()->SetBrushColor(params.Color);
  GetCanvas()->FillRect(gap);
}

// The parameters are calculated before use, so the button area is filled with the cell's colour
// before the inherited call draws the button.
void TqvGridGroupRowPainter::DrawExpandButton() {
  auto* row = static_cast<TqvGridGroupRowViewInfo*>(GetViewInfo());
  TqvGridGroupCellViewInfo* cell = row->GetCellViewInfo();
  cell->EnsureParamsCalculated();
  GetCanvas()->SetBrushColor(cell->GetCalculatedParams().Color);
  GetCanvas()->FillRect(row->GetExpandButtonBounds());
  inherited::DrawExpandButton();
}

// ---------------------------------------------------------------------------------------------
// Group cells

TqvGridGroupRowViewInfo* TqvGridGroupCellViewInfo::GetRowViewInfo() const {
  return static_cast<TqvGridGroupRowViewInfo*>(GetRecordViewInfo());
}

// The cell is exactly the row's content size; its own size depends on nothing else.
Integer TqvGridGroupCellViewInfo::CalculateHeight() { return GetRowViewInfo()->GetContentHeight(); }

Integer TqvGridGroupCellViewInfo::CalculateWidth() { return GetRowViewInfo()->GetContentWidth(); }

// A record that is not a group row gives empty text.
String TqvGridGroupCellViewInfo::GetText() {
  auto* row = dynamic_cast<TqvGridGroupRow*>(GetGridRecord());
  return row ? row->GetGroupRowText() : String();
}

// The text starts one indent in, beside the expand button area.
TRect TqvGridGroupCellViewInfo::GetTextAreaBounds() {
  TRect r = GetContentBounds();
  r.Left += GetRowViewInfo()->GetTableViewInfo()->GetLevelIndent();
  return r;
}

TBitmap* TqvGridGroupCellViewInfo::GetBackgroundBitmap() { return GetRowViewInfo()->GetBackgroundBitmap(); }

TqvBorders TqvGridGroupCellViewInfo::GetBorders() {
  return GetRowViewInfo()->GetTableViewInfo()->GetCellBorders(true, true);
}

TColor TqvGridGroupCellViewInfo::GetBorderColor(TqvBorder) {
  return GetRowViewInfo()->GetTableViewInfo()->GetGridLineColor();
}

// When the group is expanded, the bottom border starts where the gap ends, so it skips the first
// indent.
TRect TqvGridGroupCellViewInfo::GetBorderBounds(TqvBorder ASide) {
  TRect r = inherited::GetBorderBounds(ASide);
  if (ASide == bBottom && GetRowViewInfo()->GetExpanded()) r.Left = GetExpandedBottomBorderGap().Right;
  return r;
}

// The gap is the first indent-wide part of the bottom border. There is none when the group is
// collapsed or the cell has no bottom border.
TRect TqvGridGroupCellViewInfo::GetExpandedBottomBorderGap() {
  if (!GetRowViewInfo()->GetExpanded() || !(GetCalculatedBorders() & qvBorder(bBottom))) return TRect();
  TRect r = inherited::GetBorderBounds(bBottom);
  r.Right = std::min(r.Right, GetBounds().Left + GetRowViewInfo()->GetTableViewInfo()->GetLevelIndent());
  return r;
}

bool TqvGridGroupCellViewInfo::HasCustomDraw() { return GetRowViewInfo()->GetGridView()->HasCustomDrawGroupCell(); }

// Inherited custom drawing is tried first; the view's group cell handler runs only if that has not
// done the job.
bool TqvGridGroupCellViewInfo::CustomDraw(TqvCanvas* ACanvas) {
  bool done = inherited::CustomDraw(ACanvas);
  if (!done) GetRowViewInfo()->GetGridView()->DoCustomDrawGroupCell(ACanvas, this, done);
  return done;
}

TqvGridCellPainterClass TqvGridGroupCellViewInfo::GetPainterClass() { return &TqvGridGroupCellPainter::StaticClass(); }

// After the borders, the gap is filled with the bitmap or with the group colour of the row's
// level, so it matches the indent instead of showing a grid line.
void TqvGridGroupCellPainter::DrawBorders() {
  inherited::DrawBorders();
  auto* cell = static_cast<TqvGridGroupCellViewInfo*>(GetViewInfo());
  const TRect gap = cell->GetExpandedBottomBorderGap();
  if (gap.IsEmpty() || DrawBackgroundBitmapRect(GetCanvas(), gap)) return;
  TqvViewParams params;
  TqvGridGroupRowViewInfo* row = cell->GetRowViewInfo();
  row->GetGridView()->GetStyles()->GetGroupParams(nullptr, row->GetLevel(), params);
  GetCanvas()->SetBrushColor(params.Color);
  GetCanvas()->FillRect(gap);
}
