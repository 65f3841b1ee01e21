// Table items: the editor properties their cells use, capabilities, widths and best fit,
// focus, options, the stored layout and copies.
#include <set>

#include "editors/qvCheckBox.h"
#include "editors/qvEditDataRegisteredRepositoryItems.h"
#include "editors/qvTextEdit.h"
#include "qvGridCustomTableTestSupport.h"
#include "support/CaseNames.h"

namespace {

class GridTableItem : public TGridCustomTableTest {};

// Properties of the editor registered in the default repository for the given value type, the
// fallback an item uses when it has no editor of its own.
TqvCustomEditProperties* RegisteredProperties(TqvValueTypeClass AType) {
  return GetDefaultEditDataRepositoryItems()->GetItem(AType)->GetProperties();
}

// -- Editor properties

TEST_F(GridTableItem, WithoutOwnPropertiesTheValueTypesRegisteredEditorIsUsed) {
  TTestTableView* view = AddTableView(1, 0);
  TqvCustomGridTableItem* item = view->GetItem(0);
  // Without own properties, the actual properties follow the binding's value type: the string
  // editor by default and the boolean editor once the binding is switched.
  EXPECT_EQ(RegisteredProperties(TqvStringValueType::Class()), item->GetActualProperties());
  item->GetDataBinding()->SetValueTypeClass(TqvBooleanValueType::Class());
  EXPECT_EQ(RegisteredProperties(TqvBooleanValueType::Class()), item->GetActualProperties());
  // The properties handed out carry the binding's default values provider.
  EXPECT_EQ(item->GetDataBinding()->GetDefaultValuesProvider(), item->GetProperties()->GetDefaultValuesProvider());
}

TEST_F(GridTableItem, ARepositoryItemSwitchesAllCellsAndClearingItGoesBack) {
  TTestTableView* view = AddTableView(1, 0);
  TqvCustomGridTableItem* item = view->GetItem(0);
  auto* repository = New<TqvEditRepository>(FForm);
  TqvEditRepositoryItem* checkBox = repository->CreateItem(&TqvEditRepositoryCheckBoxItem::StaticClass());
  item->SetRepositoryItem(checkBox);
  EXPECT_EQ(checkBox->GetProperties(), item->GetActualProperties());
  // Assigning the repository item adds one listener to it, and clearing it removes that listener.
  // The item then falls back to the string editor.
  EXPECT_EQ(1, checkBox->GetListenerCount());
  item->SetRepositoryItem(nullptr);
  EXPECT_EQ(0, checkBox->GetListenerCount());
  EXPECT_EQ(RegisteredProperties(TqvStringValueType::Class()), item->GetActualProperties());
  // A repository item that goes away leaves no reference behind.
  item->SetRepositoryItem(checkBox);
  // Freeing the repository item while assigned leaves the item's reference null and its properties
  // back on the registered editor.
  Free(checkBox);
  EXPECT_EQ(nullptr, item->GetRepositoryItem());
  EXPECT_EQ(RegisteredProperties(TqvStringValueType::Class()), item->GetActualProperties());
}

TEST_F(GridTableItem, OwnPropertiesComeFromTheRegisteredClassName) {
  TTestTableView* view = AddTableView(1, 0);
  TqvCustomGridTableItem* item = view->GetItem(0);
  // Own properties are created from the registered class name and become the actual properties
  // while no repository item is set.
  item->SetPropertiesClassName("TqvCheckBoxProperties");
  ASSERT_NE(nullptr, item->GetOwnProperties());
  EXPECT_EQ(item->GetOwnProperties(), item->GetActualProperties());
  EXPECT_EQ("TqvCheckBoxProperties", item->GetPropertiesClassName());
  // A repository item wins over own properties.
  auto* repository = New<TqvEditRepository>(FForm);
  TqvEditRepositoryItem* text = repository->CreateItem(&TqvEditRepositoryTextItem::StaticClass());
  item->SetRepositoryItem(text);
  EXPECT_EQ(text->GetProperties(), item->GetActualProperties());
  item->SetRepositoryItem(nullptr);
  // An unknown kind is refused and the item keeps its properties.
  TqvCustomEditProperties* own = item->GetOwnProperties();
  // An unknown class name throws EPropertyConvertError and keeps the existing own properties. An
  // empty name removes them and falls back to the registered editor.
  EXPECT_THROW(item->SetPropertiesClassName("TqvNoSuchProperties"), EPropertyConvertError);
  EXPECT_EQ(own, item->GetOwnProperties());
  item->SetPropertiesClassName("");
  EXPECT_EQ(nullptr, item->GetOwnProperties());
  EXPECT_EQ(RegisteredProperties(TqvStringValueType::Class()), item->GetActualProperties());
}

TEST_F(GridTableItem, OnGetPropertiesGivesPerRecordProperties) {
  TTestTableView* view = AddTableView(1, 3);
  TqvCustomGridTableItem* item = view->GetItem(0);
  TqvCustomEditProperties* checkBox = RegisteredProperties(TqvBooleanValueType::Class());
  // The handler replaces the properties only for record index 1 and checks ARecord for null first.
  // Record 2 keeps the actual properties.
  item->SetOnGetProperties([&](TqvCustomGridTableItem*, TqvCustomGridRecord* ARecord, TqvCustomEditProperties*& AProperties) {
    if (ARecord && ARecord->GetIndex() == 1) AProperties = checkBox;
  });
  EXPECT_EQ(checkBox, item->GetPropertiesForRecord(view->Data()->GetRecord(1)));
  EXPECT_EQ(item->GetActualProperties(), item->GetPropertiesForRecord(view->Data()->GetRecord(2)));
}

// -- Capabilities

struct TCapabilityCase {
  const char* Name;
  // Changes the view or the item before the six capabilities are read.
  std::function<void(TTestTableView*, TqvCustomGridTableItem*)> Setup;
  bool CanSort, CanGroup, CanFilter, CanIncSearch, CanMove, CanFocus;
};

class GridTableItemCapabilities : public GridTableItem, public ::testing::WithParamInterface<TCapabilityCase> {};

TEST_P(GridTableItemCapabilities, FollowTheEditorBitsAndTheOptions) {
  const TCapabilityCase& c = GetParam();
  TTestTableView* view = AddTableView(2, 0);
  // Incremental search is on for the view, so CanIncSearch turns only on the item and its editor.
  view->GetOptionsBehavior()->SetIncSearch(true);
  TqvCustomGridTableItem* item = view->GetItem(0);
  c.Setup(view, item);
  EXPECT_EQ(c.CanSort, item->CanSort());
  EXPECT_EQ(c.CanGroup, item->CanGroup());
  EXPECT_EQ(c.CanFilter, item->CanFilter());
  EXPECT_EQ(c.CanIncSearch, item->CanIncSearch());
  EXPECT_EQ(c.CanMove, item->CanMove());
  EXPECT_EQ(c.CanFocus, item->CanFocus());
}

// View-level customizing off takes away sorting, grouping and moving but leaves filtering,
// incremental search and focus. Without cell select, and when hidden, only CanFocus is lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableItemCapabilities,
    ::testing::Values(
        TCapabilityCase{"TextEditor", [](TTestTableView*, TqvCustomGridTableItem*) {}, true, true, true, true, true, true},
        // The check box neither searches nor sizes its height.
        TCapabilityCase{"CheckBox",
                        [](TTestTableView*, TqvCustomGridTableItem* AItem) {
                          AItem->SetPropertiesClassName("TqvCheckBoxProperties");
                        },
                        true, true, true, false, true, true},
        TCapabilityCase{"ItemOptionsOff",
                        [](TTestTableView*, TqvCustomGridTableItem* AItem) {
                          TqvCustomGridTableItemOptions* o = AItem->GetOptions();
                          // The comma operator chains the six option setters into one statement.
                          o->SetSorting(false), o->SetGrouping(false), o->SetFiltering(false), o->SetIncSearch(false),
                              o->SetMoving(false), o->SetFocusing(false);
                        },
                        false, false, false, false, false, false},
        TCapabilityCase{"ViewCustomizingOff",
                        [](TTestTableView* AView, TqvCustomGridTableItem*) {
                          TqvCustomGridTableOptionsCustomize* o = AView->GetOptionsCustomize();
                          o->ItemSorting = o->ItemGrouping = o->ItemMoving = false;
                        },
                        false, false, true, true, false, true},
        TCapabilityCase{"NoCellSelect",
                        [](TTestTableView* AView, TqvCustomGridTableItem*) {
                          AView->GetOptionsSelection()->SetCellSelect(false);
                        },
                        true, true, true, true, true, false},
        TCapabilityCase{"Hidden", [](TTestTableView*, TqvCustomGridTableItem* AItem) { AItem->SetVisible(false); },
                        true, true, true, true, true, false}),
    TCaseNameFromDescription());

TEST_F(GridTableItem, TheOnlyVisibleItemCannotBeHidden) {
  TTestTableView* view = AddTableView(2, 0);
  EXPECT_TRUE(view->GetItem(0)->CanHide());
  view->GetItem(1)->SetVisible(false);
  // With item 1 hidden, item 0 is the one visible item left and cannot be hidden.
  EXPECT_FALSE(view->GetItem(0)->CanHide());
}

struct TButtonsCase {
  TqvGridItemShowEditButtons Item;
  TqvGridShowEditButtons View;
  // FocusedRecord is passed to ShowButtons; Shown is the expected answer.
  bool FocusedRecord, Shown;
};

TEST_F(GridTableItem, EditButtonsFollowTheItemThenTheView) {
  TTestTableView* view = AddTableView(1, 0);
  TqvCustomGridTableItem* item = view->GetItem(0);
  // An item setting other than isebDefault decides alone. With isebDefault the view decides, and
  // gsebForFocusedRecord shows the buttons for the focused record only.
  const TButtonsCase cases[] = {
      {isebAlways, gsebNever, false, true},           {isebNever, gsebAlways, true, false},
      {isebDefault, gsebAlways, false, true},         {isebDefault, gsebNever, true, false},
      {isebDefault, gsebForFocusedRecord, true, true}, {isebDefault, gsebForFocusedRecord, false, false}};
  for (const TButtonsCase& c : cases) {
    item->GetOptions()->SetShowEditButtons(c.Item);
    view->GetOptionsView()->SetShowEditButtons(c.View);
    // The enum values and the flag are streamed into the failure message to show which row failed.
    EXPECT_EQ(c.Shown, item->ShowButtons(c.FocusedRecord)) << c.Item << c.View << c.FocusedRecord;
  }
}

// -- Widths

struct TWidthCase {
  const char* Name;
  bool Sizable;
  Integer MinWidth, Width;
  Integer ExpectedMinWidth, ExpectedWidth;
};

// Test item whose horizontal sizing is the Sizable field, so a case can turn sizing off.
class FixedWidthItem : public TTestTableItem {
  QJ_INLINE_CLASS(FixedWidthItem, TTestTableItem)
 public:
  using TTestTableItem::TTestTableItem;
  bool CanHorzSize() override { return Sizable; }
  bool Sizable = true;
};

class GridTableItemWidths : public GridTableItem, public ::testing::WithParamInterface<TWidthCase> {};

TEST_P(GridTableItemWidths, AreRaisedToTheMinimumOfASizableItem) {
  const TWidthCase& c = GetParam();
  TTestTableView* view = AddTableView(0, 0);
  auto* item = New<FixedWidthItem>(FForm);
  // Sizable is set before the item is added and its widths are set, so each width is applied under
  // the case's sizing rule.
  item->Sizable = c.Sizable;
  view->AddItem(item);
  item->SetMinWidth(c.MinWidth);
  item->SetWidth(c.Width);
  EXPECT_EQ(c.ExpectedMinWidth, item->GetMinWidth());
  EXPECT_EQ(c.ExpectedWidth, item->GetWidth());
}

// A sizable item raises a width below the minimum to it (5 becomes 20). A non-sizable one instead
// takes the width as its minimum (both 5). Negative minimums and widths come back as 0.
INSTANTIATE_TEST_SUITE_P(Widths, GridTableItemWidths,
                         ::testing::Values(TWidthCase{"BelowTheMinimum", true, 20, 5, 20, 20},
                                           TWidthCase{"AboveTheMinimum", true, 20, 75, 20, 75},
                                           TWidthCase{"NotSizable", false, 20, 5, 5, 5},
                                           TWidthCase{"NegativeMinimum", true, -3, 1, 0, 1},
                                           TWidthCase{"NegativeWidth", true, 0, -8, 0, 0}),
                         TCaseNameFromDescription());

TEST_F(GridTableItem, ARaisedMinimumRaisesTheWidth) {
  TTestTableView* view = AddTableView(1, 0);
  TqvCustomGridTableItem* item = view->GetItem(0);
  // A fresh item is 64 wide with no width assigned.
  EXPECT_EQ(64, item->GetWidth());
  EXPECT_FALSE(item->IsWidthAssigned());
  item->SetWidth(25);
  // Raising the minimum to 30 raises the width of 25 along with it.
  item->SetMinWidth(30);
  EXPECT_EQ(30, item->GetWidth());
}

TEST_F(GridTableItem, ForceWidthHoldsTheItemFixedOnlyWhileItRuns) {
  TTestTableView* view = AddTableView(1, 0);
  TqvCustomGridTableItem* item = view->GetItem(0);
  // After ForceWidth returns, the width is 90, the item is not fixed, and the controller names no
  // forcing item.
  item->ForceWidth(90);
  EXPECT_EQ(90, item->GetWidth());
  EXPECT_FALSE(item->HasFixedWidth());
  EXPECT_EQ(nullptr, view->Controller()->GetForcingWidthItem());
}

TEST_F(GridTableItem, BestFitMeasuresTheRecordsFromTheTopUpToTheLimit) {
  TTestTableView* view = AddTableView(1, 100);
  SetViewHeight(view, 100);
  TqvCustomGridTableItem* item = view->GetItem(0);
  std::set<Integer> measured;
  // The display-text handler records which records best fit measures.
  item->OnGetDisplayText = [&](TqvCustomGridTableItem*, TqvCustomGridRecord* ARecord, String&) {
    if (ARecord) measured.insert(ARecord->GetIndex());
  };
  view->GetOptionsBehavior()->SetBestFitMaxRecordCount(10);
  view->Controller()->SetTopRecordIndex(50);
  ASSERT_EQ(50, view->Controller()->GetTopRecordIndex());
  const Integer narrow = item->GetBestFitWidth();
  std::set<Integer> expected;
  for (Integer i = 50; i < 60; ++i) expected.insert(i);
  // With a limit of 10 and the top record at 50, best fit measures exactly records 50 to 59.
  EXPECT_EQ(expected, measured);
  // A longer text in the measured records makes the item wider; outside them it does not.
  view->GetDataController()->SetValue(95, 0, "a much longer text than the others");
  EXPECT_EQ(narrow, item->GetBestFitWidth());
  view->GetDataController()->SetValue(55, 0, "a much longer text than the others");
  EXPECT_GT(item->GetBestFitWidth(), narrow);
  item->ApplyBestFit();
  // ApplyBestFit writes the best-fit width into the item's width.
  EXPECT_EQ(item->GetBestFitWidth(), item->GetWidth());
  view->GetOptionsBehavior()->SetBestFitMaxRecordCount(-4);
  // A negative record limit is stored as 0.
  EXPECT_EQ(0, view->GetOptionsBehavior()->GetBestFitMaxRecordCount());
}

// -- Caption, focus

TEST_F(GridTableItem, AnAssignedEmptyCaptionStaysEmptyAndIsMarkedForStoring) {
  TTestTableView* view = AddTableView(1, 0);
  auto* item = view->AddTestItem();
  // A fresh test item has an empty caption and neither caption flag set for storing.
  EXPECT_EQ("", item->GetCaption());
  EXPECT_FALSE(item->IsCaptionStored());
  EXPECT_FALSE(item->IsCaptionAssignedStored());
  // Assigning an empty caption marks it assigned and stores that mark. A non-empty caption is
  // stored as text instead, and RestoreDefaults clears the assignment.
  item->SetCaption("");
  EXPECT_TRUE(item->IsCaptionAssigned());
  EXPECT_TRUE(item->IsCaptionAssignedStored());
  item->SetCaption("Name");
  EXPECT_TRUE(item->IsCaptionStored());
  EXPECT_FALSE(item->IsCaptionAssignedStored());
  item->RestoreDefaults();
  EXPECT_FALSE(item->IsCaptionAssigned());
}

TEST_F(GridTableItem, SwitchingFocusingOffMovesTheFocusToTheNextItem) {
  TTestTableView* view = AddTableView(3, 2);
  TqvCustomGridTableItem* b = view->GetItem(1);
  b->SetFocused(true);
  ASSERT_TRUE(b->GetFocused());
  // Switching focusing off on the focused item 1 moves the focus to item 2, the next item.
  b->GetOptions()->SetFocusing(false);
  EXPECT_EQ(view->GetItem(2), view->Controller()->GetFocusedItem());
  view->GetItem(2)->SetVisible(false);
  // Hiding item 2 moves the focus to item 0, the one focusable item left.
  EXPECT_EQ(view->GetItem(0), view->Controller()->GetFocusedItem());
  // The last focusable item gives the focus up to nobody.
  view->GetItem(0)->SetFocused(false);
  // Unfocusing item 0 leaves no focused item.
  EXPECT_EQ(nullptr, view->Controller()->GetFocusedItem());
}

// -- Stored layout and copies

TEST_F(GridTableItem, TheStoredLayoutReadsAndWritesItsFiveProperties) {
  TTestTableView* view = AddTableView(3, 4);
  TqvCustomGridTableItem* item = view->GetItem(0);
  item->SetName("Col");
  TStringList names;
  EXPECT_TRUE(item->GetProperties(&names));
  // The stored layout names five properties and uses the item's Name as its object name.
  EXPECT_EQ(5, names.GetCount());
  EXPECT_EQ("Col", item->GetObjectName());
  // Writing Index 2 moves the item to the last of three places.
  item->SetPropertyValue("Index", 2);
  EXPECT_EQ(2, item->GetIndex());
  item->SetPropertyValue("Caption", "Name");
  item->SetPropertyValue("SortOrder", Integer(soDescending));
  item->SetPropertyValue("Visible", false);
  Variant value;
  item->GetPropertyValue("SortOrder", value);
  EXPECT_EQ(Integer(soDescending), value.AsInteger());
  item->GetPropertyValue("Caption", value);
  EXPECT_EQ("Name", value.AsString());
  item->GetPropertyValue("Visible", value);
  EXPECT_FALSE(value.AsBoolean());
  item->GetPropertyValue("Width", value);
  // Width reads back as Null, unlike the three properties written above.
  EXPECT_TRUE(VarIsNull(value));
}

struct TBadValueCase {
  const char* Name;
  const char* Property;
  Variant Value;
};

class GridTableItemBadStoredValue : public GridTableItem, public ::testing::WithParamInterface<TBadValueCase> {};

TEST_P(GridTableItemBadStoredValue, RaisesAndLeavesTheItemAsItWas) {
  const TBadValueCase& c = GetParam();
  TTestTableView* view = AddTableView(2, 3);
  TqvCustomGridTableItem* item = view->GetItem(0);
  // Each bad value throws EPropertyConvertError and leaves index, visibility and sort order at
  // their starting values.
  EXPECT_THROW(item->SetPropertyValue(c.Property, c.Value), EPropertyConvertError);
  EXPECT_EQ(0, item->GetIndex());
  EXPECT_TRUE(item->GetVisible());
  EXPECT_EQ(soNone, item->GetSortOrder());
}

// The bad values are text where a number or a boolean is expected, and a sort order of 7.
INSTANTIATE_TEST_SUITE_P(Values, GridTableItemBadStoredValue,
                         ::testing::Values(TBadValueCase{"IndexText", "Index", Variant("first")},
                                           TBadValueCase{"VisibleText", "Visible", Variant("perhaps")},
                                           TBadValueCase{"SortOrderOutOfRange", "SortOrder", Variant(7)},
                                           TBadValueCase{"SortOrderText", "SortOrder", Variant("up")}),
                         TCaseNameFromDescription());

TEST_F(GridTableItem, ACopyTakesTheSettingsAndEvents) {
  TTestTableView* view = AddTableView(2, 0);
  TqvCustomGridTableItem* source = view->GetItem(0);
  TqvCustomGridTableItem* copy = view->GetItem(1);
  source->SetCaption("");
  source->SetWidth(120);
  source->SetMinWidth(33);
  source->SetHeaderAlignmentHorz(taCenter);
  source->GetOptions()->SetSorting(false);
  source->SetPropertiesClassName("TqvCheckBoxProperties");
  source->OnGetDisplayText = [](TqvCustomGridTableItem*, TqvCustomGridRecord*, String& AText) { AText = "x"; };
  // Assign copies the assigned empty caption, the widths, the header alignment, the options, the
  // properties class name and the display-text event.
  copy->Assign(source);
  EXPECT_TRUE(copy->IsCaptionAssigned());
  EXPECT_EQ("", copy->GetCaption());
  EXPECT_EQ(120, copy->GetWidth());
  EXPECT_EQ(33, copy->GetMinWidth());
  EXPECT_EQ(taCenter, copy->GetHeaderAlignmentHorz());
  EXPECT_FALSE(copy->GetOptions()->GetSorting());
  EXPECT_EQ("TqvCheckBoxProperties", copy->GetPropertiesClassName());
  // The copy has its own properties object, made from the class name, not shared with the source.
  EXPECT_NE(source->GetOwnProperties(), copy->GetOwnProperties());
  EXPECT_TRUE(static_cast<bool>(copy->OnGetDisplayText));
}

TEST_F(GridTableItem, AFreedItemLeavesItsView) {
  TTestTableView* view = AddTableView(3, 2);
  TqvCustomGridTableItem* middle = view->GetItem(1);
  middle->SetFocused(true);
  // Freeing the focused middle item removes it from the view and from the data controller. Item 2
  // becomes index 1, both by index and by visible index.
  Free(middle);
  EXPECT_EQ(2, view->GetItemCount());
  EXPECT_EQ(2, view->GetDataController()->GetItemCount());
  EXPECT_EQ(1, view->GetItem(1)->GetIndex());
  EXPECT_EQ(1, view->GetItem(1)->GetVisibleIndex());
  // Only the pointer is compared: the controller no longer names the freed item as focused.
  EXPECT_NE(middle, view->Controller()->GetFocusedItem());
}

}  // namespace
