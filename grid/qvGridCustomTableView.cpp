// The common base of table-like views: item lists, options, the answers to the data
// controller, its notifications and the drawing states.
#include "grid/qvGridCustomTableView.h"
#include "core/qvDataPipeline.h"
#include "grid/qvGridLevel.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvCustomGridTableView)

// ---------------------------------------------------------------------------------------------
// Life, handlers, options

// The view counts as going before its items go: the layouts their removal runs skip it.
void TqvCustomGridTableView::BeforeDestruction() {
  // Destroying comes first because RefreshFilterableItemsList and UpdateControl both return early
  // once IsDestroying holds, so removing each item does not rebuild those lists or answer
  // notifications.
  Destroying();
  ClearItems();
  inherited::BeforeDestruction();
}

void TqvCustomGridTableView::CreateHandlers() {
  FNavigatorNotifier = MakeOwned<TqvNavigatorControlNotifier>();
  inherited::CreateHandlers();
  // The buttons are made after the inherited handlers because they take the view info as their
  // navigator owner; the dynamic_cast gives null when that view info is not an IqvNavigatorOwner.
  auto* buttons = GetNavigatorButtonsClass()->Create(dynamic_cast<IqvNavigatorOwner*>(GetViewInfo()));
  FNavigatorButtons.reset(static_cast<TqvNavigatorControlButtons*>(buttons));
  // Navigator actions from these buttons are answered by the view itself through its IqvNavigator
  // side.
  FNavigatorButtons->OnGetDataSource = [this]() -> IqvNavigator* { return this; };
  // The controller asks before it deletes.
  FNavigatorButtons->SetConfirmDelete(false);
}

void TqvCustomGridTableView::DestroyHandlers() {
  // Teardown runs in reverse of CreateHandlers: items first, then the buttons that point at the
  // view info, then the inherited handlers, and the notifier last.
  ClearItems();
  FNavigatorButtons.reset();
  inherited::DestroyHandlers();
  FNavigatorNotifier.reset();
}

TqvCustomNavigatorButtonsClass TqvCustomGridTableView::GetNavigatorButtonsClass() const {
  return &TqvNavigatorControlButtons::StaticClass();
}

void TqvCustomGridTableView::ConnectDataController() {
  inherited::ConnectDataController();
  // Whatever the inherited connection set, the data controller of a table view starts with
  // multi-select off.
  GetDataController()->SetMultiSelect(false);
}

void TqvCustomGridTableView::CreateOptions() {
  inherited::CreateOptions();
  // Each options object is made through its Get...Class getter, so a descendant that overrides a
  // getter gets its own options type; the static_cast needs that type to derive from the field's
  // type.
  FFiltering.reset(static_cast<TqvCustomGridTableFiltering*>(GetFilteringClass()->Create(this)));
  FOptionsBehavior.reset(static_cast<TqvCustomGridTableOptionsBehavior*>(GetOptionsBehaviorClass()->Create(this)));
  FOptionsCustomize.reset(static_cast<TqvCustomGridTableOptionsCustomize*>(GetOptionsCustomizeClass()->Create(this)));
  FOptionsData.reset(static_cast<TqvCustomGridTableOptionsData*>(GetOptionsDataClass()->Create(this)));
}

void TqvCustomGridTableView::DestroyOptions() {
  // Options are freed in the reverse of the order CreateOptions made them.
  FOptionsData.reset();
  FOptionsCustomize.reset();
  FOptionsBehavior.reset();
  FFiltering.reset();
  inherited::DestroyOptions();
}

TqvCustomDataControllerClass TqvCustomGridTableView::GetDataControllerClass() const {
  return &TqvGridDataController::StaticClass();
}
TqvCustomGridOptionsClass TqvCustomGridTableView::GetBackgroundBitmapsClass() const {
  return &TqvCustomGridTableBackgroundBitmaps::StaticClass();
}
TqvCustomGridOptionsClass TqvCustomGridTableView::GetOptionsSelectionClass() const {
  return &TqvCustomGridTableOptionsSelection::StaticClass();
}
TqvCustomGridOptionsClass TqvCustomGridTableView::GetOptionsViewClass() const {
  return &TqvCustomGridTableOptionsView::StaticClass();
}
TqvCustomStylesClass TqvCustomGridTableView::GetStylesClass() const {
  return &TqvCustomGridTableViewStyles::StaticClass();
}
TqvCustomGridOptionsClass TqvCustomGridTableView::GetFilteringClass() const {
  return &TqvCustomGridTableFiltering::StaticClass();
}
TqvCustomGridOptionsClass TqvCustomGridTableView::GetOptionsBehaviorClass() const {
  return &TqvCustomGridTableOptionsBehavior::StaticClass();
}
TqvCustomGridOptionsClass TqvCustomGridTableView::GetOptionsCustomizeClass() const {
  return &TqvCustomGridTableOptionsCustomize::StaticClass();
}
TqvCustomGridOptionsClass TqvCustomGridTableView::GetOptionsDataClass() const {
  return &TqvCustomGridTableOptionsData::StaticClass();
}

TqvGridItemDataBindingClass TqvCustomGridTableView::GetItemDataBindingClass() {
  IqvGridDataControllerHooks* hooks = GetDataControllerHooks();
  // When the data controller answers the hooks it picks the binding class; otherwise the default
  // TqvGridItemDataBinding is used.
  return hooks ? hooks->GetItemDataBindingClass() : &TqvGridItemDataBinding::StaticClass();
}

IqvGridDataControllerHooks* TqvCustomGridTableView::GetDataControllerHooks() const {
  return dynamic_cast<IqvGridDataControllerHooks*>(GetDataController());
}
// These getters narrow what the inherited getters return to the table types made by the class
// getters above.
TqvCustomGridTableController* TqvCustomGridTableView::GetController() const {
  return static_cast<TqvCustomGridTableController*>(inherited::GetController());
}
TqvCustomGridTableViewData* TqvCustomGridTableView::GetViewData() const {
  return static_cast<TqvCustomGridTableViewData*>(inherited::GetViewData());
}
TqvCustomGridTableViewInfo* TqvCustomGridTableView::GetViewInfo() const {
  return static_cast<TqvCustomGridTableViewInfo*>(inherited::GetViewInfo());
}
TqvCustomGridTableOptionsSelection* TqvCustomGridTableView::GetOptionsSelection() const {
  return static_cast<TqvCustomGridTableOptionsSelection*>(inherited::GetOptionsSelection());
}
TqvCustomGridTableOptionsView* TqvCustomGridTableView::GetOptionsView() const {
  return static_cast<TqvCustomGridTableOptionsView*>(inherited::GetOptionsView());
}
TqvCustomGridTableViewStyles* TqvCustomGridTableView::GetStyles() const {
  return static_cast<TqvCustomGridTableViewStyles*>(inherited::GetStyles());
}
TqvCustomGridTableBackgroundBitmaps* TqvCustomGridTableView::GetBackgroundBitmaps() const {
  return static_cast<TqvCustomGridTableBackgroundBitmaps*>(inherited::GetBackgroundBitmaps());
}

void TqvCustomGridTableView::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Only removals are passed on, so behavior options and buttons drop references to a component
  // that is going away.
  if (Operation != opRemove) return;
  if (FOptionsBehavior) FOptionsBehavior->Notification(AComponent, Operation);
  if (FNavigatorButtons) FNavigatorButtons->ComponentRemoved(AComponent);
}

// ---------------------------------------------------------------------------------------------
// Settings, loading, naming

void TqvCustomGridTableView::AssignSettings(TqvCustomGridView* ASource) {
  auto* source = As<TqvCustomGridTableView>(ASource);
  // A source that is not a table view copies only the inherited settings.
  if (source) {
    TUpdateScope update(this);
    ClearItems();
    for (TqvCustomGridTableItem* sourceItem : source->FItems) {
      TqvCustomGridTableItem* item = CreateItem();
      // AddItem inside CreateItem hands out a fresh ID, and SetID then overwrites it with the
      // source's ID. Copying FNextItemID afterwards makes later items number on from where the
      // source left off.
      item->SetID(sourceItem->GetID());
      item->Assign(sourceItem);
    }
    FNextItemID = source->FNextItemID;
    FFiltering->Assign(source->FFiltering.get());
    FNavigatorButtons->Assign(source->FNavigatorButtons.get());
    FOptionsBehavior->Assign(source->FOptionsBehavior.get());
    FOptionsCustomize->Assign(source->FOptionsCustomize.get());
    FOptionsData->Assign(source->FOptionsData.get());
    AssignEvents(source);
  }
  inherited::AssignSettings(ASource);
}

void TqvCustomGridTableView::AssignEvents(TqvCustomGridTableView* ASource) {
  // The handlers are copied as they are, so both views call the same targets afterwards.
  OnCanSelectRecord = ASource->OnCanSelectRecord;
  OnCellClick = ASource->OnCellClick;
  OnCustomDrawCell = ASource->OnCustomDrawCell;
  OnEditing = ASource->OnEditing;
  OnEditChanged = ASource->OnEditChanged;
  OnEditValueChanged = ASource->OnEditValueChanged;
  OnFilterControlDialogShow = ASource->OnFilterControlDialogShow;
  OnFocusedItemChanged = ASource->OnFocusedItemChanged;
  OnFocusedRecordChanged = ASource->OnFocusedRecordChanged;
  OnInitEdit = ASource->OnInitEdit;
  OnSelectionChanged = ASource->OnSelectionChanged;
  OnTopRecordIndexChanged = ASource->OnTopRecordIndexChanged;
}

void TqvCustomGridTableView::FocusAfterLoading() {
  // Nothing is focused when the view has no controller.
  if (TqvCustomGridTableController* controller = GetController()) controller->FocusFirstItem();
}

void TqvCustomGridTableView::UpdateAfterLoading() {
  inherited::UpdateAfterLoading();
  // DataChanged runs inside an update scope, after the inherited loading step.
  TUpdateScope update(this);
  DataChanged();
}

void TqvCustomGridTableView::RestoreDefaults() {
  inherited::RestoreDefaults();
  TUpdateScope update(this);
  // A copy of FItems is walked, so an item's RestoreDefaults that changes the list does not
  // disturb the loop.
  for (TqvCustomGridTableItem* item : std::vector<TqvCustomGridTableItem*>(FItems)) item->RestoreDefaults();
}

void TqvCustomGridTableView::GetFakeComponentLinks(std::vector<TComponent*>& AList) {
  inherited::GetFakeComponentLinks(AList);
  // The linked components of each item's styles are added after the inherited ones.
  for (TqvCustomGridTableItem* item : FItems) item->GetStyles()->AddLinkedComponents(AList);
}

void TqvCustomGridTableView::SetName(const String& NewName) {
  const String oldName = GetName();
  inherited::SetName(NewName);
  // Renaming a view renames the items whose names begin with the old view name. For example, with
  // "View1" renamed to "Orders", an item "View1Col" becomes "OrdersCol", while an item named just
  // "View1" is left alone. Nothing is renamed on a first naming (empty old name) or when the name
  // is unchanged.
  if (oldName.empty() || oldName == NewName) return;
  for (TqvCustomGridTableItem* item : std::vector<TqvCustomGridTableItem*>(FItems))
    RenameByPrefix(item, Owner(), oldName, NewName);
}

void TqvCustomGridTableView::VisibleDetailLevelsChanged(TqvGridLevel* ALevel, Integer AOldCount, Integer ANewCount) {
  // A pattern view passes the change to each clone and does nothing itself. A clone refreshes its
  // data only when visible details appear or vanish: a change from 0 to 2 or from 1 to 0
  // refreshes, a change from 2 to 3 does not.
  if (IsPattern()) {
    TUpdateScope update(this);
    for (Integer i = 0; i < GetCloneCount(); ++i) GetClone(i)->VisibleDetailLevelsChanged(ALevel, AOldCount, ANewCount);
    return;
  }
  if (AOldCount == 0 || ANewCount == 0) DataChanged();
}

bool TqvCustomGridTableView::IsDetailVisible(TqvCustomGridView* ADetailView) {
  if (!ADetailView) return false;
  // A detail is visible only when the master record is found by the detail's master record index
  // and its view info reports that detail visible; a null detail, a missing record or a missing
  // view info gives false.
  TqvCustomGridRecord* master = GetViewData()->GetRecordByRecordIndex(ADetailView->GetMasterRecordIndex());
  TqvCustomGridRecordViewInfo* viewInfo = master ? master->GetViewInfo() : nullptr;
  return viewInfo && viewInfo->IsDetailVisible(ADetailView);
}

// ---------------------------------------------------------------------------------------------
// Items

TqvCustomGridTableItem* TqvCustomGridTableView::CreateItem() {
  // The item is owned by the view's owner, not by the view, and is listed through AddItem.
  auto* item = static_cast<TqvCustomGridTableItem*>(GetItemClass()->Create(Owner()));
  AddItem(item);
  return item;
}

Integer TqvCustomGridTableView::IndexOfItem(TqvCustomGridTableItem* AItem) const {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

TqvCustomGridTableItem* TqvCustomGridTableView::FindItemByID(Integer AID) const {
  // This returns the first item with that ID.
  for (TqvCustomGridTableItem* item : FItems)
    if (item->GetID() == AID) return item;
  return nullptr;
}

TqvCustomGridTableItem* TqvCustomGridTableView::FindItemByName(const String& AName) const {
  // Names are compared with case, unlike the prefix match used when renaming.
  for (TqvCustomGridTableItem* item : FItems)
    if (item->GetName() == AName) return item;
  return nullptr;
}

Integer TqvCustomGridTableView::GetGroupingItemCount() const {
  return GetDataController()->GetGroups()->GetGroupingItemCount();
}

TqvCustomGridTableItem* TqvCustomGridTableView::GetGroupingItem(Integer AIndex) const {
  // The grouping level is mapped to an item index; an index out of range on either side gives
  // null.
  if (AIndex < 0 || AIndex >= GetGroupingItemCount()) return nullptr;
  const Integer itemIndex = GetDataController()->GetGroups()->GetItemIndexByLevel(AIndex);
  return itemIndex >= 0 && itemIndex < GetItemCount() ? GetItem(itemIndex) : nullptr;
}

void TqvCustomGridTableView::RefreshItemIndexes() {
  // Only the list position is renewed here; each item keeps its current visible index.
  for (size_t i = 0; i < FItems.size(); ++i) FItems[i]->SetListPlace(static_cast<Integer>(i), FItems[i]->GetVisibleIndex());
}

void TqvCustomGridTableView::ReleaseItemID(Integer AID) {
  // Only the last ID handed out is taken back: with FNextItemID 5, releasing 4 makes it 4, while
  // releasing 2 leaves it 5.
  if (AID == FNextItemID - 1) --FNextItemID;
}

void TqvCustomGridTableView::AddItem(TqvCustomGridTableItem* AItem) {
  // Adding an item already in the list is ignored.
  if (IndexOfItem(AItem) != -1) return;
  FItems.push_back(AItem);
  RefreshItemIndexes();
  AItem->SetID(GetNextItemID());
  GetDataController()->AddItem(AItem);
  AItem->SetGridView(this);
  // An item that is already visible gets the visibility update here; one that is not is switched
  // on through SetVisible instead.
  if (AItem->GetVisible())
    ItemVisibilityChanged(AItem, true);
  else
    AItem->SetVisible(true);
  RefreshFilterableItemsList();
}

void TqvCustomGridTableView::RemoveItem(TqvCustomGridTableItem* AItem) {
  const Integer index = IndexOfItem(AItem);
  if (index == -1) return;
  // The item is unhooked first: as incremental search item, from its own focused flag and from the
  // controller's focus.
  if (FOptionsBehavior && FOptionsBehavior->IncSearchItem == AItem) FOptionsBehavior->IncSearchItem = nullptr;
  if (AItem->GetFocused()) AItem->SetFocused(false);
  if (TqvCustomGridTableController* controller = GetController(); controller && controller->GetFocusedItem() == AItem)
    controller->SetFocusedItem(nullptr);
  FItems.erase(FItems.begin() + index);
  // Position (-1, -1) marks the item as no longer listed, before the remaining items are
  // renumbered.
  AItem->SetListPlace(-1, -1);
  RefreshItemIndexes();
  RefreshVisibleItemsList();
  GetDataController()->RemoveItem(AItem);
  AItem->SetGridView(nullptr);
  // The ID is handed back after the item has left, so a removed last item lets the next new item
  // reuse its ID.
  ReleaseItemID(AItem->GetID());
  RefreshFilterableItemsList();
  SizeChanged();
}

void TqvCustomGridTableView::ChangeItemIndex(TqvCustomGridTableItem* AItem, Integer ANewIndex) {
  const Integer index = IndexOfItem(AItem);
  if (index == -1) return;
  // The target is clamped to the list: with 5 items, 9 becomes 4 and -2 becomes 0. Because of the
  // erase, the later insert at ANewIndex leaves the item at exactly that index.
  ANewIndex = std::clamp<Integer>(ANewIndex, 0, GetItemCount() - 1);
  if (ANewIndex == index) return;
  FItems.erase(FItems.begin() + index);
  FItems.insert(FItems.begin() + ANewIndex, AItem);
  RefreshItemIndexes();
  // The visible list is rebuilt only for an item that is actually visible, because a hidden item
  // holds no place in that list.
  if (AItem->GetActuallyVisible()) RefreshVisibleItemsList();
  GetDataController()->UpdateItemIndexes();
}

void TqvCustomGridTableView::ItemVisibilityChanged(TqvCustomGridTableItem* AItem, bool AVisible) {
  TqvCustomGridTableController* controller = GetController();
  if (AVisible) {
    RefreshVisibleItemsList();
    SizeChanged();
    // A newly visible item takes the focus only when the controller has no focused item.
    if (controller && !controller->GetFocusedItem()) controller->SetFocusedItem(AItem);
    return;
  }
  // A hidden item gives up its focus before the visible list is rebuilt.
  AItem->SetFocused(false);
  RefreshVisibleItemsList();
  SizeChanged();
}

void TqvCustomGridTableView::RefreshVisibleItemsList() {
  FVisibleItems.clear();
  // Visible indexes follow FItems order: for items A visible, B hidden and C visible, A gets 0, B
  // gets -1 and C gets 1.
  for (TqvCustomGridTableItem* item : FItems) {
    if (item->GetActuallyVisible()) {
      item->SetVisibleIndex(static_cast<Integer>(FVisibleItems.size()));
      FVisibleItems.push_back(item);
    } else {
      item->SetVisibleIndex(-1);
    }
  }
}

void TqvCustomGridTableView::SortVisibleItems(
    const std::function<bool(TqvCustomGridTableItem*, TqvCustomGridTableItem*)>& ALess) {
  // The stable sort keeps the list order of items that ALess treats as equal, and the items are
  // then renumbered. The next RefreshVisibleItemsList goes back to FItems order.
  std::stable_sort(FVisibleItems.begin(), FVisibleItems.end(), ALess);
  for (size_t i = 0; i < FVisibleItems.size(); ++i) FVisibleItems[i]->SetVisibleIndex(static_cast<Integer>(i));
}

void TqvCustomGridTableView::RefreshFilterableItemsList() {
  // The list is left as it is while the view is being destroyed.
  if (IsDestroying()) return;
  FFilterableItems.clear();
  for (TqvCustomGridTableItem* item : FItems)
    if (item->GetFilterable()) FFilterableItems.push_back(item);
}

void TqvCustomGridTableView::ClearItems() {
  if (FItems.empty()) return;
  TUpdateScope update(this);
  while (!FItems.empty()) Free(FItems.back());
  FNextItemID = 0;
}

void TqvCustomGridTableView::ApplyBestFit(TqvCustomGridTableItem* AItem) {
  if (AItem) {
    AItem->ApplyBestFit();
    return;
  }
  // A copy is walked because fitting an item may change the visible list.
  const std::vector<TqvCustomGridTableItem*> visible = FVisibleItems;
  for (TqvCustomGridTableItem* item : visible) item->ApplyBestFit();
}

void TqvCustomGridTableView::ItemValueTypeClassChanged(Integer AItemIndex) {
  // An item index outside the list is ignored.
  if (AItemIndex >= 0 && AItemIndex < GetItemCount()) GetItem(AItemIndex)->ValueTypeClassChanged();
}

// ---------------------------------------------------------------------------------------------
// Answers to the data controller

bool TqvCustomGridTableView::DoCanSelectRecord(Integer ARowIndex) {
  bool allow = true;
  // Selection is allowed unless the handler says otherwise. The handler gets the row's record,
  // which is null for a row out of range.
  if (OnCanSelectRecord) OnCanSelectRecord(this, RecordOfRow(ARowIndex), allow);
  return allow;
}

void TqvCustomGridTableView::FocusItemControl(Integer, bool&) {}

// This returns the index of the first visible child level, or -1 when the view has no level or no
// child level is visible.
Integer TqvCustomGridTableView::GetDefaultActiveDetailIndex() {
  TqvGridLevel* level = GetLevel();
  if (!level) return -1;
  for (Integer i = 0; i < level->GetCount(); ++i)
    if (level->GetItem(i)->GetVisible()) return i;
  return -1;
}

void TqvCustomGridTableView::GetDisplayText(Integer ARecordIndex, Integer AItemIndex, String& AText) {
  TqvCustomGridTableItem* item = GetItem(AItemIndex);
  // Without the item's handler, AText stays as the caller passed it.
  if (!item->OnGetDisplayText) return;
  item->DoGetDisplayText(GetViewData()->GetRecordByRecordIndex(ARecordIndex), AText);
}

bool TqvCustomGridTableView::GetPropertiesDisplayText(Integer ARecordIndex, Integer AItemIndex, String& AText) {
  // The text is cleared first, so a false result leaves it empty. Only properties whose edit value
  // comes from the value (evsValue) format it.
  AText.clear();
  TqvCustomEditProperties* properties = GetItem(AItemIndex)->GetProperties();
  if (!properties || properties->GetEditValueSource(false) != evsValue) return false;
  AText = properties->GetDisplayText(GetDataController()->GetValue(ARecordIndex, AItemIndex));
  return true;
}

bool TqvCustomGridTableView::IsItemSortByDisplayText(Integer AItemIndex) {
  TqvCustomGridTableItem* item = GetItem(AItemIndex);
  TqvCustomEditProperties* properties = item->GetActualProperties();
  // An item is sorted by display text when its properties support that operation or when it has
  // its own display text handler.
  return (properties && (properties->GetSupportedOperations() & esoSortingByDisplayText) != 0) ||
         static_cast<bool>(item->OnGetDisplayText);
}

Integer TqvCustomGridTableView::GetItemValueSource(Integer AItemIndex) {
  TqvCustomEditProperties* properties = GetItem(AItemIndex)->GetActualProperties();
  // An item without properties takes its value from text.
  return properties ? properties->GetEditValueSource(true) : evsText;
}

TqvFilterCriteria* TqvCustomGridTableView::GetCriteria() { return GetDataController()->GetFilter(); }

TqvValueTypeClass TqvCustomGridTableView::GetValueTypeClass(Integer AIndex) {
  // AIndex counts filterable items, and it is mapped to the item's own index before the data
  // controller is asked.
  return GetDataController()->GetItemValueTypeClass(GetFilterableItem(AIndex)->GetIndex());
}

TqvCustomGridRecord* TqvCustomGridTableView::RecordOfRow(Integer ARowIndex) {
  TqvCustomGridTableViewData* viewData = GetViewData();
  // A row outside the data controller's row count gives null without asking the view data.
  if (ARowIndex < 0 || ARowIndex >= GetDataController()->GetRowCount()) return nullptr;
  return viewData->GetRecordByIndex(ARowIndex);
}

TqvCustomGridRecord* TqvCustomGridTableView::GetMasterRecord() const {
  auto* master = dynamic_cast<TqvCustomGridTableView*>(GetMasterGridView());
  // This is null when the master view is not a table view or when no master record index is set.
  if (!master || GetMasterRecordIndex() == -1) return nullptr;
  return master->GetViewData()->GetRecordByRecordIndex(GetMasterRecordIndex());
}

void TqvCustomGridTableView::MakeMasterRecordVisible() {
  auto* master = dynamic_cast<TqvCustomGridTableView*>(GetMasterGridView());
  TqvCustomGridRecord* record = GetMasterRecord();
  // Nothing scrolls while a cell click is in progress, or when the master view or its record is
  // missing.
  if (!master || !record || FCellClickInProgress) return;
  master->GetController()->MakeRecordVisible(record->GetIndex());
}

// ---------------------------------------------------------------------------------------------
// Notifications of the data controller

void TqvCustomGridTableView::UpdateControl(TqvUpdateControlInfo* AInfo) {
  if (IsDestroying()) return;
  // The alive token is taken before any handling, because the handlers below can free the view;
  // then the navigators are refreshed only if the view survived.
  TAliveToken alive = AliveToken();
  inherited::UpdateControl(AInfo);
  // Only the first matching kind of info is handled, in this order.
  if (AInfo->InheritsFrom<TqvDataChangedInfo>())
    DataChanged();
  else if (AInfo->InheritsFrom<TqvLayoutChangedInfo>())
    DataLayoutChanged();
  else if (auto* focused = As<TqvFocusedRecordChangedInfo>(AInfo))
    FocusedRecordChanged(focused->PrevFocusedRowIndex, focused->FocusedRowIndex, focused->NewItemRowFocusingChanged);
  else if (auto* selection = As<TqvSelectionChangedInfo>(AInfo))
    SelectionChanged(selection);
  else if (AInfo->InheritsFrom<TqvSearchChangedInfo>())
    SearchChanged();
  else if (auto* updated = As<TqvUpdateRecordInfo>(AInfo))
    RecordUpdated(updated->RecordIndex);
  if (alive) RefreshNavigators();
}

void TqvCustomGridTableView::SelectionChanged(TqvSelectionChangedInfo* AInfo) {
  // An empty list of rows relays out the whole view; otherwise only the records of the listed rows
  // are redrawn, and rows out of range are skipped.
  if (AInfo->RowIndexes.empty()) {
    LayoutChanged(true);
  } else {
    for (Integer row : AInfo->RowIndexes)
      if (TqvCustomGridRecord* record = RecordOfRow(row)) record->Invalidate();
  }
  if (!OnSelectionChanged) return;
  // The handler is copied before the call, so the call goes ahead as it was even if the handler is
  // reassigned meanwhile.
  TqvGridCustomTableViewEvent handler = OnSelectionChanged;
  handler(this);
}

void TqvCustomGridTableView::SearchChanged() {
  // The focused record is redrawn for the item being searched incrementally.
  if (TqvCustomGridRecord* record = GetController()->GetFocusedRecord())
    record->Invalidate(GetController()->GetIncSearchingItem());
}

void TqvCustomGridTableView::DataChanged() {
  for (TqvCustomGridTableItem* item : FItems) item->DataChanged();
  Changed(MakeOwned<TqvGridDataChange>(this));
  // The edit value is updated last, after the items and the change have seen the new data.
  if (TqvCustomGridTableController* controller = GetController()) controller->GetEditingController()->UpdateEditValue();
}

void TqvCustomGridTableView::DataLayoutChanged() {
  GetViewData()->RefreshRecordInfos();
  SizeChanged();
  if (TqvCustomGridTableController* controller = GetController()) controller->GetEditingController()->UpdateEditValue();
}

void TqvCustomGridTableView::FocusedRecordChanged(Integer APrevRowIndex, Integer ARowIndex,
                                                  bool ANewItemRecordFocusingChanged) {
  // The selection anchor moves to the new row only when none is set and the row is not -1.
  GetController()->GetEditingController()->FocusedRecordChanged();
  TqvCustomDataController* dataController = GetDataController();
  if (!dataController->IsSelectionAnchorSet() && ARowIndex != -1) dataController->SetSelectionAnchor(ARowIndex);
  TAliveToken alive = AliveToken();
  Changed(MakeOwned<TqvGridFocusedRecordChange>(this, APrevRowIndex, ARowIndex, ANewItemRecordFocusingChanged));
  // Changed and the grid notification can free the view, so each later step is guarded by the
  // token.
  if (!alive) return;
  if (dataController->IsGridMode()) GetController()->UpdateScrollBars();
  if (TqvCustomGrid* grid = GetGrid()) grid->SendNotification(nkFocusedRecord);
  if (!alive || !OnFocusedRecordChanged) return;
  TqvGridFocusedRecordChangedEvent handler = OnFocusedRecordChanged;
  handler(this, RecordOfRow(APrevRowIndex), RecordOfRow(ARowIndex), ANewItemRecordFocusingChanged);
}

void TqvCustomGridTableView::RecordUpdated(Integer ARecordIndex) {
  TqvCustomGridTableViewData* viewData = GetViewData();
  viewData->UpdateEditingRecord();
  // A record that the view data does not hold triggers a full layout instead of a redraw.
  if (TqvCustomGridRecord* record = viewData->GetRecordByRecordIndex(ARecordIndex))
    record->Invalidate();
  else
    LayoutChanged(true);
}

void TqvCustomGridTableView::RecordCountChanged() {
  const Integer rowCount = GetDataController()->GetRowCount();
  // The view info cache and the view data are both sized to the current row count before the grid
  // is told.
  GetViewInfoCache()->SetCount(rowCount);
  GetViewData()->Refresh(rowCount);
  if (TqvCustomGrid* grid = GetGrid()) grid->SendNotification(nkRecordCount);
}

// ---------------------------------------------------------------------------------------------
// Scrolling

bool TqvCustomGridTableView::CanOffset(Integer ARecordCountDelta) {
  TqvCustomGrid* grid = GetGrid();
  // No offset is allowed while the grid is update-locked.
  return !(grid && grid->IsUpdateLocked()) && GetViewInfo()->CanOffset(ARecordCountDelta);
}

void TqvCustomGridTableView::Offset(Integer ARecordCountDelta, Integer AShiftX, Integer AShiftY) {
  GetViewInfo()->DoOffset(ARecordCountDelta, AShiftX, AShiftY);
  GetPainter()->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Drawing states

bool TqvCustomGridTableView::DrawRecordFocused(TqvCustomGridRecord* ARecord) {
  // A record is drawn focused only when it is the controller's focused record and the view itself
  // has the focus.
  return ARecord && GetController()->GetFocusedRecord() == ARecord && IsFocused();
}

bool TqvCustomGridTableView::DrawRecordActive(TqvCustomGridRecord* ARecord) {
  // A record is drawn active whenever the control has the focus; otherwise only while it is
  // drag-highlighted.
  return IsControlFocused() || (ARecord && GetController()->GetDragHighlightedRecord() == ARecord);
}

bool TqvCustomGridTableView::DrawRecordSelected(TqvCustomGridRecord* ARecord) {
  if (!ARecord) return false;
  if (ARecord->IsDragHighlighted()) return true;
  // A drag-highlighted record always draws selected. Otherwise a selected record draws selected
  // only with focus or multi-select.
  return ARecord->GetSelected() && (IsFocused() || GetOptionsSelection()->GetMultiSelect());
}

bool TqvCustomGridTableView::DrawDataCellSelected(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem,
                                                  TqvCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfo) {
  // A cell's CanDrawSelected is not asked: no cell class answers True yet, and asking would
  // take the selection colours from every cell.
  auto* cell = dynamic_cast<TqvGridTableCellViewInfo*>(ACellViewInfo);
  if (!ARecord) return false;
  // The cached record view info is used only when asked for and when the cell is a table cell;
  // otherwise the record's own drawn state decides.
  TqvCustomGridRecordViewInfo* cached = AUseViewInfo && cell ? cell->GetRecordViewInfo() : nullptr;
  if (!(cached ? cached->GetSelected() : ARecord->IsDrawnSelected())) return false;
  // A cell marked always selected skips the per-cell test.
  if (!(cell && cell->GetAlwaysSelected()) && !DataCellPassesSelection(ARecord, AItem, cached)) return false;
  return IsControlFocused() || !GetOptionsSelection()->GetHideSelection();
}

bool TqvCustomGridTableView::DataCellPassesSelection(TqvCustomGridRecord* ARecord, TqvCustomGridTableItem* AItem,
                                                     TqvCustomGridRecordViewInfo* ACachedRecord) {
  TqvCustomGridTableOptionsSelection* selection = GetOptionsSelection();
  const bool recordFocused = ACachedRecord ? ACachedRecord->GetFocused() : ARecord->IsDrawnFocused();
  const bool focusedCell = AItem && AItem == GetController()->GetFocusedItem() && recordFocused;
  // With InvertSelect, every cell except the focused cell of the focused record draws selected.
  // Otherwise that focused cell draws selected, and with multi-select every cell does.
  if (selection->GetInvertSelect()) return !focusedCell;
  return focusedCell || selection->GetMultiSelect();
}

// ---------------------------------------------------------------------------------------------
// Events

void TqvCustomGridTableView::DoFocusedItemChanged(TqvCustomGridTableItem* APrevItem, TqvCustomGridTableItem* AItem) {
  if (!OnFocusedItemChanged) return;
  // Each event handler is copied before it is called; Editing and CanSelect default to allowing,
  // and CellClick defaults to not handled.
  TqvGridFocusedItemChangedEvent handler = OnFocusedItemChanged;
  handler(this, APrevItem, AItem);
}

void TqvCustomGridTableView::DoTopRecordIndexChanged() {
  if (!OnTopRecordIndexChanged) return;
  TNotifyEvent handler = OnTopRecordIndexChanged;
  handler(this);
}

void TqvCustomGridTableView::DoCustomDrawCell(TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo, bool& ADone) {
  if (!OnCustomDrawCell) return;
  TqvGridViewCustomDrawCellEvent handler = OnCustomDrawCell;
  handler(this, ACanvas, AViewInfo, ADone);
}

// ---------------------------------------------------------------------------------------------
// Cell click and editing events

bool TqvCustomGridTableView::DoCellClick(TqvCustomGridCellViewInfo* ACellViewInfo, TMouseButton AButton,
                                         TShiftState AShift) {
  bool handled = false;
  if (!OnCellClick) return handled;
  TqvGridCellClickEvent handler = OnCellClick;
  handler(this, ACellViewInfo, AButton, AShift, handled);
  return handled;
}

bool TqvCustomGridTableView::DoEditing(TqvCustomGridTableItem* AItem) {
  bool allow = true;
  if (!OnEditing) return allow;
  TqvGridEditingEvent handler = OnEditing;
  handler(this, AItem, allow);
  return allow;
}

void TqvCustomGridTableView::DoEditChanged(TqvCustomGridTableItem* AItem) {
  if (!OnEditChanged) return;
  TqvGridCustomTableItemEvent handler = OnEditChanged;
  handler(this, AItem);
}

void TqvCustomGridTableView::DoEditValueChanged(TqvCustomGridTableItem* AItem) {
  if (!OnEditValueChanged) return;
  TqvGridCustomTableItemEvent handler = OnEditValueChanged;
  handler(this, AItem);
}

void TqvCustomGridTableView::DoInitEdit(TqvCustomGridTableItem* AItem, TqvCustomEdit* AEdit) {
  if (!OnInitEdit) return;
  TqvGridInitEditEvent handler = OnInitEdit;
  handler(this, AItem, AEdit);
}

// ---------------------------------------------------------------------------------------------
// Navigators

void TqvCustomGridTableView::RefreshNavigators() {
  // The view's built-in buttons and its own notifier are always refreshed; the grid's notifier
  // only when this view has the focus.
  if (auto* builtIn = dynamic_cast<IqvNavigatorOwner*>(GetViewInfo())) builtIn->RefreshNavigatorButtons();
  if (FNavigatorNotifier) FNavigatorNotifier->RefreshNavigators();
  TqvCustomGrid* grid = GetGrid();
  // A grid on its way out has no notifier left while it frees its views.
  TqvNavigatorControlNotifier* notifier = grid ? grid->GetNavigatorNotifier() : nullptr;
  if (notifier && IsFocused()) notifier->RefreshNavigators();
}
