// The tree list's scroll-bar messages, editor placement, the status panel button's hint,
// invalidation helpers and its window and control messages.
#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/os/Gdi.h"
#include "platform/rtl/Scopes.h"
#include "treelist/zmEditor.h"
#include "treelist/zmTL.h"
#include "treelist/zmTLResources.h"

namespace {

// Ids of the two status-hint timers; HintTimerTick answers only these two, so any other timer id
// is left to its caller. The hint appears 1000 ms after a deferred request and is taken down 5000
// ms after it shows.
constexpr UINT_PTR kShowHintTimer = 110;
constexpr UINT_PTR kHideHintTimer = 111;
constexpr UINT kShowHintDelay = 1000;
constexpr UINT kHideHintDelay = 5000;
// Mid-range horizontal thumb positions snap to multiples of this step: a track position of 10
// gives (10 + 1) / 4 * 4 = 8 pixels.
constexpr Integer kThumbStep = 4;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Scroll-bar messages

void TCustomzmTreeList::CreateWnd() {
  inherited::CreateWnd();
  // The scroll bars belong to the window, so their ranges can only be set once the handle exists.
  UpdateScrollBars();
}

// A scroll the user asks for (the wheel, the scroll bars) leaves editing first, as a key does:
// a value the editor refuses raises and nothing scrolls. The scrolls the control makes itself
// give a refused value up instead.
void TCustomzmTreeList::ScrollMessage(int Bar, Word Code) {
  // Codes past SB_BOTTOM, such as SB_ENDSCROLL, are ignored, and so is any scroll while no column
  // is visible.
  if (Code > SB_BOTTOM || !CanScrollByBars() || GetVisibleColumnCount() == 0) return;
  LeaveEditing();
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
  // Only the thumb codes read the bar's track position; for every other code info stays zeroed and
  // unused.
  if (Code == SB_THUMBPOSITION || Code == SB_THUMBTRACK) GetScrollInfo(Bar, info);
  if (Bar == SB_HORZ) {
    // Horizontal scrolling works in pixels against the scrollable band width, while vertical
    // scrolling works in rows.
    Integer total = GetScrollableBandsWidth(), value = FHorzOffset;
    switch (Code) {
      case SB_LINELEFT: value -= FMetrics.HorzScrollStep; break;
      case SB_LINERIGHT: value += FMetrics.HorzScrollStep; break;
      case SB_PAGELEFT: value -= GetScrollAreaWidth(); break;
      case SB_PAGERIGHT: value += GetScrollAreaWidth(); break;
      case SB_LEFT: value = 0; break;
      case SB_RIGHT: value = total; break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK: {
        // The track position is split four ways. With total 500 and page 200, 0 or less gives 0;
        // 500 or more gives 500; 299 gives 300, because 200 + 299 + 1 reaches 500 and the thumb
        // must be able to land exactly at the end; 10 snaps to 8.
        Integer pos = info.nTrackPos;
        if (pos <= 0) value = 0;
        else if (pos >= total) value = total;
        else if (static_cast<Integer>(info.nPage) + pos + 1 >= total) value = pos + 1;
        else value = (pos + 1) / kThumbStep * kThumbStep;
        break;
      }
      default: return;
    }
    // Line and page steps can give values below 0 or past total, and they are passed on as
    // computed.
    SetLeftCoord(value);
    return;
  }
  // A negative top index counts as row 0, so a line-down step from it goes to row 1.
  Integer count = GetVisibleNodeCount(), top = std::max(GetTopIndex(), 0), value = top;
  switch (Code) {
    case SB_LINEUP: value = top - 1; break;
    case SB_LINEDOWN: value = top + 1; break;
    case SB_PAGEUP: value = top - FPageRowCount; break;
    case SB_PAGEDOWN: value = top + FPageRowCount; break;
    case SB_TOP: value = 0; break;
    case SB_BOTTOM: value = count; break;
    case SB_THUMBPOSITION:
    // Only the thumb is clamped here, to the range 0 to count; line and page steps reach
    // SetTopIndex unclamped.
    case SB_THUMBTRACK: value = std::clamp(info.nTrackPos, 0, count); break;
    default: return;
  }
  SetTopIndex(value);
}

// ---------------------------------------------------------------------------------------------
// The editor

void TCustomzmTreeList::PlaceEditor(bool Selecting) {
  // Placing does nothing while no editor is shown.
  if (!IsEditorShown()) return;
  TzmInplaceEdit* editor = GetEditor();
  if (editor) {
    // When focus has moved to another cell, the old editor is hidden and the same editor object is
    // rebound in the editing state. Otherwise it only becomes the active editor again.
    if (GetFocusedColumn() != FEditorColumn || FFocusedNode != FEditorNode) {
      HideEditor(false);
      SetInteractionState(tlsEditing);
      BindEditor(editor);
    } else {
      FActiveEditor = editor;
    }
  } else {
    // With no editor yet, one is created and bound.
    BindEditor(CreateEditor());
  }
  // FActiveEditor is read again because the binding above decides which editor is active.
  editor = FActiveEditor;
  TRect rect = GetEditorRect(FFocusedNode, FFocusedVisibleColumn);
  // With no cell rect, or no shown editor after binding, the editor's cell and node are cleared.
  // The next placement then sees the focus as changed and rebinds.
  if (!IsEditorShown() || !editor || rect == zmNoRect) {
    FEditorColumn = -1;
    FEditorNode = nullptr;
    return;
  }
  if (Selecting) {
    editor->ActivateEdit(rect);
    return;
  }
  // Outside selection the activation is locked for this call only; the scope unlocks it on exit,
  // even if ActivateEdit raises.
  TUpdateScope<TzmInplaceEdit, &TzmInplaceEdit::LockActivate, &TzmInplaceEdit::UnlockActivate> locked(editor);
  editor->ActivateEdit(rect);
}

// ---------------------------------------------------------------------------------------------
// Hints

void TCustomzmTreeList::ShowStatusButtonHint(bool Immediately) {
  // Each call first drops any pending timer and any open hint, so at most one hint or hint timer
  // exists at a time.
  CancelHint();
  if (!HandleAllocated()) return;
  if (!Immediately) {
    // A deferred request only starts the show timer; HintTimerTick later calls back here with
    // Immediately set.
    SetTimer(GetHandle(), kShowHintTimer, kShowHintDelay, nullptr);
    FShowHintTimerRunning = true;
    return;
  }
  TRect button;
  GetStatusCloseButtonRect(button);
  // An empty rect means there is no close button to explain, so no hint is shown.
  if (button.IsEmpty()) return;
  // The hint sits 4 pixels right of the button and one text height above its top, in screen
  // coordinates.
  TPoint at = ClientToScreen(Point(button.Right + 4, button.Top - FMetrics.TextHeight));
  if (!FHintWindow) FHintWindow = MakeOwned<TzmContainerHintWindow>(nullptr);
  String text;
  GetStatusHintText(text);
  FHintWindow->ShowHint(at, text, GetFont());
  // The hide timer starts only once a hint is actually on screen.
  SetTimer(GetHandle(), kHideHintTimer, kHideHintDelay, nullptr);
  FHideHintTimerRunning = true;
}

void TCustomzmTreeList::CancelHint() {
  if (HandleAllocated()) {
    if (FShowHintTimerRunning) KillTimer(GetHandle(), kShowHintTimer);
    if (FHideHintTimerRunning) KillTimer(GetHandle(), kHideHintTimer);
  }
  // The flags are cleared even without a handle, so no later KillTimer is sent to a window that
  // may not exist.
  FShowHintTimerRunning = FHideHintTimerRunning = false;
  FHintWindow.reset();
}

// Returns true only for the two hint timers, which tells the caller the tick was consumed.
bool TCustomzmTreeList::HintTimerTick(UINT_PTR Id) {
  if (Id == kHideHintTimer) {
    CancelHint();
    return true;
  }
  if (Id == kShowHintTimer) {
    ShowStatusButtonHint(true);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Invalidation

void TCustomzmTreeList::InvalidateClientRect(const TRect& Rect) {
  // FALSE leaves the background unerased, matching WM_ERASEBKGND, which this control reports as
  // already handled.
  if (HandleAllocated()) InvalidateRect(GetHandle(), &Rect, FALSE);
}

void TCustomzmTreeList::InvalidateHotTrackCell(const TzmTreeListHotSpot& HotSpot) {
  if (!HandleAllocated()) return;
  TzmTreeListDrawInfo info;
  CalcAreaRects(info);
  // A hot spot with no node lies in the header, and the header is repainted only when a column is
  // hot.
  if (!HotSpot.Node) {
    if (HotSpot.ColumnIndex >= 0) InvalidateClientRect(info.HeaderRect);
    return;
  }
  // The hot spot holds a column index, but the cell rect is looked up by visible position.
  Integer visible = GetColumnVisibleIndex(HotSpot.ColumnIndex);
  TRect cell = GetCellRect(HotSpot.Node, visible);
  if (cell != zmNoRect) InvalidateClientRect(cell);
  TRect row = GetNodeRect(HotSpot.Node);
  if (row == zmNoRect) return;
  Integer indent, textLeft;
  GetNodeIndent(HotSpot.Node, indent, textLeft);
  // The strip from the rows area's left edge to the row's text start is repainted as well as the
  // cell.
  InvalidateClientRect(Rect(info.RowsRect.Left, row.Top, info.RowsRect.Left + textLeft, row.Bottom));
}

void TCustomzmTreeList::SetExternalDragObject(TDragObject* Value) {
  // Setting the same object again causes no repaint.
  if (Value == FExternalDragObject) return;
  FExternalDragObject = Value;
  // The focused node is repainted because an external drag changes how it is drawn.
  if (FFocusedNode) InvalidateNode(FFocusedNode, false);
  // Ending an external drag also forgets the node it hovered over.
  if (!Value) FDragHoverNode = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Messages

bool TCustomzmTreeList::HandleWindowMessage(TMessage& Message) {
  // True means the message is fully handled here. The cases that return false still run their
  // handler and leave the message to further processing.
  switch (Message.Msg) {
    // The background counts as erased (Result 1); nothing is erased before painting.
    case WM_ERASEBKGND: Message.Result = 1; return true;
    case WM_HSCROLL:
    case WM_VSCROLL: WMScroll(Message); return true;
    case WM_NCHITTEST: WMNCHitTest(Message); return true;
    case WM_SETCURSOR: return WMSetCursor(Message);
    case WM_NCCALCSIZE: WMNCCalcSize(Message); return false;
    case WM_NCPAINT: WMNCPaint(Message); return true;
    case WM_NCMOUSEMOVE:
      // On the border the pointer is on no cell and no header.
      UpdateHotSpot(TzmTreeListHitTestInfo());
      return false;
    case WM_SETFOCUS: WMSetFocus(Message); return true;
    case WM_KILLFOCUS: WMKillFocus(Message); return true;
    case CM_CANCELMODE: CMCancelMode(Message); return false;
    // On destroy the hint timers are killed while the handle is still valid.
    case WM_DESTROY: CancelHint(); return false;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: WMNCLButtonDown(Message); return false;
    case WM_LBUTTONDOWN: WMLButtonDown(Message); return true;
    // A double click takes the press path of LeftPress without WMLButtonDown's editor-timer and
    // click-time steps.
    case WM_LBUTTONDBLCLK: LeftPress(Message); return true;
    case WM_IME_STARTCOMPOSITION: WMImeStartComposition(Message); return true;
    case CM_COLORCHANGED:
    case CM_FONTCHANGED: CMFontChanged(Message); return true;
    case CM_CTL3DCHANGED: CMCtl3DChanged(Message); return true;
    case CM_DESIGNHITTEST: CMDesignHitTest(Message); return true;
    case CM_DRAG: CMDrag(Message); return true;
    case CM_MOUSEENTER: CMMouseEnter(Message); return true;
    case CM_MOUSELEAVE: CMMouseLeave(Message); return true;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); return true;
    case CM_CURSORCHANGED: CMCursorChanged(Message); return true;
    case CM_SYSCOLORCHANGE: CMSysColorChange(Message); return true;
    default: return false;
  }
}

void TCustomzmTreeList::WMScroll(TMessage& Message) {
  // The low word of WParam carries the SB_ scroll code.
  ScrollMessage(Message.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(Message.WParam));
  Message.Result = 0;
}

// Keeps the pointer's screen position for the cursor and the hints.
void TCustomzmTreeList::WMNCHitTest(TMessage& Message) {
  inherited::WndProc(Message);
  // The coordinates are read as signed values, since screen positions left of or above the primary
  // monitor are negative.
  FHintPoint = Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
}

bool TCustomzmTreeList::WMSetCursor(TMessage& Message) {
  // Outside the client area, the cursor is left to default handling.
  if (LOWORD(Message.LParam) != HTCLIENT) return false;
  TCursor cursor = SizingCursor();
  if (cursor == crDefault) return false;
  ::SetCursor(Screen->GetCursors(cursor));
  Message.Result = 1;
  return true;
}

TCursor TCustomzmTreeList::SizingCursor() {
  // During column or band sizing the cursor is a horizontal split; in the other sizing states it
  // is a vertical split.
  if (IsSizingState(FInteractionState)) {
    bool horz = FInteractionState == tlsColumnSizing || FInteractionState == tlsBandSizing;
    return horz ? crHSplit : crVSplit;
  }
  // Any other running interaction keeps the default cursor.
  if (FInteractionState != tlsIdle && FInteractionState != tlsEditing) return crDefault;
  TzmTreeListHitTestInfo hit;
  // FHintPoint is the screen position saved by the last WM_NCHITTEST, converted here to client
  // coordinates.
  CalcHitTest(ScreenToClient(FHintPoint), hit);
  if (hit.Kind == tlhBandRowEdge || hit.Kind == tlhHeaderRowEdge || hit.Kind == tlhRowEdge) return crVSplit;
  // A band edge gives the sizing cursor only when it belongs to a real band index.
  if (hit.Kind == tlhHeaderEdge || (hit.Kind == tlhBandEdge && hit.BandIndex >= 0)) return crHSplit;
  return crDefault;
}

// The flat looks draw a one-pixel frame of their own in place of the sunken edge.
void TCustomzmTreeList::WMNCCalcSize(TMessage& Message) {
  // The client area shrinks only for border kind 1 with a non-standard frame look, and only when a
  // rect was passed.
  if (FBorderKind != 1 || FFrameLook == zmflStandard || !Message.LParam) return;
  auto* rect = reinterpret_cast<RECT*>(Message.LParam);
  *rect = {rect->Left + 1, rect->Top + 1, rect->Right - 1, rect->Bottom - 1};
}

void TCustomzmTreeList::WMNCPaint(TMessage& Message) {
  inherited::WndProc(Message);
  // The frame is painted under the same condition that made room for it in WMNCCalcSize.
  if (FFrameLook == zmflStandard || FBorderKind != 1 || !HandleAllocated()) return;
  HDC dc = GetWindowDC(GetHandle());
  RECT window;
  GetWindowRect(GetHandle(), &window);
  // A window DC has its origin at the window's top-left, so the frame rect starts at 0,0.
  TRect r{0, 0, window.Width(), window.Height()};
  if (FFrameLook == zmflUltraFlat) FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  else DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_FLAT);
  // The corner is painted after the frame so that it sits inside it.
  PaintScrollBarCorner(dc, r);
  ReleaseDC(GetHandle(), dc);
}

// The corner between two scroll bars, inside the one-pixel frame.
void TCustomzmTreeList::PaintScrollBarCorner(HDC DC, const TRect& Window) {
  DWORD style = static_cast<DWORD>(GetWindowLong(GetHandle(), GWL_STYLE));
  // The corner exists only when both scroll bars are shown.
  if ((style & (WS_HSCROLL | WS_VSCROLL)) != (WS_HSCROLL | WS_VSCROLL)) return;
  Integer w = GetSystemMetrics(SM_CXVSCROLL), h = GetSystemMetrics(SM_CYHSCROLL);
  // The corner is inset by the one-pixel frame: in a window 300 wide with bars 17 wide, it spans x
  // 282 to 299.
  TRect corner{Window.Right - 1 - w, Window.Bottom - 1 - h, Window.Right - 1, Window.Bottom - 1};
  FillRect(DC, &corner, GetSysColorBrush(COLOR_BTNFACE));
}

void TCustomzmTreeList::WMSetFocus(TMessage& Message) {
  // The token is checked after the inherited call, and if the control is gone nothing else touches
  // it.
  TAliveToken alive = AliveToken();
  inherited::WndProc(Message);
  if (!alive) return;
  // Gaining focus with no focused node focuses the top node.
  if (!FFocusedNode && FTopNode) FFocusedNode = FTopNode;
  // Outside row select a focused column is needed, so the first visible one is taken and the
  // column cache is reset.
  if (!IsRowSelect() && FFocusedVisibleColumn < 0 && GetVisibleColumnCount() > 0) {
    FFocusedVisibleColumn = 0;
    FFocusedColumnCache = -1;
  }
  // WParam is the window losing focus. When focus returns from the control's own editor, the node
  // is not repainted and the editor is not placed again.
  if (!IsEditorWindow(reinterpret_cast<HWND>(Message.WParam))) {
    if (FFocusedNode) InvalidateNode(FFocusedNode, false);
    PlaceEditor(false);
  }
  InvalidateFocusColours();
}

void TCustomzmTreeList::WMKillFocus(TMessage& Message) {
  TAliveToken alive = AliveToken();
  inherited::WndProc(Message);
  // WParam is the window gaining focus; focus passing to the editor is not treated as a loss.
  if (!alive || IsEditorWindow(reinterpret_cast<HWND>(Message.WParam))) return;
  if (FFocusedNode) InvalidateNode(FFocusedNode, false);
  if (FActiveEditor) LeaveEditing();
  InvalidateFocusColours();
  // A pending press on a node is dropped along with the focus.
  if (FInteractionState == tlsNodeDown) SetInteractionState(tlsIdle);
}

bool TCustomzmTreeList::IsEditorWindow(HWND Window) {
  return FActiveEditor && FActiveEditor->HandleAllocated() && Window == FActiveEditor->GetHandle();
}

// What paints differently with the focus within: the selected nodes and the new-item row.
void TCustomzmTreeList::InvalidateFocusColours() {
  // The selection is repainted only in multi-select with something selected.
  if (IsMultiSelect() && GetSelectedCount() > 0) InvalidateSelection();
  if (IsNewItemRowShown()) Invalidate();
}

void TCustomzmTreeList::CMCancelMode(TMessage& Message) {
  // The control's own interaction is cancelled first, then the same message is forwarded to the
  // active editor.
  CancelInteraction();
  if (FActiveEditor) FActiveEditor->Perform(CM_CANCELMODE, Message.WParam, Message.LParam);
}

// A press on a scroll bar leaves editing before the bar scrolls: a value the editor refuses
// raises, and the bar is not pressed.
void TCustomzmTreeList::WMNCLButtonDown(TMessage& Message) {
  // Only presses on a scroll bar end editing; other non-client presses go on untouched.
  if (Message.WParam == HTVSCROLL || Message.WParam == HTHSCROLL) LeaveEditing();
}

void TCustomzmTreeList::WMLButtonDown(TMessage& Message) {
  KillEditorTimer();
  TAliveToken alive = AliveToken();
  LeftPress(Message);
  // The press time is given to the editor only if the control survived the press and an editor is
  // active.
  if (alive && FActiveEditor) FActiveEditor->SetOpenClickTime(GetMessageTime());
}

// In automatic drag mode the class library would wait for a drag at every left press and never
// pass it on: the press is the control's own instead, as in manual mode (it ends editing,
// focuses, selects, sizes and presses), and MouseMove asks for a node drag once the pointer is
// more than five pixels from it.
void TCustomzmTreeList::LeftPress(TMessage& Message) {
  // When the dispatcher does not take the press, the inherited handling runs.
  if (!DispatchPressWithoutDragWait(Message)) inherited::WndProc(Message);
}

void TCustomzmTreeList::WMImeStartComposition(TMessage& Message) {
  TAliveToken alive = AliveToken();
  inherited::WndProc(Message);
  // Starting an IME composition while idle opens the editor, so the composed text goes into it.
  if (alive && FInteractionState == tlsIdle) ShowEditor();
}

void TCustomzmTreeList::CMFontChanged(TMessage& Message) {
  inherited::WndProc(Message);
  LayoutChanged();
}

void TCustomzmTreeList::CMCtl3DChanged(TMessage& Message) {
  inherited::WndProc(Message);
  // With the standard frame and border kind 1 the window is recreated, so the 3D setting takes
  // effect on the border.
  if (FBorderKind == 1 && FFrameLook == zmflStandard && HandleAllocated()) RecreateWnd();
}

// Answers 1 where a designer leaves the mouse to the control: headers, bands, sizing edges, and
// while an interaction of its own runs.
void TCustomzmTreeList::CMDesignHitTest(TMessage& Message) {
  TzmTreeListHitTestInfo hit;
  CalcHitTest(Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)), hit);
  bool edge = hit.Kind == tlhHeader || hit.Kind == tlhHeaderEdge || hit.Kind == tlhBand ||
              hit.Kind == tlhBandEdge || hit.Kind == tlhBandRowEdge || hit.Kind == tlhHeaderRowEdge ||
              hit.Kind == tlhRowEdge;
  // The control counts as busy in every state not listed here and below tlsDropDownButtonDown;
  // states from tlsDropDownButtonDown up never count.
  bool busy = FInteractionState != tlsIdle && FInteractionState != tlsEditing &&
              FInteractionState != tlsNodeDragging && FInteractionState != tlsNodeDown &&
              FInteractionState != tlsHeaderButtonDown && FInteractionState != tlsBandButtonDown &&
              FInteractionState < tlsDropDownButtonDown;
  Message.Result = edge || busy ? 1 : 0;
}

// The drag cursor of the control's own node drag; a drag from elsewhere marks the drop target.
void TCustomzmTreeList::CMDrag(TMessage& Message) {
  auto* rec = reinterpret_cast<TDragRec*>(Message.LParam);
  // The node-drag cursor is set before the inherited drag handling runs.
  if (FInteractionState == tlsNodeDragging) SetDragCursor(NodeDragCursor());
  TAliveToken alive = AliveToken();
  inherited::WndProc(Message);
  if (!alive || FInteractionState == tlsNodeDragging || !rec) return;
  auto kind = static_cast<TDragMessage>(Message.WParam);
  // An external drag is tracked only while OnDragOver is assigned; leaving or dropping clears it.
  if (kind == dmDragEnter && OnDragOver) SetExternalDragObject(rec->Source);
  else if (kind == dmDragLeave || kind == dmDragDrop) SetExternalDragObject(nullptr);
}

TCursor TCustomzmTreeList::NodeDragCursor() {
  // Copy applies only when copying is allowed and Ctrl is down, which GetKeyState reports as a
  // negative value.
  bool copy = CanDragCopy() && GetKeyState(VK_CONTROL) < 0;
  if (GetSelectedCount() > 1) return copy ? crzmTLMultiDragCopy : crMultiDrag;
  return copy ? crzmTLDragCopy : crDrag;
}

void TCustomzmTreeList::CMMouseEnter(TMessage& Message) {
  inherited::WndProc(Message);
  TPoint cursor;
  GetCursorPos(&cursor);
  TzmTreeListHitTestInfo hit;
  CalcHitTest(ScreenToClient(cursor), hit);
  // Entering sets the hot spot from the pointer's current position, without waiting for a mouse
  // move.
  UpdateHotSpot(hit);
}

void TCustomzmTreeList::CMMouseLeave(TMessage& Message) {
  inherited::WndProc(Message);
  // An empty hit info clears the hot spot, and any hint goes away with the pointer.
  UpdateHotSpot(TzmTreeListHitTestInfo());
  CancelHint();
}

// Band and header captions follow the parent's font; the preview keeps its blue.
void TCustomzmTreeList::CMParentFontChanged(TMessage& Message) {
  inherited::WndProc(Message);
  if (GetParentFont()) {
    // The update scope groups the font changes into one update.
    TUpdateScope update(this);
    FBandCaptionFont->Assign(GetFont());
    FHeaderCaptionFont->Assign(GetFont());
    FPreviewTextFont->SetName(GetFont()->GetName());
    FPreviewTextFont->SetSize(GetFont()->GetSize());
    FPreviewTextFont->SetStyle(GetFont()->GetStyle());
    FPreviewTextFont->SetColor(clBlue);
  }
  LayoutChanged();
}

void TCustomzmTreeList::CMCursorChanged(TMessage& Message) {
  inherited::WndProc(Message);
  // Cursor changes made while FCursorChanging is set are not recorded as the rest cursor.
  if (!FCursorChanging) FRestCursor = GetCursor();
}

void TCustomzmTreeList::CMSysColorChange(TMessage& Message) {
  inherited::WndProc(Message);
  // The expand button glyphs are built again with the new system colours.
  CreateExpandButtonGlyphs();
}
