/*
 * Checks the scope holders of GDI state and objects, the checker brush and cursor pictures, mostly
 * by drawing into a TPixelCanvas and reading pixels, current objects or object types. The holders
 * must put state back when their scope ends, also when an exception leaves the block.
 * TOwnedGdiObject must delete only the handle it holds last, across Reset, moves and Release. The
 * checker brush cases each sample one pixel, so every position and inversion shows up under its
 * own name when it fails.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "GdiTestSupport.h"
#include "platform/os/CursorPicture.h"
#include "platform/os/GdiScopes.h"
#include "platform/os/Windows.h"
#include "support/CaseNames.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Holders

TEST(GdiScopesTest, SavedDCScopeRestoresTheStateWhenTheBlockRaises) {
  TPixelCanvas canvas(4, 4);
  SetTextColor(canvas.DC(), kRed);
  try {
    // The scope saves the state when it is made; the throw unwinds the block, so its destructor
    // restores the red text colour before the catch runs.
    TSavedDCScope saved(canvas.DC());
    SetTextColor(canvas.DC(), kBlue);
    throw std::runtime_error("paint failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(GetTextColor(canvas.DC()), kRed);
}

TEST(GdiScopesTest, SelectObjectScopePutsTheReplacedObjectBack) {
  TPixelCanvas canvas(4, 4);
  TOwnedGdiObject brush(CreateSolidBrush(kRed));
  HGDIOBJ before = GetCurrentObject(canvas.DC(), OBJ_BRUSH);
  {
    TSelectObjectScope selected(canvas.DC(), brush.Get());
    EXPECT_EQ(GetCurrentObject(canvas.DC(), OBJ_BRUSH), brush.Get());
  }
  EXPECT_EQ(GetCurrentObject(canvas.DC(), OBJ_BRUSH), before);
}

// A bitmap can be selected into one DC at a time: the second memory DC gets it only because the
// first let it go.
TEST(GdiScopesTest, MemoryDCDrawsIntoItsBitmapAndLetsItGo) {
  TOwnedGdiObject bitmap(CreateBitmap(4, 4, 1, 32, nullptr));
  {
    // A null DC gives a memory DC with the bitmap selected until the block ends.
    TMemoryDC memory(nullptr, bitmap.Get());
    TOwnedGdiObject red(CreateSolidBrush(kRed));
    const RECT all{0, 0, 4, 4};
    FillRect(memory.Handle(), &all, red.Get());
  }
  // Selecting the same bitmap again works only because the first TMemoryDC deselected it, and the
  // red fill remains at (3,3).
  TMemoryDC again(nullptr, bitmap.Get());
  EXPECT_EQ(GetCurrentObject(again.Handle(), OBJ_BITMAP), bitmap.Get());
  EXPECT_EQ(GetPixel(again.Handle(), 3, 3), kRed);
}

TEST(GdiScopesTest, MeasureDCMeasuresInItsFont) {
  TOwnedGdiObject large(CreateFont(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans"));
  SIZE plain{}, sized{};
  {
    // With no font, TMeasureDC measures in its default font; a height of -40 asks for 40-pixel
    // characters, so the sized extent must be taller and at least 40.
    TMeasureDC dc;
    GetTextExtentPoint32(dc.Handle(), "Wg", 2, &plain);
  }
  {
    TMeasureDC dc(large.Get());
    EXPECT_EQ(GetCurrentObject(dc.Handle(), OBJ_FONT), large.Get());
    GetTextExtentPoint32(dc.Handle(), "Wg", 2, &sized);
  }
  EXPECT_GT(sized.cy, plain.cy);
  EXPECT_GE(sized.cy, 40);
}

TEST(GdiScopesTest, OwnedGdiObjectDeletesWhatItHoldsOnly) {
  HGDIOBJ first = CreateSolidBrush(kRed);
  HGDIOBJ second = CreateSolidBrush(kBlue);
  HGDIOBJ kept = CreateSolidBrush(kBlack);
  {
    TOwnedGdiObject owner(first);
    // Reset deletes the handle held before, as the check on first shows.
    owner.Reset(second);
    EXPECT_EQ(GetObjectType(first), 0u) << "replaced: deleted";
    // The moved-from holder is left null, so only moved deletes second when the block ends.
    TOwnedGdiObject moved(std::move(owner));
    EXPECT_EQ(owner.Get(), nullptr);
    EXPECT_EQ(moved.Get(), second);
    TOwnedGdiObject handed(kept);
    // Release gives up ownership without deleting, so the test deletes kept itself afterwards.
    EXPECT_EQ(handed.Release(), kept);
  }
  EXPECT_EQ(GetObjectType(second), 0u) << "deleted with its last holder";
  EXPECT_EQ(GetObjectType(kept), OBJ_BRUSH) << "released: still alive";
  DeleteObject(kept);
}

// ---------------------------------------------------------------------------------------------
// Checker brush

struct TCheckerCase {
  const char* Name;
  bool Inverted;
  int X, Y;
  COLORREF Expected;
};

class GdiCheckerBrushTest : public ::testing::TestWithParam<TCheckerCase> {};

TEST_P(GdiCheckerBrushTest, AlternatesSinglePixels) {
  const TCheckerCase& c = GetParam();
  TPixelCanvas canvas(12, 12);
  // The expected colours are exactly these two, the text and background colours of the canvas.
  SetTextColor(canvas.DC(), kBlack);
  SetBkColor(canvas.DC(), kWhite);
  TOwnedGdiObject brush(CreateCheckerBrush(c.Inverted));
  const RECT all{0, 0, 12, 12};
  FillRect(canvas.DC(), &all, brush.Get());
  // On failure, Picture prints a '#' map of the black pixels, showing the whole pattern.
  EXPECT_EQ(canvas.At(c.X, c.Y), c.Expected) << canvas.Picture(kBlack);
}

// Each case follows the parity of x+y: even sums are black and odd ones white, reversed when
// inverted; (9,2) and (10,8) check that the pattern repeats further out.
INSTANTIATE_TEST_SUITE_P(Gdi, GdiCheckerBrushTest,
                         ::testing::Values(TCheckerCase{"OriginBlack", false, 0, 0, kBlack},
                                           TCheckerCase{"RightOfOriginWhite", false, 1, 0, kWhite},
                                           TCheckerCase{"BelowOriginWhite", false, 0, 1, kWhite},
                                           TCheckerCase{"DiagonalBlack", false, 1, 1, kBlack},
                                           TCheckerCase{"NextTileOddWhite", false, 9, 2, kWhite},
                                           TCheckerCase{"NextTileEvenBlack", false, 10, 8, kBlack},
                                           TCheckerCase{"InvertedOriginWhite", true, 0, 0, kWhite},
                                           TCheckerCase{"InvertedRightOfOriginBlack", true, 1, 0, kBlack},
                                           TCheckerCase{"InvertedNextTileOddBlack", true, 9, 2, kBlack}),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Cursor pictures

TEST(GdiScopesTest, CursorPictureDrawsTextRowsAndLeavesOtherCharactersAlone) {
  TCursorPicture picture(4);
  picture.Set(3, 0, 0x123456);
  // Rows start at x=1, y=0: 'X' is black, '.' white, '?' untouched and ' ' transparent; the empty
  // row draws nothing, and the fourth 'X' of the last row would fall at x=4, beyond the picture.
  picture.DrawRows(1, 0, {"X.?", " X", "", "XXXX"});
  EXPECT_TRUE(picture.Opaque(1, 0));
  EXPECT_EQ(picture.Pixel(1, 0), TCursorPicture::kBlack);
  EXPECT_EQ(picture.Pixel(2, 0), TCursorPicture::kWhite);
  EXPECT_EQ(picture.Pixel(3, 0), 0x123456u) << "'?' leaves the pixel alone";
  EXPECT_FALSE(picture.Opaque(1, 1)) << "' ' leaves it transparent";
  EXPECT_TRUE(picture.Opaque(2, 1));
  EXPECT_FALSE(picture.Opaque(0, 3)) << "drawn from x = 1";
  EXPECT_TRUE(picture.Opaque(3, 3)) << "the row's rest falls outside";
}

TEST(GdiScopesTest, CursorFromPictureMakesACursor) {
  // The hot spot is (1,1), inside the 3x3 picture the rows describe.
  HCURSOR cursor = CursorFromPicture({"X", "X.X", "XXX"}, 1, 1);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(GetCursorShape(cursor), 0u) << "a cursor of its own, not a standard one";
  EXPECT_TRUE(DestroyCursor(cursor));
}

}  // namespace
