// The pocket calculator: button table, engine, layout and sizing, painting, keys and mouse.
#include "editors/qvCalc.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/Clipbrd.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvCustomCalculator)

const TResourceString sqvCalcError{62700, "Error"};

namespace {

// TColor keeps red in its low byte and blue in its third byte, so these values match their names.
constexpr TColor kMaroon = 0x000080, kRed = 0x0000FF, kBlue = 0xFF0000, kNavy = 0x800000;

struct TButtonDefinition {
  const char* Caption;
  TColor Color;
};

// Indexed by TqvCalcButtonKind: CreateButtons gives entry i the kind i, so the order must follow
// the enumeration. The "," caption is replaced by the locale's decimal separator.
constexpr TButtonDefinition kButtonDefinitions[qvCalcButtonCount] = {
    {"Back", kMaroon}, {"CE", kMaroon}, {"C", kMaroon},   {"MC", kRed},    {"MR", kRed},  {"MS", kRed},
    {"M+", kRed},      {"0", kBlue},    {"1", kBlue},     {"2", kBlue},    {"3", kBlue},  {"4", kBlue},
    {"5", kBlue},      {"6", kBlue},    {"7", kBlue},     {"8", kBlue},    {"9", kBlue},  {"+/-", kBlue},
    {",", kBlue},      {"/", kRed},     {"*", kRed},      {"-", kRed},     {"+", kRed},   {"sqrt", kNavy},
    {"%", kNavy},      {"1/x", kNavy},  {"=", kRed}};

// The main block, rows 1..4 by columns 0..4.
constexpr TqvCalcButtonKind kMainBlock[4][5] = {{cbNum7, cbNum8, cbNum9, cbDiv, cbSqrt},
                                                {cbNum4, cbNum5, cbNum6, cbMul, cbPercent},
                                                {cbNum1, cbNum2, cbNum3, cbSub, cbRev},
                                                {cbNum0, cbSign, cbDecimal, cbAdd, cbEqual}};
// Rows 1..4 of the left column; row 0 holds the wide C, CE and Back buttons, placed by
// LayoutButtons.
constexpr TqvCalcButtonKind kMemoryColumn[4] = {cbMC, cbMR, cbMS, cbMP};

// The reference design the automatic sizing scales: 198 x 131 pixels at a button height of 22.
constexpr Integer kBaseButtonHeight = 22, kBaseButtonWidth = 28, kBaseGap = 3, kBaseFontSize = 8;
constexpr Integer kBaseClientWidth = 198, kBaseClientHeight = 131;
constexpr Integer kFocusRectInset = 3;
constexpr Integer kBoldFontSize = 10;

// These range tests rely on the enumeration order matching the table: digits cbNum0..cbNum9,
// operations cbDiv..cbAdd and memory keys cbMC..cbMP are each contiguous.
bool IsDigitButton(TqvCalcButtonKind AKind) { return AKind >= cbNum0 && AKind <= cbNum9; }
bool IsArithmeticOperation(TqvCalcButtonKind AKind) { return AKind >= cbDiv && AKind <= cbAdd; }
bool IsMemoryButton(TqvCalcButtonKind AKind) { return AKind >= cbMC && AKind <= cbMP; }
bool IsExponentText(const String& AText) { return AText.find_first_of("Ee") != String::npos; }

// Characters from KeyPress: digit d gives cbNum0 + d (for example '7' gives cbNum7), '@' is the
// square root, Enter is "=", Backspace is Back, Escape is C, and anything else is cbNone.
TqvCalcButtonKind CharToButton(char AChar) {
  if (AChar >= '0' && AChar <= '9') return TqvCalcButtonKind(cbNum0 + (AChar - '0'));
  if (AChar == FormatSettings().DecimalSeparator) return cbDecimal;
  switch (AChar) {
    case '/': return cbDiv;
    case '*': return cbMul;
    case '-': return cbSub;
    case '+': return cbAdd;
    case '@': return cbSqrt;
    case '%': return cbPercent;
    case '=':
    case '\r': return cbEqual;
    case '\b': return cbBack;
    case '\x1B': return cbClear;
    default: return cbNone;
  }
}

// Virtual keys from KeyDown: with Ctrl, L, R, M and P are MC, MR, MS and M+; without Ctrl, R is
// 1/x and C is C. Ctrl+C gives cbNone, so the copy character reaches KeyPress.
TqvCalcButtonKind KeyToButton(Word AKey, TShiftState AShift) {
  const bool ctrl = (AShift & ssCtrl) != 0;
  switch (AKey) {
    case VK_BACK: return cbBack;
    case VK_DELETE: return cbCancel;
    case VK_ESCAPE: return cbClear;
    case VK_F9: return cbSign;
    case VK_RETURN: return cbEqual;
    case 'C': return ctrl ? cbNone : cbClear;
    case 'R': return ctrl ? cbMR : cbRev;
    case 'L': return ctrl ? cbMC : cbNone;
    case 'M': return ctrl ? cbMS : cbNone;
    case 'P': return ctrl ? cbMP : cbNone;
    default: return cbNone;
  }
}

// The characters KeyPress receives for Ctrl+C and Ctrl+V.
constexpr char kCopyChar = '\x03', kPasteChar = '\x16';

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TqvCustomCalculator::TqvCustomCalculator(TComponent* AOwner) : TqvControl(AOwner) {
  SetControlStyle(csCaptureMouse | csOpaque);
  SetColor(clBtnFace);
  SetParentColor(false);
  SetTabStop(true);
  SetKeys(dkBit(dkArrows) | dkBit(dkChars) | dkBit(dkTab) | dkBit(dkAllKeys));
  // The buttons must exist before Reset, because Reset sets the Disabled flags of MC and MR and
  // invalidates their bounds.
  CreateButtons();
  Reset();
}

TqvCustomCalculator::~TqvCustomCalculator() = default;

void TqvCustomCalculator::CreateButtons() {
  for (Integer i = 0; i < qvCalcButtonCount; ++i) {
    TqvCalcButton& button = FButtons[i];
    button.Kind = TqvCalcButtonKind(i);
    button.Caption = kButtonDefinitions[i].Caption;
    button.Color = kButtonDefinitions[i].Color;
  }
  // The decimal button shows the same locale separator that CharToButton and ButtonClick use.
  FButtons[cbDecimal].Caption = String(1, FormatSettings().DecimalSeparator);
  LayoutButtons();
}

// Clears memory and state but not the display text; cbEqual as the pending operation means no
// arithmetic is pending, so the next operation key only stores its operand.
void TqvCustomCalculator::Reset() {
  FPendingOperation = cbEqual;
  FState = TqvCalcState::Ready;
  FMemory = 0;
  UpdateMemoryButtons();
}

// Leaves the error state with nothing pending; the display and memory stay as they are.
void TqvCustomCalculator::ClearError() {
  if (FState != TqvCalcState::Error) return;
  FState = TqvCalcState::Ready;
  FPendingOperation = cbEqual;
}

TqvLookAndFeelPainterClass TqvCustomCalculator::GetPainter() const { return TqvStandardLookAndFeelPainter::Class(); }

void TqvCustomCalculator::HidePopup() {
  if (OnHidePopup) OnHidePopup(this);
}

void TqvCustomCalculator::SetAutoFontSize(bool Value) {
  if (FAutoFontSize == Value) return;
  FAutoFontSize = Value;
  // Sending a font change reruns FontChanged, which recomputes the metrics from the client size or
  // from the font.
  Perform(CM_FONTCHANGED, 0, 0);
}

void TqvCustomCalculator::SetShowFocusRect(bool Value) {
  if (FShowFocusRect == Value) return;
  FShowFocusRect = Value;
  // Only the "=" button draws the focus rect.
  InvalidateButton(cbEqual);
}

void TqvCustomCalculator::SetCalcBorderStyle(TBorderStyle Value) {
  if (FCalcBorderStyle == Value) return;
  FCalcBorderStyle = Value;
  // The border is a window style, so an existing handle has to be recreated for the change to
  // show.
  if (HandleAllocated()) RecreateWnd();
}

void TqvCustomCalculator::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN | WS_TABSTOP;
  // A quick second click is a second press, not a double click.
  Params.WindowClass.style &= ~CS_DBLCLKS;
  // Popup calculators and other border styles get no frame; a single border is a client edge with
  // Ctl3D and a thin WS_BORDER without it.
  if (FIsPopup || FCalcBorderStyle != bsSingle) return;
  if (GetCtl3D())
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  else
    Params.Style |= WS_BORDER;
}

// ---------------------------------------------------------------------------------------------
// Display

String TqvCustomCalculator::DisplayText() {
  String text;
  GetDisplayText(text);
  return text;
}

void TqvCustomCalculator::ChangeDisplayText(const String& AText) {
  // An unchanged text fires no event; the alive token keeps OnDisplayChange from firing if
  // SetDisplayText destroyed the control.
  if (DisplayText() == AText) return;
  TAliveToken alive = AliveToken();
  SetDisplayText(AText);
  if (alive && OnDisplayChange) OnDisplayChange(this);
}

Extended TqvCustomCalculator::GetDisplayValue() {
  if (FState == TqvCalcState::Error) return 0;
  String text = Trim(DisplayText());
  if (text.empty()) text = "0";
  double value = 0;
  // A host may hold text that is no number yet (a lone "-"): it counts as 0 rather than raising
  // out of a key or mouse handler.
  if (!TryStrToFloat(text, value) || !std::isfinite(value)) return 0;
  return value;
}

void TqvCustomCalculator::SetDisplayValue(Extended X) {
  // The number of significant digits is never less than 2, whatever FPrecision holds.
  ChangeDisplayText(FloatToStrF(X, TFloatFormat::ffGeneral, std::max<Integer>(2, FPrecision), 0));
}

void TqvCustomCalculator::CopyToClipboard() { Clipboard()->SetAsText(DisplayText()); }

void TqvCustomCalculator::PasteFromClipboard() {
  if (!Clipboard()->HasFormat(CF_TEXT)) return;
  // The currency symbol is removed and surrounding spaces are trimmed before parsing; text that
  // still does not parse, or parses to a non-finite value, shows 0 and leaves the state unchanged.
  const String text = Trim(StringReplace(Clipboard()->GetAsText(), FormatSettings().CurrencyString, ""));
  double value = 0;
  if (text.empty() || !TryStrToFloat(text, value) || !std::isfinite(value)) {
    SetDisplayValue(0);
    return;
  }
  SetDisplayValue(value);
  // Entering makes the pasted value act as a typed number: digits continue it, and the next
  // operation applies the pending one to it.
  FState = TqvCalcState::Entering;
}

// ---------------------------------------------------------------------------------------------
// Engine

void TqvCustomCalculator::Beep() const {
  if (FBeepOnError) MessageBeep(0);
}

// In the error state ButtonClick rejects every button except CE and C, and GetDisplayValue reads
// 0; OnError runs after the beep.
void TqvCustomCalculator::Error() {
  FState = TqvCalcState::Error;
  ChangeDisplayText(GetLocalizedResourceString(&sqvCalcError));
  Beep();
  if (OnError) OnError(this);
}

// Every computed value goes through here: an overflow or any other non-finite value is an error.
void TqvCustomCalculator::ShowResult(Extended X) {
  if (std::isfinite(X))
    SetDisplayValue(X);
  else
    Error();
}

// A new number starts after a result, and also over a number in exponent form (a recalled
// memory or a result of a pending operation), where typed digits would extend the exponent.
void TqvCustomCalculator::BeginEntry() {
  if (FState != TqvCalcState::Ready && !IsExponentText(DisplayText())) return;
  FState = TqvCalcState::Entering;
  ChangeDisplayText("0");
}

void TqvCustomCalculator::AppendDigit(char ADigit) {
  BeginEntry();
  String text = DisplayText();
  // A lone "0" is replaced rather than extended, so typing 5 over "0" gives "5", not "05".
  if (text == "0") text.clear();
  const Integer minusPos = Pos("-", text);
  // Pos is 1-based and 0 when there is no minus, so the sign does not count toward the limit; the
  // separator does. With FPrecision 8, "1234567" (length 7 < 0 + 8) takes one more digit,
  // "12345678" beeps, and "-1234567" (length 8 < 1 + 8) still takes one.
  if (Length(text) < minusPos + std::max<Integer>(2, FPrecision))
    ChangeDisplayText(text + ADigit);
  else
    Beep();
}

void TqvCustomCalculator::BackSpace() {
  BeginEntry();
  const String text = DisplayText();
  // A single character, or a minus and one digit, becomes "0", so "-7" gives "0" and not a lone
  // "-".
  if (text.size() <= 1 || (text.size() == 2 && text[0] == '-'))
    ChangeDisplayText("0");
  else
    ChangeDisplayText(text.substr(0, text.size() - 1));
}

void TqvCustomCalculator::ApplyUnary(TqvCalcButtonKind AButton) {
  // With arithmetic pending, the unary result becomes the second operand (9 + 16 sqrt shows 4,
  // then = gives 13); otherwise it is Ready, so the next digit starts a new number.
  FState = IsArithmeticOperation(FPendingOperation) ? TqvCalcState::Entering : TqvCalcState::Ready;
  const Extended x = GetDisplayValue();
  if (AButton == cbSqrt) {
    if (x < 0)
      Error();
    else
      ShowResult(std::sqrt(x));
  } else if (x == 0) {
    Error();
  } else {
    ShowResult(1 / x);
  }
}

// The pending operation runs only while a number is being entered, so pressing operation keys one
// after another only replaces the pending one. Percent turns x into a share first: after * or / it
// is x / 100, and after + or - it is a share of the operand, so 200 + 10 % gives x = 20 and shows
// 220.
void TqvCustomCalculator::ApplyOperation(TqvCalcButtonKind AButton) {
  if (FState == TqvCalcState::Entering) {
    FState = TqvCalcState::Ready;
    Extended x = GetDisplayValue();
    if (AButton == cbPercent) {
      if (FPendingOperation == cbDiv || FPendingOperation == cbMul)
        x = x / 100;
      else if (FPendingOperation == cbSub || FPendingOperation == cbAdd)
        x = FOperand * x / 100;
    }
    switch (FPendingOperation) {
      case cbDiv:
        if (x == 0) {
          Error();
          return;
        }
        ShowResult(FOperand / x);
        break;
      case cbMul: ShowResult(FOperand * x); break;
      case cbSub: ShowResult(FOperand - x); break;
      case cbAdd: ShowResult(FOperand + x); break;
      default: break;
    }
    // After an error the pending operation and the operand stay as they were.
    if (FState == TqvCalcState::Error) return;
  }
  // The shown result, or the display itself when nothing new was typed, becomes the left operand.
  // "=" and "%" are stored as the pending operation but match no case in the switch, so a number
  // typed after them simply becomes the next operand.
  FPendingOperation = AButton;
  FOperand = GetDisplayValue();
  // OnResult runs only after "=" and "%", once the operand holds the result.
  if ((AButton == cbPercent || AButton == cbEqual) && OnResult) OnResult(this);
}

// MS stores the display, M+ adds it and reports an error on overflow, and MC (the default case)
// clears the memory. MR leaves memory unchanged, so it skips updating the memory buttons.
void TqvCustomCalculator::MemoryOperation(TqvCalcButtonKind AButton) {
  switch (AButton) {
    case cbMS:
      FState = TqvCalcState::Ready;
      FMemory = GetDisplayValue();
      break;
    case cbMP: {
      FState = TqvCalcState::Ready;
      const Extended sum = FMemory + GetDisplayValue();
      if (!std::isfinite(sum)) {
        Error();
        return;
      }
      FMemory = sum;
      break;
    }
    case cbMR:
      FState = TqvCalcState::Ready;
      // Ready lets BeginEntry switch to Entering, so the recalled value acts as a typed number
      // that the next operation completes.
      BeginEntry();
      SetDisplayValue(FMemory);
      return;
    default: FMemory = 0; break;
  }
  UpdateMemoryButtons();
}

// The handler sees every button, including cbNone and beyond, before the engine does; it may
// destroy the control, which the alive token detects.
void TqvCustomCalculator::ButtonClick(TqvCalcButtonKind AButton) {
  if (OnButtonClick) {
    TAliveToken alive = AliveToken();
    OnButtonClick(this, AButton);
    if (!alive) return;
  }
  if (AButton >= cbNone) return;
  // In the error state any other button only signals the error again (beep and OnError) and
  // changes nothing.
  if (FState == TqvCalcState::Error && AButton != cbCancel && AButton != cbClear) {
    Error();
    return;
  }
  if (AButton == cbDecimal) {
    BeginEntry();
    const String text = DisplayText();
    // The separator is added only once; BeginEntry runs first, so after a result the display
    // becomes "0" followed by the separator.
    if (text.find(FormatSettings().DecimalSeparator) == String::npos)
      ChangeDisplayText(text + FormatSettings().DecimalSeparator);
  } else if (IsDigitButton(AButton)) {
    AppendDigit(char('0' + (AButton - cbNum0)));
  } else if (AButton == cbBack) {
    BackSpace();
  } else if (AButton == cbSign) {
    const Extended x = GetDisplayValue();
    // Zero stays 0 rather than becoming a negative zero; the state does not change.
    SetDisplayValue(x == 0 ? 0 : -x);
  } else if (AButton == cbCancel || AButton == cbClear) {
    // CE and C act alike here: the display shows 0 and nothing is pending, while memory is kept.
    FState = TqvCalcState::Ready;
    SetDisplayValue(0);
    FPendingOperation = cbEqual;
  } else if (AButton == cbSqrt || AButton == cbRev) {
    ApplyUnary(AButton);
  } else if (IsMemoryButton(AButton)) {
    MemoryOperation(AButton);
  } else {
    ApplyOperation(AButton);
  }
}

void TqvCustomCalculator::UpdateMemoryButtons() {
  // MR and MC are disabled while memory is 0, and MouseDown ignores disabled buttons.
  FButtons[cbMC].Disabled = FMemory == 0;
  FButtons[cbMR].Disabled = FMemory == 0;
  InvalidateButton(cbMC);
  InvalidateButton(cbMR);
}

// ---------------------------------------------------------------------------------------------
// Layout and sizing

void TqvCustomCalculator::LayoutButtons() {
  const Integer W = FButtonWidth, H = FButtonHeight, Gh = FHorzGap, Gv = FVertGap;
  // Row r runs from r * (H + Gv) + Gv to (r + 1) * (H + Gv); with H 22 and Gv 3, row 1 is 28..50
  // and row 4 is 103..125.
  auto rowTop = [&](Integer r) { return r * (H + Gv) + Gv; };
  auto rowBottom = [&](Integer r) { return (r + 1) * (H + Gv); };
  for (Integer r = 1; r <= 4; ++r) FButtons[kMemoryColumn[r - 1]].Bounds = Rect(Gh, rowTop(r), Gh + W, rowBottom(r));
  // The main block starts right of the memory column plus 4 pixels; at W 28 and gap 3, x0 is 38,
  // column 0 spans 41..69 and column 4 spans 165..193.
  const Integer x0 = W + 2 * Gh + 4;
  for (Integer r = 1; r <= 4; ++r)
    for (Integer c = 0; c < 5; ++c)
      FButtons[kMainBlock[r - 1][c]].Bounds = Rect(x0 + Gh + c * (W + Gh), rowTop(r), x0 + (c + 1) * (W + Gh), rowBottom(r));
  // C, CE and Back are placed right to left in row 0, starting from the right edge of "=", with Gv
  // between them.
  Integer right = FButtons[cbEqual].Bounds.Right;
  for (TqvCalcButtonKind kind : {cbClear, cbCancel, cbBack}) {
    FButtons[kind].Bounds = Rect(right - FWideButtonWidth, Gv, right, Gv + H);
    right -= FWideButtonWidth + Gv;
  }
}

// The largest button height from 22 up whose total height comes nearer to the room available.
Integer TqvCustomCalculator::SearchButtonHeight(Integer AClientWidth, Integer AClientHeight) const {
  // The height available is the client height, limited by the width scaled to the 198 x 131
  // design. For a 396 x 300 client the width allows 262, so 262 is used.
  const Integer available = std::min(AClientHeight, MulDiv(AClientWidth, kBaseClientHeight, kBaseClientWidth));
  Integer best = kBaseButtonHeight, bestDistance = available;
  for (Integer b = kBaseButtonHeight;; ++b) {
    const Integer total = 5 * b + 6 * MulDiv(b, kBaseGap, kBaseButtonHeight);
    const Integer distance = std::abs(total - available);
    // The distance must strictly shrink, so the search never goes below 22. For 262, b 45 totals
    // 225 + 36 = 261 (distance 1) and b 46 totals 266 (distance 4), so the result is 45. For 100,
    // b 22 totals 128 and b 23 totals 133, so the result stays 22.
    if (distance >= bestDistance) break;
    best = b;
    bestDistance = distance;
  }
  return best;
}

void TqvCustomCalculator::CalcMetrics(Integer AClientWidth, Integer AClientHeight) {
  // Without automatic sizing, a button is twice as high as the font.
  const Integer H = FAutoFontSize ? SearchButtonHeight(AClientWidth, AClientHeight)
                                  : 2 * GetCanvas()->FontHeight(GetFont());
  FButtonHeight = H;
  // Everything scales from H by the design ratios: at H 45, W is 57, gaps are 6 and the font is
  // 16, giving 394 x 261; at H 22 it is 196 x 128.
  FButtonWidth = MulDiv(H, kBaseButtonWidth, kBaseButtonHeight);
  FHorzGap = FVertGap = MulDiv(H, kBaseGap, kBaseButtonHeight);
  FWideButtonWidth = MulDiv(FButtonWidth, 17, 10);
  FFontSize = MulDiv(H, kBaseFontSize, kBaseButtonHeight);
  FCalcHeight = 5 * H + 6 * FVertGap;
  FCalcWidth = 6 * FButtonWidth + 8 * FHorzGap + 4;
}

void TqvCustomCalculator::BoundsChanged() {
  inherited::BoundsChanged();
  // SetClientSize calls back into BoundsChanged; the flag stops that recursion, so the client
  // snaps to the computed size once.
  if (FLayingOut) return;
  TValueScope layingOut(FLayingOut, true);
  CalcMetrics(GetClientWidth(), GetClientHeight());
  LayoutButtons();
  SetClientSize({FCalcWidth, FCalcHeight});
  Invalidate();
}

void TqvCustomCalculator::FontChanged() {
  // While loading nothing is recomputed; otherwise the font becomes the control's own, so a parent
  // font change no longer replaces it.
  if (!HasState(csLoading)) {
    SetParentFont(false);
    BoundsChanged();
  }
  inherited::FontChanged();
}

// ---------------------------------------------------------------------------------------------
// Painting

void TqvCustomCalculator::InvalidateButton(TqvCalcButtonKind AKind) {
  // Kinds from cbNone up have no button; without a handle there is nothing to invalidate. The
  // background is not erased because Paint fills it.
  if (AKind < cbNone && HandleAllocated()) InvalidateRect(FButtons[AKind].Bounds, false);
}

TqvButtonState TqvCustomCalculator::GetButtonState(const TqvCalcButton& AButton) {
  // The states are checked in order: disabled, pressed, hot (except for the button the mouse went
  // down on), then default for "=" while focused.
  if (AButton.Disabled || !GetEnabled()) return qvbsDisabled;
  if (AButton.Pressed) return qvbsPressed;
  if (AButton.Kind == FHotButton && AButton.Kind != FDownButton) return qvbsHot;
  if (AButton.Kind == cbEqual && Focused()) return qvbsDefault;
  return qvbsNormal;
}

void TqvCustomCalculator::DrawCalcButton(TqvCanvas* ACanvas, const TqvCalcButton& AButton) {
  const TqvButtonState state = GetButtonState(AButton);
  // The button face is drawn without text so the caption can take the button's own color, shifted
  // by the painter's offset while pressed.
  GetPainter()->DrawButton(ACanvas, AButton.Bounds, "", state);
  TRect textBounds = AButton.Bounds;
  if (state == qvbsPressed) {
    const Integer shift = GetPainter()->GetPressedButtonTextShift();
    textBounds = qvOffsetRect(textBounds, shift, shift);
  }
  ACanvas->GetFont()->SetColor(AButton.Color);
  ACanvas->GetBrush()->SetStyle(bsClear);
  ACanvas->DrawText(AButton.Caption, textBounds, tfHCenter | tfVCenter | tfSingleLine | tfShowPrefix,
                    state != qvbsDisabled);
  ACanvas->GetBrush()->SetStyle(bsSolid);
  if (AButton.Kind == cbEqual && FShowFocusRect && Focused())
    ACanvas->DrawFocusRect(qvDeflatedRect(AButton.Bounds, kFocusRectInset));
}

void TqvCustomCalculator::Paint() {
  inherited::Paint();
  TqvCanvas* canvas = GetCanvas();
  canvas->SetBrushColor(GetColor());
  canvas->FillRect(GetClientRect());
  canvas->SetFont(GetFont());
  if (FAutoFontSize) {
    canvas->GetFont()->SetSize(FFontSize);
    // Bold from size 10 up: H 45 gives size 16 and bold, H 22 gives 8 and regular. Without
    // automatic sizing the control's font is used unchanged.
    canvas->GetFont()->SetStyle(FFontSize >= kBoldFontSize ? TFontStyles(fsBold) : 0);
  }
  for (const TqvCalcButton& button : FButtons) DrawCalcButton(canvas, button);
}

void TqvCustomCalculator::FocusChanged() {
  inherited::FocusChanged();
  // Focus changes the default state and the focus rect of "=".
  InvalidateButton(cbEqual);
}

void TqvCustomCalculator::Dispatch(TMessage& Message) {
  inherited::Dispatch(Message);
  // The enabled state affects every button's state, so the whole control is repainted.
  if (Message.Msg == CM_ENABLEDCHANGED) Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Keyboard

void TqvCustomCalculator::SetButtonPressed(TqvCalcButtonKind AKind, bool APressed) {
  if (AKind >= cbNone || FButtons[AKind].Pressed == APressed) return;
  FButtons[AKind].Pressed = APressed;
  InvalidateButton(AKind);
  // Update paints at once, so a short key press still shows the button going down.
  if (HandleAllocated()) Update();
}

void TqvCustomCalculator::ReleaseKeyButton() {
  SetButtonPressed(FKeyDownButton, false);
  FKeyDownButton = cbNone;
}

void TqvCustomCalculator::PressKeyButton(TqvCalcButtonKind AKind) {
  // A repeated key down of a held key is ignored, so holding a key clicks once. Back is not
  // clicked here: KeyPress clicks it for each Backspace character while Back is held down.
  if (AKind == cbNone || AKind == FKeyDownButton) return;
  ReleaseKeyButton();
  FKeyDownButton = AKind;
  SetButtonPressed(AKind, true);
  if (AKind != cbBack) ButtonClick(AKind);
}

void TqvCustomCalculator::KeyDown(Word& Key, TShiftState Shift) {
  TAliveToken alive = AliveToken();
  inherited::KeyDown(Key, Shift);
  if (alive) PressKeyButton(KeyToButton(Key, Shift));
}

void TqvCustomCalculator::KeyPress(char& Key) {
  TAliveToken alive = AliveToken();
  inherited::KeyPress(Key);
  if (!alive) return;
  // Copy and paste fall through to CharToButton, which maps their characters to cbNone.
  if (Key == kPasteChar) {
    PasteFromClipboard();
  } else if (Key == kCopyChar) {
    CopyToClipboard();
  } else if (GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
    // Ctrl makes control characters of letters (Ctrl+M is a carriage return); those are the
    // memory keys of key down, not characters.
    return;
  }
  const TqvCalcButtonKind button = CharToButton(Key);
  if (button == cbBack && FKeyDownButton == cbBack)
    ButtonClick(cbBack);
  else
    PressKeyButton(button);
}

void TqvCustomCalculator::KeyUp(Word& Key, TShiftState Shift) {
  TAliveToken alive = AliveToken();
  inherited::KeyUp(Key, Shift);
  // Any key up releases whichever button a key is holding down.
  if (alive) ReleaseKeyButton();
}

// ---------------------------------------------------------------------------------------------
// Mouse

TqvCalcButtonKind TqvCustomCalculator::ButtonAt(TPoint P) const {
  // The first button whose bounds contain the point; points in the gaps give cbNone.
  for (const TqvCalcButton& button : FButtons)
    if (button.Bounds.Contains(P)) return button.Kind;
  return cbNone;
}

// A popup calculator never takes focus on click.
bool TqvCustomCalculator::FocusOnClick() { return !FIsPopup && inherited::FocusOnClick(); }

void TqvCustomCalculator::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseDown(Button, Shift, X, Y);
  if (!alive || Button != mbLeft) return;
  const TqvCalcButtonKind kind = ButtonAt({X, Y});
  // Clicks on a gap or on a disabled MC or MR start no tracking.
  if (kind == cbNone || FButtons[kind].Disabled) return;
  // Capture keeps MouseUp coming even if the pointer leaves the control.
  SetMouseCapture(true);
  FTracking = true;
  FDownButton = kind;
  SetButtonPressed(kind, true);
}

void TqvCustomCalculator::SetHotButton(TqvCalcButtonKind AKind) {
  if (FHotButton == AKind) return;
  const TqvCalcButtonKind old = FHotButton;
  FHotButton = AKind;
  for (TqvCalcButtonKind kind : {old, AKind})
    if (kind != cbNone && !FButtons[kind].Disabled) InvalidateButton(kind);
}

void TqvCustomCalculator::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseMove(Shift, X, Y);
  if (!alive) return;
  const TqvCalcButtonKind kind = ButtonAt({X, Y});
  // While tracking, the button looks pressed only while the pointer is over it; MouseUp clicks
  // only a pressed button, so releasing elsewhere cancels.
  if (FTracking)
    SetButtonPressed(FDownButton, kind == FDownButton);
  else if (GetPainter()->HasButtonHotTrack() && GetEnabled() && !Dragging())
    SetHotButton(kind);
}

void TqvCustomCalculator::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseUp(Button, Shift, X, Y);
  if (!alive || !FTracking) return;
  const TqvCalcButtonKind kind = FDownButton;
  // The click is decided before EndTracking clears Pressed, and ButtonClick runs afterwards, so
  // the button is drawn up and capture is released before any handler runs.
  const bool click = kind != cbNone && FButtons[kind].Pressed && Button == mbLeft;
  EndTracking();
  if (click) ButtonClick(kind);
}

void TqvCustomCalculator::EndTracking() {
  FTracking = false;
  SetButtonPressed(FDownButton, false);
  SetMouseCapture(false);
  FDownButton = cbNone;
}

void TqvCustomCalculator::DoCancelMode() {
  inherited::DoCancelMode();
  // Losing the mouse this way ends tracking without a click.
  if (FTracking) EndTracking();
}

void TqvCustomCalculator::MouseLeave(TControl* AControl) {
  inherited::MouseLeave(AControl);
  // Leaving the control clears the hot button.
  SetHotButton(cbNone);
}
