// Fixture of the control tests: a clean headless window system with the classic colours and
// themes on, the look-and-feel units alive, forms freed after each test, and input injected at
// client points of a control as a hand would make it (support/MouseInput.h, KeyInput.h).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "lookandfeel/qvControls.h"
#include "lookandfeel/zmThemeManager.h"
#include "platform/forms/Forms.h"
#include "platform/os/Backend.h"
#include "platform/os/Gdi.h"
#include "support/EnumNames.h"
#include "support/FreshScreen.h"
#include "support/KeyInput.h"
#include "support/MouseInput.h"
#include "support/PlacedControls.h"
#include "support/PixelProbe.h"

inline std::string ScrollCodeName(TScrollCode c) {
  return NameOf(c, {{scLineUp, "LineUp"}, {scLineDown, "LineDown"}, {scPageUp, "PageUp"}, {scPageDown, "PageDown"},
                    {scPosition, "Position"}, {scTrack, "Track"}, {scTop, "Top"}, {scBottom, "Bottom"},
                    {scEndScroll, "EndScroll"}});
}

class TqvControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFreshHeadlessScreen();
    // The application's window went with the last test's windows: a new one hears whether the
    // application is active, which editors ask before they show the focus.
    Application->GetHandle();
    ResetSysColors();
    ThemeEngine::SetEnabled(true);
    Headless::MoveMouse(1270, 1010);
    FUnits = std::make_unique<TqvLookAndFeelUnits>();
  }
  void TearDown() override {
    Headless::SetIdleHandler(nullptr);
    while (Screen->GetCustomFormCount() > 0) Free(Screen->GetCustomForm(Screen->GetCustomFormCount() - 1));
    Application->CancelHint();
    Application->OnException = nullptr;
    Screen->SetCursor(crDefault);
    FUnits.reset();
    ThemeEngine::SetEnabled(true);
    ResetSysColors();
    Headless::Reset();
  }

  // A shown form of the given client size at (0, 0).
  static TForm* NewForm(Integer w = 400, Integer h = 300) {
    auto* f = New<TForm>(nullptr);
    f->SetBounds(0, 0, w, h);
    f->SetClientWidth(w);
    f->SetClientHeight(h);
    return f;
  }
  template <class T>
  static T* Add(TWinControl* parent, TRect bounds) { return AddControl<T>(parent, bounds); }
  static void Show(TForm* f) {
    f->Show();
    Pump();
  }

  static void Wait(DWORD ms) {
    Headless::AdvanceClock(ms);
    Pump();
  }

 private:
  std::unique_ptr<TqvLookAndFeelUnits> FUnits;
};
