// The row of navigator buttons: its layout per look and feel, its painting (themed or by the
// look-and-feel painter), the pressed button's auto-repeat, the hints and the default glyphs,
// which are drawn here and registered as a bitmap resource.
#include <array>

#include "editors/qvEditPaintUtils.h"
#include "grid/qvNavigator.h"
#include "lookandfeel/qvGraphics.h"
#include "lookandfeel/qvLookAndFeelPainters.h"
#include "lookandfeel/qvLookAndFeels.h"
#include "lookandfeel/zmThemeManager.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ImgList.h"
#include "platform/os/Gdi.h"
#include "platform/os/Theme.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvNavigatorButtonViewInfo)
QJ_IMPLEMENT_CLASS(TqvNavigatorViewInfo)

namespace {

// Size in pixels of each default glyph and of each cell in the generated strip; GetDefaultImages
// sets the image list to the same size so each cell becomes one image.
constexpr Integer kGlyphWidth = 12, kGlyphHeight = 11;
constexpr const char* kGlyphResourceName = "QVNAVIGATORBUTTONS";
// Passed to ResourceLoad so that pixels of this colour in the strip become transparent and only
// the set pixels of each glyph show.
constexpr TColor kGlyphMaskColor = TColor(0x008080);

// A glyph's pixels: true where it is drawn.
using TGlyphPixels = std::array<std::array<bool, kGlyphWidth>, kGlyphHeight>;

// Marks every pixel from column ALeft to ARight and row ATop to ABottom, both ends included; the
// caller must keep all four within the glyph's 12 by 11 grid.
void GlyphBar(TGlyphPixels& AGlyph, Integer ALeft, Integer ARight, Integer ATop, Integer ABottom) {
  for (Integer y = ATop; y <= ABottom; ++y)
    for (Integer x = ALeft; x <= ARight; ++x) AGlyph[size_t(y)][size_t(x)] = true;
}

// A triangle of five columns pointing left or right with its tip at column ATip, centred
// vertically.
void GlyphTriangle(TGlyphPixels& AGlyph, Integer ATip, bool ARight) {
  // Column i, counted from the tip, spans rows 5-i to 5+i. The tip is a single pixel on row 5 and
  // the base is nine pixels tall, from row 1 to row 9.
  for (Integer i = 0; i < 5; ++i) {
    const Integer x = ARight ? ATip - i : ATip + i;
    GlyphBar(AGlyph, x, x, 5 - i, 5 + i);
  }
}

// A triangle of five rows pointing up with its tip at row ATip, centred horizontally.
void GlyphTriangleUp(TGlyphPixels& AGlyph, Integer ATip) {
  // Row ATip+i spans columns 5-i to 6+i, so the tip is two pixels wide and the base, four rows
  // further down, is ten wide.
  for (Integer i = 0; i < 5; ++i) GlyphBar(AGlyph, 5 - i, 6 + i, ATip + i, ATip + i);
}

// Sets single pixels; each point is given as column then row.
void GlyphLine(TGlyphPixels& AGlyph, std::initializer_list<TPoint> APoints) {
  for (TPoint p : APoints) AGlyph[size_t(p.Y)][size_t(p.X)] = true;
}

// Draws the default glyph for one button index. Indexes with no case, and any index past the last
// button, give an empty glyph.
TGlyphPixels MakeGlyph(Integer AIndex) {
  TGlyphPixels g{};
  switch (AIndex) {
    case nbFirst: GlyphBar(g, 2, 3, 1, 9); GlyphTriangle(g, 4, false); break;
    // Two triangles five columns apart give the double arrow; nbNextPage mirrors it.
    case nbPriorPage: GlyphTriangle(g, 1, false); GlyphTriangle(g, 6, false); break;
    case nbPrior: GlyphTriangle(g, 4, false); break;
    case nbNext: GlyphTriangle(g, 7, true); break;
    case nbNextPage: GlyphTriangle(g, 5, true); GlyphTriangle(g, 10, true); break;
    case nbLast: GlyphTriangle(g, 7, true); GlyphBar(g, 8, 9, 1, 9); break;
    case nbInsert: GlyphBar(g, 5, 6, 1, 9); GlyphBar(g, 1, 10, 5, 6); break;
    case nbDelete: GlyphBar(g, 1, 10, 5, 6); break;
    case nbEdit: GlyphTriangleUp(g, 3); break;
    case nbPost:
      GlyphLine(g, {{1, 5}, {2, 6}, {3, 7}, {4, 8}, {5, 7}, {6, 6}, {7, 5}, {8, 4}, {9, 3}, {10, 2}});
      GlyphLine(g, {{1, 6}, {2, 7}, {3, 8}, {4, 9}, {5, 8}, {6, 7}, {7, 6}, {8, 5}, {9, 4}, {10, 3}});
      break;
    case nbCancel:
      // Each of the eight rows sets two adjacent pixels on each diagonal, so the cross is two
      // pixels thick.
      for (Integer i = 0; i < 8; ++i) GlyphLine(g, {{2 + i, 1 + i}, {3 + i, 1 + i}, {9 - i, 1 + i}, {10 - i, 1 + i}});
      break;
    case nbRefresh:
      GlyphBar(g, 3, 8, 1, 1); GlyphBar(g, 2, 2, 2, 7); GlyphBar(g, 9, 9, 2, 4); GlyphBar(g, 3, 8, 8, 8);
      GlyphLine(g, {{8, 5}, {9, 5}, {10, 5}, {9, 6}, {9, 7}, {8, 4}, {10, 4}});
      break;
    case nbSaveBookmark:
    case nbGotoBookmark:
      // The outline of the bookmark: a top edge and two sides, with a notch drawn at the bottom.
      GlyphBar(g, 1, 6, 0, 0); GlyphBar(g, 1, 1, 0, 10); GlyphBar(g, 6, 6, 0, 10);
      GlyphLine(g, {{2, 9}, {3, 8}, {4, 8}, {5, 9}});
      if (AIndex == nbSaveBookmark)
        GlyphBar(g, 8, 10, 5, 5), GlyphBar(g, 9, 9, 4, 6);
      else
        GlyphLine(g, {{8, 3}, {9, 4}, {10, 5}, {9, 6}, {8, 7}});
      break;
    case nbFilter:
      // Five rows, each one pixel narrower on both sides than the row above, form the funnel; a
      // two-pixel stem hangs below it.
      for (Integer i = 0; i < 5; ++i) GlyphBar(g, 1 + i, 10 - i, 1 + i, 1 + i);
      GlyphBar(g, 5, 6, 6, 10);
      break;
    default: break;
  }
  return g;
}

// The fifteen glyphs side by side, black on the mask colour.
HBITMAP MakeGlyphStrip() {
  // With twelve-pixel glyphs, glyph i fills columns 12*i to 12*i+11 of the strip, so strip
  // position i holds MakeGlyph(i) and a button's index selects its default image.
  constexpr Integer width = kGlyphWidth * TqvCustomNavigatorButtons::ButtonCount;
  // Every pixel starts as background; only set glyph pixels are then overwritten with zero, which
  // is black.
  std::vector<uint32_t> bits(size_t(width * kGlyphHeight), 0x808000);
  for (Integer i = 0; i < TqvCustomNavigatorButtons::ButtonCount; ++i) {
    const TGlyphPixels glyph = MakeGlyph(i);
    for (Integer y = 0; y < kGlyphHeight; ++y)
      for (Integer x = 0; x < kGlyphWidth; ++x)
        if (glyph[size_t(y)][size_t(x)]) bits[size_t(y * width + i * kGlyphWidth + x)] = 0;
  }
  // One plane at 32 bits per pixel, built from the row-major buffer, in which each row is width
  // pixels wide.
  return CreateBitmap(width, kGlyphHeight, 1, 32, bits.data());
}

// Never destroyed: the list outlives every row, and a static object would end after the
// platform it draws with.
TOwned<TImageList>& DefaultImages() {
  // Built on first call and kept through a pointer, so no destructor runs at program exit.
  static TOwned<TImageList>* const images = new TOwned<TImageList>;
  return *images;
}

// Native style means the painter draws with the platform theme; several layout and paint paths
// below branch on this.
bool IsNativePainter(const TqvCustomLookAndFeelPainter* APainter) { return APainter->GetStyleKind() == psNative; }

// The content margins of the themed push button; +1 each when the part is partly transparent.
TRect NativeButtonMargins() {
  // Stays an empty rectangle, that is zero margins, when the button theme cannot be opened.
  TRect margins;
  HTHEME theme = OpenTheme(totButton);
  if (!theme) return margins;
  const TRect probe = Rect(0, 0, 100, 100);
  TRect content = probe;
  // Asks the theme for the content area of a 100 by 100 push button; the gap on each side between
  // the probe and the content is that side's margin.
  GetThemeBackgroundContentRect(theme, nullptr, BP_PUSHBUTTON, PBS_NORMAL, &probe, &content);
  margins = Rect(content.Left - probe.Left, content.Top - probe.Top, probe.Right - content.Right,
                 probe.Bottom - content.Bottom);
  if (IsThemeBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON, PBS_NORMAL))
    margins = Rect(margins.Left + 1, margins.Top + 1, margins.Right + 1, margins.Bottom + 1);
  return margins;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Glyphs

TCustomImageList* TqvNavigatorViewInfo::GetDefaultImages() {
  // The list is built on first use only. Later calls return the same list, since the pointer is
  // non-null from then on.
  TOwned<TImageList>& images = DefaultImages();
  if (!images) {
    // Registers the generator under the resource name before the load below, which reads the strip
    // through that name.
    RegisterBitmapResource(kGlyphResourceName, MakeGlyphStrip);
    images = MakeOwned<TImageList>(nullptr);
    images->SetWidth(kGlyphWidth);
    images->SetHeight(kGlyphHeight);
    images->ResourceLoad(rtBitmap, kGlyphResourceName, kGlyphMaskColor);
  }
  return images.get();
}

// ---------------------------------------------------------------------------------------------
// Life

TqvNavigatorViewInfo::TqvNavigatorViewInfo(IqvNavigatorOwner* ANavigator, bool AIsInplace)
    : FNavigator(ANavigator), FIsInplace(AIsInplace) {}

TqvNavigatorViewInfo::~TqvNavigatorViewInfo() {
  // The timers and the hint window are released here explicitly; both timer handlers capture this.
  FPressTimer.reset();
  FHintTimer.reset();
  FHintWindow.reset();
}

// Without a look and feel, the standard painter class stands in.
const TqvCustomLookAndFeelPainter* TqvNavigatorViewInfo::Painter() const {
  TqvLookAndFeel* lookAndFeel = FNavigator->NavigatorLookAndFeel();
  return lookAndFeel ? lookAndFeel->GetAvailablePainter(ThemeClassMask(totButton))
                     : TqvStandardLookAndFeelPainter::Class();
}

// ---------------------------------------------------------------------------------------------
// Layout

TSize TqvNavigatorViewInfo::GlyphSize(TqvNavigatorButton* AButton) const {
  // A button uses its set's image list only when one is assigned and the button has a non-negative
  // image index; otherwise the default glyph list gives the size.
  TCustomImageList* images = AButton->GetButtons()->GetImages();
  if (!images || AButton->GetImageIndex() < 0) images = GetDefaultImages();
  return {images->GetWidth(), images->GetHeight()};
}

// Margins inside a button around its glyph. Native style takes them from the theme. Ultra-flat
// uses 2 at the outer ends of the row and 1 where two buttons meet. Other styles use the painter's
// border width on every side.
TRect TqvNavigatorViewInfo::ButtonMargins(bool AFirst, bool ALast) const {
  const TqvCustomLookAndFeelPainter* painter = Painter();
  if (IsNativePainter(painter)) return NativeButtonMargins();
  if (painter->GetStyleKind() == psUltraFlat) return Rect(AFirst ? 2 : 1, 2, ALast ? 2 : 1, 2);
  const Integer border = painter->GetButtonBorderWidth(qvbsNormal);
  return Rect(border, border, border, border);
}

// Lays the visible buttons side by side from the area's left edge. On entry AWidth and AHeight are
// the minimum size wanted; they only grow, to the buttons' total width and tallest height. Spare
// width is shared evenly among the buttons.
void TqvNavigatorViewInfo::Calculate(Integer& AWidth, Integer& AHeight) {
  const TRect area = FNavigator->NavigatorArea();
  // Marks the layout as needing the enabled states and hints that Update copies in afterwards.
  FIsDirty = true;
  // The hot and pressed pointers refer to view infos that FButtons.clear() below destroys, so they
  // are dropped here.
  FHotButton = FPressedButton = nullptr;
  TqvCustomNavigatorButtons* buttons = FNavigator->NavigatorButtonSet();
  std::vector<TqvNavigatorButton*> visible;
  for (Integer i = 0; buttons && i < TqvCustomNavigatorButtons::ButtonCount; ++i)
    if (buttons->GetButton(i)->GetVisible()) visible.push_back(buttons->GetButton(i));
  // Focus survives a relayout only if its button is still visible.
  if (FFocusedButton && std::none_of(visible.begin(), visible.end(),
                                     [this](TqvNavigatorButton* B) { return B == FFocusedButton->Button; }))
    FFocusedButton = nullptr;
  // The focused button is remembered by its button, read before the clear, so that it can be
  // matched to the new view info created for the same button.
  const TqvNavigatorButton* focused = FFocusedButton ? FFocusedButton->Button : nullptr;
  FFocusedButton = nullptr;
  FButtons.clear();
  std::vector<TSize> sizes;
  Integer total = 0, height = 0;
  for (size_t i = 0; i < visible.size(); ++i) {
    FButtons.push_back(MakeOwned<TqvNavigatorButtonViewInfo>(visible[i]));
    if (visible[i] == focused) FFocusedButton = FButtons.back().get();
    const TRect margins = ButtonMargins(i == 0, i + 1 == visible.size());
    const TSize glyph = GlyphSize(visible[i]);
    // The extra pixel on each axis is the one that GlyphBounds takes back from the right and
    // bottom edges. Example: ultra-flat first button with a 12 by 11 glyph gives 12+2+1+1 = 16
    // wide and 11+2+2+1 = 16 tall.
    const TSize size{glyph.cx + margins.Left + margins.Right + 1, glyph.cy + margins.Top + margins.Bottom + 1};
    sizes.push_back(size);
    total += size.cx;
    height = std::max(height, size.cy);
  }
  AHeight = std::max(AHeight, height);
  AWidth = std::max(AWidth, total);
  Integer extra = 0;
  if (AWidth > total && !FButtons.empty()) {
    // Integer division drops the remainder. Example: three buttons of 20 in a width of 70 give
    // extra 10/3 = 3, so AWidth becomes 69 and each button is 23 wide.
    extra = (AWidth - total) / GetButtonCount();
    AWidth = GetButtonCount() * extra + total;
  }
  Integer left = area.Left;
  for (size_t i = 0; i < FButtons.size(); ++i) {
    // Every button takes the full height, including any height added by the caller.
    FButtons[i]->Bounds = Bounds(left, area.Top, sizes[i].cx + extra, AHeight);
    left += sizes[i].cx + extra;
  }
}

void TqvNavigatorViewInfo::Update() {
  const TRect area = FNavigator->NavigatorArea();
  // The area's own size is the minimum passed in, so the row stretches to fill the area.
  Integer width = area.Width(), height = area.Height();
  Calculate(width, height);
  for (const TOwned<TqvNavigatorButtonViewInfo>& button : FButtons) {
    button->Enabled = button->Button->GetActuallyEnabled();
    button->Hint = button->Button->GetActualHint();
  }
  // Cleared only here, after enabled states and hints are copied in; Paint calls Update while the
  // flag is set.
  FIsDirty = false;
}

TqvNavigatorButtonViewInfo* TqvNavigatorViewInfo::GetButtonAt(TPoint P) const {
  for (const TOwned<TqvNavigatorButtonViewInfo>& button : FButtons)
    if (button->Bounds.Contains(P)) return button.get();
  return nullptr;
}

Integer TqvNavigatorViewInfo::GetButtonState(TqvNavigatorButtonViewInfo* AButton) const {
  if (!AButton->Enabled) return qvbsDisabled;
  // Pressed shows only while the pointer is still over the pressed button; a pressed button the
  // pointer has left draws as normal.
  if (AButton == FPressedButton && AButton == FHotButton) return qvbsPressed;
  if (AButton == FHotButton) return qvbsHot;
  return qvbsNormal;
}

// Repaints only the buttons whose enabled state changed since it was last copied.
void TqvNavigatorViewInfo::UpdateEnabledStates() {
  for (const TOwned<TqvNavigatorButtonViewInfo>& button : FButtons) {
    const bool enabled = button->Button->GetActuallyEnabled();
    if (enabled == button->Enabled) continue;
    button->Enabled = enabled;
    InvalidateButton(button.get());
  }
}

// ---------------------------------------------------------------------------------------------
// Painting

TRect TqvNavigatorViewInfo::GlyphBounds(TqvNavigatorButtonViewInfo* AButton, Integer AState) const {
  const TSize glyph = GlyphSize(AButton->Button);
  // The button's position in the row decides whether it gets the outer or the inner margins.
  const Integer index = static_cast<Integer>(
      std::find_if(FButtons.begin(), FButtons.end(), [AButton](const auto& B) { return B.get() == AButton; }) -
      FButtons.begin());
  const TRect margins = ButtonMargins(index == 0, index + 1 == GetButtonCount());
  const TRect inner = Rect(AButton->Bounds.Left + margins.Left, AButton->Bounds.Top + margins.Top,
                           AButton->Bounds.Right - margins.Right - 1, AButton->Bounds.Bottom - margins.Bottom - 1);
  TRect result;
  // When the glyph does not fit inside the margins it is squeezed to the inner rectangle;
  // otherwise it is centred on the whole button. Example: a 23 by 16 button and a 12 by 11 glyph
  // give offsets (23-12)/2 = 5 and (16-11)/2 = 2.
  if (inner.Width() < glyph.cx || inner.Height() < glyph.cy) {
    result = inner;
  } else {
    const Integer left = AButton->Bounds.Left + (AButton->Bounds.Width() - glyph.cx) / 2;
    const Integer top = AButton->Bounds.Top + (AButton->Bounds.Height() - glyph.cy) / 2;
    result = Bounds(left, top, glyph.cx, glyph.cy);
  }
  // A pressed glyph moves one pixel right and down.
  if (AState == qvbsPressed) result = Rect(result.Left + 1, result.Top + 1, result.Right + 1, result.Bottom + 1);
  return result;
}

void TqvNavigatorViewInfo::PaintGlyph(TqvCanvas* ACanvas, TqvNavigatorButtonViewInfo* AButton, const TRect& AGlyph,
                                      Integer AState) {
  TqvNavigatorButton* button = AButton->Button;
  TCustomImageList* images = button->GetButtons()->GetImages();
  Integer imageIndex = button->GetImageIndex();
  if (!images || imageIndex < 0) {
    images = GetDefaultImages();
    // The default strip is ordered by button index, so the button's index picks its default glyph.
    imageIndex = button->GetIndex();
  }
  const TqvCustomLookAndFeelPainter* painter = Painter();
  const bool enabled = AState != qvbsDisabled;
  const TColor face = painter->GetButtonFaceColor(static_cast<TqvButtonState>(AState));
  HTHEME theme = IsNativePainter(painter) ? OpenTheme(totButton) : nullptr;
  // Without a theme, the image list draws the glyph directly, using the painter's face colour for
  // the state.
  if (!theme) {
    DrawImageListImage(ACanvas, images, imageIndex, nullptr, enabled, face, AGlyph);
    return;
  }
  // The part's picture as it lies under the glyph, the glyph over it.
  TBitmap under;
  under.SetPixelFormat(pf32bit);
  under.SetSize(AGlyph.Width(), AGlyph.Height());
  under.GetCanvas()->GetBrush()->SetColor(clWindow);
  under.GetCanvas()->FillRect(Rect(0, 0, AGlyph.Width(), AGlyph.Height()));
  // The button rectangle is taken relative to the glyph's origin so that the themed face drawn
  // into the small bitmap is the piece lying under the glyph. Example: button at (40,0) and glyph
  // at (45,2) give a part starting at (-5,-2).
  const TRect part = Rect(AButton->Bounds.Left - AGlyph.Left, AButton->Bounds.Top - AGlyph.Top,
                          AButton->Bounds.Right - AGlyph.Left, AButton->Bounds.Bottom - AGlyph.Top);
  DrawThemeBackground(theme, under.GetCanvas()->GetHandle(), BP_PUSHBUTTON,
                      ButtonStateToThemeState(static_cast<TqvButtonState>(AState)), &part, nullptr);
  DrawImageListImage(ACanvas, images, imageIndex, &under, enabled, face, AGlyph);
}

void TqvNavigatorViewInfo::PaintButton(TqvCanvas* ACanvas, TqvNavigatorButtonViewInfo* AButton, Integer AIndex) {
  const Integer state = GetButtonState(AButton);
  const TqvCustomLookAndFeelPainter* painter = Painter();
  const bool native = IsNativePainter(painter);
  TRect bounds = AButton->Bounds;
  // A partly transparent themed face is drawn one pixel larger on every side.
  if (native)
    if (HTHEME theme = OpenTheme(totButton);
        theme && IsThemeBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON,
                                                       ButtonStateToThemeState(static_cast<TqvButtonState>(state))))
      bounds = Rect(bounds.Left - 1, bounds.Top - 1, bounds.Right + 1, bounds.Bottom + 1);
  const TRect glyph = GlyphBounds(AButton, state);
  // The glyph is painted first and then clipped out, so the face drawn afterwards does not cover
  // it.
  PaintGlyph(ACanvas, AButton, glyph, state);
  // When no button holds focus, the first button shows the focus rectangle.
  TqvNavigatorButtonViewInfo* focused = FFocusedButton ? FFocusedButton : (FButtons.empty() ? nullptr : FButtons[0].get());
  if (FNavigator->NavigatorIsTabStop() && AButton == focused && FNavigator->NavigatorHasFocus())
    ACanvas->DrawFocusRect(glyph);
  ACanvas->ExcludeClipRect(glyph);
  painter->DrawButtonFace(ACanvas, bounds, static_cast<TqvButtonState>(state), GetButtonCount(), AIndex, clWindow);
  // Clips the native face out so that later painting on the canvas does not draw over it.
  if (native) ACanvas->ExcludeClipRect(bounds);
}

void TqvNavigatorViewInfo::PaintFrame(TqvCanvas* ACanvas) {
  TWinControl* control = FNavigator->NavigatorHostControl();
  const bool enabled = control && control->GetEnabled();
  TColor color = clBtnShadow;
  // In place and enabled gives text colour. Selected, or a designing and enabled non-in-place
  // host, gives the highlight colour. Anything else keeps the shadow colour.
  if (FIsInplace && enabled)
    color = clBtnText;
  else if (FIsSelected || (!FIsInplace && control && (control->GetComponentState() & csDesigning) && enabled))
    color = clHighlight;
  ACanvas->FrameRect(FNavigator->NavigatorArea(), color);
}

void TqvNavigatorViewInfo::Paint() {
  TCanvas* canvas = FNavigator->NavigatorPaintCanvas();
  if (!canvas) return;
  // Rebuilds the layout when Calculate ran without a later Update.
  if (FIsDirty) Update();
  TqvCanvas qvCanvas(canvas);
  for (Integer i = 0; i < GetButtonCount(); ++i)
    if (qvCanvas.RectVisible(GetButton(i)->Bounds)) PaintButton(&qvCanvas, GetButton(i), i);
  // Only the ultra-flat style draws a frame, whose colour follows FIsSelected.
  if (Painter()->GetStyleKind() == psUltraFlat) PaintFrame(&qvCanvas);
  // In place, the area is clipped out so that the host's later painting on this canvas leaves the
  // buttons alone.
  if (FIsInplace) qvCanvas.ExcludeClipRect(FNavigator->NavigatorArea());
}

void TqvNavigatorViewInfo::InvalidateButton(TqvNavigatorButtonViewInfo* AButton) {
  TWinControl* control = FNavigator->NavigatorHostControl();
  if (!AButton || !control || !control->HandleAllocated()) return;
  // Passes false for the erase flag, so the background is not erased before the repaint.
  InvalidateRect(control->GetHandle(), &AButton->Bounds, false);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TqvNavigatorViewInfo::MouseDown(Integer X, Integer Y) {
  // A press cancels any pending or shown hint.
  if (FHintTimer) FHintTimer->SetEnabled(false);
  HideHint();
  TqvNavigatorButtonViewInfo* button = GetButtonAt({X, Y});
  // A disabled button cannot be pressed; a press also moves focus to the button.
  if (button && GetButtonState(button) != qvbsDisabled) {
    FPressedButton = FFocusedButton = button;
    InvalidateButton(button);
    if (!FPressTimer) {
      FPressTimer = MakeOwned<TTimer>(nullptr);
      FPressTimer->SetOnTimer([this](TObject*) { PressTimerTick(); });
    }
    // The timer is restarted so that the first repeat waits FirstRepeatDelay from this press;
    // PressTimerTick then switches it to RepeatInterval.
    FPressTimer->SetEnabled(false);
    FPressTimer->SetInterval(FirstRepeatDelay);
    FPressTimer->SetEnabled(true);
  }
  UpdateSelected();
}

void TqvNavigatorViewInfo::MouseMove(Integer X, Integer Y) {
  TqvNavigatorButtonViewInfo* button = GetButtonAt({X, Y});
  if (button != FHotButton) {
    SetHotButton(button);
    // While a hint window is already up, moving to another button shows that button's hint at once
    // instead of waiting for the delay again.
    if (!FHotButton)
      HideHint();
    else if (FHintWindow)
      ShowHint();
    else
      StartHintTimer();
  }
  UpdateSelected();
}

// A release away from the pressed button, or on one a repeat has disabled, cancels the press.
void TqvNavigatorViewInfo::MouseUp(Integer X, Integer Y) {
  // The press state is cleared before Click, so the click handler sees the row already released.
  StopPressTimer();
  TqvNavigatorButtonViewInfo* pressed = FPressedButton;
  FPressedButton = nullptr;
  InvalidateButton(pressed);
  StartHintTimer();
  UpdateSelected();
  // Clicks only when the release lands on the button that was pressed and that button is still
  // enabled.
  if (pressed && GetButtonAt({X, Y}) == pressed && pressed->Button->GetActuallyEnabled()) pressed->Button->Click();
}

// Ends a press like MouseUp does, but never clicks and starts no hint timer.
void TqvNavigatorViewInfo::CancelPress() {
  StopPressTimer();
  TqvNavigatorButtonViewInfo* pressed = FPressedButton;
  FPressedButton = nullptr;
  InvalidateButton(pressed);
  UpdateSelected();
}

void TqvNavigatorViewInfo::SetHotButton(TqvNavigatorButtonViewInfo* AButton) {
  TqvNavigatorButtonViewInfo* old = FHotButton;
  FHotButton = AButton;
  // A disabled button draws the same whether hot or not, so it is not repainted.
  if (old && old->Enabled) InvalidateButton(old);
  if (AButton && AButton->Enabled) InvalidateButton(AButton);
}

void TqvNavigatorViewInfo::UpdateSelected() {
  // The row counts as selected while any button is hot or pressed, or while the navigator has
  // focus.
  const bool selected = FHotButton || FPressedButton || FNavigator->NavigatorHasFocus();
  if (selected == FIsSelected) return;
  FIsSelected = selected;
  TWinControl* control = FNavigator->NavigatorHostControl();
  // Only the ultra-flat frame depends on the selected state, so other styles need no repaint.
  if (Painter()->GetStyleKind() == psUltraFlat && control && control->HandleAllocated()) {
    const TRect area = FNavigator->NavigatorArea();
    InvalidateRect(control->GetHandle(), &area, false);
  }
}

void TqvNavigatorViewInfo::StopPressTimer() {
  if (FPressTimer) FPressTimer->SetEnabled(false);
}

// Only the prior and next buttons repeat, while the pointer stays on them.
void TqvNavigatorViewInfo::PressTimerTick() {
  // From the first tick on, ticks come at RepeatInterval instead of FirstRepeatDelay.
  FPressTimer->SetInterval(RepeatInterval);
  TqvNavigatorButtonViewInfo* button = FPressedButton;
  // No repeat happens while the pointer is off the pressed button or after the button becomes
  // disabled.
  if (!button || button != FHotButton || !button->Enabled) return;
  const Integer index = button->Button->GetIndex();
  if (index != nbPrior && index != nbNext) return;
  TRollback stop([this] { StopPressTimer(); });
  button->Button->Click();
}

// ---------------------------------------------------------------------------------------------
// Hints

void TqvNavigatorViewInfo::StartHintTimer() {
  if (!FHintTimer) {
    FHintTimer = MakeOwned<TTimer>(nullptr);
    FHintTimer->SetOnTimer([this](TObject*) { ShowHint(); });
  }
  // Restarting the timer makes the delay count from this call.
  FHintTimer->SetEnabled(false);
  FHintTimer->SetInterval(HintDelay);
  FHintTimer->SetEnabled(true);
}

void TqvNavigatorViewInfo::HideHint() {
  FHintWindow.reset();
  FShownHint.clear();
}

void TqvNavigatorViewInfo::ShowHint() {
  // Any previous hint is removed and the timer is stopped first, so one call shows at most one
  // hint.
  HideHint();
  if (FHintTimer) FHintTimer->SetEnabled(false);
  if (!FHotButton) return;
  const String text = GetShortHint(FHotButton->Hint);
  TWinControl* control = FNavigator->NavigatorHostControl();
  // Only the short part of the hint is shown, and nothing appears when hints are off, the text is
  // empty or there is no host control.
  if (!FNavigator->NavigatorShowsHints() || text.empty() || !control) return;
  TCustomForm* form = GetParentForm(control);
  // No hint appears while the host's form is inactive.
  if (form && form->HandleAllocated() && !form->GetActive()) return;
  const auto* hintClass = Application->GetHintWindowClass();
  // Uses the application's hint window class when one is set, otherwise the plain hint window.
  FHintWindow.reset(static_cast<THintWindow*>(hintClass ? hintClass->Create(nullptr) : new THintWindow(nullptr)));
  FHintWindow->SetColor(Application->GetHintColor());
  TRect r = FHintWindow->CalcHintRect(Screen->GetWidth(), text, nullptr);
  TPoint cursor;
  GetCursorPos(&cursor);
  const Integer below = GetSystemMetrics(SM_CYCURSOR);
  // The hint is placed at the cursor, one cursor height below it, with the size CalcHintRect
  // measured for a maximum width of the screen width.
  r = Bounds(cursor.X, cursor.Y + below, r.Width(), r.Height());
  FHintWindow->ActivateHint(r, text);
  FShownHint = text;
}
