// Tree list keys: navigation tables (arrows, pages, Home and End, Ctrl variants), Shift ranges,
// expansion keys, incremental search, the rows as clipboard text and selection ranges.
#include "platform/forms/Clipbrd.h"
#include "zmTLTestSupport.h"
#include "support/CaseNames.h"

namespace {

// Fixture helpers read and set focus and selection by visible index, so every expectation below is
// a position in display order rather than a node pointer.
class zmTLKeys : public TzmTreeListTest {
 protected:
  // Roots "0" ... "Count-1" of 18 pixels in a rows area of 100 pixels (5 full rows).
  void Rows(Integer Count) {
    Column("Name");
    Tree->BeginUpdate();
    for (Integer i = 0; i < Count; ++i) Node(IntToStr(i));
    Tree->EndUpdate();
    Tree->SetRowHeight(18);
    TRect client = Tree->GetClientRect();
    // The new height is the current height plus the header area height plus 100, minus the current
    // client height, which makes the rows area exactly 100 pixels. With 18-pixel rows that gives 5
    // full rows (90 pixels) and a partial sixth, and the page keys in the table depend on this.
    Tree->SetBounds(Tree->GetLeft(), Tree->GetTop(), Tree->GetWidth(),
                    Tree->GetHeight() + Tree->GetMetrics().HeaderAreaHeight + 100 - client.Height());
    // Focus is taken before any Press, because the key tests send their keys to the focused
    // control.
    Tree->SetFocus();
    Pump();
  }
  void Focus(Integer Index) {
    // Focus uses column 0 and a visible index. Out-of-range indexes are not guarded here.
    Tree->SetFocusedNodeColumn(Tree->VisibleNodeAt(Index), 0, true);
    Pump();
  }
  Integer Focused() { return Tree->GetFocusedIndex(); }
  // Only visible nodes are scanned, in display order. Comparisons against it are therefore order
  // sensitive, and a selected node inside a collapsed parent would not be listed.
  std::vector<String> Selected() {
    std::vector<String> names;
    for (Integer i = 0; i < Tree->GetVisibleNodeCount(); ++i)
      if (Tree->VisibleNodeAt(i)->GetSelected()) names.push_back(Tree->VisibleNodeAt(i)->GetStrings(0));
    return names;
  }
};

// From is the visible index focused before the press, and Key with Shift is the single keystroke
// sent. Expected is the focused index afterwards, and Name labels the case.
struct NavigationCase {
  const char* Name;
  Integer From;
  BYTE Key;
  unsigned Shift;
  Integer Expected;
};

class zmTLNavigation : public zmTLKeys, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(zmTLNavigation, FocusMoves) {
  const NavigationCase& c = GetParam();
  Rows(30);
  // Every Page case assumes a 5-row page. The ASSERT stops the test before the table's numbers are
  // checked against a different page size.
  ASSERT_EQ(Tree->GetPageRowCount(), 5);
  Focus(c.From);
  Press(c.Key, c.Shift);
  EXPECT_EQ(Focused(), c.Expected);
}

// Worked page numbers for a 5-row page: PageDown from row 0 or 2 lands on the last full row, 4.
// PageDown from row 4 moves one page further, to 4 + 4 = 8. PageUp from 10 goes to 10 - 4 = 6, and
// from 2 it is clamped to 0. Up at 0 and Down at 29 stay put. The Ctrl rows expect the same
// results as their plain keys.
INSTANTIATE_TEST_SUITE_P(
    Keys, zmTLNavigation,
    ::testing::Values(NavigationCase{"Down", 0, VK_DOWN, ksNone, 1}, NavigationCase{"UpAtTheFirst", 0, VK_UP, ksNone, 0},
                      NavigationCase{"DownAtTheLast", 29, VK_DOWN, ksNone, 29},
                      NavigationCase{"End", 3, VK_END, ksNone, 29}, NavigationCase{"Home", 10, VK_HOME, ksNone, 0},
                      NavigationCase{"PageDownFromTheTopRow", 0, VK_NEXT, ksNone, 4},
                      NavigationCase{"PageDownInsideThePage", 2, VK_NEXT, ksNone, 4},
                      NavigationCase{"PageDownFromTheBottomRow", 4, VK_NEXT, ksNone, 8},
                      NavigationCase{"PageUpFromTheBottomRow", 10, VK_PRIOR, ksNone, 6},
                      NavigationCase{"PageUpNearTheStart", 2, VK_PRIOR, ksNone, 0},
                      NavigationCase{"CtrlEnd", 3, VK_END, ksCtrl, 29}, NavigationCase{"CtrlHome", 9, VK_HOME, ksCtrl, 0},
                      NavigationCase{"CtrlDown", 3, VK_DOWN, ksCtrl, 4}, NavigationCase{"CtrlPageDown", 2, VK_NEXT, ksCtrl, 4}),
    TCaseNameFromDescription());

TEST_F(zmTLKeys, ShiftRangesGrowAndShrinkFromTheAnchor) {
  Rows(10);
  // Multi-select and KeepsSelection are both set before any Shift key, so the range keys can
  // extend the selection.
  Tree->KeepsSelection = true;
  Tree->SetBehaviorOptions(Tree->GetBehaviorOptions() | zmbMultiSelect);
  Focus(2);
  // Three Shift+Down presses from anchor 2 select 2, 3, 4 and 5. The anchor stays on 2 while the
  // focus moves.
  for (int i = 0; i < 3; ++i) Press(VK_DOWN, ksShift);
  EXPECT_EQ(Selected(), (std::vector<String>{"2", "3", "4", "5"}));
  EXPECT_EQ(Tree->GetSelectionAnchor(), Tree->VisibleNodeAt(2));
  // Shift+Up shrinks the range toward the anchor rather than starting a new one, leaving 2 to 4
  // with the focus on 4.
  Press(VK_UP, ksShift);
  EXPECT_EQ(Selected(), (std::vector<String>{"2", "3", "4"}));
  EXPECT_EQ(Focused(), 4);
  // A plain Down drops the range and makes the newly focused node 5 both the only selection and
  // the new anchor.
  Press(VK_DOWN);
  EXPECT_EQ(Selected(), (std::vector<String>{"5"})) << "a plain move leaves the focused node selected";
  // From anchor 5 to the last of 10 rows (index 9) is 5 nodes: 5, 6, 7, 8 and 9.
  Press(VK_END, ksShift);
  EXPECT_EQ(Selected().size(), 5u) << "Shift+End selects from the anchor 5 to the last";
}

// The tree is R > C > G plus a second root R2. Every key goes to whichever node is focused at the
// time.
TEST_F(zmTLKeys, ExpansionKeys) {
  Column("Name");
  TzmTreeListNode* root = Node("R");
  TzmTreeListNode* child = Node("C", root);
  Node("G", child);
  Node("R2");
  Tree->SetFocus();
  Tree->SetFocusedNodeColumn(root, 0, true);
  Pump();
  // "*" on the focused root opens every level below it, so G appears even though C was never
  // expanded on its own.
  Headless::TypeText("*");
  Pump();
  EXPECT_EQ(Shown(), (std::vector<String>{"R", "C", "G", "R2"})) << "the whole subtree opens";
  Headless::TypeText("-");
  Pump();
  EXPECT_EQ(Shown(), (std::vector<String>{"R", "R2"}));
  // After "-" and "+" G is listed again, so C is still expanded when R reopens.
  Headless::TypeText("+");
  Pump();
  EXPECT_EQ(Shown(), (std::vector<String>{"R", "C", "G", "R2"}));
  // Row select: Right on a collapsed parent expands it, Left on a child goes to its parent.
  child->SetExpanded(false);
  Tree->SetFocusedNodeColumn(child, 0, true);
  Press(VK_RIGHT);
  EXPECT_TRUE(child->GetExpanded());
  Press(VK_RIGHT);
  EXPECT_EQ(Tree->GetFocusedNode()->GetStrings(0), "G") << "an expanded parent hands the focus to its first child";
  Press(VK_LEFT);
  EXPECT_EQ(Tree->GetFocusedNode(), child) << "a first child goes up to its parent";
  // The focus is back on C, which is expanded, so Left collapses it instead of moving up again.
  Press(VK_LEFT);
  EXPECT_FALSE(child->GetExpanded());
}

// The layout has two header rows: A and B on row 0, and C alone on row 1. Row select is off so the
// focus is a single cell, and the row-layout option makes Up and Down step through these header
// rows inside each node.
TEST_F(zmTLKeys, UpAndDownWalkTheHeaderRowsFirst) {
  Tree->BeginUpdate();
  Tree->SetHeaderPanelRowCount(2);
  Column("A");
  Column("B");
  Column("C")->SetRowIndex(1);
  Tree->SetBehaviorOptions(Tree->GetBehaviorOptions() & ~static_cast<TzmTreeListOptions>(zmbRowSelect));
  Tree->SetExtraOptions(Tree->GetExtraOptions() | zmxRowLayoutNavigation);
  Node("n0");
  Node("n1");
  Tree->EndUpdate();
  Tree->SetFocus();
  // The focus starts on column B of node n0, addressed by the visible index of column 1.
  Tree->SetFocusedNodeColumn(Tree->VisibleNodeAt(0), Tree->GetColumnVisibleIndex(1), true);
  Pump();
  // where formats the focused node and column as "node caption", so one string compare checks
  // both.
  auto where = [&] {
    return Tree->GetFocusedNode()->GetStrings(0) + " " + Tree->ColumnAt(Tree->GetFocusedColumn())->GetCaption();
  };
  EXPECT_EQ(where(), "n0 B");
  Press(VK_DOWN);
  EXPECT_EQ(where(), "n0 C") << "the second header row, at most its last column";
  Press(VK_DOWN);
  EXPECT_EQ(where(), "n1 A") << "past the last row: the next node's first row";
  // Up from n1's first row goes back to n0's last header row (C). A second Up reaches n0's row 0
  // in column A.
  Press(VK_UP);
  EXPECT_EQ(where(), "n0 C");
  Press(VK_UP);
  EXPECT_EQ(where(), "n0 A");
  Press(VK_UP);
  EXPECT_EQ(where(), "n0 A") << "nothing above the first row of the first node";
}

// Each search test adds its own nodes. SetUp only adds the Name column, turns row select off and
// turns on automatic search on typing.
class zmTLSearch : public zmTLKeys {
 protected:
  void SetUp() override {
    zmTLKeys::SetUp();
    Column("Name");
    Tree->SetBehaviorOptions(Tree->GetBehaviorOptions() & ~static_cast<TzmTreeListOptions>(zmbRowSelect));
    Tree->SetExtraOptions(Tree->GetExtraOptions() | zmxAutoSearch);
  }
  // The "nil" text keeps a missing focus a readable failure rather than a null dereference.
  String FocusedName() { return Tree->GetFocusedNode() ? Tree->GetFocusedNode()->GetStrings(0) : String("nil"); }
};

TEST_F(zmTLSearch, TypingNarrowsTheMatchAndDropsAMiss) {
  TzmTreeListNode* apple = Node("Apple");
  Node("Abacus");
  Node("Banana");
  Tree->SetFocus();
  Tree->SetFocusedNodeColumn(apple, 0, true);
  Pump();
  // "a" already matches the focused Apple, so the focus stays. Adding "b" gives "ab", whose first
  // match is Abacus.
  Type("a");
  EXPECT_EQ(FocusedName(), "Apple");
  Type("b");
  EXPECT_EQ(FocusedName(), "Abacus");
  // "abx" matches nothing, so the x is discarded and the search string stays "ab".
  Type("x");
  EXPECT_EQ(FocusedName(), "Abacus");
  EXPECT_EQ(Tree->GetSearchString(), "ab") << "a character without a match is dropped";
  // Two backspaces empty the search string. The upper-case "B" then finds Banana.
  Press(VK_BACK);
  Press(VK_BACK);
  Type("B");
  EXPECT_EQ(FocusedName(), "Banana") << "case does not matter";
}

TEST_F(zmTLSearch, NextAndPreviousMatchesWrap) {
  TzmTreeListNode* apple = Node("Apple");
  Node("Berry");
  Node("Abacus");
  Tree->SetFocus();
  Tree->SetFocusedNodeColumn(apple, 0, true);
  Pump();
  // The nodes are Apple, Berry, Abacus. Ctrl+Return steps to the next "a" match, skipping Berry,
  // and wraps past the end. Shift+Return steps back and wraps before the start.
  Type("a");
  Press(VK_RETURN, ksCtrl);
  EXPECT_EQ(FocusedName(), "Abacus");
  Press(VK_RETURN, ksCtrl);
  EXPECT_EQ(FocusedName(), "Apple") << "past the end the search starts again at the top";
  Press(VK_RETURN, ksShift);
  EXPECT_EQ(FocusedName(), "Abacus") << "backward from the first node";
  Press(VK_ESCAPE);
  EXPECT_FALSE(Tree->GetSearchActive());
}

// Avocado sits under Basket under Berry, with every parent collapsed, so it is hidden when the
// search starts.
TEST_F(zmTLSearch, BackwardSearchThroughHiddenNodesWrapsToTheDeepestLastNode) {
  TzmTreeListNode* apple = Node("Apple");
  TzmTreeListNode* berry = Node("Berry");
  Node("Avocado", Node("Basket", berry));
  Tree->SetSearchExpandsNodes(true);
  Tree->SetFocus();
  Tree->SetFocusedNodeColumn(apple, 0, true);
  Pump();
  Type("a");
  // Searching backward from the first node wraps to the last node in full tree order. That node is
  // the hidden, deepest Avocado, and the expansion option then opens Berry and Basket so the match
  // can be shown.
  Press(VK_RETURN, ksShift);
  EXPECT_EQ(FocusedName(), "Avocado");
  EXPECT_TRUE(berry->GetExpanded()) << "the match's ancestors open";
  EXPECT_TRUE(Tree->GetFocusedNode()->IsVisible());
}

TEST_F(zmTLKeys, CopiedRowsHaveNoEmptyLineAfterTheHeader) {
  Column("First");
  Column("Second");
  Column("Third");
  TzmTreeListNode* node = Node("a");
  node->SetStrings(1, "b");
  node->SetStrings(2, "c");
  Node("x");
  Tree->SetExtraOptions(Tree->GetExtraOptions() | zmxCopyToClipboard);
  Tree->SetFocus();
  Tree->SetFocusedNodeColumn(node, 0, true);
  Pump();
  // Ctrl+C copies only when the copy option is on. With node "a" focused the text is the
  // tab-separated caption line plus that one row, each ending in CRLF.
  Headless::PressKey('C', ksCtrl);
  Pump();
  EXPECT_EQ(Clipboard()->GetAsText(), "First\tSecond\tThird\r\na\tb\tc\r\n");
  TOwned<TStringList> all = MakeOwned<TStringList>();
  // GetAllNodesText gives three lines: the captions and one per node. Node "x" has no strings in
  // columns 1 and 2, so its line is "x" followed by two empty tab-separated cells.
  Tree->GetAllNodesText(all.get());
  EXPECT_EQ(all->GetCount(), 3);
  EXPECT_EQ(all->Get(2), "x\t\t");
}

TEST_F(zmTLKeys, SelectRangeReportsAStepThatFails) {
  Rows(6);
  Tree->KeepsSelection = true;
  Tree->SetBehaviorOptions(Tree->GetBehaviorOptions() | zmbMultiSelect);
  Integer changes = 0;
  Tree->OnSelectionCountChanged = [&](TObject*) { ++changes; };
  // Node 3 is set as the test tree's Unselectable node, so a range over it makes SelectRange
  // throw.
  Tree->Unselectable = Tree->VisibleNodeAt(3);
  // The range is passed from 4 down to 1. The expected selection of 1 and 2 matches a walk from
  // the lower index upward that stops when it reaches node 3.
  EXPECT_THROW(Tree->SelectRange(Tree->VisibleNodeAt(4), Tree->VisibleNodeAt(1)), Exception);
  EXPECT_EQ(Selected(), (std::vector<String>{"1", "2"}));
  // The change handler runs once even though two nodes were selected before the failure.
  EXPECT_EQ(changes, 1) << "the lock ends and reports the change once";
  Tree->Unselectable = nullptr;
  Tree->SelectRange(Tree->VisibleNodeAt(0), Tree->VisibleNodeAt(5));
  EXPECT_EQ(Selected().size(), 6u);
}

}  // namespace
