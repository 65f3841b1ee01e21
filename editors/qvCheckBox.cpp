// The check box editor: value mapping, the state cycle, keys and mouse, layout and painting.
#include <algorithm>

#include "core/qvVariants.h"
#include "editors/qvCheckBox.h"
#include "editors/qvEditPaintUtils.h"
#include "platform/forms/Menus.h"
#include "platform/os/Gdi.h"
#include "platform/rtl/Scopes.h"

const TResourceString sqvCheckBoxDisplayChecked{62020, "True"};
const TResourceString sqvCheckBoxDisplayUnchecked{62021, "False"};

QJ_IMPLEMENT_CLASS(TqvCustomCheckBoxProperties)
QJ_IMPLEMENT_CLASS(TqvCheckBoxProperties)
QJ_IMPLEMENT_CLASS(TqvCheckBoxStyle)
QJ_IMPLEMENT_CLASS(TqvCustomCheckBoxViewInfo)
QJ_IMPLEMENT_CLASS(TqvCustomCheckBoxViewData)
QJ_IMPLEMENT_CLASS(TqvCustomCheckBox)
QJ_IMPLEMENT_CLASS(TqvCheckBox)
QJ_IMPLEMENT_CLASS(TqvEditRepositoryCheckBoxItem)

namespace {

const TqvEditKindRegistration CheckBoxRegistration(&TqvCheckBoxProperties::StaticClass(),
                                                   &sqvEditDisplayTextCheckBox);

// The frame width of the classic glyph frame styles.
Integer GlyphFrameWidth(TqvContainerBorderStyle AStyle) {
  // Maps each classic frame style to the pixels its frame takes inside the glyph's 2-pixel margin:
  // none takes 0, single and ultra-flat take 1, every other style takes 2. DrawCheckBoxGlyphFrame
  // fills the rest of the margin with the background.
  switch (AStyle) {
    case cbsNone: return 0;
    case cbsSingle:
    case cbsUltraFlat: return 1;
    default: return 2;
  }
}

// A themed button part is used only when the style's look and feel asks for the native style and a
// button theme can be opened. Sizing, layout, native state and painting all branch on this one
// test, so they stay consistent.
bool IsButtonThemeUsable(const TqvCustomEditStyle* AStyle) {
  return IsNativeThemeUsable(AStyle->GetLookAndFeel()->GetNativeStyle(), totButton);
}

// An empty rectangle to exclude, so Repaint invalidates the whole check rectangle.
TRect ExcludeNothing() { return TRect{}; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TqvCustomCheckBoxProperties

TqvCustomCheckBoxProperties::TqvCustomCheckBoxProperties(TPersistent* AOwner)
    : TqvCustomEditProperties(AOwner),
      FDisplayChecked(GetLocalizedResourceString(&sqvCheckBoxDisplayChecked)),
      FDisplayUnchecked(GetLocalizedResourceString(&sqvCheckBoxDisplayUnchecked)),
      FValueChecked(true),
      FValueGrayed(Null()),
      FValueUnchecked(false) {}

// The glyph is created lazily by GetGlyph, so it may be empty here.
TqvCustomCheckBoxProperties::~TqvCustomCheckBoxProperties() { FGlyph.reset(); }

TqvCustomEditStyleClass TqvCustomCheckBoxProperties::StyleClass() { return &TqvCheckBoxStyle::StaticClass(); }

TqvCustomEditViewDataClass TqvCustomCheckBoxProperties::ViewDataClass() {
  return &TqvCustomCheckBoxViewData::StaticClass();
}

TqvCustomEditViewInfoClass TqvCustomCheckBoxProperties::ViewInfoClass() {
  return &TqvCustomCheckBoxViewInfo::StaticClass();
}

TqvCustomEditClass TqvCustomCheckBoxProperties::ContainerClass() { return &TqvCheckBox::StaticClass(); }

// Another kind of source is handled by the base class alone. For a check box source, the update
// scope gathers the setters' Changed calls while every field is copied. FAllowGrayed is assigned
// directly, so it raises no change of its own.
void TqvCustomCheckBoxProperties::Assign(TPersistent* Source) {
  auto* source = As<TqvCustomCheckBoxProperties>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  TUpdateScope update(this);
  inherited::Assign(Source);
  FAllowGrayed = source->FAllowGrayed;
  SetFullFocusRect(source->FFullFocusRect);
  SetGlyph(source->GetGlyph());
  SetGlyphCount(source->FGlyphCount);
  SetMultiLine(source->FMultiLine);
  SetNullStyle(source->FNullStyle);
  // Each state value goes through SetStateValue. A value already held by one of the three states
  // is skipped there.
  SetValueChecked(source->FValueChecked);
  SetValueGrayed(source->FValueGrayed);
  SetValueUnchecked(source->FValueUnchecked);
}

// Anything that matches neither the checked nor the unchecked value counts as grayed. That
// includes the grayed value itself, Null and any foreign value. The comparison is boolean-aware,
// while IsEditValueValid compares exactly.
TqvCheckBoxState TqvCustomCheckBoxProperties::StateOf(const Variant& AEditValue) const {
  if (VarEqualsBooleanAware(AEditValue, FValueChecked)) return cbsChecked;
  if (VarEqualsBooleanAware(AEditValue, FValueUnchecked)) return cbsUnchecked;
  return cbsGrayed;
}

void TqvCustomCheckBoxProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool) {
  // The display value is the state's integer. TqvCustomCheckBox::DisplayToEditValue maps it back
  // to a state value.
  ADisplayValue = Integer(StateOf(AEditValue));
}

// Only a value exactly equal to one of the three state values is valid.
bool TqvCustomCheckBoxProperties::IsEditValueValid(Variant& AEditValue, bool) {
  return VarEqualsExact(AEditValue, FValueChecked) || VarEqualsExact(AEditValue, FValueGrayed) ||
         VarEqualsExact(AEditValue, FValueUnchecked);
}

// Grayed is reached for every value StateOf cannot place, so unknown values show the grayed text.
String TqvCustomCheckBoxProperties::GetDisplayText(const Variant& AEditValue, bool) {
  switch (StateOf(AEditValue)) {
    case cbsUnchecked: return FDisplayUnchecked;
    case cbsChecked: return FDisplayChecked;
    case cbsGrayed: break;
  }
  return FDisplayGrayed;
}

TqvEditSupportedOperations TqvCustomCheckBoxProperties::GetSupportedOperations() const {
  return esoHotTrack | esoFiltering | esoButtons | esoSorting;
}

// True when Value already serves as the checked, grayed or unchecked value.
bool TqvCustomCheckBoxProperties::IsTaken(const Variant& Value) const {
  return VarEqualsExact(Value, FValueChecked) || VarEqualsExact(Value, FValueGrayed) ||
         VarEqualsExact(Value, FValueUnchecked);
}

// Checked and unchecked refuse Null, while grayed accepts it. Any value already used by a state is
// refused, so the three values stay distinct. Setting a field to its current value is therefore a
// no-op that raises no change.
void TqvCustomCheckBoxProperties::SetStateValue(Variant& AField, const Variant& Value, bool AAcceptNull) {
  if ((VarIsNull(Value) && !AAcceptNull) || IsTaken(Value)) return;
  AField = Value;
  Changed();
}

void TqvCustomCheckBoxProperties::SetValueChecked(const Variant& Value) { SetStateValue(FValueChecked, Value, false); }
void TqvCustomCheckBoxProperties::SetValueGrayed(const Variant& Value) { SetStateValue(FValueGrayed, Value, true); }
void TqvCustomCheckBoxProperties::SetValueUnchecked(const Variant& Value) {
  SetStateValue(FValueUnchecked, Value, false);
}

// These values are stored only when they differ from the defaults set in the constructor: true for
// checked, false for unchecked.
bool TqvCustomCheckBoxProperties::IsValueCheckedStored() const { return !VarEqualsExact(FValueChecked, true); }
bool TqvCustomCheckBoxProperties::IsValueUncheckedStored() const { return !VarEqualsExact(FValueUnchecked, false); }

// Stored only when the text differs from the current localized default, so an untouched caption
// follows the language.
bool TqvCustomCheckBoxProperties::IsDisplayCheckedStored() const {
  return FDisplayChecked != GetLocalizedResourceString(&sqvCheckBoxDisplayChecked);
}

bool TqvCustomCheckBoxProperties::IsDisplayUncheckedStored() const {
  return FDisplayUnchecked != GetLocalizedResourceString(&sqvCheckBoxDisplayUnchecked);
}

// Any explicit assignment, even of the same text, marks the caption as set, after which
// CaptionFollowsName no longer copies the component name.
void TqvCustomCheckBoxProperties::SetCaption(const String& Value) {
  FCaptionAssigned = true;
  if (FCaption == Value) return;
  FCaption = Value;
  Changed();
}

// Called from SetName: the caption tracks the component's name until SetCaption has been called
// once.
void TqvCustomCheckBoxProperties::CaptionFollowsName(const String& AName) {
  if (FCaptionAssigned || FCaption == AName) return;
  FCaption = AName;
  Changed();
}

void TqvCustomCheckBoxProperties::SetDisplayChecked(const String& Value) {
  if (FDisplayChecked == Value) return;
  FDisplayChecked = Value;
  Changed();
}

void TqvCustomCheckBoxProperties::SetDisplayGrayed(const String& Value) {
  if (FDisplayGrayed == Value) return;
  FDisplayGrayed = Value;
  Changed();
}

void TqvCustomCheckBoxProperties::SetDisplayUnchecked(const String& Value) {
  if (FDisplayUnchecked == Value) return;
  FDisplayUnchecked = Value;
  Changed();
}

void TqvCustomCheckBoxProperties::SetFullFocusRect(bool Value) {
  if (FFullFocusRect == Value) return;
  FFullFocusRect = Value;
  Changed();
}

// Created on first access and wired so that edits to the bitmap reach GlyphChanged. Callers such
// as Assign therefore always get a bitmap.
TBitmap* TqvCustomCheckBoxProperties::GetGlyph() {
  if (!FGlyph) {
    FGlyph = MakeOwned<TBitmap>();
    FGlyph->OnChange = [this](TObject* Sender) { GlyphChanged(Sender); };
  }
  return FGlyph.get();
}

// Null drops the bitmap. Assigning the bitmap to itself is skipped, but a change is raised in
// every case.
void TqvCustomCheckBoxProperties::SetGlyph(TBitmap* Value) {
  if (!Value)
    FGlyph.reset();
  else if (Value != FGlyph.get())
    GetGlyph()->Assign(Value);
  Changed();
}

// The count matters only for a present glyph, so without one no change is raised.
void TqvCustomCheckBoxProperties::SetGlyphCount(Integer Value) {
  if (FGlyphCount == Value) return;
  FGlyphCount = Value;
  if (FGlyph) Changed();
}

void TqvCustomCheckBoxProperties::SetMultiLine(bool Value) {
  if (FMultiLine == Value) return;
  FMultiLine = Value;
  Changed();
}

void TqvCustomCheckBoxProperties::SetNullStyle(TqvCheckBoxNullValueShowingStyle Value) {
  if (FNullStyle == Value) return;
  FNullStyle = Value;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// TqvCheckBoxStyle

TColor TqvCheckBoxStyle::GetDefaultColor() const {
  // With a parent, the editor takes its parent's colour, and it takes the window colour otherwise.
  TqvContainer* edit = GetContainer();
  if (edit && edit->GetParent()) return edit->GetParent()->GetColor();
  return clWindow;
}

void TqvCheckBoxStyle::RestoreDefaults() {
  inherited::RestoreDefaults();
  TqvContainer* edit = GetContainer();
  if (!edit) return;
  TqvContainerStyle* controllerStyle = GetControllerStyle();
  // Parent colour is switched on unless a controller style has assigned a colour of its own.
  if (!controllerStyle || !controllerStyle->IsValueAssigned(csvColor)) edit->SetParentColor(true);
}

// ---------------------------------------------------------------------------------------------
// Layout routines

TSize GetCheckBoxGlyphSize(const TqvCustomCheckBoxViewData* AViewData) {
  // A custom glyph is a strip of GlyphCount equal cells, so one cell is the width divided by the
  // count. For example, a 78 x 13 strip with 6 cells gives 13 x 13.
  TqvCustomCheckBoxProperties* properties = AViewData->GetProperties();
  TBitmap* glyph = properties->FindGlyph();
  if (properties->GetGlyphCount() > 0 && IsGlyphAssigned(glyph))
    return {glyph->GetWidth() / properties->GetGlyphCount(), glyph->GetHeight()};
  // Without a usable custom glyph, the theme's checked part size is used when theming is on.
  // CheckBoxGlyphSize is the fallback when that call fails.
  if (IsButtonThemeUsable(AViewData->Style)) {
    SIZE size{};
    if (SUCCEEDED(GetThemePartSize(OpenTheme(totButton), nullptr, BP_CHECKBOX, CBS_CHECKEDNORMAL, nullptr, TS_TRUE,
                                   &size)))
      return size;
  }
  return CheckBoxGlyphSize();
}

// Example: client (0,0,100,20), a 13 x 13 glyph, standalone and unthemed, left-aligned. Both rects
// deflate to (2,2,98,18). The check then becomes (2,3,15,16), centred vertically, and the text
// becomes (18,2,98,18), 3 pixels right of the glyph.
void CalculateCheckBoxRects(const TRect& AClientRect, const TSize& AGlyphSize, TAlignment AAlignment, bool AIsInplace,
                            bool AThemed, TRect& ACheckRect, TRect& ATextRect) {
  TRect t = AClientRect, c = AClientRect;
  // Standalone editors keep a 2-pixel margin around the text. The unthemed glyph also keeps one,
  // and its classic frame is painted into that margin.
  if (!AIsInplace) {
    t = qvDeflatedRect(t, 2);
    if (!AThemed) c = qvDeflatedRect(c, 2);
  }
  if (AGlyphSize.cy < c.Height()) {
    c.Top += (c.Height() - AGlyphSize.cy) / 2;
    c.Bottom = c.Top + AGlyphSize.cy;
  }
  if (AGlyphSize.cx < c.Width()) {
    switch (AAlignment) {
      case taCenter:
        c.Left += (c.Width() - AGlyphSize.cx) / 2;
        c.Right = c.Left + AGlyphSize.cx;
        break;
      case taRightJustify:
        c.Left = c.Right - AGlyphSize.cx;
        t.Right = c.Left - 3;
        break;
      default:
        c.Right = c.Left + AGlyphSize.cx;
        t.Left = c.Right + 3;
        break;
    }
  } else {
    // When the glyph is as wide as the room or wider, the text rect collapses to zero width.
    t.Right = t.Left;
  }
  ACheckRect = c;
  ATextRect = t;
}

// The state's integer selects a cell, and a pressed glyph uses the cell 3 further on. Example:
// state 1 pressed gives 4. With 6 cells it stays 4; with 3 cells it becomes 4 % 3 = 1; with 2
// cells, state 2 wraps to 2 % 2 = 0.
Integer GetCheckBoxGlyphIndex(TqvCheckBoxState AState, TqvCheckBoxGlyphState AGlyphState, Integer AGlyphCount) {
  Integer index = Integer(AState);
  if (AGlyphState == cgsPressed) index += 3;
  // A bitmap without pressed cells shows the plain ones; one with fewer cells than states wraps.
  if (index >= AGlyphCount && index > 2) index %= 3;
  if (AGlyphCount > 0 && index >= AGlyphCount) index %= AGlyphCount;
  return index;
}

// ---------------------------------------------------------------------------------------------
// TqvCustomCheckBoxViewData

TqvTextFlags TqvCustomCheckBoxViewData::GetTextFlags() const {
  // Only a horizontally centred alignment centres the text; every other alignment, right included,
  // is drawn with the left-aligned flag. Multi-line captions wrap from the top unclipped, and
  // single-line captions are centred vertically.
  auto* properties = GetProperties();
  TqvTextFlags flags = properties->GetAlignment()->GetHorz() == taCenter ? tfHCenter : tfLeft;
  if (properties->GetMultiLine())
    flags |= tfShowPrefix | tfWordBreak | tfNoClip | tfTop;
  else
    flags |= tfShowPrefix | tfVCenter | tfSingleLine;
  return flags;
}

void TqvCustomCheckBoxViewData::Calculate(TqvCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                          TqvMouseButton AButton, TShiftState AShift,
                                          TqvCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  auto* viewInfo = static_cast<TqvCustomCheckBoxViewInfo*>(AViewInfo);
  TqvCustomCheckBoxProperties* properties = GetProperties();
  // In place the glyph is always centred, and PaintCheckBox then draws no caption at all.
  const TAlignment alignment = IsInplace ? taCenter : properties->GetAlignment()->GetHorz();
  inherited::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  viewInfo->Font = Style->GetFont();
  viewInfo->IsInnerEditShown = true;
  viewInfo->DrawSelected = false;
  viewInfo->IsPopupOpen = false;
  viewInfo->CaptionFlags = GetTextFlags();
  viewInfo->TextFlags = CanvasFlagsToTextLayoutFlags(viewInfo->CaptionFlags);
  // The text rect is first cut from the client rect by the text offsets, then replaced by
  // CalculateCheckBoxRects below. The alignment must be stored before CalculateNativeState reads
  // it.
  CalculateEditViewInfoBorders(this, AViewInfo);
  const TRect offset = GetTextEditDrawTextOffset(this);
  TRect textRect = viewInfo->ClientRect;
  textRect.Left += offset.Left;
  textRect.Top += offset.Top;
  textRect.Right -= offset.Right;
  textRect.Bottom -= offset.Bottom;
  viewInfo->TextRect = textRect;
  viewInfo->Alignment = alignment;
  // In place the check box frames no editor, but its glyph keeps the box its look and feel gives
  // it: an unchecked value shows an empty box, not nothing.
  const TqvEditBorderStyle glyphBorder = IsInplace ? TqvEditBorderStyle(Style->GetDefaultBorderStyle()) : BorderStyle;
  viewInfo->GlyphFrameStyle = TqvContainerBorderStyle(GetHotBorderStyle(viewInfo->HotState, glyphBorder));
  viewInfo->Glyph = properties->FindGlyph();
  viewInfo->GlyphCount = properties->GetGlyphCount();
  viewInfo->FullFocusRect = properties->GetFullFocusRect();
  viewInfo->NullStyle = properties->GetNullStyle();
  const TSize glyphSize = GetCheckBoxGlyphSize(this);
  viewInfo->IsCustomGlyph = properties->GetGlyphCount() > 0 && IsGlyphAssigned(viewInfo->Glyph);
  CalculateCheckBoxRects(viewInfo->ClientRect, glyphSize, alignment, IsInplace, IsButtonThemeUsable(Style),
                         viewInfo->CheckRect, viewInfo->TextRect);
  // The precedence is disabled, then a held Space, then the mouse over the border rect. A mouse
  // with no keys or buttons down makes the glyph hot. A left-only press, where a double-click
  // still counts, keeps or starts the pressed look. Any other combination is normal.
  if (!Enabled)
    viewInfo->GlyphState = cgsDisabled;
  else if (SpacePressed)
    viewInfo->GlyphState = cgsPressed;
  else if (!IsDesigning && viewInfo->BorderRect.Contains(P)) {
    const bool leftOnly = (AShift & ~ssDouble) == ssLeft;
    if (AShift == 0)
      viewInfo->GlyphState = cgsHot;
    else if (leftOnly && (AButton == cmbLeft || viewInfo->GlyphState == cgsPressed))
      viewInfo->GlyphState = cgsPressed;
    else
      viewInfo->GlyphState = cgsNormal;
  } else {
    viewInfo->GlyphState = cgsNormal;
  }
  // In place no style gives a border colour: a single glyph frame takes the unfocused one.
  if (IsInplace || (Style->GetBorderStyle() == ebsSingle && !Style->IsValueAssigned(csvBorderColor)))
    viewInfo->BorderColor = clBtnShadow;
  CalculateNativeState(viewInfo, ACanvas);
}

// A new value changes only the check state and what depends on it, so the full Calculate is
// skipped.
void TqvCustomCheckBoxViewData::EditValueToViewInfo(TqvCanvas* ACanvas, const Variant& AEditValue,
                                                    TqvCustomEditViewInfo* AViewInfo) {
  auto* viewInfo = static_cast<TqvCustomCheckBoxViewInfo*>(AViewInfo);
  viewInfo->CheckState = GetProperties()->StateOf(AEditValue);
  CalculateNativeState(viewInfo, ACanvas);
}

// Theme state numbers follow the button theme's check box states: unchecked from 1, checked from 5
// and mixed from 9. Each block runs normal, hot, pressed, disabled. A grayed value may be drawn as
// unchecked, as disabled unchecked (4) regardless of hover, or as mixed. Zero means classic
// drawing.
void TqvCustomCheckBoxViewData::CalculateNativeState(TqvCustomCheckBoxViewInfo* AViewInfo,
                                                     TqvCanvas* ACanvas) const {
  TqvCustomCheckBoxViewInfo& v = *AViewInfo;
  v.NativeCheckState = 0;
  if (IsButtonThemeUsable(Style)) {
    const Integer glyph = Integer(v.GlyphState);  // normal, hot, pressed, disabled: +0..+3
    switch (v.CheckState) {
      case cbsUnchecked: v.NativeCheckState = 1 + glyph; break;
      case cbsChecked: v.NativeCheckState = 5 + glyph; break;
      case cbsGrayed:
        switch (v.NullStyle) {
          case nssUnchecked: v.NativeCheckState = 1 + glyph; break;
          case nssInactive: v.NativeCheckState = 4; break;
          case nssGrayedChecked: v.NativeCheckState = 9 + glyph; break;
        }
        break;
    }
  }
  v.SetBackgroundColor(Enabled ? Style->GetColor() : clBtnFace);
  v.TextColor = Enabled ? Style->GetFont()->GetColor() : clBtnShadow;
  v.FocusRect = TRect{};
  // No focus rect is kept for centred or in-place boxes, unfocused ones or an empty caption.
  if (v.Alignment == taCenter || IsInplace || !Focused || GetProperties()->GetCaption().empty()) return;
  TRect r = v.TextRect;
  // Without FullFocusRect the rect hugs the measured caption; otherwise it spans the whole text
  // rect. Either way it grows by 1 pixel, but never beyond the text rect plus 1 or the border's
  // right edge minus 1.
  if (!v.FullFocusRect && ACanvas) {
    ACanvas->SetFont(Style->GetFont());
    ACanvas->CalcTextRect(v.Text, r, GetTextFlags());
  }
  r = qvDeflatedRect(r, -1);
  r.Left = std::max(r.Left, v.TextRect.Left - 1);
  r.Top = std::max(r.Top, v.TextRect.Top - 1);
  r.Right = std::min({r.Right, v.TextRect.Right + 1, v.BorderRect.Right - 1});
  r.Bottom = std::min(r.Bottom, v.TextRect.Bottom + 1);
  v.FocusRect = r;
}

void TqvCustomCheckBoxViewData::GetEditBorderPartSize(TqvCanvas* ACanvas, const TqvEditSizeProperties& ASizeProperties,
                                                      TqvCustomEditViewInfo* AViewInfo, TSize& ASize, TSize& AExtra) {
  inherited::GetEditBorderPartSize(ACanvas, ASizeProperties, AViewInfo, ASize, AExtra);
  TqvCustomCheckBoxProperties* properties = GetProperties();
  const TSize glyph = GetCheckBoxGlyphSize(this);
  const bool themed = IsButtonThemeUsable(Style);
  // Unthemed standalone glyphs add their 2-pixel margin on each side, the same margin
  // CalculateCheckBoxRects deflates by.
  const Integer w = glyph.cx + (!IsInplace && !themed ? 4 : 0);
  const Integer h = glyph.cy + (!IsInplace && !themed ? 4 : 0);
  const bool centred = IsInplace || properties->GetAlignment()->GetHorz() == taCenter;
  // Centred text is never drawn, so only the height of a sample string matters. Otherwise the
  // caption is measured without its accelerator markers, plus the 3-pixel gap to the glyph.
  const String text = centred ? String("Gg") : RemoveAccelChars(properties->GetCaption());
  const TSize textSize = CalculateEditTextSize(ACanvas, this, text, false, ASizeProperties,
                                               CanvasFlagsToTextLayoutFlags(GetTextFlags()) | tlSingleLine);
  ASize.cx += w + textSize.cx + 3;
  ASize.cy += std::max(h, textSize.cy);
}

// ---------------------------------------------------------------------------------------------
// TqvCustomCheckBoxViewInfo

void TqvCustomCheckBoxViewInfo::Assign(TObject* Source) {
  // Glyph and theme states are copied along with the base state, so a saved view info can be
  // compared later in Repaint and GetUpdateRegion.
  if (auto* source = As<TqvCustomCheckBoxViewInfo>(Source)) {
    GlyphState = source->GlyphState;
    NativeCheckState = source->NativeCheckState;
  }
  inherited::Assign(Source);
}

void TqvCustomCheckBoxViewInfo::Offset(Integer DX, Integer DY) {
  inherited::Offset(DX, DY);
  CheckRect = qvOffsetRect(CheckRect, DX, DY);
  FocusRect = qvOffsetRect(FocusRect, DX, DY);
}

// A check box never shows a hint for clipped text.
bool TqvCustomCheckBoxViewInfo::NeedShowHintInBounds(TqvCanvas*, const TPoint&, const TRect&, bool& AIsMultiLine,
                                                     String& AText, TRect& ATextRect) {
  AIsMultiLine = false;
  AText.clear();
  ATextRect = TRect{};
  return false;
}

TOwned<TqvRegion> TqvCustomCheckBoxViewInfo::GetUpdateRegion(const TqvContainerViewInfo* AViewInfo) const {
  TOwned<TqvRegion> region = inherited::GetUpdateRegion(AViewInfo);
  auto* other = As<TqvCustomCheckBoxViewInfo>(const_cast<TqvContainerViewInfo*>(AViewInfo));
  // The glyph rect joins the update region only when the glyph's look changed between the two view
  // infos.
  if (other && (other->GlyphState != GlyphState || other->NativeCheckState != NativeCheckState))
    region->Combine(MakeOwned<TqvRegion>(CheckRect), roUnion);
  return region;
}

bool TqvCustomCheckBoxViewInfo::Repaint(TWinControl* AControl, const TqvCustomEditViewInfo* AOldViewInfo,
                                        const TRect* AInnerRect) {
  bool changed = inherited::Repaint(AControl, AOldViewInfo, AInnerRect);
  auto* old = As<TqvCustomCheckBoxViewInfo>(const_cast<TqvCustomEditViewInfo*>(AOldViewInfo));
  // A missing or different old view info counts as a change. The check rect is then invalidated
  // without erasing, and the method reports a repaint.
  const bool same = old && old->GlyphState == GlyphState && old->NativeCheckState == NativeCheckState;
  if (!same && AControl && AControl->HandleAllocated())
    InvalidateRectOutside(AControl->GetHandle(), CheckRect, ExcludeNothing(), false);
  return changed || !same;
}

void TqvCustomCheckBoxViewInfo::DrawText(TqvCanvas* ACanvas) {
  // An empty caption or a collapsed text rect draws nothing. The brush is reset to solid
  // afterwards for later fills.
  if (Text.empty() || TextRect.IsEmpty()) return;
  ACanvas->GetBrush()->SetStyle(bsClear);
  if (Font) ACanvas->SetFont(Font);
  ACanvas->GetFont()->SetColor(TextColor);
  ACanvas->DrawText(Text, TextRect, CaptionFlags, Enabled);
  ACanvas->GetBrush()->SetStyle(bsSolid);
}

void TqvCustomCheckBoxViewInfo::Paint(TqvCanvas* ACanvas) { PaintCheckBox(ACanvas, this); }

// ---------------------------------------------------------------------------------------------
// Painting

namespace {

void DrawCheckBoxCustomGlyph(TqvCanvas* ACanvas, TqvCustomCheckBoxViewInfo* V) {
  // A piece the size of the check rect is cut from the chosen cell, centred vertically in the
  // strip, and copied to a temporary bitmap. That bitmap is drawn with the strip's transparent
  // colour over a background fill.
  if (V->GlyphCount <= 0 || V->CheckRect.IsEmpty()) return;
  const Integer index = GetCheckBoxGlyphIndex(V->CheckState, V->GlyphState, V->GlyphCount);
  const Integer cellWidth = V->Glyph->GetWidth() / V->GlyphCount;
  TOwned<TBitmap> cell = MakeOwned<TBitmap>();
  cell->SetSize(V->CheckRect.Width(), V->CheckRect.Height());
  const Integer top = (V->Glyph->GetHeight() - V->CheckRect.Height()) / 2;
  cell->GetCanvas()->CopyRect(Rect(0, 0, V->CheckRect.Width(), V->CheckRect.Height()), V->Glyph->GetCanvas(),
                              Rect(index * cellWidth, top, index * cellWidth + V->CheckRect.Width(),
                                   top + V->CheckRect.Height()));
  cell->SetTransparent(true);
  cell->SetTransparentColor(V->Glyph->GetTransparentColor());
  ACanvas->SetBrushColor(V->BackgroundColor);
  ACanvas->FillRect(V->CheckRect);
  ACanvas->Draw(V->CheckRect.Left, V->CheckRect.Top, cell.get());
}

void DrawCheckBoxGlyphFrame(TqvCanvas* ACanvas, TqvCustomCheckBoxViewInfo* V) {
  // A theme state present means the theme paints frame and mark together, so the classic frame and
  // mark are skipped.
  if (V->NativeCheckState != 0) {
    DrawThemeBackground(OpenTheme(totButton), ACanvas->GetHandle(), BP_CHECKBOX, V->NativeCheckState, &V->CheckRect,
                        nullptr);
    return;
  }
  const Integer width = GlyphFrameWidth(V->GlyphFrameStyle);
  // Thinner frames first fill the outer ring (2 minus their width) with the background, so every
  // style covers the same 2-pixel margin. A single frame, for instance, gets 1 pixel of background
  // and 1 of border.
  if (width < 2) ACanvas->FrameRect(V->CheckRect, V->BackgroundColor, 2 - width);
  const TRect r = qvDeflatedRect(V->CheckRect, 2 - width);
  switch (V->GlyphFrameStyle) {
    case cbsSingle: ACanvas->FrameRect(r, V->BorderColor); break;
    case cbsThick: ACanvas->FrameRect(r, V->BorderColor, 2); break;
    case cbsFlat:
      ACanvas->DrawEdge(r, true, true);
      ACanvas->FrameRect(qvDeflatedRect(r, 1), clBtnFace);
      break;
    case cbs3D:
      ACanvas->DrawEdge(r, true, true);
      ACanvas->DrawComplexFrame(qvDeflatedRect(r, 1), cl3DDkShadow, clBtnFace);
      break;
    case cbsUltraFlat: {
      // Indexed by the glyph state, which therefore must keep the order normal, hot, pressed,
      // disabled.
      static const TqvButtonState states[] = {qvbsNormal, qvbsHot, qvbsPressed, qvbsDisabled};
      TqvUltraFlatLookAndFeelPainter::Class()->DrawButton(ACanvas, r, String(), states[V->GlyphState], true);
      break;
    }
    case cbsNone: break;
  }
}

void DrawCheckBoxMark(TqvCanvas* ACanvas, TqvCustomCheckBoxViewInfo* V) {
  // A disabled box always draws as a pushed three-state button: inactive when unchecked, checked
  // otherwise. Only the 3D frame style keeps the non-flat mark.
  UINT state = DFCS_BUTTONCHECK;
  if (V->GlyphState != cgsDisabled) {
    switch (V->CheckState) {
      case cbsChecked: state |= DFCS_CHECKED; break;
      case cbsGrayed:
        state |= DFCS_BUTTON3STATE;
        if (V->NullStyle == nssInactive) state |= DFCS_INACTIVE;
        if (V->NullStyle == nssGrayedChecked) state |= DFCS_CHECKED;
        break;
      case cbsUnchecked: break;
    }
    if (V->GlyphState == cgsPressed) state |= DFCS_PUSHED;
  } else {
    state |= DFCS_BUTTON3STATE | DFCS_PUSHED | (V->CheckState == cbsUnchecked ? DFCS_INACTIVE : DFCS_CHECKED);
  }
  if (V->GlyphFrameStyle != cbs3D) state |= DFCS_FLAT;
  HDC dc = ACanvas->GetHandle();
  // Clipping 2 pixels inside the check rect drops the frame the system control draws, leaving the
  // one drawn by DrawCheckBoxGlyphFrame.
  const int saved = SaveDC(dc);
  const TRect clip = qvDeflatedRect(V->CheckRect, 2);
  IntersectClipRect(dc, clip.Left, clip.Top, clip.Right, clip.Bottom);
  TRect r = V->CheckRect;
  DrawFrameControl(dc, &r, DFC_BUTTON, state);
  RestoreDC(dc, saved);
}

}  // namespace

void PaintCheckBox(TqvCanvas* ACanvas, TqvCustomCheckBoxViewInfo* AViewInfo) {
  TqvCustomCheckBoxViewInfo& v = *AViewInfo;
  HDC dc = ACanvas->GetHandle();
  {
    const int saved = SaveDC(dc);
    // The background is kept out of the check rect unless the theme's check part is partly
    // transparent and needs the background behind it.
    const bool transparentGlyph =
        v.NativeCheckState != 0 && IsThemeBackgroundPartiallyTransparent(OpenTheme(totButton), BP_CHECKBOX,
                                                                         v.NativeCheckState);
    if (!transparentGlyph) ExcludeClipRect(dc, v.CheckRect.Left, v.CheckRect.Top, v.CheckRect.Right, v.CheckRect.Bottom);
    // Classic drawing paints the editor frame and content. A themed box paints the parent's
    // background when asked, or else fills with its own colour unless transparent.
    if (v.NativeCheckState == 0) {
      DrawEditViewInfo(ACanvas, AViewInfo, true, enfkThemeContent);
    } else if (v.DrawParentBackground && v.WindowHandle) {
      DrawThemeParentBackground(v.WindowHandle, dc, &v.Bounds);
    } else if (!v.Transparent) {
      ACanvas->SetBrushColor(v.BackgroundColor);
      ACanvas->FillRect(v.Bounds);
    }
    RestoreDC(dc, saved);
  }
  // A custom glyph replaces both frame and mark. Otherwise the classic mark is drawn only when no
  // theme state was chosen.
  if (v.IsCustomGlyph) {
    DrawCheckBoxCustomGlyph(ACanvas, AViewInfo);
  } else {
    DrawCheckBoxGlyphFrame(ACanvas, AViewInfo);
    if (v.NativeCheckState == 0) DrawCheckBoxMark(ACanvas, AViewInfo);
  }
  // Centred boxes show no caption and no focus rect.
  if (v.Alignment == taCenter) return;
  v.DrawText(ACanvas);
  if (!v.IsInplace && v.Focused && !v.FocusRect.IsEmpty()) {
    ACanvas->GetFont()->SetColor(clBtnText);
    ACanvas->SetBrushColor(v.BackgroundColor);
    ::DrawFocusRect(dc, &v.FocusRect);
  }
}

// ---------------------------------------------------------------------------------------------
// TqvCustomCheckBox

TqvCustomCheckBox::TqvCustomCheckBox(TComponent* AOwner, bool AIsInplace) : TqvCustomEdit(AOwner, AIsInplace) {}

TqvCustomEditPropertiesClass TqvCustomCheckBox::PropertiesClass() { return &TqvCustomCheckBoxProperties::StaticClass(); }

TqvCustomEditPropertiesClass TqvCheckBox::PropertiesClass() { return &TqvCheckBoxProperties::StaticClass(); }

void TqvCustomCheckBox::AfterConstruction() {
  inherited::AfterConstruction();
  // Without double-click messages, every click of a fast pair arrives as a plain click, so each
  // one can toggle.
  SetControlStyle(GetControlStyle() & ~csDoubleClicks);
  // A standalone box shows its parent's colour; an in-place one keeps its own.
  SetParentColor(!IsInplace());
  SetBounds(GetLeft(), GetTop(), 121, GetHeight());
  Variant unchecked;
  // The first value is whatever the properties map the unchecked state to, not a fixed false.
  DisplayToEditValue(Integer(cbsUnchecked), unchecked, false);
  SetEditValue(unchecked);
  SetParentBackground(true);
}

// A non-numeric display value or an unknown state number yields Unassigned.
void TqvCustomCheckBox::DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  TqvCustomCheckBoxProperties* properties = GetProperties();
  AEditValue = Unassigned();
  if (!VarIsNumeric(ADisplayValue)) return;
  switch (ADisplayValue.AsInteger()) {
    case cbsUnchecked: AEditValue = properties->GetValueUnchecked(); break;
    case cbsChecked: AEditValue = properties->GetValueChecked(); break;
    case cbsGrayed: AEditValue = properties->GetValueGrayed(); break;
    default: break;
  }
}

TqvCheckBoxState TqvCustomCheckBox::GetState() { return GetProperties()->StateOf(GetEditValue()); }

void TqvCustomCheckBox::SetState(TqvCheckBoxState Value) {
  Variant value;
  // The edit value is rebuilt from the state through the properties' current state values.
  DisplayToEditValue(Integer(Value), value, IsEditFocused());
  SetEditValue(value);
}

// Change events are held until the scope ends, and the new value is marked as the user's change.
// With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it, grayed is left
// only towards checked. The alive token is checked again after validation, since handlers may
// destroy the editor.
void TqvCustomCheckBox::Toggle() {
  TAliveToken alive = AliveToken();
  TChangeEventsScope locked(this);
  {
    TValueScope userChange(UserChangeFlag(), true, alive);
    switch (GetState()) {
      case cbsUnchecked: SetState(GetProperties()->GetAllowGrayed() ? cbsGrayed : cbsChecked); break;
      case cbsChecked: SetState(cbsUnchecked); break;
      case cbsGrayed: SetState(cbsChecked); break;
    }
  }
  if (alive && GetProperties()->GetImmediatePost() && CanPostEditValue() && ValidateEdit(true) && alive)
    PostEditValue();
}

// Click and DoChange fire only when the mapped state changes, not for each new value. Because a
// handler may free the editor, every later step checks the alive token.
void TqvCustomCheckBox::InternalSetEditValue(const Variant& Value, bool AValidate) {
  const TqvCheckBoxState before = GetState();
  TAliveToken alive = AliveToken();
  inherited::InternalSetEditValue(Value, AValidate);
  if (!alive) return;
  const TqvCheckBoxState after = GetState();
  if (after != before) {
    GetViewInfo()->CheckState = after;
    Click();
    if (alive) DoChange();
  }
  if (alive) RefreshContainerAtCursor(false);
}

// Reapplying the shown state converts it to the new state values after ValueChecked and the others
// change. This step is skipped while loading or destroying.
void TqvCustomCheckBox::PropertiesChanged(TObject* Sender) {
  TqvCustomCheckBoxViewInfo* viewInfo = GetViewInfo();
  if (viewInfo && GetProperties()) {
    viewInfo->Text = GetProperties()->GetCaption();
    if (!HasState(csLoading | csDestroying) && !IsDestroying()) SetState(viewInfo->CheckState);
  }
  inherited::PropertiesChanged(Sender);
}

void TqvCustomCheckBox::SetName(const String& NewName) {
  inherited::SetName(NewName);
  GetProperties()->CaptionFollowsName(NewName);
}

bool TqvCustomCheckBox::CanResize(Integer& NewWidth, Integer& NewHeight) {
  if (!TqvControl::CanResize(NewWidth, NewHeight)) return false;
  // Auto size adjusts only the height, taken from the edit size for a null value.
  if (GetAutoSize() && !HasState(csLoading) && GetActiveProperties()) {
    const TSize size = GetActiveProperties()->GetEditSize(GetCanvas(), GetStyle(), IsInplace(), Null(),
                                                          GetAutoSizeConstraints());
    if (size.cy > 0) NewHeight = size.cy;
  }
  return true;
}

TqvEditSizeProperties TqvCustomCheckBox::GetAutoSizeConstraints() {
  TqvEditSizeProperties size;
  // A multi-line caption sets no line limit (0); otherwise one line. The width is the current text
  // rect's, or -1 before a view info exists.
  size.MaxLineCount = GetProperties()->GetMultiLine() ? 0 : 1;
  size.Width = GetViewInfo() ? GetViewInfo()->TextRect.Width() : -1;
  return size;
}

void TqvCustomCheckBox::Paint() {
  // The themed paint path reads this flag. Only a standalone box with ParentBackground shows the
  // parent behind it.
  GetViewInfo()->DrawParentBackground = !IsInplace() && GetParentBackground();
  inherited::Paint();
}

TqvContainerStyleValues TqvCustomCheckBox::GetNotPublishedStyleValues() const {
  return csvBit(csvEdges) | csvBit(svButtonStyle) | csvBit(svButtonTransparency) | csvBit(svPopupBorderStyle);
}

// While loading, a click is accepted only when a data-aware default values provider is present.
bool TqvCustomCheckBox::CanClickWhileLoading() {
  IqvEditDefaultValuesProvider* provider = GetDataBinding()->GetDefaultValuesProvider();
  return provider && provider->IsDataAware();
}

void TqvCustomCheckBox::InitializeViewData(TqvCustomEditViewData* AViewData) {
  inherited::InitializeViewData(AViewData);
  // The held-Space flag reaches Calculate through the view data, so a recalculation keeps the
  // pressed look.
  if (auto* viewData = As<TqvCustomCheckBoxViewData>(AViewData)) viewData->SpacePressed = FSpacePressed;
}

void TqvCustomCheckBox::ProcessButtonsStateChange(TqvCustomEditViewInfo* AOldViewInfo) {
  inherited::ProcessButtonsStateChange(AOldViewInfo);
  auto* old = As<TqvCustomCheckBoxViewInfo>(AOldViewInfo);
  // A release over the glyph turns pressed into hot. That transition completes a mouse click, so
  // it toggles.
  if (old && old->GlyphState == cgsPressed && GetViewInfo()->GlyphState == cgsHot) Toggle();
}

void TqvCustomCheckBox::InvalidateCheckRect() {
  if (HandleAllocated()) InvalidateRect(GetViewInfo()->CheckRect, false);
}

void TqvCustomCheckBox::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TAliveToken alive = AliveToken();
  inherited::DoEditKeyDown(Key, Shift);
  // Space presses the glyph only from the normal or hot state. The key is then consumed, and the
  // toggle waits for the release.
  if (!alive || Key != VK_SPACE) return;
  const TqvCheckBoxGlyphState state = GetViewInfo()->GlyphState;
  if (state != cgsNormal && state != cgsHot) return;
  FSpacePressed = true;
  GetViewInfo()->GlyphState = cgsPressed;
  RefreshContainerAtCursor(false);
  Key = 0;
}

void TqvCustomCheckBox::DoEditKeyUp(Word& Key, TShiftState Shift) {
  TAliveToken alive = AliveToken();
  inherited::DoEditKeyUp(Key, Shift);
  // Only a release that finds the glyph still pressed by Space toggles.
  if (!alive || Key != VK_SPACE || GetViewInfo()->GlyphState != cgsPressed) return;
  FSpacePressed = false;
  GetViewInfo()->GlyphState = cgsNormal;
  InvalidateCheckRect();
  Toggle();
}

void TqvCustomCheckBox::DoEditKeyPress(char& Key) {
  TAliveToken alive = AliveToken();
  inherited::DoEditKeyPress(Key);
  // A space character toggles at once only for in-place boxes whose glyph shows as normal.
  if (!alive || Key != ' ' || !IsInplace() || GetViewInfo()->GlyphState != cgsNormal) return;
  Toggle();
  Key = 0;
}

void TqvCustomCheckBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONUP:
      // The platform fires no click of its own: Click comes from the state change.
      SetControlState(GetControlState() & ~csClicked);
      inherited::Dispatch(Message);
      return;
    case CM_DIALOGCHAR:
      // A matching accelerator in the caption focuses the box and toggles it, but only if focus
      // really arrived. A result of 1 marks the character as handled.
      if (IsAccel(static_cast<Word>(Message.WParam), GetProperties()->GetCaption()) && CanFocus()) {
        TAliveToken alive = AliveToken();
        SetFocus();
        if (alive && Focused()) Toggle();
        Message.Result = 1;
        return;
      }
      inherited::Dispatch(Message);
      return;
    default: inherited::Dispatch(Message);
  }
}
