// The drop-down window of the drop-down edits: size and place beside the edit, the grip corner,
// live resizing by the mouse, the close button, and the look and feel of the controls inside.
#include <algorithm>

#include "editors/qvDropDownEdit.h"
#include "platform/os/Windows.h"

QJ_IMPLEMENT_CLASS(TqvCustomEditPopupWindow)
QJ_IMPLEMENT_CLASS(TqvEditPopupControlLookAndFeel)

namespace {

// Pixels a shadowed popup is moved down when it opens above the edit (see CalculatePosition).
constexpr Integer kShadowOffset = 3;

// Maps a sizing direction of -1, 0 or 1 per axis to a cursor; the row is picked by AHorz, the
// column by AVert. For example, h=1 and v=-1 give cursors[2][0], crSizeNESW, and 0/0 gives
// crDefault. Values outside -1..1 index out of the table.
TCursor SizingCursor(Integer AHorz, Integer AVert) {
  static const TCursor cursors[3][3] = {{crSizeNWSE, crSizeWE, crSizeNESW},
                                        {crSizeNS, crDefault, crSizeNS},
                                        {crSizeNESW, crSizeWE, crSizeNWSE}};
  return cursors[AHorz + 1][AVert + 1];
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Popup look and feel

TqvEditPopupControlLookAndFeel::TqvEditPopupControlLookAndFeel(TqvCustomDropDownEdit* AEdit)
    : TqvLookAndFeel(AEdit), FEdit(AEdit) {}

// An in-place edit follows its style's look and feel. Otherwise the kind comes from the first
// button's style, and lfStandard is used when there is no view info or no button.
TqvLookAndFeelKind TqvEditPopupControlLookAndFeel::GetEffectiveKind() const {
  if (FEdit->IsInplace()) return FEdit->GetStyle()->GetLookAndFeel()->GetKind();
  TqvCustomEditViewInfo* viewInfo = FEdit->GetViewInfo();
  if (!viewInfo || viewInfo->GetButtonCount() == 0) return lfStandard;
  switch (viewInfo->GetButton(0)->Style) {
    case btsDefault:
    case bts3D: return lfStandard;
    case btsFlat:
    case btsSimple:
    case btsHotFlat: return lfFlat;
    case btsUltraFlat: return lfUltraFlat;
  }
  // Reached only for a button style outside the enum's listed values.
  return lfStandard;
}

bool TqvEditPopupControlLookAndFeel::GetEffectiveNativeStyle() const {
  TqvCustomEditViewInfo* viewInfo = FEdit->GetViewInfo();
  return viewInfo && viewInfo->NativeStyle;
}

// Fires Changed only when the kind or the native flag moved since the last call, with one bit for
// each value that moved. If only the native flag changed, just lfvNativeStyle is sent.
void TqvEditPopupControlLookAndFeel::Refresh() {
  const TqvLookAndFeelKind kind = GetEffectiveKind();
  const bool native = GetEffectiveNativeStyle();
  if (kind == FLastKind && native == FLastNativeStyle) return;
  TqvLookAndFeelValues changed = 0;
  if (kind != FLastKind) changed |= lfvBit(lfvKind);
  if (native != FLastNativeStyle) changed |= lfvBit(lfvNativeStyle);
  FLastKind = kind;
  FLastNativeStyle = native;
  Changed(changed);
}

// ---------------------------------------------------------------------------------------------
// Popup window

TqvCustomEditPopupWindow::TqvCustomEditPopupWindow(TControl* AOwnerControl) : TqvCustomPopupWindow(AOwnerControl) {
  SetAdjustToChildren(false);
}

TqvContainerViewInfoClass TqvCustomEditPopupWindow::GetViewInfoClass() const {
  return &TqvCustomEditPopupWindowViewInfo::StaticClass();
}

TqvCustomDropDownEdit* TqvCustomEditPopupWindow::GetEdit() const { return As<TqvCustomDropDownEdit>(GetOwnerControl()); }

// Each setter below stores the value and copies it into the view info. None of them recalculates
// or repaints, so a RecalculatePopup must follow before the change shows.
void TqvCustomEditPopupWindow::SetBorderStyle(TqvEditPopupBorderStyle Value) {
  FBorderStyle = Value;
  GetViewInfo()->PopupBorderStyle = Value;
}

void TqvCustomEditPopupWindow::SetClientEdge(bool Value) {
  FClientEdge = Value;
  GetViewInfo()->ClientEdge = Value;
}

void TqvCustomEditPopupWindow::SetHasCloseButton(bool Value) {
  FHasCloseButton = Value;
  GetViewInfo()->HasCloseButton = Value;
}

void TqvCustomEditPopupWindow::SetNativeStyle(bool Value) {
  FNativeStyle = Value;
  GetViewInfo()->NativeStyle = Value;
}

void TqvCustomEditPopupWindow::SetShadow(bool Value) {
  FShadow = Value;
  GetViewInfo()->Shadow = Value;
}

void TqvCustomEditPopupWindow::SetSizeable(bool Value) {
  FSizeable = Value;
  GetViewInfo()->Sizeable = Value;
}

void TqvCustomEditPopupWindow::SetSysPanelStyle(bool Value) {
  FSysPanelStyle = Value;
  GetViewInfo()->SysPanelStyle = Value;
}

// The close button's frame follows the popup border: default and 3D frames give lfStandard, single
// gives lfUltraFlat, flat gives lfFlat. Bounds start at 0,0 in the window's own coordinates.
// InnerEditRect is copied after Calculate because Calculate produces ClientRect.
void TqvCustomEditPopupWindow::CalculateViewInfo() {
  TqvCustomEditPopupWindowViewInfo* viewInfo = GetViewInfo();
  switch (FBorderStyle) {
    case epbsDefault:
    case epbsFrame3D: viewInfo->CloseButtonFrameKind = lfStandard; break;
    case epbsSingle: viewInfo->CloseButtonFrameKind = lfUltraFlat; break;
    case epbsFlat: viewInfo->CloseButtonFrameKind = lfFlat; break;
  }
  viewInfo->Bounds = Rect(0, 0, GetWidth(), GetHeight());
  viewInfo->Calculate();
  viewInfo->InnerEditRect = viewInfo->ClientRect;
}

// Without a window handle only the view info is recalculated; the region and the repaint need the
// handle.
void TqvCustomEditPopupWindow::RecalculatePopup() {
  CalculateViewInfo();
  if (HandleAllocated()) {
    SetPopupWindowRegion(GetViewInfo(), GetHandle(), nullptr);
    Invalidate();
  }
}

// R stays as passed when there is no view info yet.
void TqvCustomEditPopupWindow::AdjustClientRect(TRect& R) {
  if (GetViewInfo()) R = GetViewInfo()->ClientRect;
}

// The non-client size is the client extent on both sides of each axis. For example, extents of 2,
// 20, 2, 2 give 4×22. A sizeable popup with the system panel style also widens by the height of a
// horizontal scroll bar, the width of a vertical one, and 10 more pixels.
void TqvCustomEditPopupWindow::GetNonClientSize(TSize& ASize) {
  TRect e;
  GetViewInfo()->GetClientExtent(e);
  ASize = {e.Left + e.Right, e.Top + e.Bottom};
  if (FSizeable && FSysPanelStyle) {
    const Integer side = GetSystemMetrics(SM_CYHSCROLL);
    ASize.cx += side + GetSystemMetrics(SM_CXVSCROLL) + 10;
  }
}

// The grip corner is reset to bottom-right before measuring; CalculatePosition picks the real
// corner once the position is known. Content stays default-constructed when the owner is not a
// drop-down edit.
TqvCustomEditPopupWindow::TSizeInputs TqvCustomEditPopupWindow::GetSizeInputs() {
  TSizeInputs inputs;
  GetViewInfo()->SizeGripCorner = sgcBottomRight;
  inputs.Owner = GetPopupOwnerRect();
  GetViewInfo()->GetClientExtent(inputs.Extent);
  GetNonClientSize(inputs.NonClient);
  if (TqvCustomDropDownEdit* edit = GetEdit()) edit->CalculatePopupContentSize(inputs.Content);
  return inputs;
}

// Minimum sizes apply only to a sizeable popup and only when positive, and no size goes below the
// non-client size. For example, AWidth 50 with FMinWidth 120 becomes 120. The window keeps its
// left and top.
void TqvCustomEditPopupWindow::SetPopupSize(Integer AWidth, Integer AHeight, const TSizeInputs& AInputs) {
  if (FSizeable && FMinWidth > 0) AWidth = std::max(AWidth, FMinWidth);
  if (FSizeable && FMinHeight > 0) AHeight = std::max(AHeight, FMinHeight);
  SetBounds(GetLeft(), GetTop(), std::max(AWidth, AInputs.NonClient.cx), std::max(AHeight, AInputs.NonClient.cy));
}

// With auto size, each axis is the extents plus the edit's content size. Otherwise the width is
// FPopupWidth when non-zero, else the owner rect's width; for example, 0 with a 200-pixel edit
// gives 200. The height is FPopupHeight when positive, else the larger of the non-client height
// and FMinHeight.
void TqvCustomEditPopupWindow::CalculateSize() {
  const TSizeInputs in = GetSizeInputs();
  const TRect& e = in.Extent;
  Integer width;
  if (FAutoSize)
    width = e.Left + e.Right + in.Content.cx;
  else
    width = FPopupWidth != 0 ? FPopupWidth : in.Owner.Width();
  Integer height;
  if (FAutoSize)
    height = e.Top + e.Bottom + in.Content.cy;
  else
    height = FPopupHeight > 0 ? FPopupHeight : std::max(in.NonClient.cy, FMinHeight);
  SetPopupSize(width, height, in);
}

// After the base class places P, the grip corner is chosen. The popup counts as below when its top
// lies under the owner's top. The corner index is 2 for rightward plus 1 for below, so rightward
// and below give corners[3], sgcBottomRight.
void TqvCustomEditPopupWindow::CalculatePosition(TPoint& P) {
  inherited::CalculatePosition(P);
  const TRect owner = GetPopupOwnerRect();
  const TRect w = GetMonitorWorkArea(Rect(P.X, P.Y, P.X, P.Y));
  const bool below = P.Y > owner.Top;
  // The grip goes to the right for a left-aligned popup starting at the edit's left edge, for an
  // edit touching the work area's left edge, for a right-aligned popup that does not end at the
  // edit's right edge, and for a centred popup with no more room on the left than on the right.
  const bool rightward = (GetHorzAlign() == phaLeft && P.X == owner.Left) || owner.Left <= w.Left ||
                         (GetHorzAlign() == phaRight && P.X + GetWidth() != owner.Right) ||
                         (GetHorzAlign() == phaCenter && owner.Left - w.Left <= w.Right - owner.Right);
  static const TqvSizeGripCorner corners[4] = {sgcTopLeft, sgcBottomLeft, sgcTopRight, sgcBottomRight};
  GetViewInfo()->SizeGripCorner = corners[(rightward ? 2 : 0) + (below ? 1 : 0)];
  if (FShadow && !below) P.Y += kShadowOffset;
}

// Always returns true; a size the lookup list refuses is dropped by restoring the current width
// and height. Requested sizes are first raised to the non-client size and the positive minimums.
bool TqvCustomEditPopupWindow::CanResize(Integer& NewWidth, Integer& NewHeight) {
  if (!FSizeable || (NewWidth == GetWidth() && NewHeight == GetHeight())) return true;
  TSize minimum;
  GetNonClientSize(minimum);
  if (FMinWidth > 0) minimum.cx = std::max(minimum.cx, FMinWidth);
  if (FMinHeight > 0) minimum.cy = std::max(minimum.cy, FMinHeight);
  NewWidth = std::max(NewWidth, minimum.cx);
  NewHeight = std::max(NewHeight, minimum.cy);
  // Once clamped back to the current size, there is nothing to ask the list.
  if (NewWidth == GetWidth() && NewHeight == GetHeight()) return true;
  TqvCustomDropDownEdit* edit = GetEdit();
  IqvTextEditLookupData* lookup = edit ? edit->GetILookupData() : nullptr;
  // Only an edit whose popup shows lookup data lets the list adjust the size.
  if (!lookup || !edit->GetProperties()->UseLookupData() || !edit->GetProperties()->PopupShowsLookupData())
    return true;
  TRect e;
  GetViewInfo()->GetClientExtent(e);
  // The list is asked about the client part. For example, 300×200 with extents of 2 on each side
  // asks about 296×196, and whatever client size it returns is turned back into outer size, kept
  // at least at the minimum.
  TSize client{NewWidth - e.Left - e.Right, NewHeight - e.Top - e.Bottom};
  if (lookup->CanResizeList(client)) {
    NewWidth = std::max(client.cx + e.Left + e.Right, minimum.cx);
    NewHeight = std::max(client.cy + e.Top + e.Bottom, minimum.cy);
  } else {
    NewWidth = GetWidth();
    NewHeight = GetHeight();
  }
  return true;
}

// Every size change rebuilds the view info, the window region and the paint.
void TqvCustomEditPopupWindow::Resize() {
  inherited::Resize();
  RecalculatePopup();
}

void TqvCustomEditPopupWindow::SendCharToFocused(char AChar) {
  // The cast to unsigned char keeps characters above 127 from being sign-extended into WPARAM.
  if (HWND focus = GetFocus()) SendMessage(focus, WM_CHAR, static_cast<unsigned char>(AChar), 0);
}

void TqvCustomEditPopupWindow::Dispatch(TMessage& Message) {
  // WM_QV_POSTCHAR never reaches the base class; it is dropped when the popup is closed.
  if (Message.Msg == WM_QV_POSTCHAR) {
    if (IsOpen()) SendCharToFocused(static_cast<char>(Message.WParam));
    return;
  }
  inherited::Dispatch(Message);
}

void TqvCustomEditPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  // Esc during a mouse resize only ends the resize, keeping the size reached so far. The key is
  // cleared so the popup does not close as well.
  if (Key == VK_ESCAPE && FSizing) {
    FSizing = false;
    if (HasCapture()) ReleaseCapture();
    Key = 0;
    return;
  }
  TAliveToken alive = AliveToken();
  inherited::KeyDown(Key, Shift);
  // The base handler may free the popup; alive is checked before touching members.
  if (!alive || Key != VK_ESCAPE || !IsOpen()) return;
  // A popup that holds the focus closes on Esc without accepting.
  if (TqvCustomDropDownEdit* edit = GetEdit()) {
    Key = 0;
    edit->CloseUp(false);
  }
}

// ---------------------------------------------------------------------------------------------
// Close button and sizing by mouse

void TqvCustomEditPopupWindow::SetCloseButtonState(TqvButtonState AState) {
  TqvCustomEditPopupWindowViewInfo* viewInfo = GetViewInfo();
  // Only the close button's rectangle is invalidated, without erasing, and nothing happens for an
  // unchanged state.
  if (viewInfo->CloseButtonState == AState) return;
  viewInfo->CloseButtonState = AState;
  if (HandleAllocated() && !viewInfo->CloseButtonRect.IsEmpty()) {
    const TRect r = viewInfo->CloseButtonRect;
    InvalidateRect(GetHandle(), &r, FALSE);
  }
}

// The default cursor is restored only when this code set a sizing cursor, so cursors set elsewhere
// are left alone.
void TqvCustomEditPopupWindow::UpdateSizingCursor(Integer X, Integer Y) {
  Integer h = 0, v = 0;
  if (GetViewInfo()->GetSizingDirection(X, Y, h, v) && (h != 0 || v != 0)) {
    SetCursor(SizingCursor(h, v));
    FSizingCursorSet = true;
  } else if (FSizingCursorSet) {
    SetCursor(crDefault);
    FSizingCursorSet = false;
  }
}

void TqvCustomEditPopupWindow::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseDown(Button, Shift, X, Y);
  if (!alive || Button != mbLeft) return;
  TqvCustomEditPopupWindowViewInfo* viewInfo = GetViewInfo();
  // A press on the close button takes precedence over sizing.
  if (viewInfo->CloseButtonRect.Contains({X, Y})) {
    if (viewInfo->CloseButtonState != qvbsPressed) SetCloseButtonState(qvbsPressed);
    return;
  }
  Integer h = 0, v = 0;
  if (!viewInfo->GetSizingDirection(X, Y, h, v) || (h == 0 && v == 0)) return;
  if (HandleAllocated() && !HasCapture()) SetCapture(GetHandle());
  FSizingHorz = h;
  FSizingVert = v;
  // The grab offset is the distance from the pressed spot to the edge being moved. For example,
  // width 200, h=1 and X=197 give 3, so the mouse at 250 later makes the width 253. On a left or
  // top edge it is X or Y itself.
  FGrabOffset = {h == -1 ? X : GetWidth() - X, v == -1 ? Y : GetHeight() - Y};
  FSizing = true;
  SetCursor(SizingCursor(h, v));
  FSizingCursorSet = true;
}

TRect TqvCustomEditPopupWindow::CalculateSizingBounds(Integer X, Integer Y) {
  const TRect bounds = GetBoundsRect();
  // The grabbed spot follows the mouse; the edges away from the grip stay.
  Integer width = bounds.Width(), height = bounds.Height();
  if (FSizingHorz == 1) width = X + FGrabOffset.X;
  // X is in window coordinates, so for the left edge, pressing at X=2 on a 200-wide popup and
  // moving to X=-18 gives 200-(-18-2)=220, with Right fixed.
  if (FSizingHorz == -1) width = bounds.Width() - (X - FGrabOffset.X);
  if (FSizingVert == 1) height = Y + FGrabOffset.Y;
  if (FSizingVert == -1) height = bounds.Height() - (Y - FGrabOffset.Y);
  // CanResize may raise the size to the minimums or put back the current size; its result is
  // always true.
  CanResize(width, height);
  TRect r = bounds;
  if (FSizingHorz == -1)
    r.Left = r.Right - width;
  else
    r.Right = r.Left + width;
  if (FSizingVert == -1)
    r.Top = r.Bottom - height;
  else
    r.Bottom = r.Top + height;
  // The popup keeps an overlap with the edit's horizontal span and stays in the work area.
  const TRect owner = GetPopupOwnerRect();
  // At least one pixel column of the popup stays over the edit's span. For example, with the edit
  // spanning 100..300, Left is capped at 299 and Right held at 101 or more.
  if (r.Left > owner.Right - 1) r.Left = owner.Right - 1;
  if (r.Right < owner.Left + 1) r.Right = owner.Left + 1;
  // The work area is the one of the monitor holding the edit. Clamping comes after CanResize, so
  // the work area wins over the minimum sizes.
  const TRect work = GetMonitorWorkArea(owner);
  r.Left = std::max(r.Left, work.Left);
  r.Top = std::max(r.Top, work.Top);
  r.Right = std::min(r.Right, work.Right);
  r.Bottom = std::min(r.Bottom, work.Bottom);
  return r;
}

void TqvCustomEditPopupWindow::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseMove(Shift, X, Y);
  if (!alive) return;
  TqvCustomEditPopupWindowViewInfo* viewInfo = GetViewInfo();
  if (!FSizing) {
    // Not sizing: the close button turns hot under the mouse while no button is held. Leaving it
    // while pressed drops it to normal, so releasing elsewhere does not close the popup.
    const bool onClose = viewInfo->CloseButtonRect.Contains({X, Y});
    if (!onClose && viewInfo->CloseButtonState != qvbsNormal && viewInfo->CloseButtonState != qvbsPressed)
      SetCloseButtonState(qvbsNormal);
    else if (onClose && !(Shift & (ssLeft | ssRight | ssMiddle)))
      SetCloseButtonState(qvbsHot);
    else if (!onClose && viewInfo->CloseButtonState == qvbsPressed)
      SetCloseButtonState(qvbsNormal);
    UpdateSizingCursor(X, Y);
    return;
  }
  const TRect r = CalculateSizingBounds(X, Y);
  if (r == GetBoundsRect()) return;
  // The edit is told its popup was resized by the user before the bounds change.
  if (TqvCustomDropDownEdit* edit = GetEdit()) edit->SetPopupSizeChanged(true);
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  // SetBounds can lead to the popup being freed, so alive is checked again before recalculating
  // and placing the content in the new client rectangle.
  if (!alive) return;
  RecalculatePopup();
  if (TqvCustomDropDownEdit* edit = GetEdit()) edit->PositionPopupContent(viewInfo->ClientRect);
}

void TqvCustomEditPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseUp(Button, Shift, X, Y);
  if (!alive || Button != mbLeft) return;
  TqvCustomEditPopupWindowViewInfo* viewInfo = GetViewInfo();
  // Releasing the mouse after sizing finishes the resize and re-evaluates the cursor at the
  // release point.
  if (FSizing) {
    EndSizing();
    UpdateSizingCursor(X, Y);
    return;
  }
  // The popup closes without accepting only when the release lands on the pressed close button and
  // CloseQuery agrees. The button returns to hot only if the popup survived and is still visible.
  if (viewInfo->CloseButtonState == qvbsPressed) {
    const bool onClose = viewInfo->CloseButtonRect.Contains({X, Y});
    SetCloseButtonState(qvbsNormal);
    if (!onClose) return;
    if (CloseQuery())
      if (TqvCustomDropDownEdit* edit = GetEdit()) edit->CloseUp(false);
    if (alive && GetVisible()) SetCloseButtonState(qvbsHot);
  }
}

// Capture is released and the popup recalculated once more for the final size.
void TqvCustomEditPopupWindow::EndSizing() {
  if (HasCapture()) ReleaseCapture();
  FSizing = false;
  RecalculatePopup();
}

// A lost press ends any resize and un-presses the close button, as a release elsewhere would.
void TqvCustomEditPopupWindow::MousePressLost() {
  inherited::MousePressLost();
  if (FSizing) EndSizing();
  if (GetViewInfo()->CloseButtonState == qvbsPressed) SetCloseButtonState(qvbsNormal);
}

void TqvCustomEditPopupWindow::MouseLeave(TControl* AControl) {
  inherited::MouseLeave(AControl);
  // Leaving a child control does not reset the close button or the cursor.
  if (AControl != this) return;
  SetCloseButtonState(qvbsNormal);
  if (FSizingCursorSet && !FSizing) {
    SetCursor(crDefault);
    FSizingCursorSet = false;
  }
}

void TqvCustomEditPopupWindow::DoClosing() {
  // The capture taken for sizing is released before the base class closes the window.
  if (FSizing && HasCapture()) ReleaseCapture();
  FSizing = false;
  inherited::DoClosing();
}

void TqvCustomEditPopupWindow::DoClosed() {
  FSizing = false;
  // Set directly without invalidating, since the window is closed; the next opening starts with a
  // normal button.
  GetViewInfo()->CloseButtonState = qvbsNormal;
  inherited::DoClosed();
}
