// Window placement: SetWindowPos and ShowWindow, rectangles, coordinate mapping, hit testing,
// window regions and the visible region a window draws into.
#include <algorithm>
#include <map>

#include "platform/os/Backend.h"
#include "platform/os/Gdi.h"
#include "platform/os/WinInternal.h"

namespace {

TRect OffsetRect(TRect r, int dx, int dy) { return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }

// Each coordinate is cut to 16 bits, so a negative screen position such as -5 is packed as the
// word 0xFFFB, which a receiver that reads the words as signed gets back as -5.
LPARAM PackPoint(TPoint p) { return MAKELPARAM(static_cast<WORD>(p.X), static_cast<WORD>(p.Y)); }

// The window's shape in its parent's client coordinates (the screen for top-level windows).
TRegionData ShapeInParent(const TWindowRec* w) {
  // Without a region the shape is simply the rectangle. A region is held in window coordinates, so
  // it is first cut to the window's own bounds and then shifted by the window's position. For
  // example, a region reaching x=150 in a 100-pixel-wide window keeps only 0..100.
  if (!w->HasRegion) return TRegionData(w->Rect);
  TRegionData r = w->Region.Intersect(TRegionData(Rect(0, 0, w->Rect.Width(), w->Rect.Height())));
  r.Offset(w->Rect.Left, w->Rect.Top);
  return r;
}

// A child's Rect is relative to its parent's client area, so the parent's surface offset and
// client origin are added. A top-level Rect is in screen coordinates, so its own origin is taken
// away. A top-level at (200,100) of size 300x200 thus becomes (0,0,300,200).
TRegionData ShapeInSurface(const TWindowRec* w) {
  TRegionData r = ShapeInParent(w);
  if (w->Parent) {
    TPoint o = SurfaceOffset(w->Parent);
    r.Offset(o.X + w->Parent->Client.Left, o.Y + w->Parent->Client.Top);
  } else {
    r.Offset(-w->Rect.Left, -w->Rect.Top);
  }
  return r;
}

bool Overlap(const TRect& a, const TRect& b) {
  // Rectangles that only share an edge, such as a.Right == b.Left, do not count as overlapping.
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// The union of the shapes (surface coordinates) of the visible windows among `list[0, count)`
// that meet `near` (parent client coordinates; null: all): plain rectangles merge in one step.
TRegionData ShapesNear(const std::vector<TWindowRec*>& list, size_t count, const TRect* near) {
  // Plain rectangles are collected and merged with a single FromRects call. Only shaped windows
  // need a union each.
  std::vector<TRect> rects;
  TRegionData shaped;
  // An empty range returns before list[0] is read, which would otherwise be out of range or be the
  // window itself when it is first among its siblings.
  if (count == 0) return shaped;
  // Every entry is taken to share list[0]'s parent, so the offset into surface coordinates is
  // worked out once for all of them.
  const TWindowRec* parent = list[0]->Parent;
  TPoint po = SurfaceOffset(parent);
  TPoint o{po.X + parent->Client.Left, po.Y + parent->Client.Top};
  for (size_t i = 0; i < count; ++i) {
    TWindowRec* s = list[i];
    // `near` is compared with the unshifted Rect, so it must be in the parent's client
    // coordinates, not surface coordinates.
    if (!s->Visible() || (near && !Overlap(s->Rect, *near))) continue;
    if (s->HasRegion)
      shaped = shaped.Union(ShapeInSurface(s));
    else
      rects.push_back({s->Rect.Left + o.X, s->Rect.Top + o.Y, s->Rect.Right + o.X, s->Rect.Bottom + o.Y});
  }
  return rects.empty() ? shaped : TRegionData::FromRects(rects).Union(shaped);
}

TRegionData SiblingsAbove(const TWindowRec* w) {
  if (!w->Parent) return TRegionData();
  auto& siblings = w->Parent->Children;
  // The index of `w` is the count of siblings ahead of it in Children. Those are the ones treated
  // as above it, the same order hit testing walks. A first child has none and gets an empty
  // region.
  size_t above = static_cast<size_t>(std::find(siblings.begin(), siblings.end(), w) - siblings.begin());
  return ShapesNear(siblings, above, &w->Rect);
}

// Declared ahead because HitWindow and HitInChildren call each other.
TWindowRec* HitWindow(TWindowRec* w, TPoint screen, LRESULT& ht);

TWindowRec* HitInChildren(TWindowRec* parent, TPoint screen, LRESULT& ht) {
  // Children are clipped to the parent's client area, so a point outside it cannot hit any of
  // them.
  if (!ClientScreenRect(parent).Contains(screen)) return nullptr;
  // Handles are copied first because the WM_NCHITTEST sent while recursing may create or destroy
  // windows. Each handle is looked up again before use.
  std::vector<HWND> children;
  for (TWindowRec* c : parent->Children) children.push_back(c->Handle);
  for (HWND h : children) {
    TWindowRec* c = FindWindowRec(h);
    if (!c || !c->Visible() || !WindowContainsScreenPoint(c, screen)) continue;
    if (!c->Enabled()) return nullptr;  // a disabled child leaves the input to its parent
    // A child whose hit test answers HTTRANSPARENT yields null here, so the search goes on to the
    // next sibling in the list.
    if (TWindowRec* hit = HitWindow(c, screen, ht)) return hit;
  }
  return nullptr;
}

TWindowRec* HitWindow(TWindowRec* w, TPoint screen, LRESULT& ht) {
  // The handle is kept because hit testing the children may destroy `w`. The deepest window is
  // tried first, and the window itself answers only when no child takes the point. `ht` keeps the
  // code of the window returned.
  HWND h = w->Handle;
  if (TWindowRec* hit = HitInChildren(w, screen, ht)) return hit;
  if (!(w = FindWindowRec(h))) return nullptr;
  ht = SendTo(w, WM_NCHITTEST, 0, PackPoint(screen));
  return ht == HTTRANSPARENT || !FindWindowRec(h) ? nullptr : w;
}

bool IsTopMost(const TWindowRec* w) { return (w->ExStyle & WS_EX_TOPMOST) != 0; }

// Moves a top-level window into the top-most band or out of it; the window manager is told.
void SetTopMost(TWindowRec* w, bool topmost) {
  // No change of band means no call to the backend.
  if (IsTopMost(w) == topmost) return;
  w->ExStyle = topmost ? w->ExStyle | WS_EX_TOPMOST : w->ExStyle & ~WS_EX_TOPMOST;
  Backend().SetNativeTopMost(w->Handle, topmost);
}

// Owned windows stay above their owner. An owner that changed band (made top-most, or no longer)
// takes the windows it owns along, and theirs; a top-most popup of a plain window stays top-most.
void KeepOwnedAbove(TWindowRec* w, bool bandChanged) {
  // The owned windows are gathered first, because InsertIntoZOrder reorders TopLevels and would
  // upset a loop over it.
  std::vector<TWindowRec*> owned;
  for (TWindowRec* t : WinState().TopLevels)
    if (t->Owner == w) owned.push_back(t);
  // Each owned window is placed at HWND_TOP in turn. Going from last to first, the one listed
  // first is inserted last and so ends up on top.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    // An owned window changes band only when its owner changed band and the two now differ. A
    // top-most popup of an owner that stayed plain therefore keeps its band.
    const bool follows = bandChanged && IsTopMost(*it) != IsTopMost(w);
    if (follows) SetTopMost(*it, IsTopMost(w));
    InsertIntoZOrder(*it, HWND_TOP);
    // Only a window that switched band passes the switch on to the windows it owns in turn.
    if (follows) KeepOwnedAbove(*it, true);
  }
}

void ApplyZOrder(TWindowRec* w, HWND after) {
  // A child is only reordered among its siblings. Bands and owners concern top-level windows only.
  if (w->Parent) {
    InsertIntoZOrder(w, after);
    return;
  }
  const bool wasTopMost = IsTopMost(w);
  // The band is switched before inserting, and the change is judged by comparing the band before
  // and after.
  if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) SetTopMost(w, after == HWND_TOPMOST);
  InsertIntoZOrder(w, after);
  KeepOwnedAbove(w, IsTopMost(w) != wasTopMost);
}

void InvalidateInParent(TWindowRec* w, const TRect& rectInParent) {
  if (!w->Parent) return;
  InvalidateWindowArea(w->Parent, TRegionData(rectInParent), true, true);
}

// The parent and the siblings repaint what the window no longer covers.
void ExposeInParent(TWindowRec* w, const TRect& oldRect, bool stillShowing) {
  // Both rectangles are in the parent's client coordinates. Moving from (0,0,100,100) to
  // (50,0,150,100) exposes the strip (0,0,50,100). A hidden window exposes all of its old
  // rectangle.
  if (!w->Parent) return;
  TRegionData exposed(oldRect);
  if (stillShowing) exposed = exposed.Subtract(TRegionData(w->Rect));
  if (!exposed.IsEmpty()) InvalidateWindowArea(w->Parent, exposed, true, true);
}

// A resized window keeps its contents unless its class redraws on that change of size.
void RepaintResized(TWindowRec* w, const TRect& oldRect) {
  // A window without a class counts as having no redraw bits.
  UINT cls = w->Class ? w->Class->Style : 0;
  bool widthChanged = oldRect.Width() != w->Rect.Width(), heightChanged = oldRect.Height() != w->Rect.Height();
  if (((cls & CS_HREDRAW) && widthChanged) || ((cls & CS_VREDRAW) && heightChanged)) {
    WindowShownOrMoved(w);
    return;
  }
  // The frame is always redrawn after a size change, even when the client keeps its contents.
  w->NcPaintNeeded = true;
  // The old client size is the old window size less the current frame thickness. With a 200x150
  // window, a 180x120 client and an old width of 160, the old client is 140x120, and only the
  // strip x=140..180 is invalidated.
  TRegionData fresh = TRegionData(Rect(0, 0, w->Client.Width(), w->Client.Height()))
                          .Subtract(TRegionData(Rect(0, 0, oldRect.Width() - (w->Rect.Width() - w->Client.Width()),
                                                     oldRect.Height() - (w->Rect.Height() - w->Client.Height()))));
  InvalidateWindowArea(w, fresh, true, true);
}

bool SameSize(const TRect& a, const TRect& b) { return a.Width() == b.Width() && a.Height() == b.Height(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Geometry helpers

TPoint WindowOrigin(const TWindowRec* w) {
  // A top-level Rect is already in screen coordinates. A child's origin is built up through each
  // parent's client origin.
  if (!w->Parent) return w->Rect.TopLeft();
  TPoint p = ClientOrigin(w->Parent);
  return {p.X + w->Rect.Left, p.Y + w->Rect.Top};
}

TPoint ClientOrigin(const TWindowRec* w) {
  TPoint p = WindowOrigin(w);
  // Client is held in window coordinates, so it is offset from the window origin.
  return {p.X + w->Client.Left, p.Y + w->Client.Top};
}

TRect WindowScreenRect(const TWindowRec* w) {
  TPoint p = WindowOrigin(w);
  return Bounds(p.X, p.Y, w->Rect.Width(), w->Rect.Height());
}

TRect ClientScreenRect(const TWindowRec* w) {
  TPoint p = ClientOrigin(w);
  return Bounds(p.X, p.Y, w->Client.Width(), w->Client.Height());
}

TPoint SurfaceOffset(const TWindowRec* w) {
  const TWindowRec* top = w;
  while (top->Parent) top = top->Parent;
  TPoint o = WindowOrigin(w);
  // The result is relative to the top-level window's origin, which is the coordinate space of the
  // shared surface. A top-level window gets (0,0).
  return {o.X - top->Rect.Left, o.Y - top->Rect.Top};
}

bool WindowContainsScreenPoint(const TWindowRec* w, TPoint screen) {
  TRect r = WindowScreenRect(w);
  if (!r.Contains(screen)) return false;
  // The rectangle test comes first. The region is tested in window coordinates.
  return !w->HasRegion || w->Region.Contains({screen.X - r.Left, screen.Y - r.Top});
}

TRegionData VisibleRegion(TWindowRec* w, bool clientArea, bool clipChildren, bool clipSiblings) {
  // A window that is hidden itself, or under a hidden ancestor, draws nowhere.
  if (!IsVisibleChain(w)) return TRegionData();
  TPoint o = SurfaceOffset(w);
  TRect area = clientArea ? OffsetRect(w->Client, o.X, o.Y) : Bounds(o.X, o.Y, w->Rect.Width(), w->Rect.Height());
  TRegionData rgn = ShapeInSurface(w).Intersect(TRegionData(area));
  if (clipSiblings) rgn = rgn.Subtract(SiblingsAbove(w));
  // Each ancestor cuts the region to its client area and to its own region, if it has one.
  for (TWindowRec* c = w; c->Parent; c = c->Parent) {
    TWindowRec* p = c->Parent;
    TPoint po = SurfaceOffset(p);
    rgn = rgn.Intersect(TRegionData(OffsetRect(p->Client, po.X, po.Y)));
    if (p->HasRegion) rgn = rgn.Intersect(ShapeInSurface(p));
    // `w`'s own siblings are governed by the clipSiblings argument. Ancestors clip theirs only
    // when their style asks for it.
    if (c != w && (c->Style & WS_CLIPSIBLINGS)) rgn = rgn.Subtract(SiblingsAbove(c));
  }
  if (clipChildren && !w->Children.empty())
    rgn = rgn.Subtract(ShapesNear(w->Children, w->Children.size(), nullptr));
  TWindowRec* top = TopLevelOf(w);
  // The result never reaches past the top-level surface.
  return rgn.Intersect(TRegionData(Rect(0, 0, top->Rect.Width(), top->Rect.Height())));
}

void RecalcClientRect(TWindowRec* w, const TRect& oldRect, WINDOWPOS* pos) {
  NCCALCSIZE_PARAMS params;
  params.rgrc[0] = w->Rect;
  params.rgrc[1] = oldRect;
  // The old client rectangle is given in parent coordinates, like the two window rectangles.
  params.rgrc[2] = OffsetRect(w->Client, oldRect.Left, oldRect.Top);
  params.lppos = pos;
  HWND h = w->Handle;
  // At creation the procedure gets the bare rectangle; later the old and new placements.
  SendTo(w, WM_NCCALCSIZE, pos ? TRUE : FALSE, reinterpret_cast<LPARAM>(pos ? static_cast<void*>(&params) : &params.rgrc[0]));
  // The procedure may have destroyed the window while handling WM_NCCALCSIZE.
  if (!(w = FindWindowRec(h))) return;
  // The answer returns to window coordinates and is clamped inside the window with a non-negative
  // size. A rectangle 10 pixels wider than the window has its Right cut back to the window's
  // width.
  TRect c = OffsetRect(params.rgrc[0], -w->Rect.Left, -w->Rect.Top);
  c.Left = std::clamp(c.Left, 0, w->Rect.Width());
  c.Top = std::clamp(c.Top, 0, w->Rect.Height());
  c.Right = std::clamp(c.Right, c.Left, w->Rect.Width());
  c.Bottom = std::clamp(c.Bottom, c.Top, w->Rect.Height());
  w->Client = c;
}

TWindowRec* WindowAtPoint(TPoint screen, LRESULT& hitCode) {
  hitCode = HTNOWHERE;
  // Where the window system shows the pointer on another program's window, ours under it is hidden.
  if (WinState().PointerAway && screen == WinState().CursorPos) return nullptr;
  std::vector<HWND> tops;
  for (TWindowRec* t : WinState().TopLevels) tops.push_back(t->Handle);
  // Top-level windows are tried in list order and the first that takes the point wins. The handles
  // are copied because hit test messages may change the list.
  for (HWND h : tops) {
    TWindowRec* t = FindWindowRec(h);
    if (!t || !t->Visible() || t->Minimized || !WindowContainsScreenPoint(t, screen)) continue;
    // A disabled top-level window is returned itself with HTERROR, and its children are not
    // searched.
    if (!t->Enabled()) {
      hitCode = HTERROR;
      return t;
    }
    if (TWindowRec* hit = HitWindow(t, screen, hitCode)) return hit;
  }
  // A failed HitWindow may have left a code behind, so it is cleared.
  hitCode = HTNOWHERE;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Placement

BOOL SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w) return FALSE;
  // Show and hide flags that would change nothing are dropped, so that later steps do not repaint,
  // tell the backend or activate for them.
  if ((flags & SWP_SHOWWINDOW) && w->Visible()) flags &= ~SWP_SHOWWINDOW;
  if ((flags & SWP_HIDEWINDOW) && !w->Visible()) flags &= ~SWP_HIDEWINDOW;
  bool specialAfter = insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM || insertAfter == HWND_TOPMOST ||
                      insertAfter == HWND_NOTOPMOST;
  // An unknown window, or the window itself, as insertAfter means the z-order is left alone.
  if (!specialAfter && (!FindWindowRec(insertAfter) || insertAfter == wnd)) flags |= SWP_NOZORDER;
  WINDOWPOS wp;
  wp.hwnd = wnd;
  wp.hwndInsertAfter = insertAfter;
  // With SWP_NOMOVE or SWP_NOSIZE, the current values are filled in so WM_WINDOWPOSCHANGING sees
  // the real placement.
  wp.x = (flags & SWP_NOMOVE) ? w->Rect.Left : x;
  wp.y = (flags & SWP_NOMOVE) ? w->Rect.Top : y;
  wp.cx = (flags & SWP_NOSIZE) ? w->Rect.Width() : cx;
  wp.cy = (flags & SWP_NOSIZE) ? w->Rect.Height() : cy;
  wp.flags = flags;
  if (!(flags & SWP_NOSENDCHANGING)) {
    SendTo(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = FindWindowRec(wnd))) return FALSE;
    // The procedure may rewrite both the placement and the flags, so the flags are read back.
    flags = wp.flags;
  }
  bool wasShowing = IsVisibleChain(w);
  TRect oldRect = w->Rect;
  TRect oldClient = w->Client;
  // Negative sizes become 0. The flags are applied again because the procedure may have changed
  // them.
  TRect newRect = Bounds(wp.x, wp.y, std::max(0, wp.cx), std::max(0, wp.cy));
  if (flags & SWP_NOMOVE) newRect = Bounds(oldRect.Left, oldRect.Top, newRect.Width(), newRect.Height());
  if (flags & SWP_NOSIZE) newRect = Bounds(newRect.Left, newRect.Top, oldRect.Width(), oldRect.Height());
  bool moved = newRect.TopLeft() != oldRect.TopLeft();
  bool sized = !SameSize(newRect, oldRect);
  w->Rect = newRect;
  // A pure move keeps Client unchanged, since Client is in window coordinates.
  if (sized || (flags & SWP_FRAMECHANGED)) {
    RecalcClientRect(w, oldRect, &wp);
    if (!(w = FindWindowRec(wnd))) return FALSE;
  }
  bool zordered = !(flags & SWP_NOZORDER);
  if (zordered) ApplyZOrder(w, wp.hwndInsertAfter);
  if (flags & SWP_SHOWWINDOW) w->Style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->Style &= ~WS_VISIBLE;
  bool showing = IsVisibleChain(w);

  // Only top-level windows have a surface and a native window to move or show.
  if (!w->Parent) {
    EnsureSurface(w);
    if (moved || sized) Backend().MoveNative(wnd, w->Rect);
    if (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))
      Backend().ShowNative(wnd, w->Visible(), !(flags & SWP_NOACTIVATE) && !(w->ExStyle & WS_EX_NOACTIVATE));
  }
  if (!(flags & SWP_NOREDRAW)) {
    if (wasShowing && (moved || sized || !showing)) ExposeInParent(w, oldRect, showing);
    // A full repaint happens when the window is shown, its frame changes, or a child is moved or
    // reordered. A top-level window that is only resized repaints just its new parts.
    bool whole = (flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)) || (w->Parent && (moved || zordered));
    if (showing && whole)
      WindowShownOrMoved(w);
    else if (showing && sized)
      RepaintResized(w, oldRect);
  }
  RefreshOpenDCs();
  if (flags & SWP_HIDEWINDOW) {
    // Hiding a top-level window passes activation to another window.
    if (!w->Parent) ActivateNextWindow(w);
    if (!(w = FindWindowRec(wnd))) return TRUE;
  }
  if (!w->Parent && w->Visible() && !(flags & SWP_NOACTIVATE) && !(w->ExStyle & WS_EX_NOACTIVATE) &&
      ((flags & SWP_SHOWWINDOW) || zordered))
    ActivateWindow(w, false);
  if (!(w = FindWindowRec(wnd))) return TRUE;
  // WM_WINDOWPOSCHANGED reports the final placement, not the one requested.
  wp.x = w->Rect.Left;
  wp.y = w->Rect.Top;
  wp.cx = w->Rect.Width();
  wp.cy = w->Rect.Height();
  bool clientMoved = moved || oldClient.TopLeft() != w->Client.TopLeft();
  // SWP_NOCLIENTMOVE is set when neither the window nor the client's offset inside it moved.
  // SWP_NOCLIENTSIZE is set when the client kept its size.
  wp.flags = flags | (clientMoved ? 0 : SWP_NOCLIENTMOVE) | (SameSize(oldClient, w->Client) ? SWP_NOCLIENTSIZE : 0);
  SendTo(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return TRUE;
}

BOOL MoveWindow(HWND wnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(wnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

namespace {

// One queued call of DeferWindowPos, kept until EndDeferWindowPos.
struct TDeferredPos {
  HWND Wnd, After;
  int X, Y, Cx, Cy;
  UINT Flags;
};

std::map<HDWP, std::vector<TDeferredPos>>& DeferredPositions() {
  static std::map<HDWP, std::vector<TDeferredPos>> pending;
  return pending;
}

}  // namespace

HDWP BeginDeferWindowPos(int expectedCount) {
  // Handles are counter values that step by 4 and are used only as map keys.
  static uintptr_t next = 0x40000;
  if (expectedCount < 0) return nullptr;
  auto h = reinterpret_cast<HDWP>(next += 4);
  // The reservation is capped at 1024 entries. A count of 0 reserves nothing.
  DeferredPositions()[h].reserve(static_cast<size_t>(std::min(expectedCount, 1024)));
  return h;
}

HDWP DeferWindowPos(HDWP info, HWND wnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  auto& pending = DeferredPositions();
  auto it = pending.find(info);
  if (it == pending.end()) return nullptr;
  if (!FindWindowRec(wnd)) {  // a bad window ends the whole batch, as on the platform
    pending.erase(it);
    return nullptr;
  }
  it->second.push_back({wnd, insertAfter, x, y, cx, cy, flags});
  return info;
}

BOOL EndDeferWindowPos(HDWP info) {
  auto& pending = DeferredPositions();
  auto it = pending.find(info);
  if (it == pending.end()) return FALSE;
  // The batch is taken out and erased before it runs, so calls made during SetWindowPos no longer
  // find it. Entries run in queued order, each on its own, and the result is TRUE whatever they
  // return.
  std::vector<TDeferredPos> batch = std::move(it->second);
  pending.erase(it);
  for (const TDeferredPos& p : batch) SetWindowPos(p.Wnd, p.After, p.X, p.Y, p.Cx, p.Cy, p.Flags);
  return TRUE;
}

// The zero position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE.
BOOL BringWindowToTop(HWND wnd) { return SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

namespace {

void SendSizeState(TWindowRec* w, WPARAM state) {
  // Width and height are each packed into 16 bits, width in the low word.
  SendTo(w, WM_SIZE, state, MAKELPARAM(static_cast<WORD>(w->Client.Width()), static_cast<WORD>(w->Client.Height())));
}

BOOL ShowWindowState(TWindowRec* w, int cmd, bool wasVisible) {
  HWND h = w->Handle;
  switch (cmd) {
    case SW_MAXIMIZE: {
      // NormalRect is saved only from a window that is not already maximised, so maximising twice
      // keeps the first normal placement.
      if (!w->Maximized) w->NormalRect = w->Rect;
      const bool wasMin = w->Minimized;
      if (wasMin) Backend().MinimizeNative(h, false);
      w->Maximized = true;
      w->Minimized = false;
      Backend().MaximizeNative(h, true);
      TRect work = Backend().WorkArea();
      if (!wasVisible) SendTo(w, WM_SHOWWINDOW, TRUE, 0);
      if (FindWindowRec(h))
        SetWindowPos(h, HWND_TOP, work.Left, work.Top, work.Width(), work.Height(), SWP_SHOWWINDOW | SWP_FRAMECHANGED);
      // A window minimised from maximised keeps its size: it learns it is no longer minimised.
      if (wasMin && (w = FindWindowRec(h))) SendSizeState(w, SIZE_MAXIMIZED);
      break;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      // Minimising leaves Rect unchanged. Only the state, the backend and WM_SIZE change.
      w->Minimized = true;
      Backend().MinimizeNative(h, true);
      if (!wasVisible) {
        SendTo(w, WM_SHOWWINDOW, TRUE, 0);
        if (FindWindowRec(h)) SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      if ((w = FindWindowRec(h))) SendSizeState(w, SIZE_MINIMIZED);
      // An active window passes activation on when it is minimised.
      if ((w = FindWindowRec(h)) && WinState().Active == h) ActivateNextWindow(w);
      break;
    default: {  // SW_RESTORE
      bool wasMax = w->Maximized;
      if (w->Minimized) Backend().MinimizeNative(h, false);
      w->Minimized = false;
      w->Maximized = false;
      if (wasMax) Backend().MaximizeNative(h, false);
      if (!wasVisible) SendTo(w, WM_SHOWWINDOW, TRUE, 0);
      if (!FindWindowRec(h)) break;
      // Restoring from maximised returns to NormalRect. Otherwise the window is only shown and
      // raised.
      if (wasMax)
        SetWindowPos(h, HWND_TOP, w->NormalRect.Left, w->NormalRect.Top, w->NormalRect.Width(), w->NormalRect.Height(),
                     SWP_SHOWWINDOW | SWP_FRAMECHANGED);
      else
        SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
      if ((w = FindWindowRec(h))) SendSizeState(w, SIZE_RESTORED);
      break;
    }
  }
  // The result is whether the window was visible before the call.
  return wasVisible ? TRUE : FALSE;
}

}  // namespace

BOOL ShowWindow(HWND wnd, int cmd) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w) return FALSE;
  bool wasVisible = w->Visible();
  bool child = w->Parent != nullptr;
  switch (cmd) {
    case SW_HIDE:
      // Hiding a window that is already hidden does nothing and returns FALSE.
      if (!wasVisible) return FALSE;
      SendTo(w, WM_SHOWWINDOW, FALSE, 0);
      if (FindWindowRec(wnd))
        SetWindowPos(wnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return TRUE;
    case SW_SHOWMAXIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_RESTORE:
      // Minimise, maximise and restore apply only to top-level windows. For a child they act as a
      // plain show.
      if (!child) return ShowWindowState(w, cmd, wasVisible);
      [[fallthrough]];
    default: {
      // A child is never activated or raised by ShowWindow.
      bool noActivate = cmd == SW_SHOWNOACTIVATE || cmd == SW_SHOWNA || child;
      // SW_SHOWNORMAL on a minimised or maximised top-level window restores it.
      if (!child && (w->Minimized || w->Maximized) && cmd == SW_SHOWNORMAL) return ShowWindowState(w, SW_RESTORE, wasVisible);
      // A visible window that should not be activated needs nothing further.
      if (wasVisible && noActivate) return TRUE;
      if (!wasVisible) {
        SendTo(w, WM_SHOWWINDOW, TRUE, 0);
        if (!FindWindowRec(wnd)) return FALSE;
      }
      UINT flags = SWP_NOMOVE | SWP_NOSIZE | (wasVisible ? 0 : SWP_SHOWWINDOW);
      if (noActivate) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
      SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, flags);
      return wasVisible ? TRUE : FALSE;
    }
  }
}

BOOL GetWindowRect(HWND wnd, LPRECT rect) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w || !rect) return FALSE;
  *rect = WindowScreenRect(w);
  return TRUE;
}

BOOL GetClientRect(HWND wnd, LPRECT rect) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w || !rect) return FALSE;
  *rect = Rect(0, 0, w->Client.Width(), w->Client.Height());
  return TRUE;
}

BOOL GetWindowPlacement(HWND wnd, WINDOWPLACEMENT* placement) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w || !placement) return FALSE;
  // SetWindowPlacement accepts only this same length value.
  placement->length = 44;
  placement->flags = 0;
  // Hidden comes first, then minimised, then maximised.
  placement->showCmd = !w->Visible() ? SW_HIDE : w->Minimized ? SW_SHOWMINIMIZED : w->Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  // While minimised or maximised, the normal position is the one saved in NormalRect.
  placement->rcNormalPosition = w->Maximized || w->Minimized ? w->NormalRect : w->Rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND wnd, const WINDOWPLACEMENT* placement) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w || !placement || placement->length != 44) return FALSE;
  const RECT& r = placement->rcNormalPosition;
  // NormalRect is always stored. The window moves there now only if it is in the normal state, and
  // then showCmd is applied.
  w->NormalRect = r;
  if (!w->Maximized && !w->Minimized)
    SetWindowPos(wnd, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  if (FindWindowRec(wnd)) ShowWindow(wnd, static_cast<int>(placement->showCmd));
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  // Measures the frame with the default non-client calculation of a large window.
  TRect outer = Rect(0, 0, 1000, 1000);
  TRect inner = DefaultClientRect(style, exStyle, outer);
  rect->Left -= inner.Left - outer.Left;
  rect->Top -= inner.Top - outer.Top;
  rect->Right += outer.Right - inner.Right;
  rect->Bottom += outer.Bottom - inner.Bottom;
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Coordinates

BOOL ClientToScreen(HWND wnd, LPPOINT point) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w || !point) return FALSE;
  TPoint o = ClientOrigin(w);
  point->X += o.X;
  point->Y += o.Y;
  return TRUE;
}

BOOL ScreenToClient(HWND wnd, LPPOINT point) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w || !point) return FALSE;
  TPoint o = ClientOrigin(w);
  point->X -= o.X;
  point->Y -= o.Y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  TWindowRec* f = FindWindowRec(from);
  TWindowRec* t = FindWindowRec(to);
  // A null handle means the screen, with origin (0,0). A non-null handle that is unknown fails
  // with 0.
  if ((from && !f) || (to && !t)) return 0;
  TPoint of = f ? ClientOrigin(f) : TPoint{};
  TPoint ot = t ? ClientOrigin(t) : TPoint{};
  int dx = of.X - ot.X;
  int dy = of.Y - ot.Y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].X += dx;
    points[i].Y += dy;
  }
  // The offset is returned with dx in the low word and dy in the high word. Mapping from a client
  // origin of (100,50) to (30,20) gives dx=70 and dy=30, even when `points` is null.
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

int MapWindowPoints(HWND from, HWND to, LPRECT rect) {
  if (!rect) return 0;
  // A rectangle is mapped through its two corners.
  TPoint pts[2] = {rect->TopLeft(), rect->BottomRight()};
  int r = MapWindowPoints(from, to, pts, 2);
  *rect = Rect(pts[0].X, pts[0].Y, pts[1].X, pts[1].Y);
  return r;
}

HWND WindowFromPoint(POINT screen) {
  LRESULT ht;
  TWindowRec* w = WindowAtPoint(screen, ht);
  return w ? w->Handle : nullptr;
}

HWND ChildWindowFromPointEx(HWND parent, POINT client, UINT flags) {
  TWindowRec* p = FindWindowRec(parent);
  if (!p) return nullptr;
  TPoint screen{client.X + ClientOrigin(p).X, client.Y + ClientOrigin(p).Y};
  // The point is tested against the parent's whole window rectangle, not only its client area.
  if (!WindowScreenRect(p).Contains(screen)) return nullptr;
  // Only direct children are tested, in Children order, and the first that contains the point
  // wins. With none, the parent itself is returned.
  for (TWindowRec* c : p->Children) {
    if ((flags & CWP_SKIPINVISIBLE) && !c->Visible()) continue;
    if ((flags & CWP_SKIPDISABLED) && !c->Enabled()) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->ExStyle & WS_EX_TRANSPARENT)) continue;
    if (WindowContainsScreenPoint(c, screen)) return c->Handle;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT client) { return ChildWindowFromPointEx(parent, client, CWP_ALL); }

// ---------------------------------------------------------------------------------------------
// Window regions

int SetWindowRgn(HWND wnd, HRGN rgn, BOOL redraw) {
  TWindowRec* w = FindWindowRec(wnd);
  const TRegionData* data = rgn ? RegionFromHandle(rgn) : nullptr;
  // A handle that does not resolve to a region fails without being deleted. A null handle removes
  // the window's region.
  if (!w || (rgn && !data)) return 0;
  bool showing = IsVisibleChain(w);
  // The area under the old shape is invalidated in the parent before the shape changes.
  if (showing && redraw && w->Parent) InvalidateInParent(w, w->Rect);
  w->HasRegion = data != nullptr;
  w->Region = data ? *data : TRegionData();
  // The region's data is copied, and the handle passed in is then deleted.
  if (rgn) DeleteObject(rgn);
  if (showing && redraw) WindowShownOrMoved(w);
  return 1;
}

int GetWindowRgn(HWND wnd, HRGN rgn) {
  TWindowRec* w = FindWindowRec(wnd);
  // Without a window region this fails, and the caller's region is left alone.
  if (!w || !w->HasRegion || !SetRegionHandleData(rgn, w->Region)) return ERROR;
  // The answer depends on how many rectangles the region holds: none, one, or more.
  return w->Region.IsEmpty() ? NULLREGION : w->Region.RectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// ---------------------------------------------------------------------------------------------
// Layered windows

BOOL SetLayeredWindowAttributes(HWND wnd, COLORREF key, BYTE alpha, DWORD flags) {
  TWindowRec* w = FindWindowRec(wnd);
  // Only layered top-level windows are accepted, and any flag bits other than LWA_COLORKEY and
  // LWA_ALPHA are refused.
  if (!w || w->Parent || !(w->ExStyle & WS_EX_LAYERED) || (flags & ~(LWA_COLORKEY | LWA_ALPHA))) return FALSE;
  w->LayerKey = key;
  w->LayerAlpha = alpha;
  w->LayerFlags = flags;
  // The backend gets the alpha only when LWA_ALPHA is set, and 255 otherwise. The colour key is
  // only stored.
  Backend().SetNativeOpacity(wnd, (flags & LWA_ALPHA) ? alpha : 255);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND wnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  TWindowRec* w = FindWindowRec(wnd);
  // Each output pointer may be null, and that value is then skipped.
  if (!w || !(w->ExStyle & WS_EX_LAYERED)) return FALSE;
  if (key) *key = w->LayerKey;
  if (alpha) *alpha = w->LayerAlpha;
  if (flags) *flags = w->LayerFlags;
  return TRUE;
}
