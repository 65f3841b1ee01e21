// The desktop's file chooser faked for tests: a session bus of the test's own (dbus-daemon with a
// configuration in a temporary folder) and a portal on it that answers OpenFile and SaveFile as
// the test tells it, on its own connection and thread, recording what each call sent. GLib stays
// in FakePortal.cpp.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A private session bus; the destructor stops it. Address() is empty when dbus-daemon is missing
// or did not come up.
class TPrivateSessionBus {
 public:
  TPrivateSessionBus();
  ~TPrivateSessionBus();
  TPrivateSessionBus(const TPrivateSessionBus&) = delete;
  TPrivateSessionBus& operator=(const TPrivateSessionBus&) = delete;

  const std::string& Address() const { return FAddress; }
  // Ends the daemon now: every connection to the bus closes.
  void Stop();

 private:
  std::string FFolder;
  std::string FAddress;
  pid_t FDaemon = -1;
};

// How the fake portal takes a call.
enum class TPortalBehaviour {
  Respond,          // replies with the request's path, then sends Response
  NoReply,          // never replies to the call
  ReplyThenHold,    // replies, and sends Response only when RespondNow is called
  ReplyThenVanish,  // replies, then leaves the bus (its connection closes)
  RefuseCall,       // answers the call with an error, as a portal without a file chooser does
};

struct TPortalScript {
  TPortalBehaviour Behaviour = TPortalBehaviour::Respond;
  uint32_t Response = 0;  // 0 success, 1 cancelled by the user, 2 ended otherwise
  std::vector<std::string> Uris;
  std::string CurrentFilter;       // the name of the filter to report as chosen; "" for none
  bool MalformedResponse = false;  // Response's arguments of the wrong type: (s)
  bool UnpredictedHandle = false;  // a request path other than the one the token names
};

// What one call sent.
struct TPortalCall {
  std::string Method;
  std::string ParentWindow;
  std::string Title;
  std::vector<std::pair<std::string, std::vector<std::string>>> Filters;  // name, glob patterns
  std::string CurrentFilter;
  std::string CurrentFolder;  // without its NUL
  std::string CurrentName;
  bool Modal = false;
  bool Multiple = false;
  std::string HandleToken;
};

class TFakeFileChooserPortal {
 public:
  // Connects to the bus and takes the portal's name; Ready() is false when that failed.
  explicit TFakeFileChooserPortal(const std::string& BusAddress);
  ~TFakeFileChooserPortal();
  TFakeFileChooserPortal(const TFakeFileChooserPortal&) = delete;
  TFakeFileChooserPortal& operator=(const TFakeFileChooserPortal&) = delete;

  bool Ready() const;
  // How the next calls are taken.
  void SetScript(TPortalScript Script);
  std::vector<TPortalCall> Calls() const;
  // True once a call was taken and replied to (ReplyThenHold: the dialog is "up").
  bool Holding() const;
  // Sends the held request's Response as the script says.
  void RespondNow();
  // The number of Close calls on requests.
  int CloseCalls() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
