// The grid data controller, the items' data bindings, the queued record changes, record hit
// tests and the table views' drag helpers.
#include "core/qvFilter.h"
#include "editors/qvEditDataRegisteredRepositoryItems.h"
#include "grid/qvGridDataControllerFor.h"
#include "grid/qvGridLevel.h"

// Registers the grid's change, hit-test and drag classes and instantiates the grid data controller
// template. Each table item's data binding reads and sets its value type through the view's data
// controller, adds and removes the item's filter criteria, and fills filter lists with texts the
// item may rewrite. Record changes queue on the view: one matches another with the same row,
// new-item flag and item, and a layout, size or data change of the same view covers it. When run,
// record and focus changes recalculate and invalidate only records already made. Hit tests store
// row indexes and look records up on demand.
QJ_IMPLEMENT_CLASS(TqvGridDataController)
QJ_IMPLEMENT_CLASS(TqvGridDefaultValuesProvider)
QJ_IMPLEMENT_CLASS(TqvGridItemDataBinding)
QJ_IMPLEMENT_CLASS(TqvGridDataChange)
QJ_IMPLEMENT_CLASS(TqvGridRecordChange)
QJ_IMPLEMENT_CLASS(TqvGridFocusedRecordChange)
QJ_IMPLEMENT_CLASS(TqvGridRecordHitTest)
QJ_IMPLEMENT_CLASS(TqvGridRecordCellHitTest)
QJ_IMPLEMENT_CLASS(TqvGridExpandButtonHitTest)
QJ_IMPLEMENT_CLASS(TqvGridNavigatorHitTest)
QJ_IMPLEMENT_CLASS(TqvCustomGridColumnHitTest)
QJ_IMPLEMENT_CLASS(TqvGridDragOpenInfoExpand)
QJ_IMPLEMENT_CLASS(TqvCustomGridTableDragAndDropObject)

// ---------------------------------------------------------------------------------------------
// Grid data controller

template class TqvGridDataControllerFor<TqvDataController>;

// ---------------------------------------------------------------------------------------------
// Item data binding

bool TqvGridDefaultValuesProvider::IsDisplayFormatDefined(bool) {
  // Reports a display format only when the owner is an item data binding; any other owner gives
  // false.
  auto* binding = dynamic_cast<TqvGridItemDataBinding*>(GetOwner());
  return binding && binding->IsDisplayFormatDefined();
}

TqvGridItemDataBinding::TqvGridItemDataBinding(TqvCustomGridTableItem* AItem) : FItem(AItem) {
  TqvGridDefaultValuesProviderClass providerClass = &TqvGridDefaultValuesProvider::StaticClass();
  // A data controller offering the hooks interface chooses the provider class; otherwise the
  // default provider class is used.
  if (auto* hooks = dynamic_cast<IqvGridDataControllerHooks*>(GetDataController()))
    providerClass = hooks->GetItemDefaultValuesProviderClass();
  FDefaultValuesProvider.reset(static_cast<TqvCustomEditDefaultValuesProvider*>(providerClass->Create(this)));
}

TqvGridItemDataBinding::~TqvGridItemDataBinding() = default;

void TqvGridItemDataBinding::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TqvGridItemDataBinding*>(Source)) {
    // Copies only the value type, and only when both bindings reach a data controller; a binding
    // source never goes to the base Assign.
    if (GetDataController() && source->GetDataController()) SetValueTypeClass(source->GetValueTypeClass());
    return;
  }
  inherited::Assign(Source);
}

TqvEditRepositoryItem* TqvGridItemDataBinding::GetDefaultRepositoryItem() {
  return GetDefaultEditDataRepositoryItems()->GetItem(GetValueTypeClass());
}

TqvCustomGridTableView* TqvGridItemDataBinding::GetGridView() const { return FItem->GetGridView(); }

TqvCustomDataController* TqvGridItemDataBinding::GetDataController() const {
  TqvCustomGridTableView* view = GetGridView();
  return view ? view->GetDataController() : nullptr;
}

TqvDataFilterCriteria* TqvGridItemDataBinding::GetFilter() const { return GetDataController()->GetFilter(); }

TqvValueTypeClass TqvGridItemDataBinding::GetValueTypeClass() const {
  return GetDataController()->GetItemValueTypeClass(FItem->GetIndex());
}

void TqvGridItemDataBinding::SetValueTypeClass(TqvValueTypeClass AValue) {
  GetDataController()->ChangeValueTypeClass(FItem->GetIndex(), AValue);
}

IqvEditDefaultValuesProvider* TqvGridItemDataBinding::GetDefaultValuesProvider(TqvCustomEditProperties*) {
  return FDefaultValuesProvider.get();
}

bool TqvGridItemDataBinding::GetFiltered() const { return GetFilter()->FindItemByItemLink(FItem) != nullptr; }

void TqvGridItemDataBinding::SetFiltered(bool AValue) {
  // Setting true does nothing here; entries are added only through AddToFilter.
  if (!AValue) GetFilter()->RemoveItemByItemLink(FItem);
}

TqvFilterCriteriaItem* TqvGridItemDataBinding::AddToFilter(TqvFilterCriteriaItemList* AList,
                                                           TqvFilterOperatorKind AOperatorKind, const Variant& AValue,
                                                           const String& ADisplayText, bool AReplaceExisting) {
  String displayText = ADisplayText;
  // An empty display text falls back to the value's string, while a null value keeps it empty; the
  // item's handler may then rewrite it.
  if (displayText.empty() && !VarIsNull(AValue)) displayText = VarToStr(AValue);
  FItem->DoGetFilterDisplayText(AValue, displayText);
  TqvDataFilterCriteria* filter = GetFilter();
  // With AReplaceExisting, the item's earlier criteria are removed first, so the filter holds just
  // the new condition for this item.
  if (AReplaceExisting) filter->RemoveItemByItemLink(FItem);
  return filter->AddItem(AList, FItem, AOperatorKind, AValue, displayText);
}

void TqvGridItemDataBinding::GetFilterStrings(TStrings* AStrings, TqvFilterValueList* AValueList) {
  // Only data filter value lists are loaded from the item's values; other lists reach the item's
  // handler as given.
  if (auto* dataList = dynamic_cast<TqvDataFilterValueList*>(AValueList)) dataList->Load(FItem->GetIndex());
  FItem->DoGetFilterValues(AValueList);
  // Updates to AStrings are batched while it is cleared and refilled.
  TUpdateScope update(AStrings);
  AStrings->Clear();
  for (Integer i = 0; i < AValueList->GetCount(); ++i) {
    TqvFilterValueItem& entry = AValueList->GetItem(i);
    String text = entry.EntryText;
    FItem->DoGetFilterDisplayText(entry.EntryValue, text);
    // The line carries its entry (a TqvFilterValueItem*, owned by AValueList).
    AStrings->AddObject(text, reinterpret_cast<TObject*>(&entry));
  }
}

bool TqvGridItemDataBinding::IsDisplayFormatDefined() const {
  return GetDataController()->GetItemTextStored(FItem->GetIndex()) || static_cast<bool>(FItem->OnGetDisplayText);
}

// ---------------------------------------------------------------------------------------------
// Queued record changes

void TqvGridDataChange::Execute() {
  if (auto* view = dynamic_cast<TqvCustomGridTableView*>(GetGridView())) view->RecordCountChanged();
}

TqvGridRecordChange::TqvGridRecordChange(TqvCustomGridView* AGridView, Integer ARowIndex, bool ANewItemRecord,
                                         TqvCustomGridTableItem* AItem)
    : TqvCustomGridViewChange(AGridView), FRowIndex(ARowIndex), FNewItemRecord(ANewItemRecord), FItem(AItem) {}

void TqvGridRecordChange::Execute() {
  auto* view = static_cast<TqvCustomGridTableView*>(GetGridView());
  TqvCustomGridTableViewData* viewData = view->GetViewData();
  TqvCustomGridRecord* record = FNewItemRecord ? viewData->GetNewItemRecord() : viewData->GetMadeRecord(FRowIndex);
  TqvCustomGridRecordViewInfo* recordViewInfo = record ? record->GetViewInfo() : nullptr;
  // Records not made yet, or without view info, have nothing to recalculate.
  if (!recordViewInfo) return;
  // Changes for an item no longer in the view, without a visible index, or not actually visible
  // are dropped.
  if (FItem && (view->IndexOfItem(FItem) == -1 || FItem->GetVisibleIndex() == -1 || !FItem->GetActuallyVisible()))
    return;
  if (!view->IsVisibleOrPattern()) return;
  // Recalculated before invalidating, so the bounds invalidated match the record's new layout.
  recordViewInfo->RecalculateRecord();
  view->InvalidateRect(recordViewInfo->GetBoundsForInvalidate(FItem));
}

bool TqvGridRecordChange::IsCoveredBy(TqvCustomGridChange* AChange) {
  // A layout, size or data change of the same view covers this record change.
  return GetGridView() && AChange->GetGridView() == GetGridView() &&
         (AChange->InheritsFrom<TqvGridLayoutChange>() || AChange->InheritsFrom<TqvGridSizeChange>() ||
          AChange->InheritsFrom<TqvGridDataChange>());
}

bool TqvGridRecordChange::SameAs(TqvCustomGridChange* AChange) {
  if (!inherited::SameAs(AChange)) return false;
  auto* other = static_cast<TqvGridRecordChange*>(AChange);
  // Equal only when row, new-item flag and item all match.
  return other->FRowIndex == FRowIndex && other->FNewItemRecord == FNewItemRecord && other->FItem == FItem;
}

size_t TqvGridRecordChange::GetMergeKey() const {
  // The row is doubled and the flag added, so row 3 gives 6 and row 3 flagged as new item gives 7;
  // the item pointer's hash is XORed in.
  return std::hash<const void*>()(FItem) ^ (static_cast<size_t>(FRowIndex) * 2 + (FNewItemRecord ? 1 : 0));
}

void TqvGridFocusedRecordChange::Execute() {
  auto* view = static_cast<TqvCustomGridTableView*>(GetGridView());
  if (!view->IsVisibleOrPattern()) return;
  TqvCustomGridTableController* controller = view->GetController();
  TAliveToken alive = view->AliveToken();
  // The focus rectangle leaves the first record shown, or comes to it, wherever a scroll to the
  // focused record moves it.
  if (FOldFocusedRowIndex == -1) controller->InvalidateFocusStandIn();
  controller->MakeFocusedRecordVisible();
  // Making the focused record visible may scroll and run code that removes the view.
  if (!alive) return;
  if (FFocusedRowIndex == -1) controller->InvalidateFocusStandIn();
  TqvCustomGridTableViewData* viewData = view->GetViewData();
  // Only records already made are invalidated, for both the old and the new focused row.
  if (viewData->IsRecordIndexValid(FOldFocusedRowIndex))
    if (TqvCustomGridRecord* record = viewData->GetMadeRecord(FOldFocusedRowIndex)) record->Invalidate();
  if (viewData->IsRecordIndexValid(FFocusedRowIndex))
    if (TqvCustomGridRecord* record = viewData->GetMadeRecord(FFocusedRowIndex)) record->Invalidate();
  if (FNewItemRowFocusChanged)
    if (TqvCustomGridRecord* record = viewData->GetNewItemRecord()) record->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Record hit tests and drags

TqvCustomGridTableViewData* TqvGridRecordHitTest::ViewData() const {
  auto* view = dynamic_cast<TqvCustomGridTableView*>(GetGridView());
  return view ? view->GetViewData() : nullptr;
}

TqvCustomGridRecord* TqvGridRecordHitTest::GetGridRecord() const {
  TqvCustomGridTableViewData* viewData = ViewData();
  if (!viewData) return nullptr;
  // The new-item flag takes priority over the row index.
  if (FNewItemRecord) return viewData->GetNewItemRecord();
  return viewData->GetRecordByIndex(FRowIndex);
}

void TqvGridRecordHitTest::SetGridRecord(TqvCustomGridRecord* ARecord) {
  FNewItemRecord = ARecord && ARecord->IsNewItemRecord();
  // The row index is -1 for the new-item record and for no record.
  FRowIndex = ARecord && !FNewItemRecord ? ARecord->GetIndex() : -1;
}

void TqvCustomGridColumnHitTest::SetColumn(TqvCustomGridTableItem* AValue) {
  FColumn = AValue;
  FColumnAlive = AValue ? AValue->AliveToken() : TAliveToken();
}

bool TqvGridDragOpenInfoExpand::Matches(TqvCustomGridDragOpenInfo* AInfo) {
  if (!inherited::Matches(AInfo)) return false;
  auto* other = static_cast<TqvGridDragOpenInfoExpand*>(AInfo);
  // Equal when both infos name the same view and row.
  return other->FGridView == FGridView && other->FRowIndex == FRowIndex;
}

void TqvGridDragOpenInfoExpand::Open() {
  // The row is looked up at opening time, so an index that has since gone out of range does
  // nothing.
  if (TqvCustomGridRecord* record = FGridView->GetViewData()->GetRecordByIndex(FRowIndex)) record->SetExpanded(true);
}

TqvCustomGridTableView* TqvCustomGridTableDragAndDropObject::GetGridView() const {
  return static_cast<TqvCustomGridTableView*>(inherited::GetGridView());
}

TqvCustomGridTableController* TqvCustomGridTableDragAndDropObject::GetController() const {
  return GetGridView()->GetController();
}

TqvCustomGridTableViewInfo* TqvCustomGridTableDragAndDropObject::GetViewInfo() const {
  return GetGridView()->GetViewInfo();
}
