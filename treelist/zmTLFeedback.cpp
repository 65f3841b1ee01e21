// Drag feedback pictures of the tree list: the drop arrows and the pan picture.
#include "treelist/zmTLFeedback.h"

#include "platform/os/Gdi.h"
#include "platform/os/Windows.h"

namespace {

// The two arrows: pointing down at the top, up at the bottom of an arrow-wide box of B + 1.
void DropArrowPolygons(Integer B, POINT (&Down)[FeedbackArrowPointCount], POINT (&Up)[FeedbackArrowPointCount]) {
  FeedbackArrowPolygon(fasAbove, Rect(0, 0, FeedbackArrowBreadth, FeedbackArrowLength), Down);
  FeedbackArrowPolygon(fasBelow, Rect(0, B - FeedbackArrowLength, FeedbackArrowBreadth, B), Up);
}

}  // namespace

void PaintDropArrows(TBitmap* Bitmap, Integer Height, TColor Color) {
  Bitmap->SetSize(FeedbackArrowBreadth, Height + 1);
  TCanvas* canvas = Bitmap->GetCanvas();
  canvas->GetBrush()->SetColor(clWhite);
  canvas->FillRect(Rect(0, 0, FeedbackArrowBreadth, Height + 1));
  POINT down[FeedbackArrowPointCount], up[FeedbackArrowPointCount];
  DropArrowPolygons(Height, down, up);
  canvas->GetBrush()->SetColor(Color);
  canvas->GetPen()->SetColor(clBlack);
  HDC dc = canvas->GetHandle();
  Polygon(dc, down, FeedbackArrowPointCount);
  Polygon(dc, up, FeedbackArrowPointCount);
}

HRGN DropArrowsRegion(Integer Height) {
  POINT down[FeedbackArrowPointCount], up[FeedbackArrowPointCount];
  DropArrowPolygons(Height, down, up);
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
