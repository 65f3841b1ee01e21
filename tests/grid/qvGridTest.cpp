// The grid control: creation, the change queue through views, tabs and the focused view, control
// focus, subscribers, drag opening, navigator forwarding, renaming and streaming.
#include "grid/qvGridDetailsSite.h"
#include "platform/forms/StdCtrls.h"
#include "qvGridTestSupport.h"
#include "support/CaseNames.h"

namespace {

using TStrings_ = std::vector<std::string>;

// A subscriber that notes the kinds it hears; it may veto key-downs.
class TTestNotification : public TqvCustomGridNotification {
  // Notes each kind it is told about in a shared log and can veto key-downs, so tests can check
  // both the order of delivery and how a subscriber's answer reaches the grid.
  QJ_INLINE_CLASS(TTestNotification, TqvCustomGridNotification)
 public:
  // ALog is held by pointer, so the vector must outlive the subscriber. Several subscribers can
  // share one log, which then shows the order in which the grid called them.
  explicit TTestNotification(TqvGridNotificationKinds AKinds, std::vector<std::string>* ALog, std::string AName)
      : Kinds(AKinds), Log(ALog), Name(std::move(AName)) {}
  // The returned mask decides which sent kinds this subscriber hears. In the ordering test, b
  // lacks the record-count bit and so misses that kind while a and c hear it.
  TqvGridNotificationKinds GetSupportedKinds() override { return Kinds; }
  void Notify(TqvGridNotificationKind AKind, TMessage* AData) override {
    // Each entry is the name and the kind's integer value, so expected strings such as "a:3"
    // follow the order of the kind enumeration rather than a label.
    Log->push_back(Name + ":" + std::to_string(AKind));
    // Setting Result to 1 on a key-down message is the veto that GridKeyVeto expects to keep the
    // key from the view's OnKeyDown. The AData check skips kinds that are sent without a message.
    if (AKind == nkKeyDown && VetoKeys && AData) AData->Result = 1;
    // Runs after logging, so a callback that removes another subscriber or frees the grid still
    // leaves this subscriber's own entry in the log.
    if (OnNotify) OnNotify();
  }
  TqvGridNotificationKinds Kinds;
  std::vector<std::string>* Log;
  std::string Name;
  bool VetoKeys = false;
  std::function<void()> OnNotify;
};

// A view that is a navigator's data source.
class TNavigatorView : public TTestGridView, public IqvNavigator {
  QJ_INLINE_CLASS(TNavigatorView, TTestGridView)
 public:
  using TTestGridView::TTestGridView;
  // Fixed answers, mostly true but with CanEdit and IsEof false, so each query forwarded through
  // the grid can be told apart from the all-false answers of a view that is no navigator.
  bool CanDelete() override { return true; }
  bool CanEdit() override { return false; }
  bool CanInsert() override { return true; }
  bool IsBof() override { return true; }
  bool IsBookmarkAvailable() override { return true; }
  bool IsEditing() override { return true; }
  bool IsEof() override { return false; }
  // ClearBookmark is logged as -1 beside the button indexes that DoAction logs, so one vector
  // shows the order of both calls.
  void ClearBookmark() override { Actions.push_back(-1); }
  void DoAction(Integer AButtonIndex) override { Actions.push_back(AButtonIndex); }
  // Returns no notifier: the grid is expected to answer GetNotifier with its own notifier instead
  // of forwarding this call.
  TqvNavigatorControlNotifier* GetNotifier() override { return nullptr; }
  // Answers false, while the grid is expected to answer IsActionSupported(0) with true, so this
  // query is not forwarded to the view either.
  bool IsActionSupported(Integer) override { return false; }
  std::vector<Integer> Actions;
};

// Records the grid's tab and focused-view events as strings in FEvents, so tests can compare the
// order of tab activation and focus moves.
class Grid : public TGridTest {
 protected:
  void SetUp() override {
    TGridTest::SetUp();
    FGrid->OnActiveTabChanged = [this](TqvCustomGrid*, TqvGridLevel* ALevel) {
      FEvents.push_back("tab " + ALevel->GetCaption());
    };
    FGrid->OnFocusedViewChanged = [this](TqvCustomGrid*, TqvCustomGridView* APrev, TqvCustomGridView* ANew) {
      // Each focus move is logged as previous>new by view name, with "none" standing for a null
      // view.
      FEvents.push_back("focus " + NameOf(APrev) + ">" + NameOf(ANew));
    };
  }
  std::string NameOf(TqvCustomGridView* AView) { return AView ? AView->GetName() : "none"; }
  // Uses the name as both the tab caption and the view name, so FEvents entries can be read by
  // name.
  TTestGridView* NamedTab(const String& AName) { return AddTab(AName, AName); }
  std::vector<std::string> FEvents;
};

// ---------------------------------------------------------------------------------------------
// Creation

TEST_F(Grid, ANewGridHasItsDefaults) {
  // A grid made without the fixture's bounds or parent, so the values checked here are the
  // constructor's own defaults.
  auto* grid = New<TqvGrid>(FForm);
  EXPECT_EQ(grid->GetWidth(), 250);
  EXPECT_EQ(grid->GetHeight(), 200);
  EXPECT_TRUE(grid->GetDragOpening());
  EXPECT_EQ(grid->GetDragOpeningWaitTime(), 500);
  EXPECT_TRUE(grid->GetTabStop());
  EXPECT_EQ(grid->GetBorderStyle(), qvcbsDefault);
  EXPECT_TRUE(grid->GetRootLevel()->IsRoot());
  EXPECT_EQ(grid->GetRootLevelOptions()->GetDetailFrameWidth(), 0);
  EXPECT_EQ(grid->GetRootLevelOptions()->GetDetailTabsPosition(), dtpNone);
  EXPECT_FALSE(grid->GetRootLevelOptions()->IsDetailFrameWidthStored());
  // With no view added yet, no level is active and no view is focused, while the helper objects
  // already exist.
  EXPECT_EQ(grid->GetActiveLevel(), nullptr);
  EXPECT_EQ(grid->GetFocusedView(), nullptr);
  EXPECT_NE(grid->GetController(), nullptr);
  EXPECT_NE(grid->GetGridPainter(), nullptr);
  EXPECT_NE(grid->GetViewInfo(), nullptr);
  EXPECT_NE(grid->GetNavigatorNotifier(), nullptr);
}

TEST_F(Grid, ANegativeDragOpeningWaitTimeIsStoredAsZero) {
  // A negative wait is stored as zero rather than rejected.
  FGrid->SetDragOpeningWaitTime(-5);
  EXPECT_EQ(FGrid->GetDragOpeningWaitTime(), 0);
}

TEST_F(Grid, TheActiveViewFillsTheClientArea) {
  TTestGridView* view = AddTab();
  TqvGridSite* site = view->GetSite();
  // The view's site is a child window of the grid and is laid over the whole client area.
  EXPECT_EQ(site->GetParent(), FGrid);
  EXPECT_EQ(site->GetBoundsRect(), FGrid->GetClientBounds());
  // Resizing must run the layout again, or the site would keep the old client bounds.
  FGrid->SetBounds(10, 10, 200, 150);
  EXPECT_EQ(site->GetBoundsRect(), FGrid->GetClientBounds()) << "a new size lays the grid out again";
}

// ---------------------------------------------------------------------------------------------
// Changes through the grid

TEST_F(Grid, ViewLayoutsFollowedByAGridLayoutRunAsOne) {
  TTestGridView* view = AddTab();
  std::vector<std::string> layouts;
  FGrid->OnLayoutChanged = [&](TqvCustomGrid*, TqvCustomGridView* AView) { layouts.push_back(NameOf(AView)); };
  // While the grid is update-locked, view and grid layout changes are only queued.
  FGrid->BeginUpdate();
  for (Integer i = 0; i < 3; ++i) view->LayoutChanged(true);
  FGrid->LayoutChanged();
  EXPECT_TRUE(layouts.empty());
  FGrid->EndUpdate();
  // Three view layout changes and one grid layout change collapse into a single grid-level layout
  // event. It is reported with a null view ("none"), not once per view.
  EXPECT_EQ(layouts, TStrings_({"none"}));
}

TEST_F(Grid, LoadedRunsOneLayoutChange) {
  Integer layouts = 0;
  FGrid->OnLayoutChanged = [&](TqvCustomGrid*, TqvCustomGridView*) { ++layouts; };
  // Loading suppresses both layout and size changes, and EndLoading then runs exactly one layout
  // change for all of them.
  FGrid->BeginLoading();
  FGrid->LayoutChanged();
  FGrid->SizeChanged();
  EXPECT_EQ(layouts, 0) << "no change is made while loading";
  FGrid->EndLoading();
  EXPECT_EQ(layouts, 1);
}

TEST_F(Grid, CancelUpdateDropsTheBatch) {
  TTestGridView* view = AddTab();
  Integer layouts = 0;
  FGrid->OnLayoutChanged = [&](TqvCustomGrid*, TqvCustomGridView*) { ++layouts; };
  FGrid->BeginUpdate();
  view->LayoutChanged(true);
  FGrid->LayoutChanged();
  // CancelUpdate discards the queued changes and releases the lock, so nothing runs and the grid
  // is no longer update-locked.
  FGrid->CancelUpdate();
  EXPECT_EQ(layouts, 0);
  EXPECT_FALSE(FGrid->IsUpdateLocked());
}

TEST_F(Grid, AFreedViewTakesItsQueuedChangesAlong) {
  TTestGridView* view = AddTab();
  TTestGridView* other = AddTab();
  FGrid->BeginUpdate();
  view->Invalidate();
  other->Invalidate();
  other->LayoutChanged(true);
  // Three entries: one for each Invalidate and one for the layout change.
  EXPECT_EQ(FGrid->GetChangeQueue().GetCount(), 3);
  // Freeing a view while its changes are queued must leave no queue entry pointing at it. Entries
  // after the first may remain only with a null view, so EndUpdate never reaches the freed view.
  Free(other);
  const TqvGridChangeQueue& queue = FGrid->GetChangeQueue();
  EXPECT_EQ(queue.GetItem(0)->GetGridView(), view);
  for (Integer i = 1; i < queue.GetCount(); ++i) EXPECT_EQ(queue.GetItem(i)->GetGridView(), nullptr) << i;
  FGrid->EndUpdate();
}

TEST_F(Grid, AttachingAViewDetachesItsDataControllerFromAMaster) {
  TTestGridView* master = AddTab();
  auto* view = New<TTestGridView>(FForm);
  // MakeDetail ties the view's data controller to a relation of the master's data controller,
  // which makes it a detail.
  MakeDetail(view, master);
  ASSERT_TRUE(view->IsDetail());
  // Attaching the view to the grid undoes that. The view is no longer a detail, becomes a pattern
  // and is appended last in the grid's view list.
  view->SetControl(FGrid);
  EXPECT_FALSE(view->IsDetail());
  EXPECT_TRUE(view->IsPattern()) << "until a level shows it";
  EXPECT_EQ(FGrid->GetView(FGrid->GetViewCount() - 1), view);
}

TEST_F(Grid, ALookAndFeelChangeReachesEveryViewThenMeasuresAgain) {
  // A local subclass that logs each LookAndFeelChanged call it receives.
  struct TLookView : TTestGridView {
    using TTestGridView::TTestGridView;
    void LookAndFeelChanged() override { Log.push_back("look and feel"); }
  };
  auto* first = New<TLookView>(FForm);
  auto* second = New<TLookView>(FForm);
  first->SetControl(FGrid);
  second->SetControl(FGrid);
  Integer layouts = 0;
  // The check inside the handler proves that the second view already heard the change before the
  // layout event ran.
  FGrid->OnLayoutChanged = [&](TqvCustomGrid*, TqvCustomGridView*) {
    EXPECT_EQ(second->Log, TStrings_({"look and feel"}));
    ++layouts;
  };
  // One look-and-feel change reaches both views and then yields exactly one layout change.
  FGrid->GetLookAndFeel()->SetKind(lfFlat);
  EXPECT_EQ(first->Log, TStrings_({"look and feel"}));
  EXPECT_EQ(layouts, 1);
}

// ---------------------------------------------------------------------------------------------
// Tabs and focus

TEST_F(Grid, TheFirstVisibleTabBecomesActiveAndItsViewFocused) {
  // The first tab added becomes active and its view focused, so FEvents gets the tab event before
  // the focus event. The second tab stays hidden.
  TTestGridView* first = NamedTab("First");
  TTestGridView* second = NamedTab("Second");
  EXPECT_EQ(FGrid->GetActiveLevel(), first->GetLevel());
  EXPECT_EQ(FGrid->GetFocusedView(), first);
  EXPECT_EQ(FEvents, TStrings_({"tab First", "focus none>First"}));
  EXPECT_TRUE(first->IsVisible());
  EXPECT_FALSE(second->IsVisible()) << "a tab that is not active is not shown";
  EXPECT_TRUE(second->CanFocus()) << "but it can be focused";
}

TEST_F(Grid, FocusingAViewOfAnotherTabActivatesIt) {
  NamedTab("First");
  TTestGridView* second = NamedTab("Second");
  FEvents.clear();
  // Focusing a view on an inactive tab switches the tab first, then moves the focus, and places
  // that view's site in the grid.
  second->SetFocused(true);
  EXPECT_EQ(FGrid->GetActiveLevel(), second->GetLevel());
  EXPECT_EQ(FEvents, TStrings_({"tab Second", "focus First>Second"}));
  EXPECT_EQ(second->GetSite()->GetParent(), FGrid);
}

TEST_F(Grid, TheFocusedViewHearsTheFocusMove) {
  TTestGridView* first = NamedTab("First");
  TTestGridView* second = NamedTab("Second");
  // NamedTab already focused the first view, which logged "gained". Clearing the log leaves only
  // this move's entries.
  first->Log.clear();
  FGrid->SetFocusedView(second);
  EXPECT_EQ(first->Log, TStrings_({"lost"}));
  EXPECT_EQ(second->Log, TStrings_({"gained"}));
  std::vector<std::string> log;
  // A subscriber limited to the focused-view kind hears the second move exactly once.
  TTestNotification subscriber(nkBit(nkFocusedView), &log, "s");
  FGrid->AddNotification(&subscriber);
  FGrid->SetFocusedView(first);
  FGrid->RemoveNotification(&subscriber);
  EXPECT_EQ(log, TStrings_({"s:0"}));
}

TEST_F(Grid, AViewThatCannotBeFocusedIsRefused) {
  TTestGridView* first = NamedTab("First");
  TTestGridView* second = NamedTab("Second");
  // Hiding its level makes the second view unfocusable, so SetFocusedView keeps the current focus
  // and sends no tab or focus event.
  second->GetLevel()->SetVisible(false);
  FEvents.clear();
  FGrid->SetFocusedView(second);
  EXPECT_EQ(FGrid->GetFocusedView(), first);
  EXPECT_TRUE(FEvents.empty());
}

// One row per hiding scenario. The strings are view names compared through NameOf, so "none" means
// that no view is focused.
struct THideCase {
  const char* Name;
  const char* Hidden;    // the level hidden: "second", "detail" or "first"
  const char* Focused;   // the view focused before
  const char* Expected;  // the view focused afterwards
};

// Lets gtest print a case by its Name in failure messages.
std::ostream& operator<<(std::ostream& os, const THideCase& c) { return os << c.Name; }

// In the last row the test hides the second level beforehand, so hiding the first leaves no
// visible level and the focus is cleared.
const THideCase kHideCases[] = {
    {"ToTheActiveTab", "second", "second", "first"},
    {"FromADetailToItsActiveMaster", "detail", "detail", "first"},
    {"OtherLevelsLeaveTheFocus", "second", "first", "first"},
    {"ClearedWhenNothingIsLeft", "first", "first", "none"},
};

class GridHidingLevels : public Grid, public ::testing::WithParamInterface<THideCase> {};

TEST_P(GridHidingLevels, MoveTheFocus) {
  TTestGridView* first = NamedTab("first");
  TTestGridView* second = NamedTab("second");
  // DetailsVisible makes IsDetailVisible true, so the detail clone counts as shown under the first
  // view and can be focused.
  first->DetailsVisible = true;
  TTestGridView* detail = AddDetail(first->GetLevel());
  detail->SetName("detail");
  // Only for the case that hides "first": removing the second level now means that hiding the
  // first leaves no visible level at all.
  if (String(GetParam().Hidden) == "first") second->GetLevel()->SetVisible(false);
  TTestGridView* views[] = {first, second, detail};
  for (TTestGridView* view : views)
    if (view->GetName() == GetParam().Focused) FGrid->SetFocusedView(view);
  ASSERT_EQ(NameOf(FGrid->GetFocusedView()), GetParam().Focused);
  for (TTestGridView* view : views)
    if (view->GetName() == GetParam().Hidden) view->GetLevel()->SetVisible(false);
  EXPECT_EQ(NameOf(FGrid->GetFocusedView()), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Grid, GridHidingLevels, ::testing::ValuesIn(kHideCases),
                         TCaseNameFromDescription());

TEST_F(Grid, AFreedDetailGivesTheFocusToItsMaster) {
  TTestGridView* first = NamedTab("first");
  first->DetailsVisible = true;
  TTestGridView* detail = AddDetail(first->GetLevel());
  FGrid->SetFocusedView(detail);
  ASSERT_EQ(FGrid->GetFocusedView(), detail);
  // Freeing the focused detail view passes the focus to its master's view.
  Free(detail);
  EXPECT_EQ(FGrid->GetFocusedView(), first);
}

TEST_F(Grid, AViewThatRefusesToLoseTheFocusKeepsIt) {
  TTestGridView* first = NamedTab("First");
  TTestGridView* second = NamedTab("Second");
  first->RefuseToLoseFocus = true;
  FEvents.clear();
  // The first view throws EAbort when it is about to lose the focus. SetFocusedView rolls back,
  // keeps the first view focused and lets the exception reach the caller.
  EXPECT_THROW(FGrid->SetFocusedView(second), EAbort);
  EXPECT_EQ(FGrid->GetFocusedView(), first);
  // Only the rollback's event is logged, with Second as the previous view. The forward move fired
  // no event of its own.
  EXPECT_EQ(FEvents, TStrings_({"focus Second>First"})) << "focused again by the same procedure";
  // Reset so that later focus changes on this view do not throw again.
  first->RefuseToLoseFocus = false;
}

TEST_F(Grid, ARollbackThatFailsAgainEnds) {
  TTestGridView* first = NamedTab("First");
  TTestGridView* second = NamedTab("Second");
  first->RefuseToLoseFocus = true;
  second->RefuseToLoseFocus = true;
  first->Log.clear();
  try {
    // Both views refuse. The first throws on the move, and the second throws when the rollback
    // takes the focus from it. The grid stops after that second refusal instead of trying again.
    FGrid->SetFocusedView(second);
    FAIL() << "the refusal is reported";
  } catch (const EAbort& e) {
    EXPECT_EQ(e.Message(), "keeps the focus");
  }
  EXPECT_EQ(FGrid->GetFocusedView(), first);
  EXPECT_EQ(first->Log, TStrings_({"lost"})) << "asked once";
  EXPECT_EQ(second->Log, TStrings_({"lost"})) << "asked once by the rollback";
  first->RefuseToLoseFocus = false;
  second->RefuseToLoseFocus = false;
}

// ---------------------------------------------------------------------------------------------
// Control focus

TEST_F(Grid, TheGridNotesWhenTheFocusComesAndGoes) {
  TTestGridView* view = AddTab();
  // An edit beside the grid takes the keyboard first, so that the site's SetFocus is a real focus
  // move.
  auto* edit = Add<TEdit>(FForm, Rect(320, 10, 420, 30));
  edit->SetFocus();
  // Pump lets the queued focus messages be delivered before the log is cleared and the checks run.
  Pump();
  view->Log.clear();
  view->GetSite()->SetFocus();
  Pump();
  EXPECT_TRUE(FGrid->IsFocused());
  EXPECT_TRUE(FGrid->GetControlFocused());
  EXPECT_EQ(view->Log, TStrings_({"control focus"})) << "the view was the focused view already";
  view->Log.clear();
  // Moving the keyboard to the edit clears both focus flags and reaches the view's controller once
  // more through ControlFocusChanged.
  edit->SetFocus();
  Pump();
  EXPECT_FALSE(FGrid->IsFocused());
  EXPECT_FALSE(FGrid->GetControlFocused());
  EXPECT_EQ(view->Log, TStrings_({"control focus"}));
}

TEST_F(Grid, TheGridPassesItsFocusToTheFocusedView) {
  TTestGridView* view = AddTab();
  auto* edit = Add<TEdit>(FForm, Rect(320, 10, 420, 30));
  edit->SetFocus();
  Pump();
  view->Log.clear();
  // Focusing the grid window itself hands the keyboard to the focused view's site. The view logs
  // gaining the focus before the control-focus change.
  FGrid->SetFocus();
  Pump();
  EXPECT_EQ(view->Log, TStrings_({"gained", "control focus"}));
  EXPECT_TRUE(view->GetSite()->Focused());
  EXPECT_TRUE(view->GetSite()->GetTabStop());
}

TEST_F(Grid, TheGridsTabStopReachesTheFocusedViewsSite) {
  TTestGridView* view = AddTab();
  FGrid->SetFocus();
  Pump();
  // The grid's TabStop is copied to the focused view's site in both directions.
  FGrid->SetTabStop(false);
  EXPECT_FALSE(view->GetSite()->GetTabStop());
  FGrid->SetTabStop(true);
  EXPECT_TRUE(view->GetSite()->GetTabStop());
}

// ---------------------------------------------------------------------------------------------
// Subscribers

TEST_F(Grid, SubscribersHearTheKindsTheySupportInOrder) {
  std::vector<std::string> log;
  TTestNotification a(nkBit(nkContextPopup) | nkBit(nkRecordCount), &log, "a");
  TTestNotification b(nkBit(nkContextPopup), &log, "b");
  TTestNotification c(nkBit(nkRecordCount), &log, "c");
  FGrid->AddNotification(&a);
  FGrid->AddNotification(&b);
  // a is added twice, yet the expected log has it once per sent kind and still ahead of b. A
  // repeated add therefore neither duplicates delivery nor moves a later in the order.
  FGrid->AddNotification(&a);
  FGrid->AddNotification(&c);
  // Each sent kind reaches only the subscribers whose mask includes it, in the order they were
  // added.
  FGrid->SendNotification(nkContextPopup);
  FGrid->SendNotification(nkRecordCount);
  EXPECT_EQ(log, TStrings_({"a:3", "b:3", "a:2", "c:2"}));
  // The subscribers live on the stack, so each one is removed before the test ends.
  FGrid->RemoveNotification(&a);
  FGrid->RemoveNotification(&b);
  FGrid->RemoveNotification(&c);
}

TEST_F(Grid, ASubscriberRemovedWhileOthersAreToldHearsNothing) {
  std::vector<std::string> log;
  TTestNotification a(nkBit(nkCustomization), &log, "a");
  TTestNotification b(nkBit(nkCustomization), &log, "b");
  // A removal made during delivery takes effect at once: b, still pending in this round, is
  // skipped.
  a.OnNotify = [&] { FGrid->RemoveNotification(&b); };
  FGrid->AddNotification(&a);
  FGrid->AddNotification(&b);
  FGrid->SendNotification(nkCustomization);
  EXPECT_EQ(log, TStrings_({"a:4"}));
  FGrid->RemoveNotification(&a);
}

TEST_F(Grid, ASubscriberMayFreeTheGrid) {
  std::vector<std::string> log;
  TTestNotification a(nkBit(nkCustomization), &log, "a");
  TTestNotification b(nkBit(nkCustomization), &log, "b");
  // Freeing the grid inside a notification ends the delivery, so b is never called and no removal
  // follows, because the grid is gone.
  a.OnNotify = [&] { FreeAndNil(FGrid); };
  FGrid->AddNotification(&a);
  FGrid->AddNotification(&b);
  FGrid->SendNotification(nkCustomization);
  EXPECT_EQ(log, TStrings_({"a:4"}));
}

TEST_F(Grid, ARightClickOnTheGridSendsTheContextPopup) {
  std::vector<std::string> log;
  TTestNotification subscriber(nkBit(nkContextPopup), &log, "s");
  FGrid->AddNotification(&subscriber);
  // Only the right click sends the context-popup kind; the left click adds nothing to the log.
  Click(FGrid, {20, 20}, mbRight);
  Click(FGrid, {20, 20}, mbLeft);
  FGrid->RemoveNotification(&subscriber);
  EXPECT_EQ(log, TStrings_({"s:3"}));
}

class GridKeyVeto : public Grid, public ::testing::WithParamInterface<bool> {};

TEST_P(GridKeyVeto, ASubscriberMayKeepAKeyFromTheSite) {
  TTestGridView* view = AddTab();
  std::vector<std::string> log;
  TTestNotification subscriber(nkBit(nkKeyDown), &log, "s");
  // With the parameter set to true, the subscriber vetoes the key-down.
  subscriber.VetoKeys = GetParam();
  FGrid->AddNotification(&subscriber);
  std::vector<Word> keys;
  // The view's OnKeyDown must see the site as its sender. It runs only when the key gets past the
  // subscriber.
  view->GetEvents()->SetOnKeyDown([&](TObject* Sender, Word& Key, TShiftState) {
    EXPECT_EQ(Sender, view->GetSite());
    keys.push_back(Key);
  });
  view->GetSite()->SetFocus();
  Pump();
  // The key goes to the focused site, and the subscriber hears it whether or not it vetoes it.
  Headless::PressKey('A');
  Pump();
  FGrid->RemoveNotification(&subscriber);
  EXPECT_EQ(log, TStrings_({"s:5"}));
  // A veto keeps the key from OnKeyDown; without one the key arrives once.
  EXPECT_EQ(keys.size(), GetParam() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Grid, GridKeyVeto, ::testing::Bool(), TFlagCaseNames("Vetoed", "Passed"));

// ---------------------------------------------------------------------------------------------
// Drag opening

// Two tabs on the grid's left edge: the top one of the first level, the lower one of the second.
class TTabsViewInfo : public TqvGridViewInfo {
  QJ_INLINE_CLASS(TTabsViewInfo, TqvGridViewInfo)
 public:
  using TqvGridViewInfo::TqvGridViewInfo;
  // Replaces hit testing in the left 50 pixels. A point there reads as the first level's tab when
  // Y is below 50, and as the second level's otherwise. For example, (10,60) hits the second tab
  // and (10,10) the first, while (100,60) falls back to the base hit test.
  TOwned<TqvCustomGridHitTest> GetHitTest(TPoint P) override {
    TqvGridLevel* root = GetControl()->GetRootLevel();
    // The base hit test also serves while the root has fewer than two levels, so GetItem(1) is
    // never asked for a level that does not exist.
    if (P.X >= 50 || root->GetCount() < 2) return TqvGridViewInfo::GetHitTest(P);
    TOwned<TqvGridDetailsSiteTabHitTest> hitTest = TqvCustomGridHitTest::Make<TqvGridDetailsSiteTabHitTest>(P);
    hitTest->SetLevel(root->GetItem(P.Y < 50 ? 0 : 1));
    hitTest->SetOwner(GetControl());
    return hitTest;
  }
};

class TTabsGrid : public TqvGrid {
  QJ_INLINE_CLASS(TTabsGrid, TqvGrid)
 public:
  using TqvGrid::TqvGrid;

 protected:
  // Makes this grid use TTabsViewInfo, so GetHitTest above answers every drag position.
  TqvGridViewInfoClass GetViewInfoClass() const override { return &TTabsViewInfo::StaticClass(); }
};

class GridDragOpening : public Grid {
 protected:
  void SetUp() override {
    Grid::SetUp();
    // Replaces the fixture's grid with a TTabsGrid that has the same bounds and parent, before any
    // tab is added to it.
    Free(FGrid);
    FGrid = New<TTabsGrid>(FForm);
    FGrid->SetBounds(10, 10, 300, 200);
    FGrid->SetParent(FForm);
    // First is added first and so becomes active; Second waits to be opened by dragging.
    FFirst = NamedTab("First");
    FSecond = NamedTab("Second");
  }

 public:
  TqvGrid* GridControl() const { return FGrid; }
  // Calls the grid's DragOver directly with the form as the source. The accept flag is ignored,
  // since only tab opening is tested.
  void DragOver(TPoint P, TDragState AState = dsDragMove) {
    bool accept = false;
    FGrid->DragOver(FForm, P.X, P.Y, AState, accept);
  }

 protected:
  TTestGridView* FFirst = nullptr;
  TTestGridView* FSecond = nullptr;
};

TEST_F(GridDragOpening, ATabOpensAfterTheWait) {
  // (10,60) hits the second level's tab, as TTabsViewInfo maps it.
  DragOver({10, 60});
  // Wait(499) stops one millisecond short of the default 500 ms wait. One more millisecond opens
  // the tab, stops the timer and clears the drag-open info.
  Wait(499);
  EXPECT_EQ(FGrid->GetActiveLevel(), FFirst->GetLevel());
  Wait(1);
  EXPECT_EQ(FGrid->GetActiveLevel(), FSecond->GetLevel());
  EXPECT_FALSE(FGrid->GetController()->IsDragOpenTimerRunning());
  EXPECT_EQ(FGrid->GetController()->GetDragOpenInfo(), nullptr);
}

TEST_F(GridDragOpening, MovingOverTheSameTabDoesNotRestartTheWait) {
  DragOver({10, 60});
  Wait(300);
  // (20,70) is still on the second tab, so the wait keeps its start: 300 ms plus 200 ms reach 500
  // ms and the tab opens.
  DragOver({20, 70});
  Wait(200);
  EXPECT_EQ(FGrid->GetActiveLevel(), FSecond->GetLevel());
}

TEST_F(GridDragOpening, AnotherTabRestartsTheWait) {
  // The drag starts with Second active and aims at First's tab at (10,10).
  FSecond->SetFocused(true);
  DragOver({10, 10});
  Wait(300);
  // Crossing to Second's tab restarts the wait, and returning to First restarts it again. After
  // 300 ms on First nothing has opened, and 200 ms more complete the 500 ms.
  DragOver({10, 60});
  Wait(300);
  DragOver({10, 10});
  Wait(300);
  EXPECT_EQ(FGrid->GetActiveLevel(), FSecond->GetLevel());
  Wait(200);
  EXPECT_EQ(FGrid->GetActiveLevel(), FFirst->GetLevel());
}

struct TDragStopCase {
  const char* Name;
  // Stop is an action that must cancel a pending open.
  std::function<void(GridDragOpening&)> Stop;
};

std::ostream& operator<<(std::ostream& os, const TDragStopCase& c) { return os << c.Name; }

class GridDragOpeningStops : public GridDragOpening, public ::testing::WithParamInterface<TDragStopCase> {};

TEST_P(GridDragOpeningStops, NothingOpens) {
  DragOver({10, 60});
  GetParam().Stop(*this);
  // 600 ms is longer than the 500 ms wait, so an open that had not been cancelled would have
  // happened by now.
  Wait(600);
  EXPECT_EQ(FGrid->GetActiveLevel(), FFirst->GetLevel());
  EXPECT_EQ(FGrid->GetController()->GetDragOpenInfo(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Grid, GridDragOpeningStops,
    ::testing::Values(TDragStopCase{"LeavingTheTab", [](GridDragOpening& t) { t.DragOver({100, 60}); }},
                      TDragStopCase{"LeavingTheGrid", [](GridDragOpening& t) { t.DragOver({10, 60}, dsDragLeave); }},
                      TDragStopCase{"EndingTheDrag", [](GridDragOpening& t) { t.GridControl()->DoEndDrag(nullptr, 10, 60); }}),
    TCaseNameFromDescription());

TEST_F(GridDragOpening, NothingWaitsWithoutDragOpening) {
  // With drag opening switched off, hovering over a tab starts no wait.
  FGrid->SetDragOpening(false);
  DragOver({10, 60});
  Wait(600);
  EXPECT_EQ(FGrid->GetActiveLevel(), FFirst->GetLevel());
}

TEST_F(GridDragOpening, NoWaitOpensAtOnce) {
  // With a zero wait, the tab has opened once the window system's shortest timer interval has
  // passed.
  FGrid->SetDragOpeningWaitTime(0);
  DragOver({10, 60});
  Wait(USER_TIMER_MINIMUM);
  EXPECT_EQ(FGrid->GetActiveLevel(), FSecond->GetLevel());
}

// ---------------------------------------------------------------------------------------------
// Navigator

TEST_F(Grid, TheNavigatorOfTheFocusedViewAnswers) {
  auto* view = New<TNavigatorView>(FForm);
  // A level given this view makes it the focused view, so the grid's navigator answers come from
  // it.
  FGrid->GetRootLevel()->Add()->SetGridView(view);
  ASSERT_EQ(FGrid->GetFocusedView(), view);
  // The grid itself implements IqvNavigator and forwards these queries and actions to the focused
  // view.
  IqvNavigator* navigator = FGrid;
  EXPECT_TRUE(navigator->CanDelete());
  EXPECT_FALSE(navigator->CanEdit());
  EXPECT_TRUE(navigator->CanInsert());
  EXPECT_TRUE(navigator->IsBof());
  EXPECT_TRUE(navigator->IsBookmarkAvailable());
  EXPECT_TRUE(navigator->IsEditing());
  EXPECT_FALSE(navigator->IsEof());
  navigator->DoAction(7);
  navigator->ClearBookmark();
  EXPECT_EQ(view->Actions, std::vector<Integer>({7, -1}));
  EXPECT_EQ(navigator->GetNotifier(), FGrid->GetNavigatorNotifier()) << "the grid's own notifier";
  // The grid answers true here even though the view's own IsActionSupported returns false.
  EXPECT_TRUE(navigator->IsActionSupported(0));
}

TEST_F(Grid, WithoutANavigatorViewEverythingAnswersFalse) {
  // A plain view is no navigator, so every query answers false and the actions are ignored without
  // failing.
  AddTab();
  IqvNavigator* navigator = FGrid;
  EXPECT_FALSE(navigator->CanDelete());
  EXPECT_FALSE(navigator->CanInsert());
  EXPECT_FALSE(navigator->IsBof());
  EXPECT_FALSE(navigator->IsEof());
  navigator->DoAction(0);
  navigator->ClearBookmark();
}

TEST_F(Grid, AFocusChangeRefreshesTheNavigators) {
  TTestGridView* first = AddTab();
  TTestGridView* second = AddTab();
  TCountingNavigatorHost host;
  FGrid->GetNavigatorNotifier()->AddNavigator(&host);
  // The host is added twice, and two focus moves follow; the expected count is one refresh for
  // each move.
  FGrid->GetNavigatorNotifier()->AddNavigator(&host);
  FGrid->SetFocusedView(second);
  FGrid->SetFocusedView(first);
  // The host lives on the stack, so it is removed before it goes out of scope.
  FGrid->GetNavigatorNotifier()->RemoveNavigator(&host);
  EXPECT_EQ(host.Refreshes, 2);
}

// ---------------------------------------------------------------------------------------------
// Renaming and streaming

struct TRenameCase {
  const char* Name;
  const char* Before;
  const char* After;
};

std::ostream& operator<<(std::ostream& os, const TRenameCase& c) { return os << c.Name; }

// A name that starts with the grid's old name "Grid1", in any letter case, gets "Main" in place of
// that prefix: "Grid1TableView1" becomes "MainTableView1". "Grid" is shorter than the old name and
// "AGrid1View" has it in the middle, so both keep their names.
const TRenameCase kRenameCases[] = {
    {"NamedAfterTheGrid", "Grid1TableView1", "MainTableView1"},
    {"AnyCase", "GRID1View2", "MainView2"},
    {"NotLongerThanTheOldName", "Grid", "Grid"},
    {"OtherNames", "View1", "View1"},
    {"TheOldNameInside", "AGrid1View", "AGrid1View"},
};

class GridRenaming : public Grid, public ::testing::WithParamInterface<TRenameCase> {};

TEST_P(GridRenaming, RenamesViewsAndLevels) {
  TTestGridView* view = AddTab();
  TqvGridLevel* level = view->GetLevel();
  view->SetName(String(GetParam().Before));
  level->SetName(String(GetParam().Before) + "L");
  // Renaming the grid from the fixture's "Grid1" to "Main" renames its view and level in the same
  // way; the level name carries an extra "L".
  FGrid->SetName("Main");
  EXPECT_EQ(view->GetName(), GetParam().After);
  EXPECT_EQ(level->GetName(), String(GetParam().After) + "L");
}

INSTANTIATE_TEST_SUITE_P(Grid, GridRenaming, ::testing::ValuesIn(kRenameCases),
                         TCaseNameFromDescription());

TEST_F(Grid, ARenameThatClashesIsSkipped) {
  TTestGridView* view = AddTab();
  // "Grid1View" would become "MainView", a name another component of the form already has. The
  // view keeps its name, while the grid still takes the new one.
  view->SetName("Grid1View");
  auto* other = New<TTestGridView>(FForm);
  other->SetName("MainView");
  FGrid->SetName("Main");
  EXPECT_EQ(FGrid->GetName(), "Main");
  EXPECT_EQ(view->GetName(), "Grid1View");
}

TEST_F(Grid, ComponentsOfAnotherOwnerKeepTheirNames) {
  // The view is owned by a component outside the form; although attached to the grid, it keeps its
  // name.
  auto* owner = New<TComponent>(nullptr);
  auto* view = New<TTestGridView>(owner);
  view->SetName("Grid1View");
  view->SetControl(FGrid);
  FGrid->SetName("Main");
  EXPECT_EQ(view->GetName(), "Grid1View");
  // The owner was made with no owner of its own, so the test frees it.
  Free(owner);
}

TEST_F(Grid, TheFirstNameRenamesNothing) {
  // The new grid has no name yet, so there is no old prefix to replace and "View1" stays.
  auto* grid = New<TqvGrid>(FForm);
  auto* view = New<TTestGridView>(FForm);
  view->SetName("View1");
  view->SetControl(grid);
  grid->SetName("Grid2");
  EXPECT_EQ(view->GetName(), "View1");
}

TEST_F(Grid, ViewsAreStreamedBeforeLevels) {
  TTestGridView* first = AddTab();
  TqvGridLevel* level = first->GetLevel();
  auto* foreignOwner = New<TComponent>(nullptr);
  auto* foreign = New<TTestGridView>(foreignOwner);
  foreign->SetControl(FGrid);
  auto* second = New<TTestGridView>(FForm);
  second->SetControl(FGrid);
  std::vector<TComponent*> children;
  // With the form as root, GetChildren lists the form-owned views before the levels. The view with
  // another owner is left out.
  FGrid->GetChildren([&](TComponent* AChild) { children.push_back(AChild); }, FForm);
  EXPECT_EQ(children, (std::vector<TComponent*>{first, second, level}));
  Free(foreignOwner);
}

// ---------------------------------------------------------------------------------------------
// Destruction

TEST_F(Grid, AFreedGridFreesItsViewsAndLevels) {
  TTestGridView* first = AddTab();
  AddTab();
  first->DetailsVisible = true;
  AddDetail(first->GetLevel());
  const Integer components = FForm->GetComponentCount();
  // The four views are the two tab views plus the pattern and the clone made by AddDetail. The
  // three levels are the two tabs' levels and the detail's level.
  FreeAndNil(FGrid);
  EXPECT_EQ(FForm->GetComponentCount(), components - 8) << "the grid, four views and three levels";
}

}  // namespace
