// Pixels of controls on shown forms of the headless backend: a colour that prints as r,g,b, the
// pixel of a client point (as the surface holds it, as a COLORREF or as such a colour, or as the
// screen shows it), whether the screen shows a focus rectangle, the device pixels of a client
// area on a high-DPI screen, whether a rectangle shows text ink of a colour, and a repaint over a
// sentinel colour that shows what a control leaves unpainted.
#pragma once

#include <ostream>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/os/Backend.h"
#include "platform/os/Gdi.h"
#include "platform/os/Surface.h"
#include "support/PixelProbe.h"

struct TRgb {
  COLORREF Value;
  friend bool operator==(TRgb a, TRgb b) { return a.Value == b.Value; }
  friend std::ostream& operator<<(std::ostream& os, TRgb c) {
    return os << "rgb(" << Integer(GetRValue(c.Value)) << "," << Integer(GetGValue(c.Value)) << ","
              << Integer(GetBValue(c.Value)) << ")";
  }
};

// A colour as the pixels show it: system colours resolved.
inline TRgb RgbOf(TColor AColor) { return {ColorToRGB(AColor)}; }

// A point outside every window surface.
constexpr uint32_t kNoPixel = 0xFFFFFFFF;

// The top-level window AControl lies in (the control itself for a top-level one).
inline TWinControl* TopLevelOf(TControl* AControl) {
  TWinControl* top = AControl->GetParent() ? AControl->GetParent() : static_cast<TWinControl*>(AControl);
  while (top->GetParent()) top = top->GetParent();
  return top;
}

// The pixel (0x00RRGGBB) of ASurface, one of the pixel planes of AControl's top-level window,
// under the control's client point P; kNoPixel without a surface or outside it.
inline uint32_t TopLevelPixelOf(const TSurface* ASurface, TControl* AControl, TPoint P) {
  if (!ASurface) return kNoPixel;
  RECT window;
  GetWindowRect(TopLevelOf(AControl)->GetHandle(), &window);
  const TPoint s = AControl->ClientToScreen(P);
  const Integer x = ASurface->ToDevice(s.X - window.Left), y = ASurface->ToDevice(s.Y - window.Top);
  if (x < 0 || y < 0 || x >= ASurface->Width || y >= ASurface->Height) return kNoPixel;
  return ASurface->Row(y)[x] & 0xFFFFFF;
}

// The pixel (0x00RRGGBB) of the top-level window's surface under AControl's client point P;
// kNoPixel when the point lies outside the window.
inline uint32_t SurfacePixelOf(TControl* AControl, TPoint P) {
  return TopLevelPixelOf(Headless::WindowSurface(TopLevelOf(AControl)->GetHandle()), AControl, P);
}

// The same pixel as a COLORREF (kNoPixel outside the window).
inline COLORREF ScreenPixelOf(TControl* AControl, TPoint P) {
  const uint32_t pixel = SurfacePixelOf(AControl, P);
  return pixel == kNoPixel ? kNoPixel : ColorOfPixel(pixel);
}

// The same pixel as a colour that prints as r,g,b.
inline TRgb ControlPixelOf(TControl* AControl, TPoint P) { return {ScreenPixelOf(AControl, P)}; }

// The pixel under AControl's client point P as the presents of its top-level window last put it
// on the virtual screen (Headless::KeepShownPixels): what a person sees, where the window's
// surface may hold pixels never shown. kNoPixel when nothing was shown there.
inline COLORREF ShownPixelOf(TControl* AControl, TPoint P) {
  const uint32_t pixel = TopLevelPixelOf(Headless::ShownPixels(TopLevelOf(AControl)->GetHandle()), AControl, P);
  return pixel == kNoPixel ? kNoPixel : ColorOfPixel(pixel);
}

// Whether the screen shows a focus rectangle's dots on the outline of R (client coordinates of
// AControl), as the presents put it there; at 96 dpi, where a dot is one pixel.
inline bool ShowsFocusRect(TControl* AControl, const TRect& R) {
  return IsDottedOutline(R, [AControl](Integer x, Integer y) { return ShownPixelOf(AControl, {x, y}); });
}

// The colour of a surface pixel (0x00RRGGBB, the top byte unused).
inline TRgb RgbOfPixel(uint32_t p) { return {ColorOfPixel(p)}; }

// The device pixels of a control's client area on its shown form: on a high-DPI screen a unit
// holds more than one. At(x, y) counts device pixels from the client area's top-left corner.
struct TControlDevicePixels {
  const TSurface* Surface = nullptr;
  TPoint Origin;                  // the client area's top-left device pixel on the surface
  Integer Width = 0, Height = 0;  // device pixels
  TRgb At(Integer x, Integer y) const { return RgbOfPixel(Surface->Row(Origin.Y + y)[Origin.X + x]); }
};

inline TControlDevicePixels ControlDevicePixelsOf(TControl* AControl) {
  TCustomForm* form = GetParentForm(AControl);
  const TSurface* s = Headless::WindowSurface(form->GetHandle());
  RECT win;
  GetWindowRect(form->GetHandle(), &win);
  const TPoint client = AControl->ClientToScreen({0, 0});
  const TPoint origin{s->ToDevice(client.X - win.Left), s->ToDevice(client.Y - win.Top)};
  return {s, origin, s->ToDevice(client.X - win.Left + AControl->GetClientWidth()) - origin.X,
          s->ToDevice(client.Y - win.Top + AControl->GetClientHeight()) - origin.Y};
}

// A control's client rectangle in device pixels of its form's surface: on a screen of more than
// 96 dpi a unit spans more than one pixel (two at 192 dpi, one or two at 144).
inline TRect ControlDeviceRect(TControl* AControl, const TRect& R) {
  TCustomForm* form = GetParentForm(AControl);
  RECT win;
  GetWindowRect(form->GetHandle(), &win);
  const TPoint origin = AControl->ClientToScreen({R.Left, R.Top});
  const Integer left = origin.X - win.Left, top = origin.Y - win.Top;
  return Headless::WindowSurface(form->GetHandle())->ToDevice(TRect{left, top, left + R.Width(), top + R.Height()});
}

// The pixel of a device point of a control's form surface.
inline TRgb FormDevicePixelOf(TControl* AControl, TPoint ADevice) {
  return RgbOfPixel(Headless::WindowSurface(GetParentForm(AControl)->GetHandle())->Row(ADevice.Y)[ADevice.X]);
}

// Whether R (client coordinates) shows ink of a colour on a background: a pixel nearer the ink
// than the background (anti-aliased text has few pixels of the exact colour).
inline bool ControlShowsInk(TControl* AControl, const TRect& R, TColor AInk, TColor ABackground) {
  const COLORREF ink = ColorToRGB(AInk), back = ColorToRGB(ABackground);
  auto distance = [](COLORREF a, COLORREF b) {
    auto d = [](Integer x, Integer y) { return (x - y) * (x - y); };
    return d(GetRValue(a), GetRValue(b)) + d(GetGValue(a), GetGValue(b)) + d(GetBValue(a), GetBValue(b));
  };
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x) {
      const COLORREF p = ControlPixelOf(AControl, {x, y}).Value;
      if (distance(p, ink) < distance(p, back)) return true;
    }
  return false;
}

// A colour no control paints. A pixel test fills a control's client area with it and then has
// the control paint again, so pixels the control leaves unpainted keep it and show.
constexpr COLORREF SentinelRGB = RGB(0x13, 0xE7, 0x5B);

inline void RepaintOverSentinel(TWinControl* AControl) {
  HDC dc = GetDC(AControl->GetHandle());
  HBRUSH brush = CreateSolidBrush(SentinelRGB);
  RECT r{0, 0, AControl->GetClientWidth(), AControl->GetClientHeight()};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  ReleaseDC(AControl->GetHandle(), dc);
  AControl->Invalidate();
  Application->ProcessMessages();
}

// The pixels of a control's client area, row by row.
inline std::vector<COLORREF> ControlPixelsOf(TControl* AControl) {
  std::vector<COLORREF> pixels;
  for (Integer y = 0; y < AControl->GetClientHeight(); ++y)
    for (Integer x = 0; x < AControl->GetClientWidth(); ++x) pixels.push_back(ControlPixelOf(AControl, {x, y}).Value);
  return pixels;
}
