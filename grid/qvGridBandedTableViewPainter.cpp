// Painting the banded view: bands group by group so that scrolled bands never paint over fixed
// ones, band headers, the footer's fixed parts, data rows band by band with their cells areas.
#include "grid/qvGridBandedTableView.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvGridBandHeaderPainter)
QJ_IMPLEMENT_CLASS(TqvGridBandPainter)
QJ_IMPLEMENT_CLASS(TqvGridBandedHeaderPainter)
QJ_IMPLEMENT_CLASS(TqvGridBandedDataRowCellsAreaItemPainter)
QJ_IMPLEMENT_CLASS(TqvGridBandedRowsPainter)
QJ_IMPLEMENT_CLASS(TqvGridBandedFooterPainter)
QJ_IMPLEMENT_CLASS(TqvGridBandedTablePainter)

namespace {

constexpr TqvGridBandFixedKind PaintOrder[] = {fkLeft, fkRight, fkNone};

// The visible bands of AKind, in visible order.
template <class TProc>
void ForEachBandOfKind(TqvGridBands* ABands, TqvGridBandFixedKind AKind, TProc AProc) {
  for (Integer i = ABands->GetFirstIndex(AKind); i <= ABands->GetLastIndex(AKind); ++i) AProc(i);
}

TqvGridBandFixedKind FixedKindOf(TqvGridColumn* AColumn) {
  auto* column = dynamic_cast<TqvGridBandedColumn*>(AColumn);
  TqvGridBand* band = column ? column->GetPosition()->GetBand() : nullptr;
  return band ? band->GetFixedKind() : fkNone;
}

// The footer's bounds left of the last left-fixed band's right edge, or right of the first
// right-fixed band's left edge; empty without such a band.
TRect FixedFooterArea(TqvGridFooterViewInfo* AFooter, TqvGridBandedHeaderViewInfo* AHeader,
                      TqvGridBandFixedKind AKind) {
  TqvGridBandViewInfo* edge = AHeader->GetBandsViewInfo()->GetFixedEdgeBand(AKind);
  if (!edge) return TRect{};
  TRect r = AFooter->GetBounds();
  if (AKind == fkLeft)
    r.Right = edge->GetBounds().Right;
  else
    r.Left = edge->GetBounds().Left;
  return r;
}

// The room a row of more lines, or a band of more lines, leaves under a shorter header cell shows
// an empty header face in the cell's colours; the band's background stays for a band without
// columns.
void DrawHeaderGap(TqvCanvas* ACanvas, TqvGridBandedColumnHeaderViewInfo* ACell, Integer ARowBottom) {
  const TRect gap{ACell->GetBounds().Left, ACell->GetBounds().Bottom, ACell->GetBounds().Right, ARowBottom};
  if (gap.IsEmpty()) return;
  const TqvViewParams& params = ACell->GetCalculatedParams();
  ACell->GetLookAndFeelPainter()->DrawHeader(ACanvas, gap, gap, 0, ACell->GetCalculatedBorders(), qvbsNormal,
                                             taLeftJustify, vaTop, false, false, String(), params.Font,
                                             params.TextColor, params.Color);
  ACanvas->ExcludeClipRect(gap);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Painter classes of the layout cells

TqvGridCellPainterClass TqvGridBandHeaderViewInfo::GetPainterClass() {
  return &TqvGridBandHeaderPainter::StaticClass();
}

TqvGridCellPainterClass TqvGridBandViewInfo::GetPainterClass() { return &TqvGridBandPainter::StaticClass(); }

TqvGridCellPainterClass TqvGridBandedDataRowCellsAreaItemViewInfo::GetPainterClass() {
  return &TqvGridBandedDataRowCellsAreaItemPainter::StaticClass();
}


// ---------------------------------------------------------------------------------------------
// Band header

void TqvGridBandHeaderPainter::DrawContent() {
  TqvGridBandHeaderViewInfo* cell = GetViewInfo();
  TqvButtonState state = qvbsNormal;
  if (IsMainCanvasInUse()) state = cell->IsPressed() ? qvbsPressed : GridCellStateToButtonState(cell->GetState());
  const TqvViewParams& params = cell->GetCalculatedParams();
  cell->GetLookAndFeelPainter()->DrawHeader(
      GetCanvas(), cell->GetBounds(), cell->GetTextAreaBounds(), 0, cell->GetCalculatedBorders(), state,
      cell->GetCalculatedAlignmentHorz(), cell->GetCalculatedAlignmentVert(), cell->GetCalculatedMultiLinePainting(),
      cell->GetShowEndEllipsis(), cell->GetCalculatedText(), params.Font, params.TextColor, params.Color,
      [this](TqvCanvas* ACanvas, const TRect& R) { return DrawBackgroundBitmapRect(ACanvas, R); });
}

void TqvGridBandHeaderPainter::DoPaint() {
  inherited::DoPaint();
  if (IsViewInfoAlive() && IsMainCanvasInUse() && GetViewInfo()->IsPressed()) DrawPressed();
}

void TqvGridBandHeaderPainter::DrawPressed() {
  GetViewInfo()->GetLookAndFeelPainter()->DrawHeaderPressed(GetCanvas(), GetViewInfo()->GetBounds());
}

// ---------------------------------------------------------------------------------------------
// Band and header

void TqvGridBandPainter::DrawContent() {
  DrawHeader();
  DrawColumnHeaders();
  inherited::DrawContent();
}

void TqvGridBandPainter::DrawHeader() { GetViewInfo()->GetHeaderViewInfo()->Paint(GetCanvas()); }

void TqvGridBandPainter::DrawColumnHeaders() {
  TqvGridBandRowsViewInfo* rows = GetViewInfo()->GetRowsViewInfo();
  for (Integer r = 0; r < rows->GetCount(); ++r) {
    TqvGridBandRowViewInfo* row = rows->GetItem(r);
    // The last row reaches down to the lines of a band with more of them.
    const Integer bottom = r == rows->GetCount() - 1 ? rows->GetBounds().Bottom : row->GetBounds().Bottom;
    for (Integer c = 0; c < row->GetCount(); ++c) {
      row->GetItem(c)->Paint(GetCanvas());
      DrawHeaderGap(GetCanvas(), row->GetItem(c), bottom);
    }
  }
}

void TqvGridBandedHeaderPainter::DrawItems() { DrawBands(); }

void TqvGridBandedHeaderPainter::DrawBands() {
  auto* header = static_cast<TqvGridBandedHeaderViewInfo*>(GetViewInfo());
  TqvGridBandsViewInfo* bands = header->GetBandsViewInfo();
  for (TqvGridBandFixedKind kind : PaintOrder)
    ForEachBandOfKind(header->GetGridView()->GetBands(), kind,
                      [&](Integer AIndex) { bands->GetItem(AIndex)->Paint(GetCanvas()); });
}

// ---------------------------------------------------------------------------------------------
// Footer

TqvGridFooterPainterClass TqvGridBandedTableViewInfo::GetFooterPainterClass() const {
  return &TqvGridBandedFooterPainter::StaticClass();
}

void TqvGridBandedFooterPainter::DrawItems() {
  TqvCanvas* canvas = GetCanvas();
  TqvGridFooterViewInfo* footer = GetViewInfo();
  auto* header = static_cast<TqvGridBandedTableViewInfo*>(footer->GetViewInfo())->GetBandedHeaderViewInfo();
  if (!header) return inherited::DrawItems();
  const TRect leftArea = FixedFooterArea(footer, header, fkLeft);
  const TRect rightArea = FixedFooterArea(footer, header, fkRight);
  // The clip as it was before the first group change; freed, and the clip made whole again, at
  // the end also when a cell's painting raises.
  TOwned<TqvRegion> saved;
  auto restore = [&] {
    if (!saved) return;
    canvas->SetClipRegion(MakeOwned<TqvRegion>(leftArea), roUnion);
    canvas->SetClipRegion(MakeOwned<TqvRegion>(rightArea), roUnion);
    TOwned<TqvRegion> clip = canvas->GetClipRegion();
    clip->Combine(saved.get(), roIntersection);
    canvas->SetClipRegion(clip.get(), roCopy);
    saved.reset();
  };
  TFinally restoreAtEnd(restore);
  TqvGridBandFixedKind current = fkLeft;
  for (Integer i = 0; i < footer->GetCount(); ++i) {
    TqvGridColumnHeaderViewInfo* cell = footer->GetItem(i);
    if (!cell->GetVisible()) continue;
    const TqvGridBandFixedKind kind = FixedKindOf(cell->GetColumn());
    if (kind != current) {
      if (current == fkLeft) {
        saved = canvas->GetClipRegion();
        canvas->ExcludeClipRect(leftArea);
      } else if (current == fkRight) {
        restore();
        saved = canvas->GetClipRegion();
        canvas->ExcludeClipRect(leftArea);
        canvas->ExcludeClipRect(rightArea);
      }
      current = kind;
    }
    cell->Paint(canvas);
  }
}

// ---------------------------------------------------------------------------------------------
// Data rows

void TqvGridBandedDataRowCellsAreaItemPainter::DoPaint() {
  if (GetViewInfo()->GetSeparatorSide() != 0) DrawFixedBandSeparator();
  inherited::DoPaint();
}

void TqvGridBandedDataRowCellsAreaItemPainter::DrawFixedBandSeparator() {
  TqvGridBandedDataRowCellsAreaItemViewInfo* item = GetViewInfo();
  const TRect r = item->GetFixedBandSeparatorBounds();
  if (r.IsEmpty()) return;
  GetCanvas()->SetBrushColor(item->GetBandViewInfo()->GetBorderColor(bLeft));
  GetCanvas()->FillRect(r);
  GetCanvas()->ExcludeClipRect(r);
}

void TqvGridBandedDataRowCellsAreaItemPainter::DrawContent() {
  DrawLines();
  inherited::DrawContent();
}

void TqvGridBandedDataRowCellsAreaItemPainter::DrawLines() {
  TqvGridBandedDataRowCellsAreaItemViewInfo* item = GetViewInfo();
  GetCanvas()->SetBrushColor(item->GetBorderColor(bLeft));
  for (const TRect& line : item->GetLines()) {
    GetCanvas()->FillRect(line);
    GetCanvas()->ExcludeClipRect(line);
  }
}

// Each band's item goes down first and its cells over it; the band then leaves the clip region,
// so that cells of scrolled bands do not paint over fixed bands.
void TqvGridBandedRowsPainter::DrawDataRowCells(TqvGridDataRowViewInfo* ARow) {
  auto* area = static_cast<TqvGridBandedDataRowCellsAreaViewInfo*>(ARow->GetCellsAreaViewInfo());
  if (!area) return inherited::DrawDataRowCells(ARow);
  TqvCanvas* canvas = GetCanvas();
  TqvGridBandedTableView* view = static_cast<TqvGridBandedTableViewInfo*>(ARow->GetTableViewInfo())->GetGridView();
  // A cell's grid lines stay inside its band like the cell.
  TValueScope<bool> linesAtOnce = static_cast<TqvGridTablePainter*>(view->GetPainter())->DrawGridLinesAtOnce();
  TOwned<TqvRegion> clip = canvas->GetClipRegion();
  TFinally restoreClip([&] { canvas->SetClipRegion(clip.get(), roCopy); });
  canvas->IntersectClipRect(area->GetBounds());
  for (TqvGridBandFixedKind kind : PaintOrder)
    ForEachBandOfKind(view->GetBands(), kind, [&](Integer AIndex) {
      if (AIndex >= area->GetCount()) return;
      TqvGridBandedDataRowCellsAreaItemViewInfo* item = area->GetItem(AIndex);
      item->Paint(canvas);
      TqvGridBandViewInfo* band = item->GetBandViewInfo();
      for (Integer i = 0; i < band->GetColumnHeaderCount(); ++i)
        ARow->GetCellViewInfo(band->GetColumnHeader(i)->GetColumn()->GetVisibleIndex())->Paint(canvas);
      canvas->ExcludeClipRect(item->GetBounds());
    });
}

// ---------------------------------------------------------------------------------------------
// The view

TqvGridBandedTableViewInfo* TqvGridBandedTablePainter::GetViewInfo() const {
  return static_cast<TqvGridBandedTableViewInfo*>(inherited::GetViewInfo());
}

void TqvGridBandedTablePainter::DrawHeader() {
  TqvGridBandedHeaderViewInfo* header = GetViewInfo()->GetBandedHeaderViewInfo();
  if (!header || header->GetHeight() == 0) return;
  TqvGridBandedHeaderPainter(GetCanvas(), header).Paint();
  ExcludeFromBackground(header->GetBounds());
}

bool TqvGridBandedTablePainter::CanScrollWindow(bool AVertical) {
  if (!inherited::CanScrollWindow(AVertical)) return false;
  if (AVertical) return true;
  TqvGridBandedTableView* view = GetViewInfo()->GetGridView();
  TqvGridBandedTableBackgroundBitmaps* bitmaps = view->GetBackgroundBitmaps();
  for (Integer index : {TqvGridBandedTableBackgroundBitmaps::bbBandBackground, TqvGridBandedTableBackgroundBitmaps::bbBandHeader}) {
    TBitmap* bitmap = bitmaps->GetBitmap(index);
    if (bitmap && !bitmap->GetEmpty()) return false;
  }
  const bool fixed = view->GetBands()->GetFixedKinds() != 0;
  return !(fixed && (view->GetGroupedColumnCount() != 0 || view->GetPreview()->IsActive()));
}
