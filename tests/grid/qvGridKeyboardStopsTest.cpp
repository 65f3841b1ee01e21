// A grid as a keyboard stop between two edits: Tab and Shift+Tab leave it forwards and backwards,
// from its view's window and from an open cell editor, in the table, banded and card views.
#include "platform/forms/StdCtrls.h"
#include "qvGridViewKindsTestSupport.h"
#include "support/CaseNames.h"
#include "support/KeyInput.h"

namespace {

// The edits stand right of the grid, one before it in the tab order and one after it.
class TGridBetweenEdits : public TGridViewKindsTest {
 protected:
  void SetUp() override {
    TGridViewKindsTest::SetUp();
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

}  // namespace
