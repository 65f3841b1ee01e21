// End to end on a real X display: a window of the X11 backend under Xvfb receives a click made
// with injected X input, the pointer moved onto another program's window over it leaves it, the
// screen shows the window's pixels (from shared memory where the server can read ours, else through
// the connection), and desktop services learn the window's X11 id.
#include "WinTestSupport.h"

#include <sys/shm.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/os/Gdi.h"
#include "platform/os/Shell.h"
#include "support/CaseNames.h"
#include "support/X11Screen.h"
#include "support/XDisplay.h"

namespace {

class WinX11Test : public TWinTest {
 protected:
  void TearDown() override {
    Headless::Reset();
    SetBackend(CreateHeadlessBackend());
    TWinTest::TearDown();
  }

  TXvfbServer FServer;
};

TEST_F(WinX11Test, RealWindowReceivesAClickAndShowsItsPixels) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  ASSERT_TRUE(FServer.Start(91)) << "Xvfb did not start";
  std::string display = FServer.Display();
  auto x11 = CreateX11Backend();
  ASSERT_NE(x11, nullptr);
  SetBackend(std::move(x11));
  EXPECT_EQ(std::string(Backend().Name()), "x11");
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);

  MsgHandler() = [](HWND w, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (msg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all = Rect(0, 0, 200, 150);
    FillRect(dc, &all, red);
    DeleteObject(red);
    EndPaint(w, &ps);
    r = 0;
    return true;
  };
  HWND w = Top(100, 100, 200, 150);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(PumpUntil([] { return Count(WM_PAINT) > 0; }));

  TXScreenReader screen(display);
  ASSERT_TRUE(screen.Ok());
  EXPECT_TRUE(PumpUntil([&] { return screen.Pixel(150, 150) == 0xFF0000u; })) << std::hex << screen.Pixel(150, 150);
  EXPECT_NE(screen.Pixel(50, 50), 0xFF0000u);

  const std::string xdotool = FindProgram("xdotool");
  std::string cmd = xdotool + " mousemove 160 130 click 1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  ASSERT_TRUE(PumpUntil([&] { return Count(WM_LBUTTONDOWN, w) > 0; }));
  EXPECT_EQ(Last(WM_LBUTTONDOWN, w)->L, MAKELPARAM(60, 30));

  // Typed text arrives once per character, from the display's keyboard layout.
  MsgLog().clear();
  cmd = xdotool + " type --delay 5 'aZ!'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto typed = [] {
    std::string text;
    for (const TLoggedMsg& m : MsgLog())
      if (m.Msg == WM_CHAR) text += static_cast<char>(m.W);
    return text;
  };
  PumpUntil([&] { return typed().size() >= 3 && Count(WM_KEYUP) >= 3; });
  Pump();
  EXPECT_EQ(typed(), "aZ!");
  DestroyWindow(w);
}

// Another program's window over part of ours: the pointer moved onto it from ours has left ours,
// though it stays inside our window's rectangle. There no window of ours is under the pointer;
// back on ours, ours is.
TEST_F(WinX11Test, ThePointerOntoAnotherProgramsWindowOverOursLeavesOurs) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  ASSERT_TRUE(FServer.Start(121)) << "Xvfb did not start";
  auto x11 = CreateX11Backend();
  ASSERT_NE(x11, nullptr);
  SetBackend(std::move(x11));
  HWND top = Top(100, 100, 300, 200);
  HWND a = Child(top, 0, 0, 300, 200);
  constexpr uint32_t kOtherColour = 0x2E8B57;
  TXOtherProgramWindow other(FServer.Display(), "Another program", {300, 200, 200, 200}, kOtherColour);
  ASSERT_TRUE(other.Ok());
  TXScreenReader screen(FServer.Display());
  ASSERT_TRUE(PumpUntil([&] { return screen.Pixel(350, 250) == kOtherColour; })) << "the other window shows over ours";

  ASSERT_TRUE(XDo("mousemove 150 150"));
  ASSERT_TRUE(PumpUntil([&] { return Count(WM_MOUSEMOVE, a) > 0; }));
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = a;
  ASSERT_TRUE(TrackMouseEvent(&tme));
  ASSERT_TRUE(XDo("mousemove 350 250"));
  EXPECT_TRUE(PumpUntil([&] { return Count(WM_MOUSELEAVE, a) == 1; }));
  POINT at;
  GetCursorPos(&at);
  EXPECT_EQ(WindowFromPoint(at), nullptr) << at.X << "," << at.Y;
  ASSERT_TRUE(XDo("mousemove 160 150"));
  EXPECT_TRUE(PumpUntil([&] {
    GetCursorPos(&at);
    return at == TPoint{160, 150} && WindowFromPoint(at) == a;
  }));
  DestroyWindow(top);
}

// A desktop service names our window by its X11 window: the one at the window's place on the
// display, whichever of its children is asked about.
TEST_F(WinX11Test, DesktopServicesNameATopLevelWindowByItsX11Window) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  ASSERT_TRUE(FServer.Start(96)) << "Xvfb did not start";
  auto x11 = CreateX11Backend();
  ASSERT_NE(x11, nullptr);
  SetBackend(std::move(x11));
  EXPECT_TRUE(HasDesktop());
  HWND w = Top(120, 90, 210, 140);
  HWND inner = Child(w, 10, 10, 50, 30);
  ASSERT_TRUE(PumpUntil([&] { return !ExternalWindowHandle(w).empty(); }));
  const std::string handle = ExternalWindowHandle(w);
  ASSERT_EQ(handle.rfind("x11:", 0), 0u) << handle;
  EXPECT_EQ(ExternalWindowHandle(inner), handle);
  const unsigned long id = std::stoul(handle.substr(4), nullptr, 16);
  std::string geometry;
  PumpUntil([&] {
    geometry.clear();
    std::string cmd = FindProgram("xdotool") + " getwindowgeometry --shell " + std::to_string(id);
    if (FILE* pipe = ::popen(cmd.c_str(), "r")) {
      char line[128];
      while (std::fgets(line, sizeof line, pipe)) geometry += line;
      ::pclose(pipe);
    }
    return geometry.find("X=120") != std::string::npos;
  });
  EXPECT_NE(geometry.find("X=120\nY=90\nWIDTH=210\nHEIGHT=140"), std::string::npos) << geometry;
  DestroyWindow(w);
}

// A window's picture: cells of their own colours, so that a pixel shown in the wrong place shows,
// and once patched a rectangle of one colour over them (0xRRGGBB).
constexpr int kPatternCell = 25;
constexpr RECT kPatch = {30, 20, 110, 70};
constexpr uint32_t kPatchColor = 0x00C800;

uint32_t PatternPixel(int x, int y, bool patched) {
  if (patched && kPatch.Contains({x, y})) return kPatchColor;
  return uint32_t((x / kPatternCell * 40) % 256) << 16 | uint32_t((y / kPatternCell * 50) % 256) << 8 | 0x78;
}

std::vector<uint32_t> Pattern(int width, int height, bool patched) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(PatternPixel(x, y, patched));
  return pixels;
}

void FillWith(HDC dc, const RECT& r, uint32_t rgb) {
  HBRUSH brush = CreateSolidBrush(RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void PaintPattern(HWND w, bool patched) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  RECT client;
  GetClientRect(w, &client);
  for (int y = 0; y < client.Bottom; y += kPatternCell)
    for (int x = 0; x < client.Right; x += kPatternCell)
      FillWith(dc, Rect(x, y, x + kPatternCell, y + kPatternCell), PatternPixel(x, y, false));
  if (patched) FillWith(dc, kPatch, kPatchColor);
  EndPaint(w, &ps);
}

// Whether the memory at the address belongs to a System V shared memory segment.
bool InSharedSegment(const void* address) {
  std::ifstream maps("/proc/self/maps");
  const auto at = reinterpret_cast<uintptr_t>(address);
  std::string line;
  while (std::getline(maps, line)) {
    uintptr_t from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &from, &to) == 2 && at >= from && at < to)
      return line.find("/SYSV") != std::string::npos;
  }
  return false;
}

struct TOwnSegment {
  int Id;
  bool MarkedForRemoval;
};

// The shared memory segments this process made that still exist, as the system lists them.
std::vector<TOwnSegment> OwnSegments() {
  std::ifstream list("/proc/sysvipc/shm");
  std::string line;
  std::getline(list, line);  // the heading
  std::vector<TOwnSegment> own;
  while (std::getline(list, line)) {
    long key = 0;
    int id = 0, creator = 0;
    unsigned mode = 0;
    unsigned long size = 0;
    if (std::sscanf(line.c_str(), "%ld %d %o %lu %d", &key, &id, &mode, &size, &creator) == 5 && creator == getpid())
      own.push_back({id, (mode & SHM_DEST) != 0});
  }
  return own;
}

struct TSharedMemoryCase {
  const char* Name;
  TXvfbSharedMemory Server;
  bool InSegment;  // the window's pixels live in a segment the server reads
  friend void PrintTo(const TSharedMemoryCase& c, std::ostream* os) { *os << c.Name; }
};

const TSharedMemoryCase kSharedMemoryCases[] = {
    {"server sees our segments", TXvfbSharedMemory::Visible, true},
    {"server without the extension", TXvfbSharedMemory::NoExtension, false},
    {"server refuses our segments", TXvfbSharedMemory::OutOfSight, false},
};

class WinX11SharedMemoryTest : public WinX11Test, public ::testing::WithParamInterface<TSharedMemoryCase> {};

// The screen shows every pixel in its place, after a change to a part of the window and after a
// resize, whichever way the pixels reach the server; a refused segment is no error of ours.
TEST_P(WinX11SharedMemoryTest, ScreenShowsTheWindowsPixelsThroughChangesAndResizes) {
  const TSharedMemoryCase& c = GetParam();
  QJ_NEEDS_PROGRAMS("Xvfb");
  if (c.Server == TXvfbSharedMemory::OutOfSight && !CanHideSharedMemoryFromXvfb())
    GTEST_SKIP() << "no IPC namespace of its own can be given to Xvfb here";
  if (!InOwnProcess()) return;
  ASSERT_TRUE(FServer.Start(101, "800x600x24", 0, c.Server)) << "Xvfb did not start";
  auto x11 = CreateX11Backend();
  ASSERT_NE(x11, nullptr);
  SetBackend(std::move(x11));
  bool patched = false;
  MsgHandler() = [&](HWND w, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (msg != WM_PAINT) return false;
    PaintPattern(w, patched);
    r = 0;
    return true;
  };
  HWND w = Top(100, 100, 200, 150);
  ASSERT_NE(w, nullptr);
  TXScreenReader screen(FServer.Display());
  ASSERT_TRUE(screen.Ok());
  auto shows = [&](int width, int height) { return screen.Pixels(100, 100, width, height) == Pattern(width, height, patched); };
  EXPECT_TRUE(PumpUntil([&] { return shows(200, 150); })) << "the first picture";
  EXPECT_EQ(InSharedSegment(Headless::WindowSurface(w)->Pixels.data()), c.InSegment);

  patched = true;
  InvalidateRect(w, &kPatch, FALSE);
  EXPECT_TRUE(PumpUntil([&] { return shows(200, 150); })) << "the patch";

  SetWindowPos(w, nullptr, 0, 0, 260, 180, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(PumpUntil([&] { return shows(260, 180); })) << "the picture at its new size";
  EXPECT_EQ(InSharedSegment(Headless::WindowSurface(w)->Pixels.data()), c.InSegment);
  DestroyWindow(w);
}

INSTANTIATE_TEST_SUITE_P(Servers, WinX11SharedMemoryTest, ::testing::ValuesIn(kSharedMemoryCases),
                         TCaseNameFromDescription());

// A window's segment is marked for removal while the window lives, so no end of the process leaves
// it behind. A resize replaces it, keeping the one it replaced for the next step only until a
// present follows no resize, and the window's end takes what is left.
TEST_F(WinX11Test, SharedSegmentsLeaveNothingBehind) {
  QJ_NEEDS_PROGRAMS("Xvfb");
  if (!InOwnProcess()) return;
  ASSERT_TRUE(FServer.Start(111)) << "Xvfb did not start";
  auto x11 = CreateX11Backend();
  ASSERT_NE(x11, nullptr);
  SetBackend(std::move(x11));
  HWND w = Top(100, 100, 200, 150);
  ASSERT_TRUE(PumpUntil([] { return Count(WM_PAINT) > 0; }));
  std::vector<TOwnSegment> segments = OwnSegments();
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_TRUE(segments[0].MarkedForRemoval);

  const int first = segments[0].Id;
  SetWindowPos(w, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  MsgLog().clear();
  ASSERT_TRUE(PumpUntil([] { return Count(WM_PAINT) > 0; }));
  segments = OwnSegments();
  EXPECT_EQ(segments.size(), 2u) << "the new segment and the one kept for the next step";
  for (const TOwnSegment& segment : segments) EXPECT_TRUE(segment.MarkedForRemoval);

  InvalidateRect(w, nullptr, FALSE);
  EXPECT_TRUE(PumpUntil([&] {
    segments = OwnSegments();
    return segments.size() == 1 && segments[0].Id != first;
  })) << segments.size() << " segments";

  DestroyWindow(w);
  EXPECT_TRUE(PumpUntil([] { return OwnSegments().empty(); }));
}

}  // namespace
