// The custom filter dialog of one column, and the test whether a filter fits it.
#include "editors/qvComboBox.h"
#include "editors/qvProgressBar.h"
#include "editors/qvRadioGroup.h"
#include "grid/qvFilterDialog.h"
#include "lookandfeel/qvButtons.h"
#include "platform/forms/StdCtrls.h"
#include "qvFilterControlTestSupport.h"
#include "support/CaseNames.h"
#include "support/MouseInput.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Complex filters

// One root entry: a condition (Second < 0) or a list of two conditions.
struct TEntry {
  // The item index of the first condition; the fixture adds the string item first and the integer
  // item second.
  Integer First;
  TqvFilterOperatorKind FirstKind;
  // A negative value makes the entry a single condition at the root; otherwise the entry is a list
  // holding both conditions.
  Integer Second = -1;
  TqvFilterOperatorKind SecondKind = okEqual;
  // Used only when the entry is a list.
  TqvFilterJoinKind Join = fjkAnd;
  bool ExtraInList = false;  // a third condition in the list
};

struct TComplexCase {
  // TCaseNameFromDescription uses this as the name of the generated test.
  const char* Name;
  TqvFilterJoinKind Root;
  std::vector<TEntry> Entries;
  // The expected answer of IsComplexFilter.
  bool Complex;
};

class ComplexFilter : public ::testing::TestWithParam<TComplexCase> {
 protected:
  ComplexFilter() {
    // The link has no owner; TOwned frees it with the fixture.
    Link = MakeOwned<TTestFilterLink>(nullptr);
    Link->AddItem(1, "A", TqvStringValueType::Class());
    Link->AddItem(2, "B", TqvIntegerValueType::Class());
  }
  TOwned<TTestFilterLink> Link;
};

TEST_P(ComplexFilter, Decides) {
  const TComplexCase& c = GetParam();
  TqvDataFilterCriteria* filter = Link->Filter();
  // The root's join is set before any entry is added.
  filter->GetRoot()->SetJoinKind(c.Root);
  for (const TEntry& e : c.Entries) {
    if (e.Second < 0) {
      // String values are used even on the integer item.
      filter->AddItem(nullptr, Link->Item(e.First), e.FirstKind, String("v"), "v");
      continue;
    }
    TqvFilterCriteriaItemList* list = filter->GetRoot()->AddItemList(e.Join);
    filter->AddItem(list, Link->Item(e.First), e.FirstKind, String("v"), "v");
    filter->AddItem(list, Link->Item(e.Second), e.SecondKind, String("w"), "w");
    if (e.ExtraInList) filter->AddItem(list, Link->Item(e.First), okEqual, String("x"), "x");
  }
  // IsComplexFilter must not change the filter, so the root count is compared before and after the
  // call.
  const Integer before = filter->GetRoot()->GetCount();
  EXPECT_EQ(c.Complex, IsComplexFilter(filter));
  EXPECT_EQ(before, filter->GetRoot()->GetCount());
}

// Reading the table: a filter counts as simple only under an AND root, with each column holding
// either one condition or one list of two conditions on that column joined by AND or OR. An OR
// root (even an empty one), NOT AND, a list over two columns, a third condition in a list, a
// second entry on a column, Between, InList or a relative date make it complex.
INSTANTIATE_TEST_SUITE_P(
    Filters, ComplexFilter,
    ::testing::Values(
        TComplexCase{"Empty", fjkAnd, {}, false},
        TComplexCase{"EmptyWithAnOrRoot", fjkOr, {}, true},
        TComplexCase{"OneConditionPerColumn", fjkAnd, {{0, okEqual}, {1, okLess}}, false},
        TComplexCase{"OneConditionPerColumnJoinedByOr", fjkOr, {{0, okEqual}, {1, okLess}}, true},
        TComplexCase{"TwoRootConditionsOnOneColumn", fjkAnd, {{0, okEqual}, {0, okNotEqual}}, true},
        TComplexCase{"PairJoinedByOr", fjkAnd, {{0, okLike, 0, okNotLike, fjkOr}}, false},
        TComplexCase{"PairJoinedByAndBesideAnotherColumn", fjkAnd, {{0, okGreater, 0, okLess, fjkAnd}, {1, okEqual}},
                     false},
        TComplexCase{"PairJoinedByNotAnd", fjkAnd, {{0, okGreater, 0, okLess, fjkNotAnd}}, true},
        TComplexCase{"PairOnTwoColumns", fjkAnd, {{0, okEqual, 1, okEqual, fjkOr}}, true},
        TComplexCase{"ListOfThree", fjkAnd, {{0, okEqual, 0, okEqual, fjkOr, true}}, true},
        TComplexCase{"PairAfterAConditionOnItsColumn", fjkAnd, {{0, okEqual}, {0, okLess, 0, okGreater, fjkOr}},
                     true},
        TComplexCase{"Between", fjkAnd, {{1, okBetween}}, true},
        TComplexCase{"PairWithAnInList", fjkAnd, {{0, okEqual, 0, okInList, fjkOr}}, true},
        TComplexCase{"RelativeDate", fjkAnd, {{1, okToday}}, true}),
    TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// The dialog, run modally and answered through its controls

class CustomFilterDialog : public TFilterControlTest {
 protected:
  void SetUp() override {
    TFilterControlTest::SetUp();
    // The fixture form is shown before any dialog opens over it.
    Show();
  }
  // Searches the screen's custom forms for the dialog. It returns null when none is open, which is
  // how steps tell whether the modal dialog is up.
  static TqvFilterDialog* Dialog() {
    for (Integer i = 0; i < Screen->GetCustomFormCount(); ++i)
      if (auto* dialog = As<TqvFilterDialog>(Screen->GetCustomForm(i))) return dialog;
    return nullptr;
  }
  static void PressOk() { QueueClick(Dialog()->GetOkButton()); }
  static void PressCancel() { QueueClick(Dialog()->GetCancelButton()); }
  // The value goes in as edit text, to be validated and converted when OK is pressed.
  static void SetValue(Integer AIndex, const String& AText) { Dialog()->GetValueEdit(AIndex)->SetEditValue(AText); }
  static String ValueText(Integer AIndex) { return VarToStr(Dialog()->GetValueEdit(AIndex)->GetEditValue()); }

  // Runs the dialog on the item with the steps; Shown counts the steps that found the dialog.
  bool Run(Integer AItemIndex, std::vector<std::function<void()>> ASteps, TqvLookAndFeel* ALookAndFeel = nullptr) {
    for (auto& step : ASteps)
      step = [this, step] {
        if (Dialog()) ++Shown;
        step();
      };
    // The steps are queued before the modal call, so they run from idle processing while the
    // dialog's loop waits.
    RunWhenIdle(std::move(ASteps));
    TTestFilterItem* item = Link->Item(AItemIndex);
    // The return value is the dialog's result: true after a successful OK, false on Cancel or when
    // no dialog opens.
    return ShowCustomFilterDialog(Link->Filter(), item, item->Properties.get(), item->Caption,
                                  Link->Controller->GetItemValueTypeClass(AItemIndex), ALookAndFeel);
  }
  TqvFilterCriteriaItem* RootCondition(Integer AIndex) const {
    // The cast assumes a condition at that root index, not a list.
    return static_cast<TqvFilterCriteriaItem*>(Link->Filter()->GetRoot()->GetItem(AIndex));
  }

  // Counts across all Run calls in a test, not per call.
  Integer Shown = 0;
};

TEST_F(CustomFilterDialog, AStringColumnPreselectsLikeAndShowsTheWildcardHints) {
  TqvFilterDialog* dialog = nullptr;
  const bool result = Run(0, {[&] {
    dialog = Dialog();
    EXPECT_EQ("Custom Filter", dialog->GetCaption());
    EXPECT_GE(dialog->GetClientWidth(), TqvFilterDialog::DefaultClientWidth) << "wider only for its texts";
    EXPECT_GE(dialog->GetClientHeight(), TqvFilterDialog::DefaultClientHeight);
    EXPECT_EQ("Show rows where:", dialog->GetTitleLabel()->GetCaption());
    // The column caption keeps a trailing space.
    EXPECT_EQ("Name ", dialog->GetColumnCaptionLabel()->GetCaption());
    EXPECT_EQ(froLike, dialog->GetOperator(0));
    EXPECT_EQ(froNone, dialog->GetOperator(1));
    EXPECT_TRUE(dialog->GetSingleLabel()->GetVisible());
    EXPECT_TRUE(dialog->GetSeriesLabel()->GetVisible());
    EXPECT_EQ("Use _ to represent any single character", dialog->GetSingleLabel()->GetCaption());
    EXPECT_EQ("Use % to represent any series of characters", dialog->GetSeriesLabel()->GetCaption());
    EXPECT_EQ("AND", dialog->GetAndButton()->GetCaption());
    EXPECT_TRUE(dialog->GetAndButton()->GetChecked());
    // Each value edit follows its operator combo directly in tab order.
    EXPECT_EQ(dialog->GetOperatorCombo(0)->GetTabOrder() + 1, dialog->GetValueEdit(0)->GetTabOrder());
    // Over the place holders (their height is the editor's own).
    for (Integer i = 0; i < 2; ++i) {
      const TRect r = dialog->GetValueEdit(i)->GetBoundsRect();
      // The value edits sit over the place holders at left 208 and width 193, with tops 46 and 96.
      EXPECT_EQ(208, r.Left);
      EXPECT_EQ(i == 0 ? 46 : 96, r.Top);
      EXPECT_EQ(193, r.Width());
    }
    PressCancel();
  }});
  // Cancel returns false and leaves the filter empty; Shown of 1 proves the step ran while the
  // dialog was open.
  EXPECT_FALSE(result);
  EXPECT_EQ(1, Shown);
  EXPECT_EQ(0, Link->Filter()->GetRoot()->GetCount());
}

// The hints and the buttons are laid out from their measured texts in the stored order and
// spacing: the longer hint ends a margin before OK, the buttons hold their captions at the right
// margin 7 pixels apart, the second hint lies below the first, and nothing leaves the dialog.
struct TFilterDialogFontCase {
  const char* Name;
  Integer FontHeight;
  // Lets gtest print the case by its name.
  friend void PrintTo(const TFilterDialogFontCase& c, std::ostream* os) { *os << c.Name; }
};

class CustomFilterDialogLayout : public CustomFilterDialog, public ::testing::WithParamInterface<TFilterDialogFontCase> {};

TEST_P(CustomFilterDialogLayout, FollowsTheMeasuredTexts) {
  TTestFilterItem* item = Link->Item(0);
  // The dialog is made and initialised without being run, so its bounds can be read directly; it
  // is freed at the end.
  auto* dialog = New<TqvFilterDialog>(nullptr);
  dialog->GetFont()->SetHeight(GetParam().FontHeight);
  dialog->Init(Link->Filter(), item, item->Properties.get(), item->Caption,
               Link->Controller->GetItemValueTypeClass(0), nullptr,
               GetFilterEditsController()->FindHelper(item->Properties->ClassType()));
  const TRect single = dialog->GetSingleLabel()->GetBoundsRect(), series = dialog->GetSeriesLabel()->GetBoundsRect();
  const TRect ok = dialog->GetOkButton()->GetBoundsRect(), cancel = dialog->GetCancelButton()->GetBoundsRect();
  TCanvas* canvas = dialog->GetCanvas();
  // The canvas must use the dialog's font, or the measured widths would not match the laid-out
  // labels.
  canvas->SetFont(dialog->GetFont());
  EXPECT_GE(single.Width(), canvas->TextWidth(dialog->GetSingleLabel()->GetCaption()));
  EXPECT_GE(series.Width(), canvas->TextWidth(dialog->GetSeriesLabel()->GetCaption()));
  EXPECT_GE(series.Top, single.Bottom) << "the hints do not overlap";
  EXPECT_GE(ok.Left, std::max(single.Right, series.Right) + 8) << "a margin between the hints and OK";
  // OK and Cancel sit 7 pixels apart, and Cancel ends 9 pixels from the client's right edge.
  EXPECT_EQ(cancel.Left - ok.Right, 7);
  EXPECT_EQ(dialog->GetClientWidth() - cancel.Right, 9);
  for (TqvButton* button : {dialog->GetOkButton(), dialog->GetCancelButton()})
    EXPECT_GE(button->GetWidth(), canvas->TextWidth(button->GetCaption())) << button->GetCaption();
  EXPECT_GE(dialog->GetClientWidth(), TqvFilterDialog::DefaultClientWidth);
  EXPECT_LE(series.Bottom, dialog->GetClientHeight());
  EXPECT_LE(ok.Bottom, dialog->GetClientHeight());
  Free(dialog);
}

INSTANTIATE_TEST_SUITE_P(Fonts, CustomFilterDialogLayout,
                         ::testing::Values(TFilterDialogFontCase{"Stored", -11}, TFilterDialogFontCase{"Large", -20}),
                         TCaseNameFromDescription());

TEST_F(CustomFilterDialog, ANumberColumnPreselectsEqualsWithoutHints) {
  Run(1, {[&] {
    EXPECT_EQ(froEquals, Dialog()->GetOperator(0));
    EXPECT_FALSE(Dialog()->GetSingleLabel()->GetVisible());
    EXPECT_FALSE(Dialog()->GetSeriesLabel()->GetVisible());
    PressCancel();
  }});
  EXPECT_EQ(1, Shown);
}

TEST_F(CustomFilterDialog, TheOperatorListFollowsUpAndDownAndTheHintsFollowIt) {
  Run(0, {[&] {
            Dialog()->GetOperatorCombo(0)->SetFocus();
            // Each key press is in a step of its own, so the combo handles it before the next step
            // checks the result. From Like, one step down gives Not Like and the next gives Blank.
            Headless::PressKey(VK_DOWN, ksNone);
          },
          [&] {
            EXPECT_EQ(froNotLike, Dialog()->GetOperator(0));
            EXPECT_TRUE(Dialog()->GetSingleLabel()->GetVisible());
            Headless::PressKey(VK_DOWN, ksNone);
          },
          [&] {
            EXPECT_EQ(froBlank, Dialog()->GetOperator(0));
            EXPECT_FALSE(Dialog()->GetSingleLabel()->GetVisible());
            EXPECT_FALSE(Dialog()->GetSeriesLabel()->GetVisible());
            PressCancel();
          }});
  // All three steps ran while the dialog was open.
  EXPECT_EQ(3, Shown);
}

TEST_F(CustomFilterDialog, OkWithoutASecondOperatorAddsOneConditionAndKeepsOtherColumns) {
  AddFilter(nullptr, 1, okGreater, 5, "5");
  AddFilter(nullptr, 0, okEqual, String("old"), "old");
  const bool result = Run(0, {[&] {
                                EXPECT_EQ(froEquals, Dialog()->GetOperator(0));
                                // The dialog loads the column's existing condition.
                                EXPECT_EQ("old", ValueText(0));
                                Dialog()->SetOperator(0, froLike);
                                SetValue(0, "a%");
                              },
                              [&] { PressOk(); }});
  EXPECT_TRUE(result);
  TqvFilterCriteriaItemList* root = Link->Filter()->GetRoot();
  EXPECT_EQ(fjkAnd, root->GetJoinKind());
  ASSERT_EQ(2, root->GetCount());
  // The other column's condition stays first; the edited column's old condition is gone and the
  // new one is appended after it.
  EXPECT_EQ(Link->Item(1), RootCondition(0)->GetItemLink());
  EXPECT_EQ(Link->Item(0), RootCondition(1)->GetItemLink());
  EXPECT_EQ(okLike, RootCondition(1)->GetOperatorKind());
  EXPECT_EQ(Variant(String("a%")), RootCondition(1)->GetValue());
  EXPECT_EQ("a%", RootCondition(1)->GetDisplayValue());
}

TEST_F(CustomFilterDialog, ASecondOperatorWithOrAddsAnOrListAndIsShownAgain) {
  const bool result = Run(0, {[&] {
                                Dialog()->SetOperator(0, froEquals);
                                SetValue(0, "a");
                                Dialog()->SetOperator(1, froNotEquals);
                                SetValue(1, "b");
                                Dialog()->GetOrButton()->SetChecked(true);
                              },
                              [&] { PressOk(); }});
  EXPECT_TRUE(result);
  TqvFilterCriteriaItemList* root = Link->Filter()->GetRoot();
  ASSERT_EQ(1, root->GetCount());
  // Two operators joined by OR become a single list at the root rather than two root conditions.
  ASSERT_TRUE(root->GetItem(0)->IsItemList());
  auto* list = static_cast<TqvFilterCriteriaItemList*>(root->GetItem(0));
  EXPECT_EQ(fjkOr, list->GetJoinKind());
  ASSERT_EQ(2, list->GetCount());
  auto* second = static_cast<TqvFilterCriteriaItem*>(list->GetItem(1));
  EXPECT_EQ(okNotEqual, second->GetOperatorKind());
  EXPECT_EQ(Variant(String("b")), second->GetValue());
  // The next dialog shows both conditions and the join.
  Run(0, {[&] {
    EXPECT_EQ(froEquals, Dialog()->GetOperator(0));
    EXPECT_EQ("a", ValueText(0));
    EXPECT_EQ(froNotEquals, Dialog()->GetOperator(1));
    EXPECT_EQ("b", ValueText(1));
    EXPECT_TRUE(Dialog()->GetOrButton()->GetChecked());
    PressCancel();
  }});
}

TEST_F(CustomFilterDialog, IsBlankStoresEqualToNullShownAsBlank) {
  EXPECT_TRUE(Run(0, {[&] {
                        Dialog()->SetOperator(0, froBlank);
                        // The typed value is ignored for Blank.
                        SetValue(0, "ignored");
                      },
                      [&] { PressOk(); }}));
  ASSERT_EQ(1, Link->Filter()->GetRoot()->GetCount());
  EXPECT_EQ(okEqual, RootCondition(0)->GetOperatorKind());
  EXPECT_TRUE(VarIsNull(RootCondition(0)->GetValue()));
  // Blank is stored as Equal with a null value, displayed as "blank".
  EXPECT_EQ("blank", RootCondition(0)->GetDisplayValue());
  // Shown again as "is blank".
  Run(0, {[&] {
    EXPECT_EQ(froBlank, Dialog()->GetOperator(0));
    PressCancel();
  }});
}

TEST_F(CustomFilterDialog, AnInvalidValueKeepsTheDialogOpenAndCancelChangesNothing) {
  AddFilter(nullptr, 1, okEqual, 3, "3");
  // "abc" is no valid value for the integer column.
  const bool result = Run(1, {[&] { SetValue(0, "abc"); },
                              [&] { PressOk(); },
                              [&] {
                                // The dialog is still open after OK, and focus is back on the bad
                                // value edit.
                                ASSERT_NE(nullptr, Dialog());
                                EXPECT_TRUE(Dialog()->GetValueEdit(0)->Focused());
                                PressCancel();
                              }});
  EXPECT_FALSE(result);
  ASSERT_FALSE(Errors.empty());
  // The fixture collects the error text shown.
  EXPECT_EQ("Invalid value", Errors.back());
  ASSERT_EQ(1, Link->Filter()->GetRoot()->GetCount());
  // Cancel keeps the original value 3.
  EXPECT_EQ(Variant(3), RootCondition(0)->GetValue());
}

TEST_F(CustomFilterDialog, AValueWithoutASecondOperatorIsNotAskedFor) {
  EXPECT_TRUE(Run(1, {[&] {
                        SetValue(0, "7");
                        // The second value is not validated while the second operator is empty, so
                        // OK succeeds without an error.
                        SetValue(1, "not a number");
                      },
                      [&] { PressOk(); }}));
  EXPECT_TRUE(Errors.empty());
  ASSERT_EQ(1, Link->Filter()->GetRoot()->GetCount());
  EXPECT_EQ(okEqual, RootCondition(0)->GetOperatorKind());
}

TEST_F(CustomFilterDialog, WildcardsAreAcceptedOnlyWithLikeAndTheTextStays) {
  AddFilter(nullptr, 0, okEqual, String("100%_x"), "100%_x");
  EXPECT_TRUE(Run(0, {[&] {
                        auto* properties = As<TqvCustomTextEditProperties>(Dialog()->GetValueEdit(0)->GetProperties());
                        ASSERT_NE(nullptr, properties);
                        EXPECT_EQ("100%_x", ValueText(0));
                        // Wildcard characters are not accepted while the operator is Equals.
                        EXPECT_FALSE(properties->GetValidChars().test('%'));
                        EXPECT_FALSE(properties->GetValidChars().test('_'));
                        Dialog()->SetOperator(0, froLike);
                        EXPECT_TRUE(properties->GetValidChars().test('%'));
                        EXPECT_TRUE(properties->GetValidChars().test('_'));
                        Dialog()->SetOperator(0, froEquals);
                        EXPECT_FALSE(properties->GetValidChars().test('%'));
                        // Switching operators changes only the accepted characters; the text
                        // already in the edit stays.
                        EXPECT_EQ("100%_x", ValueText(0));
                      },
                      [&] { PressOk(); }}));
  EXPECT_EQ(Variant(String("100%_x")), RootCondition(0)->GetValue());
}

TEST_F(CustomFilterDialog, TheLookAndFeelReachesEveryControl) {
  auto lookAndFeel = MakeOwned<TqvLookAndFeel>(nullptr);
  lookAndFeel->SetKind(lfUltraFlat);
  Run(
      0,
      {[&] {
        TqvFilterDialog* dialog = Dialog();
        for (Integer i = 0; i < 2; ++i) {
          // The look and feel passed to Run reaches every operator combo, value edit and button.
          EXPECT_EQ(lfUltraFlat, dialog->GetOperatorCombo(i)->GetStyle()->GetLookAndFeel()->GetKind());
          EXPECT_EQ(lfUltraFlat, dialog->GetValueEdit(i)->GetStyle()->GetLookAndFeel()->GetKind());
        }
        EXPECT_EQ(lfUltraFlat, dialog->GetAndButton()->GetLookAndFeel()->GetKind());
        EXPECT_EQ(lfUltraFlat, dialog->GetOrButton()->GetLookAndFeel()->GetKind());
        EXPECT_EQ(lfUltraFlat, dialog->GetOkButton()->GetLookAndFeel()->GetKind());
        EXPECT_EQ(lfUltraFlat, dialog->GetCancelButton()->GetLookAndFeel()->GetKind());
        PressCancel();
      }},
      lookAndFeel.get());
  EXPECT_EQ(1, Shown);
}

TEST_F(CustomFilterDialog, AComplexFilterOrAnUncoveredEditorOpensNothing) {
  AddFilter(nullptr, 0, okEqual, String("a"), "a");
  AddFilter(nullptr, 1, okEqual, 2, "2");
  Link->Filter()->GetRoot()->SetJoinKind(fjkOr);
  // Under an OR root the filter is complex, so no dialog opens, Run returns false, and the filter
  // is left as it was.
  EXPECT_FALSE(Run(0, {[&] { PressOk(); }}));
  EXPECT_EQ(fjkOr, Link->Filter()->GetRoot()->GetJoinKind());
  EXPECT_EQ(2, Link->Filter()->GetRoot()->GetCount());
  Link->Filter()->GetRoot()->SetJoinKind(fjkAnd);
  // An item edited with progress bar properties opens no dialog either.
  Link->AddItem(40, "Progress", TqvIntegerValueType::Class(), &TqvProgressBarProperties::StaticClass());
  EXPECT_FALSE(Run(3, {[&] { PressOk(); }}));
  // Shown stays 0 across both runs, so no step ever found a dialog.
  EXPECT_EQ(0, Shown);
  EXPECT_EQ(2, Link->Filter()->GetRoot()->GetCount());
}

}  // namespace
