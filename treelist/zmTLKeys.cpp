// The tree list's keyboard: focus navigation between nodes and cells with keyboard selection,
// expanding and collapsing, incremental search over the nodes' texts, opening the editor; and
// the selection ranges and row text that keys and the clipboard use.
#include <algorithm>

#include "platform/forms/Clipbrd.h"
#include "platform/rtl/Scopes.h"
#include "platform/rtl/StringList.h"
#include "treelist/zmEditor.h"
#include "treelist/zmTL.h"

namespace {

// Keys that end editing when the editor hands them to the control.
bool EndsEditing(Word Key) {
  // Tab, Enter, Escape, Page Up/Down and Up/Down end editing. Left and Right stay with the editor.
  switch (Key) {
    case VK_TAB: case VK_RETURN: case VK_ESCAPE: case VK_PRIOR: case VK_NEXT: case VK_UP: case VK_DOWN:
      return true;
    default:
      return false;
  }
}

// GetKeyState is negative while a key is down. Ctrl with Alt (as AltGr sends it) counts as typing,
// not as Ctrl.
bool CtrlWithoutAlt() { return GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The editor

void TCustomzmTreeList::ShowEditor() {
  // No editor for row select, when no node is focused, or when editing is off.
  if (!IsEditing() || IsRowSelect() || !FFocusedNode) return;
  bool allow = true;
  // The new-item row asks its own event, and a refusal from either event drops the active editor.
  if (FNewItemRowFocused) DoCanEditNewItemRow(allow);
  else DoCanEditNode(FFocusedNode, allow);
  if (!allow) {
    FActiveEditor = nullptr;
    return;
  }
  // These checks come after the event, so the event is asked even when no editor can open.
  if (FInteractionState != tlsIdle || GetVisibleColumnCount() == 0) return;
  // Brings the cell into view before its rect is computed for the editor.
  MakeColumnVisible(GetFocusedColumn());
  MakeNodeVisible(FFocusedNode);
  // A delay still waiting from the click that opened the editor must not open it once more.
  KillEditorTimer();
  // The state changes before the editor is bound and activated, so KeyDown and KeyPress already
  // treat keys as editing keys.
  SetInteractionState(tlsEditing);
  TzmInplaceEdit* editor = GetEditor();
  // The editor is created only once and reused afterwards.
  if (!editor) editor = CreateEditor();
  BindEditor(editor);
  editor->ActivateEdit(GetEditorRect(FFocusedNode, FFocusedVisibleColumn));
}

void TCustomzmTreeList::ShowEditorWithMouseDown(Integer X, Integer Y) {
  // The click is passed on only if ShowEditor really opened an editor.
  ShowEditor();
  if (IsEditorShown() && FActiveEditor) FActiveEditor->ContainerMouseDown(X, Y);
}

void TCustomzmTreeList::ShowEditorWithMouseUp(Integer X, Integer Y) {
  ShowEditor();
  if (IsEditorShown() && FActiveEditor) FActiveEditor->ContainerMouseUp(X, Y);
}

// ---------------------------------------------------------------------------------------------
// Moving the focus

void TCustomzmTreeList::MoveFocusByPage(bool Down) {
  // With fewer than two visible nodes there is nowhere to page to.
  Integer count = GetVisibleNodeCount();
  if (count < 2) return;
  Integer current = GetFocusedIndex(), top = std::max(GetTopIndex(), 0);
  // bottom is the last row of the page. Example: top 10, FPageRowCount 20 and count 100 give
  // bottom 29.
  Integer bottom = std::min(top + FPageRowCount - 1, count - 1);
  // Inside the page the focus jumps to the page's edge. From the edge itself it moves a page less
  // one row. Example: focus 15 goes down to 29, and focus 29 goes to 48.
  if (top < current && current < bottom) SetFocusedAbsoluteIndex(Down ? bottom : top);
  else SetFocusedAbsoluteIndex(current + (Down ? 1 : -1) * std::max(FPageRowCount - 1, 1));
}

void TCustomzmTreeList::MoveFocusBy(Integer Delta, TShiftState Shift) {
  if (IsMultiSelect()) {
    // stuck means one selected node at the end the move points past. The focus cannot move, so the
    // selection is kept.
    bool stuck = GetSelectedCount() == 1 &&
                 ((Delta < 0 && FFocusedNode == GetFirstRootNode()) || (Delta > 0 && IsLastNode(FFocusedNode)));
    if (Shift & ssShift) {
      if (FRangeSelecting) {
        // back means the move goes towards the anchor. That node is deselected before leaving it.
        // Example: anchor 5, focus 7 and Delta -1 deselect 7 and focus 6. Delta +1 focuses 8 and
        // selects it.
        bool back = Delta + CompareWithAnchor(FFocusedNode) == 0;
        if (back) SetNodeSelected(FFocusedNode, false);
        SetFocusedAbsoluteIndex(GetFocusedIndex() + Delta);
        if (!back) SetNodeSelected(FFocusedNode, true);
        return;
      }
      // The first Shift move rebuilds the selection from the anchor, or starts a new anchor at the
      // focus.
      if (!stuck) ClearSelection();
      if (CanRangeSelect() && FSelectionAnchorNode) {
        SelectRange(FSelectionAnchorNode, FFocusedNode);
        Integer side = CompareWithAnchor(FFocusedNode);
        SetNodeSelected(FFocusedNode, side == 0 || (side > 0) != (Delta > 0));
      } else {
        SetSelectionAnchor(FFocusedNode);
        SetNodeSelected(FFocusedNode, true);
      }
      // Later Shift moves take the branch above until CtrlKeyDown clears FRangeSelecting.
      FRangeSelecting = true;
      SetFocusedAbsoluteIndex(GetFocusedIndex() + Delta);
      SetNodeSelected(FFocusedNode, true);
      return;
    }
    // A plain move drops the selection and the anchor. KeyDown then selects the new focus when
    // nothing is selected.
    if (!stuck) ClearSelection();
    SetSelectionAnchor(nullptr);
  }
  SetFocusedAbsoluteIndex(GetFocusedIndex() + Delta);
}

void TCustomzmTreeList::FocusAndSelect(TzmTreeListNode* Node, TShiftState Shift) {
  if (!Node) return;
  if (Shift & ssShift) {
    ClearSelection();
    if (CanRangeSelect()) {
      // A missing or hidden anchor is replaced by the current focus, so the range starts where the
      // focus was.
      if (!FSelectionAnchorNode || !FSelectionAnchorNode->IsVisible()) SetSelectionAnchor(FFocusedNode);
      // The focus moves first so that the range reaches the new node.
      SetFocusedNodeColumn(Node, FFocusedVisibleColumn, true);
      SelectRange(FSelectionAnchorNode, FFocusedNode);
      return;
    }
  }
  SetSelectionAnchor(nullptr);
  SetFocusedNodeColumn(Node, FFocusedVisibleColumn, true);
}

// ---------------------------------------------------------------------------------------------
// Keys

// Up and Down through the header rows of the focused column's band first; answers whether the
// key is done (false: the focus moves a node, wrapping to the other end of the rows).
bool TCustomzmTreeList::MoveInHeaderRows(bool Up) {
  // Only row-layout navigation in a cell with a multi-row band header moves between header rows.
  if (!IsRowLayoutNavigation() || IsRowSelect() || !FFocusedNode || IsNodeFullRow(FFocusedNode)) return false;
  Integer column = GetFocusedColumn(), band = VisibleBandOfColumn(column);
  Integer rows = band >= 0 ? GetHeaderRowCount(band) : 0;
  if (rows < 2) return false;
  Integer row = GetColumnRowIndex(column), position = GetColumnColIndex(column);
  bool wraps = Up ? row == 0 : row == rows - 1;
  // At the first root going up the answer is false, so the caller may still enter the new-item
  // row. At the last node going down it is true, and the key does nothing.
  if (wraps && (Up ? FFocusedNode == GetFirstRootNode() : IsLastNode(FFocusedNode))) return !Up;
  // Past the first or last header row the target wraps to the other end. Example: with 3 rows,
  // Down from row 2 targets row 0 and returns false, so the focus also moves one node down.
  Integer target = wraps ? (Up ? rows - 1 : 0) : row + (Up ? -1 : 1);
  Integer count = GetHeaderColCount(band, target);
  if (count <= 0) return false;
  // The column position is clamped to the target row. Example: position 3 in a row of 2 columns
  // gives column 1.
  Integer next = GetHeaderColumnIndex(band, target, std::min(position, count - 1));
  SetFocusedNodeColumn(FFocusedNode, GetColumnVisibleIndex(next), true);
  return !wraps;
}

void TCustomzmTreeList::KeyDown(Word& Key, TShiftState Shift) {
  // The inherited handler may set Key to 0, in which case the key is already handled.
  inherited::KeyDown(Key, Shift);
  if (Key == 0) return;
  if (!CanProcessKey(Key, Shift)) {
    Key = 0;
    return;
  }
  // The selection scope is held for the rest of the method, around every selection change a key
  // makes.
  TzmTreeListSelectionScope selection(this);
  // While sizing or dragging, only Escape does anything, and it cancels.
  if (IsSizingState(FInteractionState) || FInteractionState == tlsColumnDragging ||
      FInteractionState == tlsBandDragging) {
    if (Key == VK_ESCAPE) CancelInteraction();
    return;
  }
  if (FRootNodes.empty()) return;
  // An editing key closes the editor first. Escape stops there, and the other keys then navigate.
  if (FInteractionState == tlsEditing && EndsEditing(Key)) {
    EndEditing();
    if (Key == VK_ESCAPE) return;
  }
  if (FNewItemRowFocused && (Key == VK_NEXT || Key == VK_DOWN)) return LeaveNewItemRowDown(Shift);
  if (FSearchActive && SearchKey(Key, Shift)) return;
  if (IsCtrlKeyCommand(Key, Shift)) return CtrlKeyDown(Key);
  NavigationKeyDown(Key, Shift);
  // After navigation at least the focused node is selected.
  if (GetSelectedCount() == 0 && FFocusedNode) SetNodeSelected(FFocusedNode, true);
}

void TCustomzmTreeList::LeaveNewItemRowDown(TShiftState Shift) {
  SetNewItemRowFocused(false);
  if (FTopNode) SetFocusedNodeColumn(FTopNode, FFocusedVisibleColumn, true);
  // With Ctrl or Shift the selection is left as it was.
  if (Shift & (ssCtrl | ssShift)) return;
  ClearSelection();
  SetSelectionAnchor(nullptr);
  if (FFocusedNode) SetNodeSelected(FFocusedNode, true);
}

bool TCustomzmTreeList::SearchKey(Word Key, TShiftState Shift) {
  bool modified = (Shift & (ssCtrl | ssShift)) != 0;
  // Only Backspace, Escape, Delete, and Enter with Ctrl or Shift are search keys. Other keys fall
  // through to normal handling.
  if (Key != VK_BACK && Key != VK_ESCAPE && Key != VK_DELETE && !(Key == VK_RETURN && modified)) return false;
  SyncSearchColumn();
  switch (Key) {
    case VK_ESCAPE: EndSearch(); break;
    case VK_DELETE: FSearchString.clear(); break;
    case VK_BACK: if (!FSearchString.empty()) FSearchString.pop_back(); break;
    // Shift+Enter searches backwards (mode 1) and Ctrl+Enter forwards (mode 2), each starting from
    // the neighbour of the focused node.
    default: DoIncrementalSearch(FSearchString, (Shift & ssCtrl) ? 2 : 1, false); break;
  }
  return true;
}

// Ctrl with a key is a command of its own, except Ctrl+Shift with a range key where ranges can
// be selected.
bool TCustomzmTreeList::IsCtrlKeyCommand(Word Key, TShiftState Shift) {
  if (!(Shift & ssCtrl)) return false;
  // These keys extend a range with Ctrl+Shift and are then left to NavigationKeyDown.
  bool ranged = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || Key == VK_UP || Key == VK_DOWN;
  return !((Shift & ssShift) && ranged && CanRangeSelect());
}

void TCustomzmTreeList::CtrlKeyDown(Word Key) {
  Integer columns = GetVisibleColumnCount();
  // Any Ctrl command ends range extension, so the next Shift move starts a new range.
  FRangeSelecting = false;
  switch (Key) {
    case VK_SPACE:
      if (IsRowSelect() || !IsEditing()) {
        SetNodeSelected(FFocusedNode, !IsNodeSelected(FFocusedNode));
        SetSelectionAnchor(FFocusedNode);
      }
      break;
    case VK_PRIOR: case VK_NEXT: MoveFocusByPage(Key == VK_NEXT); break;
    case VK_HOME: SetFocusedAbsoluteIndex(0); break;
    case VK_END: SetFocusedAbsoluteIndex(GetVisibleNodeCount() - 1); break;
    // Ctrl+Left and Ctrl+Right go to the first and last column, passing false as
    // SetFocusedNodeColumn's third argument.
    case VK_LEFT: if (columns > 0) SetFocusedNodeColumn(FFocusedNode, 0, false); break;
    case VK_RIGHT: if (columns > 0) SetFocusedNodeColumn(FFocusedNode, columns - 1, false); break;
    case VK_UP:
      // Ctrl+Up from the first root enters the new-item row when it is shown.
      if (FFocusedNode == GetFirstRootNode() && IsNewItemRowShown()) SetNewItemRowFocused(true);
      else SetFocusedAbsoluteIndex(GetFocusedIndex() - 1);
      break;
    case VK_DOWN: SetFocusedAbsoluteIndex(GetFocusedIndex() + 1); break;
    // Ctrl+Insert copies, just as Ctrl+C does in KeyPress.
    case VK_INSERT: CopySelectedToClipboard(); break;
    default: break;
  }
}

void TCustomzmTreeList::NavigationKeyDown(Word Key, TShiftState Shift) {
  switch (Key) {
    // Tab pressed with Alt is ignored.
    case VK_TAB: if (GetKeyState(VK_MENU) >= 0) TabKeyDown((Shift & ssShift) ? -1 : 1); break;
    case VK_RETURN: if (IsEnterMovesFocus()) EnterKeyDown(); break;
    case VK_ESCAPE: ClearSelection(); break;
    case VK_PRIOR:
    case VK_NEXT: PageKeyDown(Key == VK_NEXT, Shift); break;
    case VK_HOME:
    case VK_END: HomeEndKeyDown(Key == VK_END, Shift); break;
    case VK_LEFT: if (IsRowSelect()) CollapseOrFocusUp(); else MoveToColumnBy(-1); break;
    case VK_RIGHT: if (IsRowSelect()) ExpandOrFocusDown(); else MoveToColumnBy(1); break;
    case VK_UP:
    case VK_DOWN: UpDownKeyDown(Key == VK_UP, Shift); break;
    case VK_F2: ShowEditor(); break;
    default: break;
  }
}

// Returns the next visible column after From with a tab stop, or -1. A From of -1 or of the column
// count starts the search from an end.
Integer TCustomzmTreeList::NextTabStop(Integer From, Integer Step) {
  Integer columns = GetVisibleColumnCount();
  for (Integer c = From + Step; c >= 0 && c < columns; c += Step)
    if (GetColumnTabStop(GetVisibleColumn(c))) return c;
  return -1;
}

void TCustomzmTreeList::WrapToNextNode(Integer Step) {
  // Goes to the next or previous visible node, landing on its first or last tab-stop column. At
  // either end of the rows nothing happens.
  TzmTreeListNode* node = Step > 0 ? GetNextVisible(FFocusedNode) : GetPrevVisible(FFocusedNode);
  if (node) SetFocusedNodeColumn(node, NextTabStop(Step > 0 ? -1 : GetVisibleColumnCount(), Step), true);
}

void TCustomzmTreeList::TabKeyDown(Integer Step) {
  // With row select, Tab moves a whole node and drops the selection.
  if (IsRowSelect()) {
    ClearSelection();
    SetFocusedAbsoluteIndex(GetFocusedIndex() + Step);
    return;
  }
  Integer next = NextTabStop(FFocusedVisibleColumn, Step);
  if (next >= 0) SetFocusedNodeColumn(FFocusedNode, next, true);
  else if (IsTabWrapsToNextNode()) WrapToNextNode(Step);
}

void TCustomzmTreeList::EnterKeyDown() {
  // Enter moves like Tab but always wraps to the next node, then opens the editor.
  Integer next = NextTabStop(FFocusedVisibleColumn, 1);
  if (next >= 0) SetFocusedNodeColumn(FFocusedNode, next, true);
  else WrapToNextNode(1);
  ShowEditor();
}

void TCustomzmTreeList::PageKeyDown(bool Down, TShiftState Shift) {
  bool shift = (Shift & ssShift) != 0;
  // The selection is rebuilt. With Shift and range selection the anchor is kept or set, otherwise
  // it is dropped.
  ClearSelection();
  if (shift && CanRangeSelect()) {
    if (!FSelectionAnchorNode) SetSelectionAnchor(FFocusedNode);
  } else {
    SetSelectionAnchor(nullptr);
  }
  // Page Up from the first root enters the new-item row when it is shown.
  if (!Down && FFocusedNode == GetFirstRootNode() && IsNewItemRowShown()) SetNewItemRowFocused(true);
  else MoveFocusByPage(Down);
  // The range is selected after the move, from the anchor to the new focus.
  if (shift && FSelectionAnchorNode) SelectRange(FSelectionAnchorNode, FFocusedNode);
}

void TCustomzmTreeList::HomeEndKeyDown(bool End, TShiftState Shift) {
  Integer columns = GetVisibleColumnCount();
  // Row select or Shift goes to the first root or the last visible node. Otherwise Home and End go
  // to the first or last column of the same node.
  if (IsRowSelect() || (Shift & ssShift))
    FocusAndSelect(End ? GetLastVisibleNode() : GetFirstRootNode(), Shift);
  else if (columns > 0)
    SetFocusedNodeColumn(FFocusedNode, End ? columns - 1 : 0, true);
}

// Left with row select: collapses the focused node, else goes to the row above (to the parent
// from a first child).
void TCustomzmTreeList::CollapseOrFocusUp() {
  MakeNodeVisible(FFocusedNode);
  if (FNewItemRowFocused) return;
  if (FFocusedNode->GetExpanded()) {
    FFocusedNode->SetExpanded(false);
  } else if (FFocusedNode->GetPrevSibling() || !FFocusedNode->GetParent()) {
    ClearSelection();
    SetFocusedAbsoluteIndex(GetFocusedIndex() - 1);
  } else {
    ClearSelection();
    SetFocusedNodeColumn(FFocusedNode->GetParent(), FFocusedVisibleColumn, true);
    SetNodeSelected(FFocusedNode, true);
  }
}

// Right with row select: goes into an expanded node, expands a collapsed one, else goes to the
// row below.
void TCustomzmTreeList::ExpandOrFocusDown() {
  MakeNodeVisible(FFocusedNode);
  if (FNewItemRowFocused) return;
  // Only an expanded node with children loaded is entered. A node that reports children but is
  // collapsed or has none loaded is expanded instead.
  if (FFocusedNode->GetHasChildren() && FFocusedNode->GetExpanded() && FFocusedNode->GetCount() > 0) {
    ClearSelection();
    SetFocusedNodeColumn(FFocusedNode->GetFirstChild(), FFocusedVisibleColumn, true);
    SetNodeSelected(FFocusedNode, true);
  } else if (FFocusedNode->GetHasChildren()) {
    FFocusedNode->SetExpanded(true);
  } else {
    ClearSelection();
    SetFocusedAbsoluteIndex(GetFocusedIndex() + 1);
  }
}

// Left and Right between cells: the next cell, or over the row's end to the next node.
void TCustomzmTreeList::MoveToColumnBy(Integer Step) {
  Integer last = GetVisibleColumnCount() - 1;
  bool atEnd = Step < 0 ? FFocusedVisibleColumn <= 0 : FFocusedVisibleColumn >= last;
  // At the end without arrow wrapping the key does nothing.
  if (atEnd && IsArrowWrapsToNextNode()) WrapToNextNode(Step);
  else if (!atEnd) SetFocusedNodeColumn(FFocusedNode, FFocusedVisibleColumn + Step, true);
}

void TCustomzmTreeList::UpDownKeyDown(bool Up, TShiftState Shift) {
  if (MoveInHeaderRows(Up)) return;
  // Up from the first root enters the new-item row when it is shown. Other Up and Down keys move
  // the focus, with Shift selection.
  if (Up && FFocusedNode == GetFirstRootNode() && IsNewItemRowShown()) SetNewItemRowFocused(true);
  else MoveFocusBy(Up ? -1 : 1, Shift);
}

void TCustomzmTreeList::KeyPress(char& Key) {
  unsigned char code = static_cast<unsigned char>(Key);
  // Printable keys start a search when idle. Backspace (8), Tab (9), Enter (13), Escape (27) and
  // Ctrl without Alt never do.
  if (FInteractionState == tlsIdle && !FSearchActive && IsAutoSearch() && code != 8 && code != 9 && code != 13 &&
      code != 27 && !CtrlWithoutAlt())
    StartSearch(-1, String());
  // While searching, without an immediate editor, or while editing, the key goes to the inherited
  // handler.
  if (FSearchActive || !IsImmediateEditor() || FInteractionState == tlsEditing) {
    inherited::KeyPress(Key);
  } else if (code == 13) {
    ShowEditor();
  } else if (code == 8 || code == 22 || code == 24 || code >= 32) {
    ShowEditor();
    if (IsEditorShown() && FActiveEditor && FActiveEditor->HandleAllocated()) {
      UINT message = code == 22 ? WM_PASTE : (code == 24 ? WM_CUT : WM_CHAR);
      // The message is posted, so it reaches the editor after its activation is done.
      PostMessage(FActiveEditor->GetHandle(), message, message == WM_CHAR ? code : 0, 0);
    } else {
      inherited::KeyPress(Key);
    }
  } else {
    inherited::KeyPress(Key);
  }
  if (FInteractionState != tlsEditing && FFocusedNode) {
    // Code 3 is Ctrl+C. '+' and '-' expand or collapse the focused node, and '*' calls
    // Expand(true).
    if (code == 3 && HasExtra(zmxCopyToClipboard)) {
      CopySelectedToClipboard();
    } else if (Key == '*') {
      FFocusedNode->Expand(true);
    } else if (Key == '+' || Key == '-') {
      MakeNodeVisible(FFocusedNode);
      FFocusedNode->SetExpanded(Key == '+');
    }
  }
  // This runs after the search start above, so the first typed character both starts the search
  // and is added to it.
  if (FSearchActive && code > 31 && !CtrlWithoutAlt()) {
    SyncSearchColumn();
    FSearchString += Key;
    DoIncrementalSearch(FSearchString, 0, false);
  }
}

// ---------------------------------------------------------------------------------------------
// Incremental search

void TCustomzmTreeList::SyncSearchColumn() {
  if (IsRowSelect()) return;
  Integer focused = GetFocusedColumn();
  // Switching columns restarts the search string. With row select the column is kept.
  if (focused == FSearchColumn) return;
  FSearchColumn = focused;
  FSearchString.clear();
}

bool TCustomzmTreeList::StartSearch(Integer Column, const String& Text) {
  LeaveEditing();
  SetNewItemRowFocused(false);
  if (Column < 0) Column = GetFocusedColumn();
  FSearchColumn = Column;
  if (Column >= 0) {
    // The focus change runs inside a TCounterScope on FSearchLockCount.
    TCounterScope searching(FSearchLockCount);
    SetFocusedNodeColumn(FFocusedNode ? FFocusedNode : GetFirstRootNode(), GetColumnVisibleIndex(Column), false);
  }
  FSearchActive = true;
  FSearchString = Text;
  DoIncrementalSearch(FSearchString, 0, true);
  // True only when a match was found, because a failed first search clears the text.
  return !FSearchString.empty();
}

void TCustomzmTreeList::DoIncrementalSearch(String& Text, Integer Mode, bool ClearOnFail) {
  // With no search column or no nodes, the search text is cleared.
  if (FSearchColumn < 0 || FRootNodes.empty()) {
    Text.clear();
    return;
  }
  TCounterScope searching(FSearchLockCount);
  TzmTreeListNode* node = nullptr;
  if (FindMatchingNode(FSearchColumn, Text, Mode, node)) SetFocusedNodeColumn(node, FFocusedVisibleColumn, true);
  else if (ClearOnFail) Text.clear();
  else if (Mode == 0 && !Text.empty()) Text.pop_back();
  if (FFocusedNode) {
    // With multi-select the found node becomes the only selected node.
    if (IsMultiSelect() && !IsNodeSelected(FFocusedNode)) {
      ClearSelection();
      SetNodeSelected(FFocusedNode, true);
    }
    MakeNodeVisible(FFocusedNode);
    InvalidateNode(FFocusedNode, false);
  }
}

TzmTreeListNode* TCustomzmTreeList::SearchStep(TzmTreeListNode* Node, bool Backward) {
  TzmTreeListNode* next;
  if (!Backward) {
    // When the search expands nodes it walks hidden nodes too. Going forward it wraps from the end
    // to the first root.
    next = FSearchExpandsNodes ? Node->GetNext() : GetNextVisible(Node);
    return next ? next : GetFirstRootNode();
  }
  next = FSearchExpandsNodes ? Node->GetPrev() : GetPrevVisible(Node);
  if (next) return next;
  // Past the first root: the last node of the walk (hidden descendants included when the search
  // expands nodes).
  return FSearchExpandsNodes ? GetRelativeNode(Node, zmrLast, true) : GetLastVisibleNode();
}

bool TCustomzmTreeList::FindMatchingNode(Integer Column, const String& Text, Integer Mode, TzmTreeListNode*& Node) {
  if (Text.empty()) return false;
  TzmTreeListNode* start = FFocusedNode ? FFocusedNode : GetFirstRootNode();
  if (!start) return false;
  String wanted = AnsiUpperCase(Text);
  auto matches = [&](TzmTreeListNode* node) {
    String text;
    GetCellText(node, Column, text);
    // A match is a case-insensitive prefix match of the cell text. Example: "ab" matches "Abc".
    return AnsiUpperCase(text.substr(0, Text.size())) == wanted;
  };
  bool backward = Mode == 1;
  // Mode 0 tests the current node first, so typing keeps a match that still fits. Modes 1 and 2
  // start at the neighbour.
  TzmTreeListNode* first = Mode == 0 ? start : SearchStep(start, backward);
  for (TzmTreeListNode* node = first; node;) {
    if (matches(node)) {
      Node = node;
      return true;
    }
    node = SearchStep(node, backward);
    // The walk ends after one full circle. Both start and first are checked because the walk may
    // begin one node past start.
    if (node == start || node == first) break;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Selection ranges

void TCustomzmTreeList::SelectRange(TzmTreeListNode* Node1, TzmTreeListNode* Node2) {
  // Works in visible order. Nothing happens when either node is hidden.
  Integer a = IndexOfVisibleNode(Node1), b = IndexOfVisibleNode(Node2);
  if (a < 0 || b < 0) return;
  TzmTreeListSelectionScope selection(this);
  // The range is inclusive and may be given in either order. Nodes are only selected, never
  // deselected.
  for (Integer i = std::min(a, b); i <= std::max(a, b); ++i)
    if (TzmTreeListNode* node = VisibleNodeAt(i)) SetNodeSelected(node, true);
}

Integer TCustomzmTreeList::CompareWithAnchor(TzmTreeListNode* Node) {
  Integer node = IndexOfVisibleNode(Node), anchor = IndexOfVisibleNode(FSelectionAnchorNode);
  return node < anchor ? -1 : (node > anchor ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Row text

void TCustomzmTreeList::GetHeaderText(String& Text) {
  // The visible columns' captions, separated by tabs.
  Text.clear();
  for (Integer i = 0; i < GetVisibleColumnCount(); ++i) {
    String caption;
    GetColumnHeaderCaption(GetVisibleColumn(i), caption);
    if (i > 0) Text += '\t';
    Text += caption;
  }
}

void TCustomzmTreeList::GetNodeText(TzmTreeListNode* Node, String& Text) {
  Text.clear();
  // A full-row node gives the text of column 0 only.
  if (IsNodeFullRow(Node)) {
    GetCellText(Node, 0, Text);
    return;
  }
  for (Integer i = 0; i < GetVisibleColumnCount(); ++i) {
    String cell;
    GetCellText(Node, GetVisibleColumn(i), cell);
    if (i > 0) Text += '\t';
    Text += cell;
  }
}

void TCustomzmTreeList::GetAllNodesText(TStringList* Strings) {
  String line;
  GetHeaderText(line);
  Strings->Add(line);
  for (Integer i = 0; i < GetVisibleNodeCount(); ++i) {
    GetNodeText(VisibleNodeAt(i), line);
    Strings->Add(line);
  }
}

void TCustomzmTreeList::GetSelectedNodesText(TStringList* Strings) {
  String line;
  GetHeaderText(line);
  Strings->Add(line);
  std::vector<TzmTreeListNode*> nodes;
  if (IsMultiSelect()) {
    for (Integer i = 0; i < GetSelectedCount(); ++i)
      if (TzmTreeListNode* node = GetSelectedNode(i)) nodes.push_back(node);
    // Selected nodes are sorted into tree order with CompareNodePositions, so the lines follow the
    // rows rather than the order of selection.
    std::sort(nodes.begin(), nodes.end(), [](const TzmTreeListNode* a, const TzmTreeListNode* b) {
      return TzmTreeListNode::CompareNodePositions(a, b) < 0;
    });
  } else if (FFocusedNode) {
    nodes.push_back(FFocusedNode);
  }
  for (TzmTreeListNode* node : nodes) {
    GetNodeText(node, line);
    Strings->Add(line);
  }
}

void TCustomzmTreeList::CopySelectedToClipboard() {
  TOwned<TStringList> lines = MakeOwned<TStringList>();
  GetSelectedNodesText(lines.get());
  String text;
  // Each line, the last included, ends with CR LF. The header line always comes first.
  for (Integer i = 0; i < lines->GetCount(); ++i) text += lines->Get(i) + "\r\n";
  Clipboard()->SetAsText(text);
}
