// The SDL2 backend: each shown top-level or popup window is a borderless SDL window at its screen
// position showing the window's surface. Our own frames are drawn in the surface and moved and
// sized by our own loops, so they work with or without a window manager; a window with a sizing
// frame is also resizable by the window manager, within the track sizes it answers. Popups are
// override-redirect popup-menu windows, which never take activation. SDL events become the same
// input as the headless backend's.
#include <SDL2/SDL.h>
// The window system's information without the platform headers: Xlib's macros (None, Bool,
// KeyPress ...) would reach every source compiled after this one in its batch.
#define SDL_PROTOTYPES_ONLY
#include <SDL2/SDL_syswm.h>
#undef SDL_PROTOTYPES_ONLY
#include <dlfcn.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "platform/os/Backend.h"
#include "platform/os/WinInternal.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TScanKey {
  SDL_Scancode Scan;
  BYTE Vk;
};

const TScanKey kScanKeys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN},      {SDL_SCANCODE_ESCAPE, VK_ESCAPE},    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},            {SDL_SCANCODE_SPACE, VK_SPACE},      {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4}, {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},  {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},        {SDL_SCANCODE_COMMA, VK_OEM_COMMA},  {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},        {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL}, {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},  {SDL_SCANCODE_PAUSE, VK_PAUSE},      {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_HOME, VK_HOME},          {SDL_SCANCODE_PAGEUP, VK_PRIOR},     {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_END, VK_END},            {SDL_SCANCODE_PAGEDOWN, VK_NEXT},    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, VK_LEFT},          {SDL_SCANCODE_DOWN, VK_DOWN},        {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK}, {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE}, {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},  {SDL_SCANCODE_KP_PLUS, VK_ADD},      {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},  {SDL_SCANCODE_APPLICATION, VK_APPS}, {SDL_SCANCODE_LCTRL, VK_LCONTROL},
    {SDL_SCANCODE_LSHIFT, VK_LSHIFT},      {SDL_SCANCODE_LALT, VK_LMENU},       {SDL_SCANCODE_RCTRL, VK_RCONTROL},
    {SDL_SCANCODE_RSHIFT, VK_RSHIFT},      {SDL_SCANCODE_RALT, VK_RMENU},       {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
};

BYTE VirtualKey(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return static_cast<BYTE>('A' + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return static_cast<BYTE>('1' + (s - SDL_SCANCODE_1));
  if (s == SDL_SCANCODE_0) return '0';
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return static_cast<BYTE>(VK_F1 + (s - SDL_SCANCODE_F1));
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return static_cast<BYTE>(VK_NUMPAD1 + (s - SDL_SCANCODE_KP_1));
  if (s == SDL_SCANCODE_KP_0) return VK_NUMPAD0;
  for (const TScanKey& k : kScanKeys)
    if (k.Scan == s) return k.Vk;
  return 0;
}

SDL_SystemCursor SystemCursor(uintptr_t shape) {
  switch (shape) {
    case IDC_IBEAM: return SDL_SYSTEM_CURSOR_IBEAM;
    case IDC_WAIT: return SDL_SYSTEM_CURSOR_WAIT;
    case IDC_APPSTARTING: return SDL_SYSTEM_CURSOR_WAITARROW;
    case IDC_CROSS: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case IDC_SIZENWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case IDC_SIZENESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case IDC_SIZEWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case IDC_SIZENS: return SDL_SYSTEM_CURSOR_SIZENS;
    case IDC_SIZEALL: return SDL_SYSTEM_CURSOR_SIZEALL;
    case IDC_NO: return SDL_SYSTEM_CURSOR_NO;
    case IDC_HAND: return SDL_SYSTEM_CURSOR_HAND;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

constexpr int kPlainDpi = 96;

bool PlausibleDpi(int dpi) { return dpi >= kLowestScreenDpi && dpi <= kHighestScreenDpi; }

template <class F>
bool LoadSymbol(void* ALib, F& AFunction, const char* AName) {
  AFunction = reinterpret_cast<F>(dlsym(ALib, AName));
  return AFunction != nullptr;
}

// Xlib as the backend uses it, loaded at run time.
class TXlib {
 public:
  static constexpr int kDepth = 24;
  static constexpr int kZPixmap = 2;
  static constexpr int kLsbFirst = 0;
  static constexpr int kBitsPerPixel = 32;
  using TErrorHandler = int (*)(void*, void*);

  TXlib() : FLib(dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL)) {
    FReady = FLib && LoadSymbol(FLib, CreateImage, "XCreateImage") && LoadSymbol(FLib, PutImage, "XPutImage") &&
             LoadSymbol(FLib, Free, "XFree") && LoadSymbol(FLib, Flush, "XFlush") && LoadSymbol(FLib, Sync, "XSync") &&
             LoadSymbol(FLib, OpenDisplay, "XOpenDisplay") && LoadSymbol(FLib, CloseDisplay, "XCloseDisplay") &&
             LoadSymbol(FLib, SetErrorHandler, "XSetErrorHandler") && LoadSymbol(FLib, DefaultScreen, "XDefaultScreen") &&
             LoadSymbol(FLib, DefaultVisual, "XDefaultVisual") && LoadSymbol(FLib, DefaultDepth, "XDefaultDepth") &&
             LoadSymbol(FLib, DefaultGC, "XDefaultGC") && LoadSymbol(FLib, ImageByteOrder, "XImageByteOrder") &&
             LoadSymbol(FLib, ConnectionNumber, "XConnectionNumber") &&
             LoadSymbol(FLib, ResourceManagerString, "XResourceManagerString") &&
             LoadSymbol(FLib, DisplayWidth, "XDisplayWidth") && LoadSymbol(FLib, DisplayWidthMM, "XDisplayWidthMM");
  }
  ~TXlib() {
    if (FLib) dlclose(FLib);
  }
  TXlib(const TXlib&) = delete;
  TXlib& operator=(const TXlib&) = delete;

  bool Ready() const { return FReady; }
  // Whether the server takes our pixels as they lie in memory: a 24-bit default visual, least
  // significant byte first.
  bool TakesOurPixels(void* ADisplay) const {
    return DefaultDepth(ADisplay, DefaultScreen(ADisplay)) == kDepth && ImageByteOrder(ADisplay) == kLsbFirst;
  }

  // Puts Area of the surface (device pixels) in its place on the window, the pixels sent through
  // the connection; false when Xlib made no image of them.
  bool PutThroughConnection(void* ADisplay, unsigned long AWindow, const TSurface& ASurface, const TRect& AArea) const {
    const int screen = DefaultScreen(ADisplay);
    auto* data = reinterpret_cast<char*>(const_cast<uint32_t*>(ASurface.Pixels.data()));
    const auto width = static_cast<unsigned>(ASurface.Width), height = static_cast<unsigned>(ASurface.Height);
    void* image = CreateImage(ADisplay, DefaultVisual(ADisplay, screen), kDepth, kZPixmap, 0, data, width, height,
                              kBitsPerPixel, ASurface.Width * 4);
    if (!image) return false;
    PutImage(ADisplay, AWindow, DefaultGC(ADisplay, screen), image, AArea.Left, AArea.Top, AArea.Left, AArea.Top,
             static_cast<unsigned>(AArea.Width()), static_cast<unsigned>(AArea.Height()));
    Free(image);  // the image's header only: its pixels are the surface's
    Flush(ADisplay);
    return true;
  }

  void* (*CreateImage)(void*, void*, unsigned, int, int, char*, unsigned, unsigned, int, int) = nullptr;
  int (*PutImage)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned) = nullptr;
  int (*Free)(void*) = nullptr;
  int (*Flush)(void*) = nullptr;
  int (*Sync)(void*, int) = nullptr;
  void* (*OpenDisplay)(const char*) = nullptr;
  int (*CloseDisplay)(void*) = nullptr;
  TErrorHandler (*SetErrorHandler)(TErrorHandler) = nullptr;
  int (*DefaultScreen)(void*) = nullptr;
  void* (*DefaultVisual)(void*, int) = nullptr;
  int (*DefaultDepth)(void*, int) = nullptr;
  void* (*DefaultGC)(void*, int) = nullptr;
  int (*ImageByteOrder)(void*) = nullptr;
  int (*ConnectionNumber)(void*) = nullptr;
  char* (*ResourceManagerString)(void*) = nullptr;
  int (*DisplayWidth)(void*, int) = nullptr;
  int (*DisplayWidthMM)(void*, int) = nullptr;

 private:
  void* FLib;
  bool FReady = false;  // every function found
};

// Xlib's own answer to a refused request ends the process. What the server refuses us are
// requests that raced with a window's end (focus or a message to a window just destroyed), so
// they are reported and passed over.
int ReportXError(void*, void*) {
  static int reported = 0;
  if (reported++ < 3) std::fprintf(stderr, "The X server refused a request; it is ignored.\n");
  return 0;
}

void KeepXErrorsNonFatal(const TXlib& AXlib) {
  if (AXlib.Ready()) AXlib.SetErrorHandler(&ReportXError);
}

// The X server's idea of the resolution, through Xlib loaded at run time: the resource Xft.dpi
// when set, else the screen's pixels over its millimetres (0 when neither can be read).
int XServerDpi(const TXlib& AXlib) {
  void* display = AXlib.Ready() ? AXlib.OpenDisplay(nullptr) : nullptr;
  if (!display) return 0;
  int dpi = 0;
  const char* text = AXlib.ResourceManagerString(display);
  const char* entry = text ? std::strstr(text, "Xft.dpi:") : nullptr;
  if (entry) dpi = static_cast<int>(std::lround(std::strtod(entry + std::strlen("Xft.dpi:"), nullptr)));
  const int screen = AXlib.DefaultScreen(display);
  const int mm = AXlib.DisplayWidthMM(display, screen);
  if (!PlausibleDpi(dpi) && mm > 0) dpi = static_cast<int>(std::lround(AXlib.DisplayWidth(display, screen) * 25.4 / mm));
  AXlib.CloseDisplay(display);
  return dpi;
}

// The screen's resolution: QJ_DPI when set, else the X server's.
int ReadScreenDpi(const TXlib& AXlib) {
  if (int wanted = RequestedScreenDpi()) return wanted;
  int server = XServerDpi(AXlib);
  return PlausibleDpi(server) ? server : kPlainDpi;
}

// SDL_SysWMinfo as SDL lays it out for X11 (SDL_SYSWM_X11 is 2 of SDL_SYSWM_TYPE); the union is
// 64 bytes on every system.
struct TSdlX11WindowInfo {
  SDL_version Version;
  int Subsystem;
  union {
    struct {
      void* Display;
      unsigned long Window;
    } X11;
    Uint8 Padding[64];
  } Info;
};
constexpr int kSdlSysWmX11 = 2;

// Set while a segment is being attached, by the errors the server answers the attachment with.
bool SegmentRefused = false;

int NoteSegmentRefused(void*, void*) {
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
  static std::shared_ptr<TXShmMemory> Open(std::shared_ptr<const TXlib> AXlib) {
    auto memory = std::shared_ptr<TXShmMemory>(new TXShmMemory(std::move(AXlib)));
    return memory->FDisplay ? memory : nullptr;
  }
  // A connection whose server is gone stays open: closing it through Xlib would end the process.
  ~TXShmMemory() override {
    ReleaseSpare();
    if (FDisplay && !ServerGone()) FXlib->CloseDisplay(FDisplay);
    if (FLib) dlclose(FLib);
  }
  TXShmMemory(const TXShmMemory&) = delete;
  TXShmMemory& operator=(const TXShmMemory&) = delete;

  void* Take(size_t ABytes) override {
    FReplacing = true;
    if (FSpare && ABytes <= FSpare->Capacity && ABytes >= FSpare->Capacity / kLeastUse) {
      void* address = FSpare->Info.Address;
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
  bool Put(unsigned long AWindow, const TSurface& ASurface, const TRect& AArea) {
    if (!FReplacing) ReleaseSpare();
    FReplacing = false;
    auto it = FSegments.find(ASurface.Pixels.data());
    if (it == FSegments.end()) return false;
    // The server maps a segment's pages on its side as it first reads them, dearly: a new
    // surface's first present (all of it) goes through the connection, so the first frame waits
    // for none of that, and later ones map only the pages of what they show.
    if (!it->second.Read) {
      it->second.Read = true;
      return FXlib->PutThroughConnection(FDisplay, AWindow, ASurface, AArea);
    }
    const int screen = FXlib->DefaultScreen(FDisplay);
    TSegmentInfo& info = it->second.Info;
    void* image = FShmCreateImage(FDisplay, FXlib->DefaultVisual(FDisplay, screen), TXlib::kDepth, TXlib::kZPixmap,
                                  info.Address, &info, static_cast<unsigned>(ASurface.Width),
                                  static_cast<unsigned>(ASurface.Height));
    if (!image) return false;
    FShmPutImage(FDisplay, AWindow, FXlib->DefaultGC(FDisplay, screen), image, AArea.Left, AArea.Top, AArea.Left,
                 AArea.Top, static_cast<unsigned>(AArea.Width()), static_cast<unsigned>(AArea.Height()), 0);
    FXlib->Free(image);  // the image's header only
    // The server reads the segment while it carries the request out: the surface is not drawn
    // into again before it has.
    FXlib->Sync(FDisplay, 0);
    return true;
  }

 private:
  // A segment has a quarter more room than its first surface asked for, and serves a later one
  // that needs at least half of it.
  static constexpr size_t kGrowthRoom = 4;
  static constexpr size_t kLeastUse = 2;

  // XShmSegmentInfo as Xlib lays it out.
  struct TSegmentInfo {
    unsigned long Seg;
    int Id;
    char* Address;
    int ReadOnly;
  };
  struct TSegment {
    TSegmentInfo Info;
    size_t Capacity;  // bytes
    bool Read = false;  // the server has presented from it
  };

  explicit TXShmMemory(std::shared_ptr<const TXlib> AXlib)
      : FXlib(std::move(AXlib)), FLib(dlopen("libXext.so.6", RTLD_NOW | RTLD_LOCAL)) {
    const bool loaded = FLib && LoadSymbol(FLib, FShmQueryExtension, "XShmQueryExtension") &&
                        LoadSymbol(FLib, FShmAttach, "XShmAttach") && LoadSymbol(FLib, FShmDetach, "XShmDetach") &&
                        LoadSymbol(FLib, FShmCreateImage, "XShmCreateImage") &&
                        LoadSymbol(FLib, FShmPutImage, "XShmPutImage");
    FDisplay = loaded ? FXlib->OpenDisplay(nullptr) : nullptr;
    if (FDisplay && !(FShmQueryExtension(FDisplay) && FXlib->TakesOurPixels(FDisplay))) {
      FXlib->CloseDisplay(FDisplay);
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
    TSegment segment{{0, id, static_cast<char*>(address), 0}, ACapacity, false};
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
    if (!ServerGone()) {
      FShmDetach(FDisplay, &ASegment.Info);
      FXlib->Flush(FDisplay);  // the server lets go of the pages now, not at our next request
    }
    shmdt(ASegment.Info.Address);
  }

  void ReleaseSpare() {
    if (FSpare) Release(*FSpare);
    FSpare.reset();
  }

  // Has the server attach the segment; an error it answers with is ours to take, not the
  // process's. False (and no more tries) when it refused.
  bool Attach(TSegmentInfo& ASegment) {
    SegmentRefused = false;
    TXlib::TErrorHandler previous = FXlib->SetErrorHandler(&NoteSegmentRefused);
    const bool sent = FShmAttach(FDisplay, &ASegment);
    FXlib->Sync(FDisplay, 0);
    FXlib->SetErrorHandler(previous);
    FRefused = !sent || SegmentRefused;
    return !FRefused;
  }

  // Whether the server closed our connection (it ended, while surfaces of ours still exist): Xlib
  // ends the process on a request to a server that is gone, so none is made.
  bool ServerGone() const {
    pollfd p{FXlib->ConnectionNumber(FDisplay), POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    char byte = 0;
    return (p.revents & (POLLHUP | POLLERR)) || recv(p.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
  }

  std::shared_ptr<const TXlib> FXlib;
  void* FLib;
  void* FDisplay = nullptr;
  bool FRefused = false;
  bool FReplacing = false;  // a surface was made since the last present
  std::map<const void*, TSegment> FSegments;  // of live surfaces, by address
  std::optional<TSegment> FSpare;
  int (*FShmQueryExtension)(void*) = nullptr;
  int (*FShmAttach)(void*, TSegmentInfo*) = nullptr;
  int (*FShmDetach)(void*, TSegmentInfo*) = nullptr;
  void* (*FShmCreateImage)(void*, void*, unsigned, int, char*, TSegmentInfo*, unsigned, unsigned) = nullptr;
  int (*FShmPutImage)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned, int) = nullptr;
};

// Puts a window's surface on the X server straight from our pixels, through Xlib loaded at run
// time: SDL's own framebuffer would be a second copy of every window's pixels, made and faulted in
// before the first frame shows. Used where the server takes our pixels as they lie in memory and
// the window's pixel format is ours; elsewhere the window's SDL framebuffer presents. Surfaces in
// the server's shared memory go from there, the others through the connection.
class TXlibPresenter {
 public:
  explicit TXlibPresenter(std::shared_ptr<TXlib> AXlib) : FXlib(std::move(AXlib)) {
    if (FXlib->Ready()) FShared = TXShmMemory::Open(FXlib);
  }

  // Where window surfaces keep their pixels: the shared memory, when the server has it.
  PPixelMemory SharedMemory() const { return FShared; }

  // Puts Area of the surface (device pixels) in its place on the window. False when this window's
  // pixels cannot go this way: the caller presents them otherwise.
  bool Put(SDL_Window* AWindow, const TSurface& ASurface, const TRect& AArea) {
    if (!FXlib->Ready() || SDL_GetWindowPixelFormat(AWindow) != SDL_PIXELFORMAT_RGB888) return false;
    TSdlX11WindowInfo info{};
    SDL_VERSION(&info.Version);
    if (!SDL_GetWindowWMInfo(AWindow, reinterpret_cast<SDL_SysWMinfo*>(&info)) || info.Subsystem != kSdlSysWmX11)
      return false;
    void* display = info.Info.X11.Display;
    if (!FXlib->TakesOurPixels(display)) return false;
    // What SDL asked of the window (a new size) goes first.
    FXlib->Flush(display);
    if (FShared && FShared->Put(info.Info.X11.Window, ASurface, AArea)) return true;
    return FXlib->PutThroughConnection(display, info.Info.X11.Window, ASurface, AArea);
  }

 private:
  std::shared_ptr<TXlib> FXlib;
  std::shared_ptr<TXShmMemory> FShared;
};

// Popups that belong to another window or ask not to be activated never take the focus.
bool IsPopupKind(HWND wnd) {
  auto style = static_cast<DWORD>(GetWindowLongPtr(wnd, GWL_STYLE));
  auto ex = static_cast<DWORD>(GetWindowLongPtr(wnd, GWL_EXSTYLE));
  return (style & WS_POPUP) && (GetWindow(wnd, GW_OWNER) || (ex & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST)));
}

class TSdlBackend : public TBackend {
 public:
  // SDL's video stays initialised until the process ends: quitting it unloads the display
  // libraries while they still hold their own allocations.
  ~TSdlBackend() override {
    for (auto& [h, win] : FWindows) SDL_DestroyWindow(win);
    for (auto& [shape, cursor] : FCursors) SDL_FreeCursor(cursor);
  }

  bool Open() {
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C ends the program as usual
    // Our surfaces are drawn in software: an OpenGL framebuffer behind them only costs start-up.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    auto xlib = std::make_shared<TXlib>();
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
      KeepXErrorsNonFatal(*xlib);
      FXlib = std::make_unique<TXlibPresenter>(xlib);
    }
    SDL_StartTextInput();  // printable characters come as text, in the user's keyboard layout
    FDpi = ReadScreenDpi(*xlib);
    FScale = ScaleForDpi(FDpi);
    return true;
  }

  const char* Name() const override { return "sdl"; }

  PPixelMemory WindowPixelMemory() override { return FXlib ? FXlib->SharedMemory() : nullptr; }

  TRect ScreenRect() override {
    SDL_Rect r{0, 0, 1280, 1024};
    SDL_GetDisplayBounds(0, &r);
    return LogicalBounds(r.x, r.y, r.w, r.h);
  }

  TRect WorkArea() override {
    SDL_Rect r{0, 0, 1280, 1024};
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) return ScreenRect();
    return LogicalBounds(r.x, r.y, r.w, r.h);
  }

  int ScreenDpi() override { return FDpi; }

  DWORD TickCount() override { return static_cast<DWORD>(SDL_GetTicks64()); }
  void Sleep(DWORD ms) override { SDL_Delay(ms); }

  bool WaitEvents(DWORD timeoutMs) override {
    SDL_Event e;
    int wait = timeoutMs == INFINITE_WAIT ? -1 : static_cast<int>(std::min<DWORD>(timeoutMs, INT_MAX));
    if (SDL_WaitEventTimeout(&e, wait)) Handle(e);
    PollEvents();
    return true;
  }

  void PollEvents() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    // Focus moving between our own windows is no loss of activation: decide after the batch.
    if (FFocusLost && !SDL_GetKeyboardFocus()) WinInput::NativeActivated(GetActiveWindow(), false);
    FFocusLost = false;
  }

  void ShowNative(HWND wnd, bool show, bool activate) override {
    SDL_Window* win = show ? Ensure(wnd) : Find(wnd);
    if (!win) return;
    if (!show) {
      const bool hadKeyboard = IsPopupKind(wnd) && SDL_GetKeyboardFocus() == win;
      SDL_HideWindow(win);
      // A popup menu window borrows the keyboard when shown; hidden, it must hand it back to the
      // active window, or the keys after a drop-down closed reach nothing.
      if (hadKeyboard) {
        SDL_Window* target = Find(GetActiveWindow());
        if (!target || target == win) target = Find(GetWindow(wnd, GW_OWNER));
        if (target && target != win) SDL_SetWindowInputFocus(target);
      }
      return;
    }
    ApplySizeHints(wnd, win);
    SDL_ShowWindow(win);
    if (activate && !IsPopupKind(wnd)) SDL_RaiseWindow(win);
  }

  void MinimizeNative(HWND wnd, bool minimize) override {
    SDL_Window* win = Find(wnd);
    if (!win) return;
    if (minimize)
      SDL_MinimizeWindow(win);
    else
      SDL_RestoreWindow(win);
  }

  void MoveNative(HWND wnd, const TRect& r) override {
    if (SDL_Window* win = Find(wnd)) {
      SDL_SetWindowPosition(win, Device(r.Left), Device(r.Top));
      SDL_SetWindowSize(win, std::max(1, Device(r.Width())), std::max(1, Device(r.Height())));
    }
  }

  void DestroyNative(HWND wnd) override {
    auto it = FWindows.find(wnd);
    if (it == FWindows.end()) return;
    FById.erase(SDL_GetWindowID(it->second));
    SDL_DestroyWindow(it->second);
    FWindows.erase(it);
  }

  void ActivateNative(HWND wnd) override {
    SDL_Window* win = Find(wnd);
    if (win && !IsPopupKind(wnd) && (SDL_GetWindowFlags(win) & SDL_WINDOW_SHOWN)) SDL_RaiseWindow(win);
  }

  void SetNativeOpacity(HWND wnd, BYTE alpha) override {
    if (SDL_Window* win = Find(wnd)) SDL_SetWindowOpacity(win, alpha / 255.0f);
  }

  // A window not made yet takes its text as title when it is made.
  void SetNativeTitle(HWND wnd, const String& title) override {
    if (SDL_Window* win = Find(wnd)) SDL_SetWindowTitle(win, AnsiToUtf8(title).c_str());
  }

  void Present(HWND wnd, const TSurface& surface, const TRect& area) override {
    SDL_Window* win = Find(wnd);
    if (!win || surface.Width <= 0 || surface.Height <= 0) return;
    if (FXlib && FXlib->Put(win, surface, area)) return;
    // SDL makes its framebuffer anew on every size request, with nothing in it: the whole surface
    // goes into it, whatever changed.
    SDL_Surface* target = SDL_GetWindowSurface(win);
    if (!target) return;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(surface.Pixels.data()), surface.Width,
                                                             surface.Height, 32, surface.Width * 4, SDL_PIXELFORMAT_RGB888);
    if (!source) return;
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(win);
  }

  void SetCursorShape(HCURSOR cursor) override {
    if (!cursor) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    SDL_ShowCursor(SDL_ENABLE);
    uintptr_t shape = GetCursorShape(cursor);
    SDL_SystemCursor id = SystemCursor(shape ? shape : IDC_ARROW);
    SDL_Cursor*& c = FCursors[id];
    if (!c) c = SDL_CreateSystemCursor(id);
    if (c) SDL_SetCursor(c);
  }

  void WarpMouse(TPoint screen) override { SDL_WarpMouseGlobal(Device(screen.X), Device(screen.Y)); }
  void Beep() override {}
  bool HasSystemClipboard() override { return true; }
  void SetSystemClipboardText(const std::string& utf8) override { SDL_SetClipboardText(utf8.c_str()); }
  std::string SystemClipboardText() override {
    if (!SDL_HasClipboardText()) return {};
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
  }
  void SetPrimarySelectionText(const std::string& utf8) override { SDL_SetPrimarySelectionText(utf8.c_str()); }
  std::string PrimarySelectionText() override {
    if (!SDL_HasPrimarySelectionText()) return {};
    char* text = SDL_GetPrimarySelectionText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
  }
  bool IsDesktop() const override { return true; }
  uint64_t X11WindowId(HWND wnd) override {
    SDL_Window* win = Find(wnd);
    if (!win) return 0;
    TSdlX11WindowInfo info{};
    SDL_VERSION(&info.Version);
    if (!SDL_GetWindowWMInfo(win, reinterpret_cast<SDL_SysWMinfo*>(&info)) || info.Subsystem != kSdlSysWmX11) return 0;
    return info.Info.X11.Window;
  }
  void Wake() override {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
  }

 private:
  SDL_Window* Find(HWND wnd) {
    auto it = FWindows.find(wnd);
    return it == FWindows.end() ? nullptr : it->second;
  }

  SDL_Window* Ensure(HWND wnd) {
    if (SDL_Window* win = Find(wnd)) return win;
    RECT r;
    if (!GetWindowRect(wnd, &r)) return nullptr;
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
    if (IsPopupKind(wnd))
      flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
    else if (GetWindowLongPtr(wnd, GWL_STYLE) & WS_THICKFRAME)
      flags |= SDL_WINDOW_RESIZABLE;
    String title = GetWindowText(wnd);
    SDL_Window* win = SDL_CreateWindow(AnsiToUtf8(title).c_str(), Device(r.Left), Device(r.Top), std::max(1, Device(r.Width())),
                                       std::max(1, Device(r.Height())), flags);
    if (!win) return nullptr;
    BYTE alpha = 255;
    DWORD layered = 0;
    if (GetLayeredWindowAttributes(wnd, nullptr, &alpha, &layered) && (layered & LWA_ALPHA))
      SDL_SetWindowOpacity(win, alpha / 255.0f);
    FWindows[wnd] = win;
    FById[SDL_GetWindowID(win)] = wnd;
    return win;
  }

  // The window manager learns the track sizes of a resizable window as its size hints.
  void ApplySizeHints(HWND wnd, SDL_Window* win) {
    if (!(SDL_GetWindowFlags(win) & SDL_WINDOW_RESIZABLE)) return;
    TWindowRec* w = FindWindowRec(wnd);
    if (!w) return;
    MINMAXINFO limits = QueryMinMaxInfo(w);
    SDL_SetWindowMinimumSize(win, std::max(1, Device(limits.ptMinTrackSize.X)), std::max(1, Device(limits.ptMinTrackSize.Y)));
    SDL_SetWindowMaximumSize(win, std::max(1, Device(limits.ptMaxTrackSize.X)), std::max(1, Device(limits.ptMaxTrackSize.Y)));
  }

  // Logical units and device pixels of the screen.
  int Device(int logical) const { return TSurface::DeviceEdge(logical, FScale); }
  int Logical(int device) const { return TSurface::LogicalEdge(device, FScale); }
  TRect LogicalBounds(int x, int y, int w, int h) const { return Bounds(Logical(x), Logical(y), Logical(w), Logical(h)); }
  // The logical point of a device pixel (the unit it belongs to).
  TPoint LogicalPoint(int x, int y) const { return {TSurface::UnitOf(x, FScale), TSurface::UnitOf(y, FScale)}; }

  HWND WindowOf(Uint32 id) {
    auto it = FById.find(id);
    return it == FById.end() ? nullptr : it->second;
  }

  TPoint ScreenPoint(Uint32 windowId, int x, int y) {
    HWND wnd = WindowOf(windowId);
    SDL_Window* win = Find(wnd);
    int wx = 0, wy = 0;
    if (win) SDL_GetWindowPosition(win, &wx, &wy);
    return LogicalPoint(wx + x, wy + y);
  }

  void HandleWindowEvent(const SDL_WindowEvent& e) {
    HWND wnd = WindowOf(e.windowID);
    if (!wnd) return;
    SDL_Window* win = Find(wnd);
    switch (e.event) {
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (!IsPopupKind(wnd)) WinInput::NativeActivated(wnd, true);
        break;
      // SDL lends the keyboard focus to a popup menu window it shows and drops it when the
      // window is hidden: that is no loss of activation (losing it to another program while
      // shown is).
      case SDL_WINDOWEVENT_FOCUS_LOST:
        if (!IsPopupKind(wnd) || !win || (SDL_GetWindowFlags(win) & SDL_WINDOW_SHOWN)) FFocusLost = true;
        break;
      case SDL_WINDOWEVENT_LEAVE: {
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        WinInput::MouseMove(LogicalPoint(x, y));
        break;
      }
      case SDL_WINDOWEVENT_CLOSE: WinInput::NativeCloseRequest(wnd); break;
      case SDL_WINDOWEVENT_MOVED:
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(win, &x, &y);
        SDL_GetWindowSize(win, &w, &h);
        WinInput::NativeMoved(wnd, LogicalBounds(x, y, w, h));
        break;
      }
      case SDL_WINDOWEVENT_EXPOSED: WinInput::NativeExposed(wnd); break;
      case SDL_WINDOWEVENT_MINIMIZED: WinInput::NativeStateChanged(wnd, SW_MINIMIZE); break;
      case SDL_WINDOWEVENT_MAXIMIZED: WinInput::NativeStateChanged(wnd, SW_MAXIMIZE); break;
      case SDL_WINDOWEVENT_RESTORED: WinInput::NativeStateChanged(wnd, SW_RESTORE); break;
      default: break;
    }
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_MOUSEMOTION: WinInput::MouseMove(ScreenPoint(e.motion.windowID, e.motion.x, e.motion.y)); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        WinInput::MouseMove(ScreenPoint(e.button.windowID, e.button.x, e.button.y));
        if (button >= 0) WinInput::MouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL:
        if (e.wheel.y) WinInput::MouseWheel(e.wheel.y * WHEEL_DELTA, false);
        if (e.wheel.x) WinInput::MouseWheel(e.wheel.x * WHEEL_DELTA, true);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (BYTE vk = VirtualKey(e.key.keysym.scancode)) WinInput::Key(vk, e.type == SDL_KEYDOWN, true);
        break;
      case SDL_TEXTINPUT:
        // With Ctrl or Alt (not AltGr) the key itself makes the character, as control or menu keys.
        if (!(SDL_GetModState() & (KMOD_CTRL | KMOD_LALT)) || (SDL_GetModState() & KMOD_RALT))
          for (char c : Utf8ToAnsi(e.text.text)) WinInput::Character(static_cast<BYTE>(c));
        break;
      case SDL_WINDOWEVENT: HandleWindowEvent(e.window); break;
      default: break;
    }
  }

  std::map<HWND, SDL_Window*> FWindows;
  std::map<Uint32, HWND> FById;
  std::map<SDL_SystemCursor, SDL_Cursor*> FCursors;
  std::unique_ptr<TXlibPresenter> FXlib;
  bool FFocusLost = false;
  int FDpi = kPlainDpi;
  double FScale = 1;
};

}  // namespace

std::unique_ptr<TBackend> CreateSdlBackend() {
  auto backend = std::make_unique<TSdlBackend>();
  if (!backend->Open()) return nullptr;
  return backend;
}
