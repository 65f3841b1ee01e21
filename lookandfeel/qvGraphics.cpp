// The canvas wrapper, regions and the ultra-flat colour blends.
#include "lookandfeel/qvGraphics.h"

#include <algorithm>

#include "platform/forms/ImgList.h"
#include "platform/os/Gdi.h"
#include "platform/os/GdiScopes.h"
#include "platform/os/Windows.h"

QJ_IMPLEMENT_CLASS(TqvRegion)
QJ_IMPLEMENT_CLASS(TqvCanvas)
QJ_IMPLEMENT_CLASS(TScreenCanvas)
QJ_IMPLEMENT_CLASS(TqvScreenCanvas)

namespace {

// Pairs each TqvTextFlags bit with the DrawText flags it turns on. tfShowPrefix is not listed,
// because TextFlagsToDrawTextFlags handles it by clearing DT_NOPREFIX.
struct TTextFlagMapping {
  TqvTextFlags Flag;
  UINT DrawTextFlags;
};

const TTextFlagMapping kTextFlagMappings[] = {
    {tfLeft, DT_LEFT},
    {tfRight, DT_RIGHT},
    {tfHCenter, DT_CENTER},
    {tfTop, DT_TOP},
    {tfBottom, DT_BOTTOM},
    {tfVCenter, DT_VCENTER},
    {tfSingleLine, DT_SINGLELINE},
    {tfNoClip, DT_NOCLIP},
    {tfExpandTabs, DT_EXPANDTABS},
    {tfWordBreak, DT_WORDBREAK | DT_EDITCONTROL},
    {tfEndEllipsis, DT_END_ELLIPSIS},
    {tfCalcOnly, DT_CALCRECT},
    {tfPathEllipsis, DT_PATH_ELLIPSIS},
};

// Indexed by TqvRegionOperation, so its order has to follow that enum's; Combine does not use the
// roCopy entry.
const int kRegionModes[] = {RGN_COPY, RGN_OR, RGN_DIFF, RGN_AND};

// Division rounding toward minus infinity: tiles left of and above the origin start below it.
Integer FloorDiv(Integer a, Integer b) {
  // FloorDiv(-1, 16): q is 0 and the remainder -1 has the other sign from 16, so the result is -1.
  // FloorDiv(17, 16) is 1, and FloorDiv(-16, 16) is -1 with no correction.
  Integer q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

Integer BlendChannel(BYTE btnFace, BYTE highlight, BYTE window, ShortInt btnFacePercent, ShortInt highlightPercent,
                     ShortInt windowPercent) {
  // Each system colour channel is scaled by its percentage and the sum is clamped, since the
  // percentages may be negative or add up to more than 100. Channels 200, 0 and 255 with 14, 44
  // and 40 give 28 + 0 + 102 = 130.
  Integer v = MulDiv(btnFace, btnFacePercent, 100) + MulDiv(highlight, highlightPercent, 100) +
              MulDiv(window, windowPercent, 100);
  return std::clamp(v, 0, 255);
}

}  // namespace

UINT TextFlagsToDrawTextFlags(TqvTextFlags AFlags) {
  // Prefix characters are drawn literally unless tfShowPrefix removes DT_NOPREFIX below.
  UINT result = DT_NOPREFIX;
  for (const TTextFlagMapping& m : kTextFlagMappings)
    if (AFlags & m.Flag) result |= m.DrawTextFlags;
  if (AFlags & tfShowPrefix) result &= ~DT_NOPREFIX;
  return result;
}

// ---------------------------------------------------------------------------------------------
// TqvRegion

TqvRegion::TqvRegion(HRGN AHandle) : FHandle(AHandle) {}
// Like the handle given to the HRGN constructor, these regions are deleted by the destructor; the
// default one is empty.
TqvRegion::TqvRegion(const TRect& R) : FHandle(CreateRectRgnIndirect(&R)) {}
TqvRegion::TqvRegion(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom)
    : FHandle(CreateRectRgn(ALeft, ATop, ARight, ABottom)) {}
TqvRegion::TqvRegion() : FHandle(CreateRectRgn(0, 0, 0, 0)) {}

TqvRegion::~TqvRegion() {
  // A null handle is skipped.
  if (FHandle) DeleteObject(FHandle);
}

bool TqvRegion::IsEmpty() const {
  RECT box;
  // GetRgnBox reports NULLREGION for a region with no area.
  return GetRgnBox(FHandle, &box) == NULLREGION;
}

void TqvRegion::Combine(const TqvRegion* ARegion, TqvRegionOperation AOperation) {
  // A null region leaves this one unchanged. roCopy replaces this region with a copy of the other;
  // the other operations combine in place, with this region as both destination and first operand.
  if (!ARegion) return;
  if (AOperation == roCopy)
    CombineRgn(FHandle, ARegion->FHandle, nullptr, RGN_COPY);
  else
    CombineRgn(FHandle, FHandle, ARegion->FHandle, kRegionModes[AOperation]);
}

void TqvRegion::Combine(TOwned<TqvRegion> ARegion, TqvRegionOperation AOperation) {
  Combine(ARegion.get(), AOperation);
}

void TqvRegion::Offset(Integer X, Integer Y) { OffsetRgn(FHandle, X, Y); }

// ---------------------------------------------------------------------------------------------
// TqvCanvas: pass-through and frames

TPoint TqvCanvas::GetWindowOrg() const {
  // The logical origin of the canvas's DC; SetClipRegion shifts regions by it.
  POINT org{};
  GetWindowOrgEx(FCanvas->GetHandle(), &org);
  return org;
}

void TqvCanvas::SetBrushColor(TColor Value) {
  // The brush is changed only when the colour differs.
  if (FCanvas->GetBrush()->GetColor() != Value) FCanvas->GetBrush()->SetColor(Value);
}

void TqvCanvas::Polygon(std::span<const TPoint> Points) { FCanvas->Polygon({Points.begin(), Points.end()}); }
void TqvCanvas::Polyline(std::span<const TPoint> Points) { FCanvas->Polyline({Points.begin(), Points.end()}); }

void TqvCanvas::FrameRect(const TRect& R, TColor Color, Integer LineWidth, TqvBorders Borders) {
  // clDefault keeps the current brush colour. Each chosen side is a strip LineWidth wide inside R,
  // so R (0,0,10,10) with width 2 gives a left strip (0,0,2,10); corners are filled by two strips
  // in the same colour.
  if (Color != clDefault) SetBrushColor(Color);
  if (Borders & qvBorder(bLeft)) FillRect({R.Left, R.Top, R.Left + LineWidth, R.Bottom});
  if (Borders & qvBorder(bRight)) FillRect({R.Right - LineWidth, R.Top, R.Right, R.Bottom});
  if (Borders & qvBorder(bTop)) FillRect({R.Left, R.Top, R.Right, R.Top + LineWidth});
  if (Borders & qvBorder(bBottom)) FillRect({R.Left, R.Bottom - LineWidth, R.Right, R.Bottom});
}

void TqvCanvas::DrawComplexFrame(const TRect& R, TColor LeftTopColor, TColor RightBottomColor, TqvBorders Borders,
                                 Integer BorderWidth) {
  // Left and top are drawn before right and bottom, so at the top-right and bottom-left corners
  // the right-bottom colour covers the other.
  if (Borders & qvBorder(bLeft)) {
    SetBrushColor(LeftTopColor);
    FillRect({R.Left, R.Top, R.Left + BorderWidth, R.Bottom});
  }
  if (Borders & qvBorder(bTop)) {
    SetBrushColor(LeftTopColor);
    FillRect({R.Left, R.Top, R.Right, R.Top + BorderWidth});
  }
  if (Borders & qvBorder(bRight)) {
    SetBrushColor(RightBottomColor);
    FillRect({R.Right - BorderWidth, R.Top, R.Right, R.Bottom});
  }
  if (Borders & qvBorder(bBottom)) {
    SetBrushColor(RightBottomColor);
    FillRect({R.Left, R.Bottom - BorderWidth, R.Right, R.Bottom});
  }
}

void TqvCanvas::DrawEdge(const TRect& R, bool Sunken, bool Outer, TqvBorders Borders) {
  struct TEdgeColors {
    TColor LeftTop, RightBottom;
  };
  // [Sunken][Outer]
  static const TEdgeColors kColors[2][2] = {
      {{clBtnHighlight, clBtnShadow}, {cl3DLight, cl3DDkShadow}},
      {{cl3DDkShadow, cl3DLight}, {clBtnShadow, clBtnHighlight}},
  };
  // Rows are Sunken and columns are Outer. Each sunken pair is the raised pair of the other column
  // reversed, and the frame is one pixel wide.
  const TEdgeColors& c = kColors[Sunken][Outer];
  DrawComplexFrame(R, c.LeftTop, c.RightBottom, Borders, 1);
}

void TqvCanvas::DrawFocusRect(const TRect& R) {
  // The brush and font colours are set before the call, so the focus rectangle does not depend on
  // what the canvas last drew with; RequiredState selects the handle and font first.
  SetBrushColor(clWhite);
  FCanvas->GetFont()->SetColor(clBlack);
  FCanvas->RequiredState(csHandleValid | csFontValid);
  FCanvas->DrawFocusRect(R);
}

void TqvCanvas::InvertRect(const TRect& R) {
  // Copying R onto itself with cmDstInvert inverts the pixels there; the copy mode is left at
  // cmSrcCopy afterwards.
  FCanvas->SetCopyMode(cmDstInvert);
  FCanvas->CopyRect(R, FCanvas, R);
  FCanvas->SetCopyMode(cmSrcCopy);
}

// ---------------------------------------------------------------------------------------------
// Glyphs and tiles

namespace {

// On a high-DPI surface the glyph is made larger as pixel art, its slopes stepping by one device
// pixel like the other glyphs'; its transparent pixels show the background colour, or what lies
// under them for clNone.
void DrawDeviceGlyph(TqvCanvas* ACanvas, Integer X, Integer Y, TBitmap* Glyph, TColor BackgroundColor) {
  const TRect bounds = Bounds(X, Y, Glyph->GetWidth(), Glyph->GetHeight());
  // A one-image list masked by the glyph's transparent colour carries the transparency into the
  // device-scaled draw.
  TOwned<TImageList> images(New<TImageList>(nullptr, bounds.Width(), bounds.Height()));
  images->AddMasked(Glyph, Glyph->GetTransparentColor());
  if (BackgroundColor != clNone) {
    ACanvas->SetBrushColor(BackgroundColor);
    ACanvas->FillRect(bounds);
  }
  TDeviceGlyphScope glyph(ACanvas->GetHandle(), bounds);
  glyph.DrawImage(images->GetHandle(), 0, bounds.TopLeft());
}

}  // namespace

void TqvCanvas::DrawGlyph(Integer X, Integer Y, TBitmap* Glyph, bool Enabled, TColor BackgroundColor) {
  // A null or empty glyph draws nothing.
  if (!Glyph || Glyph->GetEmpty()) return;
  const Integer w = Glyph->GetWidth(), h = Glyph->GetHeight();
  // There are three paths. An enabled glyph on a scaled device uses DrawDeviceGlyph, an enabled
  // glyph at scale 1 uses BrushCopy, and a disabled glyph goes through an image list drawn in its
  // disabled look.
  if (Enabled && GetDeviceScale(GetHandle()) != 1) return DrawDeviceGlyph(this, X, Y, Glyph, BackgroundColor);
  if (Enabled) {
    // BrushCopy paints the glyph's transparent colour with the brush: a clear brush for clNone,
    // otherwise the background colour. The brush style is put back afterwards.
    TBrushStyle style = GetBrush()->GetStyle();
    if (BackgroundColor == clNone)
      GetBrush()->SetStyle(bsClear);
    else
      SetBrushColor(BackgroundColor);
    FCanvas->BrushCopy(Bounds(X, Y, w, h), Glyph, Rect(0, 0, w, h), Glyph->GetTransparentColor());
    GetBrush()->SetStyle(style);
    return;
  }
  TOwned<TImageList> images(New<TImageList>(nullptr, w, h));
  // Only a glyph with tmFixed transparency passes its own colour as the mask colour.
  TColor maskColor = Glyph->GetTransparentMode() == tmFixed ? Glyph->GetTransparentColor() : clDefault;
  images->AddMasked(Glyph, maskColor);
  if (BackgroundColor == clNone) {
    images->Draw(FCanvas, X, Y, 0, false);
    return;
  }
  // With a background, the disabled glyph is first drawn on an offscreen bitmap filled with that
  // colour, then copied in one piece.
  TBitmap back;
  back.SetSize(w, h);
  back.GetCanvas()->GetBrush()->SetColor(BackgroundColor);
  back.GetCanvas()->FillRect(Rect(0, 0, w, h));
  images->Draw(back.GetCanvas(), 0, 0, 0, false);
  FCanvas->Draw(X, Y, &back);
}

void TqvCanvas::FillRectWithBitmap(const TRect& R, TBitmap* Bitmap) {
  // Nothing is drawn for a null or empty bitmap or an empty rectangle.
  if (!Bitmap || Bitmap->GetEmpty() || R.IsEmpty()) return;
  const Integer w = Bitmap->GetWidth(), h = Bitmap->GetHeight();
  // Tiles sit on a grid anchored at the canvas origin, so neighbouring fills line up. With w = 16
  // and R from 20 to 40, the columns are 1 and 2: tile 1 spans 16..32 and its part 20..32 copies
  // source 4..16, and tile 2's part 32..40 copies source 0..8.
  const Integer firstCol = FloorDiv(R.Left, w), lastCol = FloorDiv(R.Right - 1, w);
  const Integer firstRow = FloorDiv(R.Top, h), lastRow = FloorDiv(R.Bottom - 1, h);
  for (Integer j = firstRow; j <= lastRow; ++j)
    for (Integer i = firstCol; i <= lastCol; ++i) {
      TRect tile = Bounds(i * w, j * h, w, h);
      TRect part{std::max(tile.Left, R.Left), std::max(tile.Top, R.Top), std::min(tile.Right, R.Right),
                 std::min(tile.Bottom, R.Bottom)};
      TRect source{part.Left - tile.Left, part.Top - tile.Top, part.Right - tile.Left, part.Bottom - tile.Top};
      CopyRect(part, Bitmap->GetCanvas(), source);
    }
}

// ---------------------------------------------------------------------------------------------
// Text

TSize TqvCanvas::TextExtent(const String& Text) {
  // RequiredState makes sure the DC exists and has the font selected before the GDI call uses the
  // handle directly.
  FCanvas->RequiredState(csHandleValid | csFontValid);
  SIZE size{};
  GetTextExtentPoint(FCanvas->GetHandle(), Text.data(), static_cast<int>(Text.size()), &size);
  return size;
}

Integer TqvCanvas::FontHeight(TFont* Font) {
  // Also selects Font on the canvas, where it stays after the call.
  SetFont(Font);
  return TextHeight("Qq");
}

void TqvCanvas::CalcTextRect(const String& Text, TRect& R, TqvTextFlags Flags) {
  // DT_CALCRECT keeps R's top-left and sets its size to the text's, with DT_VCENTER dropped for
  // the measure; the text is then moved by its alignment inside the old size. Old width 100, text
  // 40 wide and DT_CENTER give dx = 30.
  const Integer oldWidth = R.Width(), oldHeight = R.Height();
  const UINT flags = TextFlagsToDrawTextFlags(Flags);
  FCanvas->RequiredState(csHandleValid | csFontValid);
  ::DrawText(FCanvas->GetHandle(), Text.data(), static_cast<int>(Text.size()), &R,
             (flags & ~DT_VCENTER) | DT_CALCRECT);
  Integer dx = 0, dy = 0;
  if (flags & DT_CENTER)
    dx = (oldWidth - R.Width()) / 2;
  else if (flags & DT_RIGHT)
    dx = oldWidth - R.Width();
  if (flags & DT_VCENTER)
    dy = (oldHeight - R.Height()) / 2;
  else if (flags & DT_BOTTOM)
    dy = oldHeight - R.Height();
  R = qvOffsetRect(R, dx, dy);
}

void TqvCanvas::DrawText(const String& Text, TRect R, TqvTextFlags Flags, bool Enabled) {
  if (Text.empty()) return;
  // DrawText is needed for several lines, prefixes and ellipses; plain single-line text goes
  // through ExtTextOut, with its alignment worked out here.
  const bool useDrawText =
      !(Flags & tfSingleLine) || (Flags & (tfShowPrefix | tfEndEllipsis | tfPathEllipsis));
  const TSize size = TextExtent(Text);
  // D is one pixel kept free for the offset copy of disabled text.
  const Integer W = R.Width(), H = R.Height(), D = Enabled ? 0 : 1;
  // Text smaller than R in both directions cannot cross it, so clipping is turned off.
  if (W > size.cx && H > size.cy) Flags |= tfNoClip;

  UINT drawTextFlags = 0, extTextOptions = 0;
  if (useDrawText) {
    // DrawText centres or bottom-aligns single lines only, so multi-line text is measured at width
    // W - D and the top is moved. R 0..100 with 30-pixel text and tfVCenter gives a top of 35.
    if (!(Flags & tfSingleLine) && (Flags & (tfBottom | tfVCenter))) {
      TRect calc{0, 0, W - D, 0};
      CalcTextRect(Text, calc, Flags);
      const Integer h = calc.Height();
      // Exactly one of the two flags must be set; with both set, the top stays.
      if ((Flags & (tfBottom | tfVCenter)) == tfBottom)
        R.Top = R.Bottom - (h + D);
      else if ((Flags & (tfBottom | tfVCenter)) == tfVCenter)
        R.Top = (R.Top + R.Bottom - h) / 2;
    }
    drawTextFlags = TextFlagsToDrawTextFlags(Flags);
  } else {
    // ExtTextOut does not align. The start moves only where there is room; otherwise the text
    // starts at the left or top and, unless tfNoClip is set, ETO_CLIPPED cuts it at R.
    if (W > size.cx) {
      if ((Flags & tfHorzMask) == tfRight)
        R.Left = R.Right - size.cx - D;
      else if ((Flags & tfHorzMask) == tfHCenter)
        R.Left = (R.Left + R.Right - size.cx) / 2;
    }
    if (H > size.cy) {
      if ((Flags & tfVertMask) == tfBottom)
        R.Top = R.Bottom - size.cy - D;
      else if ((Flags & tfVertMask) == tfVCenter)
        R.Top = (R.Top + R.Bottom - size.cy) / 2;
    }
    extTextOptions = (Flags & tfNoClip) ? 0 : ETO_CLIPPED;
  }

  const TBrushStyle brushStyle = GetBrush()->GetStyle();
  const TColor fontColor = GetFont()->GetColor();
  // Disabled text is drawn twice. It is first drawn in clBtnHighlight, one pixel right and down,
  // over a clear brush so the second pass does not erase it. It is then drawn in clBtnShadow at
  // the original place.
  if (!Enabled) {
    ++R.Left;
    ++R.Top;
    GetBrush()->SetStyle(bsClear);
    GetFont()->SetColor(clBtnHighlight);
    OutputText(Text, R, useDrawText, drawTextFlags, extTextOptions);
    R = qvOffsetRect(R, -1, -1);
    GetFont()->SetColor(clBtnShadow);
  }
  OutputText(Text, R, useDrawText, drawTextFlags, extTextOptions);
  // The brush style and font colour are restored.
  if (GetBrush()->GetStyle() != brushStyle) GetBrush()->SetStyle(brushStyle);
  GetFont()->SetColor(fontColor);
}

void TqvCanvas::OutputText(const String& Text, TRect& R, bool UseDrawText, UINT DrawTextFlags,
                           UINT ExtTextOptions) {
  // DrawText and ExtTextOut use the DC's font, colours and background, so all of them are selected
  // first.
  FCanvas->RequiredState(csAllValid);
  HDC dc = FCanvas->GetHandle();
  if (UseDrawText)
    ::DrawText(dc, Text.data(), static_cast<int>(Text.size()), &R, DrawTextFlags);
  else
    ::ExtTextOut(dc, R.Left, R.Top, ExtTextOptions, &R, Text.data(), static_cast<UINT>(Text.size()), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Clipping

void TqvCanvas::ExcludeClipRect(const TRect& R) {
  ::ExcludeClipRect(FCanvas->GetHandle(), R.Left, R.Top, R.Right, R.Bottom);
}

void TqvCanvas::IntersectClipRect(const TRect& R) {
  ::IntersectClipRect(FCanvas->GetHandle(), R.Left, R.Top, R.Right, R.Bottom);
}

TOwned<TqvRegion> TqvCanvas::GetClipRegion() {
  auto result = MakeOwned<TqvRegion>(0, 0, 0, 0);
  // GetClipRgn returns 1 only when a clip region is set. With none, or on failure, a rectangle up
  // to qvMaxClipCoordinate stands for the whole surface. The caller owns the returned region.
  if (GetClipRgn(FCanvas->GetHandle(), result->GetHandle()) != 1)
    SetRectRgn(result->GetHandle(), 0, 0, qvMaxClipCoordinate, qvMaxClipCoordinate);
  return result;
}

void TqvCanvas::SetClipRegion(const TqvRegion* Region, TqvRegionOperation Operation) {
  if (!Region) return;
  if (Operation == roCopy) {
    // SelectClipRgn copies the region, so the caller keeps its own.
    SelectClipRgn(FCanvas->GetHandle(), Region->GetHandle());
    return;
  }
  // The caller's region is logical; the clip is in device coordinates. Work on a copy.
  TqvRegion shifted;
  shifted.Combine(Region, roCopy);
  const TPoint org = GetWindowOrg();
  // A region (20,20,30,30) with window origin (10,5) becomes (10,15,20,25).
  shifted.Offset(-org.X, -org.Y);
  TOwned<TqvRegion> clip = GetClipRegion();
  clip->Combine(&shifted, Operation);
  SetClipRegion(clip.get(), roCopy);
}

void TqvCanvas::SetClipRegion(TOwned<TqvRegion> Region, TqvRegionOperation Operation) {
  SetClipRegion(Region.get(), Operation);
}

bool TqvCanvas::RectVisible(const TRect& R) { return ::RectVisible(FCanvas->GetHandle(), &R) != FALSE; }

// ---------------------------------------------------------------------------------------------
// Screen canvases

TScreenCanvas::~TScreenCanvas() { FreeHandle(); }

void TScreenCanvas::CreateHandle() {
  // The screen DC from GetDC(nullptr) is held in FDC until FreeHandle releases it.
  FDC = GetDC(nullptr);
  SetHandle(FDC);
}

void TScreenCanvas::FreeHandle() {
  if (!FDC) return;
  // The canvas lets go of the handle before the DC is released.
  SetHandle(nullptr);
  ReleaseDC(nullptr, FDC);
  FDC = nullptr;
}

TqvScreenCanvas::TqvScreenCanvas() : TqvCanvas(New<TScreenCanvas>()) {}

TqvScreenCanvas::~TqvScreenCanvas() {
  TCanvas* canvas = GetCanvas();
  // The canvas created in the constructor belongs to this object: it is detached from the base,
  // then freed.
  SetCanvas(nullptr);
  Free(canvas);
}

// ---------------------------------------------------------------------------------------------
// Colours

TColor GetNearestScreenColor(TColor Color) {
  // Returns the solid colour that the measuring DC can show closest to Color.
  TMeasureDC dc;
  return static_cast<TColor>(GetNearestColor(dc.Handle(), ColorToRGB(Color)));
}

TColor BlendSystemColors(ShortInt BtnFacePercent, ShortInt HighlightPercent, ShortInt WindowPercent) {
  const COLORREF btnFace = ColorToRGB(clBtnFace), highlight = ColorToRGB(clHighlight), window = ColorToRGB(clWindow);
  // A black or white button face gives the highlight colour unblended.
  if (btnFace == 0 || btnFace == 0xFFFFFF) return static_cast<TColor>(highlight);
  // Each channel is blended separately by BlendChannel and packed back with RGB.
  auto channel = [&](BYTE (*get)(COLORREF)) {
    return static_cast<BYTE>(BlendChannel(get(btnFace), get(highlight), get(window), BtnFacePercent,
                                          HighlightPercent, WindowPercent));
  };
  return static_cast<TColor>(RGB(channel(GetRValue), channel(GetGValue), channel(GetBValue)));
}

// Both colours blend button face, highlight and window by fixed percentages, then snap to the
// nearest screen colour. A negative percentage lowers the channel, and BlendChannel clamps the
// sum.
TColor GetUltraFlatHotColor() { return GetNearestScreenColor(BlendSystemColors(-2, 30, 72)); }
TColor GetUltraFlatPressedColor() { return GetNearestScreenColor(BlendSystemColors(14, 44, 40)); }
