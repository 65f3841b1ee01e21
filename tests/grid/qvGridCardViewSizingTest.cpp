// The separators of the card view: where they lie and are grabbed, their hit tests and
// painting, and sizing every card by dragging one (Esc puts the width back).
#include <string>

#include "grid/qvGridCardView.h"
#include "qvGridCardViewTestSupport.h"
#include "support/CaseNames.h"

namespace {

class GridCardViewSeparators : public TGridCardViewTest {
 protected:
  // A horizontal view of narrow cards over several columns.
  TqvGridCardView* AddColumnsView(Integer ASeparatorWidth = 2) {
    // Two rows over 40 records with 60-wide cards, enough cards to fill several columns.
    TqvGridCardView* view = AddCardView(2, 40);
    view->GetOptionsView()->SetCardWidth(60);
    view->GetOptionsView()->SetSeparatorWidth(ASeparatorWidth);
    Relayout(view);
    return view;
  }
  static TqvGridCardsViewInfo* Cards(TqvGridCardView* AView) { return AView->GetViewInfo()->GetCardsViewInfo(); }
  static TqvGridCardViewSeparatorsViewInfo* Separators(TqvGridCardView* AView) {
    return AView->GetViewInfo()->GetSeparatorsViewInfo();
  }
  static TRect Client(TqvGridCardView* AView) { return AView->GetViewInfo()->GetClientBounds(); }
};

TEST_F(GridCardViewSeparators, OneStandsRightOfEveryColumn) {
  TqvGridCardView* view = AddColumnsView(4);
  TqvGridCardsViewInfo* cards = Cards(view);
  TqvGridCardViewSeparatorsViewInfo* separators = Separators(view);
  ASSERT_GE(cards->GetColumnCount(), 2);
  ASSERT_EQ(cards->GetColumnCount(), separators->GetCount());
  for (Integer c = 0; c < cards->GetColumnCount(); ++c) {
    const TRect R = separators->GetRect(c);
    // Worked example: a column whose first card ends at x = 100 puts its separator's left edge at
    // 107; the separator runs from 7 below the client top to at least 7 above the client bottom.
    EXPECT_EQ(cards->GetColumn(c).front()->GetBounds().Right + 7, R.Left);
    EXPECT_EQ(4, R.Width());
    EXPECT_EQ(Client(view).Top + 7, R.Top);
    EXPECT_GE(R.Bottom, Client(view).Bottom - 7);
    // The item bounds, the area that takes the mouse, reach 3 pixels past each side of the drawn
    // separator.
    EXPECT_EQ(R.Left - 3, separators->GetItemBounds(c).Left);
    EXPECT_EQ(R.Right + 3, separators->GetItemBounds(c).Right);
  }
}

TEST_F(GridCardViewSeparators, WithoutCardsThereIsNone) {
  // No records means no cards, and then neither separators nor their items exist.
  TqvGridCardView* view = AddCardView(2, 0);
  Relayout(view);
  EXPECT_EQ(0, Separators(view)->GetCount());
  EXPECT_EQ(0, Separators(view)->GetItemCount());
}

// One point placed relative to separator 0, and whether it must hit that separator.
struct TSeparatorHitCase {
  const char* Name;
  Integer SeparatorWidth;
  Integer OffsetFromLeft;  // from the separator's left edge
  bool Hit;
};

class GridCardViewSeparatorHits : public GridCardViewSeparators,
                                  public ::testing::WithParamInterface<TSeparatorHitCase> {};

TEST_P(GridCardViewSeparatorHits, TheGrabAreaReachesThreePixelsBesideTheSeparator) {
  const TSeparatorHitCase& c = GetParam();
  TqvGridCardView* view = AddColumnsView(c.SeparatorWidth);
  const TRect R = Separators(view)->GetRect(0);
  // 20 pixels below the separator's top, inside its height, so only the horizontal offset decides
  // the result.
  const TPoint P{R.Left + c.OffsetFromLeft, R.Top + 20};
  TOwned<TqvCustomGridHitTest> hitTest = view->GetViewInfo()->GetHitTest(P);
  ASSERT_TRUE(hitTest);
  if (!c.Hit) {
    // A miss only has to give some other hit code; nothing more is required of it.
    EXPECT_NE(302, hitTest->GetHitTestCode());
    return;
  }
  ASSERT_EQ(302, hitTest->GetHitTestCode());
  EXPECT_EQ(crSizeWE, hitTest->GetCursor());
  EXPECT_EQ(&TqvGridCardSizingObject::StaticClass(), hitTest->GetDragAndDropObjectClass());
  // Index 0: the separator the point was placed against.
  EXPECT_EQ(0, static_cast<TqvGridCardViewSeparatorHitTest*>(hitTest.get())->GetIndex());
}

// With width 2 the grab area runs from R.Left - 3 to R.Right + 3, so -3 hits and -4 does not; with
// width 0 it runs from R.Left - 3 to R.Left + 3, so 2 hits and 3, on the right edge, misses.
INSTANTIATE_TEST_SUITE_P(Separators, GridCardViewSeparatorHits,
                         ::testing::Values(TSeparatorHitCase{"OnIt", 2, 1, true},
                                           TSeparatorHitCase{"ThreeLeft", 2, -3, true},
                                           TSeparatorHitCase{"FourLeftIsTheCardGap", 2, -4, false},
                                           TSeparatorHitCase{"ZeroWidthStillGrabbed", 0, -2, true},
                                           TSeparatorHitCase{"ZeroWidthRightEdge", 0, 2, true},
                                           TSeparatorHitCase{"ZeroWidthPastTheArea", 0, 3, false}),
                         TCaseNameFromDescription());

TEST_F(GridCardViewSeparators, ACaptionCellHasItsOwnHitCode) {
  TqvGridCardView* view = AddColumnsView();
  // The first card made, whose row 0 caption and row 1 value are probed.
  auto* card = static_cast<TqvGridCardViewInfo*>(Cards(view)->GetMadeItem(0));
  ASSERT_NE(nullptr, card);
  const TRect caption = card->GetRow(0)->GetCaptionViewInfo()->GetBounds();
  TOwned<TqvCustomGridHitTest> hitTest = view->GetViewInfo()->GetHitTest({caption.Left + 1, caption.Top + 1});
  ASSERT_TRUE(hitTest);
  EXPECT_EQ(301, hitTest->GetHitTestCode());
  // The caption hit reports the view's row as its item.
  EXPECT_EQ(view->GetRow(0), static_cast<TqvGridRecordCellHitTest*>(hitTest.get())->GetItem());
  const TRect data = card->GetRow(1)->GetDataViewInfo()->GetBounds();
  // A point just inside the right end of row 1's value cell gives the record cell hit code, not
  // the caption one.
  hitTest = view->GetViewInfo()->GetHitTest({data.Right - 2, data.Top + 1});
  ASSERT_TRUE(hitTest);
  EXPECT_EQ(TqvGridRecordCellHitTest::HitTestCode(), hitTest->GetHitTestCode());
}

TEST_F(GridCardViewSeparators, AreVerticalGapsInLines) {
  TqvGridCardView* view = AddCardView(2, 30);
  view->SetLayoutDirection(ldVertical);
  view->GetOptionsView()->SetCardWidth(60);
  Relayout(view);
  TqvGridCardsViewInfo* cards = Cards(view);
  TqvGridCardViewSeparatorsViewInfo* separators = Separators(view);
  ASSERT_GE(cards->GetColumnCount(), 2);
  EXPECT_EQ(cards->GetColumnCount(), separators->GetItemCount());
  const TRect first = cards->GetColumn(0).front()->GetBounds();
  // In vertical layout the separators are counted per line, one per card of the first column,
  // while the grab items stay one per column.
  EXPECT_EQ(static_cast<Integer>(cards->GetColumn(0).size()), separators->GetCount()) << "one per line";
  EXPECT_EQ(first.Bottom + 7, separators->GetRect(0).Top);
  // Item 0 is the 7-pixel gap right of the first card, reaching down to 7 above the client bottom.
  EXPECT_EQ((TRect{first.Right, first.Top, first.Right + 7, Client(view).Bottom - 7}), separators->GetItemBounds(0));
}

TEST_F(GridCardViewSeparators, ArePaintedInTheirColour) {
  TqvGridCardView* view = AddColumnsView(4);
  view->GetOptionsView()->SetSeparatorColor(clBlue);
  Relayout(view);
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  const TRect R = Separators(view)->GetRect(0);
  // One pixel in and 5 down lies on the 4-wide separator; 3 pixels left of it lies in the gap.
  EXPECT_EQ(ColorToRGB(clBlue), bitmap->GetCanvas()->GetPixel(R.Left + 1, R.Top + 5));
  EXPECT_NE(ColorToRGB(clBlue), bitmap->GetCanvas()->GetPixel(R.Left - 3, R.Top + 5)) << "the gap is background";
}

// ---------------------------------------------------------------------------------------------
// Sizing

struct TCardSizingCase {
  const char* Name;
  // Separator index, horizontal mouse move in pixels, and the expected change of the card width.
  Integer Separator;
  Integer Delta;
  Integer Expected;  // change of the card width
};

class GridCardViewSizing : public GridCardViewSeparators, public ::testing::WithParamInterface<TCardSizingCase> {};

TEST_P(GridCardViewSizing, TheWayIsSharedAmongTheCardsLeftOfTheSeparator) {
  const TCardSizingCase& c = GetParam();
  TqvGridCardView* view = AddColumnsView();
  ASSERT_GT(Separators(view)->GetCount(), c.Separator);
  const TRect R = Separators(view)->GetRect(c.Separator);
  const TPoint start{R.Left + 1, R.Top + 10};
  TqvGridSite* site = view->GetSite();
  Down(site, start);
  // Pressing on the separator starts dragging without first moving the mouse.
  ASSERT_EQ(ddsDragging, site->GetDragAndDropState()) << "sizing starts at once";
  auto* object = dynamic_cast<TqvGridCardSizingObject*>(site->GetDragAndDropObject());
  ASSERT_TRUE(object);
  EXPECT_EQ(c.Separator, object->GetSeparatorIndex());
  MoveTo(site, {start.X + c.Delta, start.Y});
  // The width starts at 60; it is checked while the button is still down and again after release,
  // so the drag and its end agree.
  EXPECT_EQ(60 + c.Expected, view->GetOptionsView()->GetCardWidth()) << "the cards follow the mouse";
  Up();
  EXPECT_EQ(60 + c.Expected, view->GetOptionsView()->GetCardWidth());
}

// The move is split over the columns left of the separator and truncated toward zero: separator 2
// has three, so 30 / 3 = 10 and -31 / 3 = -10; separator 1 has two, so 5 / 2 = 2; -100 would go
// below the minimum width 40, so 60 stops at 40, a change of -20.
INSTANTIATE_TEST_SUITE_P(Sizing, GridCardViewSizing,
                         ::testing::Values(TCardSizingCase{"FirstSeparatorWider", 0, 25, 25},
                                           TCardSizingCase{"ThirdSeparatorWider", 2, 30, 10},
                                           TCardSizingCase{"ThirdSeparatorNarrower", 2, -31, -10},
                                           TCardSizingCase{"SecondSeparatorTruncates", 1, 5, 2},
                                           TCardSizingCase{"NeverBelowTheMinimum", 0, -100, -20}),
                         TCaseNameFromDescription());

TEST_F(GridCardViewSeparators, EscapePutsTheCardWidthBack) {
  TqvGridCardView* view = AddColumnsView();
  const TRect R = Separators(view)->GetRect(1);
  TqvGridSite* site = view->GetSite();
  Down(site, {R.Left + 1, R.Top + 10});
  // A 40-pixel move over the two columns left of separator 1 widens each card by 20, so 60 becomes
  // 80.
  MoveTo(site, {R.Left + 41, R.Top + 10});
  EXPECT_EQ(80, view->GetOptionsView()->GetCardWidth());
  Headless::PressKey(VK_ESCAPE);
  // Escape is pumped while the button is still down, so the drag is cancelled before Up and the
  // width returns to 60.
  Pump();
  Up();
  EXPECT_EQ(60, view->GetOptionsView()->GetCardWidth());
}

}  // namespace
