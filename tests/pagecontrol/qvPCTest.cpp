// The tab control: selecting a tab (the TabIndex table, the veto, locked change events),
// styles chosen by number or by the look and feel, the property setters' layout requests, the
// stored selection re-applied after loading, and the defaults of a new control.
#include "PageControlTestSupport.h"
#include "lookandfeel/qvLookAndFeels.h"
#include "support/CaseNames.h"

namespace {

// Fixture: a tab control with tabs A, B and C whose OnChanging and OnChange handlers append to
// FLog, so a test can read which events fired and in what order. OnChanging answers with FAllow,
// so setting FAllow to false before a change vetoes it.
class TabControl : public TPageControlTest {
 protected:
  // The tabs are added before the handlers are attached, so adding them logs nothing. The veto
  // test shows the control already on index 0 after these adds.
  void SetUp() override {
    TPageControlTest::SetUp();
    FControl = NewTabControl();
    for (const char* c : {"A", "B", "C"}) FControl->GetTabs()->Add(c);
    FControl->OnChanging = [this](TObject*, bool& Allow) {
      FLog.push_back("changing");
      Allow = FAllow;
    };
    // The handler reads the index at the moment it fires, so the log holds the new index, for
    // example "change 2" after the third tab is selected.
    FControl->OnChange = [this](TObject*) { FLog.push_back("change " + std::to_string(FControl->GetTabIndex())); };
  }
  TqvCustomTabControl* FControl = nullptr;
  // Event names in firing order; tests compare the whole vector or clear it first.
  std::vector<std::string> FLog;
  // The answer OnChanging gives; true by default, so changes go through.
  bool FAllow = true;
};

// One row of the TabIndex table: the index passed to SetTabIndex, the index expected afterwards,
// and the exact event log expected; Name labels the case.
struct TTabIndexCase {
  const char* Name;
  Integer Value;
  Integer Expected;
  std::vector<std::string> Log;
};

class TabIndexTable : public TabControl, public ::testing::WithParamInterface<TTabIndexCase> {};

// Each case starts from tab 1 with an empty log. An ignored value therefore leaves index 1 and no
// events: 5 lies beyond the three tabs (0 to 2), and -2 lies below -1.
TEST_P(TabIndexTable, Selection) {
  FControl->SetTabIndex(1);
  FLog.clear();
  FControl->SetTabIndex(GetParam().Value);
  EXPECT_EQ(GetParam().Expected, FControl->GetTabIndex());
  EXPECT_EQ(GetParam().Log, FLog);
}

// Only -1 and an index other than the current one fire events, always "changing" before "change".
// Passing 1 again equals the current index and fires nothing.
INSTANTIATE_TEST_SUITE_P(Table, TabIndexTable,
                         ::testing::Values(TTabIndexCase{"BeyondTheTabsIsIgnored", 5, 1, {}},
                                           TTabIndexCase{"BelowMinusOneIsIgnored", -2, 1, {}},
                                           TTabIndexCase{"MinusOneDeselects", -1, -1, {"changing", "change -1"}},
                                           TTabIndexCase{"TheSameIndexDoesNothing", 1, 1, {}},
                                           TTabIndexCase{"AnotherTab", 2, 2, {"changing", "change 2"}}),
                         TCaseNameFromDescription());

// A veto keeps both the tab index and the visible active index at 0. OnChange is not called, so
// only the changing query is logged.
TEST_F(TabControl, AVetoChangesNothing) {
  FAllow = false;
  FControl->SetTabIndex(2);
  EXPECT_EQ(0, FControl->GetTabIndex());
  EXPECT_EQ(0, FControl->GetActiveVisibleIndex());
  EXPECT_EQ((std::vector<std::string>{"changing"}), FLog);
}

// Locks count up and unlocks count down: two locks need two unlocks. A third unlock stays at zero
// instead of going negative, so a single later lock locks again. While locked, SetTabIndex(2) goes
// through without asking OnChanging, so FAllow = false has no effect and the log stays empty.
TEST_F(TabControl, LockedChangeEventsAreNotFiredAndTheLockStaysAtZero) {
  FControl->LockChangeEvents();
  FControl->LockChangeEvents();
  EXPECT_TRUE(FControl->ChangeEventsLocked());
  FAllow = false;
  FControl->SetTabIndex(2);
  EXPECT_EQ(2, FControl->GetTabIndex()) << "no one is asked while locked";
  FControl->UnlockChangeEvents();
  EXPECT_TRUE(FControl->ChangeEventsLocked());
  FControl->UnlockChangeEvents();
  FControl->UnlockChangeEvents();
  EXPECT_FALSE(FControl->ChangeEventsLocked());
  FControl->LockChangeEvents();
  EXPECT_TRUE(FControl->ChangeEventsLocked()) << "one lock after too many unlocks locks again";
  EXPECT_TRUE(FLog.empty());
}

// While the parent form loads, SetTabIndex only stores the value: GetTabIndex reports 2 but the
// visible active index stays 0. EndLoading then applies it without firing either handler and
// leaves the change-event lock released.
TEST_F(TabControl, TheStoredSelectionIsAppliedAfterLoadingWithoutEvents) {
  TCustomForm* form = GetParentForm(FControl);
  form->BeginLoading();
  FControl->SetTabIndex(2);
  EXPECT_EQ(2, FControl->GetTabIndex());
  EXPECT_EQ(0, FControl->GetActiveVisibleIndex()) << "only stored while loading";
  form->EndLoading();
  EXPECT_EQ(2, FControl->GetTabIndex());
  EXPECT_EQ(2, FControl->GetActiveVisibleIndex());
  EXPECT_TRUE(FLog.empty());
  EXPECT_FALSE(FControl->ChangeEventsLocked());
}

// A control created with a null owner starts 289 by 193. It is a tab stop, accepts child controls,
// puts the navigator right-top and the tabs on top, has no selection (-1) and has the default
// style. The test frees it itself.
TEST_F(TabControl, ANewControlsDefaults) {
  auto* fresh = New<TqvCustomTabControl>(nullptr);
  EXPECT_EQ(289, fresh->GetWidth());
  EXPECT_EQ(193, fresh->GetHeight());
  EXPECT_TRUE(fresh->GetTabStop());
  EXPECT_TRUE(fresh->GetControlStyle() & csAcceptsControls);
  EXPECT_EQ(npRightTop, fresh->GetNavigatorPosition());
  EXPECT_EQ(tpTop, fresh->GetTabPosition());
  EXPECT_EQ(-1, fresh->GetTabIndex());
  EXPECT_EQ(qvPCDefaultStyle, fresh->GetStyle());
  Free(fresh);
}

// ------------------------------------------------------------------ styles

TEST_F(TabControl, AnUnregisteredStyleIsIgnored) {
  // Style 99 has no painter registered. Setting it keeps style 2 and the very same painter object,
  // so an unknown number neither changes the style nor rebuilds the painter.
  FControl->SetStyle(2);
  TqvPCCustomPainter* painter = FControl->GetPCPainter();
  FControl->SetStyle(99);
  EXPECT_EQ(2, FControl->GetStyle());
  EXPECT_EQ(painter, FControl->GetPCPainter());
}

// With style 0, GetStyle reads qvPCDefaultStyle and the painter follows the look-and-feel kind:
// flat for lfUltraFlat, tabs for lfStandard, flat buttons for lfFlat. Setting style 1 overrides
// this until style 0 is set again. Each kind change chooses the painter again only while the style
// is the default.
TEST_F(TabControl, StyleZeroFollowsTheLookAndFeelAndReadsZero) {
  FControl->GetLookAndFeel()->SetKind(lfUltraFlat);
  EXPECT_EQ(qvPCDefaultStyle, FControl->GetStyle());
  EXPECT_TRUE(FControl->GetPCPainter()->IsExactly<TqvPCFlatPainter>());
  FControl->SetStyle(1);
  EXPECT_EQ(1, FControl->GetStyle());
  EXPECT_TRUE(FControl->GetPCPainter()->IsExactly<TqvPCTabsPainter>());
  FControl->SetStyle(0);
  EXPECT_EQ(qvPCDefaultStyle, FControl->GetStyle());
  EXPECT_TRUE(FControl->GetPCPainter()->IsExactly<TqvPCFlatPainter>());
  FControl->GetLookAndFeel()->SetKind(lfStandard);
  EXPECT_TRUE(FControl->GetPCPainter()->IsExactly<TqvPCTabsPainter>()) << "a look-and-feel change chooses again";
  EXPECT_EQ(qvPCDefaultStyle, FControl->GetStyle());
  FControl->GetLookAndFeel()->SetKind(lfFlat);
  EXPECT_TRUE(FControl->GetPCPainter()->IsExactly<TqvPCFlatButtonsPainter>());
}

// Setting style 1 when the look and feel already produced a tabs painter keeps that painter object
// but still fixes the style. A later switch to lfUltraFlat therefore keeps the tabs painter
// instead of choosing the flat one.
TEST_F(TabControl, AStyleThatTheLookAndFeelAlreadyChoseIsStillFixed) {
  FControl->GetLookAndFeel()->SetKind(lfStandard);
  TqvPCCustomPainter* painter = FControl->GetPCPainter();
  ASSERT_TRUE(painter->IsExactly<TqvPCTabsPainter>());
  FControl->SetStyle(1);
  EXPECT_EQ(1, FControl->GetStyle());
  EXPECT_EQ(painter, FControl->GetPCPainter()) << "the same painter goes on";
  FControl->GetLookAndFeel()->SetKind(lfUltraFlat);
  EXPECT_TRUE(FControl->GetPCPainter()->IsExactly<TqvPCTabsPainter>());
}

// Fixed style 2 keeps its buttons painter under lfUltraFlat, where the default style would pick
// the flat painter.
TEST_F(TabControl, AFixedStyleStaysWhenTheLookAndFeelChanges) {
  FControl->SetStyle(2);
  FControl->GetLookAndFeel()->SetKind(lfUltraFlat);
  EXPECT_TRUE(FControl->GetPCPainter()->IsExactly<TqvPCButtonsPainter>());
}

// With the native style on, the default style picks the tabs painter even under lfUltraFlat, and
// that painter paints natively. After ThemeEngine::SetEnabled(false) and Pump(), the choice falls
// back to the flat painter for lfUltraFlat.
TEST_F(TabControl, WithTheNativeStyleAndTheTabThemeTheTabsPainterIsTheDefault) {
  FControl->GetLookAndFeel()->SetKind(lfUltraFlat);
  FControl->GetLookAndFeel()->SetNativeStyle(true);
  EXPECT_TRUE(FControl->GetPCPainter()->IsExactly<TqvPCTabsPainter>());
  EXPECT_TRUE(FControl->GetPCPainter()->IsNativePainting());
  ThemeEngine::SetEnabled(false);
  Pump();
  EXPECT_TRUE(FControl->GetPCPainter()->IsExactly<TqvPCFlatPainter>()) << "chosen again when the theme goes";
}

// ------------------------------------------------------------------ setters

struct TSetterCase {
  const char* Name;
  // Applies one property change to the control under test.
  std::function<void(TqvCustomTabControl*)> Change;
  // True when the change must lead to a new layout, which shows as tab 0 measured at 30 again.
  bool Layout;
};

// Derives from TPageControlTest rather than TabControl, so each case builds its own control
// without the logging handlers.
class TabSetters : public TPageControlTest, public ::testing::WithParamInterface<TSetterCase> {};

// Whether a layout ran shows in the measured widths: the painter's width is changed behind the
// layout's back and only a layout reads it again.
TEST_P(TabSetters, RequestALayoutOrNot) {
  // Two tabs of width 30 are added unrotated, using the test painter's style. Tab 0 is then set to
  // 7, and only a layout that measures again brings it back to 30.
  auto* control = NewTabControl();
  control->SetStyle(TFixedPainter::Style);
  control->SetRotate(false);
  AddTabs(control, {30, 30});
  control->GetTabs()->GetTab(0)->SetNormalWidth(7);
  GetParam().Change(control);
  // With Layout true the width must be 30 again; with Layout false it must still be 7.
  EXPECT_EQ(GetParam().Layout, VisibleTab(control, 0)->GetNormalWidth() == 30);
}

// No layout follows from re-setting tpTop, a negative image border, ragged right with a single
// line, the sort option alone, a rotated maximum while not rotating, owner draw or hot tracking.
// Every other change listed here requests one.
INSTANTIATE_TEST_SUITE_P(
    Table, TabSetters,
    ::testing::Values(TSetterCase{"MultiLine", [](auto* c) { c->SetMultiLine(true); }, true},
                      TSetterCase{"TabPosition", [](auto* c) { c->SetTabPosition(tpBottom); }, true},
                      TSetterCase{"SameTabPosition", [](auto* c) { c->SetTabPosition(tpTop); }, false},
                      TSetterCase{"TabWidth", [](auto* c) { c->SetTabWidth(5); }, true},
                      TSetterCase{"TabHeight", [](auto* c) { c->SetTabHeight(5); }, true},
                      TSetterCase{"NavigatorPosition", [](auto* c) { c->SetNavigatorPosition(npLeftTop); }, true},
                      TSetterCase{"ShowFrame", [](auto* c) { c->SetShowFrame(true); }, true},
                      TSetterCase{"ImageBorder", [](auto* c) { c->SetImageBorder(2); }, true},
                      TSetterCase{"NegativeImageBorder", [](auto* c) { c->SetImageBorder(-2); }, false},
                      TSetterCase{"RaggedRightInASingleLine", [](auto* c) { c->SetRaggedRight(true); }, false},
                      TSetterCase{"OptionsGoDialog", [](auto* c) { c->SetOptions(pcoBit(pcoGoDialog)); }, true},
                      TSetterCase{"OptionsSortOnly", [](auto* c) { c->SetOptions(pcoBit(pcoSort)); }, false},
                      TSetterCase{"MaxRotatedTabWidthWithoutRotate",
                                  [](auto* c) { c->SetMaxRotatedTabWidth(50); }, false},
                      TSetterCase{"OwnerDraw", [](auto* c) { c->SetOwnerDraw(true); }, false},
                      TSetterCase{"HotTrack", [](auto* c) { c->SetHotTrack(true); }, false}),
    TCaseNameFromDescription());

// The test painter's minimum is 25. A negative value is stored as 0, 10 is raised to 25, and 40 is
// kept, so 0 passes even though it is below the minimum.
TEST_F(TabControl, MaxRotatedTabWidthIsNeverNegativeNorBelowTheMinimum) {
  FControl->GetTabs()->Clear();
  FControl->SetStyle(TFixedPainter::Style);
  TFixedPainter::MinWidth = 25;
  FControl->SetMaxRotatedTabWidth(-4);
  EXPECT_EQ(0, FControl->GetMaxRotatedTabWidth());
  FControl->SetMaxRotatedTabWidth(10);
  EXPECT_EQ(25, FControl->GetMaxRotatedTabWidth());
  FControl->SetMaxRotatedTabWidth(40);
  EXPECT_EQ(40, FControl->GetMaxRotatedTabWidth());
}

// With rotation on, the row extent is the widest tab: 70 out of 30, 70 and 50. A maximum of 60
// caps it at 60, and the text then runs bottom to top.
TEST_F(TabControl, RotatedRowsAreAsThickAsTheWidestTabUpToTheMaximum) {
  FControl->GetTabs()->Clear();
  FControl->SetStyle(TFixedPainter::Style);
  AddTabs(FControl, {30, 70, 50});
  FControl->SetRotate(true);
  EXPECT_EQ(70, FControl->GetRowExtent());
  FControl->SetMaxRotatedTabWidth(60);
  EXPECT_EQ(60, FControl->GetRowExtent());
  EXPECT_EQ(ttoBottomToTop, FControl->GetTextOrientation());
}

}  // namespace
