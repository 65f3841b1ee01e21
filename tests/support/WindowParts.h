// Where the window system draws the parts of a window that tests click or read: the close box of
// its caption, the buttons of a message box (a row of equal buttons centred at the bottom of its
// client area) with the focused one's focus rectangle, and where an open menu's item shows whether
// it is lit.
#pragma once

#include <algorithm>

#include "platform/os/Backend.h"
#include "platform/os/Gdi.h"
#include "platform/os/WinMenus.h"
#include "platform/os/Windows.h"
#include "support/PixelProbe.h"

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

// The row of a message box's buttons, and the dotted focus rectangle of its focused button inside
// the button's black frame and raised edge.
namespace MessageBoxButtons {
constexpr int kWidth = 75, kHeight = 23, kGap = 6, kBottomMargin = 12, kFocusInset = 4;
}  // namespace MessageBoxButtons

// Button `index` of the `count` buttons of a message box, in the box's client coordinates.
inline TRect MessageBoxButtonRect(HWND box, int index, int count) {
  using namespace MessageBoxButtons;
  RECT client;
  GetClientRect(box, &client);
  const int row = count * kWidth + (count - 1) * kGap;
  const int left = (client.Width() - row) / 2 + index * (kWidth + kGap), top = client.Height() - kBottomMargin - kHeight;
  return {left, top, left + kWidth, top + kHeight};
}

// The screen centre of button `index` of the `count` buttons of a message box.
inline TPoint MessageBoxButtonCentre(HWND box, int index, int count) {
  const TRect r = MessageBoxButtonRect(box, index, count);
  POINT p{r.Left + MessageBoxButtons::kWidth / 2, r.Top + MessageBoxButtons::kHeight / 2};
  ClientToScreen(box, &p);
  return p;
}

// The focus rectangle of the message box's button whose centre MessageBoxButtonCentre gives, in
// the coordinates of that centre.
inline TRect MessageBoxFocusRectAround(TPoint centre) {
  using namespace MessageBoxButtons;
  const int left = centre.X - kWidth / 2, top = centre.Y - kHeight / 2;
  return {left + kFocusInset, top + kFocusInset, left + kWidth - kFocusInset, top + kHeight - kFocusInset};
}

// Where an item of an open pop-up menu (its screen rectangle) shows its highlight bar: the top
// right corner, clear of its text, its marks and a line's etching.
inline TPoint MenuItemBarPoint(const RECT& AItem) { return {AItem.Right - 4, AItem.Top + 1}; }

// The colour the window under the point of the headless screen shows there.
inline COLORREF HeadlessScreenPixel(TPoint AScreen) {
  HWND wnd = WindowFromPoint(AScreen);
  RECT w;
  GetWindowRect(wnd, &w);
  const TSurface* s = Headless::WindowSurface(wnd);
  return ColorOfPixel(s->Row(AScreen.Y - w.Top)[AScreen.X - w.Left]);
}

// The item of the open pop-up menu shows lit on the headless screen.
inline bool MenuItemShowsLit(HMENU AMenu, UINT APos) {
  RECT r;
  return GetMenuItemRect(nullptr, AMenu, APos, &r) && HeadlessScreenPixel(MenuItemBarPoint(r)) == GetSysColor(COLOR_HIGHLIGHT);
}
