// Shared resources of the painters: the indicator glyphs (program resources drawn from their
// pixel table) and the two scroll-bar page patterns.
#include <array>

#include "lookandfeel/qvLookAndFeelPainters.h"
#include "platform/forms/ImgList.h"
#include "platform/os/Gdi.h"

namespace {

constexpr Integer kIndicatorWidth = 5, kIndicatorHeight = 9;
using TIndicatorPicture = std::array<const char*, kIndicatorHeight>;  // 'X' black, '.' white

struct TIndicatorResource {
  const char* Name;
  TIndicatorPicture Rows;
};

const TIndicatorResource kIndicators[] = {
    {"QV_ARROWBITMAP", {"X....", "XX...", "XXX..", "XXXX.", "XXXXX", "XXXX.", "XXX..", "XX...", "X...."}},
    {"QV_EDITBITMAP", {"XX.XX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X..", "..X..", "XX.XX"}},
    {"QV_INSERTBITMAP", {".....", "..X..", "X.X.X", ".XXX.", "..X..", ".XXX.", "X.X.X", "..X..", "....."}},
    {"QV_MULTIDOTBITMAP", {".....", ".....", "..X..", ".XXX.", ".XXX.", ".XXX.", "..X..", ".....", "....."}},
    {"QV_MULTIARROWBITMAP", {"X....", "XX...", "..X..", "X..X.", "XX.XX", "X..X.", "..X..", "XX...", "X...."}},
};

// Each glyph becomes a 5 by 9 bitmap, with 32 bits per pixel, filled row by row at index y *
// kIndicatorWidth + x: an 'X' gives 0 (black), and any other character gives 0xFFFFFF (white). For
// example, row 2, column 3 lands at index 13.
HBITMAP MakeIndicatorBitmap(const TIndicatorResource& AIndicator) {
  std::array<uint32_t, kIndicatorWidth * kIndicatorHeight> bits;
  for (Integer y = 0; y < kIndicatorHeight; ++y)
    for (Integer x = 0; x < kIndicatorWidth; ++x)
      bits[size_t(y * kIndicatorWidth + x)] = AIndicator.Rows[size_t(y)][x] == 'X' ? 0 : 0xFFFFFF;
  return CreateBitmap(kIndicatorWidth, kIndicatorHeight, 1, 32, bits.data());
}

// The lambda captures each entry by reference; that reference stays valid because kIndicators has
// static storage duration.
void RegisterIndicatorResources() {
  for (const TIndicatorResource& res : kIndicators)
    RegisterBitmapResource(res.Name, [&res] { return MakeIndicatorBitmap(res); });
}

// Holds the state that the functions below share. Each member is created on first use and reset by
// DonePainterUnit, and the getters recreate any member they find null.
struct TPainterResources {
  TOwned<TImageList> Indicators;
  std::array<TOwned<TBitmap>, 2> Patterns;
  // Repaints the patterns when the system colours change, whether or not a scroll bar is there.
  TOwned<TqvSystemPaletteChangedNotifier> PatternColours;
};

// Never destroyed: DonePainterUnit frees what it holds, and units kept in a static object end at
// exit after any static of this file would have.
TPainterResources& Resources() {
  // The object is allocated on the first call and deliberately never deleted, so every later call
  // returns the same object.
  static TPainterResources* const resources = new TPainterResources;
  return *resources;
}

// Fills an 8 by 8 two-colour checkerboard. A pixel takes AOdd where the parities of x and y
// differ, so (1,0) is odd and (1,1) is even. The lambda moves the COLORREF's red byte, which is
// its low byte, into bits 16 to 23, which gives the 0x00RRGGBB word that a 32-bit scan line holds.
void PaintPattern(TBitmap& B, TColor AOdd, TColor AEven) {
  B.SetPixelFormat(pf32bit);
  B.SetSize(8, 8);
  const COLORREF odd = ColorToRGB(AOdd), even = ColorToRGB(AEven);
  auto pixel = [](COLORREF c) { return (uint32_t(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
  for (Integer y = 0; y < 8; ++y) {
    uint32_t* row = B.ScanLine(y);
    for (Integer x = 0; x < 8; ++x) row[x] = pixel((x % 2) != (y % 2) ? odd : even);
  }
  B.SetModified(true);
}

}  // namespace

TImageList* GetIndicatorImages() {
  TPainterResources& r = Resources();
  if (r.Indicators) return r.Indicators.get();
  // The function-local static runs the registration exactly once per process, even when
  // DonePainterUnit has emptied Indicators and a later call rebuilds the list.
  static const bool registered = (RegisterIndicatorResources(), true);
  (void)registered;
  TBitmap first;
  // The first glyph sets the image size for the whole list; images are then added in kIndicators
  // order, so an image's index is its position in that array.
  first.LoadFromResourceName(nullptr, kIndicators[0].Name);
  r.Indicators.reset(New<TImageList>(nullptr, first.GetWidth(), first.GetHeight()));
  for (const TIndicatorResource& res : kIndicators) {
    TBitmap glyph;
    glyph.LoadFromResourceName(nullptr, res.Name);
    // Passing clWhite as the mask colour makes every white ('.') pixel transparent.
    r.Indicators->AddMasked(&glyph, clWhite);
  }
  return r.Indicators.get();
}

// Only AIndex 1 selects the second pattern; every other value selects the first. When the first
// pattern is missing, both patterns are created and painted before anything is returned.
TBitmap* GetScrollBarPatternBitmap(Integer AIndex) {
  TPainterResources& r = Resources();
  if (!r.Patterns[0]) RefreshScrollBarPatternBitmaps();
  return r.Patterns[size_t(AIndex == 1)].get();
}

// Bitmaps and the notifier are created only when missing, but both patterns are repainted on every
// call, so colour changes always show. The scroll bar calls this on theme, system-colour and
// CN_CTLCOLORSCROLLBAR changes.
void RefreshScrollBarPatternBitmaps() {
  TPainterResources& r = Resources();
  for (auto& p : r.Patterns)
    if (!p) p = MakeOwned<TBitmap>();
  if (!r.PatternColours) {
    r.PatternColours = MakeOwned<TqvSystemPaletteChangedNotifier>();
    r.PatternColours->OnSystemPaletteChanged = [] { RefreshScrollBarPatternBitmaps(); };
  }
  PaintPattern(*r.Patterns[0], clBtnHighlight, clBtnFace);
  PaintPattern(*r.Patterns[1], cl3DDkShadow, clBlack);
}

void DonePainterUnit() {
  TPainterResources& r = Resources();
  r.Indicators.reset();
  r.PatternColours.reset();
  for (auto& p : r.Patterns) p.reset();
  // After this runs, GetIndicatorImages and GetScrollBarPatternBitmap rebuild what they need on
  // their next call.
  qvLookAndFeelPainters::FreeRadioButtonImageList();
}
