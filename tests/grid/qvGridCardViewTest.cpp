// The card view's model: option clamps, row kinds and the focus, the stored kind, the layout
// direction and its strategy, styles, bitmaps, the registration and the direction operation.
#include <functional>
#include <string>

#include "core/qvDataStorage.h"
#include "grid/qvGridCardView.h"
#include "qvGridCardViewTestSupport.h"
#include "support/CaseNames.h"

namespace {

// One clamp case: setter and getter passed as functions so one test covers four options, with the
// value given and the value that must be stored.
struct TCardClampCase {
  const char* Name;
  std::function<void(TqvGridCardViewOptionsView*, Integer)> Set;
  std::function<Integer(TqvGridCardViewOptionsView*)> Get;
  Integer Given;
  Integer Stored;
};

class GridCardViewClamps : public TGridCardViewTest, public ::testing::WithParamInterface<TCardClampCase> {};

TEST_P(GridCardViewClamps, AValueBelowTheMinimumIsRaisedToIt) {
  TqvGridCardView* view = AddCardView(2, 3);
  const TCardClampCase& c = GetParam();
  c.Set(view->GetOptionsView(), c.Given);
  EXPECT_EQ(c.Stored, c.Get(view->GetOptionsView()));
}

// These lambdas adapt each option's setter and getter to the std::function members of
// TCardClampCase.
const auto SetCardWidth = [](TqvGridCardViewOptionsView* O, Integer X) { O->SetCardWidth(X); };
const auto GetCardWidth = [](TqvGridCardViewOptionsView* O) { return O->GetCardWidth(); };
const auto SetBorder = [](TqvGridCardViewOptionsView* O, Integer X) { O->SetCardBorderWidth(X); };
const auto GetBorder = [](TqvGridCardViewOptionsView* O) { return O->GetCardBorderWidth(); };
const auto SetCaptionWidth = [](TqvGridCardViewOptionsView* O, Integer X) { O->SetCaptionWidth(X); };
const auto GetCaptionWidth = [](TqvGridCardViewOptionsView* O) { return O->GetCaptionWidth(); };
const auto SetSeparatorWidth = [](TqvGridCardViewOptionsView* O, Integer X) { O->SetSeparatorWidth(X); };
const auto GetSeparatorWidth = [](TqvGridCardViewOptionsView* O) { return O->GetSeparatorWidth(); };

// Minimums shown here: card width 40, border width 1, caption and separator width 0; a value at or
// above its minimum is kept, so 41 stays 41 and 80 stays 80.
INSTANTIATE_TEST_SUITE_P(
    Options, GridCardViewClamps,
    ::testing::Values(TCardClampCase{"CardWidth10", SetCardWidth, GetCardWidth, 10, 40},
                      TCardClampCase{"CardWidth39", SetCardWidth, GetCardWidth, 39, 40},
                      TCardClampCase{"CardWidth41", SetCardWidth, GetCardWidth, 41, 41},
                      TCardClampCase{"BorderZero", SetBorder, GetBorder, 0, 1},
                      TCardClampCase{"BorderNegative", SetBorder, GetBorder, -5, 1},
                      TCardClampCase{"BorderThree", SetBorder, GetBorder, 3, 3},
                      TCardClampCase{"CaptionWidthNegative", SetCaptionWidth, GetCaptionWidth, -3, 0},
                      TCardClampCase{"CaptionWidthSet", SetCaptionWidth, GetCaptionWidth, 80, 80},
                      TCardClampCase{"SeparatorWidthNegative", SetSeparatorWidth, GetSeparatorWidth, -1, 0},
                      TCardClampCase{"SeparatorWidthZero", SetSeparatorWidth, GetSeparatorWidth, 0, 0}),
    TCaseNameFromDescription());

using GridCardView = TGridCardViewTest;

// A view with one row and one record, before any option is touched; clDefault as separator colour
// defers to the look and feel, as the next-but-one test shows.
TEST_F(GridCardView, StartsWithItsDocumentedDefaults) {
  TqvGridCardView* view = AddCardView(1, 1);
  TqvGridCardViewOptionsView* options = view->GetOptionsView();
  EXPECT_EQ(':', options->GetCaptionSeparator());
  EXPECT_EQ(0, options->GetCaptionWidth());
  EXPECT_EQ(2, options->GetCardBorderWidth());
  EXPECT_EQ(200, options->GetCardWidth());
  EXPECT_EQ(clDefault, options->GetSeparatorColor());
  EXPECT_EQ(2, options->GetSeparatorWidth());
  EXPECT_EQ(ldHorizontal, view->GetLayoutDirection());
  EXPECT_TRUE(view->GetOptionsBehavior()->FocusCellOnCycle);
  EXPECT_TRUE(view->GetOptionsSelection()->GetCellSelect());
  EXPECT_FALSE(view->IsRowBasedView());
  EXPECT_TRUE(view->CanSizeCards());
  EXPECT_EQ(rkData, view->GetRow(0)->GetKind());
  EXPECT_TRUE(view->GetRow(0)->GetOptions()->GetShowCaption());
}

TEST_F(GridCardView, IsRegisteredAsAViewKindAndItsRowsForStreaming) {
  // The view kind is found by its short name and the row and style sheet classes by their class
  // names.
  EXPECT_EQ(&TqvGridCardView::StaticClass(), GetRegisteredGridViews()->FindByShortName("Card View"));
  EXPECT_EQ(&TqvGridCardViewRow::StaticClass(), FindClass("TqvGridCardViewRow"));
  EXPECT_EQ(&TqvGridCardViewStyleSheet::StaticClass(), FindClass("TqvGridCardViewStyleSheet"));
}

TEST_F(GridCardView, SeparatorColourFollowsTheLookAndFeelUntilSet) {
  TqvGridCardView* view = AddCardView(1, 1);
  TqvGridCardViewOptionsView* options = view->GetOptionsView();
  // While the stored colour is clDefault, GetActualSeparatorColor returns the look and feel
  // painter's default; once a colour is set, that colour is returned.
  EXPECT_EQ(view->GetLookAndFeelPainter()->DefaultSeparatorColor(), options->GetActualSeparatorColor());
  options->SetSeparatorColor(clRed);
  EXPECT_EQ(clRed, options->GetActualSeparatorColor());
}

TEST_F(GridCardView, OptionsAssignCopiesEveryCardSetting) {
  TqvGridCardView* source = AddCardView(1, 1);
  TqvGridCardView* target = AddCardView(1, 1);
  TqvGridCardViewOptionsView* from = source->GetOptionsView();
  from->SetCaptionSeparator('=');
  from->SetCaptionWidth(33);
  from->SetCardBorderWidth(4);
  from->SetCardWidth(150);
  from->SetSeparatorColor(clBlue);
  from->SetSeparatorWidth(5);
  // SetOptionsView assigns from the source options; each of the six card settings was given a
  // non-default value, so one that is not copied shows up.
  target->SetOptionsView(from);
  TqvGridCardViewOptionsView* to = target->GetOptionsView();
  EXPECT_EQ('=', to->GetCaptionSeparator());
  EXPECT_EQ(33, to->GetCaptionWidth());
  EXPECT_EQ(4, to->GetCardBorderWidth());
  EXPECT_EQ(150, to->GetCardWidth());
  EXPECT_EQ(clBlue, to->GetSeparatorColor());
  EXPECT_EQ(5, to->GetSeparatorWidth());
}

// ---------------------------------------------------------------------------------------------
// Row kinds and the focus

TEST_F(GridCardView, ACaptionRowIsNeverFocusable) {
  TqvGridCardView* view = AddCardView(2, 1);
  TqvGridCardViewRow* row = view->GetRow(0);
  // A data row can take focus by default.
  EXPECT_TRUE(row->CanFocus());
  row->SetKind(rkCaption);
  // Focusing is turned on explicitly so the refusal comes from the caption kind alone.
  row->GetOptions()->SetFocusing(true);
  EXPECT_FALSE(row->CanFocus());
  // SetFocusedItem reports the refusal by returning false.
  EXPECT_FALSE(view->GetController()->SetFocusedItem(row));
}

// Row count, the row focused before it becomes a caption row, and the row expected to hold the
// focus after.
struct TKindFocusCase {
  const char* Name;
  Integer RowCount;
  Integer Focused;
  Integer Expected;  // the focused row's index afterwards, -1 for none
};

class GridCardViewKindFocus : public TGridCardViewTest, public ::testing::WithParamInterface<TKindFocusCase> {};

TEST_P(GridCardViewKindFocus, MakingTheFocusedRowACaptionRowMovesTheFocus) {
  const TKindFocusCase& c = GetParam();
  TqvGridCardView* view = AddCardView(c.RowCount, 2);
  for (Integer i = 0; i < c.RowCount; ++i)
    if (i != c.Focused) view->GetRow(i)->GetOptions()->SetFocusing(c.Expected == i);
  ASSERT_TRUE(view->GetController()->SetFocusedItem(view->GetRow(c.Focused)));
  view->GetRow(c.Focused)->SetKind(rkCaption);
  TqvCustomGridTableItem* focused = view->GetController()->GetFocusedItem();
  if (c.Expected == -1)
    EXPECT_EQ(nullptr, focused);
  else
    EXPECT_EQ(view->GetRow(c.Expected), focused);
}

// Focus moves forward from row 0 to row 1, wraps from the last row 2 back to row 0, and with two
// rows and row 1 unfocusable ends up on no row.
INSTANTIATE_TEST_SUITE_P(Rows, GridCardViewKindFocus,
                         ::testing::Values(TKindFocusCase{"ToTheNextRow", 3, 0, 1},
                                           TKindFocusCase{"FromTheLastRowAround", 3, 2, 0},
                                           TKindFocusCase{"ToNoneWithoutAnother", 2, 0, -1}),
                         TCaseNameFromDescription());

TEST_F(GridCardView, AssigningARowTakesItsKind) {
  TqvGridCardView* view = AddCardView(2, 1);
  view->GetRow(0)->SetKind(rkCaption);
  view->GetRow(0)->GetOptions()->SetShowCaption(false);
  // Assign copies kind and options together, taken from a row where both differ from their
  // defaults.
  view->GetRow(1)->Assign(view->GetRow(0));
  EXPECT_EQ(rkCaption, view->GetRow(1)->GetKind());
  EXPECT_FALSE(view->GetRow(1)->GetOptions()->GetShowCaption());
}

// ---------------------------------------------------------------------------------------------
// The stored kind

TEST_F(GridCardView, ARowStoresItsKindAfterTheItemNames) {
  TqvGridCardView* view = AddCardView(1, 1);
  TStringList names;
  // Kind must be the last name in the list, after the item's own names such as Caption.
  view->GetRow(0)->GetStoredProperties(&names);
  ASSERT_GE(names.GetCount(), 1);
  EXPECT_EQ("Kind", names.Get(names.GetCount() - 1));
  EXPECT_NE(-1, names.IndexOf("Caption"));
  view->GetRow(0)->SetKind(rkCaption);
  Variant value;
  view->GetRow(0)->GetStoredPropertyValue("Kind", value);
  // rkCaption is stored as the integer 1.
  EXPECT_EQ(1, value.AsInteger());
}

TEST_F(GridCardView, RestoringKindOneMakesACaptionRow) {
  TqvGridCardView* view = AddCardView(1, 1);
  view->GetRow(0)->SetStoredPropertyValue("Kind", Variant(1));
  EXPECT_EQ(rkCaption, view->GetRow(0)->GetKind());
  // A string holding a number is accepted too: "0" gives rkData.
  view->GetRow(0)->SetStoredPropertyValue("Kind", Variant("0"));
  EXPECT_EQ(rkData, view->GetRow(0)->GetKind());
}

// One stored value that Kind must refuse.
struct TBadKindCase {
  const char* Name;
  Variant Value;
};

class GridCardViewBadKind : public TGridCardViewTest, public ::testing::WithParamInterface<TBadKindCase> {};

TEST_P(GridCardViewBadKind, IsRefusedAndTheRowKeepsItsKind) {
  TqvGridCardView* view = AddCardView(1, 1);
  // The row is made a caption row first, so a refused value that still reset it to a data row
  // would show.
  view->GetRow(0)->SetKind(rkCaption);
  EXPECT_THROW(view->GetRow(0)->SetStoredPropertyValue("Kind", GetParam().Value), EPropertyConvertError);
  EXPECT_EQ(rkCaption, view->GetRow(0)->GetKind());
}

// Text, the out-of-range 2 and -1, and Null each raise EPropertyConvertError.
INSTANTIATE_TEST_SUITE_P(Rows, GridCardViewBadKind,
                         ::testing::Values(TBadKindCase{"Text", Variant("caption")},
                                           TBadKindCase{"TooLarge", Variant(2)},
                                           TBadKindCase{"Negative", Variant(-1)},
                                           TBadKindCase{"Null", Variant::Null()}),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Layout direction

TEST_F(GridCardView, TheDirectionChoosesTheControllerStrategy) {
  TqvGridCardView* view = AddCardView(2, 5);
  TqvGridCardViewController* controller = view->GetController();
  // Horizontal layout scrolls records horizontally, scrolls the wheel horizontally and uses the
  // horizontal controller impl.
  EXPECT_TRUE(controller->IsRecordsScrollHorizontal());
  EXPECT_EQ(mwskHorizontal, controller->GetMouseWheelScrollingKind());
  EXPECT_TRUE(dynamic_cast<TqvGridCardViewControllerHorizontalImpl*>(controller->GetImpl()));
  // Changing direction swaps the controller impl at once, while the cards view info type changes
  // only after Relayout.
  view->SetLayoutDirection(ldVertical);
  EXPECT_FALSE(controller->IsRecordsScrollHorizontal());
  EXPECT_EQ(mwskVertical, controller->GetMouseWheelScrollingKind());
  EXPECT_TRUE(dynamic_cast<TqvGridCardViewControllerVerticalImpl*>(controller->GetImpl()));
  Relayout(view);
  EXPECT_TRUE(dynamic_cast<TqvGridCardsVerticalViewInfo*>(view->GetViewInfo()->GetCardsViewInfo()));
  view->SetLayoutDirection(ldHorizontal);
  Relayout(view);
  EXPECT_TRUE(dynamic_cast<TqvGridCardsHorizontalViewInfo*>(view->GetViewInfo()->GetCardsViewInfo()));
}

TEST_F(GridCardView, TheSameDirectionKeepsTheStrategy) {
  TqvGridCardView* view = AddCardView(1, 1);
  TqvGridCardViewControllerImpl* impl = view->GetController()->GetImpl();
  view->SetLayoutDirection(ldHorizontal);
  // Setting the direction the view already has leaves the same impl object in place.
  EXPECT_EQ(impl, view->GetController()->GetImpl());
}

TEST_F(GridCardView, AssignSettingsTakesTheDirection) {
  TqvGridCardView* source = AddCardView(2, 1);
  source->SetLayoutDirection(ldVertical);
  TqvGridCardView* target = AddCardView(1, 1);
  // Assign brings the direction along with the rows, and the controller follows it without a
  // Relayout.
  target->Assign(source);
  EXPECT_EQ(ldVertical, target->GetLayoutDirection());
  EXPECT_EQ(2, target->GetRowCount());
  EXPECT_FALSE(target->GetController()->IsRecordsScrollHorizontal());
}

// Start direction, the showing state asked for, and the direction expected afterwards.
struct TDirectionOperationCase {
  const char* Name;
  TqvGridCardViewLayoutDirection Start;
  bool Showing;
  TqvGridCardViewLayoutDirection Expected;
};

class GridCardViewDirectionOperation : public TGridCardViewTest,
                                       public ::testing::WithParamInterface<TDirectionOperationCase> {};

TEST_P(GridCardViewDirectionOperation, SetsAndReportsTheVerticalDirection) {
  const TDirectionOperationCase& c = GetParam();
  TqvGridCardView* view = AddCardView(1, 1);
  view->SetLayoutDirection(c.Start);
  EXPECT_TRUE(IsViewOperationSupported(view, gocLayoutDirection));
  // The operation counts as showing exactly when the layout is vertical.
  EXPECT_EQ(c.Start == ldVertical, IsViewOperationShowing(view, gocLayoutDirection));
  DoViewShowingOperation(view, gocLayoutDirection, c.Showing);
  EXPECT_EQ(c.Expected, view->GetLayoutDirection());
  EXPECT_EQ(c.Expected == ldVertical, IsViewOperationShowing(view, gocLayoutDirection));
}

// Showing true makes the layout vertical, false makes it horizontal, and asking for the state
// already in place keeps it.
INSTANTIATE_TEST_SUITE_P(
    Operations, GridCardViewDirectionOperation,
    ::testing::Values(TDirectionOperationCase{"ShowingTurnsVertical", ldHorizontal, true, ldVertical},
                      TDirectionOperationCase{"HidingTurnsHorizontal", ldVertical, false, ldHorizontal},
                      TDirectionOperationCase{"ShowingKeepsVertical", ldVertical, true, ldVertical}),
    TCaseNameFromDescription());

TEST_F(GridCardView, TheTableViewOperationsStayWithTableViews) {
  TqvGridCardView* view = AddCardView(1, 1);
  // Copying to the clipboard is supported; the group-by box is not.
  EXPECT_TRUE(IsViewOperationSupported(view, gocCopyToClipboard));
  EXPECT_FALSE(IsViewOperationSupported(view, gocGroupByBox));
}

// ---------------------------------------------------------------------------------------------
// Styles and bitmaps

TEST_F(GridCardView, CaptionRowsDefaultToTheHeaderColours) {
  TqvGridCardView* view = AddCardView(2, 1);
  view->GetRow(0)->SetKind(rkCaption);
  TqvViewParams params;
  // Null record: the caption row params are asked for the row alone.
  view->GetStyles()->GetCaptionRowParams(nullptr, view->GetRow(0), params);
  // Without a caption row style, a caption row gets the look and feel's header colour and header
  // text colour.
  EXPECT_EQ(view->GetLookAndFeelPainter()->DefaultHeaderColor(), params.Color);
  EXPECT_EQ(view->GetLookAndFeelPainter()->DefaultHeaderTextColor(), params.TextColor);
}

TEST_F(GridCardView, ACaptionRowsContentTakesItsOwnCaptionRowStyle) {
  TqvGridCardView* view = AddCardView(2, 1);
  TqvStyle* style = New<TqvStyle>(FForm);
  style->SetColor(clYellow);
  // The caption row style is set while the row is still a data row.
  view->GetRow(0)->GetStyles()->SetCaptionRow(style);
  TqvCustomGridRecord* record = view->GetViewData()->GetRecord(0);
  TqvViewParams params;
  view->GetStyles()->GetContentParams(record, view->GetRow(0), params);
  // As a data row its content params ignore the caption row style; once it is a caption row, the
  // same call returns yellow.
  EXPECT_NE(clYellow, params.Color);
  view->GetRow(0)->SetKind(rkCaption);
  view->GetStyles()->GetContentParams(record, view->GetRow(0), params);
  EXPECT_EQ(clYellow, params.Color);
}

TEST_F(GridCardView, TheRowEventsChooseTheCaptionStyles) {
  TqvGridCardView* view = AddCardView(1, 1);
  TqvStyle* style = New<TqvStyle>(FForm);
  style->SetColor(clLime);
  TqvGridCardViewRowStyles* styles = view->GetRow(0)->GetStyles();
  styles->OnGetCaptionStyle = [style](TqvCustomGridTableView*, TqvCustomGridRecord*, TqvCustomGridTableItem*,
                                      TqvStyle*& AStyle) { AStyle = style; };
  TqvViewParams params;
  styles->GetCaptionParams(nullptr, params);
  EXPECT_EQ(clLime, params.Color);
  // Caption row params do not take the style from OnGetCaptionStyle, so their colour is not lime.
  styles->GetCaptionRowParams(nullptr, params);
  EXPECT_NE(clLime, params.Color);
}

TEST_F(GridCardView, CardBorderParamsAreTheRecordsContentUnlessAStyleIsGiven) {
  TqvGridCardView* view = AddCardView(1, 1);
  TqvCustomGridRecord* record = view->GetViewData()->GetRecord(0);
  TqvViewParams content, border;
  view->GetStyles()->GetRecordContentParams(record, nullptr, content);
  view->GetStyles()->GetCardBorderParams(record, border);
  // With no style given, the border takes the record's content colour.
  EXPECT_EQ(content.Color, border.Color);
  TqvStyle* style = New<TqvStyle>(FForm);
  style->SetColor(clMaroon);
  // OnGetCardBorderStyle supplies a style, and its colour then replaces the content colour.
  view->GetStyles()->OnGetCardBorderStyle = [style](TqvCustomGridTableView*, TqvCustomGridRecord*,
                                                    TqvStyle*& AStyle) { AStyle = style; };
  view->GetStyles()->GetCardBorderParams(record, border);
  EXPECT_EQ(clMaroon, border.Color);
}

// A 4x4 bitmap filled with one colour and owned by the caller.
TOwned<TBitmap> FilledBitmap(TColor AColor) {
  auto bitmap = MakeOwned<TBitmap>();
  bitmap->SetSize(4, 4);
  bitmap->GetCanvas()->GetBrush()->SetColor(AColor);
  bitmap->GetCanvas()->FillRect(Rect(0, 0, 4, 4));
  return bitmap;
}

TEST_F(GridCardView, AnEmptyRowCaptionBitmapFallsBackToTheContentBitmap) {
  TqvGridCardView* view = AddCardView(1, 1);
  TqvGridCardViewBackgroundBitmaps* bitmaps = view->GetBackgroundBitmaps();
  // GetBitmap gives the bitmap that will be used, GetValue the one set for that kind; with nothing
  // set the row caption bitmap is null.
  EXPECT_EQ(nullptr, bitmaps->GetBitmap(TqvGridCardViewBackgroundBitmaps::bbRowCaption));
  auto content = FilledBitmap(clRed);
  bitmaps->SetContent(content.get());
  // Once a content bitmap is set, the row caption kind resolves to it.
  EXPECT_EQ(bitmaps->GetValue(TqvGridCardViewBackgroundBitmaps::bbContent),
            bitmaps->GetBitmap(TqvGridCardViewBackgroundBitmaps::bbRowCaption));
  auto own = FilledBitmap(clGreen);
  bitmaps->SetValue(TqvGridCardViewBackgroundBitmaps::bbRowCaption, own.get());
  // A row caption bitmap of its own is used in place of the content one.
  EXPECT_EQ(bitmaps->GetValue(TqvGridCardViewBackgroundBitmaps::bbRowCaption),
            bitmaps->GetBitmap(TqvGridCardViewBackgroundBitmaps::bbRowCaption));
}

TEST_F(GridCardView, CardBitmapsDefaultToTheirStylesBitmaps) {
  TqvGridCardView* view = AddCardView(1, 1);
  TqvStyle* style = New<TqvStyle>(FForm);
  auto bitmap = FilledBitmap(clBlue);
  style->SetBitmap(bitmap.get());
  view->GetStyles()->SetCardBorder(style);
  // With no card border bitmap set, the card border style's bitmap is used.
  EXPECT_EQ(style->GetBitmap(),
            view->GetBackgroundBitmaps()->GetBitmap(TqvGridCardViewBackgroundBitmaps::bbCardBorder));
  // The caption row kind has neither a bitmap of its own nor a style bitmap here, so it resolves
  // to null.
  EXPECT_EQ(nullptr, view->GetBackgroundBitmaps()->GetBitmap(TqvGridCardViewBackgroundBitmaps::bbCaptionRow));
}

}  // namespace
