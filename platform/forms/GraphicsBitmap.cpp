// TGraphic and TBitmap: memory bitmaps with a canvas, BMP files and resource bitmaps.
#include <algorithm>
#include <cstring>

#include "platform/forms/Graphics.h"
#include "platform/os/Gdi.h"
#include "platform/os/GdiScopes.h"
#include "platform/rtl/Streams.h"

QJ_IMPLEMENT_CLASS(TGraphic)
QJ_IMPLEMENT_CLASS(TBitmap)

// ---------------------------------------------------------------------------------------------
// TGraphic

void TGraphic::SetTransparent(bool Value) {
  // Setting the value it already has returns early, so no change is recorded and OnChange is not
  // raised.
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed(this);
}

// True goes through Changed, which also raises OnChange; false only clears the flag and notifies
// no one.
void TGraphic::SetModified(bool Value) {
  if (Value) Changed(this);
  else FModified = false;
}

// Every change path ends here, and the flag is set before OnChange runs, so a handler already sees
// the graphic as modified. The parameter names the source of the change and is not used.
void TGraphic::Changed(TObject*) {
  FModified = true;
  if (OnChange) OnChange(this);
}

void TGraphic::LoadFromFile(const String& FileName) {
  // fmShareDenyWrite lets other readers open the file during the load but keeps writers out; the
  // stream closes when it leaves scope, also when LoadFromStream throws.
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TGraphic::SaveToFile(const String& FileName) {
  // fmCreate creates the file, or empties an existing one, before any bytes are written.
  TFileStream stream(FileName, fmCreate);
  SaveToStream(&stream);
}

// Reads everything from the current position to the end of the stream into one buffer.
std::vector<uint8_t> TGraphic::ReadRest(TStream* Stream) {
  Int64 size = Stream->GetSize() - Stream->GetPosition();
  // An exhausted stream, or a position at or past the end, gives an empty vector.
  if (size <= 0) return {};
  // Read takes an Integer count, so a remainder above INT32_MAX is refused as an invalid image
  // rather than cut short.
  if (size > INT32_MAX) throw EInvalidGraphic(&SInvalidImage);
  std::vector<uint8_t> data(static_cast<size_t>(size));
  // The buffer shrinks to the bytes Read actually returned, so a short read yields a shorter
  // vector, not trailing zeros.
  data.resize(static_cast<size_t>(Stream->Read(data.data(), static_cast<Integer>(size))));
  return data;
}

// ---------------------------------------------------------------------------------------------
// The bitmap's canvas: a memory DC with the bitmap selected, made on first use.

class TBitmapCanvas : public TCanvas {
 public:
  // The canvas keeps a non-owning pointer back to its bitmap; the bitmap owns the canvas and
  // resets it before it deletes its handle.
  explicit TBitmapCanvas(TBitmap* Bitmap) : FBitmap(Bitmap) {}
  ~TBitmapCanvas() override { FreeContext(); }

  // The handle is cleared first so the canvas builds a new DC on next use, and the DC's original
  // object is restored before DeleteDC, which takes the bitmap out of the DC so it can be deleted,
  // replaced or selected elsewhere.
  void FreeContext() {
    HDC dc = HandleRaw();
    if (!dc) return;
    SetHandle(nullptr);
    if (FOldBitmap) SelectObject(dc, FOldBitmap);
    FOldBitmap = nullptr;
    DeleteDC(dc);
  }

 protected:
  // Called when the canvas first needs a handle: it makes a screen-compatible memory DC and
  // selects the bitmap into it. An empty bitmap leaves the DC with its default selection, and if
  // CreateCompatibleDC fails the canvas stays without a handle.
  void CreateHandle() override {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return;
    if (FBitmap->FHandle) {
      FOldBitmap = SelectObject(dc, FBitmap->FHandle);
      // The new DC is deleted before throwing, so a failed selection does not leak it.
      if (!FOldBitmap) {
        DeleteDC(dc);
        throw EInvalidGraphicOperation("The bitmap is selected into another device context");
      }
    }
    SetHandle(dc);
  }

  // Drawing on the canvas marks the bitmap modified and raises its OnChange, with the canvas
  // passed as the source.
  void Changed() override {
    TCanvas::Changed();
    FBitmap->Changed(this);
  }

 private:
  TBitmap* FBitmap;
  // The object the DC held before the bitmap was selected; FreeContext puts it back.
  HGDIOBJ FOldBitmap = nullptr;
};

// ---------------------------------------------------------------------------------------------
// TBitmap

namespace {

// Limits checked by NewImage: no side over 32768 pixels and at most 2^28 pixels in all, e.g. 16384
// x 16384 passes while 32768 x 32768 (2^30) is refused.
constexpr Integer kMaxSide = 32768;
constexpr Int64 kMaxPixels = Int64(1) << 28;

// Monochrome bitmaps as the drawing layer takes them: rows padded to 16 bits, bit 7 leftmost.
HBITMAP MonoFromFlags(Integer w, Integer h, const std::function<bool(Integer, Integer)>& white) {
  // Bytes per row: width rounded up to whole 16-bit words, e.g. w = 17 gives (17 + 15) / 16 = 2
  // words, so 4 bytes.
  size_t stride = size_t((w + 15) / 16) * 2;
  std::vector<uint8_t> bits(stride * size_t(h), 0);
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x)
      if (white(x, y)) bits[size_t(y) * stride + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  return CreateBitmap(w, h, 1, 1, bits.data());
}

// Gives the pixel memory GetObject reports for a 32-bit bitmap, or null when GetObject fails or
// the depth is not 32. Callers index it as FWidth pixels per row.
const uint32_t* PixelsOf(HBITMAP bmp) {
  BITMAP bm;
  if (GetObject(bmp, sizeof(bm), &bm) != sizeof(bm) || bm.bmBitsPixel != 32) return nullptr;
  return static_cast<const uint32_t*>(bm.bmBits);
}

// A GetObject failure counts as not monochrome.
bool IsMonoHandle(HBITMAP bmp) {
  BITMAP bm;
  return GetObject(bmp, sizeof(bm), &bm) == sizeof(bm) && bm.bmBitsPixel == 1;
}

// Depth written by SaveToStream: 15- and 16-bit formats are saved as 24-bit, and pfDevice, pf32bit
// and any other format as 32-bit.
int FileDepth(TPixelFormat format) {
  switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit:
    case pf24bit: return 24;
    default: return 32;
  }
}

// A monochrome handle wins over the file depth, a 1-bit file whose handle is not monochrome
// reports pf4bit, and unknown depths, 0 included, become pf32bit.
TPixelFormat FormatOfDepth(int bits, bool mono) {
  if (mono) return pf1bit;
  switch (bits) {
    case 1:
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return pf16bit;
    case 24: return pf24bit;
    default: return pf32bit;
  }
}

// The bits a pixel of a BMP file, from its info header; 0 when unreadable.
int BmpDepth(const std::vector<uint8_t>& d) {
  // 30 bytes cover the 14-byte file header, the header size field and the bit count at either
  // offset.
  if (d.size() < 30) return 0;
  uint32_t header = uint32_t(d[14]) | uint32_t(d[15]) << 8 | uint32_t(d[16]) << 16 | uint32_t(d[17]) << 24;
  // A 12-byte core header keeps the bit count at file offset 24, larger info headers at 28; e.g.
  // header size 40 reads bytes 28 and 29 little-endian.
  size_t at = header == 12 ? 24 : 28;
  return d[at] | d[at + 1] << 8;
}

}  // namespace

TBitmap::TBitmap() = default;

// The canvas goes first so its DC lets go of the bitmap before DeleteObject runs.
TBitmap::~TBitmap() {
  FCanvas.reset();
  if (FHandle) DeleteObject(FHandle);
}

// Creates a W x H bitmap filled with Fill: with ACompatible it takes that DC's format, else it is
// 1-bit when Mono and 32-bit otherwise. It throws on oversize or failed creation, and the caller
// owns the returned handle.
HBITMAP TBitmap::NewImage(Integer W, Integer H, bool Mono, COLORREF Fill, HDC ACompatible) {
  // The product is computed in Int64, so large sides cannot overflow the check.
  if (W > kMaxSide || H > kMaxSide || Int64(W) * H > kMaxPixels)
    throw EInvalidGraphic(&SBitmapTooLarge, {W, H});
  HBITMAP bmp = ACompatible ? CreateCompatibleBitmap(ACompatible, W, H) : CreateBitmap(W, H, 1, Mono ? 1 : 32, nullptr);
  if (!bmp) throw EOutOfMemory(Format("Cannot create a bitmap of %d x %d pixels", {W, H}));
  TMemoryDC dc(nullptr, bmp);
  RECT all{0, 0, W, H};
  TOwnedGdiObject brush(CreateSolidBrush(Fill));
  ::FillRect(dc.Handle(), &all, brush.Get());
  return bmp;
}

// Takes ownership of Value, deleting the old handle unless it is the same one, and reads the size
// back from GetObject. The canvas DC is freed first so the old bitmap is not selected when
// deleted; a null or unreadable handle leaves the bitmap empty at 0 x 0.
void TBitmap::ReplaceHandle(HBITMAP Value, TPixelFormat Format) {
  FreeContext();
  if (FHandle && FHandle != Value) DeleteObject(FHandle);
  FHandle = Value;
  BITMAP bm;
  if (Value && GetObject(Value, sizeof(bm), &bm) == sizeof(bm)) {
    FWidth = bm.bmWidth;
    FHeight = bm.bmHeight;
  } else {
    FHandle = nullptr;
    FWidth = FHeight = 0;
  }
  // The format is stored even when the handle was rejected.
  FPixelFormat = Format;
}

void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  AWidth = std::max<Integer>(0, AWidth);
  AHeight = std::max<Integer>(0, AHeight);
  if (AWidth == FWidth && AHeight == FHeight) return;
  TPixelFormat format = FPixelFormat;
  // A zero side drops the pixels but keeps the requested size, e.g. SetSize(100, 0) leaves width
  // 100 with no handle.
  if (AWidth == 0 || AHeight == 0) {
    ReplaceHandle(nullptr, format);
    FWidth = AWidth;
    FHeight = AHeight;
    Changed(this);
    return;
  }
  // New area takes the canvas brush colour when a canvas exists, else white; ColorToRGB turns
  // system colours into RGB values.
  COLORREF fill = FCanvas ? ColorToRGB(FCanvas->GetBrush()->GetColor()) : 0xFFFFFF;
  HBITMAP image = NewImage(AWidth, AHeight, format == pf1bit, fill);
  if (FHandle) {
    TMemoryDC dst(nullptr, image);
    HDC src = GetCanvas()->GetHandle();
    // Copies the overlap of the old and new sizes from the top-left corner, reading the old image
    // through the canvas DC that ReplaceHandle then frees.
    BitBlt(dst.Handle(), 0, 0, std::min(AWidth, FWidth), std::min(AHeight, FHeight), src, 0, 0, SRCCOPY);
  }
  ReplaceHandle(image, format);
  Changed(this);
}

void TBitmap::SetSizeFor(HDC ACompatible, Integer AWidth, Integer AHeight) {
  // On a scaled device the bitmap is made compatible with that DC so it keeps device pixels; when
  // the target and the current bitmap both have scale 1 this is plain SetSize.
  const double scale = ::GetDeviceScale(ACompatible);
  if (scale == 1 && GetDeviceScale() == 1) return SetSize(AWidth, AHeight);
  AWidth = std::max<Integer>(0, AWidth);
  AHeight = std::max<Integer>(0, AHeight);
  // A bitmap of the same size is still rebuilt when its scale differs from the target DC's.
  if (AWidth == FWidth && AHeight == FHeight && GetDeviceScale() == scale) return;
  const COLORREF fill = FCanvas ? ColorToRGB(FCanvas->GetBrush()->GetColor()) : 0xFFFFFF;
  // Unlike SetSize, the old contents are not copied: the whole image is refilled, and the pixel
  // format is kept.
  ReplaceHandle(AWidth > 0 && AHeight > 0 ? NewImage(AWidth, AHeight, false, fill, ACompatible) : nullptr,
                FPixelFormat);
  FWidth = AWidth;
  FHeight = AHeight;
  Changed(this);
}

// An empty bitmap reports 1; otherwise the scale is read from the canvas DC, which is created if
// needed.
double TBitmap::GetDeviceScale() { return FHandle ? ::GetDeviceScale(GetCanvas()->GetHandle()) : 1; }

TCanvas* TBitmap::GetCanvas() {
  // The canvas is made on first request and owned by the bitmap; its DC comes later still, when a
  // handle is first asked for.
  if (!FCanvas) FCanvas = MakeOwned<TBitmapCanvas>(this);
  return FCanvas.get();
}

void TBitmap::FreeContext() {
  if (FCanvas) FCanvas->FreeContext();
}

// Freeing the DC first takes the bitmap out of it, so the handle can be selected into another DC;
// the bitmap keeps ownership, and the next canvas use selects it again.
HBITMAP TBitmap::GetHandle() {
  FreeContext();
  return FHandle;
}

void TBitmap::SetHandle(HBITMAP Value) {
  if (Value == FHandle) return;
  // The bitmap takes over the handle; a 1-bit one is marked pf1bit, any other pfDevice.
  ReplaceHandle(Value, Value && IsMonoHandle(Value) ? pf1bit : pfDevice);
  Changed(this);
}

// Ownership passes to the caller: the handle is cleared without DeleteObject, and the pixel format
// is kept.
HBITMAP TBitmap::ReleaseHandle() {
  FreeContext();
  HBITMAP h = FHandle;
  FHandle = nullptr;
  FWidth = FHeight = 0;
  Changed(this);
  return h;
}

void TBitmap::Assign(TPersistent* Source) {
  // A null source empties the bitmap, a source that is not a TBitmap goes to the inherited Assign,
  // and assigning the bitmap to itself does nothing.
  if (!Source) {
    ReplaceHandle(nullptr, pfDevice);
    Changed(this);
    return;
  }
  auto* src = As<TBitmap>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  if (src == this) return;
  HBITMAP copy = nullptr;
  if (src->FHandle) {
    const bool mono = src->GetMonochrome();
    // An unscaled colour source is copied directly from its 32-bit pixel memory.
    if (!mono && src->GetDeviceScale() == 1) {
      copy = CreateBitmap(src->FWidth, src->FHeight, 1, 32, PixelsOf(src->FHandle));
    } else {
      // A monochrome copy keeps its depth and a high-DPI one its device pixels.
      HDC source = src->GetCanvas()->GetHandle();
      // The copy starts white; a colour copy is made compatible with the source DC so the blit
      // keeps its device pixels.
      copy = NewImage(src->FWidth, src->FHeight, mono, 0xFFFFFF, mono ? nullptr : source);
      TMemoryDC dst(nullptr, copy);
      BitBlt(dst.Handle(), 0, 0, src->FWidth, src->FHeight, source, 0, 0, SRCCOPY);
    }
  }
  ReplaceHandle(copy, src->FPixelFormat);
  // The size is copied after ReplaceHandle, so an empty source with a non-zero size passes that
  // size on.
  FWidth = src->FWidth;
  FHeight = src->FHeight;
  FHandleType = src->FHandleType;
  FTransparentColor = src->FTransparentColor;
  FTransparentMode = src->FTransparentMode;
  SetTransparent(src->GetTransparent());
  Changed(this);
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == FPixelFormat) return;
  // Only a change across the monochrome boundary converts pixels; any other change just relabels
  // the handle and the depth SaveToStream writes.
  bool toMono = Value == pf1bit, fromMono = FPixelFormat == pf1bit;
  if (FHandle && toMono != fromMono) {
    HBITMAP image;
    if (toMono) {
      // White stays white; every other colour turns black.
      const uint32_t* px = PixelsOf(FHandle);
      Integer w = FWidth;
      // The test compares the whole 32-bit word, so only 0x00FFFFFF counts as white.
      image = MonoFromFlags(FWidth, FHeight, [&](Integer x, Integer y) { return px[size_t(y) * size_t(w) + size_t(x)] == 0xFFFFFF; });
    } else {
      image = NewImage(FWidth, FHeight, false, 0xFFFFFF);
      TMemoryDC dst(nullptr, image);
      HDC src = GetCanvas()->GetHandle();
      // With a 1-bit source, the destination's text colour paints 0 bits and its background colour
      // 1 bits, so 0 becomes black and 1 white.
      SetTextColor(dst.Handle(), 0);
      SetBkColor(dst.Handle(), 0xFFFFFF);
      BitBlt(dst.Handle(), 0, 0, FWidth, FHeight, src, 0, 0, SRCCOPY);
    }
    ReplaceHandle(image, Value);
  }
  // With no handle only the label changes; NewImage and SaveToStream use it later.
  FPixelFormat = Value;
  Changed(this);
}

void TBitmap::SetMonochrome(bool Value) {
  if (Value == GetMonochrome()) return;
  SetPixelFormat(Value ? pf1bit : pfDevice);
}

uint32_t* TBitmap::ScanLine(Integer Row) {
  // The pointer addresses row Row of the 32-bit pixel memory; writes through it go straight to the
  // pixels and raise no change.
  if (!FHandle || Row < 0 || Row >= FHeight || GetMonochrome()) throw EInvalidGraphicOperation(&SScanLine);
  return const_cast<uint32_t*>(PixelsOf(FHandle)) + size_t(Row) * size_t(FWidth);
}

TColor TBitmap::GetTransparentColor() {
  // A fixed colour other than clDefault wins, monochrome gives white, an empty bitmap clDefault,
  // and otherwise the pixel at column 0 of the last row is used.
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (GetMonochrome()) return clWhite;
  if (!FHandle) return clDefault;
  uint32_t p = PixelsOf(FHandle)[size_t(FHeight - 1) * size_t(FWidth)];
  // The stored word is 0x00RRGGBB, so e.g. p = 0x00FF8000 gives RGB(255, 128, 0).
  return static_cast<TColor>(RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p)));
}

void TBitmap::SetTransparentColor(TColor Value) {
  // clDefault means auto mode and any other colour fixed mode, so a call that changes neither
  // returns early.
  if (Value == FTransparentColor && FTransparentMode == (Value == clDefault ? tmAuto : tmFixed)) return;
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  FTransparentColor = Value;
  Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  // Switching to fixed freezes the colour auto mode picks at that moment.
  if (Value == tmAuto) SetTransparentColor(clDefault);
  else SetTransparentColor(GetTransparentColor());
}

// Builds a 1-bit mask that is white where a pixel equals the key; the caller owns it and deletes
// it, as DrawTransparent and ReplaceMasked do.
HBITMAP TBitmap::MaskHandleFor(TColor TransparentColor) {
  if (!FHandle) return nullptr;
  COLORREF key = ColorToRGB(TransparentColor) & 0xFFFFFF;
  if (const uint32_t* px = PixelsOf(FHandle)) {
    // The key is repacked to match the pixel words, e.g. red, COLORREF 0x0000FF, becomes
    // 0x00FF0000.
    uint32_t keyPixel = (GetRValue(key) << 16) | (GetGValue(key) << 8) | GetBValue(key);
    Integer w = FWidth;
    return MonoFromFlags(FWidth, FHeight, [&](Integer x, Integer y) { return px[size_t(y) * size_t(w) + size_t(x)] == keyPixel; });
  }
  // Without pixel memory each pixel is read from the canvas DC with GetPixel.
  HDC dc = GetCanvas()->GetHandle();
  return MonoFromFlags(FWidth, FHeight, [&](Integer x, Integer y) { return (::GetPixel(dc, x, y) & 0xFFFFFF) == key; });
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!FHandle || Rect.IsEmpty()) return;
  if (GetTransparent()) {
    DrawTransparent(ACanvas, Rect);
    return;
  }
  HDC dst = ACanvas->GetHandle();
  HDC src = GetCanvas()->GetHandle();
  COLORREF oldText = 0, oldBk = 0;
  if (GetMonochrome()) {
    // Black text and white background make a monochrome source's 0 bits black and 1 bits white on
    // the target; the target's own colours are restored after.
    oldText = SetTextColor(dst, 0);
    oldBk = SetBkColor(dst, 0xFFFFFF);
  }
  // Stretches the whole bitmap into Rect with the target canvas's copy mode.
  StretchBlt(dst, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), src, 0, 0, FWidth, FHeight, ACanvas->GetCopyMode());
  if (GetMonochrome()) {
    SetTextColor(dst, oldText);
    SetBkColor(dst, oldBk);
  }
}

void TBitmap::DrawTransparent(TCanvas* ACanvas, const TRect& Rect) {
  // Stretch first, so that the key colour survives as whole pixels, then mask by it.
  TBitmap sized;
  TBitmap* image = this;
  if (Rect.Width() != FWidth || Rect.Height() != FHeight) {
    sized.SetSize(Rect.Width(), Rect.Height());
    HDC sizedDC = sized.GetCanvas()->GetHandle();
    // COLORONCOLOR drops rows and columns instead of averaging them.
    SetStretchBltMode(sizedDC, COLORONCOLOR);
    StretchBlt(sizedDC, 0, 0, Rect.Width(), Rect.Height(), GetCanvas()->GetHandle(), 0, 0, FWidth, FHeight, SRCCOPY);
    image = &sized;
  }
  // The key comes from this bitmap, not from the stretched copy.
  HBITMAP mask = image->MaskHandleFor(GetTransparentColor());
  constexpr DWORD kKeepDest = 0x00AA0029;
  // The mask is white on key pixels, so MAKEROP4 applies kKeepDest there and SRCCOPY everywhere
  // else.
  MaskBlt(ACanvas->GetHandle(), Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), image->GetCanvas()->GetHandle(), 0, 0,
          mask, 0, 0, MAKEROP4(kKeepDest, SRCCOPY));
  DeleteObject(mask);
}

void TBitmap::LoadFromStream(TStream* Stream) {
  Int64 start = Stream->GetPosition();
  uint8_t header[14];
  // A short read or missing "BM" signature rewinds the stream to where it started before throwing.
  if (Stream->Read(header, sizeof(header)) != sizeof(header) || header[0] != 'B' || header[1] != 'M') {
    Stream->SetPosition(start);
    throw EInvalidGraphic(&SInvalidImage);
  }
  uint32_t fileSize = uint32_t(header[2]) | uint32_t(header[3]) << 8 | uint32_t(header[4]) << 16 | uint32_t(header[5]) << 24;
  std::vector<uint8_t> data(header, header + sizeof(header));
  std::vector<uint8_t> rest = ReadRest(Stream);
  data.insert(data.end(), rest.begin(), rest.end());
  // The header's file size bounds the data, so that a stream may hold more after it; a wrong
  // size gets a second try with everything.
  size_t used = fileSize > sizeof(header) && fileSize < data.size() ? fileSize : data.size();
  // E.g. fileSize 1000 with 1500 bytes available parses the first 1000; a fileSize of 14 or less,
  // or one past the data, uses all of it.
  HBITMAP bmp = ReadBitmapFile(data.data(), used);
  if (!bmp && used < data.size()) bmp = ReadBitmapFile(data.data(), used = data.size());
  if (!bmp) {
    Stream->SetPosition(start);
    throw EInvalidGraphic(&SInvalidImage);
  }
  // The stream is left just after the bytes used, so a following object can be read.
  Stream->SetPosition(start + Int64(used));
  bool mono = IsMonoHandle(bmp);
  // The format follows the file's bit count rather than the created handle, e.g. a 24-bit file
  // reports pf24bit.
  ReplaceHandle(bmp, FormatOfDepth(BmpDepth(data), mono));
  Changed(this);
}

void TBitmap::SaveToStream(TStream* Stream) {
  // An empty bitmap writes nothing at all.
  if (!FHandle) return;
  // GetHandle frees the canvas DC first, and FileDepth picks the written depth, so pfDevice is
  // saved as 32-bit.
  std::vector<uint8_t> file = WriteBitmapFile(GetHandle(), FileDepth(FPixelFormat));
  if (file.empty()) throw EInvalidGraphicOperation(&SInvalidImage);
  Stream->WriteBuffer(file.data(), static_cast<Integer>(file.size()));
}

void TBitmap::LoadFromResourceName(HINSTANCE Instance, const String& ResName) {
  HBITMAP bmp = LoadBitmap(Instance, ResName.c_str());
  // GetInstRes catches EResNotFound and turns it into a false result.
  if (!bmp) throw EResNotFound(&SResNotFound, {ResName});
  ReplaceHandle(bmp, IsMonoHandle(bmp) ? pf1bit : pfDevice);
  Changed(this);
}

void TBitmap::LoadFromResourceID(HINSTANCE Instance, Integer ResID) {
  // The numeric ID travels as a pointer value, the integer-resource form LoadBitmap accepts.
  HBITMAP bmp = LoadBitmap(Instance, reinterpret_cast<const char*>(static_cast<uintptr_t>(ResID)));
  if (!bmp) throw EResNotFound(&SResNotFound, {IntToStr(ResID)});
  ReplaceHandle(bmp, IsMonoHandle(bmp) ? pf1bit : pfDevice);
  Changed(this);
}
