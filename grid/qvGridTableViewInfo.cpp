// The layout object of table-like views: it owns the records layout, knows the expand button
// metrics and the first record to lay out, and scrolls by records.
#include "grid/qvGridCustomTableView.h"

// Layout of table-like grid views. It creates, calculates and destroys a records layout nested
// inside the base layout, and lets it answer hit tests inside the client area first. The first
// record to lay out is a forced index when one is set, otherwise the controller's top record.
// Offsetting by records brackets the records' shift with controller calls, or falls back to a full
// recalculation.
QJ_IMPLEMENT_CLASS(TqvCustomGridTableViewInfo)

TqvCustomGridTableView* TqvCustomGridTableViewInfo::GetGridView() const {
  return static_cast<TqvCustomGridTableView*>(inherited::GetGridView());
}

TqvCustomGridTableController* TqvCustomGridTableViewInfo::GetController() const {
  return GetGridView()->GetController();
}

Integer TqvCustomGridTableViewInfo::GetFirstRecordIndex() const {
  // -1 means no forced index.
  return FForcedFirstRecordIndex != -1 ? FForcedFirstRecordIndex : GetController()->GetTopRecordIndex();
}

bool TqvCustomGridTableViewInfo::CanCheckCoordinates() {
  // Internal and measuring passes never make the controller check coordinates.
  return !IsInternal() && !IsMeasuring() && FAllowCheckCoordinates;
}

void TqvCustomGridTableViewInfo::AfterCalculating() {
  inherited::AfterCalculating();
  if (CanCheckCoordinates()) GetController()->CheckCoordinates();
}

Integer TqvCustomGridTableViewInfo::GetExpandButtonSize() const {
  return GetLookAndFeelPainter()->GetExpandButtonExtent();
}

void TqvCustomGridTableViewInfo::CreateViewInfos() {
  inherited::CreateViewInfos();
  // The records layout is made after the base view infos and released before them.
  FRecordsViewInfo.reset(GetRecordsViewInfoClass()->Create(this));
}

void TqvCustomGridTableViewInfo::DestroyViewInfos(bool AIsRecreating) {
  FRecordsViewInfo.reset();
  inherited::DestroyViewInfos(AIsRecreating);
}

void TqvCustomGridTableViewInfo::Calculate() {
  // Records are calculated before the base pass.
  FRecordsViewInfo->MainCalculate();
  inherited::Calculate();
}

Integer TqvCustomGridTableViewInfo::GetVisibleRecordCount() { return FRecordsViewInfo->GetVisibleCount(); }

bool TqvCustomGridTableViewInfo::CanOffset(Integer ADelta) { return FRecordsViewInfo->CanOffset(ADelta); }

TOwned<TqvCustomGridHitTest> TqvCustomGridTableViewInfo::GetHitTest(TPoint P) {
  if (GetClientBounds().Contains(P))
    if (TOwned<TqvCustomGridHitTest> hitTest = FRecordsViewInfo->GetHitTest(P)) return hitTest;
  return inherited::GetHitTest(P);
}

void TqvCustomGridTableViewInfo::DoOffset(Integer ADelta, Integer AOffsetX, Integer AOffsetY) {
  // An offset the view cannot apply falls back to a full recalculation.
  if (!CanOffsetView(ADelta, AOffsetX, AOffsetY)) {
    Recalculate();
    return;
  }
  TqvCustomGridTableController* controller = GetController();
  controller->BeforeOffset();
  FRecordsViewInfo->BeforeOffset();
  // A zero delta still runs the before and after steps, but records are not shifted.
  if (ADelta != 0) FRecordsViewInfo->OffsetRecords(ADelta);
  controller->AfterOffset();
}
