/*
 * Starts and stops the X servers and window managers that the end-to-end tests run against, and
 * talks to them over Xlib connections of its own, apart from the backend under test. TXvfbServer
 * starts Xvfb on the first free display and points DISPLAY at it until Stop.
 * TXWindowManagerProcess starts openbox, and TXIdleWindowManager starts a minimal manager thread
 * that grants every map and configure request. TXWindowManagerClient, TXOtherProgramWindow,
 * TXPrimarySelection and TXScreenReader each act as another client: they read and set properties,
 * send requests, own or ask for the selection, and read the root's pixels. RunInChild re-runs a
 * single test in a fresh copy of the test binary, which IsChildRunOf recognises through an
 * environment variable.
 */
#include "support/XDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <poll.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <thread>

namespace {

bool PathExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A server holds the display number: its lock or its socket is there.
bool DisplayHeld(const std::string& num) {
  // Only existence is checked. For "3" that is /tmp/.X3-lock or /tmp/.X11-unix/X3, so a lock left
  // behind by a server that has ended still counts as held.
  return PathExists("/tmp/.X" + num + "-lock") || PathExists("/tmp/.X11-unix/X" + num);
}

}  // namespace

// Splits PATH at ':' and returns the first entry under which `name` is executable, or an empty
// string when there is none. Without PATH it searches "/usr/bin:/bin". With PATH
// "/opt/x:/usr/bin", "Xvfb" tries /opt/x/Xvfb, then /usr/bin/Xvfb. Empty entries are skipped
// rather than read as the current folder.
std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // `<=` lets a trailing ':' produce one last empty entry at start == size. That entry is skipped,
  // and the npos check then ends the loop.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string full = dir + "/" + name;
    if (!dir.empty() && access(full.c_str(), X_OK) == 0) return full;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return std::string();
}

// A CI value that is null or empty means Skip, so only a non-empty one turns a missing program
// into Fail.
TMissingProgramVerdict MissingProgramVerdict(bool missing, const char* ci) {
  if (!missing) return TMissingProgramVerdict::Run;
  return ci && *ci ? TMissingProgramVerdict::Fail : TMissingProgramVerdict::Skip;
}

// Joins the names that FindProgram cannot find with ", ", keeping the given order. With {"Xvfb",
// "openbox"} and both missing the result is "Xvfb, openbox"; when every name is found it is empty.
std::string MissingPrograms(std::initializer_list<const char*> names) {
  std::string missing;
  for (const char* name : names)
    if (FindProgram(name).empty()) missing += (missing.empty() ? "" : ", ") + std::string(name);
  return missing;
}

namespace {

// Set only in the child that RunInChild starts, to the full name "Suite.Test" of the one test the
// child runs.
constexpr const char* kChildTestVariable = "QJ_CHILD_TEST";

}  // namespace

// An unset variable, or one naming another test, gives false, so only the child of this exact test
// runs the body.
bool IsChildRunOf(const std::string& testName) {
  const char* running = std::getenv(kChildTestVariable);
  return running && testName == running;
}

// Re-executes this binary through /proc/self/exe with a gtest filter, so the child runs just this
// test. Its stdout and stderr are collected in `output`. Returns the exit code, 128 + the signal
// for a child that a signal ended (SIGSEGV, 11, gives 139), or -1 when pipe, fork or waitpid
// fails. A child whose exec fails exits with 127.
int RunInChild(const std::string& testName, std::string& output) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    // Set in the child only, after the fork, so that IsChildRunOf holds there and the parent's
    // environment is unchanged.
    setenv(kChildTestVariable, testName.c_str(), 1);
    std::string filter = "--gtest_filter=" + testName;
    execl("/proc/self/exe", "test", filter.c_str(), nullptr);
    // _exit rather than exit, so that a failed exec does not run the parent's atexit handlers and
    // static destructors, or flush stdio buffers it copied, a second time.
    _exit(127);
  }
  // The parent closes its write end so that read returns 0 once the child, and anything that
  // inherited the pipe, has closed it. If fork failed, this read sees end-of-file at once, and the
  // child < 0 test below then gives -1.
  close(pipeEnds[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipeEnds[0], buffer, sizeof(buffer))) > 0) output.append(buffer, size_t(n));
  close(pipeEnds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  // Any end that is not a normal exit is taken as a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Stop does nothing when no server runs, so destroying a server that never started is harmless.
TXvfbServer::~TXvfbServer() { Stop(); }

namespace {

// Display numbers tried from the first one asked for.
constexpr int kDisplaysToTry = 70;
// Xvfb reports its display number once it takes connections, or ends when another server holds
// that number. The limit only guards against a server that hangs: a loaded machine may take
// seconds to start one.
constexpr int kXvfbStartLimitMs = 60000;

// Starts Xvfb on display `num`, to write that number to `readyFd` once it takes connections.
pid_t ForkXvfb(const std::string& xvfb, const std::string& num, int readyFd, const char* screenSize, int dpi,
               TXvfbSharedMemory sharedMemory) {
  // The arguments are made before the fork: the child of a process with threads may not allocate.
  const std::string display = ":" + num, ready = std::to_string(readyFd), dpiText = std::to_string(dpi);
  // -displayfd makes Xvfb write its display number and a newline to readyFd once it accepts
  // connections; WaitUntilReady waits for exactly that. The screen size is in the form
  // "800x600x24".
  std::vector<const char*> args{"Xvfb", display.c_str(), "-displayfd", ready.c_str(), "-screen", "0", screenSize};
  // A dpi of 0 or less leaves the server's default.
  if (dpi > 0) args.insert(args.end(), {"-dpi", dpiText.c_str()});
  // NoExtension turns MIT-SHM off in the server altogether, while OutOfSight keeps the extension
  // but unshares IPC below.
  if (sharedMemory == TXvfbSharedMemory::NoExtension) args.insert(args.end(), {"-extension", "MIT-SHM"});
  // -noreset: what a test puts on the root window stays when its own connection closes.
  args.insert(args.end(), {"-nolisten", "tcp", "-noreset", nullptr});
  // The parent gets the child's pid, or -1 when fork failed; Start tells the two apart through
  // FServer > 0.
  pid_t server = fork();
  if (server != 0) return server;
  // The server goes with the test that started it, and keeps its chatter to itself.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  // Start makes the pipe with O_CLOEXEC. Clearing the flag on this one descriptor lets it survive
  // the exec, so Xvfb can write its report while no other descriptor leaks into it.
  fcntl(readyFd, F_SETFD, 0);
  // A new IPC namespace gives Xvfb System V shared memory of its own, apart from the test's. A
  // failed unshare exits with 127, which the parent sees as the pipe closing.
  if (sharedMemory == TXvfbSharedMemory::OutOfSight && unshare(CLONE_NEWIPC) != 0) _exit(127);
  // args ends with the nullptr pushed in the last insert, which execv requires.
  execv(xvfb.c_str(), const_cast<char* const*>(args.data()));
  _exit(127);
}

// True once the server wrote its display number to the pipe; false when it ended first (the pipe
// closes) or the limit passed. A socket on the display's path proves nothing: it may be another
// server's that took the same number a moment earlier.
bool WaitUntilReady(int readyFd) {
  // The limit is fixed once, and the time left is worked out again on each pass, so retries after
  // EINTR never stretch the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kXvfbStartLimitMs);
  std::string reported;
  // The report can arrive in several reads, so bytes are gathered until the newline that ends the
  // number.
  while (reported.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{readyFd, POLLIN, 0};
    const int polled = poll(&p, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    // 0 is a timeout and a negative value other than EINTR is an error; both count as not ready.
    if (polled <= 0) return false;
    char buffer[32];
    const ssize_t got = read(readyFd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // End-of-file means every write end has closed, which is why Start closes its own copy before
    // waiting: Xvfb has exited, for example because the number was taken.
    if (got <= 0) return false;
    reported.append(buffer, size_t(got));
  }
  return true;
}

}  // namespace

// unshare changes the process that calls it, so it is tried in a short-lived child and only that
// child's exit status is kept. A failed fork gives false.
bool CanHideSharedMemoryFromXvfb() {
  pid_t child = fork();
  if (child == 0) _exit(unshare(CLONE_NEWIPC) == 0 ? 0 : 1);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Tries displays firstDisplay to firstDisplay + 69, skipping held ones. For each, it starts Xvfb
// and waits for its report; the first that reports becomes DISPLAY. Returns false when Xvfb is not
// on PATH, when OutOfSight cannot be honoured, when pipe2 fails, or when all 70 numbers fail.
bool TXvfbServer::Start(int firstDisplay, const char* screenSize, int dpi, TXvfbSharedMemory sharedMemory) {
  std::string xvfb = FindProgram("Xvfb");
  if (xvfb.empty() || (sharedMemory == TXvfbSharedMemory::OutOfSight && !CanHideSharedMemoryFromXvfb())) return false;
  for (int n = firstDisplay; n < firstDisplay + kDisplaysToTry; ++n) {
    std::string num = std::to_string(n);
    // The existence check only skips numbers that are plainly taken. Another server can still
    // claim a number in between, which the readiness pipe catches.
    if (DisplayHeld(num)) continue;
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return false;
    FServer = ForkXvfb(xvfb, num, ready[1], screenSize, dpi, sharedMemory);
    // The parent's write end must be closed before waiting, or end-of-file would never arrive when
    // Xvfb exits early.
    close(ready[1]);
    const bool up = FServer > 0 && WaitUntilReady(ready[0]);
    close(ready[0]);
    if (up) {
      // FHadDisplay tells an unset DISPLAY from an empty one, so that Stop can restore the exact
      // earlier state.
      const char* old = std::getenv("DISPLAY");
      FHadDisplay = old != nullptr;
      FOldDisplay = old ? old : "";
      FDisplay = ":" + num;
      setenv("DISPLAY", FDisplay.c_str(), 1);
      return true;
    }
    if (FServer > 0) {  // another server holds the number, or this one never came up
      kill(FServer, SIGTERM);
      waitpid(FServer, nullptr, 0);
    }
    FServer = -1;
  }
  return false;
}

// Returns the first number in the same range with no lock or socket, as ":n", or an empty string
// when all are held. Nothing is started, so another server may take it before the caller does.
std::string UnservedDisplay(int firstDisplay) {
  for (int n = firstDisplay; n < firstDisplay + kDisplaysToTry; ++n)
    if (!DisplayHeld(std::to_string(n))) return ":" + std::to_string(n);
  return std::string();
}

// FServer <= 0 covers a server never started and a second Stop, so both leave DISPLAY alone.
// DISPLAY is restored before the server is terminated and reaped.
void TXvfbServer::Stop() {
  if (FServer <= 0) return;
  if (FHadDisplay)
    setenv("DISPLAY", FOldDisplay.c_str(), 1);
  else
    unsetenv("DISPLAY");
  kill(FServer, SIGTERM);
  waitpid(FServer, nullptr, 0);
  FServer = -1;
}

namespace {

// A connection to a display, closed with the object.
class TXConnection {
 public:
  // Dpy is null when the display cannot be opened; every user checks it before issuing requests.
  explicit TXConnection(const std::string& display) : Dpy(XOpenDisplay(display.c_str())) {}
  ~TXConnection() {
    if (Dpy) XCloseDisplay(Dpy);
  }
  // Copying is deleted so that the one Display is closed exactly once, by the destructor.
  TXConnection(const TXConnection&) = delete;
  TXConnection& operator=(const TXConnection&) = delete;

  Display* const Dpy;
};

}  // namespace

struct TXScreenReader::TImpl {
  explicit TImpl(const std::string& display) : X(display) {}
  TXConnection X;
};

TXScreenReader::TXScreenReader(const std::string& display) : FImpl(std::make_unique<TImpl>(display)) {}

TXScreenReader::~TXScreenReader() = default;

bool TXScreenReader::Ok() const { return FImpl->X.Dpy != nullptr; }

// 0xFFFFFFFF marks a failed read. Pixels masks every value to 24 bits, so no pixel it reads can
// take that value.
uint32_t TXScreenReader::Pixel(int x, int y) {
  std::vector<uint32_t> one = Pixels(x, y, 1, 1);
  return one.empty() ? 0xFFFFFFFFu : one[0];
}

// Needs an open connection (Ok). Returns the rectangle row by row: with width 3, pixel (col 2, row
// 1) is at index 5. Only the low 24 bits are kept. A non-positive size or a failed XGetImage gives
// an empty vector.
std::vector<uint32_t> TXScreenReader::Pixels(int x, int y, int width, int height) {
  Display* dpy = FImpl->X.Dpy;
  if (width <= 0 || height <= 0) return {};
  XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (!img) return {};
  std::vector<uint32_t> pixels(size_t(width) * size_t(height));
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col)
      pixels[size_t(row) * size_t(width) + size_t(col)] = static_cast<uint32_t>(XGetPixel(img, col, row) & 0xFFFFFF);
  XDestroyImage(img);
  return pixels;
}

// Makes the server answer one request with an error, on a connection of its own. XSync waits for
// the reply, so the error reaches the process's Xlib error handler, which is process-wide, before
// the connection closes. Returns false when the display cannot be opened.
bool FailAnXRequest(const std::string& display) {
  TXConnection x(display);
  if (!x.Dpy) return false;
  XDestroyWindow(x.Dpy, 0x7ffffff);  // no window has this id: the server answers BadWindow
  XSync(x.Dpy, False);
  return true;
}

// Replaces RESOURCE_MANAGER on the root with the text as an 8-bit STRING. XSync puts it on the
// server before the connection closes; under -noreset the property stays after that.
bool SetXResources(const std::string& display, const std::string& resources) {
  TXConnection x(display);
  if (!x.Dpy) return false;
  XChangeProperty(x.Dpy, DefaultRootWindow(x.Dpy), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
  XSync(x.Dpy, False);
  return true;
}

namespace {

// hints is reset first, so a window without WM_NORMAL_HINTS yields the TXSizeHints defaults. Each
// group of fields is copied only when its flag is set.
void ReadHintsOf(Display* dpy, Window window, TXSizeHints& hints) {
  XSizeHints sizes{};
  long supplied = 0;
  hints = {};
  if (!XGetWMNormalHints(dpy, window, &sizes, &supplied)) return;
  if (sizes.flags & PMinSize) hints.MinWidth = sizes.min_width, hints.MinHeight = sizes.min_height;
  if (sizes.flags & PMaxSize) hints.MaxWidth = sizes.max_width, hints.MaxHeight = sizes.max_height;
  // A position set by the user or by the program counts alike, and so does a size below.
  if (sizes.flags & (USPosition | PPosition)) hints.X = sizes.x, hints.Y = sizes.y;
  if (sizes.flags & (USSize | PSize)) hints.Width = sizes.width, hints.Height = sizes.height;
}

}  // namespace

// Looks only at direct children of the root, so a window held inside another window is not found.
// A title must match exactly. If several match, the hints come from the first that XQueryTree
// lists.
bool ReadSizeHints(const std::string& display, const std::string& title, TXSizeHints& hints) {
  TXConnection x(display);
  if (!x.Dpy) return false;
  Atom netName = XInternAtom(x.Dpy, "_NET_WM_NAME", False);
  // The window's title as UTF-8 (the backend gives the name in that encoding).
  auto titleOf = [&](Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    // The length is in 32-bit units, so at most 4096 bytes of the title are read, and count is in
    // bytes for 8-bit data.
    if (XGetWindowProperty(x.Dpy, w, netName, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
      name.assign(reinterpret_cast<const char*>(data), count);
      XFree(data);
    }
    return name;
  };
  Window rootWindow = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x.Dpy, DefaultRootWindow(x.Dpy), &rootWindow, &parent, &children, &count)) return false;
  bool found = false;
  for (unsigned i = 0; i < count && !found; ++i) {
    if (titleOf(children[i]) != title) continue;
    found = true;
    ReadHintsOf(x.Dpy, children[i], hints);
  }
  // Xlib allocated the list, so it is freed with XFree.
  if (children) XFree(children);
  return found;
}

namespace {

// openbox takes the display's windows over as it starts; the limit only guards against one that
// never does, as a loaded machine may take seconds.
constexpr auto kWindowManagerStartLimit = std::chrono::seconds(60);
// With 25 polls of 20 ms between map requests, the probe is mapped again about every half second,
// plus the time of each XSync.
constexpr auto kWindowManagerPoll = std::chrono::milliseconds(20);
// A window openbox was asked to map while it was still starting may be dropped: it is asked again.
constexpr int kPollsBetweenMapRequests = 25;

// Whether the window manager took the window on: it gives it a WM_STATE.
bool HasWmState(Display* dpy, Window window) {
  // Up to two items are read; any data at all counts as the manager having taken the window on.
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom wmState = XInternAtom(dpy, "WM_STATE", False);
  const bool has = XGetWindowProperty(dpy, window, wmState, 0, 2, False, AnyPropertyType, &type, &format, &count, &after,
                                      &data) == Success &&
                   data && count > 0;
  if (data) XFree(data);
  return has;
}

}  // namespace

// openbox runs once it has taken on a window of ours: before that, its own start may still drop
// the windows it is asked to map.
bool TXWindowManagerProcess::Start() {
  // Returns false when openbox is not on PATH, when DISPLAY is unset, or when one of ours already
  // runs (FPid > 0).
  const std::string openbox = FindProgram("openbox");
  const char* display = std::getenv("DISPLAY");
  if (openbox.empty() || !display || FPid > 0) return false;
  FPid = fork();
  if (FPid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(openbox.c_str(), "openbox", "--sm-disable", nullptr);
    _exit(127);
  }
  // A failed fork leaves FPid negative, so the destructor does nothing.
  if (FPid < 0) return false;
  TXConnection x(display);
  // When the connection fails, openbox keeps running with FPid set, and the destructor ends it
  // later.
  if (!x.Dpy) return false;
  const Window probe = XCreateSimpleWindow(x.Dpy, DefaultRootWindow(x.Dpy), 0, 0, 10, 10, 0, 0, 0);
  const auto deadline = std::chrono::steady_clock::now() + kWindowManagerStartLimit;
  for (int poll = 0; !HasWmState(x.Dpy, probe); ++poll) {
    // WNOHANG reaps an openbox that has already exited (for instance one that found another
    // manager) without blocking the poll.
    const bool ended = waitpid(FPid, nullptr, WNOHANG) == FPid;
    if (ended || std::chrono::steady_clock::now() > deadline) {
      if (!ended) {
        kill(FPid, SIGTERM);
        waitpid(FPid, nullptr, 0);
      }
      FPid = -1;
      return false;
    }
    // poll 0 maps the probe at once; polls 25, 50 and so on map it again in case openbox dropped
    // the earlier request.
    if (poll % kPollsBetweenMapRequests == 0) XMapWindow(x.Dpy, probe);
    XSync(x.Dpy, False);
    std::this_thread::sleep_for(kWindowManagerPoll);
  }
  // The probe is destroyed so that it does not remain among the windows that tests inspect.
  XDestroyWindow(x.Dpy, probe);
  XSync(x.Dpy, False);
  return true;
}

TXWindowManagerProcess::~TXWindowManagerProcess() {
  if (FPid <= 0) return;
  kill(FPid, SIGTERM);
  waitpid(FPid, nullptr, 0);
}

// The source indication of a request sent as a task bar or a pager sends it.
constexpr long kFromPager = 2;

struct TXWindowManagerClient::TImpl {
  explicit TImpl(const std::string& display) : X(display) {}
  TXConnection X;
  Window Root = 0;

  // Window 0 stands for the root in every method that takes a window.
  Window Target(uint64_t window) const { return window ? static_cast<Window>(window) : Root; }
  Atom AtomOf(const char* name) const { return XInternAtom(X.Dpy, name, False); }
  // A request about a window, sent to the root as a task bar or a pager sends it.
  void AskManager(uint64_t window, const char* message, const std::array<long, 4>& items) {
    // A value-initialised event leaves the fifth data item 0, since only four are copied in.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Target(window);
    e.xclient.message_type = AtomOf(message);
    e.xclient.format = 32;
    std::copy(items.begin(), items.end(), e.xclient.data.l);
    // Sent to the root with both substructure masks, the form that window manager requests take
    // under EWMH.
    XSendEvent(X.Dpy, Root, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
    XSync(X.Dpy, False);
  }
  void Replace(uint64_t window, const char* property, Atom type, int format, const void* data, int count) {
    XChangeProperty(X.Dpy, Target(window), AtomOf(property), type, format, PropModeReplace,
                    static_cast<const unsigned char*>(data), count);
    XSync(X.Dpy, False);
  }
};

// Root stays 0 when the display cannot be opened, and Ok reads that.
TXWindowManagerClient::TXWindowManagerClient(const std::string& display) : FImpl(std::make_unique<TImpl>(display)) {
  TImpl& d = *FImpl;
  if (!d.X.Dpy) return;
  d.Root = DefaultRootWindow(d.X.Dpy);
  // Clients send their answers to the window manager as messages to the root.
  XSelectInput(d.X.Dpy, d.Root, SubstructureNotifyMask);
  XSync(d.X.Dpy, False);
}

TXWindowManagerClient::~TXWindowManagerClient() = default;

bool TXWindowManagerClient::Ok() const { return FImpl->Root != 0; }

// Takes a keysym name such as "Escape". Gives 0 when the name is unknown, or when no key of the
// keyboard produces that keysym.
unsigned TXWindowManagerClient::KeyCode(const char* keysym) {
  const KeySym sym = XStringToKeysym(keysym);
  return sym == NoSymbol ? 0 : XKeysymToKeycode(FImpl->X.Dpy, sym);
}

// Format-32 property data is passed to Xlib as an array of long, whatever the size of long.
void TXWindowManagerClient::SetLongs(uint64_t window, const char* property, const char* type,
                                     const std::vector<long>& items) {
  FImpl->Replace(window, property, FImpl->AtomOf(type), 32, items.data(), static_cast<int>(items.size()));
}

// Each name is interned, which creates the atom when it is new.
void TXWindowManagerClient::SetAtoms(uint64_t window, const char* property, const std::vector<std::string>& atoms) {
  std::vector<long> items;
  for (const std::string& name : atoms) items.push_back(static_cast<long>(FImpl->AtomOf(name.c_str())));
  FImpl->Replace(window, property, XA_ATOM, 32, items.data(), static_cast<int>(items.size()));
}

void TXWindowManagerClient::SetText(uint64_t window, const char* property, const std::string& text) {
  FImpl->Replace(window, property, XA_STRING, 8, text.data(), static_cast<int>(text.size()));
}

void TXWindowManagerClient::DeleteProperty(uint64_t window, const char* property) {
  XDeleteProperty(FImpl->X.Dpy, FImpl->Target(window), FImpl->AtomOf(property));
  XSync(FImpl->X.Dpy, False);
}

// Sent to the window itself with no event mask, so it reaches the client that selected events on
// it. l[2] carries the window, as _NET_WM_PING needs; PingReturned compares that field.
void TXWindowManagerClient::SendProtocol(uint64_t window, const char* protocol, long time) {
  TImpl& d = *FImpl;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = d.Target(window);
  e.xclient.message_type = d.AtomOf("WM_PROTOCOLS");
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(d.AtomOf(protocol));
  e.xclient.data.l[1] = time;
  e.xclient.data.l[2] = static_cast<long>(d.Target(window));
  XSendEvent(d.X.Dpy, d.Target(window), False, NoEventMask, &e);
  XSync(d.X.Dpy, False);
}

// Synthetic: the server does not move the focus, and the receiver sees send_event set on the
// event.
void TXWindowManagerClient::SendFocusOut(uint64_t window) {
  TImpl& d = *FImpl;
  XEvent e{};
  e.xfocus.type = FocusOut;
  e.xfocus.window = d.Target(window);
  e.xfocus.mode = NotifyNormal;
  e.xfocus.detail = NotifyNonlinear;
  XSendEvent(d.X.Dpy, d.Target(window), False, FocusChangeMask, &e);
  XSync(d.X.Dpy, False);
}

// With focus None, keyboard events go nowhere until something sets the focus again.
void TXWindowManagerClient::FocusNothing() {
  XSetInputFocus(FImpl->X.Dpy, None, RevertToNone, CurrentTime);
  XSync(FImpl->X.Dpy, False);
}

// An active grab followed at once by a release gives focused clients focus events in grab and
// ungrab modes, while the focus itself stays where it was.
void TXWindowManagerClient::GrabKeyboardAWhile() {
  XGrabKeyboard(FImpl->X.Dpy, FImpl->Root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  XSync(FImpl->X.Dpy, False);
  XUngrabKeyboard(FImpl->X.Dpy, CurrentTime);
  XSync(FImpl->X.Dpy, False);
}

// XGetInputFocus returns None (0), PointerRoot (1) or a window; both special values become 0.
uint64_t TXWindowManagerClient::Focus() {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(FImpl->X.Dpy, &focus, &revert);
  return focus > PointerRoot ? focus : 0;
}

// Drains every queued event and keeps only whether any of them is a _NET_WM_PING reply sent to the
// root for this time and window. Everything else is discarded, so later calls cannot see events
// read here. The constructor's root selection is what queues these replies.
bool TXWindowManagerClient::PingReturned(uint64_t window, long time) {
  TImpl& d = *FImpl;
  const Atom protocols = d.AtomOf("WM_PROTOCOLS"), ping = d.AtomOf("_NET_WM_PING");
  bool returned = false;
  while (XPending(d.X.Dpy) > 0) {
    XEvent e;
    XNextEvent(d.X.Dpy, &e);
    const XClientMessageEvent& m = e.xclient;
    returned = returned || (e.type == ClientMessage && m.window == d.Root && m.message_type == protocols &&
                            m.format == 32 && static_cast<Atom>(m.data.l[0]) == ping && m.data.l[1] == time &&
                            static_cast<Window>(m.data.l[2]) == static_cast<Window>(window));
  }
  return returned;
}

// Asks for type ATOM only, so a property of another type, or one missing, gives an empty list. At
// most 1024 atoms are read, and an atom without a name gives "".
std::vector<std::string> TXWindowManagerClient::Atoms(uint64_t window, const char* property) {
  TImpl& d = *FImpl;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<std::string> names;
  if (XGetWindowProperty(d.X.Dpy, d.Target(window), d.AtomOf(property), 0, 1024, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32)
    for (unsigned long i = 0; i < count; ++i) {
      char* name = XGetAtomName(d.X.Dpy, static_cast<Atom>(reinterpret_cast<const long*>(data)[i]));
      names.emplace_back(name ? name : "");
      if (name) XFree(name);
    }
  if (data) XFree(data);
  return names;
}

// Any type is accepted, but only 32-bit data is kept; for example _NET_FRAME_EXTENTS gives left,
// right, top and bottom.
std::vector<long> TXWindowManagerClient::Longs(uint64_t window, const char* property) {
  TImpl& d = *FImpl;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> items;
  if (XGetWindowProperty(d.X.Dpy, d.Target(window), d.AtomOf(property), 0, 1024, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32)
    items.assign(reinterpret_cast<const long*>(data), reinterpret_cast<const long*>(data) + count);
  if (data) XFree(data);
  return items;
}

bool TXWindowManagerClient::OverrideRedirect(uint64_t window) {
  XWindowAttributes a{};
  return XGetWindowAttributes(FImpl->X.Dpy, FImpl->Target(window), &a) && a.override_redirect;
}

// Gives 0 when the window has no WM_TRANSIENT_FOR.
uint64_t TXWindowManagerClient::TransientFor(uint64_t window) {
  Window owner = 0;
  return XGetTransientForHint(FImpl->X.Dpy, FImpl->Target(window), &owner) ? owner : 0;
}

// The position is the window's origin translated to root coordinates, so it is absolute even
// inside a frame. Any failure gives a geometry of all zeros.
TXGeometry TXWindowManagerClient::Geometry(uint64_t window) {
  TImpl& d = *FImpl;
  XWindowAttributes a{};
  Window child = 0;
  TXGeometry g;
  if (!XGetWindowAttributes(d.X.Dpy, d.Target(window), &a) ||
      !XTranslateCoordinates(d.X.Dpy, d.Target(window), d.Root, 0, 0, &g.X, &g.Y, &child))
    return {};
  g.Width = a.width;
  g.Height = a.height;
  return g;
}

TXSizeHints TXWindowManagerClient::SizeHints(uint64_t window) {
  TXSizeHints hints;
  ReadHintsOf(FImpl->X.Dpy, FImpl->Target(window), hints);
  return hints;
}

// This is a plain request: under a manager that redirects the root's children, it becomes a
// ConfigureRequest that the manager decides on.
void TXWindowManagerClient::Configure(uint64_t window, const TXGeometry& g) {
  XMoveResizeWindow(FImpl->X.Dpy, FImpl->Target(window), g.X, g.Y, static_cast<unsigned>(g.Width),
                    static_cast<unsigned>(g.Height));
  XSync(FImpl->X.Dpy, False);
}

// l[0] is the timestamp, left at 0, and l[1] is the source.
void TXWindowManagerClient::AskToClose(uint64_t window) {
  FImpl->AskManager(window, "_NET_CLOSE_WINDOW", {0, kFromPager});
}

// Here the source comes first and the time second, CurrentTime being 0.
void TXWindowManagerClient::AskToActivate(uint64_t window) {
  FImpl->AskManager(window, "_NET_ACTIVE_WINDOW", {kFromPager, CurrentTime});
}

// l[0] is 1 to add or 0 to remove, l[1] and l[2] hold the states, l[3] the source. Only the first
// two states are sent, and a single state leaves l[2] as 0.
void TXWindowManagerClient::AskState(uint64_t window, bool add, const std::vector<std::string>& states) {
  constexpr long kRemove = 0, kAdd = 1;
  std::array<long, 4> items{add ? kAdd : kRemove, 0, 0, kFromPager};
  for (size_t i = 0; i < states.size() && i < 2; ++i)
    items[1 + i] = static_cast<long>(FImpl->AtomOf(states[i].c_str()));
  FImpl->AskManager(window, "_NET_WM_STATE", items);
}

// Maps a dock window at the top left that reserves `height` rows across x 0 to width - 1; 800 by
// 30 reserves the top 30 rows of an 800-wide screen. The window is not destroyed here; it lasts as
// long as this client's connection.
void TXWindowManagerClient::ShowPanel(int width, int height) {
  TImpl& d = *FImpl;
  const Window panel = XCreateSimpleWindow(d.X.Dpy, d.Root, 0, 0, static_cast<unsigned>(width),
                                           static_cast<unsigned>(height), 0, 0, 0);
  const Atom dock = d.AtomOf("_NET_WM_WINDOW_TYPE_DOCK");
  XChangeProperty(d.X.Dpy, panel, d.AtomOf("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dock), 1);
  // Left, right, top and bottom strips, then where along its edge each reaches.
  const long strut[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
  XChangeProperty(d.X.Dpy, panel, d.AtomOf("_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(strut), 12);
  XChangeProperty(d.X.Dpy, panel, d.AtomOf("_NET_WM_STRUT"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(strut), 4);
  XMapWindow(d.X.Dpy, panel);
  XSync(d.X.Dpy, False);
}

struct TXOtherProgramWindow::TImpl {
  explicit TImpl(const std::string& display) : X(display) {}
  TXConnection X;
  Window Id = 0;
};

// Opens a connection of its own, so the window belongs to a separate client as another program's
// would. USPosition and USSize ask the manager to keep the given place. XMapRaised puts it on top,
// and the window goes when the object closes its connection.
TXOtherProgramWindow::TXOtherProgramWindow(const std::string& display, const std::string& title,
                                           const TXGeometry& place, uint32_t rgb)
    : FImpl(std::make_unique<TImpl>(display)) {
  TImpl& d = *FImpl;
  if (!d.X.Dpy) return;
  d.Id = XCreateSimpleWindow(d.X.Dpy, DefaultRootWindow(d.X.Dpy), place.X, place.Y, static_cast<unsigned>(place.Width),
                             static_cast<unsigned>(place.Height), 0, 0, rgb);
  XStoreName(d.X.Dpy, d.Id, title.c_str());
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  hints.x = place.X;
  hints.y = place.Y;
  hints.width = place.Width;
  hints.height = place.Height;
  XSetWMNormalHints(d.X.Dpy, d.Id, &hints);
  XMapRaised(d.X.Dpy, d.Id);
  XSync(d.X.Dpy, False);
}

TXOtherProgramWindow::~TXOtherProgramWindow() = default;

// Id stays 0 when the display could not be opened.
bool TXOtherProgramWindow::Ok() const { return FImpl->Id != 0; }

uint64_t TXOtherProgramWindow::Id() const { return FImpl->Id; }

namespace {

// Handles the events of a connection on a thread of its own until AStop is set, then closes it.
// The connection is the thread's alone: Xlib is not asked to lock.
std::thread ServeEvents(Display* ADisplay, const std::atomic<bool>& AStop,
                        std::function<void(Display*, XEvent&)> AHandle) {
  // AStop is captured by reference, so the flag must outlive the thread; the owners join it in
  // their destructors.
  return std::thread([ADisplay, &AStop, AHandle = std::move(AHandle)] {
    pollfd fd{ConnectionNumber(ADisplay), POLLIN, 0};
    while (!AStop) {
      // An empty queue waits at most 20 ms on the socket, so a set AStop is seen within about that
      // time.
      if (XPending(ADisplay) == 0) {
        poll(&fd, 1, 20);
        continue;
      }
      XEvent e;
      XNextEvent(ADisplay, &e);
      AHandle(ADisplay, e);
      // Flushes the requests the handler queued, since XPending runs only on the next pass.
      XFlush(ADisplay);
    }
    // The thread closes the connection, so the caller must not use ADisplay once it is handed
    // over.
    XCloseDisplay(ADisplay);
  });
}

// Set by NoteRedirectRefused while Start has that handler in place.
bool RedirectRefused = false;

int NoteRedirectRefused(Display*, XErrorEvent*) {
  RedirectRefused = true;
  return 0;
}

// The windows of a MapRequest or ConfigureRequest get what they ask for; nothing else is answered.
void PlaceAsAsked(Display* dpy, XEvent& e) {
  if (e.type == MapRequest) XMapWindow(dpy, e.xmaprequest.window);
  if (e.type != ConfigureRequest) return;
  const XConfigureRequestEvent& r = e.xconfigurerequest;
  // The fields are in XWindowChanges order (x, y, width, height, border, sibling, stack mode), and
  // value_mask applies only what the client asked for.
  XWindowChanges changes{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
  XConfigureWindow(dpy, r.window, static_cast<unsigned>(r.value_mask), &changes);
}

}  // namespace

TXIdleWindowManager::TXIdleWindowManager(const std::string& display) : FDisplay(display) {}

// Sets the stop flag, then joins; the thread closes its connection on the way out.
TXIdleWindowManager::~TXIdleWindowManager() {
  FStop = true;
  if (FThread.joinable()) FThread.join();
}

// Only one client may hold SubstructureRedirect on the root, so a running manager makes the
// selection fail with an error, and Start returns false.
bool TXIdleWindowManager::Start() {
  Display* dpy = XOpenDisplay(FDisplay.c_str());
  if (!dpy) return false;
  const Window root = DefaultRootWindow(dpy);
  // Syncing first delivers earlier errors to the old handler, so only the selection's own error
  // can reach NoteRedirectRefused.
  XSync(dpy, False);
  RedirectRefused = false;
  XErrorHandler previous = XSetErrorHandler(&NoteRedirectRefused);
  XSelectInput(dpy, root, SubstructureRedirectMask | SubstructureNotifyMask);
  // Syncing again makes that error arrive while the handler is still installed.
  XSync(dpy, False);
  XSetErrorHandler(previous);
  if (RedirectRefused) {
    XCloseDisplay(dpy);
    return false;
  }
  // The two maximized states are the only entries this puts in _NET_SUPPORTED.
  const Atom maximized[] = {XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                            XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
  XChangeProperty(dpy, root, XInternAtom(dpy, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(maximized), 2);
  XSync(dpy, False);
  // The connection is owned by the thread from here on.
  FThread = ServeEvents(dpy, FStop, PlaceAsAsked);
  return true;
}

struct TXPrimarySelection::TImpl {
  explicit TImpl(const std::string& display) : Name(display), X(display) {}
  std::string Name;
  TXConnection X;  // the test thread's connection
  Window ReaderWindow = 0;
  Atom Property = 0;
};

// An unmapped 1×1 window on the test thread's connection receives conversions into the QJ_PRIMARY
// property.
TXPrimarySelection::TXPrimarySelection(const std::string& display) : FImpl(std::make_unique<TImpl>(display)) {
  TImpl& d = *FImpl;
  if (!d.X.Dpy) return;
  d.ReaderWindow = XCreateSimpleWindow(d.X.Dpy, DefaultRootWindow(d.X.Dpy), 0, 0, 1, 1, 0, 0, 0);
  d.Property = XInternAtom(d.X.Dpy, "QJ_PRIMARY", False);
}

// Joins the thread started by Own, if any.
TXPrimarySelection::~TXPrimarySelection() {
  FStop = true;
  if (FOwner.joinable()) FOwner.join();
}

bool TXPrimarySelection::Ok() const { return FImpl->X.Dpy != nullptr; }

// Asks the PRIMARY owner to convert to `target` ("UTF8_STRING", say) into the reader's property.
// The answer comes as a SelectionNotify, which Arrived picks up.
void TXPrimarySelection::Request(const char* target) {
  TImpl& d = *FImpl;
  XConvertSelection(d.X.Dpy, XA_PRIMARY, XInternAtom(d.X.Dpy, target, False), d.Property, d.ReaderWindow, CurrentTime);
  XFlush(d.X.Dpy);
}

// Reads queued events up to the first SelectionNotify, discarding the others. A refusal (property
// None) gives "" and true. Otherwise up to 4 MiB is read and the property is deleted. Returns
// false when no answer has come yet, so the caller calls again after waiting.
bool TXPrimarySelection::Arrived(std::string& utf8) {
  TImpl& d = *FImpl;
  while (XPending(d.X.Dpy) > 0) {
    XEvent e;
    XNextEvent(d.X.Dpy, &e);
    if (e.type != SelectionNotify) continue;
    utf8.clear();
    if (e.xselection.property == None) return true;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d.X.Dpy, d.ReaderWindow, d.Property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
      utf8.assign(reinterpret_cast<const char*>(data), count);
      XFree(data);
    }
    return true;
  }
  return false;
}

// Stops any earlier owner thread first, so only one serves. Opens a new connection and owns
// PRIMARY through a window on it; nothing is owned when the display cannot be opened. The thread
// answers UTF8_STRING and STRING with the bytes and refuses every other target.
void TXPrimarySelection::Own(const std::string& utf8) {
  FStop = true;
  if (FOwner.joinable()) FOwner.join();
  // Cleared only after the join, or the new thread would stop at once.
  FStop = false;
  Display* dpy = XOpenDisplay(FImpl->Name.c_str());
  if (!dpy) return;
  Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  Atom utf8Atom = XInternAtom(dpy, "UTF8_STRING", False);
  XSetSelectionOwner(dpy, XA_PRIMARY, w, CurrentTime);
  XFlush(dpy);
  FOwner = ServeEvents(dpy, FStop, [utf8, utf8Atom](Display* owner, XEvent& e) {
    if (e.type != SelectionRequest) return;
    XSelectionRequestEvent& r = e.xselectionrequest;
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    reply.xselection.property = None;
    if (r.target == utf8Atom || r.target == XA_STRING) {
      // A request without a property is answered in a property named after the target, as older
      // clients expect.
      Atom property = r.property != None ? r.property : r.target;
      XChangeProperty(owner, r.requestor, property, r.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
      reply.xselection.property = property;
    }
    // With no event mask, the reply goes to the client that created the requestor window.
    XSendEvent(owner, r.requestor, False, 0, &reply);
  });
}
