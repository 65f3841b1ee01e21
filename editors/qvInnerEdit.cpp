// The layer the inner edit windows of the text editor and the memo editor share, made for both.
// Calls to the editor go through its text-edit base, which admits this layer.
#include "editors/qvInnerEdit.h"

#include "editors/qvMemo.h"
#include "editors/qvTextEdit.h"
#include "platform/rtl/Scopes.h"

// ---------------------------------------------------------------------------------------------
// Construction and placement

template <class TEditBase, class TContainer>
TqvInnerEditControl<TEditBase, TContainer>::TqvInnerEditControl(TComponent* AOwner) : TEditBase(AOwner) {
  // WhileCreating holds FCreating at true while this lambda runs, so any SetBounds call that these
  // property setters cause returns at once instead of moving the window.
  WhileCreating([this] {
    this->SetTabStop(false);
    this->SetBorderStyle(bsNone);
    // Adds csDoubleClicks to the existing style bits rather than replacing them, so that DblClick
    // fires and can be passed on to the editor.
    this->SetControlStyle(this->GetControlStyle() | csDoubleClicks);
    this->SetParentColor(true);
  });
}

template <class TEditBase, class TContainer>
TContainer* TqvInnerEditControl<TEditBase, TContainer>::GetContainer() {
  // An editor that is being destroyed counts as no editor. Every forwarding method below then
  // falls back to the platform behaviour or does nothing while the editor is torn down.
  auto* container = As<TContainer>(this->GetOwner());
  return container && !container->IsDestroying() ? container : nullptr;
}

template <class TEditBase, class TContainer>
void TqvInnerEditControl<TEditBase, TContainer>::LockBounds(bool ALock) {
  // Locks nest as a count. An unlock at zero is ignored, so an extra unlock never drives the count
  // negative. For example, lock, lock, unlock leaves the count at 1, and the bounds stay locked.
  if (ALock)
    ++FBoundsLockCount;
  else if (FBoundsLockCount > 0)
    --FBoundsLockCount;
}

template <class TEditBase, class TContainer>
void TqvInnerEditControl<TEditBase, TContainer>::WhileCreating(const std::function<void()>& AStep) {
  // FCreating is true only for the lifetime of this scope object, which covers the whole call to
  // AStep.
  TValueScope creating(FCreating, true, this->AliveToken());
  AStep();
}

template <class TEditBase, class TContainer>
void TqvInnerEditControl<TEditBase, TContainer>::SetBounds(Integer ALeft, Integer ATop, Integer AWidth,
                                                           Integer AHeight) {
  // A blocked call is dropped, not queued: the window keeps its old bounds, and nothing reapplies
  // the requested ones when the lock is released.
  if (FCreating || FBoundsLockCount > 0) return;
  TContainer* container = GetContainer();
  if (!container) {
    // With no live editor there is no alignment to lock and no editor to notify, so the platform
    // SetBounds runs directly.
    TEditBase::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  // The editor's alive token is taken before the move, because the base SetBounds can run code
  // that ends the editor. BoundsApplied is reached only if the editor still exists afterwards.
  TAliveToken containerAlive = container->AliveToken();
  {
    // The editor's control alignment stays locked only during the base SetBounds, so the editor
    // does not re-align in response to this move. The scope ends before BoundsApplied runs.
    TLockSwitchScope<TContainer, &TContainer::LockAlignControls> aligning(container);
    TEditBase::SetBounds(ALeft, ATop, AWidth, AHeight);
  }
  if (containerAlive) BoundsApplied(container);
}

template <class TEditBase, class TContainer>
void TqvInnerEditControl<TEditBase, TContainer>::CreateParams(TCreateParams& Params) {
  TEditBase::CreateParams(Params);
  // Frame styles are cleared after the base class has set them from its properties, so the window
  // never draws its own frame inside the editor.
  Params.Style &= ~(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME);
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

// ---------------------------------------------------------------------------------------------
// Events the editor sees as its own

template <class TEditBase, class TContainer>
bool TqvInnerEditControl<TEditBase, TContainer>::CanFocus() {
  // The editor decides whether the inner window can take focus; without an editor the platform
  // rule applies.
  TqvCustomTextEdit* container = GetContainer();
  return container ? container->CanFocusEx() : TEditBase::CanFocus();
}

template <class TEditBase, class TContainer>
void TqvInnerEditControl<TEditBase, TContainer>::Click() {
  // The base Click may run handlers that destroy this window. The token is checked before
  // GetContainer, which reads this window's owner.
  TAliveToken alive = this->AliveToken();
  TEditBase::Click();
  if (alive)
    if (TqvCustomTextEdit* container = GetContainer()) container->Click();
}

template <class TEditBase, class TContainer>
void TqvInnerEditControl<TEditBase, TContainer>::DblClick() {
  TAliveToken alive = this->AliveToken();
  TEditBase::DblClick();
  if (alive)
    if (TqvCustomTextEdit* container = GetContainer()) container->DblClick();
}

template <class TEditBase, class TContainer>
void TqvInnerEditControl<TEditBase, TContainer>::MouseDown(TMouseButton Button, TShiftState Shift, Integer X,
                                                           Integer Y) {
  TAliveToken alive = this->AliveToken();
  TEditBase::MouseDown(Button, Shift, X, Y);
  // Editor coordinates are the window's client coordinates plus its Left and Top. For example, X =
  // 5 in a window at Left = 3 reaches the editor as 8.
  TqvCustomTextEdit* container = alive ? GetContainer() : nullptr;
  if (container) container->InnerControlMouseDown(Button, Shift, X + this->GetLeft(), Y + this->GetTop());
}

template <class TEditBase, class TContainer>
void TqvInnerEditControl<TEditBase, TContainer>::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = this->AliveToken();
  TEditBase::MouseMove(Shift, X, Y);
  if (alive)
    if (TqvCustomTextEdit* container = GetContainer())
      container->MouseMove(Shift, X + this->GetLeft(), Y + this->GetTop());
}

template <class TEditBase, class TContainer>
void TqvInnerEditControl<TEditBase, TContainer>::MouseUp(TMouseButton Button, TShiftState Shift, Integer X,
                                                         Integer Y) {
  TAliveToken alive = this->AliveToken();
  TEditBase::MouseUp(Button, Shift, X, Y);
  if (alive)
    if (TqvCustomTextEdit* container = GetContainer())
      container->MouseUp(Button, Shift, X + this->GetLeft(), Y + this->GetTop());
}

template <class TEditBase, class TContainer>
void TqvInnerEditControl<TEditBase, TContainer>::DragOver(TObject* Source, Integer X, Integer Y, TDragState State,
                                                          bool& Accept) {
  // There is no base call here: only the editor sets Accept, and without an editor Accept keeps
  // the value the caller passed in.
  if (TqvCustomTextEdit* container = GetContainer())
    container->DragOver(Source, X + this->GetLeft(), Y + this->GetTop(), State, Accept);
}

template <class TEditBase, class TContainer>
void TqvInnerEditControl<TEditBase, TContainer>::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (TqvCustomTextEdit* container = GetContainer())
    container->DragDrop(Source, X + this->GetLeft(), Y + this->GetTop());
}

template <class TEditBase, class TContainer>
TPopupMenu* TqvInnerEditControl<TEditBase, TContainer>::GetPopupMenu() {
  TqvCustomTextEdit* container = GetContainer();
  // The editor's pop-up menu is shown over the inner window.
  return container ? container->GetPopupMenu() : TEditBase::GetPopupMenu();
}

template <class TEditBase, class TContainer>
bool TqvInnerEditControl<TEditBase, TContainer>::ExecuteAction(TBasicAction* Action) {
  // The platform edit's own action handling comes first. Only an action it leaves unhandled goes
  // to the editor's data binding, and without an editor the result is false.
  if (TEditBase::ExecuteAction(Action)) return true;
  TqvCustomTextEdit* container = GetContainer();
  return container && container->GetDataBinding()->ExecuteAction(Action);
}

template <class TEditBase, class TContainer>
bool TqvInnerEditControl<TEditBase, TContainer>::UpdateAction(TBasicAction* Action) {
  if (TEditBase::UpdateAction(Action)) return true;
  TqvCustomTextEdit* container = GetContainer();
  return container && container->GetDataBinding()->UpdateAction(Action);
}

// ---------------------------------------------------------------------------------------------
// Keys: the editor first

template <class TEditBase, class TContainer>
void TqvInnerEditControl<TEditBase, TContainer>::KeyDown(Word& Key, TShiftState Shift) {
  // The editor sees the key before the platform edit. If it sets Key to 0, the platform edit never
  // sees the key, and FKeyHandled records that it was consumed. If the editor's handler destroyed
  // the window, the method returns without touching any field.
  FKeyHandled = false;
  TAliveToken alive = this->AliveToken();
  if (TqvCustomTextEdit* container = GetContainer()) container->KeyDown(Key, Shift);
  if (!alive) return;
  if (Key != 0)
    TEditBase::KeyDown(Key, Shift);
  else
    FKeyHandled = true;
}

template <class TEditBase, class TContainer>
void TqvInnerEditControl<TEditBase, TContainer>::KeyUp(Word& Key, TShiftState Shift) {
  FKeyHandled = false;
  TAliveToken alive = this->AliveToken();
  TqvCustomTextEdit* container = GetContainer();
  // Unlike KeyDown, the editor is skipped here when Key is already 0.
  if (container && Key != 0) container->KeyUp(Key, Shift);
  if (!alive) return;
  if (Key != 0)
    TEditBase::KeyUp(Key, Shift);
  else
    FKeyHandled = true;
}

// ---------------------------------------------------------------------------------------------
// Messages

template <class TEditBase, class TContainer>
void TqvInnerEditControl<TEditBase, TContainer>::WMFocus(TMessage& Message) {
  // The platform handles the focus message first. The editor is told afterwards, and only if this
  // window survived and is not being destroyed.
  TAliveToken alive = this->AliveToken();
  TEditBase::Dispatch(Message);
  if (!alive || this->HasState(csDestroying)) return;
  TqvCustomTextEdit* container = GetContainer();
  if (!container) return;
  // For WM_SETFOCUS, WParam is the window that lost focus. When that window is the editor itself,
  // focus merely moved inward and the editor is not notified. HandleAllocated is checked first so
  // that reading the editor's handle does not create one.
  const bool fromContainer = Message.Msg == WM_SETFOCUS && container->HandleAllocated() &&
                             reinterpret_cast<HWND>(Message.WParam) == container->GetHandle();
  if (!fromContainer) container->FocusChanged();
}

template <class TEditBase, class TContainer>
void TqvInnerEditControl<TEditBase, TContainer>::WndProc(TMessage& Message) {
  // The editor-specific press handling runs only while a live editor exists; otherwise every
  // message goes straight to the platform WndProc.
  if (GetContainer() && this->DispatchPressWithoutDragWait(Message)) return;
  TEditBase::WndProc(Message);
}

template <class TEditBase, class TContainer>
void TqvInnerEditControl<TEditBase, TContainer>::MousePressTaken(TMouseButton Button, TShiftState Shift, Integer X,
                                                                 Integer Y) {
  // The editor receives the press in its own coordinates, along with this window as the source.
  if (TqvCustomTextEdit* container = GetContainer())
    container->InnerControlPressTaken(this, Button, Shift, X + this->GetLeft(), Y + this->GetTop());
}

template <class TEditBase, class TContainer>
void TqvInnerEditControl<TEditBase, TContainer>::Dispatch(TMessage& Message) {
  // Focus messages and CM_MOUSELEAVE get extra handling; every other message follows the platform
  // path unchanged.
  switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: WMFocus(Message); return;
    case CM_MOUSELEAVE: {
      TAliveToken alive = this->AliveToken();
      TEditBase::Dispatch(Message);
      if (alive)
        if (TqvCustomTextEdit* container = GetContainer()) container->RefreshContainerAtCursor(true);
      return;
    }
    default: TEditBase::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// TqvInnerEditHelper

template <class TInner>
TWinControl* TqvInnerEditHelper<TInner>::GetControl() {
  // The helper's control is the inner window itself, not the editor.
  return FEdit;
}

template <class TInner>
TqvContainer* TqvInnerEditHelper<TInner>::GetControlContainer() {
  return FEdit->GetContainer();
}

template <class TInner>
Variant TqvInnerEditHelper<TInner>::GetEditValue() {
  return FEdit->GetText();
}

template <class TInner>
TNotifyEvent TqvInnerEditHelper<TInner>::GetOnChange() {
  return FEdit->OnChange;
}

template <class TInner>
bool TqvInnerEditHelper<TInner>::GetReadOnly() {
  return FEdit->GetReadOnly();
}

template <class TInner>
void TqvInnerEditHelper<TInner>::LockBounds(bool ALock) {
  FEdit->LockBounds(ALock);
}

template <class TInner>
void TqvInnerEditHelper<TInner>::SafelySetFocus() {
  // AutoSelect is switched off while focus is set, so that focusing does not select all the text.
  // The previous setting is put back when the method leaves, but only if the window still exists.
  const bool autoSelect = FEdit->GetAutoSelect();
  FEdit->SetAutoSelect(false);
  TAliveToken alive = FEdit->AliveToken();
  TFinally restore([&] {
    if (alive) FEdit->SetAutoSelect(autoSelect);
  });
  FEdit->SetFocus();
}

template <class TInner>
void TqvInnerEditHelper<TInner>::SetParent(TWinControl* AParent) {
  FEdit->SetParent(AParent);
}

template <class TInner>
void TqvInnerEditHelper<TInner>::SetOnChange(TNotifyEvent Handler) {
  FEdit->OnChange = std::move(Handler);
}

template <class TInner>
void TqvInnerEditHelper<TInner>::SetReadOnly(bool Value) {
  FEdit->SetReadOnly(Value);
}

template <class TInner>
void TqvInnerEditHelper<TInner>::CopyToClipboard() {
  // Without a handle nothing is copied, and no handle is created.
  if (FEdit->HandleAllocated()) SendMessage(FEdit->GetHandle(), WM_COPY, 0, 0);
}

template <class TInner>
TAlignment TqvInnerEditHelper<TInner>::GetAlignment() {
  // The qualified TCustomEdit:: calls skip any override in TInner and reach the platform edit's
  // own accessors directly.
  return FEdit->TCustomEdit::GetAlignment();
}

template <class TInner>
bool TqvInnerEditHelper<TInner>::GetAutoSelect() {
  return FEdit->TCustomEdit::GetAutoSelect();
}

template <class TInner>
TEditCharCase TqvInnerEditHelper<TInner>::GetCharCase() {
  return FEdit->TCustomEdit::GetCharCase();
}

template <class TInner>
bool TqvInnerEditHelper<TInner>::GetHideSelection() {
  return FEdit->TCustomEdit::GetHideSelection();
}

template <class TInner>
bool TqvInnerEditHelper<TInner>::GetKeyHandled() {
  return FEdit->GetKeyHandled();
}

template <class TInner>
Integer TqvInnerEditHelper<TInner>::GetMaxLength() {
  return FEdit->TCustomEdit::GetMaxLength();
}

template <class TInner>
bool TqvInnerEditHelper<TInner>::GetOEMConvert() {
  return FEdit->TCustomEdit::GetOEMConvert();
}

template <class TInner>
Integer TqvInnerEditHelper<TInner>::GetSelLength() {
  // Selection reads need a window handle. Without one they report an empty selection (0 here, 0
  // for SelStart, an empty string for SelText), and the selection setters below do nothing.
  return FEdit->HandleAllocated() ? FEdit->TCustomEdit::GetSelLength() : 0;
}

template <class TInner>
Integer TqvInnerEditHelper<TInner>::GetSelStart() {
  return FEdit->HandleAllocated() ? FEdit->TCustomEdit::GetSelStart() : 0;
}

template <class TInner>
String TqvInnerEditHelper<TInner>::GetSelText() {
  return FEdit->HandleAllocated() ? FEdit->TCustomEdit::GetSelText() : String();
}

template <class TInner>
void TqvInnerEditHelper<TInner>::SelectAll() {
  if (FEdit->HandleAllocated()) FEdit->TCustomEdit::SelectAll();
}

template <class TInner>
void TqvInnerEditHelper<TInner>::SetAlignment(TAlignment Value) {
  FEdit->TCustomEdit::SetAlignment(Value);
}

template <class TInner>
void TqvInnerEditHelper<TInner>::SetAutoSelect(bool Value) {
  FEdit->TCustomEdit::SetAutoSelect(Value);
}

template <class TInner>
void TqvInnerEditHelper<TInner>::SetCharCase(TEditCharCase Value) {
  FEdit->TCustomEdit::SetCharCase(Value);
}

template <class TInner>
void TqvInnerEditHelper<TInner>::SetHideSelection(bool Value) {
  FEdit->TCustomEdit::SetHideSelection(Value);
}

template <class TInner>
void TqvInnerEditHelper<TInner>::SetKeyHandled(bool Value) {
  FEdit->SetKeyHandled(Value);
}

template <class TInner>
void TqvInnerEditHelper<TInner>::SetMaxLength(Integer Value) {
  FEdit->TCustomEdit::SetMaxLength(Value);
}

template <class TInner>
void TqvInnerEditHelper<TInner>::SetOEMConvert(bool Value) {
  FEdit->TCustomEdit::SetOEMConvert(Value);
}

template <class TInner>
void TqvInnerEditHelper<TInner>::SetSelLength(Integer Value) {
  if (FEdit->HandleAllocated()) FEdit->TCustomEdit::SetSelLength(Value);
}

template <class TInner>
void TqvInnerEditHelper<TInner>::SetSelStart(Integer Value) {
  if (FEdit->HandleAllocated()) FEdit->TCustomEdit::SetSelStart(Value);
}

template <class TInner>
void TqvInnerEditHelper<TInner>::SetSelText(const String& Value) {
  if (FEdit->HandleAllocated()) FEdit->TCustomEdit::SetSelText(Value);
}

// ---------------------------------------------------------------------------------------------
// The two inner windows

template class TqvInnerEditControl<TCustomEdit, TqvCustomTextEdit>;
// The template bodies exist only in this file, so these explicit instantiations are the only
// combinations that link. Any other TEditBase, TContainer or TInner would leave unresolved
// symbols.
template class TqvInnerEditControl<TCustomMemo, TqvCustomMemo>;
template class TqvInnerEditHelper<TqvCustomInnerTextEdit>;
template class TqvInnerEditHelper<TqvCustomInnerMemo>;
