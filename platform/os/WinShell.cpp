// The shell's open operation: checks the target and hands it to xdg-open as one argument. The
// names desktop services give our windows.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/os/Backend.h"
#include "platform/os/Shell.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char* const kOpener = "xdg-open";

// ------------------------------------------------------------------ the default launcher

std::string FindInPath(const std::string& program) {
  // A name containing a slash is not searched: it is returned as given if it is executable,
  // otherwise empty.
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : std::string();
  const char* path = std::getenv("PATH");
  // Without PATH, a fixed list of three directories is searched.
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The <= lets a trailing colon give one last empty entry, so "/usr/bin:" checks /usr/bin/program
  // and then ./program.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// Starts the program detached (a grandchild, so no zombie is left behind); a pipe closed on exec
// tells whether the exec worked.
bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::string program = FindInPath(argv[0]);
  if (program.empty()) return false;
  std::vector<char*> args;
  // The pointers point into argv's strings, so argv must stay alive until execv; execv takes
  // non-const char pointers, hence the cast.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int fds[2];
  // O_CLOEXEC closes the write end when exec succeeds. The parent then reads end-of-file, while a
  // failed exec writes its errno into the pipe instead.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  // The child only forks the grandchild and exits. The parent reaps the child at once, and the
  // grandchild is not the caller's child, so the caller never waits on it.
  if (child == 0) {
    close(fds[0]);
    if (fork() == 0) {
      execv(program.c_str(), args.data());
      int error = errno;
      ssize_t written = write(fds[1], &error, sizeof error);
      (void)written;
    }
    _exit(0);
  }
  // The parent must close its own write end, or the read below would never see end-of-file.
  close(fds[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  // Blocks until every write end is closed (by exec or _exit) or an errno arrives; reads
  // interrupted by signals are retried.
  while ((got = read(fds[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(fds[0]);
  // Zero bytes means no exec error was reported; a received errno makes got positive and the
  // result false.
  return got == 0;
}

TShellLauncher& Launcher() {
  // Empty until SetShellLauncher stores one; while it is empty, ShellExecute spawns the opener
  // itself.
  static TShellLauncher launcher;
  return launcher;
}

// ------------------------------------------------------------------ target checks

bool HasControlCharacters(const String& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

int CheckUrl(const String& url, const String& scheme) {
  String rest = url.substr(scheme.size() + 1);
  if (scheme == "mailto") return rest.empty() ? SE_ERR_FNF : 0;
  if (scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "file")
    return rest.size() > 2 && rest.compare(0, 2, "//") == 0 ? 0 : SE_ERR_FNF;
  // Any other scheme has no handler.
  return SE_ERR_NOASSOC;
}

// An existing file or folder as an absolute path (UTF-8), empty when there is none.
std::string AbsoluteExistingPath(const String& path) {
  std::string os = AnsiToUtf8(path);
  struct stat st;
  // A target that does not exist yields empty, so the caller reports SE_ERR_FNF.
  if (stat(os.c_str(), &st) != 0) return {};
  char resolved[PATH_MAX];
  return realpath(os.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The argument for the opener, or the error code.
int OpenerArgument(const String& target, std::string& argument) {
  if (target.empty() || HasControlCharacters(target)) return SE_ERR_FNF;
  String scheme = UrlScheme(target);
  // A target with a scheme is passed on as it is (in UTF-8). Anything else must name an existing
  // file or folder.
  if (!scheme.empty()) {
    int error = CheckUrl(target, scheme);
    if (!error) argument = AnsiToUtf8(target);
    return error;
  }
  argument = AbsoluteExistingPath(target);
  return argument.empty() ? SE_ERR_FNF : 0;
}

// Status codes travel in the returned HINSTANCE, as with the Windows call.
HINSTANCE Result(int code) { return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(code)); }

}  // namespace

HINSTANCE ShellExecute(HWND, const char* operation, const char* file, const char*, const char*, int) {
  // A null or empty operation counts as "open"; every other verb fails with SE_ERR_NOASSOC.
  if (operation && *operation && !SameText(operation, "open")) return Result(SE_ERR_NOASSOC);
  std::string argument;
  int error = OpenerArgument(Trim(String(file ? file : "")), argument);
  if (error) return Result(error);
  // The target is one argv entry, so no shell ever splits or interprets it.
  std::vector<std::string> argv{kOpener, argument};
  bool started = Launcher() ? Launcher()(argv) : SpawnDetached(argv);
  return Result(started ? SE_ERR_SUCCESS : SE_ERR_NOASSOC);
}

String UrlScheme(const String& s) {
  size_t colon = s.find(':');
  // At least two characters before the colon are required, so "C:\dir" is taken as a path and not
  // as a scheme.
  if (colon == String::npos || colon < 2) return {};
  for (size_t i = 0; i < colon; ++i) {
    char c = s[i];
    // Only the first character must be a letter; digits, '+', '-' and '.' are allowed after it.
    bool ok = IsAsciiLetter(c) || (i > 0 && (IsDigitChar(c) || c == '+' || c == '-' || c == '.'));
    if (!ok) return {};
  }
  // Lowercased so that CheckUrl's comparisons also match "HTTP:".
  return LowerCase(s.substr(0, colon));
}

TShellLauncher SetShellLauncher(TShellLauncher launcher) {
  // The previous launcher is handed back so the caller can restore it.
  TShellLauncher previous = std::move(Launcher());
  Launcher() = std::move(launcher);
  return previous;
}

bool HasDesktop() { return Backend().IsDesktop(); }

std::string ExternalWindowHandle(HWND wnd) {
  HWND root = wnd ? GetAncestor(wnd, GA_ROOT) : nullptr;
  uint64_t id = root ? Backend().X11WindowId(root) : 0;
  if (!id) return {};
  char text[32];
  // For example, id 0x3a00007 gives "x11:3a00007"; 32 bytes hold the prefix, 16 hex digits and the
  // terminator.
  std::snprintf(text, sizeof text, "x11:%llx", static_cast<unsigned long long>(id));
  return text;
}
