// The table view's column header: its cells, their sub-areas and automatic column widths.
#include <algorithm>
#include <limits>

#include "grid/qvGridTableView.h"

// Works out the table view's column header and paints it. TqvGridHeaderViewInfo keeps one cell
// object per visible column, made on first request by GetItem, and caches the column widths and
// the shared cell height until BeforeCalculate drops them. Widths are settled first, because auto
// height wraps captions to them; then the height; then CalculateItems places the cells left to
// right. Each cell lays out its sizing edge, filter button, sort mark and glyph, shrinking its
// text area as it goes. The painter draws the visible cells, GetZone maps a point to an insertion
// slot, and AssignColumnWidths writes the computed widths back to the columns.
QJ_IMPLEMENT_CLASS(TqvGridColumnHeaderViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridHeaderViewInfo)

// ---------------------------------------------------------------------------------------------
// Header cell

TqvGridColumnHeaderViewInfo::TqvGridColumnHeaderViewInfo(TqvGridHeaderViewInfo* AContainer, TqvGridColumn* AColumn)
    : FContainer(AContainer), FColumn(AColumn) {
  // The list of areas is fixed here, but their bounds are only set later by CalculateAreas.
  CreateAreas();
}

// Footer cells have no sub-areas.
void TqvGridColumnHeaderViewInfo::CreateAreas() {
  if (FContainer->GetKind() == ckFooter) return;
  // The order of the pushes is the layout order: each right-justified area that takes room claims
  // the rightmost space still left, so the filter button ends up rightmost and the sort mark sits
  // to its left.
  if (HasHorzSizingEdge()) FAreas.push_back({hakHorzSizingEdge, {}});
  if (HasFilterButton()) FAreas.push_back({hakFilterButton, {}});
  if (HasSortingMark()) FAreas.push_back({hakSortingMark, {}});
  if (HasGlyph()) FAreas.push_back({hakGlyph, {}});
}

// Used to add TextAreaAreasGap on the left of the text, both in layout and in
// CalculateNeededWidth.
bool TqvGridColumnHeaderViewInfo::HasAreasOnLeft() {
  return std::any_of(FAreas.begin(), FAreas.end(), [this](const TqvGridColumnHeaderArea& area) {
    return area.OccupiesSpace() && GetAreaAlignmentHorz(area.Kind) == taLeftJustify;
  });
}

// The same test for the right side, where every area except the glyph is placed.
bool TqvGridColumnHeaderViewInfo::HasAreasOnRight() {
  return std::any_of(FAreas.begin(), FAreas.end(), [this](const TqvGridColumnHeaderArea& area) {
    return area.OccupiesSpace() && GetAreaAlignmentHorz(area.Kind) == taRightJustify;
  });
}

bool TqvGridColumnHeaderViewInfo::HasFilterButton() { return FColumn->CanFilter(); }

// A column that can be sized still gets no edge in a container of any other kind.
bool TqvGridColumnHeaderViewInfo::HasHorzSizingEdge() {
  return FColumn->CanHorzSize() && FContainer->GetKind() == ckHeader;
}

// Any sort order other than soNone, ascending or descending, adds the mark.
bool TqvGridColumnHeaderViewInfo::HasSortingMark() { return FColumn->GetSortOrder() != soNone; }

// A null or empty glyph gives no area, which lets GetAreaSize read the glyph's size without a null
// check.
bool TqvGridColumnHeaderViewInfo::HasGlyph() {
  TBitmap* glyph = FColumn->GetHeaderGlyph();
  return glyph && !glyph->GetEmpty();
}

// Returns the first area of that kind; the painter uses a null result to skip the sort mark or the
// filter button.
const TqvGridColumnHeaderArea* TqvGridColumnHeaderViewInfo::FindArea(TqvGridColumnHeaderAreaKind AKind) const {
  for (const TqvGridColumnHeaderArea& area : FAreas)
    if (area.Kind == AKind) return &area;
  return nullptr;
}

// A height of 0 means the cell's height.
TSize TqvGridColumnHeaderViewInfo::GetAreaSize(TqvGridColumnHeaderAreaKind AKind) {
  // The sizing edge is SizingEdgeWidth wide and 0 high, so in CalculateArea it spans the cell's
  // full height.
  TqvLookAndFeelPainterClass painter = FContainer->GetViewInfo()->GetLookAndFeelPainter();
  switch (AKind) {
    case hakHorzSizingEdge:
      return {SizingEdgeWidth, 0};
    case hakFilterButton:
      return painter->GetFilterDropDownButtonExtent();
    case hakSortingMark:
      return painter->GetSortMarkAreaSize();
    case hakGlyph:
      return {FColumn->GetHeaderGlyph()->GetWidth(), FColumn->GetHeaderGlyph()->GetHeight()};
  }
  return {0, 0};
}

TAlignment TqvGridColumnHeaderViewInfo::GetAreaAlignmentHorz(TqvGridColumnHeaderAreaKind AKind) {
  // Only the glyph follows the column's alignment; every other area is right-justified.
  return AKind == hakGlyph ? FColumn->GetHeaderGlyphAlignmentHorz() : taRightJustify;
}

TqvAlignmentVert TqvGridColumnHeaderViewInfo::GetAreaAlignmentVert(TqvGridColumnHeaderAreaKind AKind) {
  // Only the glyph follows the column's vertical alignment; every other area is centered.
  return AKind == hakGlyph ? FColumn->GetHeaderGlyphAlignmentVert() : vaCenter;
}

// Room-taking areas are placed in what is left of the text area and shrink it; the sizing edge
// is placed over the whole cell.
void TqvGridColumnHeaderViewInfo::CalculateArea(TqvGridColumnHeaderArea& AArea) {
  // Example: the text area is 2..98 and the filter button 16 wide, so the button gets 82..98 and
  // the text area ends at 82; a 10-wide sort mark placed next gets 72..82 and the text then ends
  // at 72.
  TRect r = AArea.OccupiesSpace() ? FTextAreaBounds : FBounds;
  const TSize size = GetAreaSize(AArea.Kind);
  if (size.cx != 0) {
    switch (GetAreaAlignmentHorz(AArea.Kind)) {
      case taLeftJustify:
        r.Right = r.Left + size.cx;
        if (AArea.OccupiesSpace()) FTextAreaBounds.Left = r.Right;
        break;
      case taRightJustify:
        r.Left = r.Right - size.cx;
        if (AArea.OccupiesSpace()) FTextAreaBounds.Right = r.Left;
        break;
      // A centered area does not shrink the text area.
      case taCenter:
        r.Left += (r.Width() - size.cx) / 2;
        r.Right = r.Left + size.cx;
        break;
    }
  }
  // A height of 0 keeps the full height of the rectangle taken above.
  if (size.cy != 0) {
    switch (GetAreaAlignmentVert(AArea.Kind)) {
      case vaTop:
        r.Bottom = r.Top + size.cy;
        break;
      case vaBottom:
        r.Top = r.Bottom - size.cy;
        break;
      case vaCenter:
        r.Top += (r.Height() - size.cy) / 2;
        r.Bottom = r.Top + size.cy;
        break;
    }
  }
  // The edge is first right-aligned in the cell and then moved right by half its width, so it
  // straddles the border with the next cell: with a width of 6 and a cell right edge of 100 it
  // goes from 94..100 to 97..103.
  if (AArea.Kind == hakHorzSizingEdge) r = qvOffsetRect(r, SizingEdgeWidth / 2, 0);
  AArea.Bounds = r;
}

void TqvGridColumnHeaderViewInfo::CalculateAreas() {
  // The text area is reset from the painter's content bounds on each pass, so shrinks from an
  // earlier layout don't add up; it needs FBorders, which Calculate sets first.
  FTextAreaBounds = FContainer->GetViewInfo()->GetLookAndFeelPainter()->GetHeaderContentBounds(FBounds, FBorders);
  for (TqvGridColumnHeaderArea& area : FAreas) CalculateArea(area);
  // The gaps are added after placing, so the areas stay flush with the cell and the gap only
  // separates them from the text.
  if (HasAreasOnLeft()) FTextAreaBounds.Left += TextAreaAreasGap;
  if (HasAreasOnRight()) FTextAreaBounds.Right -= TextAreaAreasGap;
}

bool TqvGridColumnHeaderViewInfo::CalculateVisible(Integer ALeft, Integer AWidth) {
  const TRect client = FContainer->GetViewInfo()->GetClientBounds();
  // The bounds compare strictly: with a client of 0..500, a cell starting at 500 is not visible.
  FVisible = ALeft < client.Right && client.Left < ALeft + AWidth;
  return FVisible;
}

void TqvGridColumnHeaderViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // -1 means the cell's cached width.
  if (AWidth == -1) AWidth = GetWidth();
  CalculateVisible(ALeft, AWidth);
  FBounds = Bounds(ALeft, ATop, AWidth, AHeight);
  // The neighbors and borders must be known before CalculateAreas, which takes the text area from
  // them.
  FNeighbors = FContainer->GetItemBorders(FColumn);
  FBorders = FContainer->GetViewInfo()->GetLookAndFeelPainter()->GetHeaderBorderSides(FNeighbors);
  CalculateAreas();
}

// Shifts the cell and all its areas without laying them out again; visibility is checked again
// because the shift can move the cell into or out of the client.
void TqvGridColumnHeaderViewInfo::Offset(Integer ADeltaX, Integer ADeltaY) {
  FBounds = qvOffsetRect(FBounds, ADeltaX, ADeltaY);
  FTextAreaBounds = qvOffsetRect(FTextAreaBounds, ADeltaX, ADeltaY);
  for (TqvGridColumnHeaderArea& area : FAreas) area.Bounds = qvOffsetRect(area.Bounds, ADeltaX, ADeltaY);
  CalculateVisible(FBounds.Left, FBounds.Width());
}

void TqvGridColumnHeaderViewInfo::CheckWidth(Integer& AWidth) {
  // Because GetMaxWidth never returns less than the minimum, the result always lies between the
  // two.
  AWidth = std::min(std::max(AWidth, GetMinWidth()), GetMaxWidth());
}

Integer TqvGridColumnHeaderViewInfo::GetMinWidth() { return FContainer->GetColumnMinWidth(FColumn); }

// The last column may take what the minimum widths of the others leave; any other column what
// the widths before it and the minimum widths after it leave.
Integer TqvGridColumnHeaderViewInfo::GetMaxWidth() {
  // Without auto width there is no upper limit.
  if (!FContainer->IsAutoWidth()) return std::numeric_limits<Integer>::max();
  Integer width = FContainer->GetViewInfo()->GetClientWidth();
  const Integer index = GetIndex();
  const Integer count = FContainer->GetCount();
  const bool isLast = index == count - 1;
  for (Integer i = 0; i < count; ++i) {
    if (i == index) continue;
    TqvGridColumnHeaderViewInfo* other = FContainer->GetItem(i);
    // Example: client width 500, widths 100, 150 and 200, minimums 20 each. For index 1 the result
    // is 500 - 100 - 20 = 380; for the last index it is 500 - 20 - 20 = 460.
    width -= (i < index && !isLast) ? other->GetWidth() : other->GetMinWidth();
  }
  return std::max(width, GetMinWidth());
}

String TqvGridColumnHeaderViewInfo::GetText() { return FColumn->GetCaption(); }

// Gives the width that fits the caption and every area that takes room, using the same border
// sides as Calculate; GetItemBestFitWidth returns it.
Integer TqvGridColumnHeaderViewInfo::CalculateNeededWidth() {
  TqvViewParams params;
  FContainer->GetViewParams(FColumn, params);
  TqvLookAndFeelPainterClass painter = FContainer->GetViewInfo()->GetLookAndFeelPainter();
  const TqvBorders borders = painter->GetHeaderBorderSides(FContainer->GetItemBorders(FColumn));
  Integer width = painter->GetHeaderWidthForText(FContainer->GetViewInfo()->GetCanvas(), borders, GetText(),
                                                params.Font) + TextAreaAreasGap;
  // The gap is added once up front and then kept only if there are areas on the left, and added
  // again for areas on the right, so each side that has areas gets exactly one gap.
  if (!HasAreasOnLeft()) width -= TextAreaAreasGap;
  if (HasAreasOnRight()) width += TextAreaAreasGap;
  for (const TqvGridColumnHeaderArea& area : FAreas)
    if (area.OccupiesSpace()) width += GetAreaSize(area.Kind).cx;
  return width;
}

Integer TqvGridColumnHeaderViewInfo::CalculateHeight() {
  TqvViewParams params;
  FContainer->GetViewParams(FColumn, params);
  TqvGridTableViewInfo* viewInfo = FContainer->GetViewInfo();
  TqvCanvas* canvas = viewInfo->GetCanvas();
  // The header font is set on the canvas so that CalcTextRect measures with it.
  if (params.Font) canvas->SetFont(params.Font);
  Integer textHeight = canvas->FontHeight(params.Font);
  if (FContainer->GetAutoHeight()) {
    TqvLookAndFeelPainterClass painter = viewInfo->GetLookAndFeelPainter();
    const TqvBorders borders = painter->GetHeaderBorderSides(FContainer->GetItemBorders(FColumn));
    // With auto height, the caption is wrapped to the cell width less 4, less each border that is
    // drawn and less the width of each area that takes room.
    Integer textWidth = GetWidth() - 4;
    if (borders & qvBorder(bLeft)) textWidth -= painter->GetHeaderBorderWidth();
    if (borders & qvBorder(bRight)) textWidth -= painter->GetHeaderBorderWidth();
    for (const TqvGridColumnHeaderArea& area : FAreas)
      if (area.OccupiesSpace()) textWidth -= GetAreaSize(area.Kind).cx;
    // The width is clamped to at least 1, so a narrow cell still gets a positive width to measure
    // against.
    TRect r = Rect(0, 0, std::max<Integer>(1, textWidth), 0);
    canvas->CalcTextRect(GetText(), r, tfWordBreak);
    textHeight = std::max(textHeight, r.Height());
  }
  // The painter turns the text height into the cell height.
  return viewInfo->GetLookAndFeelPainter()->GetHeaderHeightForFont(textHeight);
}

// Hands the auto-width calculation the cell's current width, its minimum and whether the column's
// width is fixed.
void TqvGridColumnHeaderViewInfo::InitAutoWidthItem(TqvAutoWidthItem* AItem) {
  AItem->MinWidth = GetMinWidth();
  AItem->Width = GetWidth();
  AItem->Fixed = IsFixed();
}

bool TqvGridColumnHeaderViewInfo::IsFixed() { return FColumn->HasFixedWidth(); }

Integer TqvGridColumnHeaderViewInfo::GetIndex() { return FColumn->GetVisibleIndex(); }

Integer TqvGridColumnHeaderViewInfo::GetWidth() {
  // -1 means not yet fetched; SetWidth from the auto-width pass replaces the value.
  if (FWidth == -1) FWidth = FContainer->GetColumnWidth(FColumn);
  return FWidth;
}

Integer TqvGridColumnHeaderViewInfo::GetRealWidth() {
  // Removes the level indent that GetColumnWidth added to the leftmost column. Example: a column
  // width of 100 with 2 grouped columns and an indent of 8 gives a cell width of 116 and a real
  // width of 100.
  if (FRealWidth == 0) FRealWidth = GetWidth() - (FColumn->IsMostLeft() ? FContainer->GetLevelIndent() : 0);
  return FRealWidth;
}

// ---------------------------------------------------------------------------------------------
// Header

TqvGridHeaderViewInfo::TqvGridHeaderViewInfo(TqvGridTableViewInfo* AViewInfo) : TqvGridPartViewInfo(AViewInfo) {
  // Sizes the item slots before any cell is asked for.
  BeforeCalculate();
}

TqvGridHeaderViewInfo::~TqvGridHeaderViewInfo() = default;

void TqvGridHeaderViewInfo::BeforeCalculate() {
  // Every cell is dropped so that later requests rebuild them from the current columns; the slots
  // stay empty until GetItem fills them.
  FItems.clear();
  FItems.resize(static_cast<size_t>(std::max<Integer>(0, GetCount())));
  FItemHeight = -1;
  FColumnWidthsCalculated = false;
}

bool TqvGridHeaderViewInfo::GetVisible() { return GetViewInfo()->GetTableView()->GetOptionsView()->GetHeader(); }

Integer TqvGridHeaderViewInfo::GetCount() { return GetViewInfo()->GetTableView()->GetVisibleColumnCount(); }

TqvGridColumn* TqvGridHeaderViewInfo::GetColumn(Integer AIndex) {
  return GetViewInfo()->GetTableView()->GetVisibleColumn(AIndex);
}

TqvGridColumnHeaderViewInfo* TqvGridHeaderViewInfo::GetItem(Integer AIndex) {
  // If the number of visible columns changed since the last reset, all cached cells, the height
  // and the width flag are dropped first; at() throws for an index out of range.
  if (static_cast<Integer>(FItems.size()) != GetCount()) BeforeCalculate();
  TOwned<TqvGridColumnHeaderViewInfo>& item = FItems.at(static_cast<size_t>(AIndex));
  if (!item) item.reset(CreateItem(GetColumn(AIndex)));
  return item.get();
}

TqvGridColumnHeaderViewInfo* TqvGridHeaderViewInfo::CreateItem(TqvGridColumn* AColumn) {
  return new TqvGridColumnHeaderViewInfo(this, AColumn);
}

// Null when the column is not visible.
TqvGridColumnHeaderViewInfo* TqvGridHeaderViewInfo::FindItem(TqvGridColumn* AColumn) {
  for (Integer i = 0; i < GetCount(); ++i)
    if (GetColumn(i) == AColumn) return GetItem(i);
  return nullptr;
}

Integer TqvGridHeaderViewInfo::GetLevelIndent() {
  // One indent per grouped column; it is added only to the leftmost column's width and minimum
  // width.
  return GetViewInfo()->GetTableView()->GetGroupedColumnCount() * GetViewInfo()->GetLevelIndent();
}

Integer TqvGridHeaderViewInfo::GetColumnMinWidth(TqvGridColumn* AColumn) {
  return AColumn->GetMinWidth() + (AColumn->IsMostLeft() ? GetLevelIndent() : 0);
}

Integer TqvGridHeaderViewInfo::GetColumnWidth(TqvGridColumn* AColumn) {
  return AColumn->GetWidth() + (AColumn->IsMostLeft() ? GetLevelIndent() : 0);
}

// Marks the sides on which the cell has a neighbor: the leftmost cell has no left side set and the
// rightmost no right side; the painter turns this into border sides.
TqvBorders TqvGridHeaderViewInfo::GetItemBorders(TqvGridColumn* AColumn) {
  TqvBorders result = 0;
  if (!AColumn->IsMostLeft()) result |= qvBorder(bLeft);
  if (!AColumn->IsMostRight()) result |= qvBorder(bRight);
  return result;
}

void TqvGridHeaderViewInfo::GetViewParams(TqvGridColumn* AColumn, TqvViewParams& AParams) {
  GetViewInfo()->GetTableView()->GetStyles()->GetHeaderParams(AColumn, AParams);
}

bool TqvGridHeaderViewInfo::IsAutoWidth() { return GetViewInfo()->GetTableView()->GetOptionsView()->GetColumnAutoWidth(); }

bool TqvGridHeaderViewInfo::GetAutoHeight() { return GetViewInfo()->GetTableView()->GetOptionsView()->GetHeaderAutoHeight(); }

bool TqvGridHeaderViewInfo::IsHeightAssigned() { return GetViewInfo()->GetTableView()->GetOptionsView()->GetHeaderHeight() != 0; }

// The client is shared out in proportion to the columns' widths; fixed columns keep theirs.
void TqvGridHeaderViewInfo::CalculateAutoWidths() {
  const Integer count = GetCount();
  TqvAutoWidthObject autoWidth(count);
  for (Integer i = 0; i < count; ++i) GetItem(i)->InitAutoWidthItem(autoWidth.AddItem());
  // The client width is the space shared out, so the cells together fill the client.
  autoWidth.AvailableWidth = GetViewInfo()->GetClientWidth();
  autoWidth.Calculate();
  for (Integer i = 0; i < count; ++i) GetItem(i)->SetWidth(autoWidth.GetItem(i)->AutoWidth);
}

void TqvGridHeaderViewInfo::CalculateColumnWidths() {
  // Without auto width, each cell keeps the width taken from its column.
  if (IsAutoWidth()) CalculateAutoWidths();
}

// An assigned height; else the highest caption; else a line of the header font.
Integer TqvGridHeaderViewInfo::CalculateItemHeight() {
  if (IsHeightAssigned()) return GetViewInfo()->GetTableView()->GetOptionsView()->GetHeaderHeight();
  Integer height = 0;
  // A height of 0 is only left when there is no visible column or every cell measures 0.
  for (Integer i = 0; i < GetCount(); ++i) height = std::max(height, GetItem(i)->CalculateHeight());
  if (height != 0) return height;
  TqvViewParams params;
  GetViewParams(nullptr, params);
  return GetViewInfo()->GetLookAndFeelPainter()->GetHeaderHeightForFont(GetViewInfo()->GetTextLineHeight(params.Font));
}

void TqvGridHeaderViewInfo::CheckColumnWidths() {
  // The flag is set before the calculation, and the widths are worked out only once until
  // BeforeCalculate clears it.
  if (FColumnWidthsCalculated) return;
  FColumnWidthsCalculated = true;
  CalculateColumnWidths();
}

Integer TqvGridHeaderViewInfo::GetItemHeight() {
  if (FItemHeight == -1) {
    // Widths must be settled first, because auto height wraps each caption to its cell's width.
    CheckColumnWidths();
    FItemHeight = CalculateItemHeight();
  }
  return FItemHeight;
}

Integer TqvGridHeaderViewInfo::CalculateHeight() { return GetItemHeight(); }

Integer TqvGridHeaderViewInfo::CalculateWidth() {
  CheckColumnWidths();
  Integer width = 0;
  for (Integer i = 0; i < GetCount(); ++i) width += GetItem(i)->GetWidth();
  return width;
}

// The cells share one height and are laid side by side from the left of the items area, each
// starting where the previous one ends.
void TqvGridHeaderViewInfo::CalculateItems() {
  const TRect area = GetItemsAreaBounds();
  Integer x = area.Left;
  for (Integer i = 0; i < GetCount(); ++i) {
    TqvGridColumnHeaderViewInfo* item = GetItem(i);
    item->Calculate(x, area.Top, -1, GetItemHeight());
    x += item->GetWidth();
  }
}

void TqvGridHeaderViewInfo::Calculate() { CalculateItems(); }

// Spans from the header's left to the client's right edge and reaches ZonesAreaMargin above and
// below, so a drop just off the header still finds a slot.
TRect TqvGridHeaderViewInfo::GetZonesAreaBounds() {
  TRect r = GetBounds();
  r.Right = GetViewInfo()->GetClientBounds().Right;
  r.Top -= ZonesAreaMargin;
  r.Bottom += ZonesAreaMargin;
  return r;
}

// Slice i ends at the middle of cell i; the last slice ends at the area's right edge.
Integer TqvGridHeaderViewInfo::GetZone(const TPoint& APoint) {
  // Example: with cells at 0..100 and 100..200, x = 40 gives 0, x = 120 gives 1 and x = 160 gives
  // 2; a point outside the area or a header of height 0 gives -1.
  if (GetHeight() == 0) return -1;
  const TRect area = GetZonesAreaBounds();
  if (!area.Contains(APoint)) return -1;
  for (Integer i = 0; i < GetCount(); ++i) {
    const TRect& cell = GetItem(i)->GetBounds();
    if (APoint.X < (cell.Left + cell.Right) / 2) return i;
  }
  return GetCount();
}

void TqvGridHeaderViewInfo::AssignColumnWidths() {
  TqvGridTableView* view = GetViewInfo()->GetTableView();
  TUpdateScope update(view);
  // Each column gets its real width, with the indent removed, inside one update scope of the view.
  for (Integer i = 0; i < GetCount(); ++i) GetColumn(i)->SetWidth(GetItem(i)->GetRealWidth());
}

Integer TqvGridHeaderViewInfo::GetColumnRealWidth(TqvGridColumn* AColumn) {
  CheckColumnWidths();
  TqvGridColumnHeaderViewInfo* item = FindItem(AColumn);
  // A column with no cell falls back to its own width.
  return item ? item->GetRealWidth() : AColumn->GetWidth();
}

Integer TqvGridHeaderViewInfo::GetItemBestFitWidth(TqvGridColumn* AColumn) {
  TqvGridColumnHeaderViewInfo* item = FindItem(AColumn);
  // A column that is not shown gives 0.
  return item ? item->CalculateNeededWidth() : 0;
}

// ---------------------------------------------------------------------------------------------
// Painting the header

void TqvGridTablePainter::DrawHeader() {
  TqvGridHeaderViewInfo* header = static_cast<TqvGridTableViewInfo*>(GetViewInfo())->GetHeaderViewInfo();
  // Nothing is drawn when the header has no height.
  if (header && header->GetHeight() != 0) DrawColumnHeaderCells(header);
}

void TqvGridTablePainter::DrawColumnHeaderCells(TqvGridHeaderViewInfo* AContainer) {
  auto* viewInfo = static_cast<TqvGridTableViewInfo*>(GetViewInfo());
  TqvGridHeaderViewInfo* header = AContainer;
  TqvCanvas* canvas = GetCanvas();
  TqvLookAndFeelPainterClass painter = viewInfo->GetLookAndFeelPainter();
  // Captions wrap only when the height can exceed one line: with auto height or an assigned
  // height.
  const bool multiLine = header->GetAutoHeight() || header->IsHeightAssigned();
  const bool endEllipsis = viewInfo->GetTableView()->GetOptionsView()->GetHeaderEndEllipsis();
  for (Integer i = 0; i < header->GetCount(); ++i) {
    TqvGridColumnHeaderViewInfo* cell = header->GetItem(i);
    // Cells outside the client are skipped.
    if (!cell->GetVisible()) continue;
    TqvGridColumn* column = cell->GetColumn();
    TqvViewParams params;
    header->GetViewParams(column, params);
    painter->DrawHeader(canvas, cell->GetBounds(), cell->GetTextAreaBounds(), cell->GetNeighbors(), cell->GetBorders(),
                        qvbsNormal, column->GetHeaderAlignmentHorz(), column->GetHeaderAlignmentVert(), multiLine,
                        endEllipsis, cell->GetText(), params.Font, params.TextColor, params.Color);
    if (const TqvGridColumnHeaderArea* mark = cell->FindArea(hakSortingMark))
      painter->PaintSortOrderMark(canvas, mark->Bounds, column->GetSortOrder() == soAscending);
    if (const TqvGridColumnHeaderArea* button = cell->FindArea(hakFilterButton))
      painter->DrawFilterDropDownButton(canvas, button->Bounds, qvbsNormal, column->GetFiltered());
    // Removes the painted cell from the area left for the background, so the background fill does
    // not paint over it.
    ExcludeFromBackground(cell->GetBounds());
  }
}
