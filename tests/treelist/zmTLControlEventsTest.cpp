// The tree list with columns: sorting by header clicks (one column, Shift adds one, Ctrl
// resets), copying another control's columns, naming new columns, best fit, cells measured by
// their editor class, and the events behind the hooks.
#include "zmTLTestSupport.h"

namespace {

// Raises protected hooks of TCustomzmTreeList to public through using-declarations, so the tests
// can call them directly.
class TEventTreeList : public TTestTreeList {
  QJ_INLINE_CLASS(TEventTreeList, TTestTreeList)
 public:
  using TTestTreeList::TTestTreeList;
  using TCustomzmTreeList::CalcCellLineCount;
  using TCustomzmTreeList::CanDragBand;
  using TCustomzmTreeList::CanDragColumn;
  using TCustomzmTreeList::GetColumnSorted;
  using TCustomzmTreeList::HasFooterCell;
  using TCustomzmTreeList::HideBand;
  using TCustomzmTreeList::HideHeader;
  using TCustomzmTreeList::MoveHeader;
  using TCustomzmTreeList::ShowBand;
  using TCustomzmTreeList::ShowHeader;
};

// A column whose copies can be made to fail.
class TFragileColumn : public TzmTreeListColumn {
  // Copies of this class can be made to throw, which tests what AssignColumns does when one copy
  // fails partway.
  QJ_INLINE_CLASS(TFragileColumn, TzmTreeListColumn)
 public:
  using TzmTreeListColumn::TzmTreeListColumn;
  // One flag serves every instance. A test that sets it must clear it again, or later tests
  // inherit the failure.
  static inline bool Fails = false;
  void Assign(TPersistent* Source) override {
    // Throws before anything is copied, so the failing copy receives nothing from the source.
    if (Fails) throw Exception("cannot copy");
    TzmTreeListColumn::Assign(Source);
  }
};

class zmTLControlEvents : public TzmTreeListTest {
 protected:
  void SetUp() override {
    TzmTreeListTest::SetUp();
    // The fixture's own control is freed and Tree is pointed at Events before the first Column
    // call, so the helper's columns land on Events.
    Events = Add<TEventTreeList>(Form, "Events", Rect(10, 10, 390, 290));
    Free(Tree);
    Tree = Events;
    NameColumn = Column("Name");
    CountColumn = Column("Count");
  }
  // Roots with a name and a count.
  void Rows(const std::vector<std::pair<String, String>>& Values) {
    Events->BeginUpdate();
    // Each pair becomes a root: Node puts the name in column 0, and the count goes to column 1.
    for (const auto& [name, count] : Values) Node(name)->SetStrings(1, count);
    Events->EndUpdate();
  }
  // Reads column 0 of each root in its current order, the order the sorting checks compare
  // against.
  std::vector<String> Roots() {
    std::vector<String> names;
    for (Integer i = 0; i < Events->GetRootCount(); ++i) names.push_back(Events->GetRootNode(i)->GetStrings(0));
    return names;
  }
  // Clicks the header of a column with the keys held.
  void ClickHeader(TzmTreeListColumn* Column, unsigned Keys = ksNone) {
    TzmTreeListDrawInfo info;
    // The header rectangles come from the control's own layout, so the click lands inside the
    // header drawn for the column.
    Events->CalcDrawInfo(info);
    for (const auto& item : info.Headers)
      if (Events->ColumnAt(item.ColumnIndex) == Column) {
        // The point is 20 right of and 4 below the header's top-left corner, turned into screen
        // coordinates for the headless click.
        TPoint p = Events->ClientToScreen(Point(item.Bounds.Left + 20, item.Bounds.Top + 4));
        // Modifier keys go down before the click and up only after messages are pumped, so the
        // click is handled while they are held.
        if (Keys & ksShift) Headless::KeyDown(VK_SHIFT);
        if (Keys & ksCtrl) Headless::KeyDown(VK_CONTROL);
        // Advancing the clock past the double-click time keeps two quick clicks on the same header
        // from being taken as a double click.
        Headless::AdvanceClock(GetDoubleClickTime() + 1);
        Headless::Click(p.X, p.Y);
        Pump();
        if (Keys & ksCtrl) Headless::KeyUp(VK_CONTROL);
        if (Keys & ksShift) Headless::KeyUp(VK_SHIFT);
        Pump();
        return;
      }
    // Reached only when the column has no header in the draw info. FAIL ends this helper, but the
    // calling test goes on.
    FAIL() << "no header";
  }

  TEventTreeList* Events = nullptr;
  TzmTreeListColumn* NameColumn = nullptr;
  TzmTreeListColumn* CountColumn = nullptr;
};

// ------------------------------------------------------------------ sorting

TEST_F(zmTLControlEvents, AHeaderClickSortsByThatColumnAndAgainTurnsTheOrder) {
  // Names b, c, a with counts 2, 1, 3.
  Rows({{"b", "2"}, {"c", "1"}, {"a", "3"}});
  Events->SetBehaviorOptions(Events->GetBehaviorOptions() | zmbSortOnColumnClick);
  std::vector<String> clicked;
  Events->OnColumnClicked = [&](TObject*, TzmTreeListColumn* Column) { clicked.push_back(Column->GetCaption()); };
  ClickHeader(NameColumn);
  EXPECT_EQ(NameColumn->GetSorted(), TzmTreeListColumnSort::csUp);
  EXPECT_EQ(Roots(), (std::vector<String>{"a", "b", "c"}));
  // A second click on the same header turns csUp into csDown.
  ClickHeader(NameColumn);
  EXPECT_EQ(NameColumn->GetSorted(), TzmTreeListColumnSort::csDown);
  EXPECT_EQ(Roots(), (std::vector<String>{"c", "b", "a"}));
  // Without Shift, clicking Count drops the Name sort. Sorting up by the counts 1, 2, 3 gives c,
  // b, a, the same as the previous order.
  ClickHeader(CountColumn);
  EXPECT_EQ(NameColumn->GetSorted(), TzmTreeListColumnSort::csNone) << "one sorted column without Shift";
  EXPECT_EQ(Roots(), (std::vector<String>{"c", "b", "a"})) << "by the counts 1, 2, 3";
  // OnColumnClicked fires once per click, including the clicks that changed the sort.
  EXPECT_EQ(clicked, (std::vector<String>{"Name", "Name", "Count"}));
  // A Ctrl click clears the sort instead of turning it.
  ClickHeader(CountColumn, ksCtrl);
  EXPECT_EQ(CountColumn->GetSorted(), TzmTreeListColumnSort::csNone) << "Ctrl resets";
  EXPECT_EQ(Events->SortedColumnCount(), 0);
}

TEST_F(zmTLControlEvents, ShiftAddsAColumnToAMultiColumnSort) {
  Rows({{"x", "2"}, {"y", "1"}, {"x", "1"}, {"y", "2"}});
  Events->GetRootNode(0)->SetStrings(2, "x2");
  Events->SetBehaviorOptions(Events->GetBehaviorOptions() | zmbSortOnColumnClick);
  // Shift adds a column only while zmxMultiSort is on.
  Events->SetExtraOptions(Events->GetExtraOptions() | zmxMultiSort);
  ClickHeader(NameColumn);
  // Name stays the first key and Count becomes the second, so ties in the name are broken by
  // count: x1, x2, y1, y2.
  ClickHeader(CountColumn, ksShift);
  ASSERT_EQ(Events->SortedColumnCount(), 2);
  EXPECT_EQ(Events->SortedColumnAt(0), NameColumn);
  std::vector<String> pairs;
  for (Integer i = 0; i < Events->GetRootCount(); ++i)
    pairs.push_back(Events->GetRootNode(i)->GetStrings(0) + Events->GetRootNode(i)->GetStrings(1));
  EXPECT_EQ(pairs, (std::vector<String>{"x1", "x2", "y1", "y2"}));
  ClickHeader(CountColumn);
  EXPECT_EQ(Events->SortedColumnCount(), 1) << "a click without Shift sorts by that column alone";
}

TEST_F(zmTLControlEvents, ARefusedSortRequestChangesNothing) {
  Rows({{"b", "1"}, {"a", "2"}});
  Events->SetBehaviorOptions(Events->GetBehaviorOptions() | zmbSortOnColumnClick);
  // The request is refused before anything changes: the column stays unsorted and the roots keep
  // their insertion order b, a.
  Events->OnColumnSortRequest = [](TObject*, TzmTreeListColumn*, bool& Allow) { Allow = false; };
  ClickHeader(NameColumn);
  EXPECT_EQ(NameColumn->GetSorted(), TzmTreeListColumnSort::csNone);
  EXPECT_EQ(Roots(), (std::vector<String>{"b", "a"}));
}

TEST_F(zmTLControlEvents, SortingInCodeSortsChildrenToo) {
  TzmTreeListNode* parent = Node("p");
  Node("z", parent);
  Node("m", parent);
  Node("b");
  // Setting Sorted in code sorts at once, roots and children alike. Down puts p before b and z
  // before m, and up reverses both.
  NameColumn->SetSorted(TzmTreeListColumnSort::csDown);
  EXPECT_EQ(Roots(), (std::vector<String>{"p", "b"}));
  EXPECT_EQ(parent->GetItem(0)->GetStrings(0), "z");
  NameColumn->SetSorted(TzmTreeListColumnSort::csUp);
  EXPECT_EQ(Roots(), (std::vector<String>{"b", "p"}));
  EXPECT_EQ(parent->GetItem(0)->GetStrings(0), "m");
}

TEST_F(zmTLControlEvents, TheSortStateEventChangesOnlyTheShownState) {
  NameColumn->SetSorted(TzmTreeListColumnSort::csUp);
  // The event alters only the state GetColumnSorted reports; the column's own Sorted stays csUp.
  Events->OnColumnSortState = [](TObject*, TzmTreeListColumn*, TzmTreeListColumnSort& Sorted) {
    Sorted = TzmTreeListColumnSort::csDown;
  };
  EXPECT_EQ(Events->GetColumnSorted(0), TzmTreeListColumnSort::csDown);
  EXPECT_EQ(NameColumn->GetSorted(), TzmTreeListColumnSort::csUp);
}

// ------------------------------------------------------------------ columns: copies and names

TEST_F(zmTLControlEvents, CopiedColumnsKeepTheirSettingsAndNames) {
  auto* source = Add<TEventTreeList>(Form, "Source", Rect(0, 0, 10, 10));
  TzmTreeListColumn* secret = source->CreateColumn(&TzmTreeListColumn::StaticClass(), Form);
  secret->SetCaption("Secret");
  secret->SetPasswordChar('*');
  secret->SetWidth(77);
  TzmTreeListColumn* mask = source->CreateColumn(&TzmTreeListMaskColumn::StaticClass(), Form);
  static_cast<TzmTreeListMaskColumn*>(mask)->SetEditMask("00;0;_");
  // AssignColumns replaces Events' columns with new copies of the source's columns. Each copy is
  // of its source column's class, so the mask column stays a mask column.
  Events->AssignColumns(source);
  ASSERT_EQ(Events->ColumnCount(), 2);
  TzmTreeListColumn* copy = Events->ColumnAt(0);
  EXPECT_NE(copy, secret);
  EXPECT_EQ(copy->GetCaption(), "Secret");
  EXPECT_EQ(copy->GetPasswordChar(), '*');
  EXPECT_EQ(copy->GetWidth(), 77);
  EXPECT_EQ(copy->GetTreeList(), Events);
  EXPECT_NE(As<TzmTreeListMaskColumn>(Events->ColumnAt(1)), nullptr);
  EXPECT_EQ(static_cast<TzmTreeListMaskColumn*>(Events->ColumnAt(1))->GetEditMask(), "00;0;_");
  // The source column still holds its name on the same form, so the copy gets a name after Events
  // with the first free number, 1.
  EXPECT_EQ(copy->GetName(), "EventsColumn1") << "the source's name is taken: the next free one";
}

TEST_F(zmTLControlEvents, AColumnThatCannotBeCopiedLeavesTheColumnsAsTheyWere) {
  auto* source = Add<TEventTreeList>(Form, "Source", Rect(0, 0, 10, 10));
  source->CreateColumn(&TzmTreeListColumn::StaticClass(), Form)->SetCaption("One");
  // The second source column is of the fragile class, so its copy is the one whose Assign throws.
  source->CreateColumn(&TFragileColumn::StaticClass(), Form)->SetCaption("Two");
  Integer components = Form->GetComponentCount();
  // The flag is set after the source columns exist, so only the copying inside AssignColumns
  // fails.
  TFragileColumn::Fails = true;
  EXPECT_THROW(Events->AssignColumns(source), Exception);
  // Cleared before any ASSERT that could end the test early and leave the flag set.
  TFragileColumn::Fails = false;
  ASSERT_EQ(Events->ColumnCount(), 2);
  EXPECT_EQ(Events->ColumnAt(0), NameColumn);
  EXPECT_EQ(Events->ColumnAt(1), CountColumn);
  // The first copy was made before the second failed. The unchanged component count shows it was
  // freed again.
  EXPECT_EQ(Form->GetComponentCount(), components) << "the copies made so far are gone";
}

TEST_F(zmTLControlEvents, NewColumnsSkipNamesOthersHoldABoundedNumberOfTimes) {
  // EventsColumn3 is taken, so the third column becomes EventsColumn4.
  New<TComponent>(Form)->SetName("EventsColumn3");
  TzmTreeListColumn* third = Column();
  EXPECT_EQ(third->GetName(), "EventsColumn4");
  // Taking 5 through 1010 leaves 1011 as the first free number. The name search gives up before
  // reaching it and throws EComponentError.
  for (Integer n = 5; n <= 1010; ++n) New<TComponent>(Form)->SetName("EventsColumn" + IntToStr(n));
  Integer components = Form->GetComponentCount();
  EXPECT_THROW(Column(), EComponentError);
  EXPECT_EQ(Events->ColumnCount(), 3);
  // The column that could not be named is freed, so neither the column list nor the form grows.
  EXPECT_EQ(Form->GetComponentCount(), components) << "the refused column is freed";
}

// ------------------------------------------------------------------ best fit and measuring

TEST_F(zmTLControlEvents, BestFitCountsTheDeepestNodeEvenWhenCollapsed) {
  TzmTreeListNode* root = Node("Root");
  // x sits three levels below Root and is not visible, yet best fit still counts its indent.
  TzmTreeListNode* deep = Node("x", Node("y", Node("z", root)));
  ASSERT_FALSE(deep->IsVisible());
  Integer changes = 0;
  // The two BestFitColumn calls on column 0 each fire this event once, giving 2. The call on
  // column 1 comes after the count is checked.
  Events->OnColumnsWidthChanged = [&](TObject*) { ++changes; };
  Events->BestFitColumn(0);
  Integer withDeep = NameColumn->GetWidth();
  Free(deep);
  Events->BestFitColumn(0);
  EXPECT_LT(NameColumn->GetWidth(), withDeep) << "one level less to indent";
  EXPECT_EQ(changes, 2);
  CountColumn->SetCaption("A long caption for a short column");
  Events->BestFitColumn(1);
  TCanvas canvas;
  // The canvas draws on the control's measuring DC only within this scope, and it measures with
  // the header caption font.
  TCanvasDCScope bound(&canvas, TreeListMeasureDC());
  canvas.GetFont()->Assign(Events->GetHeaderCaptionFont());
  // The width covers the caption text plus at least 15 for the header button.
  EXPECT_GE(CountColumn->GetWidth(), canvas.TextWidth(CountColumn->GetCaption()) + 15) << "the caption and its button";
}

TEST_F(zmTLControlEvents, ACellIsMeasuredByItsEditorClassOrTheEvent) {
  TzmTreeListNode* node = Node("n");
  Integer height = 0, lines = 0;
  String text = "one two three four five six seven eight nine ten";
  // -1 leaves the line count uncapped, and the long text wraps to more than two lines.
  ASSERT_TRUE(Events->CalcCellLineCount(node, 0, height, lines, false, false, -1, 18, 60, text));
  EXPECT_GT(lines, 2);
  Integer all = lines, tall = height;
  // A cap of 2 limits the lines to 2 and gives a height smaller than the uncapped one.
  ASSERT_TRUE(Events->CalcCellLineCount(node, 0, height, lines, false, false, 2, 18, 60, text));
  EXPECT_EQ(lines, 2);
  EXPECT_LT(height, tall);
  // With Done set, the event's answer replaces the editor class's measurement.
  Events->OnRowLineHeight = [](TObject*, TzmTreeListNode*, TzmTreeListColumn*, const String&, Integer, Integer,
                               Integer& Height, Integer& Lines, bool& Done) {
    Height = 40;
    Lines = 7;
    Done = true;
  };
  ASSERT_TRUE(Events->CalcCellLineCount(node, 0, height, lines, false, false, -1, 18, 60, text));
  EXPECT_EQ(lines, 7);
  // The control adds 3 to the event's height, so 40 becomes 43, while the line count of 7 is taken
  // as given.
  EXPECT_EQ(height, 43) << "three more than the event's";
  EXPECT_GT(all, 2);
}

// ------------------------------------------------------------------ events behind the hooks

TEST_F(zmTLControlEvents, BandsAndHeadersReportWhatHappensToThem) {
  Events->GetBands()->Add()->SetCaption("Second");
  std::vector<std::string> log;
  auto caption = [](TzmTreeListBand* Band) { return std::string(Band->GetCaption()); };
  Events->OnBandHidden = [&](TObject*, TzmTreeListBand* Band) { log.push_back("band hidden " + caption(Band)); };
  Events->OnBandShown = [&](TObject*, TzmTreeListBand* Band, Integer At) {
    log.push_back("band shown " + caption(Band) + " at " + std::to_string(At));
  };
  Events->OnHeaderHidden = [&](TObject*, TzmTreeListColumn* Column) { log.push_back("hidden " + Column->GetCaption()); };
  Events->OnHeaderShown = [&](TObject*, TzmTreeListColumn* Column, Integer Band, Integer Row, Integer Col) {
    log.push_back("shown " + Column->GetCaption() + " " + std::to_string(Band) + std::to_string(Row) +
                  std::to_string(Col));
  };
  Events->OnHeaderPlaced = [&](TObject*, TzmTreeListColumn* Column) { log.push_back("placed " + Column->GetCaption()); };
  // HideBand(1) hides Second. ShowBand then shows it at place 0, which moves it ahead of the other
  // band.
  Events->HideBand(1);
  Events->ShowBand(0, 1);
  Events->HideHeader(0);
  Events->ShowHeader(0, 0, 1, 0);
  // Moving a header between places reports placed, not hidden and shown.
  Events->MoveHeader(Events->IndexOfColumn(CountColumn), 0, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"band hidden Second", "band shown Second at 0", "hidden Name",
                                           "shown Name 001", "placed Count"}));
  EXPECT_EQ(Events->GetBands()->GetItem(0)->GetCaption(), "Second") << "shown at the first place";
}

TEST_F(zmTLControlEvents, DragPermissionsAskTheApplicationLast) {
  Events->GetBands()->Add();
  // Without handlers, both drags are allowed.
  EXPECT_TRUE(Events->CanDragColumn(0));
  EXPECT_TRUE(Events->CanDragBand(1));
  // The handlers receive the control's answer in Allow and may overrule it.
  Events->OnHeaderDragAllowed = [&](TObject*, TzmTreeListColumn* Column, bool& Allow) { Allow = Column != NameColumn; };
  Events->OnBandDragAllowed = [](TObject*, TzmTreeListBand*, bool& Allow) { Allow = false; };
  EXPECT_FALSE(Events->CanDragColumn(0));
  EXPECT_TRUE(Events->CanDragColumn(1));
  EXPECT_FALSE(Events->CanDragBand(1));
  NameColumn->SetDisableDragging(true);
  // DisableDragging makes the control's answer false before the handler runs. This handler checks
  // that and leaves the answer unchanged.
  Events->OnHeaderDragAllowed = [](TObject*, TzmTreeListColumn*, bool& Allow) { EXPECT_FALSE(Allow); };
  EXPECT_FALSE(Events->CanDragColumn(0)) << "the event sees the control's answer";
}

TEST_F(zmTLControlEvents, FooterCellsAndDragTextsComeFromTheEvents) {
  // Without a handler, no column has a footer cell.
  EXPECT_FALSE(Events->HasFooterCell(1));
  Events->OnFooterCellExists = [&](TObject*, TzmTreeListColumn* Column, bool& Exists) { Exists = Column == CountColumn; };
  EXPECT_TRUE(Events->HasFooterCell(1));
  EXPECT_FALSE(Events->HasFooterCell(0));
  TzmTreeListNode* node = Node("n");
  Events->OnNodeDragText = [](TObject*, TzmTreeListNode*, TzmTreeListColumn*, String& Text) { Text += "!"; };
  String text;
  // The handler receives the node's string "n" for that column and appends "!", so the drag text
  // starts from the cell's text.
  Events->GetNodeDragText(node, 0, text);
  EXPECT_EQ(text, "n!");
}

}  // namespace
