// Menus: the item model, pop-up menus driven by injected keys and mouse (also a context menu a
// held Shift+F10 opens), sub-menus, the menu bar entered with Alt, F10, mnemonics and clicks, the
// items the pointer and the keyboard light, the leave of the window the pointer rests on as it
// reaches a menu the keyboard opened, owner-drawn items and accelerator tables.

#include "platform/os/Gdi.h"
#include "platform/os/WinMenus.h"
#include "tests/platform/os/WinTestSupport.h"
#include "support/CaseNames.h"
#include "support/PixelProbe.h"

namespace {

enum : UINT { idNew = 101, idOpen = 102, idSave = 103, idExit = 104, idOne = 201, idTwo = 202, idClose = 203 };

// Base fixture shared by every test below. Owner is a visible top-level window at (100,100), 400
// by 300, and each test's menus report to it. Menus are either tracked against it or attached to
// it as its bar.
class WinMenuTest : public TWinTest {
 protected:
  void SetUp() override {
    TWinTest::SetUp();
    Owner = Top(100, 100, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The owner is made active and focused before any key is injected, because the keyboard cases
    // expect their queued keys to land in the menu loop this window runs.
    SetActiveWindow(Owner);
    SetFocus(Owner);
    // The log is cleared after setup so that Count and Last only see messages that the test itself
    // caused.
    MsgLog().clear();
  }
  void TearDown() override {
    TWinTest::TearDown();
  }

  // File-like pop-up: New, Open, separator, Save (disabled), Exit.
  static HMENU FilePopup() {
    // Positions are 0 New, 1 Open, 2 separator, 3 Save (grayed), 4 Exit, with mnemonics N, O, S
    // and X. The caller owns the handle and must destroy it.
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, idNew, "&New");
    AppendMenu(m, MF_STRING, idOpen, "&Open...");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    // Text after the tab is the accelerator column, so Caption later stops at the tab.
    AppendMenu(m, MF_STRING | MF_GRAYED, idSave, "&Save\tCtrl+S");
    AppendMenu(m, MF_STRING, idExit, "E&xit");
    return m;
  }

  // A pop-up with a sub-menu: Recent > (One, Two), Close.
  static HMENU NestedPopup(HMENU& recent) {
    // The sub-menu goes out through the reference so tests can reach its items. Positions in the
    // result are 0 Recent and 1 Close, and destroying the result destroys recent with it.
    recent = CreatePopupMenu();
    AppendMenu(recent, MF_STRING, idOne, "&One");
    AppendMenu(recent, MF_STRING, idTwo, "&Two");
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "&Recent");
    AppendMenu(m, MF_STRING, idClose, "&Close");
    return m;
  }


  // Pass bar as null for pop-up items and as the owner window for items of a window's bar. The
  // expectation fails if the item is not showing, because GetMenuItemRect then returns false.
  static TPoint ItemCentre(HMENU menu, UINT pos, HWND bar = nullptr) {
    RECT r;
    EXPECT_TRUE(GetMenuItemRect(bar, menu, pos, &r)) << "item " << pos << " is not on screen";
    return RectCentre(r);
  }

  // Button 0 is the left button and 1 is the right one, as the TPM_RIGHTBUTTON case relies on.
  static void ClickAt(TPoint p, int button = 0) { Headless::Click(p.X, p.Y, button); }

  // Opens the menu at screen point (150,150) and blocks until it closes. With TPM_RETURNCMD it
  // returns the chosen id, or 0 on cancel. Its input must therefore be queued beforehand or
  // scheduled with RunWhenIdle or OnceIdle.
  UINT Track(HMENU menu, UINT flags = TPM_RETURNCMD) { return static_cast<UINT>(TrackPopupMenuEx(menu, flags, 150, 150, Owner, nullptr)); }

  // Returns the latest WM_COMMAND logged for Owner, or nullptr if there is none.
  const TLoggedMsg* Command() { return Last(WM_COMMAND, Owner); }

  HWND Owner = nullptr;
};

// ------------------------------------------------------------------ the item model

TEST_F(WinMenuTest, ItemsAreAddedChangedAndFoundByCommandOrPosition) {
  HMENU recent = nullptr;
  HMENU m = NestedPopup(recent);
  // Found by command: Save goes before Close, giving [Recent, Save, Close].
  EXPECT_TRUE(InsertMenu(m, idClose, MF_BYCOMMAND | MF_STRING, idSave, "&Save"));
  // The separator at position 0 gives [separator, Recent, Save, Close], so there are four items.
  EXPECT_TRUE(InsertMenu(m, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
  ASSERT_EQ(GetMenuItemCount(m), 4);
  EXPECT_EQ(GetMenuItemID(m, 2), static_cast<UINT>(idSave));
  EXPECT_EQ(GetMenuItemID(m, 1), static_cast<UINT>(-1)) << "a sub-menu item has no command id";
  EXPECT_EQ(GetSubMenu(m, 1), recent);
  // A sub-menu item's state carries MF_POPUP plus its sub-menu's item count in the high byte. Here
  // two items give 2 << 8 = 0x200.
  EXPECT_EQ(GetMenuState(m, 1, MF_BYPOSITION), MF_POPUP | (2u << 8));
  EXPECT_EQ(GetMenuState(m, 0, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);

  // Commands are found inside sub-menus too.
  EXPECT_EQ(CheckMenuItem(m, idTwo, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(m, idTwo, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  // EnableMenuItem also returns the previous state, so the second call reports MF_GRAYED.
  EXPECT_EQ(EnableMenuItem(m, idOne, MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
  EXPECT_EQ(GetMenuState(recent, 0, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(m, idOne, MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
  // Positions 0 to 1 form the group. Position 1 is checked and the other positions are cleared.
  EXPECT_TRUE(CheckMenuRadioItem(recent, 0, 1, 1, MF_BYPOSITION));
  EXPECT_EQ(GetMenuState(recent, 1, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(GetMenuState(recent, 0, MF_BYPOSITION) & MF_CHECKED, 0u);

  char text[32];
  // The count excludes the terminator and includes the ampersand, so "&Save" gives 5.
  EXPECT_EQ(GetMenuString(m, idSave, text, sizeof text, MF_BYCOMMAND), 5);
  EXPECT_STREQ(text, "&Save");
  EXPECT_TRUE(ModifyMenu(m, idSave, MF_BYCOMMAND | MF_STRING | MF_CHECKED, idSave, "Save &As"));
  // A 4-char buffer takes 3 characters plus the terminator, so "Save &As" comes back as "Sav" with
  // a count of 3.
  EXPECT_EQ(GetMenuString(m, idSave, text, 4, MF_BYCOMMAND), 3) << "cut to the buffer";
  EXPECT_STREQ(text, "Sav");

  EXPECT_TRUE(SetMenuDefaultItem(m, idClose, FALSE));
  EXPECT_EQ(GetMenuDefaultItem(m, FALSE, 0), static_cast<UINT>(idClose));
  // By position, Close is at 3 after separator, Recent and Save.
  EXPECT_EQ(GetMenuDefaultItem(m, TRUE, 0), 3u);

  // Recent is detached, leaving [separator, Save, Close].
  EXPECT_TRUE(RemoveMenu(m, 1, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(recent)) << "removing keeps the sub-menu";
  // Re-appending recent puts it at position 3, so DeleteMenu on position 3 reaches it.
  EXPECT_TRUE(AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "Again"));
  EXPECT_TRUE(DeleteMenu(m, 3, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(recent)) << "deleting destroys the sub-menu";
  EXPECT_TRUE(DestroyMenu(m));
  // The second destroy fails because the handle is already dead.
  EXPECT_FALSE(DestroyMenu(m));
}

TEST_F(WinMenuTest, ItemInfoRoundTripsAndBadInputFails) {
  HMENU m = CreatePopupMenu();
  MENUITEMINFO in;
  in.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_DATA;
  in.fType = MFT_RADIOCHECK;
  in.fState = MFS_CHECKED | MFS_DEFAULT;
  in.wID = 7;
  in.dwItemData = 0xABC;
  in.dwTypeData = const_cast<char*>("&Radio");
  ASSERT_TRUE(InsertMenuItem(m, 0, TRUE, &in));
  char buf[16];
  MENUITEMINFO out;
  out.fMask = in.fMask;
  out.dwTypeData = buf;
  // cch gives the buffer size on input. On output it holds the string length without the
  // terminator, which is 6 for "&Radio".
  out.cch = sizeof buf;
  ASSERT_TRUE(GetMenuItemInfo(m, 7, FALSE, &out));
  EXPECT_STREQ(buf, "&Radio");
  EXPECT_EQ(out.cch, 6u);
  EXPECT_EQ(out.fType, MFT_RADIOCHECK);
  EXPECT_EQ(out.fState, MFS_CHECKED | MFS_DEFAULT);
  EXPECT_EQ(out.dwItemData, 0xABCu);
  MENUITEMINFO change;
  // Only MIIM_STATE is set, so only the state changes, to grayed.
  change.fMask = MIIM_STATE;
  change.fState = MFS_GRAYED;
  ASSERT_TRUE(SetMenuItemInfo(m, 0, TRUE, &change));
  EXPECT_EQ(GetMenuState(m, 0, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);

  // A handle made and destroyed at once, for the calls below that must reject a dead menu.
  HMENU dead = CreatePopupMenu();
  DestroyMenu(dead);
  MENUITEMINFO small;
  // A cbSize of 4 is smaller than the structure, and insertion must fail.
  small.cbSize = 4;
  EXPECT_FALSE(InsertMenuItem(m, 0, TRUE, &small));
  EXPECT_FALSE(InsertMenuItem(m, 0, TRUE, nullptr));
  EXPECT_FALSE(AppendMenu(dead, MF_STRING, 1, "x"));
  EXPECT_FALSE(AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(dead), "x")) << "a dead sub-menu";
  EXPECT_EQ(GetMenuItemCount(dead), -1);
  // No item has command 99, so the result is -1.
  EXPECT_EQ(GetMenuState(m, 99, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_EQ(CheckMenuItem(m, 5, MF_BYPOSITION), static_cast<DWORD>(-1));
  EXPECT_FALSE(GetMenuItemInfo(m, 5, TRUE, &out));
  EXPECT_FALSE(TrackPopupMenu(dead, TPM_RETURNCMD, 0, 0, 0, Owner, nullptr));
  // The owner handle is cast from a plain integer, and tracking is expected to fail with it.
  EXPECT_FALSE(TrackPopupMenu(m, TPM_RETURNCMD, 0, 0, 0, reinterpret_cast<HWND>(0x77), nullptr));
  EXPECT_FALSE(SetMenu(Owner, dead));
  DestroyMenu(m);
}

// ------------------------------------------------------------------ pop-up menus by keys

TEST_F(WinMenuTest, PopupKeysMoveChooseAndCancel) {
  struct TCase {
    std::vector<BYTE> Keys;
    UINT Result;
  };
  // Nothing is lit as the menu opens. The first Down lights New at position 0, and the first Up
  // wraps to Exit at position 4.
  const TCase cases[] = {
      {{VK_DOWN, VK_RETURN}, idNew},
      {{VK_DOWN, VK_DOWN, VK_RETURN}, idOpen},
      {{VK_UP, VK_RETURN}, idExit},
      {{VK_END, VK_UP, VK_UP, VK_RETURN}, idOpen},  // up from Exit lands on disabled Save, then skips the separator
      {{VK_HOME, VK_UP, VK_RETURN}, idExit},        // wraps
      {{VK_END, VK_UP, VK_RETURN, VK_ESCAPE}, 0},   // Enter on a disabled item does nothing
      {{'X'}, idExit},                              // the item's letter
      {{'S', VK_ESCAPE}, 0},                        // a disabled item's letter only selects it
      {{VK_ESCAPE}, 0},
      {{VK_DOWN, VK_MENU}, 0},  // Alt leaves
  };
  HMENU m = FilePopup();
  // The one menu is reused in every case. Each Track must leave no menu owner and no capture
  // behind, or the next case would start inside a stale loop.
  for (const TCase& c : cases) {
    // The keys sit queued until Track's loop reads them.
    for (BYTE k : c.Keys) Headless::PressKey(k);
    EXPECT_EQ(Track(m), c.Result) << "case ending in key " << int(c.Keys.back());
    EXPECT_EQ(GetMenuOwner(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
  }
  // Pump dispatches anything posted. Because every case used TPM_RETURNCMD, nothing reaches
  // WM_COMMAND.
  Pump();
  EXPECT_EQ(Command(), nullptr) << "TPM_RETURNCMD posts no WM_COMMAND";
  DestroyMenu(m);
}

// A context menu that Shift+F10 opens as F10 goes down stays open as the held F10, repeating into
// it, is let go: only a press made in the menu leaves it.
TEST_F(WinMenuTest, AContextMenuOpenedByAHeldShiftF10StaysOpenAsF10IsLetGo) {
  HMENU m = FilePopup();
  bool f10HeldAsItOpened = false, openAfterTheKeys = false;
  // The menu is tracked from inside the owner's WM_CONTEXTMENU handler. The handler records
  // whether F10 was still down when the message came, then blocks in Track.
  MsgHandler() = [&](HWND w, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (w != Owner || msg != WM_CONTEXTMENU) return false;
    f10HeldAsItOpened = GetKeyState(VK_F10) < 0;
    // This runs only once the loop is idle, after the repeated F10 and both key-ups have reached
    // the open menu. The menu must still be open then, and Escape is what closes it.
    OnceIdle([&] {
      openAfterTheKeys = GetMenuOwner() != nullptr;
      Headless::PressKey(VK_ESCAPE);
    });
    Track(m);
    r = 0;
    return true;
  };
  // Shift, then F10 twice (the second as its auto-repeat), then both releases. Only the first F10
  // press opens the menu, and the rest arrive while it is open.
  Headless::KeyDown(VK_SHIFT);
  Headless::KeyDown(VK_F10);
  Headless::KeyDown(VK_F10);
  Headless::KeyUp(VK_F10);
  Headless::KeyUp(VK_SHIFT);
  // The menu opens and closes inside this Pump.
  Pump();
  EXPECT_TRUE(f10HeldAsItOpened);
  EXPECT_TRUE(openAfterTheKeys);
  EXPECT_EQ(GetMenuOwner(), nullptr);
  DestroyMenu(m);
}

// A pop-up whose item was highlighted beforehand opens on it (as a drop-down list of choices opens
// on the current one): Enter takes it, the arrows move on from it.
TEST_F(WinMenuTest, APopupOpensOnItsHighlightedItem) {
  struct TCase {
    UINT Highlighted;
    std::vector<BYTE> Keys;
    UINT Result;
  };
  const TCase cases[] = {
      {1, {VK_RETURN}, idOpen},
      {1, {VK_UP, VK_RETURN}, idNew},
      {0, {VK_DOWN, VK_RETURN}, idOpen},
      {4, {VK_DOWN, VK_RETURN}, idNew},  // wraps from the last
  };
  for (const TCase& c : cases) {
    // A fresh menu each case keeps one case's highlight from carrying into the next.
    HMENU m = FilePopup();
    ASSERT_TRUE(HiliteMenuItem(Owner, m, c.Highlighted, MF_BYPOSITION | MF_HILITE));
    for (BYTE k : c.Keys) Headless::PressKey(k);
    EXPECT_EQ(Track(m), c.Result) << "highlighted " << c.Highlighted << ", case ending in key " << int(c.Keys.back());
    DestroyMenu(m);
  }
}

TEST_F(WinMenuTest, ChosenItemPostsCommandAfterTheNotifications) {
  HMENU m = FilePopup();
  Headless::PressKey(VK_DOWN);
  Headless::PressKey(VK_RETURN);
  // Without TPM_RETURNCMD the call returns TRUE on success and posts WM_COMMAND to the owner
  // rather than returning the id.
  EXPECT_TRUE(TrackPopupMenu(m, TPM_LEFTALIGN, 150, 150, 0, Owner, nullptr));
  EXPECT_EQ(Command(), nullptr) << "posted, not sent";
  Pump();
  ASSERT_NE(Command(), nullptr);
  // The low word is the id, the high word is 0 for a menu, and lParam is 0.
  EXPECT_EQ(Command()->W, MAKEWPARAM(idNew, 0));
  EXPECT_EQ(Command()->L, 0);
  // The first MENUSELECT is Down lighting New and the second reports the close. COMMAND comes last
  // because it is only dispatched by Pump.
  std::vector<std::string> expected = {"ENTERMENULOOP", "INITMENU", "INITMENUPOPUP", "MENUSELECT", "UNINITMENUPOPUP",
                                       "MENUSELECT",    "EXITMENULOOP", "COMMAND"};
  std::vector<std::string> got;
  for (const TLoggedMsg& msg : MsgLog()) {
    // Only the owner's messages count; other windows' messages are skipped.
    if (msg.Wnd != Owner) continue;
    switch (msg.Msg) {
      case WM_ENTERMENULOOP: got.push_back("ENTERMENULOOP"); break;
      case WM_INITMENU: got.push_back("INITMENU"); break;
      case WM_INITMENUPOPUP: got.push_back("INITMENUPOPUP"); break;
      case WM_MENUSELECT: got.push_back("MENUSELECT"); break;
      case WM_UNINITMENUPOPUP: got.push_back("UNINITMENUPOPUP"); break;
      case WM_EXITMENULOOP: got.push_back("EXITMENULOOP"); break;
      case WM_COMMAND: got.push_back("COMMAND"); break;
      default: break;
    }
  }
  EXPECT_EQ(got, expected);
  const TLoggedMsg* init = nullptr;
  for (const TLoggedMsg& msg : MsgLog())
    if (msg.Msg == WM_INITMENUPOPUP && !init) init = &msg;
  // The first WM_INITMENUPOPUP names the tracked pop-up in wParam.
  EXPECT_EQ(init->W, reinterpret_cast<WPARAM>(m));
  const TLoggedMsg* close = Last(WM_MENUSELECT, Owner);
  // Flags of 0xFFFF with a null menu in lParam is how WM_MENUSELECT reports that the menu closed.
  EXPECT_EQ(HIWORD(close->W), 0xFFFF);
  EXPECT_EQ(close->L, 0);

  MsgLog().clear();
  Headless::PressKey(VK_ESCAPE);
  // TPM_NONOTIFY suppresses the init and select notifications. A cancelled menu still returns
  // TRUE.
  EXPECT_TRUE(TrackPopupMenu(m, TPM_NONOTIFY, 150, 150, 0, Owner, nullptr)) << "cancelling is no failure";
  Pump();
  EXPECT_EQ(Count(WM_COMMAND), 0);
  EXPECT_EQ(Count(WM_INITMENUPOPUP), 0);
  EXPECT_EQ(Count(WM_MENUSELECT), 0);
  DestroyMenu(m);
}

TEST_F(WinMenuTest, SubMenusOpenWithRightOrLetterAndCloseWithLeftOrEscape) {
  struct TCase {
    std::vector<BYTE> Keys;
    UINT Result;
  };
  const TCase cases[] = {
      {{VK_DOWN, VK_RIGHT, VK_RETURN}, idOne},
      {{VK_DOWN, VK_RETURN, VK_DOWN, VK_RETURN}, idTwo},  // Enter opens it too, first item selected
      {{'R', 'T'}, idTwo},
      {{VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, idClose},
      {{'R', VK_ESCAPE, 'C'}, idClose},  // Esc closes only the sub-menu
      {{'R', VK_ESCAPE, VK_ESCAPE}, 0},
  };
  HMENU recent = nullptr;
  HMENU m = NestedPopup(recent);
  for (const TCase& c : cases) {
    // The log is cleared each case, so after the loop it holds only the last case ('R', Esc, Esc),
    // whose 'R' opened Recent.
    MsgLog().clear();
    for (BYTE k : c.Keys) Headless::PressKey(k);
    EXPECT_EQ(Track(m), c.Result) << "case ending in key " << int(c.Keys.back());
  }
  // The sub-menu's WM_INITMENUPOPUP names it and the item it hangs from.
  const TLoggedMsg* init = Last(WM_INITMENUPOPUP, Owner);
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(init->W, reinterpret_cast<WPARAM>(recent));
  // The low word of lParam is Recent's position in m, which is 0.
  EXPECT_EQ(LOWORD(static_cast<uintptr_t>(init->L)), 0);
  DestroyMenu(m);
}

TEST_F(WinMenuTest, UnknownLetterAsksTheOwnerThroughMenuChar) {
  HMENU m = FilePopup();
  // Answers every WM_MENUCHAR. The lowercase 'q' is taken to the item at position 1 (Open) and
  // run, and any other character is ignored so the menu stays open.
  MsgHandler() = [](HWND, UINT msg, WPARAM w, LPARAM, LRESULT& r) {
    if (msg != WM_MENUCHAR) return false;
    r = LOWORD(w) == 'q' ? MAKELONG(1, MNC_EXECUTE) : MAKELONG(0, MNC_IGNORE);
    return true;
  };
  // 'Q' matches none of the mnemonics N, O, S or X, so the owner is asked.
  Headless::PressKey('Q');
  EXPECT_EQ(Track(m), static_cast<UINT>(idOpen));
  Headless::PressKey('Z');
  Headless::PressKey(VK_ESCAPE);
  EXPECT_EQ(Track(m), 0u);
  // The log is not cleared between the two tracks, so the two unmatched letters give two
  // WM_MENUCHARs.
  EXPECT_EQ(Count(WM_MENUCHAR), 2);
  DestroyMenu(m);
}

TEST_F(WinMenuTest, OnlyOneMenuRunsUnlessRecursionIsAsked) {
  HMENU outer = FilePopup(), inner = FilePopup();
  BOOL nested = TRUE, recursed = FALSE;
  HWND ownerDuring = nullptr;
  // The first step runs while outer is open. Without TPM_RECURSE the nested track fails at once.
  // With it, the inner menu runs its own loop on the queued Down and Enter and returns idNew. The
  // second step then ends outer.
  RunWhenIdle({[&] {
                 ownerDuring = GetMenuOwner();
                 nested = TrackPopupMenu(inner, TPM_RETURNCMD, 10, 10, 0, Owner, nullptr);
                 Headless::PressKey(VK_DOWN);
                 Headless::PressKey(VK_RETURN);
                 recursed = TrackPopupMenu(inner, TPM_RETURNCMD | TPM_RECURSE, 10, 10, 0, Owner, nullptr);
               },
               [&] { EXPECT_TRUE(EndMenu()); }});
  EXPECT_EQ(Track(outer), 0u);
  EXPECT_EQ(ownerDuring, Owner);
  EXPECT_FALSE(nested);
  // Under TPM_RETURNCMD the BOOL carries the command id.
  EXPECT_EQ(static_cast<UINT>(recursed), static_cast<UINT>(idNew));
  EXPECT_FALSE(EndMenu()) << "no menu is open";
  DestroyMenu(outer);
  DestroyMenu(inner);
}

// ------------------------------------------------------------------ pop-up menus by mouse

TEST_F(WinMenuTest, MouseChoosesHoverOpensSubMenusAndOutsideClickCancels) {
  HMENU recent = nullptr;
  HMENU m = NestedPopup(recent);
  // The hover over Recent opens its sub-menu. Because each step waits for the menu to go idle, Two
  // is on screen for the click.
  RunWhenIdle({[&] { Headless::MoveMouse(ItemCentre(m, 0).X, ItemCentre(m, 0).Y); },
               [&] { ClickAt(ItemCentre(recent, 1)); }});
  EXPECT_EQ(Track(m), static_cast<UINT>(idTwo));

  RunWhenIdle({[&] { ClickAt(ItemCentre(m, 1)); }});
  EXPECT_EQ(Track(m), static_cast<UINT>(idClose));

  // (5,5) is a click away from the menu, which opened at (150,150), and it cancels.
  RunWhenIdle({[&] { ClickAt({5, 5}); }});
  EXPECT_EQ(Track(m), 0u);

  // A click on the sub-menu's item in the parent keeps the menu open.
  RunWhenIdle({[&] { ClickAt(ItemCentre(m, 0)); }, [&] { ClickAt(ItemCentre(recent, 0)); }});
  EXPECT_EQ(Track(m), static_cast<UINT>(idOne));
  DestroyMenu(m);
}

TEST_F(WinMenuTest, RightButtonChoosesOnlyWithTheRightButtonFlag) {
  HMENU m = FilePopup();
  // A right click with TPM_LEFTBUTTON chooses nothing, so Escape has to close the menu.
  RunWhenIdle({[&] { ClickAt(ItemCentre(m, 0), 1); }, [&] { Headless::PressKey(VK_ESCAPE); }});
  EXPECT_EQ(Track(m, TPM_RETURNCMD | TPM_LEFTBUTTON), 0u);
  RunWhenIdle({[&] { ClickAt(ItemCentre(m, 0), 1); }});
  EXPECT_EQ(Track(m, TPM_RETURNCMD | TPM_RIGHTBUTTON), static_cast<UINT>(idNew));
  // A disabled item and the separator cannot be chosen.
  RunWhenIdle({[&] { ClickAt(ItemCentre(m, 3)); }, [&] { ClickAt(ItemCentre(m, 2)); }, [&] { Headless::PressKey(VK_ESCAPE); }});
  EXPECT_EQ(Track(m), 0u);
  DestroyMenu(m);
}

TEST_F(WinMenuTest, PopupIsPlacedByAlignmentAndKeptOnScreen) {
  HMENU m = FilePopup();
  struct TCase {
    UINT Flags;
    int X, Y;
  };
  // The last case skips the exact-left check below (its X is not under 1000), so only the
  // work-area bounds are checked for it.
  const TCase cases[] = {{TPM_LEFTALIGN, 300, 200}, {TPM_RIGHTALIGN, 300, 200}, {TPM_CENTERALIGN | TPM_BOTTOMALIGN, 300, 400},
                         {TPM_LEFTALIGN, 1275, 975}};
  for (const TCase& c : cases) {
    RECT r{};
    // The idle step reads item 0's rectangle and ends the menu, so TrackPopupMenuEx returns at
    // once.
    RunWhenIdle({[&] {
           GetMenuItemRect(nullptr, m, 0, &r);
           EndMenu();
         }});
    TrackPopupMenuEx(m, c.Flags | TPM_RETURNCMD, c.X, c.Y, Owner, nullptr);
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    int left = r.Left - 3, top = r.Top - 3;  // the item sits inside the pop-up's border
    if (c.Flags & TPM_RIGHTALIGN) {
      EXPECT_LT(left, c.X);
    }
    // An exact left edge is expected only for plain left alignment.
    if (c.Flags == TPM_LEFTALIGN && c.X < 1000) {
      EXPECT_EQ(left, c.X);
    }
    if (c.Flags & TPM_BOTTOMALIGN) {
      EXPECT_LT(top, c.Y);
    }
    EXPECT_LE(r.Right, work.Right);
    EXPECT_LE(r.Bottom, work.Bottom);
    EXPECT_GE(left, work.Left);
  }
  DestroyMenu(m);
}

TEST_F(WinMenuTest, SelectedItemIsDrawnHighlighted) {
  HMENU m = FilePopup();
  COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), menu = GetSysColor(COLOR_MENU);
  COLORREF before = 0, after = 0, other = 0;
  // Open (position 1) is sampled before any key and again after Down, Down has lit it. New
  // (position 0) is sampled as the unlit item to compare.
  RunWhenIdle({[&] {
                 RECT r;
                 GetMenuItemRect(nullptr, m, 1, &r);
                 before = HeadlessScreenPixel(MenuItemBarPoint(r));
                 Headless::PressKey(VK_DOWN);
                 Headless::PressKey(VK_DOWN);
               },
               [&] {
                 RECT r;
                 GetMenuItemRect(nullptr, m, 1, &r);
                 after = HeadlessScreenPixel(MenuItemBarPoint(r));
                 GetMenuItemRect(nullptr, m, 0, &r);
                 other = HeadlessScreenPixel(MenuItemBarPoint(r));
                 EndMenu();
               }});
  Track(m);
  EXPECT_EQ(before, menu);
  EXPECT_EQ(after, highlight);
  EXPECT_EQ(other, menu);
  DestroyMenu(m);
}

// On a high-DPI screen the tick, the radio bullet and the sub-menu arrow step by device pixels:
// no mark is a one-unit picture made twice as large.
TEST_F(WinMenuTest, MarksAreDrawnAtTheDevicePixels) {
  // At 192 DPI each logical pixel is 2 by 2 device pixels.
  Headless::SetScreenDpi(192);
  HMENU recent = nullptr;
  HMENU m = NestedPopup(recent);
  // m becomes [Recent, Close, New checked, Open checked]. Open's check is then turned into a radio
  // bullet.
  AppendMenu(m, MF_STRING | MF_CHECKED, idNew, "&New");
  AppendMenu(m, MF_STRING | MF_CHECKED, idOpen, "&Open");
  MENUITEMINFO radio;
  radio.fMask = MIIM_FTYPE;
  radio.fType = MFT_RADIOCHECK;
  SetMenuItemInfo(m, idOpen, FALSE, &radio);
  struct TMark {
    UINT Pos;
    bool AtLeft;
    bool Blocky = true;
  };
  // Recent's arrow sits at the right of position 0. New's tick and Open's bullet sit at the left
  // of positions 2 and 3.
  TMark marks[] = {{0, false}, {2, true}, {3, true}};
  OnceIdle([&] {
    for (TMark& mark : marks) {
      RECT r;
      GetMenuItemRect(nullptr, m, mark.Pos, &r);
      HWND popup = WindowFromPoint(RectCentre(r));
      RECT w;
      GetWindowRect(popup, &w);
      const TSurface* s = Headless::WindowSurface(popup);
      auto device = [&](int x, int y) { return s->Row(y)[x] & 0xFFFFFF; };
      // Item rectangles are logical, but the surface is in device pixels, so offsets are doubled.
      // A right-hand mark is taken to lie in the item's last 16 logical pixels, which is 32 device
      // pixels wide.
      const int left = 2 * ((mark.AtLeft ? r.Left : r.Right - 16) - w.Left), top = 2 * (r.Top - w.Top);
      // Walks 2-by-2 device blocks. One block whose four pixels differ is enough to clear Blocky.
      // A uniform or merely doubled area keeps it true and fails the expectation.
      for (int y = top; y < top + 2 * r.Height(); y += 2)
        for (int x = left; x < left + 32; x += 2) {
          const uint32_t p = device(x, y);
          if (device(x + 1, y) != p || device(x, y + 1) != p || device(x + 1, y + 1) != p) mark.Blocky = false;
        }
    }
    EndMenu();
  });
  Track(m);
  for (const TMark& mark : marks) EXPECT_FALSE(mark.Blocky) << "item " << mark.Pos;
  DestroyMenu(m);
}

TEST_F(WinMenuTest, ExcludedRectangleIsKeptClear) {
  HMENU m = FilePopup();
  struct TCase {
    UINT Flags;
    RECT Exclude;
  };
  const TCase cases[] = {{TPM_LEFTALIGN, {280, 190, 340, 210}}, {TPM_VERTICAL, {280, 190, 340, 210}}};
  for (const TCase& c : cases) {
    RECT first{}, last{};
    RunWhenIdle({[&] {
           GetMenuItemRect(nullptr, m, 0, &first);
           GetMenuItemRect(nullptr, m, 4, &last);
           EndMenu();
         }});
    TPMPARAMS params;
    params.rcExclude = c.Exclude;
    TrackPopupMenuEx(m, c.Flags | TPM_RETURNCMD, 300, 200, Owner, &params);
    if (c.Flags & TPM_VERTICAL) {
      EXPECT_GE(first.Top, c.Exclude.Bottom) << "below the rectangle";
    } else {
      EXPECT_GE(first.Left, c.Exclude.Right) << "beside the rectangle";
    }
    EXPECT_GT(last.Bottom, first.Bottom);
  }
  DestroyMenu(m);
}

TEST_F(WinMenuTest, BitmapItemsAreSizedAndDrawnFromTheirBitmaps) {
  // The rows hold 32-bit pixels: a 40 by 20 red bitmap and a 12 by 12 green one.
  std::vector<uint32_t> red(40 * 20, 0xFF0000);
  HBITMAP whole = CreateBitmap(40, 20, 1, 32, red.data());
  std::vector<uint32_t> green(12 * 12, 0x00FF00);
  HBITMAP picture = CreateBitmap(12, 12, 1, 32, green.data());
  HMENU m = CreatePopupMenu();
  // For MF_BITMAP the bitmap handle travels in the string parameter.
  AppendMenu(m, MF_BITMAP, 1, reinterpret_cast<LPCSTR>(whole));
  AppendMenu(m, MF_STRING, 2, "&Picture");
  MENUITEMINFO info;
  info.fMask = MIIM_BITMAP;
  info.hbmpItem = picture;
  ASSERT_TRUE(SetMenuItemInfo(m, 2, FALSE, &info));
  RECT r0{}, r1{};
  uint32_t inWhole = 0, inPicture = 0;
  RunWhenIdle({[&] {
         GetMenuItemRect(nullptr, m, 0, &r0);
         GetMenuItemRect(nullptr, m, 1, &r1);
         HWND popup = WindowFromPoint({r0.Left + 1, r0.Top + 1});
         RECT w;
         GetWindowRect(popup, &w);
         const TSurface* s = Headless::WindowSurface(popup);
         // The sample is 10 pixels down and 30 across inside item 0, within the 40 by 20 bitmap.
         inWhole = s->Row(r0.Top - w.Top + 10)[r0.Left - w.Left + 30];
         // The sample is on item 1's middle row, 26 pixels in from its left, where the green
         // picture is expected.
         inPicture = s->Row((r1.Top + r1.Bottom) / 2 - w.Top)[r1.Left - w.Left + 26];
         EndMenu();
       }});
  Track(m);
  // The 20-pixel bitmap is expected to give a 22-pixel item.
  EXPECT_EQ(r0.Height(), 22);
  EXPECT_GE(r0.Width(), 40);
  EXPECT_EQ(inWhole, 0xFF0000u);
  EXPECT_EQ(inPicture, 0x00FF00u);
  DestroyMenu(m);
  DeleteObject(whole);
  DeleteObject(picture);
}

// ------------------------------------------------------------------ owner drawing

TEST_F(WinMenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner) {
  HMENU m = CreatePopupMenu();
  // For owner-drawn items the string parameter carries item data, which returns as itemData in
  // WM_MEASUREITEM and WM_DRAWITEM.
  AppendMenu(m, MF_OWNERDRAW, 11, reinterpret_cast<LPCSTR>(0x5150));
  AppendMenu(m, MF_OWNERDRAW | MF_CHECKED, 12, reinterpret_cast<LPCSTR>(0x5151));
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<ULONG_PTR> measured;
  // Every owner-drawn item is sized to 120 by 30. Each draw request is copied so its states can be
  // checked after the menu closes.
  MsgHandler() = [&](HWND, UINT msg, WPARAM, LPARAM l, LRESULT& r) {
    if (msg == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      EXPECT_EQ(mis->CtlType, ODT_MENU);
      measured.push_back(mis->itemData);
      mis->itemWidth = 120;
      mis->itemHeight = 30;
      r = TRUE;
      return true;
    }
    if (msg == WM_DRAWITEM) {
      drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
      r = TRUE;
      return true;
    }
    return false;
  };
  RECT item{};
  // Item 1's rectangle is read while shown. Down, Down lights item 1 (id 12), and Enter chooses
  // it.
  RunWhenIdle({[&] {
         GetMenuItemRect(nullptr, m, 1, &item);
         Headless::PressKey(VK_DOWN);
         Headless::PressKey(VK_DOWN);
         Headless::PressKey(VK_RETURN);
       }});
  EXPECT_EQ(Track(m), 12u);
  EXPECT_EQ(measured, (std::vector<ULONG_PTR>{0x5150, 0x5151}));
  EXPECT_EQ(item.Height(), 30);
  EXPECT_GE(item.Width(), 120);
  ASSERT_FALSE(drawn.empty());
  const DRAWITEMSTRUCT& last = drawn.back();
  EXPECT_EQ(last.CtlType, ODT_MENU);
  // For ODT_MENU the menu handle travels in hwndItem.
  EXPECT_EQ(last.hwndItem, reinterpret_cast<HWND>(m));
  bool sawSelectedChecked = false;
  // Some draw must show item 12 as selected and checked with its own data.
  for (const DRAWITEMSTRUCT& d : drawn)
    if (d.itemID == 12 && (d.itemState & ODS_SELECTED) && (d.itemState & ODS_CHECKED) && d.itemData == 0x5151)
      sawSelectedChecked = true;
  EXPECT_TRUE(sawSelectedChecked);
  DestroyMenu(m);
}

// ------------------------------------------------------------------ the menu bar

class WinMenuBarTest : public WinMenuTest {
 protected:
  // The bar holds File, Edit (with its Recent sub-menu) and a plain Go item with idSave. The
  // client rectangle is taken before SetMenu so the bar's height can be measured against it.
  void SetUp() override {
    WinMenuTest::SetUp();
    HMENU recent = nullptr;
    File = FilePopup();
    Edit = NestedPopup(recent);
    Bar = CreateMenu();
    AppendMenu(Bar, MF_POPUP, reinterpret_cast<UINT_PTR>(File), "&File");
    AppendMenu(Bar, MF_POPUP, reinterpret_cast<UINT_PTR>(Edit), "&Edit");
    AppendMenu(Bar, MF_STRING, idSave, "&Go");
    GetClientRect(Owner, &ClientBefore);
    ASSERT_TRUE(SetMenu(Owner, Bar));
    MsgLog().clear();
  }

  // A bar's menu loop runs inside Pump. The result is the id of the last logged WM_COMMAND, or 0.
  UINT Run() {
    Pump();
    const TLoggedMsg* c = Command();
    return c ? LOWORD(c->W) : 0;
  }

  HMENU File = nullptr, Edit = nullptr, Bar = nullptr;
  RECT ClientBefore;
};

TEST_F(WinMenuBarTest, BarTakesItsHeightFromTheClientAndHitTestsAsMenu) {
  EXPECT_EQ(GetMenu(Owner), Bar);
  int height = GetMenuBarHeight(Owner);
  EXPECT_GE(height, GetSystemMetrics(SM_CYMENU));
  RECT client;
  GetClientRect(Owner, &client);
  // The client area shrinks by exactly the bar's height.
  EXPECT_EQ(client.Height(), ClientBefore.Height() - height);
  TPoint file = ItemCentre(Bar, 0, Owner);
  // WM_NCHITTEST takes screen coordinates, the same ones ItemCentre returns.
  EXPECT_EQ(SendMessage(Owner, WM_NCHITTEST, 0, MAKELPARAM(file.X, file.Y)), HTMENU);
  RECT edit;
  GetMenuItemRect(Owner, Bar, 1, &edit);
  EXPECT_EQ(MenuItemFromPoint(Owner, Bar, RectCentre(edit)), 1);
  EXPECT_GT(edit.Left, file.X);

  // A narrow window wraps the bar into more rows.
  SetWindowPos(Owner, nullptr, 0, 0, 90, 300, SWP_NOMOVE | SWP_NOZORDER);
  int wrapped = GetMenuBarHeight(Owner);
  EXPECT_GT(wrapped, height);
  GetClientRect(Owner, &client);
  int withBar = client.Height();
  SetMenu(Owner, nullptr);
  EXPECT_EQ(GetMenuBarHeight(Owner), 0);
  GetClientRect(Owner, &client);
  // Removing the bar gives back its wrapped height to the client area.
  EXPECT_EQ(client.Height(), withBar + wrapped);
  EXPECT_TRUE(IsMenu(Bar)) << "taking the bar away does not destroy it";
  // After SetMenu(nullptr) the bar is no longer the window's, so the test must destroy it.
  DestroyMenu(Bar);
}

TEST_F(WinMenuBarTest, KeyboardEntersTheBar) {
  struct TCase {
    const char* Name;
    std::function<void()> Keys;
    UINT Result;
  };
  // A pop-up the keyboard drops from the bar opens with its first item lit. For example, Alt+F
  // then Right drops Edit on Recent, and Down moves to Close. Alt alone or F10 only lights File
  // until Down or Enter drops it.
  const TCase cases[] = {
      {"Alt, Down, Enter", [] { Headless::PressKey(VK_MENU); Headless::PressKey(VK_DOWN); Headless::PressKey(VK_RETURN); }, idNew},
      {"F10, Enter, Up, Enter", [] { Headless::PressKey(VK_F10); Headless::PressKey(VK_RETURN); Headless::PressKey(VK_UP); Headless::PressKey(VK_RETURN); }, idExit},
      {"Alt+F, O", [] { Headless::PressKey('F', ksAlt); Headless::PressKey('O'); }, idOpen},
      {"Alt, Right, Right, Enter", [] { Headless::PressKey(VK_MENU); Headless::PressKey(VK_RIGHT); Headless::PressKey(VK_RIGHT); Headless::PressKey(VK_RETURN); }, idSave},
      {"Alt+F, Right moves to Edit", [] { Headless::PressKey('F', ksAlt); Headless::PressKey(VK_RIGHT); Headless::PressKey(VK_DOWN); Headless::PressKey(VK_RETURN); }, idClose},
      {"Alt+E, Right opens the sub-menu", [] { Headless::PressKey('E', ksAlt); Headless::PressKey(VK_RIGHT); Headless::PressKey(VK_RETURN); }, idOne},
      {"Alt+F, Esc, Esc", [] { Headless::PressKey('F', ksAlt); Headless::PressKey(VK_ESCAPE); Headless::PressKey(VK_ESCAPE); }, 0},
      {"Alt, Alt", [] { Headless::PressKey(VK_MENU); Headless::PressKey(VK_MENU); }, 0},
      {"Alt+Q beeps", [] { Headless::PressKey('Q', ksAlt); Headless::PressKey(VK_ESCAPE); }, 0},
  };
  for (const TCase& c : cases) {
    MsgLog().clear();
    c.Keys();
    EXPECT_EQ(Run(), c.Result) << c.Name;
    // Every case must end with no menu running, or the next case's keys would go to it.
    EXPECT_EQ(GetMenuOwner(), nullptr) << c.Name;
  }
}

TEST_F(WinMenuBarTest, ClicksOpenBarPopupsAndChooseItems) {
  // The idle step is queued before the click on File, and it runs once File's pop-up shows.
  RunWhenIdle({[&] { ClickAt(ItemCentre(File, 1)); }});
  TPoint file = ItemCentre(Bar, 0, Owner);
  ClickAt(file);
  EXPECT_EQ(Run(), static_cast<UINT>(idOpen));

  // Sliding to the next bar item switches pop-ups; a second click on the bar item closes.
  MsgLog().clear();
  TPoint edit = ItemCentre(Bar, 1, Owner);
  RunWhenIdle({[&] { Headless::MoveMouse(edit.X, edit.Y); },
               [&] {
                 RECT r;
                 EXPECT_TRUE(GetMenuItemRect(nullptr, Edit, 0, &r)) << "Edit's pop-up is open";
                 EXPECT_FALSE(GetMenuItemRect(nullptr, File, 0, &r)) << "File's pop-up closed";
                 ClickAt(edit);
               }});
  ClickAt(file);
  EXPECT_EQ(Run(), 0u);

  // A command item on the bar itself.
  MsgLog().clear();
  // Go is a command item on the bar, so a click on it sends idSave without dropping a pop-up.
  ClickAt(ItemCentre(Bar, 2, Owner));
  Headless::MoveMouse(ItemCentre(Bar, 2, Owner).X + 1, ItemCentre(Bar, 2, Owner).Y);
  EXPECT_EQ(Run(), static_cast<UINT>(idSave));
}

TEST_F(WinMenuBarTest, DestroyingTheWindowDestroysItsBar) {
  DestroyWindow(Owner);
  // A bar still attached dies with its window, and its pop-ups die with it.
  EXPECT_FALSE(IsMenu(Bar));
  EXPECT_FALSE(IsMenu(File));
}

// ------------------------------------------------------------------ the lit item

// A step of the pointer or the keyboard in an open menu, and the items lit after it by caption,
// the bar's item first while it shows pushed, "+" between them ("" none). Steps: "point <caption>"
// ("point -" the line), "window" (the owner's client area, off the menu), "desktop" (off every
// window), "key Up|Down|End".
struct TLitStep {
  const char* Do;
  const char* Lit;
};

struct TLitCase {
  const char* Name;
  bool FromTheBar;    // File dropped from the window's bar, else the same items as a pop-up menu
  const char* Opens;  // the items lit as the menu opens
  std::vector<TLitStep> Steps;
  // gtest prints a parameter through PrintTo, so failures name the case.
  friend void PrintTo(const TLitCase& c, std::ostream* os) { *os << c.Name; }
};

// Parameterised over TLitCase. File is the pop-up or the bar's drop-down, Recent is its sub-menu,
// and Bar is null unless FromTheBar is set.
class WinMenuLitItem : public WinMenuTest, public ::testing::WithParamInterface<TLitCase> {
 protected:
  // Recent > (One, Two), Open, a line, Save (disabled), Exit.
  void BuildMenus() {
    // Positions in File are 0 Recent, 1 Open, 2 line, 3 Save (grayed), 4 Exit.
    Recent = CreatePopupMenu();
    AppendMenu(Recent, MF_STRING, idOne, "&One");
    AppendMenu(Recent, MF_STRING, idTwo, "&Two");
    File = CreatePopupMenu();
    AppendMenu(File, MF_POPUP, reinterpret_cast<UINT_PTR>(Recent), "&Recent");
    AppendMenu(File, MF_STRING, idOpen, "&Open");
    AppendMenu(File, MF_SEPARATOR, 0, nullptr);
    AppendMenu(File, MF_STRING | MF_GRAYED, idSave, "&Save\tCtrl+S");
    AppendMenu(File, MF_STRING, idExit, "E&xit");
    // Pop-up cases leave Bar null, which both Lit and the final DestroyMenu rely on.
    if (!GetParam().FromTheBar) return;
    Bar = CreateMenu();
    AppendMenu(Bar, MF_POPUP, reinterpret_cast<UINT_PTR>(File), "&File");
    SetMenu(Owner, Bar);
  }

  // Drops every '&' and stops at the tab, so "&Save\tCtrl+S" gives "Save". An empty string, which
  // is what the line gives, comes back as "-".
  static std::string Caption(HMENU menu, int pos) {
    char text[32] = "";
    GetMenuString(menu, UINT(pos), text, sizeof text, MF_BYPOSITION);
    std::string caption;
    for (const char* c = text; *c && *c != '\t'; ++c)
      if (*c != '&') caption += *c;
    return caption.empty() ? "-" : caption;
  }

  // The open pop-up's item of the caption, on the screen.
  TPoint ItemOf(const std::string& caption) const {
    // GetMenuItemRect succeeds only for a menu on screen, so Recent's items match only while its
    // sub-menu is open. The result is {} after the failure is recorded.
    for (HMENU menu : {File, Recent})
      for (int pos = 0; pos < GetMenuItemCount(menu); ++pos) {
        RECT r;
        if (Caption(menu, pos) == caption && GetMenuItemRect(nullptr, menu, UINT(pos), &r)) return RectCentre(r);
      }
    ADD_FAILURE() << caption << " does not show";
    return {};
  }

  // A pop-up's item is lit where its highlight bar fills it; the bar's item is pushed where its
  // sunken edge starts.
  std::string Lit() const {
    std::string lit;
    auto add = [&](const std::string& caption) { lit += (lit.empty() ? "" : "+") + caption; };
    RECT r;
    // Only the bar's position 0 (File) is checked. It counts as pushed when its top-left pixel has
    // the 3D shadow colour.
    if (Bar && GetMenuItemRect(Owner, Bar, 0, &r) && HeadlessScreenPixel({r.Left, r.Top}) == GetSysColor(COLOR_3DSHADOW))
      add(Caption(Bar, 0));
    // File's items are listed before Recent's, giving strings such as "Recent+Two".
    for (HMENU menu : {File, Recent})
      for (int pos = 0; pos < GetMenuItemCount(menu); ++pos)
        if (MenuItemShowsLit(menu, UINT(pos))) add(Caption(menu, pos));
    return lit;
  }

  void Do(const std::string& step) const {
    static const std::map<std::string, BYTE> keys = {{"Up", VK_UP}, {"Down", VK_DOWN}, {"End", VK_END}};
    RECT client;
    GetClientRect(Owner, &client);
    // The window point is 10 pixels in from the client's bottom-right corner, and the desktop
    // point is 10 pixels in from the screen's.
    POINT window{client.Right - 10, client.Bottom - 10};
    ClientToScreen(Owner, &window);
    const TPoint desktop{GetSystemMetrics(SM_CXSCREEN) - 10, GetSystemMetrics(SM_CYSCREEN) - 10};
    // rfind from position 0 is a prefix test.
    if (step.rfind("point ", 0) == 0) {
      const TPoint at = ItemOf(step.substr(6));
      Headless::MoveMouse(at.X, at.Y);
    } else if (step == "window") {
      Headless::MoveMouse(window.X, window.Y);
    } else if (step == "desktop") {
      Headless::MoveMouse(desktop.X, desktop.Y);
    } else if (step.rfind("key ", 0) == 0) {
      // at throws for a key name outside Up, Down and End.
      Headless::PressKey(keys.at(step.substr(4)));
    } else {
      ADD_FAILURE() << "no step " << step;
    }
  }

  HMENU File = nullptr, Recent = nullptr, Bar = nullptr;
};

// The pointer lights the item under it, never a line, and takes its highlight away when it leaves
// the items, except from an item whose sub-menu is open: the menu then lights the item the
// keyboard lit, if any. The keyboard skips the line and lights disabled items too, and the bar's
// item stays pushed while its menu is open. Each step runs once the menu is idle after the last.
TEST_P(WinMenuLitItem, FollowsThePointerAndTheKeyboard) {
  const TLitCase& c = GetParam();
  BuildMenus();
  std::vector<std::string> expected{c.Opens}, seen;
  std::vector<TInputStep> script;
  for (const TLitStep& step : c.Steps) {
    expected.push_back(step.Lit);
    // step is copied because the loop variable dies. Each step first records what is lit after the
    // previous step, or after opening for the first step, and only then acts.
    script.push_back([this, &seen, step] {
      seen.push_back(Lit());
      Do(step.Do);
    });
  }
  // The last step records the state after the final action and ends the menu.
  script.push_back([this, &seen] {
    seen.push_back(Lit());
    EndMenu();
  });
  RunWhenIdle(script);
  // The bar case opens by a click on File and runs its loop inside Pump. The pop-up case blocks in
  // Track.
  if (c.FromTheBar) {
    ClickAt(ItemCentre(Bar, 0, Owner));
    Pump();
  } else {
    Track(File);
  }
  EXPECT_EQ(seen, expected);
  // Destroying Bar takes File and Recent with it. Without a bar, File takes Recent.
  DestroyMenu(Bar ? Bar : File);
}

// Each case gives the lit set at opening, then one per step. For example, pointing at Recent
// lights it and opens its sub-menu, and pointing at One lights both.
INSTANTIATE_TEST_SUITE_P(
    Menus, WinMenuLitItem,
    ::testing::Values(
        TLitCase{"the line under the pointer lights nothing", false, "",
                 {{"point Open", "Open"}, {"point -", ""}, {"point Exit", "Exit"}}},
        TLitCase{"the line closes the sub-menu the pointer left", false, "",
                 {{"point Recent", "Recent"}, {"point Two", "Recent+Two"}, {"point -", ""}}},
        TLitCase{"leaving onto the window takes the highlight away", false, "",
                 {{"point Open", "Open"}, {"window", ""}}},
        TLitCase{"leaving onto the desktop takes the highlight away", false, "",
                 {{"point Exit", "Exit"}, {"desktop", ""}}},
        TLitCase{"an item whose sub-menu is open stays lit", false, "",
                 {{"point Recent", "Recent"}, {"point One", "Recent+One"}, {"desktop", "Recent"}, {"window", "Recent"}}},
        TLitCase{"a disabled item lights under the pointer and goes with it", false, "",
                 {{"point Save", "Save"}, {"window", ""}}},
        TLitCase{"the keyboard lights a disabled item and skips the line the pointer stands on", false, "",
                 {{"key End", "Exit"}, {"key Up", "Save"}, {"key Up", "Open"}, {"point -", "Open"}, {"key Down", "Save"}}},
        TLitCase{"the keyboard's item lights again when the pointer leaves", false, "",
                 {{"key Up", "Exit"}, {"point Open", "Open"}, {"window", "Exit"}, {"key Up", "Save"}}},
        TLitCase{"the bar's item stays pushed while its menu is open", true, "File",
                 {{"point Open", "File+Open"}, {"window", "File"}, {"point -", "File"}, {"desktop", "File"}}}),
    TCaseNameFromDescription());

// ------------------------------------------------------------------ the leave of the window under the pointer

// How a menu opens while the pointer rests on a window that watches for its leave.
enum class TMenuOpening { APopupAwayFromThePointer, TheBarByF10AndDown };

struct TLeaveOntoMenuCase {
  const char* Name;
  TMenuOpening Opening;
  friend void PrintTo(const TLeaveOntoMenuCase& c, std::ostream* os) { *os << c.Name; }
};

class WinMenuLeave : public WinMenuTest, public ::testing::WithParamInterface<TLeaveOntoMenuCase> {};

// A menu opened from the keyboard takes the capture away from the pointer: moves on the window the
// pointer rests on keep it there, and moving onto the menu is that window's leave, as it is for a
// menu opened under the pointer.
TEST_P(WinMenuLeave, ThePointerLeavesTheWindowItRestsOnWhenItReachesTheMenu) {
  // A bar with File is attached in both cases, so the bar case has something for F10 to enter.
  HMENU file = FilePopup();
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  SetMenu(Owner, bar);
  HWND tab = Child(Owner, 250, 200, 100, 30);
  // The pointer rests on the child at client (20,10) before any menu opens.
  POINT onTab{20, 10};
  ClientToScreen(tab, &onTab);
  Headless::MoveMouse(onTab.X, onTab.Y);
  Pump();
  // Leave tracking is armed while the pointer is on the child. Exactly one WM_MOUSELEAVE is
  // expected, and only once the pointer reaches the menu.
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = tab;
  ASSERT_TRUE(TrackMouseEvent(&tme));
  MsgLog().clear();
  int leavesOnTheWindow = -1, leavesOnTheMenu = -1;
  // The first step moves a few pixels within the child and must not cause a leave. The second
  // moves onto Open (File position 1), which requires File's pop-up to be open by then.
  RunWhenIdle({[&] { Headless::MoveMouse(onTab.X + 3, onTab.Y + 1); },
               [&] {
                 leavesOnTheWindow = Count(WM_MOUSELEAVE, tab);
                 const TPoint open = ItemCentre(file, 1);
                 Headless::MoveMouse(open.X, open.Y);
               },
               [&] {
                 leavesOnTheMenu = Count(WM_MOUSELEAVE, tab);
                 EndMenu();
               }});
  // In the bar case F10 lights File and Down drops it, all inside Pump. In the pop-up case the
  // menu opens at (120,120).
  if (GetParam().Opening == TMenuOpening::TheBarByF10AndDown) {
    Headless::PressKey(VK_F10);
    Headless::PressKey(VK_DOWN);
    Pump();
  } else {
    TrackPopupMenuEx(file, TPM_RETURNCMD, 120, 120, Owner, nullptr);
  }
  EXPECT_EQ(leavesOnTheWindow, 0);
  EXPECT_EQ(leavesOnTheMenu, 1);
  DestroyMenu(bar);
}

INSTANTIATE_TEST_SUITE_P(Menus, WinMenuLeave,
                         ::testing::Values(TLeaveOntoMenuCase{"a pop-up menu opened away from the pointer",
                                                              TMenuOpening::APopupAwayFromThePointer},
                                           TLeaveOntoMenuCase{"the bar's menu opened by F10 and Down",
                                                              TMenuOpening::TheBarByF10AndDown}),
                         TCaseNameFromDescription());

// ------------------------------------------------------------------ accelerators

TEST_F(WinMenuTest, AcceleratorTablesSendCommands) {
  // Ctrl+S and F5 are virtual keys. '+' has no FVIRTKEY, so it matches the typed character.
  ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'S', idSave}, {FVIRTKEY, VK_F5, idOpen}, {0, '+', idNew}};
  HACCEL table = CreateAcceleratorTable(keys, 3);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(CopyAcceleratorTable(table, nullptr, 0), 3);
  std::vector<UINT> commands;
  // Each message goes to TranslateAccelerator first. A message it turns into a command is not
  // dispatched.
  auto loop = [&] {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
      if (!TranslateAccelerator(Owner, table, &m)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
  };
  // A high word of 1 marks a command as coming from an accelerator. Returning false leaves default
  // handling in place.
  MsgHandler() = [&](HWND, UINT msg, WPARAM w, LPARAM, LRESULT&) {
    if (msg == WM_COMMAND) {
      EXPECT_EQ(HIWORD(w), 1) << "from an accelerator";
      commands.push_back(LOWORD(w));
    }
    return false;
  };
  Headless::PressKey('S', ksCtrl);
  // S without Ctrl and Shift+F5 match no entry, so only three commands arrive, in key order.
  Headless::PressKey('S');
  Headless::PressKey(VK_F5);
  Headless::PressKey(VK_F5, ksShift);
  // TypeText yields the '+' character that the non-virtual entry matches.
  Headless::TypeText("+");
  loop();
  EXPECT_EQ(commands, (std::vector<UINT>{idSave, idOpen, idNew}));

  // A disabled command of the window's bar is not sent.
  HMENU bar = CreateMenu();
  // Ctrl+S now maps to a grayed item on the window's bar, and no command may reach the owner.
  AppendMenu(bar, MF_STRING | MF_GRAYED, idSave, "Save");
  SetMenu(Owner, bar);
  commands.clear();
  Headless::PressKey('S', ksCtrl);
  loop();
  EXPECT_TRUE(commands.empty());
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  // The second destroy fails because the table is gone.
  EXPECT_FALSE(DestroyAcceleratorTable(table));
  // A null entry array yields no table.
  EXPECT_EQ(CreateAcceleratorTable(nullptr, 2), nullptr);
}

}  // namespace
