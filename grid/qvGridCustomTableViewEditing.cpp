// Cell editing of table-like views: the editing controller's cycle (prepare, show, commit or
// cancel, hide), its editor events, the table controller's part in it and the items' Editing.
#include "editors/qvEdit.h"
#include "grid/qvGridCustomTableView.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Scopes.h"

// Drives one in-place editor at a time for the table controller. SetEditingItem, or an item's
// SetEditing, asks the view for leave, focuses the item and calls ShowEdit. Through PrepareEdit,
// ShowEdit takes an editor for the item's properties from FEditList, parents it to the site,
// places it, loads the value and hooks its events, then activates it. HideEdit reverses these
// steps, posting the value first when asked, and gives the focus back to the site. Many steps call
// user events that may free the view, so the alive token is checked after each of them.
QJ_IMPLEMENT_CLASS(TqvGridEditingController)

namespace {
// Where an editor whose cell is out of view waits, keeping the focus and its value.
constexpr Integer ParkedEditLeft = 30000;

// The controller's paint hooks: an editor opening or closing drops the check after the paint.
IqvGridTablePaintOffsetHooks* PaintHooksOf(TqvCustomGridTableController* AController) { return AController; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Life

TqvGridEditingController::TqvGridEditingController(TqvCustomGridTableController* AController)
    : FController(AController), FEditList(std::make_unique<TqvInplaceEditList>()) {}

// The delayed-start timer is reset first, so its handler can no longer fire into the controller
// being destroyed.
TqvGridEditingController::~TqvGridEditingController() {
  FEditStartTimer.reset();
  FEdit = nullptr;
  FEditList.reset();
}

TqvCustomGridTableView* TqvGridEditingController::GetGridView() const { return FController->GetGridView(); }

// A focused record may give the item record-specific properties; without one, the item's own
// properties are used.
TqvCustomEditProperties* TqvGridEditingController::EditingProperties() const {
  TqvCustomGridRecord* record = FController->GetFocusedRecord();
  return record ? FEditingItem->GetPropertiesForRecord(record) : FEditingItem->GetProperties();
}

// ---------------------------------------------------------------------------------------------
// The edit cycle

void TqvGridEditingController::SetEditingItem(TqvCustomGridTableItem* AValue) {
  // FSettingItem stops reentry: the item's SetEditing(true) inside PrepareEdit comes back here and
  // returns at once.
  if (FSettingItem || AValue == FEditingItem) return;
  TqvCustomGridTableView* view = GetGridView();
  TAliveToken alive = view->AliveToken();
  TValueScope setting(FSettingItem, true, alive);
  if (AValue) {
    // An item that cannot edit, or a view event that declines, leaves the current editor open.
    if (!AValue->CanEdit() || !view->DoEditing(AValue)) return;
    if (!alive) return;
    FController->SetFocusedItem(AValue);
    if (!alive) return;
  }
  // The current editor closes without posting before the new item takes over.
  HideEdit(false);
  FEditingItem = AValue;
  if (!AValue) return;
  {
    // If ShowEdit throws, the item is cleared, so no item appears edited without an editor.
    TRollback forget([&] {
      if (alive) FEditingItem = nullptr;
    });
    ShowEdit(AValue);
  }
  // ShowEdit may end without an editor, as when the site is not focused, and then the item is
  // forgotten. The exception is while a prepare is still running further up the stack.
  if (alive && !FEdit && !FPreparing) FEditingItem = nullptr;
}

bool TqvGridEditingController::PrepareEdit(TqvCustomGridTableItem* AItem, bool AIsMouseEvent) {
  PaintHooksOf(FController)->CancelCheckEditAfterPaint();
  if (FPreparing || FHiding || !AItem) return false;
  TqvGridSite* site = FController->GetSite();
  // No new editor is made for the item already being edited. A mouse activation may always reuse
  // it; other activations reuse it only when the site has the focus but the editor does not.
  if (AItem == FEditingItem && !FSettingItem)
    return FEdit && (AIsMouseEvent || (site->Focused() && !FEdit->IsEditFocused()));
  TAliveToken alive = GetGridView()->AliveToken();
  TValueScope preparing(FPreparing, true, alive);
  // An editor is opened only inside a focused site.
  if (!site->Focused()) return false;
  // Outside SetEditingItem, this goes back through it to ask the view and set FEditingItem. The
  // nested ShowEdit stops at FPreparing, and FEditingItem is kept because FPreparing is set. If
  // the view refused, or another item was chosen, nothing is prepared.
  AItem->SetEditing(true);
  if (!alive || FEditingItem != AItem) return false;
  {
    // If choosing the editor throws, the half-set item and editor are both cleared.
    TRollback forget([this] {
      FEditingItem = nullptr;
      FEdit = nullptr;
    });
    FEditProperties = EditingProperties();
    FEdit = FEditList->GetEdit(FEditProperties);
  }
  InitEdit();
  if (!alive || !FEdit) return false;
  // The site leaves the tab order while an editor is shown; HideEdit puts it back when the view is
  // focused.
  site->SetTabStop(false);
  return true;
}

// The properties' own change handlers are saved and cleared before the value is loaded, so loading
// does not fire them. InstallHandlers then wraps them, and UninstallHandlers puts them back.
void TqvGridEditingController::InitEdit() {
  TqvCustomEditProperties* properties = FEdit->GetProperties();
  FSavedOnChange = properties->OnChange;
  FSavedOnEditValueChanged = properties->OnEditValueChanged;
  properties->OnChange = nullptr;
  properties->OnEditValueChanged = nullptr;
  // The record index lets UpdateValue refuse to write a value once the focus has moved to another
  // record.
  FEditRecordIndex = FController->GetDataController()->GetFocusedRecordIndex();
  FEdit->SetParent(FController->GetSite());
  // Made now, so that activating it can give it the input focus.
  FEdit->HandleNeeded();
  PlaceEdit();
  UpdateEditValue();
  InstallHandlers();
  GetGridView()->DoInitEdit(FEditingItem, FEdit);
}

void TqvGridEditingController::InstallHandlers() {
  FEdit->OnAfterKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { EditAfterKeyDown(Sender, Key, Shift); };
  FEdit->OnEditing = [this](TObject* Sender, bool& Allow) { EditEditing(Sender, Allow); };
  FEdit->OnPostEditValue = [this](TObject* Sender) { EditPostValue(Sender); };
  FEdit->OnExit = [this](TObject* Sender) { EditExit(Sender); };
  FEdit->OnFocusChanged = [this](TObject* Sender) { EditFocusChanged(Sender); };
  FEdit->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
  TqvCustomEditProperties* properties = FEdit->GetProperties();
  // The property handlers call the handlers saved in InitEdit before telling the view.
  properties->OnChange = [this](TObject* Sender) { EditChanged(Sender); };
  properties->OnEditValueChanged = [this](TObject* Sender) { EditValueChanged(Sender); };
}

void TqvGridEditingController::UninstallHandlers() {
  FEdit->OnAfterKeyDown = nullptr;
  FEdit->OnEditing = nullptr;
  FEdit->OnPostEditValue = nullptr;
  FEdit->OnExit = nullptr;
  FEdit->OnFocusChanged = nullptr;
  FEdit->OnKeyDown = nullptr;
  TqvCustomEditProperties* properties = FEdit->GetProperties();
  // The saved handlers go back to the properties and their copies are cleared, so the next
  // InitEdit saves fresh ones.
  properties->OnChange = std::move(FSavedOnChange);
  properties->OnEditValueChanged = std::move(FSavedOnEditValueChanged);
  FSavedOnChange = nullptr;
  FSavedOnEditValueChanged = nullptr;
}

void TqvGridEditingController::Activate(TqvCustomGridTableItem* AItem,
                                        const std::function<void(TqvCustomEditData*&)>& AActivation,
                                        bool AIsMouseEvent) {
  // No item means the focused item; PrepareEdit rejects a null one.
  if (!AItem) AItem = FController->GetFocusedItem();
  if (!PrepareEdit(AItem, AIsMouseEvent)) return;
  // The activation gets a reference to the item's edit data slot, which the editor's Activate call
  // may read or fill.
  AActivation(AItem->GetEditDataRef());
}

void TqvGridEditingController::ShowEdit(TqvCustomGridTableItem* AItem) {
  Activate(AItem, [this](TqvCustomEditData*& AData) { FEdit->Activate(AData); }, false);
}

void TqvGridEditingController::ShowEditByKey(char AKey, TqvCustomGridTableItem* AItem) {
  Activate(AItem, [this, AKey](TqvCustomEditData*& AData) { FEdit->ActivateByKey(AKey, AData); }, false);
}

void TqvGridEditingController::ShowEditByMouse(TShiftState AShift, Integer X, Integer Y, TqvCustomGridTableItem* AItem) {
  Activate(AItem, [this, AShift, X, Y](TqvCustomEditData*& AData) { FEdit->ActivateByMouse(AShift, X, Y, AData); },
           true);
}

// With AAccept set, the editor's value is posted before closing, and a refused Deactivate raises
// Abort with the editor still open. FErrorOnExit is cleared on each normal return while the view
// is alive.
void TqvGridEditingController::HideEdit(bool AAccept) {
  PaintHooksOf(FController)->CancelCheckEditAfterPaint();
  FEditPositionUpdatePending = false;
  StopEditTimer();
  if (FHiding || !IsEditing()) {
    FErrorOnExit = false;
    return;
  }
  TqvCustomGridTableView* view = GetGridView();
  TAliveToken alive = view->AliveToken();
  {
    TValueScope hiding(FHiding, true, alive);
    if (AAccept && FEdit) {
      // Abort throws, so nothing below runs. A caller's rollback, as in EditExit, can then refocus
      // the editor.
      if (!FEdit->Deactivate()) Abort();
      if (!alive) return;
      FController->GetDataController()->UpdateData();
      if (!alive) return;
      if (FEdit->GetOwnProperties() && FEditProperties) FEdit->GetOwnProperties()->UpdateProperties(FEditProperties);
    }
    // The item is cleared before the handlers are removed, so events raised during the refocus
    // below see no edited item.
    FEditingItem = nullptr;
    if (view->IsFocused()) FController->GetSite()->SetTabStop(true);
    if (TqvCustomEdit* edit = FEdit) {
      UninstallHandlers();
      FEdit = nullptr;
      FEditProperties = nullptr;
      // Only an editor that held the focus in a focused view hands the focus back to the site.
      // Otherwise the focused record is just repainted.
      if (edit->IsEditFocused() && view->IsFocused()) {
        edit->SetEditModified(false);
        HandFocusBack();
        if (!alive) return;
      } else {
        FController->InvalidateFocusedRecord();
      }
      // The editor is unparented last, after the focus has left it.
      edit->SetParent(nullptr);
    }
  }
  FErrorOnExit = false;
}

// The site takes the input focus back without the editor reopening at once.
void TqvGridEditingController::HandFocusBack() {
  TAliveToken alive = GetGridView()->AliveToken();
  const bool allowed = FController->GetAllowCheckEdit();
  // With check-edit off, FocusGained cannot call CheckEdit and reopen the editor just hidden. The
  // old flag comes back even if FocusGained throws, while the view lives.
  FController->SetAllowCheckEdit(false);
  TFinally restore([&] {
    if (alive) FController->SetAllowCheckEdit(allowed);
  });
  FController->FocusGained();
}

// When properties go away, an editor built from them is detached without posting before the list
// drops it, so FEdit never points at a removed editor.
void TqvGridEditingController::RemoveEdit(TqvCustomEditProperties* AProperties) {
  if (FEdit && FEditProperties == AProperties) {
    UninstallHandlers();
    FEdit->SetParent(nullptr);
    FEdit = nullptr;
    FEditProperties = nullptr;
    FEditingItem = nullptr;
  }
  FEditList->RemoveItem(AProperties);
}

// ---------------------------------------------------------------------------------------------
// Value

void TqvGridEditingController::UpdateEditValue() {
  // Loads the item's value into the editor and selects it all. It is skipped while hiding, while
  // the editing event runs (FInitiating), or while the editor posts, so a post is not overwritten
  // by the value it is writing.
  if (!IsEditing() || !FEdit || FHiding || FInitiating || FEdit->IsPosting()) return;
  FEdit->SetEditValue(FEditingItem->GetEditValue());
  FEdit->SelectAll();
}

void TqvGridEditingController::UpdateValue() {
  if (!IsEditing() || !FEdit || !FEdit->GetEditModified()) return;
  // A value typed for one record is not written to another if the focus moved since InitEdit or
  // FocusedRecordChanged.
  if (FController->GetDataController()->GetFocusedRecordIndex() != FEditRecordIndex) return;
  FEdit->ValidateEdit(true);
  FEditingItem->SetEditValue(FEdit->GetEditValue());
  FEdit->SetModifiedAfterEnter(false);
}

void TqvGridEditingController::FocusedRecordChanged() {
  if (!IsEditing()) return;
  // If the editor may differ per record (see IsRecreateOnRecordChange), it is closed with posting.
  // Otherwise the same editor stays and is reloaded for the new record.
  if (IsRecreateOnRecordChange()) {
    HideEdit(true);
  } else {
    FEditRecordIndex = FController->GetDataController()->GetFocusedRecordIndex();
    UpdateEditValue();
  }
}

// ---------------------------------------------------------------------------------------------
// Placing

void TqvGridEditingController::PlaceEdit() {
  if (!FEdit || !FEditingItem) return;
  TqvCustomGridCellViewInfo* cell = FEditingItem->GetFocusedCellViewInfo();
  // A cell with no bounds is out of view, so this returns without setting FPlaced, and
  // AfterLayoutOrScroll parks the editor.
  if (!cell || cell->GetBounds().IsEmpty()) return;
  // During a prepare outside the editing event, the editor is placed at once, before activation.
  // Otherwise placement waits for BeforePaint.
  if (FPreparing && !FInitiating)
    UpdateEditPosition();
  else
    FEditPositionUpdatePending = true;
  FPlaced = true;
}

void TqvGridEditingController::UpdateEditPosition() {
  FEditPositionUpdatePending = false;
  if (!FEdit || !FEditingItem) return;
  TqvCustomGridCellViewInfo* cell = FEditingItem->GetFocusedCellViewInfo();
  if (!cell || cell->GetBounds().IsEmpty()) return;
  auto* dataCell = As<TqvGridTableDataCellViewInfo>(cell);
  // Data cells supply their own edit bounds; other cells give their whole bounds.
  FEdit->SetBoundsRect(dataCell ? dataCell->GetEditBounds() : cell->GetBounds());
  TqvViewParams params;
  // The editor takes the cell's style params, but only a set color, text color or font overrides
  // the editor's own style.
  GetGridView()->GetStyles()->GetDataCellParams(FController->GetFocusedRecord(), FEditingItem, cell, false, params);
  TqvCustomEditStyle* style = FEdit->GetStyle();
  if (params.Color != clDefault) style->SetColor(params.Color);
  if (params.Font) style->SetFont(params.Font);
  if (params.TextColor != clDefault) style->SetTextColor(params.TextColor);
}

void TqvGridEditingController::AfterLayoutOrScroll() {
  // An editor placed in a fully shown cell stays where it is. One never placed, or whose cell is
  // partly hidden, is moved out to ParkedEditLeft, unless a prepare is still running.
  if (!FEdit || (FPlaced && !FEditingItem->IsFocusedCellPartlyHidden())) return;
  FEditPositionUpdatePending = false;
  if (!FPreparing) ParkEdit();
}

void TqvGridEditingController::ParkEdit() { FEdit->SetLeft(ParkedEditLeft); }

// ---------------------------------------------------------------------------------------------
// Delayed start

void TqvGridEditingController::StartEditAfterDelay(TqvCustomGridTableItem* AItem) {
  // A new delayed start replaces any pending one.
  StopEditTimer();
  FEditStartItem = AItem;
  if (!FEditStartTimer) {
    FEditStartTimer = MakeOwned<TTimer>(nullptr);
    FEditStartTimer->SetEnabled(false);
    FEditStartTimer->SetOnTimer([this](TObject*) {
      // The timer is one-shot: it stops itself before starting the edit, which goes through
      // SetEditing and so the view's editing event.
      FEditStartTimer->SetEnabled(false);
      if (TqvCustomGridTableItem* item = FEditStartItem) item->SetEditing(true);
    });
  }
  // Waiting one double-click time lets a second click arrive before the editor opens.
  FEditStartTimer->SetInterval(GetDoubleClickTime());
  FEditStartTimer->SetEnabled(true);
}

void TqvGridEditingController::StopEditTimer() {
  if (FEditStartTimer) FEditStartTimer->SetEnabled(false);
}

bool TqvGridEditingController::IsEditTimerRunning() const { return FEditStartTimer && FEditStartTimer->GetEnabled(); }

// ---------------------------------------------------------------------------------------------
// Queries

bool TqvGridEditingController::CanRemoveEditFocus() {
  // The editor keeps the focus only while it holds it and is not being hidden.
  if (!IsEditing()) return true;
  return !(FEdit && FEdit->IsEditFocused() && !FHiding);
}

bool TqvGridEditingController::CanHideEditOnExit() {
  // Without AlwaysShowEditor the editor always closes on exit. With it, the editor closes only
  // while the grid control is focused, so focus going to another control leaves it open.
  if (!GetGridView()->GetOptionsBehavior()->AlwaysShowEditor) return true;
  TqvCustomGrid* grid = FController->GetControl();
  return grid && grid->IsFocused();
}

bool TqvGridEditingController::IsRecreateOnRecordChange() {
  TqvCustomGridTableView* view = GetGridView();
  // Returns true, meaning close and reopen on a new record, unless AlwaysShowEditor holds and
  // nothing can make the editor differ per record. That means no properties event, no shown
  // buttons, no hot-track support, and no view editing or init-edit events.
  if (!view->GetOptionsBehavior()->AlwaysShowEditor || !FEditingItem) return true;
  TqvCustomEditProperties* properties = FEditingItem->GetProperties();
  return static_cast<bool>(FEditingItem->OnGetProperties) || FEditingItem->ShowButtons(false) ||
         (properties && (properties->GetSupportedOperations() & esoHotTrack)) ||
         static_cast<bool>(view->OnEditing) || static_cast<bool>(view->OnInitEdit);
}

// ---------------------------------------------------------------------------------------------
// Editor events

void TqvGridEditingController::EditKeyDown(TObject*, Word& AKey, TShiftState AShift) {
  TqvCustomGridTableView* view = GetGridView();
  TAliveToken alive = view->AliveToken();
  // Every key first scrolls the edited cell into view, which may free the view.
  FController->MakeFocusedItemVisible();
  if (!alive) return;
  switch (AKey) {
    case VK_RETURN: {
      // Enter is consumed and the value posted. Then either the controller moves as if Enter had
      // reached it and the editor reopens on the new cell, or only CheckEdit runs, which reopens
      // the editor under AlwaysShowEditor.
      AKey = 0;
      HideEdit(true);
      if (!alive) return;
      if (view->GetOptionsBehavior()->GoToNextCellOnEnter) {
        Word key = VK_RETURN;
        // The flag marks this Enter for the controller's KeyDown, and it is reset even if KeyDown
        // throws.
        FController->SetEnterFromEditor(true);
        TFinally restore([&] {
          if (alive) FController->SetEnterFromEditor(false);
        });
        FController->KeyDown(key, AShift);
        if (!alive) return;
        ShowEdit();
      } else {
        FController->CheckEdit();
      }
      break;
    }
    case VK_ESCAPE: {
      // A modified editor only restores its cell; an unmodified one lets the same Esc reach the
      // controller, which cancels the record's edit.
      const bool modified = FEdit && FEdit->GetEditModified();
      HideEdit(false);
      if (!alive) return;
      FController->CheckEdit();
      if (!alive || modified) {
        AKey = 0;
        return;
      }
      FController->KeyDown(AKey, AShift);
      AKey = 0;
      break;
    }
    case VK_DELETE:
      // Ctrl+Delete deletes records, which the user may still decline: the typed value is
      // committed first, and a value the editor refuses (shown once) keeps the key from them.
      if (ShiftKeysOf(AShift) == ssCtrl) {
        FController->EndEditing();
        if (!alive) return;
        // An editor still open means its value was refused, so the key stops here.
        if (IsEditing()) {
          AKey = 0;
          return;
        }
        FController->KeyDown(AKey, AShift);
      }
      break;
    default: break;
  }
}

void TqvGridEditingController::EditAfterKeyDown(TObject*, Word& AKey, TShiftState AShift) {
  // The controller gets a key the editor did not use only when it claims that key.
  if (FController->IsKeyForController(AKey, AShift)) FController->KeyDown(AKey, AShift);
}

void TqvGridEditingController::EditEditing(TObject*, bool& AAllow) {
  if (!FEditingItem) return;
  // FInitiating keeps UpdateEditValue from loading, and PlaceEdit from placing, while the item
  // decides whether editing may start.
  TValueScope initiating(FInitiating, true, GetGridView()->AliveToken());
  AAllow = FEditingItem->CanInitEditing();
}

void TqvGridEditingController::EditChanged(TObject* Sender) {
  TqvCustomGridTableItem* item = FEditingItem;
  TAliveToken alive = GetGridView()->AliveToken();
  // The item is read before the saved handler runs, since that handler may close the editor. The
  // view is told only if it survived.
  if (FSavedOnChange) FSavedOnChange(Sender);
  if (alive && item) GetGridView()->DoEditChanged(item);
}

void TqvGridEditingController::EditValueChanged(TObject* Sender) {
  TqvCustomGridTableItem* item = FEditingItem;
  TAliveToken alive = GetGridView()->AliveToken();
  if (FSavedOnEditValueChanged) FSavedOnEditValueChanged(Sender);
  if (alive && item) GetGridView()->DoEditValueChanged(item);
}

void TqvGridEditingController::EditPostValue(TObject*) { UpdateValue(); }

void TqvGridEditingController::EditExit(TObject*) {
  if (!CanHideEditOnExit()) return;
  TqvCustomEdit* edit = FEdit;
  TAliveToken editAlive = edit ? edit->AliveToken() : TAliveToken();
  // If hiding throws, as when a refused value aborts, FErrorOnExit is set and the focus goes back
  // to the same editor. This needs the editor to still exist and to still be the current one.
  TRollback keepEditing([&] {
    if (!edit || !editAlive || FEdit != edit) return;
    FErrorOnExit = true;
    if (edit->CanFocus()) edit->SetFocus();
  });
  // Leaving the editor posts its value unless the controller allows cancelling on exit.
  HideEdit(!FController->CanCancelOnExit());
}

// The grid hears of the editor's focus as of its site's: once the editor lost the keyboard to
// another control, the site taking it back is a change the grid shows.
void TqvGridEditingController::EditFocusChanged(TObject*) {
  TqvCustomGridTableView* view = GetGridView();
  TAliveToken alive = view->AliveToken();
  FController->ControlFocusChanged();
  if (!alive) return;
  if (TqvCustomGrid* grid = view->GetGrid()) grid->SetControlFocused(view->IsControlFocused());
}

void TqvGridEditingController::FocusedControlChanged(TWinControl* AControl) {
  // Only a parked editor matters here. When it, or a control inside it, gets the focus, the edited
  // cell is scrolled into view, so a later layout can place the editor again.
  if (!FEdit || !AControl || FEdit->GetLeft() != ParkedEditLeft) return;
  if (AControl == FEdit || FEdit->ContainsControl(AControl)) FController->MakeFocusedItemVisible();
}

// ---------------------------------------------------------------------------------------------
// The table controller's part

TqvGridEditingControllerClass TqvCustomGridTableController::GetEditingControllerClass() const {
  return &TqvGridEditingController::StaticClass();
}

void TqvCustomGridTableController::AfterConstruction() {
  inherited::AfterConstruction();
  // The editing controller is made after the base construction, through the class hook that
  // subclasses may override.
  FEditingController.reset(GetEditingControllerClass()->Create(this));
}

// Runs AAction and reports success. An exception is shown and swallowed only while the view lives
// and an editor is still open; otherwise it is rethrown.
bool TqvCustomGridTableController::CommitsEditor(const std::function<void()>& AAction) {
  TqvCustomGridTableView* view = GetGridView();
  TAliveToken alive = view->AliveToken();
  try {
    AAction();
    return true;
  } catch (Exception&) {
    if (!alive || !IsEditing()) throw;
    Application->HandleException(view);
    return false;
  }
}

void TqvCustomGridTableController::WndProc(TMessage& AMessage) {
  inherited::WndProc(AMessage);
  // CM_FOCUSCHANGED carries the newly focused control in LParam.
  if (AMessage.Msg == CM_FOCUSCHANGED)
    FEditingController->FocusedControlChanged(reinterpret_cast<TWinControl*>(AMessage.LParam));
}

void TqvCustomGridTableController::CheckEdit() {
  // The after-paint request is cleared whether or not the editor is then shown.
  FCheckEditAfterPaint = false;
  if (FAllowCheckEdit && GetGridView()->GetOptionsBehavior()->AlwaysShowEditor) FEditingController->ShowEdit();
}

bool TqvCustomGridTableController::MayFocus() {
  if (!inherited::MayFocus()) return false;
  TqvGridSite* site = GetSite();
  if ((site && !site->Focused()) || !IsEditing()) return true;
  TqvCustomEdit* edit = FEditingController->GetEdit();
  // With an editor open in the focused site, the focus may move only without AlwaysShowEditor and
  // only when the editor's value validates.
  return !GetGridView()->GetOptionsBehavior()->AlwaysShowEditor && (!edit || edit->ValidateEdit(false));
}

bool TqvCustomGridTableController::HasFocusedControls() {
  TqvCustomEdit* edit = FEditingController ? FEditingController->GetEdit() : nullptr;
  return inherited::HasFocusedControls() || (edit && edit->IsEditFocused());
}

void TqvCustomGridTableController::BeforePaint() {
  inherited::BeforePaint();
  // Placement deferred by PlaceEdit happens here, on the final layout before painting.
  if (FEditingController->IsEditPositionUpdatePending()) FEditingController->UpdateEditPosition();
}

void TqvCustomGridTableController::AfterPaint() {
  inherited::AfterPaint();
  if (FCheckEditAfterPaint) CheckEdit();
}

void TqvCustomGridTableController::BeginDragAndDrop() {
  TAliveToken alive = GetGridView()->AliveToken();
  // The editor closes with posting before the drag starts; the base runs only if the view
  // survived.
  FEditingController->HideEdit(true);
  if (alive) inherited::BeginDragAndDrop();
}

void TqvCustomGridTableController::EndDragAndDrop(bool AAccepted) {
  TAliveToken alive = GetGridView()->AliveToken();
  inherited::EndDragAndDrop(AAccepted);
  // After a drop, CheckEdit reopens the editor under AlwaysShowEditor.
  if (alive) CheckEdit();
}

void TqvCustomGridTableController::BeforeOffset() { FEditingController->BeforeLayoutOrScroll(); }

// ---------------------------------------------------------------------------------------------
// The items' and the view's part

bool TqvCustomGridTableItem::GetEditing() const {
  TqvCustomGridTableController* controller = GetController();
  return controller && controller->GetEditingController()->GetEditingItem() == this;
}

// SetEditing(false) clears only when this item is the one being edited, so it never closes another
// item's editor.
void TqvCustomGridTableItem::SetEditing(bool AValue) {
  TqvCustomGridTableController* controller = GetController();
  if (!controller) return;
  TqvGridEditingController* editing = controller->GetEditingController();
  if (AValue)
    editing->SetEditingItem(this);
  else if (GetEditing())
    editing->SetEditingItem(nullptr);
}

void TqvCustomGridTableItem::ReleaseEditorOf(TqvCustomEditProperties* AProperties) {
  TqvCustomGridTableController* controller = AProperties ? GetController() : nullptr;
  if (controller) controller->GetEditingController()->RemoveEdit(AProperties);
}

void TqvCustomGridTableView::UpdateEditorsData() {
  // Posts a modified editor's value to its item when the editor is still on the record it was
  // opened for.
  if (TqvCustomGridTableController* controller = GetController()) controller->GetEditingController()->UpdateValue();
}
