// Colours, font, pen, brush and the canvas.
#include "platform/forms/Graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/os/Gdi.h"

// Messages with their resource identifiers. SNoCanvasHandle is raised by RequiredState below.
const TResourceString SNoCanvasHandle = {65200, "Canvas does not allow drawing"};
const TResourceString SInvalidImage = {65201, "Invalid image"};
const TResourceString SScanLine = {65202, "Scan line index out of range"};
const TResourceString SUnknownExtension = {65203, "Unknown picture file extension (.%s)"};
const TResourceString SChangeIconSize = {65204, "Cannot change the size of an icon"};
const TResourceString SResNotFound = {65205, "Resource %s not found"};
const TResourceString SBitmapTooLarge = {65206, "Bitmap of %d x %d pixels is too large"};

QJ_IMPLEMENT_CLASS(EInvalidGraphic)
QJ_IMPLEMENT_CLASS(EInvalidGraphicOperation)
QJ_IMPLEMENT_CLASS(EResNotFound)
QJ_IMPLEMENT_CLASS(TGraphicsObject)
QJ_IMPLEMENT_CLASS(TFont)
QJ_IMPLEMENT_CLASS(TPen)
QJ_IMPLEMENT_CLASS(TBrush)
QJ_IMPLEMENT_CLASS(TCanvas)

// ---------------------------------------------------------------------------------------------
// Colours

namespace {

struct TColorName {
  TColor Color;
  const char* Name;
};

// ColorToIdent returns the first entry with a matching value, and IdentToColor the first name that
// matches without regard to case. So the order of this table decides any tie.
const TColorName kColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
    {clMedGray, "clMedGray"}, {clActiveBorder, "clActiveBorder"}, {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clBackground, "clBackground"}, {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"}, {clBtnShadow, "clBtnShadow"}, {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"}, {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"}, {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clInfoBk, "clInfoBk"}, {clInfoText, "clInfoText"},
    {clMenu, "clMenu"}, {clMenuBar, "clMenuBar"}, {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"}, {clNone, "clNone"}, {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clWindowText, "clWindowText"},
};

}  // namespace

COLORREF ColorToRGB(TColor Color) {
  // Negative values name system colours, and the low byte is the index passed to GetSysColor. So
  // 0x80000005, negative as a signed 32-bit value, reads system colour 5. Other values are already
  // RGB.
  if (Color < 0) return GetSysColor(Color & 0xFF);
  return static_cast<COLORREF>(Color);
}

bool ColorStandsOut(TColor AColor, TColor AOn) {
  // White on the classic face differs by 189, on the themed face by 45.
  constexpr Integer MinimumLineContrast = 96;
  // Contrast is the sum of the absolute red, green and blue differences, from 0 to 765. Black on
  // white gives 765 and passes; two colours 30 apart in each channel give 90 and fail.
  const COLORREF a = ColorToRGB(AColor), b = ColorToRGB(AOn);
  const Integer difference = std::abs(Integer(GetRValue(a)) - GetRValue(b)) +
                             std::abs(Integer(GetGValue(a)) - GetGValue(b)) + std::abs(Integer(GetBValue(a)) - GetBValue(b));
  return difference >= MinimumLineContrast;
}

bool ColorToIdent(TColor Color, String& Ident) {
  for (const TColorName& c : kColorNames)
    if (c.Color == Color) {
      Ident = c.Name;
      return true;
    }
  return false;
}

bool IdentToColor(const String& Ident, TColor& Color) {
  for (const TColorName& c : kColorNames)
    if (SameText(Ident, c.Name)) {
      Color = c.Color;
      return true;
    }
  return false;
}

String ColorToString(TColor Color) {
  String ident;
  if (ColorToIdent(Color, ident)) return ident;
  // Values without a name come out as eight hex digits after a dollar sign: 255 gives "$000000ff".
  return Format("$%.8x", {static_cast<unsigned>(Color)});
}

TColor StringToColor(const String& S) {
  TColor color;
  if (IdentToColor(S, color)) return color;
  // Names are tried first, then a number. Negative 32-bit values and unsigned ones up to
  // 0xFFFFFFFF are both accepted and kept as the same bits, so "-1" and "4294967295" give the same
  // colour.
  Int64 value = StrToInt64(S);
  if (value < INT32_MIN || value > UINT32_MAX) throw EConvertError(Format("'%s' is not a valid colour", {S}));
  return static_cast<TColor>(static_cast<uint32_t>(value));
}

// ---------------------------------------------------------------------------------------------
// Graphics objects

TGraphicsObject::~TGraphicsObject() {
  // The object owns its handle and deletes it along with itself.
  if (FHandle) DeleteObject(FHandle);
}

HGDIOBJ TGraphicsObject::HandleNeeded() {
  // The handle is created on first request from the current fields.
  if (!FHandle) FHandle = CreateHandle();
  return FHandle;
}

void TGraphicsObject::AdoptHandle(HGDIOBJ Handle) {
  HGDIOBJ old = FHandle;
  // The new handle is in place before OnChange, so listeners reselect it. The old one is deleted
  // afterwards, and not at all when the same handle is adopted again.
  FHandle = Handle;
  if (OnChange) OnChange(this);
  if (old && old != Handle) DeleteObject(old);
}

void TGraphicsObject::Changed(bool RecreateHandle) {
  HGDIOBJ old = nullptr;
  // With RecreateHandle false the handle is kept. This serves changes that are applied to the
  // device context rather than held in the GDI object.
  if (RecreateHandle) std::swap(old, FHandle);
  if (OnChange) OnChange(this);
  // The old handle goes after listeners (canvases) have deselected it.
  if (old) DeleteObject(old);
}

namespace {

constexpr Integer kDefaultFontHeight = -11;  // 8 points at 96 pixels an inch
constexpr char kDefaultFontName[] = "MS Sans Serif";

BYTE PitchBits(TFontPitch pitch) {
  switch (pitch) {
    case fpFixed: return FIXED_PITCH;
    case fpVariable: return VARIABLE_PITCH;
    default: return DEFAULT_PITCH;
  }
}

// Only the low two bits of lfPitchAndFamily hold the pitch; the family bits above them are
// ignored.
TFontPitch PitchOf(BYTE bits) {
  switch (bits & 0x03) {
    case FIXED_PITCH: return fpFixed;
    case VARIABLE_PITCH: return fpVariable;
    default: return fpDefault;
  }
}

}  // namespace

TFont::TFont() : FName(kDefaultFontName), FHeight(kDefaultFontHeight) {}

void TFont::Assign(TPersistent* Source) {
  auto* src = As<TFont>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  if (src == this) return;
  // The height is rescaled from the source's pixels per inch to this font's. A height of -16 at
  // 120 becomes MulDiv(-16, 96, 120) = -13 at 96, since MulDiv rounds.
  const Integer height = MulDiv(src->FHeight, FPixelsPerInch, src->FPixelsPerInch);
  // Painters assign a font for every cell: an equal face keeps its handle. Listeners still hear
  // of the assignment (a style or control counts an assigned font as its own).
  const bool sameFace = FName == src->FName && FHeight == height && FStyle == src->FStyle &&
                        FCharset == src->FCharset && FPitch == src->FPitch && FOrientation == src->FOrientation;
  FName = src->FName;
  FHeight = height;
  FStyle = src->FStyle;
  FColor = src->FColor;
  FCharset = src->FCharset;
  FPitch = src->FPitch;
  FOrientation = src->FOrientation;
  // The colour is left out of the comparison because it is set on the device context, so a
  // colour-only change keeps the handle.
  Changed(!sameFace);
}

void TFont::SetHandle(HFONT Value) {
  LOGFONT lf;
  // The LOGFONT read back from the handle fills every field except the colour. The handle itself
  // is then adopted rather than recreated.
  if (Value && GetObject(Value, sizeof(lf), &lf) == sizeof(lf)) {
    FName = String(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    FHeight = lf.lfHeight;
    FStyle = (lf.lfWeight >= FW_BOLD ? fsBold : 0u) | (lf.lfItalic ? fsItalic : 0u) |
             (lf.lfUnderline ? fsUnderline : 0u) | (lf.lfStrikeOut ? fsStrikeOut : 0u);
    FCharset = lf.lfCharSet;
    FPitch = PitchOf(lf.lfPitchAndFamily);
    FOrientation = lf.lfOrientation;
    AdoptHandle(Value);
    return;
  }
  // A null or unreadable handle resets the face to the defaults and drops the current handle; the
  // colour is kept.
  FName = kDefaultFontName;
  FHeight = kDefaultFontHeight;
  FStyle = 0;
  FCharset = DEFAULT_CHARSET;
  FPitch = fpDefault;
  FOrientation = 0;
  Changed();
}

void TFont::SetName(const TFontName& Value) {
  // An empty name is ignored and the old name kept.
  if (Value.empty() || Value == FName) return;
  FName = Value;
  Changed();
}

// Size is in points; height is in pixels, negative for character height. At 96 pixels an inch, a
// height of -11 gives -MulDiv(-11, 72, 96) = 8, and SetSize(8) gives -MulDiv(8, 96, 72) = -11. So
// the default round-trips.
Integer TFont::GetSize() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

void TFont::SetSize(Integer Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }

void TFont::SetHeight(Integer Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

void TFont::SetStyle(TFontStyles Value) {
  // Bits outside the four known styles are dropped before the comparison.
  Value &= fsBold | fsItalic | fsUnderline | fsStrikeOut;
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed(false);  // the text colour is the DC's, not the font's
}

void TFont::SetCharset(TFontCharset Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  Changed();
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == FPitch) return;
  FPitch = Value;
  Changed();
}

void TFont::SetOrientation(Integer Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  Changed();
}

HGDIOBJ TFont::CreateHandle() {
  LOGFONT lf;
  lf.lfHeight = FHeight;
  // Escapement and orientation both take FOrientation, so the line of text turns along with each
  // character.
  lf.lfEscapement = FOrientation;
  lf.lfOrientation = FOrientation;
  lf.lfWeight = (FStyle & fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (FStyle & fsItalic) ? 1 : 0;
  lf.lfUnderline = (FStyle & fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = (FStyle & fsStrikeOut) ? 1 : 0;
  lf.lfCharSet = FCharset;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = PitchBits(FPitch);
  std::strncpy(lf.lfFaceName, FName.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

int PenModeToRop2(TPenMode Mode) {
  static const int kRop2[] = {R2_BLACK,       R2_WHITE,      R2_NOP,        R2_NOT,
                              R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                              R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,   R2_NOTMERGEPEN,
                              R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,     R2_NOTXORPEN};
  // The table follows TPenMode's order from pmBlack to pmNotXor. Any other value draws with
  // R2_COPYPEN.
  return Mode >= pmBlack && Mode <= pmNotXor ? kRop2[Mode] : R2_COPYPEN;
}

void TPen::Assign(TPersistent* Source) {
  auto* src = As<TPen>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  if (src == this) return;
  FColor = src->FColor;
  FWidth = src->FWidth;
  FStyle = src->FStyle;
  FMode = src->FMode;
  Changed();
}

void TPen::SetHandle(HPEN Value) {
  LOGPEN lp;
  // A null or unreadable handle keeps the fields and only drops the current handle, so the next
  // handle is rebuilt from those fields.
  if (!Value || GetObject(Value, sizeof(lp), &lp) != sizeof(lp)) {
    Changed();
    return;
  }
  FColor = static_cast<TColor>(lp.lopnColor);
  // The width is at least 1, and styles beyond PS_INSIDEFRAME read as solid. The mode is not part
  // of a pen handle and stays as it was.
  FWidth = std::max<Integer>(1, lp.lopnWidth.X);
  FStyle = lp.lopnStyle <= PS_INSIDEFRAME ? static_cast<TPenStyle>(lp.lopnStyle) : psSolid;
  AdoptHandle(Value);
}

void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TPen::SetWidth(Integer Value) {
  // Negative widths are ignored.
  if (Value < 0 || Value == FWidth) return;
  FWidth = Value;
  Changed();
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TPen::SetMode(TPenMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  // The mode becomes the device context's raster operation in SelectPen, so the pen handle is
  // kept.
  Changed(false);
}

HGDIOBJ TPen::CreateHandle() {
  // Indexed by FStyle, so the entries must follow the order of TPenStyle.
  static const int kStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
  return CreatePen(kStyles[FStyle], FWidth, ColorToRGB(FColor));
}

TBrush::~TBrush() = default;

void TBrush::Assign(TPersistent* Source) {
  auto* src = As<TBrush>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  if (src == this) return;
  FColor = src->FColor;
  FStyle = src->FStyle;
  if (src->FBitmap) {
    // The source's pattern bitmap is copied, so each brush owns its own.
    auto copy = MakeOwned<TBitmap>();
    copy->Assign(src->FBitmap.get());
    FBitmap = std::move(copy);
  } else {
    FBitmap.reset();
  }
  Changed();
}

void TBrush::SetHandle(HBRUSH Value) {
  LOGBRUSH lb;
  if (!Value || GetObject(Value, sizeof(lb), &lb) != sizeof(lb)) {
    Changed();
    return;
  }
  FColor = static_cast<TColor>(lb.lbColor);
  // Hatch indexes map onto the brush styles from bsHorizontal on: hatch 0 gives bsHorizontal, and
  // each later hatch up to HS_DIAGCROSS the next style. Any other style reads as solid.
  if (lb.lbStyle == BS_NULL) FStyle = bsClear;
  else if (lb.lbStyle == BS_HATCHED && lb.lbHatch <= HS_DIAGCROSS) FStyle = static_cast<TBrushStyle>(bsHorizontal + lb.lbHatch);
  else FStyle = bsSolid;
  FBitmap.reset();
  AdoptHandle(Value);
}

void TBrush::SetColor(TColor Value) {
  // Setting a colour on a clear brush makes it solid, even when the colour is unchanged.
  if (Value == FColor && FStyle != bsClear) return;
  FColor = Value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  // Setting a style drops any pattern bitmap, so even an unchanged style is applied again when a
  // bitmap is present.
  if (Value == FStyle && !FBitmap) return;
  FStyle = Value;
  FBitmap.reset();
  Changed();
}

void TBrush::SetBitmap(TBitmap* Value) {
  // A copy is kept, so the caller's bitmap stays its own. A null or empty bitmap removes the
  // pattern.
  if (Value && !Value->GetEmpty()) {
    auto copy = MakeOwned<TBitmap>();
    copy->Assign(Value);
    FBitmap = std::move(copy);
  } else {
    FBitmap.reset();
  }
  Changed();
}

HGDIOBJ TBrush::CreateHandle() {
  // A pattern bitmap takes precedence over the colour and the style.
  if (FBitmap) return CreatePatternBrush(FBitmap->GetHandle());
  LOGBRUSH lb;
  lb.lbColor = ColorToRGB(FColor);
  if (FStyle == bsSolid) {
    lb.lbStyle = BS_SOLID;
  } else if (FStyle == bsClear) {
    lb.lbStyle = BS_NULL;
  } else {
    lb.lbStyle = BS_HATCHED;
    // The hatch index is the offset from bsHorizontal, the inverse of the mapping in SetHandle.
    lb.lbHatch = static_cast<ULONG_PTR>(FStyle - bsHorizontal);
  }
  return CreateBrushIndirect(&lb);
}

// ---------------------------------------------------------------------------------------------
// Canvas

TCanvas::TCanvas() : FFont(MakeOwned<TFont>()), FPen(MakeOwned<TPen>()), FBrush(MakeOwned<TBrush>()) {
  // The canvas listens to its own tools, so a changed tool is deselected and picked up again at
  // the next drawing call.
  FFont->OnChange = [this](TObject* s) { FontChanged(s); };
  FPen->OnChange = [this](TObject* s) { PenChanged(s); };
  FBrush->OnChange = [this](TObject* s) { BrushChanged(s); };
}

// Deselects the tools from the device context before they are destroyed with the canvas.
TCanvas::~TCanvas() { SetHandle(nullptr); }

TCanvasSavedDCScope::TCanvasSavedDCScope(TCanvas* Canvas) : FCanvas(Canvas), FLevel(SaveDC(Canvas->GetHandle())) {}

TCanvasSavedDCScope::~TCanvasSavedDCScope() {
  // RestoreDC may bring back objects other than the canvas's tools, so the canvas is refreshed
  // afterwards.
  RestoreDC(FCanvas->GetHandle(), FLevel);
  FCanvas->Refresh();
}

TCanvasDCScope::TCanvasDCScope(TCanvas* Canvas, HDC DC) : FCanvas(Canvas) {
  // The lock is held for the scope's whole life. If taking the DC throws, the lock is released
  // before the exception goes on, since the destructor will not run.
  FCanvas->Lock();
  try {
    FCanvas->SetHandle(DC);
  } catch (...) {
    FCanvas->Unlock();
    throw;
  }
}

TCanvasDCScope::~TCanvasDCScope() {
  FCanvas->SetHandle(nullptr);
  FCanvas->Unlock();
}

HDC TCanvas::GetHandle() {
  // GetHandle counts as a change, so OnChanging fires. It returns a DC with font, pen and brush
  // all selected, ready for direct drawing.
  Changing();
  RequiredState(csAllValid);
  return FHandle;
}

void TCanvas::SetHandle(HDC Value) {
  if (Value == FHandle) return;
  if (FHandle) DeselectHandles();
  FHandle = Value;
  // A new DC starts with only the handle valid; RequiredState selects the tools into it when a
  // drawing call needs them.
  FState = Value ? TCanvasState(csHandleValid) : 0;
}

void TCanvas::RequiredState(TCanvasState ReqState) {
  // Only the missing states are set up. The handle comes first because the tools are selected into
  // it.
  TCanvasState needed = ReqState & ~FState;
  if (!needed) return;
  if (needed & csHandleValid) {
    CreateHandle();
    // When CreateHandle leaves no DC, drawing fails with SNoCanvasHandle.
    if (!FHandle) throw EInvalidOperation(&SNoCanvasHandle);
  }
  if (needed & csFontValid) SelectFont();
  if (needed & csPenValid) SelectPen();
  if (needed & csBrushValid) SelectBrush();
  FState |= needed;
}

void TCanvas::SelectFont() {
  SelectObject(FHandle, FFont->GetHandle());
  // The text colour is set here because the font handle does not carry it.
  SetTextColor(FHandle, ColorToRGB(FFont->GetColor()));
}

void TCanvas::SelectPen() {
  SelectObject(FHandle, FPen->GetHandle());
  SetROP2(FHandle, PenModeToRop2(FPen->GetMode()));
}

void TCanvas::SelectBrush() {
  SelectObject(FHandle, FBrush->GetHandle());
  COLORREF color = ColorToRGB(FBrush->GetColor());
  // For a solid brush, its colour also becomes the opaque background behind text.
  if (FBrush->GetStyle() == bsSolid) {
    SetBkColor(FHandle, color);
    SetBkMode(FHandle, OPAQUE);
  } else {
    // Hatches and clear brushes leave the background alone.
    SetBkColor(FHandle, ~color & 0xFFFFFF);
    SetBkMode(FHandle, TRANSPARENT);
  }
}

void TCanvas::DeselectHandles() {
  if (!FHandle) return;
  // Stock objects take the canvas's tools' places, so the tools' handles can be deleted while the
  // DC lives on. Only tools marked as selected are swapped.
  if (FState & csFontValid) SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
  if (FState & csPenValid) SelectObject(FHandle, GetStockObject(BLACK_PEN));
  if (FState & csBrushValid) SelectObject(FHandle, GetStockObject(HOLLOW_BRUSH));
  FState &= ~(csFontValid | csPenValid | csBrushValid);
}

void TCanvas::FontChanged(TObject*) {
  if (!(FState & csFontValid)) return;
  // The stock font takes the old font's place in the DC so the old handle can be deleted. The next
  // call that needs the font reselects it through RequiredState. The pen and brush below work the
  // same way.
  FState &= ~csFontValid;
  SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
}

void TCanvas::PenChanged(TObject*) {
  if (!(FState & csPenValid)) return;
  FState &= ~csPenValid;
  SelectObject(FHandle, GetStockObject(BLACK_PEN));
}

void TCanvas::BrushChanged(TObject*) {
  if (!(FState & csBrushValid)) return;
  FState &= ~csBrushValid;
  SelectObject(FHandle, GetStockObject(HOLLOW_BRUSH));
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

TPoint TCanvas::GetPenPos() {
  RequiredState(csHandleValid);
  POINT p;
  GetCurrentPositionEx(FHandle, &p);
  return p;
}

TRect TCanvas::GetClipRect() {
  RequiredState(csHandleValid);
  RECT r;
  GetClipBox(FHandle, &r);
  return r;
}

TColor TCanvas::GetPixel(Integer X, Integer Y) {
  RequiredState(csHandleValid);
  return static_cast<TColor>(::GetPixel(FHandle, X, Y));
}

void TCanvas::SetPixel(Integer X, Integer Y, TColor Value) {
  Changing();
  RequiredState(csHandleValid | csPenValid);
  ::SetPixel(FHandle, X, Y, ColorToRGB(Value));
  Changed();
}

void TCanvas::MoveTo(Integer X, Integer Y) {
  RequiredState(csHandleValid);
  MoveToEx(FHandle, X, Y, nullptr);
}

void TCanvas::LineTo(Integer X, Integer Y) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::LineTo(FHandle, X, Y);
  Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::Polyline(FHandle, Points.data(), static_cast<int>(Points.size()));
  Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::Polygon(FHandle, Points.data(), static_cast<int>(Points.size()));
  Changed();
}

void TCanvas::PolyPolyline(const std::vector<TPoint>& Points, const std::vector<DWORD>& Counts) {
  // The counts must not ask for more points than given. Counts {3, 2} need at least 5 points;
  // otherwise EInvalidOperation is raised before anything is drawn.
  DWORD total = 0;
  for (DWORD c : Counts) total += c;
  if (total > Points.size()) throw EInvalidOperation("PolyPolyline counts exceed the points");
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::PolyPolyline(FHandle, Points.data(), Counts.data(), static_cast<DWORD>(Counts.size()));
  Changed();
}

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::Rectangle(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
  Changed();
}

void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::Ellipse(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::FillRect(const TRect& R) {
  Changing();
  RequiredState(csHandleValid | csBrushValid);
  ::FillRect(FHandle, &R, FBrush->GetHandle());
  Changed();
}

void TCanvas::FrameRect(const TRect& R) {
  Changing();
  RequiredState(csHandleValid | csBrushValid);
  ::FrameRect(FHandle, &R, FBrush->GetHandle());
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& R) {
  Changing();
  // The focus rectangle is drawn by inverting, so drawing the same rectangle twice erases it.
  RequiredState(csHandleValid | csBrushValid);
  ::DrawFocusRect(FHandle, &R);
  Changed();
}

namespace {

// Scan-line flood fill over the pixels of a DC, bounded by its clip box.
class TFloodFill {
 public:
  // Colours are compared on their low 24 bits. In surface mode the fill covers connected pixels
  // equal to the colour. Otherwise it covers those that differ from it, stopping at the colour as
  // a border.
  TFloodFill(HDC dc, COLORREF color, bool surface) : FDC(dc), FColor(color & 0xFFFFFF), FSurface(surface) {
    GetClipBox(dc, &FBox);
  }

  void Run(Integer x, Integer y, HBRUSH brush) {
    // A start point outside the clip box, or one that is not fillable, draws nothing.
    if (!Inside(x, y) || !Fillable(x, y)) return;
    // One flag per clip-box pixel marks pixels already filled. So a pixel is filled at most once,
    // even when the brush colour itself still counts as fillable.
    std::vector<bool> done(size_t(FBox.Width()) * size_t(FBox.Height()), false);
    std::vector<TPoint> stack{{x, y}};
    while (!stack.empty()) {
      TPoint p = stack.back();
      stack.pop_back();
      if (Done(done, p.X, p.Y) || !Fillable(p.X, p.Y)) continue;
      // The point grows into the widest fillable, unvisited run on its row. Every pixel of the run
      // then pushes the pixels directly above and below it.
      Integer left = p.X, right = p.X;
      while (left - 1 >= FBox.Left && !Done(done, left - 1, p.Y) && Fillable(left - 1, p.Y)) --left;
      while (right + 1 < FBox.Right && !Done(done, right + 1, p.Y) && Fillable(right + 1, p.Y)) ++right;
      for (Integer xx = left; xx <= right; ++xx) {
        Mark(done, xx, p.Y);
        if (p.Y > FBox.Top) stack.push_back({xx, p.Y - 1});
        if (p.Y + 1 < FBox.Bottom) stack.push_back({xx, p.Y + 1});
      }
      // The run from left to right inclusive is filled with one FillRect, whose right edge is
      // exclusive, hence right + 1.
      RECT span{left, p.Y, right + 1, p.Y + 1};
      ::FillRect(FDC, &span, brush);
    }
  }

 private:
  bool Inside(Integer x, Integer y) const { return x >= FBox.Left && x < FBox.Right && y >= FBox.Top && y < FBox.Bottom; }
  bool Fillable(Integer x, Integer y) const {
    COLORREF c = ::GetPixel(FDC, x, y) & 0xFFFFFF;
    return FSurface ? c == FColor : c != FColor;
  }
  // Flags are stored row by row within the clip box. With a box at (10, 20) that is 100 wide,
  // pixel (12, 23) is flag 3 * 100 + 2 = 302.
  size_t Index(Integer x, Integer y) const { return size_t(y - FBox.Top) * size_t(FBox.Width()) + size_t(x - FBox.Left); }
  bool Done(const std::vector<bool>& d, Integer x, Integer y) const { return d[Index(x, y)]; }
  void Mark(std::vector<bool>& d, Integer x, Integer y) const { d[Index(x, y)] = true; }

  HDC FDC;
  COLORREF FColor;
  bool FSurface;
  RECT FBox{};
};

}  // namespace

void TCanvas::FloodFill(Integer X, Integer Y, TColor Color, TFillStyle FillStyle) {
  Changing();
  RequiredState(csHandleValid | csBrushValid);
  TFloodFill(FHandle, ColorToRGB(Color), FillStyle == fsSurface).Run(X, Y, FBrush->GetHandle());
  Changed();
}

void TCanvas::TextOut(Integer X, Integer Y, const String& Text) {
  Changing();
  RequiredState(csHandleValid | csFontValid | csBrushValid);
  ExtTextOut(FHandle, X, Y, static_cast<UINT>(FTextFlags), nullptr, Text.data(), static_cast<UINT>(Text.size()), nullptr);
  // The current position is left at the end of the text, X plus the text's width.
  MoveTo(X + TextWidth(Text), Y);
  Changed();
}

void TCanvas::TextRect(const TRect& R, Integer X, Integer Y, const String& Text) {
  Changing();
  RequiredState(csHandleValid | csFontValid | csBrushValid);
  UINT options = ETO_CLIPPED | static_cast<UINT>(FTextFlags);
  // The text is clipped to R, and R is filled with the background first unless the brush is clear.
  if (FBrush->GetStyle() != bsClear) options |= ETO_OPAQUE;
  ExtTextOut(FHandle, X, Y, options, &R, Text.data(), static_cast<UINT>(Text.size()), nullptr);
  Changed();
}

TSize TCanvas::TextExtent(const String& Text) {
  RequiredState(csHandleValid | csFontValid);
  SIZE size{};
  GetTextExtentPoint32(FHandle, Text.data(), static_cast<int>(Text.size()), &size);
  return size;
}

void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->GetEmpty()) return;
  // Draw is StretchDraw at the graphic's own size; a null or empty graphic draws nothing.
  StretchDraw(Bounds(X, Y, Graphic->GetWidth(), Graphic->GetHeight()), Graphic);
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->GetEmpty()) return;
  Changing();
  RequiredState(csAllValid);
  // The background colour is set to the brush's, for graphics that use the DC's background when
  // drawn.
  SetBkColor(FHandle, ColorToRGB(FBrush->GetColor()));
  Graphic->Draw(this, R);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  if (!Canvas) return;
  Changing();
  RequiredState(csHandleValid | csFontValid | csBrushValid);
  // The source canvas needs a handle. FCopyMode is the raster operation, and differing source and
  // destination sizes make the copy stretch.
  Canvas->RequiredState(csHandleValid | csBrushValid);
  StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Canvas->FHandle, Source.Left, Source.Top,
             Source.Width(), Source.Height(), FCopyMode);
  Changed();
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  if (!Bitmap || Bitmap->GetEmpty() || Dest.IsEmpty() || Source.IsEmpty()) return;
  Changing();
  RequiredState(csHandleValid | csBrushValid);
  // The source part at the destination size, then a mask of its key-colour pixels.
  TBitmap part;
  part.SetSize(Dest.Width(), Dest.Height());
  HDC partDC = part.GetCanvas()->GetHandle();
  HDC srcDC = Bitmap->GetCanvas()->GetHandle();
  SetStretchBltMode(partDC, COLORONCOLOR);
  StretchBlt(partDC, 0, 0, Dest.Width(), Dest.Height(), srcDC, Source.Left, Source.Top, Source.Width(),
             Source.Height(), SRCCOPY);
  HBITMAP mask = part.MaskHandleFor(Color);
  // Key pixels take the brush (a clear brush keeps what is there), the rest the bitmap.
  constexpr DWORD kKeepDestination = 0x00AA0029;
  const DWORD keyOperation = FBrush->GetStyle() == bsClear ? kKeepDestination : PATCOPY;
  MaskBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), partDC, 0, 0, mask, 0, 0,
          MAKEROP4(keyOperation, SRCCOPY));
  // The mask is a temporary handle and is deleted here; the part bitmap goes at the end of the
  // scope.
  DeleteObject(mask);
  Changed();
}

void TCanvas::Lock() {
  FLock.lock();
  // FLockCount counts the holders. TryLock increases it only when it gets the lock without
  // waiting.
  ++FLockCount;
}

void TCanvas::Unlock() {
  --FLockCount;
  FLock.unlock();
}

bool TCanvas::TryLock() {
  if (!FLock.try_lock()) return false;
  ++FLockCount;
  return true;
}
