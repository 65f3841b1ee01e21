// What the inner edit window of text editors adds to the shared inner-edit layer: unused keys on
// to the editor's after-key-down handler, Enter and Tab kept from the window, clipboard messages
// through the editor, a select-all announced to the editor, input-method characters, alignment,
// echo mode and margins.
#include "editors/qvTextEdit.h"
#include "platform/rtl/SysUtils.h"

// Routes the inner edit's window messages through Dispatch to one handler per message, and most
// handlers let the container act first. Container calls can destroy this edit, so each handler
// then checks an alive token before it touches the object again. A snapshot of text and selection,
// taken before a key or character is handled, decides afterwards whether that key changed
// anything. While input-method characters are being delivered, a nonzero pending count makes the
// helper read and store selection start and length in saved fields instead of the window.
QJ_IMPLEMENT_CLASS(TqvCustomInnerTextEditHelper)
QJ_IMPLEMENT_CLASS(TqvCustomInnerTextEdit)

namespace {

// The platform's code page is single-byte: no byte leads a double-byte character.
bool IsLeadByte(unsigned char) { return false; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TqvCustomInnerTextEditHelper

void TqvCustomInnerTextEditHelper::SetEditValue(const Variant& Value) {
  TqvCustomInnerTextEdit* edit = GetEdit();
  const String old = edit->GetInnerText();
  const String text = VarToStr(Value);
  edit->SetInnerText(text);
  // The change event fires only at design time, and only when the text really differs, so setting
  // the same value raises nothing.
  if (edit->HasState(csDesigning) && text != old && edit->OnChange) edit->OnChange(edit);
}

TqvEditEchoMode TqvCustomInnerTextEditHelper::GetEchoMode() { return GetEdit()->GetEchoMode(); }
char TqvCustomInnerTextEditHelper::GetPendingTrailByte() { return GetEdit()->GetPendingTrailByte(); }
void TqvCustomInnerTextEditHelper::SetEchoMode(TqvEditEchoMode Value) { GetEdit()->SetEchoMode(Value); }

Integer TqvCustomInnerTextEditHelper::GetSelLength() {
  // While input-method characters are pending, this returns the value saved in WMImeChar, so
  // callers see the selection as it was before the characters arrived.
  return GetEdit()->GetPendingCharCount() > 0 ? FSavedSelLength : inherited::GetSelLength();
}

Integer TqvCustomInnerTextEditHelper::GetSelStart() {
  return GetEdit()->GetPendingCharCount() > 0 ? FSavedSelStart : inherited::GetSelStart();
}

void TqvCustomInnerTextEditHelper::SetAlignment(TAlignment Value) {
  TqvCustomTextEdit* container = GetEdit()->GetContainer();
  // With UseLeftAlignmentOnEditing set on the container's properties, any requested alignment
  // becomes left.
  if (container && container->GetProperties()->GetUseLeftAlignmentOnEditing()) Value = taLeftJustify;
  inherited::SetAlignment(Value);
}

void TqvCustomInnerTextEditHelper::SetSelLength(Integer Value) {
  // Without a window handle the new value is dropped and nothing is stored.
  if (!GetEdit()->HandleAllocated()) return;
  // While characters are pending the value is only stored; WMChar applies it after the last
  // character if find selection is on.
  if (GetEdit()->GetPendingCharCount() > 0)
    FSavedSelLength = Value;
  else
    inherited::SetSelLength(Value);
}

void TqvCustomInnerTextEditHelper::SetSelStart(Integer Value) {
  if (!GetEdit()->HandleAllocated()) return;
  if (GetEdit()->GetPendingCharCount() > 0)
    FSavedSelStart = Value;
  else
    inherited::SetSelStart(Value);
}

// ---------------------------------------------------------------------------------------------
// Construction

TqvCustomInnerTextEdit::TqvCustomInnerTextEdit(TComponent* AOwner) : TqvInnerTextEditBase(AOwner) {
  FHelper = MakeOwned<TqvCustomInnerTextEditHelper>(this);
  WhileCreating([this] {
    SetParentFont(false);
    UpdateEchoMode();
  });
}

TqvCustomInnerTextEdit::~TqvCustomInnerTextEdit() { FHelper.reset(); }

void TqvCustomInnerTextEdit::SetEchoMode(TqvEditEchoMode Value) {
  // An unchanged mode returns early, so the password character is not set again.
  if (Value == FEchoMode) return;
  FEchoMode = Value;
  UpdateEchoMode();
}

// Only eemPassword masks with '*'; every other mode sets the null character, which turns masking
// off.
void TqvCustomInnerTextEdit::UpdateEchoMode() { SetPasswordChar(FEchoMode == eemPassword ? '*' : '\0'); }

void TqvCustomInnerTextEdit::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // All three alignment bits are cleared first, so a style inherited with right or center set
  // cannot combine with the new choice.
  Params.Style &= ~(ES_LEFT | ES_RIGHT | ES_CENTER);
  switch (TCustomEdit::GetAlignment()) {
    case taRightJustify: Params.Style |= ES_RIGHT; break;
    case taCenter: Params.Style |= ES_CENTER; break;
    default: Params.Style |= ES_LEFT; break;
  }
  // ES_AUTOHSCROLL lets the text scroll sideways past the visible width instead of stopping at the
  // edge.
  Params.Style |= ES_AUTOHSCROLL;
}

void TqvCustomInnerTextEdit::CreateHandle() {
  // The container's saved child region is cleared before the new window exists.
  if (TqvCustomTextEdit* container = GetContainer()) container->ClearSavedChildControlRegion();
  inherited::CreateHandle();
}

void TqvCustomInnerTextEdit::CreateWnd() {
  inherited::CreateWnd();
  SetMargins();
}

void TqvCustomInnerTextEdit::SetMargins() {
  if (HandleAllocated())
    SendMessage(GetHandle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(0, 1));
}

Integer TqvCustomInnerTextEdit::GetCaretCharIndex() {
  if (!HandleAllocated()) return 0;
  return static_cast<Integer>(SendMessage(GetHandle(), EM_GETCARETINDEX, 0, 0));
}

// ---------------------------------------------------------------------------------------------
// Keys: the container first

void TqvCustomInnerTextEdit::KeyPress(char& Key) {
  SetKeyHandled(false);
  // Tab becomes 0, so neither the container nor the base sees it, and the key ends marked handled.
  if (Key == '\t') Key = 0;
  TAliveToken alive = AliveToken();
  TqvCustomTextEdit* container = GetContainer();
  if (container && Key != 0) container->KeyPress(Key);
  // The container's KeyPress may have destroyed this edit, so nothing is touched unless the token
  // is still alive.
  if (!alive) return;
  container = GetContainer();
  // Enter is swallowed when the editor is inplace, when beep-on-Enter is off, or when that Enter
  // just closed the popup. The flag is cleared so only that one Enter is eaten.
  if (Key == '\r' && container &&
      (container->IsInplace() || !container->GetBeepOnEnter() || container->FCloseUpByEnter)) {
    Key = 0;
    container->FCloseUpByEnter = false;
  }
  // A swallowed key is marked handled, which stops WMChar from clearing the find selection for it.
  if (Key != 0)
    inherited::KeyPress(Key);
  else
    SetKeyHandled(true);
}

void TqvCustomInnerTextEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_TAB) Key = 0;
  inherited::KeyUp(Key, Shift);
}

TqvCustomInnerTextEdit::TSavedState TqvCustomInnerTextEdit::SaveState() {
  TSavedState state;
  state.Text = GetInnerText();
  state.SelLength = FHelper->GetSelLength();
  state.SelStart = FHelper->GetSelStart();
  return state;
}

bool TqvCustomInnerTextEdit::HasStateChanged(const TSavedState& AState) {
  // Text is compared with AnsiSameText, which ignores case, so typing that only changes "abc" to
  // "ABC" counts as no change.
  return !AnsiSameText(AState.Text, GetInnerText()) || AState.SelLength != FHelper->GetSelLength() ||
         AState.SelStart != FHelper->GetSelStart();
}

void TqvCustomInnerTextEdit::WMKeyDown(TMessage& Message) {
  TqvCustomTextEdit* container = GetContainer();
  Word key = static_cast<Word>(Message.WParam);
  const TShiftState shift = KeyDataToShiftState(Message.LParam);
  // With the popup open, lookup navigation keys go to the list first; a zero result means the list
  // took the key and the edit never sees it.
  if (container && container->HasPopupWindow() && container->GetProperties()->IsLookupNavigationKey(key, shift)) {
    IqvTextEditLookupData* lookup = container->GetILookupData();
    if (TWinControl* list = lookup ? lookup->GetList() : nullptr) {
      if (SendMessage(list->GetHandle(), WM_KEYDOWN, Message.WParam, Message.LParam) == 0) return;
    }
  }
  const TSavedState state = SaveState();
  SetKeyHandled(false);
  TAliveToken alive = AliveToken();
  inherited::Dispatch(Message);
  if (!alive || GetKeyHandled()) return;
  // WParam is read again because handlers may have zeroed the key.
  key = static_cast<Word>(Message.WParam);
  container = GetContainer();
  // The after-key-down handler gets only keys that survived, were not sent internally by the
  // container, and left text and selection exactly as they were.
  if (container && key != 0 && !container->IsSendingInternalKey() && !HasStateChanged(state))
    container->DoAfterKeyDown(key, shift);
}

void TqvCustomInnerTextEdit::WMChar(TMessage& Message) {
  const TSavedState state = SaveState();
  SetKeyHandled(false);
  TAliveToken alive = AliveToken();
  inherited::Dispatch(Message);
  if (!alive) return;
  TqvCustomTextEdit* container = GetContainer();
  // The count drops only while it is positive. For a count of 2, the first WM_CHAR leaves 1 and
  // the second reaches 0, which restores the saved selection if find selection is on.
  if (FPendingCharCount > 0 && --FPendingCharCount == 0 && container && container->GetFindSelection()) {
    TCustomEdit::SetSelStart(FHelper->FSavedSelStart);
    TCustomEdit::SetSelLength(FHelper->FSavedSelLength);
  }
  if (!container) return;
  container->SetLookupUpdating(false);
  // A character that changed text or selection without being handled ends the find selection.
  if (!GetKeyHandled() && HasStateChanged(state)) container->SetFindSelection(false);
}

void TqvCustomInnerTextEdit::WMImeChar(TMessage& Message) {
  // The high byte of WParam is the lead byte and the low byte is the trail byte. Since IsLeadByte
  // returns false, doubleByte is false and only the trail byte is sent.
  const auto lead = static_cast<unsigned char>((Message.WParam >> 8) & 0xFF);
  const auto trail = static_cast<unsigned char>(Message.WParam & 0xFF);
  const bool doubleByte = lead != 0 && IsLeadByte(lead);
  FPendingTrailByte = static_cast<char>(trail);
  FPendingCharCount = doubleByte ? 2 : 1;
  // The selection is captured before any character is sent, so the helper reports the selection
  // from before the insertion.
  FHelper->FSavedSelStart = TCustomEdit::GetSelStart();
  FHelper->FSavedSelLength = TCustomEdit::GetSelLength();
  // What the platform's default handling does: the character arrives as WM_CHAR messages.
  TAliveToken alive = AliveToken();
  if (doubleByte) SendMessage(GetHandle(), WM_CHAR, lead, Message.LParam);
  if (alive) SendMessage(GetHandle(), WM_CHAR, trail, Message.LParam);
  // The count is reset to 0 even if WMChar never brought it to 0, so later selection calls reach
  // the window again.
  if (alive) FPendingCharCount = 0;
}

void TqvCustomInnerTextEdit::WMClipboard(TMessage& Message) {
  TqvCustomTextEdit* container = GetContainer();
  if (!container) {
    inherited::Dispatch(Message);
    return;
  }
  // Read-only blocks paste and clear, but cut still goes to the container.
  if (Message.Msg != WM_CUT && GetReadOnly()) return;
  // The container applies the change through its editing style, MaxLength and validation.
  container->Perform(Message.Msg, 0, 0);
}

void TqvCustomInnerTextEdit::EMSetSel(TMessage& Message) {
  // Start 0 with end -1 is the edit control's select-all request, and only that request notifies
  // the container first.
  const bool all = Message.WParam == 0 && Message.LParam == -1;
  TAliveToken alive = AliveToken();
  if (TqvCustomTextEdit* container = GetContainer(); all && container) container->BeforeSelectAll();
  if (alive) inherited::Dispatch(Message);
}

void TqvCustomInnerTextEdit::WMGetDlgCode(TMessage& Message) {
  inherited::Dispatch(Message);
  Message.Result |= DLGC_WANTCHARS;
  // The high bit of GetKeyState means Ctrl is down, so Ctrl+Tab is left to the dialog while plain
  // Tab stays with the edit.
  if (!(GetKeyState(VK_CONTROL) & 0x8000)) Message.Result |= DLGC_WANTTAB;
  TqvCustomTextEdit* container = GetContainer();
  // Inplace editors, and editors with the popup open, ask for all keys so Enter and Escape reach
  // the edit instead of the dialog.
  if (container && (container->IsInplace() || container->HasPopupWindow())) Message.Result |= DLGC_WANTALLKEYS;
}

void TqvCustomInnerTextEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN: WMKeyDown(Message); return;
    case WM_CHAR: WMChar(Message); return;
    case WM_IME_CHAR: WMImeChar(Message); return;
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR: WMClipboard(Message); return;
    case WM_GETDLGCODE: WMGetDlgCode(Message); return;
    case EM_SETSEL: EMSetSel(Message); return;
    case WM_CONTEXTMENU:
      // The context menu reaches the base only without a container or when the container's
      // CanShowInnerEdit allows it.
      if (TqvCustomTextEdit* container = GetContainer(); !container || container->CanShowInnerEdit())
        inherited::Dispatch(Message);
      return;
    // Background erasing is reported as done without drawing anything, and WM_NCPAINT returns 0
    // without reaching the base.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_NCPAINT: Message.Result = 0; return;
    case WM_SIZE:
      inherited::Dispatch(Message);
      // Margins are sent again after each resize, just as after each new window.
      SetMargins();
      return;
    default: inherited::Dispatch(Message);
  }
}
