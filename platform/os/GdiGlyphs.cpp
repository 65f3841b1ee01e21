// Glyphs drawn at a DC's device resolution (TDeviceGlyphScope): the pixels under the glyph are
// copied into a bitmap of device pixels and back, the way back limited to the DC's clip.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/os/GdiInternal.h"
#include "platform/os/GdiScopes.h"

namespace {

// The device pixels of a logical surface rectangle, not cut to the surface.
TRect DeviceRect(const TSurface& S, const TRect& R) {
  // Each of the four edges goes through DeviceEdge at the surface's scale, so the result can reach
  // past the surface; callers cut it with Intersection.
  return {TSurface::DeviceEdge(R.Left, S.Scale), TSurface::DeviceEdge(R.Top, S.Scale),
          TSurface::DeviceEdge(R.Right, S.Scale), TSurface::DeviceEdge(R.Bottom, S.Scale)};
}

// When A and B do not meet, the result is inverted, with Left at or past Right, and IsEmpty treats
// it as empty.
TRect Intersection(const TRect& A, const TRect& B) {
  return {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
}

// Copies the device rectangle Area (surface device coordinates) between the surface and a bitmap
// whose pixel (0,0) is the surface's device pixel Origin.
void CopyDevicePixels(TSurface& From, TPoint FromOrigin, TSurface& To, TPoint ToOrigin, const TRect& Area) {
  // Returning on an empty area keeps a negative width from reaching the size_t byte count below.
  if (Area.IsEmpty()) return;
  const size_t bytes = size_t(Area.Width()) * sizeof(uint32_t);
  // Each bitmap is addressed relative to its own origin. With ToOrigin (10,20), row y = 25,
  // Area.Left = 12 goes to row 5, column 2 of To.
  for (Integer y = Area.Top; y < Area.Bottom; ++y)
    std::memcpy(To.Row(y - ToOrigin.Y) + (Area.Left - ToOrigin.X), From.Row(y - FromOrigin.Y) + (Area.Left - FromOrigin.X),
                bytes);
}

// The convex hull of points, counter-clockwise (monotone chain).
std::vector<POINT> ConvexHull(std::vector<POINT> P) {
  // Monotone chain needs the points sorted by X, then by Y.
  std::sort(P.begin(), P.end(), [](const POINT& a, const POINT& b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
  // The pixel corners built in ConvexPolygon repeat whenever a unit maps to a single device pixel,
  // so duplicates are removed before the hull is built.
  P.erase(std::unique(P.begin(), P.end(), [](const POINT& a, const POINT& b) { return a.X == b.X && a.Y == b.Y; }),
          P.end());
  // With fewer than three distinct points there is no hull to build, and the sorted points are
  // returned as they are.
  if (P.size() < 3) return P;
  // Positive when o, a, b turn counter-clockwise. The 64-bit products keep large coordinates from
  // overflowing.
  auto cross = [](const POINT& o, const POINT& a, const POINT& b) {
    return int64_t(a.X - o.X) * (b.Y - o.Y) - int64_t(a.Y - o.Y) * (b.X - o.X);
  };
  // A chain holds at most 2n points, so the buffer never needs to grow.
  std::vector<POINT> hull(2 * P.size());
  size_t k = 0;
  // Lower chain, left to right. A point is popped unless the turn is strictly left, so collinear
  // points drop out.
  for (size_t i = 0; i < P.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], P[i]) <= 0) --k;
    hull[k++] = P[i];
  }
  // Upper chain, right to left. lower = k + 1 keeps the pops from eating into the finished lower
  // chain.
  for (size_t i = P.size() - 1, lower = k + 1; i > 0; --i) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], P[i - 1]) <= 0) --k;
    hull[k++] = P[i - 1];
  }
  // The last point pushed is the first point again, so it is dropped.
  hull.resize(k - 1);
  return hull;
}

// Pixel art with a transparent key, W x H.
constexpr uint32_t kClearPixel = 0xFF000000;
// Pixels is row-major, W times H. A pixel equal to kClearPixel is not drawn by PutEnlarged.
struct TPixelArt {
  Integer W = 0, H = 0;
  TPixelVector Pixels;
  // Clamping repeats the edge pixels for neighbours outside the art, which Scale2x and Scale3x
  // read at the borders. It needs W and H above zero.
  uint32_t At(Integer x, Integer y) const {
    return Pixels[size_t(std::clamp<Integer>(y, 0, H - 1) * W + std::clamp<Integer>(x, 0, W - 1))];
  }
};

// Scale2x: each pixel becomes four, a corner taking a neighbour's colour where two neighbours
// agree across it, so that a slope stays a slope.
TPixelArt Scale2x(const TPixelArt& S) {
  TPixelArt out{S.W * 2, S.H * 2, TPixelVector(size_t(S.W * 2) * size_t(S.H * 2))};
  auto put = [&](Integer x, Integer y, uint32_t p) { out.Pixels[size_t(y * out.W + x)] = p; };
  for (Integer y = 0; y < S.H; ++y)
    for (Integer x = 0; x < S.W; ++x) {
      // B is above, D left, E the centre, F right and H below.
      const uint32_t B = S.At(x, y - 1), D = S.At(x - 1, y), E = S.At(x, y), F = S.At(x + 1, y), H = S.At(x, y + 1);
      // A corner may change only when no straight line runs through E. Example: D == B while B !=
      // H and D != F, so the top-left corner takes D.
      const bool apart = B != H && D != F;
      put(2 * x, 2 * y, apart && D == B ? D : E);
      put(2 * x + 1, 2 * y, apart && B == F ? F : E);
      put(2 * x, 2 * y + 1, apart && D == H ? D : E);
      put(2 * x + 1, 2 * y + 1, apart && H == F ? F : E);
    }
  return out;
}

// Scale3x: the same for three times three.
TPixelArt Scale3x(const TPixelArt& S) {
  TPixelArt out{S.W * 3, S.H * 3, TPixelVector(size_t(S.W * 3) * size_t(S.H * 3))};
  for (Integer y = 0; y < S.H; ++y)
    for (Integer x = 0; x < S.W; ++x) {
      // The eight neighbours in reading order, A to I, with E at the centre.
      const uint32_t A = S.At(x - 1, y - 1), B = S.At(x, y - 1), C = S.At(x + 1, y - 1), D = S.At(x - 1, y),
                     E = S.At(x, y), F = S.At(x + 1, y), G = S.At(x - 1, y + 1), H = S.At(x, y + 1),
                     I = S.At(x + 1, y + 1);
      const bool apart = B != H && D != F;
      // The output block in reading order. Edge cells take a neighbour only where a corner rule
      // holds and the cell across from it differs from E; the centre is always E.
      const uint32_t p[9] = {
          apart && D == B ? D : E,
          apart && ((D == B && E != C) || (B == F && E != A)) ? B : E,
          apart && B == F ? F : E,
          apart && ((D == B && E != G) || (D == H && E != A)) ? D : E,
          E,
          apart && ((B == F && E != I) || (H == F && E != C)) ? F : E,
          apart && D == H ? D : E,
          apart && ((D == H && E != I) || (H == F && E != G)) ? H : E,
          apart && H == F ? F : E,
      };
      // k / 3 is the row within the 3x3 block and k % 3 the column.
      for (Integer k = 0; k < 9; ++k) out.Pixels[size_t((3 * y + k / 3) * out.W + 3 * x + k % 3)] = p[k];
    }
  return out;
}

// The art at W x H device pixels: whole steps of two and three while they fit, then the
// nearest pixel.
TPixelArt Enlarged(TPixelArt Art, Integer W, Integer H) {
  // Only the width is tested for an exact multiple; the height only has to fit. For 16x16 art into
  // 64x64: 32 divides 64, so Scale2x gives 32, then 64 divides 64, so Scale2x gives 64. For 16
  // into 48: 32 does not divide 48, so Scale3x gives 48.
  for (;;) {
    if (Art.W * 2 <= W && Art.H * 2 <= H && W % (Art.W * 2) == 0) Art = Scale2x(Art);
    else if (Art.W * 3 <= W && Art.H * 3 <= H && W % (Art.W * 3) == 0) Art = Scale3x(Art);
    else break;
  }
  // Art already at the target size skips the resampling pass.
  if (Art.W == W && Art.H == H) return Art;
  TPixelArt out{W, H, TPixelVector(size_t(W) * size_t(H))};
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x) out.Pixels[size_t(y * W + x)] = Art.At(x * Art.W / W, y * Art.H / H);
  return out;
}

// The art made larger to fill To (device pixels of Fine), its clear pixels left alone.
void PutEnlarged(TSurface& Fine, const TRect& To, TPixelArt Art) {
  // An empty target draws nothing, and Enlarged is never called with a zero size.
  if (To.IsEmpty()) return;
  const TPixelArt big = Enlarged(std::move(Art), To.Width(), To.Height());
  for (Integer y = 0; y < big.H; ++y)
    for (Integer x = 0; x < big.W; ++x) {
      const uint32_t p = big.Pixels[size_t(y * big.W + x)];
      const Integer fx = To.Left + x, fy = To.Top + y;
      // To may reach past the bitmap, so each pixel is bounds-checked. Clear pixels leave the
      // copied background showing.
      if (p != kClearPixel && fx >= 0 && fy >= 0 && fx < Fine.Width && fy < Fine.Height) Fine.Row(fy)[fx] = p;
    }
}

}  // namespace

double GetDeviceScale(HDC dc) {
  TDC* d = DCOf(dc);
  // An unknown DC, a DC without a surface, or a monochrome target reports a scale of 1.
  return d && d->Surface && !d->MonoTarget ? d->Surface->Scale : 1;
}

TDeviceGlyphScope::TDeviceGlyphScope(HDC dc, const TRect& R) : FDC(dc), FLogical(R) {
  TDC* d = DCOf(dc);
  // Returning here leaves FFine null. Every method then draws straight to the DC in logical units,
  // and the destructor does nothing.
  if (!d || !d->Surface || !d->Surface->Scaled() || d->MonoTarget || R.IsEmpty()) return;
  TSurface& surface = *d->Surface;
  // The surface position of logical (0,0). ToSurface only translates, so adding this offset maps
  // any logical point.
  FSurfaceOffset = d->ToSurface(TPoint{0, 0});
  // The glyph's device pixels on the surface. This may reach past the surface's edges.
  FDevice = DeviceRect(surface, {R.Left + FSurfaceOffset.X, R.Top + FSurfaceOffset.Y, R.Right + FSurfaceOffset.X,
                                 R.Bottom + FSurfaceOffset.Y});
  FBitmap = CreateBitmap(FDevice.Width(), FDevice.Height(), 1, 32, nullptr);
  FFine = CreateCompatibleDC(nullptr);
  // If either object fails, both are released and the scope falls back to drawing directly, as for
  // an unscaled DC.
  if (!FBitmap || !FFine) {
    if (FFine) DeleteDC(FFine);
    if (FBitmap) DeleteObject(FBitmap);
    FFine = nullptr;
    FBitmap = nullptr;
    return;
  }
  // The previous bitmap is kept so it can be selected back before the DC is deleted.
  FOldBitmap = SelectObject(FFine, FBitmap);
  FScale = surface.Scale;
  // The glyph's DC starts as the DC's: the same pen, brush, colours and font where it draws them.
  for (int kind : {OBJ_PEN, OBJ_BRUSH, OBJ_FONT}) SelectObject(FFine, GetCurrentObject(dc, static_cast<UINT>(kind)));
  SetTextColor(FFine, GetTextColor(dc));
  SetBkColor(FFine, GetBkColor(dc));
  SetBkMode(FFine, GetBkMode(dc));
  TSurface& fine = *BitmapOf(FBitmap)->Surface;
  // The pixels under the glyph are copied in so drawing blends over the background. Only the part
  // lying on the surface is copied.
  CopyDevicePixels(surface, {0, 0}, fine, FDevice.TopLeft(), Intersection(FDevice, {0, 0, surface.Width, surface.Height}));
}

TDeviceGlyphScope::~TDeviceGlyphScope() {
  // In the direct-drawing fallback there is nothing to copy back.
  if (!FFine) return;
  TDC* d = DCOf(FDC);
  // Without the DC or its surface, nothing is written back, but the bitmap and DC are still
  // released.
  if (d && d->Surface) {
    TSurface& surface = *d->Surface;
    TSurface& fine = *BitmapOf(FBitmap)->Surface;
    const TRect glyph{FLogical.Left + FSurfaceOffset.X, FLogical.Top + FSurfaceOffset.Y,
                      FLogical.Right + FSurfaceOffset.X, FLogical.Bottom + FSurfaceOffset.Y};
    // Write-back is limited to the glyph rectangle within the DC's clip, both in surface
    // coordinates, so anything drawn outside either is discarded.
    const TRegionData shown = d->Clip().Intersect(TRegionData(glyph));
    for (const TRect& part : shown.Rects())
      CopyDevicePixels(fine, FDevice.TopLeft(), surface, {0, 0}, Intersection(surface.ToDevice(part), FDevice));
  }
  SelectObject(FFine, FOldBitmap);
  DeleteDC(FFine);
  DeleteObject(FBitmap);
}

// Maps a logical point of the DC to a pixel of the glyph bitmap, so R's top-left maps to (0,0). In
// fallback mode it is the identity.
TPoint TDeviceGlyphScope::Map(TPoint P) const {
  if (!FFine) return P;
  return {TSurface::DeviceEdge(P.X + FSurfaceOffset.X, FScale) - FDevice.Left,
          TSurface::DeviceEdge(P.Y + FSurfaceOffset.Y, FScale) - FDevice.Top};
}

TRect TDeviceGlyphScope::Map(const TRect& R) const {
  // The two corners are mapped separately, and the result is not normalized.
  const TPoint a = Map(TPoint{R.Left, R.Top}), b = Map(TPoint{R.Right, R.Bottom});
  return {a.X, a.Y, b.X, b.Y};
}

Integer TDeviceGlyphScope::Length(Integer L) const {
  if (!FFine || L == 0) return L;
  // lround rounds halves away from zero: L = 3 at scale 1.5 gives 5.
  const Integer scaled = Integer(std::lround(L * FScale));
  // A nonzero length never rounds to zero and keeps its sign: 1 at scale 1.25 stays 1, and -1
  // stays at most -1.
  return L > 0 ? std::max<Integer>(scaled, 1) : std::min<Integer>(scaled, -1);
}

void TDeviceGlyphScope::ConvexPolygon(const TPoint* Points, int Count, COLORREF Color) const {
  std::vector<POINT> outline(Points, Points + Count);
  if (FFine) {
    // Each corner pixel is a square of device pixels; the polygon is their hull.
    std::vector<POINT> corners;
    // Logical point p covers the unit square from p to p + 1. Its four corner device pixels are a
    // and b - 1 on each axis.
    for (const POINT& p : outline) {
      const TPoint a = Map(p), b = Map(TPoint{p.X + 1, p.Y + 1});
      for (Integer x : {a.X, b.X - 1})
        for (Integer y : {a.Y, b.Y - 1}) corners.push_back({x, y});
    }
    // For a convex input, the hull of the pixel squares covers every corner pixel in full.
    outline = ConvexHull(std::move(corners));
  }
  HDC dc = DC();
  // The saved state restores the DC's pen, brush and colours after this call.
  TSavedDCScope saved(dc);
  // The stock DC brush and DC pen take the colours set next, so fill and outline are both drawn in
  // Color.
  SelectObject(dc, GetStockObject(DC_BRUSH));
  SelectObject(dc, GetStockObject(DC_PEN));
  SetDCBrushColor(dc, Color);
  SetDCPenColor(dc, Color);
  Polygon(dc, outline.data(), int(outline.size()));
}

void TDeviceGlyphScope::DrawImage(HIMAGELIST List, int Index, TPoint At) const {
  if (!FFine) {
    // Without a glyph bitmap, the image list draws at logical size.
    ImageList_Draw(List, Index, FDC, At.X, At.Y, ILD_TRANSPARENT);
    return;
  }
  int w = 0, h = 0;
  HBITMAP image = nullptr, mask = nullptr;
  // If the icon size or the bitmaps cannot be obtained, nothing is drawn.
  if (!ImageList_GetIconSize(List, &w, &h) || !ImageList_GetImageBitmaps(List, Index, &image, &mask)) return;
  TPixelArt art{w, h, BitmapOf(image)->Surface->Pixels};
  const TSurface& clear = *BitmapOf(mask)->Surface;
  // A nonzero mask pixel makes the pixel clear. Other pixels lose their top byte, so even black
  // (0) can never equal kClearPixel.
  for (size_t i = 0; i < art.Pixels.size(); ++i) art.Pixels[i] = clear.Pixels[i] != 0 ? kClearPixel : art.Pixels[i] & 0xFFFFFF;
  // The two bitmaps obtained above are deleted once their pixels have been copied.
  DeleteObject(image);
  DeleteObject(mask);
  // The image's logical rectangle is mapped to bitmap pixels, and the art is enlarged to fill it
  // exactly.
  PutEnlarged(*BitmapOf(FBitmap)->Surface, Map(TRect{At.X, At.Y, At.X + w, At.Y + h}), std::move(art));
}

void TDeviceGlyphScope::DrawPicture(HBITMAP Bitmap, TPoint At) const {
  TBitmapObject* bitmap = BitmapOf(Bitmap);
  // An unknown handle, or one without a surface, draws nothing.
  if (!bitmap || !bitmap->Surface) return;
  const TSurface& picture = *bitmap->Surface;
  if (!FFine) {
    // The direct path selects the bitmap into a temporary memory DC and restores the DC's old
    // object before deleting it.
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, Bitmap);
    BitBlt(FDC, At.X, At.Y, picture.Width, picture.Height, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    return;
  }
  TPixelArt art{picture.Width, picture.Height, picture.Pixels};
  // With the top byte cleared, no pixel equals kClearPixel, so the whole picture is drawn opaque.
  for (uint32_t& p : art.Pixels) p &= 0xFFFFFF;
  PutEnlarged(*BitmapOf(FBitmap)->Surface, Map(TRect{At.X, At.Y, At.X + art.W, At.Y + art.H}), std::move(art));
}
