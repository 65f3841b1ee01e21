// The layout object of table-like views: it owns the records layout, knows the expand button
// metrics and the first record to lay out, and scrolls by records.
#include "grid/qvGridCustomTableView.h"

// Lays out table-like views. BeforeCalculating sets the expand-button metrics. Calculate runs the
// records layout before the base and navigator parts. Outside internal or measuring passes,
// AfterCalculating has the editing controller place or park its editor and the controller check
// coordinates. DoOffset shifts records or bounds between the controller's before and after hooks,
// or recalculates everything when the view cannot be offset.
QJ_IMPLEMENT_CLASS(TqvCustomGridTableViewInfo)
QJ_IMPLEMENT_CLASS(TqvCustomGridTableViewInfoCacheItem)
QJ_IMPLEMENT_CLASS(TqvCustomGridTableViewInfoCache)

TqvCustomGridTableView* TqvCustomGridTableViewInfo::GetGridView() const {
  return static_cast<TqvCustomGridTableView*>(inherited::GetGridView());
}

TqvCustomGridTableController* TqvCustomGridTableViewInfo::GetController() const {
  return GetGridView()->GetController();
}

Integer TqvCustomGridTableViewInfo::GetFirstRecordIndex() const {
  // -1 means no forced index, so layout starts at the controller's top record.
  return FForcedFirstRecordIndex != -1 ? FForcedFirstRecordIndex : GetController()->GetTopRecordIndex();
}

bool TqvCustomGridTableViewInfo::CanCheckCoordinates() {
  return !IsInternal() && !IsMeasuring() && FAllowCheckCoordinates;
}

void TqvCustomGridTableViewInfo::AfterCalculating() {
  inherited::AfterCalculating();
  if (IsInternal() || IsMeasuring()) return;
  TqvGridEditingController* editing = GetController()->GetEditingController();
  // The order is: the before-hook, then placing on the new cell, then parking if that cell is out
  // of view or partly hidden.
  editing->BeforeLayoutOrScroll();
  editing->PlaceEdit();
  editing->AfterLayoutOrScroll();
  if (CanCheckCoordinates()) GetController()->CheckCoordinates();
}

void TqvCustomGridTableViewInfo::BeforeCalculating() {
  inherited::BeforeCalculating();
  CalculateExpandButtonParams();
}

void TqvCustomGridTableViewInfo::CalculateExpandButtonParams() {
  FExpandButtonIndent = 3;
  // Example: a 9-pixel button gives a level indent of 9 + 2 * 3 = 15.
  FLevelIndent = GetExpandButtonSize() + 2 * FExpandButtonIndent;
}

void TqvCustomGridTableViewInfo::ControlFocusChanged() {
  inherited::ControlFocusChanged();
  if (FRecordsViewInfo) FRecordsViewInfo->ControlFocusChanged();
}

void TqvCustomGridTableViewInfo::VisibilityChanged(bool AVisible) {
  if (FRecordsViewInfo) FRecordsViewInfo->VisibilityChanged(AVisible);
  inherited::VisibilityChanged(AVisible);
}

void TqvCustomGridTableViewInfo::BeforeOffset() { FRecordsViewInfo->BeforeOffset(); }

void TqvCustomGridTableViewInfo::OffsetRecords(Integer ADelta) { FRecordsViewInfo->OffsetRecords(ADelta); }

Integer TqvCustomGridTableViewInfo::GetExpandButtonSize() const {
  return GetLookAndFeelPainter()->GetExpandButtonExtent();
}

void TqvCustomGridTableViewInfo::CreateViewInfos() {
  inherited::CreateViewInfos();
  FRecordsViewInfo.reset(GetRecordsViewInfoClass()->Create(this));
  FNavigatorSiteViewInfo.reset(static_cast<TqvNavigatorSiteViewInfo*>(GetNavigatorSiteViewInfoClass()->Create(this)));
  // The navigator info is made once and survives recreation, while the site and records infos are
  // rebuilt on every call.
  if (!FNavigatorViewInfo) FNavigatorViewInfo.reset(GetNavigatorViewInfoClass()->Create(this, true));
}

void TqvCustomGridTableViewInfo::DestroyViewInfos(bool AIsRecreating) {
  FNavigatorSiteViewInfo.reset();
  FRecordsViewInfo.reset();
  inherited::DestroyViewInfos(AIsRecreating);
}

void TqvCustomGridTableViewInfo::Calculate() {
  FRecordsViewInfo->MainCalculate();
  inherited::Calculate();
  CalculateNavigator();
}

Integer TqvCustomGridTableViewInfo::GetVisibleRecordCount() { return FRecordsViewInfo->GetVisibleCount(); }

bool TqvCustomGridTableViewInfo::CanOffset(Integer ADelta) { return FRecordsViewInfo->CanOffset(ADelta); }

TOwned<TqvCustomGridHitTest> TqvCustomGridTableViewInfo::GetHitTest(TPoint P) {
  TOwned<TqvCustomGridHitTest> hitTest;
  if (GetClientBounds().Contains(P))
    hitTest = FRecordsViewInfo->GetHitTest(P);
  else if (FNavigatorSiteViewInfo && FNavigatorSiteViewInfo->GetVisible())
    hitTest = FNavigatorSiteViewInfo->GetHitTest(P);
  // When neither the records nor the navigator give a hit test, the base class decides.
  return hitTest ? std::move(hitTest) : inherited::GetHitTest(P);
}

void TqvCustomGridTableViewInfo::DoOffset(Integer ADelta, Integer AOffsetX, Integer AOffsetY) {
  // If the view cannot be shifted in place, a full recalculation replaces the offset.
  if (!CanOffsetView(ADelta, AOffsetX, AOffsetY)) {
    Recalculate();
    return;
  }
  IqvGridTablePaintOffsetHooks* controller = GetController();
  controller->BeforeOffset();
  BeforeOffset();
  // A nonzero record delta scrolls by records and ignores the pixel offsets.
  if (ADelta != 0)
    OffsetRecords(ADelta);
  else
    OffsetBounds(AOffsetX, AOffsetY);
  controller->AfterOffset();
}

// ---------------------------------------------------------------------------------------------
// Row height cache

TqvCustomGridRecord* TqvCustomGridTableViewInfoCacheItem::GetGridRecord() const {
  auto* view = static_cast<TqvCustomGridTableView*>(GetOwner()->GetGridView());
  // The cache item's index is used as the record's index in the view data.
  return view->GetViewData()->GetRecordByIndex(GetIndex());
}

TqvGridViewHandlerClass TqvCustomGridTableView::GetViewInfoCacheClass() const {
  return &TqvCustomGridTableViewInfoCache::StaticClass();
}
