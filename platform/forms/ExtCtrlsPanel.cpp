// TPanel, TBevel and TSplitter.
#include <algorithm>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/os/Gdi.h"

QJ_IMPLEMENT_CLASS(TCustomPanel)
QJ_IMPLEMENT_CLASS(TPanel)
QJ_IMPLEMENT_CLASS(TBevel)
QJ_IMPLEMENT_CLASS(TSplitter)

namespace {

// Draws Width nested frames, the top and left sides in TopColor, the others in BottomColor,
// and shrinks Rect by them.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width) {
  // Each pass draws one ring on the rectangle's outer pixels, then moves all four sides in by one.
  // The loop stops early once the rectangle is empty. Example: {0,0,10,10} with Width 2 draws
  // rings on 0..9 and 1..8 and leaves Rect as {2,2,8,8}, which is what callers then fill or frame
  // further.
  for (Integer i = 0; i < Width && Rect.Width() > 0 && Rect.Height() > 0; ++i) {
    Canvas->GetPen()->SetColor(TopColor);
    // The path runs from the bottom-left corner up and across. Polyline leaves out its last point,
    // so the top-right pixel (Right - 1, Top) is left for the second stroke in BottomColor.
    Canvas->Polyline({{Rect.Left, Rect.Bottom - 1}, {Rect.Left, Rect.Top}, {Rect.Right - 1, Rect.Top}});
    Canvas->GetPen()->SetColor(BottomColor);
    // Ending at Left - 1 makes the bottom edge reach (Left, Bottom - 1). That corner was the
    // TopColor stroke's first point, so BottomColor paints over it there.
    Canvas->Polyline({{Rect.Right - 1, Rect.Top}, {Rect.Right - 1, Rect.Bottom - 1}, {Rect.Left - 1, Rect.Bottom - 1}});
    Rect = {Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1};
  }
}

// A lowered cut puts the shadow on the top-left and the highlight on the bottom-right, and a
// raised cut swaps them. Any other cut, bvNone included, paints both sides in Face, which gives a
// flat ring.
void BevelColors(TBevelCut Cut, TColor Face, TColor& Top, TColor& Bottom) {
  switch (Cut) {
    case bvLowered: Top = clBtnShadow; Bottom = clBtnHighlight; break;
    case bvRaised: Top = clBtnHighlight; Bottom = clBtnShadow; break;
    default: Top = Bottom = Face; break;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TBevel

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle |= csReplicatable;
  // Keeps the current position and gives a new bevel a 50 x 50 default size.
  SetBounds(GetLeft(), GetTop(), 50, 50);
}

void TBevel::SetShape(TBevelShape Value) {
  // Setting the value it already has returns without a repaint, as every setter below does.
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* canvas = GetCanvas();
  TColor top, bottom;
  // Only bsLowered gets lowered colours; every other style is drawn raised.
  BevelColors(FStyle == bsLowered ? bvLowered : bvRaised, GetColor(), top, bottom);
  TRect r = GetClientRect();
  // The line shapes use w and h; Frame3D narrows r only in the bsBox case.
  const Integer w = r.Width(), h = r.Height();
  // A line is a shadow and a highlight side by side.
  auto line = [&](TPoint AFrom, TPoint ATo, TPoint AStep) {
    // The first stroke is in top, the second in bottom, moved one pixel across the line by AStep.
    canvas->GetPen()->SetColor(top);
    canvas->Polyline({AFrom, ATo});
    canvas->GetPen()->SetColor(bottom);
    canvas->Polyline({{AFrom.X + AStep.X, AFrom.Y + AStep.Y}, {ATo.X + AStep.X, ATo.Y + AStep.Y}});
  };
  switch (FShape) {
    case bsBox: Frame3D(canvas, r, top, bottom, 1); break;
    case bsFrame: {
      // Two boxes one pixel apart: the sunken or raised groove of a group.
      TRect outer = r;
      outer.Right -= 1;
      outer.Bottom -= 1;
      // outer is the client rect less its last column and row, framed all in top. inner is shifted
      // one pixel right and down and framed all in bottom. Each edge therefore shows a two-pixel
      // groove. Example: 50 x 50 gives outer 0..48 and inner 1..49.
      Frame3D(canvas, outer, top, top, 1);
      TRect inner = {r.Left + 1, r.Top + 1, r.Right, r.Bottom};
      Frame3D(canvas, inner, bottom, bottom, 1);
      break;
    }
    case bsTopLine: line({0, 0}, {w, 0}, {0, 1}); break;
    // The two strokes fill the last two rows, h - 2 and h - 1, so both stay inside the control.
    case bsBottomLine: line({0, h - 2}, {w, h - 2}, {0, 1}); break;
    case bsLeftLine: line({0, 0}, {0, h}, {1, 0}); break;
    // As for the bottom line: the strokes take the last two columns, w - 2 and w - 1.
    case bsRightLine: line({w - 2, 0}, {w - 2, h}, {1, 0}); break;
    // A spacer draws nothing at all.
    case bsSpacer: break;
  }
}

// ---------------------------------------------------------------------------------------------
// TCustomPanel

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // This assigns the whole flag set instead of adding to the inherited one. csOpaque goes together
  // with the swallowed WM_ERASEBKGND below: Paint alone covers the background.
  FControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csOpaque | csDoubleClicks |
                  csReplicatable;
  // The default size of a new panel is 185 x 41 at the origin.
  SetBounds(0, 0, 185, 41);
  // The panel paints clBtnFace of its own rather than taking its parent's colour.
  SetParentColor(false);
  SetColor(clBtnFace);
}

void TCustomPanel::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Only bsSingle gives the window a border. It is a client edge under Ctl3D and a plain WS_BORDER
  // otherwise. Both are creation styles, which is why SetBorderStyle and CM_CTL3DCHANGED recreate
  // the window.
  if (FBorderStyle != bsSingle) return;
  if (GetCtl3D())
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  else
    Params.Style |= WS_BORDER;
}

void TCustomPanel::FrameChanged() {
  // The frame widths feed AdjustClientRect, so children realign into the new client area first.
  // The frame is then repainted.
  Realign();
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  // Alignment moves only the caption, so a repaint is enough and no realign is needed.
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut Value) {
  if (Value == FBevelInner) return;
  FBevelInner = Value;
  FrameChanged();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value) {
  if (Value == FBevelOuter) return;
  FBevelOuter = Value;
  FrameChanged();
}

void TCustomPanel::SetBevelWidth(Integer Value) {
  // A negative width is clamped to 0.
  Value = std::max(0, Value);
  if (Value == FBevelWidth) return;
  FBevelWidth = Value;
  FrameChanged();
}

void TCustomPanel::SetBorderWidth(Integer Value) {
  Value = std::max(0, Value);
  if (Value == FBorderWidth) return;
  FBorderWidth = Value;
  FrameChanged();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TCustomPanel::AdjustClientRect(TRect& Rect) {
  inherited::AdjustClientRect(Rect);
  // The inset counts the border and each bevel that is not bvNone. Example: BorderWidth 2, a
  // raised outer bevel, no inner bevel and BevelWidth 1 give an inset of 3, so a rect of 100 x 40
  // becomes {3,3,97,37}. The max calls keep Right >= Left and Bottom >= Top, so a panel too small
  // for its frame gets an empty client area, not an inverted one.
  Integer inset = FBorderWidth + (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
  Rect = {Rect.Left + inset, Rect.Top + inset, std::max(Rect.Left + inset, Rect.Right - inset),
          std::max(Rect.Top + inset, Rect.Bottom - inset)};
}

void TCustomPanel::Paint() {
  TCanvas* canvas = GetCanvas();
  TRect r = GetClientRect();
  TColor top, bottom;
  // Painting follows the order of AdjustClientRect: outer bevel, border in the face colour, then
  // inner bevel. Each Frame3D shrinks r, so the fill below covers exactly the client area the
  // children get.
  if (FBevelOuter != bvNone) {
    BevelColors(FBevelOuter, GetColor(), top, bottom);
    Frame3D(canvas, r, top, bottom, FBevelWidth);
  }
  Frame3D(canvas, r, GetColor(), GetColor(), FBorderWidth);
  if (FBevelInner != bvNone) {
    BevelColors(FBevelInner, GetColor(), top, bottom);
    Frame3D(canvas, r, top, bottom, FBevelWidth);
  }
  // WM_ERASEBKGND is swallowed, so this fill is the only background the panel gets.
  canvas->GetBrush()->SetColor(GetColor());
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->FillRect(r);
  String caption = GetText();
  if (caption.empty()) return;
  canvas->GetFont()->Assign(GetFont());
  // The canvas's handle must exist and its font must be selected before the raw HDC is used with
  // DrawText.
  canvas->RequiredState(csHandleValid | csFontValid);
  HDC dc = canvas->GetHandle();
  // Transparent mode lets the fill just drawn show between the glyphs.
  SetBkMode(dc, TRANSPARENT);
  // Enabled or not, the caption keeps its font's colour.
  SetTextColor(dc, ColorToRGB(GetFont()->GetColor()));
  // The caption is one line centred vertically. With neither DT_CENTER nor DT_RIGHT set, DrawText
  // aligns it left, which is taLeftJustify.
  UINT flags = DT_EXPANDTABS | DT_VCENTER | DT_SINGLELINE;
  if (FAlignment == taCenter) flags |= DT_CENTER;
  if (FAlignment == taRightJustify) flags |= DT_RIGHT;
  RECT text = r;
  // The text rect is what the frames left, so the caption never overlaps a bevel.
  DrawText(dc, caption.c_str(), static_cast<int>(caption.size()), &text, flags);
}

void TCustomPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_CTL3DCHANGED:
      inherited::Dispatch(Message);
      // The inherited handler runs first. A single border then needs a new window because
      // WS_EX_CLIENTEDGE and WS_BORDER are chosen in CreateParams.
      if (FBorderStyle == bsSingle) RecreateWnd();
      return;
    // A result of 1 reports the background as erased. Paint fills all of it, which avoids a flash
    // of the class brush.
    case WM_ERASEBKGND: Message.Result = 1; return;
    default: inherited::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// TSplitter

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  // A new splitter is left aligned, 3 pixels wide and shows the horizontal-sizing cursor.
  SetAlign(alLeft);
  SetBounds(0, 0, 3, 100);
  SetCursor(crHSplit);
}

// Horizontal means the splitter moves along X and sizes widths, which is the case when it is
// aligned left or right.
bool TSplitter::Horizontal() const { return GetAlign() == alLeft || GetAlign() == alRight; }

void TSplitter::RequestAlign() {
  inherited::RequestAlign();
  // Only a split cursor is swapped to match the new alignment; any other cursor set by the user
  // stays.
  if (GetCursor() == crHSplit || GetCursor() == crVSplit) SetCursor(Horizontal() ? crHSplit : crVSplit);
}

void TSplitter::SetBeveled(bool Value) {
  if (Value == FBeveled) return;
  FBeveled = Value;
  Invalidate();
}

// The minimum size is never below 1.
void TSplitter::SetMinSize(Integer Value) { FMinSize = std::max(1, Value); }

void TSplitter::Paint() {
  TCanvas* canvas = GetCanvas();
  TRect r = GetClientRect();
  canvas->GetBrush()->SetColor(GetColor());
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->FillRect(r);
  if (FBeveled) {
    RECT edge = r;
    // The raised edges go on the two long sides only: left and right for a vertical bar, top and
    // bottom for a horizontal one.
    DrawEdge(canvas->GetHandle(), &edge, BDR_RAISEDINNER, Horizontal() ? BF_LEFT | BF_RIGHT : BF_TOP | BF_BOTTOM);
  }
  // OnPaint runs after the splitter's own drawing, so the handler can draw over it.
  if (OnPaint) OnPaint(this);
}

// The visible control with the splitter's alignment just before it on its side.
TControl* TSplitter::FindSizedControl() {
  TWinControl* parent = GetParent();
  if (!parent) return nullptr;
  // The probe point lies one pixel outside the splitter on its aligned side: x - 1 for alLeft, and
  // x + Width for alRight. A splitter with any other alignment sizes nothing.
  TPoint p{GetLeft(), GetTop()};
  switch (GetAlign()) {
    case alLeft: --p.X; break;
    case alRight: p.X += GetWidth(); break;
    case alTop: --p.Y; break;
    case alBottom: p.Y += GetHeight(); break;
    default: return nullptr;
  }
  for (Integer i = 0; i < parent->GetControlCount(); ++i) {
    TControl* c = parent->GetControl(i);
    // Only visible controls with the splitter's own alignment can be the one it sizes.
    if (c == this || !c->GetVisible() || c->GetAlign() != GetAlign()) continue;
    TRect r = c->GetBoundsRect();
    // A control sized down to nothing can still be grown again.
    if (r.Width() == 0) (GetAlign() == alLeft ? r.Left : r.Right) += GetAlign() == alLeft ? -1 : 1;
    if (r.Height() == 0) (GetAlign() == alTop ? r.Top : r.Bottom) += GetAlign() == alTop ? -1 : 1;
    if (r.Contains(p)) return c;
  }
  return nullptr;
}

// This is valid only while FControl is set, that is during a drag.
Integer TSplitter::ControlSize() const { return Horizontal() ? FControl->GetWidth() : FControl->GetHeight(); }

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // A drag whose button-up went elsewhere ends now.
  if (FLineVisible) DrawLine();
  // This drops the free notification of any control held from before.
  StopSizing();
  FControl = FindSizedControl();
  if (!FControl) return;
  // Notification then clears FControl if the control is freed in the middle of a drag.
  FControl->FreeNotification(this);
  FDownPos = {X, Y};
  // Room: the parent's client size less every control sharing the axis, except the sized one.
  TWinControl* parent = GetParent();
  // Example: parent 400 wide, MinSize 30, left panel 100, the splitter itself 3, a right panel 50.
  // That gives 400 - 30 - 100 - 3 - 50 = 217, and adding back the sized panel gives 317. The panel
  // may grow until only MinSize is left over.
  FMaxSize = (Horizontal() ? parent->GetClientWidth() : parent->GetClientHeight()) - FMinSize;
  for (Integer i = 0; i < parent->GetControlCount(); ++i) {
    TControl* c = parent->GetControl(i);
    if (!c->GetVisible()) continue;
    bool sameAxis = Horizontal() ? (c->GetAlign() == alLeft || c->GetAlign() == alRight)
                                 : (c->GetAlign() == alTop || c->GetAlign() == alBottom);
    if (sameAxis) FMaxSize -= Horizontal() ? c->GetWidth() : c->GetHeight();
  }
  FMaxSize += ControlSize();
  FOldSize = FNewSize = ControlSize();
  FSplit = 0;
  // Line styles show the bar at once, over the splitter, with FSplit 0.
  if (FResizeStyle == rsLine || FResizeStyle == rsPattern) DrawLine();
}

void TSplitter::CalcNewSize(Integer X, Integer Y, Integer& NewSize, Integer& Split) {
  // Example: alRight, FOldSize 100, mouse moved 20 right gives NewSize 80 and Split 20. Example:
  // alLeft, FOldSize 100, moved 80 left with MinSize 30 gives 20, which is below the minimum. It
  // becomes 0 with AutoSnap, or 30 otherwise (never above the room left).
  Integer moved = Horizontal() ? X - FDownPos.X : Y - FDownPos.Y;
  bool growsWithMove = GetAlign() == alLeft || GetAlign() == alTop;
  NewSize = growsWithMove ? FOldSize + moved : FOldSize - moved;
  // The size is capped at the room found on mouse-down. A negative room counts as 0.
  NewSize = std::min(NewSize, std::max(FMaxSize, 0));
  if (NewSize < FMinSize) NewSize = FAutoSnap ? 0 : std::min(FMinSize, std::max(FMaxSize, 0));
  NewSize = std::max(NewSize, 0);
  Split = growsWithMove ? NewSize - FOldSize : FOldSize - NewSize;
}

bool TSplitter::DoCanResize(Integer& NewSize) {
  bool accept = true;
  if (OnCanResize) OnCanResize(this, NewSize, accept);
  // The handler may change NewSize. A result below the minimum other than 0 is pushed again to 0
  // or to the minimum, and false refuses the move.
  if (accept && NewSize < FMinSize && NewSize != 0) NewSize = FAutoSnap ? 0 : FMinSize;
  return accept;
}

void TSplitter::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  if (!FControl) return;
  Integer newSize, split;
  CalcNewSize(X, Y, newSize, split);
  // An unchanged size or a refused one leaves the screen and the state as they are.
  if (newSize == FNewSize || !DoCanResize(newSize)) return;
  bool line = FResizeStyle == rsLine || FResizeStyle == rsPattern;
  // The bar is erased at the old FSplit before FSplit changes, and then drawn at the new one.
  // rsUpdate resizes live instead; the other styles only track FNewSize until the button goes up.
  if (line) DrawLine();
  FNewSize = newSize;
  FSplit = split;
  if (FResizeStyle == rsUpdate) UpdateControlSize();
  if (line) DrawLine();
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (FControl && Button == mbLeft) {
    // The bar goes before the resize so that nothing inverted stays behind on the parent.
    if (FLineVisible) DrawLine();
    // SetBounds and OnMoved may free the splitter. Once it is gone, no member is touched and the
    // inherited MouseUp is skipped.
    TAliveToken alive = AliveToken();
    UpdateControlSize();
    if (!alive) return;
    StopSizing();
  }
  inherited::MouseUp(Button, Shift, X, Y);
}

// Shows or hides (it inverts) the bar where the splitter will go, over the parent's children too.
void TSplitter::DrawLine() {
  TWinControl* parent = GetParent();
  if (!parent || !parent->HandleAllocated()) return;
  // DSTINVERT undoes itself, so two calls at the same FSplit leave the screen as it was.
  // FLineVisible records which of the two calls comes next.
  FLineVisible = !FLineVisible;
  bool growsWithMove = GetAlign() == alLeft || GetAlign() == alTop;
  Integer offset = growsWithMove ? FSplit : -FSplit;
  FLinePos = (Horizontal() ? GetLeft() : GetTop()) + offset;
  HDC dc = GetDCEx(parent->GetHandle(), nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
  if (!dc) return;
  if (Horizontal())
    PatBlt(dc, FLinePos, GetTop(), GetWidth(), GetHeight(), DSTINVERT);
  else
    PatBlt(dc, GetLeft(), FLinePos, GetWidth(), GetHeight(), DSTINVERT);
  ReleaseDC(parent->GetHandle(), dc);
}

void TSplitter::UpdateControlSize() {
  // Nothing moves when the size has not changed.
  if (!FControl || FNewSize == FOldSize) return;
  // One SetBounds: the parent realigns with the sized control first, so it stays on its side of
  // the splitter even at size 0.
  Integer shift = FOldSize - FNewSize;
  switch (GetAlign()) {
    case alLeft: FControl->SetBounds(FControl->GetLeft(), FControl->GetTop(), FNewSize, FControl->GetHeight()); break;
    case alRight:
      FControl->SetBounds(FControl->GetLeft() + shift, FControl->GetTop(), FNewSize, FControl->GetHeight());
      break;
    case alTop: FControl->SetBounds(FControl->GetLeft(), FControl->GetTop(), FControl->GetWidth(), FNewSize); break;
    default: FControl->SetBounds(FControl->GetLeft(), FControl->GetTop() + shift, FControl->GetWidth(), FNewSize); break;
  }
  FOldSize = FNewSize;
  FSplit = 0;
  // FOldSize now holds the new size, so later moves are measured from where the cursor is now.
  FDownPos = ScreenToClient(Mouse ? Mouse->GetCursorPos() : FDownPos);
  if (OnMoved) OnMoved(this);
}

void TSplitter::StopSizing() {
  // After this, the splitter is idle until the next left button-down.
  if (FControl) FControl->RemoveFreeNotification(this);
  FControl = nullptr;
  FLineVisible = false;
}

void TSplitter::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The control is being freed: it is simply forgotten, with no RemoveFreeNotification on it.
  if (Operation == opRemove && AComponent == FControl) {
    FControl = nullptr;
    FLineVisible = false;
  }
}
