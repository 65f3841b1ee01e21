// Record layouts and the records layout of table views: layouts made for the rows shown,
// scrolling by reusing the layouts that stay, painting and hit tests; the table painter.
#include "grid/qvGridCustomTableView.h"
#include "core/qvDataSearch.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvCustomGridRecordViewInfo)
QJ_IMPLEMENT_CLASS(TqvCustomGridRecordPainter)
QJ_IMPLEMENT_CLASS(TqvCustomGridRecordsViewInfo)
QJ_IMPLEMENT_CLASS(TqvCustomGridRecordsPainter)
QJ_IMPLEMENT_CLASS(TqvCustomGridTablePainter)

// ---------------------------------------------------------------------------------------------
// Record layout

TqvCustomGridRecordViewInfo::TqvCustomGridRecordViewInfo(TqvCustomGridRecordsViewInfo* ARecordsViewInfo,
                                                         TqvCustomGridRecord* ARecord)
    : TqvCustomGridViewCellViewInfo(ARecordsViewInfo->GetViewInfo()),
      FRecordsViewInfo(ARecordsViewInfo),
      FRecord(ARecord),
      FDetached(ARecord && ARecord->HasViewInfo()) {
  // A layout may have no record; it then neither watches nor registers one.
  if (!FRecord) return;
  FRecordAlive = FRecord->AliveToken();
  // Only the first layout of a record registers with it. A later layout made while one exists
  // stays detached, so it never overwrites or clears the record's link.
  if (!FDetached) FRecord->SetViewInfo(this);
}

TqvCustomGridRecordViewInfo::~TqvCustomGridRecordViewInfo() {
  // Only a layout that registered itself clears the record's link.
  if (TqvCustomGridRecord* record = GetGridRecord(); record && !FDetached) record->SetViewInfo(nullptr);
}

TRect TqvCustomGridRecordViewInfo::GetBoundsForInvalidate(TqvCustomGridTableItem* AItem) {
  // With an item only that cell is repainted; otherwise the whole record is.
  return AItem ? GetCellBoundsForItem(AItem) : GetBounds();
}

TqvCustomGridTableView* TqvCustomGridRecordViewInfo::GetGridView() const {
  return static_cast<TqvCustomGridTableView*>(inherited::GetGridView());
}

TqvCustomGridTableViewInfo* TqvCustomGridRecordViewInfo::GetTableViewInfo() const {
  return FRecordsViewInfo->GetViewInfo();
}

TqvCustomGridTableViewInfoCacheItem* TqvCustomGridRecordViewInfo::GetCacheItem() const {
  TqvCustomGridRecord* record = GetGridRecord();
  TqvCustomGridViewInfoCache* cache = GetGridView()->GetViewInfoCache();
  // Records outside the cache's range have no cache item.
  if (!record || record->GetIndex() < 0 || record->GetIndex() >= cache->GetCount()) return nullptr;
  return dynamic_cast<TqvCustomGridTableViewInfoCacheItem*>(cache->GetItem(record->GetIndex()));
}

void TqvCustomGridRecordViewInfo::CalculateAt(Integer ALeft, Integer ATop) {
  // The selected and expanded states cached by GetSelected and GetExpanded are read again after
  // each layout.
  FExpandedCalculated = false;
  FSelectedCalculated = false;
  Integer height;
  if (TqvCustomGridTableViewInfoCacheItem* cacheItem = GetCacheItem()) {
    // A cached record height is measured once and reused on later layouts; without a cache item it
    // is measured every time.
    if (!cacheItem->IsRecordHeightAssigned()) cacheItem->SetRecordHeight(CalculateHeight());
    height = cacheItem->GetRecordHeight();
  } else {
    height = CalculateHeight();
  }
  Calculate(ALeft, ATop, -1, height);
  FExpandButtonBounds = TRect();
  // Only expandable records get button bounds; the others keep an empty rectangle.
  if (TqvCustomGridRecord* record = GetGridRecord(); record && record->GetExpandable()) {
    FExpandButtonBounds = GetExpandButtonAreaBounds();
    CalculateExpandButtonBounds(FExpandButtonBounds);
  }
}

void TqvCustomGridRecordViewInfo::CalculateExpandButtonBounds(TRect& R) {
  // The square button is centred vertically in the area and indented from its left. Example: area
  // top 20, bottom 40, left 0, size 9, indent 2 gives left 2, top (20+40-9)/2 = 25, right 11,
  // bottom 34.
  if (R.IsEmpty()) {
    R = TRect();
    return;
  }
  const Integer size = GetTableViewInfo()->GetExpandButtonSize();
  R.Left += GetTableViewInfo()->GetExpandButtonIndent();
  R.Top = (R.Top + R.Bottom - size) / 2;
  R.Right = R.Left + size;
  R.Bottom = R.Top + size;
}

bool TqvCustomGridRecordViewInfo::GetSelected() {
  // The view is asked once; the answer is kept until CalculateAt or ControlFocusChanged resets it.
  if (!FSelectedCalculated) {
    FSelected = GetGridView()->DrawRecordSelected(GetGridRecord());
    FSelectedCalculated = true;
  }
  return FSelected;
}

bool TqvCustomGridRecordViewInfo::GetExpanded() {
  if (!FExpandedCalculated) {
    TqvCustomGridRecord* record = GetGridRecord();
    FExpanded = record && record->GetExpanded();
    FExpandedCalculated = true;
  }
  return FExpanded;
}

// Unlike the selected state, the focused state is asked fresh each time.
bool TqvCustomGridRecordViewInfo::GetFocused() { return GetGridView()->DrawRecordFocused(GetGridRecord()); }

bool TqvCustomGridRecordViewInfo::IsFocusStandIn() {
  // The first layout draws the focus rectangle when the focused view has no focused record.
  return FRecordsViewInfo->GetMadeItem(0) == this && FRecordsViewInfo->ShowsFocusWithoutFocusedRecord();
}

void TqvCustomGridRecordViewInfo::ControlFocusChanged() {
  // Resetting the cache makes the next GetSelected ask the view again under the new control focus.
  FSelectedCalculated = false;
  Invalidate();
}

bool TqvCustomGridRecordViewInfo::GetHideFocusRect() {
  return GetGridView()->GetOptionsSelection()->GetHideFocusRect();
}

bool TqvCustomGridRecordViewInfo::GetInvertSelect() {
  return GetGridView()->GetOptionsSelection()->GetInvertSelect();
}

bool TqvCustomGridRecordViewInfo::CanClickAt(TqvCustomGridHitTest* AHitTest) {
  auto* recordHitTest = As<TqvGridRecordHitTest>(AHitTest);
  return recordHitTest && recordHitTest->CanClickRecord();
}

bool TqvCustomGridRecordViewInfo::MouseDownOnRecord(TMouseButton, TShiftState) {
  TqvCustomGridTableView* view = GetGridView();
  TqvCustomGridRecord* record = GetGridRecord();
  // A layout without a record reports the click as handled and does nothing.
  if (!record) return true;
  TAliveToken alive = view->AliveToken();
  // The selection is the multi-selection's to change (after the record is focused).
  view->GetController()->FocusRecord(record->GetIndex(), false);
  // False tells callers that focusing the record freed the view, so they must not touch it.
  return static_cast<bool>(alive);
}

TOwned<TqvCustomGridHitTest> TqvCustomGridRecordViewInfo::GetHitTest(TPoint P) {
  TqvCustomGridRecord* record = GetGridRecord();
  // The whole button area, not only the drawn button, opens its own kind of hit test.
  if (record && record->GetExpandable() && GetExpandButtonAreaBounds().Contains(P)) {
    TOwned<TqvCustomGridHitTest> hitTest = TqvCustomGridHitTest::Make(&TqvGridExpandButtonHitTest::StaticClass(), P);
    InitHitTest(hitTest.get());
    return hitTest;
  }
  return inherited::GetHitTest(P);
}

bool TqvCustomGridRecordViewInfo::MouseDown(TqvCustomGridHitTest* AHitTest, TMouseButton AButton,
                                            TShiftState AShift) {
  const bool handled = inherited::MouseDown(AHitTest, AButton, AShift);
  TqvCustomGridRecord* record = GetGridRecord();
  if (!record) return handled;
  // A left click on the expand button toggles the record even when the base class handled the
  // click.
  if (AButton == mbLeft && As<TqvGridExpandButtonHitTest>(AHitTest)) {
    record->SetExpanded(!record->GetExpanded());
    return true;
  }
  // Middle clicks and clicks the hit test does not allow are left to the base result.
  if (handled || AButton == mbMiddle || !CanClickAt(AHitTest)) return handled;
  TqvGridSite* site = GetGridViewInfo()->GetSite();
  // A click reaches the record only while the grid site has focus; otherwise it is not handled.
  if (!site || !site->IsFocused()) return false;
  return MouseDownOnRecord(AButton, AShift);
}

void TqvCustomGridRecordViewInfo::Offset(Integer ADeltaX, Integer ADeltaY) {
  inherited::Offset(ADeltaX, ADeltaY);
  // An empty button rectangle stays empty instead of being moved.
  if (!FExpandButtonBounds.IsEmpty()) FExpandButtonBounds = qvOffsetRect(FExpandButtonBounds, ADeltaX, ADeltaY);
}

void TqvCustomGridRecordViewInfo::BeforeRecalculation() {
  inherited::BeforeRecalculation();
  // A recalculated record may hold the searched cell, so the records layout finds it again.
  FRecordsViewInfo->ResetMouseAndSearchCell();
}

TBitmap* TqvCustomGridRecordViewInfo::GetBackgroundBitmap() {
  return FRecordsViewInfo->GetCalculatedBackgroundBitmap();
}

TqvGridCellPainterClass TqvCustomGridRecordViewInfo::GetPainterClass() {
  return &TqvCustomGridRecordPainter::StaticClass();
}

void TqvCustomGridRecordViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  inherited::Calculate(ALeft, ATop, AWidth, AHeight);
  // The painter and OffsetRecords skip or recalculate layouts without this mark.
  FCalculated = true;
}

void TqvCustomGridRecordViewInfo::RecalculateRecord() {
  BeforeRecalculation();
  CalculateAt(GetBounds().Left, GetBounds().Top);
  AfterRecalculation();
}

// A linear search of the records layout; -1 for a layout not in its list.
Integer TqvCustomGridRecordViewInfo::GetIndex() const { return FRecordsViewInfo->IndexOf(this); }

bool TqvCustomGridRecordViewInfo::GetVisible() {
  const Integer index = GetIndex();
  // Only the first visible-count layouts are visible; the rest are laid out but not shown.
  return index != -1 && index < FRecordsViewInfo->GetVisibleCount();
}

void TqvCustomGridRecordViewInfo::InitHitTest(TqvCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  // Only record hit tests get the view and record.
  if (auto* recordHitTest = As<TqvGridRecordHitTest>(AHitTest)) {
    recordHitTest->SetGridView(GetGridView());
    recordHitTest->SetGridRecord(GetGridRecord());
  }
}

// ---------------------------------------------------------------------------------------------
// Record painter

void TqvCustomGridRecordPainter::BeforePaint() {
  TqvCustomGridRecordViewInfo* record = GetViewInfo();
  TqvCustomGridRecord* gridRecord = record->GetGridRecord();
  // The expand button and background bitmap are drawn before the cells.
  if (gridRecord && gridRecord->GetExpandable() && !record->GetExpandButtonBounds().IsEmpty())
    DrawExpandButton();
  if (record->HasBackgroundBitmap()) DrawBackgroundBitmapRect(GetCanvas(), record->GetBackgroundBitmapBounds());
}

void TqvCustomGridRecordPainter::AfterPaint() {
  // Painting may have freed this layout; then nothing more is drawn.
  if (!IsViewInfoAlive()) return;
  TqvCustomGridRecordViewInfo* record = GetViewInfo();
  if ((record->GetFocused() && record->GetInvertSelect()) || record->IsFocusStandIn()) DrawFocusRect();
  // The record's area is excluded so the view's background is not painted over it.
  record->GetGridView()->GetPainter()->ExcludeFromBackground(record->GetBounds());
}

void TqvCustomGridRecordPainter::DrawExpandButton() {
  TqvCustomGridRecordViewInfo* record = GetViewInfo();
  record->GetLookAndFeelPainter()->PaintExpandButton(GetCanvas(), record->GetExpandButtonBounds(),
                                                     record->GetExpanded(), clDefault);
}

void TqvCustomGridRecordPainter::DrawFocusRect() {
  TqvCustomGridRecordViewInfo* record = GetViewInfo();
  record->GetGridView()->GetPainter()->DrawFocusRect(record->GetFocusRectBounds(), record->GetHideFocusRect());
}

// ---------------------------------------------------------------------------------------------
// Records layout

TqvCustomGridRecordsViewInfo::~TqvCustomGridRecordsViewInfo() = default;

TRect TqvCustomGridRecordsViewInfo::GetBounds() { return FViewInfo->GetClientBounds(); }

// The records fill the table layout's client area.
void TqvCustomGridRecordsViewInfo::Calculate() { FBounds = GetBounds(); }

// Every Begin must be matched by an End for each item, which BeforeCalculating/AfterCalculating
// and OffsetRecords keep.
void TqvCustomGridRecordsViewInfo::SetCellViewDataCaching(bool AValue) {
  TqvCustomGridTableView* view = FViewInfo->GetGridView();
  for (Integer i = 0; i < view->GetItemCount(); ++i)
    if (AValue)
      view->GetItem(i)->BeginCellViewDataCaching();
    else
      view->GetItem(i)->EndCellViewDataCaching();
}

void TqvCustomGridRecordsViewInfo::BeforeCalculating() {
  // The bitmap is looked up once per calculation and read by every record layout.
  FBackgroundBitmap = GetBackgroundBitmap();
  SetCellViewDataCaching(true);
}

void TqvCustomGridRecordsViewInfo::AfterCalculating() { SetCellViewDataCaching(false); }

void TqvCustomGridRecordsViewInfo::ResetMouseAndSearchCell() {
  FIncSearchingCell = nullptr;
  FIncSearchingCellCalculated = false;
}

void TqvCustomGridRecordsViewInfo::BeforeOffset() { ResetMouseAndSearchCell(); }

// The searched item is the data controller's; its cell is the focused record's. While the
// records are laid out that cell may not exist yet: the search runs again until found.
TqvGridTableDataCellViewInfo* TqvCustomGridRecordsViewInfo::GetIncSearchingCellViewInfo() {
  // A cached null (no search, or an item index out of range) is returned at once. A search whose
  // cell is not made yet is not cached, so it is tried again on the next call.
  if (FIncSearchingCellCalculated) return FIncSearchingCell;
  TqvCustomGridTableView* view = FViewInfo->GetGridView();
  TqvDataControllerSearch* search = view->GetDataController()->GetSearch();
  const Integer itemIndex = search->GetSearching() ? search->GetItemIndex() : -1;
  if (itemIndex < 0 || itemIndex >= view->GetItemCount()) {
    FIncSearchingCellCalculated = true;
    return FIncSearchingCell = nullptr;
  }
  FIncSearchingCell = dynamic_cast<TqvGridTableDataCellViewInfo*>(view->GetItem(itemIndex)->GetFocusedCellViewInfo());
  FIncSearchingCellCalculated = FIncSearchingCell != nullptr;
  return FIncSearchingCell;
}

bool TqvCustomGridRecordsViewInfo::GetAutoDataCellHeight() {
  return FViewInfo->GetGridView()->GetOptionsView()->GetCellAutoHeight();
}

TBitmap* TqvCustomGridRecordsViewInfo::GetBackgroundBitmap() {
  return FViewInfo->GetGridView()->GetBackgroundBitmaps()->GetBitmap(TqvCustomGridTableBackgroundBitmaps::bbContent);
}

void TqvCustomGridRecordsViewInfo::ControlFocusChanged() {
  for (Integer i = 0; i < GetCount(); ++i)
    if (TqvCustomGridRecordViewInfo* item = GetMadeItem(i)) item->ControlFocusChanged();
  // With no layouts, only the empty focus rectangle needs repainting.
  if (GetCount() == 0) InvalidateFocusStandIn();
}

void TqvCustomGridRecordsViewInfo::InvalidateFocusStandIn() {
  if (TqvCustomGridRecordViewInfo* first = GetMadeItem(0)) {
    first->Invalidate();
    return;
  }
  // The empty rectangle is used only when there are no layouts at all, not when the first entry is
  // missing.
  if (GetCount() != 0) return;
  if (const TRect r = GetEmptyFocusRectBounds(); !r.IsEmpty()) FViewInfo->GetGridView()->InvalidateRect(r);
}

bool TqvCustomGridRecordsViewInfo::ShowsFocusWithoutFocusedRecord() {
  TqvCustomGridTableView* view = FViewInfo->GetGridView();
  return view->IsFocused() && view->IsControlFocused() && !view->GetController()->GetFocusedRecord();
}

void TqvCustomGridRecordsViewInfo::VisibilityChanged(bool AVisible) {
  for (Integer i = 0; i < GetCount(); ++i)
    if (TqvCustomGridRecordViewInfo* item = GetMadeItem(i)) item->VisibilityChanged(AVisible);
}

TqvCustomGridRecordsPainterClass TqvCustomGridRecordsViewInfo::GetPainterClass() {
  return &TqvCustomGridRecordsPainter::StaticClass();
}

void TqvCustomGridRecordsViewInfo::MainCalculate() {
  // All layouts are dropped and counts reset before Calculate makes them again, with the view
  // data's records held for the duration.
  TqvGridRecordsHold hold(FViewInfo->GetGridView()->GetViewData());
  ResetMouseAndSearchCell();
  FItems.clear();
  FLastScrollDistance = 0;
  FVisibleCount = 0;
  BeforeCalculating();
  Calculate();
  AfterCalculating();
}

Integer TqvCustomGridRecordsViewInfo::GetRowIndex(Integer AIndex) const {
  const Integer first = FViewInfo->GetFirstRecordIndex();
  // Example: first record 10 gives row 13 for index 3 when laying out downward, and row 7 when
  // laying out upward.
  return FViewInfo->GetCalculateDownward() ? first + AIndex : first - AIndex;
}

Integer TqvCustomGridRecordsViewInfo::GetMaxCount() {
  const Integer count = FViewInfo->GetGridView()->GetViewData()->GetRecordCount();
  const Integer first = FViewInfo->GetFirstRecordIndex();
  if (count == 0 || first < 0 || first >= count) return 0;
  // Example: 50 records and first index 10 give 40 downward and 11 upward; an empty view or a
  // first index out of range gives 0.
  return FViewInfo->GetCalculateDownward() ? count - first : first + 1;
}

TqvCustomGridRecordViewInfo* TqvCustomGridRecordsViewInfo::MakeItem(Integer AIndex) {
  TqvCustomGridRecord* record = FViewInfo->GetGridView()->GetViewData()->GetRecordByIndex(GetRowIndex(AIndex));
  if (!record) return nullptr;
  // The layout class may differ per record.
  return GetRecordViewInfoClass(record)->Create(this, record);
}

TqvCustomGridRecordViewInfo* TqvCustomGridRecordsViewInfo::GetItem(Integer AIndex) {
  if (AIndex < 0) return nullptr;
  // Only the next index is made, and only while below GetMaxCount. Example: with 5 layouts
  // GetItem(5) makes one, but GetItem(7) gives null.
  if (AIndex == GetCount() && AIndex < GetMaxCount()) {
    TOwned<TqvCustomGridRecordViewInfo> item(MakeItem(AIndex));
    if (!item) return nullptr;
    FItems.push_back(std::move(item));
  }
  return GetMadeItem(AIndex);
}

TqvCustomGridRecordViewInfo* TqvCustomGridRecordsViewInfo::GetMadeItem(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= GetCount()) return nullptr;
  TqvCustomGridRecordViewInfo* item = FItems[static_cast<size_t>(AIndex)].get();
  // Null entries (MakeItem can give null in OffsetRecords) and layouts without a record both count
  // as not made.
  return item && item->GetGridRecord() ? item : nullptr;
}

Integer TqvCustomGridRecordsViewInfo::IndexOf(const TqvCustomGridRecordViewInfo* ARecordViewInfo) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == ARecordViewInfo) return static_cast<Integer>(i);
  return -1;
}

TqvCustomGridRecordViewInfo* TqvCustomGridRecordsViewInfo::GetRecordViewInfo(Integer ARowIndex) {
  const Integer first = FViewInfo->GetFirstRecordIndex();
  // Inverse of GetRowIndex: with first record 10 laid out downward, row 13 gives index 3.
  const Integer index = FViewInfo->GetCalculateDownward() ? ARowIndex - first : first - ARowIndex;
  return GetMadeItem(index);
}

// Scrolling by as many rows as there are layouts, or more, leaves none to reuse. Example: 5
// layouts with delta 5 gives false.
bool TqvCustomGridRecordsViewInfo::CanOffset(Integer ADelta) { return GetCount() > 0 && std::abs(ADelta) < GetCount(); }

// The layouts that stay move by the scrolled distance; only the positions that came free are
// laid out.
void TqvCustomGridRecordsViewInfo::OffsetRecords(Integer ADelta) {
  FLastScrollDistance = 0;
  if (ADelta == 0) return;
  TqvGridRecordsHold hold(FViewInfo->GetGridView()->GetViewData());
  SetCellViewDataCaching(true);
  // Caching ends on every exit, including an early break or an exception.
  TFinally endCaching([&] { SetCellViewDataCaching(false); });
  const Integer shift = std::abs(ADelta);
  const Integer count = GetCount();
  // For a forward scroll the pixel distance is measured while the leaving layouts still exist.
  if (ADelta > 0) FLastScrollDistance = GetPixelScrollSize(ADelta);
  // Forward drops layouts from the front, backward from the end. Example: 10 layouts and delta 3
  // keep 7 and move them up by the distance.
  if (ADelta > 0)
    FItems.erase(FItems.begin(), FItems.begin() + shift);
  else
    FItems.erase(FItems.end() - shift, FItems.end());
  if (ADelta > 0)
    for (Integer i = 0; i < count - shift; ++i) OffsetRecord(i, FLastScrollDistance);
  const Integer maxCount = GetMaxCount();
  if (ADelta > 0) {
    // New layouts are appended up to the old count, or fewer at the end of the data, each placed
    // at its own new slot.
    while (GetCount() < std::min(count, maxCount)) {
      TqvCustomGridRecordViewInfo* item = GetItem(GetCount());
      if (!item) break;
      item->CalculateAt(GetRecordLeft(GetCount() - 1), GetRecordTop(GetCount() - 1));
    }
  } else {
    std::vector<TOwned<TqvCustomGridRecordViewInfo>> fresh;
    // These get the first rows from the new first index; any may be null when the view data has no
    // record for them.
    for (Integer i = 0; i < shift; ++i) fresh.emplace_back(MakeItem(i));
    FItems.insert(FItems.begin(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    // The total is cut to the number of rows left from the first index.
    if (GetCount() > maxCount) FItems.resize(static_cast<size_t>(maxCount));
    for (Integer i = 0; i < std::min(shift, GetCount()); ++i)
      if (FItems[static_cast<size_t>(i)]) FItems[static_cast<size_t>(i)]->CalculateAt(GetRecordLeft(i), GetRecordTop(i));
    // For a backward scroll the distance is measured after the new front layouts are laid out, and
    // it moves the old ones behind them.
    FLastScrollDistance = GetPixelScrollSize(ADelta);
    for (Integer i = shift; i < GetCount(); ++i) OffsetRecord(i, FLastScrollDistance);
  }
  FVisibleCount = CalculateVisibleCount();
  // Any made layout still without a layout pass is laid out at its slot.
  for (Integer i = 0; i < GetCount(); ++i)
    if (TqvCustomGridRecordViewInfo* item = GetMadeItem(i); item && !item->IsCalculated())
      item->CalculateAt(GetRecordLeft(i), GetRecordTop(i));
}

TOwned<TqvCustomGridHitTest> TqvCustomGridRecordsViewInfo::GetHitTest(TPoint P) {
  TqvGridRecordsHold hold(FViewInfo->GetGridView()->GetViewData());
  // Layouts are tried in index order; the first one that returns a hit test wins.
  for (Integer i = 0; i < GetCount(); ++i)
    if (TqvCustomGridRecordViewInfo* item = GetMadeItem(i))
      if (TOwned<TqvCustomGridHitTest> hitTest = item->GetHitTest(P)) return hitTest;
  return nullptr;
}

void TqvCustomGridRecordsViewInfo::Paint() {
  // The painter lives only for this call.
  TOwned<TqvCustomGridRecordsPainter> painter(GetPainterClass()->Create(FViewInfo->GetCanvas(), this));
  painter->Paint();
}

void TqvCustomGridRecordsPainter::Paint() {
  TqvGridRecordsHold hold(FViewInfo->GetViewInfo()->GetGridView()->GetViewData());
  for (Integer i = 0; i < FViewInfo->GetCount(); ++i) {
    TqvCustomGridRecordViewInfo* item = FViewInfo->GetMadeItem(i);
    // Layouts not made, not laid out or beyond the visible count are skipped.
    if (!item || !item->IsCalculated() || !item->GetVisible()) continue;
    TAliveToken alive = item->AliveToken();
    item->Paint(FCanvas);
    // A layout freed during its own paint stops the loop, since the list may have changed.
    if (!alive) return;
  }
}

// ---------------------------------------------------------------------------------------------
// Table painter

TqvCustomGridTableViewInfo* TqvCustomGridTablePainter::GetViewInfo() const {
  return static_cast<TqvCustomGridTableViewInfo*>(inherited::GetViewInfo());
}

void TqvCustomGridTablePainter::PaintContent() {
  // The navigator is drawn before the records.
  if (TqvNavigatorSiteViewInfo* site = GetViewInfo()->GetNavigatorSiteViewInfo(); site && site->GetVisible())
    DrawNavigator();
  GetViewInfo()->GetRecordsViewInfo()->Paint();
}

// The rectangle lies on the background, which the base draws last.
void TqvCustomGridTablePainter::AfterPaint() {
  TAliveToken alive = GetGridView()->AliveToken();
  inherited::AfterPaint();
  // The base paint may free the view; then nothing more is drawn.
  if (!alive) return;
  TqvCustomGridRecordsViewInfo* records = GetViewInfo()->GetRecordsViewInfo();
  // The rectangle is drawn only when there are no record layouts and the focused view has no
  // focused record.
  if (!records || records->GetCount() != 0 || !records->ShowsFocusWithoutFocusedRecord()) return;
  if (const TRect r = records->GetEmptyFocusRectBounds(); !r.IsEmpty()) DrawFocusRect(r, true);
}
