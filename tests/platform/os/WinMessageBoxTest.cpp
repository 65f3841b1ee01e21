// Message boxes answered by the headless handler, by script answers, by keys and by the mouse, the
// close box of those that cannot be cancelled, and the focused button's focus rectangle, which
// goes with the box's activation and comes back with it.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/os/Clipboard.h"
#include "platform/os/Gdi.h"
#include "platform/os/Surface.h"
#include "platform/os/WinDialogs.h"
#include "platform/rtl/SysUtils.h"
#include "support/CaseNames.h"
#include "support/PixelProbe.h"
#include "tests/platform/os/WinTestSupport.h"

namespace {

class WinMessageBoxTest : public TWinTest {
 protected:
  void SetUp() override {
    TWinTest::SetUp();
    Owner = Top(100, 100, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Child = TWinTest::Child(Owner, 10, 10, 50, 20);
    SetActiveWindow(Owner);
    unsetenv("QJ_MESSAGEBOX_ANSWERS");
    unsetenv("QJ_MESSAGEBOX_LOG");
  }
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    unsetenv("QJ_MESSAGEBOX_ANSWERS");
    unsetenv("QJ_MESSAGEBOX_LOG");
    TWinTest::TearDown();
  }

  // Screen centre of the active box's button `index` of `count`.
  static TPoint ButtonCentre(int index, int count) { return MessageBoxButtonCentre(GetActiveWindow(), index, count); }

  HWND Owner = nullptr;
  HWND Child = nullptr;
};

TEST_F(WinMessageBoxTest, HandlerAnswersWithWhatTheBoxShows) {
  HWND seenOwner = nullptr;
  String seenText, seenCaption;
  UINT seenType = 0;
  SetMessageBoxHandler([&](HWND owner, const String& text, const String& caption, UINT type) {
    seenOwner = owner;
    seenText = text;
    seenCaption = caption;
    seenType = type;
    return IDNO;
  });
  EXPECT_EQ(MessageBox(Child, "Delete the channel?", "Warning", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(seenOwner, Owner) << "the box belongs to the top-level window";
  EXPECT_EQ(seenText, "Delete the channel?");
  EXPECT_EQ(seenCaption, "Warning");
  EXPECT_EQ(seenType, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(GetActiveWindow(), Owner) << "no window was shown";

  EXPECT_THROW(MessageBox(Owner, "x", "y", MB_OKCANCEL), EInvalidOperation) << "IDNO is not a button of OK/Cancel";
  EXPECT_EQ(MessageBox(Owner, "x", "y", 0x0F), 0) << "unknown button set";
}

TEST_F(WinMessageBoxTest, ScriptAnswersAreUsedInOrderAndLogged) {
  std::string log = "/tmp/qj-msgbox-" + std::to_string(getpid()) + ".log";
  setenv("QJ_MESSAGEBOX_ANSWERS", " OK , no,default,retry", 1);
  setenv("QJ_MESSAGEBOX_LOG", log.c_str(), 1);
  EXPECT_EQ(MessageBox(Owner, "one", "A", MB_OKCANCEL), IDOK);
  EXPECT_EQ(MessageBox(Owner, "two\nlines", "B", MB_YESNOCANCEL), IDNO);
  EXPECT_EQ(MessageBox(Owner, "three", "C", MB_YESNO | MB_DEFBUTTON2), IDNO);
  // "retry" does not fit an OK box: the box shows and is answered by a key.
  Headless::PressKey(VK_RETURN);
  EXPECT_EQ(MessageBox(Owner, "four", "D", MB_OK), IDOK);
  std::ifstream in(log);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"A|one|ok", "B|two lines|no", "C|three|no"}));
  std::remove(log.c_str());
}

TEST_F(WinMessageBoxTest, KeysChooseButtons) {
  struct TCase {
    UINT Type;
    std::vector<std::pair<BYTE, unsigned>> Keys;
    int Result;
  };
  const TCase cases[] = {
      {MB_OK, {{VK_RETURN, ksNone}}, IDOK},
      {MB_OK, {{VK_ESCAPE, ksNone}}, IDOK},
      {MB_OKCANCEL, {{VK_ESCAPE, ksNone}}, IDCANCEL},
      {MB_OKCANCEL, {{VK_TAB, ksNone}, {VK_RETURN, ksNone}}, IDCANCEL},
      {MB_OKCANCEL, {{VK_TAB, ksShift}, {VK_SPACE, ksNone}}, IDCANCEL},
      {MB_YESNO, {{VK_RETURN, ksNone}}, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, {{VK_RETURN, ksNone}}, IDNO},
      {MB_YESNO, {{VK_ESCAPE, ksNone}, {'N', ksNone}}, IDNO},  // no Cancel: Esc does nothing
      {MB_YESNOCANCEL, {{VK_ESCAPE, ksNone}}, IDCANCEL},
      {MB_ABORTRETRYIGNORE, {{VK_RIGHT, ksNone}, {VK_RIGHT, ksNone}, {VK_SPACE, ksNone}}, IDIGNORE},
      {MB_RETRYCANCEL, {{'R', ksAlt}}, IDRETRY},
      {MB_CANCELTRYCONTINUE | MB_ICONWARNING, {{'C', ksNone}}, IDCONTINUE},
      {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, {{VK_LEFT, ksNone}, {VK_RETURN, ksNone}}, IDTRYAGAIN},
  };
  for (const TCase& c : cases) {
    for (auto [key, shift] : c.Keys) Headless::PressKey(key, shift);
    EXPECT_EQ(MessageBox(Owner, "Text", "Caption", c.Type), c.Result) << "type " << c.Type;
    EXPECT_TRUE(IsWindowEnabled(Owner));
    EXPECT_EQ(GetActiveWindow(), Owner) << "activation returns to the owner";
  }
}

TEST_F(WinMessageBoxTest, BoxIsModalOverItsOwnerAndCopiesItsText) {
  bool ownerDisabled = false;
  String caption;
  RunWhenIdle({[&] {
         HWND box = GetActiveWindow();
         ownerDisabled = !IsWindowEnabled(Owner);
         caption = GetWindowText(box);
         EXPECT_EQ(GetClassName(box), MESSAGEBOX_CLASS);
         Headless::PressKey('C', ksCtrl);
         Headless::PressKey(VK_RETURN);
       }});
  EXPECT_EQ(MessageBox(Owner, "Can not read file !", "QJ Editor", MB_OK | MB_ICONERROR), IDOK);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_EQ(caption, "QJ Editor");
  EXPECT_TRUE(IsWindowEnabled(Owner));
  EXPECT_EQ(GetClipboardText(nullptr), "QJ Editor\r\n\r\nCan not read file !");
}

TEST_F(WinMessageBoxTest, MouseReleaseOverThePressedButtonChoosesIt) {
  RunWhenIdle({[&] {
                 TPoint ok = ButtonCentre(0, 2);
                 Headless::MoveMouse(ok.X, ok.Y);
                 Headless::MouseDown();
                 Headless::MoveMouse(ok.X, ok.Y - 100);  // slide off before releasing
                 Headless::MouseUp();
               },
               [&] {
                 TPoint cancel = ButtonCentre(1, 2);
                 Headless::Click(cancel.X, cancel.Y);
               }});
  EXPECT_EQ(MessageBox(Owner, "Text", "Caption", MB_OKCANCEL), IDCANCEL);
}

// A box that cannot be cancelled draws its close box disabled, and a click on it does nothing: the
// click on its first button that follows answers. One that can be cancelled answers the click on
// its close box as Esc.
TEST_F(WinMessageBoxTest, TheCloseBoxOfABoxWithoutCancelIsDisabled) {
  struct TCase {
    const char* Name;
    UINT Type;
    int Buttons;
    bool Closable;
    int Result;
  };
  const TCase cases[] = {
      {"OK", MB_OK, 1, true, IDOK},
      {"OK, Cancel", MB_OKCANCEL, 2, true, IDCANCEL},
      {"Yes, No, Cancel", MB_YESNOCANCEL, 3, true, IDCANCEL},
      {"Yes, No", MB_YESNO, 2, false, IDYES},
      {"Abort, Retry, Ignore", MB_ABORTRETRYIGNORE, 3, false, IDABORT},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    HWND box = nullptr;
    uint32_t caption = 0, cross = 0;
    RunWhenIdle({[&] {
                   box = GetActiveWindow();
                   RECT w;
                   GetWindowRect(box, &w);
                   const TRect close = CloseBoxOf(box);
                   const TPoint middle{close.Left + close.Width() / 2, close.Top + close.Height() / 2};
                   // Left of the close box the caption shows no text.
                   caption = Headless::WindowSurface(box)->Row(middle.Y - w.Top)[close.Left - 1 - w.Left] & 0xFFFFFF;
                   cross = CloseCrossPixel(box);
                   Headless::Click(middle.X, middle.Y);
                 },
                 [&] {
                   const TPoint first = ButtonCentre(0, c.Buttons);
                   Headless::AdvanceClock(1000);
                   Headless::Click(first.X, first.Y);
                 }});
    EXPECT_EQ(MessageBox(Owner, "sample.img already exists.\nDo you want to replace it?", "Confirm", c.Type), c.Result);
    EXPECT_EQ(caption, PixelOfColor(GetSysColor(COLOR_ACTIVECAPTION)));
    EXPECT_EQ(cross, PixelOfColor(GetSysColor(c.Closable ? COLOR_BTNTEXT : COLOR_GRAYTEXT)));
    EXPECT_FALSE(IsWindow(box));
    Headless::AdvanceClock(1000);
  }
}

TEST_F(WinMessageBoxTest, CloseAndQuitEndTheBox) {
  RunWhenIdle({[&] { PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0); }});
  EXPECT_EQ(MessageBox(Owner, "Text", "Caption", MB_YESNOCANCEL), IDCANCEL);

  PostQuitMessage(3);
  EXPECT_EQ(MessageBox(nullptr, "Text", nullptr, MB_OKCANCEL), IDCANCEL);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT)) << "the quit is passed on";
  EXPECT_EQ(m.wParam, 3u);
}

// How the activation comes back to a box another program's window took it from.
enum class TBoxReactivation { WindowSystem, OwnerActivated, ClickOnTheText };

struct TBoxFocusCase {
  const char* Name;
  UINT Type;
  int Buttons;
  bool TabFirst;  // Tab moves the focus on to the next button before the box loses the activation
  int Focused;    // the button that holds the focus
  int Answer;     // that button's, which Return gives
  TBoxReactivation Back;
  friend std::ostream& operator<<(std::ostream& os, const TBoxFocusCase& c) { return os << c.Name; }
};

class WinMessageBoxFocus : public WinMessageBoxTest, public ::testing::WithParamInterface<TBoxFocusCase> {
 protected:
  // The colour the screen shows at a screen point of the box, as the box's presents put it there.
  static COLORREF ShownAt(HWND box, TPoint p) {
    const TSurface* s = Headless::ShownPixels(box);
    RECT w;
    if (!s || !GetWindowRect(box, &w)) return CLR_INVALID;
    const int x = s->ToDevice(p.X - w.Left), y = s->ToDevice(p.Y - w.Top);
    if (x < 0 || y < 0 || x >= s->Width || y >= s->Height) return CLR_INVALID;
    return ColorOfPixel(s->Row(y)[x]);
  }
  // The buttons that show a focus rectangle.
  static std::vector<int> MarkedButtons(HWND box, int count) {
    std::vector<int> marked;
    for (int i = 0; i < count; ++i)
      if (IsDottedOutline(MessageBoxFocusRectAround(MessageBoxButtonCentre(box, i, count)),
                          [box](int x, int y) { return ShownAt(box, {x, y}); }))
        marked.push_back(i);
    return marked;
  }
  // The middle of the button's top edge, where the focused button's black frame runs.
  static COLORREF FramePixel(HWND box, int index, int count) {
    const TRect r = MessageBoxButtonRect(box, index, count);
    POINT p{(r.Left + r.Right) / 2, r.Top};
    ClientToScreen(box, &p);
    return ShownAt(box, p);
  }
  void GiveTheActivationBack(HWND box) {
    switch (GetParam().Back) {
      case TBoxReactivation::WindowSystem: WinInput::NativeActivated(box, true); return;
      case TBoxReactivation::OwnerActivated: WinInput::NativeActivated(Owner, true); return;
      case TBoxReactivation::ClickOnTheText: {
        POINT p{kTextCorner, kTextCorner};
        ClientToScreen(box, &p);
        Headless::Click(p.X, p.Y);
        return;
      }
    }
  }
  static constexpr int kTextCorner = 12;  // the top left corner of a box's text, inside its margin
};

// Another program's window takes the activation from the box and gives it back. While the box is
// inactive its focused button keeps its black frame but shows no focus rectangle, as every control
// that loses the keyboard with its window; with the activation back, by the window system, by the
// box's owner activated from a task bar or by a click on the box, the rectangle shows on the same
// button again, and Return presses it. Nothing but the box itself paints it again, as on a screen
// that keeps an uncovered window's pixels.
TEST_P(WinMessageBoxFocus, TheFocusedButtonShowsItsFocusRectangleOnlyWhileTheBoxIsActive) {
  const TBoxFocusCase& c = GetParam();
  Headless::KeepShownPixels();
  std::vector<int> active, inactive, back;
  COLORREF frame = CLR_INVALID;
  OnceIdle([&] {
    HWND box = GetActiveWindow();
    if (c.TabFirst) Press(VK_TAB);
    active = MarkedButtons(box, c.Buttons);
    WinInput::NativeActivated(box, false);
    Pump();
    inactive = MarkedButtons(box, c.Buttons);
    frame = FramePixel(box, c.Focused, c.Buttons);
    GiveTheActivationBack(box);
    Pump();
    back = MarkedButtons(box, c.Buttons);
    Headless::PressKey(VK_RETURN);
  });
  EXPECT_EQ(MessageBox(Owner, "Delete selected Channel ?", "Warning", c.Type), c.Answer) << "Return presses it";
  EXPECT_EQ(active, std::vector<int>{c.Focused}) << "while the box is active";
  EXPECT_EQ(inactive, std::vector<int>{}) << "while another program's window is active";
  EXPECT_EQ(frame, RGB(0, 0, 0)) << "the focused button keeps its frame";
  EXPECT_EQ(back, std::vector<int>{c.Focused}) << "with the activation back";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, WinMessageBoxFocus,
    ::testing::Values(
        TBoxFocusCase{"an OK box given the activation back by the window system", MB_OK | MB_ICONHAND, 1, false, 0,
                      IDOK, TBoxReactivation::WindowSystem},
        TBoxFocusCase{"a Yes No question on No by default, its owner activated", MB_YESNO | MB_DEFBUTTON2, 2, false,
                      1, IDNO, TBoxReactivation::OwnerActivated},
        TBoxFocusCase{"a Yes No Cancel question tabbed on to No, clicked", MB_YESNOCANCEL, 3, true, 1,
                      IDNO, TBoxReactivation::ClickOnTheText}),
    TCaseNameFromDescription());

}  // namespace
