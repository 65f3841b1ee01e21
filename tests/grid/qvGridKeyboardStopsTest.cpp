// A grid as a keyboard stop between two edits: Tab and Shift+Tab leave it forwards and backwards,
// from its view's window and from an open cell editor, in the table, banded and card views; a
// view that holds the keyboard without a focused record shows it by the focus rectangle on its
// first record, or where the first row would stand when it has none, and focuses and selects
// nothing by itself; a focused record shows as focused again when Shift+Tab comes back after Tab
// left an open editor.
#include "platform/forms/StdCtrls.h"
#include "qvGridViewKindsTestSupport.h"
#include "support/CaseNames.h"
#include "support/ControlPixels.h"
#include "support/KeyInput.h"
#include "support/MouseInput.h"

namespace {

// The edits stand right of the grid, one before it in the tab order and one after it.
class TGridBetweenEdits : public TGridViewKindsTest {
 protected:
  void SetUp() override {
    TGridViewKindsTest::SetUp();
    Headless::KeepShownPixels();
    Before = AddEdit(10);
    Before->SetTabOrder(0);
    After = AddEdit(40);
  }
  TEdit* AddEdit(Integer ATop) {
    auto* edit = New<TEdit>(FForm);
    edit->SetBounds(330, ATop, 100, 24);
    edit->SetParent(FForm);
    return edit;
  }
  // The view takes the keyboard by Tab from the edit before the grid.
  void TabIntoTheGrid(TqvCustomGridTableView* AView) {
    Before->SetFocus();
    Pump();
    Press(VK_TAB);
    ASSERT_TRUE(AView->GetSite()->Focused());
  }
  static TqvCustomGridRecordViewInfo* ShownRecord(TqvCustomGridTableView* AView, Integer APosition) {
    return AView->GetViewInfo()->GetRecordsViewInfo()->GetMadeItem(APosition);
  }
  // The screen shows the focus rectangle on the record shown at the position.
  static bool ShowsFocusOn(TqvCustomGridTableView* AView, Integer APosition) {
    TqvCustomGridRecordViewInfo* record = ShownRecord(AView, APosition);
    return record && ShowsFocusRect(AView->GetSite(), record->GetFocusRectBounds());
  }

  TEdit* Before = nullptr;
  TEdit* After = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Tab and Shift+Tab

// Where the keyboard is in the view: its window, with the first record focused, or that record's
// cell editor.
enum class TKeyboardIn { ViewWindow, CellEditor };

struct TGridTabCase {
  const char* Name;
  TGridViewKind Kind;
  TKeyboardIn From;
};

class GridTabKeys : public TGridBetweenEdits, public ::testing::WithParamInterface<TGridTabCase> {
 protected:
  void Enter(TqvCustomGridTableView* AView, TKeyboardIn AFrom) {
    AView->GetSite()->SetFocus();
    AView->GetController()->FocusRecord(0, false);
    Pump();
    if (AFrom == TKeyboardIn::CellEditor) Press(VK_F2);
  }
};

TEST_P(GridTabKeys, LeaveTheGridForwardsAndBackwards) {
  const TGridTabCase& c = GetParam();
  TqvCustomGridTableView* view = AddView(c.Kind);
  struct TStep {
    unsigned Shift;
    TEdit* Expected;
    const char* Name;
  };
  for (const TStep& step : {TStep{ksNone, After, "Tab"}, TStep{ksShift, Before, "Shift+Tab"}}) {
    Enter(view, c.From);
    ASSERT_EQ(view->GetController()->IsEditing(), c.From == TKeyboardIn::CellEditor) << step.Name;
    Press(VK_TAB, step.Shift);
    EXPECT_TRUE(step.Expected->Focused()) << step.Name;
    EXPECT_FALSE(FGrid->IsFocused()) << step.Name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Views, GridTabKeys,
    ::testing::Values(TGridTabCase{"table window", TGridViewKind::Table, TKeyboardIn::ViewWindow},
                      TGridTabCase{"table cell editor", TGridViewKind::Table, TKeyboardIn::CellEditor},
                      TGridTabCase{"banded window", TGridViewKind::Banded, TKeyboardIn::ViewWindow},
                      TGridTabCase{"banded cell editor", TGridViewKind::Banded, TKeyboardIn::CellEditor},
                      TGridTabCase{"card window", TGridViewKind::Card, TKeyboardIn::ViewWindow},
                      TGridTabCase{"card cell editor", TGridViewKind::Card, TKeyboardIn::CellEditor}),
    TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// The focus rectangle without a focused record

struct TViewKindCase {
  const char* Name;
  TGridViewKind Kind;
};

class GridFocusStandIn : public TGridBetweenEdits, public ::testing::WithParamInterface<TViewKindCase> {};

TEST_P(GridFocusStandIn, TheFirstRecordShowsTheKeyboardUntilARecordIsFocused) {
  TqvCustomGridTableView* view = AddView(GetParam().Kind);
  TqvCustomGridTableController* controller = view->GetController();
  Before->SetFocus();
  Pump();
  EXPECT_FALSE(ShowsFocusOn(view, 0)) << "before the view holds the keyboard";
  TabIntoTheGrid(view);
  EXPECT_TRUE(ShowsFocusOn(view, 0)) << "the view holds the keyboard";
  EXPECT_EQ(controller->GetFocusedRowIndex(), -1) << "nothing focused";
  EXPECT_EQ(view->GetDataController()->GetSelectedCount(), 0) << "nothing selected";
  Press(VK_TAB);
  ASSERT_TRUE(After->Focused());
  EXPECT_FALSE(ShowsFocusOn(view, 0)) << "the keyboard went";
  Press(VK_TAB, ksShift);
  ASSERT_TRUE(view->GetSite()->Focused());
  EXPECT_TRUE(ShowsFocusOn(view, 0)) << "the keyboard came back";
  Press(VK_NEXT);
  ASSERT_GT(controller->GetFocusedRowIndex(), 0) << "Page Down focused the last record shown";
  EXPECT_FALSE(ShowsFocusOn(view, 0)) << "the focused record shows the keyboard";
}

INSTANTIATE_TEST_SUITE_P(Views, GridFocusStandIn,
                         ::testing::Values(TViewKindCase{"table", TGridViewKind::Table},
                                           TViewKindCase{"banded", TGridViewKind::Banded},
                                           TViewKindCase{"card", TGridViewKind::Card}),
                         TCaseNameFromDescription());

class GridRowsFocusStandIn : public TGridBetweenEdits, public ::testing::WithParamInterface<TViewKindCase> {};

// The rows move by their pixels as they scroll: the rectangle stays on the first row only.
TEST_P(GridRowsFocusStandIn, StaysOnTheFirstRowAsTheRowsScroll) {
  TqvCustomGridTableView* view = AddView(GetParam().Kind, 30);
  TabIntoTheGrid(view);
  struct TStep {
    bool Forward;
    const char* Name;
  };
  for (const TStep& step : {TStep{true, "a row down"}, TStep{false, "a row up"}}) {
    view->GetController()->ScrollRecords(step.Forward, 1);
    Pump();
    EXPECT_TRUE(ShowsFocusOn(view, 0)) << step.Name;
    EXPECT_FALSE(ShowsFocusOn(view, 1)) << step.Name;
  }
  EXPECT_EQ(view->GetController()->GetFocusedRowIndex(), -1);
}

// As an empty list does.
TEST_P(GridRowsFocusStandIn, AViewWithoutRecordsShowsItWhereTheFirstRowWouldStand) {
  TqvCustomGridTableView* view = AddView(GetParam().Kind, 1);
  const TRect mark = ShownRecord(view, 0)->GetFocusRectBounds();
  view->GetDataController()->SetRecordCount(0);
  Pump();
  ASSERT_EQ(ShownRecord(view, 0), nullptr);
  TabIntoTheGrid(view);
  EXPECT_TRUE(ShowsFocusRect(view->GetSite(), mark)) << "the view holds the keyboard";
  Press(VK_TAB);
  ASSERT_TRUE(After->Focused());
  EXPECT_FALSE(ShowsFocusRect(view->GetSite(), mark)) << "the keyboard went";
}

INSTANTIATE_TEST_SUITE_P(Views, GridRowsFocusStandIn,
                         ::testing::Values(TViewKindCase{"table", TGridViewKind::Table},
                                           TViewKindCase{"banded", TGridViewKind::Banded}),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// The focused record when the keyboard comes back after an editor was left by Tab

class GridFocusAfterEditorTab : public TGridBetweenEdits, public ::testing::WithParamInterface<TViewKindCase> {
 protected:
  // What the screen shows of the record at the position.
  static std::vector<COLORREF> ShownRecordPixels(TqvCustomGridTableView* AView, Integer APosition) {
    std::vector<COLORREF> pixels;
    TqvCustomGridRecordViewInfo* record = ShownRecord(AView, APosition);
    if (!record) return pixels;
    const TRect r = record->GetBounds();
    for (Integer y = r.Top; y < r.Bottom; ++y)
      for (Integer x = r.Left; x < r.Right; ++x) pixels.push_back(ShownPixelOf(AView->GetSite(), {x, y}));
    return pixels;
  }
};

// The editor takes the keyboard from the view's window and Tab takes it out of the grid: the way
// back by Shift+Tab reaches the view's window, which shows its focused record as focused again.
TEST_P(GridFocusAfterEditorTab, ShiftTabBackShowsTheFocusedRecordAsFocused) {
  TqvCustomGridTableView* view = AddView(GetParam().Kind);
  TabIntoTheGrid(view);
  view->GetController()->FocusRecord(0, false);
  Pump();
  const std::vector<COLORREF> focused = ShownRecordPixels(view, 0);
  ASSERT_FALSE(focused.empty());
  Press(VK_F2);
  ASSERT_TRUE(view->GetController()->IsEditing());
  Type("r0c0");
  Press(VK_TAB);
  ASSERT_TRUE(After->Focused());
  ASSERT_FALSE(view->GetController()->IsEditing());
  EXPECT_TRUE(ShownRecordPixels(view, 0) != focused) << "the keyboard went";
  EXPECT_FALSE(ShowsFocusOn(view, 0)) << "the keyboard went";
  Press(VK_TAB, ksShift);
  ASSERT_TRUE(view->GetSite()->Focused());
  EXPECT_TRUE(ShownRecordPixels(view, 0) == focused) << "the keyboard came back";
  EXPECT_TRUE(ShowsFocusOn(view, 0)) << "the keyboard came back";
}

INSTANTIATE_TEST_SUITE_P(Views, GridFocusAfterEditorTab,
                         ::testing::Values(TViewKindCase{"table", TGridViewKind::Table},
                                           TViewKindCase{"banded", TGridViewKind::Banded},
                                           TViewKindCase{"card", TGridViewKind::Card}),
                         TCaseNameFromDescription());

}  // namespace
