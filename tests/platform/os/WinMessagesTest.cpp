// The message queue: send versus post, filters, translation, quit and nested loops, and hooks.
#include "WinTestSupport.h"

#include "platform/rtl/SysUtils.h"

namespace {

// Fixture for the queue tests; every test starts from its own windows, made with Top and Child,
// and reads what they received from MsgLog.
class WinMessagesTest : public TWinTest {
 protected:
  void SetUp() override {
    TWinTest::SetUp();
    Hooked().clear();
  }
  // The vector is a function-local static, so it outlives each test; SetUp clears it so no entries
  // carry over from one test to the next.
  static std::vector<std::string>& Hooked() {
    static std::vector<std::string> h;
    return h;
  }
};

// Posts go to the queue, but the send reaches the procedure before returning. Only the pump then
// delivers the posts, oldest first.
TEST_F(WinMessagesTest, SentMessagesRunAtOncePostedOnesWaitForTheLoopInOrder) {
  HWND w = Top(0, 0, 10, 10);
  MsgLog().clear();
  PostMessage(w, WM_USER + 1, 1, 0);
  PostMessage(w, WM_USER + 2, 2, 0);
  // No handler is installed here, so the procedure's default answer for a user message is 0.
  EXPECT_EQ(SendMessage(w, WM_USER + 3, 3, 0), 0);
  EXPECT_EQ(Names(w), (TStrings{"USER+3"}));
  Pump();
  // The list leaves out the paint messages the pump also delivers, so only the three user messages
  // are compared.
  EXPECT_EQ(Names(w, {WM_PAINT, WM_NCPAINT, WM_ERASEBKGND}), (TStrings{"USER+3", "USER+1", "USER+2"}));
  // WM_USER is 0x0400, so the first user message is 1024 + 1.
  EXPECT_EQ(WM_USER + 1, 1025u);
}

TEST_F(WinMessagesTest, SendMessageIsReentrantAndReturnsTheProceduresResult) {
  HWND w = Top(0, 0, 10, 10);
  // The handler calls SendMessage on the same window from inside itself, so each nested send runs
  // to the end before the outer one resumes.
  MsgHandler() = [](HWND h, UINT msg, WPARAM wp, LPARAM, LRESULT& r) {
    if (msg != WM_USER) return false;
    // Traced for 5: 5*4*3*2*1*1, where wp 0 returns 1 and ends the recursion, giving 120.
    r = wp == 0 ? 1 : static_cast<LRESULT>(wp) * SendMessage(h, WM_USER, wp - 1, 0);
    return true;
  };
  EXPECT_EQ(SendMessage(w, WM_USER, 5, 0), 120);
}

TEST_F(WinMessagesTest, PeekFiltersByWindowAndRangeAndCanLeaveTheMessage) {
  HWND a = Top(0, 0, 10, 10);
  HWND b = Top(0, 0, 10, 10);
  HWND ac = Child(a, 0, 0, 5, 5);
  // Pumping first empties the queue of the messages that creating the windows left behind, so only
  // the four posts below remain.
  Pump();
  PostMessage(b, WM_USER + 1, 0, 0);
  PostMessage(ac, WM_USER + 2, 0, 0);
  PostMessage(a, WM_USER + 3, 0, 0);
  PostThreadMessage(GetCurrentThreadId(), WM_USER + 4, 0, 0);
  MSG m;
  // Queue order is b, ac, a, thread. A filter on a skips b's message and matches the child ac.
  // PM_NOREMOVE leaves that message queued for the later peeks.
  ASSERT_TRUE(PeekMessage(&m, a, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.hwnd, ac) << "a window filter takes its children's messages too";
  ASSERT_TRUE(PeekMessage(&m, a, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 3);
  // A window filter of -1 matches only thread messages, those whose hwnd is null.
  ASSERT_TRUE(PeekMessage(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 4);
  EXPECT_EQ(m.hwnd, nullptr);
  // With a's message and the thread message removed, a null filter returns the two left in post
  // order: b's USER+1, then ac's USER+2.
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 2);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  // A null MSG pointer is refused rather than written through.
  EXPECT_FALSE(PeekMessage(nullptr, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WinMessagesTest, QueuedMessagesOfADestroyedWindowAreDropped) {
  HWND w = Top(0, 0, 10, 10);
  PostMessage(w, WM_USER, 0, 0);
  DestroyWindow(w);
  MSG m;
  // Destroying the window removes its queued post, so nothing in the WM_USER range is left.
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(DispatchMessage(&m), 0);
}

// Each key's down, char and up come before the next key's messages. Shift (16) wraps 'A' (65), and
// its char is upper case. Return (13) gives the char '\r'.
TEST_F(WinMessagesTest, KeyDownIsFollowedByItsCharacterBeforeLaterInput) {
  HWND w = Top(0, 0, 10, 10);
  Pump();
  MsgLog().clear();
  Headless::PressKey('A', ksShift);
  Headless::PressKey('1');
  Press(VK_RETURN);
  std::vector<std::string> got;
  for (const TLoggedMsg& m : MsgLog())
    if (m.Msg == WM_KEYDOWN || m.Msg == WM_CHAR || m.Msg == WM_KEYUP)
      got.push_back(MsgName(m.Msg) + (m.Msg == WM_CHAR ? std::string(1, static_cast<char>(m.W)) : std::to_string(m.W)));
  EXPECT_EQ(got, (TStrings{"KEYDOWN16", "KEYDOWN65", "CHARA", "KEYUP65", "KEYUP16", "KEYDOWN49", "CHAR1", "KEYUP49",
                           "KEYDOWN13", "CHAR\r", "KEYUP13"}));
  (void)w;
}

// The clock advances only to the next due timer. Three ticks of 250 give exactly 750. The third
// tick posts a quit with code 7, which makes GetMessage return false with the message set to
// WM_QUIT.
TEST_F(WinMessagesTest, GetMessageEndsOnQuitAndWaitsOnTimersUnderTheFakeClock) {
  HWND w = Top(0, 0, 10, 10);
  SetTimer(w, 1, 250, nullptr);
  DWORD start = GetTickCount();
  int ticks = 0;
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) {
    if (m.message == WM_TIMER && ++ticks == 3) PostQuitMessage(7);
    DispatchMessage(&m);
  }
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_EQ(GetTickCount() - start, 750u);
}

// With no timer and an empty queue nothing could ever arrive, so GetMessage raises instead of
// blocking forever.
TEST_F(WinMessagesTest, GetMessageWithNothingToWaitForRaisesInsteadOfHanging) {
  Top(0, 0, 10, 10);
  Pump();
  MSG m;
  EXPECT_THROW(GetMessage(&m, nullptr, 0, 0), EInvalidOperation);
}

// A modal loop in the style of the popups: it pumps until its window goes away and passes a
// quit request on to the outer loop by posting it again.
bool RunModalLoop(HWND modal) {
  MSG m;
  while (IsWindow(modal)) {
    // A false return means WM_QUIT was removed from the queue. Reposting it with the same code
    // lets the outer loop end as well.
    if (!GetMessage(&m, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(m.wParam));
      return false;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  // True only when the modal window went away before any quit arrived.
  return true;
}

TEST_F(WinMessagesTest, NestedModalLoopsEndOnQuitRepostedToTheOuterLoop) {
  HWND main = Top(0, 0, 100, 100);
  HWND popup = Top(10, 10, 50, 50);
  std::vector<std::string> steps;
  // The idle handler runs when the queue is empty. The first idle posts to the popup, which is
  // dispatched. The second posts the quit, so the trace holds exactly two idles.
  Headless::SetIdleHandler([&] {
    steps.push_back("idle");
    if (steps.size() == 1) PostMessage(popup, WM_USER + 1, 0, 0);
    if (steps.size() == 2) PostQuitMessage(3);
  });
  EXPECT_FALSE(RunModalLoop(popup));
  steps.push_back("inner ended");
  MSG m;
  // The outer loop receives the quit reposted by RunModalLoop, code 3 intact.
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(steps, (TStrings{"idle", "idle", "inner ended"}));
  EXPECT_EQ(Count(WM_USER + 1, popup), 1);
  EXPECT_TRUE(IsWindow(main));
}

TEST_F(WinMessagesTest, ModalLoopEndsWhenItsWindowCloses) {
  Top(0, 0, 100, 100);
  HWND popup = Top(10, 10, 50, 50);
  // The posted WM_CLOSE destroys the popup, IsWindow turns false and the loop returns true.
  Headless::SetIdleHandler([&] { PostMessage(popup, WM_CLOSE, 0, 0); });
  EXPECT_TRUE(RunModalLoop(popup));
  EXPECT_FALSE(IsWindow(popup));
}

LRESULT CALLBACK_GetMessage(int code, WPARAM wp, LPARAM lp);
// Global so the callback can hand it to CallNextHookEx.
HHOOK gGetMessageHook = nullptr;

LRESULT CALLBACK_GetMessage(int code, WPARAM wp, LPARAM lp) {
  auto* m = reinterpret_cast<MSG*>(lp);
  // wp is PM_REMOVE only when the message is being taken off the queue. Rewriting it to WM_NULL
  // there changes what DispatchMessage delivers.
  if (code == HC_ACTION && wp == PM_REMOVE && m->message == WM_USER + 2) m->message = WM_NULL;  // eaten
  return CallNextHookEx(gGetMessageHook, code, wp, lp);
}

TEST_F(WinMessagesTest, GetMessageHookSeesAndEatsPostedMessages) {
  HWND w = Top(0, 0, 10, 10);
  Pump();
  // Hook on this thread only, with no module.
  gGetMessageHook = SetWindowsHookEx(WH_GETMESSAGE, CALLBACK_GetMessage, nullptr, GetCurrentThreadId());
  ASSERT_NE(gGetMessageHook, nullptr);
  MsgLog().clear();
  PostMessage(w, WM_USER + 1, 0, 0);
  PostMessage(w, WM_USER + 2, 0, 0);
  Pump();
  EXPECT_EQ(Names(w), (TStrings{"USER+1", "NULL"})) << "an eaten message arrives as WM_NULL";
  EXPECT_TRUE(UnhookWindowsHookEx(gGetMessageHook));
  // The handle is no longer registered, so a second unhook fails.
  EXPECT_FALSE(UnhookWindowsHookEx(gGetMessageHook));
  // With the hook gone, USER+2 reaches the window unchanged.
  PostMessage(w, WM_USER + 2, 0, 0);
  Pump();
  EXPECT_EQ(Names(w), (TStrings{"USER+1", "NULL", "USER+2"}));
}

HHOOK gFirst = nullptr, gSecond = nullptr;
std::vector<std::string>* gHookTrace = nullptr;

LRESULT FirstCallWndProc(int code, WPARAM wp, LPARAM lp) {
  auto* c = reinterpret_cast<CWPSTRUCT*>(lp);
  if (c->message == WM_USER) gHookTrace->push_back("first");
  return CallNextHookEx(gFirst, code, wp, lp);
}

// Removes itself on the first WM_USER it sees, so later sends pass only through the first hook.
LRESULT SecondCallWndProc(int code, WPARAM wp, LPARAM lp) {
  auto* c = reinterpret_cast<CWPSTRUCT*>(lp);
  if (c->message == WM_USER) {
    gHookTrace->push_back("second");
    UnhookWindowsHookEx(gSecond);  // unhooking inside the chain is safe
  }
  return CallNextHookEx(gSecond, code, wp, lp);
}

TEST_F(WinMessagesTest, CallWndProcHooksRunNewestFirstBeforeTheProcedure) {
  HWND w = Top(0, 0, 10, 10);
  std::vector<std::string> trace;
  gHookTrace = &trace;
  gFirst = SetWindowsHookEx(WH_CALLWNDPROC, FirstCallWndProc, nullptr, 0);
  gSecond = SetWindowsHookEx(WH_CALLWNDPROC, SecondCallWndProc, nullptr, 0);
  MsgHandler() = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_USER) trace.push_back("proc");
    return false;
  };
  SendMessage(w, WM_USER, 0, 0);
  SendMessage(w, WM_USER, 0, 0);
  // The first send runs second, first and the procedure, newest hook first. The second send runs
  // without the removed hook.
  EXPECT_EQ(trace, (TStrings{"second", "first", "proc", "first", "proc"}));
  PostMessage(w, WM_USER, 0, 0);
  Pump();
  // The posted WM_USER adds only "proc", giving 5 + 1 = 6 entries.
  EXPECT_EQ(trace.size(), 6u) << "posted messages do not pass the send hooks";
  UnhookWindowsHookEx(gFirst);
  // A null procedure and an unknown hook id 99 are both refused with a null handle.
  EXPECT_EQ(SetWindowsHookEx(WH_CALLWNDPROC, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(SetWindowsHookEx(99, FirstCallWndProc, nullptr, 0), nullptr);
}

std::vector<std::string>* gInputTrace = nullptr;

// Every mouse event is logged with its x. A nonzero return discards only the right-button
// messages.
LRESULT EatRightClicks(int code, WPARAM wp, LPARAM lp) {
  auto* mh = reinterpret_cast<MOUSEHOOKSTRUCT*>(lp);
  if (code == HC_ACTION) gInputTrace->push_back("mouse " + MsgName(static_cast<UINT>(wp)) + " " + std::to_string(mh->pt.X));
  return wp == WM_RBUTTONDOWN || wp == WM_RBUTTONUP ? 1 : 0;
}

LRESULT EatEscape(int code, WPARAM wp, LPARAM lp) {
  // KF_UP_BIT set in lp marks the release. Escape is discarded on both press and release.
  if (code == HC_ACTION) gInputTrace->push_back("key " + std::to_string(wp) + ((lp & KF_UP_BIT) ? " up" : " down"));
  return wp == VK_ESCAPE ? 1 : 0;
}

TEST_F(WinMessagesTest, MouseAndKeyboardHooksSeeInputAndCanDiscardIt) {
  HWND w = Top(0, 0, 100, 100);
  Pump();
  std::vector<std::string> trace;
  gInputTrace = &trace;
  HHOOK mouse = SetWindowsHookEx(WH_MOUSE, EatRightClicks, nullptr, 0);
  HHOOK keys = SetWindowsHookEx(WH_KEYBOARD, EatEscape, nullptr, 0);
  MsgLog().clear();
  // The third argument picks the button, 1 giving the right-button messages in the trace. Only the
  // first click moves the pointer, so one MOUSEMOVE appears.
  Headless::Click(20, 30, 1);
  Headless::Click(20, 30, 0);
  Headless::PressKey(VK_ESCAPE);
  Press(VK_SPACE);
  // What the hooks discarded never reaches the window: only the left click and Space arrive.
  EXPECT_EQ(Only({WM_RBUTTONDOWN, WM_RBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_KEYUP, WM_CHAR}),
            (TStrings{"LBUTTONDOWN", "LBUTTONUP", "KEYDOWN", "CHAR", "KEYUP"}));
  EXPECT_EQ(trace, (TStrings{"mouse MOUSEMOVE 20", "mouse RBUTTONDOWN 20", "mouse RBUTTONUP 20", "mouse LBUTTONDOWN 20",
                             "mouse LBUTTONUP 20", "key 27 down", "key 27 up", "key 32 down", "key 32 up"}));
  UnhookWindowsHookEx(mouse);
  UnhookWindowsHookEx(keys);
  (void)w;
}

TEST_F(WinMessagesTest, TimerProceduresAndThreadTimersRunThroughDispatch) {
  static std::vector<UINT_PTR> fired;
  fired.clear();
  HWND w = Top(0, 0, 10, 10);
  Pump();
  // A lambda without captures converts to a TIMERPROC; fired is static for that reason.
  TIMERPROC proc = [](HWND, UINT, UINT_PTR id, DWORD) { fired.push_back(id); };
  UINT_PTR thread = SetTimer(nullptr, 0, 100, proc);
  ASSERT_NE(thread, 0u);
  EXPECT_EQ(SetTimer(w, 5, 40, nullptr), 5u);
  MsgLog().clear();
  // At 99 ms the 40 ms window timer is due twice, yet only one WM_TIMER is queued. The 100 ms
  // thread timer is not yet due.
  Headless::AdvanceClock(99);
  Pump();
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(Count(WM_TIMER, w), 1) << "one WM_TIMER however late the loop is";
  Headless::AdvanceClock(1);
  Pump();
  EXPECT_EQ(fired, (std::vector<UINT_PTR>{thread}));
  EXPECT_TRUE(KillTimer(nullptr, thread));
  EXPECT_FALSE(KillTimer(nullptr, thread));
  // Reusing id 5 replaces the 40 ms period with 1000, so 500 ms later nothing has fired and after
  // 1000 the count reaches 2.
  EXPECT_EQ(SetTimer(w, 5, 1000, nullptr), 5u) << "setting again replaces the timer";
  Headless::AdvanceClock(500);
  Pump();
  EXPECT_EQ(Count(WM_TIMER, w), 1);
  Headless::AdvanceClock(500);
  Pump();
  EXPECT_EQ(Count(WM_TIMER, w), 2);
  // Destroying the window drops its timer and the thread timer is already killed, so 5000 more ms
  // add nothing.
  DestroyWindow(w);
  Headless::AdvanceClock(5000);
  Pump();
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(WinMessagesTest, BroadcastReachesEveryTopLevelWindow) {
  HWND a = Top(0, 0, 10, 10);
  HWND b = Top(0, 0, 10, 10, WS_POPUP);
  Child(a, 0, 0, 5, 5);
  MsgLog().clear();
  // Each broadcast reaches both top-level windows, b before a. The child receives none.
  BroadcastSettingChange(0, "intl");
  BroadcastSysColorChange();
  BroadcastThemeChange();
  EXPECT_EQ(Only({WM_SETTINGCHANGE, WM_SYSCOLORCHANGE, WM_THEMECHANGED}, {{a, "a"}, {b, "b"}}),
            (TStrings{"b:SETTINGCHANGE", "a:SETTINGCHANGE", "b:SYSCOLORCHANGE", "a:SYSCOLORCHANGE", "b:THEMECHANGED",
                      "a:THEMECHANGED"}));
  // For WM_SETTINGCHANGE, L carries the section name passed to the broadcast.
  EXPECT_STREQ(reinterpret_cast<const char*>(Last(WM_SETTINGCHANGE, a)->L), "intl");
  // Registration ignores case, and registered ids start at 0xC000.
  EXPECT_EQ(RegisterWindowMessage("QJ.Msg"), RegisterWindowMessage("qj.msg"));
  EXPECT_GE(RegisterWindowMessage("QJ.Msg"), 0xC000u);
}

}  // namespace

#include <thread>

#include "platform/rtl/Threads.h"

namespace {

class WinThreadMessagesTest : public TWinTest {};

TEST_F(WinThreadMessagesTest, OtherThreadsPostAndSynchronizeThroughTheQueue) {
  HWND w = Top(0, 0, 10, 10);
  Pump();
  Headless::SetThreadWait(5000);
  MsgLog().clear();
  bool ranOnGui = false;
  DWORD gui = GetCurrentThreadId();
  EXPECT_EQ(GetWindowThreadProcessId(w, nullptr), gui);
  std::thread worker([&] {
    EXPECT_TRUE(PostMessage(w, WM_USER + 1, 42, 0));
    // The worker has no message queue, so posting to its own thread id fails.
    EXPECT_FALSE(PostThreadMessage(GetCurrentThreadId(), WM_USER, 0, 0)) << "this thread has no queue";
    // Synchronize returns only after the GUI loop below has run the call on its own thread.
    TThread::Synchronize(nullptr, [&] { ranOnGui = GetCurrentThreadId() == gui; });
    PostMessage(w, WM_USER + 2, 0, 0);
  });
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) {
    DispatchMessage(&m);
    // No quit is ever posted, so the loop ends on the worker's last post and joins after that.
    if (m.message == WM_USER + 2) break;
  }
  worker.join();
  EXPECT_EQ(Names(w), (TStrings{"USER+1", "USER+2"}));
  EXPECT_EQ(Last(WM_USER + 1, w)->W, 42u);
  EXPECT_TRUE(ranOnGui);
}

}  // namespace
