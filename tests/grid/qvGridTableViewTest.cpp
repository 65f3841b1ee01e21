// The table view kind: its registration, options and what each setter changes, the preview,
// styles, columns and the stored layout.
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"

namespace {

using TChangeLog = std::vector<std::string>;

// Fixture for every non-parameterized test here; it adds nothing to TGridTableViewTest, whose
// AddGridTableView puts a new level with a TqvGridTableView under the grid's root level. It then
// adds string columns captioned "A", "B", ... and fills the requested number of records before
// returning.
class GridTableView : public TGridTableViewTest {};

// The view class must be in the registered grid views list, shown as "Table". The class names of
// the view, its column and its style sheet must resolve through GetClass to the same static class
// objects.
TEST_F(GridTableView, IsRegisteredAsTheTableViewKind) {
  TqvRegisteredClasses* kinds = GetRegisteredGridViews();
  // IndexOf gives -1 for a class that is not registered, so the ASSERT stops the test before
  // GetDisplayText is handed that index.
  const Integer index = kinds->IndexOf(&TqvGridTableView::StaticClass());
  ASSERT_NE(index, -1);
  EXPECT_EQ(kinds->GetDisplayText(index), "Table");
  EXPECT_EQ(GetClass("TqvGridTableView"), &TqvGridTableView::StaticClass());
  EXPECT_EQ(GetClass("TqvGridColumn"), &TqvGridColumn::StaticClass());
  EXPECT_EQ(GetClass("TqvGridTableViewStyleSheet"), &TqvGridTableViewStyleSheet::StaticClass());
}

// A view with two columns and three records builds table-specific parts by itself. InheritsFrom
// lets each part be that class or a subclass of it. The data row is checked with IsExactly because
// a subclass such as the new item row would not do there.
TEST_F(GridTableView, MakesItsOwnPartsAndColumns) {
  TqvGridTableView* view = AddGridTableView(2, 3);
  EXPECT_TRUE(view->GetOptionsView()->InheritsFrom<TqvGridTableOptionsView>());
  EXPECT_TRUE(view->GetStyles()->InheritsFrom<TqvGridTableViewStyles>());
  EXPECT_TRUE(view->GetBackgroundBitmaps()->InheritsFrom<TqvGridTableBackgroundBitmaps>());
  EXPECT_TRUE(view->GetColumn(0)->GetOptions()->InheritsFrom<TqvGridColumnOptions>());
  EXPECT_TRUE(view->GetColumn(0)->GetStyles()->InheritsFrom<TqvGridColumnStyles>());
  EXPECT_TRUE(view->GetViewData()->GetRow(0)->IsExactly<TqvGridDataRow>());
  // Both counts are 2 because neither column is hidden, invisible or the preview column at
  // creation.
  EXPECT_EQ(view->GetColumnCount(), 2);
  EXPECT_EQ(view->GetVisibleColumnCount(), 2);
}

// One column and no records are enough, since only the initial values of options, preview and
// column are read.
TEST_F(GridTableView, Defaults) {
  TqvGridTableView* view = AddGridTableView(1, 0);
  TqvGridTableOptionsView* options = view->GetOptionsView();
  // All six switches start off; a single true one fails the whole expression, so a failure here
  // does not say which one.
  EXPECT_FALSE(options->GetColumnAutoWidth() || options->GetFooter() || options->GetIndicator() ||
               options->GetNewItemRow() || options->GetHeaderAutoHeight() || options->GetHeaderEndEllipsis());
  // These three switches start on, unlike the ones above.
  EXPECT_TRUE(options->GetExpandButtonsForEmptyDetails() && options->GetGroupByBox() && options->GetHeader());
  EXPECT_EQ(options->GetGridLines(), glBoth);
  EXPECT_EQ(options->GetGroupFooters(), gfInvisible);
  EXPECT_EQ(options->GetIndicatorWidth(), 12);
  EXPECT_EQ(options->GetNewItemRowSeparatorWidth(), 6);
  EXPECT_EQ(options->GetNewItemRowInfoText(), "Click here to add a new row");
  // None of the four sizes can go below 0, as the clamp cases further down show. A zero sum
  // therefore means each of them is 0.
  EXPECT_EQ(options->GetDataRowHeight() + options->GetGroupRowHeight() + options->GetHeaderHeight() +
                options->GetRowSeparatorWidth(),
            0);
  TqvGridTableOptionsCustomize* customize = view->GetOptionsCustomize();
  // ColumnHidingOnGrouping is read as a plain field while the other switches go through getters;
  // all six must start on.
  EXPECT_TRUE(customize->GetColumnFiltering() && customize->GetColumnGrouping() && customize->GetColumnHorzSizing() &&
              customize->GetColumnMoving() && customize->GetColumnSorting() && customize->ColumnHidingOnGrouping);
  // These three customization fields start off.
  EXPECT_FALSE(customize->ColumnHiding || customize->DataRowSizing || customize->GroupRowSizing);
  EXPECT_TRUE(view->GetOptionsBehavior()->ExpandMasterRowOnDblClick);
  TqvGridPreview* preview = view->GetPreview();
  EXPECT_TRUE(preview->GetAutoHeight());
  // The preview starts hidden and inactive. It has no column yet either, which the preview tests
  // show IsActive also needs.
  EXPECT_FALSE(preview->GetVisible() || preview->IsActive());
  EXPECT_EQ(preview->GetColumn(), nullptr);
  EXPECT_EQ(preview->GetLeftIndent(), 20);
  EXPECT_EQ(preview->GetRightIndent(), 5);
  EXPECT_EQ(preview->GetMaxLineCount(), 3);
  EXPECT_EQ(preview->GetPlace(), ppBottom);
  // Column defaults come from the only column; GroupIndex -1 means the column is not grouped.
  TqvGridColumn* column = view->GetColumn(0);
  EXPECT_EQ(column->GetMinWidth(), 20);
  EXPECT_EQ(column->GetGroupIndex(), -1);
  EXPECT_EQ(column->GetHeaderGlyphAlignmentHorz(), taLeftJustify);
  EXPECT_EQ(column->GetHeaderGlyphAlignmentVert(), vaCenter);
  EXPECT_TRUE(column->GetOptions()->GetHorzSizing());
  EXPECT_FALSE(column->GetHidden());
}

// ---------------------------------------------------------------------------------------------
// What each setter changes

struct TTableSetterCase {
  // Case name shown for the instance, e.g. "DataRowHeight".
  const char* Name;
  // The single setter call whose queued changes are compared.
  std::function<void(TqvGridTableView*)> Set;
  // Change class names expected in the queue, in order; NoChange, an empty list, means the call
  // must queue nothing.
  TChangeLog Expected;
  // Runs before the pump and outside the measured call, so what it sets up is not part of the
  // compared list. By default it does nothing.
  std::function<void(TqvGridTableView*)> Prepare = [](TqvGridTableView*) {};
};

// A change that makes the view measure again, queued by options that alter sizes such as heights,
// widths, lines and visibility of parts.
const TChangeLog SizeChange{"TqvGridSizeChange"};
// A change queued by options that alter only painting or behaviour, such as colours, texts and
// switches.
const TChangeLog LayoutChange{"TqvGridLayoutChange"};
const TChangeLog NoChange{};

// Parameterized fixture over TTableSetterCase, keeping the GridTableView set-up.
class GridTableViewSetters : public GridTableView, public ::testing::WithParamInterface<TTableSetterCase> {};

// Prepare runs first, then Pump, and only then is the Set call wrapped in QueuedChangesOf. A
// preparation such as showing the preview therefore cannot leak into the list compared with
// Expected.
TEST_P(GridTableViewSetters, QueueTheirChange) {
  TqvGridTableView* view = AddGridTableView(2, 3);
  GetParam().Prepare(view);
  Pump();
  EXPECT_EQ(QueuedChangesOf([&] { GetParam().Set(view); }), GetParam().Expected);
}

// Shorthand for the view options in the case lambdas below.
TqvGridTableOptionsView* OV(TqvGridTableView* V) { return V->GetOptionsView(); }

// Size options expect SizeChange, and colours, texts and switches expect LayoutChange.
// DataRowHeight -3 clamps to 0, which is the default, so nothing is queued. A preview indent set
// while the preview is hidden queues nothing, but MaxLineCount while it is shown queues a size
// change; Prepare makes it visible first. ColumnMoving queues nothing, while the column's own
// HorzSizing option queues a layout change like the view's ColumnHorzSizing.
INSTANTIATE_TEST_SUITE_P(
    Options, GridTableViewSetters,
    ::testing::Values(
        TTableSetterCase{"ColumnAutoWidth", [](auto* V) { OV(V)->SetColumnAutoWidth(true); }, SizeChange},
        TTableSetterCase{"DataRowHeight", [](auto* V) { OV(V)->SetDataRowHeight(20); }, SizeChange},
        TTableSetterCase{"DataRowHeightUnchanged", [](auto* V) { OV(V)->SetDataRowHeight(-3); }, NoChange},
        TTableSetterCase{"ExpandButtonsForEmptyDetails", [](auto* V) { OV(V)->SetExpandButtonsForEmptyDetails(false); },
                    LayoutChange},
        TTableSetterCase{"Footer", [](auto* V) { OV(V)->SetFooter(true); }, SizeChange},
        TTableSetterCase{"GridLineColor", [](auto* V) { OV(V)->SetGridLineColor(clRed); }, LayoutChange},
        TTableSetterCase{"GridLines", [](auto* V) { OV(V)->SetGridLines(glNone); }, SizeChange},
        TTableSetterCase{"GroupByBox", [](auto* V) { OV(V)->SetGroupByBox(false); }, SizeChange},
        TTableSetterCase{"GroupFooters", [](auto* V) { OV(V)->SetGroupFooters(gfAlwaysVisible); }, SizeChange},
        TTableSetterCase{"GroupRowHeight", [](auto* V) { OV(V)->SetGroupRowHeight(30); }, SizeChange},
        TTableSetterCase{"Header", [](auto* V) { OV(V)->SetHeader(false); }, SizeChange},
        TTableSetterCase{"HeaderAutoHeight", [](auto* V) { OV(V)->SetHeaderAutoHeight(true); }, LayoutChange},
        TTableSetterCase{"HeaderEndEllipsis", [](auto* V) { OV(V)->SetHeaderEndEllipsis(true); }, LayoutChange},
        TTableSetterCase{"HeaderHeight", [](auto* V) { OV(V)->SetHeaderHeight(25); }, SizeChange},
        TTableSetterCase{"Indicator", [](auto* V) { OV(V)->SetIndicator(true); }, SizeChange},
        TTableSetterCase{"IndicatorWidth", [](auto* V) { OV(V)->SetIndicatorWidth(16); }, SizeChange},
        TTableSetterCase{"NewItemRowInfoText", [](auto* V) { OV(V)->SetNewItemRowInfoText("New"); }, LayoutChange},
        TTableSetterCase{"NewItemRowSeparatorColor", [](auto* V) { OV(V)->SetNewItemRowSeparatorColor(clRed); },
                    LayoutChange},
        TTableSetterCase{"NewItemRowSeparatorWidth", [](auto* V) { OV(V)->SetNewItemRowSeparatorWidth(3); }, SizeChange},
        TTableSetterCase{"RowSeparatorColor", [](auto* V) { OV(V)->SetRowSeparatorColor(clRed); }, LayoutChange},
        TTableSetterCase{"RowSeparatorWidth", [](auto* V) { OV(V)->SetRowSeparatorWidth(2); }, SizeChange},
        TTableSetterCase{"PreviewVisible", [](auto* V) { V->GetPreview()->SetVisible(true); }, SizeChange},
        TTableSetterCase{"PreviewIndentWhileHidden", [](auto* V) { V->GetPreview()->SetLeftIndent(3); }, NoChange},
        TTableSetterCase{"PreviewLinesWhileShown", [](auto* V) { V->GetPreview()->SetMaxLineCount(1); }, SizeChange,
                         [](auto* V) { V->GetPreview()->SetVisible(true); }},
        TTableSetterCase{"ColumnFiltering", [](auto* V) { V->GetOptionsCustomize()->SetColumnFiltering(false); },
                    LayoutChange},
        TTableSetterCase{"ColumnHorzSizing", [](auto* V) { V->GetOptionsCustomize()->SetColumnHorzSizing(false); },
                    LayoutChange},
        TTableSetterCase{"ColumnMoving", [](auto* V) { V->GetOptionsCustomize()->SetColumnMoving(false); }, NoChange},
        TTableSetterCase{"ColumnHorzSizingOption", [](auto* V) { V->GetColumn(0)->GetOptions()->SetHorzSizing(false); },
                    LayoutChange}),
    TCaseNameFromDescription());

// One out-of-range value given to a setter and the value its getter must return afterwards.
struct TTableClampCase {
  const char* Name;
  // Setter to call with Given.
  std::function<void(TqvGridTableView*, Integer)> Set;
  // Getter read back and compared with Expected.
  std::function<Integer(TqvGridTableView*)> Get;
  Integer Given;
  Integer Expected;
};

// Parameterized fixture over TTableClampCase.
class GridTableViewClamps : public GridTableView, public ::testing::WithParamInterface<TTableClampCase> {};

// Each case gets a fresh one-column view with no records, so the value read back depends only on
// the single setter call.
TEST_P(GridTableViewClamps, KeepValuesInRange) {
  TqvGridTableView* view = AddGridTableView(1, 0);
  GetParam().Set(view, GetParam().Given);
  EXPECT_EQ(GetParam().Get(view), GetParam().Expected);
}

// Builds a TTableClampCase from an object getter and a property name by token pasting. For
// example, GetPreview with LeftIndent makes lambdas that call V->GetPreview()->SetLeftIndent(X)
// and return V->GetPreview()->GetLeftIndent().
#define QJ_TABLE_CLAMP(NAME, OBJ, PROP, GIVEN, EXPECTED)                                                    \
  TTableClampCase {                                                                                              \
    NAME, [](TqvGridTableView* V, Integer X) { V->OBJ()->Set##PROP(X); },                                  \
        [](TqvGridTableView* V) { return V->OBJ()->Get##PROP(); }, GIVEN, EXPECTED                          \
  }

// NewItemRowSeparatorWidth has a floor of 2: 0 and 1 both read back 2, while 3 is kept. Every
// other property here has a floor of 0, so negative values such as -4 or -7 read back 0.
INSTANTIATE_TEST_SUITE_P(
    Options, GridTableViewClamps,
    ::testing::Values(QJ_TABLE_CLAMP("NewItemRowSeparatorWidthZero", GetOptionsView, NewItemRowSeparatorWidth, 0, 2),
                      QJ_TABLE_CLAMP("NewItemRowSeparatorWidthOne", GetOptionsView, NewItemRowSeparatorWidth, 1, 2),
                      QJ_TABLE_CLAMP("NewItemRowSeparatorWidthThree", GetOptionsView, NewItemRowSeparatorWidth, 3, 3),
                      QJ_TABLE_CLAMP("DataRowHeight", GetOptionsView, DataRowHeight, -4, 0),
                      QJ_TABLE_CLAMP("GroupRowHeight", GetOptionsView, GroupRowHeight, -1, 0),
                      QJ_TABLE_CLAMP("HeaderHeight", GetOptionsView, HeaderHeight, -1, 0),
                      QJ_TABLE_CLAMP("IndicatorWidth", GetOptionsView, IndicatorWidth, -7, 0),
                      QJ_TABLE_CLAMP("RowSeparatorWidth", GetOptionsView, RowSeparatorWidth, -2, 0),
                      QJ_TABLE_CLAMP("PreviewLeftIndent", GetPreview, LeftIndent, -1, 0),
                      QJ_TABLE_CLAMP("PreviewRightIndent", GetPreview, RightIndent, -1, 0),
                      QJ_TABLE_CLAMP("PreviewMaxLineCount", GetPreview, MaxLineCount, -3, 0)),
    TCaseNameFromDescription());

#undef QJ_TABLE_CLAMP

// Colour options without an assigned value report the look-and-feel painter's defaults. Once
// assigned, they report the assigned colour.
TEST_F(GridTableView, DefaultColoursComeFromThePainter) {
  TqvGridTableView* view = AddGridTableView(1, 0);
  TqvGridTableOptionsView* options = view->GetOptionsView();
  TqvLookAndFeelPainterClass painter = view->GetLookAndFeelPainter();
  EXPECT_EQ(options->GetGridLineColor(), painter->DefaultGridLineColor());
  // The separator under the new item row defaults to the painter's header colour, not to a
  // separator colour.
  EXPECT_EQ(options->GetNewItemRowSeparatorColor(), painter->DefaultHeaderColor());
  EXPECT_EQ(options->GetRowSeparatorColor(), painter->DefaultRowSeparatorColor());
  options->SetGridLineColor(clRed);
  options->SetNewItemRowSeparatorColor(clLime);
  options->SetRowSeparatorColor(clBlue);
  EXPECT_EQ(options->GetGridLineColor(), clRed);
  EXPECT_EQ(options->GetNewItemRowSeparatorColor(), clLime);
  EXPECT_EQ(options->GetRowSeparatorColor(), clBlue);
  // The view info reads the grid line colour from the option, so an assignment reaches the
  // painting side without a relayout.
  EXPECT_EQ(view->GetViewInfo()->GetGridLineColor(), clRed);
}

// Turning NewItemRow on and off creates and removes the row in the view data and switches the data
// controller's flag with it.
TEST_F(GridTableView, TheNewItemRowFollowsTheOption) {
  TqvGridTableView* view = AddGridTableView(1, 5);
  TqvCustomDataController* data = view->GetDataController();
  // Two rows are selected first so the test can see that switching the new item row on clears the
  // selection.
  data->SetMultiSelect(true);
  data->ChangeRowSelection(1, true);
  data->ChangeRowSelection(2, true);
  view->GetOptionsView()->SetNewItemRow(true);
  // ASSERT rather than EXPECT, because the next check dereferences the row.
  ASSERT_NE(view->GetViewData()->GetNewItemRow(), nullptr);
  EXPECT_TRUE(view->GetViewData()->GetNewItemRow()->IsExactly<TqvGridNewItemRow>());
  EXPECT_TRUE(data->GetNewItemRowEnabled());
  EXPECT_EQ(data->GetSelectedCount(), 0) << "switching it on clears the selection";
  view->GetOptionsView()->SetNewItemRow(false);
  EXPECT_EQ(view->GetViewData()->GetNewItemRow(), nullptr);
  EXPECT_FALSE(data->GetNewItemRowEnabled());
}

// The flag follows the value, not whether a setter was called: setting the text back to the
// default makes it unstored again.
TEST_F(GridTableView, TheInfoTextIsStoredOnlyWhenItDiffers) {
  TqvGridTableOptionsView* options = AddGridTableView(1, 0)->GetOptionsView();
  EXPECT_FALSE(options->IsNewItemRowInfoTextStored());
  options->SetNewItemRowInfoText("Add a channel");
  EXPECT_TRUE(options->IsNewItemRowInfoTextStored());
  options->SetNewItemRowInfoText("Click here to add a new row");
  EXPECT_FALSE(options->IsNewItemRowInfoTextStored());
}

// Assign goes through the target's setters. This is seen because the target view's data gets a new
// item row, which a plain field copy would not create.
TEST_F(GridTableView, AssignCopiesTheOptionsThroughTheirSetters) {
  TqvGridTableView* view = AddGridTableView(1, 0);
  TqvGridTableView* other = AddGridTableView(1, 0);
  TqvGridTableOptionsView* source = other->GetOptionsView();
  source->SetGridLines(glVertical);
  source->SetIndicator(true);
  source->SetNewItemRow(true);
  source->SetRowSeparatorWidth(4);
  // ColumnHiding and ExpandMasterRowOnDblClick are plain fields; they are copied by Assign too.
  other->GetOptionsCustomize()->ColumnHiding = true;
  other->GetOptionsCustomize()->SetColumnFiltering(false);
  other->GetOptionsBehavior()->ExpandMasterRowOnDblClick = false;
  // Each option object is assigned separately; assigning the view options does not carry the
  // customize or behaviour options.
  view->GetOptionsView()->Assign(source);
  view->GetOptionsCustomize()->Assign(other->GetOptionsCustomize());
  view->GetOptionsBehavior()->Assign(other->GetOptionsBehavior());
  EXPECT_EQ(view->GetOptionsView()->GetGridLines(), glVertical);
  EXPECT_TRUE(view->GetOptionsView()->GetIndicator());
  EXPECT_EQ(view->GetOptionsView()->GetRowSeparatorWidth(), 4);
  EXPECT_NE(view->GetViewData()->GetNewItemRow(), nullptr) << "the setter made the new item row";
  EXPECT_TRUE(view->GetOptionsCustomize()->ColumnHiding);
  EXPECT_FALSE(view->GetOptionsCustomize()->GetColumnFiltering());
  EXPECT_FALSE(view->GetOptionsBehavior()->ExpandMasterRowOnDblClick);
}

// ---------------------------------------------------------------------------------------------
// Preview

TEST_F(GridTableView, ThePreviewColumnLeavesTheColumnLayout) {
  // Three columns and two records, so the preview column can be the middle one and its return can
  // be checked by visible index.
  TqvGridTableView* view = AddGridTableView(3, 2);
  TqvGridColumn* column = view->GetColumn(1);
  // Making the column the preview column takes it out of the visible columns: 3 columns leave 2
  // visible, its visible index becomes -1, and Hidden reads true without being stored.
  column->SetIsPreviewColumn(true);
  EXPECT_EQ(view->GetPreview()->GetColumn(), column);
  EXPECT_EQ(view->GetVisibleColumnCount(), 2);
  EXPECT_EQ(column->GetVisibleIndex(), -1);
  EXPECT_TRUE(column->GetHidden());
  EXPECT_FALSE(column->IsHiddenStored()) << "Hidden reads True without being stored";
  EXPECT_FALSE(column->IsVisibleStored());
  EXPECT_FALSE(view->GetPreview()->IsActive());
  // Active needs both a preview column and a visible preview; the column alone left it inactive.
  view->GetPreview()->SetVisible(true);
  EXPECT_TRUE(view->GetPreview()->IsActive());
  // Moving the preview to column 2 hands the layout slot over. Column 1 comes back at visible
  // index 1 and column 2 leaves, so the count stays 2.
  view->GetPreview()->SetColumn(view->GetColumn(2));
  EXPECT_EQ(view->GetVisibleColumnCount(), 2);
  EXPECT_EQ(column->GetVisibleIndex(), 1) << "the previous preview column comes back";
  EXPECT_FALSE(column->GetHidden());
}

// A column from another view is not accepted as the preview column. The previous preview column of
// this view is still released, so this view again shows 2 columns, and the other view keeps its 2.
TEST_F(GridTableView, APreviewColumnOfAnotherViewReadsAsNone) {
  TqvGridTableView* view = AddGridTableView(2, 0);
  TqvGridTableView* other = AddGridTableView(2, 0);
  view->GetPreview()->SetColumn(view->GetColumn(0));
  view->GetPreview()->SetColumn(other->GetColumn(0));
  EXPECT_EQ(view->GetPreview()->GetColumn(), nullptr);
  EXPECT_EQ(view->GetVisibleColumnCount(), 2);
  EXPECT_EQ(other->GetVisibleColumnCount(), 2);
}

// Freeing the preview column clears the preview's column, which also makes the preview inactive.
// Only column 1 remains visible.
TEST_F(GridTableView, AFreedPreviewColumnLeavesThePreview) {
  TqvGridTableView* view = AddGridTableView(2, 2);
  view->GetColumn(0)->SetIsPreviewColumn(true);
  view->GetPreview()->SetVisible(true);
  Free(view->GetColumn(0));
  EXPECT_EQ(view->GetPreview()->GetColumn(), nullptr);
  EXPECT_FALSE(view->GetPreview()->IsActive());
  EXPECT_EQ(view->GetVisibleColumnCount(), 1);
}

// Clearing the flag on a column that is not the preview column leaves the preview's column alone;
// only clearing it on the preview column itself resets it to none.
TEST_F(GridTableView, ClearingThePreviewColumnTouchesOnlyItsOwnColumn) {
  TqvGridTableView* view = AddGridTableView(2, 0);
  view->GetColumn(0)->SetIsPreviewColumn(true);
  view->GetColumn(1)->SetIsPreviewColumn(false);
  EXPECT_EQ(view->GetPreview()->GetColumn(), view->GetColumn(0));
  view->GetColumn(0)->SetIsPreviewColumn(false);
  EXPECT_EQ(view->GetPreview()->GetColumn(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Styles

TEST_F(GridTableView, StyleDefaultsComeFromThePainter) {
  // Every style part falls back to a painter default when no style, event or column style applies.
  // The record and column arguments are nullptr where a part is asked for without them.
  TqvGridTableView* view = AddGridTableView(2, 2);
  TqvGridTableViewStyles* styles = view->GetStyles();
  TqvLookAndFeelPainterClass painter = view->GetLookAndFeelPainter();
  TqvViewParams header, footer, group, indicator, info, preview;
  styles->GetHeaderParams(view->GetColumn(0), header);
  styles->GetFooterParams(nullptr, view->GetColumn(0), footer);
  styles->GetGroupParams(nullptr, 0, group);
  styles->GetViewParams(TqvGridTableViewStyles::vsIndicator, nullptr, nullptr, indicator);
  styles->GetViewParams(TqvGridTableViewStyles::vsNewItemRowInfoText, nullptr, nullptr, info);
  styles->GetPreviewParams(view->GetViewData()->GetRow(0), view->GetColumn(1), preview);
  EXPECT_EQ(header.Color, painter->DefaultHeaderColor());
  EXPECT_EQ(header.TextColor, painter->DefaultHeaderTextColor());
  EXPECT_EQ(footer.Color, painter->DefaultFooterColor());
  EXPECT_EQ(group.Color, painter->DefaultGroupColor());
  EXPECT_EQ(group.TextColor, painter->DefaultGroupTextColor());
  EXPECT_EQ(indicator.Color, painter->DefaultHeaderColor());
  EXPECT_EQ(info.TextColor, clGrayText);
  // The new item row's info text uses grey text over the content background colour.
  EXPECT_EQ(info.Color, painter->DefaultContentColor()) << "the record's content colour";
  EXPECT_EQ(preview.TextColor, painter->DefaultPreviewTextColor());
  EXPECT_EQ(preview.Color, painter->DefaultContentColor());
}

// Once a column is the preview column, its content params take the preview's text colour, while
// other columns keep the content text colour.
TEST_F(GridTableView, ThePreviewColumnsContentIsThePreviews) {
  TqvGridTableView* view = AddGridTableView(2, 2);
  TqvCustomGridRecord* row = view->GetViewData()->GetRow(0);
  view->GetColumn(1)->SetIsPreviewColumn(true);
  TqvViewParams preview, plain;
  view->GetStyles()->GetContentParams(row, view->GetColumn(1), preview);
  view->GetStyles()->GetContentParams(row, view->GetColumn(0), plain);
  EXPECT_EQ(preview.TextColor, view->GetLookAndFeelPainter()->DefaultPreviewTextColor());
  EXPECT_EQ(plain.TextColor, view->GetLookAndFeelPainter()->DefaultContentTextColor());
}

// The view's style events are consulted before the defaults. Where a handler leaves AStyle
// untouched, the painter default is used.
TEST_F(GridTableView, TheEventsStyleComesFirst) {
  TqvGridTableView* view = AddGridTableView(2, 2);
  auto* style = New<TqvStyle>(FForm);
  style->SetColor(clRed);
  std::vector<Integer> levels;
  TqvGridTableViewStyles* styles = view->GetStyles();
  // Only column 1 gets the red style, so column 0 shows the default header colour.
  styles->OnGetHeaderStyle = [&](TqvGridTableView*, TqvGridColumn* AColumn, TqvStyle*& AStyle) {
    if (AColumn == view->GetColumn(1)) AStyle = style;
  };
  // Records every level the group event is called with.
  styles->OnGetGroupStyle = [&](TqvGridTableView*, TqvCustomGridRecord*, Integer ALevel, TqvStyle*& AStyle) {
    levels.push_back(ALevel);
    AStyle = style;
  };
  TqvViewParams first, second, group;
  view->GetColumn(0)->GetStyles()->GetHeaderParams(first);
  view->GetColumn(1)->GetStyles()->GetHeaderParams(second);
  // No record is passed, so the level given here, 2, is the one the event receives.
  styles->GetGroupParams(nullptr, 2, group);
  EXPECT_EQ(first.Color, view->GetLookAndFeelPainter()->DefaultHeaderColor());
  EXPECT_EQ(second.Color, clRed);
  EXPECT_EQ(group.Color, clRed);
  EXPECT_EQ(levels, std::vector<Integer>{2}) << "without a record the given level";
}

// A style assigned on the column's own header is used for the header params in place of the
// painter default.
TEST_F(GridTableView, TheColumnsOwnHeaderStyleWins) {
  TqvGridTableView* view = AddGridTableView(1, 0);
  auto* style = New<TqvStyle>(FForm);
  style->SetColor(clLime);
  view->GetColumn(0)->GetStyles()->SetHeader(style);
  TqvViewParams params;
  view->GetColumn(0)->GetStyles()->GetHeaderParams(params);
  EXPECT_EQ(params.Color, clLime);
}

// A background bitmap slot with no bitmap of its own reports its style's bitmap. A slot whose
// style has no bitmap reports nullptr. Each slot maps to a fixed style index.
TEST_F(GridTableView, BackgroundBitmapsDefaultToTheirStyles) {
  TqvGridTableView* view = AddGridTableView(1, 0);
  auto* style = New<TqvStyle>(FForm);
  // The bitmap is owned by the test; the style only receives its pointer.
  auto picture = MakeOwned<TBitmap>();
  picture->SetSize(4, 4);
  style->SetBitmap(picture.get());
  view->GetStyles()->SetGroup(style);
  TqvGridTableBackgroundBitmaps* bitmaps = view->GetBackgroundBitmaps();
  EXPECT_EQ(bitmaps->GetBitmap(TqvGridTableBackgroundBitmaps::bbGroup), style->GetBitmap());
  EXPECT_EQ(bitmaps->GetBitmap(TqvGridTableBackgroundBitmaps::bbHeader), nullptr);
  EXPECT_EQ(bitmaps->GetBitmapStyleIndex(TqvGridTableBackgroundBitmaps::bbPreview), TqvGridTableViewStyles::vsPreview);
  EXPECT_EQ(bitmaps->GetBitmapStyleIndex(TqvGridTableBackgroundBitmaps::bbIndicator),
            TqvGridTableViewStyles::vsIndicator);
}

// ---------------------------------------------------------------------------------------------
// Columns

TEST_F(GridTableView, LeftAndRightAreTheOuterVisibleColumns) {
  // With column 2 invisible, column 0 is the left and most-left column and column 1 becomes the
  // right and most-right. Column 2 is neither right nor left, yet reads as bottom and most bottom.
  TqvGridTableView* view = AddGridTableView(3, 0);
  view->GetColumn(2)->SetVisible(false);
  EXPECT_TRUE(view->GetColumn(0)->IsLeft() && view->GetColumn(0)->IsMostLeft());
  EXPECT_FALSE(view->GetColumn(1)->IsLeft());
  EXPECT_TRUE(view->GetColumn(1)->IsRight() && view->GetColumn(1)->IsMostRight());
  EXPECT_FALSE(view->GetColumn(2)->IsRight());
  EXPECT_TRUE(view->GetColumn(2)->IsBottom() && view->GetColumn(2)->IsMostBottom());
}

struct TColumnSizingCase {
  // The view's ColumnHorzSizing switch to set.
  const char* Name;
  // The column's own HorzSizing option to set.
  bool ViewSizing;
  // Expected CanHorzSize result.
  bool ColumnSizing;
  // Expected HasFixedWidth result.
  bool CanHorzSize;
  bool FixedWidth;
};

// Parameterized fixture over TColumnSizingCase.
class GridTableViewColumnSizing : public GridTableView, public ::testing::WithParamInterface<TColumnSizingCase> {};

// Both switches are set on a fresh one-column view, then both results are read from that column.
TEST_P(GridTableViewColumnSizing, NeedsBothSwitches) {
  TqvGridTableView* view = AddGridTableView(1, 0);
  view->GetOptionsCustomize()->SetColumnHorzSizing(GetParam().ViewSizing);
  view->GetColumn(0)->GetOptions()->SetHorzSizing(GetParam().ColumnSizing);
  EXPECT_EQ(view->GetColumn(0)->CanHorzSize(), GetParam().CanHorzSize);
  EXPECT_EQ(view->GetColumn(0)->HasFixedWidth(), GetParam().FixedWidth);
}

// CanHorzSize holds only when both switches are on, while HasFixedWidth follows the column's own
// option alone. So "ViewOff" cannot be sized yet is not fixed width, and "ColumnOff" is fixed
// width.
INSTANTIATE_TEST_SUITE_P(Columns, GridTableViewColumnSizing,
                         ::testing::Values(TColumnSizingCase{"Both", true, true, true, false},
                                           TColumnSizingCase{"ViewOff", false, true, false, false},
                                           TColumnSizingCase{"ColumnOff", true, false, false, true},
                                           TColumnSizingCase{"BothOff", false, false, false, true}),
                         TCaseNameFromDescription());

// Hidden columns drop out of the filterable items, leaving column 1 as item 0. Hidden is stored
// once set, and the visible count stays 2. Making the remaining column the preview column also
// hides it, so no filterable item is left.
TEST_F(GridTableView, HiddenColumnsAreNotFilterable) {
  TqvGridTableView* view = AddGridTableView(2, 0);
  ASSERT_EQ(view->GetFilterableItemCount(), 2);
  view->GetColumn(0)->SetHidden(true);
  EXPECT_EQ(view->GetFilterableItemCount(), 1);
  EXPECT_EQ(view->GetFilterableItem(0), view->GetColumn(1));
  EXPECT_TRUE(view->GetColumn(0)->IsHiddenStored());
  EXPECT_EQ(view->GetVisibleColumnCount(), 2) << "hidden is not invisible";
  view->GetColumn(1)->SetIsPreviewColumn(true);
  EXPECT_EQ(view->GetFilterableItemCount(), 0) << "the preview column reads hidden";
}

// The column can still filter after the view's ColumnFiltering switch goes off; only filtering
// from its header needs that switch too.
TEST_F(GridTableView, HeaderFilteringAlsoNeedsTheViewsSwitch) {
  TqvGridTableView* view = AddGridTableView(1, 0);
  TqvGridColumn* column = view->GetColumn(0);
  ASSERT_TRUE(column->CanFilter());
  EXPECT_TRUE(column->CanFilterFromHeader());
  view->GetOptionsCustomize()->SetColumnFiltering(false);
  EXPECT_TRUE(column->CanFilter());
  EXPECT_FALSE(column->CanFilterFromHeader());
}

// The column hides on grouping exactly while the view's ColumnHidingOnGrouping field is on.
TEST_F(GridTableView, HidesOnGroupingFollowsTheOption) {
  TqvGridTableView* view = AddGridTableView(1, 0);
  EXPECT_TRUE(view->GetColumn(0)->HidesOnGrouping());
  view->GetOptionsCustomize()->ColumnHidingOnGrouping = false;
  EXPECT_FALSE(view->GetColumn(0)->HidesOnGrouping());
}

// The horizontal footer alignment reads taLeftJustify before any assignment. Setting that same
// value leaves it unstored, and only a different value such as taRightJustify becomes stored.
TEST_F(GridTableView, TheFooterAlignmentIsTheBindingsUntilAssigned) {
  TqvGridTableView* view = AddGridTableView(1, 0);
  TqvGridColumn* column = view->GetColumn(0);
  EXPECT_EQ(column->GetFooterAlignmentHorz(), taLeftJustify);
  EXPECT_FALSE(column->IsFooterAlignmentHorzStored());
  column->SetFooterAlignmentHorz(taLeftJustify);
  EXPECT_FALSE(column->IsFooterAlignmentHorzStored()) << "the default value is not stored";
  column->SetFooterAlignmentHorz(taRightJustify);
  EXPECT_EQ(column->GetFooterAlignmentHorz(), taRightJustify);
  EXPECT_TRUE(column->IsFooterAlignmentHorzStored());
}

// Column Assign copies the footer and glyph alignments, Hidden, the header glyph's size and the
// OnHeaderClick handler. The caption "A" of the source replaces "B" on the target.
TEST_F(GridTableView, AssignCopiesTheColumnSettings) {
  TqvGridTableView* view = AddGridTableView(2, 0);
  TqvGridColumn* source = view->GetColumn(0);
  source->SetFooterAlignmentHorz(taCenter);
  source->SetHeaderGlyphAlignmentHorz(taRightJustify);
  source->SetHeaderGlyphAlignmentVert(vaBottom);
  source->SetHidden(true);
  source->GetHeaderGlyph()->SetSize(6, 5);
  Integer clicks = 0;
  source->OnHeaderClick = [&](TObject*) { ++clicks; };
  TqvGridColumn* target = view->GetColumn(1);
  target->Assign(source);
  EXPECT_EQ(target->GetFooterAlignmentHorz(), taCenter);
  EXPECT_EQ(target->GetHeaderGlyphAlignmentHorz(), taRightJustify);
  EXPECT_EQ(target->GetHeaderGlyphAlignmentVert(), vaBottom);
  EXPECT_TRUE(target->GetHidden());
  EXPECT_EQ(target->GetHeaderGlyph()->GetWidth(), 6);
  EXPECT_EQ(target->GetCaption(), "A") << "the item's settings follow";
  // Firing the target's header click calls the handler copied from the source, so the source's
  // counter goes to 1.
  target->DoHeaderClick();
  EXPECT_EQ(clicks, 1);
}

// A header click calls the column's own handler first and then the view's OnColumnHeaderClick.
// Both handlers log "?" if they receive the wrong sender or column.
TEST_F(GridTableView, AHeaderClickFiresTheColumnsEventThenTheViews) {
  TqvGridTableView* view = AddGridTableView(2, 0);
  std::vector<std::string> log;
  view->GetColumn(1)->OnHeaderClick = [&](TObject* Sender) {
    log.push_back(Sender == view->GetColumn(1) ? "column" : "?");
  };
  view->OnColumnHeaderClick = [&](TqvGridTableView*, TqvGridColumn* AColumn) {
    log.push_back(AColumn == view->GetColumn(1) ? "view" : "?");
  };
  view->GetColumn(1)->DoHeaderClick();
  EXPECT_EQ(log, (std::vector<std::string>{"column", "view"}));
}

// When the column's handler frees its column, the view's event is not called and the view is left
// with one column.
TEST_F(GridTableView, AHeaderClickThatFreesTheColumnStopsThere) {
  TqvGridTableView* view = AddGridTableView(2, 0);
  bool viewHeard = false;
  // Sender is the column itself, so the cast frees the clicked column from inside its own event.
  view->GetColumn(0)->OnHeaderClick = [&](TObject* Sender) { Free(static_cast<TqvGridColumn*>(Sender)); };
  view->OnColumnHeaderClick = [&](TqvGridTableView*, TqvGridColumn*) { viewHeard = true; };
  view->GetColumn(0)->DoHeaderClick();
  EXPECT_FALSE(viewHeard);
  EXPECT_EQ(view->GetColumnCount(), 1);
}

// The best-fit width of a column includes the grid lines its cells draw.
TEST_F(GridTableView, ABestFitCountsTheGridLinesOfACell) {
  TqvGridTableView* view = AddGridTableView(2, 3);
  view->GetOptionsView()->SetHeader(false);  // the captions would be wider than the cells
  view->GetOptionsView()->SetGridLines(glNone);
  // Relayout pumps and then recalculates the view info at the grid's current size, so the first
  // best-fit reads a fresh layout.
  Relayout(view);
  const Integer plain = view->GetColumn(0)->GetBestFitWidth();
  ASSERT_GT(plain, 0);
  view->GetOptionsView()->SetGridLines(glBoth);
  // With lines on both axes, each cell adds its right border. If the width without lines is w,
  // column 0 now needs w + 1.
  EXPECT_EQ(view->GetColumn(0)->GetBestFitWidth(), plain + 1) << "the right border";
  view->GetOptionsView()->SetGridLines(glHorizontal);
  // Horizontal lines alone give column 0 no right border, so it is back to w. The rightmost column
  // 1 still gets one, hence its width plus 1.
  EXPECT_EQ(view->GetColumn(0)->GetBestFitWidth(), plain);
  EXPECT_EQ(view->GetColumn(1)->GetBestFitWidth(), view->GetColumn(0)->GetBestFitWidth() + 1)
      << "the rightmost cell has a right border with horizontal lines";
}

// ---------------------------------------------------------------------------------------------
// Stored layout

TEST_F(GridTableView, TheViewStoresItsBoxAndNewItemRowFirst) {
  // The stored properties list begins with GroupByBox and NewItemRow, in that order.
  TqvGridTableView* view = AddGridTableView(1, 0);
  auto names = MakeOwned<TStringList>();
  view->GetStoredProperties(names.get());
  ASSERT_GE(names->GetCount(), 2);
  EXPECT_EQ(names->Get(0), "GroupByBox");
  EXPECT_EQ(names->Get(1), "NewItemRow");
  // Setting NewItemRow through the stored property goes through the option, so the view data gains
  // the new item row.
  view->SetStoredPropertyValue("NewItemRow", true);
  view->SetStoredPropertyValue("GroupByBox", false);
  Variant value;
  view->GetStoredPropertyValue("NewItemRow", value);
  EXPECT_TRUE(value.AsBoolean());
  EXPECT_NE(view->GetViewData()->GetNewItemRow(), nullptr);
  EXPECT_FALSE(view->GetOptionsView()->GetGroupByBox());
  // A string that cannot be converted to a boolean throws EPropertyConvertError and leaves
  // GroupByBox as it was.
  EXPECT_THROW(view->SetStoredPropertyValue("GroupByBox", "sometimes"), EPropertyConvertError);
  EXPECT_FALSE(view->GetOptionsView()->GetGroupByBox()) << "a bad value changes nothing";
}

// A column lists GroupIndex, Width and Caption among its properties. Writing GroupIndex 0 through
// them groups the view by that column, and a width that fails conversion throws and keeps 77.
TEST_F(GridTableView, AColumnStoresItsGroupIndexAndWidth) {
  TqvGridTableView* view = AddGridTableView(2, 4);
  TqvGridColumn* column = view->GetColumn(1);
  auto names = MakeOwned<TStringList>();
  column->GetProperties(names.get());
  EXPECT_NE(names->IndexOf("GroupIndex"), -1);
  EXPECT_NE(names->IndexOf("Width"), -1);
  EXPECT_NE(names->IndexOf("Caption"), -1);
  column->SetPropertyValue("Width", 77);
  column->SetPropertyValue("GroupIndex", 0);
  Variant width, group;
  column->GetPropertyValue("Width", width);
  column->GetPropertyValue("GroupIndex", group);
  EXPECT_EQ(width.AsInteger(), 77);
  EXPECT_EQ(group.AsInteger(), 0);
  EXPECT_EQ(view->GetGroupedColumn(0), column);
  EXPECT_THROW(column->SetPropertyValue("Width", "wide"), EPropertyConvertError);
  EXPECT_EQ(column->GetWidth(), 77);
}

// ---------------------------------------------------------------------------------------------
// Overrides of the custom table view

TEST_F(GridTableView, EqualHeightRecordsNeedAPlainView) {
  // Records share one height only while the preview is hidden, no grouping is set, and
  // vertical-only grid lines are not left without a row separator.
  TqvGridTableView* view = AddGridTableView(2, 4);
  EXPECT_TRUE(view->IsEqualHeightRecords());
  view->GetPreview()->SetVisible(true);
  EXPECT_FALSE(view->IsEqualHeightRecords()) << "a visible preview";
  view->GetPreview()->SetVisible(false);
  view->GetOptionsView()->SetGridLines(glVertical);
  EXPECT_FALSE(view->IsEqualHeightRecords()) << "the last row draws its own bottom line";
  // A row separator of width 1 makes the vertical-lines layout equal-height again.
  view->GetOptionsView()->SetRowSeparatorWidth(1);
  EXPECT_TRUE(view->IsEqualHeightRecords());
  // Grouping any column makes records differ in height again.
  view->GetColumn(0)->SetGroupIndex(0);
  EXPECT_FALSE(view->IsEqualHeightRecords()) << "grouping";
}

// A resize of the site needs a new measurement only with auto-width columns, or with a visible
// preview that has a column.
TEST_F(GridTableView, ASizeOfTheSiteMeasuresAgainOnlyWhenTheLayoutDependsOnIt) {
  TqvGridTableView* view = AddGridTableView(2, 0);
  EXPECT_FALSE(view->NeedsSizeChangeOnResize());
  view->GetOptionsView()->SetColumnAutoWidth(true);
  EXPECT_TRUE(view->NeedsSizeChangeOnResize());
  view->GetOptionsView()->SetColumnAutoWidth(false);
  view->GetPreview()->SetVisible(true);
  // A visible preview without a column does not count.
  EXPECT_FALSE(view->NeedsSizeChangeOnResize()) << "no preview column yet";
  view->GetColumn(1)->SetIsPreviewColumn(true);
  EXPECT_TRUE(view->NeedsSizeChangeOnResize());
}

// No horizontal offset is allowed while the grid is inside BeginUpdate. The test ends with
// EndUpdate so the grid is not left in update mode.
TEST_F(GridTableView, HorizontalOffsetsWaitForTheGridsQueue) {
  TqvGridTableView* view = AddGridTableView(1, 0);
  EXPECT_TRUE(view->CanOffsetHorz());
  FGrid->BeginUpdate();
  EXPECT_FALSE(view->CanOffsetHorz());
  FGrid->EndUpdate();
}

// View Assign copies the event handlers, the customize fields and the preview's settings. Calling
// DoCustomization on the target runs the source's handler once.
TEST_F(GridTableView, AssignSettingsCopiesTheEventsAndThePreviewLast) {
  TqvGridTableView* source = AddGridTableView(2, 0);
  TqvGridTableView* view = AddGridTableView(2, 0);
  Integer customizations = 0;
  source->OnCustomization = [&](TObject*) { ++customizations; };
  source->GetOptionsCustomize()->DataRowSizing = true;
  source->GetPreview()->SetMaxLineCount(1);
  source->GetPreview()->SetVisible(true);
  view->Assign(source);
  view->DoCustomization();
  EXPECT_EQ(customizations, 1);
  EXPECT_TRUE(view->GetOptionsCustomize()->DataRowSizing);
  EXPECT_EQ(view->GetPreview()->GetMaxLineCount(), 1);
  EXPECT_TRUE(view->GetPreview()->GetVisible());
}

}  // namespace
