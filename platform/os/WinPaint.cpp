// The painting protocol: update regions, WM_PAINT/WM_NCPAINT/WM_ERASEBKGND, window and client
// device contexts over the top-level surface, and scrolling of window contents.
#include <algorithm>
#include <map>

#include "platform/os/Backend.h"
#include "platform/os/Gdi.h"
#include "platform/os/WinInternal.h"

namespace {

// The cap is in device pixels. EnsureSurface divides it by the scale, so at scale 2 a surface is
// at most 4096 logical pixels a side.
constexpr int kMaxSurfaceSide = 8192;  // 256 MiB at most for a top-level window

// Bookkeeping for one open DC. Area grows to cover everything the DC could have changed, and
// ReleaseDC marks that area dirty.
struct TDCRec {
  HWND Wnd = nullptr;
  DWORD Flags = 0;
  bool Paint = false;  // paint DCs keep the clip of their update region
  TRect Area;          // what the DC can change: its clip's bounds in its surface's units
};

// Entries are added by GetDCEx and BeginPaint and removed by ReleaseDC.
std::map<HDC, TDCRec>& OpenDCs() {
  static std::map<HDC, TDCRec> dcs;
  return dcs;
}

constexpr uint32_t kScreenPixel = 0x00808080;  // what the screen's DCs read where none drew

// The screen's DCs share one surface while any of them is open; the last one released frees it.
// Its pixels are made only when one of them draws or reads: measuring needs none.
std::weak_ptr<TSurface>& SharedScreenSurface() {
  static std::weak_ptr<TSurface> screen;
  return screen;
}

// The shared surface is reused while any holder keeps it and the screen size still matches.
// Otherwise a fresh one takes its place in the weak reference, and DCs already holding the old one
// keep it.
PSurface ScreenSurface() {
  TRect r = Backend().ScreenRect();
  PSurface screen = SharedScreenSurface().lock();
  if (!screen || screen->Width != r.Width() || screen->Height != r.Height()) {
    screen = std::make_shared<TSurface>(TSurface::Deferred(r.Width(), r.Height(), kScreenPixel));
    SharedScreenSurface() = screen;
  }
  return screen;
}

// An empty region is NULLREGION, one rectangle is SIMPLEREGION, and anything more is
// COMPLEXREGION.
int RegionKind(const TRegionData& r) { return r.IsEmpty() ? NULLREGION : r.RectCount() == 1 ? SIMPLEREGION : COMPLEXREGION; }

// The client area in its own coordinates, so its origin is always (0, 0).
TRect ClientBox(const TWindowRec* w) { return Rect(0, 0, w->Client.Width(), w->Client.Height()); }

// GetDCEx clips as its flags say; GetDC and GetWindowDC add the window's clipping styles.
DWORD StyleClipFlags(const TWindowRec* w) {
  return ((w->Style & WS_CLIPCHILDREN) ? DCX_CLIPCHILDREN : 0) | ((w->Style & WS_CLIPSIBLINGS) ? DCX_CLIPSIBLINGS : 0);
}

// A child's shape in its parent's client coordinates.
TRegionData ChildShape(const TWindowRec* c) {
  // A child's region is relative to its window. It is moved into parent client coordinates, then
  // cut to the child's rectangle so a larger region cannot spill past the window.
  if (!c->HasRegion) return TRegionData(c->Rect);
  TRegionData r = c->Region;
  r.Offset(c->Rect.Left, c->Rect.Top);
  return r.Intersect(TRegionData(c->Rect));
}

// The union of the visible children's shapes in the parent's client coordinates.
TRegionData ChildrenShape(const TWindowRec* w) {
  // Plain children are gathered into a single FromRects call; shaped children are unioned one by
  // one.
  std::vector<TRect> rects;
  TRegionData shaped;
  for (TWindowRec* c : w->Children) {
    if (!c->Visible()) continue;
    if (c->HasRegion)
      shaped = shaped.Union(ChildShape(c));
    else
      rects.push_back(c->Rect);
  }
  return rects.empty() ? shaped : TRegionData::FromRects(rects).Union(shaped);
}

// A pending frame counts too, although FindPaintWindow first sends the frames of windows that have
// nothing else pending.
bool NeedsPaint(const TWindowRec* w) { return !w->Update.IsEmpty() || w->InternalPaint || w->NcPaintNeeded; }

// The region is in w's client coordinates. For each child it is shifted by the child's rectangle
// origin plus its client offset: with the child at (10,20) and its client at (2,3), the parent
// point (15,30) becomes (3,7). Erase is dropped only once nothing is left to update.
void ValidateArea(TWindowRec* w, const TRegionData& clientRgn, bool withChildren) {
  w->Update = w->Update.Subtract(clientRgn);
  if (w->Update.IsEmpty()) w->EraseNeeded = false;
  if (!withChildren) return;
  for (TWindowRec* c : w->Children) {
    TRegionData r = clientRgn;
    r.Offset(-(c->Rect.Left + c->Client.Left), -(c->Rect.Top + c->Client.Top));
    ValidateArea(c, r, true);
  }
}

TRegionData AreaOf(TWindowRec* w, const RECT* rect, HRGN rgn) {
  // A region handle takes precedence over a rectangle. An unknown region handle gives an empty
  // area, and with neither one the area is the whole client.
  if (rgn) {
    const TRegionData* data = RegionFromHandle(rgn);
    return data ? *data : TRegionData();
  }
  return TRegionData(rect ? *rect : ClientBox(w));
}

// Sends WM_PAINT directly rather than through the queue, and only to windows whose whole chain is
// visible. The window is looked up again after painting because the proc may destroy it. Child
// handles are snapshotted before recursing, and children are updated even when the parent needed
// nothing.
void UpdateNow(HWND wnd, bool children) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w || !IsVisibleChain(w)) return;
  if (NeedsPaint(w)) SendTo(w, WM_PAINT, 0, 0);
  if (!children || !(w = FindWindowRec(wnd))) return;
  std::vector<HWND> kids;
  for (TWindowRec* c : w->Children) kids.push_back(c->Handle);
  for (HWND c : kids) UpdateNow(c, true);
}

// The frame goes first, with wParam 1 for the whole frame. Then the background is erased through a
// DC clipped to the update region. The window is looked up again after WM_NCPAINT in case it was
// destroyed.
void EraseNow(TWindowRec* w) {
  HWND h = w->Handle;
  if (w->NcPaintNeeded) {
    w->NcPaintNeeded = false;
    SendTo(w, WM_NCPAINT, 1, 0);
    if (!(w = FindWindowRec(h))) return;
  }
  if (!w->EraseNeeded) return;
  w->EraseNeeded = false;
  HDC dc = GetDCEx(h, nullptr, DCX_INTERSECTUPDATE | StyleClipFlags(w));
  if (!dc) return;
  SendTo(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  ReleaseDC(h, dc);
}

// Converts surface coordinates to w's client coordinates.
TRegionData ToClient(TWindowRec* w, TRegionData surfaceRgn) {
  TPoint o = SurfaceOffset(w);
  surfaceRgn.Offset(-(o.X + w->Client.Left), -(o.Y + w->Client.Top));
  return surfaceRgn;
}

// Moves the pixels of a region (surface coordinates) by a logical offset; the surface's scale is
// a whole number, so the offset is a whole number of device pixels.
void CopyPixels(TSurface& s, const TRegionData& dst, int dx, int dy) {
  // Pixels are read from a copy, so overlapping source and destination read the original pixels.
  // With dx = 5 at scale 2, the device pixel at x reads from x - 10. Destination pixels whose
  // source falls off the surface keep their old value.
  TSurface copy = s;
  int ddx = s.ToDevice(dx), ddy = s.ToDevice(dy);
  for (const TRect& band : dst.Rects()) {
    TRect r = s.ToDevice(band);
    for (int y = r.Top; y < r.Bottom; ++y) {
      int sy = y - ddy;
      if (sy < 0 || sy >= s.Height) continue;
      for (int x = r.Left; x < r.Right; ++x) {
        int sx = x - ddx;
        if (sx >= 0 && sx < s.Width) s.Row(y)[x] = copy.Row(sy)[sx];
      }
    }
  }
}

// When a scroll rectangle is given, only children overlapping it move. Handles are snapshotted
// because SetWindowPos can reenter. SWP_NOREDRAW leaves the invalidation to the caller.
void ScrollChildren(TWindowRec* w, const RECT* scroll, int dx, int dy) {
  std::vector<HWND> kids;
  for (TWindowRec* c : w->Children)
    if (!scroll || !TRegionData(*scroll).Intersect(TRegionData(c->Rect)).IsEmpty()) kids.push_back(c->Handle);
  for (HWND h : kids) {
    TWindowRec* c = FindWindowRec(h);
    if (c)
      SetWindowPos(h, nullptr, c->Rect.Left + dx, c->Rect.Top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Update regions

void InvalidateWindowArea(TWindowRec* w, const TRegionData& clientRgn, bool erase, bool withChildren) {
  // The region is in w's client coordinates, and windows with a hidden ancestor are skipped
  // entirely. Under WS_CLIPCHILDREN, the children's shapes are kept out of the parent's update.
  if (!IsVisibleChain(w)) return;
  TRegionData r = clientRgn.Intersect(TRegionData(ClientBox(w)));
  if ((w->Style & WS_CLIPCHILDREN) && !w->Children.empty()) r = r.Subtract(ChildrenShape(w));
  if (!r.IsEmpty()) {
    w->Update = w->Update.Union(r);
    if (erase) w->EraseNeeded = true;
  }
  if (!withChildren) return;
  // An empty region gives empty bounds, so no child passes the quick bounds test below.
  TRect bounds = clientRgn.IsEmpty() ? TRect() : clientRgn.Bounds();
  for (TWindowRec* c : w->Children) {
    if (!c->Visible() || !TRegionData(bounds).Intersects(c->Rect)) continue;
    // The region is cut to the child's shape in parent coordinates and shifted into child window
    // coordinates. Any part outside the child's client marks its frame. It is then shifted again
    // into client coordinates before recursing.
    TRegionData cr = clientRgn.Intersect(ChildShape(c));
    if (cr.IsEmpty()) continue;
    cr.Offset(-c->Rect.Left, -c->Rect.Top);
    if (!cr.Subtract(TRegionData(c->Client)).IsEmpty()) c->NcPaintNeeded = true;
    cr.Offset(-c->Client.Left, -c->Client.Top);
    InvalidateWindowArea(c, cr, erase, true);
  }
}

void InvalidateNonClient(TWindowRec* w) { w->NcPaintNeeded = true; }

// Invalidates the whole client with erase, plus the frame, for the window and every visible
// descendant.
void WindowShownOrMoved(TWindowRec* w) {
  if (!IsVisibleChain(w)) return;
  w->NcPaintNeeded = true;
  w->Update = TRegionData(ClientBox(w));
  w->EraseNeeded = true;
  for (TWindowRec* c : w->Children)
    if (c->Visible()) WindowShownOrMoved(c);
}

// The surface covers the top-level window's whole rectangle, clamped per side; at scale 1.5 the
// limit is 5461. It is rebuilt only when size or scale changes. When the scale is unchanged, old
// pixels are kept at the top-left, and the whole surface is marked for presenting.
void EnsureSurface(TWindowRec* top) {
  double scale = DeviceScale();
  int maxSide = static_cast<int>(kMaxSurfaceSide / scale);
  int width = std::clamp(top->Rect.Width(), 0, maxSide);
  int height = std::clamp(top->Rect.Height(), 0, maxSide);
  const TSurface* old = top->Surface.get();
  if (old && old->LogicalWidth() == width && old->LogicalHeight() == height && old->Scale == scale) return;
  auto fresh = std::make_shared<TSurface>(width, height, scale, Backend().FreshSurfacePixel(), Backend().WindowPixelMemory());
  if (old && old->Scale == scale) {
    for (int y = 0; y < std::min(fresh->Height, old->Height); ++y)
      std::copy(old->Row(y), old->Row(y) + std::min(fresh->Width, old->Width), fresh->Row(y));
  }
  top->Surface = fresh;
  MarkSurfaceDirty(top);
}

void MarkSurfaceDirty(TWindowRec* top, const TRect& area) {
  // The area is in the surface's logical units, and it grows until PresentDirtySurfaces clears it.
  top->SurfaceDirty = UnionOf(top->SurfaceDirty, area);
}

void MarkSurfaceDirty(TWindowRec* top) {
  if (top->Surface) MarkSurfaceDirty(top, Rect(0, 0, top->Surface->LogicalWidth(), top->Surface->LogicalHeight()));
}

// A window whose frame alone is invalid gets WM_NCPAINT without a WM_PAINT.
void SendPendingFramePaints() {
  // Handles are collected first because WM_NCPAINT procs may change the window table. The flag is
  // checked again since an earlier send may have handled it already.
  std::vector<HWND> frames;
  for (auto& [h, w] : WinState().Windows)
    if (w->NcPaintNeeded && w->Update.IsEmpty() && !w->InternalPaint && IsVisibleChain(w.get())) frames.push_back(h);
  for (HWND h : frames)
    if (TWindowRec* w = FindWindowRec(h); w && w->NcPaintNeeded) {
      w->NcPaintNeeded = false;
      SendTo(w, WM_NCPAINT, 1, 0);
    }
}

// Walks windows depth first: top-levels in list order, each parent before its children, which are
// stacked reversed so they pop in list order. A hidden window skips its whole subtree. A filter
// naming no known window matches nothing.
bool FindPaintWindow(HWND filter, HWND& found) {
  SendPendingFramePaints();
  std::vector<TWindowRec*> stack;
  auto& tops = WinState().TopLevels;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) stack.push_back(*it);
  TWindowRec* filterRec = FindWindowRec(filter);
  while (!stack.empty()) {
    TWindowRec* w = stack.back();
    stack.pop_back();
    if (!w->Visible()) continue;
    bool matches = !filter || w == filterRec || (filterRec && IsDescendant(filterRec, w));
    if (matches && NeedsPaint(w)) {
      found = w->Handle;
      return true;
    }
    for (auto it = w->Children.rbegin(); it != w->Children.rend(); ++it) stack.push_back(*it);
  }
  return false;
}

void PresentDirtySurfaces() {
  // Dirty logical areas are converted to device pixels and cleared before presenting. Hidden
  // top-levels keep their dirty area until they are visible again.
  for (TWindowRec* t : WinState().TopLevels)
    if (!t->SurfaceDirty.IsEmpty() && t->Surface && t->Visible()) {
      const TRect area = t->Surface->ToDevice(t->SurfaceDirty);
      t->SurfaceDirty = TRect();
      if (!area.IsEmpty()) Backend().Present(t->Handle, *t->Surface, area);
    }
}

BOOL RedrawWindow(HWND wnd, const RECT* rect, HRGN rgn, UINT flags) {
  // A null window redraws every top-level with RDW_ALLCHILDREN; the rectangle and region are then
  // ignored.
  if (!wnd) {
    std::vector<HWND> tops;
    for (TWindowRec* t : WinState().TopLevels) tops.push_back(t->Handle);
    for (HWND h : tops) RedrawWindow(h, nullptr, nullptr, flags | RDW_ALLCHILDREN);
    return TRUE;
  }
  TWindowRec* w = FindWindowRec(wnd);
  if (!w || (rgn && !RegionFromHandle(rgn))) return FALSE;
  TRegionData area = AreaOf(w, rect, rgn);
  // RDW_ALLCHILDREN always includes children. Otherwise children are included unless
  // RDW_NOCHILDREN is given or the window clips its children.
  bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->Style & WS_CLIPCHILDREN));
  if (flags & RDW_INVALIDATE) {
    InvalidateWindowArea(w, area, (flags & RDW_ERASE) != 0, children);
    if ((flags & RDW_FRAME) && IsVisibleChain(w)) w->NcPaintNeeded = true;
  }
  if (flags & RDW_INTERNALPAINT) w->InternalPaint = true;
  if (flags & RDW_VALIDATE) {
    ValidateArea(w, area, children);
    if (flags & RDW_NOFRAME) w->NcPaintNeeded = false;
    if (flags & RDW_NOERASE) w->EraseNeeded = false;
    if (flags & RDW_NOINTERNALPAINT) w->InternalPaint = false;
  }
  // The steps run in a fixed order: invalidate, mark internal paint, validate, then paint or erase
  // now. A window destroyed along the way skips erasing.
  if (flags & RDW_UPDATENOW)
    UpdateNow(wnd, !(flags & RDW_NOCHILDREN));
  else if ((flags & RDW_ERASENOW) && (w = FindWindowRec(wnd)))
    EraseNow(w);
  return TRUE;
}

BOOL InvalidateRect(HWND wnd, const RECT* rect, BOOL erase) {
  return RedrawWindow(wnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND wnd, HRGN rgn, BOOL erase) {
  return RedrawWindow(wnd, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND wnd, const RECT* rect) {
  // A null window is refused rather than validating every window.
  return wnd ? RedrawWindow(wnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN) : FALSE;
}

BOOL ValidateRgn(HWND wnd, HRGN rgn) { return wnd ? RedrawWindow(wnd, nullptr, rgn, RDW_VALIDATE | RDW_NOCHILDREN) : FALSE; }

BOOL UpdateWindow(HWND wnd) {
  if (!FindWindowRec(wnd)) return FALSE;
  UpdateNow(wnd, true);
  return TRUE;
}

BOOL GetUpdateRect(HWND wnd, LPRECT rect, BOOL erase) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w) return FALSE;
  // The bounds are in client coordinates, and an empty update gives an empty rectangle.
  if (rect) *rect = w->Update.IsEmpty() ? TRect() : w->Update.Bounds();
  if (erase && w->EraseNeeded && !w->Update.IsEmpty()) EraseNow(w);
  return w->Update.IsEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND wnd, HRGN rgn, BOOL erase) {
  TWindowRec* w = FindWindowRec(wnd);
  // The region is copied out, and its kind taken, before any erasing.
  if (!w || !SetRegionHandleData(rgn, w->Update)) return ERROR;
  int kind = RegionKind(w->Update);
  if (erase && w->EraseNeeded && !w->Update.IsEmpty()) EraseNow(w);
  return kind;
}

// Answers TRUE for null or an existing window, and changes no state.
BOOL LockWindowUpdate(HWND wnd) { return !wnd || FindWindowRec(wnd) ? TRUE : FALSE; }

// ---------------------------------------------------------------------------------------------
// Device contexts

namespace {

// Origin of the DC's coordinates on the surface, and its clip in surface coordinates.
struct TDCGeometry {
  TPoint Origin;
  TRegionData Clip;
};

// A window DC's origin is the window's top-left on the surface, while a client DC's is the
// client's top-left. Only the client DC asks VisibleRegion for the client area alone.
TDCGeometry WindowDCGeometry(TWindowRec* w, DWORD flags) {
  bool windowDC = (flags & DCX_WINDOW) != 0;
  bool clipChildren = (flags & DCX_CLIPCHILDREN) != 0;
  bool clipSiblings = (flags & DCX_CLIPSIBLINGS) != 0;
  TPoint o = SurfaceOffset(w);
  return {windowDC ? o : TPoint{o.X + w->Client.Left, o.Y + w->Client.Top},
          VisibleRegion(w, !windowDC, clipChildren, clipSiblings)};
}

}  // namespace

// Recomputes origin and clip for plain DCs after windows move. Paint DCs, and DCs with extra or
// update clipping, are left alone because their flags alone cannot rebuild their clip.
void RefreshOpenDCs() {
  for (auto& [dc, rec] : OpenDCs()) {
    TWindowRec* w = FindWindowRec(rec.Wnd);
    if (!w || rec.Paint || (rec.Flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN | DCX_INTERSECTUPDATE))) continue;
    TDCGeometry g = WindowDCGeometry(w, rec.Flags);
    SetSurfaceDCGeometry(dc, g.Origin, g.Clip);
    rec.Area = UnionOf(rec.Area, g.Clip.Bounds());  // it may have drawn at its old place too
  }
}

HDC GetDCEx(HWND wnd, HRGN clip, DWORD flags) {
  // A screen DC is recorded with a null window, so releasing it marks no window surface dirty.
  if (!wnd) {
    PSurface screen = ScreenSurface();
    HDC dc = CreateSurfaceDC(screen, {0, 0}, TRegionData(Rect(0, 0, screen->Width, screen->Height)));
    if (dc) OpenDCs()[dc] = TDCRec{nullptr, flags, false, TRect()};
    return dc;
  }
  TWindowRec* w = FindWindowRec(wnd);
  if (!w) return nullptr;
  TWindowRec* top = TopLevelOf(w);
  EnsureSurface(top);
  TDCGeometry g = WindowDCGeometry(w, flags);
  // Handle values 0 and 1 are taken as "no region".
  const TRegionData* extra = reinterpret_cast<uintptr_t>(clip) > 1 ? RegionFromHandle(clip) : nullptr;
  if (extra && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    TRegionData screenRgn = *extra;
    // The surface's origin is the top-level window's top-left, so screen coordinates become
    // surface coordinates by subtracting it.
    screenRgn.Offset(-top->Rect.Left, -top->Rect.Top);  // screen to surface
    g.Clip = (flags & DCX_INTERSECTRGN) ? g.Clip.Intersect(screenRgn) : g.Clip.Subtract(screenRgn);
  }
  if (flags & DCX_INTERSECTUPDATE) {
    TRegionData update = w->Update;
    TPoint o = SurfaceOffset(w);
    update.Offset(o.X + w->Client.Left, o.Y + w->Client.Top);
    g.Clip = g.Clip.Intersect(update);
    // Validation happens after the clip is built from the update region, so the DC still covers
    // what was invalid.
    if (flags & DCX_VALIDATE) ValidateArea(w, w->Update, false);
  }
  HDC dc = CreateSurfaceDC(top->Surface, g.Origin, g.Clip);
  if (dc) OpenDCs()[dc] = TDCRec{wnd, flags, false, g.Clip.Bounds()};
  return dc;
}

const TSurface* Headless::OpenScreenSurface() { return SharedScreenSurface().lock().get(); }

HDC GetDC(HWND wnd) {
  TWindowRec* w = FindWindowRec(wnd);
  // Adds the window's clipping styles; an unknown window makes GetDCEx return null.
  return GetDCEx(wnd, nullptr, DCX_CACHE | (w ? StyleClipFlags(w) : 0));
}

HDC GetWindowDC(HWND wnd) {
  TWindowRec* w = FindWindowRec(wnd);
  return GetDCEx(wnd, nullptr, DCX_WINDOW | DCX_CACHE | (w ? StyleClipFlags(w) : 0));
}

// The window argument is not read; the DC is found by handle. Its area is marked dirty for the
// next present, and an unknown DC gives 0.
int ReleaseDC(HWND, HDC dc) {
  auto& dcs = OpenDCs();
  auto it = dcs.find(dc);
  if (it == dcs.end()) return 0;
  TWindowRec* w = FindWindowRec(it->second.Wnd);
  if (w) MarkSurfaceDirty(TopLevelOf(w), it->second.Area);
  dcs.erase(it);
  DeleteSurfaceDC(dc);
  return 1;
}

// Null for a screen DC, an unknown DC, or a window that no longer exists.
HWND WindowFromDC(HDC dc) {
  auto& dcs = OpenDCs();
  auto it = dcs.find(dc);
  return it == dcs.end() || !FindWindowRec(it->second.Wnd) ? nullptr : it->second.Wnd;
}

// The frame is painted first, and the window is looked up again in case it was destroyed. The
// update state is cleared before painting, so invalidations made during painting wait for the next
// WM_PAINT. The clip is the visible region cut to the update region, in surface coordinates.
HDC BeginPaint(HWND wnd, PAINTSTRUCT* ps) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w || !ps) return nullptr;
  CaretBeforePaint(w);
  if (w->NcPaintNeeded) {
    w->NcPaintNeeded = false;
    SendTo(w, WM_NCPAINT, 1, 0);
    if (!(w = FindWindowRec(wnd))) return nullptr;
  }
  TRegionData update = w->Update;
  bool erase = w->EraseNeeded;
  w->Update = TRegionData();
  w->EraseNeeded = false;
  w->InternalPaint = false;
  TRegionData clip = VisibleRegion(w, true, (w->Style & WS_CLIPCHILDREN) != 0, (w->Style & WS_CLIPSIBLINGS) != 0);
  TPoint o = SurfaceOffset(w);
  TPoint origin{o.X + w->Client.Left, o.Y + w->Client.Top};
  TRegionData surfaceUpdate = update;
  surfaceUpdate.Offset(origin.X, origin.Y);
  TWindowRec* top = TopLevelOf(w);
  EnsureSurface(top);
  const TRegionData paintClip = clip.Intersect(surfaceUpdate);
  HDC dc = CreateSurfaceDC(top->Surface, origin, paintClip);
  if (!dc) return nullptr;
  OpenDCs()[dc] = TDCRec{wnd, 0, true, paintClip.Bounds()};
  *ps = PAINTSTRUCT();
  ps->hdc = dc;
  ps->rcPaint = update.IsEmpty() ? TRect() : update.Bounds();
  // fErase is TRUE when the background proc answered 0, meaning it did not erase.
  if (erase) ps->fErase = SendTo(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND wnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  // Releasing marks the painted area dirty, and only then is the caret restored.
  ReleaseDC(wnd, ps->hdc);
  if (TWindowRec* w = FindWindowRec(wnd)) CaretAfterPaint(w);
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Scrolling

int ScrollWindowEx(HWND wnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT updateRect,
                   UINT flags) {
  // The scrolled area is the client cut to `scroll` and `clip`, in client coordinates. `moved`
  // holds destinations with a visible source: in a 100-wide area with dx = 10 it is 10..100,
  // leaving 0..10 uncovered. The caret is hidden for the duration when it belongs to this window.
  TWindowRec* w = FindWindowRec(wnd);
  if (!w || (update && !RegionFromHandle(update))) return ERROR;
  bool caretHidden = WinState().Caret.Wnd == wnd && HideCaret(wnd);
  TRegionData area(ClientBox(w));
  if (scroll) area = area.Intersect(TRegionData(*scroll));
  if (clip) area = area.Intersect(TRegionData(*clip));
  TRegionData visible = ToClient(w, VisibleRegion(w, true, (w->Style & WS_CLIPCHILDREN) != 0, (w->Style & WS_CLIPSIBLINGS) != 0));
  TRegionData source = area.Intersect(visible);
  TRegionData moved = source;
  moved.Offset(dx, dy);
  moved = moved.Intersect(area).Intersect(visible);
  TWindowRec* top = TopLevelOf(w);
  // At a fractional scale contents cannot move by whole device pixels: the area is painted afresh.
  if (top->Surface && !top->Surface->IntegralScale()) moved = TRegionData();
  if (top->Surface && !moved.IsEmpty()) {
    TRegionData dst = moved;
    TPoint o = SurfaceOffset(w);
    dst.Offset(o.X + w->Client.Left, o.Y + w->Client.Top);
    CopyPixels(*top->Surface, dst, dx, dy);
    MarkSurfaceDirty(top, dst.Bounds());
  }
  // Invalid parts move with the contents.
  TRegionData pending = w->Update.Intersect(area);
  pending.Offset(dx, dy);
  w->Update = w->Update.Subtract(area).Union(pending.Intersect(area));
  TRegionData uncovered = area.Subtract(moved);
  if (flags & SW_SCROLLCHILDREN) ScrollChildren(w, scroll, dx, dy);
  // The window is looked up again after children move. Children join the invalidation only when
  // they were scrolled.
  if ((w = FindWindowRec(wnd)) && (flags & SW_INVALIDATE))
    InvalidateWindowArea(w, uncovered, (flags & SW_ERASE) != 0, (flags & SW_SCROLLCHILDREN) != 0);
  if (update) SetRegionHandleData(update, uncovered);
  if (updateRect) *updateRect = uncovered.IsEmpty() ? TRect() : uncovered.Bounds();
  if (caretHidden) ShowCaret(wnd);
  return RegionKind(uncovered);
}

BOOL ScrollWindow(HWND wnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  // Children move only when the whole client scrolls, that is, when no scroll rectangle is given.
  UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN);
  return ScrollWindowEx(wnd, dx, dy, scroll, clip, nullptr, nullptr, flags) != ERROR ? TRUE : FALSE;
}
