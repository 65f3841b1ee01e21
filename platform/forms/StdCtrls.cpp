// The controls of the standard set that the class library draws itself: push button, check box,
// radio button, group box and label.
#include "platform/forms/StdCtrls.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/os/Gdi.h"
#include "platform/os/GdiScopes.h"
#include "platform/os/Theme.h"

// The class-registration macros for the nine control classes: the two abstract or base classes
// TButtonControl and TCustomCheckBox, and the seven controls built on them.
QJ_IMPLEMENT_CLASS(TButtonControl)
QJ_IMPLEMENT_CLASS(TButton)
QJ_IMPLEMENT_CLASS(TCustomCheckBox)
QJ_IMPLEMENT_CLASS(TCheckBox)
QJ_IMPLEMENT_CLASS(TRadioButton)
QJ_IMPLEMENT_CLASS(TCustomGroupBox)
QJ_IMPLEMENT_CLASS(TGroupBox)
QJ_IMPLEMENT_CLASS(TCustomLabel)
QJ_IMPLEMENT_CLASS(TLabel)

namespace {

// Side of the square check or radio box, in pixels; the caption starts kCheckGap pixels beyond it.
constexpr Integer kCheckSize = 13;
constexpr Integer kCheckGap = 4;

// Whether Key is the character that follows the single '&' of Caption ("&&" is a plain '&').
bool IsAccelerator(WPARAM Key, const String& Caption) {
  // The loop stops one short of the end, so a trailing '&' has no following character and never
  // yields an accelerator.
  for (size_t i = 0; i + 1 < Caption.size(); ++i) {
    // Only the first single '&' decides. For "Save && &Quit", the "&&" pair is skipped and 'Q' is
    // compared with the key.
    if (Caption[i] != '&') continue;
    if (Caption[i + 1] == '&') {
      ++i;
      continue;
    }
    // Both sides are upper-cased, so the key 'q' matches "&Quit". Only the low byte of Key is used
    // as the character.
    return AnsiUpperCase(String(1, Caption[i + 1])) == AnsiUpperCase(String(1, static_cast<char>(Key & 0xFF)));
  }
  return false;
}

// Negative DX or DY shrinks the rectangle. Inflate(R, -3, -3) on (0,0,75,25) gives (3,3,72,22).
void Inflate(TRect& R, Integer DX, Integer DY) {
  R.Left -= DX;
  R.Top -= DY;
  R.Right += DX;
  R.Bottom += DY;
}

void Offset(TRect& R, Integer DX, Integer DY) {
  R.Left += DX;
  R.Top += DY;
  R.Right += DX;
  R.Bottom += DY;
}

// The height of a line of text in a font, measured on the screen.
Integer FontHeight(TFont* Font) {
  // The measuring DC selects the font, so tmHeight is the full line height of that font rather
  // than of the DC's default font.
  TMeasureDC dc(Font->GetHandle());
  TEXTMETRIC tm;
  GetTextMetrics(dc.Handle(), &tm);
  return tm.tmHeight;
}

void DrawTextIn(HDC DC, const String& Text, TRect& R, UINT Flags, TColor Color) {
  SetTextColor(DC, ColorToRGB(Color));
  // DrawText writes its result into r. With DT_CALCRECT that is the measured size, which is copied
  // back so callers can use R afterwards.
  RECT r = R;
  DrawText(DC, Text.c_str(), static_cast<int>(Text.size()), &r, Flags);
  R = r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TButtonControl

TButtonControl::TButtonControl(TComponent* AOwner) : TCustomControl(AOwner) {
  // csOpaque goes with answering WM_ERASEBKGND itself in Dispatch: each Paint fills the whole
  // client area.
  FControlStyle = csSetCaption | csDoubleClicks | csCaptureMouse | csOpaque;
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clBtnFace);
}

void TButtonControl::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  Invalidate();
}

void TButtonControl::SetPressed(bool Value) {
  if (Value == FPressed) return;
  FPressed = Value;
  Invalidate();
}

void TButtonControl::DoExit() {
  // Clearing the space flag keeps a space bar that is released after the focus has left from
  // pressing the button.
  FSpaceDown = false;
  SetPressed(false);
  inherited::DoExit();
}

// A left press focuses the button; a refused focus stops it (nothing clicks).
bool TButtonControl::AcceptPress(TMouseButton Button, TShiftState, Integer, Integer) {
  // Other buttons pass through unchanged. A left press clicks only if the button could take the
  // focus.
  return Button != mbLeft || TakeFocusForPress();
}

void TButtonControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    FMouseDown = true;
    SetPressed(true);
  }
  inherited::MouseDown(Button, Shift, X, Y);
}

void TButtonControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (FMouseDown) {
    TRect r = GetClientRect();
    // While the left button is held, the pressed look follows the pointer. The ranges are
    // half-open, so X equal to r.Right counts as outside.
    SetPressed(X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom);
  }
  inherited::MouseMove(Shift, X, Y);
}

void TButtonControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  bool press = false;
  if (Button == mbLeft && FMouseDown) {
    FMouseDown = false;
    // Releasing outside the client area (FPressed already false) gives no click. While the space
    // bar is held, its KeyUp does the press, so the mouse does not.
    press = FPressed && !FSpaceDown;
    if (!FSpaceDown) SetPressed(false);
  }
  TAliveToken alive = AliveToken();
  inherited::MouseUp(Button, Shift, X, Y);
  // Press runs only if the token taken before the inherited call still tests true afterwards.
  if (press && alive) Press();
}

// The press ends without a click; a press of the space bar keeps the button down.
void TButtonControl::MousePressLost() {
  FMouseDown = false;
  if (!FSpaceDown) SetPressed(false);
}

void TButtonControl::KeyDown(Word& Key, TShiftState Shift) {
  // Key is passed by reference and read after the inherited call, so a handler that changes Key
  // there can cancel the space-bar press.
  inherited::KeyDown(Key, Shift);
  if (Key == VK_SPACE && !FMouseDown) {
    FSpaceDown = true;
    SetPressed(true);
  }
}

void TButtonControl::KeyUp(Word& Key, TShiftState Shift) {
  inherited::KeyUp(Key, Shift);
  // A space KeyUp without a matching KeyDown, for example one begun while the mouse held the
  // button, does nothing.
  if (Key != VK_SPACE || !FSpaceDown) return;
  FSpaceDown = false;
  SetPressed(false);
  Press();
}

void TButtonControl::DrawCaption(TRect& R, UINT Flags) {
  TCanvas* canvas = GetCanvas();
  canvas->GetFont()->Assign(GetFont());
  canvas->RequiredState(csHandleValid | csFontValid);
  HDC dc = canvas->GetHandle();
  SetBkMode(dc, TRANSPARENT);
  String text = GetText();
  if (GetEnabled()) {
    // Enabled text takes the font's color. The disabled branch below gives an embossed look: a
    // highlight copy one pixel down and right, then the shadow-colored text over it.
    DrawTextIn(dc, text, R, Flags, GetFont()->GetColor());
    return;
  }
  TRect shadow = R;
  Offset(shadow, 1, 1);
  DrawTextIn(dc, text, shadow, Flags, clBtnHighlight);
  DrawTextIn(dc, text, R, Flags, clBtnShadow);
}

void TButtonControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED:
      // A change of Enabled in the middle of a press drops every press flag, so the button neither
      // stays down nor clicks later.
      FMouseDown = FSpaceDown = false;
      FPressed = false;
      inherited::Dispatch(Message);
      Invalidate();
      return;
    case WM_GETDLGCODE: Message.Result = DLGC_BUTTON; return;
    case WM_ERASEBKGND: Message.Result = 1; return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // Only the button's own enter and leave (a child's carries the child).
      if (!Message.LParam) {
        // Only the hot look of a themed button depends on FMouseInside, so a classic button skips
        // the repaint.
        FMouseInside = Message.Msg == CM_MOUSEENTER;
        if (IsThemeActive()) Invalidate();
      }
      inherited::Dispatch(Message);
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus rectangle shows while the window has the focus, whichever window takes it.
      inherited::Dispatch(Message);
      Invalidate();
      return;
    default: inherited::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// TButton

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 75, 25); }

void TButton::SetDefault(bool Value) {
  if (Value == FDefault) return;
  FDefault = Value;
  Invalidate();
}

// Example: if the focus is on another TButton, the default button reports false and Enter goes to
// the focused one. With the focus on an edit, the default reports true.
bool TButton::IsActive() {
  TCustomForm* form = GetParentForm(this);
  TWinControl* focused = form ? form->GetActiveControl() : nullptr;
  if (focused == this) return true;
  // As<TButton> presumably gives nullptr both for a control of another class and for a nullptr
  // focus, so only a focused button takes Enter away from the default.
  if (As<TButton>(focused)) return false;
  return FDefault;
}

void TButton::Click() {
  // The form's ModalResult is set before OnClick runs, so a handler can still overwrite it.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  inherited::Click();
}

void TButton::Paint() {
  if (HTHEME theme = OpenThemeData(GetHandle(), u"Button")) {
    PaintThemed(theme);
    CloseThemeData(theme);
    return;
  }
  TCanvas* canvas = GetCanvas();
  TRect r = GetClientRect();
  canvas->GetBrush()->SetColor(GetColor());
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->FillRect(r);
  // Stored so that CM_FOCUSCHANGED can tell whether the active frame must be redrawn.
  FActive = IsActive();
  if (FActive && GetEnabled()) {
    canvas->GetBrush()->SetColor(clWindowFrame);
    canvas->FrameRect(r);
    // The one-pixel active frame takes the outer ring, and the 3-D frame is drawn inside it.
    Inflate(r, -1, -1);
  }
  RECT frame = r;
  UINT state = DFCS_BUTTONPUSH | (GetPressed() ? DFCS_PUSHED : 0u) | (GetEnabled() ? 0u : DFCS_INACTIVE);
  DrawFrameControl(canvas->GetHandle(), &frame, DFC_BUTTON, state);
  TRect text = r;
  Inflate(text, -4, -4);
  // The caption moves down and right by one pixel while the button is pushed.
  if (GetPressed()) Offset(text, 1, 1);
  DrawCaption(text, DT_CENTER | DT_VCENTER | (GetWordWrap() ? DT_WORDBREAK : DT_SINGLELINE));
  if (Focused()) {
    TRect focus = r;
    Inflate(focus, -3, -3);
    canvas->GetBrush()->SetColor(GetColor());
    canvas->DrawFocusRect(focus);
  }
}

Integer TButton::ThemeState() const {
  // The checks run in priority order: disabled, then pushed, then hot, then defaulted, then
  // normal. A pressed button under the mouse therefore shows PBS_PRESSED.
  if (!GetEnabled()) return PBS_DISABLED;
  if (GetPressed()) return PBS_PRESSED;
  if (GetMouseInside()) return PBS_HOT;
  return FActive ? PBS_DEFAULTED : PBS_NORMAL;
}

void TButton::PaintThemed(HTHEME ATheme) {
  TCanvas* canvas = GetCanvas();
  canvas->RequiredState(csHandleValid);
  HDC dc = canvas->GetHandle();
  const TRect r = GetClientRect();
  FActive = IsActive();
  const Integer state = ThemeState();
  // Partly transparent theme parts need the parent's background painted first, or the corners
  // would show stale pixels.
  if (IsThemeBackgroundPartiallyTransparent(ATheme, BP_PUSHBUTTON, state)) DrawThemeParentBackground(GetHandle(), dc, &r);
  DrawThemeBackground(ATheme, dc, BP_PUSHBUTTON, state, &r, nullptr);
  RECT content = r;
  GetThemeBackgroundContentRect(ATheme, dc, BP_PUSHBUTTON, state, &r, &content);
  COLORREF text = 0;
  // Without a text color from the theme, the font's own color is used.
  if (FAILED(GetThemeColor(ATheme, BP_PUSHBUTTON, state, TMT_TEXTCOLOR, &text))) text = ColorToRGB(GetFont()->GetColor());
  canvas->GetFont()->Assign(GetFont());
  canvas->RequiredState(csHandleValid | csFontValid);
  SetBkMode(dc, TRANSPARENT);
  TRect caption = content;
  DrawTextIn(dc, GetText(), caption, DT_CENTER | DT_VCENTER | (GetWordWrap() ? DT_WORDBREAK : DT_SINGLELINE),
             TColor(text));
  if (Focused()) {
    canvas->GetBrush()->SetColor(clBtnFace);
    canvas->DrawFocusRect(content);
  }
}

void TButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGKEY: {
      bool active = Message.WParam == VK_RETURN && IsActive();
      bool cancel = Message.WParam == VK_ESCAPE && FCancel;
      // Only a plain Enter or Escape counts: any Shift, Ctrl or Alt state lets the key pass on.
      // Result 1 marks the key as handled.
      if ((active || cancel) && KeyDataToShiftState(Message.LParam) == 0 && CanFocus()) {
        Message.Result = 1;
        Click();
        return;
      }
      inherited::Dispatch(Message);
      return;
    }
    case CM_DIALOGCHAR:
      if (IsAccelerator(Message.WParam, GetText()) && CanFocus()) {
        Message.Result = 1;
        Click();
        return;
      }
      inherited::Dispatch(Message);
      return;
    // Reporting DLGC_DEFPUSHBUTTON while active lets the dialog logic treat this button as the one
    // Enter presses.
    case WM_GETDLGCODE: Message.Result = DLGC_BUTTON | (IsActive() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON); return;
    case CM_FOCUSCHANGED:
      // The active frame follows the focus: this button, or the default while no button has it.
      if (IsActive() != FActive) Invalidate();
      inherited::Dispatch(Message);
      return;
    default: inherited::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// TCustomCheckBox

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  // The parent's color is taken back on: unlike a push button, the check box blends into its
  // container.
  SetBounds(0, 0, 97, 17);
  SetParentColor(true);
}

void TCustomCheckBox::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  Invalidate();
}

bool TCustomCheckBox::ChangeState(TCheckBoxState Value) {
  if (Value == FState) return false;
  FState = Value;
  Invalidate();
  return true;
}

void TCustomCheckBox::SetState(TCheckBoxState Value) {
  // Click runs only for a real change of state and while clicks are not disabled. Setting the
  // current state again is silent.
  if (ChangeState(Value) && !FClicksDisabled) Click();
}

void TCustomCheckBox::Toggle() {
  switch (FState) {
    // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked. Without it the state
    // flips between unchecked and checked.
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TCustomCheckBox::Click() {
  TAliveToken alive = AliveToken();
  // Changed() runs first. OnClick follows only if the control is still alive after it.
  Changed();
  if (alive) inherited::Click();
}

UINT TCustomCheckBox::FrameKind() const { return FState == cbGrayed ? DFCS_BUTTON3STATE : DFCS_BUTTONCHECK; }

void TCustomCheckBox::Paint() {
  TCanvas* canvas = GetCanvas();
  TRect client = GetClientRect();
  canvas->GetBrush()->SetColor(GetColor());
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->FillRect(client);
  // Centers the box vertically. With the default height of 17, (17 - 13) / 2 = 2, so the box
  // covers rows 2 to 15.
  Integer top = (client.Height() - kCheckSize) / 2;
  // taRightJustify puts the box at the left with the caption to its right. Any other alignment
  // puts the box at the right edge.
  bool boxLeft = FAlignment == taRightJustify;
  RECT box = boxLeft ? Rect(0, top, kCheckSize, top + kCheckSize)
                     : Rect(client.Right - kCheckSize, top, client.Right, top + kCheckSize);
  // A grayed state is drawn as a checked three-state frame, which is why FrameKind picks
  // DFCS_BUTTON3STATE for it.
  UINT state = FrameKind() | (FState != cbUnchecked ? DFCS_CHECKED : 0u) | (GetPressed() ? DFCS_PUSHED : 0u) |
               (GetEnabled() ? 0u : DFCS_INACTIVE);
  DrawFrameControl(canvas->GetHandle(), &box, DFC_BUTTON, state);
  TRect text = boxLeft ? Rect(kCheckSize + kCheckGap, 0, client.Right, client.Bottom)
                       : Rect(0, 0, client.Right - kCheckSize - kCheckGap, client.Bottom);
  UINT flags = DT_VCENTER | (GetWordWrap() ? DT_WORDBREAK : DT_SINGLELINE) | (boxLeft ? DT_LEFT : DT_RIGHT);
  TRect drawn = text;
  // The measuring pass only places the focus rectangle. The caption itself is drawn below into the
  // whole text area with the same flags.
  DrawCaption(drawn, flags | DT_CALCRECT);
  Integer height = drawn.Height();
  // Centers the measured caption vertically. A caption height of 13 in a 17-pixel area gives a top
  // of 2.
  drawn.Top = text.Top + (text.Height() - height) / 2;
  drawn.Bottom = drawn.Top + height;
  // For a caption to the left of the box, the measured rectangle is shifted so that its right edge
  // meets the text area's right edge, where DT_RIGHT drew it.
  if (!boxLeft) Offset(drawn, text.Right - drawn.Right, 0);
  TRect paint = text;
  DrawCaption(paint, flags);
  if (Focused() && !GetText().empty()) {
    Inflate(drawn, 1, 1);
    canvas->GetBrush()->SetColor(GetColor());
    canvas->DrawFocusRect(drawn);
  }
}

void TCustomCheckBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR && IsAccelerator(Message.WParam, GetText()) && CanFocus()) {
    Message.Result = 1;
    SetFocus();
    // The accelerator focuses the check box and then toggles it, like a click.
    Press();
    return;
  }
  inherited::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// TRadioButton

TRadioButton::TRadioButton(TComponent* AOwner) : TCustomCheckBox(AOwner) {
  SetBounds(0, 0, 113, 17);
  // A radio button starts outside the tab order. SetState gives the tab stop only to the checked
  // button of a group.
  SetTabStop(false);
}

void TRadioButton::SetState(TCheckBoxState Value) {
  // Any state other than cbChecked, cbGrayed included, becomes cbUnchecked.
  bool checked = Value == cbChecked;
  if (!ChangeState(checked ? cbChecked : cbUnchecked)) return;
  SetTabStop(checked);
  // Unchecking fires no Click and unchecks no siblings. This also ends the recursion when
  // UncheckSiblings calls SetState(cbUnchecked).
  if (!checked) return;
  TAliveToken alive = AliveToken();
  UncheckSiblings();
  // Only the newly checked button reports a click. The buttons that get unchecked stay silent.
  if (alive && !GetClicksDisabled()) Click();
}

void TRadioButton::UncheckSiblings() {
  TWinControl* parent = GetParent();
  if (!parent) return;
  // Every TRadioButton with the same parent belongs to the group. Controls of other classes are
  // skipped.
  for (Integer i = 0; i < parent->GetControlCount(); ++i)
    if (auto* sibling = As<TRadioButton>(parent->GetControl(i)); sibling && sibling != this) sibling->SetState(cbUnchecked);
}

void TRadioButton::Toggle() {
  // A click never unchecks a radio button; it only checks an unchecked one.
  if (!GetChecked()) SetState(cbChecked);
}

// Moving onto a radio button with the keys checks it.
void TRadioButton::DoEnter() {
  inherited::DoEnter();
  // Entry while the left button is down is left to the mouse click, which checks the button
  // through Press.
  if (!GetChecked() && !(FControlState & csLButtonDown)) SetState(cbChecked);
}

UINT TRadioButton::FrameKind() const { return DFCS_BUTTONRADIO; }

void TRadioButton::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    Message.Result = DLGC_BUTTON | DLGC_RADIOBUTTON;
    return;
  }
  inherited::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// TCustomGroupBox

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  // csAcceptsControls makes the group box a container. Its children get the reduced rectangle from
  // AdjustClientRect.
  FControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
  SetBounds(0, 0, 185, 105);
}

void TCustomGroupBox::AdjustClientRect(TRect& Rect) {
  inherited::AdjustClientRect(Rect);
  // Children start below a line of the caption font and are inset by a further two pixels on each
  // side.
  Rect.Top += FontHeight(GetFont());
  Inflate(Rect, -2, -2);
}

void TCustomGroupBox::Paint() {
  TCanvas* canvas = GetCanvas();
  TRect client = GetClientRect();
  canvas->GetBrush()->SetColor(GetColor());
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->FillRect(client);
  Integer height = FontHeight(GetFont());
  // The frame's top edge lies at half the font height, so the etched line runs through the middle
  // of the caption.
  RECT frame = Rect(0, height / 2, client.Right, client.Bottom);
  DrawEdge(canvas->GetHandle(), &frame, EDGE_ETCHED, BF_RECT);
  String caption = GetText();
  if (caption.empty()) return;
  canvas->GetFont()->Assign(GetFont());
  canvas->RequiredState(csHandleValid | csFontValid | csBrushValid);
  RECT text = Rect(8, 0, client.Right - 8, height);
  HDC dc = canvas->GetHandle();
  DrawText(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_SINGLELINE | DT_CALCRECT);
  // The caption's background is filled two pixels wider on each side to cut a gap in the etched
  // line around the text. The rectangle is then shrunk back for the text.
  Inflate(text, 2, 0);
  canvas->FillRect(text);
  Inflate(text, -2, 0);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(GetEnabled() ? GetFont()->GetColor() : clGrayText));
  DrawText(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_SINGLELINE);
}

void TCustomGroupBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      if (IsAccelerator(Message.WParam, GetText()) && CanFocus()) {
        Message.Result = 1;
        // The group box's accelerator is handled by SelectFirst rather than by focusing the box
        // itself.
        SelectFirst();
        return;
      }
      inherited::Dispatch(Message);
      return;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      // The client rectangle depends on the font height, so children are realigned after a change
      // of text or font.
      Realign();
      Invalidate();
      return;
    default: inherited::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// TCustomLabel

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle |= csReplicatable;
  SetBounds(0, 0, 65, 17);
  SetAutoSize(true);
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  AdjustSize();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  if (Value)
    FControlStyle &= ~static_cast<TControlStyle>(csOpaque);
  else
    FControlStyle |= csOpaque;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (Value == FShowAccelChar) return;
  FShowAccelChar = Value;
  AdjustSize();
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (Value == FFocusControl) return;
  // The free notification clears FFocusControl in Notification when the target is destroyed, so
  // the label never keeps a dangling pointer.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::Loaded() {
  inherited::Loaded();
  // AdjustSize does nothing while loading, so the size is taken once all properties have been
  // read.
  AdjustSize();
}

void TCustomLabel::DoDrawText(TCanvas* Canvas, TRect& Rect, UINT Flags) {
  String text = GetText();
  // An empty or accelerator-only caption still measures one line.
  if ((Flags & DT_CALCRECT) && (text.empty() || (FShowAccelChar && text == "&"))) text += " ";
  // With ShowAccelChar off, every '&' is printed as it is.
  if (!FShowAccelChar) Flags |= DT_NOPREFIX;
  Canvas->GetFont()->Assign(GetFont());
  Canvas->RequiredState(csHandleValid | csFontValid);
  HDC dc = Canvas->GetHandle();
  SetBkMode(dc, TRANSPARENT);
  // Measuring never needs the embossed copy. A disabled label is measured with one plain pass.
  if (GetEnabled() || (Flags & DT_CALCRECT)) {
    DrawTextIn(dc, text, Rect, Flags, GetFont()->GetColor());
    return;
  }
  TRect shadow = Rect;
  Offset(shadow, 1, 1);
  DrawTextIn(dc, text, shadow, Flags, clBtnHighlight);
  DrawTextIn(dc, text, Rect, Flags, clBtnShadow);
}

namespace {

UINT LabelFlags(TAlignment Alignment, bool WordWrap) {
  // Left alignment needs no flag, because DT_LEFT is zero.
  UINT flags = DT_EXPANDTABS | (WordWrap ? DT_WORDBREAK : 0u);
  if (Alignment == taCenter) flags |= DT_CENTER;
  if (Alignment == taRightJustify) flags |= DT_RIGHT;
  return flags;
}

}  // namespace

void TCustomLabel::Paint() {
  TCanvas* canvas = GetCanvas();
  TRect client = GetClientRect();
  if (!FTransparent) {
    canvas->GetBrush()->SetColor(GetColor());
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->FillRect(client);
  }
  UINT flags = LabelFlags(FAlignment, FWordWrap);
  TRect r = client;
  if (FLayout != tlTop) {
    TRect calc = client;
    DoDrawText(canvas, calc, flags | DT_CALCRECT);
    // Example: a client height of 40 and a text height of 16 move the text down by 24 for tlBottom
    // and by 12 for tlCenter.
    Integer offset = client.Height() - calc.Height();
    if (FLayout == tlCenter) offset /= 2;
    r.Top += offset;
  }
  DoDrawText(canvas, r, flags);
}

void TCustomLabel::AdjustSize() {
  if (!GetAutoSize() || HasState(csLoading)) return;
  TRect r = GetClientRect();
  // Without word wrap the measuring width is practically unlimited, so the text measures at its
  // natural single-line width. With wrap, the current width is kept and only the height follows.
  if (!FWordWrap) r.Right = r.Left + 0x7FFF;
  {
    TMeasureDC dc;
    TCanvas canvas;
    // The measuring DC lives only inside this block and is released before SetBounds.
    TCanvasDCScope bound(&canvas, dc.Handle());
    DoDrawText(&canvas, r, DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0u));
  }
  Integer x = GetLeft();
  // A right-justified label keeps its right edge. Example: width 100 and a measured width of 60
  // move Left by 40.
  if (FAlignment == taRightJustify) x += GetWidth() - r.Right;
  // The measured rectangle, starting at the client origin, gives the new width and height.
  SetBounds(x, GetTop(), r.Right, r.Bottom);
}

void TCustomLabel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      // The accelerator works only with a focus target, while the label is enabled, with
      // ShowAccelChar on and when the target can take the focus.
      if (FFocusControl && GetEnabled() && FShowAccelChar && IsAccelerator(Message.WParam, GetText()) &&
          FFocusControl->CanFocus()) {
        Message.Result = 1;
        FFocusControl->SetFocus();
        return;
      }
      inherited::Dispatch(Message);
      return;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      // Text or font changes resize an auto-sized label before it is repainted.
      AdjustSize();
      Invalidate();
      return;
    default: inherited::Dispatch(Message);
  }
}
