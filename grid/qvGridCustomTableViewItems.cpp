// Table items: editor properties, capabilities, widths, best fit, options, styles and the
// stored layout of an item.
#include "core/qvDataPipeline.h"
#include "lookandfeel/qvControls.h"
#include "lookandfeel/qvLookAndFeels.h"
#include "platform/forms/Forms.h"
#include "grid/qvGridCustomTableView.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvCustomGridTableItemCustomOptions)
QJ_IMPLEMENT_CLASS(TqvCustomGridTableItemOptions)
QJ_IMPLEMENT_CLASS(TqvCustomGridTableItemStyles)
QJ_IMPLEMENT_CLASS(TqvCustomGridTableItem)

namespace {

// The stored-layout names, in the order GetStoredProperties reports them; GetStoredPropertyValue
// and SetStoredPropertyValue match each of these strings exactly, so a name added here also needs
// a branch in both.
const char* const ItemStoredPropertyNames[] = {"Index", "Visible", "Caption", "SortOrder", "SortIndex"};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Options

TPersistent* TqvCustomGridTableItemCustomOptions::GetOwner() { return FItem; }

void TqvCustomGridTableItemCustomOptions::Assign(TPersistent* Source) {
  if (dynamic_cast<TqvCustomGridTableItemCustomOptions*>(Source)) return;
  inherited::Assign(Source);
}

void TqvCustomGridTableItemCustomOptions::Changed() { FItem->Changed(0); }

TqvCustomGridTableView* TqvCustomGridTableItemCustomOptions::GetGridView() const { return FItem->GetGridView(); }

void TqvCustomGridTableItemOptions::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TqvCustomGridTableItemOptions*>(Source)) {
    SetEditing(source->FEditing);
    SetFiltering(source->FFiltering);
    SetFocusing(source->FFocusing);
    // Grouping, moving and sorting are copied straight into their fields, so unlike the other
    // flags they raise no Changed of their own.
    FGrouping = source->FGrouping;
    SetIncSearch(source->FIncSearch);
    FMoving = source->FMoving;
    FSorting = source->FSorting;
    SetShowEditButtons(source->FShowEditButtons);
  }
  inherited::Assign(Source);
}

// Shared setter for the plain flags: an unchanged value returns before Changed, so repeated
// assignments cause no layout pass.
void TqvCustomGridTableItemOptions::SetFlag(bool& AField, bool AValue) {
  if (AField == AValue) return;
  AField = AValue;
  Changed();
}

// Off: an open editor of the item closes unaccepted.
void TqvCustomGridTableItemOptions::SetEditing(bool AValue) {
  // The editor is closed before the flag changes, so it runs even when the flag is already off.
  if (!AValue) GetItem()->SetEditing(false);
  SetFlag(FEditing, AValue);
}

void TqvCustomGridTableItemOptions::SetFiltering(bool AValue) {
  if (FFiltering == AValue) return;
  FFiltering = AValue;
  // The view's list of filterable items is rebuilt before Changed, because CanFilter depends on
  // this flag.
  if (TqvCustomGridTableView* view = GetGridView()) view->RefreshFilterableItemsList();
  Changed();
}

void TqvCustomGridTableItemOptions::SetFocusing(bool AValue) {
  if (FFocusing == AValue) return;
  FFocusing = AValue;
  // Turning focusing off moves focus away from this item only while it belongs to a view;
  // SetFocused does nothing without a controller anyway.
  if (!AValue && GetGridView()) GetItem()->SetFocused(false);
  Changed();
}

// No incremental search runs at this level; the flag alone changes.
void TqvCustomGridTableItemOptions::SetIncSearch(bool AValue) {
  TqvCustomGridTableView* view = GetGridView();
  TqvCustomGridTableController* controller = view ? view->GetController() : nullptr;
  // A search in progress is cancelled only when it runs on this item; a search on another item is
  // left alone.
  if (!AValue && controller && controller->IncSearchingItem() == GetItem()) controller->CancelIncSearching();
  SetFlag(FIncSearch, AValue);
}

void TqvCustomGridTableItemOptions::SetShowEditButtons(TqvGridItemShowEditButtons AValue) {
  if (FShowEditButtons == AValue) return;
  FShowEditButtons = AValue;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// Styles

void TqvCustomGridTableItemStyles::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TqvCustomGridTableItemStyles*>(Source)) {
    // Content goes through SetContent, while the event handler is copied as is; returning here
    // skips the inherited assignment for this source type.
    SetContent(source->GetContent());
    OnGetContentStyle = source->OnGetContentStyle;
    return;
  }
  inherited::Assign(Source);
}

TqvCustomGridTableItem* TqvCustomGridTableItemStyles::GetItem() const {
  // The owner is the item that created the styles, and the cast yields null for any other owner;
  // the const_cast exists only because GetOwner is not const.
  return dynamic_cast<TqvCustomGridTableItem*>(const_cast<TqvCustomGridTableItemStyles*>(this)->GetOwner());
}

TqvCustomGridView* TqvCustomGridTableItemStyles::GetGridView() const {
  TqvCustomGridTableItem* item = GetItem();
  return item ? item->GetGridView() : nullptr;
}

void TqvCustomGridTableItemStyles::GetDefaultViewParams(Integer Index, TObject* AData, TqvViewParams& AParams) {
  TqvCustomGridTableItem* item = GetItem();
  TqvCustomGridTableView* view = item ? item->GetGridView() : nullptr;
  // Only the content slot is given the view's per-record defaults; every other index, and any item
  // without a view, falls back to the inherited defaults.
  if (Index == isContent && view) {
    view->GetStyles()->GetRecordContentParams(dynamic_cast<TqvCustomGridRecord*>(AData), item, AParams);
    return;
  }
  inherited::GetDefaultViewParams(Index, AData, AParams);
}

void TqvCustomGridTableItemStyles::GetContentParams(TqvCustomGridRecord* ARecord, TqvViewParams& AParams) {
  TqvStyle* style = nullptr;
  TqvCustomGridTableItem* item = GetItem();
  // The event runs only for a real record, so a null record, as in best fit's saved parameters,
  // always gets the default content style.
  if (ARecord && OnGetContentStyle && item) OnGetContentStyle(item->GetGridView(), ARecord, item, style);
  GetViewParams(isContent, ARecord, style, AParams);
}

// ---------------------------------------------------------------------------------------------
// Item: life

TqvCustomGridTableItem::TqvCustomGridTableItem(TComponent* AOwner) : TComponent(AOwner) {}

TqvCustomGridTableItem::~TqvCustomGridTableItem() { Free(FEditData); }

void TqvCustomGridTableItem::AfterConstruction() {
  inherited::AfterConstruction();
  CreateSubobjects();
}

void TqvCustomGridTableItem::BeforeDestruction() {
  SetEditing(false);
  ReleaseEditorOf(FProperties.get());
  SetRepositoryItem(nullptr);
  if (FGridView) FGridView->RemoveItem(this);
  ReleaseDefaultRepositoryItem();
  DestroySubobjects();
  FCachedCellViewData.reset();
  FEditStyle.reset();
  // std::exchange empties FCells before the loop, so a cell that calls RemoveCell from ItemRemoved
  // erases from an empty list and does not disturb the iteration.
  for (TqvGridTableDataCellViewInfo* cell : std::exchange(FCells, {})) cell->ItemRemoved();
  inherited::BeforeDestruction();
}

// ---------------------------------------------------------------------------------------------
// Item: data cells

void TqvCustomGridTableItem::RemoveCell(TqvGridTableDataCellViewInfo* ACell) {
  // Removes every occurrence of the pointer; a cell not in the list is ignored.
  std::erase(FCells, ACell);
}

void TqvCustomGridTableItem::BeginCellViewDataCaching() { FCachingCellViewData = true; }

void TqvCustomGridTableItem::EndCellViewDataCaching() {
  FCachingCellViewData = false;
  // Ending caching also drops the cached view data, so the next caching pass starts from fresh
  // data.
  FCachedCellViewData.reset();
}

TqvCustomEditViewData* TqvCustomGridTableItem::GetCachedCellViewData(TqvCustomEditProperties* AProperties) {
  // No cached data while caching is off, when OnGetProperties may hand each record different
  // properties, or for null properties.
  if (!FCachingCellViewData || OnGetProperties || !AProperties) return nullptr;
  // The cache holds data for one properties object; a request for other properties gets null and
  // leaves the cache as it is.
  if (FCachedCellViewData && FCachedCellViewData->GetProperties() != AProperties) return nullptr;
  if (!FCachedCellViewData) FCachedCellViewData = AProperties->CreateViewData(GetEditStyle(), true);
  return FCachedCellViewData.get();
}

TqvCustomGridCellViewInfo* TqvCustomGridTableItem::GetFocusedCellViewInfo() {
  TqvCustomGridTableController* controller = GetController();
  TqvCustomGridRecord* record = controller ? controller->GetFocusedRecord() : nullptr;
  // Null when nothing is focused, when the focused record has no cells (such as a group row) or
  // has no view info yet.
  if (!record || !record->HasCells() || !record->GetViewInfo()) return nullptr;
  return record->GetViewInfo()->GetCellViewInfoByItem(this);
}

void TqvCustomGridTableItem::CreateSubobjects() {
  // The classes come from virtual getters, so a derived item can supply its own options and styles
  // types; both are owned by this item.
  FOptions.reset(static_cast<TqvCustomGridTableItemOptions*>(GetOptionsClass()->Create(this)));
  FStyles.reset(static_cast<TqvCustomGridTableItemStyles*>(GetStylesClass()->Create(this)));
}

void TqvCustomGridTableItem::DestroySubobjects() {
  // The actual-properties pointer may point into FProperties, so it is cleared before they are
  // destroyed.
  FActualProperties = nullptr;
  FProperties.reset();
  FStyles.reset();
  FOptions.reset();
}

TqvCustomGridTableItemOptionsClass TqvCustomGridTableItem::GetOptionsClass() const {
  return &TqvCustomGridTableItemOptions::StaticClass();
}

TqvCustomStylesClass TqvCustomGridTableItem::GetStylesClass() const {
  return &TqvCustomGridTableItemStyles::StaticClass();
}

void TqvCustomGridTableItem::CreateDataBinding() {
  // Needs FGridView set; SetGridView calls it only after assigning a non-null view, and the
  // binding class comes from that view.
  FDataBinding.reset(FGridView->GetItemDataBindingClass()->Create(this));
}

void TqvCustomGridTableItem::DestroyDataBinding() { FDataBinding.reset(); }

void TqvCustomGridTableItem::SetGridView(TqvCustomGridTableView* AValue) {
  if (FGridView == AValue) return;
  // The old binding is destroyed while the old view is still current, and the new one is made from
  // the new view's binding class.
  if (FGridView) DestroyDataBinding();
  FGridView = AValue;
  if (FGridView) CreateDataBinding();
  // Actual properties are resolved again because the default repository item depends on the
  // binding and the view.
  UpdateActualProperties();
}

void TqvCustomGridTableItem::SetIndex(Integer AValue) {
  // Without a view the call is ignored; the view decides the resulting order.
  if (FGridView) FGridView->ChangeItemIndex(this, AValue);
}

bool TqvCustomGridTableItem::IsLoading() const {
  // An item counts as loading while either it or its view is loading, so changes during streaming
  // stay silent.
  return HasState(csLoading) || (FGridView && FGridView->IsLoading());
}

bool TqvCustomGridTableItem::IsDestroying() const { return HasState(csDestroying); }

TqvCustomGridTableController* TqvCustomGridTableItem::GetController() const {
  return FGridView ? FGridView->GetController() : nullptr;
}

TqvCustomDataController* TqvCustomGridTableItem::GetDataController() const {
  return FGridView ? FGridView->GetDataController() : nullptr;
}

void TqvCustomGridTableItem::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // When the repository item is freed the item detaches, which also resolves the properties again.
  if (Operation == opRemove && AComponent == FRepositoryItem) SetRepositoryItem(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Item: changes

void TqvCustomGridTableItem::Changed(Integer AKind) {
  // Kind 0 asks the view for a full layout pass and any other kind for a size change only; for
  // example CaptionChanged sends 0 and SetWidth sends 1.
  if (!FGridView || IsLoading() || IsDestroying()) return;
  if (AKind == 0)
    FGridView->LayoutChanged(true);
  else
    FGridView->SizeChanged(false, false);
}

void TqvCustomGridTableItem::CaptionChanged() {
  // A caption shows in the header of a visible item or in a group row, so a hidden ungrouped item
  // causes no layout.
  if (GetActuallyVisible() || GetGroupIndex() != -1) Changed(0);
}

void TqvCustomGridTableItem::DataChanged() {
  // A data change renews the binding's default-values provider; without a binding nothing happens.
  if (FDataBinding) FDataBinding->InitDefaultValuesProvider();
}

void TqvCustomGridTableItem::RestoreDefaults() {
  FCaptionAssigned = false;
  FCaption.clear();
  FWidthAssigned = false;
  // Both the caption and the width fall back to their defaults from the binding.
  Changed(1);
}

void TqvCustomGridTableItem::SetOnGetProperties(TqvGridGetPropertiesEvent AValue) {
  OnGetProperties = std::move(AValue);
  Changed(0);
}

// ---------------------------------------------------------------------------------------------
// Item: editor properties

void TqvCustomGridTableItem::ReleaseDefaultRepositoryItem() {
  // A pointer to the default item's properties is cleared before the listener goes, so
  // FActualProperties never outlives the item it points into.
  if (!FDefaultRepositoryItem) return;
  if (FActualProperties == FDefaultRepositoryItem->GetProperties()) FActualProperties = nullptr;
  FDefaultRepositoryItem->RemoveListener(this);
  FDefaultRepositoryItem = nullptr;
}

void TqvCustomGridTableItem::UpdateActualProperties() {
  // Cached view data belongs to the previous properties, so it is dropped before they are resolved
  // again.
  FCachedCellViewData.reset();
  ReleaseDefaultRepositoryItem();
  TqvCustomEditProperties* actual = nullptr;
  // Resolution order: no view gives none; own properties when no repository item is set; an
  // explicit repository item next; else the binding's default repository item, but only while the
  // item is not being destroyed and is already in the view's list.
  if (!FGridView)
    actual = nullptr;
  else if (!FRepositoryItem && FProperties)
    actual = FProperties.get();
  else if (FRepositoryItem)
    actual = FRepositoryItem->GetProperties();
  else if (!IsDestroying() && FDataBinding && FGridView->IndexOfItem(this) != -1) {
    FDefaultRepositoryItem = FDataBinding->GetDefaultRepositoryItem();
    if (FDefaultRepositoryItem) {
      // The item listens to its default repository item so that ItemRemoved and property changes
      // reach it.
      FDefaultRepositoryItem->AddListener(this);
      actual = FDefaultRepositoryItem->GetProperties();
    }
  }
  // The cells' style is of the properties' kind.
  if (actual != FActualProperties) FEditStyle.reset();
  FActualProperties = actual;
}

void TqvCustomGridTableItem::InitProperties(TqvCustomEditProperties* AProperties) {
  if (!AProperties || !FDataBinding) return;
  // The previous lock state is saved and restored, so a caller that already locked the properties
  // stays locked; the lock keeps setting the provider from raising a properties change.
  const bool wasLocked = AProperties->IsChangedLocked();
  AProperties->SetChangedLocked(true);
  // TFinally restores the lock even when the provider call throws.
  TFinally unlock([&] { AProperties->SetChangedLocked(wasLocked); });
  AProperties->SetDefaultValuesProvider(FDataBinding->GetDefaultValuesProvider(AProperties));
}

TqvCustomEditProperties* TqvCustomGridTableItem::GetProperties() {
  // Each call refreshes the default-values provider from the binding before the properties are
  // returned.
  InitProperties(FActualProperties);
  return FActualProperties;
}

TqvCustomEditProperties* TqvCustomGridTableItem::DoGetProperties(TqvCustomGridRecord* ARecord) {
  TqvCustomEditProperties* properties = FActualProperties;
  // The event starts from the item's actual properties and may replace them for this record,
  // including with null.
  if (OnGetProperties) OnGetProperties(this, ARecord, properties);
  return properties;
}

TqvCustomEditProperties* TqvCustomGridTableItem::GetPropertiesForRecord(TqvCustomGridRecord* ARecord) {
  TqvCustomEditProperties* properties = DoGetProperties(ARecord);
  InitProperties(properties);
  return properties;
}

void TqvCustomGridTableItem::RecreateOwnProperties() {
  // Any editor using the old own properties is released before they are destroyed.
  ReleaseEditorOf(FProperties.get());
  // The actual pointer is cleared only when it referred to the own properties; repository
  // properties stay in place.
  FActualProperties = FActualProperties == FProperties.get() ? nullptr : FActualProperties;
  FProperties.reset();
  // A null class leaves the item without own properties.
  if (!FPropertiesClass) return;
  FProperties.reset(FPropertiesClass->Create(this));
  // Changes made inside the own properties reach PropertiesChanged through this handler.
  FProperties->OnPropertiesChanged = [this](TObject* Sender) { PropertiesChangedHandler(Sender); };
}

void TqvCustomGridTableItem::SetPropertiesClass(TqvCustomEditPropertiesClass AValue) {
  if (FPropertiesClass == AValue) return;
  FPropertiesClass = AValue;
  // Order matters: new own properties first, then resolution picks them, then the view is
  // notified.
  RecreateOwnProperties();
  UpdateActualProperties();
  PropertiesChanged();
}

String TqvCustomGridTableItem::GetPropertiesClassName() const {
  return FPropertiesClass ? String(FPropertiesClass->ClassName()) : String();
}

void TqvCustomGridTableItem::SetPropertiesClassName(const String& AValue) {
  // An empty name clears the class and with it the own properties.
  if (AValue.empty()) {
    SetPropertiesClass(nullptr);
    return;
  }
  TClass cls = GetRegisteredEditProperties()->FindByClassName(AValue);
  // An unregistered name, or one that is not an editor-properties class, throws before anything
  // changes.
  if (!cls || !cls->InheritsFrom(&TqvCustomEditProperties::StaticClass()))
    throw EPropertyConvertError("\"" + AValue + "\" is not a registered editor kind");
  SetPropertiesClass(static_cast<TqvCustomEditPropertiesClass>(cls));
}

void TqvCustomGridTableItem::SetOwnProperties(TqvCustomEditProperties* AValue) {
  // Only settings are copied into existing own properties; with no properties class, or a null
  // source, nothing happens.
  if (FProperties && AValue) FProperties->Assign(AValue);
}

void TqvCustomGridTableItem::SetRepositoryItem(TqvEditRepositoryItem* AValue) {
  if (FRepositoryItem == AValue) return;
  // Listener and free notification are undone on the old item and set on the new one, so only the
  // current repository item calls back.
  if (FRepositoryItem) {
    FRepositoryItem->RemoveListener(this);
    FRepositoryItem->RemoveFreeNotification(this);
  }
  FRepositoryItem = AValue;
  if (FRepositoryItem) {
    FRepositoryItem->AddListener(this);
    FRepositoryItem->FreeNotification(this);
  }
  // While the item is being destroyed only the links are changed; no properties are resolved and
  // nobody is notified.
  if (IsDestroying()) return;
  UpdateActualProperties();
  PropertiesChanged();
}

void TqvCustomGridTableItem::ItemRemoved(TqvEditRepositoryItem* Sender) {
  // Editors using the removed item's properties are released first, whichever item it was.
  ReleaseEditorOf(Sender->GetProperties());
  if (Sender == FDefaultRepositoryItem) {
    // For the default item the properties are resolved again, and another default may be chosen.
    UpdateActualProperties();
    PropertiesChanged();
  } else if (Sender == FRepositoryItem) {
    // For the explicit item, clearing it falls back to own or default properties.
    SetRepositoryItem(nullptr);
  }
}

// The repository listener callback is routed through the virtual hook, which by default raises the
// item's own PropertiesChanged.
void TqvCustomGridTableItem::PropertiesChanged(TqvEditRepositoryItem* Sender) { RepositoryItemPropertiesChanged(Sender); }

void TqvCustomGridTableItem::RepositoryItemPropertiesChanged(TqvEditRepositoryItem*) { PropertiesChanged(); }

void TqvCustomGridTableItem::PropertiesChanged() {
  if (IsDestroying()) return;
  // New properties can change what the item supports, so the view's filterable list is rebuilt
  // before the size change.
  if (FGridView) FGridView->RefreshFilterableItemsList();
  Changed(1);
}

void TqvCustomGridTableItem::PropertiesChangedHandler(TObject*) { PropertiesChanged(); }

void TqvCustomGridTableItem::ValueTypeClassChanged() {
  // The default repository item comes from the binding and may follow the value type, so
  // resolution runs first; the own properties then raise their change.
  UpdateActualProperties();
  if (FProperties) FProperties->Changed();
}

TqvCustomEditStyle* TqvCustomGridTableItem::GetEditStyle() {
  // Created lazily; UpdateActualProperties resets it when the properties change, so the next call
  // builds a style of the matching class.
  if (!FEditStyle) FEditStyle = CreateEditStyle();
  return FEditStyle.get();
}

TOwned<TqvCustomEditStyle> TqvCustomGridTableItem::CreateEditStyle() {
  // Without actual properties the base edit style class is used.
  TqvCustomEditStyleClass styleClass =
      FActualProperties ? FActualProperties->GetStyleClass() : &TqvCustomEditStyle::StaticClass();
  TOwned<TqvCustomEditStyle> style(static_cast<TqvCustomEditStyle*>(styleClass->Create(nullptr, true)));
  // The style follows the grid's look and feel when the item sits in a view of a grid.
  if (TqvCustomGrid* grid = FGridView ? FGridView->GetGrid() : nullptr)
    style->GetLookAndFeel()->SetMasterLookAndFeel(grid->GetLookAndFeel());
  return style;
}

void TqvCustomGridTableItem::InitStyle(TqvCustomEditStyle* AStyle, const TqvViewParams& AParams,
                                       bool AIsFocusedRecord) {
  AStyle->SetColor(AParams.Color);
  if (AParams.Font) AStyle->SetFont(AParams.Font);
  AStyle->SetTextColor(AParams.TextColor);
  // Buttons shown for this record are fully drawn; otherwise only inactive buttons are hidden.
  AStyle->SetButtonTransparency(ShowButtons(AIsFocusedRecord) ? ebtNone : ebtHideInactive);
  AStyle->SetHotTrack(true);
}

// ---------------------------------------------------------------------------------------------
// Item: capabilities

namespace {
bool HasOperation(TqvCustomEditProperties* AProperties, TqvEditSupportedOperations AOperation) {
  // Null properties support nothing, so every capability that uses this is false without
  // properties.
  return AProperties && (AProperties->GetSupportedOperations() & AOperation) != 0;
}
}  // namespace

bool TqvCustomGridTableItem::CanAutoHeight() { return HasOperation(FActualProperties, esoAutoHeight); }

bool TqvCustomGridTableItem::CanFilter() {
  return HasOperation(FActualProperties, esoFiltering) && FOptions->GetFiltering();
}

bool TqvCustomGridTableItem::CanFocus() {
  // CanFocus implies a view, which CanEdit relies on for FGridView and the data controller.
  return FGridView && GetActuallyVisible() && FGridView->GetOptionsSelection()->GetCellSelect() &&
         FOptions->GetFocusing();
}

bool TqvCustomGridTableItem::CanEdit() {
  // Besides view and item editing options, a focused cell must exist and the data controller must
  // allow item editing.
  return CanFocus() && FGridView->GetOptionsData()->GetEditing() && FOptions->GetEditing() &&
         GetFocusedCellViewInfo() != nullptr && (GetDataController()->GetEditOperations() & dceopItemEdit) != 0;
}

bool TqvCustomGridTableItem::CanGroup() {
  // Grouping is tied to the editor's sorting support, as sorting is; there is no separate grouping
  // operation.
  return FGridView && HasOperation(FActualProperties, esoSorting) &&
         FGridView->GetOptionsCustomize()->ItemGrouping && FOptions->GetGrouping();
}

bool TqvCustomGridTableItem::CanSort() {
  return FGridView && HasOperation(FActualProperties, esoSorting) &&
         FGridView->GetOptionsCustomize()->ItemSorting && FOptions->GetSorting();
}

bool TqvCustomGridTableItem::CanMove() {
  return FGridView && FGridView->GetOptionsCustomize()->ItemMoving && FOptions->GetMoving();
}

bool TqvCustomGridTableItem::CanHide() {
  // The only visible item (first and last at once) cannot be hidden; for example with one visible
  // item its visible index 0 makes both tests true.
  if (IsFirst() && IsLast()) return false;
  return CanMove();
}

bool TqvCustomGridTableItem::CanIncSearch() {
  return FGridView && HasOperation(FActualProperties, esoIncSearch) && FGridView->GetOptionsBehavior()->GetIncSearch() &&
         FOptions->GetIncSearch();
}

// Asks the data controller to begin editing the item's field index; the result says whether
// editing started.
bool TqvCustomGridTableItem::CanInitEditing() { return GetDataController()->BeginEditItem(FIndex); }

bool TqvCustomGridTableItem::ShowButtons(bool AIsFocusedRecord) {
  // The item's own setting wins; only isebDefault defers to the view.
  switch (FOptions->GetShowEditButtons()) {
    case isebAlways:
      return true;
    case isebNever:
      return false;
    case isebDefault:
      break;
  }
  // Without a view the default setting shows no buttons.
  if (!FGridView) return false;
  switch (FGridView->GetOptionsView()->GetShowEditButtons()) {
    case gsebAlways:
      return true;
    case gsebForFocusedRecord:
      return AIsFocusedRecord;
    case gsebNever:
      return false;
  }
  return false;
}

// A hidden item has visible index -1, so it is never first.
bool TqvCustomGridTableItem::IsFirst() { return FVisibleIndex == 0; }

bool TqvCustomGridTableItem::IsLast() {
  // True when the visible index is the last visible slot; with 5 visible items index 4 is last.
  return FGridView && FVisibleIndex != -1 && FVisibleIndex == FGridView->GetVisibleItemCount() - 1;
}

// ---------------------------------------------------------------------------------------------
// Item: caption, visibility, alignment

String TqvCustomGridTableItem::GetDefaultCaption() {
  // Without a binding the default caption is empty.
  return FDataBinding ? FDataBinding->GetDefaultCaption() : String();
}

String TqvCustomGridTableItem::GetCaption() { return FCaptionAssigned ? FCaption : GetDefaultCaption(); }

void TqvCustomGridTableItem::SetCaption(const String& AValue) {
  // The comparison is against the effective caption, so setting text equal to the default marks it
  // assigned without a change.
  const String old = GetCaption();
  FCaption = AValue;
  FCaptionAssigned = true;
  if (old != AValue) CaptionChanged();
}

// A caption is stored only when assigned and different from the default, so an assigned default is
// not written out.
bool TqvCustomGridTableItem::IsCaptionStored() { return FCaptionAssigned && FCaption != GetDefaultCaption(); }

void TqvCustomGridTableItem::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  // During loading only the field changes; the view is not told.
  if (FGridView && !IsLoading()) FGridView->ItemVisibilityChanged(this, AValue);
}

void TqvCustomGridTableItem::SetHeaderAlignmentHorz(TAlignment AValue) {
  // An unassigned alignment always takes the new value and fires, even if it equals the current
  // one.
  if (FHeaderAlignmentHorzAssigned && FHeaderAlignmentHorz == AValue) return;
  FHeaderAlignmentHorz = AValue;
  FHeaderAlignmentHorzAssigned = true;
  Changed(0);
}

void TqvCustomGridTableItem::SetHeaderAlignmentVert(TqvAlignmentVert AValue) {
  if (FHeaderAlignmentVertAssigned && FHeaderAlignmentVert == AValue) return;
  FHeaderAlignmentVert = AValue;
  FHeaderAlignmentVertAssigned = true;
  Changed(0);
}

// ---------------------------------------------------------------------------------------------
// Item: widths

Integer TqvCustomGridTableItem::GetDefaultWidth() { return FDataBinding ? FDataBinding->GetDefaultWidth() : 64; }

Integer TqvCustomGridTableItem::GetWidth() { return FWidthAssigned ? FWidth : GetDefaultWidth(); }

// The minimum width applies only while the item can be sized horizontally; otherwise it is 0.
Integer TqvCustomGridTableItem::GetEffectiveMinWidth() { return CanHorzSize() ? FMinWidth : 0; }

// Raises the width to the minimum; with minimum 20 a width of 10 becomes 20.
Integer TqvCustomGridTableItem::CheckWidthValue(Integer AWidth) { return std::max(AWidth, GetEffectiveMinWidth()); }

void TqvCustomGridTableItem::SetWidth(Integer AValue) {
  // While loading the width is stored raw, with no minimum check and no notification.
  if (IsLoading()) {
    FWidth = AValue;
    FWidthAssigned = true;
    return;
  }
  AValue = CheckWidthValue(AValue);
  // An assigned, unchanged width returns; an unassigned one is always marked assigned and
  // reported.
  if (FWidthAssigned && AValue == FWidth) return;
  FWidth = AValue;
  FWidthAssigned = true;
  Changed(1);
}

// An item that cannot be sized reports its width as its minimum.
Integer TqvCustomGridTableItem::GetMinWidth() { return CanHorzSize() ? FMinWidth : GetWidth(); }

void TqvCustomGridTableItem::SetMinWidth(Integer AValue) {
  // Negative minimums are clamped to 0.
  AValue = std::max<Integer>(0, AValue);
  if (FMinWidth == AValue) return;
  const Integer oldWidth = GetWidth();
  FMinWidth = AValue;
  if (IsLoading()) return;
  // An assigned width below the new minimum is raised through SetWidth; otherwise a default width
  // below the minimum only needs a size change, for example default 64 with a minimum of 80.
  if (FWidthAssigned && FWidth < GetEffectiveMinWidth())
    SetWidth(GetEffectiveMinWidth());
  else if (oldWidth < AValue)
    Changed(1);
}

bool TqvCustomGridTableItem::HasFixedWidth() {
  TqvCustomGridTableController* controller = GetController();
  // True only during ForceWidth, while the controller names this item as forcing its width.
  return controller && controller->GetForcingWidthItem() == this;
}

void TqvCustomGridTableItem::ForceWidth(Integer AWidth) {
  TqvCustomGridTableController* controller = GetController();
  if (!controller) {
    SetWidth(AWidth);
    return;
  }
  // The previous forcing item is saved so nested calls restore it, even when SetWidth throws.
  TqvCustomGridTableItem* previous = controller->GetForcingWidthItem();
  controller->SetForcingWidthItem(this);
  TFinally restore([&] { controller->SetForcingWidthItem(previous); });
  SetWidth(AWidth);
}

Integer TqvCustomGridTableItem::MeasureRecordWidth(TqvCustomEditViewData* AViewData, TqvCustomGridRecord* ARecord,
                                                   TqvCanvas* ACanvas) {
  TqvViewParams params;
  // Record content parameters may run the style event, which is why best fit holds the record.
  FStyles->GetContentParams(ARecord, params);
  TqvCustomEditStyle* style = GetEditStyle();
  // The shared edit style takes the record's font before measuring.
  if (params.Font) style->SetFont(params.Font);
  AViewData->InitCacheData();
  // The editor is measured on the raw value or on the display text, depending on the properties'
  // edit value source.
  const bool byValue = FActualProperties->GetEditValueSource(false) == evsValue;
  const Variant value = byValue ? ARecord->GetValue(FIndex) : Variant(ARecord->GetDisplayText(FIndex));
  return AViewData->GetEditContentSize(ACanvas, value, TqvEditSizeProperties()).cx;
}

Integer TqvCustomGridTableItem::GetBestFitWidth() {
  TqvCustomEditProperties* properties = GetProperties();
  // Zero without a view or properties.
  if (!FGridView || !properties) return 0;
  TqvCanvas* canvas = FGridView->GetViewInfo()->GetCanvas();
  TqvCustomGridTableViewData* viewData = FGridView->GetViewData();
  Integer first = 0, count = viewData->GetRecordCount();
  const Integer maxCount = FGridView->GetOptionsBehavior()->GetBestFitMaxRecordCount();
  // A positive maximum limits best fit to records starting at the top record; for example 100
  // records, maximum 20 and top index 90 give first 90 and count 10.
  if (maxCount > 0) {
    // The clamp keeps first at 0 when there are no records, so count becomes 0 rather than
    // negative.
    first = std::clamp<Integer>(GetController()->GetTopRecordIndex(), 0, std::max<Integer>(0, count - 1));
    count = std::min(maxCount, count - first);
  }
  TqvCustomEditStyle* style = GetEditStyle();
  TOwned<TqvCustomEditViewData> editViewData = properties->CreateViewData(style, true);
  TqvViewParams savedParams;
  // Content parameters for no record hold the base font, restored after the loop.
  FStyles->GetContentParams(nullptr, savedParams);
  Integer widest = 0;
  for (Integer i = first; i < first + count; ++i) {
    {
      // The style event may scroll: the measured record stays until it is measured.
      TqvGridRecordsHold hold(viewData);
      TqvCustomGridRecord* record = viewData->GetRecord(i);
      // Records without cells, such as group rows, are skipped.
      if (record->HasCells()) widest = std::max(widest, MeasureRecordWidth(editViewData.get(), record, canvas));
    }
    // Records are trimmed only after the hold on the measured record ends.
    viewData->TrimRecordsWhenMany();
  }
  if (savedParams.Font) style->SetFont(savedParams.Font);
  editViewData->InitCacheData();
  // An empty value gives the editor's own minimum content width.
  const Integer minimal = editViewData->GetEditContentSize(canvas, Variant(), TqvEditSizeProperties()).cx;
  TSize border, extra;
  editViewData->CalculateEditBorderPartSize(canvas, TqvEditSizeProperties(), nullptr, border, extra);
  const Integer result = std::max(widest, minimal) + border.cx;
  // Two pixels are added to a non-zero width; zero stays zero.
  return result != 0 ? result + 2 : 0;
}

void TqvCustomGridTableItem::ApplyBestFit() {
  // Pattern views are not fitted.
  if (!FGridView || FGridView->IsPattern()) return;
  TScreenCursorScope hourglass(Screen, crHourGlass);
  // The width is forced, so the new value is set while this item is the forcing item.
  ForceWidth(GetBestFitWidth());
  Changed(1);
}

Integer TqvCustomGridTableItem::CalculateDefaultCellHeight(TqvCanvas* ACanvas, TFont* AFont) {
  TqvCustomEditProperties* properties = GetProperties();
  if (!properties) return 0;
  TqvCustomEditStyle* style = GetEditStyle();
  if (AFont) style->SetFont(AFont);
  const Integer height = properties->GetEditSize(ACanvas, style, true, Variant(), TqvEditSizeProperties()).cy;
  // The height of an empty value, plus two pixels when non-zero.
  return height != 0 ? height + 2 : 0;
}

// ---------------------------------------------------------------------------------------------
// Item: focus, values, data

bool TqvCustomGridTableItem::GetFocused() {
  TqvCustomGridTableController* controller = GetController();
  return controller && controller->GetFocusedItem() == this;
}

void TqvCustomGridTableItem::SetFocused(bool AValue) {
  TqvCustomGridTableController* controller = GetController();
  if (!controller) return;
  if (AValue) {
    // Focusing goes to the controller; unfocusing an item that is not focused does nothing.
    controller->SetFocusedItem(this);
    return;
  }
  if (!GetFocused()) return;
  bool wrapped = false;
  // Focus moves to the next visible item found by the controller; the wrap result is not used.
  const Integer next = controller->FindNextItem(FVisibleIndex, true, true, wrapped);
  TqvCustomGridTableItem* nextItem = next != -1 ? FGridView->GetVisibleItem(next) : nullptr;
  // When no other item is found, or the search returns this item, focus is cleared.
  controller->SetFocusedItem(nextItem != this ? nextItem : nullptr);
}

Variant TqvCustomGridTableItem::GetEditValue() {
  TqvCustomGridTableController* controller = GetController();
  TqvCustomGridRecord* record = controller ? controller->GetFocusedRecord() : nullptr;
  // Without a focused record the value is empty.
  if (!record) return Variant();
  TqvCustomEditProperties* properties = GetPropertiesForRecord(record);
  // Without properties the value is taken as text.
  const TqvEditValueSource source = properties ? properties->GetEditValueSource(true) : evsText;
  return GetDataController()->GetEditValue(FIndex, source);
}

void TqvCustomGridTableItem::SetEditValue(const Variant& AValue) {
  TqvCustomGridTableController* controller = GetController();
  TqvCustomGridRecord* record = controller ? controller->GetFocusedRecord() : nullptr;
  // Without a focused record the item-level properties decide the value source.
  TqvCustomEditProperties* properties = record ? GetPropertiesForRecord(record) : GetProperties();
  const TqvEditValueSource source = properties ? properties->GetEditValueSource(true) : evsText;
  GetDataController()->SetEditValue(FIndex, AValue, source);
}

// Filtering state lives in the binding; without one the item is not filtered.
bool TqvCustomGridTableItem::GetFiltered() const { return FDataBinding && FDataBinding->GetFiltered(); }

void TqvCustomGridTableItem::SetFiltered(bool AValue) {
  if (FDataBinding) FDataBinding->SetFiltered(AValue);
}

TqvDataSortOrder TqvCustomGridTableItem::GetSortOrder() const {
  // Without a view an item is unsorted.
  return FGridView ? GetDataController()->GetItemSortOrder(FIndex) : soNone;
}

void TqvCustomGridTableItem::SetSortOrder(TqvDataSortOrder AValue) {
  // An unchanged order returns before the hourglass and the re-sort.
  if (!FGridView || GetSortOrder() == AValue) return;
  TScreenCursorScope hourglass(Screen, crHourGlass);
  GetDataController()->ChangeSorting(FIndex, AValue);
}

Integer TqvCustomGridTableItem::GetSortIndex() const {
  // Without a view the sort index is -1.
  return FGridView ? GetDataController()->GetItemSortIndex(FIndex) : -1;
}

void TqvCustomGridTableItem::SetSortIndex(Integer AValue) {
  if (!FGridView || GetSortIndex() == AValue) return;
  TScreenCursorScope hourglass(Screen, crHourGlass);
  GetDataController()->ChangeSortIndex(FIndex, AValue);
}

Integer TqvCustomGridTableItem::GetGroupIndex() const {
  // Without a view the group index is -1.
  return FGridView ? GetDataController()->GetGroups()->GetGroupIndex(FIndex) : -1;
}

void TqvCustomGridTableItem::SetGroupIndex(Integer AValue) {
  if (!FGridView || GetGroupIndex() == AValue) return;
  TScreenCursorScope hourglass(Screen, crHourGlass);
  // Visibility is remembered only when the item is first grouped, not when it moves between group
  // levels.
  if (GetGroupIndex() == -1) FWasVisibleBeforeGrouping = FVisible;
  GetDataController()->GetGroups()->ChangeGroupIndex(FIndex, AValue);
}

void TqvCustomGridTableItem::DoGetDisplayText(TqvCustomGridRecord* ARecord, String& AText) {
  // Without a handler the text stays as given.
  if (OnGetDisplayText) OnGetDisplayText(this, ARecord, AText);
}

void TqvCustomGridTableItem::DoGetFilterDisplayText(const Variant& AValue, String& ADisplayText) {
  // Without a handler the display text stays as given.
  if (OnGetFilterDisplayText) OnGetFilterDisplayText(this, AValue, ADisplayText);
}

void TqvCustomGridTableItem::DoGetFilterValues(TqvFilterValueList* AValueList) {
  // Without a handler the value list stays as given.
  if (OnGetFilterValues) OnGetFilterValues(this, AValueList);
}

void TqvCustomGridTableItem::DoCustomDrawCell(TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo, bool& ADone) {
  // Without a handler ADone stays as given.
  if (OnCustomDrawCell) OnCustomDrawCell(this, ACanvas, AViewInfo, ADone);
}

// ---------------------------------------------------------------------------------------------
// Item: stored layout and assignment

String TqvCustomGridTableItem::GetStoredObjectName() { return GetName(); }

bool TqvCustomGridTableItem::GetStoredProperties(TStrings* AProperties) {
  // Always adds all five names and returns true.
  for (const char* name : ItemStoredPropertyNames) AProperties->Add(name);
  return true;
}

void TqvCustomGridTableItem::GetStoredPropertyValue(const String& AName, Variant& AValue) {
  // Unknown names yield Null.
  if (AName == "Index")
    AValue = FIndex;
  else if (AName == "Visible")
    AValue = FVisible;
  else if (AName == "Caption")
    AValue = GetCaption();
  else if (AName == "SortOrder")
    AValue = static_cast<Integer>(GetSortOrder());
  else if (AName == "SortIndex")
    AValue = GetSortIndex();
  else
    AValue = Null();
}

// Every value is converted before anything changes, so a bad one leaves the item as it was.
void TqvCustomGridTableItem::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AName == "Index") {
    // Unknown names are ignored.
    SetIndex(StoredInteger(AName, AValue));
  } else if (AName == "Visible") {
    SetVisible(StoredBoolean(AName, AValue));
  } else if (AName == "Caption") {
    SetCaption(VarToStr(AValue));
  } else if (AName == "SortOrder") {
    const Integer order = StoredInteger(AName, AValue);
    // A sort order out of the enum's range raises before SetSortOrder runs.
    if (order < soNone || order > soDescending) RaiseStoredValueError(AName, AValue);
    SetSortOrder(static_cast<TqvDataSortOrder>(order));
  } else if (AName == "SortIndex") {
    SetSortIndex(StoredInteger(AName, AValue));
  }
}

void TqvCustomGridTableItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TqvCustomGridTableItem*>(Source);
  // Other sources go to the inherited assignment.
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  // The binding is copied first, as default captions and widths come from it.
  if (FDataBinding && source->FDataBinding) FDataBinding->Assign(source->FDataBinding.get());
  FCaption = source->FCaption;
  FCaptionAssigned = source->FCaptionAssigned;
  // Grouping and sorting are copied only when both items have views.
  if (FGridView && source->FGridView) SetGroupIndex(source->GetGroupIndex());
  FHeaderAlignmentHorz = source->FHeaderAlignmentHorz;
  FHeaderAlignmentHorzAssigned = source->FHeaderAlignmentHorzAssigned;
  FHeaderAlignmentVert = source->FHeaderAlignmentVert;
  FHeaderAlignmentVertAssigned = source->FHeaderAlignmentVertAssigned;
  SetMinWidth(source->FMinWidth);
  FOptions->Assign(source->FOptions.get());
  // The class is set before the own properties are copied, so they match the source's type.
  SetPropertiesClass(source->FPropertiesClass);
  SetOwnProperties(source->FProperties.get());
  // A shared repository item is set after the own properties.
  SetRepositoryItem(source->FRepositoryItem);
  if (FGridView && source->FGridView) SetSortOrder(source->GetSortOrder());
  FStyles->Assign(source->FStyles.get());
  SetVisible(source->FVisible);
  // The width is copied raw, without the minimum check.
  FWidth = source->FWidth;
  FWidthAssigned = source->FWidthAssigned;
  OnCustomDrawCell = source->OnCustomDrawCell;
  OnGetDisplayText = source->OnGetDisplayText;
  OnGetFilterDisplayText = source->OnGetFilterDisplayText;
  OnGetFilterValues = source->OnGetFilterValues;
  OnGetProperties = source->OnGetProperties;
  // One size change reports the whole assignment.
  Changed(1);
}
