// The column filter drop-down of the table view: its size, its lines per column state, what
// choosing a line does to the filter, and which line it selects when it opens again.
#include <gtest/gtest.h>

#include "core/qvClasses.h"
#include "editors/qvListBox.h"
#include "grid/qvGridFilterPopup.h"
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"

namespace {

class GridFilterPopup : public TGridTableViewTest {
 protected:
  void SetUp() override {
    TGridTableViewTest::SetUp();
    FView = AddGridTableView(2, 0);
    FColumn = FView->GetColumn(0);
  }
  void TearDown() override {
    // HasFilterPopup is asked first, so teardown closes a drop-down a test left open without
    // making one no test used; CloseUp(false) closes it without a choice.
    if (FView->GetController()->HasFilterPopup()) FView->GetController()->GetFilterPopup()->CloseUp(false);
    TGridTableViewTest::TearDown();
  }
  // Column A gets AValues (an empty text stands for a blank record); column B "x" everywhere.
  void SetColumnValues(const std::vector<String>& AValues) {
    TqvCustomDataController* data = FView->GetDataController();
    {
      // The scope holds the data controller's updates, so the new record count and every value
      // arrive as one change; the relayout runs only after the scope ends.
      TUpdateScope update(data);
      data->SetRecordCount(static_cast<Integer>(AValues.size()));
      for (size_t r = 0; r < AValues.size(); ++r) {
        const Integer record = static_cast<Integer>(r);
        // An empty text becomes Null, the value that makes the list add "(Blanks)" and
        // "(NonBlanks)", as BlankRecordsAddTheBlanksAndNonBlanksEntries shows.
        if (AValues[r].empty())
          data->SetValue(record, 0, Null());
        else
          data->SetValue(record, 0, AValues[r]);
        data->SetValue(record, 1, "x");
      }
    }
    Relayout(FView);
  }
  static std::vector<String> NumberedValues(Integer ACount) {
    std::vector<String> values;
    // For 3 it gives "v100", "v101" and "v102": distinct texts of one length, so each value makes
    // its own line.
    for (Integer i = 0; i < ACount; ++i) values.push_back("v" + std::to_string(100 + i));
    return values;
  }
  TqvGridColumnHeaderViewInfo* HeaderCell(TqvGridColumn* AColumn) {
    return FView->GetViewInfo()->GetHeaderViewInfo()->FindItem(AColumn);
  }
  TqvGridColumnHeaderFilterButtonViewInfo* FilterButton(TqvGridColumn* AColumn) {
    TqvGridColumnHeaderViewInfo* cell = HeaderCell(AColumn);
    // Gives null when the column has no header cell; the found area is cast to the filter button
    // class because it was asked for as hakFilterButton.
    return cell ? static_cast<TqvGridColumnHeaderFilterButtonViewInfo*>(cell->FindArea(hakFilterButton)) : nullptr;
  }
  // The column's filter button pressed.
  TqvGridFilterPopup* Open(TqvGridColumn* AColumn = nullptr) {
    // Relayout first, so the header cells and their buttons match the latest data and widths
    // before the button is looked up.
    Relayout(FView);
    TqvGridColumnHeaderFilterButtonViewInfo* button = FilterButton(AColumn ? AColumn : FColumn);
    EXPECT_NE(button, nullptr);
    // Pressing the button is what opens the drop-down. The controller's popup is returned even
    // when no button was found, and the failed expectation then marks the test.
    if (button) button->SetState(gcsPressed);
    return FView->GetController()->GetFilterPopup();
  }
  std::vector<String> Lines(TqvGridFilterPopup* APopup) {
    std::vector<String> lines;
    TStrings* items = APopup->GetListBox()->GetItems();
    for (Integer i = 0; i < items->GetCount(); ++i) lines.push_back(items->Get(i));
    return lines;
  }
  Integer LineOf(TqvGridFilterPopup* APopup, const String& AText) {
    return APopup->GetListBox()->GetItems()->IndexOf(AText);
  }
  String SelectedLine(TqvGridFilterPopup* APopup) {
    const Integer index = APopup->GetListBox()->GetItemIndex();
    return index == -1 ? String("<none>") : APopup->GetListBox()->GetItems()->Get(index);
  }
  void Choose(const String& AText, TqvGridColumn* AColumn = nullptr) {
    TqvGridFilterPopup* popup = Open(AColumn);
    const Integer index = LineOf(popup, AText);
    // ASSERT_NE leaves only this helper and not the calling test, so the test goes on after a
    // missing line and fails at its later checks.
    ASSERT_NE(index, -1) << AText;
    // The same call the keyboard and mouse paths end in: it applies the line's choice and closes
    // the drop-down.
    popup->ItemSelected(index);
  }
  Integer RowCount() {
    // Relayout first, so the count is read after the view has taken the latest filter change.
    Relayout(FView);
    return FView->GetDataController()->GetRowCount();
  }
  TqvDataFilterCriteria* Filter() { return FView->GetDataController()->GetFilter(); }

  TqvGridTableView* FView = nullptr;
  TqvGridColumn* FColumn = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Size

struct TDropDownSizeCase {
  const char* Name;
  // Distinct values in column A; the list has two more lines, "(All)" and "(Custom...)".
  Integer ValueCount;
  // The view's limit on shown lines; the cases use 0 to show every line.
  Integer MaxDropDownCount;
  // The number of lines the list is high enough to show.
  Integer ExpectedRows;
};

class GridFilterPopupSize : public GridFilterPopup, public ::testing::WithParamInterface<TDropDownSizeCase> {};

// The lines are the values plus "(All)" and "(Custom...)".
TEST_P(GridFilterPopupSize, ShowsAtMostTheDropDownCountAndAScrollBarForTheRest) {
  const TDropDownSizeCase& c = GetParam();
  SetColumnValues(NumberedValues(c.ValueCount));
  FColumn->SetWidth(20);
  FView->GetFiltering()->SetMaxDropDownCount(c.MaxDropDownCount);
  TqvGridFilterPopup* popup = Open();
  ASSERT_TRUE(popup->IsOpen());
  TqvListBox* list = popup->GetListBox();
  // No value is blank, so only the two special entries come on top: 28 values give 30 lines.
  const Integer lineCount = c.ValueCount + 2;
  ASSERT_EQ(list->GetItems()->GetCount(), lineCount);
  TqvCanvas* canvas = list->GetInnerListBox()->GetQVCanvas();
  // One line is as high as the text "Qq" in the list's own canvas.
  const Integer itemHeight = canvas->TextHeight("Qq");
  EXPECT_EQ(list->GetItemHeight(), itemHeight);
  // 28 values with a limit of 15 give 15 rows, so the height is 15 item heights and the rest
  // scrolls.
  EXPECT_EQ(list->GetHeight(), itemHeight * c.ExpectedRows);
  Integer widest = 0;
  // The width-20 column is narrower than any line, so here the widest line decides the list's
  // width.
  for (const String& line : Lines(popup)) widest = std::max(widest, canvas->TextWidth(line));
  // A scroll bar comes only when rows are fewer than lines: 15 of 30 adds SM_CXVSCROLL, while 5 of
  // 5 adds nothing, so 3 values give widest + 4.
  const Integer scrollBar = c.ExpectedRows < lineCount ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  EXPECT_EQ(list->GetWidth(), widest + 4 + scrollBar);
}

// Limits of 0, 30 and 40 all show the 30 lines and 15 shows 15; 3 values make only 5 lines, below
// the limit of 15.
INSTANTIATE_TEST_SUITE_P(
    Rows, GridFilterPopupSize,
    ::testing::Values(TDropDownSizeCase{"ThirtyLinesDefaultLimit", 28, 15, 15},
                      TDropDownSizeCase{"ThirtyLinesNoLimit", 28, 0, 30},
                      TDropDownSizeCase{"LimitEqualToTheLines", 28, 30, 30},
                      TDropDownSizeCase{"LimitAboveTheLines", 28, 40, 30},
                      TDropDownSizeCase{"FewerLinesThanTheLimit", 3, 15, 5}),
    TCaseNameFromDescription());

TEST_F(GridFilterPopup, ShortValuesInAWideColumnMakeTheListAsWideAsTheHeaderCell) {
  SetColumnValues({"a", "b"});
  FColumn->SetWidth(240);
  TqvGridFilterPopup* popup = Open();
  // At width 240 the header cell is wider than "a" or "b", so the list grows until it and the
  // popup's horizontal borders fill the cell.
  EXPECT_EQ(popup->GetListBox()->GetWidth() + popup->GetHorzBordersWidth(), HeaderCell(FColumn)->GetBounds().Width());
}

TEST_F(GridFilterPopup, ADropDownWidthReplacesTheWidestText) {
  SetColumnValues(NumberedValues(3));
  FColumn->SetWidth(20);
  FView->GetFiltering()->SetDropDownWidth(150);
  // The drop-down width wins over the widest text and over the narrow column.
  EXPECT_EQ(Open()->GetListBox()->GetWidth(), 150);
}

TEST_F(GridFilterPopup, OpensUnderItsHeaderCellWithTheRightEdgesAligned) {
  SetColumnValues({"a", "b"});
  FColumn->SetWidth(120);
  TqvGridFilterPopup* popup = Open();
  const TRect cell = HeaderCell(FColumn)->GetBounds();
  const TRect owner = popup->GetOwnerScreenRect();
  EXPECT_EQ(owner.Width(), cell.Width());
  // The popup's right edge meets the owner rectangle's right edge, so a popup wider than the cell
  // grows to the left.
  EXPECT_EQ(popup->GetLeft() + popup->GetWidth(), owner.Right);
  // The top is at or below the owner rectangle's bottom, so the popup does not cover its header
  // cell.
  EXPECT_GE(popup->GetTop(), owner.Bottom);
}

// ---------------------------------------------------------------------------------------------
// Lines

TEST_F(GridFilterPopup, ListsTheSpecialEntriesThenTheDistinctValues) {
  SetColumnValues({"b", "a", "b"});
  // The input b, a, b lists "a" once and "b" once, in sorted order, after the special entries.
  EXPECT_EQ(Lines(Open()), (std::vector<String>{"(All)", "(Custom...)", "a", "b"}));
}

TEST_F(GridFilterPopup, BlankRecordsAddTheBlanksAndNonBlanksEntries) {
  SetColumnValues({"a", "", "b"});
  // The blank entries sit between the special entries and the values; the Null record adds no
  // value line of its own.
  EXPECT_EQ(Lines(Open()), (std::vector<String>{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)", "a", "b"}));
}

TEST_F(GridFilterPopup, TheColumnsHandlersAddEntriesAndChangeTheirTexts) {
  SetColumnValues({"a", "b"});
  FColumn->OnGetFilterValues = [](TqvCustomGridTableItem*, TqvFilterValueList* AList) {
    // The user entry's line comes before the column's values.
    AList->Add(fvkUser, 7, false, "Seven");
  };
  FColumn->OnGetFilterDisplayText = [](TqvCustomGridTableItem*, const Variant& AValue, String& AText) {
    // The handler may change a value's text: "a" shows as "Alpha", while "b" keeps its own.
    if (VarToStr(AValue) == "a") AText = "Alpha";
  };
  EXPECT_EQ(Lines(Open()), (std::vector<String>{"(All)", "(Custom...)", "Seven", "Alpha", "b"}));
}

TEST_F(GridFilterPopup, EachOpeningListsTheValuesOfItsOwnColumn) {
  SetColumnValues({"a", "b"});
  // Two special entries plus "a" and "b".
  EXPECT_EQ(Lines(Open()).size(), 4u);
  FView->GetController()->GetFilterPopup()->CloseUp(false);
  // The reused drop-down lists column 1's only value and none of column 0's.
  EXPECT_EQ(Lines(Open(FView->GetColumn(1))), (std::vector<String>{"(All)", "(Custom...)", "x"}));
}

// ---------------------------------------------------------------------------------------------
// Choosing

TEST_F(GridFilterPopup, ChoosingAValueActivatesTheFilterAndKeepsOnlyItsRows) {
  SetColumnValues({"a", "b", "a", "c"});
  ASSERT_FALSE(Filter()->GetActive());
  Choose("a");
  EXPECT_FALSE(FView->GetController()->GetFilterPopup()->IsOpen());
  EXPECT_TRUE(Filter()->GetActive());
  // Two of the four records hold "a".
  EXPECT_EQ(RowCount(), 2);
  Choose("c");
  EXPECT_EQ(RowCount(), 1) << "the column's condition is replaced";
}

TEST_F(GridFilterPopup, ChoosingAllRemovesOnlyThisColumnsConditionsAndLeavesActiveAlone) {
  SetColumnValues({"a", "b", "a"});
  Choose("a");
  Choose("x", FView->GetColumn(1));
  Filter()->SetActive(false);
  // With the filter switched off, "(All)" drops column A's item, keeps column B's, and leaves
  // Active false.
  Choose("(All)");
  EXPECT_FALSE(Filter()->GetActive());
  EXPECT_EQ(Filter()->FindItemByItemLink(FColumn), nullptr);
  EXPECT_NE(Filter()->FindItemByItemLink(FView->GetColumn(1)), nullptr);
}

struct TBlankChoiceCase {
  const char* Name;
  const char* Line;
  TqvFilterOperatorKind Operator;
  Integer Rows;
};

class GridFilterPopupBlanks : public GridFilterPopup, public ::testing::WithParamInterface<TBlankChoiceCase> {};

TEST_P(GridFilterPopupBlanks, TestsForNullWithTheBlankText) {
  const TBlankChoiceCase& c = GetParam();
  // Two of the four records are Null, so both "(Blanks)" and "(NonBlanks)" keep two rows.
  SetColumnValues({"a", "", "b", ""});
  Choose(c.Line);
  TqvFilterCriteriaItem* item = Filter()->FindItemByItemLink(FColumn);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetOperatorKind(), c.Operator);
  // Either line stores a Null value with the display text "blank"; only the operator differs.
  EXPECT_TRUE(VarIsNull(item->GetValue()));
  EXPECT_EQ(item->GetDisplayValue(), "blank");
  EXPECT_TRUE(Filter()->GetActive());
  EXPECT_EQ(RowCount(), c.Rows);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GridFilterPopupBlanks,
                         ::testing::Values(TBlankChoiceCase{"Blanks", "(Blanks)", okEqual, 2},
                                           TBlankChoiceCase{"NonBlanks", "(NonBlanks)", okNotEqual, 2}),
                         TCaseNameFromDescription());

TEST_F(GridFilterPopup, AUserEntryLeavesTheFilteringToTheApplication) {
  SetColumnValues({"a", "b"});
  FColumn->OnGetFilterValues = [](TqvCustomGridTableItem*, TqvFilterValueList* AList) {
    AList->Add(fvkUser, 7, false, "Seven");
  };
  std::vector<String> calls;
  FColumn->OnUserFiltering = [&calls](TqvGridColumn* AColumn, const Variant& AValue, const String& AText) {
    // Each call notes the column's caption, the entry's value 7 and its text, which the check
    // expects as "A:7:Seven".
    calls.push_back(AColumn->GetCaption() + ":" + VarToStr(AValue) + ":" + AText);
  };
  Choose("Seven");
  EXPECT_EQ(calls, (std::vector<String>{"A:7:Seven"}));
  // The filter ends active although no item for the column was added; the application's handler is
  // the only filtering done.
  EXPECT_TRUE(Filter()->GetActive());
  EXPECT_EQ(Filter()->FindItemByItemLink(FColumn), nullptr);
}

TEST_F(GridFilterPopup, NoLineUnderThePointerClosesWithoutAChange) {
  SetColumnValues({"a", "b"});
  TqvGridFilterPopup* popup = Open();
  // -1 stands for no line under the pointer.
  popup->ItemSelected(-1);
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_FALSE(Filter()->GetActive());
  EXPECT_EQ(Filter()->FindItemByItemLink(FColumn), nullptr);
  EXPECT_EQ(popup->GetListBox()->GetItems()->GetCount(), 0) << "closing clears the lines";
}

TEST_F(GridFilterPopup, AFailingHandlerStillReleasesTheFiltersUpdate) {
  SetColumnValues({"a", "b"});
  FColumn->OnGetFilterValues = [](TqvCustomGridTableItem*, TqvFilterValueList* AList) {
    AList->Add(fvkUser, 7, false, "Seven");
  };
  // The handler raises while the filter is held for an update.
  FColumn->OnUserFiltering = [](TqvGridColumn*, const Variant&, const String&) { throw EAbort("refused"); };
  EXPECT_THROW(Choose("Seven"), EAbort);
  // Had the failed choice left the filter's update lock held, this condition would not show in the
  // row count.
  Choose("a");
  EXPECT_EQ(RowCount(), 1) << "the filter's update lock was released";
}

TEST_F(GridFilterPopup, EnterChoosesTheSelectedLineAndEscapeClosesWithoutAChoice) {
  SetColumnValues({"a", "b", "a"});
  TqvGridFilterPopup* popup = Open();
  TqvListBox* list = popup->GetListBox();
  Word key = VK_ESCAPE;
  list->OnKeyDown(list, key, 0);
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_EQ(Filter()->FindItemByItemLink(FColumn), nullptr);

  // Opening again reuses the same list box, so the keys below still go to list.
  popup = Open();
  list->SetItemIndex(LineOf(popup, "a"));
  key = VK_RETURN;
  list->OnKeyDown(list, key, 0);
  EXPECT_FALSE(popup->IsOpen());
  // Two of the three records hold "a".
  EXPECT_EQ(RowCount(), 2);
}

TEST_F(GridFilterPopup, TheMouseSelectsTheLineUnderItAndReleasingChoosesIt) {
  SetColumnValues({"a", "b", "b"});
  TqvGridFilterPopup* popup = Open();
  TqvListBox* list = popup->GetListBox();
  const Integer line = LineOf(popup, "b");
  const TPoint p{5, line * list->GetItemHeight() + 1};
  // Moving the mouse only selects the line; the release is what chooses it.
  list->OnMouseMove(list, 0, p.X, p.Y);
  EXPECT_EQ(list->GetItemIndex(), line);
  list->OnMouseUp(list, mbLeft, 0, p.X, p.Y);
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_EQ(RowCount(), 2);
}

// ---------------------------------------------------------------------------------------------
// Opening again

TEST_F(GridFilterPopup, OpeningAgainSelectsTheLineOfTheColumnsCondition) {
  SetColumnValues({"a", "", "b"});
  EXPECT_EQ(SelectedLine(Open()), "(All)") << "no condition: the all entry";
  FView->GetController()->GetFilterPopup()->CloseUp(false);
  // Choose opens the drop-down anew and leaves it closed, so no CloseUp is needed before the next
  // Open.
  Choose("b");
  EXPECT_EQ(SelectedLine(Open()), "b");
  FView->GetController()->GetFilterPopup()->CloseUp(false);
  Choose("(Blanks)");
  EXPECT_EQ(SelectedLine(Open()), "(Blanks)");
  FView->GetController()->GetFilterPopup()->CloseUp(false);
  Choose("(All)");
  EXPECT_EQ(SelectedLine(Open()), "(All)");
}

TEST_F(GridFilterPopup, AConditionTheListCannotShowSelectsTheCustomEntry) {
  SetColumnValues({"a", "b"});
  // A greater-than condition matches no single line, so the list can only point at "(Custom...)".
  FColumn->GetDataBinding()->AddToFilter(nullptr, okGreater, "a", "a", true);
  EXPECT_EQ(SelectedLine(Open()), "(Custom...)");
}

// ---------------------------------------------------------------------------------------------
// The controller's drop-down

TEST_F(GridFilterPopup, TheControllerMakesOneDropDownOnFirstUseAndReusesIt) {
  SetColumnValues({"a"});
  // No drop-down exists before the first opening.
  EXPECT_FALSE(FView->GetController()->HasFilterPopup());
  TqvGridFilterPopup* first = Open();
  first->CloseUp(false);
  // Opening for column 1 returns the same object, now bound to that column.
  EXPECT_EQ(Open(FView->GetColumn(1)), first);
  EXPECT_EQ(first->GetColumn(), FView->GetColumn(1));
}

TEST_F(GridFilterPopup, TheFilterButtonReturnsToNormalWhenItsDropDownCloses) {
  SetColumnValues({"a"});
  TqvGridFilterPopup* popup = Open();
  TqvGridColumnHeaderFilterButtonViewInfo* button = FilterButton(FColumn);
  ASSERT_TRUE(popup->IsOpen());
  EXPECT_EQ(popup->GetFilterButton(), button);
  // The button stays pressed while its drop-down is open.
  EXPECT_EQ(button->GetState(), gcsPressed);
  popup->CloseUp(false);
  EXPECT_EQ(button->GetState(), gcsNormal);
}

TEST_F(GridFilterPopup, ANewLayoutDropsTheLinkToTheOldFilterButtonButKeepsTheColumn) {
  SetColumnValues({"a", "b"});
  TqvGridFilterPopup* popup = Open();
  ASSERT_EQ(popup->GetFilterButton(), FilterButton(FColumn));
  Relayout(FView);
  // BeforeCalculate starts a new layout of the header, which drops the button the popup pointed
  // at.
  FView->GetViewInfo()->GetHeaderViewInfo()->BeforeCalculate();
  EXPECT_EQ(popup->GetFilterButton(), nullptr);
  // The popup still holds its column and its lines, so choosing "b" still filters, leaving one of
  // two rows.
  popup->ItemSelected(LineOf(popup, "b"));
  EXPECT_EQ(RowCount(), 1);
}

TEST_F(GridFilterPopup, FreeingTheColumnClosesItsDropDown) {
  SetColumnValues({"a", "b"});
  TqvGridFilterPopup* popup = Open();
  Free(FColumn);
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_EQ(popup->GetColumn(), nullptr);
  // With no column left, choosing a line changes nothing and the filter stays empty.
  popup->ItemSelected(0);
  EXPECT_TRUE(FView->GetDataController()->GetFilter()->IsEmpty());
}

TEST_F(GridFilterPopup, AButtonOfAColumnThatNoLongerFiltersOpensNothing) {
  SetColumnValues({"a"});
  Relayout(FView);
  TqvGridColumnHeaderFilterButtonViewInfo* button = FilterButton(FColumn);
  ASSERT_NE(button, nullptr);
  // Locked, the header keeps its cells (and this button) until the end of the update.
  FView->BeginUpdate();
  // The column stops filtering while its header cell and button are still in place.
  FColumn->GetOptions()->SetFiltering(false);
  ASSERT_EQ(button->GetColumn(), FColumn);
  // The controller is asked directly with the stale button; it must open nothing, because the
  // button's column no longer filters.
  FView->GetController()->ShowFilterPopup(button);
  EXPECT_FALSE(FView->GetController()->HasFilterPopup() && FView->GetController()->GetFilterPopup()->IsOpen());
  FView->EndUpdate();
}

}  // namespace
