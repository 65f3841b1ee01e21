// The library's scroll bar.
#include "lookandfeel/qvScrollBar.h"

#include <algorithm>

#include "lookandfeel/zmThemeManager.h"
#include "platform/forms/ExtCtrls.h"

QJ_IMPLEMENT_CLASS(TqvScrollBar)

const TResourceString SScrollBarRange = {61050, "Scrollbar property out of range"};

namespace {

// Sets only the width of a new bar; its height comes from SM_CYHSCROLL.
constexpr Integer kDefaultWidth = 121;
constexpr Integer kMaxStep = 32767;

// Keeps a step between 1 and kMaxStep: 0 or any negative value becomes 1, and 40000 becomes 32767.
TScrollBarInc ClampStep(Integer Value) { return static_cast<TScrollBarInc>(std::clamp(Value, 1, kMaxStep)); }

}  // namespace

// The cx value is the width of a vertical bar and the cy value is the height of a horizontal one.
TSize GetScrollBarSize() { return {GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)}; }

// ---------------------------------------------------------------------------------------------
// Construction

TqvScrollBar::TqvScrollBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = csCaptureMouse | csFramed | csOpaque;
  FLookAndFeel = MakeOwned<TqvLookAndFeel>(this);
  FLookAndFeel->OnChanged = [this](TqvLookAndFeel* Sender, TqvLookAndFeelValues Values) {
    LookAndFeelChanged(Sender, Values);
  };
  FBitmap = MakeOwned<TBitmap>();
  FBitmap->SetPixelFormat(pfDevice);
  FBitmapCanvas = MakeOwned<TqvCanvas>(FBitmap->GetCanvas());
  FThemeChangedNotificator = MakeOwned<TzmThemeChangedNotificator>();
  FThemeChangedNotificator->OnThemeChanged = [this] { ThemeChanged(); };
  // The timer is created disabled. TimerHandler shortens the interval to RepeatInterval after the
  // first tick, and StartRepeat restores FirstRepeatInterval.
  FTimer = MakeOwned<TTimer>(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(FirstRepeatInterval);
  FTimer->SetOnTimer([this](TObject* Sender) { TimerHandler(Sender); });
  // Inside the constructor this call runs this class's override, which also sizes the buffer.
  SetBounds(GetLeft(), GetTop(), kDefaultWidth, GetSystemMetrics(SM_CYHSCROLL));
  // The minimum thumb size must be known before the final CalculateRects, which places the thumb.
  CalculateMinThumbnailSize();
  CalculateRects();
}

TqvScrollBar::~TqvScrollBar() = default;

void TqvScrollBar::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A zero or negative size leaves the buffer and all part rectangles as they were.
  if (GetWidth() <= 0 || GetHeight() <= 0) return;
  ResizeBitmap();
  CalculateRects();
}

// A bar too long for an off-screen bitmap paints straight onto its window.
void TqvScrollBar::ResizeBitmap() {
  try {
    FBitmap->SetSize(GetWidth(), GetHeight());
    FBuffered = true;
  } catch (const EInvalidGraphic&) {
    FBitmap->SetSize(0, 0);
    FBuffered = false;
  }
}

// ---------------------------------------------------------------------------------------------
// Model

void TqvScrollBar::SetScrollParams(Integer AMin, Integer AMax, Integer APosition, Integer APageSize, bool ARedraw) {
  // The call raises an error when AMax is below AMin or below APageSize. The position is then
  // clamped to [AMin, AMax], not to AMax - APageSize + 1: with min 0, max 100 and position 150,
  // the result is 100.
  if (AMax < AMin || AMax < APageSize) RaiseResourceError<EInvalidOperation>(&SScrollBarRange);
  bool redraw = ARedraw && HandleAllocated();
  APosition = std::clamp(APosition, AMin, AMax);
  if (AMin == FMin && AMax == FMax && APageSize == FPageSize && APosition == FPosition) {
    redraw = false;
  } else {
    FMin = AMin;
    FMax = AMax;
    FPageSize = APageSize;
  }
  // The redraw waits for the paint of the loop, so several settings in a row paint once.
  if (APosition == FPosition) {
    CalculateThumbnailRect();
    if (redraw) Invalidate();
    return;
  }
  SetEnabled(true);
  FPosition = APosition;
  CalculateThumbnailRect();
  if (redraw) Invalidate();
  // The change is reported only after FPosition and the thumb rectangle are updated.
  Change();
}

void TqvScrollBar::SetKind(TScrollBarKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  // While loading, the stored bounds are kept as they are. Otherwise width and height swap, so a W
  // by H bar becomes H by W.
  if (HasState(csLoading))
    CalculateRects();
  else
    SetBounds(GetLeft(), GetTop(), GetHeight(), GetWidth());
  Invalidate();
}

void TqvScrollBar::SetSmallChange(Integer Value) { FSmallChange = ClampStep(Value); }

void TqvScrollBar::SetLargeChange(Integer Value) { FLargeChange = ClampStep(Value); }

void TqvScrollBar::SetLookAndFeel(TqvLookAndFeel* Value) { FLookAndFeel->Assign(Value); }

void TqvScrollBar::Change() {
  inherited::Changed();
  if (OnChange) OnChange(this);
}

void TqvScrollBar::Scroll(TScrollCode ScrollCode, Integer& ScrollPos) {
  // A handler may rewrite ScrollPos; DoScroll clamps the rewritten value again.
  if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

// Works out a target position, clamps it, lets OnScroll change it, then clamps again. Example: at
// FMin 0 with FPosition 0, scLineUp gives -1, which clamps to 0; that equals FPosition, so nothing
// happens. For scTrack and scPosition the target starts at FPosition, which the drag code has
// already moved.
void TqvScrollBar::DoScroll(TScrollCode ScrollCode) {
  Integer p = FPosition;
  switch (ScrollCode) {
    case scLineUp: p -= FSmallChange; break;
    case scLineDown: p += FSmallChange; break;
    case scPageUp: p -= FLargeChange; break;
    case scPageDown: p += FLargeChange; break;
    case scTop: p = FMin; break;
    case scBottom: p = FMax; break;
    default: break;
  }
  p = std::clamp(p, FMin, FMax);
  // The OnScroll handler may destroy the control, so the token is checked before any member is
  // touched again.
  TAliveToken alive = AliveToken();
  Scroll(ScrollCode, p);
  if (!alive) return;
  p = std::clamp(p, FMin, FMax);
  if (p == FPosition) return;
  // Tracking sets FPosition and repaints directly, with no SetScrollParams call, so OnChange does
  // not fire during a drag.
  if (ScrollCode == scTrack) {
    FPosition = p;
    Repaint();
  } else {
    SetScrollParams(FMin, FMax, p, FPageSize);
  }
}

void TqvScrollBar::ScrollByPart(TqvScrollBarPart APart) {
  switch (APart) {
    case spFirstArrow: DoScroll(scLineUp); break;
    case spSecondArrow: DoScroll(scLineDown); break;
    case spThumb: DoScroll(scTrack); break;
    case spFirstPage: DoScroll(scPageUp); break;
    case spSecondPage: DoScroll(scPageDown); break;
    case spNone: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Geometry

void TqvScrollBar::CalculateRects() {
  const Integer w = GetWidth(), h = GetHeight();
  if (IsHorizontal()) {
    const Integer arrow = std::min(GetSystemMetrics(SM_CYHSCROLL), w / 2);
    FFirstArrowRect = Rect(0, 0, arrow, h);
    FSecondArrowRect = Rect(w - arrow, 0, w, h);
  } else {
    const Integer arrow = std::min(GetSystemMetrics(SM_CXVSCROLL), h / 2);
    FFirstArrowRect = Rect(0, 0, w, arrow);
    FSecondArrowRect = Rect(0, h - arrow, w, h);
  }
  CalculateThumbnailRect();
}

Integer TqvScrollBar::TrackStart() const { return IsHorizontal() ? FFirstArrowRect.Right : FFirstArrowRect.Bottom; }

Integer TqvScrollBar::TrackLength() const {
  return IsHorizontal() ? FSecondArrowRect.Left - FFirstArrowRect.Right : FSecondArrowRect.Top - FFirstArrowRect.Bottom;
}

Integer TqvScrollBar::ThumbnailStart() const { return IsHorizontal() ? FThumbnailRect.Left : FThumbnailRect.Top; }

Integer TqvScrollBar::ThumbnailLength() const {
  return IsHorizontal() ? FThumbnailRect.Width() : FThumbnailRect.Height();
}

// The thumb's offset never leaves the track: a page that covers the whole range, or more,
// leaves the thumb at the track's start instead of moving it onto the first arrow.
void TqvScrollBar::CalculateThumbnailRect() {
  // With a page, length is FPageSize * track / (range + 1). Example: min 0, max 99, page 10, track
  // 100 gives length 10, assuming FMinThumbnailSize is at most 10; steps is 90, and position 45
  // gives offset 90 * 45 / 90 = 45.
  FThumbnailRect = FFirstPageRect = FSecondPageRect = TRect();
  if (!GetEnabled()) return;
  const Integer track = TrackLength();
  const Integer range = FMax - FMin;
  Integer length = 0, offset = 0;
  if (FPageSize > 0) {
    length = std::min(track, MulDiv(FPageSize, track, range + 1));
    // A track shorter than the minimum thumb, or an empty range, leaves no thumb and no page
    // rectangles.
    if (track < FMinThumbnailSize || FMax == FMin) return;
    length = std::max(length, FMinThumbnailSize);
    const Integer steps = range - FPageSize + 1;
    // Limiting the position to steps puts the thumb flush with the track's end when the position
    // is FMax.
    if (steps > 0) offset = MulDiv(track - length, std::min(FPosition - FMin, steps), steps);
  } else {
    // Without a page, the thumb has the system's fixed length and its offset is spread over the
    // whole range.
    length = GetSystemMetrics(IsHorizontal() ? SM_CXHTHUMB : SM_CYVTHUMB);
    if (track < length) return;
    if (track - length > 0 && range != 0) offset = MulDiv(track - length, FPosition - FMin, range);
  }
  const Integer start = TrackStart() + offset;
  FThumbnailRect = IsHorizontal() ? Rect(start, 0, start + length, GetHeight()) : Rect(0, start, GetWidth(), start + length);
  CalculatePageRects();
}

void TqvScrollBar::CalculatePageRects() {
  if (FThumbnailRect.IsEmpty()) {
    FFirstPageRect = FSecondPageRect = TRect();
    return;
  }
  if (IsHorizontal()) {
    FFirstPageRect = Rect(FFirstArrowRect.Right, 0, FThumbnailRect.Left, GetHeight());
    FSecondPageRect = Rect(FThumbnailRect.Right, 0, FSecondArrowRect.Left, GetHeight());
  } else {
    FFirstPageRect = Rect(0, FFirstArrowRect.Bottom, GetWidth(), FThumbnailRect.Top);
    FSecondPageRect = Rect(0, FThumbnailRect.Bottom, GetWidth(), FSecondArrowRect.Top);
  }
}

// The gripper is measured with the painter's own part for the bar's direction.
void TqvScrollBar::CalculateMinThumbnailSize() {
  FMinThumbnailSize = DefaultMinThumbnailSize;
  if (!FLookAndFeel->GetPainter()->IsNativePainter()) return;
  HTHEME theme = OpenTheme(totScrollBar);
  if (!theme) return;
  const Integer part = ScrollBarGripperThemePart(IsHorizontal());
  SIZE minSize, trueSize;
  if (FAILED(GetThemePartSize(theme, nullptr, part, 1, nullptr, TS_MIN, &minSize))) return;
  Integer length = IsHorizontal() ? minSize.cx : minSize.cy;
  if (SUCCEEDED(GetThemePartSize(theme, nullptr, part, 1, nullptr, TS_TRUE, &trueSize)))
    length = std::max(length, (IsHorizontal() ? trueSize.cx : trueSize.cy) + 4);
  FMinThumbnailSize = std::max(length, DefaultMinThumbnailSize);
}

TqvScrollBarPart TqvScrollBar::GetHitPart(TPoint P) {
  if (!GetClientRect().Contains(P)) return spNone;
  if (FFirstArrowRect.Contains(P)) return spFirstArrow;
  if (FSecondArrowRect.Contains(P)) return spSecondArrow;
  // A missing thumb also means empty page rectangles, so nothing past the arrows can be hit.
  if (FThumbnailRect.IsEmpty()) return spNone;
  if (FThumbnailRect.Contains(P)) return spThumb;
  if (FFirstPageRect.Contains(P)) return spFirstPage;
  if (FSecondPageRect.Contains(P)) return spSecondPage;
  return spNone;
}

TRect TqvScrollBar::GetPartBounds(TqvScrollBarPart APart) const {
  switch (APart) {
    case spFirstArrow: return FFirstArrowRect;
    case spSecondArrow: return FSecondArrowRect;
    case spThumb: return FThumbnailRect;
    case spFirstPage: return FFirstPageRect;
    case spSecondPage: return FSecondPageRect;
    case spNone: break;
  }
  return TRect();
}

// A thumb that fills its whole track shows no particular position: the position stays.
Integer TqvScrollBar::GetPositionFromThumbnail() const {
  // Undoes CalculateThumbnailRect. With track 100, thumb 10 at offset 45, range 99 and page 10,
  // the range becomes 90 and the position is 0 + 90 * 45 / 90 = 45.
  const Integer free = TrackLength() - ThumbnailLength();
  if (free <= 0) return FPosition;
  Integer range = FMax - FMin;
  if (FPageSize > 0) range += 1 - FPageSize;
  return FMin + MulDiv(range, ThumbnailStart() - TrackStart(), free);
}

// ---------------------------------------------------------------------------------------------
// Mouse

bool TqvScrollBar::HotTracks() const { return FLookAndFeel->GetPainter()->HasButtonHotTrack(); }

void TqvScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TqvScrollBarPart part = GetHitPart({X, Y});
  if (part == spNone) return;
  TAliveToken alive = AliveToken();
  // The drag keeps its starting mouse point, position and thumb corner, so each move is measured
  // from the start and not from the last event.
  if (part == spThumb) {
    FDownMousePos = {X, Y};
    FSavePosition = FPosition;
    FSaveThumbnailPos = FThumbnailRect.TopLeft();
    DoScroll(scTrack);
    if (!alive) return;
  }
  FPressedPart = FHotPart = part;
  // An arrow or page press scrolls once straight away; the timer then repeats it.
  if (part != spThumb) {
    ScrollByPart(part);
    if (!alive) return;
    StartRepeat();
  }
  Repaint();
}

void TqvScrollBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  const TqvScrollBarPart part = GetHitPart({X, Y});
  if (FPressedPart == spThumb) {
    TrackThumbnail({X, Y});
    return;
  }
  // During an arrow or page press, repeating pauses while the pointer is off the pressed part and
  // resumes when it comes back.
  if (FPressedPart != spNone) FTimer->SetEnabled(part == FPressedPart);
  if (part == FHotPart) return;
  FHotPart = part;
  if (HotTracks()) Repaint();
}

void TqvScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  // The press is ended before the inherited handler runs, so OnMouseUp sees the final position.
  EndPress();
  if (!alive) return;
  FHotPart = GetHitPart({X, Y});
  inherited::MouseUp(Button, Shift, X, Y);
}

TRect TqvScrollBar::TrackingArea() const {
  const Integer dx = IsHorizontal() ? TrackingMarginAlong : TrackingMarginAcross;
  const Integer dy = IsHorizontal() ? TrackingMarginAcross : TrackingMarginAlong;
  return Rect(-dx, -dy, GetWidth() + dx, GetHeight() + dy);
}

// Outside the tracking area the position returns to its value at the start of the drag, unless
// FUnlimitedTracking is set.
void TqvScrollBar::TrackThumbnail(TPoint P) {
  TAliveToken alive = AliveToken();
  if (!FUnlimitedTracking && !TrackingArea().Contains(P)) {
    SetScrollParams(FMin, FMax, FSavePosition, FPageSize);
    if (alive) DoScroll(scTrack);
    return;
  }
  Integer d = IsHorizontal() ? P.X - FDownMousePos.X : P.Y - FDownMousePos.Y;
  if (d == 0) return;
  const Integer saved = IsHorizontal() ? FSaveThumbnailPos.X : FSaveThumbnailPos.Y;
  const Integer length = ThumbnailLength();
  const Integer trackEnd = TrackStart() + TrackLength();
  // Keeps the thumb inside the track. With track start 17, track end 117, saved 40 and length 20,
  // d stays within [-23, 57], so d = 80 becomes 57 and the thumb starts at 97.
  d = std::min(std::max(d, TrackStart() - saved), trackEnd - length - saved);
  const Integer start = saved + d;
  FThumbnailRect = IsHorizontal() ? Rect(start, 0, start + length, GetHeight()) : Rect(0, start, GetWidth(), start + length);
  CalculatePageRects();
  Repaint();
  const Integer position = GetPositionFromThumbnail();
  if (position == FPosition) return;
  FPosition = position;
  DoScroll(scTrack);
}

// The thumb's drag reports its positions with scTrack only; at the end the bar tells Change
// once when the drag left it elsewhere than where it began, then scPosition.
void TqvScrollBar::EndPress() {
  if (FPressedPart == spNone) return;
  TAliveToken alive = AliveToken();
  if (FPressedPart == spThumb) {
    const Integer position = GetPositionFromThumbnail();
    FPosition = FSavePosition;
    SetScrollParams(FMin, FMax, position, FPageSize);
    if (!alive) return;
    DoScroll(scPosition);
    if (!alive) return;
  }
  StopRepeat();
  FPressedPart = FHotPart = spNone;
  DoScroll(scEndScroll);
  if (!alive) return;
  CalculateThumbnailRect();
  Invalidate();
}

// The press repeats no more and comes up; a thumb's drag ends where it is.
void TqvScrollBar::MousePressLost() { EndPress(); }

void TqvScrollBar::StartRepeat() {
  FTimer->SetInterval(FirstRepeatInterval);
  FTimer->SetEnabled(true);
}

void TqvScrollBar::StopRepeat() { FTimer->SetEnabled(false); }

// Lost capture, or a press that is not on an arrow or page, ends the press. After each step the
// cursor is hit-tested again: as the thumb moves under the cursor, the page shrinks, the hit part
// changes and repeating stops.
void TqvScrollBar::TimerHandler(TObject*) {
  if (!GetMouseCapture() || !IsArrowOrPage(FPressedPart)) {
    EndPress();
    return;
  }
  if (FTimer->GetInterval() == FirstRepeatInterval) FTimer->SetInterval(RepeatInterval);
  TAliveToken alive = AliveToken();
  ScrollByPart(FPressedPart);
  if (!alive) return;
  POINT p;
  GetCursorPos(&p);
  FTimer->SetEnabled(GetHitPart(ScreenToClient(p)) == FPressedPart);
}

void TqvScrollBar::MouseEnter(TControl*) {
  if (HotTracks() || IsArrowOrPage(FPressedPart)) Repaint();
}

void TqvScrollBar::MouseLeave(TControl*) {
  if (FPressedPart != spThumb) FHotPart = spNone;
  if (HotTracks() || IsArrowOrPage(FPressedPart)) Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Painting and messages

TqvButtonState TqvScrollBar::GetPartPaintState(TqvScrollBarPart APart) const {
  if (!GetEnabled()) return qvbsDisabled;
  if (APart == spThumb && !HotTracks()) return qvbsNormal;
  if (FPressedPart != spNone) return APart == FPressedPart && APart == FHotPart ? qvbsPressed : qvbsNormal;
  return APart == FHotPart && !HasState(csDesigning) ? qvbsHot : qvbsNormal;
}

void TqvScrollBar::Paint() {
  TqvLookAndFeelPainterClass painter = FLookAndFeel->GetPainter();
  const bool horizontal = IsHorizontal();
  TqvCanvas direct(GetCanvas());
  // The buffer takes the window's resolution, so arrows and gripper keep one device pixel steps.
  if (FBuffered) FBitmap->SetSizeFor(GetCanvas()->GetHandle(), GetWidth(), GetHeight());
  TqvCanvas* canvas = FBuffered ? FBitmapCanvas.get() : &direct;
  // Without a thumb, the whole client area is drawn as one page, and the arrows are drawn over it.
  if (FThumbnailRect.IsEmpty())
    painter->DrawScrollBarPart(canvas, horizontal, GetClientRect(), spFirstPage, qvbsNormal);
  else
    painter->DrawScrollBarPart(canvas, horizontal, FThumbnailRect, spThumb, GetPartPaintState(spThumb));
  for (TqvScrollBarPart part : {spFirstArrow, spSecondArrow, spFirstPage, spSecondPage}) {
    const TRect r = GetPartBounds(part);
    if (!r.IsEmpty()) painter->DrawScrollBarPart(canvas, horizontal, r, part, GetPartPaintState(part));
  }
  // Buffered drawing copies the finished image onto the window in one step.
  if (FBuffered) GetCanvas()->Draw(0, 0, FBitmap.get());
}

void TqvScrollBar::LookAndFeelChanged(TqvLookAndFeel*, TqvLookAndFeelValues) {
  CalculateMinThumbnailSize();
  CalculateRects();
  Invalidate();
}

void TqvScrollBar::ThemeChanged() {
  CalculateMinThumbnailSize();
  CalculateRects();
  RefreshScrollBarPatternBitmaps();
  Invalidate();
  // Theme metrics can change the bar's size, so the parent is asked to lay out its children again.
  if (GetParent()) GetParent()->Realign();
}

void TqvScrollBar::CMMouseEnterLeave(TMessage& Message, bool Enter) {
  inherited::Dispatch(Message);
  // A message whose LParam is zero refers to this bar itself.
  TControl* control = Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this;
  if (Enter)
    MouseEnter(control);
  else
    MouseLeave(control);
}

void TqvScrollBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED:
      inherited::Dispatch(Message);
      // Recalculating the rectangles clears the thumb when the bar is disabled; disabling also
      // ends any press.
      CalculateRects();
      if (!GetEnabled()) EndPress();
      Invalidate();
      return;
    case CM_VISIBLECHANGED:
      if (!GetVisible()) EndPress();
      inherited::Dispatch(Message);
      return;
    case CM_SYSCOLORCHANGE:
      RefreshScrollBarPatternBitmaps();
      inherited::Dispatch(Message);
      return;
    case CN_HSCROLL:
    // The low word of WParam carries the scroll code.
    case CN_VSCROLL: DoScroll(static_cast<TScrollCode>(LOWORD(Message.WParam))); return;
    case CN_CTLCOLORSCROLLBAR:
      RefreshScrollBarPatternBitmaps();
      Message.Result = DefWindowProc(GetHandle(), Message.Msg, Message.WParam, Message.LParam);
      return;
    // Paint covers the whole client area with arrows, pages and the thumb, or with one page, so no
    // separate erase is needed.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case CM_MOUSEENTER: CMMouseEnterLeave(Message, true); return;
    case CM_MOUSELEAVE: CMMouseEnterLeave(Message, false); return;
    default: inherited::Dispatch(Message);
  }
}
