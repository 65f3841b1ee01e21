// The built-in navigator of a table view: its cell beside the horizontal scroll bar, its hit
// test, the mouse through the view's controller, delete with its confirmation, and painting.
#include "grid/qvNavigator.h"
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"
#include "support/MouseInput.h"

namespace {

// Fixture for the navigator cell in a table view's scroll bar row. Its helpers build a navigated
// view and read the navigator's parts from the layout. Boxes counts the message boxes answered
// through AnswerMessageBoxes.
class GridNavigatorSite : public TGridTableViewTest {
 protected:
  // 30 records, the navigator shown, the first record focused.
  TqvGridTableView* NavigatedView() {
    // Thirty records let Next move the focus to index 1 and Last move it to index 29, so each
    // click has a visible effect.
    TqvGridTableView* view = AddGridTableView(2, 30);
    view->GetOptionsView()->SetNavigator(true);
    // Fixed grid bounds give the site a known size before Relayout computes where the navigator
    // cell and the scroll bar go.
    FGrid->SetBounds(10, 10, 400, 200);
    Relayout(view);
    view->GetController()->FocusRecord(0, false);
    // Pump lets the work queued by the focus change run before a test reads the layout or the
    // focused row.
    Pump();
    return view;
  }
  // The message box handler is cleared before the base tear-down. The handler captures this
  // fixture, so it must not outlive it.
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    TGridTableViewTest::TearDown();
  }
  // Every message box answered with AAnswer and counted.
  void AnswerMessageBoxes(int AAnswer) {
    // Each box returns AAnswer as its result, for example IDOK or IDCANCEL, and adds one to Boxes.
    // The dialog itself never shows.
    SetMessageBoxHandler([this, AAnswer](HWND, const String&, const String&, UINT) {
      ++Boxes;
      return AAnswer;
    });
  }
  // Number of message boxes answered in the current test. It starts at zero because each test gets
  // a fresh fixture.
  size_t Boxes = 0;
  // The view's layout object, cast to the table kind that exposes the navigator site, its buttons
  // and its size.
  static TqvCustomGridTableViewInfo* Layout(TqvGridTableView* AView) {
    return static_cast<TqvCustomGridTableViewInfo*>(AView->GetViewInfo());
  }
  // The centre of button AIndex of the built-in navigator, in site coordinates.
  static TPoint ButtonCentre(TqvGridTableView* AView, Integer AIndex) {
    TqvNavigatorViewInfo* row = Layout(AView)->GetNavigatorViewInfo();
    // The button row can be dirty after a layout change. Updating it first makes the bounds below
    // current.
    if (row->IsDirty()) row->Update();
    const TRect r = row->GetButton(AIndex)->Bounds;
    // Integer midpoint of the button rectangle. For example, Left 10 and Right 31 give x = 20.
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // The focused row index, which the click and wait cases compare with their expected values.
  static Integer Focused(TqvGridTableView* AView) { return AView->GetController()->GetFocusedRowIndex(); }
};

// The navigator's cell starts at the client area's left edge, just below the records, and runs
// down to the site's bottom. The horizontal scroll bar starts at the cell's right edge. The
// buttons end short of the cell's right edge by the offset, which is checked at 50 and then set to
// 20.
TEST_F(GridNavigatorSite, SitsLeftOfTheScrollBarWithTheOffsetAtItsRight) {
  TqvGridTableView* view = NavigatedView();
  TqvCustomGridTableViewInfo* layout = Layout(view);
  TqvNavigatorSiteViewInfo* site = layout->GetNavigatorSiteViewInfo();
  ASSERT_TRUE(site->GetVisible());
  const TRect client = view->GetSite()->GetClientBounds();
  const TSize size = layout->GetNavigatorSize();
  EXPECT_LT(0, size.cx);
  // The cell's width is the navigator's width plus 50, the offset before the test changes it.
  EXPECT_EQ(Rect(client.Left, client.Bottom, client.Left + size.cx + 50, view->GetSite()->GetHeight()), site->GetBounds());
  EXPECT_EQ(site->GetBounds().Right, view->GetSite()->GetHScrollBar()->GetLeft());
  const TRect buttons = layout->GetNavigatorButtonsBounds();
  // The buttons end 50 pixels left of the cell's right edge, so the offset is the cell's empty
  // space at the right.
  EXPECT_EQ(site->GetBounds().Right - 50, buttons.Right);
  view->GetOptionsView()->SetNavigatorOffset(20);
  Pump();
  // With the offset set to 20, the cell shrinks to the navigator's width plus 20. It still ends
  // where the scroll bar begins.
  EXPECT_EQ(size.cx + 20, site->GetBounds().Width());
  EXPECT_EQ(site->GetBounds().Right, view->GetSite()->GetHScrollBar()->GetLeft());
  view->GetOptionsView()->SetNavigator(false);
  Pump();
  EXPECT_FALSE(site->GetVisible());
  // The records fit: the bar hides, and keeps no room for the navigator when it shows.
  EXPECT_FALSE(view->GetSite()->IsHScrollBarVisible());
  // Narrowing the site to 60 pixels may make the columns overflow. That could bring the scroll bar
  // back.
  view->GetSite()->SetBounds(view->GetSite()->GetLeft(), view->GetSite()->GetTop(), 60, view->GetSite()->GetHeight());
  Pump();
  // This is checked only when the bar does show. With the navigator off, nothing reserves room, so
  // the bar starts at the client area's left edge.
  if (view->GetSite()->IsHScrollBarVisible()) {
    EXPECT_EQ(client.Left, view->GetSite()->GetHScrollBar()->GetLeft());
  }
}

// Hiding one button must trigger a new layout: the cell shrinks by exactly that button's width,
// and the scroll bar follows its new right edge.
TEST_F(GridNavigatorSite, ANavigatorOfAnotherSizeIsLaidOutAgain) {
  TqvGridTableView* view = NavigatedView();
  TqvCustomGridTableViewInfo* layout = Layout(view);
  const Integer width = layout->GetNavigatorSiteViewInfo()->GetBounds().Width();
  // The Insert button's width is measured while the button is still shown, because it is the
  // amount the cell should lose.
  const Integer buttonWidth = layout->GetNavigatorViewInfo()->GetButton(nbInsert)->Bounds.Width();
  view->GetNavigatorButtons()->GetInsert()->SetVisible(false);
  Pump();
  EXPECT_EQ(width - buttonWidth, layout->GetNavigatorSiteViewInfo()->GetBounds().Width());
  EXPECT_EQ(layout->GetNavigatorSiteViewInfo()->GetBounds().Right, view->GetSite()->GetHScrollBar()->GetLeft());
}

// A hit-test case. Navigator says whether the navigator is shown, InScrollBarRow says whether the
// point lies below the records, and NavigatorHit is the expected answer.
struct TSiteHitCase {
  const char* Name;
  bool Navigator;
  bool InScrollBarRow;
  bool NavigatorHit;
};

class GridNavigatorSiteHits : public GridNavigatorSite, public ::testing::WithParamInterface<TSiteHitCase> {};

TEST_P(GridNavigatorSiteHits, AnswerTheNavigatorOnlyInItsCell) {
  const TSiteHitCase& c = GetParam();
  TqvGridTableView* view = NavigatedView();
  view->GetOptionsView()->SetNavigator(c.Navigator);
  Pump();
  const TRect client = view->GetSite()->GetClientBounds();
  // client.Bottom + 3 lies in the scroll bar row below the records. client.Bottom - 5 lies inside
  // the records area.
  const TPoint p = c.InScrollBarRow ? TPoint{client.Left + 5, client.Bottom + 3} : TPoint{client.Left + 5, client.Bottom - 5};
  // The hit counts as the navigator's only when its hit test code equals the navigator hit test's
  // code.
  EXPECT_EQ(c.NavigatorHit, view->GetViewInfo()->GetHitTest(p)->GetHitTestCode() == TqvGridNavigatorHitTest::HitTestCode());
}

INSTANTIATE_TEST_SUITE_P(Points, GridNavigatorSiteHits,
                         ::testing::Values(TSiteHitCase{"NavigatorCell", true, true, true},
                                           TSiteHitCase{"RecordsWithTheNavigator", true, false, false},
                                           TSiteHitCase{"ScrollBarRowWithoutNavigator", false, true, false}),
                         TCaseNameFromDescription());

// A click case. Button is the navigator button pressed, ReleasedOnTheButton says whether the
// release lands there too, and Focused is the expected row afterwards.
struct TSiteClickCase {
  const char* Name;
  Integer Button;
  bool ReleasedOnTheButton;
  Integer Focused;
};

class GridNavigatorSiteClicks : public GridNavigatorSite, public ::testing::WithParamInterface<TSiteClickCase> {};

TEST_P(GridNavigatorSiteClicks, ActOnlyWhenReleasedOverTheButton) {
  const TSiteClickCase& c = GetParam();
  TqvGridTableView* view = NavigatedView();
  const TPoint down = ButtonCentre(view, c.Button);
  // The press always lands on the button's centre. The release lands either on the same point or
  // at (20, 20), which is over the records.
  Drag(view->GetSite(), down, c.ReleasedOnTheButton ? down : TPoint{20, 20});
  EXPECT_EQ(c.Focused, Focused(view));
  // After the release, no button may still be marked as pressed.
  EXPECT_EQ(nullptr, Layout(view)->GetNavigatorViewInfo()->GetPressedButton());
  // The press did not stay behind: no repeat runs afterwards.
  Wait(1000);
  // The focus must be unchanged after the one-second wait.
  EXPECT_EQ(c.Focused, Focused(view));
}

INSTANTIATE_TEST_SUITE_P(Buttons, GridNavigatorSiteClicks,
                         ::testing::Values(TSiteClickCase{"Next", nbNext, true, 1},
                                           TSiteClickCase{"Last", nbLast, true, 29},
                                           TSiteClickCase{"NextReleasedOnTheRecords", nbNext, false, 0}),
                         TCaseNameFromDescription());

// On the first record, Prior is disabled. After focusing record 29, the last of 30, Prior is
// enabled and Next is disabled.
TEST_F(GridNavigatorSite, TheButtonsFollowTheFocusedRecord) {
  TqvGridTableView* view = NavigatedView();
  TqvNavigatorViewInfo* row = Layout(view)->GetNavigatorViewInfo();
  // The row is updated explicitly once, so its buttons carry an enabled state for the first
  // assertion.
  row->Update();
  EXPECT_FALSE(row->GetButton(nbPrior)->Enabled);
  view->GetController()->FocusRecord(29, false);
  // The state is read right after FocusRecord, with no Pump or Update, so the buttons must follow
  // the focus at once.
  EXPECT_TRUE(row->GetButton(nbPrior)->Enabled);
  EXPECT_FALSE(row->GetButton(nbNext)->Enabled);
}

// A delete case. Confirmation is the view's option, Answer is what every message box returns, and
// Records and Boxes are the expected record count and number of boxes.
struct TSiteDeleteCase {
  const char* Name;
  bool Confirmation;
  int Answer;
  Integer Records;
  size_t Boxes;
};

class GridNavigatorSiteDelete : public GridNavigatorSite, public ::testing::WithParamInterface<TSiteDeleteCase> {};

TEST_P(GridNavigatorSiteDelete, GoesThroughTheConfirmation) {
  const TSiteDeleteCase& c = GetParam();
  TqvGridTableView* view = NavigatedView();
  // The confirmation option is set before the click, so the delete command reads it.
  view->GetOptionsData()->DeletingConfirmation = c.Confirmation;
  AnswerMessageBoxes(c.Answer);
  // A single click on the Delete button's centre, with the focus on record 0.
  Click(view->GetSite(), ButtonCentre(view, nbDelete));
  EXPECT_EQ(c.Records, view->GetDataController()->GetRecordCount());
  EXPECT_EQ(c.Boxes, Boxes);
}

// Confirmed answers IDOK and goes from 30 records to 29 with one box. Cancelled keeps all 30.
// Without confirmation no box is raised, so the IDCANCEL answer is never asked for and the record
// is deleted.
INSTANTIATE_TEST_SUITE_P(Answers, GridNavigatorSiteDelete,
                         ::testing::Values(TSiteDeleteCase{"Confirmed", true, IDOK, 29, 1},
                                           TSiteDeleteCase{"Cancelled", true, IDCANCEL, 30, 1},
                                           TSiteDeleteCase{"WithoutConfirmation", false, IDCANCEL, 29, 0}),
                         TCaseNameFromDescription());

TEST_F(GridNavigatorSite, IsPaintedInTheScrollBarRow) {
  TqvGridTableView* view = NavigatedView();
  const TRect buttons = Layout(view)->GetNavigatorButtonsBounds();
  const TRect site = Layout(view)->GetNavigatorSiteViewInfo()->GetBounds();
  // The site is painted into a bitmap so the test can read its pixels.
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  bool glyph = false;
  // The scan stops looking once a black pixel is found anywhere inside the button bounds.
  for (Integer y = buttons.Top; y < buttons.Bottom; ++y)
    for (Integer x = buttons.Left; x < buttons.Right; ++x) glyph = glyph || bitmap->GetCanvas()->GetPixel(x, y) == clBlack;
  EXPECT_TRUE(glyph);
  // The offset at the right of the buttons is the cell's button face.
  EXPECT_EQ(ColorToRGB(clBtnFace), ColorToRGB(bitmap->GetCanvas()->GetPixel(site.Right - 10, site.Top + 5)));
}

}  // namespace

namespace {

// A fixture that only checks what freeing the grid does to a view whose navigator is on.
class GridFreedBeforeItsViews : public TGridTableViewTest {};

TEST_F(GridFreedBeforeItsViews, TakesItsViewsWithItWhileItsNavigatorsStillStand) {
  TqvGridTableView* view = AddGridTableView(2, 3);
  view->GetOptionsView()->SetNavigator(true);
  // The token turns false once the view is destroyed.
  TAliveToken viewAlive = view->AliveToken();
  // The grid is freed while the view still shows its navigator.
  FreeAndNil(FGrid);
  EXPECT_FALSE(viewAlive) << "the grid frees its views, whoever owns them";
}

}  // namespace
