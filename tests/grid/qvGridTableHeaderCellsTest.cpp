// Header cells as layout cells: what the header answers under a point, a hot cell under a window
// that takes the pointer, as the pointer leaves it by each route and under a menu or a form opened
// over the resting pointer, the pressed cell holding the
// mouse capture, best fit on a double click of the sizing edge, custom drawing, and the header
// painted through each look-and-feel painter.
#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"
#include "support/IdleScript.h"
#include "support/MouseInput.h"
#include "support/OverRestingPointer.h"

namespace {

// Cell goes through Header on every call, so a lookup made after a Relayout sees the new cells
// rather than a stale pointer.
class GridHeaderCells : public TGridTableViewTest {
 protected:
  // Three columns of width 80 (the data leaves room beside the header cells); the first is
  // sorted, the second cannot be filtered. Moving columns is off so that a press never turns
  // into a drag.
  TqvGridTableView* HeaderView() {
    TqvGridTableView* view = AddGridTableView(3, 5);
    for (Integer i = 0; i < 3; ++i) view->GetColumn(i)->SetWidth(80);
    // The sorted column 0 gives its cell a sorting mark area. Column 2 keeps filtering and so has
    // the filter button the hit and paint tests use.
    view->GetColumn(0)->SetSortOrder(soAscending);
    view->GetColumn(1)->GetOptions()->SetFiltering(false);
    view->GetOptionsCustomize()->SetColumnMoving(false);
    Relayout(view);
    return view;
  }
  static TqvGridHeaderViewInfo* Header(TqvGridTableView* AView) { return AView->GetViewInfo()->GetHeaderViewInfo(); }
  static TqvGridColumnHeaderViewInfo* Cell(TqvGridTableView* AView, Integer AIndex) {
    return Header(AView)->GetItem(AIndex);
  }
  // Integer midpoint; odd spans round toward the top-left.
  static TPoint Middle(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
};

// ---------------------------------------------------------------------------------------------
// Hit tests

struct THeaderHitCase {
  const char* Name;
  // The point, from the laid-out view.
  TPoint (*Point)(TqvGridTableView* AView);
  // The hit test code expected, compared as a plain number.
  Integer Code;
  // The column the hit test names (-1: none).
  Integer Column;
};

// A free function, because the capture-less lambdas in the case table cannot reach the fixture's
// protected helpers.
TqvGridColumnHeaderViewInfo* HitCell(TqvGridTableView* AView, Integer AIndex) {
  return AView->GetViewInfo()->GetHeaderViewInfo()->GetItem(AIndex);
}

// Every point is computed from the laid-out cells, so the cases hold whatever widths the painter
// gives. Two pixels inside cell 1's left edge answers the sizing code for column 0, so the edge
// between two cells sizes the cell on its left. The sorting mark answers the caption's code.
const THeaderHitCase kHeaderHitCases[] = {
    {"CaptionOfACell", [](TqvGridTableView* v) { return TPoint{HitCell(v, 1)->GetBounds().Left + 20, HitCell(v, 1)->GetBounds().Top + 5}; }, 202, 1},
    {"RightEdgeOfACell", [](TqvGridTableView* v) { return TPoint{HitCell(v, 1)->GetBounds().Right - 2, HitCell(v, 1)->GetBounds().Top + 5}; }, 203, 1},
    {"LeftEdgeOfTheNextCellSizesTheOneBefore",
     [](TqvGridTableView* v) { return TPoint{HitCell(v, 1)->GetBounds().Left + 2, HitCell(v, 1)->GetBounds().Top + 5}; }, 203, 0},
    {"FilterButton",
     [](TqvGridTableView* v) {
       // A point two pixels in from the button's left, at its mid height.
       const TRect r = HitCell(v, 2)->FindArea(hakFilterButton)->GetBounds();
       return TPoint{r.Left + 2, (r.Top + r.Bottom) / 2};
     },
     204, 2},
    {"SortingMarkIsPartOfTheCell",
     [](TqvGridTableView* v) {
       const TRect r = HitCell(v, 0)->FindArea(hakSortingMark)->GetBounds();
       return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
     },
     202, 0},
    {"BesideTheLastCell", [](TqvGridTableView* v) { return TPoint{HitCell(v, 2)->GetBounds().Right + 20, HitCell(v, 2)->GetBounds().Top + 5}; }, 218, -1},
};

class GridHeaderHitTests : public GridHeaderCells, public ::testing::WithParamInterface<THeaderHitCase> {};

// Every hit names this view. Cases without a column stop after checking that the hit is not a
// column hit.
TEST_P(GridHeaderHitTests, AnswerTheCodeColumnAndHeaderKind) {
  TqvGridTableView* view = HeaderView();
  const THeaderHitCase& c = GetParam();
  TOwned<TqvCustomGridHitTest> hitTest = view->GetViewInfo()->GetHitTest(c.Point(view));
  ASSERT_TRUE(hitTest);
  EXPECT_EQ(hitTest->GetHitTestCode(), c.Code);
  auto* viewHitTest = As<TqvCustomGridViewHitTest>(hitTest.get());
  ASSERT_TRUE(viewHitTest);
  EXPECT_EQ(viewHitTest->GetGridView(), view);
  auto* columnHitTest = As<TqvCustomGridColumnHitTest>(hitTest.get());
  if (c.Column < 0) {
    EXPECT_FALSE(columnHitTest);
    return;
  }
  ASSERT_TRUE(columnHitTest);
  EXPECT_EQ(columnHitTest->GetColumn(), view->GetColumn(c.Column));
  EXPECT_EQ(columnHitTest->GetColumnContainerKind(), ckHeader);
  ASSERT_TRUE(hitTest->GetViewInfo());
  // The view info carried by the hit test must recognise that hit test as its own.
  EXPECT_TRUE(hitTest->GetViewInfo()->IsOwnHitTest(hitTest.get()));
}

INSTANTIATE_TEST_SUITE_P(Points, GridHeaderHitTests, ::testing::ValuesIn(kHeaderHitCases),
                         TCaseNameFromDescription());

// The point is taken while the header shows, and then the header is hidden. At the same point the
// hit then names no column and is not the header's code.
TEST_F(GridHeaderCells, AHiddenHeaderAnswersNothingOfItsOwn) {
  TqvGridTableView* view = HeaderView();
  const TPoint p = Middle(Cell(view, 0)->GetBounds());
  view->GetOptionsView()->SetHeader(false);
  Relayout(view);
  TOwned<TqvCustomGridHitTest> hitTest = view->GetViewInfo()->GetHitTest(p);
  ASSERT_TRUE(hitTest);
  EXPECT_FALSE(As<TqvCustomGridColumnHitTest>(hitTest.get()));
  EXPECT_NE(hitTest->GetHitTestCode(), TqvGridHeaderHitTest::HitTestCode());
}

TEST_F(GridHeaderCells, TheSizingEdgeShowsTheSizingCursor) {
  TqvGridTableView* view = HeaderView();
  const TRect cell = Cell(view, 0)->GetBounds();
  // One pixel inside the right edge is on the sizing edge; 10 pixels from the left is on the
  // caption.
  EXPECT_EQ(view->GetController()->GetCurrentCursor(cell.Right - 1, cell.Top + 5), crSizeWE);
  EXPECT_EQ(view->GetController()->GetCurrentCursor(cell.Left + 10, cell.Top + 5), crDefault);
}

// ---------------------------------------------------------------------------------------------
// Hot tracking

// A window over a cell the pointer lit (a popup, another program's window) takes the pointer:
// moved onto it, still inside the cell's rectangle, the pointer left the cell, and it is plain.
TEST_F(GridHeaderCells, AHotCellIsPlainOnceAWindowOverItTakesThePointer) {
  FGrid->GetLookAndFeel()->SetNativeStyle(true);
  TqvGridTableView* view = HeaderView();
  const TRect bounds = Cell(view, 1)->GetBounds();
  MoveTo(view->GetSite(), {bounds.Left + 10, Middle(bounds).Y});
  ASSERT_EQ(Cell(view, 1)->GetState(), gcsHot);
  const TPoint corner = view->GetSite()->ClientToScreen({bounds.Left + 20, bounds.Top});
  // The borderless cover sits at the cell's top, 20 pixels in. The pointer then moves 30 pixels in
  // and 3 down, which is still inside the cell's rectangle but over the cover.
  TForm* cover = NewForm(100, 100);
  cover->SetBorderStyle(bsNone);
  cover->SetBounds(corner.X, corner.Y, 100, 100);
  Show(cover);
  // The move goes through the headless mouse in screen coordinates, not to the site. Pump and Wait
  // give the resulting messages time to be handled before the state is read.
  Headless::MoveMouse(corner.X + 10, corner.Y + 3);
  Pump();
  Wait(10);
  EXPECT_EQ(Cell(view, 1)->GetState(), gcsNormal);
}

// Where the pointer goes from the lit second header cell.
enum class THeaderStep { OntoTheNextCell, OntoTheRows, OffTheWindow, OntoAMenuOpenedAwayFromIt };

struct THeaderHotCase {
  const char* Name;
  THeaderStep Step;
  const char* Lit;  // the indexes of the lit cells after the step
  friend void PrintTo(const THeaderHotCase& c, std::ostream* os) { *os << c.Name; }
};

class GridHeaderHotCells : public GridHeaderCells, public ::testing::WithParamInterface<THeaderHotCase> {
 protected:
  // Concatenates the indexes of hot cells. With three cells each index is one digit, so "12" would
  // mean cells 1 and 2, and "" means none is lit.
  static std::string LitCells(TqvGridTableView* AView) {
    std::string lit;
    for (Integer i = 0; i < Header(AView)->GetCount(); ++i)
      if (Cell(AView, i)->GetState() == gcsHot) lit += std::to_string(i);
    return lit;
  }
};

// A lit cell goes plain as the pointer leaves it, at the move that takes it away (to another cell,
// the rows, off the window, onto a menu the keyboard opened), with no clock running: one cell at a
// time is lit.
TEST_P(GridHeaderHotCells, OneCellAtATimeIsLitAndNoneOnceThePointerLeavesThem) {
  FGrid->GetLookAndFeel()->SetNativeStyle(true);
  TqvGridTableView* view = HeaderView();
  TqvGridSite* site = view->GetSite();
  const TRect second = Cell(view, 1)->GetBounds();
  MoveTo(site, {second.Left + 10, Middle(second).Y});
  ASSERT_EQ(LitCells(view), "1");
  // A value that matches no case, so a step that never records the lit cells fails the check.
  std::string lit = "not looked at";
  switch (GetParam().Step) {
    case THeaderStep::OntoTheNextCell:
      MoveTo(site, {Cell(view, 2)->GetBounds().Left + 10, Middle(second).Y});
      lit = LitCells(view);
      break;
    case THeaderStep::OntoTheRows:
      MoveTo(site, {second.Left + 10, second.Bottom + 30});
      lit = LitCells(view);
      break;
    case THeaderStep::OffTheWindow:
      MoveOffTheWindow(site);
      lit = LitCells(view);
      break;
    case THeaderStep::OntoAMenuOpenedAwayFromIt: {
      TPopupMenu* menu = NewPopupMenu(FForm, "", paLeft, false, {NewItem("&Copy", 0, false, true, nullptr)});
      // Popup stays in the menu's loop until the menu closes, and the idle steps run inside it in
      // order. The first step moves the pointer onto the item. The second records the lit cells
      // and presses Escape, so the menu closes and Popup returns.
      RunWhenIdle({[menu] {
                     RECT item;
                     // Screen rectangle of item 0, with no owning window passed.
                     GetMenuItemRect(nullptr, menu->GetHandle(), 0, &item);
                     Headless::MoveMouse((item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2);
                   },
                   [&] {
                     lit = LitCells(view);
                     Headless::PressKey(VK_ESCAPE);
                   }});
      // The menu opens 60 pixels below the cell's bottom, so it does not lie over the cell.
      const TPoint away = site->ClientToScreen({second.Left, second.Bottom + 60});
      menu->Popup(away.X, away.Y);
      break;
    }
  }
  EXPECT_EQ(lit, GetParam().Lit);
}

INSTANTIATE_TEST_SUITE_P(
    GridHeader, GridHeaderHotCells,
    ::testing::Values(THeaderHotCase{"onto the next cell", THeaderStep::OntoTheNextCell, "2"},
                      THeaderHotCase{"onto the rows", THeaderStep::OntoTheRows, ""},
                      THeaderHotCase{"off the window", THeaderStep::OffTheWindow, ""},
                      THeaderHotCase{"onto a menu opened away from it", THeaderStep::OntoAMenuOpenedAwayFromIt, ""}),
    TCaseNameFromDescription());

class GridHeaderUnderAWindow : public GridHeaderCells, public ::testing::WithParamInterface<TOverPointer> {};

// A menu or a form opened over the resting pointer (the menu key, a dialog a program opens) takes
// the lit look from the cell while it is up, though no window heard the pointer go.
TEST_P(GridHeaderUnderAWindow, TheLitCellIsPlainWhileItIsUp) {
  FGrid->GetLookAndFeel()->SetNativeStyle(true);
  TqvGridTableView* view = HeaderView();
  const TRect second = Cell(view, 1)->GetBounds();
  MoveTo(view->GetSite(), {second.Left + 10, Middle(second).Y});
  ASSERT_EQ(Cell(view, 1)->GetState(), gcsHot);
  // Starts as hot, so the check fails if the callback never runs.
  TqvGridCellState whileUp = gcsHot;
  // The window stays up for three tracking intervals, so any timed check has had time to run. The
  // state is read inside the callback, while the window is still up.
  WhileOpenOverRestingPointer(GetParam(), 3 * TMouseTrackingTimer::TrackingInterval,
                              [&] { whileUp = Cell(view, 1)->GetState(); });
  EXPECT_EQ(whileUp, gcsNormal);
}

INSTANTIATE_TEST_SUITE_P(GridHeader, GridHeaderUnderAWindow,
                         ::testing::Values(TOverPointer::PopupMenu, TOverPointer::ModalForm), TOverPointerNames());

// ---------------------------------------------------------------------------------------------
// Pressing

TEST_F(GridHeaderCells, APressedCellHoldsTheCaptureUntilTheRelease) {
  TqvGridTableView* view = HeaderView();
  TqvGridSite* site = view->GetSite();
  TqvGridColumnHeaderViewInfo* cell = Cell(view, 1);
  const TPoint inside{cell->GetBounds().Left + 20, Middle(cell->GetBounds()).Y};
  // The press lands 20 pixels into cell 1: the cell turns pressed and the site captures it.
  Down(site, inside);
  EXPECT_EQ(cell->GetState(), gcsPressed);
  EXPECT_TRUE(cell->IsPressed());
  EXPECT_EQ(site->GetMouseCaptureObject(), cell);

  // While cell 1 holds the capture, moving onto cell 2 sends the moves to cell 1, which drops to
  // hot; cell 2 is not lit.
  MoveTo(site, {Cell(view, 2)->GetBounds().Left + 20, inside.Y});
  EXPECT_EQ(cell->GetState(), gcsHot) << "away from the cell it stands out, not pressed";
  EXPECT_EQ(site->GetMouseCaptureObject(), cell);
  EXPECT_EQ(Cell(view, 2)->GetState(), gcsNormal) << "the captured cell gets the moves";

  // Returning into the cell presses it again.
  MoveTo(site, inside);
  EXPECT_EQ(cell->GetState(), gcsPressed);

  // The release sorts by the column, which lays the header out anew: the cell is looked up again.
  Up();
  EXPECT_EQ(Cell(view, 1)->GetState(), gcsNormal);
  EXPECT_EQ(site->GetMouseCaptureObject(), nullptr);
}

TEST_F(GridHeaderCells, ALostCaptureLeavesThePressedCellNormal) {
  TqvGridTableView* view = HeaderView();
  TqvGridSite* site = view->GetSite();
  TqvGridColumnHeaderViewInfo* cell = Cell(view, 0);
  Down(site, {cell->GetBounds().Left + 10, cell->GetBounds().Top + 5});
  ASSERT_EQ(cell->GetState(), gcsPressed);
  // Clears the capture object as a lost capture would, and the cell must drop to normal at once.
  // The following Up releases the button, so no test starts with it held.
  site->SetMouseCaptureObject(nullptr);
  EXPECT_EQ(cell->GetState(), gcsNormal);
  Up();
}

TEST_F(GridHeaderCells, TheRightButtonDoesNotPress) {
  TqvGridTableView* view = HeaderView();
  TqvGridColumnHeaderViewInfo* cell = Cell(view, 0);
  // A right press neither presses the cell nor captures it. Up(mbRight) then releases that same
  // button.
  Down(view->GetSite(), {cell->GetBounds().Left + 10, cell->GetBounds().Top + 5}, mbRight);
  EXPECT_NE(cell->GetState(), gcsPressed);
  EXPECT_EQ(view->GetSite()->GetMouseCaptureObject(), nullptr);
  Up(mbRight);
}

// Hovering lights the button. A click leaves it pressed, with no click on release, while the cell
// itself stays normal. A second click lets it go; that state is read through a fresh FindArea.
TEST_F(GridHeaderCells, AFilterButtonStaysPressedUntilPressedAgain) {
  TqvGridTableView* view = HeaderView();
  TqvGridColumnHeaderAreaViewInfo* button = Cell(view, 2)->FindArea(hakFilterButton);
  ASSERT_TRUE(button);
  const TPoint p = Middle(button->GetBounds());
  MoveTo(view->GetSite(), p);
  EXPECT_EQ(button->GetState(), gcsHot);
  Click(view->GetSite(), p);
  EXPECT_EQ(button->GetState(), gcsPressed) << "the release gives no click";
  EXPECT_EQ(Cell(view, 2)->GetState(), gcsNormal) << "the button's press is not the cell's";
  Click(view->GetSite(), p);
  EXPECT_NE(Cell(view, 2)->FindArea(hakFilterButton)->GetState(), gcsPressed) << "a second press lets it go";
}

TEST_F(GridHeaderCells, ADoubleClickOnTheSizingEdgeFitsTheColumn) {
  TqvGridTableView* view = HeaderView();
  TqvGridColumn* column = view->GetColumn(0);
  // The long caption pushes the best fit past 80, and the ASSERT makes sure the width change can
  // be seen.
  column->SetCaption("A caption a good deal wider than eighty pixels");
  Relayout(view);
  const Integer fit = column->GetBestFitWidth();
  ASSERT_GT(fit, 80);
  const TRect cell = Cell(view, 0)->GetBounds();
  // A double click one pixel inside the right edge, which is on the sizing edge.
  DoubleClick(view->GetSite(), {cell.Right - 1, cell.Top + 5});
  EXPECT_EQ(column->GetWidth(), fit);
}

// ---------------------------------------------------------------------------------------------
// Custom drawing

struct THeaderCustomDrawCase {
  const char* Name;
  bool ColumnHandler;
  bool ColumnFinishes;
  bool ViewHandler;
  std::vector<std::string> Calls;
};

// Setting ADone in the column handler stops the view handler. Without a view handler only the
// column call appears.
const THeaderCustomDrawCase kHeaderCustomDrawCases[] = {
    {"ColumnFinishes", true, true, true, {"column"}},
    {"ColumnLeavesItToTheView", true, false, true, {"column", "view"}},
    {"ViewAlone", false, false, true, {"view"}},
    {"ColumnAlone", true, false, false, {"column"}},
};

class GridHeaderCustomDraw : public GridHeaderCells, public ::testing::WithParamInterface<THeaderCustomDrawCase> {};

TEST_P(GridHeaderCustomDraw, TheColumnsHandlerRunsFirst) {
  const THeaderCustomDrawCase& c = GetParam();
  TqvGridTableView* view = HeaderView();
  std::vector<std::string> calls;
  TqvGridColumn* column = view->GetColumn(1);
  if (c.ColumnHandler)
    column->OnCustomDrawHeader = [&](TqvGridTableView*, TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo,
                                     bool& ADone) {
      calls.push_back("column");
      if (!c.ColumnFinishes) return;
      ACanvas->SetBrushColor(clLime);
      ACanvas->FillRect(AViewInfo->GetBounds());
      ADone = true;
    };
  if (c.ViewHandler)
    view->OnCustomDrawColumnHeader = [&](TqvGridTableView*, TqvCanvas*, TqvCustomGridCellViewInfo* AViewInfo, bool&) {
      if (static_cast<TqvGridColumnHeaderViewInfo*>(AViewInfo)->GetColumn() == column) calls.push_back("view");
    };
  Relayout(view);
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  EXPECT_EQ(calls, c.Calls);
  const TPoint middle = Middle(Cell(view, 1)->GetBounds());
  // The middle pixel is lime exactly when the column handler finished, so a finished drawing is
  // not painted over.
  EXPECT_EQ(c.ColumnFinishes, ColorToRGB(bitmap->GetCanvas()->GetPixel(middle.X, middle.Y)) == ColorToRGB(clLime))
      << "a finished custom drawing is all the cell shows";
}

INSTANTIATE_TEST_SUITE_P(Handlers, GridHeaderCustomDraw, ::testing::ValuesIn(kHeaderCustomDrawCases),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Painting per look-and-feel painter

struct THeaderPaintCase {
  const char* Name;
  TqvLookAndFeelKind Kind;
  bool Native;
  bool Themes;
};

// Native and standard painters are each run with themes both on and off.
const THeaderPaintCase kHeaderPaintCases[] = {
    {"Standard", lfStandard, false, true},         {"Flat", lfFlat, false, true},
    {"UltraFlat", lfUltraFlat, false, true},       {"NativeThemed", lfStandard, true, true},
    {"NativeUnthemed", lfStandard, true, false},   {"StandardUnthemed", lfStandard, false, false},
};

class GridHeaderPaint : public GridHeaderCells, public ::testing::WithParamInterface<THeaderPaintCase> {
 protected:
  TqvGridTableView* PaintedView() {
    const THeaderPaintCase& c = GetParam();
    // The theme switch, painter kind and native style are all set before HeaderView builds and
    // lays out the view.
    ThemeEngine::SetEnabled(c.Themes);
    FGrid->GetLookAndFeel()->SetKind(c.Kind);
    FGrid->GetLookAndFeel()->SetNativeStyle(c.Native);
    return HeaderView();
  }
  // Collects pixels row by row, so two captures of the same rectangle compare pixel for pixel.
  static std::vector<COLORREF> Pixels(TBitmap* ABitmap, const TRect& R) {
    std::vector<COLORREF> pixels;
    for (Integer y = R.Top; y < R.Bottom; ++y)
      for (Integer x = R.Left; x < R.Right; ++x) pixels.push_back(ABitmap->GetCanvas()->GetPixel(x, y));
    return pixels;
  }
  static Integer Count(const std::vector<COLORREF>& APixels, COLORREF AColor) {
    return static_cast<Integer>(std::count(APixels.begin(), APixels.end(), AColor));
  }
};

TEST_P(GridHeaderPaint, EveryPixelOfTheHeaderIsPainted) {
  TqvGridTableView* view = PaintedView();
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  // PaintSiteOnSentinel paints over kGridSentinel. No sentinel colour left inside the header's
  // rectangle means every header pixel was painted.
  EXPECT_EQ(Count(Pixels(bitmap.get(), Header(view)->GetBounds()), ColorToRGB(kGridSentinel)), 0);
}

TEST_P(GridHeaderPaint, APressedCellLooksPressed) {
  TqvGridTableView* view = PaintedView();
  const TRect cell = Cell(view, 1)->GetBounds();
  const std::vector<COLORREF> normal = Pixels(PaintSiteOnSentinel(view->GetSite()).get(), cell);
  // The state is set directly and restored at the end of the test.
  Cell(view, 1)->SetState(gcsPressed);
  const std::vector<COLORREF> pressed = Pixels(PaintSiteOnSentinel(view->GetSite()).get(), cell);
  EXPECT_NE(normal, pressed);
  Cell(view, 1)->SetState(gcsNormal);
}

TEST_P(GridHeaderPaint, TheSortMarkShowsTheOrder) {
  TqvGridTableView* view = PaintedView();
  const TRect mark = Cell(view, 0)->FindArea(hakSortingMark)->GetBounds();
  const std::vector<COLORREF> ascending = Pixels(PaintSiteOnSentinel(view->GetSite()).get(), mark);
  view->GetColumn(0)->SetSortOrder(soDescending);
  Relayout(view);
  // The mark must keep its bounds when the order changes; otherwise the two pixel vectors would
  // cover different areas.
  ASSERT_EQ(Cell(view, 0)->FindArea(hakSortingMark)->GetBounds(), mark);
  const std::vector<COLORREF> descending = Pixels(PaintSiteOnSentinel(view->GetSite()).get(), mark);
  EXPECT_NE(ascending, descending);
}

TEST_P(GridHeaderPaint, TheFilterButtonIsDrawn) {
  TqvGridTableView* view = PaintedView();
  const TRect button = Cell(view, 2)->FindArea(hakFilterButton)->GetBounds();
  const std::vector<COLORREF> pixels = Pixels(PaintSiteOnSentinel(view->GetSite()).get(), button);
  // Fewer pixels match the first one than there are pixels in all, so the button shows at least
  // two colours.
  EXPECT_LT(Count(pixels, pixels.front()), static_cast<Integer>(pixels.size())) << "more than a flat fill";
}

TEST_P(GridHeaderPaint, TheHeaderBitmapFillsTheBandBesideTheCells) {
  TqvGridTableView* view = PaintedView();
  TBitmap* bitmap = view->GetBackgroundBitmaps()->GetValue(TqvGridTableBackgroundBitmaps::bbHeader);
  // A 4 by 4 red header bitmap. The pixel 10 past the last cell, asserted to be still inside the
  // header, must come out red.
  bitmap->SetSize(4, 4);
  bitmap->GetCanvas()->GetBrush()->SetColor(clRed);
  bitmap->GetCanvas()->FillRect(Rect(0, 0, 4, 4));
  Relayout(view);
  TOwned<TBitmap> painted = PaintSiteOnSentinel(view->GetSite());
  const TRect header = Header(view)->GetBounds();
  const Integer x = Cell(view, 2)->GetBounds().Right + 10;
  ASSERT_LT(x, header.Right);
  EXPECT_EQ(painted->GetCanvas()->GetPixel(x, (header.Top + header.Bottom) / 2), ColorToRGB(clRed));
}

INSTANTIATE_TEST_SUITE_P(Painters, GridHeaderPaint, ::testing::ValuesIn(kHeaderPaintCases),
                         TCaseNameFromDescription());

}  // namespace
