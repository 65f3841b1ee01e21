// Drag feedback: borderless, input-transparent popups over the screen (a sizing line, insert
// arrows, a dragged picture, a pan window). They never draw on other windows, so nothing has to
// be restored when they go.
#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/Graphics.h"

class TFeedbackWindow : public TCustomControl {
  QJ_CLASS(TFeedbackWindow, TCustomControl)
 public:
  explicit TFeedbackWindow(TComponent* AOwner);
  ~TFeedbackWindow() override;

  // Shows a copy of Bitmap with its top-left corner at ScreenPos, shaped by Region when given
  // (the window takes the region; client coordinates).
  void ShowBitmap(TBitmap* Bitmap, TPoint ScreenPos, HRGN Region = nullptr);
  // Shows a plain rectangle (a sizing line) in Color.
  void ShowRect(const TRect& ScreenRect, TColor Color);
  // Moves the shown feedback.
  void MoveTo(TPoint ScreenPos);
  void HideFeedback();
  bool IsShown() const { return FShown; }
  TBitmap* GetBitmap() const { return FBitmap.get(); }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;

 private:
  void Place(const TRect& ScreenRect);

  TOwned<TBitmap> FBitmap;
  bool FShown = false;
};

// Where an insert arrow stands beside the insertion place, and so where it points: left of it
// pointing right, above it pointing down, right of it pointing left, below it pointing up.
enum TFeedbackArrowSide { fasLeft, fasAbove, fasRight, fasBelow };

constexpr Integer FeedbackArrowLength = 9;
constexpr Integer FeedbackArrowBreadth = 11;
constexpr int FeedbackArrowPointCount = 7;

// The arrow's outline inside R (FeedbackArrowBreadth wide and FeedbackArrowLength tall for the
// arrows above and below, the other way round for the arrows beside).
void FeedbackArrowPolygon(TFeedbackArrowSide Side, const TRect& R, POINT (&Points)[FeedbackArrowPointCount]);
// The arrow of FeedbackArrowPolygon drawn in R on DC, filled with Fill and outlined in black, as
// Polygon draws it; on a high-DPI surface at its device pixels, so its slopes step by one of them.
void DrawFeedbackArrow(HDC DC, TFeedbackArrowSide Side, const TRect& R, TColor Fill);
// A polygon's region with its outline: the filled area grown by the pen's right and bottom pixel.
HRGN OutlinedPolygonRegion(const POINT* Points, int Count);

// A pair of insert arrows on either side of one place, each in its box of a feedback picture.
struct TFeedbackArrowPair {
  TFeedbackArrowSide FirstSide;
  TRect FirstBox;
  TFeedbackArrowSide SecondSide;
  TRect SecondBox;
};
// The pair drawn on white into Picture, made Width x Height at Compatible's resolution, and the
// region that shapes a window to the pair.
void PaintFeedbackArrows(TBitmap* Picture, HDC Compatible, Integer Width, Integer Height, const TFeedbackArrowPair& Pair,
                         TColor Fill);
HRGN FeedbackArrowsRegion(const TFeedbackArrowPair& Pair);
