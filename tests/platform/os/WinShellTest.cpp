// The shell's open operation through an injected launcher: which targets reach xdg-open, and how.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/os/Shell.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/os/WinTestSupport.h"

namespace {

// Each launch goes to a lambda instead of a real process: it records the whole argument vector and
// returns LaunchWorks. Tests can then check what would have been started without starting
// anything.
class WinShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda captures this, so Launched and LaunchWorks must outlive every Open call. That
    // holds because TearDown removes the launcher before the fixture is destroyed.
    SetShellLauncher([this](const std::vector<std::string>& argv) {
      Launched.push_back(argv);
      return LaunchWorks;
    });
  }
  // Passing null puts back the default launcher, the one that searches PATH for the opener. Later
  // tests then never see this fixture's recorder.
  void TearDown() override { SetShellLauncher(nullptr); }

  // As with the Windows call, the returned instance value is above 32 on success and an SE_ERR
  // code otherwise. It is narrowed through intptr_t to int so tests can compare it with those
  // codes.
  static int Open(const char* target, const char* verb = "open") {
    return static_cast<int>(reinterpret_cast<intptr_t>(ShellExecute(nullptr, verb, target, nullptr, nullptr, SW_SHOWMAXIMIZED)));
  }

  // One entry per launch, each the full argument vector with the program name first.
  std::vector<std::vector<std::string>> Launched;
  // When false, the recorder reports a failed launch, and Open then returns SE_ERR_NOASSOC.
  bool LaunchWorks = true;
};

TEST_F(WinShellTest, OpensAllowedUrlsAsOneArgument) {
  // Spaces, a query and shell punctuation, an upper-case scheme, an upper-case verb and
  // surrounding blanks must all arrive unchanged except for trimming. Each arrives as the single
  // second argument, never split.
  const char* urls[] = {"http://example.com/a b?c=1;rm -rf /", "HTTPS://example.com", "ftp://host/file",
                        "mailto:someone@example.com", "file:///tmp", "  http://padded.example  "};
  for (const char* url : urls) {
    Launched.clear();
    EXPECT_GT(Open(url, "OPEN"), 32) << url;
    ASSERT_EQ(Launched.size(), 1u) << url;
    ASSERT_EQ(Launched[0].size(), 2u);
    EXPECT_EQ(Launched[0][0], "xdg-open");
    EXPECT_EQ(Launched[0][1], Trim(url));
  }
  // A null verb is taken as open, and the target's one non-ASCII byte reaches the launcher as a
  // two-byte UTF-8 sequence.
  EXPECT_GT(Open("http://caf\xE9.example", nullptr), 32) << "no verb means open";
  EXPECT_EQ(Launched.back()[1], "http://caf\xC3\xA9.example") << "UTF-8 at the boundary";
}

TEST_F(WinShellTest, RefusesOtherSchemesVerbsAndBadTargets) {
  struct TCase {
    const char* Target;
    const char* Verb;
    int Error;
  };
  // Unlisted schemes and any verb but open give SE_ERR_NOASSOC. A scheme with nothing after it, a
  // control character, an empty target, text that looks like an option, a missing file and a bare
  // host name give SE_ERR_FNF.
  const TCase cases[] = {
      {"javascript:alert(1)", "open", SE_ERR_NOASSOC}, {"smb://host/share", "open", SE_ERR_NOASSOC},
      {"ssh://host", "open", SE_ERR_NOASSOC},          {"http://example.com", "edit", SE_ERR_NOASSOC},
      {"http://example.com", "print", SE_ERR_NOASSOC}, {"http:", "open", SE_ERR_FNF},
      {"mailto:", "open", SE_ERR_FNF},                 {"http://a\nb", "open", SE_ERR_FNF},
      {"", "open", SE_ERR_FNF},                        {"-n", "open", SE_ERR_FNF},
      {"/no/such/file/here", "open", SE_ERR_FNF},      {"www.example.com", "open", SE_ERR_FNF},
  };
  for (const TCase& c : cases) EXPECT_EQ(Open(c.Target, c.Verb), c.Error) << c.Target << " / " << c.Verb;
  EXPECT_EQ(Open(nullptr), SE_ERR_FNF);
  // Checked once after all cases, so any refused target that reached the launcher fails the test
  // here.
  EXPECT_TRUE(Launched.empty()) << "nothing refused reaches the opener";
}

// The scheme comes back lower-cased and without its colon. Text that cannot be a scheme (a drive
// letter, a leading digit, a blank) gives an empty result.
TEST(WinShellScheme, SchemesOfTargets) {
  EXPECT_EQ(UrlScheme("HTTPS://example.com"), "https");
  EXPECT_EQ(UrlScheme("mailto:a@b"), "mailto");
  EXPECT_EQ(UrlScheme("svn+ssh://host"), "svn+ssh");
  EXPECT_EQ(UrlScheme("C:\\dir\\file"), "") << "a drive letter";
  EXPECT_EQ(UrlScheme("1http://x"), "") << "a scheme starts with a letter";
  EXPECT_EQ(UrlScheme("file name: notes"), "") << "no blanks in a scheme";
  EXPECT_EQ(UrlScheme("plain"), "");
}

TEST_F(WinShellTest, ExistingFilesGoAsAbsolutePathsAndLaunchFailuresReport) {
  // The file is made in the working directory, so Open finds it as an existing relative path.
  std::string name = "-qj-shell-test.txt";  // would pass for an option if handed over as is
  { std::ofstream(name) << "x"; }
  EXPECT_GT(Open(name.c_str()), 32);
  ASSERT_EQ(Launched.size(), 1u);
  // The launcher gets an absolute path that starts with '/' and ends with the name, so the leading
  // dash is never first.
  EXPECT_EQ(Launched[0][1].front(), '/');
  EXPECT_EQ(Launched[0][1].substr(Launched[0][1].size() - name.size()), name);
  // With launches failing, an allowed URL that would otherwise succeed reports SE_ERR_NOASSOC.
  LaunchWorks = false;
  EXPECT_EQ(Open("https://example.com"), SE_ERR_NOASSOC);
  std::remove(name.c_str());
}

TEST_F(WinShellTest, DefaultLauncherStartsTheOpenerFromPathWithoutAShell) {
  // Null selects the default launcher, which finds xdg-open on PATH and starts it as its own
  // process.
  SetShellLauncher(nullptr);
  // A stand-in opener early in PATH records the argument it got.
  std::string dir = "/tmp/qj-shell-test-" + std::to_string(getpid());
  std::string out = dir + "/args";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  {
    std::ofstream script(dir + "/xdg-open");
    // printf writes the first argument with no newline, so getline later reads back exactly the
    // text the opener received.
    script << "#!/bin/sh\nprintf '%s' \"$1\" > " << out << "\n";
  }
  chmod((dir + "/xdg-open").c_str(), 0700);
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // Putting dir first makes this script the xdg-open that the default launcher finds.
  setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
  // The URL contains shell command substitution. Had any shell expanded it, a file named pwned
  // would appear in dir.
  std::string url = "http://example.com/$(touch " + dir + "/pwned)";
  EXPECT_GT(Open(url.c_str()), 32);
  // With PATH naming no real directory, no opener can be started, so Open reports SE_ERR_NOASSOC.
  setenv("PATH", "/nonexistent", 1);
  EXPECT_EQ(Open("http://example.com"), SE_ERR_NOASSOC) << "no opener to start";
  setenv("PATH", oldPath.c_str(), 1);
  std::string got;
  // The opener runs on its own and may write after Open returns. The file is therefore polled up
  // to 400 times at 5 ms, about two seconds.
  for (int i = 0; i < 400 && got.empty(); ++i) {
    std::ifstream in(out);
    std::getline(in, got);
    if (got.empty()) usleep(5000);
  }
  EXPECT_EQ(got, url);
  EXPECT_FALSE(std::ifstream(dir + "/pwned").good()) << "no shell ran the text";
  std::remove(out.c_str());
  std::remove((dir + "/xdg-open").c_str());
  rmdir(dir.c_str());
}

class WinShellDesktopTest : public TWinTest {};

// The fixture's fresh headless screen has no desktop, so no window, and no null handle, gets an
// external name.
TEST_F(WinShellDesktopTest, TheHeadlessScreenIsNoDesktopAndNamesNoWindow) {
  EXPECT_FALSE(HasDesktop());
  HWND w = Top(10, 10, 50, 40);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ExternalWindowHandle(w), "");
  EXPECT_EQ(ExternalWindowHandle(nullptr), "");
  DestroyWindow(w);
}

}  // namespace
