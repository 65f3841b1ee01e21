// Data cells painted on the site: every editor kind fills its cell and draws its value, the
// focus rectangle goes around the focused cell or, with an inverted selection, the record, and
// the expand button of an expandable record shows with every row's cells in line, the first
// row's too, whether the keyboard is elsewhere or in the view without a focused record.
#include "platform/forms/StdCtrls.h"
#include "qvGridCustomTableTestSupport.h"
#include "support/CaseNames.h"

namespace {

class GridTableCellsPaint : public TGridCustomTableTest {
 protected:
  void TearDown() override {
    TTestTablePainter::FocusRects.clear();
    TGridCustomTableTest::TearDown();
  }
  // Two items of width 90 over ten records, content painted white.
  TTestTableView* PaintedView() {
    TTestTableView* view = AddTableView(2, 10);
    view->WithDataCells = true;
    auto* content = New<TqvStyle>(FForm);
    content->SetColor(clWhite);
    content->SetTextColor(clBlack);
    view->GetStyles()->SetContent(content);
    for (Integer i = 0; i < 2; ++i) view->GetItem(i)->SetWidth(90);
    view->GetViewInfo()->Recalculate();
    return view;
  }
  static TqvGridTableDataCellViewInfo* Cell(TTestTableView* AView, Integer ARow, Integer AItem) {
    auto* record =
        static_cast<TTestCellRecordViewInfo*>(AView->Info()->GetRecordsViewInfo()->GetRecordViewInfo(ARow));
    return record->GetCellViewInfoByItem(AView->GetItem(AItem));
  }
  // Pixels of R that are the sentinel, and pixels that are neither the sentinel nor AColor.
  static std::pair<Integer, Integer> Probe(TBitmap* ABitmap, const TRect& R, TColor AColor) {
    Integer sentinel = 0, drawn = 0;
    for (Integer y = R.Top; y < R.Bottom; ++y)
      for (Integer x = R.Left; x < R.Right; ++x) {
        const COLORREF p = ABitmap->GetCanvas()->GetPixel(x, y);
        if (p == ColorToRGB(kGridSentinel))
          ++sentinel;
        else if (p != ColorToRGB(AColor))
          ++drawn;
      }
    return {sentinel, drawn};
  }
};

// The string values of the records are no picture: an image cell shows its background only.
struct EditorPaintCase {
  const char* Name;
  const char* PropertiesClassName;
  bool DrawsValue = true;
};

class GridTableCellsPaintKinds : public GridTableCellsPaint, public ::testing::WithParamInterface<EditorPaintCase> {};

TEST_P(GridTableCellsPaintKinds, TheCellIsFilledAndItsValueDrawn) {
  TTestTableView* view = PaintedView();
  view->GetItem(1)->SetPropertiesClassName(GetParam().PropertiesClassName);
  view->GetOptionsView()->SetShowEditButtons(gsebAlways);
  view->GetViewInfo()->Recalculate();
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  const TRect cell = Cell(view, 1, 1)->GetBounds();
  const auto [sentinel, drawn] = Probe(bitmap.get(), cell, clWhite);
  EXPECT_EQ(0, sentinel) << "every pixel of the cell painted";
  EXPECT_EQ(GetParam().DrawsValue, drawn > 0) << "the value drawn on the content colour";
  // Beside the records the view's background shows.
  const TRect beside{cell.Right, cell.Top, view->GetSite()->GetClientWidth(), cell.Bottom};
  EXPECT_EQ(0, Probe(bitmap.get(), beside, clWhite).first);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GridTableCellsPaintKinds,
                         ::testing::Values(EditorPaintCase{"Text", "TqvTextEditProperties"},
                                           EditorPaintCase{"ButtonEdit", "TqvButtonEditProperties"},
                                           EditorPaintCase{"ComboBox", "TqvComboBoxProperties"},
                                           EditorPaintCase{"CheckBox", "TqvCheckBoxProperties"},
                                           EditorPaintCase{"SpinEdit", "TqvSpinEditProperties"},
                                           EditorPaintCase{"Memo", "TqvMemoProperties"},
                                           EditorPaintCase{"HyperLink", "TqvHyperLinkEditProperties"},
                                           EditorPaintCase{"ProgressBar", "TqvProgressBarProperties"},
                                           EditorPaintCase{"Label", "TqvLabelProperties"},
                                           EditorPaintCase{"Image", "TqvImageProperties", false}),
                         TCaseNameFromDescription());

// Where the focus rectangle goes.
struct FocusRectCase {
  const char* Name;
  bool InvertSelect;
  bool AroundRecord;
};

class GridTableCellsFocusRect : public GridTableCellsPaint, public ::testing::WithParamInterface<FocusRectCase> {};

TEST_P(GridTableCellsFocusRect, AroundTheCellOrTheRecord) {
  TTestTableView* view = PaintedView();
  view->GetOptionsSelection()->SetInvertSelect(GetParam().InvertSelect);
  view->GetSite()->SetFocus();
  view->Controller()->SetFocusedRowIndex(2);
  view->Controller()->SetFocusedItem(view->GetItem(1));
  view->GetViewInfo()->Recalculate();
  TTestTablePainter::FocusRects.clear();
  PaintSiteOnSentinel(view->GetSite());
  const TRect expected = GetParam().AroundRecord
                             ? view->Info()->GetRecordsViewInfo()->GetRecordViewInfo(2)->GetBounds()
                             : Cell(view, 2, 1)->GetContentBounds();
  ASSERT_EQ(1u, TTestTablePainter::FocusRects.size());
  EXPECT_EQ(expected, TTestTablePainter::FocusRects[0]);
}

INSTANTIATE_TEST_SUITE_P(Selection, GridTableCellsFocusRect,
                         ::testing::Values(FocusRectCase{"Cell", false, false}, FocusRectCase{"Record", true, true}),
                         TCaseNameFromDescription());

// Where the keyboard is while the rows paint: in another control, or in the view without a
// focused record, whose first row then carries the focus rectangle around its cells.
struct TExpandButtonCase {
  const char* Name;
  bool KeyboardInTheView;
};

class GridTableCellsExpandButton : public GridTableCellsPaint, public ::testing::WithParamInterface<TExpandButtonCase> {};

// The records keep the expand button's strip whether or not they can expand: the cells of an
// expandable record and its text stand on the same columns as the others'.
TEST_P(GridTableCellsExpandButton, AnExpandableRecordShowsItsExpandButtonAndLinesUpWithTheOthers) {
  TTestTableView* view = PaintedView();
  view->ExpandButtonStrip = true;
  static_cast<TTestTableRecord*>(view->Data()->GetRecord(1))->Expandable = true;
  GiveKeyboard(view, GetParam().KeyboardInTheView);
  Pump();
  view->GetViewInfo()->Recalculate();
  ASSERT_EQ(view->Info()->GetRecordsViewInfo()->ShowsFocusWithoutFocusedRecord(), GetParam().KeyboardInTheView);
  TqvCustomGridRecordViewInfo* record = view->Info()->GetRecordsViewInfo()->GetRecordViewInfo(1);
  const TRect button = record->GetExpandButtonBounds();
  ASSERT_FALSE(button.IsEmpty());
  for (Integer row = 0; row < 3; ++row)
    EXPECT_EQ(Cell(view, row, 0)->GetBounds().Left, record->GetExpandButtonAreaBounds().Right) << "row " << row;
  TTestTablePainter::FocusRects.clear();
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  EXPECT_EQ(TTestTablePainter::FocusRects.size(), GetParam().KeyboardInTheView ? 1u : 0u) << "the first row's rectangle";
  const auto [sentinel, drawn] = Probe(bitmap.get(), button, view->GetViewInfo()->GetBackgroundColor());
  EXPECT_EQ(0, sentinel);
  EXPECT_LT(0, drawn);
  const TRect plainStrip = view->Info()->GetRecordsViewInfo()->GetRecordViewInfo(0)->GetExpandButtonAreaBounds();
  EXPECT_EQ(0, Probe(bitmap.get(), plainStrip, clWhite).first) << "the strip of a record that cannot expand";
  // The text "r<row>c0" starts with the same letter on the same column in every row; it is
  // looked for inside the cells' text areas, which a focus rectangle around the row leaves alone.
  auto textLeft = [&](Integer ARow) {
    const TRect area = Cell(view, ARow, 0)->GetTextAreaBounds();
    for (Integer x = area.Left; x < area.Right; ++x)
      for (Integer y = area.Top; y < area.Bottom; ++y)
        if (COLORREF(bitmap->GetCanvas()->GetPixel(x, y)) == ColorToRGB(clBlack)) return x;
    return -1;
  };
  ASSERT_NE(textLeft(0), -1);
  EXPECT_EQ(textLeft(1), textLeft(0));
  EXPECT_EQ(textLeft(2), textLeft(0));
}

INSTANTIATE_TEST_SUITE_P(Keyboard, GridTableCellsExpandButton,
                         ::testing::Values(TExpandButtonCase{"in another control", false},
                                           TExpandButtonCase{"in the view without a focused record", true}),
                         TCaseNameFromDescription());

}  // namespace
