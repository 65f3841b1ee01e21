// Painting a card view on the site: the card border framed or tiled, the rows with the focus
// rectangle around the focused row, "<Caption>" for an empty value of a row without caption,
// and the separators kept out of the background.
#include <string>
#include <vector>

#include "grid/qvGridCardView.h"
#include "platform/forms/StdCtrls.h"
#include "qvGridCardViewTestSupport.h"
#include "support/CaseNames.h"

namespace {

// One DrawFocusRect call as the recording painter received it: the rectangle and the hide flag
// passed with it.
struct TCardFocusRect {
  TRect Bounds;
  bool Hide;
};

// Notes every focus rectangle it is asked for, then draws it.
class TRecordingCardViewPainter : public TqvGridCardViewPainter {
  QJ_INLINE_CLASS(TRecordingCardViewPainter, TqvGridCardViewPainter)
 public:
  using TqvGridCardViewPainter::TqvGridCardViewPainter;
  // Records first and then delegates, so the base painter still draws exactly what it would have
  // drawn and the painted bitmaps stay comparable.
  void DrawFocusRect(const TRect& R, bool AHideFocusRect) override {
    FocusRects.push_back({R, AHideFocusRect});
    TqvGridCardViewPainter::DrawFocusRect(R, AHideFocusRect);
  }
  // Static, so it gathers the rectangles of every painter instance the site creates; tests clear
  // it right before the paint they inspect, and TearDown clears it so no rectangles reach the next
  // test.
  static inline std::vector<TCardFocusRect> FocusRects;
};

class TRecordingCardView : public TqvGridCardView {
  QJ_INLINE_CLASS(TRecordingCardView, TqvGridCardView)
 public:
  using TqvGridCardView::TqvGridCardView;

 protected:
  // Makes the view build TRecordingCardViewPainter, which is how the tests get at the focus
  // rectangles.
  TqvGridViewHandlerClass GetPainterClass() const override { return &TRecordingCardViewPainter::StaticClass(); }
};

class GridCardViewPaint : public TGridCardViewTest {
 protected:
  void TearDown() override {
    TRecordingCardViewPainter::FocusRects.clear();
    TGridCardViewTest::TearDown();
  }
  // Three string rows over five records, content white on black, painting noted.
  TqvGridCardView* AddPaintedView() {
    auto* level = New<TqvGridLevel>(FForm);
    FGrid->GetRootLevel()->AddChild(level);
    auto* view = New<TRecordingCardView>(FForm);
    level->SetGridView(view);
    // Captions run 'A', 'B', 'C' for rows 0 to 2, each with a string value type so text values can
    // be set and shown.
    for (Integer i = 0; i < 3; ++i) {
      TqvGridCardViewRow* row = view->CreateRow();
      row->SetCaption(String(1, static_cast<char>('A' + i)));
      view->GetDataController()->ChangeValueTypeClass(row->GetIndex(), TqvStringValueType::Class());
    }
    SetCardRecords(view, 5);
    auto* content = New<TqvStyle>(FForm);
    content->SetColor(clWhite);
    content->SetTextColor(clBlack);
    view->GetStyles()->SetContent(content);
    view->GetOptionsView()->SetCardWidth(120);
    // Laid out before returning so callers can read card bounds at once.
    Relayout(view);
    return view;
  }
  static TqvGridCardViewInfo* Card(TqvGridCardView* AView, Integer ARow) {
    // Record ARow's view info cast to a card; callers check for null, since a record need not have
    // a card made.
    return static_cast<TqvGridCardViewInfo*>(AView->GetViewInfo()->GetCardsViewInfo()->GetRecordViewInfo(ARow));
  }
  // Pixels of R in AColor.
  static Integer CountColor(TBitmap* ABitmap, const TRect& R, TColor AColor) {
    Integer count = 0;
    // Half-open: Right and Bottom are excluded, which matches the Width() * Height() the tests use
    // as the full count. Both colours go through ColorToRGB so a system colour constant and a
    // pixel compare as RGB.
    for (Integer y = R.Top; y < R.Bottom; ++y)
      for (Integer x = R.Left; x < R.Right; ++x)
        if (ColorToRGB(ABitmap->GetCanvas()->GetPixel(x, y)) == ColorToRGB(AColor)) ++count;
    return count;
  }
};

// ---------------------------------------------------------------------------------------------
// Card border

// Where the keyboard is while the cards paint: in another control, or in the view without a
// focused record, whose first card then carries the focus rectangle on its outline.
struct TCardBorderCase {
  const char* Name;
  // true: GiveKeyboard puts the keyboard in the view with no focused record; false: in another
  // control.
  bool KeyboardInTheView;
};

class GridCardViewBorderBitmap : public GridCardViewPaint, public ::testing::WithParamInterface<TCardBorderCase> {};

TEST_P(GridCardViewBorderBitmap, TilesTheFourStripsAroundTheContentOfTheFirstCard) {
  const bool standIn = GetParam().KeyboardInTheView;
  TqvGridCardView* view = AddPaintedView();
  view->GetOptionsView()->SetCardBorderWidth(4);
  // A 2x2 solid red bitmap tiled as the card border, so every border pixel must come out red
  // wherever the tiling starts.
  auto bitmap = MakeOwned<TBitmap>();
  bitmap->SetSize(2, 2);
  bitmap->GetCanvas()->GetBrush()->SetColor(clRed);
  bitmap->GetCanvas()->FillRect(Rect(0, 0, 2, 2));
  view->GetBackgroundBitmaps()->SetValue(TqvGridCardViewBackgroundBitmaps::bbCardBorder, bitmap.get());
  GiveKeyboard(view, standIn);
  // Laid out again after GiveKeyboard so the cards view info reflects where the keyboard now is.
  Relayout(view);
  ASSERT_EQ(view->GetViewInfo()->GetCardsViewInfo()->ShowsFocusWithoutFocusedRecord(), standIn);
  TqvGridCardViewInfo* card = Card(view, 0);
  ASSERT_NE(nullptr, card);
  ASSERT_NE(nullptr, card->GetCardBorderBitmap());
  // Cleared here so only rectangles drawn by the paint below are checked.
  TRecordingCardViewPainter::FocusRects.clear();
  TOwned<TBitmap> shot = PaintSiteOnSentinel(view->GetSite());
  const TRect bounds = card->GetBounds();
  const TRect content = card->GetRecordContentBounds();
  if (standIn) {
    ASSERT_EQ(TRecordingCardViewPainter::FocusRects.size(), 1u);
    EXPECT_EQ(TRecordingCardViewPainter::FocusRects[0].Bounds, bounds) << "the rectangle on the card's outline";
  } else {
    EXPECT_TRUE(TRecordingCardViewPainter::FocusRects.empty());
  }
  // The strips inside the outline, where the focus rectangle's dots may lie.
  const Integer outline = standIn ? 1 : 0;
  const TRect inside{bounds.Left + outline, bounds.Top + outline, bounds.Right - outline, bounds.Bottom - outline};
  // Top and bottom strips span the whole inner width; left and right strips only run between
  // content top and bottom, so no corner pixel is counted twice.
  const TRect strips[] = {{inside.Left, inside.Top, inside.Right, content.Top},
                          {inside.Left, content.Bottom, inside.Right, inside.Bottom},
                          {inside.Left, content.Top, content.Left, content.Bottom},
                          {content.Right, content.Top, inside.Right, content.Bottom}};
  for (const TRect& strip : strips)
    EXPECT_EQ(strip.Width() * strip.Height(), CountColor(shot.get(), strip, clRed)) << "every pixel of the strip";
  EXPECT_EQ(0, CountColor(shot.get(), content, clRed)) << "the rows are not border";
}

INSTANTIATE_TEST_SUITE_P(Keyboard, GridCardViewBorderBitmap,
                         ::testing::Values(TCardBorderCase{"in another control", false},
                                           TCardBorderCase{"in the view without a focused record", true}),
                         TCaseNameFromDescription());

// A 30-pixel border on a card only 40 wide: the card must still come out fully painted, with some
// of it in the blue border colour.
TEST_F(GridCardViewPaint, AWideBorderLeavesNothingUnpaintedInsideTheCard) {
  TqvGridCardView* view = AddPaintedView();
  view->GetOptionsView()->SetCardWidth(40);
  view->GetOptionsView()->SetCardBorderWidth(30);
  auto* border = New<TqvStyle>(FForm);
  border->SetColor(clBlue);
  view->GetStyles()->SetCardBorder(border);
  Relayout(view);
  TqvGridCardViewInfo* card = Card(view, 0);
  ASSERT_NE(nullptr, card);
  TOwned<TBitmap> shot = PaintSiteOnSentinel(view->GetSite());
  const TRect bounds = card->GetBounds();
  // A pixel still in kGridSentinel inside the card bounds counts as left unpainted.
  EXPECT_EQ(0, CountColor(shot.get(), bounds, kGridSentinel));
  EXPECT_GT(CountColor(shot.get(), bounds, clBlue), 0);
}

// ---------------------------------------------------------------------------------------------
// Rows

TEST_F(GridCardViewPaint, ARowWithoutCaptionNamesItsEmptyValueOnTheCard) {
  TqvGridCardView* view = AddPaintedView();
  // Row 2 has caption "C" ('A' + 2); only its caption is hidden.
  view->GetRow(2)->GetOptions()->SetShowCaption(false);
  // Record 0 gets an empty string and record 1 an unassigned Variant, so both kinds of empty value
  // are checked.
  view->GetDataController()->SetValue(0, 2, Variant(String()));
  view->GetDataController()->SetValue(1, 2, Variant());
  Relayout(view);
  for (Integer record : {0, 1}) {
    TqvGridCardRowDataViewInfo* cell = Card(view, record)->GetRow(2)->GetDataViewInfo();
    // With its caption hidden, the row shows its caption "C" in angle brackets instead of an empty
    // value, both as display value and as text.
    EXPECT_EQ("<C>", VarToStr(cell->GetDisplayValue())) << "record " << record;
    EXPECT_EQ("<C>", cell->GetText());
  }
  TOwned<TBitmap> shot = PaintSiteOnSentinel(view->GetSite());
  const TRect cell = Card(view, 0)->GetRow(2)->GetDataViewInfo()->GetContentBounds();
  // Fewer white pixels than the whole content area means something besides the white content
  // colour was drawn there.
  EXPECT_LT(CountColor(shot.get(), cell, clWhite), cell.Width() * cell.Height()) << "the framed caption is drawn";
  view->GetRow(2)->GetOptions()->SetShowCaption(true);
  Relayout(view);
  // Once the caption shows again, the same empty value gives empty text.
  EXPECT_EQ("", Card(view, 0)->GetRow(2)->GetDataViewInfo()->GetText()) << "with its caption the row stays empty";
}

// One focus case: the selection options and which row of the focused card is focused.
struct TCardFocusRectCase {
  const char* Name;
  bool InvertSelect;
  Integer FocusedRow;  // -1: no row focused
  bool HideFocusRect;
};

class GridCardViewFocusRect : public GridCardViewPaint, public ::testing::WithParamInterface<TCardFocusRectCase> {};

TEST_P(GridCardViewFocusRect, GoesAroundTheFocusedRow) {
  const TCardFocusRectCase& c = GetParam();
  TqvGridCardView* view = AddPaintedView();
  view->GetOptionsSelection()->SetInvertSelect(c.InvertSelect);
  view->GetOptionsSelection()->SetHideFocusRect(c.HideFocusRect);
  // Record 1, the second card, is focused; FocusedRow then picks a row inside it.
  view->GetController()->SetFocusedRowIndex(1);
  view->GetController()->SetFocusedItemIndex(c.FocusedRow);
  Relayout(view);
  TRecordingCardViewPainter::FocusRects.clear();
  PaintSiteOnSentinel(view->GetSite());
  TqvGridCardViewInfo* card = Card(view, 1);
  ASSERT_NE(nullptr, card);
  std::vector<TRect> rows;
  for (const TCardFocusRect& rect : TRecordingCardViewPainter::FocusRects) {
    // Each recorded rectangle carries the view's HideFocusRect option, whether it is the card's or
    // a row's.
    EXPECT_EQ(c.HideFocusRect, rect.Hide) << "the card's HideFocusRect";
    // The rectangle on card 1's own outline is left out; the rest are row rectangles, and the last
    // one drawn must be the focused row's.
    if (rect.Bounds != card->GetBounds()) rows.push_back(rect.Bounds);
  }
  if (c.FocusedRow == -1) {
    EXPECT_TRUE(rows.empty());
  } else {
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(card->GetRow(c.FocusedRow)->GetBounds(), rows.back()) << "the whole row, caption and value";
  }
}

// InvertSelect false is the cell selection case; HideFocusRect is true in three cases and false in
// one, so the recorded flag is checked both ways.
INSTANTIATE_TEST_SUITE_P(Rows, GridCardViewFocusRect,
                         ::testing::Values(TCardFocusRectCase{"SecondRow", true, 1, true},
                                           TCardFocusRectCase{"LastRowShownWithoutFocus", true, 2, false},
                                           TCardFocusRectCase{"CellSelection", false, 0, true},
                                           TCardFocusRectCase{"NoRow", true, -1, true}),
                         TCaseNameFromDescription());

TEST_F(GridCardViewPaint, ARowOfAnotherCardHasNoFocusRectangle) {
  TqvGridCardView* view = AddPaintedView();
  view->GetController()->SetFocusedRowIndex(1);
  view->GetController()->SetFocusedItemIndex(1);
  Relayout(view);
  TRecordingCardViewPainter::FocusRects.clear();
  PaintSiteOnSentinel(view->GetSite());
  for (Integer record : {0, 2, 3}) {
    TqvGridCardViewInfo* card = Card(view, record);
    // A record without a card made is skipped.
    if (!card) continue;
    for (const TCardFocusRect& rect : TRecordingCardViewPainter::FocusRects) {
      // Only the top-left corner is tested: a rectangle starting inside another card's bounds
      // would belong to that card.
      EXPECT_FALSE(card->GetBounds().Contains(rect.Bounds.TopLeft())) << "record " << record;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Separators and background

TEST_F(GridCardViewPaint, TheBackgroundLeavesTheSeparatorsAndTheCards) {
  TqvGridCardView* view = AddPaintedView();
  view->GetOptionsView()->SetCardWidth(60);
  view->GetOptionsView()->SetSeparatorWidth(3);
  view->GetOptionsView()->SetSeparatorColor(clLime);
  auto* background = New<TqvStyle>(FForm);
  background->SetColor(clYellow);
  view->GetStyles()->SetBackground(background);
  Relayout(view);
  TqvGridCardViewSeparatorsViewInfo* separators = view->GetViewInfo()->GetSeparatorsViewInfo();
  // Stops the test if the layout yields no separator to inspect.
  ASSERT_GE(separators->GetCount(), 1);
  TOwned<TBitmap> shot = PaintSiteOnSentinel(view->GetSite());
  const TRect separator = separators->GetRect(0);
  EXPECT_EQ(separator.Width() * separator.Height(), CountColor(shot.get(), separator, clLime));
  // The 7 pixels left of the separator, between the card column and the separator, must show the
  // yellow background rather than separator or card.
  const TRect gap{separator.Left - 7, separator.Top, separator.Left, separator.Bottom};
  EXPECT_EQ(gap.Width() * gap.Height(), CountColor(shot.get(), gap, clYellow)) << "the gap is background";
  // Not one sentinel pixel in the client bounds: background, cards and separators together cover
  // it.
  EXPECT_EQ(0, CountColor(shot.get(), view->GetViewInfo()->GetClientBounds(), kGridSentinel));
}

}  // namespace
