// What a table view offers beyond its own work: the navigator's actions and answers, the rows as
// clipboard text and its part of a stored layout.
#include "grid/qvFilterControlDialog.h"
#include "grid/qvGridTableSummary.h"
#include "platform/forms/Clipbrd.h"
#include "platform/rtl/StringList.h"
#include "qvGridCustomTableTestSupport.h"
#include "support/CaseNames.h"
#include "support/IdleScript.h"
#include "support/StoredLayout.h"

namespace {

// Fixture for the service tests, adding helpers on top of TGridCustomTableTest: a paged test view,
// a view of real grid columns, record filling and short readers for the focused row and for string
// lists.
class GridTableServices : public TGridCustomTableTest {
 protected:
  // 100 records in a view showing five of them.
  TTestTableView* PagedView() {
    // One item and 100 records give enough rows for the page and last-record moves to differ from
    // single steps.
    TTestTableView* view = AddTableView(1, 100);
    // The height is five rows plus two pixels, so a page is five rows; the navigator cases depend
    // on this, e.g. a next page from record 0 lands on record 4.
    SetViewHeight(view, 5 * TTestTableViewInfo::RowHeight + 2);
    return view;
  }
  // A table view of columns "colA", "colB", ... over ARecordCount records "r<record>c<column>".
  TqvGridTableView* AddColumnView(Integer AColumnCount, Integer ARecordCount) {
    auto* level = New<TqvGridLevel>(FForm);
    FGrid->GetRootLevel()->AddChild(level);
    auto* view = New<TqvGridTableView>(FForm);
    level->SetGridView(view);
    for (Integer i = 0; i < AColumnCount; ++i) {
      TqvGridColumn* column = view->CreateColumn();
      const String letter(1, static_cast<char>('A' + i));
      column->SetCaption(letter);
      // Column names are the view's name, "col" and the letter; the layout tests look columns up
      // by these names after a restore.
      column->SetName(view->GetName() + "col" + letter);
      view->GetDataController()->ChangeValueTypeClass(column->GetIndex(), TqvStringValueType::Class());
    }
    // Resolves to this fixture's SetRecords, as the one declared here hides the base's.
    SetRecords(view, ARecordCount);
    return view;
  }
  // Declaring SetRecords here hides TGridCustomTableTest::SetRecords for every test below, so
  // their calls fill values through FillGridRecordValues; AddTableView, being a base member, still
  // uses the base version.
  static void SetRecords(TqvCustomGridTableView* AView, Integer ARecordCount) {
    FillGridRecordValues(AView->GetDataController(), ARecordCount);
  }
  // The tests compare this row index directly with record numbers.
  static Integer Focused(TTestTableView* AView) { return AView->Controller()->GetFocusedRowIndex(); }
  // Copies the list's strings into a vector so a whole list can be checked with one EXPECT_EQ,
  // including its order.
  static std::vector<String> Names(TStrings* AList) {
    std::vector<String> names;
    for (Integer i = 0; i < AList->GetCount(); ++i) names.push_back(AList->Get(i));
    return names;
  }
};

// ---------------------------------------------------------------------------------------------
// Navigator

struct TMoveActionCase {
  const char* Name;
  // One of the nb* navigator buttons passed to DoAction.
  Integer Button;
  // From is focused and scrolled into view before the action; To is the focused row expected after
  // it.
  Integer From, To;
};

class GridTableNavigatorMoves : public GridTableServices, public ::testing::WithParamInterface<TMoveActionCase> {};

// After each action the new focused record must also be within the five visible rows.
TEST_P(GridTableNavigatorMoves, MoveTheFocusAndShowTheRecord) {
  const TMoveActionCase& c = GetParam();
  TTestTableView* view = PagedView();
  view->Controller()->FocusRecord(c.From, false);
  // Scrolling From into view fixes the top row before the action; for From 50 the top row becomes
  // 46, which is where a prior page lands.
  view->Controller()->MakeFocusedRecordVisible();
  IqvNavigator* navigator = view;
  navigator->DoAction(c.Button);
  EXPECT_EQ(c.To, Focused(view));
  const Integer top = view->Controller()->GetTopRecordIndex();
  EXPECT_LE(top, c.To);
  // top <= To < top + 5 means To is one of the five rows shown, e.g. Last with To 99 needs a top
  // between 95 and 99.
  EXPECT_GT(top + 5, c.To);
}

// Page moves go to the edge of the visible page rather than a full page away: from 50 with top 46
// a prior page stops at 46, and from 0 a next page stops at 4; Prior on 0 and Next on 99 stay put.
INSTANTIATE_TEST_SUITE_P(Buttons, GridTableNavigatorMoves,
                         ::testing::Values(TMoveActionCase{"First", nbFirst, 50, 0},
                                           TMoveActionCase{"PriorPageToTheTop", nbPriorPage, 50, 46},
                                           TMoveActionCase{"Prior", nbPrior, 50, 49},
                                           TMoveActionCase{"Next", nbNext, 50, 51},
                                           TMoveActionCase{"NextPageToTheBottom", nbNextPage, 0, 4},
                                           TMoveActionCase{"Last", nbLast, 50, 99},
                                           TMoveActionCase{"PriorOnTheFirst", nbPrior, 0, 0},
                                           TMoveActionCase{"NextOnTheLast", nbNext, 99, 99}),
                         TCaseNameFromDescription());

// With three records Bof holds only on record 0 and Eof only on record 2; the middle record has
// neither.
TEST_F(GridTableServices, BofAndEofFollowTheFocusedRecord) {
  TTestTableView* view = AddTableView(1, 3);
  IqvNavigator* navigator = view;
  const std::vector<std::pair<bool, bool>> expected = {{true, false}, {false, false}, {false, true}};
  for (Integer row = 0; row < 3; ++row) {
    view->Controller()->FocusRecord(row, false);
    EXPECT_EQ(expected[static_cast<size_t>(row)].first, navigator->IsBof()) << row;
    EXPECT_EQ(expected[static_cast<size_t>(row)].second, navigator->IsEof()) << row;
  }
  // The navigator interface hands out the same notifier the view exposes, so hosts registered on
  // either receive the same refreshes.
  EXPECT_EQ(view->GetNavigatorNotifier(), navigator->GetNotifier());
  EXPECT_TRUE(navigator->IsActionSupported(nbDelete));
}

// Edits item 0 of record 1; the cancel must bring back the stored "r1c0" and the post must keep
// the new text.
TEST_F(GridTableServices, EditPostAndCancelRunTheEditingCycle) {
  TTestTableView* view = AddTableView(1, 3);
  TqvCustomDataController* data = view->GetDataController();
  IqvNavigator* navigator = view;
  view->Controller()->FocusRecord(1, false);
  EXPECT_TRUE(navigator->CanEdit());
  navigator->DoAction(nbEdit);
  ASSERT_TRUE(navigator->IsEditing());
  // The focused item's editor opens on the record.
  EXPECT_TRUE(view->Controller()->GetEditingController()->IsEditing());
  // The edit value is set directly on the data controller, not typed into the open editor.
  data->SetEditValue(0, "changed", evsValue);
  navigator->DoAction(nbCancel);
  EXPECT_FALSE(navigator->IsEditing());
  // Cancel drops the pending "changed" value, so the record still reads its original "r1c0".
  EXPECT_EQ("r1c0", data->GetDisplayText(1, 0));
  navigator->DoAction(nbEdit);
  data->SetEditValue(0, "posted", evsValue);
  navigator->DoAction(nbPost);
  EXPECT_FALSE(navigator->IsEditing());
  EXPECT_EQ("posted", data->GetDisplayText(1, 0));
}

// Insert is refused while the Inserting option is off and opens a new record once it is on.
TEST_F(GridTableServices, InsertFollowsTheInsertingOption) {
  TTestTableView* view = AddTableView(1, 3);
  IqvNavigator* navigator = view;
  view->GetOptionsData()->SetInserting(false);
  EXPECT_FALSE(navigator->CanInsert());
  navigator->DoAction(nbInsert);
  // With Inserting off the action does nothing, so no edit state begins.
  EXPECT_FALSE(navigator->IsEditing());
  view->GetOptionsData()->SetInserting(true);
  EXPECT_TRUE(navigator->CanInsert());
  navigator->DoAction(nbInsert);
  EXPECT_TRUE(navigator->IsEditing());
  // Three records plus the one appended by the insert.
  EXPECT_EQ(4, view->GetDataController()->GetRecordCount());
}

// A bookmark exists only after a save; going to a missing bookmark leaves the focus where it is.
TEST_F(GridTableServices, BookmarksAreSavedVisitedAndCleared) {
  TTestTableView* view = AddTableView(1, 5);
  IqvNavigator* navigator = view;
  // The host counts refresh calls, showing that saving a bookmark tells the registered navigators
  // to refresh.
  TCountingNavigatorHost host;
  view->GetNavigatorNotifier()->AddNavigator(&host);
  view->Controller()->FocusRecord(3, false);
  EXPECT_FALSE(navigator->IsBookmarkAvailable());
  // No bookmark is saved yet, so the focus stays on record 3.
  navigator->DoAction(nbGotoBookmark);
  EXPECT_EQ(3, Focused(view));
  navigator->DoAction(nbSaveBookmark);
  EXPECT_TRUE(navigator->IsBookmarkAvailable());
  EXPECT_GT(host.Refreshes, 0);
  view->Controller()->FocusRecord(0, false);
  navigator->DoAction(nbGotoBookmark);
  EXPECT_EQ(3, Focused(view));
  navigator->ClearBookmark();
  EXPECT_FALSE(navigator->IsBookmarkAvailable());
  // The host lives on the stack, so it is removed before the test returns and the notifier does
  // not keep a pointer to it.
  view->GetNavigatorNotifier()->RemoveNavigator(&host);
}

// A one-item equality filter would fit a simple editor, yet the filter button still opens the
// builder dialog, counted through OnFilterControlDialogShow.
TEST_F(GridTableServices, TheFilterButtonOpensTheBuilderEvenForASimpleFilter) {
  TTestTableView* view = AddTableView(2, 3);
  TqvDataFilterCriteria* filter = view->GetDataController()->GetFilter();
  filter->AddItem(nullptr, view->GetItem(0), okEqual, "r1c0", "r1c0");
  Integer builders = 0;
  view->OnFilterControlDialogShow = [&](TObject*) { ++builders; };
  // The dialog is modal, so DoAction does not return while it is open; the closing step is queued
  // in advance to run while the dialog's loop waits idle.
  RunWhenIdle({[&] {
    for (Integer i = 0; i < Screen->GetCustomFormCount(); ++i)
      if (auto* dialog = As<TfmFilterControlDialog>(Screen->GetCustomForm(i))) {
        // A modal result ends the dialog's loop; posting WM_NULL gives the loop a message so it
        // wakes and sees the result.
        dialog->SetModalResult(mrCancel);
        PostMessage(dialog->GetHandle(), WM_NULL, 0, 0);
      }
  }});
  static_cast<IqvNavigator*>(view)->DoAction(nbFilter);
  // Exactly one builder was shown for the one action.
  EXPECT_EQ(1, builders);
}

// ---------------------------------------------------------------------------------------------
// Clipboard

TEST_F(GridTableServices, TheClipboardTextHasAHeaderLineAndOneLinePerRow) {
  // Two items and three records give a header of captions plus three data lines.
  TTestTableView* view = AddTableView(2, 3);
  view->CopyToClipboard(true);
  // Cells are tab separated and every line, the last included, ends with CR LF.
  EXPECT_EQ("A\tB\r\nr0c0\tr0c1\r\nr1c0\tr1c1\r\nr2c0\tr2c1\r\n", Clipboard()->GetAsText());
}

// Only selected rows are copied, in row order and not in the order they were selected.
TEST_F(GridTableServices, WithoutCopyAllOnlyTheSelectedRowsAreCopied) {
  TTestTableView* view = AddTableView(2, 4);
  TqvCustomDataController* data = view->GetDataController();
  // Multiselect is turned on so that two rows can be selected at once.
  view->GetOptionsSelection()->SetMultiSelect(true);
  data->ClearSelection();
  // Row 3 is selected before row 1, yet the text lists row 1 first.
  data->ChangeRowSelection(3, true);
  data->ChangeRowSelection(1, true);
  EXPECT_EQ("A\tB\r\nr1c0\tr1c1\r\nr3c0\tr3c1\r\n", view->GetClipboardText(false));
}

// Groups by a hidden third item; a group row contributes only its group text as one line, with no
// tabs.
TEST_F(GridTableServices, AGroupRowGivesOnlyItsGroupText) {
  TTestTableView* view = AddTableView(3, 3);
  TqvCustomDataController* data = view->GetDataController();
  data->SetValue(0, 2, "France");
  data->SetValue(1, 2, "Spain");
  data->SetValue(2, 2, "France");
  // The hidden grouping item is left out of the header, which stays "A\tB".
  view->GetItem(2)->SetVisible(false);
  view->GetItem(2)->SetGroupIndex(0);
  // Three records with two distinct values, France and Spain, collapse to two group rows.
  ASSERT_EQ(2, data->GetRowCount());
  // Spain's row is expanded first because expanding France at row 0 first would push Spain from
  // row 1 to row 3, after France's two records.
  data->GetGroups()->ChangeExpanding(1, true, false);
  data->GetGroups()->ChangeExpanding(0, true, false);
  // France's records 0 and 2 follow its group line and Spain's record 1 follows its own.
  EXPECT_EQ("A\tB\r\nFrance\r\nr0c0\tr0c1\r\nr2c0\tr2c1\r\nSpain\r\nr1c0\tr1c1\r\n", view->GetClipboardText(true));
}

// Tabs and line breaks inside captions or values would break the line and cell layout, so each
// separator character becomes a blank.
TEST_F(GridTableServices, SeparatorsInsideACellBecomeBlanks) {
  TTestTableView* view = AddTableView(2, 1);
  view->GetItem(0)->SetCaption("Name\tof");
  view->GetDataController()->SetValue(0, 0, "two\r\nlines");
  view->GetDataController()->SetValue(0, 1, "tab\there");
  // CR and LF each become a blank, so "two\r\nlines" turns into "two  lines" with two blanks.
  EXPECT_EQ("Name of\tB\r\ntwo  lines\ttab here\r\n", view->GetClipboardText(true));
}

// ---------------------------------------------------------------------------------------------
// Stored layout

struct TStoredNamesCase {
  // Case name used when the instances are built.
  const char* Name;
  // Storage options given to the view before its properties are listed.
  TqvGridStorageOptions Options;
  // Expected property names in their listed order.
  std::vector<String> Properties;
};

class GridTableStoredProperties : public GridTableServices, public ::testing::WithParamInterface<TStoredNamesCase> {};

// The storage options alone decide which property names the view lists.
TEST_P(GridTableStoredProperties, TheOptionsChooseTheProperties) {
  TTestTableView* view = AddTableView(1, 0);
  view->SetStorageOptions(GetParam().Options);
  TStringList properties;
  // GetProperties reports true even when the options select no properties, as in the None case.
  EXPECT_TRUE(static_cast<IqvStoredLayoutObject*>(view)->GetProperties(&properties));
  EXPECT_EQ(GetParam().Properties, Names(&properties));
}

// The filter properties in the order the view lists them, ending with "Filter".
const std::vector<String> FilterNames = {"FilterActive",          "FilterAutoDataSetFilter", "FilterDateTimeFormat",
                                         "FilterMaxValueListCount", "FilterOptions",         "FilterPercentWildcard",
                                         "FilterUnderscoreWildcard", "Filter"};

// With both options the filter names come before SummaryOptions, since the comparison checks
// order.
std::vector<String> FilterAndSummaryNames() {
  std::vector<String> names = FilterNames;
  names.push_back("SummaryOptions");
  return names;
}

// Summary adds SummaryOptions only; the filter and summary sets do not overlap.
INSTANTIATE_TEST_SUITE_P(Options, GridTableStoredProperties,
                         ::testing::Values(TStoredNamesCase{"None", 0, {}},
                                           TStoredNamesCase{"Filter", gsoUseFilter, FilterNames},
                                           TStoredNamesCase{"Summary", gsoUseSummary, {"SummaryOptions"}},
                                           TStoredNamesCase{"Both", gsoUseFilter | gsoUseSummary,
                                                            FilterAndSummaryNames()}),
                         TCaseNameFromDescription());

// Every listed property of ASource given to ATarget.
void CopyStoredProperties(IqvStoredLayoutObject* ASource, IqvStoredLayoutObject* ATarget) {
  TStringList properties;
  ASource->GetProperties(&properties);
  for (Integer i = 0; i < properties.GetCount(); ++i) {
    Variant value;
    // Each value goes across through its string-named property; the target's options are set by
    // the caller so it accepts the same names.
    ASource->GetPropertyValue(properties.Get(i), value);
    ATarget->SetPropertyValue(properties.Get(i), value);
  }
}

// Every filter setting, the filter criteria and the summary options pass from one view to another
// through their stored properties alone.
TEST_F(GridTableServices, TheFilterAndSummarySettingsTravelToAnotherView) {
  TTestTableView* source = AddTableView(2, 3);
  TqvDataFilterCriteria* filter = source->GetDataController()->GetFilter();
  // Keeps only rows whose item B is "r2c1", which is record 2 alone.
  filter->AddItem(nullptr, source->GetItem(1), okEqual, "r2c1", "r2c1");
  filter->SetActive(true);
  filter->SetOptions(fcoCaseInsensitive | fcoSoftCompare);
  filter->SetDateTimeFormat("dd.mm.yyyy");
  filter->SetMaxValueListCount(40);
  filter->SetPercentWildcard('*');
  filter->SetUnderscoreWildcard('?');
  source->SetStorageOptions(gsoUseFilter | gsoUseSummary);
  // Summary options are set as bracketed text; their stored form is a set written in brackets.
  source->SetStoredPropertyValue("SummaryOptions", "[soSelectedRecords]");

  TTestTableView* target = AddTableView(2, 3);
  // The target gets the same options as the source so it accepts every listed property.
  target->SetStorageOptions(gsoUseFilter | gsoUseSummary);
  CopyStoredProperties(source, target);
  TqvDataFilterCriteria* restored = target->GetDataController()->GetFilter();
  EXPECT_TRUE(restored->GetActive());
  EXPECT_EQ(fcoCaseInsensitive | fcoSoftCompare, restored->GetOptions());
  EXPECT_EQ("dd.mm.yyyy", restored->GetDateTimeFormat());
  EXPECT_EQ(40, restored->GetMaxValueListCount());
  EXPECT_EQ('*', restored->GetPercentWildcard());
  EXPECT_EQ('?', restored->GetUnderscoreWildcard());
  EXPECT_EQ(filter->GetFilterText(), restored->GetFilterText());
  // The target holds the same "r<record>c<item>" values, so the copied filter keeps only record 2.
  EXPECT_EQ(1, target->GetDataController()->GetRowCount());
  Variant summaryOptions;
  target->GetStoredPropertyValue("SummaryOptions", summaryOptions);
  EXPECT_EQ("[soSelectedRecords]", VarToStr(summaryOptions));

  Variant options;
  source->GetStoredPropertyValue("FilterOptions", options);
  // The filter options are stored as a bracketed, comma-separated list of their names.
  EXPECT_EQ("[fcoCaseInsensitive,fcoSoftCompare]", VarToStr(options));
}

// An empty string stores the character zero as wildcard; a longer string stores only its first
// character, "#x" giving '#'.
TEST_F(GridTableServices, AnEmptyWildcardIsCharacterZero) {
  TTestTableView* view = AddTableView(1, 0);
  view->SetStoredPropertyValue("FilterPercentWildcard", String());
  view->SetStoredPropertyValue("FilterUnderscoreWildcard", "#x");
  EXPECT_EQ('\0', view->GetDataController()->GetFilter()->GetPercentWildcard());
  EXPECT_EQ('#', view->GetDataController()->GetFilter()->GetUnderscoreWildcard());
}

struct TStoredBadValueCase {
  const char* Name;
  const char* Property;
  const char* Value;
};

class GridTableStoredBadValues : public GridTableServices, public ::testing::WithParamInterface<TStoredBadValueCase> {};

// A value that cannot be read raises an exception and leaves the filter and summary settings
// exactly as they were before the call.
TEST_P(GridTableStoredBadValues, RaiseAndKeepTheSettings) {
  const TStoredBadValueCase& c = GetParam();
  TTestTableView* view = AddTableView(2, 3);
  TqvDataFilterCriteria* filter = view->GetDataController()->GetFilter();
  filter->AddItem(nullptr, view->GetItem(0), okEqual, "r0c0", "r0c0");
  filter->SetActive(true);
  filter->SetOptions(fcoSoftNull);
  filter->SetMaxValueListCount(7);
  view->SetStorageOptions(gsoUseFilter | gsoUseSummary);
  // The summary options are set to a known value so the check below can show they did not change.
  view->SetStoredPropertyValue("SummaryOptions", "[soNullIgnore]");
  // The filter text is kept to prove that even a damaged "Filter" value leaves the criteria
  // unchanged.
  const String text = filter->GetFilterText();
  EXPECT_ANY_THROW(view->SetStoredPropertyValue(c.Property, c.Value));
  EXPECT_TRUE(filter->GetActive());
  EXPECT_EQ(fcoSoftNull, filter->GetOptions());
  EXPECT_EQ(7, filter->GetMaxValueListCount());
  EXPECT_EQ(text, filter->GetFilterText());
  Variant summaryOptions;
  view->GetStoredPropertyValue("SummaryOptions", summaryOptions);
  EXPECT_EQ("[soNullIgnore]", VarToStr(summaryOptions));
}

// The filter criteria must be "Hex:" followed by hexadecimal digits forming a complete stream, and
// set-valued options need their brackets.
INSTANTIATE_TEST_SUITE_P(Values, GridTableStoredBadValues,
                         ::testing::Values(TStoredBadValueCase{"ActiveNotBoolean", "FilterActive", "yes"},
                                           TStoredBadValueCase{"OptionsWithoutBrackets", "FilterOptions", "fcoSoftNull"},
                                           TStoredBadValueCase{"CountNotANumber", "FilterMaxValueListCount", "many"},
                                           TStoredBadValueCase{"FilterNotHex", "Filter", "Hex:ZZ"},
                                           TStoredBadValueCase{"FilterWithoutPrefix", "Filter", "FFFF"},
                                           TStoredBadValueCase{"FilterStreamCut", "Filter", "Hex:FFFFFFFF01"},
                                           TStoredBadValueCase{"SummaryWithoutBrackets", "SummaryOptions", "soNullIgnore"}),
                         TCaseNameFromDescription());

// Stored children list the items first, under their names, then the summary objects; without the
// summary option only the items are listed.
TEST_F(GridTableServices, TheChildrenAreTheItemsAndWithTheSummaryOptionTheSummaryObjects) {
  TTestTableView* view = AddTableView(2, 0);
  view->SetStorageOptions(gsoUseSummary);
  for (const char* name : {"FooterSummaryItem0", "FooterSummaryItem1", "DefaultGroupSummaryItem0", "SummaryGroup0",
                           "SummaryGroup0_Item0", "SummaryGroup0_Link0"})
    ASSERT_NE(nullptr, view->CreateStoredObject(name, "TqvDataSummaryItem")) << name;
  TStringList children;
  view->GetStoredChildren(&children);
  // The two items are unnamed, so they are listed under empty strings.
  EXPECT_EQ((std::vector<String>{"", "", "FooterSummaryItem0", "FooterSummaryItem1", "DefaultGroupSummaryItem0",
                                 "SummaryGroup0", "SummaryGroup0_Item0", "SummaryGroup0_Link0"}),
            Names(&children));
  // Each item is attached to its list entry, so entry 1 holds item 1 itself.
  EXPECT_EQ(view->GetItem(1), children.GetObject(1));

  view->SetStorageOptions(0);
  children.Clear();
  view->GetStoredChildren(&children);
  // Turning the option off hides the summary objects from the list again.
  EXPECT_EQ((std::vector<String>{"", ""}), Names(&children));
}

struct TStoredChildCase {
  const char* Name;
  const char* ObjectName;
  const char* Made;  // the name the new child is listed under; "" for none
};

class GridTableStoredChildren : public GridTableServices, public ::testing::WithParamInterface<TStoredChildCase> {};

// One summary group exists with one item and one link.
TEST_P(GridTableStoredChildren, TheNameDecidesWhatIsMade) {
  const TStoredChildCase& c = GetParam();
  TTestTableView* view = AddTableView(1, 0);
  view->SetStorageOptions(gsoUseSummary);
  for (const char* name : {"SummaryGroup0", "SummaryGroup0_Item0", "SummaryGroup0_Link0"})
    ASSERT_NE(nullptr, view->CreateStoredObject(name, "TqvDataSummaryItem"));
  TStringList children;
  view->GetStoredChildren(&children);
  // Expected children are the current ones plus the new name; both sides are sorted because the
  // test does not pin where the new child is listed.
  std::vector<String> expected = Names(&children);
  if (*c.Made) {
    expected.push_back(c.Made);
    std::sort(expected.begin(), expected.end());
  }
  TObject* made = view->CreateStoredObject(c.ObjectName, "TqvDataSummaryItem");
  // An object is made exactly when the case expects a listed name.
  EXPECT_EQ(*c.Made == 0, made == nullptr);
  children.Clear();
  view->GetStoredChildren(&children);
  std::vector<String> names = Names(&children);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(expected, names);
  // No summary name ever adds an item.
  EXPECT_EQ(1, view->GetItemCount());
}

// A new summary object may take only the next free index of its kind, SummaryGroup1 after
// SummaryGroup0 but not SummaryGroup2; numbers must be plain unsigned decimal digits that fit, and
// the group named must exist.
INSTANTIATE_TEST_SUITE_P(
    Names, GridTableStoredChildren,
    ::testing::Values(TStoredChildCase{"Footer", "FooterSummaryItem0", "FooterSummaryItem0"},
                      TStoredChildCase{"DefaultGroup", "DefaultGroupSummaryItem0", "DefaultGroupSummaryItem0"},
                      TStoredChildCase{"Group", "SummaryGroup1", "SummaryGroup1"},
                      TStoredChildCase{"GroupItem", "SummaryGroup0_Item1", "SummaryGroup0_Item1"},
                      TStoredChildCase{"GroupLink", "SummaryGroup0_Link1", "SummaryGroup0_Link1"},
                      TStoredChildCase{"GroupBeyond", "SummaryGroup2", ""},
                      TStoredChildCase{"ItemOfAMissingGroup", "SummaryGroup1_Item0", ""},
                      TStoredChildCase{"FooterPastTheNext", "FooterSummaryItem3", ""},
                      TStoredChildCase{"NoNumber", "SummaryGroup_Item0", ""},
                      TStoredChildCase{"SignedNumber", "SummaryGroup-1", ""},
                      TStoredChildCase{"HexNumber", "FooterSummaryItem0x1", ""},
                      TStoredChildCase{"BlankInNumber", "SummaryGroup 0_Link0", ""},
                      TStoredChildCase{"HugeNumber", "SummaryGroup99999999999", ""},
                      TStoredChildCase{"UnknownPart", "SummaryGroup0_Other0", ""},
                      TStoredChildCase{"ItemWithoutNumber", "SummaryGroup0_Item", ""},
                      TStoredChildCase{"Unrelated", "Column1", ""}),
    TCaseNameFromDescription());

// Without the summary option a summary name makes nothing; switching the option on later shows
// that nothing was made then.
TEST_F(GridTableServices, SummaryChildrenAreMadeOnlyWithTheSummaryOption) {
  TTestTableView* view = AddTableView(1, 0);
  EXPECT_EQ(nullptr, view->CreateStoredObject("FooterSummaryItem0", "TqvDataSummaryItem"));
  view->SetStorageOptions(gsoUseSummary);
  TStringList children;
  view->GetStoredChildren(&children);
  // Only the one unnamed item is listed.
  EXPECT_EQ((std::vector<String>{""}), Names(&children));
}

// An item name makes a new item carrying that name, unless an item already has it; "1bad", a name
// starting with a digit, is refused too.
TEST_F(GridTableServices, AnItemChildIsMadeWithItsNameUnlessTheNameIsTaken) {
  TTestTableView* view = AddTableView(1, 0);
  view->GetItem(0)->SetName("tvName");
  auto* made = view->CreateStoredObject("tvCountry", "TTestTableItem");
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(view->GetItem(1), made);
  EXPECT_EQ("tvCountry", view->GetItem(1)->GetName());
  EXPECT_EQ(nullptr, view->CreateStoredObject("tvName", "TTestTableItem"));
  EXPECT_EQ(nullptr, view->CreateStoredObject("1bad", "TTestTableItem"));
  // The original item and the one made from "tvCountry".
  EXPECT_EQ(2, view->GetItemCount());
}

// A stored layout carries item order, visibility, sort order, caption and filter into a new view
// whose missing items are made from the layout.
TEST_F(GridTableServices, ALayoutRoundTripRestoresOrderVisibilitySortingAndFilter) {
  TTestTableView* source = AddTableView(3, 4);
  for (Integer i = 0; i < 3; ++i) source->GetItem(i)->SetName("tv" + String(1, static_cast<char>('A' + i)));
  TqvCustomGridTableItem* a = source->GetItem(0);
  TqvCustomGridTableItem* b = source->GetItem(1);
  TqvCustomGridTableItem* c = source->GetItem(2);
  // Moves tvC to the front, so the stored order is tvC, tvA, tvB.
  c->SetIndex(0);
  b->SetVisible(false);
  c->SetSortOrder(soDescending);
  c->SetCaption("Renamed");
  // In the restored view tvA is the second item: its values there are "r<record>c1".
  source->GetDataController()->GetFilter()->AddItem(nullptr, a, okNotEqual, "r0c1", "r0c1");
  source->GetDataController()->GetFilter()->SetActive(true);
  source->SetStorageOptions(gsoUseFilter);
  const TStoredLayout layout = StoreLayout(source);
  Free(source);

  auto* level = New<TqvGridLevel>(FForm);
  FGrid->GetRootLevel()->AddChild(level);
  auto* target = New<TTestTableView>(FForm);
  level->SetGridView(target);
  target->SetStorageOptions(gsoUseFilter);
  // tvA and tvB exist before the restore; tvC does not.
  target->CreateStoredObject("tvA", "TTestTableItem");
  target->CreateStoredObject("tvB", "TTestTableItem");
  // tvC is missing and made from the layout.
  RestoreLayout(target, layout);
  // Value types are set only now, since tvC exists only after the restore; values are filled by
  // index, so tvA at index 1 gets "r<record>c1".
  for (Integer i = 0; i < 3; ++i) target->GetDataController()->ChangeValueTypeClass(i, TqvStringValueType::Class());
  SetRecords(target, 4);
  std::vector<String> order;
  for (Integer i = 0; i < target->GetItemCount(); ++i) order.push_back(target->GetItem(i)->GetName());
  EXPECT_EQ((std::vector<String>{"tvC", "tvA", "tvB"}), order);
  EXPECT_FALSE(target->FindItemByName("tvB")->GetVisible());
  EXPECT_EQ(soDescending, target->FindItemByName("tvC")->GetSortOrder());
  EXPECT_EQ("Renamed", target->FindItemByName("tvC")->GetCaption());
  EXPECT_TRUE(target->GetDataController()->GetFilter()->GetActive());
  // The restored filter drops record 0, whose tvA value is "r0c1", leaving 3 of 4 rows.
  EXPECT_EQ(3, target->GetDataController()->GetRowCount());
}

// Unreadable values in a layout are skipped while the rest of it still restores.
TEST_F(GridTableServices, ADamagedLayoutRestoresWhatItCan) {
  TTestTableView* source = AddTableView(2, 0);
  source->GetItem(0)->SetName("tvA");
  source->GetItem(1)->SetName("tvB");
  source->GetItem(1)->SetVisible(false);
  source->SetStorageOptions(gsoUseFilter);
  TStoredLayout layout = StoreLayout(source);
  for (auto& [name, value] : layout.Properties)
    if (name == "FilterActive") value = "perhaps";
  for (TStoredChild& child : layout.Children)
    for (auto& [name, value] : child.Properties)
      if (child.Name == "tvA" && name == "SortOrder") value = 17;
  // A child whose name starts with a digit is added; no item may be made from it.
  layout.Children.push_back({"1bad", "TTestTableItem", {{"Visible", false}}});
  Free(source);

  TTestTableView* target = AddTableView(0, 0);
  target->SetStorageOptions(gsoUseFilter);
  // The filter is made active first so the check below shows the bad FilterActive left the setting
  // alone.
  target->GetDataController()->GetFilter()->SetActive(true);
  RestoreLayout(target, layout);
  // Only tvA and tvB are made; the "1bad" child is skipped.
  ASSERT_EQ(2, target->GetItemCount());
  // The bad sort order leaves tvA unsorted.
  EXPECT_EQ(soNone, target->FindItemByName("tvA")->GetSortOrder());
  // tvB is still hidden, so the restore went on past the bad values.
  EXPECT_FALSE(target->FindItemByName("tvB")->GetVisible());
  EXPECT_TRUE(target->GetDataController()->GetFilter()->GetActive());
}

// A grid table view's layout restores column widths, grouping, order and a footer summary linked
// to a column.
TEST_F(GridTableServices, AColumnLayoutRoundTripRestoresWidthsGroupingAndTheSummary) {
  TqvGridTableView* source = AddColumnView(3, 4);
  TqvGridColumn* sourceB = source->GetColumn(1);
  source->GetColumn(0)->SetWidth(120);
  sourceB->SetGroupIndex(0);
  // colC moves to the front, which the restored order must show.
  source->GetColumn(2)->SetIndex(0);
  TqvDataSummary* summary = source->GetDataController()->GetSummary();
  summary->SetOptions(soNullIgnore);
  // The footer item is linked to colB, and the link must point to the restored colB afterwards.
  static_cast<TqvGridTableSummaryItem*>(summary->GetFooterSummaryItems()->Add())->SetColumn(sourceB);
  source->SetStorageOptions(gsoUseFilter | gsoUseSummary);
  const TStoredLayout layout = StoreLayout(source);
  // The restored columns take the same names.
  Free(source);

  // A view with no columns, so every column comes from the layout.
  TqvGridTableView* target = AddColumnView(0, 0);
  target->SetStorageOptions(gsoUseFilter | gsoUseSummary);
  RestoreLayout(target, layout);
  SetRecords(target, 4);
  ASSERT_EQ(3, target->GetColumnCount());
  EXPECT_EQ("colC", target->GetColumn(0)->GetName());
  TqvGridColumn* a = static_cast<TqvGridColumn*>(target->FindItemByName("colA"));
  TqvGridColumn* b = static_cast<TqvGridColumn*>(target->FindItemByName("colB"));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(120, a->GetWidth());
  EXPECT_EQ(0, b->GetGroupIndex());
  TqvDataSummary* restored = target->GetDataController()->GetSummary();
  EXPECT_EQ(soNullIgnore, restored->GetOptions());
  ASSERT_EQ(1, restored->GetFooterSummaryItems()->GetCount());
  TqvGridColumn* linked = static_cast<TqvGridTableSummaryItem*>(restored->GetFooterSummaryItems()->GetItem(0))->GetColumn();
  // The link must resolve to the target's own column, not to one of the freed source's.
  EXPECT_EQ(b, linked) << (linked ? linked->GetName() : String("none"));
}

// Children whose names do not parse, or name no summary group, are skipped; the others restore.
TEST_F(GridTableServices, DamagedSummaryChildNamesAreSkipped) {
  // Stores one valid footer item, then adds copies under damaged names that the restore must skip.
  TqvGridTableView* source = AddColumnView(2, 0);
  TqvDataSummary* summary = source->GetDataController()->GetSummary();
  static_cast<TqvGridTableSummaryItem*>(summary->GetFooterSummaryItems()->Add())->SetColumn(source->GetColumn(1));
  source->SetStorageOptions(gsoUseSummary);
  TStoredLayout layout = StoreLayout(source);
  // The footer item is the last stored child; its class and properties are reused for each damaged
  // name.
  const TStoredChild footer = layout.Children.back();
  ASSERT_EQ("FooterSummaryItem0", footer.Name);
  // These names have a signed, partial, blank-split or oversized number, refer to a group that
  // does not exist, or use an unknown part.
  for (const char* name : {"FooterSummaryItem-1", "FooterSummaryItem0x", "FooterSummaryItem 1", "FooterSummaryItem99999999999",
                           "SummaryGroup7_Item0", "SummaryGroupX", "SummaryGroup0_Other0"})
    layout.Children.push_back({name, footer.ClassName, footer.Properties});
  Free(source);

  TqvGridTableView* target = AddColumnView(0, 0);
  target->SetStorageOptions(gsoUseSummary);
  RestoreLayout(target, layout);
  TqvDataSummary* restored = target->GetDataController()->GetSummary();
  // Only the original footer item is made; no damaged name creates a group or an extra column.
  EXPECT_EQ(1, restored->GetFooterSummaryItems()->GetCount());
  EXPECT_EQ(0, restored->GetSummaryGroups()->GetCount());
  EXPECT_EQ(2, target->GetColumnCount());
}

// ---------------------------------------------------------------------------------------------
// The filter builder linked to a view

TEST_F(GridTableServices, ALinkedBuilderListsTheItemsAndItsApplyFiltersTheRows) {
  // Linking a builder to the view lists the view's item captions, and applying the builder writes
  // its criteria back into the view's filter.
  TTestTableView* view = AddTableView(2, 4);
  TqvCustomDataController* data = view->GetDataController();
  TqvDataFilterCriteria* filter = data->GetFilter();
  // Excludes the row whose item B is "r2c1", record 2.
  filter->AddItem(nullptr, view->GetItem(1), okNotEqual, "r2c1", "r2c1");
  filter->SetActive(true);
  auto* builder = New<TqvFilterControl>(FForm);
  builder->SetParent(FForm);
  builder->SetBounds(0, 0, 300, 150);
  // The builder is linked after the view's filter is set, so it starts with that filter's content.
  builder->SetLinkComponent(view);
  ASSERT_EQ(2, builder->GetRowCount());
  TStringList items;
  builder->FillItemList(&items);
  EXPECT_EQ((std::vector<String>{"A", "B"}), Names(&items));
  // Clearing the view's filter shows all four rows, so the filtering seen next comes from the
  // builder alone.
  filter->Clear();
  ASSERT_EQ(4, data->GetRowCount());
  ASSERT_TRUE(builder->ApplyFilter());
  EXPECT_TRUE(filter->GetActive());
  // Applying the builder filters out record 2 again, leaving 3 of the 4 rows.
  EXPECT_EQ(3, data->GetRowCount());
  // The clipboard text confirms which records remain: 0, 1 and 3.
  EXPECT_EQ("A\tB\r\nr0c0\tr0c1\r\nr1c0\tr1c1\r\nr3c0\tr3c1\r\n", view->GetClipboardText(true));
}

}  // namespace
