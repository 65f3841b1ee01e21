// Master rows: the details of an expanded row under its cells, the expand button column, the
// details' measures kept between layouts, and drag opening of a row's detail tabs.
#include "grid/qvGridMasterRows.h"

#include <algorithm>
#include <limits>

#include "grid/qvGridLevel.h"

QJ_IMPLEMENT_CLASS(TqvGridMasterTableViewInfoCacheItem)
QJ_IMPLEMENT_CLASS(TqvGridTableViewInfoCache)
QJ_IMPLEMENT_CLASS(TqvGridDetailsSiteViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridExpandButtonCellViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridExpandButtonCellPainter)
QJ_IMPLEMENT_CLASS(TqvGridDetailsAreaViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridMasterDataRowViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridMasterDataRowPainter)
QJ_IMPLEMENT_CLASS(TqvGridDragOpenInfoMasterDataRowTab)

namespace {
// The position of ALevel among its parent's children; -1 for a root or a stray level.
Integer ChildIndexOfLevel(TqvGridLevel* ALevel) {
  TqvGridLevel* parent = ALevel ? ALevel->GetParent() : nullptr;
  if (!parent) return -1;
  // Counts every child, hidden ones too: with A, B hidden and C, C gives 2.
  for (Integer i = 0; i < parent->GetCount(); ++i)
    if (parent->GetItem(i) == ALevel) return i;
  return -1;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Layout cache

void TqvGridMasterTableViewInfoCacheItem::ResetValues(bool AKeepMaster) {
  // Guards against a reset that runs into this one while it is under way; TValueScope restores the
  // flag on exit.
  if (FResetting) return;
  TValueScope resetting(FResetting, true);
  inherited::ResetValues(AKeepMaster);
  // All three measures must be measured again.
  FHeightAssigned = false;
  FNormalHeightAssigned = false;
  FWidthAssigned = false;
  auto* row = dynamic_cast<TqvGridMasterDataRow*>(GetGridRecord());
  // The active detail view's cache is reset too, with AKeepMaster true.
  if (!row || !row->ActiveDetailGridViewExists()) return;
  if (TqvCustomGridView* detail = row->GetActiveDetailGridView())
    if (TqvCustomGridViewInfoCache* cache = detail->GetViewInfoCache()) cache->ResetValues(true);
}

void TqvGridMasterTableViewInfoCacheItem::SetDetailsSiteHeight(Integer AValue, bool AFullyVisible) {
  // The setters store a value and mark it assigned; the site uses only assigned values.
  FHeight = AValue;
  FFullyVisible = AFullyVisible;
  FHeightAssigned = true;
}

void TqvGridMasterTableViewInfoCacheItem::SetDetailsSiteNormalHeight(Integer AValue) {
  FNormalHeight = AValue;
  FNormalHeightAssigned = true;
}

void TqvGridMasterTableViewInfoCacheItem::SetDetailsSiteWidth(Integer AValue) {
  FWidth = AValue;
  FWidthAssigned = true;
}

TqvCustomGridViewInfoCacheItemClass TqvGridTableViewInfoCache::GetItemClass() const {
  // Master entries only when detail levels are visible; otherwise GetCacheItem's dynamic_cast
  // gives null.
  if (GetGridView()->HasVisibleDetailLevels()) return &TqvGridMasterTableViewInfoCacheItem::StaticClass();
  return inherited::GetItemClass();
}

TqvGridViewHandlerClass TqvGridTableView::GetViewInfoCacheClass() const {
  return &TqvGridTableViewInfoCache::StaticClass();
}

// ---------------------------------------------------------------------------------------------
// The details of a row

TqvGridDetailsSiteViewInfo::TqvGridDetailsSiteViewInfo(TqvGridMasterDataRowViewInfo* AMasterDataRowViewInfo)
    : TqvCustomGridDetailsSiteViewInfo(AMasterDataRowViewInfo->GetGridView()->GetLevel()),
      FMasterDataRowViewInfo(AMasterDataRowViewInfo) {}

TqvGridMasterDataRow* TqvGridDetailsSiteViewInfo::GetMasterDataRow() const {
  return FMasterDataRowViewInfo->GetMasterDataRow();
}

TqvCanvas* TqvGridDetailsSiteViewInfo::GetCanvas() { return FMasterDataRowViewInfo->GetTableViewInfo()->GetCanvas(); }

TqvLookAndFeelPainterClass TqvGridDetailsSiteViewInfo::GetLookAndFeelPainter() {
  return FMasterDataRowViewInfo->GetTableViewInfo()->GetLookAndFeelPainter();
}

TqvCustomGridView* TqvGridDetailsSiteViewInfo::GetActiveGridView() {
  TqvGridMasterDataRow* row = GetMasterDataRow();
  return row ? row->GetActiveDetailGridView() : nullptr;
}

TqvGridLevel* TqvGridDetailsSiteViewInfo::GetActiveLevel() {
  TqvGridMasterDataRow* row = GetMasterDataRow();
  return row ? row->GetActiveDetailLevel() : nullptr;
}

void TqvGridDetailsSiteViewInfo::SetActiveLevel(TqvGridLevel* ALevel) {
  TqvGridMasterDataRow* row = GetMasterDataRow();
  const Integer index = ChildIndexOfLevel(ALevel);
  // Only a child of this site's level is taken; any other level is ignored. The index counts
  // hidden children.
  if (row && index != -1 && ALevel->GetParent() == GetLevel()) row->SetActiveDetailIndex(index);
}

bool TqvGridDetailsSiteViewInfo::GetVisible() { return FMasterDataRowViewInfo->IsDetailsSiteVisible(); }

Integer TqvGridDetailsSiteViewInfo::LimitedByLevel(Integer AHeight) {
  // The active level's MaxDetailHeight caps the height; without an active level it passes
  // unchanged.
  if (TqvGridLevel* level = GetActiveLevel()) level->LimitDetailHeight(AHeight);
  return AHeight;
}

// Never below the tabs and the frame: the detail view is not laid out in a negative height.
Integer TqvGridDetailsSiteViewInfo::GetMaxHeight() {
  // With a row limit of 40 and a non-client height of 60, the answer is 60.
  return std::max(LimitedByLevel(FMasterDataRowViewInfo->GetDetailHeightLimit()), GetNonClientHeight());
}

Integer TqvGridDetailsSiteViewInfo::GetMaxNormalHeight() {
  // No row limit, only the level's; with none, Integer's maximum.
  return LimitedByLevel(std::numeric_limits<Integer>::max());
}

Integer TqvGridDetailsSiteViewInfo::GetMaxWidth() {
  TqvGridMasterDataRowViewInfo* row = FMasterDataRowViewInfo;
  const Integer indent = row->GetTableViewInfo()->GetLevelIndent();
  // One indent per nesting step comes off the client width: 800 wide, indent 20, row level 0 gives
  // 780; never below the non-client width.
  return std::max<Integer>(GetNonClientWidth(), row->GetTableViewInfo()->GetClientWidth() - (row->GetLevel() + 1) * indent);
}

TqvGridMasterTableViewInfoCacheItem* TqvGridDetailsSiteViewInfo::GetCacheItem() const {
  // Null when the row's cache entry is not a master entry.
  return dynamic_cast<TqvGridMasterTableViewInfoCacheItem*>(FMasterDataRowViewInfo->GetCacheItem());
}

// The cache entry's measures when it holds them; else measured (once per layout without an
// entry) and stored there.
void TqvGridDetailsSiteViewInfo::MeasureHeight() {
  TqvGridMasterTableViewInfoCacheItem* item = GetCacheItem();
  // Both heights must be assigned before the entry is trusted.
  if (item && item->IsDetailsSiteHeightAssigned() && item->IsDetailsSiteNormalHeightAssigned()) {
    FHeight = item->GetDetailsSiteHeight();
    FFullyVisible = item->GetDetailsSiteFullyVisible();
    FNormalHeight = item->GetDetailsSiteNormalHeight();
    return;
  }
  // Without an entry the first measure holds.
  if (!item && FMeasured) return;
  FHeight = CalculateHeight();
  FFullyVisible = GetFullyVisible();
  // The inherited normal height, because this class's GetNormalHeight calls MeasureHeight and
  // would recurse.
  FNormalHeight = inherited::GetNormalHeight();
  FMeasured = true;
  if (!item) return;
  item->SetDetailsSiteHeight(FHeight, FFullyVisible);
  item->SetDetailsSiteNormalHeight(FNormalHeight);
}

Integer TqvGridDetailsSiteViewInfo::GetHeight() {
  MeasureHeight();
  return FHeight;
}

Integer TqvGridDetailsSiteViewInfo::GetNormalHeight() {
  MeasureHeight();
  return FNormalHeight;
}

bool TqvGridDetailsSiteViewInfo::IsDetailFullyVisible() {
  MeasureHeight();
  return FFullyVisible;
}

Integer TqvGridDetailsSiteViewInfo::GetWidth() {
  TqvGridMasterTableViewInfoCacheItem* item = GetCacheItem();
  // Without an entry the width is calculated on each call.
  if (item && item->IsDetailsSiteWidthAssigned()) return item->GetDetailsSiteWidth();
  const Integer width = CalculateWidth();
  if (item) item->SetDetailsSiteWidth(width);
  return width;
}

void TqvGridDetailsSiteViewInfo::InitTabHitTest(TqvGridDetailsSiteTabHitTest* AHitTest) {
  // A tab hit belongs to the master's view and to this row.
  AHitTest->SetOwner(FMasterDataRowViewInfo->GetGridView());
  AHitTest->SetGridRecord(GetMasterDataRow());
}

void TqvGridDetailsSiteViewInfo::ControlFocusChanged() {
  // Passed on only while the details show and a detail view is active.
  if (!GetVisible() || !HasActiveGridView()) return;
  if (TqvCustomGridController* controller = GetActiveGridViewCached()->GetController()) controller->ControlFocusChanged();
}

// ---------------------------------------------------------------------------------------------
// Expand button cell

TqvGridMasterDataRowViewInfo* TqvGridExpandButtonCellViewInfo::GetRowViewInfo() const {
  return static_cast<TqvGridMasterDataRowViewInfo*>(GetRecordViewInfo());
}

Integer TqvGridExpandButtonCellViewInfo::CalculateHeight() {
  TqvGridMasterDataRowViewInfo* row = GetRowViewInfo();
  // The button column runs down beside the details as well as the cells.
  return row->GetContentHeight() + row->GetDetailsAreaHeight();
}

// Its right edge stays where the rows area starts plus the indents, whatever LeftPos is.
Integer TqvGridExpandButtonCellViewInfo::CalculateWidth() {
  TqvGridMasterDataRowViewInfo* row = GetRowViewInfo();
  TqvGridTableViewInfo* viewInfo = row->GetTableViewInfo();
  // Client left 0, indent 20, row level 1 and content left 5 give 35, so the right edge lands at
  // 40.
  return viewInfo->GetClientBounds().Left + (row->GetLevel() + 1) * viewInfo->GetLevelIndent() - row->GetContentLeft();
}

TBitmap* TqvGridExpandButtonCellViewInfo::GetBackgroundBitmap() { return GetRowViewInfo()->GetBackgroundBitmap(); }

TqvBorders TqvGridExpandButtonCellViewInfo::GetBorders() {
  TqvGridMasterDataRowViewInfo* row = GetRowViewInfo();
  TqvBorders borders = row->GetTableViewInfo()->GetCellBorders(false, true);
  // The right border is kept only when the details show and a bottom border is drawn.
  if (!row->IsDetailsSiteVisible() || !(borders & qvBorder(bBottom))) borders &= ~qvBorder(bRight);
  return borders;
}

TColor TqvGridExpandButtonCellViewInfo::GetBorderColor(TqvBorder) {
  return GetRowViewInfo()->GetTableViewInfo()->GetGridLineColor();
}

Integer TqvGridExpandButtonCellViewInfo::GetBorderWidth(TqvBorder) {
  return GetRowViewInfo()->GetTableViewInfo()->GetGridLineWidth();
}

TRect TqvGridExpandButtonCellViewInfo::GetBorderBounds(TqvBorder ASide) {
  TRect r = inherited::GetBorderBounds(ASide);
  if (ASide != bRight) return r;
  // The right border starts below the cells, one bottom border higher when that border is drawn:
  // top 100, content 20, width 1 gives 119.
  r.Top = GetBounds().Top + GetRowViewInfo()->GetContentHeight();
  if (GetCalculatedBorders() & qvBorder(bBottom)) r.Top -= GetBorderWidth(bBottom);
  return r;
}

TRect TqvGridExpandButtonCellViewInfo::GetRightBorderGapBounds() {
  // The part of the right edge beside the cells, filled instead of bordered; empty without a right
  // border or when it has no height.
  if (!(GetCalculatedBorders() & qvBorder(bRight))) return TRect();
  TRect r = inherited::GetBorderBounds(bRight);
  r.Bottom = GetBorderBounds(bRight).Top;
  return r.Bottom > r.Top ? r : TRect();
}

void TqvGridExpandButtonCellViewInfo::GetViewParams(TqvViewParams& AParams) {
  // Uses the row's content style, with no item.
  GetGridView()->GetStyles()->GetContentParams(GetGridRecord(), nullptr, AParams);
}

TqvGridCellPainterClass TqvGridExpandButtonCellViewInfo::GetPainterClass() {
  return &TqvGridExpandButtonCellPainter::StaticClass();
}

void TqvGridExpandButtonCellPainter::DrawBorders() {
  inherited::DrawBorders();
  auto* cell = static_cast<TqvGridExpandButtonCellViewInfo*>(GetViewInfo());
  const TRect gap = cell->GetRightBorderGapBounds();
  // Drawn with the background bitmap when there is one, else filled with the cell color.
  if (gap.IsEmpty() || DrawBackgroundBitmapRect(GetCanvas(), gap)) return;
  GetCanvas()->SetBrushColor(cell->GetCalculatedParams().Color);
  GetCanvas()->FillRect(gap);
}

// ---------------------------------------------------------------------------------------------
// Details area

TqvGridMasterDataRowViewInfo* TqvGridDetailsAreaViewInfo::GetRowViewInfo() const {
  return static_cast<TqvGridMasterDataRowViewInfo*>(GetRecordViewInfo());
}

Integer TqvGridDetailsAreaViewInfo::GetBottomLineWidth() {
  // The bottom line exists only with horizontal grid lines.
  return GetRowViewInfo()->GetTableViewInfo()->HasHorzGridLines() ? GetBorderWidth(bBottom) : 0;
}

Integer TqvGridDetailsAreaViewInfo::CalculateHeight() {
  return GetRowViewInfo()->GetDetailsSiteViewInfo()->GetHeight() + GetBottomLineWidth();
}

Integer TqvGridDetailsAreaViewInfo::CalculateWidth() { return GetRowViewInfo()->GetDetailsSiteViewInfo()->GetWidth(); }

TqvBorders TqvGridDetailsAreaViewInfo::GetBorders() { return GetBottomLineWidth() != 0 ? qvBorder(bBottom) : 0; }

TColor TqvGridDetailsAreaViewInfo::GetBorderColor(TqvBorder) {
  return GetRowViewInfo()->GetTableViewInfo()->GetGridLineColor();
}

Integer TqvGridDetailsAreaViewInfo::GetBorderWidth(TqvBorder) {
  return GetRowViewInfo()->GetTableViewInfo()->GetGridLineWidth();
}

void TqvGridDetailsAreaViewInfo::GetViewParams(TqvViewParams& AParams) {
  GetGridView()->GetStyles()->GetContentParams(GetGridRecord(), nullptr, AParams);
}

// ---------------------------------------------------------------------------------------------
// The row

TqvGridMasterDataRowViewInfo::~TqvGridMasterDataRowViewInfo() = default;

void TqvGridMasterDataRowViewInfo::AfterConstruction() {
  inherited::AfterConstruction();
  // Created through the class getters after construction, so a subclass's overrides are called.
  FDetailsArea.reset(static_cast<TqvGridDetailsAreaViewInfo*>(GetDetailsAreaViewInfoClass()->Create(this)));
  FDetailsSite.reset(GetDetailsSiteViewInfoClass()->Create(this));
  FExpandButtonCell.reset(static_cast<TqvGridExpandButtonCellViewInfo*>(GetExpandButtonCellViewInfoClass()->Create(this)));
}

void TqvGridMasterDataRowViewInfo::BeforeDestruction() {
  // Freed before the inherited teardown, in reverse order of creation.
  FExpandButtonCell.reset();
  FDetailsSite.reset();
  FDetailsArea.reset();
  inherited::BeforeDestruction();
}

TqvGridMasterRowCellClass TqvGridMasterDataRowViewInfo::GetDetailsAreaViewInfoClass() {
  return &TqvGridDetailsAreaViewInfo::StaticClass();
}

TqvGridDetailsSiteViewInfoClass TqvGridMasterDataRowViewInfo::GetDetailsSiteViewInfoClass() {
  return &TqvGridDetailsSiteViewInfo::StaticClass();
}

TqvGridMasterRowCellClass TqvGridMasterDataRowViewInfo::GetExpandButtonCellViewInfoClass() {
  return &TqvGridExpandButtonCellViewInfo::StaticClass();
}

TqvGridMasterDataRow* TqvGridMasterDataRowViewInfo::GetMasterDataRow() const {
  return dynamic_cast<TqvGridMasterDataRow*>(GetGridRecord());
}

// The details show when the row has a record and is expanded.
bool TqvGridMasterDataRowViewInfo::IsDetailsSiteVisible() { return GetGridRecord() && GetExpanded(); }

Integer TqvGridMasterDataRowViewInfo::GetDetailsAreaHeight() {
  if (!IsDetailsSiteVisible()) return 0;
  return FDetailsSite->GetHeight() + FDetailsArea->GetBottomLineWidth();
}

Integer TqvGridMasterDataRowViewInfo::GetMaxDetailHeight(Integer AHeight) {
  // The row's maximum height at its top, less the height already taken.
  return GetRowsViewInfo()->GetRowMaxHeight(FCalculatingTop) - AHeight;
}

Integer TqvGridMasterDataRowViewInfo::CalculateHeight() {
  const Integer height = inherited::CalculateHeight();
  if (!IsDetailsSiteVisible()) return height;
  return height + GetDetailsAreaHeight();
}

// Taken before the height, which the cache entry may hold already: measuring the details later
// (a cache entry reset meanwhile) needs the limit.
void TqvGridMasterDataRowViewInfo::CalculateAt(Integer ALeft, Integer ATop) {
  // Set first, as GetMaxDetailHeight reads it.
  FCalculatingTop = ATop;
  FDetailHeightLimit = 0;
  if (IsDetailsSiteVisible())
    FDetailHeightLimit = GetMaxDetailHeight(inherited::CalculateHeight()) - FDetailsArea->GetBottomLineWidth();
  inherited::CalculateAt(ALeft, ATop);
  // The button cell is placed at the row's content left and top.
  FExpandButtonCell->Calculate(GetContentLeft(), GetBounds().Top);
  if (IsDetailsSiteVisible() && NeedsDetailsLayout()) CalculateDetails();
}

// The measuring layouts of the master (a page count) leave the detail view where it is.
bool TqvGridMasterDataRowViewInfo::NeedsDetailsLayout() {
  TqvGridTableViewInfo* viewInfo = GetTableViewInfo();
  // Detached rows and internal layouts lay out no details.
  if (IsDetached() || viewInfo->IsInternal()) return false;
  if (viewInfo->IsCalculating()) return true;
  if (!FDetailsSite->HasActiveGridView()) return false;
  TqvGridSite* site = FDetailsSite->GetActiveGridViewCached()->GetSite();
  // Outside a calculation, only when the active detail view's site is parked.
  return site && site->IsParked();
}

void TqvGridMasterDataRowViewInfo::CalculateDetails() {
  const Integer left = FExpandButtonCell->GetBounds().Right;
  // The details start right of the button cell, just under the cells.
  const Integer top = GetBounds().Top + GetContentHeight();
  FDetailsSite->Calculate(left, top);
  FDetailsArea->Calculate(left, top);
}

void TqvGridMasterDataRowViewInfo::Offset(Integer ADeltaX, Integer ADeltaY) {
  inherited::Offset(ADeltaX, ADeltaY);
  FExpandButtonCell->DoOffset(ADeltaX, ADeltaY);
  // Nothing more moves when collapsed or when the area was never laid out.
  if (!IsDetailsSiteVisible() || FDetailsArea->GetBounds().IsEmpty()) return;
  FDetailsArea->DoOffset(ADeltaX, ADeltaY);
  const TRect site = FDetailsSite->GetBounds();
  // The site is calculated again at its shifted place instead of offset.
  FDetailsSite->Calculate(site.Left + ADeltaX, site.Top + ADeltaY);
}

void TqvGridMasterDataRowViewInfo::BeforeRecalculation() {
  inherited::BeforeRecalculation();
  FDetailsArea->BeforeRecalculation();
  FExpandButtonCell->BeforeRecalculation();
}

// The details area's height is taken off, so the content covers the cells part only.
Integer TqvGridMasterDataRowViewInfo::GetContentHeight() { return inherited::GetContentHeight() - GetDetailsAreaHeight(); }

Integer TqvGridMasterDataRowViewInfo::GetCellsAreaLeft() {
  // The cells move right by one level indent for the button column; the width shrinks by the same.
  return inherited::GetCellsAreaLeft() + GetTableViewInfo()->GetLevelIndent();
}

Integer TqvGridMasterDataRowViewInfo::GetCellsAreaWidth() {
  return inherited::GetCellsAreaWidth() - GetTableViewInfo()->GetLevelIndent();
}

TRect TqvGridMasterDataRowViewInfo::GetExpandButtonAreaBounds() {
  const Integer top = GetBounds().Top;
  // The button area spans the cells' height only, from the content left to the cells.
  return TRect{GetContentLeft(), top, GetCellsAreaLeft(), top + GetContentHeight()};
}

Integer TqvGridMasterDataRowViewInfo::GetCountingHeight() {
  if (!IsDetailsSiteVisible()) return GetHeight();
  // In internal use, a row after the first whose details do not fully show returns
  // CountingStopHeight.
  if (!FDetailsSite->IsDetailFullyVisible() && GetTableViewInfo()->IsInternalUse() && GetIndex() > 0)
    return CountingStopHeight;
  // Counts the details at their normal height: height 300, site 200, normal 500 gives 600.
  return GetHeight() + FDetailsSite->GetNormalHeight() - FDetailsSite->GetHeight();
}

TOwned<TqvCustomGridHitTest> TqvGridMasterDataRowViewInfo::GetHitTest(TPoint P) {
  // Points inside the shown details are tested by the site.
  if (IsDetailsSiteVisible() && FDetailsSite->GetBounds().Contains(P)) return FDetailsSite->GetHitTest(P);
  return inherited::GetHitTest(P);
}

void TqvGridMasterDataRowViewInfo::ControlFocusChanged() {
  inherited::ControlFocusChanged();
  if (IsDetailsSiteVisible()) FDetailsSite->ControlFocusChanged();
}

void TqvGridMasterDataRowViewInfo::VisibilityChanged(bool AVisible) {
  inherited::VisibilityChanged(AVisible);
  if (IsDetailsSiteVisible()) FDetailsSite->VisibilityChanged(AVisible);
}

bool TqvGridMasterDataRowViewInfo::IsDetailVisible(TqvCustomGridView* ADetailView) {
  // A detail view counts as visible only when its level is the site's active level.
  return ADetailView && IsDetailsSiteVisible() && FDetailsSite->GetActiveLevel() == ADetailView->GetLevel();
}

TqvGridCellPainterClass TqvGridMasterDataRowViewInfo::GetPainterClass() {
  return &TqvGridMasterDataRowPainter::StaticClass();
}

// ---------------------------------------------------------------------------------------------
// Painting

TqvGridMasterDataRowViewInfo* TqvGridMasterDataRowPainter::GetRowViewInfo() const {
  return static_cast<TqvGridMasterDataRowViewInfo*>(GetViewInfo());
}

bool TqvGridMasterDataRowPainter::CanPaint() {
  TqvGridMasterDataRowViewInfo* row = GetRowViewInfo();
  // Also paints when only the details area lies in the clip.
  return inherited::CanPaint() ||
         (row->IsDetailsSiteVisible() && GetCanvas()->RectVisible(row->GetDetailsAreaViewInfo()->GetBounds()));
}

void TqvGridMasterDataRowPainter::DrawContent() {
  TqvGridMasterDataRowViewInfo* row = GetRowViewInfo();
  // The button cell, site and area are painted before the cells; painting may free the view info,
  // so it is checked after each step.
  DrawExpandButtonCell();
  if (!IsViewInfoAlive()) return;
  if (row->IsDetailsSiteVisible()) {
    DrawDetailsSite();
    DrawDetailsArea();
    if (!IsViewInfoAlive()) return;
  }
  inherited::DrawContent();
}

void TqvGridMasterDataRowPainter::AfterPaint() {
  inherited::AfterPaint();
  if (!IsViewInfoAlive()) return;
  TqvGridMasterDataRowViewInfo* row = GetRowViewInfo();
  // The details area is left out of the view's background.
  if (row->IsDetailsSiteVisible())
    row->GetGridView()->GetPainter()->ExcludeFromBackground(row->GetDetailsAreaViewInfo()->GetBounds());
}

void TqvGridMasterDataRowPainter::DrawExpandButtonCell() {
  TqvGridMasterDataRowViewInfo* row = GetRowViewInfo();
  row->GetExpandButtonCellViewInfo()->Paint(GetCanvas());
  // The button is drawn only when it has bounds.
  if (!IsViewInfoAlive() || row->GetExpandButtonBounds().IsEmpty()) return;
  inherited::DrawExpandButton();
}

// The site leaves its bounds out of the clip: of the area only its bottom line shows.
void TqvGridMasterDataRowPainter::DrawDetailsSite() { GetRowViewInfo()->GetDetailsSiteViewInfo()->Paint(GetCanvas()); }

void TqvGridMasterDataRowPainter::DrawDetailsArea() { GetRowViewInfo()->GetDetailsAreaViewInfo()->Paint(GetCanvas()); }

// ---------------------------------------------------------------------------------------------
// Drag opening

TqvGridDragOpenInfoMasterDataRowTab::TqvGridDragOpenInfoMasterDataRowTab(TqvGridLevel* ALevel,
                                                                         TqvGridMasterDataRow* ARow)
    : TqvGridDragOpenInfoTab(ALevel), FGridRecord(ARow), FGridRecordAlive(ARow ? ARow->AliveToken() : TAliveToken()) {}

TqvGridMasterDataRow* TqvGridDragOpenInfoMasterDataRowTab::GetGridRecord() const {
  // A freed row reads as null.
  return FGridRecordAlive ? FGridRecord : nullptr;
}

bool TqvGridDragOpenInfoMasterDataRowTab::Matches(TqvCustomGridDragOpenInfo* AInfo) {
  return inherited::Matches(AInfo) &&
         static_cast<TqvGridDragOpenInfoMasterDataRowTab*>(AInfo)->GetGridRecord() == GetGridRecord();
}

void TqvGridDragOpenInfoMasterDataRowTab::Open() {
  TqvGridMasterDataRow* row = GetGridRecord();
  const Integer index = ChildIndexOfLevel(GetLevel());
  // Opens the level's tab on the row; nothing happens when the row is gone or the level has no
  // parent.
  if (row && index != -1) row->SetActiveDetailIndex(index);
}
