// The "DB Table" view over an in-memory database: its registration, columns that take their
// caption, width and editor from the field they name, the field name kept by the data
// controller, the scroll bar driven by the record number in grid mode, and the grid-mode buffer.
#include <functional>

#include "dataaware/qvEditDBRegisteredRepositoryItems.h"
#include "support/CaseNames.h"
#include "tests/dataaware/qvGridDBTableTestSupport.h"

namespace qvGridDBTableViewTests {

// Fixture for the dataset table view tests. It adds a measure of the width of "0", from which the
// expected default column widths are computed.
class GridDBTableView : public TGridDBTableTest {
 protected:
  // The width of "0" in the grid's font, measured on the view's canvas.
  Integer ZeroWidth(TqvGridDBTableView* AView) {
    // The grid's font is set on the view's canvas first, so the measure uses the same font that
    // the default widths are reckoned in.
    TqvCanvas* canvas = AView->GetViewInfo()->GetCanvas();
    canvas->SetFont(Grid->GetFont());
    return canvas->TextWidth("0");
  }
};

// The view kind must be found by its short name "DB Table". The column, binding and view classes
// must be findable by class name, so that streamed layouts can create them.
TEST_F(GridDBTableView, IsRegisteredAsTheDBTableViewKindWithItsStreamedClasses) {
  EXPECT_EQ(GetRegisteredGridViews()->FindByShortName("DB Table"), &TqvGridDBTableView::StaticClass());
  EXPECT_EQ(FindClass("TqvGridDBColumn"), &TqvGridDBColumn::StaticClass());
  EXPECT_EQ(FindClass("TqvGridItemDBDataBinding"), &TqvGridItemDBDataBinding::StaticClass());
  EXPECT_EQ(FindClass("TqvGridDBTableView"), &TqvGridDBTableView::StaticClass());
}

TEST_F(GridDBTableView, ItsPartsAreOfTheDatasetKind) {
  OpenChannels(3);
  TqvGridDBTableView* view = AddView({"Name"});
  // IsExactly excludes subclasses as well as base classes. The last check also shows that the
  // footer collection itself makes dataset summary items.
  EXPECT_TRUE(view->GetDataController()->IsExactly<TqvGridDBDataController>());
  EXPECT_TRUE(view->GetColumn(0)->IsExactly<TqvGridDBColumn>());
  EXPECT_TRUE(view->GetColumn(0)->GetDataBinding()->IsExactly<TqvGridItemDBDataBinding>());
  EXPECT_NE(dynamic_cast<TqvGridDBDefaultValuesProvider*>(view->GetColumn(0)->GetDataBinding()->GetDefaultValuesProvider()),
            nullptr);
  EXPECT_TRUE(view->GetDataController()->GetSummary()->GetFooterSummaryItems()->Add()->IsExactly<TqvGridDBTableSummaryItem>());
}

// ---------------------------------------------------------------------------------------------
// Columns by field name

struct TFieldColumnCase {
  const char* Name;
  String FieldName;
  // Set on the field before the view is made when not empty or not 0.
  String DisplayLabel;
  Integer DisplayWidth;
  String Caption;
  // Characters of "0" the default width holds (plus 4 pixels); 0 for the width without a field.
  Integer WidthChars;
  // PropertiesClass is the expected class name of the column's editor properties, compared with
  // ClassName.
  const char* PropertiesClass;
  std::vector<String> Texts;  // of the first two rows
};
void PrintTo(const TFieldColumnCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class GridDBColumns : public GridDBTableView, public ::testing::WithParamInterface<TFieldColumnCase> {};

TEST_P(GridDBColumns, TakeTheirDefaultsFromTheField) {
  const TFieldColumnCase& c = GetParam();
  OpenChannels(5);
  // FindField returns null for a name the dataset lacks ("Missing"), so that case changes no
  // field.
  if (TField* field = Table->FindField(c.FieldName)) {
    if (!c.DisplayLabel.empty()) field->SetDisplayLabel(c.DisplayLabel);
    if (c.DisplayWidth > 0) field->SetDisplayWidth(c.DisplayWidth);
  }
  // Id takes column 0, so the column under test is always column 1, and CellText reads index 1.
  TqvGridDBTableView* view = AddView({"Id", c.FieldName});
  TqvGridDBColumn* column = view->GetColumn(1);
  EXPECT_EQ(column->GetCaption(), c.Caption);
  // The expected width is WidthChars widths of "0" plus 4 pixels, or 64 when the case has no
  // field. Example: Band is VARCHAR(8), so its width is 8 × ZeroWidth + 4.
  EXPECT_EQ(column->GetWidth(), c.WidthChars ? c.WidthChars * ZeroWidth(view) + 4 : 64);
  ASSERT_NE(column->GetProperties(), nullptr);
  EXPECT_EQ(column->GetProperties()->ClassName(), c.PropertiesClass);
  // Rows 0 and 1 are Ids 1 and 2. A missing field shows empty text in both.
  EXPECT_EQ((std::vector<String>{CellText(view, 0, 1), CellText(view, 1, 1)}), c.Texts);
  // Painting the whole view reads every cell, the unbound ones too.
  EXPECT_NO_THROW(view->GetSite()->Repaint());
}

// The Radio case sets display width 5 on the field. Ids 1 and 2 are not multiples of 3, so Radio
// is false for both rows and they show "False".
INSTANTIATE_TEST_SUITE_P(
    Fields, GridDBColumns,
    ::testing::Values(
        TFieldColumnCase{"a string field of display width 20", "Name", "", 0, "Name", 20, "TqvMaskEditProperties",
                         {"Channel 1", "Channel 2"}},
        TFieldColumnCase{"a labelled integer field of display width 7", "Freq", "Frequency", 7, "Frequency", 7,
                         "TqvMaskEditProperties", {"10701", "10702"}},
        TFieldColumnCase{"a short string field", "Band", "", 0, "Band", 8, "TqvMaskEditProperties", {"Low", "High"}},
        TFieldColumnCase{"a boolean field takes the check box", "Radio", "", 5, "Radio", 5, "TqvCheckBoxProperties",
                         {"False", "False"}},
        TFieldColumnCase{"a name the dataset does not have", "Missing", "", 0, "Missing", 0, "TqvMaskEditProperties",
                         {"", ""}}),
    TCaseNameFromDescription());

TEST_F(GridDBTableView, AWidthBelowTheMinimumIsRaisedToIt) {
  OpenChannels(2);
  // A display width of 1 would give one "0" width plus 4 pixels. The test expects the minimum
  // width to be larger than that, so the column is raised to the minimum.
  Table->FieldByName("Band")->SetDisplayWidth(1);
  TqvGridDBTableView* view = AddView({"Band"});
  EXPECT_EQ(view->GetColumn(0)->GetWidth(), view->GetColumn(0)->GetMinWidth());
  EXPECT_GT(view->GetColumn(0)->GetMinWidth(), ZeroWidth(view) + 4);
}

TEST_F(GridDBTableView, TheFieldNameIsKeptByTheDataControllerAndFollowsTheColumnsPlace) {
  OpenChannels(3);
  TqvGridDBTableView* view = AddView({"Name", "Band"});
  TqvGridDBDataController* data = view->GetDataController();
  EXPECT_EQ(data->GetItemFieldName(1), "Band");
  // Moving column 1 to index 0 moves its field name along. The data controller keeps names by item
  // index, so index 0 now returns "Band", and row 0 (Id 1) shows "Low".
  view->GetColumn(1)->SetIndex(0);
  EXPECT_EQ(view->GetColumn(0)->GetDataBinding()->GetFieldName(), "Band");
  EXPECT_EQ(data->GetItemFieldName(0), "Band");
  EXPECT_EQ(CellText(view, 0, 0), "Low");

  // Rebinding the column changes its caption to the new field's name. After Pump, row 0 shows Id
  // 1's Freq, 10701.
  view->GetColumn(0)->GetDataBinding()->SetFieldName("Freq");
  Pump();
  EXPECT_EQ(data->GetItemFieldName(0), "Freq");
  EXPECT_EQ(view->GetColumn(0)->GetCaption(), "Freq");
  EXPECT_EQ(CellText(view, 0, 0), "10701");
}

TEST_F(GridDBTableView, AssigningAColumnCopiesItsFieldName) {
  OpenChannels(3);
  TqvGridDBTableView* view = AddView({"Name", "Band"});
  // Assign copies the binding's field name, so column 1 shows Name too. Row 2 (Id 3) shows
  // "Channel 3".
  view->GetColumn(1)->Assign(view->GetColumn(0));
  Pump();
  EXPECT_EQ(view->GetColumn(1)->GetDataBinding()->GetFieldName(), "Name");
  EXPECT_EQ(CellText(view, 2, 1), "Channel 3");
}

TEST_F(GridDBTableView, ClosingTheDatasetLeavesTheNamesAndOpeningItTheFieldsDefaults) {
  OpenChannels(3);
  Table->FieldByName("Band")->SetDisplayLabel("Frequency band");
  TqvGridDBTableView* view = AddView({"Band"});
  TqvGridDBColumn* column = view->GetColumn(0);
  // The column's default values come from a dataset provider, which holds the bound field object.
  auto* provider = dynamic_cast<TqvGridDBDefaultValuesProvider*>(column->GetDataBinding()->GetDefaultValuesProvider());
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(provider->GetField(), Table->FieldByName("Band"));
  EXPECT_EQ(column->GetCaption(), "Frequency band");

  // Closing drops the fields. The binding and the provider lose the field, the caption falls back
  // to the field name, the width falls back to 64, and the provider reports read-only.
  Table->Close();
  Pump();
  EXPECT_EQ(column->GetDataBinding()->GetField(), nullptr);
  EXPECT_EQ(provider->GetField(), nullptr);
  EXPECT_EQ(column->GetCaption(), "Band");
  EXPECT_EQ(column->GetWidth(), 64);
  EXPECT_TRUE(provider->DefaultReadOnly()) << "no data: the editor reads only";

  Table->Open();
  Pump();
  EXPECT_EQ(provider->GetField(), Table->FieldByName("Band"));
  // The reopened Band field is a new object without the label set earlier, so the caption is the
  // plain field name.
  EXPECT_EQ(column->GetCaption(), "Band") << "a reopened dataset makes its fields anew";
  EXPECT_EQ(CellText(view, 1, 0), "High");
}

TEST_F(GridDBTableView, TheFormOfTheDataSourceIsLinkedWithTheView) {
  OpenChannels(1);
  TqvGridDBTableView* view = AddView({"Name"});
  std::vector<TComponent*> links;
  // The view's own form owns the fixture's data source, so no link is added.
  view->GetDataController()->GetFakeComponentLinks(links);
  EXPECT_TRUE(links.empty()) << "the data source belongs to the view's own form";

  TOwned<TComponent> dataModule(New<TComponent>(nullptr));
  auto* source = New<TDataSource>(dataModule.get());
  source->SetDataSet(Table);
  view->GetDataController()->SetDataSource(source);
  // The data module is already in the list, and the call must not append it a second time.
  links = {dataModule.get()};
  view->GetDataController()->GetFakeComponentLinks(links);
  EXPECT_EQ(links, (std::vector<TComponent*>{dataModule.get()})) << "listed once";
  links.clear();
  view->GetDataController()->GetFakeComponentLinks(links);
  EXPECT_EQ(links, (std::vector<TComponent*>{dataModule.get()}));
  // The fixture's source is restored before the data module and its source are freed at the end of
  // the scope.
  view->GetDataController()->SetDataSource(Source);
}

// ---------------------------------------------------------------------------------------------
// Scroll bars by record number

struct TRecNoScrollCase {
  const char* Name;
  bool GridMode;
  bool Preview;
  // Act is the move made once the view has focus.
  std::function<void(TqvGridDBTableView*)> Act;
  // The dataset's record number afterwards, and whether the scroll bar shows it.
  Integer RecNo;
  bool ByRecNo;
};
void PrintTo(const TRecNoScrollCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

// 1000 rows, so the dataset has far more records than the screen or the grid-mode buffer can hold.
constexpr Integer kScrollRows = 1000;

class GridDBRecNoScrollBars : public GridDBTableView, public ::testing::WithParamInterface<TRecNoScrollCase> {};

TEST_P(GridDBRecNoScrollBars, FollowTheDatasetInGridMode) {
  const TRecNoScrollCase& c = GetParam();
  OpenChannels(kScrollRows);
  TqvGridDBTableView* view = AddView({"Name", "Freq"}, c.GridMode);
  // With a preview shown, the last case expects record-number scroll bars to be off even in grid
  // mode.
  view->GetPreview()->SetVisible(c.Preview);
  view->GetSite()->SetFocus();
  Pump();
  c.Act(view);
  Pump();
  TqvGridDBDataController* data = view->GetDataController();
  EXPECT_EQ(data->UseRecNoScrollBars(), c.ByRecNo);
  EXPECT_EQ(Table->GetRecNo(), c.RecNo);
  TqvCustomGridRecord* focused = view->GetController()->GetFocusedRecord();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->GetDisplayText(0), "Channel " + IntToStr(c.RecNo)) << "the focus is on the dataset's record";

  TqvControlScrollBar* bar = view->GetSite()->GetVScrollBar();
  ASSERT_NE(bar, nullptr);
  const Integer visible = view->GetViewInfo()->GetVisibleRecordCount();
  if (c.ByRecNo) {
    // With record-number scroll bars, the position is RecNo - 1, because positions start at 0. The
    // maximum is kScrollRows + visible - 2. Example: with 20 visible rows, the maximum is 1000 +
    // 20 - 2 = 1018.
    EXPECT_EQ(bar->GetPosition(), c.RecNo - 1);
    EXPECT_EQ(bar->GetMax(), kScrollRows + visible - 2);
  } else {
    // Otherwise the data controller answers -1 for both values. The bar then follows the view
    // controller's own position and count, and its maximum stays below the dataset's 1000 records.
    EXPECT_EQ(data->GetScrollBarPos(), -1);
    EXPECT_EQ(data->GetScrollBarRecordCount(), -1);
    EXPECT_EQ(bar->GetPosition(), view->GetController()->GetScrollBarPos()) << "the view's own position";
    EXPECT_EQ(bar->GetMax(), view->GetController()->GetScrollBarRecordCount() - 1);
    EXPECT_LT(bar->GetMax(), kScrollRows) << "not the dataset's records";
  }
  // Bof is expected only at record 1, and Eof only at record 1000.
  EXPECT_EQ(view->IsBof(), c.RecNo == 1);
  EXPECT_EQ(view->IsEof(), c.RecNo == kScrollRows);
}

// Sends a vertical scroll code to the view's controller, as a scroll bar would.
void ScrollBy(TqvGridDBTableView* AView, TScrollCode ACode, Integer APosition = 0) {
  AView->GetController()->Scroll(sbVertical, ACode, APosition);
}

// A page is the rows the view shows, less the one partly shown.
Integer PageRecNo(TqvGridDBTableView* AView) {
  // With the first row focused, a page down is expected to land on this record number.
  return AView->GetViewInfo()->GetRecordsViewInfo()->GetFullyVisibleCount();
}

INSTANTIATE_TEST_SUITE_P(
    Moves, GridDBRecNoScrollBars,
    ::testing::Values(
        TRecNoScrollCase{"grid mode opened", true, false, [](TqvGridDBTableView*) {}, 1, true},
        TRecNoScrollCase{"grid mode ctrl end", true, false, [](TqvGridDBTableView*) { Press(VK_END, ksCtrl); },
                         kScrollRows, true},
        TRecNoScrollCase{"grid mode thumb to the middle", true, false,
                         [](TqvGridDBTableView* v) { ScrollBy(v, scPosition, kScrollRows / 2); }, kScrollRows / 2 + 1,
                         true},
        TRecNoScrollCase{"grid mode line down", true, false, [](TqvGridDBTableView* v) { ScrollBy(v, scLineDown); }, 2,
                         true},
        TRecNoScrollCase{"grid mode line up at the middle", true, false,
                         [](TqvGridDBTableView* v) {
                           // The thumb at position 500 selects record 501, because position =
                           // RecNo - 1. One line up then gives record 500, which this case
                           // expects.
                           ScrollBy(v, scPosition, kScrollRows / 2);
                           ScrollBy(v, scLineUp);
                         },
                         kScrollRows / 2, true},
        TRecNoScrollCase{"grid mode ctrl end then ctrl home", true, false,
                         [](TqvGridDBTableView*) {
                           // Ctrl+End followed by Ctrl+Home must bring grid mode back to record 1,
                           // with scroll position 0.
                           Press(VK_END, ksCtrl);
                           Press(VK_HOME, ksCtrl);
                         },
                         1, true},
        TRecNoScrollCase{"normal mode ctrl end", false, false, [](TqvGridDBTableView*) { Press(VK_END, ksCtrl); },
                         kScrollRows, false},
        TRecNoScrollCase{"grid mode with a preview ctrl end", true, true,
                         [](TqvGridDBTableView*) { Press(VK_END, ksCtrl); }, kScrollRows, false}),
    TCaseNameFromDescription());

struct TRecNoPageCase {
  const char* Name;
  bool GridMode;
  std::function<void(TqvGridDBTableView*)> Act;
};
void PrintTo(const TRecNoPageCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class GridDBPageDown : public GridDBTableView, public ::testing::WithParamInterface<TRecNoPageCase> {};

// A page down from the first row focuses the last row the view shows whole, whichever way it
// comes; the scroll bar shows that record in grid mode.
TEST_P(GridDBPageDown, FocusesTheLastWholeRow) {
  const TRecNoPageCase& c = GetParam();
  OpenChannels(kScrollRows);
  TqvGridDBTableView* view = AddView({"Name"}, c.GridMode);
  view->GetSite()->SetFocus();
  Pump();
  const Integer page = PageRecNo(view);
  // More than five rows must show whole, so that a page move can be told apart from a line move.
  ASSERT_GT(page, 5);
  c.Act(view);
  Pump();
  // A page down from record 1 ends on record number page, the last whole row. In grid mode the
  // scroll position is page - 1.
  EXPECT_EQ(Table->GetRecNo(), page);
  EXPECT_EQ(view->GetController()->GetFocusedRecord()->GetDisplayText(0), "Channel " + IntToStr(page));
  if (c.GridMode) {
    EXPECT_EQ(view->GetSite()->GetVScrollBar()->GetPosition(), page - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GridDBPageDown,
    ::testing::Values(TRecNoPageCase{"grid mode key", true, [](TqvGridDBTableView*) { Press(VK_NEXT); }},
                      TRecNoPageCase{"grid mode scroll bar", true,
                                     [](TqvGridDBTableView* v) { ScrollBy(v, scPageDown); }},
                      TRecNoPageCase{"normal mode key", false, [](TqvGridDBTableView*) { Press(VK_NEXT); }}),
    TCaseNameFromDescription());

struct TModeSwitchCase {
  const char* Name;
  // From is the grid mode the view starts in. The test switches to the other mode.
  bool From;
};
void PrintTo(const TModeSwitchCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class GridDBModeSwitch : public GridDBTableView, public ::testing::WithParamInterface<TModeSwitchCase> {};

// The view starts anew at the dataset's record instead of scrolling the new records to the place
// the old ones had.
TEST_P(GridDBModeSwitch, KeepsTheDatasetsRecordFocused) {
  const TModeSwitchCase& c = GetParam();
  OpenChannels(kScrollRows);
  // The dataset is placed on record 500 before the view is made, and the view must open focused on
  // it.
  Table->SetRecNo(kScrollRows / 2);
  TqvGridDBTableView* view = AddView({"Name"}, c.From);
  ASSERT_EQ(view->GetController()->GetFocusedRecord()->GetDisplayText(0), "Channel " + IntToStr(kScrollRows / 2));
  // After the switch, the dataset must stay on record 500, with the same record focused.
  view->GetDataController()->GetDataModeController()->SetGridMode(!c.From);
  Pump();
  EXPECT_EQ(Table->GetRecNo(), kScrollRows / 2);
  ASSERT_NE(view->GetController()->GetFocusedRecord(), nullptr);
  EXPECT_EQ(view->GetController()->GetFocusedRecord()->GetDisplayText(0), "Channel " + IntToStr(kScrollRows / 2));
  const Integer top = view->GetController()->GetTopRecordIndex();
  const Integer focused = view->GetController()->GetFocusedRowIndex();
  // The focused row must lie between the top row and the last visible row.
  EXPECT_TRUE(focused >= top && focused < top + view->GetViewInfo()->GetVisibleRecordCount()) << "the focused row shows";
}

INSTANTIATE_TEST_SUITE_P(Ways, GridDBModeSwitch,
                         ::testing::Values(TModeSwitchCase{"normal to grid mode", false},
                                           TModeSwitchCase{"grid to normal mode", true}),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Grid-mode buffer

TEST_F(GridDBTableView, TheGridModeBufferHoldsTheRowsTheScreenCanShow) {
  OpenChannels(kScrollRows);
  TqvGridDBTableView* view = AddView({"Name"}, true);
  // View info derives a default buffer size larger than the visible rows. The data controller
  // reports the same count, and in grid mode the row count equals it.
  const Integer wanted = view->GetViewInfo()->GetDefaultGridModeBufferCount();
  EXPECT_GT(wanted, view->GetViewInfo()->GetVisibleRecordCount());
  EXPECT_EQ(view->GetDataController()->GetDefaultGridModeBufferCount(), wanted);
  EXPECT_EQ(view->GetDataController()->GetRowCount(), wanted);

  // An explicit buffer count of 30 overrides the default and becomes the row count.
  view->GetDataController()->GetDataModeController()->SetGridModeBufferCount(30);
  EXPECT_EQ(view->GetDataController()->GetRowCount(), 30) << "a count of its own wins";
}

}  // namespace qvGridDBTableViewTests
