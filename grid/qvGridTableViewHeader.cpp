// The table view's bands of column cells and its column header: the cells, their sub-areas and
// automatic column widths.
#include <algorithm>
#include <limits>

#include "grid/qvGridTableView.h"

QJ_IMPLEMENT_CLASS(TqvGridColumnHeaderAreaViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridColumnHeaderHorzSizingEdgeViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridColumnHeaderFilterButtonViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridColumnHeaderSortingMarkViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridColumnHeaderGlyphViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridColumnHeaderFilterButtonPainter)
QJ_IMPLEMENT_CLASS(TqvGridColumnHeaderSortingMarkPainter)
QJ_IMPLEMENT_CLASS(TqvGridColumnHeaderGlyphPainter)
QJ_IMPLEMENT_CLASS(TqvGridColumnHeaderViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridColumnHeaderPainter)
QJ_IMPLEMENT_CLASS(TqvGridColumnContainerViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridHeaderViewInfoSpecific)
QJ_IMPLEMENT_CLASS(TqvGridHeaderViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridColumnContainerPainter)
QJ_IMPLEMENT_CLASS(TqvGridHeaderPainter)

// ---------------------------------------------------------------------------------------------
// Header cell areas

TqvGridColumnHeaderAreaViewInfo::TqvGridColumnHeaderAreaViewInfo(TqvGridColumnHeaderViewInfo* AHeaderViewInfo)
    : TqvCustomGridViewCellViewInfo(AHeaderViewInfo->GetGridViewInfo()), FHeaderViewInfo(AHeaderViewInfo) {}

TqvGridColumn* TqvGridColumnHeaderAreaViewInfo::GetColumn() const { return FHeaderViewInfo->GetColumn(); }

// An area that occupies space is placed within what is left of the text area and cuts its width
// off that side; any other area is placed against the whole cell and leaves the text area alone. A
// zero size on an axis keeps the full extent. With a text area from 10 to 90, a 16-wide
// left-justified area takes 10 to 26 and leaves 26 to 90. A centered area never shrinks the text
// area.
void TqvGridColumnHeaderAreaViewInfo::Calculate(const TRect& AHeaderBounds, TRect& ATextAreaBounds) {
  TRect r = OccupiesSpace() ? ATextAreaBounds : AHeaderBounds;
  const TSize size = GetSize();
  if (size.cx != 0) {
    switch (GetAlignmentHorz()) {
      case taLeftJustify:
        r.Right = r.Left + size.cx;
        if (OccupiesSpace()) ATextAreaBounds.Left = r.Right;
        break;
      case taRightJustify:
        r.Left = r.Right - size.cx;
        if (OccupiesSpace()) ATextAreaBounds.Right = r.Left;
        break;
      case taCenter:
        r.Left += (r.Width() - size.cx) / 2;
        r.Right = r.Left + size.cx;
        break;
    }
  }
  if (size.cy != 0) {
    switch (GetAlignmentVert()) {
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
  CalculateBounds(r);
}

// The owning cell fills in the column and container kind before the base fills the rest.
void TqvGridColumnHeaderAreaViewInfo::InitHitTest(TqvCustomGridHitTest* AHitTest) {
  FHeaderViewInfo->InitHitTest(AHitTest);
  inherited::InitHitTest(AHitTest);
}

// Claims a hit only for the same column in the same kind of container, so an area does not answer
// for its column's cell in another band.
bool TqvGridColumnHeaderAreaViewInfo::IsOwnHitTest(TqvCustomGridHitTest* AHitTest) {
  auto* columnHitTest = As<TqvCustomGridColumnHitTest>(AHitTest);
  return inherited::IsOwnHitTest(AHitTest) && columnHitTest && columnHitTest->GetColumn() == GetColumn() &&
         columnHitTest->GetColumnContainerKind() == FHeaderViewInfo->GetContainerKind();
}

// Builds the hit test for whichever visible cell of the container contains P, falling back to this
// area's own cell.
TOwned<TqvCustomGridHitTest> TqvGridColumnHeaderAreaViewInfo::HeaderCellHitTestAt(TPoint P) {
  TqvGridColumnHeaderViewInfo* cell = FHeaderViewInfo->GetContainer()->FindItemAt(P);
  return (cell ? cell : FHeaderViewInfo)->MakeHitTest(P);
}

// After normal placement the edge is moved right by half its width, so part of it may lie past the
// cell; the container lets cells answer hit tests first for that reason.
void TqvGridColumnHeaderHorzSizingEdgeViewInfo::Calculate(const TRect& AHeaderBounds, TRect& ATextAreaBounds) {
  inherited::Calculate(AHeaderBounds, ATextAreaBounds);
  Offset(SizingEdgeWidth / 2, 0);
}

// Only a left double-click fits the column to its content; every other press goes to the base.
bool TqvGridColumnHeaderHorzSizingEdgeViewInfo::MouseDown(TqvCustomGridHitTest* AHitTest, TMouseButton AButton,
                                                          TShiftState AShift) {
  if (AButton != mbLeft || !(AShift & ssDouble)) return inherited::MouseDown(AHitTest, AButton, AShift);
  GetColumn()->ApplyBestFit();
  return true;
}

TSize TqvGridColumnHeaderFilterButtonViewInfo::GetSize() {
  return GetLookAndFeelPainter()->GetFilterDropDownButtonExtent();
}

bool TqvGridColumnHeaderFilterButtonViewInfo::IsActive() { return GetColumn()->GetFiltered(); }

TqvGridCellPainterClass TqvGridColumnHeaderFilterButtonViewInfo::GetPainterClass() {
  return &TqvGridColumnHeaderFilterButtonPainter::StaticClass();
}

TSize TqvGridColumnHeaderSortingMarkViewInfo::GetSize() { return GetLookAndFeelPainter()->GetSortMarkAreaSize(); }

TqvGridCellPainterClass TqvGridColumnHeaderSortingMarkViewInfo::GetPainterClass() {
  return &TqvGridColumnHeaderSortingMarkPainter::StaticClass();
}

// The area is added only when HasGlyph finds a non-empty glyph, so the bitmap exists here.
TSize TqvGridColumnHeaderGlyphViewInfo::GetSize() {
  TBitmap* glyph = GetColumn()->GetHeaderGlyph();
  return {glyph->GetWidth(), glyph->GetHeight()};
}

TAlignment TqvGridColumnHeaderGlyphViewInfo::GetAlignmentHorz() { return GetColumn()->GetHeaderGlyphAlignmentHorz(); }

TqvAlignmentVert TqvGridColumnHeaderGlyphViewInfo::GetAlignmentVert() {
  return GetColumn()->GetHeaderGlyphAlignmentVert();
}

TqvGridCellPainterClass TqvGridColumnHeaderGlyphViewInfo::GetPainterClass() {
  return &TqvGridColumnHeaderGlyphPainter::StaticClass();
}

void TqvGridColumnHeaderFilterButtonPainter::DrawContent() {
  auto* button = static_cast<TqvGridColumnHeaderFilterButtonViewInfo*>(GetViewInfo());
  button->GetLookAndFeelPainter()->DrawFilterDropDownButton(
      GetCanvas(), button->GetBounds(), GridCellStateToButtonState(button->GetState()), button->IsActive());
}

// The mark is added only when the column is sorted, so anything but ascending paints as
// descending.
void TqvGridColumnHeaderSortingMarkPainter::DrawContent() {
  auto* mark = static_cast<TqvGridColumnHeaderSortingMarkViewInfo*>(GetViewInfo());
  mark->GetLookAndFeelPainter()->PaintSortOrderMark(GetCanvas(), mark->GetBounds(),
                                                    mark->GetColumn()->GetSortOrder() == soAscending);
}

void TqvGridColumnHeaderGlyphPainter::DrawContent() {
  auto* glyph = static_cast<TqvGridColumnHeaderGlyphViewInfo*>(GetViewInfo());
  const TRect& r = glyph->GetBounds();
  GetCanvas()->DrawGlyph(r.Left, r.Top, glyph->GetColumn()->GetHeaderGlyph());
}

// ---------------------------------------------------------------------------------------------
// Header cell

TqvGridColumnHeaderViewInfo::TqvGridColumnHeaderViewInfo(TqvGridColumnContainerViewInfo* AContainer, TqvGridColumn* AColumn)
    : TqvCustomGridViewCellViewInfo(AContainer->GetViewInfo()), FContainer(AContainer), FColumn(AColumn) {}

// Areas are made once, after construction, in a fixed order: sizing edge, filter button, sort
// mark, glyph. Each area that occupies space cuts from the text area in this order, and earlier
// areas win hit tests.
void TqvGridColumnHeaderViewInfo::AfterConstruction() {
  inherited::AfterConstruction();
  GetAreaViewInfoClasses([this](TqvGridColumnHeaderAreaViewInfoClass AClass) { AddAreaViewInfo(AClass); });
}

void TqvGridColumnHeaderViewInfo::GetAreaViewInfoClasses(
    const std::function<void(TqvGridColumnHeaderAreaViewInfoClass)>& AProc) {
  if (HasHorzSizingEdge()) AProc(&TqvGridColumnHeaderHorzSizingEdgeViewInfo::StaticClass());
  if (HasFilterButton()) AProc(&TqvGridColumnHeaderFilterButtonViewInfo::StaticClass());
  if (HasSortingMark()) AProc(&TqvGridColumnHeaderSortingMarkViewInfo::StaticClass());
  if (HasGlyph()) AProc(&TqvGridColumnHeaderGlyphViewInfo::StaticClass());
}

void TqvGridColumnHeaderViewInfo::AddAreaViewInfo(TqvGridColumnHeaderAreaViewInfoClass AClass) {
  FAreas.emplace_back(AClass->Create(this));
}

bool TqvGridColumnHeaderViewInfo::HasAreasOnLeft() {
  return std::any_of(FAreas.begin(), FAreas.end(), [](const TOwned<TqvGridColumnHeaderAreaViewInfo>& area) {
    return area->OccupiesSpace() && area->GetAlignmentHorz() == taLeftJustify;
  });
}

bool TqvGridColumnHeaderViewInfo::HasAreasOnRight() {
  return std::any_of(FAreas.begin(), FAreas.end(), [](const TOwned<TqvGridColumnHeaderAreaViewInfo>& area) {
    return area->OccupiesSpace() && area->GetAlignmentHorz() == taRightJustify;
  });
}

bool TqvGridColumnHeaderViewInfo::HasFilterButton() { return FColumn->CanFilterFromHeader(); }

// A sizing edge is offered only in the column header band, not in other column containers.
bool TqvGridColumnHeaderViewInfo::HasHorzSizingEdge() {
  return FColumn->CanHorzSize() && GetContainerKind() == ckHeader;
}

bool TqvGridColumnHeaderViewInfo::HasSortingMark() { return FColumn->GetSortOrder() != soNone; }

bool TqvGridColumnHeaderViewInfo::HasGlyph() {
  TBitmap* glyph = FColumn->GetHeaderGlyph();
  return glyph && !glyph->GetEmpty();
}

TqvGridColumnHeaderAreaViewInfo* TqvGridColumnHeaderViewInfo::FindArea(TqvGridColumnHeaderAreaKind AKind) const {
  for (const TOwned<TqvGridColumnHeaderAreaViewInfo>& area : FAreas)
    if (area->GetKind() == AKind) return area.get();
  return nullptr;
}

// The text area starts as the content bounds, each area trims it in turn, and a gap is then left
// on each side that has a space-taking area. It needs the cell's bounds, so it runs after the base
// Calculate.
void TqvGridColumnHeaderViewInfo::CalculateAreas() {
  FTextAreaBounds = GetContentBounds();
  for (TOwned<TqvGridColumnHeaderAreaViewInfo>& area : FAreas) area->Calculate(GetBounds(), FTextAreaBounds);
  if (HasAreasOnLeft()) FTextAreaBounds.Left += TextAreaAreasGap;
  if (HasAreasOnRight()) FTextAreaBounds.Right -= TextAreaAreasGap;
}

// Visible when the cell's horizontal span overlaps the client: with a client from 0 to 500, a
// 40-wide cell at 490 is visible and one at 500 is not.
bool TqvGridColumnHeaderViewInfo::CalculateVisible(Integer ALeft, Integer AWidth) {
  const TRect client = FContainer->GetViewInfo()->GetClientBounds();
  SetVisible(ALeft < client.Right && client.Left < ALeft + AWidth);
  return GetVisible();
}

void TqvGridColumnHeaderViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // A width of -1 means the column's own width; visibility and neighbors are set before the base
  // calculation and areas after it, because they need the bounds.
  if (AWidth == -1) AWidth = GetWidth();
  CalculateVisible(ALeft, AWidth);
  FNeighbors = FContainer->GetItemBorders(FColumn);
  inherited::Calculate(ALeft, ATop, AWidth, AHeight);
  CalculateAreas();
}

TRect TqvGridColumnHeaderViewInfo::CalculateContentBounds() {
  return GetLookAndFeelPainter()->GetHeaderContentBounds(GetBounds(), GetCalculatedBorders());
}

// The text area and the areas move with the cell, and visibility is checked again because the
// shift can take the cell into or out of the client.
void TqvGridColumnHeaderViewInfo::Offset(Integer ADeltaX, Integer ADeltaY) {
  inherited::Offset(ADeltaX, ADeltaY);
  FTextAreaBounds = qvOffsetRect(FTextAreaBounds, ADeltaX, ADeltaY);
  for (TOwned<TqvGridColumnHeaderAreaViewInfo>& area : FAreas) area->Offset(ADeltaX, ADeltaY);
  CalculateVisible(GetBounds().Left, GetBounds().Width());
}

TAlignment TqvGridColumnHeaderViewInfo::GetAlignmentHorz() { return FColumn->GetHeaderAlignmentHorz(); }

TqvAlignmentVert TqvGridColumnHeaderViewInfo::GetAlignmentVert() { return FColumn->GetHeaderAlignmentVert(); }

void TqvGridColumnHeaderViewInfo::GetViewParams(TqvViewParams& AParams) { FContainer->GetViewParams(FColumn, AParams); }

TqvBorders TqvGridColumnHeaderViewInfo::GetBorders() {
  return GetLookAndFeelPainter()->GetHeaderBorderSides(FContainer->GetItemBorders(FColumn));
}

Integer TqvGridColumnHeaderViewInfo::GetBorderWidth(TqvBorder) { return GetLookAndFeelPainter()->GetHeaderBorderWidth(); }

bool TqvGridColumnHeaderViewInfo::GetMultiLine() { return FContainer->GetAutoHeight(); }

// A fixed height also paints text over several lines, but only auto height measures it that way in
// CalculateHeight.
bool TqvGridColumnHeaderViewInfo::GetMultiLinePainting() {
  return FContainer->GetAutoHeight() || FContainer->IsHeightAssigned();
}

bool TqvGridColumnHeaderViewInfo::GetShowEndEllipsis() {
  return FContainer->GetViewInfo()->GetGridView()->GetOptionsView()->GetHeaderEndEllipsis();
}

bool TqvGridColumnHeaderViewInfo::GetHotTrack() { return GetLookAndFeelPainter()->IsHeaderHotTracked(); }

// Areas answer first, so a hit on the filter button or sizing edge wins over the cell.
TOwned<TqvCustomGridHitTest> TqvGridColumnHeaderViewInfo::GetHitTest(TPoint P) {
  for (TOwned<TqvGridColumnHeaderAreaViewInfo>& area : FAreas)
    if (TOwned<TqvCustomGridHitTest> hitTest = area->GetHitTest(P)) return hitTest;
  return inherited::GetHitTest(P);
}

void TqvGridColumnHeaderViewInfo::InitHitTest(TqvCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  if (auto* columnHitTest = As<TqvCustomGridColumnHitTest>(AHitTest)) {
    columnHitTest->SetColumn(FColumn);
    columnHitTest->SetColumnContainerKind(GetContainerKind());
  }
}

bool TqvGridColumnHeaderViewInfo::IsOwnHitTest(TqvCustomGridHitTest* AHitTest) {
  auto* columnHitTest = As<TqvCustomGridColumnHitTest>(AHitTest);
  return inherited::IsOwnHitTest(AHitTest) && columnHitTest && columnHitTest->GetColumn() == FColumn &&
         columnHitTest->GetColumnContainerKind() == GetContainerKind();
}

TqvGridCellPainterClass TqvGridColumnHeaderViewInfo::GetPainterClass() {
  return &TqvGridColumnHeaderPainter::StaticClass();
}

bool TqvGridColumnHeaderViewInfo::HasCustomDraw() {
  return FColumn->HasCustomDrawHeader() || FContainer->GetViewInfo()->GetGridView()->HasCustomDrawColumnHeader();
}

// Same order as the footer cell: the column's handler, then the view's if not done; a destroyed
// cell returns true at once.
bool TqvGridColumnHeaderViewInfo::CustomDraw(TqvCanvas* ACanvas) {
  TqvGridTableView* view = FContainer->GetViewInfo()->GetGridView();
  TAliveToken alive = AliveToken();
  bool done = false;
  FColumn->DoCustomDrawHeader(ACanvas, this, done);
  if (!alive) return true;
  if (!done) view->DoCustomDrawColumnHeader(ACanvas, this, done);
  return done;
}

bool TqvGridColumnHeaderViewInfo::MouseDown(TqvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  // Only a single left click on a cell that can be pressed presses it; everything else goes to the
  // base.
  if (AButton != mbLeft || (AShift & ssDouble) || !CanPress()) return inherited::MouseDown(AHitTest, AButton, AShift);
  SetState(gcsPressed);
  return true;
}

bool TqvGridColumnHeaderViewInfo::MouseMove(TqvCustomGridHitTest* AHitTest, TShiftState AShift) {
  // While the mouse is captured the state follows the pointer: pressed while over this cell, hot
  // once it leaves.
  if (!HasMouseCapture()) return inherited::MouseMove(AHitTest, AShift);
  SetState(IsOwnHitTest(AHitTest) ? gcsPressed : gcsHot);
  return true;
}

bool TqvGridColumnHeaderViewInfo::MouseUp(TqvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  // The pressed look is cleared to normal when the mouse is captured or the cell is pressed;
  // otherwise the base handles the release.
  if (!HasMouseCapture() && GetState() != gcsPressed) return inherited::MouseUp(AHitTest, AButton, AShift);
  SetState(gcsNormal);
  return true;
}

// Painted pressed either for its own pressed state or when the controller reports this column as
// its pressed column.
bool TqvGridColumnHeaderViewInfo::IsPressed() {
  TqvGridTableController* controller = FContainer->GetViewInfo()->GetGridView()->GetController();
  return GetState() == gcsPressed || controller->GetPressedColumn() == FColumn;
}

// GetMaxWidth never returns less than the minimum width, so the clamp always lands between the
// two.
void TqvGridColumnHeaderViewInfo::CheckWidth(Integer& AWidth) {
  AWidth = std::min(std::max(AWidth, GetMinWidth()), GetMaxWidth());
}

Integer TqvGridColumnHeaderViewInfo::GetMinWidth() { return FContainer->GetColumnMinWidth(FColumn); }

// The last column may take what the minimum widths of the others leave; any other column what
// the widths before it and the minimum widths after it leave.
Integer TqvGridColumnHeaderViewInfo::GetMaxWidth() {
  // Without auto width there is no upper limit. With a client of 500 and three columns, the middle
  // one may take 500 minus the first column's width of 150 minus the last column's minimum of 50,
  // which is 300.
  if (!FContainer->IsAutoWidth()) return std::numeric_limits<Integer>::max();
  Integer width = FContainer->GetViewInfo()->GetClientWidth();
  const Integer index = GetIndex();
  const Integer count = FContainer->GetCount();
  const bool isLast = index == count - 1;
  for (Integer i = 0; i < count; ++i) {
    if (i == index) continue;
    TqvGridColumnHeaderViewInfo* other = FContainer->GetItem(i);
    width -= (i < index && !isLast) ? other->GetWidth() : other->GetMinWidth();
  }
  return std::max(width, GetMinWidth());
}

String TqvGridColumnHeaderViewInfo::GetText() { return FColumn->GetCaption(); }

// The painter's width for the caption comes with one gap; that gap is dropped when no area sits on
// the left and a second one added when an area sits on the right, then the widths of space-taking
// areas are added. A cell with one 16-wide right area needs the text width plus two gaps plus 16.
Integer TqvGridColumnHeaderViewInfo::CalculateNeededWidth() {
  TqvViewParams params;
  FContainer->GetViewParams(FColumn, params);
  TqvLookAndFeelPainterClass painter = FContainer->GetViewInfo()->GetLookAndFeelPainter();
  const TqvBorders borders = painter->GetHeaderBorderSides(FContainer->GetItemBorders(FColumn));
  Integer width = painter->GetHeaderWidthForText(FContainer->GetViewInfo()->GetCanvas(), borders, GetText(),
                                                params.Font) + TextAreaAreasGap;
  if (!HasAreasOnLeft()) width -= TextAreaAreasGap;
  if (HasAreasOnRight()) width += TextAreaAreasGap;
  for (const TOwned<TqvGridColumnHeaderAreaViewInfo>& area : FAreas)
    if (area->OccupiesSpace()) width += area->GetSize().cx;
  return width;
}

// The height starts from one line of the column's font. With auto height, the caption is wrapped
// at the width left after the fixed 4, the side borders and the space-taking areas, kept at least
// 1, and the taller of the line and the wrapped text is used.
Integer TqvGridColumnHeaderViewInfo::CalculateHeight() {
  TqvViewParams params;
  FContainer->GetViewParams(FColumn, params);
  TqvGridTableViewInfo* viewInfo = FContainer->GetViewInfo();
  TqvCanvas* canvas = viewInfo->GetCanvas();
  if (params.Font) canvas->SetFont(params.Font);
  Integer textHeight = canvas->FontHeight(params.Font);
  if (FContainer->GetAutoHeight()) {
    TqvLookAndFeelPainterClass painter = viewInfo->GetLookAndFeelPainter();
    const TqvBorders borders = painter->GetHeaderBorderSides(FContainer->GetItemBorders(FColumn));
    Integer textWidth = GetWidth() - 4;
    if (borders & qvBorder(bLeft)) textWidth -= painter->GetHeaderBorderWidth();
    if (borders & qvBorder(bRight)) textWidth -= painter->GetHeaderBorderWidth();
    for (const TOwned<TqvGridColumnHeaderAreaViewInfo>& area : FAreas)
      if (area->OccupiesSpace()) textWidth -= area->GetSize().cx;
    TRect r = Rect(0, 0, std::max<Integer>(1, textWidth), 0);
    canvas->CalcTextRect(GetText(), r, tfWordBreak);
    textHeight = std::max(textHeight, r.Height());
  }
  return viewInfo->GetLookAndFeelPainter()->GetHeaderHeightForFont(textHeight);
}

// Hands the auto-width calculation the cell's minimum width, current width and whether it may be
// resized.
void TqvGridColumnHeaderViewInfo::InitAutoWidthItem(TqvAutoWidthItem* AItem) {
  AItem->MinWidth = GetMinWidth();
  AItem->Width = GetWidth();
  AItem->Fixed = IsFixed();
}

bool TqvGridColumnHeaderViewInfo::IsFixed() { return FColumn->HasFixedWidth(); }

Integer TqvGridColumnHeaderViewInfo::GetIndex() { return FColumn->GetVisibleIndex(); }

Integer TqvGridColumnHeaderViewInfo::GetWidth() {
  // -1 means not yet known; SetWidth replaces the cached value and clears the real width so it is
  // worked out again.
  if (FWidth == -1) FWidth = FContainer->GetColumnWidth(FColumn);
  return FWidth;
}

void TqvGridColumnHeaderViewInfo::SetWidth(Integer AValue) {
  FWidth = AValue;
  FRealWidth = 0;
  inherited::SetWidth(AValue);
}

Integer TqvGridColumnHeaderViewInfo::GetRealWidth() {
  // 0 means not yet known. The leftmost column's cell width includes the level indents, which are
  // left out here: a cell width of 116 with indents of 16 gives 100, the value AssignColumnWidths
  // writes back to the column.
  if (FRealWidth == 0) FRealWidth = GetWidth() - (FColumn->IsMostLeft() ? FContainer->GetLevelIndent() : 0);
  return FRealWidth;
}

// ---------------------------------------------------------------------------------------------
// Bands of column cells

TqvGridColumnContainerViewInfo::TqvGridColumnContainerViewInfo(TqvGridTableViewInfo* AViewInfo)
    : TqvCustomGridPartViewInfo(AViewInfo) {}

TqvGridColumnContainerViewInfo::~TqvGridColumnContainerViewInfo() = default;

void TqvGridColumnContainerViewInfo::BeforeCalculate() {
  // All cells are discarded and recreated on their next GetItem, one slot per current column; the
  // cached item height is dropped too.
  FItems.clear();
  FItems.resize(static_cast<size_t>(std::max<Integer>(0, GetCount())));
  FItemHeight = -1;
}

TqvGridColumnHeaderViewInfo* TqvGridColumnContainerViewInfo::GetItem(Integer AIndex) {
  // If the number of columns changed since the last BeforeCalculate, all cells are rebuilt. at()
  // throws for an index out of range.
  if (static_cast<Integer>(FItems.size()) != GetCount()) BeforeCalculate();
  TOwned<TqvGridColumnHeaderViewInfo>& item = FItems.at(static_cast<size_t>(AIndex));
  if (!item) item.reset(GetItemClass()->Create(this, GetColumn(AIndex)));
  return item.get();
}

TqvGridColumnHeaderViewInfo* TqvGridColumnContainerViewInfo::GetInternalItem(Integer AIndex) {
  // Returns only cells already made, never creating one; null for an index out of range or a cell
  // not yet made, so painting and hit testing skip cells never built.
  if (AIndex < 0 || AIndex >= static_cast<Integer>(FItems.size())) return nullptr;
  return FItems[static_cast<size_t>(AIndex)].get();
}

// Searches the visible columns in order and creates the cell if needed; null when the column is
// not among them.
TqvGridColumnHeaderViewInfo* TqvGridColumnContainerViewInfo::FindItem(TqvGridColumn* AColumn) {
  for (Integer i = 0; i < GetCount(); ++i)
    if (GetColumn(i) == AColumn) return GetItem(i);
  return nullptr;
}

TqvGridColumnHeaderViewInfo* TqvGridColumnContainerViewInfo::FindItemAt(TPoint P) {
  for (const TOwned<TqvGridColumnHeaderViewInfo>& item : FItems)
    if (item && item->GetVisible() && item->GetBounds().Contains(P)) return item.get();
  return nullptr;
}

Integer TqvGridColumnContainerViewInfo::GetLevelIndent() { return GetViewInfo()->GetLevelIndentsWidth(); }

Integer TqvGridColumnContainerViewInfo::GetColumnMinWidth(TqvGridColumn* AColumn) {
  // The leftmost column also holds the grouping level indents, so both its minimum and its width
  // include them.
  return AColumn->GetMinWidth() + (AColumn->IsMostLeft() ? GetLevelIndent() : 0);
}

Integer TqvGridColumnContainerViewInfo::GetColumnWidth(TqvGridColumn* AColumn) {
  return AColumn->GetWidth() + (AColumn->IsMostLeft() ? GetLevelIndent() : 0);
}

Integer TqvGridColumnContainerViewInfo::CalculateItemHeight() {
  Integer height = 0;
  // The tallest cell sets the band's item height; with no cells it falls back to one text line in
  // the band's default font.
  for (Integer i = 0; i < GetCount(); ++i) height = std::max(height, GetItem(i)->CalculateHeight());
  if (height != 0) return height;
  TqvViewParams params;
  GetViewParams(nullptr, params);
  return GetViewInfo()->GetLookAndFeelPainter()->GetHeaderHeightForFont(GetViewInfo()->GetTextLineHeight(params.Font));
}

Integer TqvGridColumnContainerViewInfo::GetItemHeight() {
  if (FItemHeight == -1) FItemHeight = CalculateItemHeight();
  return FItemHeight;
}

TRect TqvGridColumnContainerViewInfo::GetZonesAreaBounds() {
  TRect r = GetBounds();
  r.Right = GetViewInfo()->GetClientBounds().Right;
  return r;
}

// Slice i ends at the middle of cell i; the last slice ends at the area's right edge.
Integer TqvGridColumnContainerViewInfo::GetZone(const TPoint& APoint) {
  // -1 when the band has no height or the point lies outside the zones area. With cells from 0 to
  // 100 and 100 to 200, x = 40 is zone 0, x = 120 zone 1 and x = 170 zone 2, the count.
  if (GetHeight() == 0) return -1;
  const TRect area = GetZonesAreaBounds();
  if (!area.Contains(APoint)) return -1;
  for (Integer i = 0; i < GetCount(); ++i) {
    const TRect& cell = GetItem(i)->GetBounds();
    if (APoint.X < (cell.Left + cell.Right) / 2) return i;
  }
  return GetCount();
}

TRect TqvGridColumnContainerViewInfo::GetZoneArrowsPlace(Integer AZone) {
  // A band without cells uses its whole bounds; the zone after the last cell, or any index out of
  // range, gives a zero-width rect at the last cell's right edge.
  if (GetCount() == 0) return GetBounds();
  if (AZone >= 0 && AZone < GetCount()) return GetItem(AZone)->GetBounds();
  TRect r = GetItem(GetCount() - 1)->GetBounds();
  r.Left = r.Right;
  return r;
}

// A cell's sub-area (a sizing edge) may reach out of the band: the cells answer first.
TOwned<TqvCustomGridHitTest> TqvGridColumnContainerViewInfo::GetHitTest(TPoint P) {
  // A band with no height is never hit. Visible cells answer first; the band itself is hit only
  // when it has a hit test class and contains the point.
  if (GetHeight() == 0) return nullptr;
  for (const TOwned<TqvGridColumnHeaderViewInfo>& item : FItems)
    if (item && item->GetVisible())
      if (TOwned<TqvCustomGridHitTest> hitTest = item->GetHitTest(P)) return hitTest;
  TqvGridHitTestClass hitTestClass = GetHitTestClass();
  if (!hitTestClass || !GetBounds().Contains(P)) return nullptr;
  TOwned<TqvCustomGridHitTest> hitTest = TqvCustomGridHitTest::Make(hitTestClass, P);
  GetViewInfo()->InitHitTest(hitTest.get());
  return hitTest;
}

bool TqvGridColumnContainerViewInfo::DrawBackground(TqvCanvas* ACanvas, const TRect& R) {
  // false when no bitmap is set, so the caller falls back to a plain fill.
  TBitmap* bitmap = GetBackgroundBitmap();
  if (!bitmap) return false;
  ACanvas->FillRectWithBitmap(R, bitmap);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Header

Integer TqvGridHeaderViewInfoSpecific::GetItemHeight() { return FContainerViewInfo->GetItemHeight(); }

TqvGridTableViewInfo* TqvGridHeaderViewInfoSpecific::GetGridViewInfo() const { return FContainerViewInfo->GetViewInfo(); }

TqvGridHeaderViewInfo::TqvGridHeaderViewInfo(TqvGridTableViewInfo* AViewInfo)
    : TqvGridColumnContainerViewInfo(AViewInfo),
      FSpecific(AViewInfo->GetHeaderViewInfoSpecificClass()->Create(this)) {
  // The specific helper's class comes from the view info; BeforeCalculate sizes the cell list to
  // the current columns right away.
  BeforeCalculate();
}

TqvGridHeaderViewInfo::~TqvGridHeaderViewInfo() = default;

void TqvGridHeaderViewInfo::BeforeCalculate() {
  // Also makes the next use of column widths work them out again.
  inherited::BeforeCalculate();
  FColumnWidthsCalculated = false;
}

bool TqvGridHeaderViewInfo::GetVisible() { return GetViewInfo()->GetGridView()->GetOptionsView()->GetHeader(); }

Integer TqvGridHeaderViewInfo::GetCount() { return GetViewInfo()->GetGridView()->GetVisibleColumnCount(); }

TqvGridColumn* TqvGridHeaderViewInfo::GetColumn(Integer AIndex) {
  return GetViewInfo()->GetGridView()->GetVisibleColumn(AIndex);
}

// The leftmost column has no left border and the rightmost no right border; a single column has
// neither.
TqvBorders TqvGridHeaderViewInfo::GetItemBorders(TqvGridColumn* AColumn) {
  TqvBorders result = 0;
  if (!AColumn->IsMostLeft()) result |= qvBorder(bLeft);
  if (!AColumn->IsMostRight()) result |= qvBorder(bRight);
  return result;
}

void TqvGridHeaderViewInfo::GetViewParams(TqvGridColumn* AColumn, TqvViewParams& AParams) {
  GetViewInfo()->GetGridView()->GetStyles()->GetHeaderParams(AColumn, AParams);
}

bool TqvGridHeaderViewInfo::IsAutoWidth() { return GetViewInfo()->GetGridView()->GetOptionsView()->GetColumnAutoWidth(); }

bool TqvGridHeaderViewInfo::GetAutoHeight() { return GetViewInfo()->GetGridView()->GetOptionsView()->GetHeaderAutoHeight(); }

bool TqvGridHeaderViewInfo::IsHeightAssigned() { return GetViewInfo()->GetGridView()->GetOptionsView()->GetHeaderHeight() != 0; }

// The client is shared out in proportion to the columns' widths; fixed columns keep theirs.
void TqvGridHeaderViewInfo::CalculateAutoWidths() {
  // Each cell's new width is set through SetWidth, which also clears its real width so it follows
  // the new value.
  const Integer count = GetCount();
  TqvAutoWidthObject autoWidth(count);
  for (Integer i = 0; i < count; ++i) GetItem(i)->InitAutoWidthItem(autoWidth.AddItem());
  autoWidth.AvailableWidth = GetViewInfo()->GetClientWidth();
  autoWidth.Calculate();
  for (Integer i = 0; i < count; ++i) GetItem(i)->SetWidth(autoWidth.GetItem(i)->AutoWidth);
}

void TqvGridHeaderViewInfo::CalculateColumnWidths() {
  if (IsAutoWidth()) CalculateAutoWidths();
}

Integer TqvGridHeaderViewInfo::CalculateItemHeight() {
  // Widths are settled before heights because auto height wraps each caption at its cell's width;
  // an assigned height skips measuring.
  CheckColumnWidths();
  if (IsHeightAssigned()) return GetViewInfo()->GetGridView()->GetOptionsView()->GetHeaderHeight();
  return inherited::CalculateItemHeight();
}

void TqvGridHeaderViewInfo::CheckColumnWidths() {
  // Column widths are worked out once per calculation; BeforeCalculate clears the flag.
  if (FColumnWidthsCalculated) return;
  FColumnWidthsCalculated = true;
  CalculateColumnWidths();
}

Integer TqvGridHeaderViewInfo::CalculateHeight() { return FSpecific->GetHeight(); }

Integer TqvGridHeaderViewInfo::CalculateWidth() {
  // The sum of the cell widths after any auto widths; the footer takes this as its own width.
  CheckColumnWidths();
  Integer width = 0;
  for (Integer i = 0; i < GetCount(); ++i) width += GetItem(i)->GetWidth();
  return width;
}

void TqvGridHeaderViewInfo::CalculateItems() {
  const TRect area = GetItemsAreaBounds();
  // Cells are laid out left to right from the items area's left, moved back by the horizontal
  // scroll position; -1 lets each cell use its column's width. With a left of 0, a scroll of 30
  // and widths of 100 and 80, the cells start at -30 and 70.
  Integer x = area.Left - GetViewInfo()->GetLeftPos();
  for (Integer i = 0; i < GetCount(); ++i) {
    TqvGridColumnHeaderViewInfo* item = GetItem(i);
    item->Calculate(x, area.Top, -1, GetItemHeight());
    x += item->GetWidth();
  }
}

TRect TqvGridHeaderViewInfo::GetZonesAreaBounds() {
  // The zones area reaches a margin above and below the band, so points just off the band still
  // find a zone.
  TRect r = inherited::GetZonesAreaBounds();
  r.Top -= ZonesAreaMargin;
  r.Bottom += ZonesAreaMargin;
  return r;
}

void TqvGridHeaderViewInfo::AssignColumnWidths() {
  TqvGridTableView* view = GetViewInfo()->GetGridView();
  // The widths are written back inside an update scope, so the view updates once for all columns.
  TUpdateScope update(view);
  for (Integer i = 0; i < GetCount(); ++i) GetColumn(i)->SetWidth(GetItem(i)->GetRealWidth());
}

Integer TqvGridHeaderViewInfo::GetColumnRealWidth(TqvGridColumn* AColumn) {
  // A column without a cell reports its own width.
  CheckColumnWidths();
  TqvGridColumnHeaderViewInfo* item = FindItem(AColumn);
  return item ? item->GetRealWidth() : AColumn->GetWidth();
}

Integer TqvGridHeaderViewInfo::GetItemBestFitWidth(TqvGridColumn* AColumn) {
  TqvGridColumnHeaderViewInfo* item = FindItem(AColumn);
  return item ? item->CalculateNeededWidth() : 0;
}

TBitmap* TqvGridHeaderViewInfo::GetBackgroundBitmap() {
  return GetViewInfo()->GetGridView()->GetBackgroundBitmaps()->GetBitmap(TqvGridTableBackgroundBitmaps::bbHeader);
}

// ---------------------------------------------------------------------------------------------
// Painting the header

TqvButtonState TqvGridColumnHeaderPainter::GetState() {
  // Drawn normal unless painting to the main canvas; the pressed look overrides the cell's own
  // state.
  if (!IsMainCanvasInUse()) return qvbsNormal;
  if (GetViewInfo()->IsPressed()) return qvbsPressed;
  return GridCellStateToButtonState(GetViewInfo()->GetState());
}

void TqvGridColumnHeaderPainter::DrawContent() {
  TqvGridColumnHeaderViewInfo* cell = GetViewInfo();
  TqvGridColumnContainerViewInfo* header = cell->GetContainer();
  const TqvViewParams& params = cell->GetCalculatedParams();
  // The callback lets the look-and-feel painter fill the cell's background from the band's bitmap.
  cell->GetLookAndFeelPainter()->DrawHeader(
      GetCanvas(), cell->GetBounds(), cell->GetTextAreaBounds(), cell->GetNeighbors(), cell->GetCalculatedBorders(),
      GetState(), cell->GetCalculatedAlignmentHorz(), cell->GetCalculatedAlignmentVert(),
      cell->GetCalculatedMultiLinePainting(), cell->GetShowEndEllipsis(), cell->GetCalculatedText(), params.Font,
      params.TextColor, params.Color,
      [header](TqvCanvas* ACanvas, const TRect& R) { return header->DrawBackground(ACanvas, R); });
  DrawAreas();
}

void TqvGridColumnHeaderPainter::DrawAreas() {
  TqvGridColumnHeaderViewInfo* cell = GetViewInfo();
  for (Integer i = 0; i < cell->GetAreaCount(); ++i) cell->GetArea(i)->Paint(GetCanvas());
}

void TqvGridColumnHeaderPainter::AfterPaint() {
  // The pressed overlay goes on after the content and areas so it covers them.
  if (GetState() == qvbsPressed)
    GetViewInfo()->GetLookAndFeelPainter()->DrawHeaderPressed(GetCanvas(), GetViewInfo()->GetBounds());
  inherited::AfterPaint();
}

void TqvGridColumnContainerPainter::Paint() {
  // Painting is clipped to the band and the painter picks whether items or background go first;
  // the old clip is then restored and the band left out of it, so later painting does not overdraw
  // the band.
  TOwned<TqvRegion> clip = FCanvas->GetClipRegion();
  FCanvas->IntersectClipRect(FViewInfo->GetBounds());
  if (DrawItemsFirst()) {
    DrawItems();
    DrawBackground();
  } else {
    DrawBackground();
    DrawItems();
  }
  FCanvas->SetClipRegion(std::move(clip), roCopy);
  FCanvas->ExcludeClipRect(FViewInfo->GetBounds());
}

bool TqvGridHeaderPainter::DrawItemsFirst() {
  return GetViewInfo()->GetViewInfo()->GetLookAndFeelPainter()->HeaderItemsBeforeBackground();
}

void TqvGridHeaderPainter::DrawBackground() {
  TqvGridColumnContainerViewInfo* header = GetViewInfo();
  // Custom drawing comes first, then the header bitmap; only if neither paints is the band filled
  // with its style color.
  if (header->DoCustomDrawBackground(GetCanvas())) return;
  if (header->DrawBackground(GetCanvas(), header->GetBounds())) return;
  TqvViewParams params;
  header->GetViewParams(nullptr, params);
  GetCanvas()->SetBrushColor(params.Color);
  GetCanvas()->FillRect(header->GetBounds());
}

void TqvGridHeaderPainter::DrawItems() {
  TqvGridColumnContainerViewInfo* header = GetViewInfo();
  // Only cells already made are painted.
  for (Integer i = 0; i < header->GetCount(); ++i)
    if (TqvGridColumnHeaderViewInfo* cell = header->GetInternalItem(i)) cell->Paint(GetCanvas());
}

void TqvGridTablePainter::DrawHeader() {
  auto* viewInfo = GetViewInfo();
  TqvGridHeaderViewInfo* header = viewInfo->GetHeaderViewInfo();
  // Nothing is painted for a missing or zero-height header; a painted header is kept out of the
  // background fill.
  if (!header || header->GetHeight() == 0) return;
  TqvGridHeaderPainter(GetCanvas(), header).Paint();
  ExcludeFromBackground(header->GetBounds());
}
