// The headless backend: a virtual screen with a task bar, a fake clock and input injected by
// tests. Also chooses the backend at start-up.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/os/Backend.h"
#include "platform/os/GdiInternal.h"
#include "platform/os/WinInternal.h"
#include "platform/rtl/SysUtils.h"

namespace {

// WorkArea leaves the bottom 40 units of the virtual screen to the task bar, so SetScreenSize
// keeps the height above it and the work area is never empty.
constexpr int kTaskBarHeight = 40;
// TickCount starts here and only moves forward through Sleep, AdvanceClock and the finite waits of
// WaitEvents; real time never changes it.
constexpr DWORD kClockStart = 100000;
// Real milliseconds an endless WaitEvents waits for other threads before it reports that nothing
// can arrive.
constexpr DWORD kDefaultThreadWait = 2000;
constexpr int kDefaultDpi = 96;

// A screen with no native windows: show, move, activate and cursor calls do nothing, while titles,
// presented areas, beeps and, on request, the presented pixels are recorded for tests to read
// back.
class THeadlessBackend : public TBackend {
 public:
  const char* Name() const override { return "headless"; }
  TRect ScreenRect() override { return Rect(0, 0, FWidth, FHeight); }
  TRect WorkArea() override { return Rect(0, 0, FWidth, FHeight - kTaskBarHeight); }
  DWORD TickCount() override { return FClock; }
  void Sleep(DWORD ms) override { FClock += ms; }
  // With an idle handler, a change in the posted and input queue sizes or in the quit flag counts
  // as new input. Otherwise an endless wait turns to real time and other threads (false when the
  // thread wait is 0), and a finite one passes on the virtual clock.
  bool WaitEvents(DWORD timeoutMs) override {
    if (FIdle) {
      auto& st = WinState();
      size_t before = st.Posted.size() + st.Input.size();
      bool quit = st.QuitPosted;
      FIdle();
      if (st.Posted.size() + st.Input.size() != before || st.QuitPosted != quit) return true;
    }
    // Another thread may still hand something over; wait a while in real time for it.
    if (timeoutMs == INFINITE_WAIT) return FThreadWait > 0 && WaitForInbox(FThreadWait);
    // The whole time-out elapses on the virtual clock at once, with no real waiting, and the loop
    // is told to look again.
    FClock += timeoutMs;
    return true;
  }
  void PollEvents() override {}
  void ShowNative(HWND, bool, bool) override {}
  void MoveNative(HWND, const TRect&) override {}
  void DestroyNative(HWND wnd) override { FTitles.erase(wnd); }
  void ActivateNative(HWND) override {}
  void SetNativeOpacity(HWND, BYTE) override {}
  void SetNativeTitle(HWND wnd, const String& title) override { FTitles[wnd] = title; }
  int ScreenDpi() override { return FDpi; }
  uint32_t FreshSurfacePixel() override { return ColorToPixel(Headless::kUnpaintedColor); }
  // The area is recorded even when pixels are not kept, so LastPresentedArea works without
  // KeepShownPixels.
  void Present(HWND wnd, const TSurface& surface, const TRect& area) override {
    FLastPresented[wnd] = area;
    if (FKeepShown) Show(FShown[wnd], surface, area);
  }
  void SetCursorShape(HCURSOR) override {}
  void WarpMouse(TPoint) override {}
  void Beep() override { ++FBeeps; }
  void Wake() override {}

  void AdvanceClock(DWORD ms) { FClock += ms; }
  // For example SetScreenSize(0, 10) makes a 1 x 41 screen whose work area is 1 x 1.
  void SetScreenSize(int w, int h) {
    FWidth = std::max(1, w);
    FHeight = std::max(kTaskBarHeight + 1, h);
  }
  // Below 96 rises to 96 (72 gives 96); there is no upper limit here.
  void SetDpi(int dpi) { FDpi = std::max(dpi, kDefaultDpi); }
  void SetIdle(std::function<void()> handler) { FIdle = std::move(handler); }
  void SetThreadWait(DWORD ms) { FThreadWait = ms; }
  int Beeps() const { return FBeeps; }
  void KeepShown() { FKeepShown = true; }
  // After this, ShownPixels gives nullptr and LastPresentedArea an empty rectangle for every
  // window until new presents arrive.
  void ForgetShown() {
    FKeepShown = false;
    FShown.clear();
    FLastPresented.clear();
  }
  const TSurface* Shown(HWND wnd) const {
    auto it = FShown.find(wnd);
    return it == FShown.end() ? nullptr : &it->second;
  }
  TRect LastPresented(HWND wnd) const {
    auto it = FLastPresented.find(wnd);
    return it == FLastPresented.end() ? TRect() : it->second;
  }
  String Title(HWND wnd) const {
    auto it = FTitles.find(wnd);
    return it == FTitles.end() ? String() : it->second;
  }

 private:
  static void Show(TSurface& AShown, const TSurface& ASurface, const TRect& AArea);

  int FWidth = 1280;
  int FHeight = 1024;
  int FDpi = kDefaultDpi;
  DWORD FClock = kClockStart;
  bool FKeepShown = false;
  std::map<HWND, TSurface> FShown;
  std::map<HWND, TRect> FLastPresented;
  int FBeeps = 0;
  std::function<void()> FIdle;
  std::map<HWND, String> FTitles;
  DWORD FThreadWait = kDefaultThreadWait;
};

// Shown takes Area of Surface, as a screen takes a window's present; a window of a new size
// starts unshown.
void THeadlessBackend::Show(TSurface& AShown, const TSurface& ASurface, const TRect& AArea) {
  // A size change discards the old pixels, so a resized window shows the unpainted colour outside
  // what it presents afterwards.
  if (AShown.Width != ASurface.Width || AShown.Height != ASurface.Height)
    AShown = TSurface(ASurface.Width, ASurface.Height, ColorToPixel(Headless::kUnpaintedColor));
  // Rows Top..Bottom-1 and columns Left..Right-1 are copied: an area of Left 2, Top 3, Right 5,
  // Bottom 4 copies row 3, columns 2 to 4. The area must lie within both surfaces.
  for (Integer y = AArea.Top; y < AArea.Bottom; ++y)
    std::copy(ASurface.Row(y) + AArea.Left, ASurface.Row(y) + AArea.Right, AShown.Row(y) + AArea.Left);
}

// A function-local static, so the slot exists on first use; it owns the backend for the rest of
// the process.
std::unique_ptr<TBackend>& CurrentBackend() {
  static std::unique_ptr<TBackend> backend;
  return backend;
}

constexpr const char* kHeadlessName = "headless";
constexpr const char* kX11Name = "x11";
constexpr const char* kUnknownBackend = "Unknown backend \"%s\" in QJ_BACKEND (known: x11, headless)";
constexpr const char* kNoScreen = "QJ_BACKEND=headless shows no windows; this program needs an X display";
constexpr const char* kDisplayUnset = "Cannot open an X display: DISPLAY is not set";
constexpr const char* kDisplayRefused = "Cannot open X display \"%s\"";

// Whether the headless screen may stand in where no display is named (for tests and tools), or
// the program needs a screen a person sees.
enum class TScreenNeed { Any, Visible };

// An unset variable and an empty one both give "", so ChooseBackend treats them alike.
String EnvironmentText(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The backend QJ_BACKEND and DISPLAY ask for; nullptr, with the reason, when it cannot be had.
// Nothing stands in for a backend that was asked for and cannot be had.
std::unique_ptr<TBackend> ChooseBackend(TScreenNeed need, String& problem) {
  const String name = EnvironmentText("QJ_BACKEND");
  const String display = EnvironmentText("DISPLAY");
  // Asking for headless is only honoured where any screen will do; a program needing a visible
  // screen gets the reason instead.
  if (name == kHeadlessName) {
    if (need == TScreenNeed::Any) return CreateHeadlessBackend();
    problem = kNoScreen;
    return nullptr;
  }
  if (!name.empty() && name != kX11Name) {
    problem = Format(kUnknownBackend, {name});
    return nullptr;
  }
  // Headless stands in only when neither variable is set. Naming x11 or setting DISPLAY always
  // tries X11, and its failure is reported, not replaced.
  if (name.empty() && display.empty() && need == TScreenNeed::Any) return CreateHeadlessBackend();
  if (auto x11 = CreateX11Backend()) return x11;
  problem = display.empty() ? String(kDisplayUnset) : Format(kDisplayRefused, {display});
  return nullptr;
}

// Creates the backend if none exists yet (so EOSError can escape). The cast gives nullptr on any
// other backend, which turns the Headless functions below into no-ops.
THeadlessBackend* HeadlessBackend() { return dynamic_cast<THeadlessBackend*>(&Backend()); }

// Modifiers go down before the key in Shift, Ctrl, Alt order and come up after it in reverse:
// KeyDown(vk, ksShift | ksCtrl) sends Shift, Ctrl, vk down; KeyUp with the same flags sends vk,
// Ctrl, Shift up.
void SendKey(BYTE vk, bool down, unsigned shift) {
  if (down) {
    if (shift & ksShift) WinInput::Key(VK_SHIFT, true);
    if (shift & ksCtrl) WinInput::Key(VK_CONTROL, true);
    if (shift & ksAlt) WinInput::Key(VK_MENU, true);
  }
  WinInput::Key(vk, down);
  if (!down) {
    if (shift & ksAlt) WinInput::Key(VK_MENU, false);
    if (shift & ksCtrl) WinInput::Key(VK_CONTROL, false);
    if (shift & ksShift) WinInput::Key(VK_SHIFT, false);
  }
}

}  // namespace

// A failed choice throws and leaves the slot empty, so the next call chooses again.
TBackend& Backend() {
  auto& b = CurrentBackend();
  if (b) return *b;
  String problem;
  b = ChooseBackend(TScreenNeed::Any, problem);
  if (!b) throw EOSError(problem);
  return *b;
}

// On success the previous backend is replaced and problem stays empty; on failure the current
// backend is left as it is.
String OpenScreenBackend() {
  String problem;
  if (auto backend = ChooseBackend(TScreenNeed::Visible, problem)) SetBackend(std::move(backend));
  return problem;
}

std::unique_ptr<TBackend> CreateHeadlessBackend() { return std::make_unique<THeadlessBackend>(); }

// A null backend is ignored and the current one stays.
void SetBackend(std::unique_ptr<TBackend> backend) {
  if (backend) CurrentBackend() = std::move(backend);
}

// atoi gives 0 for text that is no number: "120" gives 120, while "1000" and "abc" both give 0.
int RequestedScreenDpi() {
  const char* wanted = std::getenv("QJ_DPI");
  const int dpi = wanted ? std::atoi(wanted) : 0;
  return dpi >= kLowestScreenDpi && dpi <= kHighestScreenDpi ? dpi : 0;
}

namespace Headless {

void MoveMouse(int x, int y) { WinInput::MouseMove({x, y}); }
void MouseDown(int button) { WinInput::MouseButton(button, true); }
void MouseUp(int button) { WinInput::MouseButton(button, false); }

void Click(int x, int y, int button) {
  MoveMouse(x, y);
  MouseDown(button);
  MouseUp(button);
}

// Both clicks happen at the same virtual tick, since nothing advances the clock between them.
void DoubleClick(int x, int y, int button) {
  Click(x, y, button);
  Click(x, y, button);
}

void Wheel(int delta) { WinInput::MouseWheel(delta, false); }
void KeyDown(BYTE vk, unsigned shift) { SendKey(vk, true, shift); }
void KeyUp(BYTE vk, unsigned shift) { SendKey(vk, false, shift); }

void PressKey(BYTE vk, unsigned shift) {
  KeyDown(vk, shift);
  KeyUp(vk, shift);
}

void TypeText(const String& text) {
  for (char c : text) {
    BYTE ch = static_cast<BYTE>(c);
    BYTE vk = 0;
    bool shift = false;
    // KeyForCharacter supplies the virtual key and whether Shift is needed; a character with no
    // key goes straight to WinInput::Character.
    if (KeyForCharacter(ch, vk, shift))
      PressKey(vk, shift ? ksShift : ksNone);
    else
      WinInput::Character(ch);
  }
}

void AdvanceClock(DWORD ms) {
  if (THeadlessBackend* h = HeadlessBackend()) h->AdvanceClock(ms);
}

void SetScreenSize(int width, int height) {
  if (THeadlessBackend* h = HeadlessBackend()) h->SetScreenSize(width, height);
}

// This reads the window system, not the backend, so it works on any backend. Child windows give
// nullptr because they have no surface of their own.
const TSurface* WindowSurface(HWND wnd) {
  TWindowRec* w = FindWindowRec(wnd);
  return w && !w->Parent ? w->Surface.get() : nullptr;
}

void SetScreenDpi(int dpi) {
  if (THeadlessBackend* h = HeadlessBackend()) h->SetDpi(dpi);
}

void SetIdleHandler(std::function<void()> handler) {
  if (THeadlessBackend* h = HeadlessBackend()) h->SetIdle(std::move(handler));
}

void SetThreadWait(DWORD ms) {
  if (THeadlessBackend* h = HeadlessBackend()) h->SetThreadWait(ms);
}

void KeepShownPixels() {
  if (THeadlessBackend* h = HeadlessBackend()) h->KeepShown();
}

const TSurface* ShownPixels(HWND wnd) {
  THeadlessBackend* h = HeadlessBackend();
  return h ? h->Shown(wnd) : nullptr;
}

TRect LastPresentedArea(HWND wnd) {
  THeadlessBackend* h = HeadlessBackend();
  return h ? h->LastPresented(wnd) : TRect();
}

int BeepCount() {
  THeadlessBackend* h = HeadlessBackend();
  return h ? h->Beeps() : 0;
}

String NativeTitle(HWND wnd) {
  THeadlessBackend* h = HeadlessBackend();
  return h ? h->Title(wnd) : String();
}

// The idle handler goes first so that nothing it injects survives. The clock, screen size, thread
// wait and beep count are kept.
void Reset() {
  SetIdleHandler(nullptr);
  if (THeadlessBackend* h = HeadlessBackend()) h->ForgetShown();
  SetScreenDpi(kDefaultDpi);
  ResetWindowSystem();
  WinState().CursorPos = {};
}

}  // namespace Headless
