// The base control: construction, canvas, messages, mouse and keyboard, focus, the wheel and
// the internal drag-and-drop.
#include "lookandfeel/qvControls.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvControl)

namespace {

// Mouse messages pack their point in two 16-bit halves; wider controls read the cursor instead.
constexpr Integer kMaxPackedCoordinate = 32768;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TqvControl::TqvControl(TComponent* AOwner) : TCustomControl(AOwner) {
  // FCanvas wraps the inherited paint canvas; GetCanvas hands it out only while the window exists.
  FCanvas = MakeOwned<TqvCanvas>(inherited::GetCanvas());
  FDefaultCursor = GetCursor();
  FLookAndFeel = MakeOwned<TqvLookAndFeel>(this);
  // Every change the look and feel reports goes to the virtual LookAndFeelChanged hook, so
  // descendants react by overriding it rather than by setting OnChanged.
  FLookAndFeel->OnChanged = [this](TqvLookAndFeel* Sender, TqvLookAndFeelValues AChangedValues) {
    LookAndFeelChanged(Sender, AChangedValues);
  };
}

// AfterConstruction runs once the descendant is fully built, so the virtual HasScrollBars and
// MayFocus answer for the descendant here, which they could not do inside the constructor.
void TqvControl::AfterConstruction() {
  inherited::AfterConstruction();
  CreateScrollBars();
  SetTabStop(MayFocus());
}

TqvControl::~TqvControl() {
  // The scroll bars go first; the drag object is then freed and the listeners are dropped without
  // being told.
  DestroyScrollBars();
  FDragAndDropObject.reset();
  FFontListeners.clear();
}

TqvCanvas* TqvControl::GetCanvas() {
  // With a window, any screen canvas made earlier is freed and the wrapper is returned. Without a
  // window, a screen canvas is made on first use and kept until GetCanvas is called with a window.
  if (HandleAllocated()) {
    FScreenCanvas.reset();
    return FCanvas.get();
  }
  if (!FScreenCanvas) FScreenCanvas = MakeOwned<TqvScreenCanvas>();
  return FScreenCanvas.get();
}

void TqvControl::SetLookAndFeel(TqvLookAndFeel* Value) { FLookAndFeel->Assign(Value); }

void TqvControl::SetBorderStyle(TqvControlBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // The border changes the client bounds, so BoundsChanged (by default UpdateScrollBars) lays out
  // the scroll bars again before the repaint.
  BoundsChanged();
  Invalidate();
}

void TqvControl::SetScrollBars(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  // Unlike the border setter, this queues no repaint of its own; the new layout comes from
  // BoundsChanged.
  BoundsChanged();
}

void TqvControl::InvalidateRect(const TRect& R, bool EraseBackground) {
  // Without a window nothing is invalidated and the call does nothing.
  if (HandleAllocated()) ::InvalidateRect(GetHandle(), &R, EraseBackground);
}

void TqvControl::AddFontListener(IqvFontListener* AListener) {
  // A listener already in the list is not added again, so each listener hears a font change once.
  if (std::find(FFontListeners.begin(), FFontListeners.end(), AListener) == FFontListeners.end())
    FFontListeners.push_back(AListener);
}

void TqvControl::RemoveFontListener(IqvFontListener* AListener) {
  std::erase(FFontListeners, AListener);
}

void TqvControl::AddChildComponent(TComponent* AChild) {
  // Components that are not TqvControlChildComponent are ignored here and in RemoveChildComponent.
  if (auto* child = As<TqvControlChildComponent>(AChild)) child->SetControl(this);
}

void TqvControl::RemoveChildComponent(TComponent* AChild) {
  if (auto* child = As<TqvControlChildComponent>(AChild)) child->SetControl(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Geometry and painting

Integer TqvControl::GetBorderSize() const { return FBorderStyle == qvcbsNone ? 0 : GetPainter()->GetBorderWidth(); }

// Without a window there is no client rect yet, so the control's width and height from the origin
// stand in for it.
TRect TqvControl::GetBounds() { return HandleAllocated() ? GetClientRect() : Rect(0, 0, GetWidth(), GetHeight()); }

TRect TqvControl::GetClientBounds() {
  // Example: bounds (0,0,200,100) with a border of 1 give (1,1,199,99); a visible horizontal bar
  // 17 high then moves Bottom to 82.
  TRect r = qvDeflatedRect(GetBounds(), GetBorderSize());
  if (IsHScrollBarVisible()) r.Bottom -= FHScrollBar->GetHeight();
  if (IsVScrollBarVisible()) r.Right -= FVScrollBar->GetWidth();
  return r;
}

void TqvControl::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // WS_CLIPCHILDREN keeps the control's painting out of its child windows.
  Params.Style |= WS_CLIPCHILDREN;
}

void TqvControl::CreateWnd() {
  inherited::CreateWnd();
  // The scroll bars get their parent only once the control's window exists.
  SetScrollBarsParent();
}

void TqvControl::Paint() {
  if (FBorderStyle == qvcbsDefault) {
    GetPainter()->PaintBorder(GetCanvas(), GetBounds());
    // The clip keeps the inherited Paint from drawing over the border or the scroll-bar area. With
    // qvcbsNone there is neither border paint nor clip.
    GetCanvas()->IntersectClipRect(GetClientBounds());
  }
  inherited::Paint();
}

void TqvControl::Resize() {
  inherited::Resize();
  BoundsChanged();
}

void TqvControl::FontChanged() {
  for (size_t i = 0; i < FFontListeners.size(); ++i) FFontListeners[i]->FontChanged(this, GetFont());
  Invalidate();
}

void TqvControl::FocusChanged() {
  if (OnFocusChanged) OnFocusChanged(this);
}

void TqvControl::MouseEnter(TControl*) {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TqvControl::MouseLeave(TControl*) {
  if (OnMouseLeave) OnMouseLeave(this);
}

// ---------------------------------------------------------------------------------------------
// Messages

TPoint TqvControl::PressPoint(Integer X, Integer Y) {
  // Example: in a control 40000 pixels wide, a press at x 35000 does not fit the packed half, so
  // the cursor position, mapped to client coordinates, is used instead.
  if (GetWidth() > kMaxPackedCoordinate || GetHeight() > kMaxPackedCoordinate) return ScreenToClient(GetMouseCursorPos());
  return {X, Y};
}

// With automatic dragging the left button goes to the control's own handlers as in manual mode,
// so that a drag starts only once the pointer leaves the drag square (AfterMouseDown), not at the
// press.
void TqvControl::WndProc(TMessage& Message) {
  // The token is taken before dispatching because the handlers may free the control.
  TAliveToken alive = AliveToken();
  if (!DispatchPressWithoutDragWait(Message)) inherited::WndProc(Message);
  // A control on its way out (its focus leaving while it is freed) reports nothing more.
  if (!alive || IsDestroying()) return;
  // Focus changes are reported only after the message has been handled, and never by a freed or
  // dying control.
  if (Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) FocusChanged();
}

// The parents hear first; one of them may free the control (a panel rebuilt as the pointer
// leaves). A leave, its own or a child's, ends at once the watches whose bounds the pointer left;
// a control hearing its own leave is not told again of theirs.
void TqvControl::CMMouseEnterLeave(TMessage& Message, bool Enter) {
  // LParam names the descendant whose enter or leave this is; zero means the control itself, which
  // is what is passed up to the parent then.
  auto* control = reinterpret_cast<TControl*>(Message.LParam);
  TAliveToken alive = AliveToken();
  if (GetParent()) GetParent()->Perform(Message.Msg, 0, reinterpret_cast<LPARAM>(control ? control : this));
  if (!alive) return;
  if (Enter) {
    MouseEnter(control ? control : this);
    return;
  }
  MouseLeave(control ? control : this);
  // A leave is the control's own when LParam was zero or named this control; only then is it told
  // ControlHeardIt, so its own watches do not send it a second CM_MOUSELEAVE.
  const bool ownLeave = !control || control == this;
  if (alive) CheckMouseTracking(this, ownLeave ? TqvLeaveNotice::ControlHeardIt : TqvLeaveNotice::SendToControl);
}

void TqvControl::WMSetCursor(TMessage& Message) {
  // At design time, with no drag-and-drop running, a point the control claims gets the control's
  // own cursor; Result 1 stops the default cursor handling.
  if (IsDesigning() && FDragAndDropState == ddsNone) {
    const TPoint p = ScreenToClient(GetMouseCursorPos());
    if (GetDesignHitTest(p.X, p.Y, ssLeft)) {
      ::SetCursor(Screen->GetCursors(GetCurrentCursor(p.X, p.Y)));
      Message.Result = 1;
      return;
    }
  }
  inherited::Dispatch(Message);
}

void TqvControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // Without a background the erase is reported as done (Result 1), so the window is not erased
      // before Paint draws it.
      if (HasBackground())
        inherited::Dispatch(Message);
      else
        Message.Result = 1;
      return;
    case WM_GETDLGCODE: {
      // kCodes is indexed by the TqvDialogKey value and must keep the enum's order. Example: FKeys
      // = dkBit(dkArrows) | dkBit(dkTab) = 2 | 8 gives DLGC_WANTARROWS + DLGC_WANTTAB.
      static const LRESULT kCodes[] = {DLGC_WANTALLKEYS, DLGC_WANTARROWS, DLGC_WANTCHARS, DLGC_WANTTAB};
      LRESULT result = 0;
      for (TqvDialogKey key : {dkAllKeys, dkArrows, dkChars, dkTab})
        if (FKeys & dkBit(key)) result += kCodes[key];
      Message.Result = result;
      return;
    }
    case WM_NCCALCSIZE:
      inherited::Dispatch(Message);
      // The private message is posted rather than handled here, so ScrollBarMetricsChanged runs
      // only after the current non-client size calculation has finished.
      PostMessage(GetHandle(), WM_QV_PRIVATE8131, 0, 0);
      return;
    case WM_QV_PRIVATE8131: ScrollBarMetricsChanged(); return;
    case WM_SETCURSOR: WMSetCursor(Message); return;
    case CM_COLORCHANGED:
      DoColorChange();
      inherited::Dispatch(Message);
      return;
    case CM_CURSORCHANGED:
      // While MouseMove sets the per-point cursor, FSettingCurrentCursor is set, so that change
      // does not overwrite FDefaultCursor through CursorChanged.
      if (!FSettingCurrentCursor) CursorChanged();
      inherited::Dispatch(Message);
      return;
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      FontChanged();
      return;
    case CM_VISIBLECHANGED:
      inherited::Dispatch(Message);
      VisibleChanged();
      return;
    case CM_DESIGNHITTEST:
      inherited::Dispatch(Message);
      // The control's own hit test is asked only when the inherited handling did not claim the
      // point.
      if (Message.Result == 0)
        Message.Result = GetDesignHitTest(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam),
                                          KeysToShiftState(LOWORD(Message.WParam)));
      return;
    case CM_MOUSEENTER: CMMouseEnterLeave(Message, true); return;
    case CM_MOUSELEAVE: CMMouseEnterLeave(Message, false); return;
    case WM_MOUSEMOVE: {
      TAliveToken alive = AliveToken();
      inherited::Dispatch(Message);
      // After a move, the watches whose bounds the pointer has left end at once rather than
      // waiting for their timers.
      if (alive) CheckMouseTracking(this);
      return;
    }
    default: inherited::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// Focus and mouse

bool TqvControl::FocusOnClick() { return !IsDesigning() && MayFocus() && CanFocus(); }

bool TqvControl::IsFocused() { return Focused(); }

bool TqvControl::CanFocusEx() {
  if (!CanFocus()) return false;
  TCustomForm* form = GetParentForm(this);
  // Without a parent form CanFocus alone decides; with one, the form must also be focusable,
  // enabled and visible.
  return !form || (form->CanFocus() && form->GetEnabled() && form->GetVisible());
}

bool TqvControl::IsClickPoint(Integer X, Integer Y) const {
  // In manual drag mode every point is a click; otherwise only a point still inside the drag
  // square around the press counts.
  return GetDragMode() == dmManual || IsMouseInPressedArea(X, Y);
}

bool TqvControl::IsMouseInPressedArea(Integer X, Integer Y) const { return IsWithinDragThreshold(FMouseDownPos, X, Y); }

void TqvControl::SetMouseCaptureObject(TObject* Value) {
  if (Value == FMouseCaptureObject) return;
  TAliveToken alive = AliveToken();
  // The previous object hears CaptureLost before it is replaced; if that frees the control,
  // nothing else is touched.
  if (auto* previous = dynamic_cast<IqvMouseCaptureObject*>(FMouseCaptureObject)) previous->CaptureLost();
  if (!alive) return;
  FMouseCaptureObject = Value;
  SetMouseCapture(Value != nullptr);
}

bool TqvControl::FocusForPress() {
  TAliveToken alive = AliveToken();
  // alive is read only after TakeFocusForPress, which may free the control. A refused focus still
  // lets the press on when AllowMouseDownWithoutFocus.
  return TakeFocusForPress() || (alive && AllowMouseDownWithoutFocus());
}

bool TqvControl::AcceptPress(TMouseButton, TShiftState Shift, Integer, Integer) {
  // A press is accepted when the control does not focus on clicks, when it is a double click, or
  // when FocusForPress succeeds.
  return !FocusOnClick() || (Shift & ssDouble) || FocusForPress();
}

void TqvControl::MousePressLost() {
  TAliveToken alive = AliveToken();
  FinishDragAndDrop(false);
  if (alive) DoCancelMode();
}

// A dropped press does not get here: it starts no drag and no anchor scrolling (the box that
// refused it took its release, and waiting for it would turn the next click into a drag).
void TqvControl::MousePressTaken(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (IsDestroying() || (Shift & ssDouble)) return;
  const TPoint p = PressPoint(X, Y);
  AfterMouseDown(Button, p.X, p.Y);
}

void TqvControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The press position is stored first, because the drag square in MouseMove and IsClickPoint is
  // measured from it.
  FMouseDownPos = {X, Y};
  TAliveToken alive = AliveToken();
  if (Button == mbLeft && !(Shift & ssDouble)) {
    // When StartDragAndDrop refuses, FinishDragAndDrop resets the state and frees any drag object.
    // Otherwise an immediate-start object begins at once, and any other is armed as ddsPressed
    // until the pointer leaves the drag square.
    if (!StartDragAndDrop({X, Y}))
      FinishDragAndDrop(false);
    else if (GetDragAndDropObject()->GetImmediateStart())
      BeginDragAndDrop();
    else
      SetDragAndDropState(ddsPressed);
    if (!alive) return;
  }
  BeforeMouseDown(Button, Shift, X, Y);
  if (!alive) return;
  inherited::MouseDown(Button, Shift, X, Y);
}

void TqvControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  {
    // TValueScope clears the flag again at the end of this block, before the inherited MouseMove
    // runs.
    TValueScope setting(FSettingCurrentCursor, true);
    SetCursor(GetCurrentCursor(X, Y));
  }
  TAliveToken alive = AliveToken();
  inherited::MouseMove(Shift, X, Y);
  if (!alive) return;
  // Example: pressed at (10,10) with a drag threshold of 4, a move to (13,12) stays armed, while
  // (14,10) is 4 away, not strictly less, and begins the drag.
  if (FDragAndDropState == ddsPressed && !IsMouseInPressedArea(X, Y)) {
    BeginDragAndDrop();
    if (!alive) return;
  }
  if (FDragAndDropState == ddsDragging) {
    bool accepted = false;
    // On a move the drag object's accept result is not used here.
    DragAndDrop({X, Y}, accepted);
  }
}

void TqvControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  EndMouseOperation();
  if (alive) inherited::MouseUp(Button, Shift, X, Y);
}

void TqvControl::EndMouseOperation() {
  TAliveToken alive = AliveToken();
  // A release ends a running drag-and-drop as accepted, unlike MousePressLost and Esc, which end
  // it unaccepted.
  FinishDragAndDrop(true);
  if (alive) SetMouseCaptureObject(nullptr);
}

void TqvControl::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) {
    TAliveToken alive = AliveToken();
    // Esc cancels a drag-and-drop before the key goes on to the inherited handling.
    FinishDragAndDrop(false);
    if (!alive) return;
  }
  inherited::KeyDown(Key, Shift);
}

// The drag square lies around where the button went down, not around the pointer now: a busy
// window would otherwise take a quick drag for a click. Once the pointer left it the drag starts
// where the pointer is: a quick drag may bring no further move.
void TqvControl::AfterMouseDown(TMouseButton AButton, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  StartAutoDragOnceMoved(this, X, Y);
  // Anchor scrolling starts only for a middle press, and only after any automatic drag check has
  // returned.
  if (alive && AButton == mbMiddle) RunAnchorScrollMode();
}

void TqvControl::StartAutoDragOnceMoved(TWinControl* APressed, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  // alive is tested after DetectDragStart, whose nested loop may free the control, so BeginDrag
  // runs only on a live control whose press became a drag. At design time CanDrag must agree as
  // well.
  if (GetDragMode() == dmAutomatic && (!IsDesigning() || CanDrag(X, Y)) && CanStartAutoDrag(X, Y) &&
      DetectDragStart(APressed->GetHandle(), ClientToScreen({X, Y})) == qvdsDrag && alive)
    BeginDrag(true);
}

TqvMouseWheelScrollingKind TqvControl::GetMouseWheelScrollingKind() const {
  return IsVScrollBarVisible() ? mwskVertical : mwskNone;
}

bool TqvControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  TAliveToken alive = AliveToken();
  if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // A control freed by the inherited handler reports the wheel as handled.
  if (!alive) return true;
  const TqvMouseWheelScrollingKind kind = GetMouseWheelScrollingKind();
  if (kind == mwskNone) return false;
  // The delta's sign alone picks the direction: with GetWheelScrollLines 3, a delta of -120 or
  // -360 both give three sdDown lines.
  const TqvScrollDirection direction = kind == mwskVertical ? (WheelDelta >= 0 ? sdUp : sdDown)
                                                            : (WheelDelta >= 0 ? sdLeft : sdRight);
  for (Integer i = 0, lines = Mouse->GetWheelScrollLines(); i < lines && alive; ++i) ScrollContent(direction);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Drag and drop

TqvDragAndDropObjectClass TqvControl::GetDragAndDropObjectClass() const {
  return FDragAndDropObjectClass ? FDragAndDropObjectClass : &TqvDragAndDropObject::StaticClass();
}

TqvDragAndDropObject* TqvControl::GetDragAndDropObject() {
  // The object is made on first use from the class then set, and FinishDragAndDrop frees it, so
  // each operation gets a new one.
  if (!FDragAndDropObject) FDragAndDropObject.reset(GetDragAndDropObjectClass()->Create(this));
  return FDragAndDropObject.get();
}

bool TqvControl::IsCopyDragDrop() const { return IsCtrlPressed(); }

void TqvControl::SetDragAndDropState(TqvDragAndDropState Value) {
  if (Value == FDragAndDropState) return;
  FDragAndDropState = Value;
  // Dropping to ddsNone outside FinishDragAndDrop releases the press through DoCancelMode; inside
  // it, no DoCancelMode is called.
  if (Value == ddsNone && !FFinishingDragAndDrop) DoCancelMode();
}

void TqvControl::BeginDragAndDrop() {
  GetDragAndDropObject()->DoBeginDragAndDrop();
  SetMouseCapture(true);
  // The screen cursor is saved after the object began, and EndDragAndDrop restores it.
  FDragAndDropPrevCursor = Screen->GetCursor();
  SetDragAndDropState(ddsDragging);
}

void TqvControl::DragAndDrop(TPoint P, bool& Accepted) { GetDragAndDropObject()->DoDragAndDrop(P, Accepted); }

void TqvControl::EndDragAndDrop(bool Accepted) {
  // The object hears the end last, after the state, cursor, capture and capture object have been
  // reset.
  SetDragAndDropState(ddsNone);
  Screen->SetCursor(FDragAndDropPrevCursor);
  SetMouseCapture(false);
  SetMouseCaptureObject(nullptr);
  GetDragAndDropObject()->DoEndDragAndDrop(Accepted);
}

void TqvControl::FinishDragAndDrop(bool Accepted) {
  // A nested call made while finishing returns at once.
  if (FFinishingDragAndDrop) return;
  TAliveToken alive = AliveToken();
  TValueScope finishing(FFinishingDragAndDrop, true, alive);
  if (FDragAndDropState == ddsDragging)
    EndDragAndDrop(Accepted);
  else
    SetDragAndDropState(ddsNone);
  // The object is freed only if the control survived the end hooks.
  if (alive) FDragAndDropObject.reset();
}

TqvDragObjectClass TqvControl::GetDragObjectClass() const { return &TqvDragControlObject::StaticClass(); }

void TqvControl::DoStartDrag(TDragObject*& DragObject) {
  TAliveToken alive = AliveToken();
  inherited::DoStartDrag(DragObject);
  if (!alive) return;
  // A drag object is made from GetDragObjectClass only when the inherited handler left none.
  if (!DragObject) DragObject = GetDragObjectClass()->Create(this);
  if (StartDrag(DragObject)) return;
  // When StartDrag refuses, an auto-created object is freed, the pointer is cleared and the drag
  // is cancelled.
  if (DragObject->GetAutoCreated()) Free(DragObject);
  DragObject = nullptr;
  CancelDrag();
}
