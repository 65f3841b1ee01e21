// Drag feedback pictures of the tree list; they show in the platform's feedback windows.
#pragma once

#include "platform/forms/FeedbackWindow.h"

// The drop arrows' picture: a down arrow at the top and an up arrow at the bottom of an
// 11 x Height box, outlined in black and filled with Color, with the region that shapes a window
// to them. The picture takes Compatible's resolution, so on a high-DPI screen the arrows' slopes
// step by one device pixel.
void PaintDropArrows(TBitmap* Bitmap, HDC Compatible, Integer Height, TColor Color = clLime);
HRGN DropArrowsRegion(Integer Height);

// The pan picture: a circle with an arrow for every way the view can move (its window is shaped
// by an ellipse of the picture's size).
constexpr Integer zmPanPictureSize = 32;
void PaintPanPicture(TBitmap* Bitmap, bool Horz, bool Vert);
