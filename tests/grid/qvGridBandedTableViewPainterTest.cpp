// Painting the banded view, probed in pixels: fixed bands keep their place over scrolled ones in
// the header and the rows, band backgrounds and contents, separators, the footer's fixed parts,
// the clip region after a raising paint, and when the window image may move sideways.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/qvDataSummary.h"
#include "qvGridBandedLayoutTestSupport.h"
#include "support/CaseNames.h"

namespace {

class GridBandedPaint : public TGridBandedLayoutTest {
 protected:
  // Bands "A" (left-fixed, red content), "BCD" (blue), "E" (right-fixed, green); columns 100 wide.
  TqvGridBandedTableView* AddFixedView() {
    TqvGridBandedTableView* view = AddBandedView(3, 5, 5, 100);
    Arrange(view, 1, "BCD");
    Arrange(view, 2, "E");
    view->GetBands()->GetItem(0)->SetFixedKind(fkLeft);
    view->GetBands()->GetItem(2)->SetFixedKind(fkRight);
    const TColor colors[] = {clRed, clBlue, clLime};
    for (Integer i = 0; i < 3; ++i) view->GetBands()->GetItem(i)->GetStyles()->SetContent(Style(colors[i]));
    view->GetOptionsView()->SetFixedBandSeparatorColor(clYellow);
    Relayout(view);
    return view;
  }
  TqvStyle* Style(TColor AColor) {
    auto* style = New<TqvStyle>(FForm);
    style->SetColor(AColor);
    return style;
  }
  static TqvGridDataRowViewInfo* Row(TqvGridBandedTableView* AView, Integer AIndex) {
    return static_cast<TqvGridDataRowViewInfo*>(ViewInfo(AView)->GetRowsViewInfo()->GetItem(AIndex));
  }
  static COLORREF Pixel(TBitmap* ABitmap, Integer X, Integer Y) { return ABitmap->GetCanvas()->GetPixel(X, Y); }
  // A point of a data cell away from its text and grid lines.
  static TPoint QuietPoint(const TRect& R) { return TPoint{R.Right - 5, R.Bottom - 4}; }
};

// ---------------------------------------------------------------------------------------------
// Fixed bands scrolled

class GridBandedPaintScrolled : public GridBandedPaint, public ::testing::WithParamInterface<Integer> {
 protected:
  // In ARow: the fixed columns keep their colours, the separators show beside them and the
  // scrolled band shows between them.
  static void ExpectFixedBandPixels(TBitmap* ABitmap, TqvGridBandedTableView* AView, TqvGridDataRowViewInfo* ARow,
                                    const std::string& AName) {
    // Client bounds anchor the separator probes at fixed offsets from the view's edges, while the
    // colour probes use each cell's own bounds, which move with LeftPos.
    const TRect client = AView->GetViewInfo()->GetClientBounds();
    const TRect cells = ARow->GetCellsAreaBounds();
    const auto pixel = [&](Integer X, Integer Y) { return Pixel(ABitmap, X, Y); };
    // Picks a point near the bottom-right corner of the column's cell in this row, so neither the
    // cell text nor the grid lines decide the colour.
    const auto quiet = [&](char AColumn) {
      return QuietPoint(ARow->GetCellViewInfo(Column(AView, AColumn)->GetVisibleIndex())->GetBounds());
    };
    const TPoint a = quiet('A');
    EXPECT_EQ(pixel(a.X, a.Y), ColorToRGB(clRed)) << AName;
    // Band A's single column is 100 pixels wide, so client.Left + 101 lies just past it in the
    // yellow fixed-band separator, whatever the scroll position.
    EXPECT_EQ(pixel(client.Left + 101, cells.Top + 3), ColorToRGB(clYellow)) << AName;
    const TPoint e = quiet('E');
    EXPECT_EQ(pixel(e.X, e.Y), ColorToRGB(clLime)) << AName;
    // The right-fixed band mirrors band A: 101 pixels in from the client's right edge falls in the
    // separator to the left of E's column.
    EXPECT_EQ(pixel(client.Right - 101, cells.Top + 3), ColorToRGB(clYellow)) << AName;
    // Just inside the scrolled part: the scrolled band.
    EXPECT_EQ(pixel(client.Left + 103, cells.Bottom - 4), ColorToRGB(clBlue)) << AName;
    // The last scrolled cell's grid line stays out of the right-fixed band it lies under.
    const Integer scrolledEdge = Band(AView, 1)->GetBounds().Right - 1;
    const TRect rightFixed = Band(AView, 2)->GetBounds();
    // The check runs only when that edge is more than 40 pixels inside band E and still within it,
    // so the probe cannot land on the separator or on E's own edge.
    if (scrolledEdge > rightFixed.Left + 40 && scrolledEdge < rightFixed.Right) {
      EXPECT_EQ(pixel(scrolledEdge, cells.Top + 4), ColorToRGB(clLime)) << AName;
    }
  }
};

TEST_P(GridBandedPaintScrolled, FixedBandsKeepTheirPixelsWhileTheOthersScroll) {
  TqvGridBandedTableView* view = AddFixedView();
  // Scrolls to the parameter, and the relayout lets the view info take the new position before the
  // assertion reads it back.
  view->GetController()->SetLeftPos(GetParam());
  Relayout(view);
  ASSERT_EQ(view->GetController()->GetLeftPos(), GetParam());
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  const TRect client = view->GetViewInfo()->GetClientBounds();
  // Checks the first two data rows, and each failure names its row.
  for (Integer row = 0; row < 2; ++row) ExpectFixedBandPixels(bitmap.get(), view, Row(view, row), std::to_string(row));
  // The header keeps its fixed parts too: band header A stays at the client's left.
  const TRect headerA = Band(view, 0)->GetHeaderViewInfo()->GetBounds();
  EXPECT_EQ(headerA.Left, client.Left);
  // Any colour other than the sentinel shows that band A's header was painted at its fixed place
  // and not left blank.
  EXPECT_NE(Pixel(bitmap.get(), headerA.Left + 50, headerA.Top + 3), ColorToRGB(kGridSentinel));
  EXPECT_EQ(Pixel(bitmap.get(), client.Left + 101, headerA.Top + 3), ColorToRGB(clYellow)) << "the separator";
}

// The new item row shows its cells (no info text) and keeps its fixed bands like the data rows.
TEST_P(GridBandedPaintScrolled, TheNewItemRowKeepsItsFixedBandsLikeTheDataRows) {
  TqvGridBandedTableView* view = AddFixedView();
  view->GetOptionsView()->SetNewItemRow(true);
  // With the info text empty, the new item row paints its cells, so the same colour probes apply
  // to it as to a data row.
  view->GetOptionsView()->SetNewItemRowInfoText("");
  view->GetController()->SetLeftPos(GetParam());
  Relayout(view);
  ASSERT_EQ(view->GetController()->GetLeftPos(), GetParam());
  // The rows view info is cast to reach the new item row, and the assertion stops the test if the
  // view made none.
  TqvGridNewItemRowViewInfo* newItemRow = static_cast<TqvGridRowsViewInfo*>(ViewInfo(view)->GetRowsViewInfo())
                                              ->GetNewItemRowViewInfo();
  ASSERT_TRUE(newItemRow);
  // Each of the five columns must line up horizontally with its header cell in the new item row
  // before its pixels are compared.
  for (char c : std::string("ABCDE")) {
    const TRect header = Cell(view, c)->GetBounds();
    const TRect cell = newItemRow->GetCellViewInfo(Column(view, c)->GetVisibleIndex())->GetBounds();
    EXPECT_EQ(cell.Left, header.Left) << c;
    EXPECT_EQ(cell.Right, header.Right) << c;
  }
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  ExpectFixedBandPixels(bitmap.get(), view, newItemRow, "new item row");
  ExpectFixedBandPixels(bitmap.get(), view, Row(view, 0), "first data row");
}

// Runs every scrolled test with no scroll and at two scroll offsets, 60 and 150 pixels.
INSTANTIATE_TEST_SUITE_P(LeftPos, GridBandedPaintScrolled, ::testing::Values(0, 60, 150));

// ---------------------------------------------------------------------------------------------
// Bands without columns, separators

TEST_F(GridBandedPaint, ABandWithoutColumnsShowsItsBackgroundAndContent) {
  // Compared with AddFixedView, this asks for two bands, one column and 60-pixel columns, which
  // leaves band 1 without columns.
  TqvGridBandedTableView* view = AddBandedView(2, 1, 5, 60);
  TqvGridBand* empty = view->GetBands()->GetItem(1);
  empty->GetStyles()->SetBackground(Style(clAqua));
  empty->GetStyles()->SetContent(Style(clLime));
  Relayout(view);
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  // The band's rows area gets a height only from the column rows of the other band, as the
  // assertion below requires.
  const TRect rows = Band(view, 1)->GetRowsViewInfo()->GetBounds();
  ASSERT_EQ(Band(view, 1)->GetBand(), empty);
  ASSERT_FALSE(rows.IsEmpty()) << "the column row of the other band gives it room";
  // Halfway down the rows area, 25 pixels in, the band's Background style shows as aqua.
  EXPECT_EQ(Pixel(bitmap.get(), rows.Left + 25, rows.Top + rows.Height() / 2), ColorToRGB(clAqua));
  // In each of the first three rows the same x lies inside the row's cells area, where the Content
  // style shows as lime.
  for (Integer row = 0; row < 3; ++row) {
    const TRect cells = Row(view, row)->GetCellsAreaBounds();
    EXPECT_EQ(Pixel(bitmap.get(), rows.Left + 25, cells.Top + cells.Height() / 2), ColorToRGB(clLime)) << row;
  }
}

// A header cell shorter than its row, or in a band of fewer lines than another, has an empty
// header face below it, not the band's background.
TEST_F(GridBandedPaint, ShorterHeaderCellsHaveAHeaderFaceBelowThem) {
  TqvGridBandedTableView* view = AddBandedView(2, 4, 5, 60);
  Arrange(view, 0, "A");
  Arrange(view, 1, "BC/D");
  // Making C two lines tall gives band 1's header rows more height than band A's single line, and
  // it leaves room below B.
  Column(view, 'C')->GetPosition()->SetLineCount(2);
  // Both band backgrounds are aqua, so seeing clBtnFace instead proves that a header face, not the
  // background, fills the gaps.
  for (Integer i = 0; i < 2; ++i) view->GetBands()->GetItem(i)->GetStyles()->SetBackground(Style(clAqua));
  Relayout(view);
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  const TRect a = Cell(view, 'A')->GetBounds(), b = Cell(view, 'B')->GetBounds(), c = Cell(view, 'C')->GetBounds();
  ASSERT_GT(c.Bottom, b.Bottom) << "the two-line cell reaches below its one-line neighbour";
  const TRect bandA = Band(view, 0)->GetRowsViewInfo()->GetBounds();
  ASSERT_GT(bandA.Bottom, a.Bottom) << "the other band has more lines";
  // Midway between the bottoms of B and C, in B's column, is the gap under the one-line cell.
  EXPECT_EQ(Pixel(bitmap.get(), (b.Left + b.Right) / 2, (b.Bottom + c.Bottom) / 2), ColorToRGB(clBtnFace))
      << "below the one-line cell of a two-line row";
  // Midway between A's bottom and the bottom of band A's rows area is the gap left because band A
  // has fewer lines.
  EXPECT_EQ(Pixel(bitmap.get(), (a.Left + a.Right) / 2, (a.Bottom + bandA.Bottom) / 2), ColorToRGB(clBtnFace))
      << "below the last row of a band of fewer lines";
}

// The band's background goes through the view's part background handler first: when it draws
// and says done, its pixels stay; when it leaves the band alone, the band's Background style
// fills it.
struct TBandedBackgroundHandlerCase {
  const char* Name;
  // Tells the handler whether to paint band 1 in fuchsia and report the drawing as done.
  bool Done;
  // The colour expected in the band's rows area afterwards.
  TColor Expected;
};

class GridBandedPaintBackgroundHandler : public GridBandedPaint,
                                         public ::testing::WithParamInterface<TBandedBackgroundHandlerCase> {};

TEST_P(GridBandedPaintBackgroundHandler, IsAskedForTheBandBackgroundFirst) {
  TqvGridBandedTableView* view = AddBandedView(2, 1, 5, 60);
  view->GetBands()->GetItem(1)->GetStyles()->SetBackground(Style(clAqua));
  Relayout(view);
  TqvGridBandViewInfo* band = Band(view, 1);
  // Records each view info the handler is asked about, so the test can check that the band was
  // among them.
  std::vector<TObject*> asked;
  view->OnCustomDrawPartBackground = [&](TqvGridTableView*, TqvCanvas* ACanvas, TObject* AViewInfo, bool& ADone) {
    asked.push_back(AViewInfo);
    // Every other part, and the band itself in the LeftAlone case, returns without setting ADone,
    // which leaves the default painting in place.
    if (AViewInfo != band || !GetParam().Done) return;
    ACanvas->SetBrushColor(clFuchsia);
    ACanvas->FillRect(band->GetBounds());
    ADone = true;
  };
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  EXPECT_NE(std::find(asked.begin(), asked.end(), static_cast<TObject*>(band)), asked.end());
  const TRect rows = band->GetRowsViewInfo()->GetBounds();
  ASSERT_FALSE(rows.IsEmpty());
  // Fuchsia when the handler finished the job, and aqua from the Background style when it did not.
  EXPECT_EQ(Pixel(bitmap.get(), rows.Left + 25, rows.Top + rows.Height() / 2), ColorToRGB(GetParam().Expected));
  // The handler does not paint over the band's header cell: it is drawn after the background.
  const TRect header = band->GetHeaderViewInfo()->GetBounds();
  EXPECT_NE(Pixel(bitmap.get(), header.Left + 25, header.Top + header.Height() / 2), ColorToRGB(clFuchsia));
}

// Each entry's Name is the first field, and the suite's name generator turns it into the test case
// suffix.
const TBandedBackgroundHandlerCase kBandedBackgroundHandlerCases[] = {
    {"DrawnAndDone", true, clFuchsia},
    {"LeftAlone", false, clAqua},
};

INSTANTIATE_TEST_SUITE_P(Cases, GridBandedPaintBackgroundHandler, ::testing::ValuesIn(kBandedBackgroundHandlerCases),
                         TCaseNameFromDescription());

struct TBandedSeparatorPaintCase {
  const char* Name;
  Integer Width;
  // Whether the yellow separator should appear at band A's right edge.
  bool Painted;
  // Lets gtest print the case by its name instead of its raw bytes in failure messages.
  friend void PrintTo(const TBandedSeparatorPaintCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class GridBandedPaintSeparator : public GridBandedPaint, public ::testing::WithParamInterface<TBandedSeparatorPaintCase> {};

TEST_P(GridBandedPaintSeparator, TheSeparatorShowsInTheHeaderAndEveryRow) {
  TqvGridBandedTableView* view = AddFixedView();
  // A width of 2 draws the separator, and a width of 0 leaves none, so yellow must then be absent
  // at the same pixel.
  view->GetOptionsView()->SetFixedBandSeparatorWidth(GetParam().Width);
  // With grid lines in both directions, a grid line could also fall on the band edge, so only a
  // real separator gives yellow there.
  view->GetOptionsView()->SetGridLines(glBoth);
  Relayout(view);
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  // The separator lies inside band A's bounds, and its last pixel column is the band's right edge
  // minus one.
  const Integer x = Band(view, 0)->GetBounds().Right - 1;
  const TRect header = Band(view, 0)->GetHeaderViewInfo()->GetBounds();
  // Comparing the match with Painted tests both cases with one expression: yellow present when it
  // is expected, absent when it is not.
  EXPECT_EQ(Pixel(bitmap.get(), x, header.Bottom + 3) == ColorToRGB(clYellow), GetParam().Painted) << "header";
  for (Integer row = 0; row < 3; ++row) {
    const TRect cells = Row(view, row)->GetCellsAreaBounds();
    EXPECT_EQ(Pixel(bitmap.get(), x, cells.Top + 3) == ColorToRGB(clYellow), GetParam().Painted) << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GridBandedPaintSeparator,
                         ::testing::Values(TBandedSeparatorPaintCase{"Separator", 2, true},
                                           TBandedSeparatorPaintCase{"NoSeparator", 0, false}),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Clip regions after painting

// A canvas over a bitmap of the site's size, its clip the whole bitmap.
struct TBandedProbeCanvas {
  // The bitmap takes the site's size, so every view info's bounds fit on it.
  explicit TBandedProbeCanvas(TWinControl* ASite) : Bitmap(MakeOwned<TBitmap>()) {
    Bitmap->SetSize(ASite->GetWidth(), ASite->GetHeight());
    Canvas = MakeOwned<TqvCanvas>(Bitmap->GetCanvas());
    // Starting with a clip of the whole bitmap lets a later RectVisible detect any part a painter
    // left clipped out.
    Canvas->IntersectClipRect(Rect(0, 0, ASite->GetWidth(), ASite->GetHeight()));
  }
  TOwned<TBitmap> Bitmap;
  TOwned<TqvCanvas> Canvas;
};

TEST_F(GridBandedPaint, TheFooterGivesTheClipBackAlsoWhenACellRaises) {
  TqvGridBandedTableView* view = AddFixedView();
  view->GetOptionsView()->SetFooter(true);
  // One count summary per band: A left-fixed, B scrolled and E right-fixed, so the footer has a
  // cell in each part.
  for (char caption : {'A', 'B', 'E'}) {
    TqvDataSummaryItem* item = view->GetDataController()->GetSummary()->GetFooterSummaryItems()->Add();
    item->SetItemLink(Column(view, caption));
    item->SetKind(skCount);
  }
  // Scrolling by 60 pushes part of the scrolled band under the left-fixed one, so the footer must
  // clip it there.
  view->GetController()->SetLeftPos(60);
  Relayout(view);
  TqvGridFooterViewInfo* footer = view->GetViewInfo()->GetFooterViewInfo();
  ASSERT_TRUE(footer && footer->GetHeight() != 0);
  // The footer's left-fixed part runs from the footer's left edge to band A's right edge.
  const TRect left{footer->GetBounds().Left, footer->GetBounds().Top, Band(view, 0)->GetBounds().Right,
                   footer->GetBounds().Bottom};
  // The first pass paints normally, and the second raises from B's handler, so both exits from
  // DrawItems are checked.
  for (bool raise : {false, true}) {
    std::vector<char> painted;
    // The handler captures locals of this loop by reference, which is why it is cleared after the
    // loop.
    view->OnCustomDrawFooterCell = [&](TqvGridTableView*, TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* ACell, bool&) {
      // Each column's caption is a single letter, so the first character identifies the cell.
      const char caption = static_cast<TqvGridFooterCellViewInfo*>(ACell)->GetColumn()->GetCaption()[0];
      painted.push_back(caption);
      if (caption == 'B') {
        // While the scrolled cell B is drawn, the last 9 pixel columns of the left-fixed part must
        // lie outside the clip.
        EXPECT_FALSE(ACanvas->RectVisible(TRect{left.Right - 10, left.Top, left.Right - 1, left.Bottom}))
            << "a scrolled cell does not reach into the left-fixed part";
        if (raise) throw std::runtime_error("cell");
      }
    };
    TBandedProbeCanvas probe(view->GetSite());
    // The exception from the handler passes out of DrawItems to the test.
    if (raise)
      EXPECT_THROW(TqvGridBandedFooterPainter(probe.Canvas.get(), footer).DrawItems(), std::runtime_error);
    else
      TqvGridBandedFooterPainter(probe.Canvas.get(), footer).DrawItems();
    // The fixed cells A and E are drawn before the scrolled cell B, and the raising pass reaches B
    // last as well.
    EXPECT_EQ(painted, (raise ? std::vector<char>{'A', 'E', 'B'} : std::vector<char>{'A', 'E', 'B'}));
    // After DrawItems has returned or raised, the fixed part is visible on the canvas again.
    EXPECT_TRUE(probe.Canvas->RectVisible(TRect{left.Right - 10, left.Top, left.Right - 1, left.Bottom}))
        << "the fixed part is in the clip again";
  }
  // Clearing the handler keeps later paints from calling into the finished loop's variables.
  view->OnCustomDrawFooterCell = nullptr;
}

TEST_F(GridBandedPaint, ADataRowGivesTheClipBackAlsoWhenACellRaises) {
  TqvGridBandedTableView* view = AddFixedView();
  // Every cell raises, so the row's Paint stops at its first drawn cell.
  view->OnCustomDrawCell = [](TqvCustomGridTableView*, TqvCanvas*, TqvCustomGridCellViewInfo*, bool&) {
    throw std::runtime_error("cell");
  };
  Relayout(view);
  TBandedProbeCanvas probe(view->GetSite());
  TqvGridDataRowViewInfo* row = Row(view, 0);
  EXPECT_THROW(row->Paint(probe.Canvas.get()), std::runtime_error);
  // The handler is cleared before the row bounds are read again, so nothing further can raise.
  view->OnCustomDrawCell = nullptr;
  const TRect below = Row(view, 1)->GetBounds();
  // The next row lies outside row 0, so seeing it proves the clip that the row painter narrowed
  // was restored despite the exception.
  EXPECT_TRUE(probe.Canvas->RectVisible(below)) << "the clip reaches beyond the row again";
  EXPECT_TRUE(probe.Canvas->RectVisible(row->GetCellsAreaBounds()));
}

// ---------------------------------------------------------------------------------------------
// Pressed band headers

// Pixels of R that differ between two paintings.
Integer DifferingPixels(TBitmap* A, TBitmap* B, const TRect& R) {
  // Counts over the half-open rectangle, from Top to Bottom - 1 and from Left to Right - 1,
  // comparing the pixels at the same spot in both bitmaps.
  Integer count = 0;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x) count += A->GetCanvas()->GetPixel(x, y) != B->GetCanvas()->GetPixel(x, y);
  return count;
}

TEST_F(GridBandedPaint, APressedBandHeaderShowsPressed) {
  TqvGridBandedTableView* view = AddFixedView();
  TqvGridBandHeaderViewInfo* cell = Band(view, 1)->GetHeaderViewInfo();
  const TRect r = cell->GetBounds();
  TOwned<TBitmap> normal = PaintSiteOnSentinel(view->GetSite());
  cell->SetState(gcsPressed);
  ASSERT_TRUE(cell->IsPressed());
  TOwned<TBitmap> pressed = PaintSiteOnSentinel(view->GetSite());
  cell->SetState(gcsNormal);
  // A single differing pixel inside the header's bounds is enough to show that the pressed look
  // was painted.
  EXPECT_GT(DifferingPixels(normal.get(), pressed.get(), r), 0);
}

TEST_F(GridBandedPaint, ACustomDrawnBandHeaderStillShowsPressed) {
  TqvGridBandedTableView* view = AddFixedView();
  // Counts handler calls, to prove the custom drawing was used at all.
  Integer drawn = 0;
  view->OnCustomDrawBandHeader = [&](TqvGridBandedTableView*, TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* ACell,
                                     bool& ADone) {
    ++drawn;
    ACanvas->SetBrushColor(clAqua);
    ACanvas->FillRect(ACell->GetBounds());
    // Setting ADone claims the whole drawing, yet the pressed mark is still expected on top of it.
    ADone = true;
  };
  Relayout(view);
  TqvGridBandHeaderViewInfo* cell = Band(view, 1)->GetHeaderViewInfo();
  const TRect r = cell->GetBounds();
  TOwned<TBitmap> normal = PaintSiteOnSentinel(view->GetSite());
  EXPECT_GT(drawn, 0);
  // The centre of band 1's header shows the handler's aqua in the normal state.
  EXPECT_EQ(Pixel(normal.get(), r.Left + r.Width() / 2, r.Top + r.Height() / 2), ColorToRGB(clAqua)) << "the handler's";
  cell->SetState(gcsPressed);
  TOwned<TBitmap> pressed = PaintSiteOnSentinel(view->GetSite());
  cell->SetState(gcsNormal);
  view->OnCustomDrawBandHeader = nullptr;
  EXPECT_GT(DifferingPixels(normal.get(), pressed.get(), r), 0) << "the pressed mark over the handler's drawing";
}

// ---------------------------------------------------------------------------------------------
// Moving the window image sideways

struct TBandedScrollWindowCase {
  const char* Name;
  // Fixed makes the first band left-fixed, Grouped groups by C, Preview shows C as the preview and
  // BandBitmap sets a band background bitmap.
  bool Fixed, Grouped, Preview, BandBitmap;
  // The result expected from CanScrollWindow(false) for this setup.
  bool Horizontal;
  friend void PrintTo(const TBandedScrollWindowCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class GridBandedPaintScrollWindow : public GridBandedPaint, public ::testing::WithParamInterface<TBandedScrollWindowCase> {};

TEST_P(GridBandedPaintScrollWindow, SidewaysOnlyWithoutBandBitmapsOrFixedBandsOverGroupsOrPreview) {
  const TBandedScrollWindowCase& c = GetParam();
  // Two bands with three 100-pixel columns, and band 1 is given columns B and C.
  TqvGridBandedTableView* view = AddBandedView(2, 3, 5, 100);
  Arrange(view, 1, "BC");
  if (c.Fixed) view->GetBands()->GetItem(0)->SetFixedKind(fkLeft);
  if (c.Grouped) Column(view, 'C')->SetGroupIndex(0);
  if (c.Preview) {
    view->GetPreview()->SetColumn(Column(view, 'C'));
    view->GetPreview()->SetVisible(true);
  }
  TOwned<TBitmap> bitmap = MakeOwned<TBitmap>();
  // The background bitmap is given a size of 4 by 4 pixels.
  bitmap->SetSize(4, 4);
  if (c.BandBitmap)
    view->GetBackgroundBitmaps()->SetValue(TqvGridBandedTableBackgroundBitmaps::bbBandBackground, bitmap.get());
  Relayout(view);
  auto* painter = static_cast<TqvGridBandedTablePainter*>(view->GetPainter());
  // Following the Horizontal field, the call with false asks about moving the image sideways, and
  // the answer must match the case.
  EXPECT_EQ(painter->CanScrollWindow(false), c.Horizontal);
  // Calling with true must allow the move in every case in the table.
  EXPECT_TRUE(painter->CanScrollWindow(true));
}

// Sideways moves stay allowed for a plain view, fixed bands alone or grouping alone, but not for
// fixed bands with grouping or with a preview, nor with a band background bitmap.
INSTANTIATE_TEST_SUITE_P(Cases, GridBandedPaintScrollWindow,
                         ::testing::Values(TBandedScrollWindowCase{"Plain", false, false, false, false, true},
                                           TBandedScrollWindowCase{"Fixed", true, false, false, false, true},
                                           TBandedScrollWindowCase{"Grouped", false, true, false, false, true},
                                           TBandedScrollWindowCase{"FixedAndGrouped", true, true, false, false, false},
                                           TBandedScrollWindowCase{"FixedAndPreview", true, false, true, false, false},
                                           TBandedScrollWindowCase{"BandBitmap", false, false, false, true, false}),
                         TCaseNameFromDescription());

}  // namespace
