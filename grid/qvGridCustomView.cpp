/*
 * Builds a grid view's parts and ties the view to a grid, a level, a master view and a pattern
 * view. After construction, virtual getters name the classes from which the option parts and then
 * the handler parts are made. BeforeDestruction unhooks the view from focus, pattern, master
 * record and level, then frees the handlers and then the options. Changes to the view go into the
 * grid's change queue, run at once when there is no grid, and are dropped while loading,
 * destroying or calculating. Clones follow their pattern for refreshes and look and feel, and
 * pointers registered as destroy watches are set to nullptr when the view goes.
 */
#include "grid/qvGridCustomView.h"

#include <algorithm>

#include "grid/qvGrid.h"
#include "grid/qvGridLevel.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvCustomGridView)

namespace {

// A part of the view made from the class its getter names, which must be a constructible
// descendant of T.
template <class T, class TClassRef>
TOwned<T> CreateViewPart(TClassRef AClass, TqvCustomGridView* AGridView) {
  // A null class, a class that cannot be created or a class outside T's hierarchy raises
  // EInvalidCast, naming "nil" for a null class. The static_cast below relies on this check.
  if (!AClass || !AClass->CanCreate() || !AClass->InheritsFrom(&T::StaticClass()))
    throw EInvalidCast(Format("%s is not a %s", {AClass ? AClass->ClassName() : String("nil"), T::StaticClass().ClassName()}));
  // The part gets the view as its creation argument and is returned owned, so the field that
  // stores it frees it.
  return TOwned<T>(static_cast<T*>(AClass->Create(AGridView)));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and destruction

TqvCustomGridView::TqvCustomGridView(TComponent* AOwner) : TqvControlChildComponent(AOwner) {}

// A view whose construction failed (a getter naming a wrong class) is deleted without
// BeforeDestruction: what it made goes in the same orders.
TqvCustomGridView::~TqvCustomGridView() {
  // The calls are qualified, so this class's versions run. Each tests or resets its own fields, so
  // after BeforeDestruction has run they find nothing left to free.
  TqvCustomGridView::DestroyHandlers();
  TqvCustomGridView::DestroyOptions();
}

void TqvCustomGridView::AfterConstruction() {
  // Options are made before handlers. Both are made after construction, so the virtual class
  // getters run on the fully built object.
  CreateOptions();
  CreateHandlers();
  inherited::AfterConstruction();
}

// The view leaves its grid before its handlers go, so that nothing of the grid (its views, its
// queue, its components) keeps a view or a site that is being freed.
void TqvCustomGridView::BeforeDestruction() {
  // Destroying comes first, so IsDestroying is true from here on and Changed drops anything raised
  // during the steps below.
  Destroying();
  // Focus is given up while the grid is still known, since SetFocused reaches the grid through
  // GetGrid.
  SetFocused(false);
  // RemoveClone also clears FPatternGridView.
  if (FPatternGridView) FPatternGridView->RemoveClone(this);
  ReleaseFromMasterRecord();
  // The level is cleared only while it still shows this view.
  if (FLevel && FLevel->GetGridView() == this) FLevel->SetGridView(nullptr);
  inherited::BeforeDestruction();
  // Handlers go before options, the same order the destructor uses.
  DestroyHandlers();
  DestroyOptions();
  FClones.clear();
  // Every registered pointer is set to nullptr, the latest registration first, so each holder can
  // see that the view is gone.
  for (auto it = FDestroyWatches.rbegin(); it != FDestroyWatches.rend(); ++it) **it = nullptr;
  FDestroyWatches.clear();
}

void TqvCustomGridView::CreateHandlers() {
  // Each part is made from its getter's class. A wrong class raises and leaves the parts already
  // made to the destructor.
  FController = CreateViewPart<TqvCustomGridController>(GetControllerClass(), this);
  FDataController = CreateViewPart<TqvCustomDataController>(GetDataControllerClass(), this);
  // The data controller is connected as soon as it exists, before the painter and the view parts
  // are made.
  ConnectDataController();
  FPainter = CreateViewPart<TqvCustomGridPainter>(GetPainterClass(), this);
  FViewData = CreateViewPart<TqvCustomGridViewData>(GetViewDataClass(), this);
  FViewInfo = CreateViewPart<TqvCustomGridViewInfo>(GetViewInfoClass(), this);
  FViewInfoCache = CreateViewPart<TqvCustomGridViewInfoCache>(GetViewInfoCacheClass(), this);
}

void TqvCustomGridView::DestroyHandlers() {
  // The callback holds this view. It is cleared before the data controller is freed, so nothing
  // raised during that reaches UpdateControl.
  if (FDataController) FDataController->OnUpdateControl = nullptr;
  FDataController.reset();
  FViewInfoCache.reset();
  // GetSite finds the site through FViewInfo, so the site is removed from its owner before
  // FViewInfo is reset; afterwards GetSite returns nullptr.
  if (TqvGridSite* site = GetSite())
    if (site->Owner()) site->Owner()->RemoveComponent(site);
  FViewInfo.reset();
  FViewData.reset();
  FPainter.reset();
  FController.reset();
}

void TqvCustomGridView::ConnectDataController() {
  // The lambda captures this without owning it and is used until DestroyHandlers clears it.
  FDataController->OnUpdateControl = [this](TqvUpdateControlInfo* AInfo) { UpdateControl(AInfo); };
}

void TqvCustomGridView::CreateOptions() {
  FBackgroundBitmaps = CreateViewPart<TqvCustomGridBackgroundBitmaps>(GetBackgroundBitmapsClass(), this);
  FOptionsSelection = CreateViewPart<TqvCustomGridOptionsSelection>(GetOptionsSelectionClass(), this);
  FOptionsView = CreateViewPart<TqvCustomGridOptionsView>(GetOptionsViewClass(), this);
  FStyles = CreateViewPart<TqvCustomGridViewStyles>(GetStylesClass(), this);
}

void TqvCustomGridView::DestroyOptions() {
  if (TqvCustomGrid* grid = GetGrid())
    if (FStyles) grid->RemoveFontListener(FStyles.get());
  FStyles.reset();
  FOptionsView.reset();
  FOptionsSelection.reset();
  FBackgroundBitmaps.reset();
  // The list only points at option objects, so clearing it frees none of them.
  FOptionsList.clear();
}

TqvGridViewHandlerClass TqvCustomGridView::GetViewInfoCacheClass() const {
  return &TqvCustomGridViewInfoCache::StaticClass();
}

TqvCustomGridOptionsClass TqvCustomGridView::GetBackgroundBitmapsClass() const {
  return &TqvCustomGridBackgroundBitmaps::StaticClass();
}

TqvCustomGridOptionsClass TqvCustomGridView::GetOptionsSelectionClass() const {
  return &TqvCustomGridOptionsSelection::StaticClass();
}

TqvCustomGridOptionsClass TqvCustomGridView::GetOptionsViewClass() const {
  return &TqvCustomGridOptionsView::StaticClass();
}

TqvCustomStylesClass TqvCustomGridView::GetStylesClass() const { return &TqvCustomGridViewStyles::StaticClass(); }

void TqvCustomGridView::AddOptions(TqvCustomGridOptions* AOptions) { FOptionsList.push_back(AOptions); }

// std::erase removes every equal entry, so an options object added twice is removed in one call.
void TqvCustomGridView::RemoveOptions(TqvCustomGridOptions* AOptions) { std::erase(FOptionsList, AOptions); }

// ---------------------------------------------------------------------------------------------
// The grid

TqvCustomGrid* TqvCustomGridView::GetGrid() const { return As<TqvCustomGrid>(GetControl()); }

// Gives nullptr before the handlers exist and after DestroyHandlers.
TqvGridSite* TqvCustomGridView::GetSite() const { return FViewInfo ? FViewInfo->GetSite() : nullptr; }

TqvLookAndFeelPainterClass TqvCustomGridView::GetLookAndFeelPainter() const {
  if (TqvCustomGrid* grid = GetGrid()) return grid->GetLookAndFeelPainter();
  // Without a grid the standard painter class is used.
  return TqvStandardLookAndFeelPainter::Class();
}

void TqvCustomGridView::LeaveGrid(TqvCustomGrid* AGrid) {
  if (FStyles) AGrid->RemoveFontListener(FStyles.get());
  if (TqvGridSite* site = GetSite())
    if (site->Owner() == AGrid) AGrid->RemoveComponent(site);
  AGrid->RemoveView(this);
}

void TqvCustomGridView::JoinGrid(TqvCustomGrid* AGrid) {
  // The first grid the view joins stays its home grid; later joins do not change it.
  if (!FHomeGrid) FHomeGrid = AGrid;
  if (TqvGridSite* site = GetSite()) AGrid->InsertComponent(site);
  if (FStyles) AGrid->AddFontListener(FStyles.get());
  AGrid->AddView(this);
}

void TqvCustomGridView::SetControl(TqvControl* AValue) {
  // Setting the same control does nothing, so the view does not leave and rejoin its grid.
  if (AValue == GetControl()) return;
  // A control that is not a grid becomes nullptr, so the view then ends up with no control at all.
  auto* newGrid = As<TqvCustomGrid>(AValue);
  // The old grid is left before inherited::SetControl runs, since GetGrid reads the current
  // control.
  if (TqvCustomGrid* oldGrid = GetGrid()) LeaveGrid(oldGrid);
  inherited::SetControl(newGrid);
  if (newGrid) JoinGrid(newGrid);
  // The home grid is watched: a view outliving it must not go back to it.
  if (FHomeGrid && !HasState(csDestroying)) FreeNotification(FHomeGrid);
}

void TqvCustomGridView::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // A removed home grid is forgotten, so FHomeGrid does not keep pointing at it.
  if (Operation == opRemove && AComponent == FHomeGrid) FHomeGrid = nullptr;
  // A copy of the list is walked, so options added or removed during a notification do not disturb
  // the loop.
  for (TqvCustomGridOptions* options : std::vector<TqvCustomGridOptions*>(FOptionsList))
    options->Notification(AComponent, Operation);
}

// ---------------------------------------------------------------------------------------------
// Changes

bool TqvCustomGridView::Changed(TOwned<TqvCustomGridChange> AChange) {
  // Returning false drops the change, since the owned object is destroyed on return. This happens
  // while loading, while destroying, before FViewInfo exists and while it is calculating.
  if (IsLoading() || IsDestroying() || !FViewInfo || FViewInfo->IsCalculating()) return false;
  if (TqvCustomGrid* grid = GetGrid()) {
    grid->AddChange(std::move(AChange));
  } else {
    // Without a grid the change runs at once, with no control set.
    AChange->SetControl(nullptr);
    AChange->Execute();
  }
  return true;
}

void TqvCustomGridView::LayoutChanged(bool AViewOnly) {
  // A view-only change names this view; otherwise it names none.
  Changed(MakeOwned<TqvGridLayoutChange>(AViewOnly ? this : nullptr));
}

bool TqvCustomGridView::SizeChanged(bool AViewOnly, bool AKeepMaster) {
  // Without a grid the size change is view-only, whatever AViewOnly says.
  return Changed(MakeOwned<TqvGridSizeChange>(this, AViewOnly || !GetGrid(), AKeepMaster));
}

void TqvCustomGridView::SizeOrLayoutChanged(bool AUpdateGridViewOnly, bool AKeepMaster) {
  if (NeedsSizeChangeOnResize())
    SizeChanged(AUpdateGridViewOnly, AKeepMaster);
  else
    LayoutChanged(AUpdateGridViewOnly);
}

void TqvCustomGridView::Invalidate() { Changed(MakeOwned<TqvGridViewChange>(this)); }

void TqvCustomGridView::InvalidateRect(const TRect& R) {
  // An empty rectangle queues nothing.
  if (R.IsEmpty()) return;
  Changed(MakeOwned<TqvGridViewChange>(this, R));
}

void TqvCustomGridView::RefreshWithClones(TqvGridViewRefreshKind AKind) {
  // CalculateVisible never shows a pattern, so a pattern only forwards the refresh to a copy of
  // its clone list, and each clone may be a pattern again.
  if (IsPattern()) {
    for (TqvCustomGridView* clone : std::vector<TqvCustomGridView*>(FClones)) clone->RefreshWithClones(AKind);
  } else if (AKind == grkLayout) {
    LayoutChanged(true);
  } else {
    Invalidate();
  }
}

void TqvCustomGridView::BeginUpdate() {
  if (TqvCustomGrid* grid = GetGrid()) grid->BeginUpdate();
  FDataController->BeginUpdate();
}

// The grid is unlocked even when the data controller's end raises (a sorting or data event).
void TqvCustomGridView::EndUpdate() {
  TqvCustomGrid* grid = GetGrid();
  // The alive token is taken before the data controller's end runs, so the finally step can tell
  // whether the grid was freed meanwhile. It calls the grid's EndUpdate on every exit path, but
  // only while the token says the grid is alive.
  TAliveToken gridAlive = grid ? grid->AliveToken() : TAliveToken();
  TFinally unlock([grid, gridAlive] {
    if (gridAlive) grid->EndUpdate();
  });
  FDataController->EndUpdate();
}

void TqvCustomGridView::EndUpdateDiscardingChanges() {
  // The data controller's update ends first, and the grid's update is then cancelled rather than
  // ended.
  FDataController->EndUpdate();
  if (TqvCustomGrid* grid = GetGrid()) grid->CancelUpdate();
}

// ---------------------------------------------------------------------------------------------
// Visibility and focus

bool TqvCustomGridView::IsDestroying() const {
  // A view counts as destroying while it, or any master up its chain, is destroying.
  if (HasState(csDestroying)) return true;
  TqvCustomGridView* master = GetMasterGridView();
  return master && master->IsDestroying();
}

bool TqvCustomGridView::CalculateVisible(bool ALevelVisible) {
  // A pattern is never visible. A view that is not a detail follows its level, and a detail also
  // needs its master to show it.
  if (!ALevelVisible || IsPattern()) return false;
  if (!IsDetail()) return true;
  TqvCustomGridView* master = GetMasterGridView();
  return master && master->IsDetailVisible(this);
}

bool TqvCustomGridView::IsVisible() { return !IsDestroying() && CalculateVisible(FLevel && FLevel->ActuallyVisible()); }

// CanFocus tests the level's VisibleInTree instead of ActuallyVisible and does not check
// IsDestroying.
bool TqvCustomGridView::CanFocus() { return CalculateVisible(FLevel && FLevel->VisibleInTree()); }

bool TqvCustomGridView::IsVisibleOrPattern() { return IsVisible() || IsPattern(); }

bool TqvCustomGridView::IsControlFocused() {
  TqvCustomGrid* grid = GetGrid();
  return grid && grid->IsFocused();
}

bool TqvCustomGridView::CanTabStop() {
  TqvCustomGrid* grid = GetGrid();
  return grid && grid->GetTabStop();
}

bool TqvCustomGridView::IsFocused() const {
  TqvCustomGrid* grid = GetGrid();
  return grid && grid->GetFocusedView() == this;
}

void TqvCustomGridView::SetFocused(bool AValue) {
  // Because of the check above, clearing focus sets the grid's focused view to nullptr only when
  // this view holds it.
  if (AValue == IsFocused()) return;
  if (TqvCustomGrid* grid = GetGrid()) grid->SetFocusedView(AValue ? this : nullptr);
}

void TqvCustomGridView::FocusChanged(bool AFocused) {
  // No controller exists before the handlers are made or after they are destroyed.
  if (!FController) return;
  if (AFocused)
    FController->FocusGained();
  else
    FController->FocusLost();
}

void TqvCustomGridView::SetLevel(TqvGridLevel* ALevel) {
  if (ALevel == FLevel) return;
  FLevel = ALevel;
  TqvGridSite* site = GetSite();
  // The tab stop is updated only when the site has a parent and a level was given; a top level
  // makes the site a tab stop.
  if (site && site->GetParent() && FLevel) SetTabStop(FLevel->IsTop());
}

void TqvCustomGridView::SetTabStop(bool AValue) {
  // The site takes no tab stop unless the grid itself is a tab stop.
  if (TqvGridSite* site = GetSite()) site->SetTabStop(AValue && CanTabStop());
}

void TqvCustomGridView::LookAndFeelChanged() {
  // Only a pattern forwards the change, and it goes to each clone.
  if (!IsPattern()) return;
  for (TqvCustomGridView* clone : std::vector<TqvCustomGridView*>(FClones)) clone->LookAndFeelChanged();
}

// The base does nothing; ConnectDataController routes the data controller's OnUpdateControl here.
void TqvCustomGridView::UpdateControl(TqvUpdateControlInfo* /*AInfo*/) {}

void TqvCustomGridView::UpdateAfterLoading() { SizeChanged(false, false); }

void TqvCustomGridView::Loaded() {
  inherited::Loaded();
  // After the inherited load comes the size change, then the data controller's OwnerLoaded, then
  // the focus after loading.
  UpdateAfterLoading();
  FDataController->OwnerLoaded();
  FocusAfterLoading();
}

// ---------------------------------------------------------------------------------------------
// Master and detail

bool TqvCustomGridView::IsPattern() const { return FDataController && FDataController->IsPattern(); }

bool TqvCustomGridView::IsDetail() const { return FDataController && FDataController->IsDetailMode(); }

TqvCustomGridView* TqvCustomGridView::GetMasterGridView() const {
  if (!IsDetail()) return nullptr;
  // A master data controller that is not a view link gives no master view.
  auto* link = dynamic_cast<IqvGridDataControllerViewLink*>(FDataController->GetMasterDataController());
  return link ? link->GetGridView() : nullptr;
}

Integer TqvCustomGridView::GetMasterRecordIndex() const {
  return FDataController ? FDataController->GetMasterRecordIndex() : -1;
}

Integer TqvCustomGridView::GetMasterRowIndex() const {
  if (!IsDetail()) return -1;
  TqvCustomDataController* master = FDataController->GetMasterDataController();
  const Integer record = GetMasterRecordIndex();
  // Gives -1 when there is no master data controller or the master record index is negative.
  return master && record >= 0 ? master->GetRowIndexByRecordIndex(record, false) : -1;
}

bool TqvCustomGridView::IsDetailOf(TqvCustomGridView* AView) const {
  // Walks up the master chain, so a detail of a detail of A counts as a detail of A. The loop ends
  // at a view with no master.
  for (TqvCustomGridView* master = GetMasterGridView(); master; master = master->GetMasterGridView())
    if (master == AView) return true;
  return false;
}

bool TqvCustomGridView::HasVisibleDetailLevels() const { return FLevel && FLevel->GetVisibleCount() > 0; }

// The master record's detail object holds a clone as its link object and frees it with itself;
// a clone freed first (with its owner) must not be freed there again.
void TqvCustomGridView::ReleaseFromMasterRecord() {
  TqvCustomDataRelation* relation = FDataController ? FDataController->GetMasterRelation() : nullptr;
  const Integer record = GetMasterRecordIndex();
  // Nothing is touched unless the master record index lies within the master data controller's
  // record count.
  if (!relation || record < 0 || record >= relation->GetDataController()->GetRecordCount()) return;
  TqvDetailObject* detail = relation->GetRelationList()->FindDetailObject(record);
  TqvDetailInfoObject* info = detail ? detail->GetInfoObject(relation->GetIndex()) : nullptr;
  // The link is cleared only while it still holds this view.
  if (info && info->LinkObject == this) info->LinkObject = nullptr;
}

void TqvCustomGridView::AddClone(TqvCustomGridView* AClone) {
  FClones.push_back(AClone);
  // The clone's back pointer lets BeforeDestruction take the clone out of this list.
  AClone->FPatternGridView = this;
}

void TqvCustomGridView::RemoveClone(TqvCustomGridView* AClone) {
  std::erase(FClones, AClone);
  AClone->FPatternGridView = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Destroy watches

void TqvCustomGridView::AddDestroyWatch(TqvCustomGridView** APointer) { FDestroyWatches.push_back(APointer); }

void TqvCustomGridView::RemoveDestroyWatch(TqvCustomGridView** APointer) {
  // The search runs from the back, so the latest registration of the pointer is removed, and only
  // that one entry.
  auto it = std::find(FDestroyWatches.rbegin(), FDestroyWatches.rend(), APointer);
  // std::next(it).base() is the forward iterator to the element the reverse iterator points at.
  if (it != FDestroyWatches.rend()) FDestroyWatches.erase(std::next(it).base());
}

// ---------------------------------------------------------------------------------------------
// Assignment and links

void TqvCustomGridView::Assign(TPersistent* Source) {
  auto* source = As<TqvCustomGridView>(Source);
  // A source that is not a grid view goes to the inherited Assign.
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  // The three steps run inside one update scope on this view.
  TUpdateScope update(*this);
  // The data controller is assigned both before and after the settings.
  BeforeAssign(source);
  AssignSettings(source);
  AfterAssign(source);
}

void TqvCustomGridView::BeforeAssign(TqvCustomGridView* ASource) { FDataController->Assign(ASource->FDataController.get()); }

void TqvCustomGridView::AssignSettings(TqvCustomGridView* ASource) {
  SetBackgroundBitmaps(ASource->GetBackgroundBitmaps());
  SetOptionsSelection(ASource->GetOptionsSelection());
  SetOptionsView(ASource->GetOptionsView());
  SetStyles(ASource->GetStyles());
  FEvents.Assign(ASource->FEvents);
  // Focus after loading is applied again once the settings are copied.
  FocusAfterLoading();
}

void TqvCustomGridView::AfterAssign(TqvCustomGridView* ASource) { FDataController->Assign(ASource->FDataController.get()); }

void TqvCustomGridView::GetFakeComponentLinks(std::vector<TComponent*>& AList) {
  inherited::GetFakeComponentLinks(AList);
  // A data controller that is a view link adds its own fake links before the styles add theirs.
  if (auto* link = dynamic_cast<IqvGridDataControllerViewLink*>(FDataController.get())) link->GetFakeComponentLinks(AList);
  FStyles->AddLinkedComponents(AList);
}

// ---------------------------------------------------------------------------------------------
// Stored layout

String TqvCustomGridView::GetStoredObjectName() { return GetName(); }

// The base view stores no properties of its own and reports true.
bool TqvCustomGridView::GetStoredProperties(TStrings* /*AProperties*/) { return true; }

void TqvCustomGridView::GetStoredPropertyValue(const String& /*AName*/, Variant& /*AValue*/) {}

void TqvCustomGridView::SetStoredPropertyValue(const String& /*AName*/, const Variant& /*AValue*/) {}

TObject* TqvCustomGridView::CreateStoredObject(const String& /*AObjectName*/, const String& /*AClassName*/) {
  return nullptr;
}

// Deleting a stored object frees it.
void TqvCustomGridView::DeleteStoredObject(const String& /*AObjectName*/, TObject* AObject) { Free(AObject); }

void TqvCustomGridView::GetStoredChildren(TStrings* /*AChildren*/) {}

TObject* TqvCustomGridView::CreateChild(const String& AObjectName, const String& AClassName) {
  // CreateChild goes through the virtual CreateStoredObject, so a descendant's override makes the
  // child.
  return CreateStoredObject(AObjectName, AClassName);
}
