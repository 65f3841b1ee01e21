// The screen behind the window system: a headless virtual screen for tests, or real X11
// windows. Chosen once at start-up (QJ_BACKEND=headless|x11; unset, x11 where DISPLAY is set and
// headless elsewhere); a backend that was asked for and cannot be had is an error, never replaced.
// Only top-level and popup windows become native windows; children live in their surfaces.
//
// Where the parts live: BackendHeadless.cpp (the virtual screen, its clock and input
// injection), BackendX11.cpp (X11 windows, events and the system clipboard on Xlib; window surfaces
// go to the server from shared memory where the server can read ours).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/os/Surface.h"
#include "platform/os/Windows.h"

class TBackend {
 public:
  virtual ~TBackend() = default;
  virtual const char* Name() const = 0;
  // The screen in logical units: on a high-DPI screen the backend maps them to device pixels.
  virtual TRect ScreenRect() = 0;
  // The screen's resolution (96: one device pixel a logical unit).
  virtual int ScreenDpi() { return 96; }
  // The colour a window's surface holds before anything paints it (0xRRGGBB).
  virtual uint32_t FreshSurfacePixel() { return 0x00FFFFFF; }
  // Where the surfaces of top-level windows keep their pixels: nullptr for the heap.
  virtual PPixelMemory WindowPixelMemory() { return nullptr; }
  virtual TRect WorkArea() = 0;
  virtual DWORD TickCount() = 0;
  virtual void Sleep(DWORD ms) = 0;
  // Waits up to timeoutMs (INFINITE_WAIT: no limit) for input, feeding it into the window system.
  // False when nothing can ever arrive.
  virtual bool WaitEvents(DWORD timeoutMs) = 0;
  // Feeds input that is already waiting, without blocking.
  virtual void PollEvents() = 0;
  // Native windows follow the top-level windows: shown, hidden, moved, destroyed, repainted.
  virtual void ShowNative(HWND wnd, bool show, bool activate) = 0;
  virtual void MoveNative(HWND wnd, const TRect& screen) = 0;
  virtual void DestroyNative(HWND wnd) = 0;
  virtual void ActivateNative(HWND wnd) = 0;
  virtual void SetNativeOpacity(HWND wnd, BYTE alpha) = 0;
  // The title the window system shows for a top-level window (its caption's text).
  virtual void SetNativeTitle(HWND wnd, const String& title) = 0;
  // Whether a top-level window takes its close (its system menu does not grey Close, its class
  // has no CS_NOCLOSE): the window manager is asked to offer its close or not. Told as it changes;
  // a window not made yet asks the window system when it is made.
  virtual void SetNativeClosable(HWND, bool) {}
  // The window system minimised or restored a window: the window manager is told.
  virtual void MinimizeNative(HWND, bool) {}
  // The window system maximised a window or took its maximised state back: the window manager,
  // where one runs, is asked to do the same and places the window itself while it is maximised.
  virtual void MaximizeNative(HWND, bool) {}
  // The window system moved a top-level window into the top-most band or out of it: the window
  // manager, where one runs, is asked to keep it above other programs' windows or to stop. A
  // window not shown yet tells it as it is shown.
  virtual void SetNativeTopMost(HWND, bool) {}
  // Shows a top-level window's surface; only the device pixels of `area` changed since the last time.
  virtual void Present(HWND wnd, const TSurface& surface, const TRect& area) = 0;
  virtual void SetCursorShape(HCURSOR cursor) = 0;
  virtual void WarpMouse(TPoint screen) = 0;
  virtual void Beep() = 0;
  // Called from any thread after it queued something for the GUI thread: a waiting loop wakes.
  virtual void Wake() = 0;
  // The system clipboard's text (UTF-8, empty: no text) on backends that share one with other
  // programs; without one the clipboard stays in the process.
  virtual bool HasSystemClipboard() { return false; }
  virtual void SetSystemClipboardText(const std::string&) {}
  virtual std::string SystemClipboardText() { return {}; }
  // The primary selection (UTF-8): the text last selected, which a middle click pastes. Without a
  // system's it stays in the process.
  virtual void SetPrimarySelectionText(const std::string& utf8) { FPrimarySelection = utf8; }
  virtual std::string PrimarySelectionText() { return FPrimarySelection; }
  // Whether our windows stand on a desktop that other programs share, so that a desktop service
  // may show a window of its own for us (the headless screen is no desktop).
  virtual bool IsDesktop() const { return false; }
  // The X11 window behind a top-level window, for another program's window to stand on as its
  // dialog; 0 where there is none (the headless screen, a display that is not X11).
  virtual uint64_t X11WindowId(HWND) { return 0; }

 private:
  std::string FPrimarySelection;
};

constexpr DWORD INFINITE_WAIT = 0xFFFFFFFF;

// The backend in use; created on first use from QJ_BACKEND and the display. Raises EOSError when
// QJ_BACKEND names no backend or the X display cannot be opened.
TBackend& Backend();
// For a program a person uses, before anything else: puts in place the X11 screen that QJ_BACKEND
// (unset, empty or x11) and DISPLAY name. "" when it is in place; otherwise one line saying why
// not, naming the display that cannot be opened or what QJ_BACKEND asks for instead.
String OpenScreenBackend();
std::unique_ptr<TBackend> CreateHeadlessBackend();
std::unique_ptr<TBackend> CreateX11Backend();  // nullptr when no X display can be opened
// Replaces the backend (before any window exists).
void SetBackend(std::unique_ptr<TBackend> backend);
// Resolutions a screen may plausibly have.
constexpr int kLowestScreenDpi = 48, kHighestScreenDpi = 960;
// The resolution QJ_DPI asks for, or 0 when it is unset or not a plausible resolution.
int RequestedScreenDpi();

// Input from a backend, in screen coordinates: it goes through hit testing, capture, hooks and
// the queue like any real input. Buttons: 0 left, 1 right, 2 middle.
namespace WinInput {
void MouseMove(TPoint screen);
// The pointer crossed into (entered) or out of a window of ours at the screen point, as the window
// system saw it. Out of ours, the point lies on a window not ours (the desktop, another program's
// window, also one over ours) until the pointer moves in a window of ours again.
void MouseCrossed(TPoint screen, bool entered);
void MouseButton(int button, bool down);
void MouseWheel(int delta, bool horizontal);
// A key; with textFollows the backend delivers the key's printable character itself through
// Character, so translation makes only control and Alt characters of it.
void Key(BYTE vk, bool down, bool textFollows = false);
void Character(BYTE ch);  // a typed character (WM_CHAR to the focus window)
void NativeActivated(HWND wnd, bool active);
void NativeCloseRequest(HWND wnd);
// Another program took the keyboard for a while (a window manager's shortcut such as Alt+F4): keys
// went down that the window system never saw, so Alt let go afterwards is no Alt alone.
void KeyboardTakenElsewhere();
void NativeMoved(HWND wnd, const TRect& screen);
void NativeExposed(HWND wnd);
// The window manager minimised (SW_MINIMIZE), maximised (SW_MAXIMIZE) or restored (SW_RESTORE) it.
void NativeStateChanged(HWND wnd, int state);
}  // namespace WinInput

// The headless backend's test interface. Shift states combine the TShiftKeys flags.
enum TShiftKeys : unsigned { ksNone = 0, ksShift = 1, ksCtrl = 2, ksAlt = 4 };

namespace Headless {
void MoveMouse(int x, int y);
void MouseDown(int button = 0);
void MouseUp(int button = 0);
void Click(int x, int y, int button = 0);
void DoubleClick(int x, int y, int button = 0);
void Wheel(int delta);
void KeyDown(BYTE vk, unsigned shift = ksNone);
void KeyUp(BYTE vk, unsigned shift = ksNone);
void PressKey(BYTE vk, unsigned shift = ksNone);
// Types Windows-1252 text as key presses of a US layout (so Caps Lock applies); characters with
// no key arrive as WM_CHAR alone.
void TypeText(const String& text);
void AdvanceClock(DWORD ms);
void SetScreenSize(int width, int height);
// The virtual screen's resolution: above 96 dpi windows get surfaces with a device scale.
void SetScreenDpi(int dpi);
// The colour new window surfaces (and the parts a surface gains when it grows) hold before they
// are painted: one no control draws, so a pixel a control leaves unpainted shows in pixel tests
// and in the gallery's shots.
constexpr COLORREF kUnpaintedColor = RGB(255, 0, 170);
// The pixels of a top-level window (nullptr when the handle is not a live top-level window).
const TSurface* WindowSurface(HWND wnd);
// The surface the screen's open DCs share (nullptr while none is open); its pixels are empty
// until one of them draws or reads.
const TSurface* OpenScreenSurface();
// Called when a message loop runs out of messages and timers; it may inject input. Without a
// handler (or when it injects nothing) and with no other thread posting within the thread wait,
// a waiting GetMessage raises EInvalidOperation instead of hanging.
void SetIdleHandler(std::function<void()> handler);
// How long (real time) a loop with nothing else to wait for waits for other threads to post
// before it gives up; 2 seconds unless changed.
void SetThreadWait(DWORD ms);
// From now on (until Reset) keeps what the presents of each top-level window put on the virtual
// screen, so a test sees whether everything that changed in a surface was shown.
void KeepShownPixels();
// What the presents of a top-level window put on the virtual screen, pixels never presented in
// kUnpaintedColor (nullptr unless kept and presented), and the device pixels its last present
// said had changed.
const TSurface* ShownPixels(HWND wnd);
TRect LastPresentedArea(HWND wnd);
// The system beeps sounded since the backend was made.
int BeepCount();
// The title the window system was last given for a top-level window (empty for none).
String NativeTitle(HWND wnd);
// Destroys every window and clears the queue, hooks, timers, key state, capture and focus.
void Reset();
}  // namespace Headless
