// Fixture of the editors' drawing tests: a clean headless window system, the classic colours,
// themes on, the look-and-feel units alive, and a bitmap canvas in DejaVu Sans to draw on and
// probe.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "lookandfeel/qvLookAndFeels.h"
#include "lookandfeel/zmThemeManager.h"
#include "platform/forms/Forms.h"
#include "platform/os/Backend.h"
#include "platform/os/Gdi.h"
#include "support/PixelProbe.h"

// Prints a size as [cx x cy], so that failing comparisons of TSize values in gtest show both sides
// readably.
inline std::ostream& operator<<(std::ostream& os, const TSize& s) { return os << "[" << s.cx << "x" << s.cy << "]"; }

// A 32-bit bitmap with a TqvCanvas over it, filled with a paper colour, font DejaVu Sans 9 pt.
class TEditorsCanvas {
 public:
  // The background colour: Clear fills with it by default, and InkBox and the Paper counts treat
  // it as untouched, so anything drawn in exactly this colour cannot be told from the background.
  static constexpr TColor Paper = 0x123456;

  // The bitmap is made 32-bit before it is sized, so each ScanLine row holds one 32-bit value per
  // pixel, as PixelRGB and Snapshot read it. TqvCanvas wraps the bitmap's own canvas, so the font
  // set here is the one used for drawing and for TextExtent. The bitmap starts all Paper.
  TEditorsCanvas(Integer AWidth, Integer AHeight) : FWidth(AWidth), FHeight(AHeight) {
    FBitmap = MakeOwned<TBitmap>();
    FBitmap->SetPixelFormat(pf32bit);
    FBitmap->SetSize(AWidth, AHeight);
    FCanvas = MakeOwned<TqvCanvas>(FBitmap->GetCanvas());
    TFont* font = FBitmap->GetCanvas()->GetFont();
    font->SetName("DejaVu Sans");
    font->SetSize(9);
    font->SetColor(clBlack);
    Clear();
  }

  TqvCanvas* Canvas() const { return FCanvas.get(); }
  HDC DC() const { return FCanvas->GetHandle(); }
  TBitmap* Bitmap() const { return FBitmap.get(); }
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }

  void Clear(TColor AColor = Paper) {
    FBitmap->GetCanvas()->GetBrush()->SetColor(AColor);
    FBitmap->GetCanvas()->FillRect(Rect(0, 0, FWidth, FHeight));
  }
  // Reads the pixel straight from row y of the scan lines; neither x nor y is range-checked, so
  // both must lie inside Width by Height.
  COLORREF PixelRGB(Integer x, Integer y) const { return ColorOfPixel(FBitmap->ScanLine(y)[x]); }
  static COLORREF RGBOf(TColor c) { return ColorToRGB(c); }
  bool Is(Integer x, Integer y, TColor c) const { return PixelRGB(x, y) == RGBOf(c); }
  // Bounding box of the pixels that are not Paper (empty when there are none).
  TRect InkBox() const { return InkBox(Rect(0, 0, FWidth, FHeight)); }
  // InkBoxOf scans in coordinates relative to the area, so a box it finds is shifted back by the
  // area's corner. For example, ink at (3,4) in an area whose corner is (10,20) gives a box
  // starting at (13,24). An empty result stays TRect{} rather than being shifted.
  TRect InkBox(const TRect& AArea) const {
    const TRect box = InkBoxOf(AArea.Width(), AArea.Height(), RGBOf(Paper),
                               [&](int x, int y) { return PixelRGB(AArea.Left + x, AArea.Top + y); });
    return box.IsEmpty() ? TRect{} : qvOffsetRect(box, AArea.Left, AArea.Top);
  }
  Integer Count(TColor c, const TRect& AArea) const {
    return CountOf(AArea.Width(), AArea.Height(), RGBOf(c),
                   [&](int x, int y) { return PixelRGB(AArea.Left + x, AArea.Top + y); });
  }
  Integer Count(TColor c) const { return Count(c, Rect(0, 0, FWidth, FHeight)); }
  // Reads the pixels row by row, masked to the low 24 bits so the top byte plays no part, which
  // puts pixel (x,y) at index y*Width+x; SamePixels relies on this order.
  std::vector<uint32_t> Snapshot() const {
    std::vector<uint32_t> v;
    for (Integer y = 0; y < FHeight; ++y)
      for (Integer x = 0; x < FWidth; ++x) v.push_back(FBitmap->ScanLine(y)[x] & 0xFFFFFF);
    return v;
  }
  // Measured on the canvas's DC, so the result is in the DejaVu Sans 9 pt font set up in the
  // constructor.
  TSize TextExtent(const String& AText) const {
    SIZE size{};
    GetTextExtentPoint32(DC(), AText.data(), Integer(AText.size()), &size);
    return size;
  }
  Integer TextWidth(const String& AText) const { return TextExtent(AText).cx; }
  // "Zg" has both a tall capital and a descender, so its height spans a full line of text.
  Integer TextHeight() const { return TextExtent("Zg").cy; }

 private:
  Integer FWidth;
  Integer FHeight;
  TOwned<TBitmap> FBitmap;
  TOwned<TqvCanvas> FCanvas;
};

// Compares two snapshots of a canvas and names the first pixel that differs.
inline ::testing::AssertionResult SamePixels(const TEditorsCanvas& ACanvas, const std::vector<uint32_t>& AActual,
                                             const std::vector<uint32_t>& AExpected) {
  // The sizes are compared first, so the loop below can index both vectors up to AActual.size().
  if (AActual.size() != AExpected.size()) return ::testing::AssertionFailure() << "snapshots of different sizes";
  // Only the first difference is reported, with its flat index turned back into x = i % width and
  // y = i / width; for example, with width 150, index 302 is pixel (2,2).
  for (size_t i = 0; i < AActual.size(); ++i)
    if (AActual[i] != AExpected[i])
      return ::testing::AssertionFailure() << "first difference at (" << i % size_t(ACanvas.Width()) << ","
                                           << i / size_t(ACanvas.Width()) << "): " << std::hex << AActual[i]
                                           << " instead of " << AExpected[i];
  return ::testing::AssertionSuccess();
}
// Wraps SamePixels in EXPECT_TRUE, so a mismatch fails the test without stopping it and prints the
// first differing pixel.
#define EXPECT_SAME_PIXELS(canvas, actual, expected) EXPECT_TRUE(SamePixels(canvas, actual, expected))

class TEditorsTest : public ::testing::Test {
 protected:
  // The headless system and the system colours are reset before the look-and-feel units are
  // created, so the units start from that clean state.
  void SetUp() override {
    Headless::Reset();
    ResetSysColors();
    ThemeEngine::SetEnabled(true);
    FUnits = std::make_unique<TqvLookAndFeelUnits>();
  }
  // TearDown runs SetUp's steps in reverse: it frees the units first, then restores themes,
  // colours and the headless system for the next test.
  void TearDown() override {
    FUnits.reset();
    ThemeEngine::SetEnabled(true);
    ResetSysColors();
    Headless::Reset();
  }

 private:
  std::unique_ptr<TqvLookAndFeelUnits> FUnits;
};
