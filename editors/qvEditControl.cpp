// The editor control base: value, modified state, permission, validation, posting, keys,
// buttons, view refresh, sizing and in-place activation.
#include <algorithm>
#include <exception>

#include "core/qvVariants.h"
#include "editors/qvEdit.h"
#include "editors/qvEditPaintUtils.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Scopes.h"

// Implements the base editor control: it holds an edit value and its modified flags, asks
// permission before user edits, validates the displayed text and posts it, either through
// OnPostEditValue for an in-place editor or through the data binding for a standalone one.
// Settings come from GetActiveProperties, which returns the repository item's properties when one
// is set and the editor's own otherwise. Change events can be locked, recorded as pending and
// fired once on the last unlock. Most steps that call out to handlers hold an AliveToken and stop
// once it reports the editor gone. Repaints go through fresh view data into the view info, and a
// copy of the old view info is compared with the new one to raise button down, up and click.
const TResourceString sqvEditRepositoryItemNotAcceptable{62001, "The repository item is not acceptable"};

QJ_IMPLEMENT_CLASS(TqvCustomEdit)
QJ_IMPLEMENT_CLASS(TqvEditRepositoryItemListenerEditHelper)

TqvCustomEditClass TqvCustomEditProperties::ContainerClass() { return &TqvCustomEdit::StaticClass(); }

namespace {

// Start-up of the editors: the filter words go through the localisable getter too, so that
// one override list serves both tables.
const struct TEditorsUnitStart {
  // Runs during static initialisation of this unit, so the filter procedure is set before any
  // editor built here exists.
  TEditorsUnitStart() { FilterResourceStringProc = GetLocalizedResourceString; }
} EditorsUnitStart;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Routines

TShiftState MouseButtonToShiftState(TMouseButton AButton) {
  // Any value not listed gives the empty shift state.
  switch (AButton) {
    case mbLeft: return ssLeft;
    case mbRight: return ssRight;
    case mbMiddle: return ssMiddle;
  }
  return 0;
}

// cmbNone and any unlisted code give the empty shift state, so a refresh without a button carries
// no button flag.
TShiftState MouseCodeToShiftState(TqvMouseButton AButton) {
  switch (AButton) {
    case cmbLeft: return ssLeft;
    case cmbRight: return ssRight;
    case cmbMiddle: return ssMiddle;
    case cmbNone: break;
  }
  return 0;
}

// Builds the key flags of a mouse message; for example ssShift|ssLeft gives MK_SHIFT|MK_LBUTTON.
// Flags with no MK_ counterpart, such as ssAlt, are dropped.
WPARAM ShiftStateToMouseKeys(TShiftState AShift) {
  WPARAM keys = 0;
  if (AShift & ssShift) keys |= MK_SHIFT;
  if (AShift & ssCtrl) keys |= MK_CONTROL;
  if (AShift & ssLeft) keys |= MK_LBUTTON;
  if (AShift & ssRight) keys |= MK_RBUTTON;
  if (AShift & ssMiddle) keys |= MK_MBUTTON;
  return keys;
}

// Two values of different variant types count as different even where VarEquals alone would match
// them. A change of type therefore counts as a change of value.
bool VarEqualsExact(const Variant& A, const Variant& B) { return VarType(A) == VarType(B) && VarEquals(A, B); }

// SendMessage runs the key down synchronously through the editor's own window procedure before
// returning.
void SendKeyDownToEdit(TqvCustomEdit* AEdit, Word AKey) { SendMessage(AEdit->GetHandle(), WM_KEYDOWN, AKey, 0); }

void SendCharToEdit(TWinControl* AControl, char AChar) {
  // The cast through unsigned char keeps characters above 127 from sign-extending into a large
  // WPARAM.
  SendMessage(AControl->GetHandle(), WM_CHAR, static_cast<unsigned char>(AChar), 0);
}

// ---------------------------------------------------------------------------------------------
// Repository item listener

void TqvEditRepositoryItemListenerEditHelper::ItemRemoved(TqvEditRepositoryItem* Sender) {
  // Notices from any repository item other than the current one are ignored.
  if (FEdit->FRepositoryItem == Sender) FEdit->RepositoryItemRemoved();
}

void TqvEditRepositoryItemListenerEditHelper::PropertiesChanged(TqvEditRepositoryItem* Sender) {
  // Skipped while loading or destroying; Loaded calls PropertiesChanged itself once streaming is
  // over.
  if (!FEdit->IsLoadingOrDestroying()) FEdit->PropertiesChanged(Sender->GetProperties());
}

// ---------------------------------------------------------------------------------------------
// Construction and destruction

TqvCustomEdit::TqvCustomEdit(TComponent* AOwner, bool AIsInplace) : TqvContainer(AOwner), FIsInplace(AIsInplace) {}

TqvCustomEdit* TqvCustomEdit::CreateInplace(TqvCustomEditClass AClass, TComponent* AOwner, bool AIsInplace) {
  return AClass->Create(AOwner, AIsInplace);
}

TqvCustomEditPropertiesClass TqvCustomEdit::PropertiesClass() { return &TqvCustomEditProperties::StaticClass(); }

void TqvCustomEdit::AfterConstruction() {
  // The properties object is created before the inherited step runs, so it already exists during
  // it.
  FProperties.reset(GetPropertiesClass()->Create(this));
  inherited::AfterConstruction();
  SetControlStyle(GetControlStyle() | csCaptureMouse | csSetCaption);
  SetTabStop(true);
  FInnerEdit = CreateInnerEdit();
  if (FInnerEdit) {
    InitializeInnerEdit();
    SetInnerControl(FInnerEdit->GetControl());
  }
  FDataBinding.reset(GetDataBindingClass()->Create(this));
  // In-place editors start without auto size, and SetAutoSize refuses to change it for them.
  FAutoSize = !FIsInplace;
  FCaptureButtonIndex = -1;
  FEditValue = Null();
  AttachPropertiesHandler(GetActiveProperties());
  if (FIsInplace) {
    // An in-place editor claims all keys and the arrows; the tab key is claimed as well only when
    // there is no inner edit class.
    TqvDialogKeys keys = GetKeys() | dkBit(dkAllKeys) | dkBit(dkArrows);
    if (!GetInnerEditClass()) keys |= dkBit(dkTab);
    SetKeys(keys);
  }
  FRepositoryItemListener = MakeOwned<TqvEditRepositoryItemListenerEditHelper>(this);
  // The click timer is started by ActivateByMouse and switches itself off after one double-click
  // interval; a left MouseDown while it runs counts as the second click of a double click.
  FClickTimer = MakeOwned<TTimer>(nullptr);
  FClickTimer->SetEnabled(false);
  FClickTimer->SetInterval(GetDoubleClickInterval());
  FClickTimer->SetOnTimer([this](TObject*) { FClickTimer->SetEnabled(false); });
  // Only a standalone editor gets the binding's default values provider and its load notice.
  if (!FIsInplace) {
    GetActiveProperties()->SetDefaultValuesProvider(FDataBinding->GetDefaultValuesProvider());
    FDataBinding->EditLoaded();
  }
  PropertiesChanged(GetActiveProperties());
  FDataBinding->UpdateDisplayValue();
}

void TqvCustomEdit::BeforeDestruction() {
  // The timer is freed before the inherited teardown, so its handler, which captures this, cannot
  // fire on a half-destroyed editor.
  FClickTimer.reset();
  inherited::BeforeDestruction();
}

TqvCustomEdit::~TqvCustomEdit() {
  FClickTimer.reset();
  FreeAndNil(FDefaultPopupMenu);
  // The listener is removed from the item before it is freed.
  if (FRepositoryItem) FRepositoryItem->RemoveListener(FRepositoryItemListener.get());
  FRepositoryItem = nullptr;
  FRepositoryItemListener.reset();
  if (FInnerEdit) {
    // The inner edit's window procedure is restored, and its change handler, which captures this,
    // is dropped before the pointer is cleared.
    UnhookInnerEditWindowProc();
    FInnerEdit->SetOnChange(nullptr);
    FInnerEdit = nullptr;
  }
  if (!FIsInplace && FProperties) FProperties->SetDefaultValuesProvider(nullptr);
  FDataBinding.reset();
  FSavedStates.clear();
  // The handler's lambda captures this, so it is detached before the properties are freed.
  if (FProperties) FProperties->OnPropertiesChanged = nullptr;
  FProperties.reset();
}

void TqvCustomEdit::AttachPropertiesHandler(TqvCustomEditProperties* AProperties) {
  // The lambda captures this, so it must be cleared before the editor goes (destructor) and
  // whenever a repository item takes over (SetRepositoryItem).
  AProperties->OnPropertiesChanged = [this](TObject* Sender) { ActivePropertiesChangedHandler(Sender); };
}

void TqvCustomEdit::Loaded() {
  inherited::Loaded();
  if (!FIsInplace) FDataBinding->EditLoaded();
  SetInnerControlBounds();
  // SetRepositoryItem skips attaching the handler while loading, so it is attached here once
  // loading is over, but only if no item was streamed in.
  if (!FRepositoryItem) AttachPropertiesHandler(FProperties.get());
  PropertiesChanged(GetActiveProperties());
  GetViewInfo()->Shadow = false;
  ContainerStyleChanged(GetStyle());
}

void TqvCustomEdit::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Goes through SetRepositoryItem, so the listener is removed and the own properties take over
  // again.
  if (Operation == opRemove && AComponent == FRepositoryItem) SetRepositoryItem(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Properties, style and repository item

TqvCustomEditProperties* TqvCustomEdit::GetActiveProperties() const {
  // While streaming (csReading or csWriting), the editor's own properties are returned even with
  // an item set, so the stored settings are always the editor's own.
  if (FRepositoryItem && !HasState(csReading | csWriting)) return FRepositoryItem->GetProperties();
  return FProperties.get();
}

void TqvCustomEdit::SetProperties(TqvCustomEditProperties* Value) {
  // Ignored while a repository item is set, since the own properties are not active then.
  if (!FRepositoryItem) FProperties->Assign(Value);
}

TqvCustomEditStyle* TqvCustomEdit::GetStyle() const { return static_cast<TqvCustomEditStyle*>(inherited::GetStyle()); }

void TqvCustomEdit::SetStyle(TqvCustomEditStyle* Value) { inherited::SetStyle(Value); }

TqvCustomEditViewInfo* TqvCustomEdit::GetViewInfo() const {
  return static_cast<TqvCustomEditViewInfo*>(inherited::GetViewInfo());
}

TqvContainerStyleClass TqvCustomEdit::GetStyleClass() const { return GetPropertiesClass()->GetStyleClass(); }

TqvContainerViewInfoClass TqvCustomEdit::GetViewInfoClass() const { return GetPropertiesClass()->GetViewInfoClass(); }

TqvContainerStyleValues TqvCustomEdit::GetNotPublishedStyleValues() const {
  // Button style, button transparency and popup border style are kept out of the published style
  // values.
  return csvBit(svButtonStyle) | csvBit(svButtonTransparency) | csvBit(svPopupBorderStyle);
}

bool TqvCustomEdit::IsRepositoryItemAcceptable(TqvEditRepositoryItem* AItem) {
  // A null item is accepted; otherwise the item's properties must be of the editor's properties
  // class or one derived from it.
  return !AItem || AItem->GetProperties()->InheritsFrom(GetPropertiesClass());
}

void TqvCustomEdit::SetRepositoryItem(TqvEditRepositoryItem* Value) {
  if (Value == FRepositoryItem) return;
  // Raises before any state changes, so a refused item leaves the editor and its listener
  // untouched.
  if (!IsRepositoryItemAcceptable(Value)) RaiseResourceError(&sqvEditRepositoryItemNotAcceptable);
  RepositoryItemChanging();
  if (FRepositoryItem) FRepositoryItem->RemoveListener(FRepositoryItemListener.get());
  FRepositoryItem = Value;
  if (FRepositoryItem) {
    FRepositoryItem->AddListener(FRepositoryItemListener.get());
    // The editor is refreshed with the item's properties first; the own handler is then detached
    // so that changes to the unused own properties no longer refresh it.
    if (!IsLoadingOrDestroying()) PropertiesChanged(FRepositoryItem->GetProperties());
    FProperties->OnPropertiesChanged = nullptr;
  } else {
    if (!IsLoadingOrDestroying()) AttachPropertiesHandler(FProperties.get());
    // An in-place editor never gives its own properties a default values provider.
    FProperties->SetDefaultValuesProvider(FIsInplace ? nullptr : FDataBinding->GetDefaultValuesProvider());
  }
  RepositoryItemChanged();
}

void TqvCustomEdit::RepositoryItemRemoved() {
  FRepositoryItem = nullptr;  // the item is going away: no leaving it
  // During loading or destruction only the pointer is cleared; no handler is attached and nothing
  // is refreshed.
  if (IsLoadingOrDestroying()) return;
  // The own properties serve again, and their changes reach the editor again.
  AttachPropertiesHandler(FProperties.get());
  if (!FIsInplace) FProperties->SetDefaultValuesProvider(FDataBinding->GetDefaultValuesProvider());
  PropertiesChanged(FProperties.get());
}

void TqvCustomEdit::PropertiesChanged(TObject*) {
  // Clearing FValidated makes the next ValidateEdit check again even if the text did not change,
  // since the rules may have.
  FValidated = false;
  if (!IsInnerEditUnavailable()) FInnerEdit->SetReadOnly(GetActiveProperties()->GetReadOnly());
  RefreshContainerAtCursor(false);
}

void TqvCustomEdit::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) {
  GetActiveProperties()->PrepareDisplayValue(AEditValue, ADisplayValue, AEditFocused);
}

bool TqvCustomEdit::IsValidChar(char AChar) {
  // With no provider, every character is valid.
  IqvEditDefaultValuesProvider* provider = GetActiveProperties()->GetDefaultValuesProvider();
  return !provider || provider->IsValidChar(AChar);
}

// ---------------------------------------------------------------------------------------------
// Value, modified state and change events

Variant TqvCustomEdit::GetEditValue() { return FEditValue; }

void TqvCustomEdit::SetEditValue(const Variant& Value) {
  // FInDoEditing is set while DoEditing runs the OnEditing handler, so a SetEditValue from that
  // handler is dropped.
  if (FInDoEditing) return;
  // A user change asks permission in InternalSetEditValue.
  InternalSetEditValue(Value, true);
}

void TqvCustomEdit::InternalSetEditValue(const Variant& Value, bool) {
  // A user change must get permission from DoEditing first; if refused, the value is left as it
  // was.
  if (FUserChange && !DoEditing()) return;
  TqvCustomEditProperties* properties = GetActiveProperties();
  // The change is measured before the assignment. When the properties cannot compare values,
  // changed stays false and no change event fires here. For example, the old value integer 5
  // against the new integer 5 is no change, while the string "5" is one.
  const bool changed = properties->CanCompareEditValue() && !VarEqualsExact(Value, FEditValue);
  FEditValue = Value;
  // SynchronizeDisplayValue may run handlers that free the editor, so the token is checked right
  // after it.
  TAliveToken alive = AliveToken();
  SynchronizeDisplayValue();
  if (!alive) return;
  // A user change marks the editor modified since entry; a change from code clears both modified
  // flags.
  if (FUserChange)
    SetModifiedAfterEnter(true);
  else
    SetEditModified(false);
  if (!changed) return;
  DoEditValueChanged();
  // OnChange fires here only when the properties do not report value changes through the text;
  // otherwise the inner edit's change path raises it.
  if (alive && !GetActiveProperties()->IsValueChangeNotifiedByText()) DoChange();
}

void TqvCustomEdit::SetEditModified(bool Value) {
  FEditModified = Value;
  // Clearing the modified flag also clears modified-since-entry, so FModifiedAfterEnter never
  // stays true while FEditModified is false.
  if (!Value) FModifiedAfterEnter = false;
}

void TqvCustomEdit::SetModifiedAfterEnter(bool Value) {
  FModifiedAfterEnter = Value;
  // Setting it marks the editor modified and calls for validation again, keeping the same
  // invariant from the other side.
  if (Value) {
    FValidated = false;
    FEditModified = true;
  }
}

// The states form a stack, so nested save and restore pairs unwind in order.
void TqvCustomEdit::SaveModifiedState() { FSavedStates.push_back({FEditModified, FModifiedAfterEnter}); }

void TqvCustomEdit::RestoreModifiedState() {
  // A restore without a matching save does nothing.
  if (FSavedStates.empty()) return;
  FEditModified = FSavedStates.back().EditModified;
  FModifiedAfterEnter = FSavedStates.back().ModifiedAfterEnter;
  FSavedStates.pop_back();
}

// Nested locks count up. The first lock clears the pending flags. When the count returns to zero
// and AInvokeChangedOnUnlock is true, OnChange and then OnEditValueChanged fire once each if they
// were recorded. For example, lock, three DoChange calls, unlock gives one OnChange. An unlock
// with no lock is ignored.
void TqvCustomEdit::LockChangeEvents(bool ALock, bool AInvokeChangedOnUnlock) {
  if (ALock) {
    if (FChangeEventsLockCount == 0) FChangePending = FEditValueChangedPending = false;
    ++FChangeEventsLockCount;
    return;
  }
  if (FChangeEventsLockCount <= 0) return;
  // An inner unlock, an unlock that asks for no events, or one during loading or destruction only
  // lowers the count; the flags then stay set until the next first lock clears them.
  if (--FChangeEventsLockCount > 0 || !AInvokeChangedOnUnlock || IsLoadingOrDestroying()) return;
  TAliveToken alive = AliveToken();
  // The flags are taken with exchange before the handler runs, so a handler that locks and unlocks
  // again cannot fire the same event twice.
  if (std::exchange(FChangePending, false) && GetActiveProperties()->OnChange) GetActiveProperties()->OnChange(this);
  if (!alive) return;
  if (std::exchange(FEditValueChangedPending, false) && GetActiveProperties()->OnEditValueChanged)
    GetActiveProperties()->OnEditValueChanged(this);
}

void TqvCustomEdit::DoChange() {
  if (IsLoadingOrDestroying()) return;
  TqvCustomEditProperties* properties = GetActiveProperties();
  TAliveToken alive = AliveToken();
  // While locked, the event is only recorded for LockChangeEvents to fire later.
  if (FChangeEventsLockCount > 0)
    FChangePending = true;
  else if (properties->OnChange)
    properties->OnChange(this);
  if (!alive) return;
  // The handler may have switched the repository item, so the properties are read again.
  properties = GetActiveProperties();
  // When neither the text nor a comparison can detect a value change, every change is also
  // reported as an edit value change.
  if (!properties->IsValueChangeNotifiedByText() && !properties->CanCompareEditValue()) DoEditValueChanged();
}

void TqvCustomEdit::DoEditValueChanged() {
  if (IsLoadingOrDestroying()) return;
  if (FChangeEventsLockCount > 0)
    FEditValueChangedPending = true;
  else if (GetActiveProperties()->OnEditValueChanged)
    GetActiveProperties()->OnEditValueChanged(this);
}

void TqvCustomEdit::InnerEditChange(TObject*) {
  // Text changes count as modified since entry only while the editor has focus.
  if (Focused()) SetModifiedAfterEnter(true);
  DoChange();
}

// ---------------------------------------------------------------------------------------------
// Permission, validation, posting

bool TqvCustomEdit::DoEditing() {
  // Steps in order: the editor must be able to start editing; a binding already in its modified
  // state is allowed without asking again; otherwise CanModify and OnEditing may refuse; and a
  // standalone editor must finally get its binding into edit mode.
  if (!CanStartEditing()) return false;
  if (FDataBinding->GetModified()) return true;
  TAliveToken alive = AliveToken();
  TValueScope inDoEditing(FInDoEditing, true, alive);
  bool canEdit = CanModify();
  if (canEdit && OnEditing) OnEditing(this, canEdit);
  if (!alive) return false;
  if (canEdit && !FIsInplace) canEdit = FDataBinding->SetEditMode();
  return canEdit;
}

bool TqvCustomEdit::CanModify() {
  TqvCustomEditProperties* properties = GetActiveProperties();
  // In place, the properties alone decide. For a standalone editor, an explicitly stored read-only
  // setting wins. Otherwise both the default values provider (if any) and the binding must allow
  // it.
  if (FIsInplace) return properties->CanModify();
  if (properties->IsReadOnlyStored()) return !properties->GetReadOnly();
  IqvEditDefaultValuesProvider* provider = properties->GetDefaultValuesProvider();
  return (!provider || provider->DefaultCanModify()) && FDataBinding->CanModify();
}

bool TqvCustomEdit::ValidateEdit(bool ARaiseException) {
  // Nothing to do when the text was not changed since entry or has already passed.
  if (!FModifiedAfterEnter || FValidated) return true;
  String text;
  GetDisplayValue(text);
  Variant displayValue = text;
  bool error = false;
  TCaption errorText;
  TqvCustomEditProperties* properties = GetActiveProperties();
  TAliveToken alive = AliveToken();
  // The validation handler may change errorText and error, and may free the editor.
  if (properties->CanValidate()) properties->ValidateDisplayValue(displayValue, errorText, error, this);
  if (!alive) return false;
  if (error) {
    // No pending messages are processed here: a non-empty text raises out of
    // DoValidationError, and after an empty one (focus and beep only) running the message loop
    // would let queued input act on an editor that has just refused its value.
    if (ARaiseException) DoValidationError(errorText);
    return false;
  }
  FValidated = true;
  // FValidated is set before asking permission, so a refused user change still counts as
  // validated, and the value is then not stored.
  if (FUserChange && !DoEditing()) return true;
  SetValidatedDisplayValue(displayValue);
  // A standalone editor without focus clears modified-since-entry once its value is stored; while
  // focused, the flag stays until exit.
  if (alive && !FIsInplace && !Focused()) FModifiedAfterEnter = false;
  return true;
}

// Sets focus under FFocusLock so that DoEnter, DoExit and FocusChanged return at once and start no
// validation or posting while the error is shown. Then it selects the text, beeps if configured,
// and raises only for a non-empty message.
void TqvCustomEdit::DoValidationError(const String& AErrorText) {
  TAliveToken alive = AliveToken();
  if (!Focused() && GetVisible() && CanFocus()) {
    TValueScope focusLock(FFocusLock, true, alive);
    if (FInnerEdit && !IsInnerEditUnavailable())
      FInnerEdit->GetControl()->SetFocus();
    else
      SetFocus();
    if (alive) SelectAll();
  }
  if (!alive) return;
  if (GetActiveProperties()->GetBeepOnError()) MessageBeep(0);
  if (!AErrorText.empty()) throw Exception(AErrorText);
}

void TqvCustomEdit::SetValidatedDisplayValue(const Variant& Value) {
  TModifiedStateScope saved(this);
  InternalSetDisplayValue(Value);
}

// Posting needs a binding in its modified state and never happens at design time.
bool TqvCustomEdit::CanPostEditValue() { return FDataBinding->GetModified() && !IsDesigning(); }

// In place, OnPostEditValue does the posting and the modified flag is then cleared; standalone,
// the value goes to the binding. EndPostEditValue runs exactly once on either path.
void TqvCustomEdit::PostEditValue() {
  TAliveToken alive = AliveToken();
  BeginPostEditValue();
  try {
    if (FIsInplace) {
      if (OnPostEditValue) OnPostEditValue(this);
      if (alive) SetEditModified(false);
    } else {
      FDataBinding->StoreEditValue(GetEditValue());
    }
  } catch (...) {
    // On failure, the editor is focused and beeps through an empty error text and stays modified,
    // and the exception is rethrown to the caller.
    if (alive) {
      EndPostEditValue();
      // The value stays modified and the error reaches the grid or the application, in place
      // as standalone.
      DoValidationError(String());
    }
    throw;
  }
  if (alive) EndPostEditValue();
}

void TqvCustomEdit::Reset() {
  // Only a value changed since entry can be reverted, and only when the properties allow it.
  if (!FModifiedAfterEnter || !GetActiveProperties()->CanRevertEditValue()) return;
  TAliveToken alive = AliveToken();
  TChangeEventsScope locked(this);
  // Cleared before SetEditValue, and since FUserChange is not set, the restore is treated as a
  // change from code and asks no permission.
  FModifiedAfterEnter = false;
  SetEditValue(FSavedValue);
  if (!alive) return;
  // After the revert, the editor is still modified as a whole (the binding may hold a change),
  // though not modified since entry.
  SetEditModified(true);
  SelectAll();
  // With immediate post, the reverted value is written at once.
  if (alive && GetActiveProperties()->GetImmediatePost() && CanPostEditValue()) PostEditValue();
}

// ---------------------------------------------------------------------------------------------
// Error message

void TqvCustomEdit::PostEditError(const String& AText) {
  if (!HandleAllocated()) throw Exception(AText);  // no window to defer it to
  // Ids increase with each call, so each posted message finds its own queued text.
  const WPARAM id = FNextErrorId++;
  FPendingErrors.emplace_back(id, AText);
  PostMessage(GetHandle(), WM_QV_EDITERROR, id, 0);
}

// Runs when the posted message is dispatched, so the error is raised from the message loop rather
// than from the code that reported it.
void TqvCustomEdit::WMEditError(TMessage& Message) {
  auto it = std::find_if(FPendingErrors.begin(), FPendingErrors.end(),
                         [&](const auto& AEntry) { return AEntry.first == Message.WParam; });
  // An id with no queued text is ignored.
  if (it == FPendingErrors.end()) return;  // not posted by this editor
  String text = std::move(it->second);
  FPendingErrors.erase(it);
  throw Exception(text);
}

// ---------------------------------------------------------------------------------------------
// Keyboard

bool TqvCustomEdit::IsClickKey(Word Key, TShiftState Shift) {
  // The click key only counts when the editor shows at least one button.
  return GetViewInfo()->GetButtonCount() > 0 && ShortCut(Key, Shift) == GetActiveProperties()->GetClickKey();
}

void TqvCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
  TAliveToken alive = AliveToken();
  // The click key bypasses the inherited handler; DoEditKeyDown presses the default button for it.
  if (!IsClickKey(Key, Shift)) inherited::KeyDown(Key, Shift);
  if (alive && Key != 0) DoEditKeyDown(Key, Shift);
}

void TqvCustomEdit::KeyPress(char& Key) {
  TAliveToken alive = AliveToken();
  inherited::KeyPress(Key);
  if (alive && Key != 0) DoEditKeyPress(Key);
}

void TqvCustomEdit::KeyUp(Word& Key, TShiftState Shift) {
  TAliveToken alive = AliveToken();
  inherited::KeyUp(Key, Shift);
  if (alive && Key != 0) DoEditKeyUp(Key, Shift);
}

void TqvCustomEdit::DoAfterKeyDown(Word& Key, TShiftState Shift) {
  if (OnAfterKeyDown) OnAfterKeyDown(this, Key, Shift);
}

// Steps in order: the clear key sets Null as a user change; the click key presses the default
// button; keys that could modify the value need permission; then tab, enter and escape get their
// own handling; and navigation keys the properties do not want are swallowed. Key = 0 marks a key
// as used, and later steps skip it.
void TqvCustomEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TAliveToken alive = AliveToken();
  TqvCustomEditProperties* properties = GetActiveProperties();
  const TShortCut shortCut = ShortCut(Key, Shift);
  if (shortCut != 0 && shortCut == properties->GetClearKey()) {
    TValueScope userChange(FUserChange, true, alive);
    SetEditValue(Null());
    Key = 0;
  }
  if (!alive) return;
  if (Key != 0 && GetViewInfo()->GetButtonCount() > 0 && shortCut == properties->GetClickKey()) {
    // Removes WM_CHAR messages already queued for this window, so the character made by the click
    // key is not typed after the button runs.
    MSG msg;
    while (HandleAllocated() && PeekMessage(&msg, GetHandle(), WM_CHAR, WM_CHAR, PM_REMOVE))
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
    ClickDefaultButton();
    Key = 0;
  }
  if (!alive || Key == 0) return;
  // A refused key still reaches OnAfterKeyDown before it is swallowed.
  if (!ValidateKeyDown(Key, Shift)) {
    DoAfterKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  if (!alive) return;
  properties = GetActiveProperties();
  switch (Key) {
    case VK_TAB:
      // Tab moves focus only without Alt or Ctrl and when the properties do not take the tab
      // themselves. SelectNext starts from the inner control when that is the active one, and goes
      // backwards with Shift.
      if (Focused() && !(Shift & (ssAlt | ssCtrl)) && !properties->WantsTabKey()) {
        DoAfterKeyDown(Key, Shift);
        if (!alive || Key == 0) return;
        Key = 0;
        if (FIsInplace || !HasPopupWindow())
          if (TCustomForm* form = GetParentForm(this))
            form->SelectNext(IsInnerControlActive() ? GetInnerControl() : this, !(Shift & ssShift), true);
        // If focus ended on the editor's own window, it is passed on to the inner edit.
        if (alive && HandleAllocated() && GetFocus() == GetHandle() && FInnerEdit && !IsInnerEditUnavailable())
          FInnerEdit->GetControl()->SetFocus();
      }
      return;
    case VK_RETURN:
      // With ValidateOnEnter, Enter validates (raising on error) and posts when the binding holds
      // a change; the key is consumed either way.
      if (properties->GetValidateOnEnter()) {
        Key = 0;
        TChangeEventsScope locked(this);
        if (ValidateEdit(true) && alive && CanPostEditValue()) PostEditValue();
      }
      break;
    case VK_ESCAPE:
      // Escape is consumed only when there is a modification to revert; otherwise it passes on,
      // for example to close a dialog.
      if (FEditModified) {
        Reset();
        Key = 0;
      }
      break;
    default: break;
  }
  if (!alive) return;
  // VK_PRIOR through VK_DOWN covers Page Up, Page Down, End, Home and the four arrows.
  if (Key >= VK_PRIOR && Key <= VK_DOWN && !GetActiveProperties()->WantsNavigationKeys()) {
    DoAfterKeyDown(Key, Shift);
    Key = 0;
  }
}

bool TqvCustomEdit::ValidateKeyDown(Word& Key, TShiftState Shift) {
  // A key passes when the binding is already modified, when it cannot change the value, or when
  // DoEditing allows the edit.
  return FDataBinding->GetModified() || !CanKeyDownModifyEdit(Key, Shift) || DoEditing();
}

bool TqvCustomEdit::ValidateKeyPress(char& Key) {
  // Control characters below 32, such as backspace (8), skip the character check but still need
  // permission when they can change the value.
  if (static_cast<unsigned char>(Key) >= 32 && !IsValidChar(Key)) Key = 0;
  if (Key != 0 && CanKeyPressModifyEdit(Key) && !FDataBinding->GetModified() && !DoEditing()) Key = 0;
  return Key != 0;
}

// ---------------------------------------------------------------------------------------------
// Focus

bool TqvCustomEdit::IsActiveControl() {
  // True when the editor or its inner control is focused or is its form's active control.
  if (Focused()) return true;
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  TWinControl* active = form->GetActiveControl();
  return active == this || (active && active == GetInnerControl());
}

bool TqvCustomEdit::IsInnerControlActive() {
  TCustomForm* form = GetParentForm(this);
  return form && GetInnerControl() && form->GetActiveControl() == GetInnerControl();
}

// The editor's last entry in the list is replaced by its inner control, and any later entries for
// the inner control are removed. For example [A, Edit, Inner, B] becomes [A, Inner, Inner, B] and
// then [A, Inner, B].
void TqvCustomEdit::GetTabOrderList(std::vector<TWinControl*>& List) {
  inherited::GetTabOrderList(List);
  if (!CanFocus() || !IsInnerControlActive()) return;
  auto self = std::find(List.rbegin(), List.rend(), static_cast<TWinControl*>(this));
  if (self == List.rend()) return;
  *self = GetInnerControl();
  // The inner edit's own entry, after the editor's, goes.
  List.erase(std::remove(self.base(), List.end(), GetInnerControl()), List.end());
}

void TqvCustomEdit::DoEnter() {
  // FFocusLock is set while DoValidationError moves focus, so such focus moves start no new entry.
  if (IsDestroying() || FFocusLock) return;
  TAliveToken alive = AliveToken();
  {
    TModifiedStateScope saved(this);
    inherited::DoEnter();
    if (!alive) return;
    FDataBinding->UpdateDisplayValue();
    // The value at entry is kept for Reset to restore.
    if (GetActiveProperties()->CanRevertEditValue()) FSavedValue = GetEditValue();
    SynchronizeDisplayValue();
  }
  if (!alive) return;
  // Cleared after the block, so a new entry always starts unmodified.
  FModifiedAfterEnter = false;
  RefreshContainerAtCursor(false);
}

void TqvCustomEdit::DoExit() {
  if (IsDestroying() || FFocusLock) return;
  ExitHandling();
}

void TqvCustomEdit::ExitHandling() {
  TAliveToken alive = AliveToken();
  {
    TModifiedStateScope saved(this);
    if (FModifiedAfterEnter) {
      // Change events are held while validating and posting, and fired once when the scope ends.
      TChangeEventsScope locked(this);
      if (!ValidateEdit(true)) return;  // an empty error text: the editor stays as it was
      if (alive && !FIsInplace && CanPostEditValue()) PostEditValue();
    }
    if (!alive) return;
    // The display is reloaded from the binding and refreshed before the inherited exit handlers
    // run.
    FDataBinding->UpdateDisplayValue();
    UpdateDisplayedText();
    RefreshContainerAtCursor(false);
  }
  if (!alive) return;
  inherited::DoExit();
  if (alive) FModifiedAfterEnter = false;
}

void TqvCustomEdit::FocusChanged() {
  if (IsDestroying() || FFocusLock) return;
  // The editor counts as focused only while the application is active, and repeated notices of the
  // same state are dropped.
  const bool focused = Focused() && (!Application || Application->GetActive());
  if (focused == FLastFocused) return;
  FLastFocused = focused;
  TAliveToken alive = AliveToken();
  inherited::FocusChanged();
  if (!alive) return;
  UpdateDisplayedText();
  TCustomForm* form = GetParentForm(this);
  // When the parent form closes modally with a result other than none or mrCancel, a pending edit
  // is validated without raising, and a failure is not reported.
  if (alive && form && !form->GetVisible() && (form->GetFormState() & fsModal) && form->GetModalResult() != 0 &&
      form->GetModalResult() != mrCancel)
    ValidateEdit(false);
}

void TqvCustomEdit::SetFocus() {
  if (IsDesigning() || Focused()) return;
  TAliveToken alive = AliveToken();
  inherited::SetFocus();
  if (!alive) return;
  TWinControl* inner = GetInnerControl();
  // If the editor's own window took focus, it is handed to the inner control through the form, so
  // the form's active control follows.
  if (inner && inner->HandleAllocated() && HandleAllocated() && GetFocus() == GetHandle())
    if (TCustomForm* form = GetParentForm(this)) form->FocusControl(inner);
}

void TqvCustomEdit::CreateHandle() {
  inherited::CreateHandle();
  TWinControl* inner = GetInnerControl();
  // A handle created while the editor's window has focus passes that focus to the inner control
  // when it can take it.
  if (inner && GetFocus() == GetHandle() && inner->CanFocus()) inner->SetFocus();
}

// ---------------------------------------------------------------------------------------------
// Mouse and buttons

bool TqvCustomEdit::IsMouseCaptured() { return HandleAllocated() && GetCapture() == GetHandle(); }

// Returns the visible index of the first button whose bounds contain P, or -1 when none does.
Integer TqvCustomEdit::GetButtonIndexAt(const TPoint& P) const {
  TqvCustomEditViewInfo* viewInfo = GetViewInfo();
  for (Integer i = 0; i < viewInfo->GetButtonCount(); ++i)
    if (viewInfo->GetButton(i)->Bounds.Contains(P)) return i;
  return -1;
}

void TqvCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  // A running click timer means an in-place activation click came just before, so a left press
  // now, if not on a button, is taken as a double click.
  if (Button == mbLeft && FClickTimer && FClickTimer->GetEnabled()) {
    FClickTimer->SetEnabled(false);
    if (GetButtonIndexAt({X, Y}) < 0) DblClick();
    if (!alive) return;
  }
  inherited::MouseDown(Button, Shift, X, Y);
  if (!alive || Button != mbLeft || !IsMouseCaptured()) return;
  const Integer index = GetButtonIndexAt({X, Y});
  // The index is kept only for a pressed button under the mouse while the editor holds the
  // capture.
  if (index >= 0 && GetViewInfo()->GetButton(index)->State == ebbsPressed) FCaptureButtonIndex = index;
}

void TqvCustomEdit::DoCancelMode() {
  TAliveToken alive = AliveToken();
  inherited::DoCancelMode();
  if (!alive || !HandleAllocated() || !GetViewInfo()) return;
  // The pressed index is read before the refresh, which recalculates it with no button held.
  const Integer pressed = GetViewInfo()->PressedButtonIndex;
  FCaptureButtonIndex = -1;
  // Not as a mouse event, which would click a button that was pressed and is hot now.
  RefreshContainer(ScreenToClient(GetCursorScreenPos()), cmbNone, 0, false);
  // A button that was pressed and no longer is gets its button up, without a click.
  if (alive && pressed >= 0 && GetViewInfo()->PressedButtonIndex != pressed) DoButtonUp(pressed);
}

void TqvCustomEdit::DblClick() {
  const TPoint p = ScreenToClient(GetCursorScreenPos());
  // Off the buttons, the double click goes to the inherited handler; on a button, it acts as one
  // more press and click.
  if (GetButtonIndexAt(p) < 0) {
    inherited::DblClick();
    return;
  }
  TAliveToken alive = AliveToken();
  MouseDown(mbLeft, GetCurrentShiftState() | ssLeft, p.X, p.Y);
  if (alive) Click();
}

void TqvCustomEdit::Click() {
  if (IsDestroying()) return;
  // While loading, a click goes through only when CanClickWhileLoading allows it.
  if (HasState(csLoading) && !CanClickWhileLoading()) return;
  inherited::Click();
}

void TqvCustomEdit::MouseLeave(TControl* AControl) {
  TAliveToken alive = AliveToken();
  inherited::MouseLeave(AControl);
  if (!alive) return;
  TqvCustomEditViewInfo* viewInfo = GetViewInfo();
  // Only hot buttons are reset and redrawn; pressed ones keep their state.
  for (Integer i = 0; i < viewInfo->GetButtonCount(); ++i) {
    TqvEditButtonViewInfo* button = viewInfo->GetButton(i);
    if (button->State != ebbsHot) continue;
    button->State = ebbsNormal;
    InvalidateRect(button->Bounds, false);
  }
}

void TqvCustomEdit::ClickDefaultButton() {
  // Only the first button marked Default is clicked; with none, nothing happens.
  TqvCustomEditViewInfo* viewInfo = GetViewInfo();
  for (Integer i = 0; i < viewInfo->GetButtonCount(); ++i)
    if (viewInfo->GetButton(i)->Default) {
      DoButtonClick(i);
      return;
    }
}

void TqvCustomEdit::DoButtonClick(Integer AButtonVisibleIndex) {
  TqvCustomEditProperties* properties = GetActiveProperties();
  // The handler gets the button's ButtonIndex, not the visible index passed in.
  if (properties->OnButtonClick)
    properties->OnButtonClick(this, GetViewInfo()->GetButton(AButtonVisibleIndex)->ButtonIndex);
}

// Compares the old and new view infos. A button pressed before gets a button up, and also a click
// if it is still hot; a newly pressed one gets a button down only if none was pressed before. For
// example, old pressed 1, new pressed -1, hot 1 gives DoButtonUp(1) then DoButtonClick(1).
void TqvCustomEdit::ProcessButtonsStateChange(TqvCustomEditViewInfo* AOldViewInfo) {
  TqvCustomEditViewInfo* viewInfo = GetViewInfo();
  const Integer oldPressed = AOldViewInfo->PressedButtonIndex;
  const Integer pressed = viewInfo->PressedButtonIndex;
  if (oldPressed == pressed && AOldViewInfo->HotButtonIndex == viewInfo->HotButtonIndex) return;
  TAliveToken alive = AliveToken();
  if (oldPressed >= 0) {
    DoButtonUp(oldPressed);
    if (alive && viewInfo->HotButtonIndex == oldPressed) DoButtonClick(oldPressed);
  }
  if (alive && pressed >= 0 && oldPressed < 0) DoButtonDown(pressed);
}

// ---------------------------------------------------------------------------------------------
// View refresh and sizing

TOwned<TqvCustomEditViewData> TqvCustomEdit::CreateViewData() {
  TOwned<TqvCustomEditViewData> viewData = GetActiveProperties()->CreateViewData(GetStyle(), FIsInplace);
  // The view data asks the live editor for its capture and pressed button, with or without an
  // inner edit; only a grid cell has no editor.
  viewData->Edit = this;
  // Without a handle, the view data gets no window handle.
  if (HandleAllocated()) viewData->WindowHandle = GetHandle();
  return viewData;
}

// Scroll bars are passed only while visible; otherwise they are null.
void TqvCustomEdit::InitializeViewData(TqvCustomEditViewData* AViewData) {
  AViewData->Enabled = GetEnabled();
  AViewData->Focused = Focused();
  AViewData->HScrollBar = IsHScrollBarVisible() ? GetHScrollBar() : nullptr;
  AViewData->VScrollBar = IsVScrollBarVisible() ? GetVScrollBar() : nullptr;
  AViewData->InnerEdit = FInnerEdit;
  AViewData->IsDesigning = IsDesigning();
}

bool TqvCustomEdit::IsInnerEditUnavailable() {
  // Unavailable when there is no inner edit, no control behind it, or that control is being
  // destroyed.
  return !FInnerEdit || !FInnerEdit->GetControl() || FInnerEdit->GetControl()->HasState(csDestroying);
}

// Returns true when the view was refreshed. A stale capture index is dropped when the mouse is no
// longer captured. For mouse events, a copy of the old view info lets an unchanged view return
// early and lets button transitions be found afterwards.
bool TqvCustomEdit::RefreshContainer(TPoint P, TqvMouseButton Button, TShiftState Shift, bool AIsMouseEvent) {
  if (!HandleAllocated() || IsDestroying() || !GetViewInfo()) return false;
  if (FCaptureButtonIndex >= 0 && !IsMouseCaptured()) FCaptureButtonIndex = -1;
  TOwned<TqvCustomEditViewInfo> copy;
  if (AIsMouseEvent) {
    copy.reset(static_cast<TqvCustomEditViewInfo*>(FProperties->GetViewInfoClass()->Create()));
    copy->Assign(GetViewInfo());
  }
  TOwned<TqvCustomEditViewData> viewData = CreateViewData();
  InitializeViewData(viewData.get());
  viewData->Calculate(GetCanvas(), GetControlRect(this), P, Button, Shift, GetViewInfo(), AIsMouseEvent);
  const bool showsInner = !IsInnerEditUnavailable() && CanShowInnerEdit();
  const bool changed = GetViewInfo()->Repaint(this, copy.get(), showsInner ? &GetViewInfo()->InnerEditRect : nullptr);
  if (copy && !changed) return false;
  TAliveToken alive = AliveToken();
  SetInnerControlBounds();
  if (!alive) return false;
  {
    // FRepainting makes WndProc answer WM_NCCALCSIZE with 0 while the window region is updated.
    TValueScope repainting(FRepainting, true, alive);
    UpdateWindowRegion();
  }
  if (alive && copy) ProcessButtonsStateChange(copy.get());
  return true;
}

void TqvCustomEdit::RefreshContainerAtCursor(bool AIsMouseEvent) {
  if (!HandleAllocated() || IsDestroying()) return;
  // Refreshes at the hot-track point with no button held, using the current shift keys.
  RefreshContainer(GetHotTrackPoint(this), cmbNone, GetCurrentShiftState(), AIsMouseEvent);
}

// Recalculates the view info only; nothing is repainted or moved.
void TqvCustomEdit::CalculateViewInfoAtCursor() {
  if (!HandleAllocated() || IsDestroying()) return;
  TOwned<TqvCustomEditViewData> viewData = CreateViewData();
  InitializeViewData(viewData.get());
  viewData->Calculate(GetCanvas(), GetControlRect(this), GetHotTrackPoint(this), cmbNone, GetCurrentShiftState(),
                      GetViewInfo(), false);
}

TqvEditSizeProperties TqvCustomEdit::GetAutoSizeConstraints() {
  // Auto size measures a single line at the current width.
  TqvEditSizeProperties size;
  size.MaxLineCount = 1;
  size.Width = GetWidth();
  return size;
}

void TqvCustomEdit::SetInnerControlBounds() {
  if (!HandleAllocated() || !GetViewInfo()) return;
  // A height of 0 from GetEditSize means no size, and the width changes only when CanAutoWidth
  // allows; SetBounds runs only when a dimension differs.
  if (FAutoSize && CanAutoSize()) {
    const TSize size = GetActiveProperties()->GetEditSize(GetCanvas(), GetStyle(), FIsInplace, GetEditValue(),
                                                          GetAutoSizeConstraints());
    const Integer width = CanAutoWidth() ? size.cx : GetWidth();
    if (size.cy > 0 && (width != GetWidth() || size.cy != GetHeight())) SetBounds(GetLeft(), GetTop(), width, size.cy);
  }
  if (FInnerEdit) AdjustInnerEditPosition();
}

void TqvCustomEdit::AdjustInnerEditPosition() {
  if (IsInnerEditUnavailable()) return;
  // The inner edit is placed at the rectangle the last calculation stored in the view info.
  const TRect& r = GetViewInfo()->InnerEditRect;
  FInnerEdit->GetControl()->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  AdjustInnerControl();
}

bool TqvCustomEdit::CanResize(Integer& NewWidth, Integer& NewHeight) {
  bool result = inherited::CanResize(NewWidth, NewHeight);
  // While auto-sized, any resize is given the measured height, except during loading.
  if (FAutoSize && CanAutoSize() && !HasState(csLoading)) {
    const TSize size = GetActiveProperties()->GetEditSize(GetCanvas(), GetStyle(), FIsInplace, GetEditValue(),
                                                          GetAutoSizeConstraints());
    if (size.cy > 0) NewHeight = size.cy;
  }
  return result;
}

void TqvCustomEdit::SetAutoSize(bool Value) {
  // In-place editors keep their size setting; turning auto size off leaves the current size as it
  // is.
  if (FIsInplace || Value == FAutoSize) return;
  FAutoSize = Value;
  if (!Value) return;
  SetInnerControlBounds();
  RefreshContainerAtCursor(false);
}

void TqvCustomEdit::GetVisibleBounds(TRect& R) {
  // The visible bounds are the edit's hot area within the view info bounds.
  R = GetEditHotArea(GetViewInfo(), GetViewInfo()->Bounds);
}

bool TqvCustomEdit::CanUseMouseWheel(TShiftState Shift) {
  // A standalone editor always takes the wheel; an in-place one only with UseMouseWheel or while
  // Ctrl is held.
  return !FIsInplace || GetActiveProperties()->GetUseMouseWheel() || (Shift & ssCtrl);
}

void TqvCustomEdit::ThemeChanged() {
  // The solid brush cache is dropped so that colours from the new theme are used.
  ResetSolidBrushCache();
  inherited::ThemeChanged();
}

void TqvCustomEdit::Paint() { GetViewInfo()->Draw(GetCanvas()); }

// ---------------------------------------------------------------------------------------------
// Inner edit

IqvCustomInnerEdit* TqvCustomEdit::CreateInnerEdit() {
  TqvInnerEditClass innerClass = GetInnerEditClass();
  if (!innerClass) return nullptr;
  // Returns null when there is no inner edit class or the created object does not implement the
  // inner edit interface.
  return dynamic_cast<IqvCustomInnerEdit*>(innerClass->Create(this));
}

void TqvCustomEdit::InitializeInnerEdit() {
  FInnerEdit->SetParent(this);
  FInnerEdit->SetOnChange([this](TObject* Sender) { InnerEditChange(Sender); });
}

// Passes each message to the saved procedure; with none saved, the message is dropped.
void TqvCustomEdit::InnerEditWindowProc(TMessage& Message) {
  if (FPrevInnerEditWindowProc) FPrevInnerEditWindowProc(Message);
}

void TqvCustomEdit::HookInnerEditWindowProc() {
  // The flag keeps a second hook from saving this editor's own lambda as the previous procedure.
  if (IsInnerEditUnavailable() || FInnerEditHooked) return;
  TWinControl* control = FInnerEdit->GetControl();
  FPrevInnerEditWindowProc = control->WindowProc;
  control->WindowProc = [this](TMessage& Message) { InnerEditWindowProc(Message); };
  FInnerEditHooked = true;
}

void TqvCustomEdit::UnhookInnerEditWindowProc() {
  if (!FInnerEditHooked) return;
  FInnerEditHooked = false;
  // The previous procedure is restored only if the control is still usable; the flag and saved
  // procedure are cleared either way.
  if (!IsInnerEditUnavailable()) FInnerEdit->GetControl()->WindowProc = std::move(FPrevInnerEditWindowProc);
  FPrevInnerEditWindowProc = nullptr;
}

// ---------------------------------------------------------------------------------------------
// In-place activation

void TqvCustomEdit::Activate(TqvCustomEditData*& AEditData) {
  // The caller's pointer is a reference: edit data created here is handed back for reuse on the
  // next activation.
  if (!AEditData && GetEditDataClass()) AEditData = GetEditDataClass()->Create(this);
  FEditData = AEditData;
  TAliveToken alive = AliveToken();
  // Edit data marked cleared is reset once, and the mark is removed.
  if (FEditData && FEditData->GetCleared()) {
    ResetEditData();
    FEditData->SetCleared(false);
  }
  SetVisible(true);
  if (!alive) return;
  if (HandleAllocated() && CanFocus()) {
    SetFocus();
    // Auto select applies only when the editor could take focus.
    if (alive && GetActiveProperties()->GetAutoSelect()) SelectAll();
  }
  if (!alive) return;
  SynchronizeDisplayValue();
  // Activation leaves the editor unmodified.
  if (alive) SetEditModified(false);
}

void TqvCustomEdit::ActivateByKey(char AKey, TqvCustomEditData*& AEditData) {
  // The hook lasts only for this activation; TFinally removes it even if Activate throws.
  HookInnerEditWindowProc();
  TFinally unhook([this] { UnhookInnerEditWindowProc(); });
  Activate(AEditData);
  // The activating key is typed into the editor only when CanPassActivationKey accepts it.
  if (CanPassActivationKey(AKey)) SendCharToEdit(this, AKey);
}

void TqvCustomEdit::ActivateByMouse(TShiftState Shift, Integer X, Integer Y, TqvCustomEditData*& AEditData) {
  TAliveToken alive = AliveToken();
  Activate(AEditData);
  if (!alive) return;
  ReplayMouse(Shift, X, Y);
  // Starts the click timer, so a quick second press counts as a double click.
  if (alive && FClickTimer) FClickTimer->SetEnabled(true);
}

// X and Y are in the parent's client coordinates and are converted to the editor's. The press
// becomes a button down if ssLeft is in Shift, otherwise a button up. LPARAM holds x in the low
// word and y in the high word, so (10, 20) packs to 0x0014000A, and negative coordinates keep
// their 16-bit form.
void TqvCustomEdit::ReplayMouse(TShiftState Shift, Integer X, Integer Y) {
  TWinControl* parent = GetParent();
  TPoint p{X, Y};
  if (parent) p = ScreenToClient(parent->ClientToScreen(p));
  const UINT msg = (Shift & ssLeft) ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  const LPARAM pos = (static_cast<LPARAM>(static_cast<Word>(p.Y)) << 16) | static_cast<Word>(p.X);
  SendMessage(GetHandle(), msg, ShiftStateToMouseKeys(Shift), pos);
}

bool TqvCustomEdit::Deactivate() {
  // Validation raises on error, and the display is resynchronised only when the value passed.
  const bool valid = ValidateEdit(true);
  if (valid) SynchronizeDisplayValue();
  return valid;
}

// ---------------------------------------------------------------------------------------------
// Messages, menu, actions

void TqvCustomEdit::WMClipboard(TMessage& Message) {
  TAliveToken alive = AliveToken();
  switch (Message.Msg) {
    case WM_COPY: CopyToClipboard(); break;
    case WM_CUT: {
      // FUserChange makes the resulting value change ask permission; on a read-only editor, cut
      // only copies.
      TValueScope userChange(FUserChange, true, alive);
      if (GetActiveProperties()->GetReadOnly())
        CopyToClipboard();
      else
        CutToClipboard();
      break;
    }
    case WM_PASTE:
      // Paste is ignored on a read-only editor.
      if (!GetActiveProperties()->GetReadOnly()) {
        TValueScope userChange(FUserChange, true, alive);
        PasteFromClipboard();
      }
      break;
    default: break;
  }
}

void TqvCustomEdit::WndProc(TMessage& Message) {
  // Only during UpdateWindowRegion is the non-client size request answered with 0 instead of going
  // through the normal handling.
  if (Message.Msg == WM_NCCALCSIZE && FRepainting) {
    Message.Result = 0;
    return;
  }
  inherited::WndProc(Message);
}

void TqvCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_COPY:
    case WM_CUT:
    case WM_PASTE: WMClipboard(Message); return;
    case WM_QV_EDITERROR: WMEditError(Message); return;
    case CM_SHOWINGCHANGED:
      inherited::Dispatch(Message);
      // The inner control is placed again each time the editor becomes showing.
      if (GetShowing()) SetInnerControlBounds();
      return;
    case CM_SYSCOLORCHANGE:
      ResetSolidBrushCache();
      inherited::Dispatch(Message);
      return;
    default: inherited::Dispatch(Message);
  }
}

TPopupMenu* TqvCustomEdit::GetPopupMenu() {
  // With no assigned menu, the default menu is built again on each call and the previous one is
  // freed.
  if (TPopupMenu* menu = inherited::GetPopupMenu()) return menu;
  FreeAndNil(FDefaultPopupMenu);
  FDefaultPopupMenu = GetDefaultPopupMenu();
  return FDefaultPopupMenu;
}

bool TqvCustomEdit::ExecuteAction(TBasicAction* Action) {
  // The binding gets the action only when the inherited handling did not take it.
  return inherited::ExecuteAction(Action) || FDataBinding->ExecuteAction(Action);
}

bool TqvCustomEdit::UpdateAction(TBasicAction* Action) {
  return inherited::UpdateAction(Action) || FDataBinding->UpdateAction(Action);
}

TqvEditDataBindingClass TqvCustomEdit::GetDataBindingClass() const { return &TqvEditDataBinding::StaticClass(); }
