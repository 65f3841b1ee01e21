// Popup windows: placement against the work area (a table of owner rectangles, sizes and
// alignments), sizing around the children however often it runs, and the drop-down window's
// scripted open/close sequences through real input: outside clicks, clicks on the owner,
// application switches, Esc, Alt+F4, the owner hidden or destroyed, handlers that free or reopen
// the popup, the modal loop and the non-activating mode.
#include "lookandfeel/qvPopupWindow.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "qvControlsTestSupport.h"
#include "support/CaseNames.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Placement

struct TPlacementCase {
  const char* Name;
  // Owner rectangle in screen coordinates, because these cases set no owner-rect parent; Size is
  // the popup's width and height, and Expected is the top-left corner that CalculatePosition
  // should return.
  TRect Owner;
  TSize Size;
  TqvPopupDirection Direction;
  TqvPopupHorzAlign Horz;
  TqvPopupVertAlign Vert;
  TPoint Expected;
};

// Prints only the case name, so a failing parameterised case is reported by its table name instead
// of a byte dump of the struct.
std::ostream& operator<<(std::ostream& os, const TPlacementCase& c) { return os << c.Name; }

class PopupPlacement : public TqvControlsTest, public ::testing::WithParamInterface<TPlacementCase> {};

// The headless work area is (0, 0, 1280, 984).
TEST_P(PopupPlacement, LandsWhereTheTableSays) {
  const TPlacementCase& c = GetParam();
  // The popup has no owner, so only the owner rectangle and the work area decide the result.
  auto* popup = New<TqvPopupWindow>(nullptr);
  popup->SetWidth(c.Size.cx);
  popup->SetHeight(c.Size.cy);
  popup->SetOwnerRect(c.Owner);
  popup->SetPopupDirection(c.Direction);
  popup->SetHorzAlign(c.Horz);
  popup->SetVertAlign(c.Vert);
  TPoint p;
  // Worked example for "AboveWhenMoreRoomAbove": below the owner there are 984 - 920 = 64 pixels,
  // too few for 200, while above there are 900, so the top becomes 900 - 200 = 700. With
  // "AboveStickingOutAtTheTop" neither side fits 600, so the side with more room (500 above
  // against 464 below) wins and the top stays at -100 without clamping.
  popup->CalculatePosition(p);
  EXPECT_EQ(c.Expected, p);
  // Flipping to the other side or clamping must not rewrite the stored alignments; the next
  // calculation starts from the same settings.
  EXPECT_EQ(c.Horz, popup->GetHorzAlign());
  EXPECT_EQ(c.Vert, popup->GetVertAlign());
  Free(popup);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PopupPlacement,
    ::testing::Values(
        TPlacementCase{"Below", {100, 100, 200, 120}, {150, 80}, pdrVertical, phaLeft, pvaBottom, {100, 120}},
        TPlacementCase{"AboveWhenMoreRoomAbove", {100, 900, 200, 920}, {150, 200}, pdrVertical, phaLeft, pvaBottom, {100, 700}},
        TPlacementCase{"AboveStickingOutAtTheTop", {100, 500, 200, 520}, {150, 600}, pdrVertical, phaLeft, pvaBottom, {100, -100}},
        TPlacementCase{"BelowWhenAboveHasLessRoom", {100, 50, 200, 70}, {150, 100}, pdrVertical, phaLeft, pvaTop, {100, 70}},
        TPlacementCase{"PushedLeftIntoTheWorkArea", {1200, 100, 1250, 120}, {300, 80}, pdrVertical, phaLeft, pvaBottom, {980, 120}},
        TPlacementCase{"RightEdgesAligned", {100, 100, 200, 120}, {150, 80}, pdrVertical, phaRight, pvaBottom, {50, 120}},
        TPlacementCase{"RightAlignedClampedAtTheLeft", {10, 100, 60, 120}, {150, 80}, pdrVertical, phaRight, pvaBottom, {0, 120}},
        TPlacementCase{"CentredOnTheOwner", {100, 100, 200, 120}, {150, 80}, pdrVertical, phaCenter, pvaBottom, {75, 120}},
        TPlacementCase{"CentredVertically", {100, 100, 200, 120}, {150, 80}, pdrVertical, phaLeft, pvaCenter, {100, 70}},
        TPlacementCase{"CentredVerticallyClamped", {100, 10, 200, 30}, {150, 80}, pdrVertical, phaLeft, pvaCenter, {100, 0}},
        TPlacementCase{"ToTheRight", {100, 100, 200, 120}, {150, 80}, pdrHorizontal, phaRight, pvaTop, {200, 100}},
        TPlacementCase{"ToTheLeftWhenMoreRoomThere", {1100, 100, 1200, 120}, {150, 80}, pdrHorizontal, phaRight, pvaTop, {950, 100}},
        TPlacementCase{"ToTheRightWhenNoRoomLeft", {20, 100, 120, 120}, {150, 80}, pdrHorizontal, phaLeft, pvaTop, {120, 100}},
        TPlacementCase{"BesideClampedAboveTheTaskBar", {100, 950, 200, 970}, {150, 80}, pdrHorizontal, phaRight, pvaTop, {200, 904}},
        TPlacementCase{"BesideBottomEdgesAligned", {100, 200, 200, 220}, {150, 80}, pdrHorizontal, phaRight, pvaBottom, {200, 140}}),
    TCaseNameFromDescription());

TEST_F(TqvControlsTest, ThePopupPlacesItselfAtTheOwnerRectangleOfItsParentControl) {
  auto* form = NewForm();
  // The panel's client origin is not the screen origin, so the expected point is only right if the
  // owner rectangle is treated as panel client coordinates and converted.
  auto* panel = Add<TPanel>(form, Rect(30, 40, 230, 140));
  Show(form);
  auto* popup = New<TqvPopupWindow>(nullptr);
  popup->SetBounds(0, 0, 120, 60);
  popup->SetOwnerRectParent(panel);
  popup->SetOwnerRect(Rect(10, 10, 90, 30));
  TPoint p;
  popup->CalculatePosition(p);
  // The popup's top-left lands at the owner rectangle's bottom-left, (10, 30) in panel
  // coordinates, mapped to the screen.
  EXPECT_EQ(panel->ClientToScreen({10, 30}), p);
  // Freeing the parent control must clear the popup's reference to it, which the next check
  // proves, so the popup keeps no pointer to a destroyed control.
  Free(panel);
  EXPECT_EQ(nullptr, popup->GetOwnerRectParent());
  Free(popup);
}

// ---------------------------------------------------------------------------------------------
// Size

class PopupSize : public TqvControlsTest {
 protected:
  void SetUp() override {
    TqvControlsTest::SetUp();
    FPopup = New<TqvPopupWindow>(nullptr);
    // A 100 x 50 child at the origin; each size test checks where CalculateSize moves it and how
    // the popup grows around it.
    FChild = Add<TPanel>(FPopup, Rect(0, 0, 100, 50));
  }
  void TearDown() override {
    // Freeing the popup also frees FChild, because the popup owns it.
    Free(FPopup);
    TqvControlsTest::TearDown();
  }
  TqvPopupWindow* FPopup = nullptr;
  TPanel* FChild = nullptr;
};

TEST_F(PopupSize, AOnePixelFrameMovesTheChildInAndGrowsTheForm) {
  FPopup->SetPopupBorderStyle(pfsSingle);
  FPopup->CalculateSize();
  // A single frame is one pixel per side: the child shifts by 1, and the popup is 100 + 2 wide and
  // 50 + 2 high.
  EXPECT_EQ(Rect(1, 1, 101, 51), FChild->GetBoundsRect());
  EXPECT_EQ(102, FPopup->GetWidth());
  EXPECT_EQ(52, FPopup->GetHeight());
}

TEST_F(PopupSize, SizingAgainMovesNothingAndGrowsNothing) {
  FPopup->SetPopupBorderStyle(pfs3D);
  FPopup->SetBorderSpace(3);
  // pfs3D is 2 pixels and the border space adds 3, so each side takes 5. Repeated calls must leave
  // the child at 5 and the popup at 110 x 60 instead of adding 5 more on every pass.
  for (int i = 0; i < 3; ++i) FPopup->CalculateSize();
  EXPECT_EQ(Rect(5, 5, 105, 55), FChild->GetBoundsRect());
  EXPECT_EQ(110, FPopup->GetWidth());
  EXPECT_EQ(60, FPopup->GetHeight());
}

TEST_F(PopupSize, ANewFrameStyleStartsFromTheChildsOwnPlace) {
  FPopup->SetPopupBorderStyle(pfs3D);
  FPopup->CalculateSize();
  // Changing the style puts the child back at its unframed place (0, 0) right away, before any
  // resize, so the next CalculateSize offsets from there.
  FPopup->SetPopupBorderStyle(pfsFlat);
  EXPECT_EQ(Rect(0, 0, 100, 50), FChild->GetBoundsRect());
  FPopup->CalculateSize();
  EXPECT_EQ(Rect(1, 1, 101, 51), FChild->GetBoundsRect());
  EXPECT_EQ(102, FPopup->GetWidth());
}

TEST_F(PopupSize, WithoutAdjustingNothingChanges) {
  FPopup->SetAdjustToChildren(false);
  // With adjusting off, the explicit 30 x 30 bounds survive CalculateSize and the child is not
  // shifted by the frame.
  FPopup->SetBounds(0, 0, 30, 30);
  FPopup->SetPopupBorderStyle(pfsSingle);
  FPopup->CalculateSize();
  EXPECT_EQ(Rect(0, 0, 100, 50), FChild->GetBoundsRect());
  EXPECT_EQ(30, FPopup->GetWidth());
}

TEST_F(PopupSize, FrameWidthsFollowTheStyle) {
  // Frame width per style. The border width adds the border space of 2 to it, and the horizontal
  // total counts both sides.
  const std::pair<TqvPopupFrameStyle, Integer> cases[] = {{pfsNone, 0}, {pfsSingle, 1}, {pfsFlat, 1}, {pfs3D, 2}};
  FPopup->SetBorderSpace(2);
  for (auto [style, width] : cases) {
    FPopup->SetPopupBorderStyle(style);
    EXPECT_EQ(width, FPopup->GetFrameWidth(0)) << style;
    EXPECT_EQ(width + 2, FPopup->GetBorderWidth(3)) << style;
    EXPECT_EQ(2 * (width + 2), FPopup->GetHorzBordersWidth()) << style;
  }
}

// ---------------------------------------------------------------------------------------------
// The drop-down window

// A drop-down with a list of events; Esc in it asks to close, as the editors' drop-downs do.
class TTestPopup : public TqvCustomPopupWindow {
  QJ_INLINE_CLASS(TTestPopup, TqvCustomPopupWindow)
 public:
  // Content is a 120 x 24 edit at the top and Pad a 120 x 16 panel below it, so the children span
  // 120 x 40 before any frame is added.
  explicit TTestPopup(TControl* AOwnerControl) : TqvCustomPopupWindow(AOwnerControl) {
    Content = New<TEdit>(this);
    Content->SetBoundsRect(Rect(0, 0, 120, 24));
    Content->SetParent(this);
    Pad = New<TPanel>(this);
    Pad->SetBoundsRect(Rect(0, 24, 120, 40));
    Pad->SetParent(this);
    // Each event handler appends its name, so tests can compare the exact order of the open and
    // close notifications.
    OnShowing = [this](TObject*) { Log.push_back("showing"); };
    OnShowed = [this](TObject*) { Log.push_back("showed"); };
    OnClosing = [this](TObject*) { Log.push_back("closing"); };
    OnClosed = [this](TObject*) { Log.push_back("closed"); };
  }
  TEdit* Content;
  TPanel* Pad;  // takes no focus
  std::vector<std::string> Log;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override {
    // The base class handles the key first; only an Esc still present afterwards requests a close.
    // That is how one Esc can be used up elsewhere, as when it releases the mouse capture.
    TqvCustomPopupWindow::KeyDown(Key, Shift);
    if (Key == VK_ESCAPE) {
      PostPopupCloseMessage(this);
      // Zeroing the key stops the Esc from being handled any further once the close is posted.
      Key = 0;
    }
  }
  // The empty override leaves the client rectangle exactly as passed instead of running the base
  // class's adjustment.
  void AdjustClientRect(TRect&) override {}
};

class DropDown : public TqvControlsTest {
 protected:
  void SetUp() override {
    TqvControlsTest::SetUp();
    FForm = NewForm(400, 300);
    FOwner = Add<TEdit>(FForm, Rect(20, 20, 140, 44));
    FOther = Add<TEdit>(FForm, Rect(20, 200, 140, 224));
    Show(FForm);
    // The owner edit holds the focus before the popup exists, so tests can check that the focus
    // returns to it.
    FOwner->SetFocus();
    Pump();
    FPopup = New<TTestPopup>(FOwner);
    FPopup->SetOwnerRectParent(FOwner);
    // The owner rectangle covers the owner edit's whole client area, so the popup opens flush
    // under the edit and a click anywhere on the edit counts as an owner click.
    FPopup->SetOwnerRect(Rect(0, 0, FOwner->GetWidth(), FOwner->GetHeight()));
    // Non-modal, so Popup returns at once and the test drives closing through input. The modal
    // tests switch this back on.
    FPopup->SetIsModal(false);
  }
  void TearDown() override {
    // The token goes false once the popup is freed, for example by a test handler, and that
    // prevents a second Free.
    if (FPopupAlive) Free(FPopup);
    TqvControlsTest::TearDown();
  }
  void Open(TWinControl* focus = nullptr) {
    // The token is taken before Popup, so it also reports a popup freed during Popup itself, as in
    // the modal-loop tests.
    FPopupAlive = FPopup->AliveToken();
    FPopup->Popup(focus);
    Pump();
  }
  TForm* FForm = nullptr;
  TEdit* FOwner = nullptr;
  TEdit* FOther = nullptr;
  TTestPopup* FPopup = nullptr;
  TAliveToken FPopupAlive;
};

TEST_F(DropDown, OpensBelowItsOwnerFocusedAndListed) {
  Open();
  EXPECT_TRUE(FPopup->IsOpen());
  EXPECT_TRUE(FPopup->GetVisible());
  EXPECT_EQ(FOwner->ClientToScreen({0, FOwner->GetHeight()}), FPopup->GetBoundsRect().TopLeft());
  EXPECT_EQ(FPopup->GetHandle(), GetActiveWindow());
  EXPECT_EQ(FPopup->Content->GetHandle(), GetFocus());
  EXPECT_TRUE(FPopup->Focused());
  EXPECT_EQ(1, GetOpenPopupCount());
  EXPECT_EQ((std::vector<std::string>{"showing", "showed"}), FPopup->Log);
}

TEST_F(DropDown, TheOwnerFormKeepsAnActiveCaption) {
  std::vector<WPARAM> seen;
  WNDPROC old = reinterpret_cast<WNDPROC>(GetWindowLongPtr(FForm->GetHandle(), GWLP_WNDPROC));
  // The replacement window procedure is a captureless lambda turned into a plain function pointer
  // with unary +. It cannot capture, so it reaches the log and the previous procedure through
  // statics.
  static std::vector<WPARAM>* log;
  static WNDPROC saved;
  log = &seen;
  saved = old;
  SetWindowLongPtr(FForm->GetHandle(), GWLP_WNDPROC,
                   reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                     if (m == WM_NCACTIVATE) log->push_back(wp);
                     return CallWindowProc(saved, w, m, wp, lp);
                   }));
  Open();
  // No WM_NCACTIVATE with FALSE may arrive, meaning the owner form's caption never turns inactive
  // while the popup takes activation.
  EXPECT_TRUE(std::find(seen.begin(), seen.end(), WPARAM(FALSE)) == seen.end());
  // The original window procedure is restored before the form is destroyed.
  SetWindowLongPtr(FForm->GetHandle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
}

TEST_F(DropDown, AClickOnAnotherControlClosesItAndReachesThatControl) {
  Open();
  Click(FOther, {5, 5});
  EXPECT_FALSE(FPopup->IsOpen());
  EXPECT_FALSE(FPopup->GetVisible());
  // A click on another control is not an owner click; the click must still reach that control,
  // which then takes the focus.
  EXPECT_FALSE(FPopup->GetClosedByOwnerClick());
  EXPECT_EQ(FOther->GetHandle(), GetFocus());
  EXPECT_EQ((std::vector<std::string>{"showing", "showed", "closing", "closed"}), FPopup->Log);
}

TEST_F(DropDown, AClickOnTheOwnerRectangleClosesItAndMarksTheOwnerClick) {
  Open();
  Click(FOwner, {5, 5});
  EXPECT_FALSE(FPopup->IsOpen());
  // A click on the owner rectangle sets this flag, so the owner can tell the close came from its
  // own click.
  EXPECT_TRUE(FPopup->GetClosedByOwnerClick());
  EXPECT_EQ(FOwner->GetHandle(), GetFocus());
}

TEST_F(DropDown, AClickInsideThePopupKeepsItOpen) {
  Open();
  Click(FPopup->Content, {5, 5});
  EXPECT_TRUE(FPopup->IsOpen());
}

TEST_F(DropDown, SwitchingToAnotherApplicationClosesIt) {
  Open();
  // Simulates the application losing activation to another application.
  WinInput::NativeActivated(FForm->GetHandle(), false);
  Pump();
  EXPECT_FALSE(FPopup->IsOpen());
  EXPECT_EQ(0, GetOpenPopupCount());
}

TEST_F(DropDown, EscapeInTheContentClosesItAndTheOwnerGetsTheFocus) {
  Open();
  Headless::PressKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(FPopup->IsOpen());
  EXPECT_EQ(FOwner->GetHandle(), GetFocus());
}

TEST_F(DropDown, EscapeWhileItHoldsTheMouseOnlyReleasesTheCapture) {
  Open();
  // While the popup holds the mouse capture, the first Esc only releases it and the popup stays
  // open; a second Esc closes it.
  SetCapture(FPopup->GetHandle());
  Headless::PressKey(VK_ESCAPE);
  Pump();
  EXPECT_TRUE(FPopup->IsOpen());
  EXPECT_EQ(nullptr, GetCapture());
  Headless::PressKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(FPopup->IsOpen());
}

TEST_F(DropDown, HidingTheOwnerClosesItAndEveryPopupOpenedAfterIt) {
  Open();
  auto* nested = New<TTestPopup>(FPopup->Content);
  nested->SetIsModal(false);
  nested->SetOwnerRectParent(FPopup->Content);
  nested->Popup(nullptr);
  Pump();
  // The nested popup is owned by the first popup's content, so both are open at once.
  ASSERT_EQ(2, GetOpenPopupCount());
  // Hiding the root owner closes the whole chain, including the popup opened later.
  FOwner->SetVisible(false);
  Pump();
  EXPECT_FALSE(FPopup->IsOpen());
  EXPECT_FALSE(nested->IsOpen());
  Free(nested);
}

TEST_F(DropDown, ANestedPopupStaysOpenWhileTheUserClicksInsideIt) {
  Open();
  auto* nested = New<TTestPopup>(FPopup->Content);
  nested->SetIsModal(false);
  nested->SetOwnerRectParent(FPopup->Content);
  nested->SetOwnerRect(Rect(0, 0, 120, 24));
  nested->Popup(nullptr);
  Pump();
  // The click lands in the nested popup, which lies outside the first one, yet neither closes.
  Click(nested->Content, {5, 5});
  EXPECT_TRUE(nested->IsOpen());
  EXPECT_TRUE(FPopup->IsOpen());
  // Freeing an open nested popup removes it from the open count, leaving only the first.
  Free(nested);
  EXPECT_EQ(1, GetOpenPopupCount());
}

TEST_F(DropDown, DestroyingTheOwnerClosesIt) {
  Open();
  Free(FOwner);
  Pump();
  EXPECT_FALSE(FPopup->IsOpen());
  // The popup drops its reference to the destroyed owner.
  EXPECT_EQ(nullptr, FPopup->GetOwnerControl());
  // The outside-click path runs again with the owner gone, and it must complete.
  Click(FOther, {5, 5});
}

TEST_F(DropDown, DestroyingThePopupWindowClosesIt) {
  Open();
  DestroyWindow(FPopup->GetHandle());
  Pump();
  EXPECT_FALSE(FPopup->IsOpen());
}

TEST_F(DropDown, AltF4ClosesThePopupAndTheOwnerForm) {
  Open();
  // Sending WM_CLOSE stands in for Alt+F4: the popup closes and the owner form is hidden too.
  SendMessage(FPopup->GetHandle(), WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(FPopup->IsOpen());
  EXPECT_FALSE(FForm->GetVisible());
}

TEST_F(DropDown, ActivatingAnotherFormClosesIt) {
  auto* second = NewForm(100, 100);
  second->SetLeft(600);
  Open();
  Show(second);
  second->SetFocus();
  Pump();
  EXPECT_FALSE(FPopup->IsOpen());
}

TEST_F(DropDown, ReopeningPlacesAndSizesItTheSameWay) {
  FPopup->SetPopupBorderStyle(pfsSingle);
  Open();
  const TRect first = FPopup->GetBoundsRect();
  const TRect content = FPopup->Content->GetBoundsRect();
  // The popup is closed directly with CloseUp(false) and then reopened.
  FPopup->CloseUp(false);
  Open();
  EXPECT_EQ(first, FPopup->GetBoundsRect());
  EXPECT_EQ(content, FPopup->Content->GetBoundsRect());
  // The single frame shifts Content by 1. The popup is 120 + 2 wide and 40 + 2 high, since Pad
  // ends at 40.
  EXPECT_EQ(Rect(1, 1, 121, 25), content);
  EXPECT_EQ(Rect(0, 0, 122, 42), Rect(0, 0, FPopup->GetWidth(), FPopup->GetHeight()));
}

TEST_F(DropDown, ARefusingCloseQueryKeepsItOpen) {
  Open();
  FPopup->OnCloseQuery = [](TObject*, bool& CanClose) { CanClose = false; };
  // With true, OnCloseQuery is consulted and its refusal keeps the popup open. With false it
  // closes even though the refusing handler is still set.
  FPopup->CloseUp(true);
  EXPECT_TRUE(FPopup->IsOpen());
  FPopup->CloseUp(false);
  EXPECT_FALSE(FPopup->IsOpen());
}

TEST_F(DropDown, AClosingHandlerThatReopensThePopupDoesNotKeepTheClickGoing) {
  Open();
  Integer reopened = 0;
  FPopup->OnClosed = [&](TObject*) {
    ++reopened;
    FPopup->Popup(nullptr);
  };
  // The outside mouse-down is fed straight to ClosePopupsOnMouseDown. OnClosed reopens the popup
  // exactly once during that call, and the call still returns true.
  EXPECT_TRUE(ClosePopupsOnMouseDown(FOther->GetHandle(), WM_LBUTTONDOWN, FOther->ClientToScreen({5, 5})));
  EXPECT_EQ(1, reopened);
  EXPECT_TRUE(FPopup->IsOpen());
  // Cleared so that later closes, such as in TearDown, do not reopen the popup.
  FPopup->OnClosed = nullptr;
}

TEST_F(DropDown, AHandlerThatFreesThePopupWhileTheClickClosesItIsSafe) {
  Open();
  // The popup is freed inside its own OnClosing while the click is closing it.
  FPopup->OnClosing = [this](TObject*) { Free(FPopup); };
  Click(FOther, {5, 5});
  // The token shows the popup is gone, so TearDown will not free it again.
  EXPECT_FALSE(FPopupAlive);
  EXPECT_EQ(0, GetOpenPopupCount());
}

TEST_F(DropDown, TheModalLoopRunsUntilThePopupCloses) {
  FPopup->SetIsModal(true);
  bool pressed = false;
  // OnceIdle schedules the action for the first idle moment. That moment falls inside the modal
  // loop, because Open does not return until the loop ends.
  OnceIdle([&] {
    pressed = true;
    Headless::PressKey(VK_ESCAPE);
  });
  Open();
  EXPECT_FALSE(FPopup->IsOpen());
  EXPECT_TRUE(pressed);
}

TEST_F(DropDown, APopupFreedInsideItsOwnModalLoopEndsTheLoop) {
  FPopup->SetIsModal(true);
  bool freed = false;
  OnceIdle([&] {
    freed = true;
    // Freeing the popup from inside its own modal loop must end the loop and return control to
    // Open.
    Free(FPopup);
  });
  Open();
  EXPECT_TRUE(freed);
  EXPECT_FALSE(FPopupAlive);
  EXPECT_EQ(0, GetOpenPopupCount());
}

TEST_F(DropDown, ModalResultEndsTheModalLoop) {
  FPopup->SetIsModal(true);
  // Setting a modal result alone, with no input, ends the loop and closes the popup.
  OnceIdle([&] { FPopup->SetModalResult(mrOk); });
  Open();
  EXPECT_FALSE(FPopup->IsOpen());
}

// The drop-down that never takes activation.
class NonActivatingDropDown : public DropDown {
 protected:
  void SetUp() override {
    DropDown::SetUp();
    // Turns the popup into one that never takes activation; the tests below open it with the owner
    // as the control to focus.
    FPopup->SetCaptureFocus(false);
  }
};

TEST_F(NonActivatingDropDown, TheOwnerKeepsTheFocusAndTheFormStaysActive) {
  Open(FOwner);
  EXPECT_TRUE(FPopup->IsOpen());
  EXPECT_TRUE(FPopup->GetVisible());
  EXPECT_EQ(FForm->GetHandle(), GetActiveWindow());
  EXPECT_EQ(FOwner->GetHandle(), GetFocus());
  EXPECT_FALSE(FPopup->Focused());
  // The non-activating mode shows up as WS_EX_NOACTIVATE on the popup window.
  EXPECT_TRUE(GetWindowLongPtr(FPopup->GetHandle(), GWL_EXSTYLE) & WS_EX_NOACTIVATE);
}

TEST_F(NonActivatingDropDown, AClickInsideItDoesNotActivateIt) {
  Open(FOwner);
  // The click goes to Pad because it takes no focus, so any focus change could only come from the
  // popup being activated.
  Click(FPopup->Pad, {5, 5});
  EXPECT_TRUE(FPopup->IsOpen());
  EXPECT_EQ(FForm->GetHandle(), GetActiveWindow());
  EXPECT_EQ(FOwner->GetHandle(), GetFocus());
}

TEST_F(NonActivatingDropDown, RightClicksElsewhereDoNotCloseIt) {
  Open(FOwner);
  // A right click outside leaves the popup open; a left click at the same point closes it.
  Click(FForm, {300, 100}, mbRight);
  EXPECT_TRUE(FPopup->IsOpen());
  Click(FForm, {300, 100});
  EXPECT_FALSE(FPopup->IsOpen());
}

TEST_F(NonActivatingDropDown, SwitchingApplicationsClosesIt) {
  Open(FOwner);
  WinInput::NativeActivated(FForm->GetHandle(), false);
  Pump();
  EXPECT_FALSE(FPopup->IsOpen());
}

TEST_F(NonActivatingDropDown, MenuKeysOfTheOwnerFormAreHeldBackButNavigationKeysPass) {
  std::vector<Word> keys;
  FOwner->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { keys.push_back(Key); };
  Open(FOwner);
  // Alt+X is a menu key of the owner form and must not reach the owner's OnKeyDown, while Alt+Down
  // is a navigation key and must get through.
  Headless::PressKey('X', ksAlt);
  Headless::PressKey(VK_DOWN, ksAlt);
  Pump();
  EXPECT_TRUE(std::find(keys.begin(), keys.end(), Word('X')) == keys.end());
  EXPECT_TRUE(std::find(keys.begin(), keys.end(), Word(VK_DOWN)) != keys.end());
}

TEST_F(NonActivatingDropDown, ACloseRequestGivesTheFocusBackToTheOwner) {
  Open(FOwner);
  // A posted close request restores the focus to the owner even though the popup never held it.
  PostPopupCloseMessage(FPopup);
  Pump();
  EXPECT_FALSE(FPopup->IsOpen());
  EXPECT_EQ(FOwner->GetHandle(), GetFocus());
}

TEST(PopupKeys, SysKeysAcceptedAreTheNavigationKeysAndF4) {
  TqvLookAndFeelUnits units;
  // The cast gives nullptr the TControl* type, so the constructor taking an owner control is
  // chosen.
  auto* popup = New<TqvCustomPopupWindow>(static_cast<TControl*>(nullptr));
  // Accepted: PageUp, PageDown, End, Home, the four arrows and F4. Rejected: a letter, F3, Enter,
  // Space and Alt itself.
  for (Word key : {VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_F4})
    EXPECT_TRUE(popup->IsSysKeyAccepted(key)) << key;
  for (Word key : {Word('A'), Word(VK_F3), Word(VK_RETURN), Word(VK_SPACE), Word(VK_MENU)})
    EXPECT_FALSE(popup->IsSysKeyAccepted(key)) << key;
  Free(popup);
}

}  // namespace
