// The tab control's input: the key table (wrapping, ends, disabled tabs, reversed order, the
// focus mark of the button styles), keys through the window and the dialog-key path,
// accelerators, clicks on tabs (disabled tabs, pressed buttons, Ctrl with multi-selection), the
// arrows' repeat on the fake clock, the wheel and hot tracking.
#include "PageControlTestSupport.h"
#include "platform/forms/StdCtrls.h"
#include "support/CaseNames.h"

namespace {

// Fixture for the input tests: Build fills FForm and FControl, and every TabInput test except the
// TabScrolling ones calls it before touching either field.
class TabInput : public TPageControlTest {
 protected:
  // Four tabs "A" to "D", the third disabled, on a shown form.
  void Build(TqvPCStyleID AStyle, Integer AWidth = 300) {
    // The form comes back through the out parameter, so FForm is only set once this call has
    // returned.
    FControl = NewTabControl(AWidth, 100, &FForm);
    FControl->SetStyle(AStyle);
    // Tabs take indices 0 to 3 in the order added, and those indices are what the key table's
    // Start and TabIndex columns refer to.
    for (const char* c : {"A", "B", "C", "D"}) FControl->GetTabs()->Add(c);
    // With index 2 disabled, every move from 1 to 3 (or 3 to 1) must step over it, which is what
    // the skipping cases check.
    FControl->GetTabs()->GetTab(2)->SetEnabled(false);
    // The form is shown before any key or click, so that focus and pointer messages have a window
    // to reach.
    Show(FForm);
  }
  // Returns the middle of a visible tab's rectangle in the control's client coordinates, rounding
  // down; a tab at (0, 0, 30, 20) gives (15, 10).
  TPoint CenterOf(Integer AVisibleIndex) {
    const TRect r = VisibleTab(FControl, AVisibleIndex)->GetVisibleRect();
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  TForm* FForm = nullptr;
  TqvCustomTabControl* FControl = nullptr;
};

// ------------------------------------------------------------------ the key table

enum TKeyStyle { ksTabs = 1, ksButtons = 2 };

// One row of the key table. A Start of -1 means no tab is selected, and a FocusedTab of -1 means
// no focus mark is shown.
struct TKeyCase {
  const char* Name;
  TKeyStyle Style;
  TqvTabPosition Position;
  Integer Start;  // TabIndex before the key
  Word Key;
  TShiftState Shift;
  bool Handled;
  Integer TabIndex;
  Integer FocusedTab;
};

class TabKeys : public TabInput, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(TabKeys, Table) {
  const TKeyCase& c = GetParam();
  // The style picks the tab look or the button look; only the button look moves the focus mark
  // instead of the selection.
  Build(c.Style);
  // The position is set before the index and the key, so the reversed order of vertical tabs
  // already applies when the key is handled.
  FControl->SetTabPosition(c.Position);
  FControl->SetTabIndex(c.Start);
  // HandleTabKey takes the key by reference, so a mutable copy is needed because the case itself
  // is const.
  Word key = c.Key;
  // All three results are checked for every row: whether the key was handled, the selection
  // afterwards and the focus mark.
  EXPECT_EQ(c.Handled, FControl->HandleTabKey(key, c.Shift));
  EXPECT_EQ(c.TabIndex, FControl->GetTabIndex());
  EXPECT_EQ(c.FocusedTab, FControl->GetFocusedTab());
}

// In CtrlTabSkipsADisabledTab, Ctrl+Tab from 1 finds tab 2 disabled and lands on 3. In
// ReversedDownIsThePreviousTab, Down from 1 goes to 0. In the button rows, an arrow leaves
// TabIndex at 0 and only the mark moves.
INSTANTIATE_TEST_SUITE_P(
    Table, TabKeys,
    ::testing::Values(
        TKeyCase{"CtrlTabWrapsToTheFirst", ksTabs, tpTop, 3, VK_TAB, ssCtrl, true, 0, -1},
        TKeyCase{"CtrlShiftTabWrapsToTheLast", ksTabs, tpTop, 0, VK_TAB, ssCtrl | ssShift, true, 3, -1},
        TKeyCase{"CtrlTabSkipsADisabledTab", ksTabs, tpTop, 1, VK_TAB, ssCtrl, true, 3, -1},
        TKeyCase{"TabWithoutCtrlIsNotHandled", ksTabs, tpTop, 1, VK_TAB, 0, false, 1, -1},
        TKeyCase{"RightOnTheLastIsHandledWithoutAction", ksTabs, tpTop, 3, VK_RIGHT, 0, true, 3, -1},
        TKeyCase{"LeftSkipsADisabledTab", ksTabs, tpTop, 3, VK_LEFT, 0, true, 1, -1},
        TKeyCase{"DownIsNext", ksTabs, tpTop, 0, VK_DOWN, 0, true, 1, -1},
        TKeyCase{"UpIsPrevious", ksTabs, tpTop, 1, VK_UP, 0, true, 0, -1},
        TKeyCase{"HomeIsTheFirst", ksTabs, tpTop, 3, VK_HOME, 0, true, 0, -1},
        TKeyCase{"EndIsTheLast", ksTabs, tpTop, 0, VK_END, 0, true, 3, -1},
        TKeyCase{"AltIsNotHandled", ksTabs, tpTop, 0, VK_RIGHT, ssAlt, false, 0, -1},
        TKeyCase{"ShiftAltIsNotHandled", ksTabs, tpTop, 0, VK_RIGHT, ssShift | ssAlt, false, 0, -1},
        TKeyCase{"OtherKeysAreNotHandled", ksTabs, tpTop, 0, VK_F1, 0, false, 0, -1},
        TKeyCase{"EnterWithoutAFocusMarkIsNotHandled", ksTabs, tpTop, 0, VK_RETURN, 0, false, 0, -1},
        TKeyCase{"WithoutASelectionRightGoesToTheFirst", ksTabs, tpTop, -1, VK_RIGHT, 0, true, 0, -1},
        TKeyCase{"WithoutASelectionLeftGoesToTheLast", ksTabs, tpTop, -1, VK_LEFT, 0, true, 3, -1},
        // Vertical tabs run from the bottom up: the next tab in display order is the previous one.
        TKeyCase{"ReversedDownIsThePreviousTab", ksTabs, tpLeft, 1, VK_DOWN, 0, true, 0, -1},
        TKeyCase{"ReversedHomeIsTheLastTab", ksTabs, tpLeft, 0, VK_HOME, 0, true, 3, -1},
        TKeyCase{"ButtonsMoveOnlyTheFocusMark", ksButtons, tpTop, 0, VK_RIGHT, 0, true, 0, 1},
        TKeyCase{"ButtonsEndMovesTheMark", ksButtons, tpTop, 0, VK_END, 0, true, 0, 3},
        TKeyCase{"ButtonsCtrlTabSelects", ksButtons, tpTop, 0, VK_TAB, ssCtrl, true, 1, -1}),
    TCaseNameFromDescription());

// With the button look, Right moves only the mark to tab 1; Space then turns the mark into the
// selection.
TEST_F(TabInput, WithTheButtonStylesEnterSelectsTheMarkedTab) {
  Build(ksButtons);
  Word key = VK_RIGHT;
  // The result is not checked here; the ASSERT below checks the mark instead.
  FControl->HandleTabKey(key, 0);
  ASSERT_EQ(1, FControl->GetFocusedTab());
  key = VK_SPACE;
  EXPECT_TRUE(FControl->HandleTabKey(key, 0));
  EXPECT_EQ(1, FControl->GetTabIndex());
  EXPECT_EQ(-1, FControl->GetFocusedTab()) << "a new selection clears the mark";
}

// With every tab hidden there is no target, so even Right, which is handled on the last tab in the
// table, returns false.
TEST_F(TabInput, NoVisibleTabsHandleNoKeys) {
  Build(ksTabs);
  for (Integer i = 0; i < 4; ++i) FControl->GetTabs()->GetTab(i)->SetVisible(false);
  Word key = VK_RIGHT;
  EXPECT_FALSE(FControl->HandleTabKey(key, 0));
}

// Focus is set and pumped before the first key so that the key goes to the control's window. Right
// moves from 0 to 1, then Ctrl+Tab skips the disabled tab 2 and lands on 3.
TEST_F(TabInput, KeysThroughTheWindow) {
  Build(ksTabs);
  FControl->SetFocus();
  Pump();
  Headless::PressKey(VK_RIGHT);
  Pump();
  EXPECT_EQ(1, FControl->GetTabIndex());
  // The shift state here is spelled ksCtrl for Headless::PressKey, unlike the ssCtrl of
  // HandleTabKey.
  Headless::PressKey(VK_TAB, ksCtrl);
  Pump();
  EXPECT_EQ(3, FControl->GetTabIndex());
  EXPECT_EQ(FControl->GetHandle(), GetFocus()) << "the control keeps the focus";
}

// The edit inside the control holds the focus: Ctrl+Tab still reaches the control and moves from 0
// to 1, while a plain arrow stays with the edit.
TEST_F(TabInput, CtrlTabReachesTheControlFromAControlInsideIt) {
  Build(ksTabs);
  // The edit is parented to the control and placed below the tab row.
  auto* edit = Add<TEdit>(FControl, Rect(10, 40, 100, 60));
  edit->SetFocus();
  Pump();
  Headless::PressKey(VK_TAB, ksCtrl);
  Pump();
  EXPECT_EQ(1, FControl->GetTabIndex());
  Headless::PressKey(VK_RIGHT);
  Pump();
  EXPECT_EQ(1, FControl->GetTabIndex()) << "arrows stay with the edit";
}

// The & marks each caption's accelerator letter. Typing "c" names the disabled tab and changes
// nothing; typing "d" selects tab 3 and also takes the focus from the button.
TEST_F(TabInput, AnAcceleratorSelectsItsTabAndFocusesTheControl) {
  Build(ksTabs);
  FControl->GetTabs()->Put(3, "&Delta");
  FControl->GetTabs()->Put(2, "&Charlie");
  // The button sits on the form below the 100-pixel-high control, so the focus starts outside the
  // control.
  auto* other = Add<TButton>(FForm, Rect(10, 115, 80, 135));
  other->SetFocus();
  Pump();
  Headless::TypeText("c");
  Pump();
  EXPECT_EQ(0, FControl->GetTabIndex()) << "a disabled tab's accelerator does nothing";
  Headless::TypeText("d");
  Pump();
  EXPECT_EQ(3, FControl->GetTabIndex());
  EXPECT_EQ(FControl->GetHandle(), GetFocus());
}

// ------------------------------------------------------------------ the mouse on tabs

TEST_F(TabInput, AClickSelectsAnEnabledTab) {
  // A left click on tab 1 selects it and focuses the control. A click on the disabled tab 2, and
  // right-button clicks on tabs 1 and 3, all leave the selection at 1.
  Build(ksTabs);
  Click(FControl, CenterOf(1));
  EXPECT_EQ(1, FControl->GetTabIndex());
  EXPECT_EQ(FControl->GetHandle(), GetFocus());
  Click(FControl, CenterOf(2));
  EXPECT_EQ(1, FControl->GetTabIndex()) << "the disabled tab";
  Click(FControl, CenterOf(1), mbRight);
  Click(FControl, CenterOf(3), mbRight);
  EXPECT_EQ(1, FControl->GetTabIndex()) << "the right button";
}

// In the button look, a press only marks the tab as pressed and the release over the same tab
// selects it.
TEST_F(TabInput, AButtonTabActsOnReleaseOverItself) {
  Build(ksButtons);
  Down(FControl, CenterOf(1));
  EXPECT_EQ(1, FControl->GetPressedTab());
  EXPECT_EQ(0, FControl->GetTabIndex()) << "nothing until the button comes up";
  Up();
  EXPECT_EQ(1, FControl->GetTabIndex());
  EXPECT_EQ(-1, FControl->GetPressedTab());
  // The press on tab 3 is dragged onto tab 0: leaving the tab clears the pressed state, and the
  // release then selects nothing.
  Down(FControl, CenterOf(3));
  MoveTo(FControl, CenterOf(0));
  EXPECT_EQ(-1, FControl->GetPressedTab()) << "leaving the tab releases it";
  Up();
  EXPECT_EQ(1, FControl->GetTabIndex());
}

// Selecting tabs 1 and 3 on top of the active tab 0 turns multi-selection on. Ctrl+click on 1 then
// deselects it without changing TabIndex, and Ctrl+click on the active tab 0 leaves no active tab
// at all.
TEST_F(TabInput, CtrlClicksToggleSeveralButtonsOnceMultiSelectionIsOn) {
  Build(ksButtons);
  FControl->GetTabs()->GetTab(1)->SetSelected(true);
  FControl->GetTabs()->GetTab(3)->SetSelected(true);
  ASSERT_TRUE(FControl->IsMultiSelectionActive());
  Headless::KeyDown(VK_CONTROL);
  Click(FControl, CenterOf(1));
  EXPECT_FALSE(FControl->GetTabs()->GetTab(1)->GetSelected());
  EXPECT_EQ(0, FControl->GetTabIndex());
  Click(FControl, CenterOf(0));
  EXPECT_EQ(-1, FControl->GetTabIndex()) << "Ctrl on the active tab deselects it";
  // This releases the Ctrl that KeyDown pressed above, before the test ends.
  Headless::KeyUp(VK_CONTROL);
  Pump();
}

// ------------------------------------------------------------------ arrows, wheel, hot tracking

class TabScrolling : public TabInput {
 protected:
  // The base SetUp runs first. The control is then 100 wide with seven 30-pixel tabs (210 pixels
  // in all), so a single line scrolls behind arrows; Build is not used here.
  void SetUp() override {
    TabInput::SetUp();
    FControl = NewTabControl(100, 60, &FForm);
    FControl->SetStyle(TFixedPainter::Style);
    AddTabs(FControl, {30, 30, 30, 30, 30, 30, 30});
    Show(FForm);
  }
  // Looks the navigator button up in the standard painter's button list and returns the centre of
  // its bounds, or (-1, -1) when that button is not shown.
  TPoint ArrowPoint(TqvPCNavigatorButton AButton) {
    for (const auto& info : static_cast<TqvPCStandardPainter*>(FControl->GetPCPainter())->GetNavigatorButtonInfos())
      if (info.Button == AButton) return {(info.Bounds.Left + info.Bounds.Right) / 2, (info.Bounds.Top + info.Bounds.Bottom) / 2};
    return {-1, -1};
  }
};

// Wait advances the test clock. The press steps at once (0 to 1), then at 300 ms (2) and every 150
// ms after that: 3 at 450, 4 at 600, 5 at 750. With 60 pixels left beside the arrows, first tab 5
// shows tabs 5 and 6 whole, so the arrow disables itself and its timer stops.
TEST_F(TabScrolling, HoldingAnArrowStepsAtOnceThenAfter300AndEvery150Milliseconds) {
  ASSERT_EQ(nbArrows, FControl->GetNavigatorButtons());
  Down(FControl, ArrowPoint(nbBottomRight));
  EXPECT_EQ(1, FControl->GetFirstVisibleTab()) << "at once";
  EXPECT_EQ(nbsPressed, FControl->GetNavigatorButtonState(nbBottomRight));
  Wait(299);
  EXPECT_EQ(1, FControl->GetFirstVisibleTab());
  Wait(1);
  EXPECT_EQ(2, FControl->GetFirstVisibleTab()) << "300 ms";
  Wait(149);
  EXPECT_EQ(2, FControl->GetFirstVisibleTab());
  Wait(1);
  EXPECT_EQ(3, FControl->GetFirstVisibleTab()) << "450 ms";
  Wait(150);
  EXPECT_EQ(4, FControl->GetFirstVisibleTab()) << "600 ms";
  Wait(150);
  EXPECT_EQ(5, FControl->GetFirstVisibleTab());
  EXPECT_EQ(nbsDisabled, FControl->GetNavigatorButtonState(nbBottomRight)) << "the last tabs show whole";
  Wait(600);
  EXPECT_EQ(5, FControl->GetFirstVisibleTab());
  EXPECT_FALSE(FControl->GetArrowTimer()->GetEnabled());
  Up();
}

// Dragging off the pressed arrow returns it to normal and stops the repeat, so after 1000 ms only
// the immediate step (to 1) has happened.
TEST_F(TabScrolling, MovingOffTheArrowStopsIt) {
  Down(FControl, ArrowPoint(nbBottomRight));
  // At y 40 the point lies below the tab row of the 60-pixel-high control, as in the wheel test.
  MoveTo(FControl, {5, 40});
  EXPECT_EQ(nbsNormal, FControl->GetNavigatorButtonState(nbBottomRight));
  Wait(1000);
  EXPECT_EQ(1, FControl->GetFirstVisibleTab());
  Up();
  // A click on the back arrow steps from 1 to 0, which disables that arrow, so the second click
  // does nothing.
  Click(FControl, ArrowPoint(nbTopLeft));
  EXPECT_EQ(0, FControl->GetFirstVisibleTab());
  EXPECT_EQ(nbsDisabled, FControl->GetNavigatorButtonState(nbTopLeft));
  Click(FControl, ArrowPoint(nbTopLeft));
  EXPECT_EQ(0, FControl->GetFirstVisibleTab()) << "a disabled arrow does not step";
}

// Over the row, a wheel delta of -120 moves one tab forward and +120 moves one back; the same
// wheel below the row is ignored.
TEST_F(TabScrolling, TheWheelOverTheRowScrollsOneStep) {
  MoveTo(FControl, {10, 10});
  Headless::Wheel(-120);
  Pump();
  EXPECT_EQ(1, FControl->GetFirstVisibleTab());
  Headless::Wheel(120);
  Pump();
  EXPECT_EQ(0, FControl->GetFirstVisibleTab());
  MoveTo(FControl, {10, 40});
  Headless::Wheel(-120);
  Pump();
  EXPECT_EQ(0, FControl->GetFirstVisibleTab()) << "below the row";
}

// HotTrack is off at first. Turning it on finds tab 1 under the pointer that is already there,
// without another move. The disabled tab 2 is never hot, and moving onto the form outside the
// 300-pixel control clears the hot tab.
TEST_F(TabInput, HotTrackingFollowsThePointerOverEnabledTabsAndButtons) {
  Build(ksTabs);
  MoveTo(FControl, CenterOf(1));
  EXPECT_EQ(-1, FControl->GetHotTab()) << "off without HotTrack";
  FControl->SetHotTrack(true);
  EXPECT_EQ(1, FControl->GetHotTab());
  MoveTo(FControl, CenterOf(2));
  EXPECT_EQ(-1, FControl->GetHotTab()) << "a disabled tab";
  MoveTo(FControl, CenterOf(3));
  EXPECT_EQ(3, FControl->GetHotTab());
  MoveTo(FForm, {330, 130});
  EXPECT_EQ(-1, FControl->GetHotTab()) << "the pointer left";
}

// A window opened over the tab row (a modal dialog) takes the pointer: the tab under it is no
// longer hot, though the pointer still lies inside the tab's rectangle.
TEST_F(TabInput, ATabCoveredByAnotherWindowIsNotHot) {
  // Tab 1 is made hot first, so the test shows the cover taking that state away.
  Build(ksTabs);
  FControl->SetHotTrack(true);
  MoveTo(FControl, CenterOf(1));
  ASSERT_EQ(1, FControl->GetHotTab());
  // A window without frame over the tab's centre.
  TForm* cover = NewForm(200, 100);
  cover->SetBorderStyle(bsNone);
  // Tab 1's centre is converted to screen coordinates to place the borderless form 20 pixels up
  // and left of it, so the form covers the centre.
  const TPoint tab = FControl->ClientToScreen(CenterOf(1));
  cover->SetBounds(tab.X - 20, tab.Y - 20, 200, 100);
  Show(cover);
  // The pointer goes 2 pixels right of the tab's centre, on the cover; GetTabAt below shows the
  // row's geometry still puts that point on tab 1.
  MoveTo(cover, cover->ScreenToClient({tab.X + 2, tab.Y}));
  ASSERT_EQ(1, FControl->GetTabAt(CenterOf(1).X + 2, CenterOf(1).Y)) << "the pointer still lies inside the tab";
  EXPECT_EQ(-1, FControl->GetHotTab());
  // The pump after Free lets the cover's removal finish before the pointer moves back over the
  // row.
  Free(cover);
  Pump();
  MoveTo(FControl, CenterOf(3));
  EXPECT_EQ(3, FControl->GetHotTab()) << "the row tracks again once uncovered";
}

// The forward arrow under the pointer is hot and sets its own bit in GetHotButtons. Moving onto
// the back arrow, which is disabled while the first visible tab is 0, clears the forward arrow and
// leaves the back arrow disabled rather than hot.
TEST_F(TabScrolling, AnArrowUnderThePointerIsHot) {
  FControl->SetHotTrack(true);
  MoveTo(FControl, ArrowPoint(nbBottomRight));
  EXPECT_EQ(nbsHotTrack, FControl->GetNavigatorButtonState(nbBottomRight));
  EXPECT_EQ(nbBit(nbBottomRight), FControl->GetHotButtons());
  MoveTo(FControl, ArrowPoint(nbTopLeft));
  EXPECT_EQ(nbsNormal, FControl->GetNavigatorButtonState(nbBottomRight));
  EXPECT_EQ(nbsDisabled, FControl->GetNavigatorButtonState(nbTopLeft)) << "a disabled arrow is never hot";
}

// The pointer leaves the window from a hot arrow and from a hot tab: no message of the window
// tells the row, yet each goes plain.
TEST_F(TabScrolling, AHotArrowAndAHotTabArePlainOnceThePointerLeftTheWindow) {
  // MoveOffTheWindow is used once from a hot arrow and once from a hot tab; both hot states must
  // clear.
  FControl->SetHotTrack(true);
  MoveTo(FControl, ArrowPoint(nbBottomRight));
  ASSERT_EQ(nbsHotTrack, FControl->GetNavigatorButtonState(nbBottomRight));
  MoveOffTheWindow(FControl);
  EXPECT_EQ(nbsNormal, FControl->GetNavigatorButtonState(nbBottomRight));
  MoveTo(FControl, CenterOf(0));
  ASSERT_EQ(0, FControl->GetHotTab());
  MoveOffTheWindow(FControl);
  EXPECT_EQ(-1, FControl->GetHotTab());
}

}  // namespace
