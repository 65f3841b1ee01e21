// The pixel memory that windows and bitmaps draw into, and the bridge from the window system
// to device contexts.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/os/Region.h"
#include "platform/os/WinTypes.h"

// Memory for the pixels of window surfaces that a backend shares with the display server, so a
// window is shown without its pixels passing through a socket. Called on the GUI thread only.
class TPixelMemory {
 public:
  virtual ~TPixelMemory() = default;
  // Room for `bytes`, or nullptr when there is none: the pixels go on the heap then.
  virtual void* Take(size_t bytes) = 0;
  // Gives back room Take returned; false for memory that is not this one's.
  virtual bool Give(void* memory) = 0;
};
using PPixelMemory = std::shared_ptr<TPixelMemory>;

// The allocator of surface pixels: the heap's, or a pixel memory's where the surface was given one.
// A copy of a surface is a plain one on the heap.
template <class T>
class TPixelAllocator {
 public:
  using value_type = T;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;

  TPixelAllocator() = default;
  explicit TPixelAllocator(PPixelMemory memory) : FMemory(std::move(memory)) {}
  template <class U>
  TPixelAllocator(const TPixelAllocator<U>& other) : FMemory(other.Memory()) {}

  T* allocate(size_t n) {
    if (FMemory)
      if (void* room = FMemory->Take(n * sizeof(T))) return static_cast<T*>(room);
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) {
    if (!FMemory || !FMemory->Give(p)) std::allocator<T>().deallocate(p, n);
  }
  TPixelAllocator select_on_container_copy_construction() const { return TPixelAllocator(); }
  const PPixelMemory& Memory() const { return FMemory; }
  friend bool operator==(const TPixelAllocator& a, const TPixelAllocator& b) { return a.FMemory == b.FMemory; }

 private:
  PPixelMemory FMemory;
};
using TPixelVector = std::vector<uint32_t, TPixelAllocator<uint32_t>>;

// 32 bits a pixel, 0xXXRRGGBB in a uint32_t (cairo's RGB24 and X11's 24-bit TrueColor layouts): the top
// byte is unused and may hold anything, so readers mask it off.
//
// A window's surface on a high-DPI screen has a device scale: it holds Scale device pixels for
// each logical unit, so the window is drawn larger and sharper while every caller above the
// pixel writers keeps logical coordinates. Logical unit x covers the device pixels from
// ToDevice(x) up to ToDevice(x + 1). Bitmaps have no scale.
//
// DeviceEdge, LogicalEdge and UnitOf are the one rounding between units and device pixels; at a
// scale with a fraction (1.5: a unit is two device pixels or one, by where it lies) anything
// that places, copies or hit-tests pixels goes through them, so what is laid out in units is
// painted on exactly the device pixels of those units.
struct TSurface {
  Integer Width = 0;   // device pixels
  Integer Height = 0;
  TPixelVector Pixels;  // row-major, Width pixels a row
  double Scale = 1;    // device pixels a logical unit, at least 1

  TSurface() = default;
  TSurface(Integer w, Integer h, uint32_t fill = 0) : Width(w), Height(h), Pixels(size_t(w) * size_t(h), fill) {}
  // A surface of a size whose pixels are allocated, all `fill`, only when first drawn into or
  // read (EnsurePixels): the screen's, which DCs mostly only measure with.
  static TSurface Deferred(Integer w, Integer h, uint32_t fill) {
    TSurface s;
    s.Width = w;
    s.Height = h;
    s.FDeferredFill = fill;
    return s;
  }
  void EnsurePixels() {
    if (Pixels.empty() && Width > 0 && Height > 0) Pixels.assign(size_t(Width) * size_t(Height), FDeferredFill);
  }
  // A surface of a logical size at a device scale, its pixels in `memory` where there is room.
  TSurface(Integer logicalWidth, Integer logicalHeight, double scale, uint32_t fill, PPixelMemory memory = nullptr)
      : Width(DeviceEdge(logicalWidth, scale)),
        Height(DeviceEdge(logicalHeight, scale)),
        Pixels(size_t(Width) * size_t(Height), fill, TPixelAllocator<uint32_t>(std::move(memory))),
        Scale(scale) {}
  uint32_t* Row(Integer y) { return Pixels.data() + size_t(y) * size_t(Width); }
  const uint32_t* Row(Integer y) const { return Pixels.data() + size_t(y) * size_t(Width); }

  bool Scaled() const { return Scale != 1; }
  // A whole number of device pixels a logical unit: areas move by whole pixels.
  bool IntegralScale() const { return Scale == std::floor(Scale); }
  Integer LogicalWidth() const { return Scaled() ? LogicalEdge(Width, Scale) : Width; }
  Integer LogicalHeight() const { return Scaled() ? LogicalEdge(Height, Scale) : Height; }
  Integer ToDevice(Integer logical) const { return Scaled() ? DeviceEdge(logical, Scale) : logical; }
  // The device pixels of a logical rectangle, within the surface.
  TRect ToDevice(const TRect& logical) const {
    return {std::max(0, ToDevice(logical.Left)), std::max(0, ToDevice(logical.Top)),
            std::min(Width, ToDevice(logical.Right)), std::min(Height, ToDevice(logical.Bottom))};
  }
  // The logical unit a device pixel belongs to.
  Integer ToLogical(Integer device) const { return Scaled() ? UnitOf(device, Scale) : device; }

  // The device edge of a logical edge: halves round up.
  static Integer DeviceEdge(Integer logical, double scale) { return Integer(std::floor(logical * scale + 0.5)); }
  // The logical edge of a device edge (a window's size or place on the screen): the one whose
  // DeviceEdge it is, else the nearest.
  static Integer LogicalEdge(Integer device, double scale) { return Integer(std::lround(device / scale)); }
  // The logical unit a device pixel belongs to: the unit whose device edges enclose it.
  static Integer UnitOf(Integer device, double scale) { return Integer(std::ceil((device + 0.5) / scale)) - 1; }

 private:
  uint32_t FDeferredFill = 0;
};

// Visits the device pixels of a logical rectangle of a surface: f(pixel, logicalX, logicalY).
template <class F>
void ForDevicePixels(TSurface& s, const TRect& logical, F&& f) {
  TRect d = s.ToDevice(logical);
  for (Integer y = d.Top; y < d.Bottom; ++y) {
    uint32_t* row = s.Row(y);
    Integer ly = s.ToLogical(y);
    for (Integer x = d.Left; x < d.Right; ++x) f(row[x], s.ToLogical(x), ly);
  }
}

// Fills the device pixels of a logical rectangle with one colour.
inline void FillDevicePixels(TSurface& s, const TRect& logical, uint32_t pixel) {
  TRect d = s.ToDevice(logical);
  for (Integer y = d.Top; y < d.Bottom; ++y) std::fill(s.Row(y) + d.Left, s.Row(y) + d.Right, pixel);
}
using PSurface = std::shared_ptr<TSurface>;

// A device context drawing into a surface: logical (0,0) at `origin` of the surface, output
// clipped to `clip` (surface coordinates). The window system makes window, client and paint DCs
// with it; the drawing layer owns their life.
HDC CreateSurfaceDC(PSurface surface, TPoint origin, const TRegionData& clip);
// Changes the placement of a surface DC (when a window moves between GetDC and ReleaseDC).
void SetSurfaceDCGeometry(HDC dc, TPoint origin, const TRegionData& clip);
void DeleteSurfaceDC(HDC dc);
