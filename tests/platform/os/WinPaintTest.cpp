// The painting protocol: update regions, WM_PAINT and WM_ERASEBKGND, device contexts clipped to
// what a window may draw, and scrolling of window contents.
#include "WinTestSupport.h"

#include <functional>

#include "platform/os/Gdi.h"
#include "platform/os/GdiScopes.h"
#include "support/PixelProbe.h"

namespace {

// Wrappers that take the RECT by value, so a test can pass a Rect(...) temporary where
// InvalidateRect and ValidateRect need a pointer.
void Invalidate(HWND w, RECT r, BOOL erase) { InvalidateRect(w, &r, erase); }
void Validate(HWND w, RECT r) { ValidateRect(w, &r); }

class WinPaintTest : public TWinTest {
 protected:
  // Both logs are function-local statics that outlive a test, so they are emptied here before the
  // shared handler is installed for every window the test makes.
  void SetUp() override {
    TWinTest::SetUp();
    Painted().clear();
    Colors().clear();
    // Each window paints its update area in its own colour and records what it was asked for.
    MsgHandler() = [](HWND w, UINT msg, WPARAM, LPARAM, LRESULT& r) {
      // Answering WM_ERASEBKGND with zero reports that nothing was erased, so BeginPaint leaves
      // fErase set and the test can read it from Painted().
      if (msg == WM_ERASEBKGND) {
        r = 0;
        return true;
      }
      // Any other message returns false and gets the default handling.
      if (msg != WM_PAINT) return false;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      // rcPaint from BeginPaint is the area the window is asked to paint, in its own client
      // coordinates.
      Painted().push_back({w, ps.rcPaint, ps.fErase != FALSE});
      auto it = Colors().find(w);
      if (it != Colors().end()) {
        HBRUSH brush = CreateSolidBrush(it->second);
        // The rectangle is far larger than any test window, so what reaches the surface shows the
        // DC's clipping, not this rectangle.
        RECT all = Rect(-1000, -1000, 5000, 5000);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
      }
      EndPaint(w, &ps);
      r = 0;
      return true;
    };
  }

  // One entry per WM_PAINT handled: the window, its paint rectangle and whether the erase flag was
  // still set.
  struct TPainted {
    HWND Wnd;
    RECT Rect;
    bool Erase;
  };
  static std::vector<TPainted>& Painted() {
    static std::vector<TPainted> p;
    return p;
  }
  // Windows without an entry paint nothing and only validate; windows with one fill everything
  // their DC allows with that colour.
  static std::map<HWND, COLORREF>& Colors() {
    static std::map<HWND, COLORREF> c;
    return c;
  }
  // Reads a pixel of the top-level window's surface, so children are checked in their top-level
  // window's coordinates.
  static uint32_t At(HWND top, int x, int y) { return Headless::WindowSurface(top)->Row(y)[x]; }
};

// A window asked to paint into a DC it is given (a child printing its parent behind itself) keeps
// its own pending update: the default answer draws nothing and validates nothing.
TEST_F(WinPaintTest, ADefaultPaintIntoAGivenDCLeavesTheUpdateRegion) {
  HWND w = Top(0, 0, 100, 100);
  Pump();
  Invalidate(w, Rect(10, 10, 30, 30), FALSE);
  HDC dc = CreateCompatibleDC(nullptr);
  // A DC in wParam asks the window to paint into that DC; the default answer is zero and must
  // leave the update region as it was.
  EXPECT_EQ(DefWindowProc(w, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0), 0);
  DeleteDC(dc);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(update, Rect(10, 10, 30, 30));
  // Clearing the log first means the single entry expected below is the pending paint, not the
  // window's first paint.
  Painted().clear();
  Pump();
  ASSERT_EQ(Painted().size(), 1u) << "the pending paint still comes";
  EXPECT_EQ(Painted()[0].Rect, Rect(10, 10, 30, 30));
}

TEST_F(WinPaintTest, InvalidationsMergeIntoOnePaintOfTheirUnion) {
  HWND w = Top(0, 0, 200, 200);
  Pump();
  ASSERT_EQ(Painted().size(), 1u);
  EXPECT_EQ(Painted()[0].Rect, Rect(0, 0, 200, 200)) << "a shown window paints whole";
  EXPECT_TRUE(Painted()[0].Erase) << "the erase was not done by WM_ERASEBKGND";
  Painted().clear();
  Invalidate(w, Rect(10, 10, 20, 20), FALSE);
  Invalidate(w, Rect(50, 60, 70, 80), FALSE);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
  // The update rectangle bounds both areas: left and top 10 from the first, right 70 and bottom 80
  // from the second.
  EXPECT_EQ(update, Rect(10, 10, 70, 80));
  MsgLog().clear();
  Pump();
  EXPECT_EQ(Count(WM_PAINT, w), 1);
  EXPECT_EQ(Count(WM_ERASEBKGND, w), 0) << "no erase was asked for";
  ASSERT_EQ(Painted().size(), 1u);
  EXPECT_EQ(Painted()[0].Rect, Rect(10, 10, 70, 80));
  // Once the paint has run the update region is empty, so GetUpdateRect answers FALSE.
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
  InvalidateRect(w, nullptr, TRUE);
  MsgLog().clear();
  Pump();
  // The erase is sent by BeginPaint inside the WM_PAINT handler, which is why ERASEBKGND follows
  // PAINT in the log.
  EXPECT_EQ(Names(w), (TStrings{"PAINT", "ERASEBKGND"}));
}

TEST_F(WinPaintTest, ValidatedAreasAreNotPaintedAndHiddenWindowsNever) {
  HWND w = Top(0, 0, 100, 100);
  Pump();
  Painted().clear();
  Invalidate(w, Rect(0, 0, 10, 10), FALSE);
  Invalidate(w, Rect(50, 50, 60, 60), FALSE);
  // Validating removes the first square from the region, so the paint covers 50,50-60,60 alone
  // rather than the union of both squares.
  Validate(w, Rect(0, 0, 10, 10));
  Pump();
  ASSERT_EQ(Painted().size(), 1u);
  EXPECT_EQ(Painted()[0].Rect, Rect(50, 50, 60, 60));
  ValidateRect(w, nullptr);
  InvalidateRect(w, nullptr, FALSE);
  // A later validate of the whole window cancels the invalidate before it, so nothing is painted.
  ValidateRect(w, nullptr);
  Painted().clear();
  Pump();
  EXPECT_TRUE(Painted().empty());
  ShowWindow(w, SW_HIDE);
  // A hidden window gets no WM_PAINT even with its whole area invalid; showing it without
  // activation brings exactly one.
  InvalidateRect(w, nullptr, TRUE);
  Pump();
  EXPECT_TRUE(Painted().empty());
  ShowWindow(w, SW_SHOWNA);
  Pump();
  EXPECT_EQ(Painted().size(), 1u);
}

TEST_F(WinPaintTest, InvalidatingAParentReachesChildrenUnlessItClipsThem) {
  HWND top = Top(0, 0, 200, 200);
  HWND child = Child(top, 50, 50, 50, 50);
  Pump();
  Painted().clear();
  Invalidate(top, Rect(60, 60, 70, 70), FALSE);
  // UpdateWindow sends the paints before it returns, so no Pump is needed.
  UpdateWindow(top);
  ASSERT_EQ(Painted().size(), 2u) << "UpdateWindow paints at once, the parent first";
  EXPECT_EQ(Painted()[0].Wnd, top);
  EXPECT_EQ(Painted()[1].Wnd, child);
  // The invalid square 60,60-70,70 lies inside the child placed at 50,50, so the child gets it
  // shifted by its origin: 60-50 = 10 and 70-50 = 20.
  EXPECT_EQ(Painted()[1].Rect, Rect(10, 10, 20, 20));
  SetWindowLongPtr(top, GWL_STYLE, GetWindowLongPtr(top, GWL_STYLE) | WS_CLIPCHILDREN);
  Painted().clear();
  Invalidate(top, Rect(60, 60, 70, 70), FALSE);
  Pump();
  EXPECT_TRUE(Painted().empty()) << "the area is all child, which a clipping parent leaves alone";
  // RDW_ALLCHILDREN carries the invalidation into the child despite WS_CLIPCHILDREN, and
  // RDW_UPDATENOW paints both windows before returning.
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(Painted().size(), 2u);
}

TEST_F(WinPaintTest, PaintingIsClippedToTheWindowAndItsChildrenStayOnTop) {
  // WS_BORDER puts the client origin at surface pixel 1,1, so the child at client 20,20 with size
  // 30 covers surface pixels 21 to 50 and the sibling covers 41 to 70.
  HWND top = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER);
  HWND child = Child(top, 20, 20, 30, 30);
  HWND sibling = Child(top, 40, 40, 30, 30, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  Colors()[top] = RGB(255, 0, 0);
  Colors()[child] = RGB(0, 255, 0);
  Colors()[sibling] = RGB(0, 0, 255);
  Pump();
  EXPECT_EQ(At(top, 0, 0), PixelOfColor(GetSysColor(COLOR_WINDOWFRAME))) << "the default frame";
  EXPECT_EQ(At(top, 5, 5), 0xFF0000u);
  EXPECT_EQ(At(top, 25, 25), 0x00FF00u);
  EXPECT_EQ(At(top, 45, 45), 0x00FF00u) << "the sibling clips itself below the child";
  EXPECT_EQ(At(top, 65, 65), 0x0000FFu);
  EXPECT_EQ(At(top, 95, 95), 0xFF0000u);
  // A GetDC DC covers the client area only, and WS_CLIPCHILDREN keeps the children out of it, so
  // the white fill spares the frame at 0,0 and the green at 25,25.
  HDC dc = GetDC(top);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  RECT all = Rect(0, 0, 100, 100);
  FillRect(dc, &all, white);
  ReleaseDC(top, dc);
  EXPECT_EQ(At(top, 1, 1), 0xFFFFFFu) << "client origin is inside the border";
  EXPECT_EQ(At(top, 0, 0), PixelOfColor(GetSysColor(COLOR_WINDOWFRAME)));
  EXPECT_EQ(At(top, 25, 25), 0x00FF00u);
  // GetWindowDC starts at the window's corner, so the same fill reaches the frame pixel as well.
  HDC wdc = GetWindowDC(top);
  FillRect(wdc, &all, white);
  ReleaseDC(top, wdc);
  EXPECT_EQ(At(top, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(ReleaseDC(top, wdc), 0) << "a released DC is gone";
  DeleteObject(white);
}

// The child covers the whole parent, but its elliptic region leaves out the corners: 2,2 lies
// outside the ellipse inscribed in 0,0-100,100, so the parent's red shows there.
TEST_F(WinPaintTest, WindowRegionClipsPainting) {
  HWND top = Top(0, 0, 100, 100);
  HWND round = Child(top, 0, 0, 100, 100);
  SetWindowRgn(round, CreateEllipticRgn(0, 0, 100, 100), TRUE);
  Colors()[top] = RGB(255, 0, 0);
  Colors()[round] = RGB(0, 0, 255);
  Pump();
  EXPECT_EQ(At(top, 50, 50), 0x0000FFu);
  EXPECT_EQ(At(top, 2, 2), 0xFF0000u);
}

TEST_F(WinPaintTest, ScrollWindowExMovesPixelsAndInvalidatesWhatIsUncovered) {
  HWND w = Top(0, 0, 100, 100);
  Pump();
  HDC dc = GetDC(w);
  // Row y is filled with blue value y, which At reads back as the integer y, so each pixel shows
  // the row it came from.
  for (int y = 0; y < 100; ++y) {
    HBRUSH b = CreateSolidBrush(RGB(0, 0, static_cast<BYTE>(y)));
    RECT row = Rect(0, y, 100, y + 1);
    FillRect(dc, &row, b);
    DeleteObject(b);
  }
  ReleaseDC(w, dc);
  // Validating drops the first paint, leaving the 0,50-10,60 square set next as the only pending
  // area.
  ValidateRect(w, nullptr);
  Invalidate(w, Rect(0, 50, 10, 60), FALSE);
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  RECT updateRect;
  // Scrolling up by 10 moves rows 10..99 to 0..89 and uncovers rows 90..99; that strip is
  // reported, and SW_INVALIDATE adds it to the update region.
  EXPECT_EQ(ScrollWindowEx(w, 0, -10, nullptr, nullptr, update, &updateRect, SW_INVALIDATE), SIMPLEREGION);
  EXPECT_EQ(updateRect, Rect(0, 90, 100, 100));
  EXPECT_TRUE(PtInRegion(update, 5, 95));
  EXPECT_EQ(At(w, 5, 0), 10u) << "row 10 moved to the top";
  EXPECT_EQ(At(w, 5, 89), 99u);
  Painted().clear();
  Pump();
  ASSERT_EQ(Painted().size(), 1u);
  // The pending square moves up to 0,40-10,50 and merges with the uncovered 0,90-100,100; their
  // bounding rectangle is 0,40-100,100.
  EXPECT_EQ(Painted()[0].Rect, Rect(0, 40, 100, 100)) << "the pending area moved up with the contents";
  RECT scroll = Rect(0, 0, 50, 50);
  // Scrolling right by 5 inside 0,0-50,50 uncovers the strip from x 0 to 5 on the left; the flags
  // are 0, so that strip is only reported.
  EXPECT_EQ(ScrollWindowEx(w, 5, 0, &scroll, nullptr, nullptr, &updateRect, 0), SIMPLEREGION);
  EXPECT_EQ(updateRect, Rect(0, 0, 5, 50));
  // Pixel 60,0 lies outside the rectangle and still holds row 10's value from the first scroll.
  EXPECT_EQ(At(w, 60, 0), 10u) << "outside the scroll rectangle nothing moves";
  EXPECT_FALSE(GetUpdateRect(w, &updateRect, FALSE)) << "without SW_INVALIDATE nothing is invalidated";
  DeleteObject(update);
}

// What the screen shows is what the windows drew, whichever way they drew it, and each present
// sends only the area that changed: a paint of part of a child, a scroll, the caret, the frame,
// and what a window DC could reach.
class WinPresentTest : public WinPaintTest, public ::testing::WithParamInterface<int> {};

TEST_P(WinPresentTest, ShowsWhatChangedAndOnlyAroundIt) {
  // Each step runs at 96, 144 and 192 DPI; the expected areas are logical, and ToDevice converts
  // them before they are compared.
  Headless::SetScreenDpi(GetParam());
  Headless::KeepShownPixels();
  HWND top = Top(0, 0, 200, 150);
  HWND child = Child(top, 20, 20, 100, 80, WS_CHILD | WS_VISIBLE | WS_BORDER);  // client at 21,21
  Colors()[top] = RGB(0, 0, 255);
  Colors()[child] = RGB(0, 255, 0);
  Pump();
  // True when a shown copy exists and matches the drawn surface pixel for pixel.
  auto shownAsDrawn = [&] {
    const TSurface* shown = Headless::ShownPixels(top);
    return shown && shown->Pixels == Headless::WindowSurface(top)->Pixels;
  };
  ASSERT_TRUE(shownAsDrawn());
  // Each step makes a change, pumps, and must present exactly its rectangle, given in the top
  // window's surface coordinates.
  struct TStep {
    const char* Change;
    std::function<void()> Make;
    RECT Presented;
  } steps[] = {
      {"a paint of part of a child",
       [&] {
         // Child client 10,10-30,20 sits at 21+10 = 31 and 21+30 = 51 across, 21+10 = 31 and 21+20
         // = 41 down on the top window's surface.
         Colors()[child] = RGB(255, 0, 0);
         Invalidate(child, Rect(10, 10, 30, 20), FALSE);
       },
       Rect(31, 31, 51, 41)},
      {"a scroll and the paint of what it uncovered",
       [&] { ScrollWindowEx(child, 0, -10, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE); },
       Rect(21, 21, 119, 99)},
      {"the caret",
       [&] {
         // A caret 2 wide and 10 high at client 5,5 covers surface 26,26-28,36.
         CreateCaret(child, nullptr, 2, 10);
         SetCaretPos(5, 5);
         ShowCaret(child);
       },
       Rect(26, 26, 28, 36)},
      {"the frame", [&] { RedrawWindow(child, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE); }, Rect(20, 20, 120, 100)},
      {"drawing through a window DC",
       [&] {
         // Only a 5x5 square is filled, yet the expected area is the child's whole client area.
         HDC dc = GetDC(child);
         RECT r = Rect(0, 0, 5, 5);
         FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         ReleaseDC(child, dc);
       },
       Rect(21, 21, 119, 99)},
  };
  for (const TStep& step : steps) {
    step.Make();
    Pump();
    EXPECT_TRUE(shownAsDrawn()) << step.Change;
    EXPECT_EQ(Headless::LastPresentedArea(top), Headless::WindowSurface(top)->ToDevice(step.Presented)) << step.Change;
  }
  // Destroyed after the loop because one of the steps created it.
  DestroyCaret();
}

INSTANTIATE_TEST_SUITE_P(Dpi, WinPresentTest, ::testing::Values(96, 144, 192));

TEST_F(WinPaintTest, ScrollingChildrenMovesThem) {
  HWND w = Top(0, 0, 200, 200);
  HWND c = Child(w, 10, 10, 20, 20);
  Pump();
  // Scrolling down 30 with SW_SCROLLCHILDREN moves the child from y 10 to 40, and SW_ERASE makes
  // the paint of the uncovered strip come with one WM_ERASEBKGND.
  ScrollWindowEx(w, 0, 30, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  RECT r;
  GetWindowRect(c, &r);
  EXPECT_EQ(r, Rect(10, 40, 30, 60));
  MsgLog().clear();
  Pump();
  EXPECT_EQ(Count(WM_ERASEBKGND, w), 1);
}

}  // namespace

namespace {

// Reuses the paint log, colours and handler of WinPaintTest under a separate suite name.
class WinResizeTest : public WinPaintTest {};

TEST_F(WinResizeTest, GrowingRepaintsOnlyTheNewPartUnlessTheClassRedrawsOnSize) {
  // CS_HREDRAW | CS_VREDRAW makes windows of this class invalidate their whole area when their
  // size changes.
  RegisterClass("QJRedraw", CS_HREDRAW | CS_VREDRAW);
  HWND top = Top(0, 0, 300, 300);
  HWND keep = Child(top, 0, 0, 50, 50, WS_CHILD | WS_VISIBLE, 0, "QJPlain");
  HWND redraw = Child(top, 100, 100, 50, 50, WS_CHILD | WS_VISIBLE, 0, "QJRedraw");
  Pump();
  Painted().clear();
  SetWindowPos(keep, nullptr, 0, 0, 80, 50, SWP_NOMOVE | SWP_NOZORDER);
  SetWindowPos(redraw, nullptr, 0, 0, 80, 50, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  std::map<HWND, RECT> rects;
  for (const auto& p : Painted()) rects[p.Wnd] = p.Rect;
  // Widening keep from 50 to 80 invalidates only the new strip x 50..80, while the redraw class
  // invalidates all of 0,0-80,50.
  EXPECT_EQ(rects[keep], Rect(50, 0, 80, 50));
  EXPECT_EQ(rects[redraw], Rect(0, 0, 80, 50));
  EXPECT_EQ(rects.count(top), 0u) << "growing exposes nothing of the parent";
  Painted().clear();
  // Narrowing keep from 80 to 20 uncovers the parent from x 20 to 80, so only the parent paints.
  SetWindowPos(keep, nullptr, 0, 0, 20, 50, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  ASSERT_EQ(Painted().size(), 1u);
  EXPECT_EQ(Painted()[0].Wnd, top);
  EXPECT_EQ(Painted()[0].Rect, Rect(20, 0, 80, 50));
}

TEST_F(WinResizeTest, PixelsNothingPaintedShowTheUnpaintedColourAlsoWhereATopLevelWindowGrew) {
  HWND top = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  Colors()[top] = RGB(0, 0, 255);
  HWND lazy = Child(top, 10, 10, 20, 20, WS_CHILD | WS_VISIBLE, 0, "QJPlain");
  Pump();
  // Pixels that no paint ever touched hold this colour; the parent's WS_CLIPCHILDREN keeps its
  // blue out of the child, which paints nothing.
  const uint32_t unpainted = PixelOfColor(Headless::kUnpaintedColor);
  EXPECT_EQ(At(top, 15, 15), unpainted) << "a child that paints nothing";
  EXPECT_EQ(At(top, 50, 50), 0x0000FFu);
  DestroyWindow(lazy);
  // With its colour removed the parent no longer fills, so blue at 50,50 afterwards can only be
  // kept pixels, and the strip x 100..150 gained by growing stays unpainted.
  Colors().erase(top);
  MoveWindow(top, 0, 0, 150, 100, TRUE);
  Pump();
  EXPECT_EQ(At(top, 50, 50), 0x0000FFu) << "kept";
  EXPECT_EQ(At(top, 120, 50), unpainted) << "gained";
}

TEST_F(WinResizeTest, AnOpenDeviceContextFollowsItsWindow) {
  HWND top = Top(0, 0, 300, 300);
  HWND c = Child(top, 0, 0, 50, 50, WS_CHILD | WS_VISIBLE, 0, "QJPlain");
  Pump();
  HDC dc = GetDC(c);
  // The DC was taken before the move, yet the fill lands at the child's new place 100,100: the
  // DC's origin follows the window.
  MoveWindow(c, 100, 100, 50, 50, FALSE);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  RECT r = Rect(0, 0, 10, 10);
  FillRect(dc, &r, green);
  ReleaseDC(c, dc);
  DeleteObject(green);
  EXPECT_EQ(At(top, 105, 105), 0x00FF00u);
  EXPECT_NE(At(top, 5, 5), 0x00FF00u);
  // Once released, the handle no longer maps to any window.
  EXPECT_EQ(WindowFromDC(dc), nullptr);
}

// A DC of the screen that only measures makes no screen-sized pixels; DCs that draw share them,
// and the last one released frees them.
TEST_F(WinPaintTest, TheScreensPixelsAreMadeToDrawAndFreedWithTheLastScreenDC) {
  {
    // This DC only measures text and matches colours; while it is open the screen surface exists
    // but holds no pixels.
    TMeasureDC measure;
    SIZE size{};
    GetTextExtentPoint32(measure.Handle(), "Wg", 2, &size);
    EXPECT_GT(size.cx, 0);
    EXPECT_EQ(GetNearestColor(measure.Handle(), RGB(1, 2, 3)), RGB(1, 2, 3));
    ASSERT_NE(Headless::OpenScreenSurface(), nullptr);
    EXPECT_TRUE(Headless::OpenScreenSurface()->Pixels.empty());
  }
  // Leaving the scope releases the measuring DC, and the screen surface goes with it.
  EXPECT_EQ(Headless::OpenScreenSurface(), nullptr);
  // Both DCs share the same pixels, so white drawn through the first can be read through the
  // second after the first is released.
  HDC first = GetDC(nullptr), second = GetDC(nullptr);
  RECT r = Rect(0, 0, 4, 4);
  FillRect(first, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(nullptr, first);
  EXPECT_EQ(GetPixel(second, 1, 1), RGB(255, 255, 255));
  ReleaseDC(nullptr, second);
  EXPECT_EQ(Headless::OpenScreenSurface(), nullptr);
}

TEST_F(WinPaintTest, AScreenDCNoneDrewOnReadsGreyAsABlitSource) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 2, 2);
  HGDIOBJ old = SelectObject(memory, bitmap);
  EXPECT_TRUE(BitBlt(memory, 0, 0, 2, 2, screen, 10, 10, SRCCOPY));
  // With nothing drawn on the screen, copying from it yields mid-grey.
  EXPECT_EQ(GetPixel(memory, 1, 1), RGB(128, 128, 128));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

}  // namespace
