// Drag feedback pictures of the tree list: the drop arrows and the pan picture.
#include "treelist/zmTLFeedback.h"

#include "platform/os/Gdi.h"
#include "platform/os/Windows.h"

namespace {

// A down arrow at the top and an up arrow at the bottom of a box an arrow wide and B + 1 high.
TFeedbackArrowPair DropArrows(Integer B) {
  return {fasAbove, Rect(0, 0, FeedbackArrowBreadth, FeedbackArrowLength), fasBelow,
          Rect(0, B - FeedbackArrowLength, FeedbackArrowBreadth, B)};
}

}  // namespace

void PaintDropArrows(TBitmap* Bitmap, HDC Compatible, Integer Height, TColor Color) {
  PaintFeedbackArrows(Bitmap, Compatible, FeedbackArrowBreadth, Height + 1, DropArrows(Height), Color);
}

HRGN DropArrowsRegion(Integer Height) { return FeedbackArrowsRegion(DropArrows(Height)); }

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
