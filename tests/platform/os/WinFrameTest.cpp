// Window frames: caption buttons by style, their clicks, moving and sizing with the mouse and the
// keys, double clicks on the caption, the window menu, the close a system menu refuses, and the
// look of border and caption.
#include "WinTestSupport.h"

#include <tuple>

#include "platform/os/Gdi.h"
#include "platform/os/Theme.h"
#include "platform/os/WinMenus.h"
#include "support/CaseNames.h"
#include "support/PixelProbe.h"

namespace {

// Style of a top-level popup with a caption, a window menu, a sizing border and both maximise and
// minimise boxes; most tests here create their window with it.
constexpr DWORD kSizeable = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

class WinFrameTest : public TWinTest {
 protected:
  // Returns the outer rectangle in screen coordinates, frame included, so a window made at
  // (100,100) with size 300x200 compares equal to Rect(100, 100, 400, 300).
  static TRect WindowRect(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return r;
  }

  // Asks the window itself which part lies under a screen point; WM_NCHITTEST takes screen
  // coordinates packed into lParam, and the HT code it returns is what the tests compare.
  static LRESULT HitAt(HWND w, int x, int y) { return SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(x, y)); }

  // Coordinates count from the window's top-left corner, frame included, so (0,0) is the outermost
  // border pixel; the top byte is masked off so only the colour is compared.
  static uint32_t Pixel(HWND w, int x, int y) { return Headless::WindowSurface(w)->Row(y)[x] & 0xFFFFFF; }

  // Converts a system colour into the surface's pixel format, so it can be compared directly with
  // what Pixel reads.
  static uint32_t PixelOf(int sysColor) { return PixelOfColor(GetSysColor(sysColor)); }
};

// Window at (100,100), 300x200: frame 4, caption 19; buttons 15 high and 17 wide, the close
// button 2 pixels from the right end, the others 2 further left.
constexpr int kCaptionY = 110, kCloseX = 385, kMaxX = 366, kMinX = 349;

// One caption style and the hit-test code expected at the close, maximise and minimise positions;
// HTCAPTION stands where that button should not be there.
struct TButtonCase {
  const char* Name;
  DWORD Style;
  DWORD ExStyle;
  LRESULT Close, Max, Min;
};

class WinFrameButtons : public WinFrameTest, public ::testing::WithParamInterface<TButtonCase> {};

TEST_P(WinFrameButtons, CaptionButtonsFollowTheStyle) {
  const TButtonCase& c = GetParam();
  HWND w = Top(100, 100, 300, 200, c.Style, c.ExStyle);
  // A tool window has the smaller caption, so its buttons are probed at y 108 rather than at
  // kCaptionY.
  int y = (c.ExStyle & WS_EX_TOOLWINDOW) ? 108 : kCaptionY;
  EXPECT_EQ(HitAt(w, kCloseX, y), c.Close);
  EXPECT_EQ(HitAt(w, kMaxX, y), c.Max);
  EXPECT_EQ(HitAt(w, kMinX, y), c.Min);
  // x 200 lies left of every button position, so each style with a caption must answer HTCAPTION
  // there.
  EXPECT_EQ(HitAt(w, 200, y), HTCAPTION);
}

// MaximiseBoxOnly still expects a minimise button at kMinX, so one box alone keeps both in place;
// Dialog has neither box; NoWindowMenu, lacking WS_SYSMENU, gets no buttons at all, not even
// close; ToolWindow keeps only the close button.
INSTANTIATE_TEST_SUITE_P(
    Styles, WinFrameButtons,
    ::testing::Values(TButtonCase{"Sizeable", kSizeable, 0, HTCLOSE, HTMAXBUTTON, HTMINBUTTON},
                      TButtonCase{"MaximiseBoxOnly", kSizeable & ~WS_MINIMIZEBOX, 0, HTCLOSE, HTMAXBUTTON, HTMINBUTTON},
                      TButtonCase{"Dialog", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, HTCLOSE,
                                  HTCAPTION, HTCAPTION},
                      TButtonCase{"NoWindowMenu", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, 0, HTCAPTION,
                                  HTCAPTION, HTCAPTION},
                      TButtonCase{"ToolWindow", kSizeable, WS_EX_TOOLWINDOW, HTCLOSE, HTCAPTION, HTCAPTION}),
    TCaseNameFromDescription());

TEST_F(WinFrameTest, CloseButtonClosesOnAReleaseOverIt) {
  HWND w = Top(100, 100, 300, 200, kSizeable);
  Pump();
  Headless::MoveMouse(kCloseX, kCaptionY);
  Headless::MouseDown();
  // The move and the release are queued to run once the tracking loop started by the press goes
  // idle, so they reach it while it is still running.
  RunWhenIdle({[] { Headless::MoveMouse(200, 300); }, [] { Headless::MouseUp(); }});
  Pump();
  // Moving off the button before releasing must cancel the close.
  EXPECT_TRUE(IsWindow(w)) << "released away from the button";
  // Moving the clock on keeps the next click from pairing with the earlier press as a double
  // click.
  Headless::AdvanceClock(1000);
  Headless::Click(kCloseX, kCaptionY);
  Pump();
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(WinFrameTest, PressedCaptionButtonDrawsPushed) {
  HWND w = Top(100, 100, 300, 200, kSizeable);
  Pump();
  std::vector<uint32_t> up, down;
  // Copies a block 17 wide and 15 high, the size of a caption button, row by row into the vector,
  // so two snapshots compare as whole vectors.
  auto snapshot = [w](std::vector<uint32_t>& into) {
    for (int y = 6; y < 21; ++y)
      for (int x = 268; x < 285; ++x) into.push_back(Pixel(w, x, y));
  };
  snapshot(up);
  Headless::MoveMouse(kCloseX, kCaptionY);
  Headless::MouseDown();
  // The snapshot is taken while the button is still held; the mouse then leaves before the
  // release, so the window is not closed and its frame can be checked again afterwards.
  RunWhenIdle({[&] {
                 snapshot(down);
                 Headless::MoveMouse(200, 300);
               },
               [] { Headless::MouseUp(); }});
  Pump();
  EXPECT_NE(down, up);
  std::vector<uint32_t> after;
  snapshot(after);
  // After a release away from it, the button must look exactly as it did before the press.
  EXPECT_EQ(after, up);
}

TEST_F(WinFrameTest, MaximiseAndMinimiseButtonsAndTheCaptionsDoubleClick) {
  HWND w = Top(100, 100, 300, 200, kSizeable);
  Pump();
  Headless::Click(kMaxX, kCaptionY);
  Pump();
  EXPECT_TRUE(IsZoomed(w));
  // A maximised window covers the whole expected area from (0,0), not its old rectangle.
  EXPECT_EQ(WindowRect(w), Rect(0, 0, 1280, 984));
  Headless::AdvanceClock(1000);
  // At (500,10) the point lies on the maximised window's caption near the top of the screen; the
  // double click restores the remembered rectangle.
  Headless::DoubleClick(500, 10);
  Pump();
  EXPECT_FALSE(IsZoomed(w));
  EXPECT_EQ(WindowRect(w), Rect(100, 100, 400, 300));
  Headless::AdvanceClock(1000);
  Headless::DoubleClick(200, kCaptionY);
  Pump();
  EXPECT_TRUE(IsZoomed(w));
  // Restores first, so the minimise button is back at kMinX before it is clicked.
  ShowWindow(w, SW_RESTORE);
  Pump();
  Headless::AdvanceClock(1000);
  Headless::Click(kMinX, kCaptionY);
  Pump();
  EXPECT_TRUE(IsIconic(w));
}

TEST_F(WinFrameTest, DoubleClickWithoutAMaximiseBoxLeavesTheWindow) {
  // Same frame as kSizeable but without WS_MAXIMIZEBOX, so a double click on the caption has
  // nothing to maximise to.
  HWND w = Top(100, 100, 300, 200, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
  Pump();
  Headless::DoubleClick(200, kCaptionY);
  Pump();
  EXPECT_FALSE(IsZoomed(w));
}

TEST_F(WinFrameTest, DraggingTheCaptionMovesTheWindow) {
  HWND w = Top(100, 100, 300, 200, kSizeable);
  Pump();
  Headless::MoveMouse(200, kCaptionY);
  Headless::MouseDown();
  RunWhenIdle({[] { Headless::MoveMouse(230, 120); }, [] { Headless::MoveMouse(250, 150); }, [] { Headless::MouseUp(); }});
  // Cleared only after the press, so the log holds just what the move loop sends while Pump runs
  // it.
  MsgLog().clear();
  Pump();
  // The press at (200,110) ends at (250,150), an offset of (50,40): 100+50=150 and 100+40=140,
  // size unchanged.
  EXPECT_EQ(WindowRect(w), Rect(150, 140, 450, 340));
  // 561 and 562 are the numbers of WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE: one of each, in that
  // order, for the whole drag.
  EXPECT_EQ(Only({WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}), (TStrings{"561", "562"}));
}

TEST_F(WinFrameTest, ADragQueuedWholeBeforeTheLoopRunsStartsFromThePress) {
  HWND w = Top(100, 100, 300, 200, kSizeable);
  Pump();
  // x 398 is window x 298, inside the 4-pixel right border.
  Headless::MoveMouse(398, 200);
  Headless::MouseDown();
  Headless::MoveMouse(430, 200);
  Headless::MouseUp();
  // Press, move and release are all queued before the loop runs, yet the offset is measured from
  // the press: 430-398=32, so the right edge goes from 400 to 432.
  Pump();
  EXPECT_EQ(WindowRect(w), Rect(100, 100, 432, 300));
}

// Press point, release point and expected outer rectangle, all in screen coordinates.
struct TSizeCase {
  const char* Name;
  TPoint From, To;
  TRect Expected;
};

class WinFrameSizing : public WinFrameTest, public ::testing::WithParamInterface<TSizeCase> {};

TEST_P(WinFrameSizing, DraggingABorderOrCornerSizesTheWindowWithinItsTrackSizes) {
  const TSizeCase& c = GetParam();
  HWND w = Top(100, 100, 300, 200, kSizeable);
  // The window may not shrink below 200x150 nor grow beyond 500x400.
  MsgHandler() = [](HWND, UINT msg, WPARAM, LPARAM l, LRESULT&) {
    // The limits written here are the ones every case expects the drag to be held to; returning
    // false leaves the message marked unhandled.
    if (msg == WM_GETMINMAXINFO) {
      auto* mmi = reinterpret_cast<MINMAXINFO*>(l);
      mmi->ptMinTrackSize = {200, 150};
      mmi->ptMaxTrackSize = {500, 400};
    }
    return false;
  };
  Pump();
  Headless::MoveMouse(c.From.X, c.From.Y);
  Headless::MouseDown();
  TPoint to = c.To;
  RunWhenIdle({[to] { Headless::MoveMouse(to.X, to.Y); }, [] { Headless::MouseUp(); }});
  Pump();
  EXPECT_EQ(WindowRect(w), c.Expected);
  RECT client;
  GetClientRect(w, &client);
  // The client is the window less two 4-pixel borders; in the Right case 350-8=342.
  EXPECT_EQ(client.Width(), c.Expected.Width() - 8) << "the client follows the frame";
}

// Right: +50 across moves only the right edge, to 450, and the vertical move is ignored. Bottom:
// +40 gives 340. TopLeftCorner: +20,+30 moves that corner to (120,130). BottomRightGrowsToTheLimit
// would reach 802x802 but stops at 500x400, so 600,500. LeftShrinksToTheLimit would leave 11
// pixels but stops at 200, so the left edge is at 200 and the right edge stays at 400.
INSTANTIATE_TEST_SUITE_P(
    Edges, WinFrameSizing,
    ::testing::Values(TSizeCase{"Right", {398, 200}, {448, 260}, Rect(100, 100, 450, 300)},
                      TSizeCase{"Left", {101, 200}, {51, 200}, Rect(50, 100, 400, 300)},
                      TSizeCase{"Bottom", {250, 298}, {250, 338}, Rect(100, 100, 400, 340)},
                      TSizeCase{"TopLeftCorner", {101, 101}, {121, 131}, Rect(120, 130, 400, 300)},
                      TSizeCase{"BottomRightGrowsToTheLimit", {398, 298}, {900, 900}, Rect(100, 100, 600, 500)},
                      TSizeCase{"LeftShrinksToTheLimit", {101, 200}, {390, 200}, Rect(200, 100, 400, 300)}),
    TCaseNameFromDescription());

// A child that answers a sizing code over its corner, as a status bar's size grip does, sizes its
// top-level window from that corner; the child itself keeps its place.
TEST_F(WinFrameTest, AGripInAChildSizesItsTopLevelWindow) {
  HWND w = Top(100, 100, 300, 200, kSizeable);
  // The grip is placed at client (270,150) with size 20x20, inside the parent's bottom-right.
  HWND grip = Child(w, 270, 150, 20, 20);
  // Only the grip's hit test is answered, with HTBOTTOMRIGHT; returning true makes result the
  // answer, and every other message goes on as usual.
  MsgHandler() = [grip](HWND h, UINT msg, WPARAM, LPARAM, LRESULT& result) {
    if (h != grip || msg != WM_NCHITTEST) return false;
    result = HTBOTTOMRIGHT;
    return true;
  };
  Pump();
  // (10,10) in grip coordinates, turned into a screen point, is the press position.
  POINT at{10, 10};
  ClientToScreen(grip, &at);
  Headless::MoveMouse(at.X, at.Y);
  Headless::MouseDown();
  RunWhenIdle({[at] { Headless::MoveMouse(at.X + 30, at.Y + 20); }, [] { Headless::MouseUp(); }});
  Pump();
  // The drag of (+30,+20) moves only the parent's bottom-right corner: 400+30=430 and 300+20=320.
  EXPECT_EQ(WindowRect(w), Rect(100, 100, 430, 320));
  POINT corner{0, 0};
  ClientToScreen(grip, &corner);
  EXPECT_EQ(corner.X, at.X - 10) << "the grip was not moved by itself";
}

TEST_F(WinFrameTest, EscapePutsADraggedWindowBack) {
  HWND w = Top(100, 100, 300, 200, kSizeable);
  Pump();
  Headless::MoveMouse(398, 200);
  Headless::MouseDown();
  // Esc comes while the border drag is running, after the window has already followed the mouse to
  // (450,250).
  RunWhenIdle({[] { Headless::MoveMouse(450, 250); }, [] { Headless::PressKey(VK_ESCAPE); }});
  Pump();
  Headless::MouseUp();
  Pump();
  EXPECT_EQ(WindowRect(w), Rect(100, 100, 400, 300));
  // Escape must also end the mouse capture, so the later release reaches no loop.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WinFrameTest, AltSpaceOpensTheWindowMenuWhoseCommandsFollowTheState) {
  HWND w = Top(100, 100, 300, 200, kSizeable);
  SetFocus(w);
  Pump();
  // Queued before the menu opens; it runs inside the menu Alt+Space opens and picks Maximise by
  // its letter.
  RunWhenIdle({[] { Headless::PressKey('X'); }});  // Ma&ximise
  Press(VK_SPACE, ksAlt);
  EXPECT_TRUE(IsZoomed(w));

  // Restore is offered now, Maximise no longer: 'x' picks nothing and the menu stays open.
  RunWhenIdle({[] { Headless::PressKey('X'); }, [] { Headless::PressKey('R'); }});
  // 'X' must do nothing here, since Maximise is gone; 'R' then restores the rectangle the window
  // had before maximising.
  Press(VK_SPACE, ksAlt);
  EXPECT_FALSE(IsZoomed(w));
  EXPECT_EQ(WindowRect(w), Rect(100, 100, 400, 300));
}

TEST_F(WinFrameTest, WindowMenuMovesAndSizesWithTheArrowKeys) {
  HWND w = Top(100, 100, 300, 200, kSizeable);
  SetFocus(w);
  Pump();
  // Move, then one step right and one step down, then Enter to accept.
  RunWhenIdle({[] { Headless::PressKey('M'); }, [] { Headless::PressKey(VK_RIGHT); }, [] { Headless::PressKey(VK_DOWN); },
               [] { Headless::PressKey(VK_RETURN); }});
  Press(VK_SPACE, ksAlt);
  // Each arrow step is 8 pixels here: the window moves from (100,100) to (108,108), keeping its
  // size.
  EXPECT_EQ(WindowRect(w), Rect(108, 108, 408, 308));
  RunWhenIdle({[] { Headless::PressKey('S'); }, [] { Headless::PressKey(VK_LEFT); }, [] { Headless::PressKey(VK_UP); },
               [] { Headless::PressKey(VK_RETURN); }});
  Press(VK_SPACE, ksAlt);
  // The Size pass leaves the top-left at (108,108) and takes 8 off the right and the bottom: 408
  // becomes 400 and 308 becomes 300.
  EXPECT_EQ(WindowRect(w), Rect(108, 108, 400, 300));
}

TEST_F(WinFrameTest, TheWindowManagersStateChangesReachTheWindow) {
  HWND w = Top(100, 100, 300, 200, kSizeable);
  Pump();
  // Each report from the window manager takes effect at once; no Pump is needed before the checks.
  WinInput::NativeStateChanged(w, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(w));
  WinInput::NativeStateChanged(w, SW_RESTORE);
  // Restoring after a maximise brings back the original rectangle.
  EXPECT_EQ(WindowRect(w), Rect(100, 100, 400, 300));
  WinInput::NativeStateChanged(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  WinInput::NativeStateChanged(w, SW_RESTORE);
  EXPECT_FALSE(IsIconic(w));
}

// A window minimised from maximised keeps its maximised state: the window manager showing it again
// maximised leaves it minimised no more, and tells it so.
TEST_F(WinFrameTest, TheWindowManagerShowsAWindowMinimisedFromMaximisedMaximisedAgain) {
  HWND w = Top(100, 100, 300, 200, kSizeable);
  Pump();
  WinInput::NativeStateChanged(w, SW_MAXIMIZE);
  WinInput::NativeStateChanged(w, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(w));
  // Cleared so that Last finds the WM_SIZE the final maximise sends and not an earlier one.
  MsgLog().clear();
  WinInput::NativeStateChanged(w, SW_MAXIMIZE);
  EXPECT_FALSE(IsIconic(w));
  EXPECT_TRUE(IsZoomed(w));
  ASSERT_NE(Last(WM_SIZE, w), nullptr);
  EXPECT_EQ(Last(WM_SIZE, w)->W, static_cast<WPARAM>(SIZE_MAXIMIZED));
  // The normal rectangle survives both maximise and minimise, so restoring returns it.
  WinInput::NativeStateChanged(w, SW_RESTORE);
  EXPECT_EQ(WindowRect(w), Rect(100, 100, 400, 300));
}

TEST_F(WinFrameTest, PlacesTheWindowManagerReportsDuringOurOwnDragAreStale) {
  HWND w = Top(100, 100, 300, 200, kSizeable);
  Pump();
  Headless::MoveMouse(200, kCaptionY);
  Headless::MouseDown();
  RunWhenIdle({[w] {
                 // Arrives during the drag and must be ignored; otherwise the window would jump to
                 // (0,0).
                 WinInput::NativeMoved(w, Bounds(0, 0, 300, 200));  // an old report arriving late
                 Headless::MoveMouse(210, kCaptionY + 10);
               },
               [] { Headless::MouseUp(); }});
  Pump();
  // Only the drag's own offset of (+10,+10) counts: the window ends at (110,110).
  EXPECT_EQ(WindowRect(w), Rect(110, 110, 410, 310));
  WinInput::NativeMoved(w, Bounds(0, 0, 300, 200));
  EXPECT_EQ(WindowRect(w), Rect(0, 0, 300, 200)) << "outside a drag the report is the truth";
}

TEST_F(WinFrameTest, BorderHasItsRaisedEdgeAndTheCaptionBoldText) {
  // Eight wide letters give a caption long enough for a font difference to show in its width.
  HWND w = CreateWindowEx(0, "QJDbl", "WWWWWWWW", kSizeable, 100, 100, 300, 200, nullptr, nullptr, nullptr, nullptr);
  Pump();
  // The outer ring is light at top-left and darkest at bottom-right, the second ring highlight and
  // shadow; (3,3) is the border's face colour.
  EXPECT_EQ(Pixel(w, 0, 0), PixelOf(COLOR_3DLIGHT));
  EXPECT_EQ(Pixel(w, 1, 1), PixelOf(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(Pixel(w, 299, 199), PixelOf(COLOR_3DDKSHADOW));
  EXPECT_EQ(Pixel(w, 298, 198), PixelOf(COLOR_BTNSHADOW));
  EXPECT_EQ(Pixel(w, 3, 3), PixelOf(COLOR_BTNFACE));
  // The caption text reaches further than the same text in the regular font would.
  uint32_t bar = PixelOf(COLOR_ACTIVECAPTION);
  int rightmost = 0;
  // Finds the rightmost pixel that is not bar colour in the caption rows, staying left of x 260
  // and so clear of the buttons.
  for (int y = 4; y < 22; ++y)
    for (int x = 4; x < 260; ++x)
      if (Pixel(w, x, y) != bar) rightmost = std::max(rightmost, x);
  HDC dc = GetDC(nullptr);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE regular;
  GetTextExtentPoint32(dc, "WWWWWWWW", 8, &regular);
  ReleaseDC(nullptr, dc);
  // Even less 8 pixels, the text reaches further than the regular GUI font's width for the same
  // eight letters.
  EXPECT_GT(rightmost - 8, regular.cx);
}

// The ways to close a window: each asks for SC_CLOSE, which a greyed Close in the system menu
// refuses.
struct TCloseWay {
  const char* Name;
  // Makes one request to close the given window in its own way; the fixture pumps afterwards.
  void (*Ask)(HWND);
};

const TCloseWay kCloseWays[] = {
    {"a click on the close box", [](HWND) { Headless::Click(kCloseX, kCaptionY); }},
    {"the window menu's Close",
     [](HWND) {
       // A greyed item's letter chooses nothing: Esc then closes the menu.
       RunWhenIdle({[] { Headless::PressKey('C'); }, [] { Headless::PressKey(VK_ESCAPE); }});
       // Alt+Space opens the window menu, and the queued 'C' and Esc then run inside it.
       Headless::PressKey(VK_SPACE, ksAlt);
     }},
    {"Alt+F4", [](HWND) { Headless::PressKey(VK_F4, ksAlt); }},
    {"SC_CLOSE", [](HWND w) { PostMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    {"the window manager's close", [](HWND w) { WinInput::NativeCloseRequest(w); }},
};

class WinFrameCloseWays : public WinFrameTest, public ::testing::WithParamInterface<TCloseWay> {};

TEST_P(WinFrameCloseWays, AGreyedCloseInTheSystemMenuRefusesTheCloseUntilEnabledAgain) {
  HWND w = Top(100, 100, 300, 200, kSizeable);
  SetFocus(w);
  Pump();
  // FALSE gives this window's own copy of the system menu, so greying Close in it affects this
  // window alone.
  HMENU menu = GetSystemMenu(w, FALSE);
  ASSERT_NE(menu, nullptr);
  EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  GetParam().Ask(w);
  Pump();
  EXPECT_TRUE(IsWindow(w));
  // Refusing means that not even WM_CLOSE is sent, not just that the window survives.
  EXPECT_EQ(Count(WM_CLOSE, w), 0);

  EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
  Headless::AdvanceClock(1000);  // no double click with the first
  GetParam().Ask(w);
  Pump();
  // With Close enabled again, the same request must now close the window.
  EXPECT_FALSE(IsWindow(w));
}

INSTANTIATE_TEST_SUITE_P(Ways, WinFrameCloseWays, ::testing::ValuesIn(kCloseWays), TCaseNameFromDescription());

// The close box follows the system menu's Close at once, in every look of the frame: at each
// resolution, with themes on and off, in an active and an inactive caption.
using TFrameLook = std::tuple<int, bool, bool>;  // dpi, themes, active caption

class WinFrameCloseBoxLook : public WinFrameTest, public ::testing::WithParamInterface<TFrameLook> {
 protected:
  // Themes are turned back on after each case, since a case may switch them off and later tests
  // expect them on.
  void TearDown() override {
    ThemeEngine::SetEnabled(true);
    WinFrameTest::TearDown();
  }

  static uint32_t CaptionPixel(HWND w) {
    const TSurface* s = Headless::WindowSurface(w);
    // Reads the caption at logical (150,10), converted through ToDevice so the same place is
    // probed at every resolution.
    return s->Row(s->ToDevice(10))[s->ToDevice(150)] & 0xFFFFFF;
  }
};

TEST_P(WinFrameCloseBoxLook, TheCloseBoxDrawsDisabledWhileTheSystemMenuGreysClose) {
  const auto [dpi, themes, active] = GetParam();
  Headless::SetScreenDpi(dpi);
  ThemeEngine::SetEnabled(themes);
  HWND w = Top(100, 100, 300, 200, kSizeable);
  // A second window created after it takes the activation, leaving the first with an inactive
  // caption.
  if (!active) Top(500, 100, 200, 100, kSizeable);  // takes the activation
  Pump();
  // Confirms that the caption is in the intended state before the look of the close box is judged.
  ASSERT_EQ(CaptionPixel(w), PixelOf(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  EXPECT_EQ(CloseCrossPixel(w), PixelOf(COLOR_BTNTEXT));
  HMENU menu = GetSystemMenu(w, FALSE);
  EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  // No Pump: greying the item must redraw the box straight away.
  EXPECT_EQ(CloseCrossPixel(w), PixelOf(COLOR_GRAYTEXT)) << "redrawn as the menu changed";
  EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
  EXPECT_EQ(CloseCrossPixel(w), PixelOf(COLOR_BTNTEXT));
  EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  // TRUE resets the system menu to the standard one, dropping the greyed Close, so the box draws
  // enabled again.
  GetSystemMenu(w, TRUE);
  EXPECT_EQ(CloseCrossPixel(w), PixelOf(COLOR_BTNTEXT)) << "the standard menu back";
}

std::string FrameLookName(const ::testing::TestParamInfo<TFrameLook>& info) {
  const auto [dpi, themes, active] = info.param;
  // Gives names such as "144DpiThemesOffInactive" for the 12 combinations below.
  return std::to_string(dpi) + "Dpi" + (themes ? "ThemesOn" : "ThemesOff") + (active ? "Active" : "Inactive");
}

// Three resolutions times themes on or off times active or inactive gives 12 cases.
INSTANTIATE_TEST_SUITE_P(Looks, WinFrameCloseBoxLook,
                         ::testing::Combine(::testing::Values(96, 144, 192), ::testing::Bool(), ::testing::Bool()),
                         FrameLookName);

// The caption shows what WM_NCACTIVATE said last, not which window is active: a window may
// keep an active caption while a window of its own (a drop-down) is the active one.
TEST_F(WinFrameTest, TheCaptionFollowsNcActivate) {
  HWND w = Top(100, 100, 300, 200, kSizeable);
  Pump();
  const uint32_t active = PixelOf(COLOR_ACTIVECAPTION), inactive = PixelOf(COLOR_INACTIVECAPTION);
  // Makes sure the two caption colours differ; otherwise the checks below would prove nothing.
  ASSERT_NE(active, inactive);
  EXPECT_EQ(Pixel(w, 150, 10), active);
  HWND other = Top(500, 100, 200, 100, kSizeable);
  Pump();
  EXPECT_EQ(Pixel(w, 150, 10), inactive) << "another window became active";
  // Sent directly while the other window stays active; the caption must follow the message, not
  // the activation.
  SendMessage(w, WM_NCACTIVATE, TRUE, 0);
  EXPECT_EQ(Pixel(w, 150, 10), active) << "kept active while the other window is";
  EXPECT_EQ(GetActiveWindow(), other);
  SendMessage(w, WM_NCACTIVATE, FALSE, 0);
  EXPECT_EQ(Pixel(w, 150, 10), inactive);
}

}  // namespace
