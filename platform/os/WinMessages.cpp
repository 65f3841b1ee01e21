// The GUI thread's message queue: sending, posting, retrieval with filters, translation,
// dispatching, quit handling and the thread hooks.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>

#include "platform/os/Backend.h"
#include "platform/os/WinInternal.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

namespace {

// Window filter that selects only messages posted with no window. RetrieveMessage also keeps this
// filter from matching any WM_PAINT, and it turns the filter into a null window when looking for
// timers.
const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(-1);
// Cap on the GUI thread's posted queue and on the cross-thread inbox. Once a queue holds this many
// entries, a post to it fails with FALSE.
constexpr size_t kPostedLimit = 10000;

// Covers both the client-area and the non-client mouse ranges, so hooks see both kinds.
bool IsMouseMessage(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}
bool IsKeyMessage(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }

// A 0/0 filter matches every message. Any other pair is an inclusive range: lo = WM_KEYFIRST with
// hi = WM_KEYLAST passes only key messages.
bool InRange(UINT m, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (m >= lo && m <= hi); }

// A null filter matches every message. The thread-only filter matches only messages without a
// window. Any other filter matches that window and whatever IsChild reports beneath it.
bool MatchesWindow(HWND msgWnd, HWND filter) {
  if (!filter) return true;
  if (filter == kThreadMessagesOnly) return msgWnd == nullptr;
  return msgWnd == filter || IsChild(filter, msgWnd);
}

bool Matches(const MSG& m, HWND wnd, UINT lo, UINT hi) { return MatchesWindow(m.hwnd, wnd) && InRange(m.message, lo, hi); }

// Stamps the current tick count and the last known cursor position, which later become what
// GetMessageTime and GetMessagePos report for this message.
MSG MakeMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m;
  m.hwnd = wnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  m.pt = WinState().CursorPos;
  return m;
}

// The only state touched by more than one thread; every access holds Lock. DrainInbox moves Posts
// and Calls onto the GUI thread's queues, and Signal wakes WaitForInbox when either one grows.
struct TInbox {
  std::mutex Lock;
  std::condition_variable Signal;
  std::vector<MSG> Posts;
  std::vector<std::function<void()>> Calls;
};

// A function-local static, so it is built on first use, even when that use comes from the static
// initializer below.
TInbox& Inbox() {
  static TInbox inbox;
  return inbox;
}

// Captured during static initialization, so the GUI thread is whichever thread ran this
// initializer; IsGuiThread and PostThreadMessage compare against it.
const DWORD kGuiThread = static_cast<DWORD>(gettid());

// Threads hand calls to the GUI thread through the queue's inbox.
const bool kSynchronizeHookInstalled = [] {
  // The hook queues the call under the lock, then notifies outside it. It also wakes the backend,
  // so a GUI thread blocked in WaitForInbox or in Backend().WaitEvents returns. The queued calls
  // later run in DrainInbox in the order they were queued.
  SetSynchronizeHook([](std::function<void()> call) {
    {
      std::lock_guard<std::mutex> guard(Inbox().Lock);
      Inbox().Calls.push_back(std::move(call));
    }
    Inbox().Signal.notify_all();
    Backend().Wake();
  });
  return true;
}();

// Time and cursor position are left unset here; DrainInbox stamps them when the message reaches
// the GUI queue. The window is not checked here either: DrainInbox drops the message if its window
// no longer exists by then.
BOOL PostFromOtherThread(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m;
  m.hwnd = wnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  {
    std::lock_guard<std::mutex> guard(Inbox().Lock);
    if (Inbox().Posts.size() >= kPostedLimit) return FALSE;
    Inbox().Posts.push_back(m);
  }
  Inbox().Signal.notify_all();
  Backend().Wake();
  return TRUE;
}

// Number of hook procs running right now, counting nested calls made through CallNextHookEx. While
// it is above zero, UnhookWindowsHookEx only marks records dead, so the indexes used by
// CallHookFrom stay valid. The outermost guard's destructor then sweeps the dead records out.
int HookCallDepth = 0;

struct THookCallGuard {
  THookCallGuard() { ++HookCallDepth; }
  ~THookCallGuard() {
    if (--HookCallDepth == 0) {
      auto& hooks = WinState().Hooks;
      hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [](const THookRec& h) { return !h.Alive; }), hooks.end());
    }
  }
};

// Runs the first live hook of `id` at or after `start` and returns its result, or 0 when there is
// none. That hook passes the chain on through CallNextHookEx, which comes back here starting after
// its own index. New hooks are inserted at the front, so the newest runs first.
LRESULT CallHookFrom(size_t start, int id, int code, WPARAM wParam, LPARAM lParam) {
  auto& hooks = WinState().Hooks;
  for (size_t i = start; i < hooks.size(); ++i) {
    if (hooks[i].Id != id || !hooks[i].Alive) continue;
    THookCallGuard guard;
    return hooks[i].Proc(code, wParam, lParam);
  }
  return 0;
}

// Mouse and keyboard hooks may discard input: true when the message was eaten.
bool InputEatenByHooks(MSG& m, bool remove) {
  // HC_NOREMOVE tells the hooks the message stays queued because this is a peek; HC_ACTION means
  // it is being taken.
  int code = remove ? HC_ACTION : HC_NOREMOVE;
  if (IsMouseMessage(m.message) && HasHooks(WH_MOUSE)) {
    MOUSEHOOKSTRUCT mh;
    mh.pt = m.pt;
    mh.hwnd = m.hwnd;
    // Client-area mouse messages report HTCLIENT. Non-client ones carry their hit-test code in
    // wParam.
    mh.wHitTestCode = static_cast<UINT>(m.message >= WM_MOUSEFIRST ? HTCLIENT : m.wParam);
    return CallHooks(WH_MOUSE, code, m.message, reinterpret_cast<LPARAM>(&mh)) != 0;
  }
  if (IsKeyMessage(m.message) && HasHooks(WH_KEYBOARD))
    return CallHooks(WH_KEYBOARD, code, m.wParam, m.lParam) != 0;
  return false;
}

// Looks the entry up by sequence number rather than by index, because hook or window procs run
// since the index was taken may have added or removed entries.
void EraseSeq(TMsgQueue& queue, uint64_t seq) {
  auto it = std::find_if(queue.begin(), queue.end(), [&](const TQueuedMsg& q) { return q.Seq == seq; });
  if (it != queue.end()) queue.erase(it);
}

// Routes the raw input at `i` in place; the index of the routed message, or -1 when it is gone.
// Set when the input being routed went through the hooks on the way.
bool InputHookedWhileCooking = false;

long CookAt(TMsgQueue& queue, size_t i) {
  // The sequence number and a copy of the raw message are kept first, because CookInput may
  // reshape the queue and invalidate `i`.
  uint64_t seq = queue[i].Seq;
  const MSG raw = queue[i].Msg;
  MSG m = raw;
  InputHookedWhileCooking = false;
  bool routed = CookInput(m);  // may send messages that change the queue
  const bool hooked = std::exchange(InputHookedWhileCooking, false);
  // The entry is found again by its sequence number. When it has vanished during cooking, the
  // caller rescans from the start.
  auto it = std::find_if(queue.begin(), queue.end(), [&](const TQueuedMsg& q) { return q.Seq == seq; });
  if (it == queue.end()) return -1;
  if (!routed) {
    // Input that reaches no window (a key let go as our window lost the activation, a button let
    // go over another program's window) still moves the key state, or it would stay down.
    queue.erase(it);
    SyncKeyStateFromMessage(raw);
    return -1;
  }
  // The raw entry is replaced by its routed form and marked cooked, so it is never routed twice.
  // Hooked records that the mouse hooks already saw it while it was being routed, so TakeFrom will
  // not pass it through them again.
  it->Msg = m;
  it->Raw = false;
  it->Hooked = hooked;
  return it - queue.begin();
}

// Scans the queue in order, routing raw entries only when the scan reaches them, and returns the
// first match. Whenever an entry disappears, the scan restarts at 0 because indexes may be stale.
// Key state moves only when input is taken or eaten, so a peek without removal leaves key state
// alone.
bool TakeFrom(TMsgQueue& queue, MSG& out, HWND wnd, UINT lo, UINT hi, bool remove, bool input) {
  for (size_t i = 0; i < queue.size();) {
    if (queue[i].Raw) {
      long at = CookAt(queue, i);
      if (at < 0) {
        i = 0;
        continue;
      }
      // This can differ from `i` when cooking inserted messages ahead of the entry.
      i = static_cast<size_t>(at);
    }
    if (!Matches(queue[i].Msg, wnd, lo, hi)) {
      ++i;
      continue;
    }
    MSG m = queue[i].Msg;
    uint64_t seq = queue[i].Seq;
    // Input hooks see an input message each time it matches: with HC_NOREMOVE for a peek, with
    // HC_ACTION when it is taken. The exception is input the hooks already saw while it was being
    // routed.
    if (input && !queue[i].Hooked && InputEatenByHooks(m, remove)) {
      EraseSeq(queue, seq);  // the hook may have changed the queue
      SyncKeyStateFromMessage(m);
      i = 0;
      continue;
    }
    if (remove) {
      EraseSeq(queue, seq);
      if (input) SyncKeyStateFromMessage(m);
    }
    out = m;
    return true;
  }
  return false;
}

// The lookup order is posted, input, posted again, quit, paint, then timers. A quit is therefore
// seen only once nothing is queued, and a paint only once there is also no quit.
bool RetrieveMessage(MSG& out, HWND wnd, UINT lo, UINT hi, bool remove) {
  auto& st = WinState();
  if (TakeFrom(st.Posted, out, wnd, lo, hi, remove, false)) return true;
  if (TakeFrom(st.Input, out, wnd, lo, hi, remove, true)) return true;
  // Input that reached no window may have posted on its way: a move off every window of ours
  // posts the leave of the window it left.
  if (TakeFrom(st.Posted, out, wnd, lo, hi, remove, false)) return true;
  // Quit is a flag rather than a queued entry. A peek without removal leaves it set, so the next
  // retrieval returns it again.
  if (st.QuitPosted && InRange(WM_QUIT, lo, hi)) {
    out = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(st.QuitCode), 0);
    if (remove) st.QuitPosted = false;
    return true;
  }
  HWND paint = nullptr;
  // WM_PAINT is made on demand and never queued, so `remove` has no effect on it. It keeps coming
  // back for a window until that window no longer needs painting.
  if (InRange(WM_PAINT, lo, hi) && wnd != kThreadMessagesOnly && FindPaintWindow(wnd, paint)) {
    out = MakeMessage(paint, WM_PAINT, 0, 0);
    return true;
  }
  return FindDueTimer(wnd == kThreadMessagesOnly ? nullptr : wnd, lo, hi, out, remove);
}

// Pending drawing is shown before blocking, and the wait lasts at most until the next timer is
// due. WaitEvents answers false when nothing could ever wake it, and the loop then throws rather
// than block forever.
void WaitForMore() {
  PresentDirtySurfaces();
  if (!Backend().WaitEvents(MillisecondsToNextTimer()))
    throw EInvalidOperation("The message loop waits for input that can never arrive");
}

}  // namespace

// The flag set here is cleared by CookAt before CookInput runs and read after it. When this runs
// while input is being routed, the routed message is marked Hooked and skips the mouse hooks
// later. The message is copied because InputEatenByHooks takes a non-const reference.
bool MouseDownEatenByHooks(const MSG& m) {
  InputHookedWhileCooking = true;
  MSG hooked = m;
  return InputEatenByHooks(hooked, true);
}

// ---------------------------------------------------------------------------------------------
// Hooks

bool HasHooks(int id) {
  // Dead records do not count, so a hook that unhooked itself while running no longer makes its
  // kind appear installed.
  for (const THookRec& h : WinState().Hooks)
    if (h.Id == id && h.Alive) return true;
  return false;
}

LRESULT CallHooks(int id, int code, WPARAM wParam, LPARAM lParam) { return CallHookFrom(0, id, code, wParam, lParam); }

// Only keyboard, get-message, call-window-proc and mouse hooks are accepted; any other kind, or a
// null proc, gives null. The module and thread arguments are ignored. Handles come from a counter
// advanced by 4 per hook.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD) {
  if (!proc) return nullptr;
  if (idHook != WH_KEYBOARD && idHook != WH_GETMESSAGE && idHook != WH_CALLWNDPROC && idHook != WH_MOUSE) return nullptr;
  auto& st = WinState();
  THookRec rec;
  rec.Handle = reinterpret_cast<HHOOK>(st.NextHook);
  st.NextHook += 4;
  rec.Id = idHook;
  rec.Proc = proc;
  st.Hooks.insert(st.Hooks.begin(), rec);
  return rec.Handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& hooks = WinState().Hooks;
  // Only live records match, so unhooking the same handle a second time answers FALSE.
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const THookRec& h) { return h.Handle == hook && h.Alive; });
  if (it == hooks.end()) return FALSE;
  if (HookCallDepth > 0)
    it->Alive = false;
  else
    hooks.erase(it);
  return TRUE;
}

// The record is found even when it is dead, so a hook that unhooked itself during its call can
// still pass the chain on. An unknown handle gives 0.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto& hooks = WinState().Hooks;
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const THookRec& h) { return h.Handle == hook; });
  if (it == hooks.end()) return 0;
  return CallHookFrom(static_cast<size_t>(it - hooks.begin()) + 1, it->Id, code, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// Sending and posting

LRESULT SendTo(TWindowRec* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND h = w->Handle;
  // The kept reference holds the record alive through the call, even if the window is destroyed
  // during it. The Destroyed checks stop delivery to a window destroyed before its proc runs.
  PWindowRec keep = KeepWindowRec(h);
  if (!keep || keep->Destroyed) return 0;
  if (HasHooks(WH_CALLWNDPROC)) {
    CWPSTRUCT cwp;
    cwp.lParam = lParam;
    cwp.wParam = wParam;
    cwp.message = msg;
    cwp.hwnd = h;
    CallHooks(WH_CALLWNDPROC, HC_ACTION, TRUE, reinterpret_cast<LPARAM>(&cwp));  // sent by this thread
    if (keep->Destroyed) return 0;
  }
  // A one-shot answer stored by SuppressNextMessage is returned in place of calling the proc, and
  // it is cleared on first use. A SuppressedMessage of 0 means none is pending.
  if (keep->SuppressedMessage && keep->SuppressedMessage == msg) {
    keep->SuppressedMessage = 0;
    return keep->SuppressedResult;
  }
  auto& st = WinState();
  // Raises SendDepth for the call's duration and lowers it again even when the proc throws.
  struct TDepth {
    int& d;
    explicit TDepth(int& v) : d(v) { ++d; }
    ~TDepth() { --d; }
  } depth(st.SendDepth);
  return CallWindowProc(keep->Proc, h, msg, wParam, lParam);
}

LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Top-level handles are collected first, and each one is looked up again before sending, because
  // procs may create or destroy windows during the broadcast. A broadcast always answers 0.
  if (wnd == HWND_BROADCAST) {
    std::vector<HWND> tops;
    for (TWindowRec* t : WinState().TopLevels) tops.push_back(t->Handle);
    for (HWND h : tops)
      if (TWindowRec* t = FindWindowRec(h)) SendTo(t, msg, wParam, lParam);
    return 0;
  }
  TWindowRec* w = FindWindowRec(wnd);
  return w ? SendTo(w, msg, wParam, lParam) : 0;
}

BOOL SuppressNextMessage(HWND wnd, UINT msg, LRESULT result) {
  TWindowRec* w = FindWindowRec(wnd);
  // 0 is refused because a SuppressedMessage of 0 means nothing is suppressed. A new call replaces
  // any answer still pending for that window.
  if (!w || !msg) return FALSE;
  w->SuppressedMessage = msg;
  w->SuppressedResult = result;
  return TRUE;
}

// The message is delivered at once through SendMessage, and its result is dropped.
BOOL SendNotifyMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (wnd != HWND_BROADCAST && !FindWindowRec(wnd)) return FALSE;
  SendMessage(wnd, msg, wParam, lParam);
  return TRUE;
}

BOOL PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Posts from other threads go through the inbox. A null window makes a thread message, and any
  // other window must exist.
  if (!IsGuiThread()) return PostFromOtherThread(wnd, msg, wParam, lParam);
  auto& st = WinState();
  if (st.Posted.size() >= kPostedLimit) return FALSE;  // a runaway poster cannot exhaust memory
  if (wnd == HWND_BROADCAST) {
    // The limit is checked once, before any copy is queued; each top-level window gets its own
    // copy.
    for (TWindowRec* t : st.TopLevels) QueueMessage(st.Posted, MakeMessage(t->Handle, msg, wParam, lParam));
    return TRUE;
  }
  if (wnd && !FindWindowRec(wnd)) return FALSE;
  QueueMessage(st.Posted, MakeMessage(wnd, msg, wParam, lParam));
  return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Thread messages can only go to the GUI thread; any other id fails.
  if (threadId != kGuiThread) return FALSE;
  return PostMessage(nullptr, msg, wParam, lParam);
}

bool IsGuiThread() { return static_cast<DWORD>(gettid()) == kGuiThread; }

// Both lists are swapped out under the lock and then handled without it, so calls that post or
// synchronize again can take the lock without blocking. Posts are queued before the calls run, and
// they skip kPostedLimit at this point. Each post is stamped with the time it arrived.
void DrainInbox() {
  std::vector<MSG> posts;
  std::vector<std::function<void()>> calls;
  {
    std::lock_guard<std::mutex> guard(Inbox().Lock);
    posts.swap(Inbox().Posts);
    calls.swap(Inbox().Calls);
  }
  DWORD now = GetTickCount();
  for (MSG& m : posts) {
    if (m.hwnd && m.hwnd != HWND_BROADCAST && !FindWindowRec(m.hwnd)) continue;  // gone meanwhile
    m.time = now;
    m.pt = WinState().CursorPos;
    QueueMessage(WinState().Posted, m);
  }
  for (auto& call : calls) call();
}

// Answers true when something arrived within realMs and false on timeout. The predicate covers
// spurious wakeups and returns at once if work is already waiting.
bool WaitForInbox(DWORD realMs) {
  std::unique_lock<std::mutex> lock(Inbox().Lock);
  return Inbox().Signal.wait_for(lock, std::chrono::milliseconds(realMs),
                                 [] { return !Inbox().Posts.empty() || !Inbox().Calls.empty(); });
}

// Only sets a flag. Repeated calls leave a single pending quit carrying the last exit code.
void PostQuitMessage(int exitCode) {
  auto& st = WinState();
  st.QuitPosted = true;
  st.QuitCode = exitCode;
}

void QueueMessage(TMsgQueue& queue, const MSG& msg, bool front) {
  // Every entry gets a new, increasing sequence number, which EraseSeq and CookAt use to find it
  // again after the queue changes. `front` lets a translated character be retrieved before
  // anything else already posted.
  TQueuedMsg q{msg, WinState().NextSeq++};
  if (front)
    queue.push_front(q);
  else
    queue.push_back(q);
}

// Drops both posted and input entries addressed to the window; messages still waiting in the
// cross-thread inbox are untouched.
void RemoveWindowMessages(HWND wnd) {
  auto& st = WinState();
  for (TMsgQueue* q : {&st.Posted, &st.Input})
    q->erase(std::remove_if(q->begin(), q->end(), [&](const TQueuedMsg& m) { return m.Msg.hwnd == wnd; }), q->end());
}

void PostRawInput(const MSG& raw) {
  auto& input = WinState().Input;
  // Mouse moves merge into one, as on the platform.
  if (raw.message == WM_MOUSEMOVE && !input.empty() && input.back().Raw && input.back().Msg.message == WM_MOUSEMOVE) {
    input.back().Msg = raw;
    return;
  }
  QueueMessage(input, raw);
  input.back().Raw = true;
}

DWORD MessageTime() { return WinState().Last.time; }

// ---------------------------------------------------------------------------------------------
// Retrieval

BOOL PeekMessage(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  // A null output or a filter naming a window that no longer exists fails at once. Calls from
  // other threads fail too, since the queues are the GUI thread's.
  if (!msg) return FALSE;
  if (wnd && wnd != kThreadMessagesOnly && !FindWindowRec(wnd)) return FALSE;
  if (!IsGuiThread()) return FALSE;
  // Every peek first pumps backend events, brings in cross-thread posts and calls, and updates
  // input timers, so retrieval sees everything that has happened so far.
  Backend().PollEvents();
  DrainInbox();
  UpdateInputTimers(GetTickCount());
  bool remove = (removeFlags & PM_REMOVE) != 0;
  MSG m;
  if (!RetrieveMessage(m, wnd, filterMin, filterMax, remove)) {
    PresentDirtySurfaces();
    return FALSE;
  }
  auto& st = WinState();
  // Last is stored before the get-message hook runs. A hook that edits the message changes what
  // the caller receives, but not what GetMessageTime and GetMessagePos report.
  st.Last = m;
  if (HasHooks(WH_GETMESSAGE)) CallHooks(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&m));
  *msg = m;
  return TRUE;
}

BOOL GetMessage(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax) {
  // A filter window destroyed before or between waits makes the call answer -1 instead of waiting
  // forever.
  auto gone = [wnd] { return wnd && wnd != kThreadMessagesOnly && !FindWindowRec(wnd); };
  if (!msg || gone()) return -1;
  while (!PeekMessage(msg, wnd, filterMin, filterMax, PM_REMOVE)) {
    if (gone()) return -1;
    WaitForMore();
  }
  // FALSE only for WM_QUIT, which ends the caller's loop; any other message gives TRUE.
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WaitMessage() {
  MSG m;
  // Answers at once when anything is retrievable, without removing it; otherwise it waits once for
  // more.
  if (PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
  WaitForMore();
  return TRUE;
}

// Key messages answer TRUE whether or not they make a character, as on the platform.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message < WM_KEYDOWN || msg->message > WM_SYSKEYUP || msg->message == WM_CHAR ||
      msg->message == WM_DEADCHAR)
    return FALSE;
  BYTE ch = 0;
  // Only down messages can produce a character. Up messages, and keys that CharFromKey maps to
  // nothing, still answer TRUE.
  if ((msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) ||
      !CharFromKey(static_cast<BYTE>(msg->wParam), msg->lParam, ch))
    return TRUE;
  MSG c = *msg;
  c.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  c.wParam = ch;
  // Queued at the front, so the character is the next posted message retrieved. A WM_SYSKEYDOWN
  // becomes WM_SYSCHAR.
  QueueMessage(WinState().Posted, c, true);
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // A WM_TIMER carrying a proc in lParam calls that proc directly, but only if the timer still
  // exists. The proc's last argument is the current tick count.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    if (!TimerExists(msg->hwnd, msg->wParam, proc)) return 0;
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  TWindowRec* w = FindWindowRec(msg->hwnd);
  if (!w) return 0;
  // InternalPaint is cleared before the proc runs, so an internal-paint request is answered once.
  if (msg->message == WM_PAINT) w->InternalPaint = false;
  PWindowRec keep = KeepWindowRec(msg->hwnd);
  return CallWindowProc(keep->Proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT CallWindowProc(WNDPROC proc, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(wnd, msg, wParam, lParam) : 0;
}

// Every send here is a direct call on the same thread, so this answers FALSE.
BOOL InSendMessage() { return FALSE; }

DWORD GetMessageTime() { return WinState().Last.time; }

DWORD GetMessagePos() {
  const POINT& p = WinState().Last.pt;
  // x goes in the low word and y in the high word, each cut to 16 bits: (-1, 2) gives 0x0002FFFF.
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.X), static_cast<WORD>(p.Y)));
}

DWORD GetQueueStatus(UINT) {
  auto& st = WinState();
  // Returns the count of posted and input entries; the flags argument is not read.
  return static_cast<DWORD>(st.Posted.size() + st.Input.size());
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(gettid()); }

DWORD GetWindowThreadProcessId(HWND wnd, DWORD* processId) {
  // Answers 0 off the GUI thread or for an unknown window. Otherwise it gives the GUI thread's id,
  // and fills in the process id when asked.
  if (!IsGuiThread() || !FindWindowRec(wnd)) return 0;
  if (processId) *processId = static_cast<DWORD>(getpid());
  return kGuiThread;
}

UINT RegisterWindowMessage(LPCSTR name) {
  if (!name || !*name) return 0;
  auto& st = WinState();
  // Names are compared after UpperCase, so "Foo" and "FOO" get the same number.
  String key = UpperCase(name);
  auto it = st.RegisteredMessages.find(key);
  if (it != st.RegisteredMessages.end()) return it->second;
  // Numbers are handed out in sequence while they stay at or below 0xFFFF; after that, new names
  // get 0. A name already registered keeps its number.
  if (st.NextRegisteredMessage > 0xFFFF) return 0;
  return st.RegisteredMessages[key] = st.NextRegisteredMessage++;
}
