// A high-DPI screen: window surfaces get a device scale, so windows are drawn larger and sharp
// while every caller keeps the same logical coordinates.
#include "WinTestSupport.h"

#include <cstdlib>
#include <set>
#include <string>

#include "platform/os/Gdi.h"
#include "platform/os/Surface.h"
#include "platform/os/Theme.h"
#include "support/CaseNames.h"

namespace {

// Every test of this fixture runs with a 192 DPI screen. The tests read that as two device pixels
// a logical unit, so a 100-unit-wide client has a 200-pixel surface. Tests that want 96 or 144 DPI
// call SetScreenDpi again before they make their window with Shown.
class WinHighDpiTest : public TWinTest {
 protected:
  void SetUp() override {
    // The base fixture runs first and the DPI is set after it, before any window of a test exists.
    TWinTest::SetUp();
    Headless::SetScreenDpi(192);
  }

  // A shown window of 100 x 80 logical units, painted white.
  HWND Shown() {
    // The window is pumped before the fill, so whatever its pending messages paint comes first and
    // the white fill is the state each test starts from.
    HWND w = Top(10, 10, 100, 80);
    Pump();
    HDC dc = GetDC(w);
    RECT all{0, 0, 100, 80};
    // The fill is in logical units: 100 x 80 covers the whole 200 x 160 surface at 192 DPI and 150
    // x 120 at 144 DPI.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(w, dc);
    return w;
  }

  // Reads the window surface by device pixel, not by logical unit, without going through a DC. The
  // top byte is masked off, so black reads 0 and white reads 0xFFFFFF whatever the surface keeps
  // there.
  static uint32_t Device(HWND w, int x, int y) { return Headless::WindowSurface(w)->Row(y)[x] & 0xFFFFFF; }

  // True when every 2 x 2 block of device pixels in the rectangle has one colour, as a picture
  // drawn at one pixel a unit and blown up would.
  static bool Blocky(HWND w, const TRect& device) {
    // Steps two device pixels at a time from the rectangle's top-left and also reads x + 1 and y +
    // 1, so the rectangle must start on even coordinates and lie inside the surface. It returns at
    // the first block with two colours. For {20, 20, 60, 60} that is up to 400 blocks, the logical
    // square 10..30.
    for (int y = device.Top; y < device.Bottom; y += 2)
      for (int x = device.Left; x < device.Right; x += 2) {
        uint32_t p = Device(w, x, y);
        if (Device(w, x + 1, y) != p || Device(w, x, y + 1) != p || Device(w, x + 1, y + 1) != p) return false;
      }
    return true;
  }
};

TEST_F(WinHighDpiTest, SurfacesAreTwiceAsLargeAndCoordinatesStayLogical) {
  HWND w = Shown();
  const TSurface* s = Headless::WindowSurface(w);
  // 100 x 80 logical units at two device pixels a unit give a 200 x 160 surface.
  EXPECT_EQ(s->Width, 200);
  EXPECT_EQ(s->Height, 160);
  RECT r;
  GetWindowRect(w, &r);
  // The window and client rectangles stay in the logical units the window was made with.
  EXPECT_EQ(r, Rect(10, 10, 110, 90));
  GetClientRect(w, &r);
  EXPECT_EQ(r, Rect(0, 0, 100, 80));
  EXPECT_EQ(GetDpiForSystem(), 192u);
  HDC dc = GetDC(w);
  // The DC reports the logical width, not the 200 device columns.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 100);
  RECT box{10, 20, 30, 25};
  // The black box covers logical x 10..29 and y 20..24, which is device columns 20..59 and rows
  // 40..49. The Device checks below probe its first and last device pixels and the first white
  // pixel past each edge.
  FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // GetPixel takes logical coordinates, so x 9 is the last white unit left of the box.
  EXPECT_EQ(GetPixel(dc, 10, 20), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 9, 20), RGB(255, 255, 255));
  ReleaseDC(w, dc);
  EXPECT_EQ(Device(w, 20, 40), 0u);
  EXPECT_EQ(Device(w, 59, 49), 0u);
  EXPECT_EQ(Device(w, 19, 40), 0xFFFFFFu);
  EXPECT_EQ(Device(w, 60, 40), 0xFFFFFFu);
  EXPECT_EQ(Device(w, 20, 50), 0xFFFFFFu);
}

TEST_F(WinHighDpiTest, LinesAreTwoDevicePixelsWideAndEndWhereTheyEnd) {
  HWND w = Shown();
  HDC dc = GetDC(w);
  // A one-unit pen from logical (10, 10) to (20, 10) covers device columns 20..39 in rows 20 and
  // 21, since one logical row is two device rows.
  MoveToEx(dc, 10, 10, nullptr);
  LineTo(dc, 20, 10);
  ReleaseDC(w, dc);
  for (int x = 20; x < 40; ++x) {
    EXPECT_EQ(Device(w, x, 20), 0u) << x;
    EXPECT_EQ(Device(w, x, 21), 0u) << x;
  }
  EXPECT_EQ(Device(w, 40, 20), 0xFFFFFFu) << "the last point is left out";
  // Row 22 is the first device row of logical row 11, below the line.
  EXPECT_EQ(Device(w, 25, 22), 0xFFFFFFu);
}

TEST_F(WinHighDpiTest, TextIsDrawnAtTheDevicesResolution) {
  HWND w = Shown();
  HDC dc = GetDC(w);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  RECT box{2, 2, 98, 30};
  DrawText(dc, "Sharp text", -1, &box, DT_SINGLELINE);
  SIZE logical;
  GetTextExtentPoint32(dc, "Sharp text", 10, &logical);
  ReleaseDC(w, dc);
  int inked = 0;
  // Scans exactly the device pixels of the logical box 2..98 by 2..30 and counts anything not
  // white as ink.
  for (int y = 4; y < 60; ++y)
    for (int x = 4; x < 196; ++x) inked += Device(w, x, y) != 0xFFFFFFu;
  EXPECT_GT(inked, 0);
  EXPECT_FALSE(Blocky(w, {4, 4, 196, 60})) << "glyphs have detail finer than a logical unit";
  // GetTextExtentPoint32 answers in logical units, so the measure stays below 98, the right edge
  // of the box the text was drawn in.
  EXPECT_LT(logical.cx, 98) << "measurements stay logical";
}

TEST_F(WinHighDpiTest, BitmapsAreBlownUpAndCompatibleBitmapsKeepTheScale) {
  HWND w = Shown();
  HDC screen = GetDC(w);
  HDC mem = CreateCompatibleDC(screen);
  // A plain 32-bit bitmap from CreateBitmap has one pixel a unit, so when blitted each of its
  // pixels becomes a 2 x 2 device block.
  HBITMAP plain = CreateBitmap(4, 4, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, plain);
  // After the blit to (40, 40), bitmap pixel (1, 2) lands at logical (41, 42), which is device
  // columns 82..83 and rows 84..85. Device column 84 is bitmap pixel (2, 2), which was never set.
  SetPixel(mem, 1, 2, RGB(255, 0, 0));
  BitBlt(screen, 40, 40, 4, 4, mem, 0, 0, SRCCOPY);
  EXPECT_EQ(Device(w, 82, 84), 0xFF0000u);
  EXPECT_EQ(Device(w, 83, 85), 0xFF0000u);
  EXPECT_EQ(Device(w, 84, 84), 0u) << "one bitmap pixel, two device pixels a side";

  // The compatible bitmap reports its logical width of 50 but carries the screen's scale. The 50 x
  // 30 unit blit below therefore fills device pixels 0..99 by 0..59, and that area is checked for
  // device-resolution detail.
  HBITMAP compatible = CreateCompatibleBitmap(screen, 50, 30);
  BITMAP info;
  GetObject(compatible, sizeof(info), &info);
  EXPECT_EQ(info.bmWidth, 50);
  SelectObject(mem, compatible);
  SelectObject(mem, GetStockObject(DEFAULT_GUI_FONT));
  RECT all{0, 0, 50, 30};
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(mem, TRANSPARENT);
  TextOut(mem, 2, 2, "Abc", 3);
  BitBlt(screen, 0, 0, 50, 30, mem, 0, 0, SRCCOPY);
  EXPECT_FALSE(Blocky(w, {0, 0, 100, 60})) << "text painted off-screen is as sharp as on the window";
  // The original bitmap goes back into the memory DC before either bitmap is deleted, since GDI
  // does not delete a bitmap while it is selected into a DC.
  SelectObject(mem, old);
  DeleteObject(compatible);
  DeleteObject(plain);
  DeleteDC(mem);
  ReleaseDC(w, screen);
}

TEST_F(WinHighDpiTest, TheCaretAndScrollingWorkInDevicePixels) {
  HWND w = Shown();
  HDC dc = GetDC(w);
  // The band is logical row 10, which is device rows 20 and 21.
  RECT band{0, 10, 100, 11};
  FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(w, dc);
  // Scrolling 5 units down moves the band to logical row 15, device rows 30 and 31, and leaves row
  // 32 white.
  ScrollWindowEx(w, 0, 5, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(Device(w, 50, 30), 0u) << "the band moved 5 units down";
  EXPECT_EQ(Device(w, 50, 31), 0u);
  EXPECT_EQ(Device(w, 50, 32), 0xFFFFFFu);
  // A 2 x 10 caret at logical (60, 40) shows as device columns 120..123 and rows 80..99, reading
  // black on the white fill, while column 124 stays white.
  ASSERT_TRUE(CreateCaret(w, nullptr, 2, 10));
  SetCaretPos(60, 40);
  ShowCaret(w);
  EXPECT_EQ(Device(w, 120, 80), 0u);
  EXPECT_EQ(Device(w, 123, 99), 0u);
  EXPECT_EQ(Device(w, 124, 80), 0xFFFFFFu);
  DestroyCaret();
}

TEST_F(WinHighDpiTest, AtOneAndAHalfAdjacentFillsTileWithoutGaps) {
  // 144 DPI is one and a half device pixels a unit, so the 100-unit surface is 150 pixels wide.
  Headless::SetScreenDpi(144);
  HWND w = Shown();
  const TSurface* s = Headless::WindowSurface(w);
  EXPECT_EQ(s->Width, 150);
  EXPECT_EQ(GetDpiForSystem(), 144u);
  HDC dc = GetDC(w);
  // Fills the 100 logical columns one at a time. Any device column that no fill reached would keep
  // the white background.
  for (int x = 0; x < 100; ++x) {
    RECT column{x, 0, x + 1, 80};
    FillRect(dc, &column, static_cast<HBRUSH>(GetStockObject(x % 2 ? BLACK_BRUSH : GRAY_BRUSH)));
  }
  ReleaseDC(w, dc);
  // Only the absence of white is checked, because which device column shows gray and which shows
  // black depends on how the edges round.
  std::set<uint32_t> seen;
  for (int x = 0; x < 150; ++x) seen.insert(Device(w, x, 40));
  EXPECT_EQ(seen.count(0xFFFFFFu), 0u) << "every device pixel belongs to a unit";
}

// Blits at one and a half device pixels a unit: a unit has two device pixels or one, by where it
// lies, so the source's units and the destination's seldom line up.
enum class TBlitSource { Plain, Compatible };

// One blit: the kind of source bitmap, plus the logical spans in the window and in the bitmap.
// When the two widths differ, StretchBlt stretches.
struct TFractionalBlitCase {
  const char* Name;
  TBlitSource Source;
  int DestLeft, DestWidth;      // logical, in the window
  int SourceLeft, SourceWidth;  // logical, in a bitmap of kFractionalBitmapWidth columns
  // gtest prints a case by its name in failure messages.
  friend void PrintTo(const TFractionalBlitCase& c, std::ostream* os) { *os << c.Name; }
};

constexpr int kFractionalBitmapWidth = 9;
// The scale that 144 DPI gives, used to predict device edges without reading the window.
constexpr double kOneAndAHalf = 1.5;

class WinFractionalBlitTest : public WinHighDpiTest, public ::testing::WithParamInterface<TFractionalBlitCase> {
 protected:
  void SetUp() override {
    WinHighDpiTest::SetUp();
    // The base fixture has set 192 DPI; this suite replaces it with 144 before any window is made.
    Headless::SetScreenDpi(144);
  }
  // A distinct colour for each bitmap column.
  static uint32_t ColumnColour(int u) { return 0x100000u * uint32_t(u + 1) + 0x40u; }
  // Maps a logical edge to its device edge at 1.5 with TSurface's own rule, so the expectations
  // share the surfaces' rounding.
  static int Edge(int logical) { return TSurface::DeviceEdge(logical, kOneAndAHalf); }
  // The bitmap column whose colour the destination's device column k (counted from the
  // destination's first device column) shows: a blow-up and a stretch by a whole factor take the
  // source unit of the destination unit; a copy between scaled surfaces moves device pixels first
  // to first, repeating the last source pixel where the destination has one more.
  static int ExpectedColumn(const TFractionalBlitCase& c, int k) {
    // A surface of the window's size and scale, made only for its ToLogical; the real window is
    // not read here.
    const TSurface window(100, 80, kOneAndAHalf, 0);
    // unit is the logical column, counted from DestLeft, that device column k of the destination
    // lies in.
    const int unit = window.ToLogical(Edge(c.DestLeft) + k) - c.DestLeft;
    // When the widths differ, the source column is proportional, using integer division. For the
    // 27-unit stretch of 9 columns, unit 14 gives 14 * 9 / 27 = 4, so each source column fills
    // three destination units.
    if (c.DestWidth != c.SourceWidth) return c.SourceLeft + unit * c.SourceWidth / c.DestWidth;
    // Same width from a plain bitmap: each destination unit shows the source unit at the same
    // offset, however many device pixels it has.
    if (c.Source == TBlitSource::Plain) return c.SourceLeft + unit;
    // Same width from a compatible bitmap: device pixel k of the destination copies device pixel k
    // of the source span, clamped to that span's last device pixel. The bitmap's own surface then
    // converts that pixel back to a column.
    const TSurface bitmap(kFractionalBitmapWidth, 1, kOneAndAHalf, 0);
    return bitmap.ToLogical(std::min(Edge(c.SourceLeft) + k, Edge(c.SourceLeft + c.SourceWidth) - 1));
  }
};

TEST_P(WinFractionalBlitTest, FillsEveryDevicePixelOfItsDestinationFromTheSource) {
  const TFractionalBlitCase& c = GetParam();
  HWND w = Shown();
  HDC screen = GetDC(w);
  HDC mem = CreateCompatibleDC(screen);
  // CreateBitmap gives one pixel a unit, while CreateCompatibleBitmap gives a bitmap with the
  // screen's 1.5 scale.
  HBITMAP bitmap = c.Source == TBlitSource::Plain ? CreateBitmap(kFractionalBitmapWidth, 4, 1, 32, nullptr)
                                                   : CreateCompatibleBitmap(screen, kFractionalBitmapWidth, 4);
  HGDIOBJ old = SelectObject(mem, bitmap);
  // Paints bitmap column u in ColumnColour(u), so each device pixel that reaches the window tells
  // which column it came from.
  for (int u = 0; u < kFractionalBitmapWidth; ++u) {
    const uint32_t colour = ColumnColour(u);
    // RGB takes the colour's bytes from high to low, so the brush paints exactly ColumnColour(u)
    // in the 0xRRGGBB form that Device reads.
    HBRUSH brush = CreateSolidBrush(RGB(colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF));
    RECT column{u, 0, u + 1, 4};
    FillRect(mem, &column, brush);
    DeleteObject(brush);
  }
  // Window rows 11..14 receive the 4 bitmap rows; only the horizontal spans differ between cases.
  StretchBlt(screen, c.DestLeft, 11, c.DestWidth, 4, mem, c.SourceLeft, 0, c.SourceWidth, 4, SRCCOPY);
  // first and end bound the destination in device columns, with end excluded.
  const int first = Edge(c.DestLeft), end = Edge(c.DestLeft + c.DestWidth);
  for (int y = Edge(11); y < Edge(15); ++y) {
    for (int x = first; x < end; ++x)
      ASSERT_EQ(Device(w, x, y), ColumnColour(ExpectedColumn(c, x - first))) << "device pixel " << x << "," << y;
    EXPECT_EQ(Device(w, first - 1, y), 0xFFFFFFu) << "left of the destination";
    EXPECT_EQ(Device(w, end, y), 0xFFFFFFu) << "right of the destination";
  }
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
  ReleaseDC(w, screen);
}

// Destinations at units 10 and 11 give the two alignments the case names call even and odd. The
// fifth case copies three source units from column 1 into three units at 10. The last case
// stretches all 9 columns over 27 units, a factor of three.
INSTANTIATE_TEST_SUITE_P(
    Blits, WinFractionalBlitTest,
    ::testing::Values(
        TFractionalBlitCase{"a plain bitmap at an even unit", TBlitSource::Plain, 10, 9, 0, 9},
        TFractionalBlitCase{"a plain bitmap at an odd unit", TBlitSource::Plain, 11, 9, 0, 9},
        TFractionalBlitCase{"a compatible bitmap at an even unit", TBlitSource::Compatible, 10, 9, 0, 9},
        TFractionalBlitCase{"a compatible bitmap at an odd unit", TBlitSource::Compatible, 11, 9, 0, 9},
        TFractionalBlitCase{"a compatible bitmap from an odd unit onto more device pixels", TBlitSource::Compatible,
                            10, 3, 1, 3},
        TFractionalBlitCase{"a plain bitmap stretched at an odd unit", TBlitSource::Plain, 11, 27, 0, 9}),
    TCaseNameFromDescription());

// The top window is at screen (100, 100) and the child is 50 units into its client, so a click at
// screen (160, 160) must reach the child at client (10, 10).
TEST_F(WinHighDpiTest, ClicksHitTheSameWindowsAsAtOnePixelAUnit) {
  HWND top = Top(100, 100, 200, 200);
  HWND child = Child(top, 50, 50, 20, 20);
  Pump();
  // The log is cleared after the creation messages, so Last finds the click's press.
  MsgLog().clear();
  Headless::Click(160, 160);
  Pump();
  const TLoggedMsg* down = Last(WM_LBUTTONDOWN, child);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->L, MAKELPARAM(10, 10));
}

}  // namespace

namespace {

// Adds Triangle, a shape drawn through a TDeviceGlyphScope, so the tests can check what the scope
// puts back into the window.
class WinDeviceGlyphTest : public WinHighDpiTest {
 protected:
  // A triangle over the glyph rectangle (10,10)-(20,20): its slope steps by whole pixels of DC().
  static void Triangle(const TDeviceGlyphScope& Glyph) {
    const TRect r = Glyph.Rect();
    // Corners are in the scope DC's pixels: top-left, top-right and bottom-left, with the right
    // and bottom corners one pixel inside the exclusive rectangle. At 192 DPI the rectangle is 20
    // x 20 device pixels, so the slope runs 19 pixels each way.
    const POINT p[3] = {{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Left, r.Bottom - 1}};
    HGDIOBJ brush = SelectObject(Glyph.DC(), GetStockObject(BLACK_BRUSH));
    HGDIOBJ pen = SelectObject(Glyph.DC(), GetStockObject(BLACK_PEN));
    Polygon(Glyph.DC(), p, 3);
    // Pen and brush are put back in reverse order, so the DC is left holding the objects it had
    // before.
    SelectObject(Glyph.DC(), pen);
    SelectObject(Glyph.DC(), brush);
  }
};

TEST_F(WinDeviceGlyphTest, AGlyphIsDrawnAtTheDevicePixelsAndKeepsWhatLiesAroundIt) {
  HWND w = Shown();
  HDC dc = GetDC(w);
  {
    // The logical square (10, 10)-(20, 20) at scale 2 gives a separate DC whose pixel (0, 0) is
    // window device pixel (20, 20).
    TDeviceGlyphScope glyph(dc, {10, 10, 20, 20});
    EXPECT_NE(glyph.DC(), dc);
    EXPECT_EQ(glyph.Scale(), 2.0);
    EXPECT_EQ(glyph.Rect(), Rect(0, 0, 20, 20)) << "the device pixels of the rectangle";
    // Map takes logical window coordinates: (15, 12) is 5 and 2 units into the rectangle, which is
    // (10, 4) device pixels.
    EXPECT_EQ(glyph.Map(TPoint{15, 12}), Point(10, 4));
    // Length converts a logical length to device pixels: 2 units are 4 pixels at this scale.
    EXPECT_EQ(glyph.Length(2), 4);
    EXPECT_EQ(glyph.Length(1), 2);
    EXPECT_EQ(GetPixel(glyph.DC(), 3, 3), RGB(255, 255, 255)) << "the window's pixels come in";
    Triangle(glyph);
  }
  // The scope ended at the closing brace above, before the DC is released, and the checks below
  // read what it left in the window.
  ReleaseDC(w, dc);
  EXPECT_FALSE(Blocky(w, {20, 20, 40, 40})) << "the slope steps by one device pixel";
  // Window device pixels 20..39 are the glyph's 0..19. (20, 20) is the right-angle corner, (38,
  // 21) is just inside the far end of the top edge, and (38, 38) lies under the slope.
  EXPECT_EQ(Device(w, 20, 20), 0u);
  EXPECT_EQ(Device(w, 38, 21), 0u) << "the top edge reaches the right";
  EXPECT_EQ(Device(w, 38, 38), 0xFFFFFFu) << "under the slope the window's white stays";
  EXPECT_EQ(Device(w, 19, 20), 0xFFFFFFu) << "nothing beside the rectangle";
  EXPECT_EQ(Device(w, 40, 20), 0xFFFFFFu);
}

TEST_F(WinDeviceGlyphTest, OnlyWhatTheClipShowsComesBack) {
  HWND w = Shown();
  HDC dc = GetDC(w);
  // The clip ends at logical x 15, which is device column 30, halfway across the glyph.
  IntersectClipRect(dc, 0, 0, 15, 100);
  {
    TDeviceGlyphScope glyph(dc, {10, 10, 20, 20});
    Triangle(glyph);
  }
  ReleaseDC(w, dc);
  // (29, 21) is inside both the triangle and the clip.
  EXPECT_EQ(Device(w, 29, 21), 0u);
  EXPECT_EQ(Device(w, 30, 21), 0xFFFFFFu) << "clipped";
}

TEST_F(WinDeviceGlyphTest, AtNinetySixDpiTheGlyphIsDrawnOnTheDCItself) {
  Headless::SetScreenDpi(96);
  HWND w = Shown();
  HDC dc = GetDC(w);
  // At 96 DPI the scope passes the window's DC straight through, and its rectangles and lengths
  // stay logical.
  TDeviceGlyphScope glyph(dc, {10, 10, 20, 20});
  EXPECT_EQ(glyph.DC(), dc);
  EXPECT_EQ(glyph.Scale(), 1.0);
  EXPECT_EQ(glyph.Rect(), Rect(10, 10, 20, 20));
  EXPECT_EQ(glyph.Length(2), 2);
  ReleaseDC(w, dc);
}

}  // namespace

namespace {

// A glyph drawer of the platform layer, drawing into the 20 x 20 rectangle at (10, 10).
struct TGlyphCase {
  // Draw paints into dc within r, given in logical window coordinates.
  const char* Name;
  void (*Draw)(HDC dc, RECT& r);
};

void DiagonalLine(HDC dc, RECT& r) {
  MoveToEx(dc, r.Left, r.Top, nullptr);
  // With r as (10, 10)-(30, 30) the end is (29, 24), a slope of 14 rows over 19 columns, so its
  // steps show whether the line was drawn per device pixel.
  LineTo(dc, r.Right - 1, r.Bottom - 6);
}
// The DrawFrameControl cases: a checked check box, a checked radio button, and two scroll arrows,
// one of them inactive.
void FrameCheck(HDC dc, RECT& r) { DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED); }
void FrameRadio(HDC dc, RECT& r) { DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED); }
void FrameArrow(HDC dc, RECT& r) { DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLDOWN); }
void FrameDisabledArrow(HDC dc, RECT& r) { DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLLEFT | DFCS_INACTIVE); }

// Enables the theme engine, opens the class's theme with no window, draws the part and state over
// r with no clip rectangle, and closes the theme again.
void Themed(HDC dc, RECT& r, const char16_t* Class, int Part, int State) {
  ThemeEngine::SetEnabled(true);
  HTHEME theme = OpenThemeData(nullptr, Class);
  DrawThemeBackground(theme, dc, Part, State, &r, nullptr);
  CloseThemeData(theme);
}
void ThemedCheck(HDC dc, RECT& r) { Themed(dc, r, u"Button", BP_CHECKBOX, CBS_CHECKEDNORMAL); }
void ThemedRadio(HDC dc, RECT& r) { Themed(dc, r, u"Button", BP_RADIOBUTTON, 5); }
void ThemedArrow(HDC dc, RECT& r) { Themed(dc, r, u"ScrollBar", SBP_ARROWBTN, ABS_UPNORMAL); }
void ThemedTreeGlyph(HDC dc, RECT& r) { Themed(dc, r, u"TreeView", TVP_GLYPH, GLPS_CLOSED); }

// A black right-pointing triangle of 7 x 7 pixels in a masked image list, as indicator glyphs are.
void ImageListTriangle(HDC dc, RECT& r) {
  // An empty 7 x 7 32-bit image list with a mask that grows by one image; the pixels of the mask
  // colour added below become transparent.
  HIMAGELIST list = ImageList_Create(7, 7, ILC_COLOR32 | ILC_MASK, 0, 1);
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP art = CreateBitmap(7, 7, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, art);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) SetPixel(mem, x, y, x <= 3 - std::abs(y - 3) ? RGB(0, 0, 0) : RGB(0, 128, 128));
  // The bitmap is taken out of the memory DC and the DC deleted before the image list adds the
  // bitmap.
  SelectObject(mem, old);
  DeleteDC(mem);
  ImageList_AddMasked(list, art, RGB(0, 128, 128));
  TDeviceGlyphScope glyph(dc, r);
  // Drawn at logical (16, 16) through a scope over r, so the 7 x 7 image sits inside the 20 x 20
  // rectangle with 6 units to its left and top.
  glyph.DrawImage(list, 0, TPoint{r.Left + 6, r.Top + 6});
  DeleteObject(art);
  ImageList_Destroy(list);
}

// The same triangle on its white ground as a plain bitmap, as image-list pictures are composed.
void PictureTriangle(HDC dc, RECT& r) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP art = CreateBitmap(7, 7, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, art);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) SetPixel(mem, x, y, x <= 3 - std::abs(y - 3) ? RGB(0, 0, 0) : RGB(255, 255, 255));
  SelectObject(mem, old);
  DeleteDC(mem);
  TDeviceGlyphScope glyph(dc, r);
  // Same placement as the image-list case, but the white ground is part of the picture and is
  // drawn too.
  glyph.DrawPicture(art, TPoint{r.Left + 6, r.Top + 6});
  DeleteObject(art);
}

class WinGlyphAtDeviceScaleTest : public WinHighDpiTest, public ::testing::WithParamInterface<TGlyphCase> {
 protected:
  // Leaves the theme engine enabled, whatever a case did with it, before the base teardown runs.
  void TearDown() override {
    ThemeEngine::SetEnabled(true);
    WinHighDpiTest::TearDown();
  }
};

TEST_P(WinGlyphAtDeviceScaleTest, HasDetailFinerThanALogicalUnitAndStaysInItsRectangle) {
  HWND w = Shown();
  HDC dc = GetDC(w);
  // r is logical (10, 10)-(30, 30), which is device pixels 20..59 each way; the scan and the
  // checks below cover exactly that.
  RECT r{10, 10, 30, 30};
  GetParam().Draw(dc, r);
  ReleaseDC(w, dc);
  int inked = 0;
  for (int y = 20; y < 60; ++y)
    for (int x = 20; x < 60; ++x) inked += Device(w, x, y) != 0xFFFFFFu;
  EXPECT_GT(inked, 0) << "drew nothing";
  EXPECT_FALSE(Blocky(w, {20, 20, 60, 60})) << "the glyph is a one-unit picture made twice as large";
  // 20 + k / 2 visits each device row 20..59 twice, checking device columns 19 and 60, the first
  // pixels outside the rectangle on each side.
  for (int k = 0; k < 80; ++k) {
    EXPECT_EQ(Device(w, 19, 20 + k / 2), 0xFFFFFFu) << "left of the rectangle";
    EXPECT_EQ(Device(w, 60, 20 + k / 2), 0xFFFFFFu) << "right of the rectangle";
  }
}

// At 96 DPI a unit is one pixel, so the 7 x 7 picture drawn at (16, 16) must come through pixel
// for pixel, a black triangle on white.
TEST_F(WinHighDpiTest, AtOnePixelAUnitAPictureIsCopiedAsItIs) {
  Headless::SetScreenDpi(96);
  HWND w = Shown();
  HDC dc = GetDC(w);
  RECT r{10, 10, 30, 30};
  PictureTriangle(dc, r);
  ReleaseDC(w, dc);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x)
      EXPECT_EQ(Device(w, 16 + x, 16 + y), x <= 3 - std::abs(y - 3) ? 0u : 0xFFFFFFu) << x << "," << y;
}

TEST_F(WinHighDpiTest, AtOnePixelAUnitTheCheckMarkIsTheClassicOne) {
  Headless::SetScreenDpi(96);
  HWND w = Shown();
  HDC dc = GetDC(w);
  // A 7 x 7 rectangle for the menu check mark. At 96 DPI units and device pixels coincide, so the
  // surface is compared with kMark directly.
  RECT r{10, 10, 17, 17};
  DrawFrameControl(dc, &r, DFC_MENU, DFCS_MENUCHECK);
  ReleaseDC(w, dc);
  // Each string is a row; '#' marks a black pixel and '.' a white one.
  static const char* const kMark[] = {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."};
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x)
      EXPECT_EQ(Device(w, 10 + x, 10 + y), kMark[y][x] == '#' ? 0u : 0xFFFFFFu) << x << "," << y;
}

TEST_F(WinHighDpiTest, FrameScrollBarArrowsStepByDevicePixels) {
  // The scroll info gives the vertical bar a range of 0..99 with a page of 10.
  HWND w = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE | WS_VSCROLL);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMax = 99;
  si.nPage = 10;
  si.nPos = 0;
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  Pump();
  SCROLLBARINFO sbi;
  ASSERT_TRUE(GetScrollBarInfo(w, OBJID_VSCROLL, &sbi));
  // The scroll bar rectangle is in logical units, so doubling it gives device pixels. The up arrow
  // is the first dxyLineButton units from the bar's top.
  const TRect up{2 * sbi.rcScrollBar.Left, 2 * sbi.rcScrollBar.Top, 2 * sbi.rcScrollBar.Right,
                 2 * (sbi.rcScrollBar.Top + sbi.dxyLineButton)};
  int arrow = 0;
  for (int y = up.Top; y < up.Bottom; ++y)
    for (int x = up.Left; x < up.Right; ++x) arrow += Device(w, x, y) == 0u;
  EXPECT_GT(arrow, 0) << "the arrow is drawn";
  // Four device pixels are left out on each side to keep the button's frame out of the check.
  EXPECT_FALSE(Blocky(w, {up.Left + 4, up.Top + 4, up.Right - 4, up.Bottom - 4}));
}

// Each glyph case is named by its TGlyphCase::Name.
INSTANTIATE_TEST_SUITE_P(Glyphs, WinGlyphAtDeviceScaleTest,
                         ::testing::Values(TGlyphCase{"DiagonalLine", DiagonalLine}, TGlyphCase{"FrameCheckMark", FrameCheck}, TGlyphCase{"FrameRadio", FrameRadio},
                                           TGlyphCase{"FrameArrow", FrameArrow},
                                           TGlyphCase{"FrameDisabledArrow", FrameDisabledArrow},
                                           TGlyphCase{"ThemedCheckMark", ThemedCheck},
                                           TGlyphCase{"ThemedRadio", ThemedRadio}, TGlyphCase{"ThemedArrow", ThemedArrow},
                                           TGlyphCase{"ThemedTreeGlyph", ThemedTreeGlyph},
                                           TGlyphCase{"ImageListTriangle", ImageListTriangle},
                                           TGlyphCase{"PictureTriangle", PictureTriangle}),
                         TCaseNameFromDescription());

}  // namespace
