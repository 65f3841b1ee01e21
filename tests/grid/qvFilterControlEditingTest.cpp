// Working in the builder: moving the focused element with keys, activating elements with keys
// and the mouse, hot tracking, the row menu, the value editor and the focus rectangle around it,
// and adding and removing rows and values.
#include "editors/qvComboBox.h"
#include "qvFilterControlTestSupport.h"
#include "support/CaseNames.h"
#include "support/EnumNames.h"
#include "support/FormActivation.h"

namespace {

// Adds readers for the builder's focused element: its row index, its hit kind and its value index,
// the last being used only by value-like elements.
class FilterEditing : public TFilterControlTest {
 protected:
  // The sample rows, as the tests below expect them: row 0 is the root, and row 1 is a Name
  // condition using like. Row 2 is an OR group holding row 3 and row 4. Row 3 is a Number
  // condition using between, with values 1 and 9. Row 4 is a condition with two list values, the
  // first being "a", followed by an add-value button.
  void MakeRows() {
    MakeSampleRows();
    Builder->SetFocus();
    // Processes pending messages so the builder really holds the focus before any key is pressed.
    Pump();
  }
  Integer FocusedRowIndex() { return Builder->IndexOfRow(Builder->GetFocusedInfo().Row); }
  TqvFilterHitKind FocusedKind() { return Builder->GetFocusedInfo().HitKind; }
  Integer FocusedValue() { return Builder->GetFocusedInfo().ValueIndex; }
  // Returns null when no editor is open, or when the open editor is not a text edit, such as the
  // combo used for check-box items.
  TqvCustomInnerTextEdit* EditorInner() const {
    auto* edit = As<TqvCustomTextEdit>(Builder->GetValueEditor());
    return edit ? As<TqvCustomInnerTextEdit>(edit->GetInnerControl()) : nullptr;
  }
};

// ---------------------------------------------------------------------------------------------
// Keys

struct TNavigationCase {
  const char* Name;
  // Also the add-condition button's row index is -1. Value is -1 for elements that carry no value
  // index.
  Integer Row;  // -1: the add-condition button
  TqvFilterHitKind Kind;
  Integer Value;
  BYTE Key;
  unsigned Shift;
  Integer ToRow;  // -1: the add-condition button (its row is the last one)
  TqvFilterHitKind ToKind;
  Integer ToValue;
};

class FilterNavigation : public FilterEditing, public ::testing::WithParamInterface<TNavigationCase> {};

TEST_P(FilterNavigation, MovesTheFocus) {
  const TNavigationCase& c = GetParam();
  MakeRows();
  // With WantTabs set, Tab and Shift+Tab move the focus inside the builder instead of leaving it.
  Builder->SetWantTabs(true);
  // A row of -1 becomes the last row's index, because the add-condition button belongs to the last
  // row. For example, with five sample rows it becomes 4.
  FocusElement(c.Row < 0 ? Builder->GetRowCount() - 1 : c.Row, c.Kind, c.Value);
  Press(c.Key, c.Shift);
  EXPECT_EQ(c.ToRow < 0 ? Builder->GetRowCount() - 1 : c.ToRow, FocusedRowIndex());
  EXPECT_EQ(HitKindName(c.ToKind), HitKindName(FocusedKind()));
  // Only value targets are compared by index. Other kinds have their index left at whatever the
  // builder holds.
  if (c.ToKind == fhkValue) {
    EXPECT_EQ(c.ToValue, FocusedValue());
  }
  // Moving the focus with keys must never open a value editor.
  EXPECT_EQ(nullptr, Builder->GetValueEditor());
}

// Worked example: Shift+Tab from row 4's button lands on row 3's value 1. That is because row 3 is
// a between condition, whose last element is its second value.
INSTANTIATE_TEST_SUITE_P(
    Keys, FilterNavigation,
    ::testing::Values(
        TNavigationCase{"RightOnAddConditionFocusesTheLastRow", -1, fhkAddCondition, -1, VK_RIGHT, ksNone, 4, fhkItem,
                        -1},
        TNavigationCase{"TabOnAddConditionDoesNothing", -1, fhkAddCondition, -1, VK_TAB, ksNone, -1, fhkAddCondition,
                        -1},
        TNavigationCase{"ShiftTabFromAButtonGoesToThePreviousRowsLastElement", 1, fhkButton, -1, VK_TAB, ksShift, 0,
                        fhkBoolOperator, -1},
        TNavigationCase{"ShiftTabFromTheRootsButtonDoesNothing", 0, fhkButton, -1, VK_TAB, ksShift, 0, fhkButton, -1},
        TNavigationCase{"ShiftTabIntoABetweenRowEndsOnItsLastValue", 4, fhkButton, -1, VK_TAB, ksShift, 3, fhkValue,
                        1},
        TNavigationCase{"ShiftTabFromAddConditionEndsOnTheAddValueButton", -1, fhkAddCondition, -1, VK_TAB, ksShift, 4,
                        fhkAddValue, 1},
        TNavigationCase{"DownOnTheLastRowFocusesAddCondition", 4, fhkItem, -1, VK_DOWN, ksNone, -1, fhkAddCondition,
                        -1},
        TNavigationCase{"UpFromAddConditionFocusesTheLastRow", -1, fhkAddCondition, -1, VK_UP, ksNone, 4, fhkItem, -1},
        TNavigationCase{"UpToAGroupFocusesItsBoolOperator", 3, fhkItem, -1, VK_UP, ksNone, 2, fhkBoolOperator, -1},
        TNavigationCase{"UpOnTheRootDoesNothing", 0, fhkBoolOperator, -1, VK_UP, ksNone, 0, fhkBoolOperator, -1},
        TNavigationCase{"RightFromTheButtonToTheItem", 1, fhkButton, -1, VK_RIGHT, ksNone, 1, fhkItem, -1},
        TNavigationCase{"RightFromTheItemToTheOperator", 1, fhkItem, -1, VK_RIGHT, ksNone, 1, fhkOperator, -1},
        TNavigationCase{"RightFromTheOperatorToTheFirstValue", 3, fhkOperator, -1, VK_RIGHT, ksNone, 3, fhkValue, 0},
        TNavigationCase{"RightFromTheLastValueStays", 1, fhkValue, 0, VK_RIGHT, ksNone, 1, fhkValue, 0},
        TNavigationCase{"TabFromTheLastValueGoesToTheNextRowsButton", 1, fhkValue, 0, VK_TAB, ksNone, 2, fhkButton,
                        -1},
        TNavigationCase{"RightFromAListsLastValueToTheAddValueButton", 4, fhkValue, 1, VK_RIGHT, ksNone, 4,
                        fhkAddValue, 1},
        TNavigationCase{"LeftFromTheAddValueButtonToItsValue", 4, fhkAddValue, 1, VK_LEFT, ksNone, 4, fhkValue, 1},
        TNavigationCase{"LeftFromTheFirstValueToTheOperator", 3, fhkValue, 0, VK_LEFT, ksNone, 3, fhkOperator, -1},
        TNavigationCase{"LeftFromTheSecondValueToTheFirst", 3, fhkValue, 1, VK_LEFT, ksNone, 3, fhkValue, 0},
        TNavigationCase{"LeftFromTheItemToTheButton", 1, fhkItem, -1, VK_LEFT, ksNone, 1, fhkButton, -1},
        TNavigationCase{"LeftFromAButtonStays", 1, fhkButton, -1, VK_LEFT, ksNone, 1, fhkButton, -1},
        TNavigationCase{"TabFromABoolOperatorGoesToTheNextRowsButton", 2, fhkBoolOperator, -1, VK_TAB, ksNone, 3,
                        fhkButton, -1},
        TNavigationCase{"TabFromTheLastRowsAddValueToAddCondition", 4, fhkAddValue, 1, VK_TAB, ksNone, -1,
                        fhkAddCondition, -1}),
    TCaseNameFromDescription());

// Without WantTabs, Tab hands the focus to the next control. The builder keeps its focused element
// kind for the moment the focus returns.
TEST_F(FilterEditing, WithoutWantTabsTabMovesToTheNextControl) {
  auto* other = Add<TEdit>(Form, Rect(10, 330, 100, 350));
  MakeRows();
  FocusElement(1, fhkItem);
  Press(VK_TAB);
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(fhkItem, FocusedKind());
}

// Shift+Tab leaves the builder backwards as Tab leaves it forwards, from the value editor too.
TEST_F(FilterEditing, WithoutWantTabsTheValueEditorLeavesForwardsAndBackwards) {
  auto* before = Add<TEdit>(Form, Rect(10, 330, 100, 350));
  // Tab order 0 puts this edit before the builder. The edit added afterwards follows the builder.
  before->SetTabOrder(0);
  auto* after = Add<TEdit>(Form, Rect(110, 330, 200, 350));
  MakeRows();
  struct TStep {
    unsigned Shift;
    TEdit* Expected;
    const char* Name;
  };
  for (const TStep& step : {TStep{ksNone, after, "Tab"}, TStep{ksShift, before, "Shift+Tab"}}) {
    // Each step focuses the builder again and reopens the editor, because the previous step left
    // the builder.
    Builder->SetFocus();
    FocusElement(3, fhkValue, 0);
    Type("7");
    ASSERT_TRUE(Builder->GetValueEditor() && Builder->GetValueEditor()->Focused()) << step.Name;
    Press(VK_TAB, step.Shift);
    EXPECT_TRUE(step.Expected->Focused()) << step.Name;
  }
}

// Ctrl+Tab always leaves the builder, even when WantTabs keeps a plain Tab inside it.
TEST_F(FilterEditing, CtrlTabLeavesEvenWithWantTabs) {
  auto* other = Add<TEdit>(Form, Rect(10, 330, 100, 350));
  MakeRows();
  Builder->SetWantTabs(true);
  FocusElement(1, fhkItem);
  Press(VK_TAB, ksCtrl);
  EXPECT_TRUE(other->Focused());
}

TEST_F(FilterEditing, InsertAddsAConditionToTheFocusedRowsGroup) {
  MakeRows();
  // Insert on row 3 appends a condition to the end of row 3's group, which makes it row 5. It gets
  // the focus on its item, and the item defaults to the first one, Name.
  FocusElement(3, fhkItem);
  Press(VK_INSERT);
  ASSERT_EQ(6, Builder->GetRowCount());
  EXPECT_EQ(Group(2), Condition(5)->Parent);
  EXPECT_EQ(5, FocusedRowIndex());
  EXPECT_EQ(fhkItem, FocusedKind());
  EXPECT_EQ("Name", Condition(5)->ItemText);
}

TEST_F(FilterEditing, EnterOnTheAddConditionButtonAddsToTheLastGroup) {
  MakeRows();
  FocusElement(4, fhkItem);
  // Down from the last row reaches the add-condition button, and Enter there adds to the last
  // row's group, not to the root.
  Press(VK_DOWN);
  Press(VK_RETURN);
  ASSERT_EQ(6, Builder->GetRowCount());
  EXPECT_EQ(Group(2), Condition(5)->Parent) << "the last row's group";
}

// ---------------------------------------------------------------------------------------------
// Removing

TEST_F(FilterEditing, RemovingTheOnlyConditionOfANestedGroupRemovesTheGroup) {
  AddFilter(nullptr, 0, okEqual, String("a"), "a");
  // Rows: 0 root, 1 the condition on "a", 2 the outer group, 3 the inner group, and 4 the inner
  // group's only condition, which makes five in all.
  TqvFilterCriteriaItemList* outer = Link->Filter()->GetRoot()->AddItemList(fjkAnd);
  TqvFilterCriteriaItemList* inner = outer->AddItemList(fjkOr);
  AddFilter(inner, 1, okEqual, 1, "1");
  Linked();
  Builder->SetFocus();
  ASSERT_EQ(5, Builder->GetRowCount());
  FocusElement(4, fhkItem);
  // Deleting the inner group's only condition leaves that group empty, so it goes too. The outer
  // group is then empty and goes as well, which drops five rows to two.
  Press(VK_DELETE, ksCtrl);
  ASSERT_EQ(2, Builder->GetRowCount()) << "both groups went with their last condition";
  EXPECT_EQ(1, FocusedRowIndex());
  EXPECT_EQ(fhkItem, FocusedKind());
  FocusElement(1, fhkOperator);
  // Ctrl+Delete works from the operator as well. With no conditions left, the focus falls back to
  // the root's bool operator.
  Press(VK_DELETE, ksCtrl);
  EXPECT_EQ(1, Builder->GetRowCount());
  EXPECT_EQ(0, FocusedRowIndex());
  EXPECT_EQ(fhkBoolOperator, FocusedKind());
  Press(VK_DELETE, ksCtrl);
  EXPECT_EQ(1, Builder->GetRowCount()) << "the root stays";
}

TEST_F(FilterEditing, CtrlDeleteOnAListValueRemovesTheValueThenTheRow) {
  MakeRows();
  FocusElement(4, fhkValue, 1);
  // Ctrl+Delete on the second list value removes only that value and focuses the first one. With a
  // single value left, the next Ctrl+Delete removes the whole row, and the focus moves up to row
  // 3.
  Press(VK_DELETE, ksCtrl);
  ASSERT_EQ(1, Condition(4)->Values->GetCount());
  EXPECT_EQ(Variant(String("a")), Condition(4)->Values->GetValue(0)->Value);
  EXPECT_EQ(fhkValue, FocusedKind());
  EXPECT_EQ(0, FocusedValue());
  Press(VK_DELETE, ksCtrl);
  EXPECT_EQ(4, Builder->GetRowCount());
  EXPECT_EQ(3, FocusedRowIndex());
}

// ---------------------------------------------------------------------------------------------
// The value editor

TEST_F(FilterEditing, TypingOnAValueOpensItsEditorWithTheCharacter) {
  MakeRows();
  FocusElement(3, fhkValue, 0);
  // The typed character opens the editor, which is a child of the builder, and seeds the editor's
  // text with that character. Enter then stores the whole text "75" and hands the focus back to
  // the builder.
  Type("7");
  ASSERT_NE(nullptr, Builder->GetValueEditor());
  EXPECT_EQ(fesValueEditor, Builder->GetEditState());
  EXPECT_EQ(Builder, Builder->GetValueEditor()->GetParent());
  ASSERT_NE(nullptr, EditorInner());
  EXPECT_EQ("7", EditorInner()->GetText());
  Type("5");
  Press(VK_RETURN);
  EXPECT_EQ(nullptr, Builder->GetValueEditor());
  EXPECT_EQ(fesNone, Builder->GetEditState());
  EXPECT_TRUE(Builder->Focused());
  EXPECT_EQ(Variant(String("75")), Condition(3)->Values->GetValue(0)->Value);
  EXPECT_EQ("75", Condition(3)->Values->GetValue(0)->ValueText);
}

TEST_F(FilterEditing, EscapeKeepsThePreviousValue) {
  MakeRows();
  FocusElement(3, fhkValue, 1);
  // The "4" typed over the second value of the between row is dropped by Escape, so the stored 9
  // stays.
  Type("4");
  ASSERT_NE(nullptr, Builder->GetValueEditor());
  Press(VK_ESCAPE);
  EXPECT_EQ(nullptr, Builder->GetValueEditor());
  EXPECT_TRUE(Builder->Focused());
  EXPECT_EQ(Variant(9), Condition(3)->Values->GetValue(1)->Value);
}

TEST_F(FilterEditing, AnInvalidValueKeepsTheEditorOpen) {
  MakeRows();
  FocusElement(3, fhkValue, 0);
  // "x" is not accepted for the number item. Enter reports the error and keeps the editor open and
  // focused, and the stored 1 is untouched.
  Type("x");
  Press(VK_RETURN);
  ASSERT_FALSE(Errors.empty());
  EXPECT_EQ("Invalid value", Errors.back());
  ASSERT_NE(nullptr, Builder->GetValueEditor());
  EXPECT_TRUE(Builder->GetValueEditor()->Focused());
  EXPECT_EQ(Variant(1), Condition(3)->Values->GetValue(0)->Value);
}

TEST_F(FilterEditing, WildcardsInOtherOperatorsValuesAreKept) {
  AddFilter(nullptr, 0, okEqual, String("a"), "a");
  Linked();
  Builder->SetFocus();
  FocusElement(1, fhkValue, 0);
  Press(VK_RETURN);
  ASSERT_NE(nullptr, EditorInner());
  // Clears the text so that only the typed characters end up in the value. With equals, % and _
  // are stored as the literal text.
  EditorInner()->SetText("");
  Type("100%_x");
  EXPECT_EQ("100%_x", EditorInner()->GetText());
  Press(VK_RETURN);
  EXPECT_EQ(Variant(String("100%_x")), Condition(1)->Values->GetValue(0)->Value);
  // Only the accepted characters follow the operator.
  auto* properties = As<TqvCustomTextEditProperties>(Builder->GetInplaceEditList()->Items(0).Edit->GetProperties());
  ASSERT_NE(nullptr, properties);
  EXPECT_FALSE(properties->GetValidChars().test('%'));
  // Changing the operator to like and pressing Enter reopens the editor. The same pooled
  // properties now accept the wildcard characters, and the text is kept as it was.
  Condition(1)->Operator = froLike;
  Press(VK_RETURN);
  EXPECT_TRUE(properties->GetValidChars().test('%'));
  EXPECT_TRUE(properties->GetValidChars().test('_'));
  EXPECT_EQ("100%_x", EditorInner()->GetText());
}

TEST_F(FilterEditing, UpAndDownStoreAndMoveOn) {
  MakeRows();
  FocusElement(1, fhkValue, 0);
  Press(VK_RETURN);
  ASSERT_NE(nullptr, EditorInner());
  EditorInner()->SetText("");
  Type("y");
  // Down first stores the open value, then moves the focus to the next row, as it does when no
  // editor is open.
  Press(VK_DOWN);
  EXPECT_EQ(nullptr, Builder->GetValueEditor());
  EXPECT_EQ(Variant(String("y")), Condition(1)->Values->GetValue(0)->Value);
  EXPECT_EQ(2, FocusedRowIndex());
}

TEST_F(FilterEditing, LeavingTheBuilderStoresTheOpenValue) {
  auto* other = Add<TEdit>(Form, Rect(10, 330, 100, 350));
  MakeRows();
  FocusElement(3, fhkValue, 1);
  Type("3");
  // Moving the focus to another control stores the open value, and the editor closes before the
  // other control takes the focus.
  other->SetFocus();
  Pump();
  EXPECT_EQ(nullptr, Builder->GetValueEditor());
  EXPECT_EQ(Variant(String("3")), Condition(3)->Values->GetValue(1)->Value);
  EXPECT_TRUE(other->Focused());
}

TEST_F(FilterEditing, LeavingWithAnInvalidValueTakesTheFocusBack) {
  auto* other = Add<TEdit>(Form, Rect(10, 330, 100, 350));
  MakeRows();
  FocusElement(3, fhkValue, 0);
  Type("x");
  // A click elsewhere with an invalid value reports the error and takes the focus back to the
  // editor, keeping the old value.
  Click(other, {5, 5});
  ASSERT_FALSE(Errors.empty());
  EXPECT_EQ("Invalid value", Errors.back());
  ASSERT_NE(nullptr, Builder->GetValueEditor());
  EXPECT_TRUE(Builder->GetValueEditor()->Focused());
  EXPECT_EQ(Variant(1), Condition(3)->Values->GetValue(0)->Value);
  EditorInner()->SetText("");
  Type("4");
  // Past the double-click time: a second click on the edit is a click of its own.
  Wait(1000);
  Click(other, {5, 5});
  EXPECT_EQ(nullptr, Builder->GetValueEditor());
  EXPECT_EQ(Variant(String("4")), Condition(3)->Values->GetValue(0)->Value);
}

TEST_F(FilterEditing, AnotherItemClosesTheOpenEditorBeforeItsPoolGoes) {
  MakeRows();
  FocusElement(1, fhkValue, 0);
  Type("z");
  ASSERT_NE(nullptr, Builder->GetValueEditor());
  ASSERT_EQ(1, Builder->GetInplaceEditList()->Count());
  // Choosing another item for row 1 closes the open editor and empties the pool of in-place
  // editors. The next value edit then builds a fresh editor from the pool.
  Condition(1)->SetItemIndex(2);
  EXPECT_EQ(nullptr, Builder->GetValueEditor());
  EXPECT_EQ(0, Builder->GetInplaceEditList()->Count());
  Pump();
  FocusElement(1, fhkValue, 0);
  Type("w");
  ASSERT_NE(nullptr, Builder->GetValueEditor()) << "a new pooled editor opens";
  Press(VK_RETURN);
  EXPECT_EQ(Variant(String("w")), Condition(1)->Values->GetValue(0)->Value);
}

TEST_F(FilterEditing, CtrlInsertInTheEditorStoresAndAddsARow) {
  MakeRows();
  FocusElement(1, fhkValue, 0);
  Type("q");
  // Ctrl+Insert in the editor stores "q" and adds a condition, taking the sample's five rows to
  // six.
  Press(VK_INSERT, ksCtrl);
  EXPECT_EQ(nullptr, Builder->GetValueEditor());
  EXPECT_EQ(Variant(String("q")), Condition(1)->Values->GetValue(0)->Value);
  EXPECT_EQ(6, Builder->GetRowCount());
}

// ---------------------------------------------------------------------------------------------
// The focus rectangle around the open value editor shows while the builder or its editor holds
// the keyboard, whichever way the editor took it and whichever way it went.

enum TEditorFocusArrival { efaTyping, efaClick, efaActivation };
enum TEditorFocusDeparture { efdDeactivation, efdOtherForm };

std::string EditorArrivalName(TEditorFocusArrival A) {
  return NameOf(A, {QJ_NAMED(efaTyping), QJ_NAMED(efaClick), QJ_NAMED(efaActivation)});
}
std::string EditorDepartureName(TEditorFocusDeparture D) {
  return NameOf(D, {QJ_NAMED(efdDeactivation), QJ_NAMED(efdOtherForm)});
}

struct TEditorFocusCase {
  const char* Name;
  TEditorFocusArrival Arrival;
  TEditorFocusDeparture Departure;
  friend std::ostream& operator<<(std::ostream& os, const TEditorFocusCase& c) {
    return os << EditorArrivalName(c.Arrival) << " then " << EditorDepartureName(c.Departure);
  }
};

class FilterEditorFocus : public FilterEditing, public ::testing::WithParamInterface<TEditorFocusCase> {
 protected:
  // Three ways to reach the editor: typing on row 3's first value; clicking that value's centre;
  // or typing, then deactivating the form and activating it again, so that the focus comes back
  // through activation.
  void Arrive(TEditorFocusArrival AArrival) {
    switch (AArrival) {
      case efaTyping:
        FocusElement(3, fhkValue, 0);
        Type("7");
        return;
      case efaClick: Click(Builder, RectCentre(Condition(3)->Values->GetValue(0)->ValueRect)); return;
      case efaActivation:
        FocusElement(3, fhkValue, 0);
        Type("7");
        DeactivateAndUncover(Form->GetHandle());
        WinInput::NativeActivated(Form->GetHandle(), true);
        Pump();
        return;
    }
  }
  // The focus goes either by the form being deactivated, or by another form being shown to its
  // right and taking the activation.
  void Depart(TEditorFocusDeparture ADeparture) {
    switch (ADeparture) {
      case efdDeactivation:
        WinInput::NativeActivated(Form->GetHandle(), false);
        Pump();
        return;
      case efdOtherForm: {
        TForm* other = NewForm(100, 80);
        other->SetLeft(600);
        TqvControlsTest::Show(other);
        return;
      }
    }
  }
  // True only while an editor is open and holds the focus itself.
  bool EditorHoldsTheKeyboard() const {
    TqvCustomEdit* editor = Builder->GetValueEditor();
    return editor && editor->Focused();
  }
  // The rectangle lies one pixel around the value, around the editor that covers the value.
  bool ShowsTheFocusRect() const { return ShowsFocusRect(Builder, Builder->GetViewInfo()->FocusRect); }
};

TEST_P(FilterEditorFocus, TheRectangleAroundTheEditorShowsWhileItHoldsTheKeyboard) {
  const TEditorFocusCase& c = GetParam();
  Headless::KeepShownPixels();
  MakeRows();
  Arrive(c.Arrival);
  ASSERT_TRUE(EditorHoldsTheKeyboard());
  EXPECT_TRUE(ShowsTheFocusRect()) << "after the focus came";
  Depart(c.Departure);
  // The editor stays open after the focus has gone; only the rectangle around it must hide.
  ASSERT_NE(nullptr, Builder->GetValueEditor());
  ASSERT_FALSE(EditorHoldsTheKeyboard());
  EXPECT_FALSE(ShowsTheFocusRect()) << "after the focus went";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FilterEditorFocus,
    ::testing::Values(TEditorFocusCase{"typing opens it, the form deactivated", efaTyping, efdDeactivation},
                      TEditorFocusCase{"a click opens it, another form activated", efaClick, efdOtherForm},
                      TEditorFocusCase{"the activation coming back, the form deactivated", efaActivation,
                                       efdDeactivation}),
    TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Mouse

TEST_F(FilterEditing, ClickingElementsActivatesThem) {
  MakeRows();
  // Clicking row 4's add-value button adds a third value and focuses it at index 2. Clicking the
  // add-condition button adds a sixth row, and clicking a value opens its editor on that row.
  Click(Builder, RectCentre(Condition(4)->Values->AddButtonRect));
  ASSERT_EQ(3, Condition(4)->Values->GetCount());
  EXPECT_EQ(fhkValue, FocusedKind());
  EXPECT_EQ(2, FocusedValue());
  Click(Builder, RectCentre(Builder->GetViewInfo()->AddConditionRect));
  EXPECT_EQ(6, Builder->GetRowCount());
  Click(Builder, RectCentre(Condition(1)->Values->GetValue(0)->ValueRect));
  ASSERT_NE(nullptr, Builder->GetValueEditor());
  EXPECT_EQ(1, FocusedRowIndex());
}

TEST_F(FilterEditing, HoverHighlightsButtonsAndValuesWithAHandCursor) {
  MakeRows();
  // Hovering a button makes it hot and shows the hand cursor. Moving to another button returns the
  // first to normal, and moving over the root's caption clears the hot state and restores the
  // default cursor.
  MoveTo(Builder, RectCentre(Condition(1)->ButtonRect));
  EXPECT_EQ(qvbsHot, Condition(1)->ButtonState);
  EXPECT_EQ(crHandPoint, Builder->GetCursor());
  MoveTo(Builder, RectCentre(Builder->GetViewInfo()->AddConditionRect));
  EXPECT_EQ(qvbsNormal, Condition(1)->ButtonState);
  EXPECT_EQ(qvbsHot, Builder->GetViewInfo()->ButtonState);
  MoveTo(Builder, RectCentre(Builder->GetRootRow()->CaptionRect));
  EXPECT_EQ(qvbsNormal, Builder->GetViewInfo()->ButtonState);
  EXPECT_EQ(crDefault, Builder->GetCursor());
}

TEST_F(FilterEditing, WithoutALinkNothingOpensOrIsAdded) {
  // Without a link the builder has only its root row. Insert, Enter and a click on the root's
  // button add nothing and open neither a menu nor a list.
  Show();
  Builder->SetFocus();
  Pump();
  Press(VK_INSERT);
  Press(VK_RETURN);
  Click(Builder, RectCentre(Builder->GetRootRow()->ButtonRect));
  EXPECT_EQ(1, Builder->GetRowCount());
  EXPECT_EQ(fesNone, Builder->GetEditState());
}

// ---------------------------------------------------------------------------------------------
// Row menu

TEST_F(FilterEditing, TheRowMenuAddsConditionsAndGroups) {
  MakeRows();
  FocusElement(1, fhkButton);
  TqvFilterRowEditState during = fesNone;
  // These steps run while the row menu's own loop waits, so the edit state they read is the state
  // during the menu. Two Downs and a Return choose the entry that adds a group.
  RunWhenIdle({[&] {
                 during = Builder->GetEditState();
                 Headless::PressKey(VK_DOWN);
               },
               [] { Headless::PressKey(VK_DOWN); }, [] { Headless::PressKey(VK_RETURN); }});
  // Enter on row 1's button opens the menu, and the call returns once the queued steps have closed
  // it. The new group is added beside row 1 under the root and starts with a condition of its own,
  // which gets the focus.
  Press(VK_RETURN);
  EXPECT_EQ(fesRowMenu, during);
  EXPECT_EQ(fesNone, Builder->GetEditState());
  ASSERT_EQ(7, Builder->GetRowCount()) << "a group with its first condition";
  EXPECT_TRUE(Builder->GetRow(5)->IsGroup());
  EXPECT_EQ(Builder->GetRootRow(), Builder->GetRow(5)->Parent);
  EXPECT_EQ(6, FocusedRowIndex());
}

TEST_F(FilterEditing, TheRootsMenuClearsAll) {
  MakeRows();
  FocusElement(0, fhkButton);
  String caption;
  bool separator = false;
  RunWhenIdle({[&] {
                 // The root's menu has a visible separator at index 2 and Clear All at index 3. Up
                 // and Return choose Clear All, which leaves only the root and empty criteria.
                 TMenuItem* items = Builder->GetMenu()->GetItems();
                 caption = items->GetItem(3)->GetCaption();
                 separator = items->GetItem(2)->GetVisible();
                 Headless::PressKey(VK_UP);
               },
               [] { Headless::PressKey(VK_RETURN); }});
  Press(VK_RETURN);
  EXPECT_EQ("Clear &All", caption);
  EXPECT_TRUE(separator);
  EXPECT_EQ(1, Builder->GetRowCount());
  EXPECT_TRUE(Builder->GetCriteria()->IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// Lists

struct TListCase {
  const char* Name;
  Integer Row;
  TqvFilterHitKind Kind;
  std::vector<BYTE> Keys;  // pressed in the open list
  const char* Shown;       // the list's text as it opens: the element's
  const char* Text;        // the element's text afterwards
  TqvFilterHitKind ToKind;
  Integer Values;          // the condition's values afterwards (-1: a group)
};

class FilterLists : public FilterEditing, public ::testing::WithParamInterface<TListCase> {};

// Enter opens a dropped-down combo over the focused element, showing the element's text. The keys
// choose an entry, and closing the list applies it and returns the focus to the builder without
// errors.
TEST_P(FilterLists, ChooseAndApplyAsTheListCloses) {
  const TListCase& c = GetParam();
  MakeRows();
  FocusElement(c.Row, c.Kind);
  Press(VK_RETURN);
  TqvComboBox* combo = Builder->GetCombo();
  EXPECT_EQ(c.Kind == fhkItem ? fesItemList : c.Kind == fhkOperator ? fesOperatorList : fesBoolOperatorList,
            Builder->GetEditState());
  ASSERT_TRUE(combo->GetVisible());
  EXPECT_TRUE(combo->GetDroppedDown());
  EXPECT_EQ(c.Shown, combo->GetText());
  const TRect element = c.Kind == fhkItem       ? Condition(c.Row)->ItemRect
                        : c.Kind == fhkOperator ? Condition(c.Row)->OperatorRect
                                                : Group(c.Row)->BoolOperatorRect;
  // The combo is placed exactly over the element, at the element's top-left corner.
  EXPECT_EQ(element.TopLeft(), combo->GetBoundsRect().TopLeft());
  for (BYTE key : c.Keys) Press(key);
  EXPECT_EQ(fesNone, Builder->GetEditState());
  EXPECT_FALSE(combo->GetVisible());
  EXPECT_TRUE(Builder->Focused());
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(HitKindName(c.ToKind), HitKindName(FocusedKind()));
  // A Values of -1 marks a group case, so only the group's bool operator text is checked.
  if (c.Values < 0) {
    EXPECT_EQ(c.Text, Group(c.Row)->BoolOperatorText);
    return;
  }
  TqvConditionViewInfo* condition = Condition(c.Row);
  EXPECT_EQ(c.Text, c.Kind == fhkItem ? condition->ItemText : condition->OperatorText);
  EXPECT_EQ(c.Values, condition->Values->GetCount());
}

INSTANTIATE_TEST_SUITE_P(
    Elements, FilterLists,
    ::testing::Values(
        // Another item starts operator and values anew: equals for a number, like for a text.
        TListCase{"ItemNumber", 1, fhkItem, {VK_DOWN, VK_RETURN}, "Name", "Number", fhkOperator, 1},
        TListCase{"ItemRemark", 3, fhkItem, {VK_DOWN, VK_RETURN}, "Number", "Remark", fhkOperator, 1},
        // Between to equals keeps the first value; the first value takes the focus.
        TListCase{"OperatorEquals", 3, fhkOperator, {VK_PRIOR, VK_RETURN}, "between", "equals", fhkValue, 1},
        TListCase{"OperatorNotBetweenKeepsBoth", 3, fhkOperator, {VK_DOWN, VK_RETURN}, "between", "not between",
                  fhkValue, 2},
        TListCase{"OperatorIsBlankHasNoValueToFocus", 1, fhkOperator, {VK_DOWN, VK_DOWN, VK_RETURN}, "like",
                  "is blank", fhkOperator, 1},
        TListCase{"BoolOperatorNotOr", 2, fhkBoolOperator, {VK_DOWN, VK_DOWN, VK_RETURN}, "OR", "NOT OR",
                  fhkBoolOperator, -1},
        TListCase{"SpaceChoosesLikeEnter", 2, fhkBoolOperator, {VK_DOWN, VK_SPACE}, "OR", "NOT AND",
                  fhkBoolOperator, -1},
        TListCase{"EscapeChangesNothing", 2, fhkBoolOperator, {VK_DOWN, VK_ESCAPE}, "OR", "OR", fhkBoolOperator,
                  -1}),
    TCaseNameFromDescription());

TEST_F(FilterEditing, ACheckBoxItemsValueIsChosenFromItsTextsAndShownByThem) {
  // The Flag item becomes index 3 and uses check-box properties. Its condition gets the check-box
  // helper and that helper's operator set, and its value editor is a two-line combo.
  Link->AddItem(40, "Flag", TqvBooleanValueType::Class(), &TqvCheckBoxProperties::StaticClass());
  auto* check = As<TqvCheckBoxProperties>(Link->Item(3)->Properties.get());
  AddFilter(nullptr, 3, okEqual, check->GetValueChecked(), check->GetDisplayText(check->GetValueChecked()));
  Linked();
  Builder->SetFocus();
  Pump();
  TqvConditionViewInfo* condition = Condition(1);
  EXPECT_EQ(TqvFilterCheckBoxHelper::Class(), condition->EditorHelper);
  EXPECT_EQ(TqvFilterCheckBoxHelper::Class()->GetOperators(check, true), condition->SupportedOperators);
  FocusElement(1, fhkValue, 0);
  Press(VK_RETURN);
  auto* combo = As<TqvComboBox>(Builder->GetValueEditor());
  ASSERT_NE(nullptr, combo);
  EXPECT_EQ(2, combo->GetProperties()->GetItems()->GetCount());
  // Index 0 is the line for the checked value the filter was built with.
  EXPECT_EQ(0, combo->GetItemIndex()) << "the checked value";
  // The list is dropped down and the other line chosen; Enter then stores it.
  Press(VK_F4);
  ASSERT_TRUE(combo->GetDroppedDown());
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_EQ(1, combo->GetItemIndex());
  // The first Return only closes the dropped-down list. This second one stores the chosen line as
  // the unchecked value and its display text.
  Press(VK_RETURN);
  EXPECT_EQ(nullptr, Builder->GetValueEditor());
  EXPECT_TRUE(VarEqualsExact(check->GetValueUnchecked(), condition->Values->GetValue(0)->Value));
  const String unchecked = check->GetDisplayText(check->GetValueUnchecked());
  EXPECT_EQ(unchecked, condition->Values->GetValue(0)->ValueText);
  // Written back with the text the row shows.
  ASSERT_TRUE(Builder->WriteCriteria());
  auto* item = static_cast<TqvFilterCriteriaItem*>(Builder->GetCriteria()->GetRoot()->GetItem(0));
  EXPECT_EQ(unchecked, item->GetDisplayValue());
}

TEST_F(FilterEditing, TheItemListOffersOnlyFilterableItems) {
  Link->AddItem(40, "Flag", TqvBooleanValueType::Class(), &TqvCheckBoxProperties::StaticClass());
  Link->AddItem(50, "Nothing", TqvStringValueType::Class(), nullptr);
  MakeRows();
  auto names = MakeOwned<TStringList>();
  Builder->FillItemList(names.get());
  std::vector<String> captions;
  for (Integer i = 0; i < names->GetCount(); ++i) captions.push_back(names->Get(i));
  // Taken from a new properties object, so that the expected list follows whatever check-box
  // properties report. Nothing, having no properties, is never offered.
  const bool checkBoxFilters = TqvCheckBoxProperties(nullptr).GetSupportedOperations() & esoFiltering;
  std::vector<String> expected = {"Name", "Number", "Remark"};
  if (checkBoxFilters) expected.push_back("Flag");
  EXPECT_EQ(expected, captions);
}

}  // namespace
