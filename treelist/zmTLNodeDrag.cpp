// The tree list's work on whole nodes: sorting the children lists by column values, dragging
// nodes (drag image, auto-expand and auto-scroll over the rows) and panning with the middle
// button.
#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/forms/ImgList.h"
#include "platform/os/Gdi.h"
#include "platform/rtl/Scopes.h"
#include "treelist/zmEditor.h"
#include "treelist/zmTL.h"
#include "treelist/zmTLFeedback.h"
#include "treelist/zmTLHelpers.h"
#include "treelist/zmTLResources.h"

namespace {

// Id of the window timer that expands or toggles the hovered node's button during a node drag;
// DragOver arms it, DragExpandTick and DoEndDrag kill it.
constexpr UINT_PTR kNodeDragExpandTimer = 101;
// Width in pixels of the strips just inside the left and right edges of the scrolling rows where a
// node drag starts horizontal auto-scroll.
constexpr Integer kScrollZone = 12;
// Milliseconds between the panning loop's timer ticks; the speed from PanningStep picks how many
// ticks pass between scroll steps.
constexpr UINT kPanInterval = 20;

// Hit kinds that lie on a node's row; DragOver moves the focus and auto-scrolls vertically only
// over these, not over headers, footers or empty space.
bool IsDragOverRowKind(TzmTreeListHitKind Kind) {
  switch (Kind) {
    case tlhButton: case tlhImage: case tlhStateImage: case tlhIndent: case tlhCell: case tlhRowEnd:
    case tlhRowFooter: case tlhPreview:
      return true;
    default:
      return false;
  }
}

// True for every left, right and middle button down, up and double-click message, which form the
// range from WM_LBUTTONDOWN to WM_MBUTTONDBLCLK; any of them ends panning.
bool IsMouseButtonMessage(UINT Message) {
  return Message >= WM_LBUTTONDOWN && Message <= WM_MBUTTONDBLCLK;
}

// How far ahead of the node whose sort value is read the nodes of a list are fetched: a list's
// nodes lie apart in memory, and reading their values one by one would wait on each in turn.
constexpr size_t kNodesAhead = 8;
constexpr size_t kCacheLine = 64;
// Cache lines one text node covers, rounded up: a 100-byte node gives (100 + 63) / 64 = 2.
constexpr size_t kTextNodeLines = (sizeof(TzmTreeListTextNode) + kCacheLine - 1) / kCacheLine;

// Asks the processor to load each cache line of a text-node-sized block starting at Node; it is
// only a hint, and the reads that follow don't depend on it.
void PrefetchNode(const TzmTreeListNode* Node) {
  const char* bytes = reinterpret_cast<const char*>(Node);
  for (size_t line = 0; line < kTextNodeLines; ++line) __builtin_prefetch(bytes + line * kCacheLine);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sorting

void TCustomzmTreeList::SortNodeList(std::vector<TzmTreeListNode*>& List, Integer Column, bool Descending) {
  // Buffers for a single sort; SortNodes instead passes one pair through all its lists, so the
  // buffers grow once and are reused.
  std::vector<TNodeVariant> keys;
  std::vector<const TNodeVariant*> order;
  SortNodeList(List, Column, Descending, keys, order);
}

// Sorts List in place by Column's sort values, or by the chain of all sorted columns when
// multi-sort is active with more than one of them. Keys only grows, so pointers into it stay valid
// through the sort; Order is rebuilt each call. A list with fewer than two nodes is left as it is.
void TCustomzmTreeList::SortNodeList(std::vector<TzmTreeListNode*>& List, Integer Column, bool Descending,
                                     std::vector<TNodeVariant>& Keys, std::vector<const TNodeVariant*>& Order) {
  if (List.size() < 2) return;
  Integer sorted = GetSortedColumnCount();
  bool multi = IsMultiSortActive(Column) && sorted > 1;
  // Keys per node: with three sorted columns in a multi-sort each node gets three adjacent keys,
  // otherwise one.
  size_t chain = multi ? static_cast<size_t>(sorted) : 1;
  // One chain of keys per node, the first sorted column first, each value read once into its
  // typed key: the comparisons then read no Variant and collate no text.
  if (Keys.size() < List.size() * chain) Keys.resize(List.size() * chain);
  Variant value;
  for (size_t i = 0; i < List.size(); ++i) {
    // Fetches the node eight places ahead while this one's values are read; near the end of the
    // list, where there is no such node, nothing is fetched.
    if (i + kNodesAhead < List.size()) PrefetchNode(List[i + kNodesAhead]);
    for (size_t k = 0; k < chain; ++k) {
      TNodeVariant& key = Keys[i * chain + k];
      // Key k of a multi-sort chain reads the k-th sorted column and takes that column's own
      // direction; a single key uses Column and Descending as passed.
      Integer column = multi ? GetSortedColumn(static_cast<Integer>(k)) : Column;
      key.Node = List[i];
      key.Descending = multi ? IsSortedColumnDescending(static_cast<Integer>(k)) : Descending;
      GetNodeSortValue(List[i], column, value);
      key.Value = value;
      // Links each key to the next one of its chain and the last to nullptr, so a comparison can
      // go on to the next column on a tie.
      key.Next = k + 1 < chain ? &key + 1 : nullptr;
    }
  }
  Order.clear();
  // Order holds the first key of each node's chain; the sort moves these pointers, not the keys.
  for (size_t i = 0; i < List.size(); ++i) Order.push_back(&Keys[i * chain]);
  // A compare-nodes handler takes precedence over both key orders; case-sensitive key comparison
  // applies only without one.
  TzmChainOrder order = TzmChainOrder::Keys;
  if (OnCompareNodes) order = TzmChainOrder::Event;
  else if (IsCaseSensitiveSort()) order = TzmChainOrder::KeysCaseSensitive;
  SortKeyChains(this, Order, order);
  // Writes the nodes back in sorted order through the Node field of each chain's first key.
  for (size_t i = 0; i < Order.size(); ++i) List[i] = Order[i]->Node;
}

// Sorts the child lists at depth Level, or every list when Level is negative, walking the tree
// depth first with an explicit stack. Example: Level 1 leaves the root list as it is, sorts each
// root's children and goes no deeper.
void TCustomzmTreeList::SortNodes(Integer Level, Integer Column, bool Descending) {
  TCursor saved = Screen->GetCursor();
  // The saved cursor is put back by restoreCursor when the function leaves, also when a sort
  // raises.
  if (IsSortHourglass()) Screen->SetCursor(crHourGlass);
  TFinally restoreCursor([saved] { Screen->SetCursor(saved); });
  TUpdateScope update(this);
  std::vector<TNodeVariant> keys;
  std::vector<const TNodeVariant*> order;
  // The lists Level levels below the roots (every list for -1), the root list (nil) first.
  std::vector<std::pair<TzmTreeListNode*, Integer>> pending{{nullptr, 0}};
  while (!pending.empty()) {
    auto [parent, level] = pending.back();
    pending.pop_back();
    std::vector<TzmTreeListNode*>& list = parent ? parent->FChildren : FRootNodes;
    if (Level < 0 || level == Level) {
      SortNodeList(list, Column, Descending, keys, order);
      // Renumbers the list so each node's FIndex matches its new place.
      for (size_t i = 0; i < list.size(); ++i) list[i]->FIndex = static_cast<Integer>(i);
      (parent ? parent->FChildRows : FRootRows).Reordered();
    }
    // Lists below the sorted level are not visited, as nothing under them is sorted.
    if (Level >= 0 && level >= Level) continue;
    // Children are pushed in reverse so the first child's list is popped first; they are read
    // after their list was sorted, so the walk follows the new order. Nodes without children add
    // nothing to the stack.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (!(*it)->FChildren.empty()) pending.emplace_back(*it, level + 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Node drag

TBitmap* TCustomzmTreeList::CreateNodeDragImage(TzmTreeListNode* Node, Integer VisibleColumn) {
  // A negative column, as when no column has the focus, uses the first visible column.
  if (VisibleColumn < 0) VisibleColumn = 0;
  TRect cell = Rect(0, 0, FMetrics.RowHeight, 16);
  String text;
  if (GetVisibleColumnCount() > 0) {
    TRect r = GetCellRect(Node, VisibleColumn);
    cell = r == zmNoRect ? Rect(0, 0, 100, FMetrics.RowHeight) : r;
    GetNodeDragText(Node, GetVisibleColumn(VisibleColumn), text);
  }
  auto* bitmap = New<TBitmap>();
  // 26 pixels wider and 6 higher than the cell: 20 of margin plus 3 of frame on each side across,
  // and 3 of frame at top and bottom.
  Integer width = cell.Width() + 26, height = cell.Height() + 6;
  bitmap->SetSize(width, height);
  TCanvas* canvas = bitmap->GetCanvas();
  canvas->GetBrush()->SetColor(GetColor());
  canvas->FillRect(Rect(0, 0, width, height));
  canvas->GetFont()->Assign(GetFont());
  HDC dc = canvas->GetHandle();
  SetBkColor(dc, RGB(0, 0, 0));
  SetTextColor(dc, RGB(255, 255, 255));
  // Frames inset by 0, 1 and 2 pixels make a three-pixel border starting at x = 20.
  for (Integer i = 0; i < 3; ++i) {
    TRect frame = Rect(20 + i, i, width - i, height - i);
    DrawFocusRect(dc, &frame);
  }
  // The first image starts at 24, inside the frame; each image drawn moves x right by its width.
  Integer x = 24;
  Integer state = GetNodeStateIndex(Node);
  if (state >= 0 && FNodeStateImages) {
    FNodeStateImages->Draw(canvas, x, (height - FMetrics.StateImageHeight) / 2, state);
    x += FMetrics.StateImageWidth;
  }
  Integer image = GetNodeImageIndex(Node);
  if (image >= 0 && FNodeImages) {
    FNodeImages->Draw(canvas, x, (height - FMetrics.ImageHeight) / 2, image);
    x += FMetrics.ImageWidth;
  }
  TRect textRect = Rect(x + 1, 3, width - 3, height - 3);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(GetFont()->GetColor()));
  // Wraps at word breaks inside the frame and ends with an ellipsis where the text doesn't fit;
  // ampersands print as they are.
  DrawText(dc, text.c_str(), Length(text), &textRect, DT_END_ELLIPSIS | DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK);
  return bitmap;
}

void TCustomzmTreeList::DoNodeDragStart(TzmTreeListNode* Node) {
  if (OnNodeDragStart) OnNodeDragStart(this, Node);
}

// Ends any edit and its timer before the drag starts. A node set before the drag is kept,
// otherwise the node under the cursor is dragged; with neither it returns before the node-dragging
// state is set, so DragOver ignores the drag.
void TCustomzmTreeList::DoStartDrag(TDragObject*& DragObject) {
  EndEditingQuietly();
  KillEditorTimer();
  inherited::DoStartDrag(DragObject);
  TPoint cursor;
  GetCursorPos(&cursor);
  if (!FDraggedNode) {
    TPoint p = ScreenToClient(cursor);
    FDraggedNode = GetNodeAt(p.X, p.Y);
  }
  if (!FDraggedNode) return;
  DoNodeDragStart(FDraggedNode);
  TOwned<TBitmap> image(CreateNodeDragImage(FDraggedNode, FFocusedVisibleColumn));
  // The feedback window is created on the first drag and kept for later ones.
  if (!FDragImage) FDragImage = MakeOwned<TFeedbackWindow>(nullptr);
  // Placed 10 pixels left of the cursor and centred on it vertically, the same offset DragOver
  // keeps while moving it.
  FDragImage->ShowBitmap(image.get(), Point(cursor.X - 10, cursor.Y - image->GetHeight() / 2));
  SetInteractionState(tlsNodeDragging);
}

// Clears every piece of node-drag state whether or not a node was dropped: dragged and hovered
// node, expand timer, both auto-scrolls and the feedback image.
void TCustomzmTreeList::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  inherited::DoEndDrag(Target, X, Y);
  FDraggedNode = nullptr;
  FDragHoverNode = nullptr;
  if (FDragExpandTimerRunning && HandleAllocated()) KillTimer(GetHandle(), kNodeDragExpandTimer);
  FDragExpandTimerRunning = false;
  StopHorzAutoScroll();
  StopVertAutoScroll();
  SetInteractionState(tlsIdle);
  if (FDragImage) FDragImage->HideFeedback();
}

// Acts only while a node drag of this control runs. Auto-scroll is stopped on every move and
// restarted only while the cursor is still in a scroll zone, so leaving a zone stops scrolling.
void TCustomzmTreeList::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  inherited::DragOver(Source, X, Y, State, Accept);
  if (FInteractionState != tlsNodeDragging) return;
  if (FDragImage && FDragImage->IsShown()) {
    TPoint screen = ClientToScreen(Point(X, Y));
    FDragImage->MoveTo(Point(screen.X - 10, screen.Y - FDragImage->GetHeight() / 2));
  }
  StopHorzAutoScroll();
  StopVertAutoScroll();
  if (State == dsDragLeave) return;
  TzmTreeListHitTestInfo hit;
  CalcHitTest(Point(X, Y), hit);
  // Arms the expand timer on arriving at a node's button; staying on the same button keeps the
  // running timer, so the delay counts from the arrival, while moving to another button restarts
  // it.
  if (IsDragExpand() && hit.Kind == tlhButton && hit.Node && HandleAllocated() &&
      (hit.Node != FDragHoverNode || !FDragExpandTimerRunning)) {
    FDragHoverNode = hit.Node;
    SetTimer(GetHandle(), kNodeDragExpandTimer, static_cast<UINT>(FDragExpandDelay), nullptr);
    FDragExpandTimerRunning = true;
  }
  if (!IsDragScroll()) return;
  TzmTreeListDrawInfo info;
  CalcDrawInfo(info);
  // The horizontal zones lie just inside the scrolling part: beside a fixed band's edge where
  // there is one, else beside the rows area's edge.
  Integer left = info.LeftFixedRect.IsEmpty() ? info.RowsRect.Left : info.LeftFixedRect.Right;
  Integer right = info.RightFixedRect.IsEmpty() ? info.RowsRect.Right : info.RightFixedRect.Left;
  if (X >= left && X < left + kScrollZone) StartHorzAutoScroll(-1);
  else if (X < right && X >= right - kScrollZone) StartHorzAutoScroll(1);
  if (!IsDragOverRowKind(hit.Kind) || !hit.Node) return;
  // A hit outside any column keeps the focused column.
  Integer column = hit.ColumnIndex >= 0 ? GetColumnVisibleIndex(hit.ColumnIndex) : FFocusedVisibleColumn;
  if (FFocusedNode != hit.Node) SetFocusedNodeColumn(hit.Node, column, false);
  else if (!IsRowSelect() && column != FFocusedVisibleColumn) SetFocusedNodeColumn(FFocusedNode, column, false);
  // Repaints the moved focus before any scroll starts.
  Update();
  Integer index = IndexOfVisibleNode(hit.Node), top = GetTopIndex();
  // Hovering the top row scrolls up and hovering the page's last row scrolls down, unless no node
  // lies further that way. Example: top index 10 with 20 rows a page starts scrolling down at
  // visible index 29.
  if (hit.Node == FTopNode && !IsFirstNode(hit.Node)) StartVertAutoScroll(-1, false);
  else if (index >= top + FPageRowCount - 1 && !IsLastNode(hit.Node)) StartVertAutoScroll(1, false);
}

// Fires once per arming, as the timer is killed first, and acts only if the cursor is still on the
// hovered node's button. In toggle mode it flips the node and re-arms at twice the delay, so
// hovering on keeps toggling it open and closed.
void TCustomzmTreeList::DragExpandTick() {
  if (HandleAllocated()) KillTimer(GetHandle(), kNodeDragExpandTimer);
  FDragExpandTimerRunning = false;
  if (!FDragHoverNode) return;
  TPoint cursor;
  GetCursorPos(&cursor);
  TPoint p = ScreenToClient(cursor);
  TzmTreeListHitTestInfo hit;
  CalcHitTest(p, hit);
  if (hit.Kind != tlhButton || hit.Node != FDragHoverNode) return;
  if (!IsDragExpandToggles()) {
    FDragHoverNode->SetExpanded(true);
    return;
  }
  FDragHoverNode->SetExpanded(!FDragHoverNode->GetExpanded());
  if (HandleAllocated()) {
    SetTimer(GetHandle(), kNodeDragExpandTimer, static_cast<UINT>(2 * FDragExpandDelay), nullptr);
    FDragExpandTimerRunning = true;
  }
}

// ---------------------------------------------------------------------------------------------
// Panning

void TCustomzmTreeList::PanningStep(TPoint Offset, Integer Size, bool HorzBar, bool VertBar, Integer& Direction,
                                    Integer& Speed) {
  Integer half = Size / 2;
  bool stillX = !HorzBar || std::abs(Offset.X) <= half;
  bool stillY = !VertBar || std::abs(Offset.Y) <= half;
  if (stillX && stillY) {
    Direction = Speed = 0;
    return;
  }
  // Vertical wins ties and is forced without a horizontal bar; without a vertical bar only the
  // horizontal axis counts.
  bool vertical = !HorzBar || (VertBar && std::abs(Offset.Y) >= std::abs(Offset.X));
  Integer distance = vertical ? std::abs(Offset.Y) : std::abs(Offset.X);
  Direction = vertical ? (Offset.Y < 0 ? 2 : 4) : (Offset.X < 0 ? 1 : 3);
  // Speed grows by one for every 5 pixels past the dead zone: with Size 30 (half 15) an offset of
  // 40 gives (40 - 15) / 5 + 1 = 6.
  Speed = std::clamp((distance - half) / 5 + 1, 1, 12);
}

// Runs its own modal message loop for panning: a round picture at the start point, a thread timer
// that steps the scroll, and mouse capture. The loop ends on Escape, any mouse button message, a
// wheel message after the pan has moved, lost capture, the control going away, or a quit or failed
// GetMessage.
void TCustomzmTreeList::StartPanning() {
  bool horz = HasHorzScrollBar(), vert = HasVertScrollBar();
  // Nothing to pan without a scroll bar, and no capture without a window handle.
  if ((!horz && !vert) || !HandleAllocated()) return;
  TPoint start;
  GetCursorPos(&start);
  TOwned<TBitmap> picture = MakeOwned<TBitmap>();
  PaintPanPicture(picture.get(), horz, vert);
  TOwned<TFeedbackWindow> pan = MakeOwned<TFeedbackWindow>(nullptr);
  pan->ShowBitmap(picture.get(), Point(start.X - zmPanPictureSize / 2, start.Y - zmPanPictureSize / 2),
                  CreateEllipticRgn(0, 0, zmPanPictureSize + 1, zmPanPictureSize + 1));
  Screen->SetCursor(horz && vert ? crzmTLFullScroll : (horz ? crzmTLHorScroll : crzmTLVerScroll));
  // A thread timer with no window: its WM_TIMER messages come with a null hwnd and this id as
  // wParam, which is how the loop tells them apart.
  UINT_PTR timer = SetTimer(nullptr, 0, kPanInterval, nullptr);
  HWND wnd = GetHandle();
  SetCapture(wnd);
  TAliveToken alive = AliveToken();
  Integer direction = 0, speed = 1, ticks = 0;
  bool moved = false;
  TPoint last = start;
  // Indexed by direction: 0 for no movement, then left, up, right and down.
  const TCursor cursors[] = {crDefault, crzmTLLeftScroll, crzmTLUpScroll, crzmTLRightScroll, crzmTLDownScroll};
  auto step = [&] {
    switch (direction) {
      case 1: SetLeftCoord(FHorzOffset - FMetrics.HorzScrollStep); break;
      case 2: SetTopIndex(GetTopIndex() - 1); break;
      case 3: SetLeftCoord(FHorzOffset + FMetrics.HorzScrollStep); break;
      case 4: SetTopIndex(GetTopIndex() + 1); break;
      default: break;
    }
  };
  // The control may go while a dispatched message runs: the loop then only cleans up its own.
  while (alive && GetCapture() == wnd) {
    MSG msg;
    BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == 0) {
      // WM_QUIT was taken off the queue; posting it again lets the outer message loop see it too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) break;
    if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_ESCAPE) break;
    // Rolling the wheel before any movement doesn't stop the pan; once the pan has moved, it does.
    if (IsMouseButtonMessage(msg.message) || (msg.message == WM_MOUSEWHEEL && moved)) break;
    if (msg.message == WM_TIMER && !msg.hwnd && msg.wParam == timer) {
      ++ticks;
      // Speed sets the period in ticks: speed 1 steps every 12 ticks (240 ms at 20 ms a tick),
      // speed 12 every tick.
      if (direction != 0 && ticks % (13 - speed) == 0) step();
      continue;
    }
    if (msg.message == WM_MOUSEMOVE) {
      TPoint p;
      // Reads the screen position directly, as the offset is measured in screen coordinates from
      // start; repeated reports of the same position are dropped.
      GetCursorPos(&p);
      if (p == last) continue;
      last = p;
      PanningStep(Point(p.X - start.X, p.Y - start.Y), zmPanPictureSize, horz, vert, direction, speed);
      // Stays true once the cursor has left the dead zone, even after it returns into it.
      moved = moved || direction != 0;
      Screen->SetCursor(direction == 0 ? (horz && vert ? crzmTLFullScroll : (horz ? crzmTLHorScroll : crzmTLVerScroll))
                                       : cursors[direction]);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // Capture is released only while the control still exists and holds it; the timer and cursor are
  // restored in every case.
  if (alive && GetCapture() == wnd) ReleaseCapture();
  KillTimer(nullptr, timer);
  Screen->SetCursor(crDefault);
}
