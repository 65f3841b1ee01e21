// Data cells of record layouts: values drawn by the item's editor view info, the editor view
// data shared per item during a layout, the search highlight, custom drawing order, hot tracking
// of editor buttons, hints, the expand button and the focus.
#include "core/qvDataSearch.h"
#include "editors/qvButtonEdit.h"
#include "editors/qvCheckBox.h"
#include "editors/qvTextEdit.h"
#include "qvGridCustomTableTestSupport.h"
#include "support/CaseNames.h"
#include "support/PixelProbe.h"

namespace {


class GridTableCells : public TGridCustomTableTest {
 protected:
  // Two string items of width 80 and ten records, laid out with data cells.
  TTestTableView* CellView(Integer AItemCount = 2) {
    TTestTableView* view = AddTableView(AItemCount, 10);
    view->WithDataCells = true;
    // Every item is 80 wide, so the second item's cells start at x = 80, as the first test checks.
    for (Integer i = 0; i < AItemCount; ++i) view->GetItem(i)->SetWidth(80);
    // The layout has to be recalculated here so that the record layouts and their cells exist
    // before a test looks them up.
    view->GetViewInfo()->Recalculate();
    return view;
  }
  // The cast reaches the per-item cells of a record layout; it relies on these views building
  // TTestCellRecordViewInfo objects for their records.
  static TTestCellRecordViewInfo* RecordLayout(TTestTableView* AView, Integer ARow) {
    return static_cast<TTestCellRecordViewInfo*>(AView->Info()->GetRecordsViewInfo()->GetRecordViewInfo(ARow));
  }
  static TqvGridTableDataCellViewInfo* Cell(TTestTableView* AView, Integer ARow, Integer AItem) {
    TTestCellRecordViewInfo* record = RecordLayout(AView, ARow);
    // Gives null when the row has no record layout, so a test can assert on the result rather than
    // crash.
    return record ? record->GetCellViewInfoByItem(AView->GetItem(AItem)) : nullptr;
  }
  static String CellText(TqvGridTableDataCellViewInfo* ACell) {
    auto* text = dynamic_cast<TqvCustomTextEditViewInfo*>(ACell->GetEditViewInfo());
    return text ? text->Text : String("<none>");
  }
};

// Row 3 of item 1 reads "r3c1" through both the editor view info and the cell. Its left edge is
// 80, the width of item 0. Its top is 3 * RowHeight because rows 0 to 2 stand above it. Each item
// has one cell for every record layout.
TEST_F(GridTableCells, EachShownRecordHasACellPerItemShowingItsText) {
  TTestTableView* view = CellView();
  TqvGridTableDataCellViewInfo* cell = Cell(view, 3, 1);
  ASSERT_NE(nullptr, cell);
  EXPECT_EQ("r3c1", CellText(cell));
  EXPECT_EQ("r3c1", cell->GetText());
  EXPECT_EQ(80, cell->GetBounds().Left);
  EXPECT_EQ(3 * TTestTableViewInfo::RowHeight, cell->GetBounds().Top);
  // The editor's bounds are the content bounds shrunk by one pixel on every side.
  EXPECT_EQ(qvDeflatedRect(cell->GetContentBounds(), 1), cell->GetEditBounds());
  EXPECT_EQ(view->Info()->GetRecordsViewInfo()->GetCount(), view->GetItem(0)->GetCellCount());
}

TEST_F(GridTableCells, HitTestNamesTheRecordAndTheItem) {
  TTestTableView* view = CellView();
  TqvGridTableDataCellViewInfo* cell = Cell(view, 2, 1);
  // A hit test at the centre of row 2, item 1 must name that record, that item and the very cell
  // object. 102 is the code the cell hit test is expected to report.
  TOwned<TqvCustomGridHitTest> hitTest = view->GetViewInfo()->GetHitTest(RectCentre(cell->GetBounds()));
  auto* cellHitTest = As<TqvGridRecordCellHitTest>(hitTest.get());
  ASSERT_NE(nullptr, cellHitTest);
  EXPECT_EQ(102, cellHitTest->GetHitTestCode());
  EXPECT_EQ(view->GetItem(1), cellHitTest->GetItem());
  EXPECT_EQ(2, cellHitTest->GetGridRecord()->GetIndex());
  EXPECT_EQ(cell, cellHitTest->GetViewInfo());
}

// Editors that show text get the record's display text; the others get the value.
struct EditorKindCase {
  const char* Name;
  const char* PropertiesClassName;
  const char* ViewInfoClassName;
  // Whether the cell's GetText is expected to be non-empty for this editor kind.
  bool ShowsText;
};

class GridTableCellEditors : public GridTableCells, public ::testing::WithParamInterface<EditorKindCase> {};

TEST_P(GridTableCellEditors, TheCellUsesTheItemsEditorViewInfo) {
  TTestTableView* view = CellView();
  // Changing the properties class takes effect on the cells only after the recalculation that
  // follows.
  view->GetItem(1)->SetPropertiesClassName(GetParam().PropertiesClassName);
  view->GetViewInfo()->Recalculate();
  TqvGridTableDataCellViewInfo* cell = Cell(view, 1, 1);
  ASSERT_NE(nullptr, cell->GetEditViewInfo());
  // A button edit gets the same text view info class as a plain text edit; a check box gets its
  // own.
  EXPECT_EQ(String(GetParam().ViewInfoClassName), cell->GetEditViewInfo()->ClassName());
  EXPECT_EQ(GetParam().ShowsText, !cell->GetText().empty());
  // The cell's own record of its editor bounds matches the bounds held in the editor view info.
  EXPECT_EQ(cell->GetEditViewInfoBounds(), cell->GetEditViewInfo()->Bounds);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GridTableCellEditors,
                         ::testing::Values(EditorKindCase{"Text", "TqvTextEditProperties", "TqvCustomTextEditViewInfo", true},
                                           EditorKindCase{"ButtonEdit", "TqvButtonEditProperties",
                                                          "TqvCustomTextEditViewInfo", true},
                                           EditorKindCase{"CheckBox", "TqvCheckBoxProperties",
                                                          "TqvCustomCheckBoxViewInfo", false}),
                         TCaseNameFromDescription());

TEST_F(GridTableCells, OneEditorViewDataServesAnItemDuringALayout) {
  TTestTableView* view = CellView();
  TqvCustomGridTableItem* item = view->GetItem(0);
  TqvCustomEditProperties* properties = item->GetProperties();
  // Outside a BeginCellViewDataCaching/EndCellViewDataCaching pair the item caches nothing.
  EXPECT_EQ(nullptr, item->GetCachedCellViewData(properties));
  item->BeginCellViewDataCaching();
  TqvCustomEditViewData* shared = item->GetCachedCellViewData(properties);
  ASSERT_NE(nullptr, shared);
  // Between the two calls, repeated requests give back the same shared object.
  EXPECT_EQ(shared, item->GetCachedCellViewData(properties));
  // Per-record properties: each cell makes its own.
  item->SetOnGetProperties([](TqvCustomGridTableItem*, TqvCustomGridRecord*, TqvCustomEditProperties*&) {});
  // With an OnGetProperties handler, even one that changes nothing, the cache is bypassed and
  // gives null, because each cell may get different properties.
  EXPECT_EQ(nullptr, item->GetCachedCellViewData(properties));
  item->SetOnGetProperties(nullptr);
  item->EndCellViewDataCaching();
  // After EndCellViewDataCaching nothing is cached again.
  EXPECT_EQ(nullptr, item->GetCachedCellViewData(properties));
}

TEST_F(GridTableCells, PerRecordPropertiesGiveEachCellItsEditor) {
  TTestTableView* view = CellView();
  auto* checkBox = New<TqvCheckBoxProperties>(nullptr);
  view->GetItem(0)->SetOnGetProperties(
      [&](TqvCustomGridTableItem*, TqvCustomGridRecord* ARecord, TqvCustomEditProperties*& AProperties) {
        // Odd records get the check box properties and even ones keep the item's text properties.
        // So row 1 shows no text, as a check box does not, and row 2 shows "r2c0".
        if (ARecord->GetIndex() % 2 == 1) AProperties = checkBox;
      });
  view->GetViewInfo()->Recalculate();
  EXPECT_EQ(checkBox, Cell(view, 1, 0)->GetProperties());
  EXPECT_NE(checkBox, Cell(view, 2, 0)->GetProperties());
  EXPECT_EQ("r2c0", Cell(view, 2, 0)->GetText());
  EXPECT_TRUE(Cell(view, 1, 0)->GetText().empty());
}

TEST_F(GridTableCells, AFreedItemLeavesItsCellsHarmless) {
  TTestTableView* view = CellView();
  TqvGridTableDataCellViewInfo* cell = Cell(view, 0, 1);
  // The token tells whether the cell object survived freeing its item. Only then may the cell be
  // touched.
  TAliveToken alive = cell->AliveToken();
  Free(view->GetItem(1));
  if (alive) {
    EXPECT_EQ(nullptr, cell->GetItem());
    // A cell whose item is gone still calculates, but it builds no editor view info.
    cell->Calculate(0, 0, 10, 10);
    EXPECT_EQ(nullptr, cell->GetEditViewInfo());
  }
  view->GetViewInfo()->Recalculate();
  // After the recalculation, row 0 has a cell only for the one remaining item, and painting must
  // still work.
  EXPECT_EQ(1, RecordLayout(view, 0)->GetCellCount());
  PaintSiteOnSentinel(view->GetSite());
}

TEST_F(GridTableCells, TheSearchHighlightCoversTheTypedPrefixInTheSearchingCellOnly) {
  TTestTableView* view = CellView();
  auto* highlight = New<TqvStyle>(FForm);
  highlight->SetColor(clYellow);
  highlight->SetTextColor(clRed);
  view->GetStyles()->SetIncSearch(highlight);
  // An incremental search on item 1 for "r4" finds record 4. The highlight style gives the colours
  // the editor's selection must take.
  ASSERT_TRUE(view->GetDataController()->GetSearch()->Locate(1, "r4"));
  Pump();
  view->GetViewInfo()->Recalculate();
  auto* searching = dynamic_cast<TqvCustomTextEditViewInfo*>(Cell(view, 4, 1)->GetEditViewInfo());
  ASSERT_NE(nullptr, searching);
  EXPECT_EQ(Cell(view, 4, 1), view->Info()->GetRecordsViewInfo()->GetIncSearchingCellViewInfo());
  // The selection starts at 0 and is 2 long, covering the two typed characters "r4".
  EXPECT_EQ(0, searching->SelStart);
  EXPECT_EQ(2, searching->SelLength);
  EXPECT_EQ(clYellow, searching->SelBackgroundColor);
  EXPECT_EQ(clRed, searching->SelTextColor);
  // The other item's cell in the same row and the same item's cells in the rows above and below
  // get no selection.
  for (auto [row, item] : {std::pair{4, 0}, std::pair{3, 1}, std::pair{5, 1}})
    EXPECT_EQ(0, static_cast<TqvCustomTextEditViewInfo*>(Cell(view, row, item)->GetEditViewInfo())->SelLength)
        << row << "/" << item;
  // Cancelling the search clears both the searching cell and its selection after the next
  // recalculation.
  view->GetDataController()->GetSearch()->Cancel();
  view->GetViewInfo()->Recalculate();
  EXPECT_EQ(nullptr, view->Info()->GetRecordsViewInfo()->GetIncSearchingCellViewInfo());
  EXPECT_EQ(0, static_cast<TqvCustomTextEditViewInfo*>(Cell(view, 4, 1)->GetEditViewInfo())->SelLength);
}

// Who custom-draws a cell: the item's handler first, the view's only when the item's did not
// finish; a colour a handler leaves on the canvas reaches the editor's painting.
struct CustomDrawCase {
  const char* Name;
  // Which handlers exist, and whether the item's handler sets ADone to stop the view's handler.
  bool ItemHandler, ItemDone, ViewHandler;
  // The expected log of handler calls, in order.
  const char* Expected;
};

class GridTableCellCustomDraw : public GridTableCells, public ::testing::WithParamInterface<CustomDrawCase> {};

TEST_P(GridTableCellCustomDraw, ItemBeforeView) {
  const CustomDrawCase& c = GetParam();
  TTestTableView* view = CellView();
  std::string calls;
  if (c.ItemHandler)
    view->GetItem(0)->OnCustomDrawCell = [&](TqvCustomGridTableItem*, TqvCanvas* ACanvas, TqvCustomGridCellViewInfo*,
                                             bool& ADone) {
      calls += "item;";
      // The brush colour left here is what the editor must paint with when the item's handler does
      // not finish.
      ACanvas->GetBrush()->SetColor(clAqua);
      ADone = c.ItemDone;
    };
  if (c.ViewHandler)
    view->OnCustomDrawCell = [&](TqvCustomGridTableView*, TqvCanvas*, TqvCustomGridCellViewInfo*, bool&) {
      calls += "view;";
    };
  TqvGridTableDataCellViewInfo* cell = Cell(view, 0, 0);
  // The cell reports custom drawing when either handler is assigned.
  EXPECT_EQ(c.ItemHandler || c.ViewHandler, cell->HasCustomDraw());
  cell->Paint();
  EXPECT_EQ(c.Expected, calls);
  // Only an unfinished item handler leaves its aqua on the editor's background.
  if (c.ItemHandler && !c.ItemDone) {
    EXPECT_EQ(clAqua, cell->GetEditViewInfo()->BackgroundColor);
  }
}

// In "ItemFinishes" the view's handler is assigned but never called, because the item's handler
// set ADone.
INSTANTIATE_TEST_SUITE_P(Order, GridTableCellCustomDraw,
                         ::testing::Values(CustomDrawCase{"None", false, false, false, ""},
                                           CustomDrawCase{"ItemOnly", true, false, false, "item;"},
                                           CustomDrawCase{"ViewOnly", false, false, true, "view;"},
                                           CustomDrawCase{"ItemThenView", true, false, true, "item;view;"},
                                           CustomDrawCase{"ItemFinishes", true, true, true, "item;"}),
                         TCaseNameFromDescription());

TEST_F(GridTableCells, MovingOverAnEditorButtonRepaintsOnlyWhenTheHotPartChanges) {
  TTestTableView* view = CellView();
  TqvCustomGridTableItem* item = view->GetItem(1);
  item->SetPropertiesClassName("TqvButtonEditProperties");
  // The width of 120, together with gsebAlways, gives the button edit room to show its one button.
  item->SetWidth(120);
  view->GetOptionsView()->SetShowEditButtons(gsebAlways);
  view->GetViewInfo()->Recalculate();
  TqvGridTableDataCellViewInfo* cell = Cell(view, 1, 1);
  ASSERT_TRUE(cell->GetHotTrack());
  TqvCustomEditViewInfo* editViewInfo = cell->GetEditViewInfo();
  ASSERT_EQ(1, editViewInfo->GetButtonCount());
  const TPoint overButton = RectCentre(editViewInfo->GetButton(0)->Bounds);
  TOwned<TqvCustomGridHitTest> onButton = cell->GetHitTest(overButton);
  // Moving over the button makes button 0 hot and records the mouse position.
  cell->MouseMove(onButton.get(), 0);
  EXPECT_EQ(overButton, cell->GetMousePos());
  EXPECT_EQ(0, cell->GetEditViewInfo()->HotButtonIndex);
  const TPoint overText = Point(cell->GetBounds().Left + 5, overButton.Y);
  TOwned<TqvCustomGridHitTest> onText = cell->GetHitTest(overText);
  cell->MouseMove(onText.get(), 0);
  // Moving over the text clears the hot button (-1).
  EXPECT_EQ(-1, cell->GetEditViewInfo()->HotButtonIndex);
  EXPECT_EQ(overText, cell->GetMousePos());
  // Another point over the text changes nothing that shows: the cell keeps its calculation.
  TOwned<TqvCustomGridHitTest> onTextAgain = cell->GetHitTest(Point(overText.X + 3, overText.Y));
  cell->MouseMove(onTextAgain.get(), 0);
  // The position is still the earlier one: with no change in the hot part, the cell does not take
  // the new point.
  EXPECT_EQ(overText, cell->GetMousePos());
}

TEST_F(GridTableCells, PlainTextCellsDoNotHotTrackUnlessImmediateAndTracking) {
  TTestTableView* view = CellView();
  view->GetOptionsView()->SetShowEditButtons(gsebNever);
  view->GetViewInfo()->Recalculate();
  TqvGridTableDataCellViewInfo* cell = Cell(view, 1, 0);
  // With buttons never shown, a plain text cell hot tracks just when its properties support
  // esoHotTrack.
  const bool tracks = (cell->GetProperties()->GetSupportedOperations() & esoHotTrack) != 0;
  EXPECT_EQ(tracks, cell->GetHotTrack());
}

TEST_F(GridTableCells, HintsShowOnlyForCutTextWhileTheFormIsActive) {
  TTestTableView* view = CellView();
  view->GetOptionsBehavior()->CellHints = true;
  TqvCustomDataController* data = view->GetDataController();
  // This value is longer than an 80-wide cell can show, so row 2's text is cut, while row 3's
  // short "r3c0" fits.
  data->SetValue(2, 0, String("a text far too long for a narrow cell"));
  view->GetViewInfo()->Recalculate();
  TqvGridTableDataCellViewInfo* cut = Cell(view, 2, 0);
  TqvGridTableDataCellViewInfo* fits = Cell(view, 3, 0);
  ASSERT_TRUE(cut->HasHint());
  String text;
  TRect textRect;
  bool multiLine = false;
  EXPECT_TRUE(cut->NeedsHint(RectCentre(cut->GetBounds()), text, textRect, multiLine));
  // The hint carries the whole value, not the part the cell shows.
  EXPECT_EQ("a text far too long for a narrow cell", text);
  EXPECT_FALSE(fits->NeedsHint(RectCentre(fits->GetBounds()), text, textRect, multiLine));
  TForm* other = NewForm(100, 100);
  Show(other);
  // The check is made only if showing the other form really took activation away from the grid's
  // form.
  if (!FForm->GetActive()) {
    EXPECT_FALSE(cut->NeedsHint(RectCentre(cut->GetBounds()), text, textRect, multiLine));
  }
}

TEST_F(GridTableCells, AClickOnTheExpandButtonTogglesWithoutFocusing) {
  TTestTableView* view = CellView();
  view->ExpandButtonStrip = true;
  static_cast<TTestTableRecord*>(view->Data()->GetRecord(3))->Expandable = true;
  view->GetViewInfo()->Recalculate();
  view->GetSite()->SetFocus();
  view->Controller()->SetFocusedRowIndex(0);
  TTestCellRecordViewInfo* record = RecordLayout(view, 3);
  const TRect button = record->GetExpandButtonBounds();
  ASSERT_FALSE(button.IsEmpty());
  // The button is as wide as the view info's expand button size and starts 3 pixels inside the
  // record's left edge.
  EXPECT_EQ(view->Info()->GetExpandButtonSize(), button.Width());
  EXPECT_EQ(record->GetBounds().Left + 3, button.Left);
  TOwned<TqvCustomGridHitTest> hitTest = view->GetViewInfo()->GetHitTest(RectCentre(button));
  // The hit test over the button must report the expand button code, 103, and not a cell.
  ASSERT_EQ(103, hitTest->GetHitTestCode());
  // The click is handled and expands record 3, but the focus stays on row 0.
  EXPECT_TRUE(record->MouseDown(hitTest.get(), mbLeft, 0));
  EXPECT_TRUE(view->Data()->GetRecord(3)->GetExpanded());
  EXPECT_EQ(0, view->Controller()->GetFocusedRowIndex());
  // A click on a cell focuses its record and its item.
  TqvGridTableDataCellViewInfo* cell = Cell(view, 5, 1);
  TOwned<TqvCustomGridHitTest> onCell = view->GetViewInfo()->GetHitTest(RectCentre(cell->GetBounds()));
  // A click on a cell goes through the hit test's own view info.
  onCell->GetViewInfo()->MouseDown(onCell.get(), mbLeft, 0);
  EXPECT_EQ(5, view->Controller()->GetFocusedRowIndex());
  EXPECT_EQ(view->GetItem(1), view->Controller()->GetFocusedItem());
}

TEST_F(GridTableCells, TheFocusedCellIsTheFocusedItemsCellOfTheFocusedRecord) {
  TTestTableView* view = CellView();
  view->GetSite()->SetFocus();
  view->Controller()->SetFocusedRowIndex(2);
  view->Controller()->SetFocusedItem(view->GetItem(1));
  view->GetViewInfo()->Recalculate();
  // Only the cell of the focused item in the focused record is focused; the same row's other item
  // and the next row's same item are not.
  EXPECT_TRUE(Cell(view, 2, 1)->GetFocused());
  EXPECT_FALSE(Cell(view, 2, 0)->GetFocused());
  EXPECT_FALSE(Cell(view, 3, 1)->GetFocused());
  // The item hands out that same cell as its focused cell.
  EXPECT_EQ(Cell(view, 2, 1), view->GetItem(1)->GetFocusedCellViewInfo());
}

TEST_F(GridTableCells, ScrollingMovesTheCellsWithTheirEditors) {
  TTestTableView* view = CellView();
  // The view is five rows high plus two pixels, so it shows only some of the ten records.
  SetViewHeight(view, 5 * TTestTableViewInfo::RowHeight + 2);
  TqvGridTableDataCellViewInfo* cell = Cell(view, 2, 0);
  const TRect before = cell->GetEditViewInfo()->Bounds;
  view->Controller()->SetTopRecordIndex(1);
  // After the scroll, row 2 keeps the same cell object, and its editor has moved up by one row
  // height.
  ASSERT_EQ(cell, Cell(view, 2, 0));
  EXPECT_EQ(qvOffsetRect(before, 0, -TTestTableViewInfo::RowHeight), cell->GetEditViewInfo()->Bounds);
  // Row 5, which was not shown before, now has a layout showing "r5c0".
  ASSERT_NE(nullptr, Cell(view, 5, 0));
  EXPECT_EQ("r5c0", Cell(view, 5, 0)->GetText());
}

}  // namespace


namespace {

// The content bitmap shows through the editors only when one is assigned.
TEST_F(GridTableCells, OnlyAnAssignedContentBitmapMakesTheEditorsTransparent) {
  TTestTableView* view = CellView();
  TqvGridTableDataCellViewInfo* cell = Cell(view, 1, 0);
  // With no content bitmap, the editors paint their own backgrounds.
  EXPECT_FALSE(cell->HasBackgroundBitmap());
  EXPECT_FALSE(cell->GetEditViewInfo()->Transparent);
  auto bitmap = MakeOwned<TBitmap>();
  bitmap->SetSize(8, 8);
  view->GetBackgroundBitmaps()->SetContent(bitmap.get());
  view->GetViewInfo()->Recalculate();
  // The cell is fetched again after the recalculation, not used through the earlier pointer.
  cell = Cell(view, 1, 0);
  EXPECT_TRUE(cell->HasBackgroundBitmap());
  EXPECT_TRUE(cell->GetEditViewInfo()->Transparent);
}

}  // namespace

namespace {

// With auto height a record is as high as its wrapped text, up to the line limit.
struct AutoHeightCase {
  const char* Name;
  bool AutoHeight;
  Integer MaxLineCount;
  // The range the record's line count must fall in; MaxLines 0 means the record keeps the fixed
  // row height.
  Integer MinLines, MaxLines;  // 0: the fixed row height
};

class GridTableCellAutoHeight : public GridTableCells, public ::testing::WithParamInterface<AutoHeightCase> {};

TEST_P(GridTableCellAutoHeight, TheRecordFollowsItsWrappedText) {
  TTestTableView* view = CellView(1);
  // Only record 1 gets a long, wrappable text. Record 0's short text gives the one-line height.
  view->GetDataController()->SetValue(1, 0, String("one two three four five six seven eight"));
  view->GetOptionsView()->SetCellTextMaxLineCount(GetParam().MaxLineCount);
  view->GetOptionsView()->SetCellAutoHeight(GetParam().AutoHeight);
  Pump();
  view->GetViewInfo()->Recalculate();
  const Integer oneLine = RecordLayout(view, 0)->GetHeight();
  const Integer height = RecordLayout(view, 1)->GetHeight();
  if (GetParam().MaxLines == 0) {
    EXPECT_EQ(TTestTableViewInfo::RowHeight, height);
    return;
  }
  const Integer lineHeight = view->GetViewInfo()->GetFontHeight(view->GetStyles()->GetContent()
                                                                    ? view->GetStyles()->GetContent()->GetFont()
                                                                    : FGrid->GetFont());
  const Integer lines = 1 + (height - oneLine) / lineHeight;
  // The height must be the one-line height plus whole line heights, with no part line.
  EXPECT_EQ(oneLine + (lines - 1) * lineHeight, height) << "whole lines";
  EXPECT_GE(lines, GetParam().MinLines);
  EXPECT_LE(lines, GetParam().MaxLines);
  // Record 2 starts exactly where the taller record 1 ends.
  EXPECT_EQ(RecordLayout(view, 1)->GetBounds().Bottom, RecordLayout(view, 2)->GetBounds().Top);
}

// "Fixed" has no auto height; "Wrapped" must take 3 to 8 lines; "CutAtTwoLines" must stop at
// exactly 2.
INSTANTIATE_TEST_SUITE_P(Lines, GridTableCellAutoHeight,
                         ::testing::Values(AutoHeightCase{"Fixed", false, 0, 0, 0},
                                           AutoHeightCase{"Wrapped", true, 0, 3, 8},
                                           AutoHeightCase{"CutAtTwoLines", true, 2, 2, 2}),
                         TCaseNameFromDescription());

}  // namespace
