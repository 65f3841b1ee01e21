// The caret (an inverted rectangle in the owner's client area, blinking under the clock) and
// mouse cursors (standard shapes and cursors made from pixels).
#include <algorithm>
#include <map>
#include <memory>

#include "platform/os/Backend.h"
#include "platform/os/WinInternal.h"

namespace {

// One record per cursor handle. A standard cursor keeps only its shape id and a 32×32 size. A
// custom one keeps a copy of its pixels and one opaque flag per pixel, both row-major, Width ×
// Height long, with the hot spot clamped inside.
struct TCursorRec {
  uintptr_t Shape = 0;  // IDC_ id of a standard cursor, 0 for a custom one
  int Width = 0, Height = 0, HotX = 0, HotY = 0;
  std::vector<uint32_t> Pixels;
  std::vector<bool> Opaque;
};

// Cursors owns every record, keyed by handle. Standard maps each standard id to its one shared
// handle, so loading the same id twice gives the same handle. Next is the value of the next
// handle; it starts well above 0x10000, the bound under which LoadCursor reads a name as an id.
struct TCursorTable {
  std::map<HCURSOR, std::unique_ptr<TCursorRec>> Cursors;
  std::map<uintptr_t, HCURSOR> Standard;
  uintptr_t Next = 0x20000;
};

// A function-local static, built on first use and shared by every cursor call.
TCursorTable& Cursors() {
  static TCursorTable table;
  return table;
}

// The ids StandardCursor accepts; any other id gets no handle.
const uintptr_t kStandardIds[] = {IDC_ARROW,  IDC_IBEAM,  IDC_WAIT,   IDC_CROSS,   IDC_UPARROW,
                                  IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL,
                                  IDC_NO,     IDC_HAND,   IDC_APPSTARTING, IDC_HELP};

// Next only grows, by 4 each time, so a destroyed cursor's handle is never given to another
// cursor.
HCURSOR AddCursor(std::unique_ptr<TCursorRec> rec) {
  auto& t = Cursors();
  auto h = reinterpret_cast<HCURSOR>(t.Next);
  t.Next += 4;
  t.Cursors[h] = std::move(rec);
  return h;
}

// Inverts the caret rectangle where the owner may draw.
void InvertCaret() {
  // XOR with 0x00FFFFFF flips the colour bits and leaves the unused top byte alone, so inverting
  // twice restores the pixels exactly; drawing and erasing the caret are therefore the same call.
  // The rectangle is the window's offset in its top-level surface plus the client origin plus the
  // caret position, clipped to what the window may show given its clip styles.
  auto& c = WinState().Caret;
  TWindowRec* w = FindWindowRec(c.Wnd);
  if (!w) return;
  TWindowRec* top = TopLevelOf(w);
  if (!top->Surface) return;
  TPoint o = SurfaceOffset(w);
  TRect r = Bounds(o.X + w->Client.Left + c.Pos.X, o.Y + w->Client.Top + c.Pos.Y, c.Width, c.Height);
  TRegionData area = VisibleRegion(w, true, (w->Style & WS_CLIPCHILDREN) != 0, (w->Style & WS_CLIPSIBLINGS) != 0)
                         .Intersect(TRegionData(r));
  for (const TRect& band : area.Rects())
    ForDevicePixels(*top->Surface, band, [](uint32_t& px, Integer, Integer) { px ^= 0x00FFFFFF; });
  // The whole caret rectangle is marked dirty, not just the clipped bands.
  MarkSurfaceDirty(top, r);
}

// Inverts only while the caret is drawn, so erasing twice leaves the pixels alone.
void EraseCaret() {
  auto& c = WinState().Caret;
  if (c.Drawn) {
    InvertCaret();
    c.Drawn = false;
  }
}

// The next blink comes a full BlinkTime after the caret appears or moves, so it stays solid while
// it is being moved.
void RestartBlink() {
  auto& c = WinState().Caret;
  c.NextBlink = GetTickCount() + c.BlinkTime;
}

}  // namespace

// Flips the pixels and Drawn together; Drawn tells whether the inverted rectangle is on the
// surface now.
void ToggleCaretPixels() {
  auto& c = WinState().Caret;
  InvertCaret();
  c.Drawn = !c.Drawn;
}

// Painting over a drawn caret would leave pixels that a later erase would invert wrongly, so the
// caret is hidden before the paint. CaretAfterPaint shows it again, undoing that one hide.
void CaretBeforePaint(TWindowRec* w) {
  if (WinState().Caret.Wnd == w->Handle) HideCaret(w->Handle);
}

void CaretAfterPaint(TWindowRec* w) {
  if (WinState().Caret.Wnd == w->Handle) ShowCaret(w->Handle);
}

// Replaces any existing caret; the bitmap is ignored. A width or height of zero or less takes the
// border metric. The new caret starts hidden (HideCount 1), so it shows only after one ShowCaret.
BOOL CreateCaret(HWND wnd, HBITMAP, int width, int height) {
  if (!FindWindowRec(wnd)) return FALSE;
  DestroyCaret();
  auto& c = WinState().Caret;
  c.Wnd = wnd;
  c.Width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  c.Height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  c.Pos = {};
  c.HideCount = 1;
  c.Drawn = false;
  return TRUE;
}

// Resets all caret state except the blink time, which belongs to every caret, not to this one.
BOOL DestroyCaret() {
  auto& c = WinState().Caret;
  if (!c.Wnd) return FALSE;
  EraseCaret();
  UINT blink = c.BlinkTime;
  c = TCaretState();
  c.BlinkTime = blink;
  return TRUE;
}

// A null window means whichever window owns the caret. The hide count never goes below zero, so
// extra ShowCaret calls do nothing; the caret is drawn only when the count reaches zero.
BOOL ShowCaret(HWND wnd) {
  auto& c = WinState().Caret;
  if (!c.Wnd || (wnd && wnd != c.Wnd)) return FALSE;
  if (c.HideCount > 0 && --c.HideCount == 0) {
    ToggleCaretPixels();
    RestartBlink();
  }
  return TRUE;
}

// Each call counts; only the first hide erases, and as many shows are needed to bring it back.
BOOL HideCaret(HWND wnd) {
  auto& c = WinState().Caret;
  if (!c.Wnd || (wnd && wnd != c.Wnd)) return FALSE;
  if (c.HideCount++ == 0) EraseCaret();
  return TRUE;
}

// Erases the caret at its old place and draws it at the new one only while it is not hidden.
BOOL SetCaretPos(int x, int y) {
  auto& c = WinState().Caret;
  if (!c.Wnd) return FALSE;
  EraseCaret();
  c.Pos = {x, y};
  if (c.HideCount == 0) {
    ToggleCaretPixels();
    RestartBlink();
  }
  return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
  auto& c = WinState().Caret;
  if (!point || !c.Wnd) return FALSE;
  *point = c.Pos;
  return TRUE;
}

UINT GetCaretBlinkTime() { return WinState().Caret.BlinkTime; }

// Never fails; a new time takes effect at the next RestartBlink.
BOOL SetCaretBlinkTime(UINT ms) {
  WinState().Caret.BlinkTime = ms;
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Cursors

HCURSOR StandardCursor(uintptr_t id) {
  // Standard cursors are made lazily, on the first request for each id, and then reused.
  auto& t = Cursors();
  auto it = t.Standard.find(id);
  if (it != t.Standard.end()) return it->second;
  bool known = false;
  for (uintptr_t s : kStandardIds) known |= s == id;
  if (!known) return nullptr;
  auto rec = std::make_unique<TCursorRec>();
  rec->Shape = id;
  rec->Width = rec->Height = 32;
  HCURSOR h = AddCursor(std::move(rec));
  t.Standard[id] = h;
  return h;
}

// The instance is ignored. Only integer resource ids, below 0x10000, name cursors, and only the
// standard ones; any named resource gives nullptr.
HCURSOR LoadCursor(HINSTANCE, LPCSTR name) {
  auto id = reinterpret_cast<uintptr_t>(name);
  return id < 0x10000 ? StandardCursor(id) : nullptr;
}

HCURSOR CreateCursorFromPixels(int width, int height, const uint32_t* pixels, const bool* opaque, int hotX, int hotY) {
  // Sizes must be 1 to 256 on each side.
  if (width <= 0 || height <= 0 || width > 256 || height > 256 || !pixels || !opaque) return nullptr;
  auto rec = std::make_unique<TCursorRec>();
  size_t n = size_t(width) * size_t(height);
  rec->Width = width;
  rec->Height = height;
  // For example, hotX 40 on a 32-wide cursor becomes 31.
  rec->HotX = std::clamp(hotX, 0, width - 1);
  rec->HotY = std::clamp(hotY, 0, height - 1);
  rec->Pixels.assign(pixels, pixels + n);
  rec->Opaque.assign(opaque, opaque + n);
  return AddCursor(std::move(rec));
}

BOOL DestroyCursor(HCURSOR cursor) {
  auto& t = Cursors();
  auto it = t.Cursors.find(cursor);
  if (it == t.Cursors.end() || it->second->Shape) return FALSE;  // shared standard cursors stay
  // The current cursor is dropped first so the backend is never left showing a record that is
  // about to be erased.
  if (WinState().Cursor == cursor) SetCursor(nullptr);
  t.Cursors.erase(it);
  return TRUE;
}

uintptr_t GetCursorShape(HCURSOR cursor) {
  auto& t = Cursors();
  auto it = t.Cursors.find(cursor);
  return it == t.Cursors.end() ? 0 : it->second->Shape;
}

// An unknown handle changes nothing and returns nullptr. The backend hears only of a real change,
// and while the cursor is hidden (count below zero) it is told to show none.
HCURSOR SetCursor(HCURSOR cursor) {
  auto& st = WinState();
  if (cursor && !Cursors().Cursors.count(cursor)) return nullptr;
  HCURSOR prev = st.Cursor;
  st.Cursor = cursor;
  if (prev != cursor) Backend().SetCursorShape(st.CursorShowCount >= 0 ? cursor : nullptr);
  return prev;
}

HCURSOR GetCursor() { return WinState().Cursor; }

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = WinState().CursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  TRect screen = Backend().ScreenRect();
  // Clamped to the last pixel of the screen: x 2000 on a screen spanning 0 to 1920 becomes 1919.
  // After the warp, the move is also fed as input so windows see the new position as if the mouse
  // had moved there.
  TPoint p{std::clamp(x, screen.Left, screen.Right - 1), std::clamp(y, screen.Top, screen.Bottom - 1)};
  Backend().WarpMouse(p);
  WinInput::MouseMove(p);
  return TRUE;
}

// The cursor shows while the count is zero or more: two hides from 0 give −2, and one show then
// gives −1, still hidden. Returns the new count and tells the backend on each call.
int ShowCursor(BOOL show) {
  auto& st = WinState();
  st.CursorShowCount += show ? 1 : -1;
  Backend().SetCursorShape(st.CursorShowCount >= 0 ? st.Cursor : nullptr);
  return st.CursorShowCount;
}
