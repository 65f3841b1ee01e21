// The card view's layout: the cards area in columns or lines, the cards with their rows and
// cells, and the painting of a card.
#include "grid/qvGridCardView.h"

#include <algorithm>

#include "core/qvClasses.h"
#include "platform/forms/Forms.h"

// Lays out and paints a card view, in which each record is a card that shows one row per visible
// item, with a caption cell on the left and a data cell on the right. The view info recreates its
// cards area and separators for the layout direction, then calculates them in that order because
// separators read the columns the cards area fills. The cards area places cards in columns that
// wrap at the area's bottom, or in lines that wrap at its right edge. Each card stacks its rows
// from the top of its content bounds. Painters draw the separators under the background, then each
// card's border and rows.
QJ_IMPLEMENT_CLASS(TqvGridCardRowCaptionViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridCardRowDataViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridCardRowViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridCardViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridCardPainter)
QJ_IMPLEMENT_CLASS(TqvGridCardRowPainter)
QJ_IMPLEMENT_CLASS(TqvGridCardsViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridCardsHorizontalViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridCardsVerticalViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridCardViewSeparatorsViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridCardViewSeparatorsHorizontalViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridCardViewSeparatorsVerticalViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridCardViewViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridCardViewPainter)

namespace {
constexpr Integer CardIndent = TqvGridCardsViewInfo::CardIndent;

TqvGridCardViewOptionsView* CardOptionsView(TqvGridCardView* AView) { return AView->GetOptionsView(); }

// R less AWidth on every side, never inverted.
TRect DeflatedNotInverted(TRect R, Integer AWidth) {
  R.Left += AWidth;
  R.Top += AWidth;
  // Right and Bottom are clamped to the moved Left and Top: {0,0,10,10} deflated by 6 gives
  // {6,6,6,6}, an empty rect, rather than {6,6,4,4}.
  R.Right = std::max(R.Left, R.Right - AWidth);
  R.Bottom = std::max(R.Top, R.Bottom - AWidth);
  return R;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Row cells

TqvGridCardRowCaptionViewInfo::TqvGridCardRowCaptionViewInfo(TqvGridCardRowViewInfo* ARow)
    : TqvGridTableDataCellViewInfo(ARow->GetCardViewInfo(), ARow->GetRow()), FRow(ARow) {}

Integer TqvGridCardRowCaptionViewInfo::CalculateHeight() {
  return CalculateCellHeight(GetGridViewInfo(), GetLookAndFeelPainter());
}

// A hidden caption takes no width, so the data cell gets the whole content width. Shown captions
// all share the card's one caption width, which lines their data cells up.
Integer TqvGridCardRowCaptionViewInfo::CalculateWidth() {
  return FRow->GetRow()->GetOptions()->GetShowCaption() ? FRow->GetCardViewInfo()->GetCaptionWidth() : 0;
}

TAlignment TqvGridCardRowCaptionViewInfo::GetAlignmentHorz() { return FRow->GetRow()->GetCaptionAlignmentHorz(); }
TqvAlignmentVert TqvGridCardRowCaptionViewInfo::GetAlignmentVert() {
  return FRow->GetRow()->GetCaptionAlignmentVert();
}
bool TqvGridCardRowCaptionViewInfo::GetMultiLine() {
  return CardOptionsView(FRow->GetCardViewInfo()->GetGridView())->GetRowCaptionAutoHeight();
}
TqvGridCellPainterClass TqvGridCardRowCaptionViewInfo::GetPainterClass() {
  return &TqvCustomGridCellPainter::StaticClass();
}
bool TqvGridCardRowCaptionViewInfo::GetShowEndEllipsis() {
  return CardOptionsView(FRow->GetCardViewInfo()->GetGridView())->GetRowCaptionEndEllipsis();
}

// The separator is appended only when it is not NUL: a caption "Name" with ':' reads "Name:".
String TqvGridCardRowCaptionViewInfo::GetText() {
  String text = FRow->GetRow()->GetCaption();
  const char separator = CardOptionsView(FRow->GetCardViewInfo()->GetGridView())->GetCaptionSeparator();
  if (separator != '\0') text += separator;
  return text;
}

void TqvGridCardRowCaptionViewInfo::GetViewParams(TqvViewParams& AParams) { FRow->GetCaptionViewParams(AParams); }
TBitmap* TqvGridCardRowCaptionViewInfo::GetBackgroundBitmap() { return FRow->GetBackgroundBitmap(this); }
bool TqvGridCardRowCaptionViewInfo::HasBackgroundBitmap() { return FRow->HasBackgroundBitmap(this); }

// The font params are calculated here because CalculateCaptionWidth measures every row's caption
// from inside the first row's Calculate, before those cells have been calculated.
Integer TqvGridCardRowCaptionViewInfo::CalculateTextWidth() {
  EnsureParamsCalculated();
  return GetTextWidthWithOffset();
}

TqvGridCardRowDataViewInfo::TqvGridCardRowDataViewInfo(TqvGridCardRowViewInfo* ARow)
    : TqvGridTableDataCellViewInfo(ARow->GetCardViewInfo(), ARow->GetRow()), FRow(ARow) {}

// Without auto height, the cell takes the row's default height for its font, passed through the
// cards area's AdjustRecordHeight. CalculateCardHeight takes the same route, so a fixed common
// card height agrees with the cells.
Integer TqvGridCardRowDataViewInfo::CalculateHeight() {
  EnsureParamsCalculated();
  if (GetAutoHeight()) return inherited::CalculateHeight();
  TqvGridCardViewInfo* card = FRow->GetCardViewInfo();
  const Integer height = FRow->GetRow()->CalculateDefaultCellHeight(GetCanvas(), GetCalculatedParams().Font);
  return card->GetCardsViewInfo()->AdjustRecordHeight(height);
}

// The width is content width less caption width, never negative. Both this method and the
// caption's CalculateWidth read the card's cached caption width.
Integer TqvGridCardRowDataViewInfo::CalculateWidth() {
  const Integer content = FRow->GetCardViewInfo()->GetContentWidth();
  return std::max<Integer>(0, content - FRow->GetCaptionViewInfo()->CalculateWidth());
}

Variant TqvGridCardRowDataViewInfo::GetDisplayValue() {
  Variant value = inherited::GetDisplayValue();
  TqvGridCardViewRow* row = FRow->GetRow();
  // A row whose caption is hidden and whose value is empty shows its caption in angle brackets, so
  // a "City" row with no value reads "<City>".
  if (!row->GetOptions()->GetShowCaption() && VarToStr(value).empty()) value = Variant("<" + row->GetCaption() + ">");
  return value;
}

void TqvGridCardRowDataViewInfo::GetViewParams(TqvViewParams& AParams) { FRow->GetDataViewParams(AParams); }
TBitmap* TqvGridCardRowDataViewInfo::GetBackgroundBitmap() { return FRow->GetBackgroundBitmap(this); }
bool TqvGridCardRowDataViewInfo::HasBackgroundBitmap() { return FRow->HasBackgroundBitmap(this); }

// ---------------------------------------------------------------------------------------------
// Rows

TqvGridCardRowViewInfo::TqvGridCardRowViewInfo(TqvGridCardViewInfo* ACardViewInfo, Integer AIndex)
    : FCardViewInfo(ACardViewInfo), FIndex(AIndex) {
  // The row owns both cells. Each cell keeps a pointer back to this row and asks it for styles and
  // bitmaps, and AfterConstruction runs on each cell as soon as it is made.
  FCaption.reset(new TqvGridCardRowCaptionViewInfo(this));
  FCaption->AfterConstruction();
  FData.reset(new TqvGridCardRowDataViewInfo(this));
  FData->AfterConstruction();
}

TqvGridCardRowViewInfo::~TqvGridCardRowViewInfo() = default;

// The row is looked up by visible index on every call, so it follows the view's visible order at
// the time of the call.
TqvGridCardViewRow* TqvGridCardRowViewInfo::GetRow() const { return FCardViewInfo->GetGridView()->GetVisibleRow(FIndex); }

bool TqvGridCardRowViewInfo::IsCaptionRow() const { return GetRow()->GetKind() == rkCaption; }

void TqvGridCardRowViewInfo::BeforeRecalculation() {
  FCaption->BeforeRecalculation();
  FData->BeforeRecalculation();
}

// Both cells get the full row height. The data cell starts where the caption ends, so a hidden
// caption (width 0) lets the data cell begin at the row's left edge.
void TqvGridCardRowViewInfo::Calculate(const TRect& R) {
  FBounds = R;
  const Integer captionWidth = FCaption->CalculateWidth();
  FCaption->Calculate(R.Left, R.Top, captionWidth, R.Height());
  FData->Calculate(R.Left + captionWidth, R.Top, FData->CalculateWidth(), R.Height());
}

Integer TqvGridCardRowViewInfo::GetHeight() {
  // The height is computed once, with -1 meaning not yet. It is the taller of the data cell and
  // the caption.
  if (FHeight == -1) FHeight = std::max(FData->CalculateHeight(), FCaption->CalculateHeight());
  return FHeight;
}

TOwned<TqvCustomGridHitTest> TqvGridCardRowViewInfo::GetHitTest(TPoint P) {
  TOwned<TqvCustomGridHitTest> hitTest = FCaption->GetHitTest(P);
  // The caption is tested first; the data cell is tried only when the caption misses.
  return hitTest ? std::move(hitTest) : FData->GetHitTest(P);
}

// The row's kind decides first: both cells of a caption row use the caption-row bitmap. In other
// rows the caption cell uses the row-caption bitmap and the data cell uses the content bitmap.
TBitmap* TqvGridCardRowViewInfo::GetBackgroundBitmap(TqvGridTableCellViewInfo* ACell) {
  TqvGridCardViewBackgroundBitmaps* bitmaps = FCardViewInfo->GetGridView()->GetBackgroundBitmaps();
  if (IsCaptionRow()) return bitmaps->GetBitmap(TqvGridCardViewBackgroundBitmaps::bbCaptionRow);
  if (ACell == FCaption.get()) return bitmaps->GetBitmap(TqvGridCardViewBackgroundBitmaps::bbRowCaption);
  return bitmaps->GetBitmap(TqvGridCardViewBackgroundBitmaps::bbContent);
}

bool TqvGridCardRowViewInfo::HasBackgroundBitmap(TqvGridTableCellViewInfo* ACell) {
  if (!GetBackgroundBitmap(ACell)) return false;
  // In a caption row, a selected cell reports no bitmap even when one is set. In other rows,
  // having a bitmap is enough.
  return !IsCaptionRow() || !ACell->GetSelected();
}

// Caption rows style both cells alike from the data cell params, asked for the data cell with the
// flag set to true.
void TqvGridCardRowViewInfo::GetCaptionRowViewParams(TqvViewParams& AParams) {
  FCardViewInfo->GetGridView()->GetStyles()->GetDataCellParams(FCardViewInfo->GetGridRecord(), GetRow(), FData.get(),
                                                               true, AParams);
}

void TqvGridCardRowViewInfo::GetCaptionViewParams(TqvViewParams& AParams) {
  if (IsCaptionRow())
    GetCaptionRowViewParams(AParams);
  else
    GetRow()->GetStyles()->GetCaptionParams(FCardViewInfo->GetGridRecord(), AParams);
}

void TqvGridCardRowViewInfo::GetDataViewParams(TqvViewParams& AParams) {
  if (IsCaptionRow())
    GetCaptionRowViewParams(AParams);
  else
    GetRow()->GetStyles()->GetContentParams(FCardViewInfo->GetGridRecord(), AParams);
}

// ---------------------------------------------------------------------------------------------
// Cards

TqvGridCardViewInfo::TqvGridCardViewInfo(TqvCustomGridRecordsViewInfo* ARecordsViewInfo, TqvCustomGridRecord* ARecord)
    : TqvCustomGridRecordViewInfo(ARecordsViewInfo, ARecord) {
  // One row view info is made per visible item, indexed 0 to count-1, matching the visible rows
  // that GetRow looks up.
  const Integer count = GetGridView()->GetVisibleItemCount();
  for (Integer i = 0; i < count; ++i) FRows.push_back(MakeOwned<TqvGridCardRowViewInfo>(this, i));
}

TqvGridCardViewInfo::~TqvGridCardViewInfo() = default;

TqvGridCardsViewInfo* TqvGridCardViewInfo::GetCardsViewInfo() const {
  return static_cast<TqvGridCardsViewInfo*>(GetRecordsViewInfo());
}

TqvGridCardView* TqvGridCardViewInfo::GetGridView() const { return static_cast<TqvGridCardView*>(inherited::GetGridView()); }

// When heights are fixed and the cards area knows the common height, every card uses it. Otherwise
// the height is twice the border plus the rows: a border of 1 with rows of 18 and 20 gives 40.
Integer TqvGridCardViewInfo::CalculateHeight() {
  TqvGridCardsViewInfo* cards = GetCardsViewInfo();
  if (!cards->IsCardAutoHeight() && cards->GetCommonCardHeight() != -1) return cards->GetCommonCardHeight();
  Integer height = 2 * CardOptionsView(GetGridView())->GetCardBorderWidth();
  for (const auto& row : FRows) height += row->GetHeight();
  return height;
}

Integer TqvGridCardViewInfo::CalculateWidth() { return CardOptionsView(GetGridView())->GetCardWidth(); }

TqvGridCellPainterClass TqvGridCardViewInfo::GetPainterClass() { return &TqvGridCardPainter::StaticClass(); }

// A card counts as visible only when it has an index and falls within the part-visible count the
// layout set.
bool TqvGridCardViewInfo::GetVisible() {
  const Integer index = GetIndex();
  return index != -1 && index < GetCardsViewInfo()->GetPartVisibleCount();
}

bool TqvGridCardViewInfo::GetAutoHeight() { return GetCardsViewInfo()->GetAutoRecordHeight(); }

TRect TqvGridCardViewInfo::GetRecordContentBounds() {
  return DeflatedNotInverted(inherited::GetRecordContentBounds(), CardOptionsView(GetGridView())->GetCardBorderWidth());
}

Integer TqvGridCardViewInfo::GetContentWidth() { return GetCardsViewInfo()->GetCardContentWidth(); }

void TqvGridCardViewInfo::BeforeRecalculation() {
  inherited::BeforeRecalculation();
  for (const auto& row : FRows) row->BeforeRecalculation();
}

// Rows are stacked from the content top, each with its own height. With a content top of 10 and
// rows of 18 and 20, they cover 10–28 and 28–48.
void TqvGridCardViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  inherited::Calculate(ALeft, ATop, AWidth, AHeight);
  const TRect content = GetRecordContentBounds();
  Integer top = content.Top;
  for (const auto& row : FRows) {
    const Integer bottom = top + row->GetHeight();
    row->Calculate(TRect{content.Left, top, content.Right, bottom});
    top = bottom;
  }
}

// Rows are tested only when the point is on the card, and a row's hit takes precedence over the
// card's own.
TOwned<TqvCustomGridHitTest> TqvGridCardViewInfo::GetHitTest(TPoint P) {
  TOwned<TqvCustomGridHitTest> hitTest = inherited::GetHitTest(P);
  if (!hitTest) return hitTest;
  for (const auto& row : FRows)
    if (TOwned<TqvCustomGridHitTest> rowHitTest = row->GetHitTest(P)) return rowHitTest;
  return hitTest;
}

// An item that is not shown, with a visible index of -1, or one beyond the rows gets an empty
// rect.
TRect TqvGridCardViewInfo::GetCellBoundsForItem(TqvCustomGridTableItem* AItem) {
  const Integer index = AItem->GetVisibleIndex();
  return index >= 0 && index < GetRowCount() ? GetRow(index)->GetBounds() : TRect();
}

TqvGridTableDataCellViewInfo* TqvGridCardViewInfo::GetCellViewInfoByItem(TqvCustomGridTableItem* AItem) {
  const Integer index = AItem->GetVisibleIndex();
  return index >= 0 && index < GetRowCount() ? GetRow(index)->GetDataViewInfo() : nullptr;
}

// A positive option wins. Otherwise the width is the widest shown caption text plus 2. Either way
// it is capped at the content width: texts of 50 and 72 give 74, and an option of 200 with content
// 150 gives 150.
Integer TqvGridCardViewInfo::CalculateCaptionWidth() {
  Integer width = CardOptionsView(GetGridView())->GetCaptionWidth();
  if (width <= 0) {
    Integer widest = 0;
    for (const auto& row : FRows)
      if (row->GetRow()->GetOptions()->GetShowCaption())
        widest = std::max(widest, row->GetCaptionViewInfo()->CalculateTextWidth());
    width = widest + 2;
  }
  return std::min(width, GetContentWidth());
}

Integer TqvGridCardViewInfo::GetCaptionWidth() {
  // Cached after the first call, with -1 meaning not yet computed.
  if (FCaptionWidth == -1) FCaptionWidth = CalculateCaptionWidth();
  return FCaptionWidth;
}

Integer TqvGridCardViewInfo::GetDataWidth() { return std::max<Integer>(0, GetContentWidth() - GetCaptionWidth()); }

TColor TqvGridCardViewInfo::GetCardBorderColor() {
  TqvViewParams params;
  GetGridView()->GetStyles()->GetCardBorderParams(GetGridRecord(), params);
  return params.Color;
}

TBitmap* TqvGridCardViewInfo::GetCardBorderBitmap() {
  return GetGridView()->GetBackgroundBitmaps()->GetBitmap(TqvGridCardViewBackgroundBitmaps::bbCardBorder);
}

// The border and rows are drawn before the inherited painting.
void TqvGridCardPainter::DoPaint() {
  DrawCardBorder();
  DrawRows();
  inherited::DoPaint();
}

void TqvGridCardPainter::DrawCardBorder() {
  TqvGridCardViewInfo* card = GetViewInfo();
  const TRect bounds = card->GetBounds();
  const Integer width = CardOptionsView(card->GetGridView())->GetCardBorderWidth();
  // With a bitmap, the ring between the bounds and the content is filled as four strips. The top
  // and bottom strips run full width, while the sides cover only the content height, so no corner
  // is filled twice. Empty strips, such as those from a border of 0, are skipped. Without a bitmap
  // the bounds are framed in the border color at the border width.
  if (TBitmap* bitmap = card->GetCardBorderBitmap()) {
    const TRect content = card->GetRecordContentBounds();
    const TRect strips[] = {TRect{bounds.Left, bounds.Top, bounds.Right, content.Top},
                            TRect{bounds.Left, content.Bottom, bounds.Right, bounds.Bottom},
                            TRect{bounds.Left, content.Top, content.Left, content.Bottom},
                            TRect{content.Right, content.Top, bounds.Right, content.Bottom}};
    for (const TRect& strip : strips)
      if (!strip.IsEmpty()) GetCanvas()->FillRectWithBitmap(strip, bitmap);
  } else {
    GetCanvas()->FrameRect(bounds, card->GetCardBorderColor(), width);
  }
}

void TqvGridCardPainter::DrawRows() {
  TqvGridCardViewInfo* card = GetViewInfo();
  for (Integer i = 0; i < card->GetRowCount(); ++i) {
    TqvGridCardRowViewInfo* row = card->GetRow(i);
    // A painter is made for each row on each paint and freed at the end of the iteration.
    TOwned<TqvGridCardRowPainter> painter(row->GetPainterClass()->Create(GetCanvas(), row));
    painter->Paint();
  }
}

void TqvGridCardRowPainter::Paint() {
  FViewInfo->GetCaptionViewInfo()->Paint(FCanvas);
  FViewInfo->GetDataViewInfo()->Paint(FCanvas);
  // The focus rect is drawn last so it lies over both cells.
  DrawFocusRect();
}

void TqvGridCardRowPainter::DrawFocusRect() {
  if (!FViewInfo->GetDataViewInfo()->GetFocused()) return;
  TqvGridCardViewInfo* card = FViewInfo->GetCardViewInfo();
  // Only a focused data cell draws it, and it frames the whole row, caption included.
  card->GetGridView()->GetPainter()->DrawFocusRect(FViewInfo->GetBounds(), card->GetHideFocusRect());
}

// ---------------------------------------------------------------------------------------------
// The cards area

TqvGridCardView* TqvGridCardsViewInfo::GetGridView() const {
  return static_cast<TqvGridCardView*>(GetViewInfo()->GetGridView());
}

TRect TqvGridCardsViewInfo::GetBounds() {
  TRect R = inherited::GetBounds();
  // The area is inset by CardIndent on every side.
  R.Left += CardIndent;
  R.Top += CardIndent;
  R.Right -= CardIndent;
  R.Bottom -= CardIndent;
  return R;
}

// The columns and part-visible count are cleared here. Each layout subclass calls this first and
// then refills them, so a stale column never survives a recalculation.
void TqvGridCardsViewInfo::Calculate() {
  inherited::Calculate();
  FColumns.clear();
  FPartVisibleCount = 0;
  FCommonCardHeight = CalculateCardHeight();
}

bool TqvGridCardsViewInfo::GetAutoRecordHeight() {
  return IsCardAutoHeight();
}

bool TqvGridCardsViewInfo::IsCardAutoHeight() {
  return GetAutoDataCellHeight() || CardOptionsView(GetGridView())->GetRowCaptionAutoHeight();
}

Integer TqvGridCardsViewInfo::GetCardContentWidth() {
  TqvGridCardViewOptionsView* options = CardOptionsView(GetGridView());
  return std::max<Integer>(0, options->GetCardWidth() - 2 * options->GetCardBorderWidth());
}

// The common card height is measured without a record, from the styles alone. For each visible row
// it takes the taller of the caption height and the adjusted default data height, and adds twice
// the border width. Caption rows use the data cell params for both cells, as
// GetCaptionRowViewParams does for real cards.
Integer TqvGridCardsViewInfo::CalculateCardHeight() {
  TqvGridCardView* view = GetGridView();
  TqvCustomGridTableViewInfo* viewInfo = GetViewInfo();
  TqvCanvas* canvas = viewInfo->GetCanvas();
  const TqvLookAndFeelPainterClass painter = view->GetLookAndFeelPainter();
  Integer height = 2 * CardOptionsView(view)->GetCardBorderWidth();
  for (Integer i = 0; i < view->GetVisibleItemCount(); ++i) {
    TqvGridCardViewRow* row = view->GetVisibleRow(i);
    TqvViewParams captionParams, contentParams;
    if (row->GetKind() == rkCaption) {
      view->GetStyles()->GetDataCellParams(nullptr, row, nullptr, false, captionParams);
      contentParams = captionParams;
    } else {
      row->GetStyles()->GetCaptionParams(nullptr, captionParams);
      row->GetStyles()->GetContentParams(nullptr, contentParams);
    }
    const Integer captionHeight =
        TqvGridCardRowCaptionViewInfo::CellHeight(viewInfo->GetFontHeight(captionParams.Font), painter);
    const Integer dataHeight = AdjustRecordHeight(row->CalculateDefaultCellHeight(canvas, contentParams.Font));
    height += std::max(captionHeight, dataHeight);
  }
  return height;
}

// A card that has not been made yet is taken to start at the area's left (and, in GetRecordTop,
// its top).
Integer TqvGridCardsViewInfo::GetRecordLeft(Integer AIndex) {
  TqvCustomGridRecordViewInfo* card = GetMadeItem(AIndex);
  return card ? card->GetBounds().Left : GetAreaBounds().Left;
}

Integer TqvGridCardsViewInfo::GetRecordTop(Integer AIndex) {
  TqvCustomGridRecordViewInfo* card = GetMadeItem(AIndex);
  return card ? card->GetBounds().Top : GetAreaBounds().Top;
}

TqvCustomGridRecordViewInfoClass TqvGridCardsViewInfo::GetRecordViewInfoClass(TqvCustomGridRecord*) {
  return &TqvGridCardViewInfo::StaticClass();
}

// Columns are counted while the running card total stays within the visible count, and the first
// column is always counted. With columns of 3, 3 and 2 cards and a visible count of 6, the result
// is 2; with a visible count of 5, it is 1.
Integer TqvGridCardsViewInfo::GetVisibleColumnCount() const {
  Integer columns = 0;
  size_t cards = 0;
  for (const std::vector<TqvGridCardViewInfo*>& column : FColumns) {
    cards += column.size();
    if (columns > 0 && cards > static_cast<size_t>(GetVisibleCount())) break;
    ++columns;
  }
  return columns;
}

Integer TqvGridCardsViewInfo::FindColumn(const TqvGridCardViewInfo* ACard) const {
  for (size_t c = 0; c < FColumns.size(); ++c)
    if (std::find(FColumns[c].begin(), FColumns[c].end(), ACard) != FColumns[c].end()) return static_cast<Integer>(c);
  return -1;
}

// Returns the first card in the column whose bottom lies below Y, or the column's last card when Y
// is past them all. A bad column index or an empty column gives nullptr.
TqvGridCardViewInfo* TqvGridCardsViewInfo::GetCardAtPos(Integer AColumn, Integer Y) const {
  if (AColumn < 0 || AColumn >= GetColumnCount() || FColumns[static_cast<size_t>(AColumn)].empty()) return nullptr;
  const std::vector<TqvGridCardViewInfo*>& column = FColumns[static_cast<size_t>(AColumn)];
  const auto below = std::find_if(column.begin(), column.end(),
                                  [Y](TqvGridCardViewInfo* ACard) { return ACard->GetBounds().Bottom > Y; });
  return below != column.end() ? *below : column.back();
}

void TqvGridCardsViewInfo::PlaceCard(Integer AColumn, Integer APosition, TqvGridCardViewInfo* ACard, Integer ALeft,
                                     Integer ATop) {
  // Only a downward calculation records cards and positions them. The columns, and the slots
  // within them, grow on demand.
  if (!GetViewInfo()->GetCalculateDownward()) return;
  if (static_cast<Integer>(FColumns.size()) <= AColumn) FColumns.resize(static_cast<size_t>(AColumn) + 1);
  std::vector<TqvGridCardViewInfo*>& column = FColumns[static_cast<size_t>(AColumn)];
  if (static_cast<Integer>(column.size()) <= APosition) column.resize(static_cast<size_t>(APosition) + 1);
  column[static_cast<size_t>(APosition)] = ACard;
  ACard->CalculateAt(ALeft, ATop);
}

Integer TqvGridCardsViewInfo::CardHeight(TqvGridCardViewInfo* ACard) {
  // When the card has a cache item, the height is computed once and kept there; otherwise it is
  // recomputed on each call.
  if (TqvCustomGridTableViewInfoCacheItem* cacheItem = ACard->GetCacheItem()) {
    if (!cacheItem->IsRecordHeightAssigned()) cacheItem->SetRecordHeight(ACard->CalculateHeight());
    return cacheItem->GetRecordHeight();
  }
  return ACard->CalculateHeight();
}

void TqvGridCardsHorizontalViewInfo::Calculate() {
  inherited::Calculate();
  const TRect area = GetAreaBounds();
  const Integer clientRight = GetViewInfo()->GetClientBounds().Right;
  const Integer cardWidth = CardOptionsView(GetGridView())->GetCardWidth();
  // A new column starts one card width plus a separator plus an indent on each side of it to the
  // right. A card of 200 with a separator of 2 steps 202 plus two indents.
  const Integer columnStep = cardWidth + CardIndent + CardOptionsView(GetGridView())->GetSeparatorWidth() + CardIndent;
  Integer column = 0, position = 0, x = area.Left, y = area.Top, fullyVisible = 0, partVisible = 0;
  const Integer count = GetMaxCount();
  for (Integer i = 0; i < count; ++i) {
    TqvGridCardViewInfo* card = GetCardViewInfo(i);
    if (!card) break;
    const Integer height = CardHeight(card);
    // A card that would pass the area's bottom starts a new column. The first card never wraps, so
    // it is placed even if it is taller than the area.
    if (i > 0 && y + height > area.Bottom) {
      ++column;
      position = 0;
      x += columnStep;
      // Layout stops at the first column that would start at or past the client's right edge.
      if (clientRight <= x) break;
      y = area.Top;
    }
    PlaceCard(column, position, card, x, y);
    // A card is fully visible when its right edge fits the client. Cards in the first column
    // always count, even when that column is cut off.
    if (x + cardWidth <= clientRight || column == 0) ++fullyVisible;
    ++partVisible;
    ++position;
    y += height + CardIndent;
  }
  SetFullyVisibleCount(fullyVisible);
  SetPartVisibleCount(partVisible);
}

void TqvGridCardsVerticalViewInfo::Calculate() {
  inherited::Calculate();
  const TRect area = GetAreaBounds();
  const Integer clientBottom = GetViewInfo()->GetClientBounds().Bottom;
  const Integer cardWidth = CardOptionsView(GetGridView())->GetCardWidth();
  // The gap between lines holds a separator with an indent above and below it.
  const Integer lineGap = CardIndent + CardOptionsView(GetGridView())->GetSeparatorWidth() + CardIndent;
  Integer line = 0, position = 0, x = area.Left, y = area.Top, lineHeight = 0, visible = 0;
  bool counting = true;
  const Integer count = GetMaxCount();
  for (Integer i = 0; i < count; ++i) {
    TqvGridCardViewInfo* card = GetCardViewInfo(i);
    if (!card) break;
    const Integer height = CardHeight(card);
    // A card that would pass the area's right edge starts a new line, placed below the tallest
    // card of the line before. Layout stops once a line would begin at or below the client's
    // bottom.
    if (i > 0 && x + cardWidth > area.Right) {
      position = 0;
      ++line;
      x = area.Left;
      y += lineHeight + lineGap;
      if (clientBottom <= y) break;
      lineHeight = 0;
    }
    // The arguments are swapped on purpose. In this layout FColumns is indexed by position within
    // a line, so GetColumn(p)[line] is the card at position p of that line, and GetColumn(0) holds
    // each line's first card.
    PlaceCard(position, line, card, x, y);
    if (counting) {
      if (y + height > clientBottom && line > 0) {
        visible -= position;
        counting = false;
      } else {
        ++visible;
      }
    }
    ++position;
    lineHeight = std::max(lineHeight, height);
    x += cardWidth + CardIndent;
  }
  SetFullyVisibleCount(visible);
  SetPartVisibleCount(visible);
}

// ---------------------------------------------------------------------------------------------
// Separators

TqvGridCardsViewInfo* TqvGridCardViewSeparatorsViewInfo::GetCardsViewInfo() const {
  return FViewInfo->GetCardsViewInfo();
}

TOwned<TqvCustomGridHitTest> TqvGridCardViewSeparatorsViewInfo::GetHitTest(TPoint P) {
  // No separator can be hit when cards cannot be sized or the point is outside the client.
  // Otherwise the first separator whose item bounds hold the point sets the hit index.
  if (!FViewInfo->GetGridView()->CanSizeCards() || !FViewInfo->GetClientBounds().Contains(P)) return nullptr;
  for (Integer i = 0; i < GetItemCount(); ++i) {
    if (!GetItemBounds(i).Contains(P)) continue;
    TOwned<TqvGridCardViewSeparatorHitTest> hitTest = TqvCustomGridHitTest::Make<TqvGridCardViewSeparatorHitTest>(P);
    FViewInfo->InitHitTest(hitTest.get());
    hitTest->SetIndex(i);
    return hitTest;
  }
  return nullptr;
}

void TqvGridCardViewSeparatorsHorizontalViewInfo::Calculate() {
  TqvGridCardsViewInfo* cards = GetCardsViewInfo();
  const TRect client = GetViewInfo()->GetClientBounds();
  const Integer width = CardOptionsView(GetViewInfo()->GetGridView())->GetSeparatorWidth();
  // Every separator reaches down to the lower of the client bottom less an indent and the lowest
  // card's bottom, so all separators share one length.
  Integer bottom = client.Bottom - CardIndent;
  for (Integer c = 0; c < cards->GetColumnCount(); ++c)
    bottom = std::max(bottom, cards->GetColumn(c).back()->GetBounds().Bottom);
  Rects().clear();
  for (Integer c = 0; c < cards->GetColumnCount(); ++c) {
    // Each separator sits one indent right of its column's first card and is as wide as the
    // separator width option.
    const Integer left = cards->GetColumn(c).front()->GetBounds().Right + CardIndent;
    Rects().push_back(TRect{left, client.Top + CardIndent, left + width, bottom});
  }
}

TRect TqvGridCardViewSeparatorsHorizontalViewInfo::GetItemBounds(Integer AIndex) {
  TRect R = GetRect(AIndex);
  // The hit area extends 3 pixels past the drawn separator on each side.
  R.Left -= 3;
  R.Right += 3;
  return R;
}

void TqvGridCardViewSeparatorsVerticalViewInfo::Calculate() {
  TqvGridCardsViewInfo* cards = GetCardsViewInfo();
  Rects().clear();
  if (cards->GetColumnCount() == 0) return;
  const TRect client = GetViewInfo()->GetClientBounds();
  const Integer width = CardOptionsView(GetViewInfo()->GetGridView())->GetSeparatorWidth();
  // The horizontal separators run from the client's left plus an indent to the client's right less
  // an indent. They are never shorter than the first card's right edge.
  const Integer right = std::max(client.Right - CardIndent, cards->GetColumn(0).front()->GetBounds().Right);
  // Because this layout indexes FColumns by position, column 0 holds one card per line, and its
  // size is the line count.
  const size_t lines = cards->GetColumn(0).size();
  for (size_t line = 0; line < lines; ++line) {
    Integer top = 0;
    for (Integer p = 0; p < cards->GetColumnCount(); ++p)
      if (line < cards->GetColumn(p).size()) top = std::max(top, cards->GetColumn(p)[line]->GetBounds().Bottom);
    top += CardIndent;
    Rects().push_back(TRect{client.Left + CardIndent, top, right, top + width});
  }
}

// The hit items are not the drawn separators. There is one per position in a line, each a vertical
// strip to the right of that position's first-line card, running down to the client bottom less an
// indent.
Integer TqvGridCardViewSeparatorsVerticalViewInfo::GetItemCount() { return GetCardsViewInfo()->GetColumnCount(); }

TRect TqvGridCardViewSeparatorsVerticalViewInfo::GetItemBounds(Integer AIndex) {
  const TRect card = GetCardsViewInfo()->GetColumn(AIndex).front()->GetBounds();
  return TRect{card.Right, card.Top, card.Right + CardIndent, GetViewInfo()->GetClientBounds().Bottom - CardIndent};
}

// ---------------------------------------------------------------------------------------------
// The view's layout and painter

TqvGridCardView* TqvGridCardViewViewInfo::GetGridView() const { return static_cast<TqvGridCardView*>(inherited::GetGridView()); }

void TqvGridCardViewViewInfo::CreateViewInfos() {
  inherited::CreateViewInfos();
  FSeparatorsViewInfo.reset(GetSeparatorsViewInfoClass()->Create(this));
}

void TqvGridCardViewViewInfo::DestroyViewInfos(bool AIsRecreating) {
  FSeparatorsViewInfo.reset();
  inherited::DestroyViewInfos(AIsRecreating);
}

void TqvGridCardViewViewInfo::Calculate() {
  // View infos are recreated on every calculation, so a change of layout direction picks new cards
  // and separator classes. Separators are calculated after the inherited pass because they read
  // the columns that pass fills.
  RecreateViewInfos();
  inherited::Calculate();
  FSeparatorsViewInfo->Calculate();
  const Integer cardHeight = GetCardsViewInfo()->GetCommonCardHeight();
  // A change in the common card height posts a buffer count update. The first calculation, when
  // FCardHeight is still -1, posts none.
  if (FCardHeight != -1 && FCardHeight != cardHeight) GetController()->PostGridModeBufferCountUpdate();
  FCardHeight = cardHeight;
}

TOwned<TqvCustomGridHitTest> TqvGridCardViewViewInfo::GetHitTest(TPoint P) {
  // Separators are tested before the cards.
  if (FSeparatorsViewInfo)
    if (TOwned<TqvCustomGridHitTest> hitTest = FSeparatorsViewInfo->GetHitTest(P)) return hitTest;
  return inherited::GetHitTest(P);
}

void TqvGridCardViewViewInfo::GetHeight(Integer AMaxHeight, Integer& AHeight, bool& AFullyVisible) {
  // The layout is calculated at the site's width and the given height. Without columns the height
  // fits one common card with an indent above and below. Otherwise it is the lowest bottom among
  // each column's last visible card, plus an indent.
  MainCalculate(Bounds(qvGridSiteParkedLeft, 0, GetSite()->GetWidth(), std::max<Integer>(0, AMaxHeight)));
  TqvGridCardsViewInfo* cards = GetCardsViewInfo();
  if (cards->GetColumnCount() == 0) {
    AHeight = cards->GetCommonCardHeight() + 2 * CardIndent;
  } else {
    AHeight = 0;
    for (Integer c = 0; c < cards->GetColumnCount(); ++c) {
      const std::vector<TqvGridCardViewInfo*>& column = cards->GetColumn(c);
      const auto last = std::find_if(column.rbegin(), column.rend(), [](TqvGridCardViewInfo* ACard) {
        return ACard->GetVisible();
      });
      if (last != column.rend()) AHeight = std::max(AHeight, (*last)->GetBounds().Bottom + CardIndent);
    }
  }
  AFullyVisible = true;
  inherited::GetHeight(AMaxHeight, AHeight, AFullyVisible);
}

void TqvGridCardViewViewInfo::GetWidth(Integer AMaxWidth, Integer& AWidth) {
  TqvGridCardsViewInfo* cards = GetCardsViewInfo();
  // No columns gives 0. When every card is visible, the width reaches the right of the last
  // column's first card plus an indent; otherwise AWidth is passed on unchanged.
  if (cards->GetColumnCount() == 0)
    AWidth = 0;
  else if (cards->GetVisibleCount() == cards->GetCount())
    AWidth = cards->GetColumn(cards->GetColumnCount() - 1).front()->GetBounds().Right + CardIndent;
  inherited::GetWidth(AMaxWidth, AWidth);
}

// Separators and cards area are chosen by the same layout direction, so the separator code always
// reads columns laid out the way it expects.
TqvGridCardViewSeparatorsViewInfoClass TqvGridCardViewViewInfo::GetSeparatorsViewInfoClass() const {
  if (GetGridView()->GetLayoutDirection() == ldVertical)
    return &TqvGridCardViewSeparatorsVerticalViewInfo::StaticClass();
  return &TqvGridCardViewSeparatorsHorizontalViewInfo::StaticClass();
}

TqvCustomGridRecordsViewInfoClass TqvGridCardViewViewInfo::GetRecordsViewInfoClass() const {
  if (GetGridView()->GetLayoutDirection() == ldVertical) return &TqvGridCardsVerticalViewInfo::StaticClass();
  return &TqvGridCardsHorizontalViewInfo::StaticClass();
}

Integer TqvGridCardViewViewInfo::GetDefaultGridModeBufferCount() {
  const Integer cardWidth = CardOptionsView(GetGridView())->GetCardWidth();
  const Integer cardHeight = GetCardsViewInfo()->GetCommonCardHeight();
  // Until a card width and common height are known, the count is 0 and an update is posted for
  // later.
  if (cardWidth <= 0 || cardHeight <= 0) {
    GetController()->PostGridModeBufferCountUpdate();
    return 0;
  }
  // The count is the number of cards that fit the screen, plus 2. If the card width plus indent is
  // 205 and the height plus indent is 105, a 1920×1080 screen gives 10 × 11 + 2 = 112.
  return CeilDiv(Screen->GetWidth(), cardWidth + CardIndent) * CeilDiv(Screen->GetHeight(), cardHeight + CardIndent) + 2;
}

void TqvGridCardViewPainter::DrawBackground() {
  // Separators are drawn first and excluded, so the background fill that follows leaves them
  // alone.
  DrawSeparators();
  inherited::DrawBackground();
}

void TqvGridCardViewPainter::DrawSeparators() {
  auto* viewInfo = static_cast<TqvGridCardViewViewInfo*>(GetViewInfo());
  TqvGridCardViewSeparatorsViewInfo* separators = viewInfo->GetSeparatorsViewInfo();
  if (!separators) return;
  GetCanvas()->SetBrushColor(CardOptionsView(viewInfo->GetGridView())->GetActualSeparatorColor());
  for (Integer i = 0; i < separators->GetCount(); ++i) {
    const TRect& R = separators->GetRect(i);
    if (R.IsEmpty()) continue;
    GetCanvas()->FillRect(R);
    ExcludeFromBackground(R);
  }
}
