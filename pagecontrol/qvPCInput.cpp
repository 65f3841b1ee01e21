// The tab control's input: hot tracking, the navigator buttons (arrows with their repeat, the
// go button and its dialog), mouse clicks on tabs, the wheel, the keyboard, the focus and
// accelerators.
#include <algorithm>

#include "pagecontrol/qvPC.h"
#include "pagecontrol/qvPCGoDialog.h"
#include "pagecontrol/qvPCPainters.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"

namespace {

// Turns pointer, wheel and keyboard input into scrolling of the tab row, changes of the active tab
// and states of the navigator buttons. Mouse handlers hit-test through the painter, then either
// press and release a navigator button or pass a tab hit to TabClicked, and most of them finish by
// re-running UpdateHotTrack. An arrow press scrolls FFirstVisibleTab by one and starts a timer
// that repeats the step while the arrow stays pressed. Pressing the go button only marks it
// pressed; releasing it opens the dialog, and GoDialogClosed resets the button and selects the
// chosen tab. KeyDown and CM_DIALOGKEY share HandleTabKey, and CM_DIALOGCHAR uses
// SelectAccelerator.
bool IsArrow(TqvPCNavigatorButton AButton) { return AButton != nbGoDialog; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Hot tracking

void TqvCustomTabControl::UpdateHotTrack() { UpdateHotTrack(KeyboardStateToShiftState()); }

// At most one thing is hot: an enabled, not pressed navigator button under the pointer, otherwise
// an enabled tab there. While the left button is held nothing becomes hot, so a drag leaves no
// highlight.
void TqvCustomTabControl::UpdateHotTrack(TShiftState Shift) {
  // Does nothing in these states, so the stored hot state is left unchanged while the go dialog is
  // open.
  if (IsLoading() || IsDestroying() || IsDesigning() || !HandleAllocated() || FGoDialogOpen || !FPainter) return;
  const TPoint cursor = GetMouseCursorPos();
  const TPoint p = ScreenToClient(cursor);
  // Native painting tracks hot tabs even when FHotTrack is off.
  const bool tracking = FHotTrack || FPainter->IsNativePainting();
  TqvPCNavigatorButtons hotButtons = 0;
  Integer hotTab = -1;
  // A window over the row (a dialog, a popup) takes the pointer, though it lies inside a tab.
  const bool pointerOnRow = WindowFromPoint(cursor) == GetHandle();
  if (tracking && pointerOnRow && GetEnabled() && !(Shift & ssLeft)) {
    TqvPCNavigatorButton button;
    if (FPainter->GetNavigatorButtonAt(p.X, p.Y, button) && (FNavigatorButtons & nbBit(button)) &&
        FNavigatorButtonStates[button] != nbsPressed && FNavigatorButtonStates[button] != nbsDisabled) {
      hotButtons = nbBit(button);
    } else {
      const Integer tab = GetTabAt(p.X, p.Y);
      if (tab != -1 && FVisibleTabList->GetTab(tab)->GetRealEnabled()) hotTab = tab;
    }
  }
  // Only buttons that are still in nbsHotTrack go back to normal, so a pressed or disabled state
  // set in the meantime is kept.
  if (hotButtons != FHotButtons) {
    const TqvPCNavigatorButtons old = FHotButtons;
    FHotButtons = hotButtons;
    for (TqvPCNavigatorButton b : {nbTopLeft, nbBottomRight, nbGoDialog}) {
      if ((old & nbBit(b)) && FNavigatorButtonStates[b] == nbsHotTrack) SetNavigatorButtonState(b, nbsNormal);
      if (hotButtons & nbBit(b)) SetNavigatorButtonState(b, nbsHotTrack);
    }
  }
  FTabs->SetHotTab(hotTab);
}

void TqvCustomTabControl::MouseLeave(TControl* AControl) {
  inherited::MouseLeave(AControl);
  // Once the pointer has left, WindowFromPoint no longer returns this window, so the hot button
  // and hot tab are cleared.
  if (!FGoDialogOpen) UpdateHotTrack();
}

// ---------------------------------------------------------------------------------------------
// Navigator buttons

void TqvCustomTabControl::SetNavigatorButtonState(TqvPCNavigatorButton AButton, TqvPCNavigatorButtonState AState) {
  const TqvPCNavigatorButtonState old = FNavigatorButtonStates[AButton];
  if (old == AState) return;
  FNavigatorButtonStates[AButton] = AState;
  // The painter is given the previous state. The repaint happens only while the button is shown.
  if (FPainter && (FNavigatorButtons & nbBit(AButton))) FPainter->RepaintNavigatorButton(AButton, old);
}

// The go button can always act. "back" is the left or top arrow in normal order, or the other
// arrow when tab order is reversed.
bool TqvCustomTabControl::CanNavigatorButtonAct(TqvPCNavigatorButton AButton) const {
  if (!IsArrow(AButton)) return true;
  const bool back = (AButton == nbTopLeft) != IsTabOrderReversed();
  if (back) return FFirstVisibleTab > 0;
  // Forward stops at the last tab when it lies past the end, is fully shown, or is the only tab
  // shown. Example: 5 tabs, last visible 4, first visible 2, last incomplete gives true, because
  // one more step reveals the rest of tab 4.
  const Integer lastIndex = FVisibleTabList->GetCount() - 1;
  return !(FLastVisibleTab >= lastIndex &&
           (FLastVisibleTab > lastIndex || FLastTabComplete || FLastVisibleTab == FFirstVisibleTab));
}

void TqvCustomTabControl::UpdateNavigatorButtonStates() {
  bool changed = false;
  for (TqvPCNavigatorButton b : {nbTopLeft, nbBottomRight}) {
    if (!CanNavigatorButtonAct(b)) {
      if (FNavigatorButtonStates[b] != nbsDisabled) {
        // Dropping the pressed bit also stops the repeat, because the next ArrowTimerTick finds no
        // pressed arrow.
        FHotButtons &= ~nbBit(b);
        FPressedButtons &= ~nbBit(b);
        SetNavigatorButtonState(b, nbsDisabled);
        changed = true;
      }
    } else if (FNavigatorButtonStates[b] == nbsDisabled) {
      SetNavigatorButtonState(b, nbsNormal);
      changed = true;
    }
  }
  // Hot state is re-evaluated only outside layout.
  if (changed && !FInLayout) UpdateHotTrack();
}

void TqvCustomTabControl::ArrowStep(TqvPCNavigatorButton AButton) {
  // Multi-line rows never scroll.
  if (FMultiLine || !CanNavigatorButtonAct(AButton)) return;
  // Example: in reversed order the top-left arrow gives +1, so it still moves toward the tabs
  // shown at that end.
  const Integer delta = (AButton == nbTopLeft) != IsTabOrderReversed() ? -1 : 1;
  FFirstVisibleTab += delta;
  RequestLayout();
}

void TqvCustomTabControl::StopArrowTimer() {
  if (FArrowTimer) FArrowTimer->SetEnabled(false);
}

void TqvCustomTabControl::ReleasePressedButtons() {
  StopArrowTimer();
  const TqvPCNavigatorButtons pressed = FPressedButtons;
  FPressedButtons = 0;
  // Only buttons still drawn pressed return to normal.
  for (TqvPCNavigatorButton b : {nbTopLeft, nbBottomRight, nbGoDialog})
    if ((pressed & nbBit(b)) && FNavigatorButtonStates[b] == nbsPressed) SetNavigatorButtonState(b, nbsNormal);
}

void TqvCustomTabControl::ArrowTimerTick(TObject*) {
  // The first tick comes after ArrowFirstDelay. Every later tick uses ArrowRepeatDelay.
  FArrowTimer->SetInterval(ArrowRepeatDelay);
  const TqvPCNavigatorButtons arrows = FPressedButtons & nbArrows;
  if (!arrows) {
    StopArrowTimer();
    return;
  }
  // If both arrow bits were set, the top-left arrow wins.
  ArrowStep(arrows & nbBit(nbTopLeft) ? nbTopLeft : nbBottomRight);
}

void TqvCustomTabControl::PressNavigatorButton(TqvPCNavigatorButton AButton) {
  const TqvPCNavigatorButtonState state = FNavigatorButtonStates[AButton];
  if (state == nbsPressed || state == nbsDisabled) return;
  // The press replaces any earlier pressed set with this button alone.
  FPressedButtons = nbBit(AButton);
  SetNavigatorButtonState(AButton, nbsPressed);
  if (!IsArrow(AButton)) return;
  ArrowStep(AButton);
  // If anything during the step cleared the button's pressed bit, no repeat timer starts.
  if (!(FPressedButtons & nbBit(AButton))) return;
  // The timer is created on first use and then reused.
  if (!FArrowTimer) {
    FArrowTimer = New<TTimer>(this);
    FArrowTimer->SetEnabled(false);
    FArrowTimer->SetOnTimer([this](TObject* Sender) { ArrowTimerTick(Sender); });
  }
  FArrowTimer->SetInterval(ArrowFirstDelay);
  FArrowTimer->SetEnabled(true);
}

void TqvCustomTabControl::ReleaseNavigatorButton(TqvPCNavigatorButton AButton) {
  StopArrowTimer();
  if (FNavigatorButtonStates[AButton] == nbsDisabled) return;
  // The go dialog opens only when the press started on the go button. The button stays pressed
  // while the dialog shows, and it never opens at design time.
  if (AButton == nbGoDialog && (FPressedButtons & nbBit(nbGoDialog)) && !IsDesigning()) {
    OpenGoDialog();
    return;
  }
  FPressedButtons &= ~nbBit(AButton);
  SetNavigatorButtonState(AButton, nbsNormal);
  UpdateHotTrack();
}

void TqvCustomTabControl::OpenGoDialog() {
  if (!FGoDialog) return;
  // The flag is set before Popup, so hot tracking and MouseUp ignore input while the dialog shows.
  FGoDialogOpen = true;
  FGoDialog->SetActiveVisibleIndex(FActiveVisibleIndex);
  FGoDialog->FillList();
  FGoDialog->OnCloseCallback = [this] { GoDialogClosed(); };
  FGoDialog->Popup();
}

void TqvCustomTabControl::GoDialogClosed() {
  FGoDialogOpen = false;
  Integer result = -1;
  if (FGoDialog) {
    result = FGoDialog->GetResult();
    FGoDialog->OnCloseCallback = nullptr;
    FGoDialog->CloseUp(false);
  }
  FPressedButtons = 0;
  SetNavigatorButtonState(nbGoDialog, nbsNormal);
  // A result of -1, an out-of-range index or a disabled tab selects nothing.
  if (result >= 0 && result < FVisibleTabList->GetCount()) {
    TqvTab* tab = FVisibleTabList->GetTab(result);
    if (tab->GetRealEnabled()) SetTabIndex(tab->GetIndex());
  }
  UpdateHotTrack();
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TqvCustomTabControl::SetPressedTab(Integer VisibleIndex) {
  if (VisibleIndex == FPressedTab) return;
  const Integer old = FPressedTab;
  FPressedTab = VisibleIndex;
  // The old tab is repainted only if it still exists after the visible list changed.
  if (old != -1 && old < FVisibleTabList->GetCount()) FTabs->TabChanged(old, tckPressed);
  if (VisibleIndex != -1) FTabs->TabChanged(VisibleIndex, tckPressed);
}

void TqvCustomTabControl::SelectVisibleTab(Integer VisibleIndex) {
  SetTabIndex(FVisibleTabList->GetTab(VisibleIndex)->GetIndex());
}

// With button-style painters, mouse down only marks the tab as pressed. Mouse up selects it only
// if the press began on the same tab. At design time, disabled tabs select on mouse down too.
void TqvCustomTabControl::TabClicked(Integer VisibleIndex, TShiftState Shift, bool AMouseUp) {
  TqvTab* tab = FVisibleTabList->GetTab(VisibleIndex);
  if (!tab->GetRealEnabled() && !IsDesigning()) return;
  const TqvPCPainterClass painterClass = FPainter->GetPainterClass();
  if (painterClass->TabsAreButtons() && !IsDesigning()) {
    if (!AMouseUp) {
      SetPressedTab(VisibleIndex);
      return;
    }
    if (FPressedTab != VisibleIndex) return;
    SetPressedTab(-1);
  }
  // Ctrl-click with multi-selection toggles a tab's selection. Ctrl-click on the active tab sets
  // TabIndex to -1.
  if (FMultiSelectionActive && painterClass->AllowsMultiSelection() && (Shift & ssCtrl)) {
    if (tab->IsActive())
      SetTabIndex(-1);
    else
      tab->SetSelected(!tab->GetSelected());
    return;
  }
  SetTabIndex(tab->GetIndex());
}

void TqvCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The inherited handler may destroy the control. The token makes the rest of the method stop if
  // it did.
  TAliveToken alive = AliveToken();
  inherited::MouseDown(Button, Shift, X, Y);
  if (!alive) return;
  // The click that closed the go dialog from the go button does not press it again.
  const bool closedByThisClick = FGoDialog && FGoDialog->GetClosedByOwnerClick();
  // The flag is reset on every mouse down, so it covers exactly one click.
  if (FGoDialog) FGoDialog->SetClosedByOwnerClick(false);
  // Buttons other than the left one act only at design time.
  if ((Button != mbLeft && !IsDesigning()) || FHideTabs) return;
  TqvPCNavigatorButton button;
  const bool onButton = FPainter->GetNavigatorButtonAt(X, Y, button) && (FNavigatorButtons & nbBit(button));
  if (closedByThisClick && onButton && button == nbGoDialog) return;
  UpdateHotTrack(Shift);
  if (onButton) {
    if (!IsDesigning() || button != nbGoDialog) PressNavigatorButton(button);
    return;
  }
  const Integer tab = GetTabAt(X, Y);
  if (tab != -1) TabClicked(tab, Shift, false);
}

void TqvCustomTabControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseMove(Shift, X, Y);
  if (!alive) return;
  if (FPressedButtons) {
    TqvPCNavigatorButton button;
    const bool onButton = FPainter->GetNavigatorButtonAt(X, Y, button) && (FNavigatorButtons & nbBit(button));
    // Sliding off the pressed button releases it and stops the repeat. Sliding back does not press
    // it again.
    if (!onButton || !(FPressedButtons & nbBit(button))) ReleasePressedButtons();
  }
  if (FPressedTab != -1 && GetTabAt(X, Y) != FPressedTab) SetPressedTab(-1);
  UpdateHotTrack(Shift);
}

void TqvCustomTabControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseUp(Button, Shift, X, Y);
  if (!alive) return;
  // While the go dialog is open, mouse up is ignored, which keeps the go button pressed.
  if (Button != mbLeft || FHideTabs || FGoDialogOpen) return;
  TqvPCNavigatorButton button;
  if (FPainter->GetNavigatorButtonAt(X, Y, button) && (FNavigatorButtons & nbBit(button))) {
    ReleaseNavigatorButton(button);
    return;
  }
  StopArrowTimer();
  const Integer tab = GetTabAt(X, Y);
  if (tab != -1) TabClicked(tab, Shift, true);
  // SetTabIndex inside TabClicked may destroy the control.
  if (!alive) return;
  SetPressedTab(-1);
  UpdateHotTrack(Shift);
}

void TqvCustomTabControl::DoCancelMode() {
  TAliveToken alive = AliveToken();
  inherited::DoCancelMode();
  if (!alive) return;
  // Losing the mouse leaves the go button pressed while its dialog shows.
  if (!FGoDialogOpen) ReleasePressedButtons();
  SetPressedTab(-1);
}

bool TqvCustomTabControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (!FMultiLine && FFirstVisibleTab >= 0 && FFirstVisibleTab < FVisibleTabList->GetCount() && WheelDelta != 0) {
    const TPoint p = ScreenToClient(MousePos);
    const TRect r = FVisibleTabList->GetTab(FFirstVisibleTab)->GetFullRect();
    // The wheel scrolls only over the band of the first visible tab. In a horizontal row, that
    // means the pointer's Y lies between the tab's top and bottom.
    const bool onRow = IsHorizontalPosition() ? p.Y >= r.Top && p.Y < r.Bottom : p.X >= r.Left && p.X < r.Right;
    if (onRow) {
      // Example: WheelDelta -120 steps as the bottom-right arrow would.
      ArrowStep(WheelDelta < 0 ? nbBottomRight : nbTopLeft);
      return true;
    }
  }
  return inherited::DoMouseWheel(Shift, WheelDelta, MousePos);
}

// ---------------------------------------------------------------------------------------------
// Keyboard

bool TqvCustomTabControl::HandleTabKey(Word& Key, TShiftState Shift) {
  const Integer count = FVisibleTabList->GetCount();
  const TShiftState keys = Shift & (ssShift | ssAlt | ssCtrl);
  // With no tabs, Alt or Shift+Alt the key is left to others.
  if (count == 0 || keys == ssAlt || keys == (ssShift | ssAlt)) return false;
  const bool reversed = IsTabOrderReversed();
  // Positions in display order.
  auto toDisplay = [&](Integer i) { return reversed ? count - 1 - i : i; };
  auto toVisible = toDisplay;
  Integer direction = 0, position = -1;
  bool wrap = false, stepped = true;
  switch (Key) {
    case VK_TAB:
      if (!(keys & ssCtrl)) return false;
      // Ctrl+Tab goes forward and Ctrl+Shift+Tab goes back. Both wrap around the ends.
      direction = keys & ssShift ? -1 : 1;
      wrap = true;
      break;
    case VK_LEFT:
    case VK_UP: direction = -1; break;
    case VK_RIGHT:
    case VK_DOWN: direction = 1; break;
    case VK_HOME:
    case VK_END:
      // Home searches forward from the first position and End searches backward from the last,
      // each for the first enabled tab.
      direction = Key == VK_HOME ? 1 : -1;
      position = Key == VK_HOME ? 0 : count - 1;
      stepped = false;
      break;
    case VK_RETURN:
    case VK_SPACE:
      // Enter and Space select the keyboard-focused tab.
      if (FFocusedTab == -1) return false;
      SelectVisibleTab(FFocusedTab);
      return true;
    default: return false;
  }
  if (stepped) {
    // Steps start from the keyboard-focused tab, or from the active tab if none has focus.
    const Integer start = FFocusedTab != -1 ? FFocusedTab : FActiveVisibleIndex;
    // Without a start the step lands on the first tab going forward, on the last going back.
    position = start != -1 ? toDisplay(start) + direction : (direction > 0 ? 0 : count - 1);
    if (position < 0 || position >= count) {
      // At an end without wrapping, the key is consumed but nothing moves.
      if (!wrap) return true;
      position = position < 0 ? count - 1 : 0;
    }
  }
  Integer found = -1;
  // The scan visits at most count positions and skips disabled tabs.
  for (Integer n = 0, p = position; n < count; ++n) {
    if (FVisibleTabList->GetTab(toVisible(p))->GetRealEnabled()) {
      found = toVisible(p);
      break;
    }
    p += direction;
    if (p < 0 || p >= count) {
      if (!wrap) break;
      p = p < 0 ? count - 1 : 0;
    }
  }
  // If no enabled tab is found, the key is still consumed.
  if (found == -1) return true;
  const bool ctrlTab = Key == VK_TAB;
  // Button-style painters only move focus here, and Enter or Space selects later. Ctrl+Tab always
  // selects.
  if (FPainter->GetPainterClass()->TabsAreButtons() && !ctrlTab)
    FTabs->SetFocusedTab(found);
  else if (found != FActiveVisibleIndex)
    SelectVisibleTab(found);
  return true;
}

// The painter draws the focus rectangle on the active tab only, so only that tab is repainted
// when the window gains or loses the keyboard, whatever moved it.
void TqvCustomTabControl::FocusChanged() {
  if (FActiveVisibleIndex != -1) FTabs->TabChanged(FActiveVisibleIndex, tckFocusRect);
  inherited::FocusChanged();
}

void TqvCustomTabControl::KeyDown(Word& Key, TShiftState Shift) {
  TAliveToken alive = AliveToken();
  inherited::KeyDown(Key, Shift);
  // A zeroed Key is not handled again.
  if (alive && Key != 0 && HandleTabKey(Key, Shift)) Key = 0;
}

bool TqvCustomTabControl::SelectAccelerator(char AChar) {
  if (!CanFocus()) return false;
  // The loop index is the index in FTabs, not the visible index. The first visible, enabled tab
  // whose caption matches wins.
  for (Integer i = 0; i < FTabs->GetCount(); ++i) {
    TqvTab* tab = FTabs->GetTab(i);
    if (tab->GetVisible() && tab->GetRealEnabled() && IsAccel(Word(Byte(AChar)), tab->GetCaption())) {
      TAliveToken alive = AliveToken();
      SetTabIndex(i);
      // Focus is taken only if the control survived SetTabIndex.
      if (alive && CanFocus()) SetFocus();
      return true;
    }
  }
  return false;
}

void TqvCustomTabControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGKEY: {
      HWND focus = GetFocus();
      // Dialog keys are claimed only while focus is in this control or one of its children. Result
      // 1 marks the key as taken.
      const bool ours = HandleAllocated() && focus && (focus == GetHandle() || IsChild(GetHandle(), focus));
      Word key = Word(Message.WParam);
      if (ours && HandleTabKey(key, KeyboardStateToShiftState())) {
        Message.Result = 1;
        return;
      }
      inherited::Dispatch(Message);
      return;
    }
    case CM_DIALOGCHAR:
      if (SelectAccelerator(char(Message.WParam))) {
        Message.Result = 1;
        return;
      }
      inherited::Dispatch(Message);
      return;
    default: inherited::Dispatch(Message);
  }
}
