// Row operators and their criteria kinds, the value-editor helpers, their registry and the check
// of entered values.
#include <bit>

#include "editors/qvCalcEdit.h"
#include "editors/qvComboBox.h"
#include "editors/qvCurrencyEdit.h"
#include "editors/qvButtonEdit.h"
#include "editors/qvDateEdit.h"
#include "editors/qvHyperLinkEdit.h"
#include "editors/qvImageComboBox.h"
#include "editors/qvMaskEdit.h"
#include "editors/qvMRUEdit.h"
#include "editors/qvMemo.h"
#include "editors/qvProgressBar.h"
#include "editors/qvRadioGroup.h"
#include "editors/qvSpinEdit.h"
#include "editors/qvTimeEdit.h"
#include "qvFilterControlTestSupport.h"
#include "support/CaseNames.h"
#include "support/ResourceTexts.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Operators

struct TOperatorCase {
  TqvFilterRowOperator Operator;
  TqvFilterOperatorKind Kind;
  const char* Caption;
};

class RowOperatorMapping : public ::testing::TestWithParam<TOperatorCase> {};

// Each case is checked three ways: the criteria kind the row operator stands for, its shown
// caption, and the mapping from kind back to row operator.
TEST_P(RowOperatorMapping, KindCaptionAndBack) {
  const TOperatorCase& c = GetParam();
  EXPECT_EQ(c.Kind, RowOperatorToOperatorKind(c.Operator));
  EXPECT_EQ(String(c.Caption), GetOperatorCaption(c.Operator));
  // The blank operators share okEqual and okNotEqual with froEquals and froNotEquals, so the
  // reverse mapping needs this flag to tell them apart. For example, okEqual with the flag false
  // gives froEquals, and with the flag true it gives froBlank.
  const bool blank = c.Operator == froBlank || c.Operator == froNotBlank;
  EXPECT_EQ(c.Operator, OperatorKindToRowOperator(c.Kind, blank));
}

// The cases list 26 row operators from froEquals to froNextYear, each with its criteria kind and
// English caption. Each case is named by the integer value of its row operator, so a failing case
// shows up as a number rather than a caption.
INSTANTIATE_TEST_SUITE_P(
    AllOperators, RowOperatorMapping,
    ::testing::Values(
        TOperatorCase{froEquals, okEqual, "equals"}, TOperatorCase{froNotEquals, okNotEqual, "does not equal"},
        TOperatorCase{froLess, okLess, "is less than"},
        TOperatorCase{froLessOrEqual, okLessEqual, "is less than or equal to"},
        TOperatorCase{froGreater, okGreater, "is greater than"},
        TOperatorCase{froGreaterOrEqual, okGreaterEqual, "is greater than or equal to"},
        TOperatorCase{froLike, okLike, "like"}, TOperatorCase{froNotLike, okNotLike, "not like"},
        TOperatorCase{froBlank, okEqual, "is blank"}, TOperatorCase{froNotBlank, okNotEqual, "is not blank"},
        TOperatorCase{froBetween, okBetween, "between"}, TOperatorCase{froNotBetween, okNotBetween, "not between"},
        TOperatorCase{froIn, okInList, "in"}, TOperatorCase{froNotIn, okNotInList, "not in"},
        TOperatorCase{froYesterday, okYesterday, "is yesterday"}, TOperatorCase{froToday, okToday, "is today"},
        TOperatorCase{froTomorrow, okTomorrow, "is tomorrow"}, TOperatorCase{froLastWeek, okLastWeek, "is last week"},
        TOperatorCase{froLastMonth, okLastMonth, "is last month"},
        TOperatorCase{froLastYear, okLastYear, "is last year"},
        TOperatorCase{froThisWeek, okThisWeek, "is this week"},
        TOperatorCase{froThisMonth, okThisMonth, "is this month"},
        TOperatorCase{froThisYear, okThisYear, "is this year"},
        TOperatorCase{froNextWeek, okNextWeek, "is next week"},
        TOperatorCase{froNextMonth, okNextMonth, "is next month"},
        TOperatorCase{froNextYear, okNextYear, "is next year"}),
    [](const auto& info) { return std::to_string(info.param.Operator); });

// Asking for a caption never fails: froNone, and values above and below the operators, all give an
// empty caption. froNone still maps to okEqual, so a row without an operator yields a usable kind.
TEST(RowOperators, NoneAndValuesOutsideHaveNoCaption) {
  EXPECT_EQ("", GetOperatorCaption(froNone));
  EXPECT_EQ("", GetOperatorCaption(27));
  EXPECT_EQ("", GetOperatorCaption(-1));
  EXPECT_EQ(okEqual, RowOperatorToOperatorKind(froNone));
}

// Only okEqual and okNotEqual are turned into blank operators by a null value. Other kinds, such
// as like, not like and less, ignore the flag and map as they would without it.
TEST(RowOperators, NullValuesMakeBlanksOnlyOfEqualAndNotEqual) {
  EXPECT_EQ(froBlank, OperatorKindToRowOperator(okEqual, true));
  EXPECT_EQ(froNotBlank, OperatorKindToRowOperator(okNotEqual, true));
  EXPECT_EQ(froLike, OperatorKindToRowOperator(okLike, true));
  EXPECT_EQ(froNotLike, OperatorKindToRowOperator(okNotLike, true));
  EXPECT_EQ(froLess, OperatorKindToRowOperator(okLess, true));
  EXPECT_EQ(froEquals, OperatorKindToRowOperator(okEqual, false));
}

// The caption is read through the resource text on every call, so a translation applied at run
// time takes effect at once.
TEST(RowOperators, CaptionsComeThroughTheLocalisableGetter) {
  {
    // TResourceTextScope replaces the between text only while this block runs.
    TResourceTextScope texts{{&sqvFilterOperatorBetween, "zwischen"}};
    EXPECT_EQ("zwischen", GetOperatorCaption(froBetween));
  }
  // Once the scope has closed, the default English caption comes back, which shows the caption is
  // not held from an earlier call.
  EXPECT_EQ("between", GetOperatorCaption(froBetween));
}

// ---------------------------------------------------------------------------------------------
// Registry

// Properties classes the editors do not have: a text kind of our own, and a kind no helper covers.
class TTestOwnTextProperties : public TqvTextEditProperties {
  QJ_INLINE_CLASS(TTestOwnTextProperties, TqvTextEditProperties)
 public:
  using TqvTextEditProperties::TqvTextEditProperties;
};
// Derives straight from the custom base, so no helper in the global registry covers it or its
// descendants.
class TTestPlainProperties : public TqvCustomEditProperties {
  QJ_INLINE_CLASS(TTestPlainProperties, TqvCustomEditProperties)
 public:
  using TqvCustomEditProperties::TqvCustomEditProperties;
};
// Registered in the registry test below to show that an entry is stored under this class's parent.
class TTestPlainChildProperties : public TTestPlainProperties {
  QJ_INLINE_CLASS(TTestPlainChildProperties, TTestPlainProperties)
 public:
  using TTestPlainProperties::TTestPlainProperties;
};

// A spin kind of our own: it falls to the spin helper through its parent.
class TTestOwnSpinProperties : public TqvSpinEditProperties {
  QJ_INLINE_CLASS(TTestOwnSpinProperties, TqvSpinEditProperties)
 public:
  using TqvSpinEditProperties::TqvSpinEditProperties;
};

// Shares TTestPlainProperties as parent with TTestPlainChildProperties, so a registration of that
// child also reaches this class.
class TTestPlainSiblingProperties : public TTestPlainProperties {
  QJ_INLINE_CLASS(TTestPlainSiblingProperties, TTestPlainProperties)
 public:
  using TTestPlainProperties::TTestPlainProperties;
};

// Name only labels the case. Helper is the expected result, and nullptr means no helper is
// expected.
struct THelperLookupCase {
  const char* Name;
  TClass PropertiesClass;
  TqvFilterEditHelperClass Helper;
};

class FilterHelperLookup : public ::testing::TestWithParam<THelperLookupCase> {};

// The lookup uses the global edits controller. A class with no registered ancestor yields nullptr,
// as ProgressBar, the uncovered plain class and a null class all show.
TEST_P(FilterHelperLookup, FindsTheNearestRegisteredAncestorOfTheParent) {
  EXPECT_EQ(GetParam().Helper, GetFilterEditsController()->FindHelper(GetParam().PropertiesClass));
}

// Descendants that add no registration of their own inherit their ancestor's helper, as the own
// text and own spin classes show. Drop-down and button kinds without their own entry fall to the
// mask helper.
INSTANTIATE_TEST_SUITE_P(
    Classes, FilterHelperLookup,
    ::testing::Values(
        THelperLookupCase{"TextEdit", &TqvTextEditProperties::StaticClass(), TqvFilterTextEditHelper::Class()},
        THelperLookupCase{"DescendantOfTextEdit", &TTestOwnTextProperties::StaticClass(),
                          TqvFilterTextEditHelper::Class()},
        THelperLookupCase{"SiblingOfTextEdit", &TqvCustomTextEditProperties::StaticClass(), nullptr},
        THelperLookupCase{"Uncovered", &TTestPlainProperties::StaticClass(), nullptr},
        THelperLookupCase{"CheckBox", &TqvCheckBoxProperties::StaticClass(), TqvFilterCheckBoxHelper::Class()},
        THelperLookupCase{"RadioGroup", &TqvRadioGroupProperties::StaticClass(), TqvFilterRadioGroupHelper::Class()},
        THelperLookupCase{"MaskEdit", &TqvMaskEditProperties::StaticClass(), TqvFilterMaskEditHelper::Class()},
        THelperLookupCase{"ComboBox", &TqvComboBoxProperties::StaticClass(), TqvFilterComboBoxHelper::Class()},
        THelperLookupCase{"ImageComboBox", &TqvImageComboBoxProperties::StaticClass(),
                          TqvFilterImageComboBoxHelper::Class()},
        THelperLookupCase{"SpinEdit", &TqvSpinEditProperties::StaticClass(), TqvFilterSpinEditHelper::Class()},
        THelperLookupCase{"DescendantOfSpinEdit", &TTestOwnSpinProperties::StaticClass(),
                          TqvFilterSpinEditHelper::Class()},
        // The drop-down base is a mask kind: a drop-down without a helper of its own.
        THelperLookupCase{"DropDownBase", &TqvCustomDropDownEditProperties::StaticClass(),
                          TqvFilterMaskEditHelper::Class()},
        THelperLookupCase{"CalcEdit", &TqvCalcEditProperties::StaticClass(), TqvFilterCalcEditHelper::Class()},
        THelperLookupCase{"CurrencyEdit", &TqvCurrencyEditProperties::StaticClass(),
                          TqvFilterCurrencyEditHelper::Class()},
        THelperLookupCase{"DateEdit", &TqvDateEditProperties::StaticClass(), TqvFilterDateEditHelper::Class()},
        THelperLookupCase{"TimeEdit", &TqvTimeEditProperties::StaticClass(), TqvFilterTimeEditHelper::Class()},
        THelperLookupCase{"Memo", &TqvMemoProperties::StaticClass(), TqvFilterMemoHelper::Class()},
        // A combo kind with a helper of its own: the nearer registration wins.
        THelperLookupCase{"MRUEdit", &TqvMRUEditProperties::StaticClass(), TqvFilterMRUEditHelper::Class()},
        THelperLookupCase{"HyperLink", &TqvHyperLinkEditProperties::StaticClass(),
                          TqvFilterHyperLinkEditHelper::Class()},
        THelperLookupCase{"ButtonEditFallsToTheMask", &TqvButtonEditProperties::StaticClass(),
                          TqvFilterMaskEditHelper::Class()},
        THelperLookupCase{"ProgressBar", &TqvProgressBarProperties::StaticClass(), nullptr},
        THelperLookupCase{"NoClass", nullptr, nullptr}),
    TCaseNameFromDescription());

// Uses a private controller, so the global registry is left untouched.
TEST(FilterEditsController, StoresUnderTheParentSoOneRegistrationCoversSiblings) {
  TqvFilterEditsController controller;
  // Registering the child class stores the entry under its parent, TTestPlainProperties, as the
  // next two checks show.
  controller.Register(&TTestPlainChildProperties::StaticClass(), TqvFilterMemoHelper::Class());
  ASSERT_EQ(1, controller.GetCount());
  EXPECT_EQ(&TTestPlainProperties::StaticClass(), controller.GetItem(0).ItemClass);
  // The class itself, its parent's other children and their descendants share the helper.
  EXPECT_EQ(TqvFilterMemoHelper::Class(), controller.FindHelper(&TTestPlainChildProperties::StaticClass()));
  // The sibling was never registered. Its lookup still reaches the shared parent entry.
  EXPECT_EQ(TqvFilterMemoHelper::Class(), controller.FindHelper(&TTestPlainSiblingProperties::StaticClass()));
  // A class outside the plain branch finds nothing in this controller, because the text helpers
  // are only in the global registry.
  EXPECT_EQ(nullptr, controller.FindHelper(&TTestOwnTextProperties::StaticClass()));
  // The parent's own lookup starts at its parent, above the entry.
  EXPECT_EQ(nullptr, controller.FindHelper(&TTestPlainProperties::StaticClass()));
  // Unregistering needs the same class and helper given at registration. The class is mapped to
  // its parent the same way, so the parent entry is removed.
  controller.Unregister(&TTestPlainChildProperties::StaticClass(), TqvFilterMemoHelper::Class());
  EXPECT_EQ(0, controller.GetCount());
  EXPECT_EQ(nullptr, controller.FindHelper(&TTestPlainChildProperties::StaticClass()));
}

// Here is the trace. The text helper is stored under the parent of TqvTextEditProperties, and the
// MRU helper is stored under TqvTextEditProperties itself. Looking up TqvTextEditProperties starts
// at its parent and finds the text helper. Looking up TTestOwnTextProperties starts at
// TqvTextEditProperties and finds the MRU entry first.
TEST(FilterEditsController, AMoreDerivedRegistrationWinsForItsBranch) {
  TqvFilterEditsController controller;
  controller.Register(&TqvTextEditProperties::StaticClass(), TqvFilterTextEditHelper::Class());
  controller.Register(&TTestOwnTextProperties::StaticClass(), TqvFilterMRUEditHelper::Class());
  EXPECT_EQ(TqvFilterTextEditHelper::Class(), controller.FindHelper(&TqvTextEditProperties::StaticClass()));
  EXPECT_EQ(TqvFilterMRUEditHelper::Class(), controller.FindHelper(&TTestOwnTextProperties::StaticClass()));
}

// ---------------------------------------------------------------------------------------------
// Helpers

struct TOperatorSetCase {
  const char* Name;
  TqvFilterEditHelperClass Helper;
  TqvCustomEditPropertiesClass Properties;
  const char* Mask;  // for mask kinds: the item's mask
  // The operators the helper offers when the extended flag is false.
  TqvFilterRowOperators Simple;
  // The operators the helper offers when the extended flag is true. For some helpers this equals
  // Simple.
  TqvFilterRowOperators Extended;
};

class FilterHelperOperators : public TqvControlsTest, public ::testing::WithParamInterface<TOperatorSetCase> {};

// The properties are built from the case's class. The mask is set only when the case gives one,
// which is how the same mask properties yield two different operator sets.
TEST_P(FilterHelperOperators, SimpleAndExtendedSets) {
  const TOperatorSetCase& c = GetParam();
  TOwned<TqvCustomEditProperties> properties(c.Properties->Create(nullptr));
  if (c.Mask) As<TqvCustomMaskEditProperties>(properties.get())->SetEditMask(c.Mask);
  EXPECT_EQ(c.Simple, c.Helper->GetOperators(properties.get(), false));
  EXPECT_EQ(c.Extended, c.Helper->GetOperators(properties.get(), true));
}

// Like, not like and the two blank operators; the memo helper offers these in both modes.
constexpr TqvFilterRowOperators kLikeAndBlanks =
    froBit(froLike) | froBit(froNotLike) | froBit(froBlank) | froBit(froNotBlank);
// The range from froEquals to froGreaterOrEqual plus the two blanks. This is the simple set of the
// numeric, date, time and masked kinds.
constexpr TqvFilterRowOperators kComparisonsAndBlanks =
    froRange(froEquals, froGreaterOrEqual) | froBit(froBlank) | froBit(froNotBlank);
// Equality, inequality and the blanks; the check box, radio group and image combo helpers start
// from this set.
constexpr TqvFilterRowOperators kEqualitiesAndBlanks =
    froBit(froEquals) | froBit(froNotEquals) | froBit(froBlank) | froBit(froNotBlank);
// In and not in. The list kinds add only these to their equality set when extended.
constexpr TqvFilterRowOperators kInLists = froBit(froIn) | froBit(froNotIn);

// The memo helper keeps only like and blanks even for text properties, and the MRU helper matches
// the text set. A mask edit offers text operators while it has no mask, and comparisons plus
// between to not in once its mask is "000". The check box set does not grow in extended mode,
// whereas the radio group adds the list operators.
INSTANTIATE_TEST_SUITE_P(
    Helpers, FilterHelperOperators,
    ::testing::Values(
        TOperatorSetCase{"Text", TqvFilterTextEditHelper::Class(), &TqvTextEditProperties::StaticClass(), nullptr,
                         froRange(froEquals, froNotBlank), froRange(froEquals, froNotIn)},
        TOperatorSetCase{"Memo", TqvFilterMemoHelper::Class(), &TqvTextEditProperties::StaticClass(), nullptr,
                         kLikeAndBlanks, kLikeAndBlanks},
        TOperatorSetCase{"MRU", TqvFilterMRUEditHelper::Class(), &TqvTextEditProperties::StaticClass(), nullptr,
                         froRange(froEquals, froNotBlank), froRange(froEquals, froNotIn)},
        TOperatorSetCase{"HyperLink", TqvFilterHyperLinkEditHelper::Class(),
                         &TqvHyperLinkEditProperties::StaticClass(), nullptr, froRange(froEquals, froNotBlank),
                         froRange(froEquals, froNotIn)},
        TOperatorSetCase{"UnmaskedMask", TqvFilterMaskEditHelper::Class(), &TqvMaskEditProperties::StaticClass(),
                         nullptr, froRange(froEquals, froNotBlank), froRange(froEquals, froNotIn)},
        TOperatorSetCase{"MaskedMask", TqvFilterMaskEditHelper::Class(), &TqvMaskEditProperties::StaticClass(),
                         "000", kComparisonsAndBlanks, kComparisonsAndBlanks | froRange(froBetween, froNotIn)},
        TOperatorSetCase{"ComboBoxInheritsTheMasks", TqvFilterComboBoxHelper::Class(),
                         &TqvComboBoxProperties::StaticClass(), nullptr, froRange(froEquals, froNotBlank),
                         froRange(froEquals, froNotIn)},
        TOperatorSetCase{"ImageComboBox", TqvFilterImageComboBoxHelper::Class(),
                         &TqvImageComboBoxProperties::StaticClass(), nullptr, kEqualitiesAndBlanks,
                         kEqualitiesAndBlanks | kInLists},
        TOperatorSetCase{"SpinEdit", TqvFilterSpinEditHelper::Class(), &TqvSpinEditProperties::StaticClass(), nullptr,
                         kComparisonsAndBlanks, kComparisonsAndBlanks | froRange(froBetween, froNotIn)},
        TOperatorSetCase{"Calc", TqvFilterCalcEditHelper::Class(), &TqvCalcEditProperties::StaticClass(), nullptr,
                         kComparisonsAndBlanks, kComparisonsAndBlanks | froRange(froBetween, froNotIn)},
        TOperatorSetCase{"Currency", TqvFilterCurrencyEditHelper::Class(), &TqvCurrencyEditProperties::StaticClass(),
                         nullptr, kComparisonsAndBlanks, kComparisonsAndBlanks | froRange(froBetween, froNotIn)},
        TOperatorSetCase{"DateHasTwentyFourExtended", TqvFilterDateEditHelper::Class(),
                         &TqvDateEditProperties::StaticClass(), nullptr, kComparisonsAndBlanks,
                         kComparisonsAndBlanks | froRange(froBetween, froNextYear)},
        TOperatorSetCase{"TimeInheritsTheSpins", TqvFilterTimeEditHelper::Class(),
                         &TqvTimeEditProperties::StaticClass(), nullptr, kComparisonsAndBlanks,
                         kComparisonsAndBlanks | froRange(froBetween, froNotIn)},
        TOperatorSetCase{"CheckBox", TqvFilterCheckBoxHelper::Class(), &TqvCheckBoxProperties::StaticClass(), nullptr,
                         kEqualitiesAndBlanks, kEqualitiesAndBlanks},
        TOperatorSetCase{"RadioGroup", TqvFilterRadioGroupHelper::Class(), &TqvRadioGroupProperties::StaticClass(),
                         nullptr, kEqualitiesAndBlanks, kEqualitiesAndBlanks | kInLists}),
    TCaseNameFromDescription());

// Builds on the controls fixture, so editors made by the helpers have the test application around
// them.
class FilterHelpers : public TqvControlsTest {};

// The item is given settings that would hinder typing a value, plus two events that flag a call.
// Preparing must copy what shapes the value, such as the maximum length, and reset the rest.
TEST_F(FilterHelpers, TextPropertiesBecomeValueEditorProperties) {
  auto item = MakeOwned<TqvTextEditProperties>(nullptr);
  item->GetAlignment()->SetHorz(taRightJustify);
  item->GetAlignment()->SetVert(taVCenter);
  item->SetBeepOnError(true);
  item->GetButtons()->Add();
  item->SetReadOnly(true);
  item->SetValidateOnEnter(false);
  item->SetAutoSelect(false);
  item->SetHideCursor(true);
  item->SetHideSelection(false);
  item->SetMaxLength(5);
  bool called = false;
  item->OnChange = [&](TObject*) { called = true; };
  item->OnValidate = [&](TObject*, Variant&, TCaption&, bool&) { called = true; };
  auto value = MakeOwned<TqvTextEditProperties>(nullptr);
  // The third argument false means the item's edit buttons are not kept.
  TqvFilterTextEditHelper::Class()->PrepareProperties(value.get(), item.get(), false);
  EXPECT_EQ(5, value->GetMaxLength()) << "the item's settings are copied";
  EXPECT_EQ(taLeftJustify, value->GetAlignment()->GetHorz());
  EXPECT_EQ(taTopJustify, value->GetAlignment()->GetVert());
  EXPECT_FALSE(value->GetBeepOnError());
  EXPECT_EQ(0, value->GetButtons()->GetCount());
  EXPECT_FALSE(value->GetReadOnly());
  EXPECT_TRUE(value->GetValidateOnEnter());
  EXPECT_TRUE(value->GetAutoSelect());
  EXPECT_FALSE(value->GetHideCursor());
  EXPECT_TRUE(value->GetHideSelection());
  // Both events are dropped, so editing the value cannot reach the item's handlers.
  EXPECT_FALSE(value->OnChange);
  EXPECT_FALSE(value->OnValidate);
  // Copying the settings must not have fired either event on the item.
  EXPECT_FALSE(called);
  // Kept buttons stay.
  TqvFilterTextEditHelper::Class()->PrepareProperties(value.get(), item.get(), true);
  EXPECT_EQ(1, value->GetButtons()->GetCount());
}

// A value editor taken from an inplace edit list is pooled by editor class.
TEST_F(FilterHelpers, PooledValueEditorIsTheListsEditorOfTheValueEditorKind) {
  TqvInplaceEditList list;
  auto item = MakeOwned<TqvTextEditProperties>(nullptr);
  item->SetReadOnly(true);
  TqvCustomEdit* first = CreateValueEdit(TqvFilterTextEditHelper::Class(), item.get(), &list);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(&TqvTextEdit::StaticClass(), first->ClassType());
  EXPECT_TRUE(first->IsInplace());
  // The item is read-only, but the prepared editor is not.
  EXPECT_FALSE(first->GetActiveProperties()->GetReadOnly()) << "prepared for entering a value";
  // The memo helper also uses a TqvTextEdit, so it gets the same pooled editor, and the list still
  // holds just one.
  EXPECT_EQ(first, CreateValueEdit(TqvFilterMemoHelper::Class(), item.get(), &list)) << "one editor per kind";
  EXPECT_EQ(1, list.Count());
}

// Without a list, the editor has no owner and is not inplace. TOwned here holds the only owning
// pointer.
TEST_F(FilterHelpers, ValueEditorWithoutAListBelongsToTheCaller) {
  auto item = MakeOwned<TqvTextEditProperties>(nullptr);
  TOwned<TqvCustomEdit> edit(CreateValueEdit(TqvFilterTextEditHelper::Class(), item.get(), nullptr));
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ(nullptr, edit->GetOwner());
  EXPECT_FALSE(edit->IsInplace());
  // The base helper names no editor class, so nothing is created.
  EXPECT_EQ(nullptr, CreateValueEdit(TqvCustomFilterEditHelper::Class(), item.get(), nullptr))
      << "the base helper has no editor";
}

// Writing a value and reading it back gives the same string both as the variant and as the text.
TEST_F(FilterHelpers, TextHelperWritesAndReadsTheEditValue) {
  auto item = MakeOwned<TqvTextEditProperties>(nullptr);
  TOwned<TqvCustomEdit> edit(CreateValueEdit(TqvFilterTextEditHelper::Class(), item.get(), nullptr));
  TqvFilterTextEditHelper::Class()->WriteFilterValue(edit.get(), item.get(), String("abc"));
  Variant value;
  String text;
  TqvFilterTextEditHelper::Class()->ReadFilterValue(edit.get(), item.get(), value, text);
  EXPECT_EQ(Variant(String("abc")), value);
  EXPECT_EQ("abc", text);
}

// A regular-expression mask on the item becomes the extended pattern kind on the value, and auto
// select is turned off.
TEST_F(FilterHelpers, MaskKindsTakeTheExtendedPatternSyntaxAndSelectOnlyUnmasked) {
  auto item = MakeOwned<TqvMaskEditProperties>(nullptr);
  item->SetMaskKind(emkRegExpr);
  item->SetEditMask("[0-9]+");
  auto value = MakeOwned<TqvMaskEditProperties>(nullptr);
  TqvFilterMaskEditHelper::Class()->PrepareProperties(value.get(), item.get(), false);
  EXPECT_EQ(emkRegExprEx, value->GetMaskKind());
  EXPECT_FALSE(value->GetAutoSelect());
  auto plain = MakeOwned<TqvMaskEditProperties>(nullptr);
  // The same value properties are prepared again from an item with no mask. The mask kind returns
  // to standard and auto select is on again, so nothing from the earlier preparation survives.
  TqvFilterMaskEditHelper::Class()->PrepareProperties(value.get(), plain.get(), false);
  EXPECT_EQ(emkStandard, value->GetMaskKind());
  EXPECT_TRUE(value->GetAutoSelect());
}

// A combo item's settings for picking from a fixed list are replaced. The value gets seven
// drop-down rows instead of 20, an editable list, no immediate drop-down, a left popup and no
// revert.
TEST_F(FilterHelpers, ComboKindsBecomeListsForEnteringAValue) {
  auto item = MakeOwned<TqvComboBoxProperties>(nullptr);
  item->SetDropDownRows(20);
  item->SetDropDownListStyle(lsFixedList);
  item->SetImmediateDropDown(true);
  item->SetRevertable(true);
  auto value = MakeOwned<TqvComboBoxProperties>(nullptr);
  TqvFilterComboBoxHelper::Class()->PrepareProperties(value.get(), item.get(), true);
  EXPECT_EQ(7, value->GetDropDownRowsValue());
  EXPECT_EQ(lsEditList, value->GetDropDownListStyle());
  EXPECT_FALSE(value->GetImmediateDropDown());
  EXPECT_EQ(taLeftJustify, value->GetPopupAlignment());
  EXPECT_FALSE(value->GetRevertable());
  // The value was prepared with buttons kept, so the drop-down button stays.
  EXPECT_EQ(1, value->GetButtons()->GetCount()) << "the drop-down button stays";
  auto images = MakeOwned<TqvImageComboBoxProperties>(nullptr);
  images->SetShowDescriptions(false);
  auto imageValue = MakeOwned<TqvImageComboBoxProperties>(nullptr);
  // The image combo is treated the opposite way: the value is kept a fixed list with an immediate
  // drop-down. Descriptions are shown even though the item hides them.
  TqvFilterImageComboBoxHelper::Class()->PrepareProperties(imageValue.get(), images.get(), true);
  EXPECT_EQ(lsFixedList, imageValue->GetDropDownListStyle());
  EXPECT_TRUE(imageValue->GetImmediateDropDown());
  EXPECT_TRUE(imageValue->GetShowDescriptions());
  auto spin = MakeOwned<TqvSpinEditProperties>(nullptr);
  spin->SetCanEdit(false);
  auto spinValue = MakeOwned<TqvSpinEditProperties>(nullptr);
  // A spin item that forbids typing still gives a value editor that can be typed in.
  TqvFilterSpinEditHelper::Class()->PrepareProperties(spinValue.get(), spin.get(), true);
  EXPECT_TRUE(spinValue->GetCanEdit());
}

// The date item has no buttons, falls back to today on error, takes standard input and does not
// save the time.
TEST_F(FilterHelpers, DatesAcceptPatternsAndEmptyTextsAndTimesStartAtMidnight) {
  auto item = MakeOwned<TqvDateEditProperties>(nullptr);
  item->SetDateButtons(0);
  item->SetDateOnError(deToday);
  item->SetInputKind(ikStandard);
  item->SetSaveTime(false);
  auto value = MakeOwned<TqvDateEditProperties>(nullptr);
  TqvFilterDateEditHelper::Class()->PrepareProperties(value.get(), item.get(), true);
  // Preparing overrides these settings. The value gets the today and clear buttons, a null date on
  // error, pattern input and saved time.
  EXPECT_EQ(DateButtonBit(btnToday) | DateButtonBit(btnClear), value->GetDateButtons());
  EXPECT_EQ(deNull, value->GetDateOnError());
  EXPECT_EQ(ikRegExpr, value->GetInputKind());
  EXPECT_TRUE(value->GetSaveTime());
  // popcount counts the set bits, one per operator. The 24 are the comparisons and blanks plus the
  // range from between to next year.
  EXPECT_EQ(24, std::popcount(TqvFilterDateEditHelper::Class()->GetOperators(value.get(), true)));
  auto time = MakeOwned<TqvTimeEditProperties>(nullptr);
  TOwned<TqvCustomEdit> edit(CreateValueEdit(TqvFilterTimeEditHelper::Class(), time.get(), nullptr));
  auto* timeEdit = As<TqvTimeEdit>(edit.get());
  ASSERT_NE(nullptr, timeEdit);
  // A fresh time value editor starts at a time of zero.
  EXPECT_EQ(0.0, timeEdit->GetTime());
}

// The currency item limits values to 10 through 20, is not nullable and shows "none" for null.
TEST_F(FilterHelpers, AmountsHaveNoRangeAndMayBeBlankAndTheCalculatorClosesQuickly) {
  auto item = MakeOwned<TqvCurrencyEditProperties>(nullptr);
  item->SetMinValue(10);
  item->SetMaxValue(20);
  item->SetNullable(false);
  item->SetNullString("none");
  auto value = MakeOwned<TqvCurrencyEditProperties>(nullptr);
  TqvFilterCurrencyEditHelper::Class()->PrepareProperties(value.get(), item.get(), false);
  // After preparation both bounds are zero and null is allowed with an empty text, so the value
  // can be blank.
  EXPECT_EQ(0.0, value->GetMinValue());
  EXPECT_EQ(0.0, value->GetMaxValue());
  EXPECT_TRUE(value->GetNullable());
  EXPECT_EQ("", value->GetNullString());
  auto calc = MakeOwned<TqvCalcEditProperties>(nullptr);
  auto calcValue = MakeOwned<TqvCalcEditProperties>(nullptr);
  TqvFilterCalcEditHelper::Class()->PrepareProperties(calcValue.get(), calc.get(), true);
  // The calculator's quick close is turned on for the value editor.
  EXPECT_TRUE(calcValue->GetQuickClose());
}

// An MRU item gets a plain TqvTextEdit as its value editor rather than its own kind. The edit has
// no buttons but keeps the item's maximum length of 9.
TEST_F(FilterHelpers, AnMRUItemsValueIsTypedInATextEditWithoutButtons) {
  auto item = MakeOwned<TqvMRUEditProperties>(nullptr);
  item->SetMaxLength(9);
  TOwned<TqvCustomEdit> edit(CreateValueEdit(TqvFilterMRUEditHelper::Class(), item.get(), nullptr));
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ(&TqvTextEdit::StaticClass(), edit->ClassType());
  EXPECT_EQ(0, edit->GetActiveProperties()->GetButtons()->GetCount());
  EXPECT_EQ(9, As<TqvCustomTextEditProperties>(edit->GetActiveProperties())->GetMaxLength());
}

// Whether buttons are kept depends on both the helper and the properties. The text helper keeps
// them for combo and spin kinds but not for a mask edit, and the MRU helper keeps none even for a
// combo.
TEST_F(FilterHelpers, DropDownsAndSpinsKeepTheirButtons) {
  EXPECT_TRUE(TqvFilterTextEditHelper::Class()->KeepsEditButtons(MakeOwned<TqvComboBoxProperties>(nullptr).get()));
  EXPECT_TRUE(TqvFilterTextEditHelper::Class()->KeepsEditButtons(MakeOwned<TqvSpinEditProperties>(nullptr).get()));
  EXPECT_FALSE(TqvFilterTextEditHelper::Class()->KeepsEditButtons(MakeOwned<TqvMaskEditProperties>(nullptr).get()));
  EXPECT_FALSE(TqvFilterMRUEditHelper::Class()->KeepsEditButtons(MakeOwned<TqvComboBoxProperties>(nullptr).get()));
}

// A check box item gets a combo box as its value editor. Its two lines are the display texts of
// the checked value and then the unchecked value.
TEST_F(FilterHelpers, ACheckBoxValueIsChosenFromItsTwoTexts) {
  auto item = MakeOwned<TqvCheckBoxProperties>(nullptr);
  item->SetValueChecked(String("Y"));
  item->SetValueUnchecked(String("N"));
  TqvFilterEditHelperClass helper = TqvFilterCheckBoxHelper::Class();
  TOwned<TqvCustomEdit> edit(CreateValueEdit(helper, item.get(), nullptr));
  ASSERT_NE(nullptr, As<TqvComboBox>(edit.get()));
  TStrings* lines = As<TqvComboBox>(edit.get())->GetProperties()->GetItems();
  ASSERT_EQ(2, lines->GetCount());
  EXPECT_EQ(item->GetDisplayText(String("Y")), lines->Get(0));
  EXPECT_EQ(item->GetDisplayText(String("N")), lines->Get(1));
  struct TCase {
    Variant Value;
    Integer Index;
  };
  for (const TCase& c : {TCase{String("Y"), 0}, TCase{String("N"), 1}, TCase{Null(), -1}}) {
    helper->WriteFilterValue(edit.get(), item.get(), c.Value);
    EXPECT_EQ(c.Index, As<TqvComboBox>(edit.get())->GetItemIndex()) << VarToStr(c.Value);
    // The stale starting values show that reading overwrites both outputs, including for null.
    Variant value = String("stale");
    String text = "stale";
    helper->ReadFilterValue(edit.get(), item.get(), value, text);
    EXPECT_TRUE(VarEqualsExact(c.Value, value)) << VarToStr(value);
    EXPECT_EQ(c.Index < 0 ? String() : item->GetDisplayText(c.Value), text);
  }
  // The check box helper reports that the condition shows the display text rather than the raw
  // value.
  EXPECT_TRUE(helper->ShowsDisplayText());
}

TEST_F(FilterHelpers, ARadioGroupValueIsChosenFromItsCaptions) {
  auto item = MakeOwned<TqvRadioGroupProperties>(nullptr);
  // Two choices are added, so each choice's value equals its index: Horizontal is 0 and Vertical
  // is 1.
  for (auto [caption, value] : {std::pair{"Horizontal", 0}, std::pair{"Vertical", 1}}) {
    TqvRadioGroupItem* radio = item->GetItems()->Add();
    radio->SetCaption(caption);
    radio->SetValue(value);
  }
  item->SetDefaultValue(String("?"));
  item->SetDefaultCaption("Unknown");
  TqvFilterEditHelperClass helper = TqvFilterRadioGroupHelper::Class();
  TOwned<TqvCustomEdit> edit(CreateValueEdit(helper, item.get(), nullptr));
  auto* combo = As<TqvComboBox>(edit.get());
  ASSERT_NE(nullptr, combo);
  ASSERT_EQ(2, combo->GetProperties()->GetItems()->GetCount());
  EXPECT_EQ("Vertical", combo->GetProperties()->GetItems()->Get(1));
  // Writing the value 1 selects the choice whose value is 1. Reading it back gives that value and
  // its caption.
  helper->WriteFilterValue(edit.get(), item.get(), 1);
  EXPECT_EQ(1, combo->GetItemIndex());
  Variant value;
  String text;
  helper->ReadFilterValue(edit.get(), item.get(), value, text);
  EXPECT_EQ(Variant(1), value);
  EXPECT_EQ("Vertical", text);
  // With no line selected, reading gives the item's default value and default caption instead of
  // an empty result.
  combo->SetItemIndex(-1);
  helper->ReadFilterValue(edit.get(), item.get(), value, text);
  EXPECT_EQ(Variant(String("?")), value);
  EXPECT_EQ("Unknown", text);
}

// ---------------------------------------------------------------------------------------------
// Verifying entered values

struct TVerifyCase {
  const char* Name;
  // The value handed to the check. The check may rewrite it in place.
  Variant Value;
  TqvFilterRowOperator Operator;
  TqvValueTypeClass ValueType;
  // True when the check must throw the Invalid value error.
  bool Raises;
  // The value expected after the call, whether or not it threw.
  Variant Result;
};

class VerifyFilterValueTable : public ::testing::TestWithParam<TVerifyCase> {};

// A null control is passed, so no control is focused on failure. A refused value is left as it
// was, which the shared check after the branch confirms.
TEST_P(VerifyFilterValueTable, Checks) {
  const TVerifyCase& c = GetParam();
  Variant value = c.Value;
  if (c.Raises) {
    try {
      VerifyFilterValue(nullptr, value, c.Operator, c.ValueType);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ("Invalid value", e.Message());
    }
  } else {
    VerifyFilterValue(nullptr, value, c.Operator, c.ValueType);
  }
  EXPECT_TRUE(VarEqualsExact(c.Result, value)) << VarToStr(value);
}

// Empty text for an integer becomes Null, while letters are refused. Like and not like accept any
// text whatever the value type. An empty string stays for a string type, null passes, and without
// a value type the value is not touched.
INSTANTIATE_TEST_SUITE_P(
    Values, VerifyFilterValueTable,
    ::testing::Values(
        TVerifyCase{"EmptyTextOfAnIntegerIsNull", String(""), froEquals, TqvIntegerValueType::Class(), false, Null()},
        TVerifyCase{"LettersForAnIntegerAreRefused", String("abc"), froEquals, TqvIntegerValueType::Class(), true,
                    String("abc")},
        TVerifyCase{"LikeTakesAnyText", String("abc"), froLike, TqvIntegerValueType::Class(), false, String("abc")},
        TVerifyCase{"NotLikeTakesAnyText", String("a%"), froNotLike, TqvIntegerValueType::Class(), false,
                    String("a%")},
        TVerifyCase{"DigitsForAnIntegerPass", String("12"), froGreater, TqvIntegerValueType::Class(), false,
                    String("12")},
        TVerifyCase{"EmptyTextOfAStringStays", String(""), froEquals, TqvStringValueType::Class(), false, String("")},
        TVerifyCase{"NullPasses", Null(), froEquals, TqvIntegerValueType::Class(), false, Null()},
        TVerifyCase{"WithoutAValueTypeNothingHappens", String(""), froEquals, nullptr, false, String("")}),
    TCaseNameFromDescription());

// The focus starts on the first edit. After the refused value has thrown, the edit named in the
// call holds the focus once queued messages have run again.
TEST_F(FilterHelpers, ARefusedValueGivesTheControlTheFocus) {
  TForm* form = NewForm();
  auto* first = Add<TEdit>(form, Rect(10, 10, 100, 30));
  auto* offending = Add<TEdit>(form, Rect(10, 40, 100, 60));
  Show(form);
  first->SetFocus();
  Pump();
  Variant value = String("x");
  EXPECT_THROW(VerifyFilterValue(offending, value, froEquals, TqvIntegerValueType::Class()), Exception);
  Pump();
  EXPECT_TRUE(offending->Focused());
}

}  // namespace
