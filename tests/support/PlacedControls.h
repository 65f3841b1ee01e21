// Controls placed for tests: owned by their parent, at bounds in its client coordinates, named
// when a name is given.
#pragma once

#include "platform/forms/Controls.h"

template <class T>
T* AddControl(TWinControl* AParent, TRect ABounds, const char* AName = nullptr) {
  auto* control = New<T>(AParent);
  if (AName) control->SetName(AName);
  control->SetBoundsRect(ABounds);
  control->SetParent(AParent);
  return control;
}
