// Painting the banded view, probed in pixels: fixed bands keep their place over scrolled ones in
// the header and the rows, band backgrounds and contents, separators, the footer's fixed parts,
// the clip region after a raising paint, and when the window image may move sideways.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/qvDataSummary.h"
#include "qvGridBandedTableViewTestSupport.h"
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

class GridBandedPaintScrolled : public GridBandedPaint, public ::testing::WithParamInterface<Integer> {};

TEST_P(GridBandedPaintScrolled, FixedBandsKeepTheirPixelsWhileTheOthersScroll) {
  TqvGridBandedTableView* view = AddFixedView();
  view->GetController()->SetLeftPos(GetParam());
  Relayout(view);
  ASSERT_EQ(view->GetController()->GetLeftPos(), GetParam());
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  const TRect client = view->GetViewInfo()->GetClientBounds();
  for (Integer row = 0; row < 2; ++row) {
    const TRect cells = Row(view, row)->GetCellsAreaBounds();
    // The left-fixed column, the separator beside it, the right-fixed column.
    const TPoint a = QuietPoint(Row(view, row)->GetCellViewInfo(Column(view, 'A')->GetVisibleIndex())->GetBounds());
    EXPECT_EQ(Pixel(bitmap.get(), a.X, a.Y), ColorToRGB(clRed)) << row;
    EXPECT_EQ(Pixel(bitmap.get(), client.Left + 101, cells.Top + 3), ColorToRGB(clYellow)) << row;
    const TPoint e = QuietPoint(Row(view, row)->GetCellViewInfo(Column(view, 'E')->GetVisibleIndex())->GetBounds());
    EXPECT_EQ(Pixel(bitmap.get(), e.X, e.Y), ColorToRGB(clLime)) << row;
    EXPECT_EQ(Pixel(bitmap.get(), client.Right - 101, cells.Top + 3), ColorToRGB(clYellow)) << row;
    // Just inside the scrolled part: the scrolled band.
    EXPECT_EQ(Pixel(bitmap.get(), client.Left + 103, cells.Bottom - 4), ColorToRGB(clBlue)) << row;
    // The last scrolled cell's grid line stays out of the right-fixed band it lies under.
    const Integer scrolledEdge = Band(view, 1)->GetBounds().Right - 1;
    if (scrolledEdge > Band(view, 2)->GetBounds().Left + 40 && scrolledEdge < Band(view, 2)->GetBounds().Right)
      EXPECT_EQ(Pixel(bitmap.get(), scrolledEdge, cells.Top + 4), ColorToRGB(clLime)) << row;
  }
  // The header keeps its fixed parts too: band header A stays at the client's left.
  const TRect headerA = Band(view, 0)->GetHeaderViewInfo()->GetBounds();
  EXPECT_EQ(headerA.Left, client.Left);
  EXPECT_NE(Pixel(bitmap.get(), headerA.Left + 50, headerA.Top + 3), ColorToRGB(kGridSentinel));
  EXPECT_EQ(Pixel(bitmap.get(), client.Left + 101, headerA.Top + 3), ColorToRGB(clYellow)) << "the separator";
}

INSTANTIATE_TEST_SUITE_P(LeftPos, GridBandedPaintScrolled, ::testing::Values(0, 60, 150));

// ---------------------------------------------------------------------------------------------
// Bands without columns, separators

TEST_F(GridBandedPaint, ABandWithoutColumnsShowsItsBackgroundAndContent) {
  TqvGridBandedTableView* view = AddBandedView(2, 1, 5, 60);
  TqvGridBand* empty = view->GetBands()->GetItem(1);
  empty->GetStyles()->SetBackground(Style(clAqua));
  empty->GetStyles()->SetContent(Style(clLime));
  Relayout(view);
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  const TRect rows = Band(view, 1)->GetRowsViewInfo()->GetBounds();
  ASSERT_EQ(Band(view, 1)->GetBand(), empty);
  ASSERT_FALSE(rows.IsEmpty()) << "the column row of the other band gives it room";
  EXPECT_EQ(Pixel(bitmap.get(), rows.Left + 25, rows.Top + rows.Height() / 2), ColorToRGB(clAqua));
  for (Integer row = 0; row < 3; ++row) {
    const TRect cells = Row(view, row)->GetCellsAreaBounds();
    EXPECT_EQ(Pixel(bitmap.get(), rows.Left + 25, cells.Top + cells.Height() / 2), ColorToRGB(clLime)) << row;
  }
}

struct TBandedSeparatorPaintCase {
  const char* Name;
  Integer Width;
  bool Painted;
  friend void PrintTo(const TBandedSeparatorPaintCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class GridBandedPaintSeparator : public GridBandedPaint, public ::testing::WithParamInterface<TBandedSeparatorPaintCase> {};

TEST_P(GridBandedPaintSeparator, TheSeparatorShowsInTheHeaderAndEveryRow) {
  TqvGridBandedTableView* view = AddFixedView();
  view->GetOptionsView()->SetFixedBandSeparatorWidth(GetParam().Width);
  view->GetOptionsView()->SetGridLines(glBoth);
  Relayout(view);
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  const Integer x = Band(view, 0)->GetBounds().Right - 1;
  const TRect header = Band(view, 0)->GetHeaderViewInfo()->GetBounds();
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
  explicit TBandedProbeCanvas(TWinControl* ASite) : Bitmap(MakeOwned<TBitmap>()) {
    Bitmap->SetSize(ASite->GetWidth(), ASite->GetHeight());
    Canvas = MakeOwned<TqvCanvas>(Bitmap->GetCanvas());
    Canvas->IntersectClipRect(Rect(0, 0, ASite->GetWidth(), ASite->GetHeight()));
  }
  TOwned<TBitmap> Bitmap;
  TOwned<TqvCanvas> Canvas;
};

TEST_F(GridBandedPaint, TheFooterGivesTheClipBackAlsoWhenACellRaises) {
  TqvGridBandedTableView* view = AddFixedView();
  view->GetOptionsView()->SetFooter(true);
  for (char caption : {'A', 'B', 'E'}) {
    TqvDataSummaryItem* item = view->GetDataController()->GetSummary()->GetFooterSummaryItems()->Add();
    item->SetItemLink(Column(view, caption));
    item->SetKind(skCount);
  }
  view->GetController()->SetLeftPos(60);
  Relayout(view);
  TqvGridFooterViewInfo* footer = view->GetViewInfo()->GetFooterViewInfo();
  ASSERT_TRUE(footer && footer->GetHeight() != 0);
  const TRect left{footer->GetBounds().Left, footer->GetBounds().Top, Band(view, 0)->GetBounds().Right,
                   footer->GetBounds().Bottom};
  for (bool raise : {false, true}) {
    std::vector<char> painted;
    view->OnCustomDrawFooterCell = [&](TqvGridTableView*, TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* ACell, bool&) {
      const char caption = static_cast<TqvGridFooterCellViewInfo*>(ACell)->GetColumn()->GetCaption()[0];
      painted.push_back(caption);
      if (caption == 'B') {
        EXPECT_FALSE(ACanvas->RectVisible(TRect{left.Right - 10, left.Top, left.Right - 1, left.Bottom}))
            << "a scrolled cell does not reach into the left-fixed part";
        if (raise) throw std::runtime_error("cell");
      }
    };
    TBandedProbeCanvas probe(view->GetSite());
    if (raise)
      EXPECT_THROW(TqvGridBandedFooterPainter::DrawItems(probe.Canvas.get(), footer), std::runtime_error);
    else
      TqvGridBandedFooterPainter::DrawItems(probe.Canvas.get(), footer);
    EXPECT_EQ(painted, (raise ? std::vector<char>{'A', 'E', 'B'} : std::vector<char>{'A', 'E', 'B'}));
    EXPECT_TRUE(probe.Canvas->RectVisible(TRect{left.Right - 10, left.Top, left.Right - 1, left.Bottom}))
        << "the fixed part is in the clip again";
  }
  view->OnCustomDrawFooterCell = nullptr;
}

TEST_F(GridBandedPaint, ADataRowGivesTheClipBackAlsoWhenACellRaises) {
  TqvGridBandedTableView* view = AddFixedView();
  view->OnCustomDrawCell = [](TqvCustomGridTableView*, TqvCanvas*, TqvCustomGridCellViewInfo*, bool&) {
    throw std::runtime_error("cell");
  };
  Relayout(view);
  TBandedProbeCanvas probe(view->GetSite());
  TqvGridDataRowViewInfo* row = Row(view, 0);
  EXPECT_THROW(row->Paint(probe.Canvas.get()), std::runtime_error);
  view->OnCustomDrawCell = nullptr;
  const TRect below = Row(view, 1)->GetBounds();
  EXPECT_TRUE(probe.Canvas->RectVisible(below)) << "the clip reaches beyond the row again";
  EXPECT_TRUE(probe.Canvas->RectVisible(row->GetCellsAreaBounds()));
}

// ---------------------------------------------------------------------------------------------
// Pressed band headers

// Pixels of R that differ between two paintings.
Integer DifferingPixels(TBitmap* A, TBitmap* B, const TRect& R) {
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
  EXPECT_GT(DifferingPixels(normal.get(), pressed.get(), r), 0);
}

TEST_F(GridBandedPaint, ACustomDrawnBandHeaderStillShowsPressed) {
  TqvGridBandedTableView* view = AddFixedView();
  Integer drawn = 0;
  view->OnCustomDrawBandHeader = [&](TqvGridBandedTableView*, TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* ACell,
                                     bool& ADone) {
    ++drawn;
    ACanvas->SetBrushColor(clAqua);
    ACanvas->FillRect(ACell->GetBounds());
    ADone = true;
  };
  Relayout(view);
  TqvGridBandHeaderViewInfo* cell = Band(view, 1)->GetHeaderViewInfo();
  const TRect r = cell->GetBounds();
  TOwned<TBitmap> normal = PaintSiteOnSentinel(view->GetSite());
  EXPECT_GT(drawn, 0);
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
  bool Fixed, Grouped, Preview, BandBitmap;
  bool Horizontal;
  friend void PrintTo(const TBandedScrollWindowCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class GridBandedPaintScrollWindow : public GridBandedPaint, public ::testing::WithParamInterface<TBandedScrollWindowCase> {};

TEST_P(GridBandedPaintScrollWindow, SidewaysOnlyWithoutBandBitmapsOrFixedBandsOverGroupsOrPreview) {
  const TBandedScrollWindowCase& c = GetParam();
  TqvGridBandedTableView* view = AddBandedView(2, 3, 5, 100);
  Arrange(view, 1, "BC");
  if (c.Fixed) view->GetBands()->GetItem(0)->SetFixedKind(fkLeft);
  if (c.Grouped) Column(view, 'C')->SetGroupIndex(0);
  if (c.Preview) {
    view->GetPreview()->SetColumn(Column(view, 'C'));
    view->GetPreview()->SetVisible(true);
  }
  TOwned<TBitmap> bitmap = MakeOwned<TBitmap>();
  bitmap->SetSize(4, 4);
  if (c.BandBitmap)
    view->GetBackgroundBitmaps()->SetValue(TqvGridBandedTableBackgroundBitmaps::bbBandBackground, bitmap.get());
  Relayout(view);
  auto* painter = static_cast<TqvGridBandedTablePainter*>(view->GetPainter());
  EXPECT_EQ(painter->CanScrollWindow(false), c.Horizontal);
  EXPECT_TRUE(painter->CanScrollWindow(true));
}

INSTANTIATE_TEST_SUITE_P(Cases, GridBandedPaintScrollWindow,
                         ::testing::Values(TBandedScrollWindowCase{"Plain", false, false, false, false, true},
                                           TBandedScrollWindowCase{"Fixed", true, false, false, false, true},
                                           TBandedScrollWindowCase{"Grouped", false, true, false, false, true},
                                           TBandedScrollWindowCase{"FixedAndGrouped", true, true, false, false, false},
                                           TBandedScrollWindowCase{"FixedAndPreview", true, false, true, false, false},
                                           TBandedScrollWindowCase{"BandBitmap", false, false, false, true, false}),
                         TCaseNameFromDescription());

}  // namespace
