// The painter-drawn button, its colours, and the shared glyph lists.
#include "lookandfeel/qvButtons.h"

#include <algorithm>

#include "lookandfeel/qvContainer.h"
#include "lookandfeel/qvControls.h"
#include "platform/forms/Forms.h"

QJ_IMPLEMENT_CLASS(TqvButtonColors)
QJ_IMPLEMENT_CLASS(TqvGlyphList)
QJ_IMPLEMENT_CLASS(TqvGlyphCache)
QJ_IMPLEMENT_CLASS(TqvButtonGlyph)
QJ_IMPLEMENT_CLASS(TqvCustomButton)
QJ_IMPLEMENT_CLASS(TqvButton)

namespace {

// The most images one glyph bitmap may hold side by side.
constexpr Integer kMaxGlyphs = 4;

TOwned<TqvGlyphCache>& CacheSlot() {
  // Shared by every button glyph. Each glyph's constructor creates it and its destructor frees it
  // once it holds no lists.
  static TOwned<TqvGlyphCache> cache;
  return cache;
}

TqvGlyphCache& EnsureCache() {
  if (!CacheSlot()) CacheSlot() = MakeOwned<TqvGlyphCache>();
  return *CacheSlot();
}

void FreeCacheWhenEmpty() {
  // The cache is freed only when no lists remain in it.
  if (CacheSlot() && CacheSlot()->GetListCount() == 0) CacheSlot().reset();
}

// A pixel of a 32-bit bitmap as the colour it shows.
COLORREF PixelOf(TBitmap* B, Integer X, Integer Y) {
  // Reads a pixel stored as 0x00RRGGBB in a 32-bit row and returns it as a COLORREF.
  const uint32_t p = B->ScanLine(Y)[X];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void SetPixelOf(TBitmap* B, Integer X, Integer Y, TColor C) {
  const COLORREF rgb = ColorToRGB(C);
  // The inverse of PixelOf: packs the colour's RGB value back into 0x00RRGGBB form.
  B->ScanLine(Y)[X] = (uint32_t(GetRValue(rgb)) << 16) | (uint32_t(GetGValue(rgb)) << 8) | GetBValue(rgb);
}

TOwned<TBitmap> NewWorkBitmap(TSize S) {
  auto b = MakeOwned<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(S.cx, S.cy);
  b->GetCanvas()->GetBrush()->SetColor(clBtnFace);
  // Every work image starts filled with the button face colour; pixels left unset show as that
  // colour.
  b->GetCanvas()->FillRect(Rect(0, 0, S.cx, S.cy));
  return b;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Colours

TqvButtonColors::TqvButtonColors(TqvCustomButton* AButton) : FButton(AButton) {}

void TqvButtonColors::SetColor(TqvButtonState AState, TColor Value) {
  // Each state has one bit in the assigned set, at the position of the state's value.
  const TqvButtonAssignedColors bit = 1u << AState;
  // clNone and clDefault both clear the state's colour back to default. A call that changes
  // nothing returns early without repainting.
  if (Value == clNone || Value == clDefault) {
    if (FColors[AState] == clDefault && !(FAssignedColors & bit)) return;
    FColors[AState] = clDefault;
    FAssignedColors &= ~bit;
  } else {
    if (FColors[AState] == Value && (FAssignedColors & bit)) return;
    FColors[AState] = Value;
    FAssignedColors |= bit;
  }
  FButton->Invalidate();
}

void TqvButtonColors::SetAssignedColors(TqvButtonAssignedColors Value) {
  // Takes effect only at design time. Clearing a bit resets that state's colour; setting a bit for
  // a state whose colour is still default is refused, so the set never claims a default colour.
  if (!FButton->HasState(csDesigning) || Value == FAssignedColors) return;
  for (Integer s = qvbsDefault; s <= qvbsDisabled; ++s) {
    const TqvButtonAssignedColors bit = 1u << s;
    if (!(Value & bit)) FColors[s] = clDefault;
    else if (FColors[s] == clDefault) Value &= ~bit;
  }
  FAssignedColors = Value;
  FButton->Invalidate();
}

void TqvButtonColors::Assign(TPersistent* Source) {
  auto* source = As<TqvButtonColors>(Source);
  // Only another TqvButtonColors is copied here; any other source goes to the base class.
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  std::copy(std::begin(source->FColors), std::end(source->FColors), std::begin(FColors));
  FAssignedColors = source->FAssignedColors;
  FButton->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Glyph lists

TqvGlyphList::TqvGlyphList(Integer AWidth, Integer AHeight) : TImageList(nullptr, AWidth, AHeight) {}

Integer TqvGlyphList::AddMasked(TBitmap* Image, TColor MaskColor) {
  // Reuses the first slot freed by Delete before the list is grown, so indexes stay stable while
  // the list is shared.
  auto free = std::find(FUsed.begin(), FUsed.end(), false);
  Integer index;
  if (free == FUsed.end()) {
    index = TImageList::AddMasked(Image, MaskColor);
    // The used flags grow to match the list; the new slot is marked used below.
    FUsed.resize(size_t(index) + 1, false);
  } else {
    index = Integer(free - FUsed.begin());
    ReplaceMasked(index, Image, MaskColor);
  }
  FUsed[size_t(index)] = true;
  ++FUsedCount;
  return index;
}

void TqvGlyphList::Delete(Integer Index) {
  // Out-of-range and already free indexes are ignored. A freed slot keeps its image until
  // AddMasked replaces it.
  if (Index < 0 || size_t(Index) >= FUsed.size() || !FUsed[size_t(Index)]) return;
  FUsed[size_t(Index)] = false;
  --FUsedCount;
}

TqvGlyphCache::~TqvGlyphCache() {
  for (TqvGlyphList* list : FLists) Free(list);
}

TqvGlyphList* TqvGlyphCache::GetList(Integer AWidth, Integer AHeight) {
  // Searches from the newest list and returns the first with the same size; a new list is created
  // only when none matches.
  for (auto it = FLists.rbegin(); it != FLists.rend(); ++it)
    if ((*it)->GetWidth() == AWidth && (*it)->GetHeight() == AHeight) return *it;
  FLists.push_back(New<TqvGlyphList>(AWidth, AHeight));
  return FLists.back();
}

void TqvGlyphCache::ReturnList(TqvGlyphList* AList) {
  // Frees a list only once none of its slots are in use; a shared list stays until its last user
  // returns it.
  if (!AList || AList->GetUsedCount() != 0) return;
  std::erase(FLists, AList);
  Free(AList);
}

TqvGlyphCache* GetGlyphCache() { return CacheSlot().get(); }

// ---------------------------------------------------------------------------------------------
// Glyph

TqvButtonGlyph::TqvButtonGlyph() {
  FSourceBitmap = MakeOwned<TBitmap>();
  // Any change to the source bitmap drops the built images and tells the owner.
  FSourceBitmap->OnChange = [this](TObject*) { HandleGlyphChange(); };
  // Makes sure the shared cache exists for as long as this glyph lives.
  EnsureCache();
}

TqvButtonGlyph::~TqvButtonGlyph() {
  // The built images are returned first, so that FreeCacheWhenEmpty can find the cache with no
  // lists left.
  Invalidate();
  FSourceBitmap.reset();
  FreeCacheWhenEmpty();
}

TSize TqvButtonGlyph::GlyphSize() const {
  // One image's width is the bitmap's width divided by the glyph count. Example: 64 by 16 with 4
  // glyphs gives 16 by 16.
  return {FSourceBitmap->GetWidth() / FNumGlyphs, FSourceBitmap->GetHeight()};
}

void TqvButtonGlyph::Invalidate() {
  if (FGlyphList) {
    for (Integer& index : FIndexes)
      if (index != -1) FGlyphList->Delete(std::exchange(index, -1));
    // The list is handed back to the cache, which frees it only if no other glyph still uses a
    // slot in it.
    if (GetGlyphCache()) GetGlyphCache()->ReturnList(FGlyphList);
  }
  std::fill(std::begin(FIndexes), std::end(FIndexes), -1);
  FGlyphList = nullptr;
}

void TqvButtonGlyph::HandleGlyphChange() {
  Invalidate();
  if (OnChange) OnChange(this);
}

void TqvButtonGlyph::SetGlyph(TBitmap* Value) {
  Invalidate();
  if (Value)
    FSourceBitmap->Assign(Value);
  else
    FSourceBitmap->SetSize(0, 0);
  const Integer w = FSourceBitmap->GetWidth(), h = FSourceBitmap->GetHeight();
  // The glyph count is guessed from the shape. Example: 48 by 16 gives 3; 80 by 16 gives 5, which
  // is too many, so 1; 40 by 16 does not divide evenly, so the count is left unchanged.
  if (h > 0 && w % h == 0) {
    const Integer n = w / h;
    FNumGlyphs = n > kMaxGlyphs || n < 1 ? 1 : n;
  }
  HandleGlyphChange();
}

void TqvButtonGlyph::SetNumGlyphs(Integer Value) {
  // Out-of-range values and the current count are ignored.
  if (Value < 1 || Value > kMaxGlyphs || Value == FNumGlyphs) return;
  Invalidate();
  FNumGlyphs = Value;
  HandleGlyphChange();
}

// Copies image AImage from the source strip into the top-left corner of ADest.
void TqvButtonGlyph::CopySourceImage(TBitmap* ADest, Integer AImage) {
  const TSize s = GlyphSize();
  ADest->GetCanvas()->CopyRect(Rect(0, 0, s.cx, s.cy), FSourceBitmap->GetCanvas(),
                               Rect(AImage * s.cx, 0, (AImage + 1) * s.cx, s.cy));
}

Integer TqvButtonGlyph::BuildImage(TSlot ASlot) {
  // Each state's image is built once and cached by slot until Invalidate; an empty glyph gives -1.
  if (IsEmpty()) return -1;
  if (FIndexes[ASlot] != -1) return FIndexes[ASlot];
  const TSize s = GlyphSize();
  if (!FGlyphList) FGlyphList = EnsureCache().GetList(s.cx, s.cy);
  TOwned<TBitmap> work = NewWorkBitmap(s);
  // A slot beyond the images in the source falls back to the first image.
  const Integer image = ASlot < FNumGlyphs ? ASlot : 0;
  const COLORREF transparent = ColorToRGB(FSourceBitmap->GetTransparentColor());
  if (ASlot != gsDisabled) {
    CopySourceImage(work.get(), image);
    // The transparent colour becomes a mask only in fixed transparent mode; otherwise clDefault is
    // passed.
    const TColor mask = FSourceBitmap->GetTransparentMode() == tmFixed ? FSourceBitmap->GetTransparentColor() : clDefault;
    return FIndexes[ASlot] = FGlyphList->AddMasked(work.get(), mask);
  }
  TOwned<TBitmap> source = NewWorkBitmap(s);
  CopySourceImage(source.get(), image);
  // With a single image, the disabled look is derived from it. With more, the source's own
  // disabled image has its colours mapped to system colours.
  if (FNumGlyphs == 1) {
    // Embossed: the image's shape in highlight one pixel down and right, then in shadow.
    for (TColor ink : {clBtnHighlight, clBtnShadow}) {
      // The highlight pass goes first, offset by one pixel; the shadow pass then overwrites at the
      // original position, which leaves highlight only on the lower-right edges.
      const Integer d = ink == clBtnHighlight ? 1 : 0;
      for (Integer y = 0; y < s.cy; ++y)
        for (Integer x = 0; x < s.cx; ++x)
          if (PixelOf(source.get(), x, y) != transparent && x + d < s.cx && y + d < s.cy)
            SetPixelOf(work.get(), x + d, y + d, ink);
    }
  } else {
    for (Integer y = 0; y < s.cy; ++y)
      for (Integer x = 0; x < s.cx; ++x) {
        const COLORREF c = PixelOf(source.get(), x, y);
        SetPixelOf(work.get(), x, y,
                   c == transparent       ? clBtnFace
                   : c == RGB(255, 255, 255) ? clBtnHighlight
                   : c == RGB(128, 128, 128) ? clBtnShadow
                                             : TColor(c));
      }
  }
  return FIndexes[ASlot] = FGlyphList->AddMasked(work.get(), clDefault);
}

Integer TqvButtonGlyph::GetStateImageIndex(TqvButtonState AState) {
  switch (AState) {
    // Pressed uses the down image only when the source has at least three images; otherwise it
    // uses the up image.
    case qvbsPressed: return BuildImage(FNumGlyphs < 3 ? gsUp : gsDown);
    case qvbsDisabled: return BuildImage(gsDisabled);
    default: return BuildImage(gsUp);
  }
}

void TqvButtonGlyph::ComputeLayout(TqvCanvas* ACanvas, const TRect& AClient, const String& ACaption,
                                   TButtonLayout ALayout, Integer AMargin, Integer ASpacing, bool ARightToLeft,
                                   TPoint& AGlyphPos, TRect& ATextBounds) {
  // Right-to-left swaps glyph-left and glyph-right; top and bottom layouts stay as they are.
  if (ARightToLeft && (ALayout == blGlyphLeft || ALayout == blGlyphRight))
    ALayout = ALayout == blGlyphLeft ? blGlyphRight : blGlyphLeft;
  const TPoint cs{AClient.Width(), AClient.Height()};
  const TPoint gs = IsEmpty() ? TPoint{0, 0} : TPoint{GlyphSize().cx, GlyphSize().cy};
  // The text is measured against the client width; an empty caption measures as an empty
  // rectangle.
  ATextBounds = Rect(0, 0, cs.X, 0);
  if (ACaption.empty())
    ATextBounds = TRect();
  else
    ACanvas->CalcTextRect(ACaption, ATextBounds, 0);
  const TPoint ts{ATextBounds.Width(), ATextBounds.Height()};
  TPoint textPos;
  const bool horizontal = ALayout == blGlyphLeft || ALayout == blGlyphRight;
  if (horizontal) {
    // The cross axis is centred with the odd pixel going to the far side. Example: client height
    // 23 and glyph 16 give (23-16+1)/2 = 4.
    AGlyphPos.Y = (cs.Y - gs.Y + 1) / 2;
    textPos.Y = (cs.Y - ts.Y + 1) / 2;
  } else {
    AGlyphPos.X = (cs.X - gs.X + 1) / 2;
    textPos.X = (cs.X - ts.X + 1) / 2;
  }
  // No gap is left between glyph and text when either one is missing.
  if (ts.X == 0 || gs.X == 0) ASpacing = 0;
  const Integer csAxis = horizontal ? cs.X : cs.Y, gsAxis = horizontal ? gs.X : gs.Y, tsAxis = horizontal ? ts.X : ts.Y;
  // -1 means automatic. Both automatic gives three equal gaps, for example (100-16-40)/3 = 14.
  // Only the margin automatic centres the glyph, gap and text as one block. Only the spacing
  // automatic gives it half of what remains after the margin.
  if (AMargin == -1) {
    if (ASpacing == -1) {
      AMargin = (csAxis - gsAxis - tsAxis) / 3;
      ASpacing = AMargin;
    } else {
      AMargin = (csAxis - (gsAxis + ASpacing + tsAxis) + 1) / 2;
    }
  } else if (ASpacing == -1) {
    ASpacing = (csAxis - AMargin - gsAxis - tsAxis) / 2;
  }
  switch (ALayout) {
    case blGlyphLeft:
      AGlyphPos.X = AMargin;
      textPos.X = AMargin + gs.X + ASpacing;
      break;
    case blGlyphRight:
      AGlyphPos.X = cs.X - AMargin - gs.X;
      textPos.X = AGlyphPos.X - ASpacing - ts.X;
      break;
    case blGlyphTop:
      AGlyphPos.Y = AMargin;
      textPos.Y = AMargin + gs.Y + ASpacing;
      break;
    case blGlyphBottom:
      AGlyphPos.Y = cs.Y - AMargin - gs.Y;
      textPos.Y = AGlyphPos.Y - ASpacing - ts.Y;
      break;
  }
  // Positions so far are relative to the client rectangle and are moved onto it here.
  AGlyphPos = {AGlyphPos.X + AClient.Left, AGlyphPos.Y + AClient.Top};
  ATextBounds = qvOffsetRect(Rect(0, 0, ts.X, ts.Y), textPos.X + AClient.Left, textPos.Y + AClient.Top);
}

void TqvButtonGlyph::Draw(TqvCanvas* ACanvas, const TRect& AClient, TPoint AOffset, const String& ACaption,
                          TButtonLayout ALayout, Integer AMargin, Integer ASpacing, TqvButtonState AState,
                          bool ARightToLeft) {
  TPoint glyphPos;
  TRect text;
  ComputeLayout(ACanvas, AClient, ACaption, ALayout, AMargin, ASpacing, ARightToLeft, glyphPos, text);
  const Integer index = GetStateImageIndex(AState);
  // FGlyphList is set whenever the index is not -1, because BuildImage assigns it before adding.
  if (index != -1) FGlyphList->Draw(ACanvas->GetCanvas(), glyphPos.X + AOffset.X, glyphPos.Y + AOffset.Y, index, true);
  if (ACaption.empty()) return;
  text = qvOffsetRect(text, AOffset.X, AOffset.Y);
  ACanvas->GetBrush()->SetStyle(bsClear);
  const TqvTextFlags flags = tfHCenter | tfVCenter;
  // Disabled text is drawn twice: first in highlight, one pixel down and right, then in the normal
  // font colour on top.
  if (AState == qvbsDisabled) {
    const TColor color = ACanvas->GetFont()->GetColor();
    ACanvas->GetFont()->SetColor(clBtnHighlight);
    ACanvas->DrawText(ACaption, qvOffsetRect(text, 1, 1), flags);
    ACanvas->GetFont()->SetColor(color);
  }
  ACanvas->DrawText(ACaption, text, flags);
  // The brush goes back to solid after the clear-background text drawing.
  ACanvas->GetBrush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------------------------
// Button

TqvCustomButton::TqvCustomButton(TComponent* AOwner) : TButton(AOwner) {
  FGlyph = MakeOwned<TqvButtonGlyph>();
  // Changes to the glyph, the look and feel or the system theme all lead to a repaint.
  FGlyph->OnChange = [this](TObject*) { Invalidate(); };
  FColors = MakeOwned<TqvButtonColors>(this);
  FQVCanvas = MakeOwned<TqvCanvas>(GetCanvas());
  FLookAndFeel = MakeOwned<TqvLookAndFeel>(this);
  FLookAndFeel->OnChanged = [this](TqvLookAndFeel*, TqvLookAndFeelValues) { Invalidate(); };
  FThemeChangedNotificator = MakeOwned<TzmThemeChangedNotificator>();
  FThemeChangedNotificator->OnThemeChanged = [this] { Invalidate(); };
  SetDoubleBuffered(true);
  // Double buffering together with the opaque style keeps the face from flickering on repaint.
  SetControlStyle(GetControlStyle() | csOpaque);
}

TqvCustomButton::~TqvCustomButton() {
  ::EndMouseTracking(this);
  FThemeChangedNotificator.reset();
  FLookAndFeel.reset();
  FColors.reset();
  FGlyph.reset();
  FQVCanvas.reset();
}

void TqvCustomButton::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Drops the menu pointer when the menu is freed; SetDropDownMenu registers for that notice.
  if (Operation == opRemove && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
}

void TqvCustomButton::SetDropDownMenu(TPopupMenu* Value) {
  if (Value == FDropDownMenu) return;
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  // Asks the new menu to send Notification when it is freed.
  if (FDropDownMenu) FDropDownMenu->FreeNotification(this);
}

void TqvCustomButton::SetGlyph(TBitmap* Value) {
  FGlyph->SetGlyph(Value);
  // A glyph turns off system painting; IsSystemPainted also requires an empty glyph.
  if (Value) FUseSystemPaint = false;
  Invalidate();
}

void TqvCustomButton::SetKind(TqvButtonKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  Invalidate();
}

void TqvCustomButton::SetLayout(TButtonLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  Invalidate();
}

void TqvCustomButton::SetMargin(Integer Value) {
  // Values below -1 are rejected; -1 asks ComputeLayout for an automatic margin.
  if (Value < -1 || Value == FMargin) return;
  FMargin = Value;
  Invalidate();
}

void TqvCustomButton::SetNumGlyphs(Integer Value) {
  // Out-of-range counts are clamped to 1 through 4 instead of ignored.
  Value = std::clamp(Value, 1, kMaxGlyphs);
  if (Value != FGlyph->GetNumGlyphs()) FGlyph->SetNumGlyphs(Value);
  Invalidate();
}

void TqvCustomButton::SetSpacing(Integer Value) {
  if (Value == FSpacing) return;
  FSpacing = Value;
  Invalidate();
}

void TqvCustomButton::SetUseSystemPaint(bool Value) {
  if (Value == FUseSystemPaint) return;
  FUseSystemPaint = Value;
  Invalidate();
}

TqvLookAndFeelPainterClass TqvCustomButton::GetPainter() const {
  const bool native = FLookAndFeel->GetNativeStyle();
  // The themed painter is used when themes are available and either native style is on, or system
  // painting is asked for with the standard kind.
  if (AreThemesAvailable() && (native || (FUseSystemPaint && FLookAndFeel->GetKind() == lfStandard)))
    return TqvWinXPLookAndFeelPainter::Class();
  switch (FLookAndFeel->GetKind()) {
    case lfFlat: return TqvFlatLookAndFeelPainter::Class();
    case lfUltraFlat: return TqvUltraFlatLookAndFeelPainter::Class();
    case lfStandard: break;
  }
  // The standard kind uses the look and feel's own painter.
  return FLookAndFeel->GetPainter();
}

bool TqvCustomButton::IsSystemPainted() const {
  // Only a standard-kind button with system painting on and no glyph is left to the base class,
  // and then only if it is themed or of the standard kind.
  return FKind == qvbkStandard && FUseSystemPaint && FGlyph->IsEmpty() &&
         ((FLookAndFeel->GetNativeStyle() && AreThemesAvailable()) || FLookAndFeel->GetKind() == lfStandard);
}

bool TqvCustomButton::IsHotTrackActive() const {
  return !IsSystemPainted() && GetPainter()->HasButtonHotTrack() && GetEnabled();
}

TqvButtonState TqvCustomButton::GetDrawState() {
  // A press on the arrow part does not show the main part pressed; the drop-down kind shows
  // pressed only while its menu is open.
  bool pressed = GetPressed() && !FArrowPressed;
  if (FKind == qvbkDropDown) pressed = FMenuShown;
  if (!GetEnabled()) return qvbsDisabled;
  if (pressed) return qvbsPressed;
  if (FHot) return qvbsHot;
  const bool focused = Focused() || (HasState(csDesigning) && GetDefault());
  // Focus, the design-time default button or an active button draw in the default state.
  if (focused || IsActive()) return qvbsDefault;
  return qvbsNormal;
}

void TqvCustomButton::Paint() {
  if (IsSystemPainted())
    inherited::Paint();
  else
    DrawButton();
}

void TqvCustomButton::DrawButton() {
  TqvLookAndFeelPainterClass painter = GetPainter();
  TRect r = GetClientRect();
  TRect arrow;
  if (FKind == qvbkDropDownButton) {
    // The arrow part is ArrowPartWidth wide on the right; the main part extends 2 pixels into it.
    arrow = Rect(r.Right - ArrowPartWidth, r.Top, r.Right, r.Bottom);
    r.Right = arrow.Left + 2;  // the main part overlaps the arrow part
  }
  const TqvButtonState state = GetDrawState();
  FQVCanvas->GetFont()->Assign(GetFont());
  TColor color = FColors->GetColor(state);
  FQVCanvas->GetFont()->SetColor(painter->GetButtonGlyphColor(state));
  TAliveToken alive = AliveToken();
  if (OnGetDrawParams) OnGetDrawParams(this, state, color, FQVCanvas->GetFont());
  // The draw-parameters handler may destroy the button, so drawing stops if it did.
  if (!alive) return;
  // The themed face leaves its rounded corners to the parent's background.
  if (HTHEME theme = painter == TqvWinXPLookAndFeelPainter::Class() ? OpenTheme(totButton) : nullptr;
      theme && IsThemeBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON, PBS_NORMAL)) {
    const TRect client = GetClientRect();
    DrawThemeParentBackground(GetHandle(), FQVCanvas->GetHandle(), &client);
  }
  // The painter draws only the face; the caption and glyph are drawn after it by the glyph object.
  painter->DrawButton(FQVCanvas.get(), r, "", state, true, color, FQVCanvas->GetFont()->GetColor());
  // A pressed button's content moves by the painter's text shift on both axes.
  const Integer shift = state == qvbsPressed ? painter->GetPressedButtonTextShift() : 0;
  FGlyph->Draw(FQVCanvas.get(), r, {shift, shift}, GetCaption(), FLayout, FMargin, FSpacing, state,
               GetBiDiMode() != bdLeftToRight);
  if (FKind == qvbkDropDownButton) {
    // The arrow part looks pressed while its menu is open, whatever the main part's state.
    const TqvButtonState arrowState = FMenuShown ? qvbsPressed : state;
    painter->DrawButton(FQVCanvas.get(), arrow, "", arrowState, true, color, FQVCanvas->GetFont()->GetColor());
    painter->DrawScrollArrow(FQVCanvas.get(), arrow, arrowState, arrowDown);
  }
  // No focus rectangle is drawn while the menu is open.
  if (Focused() && !FMenuShown) FQVCanvas->DrawFocusRect(painter->CalcButtonFocusRect(FQVCanvas.get(), r));
}

// ---------------------------------------------------------------------------------------------
// Hot tracking

// The hot look lasts while the pointer stays in the button's screen rectangle on the button:
// the window system's leave, or the watch's for a menu or a form opened under a resting pointer,
// takes it away.
void TqvCustomButton::CMMouseEnter() {
  // Skipped while any window holds the mouse capture or when hot tracking does not apply. The
  // rectangle watched is the button's screen rectangle.
  if (HasState(csDesigning) || FHot || !IsHotTrackActive() || GetCapture()) return;
  const TPoint origin = ClientToScreen({0, 0});
  BeginMouseTracking(nullptr, Bounds(origin.X, origin.Y, GetWidth(), GetHeight()), this);
  FHot = true;
  Invalidate();
}

void TqvCustomButton::CMMouseLeave() {
  if (HasState(csDesigning)) return;
  ::EndMouseTracking(this);
  // Only a hot button that still tracks is repainted when the pointer leaves.
  if (FHot && IsHotTrackActive()) {
    FHot = false;
    Invalidate();
  }
}

// Leaving is routed through the same message path as a real pointer leave.
void TqvCustomButton::MouseLeave() { Perform(CM_MOUSELEAVE, 0, 0); }

void TqvCustomButton::UpdateHotFromCursor() {
  // Hot only when the window under the cursor is this button's own window.
  FHot = IsHotTrackActive() && HandleAllocated() && WindowFromPoint(GetCursorScreenPos()) == GetHandle();
}

void TqvCustomButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseMove(Shift, X, Y);
  // Catches a pointer that moved inside without an enter message; the alive check covers an
  // inherited handler that destroys the button.
  if (alive && !FHot && IsHotTrackActive() && GetClientRect().Contains({X, Y}) && !GetCapture()) CMMouseEnter();
}

// ---------------------------------------------------------------------------------------------
// Drop-down menu

void TqvCustomButton::RequestDropDown() {
  // Set so the main part does not draw pressed. The menu is opened later, through the posted
  // message, once the current input handling has returned.
  FArrowPressed = true;
  if (HandleAllocated()) PostMessage(GetHandle(), WM_QV_MENUCLOSE1, 0, 0);
}

Integer TqvCustomButton::GetMenuHeight() const {
  NONCLIENTMETRICS metrics;
  // Starts from twice the system border width, or 2 when the metrics cannot be read.
  Integer height = SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0) ? 2 * metrics.iBorderWidth : 2;
  if (!FDropDownMenu) return height;
  TMenuItem* items = FDropDownMenu->GetItems();
  for (Integer i = 0; i < items->GetCount(); ++i) {
    TMenuItem* item = items->GetItem(i);
    Integer itemHeight = GetSystemMetrics(SM_CYMENU);
    // Each item counts as one system menu row; owner-drawn visible items measure their own height
    // instead.
    if (FDropDownMenu->GetOwnerDraw() && item->GetVisible()) {
      Integer width = 0;
      item->MeasureItem(GetScreenCanvas()->GetCanvas(), width, itemHeight);
    }
    height += itemHeight;
  }
  return height;
}

void TqvCustomButton::ShowDropDownMenu() {
  if (FKind == qvbkStandard || !FDropDownMenu) return;
  FMenuShown = true;
  Repaint();
  TPoint p = ClientToScreen({0, GetHeight()});
  const Integer h = GetMenuHeight();
  // The menu stays inside the work area of the button's monitor.
  const TRect work = GetMonitorWorkArea(Rect(p.X, p.Y, p.X, p.Y));
  // A menu that would run past the bottom of the work area opens above the button. Example: button
  // at 900 and 25 tall, so p.Y is 925; with a 200-high menu and the bottom at 1040, p.Y becomes
  // 925-200-25-2 = 698.
  if (work.Bottom < p.Y + h) p.Y = p.Y - h - GetHeight() - 2;
  p.Y = std::max(p.Y, work.Top);
  p.X = std::max(p.X, work.Left);
  TAliveToken alive = AliveToken();
  FDropDownMenu->Popup(p.X, p.Y);
  // A command of the menu may have freed the button.
  if (alive && HandleAllocated()) PostMessage(GetHandle(), WM_QV_MENUCLOSE2, 0, 0);
}

void TqvCustomButton::MenuClosed() {
  // The pointer may have moved while the menu was open, so the hot state is read again from the
  // cursor.
  UpdateHotFromCursor();
  FMenuShown = false;
  Repaint();
  FArrowPressed = false;
}

void TqvCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && FKind != qvbkStandard) {
    // A click while the menu is open only closes it. FClosingClick makes the Click that follows do
    // nothing.
    if (FMenuShown) {
      FClosingClick = true;
      FMenuShown = false;
      SetPressed(false);
      Repaint();
    } else if (FKind == qvbkDropDown || InArrowPart(X)) {
      RequestDropDown();
    }
  }
  inherited::MouseDown(Button, Shift, X, Y);
}

void TqvCustomButton::Click() {
  if (FKind == qvbkDropDown && !FMenuShown) {
    // For the drop-down kind, a click opens the menu unless it is the click that just closed it.
    if (!FClosingClick) RequestDropDown();
    FClosingClick = false;
    return;
  }
  // For other non-standard kinds, the closing click is swallowed and the flag reset.
  if (FKind != qvbkStandard && FClosingClick) {
    FClosingClick = false;
    return;
  }
  inherited::Click();
}

void TqvCustomButton::KeyDown(Word& Key, TShiftState Shift) {
  // Alt or Shift with Up or Down opens the menu; the key is zeroed so it is not handled again.
  if (FKind == qvbkDropDownButton && (Key == VK_UP || Key == VK_DOWN) && (Shift & (ssAlt | ssShift))) {
    if (!FMenuShown) RequestDropDown();
    Key = 0;
    return;
  }
  inherited::KeyDown(Key, Shift);
}

void TqvCustomButton::Dispatch(TMessage& Message) {
  // Each handler checks the token after the inherited dispatch, because dispatch may destroy the
  // button.
  TAliveToken alive = AliveToken();
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      inherited::Dispatch(Message);
      if (alive) CMMouseEnter();
      return;
    case CM_MOUSELEAVE:
      inherited::Dispatch(Message);
      if (alive) CMMouseLeave();
      return;
    case WM_CAPTURECHANGED:
      inherited::Dispatch(Message);
      if (alive && !HasState(csDesigning)) UpdateHotFromCursor();
      return;
    case CM_ENABLEDCHANGED:
      inherited::Dispatch(Message);
      if (!alive) return;
      // A disabled button cannot stay hot.
      if (!GetEnabled()) FHot = false;
      Invalidate();
      return;
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      if (alive) Invalidate();
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The arrow press is recorded before the base class handles the press, so the draw state
      // already leaves the main part unpressed.
      if (FKind == qvbkDropDownButton && InArrowPart(GET_X_LPARAM(Message.LParam))) FArrowPressed = true;
      // A double click is handled as a second press, so rapid clicks each press the button.
      if (Message.Msg == WM_LBUTTONDBLCLK) Message.Msg = WM_LBUTTONDOWN;
      inherited::Dispatch(Message);
      return;
    case WM_LBUTTONUP:
      inherited::Dispatch(Message);
      if (alive) FArrowPressed = false;
      return;
    // The two posted messages split the menu into opening and closing, each run after the input
    // that caused it has been handled.
    case WM_QV_MENUCLOSE1: ShowDropDownMenu(); return;
    case WM_QV_MENUCLOSE2: MenuClosed(); return;
    default: inherited::Dispatch(Message);
  }
}
