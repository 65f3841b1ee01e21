// Questions the drawing tests ask of a painted surface, through a reader `at(x, y)` that gives
// the pixel's RGB value (among them whether an outline is a focus rectangle's dotted line), a
// surface pixel as a colour and back, a rectangle's centre, and how rectangles and points read in
// failure messages.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "platform/os/WinTypes.h"

inline std::ostream& operator<<(std::ostream& os, const TRect& r) {
  return os << "(" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ")";
}
inline TPoint RectCentre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

inline std::ostream& operator<<(std::ostream& os, const TPoint& p) { return os << "(" << p.X << "," << p.Y << ")"; }

// A surface pixel (0x00RRGGBB; the byte above does not count) as a colour.
inline COLORREF ColorOfPixel(uint32_t APixel) { return RGB((APixel >> 16) & 0xFF, (APixel >> 8) & 0xFF, APixel & 0xFF); }
// A colour as a surface holds it (0x00RRGGBB).
inline uint32_t PixelOfColor(COLORREF AColor) {
  return (uint32_t(GetRValue(AColor)) << 16) | (uint32_t(GetGValue(AColor)) << 8) | GetBValue(AColor);
}

// Bounding box of the pixels that differ from `background`; empty when there are none.
template <class TAt>
TRect InkBoxOf(int width, int height, COLORREF background, TAt at) {
  TRect r{width, height, 0, 0};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (at(x, y) != background) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r.Right == 0 ? TRect{} : r;
}

template <class TAt>
int CountOf(int width, int height, COLORREF c, TAt at) {
  int n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) n += at(x, y) == c;
  return n;
}

// The largest difference between two colours in one of their channels.
inline int ChannelDistance(COLORREF a, COLORREF b) {
  return std::max({std::abs(int(GetRValue(a)) - int(GetRValue(b))), std::abs(int(GetGValue(a)) - int(GetGValue(b))),
                   std::abs(int(GetBValue(a)) - int(GetBValue(b)))});
}

// Whether the outline of R reads as a focus rectangle's dotted line, through a reader `at(x, y)`
// giving the colour of a pixel: along its sides (the corners left out) most pixels differ
// strongly from the next one and match the one after it. A face that shades a little, as a
// themed one does, still reads; a plain face, a solid line or text crossing the outline here and
// there does not.
template <class TAt>
bool IsDottedOutline(const TRect& R, TAt at) {
  constexpr int kDotContrast = 48;  // a dot against the pixel beside it
  constexpr int kDotMatch = 24;     // a dot against the next dot
  std::vector<std::vector<COLORREF>> sides(4);
  for (int x = R.Left + 1; x < R.Right - 1; ++x) {
    sides[0].push_back(at(x, R.Top));
    sides[1].push_back(at(x, R.Bottom - 1));
  }
  for (int y = R.Top + 1; y < R.Bottom - 1; ++y) {
    sides[2].push_back(at(R.Left, y));
    sides[3].push_back(at(R.Right - 1, y));
  }
  int steps = 0, dotted = 0;
  for (const std::vector<COLORREF>& side : sides)
    for (size_t i = 0; i + 2 < side.size(); ++i) {
      ++steps;
      const bool apart = ChannelDistance(side[i], side[i + 1]) > kDotContrast;
      dotted += apart && ChannelDistance(side[i], side[i + 2]) <= kDotMatch;
    }
  return steps > 0 && 2 * dotted >= steps;
}
