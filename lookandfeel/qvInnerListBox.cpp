// The inner list box: input handed to the container, focus reports, mirror scroll bars.
#include "lookandfeel/qvInnerListBox.h"

#include "platform/forms/Forms.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvCustomInnerListBox)

namespace {

// The messages after which the mirror bars follow the native ones again.
bool ChangesScrollBars(UINT Msg) {
  switch (Msg) {
    case WM_WINDOWPOSCHANGED:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETCURSEL:
    case LB_SETHORIZONTALEXTENT:
    case LB_SETTOPINDEX:
    case LB_SETCARETINDEX:
    case WM_MOUSEWHEEL:
    case CM_WININICHANGE: return true;
    default: return false;
  }
}

}  // namespace

TqvCustomInnerListBox::TqvCustomInnerListBox(TComponent* AOwner) : TListBox(AOwner) {
  // The canvas wraps the list box's own canvas; the look and feel is the master of both mirror
  // bars.
  FCanvas = MakeOwned<TqvCanvas>(GetCanvas());
  FLookAndFeel = MakeOwned<TqvLookAndFeel>(this);
  // Two hidden mirror bars owned by the list box. FreeNotification makes Notification clear the
  // pointer when a bar is freed elsewhere.
  for (TScrollBarKind kind : {sbHorizontal, sbVertical}) {
    auto* bar = New<TqvScrollBar>(this);
    bar->SetKind(kind);
    bar->SetSmallChange(1);
    bar->SetVisible(false);
    bar->GetLookAndFeel()->SetMasterLookAndFeel(FLookAndFeel.get());
    bar->FreeNotification(this);
    (kind == sbHorizontal ? FHScrollBar : FVScrollBar) = bar;
  }
  // Scrolling a mirror bar scrolls the native list through ScrollByMirror.
  FHScrollBar->OnScroll = [this](TObject*, TScrollCode Code, Integer& Pos) {
    ScrollByMirror(FHScrollBar, WM_HSCROLL, SB_HORZ, Code, Pos);
  };
  FVScrollBar->OnScroll = [this](TObject*, TScrollCode Code, Integer& Pos) {
    ScrollByMirror(FVScrollBar, WM_VSCROLL, SB_VERT, Code, Pos);
  };
  // No border, and the font comes from the parent.
  SetBorderStyle(bsNone);
  SetControlStyle(GetControlStyle() | csDoubleClicks);
  SetParentColor(false);
  SetParentFont(true);
}

TqvCustomInnerListBox::~TqvCustomInnerListBox() {
  // Bars moved to the parent go as components the list box owns; the others are freed here.
  for (TqvScrollBar* bar : {FHScrollBar, FVScrollBar})
    if (bar && !bar->GetParent()) Free(bar);
  FHScrollBar = FVScrollBar = nullptr;
  FLookAndFeel.reset();
  FCanvas.reset();
}

void TqvCustomInnerListBox::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Only removals matter: a bar being freed leaves a null pointer, which the bar methods check.
  if (Operation != opRemove) return;
  if (AComponent == FHScrollBar) FHScrollBar = nullptr;
  if (AComponent == FVScrollBar) FVScrollBar = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Mirror bars

void TqvCustomInnerListBox::ScrollByMirror(TqvScrollBar* ABar, UINT AMessage, int ABarKind, TScrollCode ScrollCode,
                                           Integer& ScrollPos) {
  // Nothing happens until both windows exist.
  if (!ABar || !ABar->HandleAllocated() || !HandleAllocated()) return;
  // The scroll goes straight to the default window procedure, so the native list box scrolls as if
  // its own bar had moved, with the mirror bar's handle as the message's bar. The WORD casts fit
  // the code and position into the message's two 16-bit halves.
  CallWindowProc(GetDefWndProc(), GetHandle(), AMessage, MAKEWPARAM(static_cast<WORD>(ScrollCode), static_cast<WORD>(ScrollPos)),
                 reinterpret_cast<LPARAM>(ABar->GetHandle()));
  // The native position replaces the requested one, so the mirror shows where the list actually
  // stopped.
  ScrollPos = GetScrollPos(GetHandle(), ABarKind);
}

void TqvCustomInnerListBox::SetScrollBarsParameters() {
  // Skipped while the control is being destroyed, while MirrorScrollBar reparents a bar, and where
  // scroll bar info is not available. WndProc checks FCalculating to ignore WM_NCCALCSIZE during
  // this work.
  if (HasState(csDestroying) || FReparentingBar || !IsGetScrollBarInfoAvailable()) return;
  TValueScope calculating(FCalculating, true, AliveToken());
  MirrorScrollBar(FHScrollBar, OBJID_HSCROLL, SB_HORZ);
  MirrorScrollBar(FVScrollBar, OBJID_VSCROLL, SB_VERT);
}

void TqvCustomInnerListBox::MirrorScrollBar(TqvScrollBar* ABar, LONG AObjectId, int ABarKind) {
  if (!ABar || !GetParent()) return;
  bool shown = false, enabled = false;
  TRect r;
  SCROLLBARINFO info;
  // The native bar counts only when its info is available and it is neither invisible nor
  // offscreen.
  if (HandleAllocated() && GetParent()->HandleAllocated() && GetScrollBarInfo(GetHandle(), AObjectId, &info) &&
      !(info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN))) {
    // As the container's mirror bars: a disabled list shows disabled bars.
    enabled = GetEnabled() && !(info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE);
    ABar->SetEnabled(enabled);
    r = info.rcScrollBar;
    // rcScrollBar is in screen coordinates, and the mirror lives on the list box's parent, so the
    // rect is mapped to that parent's client area.
    MapWindowRect(nullptr, GetParent()->GetHandle(), r);
    // The mirror shows only when the mapped rect starts at non-negative coordinates and is no
    // larger than the list box.
    shown = r.Left >= 0 && r.Top >= 0 && r.Width() <= GetWidth() && r.Height() <= GetHeight();
  }
  if (shown) {
    // The first time it shows, the mirror moves to the list box's parent so it can lie over the
    // native bar; FReparentingBar keeps SetScrollBarsParameters out while that happens.
    if (ABar->GetParent() != GetParent()) {
      TValueScope reparenting(FReparentingBar, true, AliveToken());
      ABar->SetParent(GetParent());
    }
    ABar->SetBoundsRect(r);
    ABar->SetCtl3D(false);
    // Brought to the front to cover the native bar.
    ABar->BringToFront();
  } else {
    // A hidden mirror gets empty bounds.
    ABar->SetBoundsRect(TRect());
  }
  ABar->SetVisible(shown);
  if (!shown) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
  if (!GetScrollInfo(GetHandle(), ABarKind, &si)) return;
  // A page larger than the maximum is cut to it: nMax 9 and nPage 20 give a page of 9.
  const Integer page = si.nPage > UINT(std::max(si.nMax, 0)) ? si.nMax : Integer(si.nPage);
  ABar->SetScrollParams(si.nMin, si.nMax, si.nPos, page, true);
  // A new position enables a bar; the native bar's state holds.
  if (!enabled) ABar->SetEnabled(false);
}

void TqvCustomInnerListBox::GetSizeGripRect(TRect& R) const {
  // Empty unless both mirrors show. The mirrors and the list box share a parent, so subtracting
  // the list box's position gives coordinates relative to its window: a vertical bar at Left 190
  // beside a list box at Left 10 gives R.Left 180.
  R = TRect();
  if (!FHScrollBar || !FVScrollBar || !FHScrollBar->GetVisible() || !FVScrollBar->GetVisible()) return;
  R.Left = FVScrollBar->GetLeft() - GetLeft();
  R.Top = FHScrollBar->GetTop() - GetTop();
  R.Right = R.Left + FVScrollBar->GetWidth();
  R.Bottom = R.Top + FHScrollBar->GetHeight();
}

void TqvCustomInnerListBox::PaintSizeGrip() {
  TRect grip;
  GetSizeGripRect(grip);
  if (grip.IsEmpty() || !HandleAllocated()) return;
  // The window DC reaches the non-client area, where the corner between the native bars lies. The
  // temporary canvas drops the handle before it is destroyed, and the DC is released afterwards.
  HDC dc = GetWindowDC(GetHandle());
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    TqvCanvas corner(&canvas);
    corner.SetBrushColor(clBtnFace);
    corner.FillRect(grip);
    canvas.SetHandle(nullptr);
  }
  ReleaseDC(GetHandle(), dc);
}

// ---------------------------------------------------------------------------------------------
// Input handed to the container

void TqvCustomInnerListBox::KeyDown(Word& Key, TShiftState Shift) {
  TAliveToken alive = AliveToken();
  // The container sees the key first and can consume it by zeroing it. Its handler may destroy the
  // list box, which the alive token catches.
  if (FContainer) FContainer->KeyDown(Key, Shift);
  if (alive && Key != 0) inherited::KeyDown(Key, Shift);
}

void TqvCustomInnerListBox::KeyPress(char& Key) {
  TAliveToken alive = AliveToken();
  // Tab never reaches the list box or the container as a character; Enter goes to the container
  // but not to the list box.
  if (Key == '\t') Key = 0;
  if (FContainer && Key != 0) FContainer->KeyPress(Key);
  if (Key == '\r') Key = 0;
  if (alive && Key != 0) inherited::KeyPress(Key);
}

void TqvCustomInnerListBox::KeyUp(Word& Key, TShiftState Shift) {
  TAliveToken alive = AliveToken();
  // Tab key-ups are dropped as well.
  if (Key == VK_TAB) Key = 0;
  if (FContainer && Key != 0) FContainer->KeyUp(Key, Shift);
  if (alive && Key != 0) inherited::KeyUp(Key, Shift);
}

void TqvCustomInnerListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  // The list box handles the press first; the container then gets it in its own coordinates.
  inherited::MouseDown(Button, Shift, X, Y);
  if (!alive || !FContainer) return;
  const TPoint p = ToContainer(X, Y);
  FContainer->InnerControlMouseDown(Button, Shift, p.X, p.Y);
}

void TqvCustomInnerListBox::MousePressTaken(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (!FContainer) return;
  const TPoint p = ToContainer(X, Y);
  FContainer->InnerControlPressTaken(this, Button, Shift, p.X, p.Y);
}

void TqvCustomInnerListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseMove(Shift, X, Y);
  if (!alive || !FContainer) return;
  const TPoint p = ToContainer(X, Y);
  FContainer->MouseMove(Shift, p.X, p.Y);
}

void TqvCustomInnerListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseUp(Button, Shift, X, Y);
  if (!alive || !FContainer) return;
  const TPoint p = ToContainer(X, Y);
  FContainer->MouseUp(Button, Shift, p.X, p.Y);
}

void TqvCustomInnerListBox::Click() {
  TAliveToken alive = AliveToken();
  inherited::Click();
  if (!alive) return;
  // A click may scroll the list, so the vertical mirror takes the top index.
  if (FVScrollBar) FVScrollBar->SetPosition(GetTopIndex());
  if (FContainer) FContainer->Click();
}

void TqvCustomInnerListBox::DblClick() {
  TAliveToken alive = AliveToken();
  inherited::DblClick();
  if (alive && FContainer) FContainer->DblClick();
}

bool TqvCustomInnerListBox::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  TAliveToken alive = AliveToken();
  // When the container handles the wheel, the list box does not scroll.
  if (FContainer && FContainer->DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  return alive && inherited::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TqvCustomInnerListBox::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  // Without a container nothing is accepted.
  Accept = false;
  if (!FContainer) return;
  const TPoint p = ToContainer(X, Y);
  FContainer->DragOver(Source, p.X, p.Y, State, Accept);
}

void TqvCustomInnerListBox::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (!FContainer) return;
  const TPoint p = ToContainer(X, Y);
  FContainer->DragDrop(Source, p.X, p.Y);
}

TPopupMenu* TqvCustomInnerListBox::GetPopupMenu() {
  // The container's menu is used whenever there is a container.
  return FContainer ? FContainer->GetPopupMenu() : inherited::GetPopupMenu();
}

void TqvCustomInnerListBox::MouseLeave(TControl*) {
  if (FContainer) FContainer->ShortRefreshContainer(true);
}

// ---------------------------------------------------------------------------------------------
// Messages

// In automatic drag mode (the container's) the left button selects as in manual mode; the
// container's drag starts once the pointer moves away (MousePressTaken). A list box standing
// alone waits for its own drag as the class library's controls do.
void TqvCustomInnerListBox::WndProc(TMessage& Message) {
  TAliveToken alive = AliveToken();
  // A press that DispatchPressWithoutDragWait handles does not reach the inherited handler.
  if (FContainer && DispatchPressWithoutDragWait(Message)) return;
  inherited::WndProc(Message);
  if (!alive) return;
  // After messages that may change the native bars, the mirrors are updated; a WM_NCCALCSIZE that
  // arrives during that update does not start it again.
  if (ChangesScrollBars(Message.Msg) || Message.Msg == CM_ENABLEDCHANGED ||
      (Message.Msg == WM_NCCALCSIZE && !FCalculating))
    SetScrollBarsParameters();
}

void TqvCustomInnerListBox::Dispatch(TMessage& Message) {
  TAliveToken alive = AliveToken();
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      inherited::Dispatch(Message);
      if (FContainer) {
        // With a container, the list box asks for characters, and for Tab unless Ctrl is held
        // (GetKeyState is negative while a key is down). Ctrl+Tab therefore stays with dialog
        // navigation, and Tab reaches KeyDown and the container.
        Message.Result |= DLGC_WANTCHARS;
        if (GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
      }
      return;
    case WM_SETFOCUS:
      inherited::Dispatch(Message);
      // WParam names the window losing focus; focus coming from the container's own window does
      // not count as a change.
      if (alive && !HasState(csDestroying) && !IsContainerGoing() &&
          !IsControlWindow(FContainer, reinterpret_cast<HWND>(Message.WParam)))
        FContainer->FocusChanged();
      return;
    case WM_KILLFOCUS:
      inherited::Dispatch(Message);
      if (alive && !IsContainerGoing()) FContainer->FocusChanged();
      return;
    case WM_NCPAINT:
      inherited::Dispatch(Message);
      // After the native frame paint, the grip corner is filled again.
      if (alive && IsGetScrollBarInfoAvailable()) PaintSizeGrip();
      return;
    case WM_WINDOWPOSCHANGED:
      inherited::Dispatch(Message);
      if (alive && !HasState(csDestroying) && HandleAllocated()) {
        TRect grip;
        GetSizeGripRect(grip);
        // A move or resize repaints the whole frame (wParam 1), so the corner is filled again.
        if (!grip.IsEmpty()) SendMessage(GetHandle(), WM_NCPAINT, 1, 0);
      }
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      inherited::Dispatch(Message);
      if (!alive) return;
      // LParam carries the control the pointer entered or left; zero means the list box itself.
      auto* control = Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this;
      if (Message.Msg == CM_MOUSEENTER)
        MouseEnter(control);
      else
        MouseLeave(control);
      return;
    }
    default: inherited::Dispatch(Message);
  }
}
