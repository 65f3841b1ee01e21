// The editor program driven on an X display of a test's own: xdotool's moves, clicks and keys, the
// program started in a folder and killed at the end unless it exited, its windows found, where a
// page tab lies, and what a part of the screen shows, waited on in real time until it holds still.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "pagecontrol/qvPC.h"
#include "platform/rtl/SysUtils.h"
#include "support/XDisplay.h"

// What xdotool prints, without the line end; empty when it fails.
inline std::string XDoOutput(const std::string& args) {
  std::string output;
  if (FILE* pipe = ::popen((FindProgram("xdotool") + " " + args + " 2>/dev/null").c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ::pclose(pipe);
  }
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  return output;
}

inline bool XDoRun(const std::string& args) { return std::system((FindProgram("xdotool") + " " + args).c_str()) == 0; }

inline std::string XPos(TPoint p) { return std::to_string(p.X) + " " + std::to_string(p.Y); }

inline bool XClick(TPoint p) { return XDoRun("mousemove " + XPos(p) + " click 1"); }

// Polls the condition on real time. The limit only stops a wait for what never comes: a minute by
// default, since on a loaded machine the sanitizer build's editor took more than twenty seconds to
// show its window.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// The editor started in a folder on the display; killed at the end unless it exited.
class TEditorProcess {
 public:
  // AAnswers: the message boxes' answers, one after another (empty: the boxes show).
  // AFiles: the file dialogs' answers, separated by ';' (used up: our own dialog shows, as no
  // desktop file chooser is there).
  TEditorProcess(const String& folder, const std::string& display, const std::string& answers = "",
                 const std::string& files = "sample.img") {
    const std::string program =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "QJEdit").string();
    FPid = fork();
    if (FPid == 0) {
      if (::chdir(folder.c_str()) != 0) _exit(126);
      setenv("DISPLAY", display.c_str(), 1);
      setenv("QJ_BACKEND", "x11", 1);
      setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
      setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
      setenv("QJ_FILEDIALOG_ANSWERS", files.c_str(), 1);
      setenv("QJ_MESSAGEBOX_LOG", (folder + "/boxes.log").c_str(), 1);
      if (!answers.empty()) setenv("QJ_MESSAGEBOX_ANSWERS", answers.c_str(), 1);
      execl(program.c_str(), "QJEdit", nullptr);
      _exit(127);
    }
  }
  ~TEditorProcess() {
    if (FPid <= 0 || Exited) return;
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
  }
  // The exit status once it ended within the wait; -1 otherwise.
  int WaitExit() {
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(FPid, &status, WNOHANG) == FPid; });
    if (!ended) return -1;
    Exited = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  bool Exited = false;

 private:
  pid_t FPid = -1;
};

// The editor's main window on the display, as xdotool names it; empty when it did not show.
inline std::string WaitForMainWindow() {
  std::string window;
  WaitFor([&] { return !(window = XDoOutput("search --name '^QJ Editor v2.3$'")).empty(); });
  return window.substr(0, window.find('\n'));
}

// Gives the window the keyboard focus and waits until it has it: a window the server does not
// show yet refuses the focus, and keys typed then go nowhere.
inline bool FocusWindow(const std::string& window) {
  return WaitFor([&] { return XDoRun("windowfocus " + window) && XDoOutput("getwindowfocus") == window; });
}

// The first visible window of the title (an extended regular expression), as xdotool names it;
// empty when none showed within the wait.
inline std::string WaitForVisibleWindow(const std::string& title) {
  std::string window;
  WaitFor([&] { return !(window = XDoOutput("search --onlyvisible --name '" + title + "'")).empty(); });
  return window.substr(0, window.find('\n'));
}

// The bounds of the page tab on the screen.
inline TRect TabOnScreen(TqvPageControl* pages, Integer index) {
  TRect r{pages->GetWidth(), pages->GetHeight(), 0, 0};
  for (Integer y = 0; y < 40; ++y)
    for (Integer x = 0; x < pages->GetWidth(); ++x)
      if (pages->GetTabAt(x, y) == index)
        r = TRect{std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
  const TPoint origin = pages->ClientToScreen({0, 0});
  return TRect{origin.X + r.Left, origin.Y + r.Top, origin.X + r.Right, origin.Y + r.Bottom};
}

// What a part of the screen shows.
inline std::vector<uint32_t> AreaPixels(TXScreenReader& AScreen, const TRect& r) {
  return AScreen.Pixels(r.Left, r.Top, r.Width(), r.Height());
}

// Waits until the area holds still for three reads in a row, a repaint under way would pass for
// what it paints; last gets what it shows then.
inline bool WaitUntilStill(TXScreenReader& AScreen, const TRect& r, std::vector<uint32_t>& last) {
  last = AreaPixels(AScreen, r);
  int stillReads = 0;
  return WaitFor([&] {
    std::vector<uint32_t> now = AreaPixels(AScreen, r);
    stillReads = now == last ? stillReads + 1 : 0;
    last = std::move(now);
    return stillReads == 3;
  });
}
