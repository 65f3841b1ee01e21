// The container's view info, the container, the routines the editors share, and the unit's
// start-up and shut-down.
#include "lookandfeel/qvContainer.h"

#include <algorithm>

#include "lookandfeel/qvPopupWindow.h"
#include "platform/forms/Forms.h"
#include "platform/os/Gdi.h"
#include "platform/rtl/Scopes.h"

// Registers the four classes implemented below with the class system.
QJ_IMPLEMENT_CLASS(TqvContainerViewInfo)
QJ_IMPLEMENT_CLASS(TqvContainerMouseTrackingHelper)
QJ_IMPLEMENT_CLASS(TqvContainer)
QJ_IMPLEMENT_CLASS(TqvFreeNotificator)

namespace {

// How far, in pixels, the shadow is offset to the right and down. DrawContainerShadow,
// SetContainerWindowRegion and GetBorderExtent all use it, so the painted shadow, the window
// region and the reserved margin stay in step.
constexpr Integer kShadowSize = 3;
// Room for the thickest hot border, kept whatever is drawn so the inner control does not move.
constexpr Integer kHotBorderExtent = 2;

// The border drawn for a style border at a hot state (0: no hot tracking, 1: resting, 2: hot or
// focused), and the width of each drawn style.
constexpr TqvContainerBorderStyle kDrawnBorder[2][6] = {
    {cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsSingle},
    {cbsFlat, cbsThick, cbsThick, cbs3D, cbs3D, cbsSingle},
};
// GetBorderWidth indexes this table with a style value, so it must keep one entry for each of the
// six styles, in the enum's order.
constexpr Integer kBorderWidth[6] = {0, 1, 2, 2, 2, 1};

// Holds the unit-level state: a screen canvas that GetScreenCanvas builds on first use and
// DoneContainers releases.
struct TContainersUnit {
  TOwned<TqvScreenCanvas> ScreenCanvas;
};

// A function-local static, built on the first call. The canvas inside it can still be released
// early by DoneContainers, and a later GetScreenCanvas builds a new one.
TContainersUnit& ContainersUnit() {
  static TContainersUnit unit;
  return unit;
}

// R grown by AWidth on each side in AEdges.
TRect InflatedOnEdges(TRect R, Integer AWidth, TqvBorders AEdges) {
  // Example: R (10,10,50,30) grown by 2 on the left and bottom edges gives (8,10,50,32). Edges not
  // named in AEdges keep their coordinates.
  if (AEdges & qvBorder(bLeft)) R.Left -= AWidth;
  if (AEdges & qvBorder(bTop)) R.Top -= AWidth;
  if (AEdges & qvBorder(bRight)) R.Right += AWidth;
  if (AEdges & qvBorder(bBottom)) R.Bottom += AWidth;
  return R;
}

// Compares six properties. AdjustInnerControl uses this so that it only reassigns the inner
// control's font when one of them differs.
bool SameFont(TFont* A, TFont* B) {
  return A->GetName() == B->GetName() && A->GetHeight() == B->GetHeight() && A->GetStyle() == B->GetStyle() &&
         A->GetColor() == B->GetColor() && A->GetCharset() == B->GetCharset() && A->GetPitch() == B->GetPitch();
}

// The four bands of R outside InnerR, or R itself when InnerR is empty.
std::vector<TRect> BandsOutside(const TRect& R, const TRect& InnerR) {
  // The left and right bands span R's full height, and the top and bottom bands span only InnerR's
  // width, so no pixel is counted twice. Example: R (0,0,100,40) with InnerR (2,2,98,38) gives
  // (0,0,2,40), (2,0,98,2), (98,0,100,40) and (2,38,98,40). A band is empty when InnerR touches
  // that side, and callers skip empty bands.
  if (InnerR.IsEmpty()) return {R};
  return {Rect(R.Left, R.Top, InnerR.Left, R.Bottom), Rect(InnerR.Left, R.Top, InnerR.Right, InnerR.Top),
          Rect(InnerR.Right, R.Top, R.Right, R.Bottom), Rect(InnerR.Left, InnerR.Bottom, InnerR.Right, R.Bottom)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Routines

TqvMouseButton ConvertMouseButton(TMouseButton Button) {
  switch (Button) {
    case mbLeft: return cmbLeft;
    case mbRight: return cmbRight;
    case mbMiddle: return cmbMiddle;
    // Any button other than left, right or middle maps to cmbNone.
    default: return cmbNone;
  }
}

// Paints an L-shaped shadow offset by kShadowSize: one strip under R, starting kShadowSize in from
// the left, and one strip right of R, starting kShadowSize down. Each strip is then cut from the
// clip, so later border and background painting cannot cover it. The cut under R also covers the
// gap left of the shadow, so that corner stays unpainted, which matches the region built by
// SetContainerWindowRegion.
void DrawContainerShadow(TqvCanvas* ACanvas, const TRect& R) {
  ACanvas->SetBrushColor(clBtnShadow);
  ACanvas->FillRect(Rect(R.Left + kShadowSize, R.Bottom, R.Right, R.Bottom + kShadowSize));
  ACanvas->ExcludeClipRect(Rect(R.Left, R.Bottom, R.Right, R.Bottom + kShadowSize));
  ACanvas->FillRect(Rect(R.Right, R.Top + kShadowSize, R.Right + kShadowSize, R.Bottom + kShadowSize));
  ACanvas->ExcludeClipRect(Rect(R.Right, R.Top, R.Right + kShadowSize, R.Bottom + kShadowSize));
}

// Extent holds per-side widths, not coordinates. Example: R (0,0,100,20) deflated by (2,2,5,5)
// gives (2,2,95,15).
void DeflateRectBy(TRect& R, const TRect& Extent) {
  R.Left += Extent.Left;
  R.Top += Extent.Top;
  R.Right -= Extent.Right;
  R.Bottom -= Extent.Bottom;
}

// Gives the rectangle in the control's own coordinates, with the origin at zero.
TRect GetControlRect(TControl* AControl) { return Rect(0, 0, AControl->GetWidth(), AControl->GetHeight()); }

bool IsControlWindow(TWinControl* AControl, HWND Wnd) {
  // Checks HandleAllocated before GetHandle, so a control without a window never has one created
  // just for this test.
  return AControl && AControl->HandleAllocated() && AControl->GetHandle() == Wnd;
}

bool IsSameString(const String& S1, const String& S2, bool CaseSensitive) {
  // The case-insensitive path compares upper-cased copies. The case-sensitive path uses a
  // locale-aware comparison.
  return CaseSensitive ? AnsiCompareStr(S1, S2) == 0 : AnsiUpperCase(S1) == AnsiUpperCase(S2);
}

void FillRectOutside(TqvCanvas* ACanvas, const TRect& R, const TRect& InnerR, TColor Color) {
  // Returns early when R is empty or equals InnerR, because then nothing lies outside InnerR.
  if (R.IsEmpty() || R == InnerR) return;
  ACanvas->SetBrushColor(Color);
  for (const TRect& band : BandsOutside(R, InnerR))
    if (!band.IsEmpty()) ACanvas->FillRect(band);
}

// With an empty InnerR the whole of R is invalidated, because BandsOutside then returns R itself.
void InvalidateRectOutside(HWND Wnd, const TRect& R, const TRect& InnerR, bool Erase) {
  for (const TRect& band : BandsOutside(R, InnerR))
    if (!band.IsEmpty()) ::InvalidateRect(Wnd, &band, Erase);
}

void InvalidateControlRect(TWinControl* AControl, const TRect& R, bool Erase) {
  // Does nothing when there is no control or no window.
  if (AControl && AControl->HandleAllocated()) ::InvalidateRect(AControl->GetHandle(), &R, Erase);
}

TPoint GetCursorScreenPos() { return GetMouseCursorPos(); }

TPoint GetHotTrackPoint(TWinControl* AControl) {
  // Returns the qvPointerElsewhere value when the control has no window or the pointer is not over
  // it. Otherwise it returns the pointer position in client coordinates.
  if (!AControl->HandleAllocated() || !IsPointerOnWindow(AControl->GetHandle())) return qvPointerElsewhere;
  return AControl->ScreenToClient(GetCursorScreenPos());
}

TShiftState GetCurrentShiftState() { return KeyboardStateToShiftState(); }

bool IsWindowShown(HWND Wnd) { return Wnd && IsWindow(Wnd) && IsWindowVisible(Wnd); }

TqvScreenCanvas* GetScreenCanvas() {
  // Builds the canvas lazily, so a call after DoneContainers creates a fresh one.
  if (!ContainersUnit().ScreenCanvas) ContainersUnit().ScreenCanvas = MakeOwned<TqvScreenCanvas>();
  return ContainersUnit().ScreenCanvas.get();
}

void SetWindowRegionFromRect(TWinControl* AControl, const TRect* R) {
  if (!AControl->HandleAllocated()) return;
  // A null R removes the region. FALSE asks for no redraw. A region passed to SetWindowRgn belongs
  // to the system afterwards, so it is not deleted here.
  SetWindowRgn(AControl->GetHandle(), R ? CreateRectRgn(R->Left, R->Top, R->Right, R->Bottom) : nullptr, FALSE);
}

// In the non-native style, the wanted region is R joined with R shifted by kShadowSize when a
// shadow is drawn, minus ExcludeRect. In the native style it is null, which removes any region.
// The region is only set when it differs from the current one, which avoids a redraw that
// SetWindowRgn(TRUE) would otherwise cause on every refresh.
void SetContainerWindowRegion(HWND Wnd, const TRect& R, bool ANativeStyle, bool AShadow, const TRect* ExcludeRect) {
  HRGN wanted = nullptr;
  if (!ANativeStyle) {
    wanted = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
    if (AShadow) {
      HRGN shadow = CreateRectRgn(R.Left + kShadowSize, R.Top + kShadowSize, R.Right + kShadowSize, R.Bottom + kShadowSize);
      CombineRgn(wanted, wanted, shadow, RGN_OR);
      DeleteObject(shadow);
    }
    if (ExcludeRect) {
      HRGN excluded = CreateRectRgn(ExcludeRect->Left, ExcludeRect->Top, ExcludeRect->Right, ExcludeRect->Bottom);
      CombineRgn(wanted, wanted, excluded, RGN_DIFF);
      DeleteObject(excluded);
    }
  }
  // An empty region that only serves to receive a copy of the current window region.
  HRGN current = CreateRectRgn(0, 0, 0, 0);
  const int kind = GetWindowRgn(Wnd, current);
  const bool hasRegion = kind != ERROR && kind != NULLREGION;
  // ERROR means the window has no region, so any wanted region counts as different. With nothing
  // wanted, a change is needed only when a real region is present.
  const bool differs = wanted ? kind == ERROR || !EqualRgn(current, wanted) : hasRegion;
  DeleteObject(current);
  // When the region is unchanged it is not handed to the window, so it must be deleted here.
  if (differs)
    SetWindowRgn(Wnd, wanted, TRUE);
  else if (wanted)
    DeleteObject(wanted);
}

// Always returns true, so SetScrollBarsParameters never stops on this check.
bool IsGetScrollBarInfoAvailable() { return true; }

bool IsContainerThemeUsable(bool ANativeStyle, TzmThemeClass AThemeClass) {
  // The native look is used only when it is asked for and the theme class actually opens.
  // Otherwise callers fall back to the drawn borders.
  return ANativeStyle && OpenTheme(AThemeClass) != nullptr;
}

void AddFreeNotification(TComponent* AComponent, TComponent* ATarget) {
  // A null target is ignored.
  if (ATarget) ATarget->FreeNotification(AComponent);
}

void RemoveFreeNotification(TComponent* AComponent, TComponent* ATarget) {
  if (ATarget) ATarget->RemoveFreeNotification(AComponent);
}

void TqvFreeNotificator::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Forwards each removal to OnFreeNotification, after the base handling, when a handler is set.
  if (Operation == opRemove && OnFreeNotification) OnFreeNotification(AComponent);
}

void InitContainers() {
  // Start-up installs the popup hooks and creates the screen canvas. DoneContainers undoes the two
  // steps in the opposite order.
  InitPopupHooks();
  GetScreenCanvas();
}

void DoneContainers() {
  ContainersUnit().ScreenCanvas.reset();
  DonePopupHooks();
}

// ---------------------------------------------------------------------------------------------
// View info

void TqvContainerViewInfo::Assign(TObject* Source) {
  // Copies only InnerEditRect. A source of any other type is ignored.
  if (auto* source = As<TqvContainerViewInfo>(Source)) InnerEditRect = source->InnerEditRect;
}

// Always returns a new, empty region.
TOwned<TqvRegion> TqvContainerViewInfo::GetUpdateRegion() { return MakeOwned<TqvRegion>(); }

void TqvContainerViewInfo::Offset(Integer DX, Integer DY) {
  // Moves the three rectangles together, so the inner edit area keeps its place relative to the
  // frame.
  ClientRect = qvOffsetRect(ClientRect, DX, DY);
  Bounds = qvOffsetRect(Bounds, DX, DY);
  InnerEditRect = qvOffsetRect(InnerEditRect, DX, DY);
}

void TqvContainerViewInfo::SetBackgroundColor(TColor Value) {
  BackgroundColor = Value;
  // The text colour becomes black whatever the background is.
  TextColor = clBlack;
}

void TqvContainerViewInfo::Paint(TqvCanvas* ACanvas) {
  // In the themed path the theme gives the content rectangle. The border colour comes from the
  // combo box drop-down button theme, or clWindowFrame when that theme does not open. The
  // background fills the content, and the bands around it are filled with the border colour. If
  // the container's theme class does not open, drawing falls through to the classic frame below.
  if (NativeStyle) {
    TRect content = Bounds;
    if (HTHEME theme = OpenTheme(ThemeClass)) {
      GetThemeBackgroundContentRect(theme, ACanvas->GetHandle(), ThemePart, ThemeState, &Bounds, &content);
      COLORREF border = ColorToRGB(clWindowFrame);
      if (HTHEME combo = OpenTheme(totComboBox)) GetThemeColor(combo, CP_DROPDOWNBUTTON, BLS_NORMAL, TMT_BORDERCOLOR, &border);
      ACanvas->SetBrushColor(BackgroundColor);
      ACanvas->FillRect(content);
      FillRectOutside(ACanvas, Bounds, content, static_cast<TColor>(border));
      return;
    }
  }
  // The frame always grows by BorderThickness on the left and top, but on the right and bottom
  // only where Edges include them. The shadow is placed from this frame. Example: thickness 1,
  // ClientRect (2,2,98,18), no right edge: the shadow hugs x=98, while the border below is drawn
  // out to 99.
  TRect frame = ClientRect;
  frame.Left -= BorderThickness;
  frame.Top -= BorderThickness;
  if (Edges & qvBorder(bRight)) frame.Right += BorderThickness;
  if (Edges & qvBorder(bBottom)) frame.Bottom += BorderThickness;
  if (Shadow) DrawContainerShadow(ACanvas, frame);
  // After the shadow, the frame grows on the missing sides too, so the border drawing always
  // surrounds the client area by BorderThickness.
  if (!(Edges & qvBorder(bRight))) frame.Right += BorderThickness;
  if (!(Edges & qvBorder(bBottom))) frame.Bottom += BorderThickness;
  switch (BorderStyle) {
    // Single and Thick draw a plain frame of BorderThickness in BorderColor. Flat and 3D draw an
    // edge, then a one-pixel inner frame. None and UltraFlat draw no border here.
    case cbsSingle:
    case cbsThick: ACanvas->FrameRect(frame, BorderColor, BorderThickness); break;
    case cbsFlat:
      ACanvas->DrawEdge(frame, true, true, Edges);
      ACanvas->FrameRect(qvDeflatedRect(frame, 1), clBtnFace);
      break;
    case cbs3D:
      ACanvas->DrawEdge(frame, true, true, Edges);
      ACanvas->DrawComplexFrame(qvDeflatedRect(frame, 1), cl3DDkShadow, cl3DLight, Edges);
      break;
    case cbsNone:
    case cbsUltraFlat: break;
  }
  // The background is filled last, and only inside ClientRect, so it does not cover the border.
  ACanvas->SetBrushColor(BackgroundColor);
  ACanvas->FillRect(ClientRect);
}

// ---------------------------------------------------------------------------------------------
// Construction

void TqvContainerMouseTrackingHelper::MouseLeave() {
  ::EndMouseTracking(this);
  // Ends this helper's own watch, then lets the container do its leave handling.
  FContainer->EndMouseTracking();
}

TqvContainer::TqvContainer(TComponent* AOwner) : TqvControl(AOwner) {
  FMouseTrackingHelper = MakeOwned<TqvContainerMouseTrackingHelper>(this);
  // Adds mouse capture and caption handling to the inherited control style.
  SetControlStyle(GetControlStyle() | csCaptureMouse | csSetCaption);
}

void TqvContainer::AfterConstruction() {
  inherited::AfterConstruction();
  // The style and view info are created here, not in the constructor, because a virtual call made
  // during C++ construction does not reach derived overrides of GetStyleClass or GetViewInfoClass.
  // FCreating stays set until the end, so the colour and tab settings below do not reach
  // DoColorChange or ContainerStyleChanged.
  FStyle.reset(GetStyleClass()->Create(this, IsInplace()));
  FStyle->OnChanged = [this](TObject* Sender) { ContainerStyleChanged(Sender); };
  FViewInfo.reset(GetViewInfoClass()->Create());
  GetLookAndFeel()->SetMasterLookAndFeel(FStyle->GetLookAndFeel());
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  FThemeChangedNotificator = MakeOwned<TzmThemeChangedNotificator>();
  FThemeChangedNotificator->OnThemeChanged = [this] { ThemeChanged(); };
  FCreating = false;
}

void TqvContainer::BeforeDestruction() {
  ::EndMouseTracking(FMouseTrackingHelper.get());
  FContainerDestroying = true;
  inherited::BeforeDestruction();
}

TqvContainer::~TqvContainer() {
  FContainerDestroying = true;
  // The teardown order matters. The theme notificator goes first so that no ThemeChanged call
  // reaches a half-torn object. OnChanged is cleared so that freeing the style calls nothing back.
  // The master look-and-feel link is cut before the style, whose look-and-feel it points to, is
  // freed.
  FThemeChangedNotificator.reset();
  FViewInfo.reset();
  if (FStyle) FStyle->OnChanged = nullptr;
  GetLookAndFeel()->SetMasterLookAndFeel(nullptr);
  FStyle.reset();
  ::EndMouseTracking(FMouseTrackingHelper.get());
  FMouseTrackingHelper.reset();
}

void TqvContainer::Loaded() {
  inherited::Loaded();
  // ContainerStyleChanged skips while csLoading is set, so the refresh delayed by loading happens
  // here.
  ContainerStyleChanged(FStyle.get());
}

Integer TqvContainer::GetBorderWidth(TqvContainerBorderStyle ABorderStyle) { return kBorderWidth[ABorderStyle]; }

void TqvContainer::LockAlignControls(bool Lock) {
  // Locks nest as a counter. An unlock with no lock held is ignored rather than going negative.
  if (Lock)
    ++FAlignLockCount;
  else if (FAlignLockCount > 0)
    --FAlignLockCount;
}

void TqvContainer::SetDragKind(TDragKind Value) {
  // Drag settings are passed on to the inner control, so dragging behaves the same over either
  // window.
  TControl::SetDragKind(Value);
  if (FInnerControl) FInnerControl->SetDragKind(Value);
}

void TqvContainer::SetDragMode(TDragMode Value) {
  TControl::SetDragMode(Value);
  if (FInnerControl) FInnerControl->SetDragMode(Value);
}

// ---------------------------------------------------------------------------------------------
// The view info and the refresh

void TqvContainer::ShortRefreshContainer(bool AIsMouseEvent) {
  // Uses the live pointer position and shift state, with no button.
  if (!HandleAllocated() || IsDestroying()) return;
  RefreshContainer(GetHotTrackPoint(this), cmbNone, GetCurrentShiftState(), AIsMouseEvent);
}

// Returns true on every path. FInnerBoundsChanging makes a refresh that is caused by moving the
// inner control, inside SetInnerControlBounds, return at once. The alive token stops the work if
// that move destroyed the container.
bool TqvContainer::RefreshContainer(TPoint P, TqvMouseButton, TShiftState Shift, bool) {
  if (FInnerBoundsChanging || IsDestroying()) return true;
  TAliveToken alive = AliveToken();
  // The hot state is only checked when the style hot-tracks and no shift or button flags are set.
  CalculateViewInfo(P, Shift == 0 && FStyle->GetHotTrack());
  SetInnerControlBounds();
  if (!alive) return true;
  AdjustInnerControl();
  UpdateWindowRegion();
  if (!HandleAllocated()) return true;
  // With an inner control, only the bands outside ClientRect are invalidated, because the inner
  // control paints the rest itself. Without one, the whole control is invalidated. Neither path
  // erases.
  if (FInnerControl)
    InvalidateRectOutside(GetHandle(), GetControlRect(this), FViewInfo->ClientRect, false);
  else
    InvalidateRect(GetControlRect(this), false);
  return true;
}

TqvContainerBorderStyle TqvContainer::DrawnBorderStyle(TqvContainerState AState) const {
  // Row 1 of kDrawnBorder applies when the style hot-tracks and the state is active or hot.
  // Otherwise row 0 applies.
  const bool hot = FStyle->GetHotTrack() && (AState & (cstBit(cstActive) | cstBit(cstHot)));
  return kDrawnBorder[hot ? 1 : 0][FStyle->GetBorderStyle()];
}

// The order of steps matters. ContainerState must be set before BorderStyle, since the drawn
// border depends on it. BorderStyle must be set before GetBorderWidth. ThemeState needs the hot
// bit already in FViewInfo. The background comes last because it reads NativeStyle, ThemeClass and
// ThemePart.
void TqvContainer::CalculateViewInfo(TPoint P, bool ACheckHot) {
  TqvContainerViewInfo& vi = *FViewInfo;
  vi.Bounds = GetControlRect(this);
  vi.NativeStyle = IsContainerThemeUsable(FStyle->GetLookAndFeel()->GetNativeStyle(), GetThemedObjectType());
  if (vi.NativeStyle) {
    vi.ThemeClass = GetThemedObjectType();
    vi.ThemePart = GetNativePart();
  }
  vi.Shadow = FStyle->GetShadow() && !vi.NativeStyle;
  // Disabled wins over everything. At design time the state is plain normal, with no focus or hot
  // state.
  if (!GetEnabled())
    vi.ContainerState = cstBit(cstDisabled);
  else if (IsDesigning())
    vi.ContainerState = cstBit(cstNormal);
  else {
    vi.ContainerState = Focused() ? cstBit(cstActive) : cstBit(cstNormal);
    TRect visible;
    // GetVisibleBounds reads FViewInfo->BorderStyle, which at this point still holds the value
    // from the previous calculation, because it is only reassigned at the next step.
    GetVisibleBounds(visible);
    if (ACheckHot && visible.Contains(P)) vi.ContainerState |= cstBit(cstHot);
  }
  vi.BorderStyle = DrawnBorderStyle(vi.ContainerState);
  TRect extent;
  GetBorderExtent(extent);
  vi.ClientRect = vi.Bounds;
  DeflateRectBy(vi.ClientRect, extent);
  vi.BorderThickness = GetBorderWidth(vi.BorderStyle);
  vi.Edges = FStyle->GetEdges();
  // In the UltraFlat style the frame takes clHighlight when the container is active or hot-tracked
  // hot, and clBtnShadow otherwise. At design time only the enabled state decides.
  if (FStyle->GetBorderStyle() == cbsUltraFlat) {
    const bool highlighted = (vi.ContainerState & cstBit(cstActive)) ||
                             ((vi.ContainerState & cstBit(cstHot)) && FStyle->GetHotTrack());
    if (IsDesigning())
      vi.BorderColor = GetEnabled() ? clHighlight : clBtnShadow;
    else
      vi.BorderColor = highlighted ? clHighlight : clBtnShadow;
  } else {
    vi.BorderColor = FStyle->GetBorderColor();
  }
  // The inner edit area equals the client area here.
  vi.InnerEditRect = vi.ClientRect;
  if (vi.NativeStyle) vi.ThemeState = GetNativeState();
  vi.SetBackgroundColor(CalculateBackgroundColor());
}

TColor TqvContainer::CalculateBackgroundColor() {
  const TqvContainerViewInfo& vi = *FViewInfo;
  // The drawn style uses the style colour, or clBtnFace when disabled. The themed style uses the
  // control's Color while enabled.
  if (!vi.NativeStyle) return GetEnabled() ? FStyle->GetColor() : clBtnFace;
  if (GetEnabled()) return GetColor();
  // A disabled themed frame takes the theme's fill of the disabled state.
  COLORREF fill = ColorToRGB(clBtnFace);
  if (HTHEME theme = OpenTheme(vi.ThemeClass)) GetThemeColor(theme, vi.ThemePart, ETS_DISABLED, TMT_FILLCOLOR, &fill);
  return static_cast<TColor>(fill);
}

Integer TqvContainer::GetNativeState() {
  // The checks run in priority order: disabled, then focused, then hot, then normal.
  if (!GetEnabled()) return ETS_DISABLED;
  if (Focused()) return ETS_FOCUSED;
  if (FViewInfo->ContainerState & cstBit(cstHot)) return ETS_HOT;
  return ETS_NORMAL;
}

void TqvContainer::GetBorderExtent(TRect& R) {
  // With a transparent border or hot tracking, the margin is always kHotBorderExtent, whatever
  // width is drawn, so the inner control does not move when the border changes. A shadow in the
  // non-themed look adds kShadowSize on the right and bottom. Example: hot tracking with a shadow
  // gives (2,2,5,5).
  if (FStyle->GetTransparentBorder() || FStyle->GetHotTrack()) {
    R = Rect(kHotBorderExtent, kHotBorderExtent, kHotBorderExtent, kHotBorderExtent);
  } else {
    const Integer w = GetBorderWidth(FViewInfo->BorderStyle);
    R = Rect(w, w, w, w);
  }
  if (!IsContainerThemeUsable(FStyle->GetLookAndFeel()->GetNativeStyle(), GetThemedObjectType()) && FStyle->GetShadow()) {
    R.Right += kShadowSize;
    R.Bottom += kShadowSize;
  }
}

void TqvContainer::GetVisibleBounds(TRect& R) {
  R = GetControlRect(this);
  // In the themed look the whole control is visible.
  if (IsContainerThemeUsable(FStyle->GetLookAndFeel()->GetNativeStyle(), GetThemedObjectType())) return;
  TRect extent;
  GetBorderExtent(extent);
  DeflateRectBy(R, extent);
  // The client area is grown back out by the drawn border, on the style's edges only. Example: a
  // 100x20 control with extent (2,2,5,5), border width 1 and all edges gives (1,1,96,16).
  if (const Integer w = GetBorderWidth(FViewInfo->BorderStyle)) R = InflatedOnEdges(R, w, FStyle->GetEdges());
}

void TqvContainer::UpdateWindowRegion() {
  if (!HandleAllocated() || IsDestroying()) return;
  TRect r = FViewInfo->Bounds;
  TRect extent;
  GetBorderExtent(extent);
  DeflateRectBy(r, extent);
  // The rectangle is the same one GetVisibleBounds builds, so the part of the margin that the
  // border does not use is cut from the window, and the parent shows through there.
  r = InflatedOnEdges(r, GetBorderWidth(FViewInfo->BorderStyle), FStyle->GetEdges());
  SetContainerWindowRegion(GetHandle(), r, FViewInfo->NativeStyle, FViewInfo->Shadow, nullptr);
}

void TqvContainer::SetInnerControlBounds() {
  // Does nothing when there is no inner control or it is already in place. While the flag is held,
  // the resulting refresh calls return early, and the scope restores the flag afterwards.
  if (!FInnerControl || FInnerControl->GetBoundsRect() == FViewInfo->InnerEditRect) return;
  TValueScope changing(FInnerBoundsChanging, true, AliveToken());
  FInnerControl->SetBoundsRect(FViewInfo->InnerEditRect);
}

void TqvContainer::AdjustInnerControl() {
  if (!FInnerControl) return;
  FInnerControl->SetColor(FViewInfo->BackgroundColor);
  // A copy of the font is used, so the container's own font keeps its colour. A disabled container
  // gives the inner control clBtnShadow text.
  TOwned<TFont> font = MakeOwned<TFont>();
  font->Assign(GetFont());
  font->SetColor(GetEnabled() ? GetFont()->GetColor() : clBtnShadow);
  if (!SameFont(FInnerControl->GetFont(), font.get())) FInnerControl->SetFont(font.get());
}

void TqvContainer::EndMouseTracking() {
  // Runs the leave handling with no control, then drops the watch.
  MouseLeave(nullptr);
  ::EndMouseTracking(FMouseTrackingHelper.get());
}

// Only a pointer inside the visible bounds is watched: one on the margin or the shadow would
// leave at once.
void TqvContainer::StartMouseTracking() {
  TRect visible;
  GetVisibleBounds(visible);
  if (visible.Contains(ScreenToClient(GetCursorScreenPos())))
    BeginMouseTracking(this, visible, FMouseTrackingHelper.get());
}

// Only the inner control's region is remembered. A null ARegion records that there is none.
void TqvContainer::SaveInnerControlRegion(TWinControl* AControl, const TRect* ARegion) {
  if (AControl != FInnerControl) return;
  FHasSavedRegion = ARegion != nullptr;
  if (ARegion) FSavedRegion = *ARegion;
}

// The region is built in the child's own coordinates and trimmed by however far the child
// overhangs AClientRect. Example: client (2,2,98,18) and a 98x18 child at (0,2,98,20) give the
// region (2,0,98,16) with AHasRegion set. A child fully inside gets no region.
void TqvContainer::GetInnerControlRegion(const TRect& AClientRect, TWinControl* AControl, TRect& ARegion,
                                         bool& AHasRegion) {
  AHasRegion = false;
  if (!AControl) return;
  ARegion = GetControlRect(AControl);
  const TRect b = AControl->GetBoundsRect();
  if (b.Left < AClientRect.Left) ARegion.Left += AClientRect.Left - b.Left, AHasRegion = true;
  if (b.Top < AClientRect.Top) ARegion.Top += AClientRect.Top - b.Top, AHasRegion = true;
  if (b.Right > AClientRect.Right) ARegion.Right -= b.Right - AClientRect.Right, AHasRegion = true;
  if (b.Bottom > AClientRect.Bottom) ARegion.Bottom -= b.Bottom - AClientRect.Bottom, AHasRegion = true;
}

void TqvContainer::AlignControls(TControl* AControl, TRect& R) {
  // While aligning is locked, or for internal controls, nothing happens. The base alignment runs
  // only for a full realign with a null AControl, and that call then stops at the cast below.
  if (IsAlignLocked() || (AControl && IsInternalControl(AControl))) return;
  if (!AControl) inherited::AlignControls(AControl, R);
  auto* control = As<TWinControl>(AControl);
  if (FCreating || !control || !control->HandleAllocated()) return;
  // The child is clipped to the client rectangle, not to the whole control.
  TRect client = R;
  AdjustClientRect(client);
  TRect region;
  bool hasRegion = false;
  GetInnerControlRegion(client, control, region, hasRegion);
  const TRect* wanted = hasRegion ? &region : nullptr;
  // The window region is set only when it changed from the saved one. A null region removes the
  // clipping.
  if (!HasInnerControlRegionChanged(control, wanted)) return;
  SetWindowRegionFromRect(control, wanted);
  SaveInnerControlRegion(control, wanted);
}

void TqvContainer::AdjustClientRect(TRect& R) {
  // Aligned children fill InnerEditRect, inside the border. R is left as passed in while
  // destroying or before the view info exists.
  if (!IsDestroying() && FViewInfo) R = FViewInfo->InnerEditRect;
}

// Returns an empty rectangle before the view info exists.
TRect TqvContainer::GetClientBounds() { return FViewInfo ? FViewInfo->InnerEditRect : TRect(); }

// ---------------------------------------------------------------------------------------------
// Style, colour and font

void TqvContainer::ContainerStyleChanged(TObject*) {
  // This is skipped during creation and loading, and Loaded catches up. FStyleAssigning is held
  // around the colour and font writes so that DoColorChange and FontChanged treat them as coming
  // from the style and do not write them back into it.
  if (FCreating || HasState(csLoading)) return;
  TAliveToken alive = AliveToken();
  ShortRefreshContainer(false);
  if (!alive) return;
  if (FStyle->GetStyleColor() != GetColor()) {
    TValueScope assigning(FStyleAssigning, true, alive);
    SetParentColor(false);
    SetColor(FStyle->GetColor());
  }
  if (!alive) return;
  TValueScope assigning(FStyleAssigning, true, alive);
  SetFont(FStyle->GetFont());
}

void TqvContainer::DoColorChange() {
  // A colour change made by the style only triggers a refresh. A change made on the control itself
  // is pushed into the style.
  if (!FStyle || FCreating) return;
  if (FStyleAssigning)
    ShortRefreshContainer(false);
  else
    FStyle->SetColor(GetColor());
}

void TqvContainer::FontChanged() {
  if (!FStyle) return;
  // The canvas font is always kept in step. A font set directly on the control is pushed into the
  // style, the style's assigned font flag is cleared, and the method returns without the inherited
  // handling. Only a font that comes from the style goes on to relayout, the scroll bars, a
  // refresh and the inner control.
  GetCanvas()->SetFont(GetFont());
  if (!FStyleAssigning) {
    FStyle->SetFont(GetFont());
    FStyle->SetAssignedValues(FStyle->GetAssignedValues() & ~csvBit(csvFont));
    return;
  }
  TAliveToken alive = AliveToken();
  inherited::FontChanged();
  if (!alive) return;
  SetInnerControlBounds();
  SetScrollBarsParameters();
  if (HandleAllocated()) ShortRefreshContainer(false);
  if (alive && FInnerControl) FInnerControl->SetFont(GetFont());
}

void TqvContainer::CursorChanged() {
  inherited::CursorChanged();
  // The inner control gets the same cursor as the container.
  if (FInnerControl) FInnerControl->SetCursor(GetCursor());
}

void TqvContainer::CMParentColorChanged(TMessage& Message) {
  // The assigned colour flag is read before the base handling. It is cleared afterwards when it
  // was not set before, or when the control now follows its parent's colour. The style is then
  // re-applied if its colour no longer matches.
  const bool wasAssigned = (FStyle->GetAssignedValues() & csvBit(csvColor)) != 0;
  inherited::Dispatch(Message);
  if (!wasAssigned || GetParentColor())
    FStyle->SetAssignedValues(FStyle->GetAssignedValues() & ~csvBit(csvColor));
  if (FStyle->GetColor() != GetColor()) ContainerStyleChanged(FStyle.get());
}

void TqvContainer::CMParentFontChanged(TMessage& Message) {
  // The style's font is updated when the control does not follow its parent's font. The assigned
  // font flag is cleared unless it was already set before.
  const bool wasAssigned = (FStyle->GetAssignedValues() & csvBit(csvFont)) != 0;
  inherited::Dispatch(Message);
  if (!GetParentFont()) FStyle->UpdateFont();
  if (!wasAssigned) FStyle->SetAssignedValues(FStyle->GetAssignedValues() & ~csvBit(csvFont));
}

// ---------------------------------------------------------------------------------------------
// Window and painting

void TqvContainer::CreateHandle() {
  inherited::CreateHandle();
  // A refresh before the window exists does nothing, so the view info, region and inner bounds are
  // first computed here.
  GetCanvas()->SetFont(GetFont());
  ShortRefreshContainer(false);
}

void TqvContainer::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Removing the class styles for redraw on resize keeps resizes from repainting the whole window.
  // RefreshContainer invalidates only what it needs.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TqvContainer::Paint() {
  // Draws only when the frame meets the area being painted.
  if (GetCanvas()->RectVisible(FViewInfo->Bounds)) FViewInfo->Draw(GetCanvas());
}

void TqvContainer::Resize() {
  TAliveToken alive = AliveToken();
  inherited::Resize();
  // The refresh is skipped during creation, and when the base Resize destroyed the container.
  if (alive && !FCreating) ShortRefreshContainer(false);
}

void TqvContainer::EnabledChanged() {
  const bool enabled = GetEnabled();
  // The inner control and any mirrored scroll bars follow the container's enabled state.
  if (FInnerControl) FInnerControl->SetEnabled(enabled);
  if (HasScrollBars()) {
    if (GetHScrollBar()) GetHScrollBar()->SetEnabled(enabled);
    if (GetVScrollBar()) GetVScrollBar()->SetEnabled(enabled);
  }
  ShortRefreshContainer(false);
}

// ---------------------------------------------------------------------------------------------
// Focus, keys and mouse

bool TqvContainer::Focused() {
  // Always false at design time. Otherwise it is true when focus is on the container's window or
  // the inner control's window.
  if (IsDesigning()) return false;
  const HWND focus = GetFocus();
  return focus && (IsControlWindow(this, focus) || IsControlWindow(FInnerControl, focus));
}

void TqvContainer::SetFocus() {
  if (!IsDesigning()) inherited::SetFocus();
}

bool TqvContainer::FocusOnClick() {
  // A click focuses the container unless the inner control already holds focus. MayFocus applies
  // the same rule.
  return !(FInnerControl && FInnerControl->Focused());
}

bool TqvContainer::MayFocus() const { return !(FInnerControl && FInnerControl->Focused()); }

void TqvContainer::FocusChanged() {
  TAliveToken alive = AliveToken();
  inherited::FocusChanged();
  if (alive) ShortRefreshContainer(false);
}

void TqvContainer::KeyDown(Word& Key, TShiftState Shift) {
  TAliveToken alive = AliveToken();
  inherited::KeyDown(Key, Shift);
  // Only a Tab without Alt or Ctrl, while focused and not claimed by the control, is handled. Key
  // is cleared so that nothing else acts on it. Shift moves focus backwards.
  if (!alive || Key != VK_TAB || (Shift & (ssAlt | ssCtrl)) || !Focused() || IsTabKeyHandledByControl()) return;
  Key = 0;
  if (TCustomForm* form = GetParentForm(this)) {
    form->SelectNext(this, !(Shift & ssShift), true);
    if (!alive) return;
    // If focus came back to the container's own window, for example because it is the only stop,
    // it is passed on to the inner control.
    if (HandleAllocated() && GetFocus() == GetHandle() && FInnerControl && FInnerControl->CanFocus())
      FInnerControl->SetFocus();
  }
}

void TqvContainer::InnerControlMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  MouseDown(Button, Shift, X, Y);
}

void TqvContainer::InnerControlPressTaken(TWinControl* AInner, TMouseButton Button, TShiftState Shift, Integer X,
                                          Integer Y) {
  // Only a left press that is not a double click starts dragging, and only once the pointer moves.
  if (Button == mbLeft && !(Shift & ssDouble)) StartAutoDragOnceMoved(AInner, X, Y);
}

void TqvContainer::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseDown(Button, Shift, X, Y);
  // Refreshes with the actual button and the current shift state after the base handling, unless
  // that destroyed the container.
  if (alive) RefreshContainer({X, Y}, ConvertMouseButton(Button), GetCurrentShiftState(), true);
}

void TqvContainer::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseUp(Button, Shift, X, Y);
  if (alive) RefreshContainer({X, Y}, ConvertMouseButton(Button), GetCurrentShiftState(), true);
}

void TqvContainer::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseMove(Shift, X, Y);
  if (!alive) return;
  // The pointer watch starts after the refresh, so it uses visible bounds from the up-to-date view
  // info.
  RefreshContainer({X, Y}, cmbNone, Shift, true);
  if (alive) StartMouseTracking();
}

void TqvContainer::MouseEnter(TControl* AControl) {
  TAliveToken alive = AliveToken();
  inherited::MouseEnter(AControl);
  if (alive) ShortRefreshContainer(true);
  // No new watch is started on a container that is being destroyed.
  if (alive && !IsDestroying()) StartMouseTracking();
}

// The leave that takes the pointer out of the visible bounds ends their watch, which then tells
// the container nothing more (a leave onto the inner control keeps it).
void TqvContainer::MouseLeave(TControl* AControl) {
  TAliveToken alive = AliveToken();
  inherited::MouseLeave(AControl);
  if (alive) ShortRefreshContainer(true);
  if (!alive) return;
  const TMouseTrackingTimer* watch = FindMouseTrackingTimer(FMouseTrackingHelper.get());
  // The watch is ended only when none exists or the pointer is no longer inside its rectangle.
  if (!watch || !watch->IsPointerInside()) ::EndMouseTracking(FMouseTrackingHelper.get());
}

// ---------------------------------------------------------------------------------------------
// Messages

void TqvContainer::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Focus messages are dropped while the container is hidden. Key messages are sent on to the
    // inner control's window, and its result is returned, so keys that reach the container act on
    // the editor. Without an inner window they go through the normal path.
    case WM_SETFOCUS:
      if (!GetVisible()) return;
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case CN_KEYDOWN:
    case CN_KEYUP:
    case CN_CHAR:
      if (FInnerControl && FInnerControl->HandleAllocated()) {
        Message.Result = SendMessage(FInnerControl->GetHandle(), Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    default: break;
  }
  inherited::WndProc(Message);
}

void TqvContainer::WMSetFocus(TMessage& Message) {
  // Without an inner window, or while destroying, focus is handled normally.
  if (!FInnerControl || !FInnerControl->HandleAllocated() || IsDestroying()) {
    inherited::Dispatch(Message);
    return;
  }
  // Focus coming back from the inner control is swallowed and not passed on, so focus does not
  // bounce between the two windows.
  if (reinterpret_cast<HWND>(Message.WParam) == FInnerControl->GetHandle()) {
    Message.Result = 0;
    return;
  }
  TAliveToken alive = AliveToken();
  inherited::Dispatch(Message);
  // Otherwise focus is passed straight on to the inner control after the base handling.
  if (alive && FInnerControl && FInnerControl->CanFocus()) FInnerControl->SetFocus();
}

void TqvContainer::WMKillFocus(TMessage& Message) {
  // Losing focus to the inner control is swallowed, so the base focus-lost handling does not run
  // for what is still focus inside the container.
  if (FInnerControl && FInnerControl->HandleAllocated() &&
      reinterpret_cast<HWND>(Message.WParam) == FInnerControl->GetHandle()) {
    Message.Result = 0;
    return;
  }
  inherited::Dispatch(Message);
}

void TqvContainer::WMWindowPosChanging(TMessage& Message) {
  // Position changes are not processed while destroying.
  if (IsDestroying()) {
    Message.Result = 0;
    return;
  }
  inherited::Dispatch(Message);
  // If the container's own window holds focus after the change, the form moves focus to the inner
  // control.
  if (HandleAllocated() && GetFocus() == GetHandle() && FInnerControl && FInnerControl->CanFocus())
    if (TCustomForm* form = GetParentForm(this)) form->FocusControl(FInnerControl);
}

void TqvContainer::WMSetCursor(TMessage& Message) {
  // Over the container's client area but outside the inner edit area, that is over the border, the
  // arrow cursor is shown. A result of 1 tells the system the cursor has been set.
  if (FInnerControl && reinterpret_cast<HWND>(Message.WParam) == GetHandle() && LOWORD(Message.LParam) == HTCLIENT &&
      !FViewInfo->InnerEditRect.Contains(ScreenToClient(GetCursorScreenPos()))) {
    ::SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW)));
    Message.Result = 1;
    return;
  }
  inherited::Dispatch(Message);
}

void TqvContainer::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS: WMSetFocus(Message); return;
    case WM_KILLFOCUS: WMKillFocus(Message); return;
    case WM_WINDOWPOSCHANGING: WMWindowPosChanging(Message); return;
    // The nonclient area is never painted. The frame is drawn in the client area by Paint.
    case WM_NCPAINT: Message.Result = 0; return;
    case WM_SETCURSOR: WMSetCursor(Message); return;
    case WM_THEMECHANGED:
      inherited::Dispatch(Message);
      // Cached theme handles are closed before the refresh, so the refresh opens the new theme.
      CloseAllThemes();
      ShortRefreshContainer(false);
      return;
    case CM_CTL3DCHANGED:
    case CM_SYSCOLORCHANGE:
      inherited::Dispatch(Message);
      ShortRefreshContainer(false);
      return;
    case CM_ENABLEDCHANGED:
      inherited::Dispatch(Message);
      EnabledChanged();
      return;
    case WM_QV_PRIVATE8131:
      inherited::Dispatch(Message);
      // Refreshes after the base handling unless the container is being created or loaded.
      if (!FCreating && !HasState(csLoading)) ShortRefreshContainer(false);
      return;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); return;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); return;
    default: inherited::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// Mirrored scroll bars

void TqvContainer::UpdateScrollBars() { SetScrollBarsParameters(); }

void TqvContainer::SetScrollBarsParameters() {
  if (!FInnerControl || !HasScrollBars() || IsDestroying() || !IsGetScrollBarInfoAvailable()) return;
  // FScrollBarsMirroring is set while both bars are copied, and the scope restores it afterwards.
  TValueScope mirroring(FScrollBarsMirroring, true, AliveToken());
  MirrorScrollBar(GetHScrollBar(), OBJID_HSCROLL, SB_HORZ);
  MirrorScrollBar(GetVScrollBar(), OBJID_VSCROLL, SB_VERT);
}

// Copies the inner window's native scroll bar onto ABar. The bar is shown only when the native bar
// is visible and on screen, and its rectangle, mapped into the container, lies inside the
// container. Example: a bar at (80,0,96,20) in a 100x20 container is shown. A hidden bar gets
// empty bounds.
void TqvContainer::MirrorScrollBar(TqvControlScrollBar* ABar, LONG AObjectId, int ABarKind) {
  if (!ABar) return;
  bool shown = false;
  SCROLLBARINFO info;
  if (GetParent() && HandleAllocated() && FInnerControl->HandleAllocated() &&
      GetScrollBarInfo(FInnerControl->GetHandle(), AObjectId, &info) &&
      !(info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN))) {
    // The bar is enabled only when the container is enabled and the native bar is available.
    ABar->SetEnabled(GetEnabled() && !(info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE));
    TRect r = info.rcScrollBar;
    MapWindowRect(nullptr, GetHandle(), r);
    shown = r.Left >= 0 && r.Top >= 0 && r.Width() <= GetWidth() && r.Height() <= GetHeight();
    ABar->SetBoundsRect(shown ? r : TRect());
  }
  ABar->SetVisible(shown);
  if (!shown) return;
  ABar->SetCtl3D(false);
  // BringToFront puts the mirrored bar above the inner control, where the native bar lies.
  ABar->BringToFront();
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
  // If the scroll info cannot be read, the bar is left with its old range and position.
  if (!GetScrollInfo(FInnerControl->GetHandle(), ABarKind, &si)) return;
  // A page larger than the maximum, with a negative maximum counted as 0, is clamped to nMax.
  // Example: nMax 50 and nPage 80 give a page of 50.
  const Integer page = si.nPage > UINT(std::max(si.nMax, 0)) ? si.nMax : Integer(si.nPage);
  ABar->SetScrollParams(si.nMin, si.nMax, si.nPos, page, true);
}
