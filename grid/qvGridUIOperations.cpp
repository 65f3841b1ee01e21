/*
 * Keeps a table of numbered operations for each grid view class and answers for a given view
 * through the table that fits its class best. Each table is filled by RegisterOperations, where a
 * derived table adds its codes after its parent's. A handler either runs the operation or, when
 * the parameters say not to run, writes the current state back into them. The tables live in a
 * process-wide registry that gets the three standard tables on first lookup. A component
 * subscribes to one grid's notifications, routes every query to the grid's focused view and raises
 * events when the focus, records or customization change.
 */
#include "grid/qvGridUIOperations.h"

#include "core/qvCustomData.h"
#include "grid/qvGridTableView.h"

QJ_IMPLEMENT_CLASS(TqvCustomGridOperationHelperParameters)
QJ_IMPLEMENT_CLASS(TqvShowingGridOperationHelperParameters)
QJ_IMPLEMENT_CLASS(TqvCustomGridViewOperationHelper)
QJ_IMPLEMENT_CLASS(TqvGridCustomTableViewOperationHelper)
QJ_IMPLEMENT_CLASS(TqvGridTableViewOperationHelper)
QJ_IMPLEMENT_CLASS(TqvGridNotifications)
QJ_IMPLEMENT_CLASS(TqvCustomGridOperationHelper)
QJ_IMPLEMENT_CLASS(TqvGridOperationHelper)

namespace {

// Runs AAction on the view's data controller when the parameters ask to run.
void RegisterRecordOperation(Integer ACode, const std::function<void(TqvCustomDataController*)>& AAction,
                             const std::function<void(Integer, TqvCustomGridViewOperationHelper::THandler)>& ARegister) {
  // The wrapped handler does nothing when called only to read state, because record operations
  // have no showing state, and nothing when the view has no data controller.
  ARegister(ACode, [AAction](TqvCustomGridOperationHelperParameters* AParameters) {
    if (!AParameters->GetExecuteOperation()) return;
    if (TqvCustomDataController* data = AParameters->GetGridView()->GetDataController()) AAction(data);
  });
}

// The data controller must allow the edit operation. For table views the Inserting option, or for
// any other operation the Deleting option, must allow it too; other views need only the
// controller's permission.
bool IsEditOperationAllowed(TqvCustomGridView* AView, TqvDataControllerEditOperation AOperation) {
  if ((AView->GetDataController()->GetEditOperations() & AOperation) == 0) return false;
  auto* table = As<TqvCustomGridTableView>(AView);
  if (!table) return true;
  TqvCustomGridTableOptionsData* options = table->GetOptionsData();
  return AOperation == dceopInsert ? options->GetInserting() : options->GetDeleting();
}

std::vector<TOwned<TqvCustomGridViewOperationHelper>>& ViewOperationHelpers() {
  // Created on first use, the registry owns every helper until the program ends.
  static std::vector<TOwned<TqvCustomGridViewOperationHelper>> helpers;
  return helpers;
}

void RegisterStandardViewOperationHelpers() {
  // The static initializer runs the registrations once, even when the function is called many
  // times.
  static const bool registered = [] {
    RegisterGridViewOperationHelper(&TqvCustomGridViewOperationHelper::StaticClass());
    RegisterGridViewOperationHelper(&TqvGridCustomTableViewOperationHelper::StaticClass());
    RegisterGridViewOperationHelper(&TqvGridTableViewOperationHelper::StaticClass());
    return true;
  }();
  (void)registered;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Operation tables

void TqvCustomGridViewOperationHelper::RegisterOperations() {
  // Adapts RegisterOperation to the callback that RegisterRecordOperation expects.
  auto add = [this](Integer ACode, THandler AHandler) { RegisterOperation(ACode, std::move(AHandler)); };
  RegisterRecordOperation(gocFirstRecord, [](TqvCustomDataController* D) { D->GotoFirst(); }, add);
  RegisterRecordOperation(gocLastRecord, [](TqvCustomDataController* D) { D->GotoLast(); }, add);
  RegisterRecordOperation(gocPrevRecord, [](TqvCustomDataController* D) { D->GotoPrev(); }, add);
  RegisterRecordOperation(gocNextRecord, [](TqvCustomDataController* D) { D->GotoNext(); }, add);
  RegisterRecordOperation(gocInsertRecord, [](TqvCustomDataController* D) { D->Insert(); }, add);
  RegisterRecordOperation(gocDelete, [](TqvCustomDataController* D) {
    // Deletes the selection when any records are selected, otherwise the focused record.
    if (D->GetSelectedCount() <= 0)
      D->DeleteFocused();
    else
      D->DeleteSelection();
  }, add);
}

TClass TqvCustomGridViewOperationHelper::GetViewClass() const { return &TqvCustomGridView::StaticClass(); }

bool TqvCustomGridViewOperationHelper::IsOperationSupported(Integer ACode) const {
  // Linear search over the registrations of this table and of every parent table.
  for (const TRegistration& r : FRegistrations)
    if (r.Code == ACode) return true;
  return false;
}

bool TqvCustomGridViewOperationHelper::IsOperationEnabled(TqvCustomGridView* AView, Integer ACode) {
  // Copying to the clipboard (6) and every showing code (100 and up), for example gocHeader 104,
  // are enabled here. The record codes need an active data controller.
  if (ACode > gocDelete) return true;
  TqvCustomDataController* data = AView->GetDataController();
  if (!data || !data->GetActive()) return false;
  switch (ACode) {
    case gocFirstRecord:
    case gocPrevRecord:
      // First and previous are disabled at the beginning of data, last and next at its end.
      return !data->IsBOF();
    case gocLastRecord:
    case gocNextRecord:
      return !data->IsEOF();
    case gocInsertRecord:
      return IsEditOperationAllowed(AView, dceopInsert);
    case gocDelete:
      return IsEditOperationAllowed(AView, dceopDelete);
    default:
      return false;
  }
}

void TqvCustomGridViewOperationHelper::PerformOperation(Integer ACode,
                                                        TqvCustomGridOperationHelperParameters* AParameters) {
  // The first registration with the code wins, so a code registered by both a parent and a derived
  // table runs the parent's handler; an unknown code does nothing.
  for (const TRegistration& r : FRegistrations)
    if (r.Code == ACode) {
      r.Handler(AParameters);
      return;
    }
}

bool TqvCustomGridViewOperationHelper::GetShowing(TqvCustomGridOperationHelperParameters* AParameters) {
  auto* showing = As<TqvShowingGridOperationHelperParameters>(AParameters);
  return showing && showing->GetShowing();
}

void TqvCustomGridViewOperationHelper::SetShowing(TqvCustomGridOperationHelperParameters* AParameters, bool AValue) {
  if (auto* showing = As<TqvShowingGridOperationHelperParameters>(AParameters)) showing->SetShowing(AValue);
}

void TqvCustomGridViewOperationHelper::RegisterOperation(Integer ACode, THandler AHandler) {
  // Duplicate codes are not checked.
  FRegistrations.push_back({ACode, std::move(AHandler)});
}

void TqvGridCustomTableViewOperationHelper::RegisterOperations() {
  inherited::RegisterOperations();
  RegisterOperation(gocCopyToClipboard, [](TqvCustomGridOperationHelperParameters* AParameters) {
    if (!AParameters->GetExecuteOperation()) return;
    if (auto* view = As<TqvCustomGridTableView>(AParameters->GetGridView())) view->CopyToClipboard(false);
  });
  // Only gsebAlways reads as shown; turning the buttons off sets gsebNever, so any other mode
  // reads as not shown, and turning it on replaces that mode with gsebAlways.
  RegisterShowingOperation<TqvCustomGridTableView>(
      gocShowEditButtons,
      [](TqvCustomGridTableView* V) { return V->GetOptionsView()->GetShowEditButtons() == gsebAlways; },
      [](TqvCustomGridTableView* V, bool A) { V->GetOptionsView()->SetShowEditButtons(A ? gsebAlways : gsebNever); });
}

TClass TqvGridCustomTableViewOperationHelper::GetViewClass() const { return &TqvCustomGridTableView::StaticClass(); }

void TqvGridTableViewOperationHelper::RegisterOperations() {
  inherited::RegisterOperations();
  using V = TqvGridTableView;
  // The customization state belongs to the view's controller, not to its view options.
  RegisterShowingOperation<V>(
      gocCustomization, [](V* AView) { return AView->GetController()->GetCustomization(); },
      [](V* AView, bool A) { AView->GetController()->SetCustomization(A); });
  RegisterShowingOperation<V>(
      gocGroupByBox, [](V* AView) { return AView->GetOptionsView()->GetGroupByBox(); },
      [](V* AView, bool A) { AView->GetOptionsView()->SetGroupByBox(A); });
  RegisterShowingOperation<V>(
      gocIndicator, [](V* AView) { return AView->GetOptionsView()->GetIndicator(); },
      [](V* AView, bool A) { AView->GetOptionsView()->SetIndicator(A); });
  RegisterShowingOperation<V>(
      gocInvertSelect, [](V* AView) { return AView->GetOptionsSelection()->GetInvertSelect(); },
      [](V* AView, bool A) { AView->GetOptionsSelection()->SetInvertSelect(A); });
  RegisterShowingOperation<V>(
      gocHeader, [](V* AView) { return AView->GetOptionsView()->GetHeader(); },
      [](V* AView, bool A) { AView->GetOptionsView()->SetHeader(A); });
  RegisterShowingOperation<V>(
      gocFooter, [](V* AView) { return AView->GetOptionsView()->GetFooter(); },
      [](V* AView, bool A) { AView->GetOptionsView()->SetFooter(A); });
  // Only glBoth reads as shown; turning lines off sets glNone, so horizontal-only or vertical-only
  // lines read as not shown.
  RegisterShowingOperation<V>(
      gocGridLines, [](V* AView) { return AView->GetOptionsView()->GetGridLines() == glBoth; },
      [](V* AView, bool A) { AView->GetOptionsView()->SetGridLines(A ? glBoth : glNone); });
  RegisterShowingOperation<V>(
      gocColumnAutoWidth, [](V* AView) { return AView->GetOptionsView()->GetColumnAutoWidth(); },
      [](V* AView, bool A) { AView->GetOptionsView()->SetColumnAutoWidth(A); });
  RegisterShowingOperation<V>(
      gocPreview, [](V* AView) { return AView->GetPreview()->GetVisible(); },
      [](V* AView, bool A) { AView->GetPreview()->SetVisible(A); });
}

TClass TqvGridTableViewOperationHelper::GetViewClass() const { return &TqvGridTableView::StaticClass(); }

bool TqvGridTableViewOperationHelper::IsOperationEnabled(TqvCustomGridView* AView, Integer ACode) {
  // The preview is enabled only while it has a column; every other code falls back to the parent's
  // rules.
  if (ACode != gocPreview) return inherited::IsOperationEnabled(AView, ACode);
  auto* view = As<TqvGridTableView>(AView);
  return view && view->GetPreview()->GetColumn() != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Registry

void RegisterGridViewOperationHelper(TqvCustomGridViewOperationHelperClass AClass) {
  // A null class or one that cannot be created is ignored; the created table belongs to the
  // registry.
  if (!AClass || !AClass->CanCreate()) return;
  ViewOperationHelpers().emplace_back(AClass->Create());
}

// An exact match returns at once. Otherwise the best ancestor is kept, and it is replaced only by
// a served class that inherits from the current best. For a class derived from TqvGridTableView
// with no table of its own, the result is the TqvGridTableView table whatever the registration
// order.
TqvCustomGridViewOperationHelper* GetViewOperationHelper(TClass AViewClass) {
  RegisterStandardViewOperationHelpers();
  if (!AViewClass) return nullptr;
  TqvCustomGridViewOperationHelper* best = nullptr;
  for (const auto& helper : ViewOperationHelpers()) {
    TClass served = helper->GetViewClass();
    if (served == AViewClass) return helper.get();
    if (AViewClass->InheritsFrom(served) && (!best || served->InheritsFrom(best->GetViewClass()))) best = helper.get();
  }
  return best;
}

bool IsViewOperationSupported(TqvCustomGridView* AView, Integer ACode) {
  // A null view is unsupported.
  TqvCustomGridViewOperationHelper* helper = AView ? GetViewOperationHelper(AView->ClassType()) : nullptr;
  return helper && helper->IsOperationSupported(ACode);
}

bool IsViewOperationEnabled(TqvCustomGridView* AView, Integer ACode) {
  // The table is looked up again here; it is the same one IsViewOperationSupported found, since
  // the registry only grows.
  return IsViewOperationSupported(AView, ACode) && GetViewOperationHelper(AView->ClassType())->IsOperationEnabled(AView, ACode);
}

void DoViewShowingOperation(TqvCustomGridView* AView, Integer ACode, bool AValue) {
  if (!IsViewOperationEnabled(AView, ACode)) return;
  // Run mode: the handler reads AValue from Showing and sets it on the view.
  TqvShowingGridOperationHelperParameters parameters(AView, true, AValue);
  GetViewOperationHelper(AView->ClassType())->PerformOperation(ACode, &parameters);
}

bool IsViewOperationShowing(TqvCustomGridView* AView, Integer ACode) {
  if (!IsViewOperationEnabled(AView, ACode)) return false;
  // Read mode: a showing handler writes the state into Showing, while record handlers leave it
  // False.
  TqvShowingGridOperationHelperParameters parameters(AView, false);
  GetViewOperationHelper(AView->ClassType())->PerformOperation(ACode, &parameters);
  return parameters.GetShowing();
}

// ---------------------------------------------------------------------------------------------
// The component

TqvGridNotificationKinds TqvGridNotifications::GetSupportedKinds() {
  // Exactly the four kinds that GridNotified turns into actions.
  return nkBit(nkFocusedView) | nkBit(nkFocusedRecord) | nkBit(nkRecordCount) | nkBit(nkCustomization);
}

// Every notification is passed to the owning component.
void TqvGridNotifications::Notify(TqvGridNotificationKind AKind, TMessage*) { FOwner->GridNotified(AKind); }

TqvCustomGridOperationHelper::TqvCustomGridOperationHelper(TComponent* AOwner)
    : TComponent(AOwner), FNotifications(MakeOwned<TqvGridNotifications>(this)) {}

// Detaches from the grid so that the grid keeps no subscriber and no free notification pointing
// here.
TqvCustomGridOperationHelper::~TqvCustomGridOperationHelper() { SetGrid(nullptr); }

void TqvCustomGridOperationHelper::SetGrid(TqvCustomGrid* AValue) {
  if (FGrid == AValue) return;
  if (FGrid) {
    // A grid being destroyed is only a component by now; its subscribers go with it.
    if (!FGrid->HasState(csDestroying)) FGrid->RemoveNotification(FNotifications.get());
    FGrid->RemoveFreeNotification(this);
  }
  FGrid = AValue;
  if (FGrid) {
    // The free notification makes the grid's removal call Notification, which clears FGrid before
    // it dangles.
    FGrid->FreeNotification(this);
    FGrid->AddNotification(FNotifications.get());
  }
}

void TqvCustomGridOperationHelper::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // A grid being freed is dropped through SetGrid, which skips RemoveNotification while the grid
  // is destroying.
  if (Operation == opRemove && AComponent == FGrid) SetGrid(nullptr);
}

// Without a grid there is no focused view, so every query answers False.
TqvCustomGridView* TqvCustomGridOperationHelper::FocusedView() const { return FGrid ? FGrid->GetFocusedView() : nullptr; }

bool TqvCustomGridOperationHelper::IsOperationSupported(Integer ACode) const {
  return IsViewOperationSupported(FocusedView(), ACode);
}

bool TqvCustomGridOperationHelper::IsOperationEnabled(Integer ACode) const {
  return IsViewOperationEnabled(FocusedView(), ACode);
}

void TqvCustomGridOperationHelper::DoShowingOperation(Integer ACode, bool AValue) {
  DoViewShowingOperation(FocusedView(), ACode, AValue);
}

bool TqvCustomGridOperationHelper::IsOperationShowing(Integer ACode) const {
  return IsViewOperationShowing(FocusedView(), ACode);
}

void TqvCustomGridOperationHelper::GridNotified(TqvGridNotificationKind AKind) {
  // A change of focused view updates the operations; a focused record change and a record count
  // change both raise OnFocusedRecordChanged; customization raises OnFieldChooserToggled.
  switch (AKind) {
    case nkFocusedView:
      UpdateOperations();
      break;
    case nkFocusedRecord:
    case nkRecordCount:
      if (OnFocusedRecordChanged) OnFocusedRecordChanged(this);
      break;
    case nkCustomization:
      if (OnFieldChooserToggled) OnFieldChooserToggled(this);
      break;
    default:
      break;
  }
}

void TqvCustomGridOperationHelper::UpdateOperations() {
  // Raises no event while this component is being destroyed or designed, or when there is no grid
  // or it is being destroyed.
  if (HasState(csDestroying | csDesigning) || !FGrid || FGrid->HasState(csDestroying)) return;
  if (OnUpdateOperations) OnUpdateOperations(this);
}
