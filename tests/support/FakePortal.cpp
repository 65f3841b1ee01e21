// The private bus runs dbus-daemon as a child; the fake portal runs a GLib main loop on a thread
// of its own with its own connection, and answers from there.
#include "support/FakePortal.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "support/XDisplay.h"

namespace {

// ReadAddressLine gives up when the daemon has not printed its address within this many
// milliseconds, and the constructor then stops the daemon.
constexpr int kBusStartLimitMs = 10000;
const char* const kFakePortalName = "org.freedesktop.portal.Desktop";
const char* const kFakePortalPath = "/org/freedesktop/portal/desktop";
const char* const kFakeRequestPrefix = "/org/freedesktop/portal/desktop/request/";
const char* const kFakeChooserInterface = "org.freedesktop.portal.FileChooser";
const char* const kFakeRequestInterface = "org.freedesktop.portal.Request";
// These are the D-Bus RequestName values. The flag asks the bus not to queue the request, and the
// reply 1 means this connection now owns the name.
constexpr guint32 kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1;

// Register picks an interface by its index in this XML. Index 0 is FileChooser, registered once at
// the portal path. Index 1 is Request, registered at each request's path. The order here must
// match those indexes.
const char* const kFakePortalXml =
    "<node>"
    " <interface name='org.freedesktop.portal.FileChooser'>"
    "  <method name='OpenFile'>"
    "   <arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='a{sv}' direction='in'/>"
    "   <arg type='o' direction='out'/>"
    "  </method>"
    "  <method name='SaveFile'>"
    "   <arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='a{sv}' direction='in'/>"
    "   <arg type='o' direction='out'/>"
    "  </method>"
    " </interface>"
    " <interface name='org.freedesktop.portal.Request'><method name='Close'/></interface>"
    "</node>";

// A session bus on a socket in Folder that lets every connection own and call anything.
std::string PrivateBusConfig(const std::string& Folder) {
  // The socket lies inside the temporary folder, so the destructor's remove_all takes it too. The
  // policy lets any connection own any name, which the portal's name needs.
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>session</type>\n"
         "  <listen>unix:path=" + Folder + "/bus</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

// The first line the daemon prints (its address), waiting at most the start limit.
std::string ReadAddressLine(int Fd) {
  // The loop reads until a newline has arrived. Each poll waits only for what is left of one
  // deadline, so several partial writes cannot stretch the total wait.
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusStartLimitMs);
  while (line.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{Fd, POLLIN, 0};
    // The result is empty on timeout, on a poll error, at end of file (the daemon ended before
    // printing), or on a read error.
    if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) return {};
    char buffer[256];
    const ssize_t n = ::read(Fd, buffer, sizeof buffer);
    if (n <= 0) return {};
    line.append(buffer, size_t(n));
  }
  // Anything read after the first newline is dropped.
  return line.substr(0, line.find('\n'));
}

// The "&s" pointer is borrowed from Options, and it is copied into the returned string before the
// options are released.
std::string StringOption(GVariant* Options, const char* Key) {
  const char* value = nullptr;
  return g_variant_lookup(Options, Key, "&s", &value) ? value : "";
}

bool BoolOption(GVariant* Options, const char* Key) {
  gboolean value = FALSE;
  return g_variant_lookup(Options, Key, "b", &value) && value;
}

// The arguments are (parent window, title, options), as the XML declares. The "&s" strings are
// borrowed, while "@a{sv}" hands over a reference that is released at the end.
TPortalCall ReadCall(const char* Method, GVariant* Arguments) {
  TPortalCall call;
  call.Method = Method;
  const char* parent = nullptr;
  const char* title = nullptr;
  GVariant* options = nullptr;
  g_variant_get(Arguments, "(&s&s@a{sv})", &parent, &title, &options);
  call.ParentWindow = parent;
  call.Title = title;
  call.HandleToken = StringOption(options, "handle_token");
  call.CurrentName = StringOption(options, "current_name");
  call.Modal = BoolOption(options, "modal");
  call.Multiple = BoolOption(options, "multiple");
  // A typed lookup returns null when the key is missing or has another type. The bytestring read
  // stops at its NUL, so CurrentFolder leaves it out.
  if (GVariant* folder = g_variant_lookup_value(options, "current_folder", G_VARIANT_TYPE_BYTESTRING)) {
    call.CurrentFolder = g_variant_get_bytestring(folder);
    g_variant_unref(folder);
  }
  if (GVariant* current = g_variant_lookup_value(options, "current_filter", G_VARIANT_TYPE("(sa(us))"))) {
    const char* name = nullptr;
    g_variant_get_child(current, 0, "&s", &name);
    call.CurrentFilter = name;
    g_variant_unref(current);
  }
  // Each filter is (name, list of (kind, pattern)), and only kind 0, the globs, is kept. For
  // example, (0, "*.img") and (1, "x") give just ["*.img"].
  if (GVariant* filters = g_variant_lookup_value(options, "filters", G_VARIANT_TYPE("a(sa(us))"))) {
    GVariantIter entries;
    g_variant_iter_init(&entries, filters);
    const char* name = nullptr;
    GVariantIter* patterns = nullptr;
    // Each round yields a new iterator over the patterns, which must be freed before the next
    // round.
    while (g_variant_iter_next(&entries, "(&sa(us))", &name, &patterns)) {
      std::vector<std::string> globs;
      guint32 kind = 0;
      const char* pattern = nullptr;
      while (g_variant_iter_next(patterns, "(u&s)", &kind, &pattern))
        if (kind == 0) globs.push_back(pattern);
      g_variant_iter_free(patterns);
      call.Filters.emplace_back(name, std::move(globs));
    }
    g_variant_unref(filters);
  }
  g_variant_unref(options);
  return call;
}

// The Response body is (response code, results). MalformedResponse sends (s) instead, so the
// receiver meets the wrong type.
GVariant* ResponseArguments(const TPortalScript& Script) {
  if (Script.MalformedResponse) return g_variant_new("(s)", "bad");
  GVariantBuilder results;
  g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
  std::vector<const char*> uris;
  for (const std::string& uri : Script.Uris) uris.push_back(uri.c_str());
  // "uris" is always present, and it is an empty list when the script has none. The vector only
  // points into Script, which outlives this call.
  g_variant_builder_add(&results, "{sv}", "uris", g_variant_new_strv(uris.data(), gssize(uris.size())));
  // current_filter is reported only when the script names one, always with the single glob "*".
  if (!Script.CurrentFilter.empty()) {
    GVariantBuilder patterns;
    g_variant_builder_init(&patterns, G_VARIANT_TYPE("a(us)"));
    g_variant_builder_add(&patterns, "(us)", 0u, "*");
    g_variant_builder_add(&results, "{sv}", "current_filter",
                          g_variant_new("(s@a(us))", Script.CurrentFilter.c_str(), g_variant_builder_end(&patterns)));
  }
  return g_variant_new("(u@a{sv})", Script.Response, g_variant_builder_end(&results));
}

}  // namespace

// ------------------------------------------------------------------ the private bus

TPrivateSessionBus::TPrivateSessionBus() {
  // With no dbus-daemon, or no temporary folder, the constructor returns with Address() empty.
  // mkdtemp fills in the XXXXXX in place.
  const std::string daemon = FindProgram("dbus-daemon");
  if (daemon.empty()) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "qj-bus-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return;
  FFolder = pattern;
  const std::string config = FFolder + "/session.conf";
  std::ofstream(config) << PrivateBusConfig(FFolder);
  int fds[2];
  // The O_CLOEXEC ends close on exec. dup2 makes a copy as the child's stdout without that flag,
  // so the daemon keeps only that end.
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  FDaemon = ::fork();
  // --print-address=1 writes the address to stdout, which is now the pipe. --nofork keeps the
  // daemon as this very child, so Stop can kill and reap it.
  if (FDaemon == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::execl(daemon.c_str(), "dbus-daemon", ("--config-file=" + config).c_str(), "--nofork", "--print-address=1",
            nullptr);
    ::_exit(127);
  }
  ::close(fds[1]);
  // The write end is already closed here, so a daemon that ends without printing gives end of file
  // rather than a wait to the deadline. A failed fork skips the read.
  if (FDaemon > 0) FAddress = ReadAddressLine(fds[0]);
  ::close(fds[0]);
  // Without an address the daemon is stopped, and Address() stays empty.
  if (FAddress.empty()) Stop();
}

TPrivateSessionBus::~TPrivateSessionBus() {
  Stop();
  std::error_code error;
  // The error_code overload reports failure there instead of throwing from a destructor.
  if (!FFolder.empty()) std::filesystem::remove_all(FFolder, error);
}

// Stop can be called twice. FDaemon is -1 after the first reap, so a later call, such as the
// destructor's, does nothing. waitpid blocks until the daemon has ended.
void TPrivateSessionBus::Stop() {
  if (FDaemon <= 0) return;
  ::kill(FDaemon, SIGTERM);
  ::waitpid(FDaemon, nullptr, 0);
  FDaemon = -1;
}

// ------------------------------------------------------------------ the fake portal

struct TFakeFileChooserPortal::TImpl {
  std::string Address;
  // A context of its own means the portal's sources run only where Run pushed it, on the portal
  // thread.
  GMainContext* Context = g_main_context_new();
  GMainLoop* Loop = g_main_loop_new(Context, FALSE);
  GDBusNodeInfo* Node = g_dbus_node_info_new_for_xml(kFakePortalXml, nullptr);
  GDBusConnection* Bus = nullptr;
  std::vector<guint> Registrations;
  // Invocations kept under NoReply. Run answers each with an error once the loop ends.
  std::vector<GDBusMethodInvocation*> Unanswered;
  std::thread Thread;

  // Lock guards the fields below it, which the test thread and the portal thread share. The fields
  // above are touched only on the portal thread, except Address, which is set before the thread
  // starts.
  mutable std::mutex Lock;
  std::condition_variable StartedSignal;
  bool Started = false;
  bool IsReady = false;
  TPortalScript Script;
  std::vector<TPortalCall> Calls;
  bool Holding = false;
  int CloseCalls = 0;
  std::string HeldSender, HeldPath;
  // This counter makes each unpredicted path distinct: elsewhere/r1, then elsewhere/r2.
  unsigned Unpredicted = 0;

  // This runs only after the thread is joined, because the owner's destructor joins before the
  // unique_ptr frees this.
  ~TImpl() {
    g_dbus_node_info_unref(Node);
    g_main_loop_unref(Loop);
    g_main_context_unref(Context);
  }

  // Runs on the portal thread. Pushing the context first makes the connection's calls dispatch in
  // this loop.
  void Run() {
    g_main_context_push_thread_default(Context);
    Bus = g_dbus_connection_new_for_address_sync(
        Address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    // The object is registered before the name is owned, so a call arriving as soon as the name is
    // taken finds it.
    const bool ready = Bus && Register(kFakePortalPath, 0) && OwnName();
    {
      std::lock_guard<std::mutex> guard(Lock);
      IsReady = ready;
      // Started is set even on failure, so the constructor's wait always ends.
      Started = true;
    }
    StartedSignal.notify_all();
    if (ready) g_main_loop_run(Loop);
    // Invocations held under NoReply get an error, so their callers receive an answer when the
    // portal ends.
    for (GDBusMethodInvocation* call : Unanswered)
      g_dbus_method_invocation_return_dbus_error(call, "org.freedesktop.DBus.Error.Failed", "The portal ends");
    CloseBus();
    g_main_context_pop_thread_default(Context);
  }

  bool Register(const std::string& Path, int InterfaceIndex) {
    static const GDBusInterfaceVTable vtable = {&TImpl::MethodCall, nullptr, nullptr, {}};
    const guint id = g_dbus_connection_register_object(Bus, Path.c_str(), Node->interfaces[InterfaceIndex], &vtable,
                                                       this, nullptr, nullptr);
    if (id) Registrations.push_back(id);
    return id != 0;
  }

  // This is a synchronous RequestName with a 5000 ms limit. Any reply other than primary owner,
  // for example when another connection holds the name, counts as failure.
  bool OwnName() {
    GVariant* reply = g_dbus_connection_call_sync(Bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName",
                                                  g_variant_new("(su)", kFakePortalName, kDoNotQueue),
                                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (!reply) return false;
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    return result == kPrimaryOwner;
  }

  // Objects are unregistered before the connection closes. Bus is null afterwards, so a later
  // EmitResponse does nothing.
  void CloseBus() {
    if (!Bus) return;
    for (guint id : Registrations) g_dbus_connection_unregister_object(Bus, id);
    Registrations.clear();
    g_dbus_connection_close_sync(Bus, nullptr, nullptr);
    g_object_unref(Bus);
    Bus = nullptr;
  }

  // The signal is sent only to the caller's name, at the request path.
  void EmitResponse(const std::string& Sender, const std::string& Path, const TPortalScript& AScript) {
    if (Bus)
      g_dbus_connection_emit_signal(Bus, Sender.c_str(), Path.c_str(), kFakeRequestInterface, "Response",
                                    ResponseArguments(AScript), nullptr);
  }

  // The sender is turned into one path element. For example, sender ":1.42" with token "t1" gives
  // ".../request/1_42/t1".
  std::string RequestPath(const char* Sender, const std::string& Token) {
    std::string element = Sender[0] == ':' ? Sender + 1 : Sender;
    for (char& c : element)
      if (c == '.') c = '_';
    return kFakeRequestPrefix + element + "/" + Token;
  }

  // The call is recorded before anything else, so Calls() lists refused and unanswered calls too.
  // The script is copied under the lock, so a SetScript made meanwhile applies only from the next
  // call.
  void TakeCall(const gchar* Sender, const gchar* Method, GVariant* Arguments, GDBusMethodInvocation* Invocation) {
    TPortalCall call = ReadCall(Method, Arguments);
    TPortalScript script;
    {
      std::lock_guard<std::mutex> guard(Lock);
      Calls.push_back(call);
      script = Script;
    }
    switch (script.Behaviour) {
      case TPortalBehaviour::NoReply: Unanswered.push_back(Invocation); return;
      case TPortalBehaviour::RefuseCall:
        g_dbus_method_invocation_return_dbus_error(Invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                                   "No file chooser here");
        return;
      default: break;
    }
    const std::string path = script.UnpredictedHandle
                                 ? kFakeRequestPrefix + std::string("elsewhere/r") + std::to_string(++Unpredicted)
                                 : RequestPath(Sender, call.HandleToken);
    // A Request object at that path lets Close calls on the request reach MethodCall and be
    // counted.
    Register(path, 1);
    {
      // Held before the reply goes: a caller woken by the reply finds the dialog "up".
      std::lock_guard<std::mutex> guard(Lock);
      HeldSender = Sender;
      HeldPath = path;
      Holding = true;
    }
    // Respond emits only after this reply, so the caller learns the path before the signal.
    // ReplyThenHold stops here with Holding set, until RespondNow.
    g_dbus_method_invocation_return_value(Invocation, g_variant_new("(o)", path.c_str()));
    switch (script.Behaviour) {
      case TPortalBehaviour::Respond: EmitResponse(Sender, path, script); break;
      case TPortalBehaviour::ReplyThenVanish:
        // The flush sends the reply before the connection closes.
        g_dbus_connection_flush_sync(Bus, nullptr, nullptr);
        CloseBus();
        break;
      default: break;
    }
  }

  // Called on the portal thread for both interfaces. A Close on any request path only counts and
  // replies with no values.
  static void MethodCall(GDBusConnection*, const gchar* Sender, const gchar*, const gchar* Interface,
                         const gchar* Method, GVariant* Arguments, GDBusMethodInvocation* Invocation, gpointer Self) {
    auto* self = static_cast<TImpl*>(Self);
    if (g_strcmp0(Interface, kFakeRequestInterface) == 0) {
      {
        std::lock_guard<std::mutex> guard(self->Lock);
        ++self->CloseCalls;
      }
      g_dbus_method_invocation_return_value(Invocation, nullptr);
      return;
    }
    if (g_strcmp0(Interface, kFakeChooserInterface) == 0) self->TakeCall(Sender, Method, Arguments, Invocation);
  }

  static gboolean Quit(gpointer Self) {
    g_main_loop_quit(static_cast<TImpl*>(Self)->Loop);
    return G_SOURCE_REMOVE;
  }

  // Uses the last held request and the script current now rather than when the call came, so a
  // test can change the script between the call and RespondNow.
  static gboolean RespondHeld(gpointer Self) {
    auto* self = static_cast<TImpl*>(Self);
    std::string sender, path;
    TPortalScript script;
    {
      std::lock_guard<std::mutex> guard(self->Lock);
      sender = self->HeldSender;
      path = self->HeldPath;
      script = self->Script;
    }
    self->EmitResponse(sender, path, script);
    return G_SOURCE_REMOVE;
  }
};

// The raw pointer stays valid for the thread's life, since the destructor joins before FImpl is
// freed. The constructor returns only after Run has set Started.
TFakeFileChooserPortal::TFakeFileChooserPortal(const std::string& BusAddress) : FImpl(std::make_unique<TImpl>()) {
  FImpl->Address = BusAddress;
  FImpl->Thread = std::thread([impl = FImpl.get()] { impl->Run(); });
  std::unique_lock<std::mutex> lock(FImpl->Lock);
  FImpl->StartedSignal.wait(lock, [this] { return FImpl->Started; });
}

TFakeFileChooserPortal::~TFakeFileChooserPortal() {
  // Through the context: a quit before the loop runs would be lost.
  g_main_context_invoke(FImpl->Context, &TImpl::Quit, FImpl.get());
  // After the join, the unique_ptr frees TImpl, which releases the GLib objects.
  FImpl->Thread.join();
}

bool TFakeFileChooserPortal::Ready() const {
  std::lock_guard<std::mutex> guard(FImpl->Lock);
  return FImpl->IsReady;
}

void TFakeFileChooserPortal::SetScript(TPortalScript Script) {
  std::lock_guard<std::mutex> guard(FImpl->Lock);
  FImpl->Script = std::move(Script);
}

std::vector<TPortalCall> TFakeFileChooserPortal::Calls() const {
  std::lock_guard<std::mutex> guard(FImpl->Lock);
  return FImpl->Calls;
}

bool TFakeFileChooserPortal::Holding() const {
  std::lock_guard<std::mutex> guard(FImpl->Lock);
  return FImpl->Holding;
}

// Returns at once. The Response leaves later, on the portal thread.
void TFakeFileChooserPortal::RespondNow() { g_main_context_invoke(FImpl->Context, &TImpl::RespondHeld, FImpl.get()); }

int TFakeFileChooserPortal::CloseCalls() const {
  std::lock_guard<std::mutex> guard(FImpl->Lock);
  return FImpl->CloseCalls;
}
