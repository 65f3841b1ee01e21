// The table view's footer and the group footers under rows: summary cells in the header's
// column places.
#include "grid/qvGridTableSummary.h"
#include "grid/qvGridTableView.h"

// Lays out and answers for the summary footer under a table view and the group footers under its
// rows, placing each summary cell where the matching column header cell sits. A footer cell reads
// its text from the data controller's summary: footer summary items for the view footer, group
// footer items by group level and record for a row's footers. Each footer takes its width and its
// cell lefts and widths from the header view info, so the header's column widths must already be
// settled when footer items are calculated. A row's footers object finds, once, which levels have
// a footer, then creates and positions one group footer per level beneath the row's content. The
// table view info sums these up into best-fit widths and the group footer height.
QJ_IMPLEMENT_CLASS(TqvGridFooterCellViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridFooterViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridRowFooterViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridRowFooterCellViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridRowFootersViewInfo)

// ---------------------------------------------------------------------------------------------
// Footer cell

TqvGridFooterViewInfo* TqvGridFooterCellViewInfo::GetFooter() const {
  return static_cast<TqvGridFooterViewInfo*>(GetContainer());
}

// Finds the footer summary item linked to this cell's column; -1 means the column has no footer
// summary, which GetText turns into empty text.
Integer TqvGridFooterCellViewInfo::GetSummaryItemIndex() {
  return GetFooter()->GetViewInfo()->GetDataController()->GetSummary()->GetFooterSummaryItems()->IndexOfItemLink(
      GetColumn());
}

String TqvGridFooterCellViewInfo::GetSummaryText(Integer AItemIndex) {
  return GetFooter()->GetViewInfo()->GetDataController()->GetSummary()->GetFooterSummaryDisplayText(AItemIndex);
}

String TqvGridFooterCellViewInfo::GetText() {
  const Integer index = GetSummaryItemIndex();
  return index == -1 ? String() : GetSummaryText(index);
}

// Adds the cell offset on both sides because Calculate insets the cell by that offset on each
// side; a text needing 60 with an offset of 2 asks for 64.
Integer TqvGridFooterCellViewInfo::CalculateNeededWidth() {
  return inherited::CalculateNeededWidth() +
         2 * GetFooter()->GetViewInfo()->GetLookAndFeelPainter()->GetFooterCellOffset();
}

// A cell is shown only when the base test passes, its column has a summary item, and the header
// cell at the same index is visible; the flag is stored so painting and hit testing skip hidden
// cells.
bool TqvGridFooterCellViewInfo::CalculateVisible(Integer ALeft, Integer AWidth) {
  const bool visible =
      inherited::CalculateVisible(ALeft, AWidth) && HasSummaryItem() && GetFooter()->IsItemVisible(GetIndex());
  SetVisible(visible);
  return visible;
}

// Insets the slot on all four sides, so a 100 by 20 slot at (10, 5) with an offset of 2 becomes 96
// by 16 at (12, 7).
void TqvGridFooterCellViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  const Integer offset = GetLookAndFeelPainter()->GetFooterCellOffset();
  inherited::Calculate(ALeft + offset, ATop + offset, AWidth - 2 * offset, AHeight - 2 * offset);
}

TRect TqvGridFooterCellViewInfo::GetTextAreaBounds() { return GetLookAndFeelPainter()->GetFooterCellTextBounds(GetBounds()); }

TqvGridHitTestClass TqvGridFooterCellViewInfo::GetHitTestClass() { return GetFooter()->GetCellHitTestClass(); }

bool TqvGridFooterCellViewInfo::HasCustomDraw() {
  return GetColumn()->HasCustomDrawFooterCell() || GetFooter()->GetViewInfo()->GetGridView()->HasCustomDrawFooterCell();
}

// The column's handler runs first and the view's only if the column's did not finish; if the
// column's handler destroyed this cell, the alive token is false and true is returned so nothing
// further touches this object.
bool TqvGridFooterCellViewInfo::CustomDraw(TqvCanvas* ACanvas) {
  TAliveToken alive = AliveToken();
  bool done = false;
  GetColumn()->DoCustomDrawFooterCell(ACanvas, this, done);
  if (!alive) return true;
  if (!done) GetFooter()->GetViewInfo()->GetGridView()->DoCustomDrawFooterCell(ACanvas, this, done);
  return done;
}

TqvGridCellPainterClass TqvGridFooterCellViewInfo::GetPainterClass() { return &TqvGridFooterCellPainter::StaticClass(); }

// ---------------------------------------------------------------------------------------------
// Footer

bool TqvGridFooterViewInfo::GetVisible() { return GetViewInfo()->GetGridView()->GetOptionsView()->GetFooter(); }

TBitmap* TqvGridFooterViewInfo::GetBackgroundBitmap() {
  return GetViewInfo()->GetGridView()->GetBackgroundBitmaps()->GetBitmap(TqvGridTableBackgroundBitmaps::bbFooter);
}

void TqvGridFooterViewInfo::GetViewParams(TqvGridColumn* AColumn, TqvViewParams& AParams) {
  GetViewInfo()->GetGridView()->GetStyles()->GetFooterParams(nullptr, AColumn, AParams);
}

TqvBorders TqvGridFooterViewInfo::GetBorders() { return GetViewInfo()->GetLookAndFeelPainter()->GetFooterBorderSides(); }

Integer TqvGridFooterViewInfo::GetBorderWidth() { return GetViewInfo()->GetLookAndFeelPainter()->GetFooterBorderWidth(); }

// Only sides in the painter's border set count, so a side without a border adds nothing to the
// items area or the band height.
Integer TqvGridFooterViewInfo::GetActualBorderWidth(TqvBorder ASide) {
  return (GetBorders() & qvBorder(ASide)) ? GetBorderWidth() : 0;
}

// Matches the inset in the cell's Calculate: the offset is added once above and once below the
// item.
Integer TqvGridFooterViewInfo::CalculateItemHeight() {
  return inherited::CalculateItemHeight() + 2 * GetViewInfo()->GetLookAndFeelPainter()->GetFooterCellOffset();
}

// Top border, item, bottom border and separator; with borders of 1, an item of 20 and a separator
// of 1 the band is 23. GetGroupFooterHeight drops the separator from this for group footers.
Integer TqvGridFooterViewInfo::CalculateBandHeight() {
  return GetActualBorderWidth(bTop) + GetItemHeight() + GetActualBorderWidth(bBottom) + GetSeparatorWidth();
}

Integer TqvGridFooterViewInfo::CalculateHeight() { return CalculateBandHeight(); }

Integer TqvGridFooterViewInfo::CalculateWidth() {
  TqvGridHeaderViewInfo* header = GetViewInfo()->GetHeaderViewInfo();
  return header ? header->CalculateWidth() : 0;
}

// The separator is a strip along the top of the bounds; GetBordersBounds starts just below it.
TRect TqvGridFooterViewInfo::GetSeparatorBounds() {
  TRect r = GetBounds();
  r.Bottom = r.Top + GetSeparatorWidth();
  return r;
}

TColor TqvGridFooterViewInfo::GetSeparatorColor() { return GetViewInfo()->GetGridLineColor(); }

TRect TqvGridFooterViewInfo::GetBordersBounds() {
  TRect r = GetBounds();
  r.Top += GetSeparatorWidth();
  return r;
}

TRect TqvGridFooterViewInfo::GetItemsAreaBounds() {
  TRect r = GetBordersBounds();
  r.Left += GetActualBorderWidth(bLeft);
  r.Top += GetActualBorderWidth(bTop);
  r.Right -= GetActualBorderWidth(bRight);
  r.Bottom -= GetActualBorderWidth(bBottom);
  return r;
}

// Checks the index against the header's count, so a footer cell past the last header cell is never
// visible.
bool TqvGridFooterViewInfo::IsItemVisible(Integer AIndex) {
  TqvGridHeaderViewInfo* header = GetViewInfo()->GetHeaderViewInfo();
  return header && AIndex >= 0 && AIndex < header->GetCount() && header->GetItem(AIndex)->GetVisible();
}

// The first cell starts at the items area's left, inside the left border; every other cell starts
// where its header cell starts.
Integer TqvGridFooterViewInfo::GetItemLeftBound(Integer AIndex) {
  if (AIndex == 0) return GetItemsAreaBounds().Left;
  return GetViewInfo()->GetHeaderViewInfo()->GetItem(AIndex)->GetBounds().Left;
}

Integer TqvGridFooterViewInfo::GetItemTopBound(Integer) { return GetItemsAreaBounds().Top; }

// The leftmost cell starts inside the borders (and after the indent a group footer leaves);
// the rightmost ends inside them.
void TqvGridFooterViewInfo::CalculateItem(Integer AIndex) {
  // Each cell takes its header cell's width: a header width of 80 with a left border of 1 and an
  // indent of 16 leaves 63 for the first cell. Nothing is done without a header or for an index
  // past its count.
  TqvGridHeaderViewInfo* header = GetViewInfo()->GetHeaderViewInfo();
  if (!header || AIndex >= header->GetCount()) return;
  TqvGridColumnHeaderViewInfo* headerItem = header->GetItem(AIndex);
  Integer width = headerItem->GetWidth();
  if (AIndex == 0) width -= GetActualBorderWidth(bLeft) + GetLeftIndent();
  if (AIndex == GetCount() - 1) width -= GetActualBorderWidth(bRight);
  GetItem(AIndex)->Calculate(GetItemLeftBound(AIndex), GetItemTopBound(AIndex), width, GetItemHeight());
}

void TqvGridFooterViewInfo::CalculateItems() {
  for (Integer i = 0; i < GetCount(); ++i) CalculateItem(i);
}

// Outside the bounds there is no hit; inside, visible cells that already exist answer first, and
// otherwise the band itself is hit.
TOwned<TqvCustomGridHitTest> TqvGridFooterViewInfo::GetHitTest(TPoint P) {
  if (!GetBounds().Contains(P)) return nullptr;
  for (Integer i = 0; i < GetCount(); ++i)
    if (TqvGridColumnHeaderViewInfo* cell = GetInternalItem(i); cell && cell->GetVisible())
      if (TOwned<TqvCustomGridHitTest> hitTest = cell->GetHitTest(P)) return hitTest;
  TOwned<TqvCustomGridHitTest> hitTest = TqvCustomGridHitTest::Make(GetBandHitTestClass(), P);
  GetViewInfo()->InitHitTest(hitTest.get());
  return hitTest;
}

// ---------------------------------------------------------------------------------------------
// Group footers

TqvGridRowFooterViewInfo::TqvGridRowFooterViewInfo(TqvCustomGridRowViewInfo* ARow, Integer AIndex)
    : TqvGridFooterViewInfo(ARow->GetTableViewInfo()), FRow(ARow), FIndex(AIndex) {}

// The indent grows with the distance between the row's level and this footer's level: with an
// indent of 16 and a row at level 2, the footer for level 0 is indented 32 and the one for level 2
// not at all.
Integer TqvGridRowFooterViewInfo::GetLeftIndent() {
  return GetViewInfo()->GetLevelIndent() * (FRow->GetLevel() - FIndex);
}

// The footer starts further right by its indent, so taking the indent off its width keeps its
// right edge under the header's.
Integer TqvGridRowFooterViewInfo::CalculateWidth() { return inherited::CalculateWidth() - GetLeftIndent(); }

// The group level is the row level minus the footer's level, one less again when group footers
// show under expanded groups; row level 2, footer level 0 and gfVisibleWhenExpanded give 1.
Integer TqvGridRowFooterViewInfo::GetGroupLevel() {
  const bool belowExpanded = GetViewInfo()->GetGridView()->GetOptionsView()->GetGroupFooters() == gfVisibleWhenExpanded;
  return FRow->GetLevel() - FIndex - (belowExpanded ? 1 : 0);
}

// A group footer cell hit also carries the index of the row's record, so the hit can be tied to
// that group; rows without a record leave it unset.
TOwned<TqvCustomGridHitTest> TqvGridRowFooterViewInfo::GetHitTest(TPoint P) {
  TOwned<TqvCustomGridHitTest> hitTest = inherited::GetHitTest(P);
  if (auto* cellHitTest = dynamic_cast<TqvGridGroupFooterCellHitTest*>(hitTest.get()))
    if (TqvCustomGridRecord* record = FRow->GetGridRecord()) cellHitTest->SetRowIndex(record->GetIndex());
  return hitTest;
}

TqvGridRowFooterViewInfo* TqvGridRowFooterCellViewInfo::GetRowFooter() const {
  return static_cast<TqvGridRowFooterViewInfo*>(GetFooter());
}

// Group footer items are looked up by group level and column rather than in the footer summary
// list.
Integer TqvGridRowFooterCellViewInfo::GetSummaryItemIndex() {
  TqvGridRowFooterViewInfo* footer = GetRowFooter();
  return footer->GetViewInfo()->GetDataController()->GetSummary()->GetGroupFooterItemIndex(footer->GetGroupLevel(),
                                                                                          GetColumn());
}

// A row without a record has no group to summarize, so its cells show empty text.
String TqvGridRowFooterCellViewInfo::GetSummaryText(Integer AItemIndex) {
  TqvGridRowFooterViewInfo* footer = GetRowFooter();
  TqvCustomGridRecord* record = footer->GetRow()->GetGridRecord();
  if (!record) return String();
  return footer->GetViewInfo()->GetDataController()->GetSummary()->GetGroupFooterDisplayText(
      record->GetIndex(), footer->GetGroupLevel(), AItemIndex);
}

// ---------------------------------------------------------------------------------------------
// A row's group footers

TqvGridRowFootersViewInfo::~TqvGridRowFootersViewInfo() = default;

// Levels are found once and cached behind a flag, so even an empty list is not rescanned: each
// level from 0 to the row's level inclusive that has a footer, ascending. A row at level 2 with
// footers at 0 and 2 gives {0, 2}.
const std::vector<Integer>& TqvGridRowFootersViewInfo::GetLevels() {
  if (!FLevelsMade) {
    FLevelsMade = true;
    for (Integer level = 0; level <= FRowViewInfo->GetLevel(); ++level)
      if (FRowViewInfo->HasFooter(level)) FLevels.push_back(level);
  }
  return FLevels;
}

// All group footers have the same height and are stacked, so the total is count times that height.
Integer TqvGridRowFootersViewInfo::CalculateHeight() {
  return GetCount() * FRowViewInfo->GetTableViewInfo()->GetGroupFooterHeight();
}

TqvGridRowFooterViewInfoClass TqvGridRowFootersViewInfo::GetItemClass() {
  return &TqvGridRowFooterViewInfo::StaticClass();
}

// Out-of-range indices give null. Footers are made on first use, one slot per level, and their
// bounds are worked out on every call but recalculated only when they change. With content left
// 50, level 1 and an indent of 16 the left is 34; the top is the row's top plus its content height
// plus index times footer height.
TqvGridRowFooterViewInfo* TqvGridRowFootersViewInfo::GetItem(Integer AIndex) {
  const std::vector<Integer>& levels = GetLevels();
  if (AIndex < 0 || AIndex >= static_cast<Integer>(levels.size())) return nullptr;
  if (FItems.size() != levels.size()) FItems.resize(levels.size());
  TOwned<TqvGridRowFooterViewInfo>& footer = FItems[static_cast<size_t>(AIndex)];
  if (!footer) footer.reset(GetItemClass()->Create(FRowViewInfo, levels[static_cast<size_t>(AIndex)]));
  TqvGridTableViewInfo* viewInfo = FRowViewInfo->GetTableViewInfo();
  const Integer height = viewInfo->GetGroupFooterHeight();
  const Integer left = FRowViewInfo->GetContentLeft() - footer->GetIndex() * viewInfo->GetLevelIndent();
  const Integer top = FRowViewInfo->GetBounds().Top + FRowViewInfo->GetContentHeight() + AIndex * height;
  const TRect bounds = Bounds(left, top, footer->CalculateWidth(), height);
  if (footer->GetBounds() != bounds) {
    footer->BeforeCalculate();
    footer->SetBounds(bounds);
    footer->Calculate();
  }
  return footer.get();
}

// The first footer, top to bottom, that reports a hit wins; no hit gives null.
TOwned<TqvCustomGridHitTest> TqvGridRowFootersViewInfo::GetHitTest(TPoint P) {
  for (Integer i = 0; i < GetCount(); ++i)
    if (TOwned<TqvCustomGridHitTest> hitTest = GetItem(i)->GetHitTest(P)) return hitTest;
  return nullptr;
}

// Takes the widest needed width among footers that have a cell for the column; 0 if none does.
Integer TqvGridRowFootersViewInfo::GetBestFitWidth(TqvGridColumn* AColumn) {
  Integer width = 0;
  for (Integer i = 0; i < GetCount(); ++i)
    if (TqvGridColumnHeaderViewInfo* cell = GetItem(i)->FindItem(AColumn))
      width = std::max(width, cell->CalculateNeededWidth());
  return width;
}

void TqvGridRowFootersViewInfo::Paint(TqvCanvas* ACanvas) {
  for (Integer i = 0; i < GetCount(); ++i) FRowViewInfo->GetTableViewInfo()->PaintFooter(ACanvas, GetItem(i));
}

TqvCustomGridRowViewInfo::~TqvCustomGridRowViewInfo() = default;

// The row's footers are tested before the row's own cells.
TOwned<TqvCustomGridHitTest> TqvCustomGridRowViewInfo::GetHitTest(TPoint P) {
  if (TOwned<TqvCustomGridHitTest> hitTest = GetFootersViewInfo()->GetHitTest(P)) return hitTest;
  return inherited::GetHitTest(P);
}

// ---------------------------------------------------------------------------------------------
// The layout object's footer answers

TqvGridFooterViewInfo* TqvGridTableViewInfo::GetFooterViewInfo() const { return FindPart<TqvGridFooterViewInfo>(); }

// 0 when there is no footer or it is hidden, so best fit then ignores the footer.
Integer TqvGridTableViewInfo::GetFooterCellBestFitWidth(TqvGridColumn* AColumn) {
  TqvGridFooterViewInfo* footer = GetFooterViewInfo();
  if (!footer || !footer->GetVisible()) return 0;
  TqvGridColumnHeaderViewInfo* cell = footer->FindItem(AColumn);
  return cell ? cell->CalculateNeededWidth() : 0;
}

// Only made, visible rows that are row view infos take part; other kinds of rows are skipped.
Integer TqvGridTableViewInfo::GetGroupFootersBestFitWidth(TqvGridColumn* AColumn) {
  Integer width = 0;
  TqvGridRowsViewInfo* rows = GetRowsViewInfo();
  for (Integer i = 0; i < rows->GetVisibleCount(); ++i) {
    auto* row = dynamic_cast<TqvCustomGridRowViewInfo*>(rows->GetMadeItem(i));
    if (!row) continue;
    width = std::max(width, row->GetFootersViewInfo()->GetBestFitWidth(AColumn));
  }
  return width;
}

// The footer band without its separator.
Integer TqvGridTableViewInfo::GetGroupFooterHeight() {
  // 0 when the view has no footer part.
  TqvGridFooterViewInfo* footer = GetFooterViewInfo();
  return footer ? footer->CalculateBandHeight() - footer->GetSeparatorWidth() : 0;
}
