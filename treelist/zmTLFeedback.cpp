// Drag feedback pictures of the tree list: the drop arrows and the pan picture.
#include "treelist/zmTLFeedback.h"

#include "platform/os/Gdi.h"
#include "platform/os/Windows.h"

namespace {

// The two arrows in a box an arrow wide and B + 1 high: pointing down at its top, up at its bottom.
TRect DownArrowBox() { return Rect(0, 0, FeedbackArrowBreadth, FeedbackArrowLength); }
TRect UpArrowBox(Integer B) { return Rect(0, B - FeedbackArrowLength, FeedbackArrowBreadth, B); }

}  // namespace

void PaintDropArrows(TBitmap* Bitmap, HDC Compatible, Integer Height, TColor Color) {
  Bitmap->SetSizeFor(Compatible, FeedbackArrowBreadth, Height + 1);
  TCanvas* canvas = Bitmap->GetCanvas();
  canvas->GetBrush()->SetColor(clWhite);
  canvas->FillRect(Rect(0, 0, FeedbackArrowBreadth, Height + 1));
  HDC dc = canvas->GetHandle();
  DrawFeedbackArrow(dc, fasAbove, DownArrowBox(), Color);
  DrawFeedbackArrow(dc, fasBelow, UpArrowBox(Height), Color);
}

HRGN DropArrowsRegion(Integer Height) {
  POINT down[FeedbackArrowPointCount], up[FeedbackArrowPointCount];
  FeedbackArrowPolygon(fasAbove, DownArrowBox(), down);
  FeedbackArrowPolygon(fasBelow, UpArrowBox(Height), up);
  HRGN region = OutlinedPolygonRegion(down, FeedbackArrowPointCount);
  HRGN lower = OutlinedPolygonRegion(up, FeedbackArrowPointCount);
  CombineRgn(region, region, lower, RGN_OR);
  DeleteObject(lower);
  return region;
}

void PaintPanPicture(TBitmap* Bitmap, bool Horz, bool Vert) {
  Bitmap->SetSize(zmPanPictureSize + 1, zmPanPictureSize + 1);
  TCanvas* canvas = Bitmap->GetCanvas();
  canvas->GetBrush()->SetColor(clWindow);
  canvas->FillRect(Rect(0, 0, zmPanPictureSize + 1, zmPanPictureSize + 1));
  canvas->GetPen()->SetColor(clWindowText);
  canvas->Ellipse(0, 0, zmPanPictureSize + 1, zmPanPictureSize + 1);
  canvas->GetBrush()->SetColor(clWindowText);
  HDC dc = canvas->GetHandle();
  Integer c = zmPanPictureSize / 2;
  auto arrow = [&](POINT A, POINT B, POINT C) {
    POINT points[3] = {A, B, C};
    Polygon(dc, points, 3);
  };
  if (Vert) {
    arrow({c - 4, 9}, {c + 4, 9}, {c, 4});
    arrow({c - 4, zmPanPictureSize - 9}, {c + 4, zmPanPictureSize - 9}, {c, zmPanPictureSize - 4});
  }
  if (Horz) {
    arrow({9, c - 4}, {9, c + 4}, {4, c});
    arrow({zmPanPictureSize - 9, c - 4}, {zmPanPictureSize - 9, c + 4}, {zmPanPictureSize - 4, c});
  }
  canvas->FillRect(Rect(c - 1, c - 1, c + 2, c + 2));
}
