// The navigator control: its size from its buttons, a table view as its data source (enabled
// states, actions, the view's notifier) and a source that goes away.
#include "grid/qvNavigator.h"
#include "qvGridCustomTableTestSupport.h"
#include "support/MouseInput.h"

namespace {

class NavigatorControl : public TGridCustomTableTest {
 protected:
  // Places the navigator on the form with a flat, non-native look, so its buttons have the flat
  // size; the small default size is below that of the button row, and the control grows to fit it,
  // as the first test shows with 10 x 5 becoming 225 x 14.
  TqvNavigator* AddNavigatorControl(Integer AWidth = 10, Integer AHeight = 5) {
    auto* navigator = New<TqvNavigator>(FForm);
    navigator->SetParent(FForm);
    navigator->GetLookAndFeel()->SetNativeStyle(false);
    navigator->GetLookAndFeel()->SetKind(lfFlat);
    navigator->SetBounds(10, 300, AWidth, AHeight);
    return navigator;
  }
  // Brings a dirty view info up to date before reading the button's bounds, so the click lands on
  // the button's current rectangle and not on a stale one.
  static void ClickButton(TqvNavigator* ANavigator, Integer AIndex) {
    TqvNavigatorViewInfo* row = ANavigator->GetViewInfo();
    if (row->IsDirty()) row->Update();
    const TRect r = row->GetButton(AIndex)->Bounds;
    Click(ANavigator, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  // Reads the state of the laid-out button, updating a dirty view info first so that a change made
  // by the source since the last layout is seen.
  static bool Enabled(TqvNavigator* ANavigator, Integer AIndex) {
    TqvNavigatorViewInfo* row = ANavigator->GetViewInfo();
    if (row->IsDirty()) row->Update();
    return row->GetButton(AIndex)->Enabled;
  }
};

// Fifteen flat buttons of 15 x 14 pixels.
TEST_F(NavigatorControl, IsAtLeastAsLargeAsItsButtons) {
  TqvNavigator* navigator = AddNavigatorControl();
  // Fifteen buttons of 15 pixels give 225.
  EXPECT_EQ(15 * 15, navigator->GetWidth());
  EXPECT_EQ(14, navigator->GetHeight());
  // A width of 307 comes out as 300, fifteen buttons of 20 pixels, with the 7 left over dropped;
  // the asked height of 30 is kept.
  navigator->SetBounds(10, 300, 15 * 20 + 7, 30);
  EXPECT_EQ(15 * 20, navigator->GetWidth());
  EXPECT_EQ(30, navigator->GetHeight());
  // Hiding buttons makes the row narrower again when the control is asked to shrink.
  for (Integer i = nbInsert; i <= nbFilter; ++i) navigator->GetButtons()->GetButton(i)->SetVisible(false);
  navigator->SetBounds(10, 300, 10, 5);
  // Hiding nbInsert through nbFilter leaves six shown, so shrinking gives 6 x 15 = 90.
  EXPECT_EQ(6 * 15, navigator->GetWidth());
}

TEST_F(NavigatorControl, FollowsATableViewAndDrivesIt) {
  TTestTableView* view = AddTableView(2, 10);
  view->Controller()->FocusRecord(0, false);
  TqvNavigator* navigator = AddNavigatorControl();
  navigator->SetControl(view);
  // At row 0 there is no prior row but there is a next one; clicking Last then focuses row 9, the
  // last of the ten.
  EXPECT_FALSE(Enabled(navigator, nbPrior));
  EXPECT_TRUE(Enabled(navigator, nbNext));
  ClickButton(navigator, nbLast);
  EXPECT_EQ(9, view->Controller()->GetFocusedRowIndex());
  EXPECT_TRUE(Enabled(navigator, nbPrior));
  EXPECT_FALSE(Enabled(navigator, nbNext));
  // A focus moved by the view itself reaches the navigator through the view's notifier.
  view->Controller()->FocusRecord(0, false);
  EXPECT_FALSE(Enabled(navigator, nbPrior));
  EXPECT_TRUE(Enabled(navigator, nbNext));
}

TEST_F(NavigatorControl, WithoutASourceOrDisabledEveryButtonIsDisabled) {
  TTestTableView* view = AddTableView(2, 10);
  view->Controller()->FocusRecord(5, false);
  TqvNavigator* navigator = AddNavigatorControl();
  // Counts the enabled buttons over every index from 0 to ButtonCount - 1.
  const auto enabledCount = [navigator] {
    Integer count = 0;
    for (Integer i = 0; i < TqvCustomNavigatorButtons::ButtonCount; ++i) count += Enabled(navigator, i) ? 1 : 0;
    return count;
  };
  EXPECT_EQ(0, enabledCount());
  navigator->SetControl(view);
  EXPECT_LT(0, enabledCount());
  // Disabling the control turns off every button even though a source is set.
  navigator->SetEnabled(false);
  EXPECT_EQ(0, enabledCount());
  navigator->SetEnabled(true);
  ClickButton(navigator, nbNext);
  // From focused row 5, Next moves the focus to row 6.
  EXPECT_EQ(6, view->Controller()->GetFocusedRowIndex());
}

TEST_F(NavigatorControl, ForgetsAFreedSource) {
  TTestTableView* view = AddTableView(2, 10);
  TqvNavigator* navigator = AddNavigatorControl();
  navigator->SetControl(view);
  // Setting the control enters the navigator once in the view's notifier.
  ASSERT_EQ(1, view->GetNavigatorNotifier()->GetNavigatorCount());
  // Freeing the view must clear the navigator's control; the click that follows must then reach no
  // view.
  Free(view);
  EXPECT_EQ(nullptr, navigator->GetControl());
  EXPECT_FALSE(Enabled(navigator, nbNext));
  ClickButton(navigator, nbNext);
}

TEST_F(NavigatorControl, LeavesTheNotifierOfItsSourceWhenFreedOrSwitched) {
  TTestTableView* first = AddTableView(2, 10);
  TTestTableView* second = AddTableView(2, 10);
  TqvNavigator* navigator = AddNavigatorControl();
  navigator->SetControl(first);
  // Switching the source takes the navigator out of the first notifier before it joins the second.
  navigator->SetControl(second);
  EXPECT_EQ(0, first->GetNavigatorNotifier()->GetNavigatorCount());
  EXPECT_EQ(1, second->GetNavigatorNotifier()->GetNavigatorCount());
  Free(navigator);
  EXPECT_EQ(0, second->GetNavigatorNotifier()->GetNavigatorCount());
  // After the navigator is freed, a focus change on its old source notifies no navigator.
  second->Controller()->FocusRecord(3, false);
}

}  // namespace
