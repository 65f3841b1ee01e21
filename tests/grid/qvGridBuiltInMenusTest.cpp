// The header and footer menus of table views: their items in order with images, the check
// marks and enabled states read from the clicked column, and what choosing an item changes.
#include <gtest/gtest.h>

#include "core/qvDataStorage.h"
#include "editors/qvMaskEdit.h"
#include "editors/qvTextEdit.h"
#include "grid/qvGridBuiltInMenus.h"
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"
#include "support/MouseInput.h"

namespace {

// Text properties whose values are keys of a list.
class TMenuTestLookupProperties : public TqvTextEditProperties {
  // The macro's effect is not visible here; the constructors are inherited unchanged so the class
  // can be created from its static class in the footer-enabling cases.
  QJ_INLINE_CLASS(TMenuTestLookupProperties, TqvTextEditProperties)
 public:
  using TqvTextEditProperties::TqvTextEditProperties;
  // Reporting true is the only change from plain text properties, and it turns an integer column's
  // footer menu into the "000101" pattern of the lookup case below.
  bool IsLookupEditProperties() const override { return true; }
};

// Hidden items are skipped, so a header item that shows only for grouped columns, such as "Remove
// from grouping", is absent, while separators appear as "-" captions in place.
std::vector<std::string> Captions(TMenuItem* AItems) {
  std::vector<std::string> captions;
  for (Integer i = 0; i < AItems->GetCount(); ++i)
    if (AItems->GetItem(i)->GetVisible()) captions.push_back(AItems->GetItem(i)->GetCaption());
  return captions;
}

// Each test gets a fresh table view of three columns and one grid popup menu bound to the grid;
// the built-in header and footer menus are reached through that popup menu.
class GridBuiltInMenus : public TGridTableViewTest {
 protected:
  // The base SetUp must run first, since it supplies the form and grid used below.
  void SetUp() override {
    TGridTableViewTest::SetUp();
    // Three columns, matching the visible-column count of 3 that
    // ItemsOfAClickOutsideAColumnDoNothing checks.
    View = AddGridTableView(3, 4);
    Menu = New<TqvGridPopupMenu>(FForm);
    Menu->SetGrid(FGrid);
    // Denying every popup keeps the chosen menu from actually showing; the tests only read and
    // click its items, and some tests replace this handler to record which menu was chosen.
    Menu->OnPopup = [](TComponent*, TqvCustomGridHitTest*, Integer, Integer, bool& AAllow) { AAllow = false; };
  }
  template <class TMenu>
  TMenu* BuiltIn() const {
    // Returns the first registered built-in menu of the requested type, or nullptr when none is
    // registered.
    TqvPopupMenuInfos* infos = Menu->GetBuiltInPopupMenus()->GetPopupMenuInfos();
    for (Integer i = 0; i < infos->GetCount(); ++i)
      if (auto* menu = As<TMenu>(infos->GetItem(i)->GetPopupMenu())) return menu;
    return nullptr;
  }
  // A right click on the column's header (footer cell, group footer cell) as the grid reports
  // it; the built-in menu it chose is brought up to date as before it opens.
  template <class THitTest>
  void RightClick(TqvGridColumn* AColumn, Integer ARowIndex = -1) {
    // The point only has to lie inside the site; the column set below decides what the menus act
    // on.
    auto hitTest = TqvCustomGridHitTest::Make<THitTest>(Point(5, 5));
    hitTest->SetGridView(View);
    hitTest->SetColumn(AColumn);
    // Only a group footer cell carries a row, and the default of -1 stands for an unknown row,
    // which the last test shows falls back to the default group items.
    if constexpr (std::is_same_v<THitTest, TqvGridGroupFooterCellHitTest>) hitTest->SetRowIndex(ARowIndex);
    // Ownership of the hit test passes to the popup menu, which keeps it as the hit test the menu
    // items act on; a false return means no built-in menu was chosen.
    ASSERT_TRUE(Menu->PopupForHitTest(TOwned<TqvCustomGridHitTest>(hitTest.release()),
                                      View->GetSite()->ClientToScreen(Point(5, 5))));
    // Both menus are refreshed whichever one opened, so checks and enabled states always reflect
    // the latest hit test.
    BuiltIn<TqvGridStdHeaderMenu>()->UpdateItems();
    BuiltIn<TqvGridStdFooterMenu>()->UpdateItems();
  }
  TMenuItem* HeaderItem(const String& ACaption) const { return FindItem(BuiltIn<TqvGridStdHeaderMenu>(), ACaption); }
  TMenuItem* FooterItem(const String& ACaption) const { return FindItem(BuiltIn<TqvGridStdFooterMenu>(), ACaption); }
  // Items not at the top level are looked up in the header menu's "Alignment" submenu, where the
  // three Align items live.
  static TMenuItem* FindItem(TMenu* AMenu, const String& ACaption) {
    TMenuItem* item = AMenu->GetItems()->Find(ACaption);
    if (!item) item = AMenu->GetItems()->Find("Alignment")->Find(ACaption);
    EXPECT_NE(item, nullptr) << ACaption;
    return item;
  }
  // The column's index selects its data field, and the value type set there decides which footer
  // summaries are enabled.
  void SetValueType(TqvGridColumn* AColumn, TqvValueTypeClass AType) {
    View->GetDataController()->ChangeValueTypeClass(AColumn->GetIndex(), AType);
  }
  // These are the view-wide footer summaries, as opposed to the items of a summary group.
  TqvDataSummaryItems* FooterItems() const { return View->GetDataController()->GetSummary()->GetFooterSummaryItems(); }

  TqvGridTableView* View = nullptr;
  TqvGridPopupMenu* Menu = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Items

TEST_F(GridBuiltInMenus, TheHeaderMenuListsItsItemsInOrderWithSeparatorsAndASubMenu) {
  // A header click is needed first so the menus exist and are up to date before their captions are
  // read.
  RightClick<TqvGridColumnHeaderHitTest>(View->GetColumn(0));
  auto* header = BuiltIn<TqvGridStdHeaderMenu>();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(Captions(header->GetItems()),
            (std::vector<std::string>{"Sort Ascending", "Sort Descending", "-", "Group By This Field", "Group By Box",
                                      "-", "Footer", "Group Footers", "-", "Remove This Column", "Field Chooser", "-",
                                      "Alignment", "Best Fit", "-", "Best Fit (all columns)"}))
      << "the table view runs a customization form, so the field chooser shows";
  // The submenu is itself a menu item, so Captions reads its children the same way.
  EXPECT_EQ(Captions(header->GetItems()->Find("Alignment")),
            (std::vector<std::string>{"Align Left", "Align Right", "Align Center"}));
}

TEST_F(GridBuiltInMenus, TheFooterMenuListsItsItemsInOrder) {
  RightClick<TqvGridFooterCellHitTest>(View->GetColumn(0));
  // Summaries come first, then a separator and None, which clears the column's summary.
  EXPECT_EQ(Captions(BuiltIn<TqvGridStdFooterMenu>()->GetItems()),
            (std::vector<std::string>{"Sum", "Min", "Max", "Count", "Average", "-", "None"}));
}

TEST_F(GridBuiltInMenus, ItemsCarryTheSharedImagesAndAreOwnerDrawn) {
  auto* header = BuiltIn<TqvGridStdHeaderMenu>();
  // One image list is shared by both built-in menus.
  TCustomImageList* images = TqvGridPopupMenuOperations::GetImages();
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(images->GetWidth(), 16);
  EXPECT_EQ(images->GetHeight(), 16);
  EXPECT_EQ(header->GetImages(), images);
  EXPECT_EQ(BuiltIn<TqvGridStdFooterMenu>()->GetImages(), images);
  for (const char* caption : {"Sort Ascending", "Group By Box", "Footer", "Align Center", "Best Fit"})
    EXPECT_GE(HeaderItem(caption)->GetImageIndex(), 0) << caption;
  for (const char* caption : {"Remove This Column", "Alignment", "Best Fit (all columns)"})
    EXPECT_EQ(HeaderItem(caption)->GetImageIndex(), -1) << caption;
  // The two sort items need different images so their directions can be told apart.
  EXPECT_NE(HeaderItem("Sort Ascending")->GetImageIndex(), HeaderItem("Sort Descending")->GetImageIndex());
  EXPECT_EQ(FooterItem("None")->GetImageIndex(), -1);
  EXPECT_TRUE(static_cast<bool>(HeaderItem("Best Fit")->OnAdvancedDrawItem));
  // Index 2 is the first separator, as the caption list in the first test shows.
  EXPECT_TRUE(static_cast<bool>(header->GetItems()->GetItem(2)->OnAdvancedDrawItem)) << "separators too";
}

// Records which menu each hit test kind brings up; the group footer cell uses the same footer menu
// as the footer cell.
TEST_F(GridBuiltInMenus, AHeaderRightClickOpensTheHeaderMenuAndAFooterCellTheFooterMenu) {
  std::vector<TComponent*> shown;
  Menu->OnPopup = [&](TComponent* AMenu, TqvCustomGridHitTest*, Integer, Integer, bool& AAllow) {
    shown.push_back(AMenu);
    AAllow = false;
  };
  RightClick<TqvGridColumnHeaderHitTest>(View->GetColumn(0));
  RightClick<TqvGridFooterCellHitTest>(View->GetColumn(0));
  RightClick<TqvGridGroupFooterCellHitTest>(View->GetColumn(0));
  EXPECT_EQ(shown, (std::vector<TComponent*>{BuiltIn<TqvGridStdHeaderMenu>(), BuiltIn<TqvGridStdFooterMenu>(),
                                             BuiltIn<TqvGridStdFooterMenu>()}));
}

// Goes through actual mouse input rather than a built hit test, so the grid itself must classify
// the point.
TEST_F(GridBuiltInMenus, RealRightClicksOpenTheHeaderMenuOnAHeaderAndNothingOnACell) {
  std::vector<TComponent*> shown;
  Menu->OnPopup = [&](TComponent* AMenu, TqvCustomGridHitTest*, Integer, Integer, bool& AAllow) {
    shown.push_back(AMenu);
    AAllow = false;
  };
  // Layout must run so the header and row bounds read below are real.
  Relayout(View);
  const TRect headerCell = View->GetViewInfo()->GetHeaderViewInfo()->GetItem(0)->GetBounds();
  // The offsets put the point inside the first header cell, well away from its edges.
  Click(View->GetSite(), Point(headerCell.Left + 20, headerCell.Top + 6), mbRight);
  EXPECT_EQ(shown, (std::vector<TComponent*>{BuiltIn<TqvGridStdHeaderMenu>()}));
  EXPECT_EQ(Menu->GetPopupHitView(), View);
  // The kept hit test has to name the clicked column, because the menu items act on that column.
  auto* hitTest = As<TqvCustomGridColumnHitTest>(Menu->GetHitTest());
  ASSERT_NE(hitTest, nullptr);
  EXPECT_EQ(hitTest->GetColumn(), View->GetColumn(0));
  shown.clear();
  const TRect row = View->GetViewInfo()->GetRowsViewInfo()->GetRecordViewInfo(0)->GetBounds();
  // A right click on a data row picks no built-in menu, so the handler never runs.
  Click(View->GetSite(), Point(row.Left + 20, row.Top + 5), mbRight);
  EXPECT_TRUE(shown.empty());
}

// ---------------------------------------------------------------------------------------------
// Header items

struct TSortCase {
  // Names the case in test output through PrintTo and TCaseNameFromDescription.
  std::string Name;
  TqvDataSortOrder Order;
  // Runs before the sort order is set, so a case can switch sorting off for the column or the
  // view.
  std::function<void(TqvGridTableView*)> Setup;
  // Expected check marks of the two sort items, and whether both are enabled.
  bool AscendingChecked, DescendingChecked, Enabled;
};

// Prints only the name, so failures show the case description and not the whole struct.
void PrintTo(const TSortCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class GridHeaderMenuSortItems : public GridBuiltInMenus, public ::testing::WithParamInterface<TSortCase> {};

TEST_P(GridHeaderMenuSortItems, CheckAndEnableFromTheColumn) {
  // The option changes come first, then the sort order, then the click that refreshes the items.
  GetParam().Setup(View);
  View->GetColumn(0)->SetSortOrder(GetParam().Order);
  RightClick<TqvGridColumnHeaderHitTest>(View->GetColumn(0));
  EXPECT_EQ(HeaderItem("Sort Ascending")->GetChecked(), GetParam().AscendingChecked);
  EXPECT_EQ(HeaderItem("Sort Descending")->GetChecked(), GetParam().DescendingChecked);
  EXPECT_EQ(HeaderItem("Sort Ascending")->GetEnabled(), GetParam().Enabled);
  EXPECT_EQ(HeaderItem("Sort Descending")->GetEnabled(), GetParam().Enabled);
}

// Each sort direction checks only its own item; turning sorting off on the column or on the view
// disables both items and leaves them unchecked.
INSTANTIATE_TEST_SUITE_P(
    Columns, GridHeaderMenuSortItems,
    ::testing::Values(
        TSortCase{"unsorted", soNone, [](TqvGridTableView*) {}, false, false, true},
        TSortCase{"ascending", soAscending, [](TqvGridTableView*) {}, true, false, true},
        TSortCase{"descending", soDescending, [](TqvGridTableView*) {}, false, true, true},
        TSortCase{"the column does not sort", soNone,
                  [](TqvGridTableView* V) { V->GetColumn(0)->GetOptions()->SetSorting(false); }, false, false, false},
        TSortCase{"the view does not sort", soNone,
                  [](TqvGridTableView* V) { V->GetOptionsCustomize()->SetColumnSorting(false); }, false, false, false}),
    TCaseNameFromDescription());

// Column 1 is sorted too, to show that a menu sort replaces every other sorting rather than adding
// to it.
TEST_F(GridBuiltInMenus, SortDescendingAgainRemovesTheSortingAndAscendingSortsByThisColumnAlone) {
  TqvGridColumn* column = View->GetColumn(0);
  View->GetColumn(1)->SetSortOrder(soAscending);
  column->SetSortOrder(soDescending);
  RightClick<TqvGridColumnHeaderHitTest>(column);
  // Choosing the direction the column already has removes its sorting.
  HeaderItem("Sort Descending")->Click();
  EXPECT_EQ(column->GetSortOrder(), soNone);
  EXPECT_EQ(View->GetColumn(1)->GetSortOrder(), soNone) << "every other sorting went";
  View->GetColumn(2)->SetSortOrder(soDescending);
  // Column 2 was sorted after the menu opened; sorting ascending still leaves exactly one sorting
  // item, column 0.
  HeaderItem("Sort Ascending")->Click();
  EXPECT_EQ(column->GetSortOrder(), soAscending);
  EXPECT_EQ(View->GetColumn(2)->GetSortOrder(), soNone);
  EXPECT_EQ(View->GetDataController()->GetSortingItemCount(), 1);
}

// Column 1 is grouped and so keeps an order of its own.
TEST_F(GridBuiltInMenus, SortingKeepsTheGroupingSort) {
  View->GetColumn(1)->SetGroupIndex(0);
  RightClick<TqvGridColumnHeaderHitTest>(View->GetColumn(0));
  HeaderItem("Sort Descending")->Click();
  EXPECT_EQ(View->GetColumn(0)->GetSortOrder(), soDescending);
  EXPECT_EQ(View->GetColumn(1)->GetGroupIndex(), 0);
  // Only the ungrouped sortings are cleared; a grouping column stays sorted.
  EXPECT_NE(View->GetColumn(1)->GetSortOrder(), soNone) << "the grouping column keeps its order";
}

// Column 2 already holds grouping level 0, so the new level is appended after it.
TEST_F(GridBuiltInMenus, GroupByThisFieldAppendsALevelShowsTheBoxAndHidesTheColumn) {
  View->GetOptionsView()->SetGroupByBox(false);
  View->GetColumn(2)->SetGroupIndex(0);
  TqvGridColumn* column = View->GetColumn(0);
  RightClick<TqvGridColumnHeaderHitTest>(column);
  // Before grouping, the item shows its normal caption; once the column is grouped, the same slot
  // reads "Remove from grouping".
  EXPECT_EQ(HeaderItem("Group By This Field")->GetCaption(), "Group By This Field");
  HeaderItem("Group By This Field")->Click();
  // Level 1 is one past the existing level 0.
  EXPECT_EQ(column->GetGroupIndex(), 1) << "the last grouping level";
  // The group-by box was switched off above, and grouping turns it back on.
  EXPECT_TRUE(View->GetOptionsView()->GetGroupByBox());
  EXPECT_FALSE(column->GetVisible());

  RightClick<TqvGridColumnHeaderHitTest>(column);
  ASSERT_NE(HeaderItem("Remove from grouping"), nullptr);
  // Ungrouping sets the index back to -1 and shows the column again.
  HeaderItem("Remove from grouping")->Click();
  EXPECT_EQ(column->GetGroupIndex(), -1);
  EXPECT_TRUE(column->GetVisible());
}

// Columns 1 and 2 are hidden so column 0 is the only one left in the header.
TEST_F(GridBuiltInMenus, GroupingTheLastVisibleColumnLeavesItVisible) {
  View->GetColumn(1)->SetVisible(false);
  View->GetColumn(2)->SetVisible(false);
  TqvGridColumn* column = View->GetColumn(0);
  RightClick<TqvGridColumnHeaderHitTest>(column);
  HeaderItem("Group By This Field")->Click();
  EXPECT_EQ(column->GetGroupIndex(), 0);
  EXPECT_TRUE(column->GetVisible()) << "the header never loses its last column";
}

// With hiding on grouping turned off, the column is grouped but stays in the header.
TEST_F(GridBuiltInMenus, GroupingKeepsTheColumnWhenTheViewDoesNotHideGroupedColumns) {
  View->GetOptionsCustomize()->ColumnHidingOnGrouping = false;
  RightClick<TqvGridColumnHeaderHitTest>(View->GetColumn(0));
  HeaderItem("Group By This Field")->Click();
  EXPECT_EQ(View->GetColumn(0)->GetGroupIndex(), 0);
  EXPECT_TRUE(View->GetColumn(0)->GetVisible());
}

struct TRemoveColumnCase {
  // Names the case in test output through PrintTo and TCaseNameFromDescription.
  std::string Name;
  bool ColumnHiding;
  // How many leading columns stay visible; the rest are hidden before the click.
  Integer VisibleColumns;
  // Whether the item is enabled and the click hides column 0.
  bool Removes;
};

void PrintTo(const TRemoveColumnCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class GridHeaderMenuRemoveColumn : public GridBuiltInMenus, public ::testing::WithParamInterface<TRemoveColumnCase> {};

TEST_P(GridHeaderMenuRemoveColumn, HidesOnlyAColumnThatMayHide) {
  View->GetOptionsCustomize()->ColumnHiding = GetParam().ColumnHiding;
  // For example, 1 hides columns 1 and 2, leaving column 0 as the only visible column.
  for (Integer i = GetParam().VisibleColumns; i < View->GetColumnCount(); ++i) View->GetColumn(i)->SetVisible(false);
  RightClick<TqvGridColumnHeaderHitTest>(View->GetColumn(0));
  EXPECT_EQ(HeaderItem("Remove This Column")->GetEnabled(), GetParam().Removes);
  // Clicking even when the item is disabled checks that the click then changes nothing.
  HeaderItem("Remove This Column")->Click();
  EXPECT_EQ(View->GetColumn(0)->GetVisible(), !GetParam().Removes);
}

INSTANTIATE_TEST_SUITE_P(Columns, GridHeaderMenuRemoveColumn,
                         ::testing::Values(TRemoveColumnCase{"one of three with hiding on", true, 3, true},
                                           TRemoveColumnCase{"the last visible column stays", true, 1, false},
                                           TRemoveColumnCase{"hiding off keeps it", false, 3, false}),
                         TCaseNameFromDescription());

// The footer starts off, so its first round toggles from false to true.
TEST_F(GridBuiltInMenus, PartItemsCheckAndToggleTheClickedViewsParts) {
  View->GetOptionsView()->SetFooter(false);
  RightClick<TqvGridColumnHeaderHitTest>(View->GetColumn(0));
  struct TPartCase {
    const char* Caption;
    std::function<bool()> Read;
  };
  // Each part has a reader of the view state that its item's check mark must mirror.
  const TPartCase parts[] = {
      {"Group By Box", [&] { return View->GetOptionsView()->GetGroupByBox(); }},
      {"Footer", [&] { return View->GetOptionsView()->GetFooter(); }},
      {"Group Footers", [&] { return View->GetOptionsView()->GetGroupFooters() != gfInvisible; }},
      {"Field Chooser", [&] { return View->GetController()->GetCustomization(); }},
  };
  // Two rounds toggle each part on and off again, and each round opens the menu afresh so the
  // check shows the current state.
  for (const TPartCase& part : parts)
    for (Integer round = 0; round < 2; ++round) {
      RightClick<TqvGridColumnHeaderHitTest>(View->GetColumn(0));
      const bool before = part.Read();
      EXPECT_EQ(HeaderItem(part.Caption)->GetChecked(), before) << part.Caption;
      HeaderItem(part.Caption)->Click();
      EXPECT_EQ(part.Read(), !before) << part.Caption;
    }
  // After two rounds Group Footers is back where it started, and one more click turns group
  // footers on as visible when expanded.
  HeaderItem("Group Footers")->Click();
  EXPECT_EQ(View->GetOptionsView()->GetGroupFooters(), gfVisibleWhenExpanded);
}

TEST_F(GridBuiltInMenus, AligningAColumnWithoutPropertiesGivesItMaskEditProperties) {
  // Column 1 has no properties of its own, so there is nothing yet to carry an alignment.
  TqvGridColumn* column = View->GetColumn(1);
  ASSERT_EQ(column->GetOwnProperties(), nullptr);
  RightClick<TqvGridColumnHeaderHitTest>(column);
  EXPECT_TRUE(HeaderItem("Align Right")->GetEnabled());
  EXPECT_FALSE(HeaderItem("Align Right")->GetChecked());
  // Aligning creates mask edit properties for the column and sets their horizontal alignment.
  HeaderItem("Align Right")->Click();
  ASSERT_NE(column->GetOwnProperties(), nullptr);
  EXPECT_TRUE(column->GetOwnProperties()->InheritsFrom<TqvMaskEditProperties>());
  EXPECT_EQ(column->GetOwnProperties()->GetAlignment()->GetHorz(), taRightJustify);
  // The menu is refreshed so the new alignment shows as the only checked Align item.
  RightClick<TqvGridColumnHeaderHitTest>(column);
  EXPECT_TRUE(HeaderItem("Align Right")->GetChecked());
  EXPECT_FALSE(HeaderItem("Align Left")->GetChecked());
  HeaderItem("Align Center")->Click();
  EXPECT_EQ(column->GetOwnProperties()->GetAlignment()->GetHorz(), taCenter);
}

TEST_F(GridBuiltInMenus, BestFitSizesTheColumnToItsContent) {
  TqvGridColumn* column = View->GetColumn(0);
  // A width of 300 is wider than the content, so best fit has to shrink the column.
  column->SetWidth(300);
  RightClick<TqvGridColumnHeaderHitTest>(column);
  HeaderItem("Best Fit")->Click();
  EXPECT_LT(column->GetWidth(), 300);
  EXPECT_EQ(column->GetWidth(), column->GetBestFitWidth());
}

TEST_F(GridBuiltInMenus, ItemsOfAClickOutsideAColumnDoNothing) {
  // A hit test on no part of the grid leaves the menu items without a column to act on.
  Menu->PopupForHitTest(TqvCustomGridHitTest::Make<TqvGridNoneHitTest>(Point(0, 0)), Point(0, 0));
  auto* header = BuiltIn<TqvGridStdHeaderMenu>();
  header->UpdateItems();
  for (const char* caption : {"Sort Ascending", "Group By This Field", "Remove This Column", "Align Left", "Best Fit"}) {
    // With no column, no item may be both enabled and checked.
    EXPECT_FALSE(HeaderItem(caption)->GetEnabled() && HeaderItem(caption)->GetChecked()) << caption;
    HeaderItem(caption)->Click();
  }
  // Clicking every item changed nothing: no column is grouped and all three still show.
  EXPECT_EQ(View->GetGroupedColumnCount(), 0);
  EXPECT_EQ(View->GetVisibleColumnCount(), 3);
}

// ---------------------------------------------------------------------------------------------
// Footer items

struct TFooterEnablingCase {
  // Names the case in test output through PrintTo and TCaseNameFromDescription.
  std::string Name;
  // A pointer to the class function, called only when the test runs.
  TqvValueTypeClass (*ValueType)();
  bool Lookup;
  // One character per item in this order, '1' for enabled; for example "011101" enables Min, Max,
  // Count and None but not Sum or Average.
  std::string Enabled;  // Sum, Min, Max, Count, Average, None
};

void PrintTo(const TFooterEnablingCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class GridFooterMenuEnabling : public GridBuiltInMenus, public ::testing::WithParamInterface<TFooterEnablingCase> {};

TEST_P(GridFooterMenuEnabling, FollowsTheValueType) {
  TqvGridColumn* column = View->GetColumn(0);
  SetValueType(column, GetParam().ValueType());
  // Switching to the lookup properties is what turns the integer case into "000101".
  if (GetParam().Lookup) column->SetPropertiesClass(&TMenuTestLookupProperties::StaticClass());
  RightClick<TqvGridFooterCellHitTest>(column);
  std::string enabled;
  for (const char* caption : {"Sum", "Min", "Max", "Count", "Average", "None"})
    enabled += FooterItem(caption)->GetEnabled() ? '1' : '0';
  EXPECT_EQ(enabled, GetParam().Enabled);
}

INSTANTIATE_TEST_SUITE_P(
    ValueTypes, GridFooterMenuEnabling,
    ::testing::Values(
        TFooterEnablingCase{"string", &TqvStringValueType::Class, false, "000101"},
        TFooterEnablingCase{"integer", &TqvIntegerValueType::Class, false, "111111"},
        TFooterEnablingCase{"smallint", &TqvSmallintValueType::Class, false, "111111"},
        TFooterEnablingCase{"word", &TqvWordValueType::Class, false, "111111"},
        TFooterEnablingCase{"large int", &TqvLargeIntValueType::Class, false, "111111"},
        TFooterEnablingCase{"float", &TqvFloatValueType::Class, false, "111111"},
        TFooterEnablingCase{"currency", &TqvCurrencyValueType::Class, false, "111111"},
        TFooterEnablingCase{"date", &TqvDateTimeValueType::Class, false, "011101"},
        TFooterEnablingCase{"boolean", &TqvBooleanValueType::Class, false, "000101"},
        TFooterEnablingCase{"variant", &TqvVariantValueType::Class, false, "000101"},
        TFooterEnablingCase{"integer behind a lookup", &TqvIntegerValueType::Class, true, "000101"}),
    TCaseNameFromDescription());

// The check marks of Sum, Min, Max, Count, Average and None.
std::string FooterChecks(const std::function<TMenuItem*(const char*)>& AItem) {
  // One character per item, '1' for checked, in the same order as the footer-enabling patterns.
  std::string checks;
  for (const char* caption : {"Sum", "Min", "Max", "Count", "Average", "None"})
    checks += AItem(caption)->GetChecked() ? '1' : '0';
  return checks;
}

TEST_F(GridBuiltInMenus, SumCreatesAFooterItemAndNoneRemovesIt) {
  TqvGridColumn* column = View->GetColumn(1);
  // An integer column has every summary enabled, so Sum can be chosen.
  SetValueType(column, TqvIntegerValueType::Class());
  auto footer = [this](const char* ACaption) { return FooterItem(ACaption); };
  RightClick<TqvGridFooterCellHitTest>(column);
  // With no summary for the column, only None is checked.
  EXPECT_EQ(FooterChecks(footer), "000001");
  FooterItem("Sum")->Click();
  ASSERT_EQ(FooterItems()->GetCount(), 1);
  TqvDataSummaryItem* item = FooterItems()->GetItem(0);
  // The new footer item is linked to the clicked column and placed in the footer.
  EXPECT_EQ(item->GetItemLink(), column);
  EXPECT_EQ(item->GetKind(), skSum);
  EXPECT_EQ(item->GetPosition(), spFooter);

  RightClick<TqvGridFooterCellHitTest>(column);
  EXPECT_EQ(FooterChecks(footer), "100000");
  // A second summary choice changes the kind of the column's existing item instead of adding
  // another.
  FooterItem("Max")->Click();
  ASSERT_EQ(FooterItems()->GetCount(), 1) << "the column's item changes kind";
  EXPECT_EQ(FooterItems()->GetItem(0)->GetKind(), skMax);

  RightClick<TqvGridFooterCellHitTest>(column);
  FooterItem("None")->Click();
  EXPECT_EQ(FooterItems()->GetCount(), 0);
  RightClick<TqvGridFooterCellHitTest>(column);
  EXPECT_EQ(FooterChecks(footer), "000001");
  // None on a column with no summary is a no-op.
  FooterItem("None")->Click();
  EXPECT_EQ(FooterItems()->GetCount(), 0) << "None without an item adds nothing";
}

TEST_F(GridBuiltInMenus, AFooterItemOfAnotherColumnStaysAlone) {
  // A count summary on column 2 exists before the menu is used on column 0.
  TqvDataSummaryItem* other = FooterItems()->Add();
  other->SetItemLink(View->GetColumn(2));
  other->SetKind(skCount);
  RightClick<TqvGridFooterCellHitTest>(View->GetColumn(0));
  FooterItem("Count")->Click();
  // Column 0 gets its own item and column 2's item is left as it was.
  ASSERT_EQ(FooterItems()->GetCount(), 2);
  EXPECT_EQ(other->GetItemLink(), View->GetColumn(2));
}

TEST_F(GridBuiltInMenus, AGroupFooterCellActsOnTheSummaryGroupOfItsGroupingColumn) {
  TqvGridColumn* grouping = View->GetColumn(2);
  grouping->SetGroupIndex(0);
  TqvDataSummary* summary = View->GetDataController()->GetSummary();
  // This group is linked to the grouping column; the second group, linked to column 1, must stay
  // untouched.
  TqvDataSummaryGroup* group = summary->GetSummaryGroups()->Add();
  group->GetLinks()->Add()->SetItemLink(grouping);
  TqvDataSummaryGroup* unrelated = summary->GetSummaryGroups()->Add();
  unrelated->GetLinks()->Add()->SetItemLink(View->GetColumn(1));
  // Row 1 has to exist for the group footer click below to name a real row.
  ASSERT_GT(View->GetDataController()->GetRowCount(), 1);

  // The row gives the menu a group whose grouping column links to the first summary group, so the
  // summary goes there.
  RightClick<TqvGridGroupFooterCellHitTest>(View->GetColumn(0), 1);
  FooterItem("Count")->Click();
  ASSERT_EQ(group->GetSummaryItems()->GetCount(), 1);
  EXPECT_EQ(group->GetSummaryItems()->GetItem(0)->GetKind(), skCount);
  EXPECT_EQ(group->GetSummaryItems()->GetItem(0)->GetPosition(), spFooter);
  // Neither the default group items nor the view footer receive the new summary.
  EXPECT_EQ(summary->GetDefaultGroupSummaryItems()->GetCount(), 0);
  EXPECT_EQ(FooterItems()->GetCount(), 0);

  // Without a row the grouping column is unknown, so the summary goes to the default group summary
  // items.
  RightClick<TqvGridGroupFooterCellHitTest>(View->GetColumn(0));
  FooterItem("Count")->Click();
  EXPECT_EQ(summary->GetDefaultGroupSummaryItems()->GetCount(), 1) << "an unknown row takes the default items";
}

}  // namespace
