// Grid levels: the tree and its guards, data relations between the views of parent and child
// levels, moving views, visibility and the active tab, detail clones, options, styles and
// streaming.
#include <map>

#include "grid/qvGridLevel.h"
#include "platform/rtl/Classes.h"
#include "qvGridTestSupport.h"
#include "support/CaseNames.h"

namespace {

// The view data of a master view: it notes which records it was asked for.
class TLevelTestViewData : public TqvCustomGridViewData {
  QJ_INLINE_CLASS(TLevelTestViewData, TqvCustomGridViewData)
 public:
  using TqvCustomGridViewData::TqvCustomGridViewData;
  // Notes each asked index and answers with no record, so the level's OnGetGridView handler sees a
  // null record; GetGridViewIsAskedWithTheMasterViewsRecord reads AskedRecords.
  TqvCustomGridRecord* GetRecordByRecordIndex(Integer ARecordIndex) override {
    AskedRecords.push_back(ARecordIndex);
    return nullptr;
  }
  // The indexes in the order they were asked; nothing clears them.
  std::vector<Integer> AskedRecords;
};

// A data controller whose detail link objects are the clones its relations' levels make.
class TLevelTestDataController : public TTestGridDataController {
  QJ_INLINE_CLASS(TLevelTestDataController, TTestGridDataController)
 public:
  using TTestGridDataController::TTestGridDataController;
  // The relation's item is the level whose clone becomes the link object; an item that is not a
  // level gets no link object.
  TObject* CreateDetailLinkObject(TqvCustomDataRelation* ARelation, Integer ARecordIndex) override {
    auto* level = dynamic_cast<TqvGridLevel*>(ARelation->GetItem());
    return level ? level->CreateDetailClone(ARelation, ARecordIndex) : nullptr;
  }
  // A link object that is a view gives its data controller; anything else gives null.
  TqvCustomDataController* GetDetailDataController(TObject* ALinkObject) override {
    auto* view = dynamic_cast<TqvCustomGridView*>(ALinkObject);
    return view ? view->GetDataController() : nullptr;
  }
};

// A view of master and detail levels. Its assignment asks the grid for a layout (which a clone
// build must drop), notes whether it ran as a pattern assignment, and raises when the source
// says so.
class TLevelTestView : public TTestGridView {
  QJ_INLINE_CLASS(TLevelTestView, TTestGridView)
 public:
  using TTestGridView::TTestGridView;
  bool FailAssign = false;
  bool AssignedAsPattern = false;

 protected:
  // Views of this class use the controller above, so a master view of this class builds its
  // details from the levels' clones.
  TqvCustomDataControllerClass GetDataControllerClass() const override {
    return &TLevelTestDataController::StaticClass();
  }
  TqvGridViewHandlerClass GetViewDataClass() const override { return &TLevelTestViewData::StaticClass(); }
  void AssignSettings(TqvCustomGridView* ASource) override {
    TTestGridView::AssignSettings(ASource);
    // Read here because the flag holds only during the assignment; once the clone is built,
    // GetAssigningPattern is false again.
    AssignedAsPattern = GetAssigningPattern();
    // Queues a layout change from inside a clone build; ChangesQueuedWhileTheCloneIsBuiltNeverRun
    // checks that it never runs.
    if (TqvCustomGrid* grid = GetGrid()) grid->LayoutChanged();
    // The throw comes after the layout request, so a failing build also leaves a queued change
    // behind for the level to drop.
    if (static_cast<TLevelTestView*>(ASource)->FailAssign) throw EAbort("cannot take the settings");
  }
};

// Has its own class name, so a clone's ClassName tells which of the two views was its pattern.
class TOtherLevelTestView : public TLevelTestView {
  QJ_INLINE_CLASS(TOtherLevelTestView, TLevelTestView)
 public:
  using TLevelTestView::TLevelTestView;
};

// "none" stands for null, so expectations compare plain strings.
std::string LevelName(TqvGridLevel* ALevel) { return ALevel ? ALevel->GetCaption() : "none"; }
std::string ViewName(TqvCustomGridView* AView) { return AView ? AView->GetName() : "none"; }

class GridLevel : public TGridTest {
 protected:
  void SetUp() override {
    TGridTest::SetUp();
    // FLayouts counts each layout change the grid actually runs, so a test can tell a queued
    // change that ran from one that was dropped.
    FGrid->OnLayoutChanged = [this](TqvCustomGrid*, TqvCustomGridView*) { ++FLayouts; };
  }
  // A top level with a view of the level test class.
  TLevelTestView* AddMasterTab(const String& AName) {
    // A child of the root level is a top level, that is, one tab; the caption and the view's name
    // are the same, so LevelName and ViewName agree.
    TqvGridLevel* level = FGrid->GetRootLevel()->Add();
    level->SetCaption(AName);
    return AddView(level, AName);
  }
  // A child level of AParent with a pattern view.
  TLevelTestView* AddDetailLevel(TqvGridLevel* AParent, const String& AName) {
    TqvGridLevel* level = AParent->Add();
    level->SetCaption(AName);
    return AddView(level, AName);
  }
  template <class T = TLevelTestView>
  T* AddView(TqvGridLevel* ALevel, const String& AName) {
    // The form owns the view, which is bound to the grid before the level takes it.
    auto* view = New<T>(FForm);
    view->SetName(AName);
    view->SetControl(FGrid);
    ALevel->SetGridView(view);
    return view;
  }
  // The classes of the changes waiting in the grid's queue.
  std::vector<std::string> QueuedChanges() const {
    std::vector<std::string> names;
    const TqvGridChangeQueue& queue = FGrid->GetChangeQueue();
    // The class name of each waiting change, in queue order; tests read it while the grid is held
    // by BeginUpdate.
    for (Integer i = 0; i < queue.GetCount(); ++i) names.push_back(queue.GetItem(i)->ClassName());
    return names;
  }

  Integer FLayouts = 0;
};

// ---------------------------------------------------------------------------------------------
// The tree and its guards

struct TRefusedChildCase {
  const char* Name;
  // Adds something that must be refused to the tree of the three levels given.
  std::function<void(TqvCustomGrid* AGrid, TqvGridLevel* ATop, TqvGridLevel* AChild, TqvGridLevel* AGrandChild)> Add;
};

// Each case must raise EInvalidOperation: a level may not take itself, its parent, an ancestor,
// the grid's root level or no level at all.
const TRefusedChildCase kRefusedChildCases[] = {
    {"Itself", [](TqvCustomGrid*, TqvGridLevel* ATop, TqvGridLevel*, TqvGridLevel*) { ATop->AddChild(ATop); }},
    {"ItsParent", [](TqvCustomGrid*, TqvGridLevel* ATop, TqvGridLevel* AChild, TqvGridLevel*) { AChild->AddChild(ATop); }},
    {"AnAncestor",
     [](TqvCustomGrid*, TqvGridLevel* ATop, TqvGridLevel*, TqvGridLevel* AGrandChild) { AGrandChild->AddChild(ATop); }},
    {"TheGridsRoot",
     [](TqvCustomGrid* AGrid, TqvGridLevel*, TqvGridLevel* AChild, TqvGridLevel*) { AChild->AddChild(AGrid->GetRootLevel()); }},
    {"Nothing", [](TqvCustomGrid*, TqvGridLevel* ATop, TqvGridLevel*, TqvGridLevel*) { ATop->AddChild(nullptr); }},
};

class GridLevelRefusedChild : public GridLevel, public ::testing::WithParamInterface<TRefusedChildCase> {};

TEST_P(GridLevelRefusedChild, LeavesTreeAndFocusAlone) {
  TLevelTestView* top = AddMasterTab("top");
  TLevelTestView* other = AddMasterTab("other");
  TqvGridLevel* child = top->GetLevel()->Add();
  TqvGridLevel* grandChild = child->Add();
  // Another tab is focused first, so the test can show that the refused call moved neither the
  // active level nor the focus.
  other->SetFocused(true);
  EXPECT_THROW(GetParam().Add(FGrid, top->GetLevel(), child, grandChild), EInvalidOperation);
  TqvGridLevel* root = FGrid->GetRootLevel();
  EXPECT_EQ(root->GetCount(), 2);
  EXPECT_EQ(top->GetLevel()->GetParent(), root);
  EXPECT_EQ(child->GetParent(), top->GetLevel());
  EXPECT_EQ(grandChild->GetParent(), child);
  EXPECT_EQ(grandChild->GetCount(), 0);
  EXPECT_EQ(root->GetParent(), nullptr);
  EXPECT_EQ(FGrid->GetActiveLevel(), other->GetLevel());
  EXPECT_EQ(FGrid->GetFocusedView(), other);
}

INSTANTIATE_TEST_SUITE_P(GridLevel, GridLevelRefusedChild, ::testing::ValuesIn(kRefusedChildCases),
                         TCaseNameFromDescription());

TEST_F(GridLevel, AddingALevelMovesItFromItsOldParent) {
  TLevelTestView* first = AddMasterTab("first");
  TLevelTestView* second = AddMasterTab("second");
  TqvGridLevel* child = first->GetLevel()->Add();
  // AddChild on a level that already has a parent moves it rather than copying it.
  second->GetLevel()->AddChild(child);
  EXPECT_EQ(first->GetLevel()->GetCount(), 0);
  EXPECT_EQ(child->GetParent(), second->GetLevel());
  // The moved level's data relation now hangs on the new parent's view.
  EXPECT_EQ(child->GetDataRelation()->GetDataController(), second->GetDataController());
  EXPECT_EQ(first->GetDataController()->GetRelations()->GetCount(), 0);
}

TEST_F(GridLevel, ARemovedLevelKeepsNoGrid) {
  TLevelTestView* top = AddMasterTab("top");
  TqvGridLevel* level = top->GetLevel();
  TqvGridLevel* child = level->Add();
  // Removing the level takes its whole branch out of the grid and leaves the grid with no active
  // level.
  FGrid->GetRootLevel()->RemoveChild(level);
  EXPECT_EQ(level->GetControl(), nullptr);
  EXPECT_EQ(child->GetControl(), nullptr) << "the whole branch leaves the grid";
  EXPECT_EQ(level->GetParent(), nullptr);
  EXPECT_EQ(FGrid->GetActiveLevel(), nullptr);
  // The removed level outlives the grid and is freed separately below; setting its caption after
  // the grid is gone must still work.
  Free(FGrid);
  // The fixture no longer points at the freed grid.
  FGrid = nullptr;
  level->SetCaption("after the grid");
  Free(level);
}

struct TVisibleItemsCase {
  const char* Name;
  // Steps on the children a, b, c and d of one level: "-X" hides X, "+X" shows it, "xX"
  // removes it, "rX" adds it again, "mX" moves it to another level.
  std::vector<std::string> Steps;
  const char* Expected;  // the visible children, in order
};

// "ShowingAgainKeepsItsPlace" hides b and c and then shows b, giving abd, with b back between a
// and d. In "AddedAgainComesLast" a is removed and appended, giving bcda. In "AHiddenOneMovedBack"
// b keeps its hidden state across both moves, giving acd.
const TVisibleItemsCase kVisibleItemsCases[] = {
    {"AllInOrder", {}, "abcd"},
    {"HidingOne", {"-b"}, "acd"},
    {"ShowingAgainKeepsItsPlace", {"-b", "-c", "+b"}, "abd"},
    {"HidingTheFirstAndTheLast", {"-a", "-d"}, "bc"},
    {"HidingEveryOne", {"-a", "-b", "-c", "-d"}, ""},
    {"RemovingOne", {"xc"}, "abd"},
    {"RemovingAHiddenOne", {"-c", "xc", "+c"}, "abd"},
    {"AddedAgainComesLast", {"xa", "ra"}, "bcda"},
    {"MovedAway", {"mb"}, "acd"},
    {"AHiddenOneMovedBack", {"-b", "mb", "rb"}, "acd"},
};

class GridLevelVisibleItems : public GridLevel, public ::testing::WithParamInterface<TVisibleItemsCase> {};

TEST_P(GridLevelVisibleItems, FollowTheChildrenAndTheirVisibility) {
  TqvGridLevel* parent = AddMasterTab("master")->GetLevel();
  TqvGridLevel* other = AddMasterTab("other")->GetLevel();
  std::map<char, TqvGridLevel*> children;
  for (char name : std::string("abcd")) {
    children[name] = parent->Add();
    children[name]->SetCaption(std::string(1, name));
  }
  for (const std::string& step : GetParam().Steps) {
    // step[1] names the child and step[0] the action.
    TqvGridLevel* child = children[step[1]];
    switch (step[0]) {
      case '-': child->SetVisible(false); break;
      case '+': child->SetVisible(true); break;
      case 'x': parent->RemoveChild(child); break;
      case 'r': parent->AddChild(child); break;
      case 'm': other->AddChild(child); break;
    }
  }
  std::string visible;
  for (Integer i = 0; i < parent->GetVisibleCount(); ++i) visible += parent->GetVisibleItem(i)->GetCaption();
  EXPECT_EQ(visible, GetParam().Expected);
  // A child's visible index: its place in the list of its parent (the moved ones come last at
  // the other level), -1 when hidden or out of the tree.
  for (auto [name, child] : children) {
    // In "AddedAgainComesLast" visible is "bcda", so a's expected index is 3; in "MovedAway" b is
    // the other level's one visible child, so its index there is 0.
    Integer expected = -1;
    if (child->GetParent() == parent && visible.find(name) != std::string::npos)
      expected = static_cast<Integer>(visible.find(name));
    else if (child->GetParent() == other && child->GetVisible())
      expected = other->GetVisibleCount() - 1;
    EXPECT_EQ(child->GetVisibleIndex(), expected) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(GridLevel, GridLevelVisibleItems, ::testing::ValuesIn(kVisibleItemsCases),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Data relations

TEST_F(GridLevel, AChildLevelIsLinkedIntoItsParentsView) {
  TLevelTestView* master = AddMasterTab("master");
  TLevelTestView* detail = AddDetailLevel(master->GetLevel(), "detail");
  TqvGridLevel* level = detail->GetLevel();
  TqvCustomDataRelation* relation = level->GetDataRelation();
  ASSERT_NE(relation, nullptr);
  // The relation's item is the child level itself, the same link TLevelTestDataController follows
  // when it makes clones.
  EXPECT_EQ(relation->GetItem(), level);
  EXPECT_EQ(relation->GetDataController(), master->GetDataController());
  EXPECT_EQ(relation->GetDetailDataController(), detail->GetDataController());
  EXPECT_TRUE(detail->IsPattern()) << "a deeper level's view is the pattern of its clones";
  EXPECT_EQ(master->GetLevel()->GetDataRelation(), nullptr) << "the root shows no view";
  EXPECT_FALSE(master->IsPattern());
}

TEST_F(GridLevel, AChildAddedLaterIsLinkedToo) {
  TLevelTestView* master = AddMasterTab("master");
  auto* level = New<TqvGridLevel>(FForm);
  auto* detail = New<TLevelTestView>(FForm);
  detail->SetControl(FGrid);
  // The level is built apart from the tree, with its view, and gets its relation only when it
  // joins the master's level.
  level->SetGridView(detail);
  master->GetLevel()->AddChild(level);
  ASSERT_NE(level->GetDataRelation(), nullptr);
  EXPECT_EQ(detail->GetDataController()->GetMasterRelation(), level->GetDataRelation());
  EXPECT_TRUE(detail->IsPattern());
}

TEST_F(GridLevel, ARemovedChildLeavesItsParentsView) {
  TLevelTestView* master = AddMasterTab("master");
  TLevelTestView* detail = AddDetailLevel(master->GetLevel(), "detail");
  // Removal undoes the link at both ends: the level's relation, the master controller's list and
  // the detail's master relation.
  master->GetLevel()->RemoveChild(detail->GetLevel());
  EXPECT_EQ(detail->GetLevel()->GetDataRelation(), nullptr);
  EXPECT_EQ(master->GetDataController()->GetRelations()->GetCount(), 0);
  EXPECT_EQ(detail->GetDataController()->GetMasterRelation(), nullptr);
}

TEST_F(GridLevel, TheChildrensRelationsMoveWithTheView) {
  TLevelTestView* master = AddMasterTab("master");
  TLevelTestView* detail = AddDetailLevel(master->GetLevel(), "detail");
  auto* replacement = New<TLevelTestView>(FForm);
  replacement->SetControl(FGrid);
  // Giving the master level a new view moves the detail's relation to the new view's controller
  // and leaves the old view with no level.
  master->GetLevel()->SetGridView(replacement);
  EXPECT_EQ(master->GetDataController()->GetRelations()->GetCount(), 0);
  TqvCustomDataRelation* relation = detail->GetLevel()->GetDataRelation();
  ASSERT_NE(relation, nullptr);
  EXPECT_EQ(relation->GetDataController(), replacement->GetDataController());
  EXPECT_EQ(detail->GetDataController()->GetMasterRelation(), relation);
  EXPECT_EQ(master->GetLevel(), nullptr);
  EXPECT_EQ(master->GetDataController()->GetMasterRelation(), nullptr);
}

TEST_F(GridLevel, AViewAnotherLevelShowsMovesHere) {
  TLevelTestView* first = AddMasterTab("first");
  TLevelTestView* second = AddMasterTab("second");
  TqvGridLevel* firstLevel = first->GetLevel();
  TqvGridLevel* secondLevel = second->GetLevel();
  // A view belongs to one level at a time: giving it to the second level empties the first and
  // takes the second's view out of its level.
  secondLevel->SetGridView(first);
  EXPECT_EQ(firstLevel->GetGridView(), nullptr);
  EXPECT_EQ(first->GetLevel(), secondLevel);
  EXPECT_EQ(second->GetLevel(), nullptr);
}

TEST_F(GridLevel, HidingALevelDetachesItsViewShowingAttachesItAgain) {
  TLevelTestView* master = AddMasterTab("master");
  TLevelTestView* detail = AddDetailLevel(master->GetLevel(), "detail");
  TqvCustomDataRelation* relation = detail->GetLevel()->GetDataRelation();
  // Hiding unhooks only the detail controller; the relation object stays, so showing the level
  // hooks up the same relation again.
  detail->GetLevel()->SetVisible(false);
  EXPECT_EQ(relation->GetDetailDataController(), nullptr);
  EXPECT_EQ(master->GetLevel()->GetVisibleCount(), 0);
  detail->GetLevel()->SetVisible(true);
  EXPECT_EQ(relation->GetDetailDataController(), detail->GetDataController());
  EXPECT_EQ(master->GetLevel()->GetVisibleCount(), 1);
}

// The editor's favourites grid has one level that shows the TV view or the radio view.
TEST_F(GridLevel, OneLevelSwitchesBetweenTwoViews) {
  TLevelTestView* tv = AddMasterTab("tvFavTV");
  TqvGridLevel* level = tv->GetLevel();
  auto* radio = New<TLevelTestView>(FForm);
  radio->SetName("tvFavRadio");
  radio->SetControl(FGrid);
  // Pump lets the grid settle its focus before the first check.
  Pump();
  ASSERT_EQ(FGrid->GetFocusedView(), tv);
  // Radio, then TV, then radio covers a switch each way and a switch back.
  for (TLevelTestView* shown : {radio, tv, radio}) {
    TLevelTestView* hidden = shown == radio ? tv : radio;
    level->SetGridView(shown);
    Pump();
    SCOPED_TRACE(ViewName(shown));
    EXPECT_EQ(FGrid->GetActiveView(), shown);
    EXPECT_EQ(FGrid->GetFocusedView(), shown);
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_EQ(shown->GetSite()->GetParent(), FGrid);
    // The shown view's site fills the grid's client area.
    EXPECT_EQ(shown->GetSite()->GetBoundsRect(), FGrid->GetClientBounds());
    EXPECT_FALSE(hidden->IsVisible());
    // The view not shown loses its site's parent.
    EXPECT_EQ(hidden->GetSite()->GetParent(), nullptr);
    EXPECT_EQ(hidden->GetGrid(), FGrid) << "the view not shown stays with its grid";
  }
}

TEST_F(GridLevel, AViewWhoseFirstGridIsGoneStaysWhereItIs) {
  auto* firstGrid = New<TqvGrid>(FForm);
  auto* view = New<TLevelTestView>(FForm);
  // The view is first bound to another grid, its home grid.
  view->SetControl(firstGrid);
  TqvGridLevel* level = FGrid->GetRootLevel()->Add();
  level->SetGridView(view);
  ASSERT_EQ(view->GetGrid(), FGrid);
  Free(firstGrid);
  EXPECT_EQ(view->GetHomeGrid(), nullptr);
  // Taking the view out of the level cannot send it home, since that grid is gone, so it stays
  // with FGrid.
  level->SetGridView(nullptr);
  EXPECT_EQ(view->GetGrid(), FGrid);
}

// ---------------------------------------------------------------------------------------------
// Visibility, the active tab and the focus

struct TTabVisibilityCase {
  const char* Name;
  const char* Active;  // the tab made active first
  // Steps: "-X" hides tab X, "+X" shows it.
  std::vector<std::string> Steps;
  const char* ExpectedActive;
  const char* ExpectedFocused;
};

// In "HidingTheActiveLastTab" the active tab ends on a, not on b, the tab before c.
// "ShowingATabOfAnEmptyGrid" hides all three, so no tab is active, and b becomes active and
// focused as soon as it shows. In "ShowingATabWhileAnotherIsActive" c stays active.
const TTabVisibilityCase kTabVisibilityCases[] = {
    {"HidingTheActiveFirstTab", "a", {"-a"}, "b", "b"},
    {"HidingAnotherTab", "a", {"-b"}, "a", "a"},
    {"HidingTheActiveLastTab", "c", {"-c"}, "a", "a"},
    {"HidingEveryTab", "b", {"-a", "-b", "-c"}, "none", "none"},
    {"ShowingATabOfAnEmptyGrid", "a", {"-a", "-b", "-c", "+b"}, "b", "b"},
    {"ShowingATabWhileAnotherIsActive", "c", {"-a", "+a"}, "c", "c"},
};

class GridLevelTabVisibility : public GridLevel, public ::testing::WithParamInterface<TTabVisibilityCase> {};

TEST_P(GridLevelTabVisibility, RetargetsTabAndFocus) {
  const TTabVisibilityCase& c = GetParam();
  std::map<std::string, TLevelTestView*> views;
  for (const char* name : {"a", "b", "c"}) views[name] = AddMasterTab(name);
  views[c.Active]->GetLevel()->SetActive(true);
  // step.substr(1) names the tab, and step[0] chooses to hide or show it.
  for (const std::string& step : c.Steps) views[step.substr(1)]->GetLevel()->SetVisible(step[0] == '+');
  EXPECT_EQ(LevelName(FGrid->GetActiveLevel()), c.ExpectedActive);
  EXPECT_EQ(ViewName(FGrid->GetFocusedView()), c.ExpectedFocused);
}

INSTANTIATE_TEST_SUITE_P(GridLevel, GridLevelTabVisibility, ::testing::ValuesIn(kTabVisibilityCases),
                         TCaseNameFromDescription());

TEST_F(GridLevel, OnlyATopLevelBecomesActive) {
  TLevelTestView* master = AddMasterTab("master");
  TLevelTestView* other = AddMasterTab("other");
  other->GetLevel()->SetActive(true);
  TLevelTestView* detail = AddDetailLevel(master->GetLevel(), "detail");
  // SetActive on a level below the top is ignored, so the other tab stays active.
  detail->GetLevel()->SetActive(true);
  EXPECT_EQ(FGrid->GetActiveLevel(), other->GetLevel());
  // The master is the inactive tab, so it is not shown, yet it still counts as visible in the
  // tree.
  EXPECT_FALSE(master->GetLevel()->ActuallyVisible());
  EXPECT_TRUE(master->GetLevel()->VisibleInTree()) << "the inactive tab may still be focused";
}

// ---------------------------------------------------------------------------------------------
// Detail clones

class GridLevelClones : public GridLevel {
 protected:
  void SetUp() override {
    GridLevel::SetUp();
    FMaster = AddMasterTab("master");
    // The master has three records, 0 to 2, and each may get a clone.
    FMaster->GetDataController()->SetRecordCount(3);
    FPattern = AddDetailLevel(FMaster->GetLevel(), "pattern");
    FLevel = FPattern->GetLevel();
    FRelation = FLevel->GetDataRelation();
    // The layout changes made during setup are not counted.
    FLayouts = 0;
  }
  TqvCustomGridView* CloneFor(Integer ARecordIndex) {
    // The object linked to the master record's detail, as a view; null when none was made.
    return dynamic_cast<TqvCustomGridView*>(FMaster->GetDataController()->GetDetailLinkObject(ARecordIndex, 0));
  }

  TLevelTestView* FMaster = nullptr;
  TLevelTestView* FPattern = nullptr;
  TqvGridLevel* FLevel = nullptr;
  TqvCustomDataRelation* FRelation = nullptr;
};

TEST_F(GridLevelClones, AMasterRecordGetsACloneLinkedToIt) {
  // The grandchild is added before cloning, so the clone's copy of the relations must hold it.
  TqvGridLevel* grandChild = FLevel->Add();
  TqvCustomGridView* clone = CloneFor(1);
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone, FPattern);
  EXPECT_EQ(clone->ClassType(), FPattern->ClassType());
  // The clone belongs to the pattern's form, not to the grid or the level.
  EXPECT_EQ(clone->Owner(), FForm);
  EXPECT_EQ(clone->GetGrid(), FGrid);
  EXPECT_EQ(clone->GetLevel(), FLevel);
  EXPECT_EQ(clone->GetPatternGridView(), FPattern);
  EXPECT_EQ(FPattern->GetCloneCount(), 1);
  EXPECT_TRUE(clone->IsDetail());
  EXPECT_FALSE(clone->IsPattern());
  EXPECT_EQ(clone->GetMasterGridView(), FMaster);
  EXPECT_EQ(clone->GetMasterRecordIndex(), 1);
  EXPECT_EQ(clone->GetDataController()->GetMasterRelation(), FRelation);
  TqvCustomDataRelationList* relations = clone->GetDataController()->GetRelations();
  ASSERT_EQ(relations->GetCount(), 1) << "the clone takes a copy of the pattern's relations";
  EXPECT_EQ(relations->GetItem(0)->GetItem(), grandChild);
  // AssignSettings ran as a pattern assignment, and the flag is off again after the build.
  EXPECT_TRUE(static_cast<TLevelTestView*>(clone)->AssignedAsPattern);
  EXPECT_FALSE(clone->GetAssigningPattern());
  // A second request for record 1 returns the clone already made.
  EXPECT_EQ(CloneFor(1), clone) << "the master record keeps its clone";
}

TEST_F(GridLevelClones, ChangesQueuedWhileTheCloneIsBuiltNeverRun) {
  ASSERT_NE(CloneFor(0), nullptr);
  // The layout change AssignSettings asked for during the build was dropped: it did not run, no
  // lock is left and nothing waits in the queue.
  EXPECT_EQ(FLayouts, 0);
  EXPECT_EQ(FGrid->GetChangeQueue().GetLockCount(), 0);
  EXPECT_EQ(FGrid->GetChangeQueue().GetCount(), 0);
  FGrid->LayoutChanged();
  // A layout change asked for after the build runs as usual.
  EXPECT_EQ(FLayouts, 1) << "the grid runs its changes again";
}

TEST_F(GridLevelClones, ABuildThatFailsFreesTheCloneAndUnlocksTheGrid) {
  FPattern->FailAssign = true;
  const Integer viewCount = FGrid->GetViewCount();
  const Integer formComponents = FForm->GetComponentCount();
  // The clone is made for record 0 directly through the level.
  EXPECT_THROW(FLevel->CreateDetailClone(FRelation, 0), EAbort);
  EXPECT_EQ(FGrid->GetChangeQueue().GetLockCount(), 0);
  EXPECT_EQ(FGrid->GetViewCount(), viewCount);
  // The failed clone is gone from the grid's views and the form's components, and the pattern has
  // no clone.
  EXPECT_EQ(FForm->GetComponentCount(), formComponents);
  EXPECT_EQ(FPattern->GetCloneCount(), 0);
  FGrid->LayoutChanged();
  // Only the change asked for here ran; the one queued during the failed build did not.
  EXPECT_EQ(FLayouts, 1);
}

TEST_F(GridLevelClones, ClonesGoWithTheirMasterRecords) {
  TqvCustomGridView* clone = CloneFor(2);
  // The watch sets clone to null when the clone is destroyed, which the checks below rely on.
  clone->AddDestroyWatch(&clone);
  // Clearing the master's link objects frees each clone and removes it from the pattern's count.
  FMaster->GetDataController()->ClearDetailLinkObjects();
  EXPECT_EQ(clone, nullptr);
  EXPECT_EQ(FPattern->GetCloneCount(), 0);
}

TEST_F(GridLevelClones, ACloneFreedFirstLeavesItsMasterRecord) {
  TqvCustomGridView* clone = CloneFor(1);
  Free(clone);
  // Freeing a clone clears it from the master record's detail object, so a later request makes a
  // new clone instead of returning a freed view.
  EXPECT_EQ(FMaster->GetDataController()->GetRelations()->FindDetailObject(1)->GetLinkObject(0), nullptr);
  TqvCustomGridView* again = CloneFor(1);
  ASSERT_NE(again, nullptr) << "the record makes a new clone";
  EXPECT_EQ(FPattern->GetCloneCount(), 1);
  FMaster->GetDataController()->ClearDetailLinkObjects();
  EXPECT_EQ(FPattern->GetCloneCount(), 0);
}

TEST_F(GridLevelClones, ClonesGoWhenTheirLevelLeavesItsParent) {
  TqvCustomGridView* clone = CloneFor(0);
  clone->AddDestroyWatch(&clone);
  // Removing the level from its parent ends its relation, and the clones go with it.
  FMaster->GetLevel()->RemoveChild(FLevel);
  EXPECT_EQ(clone, nullptr);
}

TEST_F(GridLevelClones, AFreedLevelTakesItsClonesAlong) {
  TqvCustomGridView* clone = CloneFor(0);
  clone->AddDestroyWatch(&clone);
  Free(FLevel);
  EXPECT_EQ(clone, nullptr) << "its relation went with the level";
}

TEST_F(GridLevelClones, GetGridViewIsAskedWithTheMasterViewsRecord) {
  std::vector<std::string> seen;
  FLevel->OnGetGridView = [&](TqvGridLevel* Sender, TqvCustomGridRecord* ARecord, TqvCustomGridView*& AView) {
    // Each call notes the sender's caption, the view offered and whether a record came with it.
    seen.push_back(LevelName(Sender) + " " + ViewName(AView) + (ARecord ? " record" : " no record"));
  };
  CloneFor(2);
  // The offered view is the pattern, and the record is null because TLevelTestViewData answers
  // every index with null.
  EXPECT_EQ(seen, std::vector<std::string>({"pattern pattern no record"}));
  // The master's view data was asked for record 2, the record the clone is for.
  EXPECT_EQ(static_cast<TLevelTestViewData*>(FMaster->GetViewData())->AskedRecords, std::vector<Integer>({2}));
}

struct TCloneChoiceCase {
  const char* Name;
  const char* Chosen;  // what OnGetGridView answers: "keep", "other", "none", or "" (no handler)
  bool LevelVisible;
  const char* ExpectedClass;  // "none" when there is no clone
};

const TCloneChoiceCase kCloneChoiceCases[] = {
    {"WithoutAHandlerThePattern", "", true, "TLevelTestView"},
    {"AHandlerKeepingThePattern", "keep", true, "TLevelTestView"},
    {"AHandlerChoosingAnotherView", "other", true, "TOtherLevelTestView"},
    {"AHandlerChoosingNone", "none", true, "none"},
    {"AHiddenLevel", "", false, "none"},
};

class GridLevelCloneChoice : public GridLevelClones, public ::testing::WithParamInterface<TCloneChoiceCase> {};

TEST_P(GridLevelCloneChoice, DecidesWhatIsCloned) {
  const TCloneChoiceCase& c = GetParam();
  auto* other = New<TOtherLevelTestView>(FForm);
  other->SetControl(FGrid);
  // Copied to a local, so the handler, which captures by reference, reads a string that lives
  // until the test ends.
  const std::string chosen = c.Chosen;
  // An empty Chosen sets no handler; "keep" sets one that leaves AView as the pattern.
  if (!chosen.empty())
    FLevel->OnGetGridView = [&](TqvGridLevel*, TqvCustomGridRecord*, TqvCustomGridView*& AView) {
      if (chosen == "other") AView = other;
      if (chosen == "none") AView = nullptr;
    };
  // A hidden level makes no clone, whether or not a handler is set.
  FLevel->SetVisible(c.LevelVisible);
  // The clone's class tells which view it was made from.
  TqvCustomGridView* clone = FLevel->CreateDetailClone(FRelation, 0);
  EXPECT_EQ(clone ? std::string(clone->ClassName()) : "none", c.ExpectedClass);
  if (chosen == "other") {
    EXPECT_EQ(other->GetCloneCount(), 1) << "the chosen view is the clone's pattern";
  }
  Free(clone);
}

INSTANTIATE_TEST_SUITE_P(GridLevel, GridLevelCloneChoice, ::testing::ValuesIn(kCloneChoiceCases),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Options, heights and the changes the setters ask for

struct TMaxDetailHeightCase {
  const char* Name;
  Integer MaxDetailHeight;
  Integer Height;
  Integer ExpectedStored;
  Integer ExpectedHeight;
};

// A limit of 100 cuts 250 to 100 and keeps 80 and 100; 0 keeps any height; -5 is stored as 0 and
// so limits nothing.
const TMaxDetailHeightCase kMaxDetailHeightCases[] = {
    {"UnlimitedKeepsTheHeight", 0, 250, 0, 250},
    {"ALimitCutsALargerHeight", 100, 250, 100, 100},
    {"ALimitKeepsASmallerHeight", 100, 80, 100, 80},
    {"ALimitKeepsAnEqualHeight", 100, 100, 100, 100},
    {"ANegativeLimitIsStoredAsUnlimited", -5, 250, 0, 250},
};

class GridLevelMaxDetailHeight : public GridLevel, public ::testing::WithParamInterface<TMaxDetailHeightCase> {};

TEST_P(GridLevelMaxDetailHeight, LimitsDetailHeights) {
  const TMaxDetailHeightCase& c = GetParam();
  TqvGridLevel* level = FGrid->GetRootLevel()->Add();
  level->SetMaxDetailHeight(c.MaxDetailHeight);
  EXPECT_EQ(level->GetMaxDetailHeight(), c.ExpectedStored);
  Integer height = c.Height;
  // LimitDetailHeight changes its argument in place, and leaves it as it is when the limit is 0.
  level->LimitDetailHeight(height);
  EXPECT_EQ(height, c.ExpectedHeight);
}

INSTANTIATE_TEST_SUITE_P(GridLevel, GridLevelMaxDetailHeight, ::testing::ValuesIn(kMaxDetailHeightCases),
                         TCaseNameFromDescription());

struct TSetterCase {
  const char* Name;
  std::function<void(TqvGridLevel* ALevel, TqvStyle* AStyle)> Set;
  std::vector<std::string> ExpectedChanges;
};

// Setting a value equal to the current one queues nothing, as with the same caption or a frame
// width of 1 on a new level. The frame colour queues a layout change and the other setters queue a
// size change; -4 queues one too, since it is stored as 0.
const TSetterCase kSetterCases[] = {
    {"Caption", [](TqvGridLevel* L, TqvStyle*) { L->SetCaption("new"); }, {"TqvGridSizeChange"}},
    {"SameCaption", [](TqvGridLevel* L, TqvStyle*) { L->SetCaption(L->GetCaption()); }, {}},
    {"MaxDetailHeight", [](TqvGridLevel* L, TqvStyle*) { L->SetMaxDetailHeight(40); }, {"TqvGridSizeChange"}},
    {"DetailFrameColor", [](TqvGridLevel* L, TqvStyle*) { L->GetOptions()->SetDetailFrameColor(clRed); },
     {"TqvGridLayoutChange"}},
    {"DetailFrameWidth", [](TqvGridLevel* L, TqvStyle*) { L->GetOptions()->SetDetailFrameWidth(3); },
     {"TqvGridSizeChange"}},
    {"SameDetailFrameWidth", [](TqvGridLevel* L, TqvStyle*) { L->GetOptions()->SetDetailFrameWidth(1); }, {}},
    {"NegativeDetailFrameWidth", [](TqvGridLevel* L, TqvStyle*) { L->GetOptions()->SetDetailFrameWidth(-4); },
     {"TqvGridSizeChange"}},
    {"DetailTabsPosition", [](TqvGridLevel* L, TqvStyle*) { L->GetOptions()->SetDetailTabsPosition(dtpLeft); },
     {"TqvGridSizeChange"}},
    {"TabStyle", [](TqvGridLevel* L, TqvStyle* S) { L->GetStyles()->SetTab(S); }, {"TqvGridSizeChange"}},
};

class GridLevelSetters : public GridLevel, public ::testing::WithParamInterface<TSetterCase> {};

TEST_P(GridLevelSetters, QueueTheirChange) {
  TqvGridLevel* level = FGrid->GetRootLevel()->Add();
  // Set before the update, so SameCaption has a caption to repeat and Caption has one to replace.
  level->SetCaption("old");
  auto* style = New<TqvStyle>(FForm);
  style->SetColor(clYellow);
  // BeginUpdate keeps the setter's change waiting in the queue, where QueuedChanges can read it.
  FGrid->BeginUpdate();
  GetParam().Set(level, style);
  EXPECT_EQ(QueuedChanges(), GetParam().ExpectedChanges);
  // The update ends by cancelling, not by running the queued changes.
  FGrid->CancelUpdate();
}

INSTANTIATE_TEST_SUITE_P(GridLevel, GridLevelSetters, ::testing::ValuesIn(kSetterCases),
                         TCaseNameFromDescription());

TEST_F(GridLevel, ANegativeFrameWidthIsStoredAsZero) {
  TqvGridLevel* level = FGrid->GetRootLevel()->Add();
  level->GetOptions()->SetDetailFrameWidth(-4);
  EXPECT_EQ(level->GetOptions()->GetDetailFrameWidth(), 0);
  EXPECT_TRUE(level->GetOptions()->IsDetailFrameWidthStored()) << "0 differs from a level's default";
  // The tabs position is not stored while unset; setting it, even to dtpTop, makes it stored.
  EXPECT_FALSE(level->GetOptions()->IsDetailTabsPositionStored());
  level->GetOptions()->SetDetailTabsPosition(dtpTop);
  EXPECT_TRUE(level->GetOptions()->IsDetailTabsPositionStored());
}

TEST_F(GridLevel, TheDefaultFrameColourIsThePaintersSeparatorColour) {
  TqvGridLevel* level = FGrid->GetRootLevel()->Add();
  // A new level keeps clDefault and resolves it only when asked for the actual colour.
  EXPECT_EQ(level->GetOptions()->GetDetailFrameColor(), clDefault);
  // Each look and feel kind is checked, because the painter, and with it the separator colour,
  // follows the kind.
  for (TqvLookAndFeelKind kind : {lfStandard, lfFlat, lfUltraFlat}) {
    FGrid->GetLookAndFeel()->SetKind(kind);
    EXPECT_EQ(level->GetOptions()->GetActualDetailFrameColor(),
              FGrid->GetLookAndFeelPainter()->DefaultFixedSeparatorColor());
  }
  level->GetOptions()->SetDetailFrameColor(clLime);
  EXPECT_EQ(level->GetOptions()->GetActualDetailFrameColor(), clLime);
}

// ---------------------------------------------------------------------------------------------
// Styles

TEST_F(GridLevel, TabStylesDefaultToTheGridsFontAndThePaintersTabColours) {
  TqvGridLevel* level = FGrid->GetRootLevel()->Add();
  TqvViewParams params;
  // A level with no styles set gets the grid's font and the painter's tab colours.
  level->GetStyles()->GetTabParams(level, params);
  TqvLookAndFeelPainterClass painter = FGrid->GetLookAndFeelPainter();
  EXPECT_EQ(params.Font, FGrid->GetFont());
  EXPECT_EQ(params.Color, painter->DefaultTabColor());
  EXPECT_EQ(params.TextColor, painter->DefaultTabTextColor());
  // The tabs background also takes the painter's colour and the grid's font.
  level->GetStyles()->GetViewParams(TqvGridLevelStyles::lsTabsBackground, nullptr, nullptr, params);
  EXPECT_EQ(params.Color, painter->DefaultTabsBackgroundColor());
  EXPECT_EQ(params.Font, FGrid->GetFont());
}

TEST_F(GridLevel, TheTabStyleEventWinsOverTheTabStyle) {
  TqvGridLevel* level = FGrid->GetRootLevel()->Add();
  TqvGridLevel* tab = level->Add();
  auto* own = New<TqvStyle>(FForm);
  own->SetColor(clYellow);
  own->SetTextColor(clNavy);
  auto* chosen = New<TqvStyle>(FForm);
  chosen->SetColor(clRed);
  level->GetStyles()->SetTab(own);
  std::vector<TqvGridLevel*> asked;
  level->GetStyles()->OnGetTabStyle = [&](TqvGridLevel* Sender, TqvGridLevel* ATabLevel, TqvStyle*& AStyle) {
    EXPECT_EQ(Sender, level);
    // The handler is offered no style, so what it returns does not build on Tab.
    EXPECT_EQ(AStyle, nullptr);
    asked.push_back(ATabLevel);
    AStyle = chosen;
  };
  TqvViewParams params;
  level->GetStyles()->GetTabParams(tab, params);
  // The event is asked once, for the tab level whose params are fetched.
  EXPECT_EQ(asked, std::vector<TqvGridLevel*>({tab}));
  EXPECT_EQ(params.Color, clRed);
  EXPECT_EQ(params.TextColor, clNavy) << "what the chosen style leaves open comes from Tab";
}

TEST_F(GridLevel, TheRootLevelsStylesAreTheGrids) {
  EXPECT_EQ(FGrid->GetRootLevelStyles(), FGrid->GetRootLevel()->GetStyles());
  // The grid's root level styles point back at the root level.
  EXPECT_EQ(FGrid->GetRootLevelStyles()->GetLevel(), FGrid->GetRootLevel());
}

TEST_F(GridLevel, AssigningStylesCopiesTheStylesAndTheEvent) {
  TqvGridLevel* source = FGrid->GetRootLevel()->Add();
  TqvGridLevel* target = FGrid->GetRootLevel()->Add();
  auto* style = New<TqvStyle>(FForm);
  source->GetStyles()->SetTabsBackground(style);
  Integer calls = 0;
  source->GetStyles()->OnGetTabStyle = [&](TqvGridLevel*, TqvGridLevel*, TqvStyle*&) { ++calls; };
  // SetStyles copies both the TabsBackground style and the OnGetTabStyle handler.
  target->SetStyles(source->GetStyles());
  EXPECT_EQ(target->GetStyles()->GetTabsBackground(), style);
  TqvViewParams params;
  target->GetStyles()->GetTabParams(target, params);
  // The copied handler runs when the target's tab params are fetched.
  EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------------------------------------
// Streaming

TEST_F(GridLevel, AStreamedLevelNamesItsGridOrItsParentLevel) {
  TLevelTestView* master = AddMasterTab("master");
  TqvGridLevel* child = master->GetLevel()->Add();
  EXPECT_TRUE(child->HasParent());
  // A top level names the grid as its parent component, not the root level; a deeper level names
  // its parent level.
  EXPECT_EQ(master->GetLevel()->GetParentComponent(), FGrid);
  EXPECT_EQ(child->GetParentComponent(), master->GetLevel());

  auto* top = New<TqvGridLevel>(FForm);
  // Giving the grid as parent component puts the level under the root level.
  top->SetParentComponent(FGrid);
  EXPECT_EQ(top->GetParent(), FGrid->GetRootLevel());
  auto* deeper = New<TqvGridLevel>(FForm);
  deeper->SetParentComponent(top);
  EXPECT_EQ(deeper->GetParent(), top);
  // A parent component that is neither a grid nor a level raises EInvalidCast and leaves the
  // parent as it was.
  EXPECT_THROW(deeper->SetParentComponent(FForm), EInvalidCast);
  EXPECT_EQ(deeper->GetParent(), top);
}

TEST_F(GridLevel, AStreamedLevelListsTheChildrenOfTheRootBeingWritten) {
  TqvGridLevel* level = FGrid->GetRootLevel()->Add();
  TqvGridLevel* ownChild = level->Add();
  // A level with no owner, so no root can claim it when the tree is written.
  auto* foreign = New<TqvGridLevel>(nullptr);
  level->AddChild(foreign);
  std::vector<TComponent*> listed;
  // With the form as the root being written, only children the form owns are listed, and the
  // ownerless child is left out.
  level->GetChildren([&](TComponent* AChild) { listed.push_back(AChild); }, FForm);
  EXPECT_EQ(listed, std::vector<TComponent*>({ownChild}));
  // GetClass finds the class by its name, as reading a stream needs.
  EXPECT_NE(GetClass("TqvGridLevel"), nullptr) << "registered for streaming";
}

}  // namespace
