// The X11 backend, on Xlib: each shown top-level or popup window is an undecorated X window at its
// screen position showing the window's surface. Our own frames are drawn in the surface and moved
// and sized by our own loops, so they work with or without a window manager; a window with a
// sizing frame is also resizable by the window manager, within the track sizes it answers. A window
// with a caption that another window owns (a dialog, a message box) is a managed dialog, kept above
// its owner by the window manager and closed by it as any other program's; one that stays on top
// (and its own boxes) is kept above other programs' windows too. Popups without a caption
// (menus, drop-downs, hints, drag images) are override-redirect popup-menu windows, which never take
// the input focus: keys keep going to the focused window of ours, and the window system hands them
// to its own focus. X events become the same input as the headless backend's.
//
// Start-up takes one connection and a few requests: the input method (whose compose table is
// dear to read) opens at the first key press, the clipboard's window at the first selection.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/Backend.h"
#include "platform/os/WinInternal.h"
#include "platform/rtl/Scopes.h"
#include "platform/rtl/SysUtils.h"

// Xlib after our own headers: its macros (None, Bool, KeyPress ...) would rename their names. This
// source is compiled on its own for the same reason (cmake/QJUnity.cmake).
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

namespace {

constexpr int kDepth = 24;
constexpr int kBitsPerPixel = 32;
constexpr int kPlainDpi = 96;
// How long a selection's owner has to answer (each part, for text that comes in parts).
constexpr auto kSelectionWait = std::chrono::seconds(1);

// ------------------------------------------------------------------------------------ keyboard

struct TKeySymKey {
  KeySym Sym;
  BYTE Vk;
};

const TKeySymKey kKeySymKeys[] = {
    {XK_Return, VK_RETURN},       {XK_Escape, VK_ESCAPE},        {XK_BackSpace, VK_BACK},      {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},    {XK_space, VK_SPACE},          {XK_minus, VK_OEM_MINUS},     {XK_equal, VK_OEM_PLUS},
    {XK_bracketleft, VK_OEM_4},   {XK_bracketright, VK_OEM_6},   {XK_backslash, VK_OEM_5},     {XK_semicolon, VK_OEM_1},
    {XK_apostrophe, VK_OEM_7},    {XK_grave, VK_OEM_3},          {XK_comma, VK_OEM_COMMA},     {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},         {XK_less, VK_OEM_102},         {XK_Caps_Lock, VK_CAPITAL},   {XK_Print, VK_SNAPSHOT},
    {XK_Scroll_Lock, VK_SCROLL},  {XK_Pause, VK_PAUSE},          {XK_Insert, VK_INSERT},       {XK_Home, VK_HOME},
    {XK_Prior, VK_PRIOR},         {XK_Delete, VK_DELETE},        {XK_End, VK_END},             {XK_Next, VK_NEXT},
    {XK_Right, VK_RIGHT},         {XK_Left, VK_LEFT},            {XK_Down, VK_DOWN},           {XK_Up, VK_UP},
    {XK_Num_Lock, VK_NUMLOCK},    {XK_KP_Divide, VK_DIVIDE},     {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Add, VK_ADD},          {XK_KP_Enter, VK_RETURN},      {XK_Menu, VK_APPS},           {XK_Control_L, VK_LCONTROL},
    {XK_Shift_L, VK_LSHIFT},      {XK_Alt_L, VK_LMENU},          {XK_Control_R, VK_RCONTROL},  {XK_Shift_R, VK_RSHIFT},
    {XK_Alt_R, VK_RMENU},         {XK_ISO_Level3_Shift, VK_RMENU},
};

// The keys whose US characters other layouts replace with their own (ü, ö ...) keep their US key
// codes by their place on the keyboard (evdev key codes, as X numbers them).
struct TKeyPlace {
  unsigned Code;
  BYTE Vk;
};

const TKeyPlace kKeyPlaces[] = {
    {20, VK_OEM_MINUS}, {21, VK_OEM_PLUS},  {34, VK_OEM_4},      {35, VK_OEM_6},      {47, VK_OEM_1},   {48, VK_OEM_7},
    {49, VK_OEM_3},     {51, VK_OEM_5},     {59, VK_OEM_COMMA},  {60, VK_OEM_PERIOD}, {61, VK_OEM_2},   {94, VK_OEM_102},
};

// The number pad's keys by what they type with Num Lock on (the digits and the decimal point).
BYTE NumberPadKey(KeySym sym) {
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return static_cast<BYTE>(VK_NUMPAD0 + (sym - XK_KP_0));
  if (sym == XK_KP_Decimal || sym == XK_KP_Separator) return VK_DECIMAL;
  return 0;
}

BYTE KeyOfSym(KeySym sym) {
  if (sym >= XK_a && sym <= XK_z) return static_cast<BYTE>('A' + (sym - XK_a));
  if (sym >= XK_A && sym <= XK_Z) return static_cast<BYTE>('A' + (sym - XK_A));
  if (sym >= XK_0 && sym <= XK_9) return static_cast<BYTE>('0' + (sym - XK_0));
  if (sym >= XK_F1 && sym <= XK_F12) return static_cast<BYTE>(VK_F1 + (sym - XK_F1));
  for (const TKeySymKey& k : kKeySymKeys)
    if (k.Sym == sym) return k.Vk;
  return 0;
}

// The virtual key of a key: its symbol without modifiers in the first group, so that it names the
// key whatever Shift or Num Lock say; 0 for keys we have no code for.
BYTE VirtualKey(Display* ADisplay, unsigned ACode) {
  const auto code = static_cast<KeyCode>(ACode);
  const KeySym plain = XkbKeycodeToKeysym(ADisplay, code, 0, 0);
  if (IsKeypadKey(plain))
    if (BYTE vk = NumberPadKey(XkbKeycodeToKeysym(ADisplay, code, 0, 1))) return vk;
  if (BYTE vk = KeyOfSym(plain)) return vk;
  for (const TKeyPlace& k : kKeyPlaces)
    if (k.Code == ACode) return k.Vk;
  return 0;
}

// Text an input method makes is printable: control characters come from their keys.
bool IsPrintableText(const std::string& utf8) {
  return !utf8.empty() && static_cast<unsigned char>(utf8[0]) >= 0x20 && utf8[0] != 0x7F;
}

// Latin-1 is the first 256 characters of UTF-16: the older names of a text (WM_NAME, the STRING
// selection) go through the runtime library's UTF-16 conversions.
std::string Latin1ToUtf8(const char* AText, size_t ALength) {
  WideString wide;
  wide.reserve(ALength);
  for (size_t i = 0; i < ALength; ++i) wide += static_cast<char16_t>(static_cast<unsigned char>(AText[i]));
  return WideToUtf8(wide);
}

// '?' where Latin-1 has no byte for a character.
std::string Utf8ToLatin1(const std::string& AUtf8) {
  std::string out;
  for (char16_t c : Utf8ToWide(AUtf8)) out += c < 0x100 ? static_cast<char>(c) : '?';
  return out;
}

unsigned CursorFontShape(uintptr_t AShape) {
  switch (AShape) {
    case IDC_IBEAM: return XC_xterm;
    case IDC_WAIT:
    case IDC_APPSTARTING: return XC_watch;
    case IDC_CROSS: return XC_tcross;
    case IDC_SIZENWSE: return XC_top_left_corner;
    case IDC_SIZENESW: return XC_top_right_corner;
    case IDC_SIZEWE: return XC_sb_h_double_arrow;
    case IDC_SIZENS: return XC_sb_v_double_arrow;
    case IDC_SIZEALL: return XC_fleur;
    case IDC_NO: return XC_pirate;
    case IDC_HAND: return XC_hand2;
    default: return XC_left_ptr;
  }
}

// ------------------------------------------------------------------------------ the X server

bool PlausibleDpi(int dpi) { return dpi >= kLowestScreenDpi && dpi <= kHighestScreenDpi; }

// The X server's idea of the resolution: the resource Xft.dpi when set, else the screen's pixels
// over its millimetres (0 when neither can be read).
int XServerDpi(Display* ADisplay) {
  int dpi = 0;
  const char* text = XResourceManagerString(ADisplay);
  const char* entry = text ? std::strstr(text, "Xft.dpi:") : nullptr;
  if (entry) dpi = static_cast<int>(std::lround(std::strtod(entry + std::strlen("Xft.dpi:"), nullptr)));
  const int screen = DefaultScreen(ADisplay);
  const int mm = DisplayWidthMM(ADisplay, screen);
  if (!PlausibleDpi(dpi) && mm > 0) dpi = static_cast<int>(std::lround(DisplayWidth(ADisplay, screen) * 25.4 / mm));
  return dpi;
}

// The screen's resolution: QJ_DPI when set, else the X server's.
int ReadScreenDpi(Display* ADisplay) {
  if (int wanted = RequestedScreenDpi()) return wanted;
  int server = XServerDpi(ADisplay);
  return PlausibleDpi(server) ? server : kPlainDpi;
}

// Xlib's own answer to a refused request ends the process. What the server refuses us are
// requests that raced with a window's end (focus or a message to a window just destroyed), so
// they are reported and passed over.
int ReportXError(Display*, XErrorEvent*) {
  static int reported = 0;
  if (reported++ < 3) std::fprintf(stderr, "The X server refused a request; it is ignored.\n");
  return 0;
}

// Whether the server closed the connection (it ended, while windows or surfaces of ours still
// exist): Xlib ends the process on a request to a server that is gone, so none is made.
bool ServerGone(Display* ADisplay) {
  pollfd p{ConnectionNumber(ADisplay), POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  char byte = 0;
  return (p.revents & (POLLHUP | POLLERR)) || recv(p.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// The graphics context our windows are drawn with: the screen's own when they have its visual (it
// lives and goes with the connection), else one made for their depth on the first window it serves.
GC WindowGc(Display* ADisplay, Visual* AVisual, Window AWindow, GC& AMade) {
  const int screen = DefaultScreen(ADisplay);
  if (XVisualIDFromVisual(AVisual) == XVisualIDFromVisual(DefaultVisual(ADisplay, screen)))
    return DefaultGC(ADisplay, screen);
  if (!AMade) AMade = XCreateGC(ADisplay, AWindow, 0, nullptr);
  return AMade;
}

// Puts Area of the surface (device pixels) in its place on the window, the pixels sent through
// the connection; false when Xlib made no image of them. Our pixels lie least significant byte
// first: Xlib turns them round for a server of the other order.
bool PutThroughConnection(Display* ADisplay, Visual* AVisual, GC AGc, Window AWindow, const TSurface& ASurface,
                          const TRect& AArea) {
  auto* data = reinterpret_cast<char*>(const_cast<uint32_t*>(ASurface.Pixels.data()));
  const auto width = static_cast<unsigned>(ASurface.Width), height = static_cast<unsigned>(ASurface.Height);
  XImage* image = XCreateImage(ADisplay, AVisual, kDepth, ZPixmap, 0, data, width, height, kBitsPerPixel, ASurface.Width * 4);
  if (!image) return false;
  image->byte_order = LSBFirst;
  XPutImage(ADisplay, AWindow, AGc, image, AArea.Left, AArea.Top, AArea.Left, AArea.Top,
            static_cast<unsigned>(AArea.Width()), static_cast<unsigned>(AArea.Height()));
  XFree(image);  // the image's header only: its pixels are the surface's
  XFlush(ADisplay);
  return true;
}

// Set while a segment is being attached, by the errors the server answers the attachment with.
bool SegmentRefused = false;

int NoteSegmentRefused(Display*, XErrorEvent*) {
  SegmentRefused = true;
  return 0;
}

// Window pixels in shared memory segments that the X server reads a present from (MIT-SHM), on a
// connection of our own: the pixels cross no socket and exist once. Each surface is a segment,
// marked for removal as soon as the server holds it, so none outlives the process however it ends.
// A server that cannot see our segments (one on another machine) refuses the first attachment;
// surfaces stay on the heap from then on.
//
// A new segment is dear (its pages are faulted in by us and by the server, and unmapped by both
// when it goes), and a resize replaces a surface on every step: so segments are made with room to
// grow, and the one a replaced surface gave back is kept as a spare for the next step. The spare
// goes at the first present that follows no replacement, so a second copy of a window's pixels
// lasts only while the window is being resized.
class TXShmMemory : public TPixelMemory {
 public:
  // nullptr where the server has no MIT-SHM or would not take our pixels as they lie.
  static std::shared_ptr<TXShmMemory> Open(Visual* AVisual) {
    auto memory = std::shared_ptr<TXShmMemory>(new TXShmMemory(AVisual));
    return memory->FDisplay ? memory : nullptr;
  }
  // A connection whose server is gone stays open: closing it through Xlib would end the process.
  ~TXShmMemory() override {
    ReleaseSpare();
    if (!FDisplay || ServerGone(FDisplay)) return;
    if (FGc) XFreeGC(FDisplay, FGc);
    XCloseDisplay(FDisplay);
  }
  TXShmMemory(const TXShmMemory&) = delete;
  TXShmMemory& operator=(const TXShmMemory&) = delete;

  void* Take(size_t ABytes) override {
    FReplacing = true;
    if (FSpare && ABytes <= FSpare->Capacity && ABytes >= FSpare->Capacity / kLeastUse) {
      void* address = FSpare->Info.shmaddr;
      FSegments.emplace(address, *FSpare);
      FSpare.reset();
      return address;
    }
    ReleaseSpare();
    return FRefused ? nullptr : Make(ABytes, ABytes + ABytes / kGrowthRoom);
  }

  bool Give(void* AMemory) override {
    auto it = FSegments.find(AMemory);
    if (it == FSegments.end()) return false;
    const TSegment segment = it->second;
    FSegments.erase(it);
    if (FReplacing && !FSegments.empty()) {
      ReleaseSpare();
      FSpare = segment;
    } else {
      Release(segment);
    }
    if (FSegments.empty()) ReleaseSpare();
    return true;
  }

  // Puts Area of the surface (device pixels) in its place on the window; false when the surface's
  // pixels are not in one of our segments.
  bool Put(Window AWindow, const TSurface& ASurface, const TRect& AArea) {
    if (!FReplacing) ReleaseSpare();
    FReplacing = false;
    auto it = FSegments.find(ASurface.Pixels.data());
    if (it == FSegments.end()) return false;
    GC gc = WindowGc(FDisplay, FVisual, AWindow, FGc);
    // The server maps a segment's pages on its side as it first reads them, dearly: a new
    // surface's first present (all of it) goes through the connection, so the first frame waits
    // for none of that, and later ones map only the pages of what they show.
    if (!it->second.Read) {
      it->second.Read = true;
      return PutThroughConnection(FDisplay, FVisual, gc, AWindow, ASurface, AArea);
    }
    XShmSegmentInfo& info = it->second.Info;
    XImage* image = XShmCreateImage(FDisplay, FVisual, kDepth, ZPixmap, info.shmaddr, &info,
                                    static_cast<unsigned>(ASurface.Width), static_cast<unsigned>(ASurface.Height));
    if (!image) return false;
    XShmPutImage(FDisplay, AWindow, gc, image, AArea.Left, AArea.Top, AArea.Left, AArea.Top,
                 static_cast<unsigned>(AArea.Width()), static_cast<unsigned>(AArea.Height()), False);
    XFree(image);  // the image's header only
    // The server reads the segment while it carries the request out: the surface is not drawn
    // into again before it has.
    XSync(FDisplay, False);
    return true;
  }

 private:
  // A segment has a quarter more room than its first surface asked for, and serves a later one
  // that needs at least half of it.
  static constexpr size_t kGrowthRoom = 4;
  static constexpr size_t kLeastUse = 2;

  struct TSegment {
    XShmSegmentInfo Info;
    size_t Capacity;  // bytes
    bool Read = false;  // the server has presented from it
  };

  explicit TXShmMemory(Visual* AVisual) : FDisplay(XOpenDisplay(nullptr)), FVisual(AVisual) {
    if (FDisplay && !(XShmQueryExtension(FDisplay) && ImageByteOrder(FDisplay) == LSBFirst)) {
      XCloseDisplay(FDisplay);
      FDisplay = nullptr;
    }
  }

  // A segment of `ACapacity` bytes the server has attached, whose first `AUsed` bytes are in
  // memory, or nullptr. Faulting them in with one call costs a fraction of a fault for each page
  // as the new surface is first filled; the room to grow stays untouched until it is used.
  void* Make(size_t AUsed, size_t ACapacity) {
    const int id = shmget(IPC_PRIVATE, ACapacity, IPC_CREAT | 0600);
    if (id < 0) return nullptr;
    void* address = shmat(id, nullptr, 0);
    if (address != reinterpret_cast<void*>(-1)) madvise(address, AUsed, MADV_POPULATE_WRITE);
    TSegment segment{{0, id, static_cast<char*>(address), False}, ACapacity, false};
    const bool attached = address != reinterpret_cast<void*>(-1) && Attach(segment.Info);
    shmctl(id, IPC_RMID, nullptr);  // goes with the last attachment, ours or the server's
    if (!attached) {
      if (address != reinterpret_cast<void*>(-1)) shmdt(address);
      return nullptr;
    }
    FSegments.emplace(address, segment);
    return address;
  }

  void Release(TSegment ASegment) {
    if (!ServerGone(FDisplay)) {
      XShmDetach(FDisplay, &ASegment.Info);
      XFlush(FDisplay);  // the server lets go of the pages now, not at our next request
    }
    shmdt(ASegment.Info.shmaddr);
  }

  void ReleaseSpare() {
    if (FSpare) Release(*FSpare);
    FSpare.reset();
  }

  // Has the server attach the segment; an error it answers with is ours to take, not the
  // process's. False (and no more tries) when it refused.
  bool Attach(XShmSegmentInfo& ASegment) {
    SegmentRefused = false;
    XErrorHandler previous = XSetErrorHandler(&NoteSegmentRefused);
    const bool sent = XShmAttach(FDisplay, &ASegment);
    XSync(FDisplay, False);
    XSetErrorHandler(previous);
    FRefused = !sent || SegmentRefused;
    return !FRefused;
  }

  Display* FDisplay;
  Visual* FVisual;
  GC FGc = nullptr;
  bool FRefused = false;
  bool FReplacing = false;  // a surface was made since the last present
  std::map<const void*, TSegment> FSegments;  // of live surfaces, by address
  std::optional<TSegment> FSpare;
};

// What a window of ours is to the desktop.
enum class TNativeKind {
  Main,    // a program's window of its own
  Dialog,  // a window with a caption that another window of ours owns: kept above that one
  Popup,   // a window without a caption that belongs to another or asks not to be activated
};

TNativeKind NativeKindOf(HWND wnd) {
  const auto style = static_cast<DWORD>(GetWindowLongPtr(wnd, GWL_STYLE));
  const auto ex = static_cast<DWORD>(GetWindowLongPtr(wnd, GWL_EXSTYLE));
  const bool owned = GetWindow(wnd, GW_OWNER) != nullptr;
  if ((style & WS_CAPTION) == WS_CAPTION) return owned ? TNativeKind::Dialog : TNativeKind::Main;
  if ((style & WS_POPUP) && (owned || (ex & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST))))
    return TNativeKind::Popup;
  return TNativeKind::Main;
}

// Windows with a sizing frame the window manager may size too.
bool IsSizableKind(HWND wnd) {
  return NativeKindOf(wnd) != TNativeKind::Popup && (GetWindowLongPtr(wnd, GWL_STYLE) & WS_THICKFRAME);
}

// A dialog shown while its owner is disabled runs modally: the modal loops disable the owner first.
bool RunsModally(HWND wnd) {
  HWND owner = GetWindow(wnd, GW_OWNER);
  return owner && !IsWindowEnabled(owner);
}

// The atoms the backend names, asked of the server in one request.
enum TAtom {
  aWmProtocols, aWmDeleteWindow, aNetWmPing, aWmState, aNetWmState, aNetWmStateHidden, aNetWmStateMaximizedVert,
  aNetWmStateMaximizedHorz, aNetWmStateModal, aNetWmStateAbove, aNetWmName, aUtf8String, aNetWmPid, aNetWmWindowType,
  aNetWmWindowTypeNormal, aNetWmWindowTypeDialog, aNetWmWindowTypePopupMenu, aMotifWmHints, aNetWmWindowOpacity,
  aNetActiveWindow, aNetWorkarea, aNetCurrentDesktop, aNetSupported, aClipboard, aTargets, aText, aIncr,
  aSelectionData, kAtomCount
};

const char* const kAtomNames[kAtomCount] = {
    "WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_STATE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MODAL", "_NET_WM_STATE_ABOVE",
    "_NET_WM_NAME",
    "UTF8_STRING", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_MOTIF_WM_HINTS",
    "_NET_WM_WINDOW_OPACITY", "_NET_ACTIVE_WINDOW", "_NET_WORKAREA", "_NET_CURRENT_DESKTOP", "_NET_SUPPORTED",
    "CLIPBOARD", "TARGETS", "TEXT", "INCR", "QJ_SELECTION",
};

constexpr long kWindowEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                               EnterWindowMask | LeaveWindowMask | FocusChangeMask | StructureNotifyMask |
                               ExposureMask | PropertyChangeMask;

// _MOTIF_WM_HINTS asking for no decorations: our frames are drawn in the surface. A window that
// refuses its close lists the functions it offers, close left out; the "all" function is not
// used, as it turns the others into the functions taken away.
constexpr long kMotifFunctionsFlag = 1, kMotifDecorationsFlag = 2;
constexpr long kMotifResize = 2, kMotifMove = 4, kMotifMinimize = 8, kMotifMaximize = 16;
constexpr int kMotifHintsLength = 5;
// The source indication of _NET_ACTIVE_WINDOW and _NET_WM_STATE requests: an application's.
constexpr long kRequestByApplication = 1;
// _NET_WM_STATE's actions.
constexpr long kStateRemove = 0, kStateAdd = 1;

// A property's items, freed with the object.
struct TProperty {
  Atom Type = 0;
  int Format = 0;
  unsigned long Count = 0;
  unsigned char* Data = nullptr;
  TProperty() = default;
  TProperty(const TProperty&) = delete;
  TProperty& operator=(const TProperty&) = delete;
  ~TProperty() {
    if (Data) XFree(Data);
  }
  bool Read(Display* ADisplay, Window AWindow, Atom AName, bool ADelete = false) {
    unsigned long after = 0;
    return XGetWindowProperty(ADisplay, AWindow, AName, 0, LONG_MAX / 4, ADelete ? True : False, AnyPropertyType,
                              &Type, &Format, &Count, &after, &Data) == Success &&
           Data;
  }
  // The items of a 32-bit property (Xlib hands them over as longs).
  const long* Longs() const { return Format == 32 ? reinterpret_cast<const long*>(Data) : nullptr; }
};

// A selection (CLIPBOARD or PRIMARY) as we hold it.
struct TSelection {
  Atom Name = 0;
  bool Owned = false;
  std::string Text;  // UTF-8
};

class TX11Backend : public TBackend {
 public:
  ~TX11Backend() override {
    if (FWake >= 0) close(FWake);
    if (!FDisplay || ServerGone(FDisplay)) return;
    for (auto& [wnd, win] : FWindows) ForgetWindow(win);
    if (FIm) XCloseIM(FIm);
    for (auto& [shape, cursor] : FCursors) XFreeCursor(FDisplay, cursor);
    if (FBlankCursor) XFreeCursor(FDisplay, FBlankCursor);
    if (FSelectionWindow) XDestroyWindow(FDisplay, FSelectionWindow);
    if (FGc) XFreeGC(FDisplay, FGc);
    if (FOwnColormap) XFreeColormap(FDisplay, FColormap);
    XCloseDisplay(FDisplay);
  }

  bool Open() {
    FDisplay = XOpenDisplay(nullptr);
    if (!FDisplay) return false;
    XSetErrorHandler(&ReportXError);
    FScreen = DefaultScreen(FDisplay);
    FRoot = RootWindow(FDisplay, FScreen);
    if (!ChooseVisual()) return false;
    XInternAtoms(FDisplay, const_cast<char**>(kAtomNames), kAtomCount, False, FAtoms);
    FClipboard.Name = FAtoms[aClipboard];
    FPrimary.Name = XA_PRIMARY;
    XkbSetDetectableAutoRepeat(FDisplay, True, nullptr);  // a held key repeats its presses only
    // The work area and the monitors change with the desktop.
    XSelectInput(FDisplay, FRoot, PropertyChangeMask | StructureNotifyMask);
    int errorBase = 0;
    FRandr = XRRQueryExtension(FDisplay, &FRandrEvent, &errorBase);
    if (FRandr) XRRSelectInput(FDisplay, FRoot, RRScreenChangeNotifyMask);
    FWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    FDpi = ReadScreenDpi(FDisplay);
    FScale = ScaleForDpi(FDpi);
    FShared = TXShmMemory::Open(FVisual);
    return FWake >= 0;
  }

  const char* Name() const override { return "x11"; }

  PPixelMemory WindowPixelMemory() override { return FShared; }

  TRect ScreenRect() override {
    const TRect r = MonitorBounds();
    return LogicalBounds(r.Left, r.Top, r.Width(), r.Height());
  }

  TRect WorkArea() override {
    if (!FWorkArea) FWorkArea = ReadWorkArea();
    const TRect& r = *FWorkArea;
    return LogicalBounds(r.Left, r.Top, r.Width(), r.Height());
  }

  int ScreenDpi() override { return FDpi; }

  DWORD TickCount() override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000);
  }

  void Sleep(DWORD ms) override {
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }

  bool WaitEvents(DWORD timeoutMs) override {
    if (!XPending(FDisplay)) {
      pollfd ends[2] = {{ConnectionNumber(FDisplay), POLLIN, 0}, {FWake, POLLIN, 0}};
      const int wait = timeoutMs == INFINITE_WAIT ? -1 : static_cast<int>(std::min<DWORD>(timeoutMs, INT_MAX));
      poll(ends, 2, wait);
      uint64_t wakes = 0;
      if (read(FWake, &wakes, sizeof wakes) < 0) wakes = 0;  // drained (or nothing was there)
    }
    PollEvents();
    return true;
  }

  void PollEvents() override {
    while (XPending(FDisplay)) {
      XEvent e;
      XNextEvent(FDisplay, &e);
      Dispatch(e);
    }
    // Focus moving between our own windows is no loss of activation: decide after the batch, by
    // where the server has the focus now, as the report of its arrival may come in a later batch.
    if (FFocusLost && !FFocused && !FocusIsOurs()) {
      ReleaseHeldKeys();
      WinInput::NativeActivated(GetActiveWindow(), false);
    }
    FFocusLost = false;
  }

  void ShowNative(HWND wnd, bool show, bool activate) override {
    TXWindow* win = show ? Ensure(wnd) : Find(wnd);
    if (!win) return;
    if (!show) {
      const Window focus = KeyboardFocus();
      if (win->Popup())
        XUnmapWindow(FDisplay, win->Id);
      else
        XWithdrawWindow(FDisplay, win->Id, FScreen);
      win->Mapped = false;
      if (focus == win->Id) HandFocusOn(wnd, *win);
      XFlush(FDisplay);
      return;
    }
    if (!win->Popup()) {
      ApplySizeHints(wnd, *win);
      DescribeOwner(wnd, *win);
      StateBeforeMapping(wnd, *win);
    }
    XMapRaised(FDisplay, win->Id);
    win->Mapped = true;
    if (activate && !win->Popup()) {
      // Without a window manager nobody else gives a window just shown the focus.
      if (!Managed()) XSetInputFocus(FDisplay, win->Id, RevertToParent, CurrentTime);
      Activate(*win);
    }
    XFlush(FDisplay);
  }

  void MinimizeNative(HWND wnd, bool minimize) override {
    TXWindow* win = Find(wnd);
    if (!win) return;
    if (minimize) {
      XIconifyWindow(FDisplay, win->Id, FScreen);
    } else {
      XMapRaised(FDisplay, win->Id);
      win->Mapped = true;
      Activate(*win);
    }
    XFlush(FDisplay);
  }

  // A window not mapped yet takes its state when it is mapped; where no window manager maximises
  // it, the window system's own placement on the work area is the window's. The state asked for
  // counts once the manager reports it: one that declines or ignores the request leaves the
  // window where the window system lays it out.
  void MaximizeNative(HWND wnd, bool maximize) override {
    TXWindow* win = Find(wnd);
    if (!win || !win->Mapped || !ManagerMaximizes(wnd)) return;
    if (win->Maximized == maximize && win->MaximizeAsked == maximize) return;
    win->MaximizeAsked = maximize;
    AskState(*win, maximize, aNetWmStateMaximizedVert, aNetWmStateMaximizedHorz);
  }

  // A window of ours that stays on top stays above other programs' windows too; one not mapped
  // yet tells the window manager as it is mapped.
  void SetNativeTopMost(HWND wnd, bool topmost) override {
    TXWindow* win = Find(wnd);
    if (!win || !win->Mapped || win->Popup() || !Managed()) return;
    AskState(*win, topmost, aNetWmStateAbove);
  }

  // The window manager places a window it keeps maximised (or is to maximise as it maps it), and a
  // place it reported is not asked back of it: by then it may have given the window another.
  void MoveNative(HWND wnd, const TRect& r) override {
    TXWindow* win = Find(wnd);
    if (!win || (wnd == FFollowed.Wnd && r == FFollowed.Rect)) return;
    if (IsZoomed(wnd) && (win->Maximized || !win->Mapped) && ManagerMaximizes(wnd)) return;
    XMoveResizeWindow(FDisplay, win->Id, Device(r.Left), Device(r.Top), static_cast<unsigned>(std::max(1, Device(r.Width()))),
                      static_cast<unsigned>(std::max(1, Device(r.Height()))));
    // A window of one size tells the window manager its new one.
    if (!win->Popup() && !win->Resizable) ApplySizeHints(wnd, *win);
  }

  void DestroyNative(HWND wnd) override {
    auto it = FWindows.find(wnd);
    if (it == FWindows.end()) return;
    if (FFocused == wnd) FFocused = nullptr;
    FById.erase(it->second.Id);
    ForgetWindow(it->second);
    FWindows.erase(it);
    XFlush(FDisplay);
  }

  // A popup the window manager does not see only comes to the front: the focus stays with its
  // owner's window.
  void ActivateNative(HWND wnd) override {
    TXWindow* win = Find(wnd);
    if (!win || !win->Mapped) return;
    if (win->Popup())
      XRaiseWindow(FDisplay, win->Id);
    else
      Activate(*win);
    XFlush(FDisplay);
  }

  void SetNativeOpacity(HWND wnd, BYTE alpha) override {
    if (TXWindow* win = Find(wnd)) SetOpacity(win->Id, alpha);
  }

  // A window not made yet takes its text as title when it is made.
  void SetNativeTitle(HWND wnd, const String& title) override {
    if (TXWindow* win = Find(wnd)) SetTitle(win->Id, title);
  }

  // The window manager reads the hints again as they change, also while the window is mapped.
  void SetNativeClosable(HWND wnd, bool closable) override {
    TXWindow* win = Find(wnd);
    if (!win || win->Closable == closable) return;
    win->Closable = closable;
    DescribeFunctions(wnd, *win);
    XFlush(FDisplay);
  }

  void Present(HWND wnd, const TSurface& surface, const TRect& area) override {
    TXWindow* win = Find(wnd);
    if (!win || surface.Width <= 0 || surface.Height <= 0) return;
    // What was asked of the window (a new size) goes first.
    XFlush(FDisplay);
    if (FShared && FShared->Put(win->Id, surface, area)) return;
    PutThroughConnection(FDisplay, FVisual, WindowGc(FDisplay, FVisual, win->Id, FGc), win->Id, surface, area);
  }

  void SetCursorShape(HCURSOR cursor) override {
    Cursor shape = cursor ? FontCursor(GetCursorShape(cursor)) : BlankCursor();
    if (shape == FCursor) return;
    FCursor = shape;
    for (auto& [wnd, win] : FWindows) XDefineCursor(FDisplay, win.Id, shape);
    XFlush(FDisplay);
  }

  void WarpMouse(TPoint screen) override {
    XWarpPointer(FDisplay, 0, FRoot, 0, 0, 0, 0, Device(screen.X), Device(screen.Y));
    XFlush(FDisplay);
  }

  void Beep() override {}
  bool HasSystemClipboard() override { return true; }
  void SetSystemClipboardText(const std::string& utf8) override { Own(FClipboard, utf8); }
  std::string SystemClipboardText() override { return SelectionText(FClipboard); }
  void SetPrimarySelectionText(const std::string& utf8) override { Own(FPrimary, utf8); }
  std::string PrimarySelectionText() override { return SelectionText(FPrimary); }
  bool IsDesktop() const override { return true; }

  uint64_t X11WindowId(HWND wnd) override {
    TXWindow* win = Find(wnd);
    return win ? win->Id : 0;
  }

  void Wake() override {
    const uint64_t one = 1;
    if (write(FWake, &one, sizeof one) < 0) return;  // the counter is full: a wake is pending anyway
  }

 private:
  struct TPlace {
    HWND Wnd = nullptr;
    TRect Rect;
  };

  struct TXWindow {
    Window Id = 0;
    XIC Ic = nullptr;
    TNativeKind Kind = TNativeKind::Main;
    bool Resizable = false;
    bool Closable = true;  // as the window system last said
    bool Mapped = false;
    int State = SW_RESTORE;  // as the window manager last had it
    bool Maximized = false;  // as the window manager last reported it
    bool MaximizeAsked = false;  // what the window manager was last asked for
    bool Popup() const { return Kind == TNativeKind::Popup; }
  };

  // A 24-bit TrueColor visual whose pixels are ours (0xRRGGBB): the screen's own when it is one.
  bool ChooseVisual() {
    Visual* visual = DefaultVisual(FDisplay, FScreen);
    XVisualInfo info{};
    if (DefaultDepth(FDisplay, FScreen) == kDepth && visual->c_class == TrueColor) {
      info.visual = visual;
      info.red_mask = visual->red_mask;
      info.green_mask = visual->green_mask;
      info.blue_mask = visual->blue_mask;
      FColormap = DefaultColormap(FDisplay, FScreen);
    } else if (XMatchVisualInfo(FDisplay, FScreen, kDepth, TrueColor, &info)) {
      FColormap = XCreateColormap(FDisplay, FRoot, info.visual, AllocNone);
      FOwnColormap = true;
    } else {
      return false;
    }
    FVisual = info.visual;
    return info.red_mask == 0xFF0000 && info.green_mask == 0xFF00 && info.blue_mask == 0xFF;
  }

  TXWindow* Find(HWND wnd) {
    auto it = FWindows.find(wnd);
    return it == FWindows.end() ? nullptr : &it->second;
  }

  HWND WindowOf(Window id) const {
    auto it = FById.find(id);
    return it == FById.end() ? nullptr : it->second;
  }

  TXWindow* Ensure(HWND wnd) {
    if (TXWindow* win = Find(wnd)) return win;
    TRect r;
    if (!RequestedRect(wnd, r)) return nullptr;
    TXWindow win;
    win.Kind = NativeKindOf(wnd);
    win.Resizable = IsSizableKind(wnd);
    const TWindowRec* w = FindWindowRec(wnd);
    win.Closable = !w || CloseEnabled(w);
    XSetWindowAttributes a{};
    a.background_pixmap = 0;  // the surface paints every pixel: the server clears nothing
    a.border_pixel = 0;
    a.colormap = FColormap;
    a.bit_gravity = NorthWestGravity;
    a.override_redirect = win.Popup() ? True : False;
    a.event_mask = kWindowEvents;
    a.cursor = FCursor;
    win.Id = XCreateWindow(FDisplay, FRoot, Device(r.Left), Device(r.Top), static_cast<unsigned>(std::max(1, Device(r.Width()))),
                           static_cast<unsigned>(std::max(1, Device(r.Height()))), 0, kDepth, InputOutput, FVisual,
                           CWBackPixmap | CWBorderPixel | CWColormap | CWBitGravity | CWOverrideRedirect | CWEventMask |
                               CWCursor,
                           &a);
    if (!win.Id) return nullptr;
    Describe(win);
    DescribeFunctions(wnd, win);
    SetTitle(win.Id, GetWindowText(wnd));
    BYTE alpha = 255;
    DWORD layered = 0;
    if (GetLayeredWindowAttributes(wnd, nullptr, &alpha, &layered) && (layered & LWA_ALPHA)) SetOpacity(win.Id, alpha);
    FById[win.Id] = wnd;
    return &(FWindows[wnd] = win);
  }

  // What the window manager learns of a new window: its kind, the protocols it answers and whose
  // window it is.
  void Describe(const TXWindow& win) {
    const Atom type = FAtoms[WindowType(win.Kind)];
    SetLongs(win.Id, FAtoms[aNetWmWindowType], XA_ATOM, reinterpret_cast<const long*>(&type), 1);
    const long pid = getpid();
    SetLongs(win.Id, FAtoms[aNetWmPid], XA_CARDINAL, &pid, 1);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0)
      XChangeProperty(FDisplay, win.Id, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<unsigned char*>(host), static_cast<int>(std::strlen(host)));
    XClassHint klass{program_invocation_short_name, program_invocation_short_name};
    XSetClassHint(FDisplay, win.Id, &klass);
    if (win.Popup()) return;
    Atom protocols[] = {FAtoms[aWmDeleteWindow], FAtoms[aNetWmPing]};
    XSetWMProtocols(FDisplay, win.Id, protocols, 2);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(FDisplay, win.Id, &hints);
  }

  // No decorations, and for a window that refuses its close the functions it offers. Close stays
  // among the protocols all the same: a window manager that offers it anyway (openbox keeps its
  // close whatever the hints say) asks through it, which the window refuses, and kills nothing.
  void DescribeFunctions(HWND wnd, const TXWindow& win) {
    if (win.Popup()) return;
    long motif[kMotifHintsLength] = {kMotifDecorationsFlag, 0, 0, 0, 0};
    if (!win.Closable) {
      motif[0] |= kMotifFunctionsFlag;
      motif[1] = OfferedFunctions(wnd, win);
    }
    SetLongs(win.Id, FAtoms[aMotifWmHints], FAtoms[aMotifWmHints], motif, kMotifHintsLength);
  }

  // Moving always; sizing where the window manager may size the window; minimising and
  // maximising where the caption has those boxes.
  static long OfferedFunctions(HWND wnd, const TXWindow& win) {
    const auto style = static_cast<DWORD>(GetWindowLongPtr(wnd, GWL_STYLE));
    long functions = kMotifMove;
    if (win.Resizable) functions |= kMotifResize;
    if (style & WS_MINIMIZEBOX) functions |= kMotifMinimize;
    if (style & WS_MAXIMIZEBOX) functions |= kMotifMaximize;
    return functions;
  }

  static TAtom WindowType(TNativeKind AKind) {
    switch (AKind) {
      case TNativeKind::Main: return aNetWmWindowTypeNormal;
      case TNativeKind::Dialog: return aNetWmWindowTypeDialog;
      case TNativeKind::Popup: return aNetWmWindowTypePopupMenu;
    }
    return aNetWmWindowTypeNormal;
  }

  // A dialog stands on its owner's window, which the window manager keeps it above; told before
  // each mapping, as the owner may have had no window of its own when the dialog was made.
  void DescribeOwner(HWND wnd, const TXWindow& win) {
    if (win.Kind != TNativeKind::Dialog) return;
    const TXWindow* owner = Find(GetWindow(wnd, GW_OWNER));
    if (owner)
      XSetTransientForHint(FDisplay, win.Id, owner->Id);
    else
      XDeleteProperty(FDisplay, win.Id, XA_WM_TRANSIENT_FOR);
  }

  void SetLongs(Window AWindow, Atom AName, Atom AType, const long* AItems, int ACount) {
    XChangeProperty(FDisplay, AWindow, AName, AType, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(AItems), ACount);
  }

  void SetTitle(Window AWindow, const String& ATitle) {
    const std::string utf8 = AnsiToUtf8(ATitle), latin1 = Utf8ToLatin1(utf8);
    XChangeProperty(FDisplay, AWindow, FAtoms[aNetWmName], FAtoms[aUtf8String], 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    XChangeProperty(FDisplay, AWindow, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
    XFlush(FDisplay);
  }

  void SetOpacity(Window AWindow, BYTE AAlpha) {
    if (AAlpha == 255) {
      XDeleteProperty(FDisplay, AWindow, FAtoms[aNetWmWindowOpacity]);
    } else {
      const long opacity = static_cast<long>(AAlpha * 0x01010101UL);
      SetLongs(AWindow, FAtoms[aNetWmWindowOpacity], XA_CARDINAL, &opacity, 1);
    }
    XFlush(FDisplay);
  }

  // The window manager learns where the window is and the sizes it may give it: the track sizes of
  // a resizable window, the window's own size for any other.
  void ApplySizeHints(HWND wnd, const TXWindow& win) {
    TRect r;
    if (!RequestedRect(wnd, r)) return;
    XSizeHints hints{};
    hints.flags = USPosition | PPosition | PSize | PMinSize | PMaxSize;
    hints.x = Device(r.Left);
    hints.y = Device(r.Top);
    hints.width = hints.min_width = hints.max_width = std::max(1, Device(r.Width()));
    hints.height = hints.min_height = hints.max_height = std::max(1, Device(r.Height()));
    TWindowRec* w = FindWindowRec(wnd);
    if (win.Resizable && w) {
      MINMAXINFO limits = QueryMinMaxInfo(w);
      hints.min_width = std::max(1, Device(limits.ptMinTrackSize.X));
      hints.min_height = std::max(1, Device(limits.ptMinTrackSize.Y));
      hints.max_width = std::max(1, Device(limits.ptMaxTrackSize.X));
      hints.max_height = std::max(1, Device(limits.ptMaxTrackSize.Y));
    }
    XSetWMNormalHints(FDisplay, win.Id, &hints);
  }

  // Whether a window manager runs: it redirects the root's children.
  bool Managed() {
    XWindowAttributes root{};
    return XGetWindowAttributes(FDisplay, FRoot, &root) && (root.all_event_masks & SubstructureRedirectMask);
  }

  // Whether the window manager maximises the window when asked: it lists both maximised states
  // among those it supports, and may size the window. One of a single size stays the window
  // system's to place, as the window manager gives it no other.
  bool ManagerMaximizes(HWND wnd) {
    if (!IsSizableKind(wnd) || !Managed()) return false;
    TProperty supported;
    if (!supported.Read(FDisplay, FRoot, FAtoms[aNetSupported]) || !supported.Longs()) return false;
    const long* begin = supported.Longs();
    const long* end = begin + supported.Count;
    auto lists = [&](Atom AAtom) { return std::find(begin, end, static_cast<long>(AAtom)) != end; };
    return lists(FAtoms[aNetWmStateMaximizedVert]) && lists(FAtoms[aNetWmStateMaximizedHorz]);
  }

  // Where a window asks to be put: while a window manager keeps it maximised, its normal place,
  // which the manager gives back when it restores it.
  bool RequestedRect(HWND wnd, TRect& ARect) {
    WINDOWPLACEMENT placement;
    if (IsZoomed(wnd) && ManagerMaximizes(wnd) && GetWindowPlacement(wnd, &placement)) {
      ARect = placement.rcNormalPosition;
      return true;
    }
    RECT r;
    if (!GetWindowRect(wnd, &r)) return false;
    ARect = r;
    return true;
  }

  // A window about to be mapped tells the window manager its maximised state, whether it stays on
  // top, and a dialog whether it runs modally, in its own property, which the manager reads as it
  // takes the window on.
  void StateBeforeMapping(HWND wnd, TXWindow& win) {
    std::vector<long> states;
    win.MaximizeAsked = ManagerMaximizes(wnd) && IsZoomed(wnd);
    if (win.MaximizeAsked) {
      states.push_back(static_cast<long>(FAtoms[aNetWmStateMaximizedVert]));
      states.push_back(static_cast<long>(FAtoms[aNetWmStateMaximizedHorz]));
    }
    if (win.Kind == TNativeKind::Dialog && RunsModally(wnd))
      states.push_back(static_cast<long>(FAtoms[aNetWmStateModal]));
    if (GetWindowLongPtr(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST)
      states.push_back(static_cast<long>(FAtoms[aNetWmStateAbove]));
    if (states.empty())
      XDeleteProperty(FDisplay, win.Id, FAtoms[aNetWmState]);
    else
      SetLongs(win.Id, FAtoms[aNetWmState], XA_ATOM, states.data(), static_cast<int>(states.size()));
  }

  // Asks the window manager to add one or two states to a mapped window or to remove them: a
  // window it manages is not to change its _NET_WM_STATE itself.
  void AskState(const TXWindow& win, bool add, TAtom first, std::optional<TAtom> second = std::nullopt) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = win.Id;
    e.xclient.message_type = FAtoms[aNetWmState];
    e.xclient.format = 32;
    e.xclient.data.l[0] = add ? kStateAdd : kStateRemove;
    e.xclient.data.l[1] = static_cast<long>(FAtoms[first]);
    e.xclient.data.l[2] = second ? static_cast<long>(FAtoms[*second]) : 0;
    e.xclient.data.l[3] = kRequestByApplication;
    XSendEvent(FDisplay, FRoot, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
    XFlush(FDisplay);
  }

  // Raises the window and asks the window manager, when there is one, to give it the focus. The
  // focus is not moved here between our own windows: the window system activates a window when the
  // focus comes, and a focus taken back and forth would answer every stale report of it. Without a
  // window manager the window takes it from another program's window, as nobody else gives it the
  // focus: activated by a click, it would show itself active while the other has the keyboard.
  void Activate(const TXWindow& win) {
    XRaiseWindow(FDisplay, win.Id);
    if (!Managed()) {
      if (!FocusIsOurs()) XSetInputFocus(FDisplay, win.Id, RevertToParent, CurrentTime);
      return;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = win.Id;
    e.xclient.message_type = FAtoms[aNetActiveWindow];
    e.xclient.format = 32;
    e.xclient.data.l[0] = kRequestByApplication;
    e.xclient.data.l[1] = static_cast<long>(FUserTime);
    XSendEvent(FDisplay, FRoot, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
  }

  // A window that had the focus is hidden: the active window takes it (else the hidden one's
  // owner), or the keys after a dialog closed reach nothing. A window manager passes on the focus
  // of the windows it manages itself.
  void HandFocusOn(HWND wnd, const TXWindow& win) {
    if (!win.Popup() && Managed()) return;
    TXWindow* target = Find(GetActiveWindow());
    if (!target || target == &win) target = Find(GetWindow(wnd, GW_OWNER));
    if (target && target != &win && target->Mapped) XSetInputFocus(FDisplay, target->Id, RevertToParent, CurrentTime);
  }

  void ForgetWindow(TXWindow& win) {
    if (win.Ic) XDestroyIC(win.Ic);
    XDestroyWindow(FDisplay, win.Id);
  }

  Cursor FontCursor(uintptr_t AShape) {
    const unsigned shape = CursorFontShape(AShape ? AShape : IDC_ARROW);
    Cursor& c = FCursors[shape];
    if (!c) c = XCreateFontCursor(FDisplay, shape);
    return c;
  }

  Cursor BlankCursor() {
    if (FBlankCursor) return FBlankCursor;
    const char nothing = 0;
    Pixmap empty = XCreateBitmapFromData(FDisplay, FRoot, &nothing, 1, 1);
    XColor black{};
    FBlankCursor = XCreatePixmapCursor(FDisplay, empty, empty, &black, &black, 0, 0);
    XFreePixmap(FDisplay, empty);
    return FBlankCursor;
  }

  // Logical units and device pixels of the screen.
  int Device(int logical) const { return TSurface::DeviceEdge(logical, FScale); }
  int Logical(int device) const { return TSurface::LogicalEdge(device, FScale); }
  TRect LogicalBounds(int x, int y, int w, int h) const { return Bounds(Logical(x), Logical(y), Logical(w), Logical(h)); }
  // The logical point of a device pixel (the unit it belongs to).
  TPoint LogicalPoint(int x, int y) const { return {TSurface::UnitOf(x, FScale), TSurface::UnitOf(y, FScale)}; }

  // ------------------------------------------------------------------------- the screen's size

  // The primary monitor in device pixels (the first when none is primary; the root's size without
  // XRandR).
  TRect MonitorBounds() {
    if (FMonitor) return *FMonitor;
    TRect bounds = Bounds(0, 0, DisplayWidth(FDisplay, FScreen), DisplayHeight(FDisplay, FScreen));
    int count = 0;
    XRRMonitorInfo* monitors = FRandr ? XRRGetMonitors(FDisplay, FRoot, True, &count) : nullptr;
    if (monitors && count > 0) {
      const XRRMonitorInfo* chosen = &monitors[0];
      for (int i = 0; i < count; ++i)
        if (monitors[i].primary) chosen = &monitors[i];
      bounds = Bounds(chosen->x, chosen->y, chosen->width, chosen->height);
    }
    if (monitors) XRRFreeMonitors(monitors);
    FMonitor = bounds;
    return bounds;
  }

  // The current desktop's work area on the primary monitor, in device pixels.
  TRect ReadWorkArea() {
    const TRect monitor = MonitorBounds();
    long desktop = 0;
    TProperty current, area;
    if (current.Read(FDisplay, FRoot, FAtoms[aNetCurrentDesktop]) && current.Longs() && current.Count > 0)
      desktop = current.Longs()[0];
    if (!area.Read(FDisplay, FRoot, FAtoms[aNetWorkarea]) || !area.Longs() || desktop < 0 ||
        area.Count < static_cast<unsigned long>(desktop + 1) * 4)
      return monitor;
    const long* a = area.Longs() + desktop * 4;
    TRect work = Bounds(static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]), static_cast<int>(a[3]));
    TRect both = Rect(std::max(work.Left, monitor.Left), std::max(work.Top, monitor.Top),
                      std::min(work.Right, monitor.Right), std::min(work.Bottom, monitor.Bottom));
    return both.Right > both.Left && both.Bottom > both.Top ? both : monitor;
  }

  // -------------------------------------------------------------------------------- events

  void Dispatch(XEvent& e) {
    if (e.type == KeyPress)
      if (HWND wnd = WindowOf(e.xkey.window)) InputContext(FWindows[wnd]);
    if (FIm && XFilterEvent(&e, 0)) return;
    if (FRandr && e.type == FRandrEvent + RRScreenChangeNotify) {
      XRRUpdateConfiguration(&e);
      ForgetScreenSize();
      return;
    }
    switch (e.type) {
      case KeyPress:
      case KeyRelease: HandleKey(e.xkey, e.type == KeyPress); break;
      case ButtonPress:
      case ButtonRelease: HandleButton(e.xbutton, e.type == ButtonPress); break;
      case MotionNotify: WinInput::MouseMove(LogicalPoint(e.xmotion.x_root, e.xmotion.y_root)); break;
      case EnterNotify:
      case LeaveNotify:
        if (e.xcrossing.mode == NotifyNormal && e.xcrossing.detail != NotifyInferior)
          WinInput::MouseCrossed(LogicalPoint(e.xcrossing.x_root, e.xcrossing.y_root), e.type == EnterNotify);
        break;
      case FocusIn:
      case FocusOut: HandleFocus(e.xfocus, e.type == FocusIn); break;
      case ClientMessage: HandleClientMessage(e); break;
      case ConfigureNotify: HandleConfigure(e.xconfigure); break;
      case Expose:
        if (e.xexpose.count == 0)
          if (HWND wnd = WindowOf(e.xexpose.window)) WinInput::NativeExposed(wnd);
        break;
      case PropertyNotify: HandleProperty(e.xproperty); break;
      case MappingNotify: XRefreshKeyboardMapping(&e.xmapping); break;
      case SelectionRequest: AnswerSelectionRequest(e.xselectionrequest); break;
      case SelectionClear: DropSelection(e.xselectionclear.selection); break;
      default: break;
    }
  }

  void HandleKey(XKeyEvent& k, bool down) {
    FUserTime = k.time;
    if (const BYTE vk = k.keycode ? VirtualKey(FDisplay, k.keycode) : 0) {
      FKeysDown[vk] = down;
      FKeyCodes[vk] = static_cast<uint8_t>(k.keycode);
      WinInput::Key(vk, down, true);
    }
    if (down) DeliverText(k);
  }

  // The text a key press makes, in the user's keyboard layout, as typed characters. With Ctrl or
  // left Alt (not AltGr) the key itself makes the character, as control or menu keys.
  void DeliverText(XKeyEvent& k) {
    const bool altGr = GetAsyncKeyState(VK_RMENU) < 0;
    if (((k.state & ControlMask) || GetAsyncKeyState(VK_LMENU) < 0) && !altGr) return;
    const std::string text = KeyText(k);
    if (!IsPrintableText(text)) return;
    for (char c : Utf8ToAnsi(text)) WinInput::Character(static_cast<BYTE>(c));
  }

  std::string KeyText(XKeyEvent& k) {
    char buffer[64];
    KeySym sym = 0;
    TXWindow* win = Find(WindowOf(k.window));
    if (!win || !win->Ic) {
      const int length = XLookupString(&k, buffer, sizeof buffer, &sym, nullptr);
      return Latin1ToUtf8(buffer, static_cast<size_t>(std::max(0, length)));
    }
    Status status = 0;
    int length = Xutf8LookupString(win->Ic, &k, buffer, sizeof buffer, &sym, &status);
    if (status == XBufferOverflow) {
      std::string longer(static_cast<size_t>(length), '\0');
      length = Xutf8LookupString(win->Ic, &k, longer.data(), length, &sym, &status);
      return status == XLookupChars || status == XLookupBoth ? longer.substr(0, static_cast<size_t>(length)) : "";
    }
    return status == XLookupChars || status == XLookupBoth ? std::string(buffer, static_cast<size_t>(length)) : "";
  }

  // The input method opens at the first key press, not on the way to the first frame: it reads
  // the locale's compose table. It speaks the user's locale, whatever the program's is.
  XIC InputContext(TXWindow& win) {
    if (!FImTried) {
      FImTried = true;
      const char* current = std::setlocale(LC_CTYPE, nullptr);
      const std::string saved = current ? current : "C";
      if (!std::setlocale(LC_CTYPE, "") || !XSupportsLocale()) std::setlocale(LC_CTYPE, "C");
      XSetLocaleModifiers("");
      FIm = XOpenIM(FDisplay, nullptr, nullptr, nullptr);
      // The input method the user named is not running: Xlib's own composes as well.
      if (!FIm && XSetLocaleModifiers("@im=none")) FIm = XOpenIM(FDisplay, nullptr, nullptr, nullptr);
      std::setlocale(LC_CTYPE, saved.c_str());
    }
    if (!FIm || win.Ic) return win.Ic;
    win.Ic = XCreateIC(FIm, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, win.Id, XNFocusWindow,
                       win.Id, nullptr);
    if (!win.Ic) return nullptr;
    long wanted = 0;
    if (!XGetICValues(win.Ic, XNFilterEvents, &wanted, nullptr)) XSelectInput(FDisplay, win.Id, kWindowEvents | wanted);
    XSetICFocus(win.Ic);
    return win.Ic;
  }

  // The window the server gives the keys to.
  Window KeyboardFocus() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(FDisplay, &focus, &revert);
    return focus;
  }

  bool FocusIsOurs() { return WindowOf(KeyboardFocus()) != nullptr; }

  // Keys held when the focus left us are let go: their releases go elsewhere.
  void ReleaseHeldKeys() {
    for (int vk = 0; vk < 256; ++vk)
      if (FKeysDown[static_cast<size_t>(vk)]) {
        FKeysDown[static_cast<size_t>(vk)] = false;
        WinInput::Key(static_cast<BYTE>(vk), false, true);
      }
  }

  // A window manager that takes the keyboard for one of its keys (Alt+F4) keeps the releases
  // that come meanwhile: a key held as its grab began and let go during it is let go here too.
  void ReleaseKeysTheServerHasUp() {
    if (FKeysDown.none()) return;
    char keymap[32];
    XQueryKeymap(FDisplay, keymap);
    for (int vk = 0; vk < 256; ++vk) {
      const uint8_t code = FKeyCodes[static_cast<size_t>(vk)];
      if (!FKeysDown[static_cast<size_t>(vk)] || (keymap[code / 8] & (1 << (code % 8)))) continue;
      FKeysDown[static_cast<size_t>(vk)] = false;
      WinInput::Key(static_cast<BYTE>(vk), false, true);
    }
  }

  void HandleButton(const XButtonEvent& b, bool down) {
    FUserTime = b.time;
    // Buttons 4 and 5 turn the wheel up and down, 6 and 7 left and right; they are pressed only.
    switch (b.button) {
      case 4: if (down) WinInput::MouseWheel(WHEEL_DELTA, false); return;
      case 5: if (down) WinInput::MouseWheel(-WHEEL_DELTA, false); return;
      case 6: if (down) WinInput::MouseWheel(-WHEEL_DELTA, true); return;
      case 7: if (down) WinInput::MouseWheel(WHEEL_DELTA, true); return;
      default: break;
    }
    WinInput::MouseMove(LogicalPoint(b.x_root, b.y_root));
    const int button = b.button == Button1 ? 0 : b.button == Button3 ? 1 : b.button == Button2 ? 2 : -1;
    if (button >= 0) WinInput::MouseButton(button, down);
  }

  // Focus that moves inside a window or with the pointer, or that a grab lends, is no change of
  // the window's focus; a grab means another program takes the keys meanwhile. A popup is given
  // the focus only by others (a test's tool): it keeps the activation with our windows, and
  // hidden, its loss is none.
  void HandleFocus(const XFocusChangeEvent& f, bool in) {
    if (in) ReleaseKeysTheServerHasUp();
    if (!in && f.mode == NotifyGrab) WinInput::KeyboardTakenElsewhere();
    if (f.mode == NotifyGrab || f.mode == NotifyUngrab || f.detail == NotifyInferior || f.detail == NotifyPointer) return;
    HWND wnd = WindowOf(f.window);
    TXWindow* win = Find(wnd);
    if (!win) return;
    if (in) {
      FFocused = wnd;
      if (win->Ic) XSetICFocus(win->Ic);
      if (!win->Popup()) WinInput::NativeActivated(wnd, true);
      return;
    }
    if (win->Ic) XUnsetICFocus(win->Ic);
    if (FFocused == wnd) FFocused = nullptr;
    if (!win->Popup() || win->Mapped) FFocusLost = true;
  }

  void HandleClientMessage(XEvent& e) {
    if (e.xclient.message_type != FAtoms[aWmProtocols] || e.xclient.format != 32) return;
    const auto protocol = static_cast<Atom>(e.xclient.data.l[0]);
    if (protocol == FAtoms[aNetWmPing]) {
      e.xclient.window = FRoot;
      XSendEvent(FDisplay, FRoot, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
      XFlush(FDisplay);
    } else if (protocol == FAtoms[aWmDeleteWindow]) {
      if (HWND wnd = WindowOf(e.xclient.window)) WinInput::NativeCloseRequest(wnd);
    }
  }

  // A window manager's own reports give the place on the screen; the server's, inside the frame
  // the window manager put around it.
  void HandleConfigure(const XConfigureEvent& c) {
    if (c.window == FRoot) {
      ForgetScreenSize();
      return;
    }
    HWND wnd = WindowOf(c.window);
    if (!wnd) return;
    int x = c.x, y = c.y;
    Window child = 0;
    if (!c.send_event) XTranslateCoordinates(FDisplay, c.window, FRoot, 0, 0, &x, &y, &child);
    // The state first: a window manager maximising a window may report its new place before its
    // new state, and the window's normal place is the one it had before.
    FollowState(wnd);
    const TPlace reported{wnd, LogicalBounds(x, y, c.width, c.height)};
    TValueScope following(FFollowed, reported);
    WinInput::NativeMoved(wnd, reported.Rect);
  }

  void HandleProperty(const XPropertyEvent& p) {
    if (p.window == FRoot) {
      if (p.atom == FAtoms[aNetWorkarea] || p.atom == FAtoms[aNetCurrentDesktop]) FWorkArea.reset();
      return;
    }
    if (p.atom == FAtoms[aNetWmState] || p.atom == FAtoms[aWmState]) FollowState(WindowOf(p.window));
  }

  // The window takes the state the window manager has it in now, when that changed. A window we
  // withdrew keeps the program's: the manager drops its state as it lets the window go.
  void FollowState(HWND wnd) {
    TXWindow* win = Find(wnd);
    if (!win || !win->Mapped) return;
    const TManagerState now = WindowManagerState(win->Id);
    if (now.Shown < 0) return;
    win->Maximized = now.Maximized;
    if (now.Shown == win->State) return;
    win->State = now.Shown;
    WinInput::NativeStateChanged(wnd, now.Shown);
  }

  struct TManagerState {
    int Shown = SW_RESTORE;  // SW_MINIMIZE, SW_MAXIMIZE or SW_RESTORE; -1 while withdrawn
    bool Maximized = false;  // also while minimised
  };

  TManagerState WindowManagerState(Window AWindow) {
    TManagerState state;
    TProperty wmState, netState;
    if (wmState.Read(FDisplay, AWindow, FAtoms[aWmState]) && wmState.Longs() && wmState.Count > 0) {
      if (wmState.Longs()[0] == IconicState) state.Shown = SW_MINIMIZE;
      if (wmState.Longs()[0] == WithdrawnState) state.Shown = -1;
    }
    bool vertical = false, horizontal = false, hidden = false;
    if (netState.Read(FDisplay, AWindow, FAtoms[aNetWmState]) && netState.Longs())
      for (unsigned long i = 0; i < netState.Count; ++i) {
        const auto atom = static_cast<Atom>(netState.Longs()[i]);
        hidden = hidden || atom == FAtoms[aNetWmStateHidden];
        vertical = vertical || atom == FAtoms[aNetWmStateMaximizedVert];
        horizontal = horizontal || atom == FAtoms[aNetWmStateMaximizedHorz];
      }
    state.Maximized = vertical && horizontal;
    if (state.Shown == SW_RESTORE) state.Shown = hidden ? SW_MINIMIZE : state.Maximized ? SW_MAXIMIZE : SW_RESTORE;
    return state;
  }

  void ForgetScreenSize() {
    FMonitor.reset();
    FWorkArea.reset();
  }

  // ---------------------------------------------------------------------------- selections

  Window SelectionWindow() {
    if (!FSelectionWindow) {
      FSelectionWindow = XCreateSimpleWindow(FDisplay, FRoot, -10, -10, 1, 1, 0, 0, 0);
      XSelectInput(FDisplay, FSelectionWindow, PropertyChangeMask);
    }
    return FSelectionWindow;
  }

  void Own(TSelection& ASelection, const std::string& AUtf8) {
    ASelection.Text = AUtf8;
    ASelection.Owned = true;
    XSetSelectionOwner(FDisplay, ASelection.Name, SelectionWindow(), CurrentTime);
    XFlush(FDisplay);
  }

  void DropSelection(Atom AName) {
    for (TSelection* s : {&FClipboard, &FPrimary})
      if (s->Name == AName) {
        s->Owned = false;
        s->Text.clear();
      }
  }

  // Another program asks for a selection of ours: its text in the form asked for, or a refusal.
  void AnswerSelectionRequest(const XSelectionRequestEvent& r) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = r.display;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    reply.xselection.property = 0;
    const TSelection* own = r.selection == FClipboard.Name ? &FClipboard : r.selection == FPrimary.Name ? &FPrimary : nullptr;
    const Atom property = r.property ? r.property : r.target;  // old clients name no property
    if (own && own->Owned) {
      if (r.target == FAtoms[aTargets]) {
        const Atom targets[] = {FAtoms[aTargets], FAtoms[aUtf8String], FAtoms[aText], XA_STRING};
        SetLongs(r.requestor, property, XA_ATOM, reinterpret_cast<const long*>(targets), 4);
        reply.xselection.property = property;
      } else if (r.target == FAtoms[aUtf8String] || r.target == FAtoms[aText] || r.target == XA_STRING) {
        const bool latin1 = r.target == XA_STRING;
        const std::string text = latin1 ? Utf8ToLatin1(own->Text) : own->Text;
        XChangeProperty(FDisplay, r.requestor, property, latin1 ? XA_STRING : FAtoms[aUtf8String], 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        reply.xselection.property = property;
      }
    }
    XSendEvent(FDisplay, r.requestor, False, 0, &reply);
    XFlush(FDisplay);
  }

  // Our own text, or the owner's as UTF-8 (empty when there is none or the owner does not answer
  // in time). Nothing else is handled while the owner answers.
  std::string SelectionText(const TSelection& ASelection) {
    if (ASelection.Owned) return ASelection.Text;
    if (!XGetSelectionOwner(FDisplay, ASelection.Name)) return {};
    for (Atom target : {FAtoms[aUtf8String], static_cast<Atom>(XA_STRING)}) {
      XEvent e;
      XDeleteProperty(FDisplay, SelectionWindow(), FAtoms[aSelectionData]);
      XConvertSelection(FDisplay, ASelection.Name, target, FAtoms[aSelectionData], SelectionWindow(), CurrentTime);
      if (!WaitFor(SelectionNotify, e)) return {};
      if (!e.xselection.property) continue;  // the owner has no text of this form
      std::string text = ReadSelectionData();
      return target == XA_STRING ? Latin1ToUtf8(text.data(), text.size()) : text;
    }
    return {};
  }

  // The answer the owner left on our window; one in parts (INCR) is read part by part.
  std::string ReadSelectionData() {
    TProperty data;
    if (!data.Read(FDisplay, SelectionWindow(), FAtoms[aSelectionData], true)) return {};
    if (data.Type != FAtoms[aIncr]) return std::string(reinterpret_cast<const char*>(data.Data), data.Count);
    std::string text;
    for (;;) {
      XEvent e;
      do {
        if (!WaitFor(PropertyNotify, e)) return {};
      } while (e.xproperty.atom != FAtoms[aSelectionData] || e.xproperty.state != PropertyNewValue);
      TProperty part;
      if (!part.Read(FDisplay, SelectionWindow(), FAtoms[aSelectionData], true) || part.Count == 0) return text;
      text.append(reinterpret_cast<const char*>(part.Data), part.Count);
    }
  }

  // Waits for an event of the type on the selection window, for the selection's time at most.
  bool WaitFor(int AType, XEvent& AEvent) {
    const auto deadline = std::chrono::steady_clock::now() + kSelectionWait;
    for (;;) {
      if (XCheckTypedWindowEvent(FDisplay, SelectionWindow(), AType, &AEvent)) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{ConnectionNumber(FDisplay), POLLIN, 0};
      poll(&p, 1, static_cast<int>(left.count()));
    }
  }

  Display* FDisplay = nullptr;
  int FScreen = 0;
  Window FRoot = 0;
  Visual* FVisual = nullptr;
  Colormap FColormap = 0;
  bool FOwnColormap = false;
  GC FGc = nullptr;
  Atom FAtoms[kAtomCount] = {};
  bool FRandr = false;
  int FRandrEvent = 0;
  int FWake = -1;
  std::map<HWND, TXWindow> FWindows;
  std::map<Window, HWND> FById;
  std::map<unsigned, Cursor> FCursors;
  Cursor FBlankCursor = 0;
  Cursor FCursor = 0;  // the one our windows show (0: the screen's)
  std::shared_ptr<TXShmMemory> FShared;
  XIM FIm = nullptr;
  bool FImTried = false;
  std::bitset<256> FKeysDown;
  std::array<uint8_t, 256> FKeyCodes{};  // the key code that last pressed each virtual key
  HWND FFocused = nullptr;  // our window that has the X focus
  bool FFocusLost = false;
  Time FUserTime = 0;  // of the last key or button
  TPlace FFollowed;  // the place a window manager reported, while the window takes it
  std::optional<TRect> FMonitor, FWorkArea;  // device pixels
  Window FSelectionWindow = 0;
  TSelection FClipboard, FPrimary;
  int FDpi = kPlainDpi;
  double FScale = 1;
};

}  // namespace

std::unique_ptr<TBackend> CreateX11Backend() {
  auto backend = std::make_unique<TX11Backend>();
  if (!backend->Open()) return nullptr;
  return backend;
}
