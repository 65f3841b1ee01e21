// The "DB Table" view's stored layout (field names, the dataset filter switch, summary items by
// column name) and its summary items in the footer menu.
// The grid's headers after the view's: the menus' header needs the table view's.
#include "tests/dataaware/qvGridDBTableTestSupport.h"
#include "grid/qvGridBuiltInMenus.h"
#include "grid/qvGridPopupMenu.h"
#include "grid/qvGridTableHitTests.h"
#include "support/CaseNames.h"
#include "support/StoredLayout.h"

namespace qvGridDBTableStoredLayoutTests {

// Fixture for the stored-layout and footer-menu tests. It adds only helpers for footer summary
// items on top of the dataset table fixture, so every test still starts from the fixture's form,
// grid, database and data source.
class GridDBTableLayout : public TGridDBTableTest {
 protected:
  // The footer collection of the view's dataset summary. Items added through it are the same ones
  // that stored layouts, the footer values and the footer menu read.
  TqvDataSummaryItems* FooterItems(TqvGridDBTableView* AView) {
    return AView->GetDataController()->GetSummary()->GetFooterSummaryItems();
  }
  // Add returns the collection's base item type. The static_cast relies on the dataset
  // controller's footer collection making dataset summary items, which ItsPartsAreOfTheDatasetKind
  // checks. AColumn may be null, giving an item of no column.
  TqvGridDBTableSummaryItem* AddFooterItem(TqvGridDBTableView* AView, TqvGridDBColumn* AColumn, TqvSummaryKind AKind) {
    auto* item = static_cast<TqvGridDBTableSummaryItem*>(FooterItems(AView)->Add());
    item->SetColumn(AColumn);
    item->SetKind(AKind);
    return item;
  }
};

TEST_F(GridDBTableLayout, AColumnStoresItsFieldName) {
  OpenChannels(2);
  TqvGridDBTableView* view = AddView({"Band"});
  TqvGridDBColumn* column = view->GetColumn(0);
  TStringList names;
  EXPECT_TRUE(column->GetStoredProperties(&names));
  // The stored names must end with "FieldName". The column's own stored names come first and the
  // binding's name is appended after them.
  EXPECT_EQ(names.Get(names.GetCount() - 1), "FieldName") << "after the column's own names";
  Variant value;
  column->GetStoredPropertyValue("FieldName", value);
  EXPECT_EQ(VarToStr(value), "Band");
  // Writing the stored field name rebinds the column. Pump lets the view refetch, so row 1 (Id 2)
  // then shows "Channel 2".
  column->SetStoredPropertyValue("FieldName", "Name");
  Pump();
  EXPECT_EQ(view->GetDataController()->GetItemFieldName(0), "Name");
  EXPECT_EQ(CellText(view, 1, 0), "Channel 2");
  // A name the column itself stores, such as Width, must still reach the column, not only the
  // appended FieldName.
  column->SetStoredPropertyValue("Width", 90);
  EXPECT_EQ(column->GetWidth(), 90) << "the column's other names still reach it";
}

// The layout of a view with renamed fields, the dataset filter switched on and two footer items
// restores onto a fresh view; the item whose column the layout no longer has keeps no column.
TEST_F(GridDBTableLayout, ARoundTripRestoresFieldNamesTheDatasetFilterAndTheSummary) {
  OpenChannels(4);
  TqvGridDBTableView* source = AddView({"Name", "Freq", "Band"});
  // Column 1 keeps the name colFreq but now shows the Radio field. A correct restore therefore has
  // to take the field name from the layout, not from the column's name.
  source->GetColumn(1)->GetDataBinding()->SetFieldName("Radio");
  source->GetDataController()->GetDBFilter()->SetAutoDataSetFilter(true);
  AddFooterItem(source, source->GetColumn(0), skCount);
  AddFooterItem(source, source->GetColumn(2), skMax);
  // Without these two options the layout would carry neither the filter switch nor the summary
  // items. The target sets the same options before RestoreLayout for the same reason.
  source->SetStorageOptions(gsoUseFilter | gsoUseSummary);
  TStoredLayout layout = StoreLayout(source);
  Free(source);
  // Dropping colBand from the layout's children leaves the max item naming a column that the
  // restored view will not have.
  std::erase_if(layout.Children, [](const TStoredChild& AChild) { return AChild.Name == "colBand"; });

  // An empty view, so every column and its binding come only from the layout.
  TqvGridDBTableView* target = AddView({});
  target->SetStorageOptions(gsoUseFilter | gsoUseSummary);
  RestoreLayout(target, layout);
  Pump();
  ASSERT_EQ(target->GetColumnCount(), 2);
  EXPECT_EQ(target->GetColumn(1)->GetName(), "colFreq");
  EXPECT_EQ(target->GetColumn(1)->GetDataBinding()->GetFieldName(), "Radio");
  // The caption follows the restored field, Radio, and not the column's name colFreq.
  EXPECT_EQ(target->GetColumn(1)->GetCaption(), "Radio");
  EXPECT_EQ(CellText(target, 1, 0), "Channel 2");
  EXPECT_TRUE(target->GetDataController()->GetDBFilter()->GetAutoDataSetFilter());
  ASSERT_EQ(FooterItems(target)->GetCount(), 2);
  auto* count = static_cast<TqvGridDBTableSummaryItem*>(FooterItems(target)->GetItem(0));
  auto* max = static_cast<TqvGridDBTableSummaryItem*>(FooterItems(target)->GetItem(1));
  EXPECT_EQ(count->GetColumn(), target->GetColumn(0));
  EXPECT_EQ(max->GetColumn(), nullptr) << "its column is gone";
}

struct TAutoFilterCase {
  const char* Name;
  // Stored is the value handed to SetStoredPropertyValue. Raises says whether that write must
  // throw. Result is the switch value expected afterwards.
  Variant Stored;
  bool Raises;
  bool Result;
};
void PrintTo(const TAutoFilterCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class GridDBAutoDataSetFilterValue : public GridDBTableLayout, public ::testing::WithParamInterface<TAutoFilterCase> {};

TEST_P(GridDBAutoDataSetFilterValue, IsReadAsBooleanText) {
  const TAutoFilterCase& c = GetParam();
  OpenChannels(1);
  TqvGridDBTableView* view = AddView({"Name"});
  view->SetStorageOptions(gsoUseFilter);
  TqvDBDataFilterCriteria* filter = view->GetDataController()->GetDBFilter();
  // When the write is accepted, the switch starts at the opposite of Result, so a pass proves the
  // write changed it. When the write raises, it starts at Result, so a pass proves a failed
  // conversion leaves it alone. Example: "yes" has Raises true and Result false, so the switch
  // starts false and must still be false.
  filter->SetAutoDataSetFilter(c.Raises ? c.Result : !c.Result);
  if (c.Raises)
    EXPECT_THROW(view->SetStoredPropertyValue("FilterAutoDataSetFilter", c.Stored), EPropertyConvertError);
  else
    view->SetStoredPropertyValue("FilterAutoDataSetFilter", c.Stored);
  EXPECT_EQ(filter->GetAutoDataSetFilter(), c.Result);
  Variant stored;
  view->GetStoredPropertyValue("FilterAutoDataSetFilter", stored);
  // Whatever form was written, the value reads back as the text "True" or "False". For example,
  // "FALSE" reads back as "False".
  EXPECT_EQ(VarToStr(stored), c.Result ? "True" : "False");
}

INSTANTIATE_TEST_SUITE_P(Values, GridDBAutoDataSetFilterValue,
                         ::testing::Values(TAutoFilterCase{"true text", "True", false, true},
                                           TAutoFilterCase{"false text in capitals", "FALSE", false, false},
                                           TAutoFilterCase{"a Boolean value", Variant(true), false, true},
                                           TAutoFilterCase{"text that is no Boolean keeps it", "yes", true, false},
                                           TAutoFilterCase{"empty text keeps it", "", true, true}),
                         TCaseNameFromDescription());

// The in-memory controller of a plain table view has no such setting: its layout carries no
// value for the name the view lists.
TEST_F(GridDBTableLayout, ATableViewOverTheInMemoryControllerStoresNoDatasetFilter) {
  // A plain table view has to be built by hand, because AddView only makes dataset views.
  auto* level = New<TqvGridLevel>(Form);
  Grid->GetRootLevel()->AddChild(level);
  auto* view = New<TqvGridTableView>(Form);
  level->SetGridView(view);
  view->SetStorageOptions(gsoUseFilter);
  // The plain view's data controller must offer the hooks interface. Both hook calls then return
  // false for the name, so the controller neither reads nor writes it.
  auto* hooks = dynamic_cast<IqvGridDataControllerHooks*>(view->GetDataController());
  ASSERT_NE(hooks, nullptr);
  Variant value;
  EXPECT_FALSE(hooks->ReadStoredProperty("FilterAutoDataSetFilter", value));
  EXPECT_FALSE(hooks->WriteStoredProperty("FilterAutoDataSetFilter", "True"));
  view->GetStoredPropertyValue("FilterAutoDataSetFilter", value);
  // The view still lists the name under gsoUseFilter, but the value it gives back stays empty.
  EXPECT_TRUE(VarIsEmpty(value));
}

// ---------------------------------------------------------------------------------------------
// Summary items by column

struct TStoredColumnCase {
  const char* Name;
  // Stored is the name written into the item's Column property.
  String Stored;
  // The column the item links afterwards, by name ("" for none).
  String Column;
};
void PrintTo(const TStoredColumnCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class GridDBSummaryColumn : public GridDBTableLayout, public ::testing::WithParamInterface<TStoredColumnCase> {};

TEST_P(GridDBSummaryColumn, IsADatasetColumnOfTheViewOrNone) {
  const TStoredColumnCase& c = GetParam();
  OpenChannels(3);
  TqvGridDBTableView* view = AddView({"Name", "Freq"});
  // A non-dataset column on the same view. It shows that the Column property links only dataset
  // columns, even when the name matches an item.
  auto* plain = New<TqvGridColumn>(Form);
  plain->SetName("colPlain");
  view->AddItem(plain);
  TqvGridDBTableSummaryItem* item = AddFooterItem(view, view->GetColumn(0), skCount);
  // Every case, including unknown and wrong-kind names, must be accepted without an exception. A
  // name that does not resolve replaces column 0, which the item started with, by no column.
  EXPECT_NO_THROW(item->SetPropertyValue("Column", c.Stored));
  TqvGridDBColumn* column = item->GetColumn();
  EXPECT_EQ(column ? column->GetName() : String(), c.Column);
  Variant value;
  item->GetPropertyValue("Column", value);
  // The stored value read back is the linked column's name, or empty when the item has none.
  EXPECT_EQ(VarToStr(value), c.Column);
}

INSTANTIATE_TEST_SUITE_P(Names, GridDBSummaryColumn,
                         ::testing::Values(TStoredColumnCase{"a dataset column", "colFreq", "colFreq"},
                                           TStoredColumnCase{"an empty name", "", ""},
                                           TStoredColumnCase{"a name no item has", "colGone", ""},
                                           TStoredColumnCase{"an item that is no dataset column", "colPlain", ""}),
                         TCaseNameFromDescription());

TEST_F(GridDBTableLayout, ASummaryItemStoresOnlyItsColumnAndIgnoresOtherNames) {
  OpenChannels(2);
  TqvGridDBTableView* view = AddView({"Name"});
  TqvGridDBTableSummaryItem* item = AddFooterItem(view, view->GetColumn(0), skCount);
  EXPECT_EQ(item->GetObjectName(), "");
  TStringList names;
  item->GetProperties(&names);
  // Exactly one stored name, Column. Kind is absent from the list.
  ASSERT_EQ(names.GetCount(), 1);
  EXPECT_EQ(names.Get(0), "Column");
  // Because Kind is not a stored name, writing it through the property interface changes nothing:
  // the kind stays skCount and the column stays column 0.
  item->SetPropertyValue("Kind", "skSum");
  EXPECT_EQ(item->GetKind(), skCount);
  EXPECT_EQ(item->GetColumn(), view->GetColumn(0));
}

// A summary item of a dataset field keeps the column it is shown under.
TEST_F(GridDBTableLayout, AFieldNameDoesNotChangeTheColumn) {
  OpenChannels(4);
  TqvGridDBTableView* view = AddView({"Name", "Freq"});
  TqvGridDBTableSummaryItem* item = AddFooterItem(view, view->GetColumn(0), skSum);
  // The item now sums the Freq field but stays under column 0 (Name).
  item->SetFieldName("Freq");
  EXPECT_EQ(item->GetColumn(), view->GetColumn(0));
  // 42810 is Freq summed over the 4 channels: 10701 + 10702 + 10703 + 10704.
  EXPECT_EQ(VarToStr(view->GetDataController()->GetSummary()->GetFooterSummaryValue(0)), "42810");
}

// ---------------------------------------------------------------------------------------------
// The footer menu

class GridDBFooterMenu : public GridDBTableLayout {
 protected:
  // Each footer-menu test starts with four channels, a view of Name and Freq with the footer
  // shown, and a popup menu bound to the grid.
  void SetUp() override {
    GridDBTableLayout::SetUp();
    OpenChannels(4);
    View = AddView({"Name", "Freq"});
    View->GetOptionsView()->SetFooter(true);
    Menu = New<TqvGridPopupMenu>(Form);
    Menu->SetGrid(Grid);
    // OnPopup always refuses, so no popup window opens during a test. RightClickFooter still finds
    // the footer menu among the built-in menus afterwards.
    Menu->OnPopup = [](TComponent*, TqvCustomGridHitTest*, Integer, Integer, bool& AAllow) { AAllow = false; };
    Pump();
  }
  // A right click on the column's footer cell as the grid reports it; the footer menu brought up
  // to date as before it opens.
  TqvGridStdFooterMenu* RightClickFooter(TqvGridColumn* AColumn) {
    // A footer cell hit test at client point (5, 5), with the view and the column set as the grid
    // would report them.
    auto hitTest = TqvCustomGridHitTest::Make<TqvGridFooterCellHitTest>(Point(5, 5));
    hitTest->SetGridView(View);
    hitTest->SetColumn(AColumn);
    // The hit test's ownership passes into TOwned for the call. The test requires the call to
    // report true for a footer cell even though OnPopup refuses to show the menu.
    EXPECT_TRUE(Menu->PopupForHitTest(TOwned<TqvCustomGridHitTest>(hitTest.release()),
                                      View->GetSite()->ClientToScreen(Point(5, 5))));
    // The built-in menus are searched for the footer menu. UpdateItems sets each item's enabled
    // and checked state for the clicked column, as it would be just before the menu opens.
    TqvPopupMenuInfos* infos = Menu->GetBuiltInPopupMenus()->GetPopupMenuInfos();
    for (Integer i = 0; i < infos->GetCount(); ++i)
      if (auto* menu = As<TqvGridStdFooterMenu>(infos->GetItem(i)->GetPopupMenu())) {
        menu->UpdateItems();
        return menu;
      }
    // A missing footer menu fails the test and returns null. Callers check for null before using
    // the menu.
    ADD_FAILURE() << "no footer menu";
    return nullptr;
  }

  TqvGridDBTableView* View = nullptr;
  TqvGridPopupMenu* Menu = nullptr;
};

TEST_F(GridDBFooterMenu, SumMakesADatasetSummaryItemOfTheColumn) {
  TqvGridStdFooterMenu* menu = RightClickFooter(View->GetColumn(1));
  ASSERT_NE(menu, nullptr);
  // On the Freq footer cell, Sum is enabled. Clicking it must add a dataset summary item of that
  // column, whose value is 42810.
  EXPECT_TRUE(menu->GetItems()->Find("Sum")->GetEnabled());
  menu->GetItems()->Find("Sum")->Click();
  ASSERT_EQ(FooterItems(View)->GetCount(), 1);
  auto* item = dynamic_cast<TqvGridDBTableSummaryItem*>(FooterItems(View)->GetItem(0));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetColumn(), View->GetColumn(1));
  EXPECT_EQ(item->GetKind(), skSum);
  EXPECT_EQ(VarToStr(View->GetDataController()->GetSummary()->GetFooterSummaryValue(0)), "42810");

  // A second right click recomputes the item states. Sum shows checked only because the menu finds
  // the existing item by its column. Clicking None then removes that item.
  menu = RightClickFooter(View->GetColumn(1));
  EXPECT_TRUE(menu->GetItems()->Find("Sum")->GetChecked()) << "the menu finds the item of the column";
  menu->GetItems()->Find("None")->Click();
  EXPECT_EQ(FooterItems(View)->GetCount(), 0);
}

TEST_F(GridDBFooterMenu, AnItemOfNoColumnBelongsToNoFooterCell) {
  // An item made with no column and given the Freq field. Setting the field name must not attach
  // it to the Freq column.
  TqvGridDBTableSummaryItem* item = AddFooterItem(View, nullptr, skCount);
  item->SetFieldName("Freq");
  EXPECT_EQ(item->GetColumn(), nullptr);
  TqvGridStdFooterMenu* menu = RightClickFooter(View->GetColumn(1));
  ASSERT_NE(menu, nullptr);
  // The Freq footer cell therefore shows None checked and Count unchecked. Clicking Count adds a
  // second item for the column and leaves the column-less one untouched.
  EXPECT_TRUE(menu->GetItems()->Find("None")->GetChecked());
  EXPECT_FALSE(menu->GetItems()->Find("Count")->GetChecked());
  menu->GetItems()->Find("Count")->Click();
  ASSERT_EQ(FooterItems(View)->GetCount(), 2) << "the item of no column stays";
  EXPECT_EQ(item->GetColumn(), nullptr);
}

}  // namespace qvGridDBTableStoredLayoutTests
