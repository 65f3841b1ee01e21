// The shell's open operation: URLs and files handed to the desktop's opener (xdg-open). And
// what desktop services need to know of our windows.
//
// Only the "open" verb (or none) and only http, https, ftp, mailto and file URLs or paths of
// existing files are opened; everything else is refused with the platform's error codes. The
// opener runs as a program with an argument vector, never through a shell, so the target cannot
// smuggle in commands; a path is made absolute so that it can never pass for an option.
//
// Where the parts live: WinShell.cpp.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/os/WinTypes.h"
#include "platform/rtl/SysUtils.h"

// Results of ShellExecute: above 32 on success.
constexpr int SE_ERR_FNF = 2, SE_ERR_PNF = 3, SE_ERR_ACCESSDENIED = 5, SE_ERR_OOM = 8,
              SE_ERR_NOASSOC = 31, SE_ERR_SUCCESS = 42;

// Opens `file` (Windows-1252); parameters and the directory are ignored for documents, as on the
// platform, and the show command is the opener's business.
HINSTANCE ShellExecute(HWND wnd, const char* operation, const char* file, const char* parameters,
                       const char* directory, int showCmd);

// The URL scheme a target starts with ("https" of "HTTPS://x"), in lower case; empty when the
// text does not start with one (a drive letter is no scheme).
String UrlScheme(const String& target);

// Whether our windows stand on a desktop shared with other programs (a real display), where a
// desktop service may show a window of its own for us; false on the headless screen.
bool HasDesktop();
// How a desktop service names a top-level window of ours as the parent of its own window (the
// portals' parent window identifier): "x11:<hex id>" on an X11 display; "" where there is no
// such name (the headless screen, another kind of display, no window).
std::string ExternalWindowHandle(HWND wnd);

// Starts a program with an argument vector (argv[0] the program); false when it could not start.
// The default one looks the program up in PATH and does not wait for it.
using TShellLauncher = std::function<bool(const std::vector<std::string>& argv)>;
// Replaces the launcher (tests); an empty one restores the default. Returns the previous one.
TShellLauncher SetShellLauncher(TShellLauncher launcher);
