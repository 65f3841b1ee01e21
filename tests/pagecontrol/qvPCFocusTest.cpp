// The focus rectangle of the tabs on the screen: it shows on the active tab exactly while the
// tabs hold the keyboard, however the focus came (Tab, Shift+Tab, a click, a page switch, an
// accelerator, code, the form's activation coming back) and whichever way it went (to another
// control, to another form, with the form's deactivation), as the editor's Channel Edit page has
// it: a page control whose sheets hold controls, and a control beside it.
#include "PageControlTestSupport.h"
#include "platform/forms/StdCtrls.h"
#include "platform/os/Theme.h"
#include "support/CaseNames.h"
#include "support/EnumNames.h"
#include "support/FormActivation.h"

namespace {

class PageControlFocus : public TPageControlTest {
 protected:
  void SetUp() override {
    TPageControlTest::SetUp();
    Headless::KeepShownPixels();
    FForm = NewForm(400, 300);
    FPages = Add<TqvPageControl>(FForm, Rect(10, 10, 390, 240));
    for (const char* caption : {"SAT && TP Edit", "Channel Edit"}) {
      auto* sheet = New<TqvTabSheet>(FForm);
      sheet->SetCaption(caption);
      sheet->SetPageControl(FPages);
      auto* button = Add<TButton>(sheet, Rect(10, 10, 110, 35));
      button->SetCaption(String("In ") + caption);
    }
    FOutside = Add<TButton>(FForm, Rect(10, 255, 110, 280));
    FOutside->SetCaption("Outside");
    FPages->SetActivePage(FPages->GetPage(1));
    // The form opens with the keyboard on the control beside the tabs, the first in its order.
    FOutside->SetTabOrder(0);
    Show(FForm);
  }

  TButton* PageButton(Integer APage) const { return static_cast<TButton*>(FPages->GetPage(APage)->GetControl(0)); }
  TRect TabFocusRect(Integer ATab) const { return qvDeflatedRect(VisibleTab(FPages, ATab)->GetRect(), 3); }
  bool TabShowsFocus(Integer ATab) const { return ShowsFocusRect(FPages, TabFocusRect(ATab)); }
  // Where a button draws its focus: inside its themed face's content, or inside the frame of the
  // active button and three pixels more.
  static TRect ButtonFocusRect(TButton* AButton) {
    RECT client = AButton->GetClientRect();
    HTHEME theme = OpenThemeData(AButton->GetHandle(), u"Button");
    if (!theme) return qvDeflatedRect(client, 4);
    RECT content = client;
    GetThemeBackgroundContentRect(theme, nullptr, BP_PUSHBUTTON, PBS_DEFAULTED, &client, &content);
    CloseThemeData(theme);
    return content;
  }
  static bool ButtonShowsFocus(TButton* AButton) { return ShowsFocusRect(AButton, ButtonFocusRect(AButton)); }
  bool TabsHoldTheKeyboard() const { return GetFocus() == FPages->GetHandle(); }

  TForm* FForm = nullptr;
  TqvPageControl* FPages = nullptr;
  TButton* FOutside = nullptr;
};

// The steps of the editor: Tab round the page's controls back to the tabs, switch pages with the
// arrows, Tab on into the page, Shift+Tab back, click into another control, click a tab.
TEST_F(PageControlFocus, TheRectangleFollowsTheKeyboardThroughTheTabsAndThePage) {
  PageButton(1)->SetFocus();
  Pump();
  Press(VK_TAB);
  ASSERT_EQ(FOutside->GetHandle(), GetFocus());
  Press(VK_TAB);
  ASSERT_TRUE(TabsHoldTheKeyboard());
  EXPECT_TRUE(TabShowsFocus(1)) << "Tab into the tabs";
  EXPECT_FALSE(TabShowsFocus(0));

  Press(VK_LEFT);
  ASSERT_EQ(0, FPages->GetTabIndex());
  EXPECT_TRUE(TabShowsFocus(0)) << "Left";
  EXPECT_FALSE(TabShowsFocus(1));
  Press(VK_RIGHT);
  EXPECT_TRUE(TabShowsFocus(1)) << "Right";
  EXPECT_FALSE(TabShowsFocus(0));

  Press(VK_TAB);
  ASSERT_EQ(PageButton(1)->GetHandle(), GetFocus());
  EXPECT_FALSE(TabShowsFocus(1)) << "Tab out of the tabs";
  EXPECT_TRUE(ButtonShowsFocus(PageButton(1))) << "the control that took the keyboard shows it";
  Press(VK_TAB);
  EXPECT_FALSE(TabShowsFocus(1)) << "a further Tab";

  Press(VK_TAB, ksShift);
  Press(VK_TAB, ksShift);
  ASSERT_TRUE(TabsHoldTheKeyboard());
  EXPECT_TRUE(TabShowsFocus(1)) << "Shift+Tab back into the tabs";

  Click(FOutside, {20, 10});
  ASSERT_EQ(FOutside->GetHandle(), GetFocus());
  EXPECT_FALSE(TabShowsFocus(1)) << "a click into another control";
  EXPECT_TRUE(ButtonShowsFocus(FOutside));

  const TRect first = VisibleTab(FPages, 0)->GetRect();
  Click(FPages, {(first.Left + first.Right) / 2, (first.Top + first.Bottom) / 2});
  ASSERT_TRUE(TabsHoldTheKeyboard());
  EXPECT_TRUE(TabShowsFocus(0)) << "a click on a tab";
  EXPECT_FALSE(ButtonShowsFocus(FOutside));
}

// How the keyboard comes to the tabs and how it leaves them.
enum TFocusArrival { faTab, faShiftTab, faAccelerator, faSetFocus, faActivation };
enum TFocusDeparture { fdTab, fdSetFocus, fdDeactivation, fdOtherForm };

std::string FocusArrivalName(TFocusArrival A) {
  return NameOf(A, {QJ_NAMED(faTab), QJ_NAMED(faShiftTab), QJ_NAMED(faAccelerator), QJ_NAMED(faSetFocus),
                    QJ_NAMED(faActivation)});
}
std::string FocusDepartureName(TFocusDeparture D) {
  return NameOf(D, {QJ_NAMED(fdTab), QJ_NAMED(fdSetFocus), QJ_NAMED(fdDeactivation), QJ_NAMED(fdOtherForm)});
}

struct TFocusWayCase {
  const char* Name;
  TFocusArrival Arrival;
  TFocusDeparture Departure;
  friend std::ostream& operator<<(std::ostream& os, const TFocusWayCase& c) {
    return os << FocusArrivalName(c.Arrival) << " then " << FocusDepartureName(c.Departure);
  }
};

class PageControlFocusWays : public PageControlFocus, public ::testing::WithParamInterface<TFocusWayCase> {
 protected:
  void Arrive(TFocusArrival AArrival) {
    switch (AArrival) {
      case faTab:
        FOutside->SetFocus();
        Pump();
        Press(VK_TAB);
        return;
      case faShiftTab:
        PageButton(1)->SetFocus();
        Pump();
        Press(VK_TAB, ksShift);
        return;
      case faAccelerator:
        FPages->GetPage(0)->SetCaption("&SAT && TP Edit");
        FOutside->SetFocus();
        Pump();
        Type("s");
        return;
      case faSetFocus:
        FPages->SetFocus();
        Pump();
        return;
      case faActivation:
        FPages->SetFocus();
        DeactivateAndUncover(FForm->GetHandle());
        WinInput::NativeActivated(FForm->GetHandle(), true);
        Pump();
        return;
    }
  }
  void Depart(TFocusDeparture ADeparture) {
    switch (ADeparture) {
      case fdTab: Press(VK_TAB); return;
      case fdSetFocus:
        FOutside->SetFocus();
        Pump();
        return;
      case fdDeactivation:
        WinInput::NativeActivated(FForm->GetHandle(), false);
        Pump();
        return;
      case fdOtherForm: {
        TForm* other = NewForm(100, 80);
        other->SetLeft(500);
        Show(other);
        return;
      }
    }
  }
};

TEST_P(PageControlFocusWays, TheActiveTabShowsTheRectangleWhileTheTabsHoldTheKeyboard) {
  const TFocusWayCase& c = GetParam();
  Arrive(c.Arrival);
  ASSERT_TRUE(TabsHoldTheKeyboard());
  const Integer active = FPages->GetActiveVisibleIndex();
  EXPECT_TRUE(TabShowsFocus(active)) << "after the focus came";
  Depart(c.Departure);
  ASSERT_FALSE(TabsHoldTheKeyboard());
  EXPECT_FALSE(TabShowsFocus(active)) << "after the focus went";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PageControlFocusWays,
    ::testing::Values(TFocusWayCase{"tab in, tab out", faTab, fdTab},
                      TFocusWayCase{"shift tab in, another control focused by code", faShiftTab, fdSetFocus},
                      TFocusWayCase{"accelerator, the form deactivated", faAccelerator, fdDeactivation},
                      TFocusWayCase{"focused by code, another form activated", faSetFocus, fdOtherForm},
                      TFocusWayCase{"the activation coming back, the form deactivated", faActivation, fdDeactivation}),
    TCaseNameFromDescription());

}  // namespace
