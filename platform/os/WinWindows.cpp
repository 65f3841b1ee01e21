// Window classes, window records behind handles, creation and destruction, relations, styles,
// window longs and text.
#include <algorithm>
#include <cstring>

#include "platform/os/Backend.h"
#include "platform/os/WinInternal.h"
#include "platform/os/WinMenus.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Maps a null name to the empty string before upper-casing, so class and property lookups ignore
// case and never read through a null pointer.
String UpperName(LPCSTR name) { return UpperCase(name ? name : ""); }

// A pointer value below 0x10000 is taken as an integer atom cast to a pointer, following the
// platform's convention, and is never read as text.
bool IsAtomName(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

std::shared_ptr<TWndClassRec> FindClass(LPCSTR name) {
  // Classes are keyed only by upper-cased name, so a lookup by atom never matches and yields null.
  if (!name || IsAtomName(name)) return nullptr;
  auto& classes = WinState().Classes;
  auto it = classes.find(UpperName(name));
  return it == classes.end() ? nullptr : it->second;
}

void RegisterSystemClasses() {
  // Registration runs lazily and only once: the presence of "STATIC" marks the built-in set as
  // done.
  if (WinState().Classes.count("STATIC")) return;
  // Each built-in class forwards to DefWindowProc and uses the arrow cursor; all its other fields
  // keep their defaults.
  for (const char* name : {"STATIC", "#32770", "Message"}) {
    auto rec = std::make_shared<TWndClassRec>();
    rec->Name = name;
    rec->Proc = DefWindowProc;
    rec->Cursor = StandardCursor(IDC_ARROW);
    WinState().Classes[UpperName(name)] = rec;
  }
  RegisterTextControlClasses();
}

}  // namespace

void RemoveFromZOrder(TWindowRec* w) {
  // A child's siblings live in its parent's Children list, and every top-level window shares
  // WinState().TopLevels. Removing a window that is not in the list changes nothing.
  auto& list = w->Parent ? w->Parent->Children : WinState().TopLevels;
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

// Top-most windows stay above the others; within each band the position follows `after`.
void InsertIntoZOrder(TWindowRec* w, HWND after) {
  auto& list = w->Parent ? w->Parent->Children : WinState().TopLevels;
  // The window is removed first so it is never listed twice and the band bounds below are computed
  // without it.
  RemoveFromZOrder(w);
  // Only top-level windows form bands. A child's WS_EX_TOPMOST has no effect on its position.
  bool topmost = !w->Parent && (w->ExStyle & WS_EX_TOPMOST);
  auto bandBegin = list.begin();
  auto bandEnd = list.end();
  if (!w->Parent) {
    // The list keeps all top-most windows before all normal ones, and firstNormal splits them.
    // Example: in [T1, T2, N1], firstNormal is index 2, so a top-most window goes into [0,2) and a
    // normal one into [2,3).
    auto firstNormal = std::find_if(list.begin(), list.end(),
                                    [](TWindowRec* o) { return !(o->ExStyle & WS_EX_TOPMOST); });
    if (topmost)
      bandEnd = firstNormal;
    else
      bandBegin = firstNormal;
  }
  auto pos = bandBegin;
  // HWND_BOTTOM places the window at the end of its band, while the three special top values place
  // it at the band's start. Any other handle places it right after that sibling. A handle not
  // found inside the band falls back to the band's start.
  if (after == HWND_BOTTOM) {
    pos = bandEnd;
  } else if (after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
    auto it = std::find_if(bandBegin, bandEnd, [&](TWindowRec* o) { return o->Handle == after; });
    if (it != bandEnd) pos = it + 1;
  }
  list.insert(pos, w);
}

namespace {

TPoint DefaultTopLevelPosition() {
  // The counter is shared by every defaulted top-level creation and repeats every 8 windows.
  // Example: the third window (cascade 2) gets step 48 and lands at the work area's Left+80,
  // Top+80.
  static int cascade = 0;
  TRect work = Backend().WorkArea();
  int step = (cascade++ % 8) * 24;
  return {work.Left + 32 + step, work.Top + 32 + step};
}

void NotifyParents(TWindowRec* w, WORD event) {
  // The flag on the window itself suppresses every notice. The walk up the ancestors stops after
  // an ancestor that has no parent or carries the flag, and that ancestor still receives the
  // message.
  if (!w->Parent || (w->ExStyle & WS_EX_NOPARENTNOTIFY)) return;
  HWND child = w->Handle;
  for (TWindowRec* p = w->Parent; p; p = p->Parent) {
    // The low word carries the event and the high word the child's Id truncated to 16 bits. lParam
    // is the originating child's handle at every level.
    SendTo(p, WM_PARENTNOTIFY, MAKEWPARAM(event, static_cast<WORD>(w->Id)), reinterpret_cast<LPARAM>(child));
    if (!p->Parent || (p->ExStyle & WS_EX_NOPARENTNOTIFY)) break;
  }
}

// Sends the creation messages in order: min/max query (top-level windows with a frame or caption),
// WM_NCCREATE, client rect, WM_CREATE, WM_SIZE, WM_MOVE, then the parent notice. Any handler may
// destroy the window, so the handle is re-checked after each step. A false result means creation
// was refused or the window vanished.
bool SendCreateMessages(TWindowRec* w, CREATESTRUCT& cs) {
  HWND h = w->Handle;
  if (!w->Parent && (w->Style & (WS_THICKFRAME | WS_CAPTION))) {
    QueryMinMaxInfo(w);
    if (!FindWindowRec(h)) return false;
  }
  // WM_NCCREATE returning 0 or WM_CREATE returning -1 aborts creation.
  if (!SendTo(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) || !FindWindowRec(h)) return false;
  RecalcClientRect(w, w->Rect, nullptr);
  if (!FindWindowRec(h)) return false;
  if (SendTo(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 || !FindWindowRec(h)) return false;
  // The client width and height are each truncated to 16 bits.
  SendTo(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(w->Client.Width()), static_cast<WORD>(w->Client.Height())));
  if (!FindWindowRec(h)) return false;
  // WM_MOVE reports the client origin, which is the window origin plus the client offset. Example:
  // Rect.Left 100 and Client.Left 4 give X 104.
  TPoint c{w->Rect.Left + w->Client.Left, w->Rect.Top + w->Client.Top};
  SendTo(w, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(c.X), static_cast<WORD>(c.Y)));
  if (!FindWindowRec(h)) return false;
  NotifyParents(w, WM_PARENTNOTIFY_CREATE);
  return FindWindowRec(h) != nullptr;
}

void CollectSubtree(TWindowRec* w, std::vector<PWindowRec>& out) {
  // Holds a shared reference to every record in the subtree, parent before children, so the
  // records stay alive while ForgetWindow erases them from the table.
  out.push_back(KeepWindowRec(w->Handle));
  for (TWindowRec* c : w->Children) CollectSubtree(c, out);
}

void SendDestroyTopDown(TWindowRec* w) {
  HWND h = w->Handle;
  // WM_DESTROY reaches a parent before its children. Child handles are copied first because
  // handlers may change Children, and children already gone are skipped.
  SendTo(w, WM_DESTROY, 0, 0);
  if (!FindWindowRec(h)) return;
  std::vector<HWND> children;
  for (TWindowRec* c : w->Children) children.push_back(c->Handle);
  for (HWND c : children)
    if (TWindowRec* cr = FindWindowRec(c)) SendDestroyTopDown(cr);
}

// Teardown runs bottom-up. Children are forgotten first, then this window gets WM_NCDESTROY and
// loses its system menu, timers, z-order entry, native window, owner links, queued messages and
// its class count.
void ForgetWindow(TWindowRec* w) {
  auto& st = WinState();
  std::vector<HWND> children;
  for (TWindowRec* c : w->Children) children.push_back(c->Handle);
  for (HWND c : children)
    if (TWindowRec* cr = FindWindowRec(c)) ForgetWindow(cr);
  SendTo(w, WM_NCDESTROY, 0, 0);
  if (w->SystemMenu) DestroyMenu(w->SystemMenu);
  KillWindowTimers(w->Handle);
  RemoveFromZOrder(w);
  // Only top-level windows own a native window.
  if (!w->Parent) Backend().DestroyNative(w->Handle);
  for (auto& [h, other] : st.Windows)
    if (other->Owner == w) other->Owner = nullptr;
  RemoveWindowMessages(w->Handle);
  if (w->Class) --w->Class->WindowCount;
  // Once Destroyed is set, FindWindowRec reports the record as gone even to callers still holding
  // a PWindowRec.
  w->Destroyed = true;
  w->Children.clear();
  st.Windows.erase(w->Handle);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Handle table

TWindowRec* FindWindowRec(HWND wnd) {
  if (!wnd) return nullptr;
  auto& windows = WinState().Windows;
  auto it = windows.find(wnd);
  // A record still in the table but marked Destroyed counts as absent.
  return it == windows.end() || it->second->Destroyed ? nullptr : it->second.get();
}

// Unlike FindWindowRec, this returns destroyed records too. It is used to keep a record alive
// across calls that may destroy it.
PWindowRec KeepWindowRec(HWND wnd) {
  auto& windows = WinState().Windows;
  auto it = windows.find(wnd);
  return it == windows.end() ? nullptr : it->second;
}

TWindowRec* TopLevelOf(TWindowRec* w) {
  while (w && w->Parent) w = w->Parent;
  return w;
}

bool IsDescendant(const TWindowRec* ancestor, const TWindowRec* w) {
  // The check is strict: the walk starts at w's parent, so a window is never its own descendant.
  for (const TWindowRec* p = w ? w->Parent : nullptr; p; p = p->Parent)
    if (p == ancestor) return true;
  return false;
}

bool IsVisibleChain(const TWindowRec* w) {
  // Every window up the chain must be visible. Example: a visible child of a hidden parent is
  // reported hidden.
  for (; w; w = w->Parent)
    if (!w->Visible()) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Classes

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
  // The built-ins are registered first, so the duplicate check below also refuses their names.
  RegisterSystemClasses();
  if (!wc || !wc->lpszClassName || IsAtomName(wc->lpszClassName) || !*wc->lpszClassName || !wc->lpfnWndProc)
    return 0;
  auto& classes = WinState().Classes;
  String key = UpperName(wc->lpszClassName);
  // A duplicate name, compared without case, fails with 0 instead of replacing the class.
  if (classes.count(key)) return 0;
  auto rec = std::make_shared<TWndClassRec>();
  rec->Name = wc->lpszClassName;
  rec->Style = wc->style;
  rec->Proc = wc->lpfnWndProc;
  rec->Cursor = wc->hCursor;
  rec->Background = wc->hbrBackground;
  rec->Instance = wc->hInstance;
  classes[key] = rec;
  // The returned value is derived from the class count. Example: the fifth class in the map yields
  // 0xC005. No function in this file looks classes up by this value.
  return static_cast<ATOM>(0xC000 + classes.size());
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
  auto rec = FindClass(className);
  // Unregistering is refused while any window of the class exists. The instance argument is
  // ignored.
  if (!rec || rec->WindowCount > 0) return FALSE;
  WinState().Classes.erase(UpperName(className));
  return TRUE;
}

BOOL GetClassInfoEx(HINSTANCE, LPCSTR className, WNDCLASSEX* wc) {
  RegisterSystemClasses();
  auto rec = FindClass(className);
  if (!rec || !wc) return FALSE;
  wc->style = rec->Style;
  wc->lpfnWndProc = rec->Proc;
  wc->hCursor = rec->Cursor;
  wc->hbrBackground = rec->Background;
  wc->hInstance = rec->Instance;
  // The name points into the class record's own string, so it stays valid only as long as that
  // record does.
  wc->lpszClassName = rec->Name.c_str();
  return TRUE;
}

String GetClassName(HWND wnd) {
  TWindowRec* w = FindWindowRec(wnd);
  // Returns the name as registered, not upper-cased.
  return w ? w->Class->Name : String();
}

int GetClassName(HWND wnd, char* buffer, int maxCount) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w || !buffer || maxCount <= 0) return 0;
  // At most maxCount-1 characters are copied, the buffer is always terminated, and the copied
  // count is returned. Example: "Button" with maxCount 4 gives "But" and 3.
  int n = std::min<int>(maxCount - 1, static_cast<int>(w->Class->Name.size()));
  std::memcpy(buffer, w->Class->Name.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

ULONG_PTR GetClassLongPtr(HWND wnd, int index) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w) return 0;
  switch (index) {
    case GCL_STYLE: return w->Class->Style;
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(w->Class->Proc);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(w->Class->Cursor);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(w->Class->Background);
    default: return 0;
  }
}

ULONG_PTR SetClassLongPtr(HWND wnd, int index, LONG_PTR value) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w) return 0;
  // The old value is read before the change and returned. The change lands on the class record
  // shared by all its windows.
  ULONG_PTR old = GetClassLongPtr(wnd, index);
  switch (index) {
    case GCL_STYLE: w->Class->Style = static_cast<UINT>(value); break;
    case GCLP_WNDPROC:
      if (!value) return 0;
      // Each window copied the class procedure at creation, so a new procedure reaches only
      // windows created afterwards.
      w->Class->Proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GCLP_HCURSOR: w->Class->Cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HBRBACKGROUND: w->Class->Background = reinterpret_cast<HBRUSH>(value); break;
    default: return 0;
  }
  return old;
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  RegisterSystemClasses();
  auto cls = FindClass(className);
  if (!cls) return nullptr;
  auto& st = WinState();
  bool child = (style & WS_CHILD) != 0;
  // HWND_MESSAGE creates a message-only window: it has no parent record and never enters the
  // z-order lists.
  bool messageOnly = parent == HWND_MESSAGE;
  TWindowRec* parentRec = messageOnly ? nullptr : FindWindowRec(parent);
  // A child needs a live parent. A non-child with a non-null parent handle that is unknown also
  // fails.
  if (child && !parentRec) return nullptr;
  if (!child && parent && !messageOnly && !parentRec) return nullptr;

  auto rec = std::make_shared<TWindowRec>();
  TWindowRec* w = rec.get();
  // Handles come from a counter stepped by 4.
  w->Handle = reinterpret_cast<HWND>(st.NextHandle);
  st.NextHandle += 4;
  w->Class = cls;
  w->Proc = cls->Proc;
  bool wantVisible = (style & WS_VISIBLE) != 0;
  // WS_VISIBLE is held back so the window stays hidden while creation handlers run. It is shown
  // only once they succeed.
  w->Style = style & ~WS_VISIBLE;
  w->ExStyle = exStyle;
  w->Text = windowName ? windowName : "";
  w->Instance = instance;
  if (child) {
    w->Parent = parentRec;
    // For a child, the menu argument carries the control Id.
    w->Id = reinterpret_cast<LONG_PTR>(menu);
    // CW_USEDEFAULT in x zeroes both x and y, whatever y held, and likewise for width and height.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  } else {
    // The owner is normalised to the top-level ancestor of the given parent, so naming a child as
    // parent makes its top-level window the owner.
    w->Owner = TopLevelOf(parentRec);
    // Owned windows stay above their owner: those of a top-most window are top-most too (a box
    // over a dialog that stays on top would otherwise lie beneath it, deaf to the mouse).
    if (w->Owner && (w->Owner->ExStyle & WS_EX_TOPMOST)) w->ExStyle |= WS_EX_TOPMOST;
    if (!(style & WS_POPUP)) {
      // Top-level windows that are not popups always get a caption and clipped siblings.
      w->Style |= WS_CLIPSIBLINGS | WS_CAPTION;
      w->ExStyle |= WS_EX_WINDOWEDGE;
    }
    if (x == CW_USEDEFAULT) {
      TPoint p = DefaultTopLevelPosition();
      x = p.X;
      y = p.Y;
    }
    if (width == CW_USEDEFAULT) {
      width = 640;
      height = 480;
    }
  }
  // Negative sizes clamp to 0. The client area spans the whole window until the creation messages
  // recalculate it.
  w->Rect = Bounds(x, y, std::max(0, width), std::max(0, height));
  w->NormalRect = w->Rect;
  w->Client = Rect(0, 0, w->Rect.Width(), w->Rect.Height());
  // The window is entered in the table and counted against its class before any message, so
  // handlers can find it and a failed creation undoes the count through ForgetWindow.
  st.Windows[w->Handle] = rec;
  ++cls->WindowCount;
  // Children go to the bottom of their siblings; top-level windows go to the top of their band.
  if (!messageOnly) InsertIntoZOrder(w, child ? HWND_BOTTOM : HWND_TOP);
  if (!child) EnsureSurface(w);

  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  // The structure carries the defaulted position and size but the caller's own styles, including
  // WS_VISIBLE and without the flags forced above.
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  HWND h = w->Handle;
  if (!SendCreateMessages(w, cs)) {
    // A failed creation destroys the window if it still exists. Either way the caller gets null.
    if (FindWindowRec(h)) DestroyWindow(h);
    return nullptr;
  }
  if (wantVisible) ShowWindow(h, SW_SHOW);
  // ShowWindow's handlers may destroy the window, in which case null is returned.
  return FindWindowRec(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND wnd) {
  TWindowRec* w = FindWindowRec(wnd);
  // The Destroying flag makes a nested call for the same window, made during its teardown, return
  // FALSE.
  if (!w || w->Destroying) return FALSE;
  // Keeps the record alive after ForgetWindow erases it, so w stays a valid pointer to the end.
  PWindowRec keep = KeepWindowRec(wnd);
  w->Destroying = true;
  std::vector<HWND> owned;
  // Owned windows are looked for among top-level windows and destroyed before their owner.
  for (TWindowRec* o : WinState().TopLevels)
    if (o->Owner == w) owned.push_back(o->Handle);
  for (HWND o : owned) DestroyWindow(o);
  if (w->Parent) NotifyParents(w, WM_PARENTNOTIFY_DESTROY);
  if (w->Visible())
    SetWindowPos(wnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  std::vector<PWindowRec> subtree;
  CollectSubtree(w, subtree);
  // Records already destroyed, for example by an owned window's teardown, are skipped.
  for (auto& r : subtree)
    if (!r->Destroyed) WindowGoingAway(r.get());
  SendDestroyTopDown(w);
  // Skipped when the record was already forgotten during the steps above.
  if (!w->Destroyed) ForgetWindow(w);
  return TRUE;
}

BOOL IsWindow(HWND wnd) { return FindWindowRec(wnd) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND wnd) {
  TWindowRec* w = FindWindowRec(wnd);
  return w && IsVisibleChain(w) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND wnd) {
  TWindowRec* w = FindWindowRec(wnd);
  return w && w->Enabled() ? TRUE : FALSE;
}

BOOL EnableWindow(HWND wnd, BOOL enable) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w) return FALSE;
  // Returns the previous state as the platform does: TRUE if the window was disabled before.
  BOOL wasDisabled = w->Enabled() ? FALSE : TRUE;
  // When the state does not change, nothing happens and no WM_ENABLE is sent.
  if ((enable != FALSE) == !wasDisabled) return wasDisabled;
  if (enable) {
    w->Style &= ~WS_DISABLED;
  } else {
    w->Style |= WS_DISABLED;
    auto& st = WinState();
    TWindowRec* focus = FindWindowRec(st.Focus);
    // Disabling a window moves focus away when the focus lies in its subtree, and it releases
    // capture held by the window.
    if (focus && (focus == w || IsDescendant(w, focus))) SetFocus(nullptr);
    if (st.Capture == wnd) ReleaseCapture();
  }
  // WM_ENABLE is sent only if the window survived the focus and capture handlers.
  if (FindWindowRec(wnd)) SendTo(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsChild(HWND parent, HWND wnd) {
  TWindowRec* p = FindWindowRec(parent);
  TWindowRec* w = FindWindowRec(wnd);
  return p && w && IsDescendant(p, w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND wnd) {
  TWindowRec* w = FindWindowRec(wnd);
  return w && w->Minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND wnd) {
  TWindowRec* w = FindWindowRec(wnd);
  return w && w->Maximized ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------------
// Relations

HWND GetParent(HWND wnd) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w) return nullptr;
  if (w->Parent) return w->Parent->Handle;
  // A child returns its parent. A top-level window returns its owner only when it is a popup; an
  // owned overlapped window returns null.
  return w->Owner && (w->Style & WS_POPUP) ? w->Owner->Handle : nullptr;
}

HWND SetParent(HWND wnd, HWND newParent) {
  TWindowRec* w = FindWindowRec(wnd);
  TWindowRec* p = FindWindowRec(newParent);
  // Refused for an unknown window, an unknown non-null new parent, the window itself, or one of
  // its descendants, which would form a cycle. A null new parent makes the window top-level.
  if (!w || (newParent && !p) || p == w || (p && IsDescendant(w, p))) return nullptr;
  HWND old = w->Parent ? w->Parent->Handle : GetDesktopWindow();
  bool visible = w->Visible();
  if (visible)
    SetWindowPos(wnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!FindWindowRec(wnd)) return nullptr;
  // The window keeps its coordinates, now relative to the new parent, as on the platform.
  RemoveFromZOrder(w);
  // Leaving top-level drops the native window and surface, which only top-level windows have.
  if (!w->Parent) {
    Backend().DestroyNative(wnd);
    w->Surface.reset();
  }
  w->Parent = p;
  if (p) {
    // A window that becomes a child loses its owner. One that becomes top-level gets a surface
    // after taking the top of its band.
    w->Owner = nullptr;
    InsertIntoZOrder(w, HWND_TOP);
  } else {
    InsertIntoZOrder(w, HWND_TOP);
    EnsureSurface(w);
  }
  // The window is shown again without being activated.
  if (visible) ShowWindow(wnd, p ? SW_SHOWNA : SW_SHOWNOACTIVATE);
  return old;
}

HWND GetAncestor(HWND wnd, UINT flags) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->Parent ? w->Parent->Handle : GetDesktopWindow();
    case GA_ROOT: return TopLevelOf(w)->Handle;
    case GA_ROOTOWNER: {
      TWindowRec* r = TopLevelOf(w);
      while (r->Owner) r = r->Owner;
      return r->Handle;
    }
    default: return nullptr;
  }
}

HWND GetWindow(HWND wnd, UINT cmd) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w) return nullptr;
  // The front of the sibling list is the top of the z-order, so GW_HWNDFIRST gives the topmost
  // sibling.
  auto& siblings = w->Parent ? w->Parent->Children : WinState().TopLevels;
  auto it = std::find(siblings.begin(), siblings.end(), w);
  switch (cmd) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front()->Handle;
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back()->Handle;
    case GW_HWNDNEXT: return it != siblings.end() && it + 1 != siblings.end() ? (*(it + 1))->Handle : nullptr;
    case GW_HWNDPREV: return it != siblings.end() && it != siblings.begin() ? (*(it - 1))->Handle : nullptr;
    case GW_OWNER: return w->Owner ? w->Owner->Handle : nullptr;
    case GW_CHILD: return w->Children.empty() ? nullptr : w->Children.front()->Handle;
    case GW_ENABLEDPOPUP:
      // Returns the first owned window that is visible and enabled, in top-level z-order.
      for (TWindowRec* o : WinState().TopLevels)
        if (o->Owner == w && o->Visible() && o->Enabled()) return o->Handle;
      return nullptr;
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND wnd) {
  // A null handle gives the front of the top-level list, which is the top-most band when one
  // exists.
  if (!wnd) return WinState().TopLevels.empty() ? nullptr : WinState().TopLevels.front()->Handle;
  return GetWindow(wnd, GW_CHILD);
}

// The desktop is represented by the null handle.
HWND GetDesktopWindow() { return nullptr; }

HWND GetLastActivePopup(HWND owner) {
  TWindowRec* w = FindWindowRec(owner);
  if (!w) return nullptr;
  TWindowRec* active = FindWindowRec(WinState().Active);
  // Returns the active window only when w owns it directly; otherwise the owner itself.
  return active && active->Owner == w ? active->Handle : owner;
}

HWND GetDlgItem(HWND parent, int id) {
  TWindowRec* p = FindWindowRec(parent);
  if (!p) return nullptr;
  // Only direct children are searched. With duplicate Ids, the one highest in z-order wins.
  for (TWindowRec* c : p->Children)
    if (c->Id == id) return c->Handle;
  return nullptr;
}

int GetDlgCtrlID(HWND wnd) {
  TWindowRec* w = FindWindowRec(wnd);
  // Top-level windows report 0 even when their Id was set through GWL_ID.
  return w && w->Parent ? static_cast<int>(w->Id) : 0;
}

namespace {
BOOL EnumList(const std::vector<TWindowRec*>& list, WNDENUMPROC proc, LPARAM param, bool recurse) {
  // Handles are copied first because the callback may create, destroy or reorder windows.
  // Destroyed ones are skipped, and with recurse each window's children follow it depth-first. A
  // false from the callback stops the whole walk.
  std::vector<HWND> handles;
  for (TWindowRec* w : list) handles.push_back(w->Handle);
  for (HWND h : handles) {
    TWindowRec* w = FindWindowRec(h);
    if (!w) continue;
    if (!proc(h, param)) return FALSE;
    if (recurse && (w = FindWindowRec(h)) && !EnumList(w->Children, proc, param, true)) return FALSE;
  }
  return TRUE;
}
}  // namespace

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  // Returns TRUE even when the callback stopped the walk early.
  EnumList(WinState().TopLevels, proc, param, false);
  return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  TWindowRec* p = FindWindowRec(parent);
  if (!proc) return FALSE;
  // A null or unknown parent enumerates top-level windows without recursion. A live parent
  // enumerates all its descendants.
  EnumList(p ? p->Children : WinState().TopLevels, proc, param, p != nullptr);
  return TRUE;
}

// The thread id is ignored.
BOOL EnumThreadWindows(DWORD, WNDENUMPROC proc, LPARAM param) { return EnumWindows(proc, param); }

// ---------------------------------------------------------------------------------------------
// Window longs, properties, text

LONG_PTR GetWindowLongPtr(HWND wnd, int index) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->Proc);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->Instance);
    // Gives the parent for a child and the owner for a top-level window.
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->Parent ? w->Parent->Handle : w->Owner ? w->Owner->Handle : nullptr);
    case GWL_ID: return w->Id;
    case GWL_STYLE: return static_cast<LONG_PTR>(w->Style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->ExStyle);
    case GWL_USERDATA: return w->UserData;
    default: return 0;
  }
}

namespace {
void ChangeStyle(TWindowRec* w, int index, DWORD value) {
  struct {
    DWORD styleOld, styleNew;
  } ss{index == GWL_STYLE ? w->Style : w->ExStyle, value};
  HWND h = w->Handle;
  SendTo(w, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
  // The handler may have destroyed the window.
  if (!(w = FindWindowRec(h))) return;
  // Changing WS_VISIBLE through the long changes the flag only, as on the platform.
  (index == GWL_STYLE ? w->Style : w->ExStyle) = ss.styleNew;
  SendTo(w, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
}
}  // namespace

LONG_PTR SetWindowLongPtr(HWND wnd, int index, LONG_PTR value) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w) return 0;
  // The old value is read before the change and returned; a refused change returns 0.
  LONG_PTR old = GetWindowLongPtr(wnd, index);
  switch (index) {
    case GWL_WNDPROC:
      if (!value) return 0;
      w->Proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWL_HINSTANCE: w->Instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWL_HWNDPARENT:
      // Only top-level windows change owner here; for a child the call changes nothing and still
      // returns the old value.
      if (!w->Parent) {
        TWindowRec* owner = FindWindowRec(reinterpret_cast<HWND>(value));
        if (value && !owner) return 0;
        // A 0 value clears the owner. An unknown handle, or one whose top-level window is this
        // window, is refused.
        if (owner && TopLevelOf(owner) == w) return 0;
        w->Owner = TopLevelOf(owner);
      }
      break;
    case GWL_ID: w->Id = value; break;
    case GWL_STYLE:
    case GWL_EXSTYLE: ChangeStyle(w, index, static_cast<DWORD>(value)); break;
    case GWL_USERDATA: w->UserData = value; break;
    default: return 0;
  }
  return old;
}

LONG GetWindowLong(HWND wnd, int index) { return static_cast<LONG>(GetWindowLongPtr(wnd, index)); }

LONG SetWindowLong(HWND wnd, int index, LONG value) {
  if (index == GWL_STYLE || index == GWL_EXSTYLE)
    return static_cast<LONG>(SetWindowLongPtr(wnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
  return static_cast<LONG>(SetWindowLongPtr(wnd, index, value));
}

BOOL SetProp(HWND wnd, LPCSTR name, void* data) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w || !name) return FALSE;
  // Property names ignore case, and setting a name again replaces its data.
  w->Props[UpperName(name)] = data;
  return TRUE;
}

void* GetProp(HWND wnd, LPCSTR name) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w || !name) return nullptr;
  auto it = w->Props.find(UpperName(name));
  return it == w->Props.end() ? nullptr : it->second;
}

void* RemoveProp(HWND wnd, LPCSTR name) {
  void* data = GetProp(wnd, name);
  // The data is read before the entry is erased, so the caller still receives it.
  if (TWindowRec* w = FindWindowRec(wnd); w && name) w->Props.erase(UpperName(name));
  return data;
}

int GetWindowText(HWND wnd, char* buffer, int maxCount) {
  if (!FindWindowRec(wnd) || !buffer || maxCount <= 0) return 0;
  // Goes through WM_GETTEXT, so the window procedure decides the text and the count returned.
  return static_cast<int>(SendMessage(wnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND wnd) {
  return FindWindowRec(wnd) ? static_cast<int>(SendMessage(wnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

String GetWindowText(HWND wnd) {
  int n = GetWindowTextLength(wnd);
  if (n <= 0) return String();
  // One extra byte holds the terminator. The string is trimmed to the count the procedure actually
  // copied, which may be shorter.
  String s(static_cast<size_t>(n) + 1, '\0');
  n = GetWindowText(wnd, s.data(), n + 1);
  s.resize(static_cast<size_t>(std::max(0, n)));
  return s;
}

BOOL SetWindowText(HWND wnd, LPCSTR text) {
  if (!FindWindowRec(wnd)) return FALSE;
  // Null text is sent as the empty string. Success is the procedure's nonzero reply.
  return SendMessage(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}
