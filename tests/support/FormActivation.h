// A form losing the activation to another program's window, as the window system reports it.
#pragma once

#include "platform/os/Backend.h"
#include "platform/os/Windows.h"
#include "support/KeyInput.h"

// The window system takes the form's activation away (another program's window came up) and the
// form is painted again while it lies behind, as an uncovered window is.
inline void DeactivateAndUncover(HWND AForm) {
  WinInput::NativeActivated(AForm, false);
  Pump();
  RedrawWindow(AForm, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  Pump();
}
