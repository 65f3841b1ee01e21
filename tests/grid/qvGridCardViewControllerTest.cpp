// The card view's controller: the records bar (lines of cards, pages, the thumb with and without
// grid mode), the keys in both directions, the cell keys with CellSelect and which keys extend
// a multi-selection.
#include <functional>
#include <string>

#include "grid/qvGridCardView.h"
#include "qvGridCardViewTestSupport.h"
#include "support/CaseNames.h"
#include "support/KeyInput.h"

namespace {

// A data controller that says it is in grid mode once its records are there.
class TCardGridModeDataController : public TqvGridDataController {
  QJ_INLINE_CLASS(TCardGridModeDataController, TqvGridDataController)
 public:
  using TqvGridDataController::TqvGridDataController;
  // IsGridMode reports only this flag, which starts false; AddThumbView sets it only after
  // SetCardRecords has loaded the records, so the records are loaded outside grid mode and the
  // view is in grid mode afterwards.
  bool IsGridMode() const override { return GridMode; }
  // Counts every request the view makes to adjust the grid-mode buffer; SettledAdjustments reads
  // this count so a test can check how many requests a change caused.
  void AdjustGridModeBufferCount() override { ++Adjustments; }
  bool GridMode = false;
  Integer Adjustments = 0;
};

// A card view that creates its data controller from TCardGridModeDataController, so AddThumbView
// and the buffer tests can turn grid mode on and count buffer adjustments.
class TGridModeCardView : public TqvGridCardView {
  QJ_INLINE_CLASS(TGridModeCardView, TqvGridCardView)
 public:
  using TqvGridCardView::TqvGridCardView;

 protected:
  TqvCustomDataControllerClass GetDataControllerClass() const override {
    return &TCardGridModeDataController::StaticClass();
  }
};

// Builds focused card views in columns or in lines and reads the controller, the cards layout and
// the focused card; each test relays the view out before it reads bounds or counts.
class GridCardViewController : public TGridCardViewTest {
 protected:
  // Cards 70 wide in columns: three whole columns and a partly shown fourth; the site takes the
  // keys.
  TqvGridCardView* AddColumnsView(Integer ARowCount = 2, Integer ARecordCount = 40) {
    TqvGridCardView* view = AddKeyCardView(ARowCount, ARecordCount);
    // CellSelect off, so Up and Down move between cards; with it on they move between the rows of
    // a card, as the cell-key tests show.
    view->GetOptionsSelection()->SetCellSelect(false);
    view->GetOptionsView()->SetCardWidth(70);
    // The card width only takes effect on the next layout, so the column counts the tests read
    // come from this relayout.
    Relayout(view);
    return view;
  }
  // Four cards in a line and two whole lines in the view; the site takes the keys.
  TqvGridCardView* AddLinesView(Integer ARecordCount) {
    TqvGridCardView* view = AddKeyCardView(2, ARecordCount);
    view->GetOptionsSelection()->SetCellSelect(false);
    view->SetLayoutDirection(ldVertical);
    Relayout(view);
    // The first relayout in vertical direction gives the width that the cards of one line share.
    const Integer area = Cards(view)->GetBounds().Width();
    // Four cards with three 7-pixel gaps fill the area; for example an area of 300 gives (300 -
    // 21) / 4 = 69 per card.
    view->GetOptionsView()->SetCardWidth((area - 3 * 7) / 4);
    const Integer cardHeight = Cards(view)->GetCommonCardHeight();
    // A 7-pixel top margin, two whole cards, the 16-pixel step between lines (14 + 2, as the
    // layout test counts it) and half a card, so two lines fit whole and a third is cut off; a
    // card height of 40 gives 7 + 80 + 16 + 20 = 123.
    const Integer clientHeight = 7 + 2 * cardHeight + 16 + cardHeight / 2;
    // Changes the grid height by the gap between the current client height and the wanted one, so
    // borders and scroll bars keep their size; for example a grid of 300 with a client of 280 and
    // a target of 123 becomes 143.
    FGrid->SetHeight(FGrid->GetHeight() - view->GetViewInfo()->GetClientBounds().Height() + clientHeight);
    Relayout(view);
    return view;
  }
  // A card view whose site has the keyboard focus, so pressed keys reach its controller.
  TqvGridCardView* AddKeyCardView(Integer ARowCount, Integer ARecordCount) {
    TqvGridCardView* view = AddCardView(ARowCount, ARecordCount);
    // Gives the site the focus and pumps messages, so the focus is in place before Press sends
    // keys.
    view->GetSite()->SetFocus();
    Pump();
    return view;
  }
  static TqvGridCardViewController* Controller(TqvGridCardView* AView) { return AView->GetController(); }
  static TqvGridCardsViewInfo* Cards(TqvGridCardView* AView) { return AView->GetViewInfo()->GetCardsViewInfo(); }
  // Casts the view info of the focused record; it is null when that record has no laid-out card,
  // which is why the column test asserts it before reading bounds.
  static TqvGridCardViewInfo* FocusedCard(TqvGridCardView* AView) {
    return static_cast<TqvGridCardViewInfo*>(
        Cards(AView)->GetRecordViewInfo(Controller(AView)->GetFocusedRowIndex()));
  }
  // Row ARow focused and shown.
  void Focus(TqvGridCardView* AView, Integer ARow) {
    Controller(AView)->SetFocusedRowIndex(ARow);
    // Relayout so the card view infos follow the new focus before the test reads positions or the
    // top record.
    Relayout(AView);
  }
};

// ---------------------------------------------------------------------------------------------
// The records bar

TEST_F(GridCardViewController, ALineIsOneColumnOfCardsInColumns) {
  TqvGridCardView* columns = AddColumnsView();
  // The number of cards in the first column is the step for one line in columns; a test needs at
  // least two cards there to tell a column from a single card.
  const Integer perColumn = static_cast<Integer>(Cards(columns)->GetColumn(0).size());
  ASSERT_GT(perColumn, 1);
  Integer position = 0;
  // A line down in columns moves the top record by a whole column and writes the new top into
  // position; with 5 cards per column both become 5, and a line up goes back to 0.
  Controller(columns)->Scroll(sbHorizontal, scLineDown, position);
  EXPECT_EQ(perColumn, Controller(columns)->GetTopRecordIndex());
  EXPECT_EQ(perColumn, position);
  Controller(columns)->Scroll(sbHorizontal, scLineUp, position);
  EXPECT_EQ(0, Controller(columns)->GetTopRecordIndex());
}

TEST_F(GridCardViewController, ALineOfCardsIsOneUnitInLines) {
  TqvGridCardView* lines = AddLinesView(40);
  // Four cards in a line, so one scroll unit in lines is four records.
  ASSERT_EQ(4, Controller(lines)->GetScrollRecordCount());
  Integer position = 0;
  Controller(lines)->Scroll(sbVertical, scLineDown, position);
  EXPECT_EQ(4, Controller(lines)->GetTopRecordIndex());
  EXPECT_EQ(4, position);
}

TEST_F(GridCardViewController, APageSkipsTheFullyShownCards) {
  TqvGridCardView* view = AddColumnsView();
  // The visible record count leaves out the partly shown fourth column, so a page down moves the
  // top record by exactly the cards that were shown whole.
  const Integer visible = view->GetViewInfo()->GetVisibleRecordCount();
  ASSERT_GT(visible, 0);
  Integer position = 0;
  Controller(view)->Scroll(sbHorizontal, scPageDown, position);
  EXPECT_EQ(visible, Controller(view)->GetTopRecordIndex());
  Controller(view)->Scroll(sbHorizontal, scPageUp, position);
  EXPECT_EQ(0, Controller(view)->GetTopRecordIndex());
}

struct TCardThumbCase {
  const char* Name;
  bool GridMode;
  TScrollCode Code;
  // Whether the scroll should move the top record to the position 12 that the test passes in.
  bool Moves;
};

class GridCardViewThumb : public GridCardViewController, public ::testing::WithParamInterface<TCardThumbCase> {
 protected:
  TqvGridCardView* AddThumbView(bool AGridMode) {
    // Without grid mode the ordinary columns view is used; in grid mode a view is built on its own
    // child level.
    if (!AGridMode) return AddColumnsView();
    auto* level = New<TqvGridLevel>(FForm);
    FGrid->GetRootLevel()->AddChild(level);
    auto* view = New<TGridModeCardView>(FForm);
    level->SetGridView(view);
    TqvGridCardViewRow* row = view->CreateRow();
    view->GetDataController()->ChangeValueTypeClass(row->GetIndex(), TqvStringValueType::Class());
    SetCardRecords(view, 40);
    // Grid mode is switched on only after the 40 records are loaded; IsGridMode then reports true,
    // which the test asserts.
    static_cast<TCardGridModeDataController*>(view->GetDataController())->GridMode = true;
    view->GetOptionsView()->SetCardWidth(60);
    Relayout(view);
    return view;
  }
};

TEST_P(GridCardViewThumb, MovesWhileTrackingOnlyWithoutGridMode) {
  const TCardThumbCase& c = GetParam();
  TqvGridCardView* view = AddThumbView(c.GridMode);
  ASSERT_EQ(c.GridMode, view->GetDataController()->IsGridMode());
  // Position 12 is sent in; the top record either moves there or stays at 0, and either way
  // position is rewritten to the bar's real position.
  Integer position = 12;
  Controller(view)->Scroll(sbHorizontal, c.Code, position);
  EXPECT_EQ(c.Moves ? 12 : 0, Controller(view)->GetTopRecordIndex());
  ASSERT_EQ(40, view->GetViewData()->GetRecordCount());
  EXPECT_EQ(Controller(view)->GetScrollBarPos(), position) << "the bar shows where the view is";
}

// Without grid mode the thumb moves the view while it is dragged (scTrack) and not on release; in
// grid mode it is the other way round; scEndScroll never moves it.
INSTANTIATE_TEST_SUITE_P(Scroll, GridCardViewThumb,
                         ::testing::Values(TCardThumbCase{"TrackWithoutGridMode", false, scTrack, true},
                                           TCardThumbCase{"ReleaseWithoutGridMode", false, scPosition, false},
                                           TCardThumbCase{"TrackInGridMode", true, scTrack, false},
                                           TCardThumbCase{"ReleaseInGridMode", true, scPosition, true},
                                           TCardThumbCase{"EndScrollNeverMoves", false, scEndScroll, false}),
                         TCaseNameFromDescription());

class GridCardViewGridModeBuffer : public GridCardViewThumb {
 protected:
  // Runs a pending buffer update; the adjustments made so far.
  Integer SettledAdjustments(TqvGridCardView* AView) {
    // Fires any pending buffer-count update, so nothing stays pending and the count read below
    // already includes it.
    RunGridModeBufferTimer();
    EXPECT_FALSE(Controller(AView)->IsGridModeBufferCountUpdatePending());
    return static_cast<TCardGridModeDataController*>(AView->GetDataController())->Adjustments;
  }
};

TEST_F(GridCardViewGridModeBuffer, FollowsTheCardHeightOnly) {
  TqvGridCardView* view = AddThumbView(true);
  // The count is read after the first layout has settled, so only the changes below are counted.
  const Integer before = SettledAdjustments(view);
  // Separator colour and width leave the card height as it is, so no buffer update may be pending
  // after the relayout.
  view->GetOptionsView()->SetSeparatorColor(clRed);
  view->GetOptionsView()->SetSeparatorWidth(5);
  Relayout(view);
  EXPECT_FALSE(Controller(view)->IsGridModeBufferCountUpdatePending()) << "the cards kept their height";
  const Integer height = view->GetViewInfo()->GetCardsViewInfo()->GetCommonCardHeight();
  // A border of 10 changes the common card height, which marks an update as pending; settling it
  // adds exactly one adjustment.
  view->GetOptionsView()->SetCardBorderWidth(10);
  Relayout(view);
  ASSERT_NE(height, view->GetViewInfo()->GetCardsViewInfo()->GetCommonCardHeight());
  EXPECT_TRUE(Controller(view)->IsGridModeBufferCountUpdatePending());
  EXPECT_EQ(before + 1, SettledAdjustments(view));
}

// ---------------------------------------------------------------------------------------------
// Keys in columns of cards

TEST_F(GridCardViewController, RightAtTheLastWholeColumnScrollsAndKeepsTheHeight) {
  TqvGridCardView* view = AddColumnsView();
  TqvGridCardsViewInfo* cards = Cards(view);
  const Integer perColumn = static_cast<Integer>(cards->GetColumn(0).size());
  // The index of the last column shown whole; the test needs a partly shown column after it.
  const Integer edge = cards->GetVisibleColumnCount() - 1;
  ASSERT_GE(edge, 1);
  ASSERT_GT(cards->GetColumnCount(), edge + 1) << "a partly shown column follows";
  // The second card of that column; for example 4 cards per column and three whole columns give
  // edge 2 and start 9.
  const Integer start = edge * perColumn + 1;
  Focus(view, start);
  const Integer y = FocusedCard(view)->GetBounds().Top;
  // Right at the last whole column scrolls one column, so the top becomes perColumn; the focus
  // moves by perColumn (9 to 13), stays at the same height and is again in column edge.
  Press(VK_RIGHT);
  EXPECT_EQ(perColumn, Controller(view)->GetTopRecordIndex()) << "one column scrolled";
  EXPECT_EQ(start + perColumn, Controller(view)->GetFocusedRowIndex());
  ASSERT_NE(nullptr, FocusedCard(view));
  EXPECT_EQ(y, FocusedCard(view)->GetBounds().Top);
  EXPECT_EQ(edge, Cards(view)->FindColumn(FocusedCard(view)));
}

TEST_F(GridCardViewController, LeftAndRightInsideTheViewKeepTheHeight) {
  TqvGridCardView* view = AddColumnsView();
  const Integer perColumn = static_cast<Integer>(Cards(view)->GetColumn(0).size());
  // Inside the view, Left and Right move by one column (perColumn + 2 to 2 and back) without
  // scrolling.
  Focus(view, perColumn + 2);
  Press(VK_LEFT);
  EXPECT_EQ(2, Controller(view)->GetFocusedRowIndex());
  Press(VK_RIGHT);
  EXPECT_EQ(perColumn + 2, Controller(view)->GetFocusedRowIndex());
  EXPECT_EQ(0, Controller(view)->GetTopRecordIndex());
}

TEST_F(GridCardViewController, LeftAtTheFirstColumnScrollsBack) {
  TqvGridCardView* view = AddColumnsView();
  const Integer perColumn = static_cast<Integer>(Cards(view)->GetColumn(0).size());
  // The view starts two columns in, with the focus in its first column, so Left must scroll back
  // one column and move the focus by perColumn.
  Controller(view)->SetTopRecordIndex(2 * perColumn);
  Focus(view, 2 * perColumn + 1);
  Press(VK_LEFT);
  EXPECT_EQ(perColumn, Controller(view)->GetTopRecordIndex());
  EXPECT_EQ(perColumn + 1, Controller(view)->GetFocusedRowIndex());
}

TEST_F(GridCardViewController, RightInTheLastColumnOfAllDoesNothing) {
  TqvGridCardView* view = AddColumnsView(2, 40);
  // End focuses the last of the 40 records; Right there changes neither the focus nor the top
  // record.
  Press(VK_END);
  ASSERT_EQ(39, Controller(view)->GetFocusedRowIndex());
  const Integer top = Controller(view)->GetTopRecordIndex();
  Press(VK_RIGHT);
  EXPECT_EQ(39, Controller(view)->GetFocusedRowIndex());
  EXPECT_EQ(top, Controller(view)->GetTopRecordIndex());
}

TEST_F(GridCardViewController, ACardTallerThanTheViewIsTheOnlyColumnYetLeftAndRightMove) {
  // Thirty rows make each card taller than the view, so only one column is visible; Right and Left
  // still move to the next and the previous card.
  TqvGridCardView* view = AddKeyCardView(30, 10);
  Relayout(view);
  ASSERT_EQ(1, Cards(view)->GetVisibleColumnCount());
  Focus(view, 0);
  Press(VK_RIGHT);
  EXPECT_EQ(1, Controller(view)->GetFocusedRowIndex());
  Press(VK_LEFT);
  EXPECT_EQ(0, Controller(view)->GetFocusedRowIndex());
}

// ---------------------------------------------------------------------------------------------
// Keys in lines of cards

TEST_F(GridCardViewController, DownGoesOneLineOnScrollingWhenTheCardIsNotShown) {
  TqvGridCardView* view = AddLinesView(11);
  ASSERT_EQ(4, Controller(view)->GetScrollRecordCount());
  ASSERT_EQ(8, Cards(view)->GetVisibleCount()) << "two whole lines";
  Focus(view, 5);
  // Down from 5 goes to 9 in the third line, which is not shown whole, so the view scrolls first
  // and then shows record 9.
  Press(VK_DOWN);
  EXPECT_EQ(9, Controller(view)->GetFocusedRowIndex());
  EXPECT_GT(Controller(view)->GetTopRecordIndex(), 0) << "scrolled first";
  EXPECT_TRUE(view->GetViewData()->GetRecord(9)->GetVisible());
  // Down from 9 would reach 13, which does not exist, so the focus stays at 9 rather than going to
  // the last record, 10.
  Press(VK_DOWN);
  EXPECT_EQ(9, Controller(view)->GetFocusedRowIndex()) << "row 13 does not exist";
  Press(VK_UP);
  EXPECT_EQ(5, Controller(view)->GetFocusedRowIndex());
  Press(VK_UP);
  EXPECT_EQ(1, Controller(view)->GetFocusedRowIndex());
  // Up in the first line keeps the focus at 1, and by then the view is back at the top.
  Press(VK_UP);
  EXPECT_EQ(1, Controller(view)->GetFocusedRowIndex());
  EXPECT_EQ(0, Controller(view)->GetTopRecordIndex());
}

// ---------------------------------------------------------------------------------------------
// Keys of both directions, from a focused record

struct TCardKeyCase {
  // The case name; the parameter tables pass TCaseNameFromDescription to name each case.
  const char* Name;
  TqvGridCardViewLayoutDirection Direction;
  Integer Start;  // -1: nothing focused
  BYTE Key;
  // The shift state passed to Press together with Key.
  unsigned Shift;
  Integer Expected;
};

class GridCardViewKeys : public GridCardViewController, public ::testing::WithParamInterface<TCardKeyCase> {};

TEST_P(GridCardViewKeys, MoveTheFocusedRecord) {
  const TCardKeyCase& c = GetParam();
  TqvGridCardView* view = c.Direction == ldVertical ? AddLinesView(11) : AddColumnsView(2, 11);
  // With -1 nothing is focused, and the assertion checks that a new view starts with no focused
  // record.
  if (c.Start != -1) Focus(view, c.Start);
  ASSERT_EQ(c.Start, Controller(view)->GetFocusedRowIndex());
  Press(c.Key, c.Shift);
  EXPECT_EQ(c.Expected, Controller(view)->GetFocusedRowIndex());
}

// In columns Up and Down move one card; in lines Left and Right do. With no focus, the forward key
// goes to the last record (10) and the backward key to the first (0). Shift does not change Home
// while CellSelect is off.
INSTANTIATE_TEST_SUITE_P(
    Keys, GridCardViewKeys,
    ::testing::Values(TCardKeyCase{"ColumnsDownIsTheNextCard", ldHorizontal, 3, VK_DOWN, 0, 4},
                      TCardKeyCase{"ColumnsUpIsThePreviousCard", ldHorizontal, 3, VK_UP, 0, 2},
                      TCardKeyCase{"ColumnsUpAtTheFirstCardStays", ldHorizontal, 0, VK_UP, 0, 0},
                      TCardKeyCase{"ColumnsHome", ldHorizontal, 6, VK_HOME, 0, 0},
                      TCardKeyCase{"ColumnsEnd", ldHorizontal, 2, VK_END, 0, 10},
                      TCardKeyCase{"ColumnsRightWithoutFocusGoesToTheLast", ldHorizontal, -1, VK_RIGHT, 0, 10},
                      TCardKeyCase{"ColumnsLeftWithoutFocusGoesToTheFirst", ldHorizontal, -1, VK_LEFT, 0, 0},
                      TCardKeyCase{"LinesRightIsTheNextCard", ldVertical, 3, VK_RIGHT, 0, 4},
                      TCardKeyCase{"LinesLeftIsThePreviousCard", ldVertical, 4, VK_LEFT, 0, 3},
                      TCardKeyCase{"LinesHome", ldVertical, 7, VK_HOME, 0, 0},
                      TCardKeyCase{"LinesEnd", ldVertical, 1, VK_END, 0, 10},
                      TCardKeyCase{"LinesDownWithoutFocusGoesToTheLast", ldVertical, -1, VK_DOWN, 0, 10},
                      TCardKeyCase{"LinesUpWithoutFocusGoesToTheFirst", ldVertical, -1, VK_UP, 0, 0},
                      TCardKeyCase{"ShiftDoesNotChangeHome", ldVertical, 7, VK_HOME, ksShift, 0}),
    TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Cell keys

// Rows A, B (a caption row) and C; CellSelect on.
class GridCardViewCellKeys : public GridCardViewController {
 protected:
  TqvGridCardView* AddCellView(TqvGridCardViewLayoutDirection ADirection = ldHorizontal) {
    // AddLinesView makes only two rows, so in lines a third row C is added to match the three rows
    // of the columns view.
    TqvGridCardView* view = ADirection == ldVertical ? AddLinesView(11) : AddColumnsView(3, 11);
    if (ADirection == ldVertical) {
      TqvGridCardViewRow* row = view->CreateRow();
      row->SetCaption("C");
      view->GetDataController()->ChangeValueTypeClass(row->GetIndex(), TqvStringValueType::Class());
    }
    // Row 1 becomes a caption row, so the cell keys skip item 1 and only items 0 and 2 can be
    // focused.
    view->GetRow(1)->SetKind(rkCaption);
    view->GetOptionsSelection()->SetCellSelect(true);
    Relayout(view);
    return view;
  }
  static Integer FocusedItem(TqvGridCardView* AView) { return Controller(AView)->GetFocusedItemIndex(); }
  void FocusCell(TqvGridCardView* AView, Integer ARecord, Integer AItem) {
    Focus(AView, ARecord);
    // The item is set after the record is focused; -1 leaves the record with no focused row.
    Controller(AView)->SetFocusedItemIndex(AItem);
  }
};

struct TCardCellKeyCase {
  const char* Name;
  TqvGridCardViewLayoutDirection Direction;
  Integer StartRecord, StartItem;
  BYTE Key;
  unsigned Shift;
  Integer ExpectedRecord, ExpectedItem;
};

class GridCardViewCellKeyTable : public GridCardViewCellKeys, public ::testing::WithParamInterface<TCardCellKeyCase> {};

TEST_P(GridCardViewCellKeyTable, MoveBetweenTheRowsOfACardAndOnToTheNext) {
  const TCardCellKeyCase& c = GetParam();
  TqvGridCardView* view = AddCellView(c.Direction);
  FocusCell(view, c.StartRecord, c.StartItem);
  ASSERT_EQ(c.StartItem, FocusedItem(view));
  Press(c.Key, c.Shift);
  EXPECT_EQ(c.ExpectedRecord, Controller(view)->GetFocusedRowIndex());
  EXPECT_EQ(c.ExpectedItem, FocusedItem(view));
}

// Down from item 0 goes to item 2, and after item 2 it goes to item 0 of the next card; Up goes
// back the same way. Home and End pick the first and last row of the card, and with Shift they
// pick the first and last record while keeping the item. In lines Right keeps the item and moves
// to the next card.
INSTANTIATE_TEST_SUITE_P(
    Cells, GridCardViewCellKeyTable,
    ::testing::Values(TCardCellKeyCase{"DownSkipsTheCaptionRow", ldHorizontal, 2, 0, VK_DOWN, 0, 2, 2},
                      TCardCellKeyCase{"DownAfterTheLastRowIsTheNextCard", ldHorizontal, 2, 2, VK_DOWN, 0, 3, 0},
                      TCardCellKeyCase{"UpBeforeTheFirstRowIsThePreviousCard", ldHorizontal, 2, 0, VK_UP, 0, 1, 2},
                      TCardCellKeyCase{"UpSkipsTheCaptionRow", ldHorizontal, 2, 2, VK_UP, 0, 2, 0},
                      TCardCellKeyCase{"DownInTheLastCardStays", ldHorizontal, 10, 2, VK_DOWN, 0, 10, 2},
                      TCardCellKeyCase{"UpInTheFirstCardStays", ldHorizontal, 0, 0, VK_UP, 0, 0, 0},
                      TCardCellKeyCase{"HomeIsTheFirstRow", ldHorizontal, 4, 2, VK_HOME, 0, 4, 0},
                      TCardCellKeyCase{"EndIsTheLastRow", ldHorizontal, 4, 0, VK_END, 0, 4, 2},
                      TCardCellKeyCase{"ShiftHomeIsTheFirstRecord", ldHorizontal, 4, 2, VK_HOME, ksShift, 0, 2},
                      TCardCellKeyCase{"ShiftEndIsTheLastRecord", ldHorizontal, 4, 0, VK_END, ksShift, 10, 0},
                      TCardCellKeyCase{"LinesDownIntoTheNextCard", ldVertical, 5, 2, VK_DOWN, 0, 6, 0},
                      TCardCellKeyCase{"LinesRightIsTheNextCard", ldVertical, 5, 2, VK_RIGHT, 0, 6, 2}),
    TCaseNameFromDescription());

TEST_F(GridCardViewCellKeys, EscapeLeavesTheRowAndF2TakesTheFirstAgain) {
  TqvGridCardView* view = AddCellView();
  FocusCell(view, 3, 2);
  // Escape clears the focused row and keeps the record; F2 then focuses item 0 of the same record.
  Press(VK_ESCAPE);
  EXPECT_EQ(-1, FocusedItem(view));
  EXPECT_EQ(3, Controller(view)->GetFocusedRowIndex());
  Press(VK_F2);
  EXPECT_EQ(0, FocusedItem(view));
  EXPECT_EQ(3, Controller(view)->GetFocusedRowIndex());
}

TEST_F(GridCardViewCellKeys, WithoutAFocusedRowUpAndDownMoveBetweenCards) {
  TqvGridCardView* view = AddCellView();
  // With no focused row, Down moves to the next card as it does without CellSelect and leaves the
  // item at -1.
  FocusCell(view, 3, -1);
  Press(VK_DOWN);
  EXPECT_EQ(4, Controller(view)->GetFocusedRowIndex());
  EXPECT_EQ(-1, FocusedItem(view));
}

// ---------------------------------------------------------------------------------------------
// Multi-selection keys

struct TCardMultiSelectKeyCase {
  const char* Name;
  Word Key;
  bool CellSelect;
  bool ItemFocused;
  // Passed as the third argument of IsMultiSelectKey: whether the key moved the focus to another
  // record.
  bool RecordChanged;
  bool Expected;
};

class GridCardViewMultiSelectKeys : public GridCardViewController,
                                    public ::testing::WithParamInterface<TCardMultiSelectKeyCase> {};

TEST_P(GridCardViewMultiSelectKeys, FollowTheRowsOfACard) {
  const TCardMultiSelectKeyCase& c = GetParam();
  TqvGridCardView* view = AddColumnsView(2, 5);
  view->GetOptionsSelection()->SetCellSelect(c.CellSelect);
  Focus(view, 1);
  Controller(view)->SetFocusedItemIndex(c.ItemFocused ? 0 : -1);
  // The shift state is passed as 0; only the key, CellSelect, the focused item and RecordChanged
  // differ between cases.
  EXPECT_EQ(c.Expected, Controller(view)->IsMultiSelectKey(c.Key, 0, c.RecordChanged));
}

// Left, Right and Space extend the selection in every case shown. Down and End do not while they
// move between the rows of one card; Down does once it reaches another card, and Home does when no
// row is focused. Other keys never do.
INSTANTIATE_TEST_SUITE_P(
    Selection, GridCardViewMultiSelectKeys,
    ::testing::Values(TCardMultiSelectKeyCase{"Left", VK_LEFT, true, true, false, true},
                      TCardMultiSelectKeyCase{"Right", VK_RIGHT, false, false, false, true},
                      TCardMultiSelectKeyCase{"DownBetweenRecords", VK_DOWN, false, false, false, true},
                      TCardMultiSelectKeyCase{"DownBetweenRows", VK_DOWN, true, true, false, false},
                      TCardMultiSelectKeyCase{"DownIntoTheNextCard", VK_DOWN, true, true, true, true},
                      TCardMultiSelectKeyCase{"HomeWithoutAFocusedRow", VK_HOME, true, false, false, true},
                      TCardMultiSelectKeyCase{"EndBetweenRows", VK_END, true, true, false, false},
                      TCardMultiSelectKeyCase{"Space", VK_SPACE, true, true, false, true},
                      TCardMultiSelectKeyCase{"OtherKey", 'X', false, false, false, false}),
    TCaseNameFromDescription());

}  // namespace
