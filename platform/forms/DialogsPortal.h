// The desktop's file chooser: the open and save dialogs ask the XDG desktop portal
// (org.freedesktop.portal.FileChooser, OpenFile and SaveFile on the session bus) before they show
// a dialog of ours. The bus work runs on a thread of its own with GLib's D-Bus client on a
// private connection; the caller runs our message loop meanwhile, so our windows keep painting,
// and a message posted to the loop wakes it when the answer is in.
//
// The portal is another program: its answers are untrusted. A response other than success, a
// reply or result of another type, or an empty list of files is a cancel, and so is a portal that
// leaves the bus (or a bus that closes) once it took the question. No bus, no portal, a refused
// call, or no reply to the call within the call time-out: there is no chooser, and the caller
// shows its own dialog. A chosen file comes back as a URI; LocalPathFromUri reads it.
//
// Where the parts live: DialogsPortal.cpp (GDBus stays in that one file).
#pragma once

#include <string>
#include <vector>

#include "platform/forms/Dialogs.h"

// The first answer, the reply to OpenFile or SaveFile: the portal shows its dialog after it. A
// portal started on demand replies within a second or two.
constexpr DWORD kPortalCallTimeout = 5000;

struct TFileChooserQuestion {
  bool Save = false;
  bool Multiple = false;  // Open: several files may be chosen
  String Title;
  std::vector<TFileFilter> Filters;
  Integer FilterIndex = 0;  // 0-based: the filter shown first
  String Folder;            // where the chooser opens (absolute); "" leaves it to the desktop
  String Name;              // Save: the name proposed
  // The window the chooser is modal to, as the portal names it ("x11:<hex id>"); "" for none.
  std::string ParentWindow;
};

enum class TFileChooserResult { NoChooser, Cancelled, Chosen };

struct TFileChooserAnswer {
  TFileChooserResult Result = TFileChooserResult::NoChooser;
  std::vector<std::string> Uris;  // Chosen: at least one, as the portal sent them
  Integer FilterIndex = -1;       // 0-based, the filter chosen; -1 when the portal did not name one
};

class TPortalWorker;

// One question to the portal, asked from construction on.
class TFileChooserRequest {
 public:
  explicit TFileChooserRequest(const TFileChooserQuestion& Question);
  // Abandons a question still open and waits for the bus thread to end.
  ~TFileChooserRequest();
  TFileChooserRequest(const TFileChooserRequest&) = delete;
  TFileChooserRequest& operator=(const TFileChooserRequest&) = delete;

  // True once the answer is in (at once when there is no bus to ask on).
  bool Finished() const;
  // The answer once Finished; NoChooser before.
  TFileChooserAnswer Answer() const;
  // Gives the question up: the portal is told to close its dialog and the answer is a cancel
  // (unless it came first). Returns at once; Finished follows.
  void Abandon();

 private:
  TPortalWorker* FWorker = nullptr;
};

// The session bus the chooser is asked on: DBUS_SESSION_BUS_ADDRESS when it is set (set but
// empty: none), else the user's bus socket in XDG_RUNTIME_DIR when there is one; "" for none,
// and always "" on a screen that is no desktop. Nothing is started to find one.
std::string FileChooserBusAddress();
// The same rule on given values of the two variables (nullptr: unset).
std::string SessionBusAddressFrom(const char* SessionBusVariable, const char* RuntimeDirVariable);
// Tests: the chooser is asked on Address whatever the screen and the environment ("" puts the
// rule above back). Returns the previous override.
std::string SetFileChooserBus(const std::string& Address);
// Tests: the call time-out in ms; returns the previous one.
DWORD SetPortalCallTimeout(DWORD Ms);

// The local path a file URI names, in the OS's encoding ("file:///a%20b" is "/a b", and so is
// "file://localhost/a%20b"); "" for another scheme, another host, a path that is not absolute, a
// broken escape or an escaped NUL.
std::string LocalPathFromUri(const std::string& Uri);
