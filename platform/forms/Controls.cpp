// TControl: bounds, alignment requests, appearance properties with their CM_ notifications,
// mouse handling, and the small helpers of the control tree.
#include "platform/forms/Controls.h"

#include <algorithm>

#include "platform/forms/ActnList.h"
#include "platform/forms/Forms.h"
#include "platform/os/Gdi.h"
#include "platform/rtl/Scopes.h"

const TResourceString SParentRequired = {61001, "Control '%s' has no parent window"};
const TResourceString SCannotFocus = {61002, "Cannot focus a disabled or invisible window"};
const TResourceString SControlParentSetToSelf = {61003, "A control cannot have itself as its parent"};
const TResourceString SWindowClass = {61004, "Error creating window class"};

QJ_IMPLEMENT_CLASS(TSizeConstraints)
QJ_IMPLEMENT_CLASS(TControl)
QJ_IMPLEMENT_CLASS(TGraphicControl)
QJ_IMPLEMENT_CLASS(TControlCanvas)

// ---------------------------------------------------------------------------------------------
// Shift states

TShiftState KeysToShiftState(WORD Keys) {
  // Mouse messages carry Shift, Ctrl and the button states in their key flags but not Alt, so Alt
  // comes from the current keyboard state; GetKeyState is negative while a key is down.
  TShiftState s = 0;
  if (Keys & MK_SHIFT) s |= ssShift;
  if (Keys & MK_CONTROL) s |= ssCtrl;
  if (Keys & MK_LBUTTON) s |= ssLeft;
  if (Keys & MK_RBUTTON) s |= ssRight;
  if (Keys & MK_MBUTTON) s |= ssMiddle;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  return s;
}

TShiftState KeyDataToShiftState(LPARAM KeyData) {
  // For key messages Alt comes from the message's own key data, while Shift and Ctrl come from the
  // keyboard state.
  TShiftState s = 0;
  if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  if (KeyData & KF_ALTDOWN_BIT) s |= ssAlt;
  return s;
}

TShiftState KeyboardStateToShiftState() {
  // Every modifier and button comes from the keyboard state, for callers that have no message to
  // read.
  TShiftState s = 0;
  if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  if (GetKeyState(VK_LBUTTON) < 0) s |= ssLeft;
  if (GetKeyState(VK_RBUTTON) < 0) s |= ssRight;
  if (GetKeyState(VK_MBUTTON) < 0) s |= ssMiddle;
  return s;
}

// ---------------------------------------------------------------------------------------------
// Constraints

void TSizeConstraints::Assign(TPersistent* Source) {
  // Copies the four limits directly, without the setters' reconciliation of minimum and maximum,
  // and reports one Change for all of them.
  if (auto* c = As<TSizeConstraints>(Source)) {
    FMinWidth = c->FMinWidth;
    FMinHeight = c->FMinHeight;
    FMaxWidth = c->FMaxWidth;
    FMaxHeight = c->FMaxHeight;
    Change();
    return;
  }
  inherited::Assign(Source);
}

void TSizeConstraints::SetMinWidth(Integer Value) {
  // Negative limits become 0, and 0 means no limit. Raising the minimum above a set maximum drags
  // the maximum up: with MaxWidth 200, SetMinWidth(250) leaves both at 250.
  Value = std::max(0, Value);
  if (Value == FMinWidth) return;
  FMinWidth = Value;
  if (FMaxWidth > 0 && FMaxWidth < Value) FMaxWidth = Value;
  Change();
}

void TSizeConstraints::SetMinHeight(Integer Value) {
  Value = std::max(0, Value);
  if (Value == FMinHeight) return;
  FMinHeight = Value;
  if (FMaxHeight > 0 && FMaxHeight < Value) FMaxHeight = Value;
  Change();
}

void TSizeConstraints::SetMaxWidth(Integer Value) {
  // Lowering a set maximum below the minimum drags the minimum down; a maximum of 0 is unlimited
  // and leaves the minimum alone.
  Value = std::max(0, Value);
  if (Value == FMaxWidth) return;
  FMaxWidth = Value;
  if (Value > 0 && FMinWidth > Value) FMinWidth = Value;
  Change();
}

void TSizeConstraints::SetMaxHeight(Integer Value) {
  Value = std::max(0, Value);
  if (Value == FMaxHeight) return;
  FMaxHeight = Value;
  if (Value > 0 && FMinHeight > Value) FMinHeight = Value;
  Change();
}

void TSizeConstraints::Change() {
  // The control hooks this in its constructor, so each limit change re-applies the bounds through
  // ConstraintsChanged.
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------------------------
// TControl: life cycle and parent

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner),
      FConstraints(MakeOwned<TSizeConstraints>(this)),
      FFont(MakeOwned<TFont>()) {
  // WindowProc starts out as the control's own WndProc; Perform goes through it, so replacing it
  // lets code see every message first.
  WindowProc = [this](TMessage& M) { WndProc(M); };
  // A font change clears ParentFont unless CMParentFontChanged is copying the parent's font at the
  // time.
  FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
  FConstraints->OnChange = [this](TObject* Sender) { ConstraintsChanged(Sender); };
}

TControl::~TControl() {
  // Leaves the parent's list first, then drops the free-notification link to the action.
  if (FParent) FParent->RemoveControl(this);
  SetAction(nullptr);
}

void TControl::BeforeDestruction() {
  inherited::BeforeDestruction();
  // The dock host is cleared before DoRemoveDockClient, so the control no longer names its host
  // while the host removes it.
  if (TWinControl* host = FHostDockSite) {
    // The host lets go of a client that goes away.
    host->DoUnDock(nullptr, this);
    FHostDockSite = nullptr;
    host->DoRemoveDockClient(this);
  }
  // A control being destroyed gives up the mouse capture, so later mouse input is not routed to
  // it.
  if (GetCaptureControl() == this) SetCaptureControl(nullptr);
  ControlGoingAway(this);
}

TComponent* TControl::GetParentComponent() { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  if (auto* w = As<TWinControl>(Value)) SetParent(w);
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  // Setting the current parent again does nothing; making a control its own parent raises before
  // anything changes.
  if (AParent == this) throw EInvalidOperation(&SControlParentSetToSelf);
  SetParentInternal(AParent);
}

void TControl::SetParentInternal(TWinControl* AParent) {
  // The control leaves the old parent before it joins the new one, so it is never listed in two
  // parents at once.
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

// ---------------------------------------------------------------------------------------------
// Geometry

namespace {

// The maximum is applied first and the minimum last, so the minimum wins when the two conflict.
// Example: 500 with limits 100..300 gives 300; -5 with no limits gives 0.
Integer Constrain(Integer Value, Integer Min, Integer Max) {
  if (Max > 0 && Value > Max) Value = Max;
  if (Min > 0 && Value < Min) Value = Min;
  return std::max(0, Value);
}

}  // namespace

bool TControl::CanResize(Integer& NewWidth, Integer& NewHeight) {
  bool resize = true;
  // OnCanResize may change the proposed size, or veto it by clearing the flag.
  if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, resize);
  return resize;
}

bool TControl::CanAutoSize(Integer&, Integer&) { return true; }

// ConstrainedResize gets copies of the limits and may change them for this call only; the stored
// constraints stay as they are.
void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  Integer minW = FConstraints->GetMinWidth(), minH = FConstraints->GetMinHeight();
  Integer maxW = FConstraints->GetMaxWidth(), maxH = FConstraints->GetMaxHeight();
  ConstrainedResize(minW, minH, maxW, maxH);
  AWidth = Constrain(AWidth, minW, maxW);
  AHeight = Constrain(AHeight, minH, maxH);
  // Unchanged bounds end here, before any invalidation, anchoring or events.
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // A vetoed resize keeps the old size, but the move to ALeft and ATop still happens.
  if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight)) {
    AWidth = FWidth;
    AHeight = FHeight;
  }
  bool sized = AWidth != FWidth || AHeight != FHeight;
  // The old rectangle is invalidated before the fields change and the new one after, so both areas
  // are repainted.
  InvalidateControl(FVisible, false);
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  UpdateAnchorRules();
  Invalidate();
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
  RequestAlign();
  // Resize fires only for a change of size, not for a move, and not while loading.
  if (sized && !HasState(csLoading)) Resize();
}

void TControl::UpdateBoundsRect(const TRect& R) {
  // Sets the bounds without constraints, invalidation, alignment or events; only the anchor gaps
  // follow.
  FLeft = R.Left;
  FTop = R.Top;
  FWidth = R.Width();
  FHeight = R.Height();
  UpdateAnchorRules();
}

TRect TControl::GetClientRect() { return Rect(0, 0, FWidth, FHeight); }

void TControl::SetClientSize(TSize Value) {
  TRect client = GetClientRect();
  // Keeps the difference between the bounds and the client area. Here the client area is the whole
  // control, so the size becomes Value; a subclass with a smaller client rectangle gets a larger
  // outer size.
  SetBounds(FLeft, FTop, FWidth - client.Width() + Value.cx, FHeight - client.Height() + Value.cy);
}

TPoint TControl::GetClientOrigin() {
  if (!FParent) throw EInvalidOperation(&SParentRequired, {GetName()});
  // The parent's client origin plus this control's offset within it; a control without a parent
  // raises.
  TPoint p = FParent->GetClientOrigin();
  return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToParent(TPoint P, TWinControl* AParent) {
  if (!AParent) AParent = FParent;
  if (!AParent) throw EInvalidOperation(&SParentRequired, {GetName()});
  TControl* c = this;
  // Adds the offset of each control up the chain. Example: a control at (10,5) inside a panel at
  // (20,30) on the form maps (1,1) to (31,36) in the form's client area. If AParent is not an
  // ancestor, the walk ends at null and raises.
  while (c && c != AParent) {
    P.X += c->FLeft;
    P.Y += c->FTop;
    c = c->FParent;
  }
  if (c != AParent) throw EInvalidOperation(&SParentRequired, {GetName()});
  return P;
}

TPoint TControl::ParentToClient(TPoint P, TWinControl* AParent) {
  // The offset of this control's origin in AParent, subtracted from P.
  TPoint o = ClientToParent({0, 0}, AParent);
  return {P.X - o.X, P.Y - o.Y};
}

void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  // Each alignment resets the anchors from the AnchorAlign table, so anchors set earlier are lost.
  FAnchors = AnchorAlign[Value];
  RequestAlign();
  // While loading, the gaps are recorded later by Loaded.
  if (!HasState(csLoading)) UpdateAnchorRules();
}

void TControl::SetAnchors(TAnchors Value) {
  if (Value == FAnchors) return;
  FAnchors = Value;
  UpdateAnchorRules();
}

void TControl::UpdateAnchorRules() {
  // Skipped during AnchorToParent, so the gaps stay those of the last layout set by hand and do
  // not drift as the parent resizes.
  if (FAnchoring || !FParent || HasState(csLoading)) return;
  TRect pc = FParent->GetClientRect();
  // The stored gaps are left, top, right and bottom. Example: a parent 400 wide with the control
  // at left 50 and width 100 gives a right gap of 250.
  FAnchorRules = {FLeft, FTop, pc.Width() - (FLeft + FWidth), pc.Height() - (FTop + FHeight)};
  FAnchorsValid = true;
}

// Moves the control to keep its anchored gaps to a parent whose client area now has NewSize.
// A side anchored on neither end keeps the control centred in the same proportion.
void TControl::AnchorToParent(TSize NewSize) {
  // Left-and-top anchoring keeps the position as it is, and aligned controls are placed by their
  // parent's alignment instead.
  if (!FAnchorsValid || FAlign != alNone || FAnchors == (akLeft | akTop)) return;
  Integer l = FLeft, t = FTop, w = FWidth, h = FHeight;
  bool left = FAnchors & akLeft, right = FAnchors & akRight;
  bool top = FAnchors & akTop, bottom = FAnchors & akBottom;
  if (left && right)
    w = NewSize.cx - FAnchorRules.Right - l;
  else if (right)
    l = NewSize.cx - FAnchorRules.Right - w;
  else if (!left) {
    Integer oldSpace = FAnchorRules.Left + FAnchorRules.Right;
    Integer newSpace = NewSize.cx - w;
    // Example: gaps 50 and 250 (old space 300), new width 600, control width 100: new space 500
    // and MulDiv(50, 500, 300) gives 83. With no old space the control is centred.
    l = oldSpace > 0 ? MulDiv(FAnchorRules.Left, newSpace, oldSpace) : newSpace / 2;
  }
  if (top && bottom)
    h = NewSize.cy - FAnchorRules.Bottom - t;
  else if (bottom)
    t = NewSize.cy - FAnchorRules.Bottom - h;
  else if (!top) {
    Integer oldSpace = FAnchorRules.Top + FAnchorRules.Bottom;
    Integer newSpace = NewSize.cy - h;
    t = oldSpace > 0 ? MulDiv(FAnchorRules.Top, newSpace, oldSpace) : newSpace / 2;
  }
  // FAnchoring is true for the SetBounds call, so UpdateAnchorRules inside it leaves the gaps
  // alone.
  TValueScope anchoring(FAnchoring, true);
  // A parent shrunk below the gaps would give a negative size; it stops at 0.
  SetBounds(l, t, std::max(0, w), std::max(0, h));
}

void TControl::RequestAlign() {
  if (FParent) FParent->ReAlignNow(this);
}

void TControl::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  // Turning AutoSize on sizes the control at once; turning it off keeps the current size.
  if (Value) AdjustSize();
}

void TControl::AdjustSize() {
  // Loaded performs the sizing skipped while loading.
  if (!HasState(csLoading)) DoAutoSize();
}

void TControl::DoAutoSize() {
  if (!FAutoSize) return;
  Integer w = FWidth, h = FHeight;
  // CanAutoSize proposes the size; the base keeps the current one, so SetBounds only re-applies
  // the constraints.
  if (CanAutoSize(w, h)) SetBounds(FLeft, FTop, w, h);
}

// Runs the current bounds through SetBounds again so new limits take effect.
void TControl::ConstraintsChanged(TObject*) { SetBounds(FLeft, FTop, FWidth, FHeight); }

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::Loaded() {
  inherited::Loaded();
  if (FParent) {
    // Properties taken from the parent are skipped while reading, so they are pulled here once the
    // parent is known.
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED, 0, 0);
    if (FParentFont) Perform(CM_PARENTFONTCHANGED, 0, 0);
    if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
  }
  // Gaps, alignment and auto size all wait for the end of loading, then run in this order.
  UpdateAnchorRules();
  RequestAlign();
  DoAutoSize();
}

// ---------------------------------------------------------------------------------------------
// Appearance and state

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  // VisibleChanging runs before the flag changes; CM_VISIBLECHANGED carries the new value in
  // WParam.
  VisibleChanging();
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value, 0);
  RequestAlign();
  NotifyHostDockSite(CM_VISIBLECHANGED, Value);
}

void TControl::Show() {
  // The parent is asked first; at design time the control's own visibility stays unchanged.
  if (FParent) FParent->ShowControl(this);
  if (!HasState(csDesigning)) SetVisible(true);
}

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value) {
  // Setting a color, even the current one, stops the control taking its parent's color; a message
  // goes out only when the value changes.
  if (Value == FColor) {
    FParentColor = false;
    return;
  }
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  // While reading, the message waits for Loaded.
  if (FParent && !HasState(csReading)) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::FontChanged(TObject*) {
  // Only a change made outside CMParentFontChanged gives the control its own font.
  if (!FChangingFont) FParentFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) {
  if (Value == FParentFont) return;
  FParentFont = Value;
  if (FParent && !HasState(csReading)) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetShowHint(bool Value) {
  if (Value == FShowHint) return;
  FShowHint = Value;
  // Unlike SetColor, setting the current value leaves ParentShowHint unchanged.
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value) {
  if (Value == FParentShowHint) return;
  FParentShowHint = Value;
  if (FParent && !HasState(csReading)) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  // Same rule as SetColor: any explicit mode ends taking the parent's mode.
  if (Value == FBiDiMode) {
    FParentBiDiMode = false;
    return;
  }
  FBiDiMode = Value;
  FParentBiDiMode = false;
  Perform(CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetParentBiDiMode(bool Value) {
  if (Value == FParentBiDiMode) return;
  FParentBiDiMode = Value;
  if (FParent && !HasState(csReading)) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

void TControl::SetCtl3D(bool Value) {
  // Same rule as SetColor: any explicit value ends taking the parent's value.
  if (Value == FCtl3D) {
    FParentCtl3D = false;
    return;
  }
  FCtl3D = Value;
  FParentCtl3D = false;
  Perform(CM_CTL3DCHANGED, 0, 0);
}

void TControl::SetParentCtl3D(bool Value) {
  if (Value == FParentCtl3D) return;
  FParentCtl3D = Value;
  if (FParent && !HasState(csReading)) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
}

TCaption TControl::GetText() { return GetTextBuf(); }

void TControl::SetText(const TCaption& Value) {
  // CM_TEXTCHANGED and the dock host hear only of a real change.
  if (GetTextBuf() == Value) return;
  SetTextBuf(Value);
  Perform(CM_TEXTCHANGED, 0, 0);
  NotifyHostDockSite(CM_TEXTCHANGED, 0);
}

String TControl::GetTextBuf() {
  // Negative lengths count as 0. The buffer has room for the terminating null, and the result is
  // cut to the shorter of the reported length and the count copied.
  auto length = static_cast<size_t>(std::max<LRESULT>(0, Perform(WM_GETTEXTLENGTH, 0, 0)));
  String text(length + 1, '\0');
  auto copied = static_cast<size_t>(std::max<LRESULT>(0, Perform(WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()))));
  text.resize(std::min(copied, length));
  return text;
}

// LParam points into Value, which lives for the length of the synchronous Perform.
void TControl::SetTextBuf(const String& Value) { Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str())); }

void TControl::SetAction(TBasicAction* Value) {
  if (Value == FAction) return;
  // The free notification makes Notification clear FAction when the action is freed.
  if (FAction) FAction->RemoveFreeNotification(this);
  FAction = Value;
  if (Value) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Clears references to components being freed, so the control keeps no dangling action or menu.
  if (AComponent == FAction) FAction = nullptr;
  if (AComponent == FPopupMenuComponent) {
    FPopupMenu = nullptr;
    FPopupMenuComponent = nullptr;
  }
}

// True only when the action accepts this control as target; the comma operator returns true after
// ExecuteTarget.
bool TControl::ExecuteAction(TBasicAction* Action) { return Action && Action->HandlesTarget(this) && (Action->ExecuteTarget(this), true); }

bool TControl::UpdateAction(TBasicAction* Action) { return Action && Action->HandlesTarget(this) && (Action->UpdateTarget(this), true); }

void TControl::InitiateAction() {
  if (FAction) FAction->Update();
}

bool TControl::GetShowing() const {
  if (auto* w = dynamic_cast<const TWinControl*>(this)) return w->TWinControl::GetShowing();
  return FVisible && FParent && FParent->TWinControl::GetShowing();
}

void TControl::Changed() { Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this)); }

void TControl::Click() {
  // OnClick takes precedence: the action executes only when no handler is set.
  if (OnClick)
    OnClick(this);
  else if (FAction)
    FAction->Execute();
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

TPopupMenu* TControl::GetPopupMenu() { return FPopupMenu; }

void TControl::SetPopupMenuComponent(TPopupMenu* Menu, TComponent* AsComponent) {
  // A Null menu also clears the component; the free notification goes to the component, which
  // Notification watches.
  if (Menu == FPopupMenu) return;
  if (FPopupMenuComponent) FPopupMenuComponent->RemoveFreeNotification(this);
  FPopupMenu = Menu;
  FPopupMenuComponent = Menu ? AsComponent : nullptr;
  if (FPopupMenuComponent) FPopupMenuComponent->FreeNotification(this);
}

namespace {
// Set by SetShowPopupMenuFunc; without it WMContextMenu shows no menu.
TShowPopupMenuFunc ShowPopupMenuFunc = nullptr;
}

void SetShowPopupMenuFunc(TShowPopupMenuFunc Func) { ShowPopupMenuFunc = Func; }

namespace {
TMenuKeyFunc MenuKeyFunc = nullptr;
}

void SetMenuKeyFunc(TMenuKeyFunc Func) { MenuKeyFunc = Func; }

bool IsMenuKey(TWinControl* Control, TMessage& Message) {
  // False when no handler is set or at design time.
  return MenuKeyFunc && !Control->HasState(csDesigning) && MenuKeyFunc(Control, Message);
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

// ---------------------------------------------------------------------------------------------
// Painting requests

HWND TControl::GetDeviceContextWindow() const { return FParent ? FParent->FHandle : nullptr; }

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  // The rectangle is in the parent's client coordinates; the background is erased unless the
  // caller or the style says the control is opaque.
  if (!FParent || !FParent->HandleAllocated() || !IsVisible) return;
  RECT r = GetBoundsRect();
  InvalidateRect(FParent->FHandle, &r, !(IsOpaque || (FControlStyle & csOpaque)));
}

void TControl::Invalidate() { InvalidateControl(FVisible, (FControlStyle & csOpaque) != 0); }

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  // Invalidates, then updates the parent at once, so painting happens before Repaint returns.
  if (!FParent || !FParent->HandleAllocated() || !FVisible) return;
  Invalidate();
  FParent->Update();
}

void TControl::SetZOrder(bool TopMost) {
  if (FParent) FParent->SetZOrderPosition(this, TopMost);
}

// ---------------------------------------------------------------------------------------------
// Messages

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Synchronous: the result is whatever the handler stored, or 0 when none did.
  TMessage m{Msg, WParam, LParam, 0};
  if (WindowProc)
    WindowProc(m);
  else
    WndProc(m);
  return m.Result;
}

bool TControl::WaitsForAutoDrag(UINT Msg) const {
  // A left press on a control with automatic drag starts the drag instead of the normal press
  // handling.
  return (Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONDBLCLK) && FDragMode == dmAutomatic && FDragKind == dkDrag &&
         !Dragging() && !HasState(csDesigning);
}

void TControl::WndProc(TMessage& Message) {
  UINT msg = Message.Msg;
  if (WaitsForAutoDrag(msg)) {
    BeginAutoDrag();
    return;
  }
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && !HasState(csDesigning)) {
    // Tracks whether the left button is down over the control, except at design time.
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) FControlState |= csLButtonDown;
    if (msg == WM_LBUTTONUP) FControlState &= ~static_cast<TControlState>(csLButtonDown);
  }
  Dispatch(Message);
}

void TControl::Dispatch(TMessage& M) {
  // Text, hint, bidi, 3D and cursor changes only repaint; unlisted messages reach DefaultHandler.
  switch (M.Msg) {
    case WM_LBUTTONDOWN: WMMouseButton(M, mbLeft, true, false); return;
    case WM_LBUTTONDBLCLK: WMMouseButton(M, mbLeft, true, true); return;
    case WM_LBUTTONUP: WMMouseButton(M, mbLeft, false, false); return;
    case WM_RBUTTONDOWN: WMMouseButton(M, mbRight, true, false); return;
    case WM_RBUTTONDBLCLK: WMMouseButton(M, mbRight, true, true); return;
    case WM_RBUTTONUP: WMMouseButton(M, mbRight, false, false); return;
    case WM_MBUTTONDOWN: WMMouseButton(M, mbMiddle, true, false); return;
    case WM_MBUTTONDBLCLK: WMMouseButton(M, mbMiddle, true, true); return;
    case WM_MBUTTONUP: WMMouseButton(M, mbMiddle, false, false); return;
    case WM_MOUSEMOVE: WMMouseMove(M); return;
    case WM_MOUSEWHEEL:
    case CM_MOUSEWHEEL: WMMouseWheel(M); return;
    case WM_CONTEXTMENU: WMContextMenu(M); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(M); return;
    case CM_VISIBLECHANGED: CMVisibleChanged(M); return;
    case CM_FONTCHANGED: CMFontChanged(M); return;
    case CM_COLORCHANGED: CMColorChanged(M); return;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(M); return;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(M); return;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(M); return;
    case CM_PARENTBIDIMODECHANGED: CMParentBiDiModeChanged(M); return;
    case CM_PARENTCTL3DCHANGED: CMParentCtl3DChanged(M); return;
    case CM_HITTEST: CMHitTest(M); return;
    case CM_MOUSEENTER: CMMouseEnter(M); return;
    case CM_MOUSELEAVE: CMMouseLeave(M); return;
    case CM_DRAG: CMDrag(M); return;
    case CM_TEXTCHANGED:
    case CM_SHOWHINTCHANGED:
    case CM_BIDIMODECHANGED:
    case CM_CTL3DCHANGED:
    case CM_CURSORCHANGED: Invalidate(); return;
    default: DefaultHandler(M);
  }
}

void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT: {
      // The text lives in FText; WParam is the buffer size including the null. Example: "Hello"
      // into a buffer of 4 copies "Hel", adds the null and returns 3. A null buffer or size 0
      // copies nothing.
      const String& text = FText;
      auto* buffer = reinterpret_cast<char*>(Message.LParam);
      if (!buffer || Message.WParam == 0) return;
      size_t n = std::min<size_t>(text.size(), Message.WParam - 1);
      std::copy_n(text.data(), n, buffer);
      buffer[n] = 0;
      Message.Result = static_cast<LRESULT>(n);
      return;
    }
    case WM_GETTEXTLENGTH: Message.Result = static_cast<LRESULT>(FText.size()); return;
    case WM_SETTEXT:
      // A null text is stored as empty; messages not listed keep a Result of 0.
      FText = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
      Message.Result = TRUE;
      return;
    default: return;
  }
}

// The window class's own handling runs first (a subclassed native window sees its input), then
// the capture, click and mouse events of the class library. A press the control does not accept
// ends after the capture; its release and the second press of its double click end before the
// window class (whose right release would ask for a context menu), and so does the release of a
// press that lost its mouse. A press taken goes on in MousePressTaken, and only there.
void TControl::WMMouseButton(TMessage& M, TMouseButton Button, bool Down, bool Double) {
  // Dropped swallows the release and the second press of a double click; Lost swallows only the
  // release.
  if (FPressFate == TPressFate::Dropped && (!Down || Double)) return;
  if (FPressFate == TPressFate::Lost && !Down) return;
  TAliveToken alive = AliveToken();
  DefaultHandler(M);
  // DefaultHandler may free the control; nothing of it is touched after that.
  if (!alive) return;
  TShiftState shift = KeysToShiftState(LOWORD(M.WParam));
  Integer x = GET_X_LPARAM(M.LParam), y = GET_Y_LPARAM(M.LParam);
  if (Down) {
    if (Double) shift |= ssDouble;
    if (Button == mbLeft) {
      // A double click first sends cancel mode, ending any modal mouse state of the first press.
      if (Double) SendCancelMode(this);
      // Capture is taken before acceptance; TakePress releases it again when the press is dropped.
      if (FControlStyle & csCaptureMouse) SetMouseCapture(true);
    }
    if (!TakePress(Button, shift, x, y)) return;
    if (Button == mbLeft) {
      // A single left press arms csClicked, and a left double click fires DblClick, only for
      // controls with csClickEvents.
      if (!Double && (FControlStyle & csClickEvents)) FControlState |= csClicked;
      if (Double && (FControlStyle & csClickEvents)) DblClick();
      if (!alive) return;
    }
    DoMouseButtonEvent(Button, true, shift, x, y);
    // MousePressTaken runs only if the MouseDown handler left the press taken; LoseMousePress in a
    // handler stops it.
    if (alive && FPressFate == TPressFate::Taken) MousePressTaken(Button, shift, x, y);
    return;
  }
  if (Button == mbLeft) {
    if (FControlStyle & csCaptureMouse) SetMouseCapture(false);
    if (FControlState & csClicked) {
      FControlState &= ~static_cast<TControlState>(csClicked);
      TRect r = GetClientRect();
      // Click needs the release inside the client rectangle, right and bottom excluded: at width
      // 100, x = 100 gives no click.
      if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) Click();
      if (!alive) return;  // the click handler freed the control
    }
  }
  DoMouseButtonEvent(Button, false, shift, x, y);
}

bool TControl::TakePress(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  // drop marks the press Dropped and releases capture, unless the control was freed meanwhile.
  auto drop = [&] {
    if (!alive) return;
    FPressFate = TPressFate::Dropped;
    if (GetMouseCapture()) SetMouseCapture(false);
  };
  // Dropped until the control accepts it, so also when its acceptance raises.
  FPressFate = TPressFate::Dropped;
  bool accepted = false;
  {
    TRollback raised(drop);
    accepted = AcceptPress(Button, Shift, X, Y);
  }
  if (!alive) return false;
  // Taking the focus may have raised a box that took the mouse, and the release with it.
  if (accepted && FPressFate != TPressFate::Lost) {
    FPressFate = TPressFate::Taken;
    return true;
  }
  drop();
  return false;
}

void TControl::LoseMousePress() {
  // Clearing csClicked keeps the coming release from firing Click.
  FPressFate = TPressFate::Lost;
  FControlState &= ~static_cast<TControlState>(csClicked);
  MousePressLost();
}

void TControl::DoMouseButtonEvent(TMouseButton Button, bool Down, TShiftState Shift, Integer X, Integer Y) {
  // csNoStdEvents keeps MouseDown and MouseUp from firing; the message handling itself still runs.
  if (FControlStyle & csNoStdEvents) return;
  if (Down)
    MouseDown(Button, Shift, X, Y);
  else
    MouseUp(Button, Shift, X, Y);
}

void TControl::WMMouseMove(TMessage& M) {
  TAliveToken alive = AliveToken();
  DefaultHandler(M);
  // MouseMove fires only if DefaultHandler left the control alive.
  if (alive && !(FControlStyle & csNoStdEvents))
    MouseMove(KeysToShiftState(LOWORD(M.WParam)), GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam));
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::WMMouseWheel(TMessage& M) {
  TShiftState shift = KeysToShiftState(GET_KEYSTATE_WPARAM(M.WParam));
  Integer delta = GET_WHEEL_DELTA_WPARAM(M.WParam);
  TPoint pos{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
  // A handled wheel sets Result to 1 and goes no further.
  if (DoMouseWheel(shift, delta, pos)) {
    M.Result = 1;
    return;
  }
  // Only CM_MOUSEWHEEL travels to the parent; an unhandled WM_MOUSEWHEEL goes to DefaultHandler
  // instead.
  if (FParent && M.Msg == CM_MOUSEWHEEL) M.Result = FParent->Perform(CM_MOUSEWHEEL, M.WParam, M.LParam);
  if (!M.Result && M.Msg == WM_MOUSEWHEEL) DefaultHandler(M);
}

bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (handled) return true;
  // A negative delta is the wheel rolled down, a positive one up; 0 reaches neither and counts as
  // unhandled.
  if (WheelDelta < 0) return DoMouseWheelDown(Shift, MousePos);
  if (WheelDelta > 0) return DoMouseWheelUp(Shift, MousePos);
  return false;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  return handled;
}

void TControl::WMContextMenu(TMessage& M) {
  // A nonzero Result means an earlier handler already dealt with the menu.
  if (M.Result != 0) return;
  TPoint pos{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
  // An LParam of -1 marks a menu asked for from the keyboard: the handler gets (-1,-1), and the
  // menu appears at the control's top left corner.
  bool atKeyboard = M.LParam == -1;
  TPoint client = atKeyboard ? TPoint{-1, -1} : ScreenToClient(pos);
  bool handled = false;
  DoContextPopup(client, handled);
  if (handled) {
    M.Result = 1;
    return;
  }
  TPopupMenu* menu = GetPopupMenu();
  if (menu && ShowPopupMenuFunc) {
    if (atKeyboard) pos = ClientToScreen({0, 0});
    ShowPopupMenuFunc(menu, this, pos);
    M.Result = 1;
    return;
  }
  DefaultHandler(M);
}

bool TControl::GetMouseCapture() const { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool Value) {
  if (GetMouseCapture() == Value) return;
  SetCaptureControl(Value ? this : nullptr);
}

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }

// Always invalidates, so the area is repainted on hiding too; it counts as opaque only while
// visible with csOpaque.
void TControl::CMVisibleChanged(TMessage&) { InvalidateControl(true, FVisible && (FControlStyle & csOpaque)); }

void TControl::CMFontChanged(TMessage&) { Invalidate(); }

void TControl::CMColorChanged(TMessage&) { Invalidate(); }

void TControl::CMParentFontChanged(TMessage& M) {
  if (!FParentFont) return;
  // A nonzero WParam means LParam carries the font to use; otherwise the parent's font is used.
  TFont* source = M.WParam ? reinterpret_cast<TFont*>(M.LParam) : (FParent ? FParent->GetFont() : nullptr);
  if (!source) return;
  {
    // FChangingFont keeps FontChanged from clearing ParentFont while the parent's font is copied.
    TValueScope changing(FChangingFont, true);
    FFont->Assign(source);
  }
  ParentFontChanged();
}

void TControl::CMParentColorChanged(TMessage& M) {
  if (!FParentColor) return;
  TColor c = M.WParam ? static_cast<TColor>(M.LParam) : (FParent ? FParent->GetColor() : FColor);
  // SetColor clears ParentColor, so it is set again right after.
  SetColor(c);
  FParentColor = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (!FParentShowHint || !FParent) return;
  SetShowHint(FParent->GetShowHint());
  FParentShowHint = true;
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
  if (!FParentBiDiMode || !FParent) return;
  SetBiDiMode(FParent->GetBiDiMode());
  FParentBiDiMode = true;
}

void TControl::CMParentCtl3DChanged(TMessage&) {
  if (!FParentCtl3D || !FParent) return;
  SetCtl3D(FParent->GetCtl3D());
  FParentCtl3D = true;
}

// The whole control counts as client area for hit testing.
void TControl::CMHitTest(TMessage& M) { M.Result = HTCLIENT; }

// The parents hear first; one of them may free the control (a panel rebuilt as the pointer leaves).
void TControl::CMMouseEnter(TMessage& M) {
  TAliveToken alive = AliveToken();
  // LParam 0 marks this control as the origin; it goes up the chain as the originating control,
  // and OnMouseEnter fires only at the origin.
  if (FParent) FParent->Perform(CM_MOUSEENTER, 0, M.LParam ? M.LParam : reinterpret_cast<LPARAM>(this));
  if (alive && !M.LParam && OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage& M) {
  TAliveToken alive = AliveToken();
  // Same path as CMMouseEnter, for leaving.
  if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, M.LParam ? M.LParam : reinterpret_cast<LPARAM>(this));
  if (alive && !M.LParam && OnMouseLeave) OnMouseLeave(this);
}

// ---------------------------------------------------------------------------------------------
// Graphic control and its canvas

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* Value) {
  if (Value == FControl) return;
  // A canvas that changes control releases the DC it held for the old one.
  FreeHandle();
  FControl = Value;
}

void TControlCanvas::FreeHandle() {
  if (!FDeviceContext) return;
  HDC dc = FDeviceContext;
  // The field and the canvas handle are cleared before the DC is released, so nothing draws on a
  // released DC.
  FDeviceContext = nullptr;
  SetHandle(nullptr);
  ReleaseDC(FWindowHandle, dc);
  FWindowHandle = nullptr;
}

void TControlCanvas::CreateHandle() {
  if (!FControl) return;
  FreeHandle();
  // A control with a parent draws in the parent's window; a window control without one uses its
  // own handle.
  HWND wnd = FControl->GetDeviceContextWindow();
  if (!wnd) {
    if (auto* w = As<TWinControl>(FControl)) wnd = w->GetHandle();
    if (!wnd) return;
  }
  HDC dc = GetDC(wnd);
  if (!dc) return;
  if (!As<TWinControl>(FControl)) {
    // A graphic control shares the parent's DC, so the origin moves to its position and drawing is
    // clipped to its size.
    SetViewportOrgEx(dc, FControl->GetLeft(), FControl->GetTop(), nullptr);
    IntersectClipRect(dc, 0, 0, FControl->GetWidth(), FControl->GetHeight());
  }
  FDeviceContext = dc;
  FWindowHandle = wnd;
  SetHandle(dc);
}

void TControlCanvas::UpdateTextFlags() {
  // Right-to-left reading sets ETO_RTLREADING for text output; otherwise no flags are set.
  if (FControl) SetTextFlags(FControl->UseRightToLeftReading() ? ETO_RTLREADING : 0);
}

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(MakeOwned<TControlCanvas>()) {
  // The canvas draws for this control from the start.
  FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() { FCanvas->FreeHandle(); }

void TGraphicControl::Dispatch(TMessage& Message) {
  // WM_PAINT is handled here, before TControl's own dispatch.
  if (Message.Msg == WM_PAINT) {
    WMPaint(Message);
    return;
  }
  inherited::Dispatch(Message);
}

// The parent paints its graphic children into its own DC, with the origin moved to the child.
void TGraphicControl::WMPaint(TMessage& Message) {
  // WParam carries the parent's DC; without one nothing is painted.
  if (!Message.WParam) return;
  // Any DC the canvas holds is released first; the scope lends it the parent's DC for the call to
  // Paint.
  FCanvas->FreeHandle();
  TCanvasDCScope scope(FCanvas.get(), reinterpret_cast<HDC>(Message.WParam));
  Paint();
}

// ---------------------------------------------------------------------------------------------
// Helpers

TCustomForm* GetParentForm(TControl* Control) {
  while (Control && Control->GetParent()) Control = Control->GetParent();
  // The topmost ancestor, if it is a form; a control whose top is no form gives null.
  return Control ? As<TCustomForm>(Control) : nullptr;
}

TCustomForm* ValidParentForm(TControl* Control) {
  TCustomForm* form = GetParentForm(Control);
  // Raises with the control's name, or an empty name for a null control.
  if (!form) throw EInvalidOperation(&SParentRequired, {Control ? Control->GetName() : String()});
  return form;
}

TControl* FindDragTarget(TPoint Pos, bool AllowDisabled) {
  HWND wnd = WindowFromPoint(Pos);
  TWinControl* w = nullptr;
  while (wnd && !(w = FindControl(wnd))) wnd = GetParent(wnd);
  if (!w) return nullptr;
  TControl* c = w->ControlAtPos(w->ScreenToClient(Pos), AllowDisabled);
  // The child control at the point, or the window control itself when no child is there.
  return c ? c : w;
}
