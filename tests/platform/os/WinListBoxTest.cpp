// The "LISTBOX" window class: items and searches, the selection modes by mouse and keys, owner
// drawing, type-ahead, columns, virtual lists, scrolling and item heights of 0.
#include "WinTestSupport.h"
#include "platform/os/Gdi.h"
#include "support/HeldModifiers.h"

namespace {

// Fixture giving each test a parent top-level window; List creates listboxes as its children, so
// the parent receives their WM_COMMAND notifications and owner-draw messages, and MsgHandler
// answers for it.
class WinListBoxTest : public TWinTest {
 protected:
  HWND Parent = nullptr;

  void SetUp() override {
    TWinTest::SetUp();
    Parent = Top(100, 100, 400, 400);
  }

  // Every list gets LBS_NOTIFY and control ID 9, which the owner-draw test checks as CtlID. After
  // items are added and focus is set, the log is cleared so counts such as SelChanges start from
  // zero at the test's first action.
  HWND List(DWORD style, int width = 150, int height = 100, std::initializer_list<const char*> items = {}) {
    HWND lb = CreateWindowEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | style, 10, 10, width, height,
                             Parent, reinterpret_cast<HMENU>(intptr_t(9)), nullptr, nullptr);
    EXPECT_NE(lb, nullptr);
    for (const char* s : items) SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // Focus goes to the list so that Press and TypeText reach it.
    SetFocus(lb);
    Pump();
    MsgLog().clear();
    return lb;
  }

  static String Item(HWND lb, int i) {
    char buffer[256] = {};
    // Out-of-range indices come back as "<err>" so tests can compare them like any other text.
    if (SendMessage(lb, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buffer)) == LB_ERR) return "<err>";
    return buffer;
  }

  // LB_GETSELITEMS answers LB_ERR on a single-selection list, so the current selection is returned
  // as a one-element vector instead, which is {LB_ERR} when nothing is selected; at most 64
  // indices are read.
  static std::vector<int> Selection(HWND lb) {
    int items[64];
    LRESULT n = SendMessage(lb, LB_GETSELITEMS, 64, reinterpret_cast<LPARAM>(items));
    if (n == LB_ERR) return {int(SendMessage(lb, LB_GETCURSEL, 0, 0))};
    return std::vector<int>(items, items + n);
  }

  // Counts LBN_SELCHANGE notifications sent to the parent since the log was last cleared.
  int SelChanges() const {
    int n = 0;
    for (const TLoggedMsg& m : MsgLog()) n += m.Wnd == Parent && m.Msg == WM_COMMAND && HIWORD(m.W) == LBN_SELCHANGE;
    return n;
  }

  // Clicks the middle of an item, with shift keys held.
  void ClickItem(HWND lb, int i, unsigned shift = ksNone) {
    RECT r;
    SendMessage(lb, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
    // Item rectangles are in client coordinates; the centre is converted to screen coordinates
    // because Headless::Click takes screen positions.
    POINT p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    ClientToScreen(lb, &p);
    // The clock moves on before each click so that two ClickItem calls in a row are separate
    // clicks.
    Headless::AdvanceClock(1000);
    // The modifiers stay down until held goes out of scope, after the final Pump, so the list sees
    // them during the whole click.
    THeldModifiers held(shift, [] { Pump(); });
    Headless::Click(p.X, p.Y);
    Pump();
  }
};

TEST_F(WinListBoxTest, ItemsAreAddedInsertedDeletedAndFound) {
  HWND lb = List(0, 150, 100, {"pear", "Apple", "fig"});
  EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(Item(lb, 0), "pear");
  // Inserting "kiwi" at 1 gives pear, kiwi, Apple, fig; index -1 appends "lime" at 4, and index 9
  // is past the count of 5, so it fails.
  EXPECT_EQ(SendMessage(lb, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("kiwi")), 1);
  EXPECT_EQ(SendMessage(lb, LB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("lime")), 4);
  EXPECT_EQ(SendMessage(lb, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("bad")), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_GETTEXTLEN, 1, 0), 4);
  EXPECT_EQ(SendMessage(lb, LB_GETTEXTLEN, 7, 0), LB_ERR);
  EXPECT_EQ(Item(lb, 5), "<err>");
  EXPECT_EQ(SendMessage(lb, LB_SETITEMDATA, 2, 1234), TRUE);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 2, 0), 1234);

  struct TFindCase {
    UINT Msg;
    int Start;
    const char* Key;
    LRESULT Expected;
  };
  // Searches start after Start and wrap around; -1 searches from the top. FINDSTRING matches a
  // case-insensitive prefix, and FINDSTRINGEXACT matches the whole text without regard to case.
  // From 2, "ap" wraps back to Apple at 2. From 3, "p" passes lime at 4 and wraps to pear at 0.
  const TFindCase finds[] = {
      {LB_FINDSTRING, -1, "AP", 2},      {LB_FINDSTRING, 2, "ap", 2},  {LB_FINDSTRING, -1, "l", 4},
      {LB_FINDSTRINGEXACT, -1, "FIG", 3}, {LB_FINDSTRINGEXACT, -1, "fi", LB_ERR}, {LB_FINDSTRING, -1, "zz", LB_ERR},
      {LB_FINDSTRING, 3, "p", 0},
  };
  for (const TFindCase& f : finds)
    EXPECT_EQ(SendMessage(lb, f.Msg, WPARAM(intptr_t(f.Start)), reinterpret_cast<LPARAM>(f.Key)), f.Expected)
        << f.Key << " from " << f.Start;

  // LB_DELETESTRING returns the number of items left, so deleting "pear" from five leaves 4, and
  // index 4 is then out of range.
  EXPECT_EQ(SendMessage(lb, LB_DELETESTRING, 0, 0), 4);
  EXPECT_EQ(Item(lb, 0), "kiwi");
  EXPECT_EQ(SendMessage(lb, LB_DELETESTRING, 4, 0), LB_ERR);
  SendMessage(lb, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), 0);

  HWND sorted = List(LBS_SORT, 150, 100, {"pear", "Apple", "fig", "banana"});
  std::vector<String> order;
  for (int i = 0; i < 4; ++i) order.push_back(Item(sorted, i));
  // Sorting ignores case, so "Apple" comes before "banana".
  EXPECT_EQ(order, (std::vector<String>{"Apple", "banana", "fig", "pear"}));
}

TEST_F(WinListBoxTest, SingleSelectionFollowsClicksAndKeysAndNotifies) {
  HWND lb = List(0, 150, 100, {"a", "b", "c", "d"});
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  // Selection set by the program sends no LBN_SELCHANGE; only user actions do.
  EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SelChanges(), 0) << "the program's selection is not notified";
  ClickItem(lb, 1);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SelChanges(), 1);
  ClickItem(lb, 1);
  EXPECT_EQ(SelChanges(), 2) << "every click on an item notifies";
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 3);
  // Item 3 is already the last item, so Down changes nothing and the count stays at 4.
  Press(VK_DOWN);
  EXPECT_EQ(SelChanges(), 4) << "a key that changes nothing does not notify";
  Press(VK_HOME);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 0);
  // Index -1 clears the selection and returns LB_ERR.
  EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, WPARAM(-1), 0), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_SETSEL, TRUE, 1), LB_ERR) << "LB_SETSEL is for multiple selection";

  RECT r;
  SendMessage(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  POINT p{r.Left + 5, r.Top + 2};
  ClientToScreen(lb, &p);
  // The log is cleared so that only the commands from the double click are counted.
  MsgLog().clear();
  Headless::AdvanceClock(1000);
  Headless::DoubleClick(p.X, p.Y);
  Pump();
  EXPECT_EQ(Count(WM_COMMAND, Parent), 2);
  EXPECT_EQ(HIWORD(Last(WM_COMMAND, Parent)->W), LBN_DBLCLK);
}

TEST_F(WinListBoxTest, MultipleSelectionTogglesItems) {
  HWND lb = List(LBS_MULTIPLESEL, 150, 100, {"a", "b", "c", "d"});
  // Each plain click toggles one item without touching the others.
  ClickItem(lb, 1);
  ClickItem(lb, 3);
  EXPECT_EQ(Selection(lb), (std::vector<int>{1, 3}));
  ClickItem(lb, 1);
  EXPECT_EQ(Selection(lb), (std::vector<int>{3}));
  // The caret is on item 1 after the last click, so Up moves it to 0 and Space selects 0.
  Press(VK_UP);
  Press(VK_SPACE);
  EXPECT_EQ(Selection(lb), (std::vector<int>{0, 3})) << "arrows move the focus only; space toggles";
  EXPECT_EQ(SendMessage(lb, LB_GETCARETINDEX, 0, 0), 0);
  // Index -1 applies LB_SETSEL to every item.
  SendMessage(lb, LB_SETSEL, TRUE, -1);
  EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 4);
  SendMessage(lb, LB_SETSEL, FALSE, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETSEL, 0, 0), 0);
  EXPECT_EQ(SendMessage(lb, LB_GETSEL, 1, 0), 1);
  EXPECT_EQ(SendMessage(lb, LB_GETSEL, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 1, 0), LB_ERR);
}

TEST_F(WinListBoxTest, ExtendedSelectionUsesTheAnchorShiftAndCtrl) {
  HWND lb = List(LBS_EXTENDEDSEL, 150, 150, {"a", "b", "c", "d", "e", "f"});
  struct TStep {
    // Item -1 marks a key step that uses Vk; otherwise the step clicks Item.
    int Item;  // -1: a key instead
    BYTE Vk;
    unsigned Shift;
    std::vector<int> Expected;
  };
  // Trace: the click on 1 sets the anchor; Shift-click 3 selects 1..3; Ctrl-click 5 adds 5;
  // Ctrl-click 2 removes 2. A plain Down moves the caret from 2 to 3 and leaves only {3}.
  // Shift+Down extends from the anchor 3 to 4, and Shift+Home from 3 to 0. Shift-click on 0 keeps
  // the same range.
  const TStep steps[] = {
      {1, 0, ksNone, {1}},          {3, 0, ksShift, {1, 2, 3}},  {5, 0, ksCtrl, {1, 2, 3, 5}},
      {2, 0, ksCtrl, {1, 3, 5}},    {-1, VK_DOWN, ksNone, {3}},  {-1, VK_DOWN, ksShift, {3, 4}},
      {-1, VK_HOME, ksShift, {0, 1, 2, 3}}, {0, 0, ksShift, {0, 1, 2, 3}},
  };
  for (const TStep& s : steps) {
    if (s.Item >= 0)
      ClickItem(lb, s.Item, s.Shift);
    else
      Press(s.Vk, s.Shift);
    EXPECT_EQ(Selection(lb), s.Expected) << "item " << s.Item << " key " << int(s.Vk);
  }
  // With first <= last, the range 4..5 is selected, which makes all 6 selected; with first > last,
  // as in 5, 1, the range 1..5 is deselected, leaving {0}.
  SendMessage(lb, LB_SELITEMRANGEEX, 4, 5);
  EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 6);
  SendMessage(lb, LB_SELITEMRANGEEX, 5, 1);
  EXPECT_EQ(Selection(lb), (std::vector<int>{0}));
  EXPECT_GT(SelChanges(), 0);
}

TEST_F(WinListBoxTest, OwnerDrawAsksTheParentToMeasureAndDraw) {
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<UINT> measured;
  // The handler stays in place for both lists; returning true marks a message as answered with
  // result. Heights are 10 + 5 * (data % 3), so data 0, 1, 2 and 3 give 10, 15, 20 and 10.
  MsgHandler() = [&](HWND, UINT msg, WPARAM, LPARAM l, LRESULT& result) {
    if (msg == WM_MEASUREITEM) {
      auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      EXPECT_EQ(mi->CtlType, ODT_LISTBOX);
      EXPECT_EQ(mi->CtlID, 9u);
      measured.push_back(mi->itemID);
      mi->itemHeight = 10 + 5 * (mi->itemData % 3);
      result = TRUE;
      return true;
    }
    if (msg == WM_DRAWITEM) {
      drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
      result = TRUE;
      return true;
    }
    return false;
  };
  HWND fixed = List(LBS_OWNERDRAWFIXED, 150, 100);
  // A fixed-height list measures once, with item 0 and data 0, at creation, giving a height of 10.
  EXPECT_EQ(measured, (std::vector<UINT>{0})) << "a fixed height is measured once";
  EXPECT_EQ(SendMessage(fixed, LB_GETITEMHEIGHT, 0, 0), 10);
  // Without LBS_HASSTRINGS the LPARAM is stored as the item's data, here 100, 101 and 102.
  for (int i = 0; i < 3; ++i) SendMessage(fixed, LB_ADDSTRING, 0, LPARAM(100 + i));
  EXPECT_EQ(SendMessage(fixed, LB_GETITEMDATA, 1, 0), 101) << "without strings the item is its data";
  SendMessage(fixed, LB_SETCURSEL, 1, 0);
  drawn.clear();
  RedrawWindow(fixed, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ASSERT_EQ(drawn.size(), 3u);
  for (UINT i = 0; i < 3; ++i) {
    EXPECT_EQ(drawn[i].itemID, i);
    EXPECT_EQ(drawn[i].hwndItem, fixed);
    EXPECT_EQ(drawn[i].itemData, 100u + i);
    // Each fixed row is 10 high and the full client width of 150: item 2 spans 20 to 30.
    EXPECT_EQ(drawn[i].rcItem, Rect(0, int(i) * 10, 150, int(i + 1) * 10));
    EXPECT_EQ((drawn[i].itemState & ODS_SELECTED) != 0, i == 1);
    EXPECT_EQ((drawn[i].itemState & ODS_FOCUS) != 0, i == 1);
  }

  measured.clear();
  HWND variable = List(LBS_OWNERDRAWVARIABLE | LBS_NOINTEGRALHEIGHT, 150, 100);
  for (int i = 0; i < 4; ++i) SendMessage(variable, LB_ADDSTRING, 0, LPARAM(i));
  EXPECT_EQ(measured, (std::vector<UINT>{0, 1, 2, 3}));
  const int tops[] = {0, 10, 25, 45};
  for (int i = 0; i < 4; ++i) {
    RECT r;
    SendMessage(variable, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.Top, tops[i]);
    // The height is the distance to the next top; for the last item the wrapped difference 0 - 45
    // is corrected by 55 to give 10.
    EXPECT_EQ(SendMessage(variable, LB_GETITEMHEIGHT, WPARAM(i), 0), tops[(i + 1) % 4] - tops[i] + (i == 3 ? 55 : 0));
  }
  // y = 30 lies between item 2's top at 25 and its bottom at 45.
  EXPECT_EQ(LOWORD(SendMessage(variable, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 30))), 2);
}

// Every layout walk must end when items have no height at all.
TEST_F(WinListBoxTest, ItemHeightZeroNeverLoops) {
  MsgHandler() = [](HWND, UINT msg, WPARAM, LPARAM l, LRESULT& result) {
    if (msg != WM_MEASUREITEM) return false;
    reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemHeight = 0;
    result = TRUE;
    return true;
  };
  // Each style runs keyboard paging, scrolling, hit testing, a resize and a repaint over 50 items
  // of height 0, and each of these must return.
  for (DWORD style : {DWORD(LBS_OWNERDRAWFIXED | WS_VSCROLL), DWORD(LBS_OWNERDRAWVARIABLE | WS_VSCROLL),
                      DWORD(LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN | WS_HSCROLL)}) {
    HWND lb = List(style, 150, 100);
    for (int i = 0; i < 50; ++i) SendMessage(lb, LB_ADDSTRING, 0, LPARAM(i));
    Press(VK_END);
    Press(VK_NEXT);
    SendMessage(lb, LB_SETTOPINDEX, 49, 0);
    SendMessage(lb, WM_VSCROLL, SB_PAGEDOWN, 0);
    SendMessage(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 50));
    SetWindowPos(lb, nullptr, 0, 0, 150, 77, SWP_NOMOVE | SWP_NOZORDER);
    UpdateWindow(Parent);
    EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), 50);
    // A height of 300 is refused in every one of the three styles.
    EXPECT_EQ(SendMessage(lb, LB_SETITEMHEIGHT, 0, MAKELPARAM(300, 0)), LB_ERR);
    DestroyWindow(lb);
  }
}

TEST_F(WinListBoxTest, TypeAheadFindsItemsByPrefixAndCyclesOnOneLetter) {
  HWND lb = List(0, 150, 100, {"apple", "banana", "blueberry", "cherry", "Bean"});
  struct TTyped {
    char Ch;
    DWORD Pause;
    int Expected;
  };
  // Pause is in milliseconds. A short pause extends the typed prefix, so "bl" finds blueberry, and
  // a long one starts a new search. Repeating one letter cycles through the items starting with
  // it, without regard to case: from Bean at 4, 'b' wraps to 1 and then goes to 2, and 'B' skips
  // cherry to reach Bean. An 'x' that matches nothing keeps 4.
  const TTyped typed[] = {
      {'b', 0, 1}, {'l', 100, 2}, {'c', 2000, 3}, {'b', 2000, 4}, {'b', 100, 1}, {'b', 100, 2}, {'B', 100, 4},
      {'x', 2000, 4},
  };
  for (const TTyped& t : typed) {
    Headless::AdvanceClock(t.Pause);
    Headless::TypeText(String(1, t.Ch));
    Pump();
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), t.Expected) << t.Ch << " after " << t.Pause;
  }
  EXPECT_GT(SelChanges(), 0);
}

TEST_F(WinListBoxTest, ScrollingKeepsTheFocusItemVisibleAndDrivesTheBar) {
  HWND lb = List(WS_VSCROLL, 150, 100);
  for (int i = 0; i < 40; ++i) SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
  int h = int(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(h, 0);
  RECT client;
  GetClientRect(lb, &client);
  // Without LBS_NOINTEGRALHEIGHT the client height is trimmed to whole items.
  EXPECT_EQ(client.Height() % h, 0) << "integral height";
  int visible = client.Height() / h;
  Press(VK_END);
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 40 - visible);
  EXPECT_EQ(GetScrollPos(lb, SB_VERT), 40 - visible);
  SendMessage(lb, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 0);
  SendMessage(lb, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 1);
  SendMessage(lb, LB_SETTOPINDEX, 10, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 10);
  SendMessage(lb, LB_SETCURSEL, 2, 0);
  // Selecting item 2, which lies above the top at 10, scrolls it into view as the new top.
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 2);
  EXPECT_EQ(SendMessage(lb, LB_SETTOPINDEX, 99, 0), LB_ERR);

  LRESULT hit = SendMessage(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, WORD(h + 1)));
  // With the top at 2, y = h + 1 falls in the second visible row, item 3; a high word of 0 means
  // the point is inside the client area.
  EXPECT_EQ(hit, MAKELONG(3, 0));

  HWND few = List(WS_VSCROLL, 150, 100, {"one", "two"});
  // Two items fit, so WS_VSCROLL is removed from the style and is set again once 22 items
  // overflow.
  EXPECT_FALSE(GetWindowLong(few, GWL_STYLE) & WS_VSCROLL) << "the bar hides while everything fits";
  for (int i = 0; i < 20; ++i) SendMessage(few, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("more"));
  EXPECT_TRUE(GetWindowLong(few, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(WinListBoxTest, MultiColumnFlowsDownThenAcross) {
  HWND lb = List(LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT | WS_HSCROLL, 200, 100);
  SendMessage(lb, LB_SETCOLUMNWIDTH, 50, 0);
  for (int i = 0; i < 40; ++i) SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(i).c_str()));
  int h = int(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
  RECT client;
  GetClientRect(lb, &client);
  // Items fill a column of rows items and then go on in the next column, so with rows = 6 item 7
  // is in column 1, row 1.
  int rows = client.Height() / h;
  RECT r;
  SendMessage(lb, LB_GETITEMRECT, WPARAM(rows + 1), reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r, Rect(50, h, 100, 2 * h));
  EXPECT_EQ(LOWORD(SendMessage(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(60, WORD(h + 1)))), rows + 1);
  SendMessage(lb, LB_SETCURSEL, 0, 0);
  // Right moves to the same row of the next column, which is rows items further on.
  Press(VK_RIGHT);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), rows);
  SendMessage(lb, WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), rows);
  Press(VK_END);
  // Horizontal scrolling moves by whole columns, so the top index is always a multiple of rows.
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0) % rows, 0) << "the top is a column's first item";
  SendMessage(lb, LB_GETITEMRECT, 39, reinterpret_cast<LPARAM>(&r));
  EXPECT_LE(r.Right, client.Right);
}

TEST_F(WinListBoxTest, VirtualListsHoldACountAndSelectionOnly) {
  std::vector<UINT> drawnIds;
  MsgHandler() = [&](HWND, UINT msg, WPARAM, LPARAM l, LRESULT& result) {
    if (msg == WM_MEASUREITEM) {
      reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemHeight = 12;
      result = TRUE;
      return true;
    }
    if (msg != WM_DRAWITEM) return false;
    drawnIds.push_back(reinterpret_cast<DRAWITEMSTRUCT*>(l)->itemID);
    result = TRUE;
    return true;
  };
  // LBS_NODATA lists store no strings or data, so LB_ADDSTRING fails and the size comes only from
  // LB_SETCOUNT, which returns 0 on success.
  HWND lb = List(LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | WS_VSCROLL, 150, 120);
  EXPECT_EQ(SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x")), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_SETCOUNT, 100000, 0), 0);
  EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), 100000);
  SendMessage(lb, LB_SETCARETINDEX, 99990, 0);
  SendMessage(lb, LB_SELITEMRANGEEX, 99990, 99995);
  EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 6);
  drawnIds.clear();
  RedrawWindow(lb, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ASSERT_FALSE(drawnIds.empty());
  // At 120 pixels with 12-pixel items, 10 rows are shown. Bringing caret 99990 into view puts it
  // in the last row, so the drawn items run from 99981 to 99990.
  EXPECT_EQ(drawnIds.front(), 99981u) << "the caret item came into view at the bottom";
  EXPECT_EQ(drawnIds.back(), 99990u);
  HWND plain = List(0);
  EXPECT_EQ(SendMessage(plain, LB_SETCOUNT, 5, 0), LB_ERR) << "only virtual lists take a count";
}

TEST_F(WinListBoxTest, TabStopsNeedTheStyle) {
  HWND plain = List(0);
  int stops[] = {40, 80};
  // LB_SETTABSTOPS returns FALSE on a list without LBS_USETABSTOPS.
  EXPECT_EQ(SendMessage(plain, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops)), FALSE);
  HWND tabbed = List(LBS_USETABSTOPS, 150, 100, {"a\tb"});
  EXPECT_EQ(SendMessage(tabbed, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops)), TRUE);
  // A count of 2 with a null array is refused.
  EXPECT_EQ(SendMessage(tabbed, LB_SETTABSTOPS, 2, 0), FALSE);
  UpdateWindow(Parent);
  // Tab stops affect only drawing; the stored text keeps its tab.
  EXPECT_EQ(Item(tabbed, 0), "a\tb");
}

TEST_F(WinListBoxTest, ItemsWithoutStringsAreSortedAndReleasedThroughTheParent) {
  std::vector<ULONG_PTR> deleted;
  MsgHandler() = [&](HWND, UINT msg, WPARAM, LPARAM l, LRESULT& result) {
    if (msg == WM_COMPAREITEM) {
      auto* ci = reinterpret_cast<COMPAREITEMSTRUCT*>(l);
      // Without strings, sorting asks the parent to compare two items; here they are ordered by
      // their data.
      result = ci->itemData1 < ci->itemData2 ? -1 : ci->itemData1 > ci->itemData2 ? 1 : 0;
      return true;
    }
    if (msg == WM_DELETEITEM) {
      deleted.push_back(reinterpret_cast<DELETEITEMSTRUCT*>(l)->itemData);
      return true;
    }
    return false;
  };
  HWND lb = List(LBS_OWNERDRAWFIXED | LBS_SORT, 150, 100);
  for (LPARAM data : {50, 10, 30, 40}) SendMessage(lb, LB_ADDSTRING, 0, data);
  std::vector<LRESULT> order;
  for (int i = 0; i < 4; ++i) order.push_back(SendMessage(lb, LB_GETITEMDATA, WPARAM(i), 0));
  EXPECT_EQ(order, (std::vector<LRESULT>{10, 30, 40, 50}));
  // Deleting index 1 releases its data, 30, through WM_DELETEITEM.
  SendMessage(lb, LB_DELETESTRING, 1, 0);
  EXPECT_EQ(deleted, (std::vector<ULONG_PTR>{30}));
  DestroyWindow(lb);
  // Destruction releases the remaining items 10, 40 and 50 from the last index to the first.
  EXPECT_EQ(deleted, (std::vector<ULONG_PTR>{30, 50, 40, 10})) << "destruction releases every item";
}

TEST_F(WinListBoxTest, WantKeyboardInputLetsTheParentAnswerKeys) {
  LRESULT answer = -1;
  MsgHandler() = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT& result) {
    // The answer tells the list what to do with the key: -1 lets the list handle it, -2 means the
    // parent handled it, and an index selects that item.
    if (msg != WM_VKEYTOITEM) return false;
    result = answer;
    return true;
  };
  HWND lb = List(LBS_WANTKEYBOARDINPUT, 150, 100, {"a", "b", "c", "d"});
  SendMessage(lb, LB_SETCURSEL, 0, 0);
  Press(VK_DOWN);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1) << "-1 leaves the key to the list";
  answer = -2;
  Press(VK_DOWN);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1) << "-2: the parent handled it";
  answer = 3;
  Press(VK_HOME);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 3) << "an index: that item is chosen";
  const TLoggedMsg* last = Last(WM_VKEYTOITEM, Parent);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(LOWORD(last->W), VK_HOME);
  // The high word carries the caret index, still 1 because the parent swallowed the second Down.
  EXPECT_EQ(HIWORD(last->W), 1);
}

TEST_F(WinListBoxTest, DraggingBelowTheListScrollsOneItemATick) {
  HWND lb = List(WS_VSCROLL, 150, 100);
  for (int i = 0; i < 30; ++i) SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
  RECT r;
  SendMessage(lb, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  POINT p{r.Left + 5, r.Top + 2};
  ClientToScreen(lb, &p);
  Headless::MoveMouse(p.X, p.Y);
  Headless::MouseDown();
  // Dragging far below the list with the button held moves the selection to the item just past the
  // last visible one and scrolls by one.
  Headless::MoveMouse(p.X, p.Y + 300);
  Pump();
  int visible = int(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
  // The list is 100 pixels high, so 100 / h items are visible and the selection lands on index
  // visible.
  visible = 100 / visible;
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), visible) << "one past the last shown item";
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 1);
  // Each 100 ms tick with the mouse still below scrolls one more item, so three ticks bring the
  // top from 1 to 4.
  for (int tick = 0; tick < 3; ++tick) {
    Headless::AdvanceClock(100);
    Pump();
  }
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 4);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), visible + 3);
  Headless::MouseUp();
  Pump();
  // Releasing the button ends the drag and gives up mouse capture.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WinListBoxTest, HorizontalExtentScrollsSideways) {
  HWND lb = List(WS_HSCROLL | LBS_NOINTEGRALHEIGHT, 150, 100, {"a fairly long item text"});
  EXPECT_FALSE(GetWindowLong(lb, GWL_STYLE) & WS_HSCROLL) << "nothing is wider than the list yet";
  // Setting an extent wider than the client width of 150 brings in the horizontal bar.
  SendMessage(lb, LB_SETHORIZONTALEXTENT, 400, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETHORIZONTALEXTENT, 0, 0), 400);
  EXPECT_TRUE(GetWindowLong(lb, GWL_STYLE) & WS_HSCROLL);
  SendMessage(lb, WM_HSCROLL, SB_PAGERIGHT, 0);
  RECT r;
  SendMessage(lb, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  // A page is one client width of 150, so the 400-wide item now runs from -150 to 250.
  EXPECT_EQ(r.Left, -150);
  EXPECT_EQ(r.Right, 250);
  EXPECT_EQ(GetScrollPos(lb, SB_HORZ), 150);
  // The furthest scroll position is 400 - 150 = 250, which puts the item's right edge at the
  // client edge of 150.
  SendMessage(lb, WM_HSCROLL, SB_RIGHT, 0);
  SendMessage(lb, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.Right, 150) << "the far end lines up with the right edge";
  // An extent of 0 hides the bar and resets the offset to 0.
  SendMessage(lb, LB_SETHORIZONTALEXTENT, 0, 0);
  EXPECT_FALSE(GetWindowLong(lb, GWL_STYLE) & WS_HSCROLL);
  SendMessage(lb, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.Left, 0);
}

}  // namespace
