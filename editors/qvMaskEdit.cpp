// The mask edit: properties (mask, kind, the cached mode for display texts, validation) and the
// control that hands keys, paste, cut and focus changes to its mode.
#include "editors/qvMaskEdit.h"
#include "platform/forms/Clipbrd.h"
#include "platform/rtl/Scopes.h"

// Error text for a masked value that fails validation, looked up through
// GetLocalizedResourceString.
const TResourceString sqvMaskEditInvalidEditValue{62030, "The edit value is invalid"};

QJ_IMPLEMENT_CLASS(EqvMaskEditError)
QJ_IMPLEMENT_CLASS(TqvCustomMaskEditProperties)
QJ_IMPLEMENT_CLASS(TqvMaskEditProperties)
QJ_IMPLEMENT_CLASS(TqvCustomMaskEdit)
QJ_IMPLEMENT_CLASS(TqvMaskEdit)
QJ_IMPLEMENT_CLASS(TqvEditRepositoryMaskItem)

namespace {

// A namespace-scope object that registers the mask edit properties class as an edit kind with its
// display text name.
const TqvEditKindRegistration MaskEditRegistration(&TqvMaskEditProperties::StaticClass(),
                                                   &sqvEditDisplayTextMaskEdit);

// Every kind other than the standard one uses the regular-expression mask language.
bool IsRegExprKind(TqvEditMaskKind AKind) { return AKind != emkStandard; }

}  // namespace

// An empty mask, or one made only of NUL, tab, newline, form feed, carriage return and space,
// counts as blank; a blank mask means the edit is not masked.
bool IsBlankMask(const String& AMask) {
  for (char c : AMask)
    if (c != '\0' && c != '\t' && c != '\n' && c != '\f' && c != '\r' && c != ' ') return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// TqvCustomMaskEditProperties

TqvCustomMaskEditProperties::TqvCustomMaskEditProperties(TPersistent* AOwner) : TqvCustomTextEditProperties(AOwner) {
  // Mask edits validate on Enter by default.
  SetValidateOnEnter(true);
}

TqvCustomMaskEditProperties::~TqvCustomMaskEditProperties() { FCachedMode.reset(); }

TqvCustomEditClass TqvCustomMaskEditProperties::ContainerClass() { return &TqvMaskEdit::StaticClass(); }

void TqvCustomMaskEditProperties::Assign(TPersistent* Source) {
  auto* source = As<TqvCustomMaskEditProperties>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  // Each setter below calls Changed; the update scope brackets them together.
  TUpdateScope update(this);
  inherited::Assign(Source);
  // The kind is set before the mask, because SetEditMask compiles the mask with the current kind.
  SetMaskKind(source->FMaskKind);
  SetEditMask(source->FEditMask);
  SetCaseInsensitive(source->FCaseInsensitive);
  // Copied directly, without a Changed call.
  FIgnoreMaskBlank = source->FIgnoreMaskBlank;
  SetShowBlanksAndLiteralsAlways(source->FShowBlanksAndLiteralsAlways);
}

String TqvCustomMaskEditProperties::GetEditMask() const {
  // A blank standard mask falls back to the default values provider's mask; without a provider the
  // result is empty.
  if (FMaskKind == emkStandard && IsBlankMask(FEditMask)) {
    IqvEditDefaultValuesProvider* provider = GetDefaultValuesProvider();
    return provider ? provider->DefaultEditMask() : String();
  }
  return FEditMask;
}

// Goes through GetEditMask, so a provider's default mask also makes the edit masked.
bool TqvCustomMaskEditProperties::IsMasked() const { return !IsBlankMask(GetEditMask()); }

TOwned<TqvMaskEditCustomMode> TqvCustomMaskEditProperties::CreateMode(TqvEditMaskKind AKind, const String& AMask) {
  // The mode has no edit owner, only these properties, and is compiled at once, so compile errors
  // propagate to the caller.
  TOwned<TqvMaskEditCustomMode> mode(GetMaskEditModeClass(AKind)->Create(nullptr, this));
  mode->Compile(AMask);
  return mode;
}

void TqvCustomMaskEditProperties::SetEditMask(const String& Value) {
  // A value equal to the effective mask is stored without compiling and without a Changed call.
  if (Value == GetEditMask()) {
    FEditMask = Value;
    return;
  }
  CreateMode(FMaskKind, Value);  // a mask that does not compile raises here; nothing changed
  FEditMask = Value;
  Changed();
}

void TqvCustomMaskEditProperties::SetMaskKind(TqvEditMaskKind Value) {
  if (FMaskKind == Value) return;
  FMaskKind = Value;
  Changed();
}

void TqvCustomMaskEditProperties::SetCaseInsensitive(bool Value) {
  // A non-normal char case forces case insensitivity whatever Value says.
  FCaseInsensitive = GetCharCase() != ecNormal || Value;
  Changed();
}

void TqvCustomMaskEditProperties::SetShowBlanksAndLiteralsAlways(bool Value) {
  if (FShowBlanksAndLiteralsAlways == Value) return;
  FShowBlanksAndLiteralsAlways = Value;
  Changed();
}

void TqvCustomMaskEditProperties::SetCharCase(TEditCharCase Value) {
  // Upper or lower case turns case insensitivity on; going back to normal leaves it as it was.
  if (Value != ecNormal) FCaseInsensitive = true;
  inherited::SetCharCase(Value);
}

// A masked edit stores 0 instead of Value, so the result depends on the mask being set first.
void TqvCustomMaskEditProperties::SetMaxLength(Integer Value) { inherited::SetMaxLength(IsMasked() ? 0 : Value); }

// Lookup data is used only without a mask.
bool TqvCustomMaskEditProperties::UseLookupData() const { return !IsMasked() && inherited::UseLookupData(); }

TqvEditDisplayFormatOptions TqvCustomMaskEditProperties::GetDisplayFormatOptions() const {
  // A masked edit drops the provider's display format.
  return IsMasked() ? 0 : dfoUseProviderFormat;
}

bool TqvCustomMaskEditProperties::IsEditValueValid(Variant& AEditValue, bool AEditFocused) {
  // Masked values always pass here; their real check is in ValidateDisplayValue.
  return IsMasked() || inherited::IsEditValueValid(AEditValue, AEditFocused);
}

TqvMaskEditCustomMode* TqvCustomMaskEditProperties::CachedMode() {
  const String mask = GetEditMask();
  // The cache is rebuilt when the kind's mode class or the effective mask differs from it; a blank
  // mask leaves it empty, so callers must check IsMasked first.
  if (!FCachedMode || FCachedMode->ClassType() != GetMaskEditModeClass(FMaskKind) || FCachedMode->GetMask() != mask) {
    FCachedMode.reset();
    if (!IsBlankMask(mask)) FCachedMode = CreateMode(FMaskKind, mask);
  }
  return FCachedMode.get();
}

void TqvCustomMaskEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                      bool AEditFocused) {
  if (!IsMasked()) {
    inherited::PrepareDisplayValue(AEditValue, ADisplayValue, AEditFocused);
    return;
  }
  const String text = VarToStr(AEditValue);
  TqvMaskEditCustomMode* mode = CachedMode();
  // Focus, a regular-expression kind or the show-always option select GetFormattedText; otherwise
  // GetDisplayText is used.
  if (AEditFocused || mode->GetMaskKind() != emkStandard || FShowBlanksAndLiteralsAlways)
    ADisplayValue = mode->GetFormattedText(text);
  else
    ADisplayValue = mode->GetDisplayText(text);
}

void TqvCustomMaskEditProperties::ValidateDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                                                       TObject* AEdit) {
  // An error already raised is kept; otherwise masked text is checked by a mode and unmasked text
  // passes.
  if (!AError) {
    if (IsMasked()) {
      auto* edit = As<TqvCustomMaskEdit>(AEdit);
      // The edit's own mode is reused when it holds the same mask, else the cached one is used.
      TqvMaskEditCustomMode* mode = edit && edit->GetMode()->GetMask() == GetEditMask() ? edit->GetMode() : CachedMode();
      AError = !mode->IsTextValid(VarToStr(ADisplayValue));
      if (AError) AErrorText = GetLocalizedResourceString(&sqvMaskEditInvalidEditValue);
    } else {
      AError = false;
    }
  }
  // The inherited validation runs in every case.
  inherited::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// ---------------------------------------------------------------------------------------------
// TqvCustomMaskEdit: construction and mode

TqvCustomMaskEdit::TqvCustomMaskEdit(TComponent* AOwner, bool AIsInplace) : TqvCustomTextEdit(AOwner, AIsInplace) {}

TqvCustomMaskEdit::~TqvCustomMaskEdit() { FMode.reset(); }

TqvCustomEditPropertiesClass TqvCustomMaskEdit::PropertiesClass() { return &TqvCustomMaskEditProperties::StaticClass(); }

TqvCustomEditPropertiesClass TqvMaskEdit::PropertiesClass() { return &TqvMaskEditProperties::StaticClass(); }

void TqvCustomMaskEdit::AfterConstruction() {
  inherited::AfterConstruction();
  // Every edit starts in standard mode; PropertiesChanged below replaces it when the kind differs.
  FMode.reset(TqvMaskEditStandardMode::StaticClass().Create(this, GetProperties()));
  GetProperties()->SetEmptyMaskText(String());
  PropertiesChanged(GetActiveProperties());
}

// The new mode inherits char case and echo mode from the old one but no mask, so the caller
// compiles one into it.
void TqvCustomMaskEdit::ReplaceMode(TqvEditMaskKind AKind) {
  TOwned<TqvMaskEditCustomMode> mode(GetMaskEditModeClass(AKind)->Create(this, GetProperties()));
  mode->SetCharCase(FMode->GetCharCase());
  mode->SetEchoMode(FMode->GetEchoMode());
  FMode = std::move(mode);
}

void TqvCustomMaskEdit::RepositoryItemChanged() {
  inherited::RepositoryItemChanged();
  // The repository item may have brought another properties object, so the mode is rebound to it.
  if (FMode) FMode->SetProperties(GetProperties());
}

void TqvCustomMaskEdit::UpdateCachedDisplayText() {
  String text;
  GetDisplayValue(text);
  // InternalGetText returns this cache, so it must be refreshed after every change of text or
  // mask.
  FCachedDisplayText = FMode ? FMode->GetDisplayText(text) : text;
}

void TqvCustomMaskEdit::PropertiesChanged(TObject* Sender) {
  // Before the mode exists, or while the edit is being destroyed, only the base class handles the
  // change.
  if (!FMode || IsDestroying()) {
    inherited::PropertiesChanged(Sender);
    return;
  }
  TqvCustomMaskEditProperties* properties = GetProperties();
  FMode->SetProperties(properties);
  Integer selStart = 0, selLength = 0;
  bool kindChanged = false, caseChanged = false, maskChanged = false, echoChanged = false;
  {
    // Changed notifications are locked while this block adjusts the properties, so its own setters
    // do not start another round.
    TLockSwitchScope<TqvCustomEditProperties, &TqvCustomEditProperties::SetChangedLocked> changedLocked(properties);
    // The mask is read before a kind change can clear it.
    const String mask = properties->GetEditMask();
    maskChanged = FMode->GetMask() != mask;
    kindChanged = FMode->GetMaskKind() != properties->GetMaskKind();
    caseChanged = properties->GetCharCase() != FMode->GetCharCase();
    echoChanged = properties->GetEchoMode() != FMode->GetEchoMode();
    bool maskCleared = false;
    if (kindChanged) {
      // Switching between the standard and the regular-expression languages clears the mask, so
      // the new mode first compiles an empty one.
      if (IsRegExprKind(FMode->GetMaskKind()) != IsRegExprKind(properties->GetMaskKind())) {
        // The classic and the regular-expression languages do not share masks.
        properties->SetEditMask(String());
        maskCleared = true;
      }
      ReplaceMode(properties->GetMaskKind());
      FMode->Compile(properties->GetEditMask());
      if (properties->IsMasked()) FMode->RefreshInnerText();
      properties->SetEmptyMaskText(properties->IsMasked() ? FMode->GetEmptyText() : String());
    }
    if (maskChanged) {
      // A masked edit gets no maximum length, matching SetMaxLength.
      properties->SetMaxLength(0);
      FMode->Compile(mask);
      if (maskCleared) properties->SetEditMask(mask);  // kind and mask changed together keep the mask
      if (!IsBlankMask(mask)) {
        FMode->RefreshInnerText();
      } else if (FMode->GetMaskKind() == emkStandard && GetInnerTextEdit() &&
                 GetInnerTextEdit()->GetSelLength() == 1) {
        GetInnerTextEdit()->SetSelLength(0);
      }
      properties->SetEmptyMaskText(properties->IsMasked() ? FMode->GetEmptyText() : String());
    }
    if (caseChanged) {
      if (properties->GetCharCase() == ecNormal) {
        // Back to normal case, the inner edit stops converting, and a masked text is rebuilt
        // through the mode.
        if (IqvInnerTextEdit* inner = GetInnerTextEdit()) inner->SetCharCase(ecNormal);
        // Without a mask the typed text stays as the text edit keeps it.
        if (properties->IsMasked()) FMode->RefreshInnerText();
      }
      FMode->SetCharCase(properties->GetCharCase());
    }
    if (echoChanged && GetInnerTextEdit()) {
      // The selection is saved here and restored after inherited handling when echo mode changed.
      selStart = GetInnerTextEdit()->GetSelStart();
      selLength = GetInnerTextEdit()->GetSelLength();
    }
    // A pending value is applied only to a masked edit that has a non-null edit value or no usable
    // inner edit.
    if (properties->IsMasked() && (IsInnerEditUnavailable() || !VarIsNull(GetEditValue()))) FMode->ApplyPendingValue();
  }
  if (auto* regExprMode = As<TqvMaskEditRegExprMode>(FMode.get()))
    regExprMode->GetExpression()->SetCaseInsensitive(properties->GetCaseInsensitive());
  TAliveToken alive = AliveToken();
  inherited::PropertiesChanged(Sender);
  // Stops when inherited handling destroyed the edit.
  if (!alive) return;
  if (echoChanged) {
    if (IqvInnerTextEdit* inner = GetInnerTextEdit()) {
      inner->SetSelStart(selStart);
      inner->SetSelLength(selLength);
    }
    FMode->SetEchoMode(properties->GetEchoMode());
  }
  // Any change to kind, case or mask alters the display text, so the cache is rebuilt.
  if (kindChanged || caseChanged || maskChanged) UpdateCachedDisplayText();
}

// ---------------------------------------------------------------------------------------------
// TqvCustomMaskEdit: values and texts

void TqvCustomMaskEdit::InnerEditChange(TObject* Sender) {
  // The cache is refreshed before listeners hear of the change, so a handler reading Text sees the
  // new display text.
  UpdateCachedDisplayText();
  inherited::InnerEditChange(Sender);
}

String TqvCustomMaskEdit::InternalGetText() {
  return IsMasked() && FMode ? FCachedDisplayText : inherited::InternalGetText();
}

bool TqvCustomMaskEdit::InternalSetText(const String& AText) {
  if (!IsMasked() || !FMode) return inherited::InternalSetText(AText);
  TAliveToken alive = AliveToken();
  // The raw text becomes the edit value first; the refreshed cached display text is then assigned
  // as the edit value.
  SetEditValue(AText);
  if (alive) AssignEditValue(FCachedDisplayText);
  return true;
}

void TqvCustomMaskEdit::InternalSetDisplayValue(const Variant& Value) {
  if (!IsMasked() || !FMode || HasState(csLoading)) {
    inherited::InternalSetDisplayValue(Value);
    return;
  }
  const String text = VarToStr(Value);
  String shown;
  // Same choice as PrepareDisplayValue, but driven by the edit's actual focus.
  if (IsEditFocused() || FMode->GetMaskKind() != emkStandard || GetProperties()->GetShowBlanksAndLiteralsAlways())
    shown = FMode->GetFormattedText(text);
  else
    shown = FMode->GetDisplayText(text);
  TAliveToken alive = AliveToken();
  inherited::InternalSetDisplayValue(shown);
  if (!alive) return;
  String current;
  GetDisplayValue(current);
  // The mode learns the text as the inner edit now holds it, which may differ from what was passed
  // in.
  FMode->TextAssigned(current);
}

void TqvCustomMaskEdit::DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) {
  if (IsMasked() && FMode)
    AEditValue = FMode->GetDisplayText(VarToStr(ADisplayValue));
  else
    inherited::DisplayToEditValue(ADisplayValue, AEditValue, AEditFocused);
}

void TqvCustomMaskEdit::SynchronizeDisplayValue() {
  TAliveToken alive = AliveToken();
  inherited::SynchronizeDisplayValue();
  if (!alive || !FMode || !IsMasked()) return;
  String current;
  GetDisplayValue(current);
  FMode->TextAssigned(current);
}

void TqvCustomMaskEdit::Loaded() {
  inherited::Loaded();
  if (!IsMasked() || !FMode) return;
  // Change events stay locked while the loaded text is reformatted through the mask; the TFinally
  // unlocks them even if formatting throws.
  LockChangeEvents(true);
  TFinally unlocked([this] { LockChangeEvents(false, false); });
  String current;
  GetDisplayValue(current);
  InternalSetDisplayValue(current);
}

// ---------------------------------------------------------------------------------------------
// TqvCustomMaskEdit: selection, clipboard, mouse and focus

void TqvCustomMaskEdit::SetSelStart(Integer Value) {
  inherited::SetSelStart(Value);
  // The mode is told after the caret has moved.
  if (FMode) FMode->CaretMoved();
}

void TqvCustomMaskEdit::SetSelLength(Integer Value) {
  inherited::SetSelLength(Value);
  if (FMode) FMode->CaretMoved();
}

void TqvCustomMaskEdit::CutToClipboard() {
  if (!IsMasked() || !FMode) {
    inherited::CutToClipboard();
    return;
  }
  // Cutting in a masked edit copies first, then deletes through the mode.
  CopyToClipboard();
  // A mode that lets Delete through leaves the removal of the selection to the inner edit.
  TAliveToken alive = AliveToken();
  if (FMode->PressDelete() && alive) SendKeyToSelf(VK_DELETE);
}

void TqvCustomMaskEdit::PasteFromClipboard() {
  if (!IsMasked() || !FMode) {
    inherited::PasteFromClipboard();
    return;
  }
  // Non-text clipboard contents are ignored.
  if (!Clipboard()->HasFormat(CF_TEXT)) return;
  const String text = Clipboard()->GetAsText();
  // The mode hears the paste length before insertion and gets AfterPaste once the text is in,
  // unless the edit was destroyed meanwhile.
  FMode->SetPasteLength(Integer(text.size()));
  FMode->BeforePaste();
  TAliveToken alive = AliveToken();
  // The inherited SetSelText is called directly, so this class's override does not prepare the
  // paste a second time.
  inherited::SetSelText(text);
  if (alive) FMode->AfterPaste();
}

void TqvCustomMaskEdit::SetSelText(const String& AText) {
  if (!IsMasked() || !FMode) {
    inherited::SetSelText(AText);
    return;
  }
  FMode->SetPasteLength(Integer(AText.size()));
  FMode->BeforePaste();
  TAliveToken alive = AliveToken();
  inherited::SetSelText(AText);
  if (alive) FMode->AfterPaste();
}

void TqvCustomMaskEdit::DoEnter() {
  // With auto-select on, the mode prepares before the base DoEnter selects the text.
  if (FMode && GetProperties()->GetAutoSelect()) FMode->PrepareSelectAll();
  inherited::DoEnter();
}

void TqvCustomMaskEdit::BeforeSelectAll() {
  if (IsMasked() && FMode) FMode->PrepareSelectAll();
}

void TqvCustomMaskEdit::DblClick() {
  if (FMode) FMode->PrepareSelectAll();
  inherited::DblClick();
}

void TqvCustomMaskEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && FMode) FMode->CaretMoved();
  inherited::MouseDown(Button, Shift, X, Y);
}

void TqvCustomMaskEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if ((Shift & ssLeft) && FMode) {
    // FShiftFlag is true only while the mode handles the caret move of a left-button drag.
    TValueScope shift(FShiftFlag, true, AliveToken());
    FMode->CaretMoved();
  }
  inherited::MouseMove(Shift, X, Y);
}

// ---------------------------------------------------------------------------------------------
// TqvCustomMaskEdit: keys

void TqvCustomMaskEdit::SendKeyToSelf(Word AKey) {
  TWinControl* inner = GetInnerControl();
  if (!inner || !inner->HandleAllocated()) return;
  // FInternalKey marks the synthetic key, so the key handlers let it through without consulting
  // the mode.
  TValueScope internal(FInternalKey, true, AliveToken());
  SendMessage(inner->GetHandle(), WM_KEYDOWN, AKey, 0);
}

void TqvCustomMaskEdit::SendCharToSelf(char AChar) {
  TWinControl* inner = GetInnerControl();
  if (!inner || !inner->HandleAllocated()) return;
  TValueScope internal(FInternalKey, true, AliveToken());
  // The character is widened as unsigned so codes above 127 are not sign-extended.
  SendMessage(inner->GetHandle(), WM_CHAR, static_cast<unsigned char>(AChar), 0);
}

void TqvCustomMaskEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (!IsMasked() || !FMode) {
    inherited::DoEditKeyDown(Key, Shift);
    return;
  }
  // A key that fails validation goes to the after-key-down handlers and is dropped.
  if (!ValidateKeyDown(Key, Shift)) {
    DoAfterKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  // Synthetic keys reach the inner edit unchanged.
  if (FInternalKey) return;
  if (Key == VK_TAB) {
    inherited::DoEditKeyDown(Key, Shift);
    return;
  }
  // Shift extends the selection in the mode's handling of the keys below.
  FShiftFlag = (Shift & ssShift) != 0;
  TAliveToken alive = AliveToken();
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
      // Up and Down are handed to the after-key-down handlers and consumed unless a popup window
      // is open.
      if (!HasPopupWindow()) {
        DoAfterKeyDown(Key, Shift);
        Key = 0;
      }
      break;
    case VK_LEFT:
      if (Shift & ssCtrl) {
        // Ctrl+Left sends a synthetic Home to the inner edit; the key itself passes on only if the
        // mode's PressHome allows it.
        SendKeyToSelf(VK_HOME);
        if (alive && !FMode->PressHome()) Key = 0;
      } else {
        // The edge is read before PressLeft moves the caret; a blocked key at the left edge still
        // reaches the after-key-down handlers.
        const bool atEdge = FMode->AtLeftEdge();
        if (!FMode->PressLeft()) {
          if (atEdge && alive) DoAfterKeyDown(Key, Shift);
          Key = 0;
        }
      }
      break;
    case VK_RIGHT:
      if (Shift & ssCtrl) {
        SendKeyToSelf(VK_END);
        if (alive && !FMode->PressEnd()) Key = 0;
      } else {
        const bool atEdge = FMode->AtRightEdge();
        if (!FMode->PressRight()) {
          if (atEdge && alive) DoAfterKeyDown(Key, Shift);
          Key = 0;
        }
      }
      break;
    case VK_DELETE:
      // Plain Delete asks the mode; Shift+Delete with no selection acts as Backspace, and with a
      // selection it passes on unchanged.
      if (!(Shift & ssShift)) {
        if (!FMode->PressDelete()) Key = 0;
      } else if (GetInnerTextEdit() && GetInnerTextEdit()->GetSelLength() == 0) {
        FShiftFlag = false;  // a Backspace: nothing is extended
        if (!FMode->PressBackspace()) Key = 0;
      }
      break;
    case VK_HOME:
      if (!FMode->PressHome()) Key = 0;
      break;
    case VK_END:
      if (!FMode->PressEnd()) Key = 0;
      break;
    default: break;
  }
  // Keys the mode let through reach the inner edit, unless the edit was destroyed.
  if (alive && Key != 0) inherited::DoEditKeyDown(Key, Shift);
}

void TqvCustomMaskEdit::DoEditKeyPress(char& Key) {
  if (!IsMasked() || !FMode) {
    inherited::DoEditKeyPress(Key);
    return;
  }
  // Tab, Esc and characters that fail validation are dropped from the key press stream.
  if (Key == '\t' || Key == '\x1B' || !ValidateKeyPress(Key)) {
    Key = 0;
    return;
  }
  // Enter and synthetic characters pass unchanged.
  if (Key == '\r' || FInternalKey) return;
  // Select All and the clipboard keys are the inner edit's, as in the text edit.
  if (Key == '\x01' || Key == '\x03' || Key == '\x16' || Key == '\x18') {
    inherited::DoEditKeyPress(Key);
    return;
  }
  // Backspace and every other character go to the mode, whose result says whether the inner edit
  // may take the key.
  const bool pass = Key == '\b' ? FMode->PressBackspace() : FMode->PressChar(Key);
  if (!pass) Key = 0;
}

void TqvCustomMaskEdit::DoEditKeyUp(Word& Key, TShiftState Shift) {
  // The key up of a synthetic key is not reported to the base class.
  if (!FInternalKey) inherited::DoEditKeyUp(Key, Shift);
}
