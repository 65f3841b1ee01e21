// Moving columns by their header cells (drop rules, feedback, cursors), sizing columns and
// rows with the mouse, cancelling either, and the customization form.
#include <string>
#include <vector>

#include "grid/qvGridTableCustomizationForm.h"
#include "platform/forms/Forms.h"
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"
#include "support/KeyInput.h"

namespace {

// Fixture for header drags: builds a three-column view, finds points in its header band and
// records each column-position event, so that tests can check order, zones and events.
class GridHeaderDrag : public TGridTableViewTest {
 protected:
  // Three columns A, B, C of width 80; moving and sorting by a click stay possible.
  TqvGridTableView* DragView() {
    // Each cell is set to 80 px wide so that every cell has the same width and the zone points
    // below fall where the drop cases expect them.
    TqvGridTableView* view = AddGridTableView(3, 8);
    for (Integer i = 0; i < 3; ++i) view->GetColumn(i)->SetWidth(80);
    // Each call of the position event appends the moved column's caption. Tests check only how
    // many entries there are, so a drop that fires twice would show up as a size of 2.
    view->OnColumnPosChanged = [this](TqvGridTableView*, TqvGridColumn* AColumn) {
      PosChanged.push_back(AColumn->GetCaption());
    };
    // Needed after the width changes, because Cell and HeaderY read the laid-out bounds rather
    // than the column widths.
    Relayout(view);
    return view;
  }
  static TqvGridHeaderViewInfo* Header(TqvGridTableView* AView) { return AView->GetViewInfo()->GetHeaderViewInfo(); }
  static TqvGridColumnHeaderViewInfo* Cell(TqvGridTableView* AView, Integer AIndex) {
    // AIndex counts header cells, which are the visible columns, so callers pass a visible index
    // and not a column index.
    return Header(AView)->GetItem(AIndex);
  }
  // A height inside the header band, which stands below the group-by box.
  static Integer HeaderY(TqvGridTableView* AView) { return Header(AView)->GetBounds().Top + 3; }
  // The captions of the visible columns, left to right.
  static std::string Order(TqvGridTableView* AView) {
    // Captions are single letters, so the result reads as a string such as "CAB". A column that is
    // hidden or moved into the group-by box is left out, so "AC" means B has gone.
    std::string order;
    for (Integer i = 0; i < AView->GetVisibleColumnCount(); ++i) order += AView->GetVisibleColumn(i)->GetCaption();
    return order;
  }
  // A point of the header in zone AZone: just left of cell AZone's middle, or right of the last.
  static TPoint ZonePoint(TqvGridTableView* AView, Integer AZone) {
    // Zone N is the insert place in front of the Nth header cell, and zone Count is the place
    // after the last one. Dropping C at zone 0 gives "CAB".
    const Integer y = HeaderY(AView);
    // For the zone past the end there is no cell to aim at, so the point is 5 px right of the last
    // cell. With three 80-px cells this is the right edge of cell 2 plus 5.
    if (AZone >= Header(AView)->GetCount()) return {Cell(AView, AZone - 1)->GetBounds().Right + 5, y};
    const TRect cell = Cell(AView, AZone)->GetBounds();
    // Three pixels inside the left edge lands in the cell's own zone, the insert place in front of
    // it.
    return {cell.Left + 3, y};
  }
  // A drag of AColumn from a cell of the given container kind, begun on the site at once.
  static TqvDragAndDropObject* BeginColumnDrag(TqvGridTableView* AView, TqvGridColumn* AColumn,
                                              TqvGridItemContainerKind AKind, TPoint AStart) {
    // The hit test is built by hand so that a drag can claim any source kind, for example a
    // group-by cell, at a point of the test's choosing. The kind becomes the drag object's source
    // kind.
    TOwned<TqvGridColumnHeaderHitTest> hitTest = TqvCustomGridHitTest::Make<TqvGridColumnHeaderHitTest>(AStart);
    hitTest->SetGridView(AView);
    hitTest->SetColumn(AColumn);
    hitTest->SetColumnContainerKind(AKind);
    TqvGridSite* site = AView->GetSite();
    // Returns null when the site refuses to start the drag, so every caller asserts on the result.
    if (!site->BeginDragAndDropOf(hitTest.get(), AStart)) return nullptr;
    // Lets the site handle what it queued while starting, so the returned object is the one now
    // dragging.
    Pump();
    return site->GetDragAndDropObject();
  }
  static TqvGridColumnHeaderMovingObject* MovingObject(TqvGridTableView* AView) {
    // Yields null when no drag is running or when the running drag is of another kind, such as
    // column sizing.
    return dynamic_cast<TqvGridColumnHeaderMovingObject*>(AView->GetSite()->GetDragAndDropObject());
  }
  // Captions reported by OnColumnPosChanged, oldest first. Each drop test clears it after its
  // setup.
  std::vector<std::string> PosChanged;
};

// ---------------------------------------------------------------------------------------------
// Drag objects offered by the hit tests

TEST_F(GridHeaderDrag, HitTestsOfferTheirDragObjects) {
  // A press well inside a cell moves the column. A press on the cell's last pixel sizes it
  // instead, so the edge takes precedence over the body.
  TqvGridTableView* view = DragView();
  TqvGridTableViewInfo* info = view->GetViewInfo();
  const TRect cell = Cell(view, 0)->GetBounds();
  EXPECT_EQ(info->GetHitTest({cell.Left + 10, cell.Top + 3})->GetDragAndDropObjectClass(),
            &TqvGridColumnHeaderMovingObject::StaticClass());
  EXPECT_EQ(info->GetHitTest({cell.Right - 1, cell.Top + 3})->GetDragAndDropObjectClass(),
            &TqvGridColumnHorzSizingObject::StaticClass());
  // Once moving is switched off, the same point still hits the header but offers no drag class at
  // all.
  view->GetOptionsCustomize()->SetColumnMoving(false);
  EXPECT_EQ(info->GetHitTest({cell.Left + 10, cell.Top + 3})->GetDragAndDropObjectClass(), nullptr)
      << "a column that cannot move offers no drag";
  // The row-edge hit test is made directly at {0, 0}. Its drag class comes from its type alone and
  // does not depend on the point.
  TOwned<TqvGridRowSizingEdgeHitTest> rowEdge = TqvCustomGridHitTest::Make<TqvGridRowSizingEdgeHitTest>({0, 0});
  EXPECT_EQ(rowEdge->GetDragAndDropObjectClass(), &TqvGridRowSizingObject::StaticClass());
}

// ---------------------------------------------------------------------------------------------
// Drops

struct THeaderDropCase {
  // Used by TCaseNameFromDescription to name each instantiated case.
  const char* Name;
  // The column dragged, the cell it comes from, whether it is grouped first.
  Integer Column;
  // ckHeader starts from the column's own header cell, and ckGroupByBox starts from a group-by
  // cell.
  TqvGridItemContainerKind Source;
  // When true, the column is given group index 0 and hidden before the drag, as a group-by cell
  // would be.
  bool Grouped;
  // Where it goes: a header zone, the group-by box, onto the open form, outside (below the rows)
  // or onto the footer's cell under the first header cell.
  enum { Zone, GroupByBox, Form, Outside, Footer } Target;
  // Meaningful only for the Zone target; the other cases pass -1.
  Integer TargetZone;
  // Copied into OptionsCustomize.ColumnHiding, which decides whether a drop outside or on the
  // footer removes the column.
  bool ColumnHiding;
  bool FormOpen;
  // Afterwards: the visible order, the column's group index, whether the event fired.
  const char* Order;
  // -1 means the column ends up ungrouped.
  Integer GroupIndex;
  bool Changed;
};

// For column B (index 1), zones 1 and 2 lie on either side of it, so both leave "ABC" and fire no
// event. A dropped outside or on the footer vanishes only when hiding is on. A group-by cell
// dropped outside or on the footer always comes back ungrouped, giving "ABC" with one event.
const THeaderDropCase kHeaderDropCases[] = {
    {"NextToItself", 1, ckHeader, false, THeaderDropCase::Zone, 2, false, false, "ABC", -1, false},
    {"InFrontOfItself", 1, ckHeader, false, THeaderDropCase::Zone, 1, false, false, "ABC", -1, false},
    {"ToTheFront", 2, ckHeader, false, THeaderDropCase::Zone, 0, false, false, "CAB", -1, true},
    {"AfterTheLast", 0, ckHeader, false, THeaderDropCase::Zone, 3, false, false, "BCA", -1, true},
    {"GroupByCellToTheHeader", 1, ckGroupByBox, true, THeaderDropCase::Zone, 0, false, false, "BAC", -1, true},
    {"IntoTheGroupByBox", 1, ckHeader, false, THeaderDropCase::GroupByBox, 0, false, false, "AC", 0, true},
    {"GroupByCellToTheForm", 1, ckGroupByBox, true, THeaderDropCase::Form, -1, false, true, "AC", -1, true},
    {"GroupByCellOutsideShowsItAgain", 1, ckGroupByBox, true, THeaderDropCase::Outside, -1, false, false, "ABC", -1,
     true},
    {"OutsideWithHidingOffAndTheFormClosed", 0, ckHeader, false, THeaderDropCase::Outside, -1, false, false, "ABC", -1,
     false},
    {"OutsideWithHiding", 0, ckHeader, false, THeaderDropCase::Outside, -1, true, false, "BC", -1, true},
    {"OntoTheOpenForm", 2, ckHeader, false, THeaderDropCase::Form, -1, false, true, "AB", -1, true},
    {"OntoTheFooterWithHidingOff", 2, ckHeader, false, THeaderDropCase::Footer, -1, false, false, "ABC", -1, false},
    {"OntoTheFooterWithHiding", 2, ckHeader, false, THeaderDropCase::Footer, -1, true, false, "AB", -1, true},
    {"GroupByCellOntoTheFooter", 1, ckGroupByBox, true, THeaderDropCase::Footer, -1, false, false, "ABC", -1, true},
};

// Reuses the helpers of GridHeaderDrag and runs once per row of kHeaderDropCases.
class GridHeaderDrops : public GridHeaderDrag, public ::testing::WithParamInterface<THeaderDropCase> {};

TEST_P(GridHeaderDrops, FollowTheDropRules) {
  const THeaderDropCase& c = GetParam();
  TqvGridTableView* view = DragView();
  TqvGridColumn* column = view->GetColumn(c.Column);
  view->GetOptionsCustomize()->ColumnHiding = c.ColumnHiding;
  if (c.Grouped) {
    // As a drop into the group-by box leaves it: grouped and hidden.
    column->SetGroupIndex(0);
    column->SetVisible(false);
  }
  // The form is opened before the layout, so its bounds exist for the Form target and its list can
  // be checked at the end.
  if (c.FormOpen) view->GetController()->SetCustomization(true);
  // The footer is shown only when it is the target, so the other cases keep the layout without a
  // footer band.
  view->GetOptionsView()->SetFooter(c.Target == THeaderDropCase::Footer);
  Relayout(view);
  // Clears any events from the setup, so the count below covers only the drop.
  PosChanged.clear();
  TqvGridSite* site = view->GetSite();
  // A header source presses 10 px inside the column's own cell, found by its visible index. A
  // group-by source uses a fixed point, because the hand-made hit test already names the column.
  const TPoint start = c.Source == ckHeader
                           ? TPoint{Cell(view, column->GetVisibleIndex())->GetBounds().Left + 10, HeaderY(view)}
                           : TPoint{5, 3};
  ASSERT_TRUE(BeginColumnDrag(view, column, c.Source, start));
  // The controller holds the moving column while the drag runs and must release it on the drop,
  // which is checked further down.
  EXPECT_EQ(view->GetController()->GetMovingColumn(), column);
  TPoint target;
  switch (c.Target) {
    case THeaderDropCase::Zone: target = ZonePoint(view, c.TargetZone); break;
    case THeaderDropCase::GroupByBox: {
      const TRect box = view->GetViewInfo()->GetGroupByBoxViewInfo()->GetBounds();
      // A point inside the group-by box, half-way down it.
      target = {box.Left + 120, (box.Top + box.Bottom) / 2};
      break;
    }
    case THeaderDropCase::Form: {
      const TRect form = view->GetController()->GetCustomizationForm()->GetBoundsRect();
      // The form's bounds are in screen coordinates, but MoveTo takes site client points, so the
      // form's centre is converted.
      target = site->ScreenToClient({(form.Left + form.Right) / 2, (form.Top + form.Bottom) / 2});
      break;
    }
    // Five pixels above the site's bottom, which lies below the rows.
    case THeaderDropCase::Outside: target = {10, site->GetClientHeight() - 5}; break;
    case THeaderDropCase::Footer: {
      const TRect footer = view->GetViewInfo()->GetFooterViewInfo()->GetBounds();
      ASSERT_GT(footer.Height(), 0);
      // The x of the first header cell, at the footer band's vertical middle, so the point is on
      // that column's footer cell.
      target = {Cell(view, 0)->GetBounds().Left + 3, (footer.Top + footer.Bottom) / 2};
      break;
    }
  }
  MoveTo(site, target);
  Up();
  // Every drop ends the drag, including one that changes nothing.
  EXPECT_EQ(site->GetDragAndDropState(), ddsNone);
  EXPECT_EQ(view->GetController()->GetMovingColumn(), nullptr);
  EXPECT_EQ(Order(view), c.Order);
  EXPECT_EQ(column->GetGroupIndex(), c.GroupIndex);
  // Expects exactly one event for a change and none otherwise, so an extra or repeated event fails
  // the case.
  EXPECT_EQ(PosChanged.size(), c.Changed ? 1u : 0u);
  if (TqvGridTableCustomizationForm* form = view->GetController()->GetCustomizationForm()) {
    // Only checked when the form is open. A column is listed exactly when it is not visible, so a
    // column hidden by the drop must appear and a column shown again must leave.
    EXPECT_EQ(form->GetItemsListBox()->IndexOfItem(column) >= 0, !column->GetVisible())
        << "the form lists the columns that are not shown";
  }
}

INSTANTIATE_TEST_SUITE_P(Drops, GridHeaderDrops, ::testing::ValuesIn(kHeaderDropCases),
                         TCaseNameFromDescription());

TEST_F(GridHeaderDrag, APressAndMoveOnAHeaderCellDragsItsColumn) {
  TqvGridTableView* view = DragView();
  TqvGridSite* site = view->GetSite();
  // A press alone does not start a move. The 20-px move that follows is what turns the press into
  // a drag.
  Down(site, {Cell(view, 2)->GetBounds().Left + 10, HeaderY(view)});
  MoveTo(site, {Cell(view, 2)->GetBounds().Left + 30, HeaderY(view)});
  ASSERT_EQ(site->GetDragAndDropState(), ddsDragging);
  TqvGridColumnHeaderMovingObject* object = MovingObject(view);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->GetColumn(), view->GetColumn(2));
  EXPECT_EQ(object->GetSourceKind(), ckHeader);
  ASSERT_TRUE(object->GetDragImageWindow());
  EXPECT_TRUE(object->GetDragImageWindow()->IsShown()) << "the picture follows the mouse";
  // The drag picture is as wide as the header cell it was taken from.
  EXPECT_EQ(object->GetDragImage()->GetWidth(), Cell(view, 2)->GetBounds().Width());

  MoveTo(site, ZonePoint(view, 0));
  EXPECT_EQ(object->GetDestinationKind(), ckHeader);
  EXPECT_EQ(object->GetDestinationZone(), 0);
  ASSERT_TRUE(object->GetArrowsWindow());
  EXPECT_TRUE(object->GetArrowsWindow()->IsShown());
  // The arrows window draws into its own bitmap, and the sampled pixel must carry the insert
  // arrows' lime colour.
  TBitmap* arrows = object->GetArrowsWindow()->GetBitmap();
  EXPECT_EQ(arrows->GetCanvas()->GetPixel(5, 4), ColorToRGB(clLime)) << "lime insert arrows";
  const TRect arrowsBounds = object->GetArrowsWindow()->GetBoundsRect();
  const TPoint place = site->ClientToScreen({Cell(view, 0)->GetBounds().Left, Cell(view, 0)->GetBounds().Top});
  // The arrows window is 10 px wider than the insert line's position requires, so its left lies 5
  // px left of the target cell's left edge, in screen coordinates.
  EXPECT_EQ(arrowsBounds.Left, place.X - 5) << "centred on the place's left edge";
  // Inside the header a valid place keeps the plain arrow cursor, unlike the outside cases further
  // down.
  EXPECT_EQ(Screen->GetCursor(), crArrow);

  // For C, zone 3 is the place after C itself, so there is nothing to insert and the arrows are
  // hidden.
  MoveTo(site, ZonePoint(view, 3));
  EXPECT_FALSE(object->GetArrowsWindow()->IsShown()) << "no arrows right after the column itself";
  // Dropping where the arrows are hidden leaves the order unchanged and fires no event.
  Up();
  EXPECT_EQ(Order(view), "ABC");
  EXPECT_TRUE(PosChanged.empty());
}

// On a high-DPI screen the dragged header's picture and the insert arrows are made at the
// screen's resolution, so that the feedback windows show them sharp.
TEST_F(GridHeaderDrag, AtHighDpiTheDragPicturesHaveTheScreensResolution) {
  // 192 DPI is twice the standard 96, so a device scale of 2 is expected.
  Headless::SetScreenDpi(192);
  TqvGridTableView* view = DragView();
  TqvGridSite* site = view->GetSite();
  Down(site, {Cell(view, 2)->GetBounds().Left + 10, HeaderY(view)});
  MoveTo(site, ZonePoint(view, 0));
  TqvGridColumnHeaderMovingObject* object = MovingObject(view);
  ASSERT_TRUE(object && object->GetArrowsWindow());
  EXPECT_EQ(object->GetDragImage()->GetDeviceScale(), 2);
  EXPECT_EQ(object->GetDragImageWindow()->GetBitmap()->GetDeviceScale(), 2) << "the window's copy keeps it";
  EXPECT_EQ(object->GetArrowsWindow()->GetBitmap()->GetDeviceScale(), 2);
  EXPECT_EQ(object->GetDragImage()->GetWidth(), Cell(view, 2)->GetBounds().Width()) << "sizes stay logical";
  Up();
}

// One case for each setting of ColumnHiding, with the cursor expected below the rows.
struct THeaderOutsideCursorCase {
  const char* Name;
  bool ColumnHiding;
  TCursor Cursor;
};

const THeaderOutsideCursorCase kHeaderOutsideCursorCases[] = {
    {"NoDropWithoutHiding", false, crqvNoDrop},
    {"RemoveWithHiding", true, crqvRemove},
};

class GridHeaderOutsideCursor : public GridHeaderDrag, public ::testing::WithParamInterface<THeaderOutsideCursorCase> {};

TEST_P(GridHeaderOutsideCursor, SaysWhatADropWouldDo) {
  TqvGridTableView* view = DragView();
  view->GetOptionsCustomize()->ColumnHiding = GetParam().ColumnHiding;
  TqvGridSite* site = view->GetSite();
  // Starts the drag from column A through the hand-made hit test, so no press-and-move is needed.
  ASSERT_TRUE(BeginColumnDrag(view, view->GetColumn(0), ckHeader, {10, 3}));
  // Five pixels above the bottom of the site, outside the header, where a drop would either hide
  // the column or do nothing.
  MoveTo(site, {10, site->GetClientHeight() - 5});
  EXPECT_EQ(Screen->GetCursor(), GetParam().Cursor);
  // Escape ends the drag, so no capture or feedback window is left running when the test finishes.
  Headless::PressKey(VK_ESCAPE);
  Pump();
}

INSTANTIATE_TEST_SUITE_P(Cursors, GridHeaderOutsideCursor, ::testing::ValuesIn(kHeaderOutsideCursorCases),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Scrolling while a header is dragged near the sides

struct THeaderDragScrollCase {
  // Used by TCaseNameFromDescription to name each instantiated case.
  const char* Name;
  // LeftPos when the drag reaches the side (-1: the data's end, -2: 25 px before it).
  Integer StartLeftPos;
  // True aims at the right edge of the scroll area, and false at its left edge.
  bool RightSide;
  // How the drag ends after three ticks.
  enum { Drop, Escape, CancelMode } End;
  // LeftPos after the ticks (-1: the data's end).
  Integer LeftPosAfterTicks;
};

// Each tick moves LeftPos by 10 px, so three ticks from 0 give 30 and three ticks from 50 to the
// left give 20. From 25 px before the end, three steps would need 30 px, so LeftPos stops at the
// end instead.
const THeaderDragScrollCase kHeaderDragScrollCases[] = {
    {"RightSide", 0, true, THeaderDragScrollCase::Drop, 30},
    {"LeftSide", 50, false, THeaderDragScrollCase::Drop, 20},
    {"LeftSideAtTheStart", 0, false, THeaderDragScrollCase::Drop, 0},
    {"RightSideReachesTheDataEnd", -2, true, THeaderDragScrollCase::Drop, -1},
    {"RightSideAtTheDataEnd", -1, true, THeaderDragScrollCase::Drop, -1},
    {"EscapeStopsIt", 0, true, THeaderDragScrollCase::Escape, 30},
    {"CancelModeStopsIt", 0, true, THeaderDragScrollCase::CancelMode, 30},
};

class GridHeaderDragScroll : public GridHeaderDrag, public ::testing::WithParamInterface<THeaderDragScrollCase> {
 protected:
  static Integer MaxLeftPos(TqvGridTableView* AView) {
    // The largest LeftPos that still fills the view. If the data is no wider than the view, this
    // is 0 or less.
    return AView->GetViewInfo()->GetDataWidth() - AView->GetViewInfo()->GetClientWidth();
  }
  static Integer LeftPosOf(TqvGridTableView* AView, Integer AValue) {
    // Turns the table's codes into positions: -1 becomes MaxLeftPos and -2 becomes MaxLeftPos -
    // 25. Any other value is used as it is.
    if (AValue == -1) return MaxLeftPos(AView);
    if (AValue == -2) return MaxLeftPos(AView) - 25;
    return AValue;
  }
};

TEST_P(GridHeaderDragScroll, StepsTenPixelsEvery35MsUntilTheDataEnd) {
  const THeaderDragScrollCase& c = GetParam();
  TqvGridTableView* view = DragView();
  // Three 300-px columns make the data far wider than the view, so there is room to scroll both
  // ways.
  for (Integer i = 0; i < 3; ++i) view->GetColumn(i)->SetWidth(300);
  view->GetOptionsCustomize()->ColumnHiding = false;
  Relayout(view);
  TqvGridTableController* controller = view->GetController();
  ASSERT_GT(MaxLeftPos(view), 100) << "the columns are wider than the view";
  const Integer start = LeftPosOf(view, c.StartLeftPos);
  controller->SetLeftPos(start);
  Relayout(view);
  // Checks that the start position was not clamped, since the expected values after the ticks are
  // computed from it.
  ASSERT_EQ(controller->GetLeftPos(), start);
  TqvGridSite* site = view->GetSite();
  const TRect area = view->GetViewInfo()->GetHScrollAreaBounds();
  // The column under the middle of the scroll area depends on LeftPos, so it is found by
  // hit-testing there rather than by index.
  const TPoint from{(area.Left + area.Right) / 2, HeaderY(view)};
  TOwned<TqvCustomGridHitTest> hitTest = view->GetViewInfo()->GetHitTest(from);
  auto* headerHitTest = As<TqvGridColumnHeaderHitTest>(hitTest.get());
  ASSERT_TRUE(headerHitTest);
  ASSERT_TRUE(BeginColumnDrag(view, headerHitTest->GetGridColumn(), ckHeader, from));
  TqvGridColumnHeaderMovingObject* object = MovingObject(view);
  ASSERT_TRUE(object);
  MoveTo(site, {from.X + 10, from.Y});
  // A move away from both sides must not start the scroller.
  EXPECT_FALSE(controller->GetDragScroller()->IsScrolling()) << "not in the middle";

  const TPoint side{c.RightSide ? area.Right - 5 : area.Left + 5, from.Y};
  MoveTo(site, side);
  EXPECT_EQ(controller->GetDragScroller()->GetDirection(), c.RightSide ? sdRight : sdLeft);
  // One millisecond short of the interval, nothing must have moved. The next millisecond then
  // brings the first step.
  Headless::AdvanceClock(TqvGridTableController::HeaderDragScrollInterval - 1);
  Pump();
  EXPECT_EQ(controller->GetLeftPos(), start) << "not before the interval";
  Headless::AdvanceClock(1);
  Pump();
  // Two more intervals bring the total to three steps.
  for (Integer tick = 1; tick < 3; ++tick) {
    Headless::AdvanceClock(TqvGridTableController::HeaderDragScrollInterval);
    Pump();
  }
  EXPECT_EQ(controller->GetLeftPos(), LeftPosOf(view, c.LeftPosAfterTicks));
  // A scroller that stops at the data's end leaves the drag running, so the drop or cancel below
  // still has a drag to end.
  ASSERT_EQ(site->GetDragAndDropState(), ddsDragging) << "the data's end leaves the drag running";
  EXPECT_EQ(controller->GetMovingColumn(), object->GetColumn());
  ASSERT_TRUE(object->GetDragImageWindow());
  EXPECT_TRUE(object->GetDragImageWindow()->IsShown()) << "the picture is back after each step";
  // After each scroll the destination is computed again for the same mouse point, against the
  // shifted header.
  EXPECT_EQ(object->GetDestinationZone(), Header(view)->GetZone(side)) << "the place is found again";

  // Kept so that the cancelling cases can show that the order did not change.
  const std::string order = Order(view);
  switch (c.End) {
    case THeaderDragScrollCase::Drop: Up(); break;
    case THeaderDragScrollCase::Escape:
      Headless::PressKey(VK_ESCAPE);
      Pump();
      break;
    // Sends WM_CANCELMODE straight to the site, as happens when the window loses capture.
    case THeaderDragScrollCase::CancelMode: site->Perform(WM_CANCELMODE, 0, 0); break;
  }
  EXPECT_EQ(site->GetDragAndDropState(), ddsNone);
  EXPECT_FALSE(controller->GetDragScroller()->IsScrolling());
  EXPECT_EQ(controller->GetDragScroller()->GetDirection(), sdNone);
  const Integer ended = controller->GetLeftPos();
  // Three more intervals with no step shows that ending the drag also stopped the timer.
  Headless::AdvanceClock(3 * TqvGridTableController::HeaderDragScrollInterval);
  Pump();
  EXPECT_EQ(controller->GetLeftPos(), ended) << "no step after the end";
  if (c.End != THeaderDragScrollCase::Drop) {
    // A release after a cancel must not drop the column, so the order and the event list stay as
    // they were.
    Up();
    EXPECT_EQ(Order(view), order);
    EXPECT_TRUE(PosChanged.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Sides, GridHeaderDragScroll, ::testing::ValuesIn(kHeaderDragScrollCases),
                         TCaseNameFromDescription());

// A record dragged to the side of a table keeps the records' interval on the same timer.
TEST_F(GridHeaderDrag, ARecordDragAtTheSideScrollsEvery20Ms) {
  TqvGridTableView* view = DragView();
  for (Integer i = 0; i < 3; ++i) view->GetColumn(i)->SetWidth(300);
  Relayout(view);
  TqvGridTableController* controller = view->GetController();
  const TRect area = view->GetViewInfo()->GetScrollableAreaBounds();
  bool accept = true;
  // Simulates a record drag over the right edge of the scrollable area. The source argument is
  // null, and accept is passed in and may be changed.
  controller->DragOver(nullptr, area.Right - 5, (area.Top + area.Bottom) / 2, dsDragMove, accept);
  ASSERT_EQ(controller->GetDragScroller()->GetDirection(), sdRight);
  // Record drags use RecordDragScrollInterval instead of the header interval, but the same
  // scroller.
  Headless::AdvanceClock(TqvCustomGridTableController::RecordDragScrollInterval - 1);
  Pump();
  EXPECT_EQ(controller->GetLeftPos(), 0);
  Headless::AdvanceClock(1);
  Pump();
  // One interval gives one step of HorzScrollStep.
  EXPECT_EQ(controller->GetLeftPos(), TqvGridTableController::HorzScrollStep);
  // dsDragLeave must stop the scroller, or it would keep stepping with no drag over the view.
  controller->DragOver(nullptr, area.Right - 5, (area.Top + area.Bottom) / 2, dsDragLeave, accept);
  EXPECT_FALSE(controller->GetDragScroller()->IsScrolling());
}

// ---------------------------------------------------------------------------------------------
// Sizing

struct THeaderEdgeSizingCase {
  const char* Name;
  bool AutoWidth;
  // Pixels the mouse moves from the cell's right edge; a negative value narrows the column.
  Integer Delta;
  // The header cell's width the drag reaches (-1: the room the columns after it leave at their
  // minimum widths).
  Integer Expected;
};

// 80 + 30 gives 110. 80 - 200 would be negative, so the width stops at the minimum of 20. With
// auto width, A can grow only until B and C reach their 20-px minimum.
const THeaderEdgeSizingCase kHeaderEdgeSizingCases[] = {
    {"Wider", false, 30, 110},
    {"StopsAtMinWidth", false, -200, 20},
    {"AutoWidthStopsWhereTheOthersReachTheirMinimum", true, 400, -1},
    {"AutoWidthStopsAtMinWidth", true, -300, 20},
};

class GridColumnSizing : public GridHeaderDrag, public ::testing::WithParamInterface<THeaderEdgeSizingCase> {};

TEST_P(GridColumnSizing, ClampsTheWidth) {
  const THeaderEdgeSizingCase& c = GetParam();
  TqvGridTableView* view = DragView();
  // Every column gets a minimum of 20, which the expected values and the final loop rely on.
  for (Integer i = 0; i < 3; ++i) view->GetColumn(i)->SetMinWidth(20);
  view->GetOptionsView()->SetColumnAutoWidth(c.AutoWidth);
  Relayout(view);
  // With auto width the columns share the client width, so A's limit is that width minus two
  // minimums of 20.
  const Integer expected = c.Expected >= 0 ? c.Expected : view->GetViewInfo()->GetClientWidth() - 2 * 20;
  TqvGridSite* site = view->GetSite();
  const TRect cell = Cell(view, 0)->GetBounds();
  // The last pixel of the cell is the sizing edge. Unlike moving, sizing begins on the press
  // itself.
  Down(site, {cell.Right - 1, HeaderY(view)});
  ASSERT_EQ(site->GetDragAndDropState(), ddsDragging) << "sizing starts at once";
  auto* object = dynamic_cast<TqvGridColumnHorzSizingObject*>(site->GetDragAndDropObject());
  ASSERT_TRUE(object);
  EXPECT_EQ(view->GetController()->GetSizingColumn(), view->GetColumn(0));
  MoveTo(site, {cell.Right - 1 + c.Delta, HeaderY(view)});
  EXPECT_EQ(object->GetCurrentSize(), expected);
  // The mark follows the clamped size, not the mouse, so when the width stops at a limit the mark
  // stops there too.
  EXPECT_EQ(object->GetSizingMarkBounds().Right, cell.Left + expected) << "the mark stands at the new edge";
  Up();
  Relayout(view);
  EXPECT_EQ(view->GetController()->GetSizingColumn(), nullptr);
  // The Width property is compared only without auto width. The loop below checks the laid-out
  // cells in every case.
  if (!c.AutoWidth) {
    EXPECT_EQ(view->GetColumn(0)->GetWidth(), expected);
  }
  for (Integer i = 0; i < 3; ++i) EXPECT_GE(Cell(view, i)->GetWidth(), 20);
}

INSTANTIATE_TEST_SUITE_P(Clamps, GridColumnSizing, ::testing::ValuesIn(kHeaderEdgeSizingCases),
                         TCaseNameFromDescription());

TEST_F(GridHeaderDrag, TheSizingMarkIsInvertedOnTheSite) {
  TqvGridTableView* view = DragView();
  TqvGridSite* site = view->GetSite();
  const TRect cell = Cell(view, 0)->GetBounds();
  Down(site, {cell.Right - 1, HeaderY(view)});
  // The mouse moves 20 px past the edge; the mark's geometry does not depend on how far it goes.
  MoveTo(site, {cell.Right + 19, HeaderY(view)});
  auto* object = dynamic_cast<TqvGridColumnHorzSizingObject*>(site->GetDragAndDropObject());
  ASSERT_TRUE(object);
  const TRect mark = object->GetSizingMarkBounds();
  EXPECT_EQ(mark.Width(), 1);
  EXPECT_EQ(mark.Top, cell.Top);
  // The mark runs from the header's top down to the bottom of the view info, less the height of
  // its bottom parts.
  EXPECT_EQ(mark.Bottom, view->GetViewInfo()->GetBounds().Bottom - view->GetViewInfo()->GetBottomPartsHeight());
  Up();
}

TEST_F(GridHeaderDrag, ARowIsSizedByItsEdge) {
  TqvGridTableView* view = DragView();
  // Row sizing must be switched on in the options, and Relayout applies it before the row's height
  // is read.
  view->GetOptionsCustomize()->DataRowSizing = true;
  Relayout(view);
  TqvCustomGridRecordViewInfo* row = view->GetViewInfo()->GetRowsViewInfo()->GetRecordViewInfo(0);
  ASSERT_TRUE(row);
  const Integer height = row->GetHeight();
  const TPoint start{5, row->GetBounds().Bottom - 1};
  // The hit test is built on the row's last pixel and tied to record 0, so the sizing object knows
  // which record to resize.
  TOwned<TqvGridRowSizingEdgeHitTest> hitTest = TqvCustomGridHitTest::Make<TqvGridRowSizingEdgeHitTest>(start);
  hitTest->SetGridView(view);
  hitTest->SetGridRecord(view->GetViewData()->GetRecord(0));
  TqvGridSite* site = view->GetSite();
  ASSERT_TRUE(site->BeginDragAndDropOf(hitTest.get(), start));
  // A 12-px move downward should add exactly 12 px to the row's height once the layout is rebuilt.
  MoveTo(site, {start.X, start.Y + 12});
  Up();
  Relayout(view);
  EXPECT_EQ(view->GetViewInfo()->GetRowsViewInfo()->GetRecordViewInfo(0)->GetHeight(), height + 12);
}

// ---------------------------------------------------------------------------------------------
// Cancelling

struct THeaderDragCancelCase {
  const char* Name;
  bool Sizing;
  bool ByEscape;
};

// Each of moving and sizing is cancelled once by Escape and once by WM_CANCELMODE.
const THeaderDragCancelCase kHeaderDragCancelCases[] = {
    {"MovingByEscape", false, true},
    {"MovingByLostCapture", false, false},
    {"SizingByEscape", true, true},
    {"SizingByLostCapture", true, false},
};

class GridHeaderDragCancel : public GridHeaderDrag, public ::testing::WithParamInterface<THeaderDragCancelCase> {};

TEST_P(GridHeaderDragCancel, LeavesColumnsWidthsAndGroupingAsTheyWere) {
  const THeaderDragCancelCase& c = GetParam();
  TqvGridTableView* view = DragView();
  // Hiding is on, so a mistaken drop after the cancel could also remove a column, and the order
  // check would catch that.
  view->GetOptionsCustomize()->ColumnHiding = true;
  TqvGridSite* site = view->GetSite();
  // Focus is given to the site so that the Escape key press reaches it.
  site->SetFocus();
  Pump();
  const TRect cell = Cell(view, 1)->GetBounds();
  if (c.Sizing) {
    Down(site, {cell.Right - 1, HeaderY(view)});
    MoveTo(site, {cell.Right + 40, HeaderY(view)});
  } else {
    Down(site, {cell.Left + 10, HeaderY(view)});
    MoveTo(site, {cell.Left + 30, HeaderY(view)});
    // The move drag ends at zone 0, so a real drop would give "BAC". Only a cancel keeps "ABC".
    MoveTo(site, ZonePoint(view, 0));
  }
  ASSERT_EQ(site->GetDragAndDropState(), ddsDragging);
  if (c.ByEscape) {
    Headless::PressKey(VK_ESCAPE);
    Pump();
  } else {
    site->Perform(WM_CANCELMODE, 0, 0);
  }
  EXPECT_EQ(site->GetDragAndDropState(), ddsNone);
  // The release after the cancel must neither drop the column nor apply the size.
  Up();
  Relayout(view);
  EXPECT_EQ(Order(view), "ABC");
  // The sizing cases moved the edge 40 px, so each width still being 80 shows that the size was
  // thrown away.
  for (Integer i = 0; i < 3; ++i) EXPECT_EQ(view->GetColumn(i)->GetWidth(), 80);
  EXPECT_EQ(view->GetGroupedColumnCount(), 0);
  EXPECT_TRUE(PosChanged.empty());
  EXPECT_EQ(view->GetController()->GetMovingColumn(), nullptr);
  EXPECT_EQ(view->GetController()->GetSizingColumn(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, GridHeaderDragCancel, ::testing::ValuesIn(kHeaderDragCancelCases),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Customization form

class TCustomizationNotification : public TqvCustomGridNotification {
  // Counts the grid's customization notifications, so that opening and closing the form can be
  // checked from the listener's side.
  QJ_INLINE_CLASS(TCustomizationNotification, TqvCustomGridNotification)
 public:
  // Restricts delivery to the customization kind, so Count is not raised by other notifications.
  TqvGridNotificationKinds GetSupportedKinds() override { return nkBit(nkCustomization); }
  void Notify(TqvGridNotificationKind, TMessage*) override { ++Count; }
  Integer Count = 0;
};

TEST_F(GridHeaderDrag, TheFormOpensAtTheGridsBottomRightAndTellsTheListeners) {
  TqvGridTableView* view = DragView();
  // Gives the grid a fixed size, so its bottom-right corner on the screen is known.
  FGrid->SetBounds(10, 10, 450, 370);
  Pump();
  TCustomizationNotification listener;
  // The listener is a local, so it is removed at the end, before it goes out of scope while the
  // grid still holds its address.
  FGrid->AddNotification(&listener);
  Integer events = 0;
  view->OnCustomization = [&](TObject*) { ++events; };
  TqvGridTableController* controller = view->GetController();
  controller->SetCustomization(true);
  TqvGridTableCustomizationForm* form = controller->GetCustomizationForm();
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->GetVisible());
  const TPoint corner = FGrid->ClientToScreen({FGrid->GetClientWidth(), FGrid->GetClientHeight()});
  // The form is 180 by 300 and its bottom-right corner sits on the grid's client bottom-right
  // corner.
  EXPECT_EQ(form->GetBoundsRect(), (TRect{corner.X - 180, corner.Y - 300, corner.X, corner.Y}));
  EXPECT_EQ(form->GetCaption(), "Customization");
  EXPECT_EQ(form->GetColumnsPage()->GetCaption(), "Columns");
  // Opening the form raises one notification and one OnCustomization call.
  EXPECT_EQ(listener.Count, 1);
  EXPECT_EQ(events, 1);

  form->Close();
  Pump();
  // Closing the form turns customization off and clears the controller's form pointer.
  EXPECT_FALSE(controller->GetCustomization()) << "closing frees the form";
  EXPECT_EQ(controller->GetCustomizationForm(), nullptr);
  // Closing raises a second notification and a second event, one for each change of state.
  EXPECT_EQ(listener.Count, 2);
  EXPECT_EQ(events, 2);
  FGrid->RemoveNotification(&listener);
}

TEST_F(GridHeaderDrag, TheFormStaysInsideTheWorkArea) {
  TqvGridTableView* view = DragView();
  // A grid this small, anchored at its bottom-right corner, would put a 300-px-high form above the
  // top of the work area.
  FGrid->SetBounds(10, 10, 150, 120);
  Pump();
  TqvGridTableController* controller = view->GetController();
  controller->SetCustomization(true);
  const TRect bounds = controller->GetCustomizationForm()->GetBoundsRect();
  const TRect work = Screen->MonitorFromRect(bounds)->GetWorkareaRect();
  EXPECT_GE(bounds.Top, work.Top);
  EXPECT_GE(bounds.Left, work.Left);
  // The form is moved to stay inside the work area, but its size is kept.
  EXPECT_EQ(bounds.Width(), 180);
  EXPECT_EQ(bounds.Height(), 300);
  controller->SetCustomization(false);
}

TEST_F(GridHeaderDrag, TheFormListsTheColumnsNotShownByCaption) {
  TqvGridTableView* view = AddGridTableView(4, 3);
  view->GetColumn(0)->SetCaption("Zeta");
  view->GetColumn(1)->SetCaption("alpha");
  view->GetColumn(2)->SetCaption("Mu");
  view->GetColumn(3)->SetCaption("Beta");
  // Columns 0, 1 and 3 are not visible, and column 3 is also Hidden, which keeps it out of the
  // list.
  view->GetColumn(0)->SetVisible(false);
  view->GetColumn(1)->SetVisible(false);
  view->GetColumn(3)->SetVisible(false);
  view->GetColumn(3)->SetHidden(true);
  TqvGridTableController* controller = view->GetController();
  controller->SetCustomization(true);
  TStrings* items = controller->GetCustomizationForm()->GetItemsListBox()->GetItems();
  ASSERT_EQ(items->GetCount(), 2) << "a Hidden column is never listed";
  // "alpha" comes before "Zeta" even though lowercase letters sort after uppercase in ASCII, so
  // the list is sorted without regard to case.
  EXPECT_EQ(items->Get(0), "alpha");
  EXPECT_EQ(items->Get(1), "Zeta");
  view->GetColumn(2)->SetVisible(false);
  // The list updates while the form is open, without reopening it.
  EXPECT_EQ(items->GetCount(), 3) << "the list follows the columns";
  controller->SetCustomization(false);
}

TEST_F(GridHeaderDrag, AColumnIsDraggedFromTheFormIntoTheHeader) {
  TqvGridTableView* view = DragView();
  // B is hidden so that it is the single item in the form's list.
  view->GetColumn(1)->SetVisible(false);
  TqvGridTableController* controller = view->GetController();
  controller->SetCustomization(true);
  Relayout(view);
  TqvGridTableItemsListBox* list = controller->GetCustomizationForm()->GetItemsListBox();
  ASSERT_EQ(list->GetItems()->GetCount(), 1);
  const TRect item = list->ItemRect(0);
  // The press and move happen on the list box, and the drag is then carried by the view's site.
  Down(list, {item.Left + 10, item.Top + 3});
  MoveTo(list, {item.Left + 30, item.Top + 3});
  TqvGridSite* site = view->GetSite();
  ASSERT_EQ(site->GetDragAndDropState(), ddsDragging) << "the drag moved onto the view's site";
  TqvGridColumnHeaderMovingObject* object = MovingObject(view);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->GetSourceKind(), ckCustomizationForm);
  // The drag picture is taken from the list item, so it has the item's height rather than the
  // header cell's.
  EXPECT_EQ(object->GetDragImage()->GetHeight(), item.Height()) << "the picture is the list item";
  MoveTo(site, ZonePoint(view, 0));
  Up();
  // Dropping at zone 0 shows B again in front of A, and B leaves the list because it is now
  // visible.
  EXPECT_EQ(Order(view), "BAC");
  EXPECT_EQ(list->GetItems()->GetCount(), 0);
  controller->SetCustomization(false);
}

}  // namespace
