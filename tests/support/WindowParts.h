// Where the window system draws the parts of a window that tests click or read: the close box of
// its caption, and the buttons of a message box (a row of equal buttons centred at the bottom of
// its client area).
#pragma once

#include <algorithm>

#include "platform/os/Windows.h"

// The close box of a window's caption in screen coordinates, as hit testing finds it in the
// caption's right end; empty without one.
inline TRect CloseBoxOf(HWND wnd) {
  constexpr int kCaptionRows = 40, kRightColumns = 60;
  RECT w;
  GetWindowRect(wnd, &w);
  TRect box{w.Right, w.Bottom, w.Left, w.Top};
  for (int y = w.Top; y < w.Top + kCaptionRows; ++y)
    for (int x = w.Right - kRightColumns; x < w.Right; ++x)
      if (SendMessage(wnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
        box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1), std::max(box.Bottom, y + 1)};
  return box.Left < box.Right ? box : TRect{};
}

// The screen centre of button `index` of the `count` buttons of a message box.
inline TPoint MessageBoxButtonCentre(HWND box, int index, int count) {
  constexpr int kButtonWidth = 75, kButtonGap = 6, kBottomMargin = 12, kButtonHeight = 23;
  RECT client;
  GetClientRect(box, &client);
  const int row = count * kButtonWidth + (count - 1) * kButtonGap;
  POINT p{(client.Width() - row) / 2 + index * (kButtonWidth + kButtonGap) + kButtonWidth / 2,
          client.Height() - kBottomMargin - kButtonHeight / 2};
  ClientToScreen(box, &p);
  return p;
}
