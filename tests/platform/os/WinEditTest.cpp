// The "EDIT" window class: typing, caret and selection by keys and mouse, clipboard, undo,
// limits and case, positions agreeing with the drawn text, word wrap and scrolling.
#include "WinTestSupport.h"
#include "platform/os/Clipboard.h"
#include "platform/os/Gdi.h"
#include "platform/os/WinMenus.h"
#include "support/PixelProbe.h"

namespace {

// Fixture for the edit tests: SetUp stores in Parent the window that Top returns, and every edit
// is created as its child with control ID 7, the ID that Notifications filters on.
class WinEditTest : public TWinTest {
 protected:
  HWND Parent = nullptr;

  void SetUp() override {
    TWinTest::SetUp();
    Parent = Top(100, 100, 400, 300);
  }

  // Creates the edit at (10,10) inside Parent; for a child window the HMENU argument carries the
  // control ID. It then focuses the edit, pumps, and clears MsgLog, so the tests count only what
  // happens after creation. Each call moves the focus to the newest edit.
  HWND Edit(DWORD style = 0, int width = 200, int height = 24, const char* text = "") {
    HWND e = CreateWindowEx(0, "EDIT", text, WS_CHILD | WS_VISIBLE | style, 10, 10, width, height, Parent,
                            reinterpret_cast<HMENU>(intptr_t(7)), nullptr, nullptr);
    EXPECT_NE(e, nullptr);
    SetFocus(e);
    Pump();
    MsgLog().clear();
    return e;
  }

  // WM_GETTEXT copies at most 1023 characters plus the terminator, so longer text comes back cut
  // short.
  static String Text(HWND e) {
    char buffer[1024] = {};
    SendMessage(e, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }

  // EM_GETSEL reports the ordered pair (start, end), which hides which end is the anchor. That is
  // why the key test compares the sorted expected pair.
  static std::pair<int, int> Sel(HWND e) {
    DWORD a = 0, b = 0;
    SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {int(a), int(b)};
  }

  // Passing a through intptr_t keeps -1 as an all-ones WPARAM. EM_SETSEL reads a start of -1 as
  // "remove the selection" and an end of -1 as "to the end of the text".
  static void SetSel(HWND e, int a, int b) { SendMessage(e, EM_SETSEL, WPARAM(intptr_t(a)), b); }

  // GET_X_LPARAM and GET_Y_LPARAM sign-extend, so a character scrolled out to the left keeps its
  // negative X. Several tests rely on that.
  static POINT PosFromChar(HWND e, int i) {
    LRESULT r = SendMessage(e, EM_POSFROMCHAR, WPARAM(i), 0);
    return {GET_X_LPARAM(r), GET_Y_LPARAM(r)};
  }

  // Notification codes the parent received from the edit, in order.
  std::vector<WORD> Notifications() const {
    std::vector<WORD> codes;
    // In WM_COMMAND from a control, the low word of wParam is the control ID and the high word is
    // the notification code. Messages to other windows or from other IDs are skipped.
    for (const TLoggedMsg& m : MsgLog())
      if (m.Wnd == Parent && m.Msg == WM_COMMAND && LOWORD(m.W) == 7) codes.push_back(HIWORD(m.W));
    return codes;
  }

  int CountCode(WORD code) const {
    int n = 0;
    for (WORD c : Notifications()) n += c == code;
    return n;
  }

  // Screen point of a client point of the edit.
  static POINT Screen(HWND e, POINT p) {
    // p is taken by value, so converting it in place leaves the caller's point unchanged.
    ClientToScreen(e, &p);
    return p;
  }
};

TEST_F(WinEditTest, TypingInsertsAtTheCaretAndNotifiesEachChange) {
  HWND e = Edit(ES_AUTOHSCROLL);
  Headless::TypeText("Hello");
  Pump();
  EXPECT_EQ(Text(e), "Hello");
  EXPECT_EQ(Sel(e), std::make_pair(5, 5));
  // Typing five characters gives five separate EN_CHANGE notifications, and the caret ends after
  // the last character.
  EXPECT_EQ(CountCode(EN_CHANGE), 5);
  EXPECT_EQ(SendMessage(e, EM_GETMODIFY, 0, 0), TRUE);
  // Trace: "Hello" with the caret at 5 becomes caret 3 after two Lefts. X gives "HelXlo" with the
  // caret at 4. Backspace removes X (caret 3), Backspace removes 'l' to give "Helo" (caret 2), and
  // Delete removes the next 'l', leaving "Heo".
  Headless::PressKey(VK_LEFT);
  Headless::PressKey(VK_LEFT);
  Headless::TypeText("X");
  Headless::PressKey(VK_BACK);
  Headless::PressKey(VK_BACK);
  Press(VK_DELETE);
  EXPECT_EQ(Text(e), "Heo");
  EXPECT_EQ(SendMessage(e, WM_GETTEXTLENGTH, 0, 0), 3);
  EXPECT_EQ(GetWindowText(e), "Heo");

  // Program-set text clears the modify flag and puts the caret at 0.
  SendMessage(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("new"));
  EXPECT_EQ(Text(e), "new");
  EXPECT_EQ(SendMessage(e, EM_GETMODIFY, 0, 0), FALSE) << "text set by the program is not a modification";
  EXPECT_EQ(Sel(e), std::make_pair(0, 0));
  // A 3-byte buffer receives two characters plus the terminator, and WM_GETTEXT returns the number
  // of characters copied, not counting the terminator.
  char small[3];
  EXPECT_EQ(SendMessage(e, WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 2);
  EXPECT_STREQ(small, "ne");
}

TEST_F(WinEditTest, KeysMoveTheCaretAndShiftExtendsTheSelection) {
  HWND e = Edit(ES_AUTOHSCROLL, 300, 24, "alpha beta gamma");
  // Expected is written as (anchor, caret). For example, {16, 0} for Shift+Home means the anchor
  // stays at 16 and the caret goes to 0.
  struct TKeyCase {
    int Start;
    BYTE Vk;
    unsigned Shift;
    std::pair<int, int> Expected;
  };
  // Ctrl+Right from 0 lands at 6, the start of "beta", and Ctrl+Left from 8 returns there.
  // Ctrl+Shift+Right from 8 extends to 11, the start of "gamma". Right at the end (16) and Left at
  // 0 do not move.
  const TKeyCase cases[] = {
      {0, VK_END, ksNone, {16, 16}},        {16, VK_HOME, ksShift, {16, 0}},     {0, VK_RIGHT, ksCtrl, {6, 6}},
      {8, VK_LEFT, ksCtrl, {6, 6}},         {8, VK_RIGHT, ksCtrl | ksShift, {8, 11}}, {3, VK_RIGHT, ksShift, {3, 4}},
      {16, VK_RIGHT, ksNone, {16, 16}},     {0, VK_LEFT, ksNone, {0, 0}},
  };
  for (const TKeyCase& c : cases) {
    SetSel(e, c.Start, c.Start);
    Press(c.Vk, c.Shift);
    DWORD anchor = 0, caret = 0;
    SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&anchor), reinterpret_cast<LPARAM>(&caret));
    auto sel = Sel(e);
    // Sel returns the ordered pair, so the expectation is sorted first; {16, 0} is compared as (0,
    // 16).
    EXPECT_EQ(sel, std::make_pair(std::min(c.Expected.first, c.Expected.second), std::max(c.Expected.first, c.Expected.second)))
        << "from " << c.Start << " key " << int(c.Vk);
  }
  SetSel(e, 2, 5);
  Press(VK_RIGHT);
  EXPECT_EQ(Sel(e), std::make_pair(5, 5)) << "an arrow without Shift collapses to the selection's end";
  // An end of -1 selects to the end of the 16-character text.
  SetSel(e, 0, -1);
  EXPECT_EQ(Sel(e), std::make_pair(0, 16));
  SetSel(e, -1, 0);
  EXPECT_EQ(Sel(e).first, Sel(e).second) << "-1 removes the selection";
}

TEST_F(WinEditTest, MouseClickDragDoubleClickAndShiftClickSelect) {
  HWND e = Edit(ES_AUTOHSCROLL, 300, 24, "alpha beta gamma");
  // PosFromChar gives the top-left of a character's cell, so each click adds 3 pixels in Y to land
  // inside the line rather than on its top edge.
  POINT p3 = Screen(e, PosFromChar(e, 3));
  POINT p8 = Screen(e, PosFromChar(e, 8));
  Headless::Click(p3.X, p3.Y + 3);
  Pump();
  EXPECT_EQ(Sel(e), std::make_pair(3, 3));

  // Advancing the clock between clicks keeps them apart in time, so consecutive clicks are not
  // read as a double click.
  Headless::AdvanceClock(1000);
  Headless::MoveMouse(p3.X, p3.Y + 3);
  Headless::MouseDown();
  Headless::MoveMouse(p8.X, p8.Y + 3);
  Headless::MouseUp();
  Pump();
  EXPECT_EQ(Sel(e), std::make_pair(3, 8));
  // Releasing the button after a drag releases the mouse capture the edit held.
  EXPECT_EQ(GetCapture(), nullptr);

  Headless::AdvanceClock(1000);
  Headless::Click(p3.X, p3.Y + 3);
  Headless::AdvanceClock(1000);
  Headless::KeyDown(VK_SHIFT);
  // The plain click at 3 sets the anchor there, and the Shift-click at 8 moves only the caret,
  // giving (3, 8).
  Headless::Click(p8.X, p8.Y + 3);
  Headless::KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(Sel(e), std::make_pair(3, 8)) << "shift-click moves the caret and keeps the anchor";

  Headless::AdvanceClock(1000);
  // Character 8 lies inside "beta", which spans 6 to 10, so the word is selected without its
  // following space.
  Headless::DoubleClick(p8.X, p8.Y + 3);
  Pump();
  EXPECT_EQ(Sel(e), std::make_pair(6, 10)) << "a double click selects the word";
}

TEST_F(WinEditTest, CutCopyPasteAndClearGoThroughTheClipboard) {
  HWND e = Edit(ES_AUTOHSCROLL, 300, 24, "copy this text");
  // In "copy this text", the range 5..9 is "this". Cutting 0..5 then removes "copy " and leaves
  // the 9-character "this text".
  SetSel(e, 5, 9);
  Press('C', ksCtrl);
  EXPECT_EQ(GetClipboardText(nullptr), "this");
  SetSel(e, 0, 5);
  Press('X', ksCtrl);
  EXPECT_EQ(Text(e), "this text");
  EXPECT_EQ(GetClipboardText(nullptr), "copy ");
  // EM_SETSEL is sent directly here, with the caret placed at 9, the end of the text.
  SendMessage(e, EM_SETSEL, 9, 9);
  Press('V', ksCtrl);
  EXPECT_EQ(Text(e), "this textcopy ");
  SetSel(e, 0, 4);
  // WM_CLEAR deletes "this" (0..4) without touching the clipboard, which still holds "copy ".
  SendMessage(e, WM_CLEAR, 0, 0);
  EXPECT_EQ(Text(e), " textcopy ");

  // The pasted text holds a CR LF, so a single-line edit keeps only what comes before it.
  SetClipboardText(nullptr, "line one\r\nline two");
  SetSel(e, 0, -1);
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), "line one") << "a single-line edit takes the first line";

  // While the edit is read-only, cut and paste leave the text unchanged, but copy still places the
  // selected "line" on the clipboard.
  SendMessage(e, EM_SETREADONLY, TRUE, 0);
  SetSel(e, 0, 4);
  SendMessage(e, WM_CUT, 0, 0);
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), "line one");
  SendMessage(e, WM_COPY, 0, 0);
  EXPECT_EQ(GetClipboardText(nullptr), "line") << "a read-only edit still copies";

  SendMessage(e, EM_SETREADONLY, FALSE, 0);
  // With a password character set, WM_COPY leaves the clipboard as it was, so the marker text
  // "kept" must survive.
  SendMessage(e, EM_SETPASSWORDCHAR, '*', 0);
  SetClipboardText(nullptr, "kept");
  SetSel(e, 0, -1);
  SendMessage(e, WM_COPY, 0, 0);
  EXPECT_EQ(GetClipboardText(nullptr), "kept") << "a password is never copied";
}

TEST_F(WinEditTest, CtrlASelectsAllThroughTheWindowsOwnMessage) {
  HWND e = Edit(ES_AUTOHSCROLL, 300, 24, "select me");
  SetSel(e, 3, 3);
  // A subclassing window procedure, as an editor's inner edit has, sees the select-all.
  static std::vector<std::pair<WPARAM, LPARAM>> selects;
  // The subclass procedure is a capture-less lambda turned into a function pointer by unary +. It
  // therefore reaches the recorded calls and the original procedure only through these statics,
  // which are reset on each run.
  static WNDPROC edit;
  selects.clear();
  edit = reinterpret_cast<WNDPROC>(GetWindowLongPtr(e, GWLP_WNDPROC));
  SetWindowLongPtr(e, GWLP_WNDPROC,
                   reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                     if (m == EM_SETSEL) selects.emplace_back(wp, lp);
                     return CallWindowProc(edit, w, m, wp, lp);
                   }));
  // Ctrl+A must be carried out by sending EM_SETSEL (0, -1) to the window itself, so that the
  // subclass sees exactly one such call. Sel sends EM_GETSEL, which is not recorded.
  Press('A', ksCtrl);
  EXPECT_EQ(Sel(e), std::make_pair(0, 9));
  EXPECT_EQ(selects, (std::vector<std::pair<WPARAM, LPARAM>>{{0, -1}}));
  // The original window procedure is put back before the test ends.
  SetWindowLongPtr(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(edit));
}

TEST_F(WinEditTest, UndoRestoresTheLastChangeAndUndoingAgainRedoes) {
  HWND e = Edit(ES_AUTOHSCROLL, 300);
  EXPECT_EQ(SendMessage(e, EM_CANUNDO, 0, 0), FALSE);
  Headless::TypeText("abc");
  Pump();
  EXPECT_EQ(SendMessage(e, EM_CANUNDO, 0, 0), TRUE);
  // Ctrl+Z undoes the whole typed run at once, and a second EM_UNDO reapplies it.
  Press('Z', ksCtrl);
  EXPECT_EQ(Text(e), "") << "typing in a row is one step";
  SendMessage(e, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "abc");
  SetSel(e, 1, 2);
  // Deleting "b" and undoing restores both the text and the selection (1, 2) that the deletion had
  // removed.
  Press(VK_DELETE);
  EXPECT_EQ(Text(e), "ac");
  SendMessage(e, WM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "abc");
  EXPECT_EQ(Sel(e), std::make_pair(1, 2));
  SendMessage(e, EM_EMPTYUNDOBUFFER, 0, 0);
  // After EM_EMPTYUNDOBUFFER, EM_UNDO returns FALSE and changes nothing.
  EXPECT_EQ(SendMessage(e, EM_UNDO, 0, 0), FALSE);
  EXPECT_EQ(Text(e), "abc");
  Headless::TypeText("d");
  Pump();
  SendMessage(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("fresh"));
  EXPECT_EQ(SendMessage(e, EM_CANUNDO, 0, 0), FALSE) << "new text forgets the undo step";
}

TEST_F(WinEditTest, LimitTextTruncatesInputAndReportsMaxText) {
  HWND e = Edit(ES_AUTOHSCROLL, 300);
  // 32767 is the limit before any EM_LIMITTEXT.
  EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 32767);
  SendMessage(e, EM_LIMITTEXT, 5, 0);
  EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 5);
  // With a limit of 5, 'f' and 'g' are refused, and each refused character sends its own
  // EN_MAXTEXT, giving 2.
  Headless::TypeText("abcdefg");
  Pump();
  EXPECT_EQ(Text(e), "abcde");
  EXPECT_EQ(CountCode(EN_MAXTEXT), 2);
  SetSel(e, 1, 3);
  // Replacing "bc" (2 characters) in the 5-character "abcde" leaves room for 2 of the 4 new
  // characters, so only "WX" goes in, giving "aWXde".
  SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("WXYZ"));
  EXPECT_EQ(Text(e), "aWXde");
  SendMessage(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("longer than five"));
  EXPECT_EQ(Text(e), "longer than five") << "the limit binds input, not the program";
  // A limit of 0 is reported back as 0x7FFFFFFE.
  SendMessage(e, EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

TEST_F(WinEditTest, CharCaseAndNumberStylesFilterInput) {
  struct TCaseCase {
    DWORD Style;
    const char* Typed;
    const char* Expected;
  };
  // ES_NUMBER drops the letter and the minus sign in "1a2-3". The case styles are expected to map
  // the non-ASCII byte along with the ASCII letters.
  const TCaseCase cases[] = {
      {ES_UPPERCASE, "abc D\xE9", "ABC D\xC9"},
      {ES_LOWERCASE, "ABC d\xC9", "abc d\xE9"},
      {ES_NUMBER, "1a2-3", "123"},
      {0, "MiXed", "MiXed"},
  };
  for (const TCaseCase& c : cases) {
    HWND e = Edit(ES_AUTOHSCROLL | c.Style, 300);
    Headless::TypeText(c.Typed);
    Pump();
    EXPECT_EQ(Text(e), c.Expected) << c.Typed;
    // Each edit is destroyed before the next case because every edit is created at the same place
    // in Parent.
    DestroyWindow(e);
  }
  HWND e = Edit(ES_AUTOHSCROLL | ES_UPPERCASE, 300);
  // The case style also applies to text inserted by EM_REPLACESEL and to text set with
  // SetWindowText, not only to typed keys.
  SendMessage(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("pasted"));
  EXPECT_EQ(Text(e), "PASTED");
  SetWindowText(e, "set by the program");
  EXPECT_EQ(Text(e), "SET BY THE PROGRAM");
}

TEST_F(WinEditTest, ReadOnlyRefusesTypingButTakesProgramText) {
  HWND e = Edit(ES_AUTOHSCROLL | ES_READONLY, 300, 24, "fixed");
  SetSel(e, 5, 5);
  Headless::TypeText("x");
  // Typing and Backspace are both refused, so no EN_CHANGE reaches the parent.
  Press(VK_BACK);
  EXPECT_EQ(Text(e), "fixed");
  EXPECT_EQ(CountCode(EN_CHANGE), 0);
  SendMessage(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("!"));
  EXPECT_EQ(Text(e), "fixed!");
  EXPECT_TRUE(GetWindowLong(e, GWL_STYLE) & ES_READONLY);
  // EM_SETREADONLY changes the ES_READONLY bit of the window style, which is visible through
  // GWL_STYLE.
  SendMessage(e, EM_SETREADONLY, FALSE, 0);
  EXPECT_FALSE(GetWindowLong(e, GWL_STYLE) & ES_READONLY);
}

TEST_F(WinEditTest, PasswordCharHidesTheTextButNotFromTheProgram) {
  HWND e = Edit(ES_AUTOHSCROLL | ES_PASSWORD, 300);
  // An ES_PASSWORD edit starts with '*' as its password character.
  EXPECT_EQ(SendMessage(e, EM_GETPASSWORDCHAR, 0, 0), '*');
  Headless::TypeText("WWWWWW");
  Pump();
  EXPECT_EQ(Text(e), "WWWWWW");
  // While hidden, X positions are measured over the shown '*' characters. After the password
  // character is removed they are measured over the wider 'W's, so character 5 moves.
  int hidden = PosFromChar(e, 5).X;
  SendMessage(e, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_EQ(SendMessage(e, EM_GETPASSWORDCHAR, 0, 0), 0);
  EXPECT_FALSE(GetWindowLong(e, GWL_STYLE) & ES_PASSWORD);
  EXPECT_NE(PosFromChar(e, 5).X, hidden) << "positions follow the shown characters";
}

// The highlight of a selection starts and ends exactly at the positions EM_POSFROMCHAR gives,
// the caret sits at its character's position, and EM_CHARFROMPOS inverts EM_POSFROMCHAR.
TEST_F(WinEditTest, PositionsAgreeWithTheDrawnText) {
  HWND e = Edit(ES_AUTOHSCROLL, 300, 24, "Hello wide World");
  const int n = 16;
  for (int i = 0; i < n; ++i) {
    POINT p = PosFromChar(e, i);
    // Hitting each character's left edge, 2 pixels into the line, must give back that character's
    // index in the low word.
    LRESULT back = SendMessage(e, EM_CHARFROMPOS, 0, MAKELPARAM(WORD(p.X), WORD(p.Y + 2)));
    EXPECT_EQ(LOWORD(back), i);
    if (i > 0) {
      EXPECT_GT(p.X, PosFromChar(e, i - 1).X);
    }
  }
  // Index 16 is the text's length, and the edit answers EM_POSFROMCHAR for it with -1.
  EXPECT_EQ(SendMessage(e, EM_POSFROMCHAR, n, 0), -1);

  // Selecting "wide" (6..10) puts the caret at the selection's end, 10.
  SetSel(e, 6, 10);
  POINT caret;
  GetCaretPos(&caret);
  EXPECT_EQ(caret, PosFromChar(e, 6 + 4));
  // UpdateWindow paints the edit into the parent's surface. The edit's origin is then mapped into
  // parent coordinates so that edit positions can be compared with columns of that surface.
  UpdateWindow(Parent);
  const TSurface* s = Headless::WindowSurface(Parent);
  ASSERT_NE(s, nullptr);
  uint32_t highlight = PixelOfColor(GetSysColor(COLOR_HIGHLIGHT));
  POINT origin{0, 0};
  MapWindowPoints(e, Parent, &origin, 1);
  // The scan runs along one pixel row just below the top of the selected line.
  int y = origin.Y + PosFromChar(e, 6).Y + 1;
  int first = -1, last = -1;
  for (int x = 0; x < s->Width; ++x)
    if (s->Row(y)[x] == highlight) {
      if (first < 0) first = x;
      last = x;
    }
  ASSERT_GE(first, 0) << "the selection is drawn";
  EXPECT_EQ(first - origin.X, PosFromChar(e, 6).X);
  // The highlight ends one column before character 10's position, so last + 1 matches that
  // position.
  EXPECT_EQ(last + 1 - origin.X, PosFromChar(e, 10).X);
}

// A font given to the focused edit without a redraw (as a control does when its style changes on
// focus) keeps the caret at the caret's character, not at the edit's corner.
TEST_F(WinEditTest, ANewFontKeepsTheCaretAtItsCharacter) {
  HWND e = Edit(ES_AUTOHSCROLL, 200, 24, "10.0.0.97");
  SetSel(e, 4, 4);
  const WPARAM font = static_cast<WPARAM>(SendMessage(e, WM_GETFONT, 0, 0));
  // The edit is given its own font again with a redraw flag of FALSE, and the caret must stay at
  // character 4.
  SendMessage(e, WM_SETFONT, font, FALSE);
  POINT caret;
  GetCaretPos(&caret);
  EXPECT_EQ(caret, PosFromChar(e, 4));
}

TEST_F(WinEditTest, MarginsAndAlignmentPlaceTheText) {
  HWND e = Edit(ES_AUTOHSCROLL, 200, 24, "abc");
  // The low word holds the left margin (8) and the high word the right margin (5), and
  // EM_GETMARGINS packs them the same way.
  SendMessage(e, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(8, 5));
  EXPECT_EQ(SendMessage(e, EM_GETMARGINS, 0, 0), MAKELONG(8, 5));
  EXPECT_EQ(PosFromChar(e, 0).X, 8);
  HWND right = Edit(ES_RIGHT, 200, 24, "abc");
  HWND center = Edit(ES_CENTER, 200, 24, "abc");
  // width spans two characters of "abc". With 7-pixel characters, for example, width is 14, the
  // right-aligned text must start after 200 - 56 = 144, and the centred text must start within 14
  // of (200 - 42) / 2 = 79.
  int width = PosFromChar(e, 2).X - PosFromChar(e, 0).X;
  EXPECT_GT(PosFromChar(right, 0).X, 200 - 4 * width);
  EXPECT_NEAR(PosFromChar(center, 0).X, (200 - 3 * width) / 2, width);
}

TEST_F(WinEditTest, AutoHScrollKeepsTheCaretInViewAndFixedWidthStopsInput) {
  HWND e = Edit(ES_AUTOHSCROLL, 60);
  Headless::TypeText("a rather long line of text");
  Pump();
  EXPECT_EQ(Text(e), "a rather long line of text");
  POINT caret;
  GetCaretPos(&caret);
  // After typing a line wider than the 60-pixel edit, auto-scroll keeps the caret inside the
  // client area while character 0 moves out to the left.
  EXPECT_LT(caret.X, 60);
  EXPECT_GE(caret.X, 0);
  EXPECT_LT(PosFromChar(e, 0).X, 0) << "the start scrolled out to the left";
  Press(VK_HOME);
  // After Home, the text scrolls back and character 0 sits at the 1-pixel left edge of the
  // formatting rectangle.
  EXPECT_EQ(PosFromChar(e, 0).X, 1);
  EXPECT_GT(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), -1);

  // Without ES_AUTOHSCROLL, input stops once the text fills the width. Only part of the 26
  // characters is kept, and every refused character sends EN_MAXTEXT.
  HWND fixed = Edit(0, 60);
  Headless::TypeText("a rather long line of text");
  Pump();
  String kept = Text(fixed);
  EXPECT_LT(kept.size(), 26u);
  EXPECT_GT(kept.size(), 3u);
  EXPECT_GT(CountCode(EN_MAXTEXT), 0);
}

TEST_F(WinEditTest, MultiLineWrapsAtWordsAndAnswersLineMessages) {
  // At 90 pixels wide, the first line must wrap into more than four lines.
  HWND e = Edit(ES_MULTILINE, 90, 200);
  const char* text = "one two three four five six seven eight\r\nnext\r\n";
  SendMessage(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  int lines = int(SendMessage(e, EM_GETLINECOUNT, 0, 0));
  EXPECT_GT(lines, 4);
  String s = text;
  for (int li = 1; li < lines; ++li) {
    int start = int(SendMessage(e, EM_LINEINDEX, li, 0));
    ASSERT_GT(start, 0);
    char before = s[size_t(start) - 1];
    // Every line after the first must begin just after a space or after the LF of a CR LF, never
    // in the middle of a word.
    EXPECT_TRUE(before == ' ' || before == '\n') << "line " << li << " starts inside a word";
    EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, start, 0), li);
    // A start equal to the text's length is the empty last line, and its position is not checked.
    if (start < int(s.size())) {
      EXPECT_EQ(PosFromChar(e, start).X, 1) << "wrapped lines start at the left margin";
    }
  }
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, lines, 0), -1);
  // The final CR LF makes the last line empty, so "next" is the second-to-last line.
  int next = int(SendMessage(e, EM_LINEINDEX, lines - 2, 0));
  EXPECT_EQ(s.substr(size_t(next), 4), "next");
  // EM_LINELENGTH takes a character index, not a line number.
  EXPECT_EQ(SendMessage(e, EM_LINELENGTH, next, 0), 4);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, lines - 1, 0), int(s.size())) << "a final break makes an empty last line";
  char buffer[16] = {};
  *reinterpret_cast<WORD*>(buffer) = sizeof buffer;
  EXPECT_EQ(SendMessage(e, EM_GETLINE, lines - 2, reinterpret_cast<LPARAM>(buffer)), 4);
  EXPECT_EQ(String(buffer, 4), "next");

  SetSel(e, 0, 0);
  Press(VK_DOWN);
  EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, WPARAM(-1), 0), 1);
  SetSel(e, next + 4, next + 4);
  Press(VK_RETURN);
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), lines + 1) << "Enter breaks the line";
  // Ctrl+Enter inserts a line break in a multi-line edit, raising the count again.
  Press(VK_RETURN, ksCtrl);
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), lines + 2) << "Ctrl+Enter (a line feed) breaks it too";
}

TEST_F(WinEditTest, CtrlEnterLeavesASingleLineEditAlone) {
  HWND e = Edit(0);
  SendMessage(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ab"));
  SetSel(e, 1, 1);
  // In a single-line edit, Ctrl+Enter must insert nothing.
  Press(VK_RETURN, ksCtrl);
  char buffer[8] = {};
  GetWindowText(e, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "ab");
}

TEST_F(WinEditTest, MultiLineScrollsToTheCaretAndByScrollMessages) {
  HWND e = Edit(ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 150, 80);
  String text;
  // 30 lines, each ending in CR LF, make 31 lines, the last one empty, in an edit 80 pixels tall.
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\r\n";
  SendMessage(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // Ctrl+End scrolls so the caret's line is shown, and the vertical scroll bar position follows
  // the first visible line.
  Press(VK_END, ksCtrl);
  int first = int(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0));
  EXPECT_GT(first, 20);
  EXPECT_EQ(GetScrollPos(e, SB_VERT), first);
  POINT caret;
  GetCaretPos(&caret);
  RECT client;
  GetClientRect(e, &client);
  EXPECT_GE(caret.Y, 0);
  EXPECT_LT(caret.Y, client.Bottom);

  // The log is cleared so that exactly one EN_VSCROLL is counted for the single line-up.
  MsgLog().clear();
  SendMessage(e, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), first - 1);
  EXPECT_EQ(CountCode(EN_VSCROLL), 1);
  SendMessage(e, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // EM_LINESCROLL takes a count of lines to scroll vertically in lParam.
  SendMessage(e, EM_LINESCROLL, 0, 5);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 5);
  LRESULT scrolled = SendMessage(e, EM_SCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(LOWORD(scrolled), WORD(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0) - 5));
  EXPECT_GT(LOWORD(scrolled), 0);
  SendMessage(e, EM_LINESCROLL, 0, -100);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // SB_THUMBPOSITION takes the target line in the high word of wParam.
  SendMessage(e, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 7);
  EXPECT_EQ(GetScrollPos(e, SB_VERT), 7);
  SetSel(e, int(text.size()), int(text.size()));
  // EM_SCROLLCARET brings the caret at the end of the text back into view.
  SendMessage(e, EM_SCROLLCARET, 0, 0);
  EXPECT_GT(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 20);
}

TEST_F(WinEditTest, DialogCodeAndFocusNotifications) {
  HWND single = Edit(ES_AUTOHSCROLL);
  HWND multi = Edit(ES_MULTILINE);
  // Only the multi-line edit asks for all keys, and the single-line edit reports DLGC_HASSETSEL.
  EXPECT_EQ(SendMessage(single, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);
  EXPECT_NE(SendMessage(multi, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);
  EXPECT_NE(SendMessage(single, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL, 0);
  // The multi-line edit, created last, has the focus. Moving the focus to the single-line edit
  // sends EN_KILLFOCUS before EN_SETFOCUS, and both edits use ID 7.
  SetFocus(single);
  Pump();
  EXPECT_EQ(Notifications(), (std::vector<WORD>{EN_KILLFOCUS, EN_SETFOCUS}));
}

TEST_F(WinEditTest, ContextMenuOffersTheEditCommands) {
  HWND e = Edit(ES_AUTOHSCROLL, 300, 24, "menu text");
  // The menu runs a loop of its own; each call presses one item's letter, then Esc in case the
  // item is greyed and the menu stays open.
  auto choose = [&](BYTE letter) {
    const auto escape = [] { Headless::PressKey(VK_ESCAPE); };
    RunWhenIdle({[letter] { Headless::PressKey(letter); }, escape, escape});
    // An lParam of -1 marks the menu as opened from the keyboard.
    SendMessage(e, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(e), -1);
    Pump();
  };
  // The letters pick Select All, Copy, Delete and Undo in turn. Undo restores the deleted "menu
  // text".
  choose('A');
  EXPECT_EQ(Sel(e), std::make_pair(0, 9));
  choose('C');
  EXPECT_EQ(GetClipboardText(nullptr), "menu text");
  choose('D');
  EXPECT_EQ(Text(e), "");
  choose('U');
  EXPECT_EQ(Text(e), "menu text");
  SetSel(e, 0, 0);
  // Without a selection Cut is greyed, so its letter does nothing and the queued Esc closes the
  // menu. Afterwards no menu is left with an owner.
  choose('T');
  EXPECT_EQ(Text(e), "menu text") << "Cut is greyed without a selection";
  EXPECT_EQ(GetMenuOwner(), nullptr);
}

TEST_F(WinEditTest, MultiLineWithoutAutoVScrollStopsAtItsHeight) {
  HWND e = Edit(ES_MULTILINE, 150, 60);
  // Ten rows with Enter cannot fit in 60 pixels. Without ES_AUTOVSCROLL, input stops at the
  // height, refused input sends EN_MAXTEXT, and nothing scrolls.
  for (int i = 0; i < 10; ++i) {
    Headless::TypeText("row");
    Headless::PressKey(VK_RETURN);
  }
  Pump();
  int lines = int(SendMessage(e, EM_GETLINECOUNT, 0, 0));
  POINT last = PosFromChar(e, int(SendMessage(e, EM_LINEINDEX, lines - 2, 0)));
  RECT client;
  GetClientRect(e, &client);
  EXPECT_LT(lines, 10);
  // The start of line lines - 2 plus 10 pixels must still lie within the client area.
  EXPECT_LE(last.Y + 10, client.Bottom) << "every line stays in view";
  EXPECT_GT(CountCode(EN_MAXTEXT), 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(WinEditTest, DraggingPastTheEdgeKeepsScrollingOnTheTimer) {
  HWND e = Edit(ES_AUTOHSCROLL, 80, 24, "a long line that is much wider than the edit");
  POINT start = Screen(e, PosFromChar(e, 0));
  Headless::MoveMouse(start.X, start.Y + 3);
  Headless::MouseDown();
  // Pressing at character 0 and moving 120 pixels right, past the 80-pixel edge, starts a drag
  // selection.
  Headless::MoveMouse(start.X + 120, start.Y + 3);
  Pump();
  int first = Sel(e).second;
  EXPECT_GT(first, 0);
  // 30 steps of 100 ms with the button held let the edit's timer keep scrolling and extend the
  // selection to all 44 characters.
  for (int i = 0; i < 30; ++i) {
    Headless::AdvanceClock(100);
    Pump();
  }
  EXPECT_EQ(Sel(e), std::make_pair(0, 44)) << "the selection reached the end while the button stayed down";
  EXPECT_LT(PosFromChar(e, 0).X, 0);
  Headless::MouseUp();
  Pump();
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WinEditTest, FormattingRectangleAndCharFromPosOfLines) {
  HWND e = Edit(ES_MULTILINE | ES_AUTOHSCROLL, 200, 100, "first\r\nsecond\r\nthird");
  RECT r;
  SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  // By default the formatting rectangle of the 200x100 edit is inset by one pixel on the left and
  // right.
  EXPECT_EQ(r, Rect(1, 0, 199, 100));
  RECT inset = Rect(20, 10, 180, 90);
  SendMessage(e, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&inset));
  SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r, inset);
  // After EM_SETRECT, text starts at the rectangle's top-left corner. Character 7 starts "second",
  // after the 7 characters of "first\r\n", at the same X one line lower.
  EXPECT_EQ(PosFromChar(e, 0), (POINT{20, 10}));
  POINT second = PosFromChar(e, 7);
  EXPECT_EQ(second.X, 20);
  EXPECT_GT(second.Y, 10);
  LRESULT hit = SendMessage(e, EM_CHARFROMPOS, 0, MAKELPARAM(WORD(second.X + 1), WORD(second.Y + 2)));
  // EM_CHARFROMPOS puts the character index in the low word and the line in the high word.
  EXPECT_EQ(hit, MAKELONG(7, 1));
  hit = SendMessage(e, EM_CHARFROMPOS, 0, MAKELPARAM(150, 85));
  EXPECT_EQ(HIWORD(hit), 2) << "below the text: the last line";
  EXPECT_EQ(LOWORD(hit), 20) << "right of a line: its end";
  // A null rectangle restores the default formatting rectangle.
  SendMessage(e, EM_SETRECT, 0, 0);
  SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r, Rect(1, 0, 199, 100));
}

// Dark pixels of a 32-bit memory bitmap: the ink of text drawn black on white.
int DarkPixels(HDC dc, int width, int height) {
  int dark = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) dark += (GetPixel(dc, x, y) & 0xFF) < 0x80;
  return dark;
}

TEST_F(WinEditTest, PaintsIntoTheDcItIsHanded) {
  // A parent painting its children into a bitmap hands the DC in wParam.
  struct TCase {
    const char* cls;
    DWORD style;
  } cases[] = {{"EDIT", ES_AUTOHSCROLL}, {"LISTBOX", 0}};
  for (const TCase& c : cases) {
    HWND w = CreateWindowEx(0, c.cls, "", WS_CHILD | WS_VISIBLE | c.style, 10, 10, 200, 60, Parent, nullptr, nullptr,
                            nullptr);
    ASSERT_NE(w, nullptr) << c.cls;
    if (std::string(c.cls) == "EDIT")
      SendMessage(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Hello"));
    else
      SendMessage(w, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Hello"));
    Pump();
    // The screen DC is only needed to create a compatible memory DC and bitmap, so it is released
    // at once.
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 200, 60);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT all = Rect(0, 0, 200, 60);
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The freshly filled bitmap must hold no dark pixels before painting, so any ink found
    // afterwards came from the control.
    EXPECT_EQ(DarkPixels(mem, 200, 60), 0);
    // The DC is passed in wParam; the control must draw "Hello" into it rather than into its own
    // window.
    SendMessage(w, WM_PAINT, reinterpret_cast<WPARAM>(mem), 0);
    EXPECT_GT(DarkPixels(mem, 200, 60), 10) << c.cls << ": its text reached the bitmap";
    // The old bitmap is selected back before the new one is deleted, because a bitmap still
    // selected into a DC is not deleted.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    DestroyWindow(w);
  }
}

TEST_F(WinEditTest, SelectedTextBecomesThePrimarySelectionExceptAPasswords) {
  // The primary selection is reset first.
  SetPrimarySelectionText("");
  HWND e = Edit(0, 200, 24, "Hello world");
  // WM_KEYDOWN with VK_HOME, sent straight to the edit, puts the caret at 0. Five Shift+Rights
  // then select "Hello", which becomes the primary selection.
  SendMessage(e, WM_KEYDOWN, VK_HOME, 0);
  for (int i = 0; i < 5; ++i) Headless::PressKey(VK_RIGHT, ksShift);
  Pump();
  EXPECT_EQ(GetPrimarySelectionText(), "Hello");
  SendMessage(e, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(GetPrimarySelectionText(), "Hello") << "a collapsed selection leaves the primary selection";
  HWND secret = Edit(ES_PASSWORD, 200, 24, "secret");
  // Selecting all of a password edit must not replace "Hello".
  SetSel(secret, 0, -1);
  EXPECT_EQ(GetPrimarySelectionText(), "Hello");
}

TEST_F(WinEditTest, AMiddleClickPastesThePrimarySelectionWhereItPoints) {
  HWND e = Edit(0, 200, 24, "abcdef");
  HWND readOnly = Edit(ES_READONLY, 200, 24, "fixed");
  // The read-only edit is moved down to y 50, because both edits are created at (10,10) and the
  // clicks would otherwise hit the same place.
  SetWindowPos(readOnly, nullptr, 10, 50, 200, 24, SWP_NOZORDER);
  SetPrimarySelectionText("XY");
  POINT at = PosFromChar(e, 3);
  POINT screen = Screen(e, {at.X + 1, at.Y + 4});
  // The middle click lands inside character 3's cell and inserts "XY" there, giving "abcXYdef".
  // The caret ends after the insertion, at 5, with one EN_CHANGE and an undo step.
  Headless::Click(screen.X, screen.Y, 2);
  Pump();
  EXPECT_EQ(Text(e), "abcXYdef");
  EXPECT_EQ(Sel(e), (std::pair<int, int>{5, 5}));
  EXPECT_EQ(CountCode(EN_CHANGE), 1);
  EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
  screen = Screen(readOnly, {5, 5});
  // A middle click on the read-only edit inserts nothing.
  Headless::Click(screen.X, screen.Y, 2);
  Pump();
  EXPECT_EQ(Text(readOnly), "fixed");
}

}  // namespace
