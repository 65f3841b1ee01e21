// A window of widgets. Where the parts live: Window.cpp, WindowText.cpp.
#pragma once

#include "lib/Widget.h"

template <class T>
class TWindow : public TWidget {
  struct TPart {};
};
