// The start of every test on the headless screen: a test before it may have left the X11
// backend in place, or windows, timers, input and a clock behind it; no loop waits on real time
// for other threads to post.
#pragma once

#include <string>

#include "platform/os/Backend.h"

inline void UseFreshHeadlessScreen() {
  if (std::string(Backend().Name()) != "headless") SetBackend(CreateHeadlessBackend());
  Headless::Reset();
  Headless::SetThreadWait(0);
}
