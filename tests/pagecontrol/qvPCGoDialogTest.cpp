// The go dialog: opened by the go button with the enabled visible tabs listed by display caption
// and the active one preselected, its size (seven rows, the scroll bars' room), its placement at
// the go button by tab and navigator position, choosing with Enter, the pointer or nothing with
// Esc, sorting, and the click on the go button that closes it without opening it again.
#include "PageControlTestSupport.h"
#include "pagecontrol/qvPCGoDialog.h"
#include "support/CaseNames.h"
#include "support/ListItemShown.h"

namespace {

// Fixture for the go dialog tests: each test calls Build first, since FForm and FControl stay null
// until then, and reaches the dialog and its list box through the control.
class GoDialog : public TPageControlTest {
 protected:
  void Build(Integer ATabs, TqvTabPosition APosition = tpTop, TqvPCNavigatorPosition ANavigator = npRightTop) {
    std::vector<String> captions;
    // Captions come out as "Tab &0", "Tab &1" and so on, and the list shows their display captions
    // without the ampersand, so "Tab &3" is listed as "Tab 3".
    for (Integer i = 0; i < ATabs; ++i) captions.push_back("Tab &" + IntToStr(i));
    Build(captions, APosition, ANavigator);
  }
  void Build(const std::vector<String>& ACaptions, TqvTabPosition APosition = tpTop,
             TqvPCNavigatorPosition ANavigator = npRightTop) {
    // NewTabControl fills FForm through the pointer it is given, so FForm can be used only after
    // this call.
    FControl = NewTabControl(200, 120, &FForm);
    FForm->SetBounds(100, 100, FForm->GetWidth(), FForm->GetHeight());
    FControl->SetStyle(2);
    FControl->SetOptions(pcoBit(pcoGoDialog));
    FControl->SetTabPosition(APosition);
    FControl->SetNavigatorPosition(ANavigator);
    for (const String& caption : ACaptions) FControl->GetTabs()->Add(caption);
    Show(FForm);
    // The go button exists only while the navigator shows it; if this check fails it returns from
    // Build, not from the calling test.
    ASSERT_TRUE(FControl->GetNavigatorButtons() & nbBit(nbGoDialog));
  }
  // The bounds are in the control's client coordinates, which is why the placement test converts
  // them with ClientToScreen.
  TRect GoButton() const { return FControl->GetPCPainter()->GetGoDialogButtonBounds(); }
  void ClickGo() {
    const TRect r = GoButton();
    // Clicks the button's centre with integer halves, so bounds 170,4 to 186,20 give 178,12.
    Click(FControl, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  TqvPCGoDialog* Dialog() const { return FControl->GetGoDialog(); }
  TStrings* Items() const { return Dialog()->GetListBox()->GetItems(); }
  // Copies the entries in list order, so tests compare against what the list shows, sorted or not.
  std::vector<String> Lines() const {
    std::vector<String> lines;
    for (Integer i = 0; i < Items()->GetCount(); ++i) lines.push_back(Items()->Get(i));
    return lines;
  }

  TForm* FForm = nullptr;
  TqvCustomTabControl* FControl = nullptr;
};

TEST_F(GoDialog, TheGoButtonOpensAListOfTheEnabledVisibleTabs) {
  Build(6);
  FControl->SetTabIndex(3);
  // With tab 1 hidden and tab 4 disabled the list holds tabs 0, 2, 3 and 5, so the active tab 3 is
  // preselected at row 2.
  FControl->GetTabs()->GetTab(1)->SetVisible(false);
  FControl->GetTabs()->GetTab(4)->SetEnabled(false);
  ClickGo();
  ASSERT_TRUE(Dialog()->IsOpen());
  EXPECT_TRUE(FControl->IsGoDialogOpen());
  EXPECT_EQ((std::vector<String>{"Tab 0", "Tab 2", "Tab 3", "Tab 5"}), Lines()) << "display captions";
  EXPECT_EQ(2, Dialog()->GetListBox()->GetItemIndex()) << "the active tab preselected";
  EXPECT_EQ(Dialog()->GetListBox()->GetHandle(), GetFocus());
}

TEST_F(GoDialog, EnterChoosesTheSelectedEntry) {
  Build(6);
  ClickGo();
  // With all six tabs listed, rows and tab indexes match, so landing on tab 2 after two Downs
  // means the selection started at row 0.
  Headless::PressKey(VK_DOWN);
  Headless::PressKey(VK_DOWN);
  Headless::PressKey(VK_RETURN);
  Pump();
  EXPECT_FALSE(Dialog()->IsOpen());
  EXPECT_FALSE(FControl->IsGoDialogOpen());
  EXPECT_EQ(2, FControl->GetTabIndex());
  // Choosing must also release the go button, not leave it drawn or counted as pressed.
  EXPECT_EQ(nbsNormal, FControl->GetNavigatorButtonState(nbGoDialog));
  EXPECT_EQ(TqvPCNavigatorButtons(0), FControl->GetPressedButtons());
}

TEST_F(GoDialog, EscapeKeepsTheSelection) {
  Build(6);
  FControl->SetTabIndex(1);
  ClickGo();
  Headless::PressKey(VK_DOWN);
  // The Down moved only the list's selection; Escape closes with result -1 and leaves tab 1
  // active.
  Headless::PressKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(Dialog()->IsOpen());
  EXPECT_EQ(-1, Dialog()->GetResult());
  EXPECT_EQ(1, FControl->GetTabIndex());
}

TEST_F(GoDialog, ThePointerSelectsAndTheReleaseChooses) {
  Build(6);
  ClickGo();
  TqvPCGoDialogListBox* list = Dialog()->GetListBox();
  const TRect item = list->ItemRect(4);
  // Hovering alone moves the selection to row 4; the click that follows chooses it.
  MoveTo(list, {item.Left + 5, item.Top + 2});
  EXPECT_EQ(4, list->GetItemIndex());
  Click(list, {item.Left + 5, item.Top + 2});
  EXPECT_FALSE(Dialog()->IsOpen());
  EXPECT_EQ(4, FControl->GetTabIndex());
}

TEST_F(GoDialog, SortedEntriesStillChooseTheirOwnTab) {
  // Sorting ignores case, so "alpha" comes before "Bravo", yet each entry keeps its own tab:
  // "Zulu", the active tab 0, is at row 5, and Home then Enter on "alpha" chooses tab 1.
  Build({"Zulu", "alpha", "Mike", "Bravo", "Echo", "Kilo"});
  FControl->SetOptions(pcoBit(pcoGoDialog) | pcoBit(pcoSort));
  ClickGo();
  EXPECT_EQ((std::vector<String>{"alpha", "Bravo", "Echo", "Kilo", "Mike", "Zulu"}), Lines());
  EXPECT_EQ(5, Dialog()->GetListBox()->GetItemIndex()) << "Zulu, the active tab";
  Headless::PressKey(VK_HOME);
  Headless::PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(1, FControl->GetTabIndex()) << "alpha";
}

TEST_F(GoDialog, EightEntriesShowSevenRowsAndAScrollBar) {
  // Nine tabs with the last one disabled give eight entries, one more than the seven rows shown,
  // so the list needs a vertical scroll bar.
  Build(9);
  FControl->GetTabs()->GetTab(8)->SetEnabled(false);
  ClickGo();
  TqvPCGoDialogListBox* list = Dialog()->GetListBox();
  ASSERT_EQ(8, Items()->GetCount());
  EXPECT_EQ(TqvPCGoDialog::ListWidth, list->GetWidth());
  EXPECT_EQ(7 * list->GetItemHeight(), list->GetHeight());
  // The bar may be the native window style or the list's own scroll bar object; either one passes.
  EXPECT_TRUE(GetWindowLongPtr(list->GetHandle(), GWL_STYLE) & WS_VSCROLL ||
              list->GetVScrollBar()->GetVisible());
  // The dialog frames the list with two pixels on each side, hence the extra 4 and the list's
  // origin at 2,2.
  EXPECT_EQ(list->GetWidth() + 4, Dialog()->GetWidth());
  EXPECT_EQ(list->GetHeight() + 4, Dialog()->GetHeight());
  EXPECT_EQ((TPoint{2, 2}), list->GetBoundsRect().TopLeft());
}

TEST_F(GoDialog, TheActiveTabBeyondTheSevenRowsOpensInView) {
  // Row 15 lies far below the first seven rows, so the list must open scrolled until that row
  // shows whole.
  Build(20);
  FControl->SetTabIndex(15);
  ClickGo();
  TqvPCGoDialogListBox* list = Dialog()->GetListBox();
  ASSERT_EQ(15, list->GetItemIndex());
  EXPECT_TRUE(ShowsItemWhole(list, 15));
}

TEST_F(GoDialog, AWideCaptionAddsRoomForTheHorizontalScrollBar) {
  // Four entries need no vertical bar, but the wide fourth caption does need a horizontal one, so
  // the list is four rows plus that bar's height tall and scrolls across the text width plus 4.
  Build({"Tab 0", "Tab 1", "Tab 2", "A caption far wider than the hundred and twenty-five pixels of the list"});
  ClickGo();
  TqvPCGoDialogListBox* list = Dialog()->GetListBox();
  EXPECT_EQ(4 * list->GetItemHeight() + GetSystemMetrics(SM_CYHSCROLL), list->GetHeight());
  TqvScreenCanvas canvas;
  canvas.SetFont(list->GetFont());
  EXPECT_EQ(canvas.TextWidth(Items()->Get(3)) + 4, list->GetScrollWidth());
}

// One expected placement for each pairing of tab position and navigator position.
struct TPlacementCase {
  const char* Name;
  TqvTabPosition Position;
  TqvPCNavigatorPosition Navigator;
  bool LeftEdge;  // else the right edges line up
  bool Below;     // else above
};

class GoDialogPlacement : public GoDialog, public ::testing::WithParamInterface<TPlacementCase> {};

TEST_P(GoDialogPlacement, AtTheGoButton) {
  const TPlacementCase& c = GetParam();
  Build(12, c.Position, c.Navigator);
  // Room on both sides of the button.
  FForm->SetBounds(300, 300, FForm->GetWidth(), FForm->GetHeight());
  Pump();
  ClickGo();
  ASSERT_TRUE(Dialog()->IsOpen());
  const TRect go = GoButton();
  // The dialog's bounds are compared in screen coordinates, so the go button's corners are
  // converted from the control's client area.
  const TPoint topLeft = FControl->ClientToScreen(go.TopLeft()), bottomRight = FControl->ClientToScreen(go.BottomRight());
  const TRect dialog = Dialog()->GetBoundsRect();
  // The dialog's left edge lines up with the button's left edge, or else its right edge with the
  // button's right edge; then its top meets the button's bottom, or else its bottom meets the
  // button's top.
  if (c.LeftEdge)
    EXPECT_EQ(topLeft.X, dialog.Left);
  else
    EXPECT_EQ(bottomRight.X, dialog.Right);
  if (c.Below)
    EXPECT_EQ(bottomRight.Y, dialog.Top);
  else
    EXPECT_EQ(topLeft.Y, dialog.Bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GoDialogPlacement,
    ::testing::Values(TPlacementCase{"TopRight", tpTop, npRightTop, false, true},
                      TPlacementCase{"TopLeft", tpTop, npLeftTop, true, true},
                      TPlacementCase{"BottomRight", tpBottom, npRightBottom, false, false},
                      TPlacementCase{"LeftTop", tpLeft, npLeftTop, true, true},
                      TPlacementCase{"LeftBottom", tpLeft, npLeftBottom, true, false},
                      TPlacementCase{"RightTop", tpRight, npRightTop, false, true},
                      TPlacementCase{"RightBottomNavigatorLeft", tpRight, npLeftBottom, false, false}),
    TCaseNameFromDescription());

TEST_F(GoDialog, ASecondClickOnTheGoButtonClosesTheListWithoutOpeningItAgain) {
  Build(6);
  ClickGo();
  ASSERT_TRUE(Dialog()->IsOpen());
  // This click on the go button only closes the list; the third click checks that it leaves no
  // mark that would swallow the next opening.
  ClickGo();
  EXPECT_FALSE(Dialog()->IsOpen());
  EXPECT_FALSE(FControl->IsGoDialogOpen());
  EXPECT_EQ(nbsNormal, FControl->GetNavigatorButtonState(nbGoDialog));
  ClickGo();
  EXPECT_TRUE(Dialog()->IsOpen()) << "the mark of the closing click does not stay";
}

TEST_F(GoDialog, AClickElsewhereClosesItAndLeavesTheNextGoClickAlone) {
  Build(6);
  ClickGo();
  // A click on the form away from the list closes it, and the next go click must still open it.
  Click(FForm, {5, 135});
  EXPECT_FALSE(Dialog()->IsOpen());
  EXPECT_FALSE(FControl->IsGoDialogOpen());
  ClickGo();
  EXPECT_TRUE(Dialog()->IsOpen());
}

TEST_F(GoDialog, FreeingTheControlWithTheListOpenClosesIt) {
  Build(6);
  ClickGo();
  // The open list counts as one popup, and freeing its control must close it too.
  ASSERT_EQ(1, GetOpenPopupCount());
  Free(FControl);
  EXPECT_EQ(0, GetOpenPopupCount());
}

}  // namespace
