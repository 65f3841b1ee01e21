/*
 * Exercises the GDI layer's image lists, bitmap files, system bitmaps, system colours and object
 * handles by drawing into small pixel canvases, or onto the screen, and reading the pixels back.
 * The image-list tests share a fixture with a 4x4 image list and an 8x4 strip holding two images
 * whose background is the teal key colour. The system-colour tests share a fixture that turns
 * theming off, clears the change handler and resets the colours before each test, then turns
 * theming back on afterwards. It needs to, because those colours, the handler and the theme switch
 * are process-wide state that later tests read.
 */
#include <gtest/gtest.h>

#include "platform/os/Theme.h"
#include "platform/os/Windows.h"
#include "tests/platform/os/GdiTestSupport.h"
#include "support/CaseNames.h"

namespace {

// The key colour: TwoImageStrip fills every pixel outside the two coloured corners with it, so
// masking by it leaves four opaque pixels per image.
constexpr COLORREF kTeal = RGB(0, 128, 128);

// A strip of two 4x4 images: a red square on teal, and a blue square on teal, each with its
// top-left 2x2 corner coloured and the rest the key colour.
HBITMAP TwoImageStrip() {
  // The strip is 8 wide so that a list of 4x4 images cuts it into exactly two images, x 0-3 and x
  // 4-7.
  HBITMAP bmp = CreateBitmap(8, 4, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  // A bitmap can only be painted while it is selected into a DC; it is deselected again before
  // DeleteDC, so it can be added to a list or selected elsewhere.
  HGDIOBJ old = SelectObject(dc, bmp);
  // A RECT excludes its right and bottom edges, so a covers x and y 0-1 and b covers x 4-5, y 0-1:
  // the top-left 2x2 corner of each image.
  RECT all{0, 0, 8, 4}, a{0, 0, 2, 2}, b{4, 0, 6, 2};
  HBRUSH teal = CreateSolidBrush(kTeal), red = CreateSolidBrush(kRed), blue = CreateSolidBrush(kBlue);
  FillRect(dc, &all, teal);
  FillRect(dc, &a, red);
  FillRect(dc, &b, blue);
  SelectObject(dc, old);
  DeleteDC(dc);
  for (HBRUSH h : {teal, red, blue}) DeleteObject(h);
  return bmp;
}

class GdiImageLists : public ::testing::Test {
 protected:
  void SetUp() override {
    // DrawDisabled reads COLOR_BTNSHADOW and COLOR_BTNHIGHLIGHT, so the colours are reset in case
    // another test changed them.
    ResetSysColors();
    // ILC_MASK gives the list masks, which is what lets AddMasked and ILD_TRANSPARENT leave
    // key-coloured pixels undrawn.
    FList = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 0, 4);
    FStrip = TwoImageStrip();
  }
  void TearDown() override {
    ImageList_Destroy(FList);
    DeleteObject(FStrip);
  }
  HIMAGELIST FList = nullptr;
  HBITMAP FStrip = nullptr;
};

TEST_F(GdiImageLists, AddMaskedCutsTheStripAndMasksTheKeyColour) {
  // AddMasked returns the index of the first image added; the 8-wide strip yields images 0 and 1.
  EXPECT_EQ(ImageList_AddMasked(FList, FStrip, kTeal), 0);
  EXPECT_EQ(ImageList_GetImageCount(FList), 2);
  TPixelCanvas c(8, 4, kWhite);
  // Image 1 is drawn at x=2, so its opaque corner lands on x 2-3, y 0-1, and (4,0) falls in its
  // masked part.
  ImageList_Draw(FList, 1, c.DC(), 2, 0, ILD_TRANSPARENT);
  EXPECT_EQ(c.At(2, 0), kBlue);
  EXPECT_EQ(c.At(3, 1), kBlue);
  EXPECT_EQ(c.At(4, 0), kWhite);  // masked: background untouched
  EXPECT_EQ(c.Count(kBlue), 4);
  // Normal drawing with the list's colour fills the masked part.
  ImageList_SetBkColor(FList, kBlack);
  ImageList_Draw(FList, 0, c.DC(), 0, 0, ILD_NORMAL);
  EXPECT_EQ(c.At(0, 0), kRed);
  // (3,3) is in the masked area of image 0, so ILD_NORMAL paints the list's background colour
  // there instead of teal.
  EXPECT_EQ(c.At(3, 3), kBlack);
  // The mask itself: black where the image shows, white where it is clear.
  ImageList_Draw(FList, 0, c.DC(), 4, 0, ILD_MASK);
  // Drawn at x=4, the mask's own (0,0) pixel appears at (4,0) and its (3,3) pixel at (7,3).
  EXPECT_EQ(c.At(4, 0), kBlack);
  EXPECT_EQ(c.At(7, 3), kWhite);
}

TEST_F(GdiImageLists, DefaultMaskColourIsTheBottomLeftPixel) {
  // CLR_DEFAULT takes the key from the bottom-left pixel, which is teal here, so the result
  // matches masking with kTeal: 4 red and 12 white of 16 pixels.
  ImageList_AddMasked(FList, FStrip, CLR_DEFAULT);
  TPixelCanvas c(4, 4, kWhite);
  ImageList_Draw(FList, 0, c.DC(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(c.Count(kRed), 4);
  EXPECT_EQ(c.Count(kWhite), 12);
}

TEST_F(GdiImageLists, AddWithMaskBitmapReplaceAndRemove) {
  // Passed as an explicit mask, so only the pixels it marks opaque are drawn, which the test
  // expects to be 4 red and 12 white.
  uint8_t maskBits[8] = {0x3F, 0, 0x3F, 0, 0xFF, 0, 0xFF, 0};  // opaque 2x2 top-left of the first image
  HBITMAP mask = CreateBitmap(8, 4, 1, 1, maskBits);
  EXPECT_EQ(ImageList_Add(FList, FStrip, mask), 0);
  TPixelCanvas c(4, 4, kWhite);
  ImageList_Draw(FList, 0, c.DC(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(c.Count(kRed), 4);
  EXPECT_EQ(c.Count(kWhite), 12);
  // A null mask drops image 0's mask, so every pixel draws, including the 12 teal ones.
  EXPECT_TRUE(ImageList_Replace(FList, 0, FStrip, nullptr));
  c.Clear(kWhite);
  ImageList_Draw(FList, 0, c.DC(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(c.Count(kTeal), 12);  // no mask now: opaque
  EXPECT_TRUE(ImageList_Remove(FList, 0));
  EXPECT_EQ(ImageList_GetImageCount(FList), 1);
  // After one removal only index 0 is left, so indices 5 and 3 are refused by both Remove and
  // Draw.
  EXPECT_FALSE(ImageList_Remove(FList, 5));
  EXPECT_FALSE(ImageList_Draw(FList, 3, c.DC(), 0, 0, ILD_NORMAL));
  // Index -1 removes every image at once.
  EXPECT_TRUE(ImageList_Remove(FList, -1));
  EXPECT_EQ(ImageList_GetImageCount(FList), 0);
  DeleteObject(mask);
}

TEST_F(GdiImageLists, BlendAndDisabledLooks) {
  ImageList_AddMasked(FList, FStrip, kTeal);
  TPixelCanvas c(6, 6, kWhite);
  // Zero width and height draw the whole image; ILD_BLEND50 mixes the opaque red half and half
  // with blue, giving (127,0,127), while masked pixels stay white.
  ImageList_DrawEx(FList, 0, c.DC(), 0, 0, 0, 0, CLR_NONE, kBlue, ILD_TRANSPARENT | ILD_BLEND50);
  EXPECT_EQ(c.At(0, 0), RGB(127, 0, 127));
  EXPECT_EQ(c.At(3, 3), kWhite);
  c.Clear(kWhite);
  EXPECT_TRUE(ImageList_DrawDisabled(FList, 0, c.DC(), 0, 0));
  // Shadow where the glyph is, highlight one pixel down and right of it.
  EXPECT_EQ(c.At(0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(c.At(1, 1), GetSysColor(COLOR_BTNSHADOW));
  // (2,2) is outside the 2x2 glyph, but it is (1,1) moved one down and right, so only the
  // highlight lands there.
  EXPECT_EQ(c.At(2, 2), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(c.At(3, 3), kWhite);
  EXPECT_EQ(c.Count(kRed), 0);
}

TEST_F(GdiImageLists, SizesAndBadHandles) {
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(FList, &cx, &cy));
  EXPECT_EQ(cx, 4);
  EXPECT_EQ(cy, 4);
  ImageList_AddMasked(FList, FStrip, kTeal);
  // Changing the icon size empties the list, so the two images added just before are gone.
  EXPECT_TRUE(ImageList_SetIconSize(FList, 8, 8));
  EXPECT_EQ(ImageList_GetImageCount(FList), 0);
  EXPECT_EQ(ImageList_Create(0, 4, 0, 0, 0), nullptr);
  HIMAGELIST dead = ImageList_Create(2, 2, 0, 0, 0);
  ImageList_Destroy(dead);
  // Once a handle is destroyed, every call refuses it: Add gives -1, the count is 0, and a second
  // Destroy gives false.
  EXPECT_EQ(ImageList_Add(dead, FStrip, nullptr), -1);
  EXPECT_EQ(ImageList_GetImageCount(dead), 0);
  EXPECT_FALSE(ImageList_Destroy(dead));
}

TEST_F(GdiImageLists, DragImageSavesAndRestoresTheScreen) {
  ImageList_AddMasked(FList, FStrip, kTeal);
  // Drag images are drawn on the screen DC itself, so a white 40x40 area is painted first to know
  // what the masked and restored pixels should read.
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  RECT area{0, 0, 40, 40};
  FillRect(screen, &area, GetStockObject(WHITE_BRUSH));
  ASSERT_TRUE(ImageList_BeginDrag(FList, 0, 1, 1));
  // A null window means screen coordinates: position (10,10) less hot spot (1,1) puts the image's
  // top-left at (9,9).
  ASSERT_TRUE(ImageList_DragEnter(nullptr, 10, 10));
  EXPECT_EQ(GetPixel(screen, 9, 9), kRed);     // top-left at the position less the hot spot
  EXPECT_EQ(GetPixel(screen, 12, 12), kWhite);  // masked part shows the screen
  // Moving puts back the saved pixels at the old place before drawing at the new one, so (9,9)
  // reads white again and the corner moves to (19,19).
  ImageList_DragMove(20, 20);
  EXPECT_EQ(GetPixel(screen, 9, 9), kWhite);
  EXPECT_EQ(GetPixel(screen, 19, 19), kRed);
  POINT pos, hot;
  EXPECT_NE(ImageList_GetDragImage(&pos, &hot), nullptr);
  EXPECT_EQ(pos, Point(20, 20));
  EXPECT_EQ(hot, Point(1, 1));
  // Hiding restores the saved screen pixels; showing again draws the image back.
  ImageList_DragShowNolock(FALSE);
  EXPECT_EQ(GetPixel(screen, 19, 19), kWhite);
  ImageList_DragShowNolock(TRUE);
  EXPECT_TRUE(ImageList_DragLeave(nullptr));
  EXPECT_EQ(GetPixel(screen, 19, 19), kWhite);
  ImageList_EndDrag();
  // After EndDrag there is no drag image, DragMove fails, and BeginDrag refuses index 9 because
  // the list holds only two images.
  EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
  EXPECT_FALSE(ImageList_DragMove(1, 1));
  EXPECT_FALSE(ImageList_BeginDrag(FList, 9, 0, 0));
  ReleaseDC(nullptr, screen);
}

TEST(GdiBitmapFiles, RoundTripAtEveryDepth) {
  HBITMAP src = TwoImageStrip();
  // Each listed depth is written and read back and must keep the 8x4 size; the depth 7 case at the
  // end gives an empty file.
  for (int bits : {1, 4, 8, 24, 32}) {
    std::vector<uint8_t> file = WriteBitmapFile(src, bits);
    ASSERT_FALSE(file.empty()) << bits;
    HBITMAP back = ReadBitmapFile(file.data(), file.size());
    ASSERT_NE(back, nullptr) << bits;
    BITMAP bm;
    GetObject(back, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 8);
    EXPECT_EQ(bm.bmHeight, 4);
    // Each bitmap gets its own memory DC so that GetPixel can compare them pixel by pixel.
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    SelectObject(a, src);
    SelectObject(b, back);
    // Three colours fit 4 and 8 bits exactly; 1 bit keeps only black and white.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) {
        if (bits == 1) EXPECT_EQ(GetPixel(b, x, y), kBlack) << x << "," << y;
        else EXPECT_EQ(GetPixel(b, x, y), GetPixel(a, x, y)) << bits << " " << x << "," << y;
      }
    DeleteDC(a);
    DeleteDC(b);
    DeleteObject(back);
  }
  EXPECT_TRUE(WriteBitmapFile(src, 7).empty());
  DeleteObject(src);
}

TEST(GdiBitmapFiles, MonochromeFilesGiveMonochromeBitmaps) {
  uint8_t bits[4] = {0xA0, 0, 0, 0};
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, bits);
  // Written at 1 bit, the file must read back as a bitmap of 1 bit per pixel with the same values
  // at x 0 and 1.
  std::vector<uint8_t> file = WriteBitmapFile(mono, 1);
  HBITMAP back = ReadBitmapFile(file.data(), file.size());
  BITMAP bm;
  GetObject(back, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, back);
  EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(dc, 1, 0), kBlack);
  DeleteDC(dc);
  DeleteObject(back);
  DeleteObject(mono);
}

TEST(GdiBitmapFiles, MalformedDataIsRefused) {
  HBITMAP src = TwoImageStrip();
  std::vector<uint8_t> file = WriteBitmapFile(src, 24);
  DeleteObject(src);
  // Null data and a 10-byte prefix of a valid file are both refused.
  EXPECT_EQ(ReadBitmapFile(nullptr, 10), nullptr);
  EXPECT_EQ(ReadBitmapFile(file.data(), 10), nullptr);
  EXPECT_EQ(ReadBitmapFile(file.data(), file.size() - 1), nullptr);  // pixels cut short
  std::vector<uint8_t> bad = file;
  bad[0] = 'X';
  EXPECT_EQ(ReadBitmapFile(bad.data(), bad.size()), nullptr);
  bad = file;
  bad[28] = 13;  // bit depth
  EXPECT_EQ(ReadBitmapFile(bad.data(), bad.size()), nullptr);
  bad = file;
  bad[18] = bad[19] = bad[20] = 0x7F;  // huge width
  EXPECT_EQ(ReadBitmapFile(bad.data(), bad.size()), nullptr);
  bad = file;
  bad[30] = 1;  // run-length compression is not read
  EXPECT_EQ(ReadBitmapFile(bad.data(), bad.size()), nullptr);
}

TEST(GdiSystemBitmaps, CheckBoxesStripAndResources) {
  HBITMAP boxes = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES));
  ASSERT_NE(boxes, nullptr);
  BITMAP bm;
  GetObject(boxes, sizeof bm, &bm);
  // The strip holds 4 columns and 3 rows of 13x13 boxes.
  EXPECT_EQ(bm.bmWidth / 4, 13);
  EXPECT_EQ(bm.bmHeight / 3, 13);
  DeleteObject(boxes);
  EXPECT_NE(LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_DNARROW)), nullptr);
  // Unknown numeric ids and unknown names give null rather than a fallback bitmap.
  EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(1)), nullptr);
  EXPECT_EQ(LoadBitmap(nullptr, "NOSUCHBITMAP"), nullptr);
  // A registered name makes LoadBitmap call the factory; looking it up in capitals still finds it,
  // so names match without regard to case.
  RegisterBitmapResource("QvTestGlyph", [] { return CreateBitmap(3, 2, 1, 32, nullptr); });
  HBITMAP glyph = LoadBitmap(nullptr, "QVTESTGLYPH");
  ASSERT_NE(glyph, nullptr);
  GetObject(glyph, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 3);
  DeleteObject(glyph);
  // Registering nullptr removes the name again.
  RegisterBitmapResource("QvTestGlyph", nullptr);
  EXPECT_EQ(LoadBitmap(nullptr, "QVTESTGLYPH"), nullptr);
}

// Counts calls of the colour change handler; the fixture zeroes it before each test.
int gColorChanges = 0;

// Starts in the classic look with no change handler, and leaves the defaults behind.
class GdiSysColors : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler is cleared before the theme switch and the reset, so a handler left by another
    // test is not called during setup.
    SetSysColorChangeHandler(nullptr);
    ThemeEngine::SetEnabled(false);
    ResetSysColors();
    gColorChanges = 0;
  }
  void TearDown() override {
    SetSysColorChangeHandler(nullptr);
    ThemeEngine::SetEnabled(true);
    ResetSysColors();
  }
};

TEST_F(GdiSysColors, ChangesReachBrushesAndTheBroadcast) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), kWhite);
  // Each call hands out the same brush, and DeleteObject on it reports success without freeing it.
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
  EXPECT_FALSE(DeleteObject(face) == FALSE);  // stock: deleting is harmless
  SetSysColorChangeHandler([] { ++gColorChanges; });
  int index = COLOR_BTNFACE;
  COLORREF colour = kBlue;
  EXPECT_TRUE(SetSysColors(1, &index, &colour));
  EXPECT_EQ(gColorChanges, 1);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), kBlue);
  TPixelCanvas c(2, 2);
  RECT r{0, 0, 2, 2};
  // face was taken before SetSysColors, yet it fills blue: the stock brush follows the current
  // colour.
  FillRect(c.DC(), &r, face);
  EXPECT_EQ(c.At(0, 0), kBlue);
  SetSysColorChangeHandler(nullptr);
  ResetSysColors();
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  // An index out of range gives colour 0 and a null brush, and a null index array makes
  // SetSysColors fail.
  EXPECT_EQ(GetSysColor(-1), 0u);
  EXPECT_EQ(GetSysColorBrush(99), nullptr);
  EXPECT_FALSE(SetSysColors(1, nullptr, &colour));
}

// One colour index with the value expected in the classic look and in the themed look.
struct TThemedColourCase {
  const char* Name;
  int Index;
  COLORREF Classic, Themed;
};

// Inherits the fixture's SetUp and TearDown, so each case starts in the classic look with reset
// colours.
class GdiSysColorsThemed : public GdiSysColors, public ::testing::WithParamInterface<TThemedColourCase> {};

// The face and the 3-D colours around it follow the theme switch, in GetSysColor and in the
// stock brush handed out before the switch; the other colours stay.
TEST_P(GdiSysColorsThemed, ColourAndBrushFollowTheSwitch) {
  const TThemedColourCase& c = GetParam();
  // The brush is taken once, before any switch, to show that the same handle follows every later
  // switch.
  HBRUSH brush = GetSysColorBrush(c.Index);
  TPixelCanvas canvas(1, 1);
  RECT r{0, 0, 1, 1};
  // The final true checks that themes turned back on after being off give the themed values again.
  for (bool themed : {true, false, true}) {
    ThemeEngine::SetEnabled(themed);
    const COLORREF expected = themed ? c.Themed : c.Classic;
    EXPECT_EQ(GetSysColor(c.Index), expected) << (themed ? "themes on" : "themes off");
    FillRect(canvas.DC(), &r, brush);
    EXPECT_EQ(canvas.At(0, 0), expected) << (themed ? "themes on" : "themes off");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Palette, GdiSysColorsThemed,
    ::testing::Values(TThemedColourCase{"Face", COLOR_BTNFACE, RGB(192, 192, 192), kThemedFaceColor},
                      TThemedColourCase{"Shadow", COLOR_BTNSHADOW, RGB(128, 128, 128), RGB(160, 160, 160)},
                      TThemedColourCase{"Light", COLOR_3DLIGHT, RGB(192, 192, 192), RGB(227, 227, 227)},
                      TThemedColourCase{"MenuBar", COLOR_MENUBAR, RGB(192, 192, 192), kThemedFaceColor},
                      TThemedColourCase{"Highlight", COLOR_BTNHIGHLIGHT, kWhite, kWhite},
                      TThemedColourCase{"Window", COLOR_WINDOW, kWhite, kWhite},
                      TThemedColourCase{"Selection", COLOR_HIGHLIGHT, RGB(0, 0, 128), RGB(0, 0, 128)}),
    TCaseNameFromDescription());

TEST_F(GdiSysColors, ASwitchOfThemesBroadcastsTheColourChange) {
  SetSysColorChangeHandler([] { ++gColorChanges; });
  // SetUp left themes off, so the first call is a switch, the repeat is not, and false is a second
  // switch: 2 calls.
  ThemeEngine::SetEnabled(true);
  ThemeEngine::SetEnabled(true);
  ThemeEngine::SetEnabled(false);
  EXPECT_EQ(gColorChanges, 2) << "once per real switch";
}

TEST_F(GdiSysColors, AColourSetByTheProgramHoldsInBothLooks) {
  const int index = COLOR_BTNFACE;
  const COLORREF colour = kBlue;
  // Set while themes are off; it holds after switching on, while the shadow takes its themed
  // value.
  ASSERT_TRUE(SetSysColors(1, &index, &colour));
  ThemeEngine::SetEnabled(true);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), kBlue);
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(160, 160, 160)) << "only the colour set changes";
  // Themes are on now, so the reset brings back the themed face colour, not the classic grey.
  ResetSysColors();
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), kThemedFaceColor);
}

TEST(GdiObjects, StockObjectsAndGetObject) {
  // A stock object has one handle, returned by every call; an unknown index such as 77 gives null.
  EXPECT_EQ(GetStockObject(WHITE_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
  EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), OBJ_FONT);
  EXPECT_EQ(GetStockObject(77), nullptr);
  // Deleting a stock object reports success, yet the object stays usable as a brush.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), OBJ_BRUSH);
  LOGPEN lp;
  HPEN pen = CreatePen(PS_DOT, 1, kRed);
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), int(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, PS_DOT);
  EXPECT_EQ(lp.lopnColor, kRed);
  // A buffer smaller than LOGPEN is refused with 0, as is a pen already deleted.
  EXPECT_EQ(GetObject(pen, 2, &lp), 0);
  DeleteObject(pen);
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), 0);
  LOGFONT lf;
  lf.lfHeight = -20;
  lf.lfItalic = 1;
  HFONT font = CreateFontIndirect(&lf);
  LOGFONT back;
  GetObject(font, sizeof back, &back);
  EXPECT_EQ(back.lfHeight, -20);
  EXPECT_EQ(back.lfItalic, 1);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, font);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
  EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  // A deleted font can no longer be selected, so SelectObject returns null.
  EXPECT_EQ(SelectObject(dc, font), nullptr);
  EXPECT_EQ(GetNearestColor(dc, RGB(200, 10, 10)), kWhite - kWhite);  // the 1x1 default bitmap is monochrome
  DeleteDC(dc);
  // A second DeleteDC fails, and the dead handle has no object type.
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(GetObjectType(dc), 0u);
}

}  // namespace
