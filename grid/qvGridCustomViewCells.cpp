// Layout cells: calculation, params, geometry, hit tests, the mouse states, custom drawing,
// hints, and the cell painter.
#include "grid/qvGridCustomViewCells.h"

#include "platform/rtl/Scopes.h"

// Lays out, tracks and paints single grid cells. A cell reads its params once per recalculation
// (alignment, view params, borders, text and the multi-line flags) and derives its bounds, content
// bounds and text metrics from them. Mouse input drives a normal/hot/pressed state whose changes
// trigger invalidation, mouse tracking and capture; a click fires when a pressed cell is released.
// The view-cell subclass routes control lookup, invalidation, hit test setup and hints through its
// owning view info. Each Paint call creates a painter that runs the custom-draw handlers, then
// background, text and borders, checking between steps that the cell still exists.
QJ_IMPLEMENT_CLASS(TqvCustomGridCellViewInfo)
QJ_IMPLEMENT_CLASS(TqvCustomGridViewCellViewInfo)
QJ_IMPLEMENT_CLASS(TqvCustomGridCellPainter)

namespace {

// Room kept between a cell's text and its content bounds on each side.
constexpr Integer kCellTextOffset = 2;

}  // namespace

// Any state other than hot or pressed maps to the normal button state.
TqvButtonState GridCellStateToButtonState(TqvGridCellState AState) {
  switch (AState) {
    case gcsHot: return qvbsHot;
    case gcsPressed: return qvbsPressed;
    case gcsNormal: break;
  }
  return qvbsNormal;
}

// ---------------------------------------------------------------------------------------------
// Cell: life, params and calculation

void TqvCustomGridCellViewInfo::BeforeDestruction() {
  // FDestroying is set first so overrides such as the view cell's Invalidate do nothing while
  // SetState below runs its hooks. Capture is released before the state reset, and the alive flag
  // is dropped last so tokens taken earlier report the cell as gone.
  FDestroying = true;
  SetMouseCapture(false);
  SetState(gcsNormal);
  FAlive.reset();
  inherited::BeforeDestruction();
}

TAliveToken TqvCustomGridCellViewInfo::AliveToken() {
  // The flag is created on first request, so cells never asked for a token hold none.
  if (!FAlive) FAlive = std::make_unique<TAliveFlag>();
  return FAlive->Token();
}

void TqvCustomGridCellViewInfo::EnsureParamsCalculated() {
  // The re-entry guard makes a nested call from inside CalculateParams return at once and read
  // whatever fields are filled so far. TFinally marks the params calculated even if
  // CalculateParams throws, so they are not retried until BeforeRecalculation clears the flag.
  if (FParamsCalculated || FCalculatingParams) return;
  TValueScope calculating(FCalculatingParams, true);
  TFinally calculated([this] { FParamsCalculated = true; });
  CalculateParams();
}

// CalculateWidth runs last, after the alignment, params, borders, text and multi-line fields it
// may read are filled.
void TqvCustomGridCellViewInfo::CalculateParams() {
  FAlignmentHorz = GetAlignmentHorz();
  FAlignmentVert = GetAlignmentVert();
  GetViewParams(FParams);
  FBorders = GetBorders();
  FText = GetText();
  FMultiLine = GetMultiLine();
  FMultiLinePainting = GetMultiLinePainting();
  SetWidth(CalculateWidth());
}

void TqvCustomGridCellViewInfo::BeforeRecalculation() { FParamsCalculated = false; }

// A width or height of -1 asks for the cell's own size. For example, Calculate(10, 20, -1, 18)
// keeps height 18 and takes the width from CalculateWidth. The cached content bounds are dropped
// because FBounds changed.
void TqvCustomGridCellViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  EnsureParamsCalculated();
  if (AWidth == -1) AWidth = CalculateWidth();
  if (AHeight == -1) AHeight = CalculateHeight();
  FBounds = Bounds(ALeft, ATop, AWidth, AHeight);
  FContentBoundsValid = false;
  AfterCalculateBounds();
  FCalculated = true;
}

void TqvCustomGridCellViewInfo::CalculateBounds(const TRect& R) { Calculate(R.Left, R.Top, R.Width(), R.Height()); }

// The arguments are read from FBounds before Calculate runs, so the cell keeps its current
// position and size while its params are read again.
void TqvCustomGridCellViewInfo::Recalculate() {
  BeforeRecalculation();
  CalculateBounds(FBounds);
  AfterRecalculation();
}

// Only the right edge moves; the left edge stays put.
void TqvCustomGridCellViewInfo::SetWidth(Integer AValue) {
  FBounds.Right = FBounds.Left + AValue;
  FContentBoundsValid = false;
}

// Cached content bounds move with the cell; an uncached value is later computed from the moved
// FBounds.
void TqvCustomGridCellViewInfo::Offset(Integer ADeltaX, Integer ADeltaY) {
  FBounds = qvOffsetRect(FBounds, ADeltaX, ADeltaY);
  if (FContentBoundsValid) FContentBounds = qvOffsetRect(FContentBounds, ADeltaX, ADeltaY);
}

// Resets the state, so a moved cell does not stay hot or pressed at its old spot.
void TqvCustomGridCellViewInfo::DoOffset(Integer ADeltaX, Integer ADeltaY) {
  Offset(ADeltaX, ADeltaY);
  SetState(gcsNormal);
  MouseLeave();
}

Integer TqvCustomGridCellViewInfo::CalculateCellHeight(TqvCustomGridViewInfo* AViewInfo,
                                                       TqvLookAndFeelPainterClass APainter) {
  EnsureParamsCalculated();
  // Multi-line cells measure their wrapped text inside the text area, while single-line cells use
  // only the font height.
  const Integer textHeight = FMultiLine ? GetTextHeight() : AViewInfo->GetFontHeight(FParams.Font);
  return GetCellHeight(textHeight, APainter);
}

// ---------------------------------------------------------------------------------------------
// Cell: geometry and text

TRect TqvCustomGridCellViewInfo::CalculateContentBounds() {
  // Each side shrinks only if that border is in FBorders. For example, bounds (0,0,100,20) with
  // left and bottom borders of width 1 give (1,0,100,19).
  return {FBounds.Left + GetActualBorderWidth(bLeft), FBounds.Top + GetActualBorderWidth(bTop),
          FBounds.Right - GetActualBorderWidth(bRight), FBounds.Bottom - GetActualBorderWidth(bBottom)};
}

// The cache is cleared by Calculate and SetWidth.
TRect TqvCustomGridCellViewInfo::GetContentBounds() {
  if (!FContentBoundsValid) {
    FContentBounds = CalculateContentBounds();
    FContentBoundsValid = true;
  }
  return FContentBounds;
}

Integer TqvCustomGridCellViewInfo::GetActualBorderWidth(TqvBorder ASide) {
  return (FBorders & qvBorder(ASide)) ? GetBorderWidth(ASide) : 0;
}

// Border rectangles lie outside the content bounds. The left and right ones stretch over any top
// and bottom borders to fill the corners. For example, content (1,1,99,19) with all borders of
// width 1 gives left (0,0,1,20) and top (1,0,99,1).
TRect TqvCustomGridCellViewInfo::GetBorderBounds(TqvBorder ASide) {
  const TRect c = GetContentBounds();
  const Integer width = GetBorderWidth(ASide);
  TRect r;
  switch (ASide) {
    case bLeft: r = {c.Left - width, c.Top, c.Left, c.Bottom}; break;
    case bTop: r = {c.Left, c.Top - width, c.Right, c.Top}; break;
    case bRight: r = {c.Right, c.Top, c.Right + width, c.Bottom}; break;
    case bBottom: r = {c.Left, c.Bottom, c.Right, c.Bottom + width}; break;
  }
  if (ASide == bLeft || ASide == bRight) {
    if (FBorders & qvBorder(bTop)) r.Top -= GetBorderWidth(bTop);
    if (FBorders & qvBorder(bBottom)) r.Bottom += GetBorderWidth(bBottom);
  }
  return r;
}

// The text area is the content deflated by kCellTextOffset on each side, so 100 pixels of content
// leave 96.
TRect TqvCustomGridCellViewInfo::GetTextAreaBounds() { return qvDeflatedRect(GetContentBounds(), kCellTextOffset); }

TqvTextFlags TqvCustomGridCellViewInfo::GetTextFlags(bool APainting) {
  // The tables are indexed by the alignment values, so their order must match the order of the
  // alignment enums.
  static constexpr TqvTextFlags kHorz[] = {tfLeft, tfRight, tfHCenter};
  static constexpr TqvTextFlags kVert[] = {tfTop, tfBottom, tfVCenter};
  TqvTextFlags flags = kHorz[FAlignmentHorz] | kVert[FAlignmentVert];
  // Measuring uses FMultiLine while painting uses FMultiLinePainting, so the two can differ.
  flags |= (APainting ? FMultiLinePainting : FMultiLine) ? tfWordBreak : tfSingleLine;
  if (GetShowEndEllipsis()) flags |= tfEndEllipsis;
  return flags;
}

// CalcTextRect resizes r to the text's extent within the text area's width, and its height is the
// result. Without a cell font, the canvas keeps whatever font it already holds.
Integer TqvCustomGridCellViewInfo::GetTextHeight() {
  EnsureParamsCalculated();
  TqvCanvas* canvas = GetCanvas();
  if (FParams.Font) canvas->SetFont(FParams.Font);
  TRect r = GetTextAreaBounds();
  canvas->CalcTextRect(FText, r, GetTextFlags(false));
  return r.Height();
}

Integer TqvCustomGridCellViewInfo::GetTextWidth() {
  EnsureParamsCalculated();
  TqvCanvas* canvas = GetCanvas();
  if (FParams.Font) canvas->SetFont(FParams.Font);
  return canvas->TextWidth(FText);
}

// The result is non-null only when the canvas wraps a TControlCanvas whose control is a
// TqvControl. Otherwise capture, tracking and invalidation do nothing.
TqvControl* TqvCustomGridCellViewInfo::GetControl() {
  auto* canvas = dynamic_cast<TControlCanvas*>(GetCanvas()->GetCanvas());
  return canvas ? As<TqvControl>(canvas->GetControl()) : nullptr;
}

TqvGridCellPainterClass TqvCustomGridCellViewInfo::GetPainterClass() {
  return &TqvCustomGridCellPainter::StaticClass();
}

// ---------------------------------------------------------------------------------------------
// Cell: hit tests, states and the mouse

bool TqvCustomGridCellViewInfo::IsOwnHitTest(TqvCustomGridHitTest* AHitTest) {
  // The match needs the exact hit test class (a subclass does not count) and a hit test pointing
  // back at this cell.
  return AHitTest && AHitTest->ClassType() == GetHitTestClass() && AHitTest->GetViewInfo() == this;
}

void TqvCustomGridCellViewInfo::InitHitTest(TqvCustomGridHitTest* AHitTest) { AHitTest->SetViewInfo(this); }

// Gives null for points outside the bounds, and MakeHitTest gives null when there is no hit test
// class.
TOwned<TqvCustomGridHitTest> TqvCustomGridCellViewInfo::GetHitTest(TPoint P) {
  return FBounds.Contains(P) ? MakeHitTest(P) : nullptr;
}

TOwned<TqvCustomGridHitTest> TqvCustomGridCellViewInfo::MakeHitTest(TPoint P) {
  TqvGridHitTestClass hitTestClass = GetHitTestClass();
  if (!hitTestClass) return nullptr;
  TOwned<TqvCustomGridHitTest> hitTest = TqvCustomGridHitTest::Make(hitTestClass, P);
  InitHitTest(hitTest.get());
  return hitTest;
}

bool TqvCustomGridCellViewInfo::HasMouseCapture() {
  TqvControl* control = GetControl();
  return control && control->GetMouseCaptureObject() == this;
}

void TqvCustomGridCellViewInfo::SetMouseCapture(bool AValue) {
  TqvControl* control = GetControl();
  // Capture changes only when it differs from the wanted value, so releasing never clears another
  // object's capture.
  if (control && AValue != HasMouseCapture()) control->SetMouseCaptureObject(AValue ? this : nullptr);
}

void TqvCustomGridCellViewInfo::CaptureLost() { SetState(gcsNormal); }

void TqvCustomGridCellViewInfo::MouseLeave() {
  // A hot cell that holds capture stays hot.
  if (FState == gcsHot && !HasMouseCapture()) SetState(gcsNormal);
}

void TqvCustomGridCellViewInfo::SetState(TqvGridCellState AValue) {
  // Setting the current state again runs no hooks.
  if (AValue == FState) return;
  BeforeStateChange();
  FState = AValue;
  StateChanged();
}

// Normal ends mouse tracking and hot starts it over FBounds; pressed leaves tracking as it is.
// Capture follows the pressed state only for cells that hold the mouse while pressed.
void TqvCustomGridCellViewInfo::StateChanged() {
  if (InvalidateOnStateChange()) Invalidate();
  if (FState == gcsNormal) {
    EndMouseTracking(this);
  } else if (FState == gcsHot) {
    if (TqvControl* control = GetControl()) BeginMouseTracking(control, FBounds, this);
  }
  if (!HoldsMouseWhilePressed()) return;
  if (FState == gcsPressed)
    SetMouseCapture(true);
  else if (FState == gcsNormal)
    SetMouseCapture(false);
}

void TqvCustomGridCellViewInfo::Invalidate() {
  if (TqvControl* control = GetControl()) control->InvalidateRect(FBounds, false);
}

// Without hot tracking the event is not handled. Non-left buttons are consumed with no state
// change. A drop-down button toggles between hot and pressed on each left press and stays put when
// normal; other cells become pressed.
bool TqvCustomGridCellViewInfo::MouseDown(TqvCustomGridHitTest*, TMouseButton AButton, TShiftState) {
  if (!GetHotTrack()) return false;
  if (AButton != mbLeft) return true;
  if (!IsDropDownButton())
    SetState(gcsPressed);
  else if (FState == gcsHot)
    SetState(gcsPressed);
  else if (FState == gcsPressed)
    SetState(gcsHot);
  return true;
}

// A pressed drop-down ignores moves and keeps its pressed look. Otherwise, a captured cell shows
// pressed while the pointer is over it and hot when dragged off; an uncaptured cell shows hot or
// normal.
bool TqvCustomGridCellViewInfo::MouseMove(TqvCustomGridHitTest* AHitTest, TShiftState) {
  if (!GetHotTrack()) return false;
  if (IsDropDownButton()) {
    if (FState == gcsPressed) return false;
    SetState(gcsHot);
    return true;
  }
  const bool captured = HasMouseCapture();
  if (IsOwnHitTest(AHitTest))
    SetState(captured ? gcsPressed : gcsHot);
  else
    SetState(captured ? gcsHot : gcsNormal);
  return true;
}

// Click may rebuild the layout and free the cell: nothing of it is touched afterwards.
bool TqvCustomGridCellViewInfo::MouseUp(TqvCustomGridHitTest*, TMouseButton, TShiftState) {
  // wasPressed is read before SetState resets the state and possibly releases capture. A click
  // needs a press followed by a release.
  if (!GetHotTrack() || IsDropDownButton()) return false;
  const bool wasPressed = FState == gcsPressed;
  SetState(gcsNormal);
  if (!wasPressed) return false;
  Click();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Cell: custom drawing and painting

void TqvCustomGridCellViewInfo::BeforeCustomDraw(TqvCanvas* ACanvas) {
  // The canvas is primed with the cell's params so a handler starts from them; AfterCustomDraw
  // reads back what the handler changed.
  ACanvas->SetBrushColor(FParams.Color);
  if (FParams.Font) ACanvas->SetFont(FParams.Font);
  ACanvas->GetFont()->SetColor(FParams.TextColor);
}

void TqvCustomGridCellViewInfo::AfterCustomDraw(TqvCanvas* ACanvas) {
  FParams.Color = ACanvas->GetBrush()->GetColor();
  FParams.Font = ACanvas->GetFont();
  FParams.TextColor = ACanvas->GetFont()->GetColor();
}

// A handler that freed the cell (its view) counts as having done the drawing.
bool TqvCustomGridCellViewInfo::RunCustomDraw(TqvCanvas* ACanvas,
                                              bool (TqvCustomGridCellViewInfo::*AHandler)(TqvCanvas*)) {
  // The token is taken before the handler runs. If the handler drew the cell (done), its canvas
  // changes are not read back into the params.
  BeforeCustomDraw(ACanvas);
  TAliveToken alive = AliveToken();
  const bool done = (this->*AHandler)(ACanvas);
  if (!alive) return true;
  if (!done) AfterCustomDraw(ACanvas);
  return done;
}

bool TqvCustomGridCellViewInfo::DoCustomDraw(TqvCanvas* ACanvas) {
  return HasCustomDraw() && RunCustomDraw(ACanvas, &TqvCustomGridCellViewInfo::CustomDraw);
}

bool TqvCustomGridCellViewInfo::DoCustomDrawBackground(TqvCanvas* ACanvas) {
  return HasCustomDrawBackground() && RunCustomDraw(ACanvas, &TqvCustomGridCellViewInfo::CustomDrawBackground);
}

void TqvCustomGridCellViewInfo::Paint(TqvCanvas* ACanvas) {
  if (!GetVisible()) return;
  TqvGridCellPainterClass painterClass = GetPainterClass();
  if (!painterClass) return;
  // The painter is owned locally and freed when Paint returns; a null ACanvas falls back to the
  // cell's own canvas.
  TOwned<TqvCustomGridCellPainter> painter(painterClass->Create(ACanvas ? ACanvas : GetCanvas(), this));
  painter->Paint();
}

// ---------------------------------------------------------------------------------------------
// View cell

TqvCustomGridViewCellViewInfo::~TqvCustomGridViewCellViewInfo() { FViewInfo->UnwatchCell(this); }

// The control comes from the view info's site, not from the canvas.
TqvControl* TqvCustomGridViewCellViewInfo::GetControl() { return FViewInfo->GetSite(); }

// If the mouse lies inside the new bounds, a synthetic MouseMove with a fresh hit test brings the
// hot state in line with the pointer without any real movement.
void TqvCustomGridViewCellViewInfo::AfterCalculateBounds() {
  inherited::AfterCalculateBounds();
  if (!NeedsHotTrackCheck() || !GetHotTrack()) return;
  const TPoint mouse = FViewInfo->GetMousePos();
  if (!GetBounds().Contains(mouse)) return;
  TOwned<TqvCustomGridHitTest> hitTest = TqvCustomGridHitTest::Make(GetHitTestClass(), mouse);
  InitHitTest(hitTest.get());
  MouseMove(hitTest.get(), 0);
}

bool TqvCustomGridViewCellViewInfo::IsOwnHitTest(TqvCustomGridHitTest* AHitTest) {
  if (!inherited::IsOwnHitTest(AHitTest)) return false;
  auto* viewHitTest = As<TqvCustomGridViewHitTest>(AHitTest);
  // Hit tests that are not view hit tests pass; view hit tests must also name this cell's grid
  // view.
  return !viewHitTest || viewHitTest->GetGridView() == GetGridView();
}

void TqvCustomGridViewCellViewInfo::InitHitTest(TqvCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  FViewInfo->InitHitTest(AHitTest);
}

// Skipped while the cell is being destroyed; otherwise the grid view repaints the cell's bounds.
void TqvCustomGridViewCellViewInfo::Invalidate() {
  if (IsDestroying()) return;
  EnsureParamsCalculated();
  GetGridView()->InvalidateRect(GetBounds());
}

// On each move the hint is shown when NeedsHint fills in text, a rectangle and the multi-line
// flag, and hidden otherwise.
bool TqvCustomGridViewCellViewInfo::MouseMove(TqvCustomGridHitTest* AHitTest, TShiftState AShift) {
  const bool result = inherited::MouseMove(AHitTest, AShift);
  if (!HasHint()) return result;
  String text;
  TRect textRect;
  bool multiLine = false;
  if (NeedsHint(AHitTest->GetPos(), text, textRect, multiLine))
    GetController()->ShowHint(GetHintBounds(), textRect, GetCalculatedParams().Font, multiLine, text);
  else
    GetController()->HideHint();
  return result;
}

// ---------------------------------------------------------------------------------------------
// Cell painter

bool TqvCustomGridCellPainter::CanPaint() { return FCanvas->RectVisible(FViewInfo->GetBounds()); }

// Cells outside the canvas's visible region are skipped. AfterPaint runs only if DoPaint left the
// cell alive. Cutting the bounds out of the clip region keeps later painting from drawing over the
// cell.
void TqvCustomGridCellPainter::Paint() {
  if (!CanPaint()) return;
  BeforePaint();
  DoPaint();
  if (!IsViewInfoAlive()) return;
  AfterPaint();
  if (ExcludeFromClipRect()) FCanvas->ExcludeClipRect(FViewInfo->GetBounds());
}

// The params are saved and restored, so changes taken from a custom draw last only for this paint;
// the restore is skipped if the cell was freed. Borders are drawn even when the custom draw did
// the content.
void TqvCustomGridCellPainter::DoPaint() {
  TqvViewParams saved;
  FViewInfo->GetParams(saved);
  {
    TFinally restore([&] {
      if (IsViewInfoAlive()) FViewInfo->SetParams(saved);
    });
    if (!FViewInfo->DoCustomDraw(FCanvas)) DrawContent();
  }
  if (IsViewInfoAlive()) DrawBorders();
}

void TqvCustomGridCellPainter::DrawContent() {
  // Text is drawn over the background unless the background handler freed the cell.
  if (!FViewInfo->DoCustomDrawBackground(FCanvas)) DrawBackground();
  if (IsViewInfoAlive()) DrawText();
}

bool TqvCustomGridCellPainter::DrawBackgroundBitmapRect(TqvCanvas* ACanvas, const TRect& R) {
  TBitmap* bitmap = FViewInfo->GetBackgroundBitmap();
  if (!bitmap) return false;
  ACanvas->FillRectWithBitmap(R, bitmap);
  return true;
}

// Only the content area is filled; the borders are painted on their own by DrawBorders.
void TqvCustomGridCellPainter::DrawBackground() {
  const TRect content = FViewInfo->GetContentBounds();
  if (DrawBackgroundBitmapRect(FCanvas, content)) return;
  FCanvas->SetBrushColor(FViewInfo->GetCalculatedParams().Color);
  FCanvas->FillRect(content);
}

void TqvCustomGridCellPainter::DrawBorder(TqvBorder ASide) {
  FCanvas->SetBrushColor(FViewInfo->GetBorderColor(ASide));
  FCanvas->FillRect(FViewInfo->GetBorderBounds(ASide));
}

void TqvCustomGridCellPainter::DrawBorders() {
  const TqvBorders borders = FViewInfo->GetCalculatedBorders();
  // Sides are drawn left, top, right, bottom; the left and right ones cover the corners.
  for (TqvBorder side : {bLeft, bTop, bRight, bBottom})
    if (borders & qvBorder(side)) DrawBorder(side);
}

void TqvCustomGridCellPainter::DrawText() {
  const String& text = FViewInfo->GetCalculatedText();
  // Empty text leaves the canvas untouched.
  if (text.empty()) return;
  const TqvViewParams& params = FViewInfo->GetCalculatedParams();
  if (params.Font) FCanvas->SetFont(params.Font);
  FCanvas->GetFont()->SetColor(params.TextColor);
  // A clear brush lets the text go over the background without filling behind it; the solid style
  // is set again afterwards.
  FCanvas->GetBrush()->SetStyle(bsClear);
  FCanvas->DrawText(text, FViewInfo->GetTextAreaBounds(), FViewInfo->GetTextFlags(true), true);
  FCanvas->GetBrush()->SetStyle(bsSolid);
}
