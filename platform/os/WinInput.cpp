// Input: keyboard focus, activation, capture, mouse routing with hit testing and double clicks,
// mouse leave and hover tracking, key messages and key state, and the character layout.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/os/Backend.h"
#include "platform/os/WinInternal.h"

namespace {

// Each coordinate is cut to 16 bits, so a negative screen position such as X = -5 is carried as
// 0xFFFB in its word and must be read back as signed.
LPARAM PackInputPoint(TPoint p) { return MAKELPARAM(static_cast<WORD>(p.X), static_cast<WORD>(p.Y)); }

// Bit 0x80 is the pressed bit. The mask keeps any int inside the 256-entry table.
bool Down(const BYTE* keys, int vk) { return (keys[vk & 0xFF] & 0x80) != 0; }

// Bit 0x01 flips only on an up-to-down transition, so repeats of a held key never flip it.
// Example: 0x00, press gives 0x81, release gives 0x01, the next press gives 0x80.
void SetKey(BYTE* keys, int vk, bool down) {
  BYTE& k = keys[vk & 0xFF];
  if (down && !(k & 0x80)) k ^= 0x01;  // toggle on each press
  k = static_cast<BYTE>(down ? (k | 0x80) : (k & ~0x80));
}

// The generic key of a left/right key and the left variant of a generic one.
int GenericKey(int vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}

// Maps a generic modifier to its left variant and leaves every other key as it is.
int SidedKey(int vk) {
  switch (vk) {
    case VK_SHIFT: return VK_LSHIFT;
    case VK_CONTROL: return VK_LCONTROL;
    case VK_MENU: return VK_LMENU;
    default: return vk;
  }
}

// Keeps the generic entry and one sided entry in step. VK_RSHIFT sets VK_SHIFT and VK_RSHIFT, and
// VK_SHIFT sets VK_SHIFT and VK_LSHIFT. A plain key such as 'A' has no sided form and is set once.
void SetKeyBoth(BYTE* keys, int vk, bool down) {
  int generic = GenericKey(vk);
  SetKey(keys, generic, down);
  int sided = generic == vk ? SidedKey(vk) : vk;
  if (sided != generic) SetKey(keys, sided, down);
}

// The GUI thread's key state as other threads read it (a watcher of the lock keys).
std::array<std::atomic<BYTE>, 256>& SharedKeyState() {
  // Built on first call and zero-initialised. Relaxed atomics give untorn single bytes but no
  // ordering across the 256 entries.
  static std::array<std::atomic<BYTE>, 256> keys{};
  return keys;
}

// Reads AsyncKeyState, the state at injection time, not the message-ordered KeyState. The flags
// fit in the low word of wParam.
WPARAM MouseKeyFlags() {
  const BYTE* k = WinState().AsyncKeyState;
  WPARAM f = 0;
  if (Down(k, VK_LBUTTON)) f |= MK_LBUTTON;
  if (Down(k, VK_RBUTTON)) f |= MK_RBUTTON;
  if (Down(k, VK_MBUTTON)) f |= MK_MBUTTON;
  if (Down(k, VK_SHIFT)) f |= MK_SHIFT;
  if (Down(k, VK_CONTROL)) f |= MK_CONTROL;
  return f;
}

// Focus is stored before WM_KILLFOCUS so the losing window already sees the new focus. If that
// handler moves the focus again, the newer change wins and no WM_SETFOCUS is sent. The old handle
// is passed only if it still exists.
void ChangeFocus(HWND prev, HWND next) {
  auto& st = WinState();
  st.Focus = next;
  if (TWindowRec* p = FindWindowRec(prev)) SendTo(p, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
  if (st.Focus != next) return;
  if (TWindowRec* n = FindWindowRec(next))
    SendTo(n, WM_SETFOCUS, reinterpret_cast<WPARAM>(FindWindowRec(prev) ? prev : nullptr), 0);
}

// True when no window of the same top-most band lies above the window.
bool IsTopOfBand(const TWindowRec* w) {
  // TopLevels is walked from the front, so reaching w first means nothing of its band is above it.
  // Windows of the other WS_EX_TOPMOST band and windows directly owned by w do not count.
  for (TWindowRec* t : WinState().TopLevels) {
    if (t == w) return true;
    if (((t->ExStyle ^ w->ExStyle) & WS_EX_TOPMOST) == 0 && t->Owner != w) return false;
  }
  return true;
}

void BroadcastActivateApp(bool active) {
  std::vector<HWND> tops;
  // Handles are copied first because each WM_ACTIVATEAPP handler may destroy or reorder top-level
  // windows. Each handle is then looked up again before sending.
  for (TWindowRec* t : WinState().TopLevels) tops.push_back(t->Handle);
  for (HWND h : tops)
    if (TWindowRec* t = FindWindowRec(h)) SendTo(t, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

// ------------------------------------------------------------------ caret

bool CaretBlinks() {
  const auto& c = WinState().Caret;
  // Blinking needs a caret window, a zero hide count and a non-zero blink time.
  return c.Wnd && c.HideCount == 0 && c.BlinkTime;
}

// ------------------------------------------------------------------ mouse tracking

void PostLeave(HWND wnd, bool nonClient) {
  // Goes onto the posted queue, not the raw input queue, so it is not routed or hit-tested again.
  MSG m;
  m.hwnd = wnd;
  m.message = nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE;
  m.time = GetTickCount();
  m.pt = WinState().CursorPos;
  QueueMessage(WinState().Posted, m);
}

// The window the pointer at p is in for the leave of a watched window, and its hit code. The
// watched window holding the capture keeps the pointer until it lets go; while another window holds
// it (a menu's loop), the pointer is in the window it lies over, so that moving onto a popup or a
// menu leaves the watched window however the menu was opened.
TWindowRec* WindowUnderForLeave(HWND watched, TPoint p, LRESULT& ht) {
  TWindowRec* capture = FindWindowRec(WinState().Capture);
  // Preset for the capture case, where WindowAtPoint is not called and so never sets ht.
  ht = HTCLIENT;
  return capture && capture->Handle == watched ? capture : WindowAtPoint(p, ht);
}

// A move routed to target (the capture, or the window under the pointer with its hit code ht).
void UpdateTracking(TWindowRec* target, LRESULT ht, TPoint p, DWORD time) {
  auto& tr = WinState().Tracking;
  // With nothing tracked, moves cost nothing here.
  if (!tr.Wnd || !(tr.Flags & (TME_LEAVE | TME_HOVER))) return;
  bool nonClient = (tr.Flags & TME_NONCLIENT) != 0;
  // A capture target comes without a real hit code, so the pointer's place is worked out again for
  // the tracked window.
  if (FindWindowRec(WinState().Capture)) target = WindowUnderForLeave(tr.Wnd, p, ht);
  // Client tracking needs HTCLIENT; non-client tracking needs any other code. A move from client
  // to caption therefore leaves a client-tracked window.
  bool inside = target && target->Handle == tr.Wnd && ((ht == HTCLIENT) != nonClient);
  if (!inside) {
    if (tr.Flags & TME_LEAVE) PostLeave(tr.Wnd, nonClient);
    // Tracking is one-shot. After a leave everything is reset, and the window must call
    // TrackMouseEvent again.
    tr = TMouseTracking();
    return;
  }
  // Hover restarts only when the pointer drifts beyond half the double-click rectangle from its
  // anchor. Example: SM_CXDOUBLECLK = 4 gives cx = 2, so a 3-pixel move restarts the hover time
  // and a 2-pixel one does not.
  int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  if (std::abs(p.X - tr.HoverPos.X) > cx || std::abs(p.Y - tr.HoverPos.Y) > cy) {
    tr.HoverPos = p;
    tr.HoverStart = time;
  }
}

// ------------------------------------------------------------------ mouse routing

bool IsButtonDown(UINT m) { return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN; }

// Turns a button-down into a double click when it repeats the last one in time and place (an
// activation in between forgets the last one: ActivateWindow).
UINT DoubleClickMessage(TWindowRec* target, const MSG& raw, bool client) {
  auto& st = WinState();
  auto& c = st.Click;
  // The DWORD subtraction stays right across a tick-count wrap. WasDouble makes a third quick
  // press start a new click rather than a second double.
  bool repeat = c.Message == raw.message && c.Wnd == target->Handle && !c.WasDouble &&
                raw.time - c.Time <= st.DoubleClickTime &&
                std::abs(raw.pt.X - c.Pos.X) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                std::abs(raw.pt.Y - c.Pos.Y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  // Non-client presses can always pair up; client presses pair only when the class asks for
  // CS_DBLCLKS.
  bool wantsDouble = !client || (target->Class->Style & CS_DBLCLKS);
  if (repeat && wantsDouble) {
    c.WasDouble = true;
    return raw.message + 2;  // WM_xBUTTONDBLCLK follows WM_xBUTTONUP
  }
  // A press that repeats the last one, but whose class takes no double clicks, is recorded anew,
  // so the next press can pair with it.
  c = TClickState{raw.message, target->Handle, raw.time, raw.pt, false};
  return raw.message;
}

// True when the click was eaten by the activation answer.
bool MouseActivate(TWindowRec* target, LRESULT ht, UINT msg) {
  auto& st = WinState();
  TWindowRec* top = TopLevelOf(target);
  // No WM_MOUSEACTIVATE is sent when the top-level is already active or never activates.
  if (st.Active == top->Handle || (top->ExStyle & WS_EX_NOACTIVATE)) return false;
  HWND h = target->Handle;
  LRESULT r = SendTo(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->Handle), MAKELPARAM(static_cast<WORD>(ht), static_cast<WORD>(msg)));
  // The top-level is activated only if it survived the handler.
  if ((r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) && FindWindowRec(top->Handle)) ActivateWindow(top, true);
  // A target destroyed by its handler also counts as eaten, so the caller drops the click.
  return r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT || !FindWindowRec(h);
}

// No hwnd is set here: CookMouse routes the message later. The high word carries the wheel delta
// and is 0 for other messages.
void InjectMouse(UINT msg, WORD extra) {
  auto& st = WinState();
  MSG raw;
  raw.message = msg;
  raw.wParam = MAKEWPARAM(static_cast<WORD>(MouseKeyFlags()), extra);
  raw.time = GetTickCount();
  raw.pt = st.CursorPos;
  PostRawInput(raw);
}

// The wheel turns what is under the pointer; over no window of ours, or over one a modal window
// disables, it goes to the focus.
bool CookWheel(MSG& m) {
  auto& st = WinState();
  LRESULT ht = HTNOWHERE;
  TWindowRec* target = WindowAtPoint(m.pt, ht);
  // HTERROR means a modal popup disables the window under the pointer.
  if (!target || ht == HTERROR) target = FindWindowRec(st.Focus);
  if (!target) return false;
  m.hwnd = target->Handle;
  // Wheel messages keep screen coordinates and the wParam built in InjectMouse.
  m.lParam = PackInputPoint(m.pt);
  return true;
}

// Returns false to drop the message. Any SendTo below may destroy the target, so it is looked up
// again by handle after each one.
bool CookMouse(MSG& m) {
  if (m.message == WM_MOUSEWHEEL || m.message == WM_MOUSEHWHEEL) return CookWheel(m);
  auto& st = WinState();
  LRESULT ht = HTCLIENT;
  TWindowRec* capture = FindWindowRec(st.Capture);
  // Under capture ht stays HTCLIENT, so captured input always arrives as client messages.
  TWindowRec* target = capture ? capture : WindowAtPoint(m.pt, ht);
  if (m.message == WM_MOUSEMOVE) UpdateTracking(target, ht, m.pt, m.time);
  // Recorded even when no window of ours is under the pointer.
  st.MouseWindow = target ? target->Handle : nullptr;
  if (!target) return false;
  HWND h = target->Handle;
  UINT msg = m.message;
  if (ht == HTERROR) {
    // A click on a window disabled by a modal popup brings that popup forward.
    SendTo(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(static_cast<WORD>(ht), static_cast<WORD>(msg)));
    TWindowRec* popup = FindWindowRec(GetWindow(h, GW_ENABLEDPOPUP));
    if (IsButtonDown(msg) && popup) ActivateWindow(popup, true);
    // Input over a disabled window is always dropped, moves included.
    return false;
  }
  if (IsButtonDown(msg) && !capture) {
    // The mouse hooks hear a click before it activates anything (a drop-down closes first).
    MSG hooked = m;
    hooked.hwnd = h;
    if (MouseDownEatenByHooks(hooked)) return false;
    // The hooks may have destroyed the target; a click eaten by activation goes no further.
    if (!(target = FindWindowRec(h)) || MouseActivate(target, ht, msg)) return false;
  }
  if (!(target = FindWindowRec(h))) return false;
  // WM_SETCURSOR goes only to uncaptured targets.
  if (!capture) {
    SendTo(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(static_cast<WORD>(ht), static_cast<WORD>(msg)));
    if (!(target = FindWindowRec(h))) return false;
  }
  bool client = capture || ht == HTCLIENT;
  if (IsButtonDown(msg)) msg = DoubleClickMessage(target, m, client);
  m.hwnd = h;
  if (client) {
    TPoint o = ClientOrigin(target);
    m.message = msg;
    // Drops the high word, so client button messages carry only the MK_ flags.
    m.wParam = LOWORD(m.wParam);
    m.lParam = PackInputPoint({m.pt.X - o.X, m.pt.Y - o.Y});
  } else {
    // Shifts the client message onto its non-client twin by the fixed distance between the two
    // ranges. For example, WM_LBUTTONDOWN becomes WM_NCLBUTTONDOWN and a double click becomes
    // WM_NCLBUTTONDBLCLK. wParam carries the hit code and lParam stays in screen coordinates.
    m.message = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    m.wParam = static_cast<WPARAM>(ht);
    m.lParam = PackInputPoint(m.pt);
  }
  return true;
}

// ------------------------------------------------------------------ keyboard

LPARAM KeyData(BYTE vk, bool down, bool wasDown, bool alt) {
  // Sets a repeat count of 1 in the low word and puts the key code from bit 16 up. CharFromKey
  // reads this field back for VK_PACKET.
  LPARAM lp = 1 | (static_cast<LPARAM>(vk) << 16);
  if (alt) lp |= KF_ALTDOWN_BIT;
  // Every release is flagged like a repeat, since the key was down before it.
  if (wasDown || !down) lp |= KF_REPEAT_BIT;
  if (!down) lp |= KF_UP_BIT;
  return lp;
}

// Posted as raw input; CookKey picks its window later.
void InjectKey(BYTE vk, bool down, bool sys, LPARAM data) {
  MSG raw;
  raw.message = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  raw.wParam = vk;
  raw.lParam = data;
  raw.time = GetTickCount();
  raw.pt = WinState().CursorPos;
  PostRawInput(raw);
}

// Keys go to the focus window; with no focus, to the active window as system keys.
bool CookKey(MSG& m) {
  auto& st = WinState();
  TWindowRec* focus = FindWindowRec(st.Focus);
  TWindowRec* target = focus ? focus : FindWindowRec(st.Active);
  if (!target) return false;
  // Only key-down and key-up are turned into system keys; WM_CHAR keeps its message.
  if (!focus && m.message == WM_KEYDOWN) m.message = WM_SYSKEYDOWN;
  if (!focus && m.message == WM_KEYUP) m.message = WM_SYSKEYUP;
  m.hwnd = target->Handle;
  return true;
}

// The key that types a character and whether Shift must be held for it.
struct TCharKey {
  BYTE Vk;
  bool Shift;
};

// Indexed by digit: entry d is what Shift plus digit d types.
const char* const kDigitsShifted = ")!@#$%^&*(";

struct TOemKey {
  BYTE Vk;
  char Plain, Shifted;
};
// Punctuation keys with their unshifted and shifted characters.
const TOemKey kOemKeys[] = {{VK_OEM_1, ';', ':'},   {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
                            {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
                            {VK_OEM_3, '`', '~'},   {VK_OEM_4, '[', '{'},    {VK_OEM_5, '\\', '|'},
                            {VK_OEM_6, ']', '}'},   {VK_OEM_7, '\'', '"'}};

// Maps a character to the key that types it. Lower case needs no Shift and upper case does; both
// use the upper-case letter as the key.
bool KeyForChar(BYTE ch, TCharKey& key) {
  if (ch >= 'a' && ch <= 'z') return key = {static_cast<BYTE>(ch - 'a' + 'A'), false}, true;
  if (ch >= 'A' && ch <= 'Z') return key = {ch, true}, true;
  if (ch >= '0' && ch <= '9') return key = {ch, false}, true;
  // strchr also finds the terminator, so ch == 0 is excluded here. Example: '@' sits at index 2
  // and gives key '2' with Shift.
  if (const char* d = std::strchr(kDigitsShifted, ch); d && ch) return key = {static_cast<BYTE>('0' + (d - kDigitsShifted)), true}, true;
  switch (ch) {
    case ' ': return key = {VK_SPACE, false}, true;
    case '\r':
    // CR and LF both map to Return.
    case '\n': return key = {VK_RETURN, false}, true;
    case '\t': return key = {VK_TAB, false}, true;
    case '\b': return key = {VK_BACK, false}, true;
    case 27: return key = {VK_ESCAPE, false}, true;
    default: break;
  }
  for (const TOemKey& k : kOemKeys) {
    if (k.Plain == static_cast<char>(ch)) return key = {k.Vk, false}, true;
    if (k.Shifted == static_cast<char>(ch)) return key = {k.Vk, true}, true;
  }
  // Characters outside these tables, including every byte above 127, have no key.
  return false;
}

bool ControlChar(BYTE vk, BYTE& ch) {
  // Ctrl plus a letter gives 1..26; for example, Ctrl+C gives 3.
  if (vk >= 'A' && vk <= 'Z') return ch = static_cast<BYTE>(vk - 'A' + 1), true;
  switch (vk) {
    case VK_OEM_4: return ch = 27, true;
    case VK_OEM_5: return ch = 28, true;
    case VK_OEM_6: return ch = 29, true;
    case VK_RETURN: return ch = 10, true;
    case VK_BACK: return ch = 127, true;
    case VK_ESCAPE: return ch = 27, true;
    case VK_SPACE: return ch = 32, true;
    default: return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Character layout

bool KeyForCharacter(BYTE ch, BYTE& vk, bool& shift) {
  // Leaves vk and shift untouched when the character has no key.
  TCharKey key{};
  if (!KeyForChar(ch, key)) return false;
  vk = key.Vk;
  shift = key.Shift;
  return true;
}

bool CharFromKey(BYTE vk, LPARAM keyData, BYTE& ch) {
  if (vk == VK_PACKET) {
    // A packet key carries its character in bits 16..23 of the key data.
    ch = static_cast<BYTE>((keyData >> 16) & 0xFF);
    return true;
  }
  const BYTE* k = WinState().KeyState;
  bool shift = Down(k, VK_SHIFT), ctrl = Down(k, VK_CONTROL), alt = Down(k, VK_MENU);
  // Caps Lock is read from its toggle bit, not its pressed bit.
  bool caps = (k[VK_CAPITAL] & 1) != 0;
  // Ctrl without Alt yields only control characters. Ctrl with Alt falls through as ordinary text.
  if (ctrl && !alt) return ControlChar(vk, ch);
  bool keyOnly = vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE;
  // The text comes on its own, also for AltGr (right Alt) characters.
  if ((keyData & KF_TEXT_SEPARATE) && (!alt || Down(k, VK_RMENU)) && !keyOnly) return false;
  switch (vk) {
    case VK_BACK: return ch = 8, true;
    case VK_TAB: return ch = 9, true;
    case VK_RETURN: return ch = 13, true;
    case VK_ESCAPE: return ch = 27, true;
    case VK_SPACE: return ch = ' ', true;
    case VK_MULTIPLY: return ch = '*', true;
    case VK_ADD: return ch = '+', true;
    case VK_SUBTRACT: return ch = '-', true;
    case VK_DECIMAL: return ch = '.', true;
    case VK_DIVIDE: return ch = '/', true;
    default: break;
  }
  // Shift and Caps Lock cancel each other. Example: Shift with Caps on types lower case.
  if (vk >= 'A' && vk <= 'Z') return ch = static_cast<BYTE>(shift != caps ? vk : vk - 'A' + 'a'), true;
  // Example: Shift+5 reads entry 5 of the shifted digits, '%'.
  if (vk >= '0' && vk <= '9') return ch = static_cast<BYTE>(shift ? kDigitsShifted[vk - '0'] : vk), true;
  // Numpad digits ignore Shift.
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return ch = static_cast<BYTE>('0' + vk - VK_NUMPAD0), true;
  for (const TOemKey& o : kOemKeys)
    if (o.Vk == vk) return ch = static_cast<BYTE>(shift ? o.Shifted : o.Plain), true;
  // Function, arrow and other keys give no character.
  return false;
}

// KeyState follows the input messages, while AsyncKeyState is set when the backend reports the
// input (MouseButton, Key). Only key and button messages change it.
void SyncKeyStateFromMessage(const MSG& m) {
  auto& st = WinState();
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // Shift+F10 is decided here alone, as the press is taken: its repeats and its release keep it.
      if (m.wParam == VK_F10 && !(m.lParam & (KF_UP_BIT | KF_REPEAT_BIT)))
        st.F10WithShift = Down(st.KeyState, VK_SHIFT);
      // A packet carries text, not a key, so it marks nothing as held.
      if (m.wParam != VK_PACKET) SetKeyBoth(st.KeyState, static_cast<int>(m.wParam), !(m.lParam & KF_UP_BIT));
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: SetKey(st.KeyState, VK_LBUTTON, true); break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP: SetKey(st.KeyState, VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK: SetKey(st.KeyState, VK_RBUTTON, true); break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP: SetKey(st.KeyState, VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK: SetKey(st.KeyState, VK_MBUTTON, true); break;
    case WM_MBUTTONUP:
    case WM_NCMBUTTONUP: SetKey(st.KeyState, VK_MBUTTON, false); break;
    // Other messages leave the state alone and publish nothing.
    default: return;
  }
  PublishKeyState();
}

bool F10AsksForContextMenu() { return WinState().F10WithShift; }

// The 256 bytes are stored one at a time, so a reader on another thread may see a mix of old and
// new entries.
void PublishKeyState() {
  const BYTE* keys = WinState().KeyState;
  for (size_t vk = 0; vk < SharedKeyState().size(); ++vk) SharedKeyState()[vk].store(keys[vk], std::memory_order_relaxed);
}

// The key range takes in WM_CHAR as well. Everything else is cooked as mouse input, so only input
// messages belong here.
bool CookInput(MSG& m) { return m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST ? CookKey(m) : CookMouse(m); }

// ---------------------------------------------------------------------------------------------
// Input entry points of the backends

namespace WinInput {

// A move in a window of ours is a crossing into ours at that point.
void MouseMove(TPoint screen) { MouseCrossed(screen, true); }

// Posts a move whether the pointer entered or left, so routing and tracking see the new state. A
// repeat of the same place and state posts nothing.
void MouseCrossed(TPoint screen, bool entered) {
  auto& st = WinState();
  if (st.CursorPos == screen && st.PointerAway == !entered) return;  // no move, no message
  st.CursorPos = screen;
  st.PointerAway = !entered;
  InjectMouse(WM_MOUSEMOVE, 0);
}

void MouseButton(int button, bool down) {
  static const BYTE kVk[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  static const UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  // Button indexes are 0 left, 1 right and 2 middle; anything else is ignored.
  if (button < 0 || button > 2) return;
  auto& st = WinState();
  int vk = kVk[button];
  // Swapped buttons exchange left and right only in AsyncKeyState; the message still follows the
  // button index.
  if (GetSystemMetrics(SM_SWAPBUTTON) && button < 2) vk = kVk[1 - button];
  SetKey(st.AsyncKeyState, vk, down);
  // Each up message follows its down message by one.
  InjectMouse(down ? kDown[button] : kDown[button] + 1, 0);
}

void MouseWheel(int delta, bool horizontal) {
  // The delta is cut to 16 bits: -120 travels as 0xFF88 and is read back as signed.
  InjectMouse(horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, static_cast<WORD>(delta));
}

void Key(BYTE vk, bool down, bool textFollows) {
  auto& st = WinState();
  BYTE generic = static_cast<BYTE>(GenericKey(vk));
  // Read before the update, so a press of a key already down counts as a repeat.
  bool wasDown = Down(st.AsyncKeyState, generic);
  bool altHeld = Down(st.AsyncKeyState, VK_MENU);
  // A fresh Alt press forgets any earlier combination, and a press of another key while Alt is
  // held marks one.
  if (generic == VK_MENU && down && !wasDown) st.AltCombined = false;
  if (generic != VK_MENU && down && altHeld) st.AltCombined = true;
  SetKeyBoth(st.AsyncKeyState, vk, down);
  bool alt = Down(st.AsyncKeyState, VK_MENU);
  bool ctrl = Down(st.AsyncKeyState, VK_CONTROL);
  // Alt alone makes system keys; Alt released after a combination is a plain key-up.
  bool sys = (alt && !ctrl) || generic == VK_F10 || (generic == VK_MENU && !down && !st.AltCombined && !ctrl);
  InjectKey(generic, down, sys, KeyData(generic, down, wasDown, alt) | (textFollows ? KF_TEXT_SEPARATE : 0));
}

void Character(BYTE ch) {
  MSG raw;
  raw.message = WM_CHAR;
  raw.wParam = ch;
  // A repeat count of 1 and nothing else.
  raw.lParam = 1;
  raw.time = GetTickCount();
  raw.pt = WinState().CursorPos;
  PostRawInput(raw);
}

namespace {
// Starts at w's owner, so a window is never its own owner. The whole owner chain is climbed, not
// just the first step.
bool IsOwnedBy(TWindowRec* w, TWindowRec* owner) {
  for (w = w ? w->Owner : nullptr; w; w = w->Owner)
    if (w == owner) return true;
  return false;
}
}  // namespace

void NativeActivated(HWND wnd, bool active) {
  auto& st = WinState();
  TWindowRec* w = FindWindowRec(wnd);
  // Ignored when the window is unknown or already active; a child's activation applies to its
  // top-level.
  if (active && w && st.Active != wnd) {
    TWindowRec* top = TopLevelOf(w);
    // An owner its modal popup disables hands the activation on to the popup.
    TWindowRec* popup = top->Enabled() ? nullptr : FindWindowRec(GetWindow(top->Handle, GW_ENABLEDPOPUP));
    if (popup)
      BringForward(popup);
    else
      ActivateWindow(top, false);
  }
  // A popup of ours that is active inside the window system has no native focus of its own: the
  // native window of its owner loses it for both.
  if (!active && w && st.Active && (st.Active == wnd || IsOwnedBy(FindWindowRec(st.Active), w)))
    ActivateWindow(nullptr, false);
}

void KeyboardTakenElsewhere() {
  auto& st = WinState();
  // Alt held while the keyboard went elsewhere counts as combined, so its release comes as a plain
  // key-up.
  if (Down(st.AsyncKeyState, VK_MENU)) st.AltCombined = true;
}

void NativeCloseRequest(HWND wnd) {
  // Posted, not sent, and only for windows we know.
  if (FindWindowRec(wnd)) PostMessage(wnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// While our own loop moves or sizes the window (it holds the capture), the reports of its earlier
// places are stale.
void NativeMoved(HWND wnd, const TRect& screen) {
  TWindowRec* w = FindWindowRec(wnd);
  // Only top-level windows follow native moves. An unchanged rectangle is ignored, so the echo of
  // our own SetWindowPos ends here.
  if (!w || w->Parent || w->Rect == screen || WinState().Capture == wnd) return;
  SetWindowPos(wnd, nullptr, screen.Left, screen.Top, screen.Width(), screen.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void NativeExposed(HWND wnd) {
  // Only top-level windows own a native surface to redraw.
  if (TWindowRec* w = FindWindowRec(wnd); w && !w->Parent) MarkSurfaceDirty(w);
}

void NativeStateChanged(HWND wnd, int state) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w || w->Parent) return;
  // A minimised window keeps its maximised state: the window manager showing it again maximised
  // is a change too.
  bool already = state == SW_MINIMIZE   ? w->Minimized
                 : state == SW_MAXIMIZE ? w->Maximized && !w->Minimized
                                        : !w->Minimized && !w->Maximized;
  // Only a real change is applied, so the echo of this ShowWindow ends here.
  if (!already) ShowWindow(wnd, state);
}

}  // namespace WinInput

// ---------------------------------------------------------------------------------------------
// Focus and activation

HWND SetFocus(HWND wnd) {
  auto& st = WinState();
  HWND prev = st.Focus;
  // A null handle clears the focus and returns the previous handle as stored.
  if (!wnd) {
    if (prev) ChangeFocus(prev, nullptr);
    return prev;
  }
  TWindowRec* w = FindWindowRec(wnd);
  // Unknown or disabled windows fail and leave the focus where it is.
  if (!w || !w->Enabled()) return nullptr;
  if (prev == wnd) return prev;
  TWindowRec* top = TopLevelOf(w);
  // Focusing into an inactive top-level activates it first. Its handlers may destroy the window,
  // or focus it themselves, in which case nothing is left to do.
  if (st.Active != top->Handle) {
    ActivateWindow(top, false);
    if (!FindWindowRec(wnd)) return nullptr;
    if (st.Focus == wnd) return prev;
  }
  ChangeFocus(st.Focus, wnd);
  // A previous window destroyed on the way is reported as null.
  return FindWindowRec(prev) ? prev : nullptr;
}

// A stale focus handle is reported as null, and so are stale active and capture handles in the
// getters below.
HWND GetFocus() { return FindWindowRec(WinState().Focus) ? WinState().Focus : nullptr; }

void ActivateWindow(TWindowRec* w, bool byMouse) {
  auto& st = WinState();
  HWND prev = st.Active;
  HWND next = w ? w->Handle : nullptr;
  // Repeating the same window does nothing. A null activation while the app is active still runs,
  // so the app is told it lost activation.
  if (prev == next && (next || !st.AppActive)) return;
  // Stored before any message, so handlers already see the new active window.
  st.Active = next;
  // A press after another window took the activation starts a click of its own, even where the
  // last one was and within the double-click time: the user answered a box in between, or went
  // to another program and came back, and made no double click.
  st.Click = TClickState();
  if (w) {
    // Raised only when something of its band lies above it.
    if (!IsTopOfBand(w)) SetWindowPos(next, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Backend().ActivateNative(next);
  }
  // The old window gets WM_NCACTIVATE and then WM_ACTIVATE with WA_INACTIVE. The high word tells
  // whether it is minimised, and it is looked up again between the two.
  if (TWindowRec* old = FindWindowRec(prev); old && prev != next) {
    SendTo(old, WM_NCACTIVATE, FALSE, 0);
    if ((old = FindWindowRec(prev)))
      SendTo(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, old->Minimized ? 1 : 0), reinterpret_cast<LPARAM>(next));
  }
  // A handler activated another window, and that nested call has finished the work.
  if (st.Active != next) return;
  // WM_ACTIVATEAPP is broadcast only when the app switches between having an active window and
  // having none.
  if (st.AppActive != (next != nullptr)) {
    st.AppActive = next != nullptr;
    BroadcastActivateApp(st.AppActive);
  }
  // No window, or one destroyed by the handlers, also takes the focus away.
  if (!(w = FindWindowRec(next))) {
    if (st.Focus) ChangeFocus(st.Focus, nullptr);
    return;
  }
  SendTo(w, WM_NCACTIVATE, TRUE, 0);
  if ((w = FindWindowRec(next)))
    SendTo(w, WM_ACTIVATE, MAKEWPARAM(byMouse ? WA_CLICKACTIVE : WA_ACTIVE, w->Minimized ? 1 : 0),
           reinterpret_cast<LPARAM>(FindWindowRec(prev) ? prev : nullptr));
  TWindowRec* focus = FindWindowRec(st.Focus);
  // Focus left in another top-level is cleared. Focus is not moved into the new window here; its
  // WM_ACTIVATE handler can do that.
  if (focus && st.Active == next && TopLevelOf(focus)->Handle != next) ChangeFocus(st.Focus, nullptr);
}

// Comes forward again even when it is active already: the window system may show another
// program's window, or one of ours it holds disabled, in front of it.
void BringForward(TWindowRec* w) {
  if (WinState().Active != w->Handle) {
    ActivateWindow(w, false);
    return;
  }
  SetWindowPos(w->Handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Backend().ActivateNative(w->Handle);
}

// Does nothing unless the leaving window is the active one.
void ActivateNextWindow(TWindowRec* leaving) {
  auto& st = WinState();
  if (st.Active != leaving->Handle) return;
  auto candidate = [&](TWindowRec* t) {
    return t && t != leaving && !t->Destroying && t->Visible() && t->Enabled() && !t->Minimized &&
           !(t->ExStyle & WS_EX_NOACTIVATE);
  };
  // The owner is preferred, then the first fitting top-level in TopLevels order; with none, the
  // app deactivates.
  TWindowRec* next = candidate(leaving->Owner) ? leaving->Owner : nullptr;
  for (TWindowRec* t : st.TopLevels) {
    if (next) break;
    if (candidate(t)) next = t;
  }
  ActivateWindow(next, false);
}

HWND SetActiveWindow(HWND wnd) {
  auto& st = WinState();
  HWND prev = st.Active;
  TWindowRec* w = FindWindowRec(wnd);
  // An unknown handle fails without change, a null one deactivates, and a child activates its
  // top-level.
  if (wnd && !w) return nullptr;
  ActivateWindow(w ? TopLevelOf(w) : nullptr, false);
  return FindWindowRec(prev) ? prev : nullptr;
}

HWND GetActiveWindow() { return FindWindowRec(WinState().Active) ? WinState().Active : nullptr; }

BOOL SetForegroundWindow(HWND wnd) {
  TWindowRec* w = FindWindowRec(wnd);
  if (!w) return FALSE;
  // Always succeeds for a known window, active or not.
  BringForward(TopLevelOf(w));
  return TRUE;
}

// Null whenever the app itself is not active.
HWND GetForegroundWindow() { return WinState().AppActive ? GetActiveWindow() : nullptr; }

// ---------------------------------------------------------------------------------------------
// Capture and tracking

HWND SetCapture(HWND wnd) {
  auto& st = WinState();
  HWND prev = st.Capture;
  // An unknown window fails and leaves the capture as it is. Setting the same window again sends
  // nothing.
  if (!FindWindowRec(wnd)) return nullptr;
  if (prev == wnd) return prev;
  st.Capture = wnd;
  // Only the losing window is told; lParam names the new capture.
  if (TWindowRec* p = FindWindowRec(prev)) SendTo(p, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(wnd));
  return FindWindowRec(prev) ? prev : nullptr;
}

BOOL ReleaseCapture() {
  auto& st = WinState();
  HWND prev = st.Capture;
  // Succeeds even with no capture.
  st.Capture = nullptr;
  if (TWindowRec* p = FindWindowRec(prev)) SendTo(p, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return FindWindowRec(WinState().Capture) ? WinState().Capture : nullptr; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  // A wrong size fails before any flag is read.
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) return FALSE;
  auto& st = WinState();
  auto& tr = st.Tracking;
  if (track->dwFlags & TME_QUERY) {
    track->dwFlags = tr.Wnd ? tr.Flags : 0;
    track->hwndTrack = tr.Wnd;
    track->dwHoverTime = tr.HoverTime;
    return TRUE;
  }
  TWindowRec* w = FindWindowRec(track->hwndTrack);
  if (!w) return FALSE;
  // Cancel removes only the named flags and resets tracking once neither leave nor hover is left.
  if (track->dwFlags & TME_CANCEL) {
    if (tr.Wnd == track->hwndTrack) {
      tr.Flags &= ~(track->dwFlags & (TME_LEAVE | TME_HOVER));
      if (!(tr.Flags & (TME_LEAVE | TME_HOVER))) tr = TMouseTracking();
    }
    return TRUE;
  }
  bool nonClient = (track->dwFlags & TME_NONCLIENT) != 0;
  LRESULT ht = HTNOWHERE;
  TWindowRec* under = WindowUnderForLeave(track->hwndTrack, st.CursorPos, ht);
  bool inside = under == w && ((ht == HTCLIENT) != nonClient);
  if (!inside) {
    // A pointer already outside gets its leave at once, and nothing is armed.
    if (track->dwFlags & TME_LEAVE) PostLeave(track->hwndTrack, nonClient);
    return TRUE;
  }
  // Tracking a new window starts afresh; the same window gathers flags across calls.
  if (tr.Wnd != track->hwndTrack) tr = TMouseTracking();
  tr.Wnd = track->hwndTrack;
  tr.Flags |= track->dwFlags & (TME_LEAVE | TME_HOVER | TME_NONCLIENT);
  // HOVER_DEFAULT means 400 ms.
  tr.HoverTime = track->dwHoverTime == HOVER_DEFAULT ? 400 : track->dwHoverTime;
  tr.HoverStart = GetTickCount();
  tr.HoverPos = st.CursorPos;
  return TRUE;
}

UINT GetDoubleClickTime() { return WinState().DoubleClickTime; }

BOOL SetDoubleClickTime(UINT ms) {
  // Zero means 500 ms.
  WinState().DoubleClickTime = ms ? ms : 500;
  return TRUE;
}

BOOL DragDetect(HWND wnd, POINT screen) {
  if (!FindWindowRec(wnd)) return FALSE;
  TPoint p = WinState().CursorPos;
  // Compares only the current pointer place with the start point. Example: with SM_CXDRAG = 4, a
  // 4-pixel move counts as a drag.
  return std::abs(p.X - screen.X) >= GetSystemMetrics(SM_CXDRAG) || std::abs(p.Y - screen.Y) >= GetSystemMetrics(SM_CYDRAG);
}

void UpdateInputTimers(DWORD now) {
  auto& st = WinState();
  auto& tr = st.Tracking;
  // The unsigned difference stays right across a tick wrap.
  if (tr.Wnd && (tr.Flags & TME_HOVER) && now - tr.HoverStart >= tr.HoverTime) {
    // Hover is one-shot: its flag is cleared even when the window has gone.
    tr.Flags &= ~TME_HOVER;
    if (TWindowRec* w = FindWindowRec(tr.Wnd)) {
      bool nonClient = (tr.Flags & TME_NONCLIENT) != 0;
      TPoint o = ClientOrigin(w);
      MSG m;
      m.hwnd = tr.Wnd;
      m.message = nonClient ? WM_NCMOUSEHOVER : WM_MOUSEHOVER;
      m.wParam = nonClient ? HTCLIENT : MouseKeyFlags();
      m.lParam = nonClient ? PackInputPoint(st.CursorPos) : PackInputPoint({st.CursorPos.X - o.X, st.CursorPos.Y - o.Y});
      m.time = now;
      m.pt = st.CursorPos;
      QueueMessage(st.Posted, m);
    }
    // Kept only while a leave is still wanted.
    if (!(tr.Flags & TME_LEAVE)) tr = TMouseTracking();
  }
  auto& c = st.Caret;
  // The signed cast makes a due time that has passed read as non-negative across a wrap.
  if (CaretBlinks() && static_cast<int32_t>(now - c.NextBlink) >= 0) {
    ToggleCaretPixels();
    // The next blink is timed from now, so a late call does not cause a burst of toggles.
    c.NextBlink = now + c.BlinkTime;
  }
}

// Milliseconds until the earliest timer, 0 when one is overdue, or INFINITE_WAIT when none runs.
// Example: now = 1000, blink due at 1300 and hover due at 1100 give 100.
DWORD MillisecondsToInputTimers(DWORD now) {
  auto& st = WinState();
  DWORD wait = INFINITE_WAIT;
  auto until = [now](DWORD due) { return static_cast<int32_t>(due - now) <= 0 ? 0 : due - now; };
  if (CaretBlinks()) wait = until(st.Caret.NextBlink);
  const auto& tr = st.Tracking;
  if (tr.Wnd && (tr.Flags & TME_HOVER)) wait = std::min(wait, until(tr.HoverStart + tr.HoverTime));
  return wait;
}

BOOL GetGUIThreadInfo(DWORD threadId, GUITHREADINFO* info) {
  // Answers only on the GUI thread, for itself; a thread id of 0 means the caller.
  if (!info || info->cbSize != sizeof(GUITHREADINFO) || !IsGuiThread() || (threadId && threadId != GetCurrentThreadId()))
    return FALSE;
  auto& st = WinState();
  *info = GUITHREADINFO();
  info->hwndActive = GetActiveWindow();
  info->hwndFocus = GetFocus();
  info->hwndCapture = GetCapture();
  if (FindWindowRec(st.Caret.Wnd)) {
    info->hwndCaret = st.Caret.Wnd;
    info->rcCaret = Bounds(st.Caret.Pos.X, st.Caret.Pos.Y, st.Caret.Width, st.Caret.Height);
    // Flagged whenever the caret is not hidden, whatever its blink time.
    if (st.Caret.HideCount == 0) info->flags |= GUI_CARETBLINKING;
  }
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Key state

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  // Other threads read the published copy, not the live table.
  BYTE k = IsGuiThread() ? WinState().KeyState[vk] : SharedKeyState()[size_t(vk)].load(std::memory_order_relaxed);
  // Pressed gives 0x8000 and toggled gives 1. Both together give 0x8001, a negative SHORT.
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  // Async state carries no toggle bit.
  return (WinState().AsyncKeyState[vk] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetKeyboardState(BYTE* keys256) {
  if (!keys256) return FALSE;
  // The buffer must hold 256 bytes.
  std::memcpy(keys256, WinState().KeyState, 256);
  return TRUE;
}

BOOL SetKeyboardState(const BYTE* keys256) {
  if (!keys256) return FALSE;
  std::memcpy(WinState().KeyState, keys256, 256);
  // Published so other threads see the new state.
  PublishKeyState();
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Window teardown

void WindowGoingAway(TWindowRec* w) {
  auto& st = WinState();
  HWND h = w->Handle;
  // Sends WM_CAPTURECHANGED to the window before it goes.
  if (st.Capture == h) ReleaseCapture();
  if (st.Focus == h) {
    TWindowRec* root = w;
    while (root->Parent && !root->Destroying) root = root->Parent;
    TWindowRec* heir = root->Destroying ? root->Parent : nullptr;
    // Focus passes to the heir only inside the active top-level; otherwise it is dropped.
    if (heir && !heir->Destroying && TopLevelOf(heir)->Handle == st.Active)
      SetFocus(heir->Handle);
    else
      ChangeFocus(h, nullptr);
  }
  if (st.Active == h) ActivateNextWindow(w);
  // Cleared directly when activation could not move elsewhere, so no stale handle stays active.
  if (st.Active == h) st.Active = nullptr;
  // The remaining references go too, so nothing later acts on a dead handle.
  if (st.Tracking.Wnd == h) st.Tracking = TMouseTracking();
  if (st.Caret.Wnd == h) DestroyCaret();
  if (st.MouseWindow == h) st.MouseWindow = nullptr;
  if (st.Click.Wnd == h) st.Click = TClickState();
}
