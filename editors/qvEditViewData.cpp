// The paint model: edit view data, which calculates view infos (states, frame, buttons) and
// measures editors.
#include <algorithm>

#include "editors/qvEdit.h"
#include "editors/qvEditPaintUtils.h"
#include "platform/forms/Controls.h"

QJ_IMPLEMENT_CLASS(TqvCustomEditViewData)

namespace {

// Mask of the active and hot bits, used for IsSelected and for hiding unselected buttons.
constexpr TqvContainerState cstActiveOrHot = cstBit(cstActive) | cstBit(cstHot);

// True for the left button alone, or left with double-click; any other key or button in the state
// makes it false.
bool IsLeftOnly(TShiftState AShift) { return AShift == ssLeft || AShift == (ssLeft | ssDouble); }

// Inplace editors pick the popup border from the look-and-feel kind. Any other kind, and every
// non-inplace editor, fall back to the painted border: none or flat gives flat, and anything else
// gives single.
TqvEditPopupBorderStyle DefaultPopupBorderStyle(bool AInplace, TqvLookAndFeelKind AKind,
                                                TqvEditBorderStyle APainted) {
  if (AInplace) {
    switch (AKind) {
      case lfFlat: return epbsFlat;
      case lfStandard: return epbsFrame3D;
      case lfUltraFlat: return epbsSingle;
    }
  }
  return APainted == ebsNone || APainted == ebsFlat ? epbsFlat : epbsSingle;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and cached settings

void TqvCustomEditViewData::AfterConstruction() {
  // InitCacheData reads Style and Properties, so it runs last, after the defaults and selection
  // colours are set.
  inherited::AfterConstruction();
  InitDefaults();
  SelTextColor = clDefault;
  SelBackgroundColor = clDefault;
  InitCacheData();
}

void TqvCustomEditViewData::InitDefaults() {
  ContentOffset = TRect{};
  Enabled = true;
}

// Snapshot of settings used during each calculation. ButtonsCount can go stale when buttons
// change, which is why the button calculation takes the minimum with the live count.
void TqvCustomEditViewData::InitCacheData() {
  BorderStyle = Style->GetBorderStyle();
  ButtonsCount = Properties->GetButtons()->VisibleCount();
  IsValueSource = Properties->GetEditValueSource(false) == evsValue;
  const TqvEditAlignment* alignment = Properties->GetAlignment();
  HorzAlignment = alignment->GetHorz();
  VertAlignment = alignment->GetVert();
  NativeStyle = IsNativeThemeUsable(Style->GetLookAndFeel()->GetNativeStyle(), totEdit);
}

TqvEditBorderStyle TqvCustomEditViewData::GetBorderStyle(TqvEditHotState AHotState) const {
  // Inplace editors never paint a border of their own.
  return IsInplace ? ebsNone : GetHotBorderStyle(AHotState, BorderStyle);
}

// Rows: the hot state; columns: the border style.
TqvEditBorderStyle TqvCustomEditViewData::GetHotBorderStyle(TqvEditHotState AHotState, TqvEditBorderStyle AStyle) {
  // Indexed as [AHotState][AStyle] with no range check, so both enums must stay within 0..2 and
  // 0..5. The first two rows keep columns 0 to 4 and map column 5 to ebsSingle. The third row
  // raises the style, for example column 3 (ebsFlat) gives ebs3D.
  static constexpr TqvEditBorderStyle table[3][6] = {
      {ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsSingle},
      {ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsSingle},
      {ebsFlat, ebsThick, ebsThick, ebs3D, ebs3D, ebsSingle}};
  return table[AHotState][AStyle];
}

void TqvCustomEditViewData::CalculateButtonNativeInfo(TqvEditButtonViewInfo* AButtonViewInfo) {
  CalculateEditButtonNativeInfo(AButtonViewInfo);
}

// ---------------------------------------------------------------------------------------------
// Calculation

void TqvCustomEditViewData::CalculateContainerState(const TPoint& P, TShiftState AShift,
                                                    TqvCustomEditViewInfo* AViewInfo) {
  // Disabled wins over design mode, and design mode is never active or hot.
  if (!Enabled)
    ContainerState = cstBit(cstDisabled);
  else if (IsDesigning)
    ContainerState = cstBit(cstNormal);
  else {
    ContainerState = cstBit(Focused ? cstActive : cstNormal);
    // The hot area leans on the frame of a calculation that has not happened yet: take the
    // frame of the cold state, which differs from the hot one only inside the border.
    GetBorderExtent(AViewInfo->BorderExtent);
    AViewInfo->ThemeState = NativeStyle ? ETS_NORMAL : 0;
    AViewInfo->BorderStyle = TqvContainerBorderStyle(GetBorderStyle(ehsNoHotTrack));
    // While the edit holds mouse capture, the hot state survives held buttons or keys; without
    // capture, any non-empty shift state blocks it.
    const bool captured = Edit && Edit->IsMouseCaptured();
    if (GetEditHotArea(AViewInfo, Bounds).Contains(P) && (AShift == 0 || captured))
      ContainerState |= cstBit(cstHot);
  }
  // IsSelected feeds the hot-state choice, button transparency and the hide-unselected check.
  IsSelected = (ContainerState & cstActiveOrHot) != 0;
  AViewInfo->ContainerState = ContainerState;
}

void TqvCustomEditViewData::Calculate(TqvCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                      TqvMouseButton AButton, TShiftState AShift, TqvCustomEditViewInfo* AViewInfo,
                                      bool AIsMouseEvent) {
  // The order matters. The container state needs the border extent, the border style depends on
  // the hot state, and the inner edit rect subtracts the button bounds, so buttons must be
  // calculated before the client extent.
  Bounds = ABounds;
  AViewInfo->Bounds = ABounds;
  AViewInfo->Edges = Style->GetEdges();
  AViewInfo->Enabled = Enabled;
  AViewInfo->Focused = Focused;
  AViewInfo->HasBackground = Edit && Edit->HasBackground();
  TWinControl* innerControl = InnerEdit ? InnerEdit->GetControl() : nullptr;
  AViewInfo->InnerEditVisible = innerControl && innerControl->GetVisible();
  AViewInfo->IsInplace = IsInplace;
  AViewInfo->Selected = Selected;
  AViewInfo->PaintOptions = PaintOptions;
  AViewInfo->Shadow = HasEditShadow(this);
  AViewInfo->WindowHandle = WindowHandle;

  CalculateContainerState(P, AShift, AViewInfo);
  // Design mode, hot tracking turned off, or inplace mode give no hot tracking; otherwise the
  // state is hot when selected and not hot when it isn't.
  AViewInfo->HotState = IsDesigning || !Style->GetHotTrack() || IsInplace ? ehsNoHotTrack
                        : IsSelected                                      ? ehsHot
                                                                          : ehsNotHot;
  AViewInfo->BorderStyle = TqvContainerBorderStyle(GetBorderStyle(AViewInfo->HotState));
  CalculateEditViewInfoBorders(this, AViewInfo);
  CalculateButtonsViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);

  TRect extent;
  GetClientExtent(AViewInfo, extent);
  AViewInfo->InnerEditRect = ABounds;
  DeflateRectBy(AViewInfo->InnerEditRect, extent);
  // When an inner control exists, its real bounds are used instead of the calculated text area.
  AViewInfo->InnerControlRect = innerControl ? innerControl->GetBoundsRect() : AViewInfo->InnerEditRect;

  AViewInfo->PopupBorderStyle = Style->GetPopupBorderStyle();
  // Default resolves from the look-and-feel kind and the border actually painted.
  if (AViewInfo->PopupBorderStyle == epbsDefault)
    AViewInfo->PopupBorderStyle =
        DefaultPopupBorderStyle(IsInplace, Style->GetLookAndFeel()->GetKind(), AViewInfo->GetEditBorderStyle());
}

// An explicit button style wins. Otherwise the style follows the painted border, and a cached
// ultra-flat border turns none and single into ultra-flat buttons.
TqvEditButtonStyle TqvCustomEditViewData::ResolveButtonStyle(TqvCustomEditViewInfo* AViewInfo) const {
  const TqvEditButtonStyle style = Style->GetButtonStyle();
  if (style != btsDefault) return style;
  switch (AViewInfo->GetEditBorderStyle()) {
    case ebsNone: return BorderStyle == ebsUltraFlat ? btsUltraFlat : btsSimple;
    case ebsSingle: return BorderStyle == ebsUltraFlat ? btsUltraFlat : btsHotFlat;
    case ebsThick:
    case ebs3D: return bts3D;
    case ebsFlat: return btsFlat;
    case ebsUltraFlat: break;
  }
  return btsUltraFlat;
}

void TqvCustomEditViewData::CalculateButtonsViewInfo(TqvCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                     TqvMouseButton AButton, TShiftState AShift,
                                                     TqvCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  const TqvEditButtonTransparency transparency = Style->GetButtonTransparency();
  const bool active = (ContainerState & cstBit(cstActive)) != 0;
  TqvEditButtons* buttons = Properties->GetButtons();
  // Buttons hidden or removed since the count was cached leave no stale button behind.
  const Integer count = std::min(ButtonsCount, buttons->VisibleCount());
  // No buttons are laid out when none are visible, when the edit is inactive under hide-inactive,
  // or when it is neither active nor hot under hide-unselected.
  if (count == 0 || (!active && transparency == ebtHideInactive) ||
      (!(ContainerState & cstActiveOrHot) && transparency == ebtHideUnselected)) {
    AViewInfo->SetButtonCount(0);
    return;
  }
  AViewInfo->SetButtonCount(count);
  AViewInfo->ButtonPressed = false;
  // The previously pressed index carries over only on mouse events, so any other recalculation
  // forgets it.
  const Integer previousPressed = AIsMouseEvent ? AViewInfo->PressedButtonIndex : -1;
  AViewInfo->PressedButtonIndex = -1;
  AViewInfo->HotButtonIndex = -1;
  const TqvEditButtonStyle buttonStyle = ResolveButtonStyle(AViewInfo);

  // The content area is passed by reference to each button, which narrows it by its visible width.
  TRect content = ABounds;
  DeflateRectBy(content, GetEditContentMargins(ACanvas, this));
  FirstLeftButton = LastLeftButton = FirstRightButton = LastRightButton = -1;
  Integer visibleIndex = count;
  // Walks the items from last to first, filling slots from the end, so slot order matches item
  // order among the visible ones. The last visible item is laid out first and takes the outermost
  // place on its side. Example: A visible, B hidden, C visible with count 2 puts C in slot 1 and A
  // in slot 0.
  for (Integer i = buttons->GetCount() - 1; i >= 0 && visibleIndex > 0; --i) {
    if (!buttons->GetItem(i)->GetVisible()) continue;
    TqvEditButtonViewInfo* button = AViewInfo->GetButton(--visibleIndex);
    button->ButtonIndex = i;
    button->Style = buttonStyle;
    CalculateButtonViewInfo(ACanvas, AViewInfo, content, visibleIndex);
    // The state tests VisibleBounds, so it must follow the bounds calculation.
    button->State = CalculateButtonState(AViewInfo, visibleIndex, P, AButton, AShift, previousPressed);
    CalculateButtonNativeInfo(button);
  }
  MarkButtonGroups(AViewInfo, content);
}

TqvEditButtonState TqvCustomEditViewData::CalculateButtonState(TqvCustomEditViewInfo* AViewInfo, Integer AIndex,
                                                               const TPoint& P, TqvMouseButton AButton,
                                                               TShiftState AShift, Integer APreviousPressed) {
  if (!Enabled) return ebbsDisabled;
  TqvEditButtonViewInfo* button = AViewInfo->GetButton(AIndex);
  const TqvEditButtonState previous = button->State;
  const bool pressedByData = IsButtonPressed(AViewInfo, AIndex);
  // Outside the button, or in design mode, the state is normal unless the data reports the button
  // as pressed.
  if (!pressedByData && (IsDesigning || !button->VisibleBounds.Contains(P))) return ebbsNormal;

  const bool leftHeld = (AShift & ssLeft) != 0;
  const bool keepPressed =
      AButton == cmbNone && leftHeld && previous == ebbsNormal && GetPressedButtonIndex() == AIndex;
  const bool leftDown = AButton == cmbLeft && IsLeftOnly(AShift);
  const bool stillPressed = previous == ebbsPressed && leftHeld;
  // ButtonPressed is set even when the state below does not end as pressed, for example when
  // CanPressButton refuses.
  if (pressedByData || keepPressed || leftDown || stillPressed) AViewInfo->ButtonPressed = true;

  TqvEditButtonState state = ebbsNormal;
  // Hovering with no keys or buttons held makes the button hot and records it as the hot index.
  if (!pressedByData && AShift == 0 && !keepPressed) {
    AViewInfo->HotButtonIndex = AIndex;
    return ebbsHot;
  }
  // Pressed when the data says so, on a new left press the button accepts, while the left button
  // stays down on the button pressed before, or when it was already pressed and left is still
  // held.
  if (pressedByData || (keepPressed && CanPressButton(AViewInfo, AIndex)) ||
      (IsLeftOnly(AShift) &&
       ((AButton == cmbLeft && CanPressButton(AViewInfo, AIndex)) || APreviousPressed == AIndex)) ||
      stillPressed)
    state = ebbsPressed;
  if (state == ebbsPressed) AViewInfo->PressedButtonIndex = AIndex;
  return state;
}

// Slots first laid out on a side are outermost. The flags read left to right on screen: the
// outermost left button and the innermost right button are first in their groups. A non-empty,
// hot-flat, non-native innermost button grows one pixel toward the text. Its visible part grows
// too only when the other side has no buttons and it stays short of the content edge.
void TqvCustomEditViewData::MarkButtonGroups(TqvCustomEditViewInfo* AViewInfo, const TRect& AContent) {
  auto widensToText = [](const TqvEditButtonViewInfo* B) {
    return !B->Bounds.IsEmpty() && B->Style == btsHotFlat && !B->IsNativePainted();
  };
  if (FirstLeftButton >= 0) {
    AViewInfo->GetButton(FirstLeftButton)->FirstInGroup = true;
    TqvEditButtonViewInfo* inner = AViewInfo->GetButton(LastLeftButton);
    inner->LastInGroup = true;
    if (widensToText(inner)) {
      ++inner->Bounds.Right;
      if (FirstRightButton < 0 && inner->VisibleBounds.Right < AContent.Right) ++inner->VisibleBounds.Right;
    }
  }
  if (FirstRightButton >= 0) {
    AViewInfo->GetButton(FirstRightButton)->LastInGroup = true;
    TqvEditButtonViewInfo* inner = AViewInfo->GetButton(LastRightButton);
    inner->FirstInGroup = true;
    if (widensToText(inner)) {
      --inner->Bounds.Left;
      if (FirstLeftButton < 0 && inner->VisibleBounds.Left > AContent.Left) --inner->VisibleBounds.Left;
    }
  }
}

void TqvCustomEditViewData::CalculateButtonViewInfo(TqvCanvas* ACanvas, TqvCustomEditViewInfo* AViewInfo,
                                                    TRect& ARect, Integer AButtonVisibleIndex) {
  TqvEditButtonViewInfo* button = AViewInfo->GetButton(AButtonVisibleIndex);
  const TqvEditButton* source = Properties->GetButtons()->GetItem(button->ButtonIndex);
  button->Kind = source->GetKind();
  // A lone drop-down button is treated as a single drop-down.
  button->IsSingleDropDown = AViewInfo->GetButtonCount() == 1 && button->Kind == bkDown;
  button->Default = source->GetDefault();
  button->Glyph = source->FindGlyph();
  button->LeftAlignment = source->GetLeftAlignment();
  button->Width = source->GetWidth();
  button->Erase = AViewInfo->HasBackground;
  button->IsInplace = IsInplace;
  // Group flags are reset here and set again by MarkButtonGroups once all bounds are known.
  button->FirstInGroup = false;
  button->LastInGroup = false;
  button->NativeStyle = AViewInfo->NativeStyle;
  const TqvEditButtonTransparency transparency = Style->GetButtonTransparency();
  // Transparent always, or under the inactive mode only while the edit is not selected.
  button->Transparent = transparency == ebtAlways || (transparency == ebtInactive && !IsSelected);
  button->BackgroundColor = AViewInfo->BackgroundColor;
  CalculateButtonBounds(ACanvas, AViewInfo, ARect, AButtonVisibleIndex);
}

void TqvCustomEditViewData::CalculateButtonBounds(TqvCanvas* ACanvas, TqvCustomEditViewInfo* AViewInfo, TRect& ARect,
                                                  Integer AButtonVisibleIndex) {
  TqvEditButtonViewInfo* button = AViewInfo->GetButton(AButtonVisibleIndex);
  // Once the area is used up, later buttons get empty bounds, take no space and join no group.
  if (ARect.IsEmpty()) {
    button->Bounds = TRect{};
    button->VisibleBounds = TRect{};
    return;
  }
  const Integer width = GetEditButtonWidth(ACanvas, button);
  // Bounds keep the full width while VisibleBounds is clipped to what remains, and the area
  // shrinks by the visible part only. Example: with 10 pixels left and a 16-pixel button,
  // VisibleBounds is 10 wide and the area becomes empty.
  const Integer visible = std::min(width, ARect.Width());
  if (button->LeftAlignment) {
    button->Bounds = Rect(ARect.Left, ARect.Top, ARect.Left + width, ARect.Bottom);
    button->VisibleBounds = Rect(ARect.Left, ARect.Top, ARect.Left + visible, ARect.Bottom);
    ARect.Left += visible;
    if (FirstLeftButton < 0) FirstLeftButton = AButtonVisibleIndex;
    LastLeftButton = AButtonVisibleIndex;
  } else {
    button->Bounds = Rect(ARect.Right - width, ARect.Top, ARect.Right, ARect.Bottom);
    button->VisibleBounds = Rect(ARect.Right - visible, ARect.Top, ARect.Right, ARect.Bottom);
    ARect.Right -= visible;
    if (FirstRightButton < 0) FirstRightButton = AButtonVisibleIndex;
    LastRightButton = AButtonVisibleIndex;
  }
}

// ---------------------------------------------------------------------------------------------
// Extents and sizes

void TqvCustomEditViewData::GetBorderExtent(TRect& R) { R = GetEditBorderExtent(this); }

// Starts from the border extent plus any scroll bars. Each button then pushes its side out to at
// least its full Bounds distance from the editor's edge. Example: a left button ending at x 18 in
// bounds starting at 0 makes Left at least 18.
void TqvCustomEditViewData::GetClientExtent(TqvCustomEditViewInfo* AViewInfo, TRect& R) {
  GetBorderExtent(R);
  if (HScrollBar) R.Bottom += HScrollBar->GetHeight();
  if (VScrollBar) R.Right += VScrollBar->GetWidth();
  for (const auto& button : AViewInfo->ButtonsInfo) {
    if (button->LeftAlignment)
      R.Left = std::max(R.Left, button->Bounds.Right - AViewInfo->Bounds.Left);
    else
      R.Right = std::max(R.Right, AViewInfo->Bounds.Right - button->Bounds.Left);
  }
}

void TqvCustomEditViewData::GetEditBorderPartSize(TqvCanvas* ACanvas, const TqvEditSizeProperties&,
                                                  TqvCustomEditViewInfo* AViewInfo, TSize& ASize, TSize& AExtra) {
  // Everything outside the text area counts as border: frame, scroll bars and buttons.
  ASize = {AViewInfo->Bounds.Width() - AViewInfo->InnerEditRect.Width(),
           AViewInfo->Bounds.Height() - AViewInfo->InnerEditRect.Height()};
  AExtra = {0, 0};
  // Extra height applies only to inplace or auto-size editors. It is the tallest assigned glyph on
  // a glyph button plus margins and button extra height, minus the border height, floored at 0.
  // Example: glyph 20, margins 2+2 and extra 2 against a border height of 6 give 20. AExtra.cx is
  // always 0.
  if (!IsInplace && !(Edit && Edit->IsAutoSize())) return;
  Integer glyphHeight = -1;
  for (const auto& button : AViewInfo->ButtonsInfo)
    if (button->Kind == bkGlyph && IsGlyphAssigned(button->Glyph))
      glyphHeight = std::max(glyphHeight, button->Glyph->GetHeight());
  if (glyphHeight < 0) return;
  const TRect margins = GetEditContentMargins(ACanvas, this);
  AExtra.cy = std::max(
      0, glyphHeight + margins.Top + margins.Bottom + GetEditButtonExtraHeight(ACanvas, AViewInfo) - ASize.cy);
}

void TqvCustomEditViewData::CalculateEditBorderPartSize(TqvCanvas* ACanvas,
                                                        const TqvEditSizeProperties& ASizeProperties,
                                                        TqvCustomEditViewInfo* AViewInfo, TSize& ABorderSize,
                                                        TSize& AExtraSize) {
  // Without a view info, a temporary one is calculated at probe bounds with the point (-1,-1),
  // which lies outside them, and no mouse button or shift state, so nothing is hot or pressed.
  // Calculate also stores the probe rect in Bounds.
  if (AViewInfo) {
    GetEditBorderPartSize(ACanvas, ASizeProperties, AViewInfo, ABorderSize, AExtraSize);
    return;
  }
  // Measured in bounds far larger than any editor yet far from the integer limit, so the
  // frame arithmetic on them cannot overflow.
  TOwned<TqvCustomEditViewInfo> viewInfo(
      static_cast<TqvCustomEditViewInfo*>(Properties->GetViewInfoClass()->Create()));
  Calculate(ACanvas, Rect(0, 0, qvUnboundedExtent, qvUnboundedExtent), Point(-1, -1), cmbNone, 0, viewInfo.get(),
            false);
  GetEditBorderPartSize(ACanvas, ASizeProperties, viewInfo.get(), ABorderSize, AExtraSize);
}

// A given width of 0 or more is reduced by the border width before the content is measured. A
// negative width is passed on unchanged. Example: width 50 with border 30 measures content at 20.
// Width 10 measures content at 0 and returns 10 as the width. Content is grown to the extra size
// before the border is added back.
TSize TqvCustomEditViewData::GetEditSize(TqvCanvas* ACanvas, const Variant& AEditValue,
                                         const TqvEditSizeProperties& ASizeProperties) {
  TSize border{}, extra{};
  CalculateEditBorderPartSize(ACanvas, ASizeProperties, nullptr, border, extra);
  TqvEditSizeProperties contentProperties = ASizeProperties;
  bool narrowerThanBorder = false;
  if (ASizeProperties.Width >= 0) {
    contentProperties.Width = ASizeProperties.Width - border.cx;
    if (contentProperties.Width < 0) {
      contentProperties.Width = 0;
      narrowerThanBorder = true;
    }
  }
  TSize content = GetEditContentSize(ACanvas, AEditValue, contentProperties);
  content.cx = std::max(content.cx, extra.cx);
  content.cy = std::max(content.cy, extra.cy);
  return {narrowerThanBorder ? ASizeProperties.Width : border.cx + content.cx, border.cy + content.cy};
}
