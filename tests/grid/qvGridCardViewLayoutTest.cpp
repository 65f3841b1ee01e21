// The card view's layout: card heights, caption and data widths (a wide border never yields
// negative widths), rows stacked in a card, cards in columns or lines with the visible counts,
// and the card border painted.
#include <string>

#include "grid/qvGridCardView.h"
#include "qvGridCardViewTestSupport.h"
#include "support/CaseNames.h"

namespace {

class GridCardViewLayout : public TGridCardViewTest {
 protected:
  TqvGridCardsViewInfo* Cards(TqvGridCardView* AView) { return AView->GetViewInfo()->GetCardsViewInfo(); }
  TqvGridCardViewInfo* Card(TqvGridCardView* AView, Integer AIndex) {
    // The card built for record AIndex; it can be null, which the tests assert before using it.
    return static_cast<TqvGridCardViewInfo*>(Cards(AView)->GetMadeItem(AIndex));
  }
  TRect Client(TqvGridCardView* AView) { return AView->GetViewInfo()->GetClientBounds(); }
};

TEST_F(GridCardViewLayout, WithoutRecordsThereIsNoColumnButACardHeight) {
  TqvGridCardView* view = AddCardView(3, 0);
  Relayout(view);
  EXPECT_EQ(0, Cards(view)->GetColumnCount());
  EXPECT_EQ(0, Cards(view)->GetPartVisibleCount());
  EXPECT_EQ(0, Cards(view)->GetVisibleCount());
  // With no records there are no columns, yet a card height is still computed: more than a 2-pixel
  // border on each side plus three rows of 4 pixels, that is more than 16.
  EXPECT_GT(Cards(view)->GetCommonCardHeight(), 2 * 2 + 3 * 4) << "the border and three rows of text";
}

TEST_F(GridCardViewLayout, EveryCardIsAsHighAsTheBorderAndItsRows) {
  TqvGridCardView* view = AddCardView(3, 2);
  view->GetOptionsView()->SetCardBorderWidth(5);
  Relayout(view);
  TqvGridCardViewInfo* card = Card(view, 0);
  ASSERT_NE(nullptr, card);
  Integer rows = 0;
  for (Integer i = 0; i < card->GetRowCount(); ++i) rows += card->GetRow(i)->GetHeight();
  // The card height is twice the border plus the sum of the row heights; with a border of 5 and
  // rows of 17, 17 and 17 that is 10 + 51 = 61.
  EXPECT_EQ(2 * 5 + rows, Cards(view)->GetCommonCardHeight());
  EXPECT_EQ(Cards(view)->GetCommonCardHeight(), card->GetBounds().Height());
  // The card width is not set here, and the card is 200 wide.
  EXPECT_EQ(200, card->GetBounds().Width());
}

TEST_F(GridCardViewLayout, RowsAreStackedInsideTheBorder) {
  TqvGridCardView* view = AddCardView(3, 1);
  view->GetOptionsView()->SetCardBorderWidth(4);
  Relayout(view);
  TqvGridCardViewInfo* card = Card(view, 0);
  ASSERT_NE(nullptr, card);
  const TRect bounds = card->GetBounds();
  // Rows start 4 pixels below the top, each starts where the previous one ends, and the last one
  // ends 4 pixels above the bottom.
  Integer top = bounds.Top + 4;
  for (Integer i = 0; i < card->GetRowCount(); ++i) {
    const TRect row = card->GetRow(i)->GetBounds();
    EXPECT_EQ(top, row.Top) << "row " << i;
    EXPECT_EQ(bounds.Left + 4, row.Left);
    EXPECT_EQ(bounds.Right - 4, row.Right);
    // The bounds and the cell found by item give the same row bounds and data view info as the
    // card's own row list.
    EXPECT_EQ(row, card->GetCellBoundsForItem(view->GetVisibleRow(i)));
    EXPECT_EQ(card->GetRow(i)->GetDataViewInfo(), card->GetCellViewInfoByItem(view->GetVisibleRow(i)));
    top = row.Bottom;
  }
  EXPECT_EQ(bounds.Bottom - 4, top);
}

TEST_F(GridCardViewLayout, AHiddenRowHasNoCell) {
  TqvGridCardView* view = AddCardView(2, 1);
  view->GetRow(1)->SetVisible(false);
  Relayout(view);
  TqvGridCardViewInfo* card = Card(view, 0);
  ASSERT_NE(nullptr, card);
  // A hidden row is not laid out: the card has one row, and looking up the hidden one gives null
  // and an empty rect.
  EXPECT_EQ(1, card->GetRowCount());
  EXPECT_EQ(nullptr, card->GetCellViewInfoByItem(view->GetRow(1)));
  EXPECT_TRUE(card->GetCellBoundsForItem(view->GetRow(1)).IsEmpty());
}

struct TCardWidthCase {
  const char* Name;
  Integer CaptionWidth;
  Integer CardWidth;
  Integer Border;
  Integer ExpectedCaption;
  Integer ExpectedData;
};

class GridCardViewWidths : public GridCardViewLayout, public ::testing::WithParamInterface<TCardWidthCase> {};

// The content width is the card width minus twice the border, never less than 0; the caption takes
// its width up to that and the data gets the rest.
TEST_P(GridCardViewWidths, CaptionAndDataShareTheContentWidth) {
  const TCardWidthCase& c = GetParam();
  TqvGridCardView* view = AddCardView(2, 1);
  view->GetOptionsView()->SetCaptionWidth(c.CaptionWidth);
  view->GetOptionsView()->SetCardWidth(c.CardWidth);
  view->GetOptionsView()->SetCardBorderWidth(c.Border);
  Relayout(view);
  TqvGridCardViewInfo* card = Card(view, 0);
  ASSERT_NE(nullptr, card);
  EXPECT_EQ(c.ExpectedCaption, card->GetCaptionWidth());
  EXPECT_EQ(c.ExpectedData, card->GetDataWidth());
  for (Integer i = 0; i < card->GetRowCount(); ++i) {
    TqvGridCardRowViewInfo* row = card->GetRow(i);
    EXPECT_EQ(c.ExpectedCaption, row->GetCaptionViewInfo()->GetBounds().Width());
    EXPECT_EQ(c.ExpectedData, row->GetDataViewInfo()->GetBounds().Width());
    EXPECT_GE(row->GetBounds().Width(), 0);
    EXPECT_GE(row->GetBounds().Height(), 0);
  }
  const TRect content = card->GetRecordContentBounds();
  EXPECT_GE(content.Width(), 0);
  EXPECT_GE(content.Height(), 0);
}

// 200 - 4 = 196, so a caption of 500 is cut to 196 and the data gets 0, while a caption of 50
// leaves 146. 40 - 60 would be negative and becomes 0. 40 - 38 = 2 limits a caption of 50 to 2.
INSTANTIATE_TEST_SUITE_P(
    Cards, GridCardViewWidths,
    ::testing::Values(TCardWidthCase{"CaptionWiderThanTheCard", 500, 200, 2, 196, 0},
                      TCardWidthCase{"FixedCaption", 50, 200, 2, 50, 146},
                      TCardWidthCase{"BorderWiderThanHalfTheCard", 0, 40, 30, 0, 0},
                      TCardWidthCase{"FixedCaptionInABorderWiderThanHalfTheCard", 10, 40, 30, 0, 0},
                      TCardWidthCase{"BorderLeavingTwoPixels", 50, 40, 19, 2, 0}),
    TCaseNameFromDescription());

TEST_F(GridCardViewLayout, AnAutomaticCaptionWidthFitsTheWidestShownCaption) {
  TqvGridCardView* view = AddCardView(2, 1);
  view->GetRow(1)->SetCaption("A much longer caption");
  Relayout(view);
  TqvGridCardViewInfo* card = Card(view, 0);
  ASSERT_NE(nullptr, card);
  const Integer longer = card->GetRow(1)->GetCaptionViewInfo()->CalculateTextWidth();
  EXPECT_GT(longer, card->GetRow(0)->GetCaptionViewInfo()->CalculateTextWidth());
  // The automatic caption width is the widest shown caption's text plus 2; once row 1's caption is
  // hidden, row 0's caption sets the width again.
  EXPECT_EQ(longer + 2, card->GetCaptionWidth());
  view->GetRow(1)->GetOptions()->SetShowCaption(false);
  Relayout(view);
  card = Card(view, 0);
  EXPECT_EQ(card->GetRow(0)->GetCaptionViewInfo()->CalculateTextWidth() + 2, card->GetCaptionWidth())
      << "a hidden caption does not count";
}

TEST_F(GridCardViewLayout, ARowWithoutCaptionSpansTheCardAndNamesAnEmptyValue) {
  TqvGridCardView* view = AddCardView(2, 1);
  view->GetDataController()->SetValue(0, 1, Variant(String()));
  view->GetRow(1)->GetOptions()->SetShowCaption(false);
  Relayout(view);
  TqvGridCardViewInfo* card = Card(view, 0);
  ASSERT_NE(nullptr, card);
  TqvGridCardRowViewInfo* row = card->GetRow(1);
  // Without a caption the row's data spans the whole content width, and the empty value is shown
  // as the text "<B>".
  EXPECT_EQ(0, row->GetCaptionViewInfo()->GetBounds().Width());
  EXPECT_EQ(card->GetContentWidth(), row->GetDataViewInfo()->GetBounds().Width());
  EXPECT_EQ("<B>", row->GetDataViewInfo()->GetText());
  EXPECT_EQ("r0c0", card->GetRow(0)->GetDataViewInfo()->GetText()) << "a value shows as it is";
}

struct TCaptionTextCase {
  const char* Name;
  char Separator;
  const char* Expected;
};

class GridCardViewCaptionText : public GridCardViewLayout, public ::testing::WithParamInterface<TCaptionTextCase> {};

TEST_P(GridCardViewCaptionText, TheSeparatorFollowsTheCaption) {
  TqvGridCardView* view = AddCardView(1, 1);
  view->GetOptionsView()->SetCaptionSeparator(GetParam().Separator);
  Relayout(view);
  ASSERT_NE(nullptr, Card(view, 0));
  EXPECT_EQ(GetParam().Expected, Card(view, 0)->GetRow(0)->GetCaptionViewInfo()->GetText());
}

INSTANTIATE_TEST_SUITE_P(Cards, GridCardViewCaptionText,
                         ::testing::Values(TCaptionTextCase{"Colon", ':', "A:"}, TCaptionTextCase{"Equals", '=', "A="},
                                           TCaptionTextCase{"None", '\0', "A"}),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Cards in columns and lines

struct TPlacement {
  Integer Cards;
  // The number of columns that hold at least one card.
  Integer Columns;
  // Cards shown whole; a card in column 0 counts even when it is wider than the view.
  Integer FullyVisible;
};

// Where the cards of AView go by the rules of the horizontal direction, from the card height.
TPlacement ExpectedHorizontal(const TRect& AClient, Integer ARecordCount, Integer ACardWidth, Integer ASeparator,
                              Integer AHeight) {
  const Integer top = AClient.Top + 7, bottom = AClient.Bottom - 7;
  TPlacement p{0, 0, 0};
  Integer column = 0, x = AClient.Left + 7, y = top;
  for (Integer i = 0; i < ARecordCount; ++i) {
    if (i > 0 && y + AHeight > bottom) {
      x += ACardWidth + 14 + ASeparator;
      // A column that would start at or after the right edge is not made, so its cards are not
      // counted at all.
      if (x >= AClient.Right) break;
      ++column;
      y = top;
    }
    ++p.Cards;
    if (x + ACardWidth <= AClient.Right || column == 0) ++p.FullyVisible;
    y += AHeight + 7;
  }
  // The last column index plus one, or 0 when there are no records.
  p.Columns = p.Cards > 0 ? column + 1 : 0;
  return p;
}

struct THorizontalCase {
  const char* Name;
  Integer Rows;
  Integer Records;
  Integer CardWidth;
  Integer SeparatorWidth;
};

class GridCardViewHorizontal : public GridCardViewLayout, public ::testing::WithParamInterface<THorizontalCase> {};

TEST_P(GridCardViewHorizontal, ColumnsFillTopToBottomAndAPartlyShownColumnIsNotCounted) {
  const THorizontalCase& c = GetParam();
  TqvGridCardView* view = AddCardView(c.Rows, c.Records);
  view->GetOptionsView()->SetCardWidth(c.CardWidth);
  view->GetOptionsView()->SetSeparatorWidth(c.SeparatorWidth);
  Relayout(view);
  TqvGridCardsViewInfo* cards = Cards(view);
  const TRect client = Client(view);
  const Integer height = cards->GetCommonCardHeight();
  const TPlacement expected = ExpectedHorizontal(client, c.Records, c.CardWidth, c.SeparatorWidth, height);
  EXPECT_EQ(expected.Cards, cards->GetPartVisibleCount());
  EXPECT_EQ(expected.Columns, cards->GetColumnCount());
  EXPECT_EQ(expected.FullyVisible, cards->GetVisibleCount());
  for (Integer column = 0; column < cards->GetColumnCount(); ++column) {
    const auto& list = cards->GetColumn(column);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(client.Left + 7 + column * (c.CardWidth + 14 + c.SeparatorWidth), list[0]->GetBounds().Left);
    EXPECT_EQ(client.Top + 7, list[0]->GetBounds().Top);
    for (size_t i = 1; i < list.size(); ++i) {
      EXPECT_EQ(list[i - 1]->GetBounds().Bottom + 7, list[i]->GetBounds().Top);
      // Every card after the first in a column must end within the bottom margin.
      EXPECT_LE(list[i]->GetBounds().Bottom, client.Bottom - 7) << "only a column's first card may stick out";
    }
  }
  for (Integer i = 0; i < cards->GetPartVisibleCount(); ++i) EXPECT_TRUE(Card(view, i)->GetVisible()) << i;
}

// Twenty rows make the cards taller than the view, so each column holds one card; cards of 400 are
// wider than the view yet still counted in column 0.
INSTANTIATE_TEST_SUITE_P(Cards, GridCardViewHorizontal,
                         ::testing::Values(THorizontalCase{"OneCard", 2, 1, 200, 2},
                                           THorizontalCase{"ColumnsOfNarrowCards", 2, 40, 60, 2},
                                           THorizontalCase{"WideSeparators", 1, 40, 50, 20},
                                           THorizontalCase{"CardsWiderThanTheView", 2, 10, 400, 2},
                                           THorizontalCase{"OverTallCards", 20, 3, 100, 0}),
                         TCaseNameFromDescription());

TEST_F(GridCardViewLayout, AnOverTallCardStaysAloneInItsColumnAndCountsAsVisible) {
  TqvGridCardView* view = AddCardView(20, 2);
  view->GetOptionsView()->SetCardWidth(100);
  Relayout(view);
  TqvGridCardsViewInfo* cards = Cards(view);
  // Each card is taller than the client area, so each of the two cards is alone in a column and
  // both count as visible.
  ASSERT_GT(cards->GetCommonCardHeight(), Client(view).Height());
  ASSERT_EQ(2, cards->GetColumnCount());
  EXPECT_EQ(1u, cards->GetColumn(0).size());
  EXPECT_EQ(2, cards->GetVisibleCount());
}

TEST_F(GridCardViewLayout, VerticalLinesFillLeftToRightAndALaterLineMustFitWhole) {
  TqvGridCardView* view = AddCardView(3, 30);
  view->SetLayoutDirection(ldVertical);
  view->GetOptionsView()->SetCardWidth(60);
  Relayout(view);
  TqvGridCardsViewInfo* cards = Cards(view);
  const TRect client = Client(view);
  const Integer height = cards->GetCommonCardHeight();
  // Cards per line: the width without the two 7-pixel margins, plus one gap, divided by 67 (card
  // and gap), at least one; a width of 400 gives 393 / 67 = 5.
  const Integer perLine = std::max<Integer>(1, (client.Width() - 14 + 7) / (60 + 7));
  EXPECT_EQ(perLine, cards->GetColumnCount());
  Integer fullLines = 0;
  // Lines are height + 16 apart, and a line counts only if it fits whole.
  for (Integer y = client.Top + 7; y + height <= client.Bottom; y += height + 14 + 2) ++fullLines;
  EXPECT_EQ(std::max<Integer>(1, fullLines) * perLine, cards->GetVisibleCount());
  // A partly shown later line is not counted as part visible, so both counts match.
  EXPECT_EQ(cards->GetVisibleCount(), cards->GetPartVisibleCount());
  for (Integer p = 0; p < cards->GetColumnCount(); ++p)
    EXPECT_EQ(client.Left + 7 + p * 67, cards->GetColumn(p)[0]->GetBounds().Left);
}

// ---------------------------------------------------------------------------------------------
// Painting

TEST_F(GridCardViewLayout, TheCardBorderIsPaintedInItsStyle) {
  TqvGridCardView* view = AddCardView(2, 2);
  view->GetOptionsView()->SetCardBorderWidth(3);
  // A red card border 3 pixels wide, so pixels just inside the card edges must be red.
  TqvStyle* style = New<TqvStyle>(FForm);
  style->SetColor(clRed);
  view->GetStyles()->SetCardBorder(style);
  Relayout(view);
  TqvGridCardViewInfo* card = Card(view, 0);
  ASSERT_NE(nullptr, card);
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  const TRect bounds = card->GetBounds();
  auto pixel = [&](Integer X, Integer Y) { return bitmap->GetCanvas()->GetPixel(X, Y); };
  EXPECT_EQ(ColorToRGB(clRed), pixel(bounds.Left + 1, bounds.Top + 1));
  EXPECT_EQ(ColorToRGB(clRed), pixel(bounds.Right - 2, bounds.Bottom - 2));
  const TRect data = card->GetRow(0)->GetDataViewInfo()->GetBounds();
  // A pixel inside a data cell is neither border red nor the sentinel colour, so the cell is
  // painted over the border colour.
  EXPECT_NE(ColorToRGB(clRed), pixel(data.Right - 2, data.Top + 1)) << "the cells are not border";
  EXPECT_NE(ColorToRGB(kGridSentinel), pixel(data.Right - 2, data.Top + 1)) << "the cells are painted";
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// The size the view needs

class GridCardViewMeasure : public TGridCardViewTest {
 protected:
  static Integer ScrollBarHeight(TqvGridCardView* AView) {
    TqvGridSite* site = AView->GetSite();
    // A scroll bar adds to the measured size only while it is shown.
    return site->IsHScrollBarVisible() ? site->GetHScrollBar()->GetHeight() : 0;
  }
  static Integer ScrollBarWidth(TqvGridCardView* AView) {
    TqvGridSite* site = AView->GetSite();
    return site->IsVScrollBarVisible() ? site->GetVScrollBar()->GetWidth() : 0;
  }
};

TEST_F(GridCardViewMeasure, WithoutRecordsOneCardHighAndNoWidth) {
  TqvGridCardView* view = AddCardView(3, 0);
  Relayout(view);
  Integer height = 0, width = 500;
  bool fully = false;
  // With no records the height is one card plus two 7-pixel margins plus the horizontal bar, and
  // every card is reported as fully shown.
  view->GetViewInfo()->MeasureHeight(1000, height, fully);
  // The 500 passed in is replaced: the width is only the vertical bar's width.
  view->GetViewInfo()->MeasureWidth(1000, width);
  EXPECT_EQ(view->GetViewInfo()->GetCardsViewInfo()->GetCommonCardHeight() + 14 + ScrollBarHeight(view), height);
  EXPECT_TRUE(fully);
  EXPECT_EQ(ScrollBarWidth(view), width);
}

TEST_F(GridCardViewMeasure, DownToTheLowestCardAndRightToTheLastColumn) {
  TqvGridCardView* view = AddCardView(2, 3);
  view->GetOptionsView()->SetCardWidth(60);
  Relayout(view);
  Integer height = 0, width = 0;
  bool fully = false;
  view->GetViewInfo()->MeasureHeight(1000, height, fully);
  TqvGridCardsViewInfo* cards = view->GetViewInfo()->GetCardsViewInfo();
  ASSERT_EQ(1, cards->GetColumnCount()) << "three small cards fit one column of a tall view";
  // The height reaches the bottom of the last card plus a 7-pixel margin and the bar, and the
  // width reaches the right edge of the single column plus 7 and the bar.
  EXPECT_EQ(cards->GetColumn(0).back()->GetBounds().Bottom + 7 + ScrollBarHeight(view), height);
  view->GetViewInfo()->MeasureWidth(1000, width);
  EXPECT_EQ(cards->GetColumn(0).front()->GetBounds().Right + 7 + ScrollBarWidth(view), width);
}

TEST_F(GridCardViewMeasure, AViewThatDoesNotShowEveryCardKeepsTheGivenWidth) {
  TqvGridCardView* view = AddCardView(2, 200);
  view->GetOptionsView()->SetCardWidth(150);
  Relayout(view);
  // 200 cards 150 wide cannot all be shown, so the measured width keeps the 270 passed in and only
  // adds the vertical bar.
  Integer width = 270;
  view->GetViewInfo()->MeasureWidth(1000, width);
  EXPECT_EQ(270 + ScrollBarWidth(view), width);
}

}  // namespace
