// The grid's popup menu component: hit types of the grid's hit codes, which menu a right click
// shows (own entries before the built-ins; a header's sizing zone as the header cell the point
// lies in), OnPopup, duplicates, shortcuts through the grid's key-down notification, and the
// commands of a standard menu run through OnMenuItemClick.
#include <gtest/gtest.h>


#include "grid/qvGridBandedTableView.h"
#include "grid/qvGridPopupMenu.h"
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"
#include "support/MouseInput.h"

namespace {

// The log that noting menus, OnPopup procedures and commands append to. It is null outside a
// GridPopupMenu fixture's lifetime, so entries written then are dropped.
std::vector<std::string>* gPopupLog = nullptr;

// LogPopup is the single sink for every popup and command, so a test compares one ordered list of
// what ran.
void LogPopup(const std::string& AEntry) {
  if (gPopupLog) gPopupLog->push_back(AEntry);
}

// A platform menu that notes that it was shown instead of running a menu loop.
class TNotingPopupMenu : public TPopupMenu {
  QJ_INLINE_CLASS(TNotingPopupMenu, TPopupMenu)
 public:
  using TPopupMenu::TPopupMenu;
  // Showing the menu only appends its label to the log, so a test sees which menu opened without
  // blocking in a menu loop.
  void Popup(Integer, Integer) override { LogPopup(Label); }
  // The name this menu writes to the log, also used by MenuName.
  std::string Label;
};

// A standard menu and one command of it.
class TPopupTestStdMenu : public TStdGridPopupMenu {
  QJ_INLINE_CLASS(TPopupTestStdMenu, TStdGridPopupMenu)
 public:
  using TStdGridPopupMenu::TStdGridPopupMenu;
};

// A popup menu operation whose handler logs "handler". MenuClass ties it to TPopupTestStdMenu, so
// once registered it gives that menu its single item, which is checked in the item click test.
class TPopupTestOperation : public TqvGridPopupMenuOperation {
  QJ_INLINE_CLASS(TPopupTestOperation, TqvGridPopupMenuOperation)
 public:
  explicit TPopupTestOperation(TMenuItem* AItem) : TqvGridPopupMenuOperation(AItem) {
    SetHandler([](TObject*) { LogPopup("handler"); });
  }
  static TClass MenuClass() { return &TPopupTestStdMenu::StaticClass(); }
};

// A table view subclass. A built-in registered for it must not serve a plain TqvGridTableView.
class TPopupTestDerivedView : public TqvGridTableView {
  QJ_INLINE_CLASS(TPopupTestDerivedView, TqvGridTableView)
 public:
  using TqvGridTableView::TqvGridTableView;
};

class GridPopupMenu : public TGridTableViewTest {
 protected:
  // Creates two table views, View and Other. View's level becomes the active one, so View's site
  // is the one shown. The component is attached to the grid.
  void SetUp() override {
    TGridTableViewTest::SetUp();
    // The global log points at this test's Log until TearDown, so entries land in this fixture
    // only.
    gPopupLog = &Log;
    View = AddGridTableView(2, 3);
    Other = AddGridTableView(2, 3);
    FGrid->SetActiveLevel(View->GetLevel());
    Pump();
    // The component is owned by the form, as every menu made by NewMenu is.
    Menu = New<TqvGridPopupMenu>(FForm);
    Menu->SetGrid(FGrid);
    // Built-in menus of the tests' own instead of the library's.
    Menu->SetUseBuiltInPopupMenus(false);
    // OwnMenu is the menu most tests register as their own entry. Its log label is "own menu".
    OwnMenu = NewMenu("own menu");
  }
  void TearDown() override {
    // The pointer is reset before the base tear-down frees components, so nothing logs into this
    // fixture's Log once it is gone.
    gPopupLog = nullptr;
    TGridTableViewTest::TearDown();
  }
  TNotingPopupMenu* NewMenu(const std::string& AName) {
    auto* menu = New<TNotingPopupMenu>(FForm);
    menu->Label = AName;
    return menu;
  }
  // A hit test of AClass on AView (a column one on AColumn) at a point inside the view's site.
  template <class T>
  TOwned<TqvCustomGridHitTest> HitOn(TqvCustomGridView* AView, TqvGridColumn* AColumn = nullptr) {
    // The hit test sits at (5, 5). Its view and column are set only when its class carries them: a
    // grid-none hit test gets neither, and a cell hit test gets no column.
    auto hitTest = TqvCustomGridHitTest::Make<T>(Point(5, 5));
    if (auto* viewHitTest = As<TqvCustomGridViewHitTest>(hitTest.get())) viewHitTest->SetGridView(AView);
    if (auto* columnHitTest = As<TqvCustomGridColumnHitTest>(hitTest.get())) columnHitTest->SetColumn(AColumn);
    return TOwned<TqvCustomGridHitTest>(hitTest.release());
  }
  // The same (5, 5) point of the view's site, in screen coordinates, which is what PopupForHitTest
  // receives here.
  TPoint InsideSite(TqvCustomGridView* AView) { return AView->GetSite()->ClientToScreen(Point(5, 5)); }
  bool PopupOn(TOwned<TqvCustomGridHitTest> AHitTest, TqvCustomGridView* AView) {
    return Menu->PopupForHitTest(std::move(AHitTest), InsideSite(AView));
  }
  // A built-in menu for column headers of table views that notes its popup procedure.
  void RegisterNotingBuiltIn(const std::string& AName, TClass AViewClass,
                             TqvGridViewHitTypes AHitTypes = gvhtBit(gvhtColumnHeader)) {
    // The built-in is keyed by a view class rather than a view. Its popup procedure logs AName in
    // place of showing the menu.
    Menu->RegisterBuiltInPopupMenu(NewMenu(AName), AHitTypes, AViewClass,
                                   [AName](TComponent*, TqvCustomGridHitTest*, Integer, Integer) { LogPopup(AName); });
  }

  // Every entry, in the order the popups and handlers ran.
  std::vector<std::string> Log;
  TqvGridTableView* View = nullptr;
  TqvGridTableView* Other = nullptr;
  // The component under test, attached to FGrid in SetUp.
  TqvGridPopupMenu* Menu = nullptr;
  TNotingPopupMenu* OwnMenu = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Hit types

struct THitTypeCase {
  // Case name, printed by PrintTo and turned into the test name.
  std::string Name;
  Integer Code;
  TqvGridViewHitType Type;
};

// gtest prints a failing case by its name, not by its fields.
void PrintTo(const THitTypeCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class GridPopupHitTypes : public ::testing::TestWithParam<THitTypeCase> {};

// Known types must map both ways between code and type. gvhtUnknown is checked one way only,
// because several codes map to it.
TEST_P(GridPopupHitTypes, MapTheGridHitCode) {
  EXPECT_EQ(GetHitTypeByHitCode(GetParam().Code), GetParam().Type);
  if (GetParam().Type != gvhtUnknown) {
    EXPECT_EQ(GetHitCodeByHitType(GetParam().Type), GetParam().Code);
  }
}

// The two grid cases carry codes 1000 above their view counterparts: 1000 for none (0) and 1050
// for tab (50). Cell plus 1000 (1102) still has no type. The sizing edge (203),
// header-outside-cells (218) and negative codes also map to gvhtUnknown.
INSTANTIATE_TEST_SUITE_P(
    Codes, GridPopupHitTypes,
    ::testing::Values(THitTypeCase{"grid none outside the site", 1000, gvhtGridNone},
                      THitTypeCase{"grid tab outside the site", 1050, gvhtGridTab},
                      THitTypeCase{"view none", 0, gvhtNone}, THitTypeCase{"tab", 50, gvhtTab},
                      THitTypeCase{"cell", 102, gvhtCell}, THitTypeCase{"expand button", 103, gvhtExpandButton},
                      THitTypeCase{"record", 101, gvhtRecord}, THitTypeCase{"navigator", 104, gvhtNavigator},
                      THitTypeCase{"preview", 231, gvhtPreview}, THitTypeCase{"column header", 202, gvhtColumnHeader},
                      THitTypeCase{"filter button", 204, gvhtColumnHeaderFilterButton},
                      THitTypeCase{"filter box", 209, gvhtFilter}, THitTypeCase{"footer", 205, gvhtFooter},
                      THitTypeCase{"footer cell", 206, gvhtFooterCell},
                      THitTypeCase{"group footer", 207, gvhtGroupFooter},
                      THitTypeCase{"group footer cell", 208, gvhtGroupFooterCell},
                      THitTypeCase{"group by box", 201, gvhtGroupByBox}, THitTypeCase{"indicator", 215, gvhtIndicator},
                      THitTypeCase{"row indicator", 213, gvhtRowIndicator},
                      THitTypeCase{"row level indent", 216, gvhtRowLevelIndent}, THitTypeCase{"band", 252, gvhtBand},
                      THitTypeCase{"band header", 253, gvhtBandHeader},
                      THitTypeCase{"row caption", 301, gvhtRowCaption}, THitTypeCase{"separator", 302, gvhtSeparator},
                      THitTypeCase{"sizing edge has no type", 203, gvhtUnknown},
                      THitTypeCase{"header outside its cells has no type", 218, gvhtUnknown},
                      THitTypeCase{"a cell outside the site has no type", 1102, gvhtUnknown},
                      THitTypeCase{"a negative code has no type", -1, gvhtUnknown}),
    TCaseNameFromDescription());

TEST(GridPopupHitTypeSets, NoSetHoldsTheUnknownType) {
  // gvhtUnknown has no bit. So a set with every bit on still does not hold it, while an ordinary
  // type such as the separator does.
  EXPECT_EQ(gvhtBit(gvhtUnknown), 0u);
  EXPECT_FALSE(HasHitType(~TqvGridViewHitTypes(0), gvhtUnknown));
  EXPECT_TRUE(HasHitType(gvhtBit(gvhtSeparator), gvhtSeparator));
}

// ---------------------------------------------------------------------------------------------
// Which menu shows

enum TClickKind { ckCellClick, ckHeaderClick, ckGridNoneClick };
// Whether the own entry is registered for View, the view clicked, or for Other.
enum TEntryView { evThisView, evOtherView };

struct TMenuChoiceCase {
  std::string Name;
  // Hit types the own entry is registered for. Zero means none.
  TqvGridViewHitTypes EntryHitTypes;
  TEntryView EntryView;
  // Whether the own entry carries an OnPopup procedure that logs "own OnPopup".
  bool EntryOnPopup;
  TClickKind Click;
  // The expected log in order. An empty list means nothing showed.
  std::vector<std::string> Shown;
  // The value PopupForHitTest must return.
  bool Handled;
};

void PrintTo(const TMenuChoiceCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class GridPopupMenuChoice : public GridPopupMenu, public ::testing::WithParamInterface<TMenuChoiceCase> {};

TEST_P(GridPopupMenuChoice, FollowsTheEntriesThenTheBuiltIns) {
  const TMenuChoiceCase& c = GetParam();
  // A header built-in for every table view is always present, so each case shows whether the own
  // entry comes before it or leaves it in place.
  RegisterNotingBuiltIn("built-in", &TqvGridTableView::StaticClass());
  TqvGridOnPopupProc onPopup;
  // Left empty unless the case asks for it, so only some entries carry an OnPopup.
  if (c.EntryOnPopup) onPopup = [](TComponent*, TqvCustomGridHitTest*, Integer, Integer) { LogPopup("own OnPopup"); };
  Menu->RegisterPopupMenu(OwnMenu, c.EntryHitTypes, c.EntryView == evThisView ? View : Other, onPopup);
  TOwned<TqvCustomGridHitTest> hitTest;
  switch (c.Click) {
    case ckCellClick: hitTest = HitOn<TqvGridRecordCellHitTest>(View); break;
    case ckHeaderClick: hitTest = HitOn<TqvGridColumnHeaderHitTest>(View, View->GetColumn(0)); break;
    // The grid-none hit test carries no view. The click point (0, 0) below goes with it.
    case ckGridNoneClick: hitTest = HitOn<TqvGridNoneHitTest>(nullptr); break;
  }
  const bool handled = Menu->PopupForHitTest(std::move(hitTest), c.Click == ckGridNoneClick ? Point(0, 0) : InsideSite(View));
  EXPECT_EQ(Log, c.Shown);
  EXPECT_EQ(handled, c.Handled);
}

// An own entry for the clicked hit type and view wins over the built-in, and its OnPopup replaces
// its menu. An entry for grid hit types matches whichever view it names. A cell click with no
// entry returns false.
INSTANTIATE_TEST_SUITE_P(
    Entries, GridPopupMenuChoice,
    ::testing::Values(
        TMenuChoiceCase{"an entry without hit types leaves the built in", 0, evThisView, false, ckHeaderClick,
                        {"built-in"}, true},
        TMenuChoiceCase{"an entry without hit types with OnPopup leaves the built in", 0, evThisView, true,
                        ckHeaderClick, {"built-in"}, true},
        TMenuChoiceCase{"an own menu for the cell", gvhtBit(gvhtCell), evThisView, false, ckCellClick,
                        {"own menu"}, true},
        TMenuChoiceCase{"an own menu of another view stays hidden", gvhtBit(gvhtCell), evOtherView, false,
                        ckCellClick, {}, false},
        TMenuChoiceCase{"grid hit types match any view", gvhtBit(gvhtGridNone), evOtherView, false, ckGridNoneClick,
                        {"own menu"}, true},
        TMenuChoiceCase{"an own menu for the header comes before the built in", gvhtBit(gvhtColumnHeader),
                        evThisView, false, ckHeaderClick, {"own menu"}, true},
        TMenuChoiceCase{"own OnPopup runs instead of the menu", gvhtBit(gvhtColumnHeader), evThisView, true,
                        ckHeaderClick, {"own OnPopup"}, true},
        TMenuChoiceCase{"another view's header entry leaves the built in", gvhtBit(gvhtColumnHeader), evOtherView,
                        false, ckHeaderClick, {"built-in"}, true},
        TMenuChoiceCase{"a data cell shows nothing without an entry", 0, evThisView, false, ckCellClick, {}, false}),
    TCaseNameFromDescription());

// Both matching own menus show, in registration order.
TEST_F(GridPopupMenu, TwoMatchingOwnMenusShowOneAfterTheOther) {
  Menu->RegisterPopupMenu(OwnMenu, gvhtBit(gvhtCell), View);
  Menu->RegisterPopupMenu(NewMenu("second menu"), gvhtBit(gvhtCell), View);
  EXPECT_TRUE(PopupOn(HitOn<TqvGridRecordCellHitTest>(View), View));
  EXPECT_EQ(Log, (std::vector<std::string>{"own menu", "second menu"}));
}

// OnPopup clears AAllow, which suppresses both the own menu and the built-in, yet PopupForHitTest
// still returns true.
TEST_F(GridPopupMenu, AllowPopupFalseSuppressesTheMenuButTheClickCountsAsHandled) {
  Menu->RegisterPopupMenu(OwnMenu, gvhtBit(gvhtCell), View);
  RegisterNotingBuiltIn("built-in", &TqvGridTableView::StaticClass(), gvhtBit(gvhtCell));
  Menu->OnPopup = [](TComponent*, TqvCustomGridHitTest*, Integer, Integer, bool& AAllow) { AAllow = false; };
  EXPECT_TRUE(PopupOn(HitOn<TqvGridRecordCellHitTest>(View), View));
  EXPECT_TRUE(Log.empty()) << "neither the own menu nor the built-in showed";
}

// An entry with only an OnPopup and no menu returns false and logs nothing until AlwaysFireOnPopup
// is set. After that, its OnPopup runs and the call returns true.
TEST_F(GridPopupMenu, AnOnPopupEntryWithoutAMenuFiresOnlyWhenAlwaysFireOnPopupIsSet) {
  Menu->RegisterPopupMenu(nullptr, gvhtBit(gvhtCell), View,
                          [](TComponent*, TqvCustomGridHitTest*, Integer, Integer) { LogPopup("own OnPopup"); });
  EXPECT_FALSE(PopupOn(HitOn<TqvGridRecordCellHitTest>(View), View));
  EXPECT_TRUE(Log.empty());
  Menu->SetAlwaysFireOnPopup(true);
  EXPECT_TRUE(PopupOn(HitOn<TqvGridRecordCellHitTest>(View), View));
  EXPECT_EQ(Log, (std::vector<std::string>{"own OnPopup"}));
}

// Of the three built-ins, the one for TqvGridTableView serves View. The one for the derived class
// does not match View's class, and the one for the base class loses to the more specific table
// class.
TEST_F(GridPopupMenu, BuiltInsServeTheMostDerivedRegisteredViewClass) {
  RegisterNotingBuiltIn("for any view", &TqvCustomGridView::StaticClass());
  RegisterNotingBuiltIn("for table views", &TqvGridTableView::StaticClass());
  RegisterNotingBuiltIn("for derived views", &TPopupTestDerivedView::StaticClass());
  EXPECT_TRUE(PopupOn(HitOn<TqvGridColumnHeaderHitTest>(View, View->GetColumn(0)), View));
  EXPECT_EQ(Log, (std::vector<std::string>{"for table views"}));
}

TEST_F(GridPopupMenu, TheViewAndColumnComeFromTheSameHitTestKeptAsACopy) {
  // View is focused so the test shows that the popup view comes from the hit test, not from the
  // grid's focus.
  FGrid->SetFocusedView(View);
  ASSERT_EQ(FGrid->GetFocusedView(), View);
  // Disallowing the popup keeps the built-in from logging. The component still records the hit
  // view, hit type and hit test.
  Menu->OnPopup = [](TComponent*, TqvCustomGridHitTest*, Integer, Integer, bool& AAllow) { AAllow = false; };
  RegisterNotingBuiltIn("built-in", &TqvGridTableView::StaticClass());
  Other->GetSite()->SetBounds(0, 0, 100, 100);  // a site the right click reaches, as a detail's is
  EXPECT_TRUE(PopupOn(HitOn<TqvGridColumnHeaderHitTest>(Other, Other->GetColumn(1)), Other));
  EXPECT_EQ(Menu->GetPopupHitView(), Other) << "not the focused view";
  EXPECT_EQ(Menu->GetHitType(), gvhtColumnHeader);
  // The component keeps its own hit test. The cast must find a column hit test in it.
  auto* kept = As<TqvCustomGridColumnHitTest>(Menu->GetHitTest());
  ASSERT_NE(kept, nullptr);
  // A fresh hit test on the grid, which must not change the one the component kept.
  FGrid->GetViewInfo()->GetHitTest(Point(1, 1));
  EXPECT_EQ(kept->GetColumn(), Other->GetColumn(1)) << "a later hit test leaves the kept one alone";
}

TEST_F(GridPopupMenu, APointOutsideTheViewsSiteAddsToTheCode) {
  Menu->OnPopup = [](TComponent*, TqvCustomGridHitTest*, Integer, Integer, bool& AAllow) { AAllow = false; };
  // A view-none hit test at (-3, -3), outside View's site, is read as gvhtGridNone.
  Menu->PopupForHitTest(HitOn<TqvGridViewNoneHitTest>(View), View->GetSite()->ClientToScreen(Point(-3, -3)));
  EXPECT_EQ(Menu->GetHitType(), gvhtGridNone);
}

TEST_F(GridPopupMenu, ARightClickOnADataCellOpensTheCellEntry) {
  Menu->RegisterPopupMenu(OwnMenu, gvhtBit(gvhtCell), View);
  Relayout(View);
  // The first record's row. A point 40 pixels in and 5 down from its top-left lies in a data cell.
  const TRect row = View->GetViewInfo()->GetRowsViewInfo()->GetRecordViewInfo(0)->GetBounds();
  Click(View->GetSite(), Point(row.Left + 40, row.Top + 5), mbRight);
  EXPECT_EQ(Log, (std::vector<std::string>{"own menu"}));
  // Both sides are cast to int so a failure prints plain numbers.
  EXPECT_EQ(int(Menu->GetHitType()), int(gvhtCell));
}

// ---------------------------------------------------------------------------------------------
// One menu per right click, wherever it lands

// Where a right click lands, or the keyboard's menu key while the pointer rests on a header.
enum TRightClickPlace {
  // The places a right click can land, plus rcpMenuKey for the keyboard's menu key.
  rcpColumnHeader, rcpCell, rcpFooterCell, rcpGroupByBox, rcpIndicator, rcpRowIndicator, rcpEmptyArea,
  rcpScrollBar, rcpMenuKey,
};

struct TRightClickCase {
  std::string Name;
  TRightClickPlace Place;
  // An own entry of the view for the place's hit type (the menu key: for cells).
  bool Registered;
  // The one log entry expected: the name of the menu that would open.
  std::string Shown;
};

void PrintTo(const TRightClickCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

// The hit type the component reads at the place (the menu key: the focused cell's).
TqvGridViewHitType PlaceHitType(TRightClickPlace APlace) {
  // The empty area and the scroll bar both read as gvhtNone. The menu key reads as a cell, so its
  // registered entry is a cell entry.
  switch (APlace) {
    case rcpColumnHeader: return gvhtColumnHeader;
    case rcpCell: return gvhtCell;
    case rcpFooterCell: return gvhtFooterCell;
    case rcpGroupByBox: return gvhtGroupByBox;
    case rcpIndicator: return gvhtIndicator;
    case rcpRowIndicator: return gvhtRowIndicator;
    case rcpEmptyArea: return gvhtNone;
    case rcpScrollBar: return gvhtNone;
    case rcpMenuKey: return gvhtCell;
  }
  // Reached only for a value outside the enumeration.
  return gvhtUnknown;
}

// What the log calls a menu the component opens.
std::string MenuName(TComponent* AMenu) {
  // Noting menus are named by their label, the library's header and footer menus by fixed names,
  // any other menu by its class name, and null as "no menu".
  if (auto* noting = As<TNotingPopupMenu>(AMenu)) return noting->Label;
  if (As<TqvGridStdHeaderMenu>(AMenu)) return "header menu";
  if (As<TqvGridStdFooterMenu>(AMenu)) return "footer menu";
  return AMenu ? AMenu->ClassName() : "no menu";
}

// Counts the context-menu requests the grid's subscribers hear.
class TRequestCounter : public TqvCustomGridNotification {
  QJ_INLINE_CLASS(TRequestCounter, TqvCustomGridNotification)
 public:
  // Subscribes only to context popup notifications.
  TqvGridNotificationKinds GetSupportedKinds() override { return nkBit(nkContextPopup); }
  // Counts each context popup request the grid sends to this subscriber.
  void Notify(TqvGridNotificationKind, TMessage*) override { ++Requests; }
  Integer Requests = 0;
};

// The view shows every part a right click may land on; the grid has a menu of its own and the
// component its library menus. What would open is noted instead of run.
class GridRightClickMenus : public GridPopupMenu, public ::testing::WithParamInterface<TRightClickCase> {
 protected:
  // Turns on the library built-ins and makes OnPopup log the menu it was given, then disallow it
  // so no menu loop runs. Gives the grid its own menu and shows the footer, group-by box and
  // indicator.
  void SetUp() override {
    GridPopupMenu::SetUp();
    Menu->SetUseBuiltInPopupMenus(true);
    Menu->OnPopup = [](TComponent* AMenu, TqvCustomGridHitTest*, Integer, Integer, bool& AAllow) {
      LogPopup(MenuName(AMenu));
      AAllow = false;
    };
    // The grid's own menu, which the cases expect wherever neither an entry nor a header or footer
    // built-in applies.
    FGrid->SetPopupMenu(NewMenu("grid menu"));
    // Removed in TearDown, but only if the grid still exists then.
    FGrid->AddNotification(&Counter);
    TqvGridTableOptionsView* options = View->GetOptionsView();
    options->SetFooter(true);
    options->SetGroupByBox(true);
    options->SetIndicator(true);
    TqvDataSummaryItem* count = View->GetDataController()->GetSummary()->GetFooterSummaryItems()->Add();
    // A count summary on column 0 gives the footer a cell that a click can find.
    count->SetItemLink(View->GetColumn(0));  // a footer cell shows under a column with a summary
    count->SetKind(skCount);
    // Each column is as wide as the whole grid, so together they overflow and the horizontal
    // scroll bar shows.
    for (Integer i = 0; i < View->GetColumnCount(); ++i) View->GetColumn(i)->SetWidth(FGrid->GetWidth());
    Relayout(View);
  }
  void TearDown() override {
    // FGrid may already have been freed by the test.
    if (FGrid) FGrid->RemoveNotification(&Counter);
    GridPopupMenu::TearDown();
  }
  // The hit type the component reads at a point of the view's site.
  TqvGridViewHitType HitTypeAt(TPoint ASitePoint) const {
    // Converts the site point to the grid's client coordinates through the screen, since the
    // grid's hit test reads grid coordinates.
    const TPoint gridPoint = FGrid->ScreenToClient(View->GetSite()->ClientToScreen(ASitePoint));
    return GetHitTypeByHitCode(FGrid->GetViewInfo()->GetHitTest(gridPoint)->GetHitTestCode());
  }
  // The first point of the site's client area whose hit type is AType.
  ::testing::AssertionResult FindPoint(TqvGridViewHitType AType, TPoint& APoint) const {
    const TRect r = View->GetSite()->GetClientRect();
    // Scans every second pixel from (1, 1): first (1, 1), (3, 1) and so on along a row, then the
    // next row two pixels down. It returns the first match.
    for (Integer y = r.Top + 1; y < r.Bottom; y += 2)
      for (Integer x = r.Left + 1; x < r.Right; x += 2)
        if (HitTypeAt({x, y}) == AType) {
          APoint = {x, y};
          return ::testing::AssertionSuccess();
        }
    // The failure names the hit type as a number.
    return ::testing::AssertionFailure() << "no point of hit type " << int(AType);
  }

  TRequestCounter Counter;
};

TEST_P(GridRightClickMenus, OpenExactlyTheMenuOfThePlace) {
  const TRightClickCase& c = GetParam();
  const TqvGridViewHitType hitType = PlaceHitType(c.Place);
  // Registers the own entry for the place's hit type. For the menu key that is a cell entry, which
  // the menu key case expects to be ignored.
  if (c.Registered) Menu->RegisterPopupMenu(OwnMenu, gvhtBit(hitType), View);
  TqvControlScrollBar* bar = View->GetSite()->GetHScrollBar();
  if (c.Place == rcpScrollBar) {
    ASSERT_TRUE(bar->GetVisible()) << "the columns are wider than the grid";
    // The bar's middle, in screen coordinates. It must read as gvhtNone from the site before the
    // click.
    const TPoint middle = bar->ClientToScreen({bar->GetWidth() / 2, bar->GetHeight() / 2});
    ASSERT_EQ(HitTypeAt(View->GetSite()->ScreenToClient(middle)), hitType);
    // The right click goes to the scroll bar control itself, not to the site.
    Click(bar, {bar->GetWidth() / 2, bar->GetHeight() / 2}, mbRight);
  } else if (c.Place == rcpMenuKey) {
    TPoint header;
    ASSERT_TRUE(FindPoint(gvhtColumnHeader, header));
    // Focuses the site, rests the pointer on a header and presses the menu key. The grid menu must
    // open even though the pointer is over a header.
    View->GetSite()->SetFocus();
    MoveTo(View->GetSite(), header);
    Press(VK_APPS);
  } else {
    TPoint p;
    ASSERT_TRUE(FindPoint(hitType, p));
    Click(View->GetSite(), p, mbRight);
  }
  EXPECT_EQ(Log, std::vector<std::string>{c.Shown});
  // The mouse cases must raise exactly one context popup request. The menu key raises none.
  EXPECT_EQ(Counter.Requests, c.Place == rcpMenuKey ? 0 : 1) << "the component is asked once, for the mouse";
}

// Without an entry, header and footer cells open the library's header and footer menus and every
// other place opens the grid's menu. With an entry, the entry opens. The menu key always opens the
// grid's menu.
INSTANTIATE_TEST_SUITE_P(
    Places, GridRightClickMenus,
    ::testing::Values(
        TRightClickCase{"column header opens the header menu", rcpColumnHeader, false, "header menu"},
        TRightClickCase{"column header with an entry opens it", rcpColumnHeader, true, "own menu"},
        TRightClickCase{"cell opens the grid menu", rcpCell, false, "grid menu"},
        TRightClickCase{"cell with an entry opens it", rcpCell, true, "own menu"},
        TRightClickCase{"footer cell opens the footer menu", rcpFooterCell, false, "footer menu"},
        TRightClickCase{"footer cell with an entry opens it", rcpFooterCell, true, "own menu"},
        TRightClickCase{"group by box opens the grid menu", rcpGroupByBox, false, "grid menu"},
        TRightClickCase{"group by box with an entry opens it", rcpGroupByBox, true, "own menu"},
        TRightClickCase{"indicator opens the grid menu", rcpIndicator, false, "grid menu"},
        TRightClickCase{"indicator with an entry opens it", rcpIndicator, true, "own menu"},
        TRightClickCase{"row indicator opens the grid menu", rcpRowIndicator, false, "grid menu"},
        TRightClickCase{"row indicator with an entry opens it", rcpRowIndicator, true, "own menu"},
        TRightClickCase{"empty area opens the grid menu", rcpEmptyArea, false, "grid menu"},
        TRightClickCase{"empty area with an entry opens it", rcpEmptyArea, true, "own menu"},
        TRightClickCase{"scroll bar opens the grid menu", rcpScrollBar, false, "grid menu"},
        TRightClickCase{"scroll bar with an entry opens it", rcpScrollBar, true, "own menu"},
        TRightClickCase{"menu key opens the grid menu", rcpMenuKey, false, "grid menu"},
        TRightClickCase{"menu key names no place an entry is for", rcpMenuKey, true, "grid menu"}),
    TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// A right click on a header's sizing zone

// The zone straddles a border of a header cell: the menu for the header opens, and acts on the
// column or band whose cell the point lies in (past the last cell, the edge's own).
struct TSizingZoneCase {
  const char* Name;
  // Whether the case uses the banded view from BandedView or the table view from TableView.
  bool Banded;
  // The site point of the right click, from the table view's cells A and B or from the banded
  // view's header cells A and C and band headers B0 and B1.
  std::function<TPoint(std::function<TRect(const char*)>)> Point;
  // The hit code the point must have before the click, which proves it lies in a sizing zone.
  Integer ZoneHitCode;
  TqvGridViewHitType HitType;
  // Caption of the column or band the kept hit test must name.
  const char* Named;
};

void PrintTo(const TSizingZoneCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class GridSizingZoneMenus : public GridPopupMenu, public ::testing::WithParamInterface<TSizingZoneCase> {
 protected:
  void SetUp() override {
    GridPopupMenu::SetUp();
    // Logs the menu's name, then disallows it, as the right-click fixture does.
    Menu->OnPopup = [](TComponent* AMenu, TqvCustomGridHitTest*, Integer, Integer, bool& AAllow) {
      LogPopup(MenuName(AMenu));
      AAllow = false;
    };
    FGrid->SetPopupMenu(NewMenu("grid menu"));
  }
  // The table view's columns A and B, 80 wide.
  TqvCustomGridView* TableView() {
    // With 80-pixel columns, A spans 0 to 80 from the header's left and B follows, so the points
    // near A's and B's right edges fall on sizing borders.
    for (Integer i = 0; i < View->GetColumnCount(); ++i) View->GetColumn(i)->SetWidth(80);
    Relayout(View);
    return View;
  }
  // A banded view of two bands (B0, B1): A and B side by side in B0's first row, C under A,
  // D in B1; every column 60 wide.
  TqvGridBandedTableView* BandedView() {
    // A new level under the root level, holding a banded view that replaces the active one.
    auto* level = New<TqvGridLevel>(FForm);
    FGrid->GetRootLevel()->AddChild(level);
    auto* view = New<TqvGridBandedTableView>(FForm);
    level->SetGridView(view);
    view->GetOptionsView()->SetGroupByBox(false);
    for (Integer i = 0; i < 2; ++i) view->GetBands()->Add()->SetCaption("B" + std::to_string(i));
    struct TPlace {
      Integer Band, Row;
    };
    // Bands and rows for columns A to D in creation order: A and B in band 0, row 0; C in band 0,
    // row 1; D in band 1, row 0.
    const TPlace places[] = {{0, 0}, {0, 0}, {0, 1}, {1, 0}};
    for (const TPlace& place : places) {
      TqvGridBandedColumn* column = view->CreateColumn();
      // The caption is the column's letter from its index: 0 gives "A", 3 gives "D".
      column->SetCaption(String(1, static_cast<char>('A' + column->GetIndex())));
      column->SetWidth(60);
      column->GetPosition()->SetBandIndex(place.Band);
      column->GetPosition()->SetRowIndex(place.Row);
    }
    FGrid->SetActiveLevel(level);
    Pump();
    // Recalculate so the header cell bounds that CellBounds reads are current.
    view->GetViewInfo()->Recalculate();
    return view;
  }
  // The bounds of the header cell of the column, or of the band's header, with the caption.
  static TRect CellBounds(TqvCustomGridView* AView, const char* ACaption) {
    if (auto* banded = As<TqvGridBandedTableView>(AView)) {
      TqvGridBandedHeaderViewInfo* header =
          static_cast<TqvGridBandedTableViewInfo*>(banded->GetViewInfo())->GetBandedHeaderViewInfo();
      // A two-character caption starting with B, such as "B0", names a band. A single "B" names
      // column B.
      if (ACaption[0] == 'B' && ACaption[1] != 0) {
        TqvGridBandsViewInfo* bands = header->GetBandsViewInfo();
        // The digit after B is the band index, so "B1" gives band 1.
        return bands->GetItem(ACaption[1] - '0')->GetHeaderViewInfo()->GetBounds();
      }
      // The letter is the column index, so "C" gives column 2.
      return header->FindItem(banded->GetColumn(ACaption[0] - 'A'))->GetBounds();
    }
    auto* table = static_cast<TqvGridTableView*>(AView);
    return table->GetViewInfo()->GetHeaderViewInfo()->FindItem(table->GetColumn(ACaption[0] - 'A'))->GetBounds();
  }
  // The column's or the band's caption the hit test names.
  static std::string Named(TqvCustomGridHitTest* AHitTest) {
    // A column hit test is tried before a band hit test. Anything else gives "nothing".
    if (auto* column = As<TqvCustomGridColumnHitTest>(AHitTest)) return column->GetColumn()->GetCaption();
    if (auto* band = As<TqvGridBandHitTest>(AHitTest)) return band->GetBand()->GetCaption();
    return "nothing";
  }
};

TEST_P(GridSizingZoneMenus, OpenTheHeadersMenuForTheCellThePointLiesIn) {
  const TSizingZoneCase& c = GetParam();
  TqvCustomGridView* view = c.Banded ? static_cast<TqvCustomGridView*>(BandedView()) : TableView();
  // One own entry covers both header kinds, so each case expects "own menu" whichever header it
  // hits.
  Menu->RegisterPopupMenu(OwnMenu, gvhtBit(gvhtColumnHeader) | gvhtBit(gvhtBandHeader), view);
  const TPoint p = c.Point([view](const char* ACaption) { return CellBounds(view, ACaption); });
  // Checks that the point lies in the sizing zone before the click.
  ASSERT_EQ(view->GetViewInfo()->GetHitTest(p)->GetHitTestCode(), c.ZoneHitCode) << "the point lies in the zone";
  Click(view->GetSite(), p, mbRight);
  EXPECT_EQ(Log, std::vector<std::string>{"own menu"});
  // The zone is reported as the header hit type, not as a sizing edge.
  EXPECT_EQ(int(Menu->GetHitType()), int(c.HitType));
  // The kept hit test names the column or band whose cell holds the point.
  EXPECT_EQ(Named(Menu->GetHitTest()), c.Named);
}

// Points two pixels to either side of a border, half-way down the cell.
TPoint LeftOfRightEdge(const TRect& R) { return {R.Right - 2, (R.Top + R.Bottom) / 2}; }
// For a cell whose Right is 80, this gives x = 82 and the vertical midpoint, two pixels past the
// border.
TPoint RightOfRightEdge(const TRect& R) { return {R.Right + 2, (R.Top + R.Bottom) / 2}; }
// Two pixels below the cell's bottom, at its horizontal midpoint, where the vertical sizing zone
// lies between band rows.
TPoint BelowBottomEdge(const TRect& R) { return {(R.Left + R.Right) / 2, R.Bottom + 2}; }

// Left of A's right edge names A, and right of it names B. Past B, the last column, the point
// still names B. In the banded view, below A names C, which sits under A. Either side of B0's
// border names B0 or B1.
INSTANTIATE_TEST_SUITE_P(
    Zones, GridSizingZoneMenus,
    ::testing::Values(
        TSizingZoneCase{"left of a column border: the column left of it", false,
                        [](auto ACell) { return LeftOfRightEdge(ACell("A")); },
                        TqvGridColumnHeaderHorzSizingEdgeHitTest::HitTestCode(), gvhtColumnHeader, "A"},
        TSizingZoneCase{"right of a column border: the column right of it", false,
                        [](auto ACell) { return RightOfRightEdge(ACell("A")); },
                        TqvGridColumnHeaderHorzSizingEdgeHitTest::HitTestCode(), gvhtColumnHeader, "B"},
        TSizingZoneCase{"past the last column's border: the last column", false,
                        [](auto ACell) { return RightOfRightEdge(ACell("B")); },
                        TqvGridColumnHeaderHorzSizingEdgeHitTest::HitTestCode(), gvhtColumnHeader, "B"},
        TSizingZoneCase{"right of a column border in a band row: the column right of it", true,
                        [](auto ACell) { return RightOfRightEdge(ACell("A")); },
                        TqvGridColumnHeaderHorzSizingEdgeHitTest::HitTestCode(), gvhtColumnHeader, "B"},
        TSizingZoneCase{"below a column border between band rows: the column below it", true,
                        [](auto ACell) { return BelowBottomEdge(ACell("A")); },
                        TqvGridColumnHeaderVertSizingEdgeHitTest::HitTestCode(), gvhtColumnHeader, "C"},
        TSizingZoneCase{"left of a band border: the band left of it", true,
                        [](auto ACell) { return LeftOfRightEdge(ACell("B0")); },
                        TqvGridBandHeaderSizingEdgeHitTest::HitTestCode(), gvhtBandHeader, "B0"},
        TSizingZoneCase{"right of a band border: the band right of it", true,
                        [](auto ACell) { return RightOfRightEdge(ACell("B0")); },
                        TqvGridBandHeaderSizingEdgeHitTest::HitTestCode(), gvhtBandHeader, "B1"}),
    TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Registration

TEST_F(GridPopupMenu, ASecondEntryForTheSameMenuAndViewRaisesUnlessLoading) {
  // The first entry is registered for OwnMenu and View. The second is added empty and then given
  // the same view.
  TqvPopupMenuInfo* first = Menu->AddMenuInfo(OwnMenu, gvhtBit(gvhtCell), View, nullptr, nullptr);
  auto* second = static_cast<TqvPopupMenuInfo*>(Menu->GetPopupMenuInfos()->Add());
  second->SetGridView(View);
  // Giving the second entry the same menu must raise. The message names the first entry's index.
  try {
    second->SetPopupMenu(OwnMenu);
    ADD_FAILURE() << "no error";
  } catch (const EqvGridPopupMenu& e) {
    EXPECT_EQ(e.Message(), "This PopupMenuInfo is already registered. Index: " + std::to_string(first->GetIndex()));
  }
  // The failed assignment leaves the second entry's menu null.
  EXPECT_EQ(second->GetPopupMenu(), nullptr) << "the entry keeps its previous menu";
  // While loading, the duplicate check is skipped and the same assignment succeeds.
  Menu->BeginLoading();
  second->SetPopupMenu(OwnMenu);
  Menu->EndLoading();
  EXPECT_EQ(second->GetPopupMenu(), OwnMenu);
}

TEST_F(GridPopupMenu, ABuiltInRegisteredTwiceForOneClassRaises) {
  // The built-in collection keys its entries by view class, so the duplicate check compares class
  // and menu.
  TqvGridDefaultPopupMenu* builtIns = Menu->GetBuiltInPopupMenus();
  builtIns->AddMenuInfo(OwnMenu, gvhtBit(gvhtFooterCell), nullptr, &TqvGridTableView::StaticClass(), nullptr);
  auto* second = static_cast<TqvPopupMenuInfo*>(builtIns->GetPopupMenuInfos()->Add());
  second->SetGridViewClass(&TqvGridTableView::StaticClass());
  EXPECT_THROW(second->SetPopupMenu(OwnMenu), EqvGridPopupMenu);
  // Moving the entry to the derived class makes it a distinct entry, and the same menu is
  // accepted.
  second->SetGridViewClass(&TPopupTestDerivedView::StaticClass());
  EXPECT_NO_THROW(second->SetPopupMenu(OwnMenu)) << "another class is another entry";
}

TEST_F(GridPopupMenu, RegisteringAgainAddsHitTypesAndUnregisteringRemovesThem) {
  Menu->RegisterPopupMenu(OwnMenu, gvhtBit(gvhtCell), View);
  // Registering the same menu and view again merges the hit types into one entry.
  Menu->RegisterPopupMenu(OwnMenu, gvhtBit(gvhtIndicator), View);
  TqvPopupMenuInfo* info = Menu->FindMenuInfo(OwnMenu, View, false);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetHitTypes(), gvhtBit(gvhtCell) | gvhtBit(gvhtIndicator));
  Menu->UnregisterPopupMenu(OwnMenu, View, gvhtBit(gvhtCell));
  EXPECT_EQ(info->GetHitTypes(), gvhtBit(gvhtIndicator));
  Menu->UnregisterPopupMenu(OwnMenu, View, gvhtBit(gvhtIndicator));
  EXPECT_EQ(Menu->FindMenuInfo(OwnMenu, View, false), nullptr) << "the entry went with its last hit type";
  // A registration with no view leaves no entry to find.
  Menu->RegisterPopupMenu(OwnMenu, gvhtBit(gvhtCell), nullptr);
  EXPECT_EQ(Menu->FindMenuInfo(OwnMenu, nullptr, false), nullptr) << "nothing without a view";
}

TEST_F(GridPopupMenu, AFreedMenuOrViewLeavesNoDanglingEntry) {
  Menu->RegisterPopupMenu(OwnMenu, gvhtBit(gvhtCell), View);
  TNotingPopupMenu* second = NewMenu("second menu");
  Menu->RegisterPopupMenu(second, gvhtBit(gvhtCell), Other);
  // Freeing a registered menu removes its entry, leaving only Other's.
  FreeAndNil(OwnMenu);
  ASSERT_EQ(Menu->GetPopupMenus()->GetCount(), 1);
  EXPECT_EQ(Menu->GetPopupMenus()->GetItem(0)->GetPopupMenu(), second);
  TqvGridLevel* level = Other->GetLevel();
  // The view is detached from its level before it is freed.
  level->SetGridView(nullptr);
  Free(Other);
  // Freeing the view keeps the entry but clears its view.
  EXPECT_EQ(Menu->GetPopupMenus()->GetItem(0)->GetGridView(), nullptr);
}

TEST_F(GridPopupMenu, AssigningPopupMenusReplacesTheOwnEntries) {
  auto* source = New<TqvGridPopupMenu>(FForm);
  source->RegisterPopupMenu(OwnMenu, gvhtBit(gvhtCell), View);
  Menu->RegisterPopupMenu(NewMenu("old menu"), gvhtBit(gvhtCell), View);
  // Assigning replaces the own entries, dropping the old menu's entry.
  Menu->SetPopupMenus(source->GetPopupMenus());
  ASSERT_EQ(Menu->GetPopupMenus()->GetCount(), 1);
  EXPECT_EQ(Menu->GetPopupMenus()->GetItem(0)->GetPopupMenu(), OwnMenu);
  Menu->SetPopupMenus(Menu->GetPopupMenus());
  EXPECT_EQ(Menu->GetPopupMenus()->GetCount(), 1) << "assigning its own entries keeps them";
}

TEST_F(GridPopupMenu, AssigningAnEntryCopiesItsRegistration) {
  // The original entry carries an OnPopup. The copy must keep it, so the copy's popup logs "copied
  // OnPopup" instead of showing the menu.
  Menu->RegisterPopupMenu(OwnMenu, gvhtBit(gvhtCell), View,
                          [](TComponent*, TqvCustomGridHitTest*, Integer, Integer) { LogPopup("copied OnPopup"); });
  auto* copy = New<TqvGridPopupMenu>(FForm);
  copy->SetGrid(FGrid);
  copy->SetUseBuiltInPopupMenus(false);
  // Assign copies menu, hit types, view and OnPopup into the copy's collection.
  copy->GetPopupMenus()->Assign(Menu->GetPopupMenus());
  ASSERT_EQ(copy->GetPopupMenus()->GetCount(), 1);
  TqvPopupMenuInfo* info = copy->GetPopupMenus()->GetItem(0);
  EXPECT_EQ(info->GetPopupMenu(), OwnMenu);
  EXPECT_EQ(info->GetHitTypes(), gvhtBit(gvhtCell));
  EXPECT_EQ(info->GetGridView(), View);
  EXPECT_TRUE(copy->PopupForHitTest(HitOn<TqvGridRecordCellHitTest>(View), InsideSite(View)));
  EXPECT_EQ(Log, (std::vector<std::string>{"copied OnPopup"}));
  FreeAndNil(OwnMenu);
  EXPECT_EQ(copy->GetPopupMenus()->GetCount(), 0) << "the copy hears of the menu's end too";
}

TEST_F(GridPopupMenu, TheBuiltInMenusComeAndGoWithTheirProperty) {
  Menu->SetUseBuiltInPopupMenus(true);
  const Integer builtIns = Menu->GetBuiltInPopupMenus()->GetPopupMenuInfos()->GetCount();
  // Turning the property on fills one entry for each built-in menu in GetBuiltInMenus. Turning it
  // off empties the collection, and turning it on again refills it.
  EXPECT_EQ(builtIns, static_cast<Integer>(GetBuiltInMenus().size()));
  Menu->SetUseBuiltInPopupMenus(false);
  EXPECT_EQ(Menu->GetBuiltInPopupMenus()->GetPopupMenuInfos()->GetCount(), 0);
  Menu->SetUseBuiltInPopupMenus(true);
  EXPECT_EQ(Menu->GetBuiltInPopupMenus()->GetPopupMenuInfos()->GetCount(), builtIns);
}

TEST_F(GridPopupMenu, AFreedGridLeavesTheComponentWithoutOne) {
  auto* grid = New<TqvGrid>(FForm);
  Menu->SetGrid(grid);
  // The operation helper follows the component's grid.
  EXPECT_EQ(Menu->GetOperationHelper()->GetGrid(), grid);
  FreeAndNil(grid);
  EXPECT_EQ(Menu->GetGrid(), nullptr);
  EXPECT_EQ(Menu->GetOperationHelper()->GetGrid(), nullptr);
  // With no grid left, TryPopup returns false.
  EXPECT_FALSE(Menu->TryPopup());
}

// ---------------------------------------------------------------------------------------------
// Shortcuts and commands

TEST_F(GridPopupMenu, AShortcutOfARegisteredMenuRunsThroughTheGridsKeyDown) {
  // A menu item with the F5 shortcut whose handler logs "refresh".
  TMenuItem* item = NewItem("Refresh", ShortCut(VK_F5, 0), false, true, [](TObject*) { LogPopup("refresh"); });
  OwnMenu->GetItems()->Add(item);
  // The entry has no hit types, yet its menu's shortcuts are still heard.
  Menu->RegisterPopupMenu(OwnMenu, 0, View);
  TMessage other{WM_KEYDOWN, VK_F6, 0, 0};
  FGrid->SendNotification(nkKeyDown, &other);
  // F6 matches no shortcut, so the result stays 0.
  EXPECT_EQ(other.Result, 0);
  TMessage key{WM_KEYDOWN, VK_F5, 0, 0};
  FGrid->SendNotification(nkKeyDown, &key);
  EXPECT_EQ(key.Result, 1) << "the site's own key handling stops";
  EXPECT_EQ(Log, (std::vector<std::string>{"refresh"}));
}

struct TItemClickCase {
  std::string Name;
  // Null means OnMenuItemClick is left unset. Otherwise it may replace AHandler or clear AHandled.
  std::function<void(TqvGridPopupMenuItemHandler&, bool&)> OnClick;
  std::vector<std::string> Ran;
};

void PrintTo(const TItemClickCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class GridPopupMenuItemClick : public GridPopupMenu, public ::testing::WithParamInterface<TItemClickCase> {};

TEST_P(GridPopupMenuItemClick, RunsTheHandlerOnlyWhenLeftHandled) {
  // The function-local static registers the operation only once for the whole test program,
  // however many cases run.
  static const bool registered =
      (TqvGridPopupMenuOperations::RegisterOperation(&TPopupTestOperation::StaticClass(), nullptr), true);
  (void)registered;
  // Owned by the component. The registered operation gives the new menu exactly one item.
  auto* stdMenu = New<TPopupTestStdMenu>(Menu);
  ASSERT_EQ(stdMenu->GetItems()->GetCount(), 1);
  TMenuItem* item = stdMenu->GetItems()->GetItem(0);
  TqvGridPopupMenuParams* params = nullptr;
  // The lambda captures by reference the locals declared above, and it only runs during
  // item->Click() below.
  if (GetParam().OnClick)
    Menu->OnMenuItemClick = [&](TMenuItem* ASender, TqvCustomGridHitTest*, TqvGridPopupMenuItemHandler& AHandler,
                                TqvGridPopupMenuParams* AParams, bool& AHandled) {
      EXPECT_EQ(ASender, item);
      params = AParams;
      // The operation's params are the ones passed to OnMenuItemClick while the command runs, and
      // are cleared afterwards.
      EXPECT_EQ(stdMenu->GetItemOperation(item)->GetParams(), AParams) << "the list lives while the command runs";
      GetParam().OnClick(AHandler, AHandled);
    };
  // The click goes through the component's OnMenuItemClick, if one is set, and then to the handler
  // it leaves.
  item->Click();
  EXPECT_EQ(Log, GetParam().Ran);
  EXPECT_EQ(stdMenu->GetItemOperation(item)->GetParams(), nullptr);
  if (GetParam().OnClick) {
    EXPECT_NE(params, nullptr);
  }
}

// Without OnMenuItemClick, or with one that changes nothing, the registered handler runs. A
// replaced handler runs in its place. Clearing AHandled runs nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridPopupMenuItemClick,
    ::testing::Values(
        TItemClickCase{"without OnMenuItemClick the handler runs", nullptr, {"handler"}},
        TItemClickCase{"an untouched handler runs", [](TqvGridPopupMenuItemHandler&, bool&) {}, {"handler"}},
        TItemClickCase{"a replaced handler runs instead",
                       [](TqvGridPopupMenuItemHandler& AHandler, bool&) {
                         AHandler = [](TObject*) { LogPopup("replacement"); };
                       },
                       {"replacement"}},
        TItemClickCase{"a cancelled click runs nothing",
                       [](TqvGridPopupMenuItemHandler&, bool& AHandled) { AHandled = false; }, {}}),
    TCaseNameFromDescription());

}  // namespace
