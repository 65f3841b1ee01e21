// The tree list control core: defaults, update brackets and metrics, option queries, focus
// moves, node repaints, the container hooks, editing with the edited value posted into its node,
// and the layout storage entry points.
#include "platform/forms/ImgList.h"
#include "platform/rtl/FileTestSupport.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "treelist/zmTextEdit.h"
#include "zmTLTestSupport.h"
#include "support/CaseNames.h"

namespace {

// Fixture shared by the core tests. Its helpers put the tree into a known editing setup, so the
// focus and editing fixtures below derive from it and start from the same state.
class zmTLCore : public TzmTreeListTest {
 protected:
  // Cells may be edited and the focus is on a cell, not a row.
  void AllowCellEditing() {
    // Editing is turned on and row select off in one step. With row select on, the focused column
    // stays -1, as the focus tests show, so there would be no cell for an editor to bind to.
    Tree->SetBehaviorOptions((Tree->GetBehaviorOptions() | zmbEditing) & ~static_cast<TzmTreeListOptions>(zmbRowSelect));
  }
  // Opens the editor on the focused cell as the tree list does and types Text into it.
  TzmInplaceEdit* OpenEditor(const String& Text) {
    // The editing state is entered before binding. The editing tests expect tlsEditing while the
    // editor is open and tlsIdle once it closes.
    Tree->SetInteractionState(tlsEditing);
    TzmInplaceEdit* editor = Tree->GetEditor();
    // Reuses the editor the control already holds and creates one only on the first open, so
    // GetEditor() keeps returning the same object across several opens in one test.
    if (!editor) editor = Tree->CreateEditor();
    Tree->BindEditor(editor);
    // A fixed rectangle is enough, because the tests check the edited value and state, not where
    // the editor sits.
    editor->ActivateEdit(Rect(20, 20, 120, 38));
    // Lets queued messages reach the editor before any keys are sent to it.
    Pump();
    if (!Text.empty()) {
      // End puts the caret after the loaded cell text, so typed text is appended: "beta" plus "X"
      // becomes "betaX".
      Headless::PressKey(VK_END);
      Headless::TypeText(Text);
      Pump();
    }
    return editor;
  }
};

TEST_F(zmTLCore, ANewControlHasTheDocumentedDefaults) {
  // Built without a parent so only its own construction defaults are read. Nothing owns it, hence
  // the explicit Free.
  auto* tree = New<TTestTreeList>(nullptr);
  EXPECT_EQ(tree->GetWidth(), 250);
  EXPECT_EQ(tree->GetHeight(), 150);
  EXPECT_EQ(tree->GetColor(), clWindow);
  EXPECT_TRUE(tree->GetTabStop());
  EXPECT_EQ(tree->GetRowHeight(), 18);
  EXPECT_EQ(tree->GetMetrics().HeaderAreaHeight, 18);
  EXPECT_EQ(tree->GetMetrics().PreviewIndent, 20);
  EXPECT_EQ(tree->GetDragExpandDelay(), 500);
  // Both option sets are compared as whole masks, so a change to any default bit fails here.
  EXPECT_EQ(tree->GetBehaviorOptions(), 0x37u);
  EXPECT_EQ(tree->GetExtraOptions(), 0x303Eu);
  EXPECT_EQ(tree->GetCustomizeFormPos(), Point(-1000, -1000));
  EXPECT_EQ(tree->GetCustomizeRowCount(), 11);
  EXPECT_EQ(tree->GetMetrics().FixedBandSeparatorWidth, 2);
  EXPECT_EQ(tree->GetMetrics().MaxRowLineCount, -1);
  EXPECT_EQ(tree->GetInteractionState(), tlsIdle);
  EXPECT_EQ(tree->GetPreviewTextFont()->GetColor(), clBlue);
  EXPECT_EQ(tree->GetBands()->GetCount(), 1);
  EXPECT_TRUE(tree->GetDefaultLayout());
  Free(tree);
}

// Counts BeforeUpdateMetrics calls so a test can tell how often the layout was recomputed.
class TCountingTreeList : public TTestTreeList {
  QJ_INLINE_CLASS(TCountingTreeList, TTestTreeList)
 public:
  using TTestTreeList::TTestTreeList;
  int Metrics = 0;

 protected:
  void BeforeUpdateMetrics() override { ++Metrics; }
};

TEST_F(zmTLCore, NestedBracketsRecomputeTheLayoutOnceAtTheOutermostEnd) {
  auto* tree = Add<TCountingTreeList>(Form, "Counting", Rect(0, 0, 100, 100));
  // Reset after Add because creating and placing the control may already have run a metrics pass.
  tree->Metrics = 0;
  tree->BeginUpdate();
  tree->BeginUpdate();
  // Two changes that would each trigger a recompute on their own. Under the nested lock they must
  // fold into a single pass.
  tree->SetShowGrid(true);
  tree->GetHeaderCaptionFont()->SetSize(14);
  tree->EndUpdate();
  // The inner end only drops the lock from two to one, so no recompute has run yet.
  EXPECT_EQ(tree->Metrics, 0);
  tree->EndUpdate();
  EXPECT_EQ(tree->Metrics, 1);
  // A third end when the lock is already released. The control must neither go negative nor
  // recompute again.
  tree->EndUpdate();
  EXPECT_FALSE(tree->IsUpdateLocked()) << "an unbalanced end is ignored";
  EXPECT_EQ(tree->Metrics, 1);
}

TEST_F(zmTLCore, MetricsFollowFontsAndSettings) {
  // An empty bracket forces a fresh metrics pass so TextHeight is current before it is used below.
  Tree->BeginUpdate();
  Tree->EndUpdate();
  Integer text = Tree->GetMetrics().TextHeight;
  // The minimum row is the text height plus 3, but never under 16. For example, a 13-pixel text
  // gives max(16, 16) = 16, and a 15-pixel text gives 18.
  EXPECT_EQ(Tree->GetMetrics().MinRowHeight, std::max(text + 3, 16));
  EXPECT_EQ(Tree->GetRowHeight(), Tree->GetMetrics().MinRowHeight) << "an unassigned height is the minimum";
  // The header height is taken under the default frame look so the flat look can be compared
  // against it.
  Integer header = Tree->GetMetrics().HeaderRowHeight;
  Tree->SetFrameLook(zmflFlat);
  EXPECT_EQ(Tree->GetMetrics().HeaderRowHeight, header - 1) << "flat headers are a pixel lower";
  EXPECT_EQ(Tree->GetMetrics().HeaderAreaHeight, Tree->GetMetrics().HeaderRowHeight);
  Tree->SetHeadersVisible(false);
  EXPECT_EQ(Tree->GetMetrics().HeaderAreaHeight, 0);
  EXPECT_EQ(Tree->GetMetrics().BandRowHeight, 0) << "bands are hidden";
  // The indicator and footer are checked as exact pixel values, not derived from the fonts.
  Tree->SetIndicatorVisible(true);
  EXPECT_EQ(Tree->GetMetrics().IndicatorWidth, 12);
  EXPECT_EQ(Tree->GetMetrics().FooterHeight, 0);
  Tree->SetShowGrid(true);
  // The grid adds one pixel to the minimum: with the 16-pixel floor the minimum becomes 17.
  EXPECT_EQ(Tree->GetMetrics().MinRowHeight, std::max(text + 3, 16) + 1) << "both grids add the line";
}

TEST_F(zmTLCore, AnAssignedRowHeightStaysAboveTheMinimum) {
  // A height above the minimum is kept as given and marked as assigned.
  Tree->SetRowHeight(40);
  EXPECT_EQ(Tree->GetRowHeight(), 40);
  EXPECT_TRUE(Tree->GetMetrics().RowHeightAssigned);
  // A request below the minimum is raised to the minimum rather than stored as 3.
  Tree->SetRowHeight(3);
  EXPECT_EQ(Tree->GetRowHeight(), Tree->GetMetrics().MinRowHeight);
  EXPECT_FALSE(Tree->GetMetrics().RowHeightAssigned) << "a height equal to the minimum is not kept as assigned";
}

TEST_F(zmTLCore, TheNodeImagesSetTheRowHeightAndGoWithTheirList) {
  // The list is owned by the form, so freeing it explicitly below exercises the tree's
  // notification path rather than form teardown.
  auto* images = New<TImageList>(Form);
  images->SetSize(30, 30);
  Tree->SetNodeImages(images);
  // 30-pixel images are taller than the text-based minimum, so they decide the row height.
  EXPECT_EQ(Tree->GetRowHeight(), 30);
  // Freeing the list must clear the tree's reference. The row height then falls back to a value
  // below the image size.
  Free(images);
  EXPECT_EQ(Tree->GetNodeImages(), nullptr);
  EXPECT_LT(Tree->GetRowHeight(), 30);
}

// ------------------------------------------------------------------ option queries

struct TOptionCase {
  // Shown as the test name and by PrintTo when a case fails.
  const char* Name;
  // Chooses which option set holds Bit: the extra options when true, the behavior options when
  // false.
  bool Extra;
  Cardinal Bit;
  // The query under test; a plain function pointer so capture-less lambdas from QUERY fit.
  bool (*Query)(TTestTreeList*);
};

// Printer used by the test framework so a failing case is reported by its name instead of raw
// bytes.
void PrintTo(const TOptionCase& Case, std::ostream* Out) { *Out << Case.Name; }

class zmTLOptionQueries : public TzmTreeListTest, public testing::WithParamInterface<TOptionCase> {};

// Each case sets and then clears only its own bit, leaving the others as they are. The query
// therefore has to follow that bit and cannot pass on the strength of the defaults.
TEST_P(zmTLOptionQueries, EachQueryFollowsItsBit) {
  const TOptionCase& c = GetParam();
  auto set = [&](bool on) {
    if (c.Extra) Tree->SetExtraOptions(on ? Tree->GetExtraOptions() | c.Bit : Tree->GetExtraOptions() & ~c.Bit);
    else Tree->SetBehaviorOptions(on ? Tree->GetBehaviorOptions() | c.Bit : Tree->GetBehaviorOptions() & ~c.Bit);
  };
  set(true);
  EXPECT_TRUE(c.Query(Tree));
  set(false);
  EXPECT_FALSE(c.Query(Tree));
}

// Expands to a capture-less lambda, which converts to the function pointer field of TOptionCase.
#define QUERY(Name) [](TTestTreeList* T) { return T->Name(); }
const TOptionCase kOptionCases[] = {
    {"IsCaseSensitiveSort", true, zmxCaseSensitiveSort, QUERY(IsCaseSensitiveSort)},
    {"IsAutoPreviewLineCount", true, zmxAutoPreviewLineCount, QUERY(IsAutoPreviewLineCount)},
    {"IsAutoSearch", true, zmxAutoSearch, QUERY(IsAutoSearch)},
    {"IsSortOnColumnClick", false, zmbSortOnColumnClick, QUERY(IsSortOnColumnClick)},
    {"IsAutoWidth", false, zmbAutoWidth, QUERY(IsAutoWidth)},
    {"IsDragExpandToggles", true, zmxDragExpandToggles, QUERY(IsDragExpandToggles)},
    {"IsCellEndEllipsis", false, zmbCellEndEllipsis, QUERY(IsCellEndEllipsis)},
    {"IsDragExpand", true, zmxDragExpand, QUERY(IsDragExpand)},
    {"IsDragScroll", true, zmxDragScroll, QUERY(IsDragScroll)},
    {"IsEditing", false, zmbEditing, QUERY(IsEditing)},
    {"IsImmediateEditor", true, zmxImmediateEditor, QUERY(IsImmediateEditor)},
    {"IsDragOutHides", false, zmbDragOutHides, QUERY(IsDragOutHides)},
    {"IsSelectAcrossParents", false, zmbSelectAcrossParents, QUERY(IsSelectAcrossParents)},
    {"IsArrowWrapsToNextNode", true, zmxArrowWrapsToNextNode, QUERY(IsArrowWrapsToNextNode)},
    {"IsMultiSelect", false, zmbMultiSelect, QUERY(IsMultiSelect)},
    {"IsMultiSort", true, zmxMultiSort, QUERY(IsMultiSort)},
    {"IsMultiLineRows", true, zmxMultiLineRows, QUERY(IsMultiLineRows)},
    {"IsRowSelect", false, zmbRowSelect, QUERY(IsRowSelect)},
    {"IsSortHourglass", true, zmxSortHourglass, QUERY(IsSortHourglass)},
    {"IsTabWrapsToNextNode", false, zmbTabWrapsToNextNode, QUERY(IsTabWrapsToNextNode)},
    {"IsRowLayoutNavigation", true, zmxRowLayoutNavigation, QUERY(IsRowLayoutNavigation)},
    {"IsBufferedTextDrawing", true, zmxBufferedTextDrawing, QUERY(IsBufferedTextDrawing)},
    {"IsBandButton", true, zmxBandButton, QUERY(IsBandButton)},
    {"CanSizeBandRow", true, zmxBandRowSizing, QUERY(CanSizeBandRow)},
    {"IsHeaderButton", true, zmxHeaderButton, QUERY(IsHeaderButton)},
    {"CanSizeHeaderRow", true, zmxHeaderRowSizing, QUERY(CanSizeHeaderRow)},
    {"CanSizeRow", true, zmxRowSizing, QUERY(CanSizeRow)},
    {"IsInvertSelection", true, zmxInvertSelection, QUERY(IsInvertSelection)},
    {"ConvertsEditorClicks", false, zmbConvertsEditorClicks, QUERY(ConvertsEditorClicks)},
    {"GetEditorExtOption", true, zmxMouseDownEditor, QUERY(GetEditorExtOption)},
    {"GetFocusCellOption", false, zmbFocusCellOption, QUERY(GetFocusCellOption)},
    {"EditorWantsTab", false, zmbEditorWantsTab, QUERY(EditorWantsTab)},
};
#undef QUERY

// Instantiates the parameterized test once for each entry in kOptionCases.
INSTANTIATE_TEST_SUITE_P(Bits, zmTLOptionQueries, testing::ValuesIn(kOptionCases),
                         TCaseNameFromDescription());

TEST_F(zmTLCore, EnterMovesFocusNeedsBothBits) {
  // Setting only this bit is not enough. The query also needs the immediate editor bit, set next.
  Tree->SetExtraOptions(Tree->GetExtraOptions() | zmxEnterMovesFocus);
  EXPECT_FALSE(Tree->IsEnterMovesFocus());
  Tree->SetExtraOptions(Tree->GetExtraOptions() | zmxImmediateEditor);
  EXPECT_TRUE(Tree->IsEnterMovesFocus());
}

TEST_F(zmTLCore, DragSelectNeedsRowSelectOrNoEditing) {
  // Drag select depends on row select, which is on by default, so the query first answers true.
  Tree->SetExtraOptions(Tree->GetExtraOptions() | zmxDragSelect);
  EXPECT_TRUE(Tree->IsDragSelect()) << "row select is on by default";
  Tree->SetBehaviorOptions(Tree->GetBehaviorOptions() & ~static_cast<TzmTreeListOptions>(zmbRowSelect));
  EXPECT_FALSE(Tree->IsDragSelect()) << "cells can be edited";
}

// ------------------------------------------------------------------ focus

class zmTLFocus : public zmTLCore {
 protected:
  // Two columns and three root nodes. Event recording starts last so the log holds only what each
  // test itself does.
  void SetUp() override {
    zmTLCore::SetUp();
    Column("one");
    Column("two");
    N1 = Node("n1");
    N2 = Node("n2");
    N3 = Node("n3");
    Tree->RecordEvents();
  }
  TzmTreeListNode *N1 = nullptr, *N2 = nullptr, *N3 = nullptr;
};

TEST_F(zmTLFocus, NilChangesNothing) {
  // A null node is ignored even with a column and the flag given. The focus stays on n1, and no
  // event is logged.
  Tree->SetFocusedNodeColumn(nullptr, 1, true);
  EXPECT_EQ(Tree->GetFocusedNode(), N1);
  EXPECT_TRUE(Tree->Log.empty());
}

TEST_F(zmTLFocus, UnderALockTheFocusMovesSilentlyButTheEventsFire) {
  // The focus change and both events still happen under the lock; only the visible update is held
  // back.
  Tree->BeginUpdate();
  Tree->SetFocusedNodeColumn(N2, 1, true);
  EXPECT_EQ(Tree->GetFocusedNode(), N2);
  EXPECT_EQ(Tree->GetFocusedVisibleColumn(), 1) << "the column is stored even with row select";
  // The node change is reported before the column change.
  EXPECT_EQ(Tree->Log, (std::vector<std::string>{"focused n2", "column 1"}));
  Tree->EndUpdate();
}

TEST_F(zmTLFocus, WithRowSelectAnotherColumnOfTheFocusedNodeChangesNothing) {
  // Row select is on by default, so asking for column 1 on the already focused node has no effect.
  Tree->SetFocusedNodeColumn(N1, 1, false);
  EXPECT_EQ(Tree->GetFocusedVisibleColumn(), -1);
  EXPECT_TRUE(Tree->Log.empty());
  Tree->SetBehaviorOptions(Tree->GetBehaviorOptions() & ~static_cast<TzmTreeListOptions>(zmbRowSelect));
  // With row select off, the same call moves only the column, and just the column event fires.
  Tree->SetFocusedNodeColumn(N1, 1, false);
  EXPECT_EQ(Tree->GetFocusedVisibleColumn(), 1);
  EXPECT_EQ(Tree->GetFocusedColumn(), 1);
  EXPECT_EQ(Tree->Log, (std::vector<std::string>{"column 1"}));
}

TEST_F(zmTLFocus, AbsoluteIndexesAreClampedToTheShownNodes) {
  // Out-of-range indexes are clamped: -5 becomes 0 (n1, already focused, so nothing is logged) and
  // 99 becomes 2 (n3). Only the second call moves the focus.
  Tree->SetFocusedAbsoluteIndex(-5);
  EXPECT_EQ(Tree->GetFocusedNode(), N1);
  Tree->SetFocusedAbsoluteIndex(99);
  EXPECT_EQ(Tree->GetFocusedNode(), N3);
  EXPECT_EQ(Tree->GetFocusedIndex(), 2);
  EXPECT_EQ(Tree->Log, (std::vector<std::string>{"focused n3"}));
}

TEST_F(zmTLFocus, MovingTheFocusIntoACollapsedNodeExpandsItsAncestors) {
  // Focusing the child expands n2, placing the child right after it: n1 is 0, n2 is 1, child is 2.
  TzmTreeListNode* child = Node("child", N2);
  Tree->SetFocusedNodeColumn(child, 0, true);
  EXPECT_TRUE(N2->GetExpanded());
  EXPECT_EQ(child->GetAbsoluteIndex(), 2);
}

// ------------------------------------------------------------------ repaint

TEST_F(zmTLCore, OnlyShownNodesAreRepainted) {
  // h sits under p, which stays collapsed, so h is never shown. The pump clears pending paints so
  // GetUpdateRect starts out false.
  TzmTreeListNode* parent = Node("p");
  TzmTreeListNode* hidden = Node("h", parent);
  Pump();
  HWND wnd = Tree->GetHandle();
  RECT r;
  ASSERT_FALSE(GetUpdateRect(wnd, &r, FALSE));
  // Both values of the second argument are tried on the hidden node; neither may invalidate
  // anything.
  Tree->InvalidateNode(hidden, true);
  Tree->InvalidateNode(hidden, false);
  EXPECT_FALSE(GetUpdateRect(wnd, &r, FALSE)) << "a node under a collapsed parent";
  Tree->InvalidateNode(parent, false);
  EXPECT_TRUE(GetUpdateRect(wnd, &r, FALSE));
  // Cleans the window again so any update rect after this point could only come from the call
  // under the lock.
  Pump();
  Tree->BeginUpdate();
  Tree->InvalidateNode(parent, true);
  EXPECT_FALSE(GetUpdateRect(wnd, &r, FALSE)) << "nothing under the update lock";
  Tree->EndUpdate();
}

TEST_F(zmTLCore, ANodeJoinsTheSelectionWhenTheEventAndItsParentAllow) {
  Tree->KeepsSelection = true;
  TzmTreeListNode* p1 = Node("P1");
  TzmTreeListNode* a = Node("A", p1);
  TzmTreeListNode* b = Node("B", p1);
  TzmTreeListNode* c = Node("C", Node("P2"));
  // With nothing selected, any node may be selected.
  EXPECT_TRUE(Tree->CanSelectNode(c)) << "nothing selected yet";
  EXPECT_EQ(Tree->GetFirstSelectedNode(), nullptr);
  // The selection is assigned directly so CanSelectNode is judged against a known set.
  Tree->Selection = {a};
  EXPECT_EQ(Tree->GetFirstSelectedNode(), a);
  EXPECT_TRUE(Tree->CanSelectNode(b));
  EXPECT_FALSE(Tree->CanSelectNode(c)) << "another parent";
  // p1 is the parent of a, one level up, so it is refused just like a node under another parent.
  EXPECT_FALSE(Tree->CanSelectNode(p1));
  // Allowing selection across parents lifts the parent rule, so c becomes selectable.
  Tree->SetBehaviorOptions(Tree->GetBehaviorOptions() | zmbSelectAcrossParents);
  EXPECT_TRUE(Tree->CanSelectNode(c));
  // The event is asked as well and can veto a node the parent rule would allow; here it refuses
  // only b.
  Tree->OnCanSelectNode = [&](TObject*, TzmTreeListNode* Node, bool& Allow) { Allow = Node != b; };
  EXPECT_FALSE(Tree->CanSelectNode(b));
  EXPECT_TRUE(Tree->CanSelectNode(c));
  Tree->Selection = {a, b};
  // With two nodes selected, StopRangeSelect returns 2.
  EXPECT_EQ(Tree->StopRangeSelect(), 2);
}

// Cells whose lines a descendant counts (one per word, 10 pixels each), and preview texts.
class TLineCountTree : public TTestTreeList {
  QJ_INLINE_CLASS(TLineCountTree, TTestTreeList)
 public:
  using TTestTreeList::TTestTreeList;
  using TCustomzmTreeList::GetNodePreviewLineCount;
  using TCustomzmTreeList::GetNodeRowLineCount;
  std::vector<std::string> Calls;  // "column width [grids] [inset] text"
  bool Counts = true;
  bool FullRow = false;
  std::function<String(TzmTreeListNode*)> Preview;

 protected:
  // Records each call, then counts one line per word: "one two three" has two spaces, so 3 lines
  // and 30 pixels. With Counts off it returns false, as a column that does not measure.
  bool CalcCellLineCount(TzmTreeListNode*, Integer Column, Integer& Height, Integer& Lines, bool BothGrids,
                         bool ExtraInset, Integer, Integer, Integer Width, const String& Text) override {
    Calls.push_back(std::to_string(Column) + " " + std::to_string(Width) + (BothGrids ? " grids" : "") +
                    (ExtraInset ? " inset" : "") + " " + Text);
    if (!Counts) return false;
    Lines = static_cast<Integer>(std::count(Text.begin(), Text.end(), ' ')) + 1;
    Height = 10 * Lines;
    return true;
  }
  // Lets a test force every node to be treated as full-row.
  bool IsNodeFullRow(TzmTreeListNode*) override { return FullRow; }
  void GetPreviewText(TzmTreeListNode* Node, String& Text) override { Text = Preview ? Preview(Node) : String(); }
};

TEST_F(zmTLCore, ARowNeedsTheLinesOfItsTallestCell) {
  auto* tree = Add<TLineCountTree>(Form, "Lines", Rect(0, 0, 390, 200));
  tree->CreateColumn(&TzmTreeListColumn::StaticClass(), Form)->SetWidth(100);
  tree->CreateColumn(&TzmTreeListColumn::StaticClass(), Form)->SetWidth(120);
  TzmTreeListNode* node = tree->AddNode(nullptr);
  node->SetStrings(0, "one two three");
  node->SetStrings(1, "x");
  // A zero cached height makes the tree measure the row instead of using a cached result.
  node->SetCachedRowHeight(0);
  Integer height = 18;
  // The height goes in as 18 and comes back as the tallest cell's height.
  EXPECT_EQ(tree->GetNodeRowLineCount(node, height), 3);
  EXPECT_EQ(height, 30) << "the tallest cell";
  // Column 0 is 100 wide but is measured at 84, 16 less for the node's indent. Column 1 keeps its
  // full 120.
  EXPECT_EQ(tree->Calls, (std::vector<std::string>{"0 84 one two three", "1 120 x"}))
      << "the first column less the node's indent";

  struct TCase {
    bool Grid, Invert;
    std::vector<std::string> Calls;
    Integer Height;
  };
  // With the grid on, each width is one pixel narrower with the grids flag and the row is 31. With
  // invert selection, each width is one narrower with the inset flag and the row is 32.
  const TCase cases[] = {{true, false, {"0 83 grids one two three", "1 119 grids x"}, 31},
                         {false, true, {"0 83 inset one two three", "1 119 inset x"}, 32}};
  for (const TCase& c : cases) {
    tree->SetShowGrid(c.Grid);
    tree->SetExtraOptions(c.Invert ? tree->GetExtraOptions() | zmxInvertSelection
                                   : tree->GetExtraOptions() & ~static_cast<TzmTreeListOptions>(zmxInvertSelection));
    tree->Calls.clear();
    node->SetCachedRowHeight(0);
    height = 18;
    EXPECT_EQ(tree->GetNodeRowLineCount(node, height), 3);
    EXPECT_EQ(height, c.Height);
    EXPECT_EQ(tree->Calls, c.Calls);
  }

  tree->Calls.clear();
  // A nonzero cached height makes the cached line count the answer, with no measuring call.
  node->SetCachedRowHeight(40);
  node->SetCachedLineCount(7);
  EXPECT_EQ(tree->GetNodeRowLineCount(node, height), 7) << "a row measured before";
  EXPECT_TRUE(tree->Calls.empty());
  node->SetCachedRowHeight(0);
  // A full-row node counts as one line whatever its cells hold.
  tree->FullRow = true;
  EXPECT_EQ(tree->GetNodeRowLineCount(node, height), 1);
  tree->FullRow = false;
  // Every column now declines to measure, so the result is -1 and the height passed in is left
  // untouched.
  tree->Counts = false;
  height = 18;
  EXPECT_EQ(tree->GetNodeRowLineCount(node, height), -1) << "no column counts its lines";
  EXPECT_EQ(height, 18);
}

TEST_F(zmTLCore, PreviewLinesAreMeasuredFromEachNodesText) {
  auto* tree = Add<TLineCountTree>(Form, "Preview", Rect(0, 0, 390, 200));
  tree->CreateColumn(&TzmTreeListColumn::StaticClass(), Form)->SetWidth(200);
  TzmTreeListNode* empty = tree->AddNode(nullptr);
  TzmTreeListNode* shortText = tree->AddNode(nullptr);
  TzmTreeListNode* longText = tree->AddNode(nullptr);
  // The empty node has no preview text, the short one needs a single line, and the long one needs
  // more lines than the limit.
  tree->Preview = [&](TzmTreeListNode* Node) -> String {
    if (Node == shortText) return "short";
    if (Node == longText) return "a preview text long enough to need many more lines than the limit allows";
    return String();
  };
  // Turns the preview on so the line count is asked at all.
  tree->SetBehaviorOptions(tree->GetBehaviorOptions() | zmbPreview);
  EXPECT_EQ(tree->GetNodePreviewLineCount(nullptr), 2) << "the setting";
  EXPECT_EQ(tree->GetNodePreviewLineCount(empty), 0);
  EXPECT_EQ(tree->GetNodePreviewLineCount(shortText), 1);
  EXPECT_EQ(tree->GetNodePreviewLineCount(longText), 2) << "at most the setting";
  // The empty node's height serves as the base; the short preview adds one preview text line plus
  // 2 pixels.
  Integer plain = tree->GetNodeRowHeight(empty, tree->GetRowHeight(), true);
  EXPECT_EQ(tree->GetNodeRowHeight(shortText, tree->GetRowHeight(), true),
            plain + tree->GetMetrics().PreviewTextHeight + 2);
  // With automatic counting off, every node gets the configured count, even one with no text.
  tree->SetExtraOptions(tree->GetExtraOptions() & ~static_cast<TzmTreeListOptions>(zmxAutoPreviewLineCount));
  EXPECT_EQ(tree->GetNodePreviewLineCount(empty), 2) << "without measuring: the setting";
}

// ------------------------------------------------------------------ header buttons

class TDropDownTreeList : public TTestTreeList {
  QJ_INLINE_CLASS(TDropDownTreeList, TTestTreeList)
 public:
  using TTestTreeList::TTestTreeList;

 protected:
  // Always reports drop-down buttons, so the button state depends only on the columns.
  bool HasHeaderDropDownButtons() override { return true; }
};

TEST_F(zmTLCore, HeaderButtonStates) {
  Column("a");
  // The plain test tree has no drop-down buttons, so even an existing column reports no state.
  EXPECT_EQ(Tree->GetHeaderButtonState(0), 0) << "no drop-down buttons";
  auto* tree = Add<TDropDownTreeList>(Form, "DropDown", Rect(0, 0, 100, 100));
  TzmTreeListColumn* a = tree->CreateColumn(&TzmTreeListColumn::StaticClass(), Form);
  tree->CreateColumn(&TzmTreeListColumn::StaticClass(), Form);
  EXPECT_EQ(tree->GetHeaderButtonState(0), zmhbShown);
  EXPECT_EQ(tree->GetHeaderButtonState(1), zmhbShown);
  // Disabling the button on one column clears only that column's state.
  a->SetDisableHeaderButton(true);
  EXPECT_EQ(tree->GetHeaderButtonState(0), 0);
}

// ------------------------------------------------------------------ container hooks

TEST_F(zmTLCore, TheEditorsColourAndFontComeFromTheFocusedColumn) {
  TzmTreeListColumn* plain = Column("plain");
  TzmTreeListColumn* styled = Column("styled");
  styled->SetColor(clYellow);
  // The font stays alive until the test ends, after the column last reads it.
  auto font = std::make_unique<TFont>();
  font->SetSize(20);
  styled->SetFont(font.get());
  TzmTreeListNode* n = Node("n");
  AllowCellEditing();
  // Focus on the plain column first; it has neither a colour nor a font of its own.
  Tree->SetFocusedNodeColumn(n, 0, false);
  EXPECT_EQ(Tree->GetEditColor(), plain->GetColor());
  EXPECT_EQ(Tree->GetEditFont(), Tree->GetFont()) << "an unassigned font is the control's";
  Tree->SetFocusedNodeColumn(n, 1, false);
  EXPECT_EQ(Tree->GetEditColor(), clYellow);
  EXPECT_EQ(Tree->GetEditFont()->GetSize(), 20);
  // The event is asked last and overrides the column's colour.
  Tree->OnGetEditorColor = [](TObject*, TColor& Color) { Color = clLime; };
  EXPECT_EQ(Tree->GetEditColor(), clLime);
}

TEST_F(zmTLCore, TheLookAndFeelKindFollowsTheFrameLook) {
  // The default frame look gives kind 2, and ultra flat gives 1.
  EXPECT_EQ(Tree->GetEditorLookAndFeelKind(), 2);
  Tree->SetFrameLook(zmflUltraFlat);
  EXPECT_EQ(Tree->GetEditorLookAndFeelKind(), 1);
}

TEST_F(zmTLCore, TheEditStyleTakesItsDefaultsFromTheTreeList) {
  Column("a");
  Node("n");
  AllowCellEditing();
  // GetRootNode(0) is n, the only root node.
  Tree->SetFocusedNodeColumn(Tree->GetRootNode(0), 0, false);
  TzmInplaceEdit* editor = Tree->CreateEditor();
  // The style is read live: grid and frame look changes made after the editor is created still
  // show up in it.
  auto* style = As<TzmTreeListEditStyle>(editor->GetStyle());
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->GetBorderStyle(), xbsSingle);
  // With the grid on, the style reports no border; with it off, a single border.
  Tree->SetShowGrid(true);
  EXPECT_EQ(style->GetBorderStyle(), xbsNone);
  EXPECT_EQ(style->GetButtonStyle(), TzmEditButtonViewStyle::bts3D);
  Tree->SetFrameLook(zmflFlat);
  EXPECT_EQ(style->GetButtonStyle(), TzmEditButtonViewStyle::btsFlat);
  Tree->SetFrameLook(zmflUltraFlat);
  EXPECT_EQ(style->GetButtonStyle(), TzmEditButtonViewStyle::btsHotFlat);
  EXPECT_EQ(style->GetEdges(), zmAllEdges);
  EXPECT_FALSE(style->GetShadow());
}

// ------------------------------------------------------------------ editing

class zmTLEditing : public zmTLCore {
 protected:
  // The second column holds "beta" and focus is put on it, so every editor in these tests binds to
  // column 1. Recording starts last so setup moves stay out of the log.
  void SetUp() override {
    zmTLCore::SetUp();
    First = Column("first");
    Second = Column("second");
    N = Node("alpha");
    N->SetStrings(1, "beta");
    AllowCellEditing();
    Tree->SetFocusedNodeColumn(N, 1, false);
    Tree->RecordEvents();
  }
  TzmTreeListColumn *First = nullptr, *Second = nullptr;
  TzmTreeListNode* N = nullptr;
};

TEST_F(zmTLEditing, BindingLoadsTheCellIntoItsColumnsEditor) {
  TzmInplaceEdit* editor = OpenEditor("");
  // A text column gets exactly the in-place tree list text editor, not a subclass.
  EXPECT_TRUE(editor->IsExactly<TzmInplaceTreeListTextEdit>());
  EXPECT_EQ(editor->GetText(), "beta");
  EXPECT_FALSE(editor->GetModified());
  EXPECT_EQ(Tree->GetEditorColumn(), 1);
  EXPECT_EQ(Tree->GetEditorNode(), N);
  EXPECT_EQ(Tree->GetEditor(), editor) << "one editor per class, kept by the control";
}

TEST_F(zmTLEditing, EndingTheEditPostsTheValueIntoTheNode) {
  OpenEditor("X");
  // Ending the edit writes the appended text into column 1, returns to idle and hides the editor.
  Tree->EndEditing();
  EXPECT_EQ(N->GetStrings(1), "betaX");
  EXPECT_EQ(Tree->GetInteractionState(), tlsIdle);
  EXPECT_EQ(Tree->GetEditorColumn(), -1);
  EXPECT_EQ(Tree->Log, (std::vector<std::string>{"edited 1 alpha"}));
  EXPECT_FALSE(Tree->GetActiveEditor()->IsEditVisible());
}

TEST_F(zmTLEditing, AnUnchangedEditStoresNothingButStillReportsTheEdit) {
  OpenEditor("");
  // The node is changed under an open, unmodified editor. Ending the edit must leave that value
  // alone, yet the edited event still fires.
  N->SetStrings(1, "changed elsewhere");
  Tree->EndEditing();
  EXPECT_EQ(N->GetStrings(1), "changed elsewhere");
  EXPECT_EQ(Tree->Log, (std::vector<std::string>{"edited 1 alpha"}));
}

TEST_F(zmTLEditing, ARefusedValueKeepsTheEditorOpenOnEndEditing) {
  // The validator rewrites the text and refuses it. The node keeps its old value and the editor
  // stays open.
  Second->OnValidate = [](TObject*, String& Text, bool& Accept) {
    Text = "no";
    Accept = false;
  };
  OpenEditor("X");
  EXPECT_THROW(Tree->EndEditing(), EzmEditInvalidInput);
  EXPECT_EQ(Tree->GetInteractionState(), tlsEditing);
  EXPECT_EQ(N->GetStrings(1), "beta");
}

TEST_F(zmTLEditing, ScrollingAndResizingLeaveARefusedEditWithoutRaising) {
  Second->OnValidate = [](TObject*, String&, bool& Accept) { Accept = false; };
  OpenEditor("X");
  // Scrolling vertically, resizing and scrolling horizontally each close a refused edit instead of
  // raising; three opens cover the three paths.
  EXPECT_NO_THROW(Tree->SetTopIndex(1));
  EXPECT_EQ(Tree->GetInteractionState(), tlsIdle);
  EXPECT_EQ(N->GetStrings(1), "beta") << "the refused value is given up";
  OpenEditor("Y");
  EXPECT_NO_THROW(Tree->SetBounds(Tree->GetLeft(), Tree->GetTop(), Tree->GetWidth() - 20, Tree->GetHeight()));
  EXPECT_EQ(Tree->GetInteractionState(), tlsIdle);
  OpenEditor("Z");
  EXPECT_NO_THROW(Tree->SetLeftCoord(5));
  EXPECT_EQ(Tree->GetInteractionState(), tlsIdle);
  EXPECT_EQ(N->GetStrings(1), "beta");
}

TEST_F(zmTLEditing, BeginUpdatePostsTheOpenEditBeforeForgettingTheCell) {
  OpenEditor("X");
  // Opening an update lock posts the edit first, then drops the edited cell, so the typed value is
  // not lost.
  Tree->BeginUpdate();
  EXPECT_EQ(N->GetStrings(1), "betaX");
  EXPECT_EQ(Tree->GetInteractionState(), tlsIdle);
  EXPECT_EQ(Tree->GetEditorNode(), nullptr);
  EXPECT_FALSE(Tree->GetActiveEditor()->IsEditVisible());
  Tree->EndUpdate();
  EXPECT_EQ(Tree->Log, (std::vector<std::string>{"edited 1 alpha"}));
}

TEST_F(zmTLEditing, BeginUpdateGivesUpARefusedValueWithItsEventAndWithoutRaising) {
  Second->OnValidate = [](TObject*, String&, bool& Accept) { Accept = false; };
  OpenEditor("X");
  // A refused value is dropped quietly here, yet the edited event is still logged.
  EXPECT_NO_THROW(Tree->BeginUpdate());
  EXPECT_EQ(N->GetStrings(1), "beta");
  EXPECT_EQ(Tree->Log, (std::vector<std::string>{"edited 1 alpha"}));
  Tree->EndUpdate();
}

TEST_F(zmTLEditing, AddingANodePostsTheOpenEdit) {
  OpenEditor("X");
  // Adding any node, not only a related one, posts the open edit.
  Node("other");
  EXPECT_EQ(N->GetStrings(1), "betaX");
}

TEST_F(zmTLEditing, DeletingTheEditedNodeGivesItsEditUp) {
  TzmTreeListNode* other = Node("other");
  OpenEditor("X");
  // Freeing the node under edit drops its edit. The other node's second cell stays empty, so the
  // typed text went nowhere else.
  Free(N);
  EXPECT_EQ(Tree->GetEditorNode(), nullptr);
  EXPECT_EQ(Tree->GetInteractionState(), tlsIdle);
  EXPECT_EQ(other->GetStrings(1), "");
}

TEST_F(zmTLEditing, AnEditIsPostedIntoItsColumnBeforeColumnsMoveOrGo) {
  OpenEditor("X");
  // The second column moves to index 0, and the strings move with it. The edit is posted into the
  // column's new index, 0, while "alpha" shifts to 1.
  Second->SetIndex(0);
  EXPECT_EQ(N->GetStrings(0), "betaX");
  EXPECT_EQ(N->GetStrings(1), "alpha");
  // Column 1 is now "first", whose cell holds "alpha".
  Tree->SetFocusedNodeColumn(N, 1, false);
  OpenEditor("Y");
  // The edit is posted before the column goes, so "alphaY" ends up at index 0, which the remaining
  // column now uses.
  Free(Second);
  EXPECT_EQ(N->GetStrings(0), "alphaY") << "the edited column's string stays in line";
  EXPECT_EQ(Tree->ColumnCount(), 1);
}

TEST_F(zmTLEditing, BeginUpdateDuringANodePressKeepsTheEditorForTheRelease) {
  // Simulates a node press, as between mouse down and release.
  Tree->SetInteractionState(tlsNodeDown);
  Tree->BeginUpdate();
  EXPECT_TRUE(Tree->GetPendingEditorOnRelease());
  EXPECT_EQ(Tree->GetInteractionState(), tlsIdle);
  Tree->EndUpdate();
}

TEST_F(zmTLEditing, TheEditorGoesStaleWhenTheFocusedColumnMoves) {
  OpenEditor("");
  EXPECT_FALSE(Tree->IsEditorStale());
  Tree->BeginUpdate();
  // The focus moves under the lock, so the open editor is not rebound and reports itself stale
  // afterwards.
  Tree->SetFocusedNodeColumn(N, 0, false);
  Tree->EndUpdate();
  EXPECT_TRUE(Tree->IsEditorStale());
}

TEST_F(zmTLEditing, ChangesAndValidationReachTheControlAndTheColumn) {
  std::vector<std::string> heard;
  // Each handler appends to one list so the order of the calls across control and column can be
  // checked.
  Tree->OnEditorTextChanged = [&](TObject*, Integer c) { heard.push_back("tree change " + std::to_string(c)); };
  Tree->OnEditorValidate = [&](TObject*, Integer c, String&, bool&) { heard.push_back("tree validate " + std::to_string(c)); };
  Second->OnChange = [&](TObject*) { heard.push_back("column change"); };
  Second->OnValidate = [&](TObject*, String&, bool&) { heard.push_back("column validate"); };
  OpenEditor("Z");
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), "tree change 1") << "the load while binding is not a change";
  heard.clear();
  Tree->EndEditing();
  // On ending, the control's validator runs before the column's.
  EXPECT_EQ(heard, (std::vector<std::string>{"tree validate 1", "column validate"}));
}

TEST_F(zmTLEditing, AReadOnlyColumnOpensAReadOnlyEditor) {
  Second->SetReadOnly(true);
  TzmInplaceEdit* editor = OpenEditor("");
  EXPECT_TRUE(editor->GetReadOnly());
  // With the control read-only, the column reports read-only even after its own flag is cleared.
  Tree->SetReadOnly(true);
  Second->SetReadOnly(false);
  EXPECT_TRUE(Second->GetReadOnly()) << "a False column answer gives way to the control's";
}

// ------------------------------------------------------------------ layout storage

class TLayoutTreeList : public TTestTreeList {
  QJ_INLINE_CLASS(TLayoutTreeList, TTestTreeList)
 public:
  using TTestTreeList::TTestTreeList;
  // The paths handed to ReadLayout and WriteLayout, in call order.
  std::vector<String> Reads, Writes;

 protected:
  void ReadLayout(TObject*, const String& Path) override { Reads.push_back(Path); }
  void WriteLayout(TObject* Store, const String& Path) override {
    Writes.push_back(Path);
    // Writes one value so the test can check the file was actually saved.
    if (auto* ini = As<TCustomIniFile>(Store)) ini->WriteInteger(Path, "Written", 1);
  }
};

class zmTLLayoutStorage : public zmTLCore {
 protected:
  void SetUp() override {
    zmTLCore::SetUp();
    List = Add<TLayoutTreeList>(Form, "List", Rect(0, 0, 50, 50));
  }
  // Declared before Config, so the folder exists before its path is placed in XDG_CONFIG_HOME for
  // the fixture's lifetime.
  TTempFolder Folder;
  TEnvScope Config{"XDG_CONFIG_HOME", Folder.Path()};
  TLayoutTreeList* List = nullptr;
};

TEST_F(zmTLLayoutStorage, LoadingAndSavingFindTheSameSection) {
  String file = Folder.File("layout.ini");
  // Saving and loading both use the section made of the form name and the control name joined by
  // an underscore, "Form1_List".
  List->SaveToIniFile(file);
  List->LoadFromIniFile(file);
  EXPECT_EQ(List->Writes, (std::vector<String>{"Form1_List"}));
  EXPECT_EQ(List->Reads, (std::vector<String>{"Form1_List"}));
  TMemIniFile ini(file);
  EXPECT_EQ(ini.ReadInteger("Form1_List", "Written", 0), 1) << "the file is written back";
}

TEST_F(zmTLLayoutStorage, AControlTakenOutOfItsFormKeepsItsSection) {
  String file = Folder.File("layout.ini");
  // Taking the control out of its parent does not change the section it uses.
  List->SetParent(nullptr);
  List->SaveToIniFile(file);
  List->LoadFromIniFile(file);
  EXPECT_EQ(List->Writes, (std::vector<String>{"Form1_List"}));
  EXPECT_EQ(List->Reads, (std::vector<String>{"Form1_List"}));
}

TEST_F(zmTLLayoutStorage, AControlMovedToAnotherFormTakesItsSectionThere) {
  String file = Folder.File("layout.ini");
  TForm* other = NewForm();
  // The new form is named so the section it gives is known: "Form2_List".
  other->SetName("Form2");
  List->SetParent(other);
  List->LoadFromIniFile(file);
  List->SaveToIniFile(file);
  EXPECT_EQ(List->Reads, (std::vector<String>{"Form2_List"}));
  EXPECT_EQ(List->Writes, (std::vector<String>{"Form2_List"}));
}

TEST_F(zmTLLayoutStorage, AnExplicitSectionWins) {
  // An explicit section is used as given, backslash included.
  List->SetLayoutIniSection("\\Mine");
  List->SaveToIniFile(Folder.File("layout.ini"));
  EXPECT_EQ(List->Writes, (std::vector<String>{"\\Mine"}));
}

TEST_F(zmTLLayoutStorage, AMissingRegistryKeyIsNeitherReadNorCreated) {
  List->LoadFromRegistry("Software\\QJ\\Missing");
  EXPECT_TRUE(List->Reads.empty());
  TRegistry check(KEY_READ);
  // Checked through an absolute path, as the key given to the load was relative.
  EXPECT_FALSE(check.KeyExists("\\Software\\QJ\\Missing"));
  TRegistry writer;
  // Creates the key so the second load finds it and passes its path to ReadLayout unchanged.
  ASSERT_TRUE(writer.OpenKey("\\Software\\QJ\\Present", true));
  writer.CloseKey();
  List->LoadFromRegistry("Software\\QJ\\Present");
  EXPECT_EQ(List->Reads, (std::vector<String>{"Software\\QJ\\Present"}));
}

}  // namespace
