// End to end on a real X display: a form with nested panels on the X11 backend under Xvfb
// paints, takes a click made with injected X input, and moves the focus on Tab.
#include "ControlsTestSupport.h"
#include "platform/forms/StdCtrls.h"
#include "support/CaseNames.h"
#include "support/X11Screen.h"
#include "support/PixelProbe.h"

#include <chrono>
#include <cstdlib>

namespace {

class FormsX11Test : public TFormsTest {
 protected:
  // Runs the base teardown, then installs a headless backend, so later tests in the process do not
  // use the X11 backend that StartScreen set up.
  void TearDown() override {
    TFormsTest::TearDown();
    SetBackend(CreateHeadlessBackend());
  }

  // Starts Xvfb and the X11 backend on it.
  void StartScreen(int display, int dpi = 0) {
    // Each test passes a display number of its own.
    ASSERT_TRUE(StartX11Screen(FServer, display, dpi)) << "Xvfb or the X11 backend did not start";
  }

  // A sizeable form with a caption and the three caption buttons, shown at (100,100), 300x200.
  static TForm* ShownSizeableForm() {
    TForm* form = NewForm(300, 200, 100, 100);
    form->SetCaption("Frame");
    form->SetBounds(100, 100, 300, 200);
    form->Show();
    return form;
  }

  // Display() names this server's display for TXScreenReader and the other X helpers.
  TXvfbServer FServer;
};

// Window at (100,100), 300x200: frame 4 pixels, caption 19; the close button's middle is 15
// pixels from the right end, the maximise button's 34, the minimise button's 51.
constexpr int kCaptionY = 110;

TEST_F(FormsX11Test, TheBorderResizesTheWindowWithoutAWindowManager) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  // The rest of the body runs only when InOwnProcess() returns true.
  if (!InOwnProcess()) return;
  StartScreen(171);
  TForm* form = ShownSizeableForm();
  TXScreenReader screen(FServer.Display());
  ASSERT_TRUE(screen.Ok());
  uint32_t faceAsRgb = PixelOfColor(GetSysColor(COLOR_BTNFACE));
  // (250,200) is inside the client area, so this waits until the form has been painted.
  ASSERT_TRUE(PumpUntil([&] { return screen.Pixel(250, 200) == faceAsRgb; }));
  // Drags the right frame edge (x 396..399) from 398 to 450: 52 pixels wider, 300 + 52 = 352. The
  // mouse also moves down, but the right edge changes only the width.
  ASSERT_TRUE(XDo("mousemove 398 200 mousedown 1 mousemove 420 210 mousemove 450 220 mouseup 1"));
  EXPECT_TRUE(PumpUntil([&] { return form->GetWidth() == 352; })) << form->GetWidth();
  EXPECT_EQ(form->GetHeight(), 200);
  // x 440 was right of the window before; it is in the client area once the window ends at 452.
  EXPECT_TRUE(PumpUntil([&] { return screen.Pixel(440, 200) == faceAsRgb; })) << "the window grew on the screen";
}

TEST_F(FormsX11Test, ARequestTheServerRefusesDoesNotEndTheProgram) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  StartScreen(176);
  TForm* form = ShownSizeableForm();
  // After an X request on this display has failed, the form must still take a new caption and stay
  // visible.
  ASSERT_TRUE(FailAnXRequest(FServer.Display()));
  form->SetCaption("Still here");
  EXPECT_TRUE(PumpUntil([&] { return form->GetVisible(); }));
}

TEST_F(FormsX11Test, CaptionButtonsAndTheCaptionsDoubleClick) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  StartScreen(181);
  TForm* form = ShownSizeableForm();
  ASSERT_TRUE(PumpUntil([&] { return form->GetActive(); }));
  // 366 is the maximise button's middle, 400 - 34.
  ASSERT_TRUE(XDo("mousemove 366 " + std::to_string(kCaptionY) + " click 1"));
  EXPECT_TRUE(PumpUntil([&] { return form->GetWindowState() == wsMaximized; }));
  EXPECT_TRUE(PumpUntil([&] { return form->GetWidth() == Screen->GetWidth(); })) << form->GetWidth();
  // A maximised window sits at the top of the screen, so y 10 is in its caption. Two clicks 80 ms
  // apart restore it to its old left of 100.
  ASSERT_TRUE(XDo("mousemove 300 10 click --repeat 2 --delay 80 1"));
  EXPECT_TRUE(PumpUntil([&] { return form->GetWindowState() == wsNormal && form->GetLeft() == 100; }));
  ASSERT_TRUE(XDo("mousemove 200 " + std::to_string(kCaptionY) + " click --repeat 2 --delay 80 1"));
  EXPECT_TRUE(PumpUntil([&] { return form->GetWindowState() == wsMaximized; }));
  // The close button's middle is 15 pixels left of the screen's right end, which is also the
  // maximised window's right end.
  ASSERT_TRUE(XDo("mousemove " + std::to_string(Screen->GetWidth() - 15) + " 10 click 1"));
  EXPECT_TRUE(PumpUntil([&] { return !form->GetVisible(); })) << "the close button closes the form";
}

TEST_F(FormsX11Test, NestedPanelsPaintTakeClicksAndFocusOnTheRealScreen) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  // Starts Xvfb and installs the X11 backend step by step instead of calling StartScreen.
  ASSERT_TRUE(FServer.Start(161)) << "Xvfb did not start";
  std::string display = FServer.Display();
  Headless::Reset();
  auto x11 = CreateX11Backend();
  ASSERT_NE(x11, nullptr);
  SetBackend(std::move(x11));

  TForm* form = NewForm(300, 200, 100, 100);
  // With no frame or caption, client (x, y) is screen (100 + x, 100 + y) in the checks below.
  form->SetBorderStyle(bsNone);
  form->SetBounds(100, 100, 300, 200);
  auto* outer = Add<TProbeControl>(form, "outer", Rect(0, 0, 300, 200));
  outer->SetAlign(alClient);
  outer->PaintColor = clBlue;
  auto* left = Add<TProbeControl>(outer, "left", Rect(0, 0, 100, 10));
  left->SetAlign(alLeft);
  left->PaintColor = clRed;
  // Bounds takes a width and height, so this is the rect (200,0,300,10); alignment then stretches
  // it to the full height.
  auto* right = Add<TProbeControl>(outer, "right", Bounds(200, 0, 100, 10));
  right->SetAlign(alRight);
  right->PaintColor = clLime;
  int clicks = 0;
  right->OnClick = [&](TObject*) { ++clicks; };
  form->Show();
  EXPECT_EQ(right->GetBoundsRect(), Rect(200, 0, 300, 200));

  TXScreenReader screen(display);
  ASSERT_TRUE(screen.Ok());
  // Screen (150,150) is client (50,50) in left, (350,150) is client x 250 in right, and (250,150)
  // is client x 150 between them, where only outer paints.
  EXPECT_TRUE(PumpUntil([&] { return screen.Pixel(150, 150) == 0xFF0000u; })) << std::hex << screen.Pixel(150, 150);
  EXPECT_TRUE(PumpUntil([&] { return screen.Pixel(350, 150) == 0x00FF00u; })) << std::hex << screen.Pixel(350, 150);
  EXPECT_TRUE(PumpUntil([&] { return screen.Pixel(250, 150) == 0x0000FFu; })) << std::hex << screen.Pixel(250, 150);

  const std::string xdotool = FindProgram("xdotool");
  std::string cmd = xdotool + " mousemove 350 150 click 1";
  // Screen (350,150) lands in right, whose OnClick counts clicks; a zero exit status is required.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }));

  left->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return left->Focused(); }));
  cmd = xdotool + " key Tab";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_TRUE(PumpUntil([&] { return right->Focused(); }));
}

TEST_F(FormsX11Test, OnA192DpiScreenTheWindowIsTwiceAsLarge) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  // Removes any QJ_DPI from the environment, since the backend reads it before the screen's dpi.
  unsetenv("QJ_DPI");
  StartScreen(191, 192);
  EXPECT_EQ(Screen->GetPixelsPerInch(), 192);
  TForm* form = NewForm(300, 200, 50, 50);
  form->SetBounds(50, 50, 200, 100);
  form->SetColor(clRed);
  form->Show();
  EXPECT_EQ(form->GetBoundsRect(), Rect(50, 50, 250, 150)) << "the form's numbers stay the same";
  TXScreenReader screen(FServer.Display());
  ASSERT_TRUE(screen.Ok());
  // Logical (240, 140) is inside the client area: device (480, 280); logical (260, 140) is not.
  EXPECT_TRUE(PumpUntil([&] { return screen.Pixel(480, 280) == 0xFF0000u; })) << std::hex << screen.Pixel(480, 280);
  // Device 520 is logical 260, right of the form's right edge at 250.
  EXPECT_NE(screen.Pixel(520, 280), 0xFF0000u);
  EXPECT_NE(screen.Pixel(110, 95), 0xFF0000u) << "the frame is above the client area";
}

// The screen's resolution as the backend reads it at start-up: QJ_DPI first, then the X
// resource Xft.dpi, then the X screen's own; values outside 48..960 are passed over.
struct TDpiCase {
  const char* Name;
  int ScreenDpi;
  const char* Resources;
  const char* Override;  // QJ_DPI, or nullptr for none
  int Expected;
};

class FormsX11Dpi : public FormsX11Test, public ::testing::WithParamInterface<TDpiCase> {};

TEST_P(FormsX11Dpi, PixelsPerInchFollowTheOverrideThenXftDpiThenTheScreen) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  const TDpiCase& c = GetParam();
  // Done before CreateX11Backend below, because the backend reads QJ_DPI at start-up.
  if (c.Override)
    setenv("QJ_DPI", c.Override, 1);
  else
    unsetenv("QJ_DPI");
  ASSERT_TRUE(FServer.Start(211, "800x600x24", c.ScreenDpi)) << "Xvfb did not start";
  // Set before the backend is created, so that its start-up reads them.
  ASSERT_TRUE(SetXResources(FServer.Display(), c.Resources));
  Headless::Reset();
  auto x11 = CreateX11Backend();
  ASSERT_NE(x11, nullptr);
  SetBackend(std::move(x11));
  EXPECT_EQ(Screen->GetPixelsPerInch(), c.Expected);
}

// Xft.dpi 144 beats the screen's 96. Xft.dpi 5 is outside 48..960, so the screen's 192 is used.
// QJ_DPI 192 beats Xft.dpi 144. QJ_DPI 4000 is outside the range, so Xft.dpi 144 is used.
INSTANTIATE_TEST_SUITE_P(
    Sources, FormsX11Dpi,
    ::testing::Values(TDpiCase{"XftDpi", 96, "Xft.antialias:\t1\nXft.dpi:\t144\n", nullptr, 144},
                      TDpiCase{"ImplausibleXftDpi", 192, "Xft.dpi:\t5\n", nullptr, 192},
                      TDpiCase{"Override", 96, "Xft.dpi:\t144\n", "192", 192},
                      TDpiCase{"ImplausibleOverride", 96, "Xft.dpi:\t144\n", "4000", 144}),
    TCaseNameFromDescription());

TEST_F(FormsX11Test, TheWindowManagerMaySizeOnlySizeableFormsWithinTheirConstraints) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  StartScreen(221);
  TForm* sizeable = ShownSizeableForm();
  // The constraints change while the form is hidden; the hints are read after it is shown again.
  sizeable->Hide();
  sizeable->GetConstraints()->SetMinWidth(200);
  sizeable->GetConstraints()->SetMinHeight(150);
  sizeable->GetConstraints()->SetMaxWidth(500);
  sizeable->GetConstraints()->SetMaxHeight(400);
  sizeable->Show();
  TForm* dialog = NewForm(240, 120, 450, 100);
  dialog->SetBorderStyle(bsDialog);
  dialog->SetCaption("Dialog");
  dialog->SetBounds(450, 100, 240, 120);
  dialog->Show();
  TXSizeHints hints, fixed;
  // Also waits for MaxWidth > 0, so hints read before the limits are published do not pass.
  EXPECT_TRUE(PumpUntil([&] { return ReadSizeHints(FServer.Display(), "Frame", hints) && hints.MaxWidth > 0; }));
  EXPECT_EQ(hints.MinWidth, 200);
  EXPECT_EQ(hints.MinHeight, 150);
  EXPECT_EQ(hints.MaxWidth, 500);
  EXPECT_EQ(hints.MaxHeight, 400);
  EXPECT_TRUE(PumpUntil([&] { return ReadSizeHints(FServer.Display(), "Dialog", fixed) && fixed.MaxWidth > 0; }));
  EXPECT_EQ(fixed.MinWidth, 240) << "a dialog frame is not sizeable: its least and largest sizes are its size";
  EXPECT_EQ(fixed.MaxWidth, 240);
  EXPECT_EQ(fixed.MinHeight, 120);
  EXPECT_EQ(fixed.MaxHeight, 120);
}

TEST_F(FormsX11Test, ThePrimarySelectionGoesBothWays) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  StartScreen(195);
  TForm* form = NewForm(300, 100, 100, 100);
  form->SetBorderStyle(bsNone);
  form->SetBounds(100, 100, 300, 100);
  auto* edit = Add<TEdit>(form, "edit", Rect(10, 10, 290, 31));
  edit->SetText("Hello world");
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return form->GetActive(); }));
  TXPrimarySelection other(FServer.Display());
  ASSERT_TRUE(other.Ok());

  // Start 6, length 5 over "Hello world" selects characters 6..10, "world".
  edit->SetSelStart(6);
  edit->SetSelLength(5);
  other.Request();
  std::string seen;
  EXPECT_TRUE(PumpUntil([&] { return other.Arrived(seen); }));
  EXPECT_EQ(seen, "world") << "what we select, another program pastes";
  edit->SetText("Hello caf\xE9 \x80");
  // Six characters from position 6 run to the end of the new text.
  edit->SetSelStart(6);
  edit->SetSelLength(6);
  // Asks for the STRING target. The calls without an argument get UTF-8, as the check at 242
  // shows.
  other.Request("STRING");
  EXPECT_TRUE(PumpUntil([&] { return other.Arrived(seen); }));
  EXPECT_EQ(seen, "caf\xE9 ?") << "an older program gets Latin-1, '?' where it has no byte";
  other.Request();
  EXPECT_TRUE(PumpUntil([&] { return other.Arrived(seen); }));
  EXPECT_EQ(seen, "caf\xC3\xA9 \xE2\x82\xAC");
  edit->SetText("Hello world");

  // The other client now owns the selection; a button-2 click in the edit pastes its text at the
  // click point.
  other.Own("pasted ");
  // Client x 4 is left of the first character, so the paste goes in at position 0.
  TPoint at = edit->ClientToScreen({4, 10});  // before the first character
  ASSERT_TRUE(XDo("mousemove " + std::to_string(at.X) + " " + std::to_string(at.Y) + " click 2"));
  EXPECT_TRUE(PumpUntil([&] { return edit->GetText() == "pasted Hello world"; })) << edit->GetText();
}

}  // namespace

