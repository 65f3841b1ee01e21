// The end-to-end tests' private X server: tests that start theirs at the same moment, from the
// same display number, each get a server of their own.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "support/XDisplay.h"

namespace {

constexpr int kFirstSharedDisplay = 281;
constexpr int kServersAtOnce = 4;

// In a child process: waits until the parent closes AGo, starts a server, reports its display
// (an empty line when none started) and keeps it until the parent closes AStop.
[[noreturn]] void StartWhenTold(int AGo, int AReport, int AStop) {
  char byte = 0;
  int status = 1;
  {
    TXvfbServer server;
    if (read(AGo, &byte, 1) == 0) {
      const std::string line = (server.Start(kFirstSharedDisplay) ? server.Display() : std::string()) + "\n";
      if (write(AReport, line.data(), line.size()) == static_cast<ssize_t>(line.size())) status = 0;
      while (read(AStop, &byte, 1) > 0) {
      }
    }
  }
  _exit(status);
}

// The first ACount lines read from AFd (fewer when it closes first).
std::vector<std::string> ReadLines(int AFd, int ACount) {
  std::string text;
  char buffer[256];
  while (std::count(text.begin(), text.end(), '\n') < ACount) {
    const ssize_t got = read(AFd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, size_t(got));
  }
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

TEST(XvfbServer, ServersStartedAtOnceFromOneNumberAreEachTheirOwn) {
  QJ_NEEDS_PROGRAMS("Xvfb");
  int go[2], report[2], stop[2];
  ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(stop, O_CLOEXEC), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kServersAtOnce; ++i) {
    const pid_t child = fork();
    if (child == 0) {
      close(go[1]);
      close(report[0]);
      close(stop[1]);
      StartWhenTold(go[0], report[1], stop[0]);
    }
    children.push_back(child);
  }
  close(go[0]);
  close(report[1]);
  close(stop[0]);
  close(go[1]);  // every child starts its server now

  // The children hold the report pipe until they are told to stop.
  std::set<std::string> displays;
  for (const std::string& display : ReadLines(report[0], kServersAtOnce)) {
    EXPECT_FALSE(display.empty()) << "a server did not start";
    EXPECT_TRUE(TXScreenReader(display).Ok()) << display << " takes connections";
    displays.insert(display);
  }
  EXPECT_EQ(displays.size(), size_t(kServersAtOnce)) << "each server has a display of its own";

  close(stop[1]);
  close(report[0]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

}  // namespace
