// The desktop's file chooser through the XDG desktop portal, with GDBus on a thread of its own:
// the thread owns a GLib main context, a private bus connection and every callback; the GUI
// thread reads the answer under a lock.
#include "platform/forms/DialogsPortal.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/forms/DialogsInternal.h"
#include "platform/os/Shell.h"
#include "platform/os/Windows.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

namespace {

const char* const kPortalBusName = "org.freedesktop.portal.Desktop";
const char* const kPortalObjectPath = "/org/freedesktop/portal/desktop";
const char* const kFileChooserInterface = "org.freedesktop.portal.FileChooser";
const char* const kRequestInterface = "org.freedesktop.portal.Request";
const char* const kRequestPathPrefix = "/org/freedesktop/portal/desktop/request/";
const char* const kBusDaemonName = "org.freedesktop.DBus";
const char* const kBusDaemonPath = "/org/freedesktop/DBus";
constexpr guint32 kResponseSuccess = 0;
constexpr guint32 kGlobPattern = 0;  // a filter entry's kind: 0 a glob, 1 a MIME type

std::atomic<DWORD> portalCallTimeout{kPortalCallTimeout};
std::atomic<unsigned> requestTokens{0};

struct TBusOverride {
  std::mutex Lock;
  std::string Address;
};

TBusOverride& BusOverride() {
  static TBusOverride busOverride;
  return busOverride;
}

bool IsSocket(const std::string& Path) {
  struct stat st;
  return ::stat(Path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// The part a request's object path takes from the caller's unique name: ":1.42" gives "1_42".
std::string SenderPathElement(const char* UniqueName) {
  std::string element = UniqueName && *UniqueName == ':' ? UniqueName + 1 : (UniqueName ? UniqueName : "");
  for (char& c : element)
    if (c == '.') c = '_';
  return element;
}

// The filter's masks as glob patterns: "*.*" matches every name here, as "*".
GVariant* FilterVariant(const TFileFilter& Filter) {
  GVariantBuilder patterns;
  g_variant_builder_init(&patterns, G_VARIANT_TYPE("a(us)"));
  for (const String& piece : SplitAt(Filter.Masks, ';')) {
    const String mask = Trim(piece);
    if (!mask.empty()) g_variant_builder_add(&patterns, "(us)", kGlobPattern, mask == "*.*" ? "*" : AnsiToUtf8(mask).c_str());
  }
  return g_variant_new("(s@a(us))", AnsiToUtf8(Filter.Name).c_str(), g_variant_builder_end(&patterns));
}

// OpenFile's or SaveFile's arguments: parent window, title and the options.
GVariant* ChooserArguments(const TFileChooserQuestion& Question, const std::string& Token) {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(Token.c_str()));
  g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
  if (!Question.Save) g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(Question.Multiple));
  if (!Question.Filters.empty()) {
    GVariantBuilder filters;
    g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
    for (const TFileFilter& filter : Question.Filters) g_variant_builder_add_value(&filters, FilterVariant(filter));
    g_variant_builder_add(&options, "{sv}", "filters", g_variant_builder_end(&filters));
    const size_t current = Question.FilterIndex >= 0 && size_t(Question.FilterIndex) < Question.Filters.size()
                               ? size_t(Question.FilterIndex)
                               : 0;
    g_variant_builder_add(&options, "{sv}", "current_filter", FilterVariant(Question.Filters[current]));
  }
  if (!Question.Folder.empty())
    g_variant_builder_add(&options, "{sv}", "current_folder",
                          g_variant_new_bytestring(FileNameToOs(Question.Folder).c_str()));
  if (Question.Save && !Question.Name.empty())
    g_variant_builder_add(&options, "{sv}", "current_name", g_variant_new_string(AnsiToUtf8(Question.Name).c_str()));
  return g_variant_new("(ss@a{sv})", Question.ParentWindow.c_str(), AnsiToUtf8(Question.Title).c_str(),
                       g_variant_builder_end(&options));
}

// The filter the chooser names in its results, as an index of the question's; -1 when it names
// none of them.
Integer ChosenFilter(GVariant* Results, const std::vector<TFileFilter>& Filters) {
  GVariant* current = g_variant_lookup_value(Results, "current_filter", G_VARIANT_TYPE("(sa(us))"));
  if (!current) return -1;
  const char* name = nullptr;
  g_variant_get_child(current, 0, "&s", &name);
  Integer index = -1;
  for (size_t i = 0; i < Filters.size() && index < 0; ++i)
    if (AnsiToUtf8(Filters[i].Name) == name) index = Integer(i);
  g_variant_unref(current);
  return index;
}

// The answer a Response signal's arguments (u response, a{sv} results) give.
TFileChooserAnswer ResponseAnswer(GVariant* Arguments, const std::vector<TFileFilter>& Filters) {
  TFileChooserAnswer answer;
  answer.Result = TFileChooserResult::Cancelled;
  if (!g_variant_is_of_type(Arguments, G_VARIANT_TYPE("(ua{sv})"))) return answer;
  guint32 response = 0;
  GVariant* results = nullptr;
  g_variant_get(Arguments, "(u@a{sv})", &response, &results);
  if (response == kResponseSuccess) {
    if (GVariant* uris = g_variant_lookup_value(results, "uris", G_VARIANT_TYPE_STRING_ARRAY)) {
      gsize count = 0;
      const gchar** list = g_variant_get_strv(uris, &count);
      for (gsize i = 0; i < count; ++i) answer.Uris.push_back(list[i]);
      g_free(list);
      g_variant_unref(uris);
    }
    if (!answer.Uris.empty()) answer.Result = TFileChooserResult::Chosen;
    answer.FilterIndex = ChosenFilter(results, Filters);
  }
  g_variant_unref(results);
  return answer;
}

bool HasArguments(GVariant* Arguments, const char* Type) {
  return Arguments && g_variant_is_of_type(Arguments, G_VARIANT_TYPE(Type));
}

}  // namespace

// The bus thread. Every member but the answer and its flag belongs to the thread once it runs;
// the GUI thread reaches it only through Abandon, which hands a call to the thread's context.
class TPortalWorker : public TThread {
  QJ_INLINE_CLASS(TPortalWorker, TThread)
 public:
  TPortalWorker(std::string Address, TFileChooserQuestion Question)
      : TThread(false),
        FAddress(std::move(Address)),
        FQuestion(std::move(Question)),
        FCallTimeout(portalCallTimeout.load()),
        FContext(g_main_context_new()),
        FCancellable(g_cancellable_new()) {}
  ~TPortalWorker() override {
    g_object_unref(FCancellable);
    g_main_context_unref(FContext);
  }

  bool Finished() const {
    std::lock_guard<std::mutex> guard(FAnswerLock);
    return FFinished;
  }
  TFileChooserAnswer Answer() const {
    std::lock_guard<std::mutex> guard(FAnswerLock);
    return FAnswer;
  }
  void Abandon() { g_main_context_invoke(FContext, &TPortalWorker::AbandonNow, this); }

 protected:
  void Execute() override {
    g_main_context_push_thread_default(FContext);
    FTimer = g_timeout_source_new(FCallTimeout);
    g_source_set_callback(FTimer, &TPortalWorker::TimedOut, this, nullptr);
    g_source_attach(FTimer, FContext);
    ++FPending;
    g_dbus_connection_new_for_address(
        FAddress.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, FCancellable, &TPortalWorker::Connected, this);
    while (!FDone) g_main_context_iteration(FContext, TRUE);
    Shutdown();
    g_main_context_pop_thread_default(FContext);
  }

 private:
  // Ends what is under way: operations cancelled and waited for (their callbacks run on this
  // context), the connection flushed (a Close still goes out) and closed, queued calls drained.
  void Shutdown() {
    g_source_destroy(FTimer);
    g_source_unref(FTimer);
    g_cancellable_cancel(FCancellable);
    while (FPending > 0) g_main_context_iteration(FContext, TRUE);
    if (FBus) {
      for (guint id : {FResponseSubscription, FOwnerSubscription})
        if (id) g_dbus_connection_signal_unsubscribe(FBus, id);
      g_signal_handlers_disconnect_by_data(FBus, this);
      g_dbus_connection_flush_sync(FBus, nullptr, nullptr);
      g_dbus_connection_close_sync(FBus, nullptr, nullptr);
      g_object_unref(FBus);
      FBus = nullptr;
    }
    while (g_main_context_pending(FContext)) g_main_context_iteration(FContext, FALSE);
  }

  void Finish(TFileChooserAnswer AAnswer) {
    if (FDone) return;
    FDone = true;
    {
      std::lock_guard<std::mutex> guard(FAnswerLock);
      FAnswer = std::move(AAnswer);
      FFinished = true;
    }
    // The GUI thread's loop turns and sees the answer.
    PostMessage(nullptr, WM_NULL, 0, 0);
  }
  void FinishWith(TFileChooserResult AResult) {
    TFileChooserAnswer answer;
    answer.Result = AResult;
    Finish(std::move(answer));
  }

  // Subscribes to the request's answer and to the portal leaving the bus, then asks. The
  // request's path is known before the reply (the portal builds it from our name and the token),
  // so an answer that overtakes the reply is not lost.
  void Ask() {
    const std::string token = "qj" + std::to_string(++requestTokens);
    FRequestPath = kRequestPathPrefix + SenderPathElement(g_dbus_connection_get_unique_name(FBus)) + "/" + token;
    FResponseSubscription =
        g_dbus_connection_signal_subscribe(FBus, kPortalBusName, kRequestInterface, "Response", nullptr, nullptr,
                                           G_DBUS_SIGNAL_FLAGS_NONE, &TPortalWorker::Responded, this, nullptr);
    FOwnerSubscription = g_dbus_connection_signal_subscribe(
        FBus, kBusDaemonName, kBusDaemonName, "NameOwnerChanged", kBusDaemonPath, kPortalBusName,
        G_DBUS_SIGNAL_FLAGS_NONE, &TPortalWorker::OwnerChanged, this, nullptr);
    g_signal_connect(FBus, "closed", G_CALLBACK(&TPortalWorker::Closed), this);
    ++FPending;
    FCallSent = true;
    g_dbus_connection_call(FBus, kPortalBusName, kPortalObjectPath, kFileChooserInterface,
                           FQuestion.Save ? "SaveFile" : "OpenFile", ChooserArguments(FQuestion, token),
                           G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, G_MAXINT, FCancellable,
                           &TPortalWorker::Called, this);
  }

  static void Connected(GObject*, GAsyncResult* Result, gpointer Self) {
    auto* self = static_cast<TPortalWorker*>(Self);
    --self->FPending;
    self->FBus = g_dbus_connection_new_for_address_finish(Result, nullptr);
    if (self->FDone) return;
    if (!self->FBus) {
      self->FinishWith(TFileChooserResult::NoChooser);
      return;
    }
    self->Ask();
  }

  static void Called(GObject* Source, GAsyncResult* Result, gpointer Self) {
    auto* self = static_cast<TPortalWorker*>(Self);
    --self->FPending;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(Source), Result, nullptr);
    if (!self->FDone && !reply) self->FinishWith(TFileChooserResult::NoChooser);
    if (!reply) return;
    const char* handle = nullptr;
    g_variant_get(reply, "(&o)", &handle);
    self->FRequestPath = handle;
    self->FAsked = true;
    g_variant_unref(reply);
    // A turn of the GUI thread's loop: the question is the user's now.
    PostMessage(nullptr, WM_NULL, 0, 0);
  }

  static void Responded(GDBusConnection*, const gchar*, const gchar* Path, const gchar*, const gchar*,
                        GVariant* Arguments, gpointer Self) {
    auto* self = static_cast<TPortalWorker*>(Self);
    if (self->FDone || !Path || self->FRequestPath != Path) return;
    self->Finish(ResponseAnswer(Arguments, self->FQuestion.Filters));
  }

  // The portal left the bus: once it took the question, no answer will come.
  static void OwnerChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                           GVariant* Arguments, gpointer Self) {
    auto* self = static_cast<TPortalWorker*>(Self);
    if (self->FDone || !self->FAsked || !HasArguments(Arguments, "(sss)")) return;
    const char* newOwner = nullptr;
    g_variant_get_child(Arguments, 2, "&s", &newOwner);
    if (!*newOwner) self->FinishWith(TFileChooserResult::Cancelled);
  }

  static void Closed(GDBusConnection*, gboolean, GError*, gpointer Self) {
    auto* self = static_cast<TPortalWorker*>(Self);
    self->FinishWith(self->FAsked ? TFileChooserResult::Cancelled : TFileChooserResult::NoChooser);
  }

  static gboolean TimedOut(gpointer Self) {
    auto* self = static_cast<TPortalWorker*>(Self);
    if (!self->FAsked) self->FinishWith(TFileChooserResult::NoChooser);
    return G_SOURCE_REMOVE;
  }

  // The portal is told to close its dialog (no reply is waited for; the flush at the end sends it).
  static gboolean AbandonNow(gpointer Self) {
    auto* self = static_cast<TPortalWorker*>(Self);
    if (self->FDone) return G_SOURCE_REMOVE;
    if (self->FCallSent)
      g_dbus_connection_call(self->FBus, kPortalBusName, self->FRequestPath.c_str(), kRequestInterface, "Close",
                             nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    self->FinishWith(TFileChooserResult::Cancelled);
    return G_SOURCE_REMOVE;
  }

  const std::string FAddress;
  const TFileChooserQuestion FQuestion;
  const DWORD FCallTimeout;
  GMainContext* const FContext;
  GCancellable* const FCancellable;
  GSource* FTimer = nullptr;
  GDBusConnection* FBus = nullptr;
  guint FResponseSubscription = 0;
  guint FOwnerSubscription = 0;
  std::string FRequestPath;
  int FPending = 0;  // operations whose callbacks are still to run
  bool FCallSent = false;
  bool FAsked = false;  // the portal replied with its request: its dialog is up to the user
  bool FDone = false;

  mutable std::mutex FAnswerLock;
  TFileChooserAnswer FAnswer;
  bool FFinished = false;
};

TFileChooserRequest::TFileChooserRequest(const TFileChooserQuestion& Question) {
  std::string address = FileChooserBusAddress();
  if (!address.empty()) FWorker = New<TPortalWorker>(std::move(address), Question);
}

TFileChooserRequest::~TFileChooserRequest() {
  if (!FWorker) return;
  FWorker->Abandon();
  Free(FWorker);
}

bool TFileChooserRequest::Finished() const { return !FWorker || FWorker->Finished(); }

TFileChooserAnswer TFileChooserRequest::Answer() const { return FWorker ? FWorker->Answer() : TFileChooserAnswer(); }

void TFileChooserRequest::Abandon() {
  if (FWorker) FWorker->Abandon();
}

std::string SessionBusAddressFrom(const char* SessionBusVariable, const char* RuntimeDirVariable) {
  if (SessionBusVariable) return SessionBusVariable;
  if (!RuntimeDirVariable || !*RuntimeDirVariable) return {};
  const std::string socket = std::string(RuntimeDirVariable) + "/bus";
  if (!IsSocket(socket)) return {};
  gchar* escaped = g_dbus_address_escape_value(socket.c_str());
  const std::string address = std::string("unix:path=") + escaped;
  g_free(escaped);
  return address;
}

std::string FileChooserBusAddress() {
  {
    std::lock_guard<std::mutex> guard(BusOverride().Lock);
    if (!BusOverride().Address.empty()) return BusOverride().Address;
  }
  if (!HasDesktop()) return {};
  return SessionBusAddressFrom(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"));
}

std::string SetFileChooserBus(const std::string& Address) {
  std::lock_guard<std::mutex> guard(BusOverride().Lock);
  std::string previous = std::move(BusOverride().Address);
  BusOverride().Address = Address;
  return previous;
}

DWORD SetPortalCallTimeout(DWORD Ms) { return portalCallTimeout.exchange(Ms); }

std::string LocalPathFromUri(const std::string& Uri) {
  gchar* host = nullptr;
  gchar* path = g_filename_from_uri(Uri.c_str(), &host, nullptr);
  const bool local = path && (!host || g_ascii_strcasecmp(host, "localhost") == 0);
  std::string result = local ? path : "";
  g_free(path);
  g_free(host);
  return result;
}
