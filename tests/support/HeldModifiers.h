// Modifier keys held for a scope, as a hand holds Ctrl over a click: pressed when the scope
// starts, released at its end (also when an assertion or an exception leaves it early), each
// time followed by the caller's pump so that what the keys caused is handled. For the window
// system's own tests; tests of controls hold keys with THeldKeys (KeyInput.h).
#pragma once

#include <functional>
#include <utility>

#include "platform/os/Backend.h"

class THeldModifiers {
 public:
  THeldModifiers(unsigned AShift, std::function<void()> APump) : FShift(AShift), FPump(std::move(APump)) {
    Hold(true);
  }
  ~THeldModifiers() { Hold(false); }
  THeldModifiers(const THeldModifiers&) = delete;
  THeldModifiers& operator=(const THeldModifiers&) = delete;

 private:
  void Hold(bool ADown) const {
    for (auto [flag, key] : {std::pair{ksShift, VK_SHIFT}, std::pair{ksCtrl, VK_CONTROL}, std::pair{ksAlt, VK_MENU}}) {
      if (!(FShift & flag)) continue;
      if (ADown)
        Headless::KeyDown(static_cast<BYTE>(key));
      else
        Headless::KeyUp(static_cast<BYTE>(key));
    }
    FPump();
  }
  unsigned FShift;
  std::function<void()> FPump;
};
