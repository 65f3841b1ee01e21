// The tree list's drawing, measuring and sorting helpers.
#include "treelist/zmTLHelpers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/ImgList.h"
#include "platform/os/GdiScopes.h"
#include "treelist/zmTLColumn.h"
#include "treelist/zmTLResources.h"
#include "treelist/zmUtils.h"

namespace {

// Positive amounts grow the rectangle and negative ones shrink it. For example,
// Inflated({0,0,10,10}, -2, -1) gives {2,1,8,9}.
TRect Inflated(const TRect& R, Integer Dx, Integer Dy) { return {R.Left - Dx, R.Top - Dy, R.Right + Dx, R.Bottom + Dy}; }

// A non-overlap gives the all-zero rectangle rather than one with crossed edges, so callers can
// test IsEmpty.
TRect Intersection(const TRect& A, const TRect& B) {
  TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  return r.IsEmpty() ? TRect{} : r;
}

// Uses the system colour brush for Index. System colour brushes need no DeleteObject.
void FillSys(HDC DC, const TRect& R, int Index) { FillRect(DC, &R, GetSysColorBrush(Index)); }

void FrameSys(HDC DC, const TRect& R, int Index) { FrameRect(DC, &R, GetSysColorBrush(Index)); }

// With BF_ADJUST in Flags, DrawEdge shrinks R to the area inside the edge; callers rely on this.
void Edge(HDC DC, TRect& R, UINT Kind, UINT Flags) { DrawEdge(DC, &R, Kind, Flags); }

// Every alignment other than right and centre maps to DT_LEFT.
UINT AlignmentFormat(TAlignment Alignment) {
  switch (Alignment) {
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
    default: return DT_LEFT;
  }
}

// Keeps a character count within the text. A count of 50 for a 10-character text gives 10, and -1
// gives 0.
Integer ClampedCount(const String& Text, Integer Count) {
  return std::clamp<Integer>(Count, 0, static_cast<Integer>(Text.size()));
}

// A 1-pixel line from (X1, Y1) to (X2, Y2) inclusive in a colour.
void Line(HDC DC, COLORREF Color, Integer X1, Integer Y1, Integer X2, Integer Y2) {
  HPEN pen = CreatePen(PS_SOLID, 1, Color);
  HGDIOBJ old = SelectObject(DC, pen);
  MoveToEx(DC, X1, Y1, nullptr);
  LineTo(DC, X2, Y2);
  // LineTo leaves out the end point, so SetPixel draws it to make the line inclusive.
  SetPixel(DC, X2, Y2, Color);
  SelectObject(DC, old);
  DeleteObject(pen);
}

// Draws into Buffer (sized to Rect, with DC's font and text colour) at the origin, then copies the
// part of Rect inside Visible to DC. On a high-DPI DC a buffer of its resolution stands in for
// Buffer, so that text and glyphs stay sharp.
template <class F>
void DrawThroughBuffer(HDC DC, const TRect& Rect, const TRect& Visible, TBitmap* Buffer, F&& Draw) {
  // Draw always works in local coordinates from (0,0). For example, Rect {100,20,200,40} with
  // Visible {0,0,150,100} gives part {100,20,150,40}, copied from buffer position (0,0) and 50
  // pixels wide.
  const bool deviceScaled = GetDeviceScale(DC) != 1;
  TOwnedGdiObject deviceBitmap(deviceScaled ? CreateCompatibleBitmap(DC, Rect.Width(), Rect.Height()) : nullptr);
  std::optional<TMemoryDC> device;
  if (deviceScaled) device.emplace(DC, static_cast<HBITMAP>(deviceBitmap.Get()));
  else EnsureBitmapSize(Buffer, Rect.Width(), Rect.Height());
  HDC buffer = device ? device->Handle() : Buffer->GetCanvas()->GetHandle();
  // The font and text colour are copied from DC into the buffer and restored in reverse order
  // after the copy.
  HGDIOBJ oldFont = SelectObject(buffer, GetCurrentObject(DC, OBJ_FONT));
  COLORREF oldText = SetTextColor(buffer, GetTextColor(DC));
  Draw(buffer, TRect{0, 0, Rect.Width(), Rect.Height()});
  TRect part = Intersection(Rect, Visible);
  if (!part.IsEmpty())
    BitBlt(DC, part.Left, part.Top, part.Width(), part.Height(), buffer, part.Left - Rect.Left, part.Top - Rect.Top,
           SRCCOPY);
  SetTextColor(buffer, oldText);
  SelectObject(buffer, oldFont);
}

// ---------------------------------------------------------------------------------------------
// Value ordering

constexpr Int64 kCurrencyScale = 10000;

// Needs only operator<. For two doubles where either is NaN it gives 0, which is why
// CompareNumbers handles NaN first.
template <class T>
Integer Three(const T& A, const T& B) {
  return A < B ? -1 : (B < A ? 1 : 0);
}

Integer Sign(Integer Value) { return Value < 0 ? -1 : (Value > 0 ? 1 : 0); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Measuring and small helpers

Integer CalcWrappedLineCount(const String& Text, Integer Width, Integer LineHeight, Integer MaxLines, TFont* Font,
                             bool Tight, Integer Indent, Integer& Height) {
  // Empty text or MaxLines 0 returns 0 lines and leaves Height untouched.
  if (Text.empty() || MaxLines == 0) return 0;
  HDC screen = TreeListMeasureDC();
  // Without the shared measure DC, the screen DC is borrowed and released before returning.
  HDC dc = screen ? screen : GetDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, Font->GetHandle());
  // The measuring rectangle uses the same insets as DrawCellTextRect: 2 pixels across, and 2 or 1
  // down depending on Tight. This makes the height match the drawn cell.
  TRect r = Inflated(TRect{0, 0, Width - Indent, LineHeight}, -2, Tight ? -2 : -1);
  DrawText(dc, Text.c_str(), static_cast<int>(Text.size()), &r, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_CALCRECT);
  Height = r.Height();
  Integer lineHeight = LineHeight;
  // A LineHeight of 0 means one line of the font, measured with "Wg".
  if (lineHeight == 0) {
    SIZE size{};
    GetTextExtentPoint32(dc, "Wg", 2, &size);
    lineHeight = size.cy;
  }
  SelectObject(dc, oldFont);
  if (!screen) ReleaseDC(nullptr, dc);
  // For example, Height 45 and line height 15 give 3 lines. With MaxLines 2 this becomes 2 lines
  // and Height 30, then 33 with the margin. MaxLines -1 means no limit.
  Integer lines = lineHeight > 0 ? Height / lineHeight : 0;
  if (MaxLines != -1 && lines > MaxLines) {
    Height = MaxLines * lineHeight;
    lines = MaxLines;
  }
  Height += 3;
  return lines;
}

bool RectIsPoint(const TRect& Rect) { return Rect.Left == Rect.Right && Rect.Top == Rect.Bottom; }

bool SameTextAnsi(const String& A, const String& B) { return AnsiUpperCase(A) == AnsiUpperCase(B); }

void RaiseTreeListError(const String& Message) { throw EInvalidzmTreeListOperation(Message); }

// ---------------------------------------------------------------------------------------------
// Sorting

// Every field back to Empty's but the text, which keeps its room for the next key.
TzmSortValue& TzmSortValue::operator=(const Variant& Value) {
  FRank = rkEmpty;
  FIsNaN = false;
  FFloating = false;
  FApprox = 0;
  FExact = 0;
  FText.clear();
  // varTypeMask strips the array and by-reference flags, so arrays are checked separately below.
  Integer type = Value.VarType() & varTypeMask;
  switch (type) {
    case varNull: FRank = rkNull; return *this;
    case varEmpty: return *this;
    case varString:
    case varOleStr:
      // An array of strings ranks as Other, not as text.
      FRank = Value.IsArray() ? rkOther : rkText;
      if (FRank == rkText) AnsiSortKey(VarToStr(Value), FText);
      return *this;
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varBoolean:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: break;
    // Types not listed rank as Other. All Other values compare equal to each other.
    default: FRank = rkOther; return *this;
  }
  if (Value.IsArray()) {
    FRank = rkOther;
    return *this;
  }
  FRank = rkNumber;
  switch (type) {
    case varSingle:
    case varDouble:
    case varDate:
      // Floating values fill only FApprox; FExact stays 0. A NaN is flagged for CompareNumbers.
      FFloating = true;
      FApprox = Value.AsDouble();
      FIsNaN = std::isnan(FApprox);
      return *this;
    // Currency already counts ten-thousandths, so it is taken as is. Integers and booleans are
    // scaled to match: integer 3 and currency 3.0 both give FExact 30000.
    case varCurrency: FExact = Value.AsCurrency().Value; break;
    // The 128-bit product cannot overflow for any Int64 times 10000.
    case varBoolean: FExact = static_cast<__int128>(Value.AsBoolean() ? 1 : 0) * kCurrencyScale; break;
    default: FExact = static_cast<__int128>(Value.AsInt64()) * kCurrencyScale; break;
  }
  // Exact values also get an FApprox, so they can be compared with floating ones first by double.
  FApprox = static_cast<double>(FExact) / static_cast<double>(kCurrencyScale);
  return *this;
}

// NaN sorts after every number, and two NaNs are equal. Equal doubles then put exact values before
// floating ones. Two exact values fall back to FExact, which separates, for example, two Int64
// values above 2^53 that share one double.
Integer TzmSortValue::CompareNumbers(const TzmSortValue& A, const TzmSortValue& B) {
  if (A.FIsNaN || B.FIsNaN) return Three(A.FIsNaN, B.FIsNaN);
  if (Integer r = Three(A.FApprox, B.FApprox)) return r;
  if (Integer r = Three(A.FFloating, B.FFloating)) return r;
  return A.FFloating ? 0 : Three(A.FExact, B.FExact);
}

Integer TzmSortValue::Compare(const TzmSortValue& A, const TzmSortValue& B) {
  // Values of different rank are ordered by the rank's enum order, whatever their content.
  if (A.FRank != B.FRank) return Three(A.FRank, B.FRank);
  switch (A.FRank) {
    case rkNumber: return CompareNumbers(A, B);
    // Text compares by the sort keys AnsiSortKey built. Sign reduces the result to -1, 0 or 1.
    case rkText: return Sign(A.FText.compare(B.FText));
    default: return 0;
  }
}

Integer CompareVariants(const Variant& V1, const Variant& V2) {
  // Both variants are converted to temporaries for every call, so repeated sorting should build
  // TzmSortValue keys once instead.
  return TzmSortValue::Compare(TzmSortValue(V1), TzmSortValue(V2));
}

// Texts already go by the code page's case-sensitive collation, so the order is the same.
Integer CompareVariantsCaseSensitive(const Variant& V1, const Variant& V2) { return CompareVariants(V1, V2); }

Integer CompareKeyChain(const TNodeVariant* A, const TNodeVariant* B) {
  // Walks both chains in step. The first unequal key decides and is negated when A's key is
  // descending. If one chain ends first, the result is 0.
  for (; A && B; A = A->Next, B = B->Next)
    if (Integer r = TzmSortValue::Compare(A->Value, B->Value)) return A->Descending ? -r : r;
  return 0;
}

Integer CompareKeyChainCaseSensitive(const TNodeVariant* A, const TNodeVariant* B) { return CompareKeyChain(A, B); }

Integer CompareSortKeys(TCustomzmTreeList* Control, const TNodeVariant* A, const TNodeVariant* B) {
  if (Integer r = CompareKeyChain(A, B)) return r;
  // Ties on every key fall to the control's CompareNodeIdentity.
  return Control->CompareNodeIdentity(A->Node, B->Node);
}

Integer CompareSortKeysCaseSensitive(TCustomzmTreeList* Control, const TNodeVariant* A, const TNodeVariant* B) {
  return CompareSortKeys(Control, A, B);
}

Integer CompareSortKeysByEvent(TCustomzmTreeList* Control, const TNodeVariant* A, const TNodeVariant* B) {
  // Stays 0 when no OnCompareNodes handler is set. In that case, and whenever the handler answers
  // 0, node identity decides.
  Integer result = 0;
  if (Control->OnCompareNodes) Control->OnCompareNodes(Control, A->Node, B->Node, result);
  return result != 0 ? Sign(result) : Control->CompareNodeIdentity(A->Node, B->Node);
}

namespace {

// A merge sort: an event that answers inconsistently can only give a strange order.
template <class TCompare>
void StableSortChains(std::vector<const TNodeVariant*>& Chains, TCompare Compare) {
  // A negative Compare is taken as "less". Equal chains keep their input order.
  std::stable_sort(Chains.begin(), Chains.end(),
                   [&Compare](const TNodeVariant* A, const TNodeVariant* B) { return Compare(A, B) < 0; });
}

}  // namespace

// The comparisons are made here, beside their functions, so that they are inlined into the sort.
void SortKeyChains(TCustomzmTreeList* Control, std::vector<const TNodeVariant*>& Chains, TzmChainOrder Order) {
  // Turns a three-argument comparison into a two-argument one that captures Control.
  auto compare = [Control](auto Function) {
    return [Control, Function](const TNodeVariant* A, const TNodeVariant* B) { return Function(Control, A, B); };
  };
  // No default branch: an Order value not listed leaves Chains as they were.
  switch (Order) {
    case TzmChainOrder::Keys: return StableSortChains(Chains, compare(CompareSortKeys));
    case TzmChainOrder::KeysCaseSensitive: return StableSortChains(Chains, compare(CompareSortKeysCaseSensitive));
    case TzmChainOrder::Event: return StableSortChains(Chains, compare(CompareSortKeysByEvent));
  }
}

Integer CompareFirstValues(const void* A, const void* B) {
  // std::less gives a total order even on unrelated pointers, where the built-in < does not.
  std::less<const void*> before;
  return before(A, B) ? -1 : (before(B, A) ? 1 : 0);
}

Integer CompareSortedOrder(const TzmTreeListColumn* A, const TzmTreeListColumn* B) {
  return Three(A->GetSortedOrder(), B->GetSortedOrder());
}

// ---------------------------------------------------------------------------------------------
// Images and expand buttons

void DrawImageCentered(TCanvas* Canvas, const TRect& Rect, TCustomImageList* Images, Integer Index) {
  // Draws nothing without an image list or with an index outside it.
  if (!Images || Index < 0 || Index >= Images->GetCount()) return;
  Integer x = static_cast<Integer>(Div(Rect.Left + Rect.Right - Images->GetWidth() + 1, 2));
  Integer y = static_cast<Integer>(Div(Rect.Top + Rect.Bottom - Images->GetHeight() + 1, 2));
  Images->Draw(Canvas, x, y, Index);
}

void DrawGlyphCentered(HDC DC, const TRect& Rect, TCustomImageList* Images, Integer Index) {
  if (!Images || Index < 0 || Index >= Images->GetCount()) return;
  const TPoint at{static_cast<Integer>(Div(Rect.Left + Rect.Right - Images->GetWidth() + 1, 2)),
                  static_cast<Integer>(Div(Rect.Top + Rect.Bottom - Images->GetHeight() + 1, 2))};
  // The scope covers exactly the glyph's bounds at the centred position.
  TDeviceGlyphScope glyph(DC, Bounds(at.X, at.Y, Images->GetWidth(), Images->GetHeight()));
  glyph.DrawImage(Images->GetHandle(), Index, at);
}

void DrawBitmapCentered(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->GetEmpty()) return;
  Integer x = static_cast<Integer>(Div(Rect.Left + Rect.Right - Bitmap->GetWidth() + 1, 2));
  Integer y = static_cast<Integer>(Div(Rect.Top + Rect.Bottom - Bitmap->GetHeight() + 1, 2));
  Canvas->Draw(x, y, Bitmap);
}

void DrawExpandButton(TCanvas* Canvas, const TRect& Rect, Integer CenterY, bool Plus) {
  HDC dc = Canvas->GetHandle();
  // The box is 9 pixels square, from CenterY - 4 to CenterY + 4.
  Integer l = static_cast<Integer>(Div(Rect.Left + Rect.Right - 9, 2)), t = CenterY - 4;
  Integer r = l + 9, b = CenterY + 5;
  FrameSys(dc, {l, t, r, b}, COLOR_GRAYTEXT);
  // The bar lies on row CenterY, from l + 2 to r - 3: 5 pixels.
  FillSys(dc, {l + 2, t + 4, r - 2, t + 5}, COLOR_WINDOWTEXT);
  // The vertical bar lies on column l + 4, over the same 5 rows around the centre, so the two bars
  // cross in the middle.
  if (Plus) FillSys(dc, {l + 4, t + 2, l + 5, b - 2}, COLOR_WINDOWTEXT);
}

void DrawBitmapExpandButton(TCanvas* Canvas, const TRect& Rect, bool Plus) {
  DrawBitmapCentered(Canvas, Rect, Plus ? ExpandPlusBitmap() : ExpandMinusBitmap());
}

void DrawFlatExpandButton(HDC DC, const TRect& Rect, bool Plus) {
  // An 11-pixel box centred in Rect, with a flat 1-pixel shadow on the right and bottom that makes
  // it 12 pixels overall.
  constexpr Integer size = 11;
  Integer l = Rect.Left + static_cast<Integer>(Div(Rect.Width() - size, 2));
  Integer t = Rect.Top + static_cast<Integer>(Div(Rect.Height() - size, 2));
  TRect shadow{l, t, l + size + 1, t + size + 1};
  Edge(DC, shadow, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM | BF_FLAT);
  FrameSys(DC, {l, t, l + size, t + size}, COLOR_WINDOWFRAME);
  // Bars are 5 pixels long and cross at (l + 5, t + 5), the box's centre pixel.
  FillSys(DC, {l + 3, t + 5, l + 8, t + 6}, COLOR_WINDOWFRAME);
  if (Plus) FillSys(DC, {l + 5, t + 3, l + 6, t + 8}, COLOR_WINDOWFRAME);
}

// On a button face nearly as light as the highlight (the themed face) the light edges would
// vanish and leave one slanted line: the arrow then takes the shadow colour all round.
void DrawSortArrow(HDC DC, const TRect& Rect, bool Up) {
  // The triangle spans cx - 4 to cx + 4 and cy - 3 to cy + 3. The shadow colour is on the left
  // slanted side, and also on the top for a down arrow.
  Integer cx = static_cast<Integer>(Div(Rect.Left + Rect.Right, 2));
  Integer cy = static_cast<Integer>(Div(Rect.Top + Rect.Bottom, 2));
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = ColorStandsOut(clBtnHighlight, clBtnFace) ? GetSysColor(COLOR_BTNHIGHLIGHT) : shadow;
  if (Up) {
    Line(DC, shadow, cx, cy - 3, cx - 4, cy + 3);
    Line(DC, light, cx - 4, cy + 3, cx + 4, cy + 3);
    Line(DC, light, cx, cy - 3, cx + 4, cy + 3);
  } else {
    Line(DC, shadow, cx - 4, cy - 3, cx + 4, cy - 3);
    Line(DC, shadow, cx - 4, cy - 3, cx, cy + 3);
    Line(DC, light, cx + 4, cy - 3, cx, cy + 3);
  }
}

// ---------------------------------------------------------------------------------------------
// Button faces and header buttons

void DrawButtonFace(HDC DC, TRect& Rect, HBRUSH Brush, bool Pressed, Integer Kind, TzmTreeListFrameLook Look) {
  // Rect comes back shrunk to the area inside the drawn frame, for the content. The standard look
  // draws a sunken top-left when pressed and a double raised bottom-right when not.
  if (Look == zmflStandard) {
    Edge(DC, Rect, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM | BF_ADJUST);
    if (!Pressed) Edge(DC, Rect, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM | BF_ADJUST);
    Edge(DC, Rect, Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_ADJUST);
    FillRect(DC, &Rect, Brush);
    return;
  }
  // Kind 0 is a lone button. Kinds 1, 2 and 3 mark the first, the last, or both ends of a row of
  // buttons.
  if (Kind == 0) {
    if (Look == zmflUltraFlat) {
      FrameSys(DC, Rect, COLOR_BTNSHADOW);
      Rect = Inflated(Rect, -1, -1);
    } else {
      Edge(DC, Rect, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    }
    FillRect(DC, &Rect, Brush);
    // One more pixel on each side gives the content a margin inside the fill.
    Rect = Inflated(Rect, -1, 0);
    return;
  }
  // Grouped kinds fill first, then draw their edges on a copy, so Rect stays whole until the final
  // shrink of 2 across and 1 down.
  FillRect(DC, &Rect, Brush);
  TRect edges = Rect;
  if (Look == zmflUltraFlat) Edge(DC, edges, BDR_SUNKENOUTER, BF_TOP | BF_BOTTOM | BF_FLAT);
  else Edge(DC, edges, BDR_RAISEDINNER, BF_TOP | BF_BOTTOM);
  bool first = Kind == 1 || Kind == 3, last = Kind == 2 || Kind == 3;
  if (Look == zmflFlat) {
    // A first button's left edge is shortened 2 pixels at each end, other buttons' by 1.
    TRect left{Rect.Left, Rect.Top + (first ? 2 : 1), Rect.Right, Rect.Bottom - (first ? 2 : 1)};
    Edge(DC, left, BDR_RAISEDINNER, BF_LEFT);
  }
  TRect right{Rect.Left, Rect.Top + (last ? 2 : 0), Rect.Right, Rect.Bottom - (last ? 2 : 1)};
  Edge(DC, right, BDR_RAISEDINNER, BF_RIGHT);
  Rect = Inflated(Rect, -2, -1);
}

void DrawButtonFaceInverted(HDC DC, TRect& Rect, HBRUSH Brush, bool Pressed, Integer Kind, TzmTreeListFrameLook Look) {
  TRect whole = Rect;
  DrawButtonFace(DC, Rect, Brush, Pressed, Kind, Look);
  // The whole rectangle is saved before DrawButtonFace shrinks Rect. Only non-standard looks are
  // inverted when pressed; the standard look shows pressing by its sunken edges.
  if (Look != zmflStandard && Pressed) InvertRect(DC, &whole);
}

void DrawDropDownButton(HDC DC, const TRect& Rect, Byte State) {
  FrameSys(DC, Rect, COLOR_BTNSHADOW);
  TRect inner = Inflated(Rect, -1, -1);
  bool pressed = (State & zmhbPressed) != 0, hot = (State & zmhbHot) != 0;
  FillSys(DC, inner, pressed ? COLOR_BTNTEXT : (hot ? COLOR_BTNSHADOW : COLOR_BTNFACE));
  COLORREF color = hot || pressed ? GetSysColor(COLOR_WINDOW)
                                  : ((State & zmDropDownHighlight) ? RGB(0, 0, 255) : GetSysColor(COLOR_BTNTEXT));
  // For example, an inner width of 14 gives a 7-pixel arrow 3 pixels high starting 3 pixels in.
  // Halves are made odd so the tip falls on a pixel.
  Integer width = inner.Width() / 2;
  if (width % 2 == 0) ++width;
  Integer height = width / 2;
  Integer x = inner.Left + (inner.Width() - width) / 2;
  // An odd inner height raises the arrow by one pixel.
  Integer y = inner.Top + (inner.Height() - height) / 2 - (inner.Height() % 2 != 0 ? 1 : 0);
  const POINT points[3] = {{x, y}, {x + width - 1, y}, {x + width / 2, y + height}};
  TDeviceGlyphScope glyph(DC, inner);
  glyph.ConvexPolygon(points, 3, color);
}

// The drop-down zone and sort arrow are taken from the right, and the glyph from the left. Each is
// only drawn if the content left is at least its width, and the text gets what remains.
void DrawHeaderButton(HDC DC, const TRect& Rect, HBRUSH Brush, const TzmHeaderButtonContent& Content) {
  TRect face = Rect;
  DrawButtonFace(DC, face, Brush, Content.Pressed, Content.Kind, Content.Look);
  TRect content = Inflated(Rect, -1, -1);
  // A pressed standard button moves its content 2 pixels down and right with the sunken face.
  if (Content.Pressed && Content.Look == zmflStandard) {
    content.Left += 2;
    content.Top += 2;
  }
  --content.Bottom;
  if (Content.DropDownState != 0 && content.Width() > zmDropDownZoneWidth - 1) {
    DrawDropDownButton(DC, {content.Right - zmDropDownZoneWidth, content.Top + 1, content.Right, content.Bottom},
                       Content.DropDownState);
    content.Right -= zmDropDownZoneWidth;
  }
  if (Content.SortState != TzmTreeListColumnSort::csNone && content.Width() > zmSortArrowWidth - 1) {
    DrawSortArrow(DC, {content.Right - zmSortArrowWidth, content.Top, content.Right, content.Bottom},
                  Content.SortState == TzmTreeListColumnSort::csUp);
    content.Right -= zmSortArrowWidth;
  }
  if (Content.Glyph && !Content.Glyph->GetEmpty() && content.Width() > 0) {
    Integer width = Content.Glyph->GetWidth();
    DrawGlyphOnBrush(DC, Brush, {content.Left - 1, content.Top - 1, content.Left - 1 + width, content.Bottom},
                     Content.Glyph);
    content.Left += width;
  }
  SetBkMode(DC, TRANSPARENT);
  UINT format = AlignmentFormat(Content.Alignment) | DT_EXPANDTABS | DT_NOPREFIX;
  const char* text = Content.Text.c_str();
  int count = static_cast<int>(Content.Text.size());
  if (Content.MultiLineIndex == 0) {
    format |= DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    SIZE size{};
    GetTextExtentPoint32(DC, text, count, &size);
    // Clipping is turned off only when the single line fits. Text that is wider is clipped and
    // ends in an ellipsis.
    if (size.cx <= content.Width()) format |= DT_NOCLIP;
  } else {
    format |= DT_WORDBREAK;
  }
  DrawText(DC, text, count, &content, format);
}

void DrawHeaderButtonBuffered(HDC DC, const TRect& Rect, const TRect& VisibleRect, HBRUSH Brush, TBitmap* Buffer,
                              const TzmHeaderButtonContent& Content) {
  DrawThroughBuffer(DC, Rect, VisibleRect, Buffer, [&](HDC Target, const TRect& Local) {
    DrawHeaderButton(Target, Local, Brush, Content);
    // Pressed non-standard looks invert the whole local rectangle after drawing, as
    // DrawButtonFaceInverted does.
    if (Content.Pressed && Content.Look != zmflStandard) InvertRect(Target, &Local);
  });
}

void DrawIndicatorFace(HDC DC, TRect& Rect, HBRUSH Brush) {
  Edge(DC, Rect, BDR_SUNKENOUTER, BF_RIGHT | BF_BOTTOM | BF_FLAT | BF_ADJUST);
  FillRect(DC, &Rect, Brush);
  Rect = Inflated(Rect, -1, 0);
}

void DrawIndicatorCell(HDC DC, const TRect& Rect, const TRect& VisibleRect, HBRUSH Brush, TBitmap* Buffer,
                       Integer GlyphPlusOne, TzmTreeListFrameLook Look) {
  DrawThroughBuffer(DC, Rect, VisibleRect, Buffer, [&](HDC Target, const TRect& Local) {
    TRect face = Local;
    if (Look == zmflUltraFlat) DrawIndicatorFace(Target, face, Brush);
    else DrawButtonFace(Target, face, Brush, false, 0, Look);
    if (GlyphPlusOne != 0) DrawGlyphCentered(Target, Local, IndicatorImages(), GlyphPlusOne - 1);
  });
}

// ---------------------------------------------------------------------------------------------
// Cell and preview text

void DrawCellTextFast(HDC DC, const TRect& Rect, HBRUSH Brush, TColor Color, TBitmap* Buffer, const String& Text,
                      Integer Count, const TzmCellTextOptions& Options) {
  Count = ClampedCount(Text, Count);
  COLORREF rgb = ColorToRGB(Color);
  // The fast path needs a single line with no ellipsis, and a colour the device shows exactly; an
  // opaque cell takes it whatever those are.
  bool pure = !Options.EndEllipsis && !Options.MultiLine && GetNearestColor(DC, rgb) == rgb;
  if (Options.Opaque || pure) {
    Integer inset = Options.TopInsetTwo ? 2 : 1;
    // For example, Rect {10,0,60,18} centred gives right {58,0,60,18}, left {10,0,12,18} and text
    // {12,0,58,18}. Left-justified text leaves left empty.
    TRect right{std::max(Rect.Right - 2, Rect.Left), Rect.Top, Rect.Right, Rect.Bottom};
    TRect text{Rect.Left, Rect.Top, right.Left, Rect.Bottom};
    TRect left{Rect.Left, Rect.Top, Rect.Left, Rect.Bottom};
    if (Options.Alignment != taLeftJustify) {
      left.Right = std::min(Rect.Left + 2, text.Right);
      text.Left = left.Right;
    }
    SIZE size{};
    GetTextExtentPoint32(DC, Text.c_str(), Count, &size);
    Integer x = Rect.Left + 2;
    if (Options.Alignment == taRightJustify) x = text.Left + text.Width() - size.cx;
    else if (Options.Alignment == taCenter) x = text.Left + text.Width() / 2 - size.cx / 2;
    // Opaque cells fill only the text rectangle, with the DC's background colour. The two strips
    // are left as they are.
    if (Options.Opaque) {
      SetBkMode(DC, OPAQUE);
      ExtTextOut(DC, x, Rect.Top + inset, ETO_CLIPPED, &text, Text.c_str(), static_cast<UINT>(Count), nullptr);
      return;
    }
    // Here ETO_OPAQUE fills the text rectangle, and the side strips are painted with Brush
    // afterwards.
    ExtTextOut(DC, x, Rect.Top + inset, ETO_CLIPPED | ETO_OPAQUE, &text, Text.c_str(), static_cast<UINT>(Count),
               nullptr);
    FillRect(DC, &right, Brush);
    if (!left.IsEmpty()) FillRect(DC, &left, Brush);
    return;
  }
  if (Options.Buffered && Buffer) {
    DrawThroughBuffer(DC, Rect, Rect, Buffer, [&](HDC Target, const TRect& Local) {
      DrawCellTextRect(Target, Local, Brush, Text, Count, Options);
    });
    return;
  }
  DrawCellTextRect(DC, Rect, Brush, Text, Count, Options);
}

void DrawCellTextRect(HDC DC, const TRect& Rect, HBRUSH Brush, const String& Text, Integer Count,
                      const TzmCellTextOptions& Options) {
  FillRect(DC, &Rect, Brush);
  SetBkMode(DC, TRANSPARENT);
  // These are the same insets as CalcWrappedLineCount uses, so measured and drawn lines agree.
  TRect r = Inflated(Rect, -2, Options.TopInsetTwo ? -2 : -1);
  UINT format = DT_EXPANDTABS | DT_NOPREFIX | AlignmentFormat(Options.Alignment);
  format |= Options.MultiLine ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
  if (Options.EndEllipsis) format |= DT_END_ELLIPSIS;
  DrawText(DC, Text.c_str(), ClampedCount(Text, Count), &r, format);
}

void DrawPreviewText(HDC DC, const TRect& Rect, HBRUSH Brush, TFont* Font, TBitmap* Buffer, TColor TextColor,
                     const String& Text, Integer Indent, bool Buffered) {
  if (!Buffered || !Buffer) {
    DrawPreviewTextRect(DC, Rect, Brush, Font, TextColor, Text, Indent);
    return;
  }
  DrawThroughBuffer(DC, Rect, Rect, Buffer, [&](HDC Target, const TRect& Local) {
    DrawPreviewTextRect(Target, Local, Brush, Font, TextColor, Text, Indent);
  });
}

void DrawPreviewTextRect(HDC DC, const TRect& Rect, HBRUSH Brush, TFont* Font, TColor TextColor, const String& Text,
                         Integer Indent) {
  FillRect(DC, &Rect, Brush);
  SetBkMode(DC, TRANSPARENT);
  // Text starts 1 pixel in, and Indent pixels further on the left. The font and text colour are
  // restored afterwards.
  TRect r = Inflated(Rect, -1, -1);
  r.Left += Indent;
  HGDIOBJ oldFont = SelectObject(DC, Font->GetHandle());
  COLORREF oldColor = SetTextColor(DC, ColorToRGB(TextColor));
  DrawText(DC, Text.c_str(), static_cast<int>(Text.size()), &r,
           DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_END_ELLIPSIS);
  SetTextColor(DC, oldColor);
  SelectObject(DC, oldFont);
}

// ---------------------------------------------------------------------------------------------
// Focus and drop frames

void DrawFocusRectangle(HDC DC, const TRect& Rect) {
  // Fixed black and white colours make the focus pattern independent of the DC's current colours.
  COLORREF oldBack = SetBkColor(DC, RGB(0, 0, 0));
  COLORREF oldText = SetTextColor(DC, RGB(255, 255, 255));
  DrawFocusRect(DC, &Rect);
  SetTextColor(DC, oldText);
  SetBkColor(DC, oldBack);
}

void InvertFrame(HDC DC, const TRect& Rect) {
  Integer w = Rect.Width(), h = Rect.Height();
  // An empty or inverted rectangle draws nothing.
  if (w <= 0 || h <= 0) return;
  // Each pixel of the frame is inverted once: the full top row, then the right and left columns
  // below it, then the bottom row between them. A second inversion would undo the first.
  PatBlt(DC, Rect.Left, Rect.Top, w, 1, DSTINVERT);
  if (h > 1) {
    PatBlt(DC, Rect.Right - 1, Rect.Top + 1, 1, h - 1, DSTINVERT);
    if (w > 1) PatBlt(DC, Rect.Left, Rect.Top + 1, 1, h - 1, DSTINVERT);
    if (w > 2) PatBlt(DC, Rect.Left + 1, Rect.Bottom - 1, w - 2, 1, DSTINVERT);
  }
}
