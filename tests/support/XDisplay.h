// End-to-end tests on a real X display: a private Xvfb server and pixel reads of its screen
// (Xlib is kept out of this header: its names clash with the class library's).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The full path of a program on PATH, or "" when there is none.
std::string FindProgram(const char* name);

// Programs the tests run that scripts/setup installs (Xvfb, xdotool, openbox, dbus-daemon). A test
// that needs one that is missing is skipped on a developer's machine, but fails in CI (the
// environment variable CI set to a non-empty value): there a missing program is a lost install
// step, which a skip would hide.
enum class TMissingProgramVerdict { Run, Skip, Fail };
// What a test does when a program it needs is missing or not, given the value of the environment
// variable CI (null when it is not set).
TMissingProgramVerdict MissingProgramVerdict(bool missing, const char* ci);
// The names of the programs that are not on PATH, joined by ", "; "" when all are there.
std::string MissingPrograms(std::initializer_list<const char*> names);

// In a test body or a fixture's SetUp: leaves it, skipped or failed as MissingProgramVerdict
// decides and naming the missing programs, when a program named is not on PATH.
#define QJ_NEEDS_PROGRAMS(...)                                                                       \
  switch (const std::string qjMissingPrograms = MissingPrograms({__VA_ARGS__});                      \
          MissingProgramVerdict(!qjMissingPrograms.empty(), std::getenv("CI"))) {                    \
    case TMissingProgramVerdict::Skip:                                                               \
      GTEST_SKIP() << "not installed: " << qjMissingPrograms << " (scripts/setup installs it)";      \
    case TMissingProgramVerdict::Fail:                                                               \
      FAIL() << "not installed in CI: " << qjMissingPrograms << "; CI must run scripts/setup";       \
    case TMissingProgramVerdict::Run:                                                                \
      break;                                                                                         \
  }

// The display's state outlives a backend in a process (Xlib's error handler and input method,
// the fonts' caches), so an end-to-end test with its own X server runs in a fresh run of the test
// program, given the test's full name: IsChildRunOf is true in that run; RunInChild starts it and
// returns its exit status and output.
bool IsChildRunOf(const std::string& testName);
int RunInChild(const std::string& testName, std::string& output);

// How a server's shared memory (MIT-SHM) stands to its clients': as on one machine, the server
// without the extension, or the extension there but the clients' segments out of the server's
// sight, as for a server on another machine.
enum class TXvfbSharedMemory { Visible, NoExtension, OutOfSight };

// Whether this process may start a server that sees none of its segments (one in an IPC
// namespace of its own, which takes privileges).
bool CanHideSharedMemoryFromXvfb();

// Starts Xvfb on the first display number from `firstDisplay` that no other server holds, waits
// until it takes connections and points DISPLAY at it; the destructor stops it and restores
// DISPLAY. Tests starting servers at once each get one of their own.
class TXvfbServer {
 public:
  TXvfbServer() = default;
  ~TXvfbServer();
  TXvfbServer(const TXvfbServer&) = delete;
  TXvfbServer& operator=(const TXvfbServer&) = delete;

  // False when Xvfb is missing or does not come up. A dpi above 0 sets the screen's resolution.
  bool Start(int firstDisplay, const char* screenSize = "800x600x24", int dpi = 0,
             TXvfbSharedMemory sharedMemory = TXvfbSharedMemory::Visible);
  const std::string& Display() const { return FDisplay; }

 private:
  void Stop();
  pid_t FServer = -1;
  std::string FDisplay;
  std::string FOldDisplay;
  bool FHadDisplay = false;
};

// A display no server holds, from `firstDisplay` on, for a program started where nobody serves
// its display; "" when every number tried is held.
std::string UnservedDisplay(int firstDisplay);

class TXScreenReader {
 public:
  explicit TXScreenReader(const std::string& display);
  ~TXScreenReader();
  bool Ok() const;
  // 0x00RRGGBB of a screen pixel of a 24-bit TrueColor screen (0xFFFFFFFF on failure).
  uint32_t Pixel(int x, int y);
  // The pixels of a screen rectangle, row by row (empty on failure).
  std::vector<uint32_t> Pixels(int x, int y, int width, int height);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// Replaces the server's resource database (what xrdb would load), e.g. "Xft.dpi:\t144\n".
bool SetXResources(const std::string& display, const std::string& resources);

// Sends a request the server refuses (a window that does not exist) on a connection of this
// process and waits for the error; false when Xlib or the display is missing.
bool FailAnXRequest(const std::string& display);

// The size limits a top-level window asks the window manager for (0 where it sets none), and
// the place it asks for.
struct TXSizeHints {
  int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
};
// False when no top-level window has that title.
bool ReadSizeHints(const std::string& display, const std::string& title, TXSizeHints& hints);

// Where a window stands on the screen, in device pixels.
struct TXGeometry {
  int X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const TXGeometry&) const = default;
};

// A real window manager (openbox) on the display DISPLAY names, from Start until the object goes.
class TXWindowManagerProcess {
 public:
  TXWindowManagerProcess() = default;
  ~TXWindowManagerProcess();
  TXWindowManagerProcess(const TXWindowManagerProcess&) = delete;
  TXWindowManagerProcess& operator=(const TXWindowManagerProcess&) = delete;

  // False when openbox is missing or did not take the display's windows over within the wait.
  bool Start();

 private:
  pid_t FPid = -1;
};

// Another client of the display doing what a window manager does to our windows: it keeps their
// properties and the root's, sends them the protocols' messages and hears their answers to the
// root. Windows are named by their X ids (0: the root); atoms by their names.
class TXWindowManagerClient {
 public:
  explicit TXWindowManagerClient(const std::string& display);
  ~TXWindowManagerClient();
  TXWindowManagerClient(const TXWindowManagerClient&) = delete;
  TXWindowManagerClient& operator=(const TXWindowManagerClient&) = delete;
  bool Ok() const;

  // The key code the server's keyboard gives the key symbol (0 when no key has it).
  unsigned KeyCode(const char* keysym);
  // Replaces a 32-bit property: numbers of the type, or atoms (type ATOM).
  void SetLongs(uint64_t window, const char* property, const char* type, const std::vector<long>& items);
  void SetAtoms(uint64_t window, const char* property, const std::vector<std::string>& atoms);
  // Replaces a property with 8-bit text of type STRING.
  void SetText(uint64_t window, const char* property, const std::string& text);
  void DeleteProperty(uint64_t window, const char* property);
  // Sends a WM_PROTOCOLS message naming the protocol, with the time and the window as its items.
  void SendProtocol(uint64_t window, const char* protocol, long time);
  // Tells the window it lost the focus, as the server would, while the server keeps it there.
  void SendFocusOut(uint64_t window);
  // Takes the focus from every window (the keyboard then reaches none).
  void FocusNothing();
  // Takes the keyboard and gives it back, as a window manager does for one of its shortcuts.
  void GrabKeyboardAWhile();
  // The window the server gives the keys to (0 for none).
  uint64_t Focus();
  // Whether a _NET_WM_PING of the time for the window came back to the root since the last call.
  bool PingReturned(uint64_t window, long time);

  // The names of the atoms a property holds (empty when it is missing).
  std::vector<std::string> Atoms(uint64_t window, const char* property);
  // The items of a 32-bit property of any type, such as _MOTIF_WM_HINTS (empty when it is missing).
  std::vector<long> Longs(uint64_t window, const char* property);
  // Whether the window is hidden from the window manager (override-redirect).
  bool OverrideRedirect(uint64_t window);
  // The window the window says it stands on as a dialog (WM_TRANSIENT_FOR; 0 for none).
  uint64_t TransientFor(uint64_t window);
  // Where the window stands on the screen (all 0 when it does not exist).
  TXGeometry Geometry(uint64_t window);
  // The sizes and the place the window asks the window manager for.
  TXSizeHints SizeHints(uint64_t window);
  // Moves and sizes the window, as a window manager does.
  void Configure(uint64_t window, const TXGeometry& geometry);
  // Asks the window manager, as a task bar's Close does, to close a window (_NET_CLOSE_WINDOW).
  void AskToClose(uint64_t window);
  // Asks the window manager, as a task bar does, to activate a window.
  void AskToActivate(uint64_t window);
  // Asks the window manager, as a task bar does, to add or remove one or two states of a window.
  void AskState(uint64_t window, bool add, const std::vector<std::string>& states);
  // Shows a panel along the screen's top edge that reserves a strip of its height for itself.
  void ShowPanel(int width, int height);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// Another program's window: a top-level window of one colour with a title, shown by a client of
// its own until the object goes. The server paints it; it answers nothing.
class TXOtherProgramWindow {
 public:
  TXOtherProgramWindow(const std::string& display, const std::string& title, const TXGeometry& place, uint32_t rgb);
  ~TXOtherProgramWindow();
  TXOtherProgramWindow(const TXOtherProgramWindow&) = delete;
  TXOtherProgramWindow& operator=(const TXOtherProgramWindow&) = delete;
  bool Ok() const;
  uint64_t Id() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// A window manager that maps and places windows as they ask and does nothing else: it lists the
// maximised states among those it supports, and leaves every request for a state unanswered, as
// one that declines or ignores it. From Start until the object goes.
class TXIdleWindowManager {
 public:
  explicit TXIdleWindowManager(const std::string& display);
  ~TXIdleWindowManager();
  TXIdleWindowManager(const TXIdleWindowManager&) = delete;
  TXIdleWindowManager& operator=(const TXIdleWindowManager&) = delete;
  // False when another window manager holds the display.
  bool Start();

 private:
  std::string FDisplay;
  std::thread FThread;
  std::atomic<bool> FStop{false};
};

// The PRIMARY selection as another X client sees it: Request asks its owner for the text in a form
// (UTF-8 by default; "STRING" is Latin-1),
// Arrived reports the answer once it came (the owner answers from its own event loop, so the
// caller keeps that loop running meanwhile); Own takes the selection with a text and answers
// other clients' requests from a thread until the object goes.
class TXPrimarySelection {
 public:
  explicit TXPrimarySelection(const std::string& display);
  ~TXPrimarySelection();
  bool Ok() const;
  void Request(const char* target = "UTF8_STRING");
  bool Arrived(std::string& utf8);
  void Own(const std::string& utf8);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  std::thread FOwner;
  std::atomic<bool> FStop{false};
};

