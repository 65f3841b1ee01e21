// Drag feedback popups and insert arrows.
#include "platform/forms/FeedbackWindow.h"

#include <algorithm>
#include <initializer_list>

#include "platform/os/Gdi.h"
#include "platform/os/Windows.h"

QJ_IMPLEMENT_CLASS(TFeedbackWindow)

TFeedbackWindow::TFeedbackWindow(TComponent* AOwner)
    : TCustomControl(AOwner), FBitmap(MakeOwned<TBitmap>()) {
  // The window stays hidden until ShowBitmap or ShowRect places it.
  SetVisible(false);
}

TFeedbackWindow::~TFeedbackWindow() = default;

void TFeedbackWindow::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // The style set is replaced. A bare popup has no caption or border. WS_EX_TOOLWINDOW keeps it
  // off the taskbar, and it has no owner window.
  Params.Style = WS_POPUP;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;
  Params.WndParent = nullptr;
}

void TFeedbackWindow::Place(const TRect& ScreenRect) {
  SetBounds(ScreenRect.Left, ScreenRect.Top, ScreenRect.Width(), ScreenRect.Height());
  // SetBounds keeps the control's own bounds in step. SetWindowPos makes the window topmost and
  // shows it without activation, so the focus stays where the drag began.
  SetWindowPos(GetHandle(), HWND_TOPMOST, ScreenRect.Left, ScreenRect.Top, ScreenRect.Width(), ScreenRect.Height(),
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  FShown = true;
  Invalidate();
}

void TFeedbackWindow::ShowBitmap(TBitmap* Bitmap, TPoint ScreenPos, HRGN Region) {
  // The picture is copied, so the caller keeps its own bitmap.
  FBitmap->Assign(Bitmap);
  SetColor(clNone);
  // SetWindowRgn needs a window. FALSE skips the redraw because Place invalidates anyway.
  HandleNeeded();
  SetWindowRgn(GetHandle(), Region, FALSE);
  Place(Bounds(ScreenPos.X, ScreenPos.Y, FBitmap->GetWidth(), FBitmap->GetHeight()));
}

void TFeedbackWindow::ShowRect(const TRect& ScreenRect, TColor Color) {
  // An empty bitmap is what makes Paint fill with the colour.
  FBitmap->SetSize(0, 0);
  SetColor(Color);
  HandleNeeded();
  // A null region removes any shape left from an earlier ShowBitmap.
  SetWindowRgn(GetHandle(), nullptr, FALSE);
  Place(ScreenRect);
}

void TFeedbackWindow::MoveTo(TPoint ScreenPos) {
  // Feedback that is not shown is not moved.
  if (!FShown) return;
  // SWP_NOSIZE keeps the size; SetBounds then records the new position.
  SetWindowPos(GetHandle(), HWND_TOPMOST, ScreenPos.X, ScreenPos.Y, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetBounds(ScreenPos.X, ScreenPos.Y, GetWidth(), GetHeight());
}

void TFeedbackWindow::HideFeedback() {
  if (!FShown) return;
  FShown = false;
  if (HandleAllocated()) ShowWindow(GetHandle(), SW_HIDE);
  SetVisible(false);
}

void TFeedbackWindow::Paint() {
  TCanvas* canvas = GetCanvas();
  // A bitmap wider than 0 selects picture mode; otherwise the window is a plain rectangle.
  if (FBitmap->GetWidth() > 0) {
    canvas->Draw(0, 0, FBitmap.get());
    return;
  }
  canvas->GetBrush()->SetColor(GetColor());
  canvas->FillRect(GetClientRect());
}

void TFeedbackWindow::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    // HTTRANSPARENT hands the mouse to the window underneath, so the drop target below the
    // feedback still gets hit tests. MA_NOACTIVATE keeps a click from activating the popup.
    Message.Result = HTTRANSPARENT;
    return;
  }
  if (Message.Msg == WM_MOUSEACTIVATE) {
    Message.Result = MA_NOACTIVATE;
    return;
  }
  inherited::Dispatch(Message);
}

void FeedbackArrowPolygon(TFeedbackArrowSide Side, const TRect& R, POINT (&Points)[FeedbackArrowPointCount]) {
  const Integer L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  auto set = [&Points](std::initializer_list<POINT> AList) { std::copy(AList.begin(), AList.end(), Points); };
  switch (Side) {
    case fasAbove:
      set({{L + 3, T}, {Rt - 4, T}, {Rt - 4, T + 3}, {Rt - 1, T + 3}, {L + 5, B - 1}, {L, T + 3}, {L + 3, T + 3}});
      return;
    case fasLeft:
      set({{L + 3, T}, {L + 3, T + 3}, {L, T + 3}, {L, B - 4}, {L + 3, B - 4}, {L + 3, B - 1}, {Rt - 1, T + 5}});
      return;
    case fasRight:
      set({{Rt - 4, T}, {Rt - 4, T + 3}, {Rt - 1, T + 3}, {Rt - 1, B - 4}, {Rt - 4, B - 4}, {Rt - 4, B - 1}, {L, T + 5}});
      return;
    case fasBelow:
      set({{L + 3, B - 1}, {Rt - 4, B - 1}, {Rt - 4, B - 4}, {Rt - 1, B - 4}, {L + 5, T}, {L, B - 4}, {L + 3, B - 4}});
      return;
  }
}

namespace {

// The arrow above its place in pieces that are convex, in units of the arrow's breadth (U, left
// to right) and length (V, top down): the outline's shaft and head, then the fill's.
struct TArrowPiece {
  // Count is the number of Points in use: 3 for a head, 4 for a shaft.
  int Count;
  POINT Points[4];
  // True for the black outline pieces, false for the pieces filled with Fill.
  bool Outline;
};
// The outline pieces come first and the smaller fill pieces inside them are drawn over them. The
// black that stays is a one-unit border, for example fill shaft 4..6 within outline shaft 3..7.
constexpr TArrowPiece kArrowPieces[] = {
    {4, {{3, 0}, {7, 0}, {7, 3}, {3, 3}}, true},
    {3, {{0, 3}, {10, 3}, {5, 8}}, true},
    {4, {{4, 1}, {6, 1}, {6, 3}, {4, 3}}, false},
    {3, {{2, 4}, {8, 4}, {5, 7}}, false},
};

// A point of the arrow above its place turned to Side's arrow in R.
TPoint ArrowPoint(TFeedbackArrowSide Side, const TRect& R, POINT P) {
  switch (Side) {
    // The arrows above and below keep U across; below mirrors V from the bottom edge. Left and
    // right swap U and V, with V counted from the left or right edge. Example: the tip (5,8) for
    // fasLeft in R at 0,0 lands at (8,5).
    case fasAbove: return {R.Left + P.X, R.Top + P.Y};
    case fasBelow: return {R.Left + P.X, R.Bottom - 1 - P.Y};
    case fasLeft: return {R.Left + P.Y, R.Top + P.X};
    case fasRight: return {R.Right - 1 - P.Y, R.Top + P.X};
  }
  // A value that is not one of the four sides maps to the origin.
  return {};
}

}  // namespace

void DrawFeedbackArrow(HDC DC, TFeedbackArrowSide Side, const TRect& R, TColor Fill) {
  TDeviceGlyphScope glyph(DC, R);
  for (const TArrowPiece& piece : kArrowPieces) {
    TPoint points[4];
    for (int i = 0; i < piece.Count; ++i) points[i] = ArrowPoint(Side, R, piece.Points[i]);
    // Pieces are painted in table order; that order is what keeps the fill inside the black
    // border.
    glyph.ConvexPolygon(points, piece.Count, piece.Outline ? RGB(0, 0, 0) : ColorToRGB(Fill));
  }
}

HRGN OutlinedPolygonRegion(const POINT* Points, int Count) {
  // The union of the polygon and copies shifted right, down and diagonally covers the extra right
  // and bottom pixel that Polygon's pen draws. Each temporary region is deleted, and the caller
  // owns the result.
  HRGN region = CreatePolygonRgn(Points, Count, WINDING);
  for (POINT shift : {POINT{1, 0}, POINT{0, 1}, POINT{1, 1}}) {
    HRGN moved = CreatePolygonRgn(Points, Count, WINDING);
    OffsetRgn(moved, shift.X, shift.Y);
    CombineRgn(region, region, moved, RGN_OR);
    DeleteObject(moved);
  }
  return region;
}

void PaintFeedbackArrows(TBitmap* Picture, HDC Compatible, Integer Width, Integer Height, const TFeedbackArrowPair& Pair,
                         TColor Fill) {
  Picture->SetSizeFor(Compatible, Width, Height);
  TCanvas* canvas = Picture->GetCanvas();
  // White is the background the arrows are drawn on.
  canvas->GetBrush()->SetColor(clWhite);
  canvas->FillRect(Rect(0, 0, Width, Height));
  DrawFeedbackArrow(canvas->GetHandle(), Pair.FirstSide, Pair.FirstBox, Fill);
  DrawFeedbackArrow(canvas->GetHandle(), Pair.SecondSide, Pair.SecondBox, Fill);
}

HRGN FeedbackArrowsRegion(const TFeedbackArrowPair& Pair) {
  POINT first[FeedbackArrowPointCount], second[FeedbackArrowPointCount];
  FeedbackArrowPolygon(Pair.FirstSide, Pair.FirstBox, first);
  FeedbackArrowPolygon(Pair.SecondSide, Pair.SecondBox, second);
  HRGN region = OutlinedPolygonRegion(first, FeedbackArrowPointCount);
  HRGN other = OutlinedPolygonRegion(second, FeedbackArrowPointCount);
  // Both arrows become one region; the second is freed and the first is returned to the caller.
  CombineRgn(region, region, other, RGN_OR);
  DeleteObject(other);
  return region;
}
