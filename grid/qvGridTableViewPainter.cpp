// Painting the table view: its bands through the look-and-feel painter in a fixed order, the
// rows, and the grid lines of all cells drawn together after them.
#include "grid/qvGridTableView.h"
#include "grid/qvGrid.h"
#include "platform/os/Windows.h"
#include "platform/rtl/Scopes.h"

// Paints the table view's bands (group-by box, filter box, indicator, header and footer) one after
// another, each through its own painter on the shared canvas, and takes each painted band out of
// the background so later painting leaves it alone. Rows are then painted with grid-line
// collection switched on: data cells hand their border rectangles to the table painter instead of
// drawing them, and all collected lines go out in one PolyPolyline call at the end. The file also
// decides when scrolling may shift the window's pixels with ScrollWindowEx instead of repainting,
// and routes TqvGridTableView::Offset through those faster paths.
QJ_IMPLEMENT_CLASS(TqvGridDataCellPainter)
QJ_IMPLEMENT_CLASS(TqvGridGroupByBoxPainter)
QJ_IMPLEMENT_CLASS(TqvGridFooterCellPainter)
QJ_IMPLEMENT_CLASS(TqvGridFilterCloseButtonPainter)
QJ_IMPLEMENT_CLASS(TqvGridFilterActivateButtonPainter)
QJ_IMPLEMENT_CLASS(TqvGridFilterCustomizeButtonPainter)
QJ_IMPLEMENT_CLASS(TqvGridFilterPainter)
QJ_IMPLEMENT_CLASS(TqvGridIndicatorPainter)
QJ_IMPLEMENT_CLASS(TqvGridIndicatorHeaderItemPainter)
QJ_IMPLEMENT_CLASS(TqvGridIndicatorRowItemPainter)
QJ_IMPLEMENT_CLASS(TqvGridIndicatorFooterItemPainter)
QJ_IMPLEMENT_CLASS(TqvGridFooterPainter)

namespace {
// Looks up one of the view's per-part background bitmaps by index; every caller in this file
// treats a null or empty result as having no bitmap.
TBitmap* PartBitmap(TqvGridTableViewInfo* AViewInfo, Integer AIndex) {
  return AViewInfo->GetGridView()->GetBackgroundBitmaps()->GetBitmap(AIndex);
}

// R tiled with ABitmap, or filled with AColor without one.
void FillPartBackground(TqvCanvas* ACanvas, const TRect& R, TBitmap* ABitmap, TColor AColor) {
  // An empty bitmap counts as none, so the plain color fill is used instead.
  if (ABitmap && !ABitmap->GetEmpty()) {
    ACanvas->FillRectWithBitmap(R, ABitmap);
    return;
  }
  ACanvas->SetBrushColor(AColor);
  ACanvas->FillRect(R);
}

void DrawPartText(TqvCanvas* ACanvas, const String& AText, const TRect& R, const TqvViewParams& AParams) {
  // Empty text draws nothing and leaves the font and brush untouched; the group-by box relies on
  // this once columns are grouped.
  if (AText.empty()) return;
  // With no font in the params the canvas keeps its current font, but it still takes the text
  // color.
  if (AParams.Font) ACanvas->SetFont(AParams.Font);
  ACanvas->GetFont()->SetColor(AParams.TextColor);
  // A clear brush lets the text lie over the background already painted; the solid style is
  // restored afterwards for the fills that follow.
  ACanvas->GetBrush()->SetStyle(bsClear);
  ACanvas->DrawText(AText, R, tfVCenter | tfSingleLine | tfEndEllipsis);
  ACanvas->GetBrush()->SetStyle(bsSolid);
}
// The state on the view's own canvas; a picture elsewhere shows the button at rest.
TqvButtonState FilterButtonState(TqvCustomGridCellPainter* APainter) {
  // Every caller in this file is a filter button painter, so the view info is a filter button
  // here.
  auto* button = static_cast<TqvCustomGridFilterButtonViewInfo*>(APainter->GetViewInfo());
  return APainter->IsMainCanvasInUse() ? button->GetButtonState() : qvbsNormal;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Data cells' grid lines

TqvGridCellPainterClass TqvGridDataCellViewInfo::GetPainterClass() { return &TqvGridDataCellPainter::StaticClass(); }

// The table painter's collector is used only when the view's painter is a TqvGridTablePainter;
// otherwise, or while collection is off, the cell draws its own border.
void TqvGridDataCellPainter::DrawBorder(TqvBorder ASide) {
  auto* painter = dynamic_cast<TqvGridTablePainter*>(GetViewInfo()->GetGridView()->GetPainter());
  if (!painter || !painter->AddGridLine(GetViewInfo()->GetBorderBounds(ASide))) inherited::DrawBorder(ASide);
}

TqvGridTableViewInfo* TqvGridTablePainter::GetViewInfo() const {
  return static_cast<TqvGridTableViewInfo*>(inherited::GetViewInfo());
}

// Returns false outside the row phase of PaintContent, telling the caller to draw the line itself;
// inside it the rectangle is kept for DrawGridLines.
bool TqvGridTablePainter::AddGridLine(const TRect& R) {
  if (!FCollectingGridLines) return false;
  FGridLines.push_back(R);
  return true;
}

// Turns each collected rectangle into a two-point segment and draws all of them at once with the
// grid line color and a one-pixel pen.
void TqvGridTablePainter::DrawGridLines() {
  if (FGridLines.empty()) return;
  std::vector<TPoint> points;
  // Each polyline has exactly two points, so counts holds one 2 per rectangle.
  std::vector<DWORD> counts(FGridLines.size(), 2);
  points.reserve(FGridLines.size() * 2);
  for (const TRect& r : FGridLines) {
    points.push_back(TPoint{r.Left, r.Top});
    // A rectangle one pixel high becomes a horizontal segment running to Right; any other is taken
    // as vertical, running down to Bottom. E.g. (10,5,60,6) gives (10,5)-(60,5), while
    // (10,5,11,25) gives (10,5)-(10,25).
    points.push_back(r.Height() == 1 ? TPoint{r.Right, r.Top} : TPoint{r.Left, r.Bottom});
  }
  TqvCanvas* canvas = GetCanvas();
  canvas->GetPen()->SetColor(GetViewInfo()->GetGridLineColor());
  canvas->GetPen()->SetWidth(1);
  canvas->GetCanvas()->PolyPolyline(points, counts);
}

// For bands that must stay out of everything painted later: removed from the background fill and
// also clipped off the canvas.
void TqvGridTablePainter::ExcludeBand(const TRect& R) {
  ExcludeFromBackground(R);
  GetCanvas()->ExcludeClipRect(R);
}

// ---------------------------------------------------------------------------------------------
// Paint order

void TqvGridTablePainter::PaintContent() {
  // Bands paint before the rows and each takes its bounds out of the background; the filter box,
  // indicator and footer are clipped off as well.
  DrawGroupByBox();
  DrawFilterBox();
  DrawIndicator();
  DrawHeader();
  DrawFooter();
  // Starts from an empty list so that lines from an earlier paint are not drawn a second time.
  FGridLines.clear();
  FCollectingGridLines = true;
  // Turns collection off and drops the list however this method ends, including a throw from the
  // inherited paint, so DrawBorder calls made outside a paint draw directly.
  TFinally endCollecting([this] {
    FCollectingGridLines = false;
    FGridLines.clear();
  });
  inherited::PaintContent();
  // Drawn last, so the grid lines lie on top of every cell background.
  DrawGridLines();
}

// Allows pixel scrolling only when shifted pixels would still be correct; every false answer means
// a full repaint through the inherited offset.
bool TqvGridTablePainter::CanScrollWindow(bool AVertical) {
  auto* viewInfo = GetViewInfo();
  TqvGridTableView* view = viewInfo->GetGridView();
  auto hasBitmap = [viewInfo](Integer AIndex) {
    TBitmap* bitmap = PartBitmap(viewInfo, AIndex);
    return bitmap && !bitmap->GetEmpty();
  };
  // With auto record height, neither direction is scrolled by moving pixels.
  if (viewInfo->GetRecordsViewInfo()->GetAutoRecordHeight()) return false;
  if (hasBitmap(TqvGridTableBackgroundBitmaps::bbFooter)) return false;
  // Vertical scrolling needs only the two checks above; the checks below apply to horizontal
  // scrolling alone.
  if (AVertical) return true;
  if (view->HasVisibleDetailLevels() || hasBitmap(TqvGridTableBackgroundBitmaps::bbHeader)) return false;
  TqvGridTableOptionsView* options = view->GetOptionsView();
  // A new-item row showing info text blocks horizontal pixel scrolling; a new-item row with empty
  // text does not.
  return !(options->GetNewItemRow() && !options->GetNewItemRowInfoText().empty());
}

// The whole scroll area is both moved and clipped: pixels leave it at one edge and the strip at
// the other comes free.
bool TqvGridTablePainter::ScrollRecords(Integer ADelta) {
  TqvGridSite* site = GetSite();
  // Returns false for a zero delta, a site without a window handle, or a view that forbids pixel
  // scrolling, so Offset falls back to the inherited path.
  if (ADelta == 0 || !site || !site->HandleAllocated() || !CanScrollWindow(true)) return false;
  auto* viewInfo = GetViewInfo();
  TqvCustomGridTableController* controller = viewInfo->GetController();
  // Without a focused record the rectangle leaves the old first row, whose invalid area moves
  // with the pixels.
  if (!controller->GetFocusedRecord()) controller->InvalidateFocusStandIn();
  TRect scrollRect, uncovered;
  // For a positive delta the rectangles are read from the layout before DoOffset; for a negative
  // one they are read after it.
  if (ADelta > 0) viewInfo->GetVScrollRects(ADelta, scrollRect, uncovered);
  viewInfo->DoOffset(ADelta, 0, 0);
  if (ADelta < 0) viewInfo->GetVScrollRects(ADelta, scrollRect, uncovered);
  const TRect area = viewInfo->GetVScrollAreaBounds();
  // The pixel distance comes from the records layout once DoOffset has run, not from ADelta, which
  // counts records.
  const Integer distance = viewInfo->GetRecordsViewInfo()->GetLastScrollDistance();
  // Moves the pixels of the area vertically by distance, with the area as both scroll and clip
  // rectangle; SW_INVALIDATE and SW_ERASE mark the uncovered part for repaint.
  ScrollWindowEx(site->GetHandle(), 0, distance, &area, &area, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  InvalidateRect(uncovered);
  // The focused row is invalidated as well, so its focus drawing is redone at its new place.
  InvalidateFocusRectRow();
  return true;
}

void TqvGridTablePainter::InvalidateFocusRectRow() {
  TqvCustomGridTableController* controller = GetViewInfo()->GetController();
  if (TqvCustomGridRecord* focused = controller->GetFocusedRecord()) {
    // A focused record without row view info invalidates nothing.
    if (TqvCustomGridRecordViewInfo* row = focused->GetViewInfo()) InvalidateRect(row->GetBounds());
  } else {
    controller->InvalidateFocusStandIn();
  }
}

// The header, the rows and the footer move sideways inside the horizontal scroll area; the strip
// that comes free repaints at once, so that the next step moves finished pixels.
bool TqvGridTablePainter::ScrollHorizontally(Integer AShiftX) {
  TqvGridSite* site = GetSite();
  if (AShiftX == 0 || !site || !site->HandleAllocated() || !CanScrollWindow(false)) return false;
  auto* viewInfo = GetViewInfo();
  // Unlike ScrollRecords, the offset is always applied before the rectangles are read.
  viewInfo->DoOffset(0, AShiftX, 0);
  TRect scrollRect, uncovered;
  viewInfo->GetHScrollRects(AShiftX, scrollRect, uncovered);
  const TRect area = viewInfo->GetHScrollAreaBounds();
  // A positive AShiftX moves the pixels to the right.
  ScrollWindowEx(site->GetHandle(), AShiftX, 0, &area, &area, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  InvalidateRect(uncovered);
  InvalidateFocusRectRow();
  // The footer's frame stands at the client's edges while its cells move.
  if (TqvGridFooterViewInfo* footer = viewInfo->GetFooterViewInfo(); footer && footer->GetHeight() != 0)
    InvalidateRect(footer->GetBounds());
  // Update is the last step, after all invalidations, so one immediate paint covers the strip, the
  // focused row and the footer together.
  site->Update();
  return true;
}

// Pixel scrolling is tried only for pure moves: records with no shift, or a horizontal shift on
// its own. Any mixed call, or a refused fast path, goes to the inherited offset; e.g.
// Offset(0,0,0) is refused by both paths and reaches the inherited call.
void TqvGridTableView::Offset(Integer ARecordCountDelta, Integer AShiftX, Integer AShiftY) {
  auto* painter = static_cast<TqvGridTablePainter*>(GetPainter());
  if (AShiftX == 0 && AShiftY == 0 && painter->ScrollRecords(ARecordCountDelta)) return;
  if (ARecordCountDelta == 0 && AShiftY == 0 && painter->ScrollHorizontally(AShiftX)) return;
  inherited::Offset(ARecordCountDelta, AShiftX, AShiftY);
}

// ---------------------------------------------------------------------------------------------
// Bands

void TqvGridTablePainter::DrawGroupByBox() {
  TqvGridGroupByBoxViewInfo* box = GetViewInfo()->GetGroupByBoxViewInfo();
  // A missing or zero-height box paints nothing and excludes nothing.
  if (!box || box->GetHeight() == 0) return;
  TqvGridGroupByBoxPainter(GetCanvas(), box).Paint();
  // Only taken out of the background; unlike the other bands here, the box is not clipped off.
  ExcludeFromBackground(box->GetBounds());
}

void TqvGridGroupByBoxPainter::DrawBackground() {
  inherited::DrawBackground();
  auto* box = static_cast<TqvGridGroupByBoxViewInfo*>(GetViewInfo());
  TqvViewParams params;
  box->GetViewParams(nullptr, params);
  DrawPartText(GetCanvas(), box->GetText(), box->GetTextBounds(), params);
  // DrawItemsFirst picks where connectors go: drawn here, before the items, when it is true, or in
  // DrawItems, after them, when it is false.
  if (DrawItemsFirst()) DrawConnectors();
}

void TqvGridGroupByBoxPainter::DrawItems() {
  inherited::DrawItems();
  if (!DrawItemsFirst()) DrawConnectors();
}

// Draws an L-shaped connector from each grouped cell towards the next: a one-pixel vertical line
// ConnectorInset left of the cell's right edge, reaching ConnectorLength below it, then a
// one-pixel horizontal line at that depth running to ConnectorLength past the right edge.
void TqvGridGroupByBoxPainter::DrawConnectors() {
  TqvGridColumnContainerViewInfo* box = GetViewInfo();
  TqvCanvas* canvas = GetCanvas();
  canvas->SetBrushColor(clBtnText);
  // n cells get n - 1 connectors, so the last cell gets none; zero or one cell gets no connectors
  // at all.
  for (Integer i = 0; i + 1 < box->GetCount(); ++i) {
    const TRect cell = box->GetItem(i)->GetBounds();
    const Integer x = cell.Right - ConnectorInset;
    canvas->FillRect(Rect(x, cell.Bottom, x + 1, cell.Bottom + ConnectorLength));
    canvas->FillRect(Rect(x, cell.Bottom + ConnectorLength - 1, cell.Right + ConnectorLength, cell.Bottom + ConnectorLength));
  }
}

void TqvGridTablePainter::DrawFilterBox() {
  TqvGridFilterViewInfo* box = GetViewInfo()->GetFilterViewInfo();
  if (!box || box->GetHeight() == 0) return;
  TqvGridFilterPainter(GetCanvas(), box).Paint();
  ExcludeBand(box->GetBounds());
}

// Content first, so the buttons draw over the filled background and the text.
void TqvGridFilterPainter::Paint() {
  DrawContent();
  DrawButtons();
}

void TqvGridFilterPainter::DrawContent() {
  TqvGridFilterViewInfo* box = GetViewInfo();
  TqvViewParams params;
  box->GetViewParams(params);
  // A handled custom draw replaces only the fill; the caption text is still drawn on top.
  if (!box->DoCustomDrawBackground(FCanvas))
    FillPartBackground(FCanvas, box->GetBounds(),
                       PartBitmap(box->GetViewInfo(), TqvGridTableBackgroundBitmaps::bbFilterBox), params.Color);
  DrawPartText(FCanvas, box->GetText(), box->GetTextAreaBounds(), params);
}

// Hidden buttons are skipped; each visible one paints itself on the filter box's canvas.
void TqvGridFilterPainter::DrawButtons() {
  TqvGridFilterButtonsViewInfo* buttons = GetViewInfo()->GetButtons();
  for (Integer i = 0; i < buttons->GetCount(); ++i)
    if (TqvCustomGridFilterButtonViewInfo* button = buttons->GetItem(i); button->GetVisible()) button->Paint(FCanvas);
}

void TqvGridFilterCloseButtonPainter::DrawContent() {
  auto* button = static_cast<TqvCustomGridFilterButtonViewInfo*>(GetViewInfo());
  button->GetLookAndFeelPainter()->DrawFilterCloseButton(GetCanvas(), button->GetBounds(), FilterButtonState(this));
}

void TqvGridFilterActivateButtonPainter::DrawContent() {
  auto* button = static_cast<TqvCustomGridFilterButtonViewInfo*>(GetViewInfo());
  // Besides the button state, the filter's active flag is passed so the button can show it.
  button->GetLookAndFeelPainter()->DrawFilterActivateButton(GetCanvas(), button->GetBounds(), FilterButtonState(this),
                                                            button->GetFilterBox()->GetFilter()->GetActive());
}

void TqvGridFilterCustomizeButtonPainter::DrawContent() {
  auto* button = static_cast<TqvGridFilterCustomizeButtonViewInfo*>(GetViewInfo());
  TqvViewParams params;
  button->GetFilterBox()->GetViewParams(params);
  // The caption uses the filter box font, the same font GetSize sets when measuring the button.
  if (params.Font) GetCanvas()->SetFont(params.Font);
  button->GetLookAndFeelPainter()->DrawButton(GetCanvas(), button->GetBounds(), button->GetText(),
                                              FilterButtonState(this));
}

void TqvGridTablePainter::DrawIndicator() {
  TqvGridIndicatorViewInfo* indicator = GetViewInfo()->GetIndicatorViewInfo();
  // The indicator is skipped by its visibility option rather than by a height check.
  if (!indicator || !indicator->GetVisible()) return;
  TqvGridIndicatorPainter(GetCanvas(), indicator).Paint();
  ExcludeBand(indicator->GetBounds());
}

void TqvGridIndicatorPainter::Paint() {
  DrawBackground();
  DrawItems();
}

void TqvGridIndicatorPainter::DrawBackground() {
  TqvGridTableViewInfo* viewInfo = FViewInfo->GetViewInfo();
  // The column itself takes the view's general background bitmap or color; the indicator bitmap is
  // used only under the row cells.
  FillPartBackground(FCanvas, FViewInfo->GetBounds(), viewInfo->GetBackgroundBitmap(), viewInfo->GetBackgroundColor());
}

void TqvGridIndicatorPainter::DrawItems() {
  TqvGridIndicatorViewInfo* indicator = FViewInfo;
  TqvGridTableViewInfo* viewInfo = indicator->GetViewInfo();
  // Builds a temporary header or footer cell, lays it out in R and paints it; an empty R, which
  // Calculate gives for an absent band, skips it.
  auto paintItem = [&](const TqvCustomGridIndicatorItemViewInfo::MetaType& AClass, TqvGridIndicatorItemPlace APlace,
                       TqvCustomGridRowViewInfo* ARow, const TRect& R) {
    if (R.IsEmpty()) return;
    // The item is owned here and freed when the lambda returns.
    TOwned<TqvCustomGridIndicatorItemViewInfo> item(AClass.Create(indicator, APlace, ARow));
    item->Calculate(R.Left, R.Top, R.Width(), R.Height());
    item->Paint(FCanvas);
  };
  paintItem(TqvGridIndicatorHeaderItemViewInfo::StaticClass(), ipHeader, nullptr, indicator->GetHeaderItemBounds());
  if (TqvGridRowsViewInfo* rows = viewInfo->GetRowsViewInfo()) {
    // A row cut off by the footer keeps its cell, image included, out of the footer's cell.
    TOwned<TqvRegion> clip = FCanvas->GetClipRegion();
    TFinally restoreClip([&] { FCanvas->SetClipRegion(clip.get(), roCopy); });
    // Runs from the client top to the bottom of the rows area; e.g. a row from 180 to 220 with the
    // rows area ending at 200 shows only its part down to 200.
    FCanvas->IntersectClipRect(Rect(indicator->GetBounds().Left, viewInfo->GetClientBounds().Top,
                                    indicator->GetBounds().Right, rows->GetRowsAreaBounds().Bottom));
    for (TqvCustomGridRowViewInfo* row : indicator->GetRows())
      if (TOwned<TqvCustomGridIndicatorItemViewInfo> item = indicator->AddRowIndicatorItem(row)) item->Paint(FCanvas);
  }
  paintItem(TqvGridIndicatorFooterItemViewInfo::StaticClass(), ipFooter, nullptr, indicator->GetFooterItemBounds());
}

void TqvGridIndicatorHeaderItemPainter::DrawContent() {
  TqvCustomGridIndicatorItemViewInfo* item = GetViewInfo();
  const TqvViewParams& params = item->GetCalculatedParams();
  const TRect r = item->GetBounds();
  // Drawn as an empty header: no text, no font, all borders and the normal state, in the indicator
  // style's colors.
  item->GetLookAndFeelPainter()->DrawHeader(GetCanvas(), r, r, 0, qvAllBorders, qvbsNormal, taLeftJustify, vaCenter,
                                            false, false, String(), nullptr, params.TextColor, params.Color);
}

void TqvGridIndicatorRowItemPainter::DrawContent() {
  TqvCustomGridIndicatorItemViewInfo* item = GetViewInfo();
  const TRect r = item->GetBounds();
  TBitmap* bitmap = PartBitmap(item->GetIndicator()->GetViewInfo(), TqvGridTableBackgroundBitmaps::bbIndicator);
  // The bitmap, when present, is laid first; DrawIndicatorItem gets the style color whether or not
  // a bitmap was drawn.
  if (bitmap && !bitmap->GetEmpty()) GetCanvas()->FillRectWithBitmap(r, bitmap);
  item->GetLookAndFeelPainter()->DrawIndicatorItem(GetCanvas(), r, item->GetIndicatorKind(),
                                                   item->GetCalculatedParams().Color);
}

void TqvGridIndicatorFooterItemPainter::DrawContent() {
  TqvCustomGridIndicatorItemViewInfo* item = GetViewInfo();
  TqvGridTableViewInfo* viewInfo = item->GetIndicator()->GetViewInfo();
  TqvCanvas* canvas = GetCanvas();
  TRect r = item->GetBounds();
  TqvGridFooterViewInfo* footer = viewInfo->GetFooterViewInfo();
  // The separator strip sits at the cell's top, and the background is filled only below it, as the
  // footer band does.
  if (footer->HasSeparator()) {
    canvas->SetBrushColor(footer->GetSeparatorColor());
    canvas->FillRect(Rect(r.Left, r.Top, r.Right, r.Top + footer->GetSeparatorWidth()));
    // E.g. top 300 and separator width 2: the separator fills 300 to 302 and the background starts
    // at 302.
    r.Top += footer->GetSeparatorWidth();
  }
  TqvViewParams footerParams;
  footer->GetViewParams(nullptr, footerParams);
  FillPartBackground(canvas, r, PartBitmap(viewInfo, TqvGridTableBackgroundBitmaps::bbFooter), footerParams.Color);
  item->GetLookAndFeelPainter()->DrawFooterBorder(canvas, r);
}

void TqvGridTablePainter::DrawFooter() {
  auto* viewInfo = GetViewInfo();
  TqvGridFooterViewInfo* footer = viewInfo->GetFooterViewInfo();
  if (!footer || footer->GetHeight() == 0) return;
  // Painting goes through the layout object, so the footer painter class it supplies is the one
  // used.
  viewInfo->PaintFooter(GetCanvas(), footer);
  ExcludeBand(footer->GetBounds());
}

void TqvGridTableViewInfo::PaintFooter(TqvCanvas* ACanvas, TqvGridFooterViewInfo* AFooter) const {
  // The painter is owned here and freed once Paint returns.
  TOwned<TqvGridFooterPainter> painter(GetFooterPainterClass()->Create(ACanvas, AFooter));
  painter->Paint();
}

void TqvGridFooterPainter::Paint() {
  DrawBand();
  DrawItems();
}

void TqvGridFooterPainter::DrawBand() {
  TqvGridFooterViewInfo* footer = FViewInfo;
  TqvGridTableViewInfo* viewInfo = footer->GetViewInfo();
  // The separator is filled whether or not a custom draw takes over the background.
  if (footer->HasSeparator()) {
    FCanvas->SetBrushColor(footer->GetSeparatorColor());
    FCanvas->FillRect(footer->GetSeparatorBounds());
  }
  if (!footer->DoCustomDrawBackground(FCanvas)) {
    TqvViewParams params;
    footer->GetViewParams(nullptr, params);
    TBitmap* bitmap = PartBitmap(viewInfo, TqvGridTableBackgroundBitmaps::bbFooter);
    // Fill and border cover only the borders bounds, which leaves the separator strip as drawn
    // above.
    FillPartBackground(FCanvas, footer->GetBordersBounds(), bitmap, params.Color);
    viewInfo->GetLookAndFeelPainter()->DrawFooterBorder(FCanvas, footer->GetBordersBounds());
  }
}

void TqvGridFooterPainter::DrawItems() {
  // Hidden footer cells are skipped.
  for (Integer i = 0; i < FViewInfo->GetCount(); ++i) {
    TqvGridColumnHeaderViewInfo* cell = FViewInfo->GetItem(i);
    if (cell->GetVisible()) cell->Paint(FCanvas);
  }
}

void TqvGridFooterCellPainter::DrawContent() {
  auto* cell = static_cast<TqvGridFooterCellViewInfo*>(GetViewInfo());
  const TqvViewParams& params = cell->GetCalculatedParams();
  // Horizontal alignment follows the column's footer setting, while the vertical alignment is
  // always centered.
  cell->GetLookAndFeelPainter()->DrawFooterCell(GetCanvas(), cell->GetBounds(), cell->GetColumn()->GetFooterAlignmentHorz(),
                                                vaCenter, false, cell->GetText(), params.Font, params.TextColor,
                                                params.Color);
}
