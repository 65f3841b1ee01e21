// The headless screen laid out as the end-to-end tests' X display, so that what a test measures
// on it (where a window opens, where its menus show) is where the program shows it under Xvfb.
#pragma once

#include "platform/os/Backend.h"
#include "platform/os/Windows.h"

// The X display's size: every end-to-end test starts its Xvfb at it.
constexpr int kXDisplayWidth = 1280, kXDisplayHeight = 800;

// While it lives, the headless screen is the X display's size, all of it work area (no window
// manager keeps a part of it).
class TXDisplayScreenScope {
 public:
  TXDisplayScreenScope() : FWidth(GetSystemMetrics(SM_CXSCREEN)), FHeight(GetSystemMetrics(SM_CYSCREEN)) {
    Headless::SetScreenSize(kXDisplayWidth, kXDisplayHeight);
    RECT whole{0, 0, kXDisplayWidth, kXDisplayHeight};
    SystemParametersInfo(SPI_SETWORKAREA, 0, &whole, 0);
  }
  ~TXDisplayScreenScope() {
    SystemParametersInfo(SPI_SETWORKAREA, 0, nullptr, 0);
    Headless::SetScreenSize(FWidth, FHeight);
  }
  TXDisplayScreenScope(const TXDisplayScreenScope&) = delete;
  TXDisplayScreenScope& operator=(const TXDisplayScreenScope&) = delete;

 private:
  int FWidth, FHeight;
};
