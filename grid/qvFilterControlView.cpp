// Layout, hit test and painting of the builder: rows of buttons and underlined texts, values
// drawn by the view infos of real editors, dotted level lines, all composed off screen.
#include <algorithm>

#include "editors/qvTextEdit.h"
#include "platform/os/Gdi.h"
#include "grid/qvFilterControl.h"
#include "platform/os/GdiScopes.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvFilterControlPainter)
QJ_IMPLEMENT_CLASS(TqvFilterControlViewInfo)

namespace {

// Room between a button or a text and the next one.
constexpr Integer kElementGap = 8;
// A row's button starts this far right of the indent, and is this much lower than the row.
constexpr Integer kButtonIndent = 4;
constexpr Integer kButtonHeightMargin = 4;

// A rectangle of ASize whose left edge is X, centred vertically in ARow.
TRect CentredIn(const TRect& ARow, Integer X, TSize ASize) {
  // Integer division puts an odd leftover pixel below the box. For example, a row with Top 10 and
  // height 30 holding a box 21 high gets top 10 + 9 / 2 = 14, which leaves 4 pixels above and 5
  // below.
  const Integer top = ARow.Top + (ARow.Height() - ASize.cy) / 2;
  return Bounds(X, top, ASize.cx, ASize.cy);
}

// A text's extent grown by 2 in both directions.
TSize TextBox(TqvCanvas* ACanvas, TFont* AFont, const String& AText) {
  // TextExtent measures in whatever font the canvas holds, so the font is set first. It stays on
  // the canvas after the call returns.
  ACanvas->SetFont(AFont);
  const TSize size = ACanvas->TextExtent(AText);
  return {size.cx + 2, size.cy + 2};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Level-line brush

// Set where x and y have the same parity.
HBRUSH GetFilterLevelLineBrush() {
  // The function-local static is created on the first call only. Every later call, from any
  // painter, returns the same handle, and the owner object frees it at program exit.
  static const TOwnedGdiObject brush(CreateCheckerBrush(true));
  return brush.Get();
}

// ---------------------------------------------------------------------------------------------
// Rows

Integer TqvCustomRowViewInfo::GetWidth() const { return ButtonRect.Width() + Indent + 5; }

// Lays out the part shared by every row: bounds, button text, nesting level, indent, button
// rectangle and button state. The derived Calculate methods call this first and then place their
// own elements to the right of ButtonRect.
void TqvCustomRowViewInfo::Calculate(const TRect& ABounds) {
  TqvFilterControlViewInfo* viewInfo = Control->GetViewInfo();
  TqvCanvas* canvas = viewInfo->BitmapCanvas.get();
  Bounds = ABounds;
  const bool root = Parent == nullptr;
  ButtonText = root ? GetLocalizedResourceString(&sqvFilterControlRootButton) : String("...");
  Level = 0;
  // Level counts the ancestors: the root gets 0, a child of the root gets 1, and a grandchild gets
  // 2.
  for (const TqvGroupViewInfo* p = Parent; p; p = p->Parent) ++Level;
  // Each level indents by one row height. With rows 30 high, a level-2 row's button starts 60 + 4
  // pixels right of the bounds' left edge.
  Indent = Level * ABounds.Height();
  canvas->SetFont(Control->GetFont());
  // The root button is as wide as its caption plus two digits. Every other button is three digit
  // widths, sized to its "..." text.
  const Integer width = root ? canvas->TextWidth(ButtonText + "00") : 3 * canvas->TextWidth("0");
  // The button is kButtonHeightMargin shorter than the row and is centred in it.
  ButtonRect = CentredIn(ABounds, ABounds.Left + Indent + kButtonIndent, {width, viewInfo->RowHeight - kButtonHeightMargin});
  const TqvFilterHitInfo& focused = Control->GetFocusedInfo();
  const TqvFilterHitInfo& hot = Control->GetHotInfo();
  // The state is chosen by priority: disabled, then focused (shown as default), then hot, then
  // normal. Hot applies only when hot tracking is allowed.
  if (!viewInfo->Enabled)
    ButtonState = qvbsDisabled;
  else if (focused.Row == this && focused.HitKind == fhkButton)
    ButtonState = qvbsDefault;
  else if (Control->CanHotTrack() && hot.Row == this && hot.HitKind == fhkButton)
    ButtonState = qvbsHot;
  else
    ButtonState = qvbsNormal;
}

void TqvCustomRowViewInfo::GetHitInfo(const TPoint& P, TqvFilterHitInfo& AInfo) {
  // HitKind is set only on a hit. On a miss it is left as the caller had it, so the derived
  // classes can test whether it is still fhkNone.
  if (ButtonRect.Contains(P)) AInfo.HitKind = fhkButton;
}

Integer TqvGroupViewInfo::GetWidth() const {
  // The width is the base width plus the operator and caption boxes and the two gaps before them.
  return inherited::GetWidth() + BoolOperatorRect.Width() + CaptionRect.Width() + 2 * kElementGap;
}

void TqvGroupViewInfo::Calculate(const TRect& ABounds) {
  inherited::Calculate(ABounds);
  TqvCanvas* canvas = Control->GetViewInfo()->BitmapCanvas.get();
  BoolOperatorText = GetBoolOperatorCaption(BoolOperator);
  // The boolean operator goes one gap right of the button, and the caption one gap right of the
  // operator. Each box is two pixels larger than its text.
  BoolOperatorRect = CentredIn(ABounds, ButtonRect.Right + kElementGap,
                               TextBox(canvas, Control->GetFontBoolOperator(), BoolOperatorText));
  CaptionRect = CentredIn(ABounds, BoolOperatorRect.Right + kElementGap, TextBox(canvas, Control->GetFont(), Caption));
}

void TqvGroupViewInfo::GetHitInfo(const TPoint& P, TqvFilterHitInfo& AInfo) {
  inherited::GetHitInfo(P, AInfo);
  // The button wins over the operator. The caption is never hit-tested.
  if (AInfo.HitKind == fhkNone && BoolOperatorRect.Contains(P)) AInfo.HitKind = fhkBoolOperator;
}

Integer TqvConditionViewInfo::GetWidth() const {
  Integer values = 0;
  if (HasValues() && Values->GetCount() > 0) {
    // The value span runs from the operator's right edge to the last value, or to the add button
    // for a list, so it counts the gap and separators too. For example, an operator ending at 200
    // and an add button ending at 380 give 180.
    const Integer right = IsInList() ? Values->AddButtonRect.Right : Values->GetValue(Values->GetCount() - 1)->ValueRect.Right;
    values = right - OperatorRect.Right;
  }
  return inherited::GetWidth() + ItemRect.Width() + OperatorRect.Width() + values + 2 * kElementGap;
}

void TqvConditionViewInfo::Calculate(const TRect& ABounds) {
  // The base class runs first so that ButtonRect is known before the item and operator are placed
  // after it.
  inherited::Calculate(ABounds);
  TqvCanvas* canvas = Control->GetViewInfo()->BitmapCanvas.get();
  ItemRect = CentredIn(ABounds, ButtonRect.Right + kElementGap, TextBox(canvas, Control->GetFontItem(), ItemText));
  OperatorText = GetOperatorCaption(Operator);
  OperatorRect =
      CentredIn(ABounds, ItemRect.Right + kElementGap, TextBox(canvas, Control->GetFontCondition(), OperatorText));
  // The values are placed starting from OperatorRect.Right, so this call must follow the operator
  // layout.
  Values->Calculate();
}

void TqvConditionViewInfo::GetHitInfo(const TPoint& P, TqvFilterHitInfo& AInfo) {
  inherited::GetHitInfo(P, AInfo);
  // A hit on the button takes precedence over every other element.
  if (AInfo.HitKind != fhkNone) return;
  if (ItemRect.Contains(P)) {
    AInfo.HitKind = fhkItem;
  } else if (OperatorRect.Contains(P)) {
    AInfo.HitKind = fhkOperator;
  } else if (HasValues()) {
    if (IsInList() && Values->AddButtonRect.Contains(P)) {
      AInfo.HitKind = fhkAddValue;
    } else if (const Integer index = Values->ValueAt(P); index >= 0) {
      AInfo.HitKind = fhkValue;
      AInfo.ValueIndex = index;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Values

namespace {

// While a value is measured and laid out, its properties announce no change and have no default
// values provider.
using TChangedLockScope =
    TPropertyScope<&TqvCustomEditProperties::IsChangedLocked, &TqvCustomEditProperties::SetChangedLocked>;
using TDefaultValuesProviderScope = TPropertyScope<&TqvCustomEditProperties::GetDefaultValuesProvider,
                                                   &TqvCustomEditProperties::SetDefaultValuesProvider>;

}  // namespace

// Places each value left to right after the operator. Each value is measured and positioned
// through a fresh view info built by its editor's properties, and list rows also get an add
// button.
void TqvValuesViewInfo::Calculate() {
  TqvConditionViewInfo* row = Condition;
  // With no values shown, every rectangle is cleared so that hit testing and the focus rectangle
  // find nothing stale.
  if (!row->HasValues()) {
    for (Integer i = 0; i < GetCount(); ++i) GetValue(i)->ValueRect = TRect{};
    AddButtonRect = TRect{};
    return;
  }
  TqvCustomFilterControl* control = row->Control;
  TqvFilterControlViewInfo* viewInfo = control->GetViewInfo();
  TqvCanvas* canvas = viewInfo->BitmapCanvas.get();
  TFont* valueFont = control->GetFontValue();
  TqvCustomEditStyle* style = control->GetValueStyle();
  const TqvFilterHitInfo& hot = control->GetHotInfo();
  const TqvFilterHitInfo& focused = control->GetFocusedInfo();
  const bool canHotTrack = control->CanHotTrack();
  const bool focusInside = control->HasFocusInside();
  Integer x = row->OperatorRect.Right + kElementGap;
  Separator.clear();
  // A between condition is separated by a localized caption. An in-list condition starts after the
  // width of an opening parenthesis and is separated by commas.
  if (row->IsBetween()) {
    Separator = GetFilterResourceString(&sqvFilterAndCaption);
  } else if (row->IsInList()) {
    canvas->SetFont(valueFont);
    x += canvas->TextWidth("(");
    Separator = ", ";
  }
  canvas->SetFont(valueFont);
  // The separator is measured in the value font, the font PaintValues uses for list separators.
  const Integer separatorWidth = canvas->TextWidth(Separator);
  for (Integer i = 0; i < GetCount(); ++i) {
    TqvValueInfo* value = GetValue(i);
    const bool isNull = VarIsNull(value->Value);
    // A null value is shown as the control's null string through the default properties. Otherwise
    // the value shows either its text or its raw value, depending on the editor helper.
    TqvCustomEditProperties* properties = isNull ? control->GetDefaultProperties() : row->EditorProperties.get();
    const Variant displayValue = isNull                                  ? Variant(control->GetNullString())
                                 : row->EditorHelper->ShowsDisplayText() ? Variant(value->ValueText)
                                                                         : value->Value;
    TChangedLockScope changedLocked(properties, true);
    TDefaultValuesProviderScope noProvider(properties, nullptr);
    // Each pass builds a new view info. Resetting the owner frees the one from the last layout.
    value->ValueViewInfo.reset(static_cast<TqvCustomEditViewInfo*>(properties->GetViewInfoClass()->Create()));
    // While any editor or drop-down list is open, a hovered value is not highlighted, but the
    // focused value still is.
    const bool editing = control->GetEditState() == fesValueEditor || control->GetEditState() == fesItemList ||
                         control->GetEditState() == fesOperatorList ||
                         control->GetEditState() == fesBoolOperatorList;
    const bool highlighted =
        canHotTrack && ((hot.Row == row && hot.HitKind == fhkValue && hot.ValueIndex == i && !editing) ||
                        (focusInside && focused.Row == row && focused.HitKind == fhkValue && focused.ValueIndex == i));
    style->SetTextColor(valueFont->GetColor());
    // A highlighted value gets a window-coloured background with its buttons shown. Otherwise it
    // takes the control colour and its buttons are hidden while inactive.
    style->SetButtonTransparency(highlighted ? ebtNone : ebtHideInactive);
    style->SetColor(highlighted ? clWindow : control->GetColor());
    TOwned<TqvCustomEditViewData> data = properties->CreateViewData(style, true);
    data->Enabled = viewInfo->Enabled;
    // The edit buttons are removed unless the helper keeps them for these properties.
    if (!row->EditorHelper->KeepsEditButtons(properties)) data->ButtonsCount = 0;
    TSize size = data->GetEditSize(canvas, displayValue, TqvEditSizeProperties{1, -1});
    // A highlighted value is at least MinValueWidth wide, so a short value grows when it is
    // hovered or focused.
    if (highlighted) size.cx = std::max(size.cx, viewInfo->MinValueWidth);
    value->ValueRect = CentredIn(row->Bounds, x, size);
    // The point (-1, -1) lays out the view info with no mouse position inside it.
    data->Calculate(canvas, value->ValueRect, Point(-1, -1), cmbNone, 0, value->ValueViewInfo.get(), false);
    data->EditValueToViewInfo(canvas, displayValue, value->ValueViewInfo.get());
    // The next value starts 4 pixels past this one, plus the separator and a gap for between and
    // list rows. For example, with x = 100, a width of 50 and a separator 10 wide, the next value
    // starts at 100 + 50 + 4 + 10 + 8 = 172.
    x += size.cx + 4;
    if (row->IsBetween() || row->IsInList()) x += separatorWidth + kElementGap;
  }
  AddButtonRect = TRect{};
  if (row->IsInList() && GetCount() > 0) {
    canvas->SetFont(valueFont);
    // The add button sits past the last value by the width of ")0" and is three digits wide. It
    // exists only when the list has at least one value.
    const Integer left = GetValue(GetCount() - 1)->ValueRect.Right + canvas->TextWidth(")0");
    AddButtonRect = CentredIn(row->Bounds, left, {canvas->TextWidth("000"), viewInfo->RowHeight - kButtonHeightMargin});
    // The state uses the same priority as the row buttons. It is computed only when an add button
    // was laid out.
    if (!viewInfo->Enabled)
      AddButtonState = qvbsDisabled;
    else if (focused.Row == row && focused.HitKind == fhkAddValue)
      AddButtonState = qvbsDefault;
    else if (canHotTrack && hot.Row == row && hot.HitKind == fhkAddValue)
      AddButtonState = qvbsHot;
    else
      AddButtonState = qvbsNormal;
  }
}

// ---------------------------------------------------------------------------------------------
// Control metrics

TqvFilterControlViewInfo::TqvFilterControlViewInfo(TqvCustomFilterControl* AControl)
    : Control(AControl), Painter(MakeOwned<TqvFilterControlPainter>(AControl)) {
  Bitmap = MakeOwned<TBitmap>();
  // Every measurement and drawing in this file goes through this canvas on the off-screen bitmap.
  BitmapCanvas = MakeOwned<TqvCanvas>(Bitmap->GetCanvas());
}

TqvFilterControlViewInfo::~TqvFilterControlViewInfo() = default;

void TqvFilterControlViewInfo::Calculate() {
  // The bitmap is resized to the whole control on every layout pass.
  Bitmap->SetSize(Control->GetWidth(), Control->GetHeight());
  // With no items, the builder is drawn disabled even when the control itself is enabled.
  Enabled = Control->HasItems() && Control->GetEnabled();
  TqvCanvas* canvas = BitmapCanvas.get();
  RowHeight = canvas->FontHeight(Control->GetFont());
  // FontHeight left the control's font on the canvas: the digit is measured in it.
  MinValueWidth = 12 * canvas->TextWidth("0");
  for (TqvFilterControlFont font : {fcfBoolOperator, fcfItem, fcfCondition})
    RowHeight = std::max(RowHeight, canvas->FontHeight(Control->GetFont(font)));
  TqvCustomEditStyle* style = Control->GetValueStyle();
  style->SetTextColor(Control->GetFontValue()->GetColor());
  // The value editor's height is measured with the sample text "Yy", which has both a capital and
  // a descender.
  const Integer valueHeight = Control->GetDefaultProperties()
                                  ->GetEditSize(canvas, style, true, String("Yy"), TqvEditSizeProperties{1, 10})
                                  .cy;
  // The row is 1.5 times the tallest element. For example, a tallest height of 18 gives a row
  // height of 27.
  RowHeight = static_cast<Integer>(Round(std::max(RowHeight, valueHeight) * 3 / 2.0));

  const TRect client = Control->GetClientBounds();
  // The first row is shifted left by the horizontal offset and up by TopRow rows. With TopRow 2,
  // RowHeight 26 and client top 0, the first row's top is -52.
  TRect bounds = Rect(client.Left - Control->GetLeftOffset(), client.Top, client.Right, client.Top + RowHeight);
  bounds = qvOffsetRect(bounds, 0, -Control->GetTopRow() * RowHeight);
  MaxRowWidth = 0;
  // last starts as the root, so the add-condition button still has an indent when there are no
  // rows.
  TqvCustomRowViewInfo* last = Control->GetRootRow();
  for (Integer i = 0; i < Control->GetRowCount(); ++i) {
    last = Control->GetRow(i);
    // Each row is laid out one row height below the previous one, and MaxRowWidth keeps the
    // widest.
    last->Calculate(bounds);
    MaxRowWidth = std::max(MaxRowWidth, last->GetWidth());
    bounds = qvOffsetRect(bounds, 0, RowHeight);
  }
  canvas->SetFont(Control->GetFont());
  const Integer width = canvas->TextWidth(AddConditionCaption + "00");
  // After the loop, bounds is the row just below the last one, so the add-condition button sits
  // under all the rows, indented like the last row.
  AddConditionRect = CentredIn(bounds, bounds.Left + last->Indent + kButtonIndent, {width, RowHeight - kButtonHeightMargin});
  MaxRowWidth = std::max(MaxRowWidth, width + last->Indent + kButtonIndent);
  // Both of these read hit infos and the rectangles computed above, so they must run after the row
  // layout.
  CalculateButtonState();
  CalculateFocusRect();
}

void TqvFilterControlViewInfo::CalculateRow(TqvCustomRowViewInfo* ARow) {
  // A RowHeight of 0 means Calculate has not yet run. Otherwise the row is laid out again in its
  // existing bounds, which refreshes its states.
  if (!ARow || RowHeight == 0) return;
  ARow->Calculate(ARow->Bounds);
}

void TqvFilterControlViewInfo::CalculateButtonState() {
  const TqvFilterHitInfo& hot = Control->GetHotInfo();
  if (!Enabled)
    ButtonState = qvbsDisabled;
  else if (Control->GetFocusedInfo().HitKind == fhkAddCondition)
    ButtonState = qvbsDefault;
  else if (Control->CanHotTrack() && hot.HitKind == fhkAddCondition)
    ButtonState = qvbsHot;
  else
    ButtonState = qvbsNormal;
}

void TqvFilterControlViewInfo::CalculateFocusRect() {
  if (!Control->HasItems()) {
    // With no items, the focus rectangle is the client area inset by 2.
    FocusRect = qvDeflatedRect(Control->GetClientBounds(), 2);
    return;
  }
  const TqvFilterHitInfo& focused = Control->GetFocusedInfo();
  TRect R;
  auto* group = As<TqvGroupViewInfo>(focused.Row);
  auto* condition = As<TqvConditionViewInfo>(focused.Row);
  switch (focused.HitKind) {
    case fhkBoolOperator:
      if (group) R = group->BoolOperatorRect;
      break;
    case fhkItem:
      if (condition) R = condition->ItemRect;
      break;
    case fhkOperator:
      if (condition) R = condition->OperatorRect;
      break;
    case fhkValue:
      // The index is checked against the count before a value's rectangle is read.
      if (condition && focused.ValueIndex >= 0 && focused.ValueIndex < condition->Values->GetCount())
        R = condition->Values->GetValue(focused.ValueIndex)->ValueRect;
      break;
    default:
      break;  // the buttons show their default state instead
  }
  // The focus rectangle is one pixel larger than its target. An empty target, as for the buttons,
  // leaves no rectangle.
  FocusRect = R.IsEmpty() ? TRect{} : qvDeflatedRect(R, -1);
}

void TqvFilterControlViewInfo::GetHitInfo(TShiftState AShift, const TPoint& P, TqvFilterHitInfo& AInfo) {
  AInfo = TqvFilterHitInfo{};
  AInfo.MousePos = P;
  AInfo.Shift = AShift;
  // Even a miss names a row: the focused one, or the root when nothing is focused.
  AInfo.Row = Control->GetFocusedInfo().Row ? Control->GetFocusedInfo().Row : Control->GetRootRow();
  if (!Control->GetClientBounds().Contains(P)) return;
  // The add-condition button is tested before the rows.
  if (AddConditionRect.Contains(P)) {
    AInfo.HitKind = fhkAddCondition;
    return;
  }
  // Only rows from the top row down are tested, and std::max guards against a negative TopRow. The
  // first row containing P is taken, and its HitKind stays fhkNone when no element was hit.
  for (Integer i = std::max(0, Control->GetTopRow()); i < Control->GetRowCount(); ++i) {
    TqvCustomRowViewInfo* row = Control->GetRow(i);
    if (!row->Bounds.Contains(P)) continue;
    AInfo.Row = row;
    row->GetHitInfo(P, AInfo);
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// Painting

void TqvFilterControlViewInfo::Paint(TqvCanvas* ACanvas) {
  // Everything is drawn into the bitmap. ACanvas is used only for its clip test and for the final
  // copy.
  TqvCanvas* canvas = BitmapCanvas.get();
  const TRect client = Control->GetClientBounds();
  canvas->SetBrushColor(Control->GetColor());
  canvas->FillRect(client);
  for (Integer i = std::max(0, Control->GetTopRow()); i < Control->GetRowCount(); ++i) {
    TqvCustomRowViewInfo* row = Control->GetRow(i);
    // Rows outside the clip of ACanvas are skipped. The loop ends after the first row whose top is
    // below the client bottom.
    if (ACanvas->RectVisible(row->Bounds)) Painter->PaintRow(row);
    if (row->Bounds.Top > client.Bottom) break;
  }
  TqvLookAndFeelPainterClass painter = Control->GetLookAndFeel()->GetPainter();
  canvas->SetFont(Control->GetFont());
  painter->DrawButton(canvas, AddConditionRect, AddConditionCaption, ButtonState, true);
  // The focus rectangle is drawn only while the focus is inside the control. The border is drawn
  // last so that nothing covers it.
  if (!FocusRect.IsEmpty() && Control->HasFocusInside()) canvas->DrawFocusRect(FocusRect);
  painter->PaintBorder(canvas, Rect(0, 0, Control->GetWidth(), Control->GetHeight()));
  ACanvas->Draw(0, 0, Bitmap.get());
}

void TqvFilterControlPainter::DrawText(TqvCanvas* ACanvas, Integer X, Integer Y, const String& AText) {
  TCanvas* canvas = ACanvas->GetCanvas();
  // A clear brush draws the text without filling its background.
  canvas->GetBrush()->SetStyle(bsClear);
  if (Control->GetViewInfo()->Enabled) {
    canvas->TextOut(X, Y, AText);
    return;
  }
  // Disabled text is embossed: a highlight copy one pixel down and right, then a shadow copy in
  // place. The font colour is restored afterwards.
  TFont* font = canvas->GetFont();
  const TColor color = font->GetColor();
  font->SetColor(clBtnHighlight);
  canvas->TextOut(X + 1, Y + 1, AText);
  canvas->GetBrush()->SetStyle(bsClear);
  font->SetColor(clBtnShadow);
  canvas->TextOut(X, Y, AText);
  font->SetColor(color);
}

void TqvFilterControlPainter::PaintRow(TqvCustomRowViewInfo* ARow) {
  TqvFilterControlViewInfo* viewInfo = Control->GetViewInfo();
  TqvCanvas* canvas = viewInfo->BitmapCanvas.get();
  canvas->SetBrushColor(Control->GetColor());
  // The row background is refilled first, so that nothing left from an earlier paint shows
  // through.
  canvas->FillRect(ARow->Bounds);
  canvas->SetFont(Control->GetFont());
  Control->GetLookAndFeel()->GetPainter()->DrawButton(canvas, ARow->ButtonRect, ARow->ButtonText, ARow->ButtonState,
                                                      true);
  if (auto* group = As<TqvGroupViewInfo>(ARow)) {
    canvas->SetFont(Control->GetFont());
    // The caption is drawn at its box's left edge. The other texts sit one pixel inside their
    // boxes, which are two pixels larger than the text.
    DrawText(canvas, group->CaptionRect.Left, group->CaptionRect.Top + 1, group->Caption);
    canvas->SetFont(Control->GetFontBoolOperator());
    DrawText(canvas, group->BoolOperatorRect.Left + 1, group->BoolOperatorRect.Top + 1, group->BoolOperatorText);
  } else if (auto* condition = As<TqvConditionViewInfo>(ARow)) {
    canvas->SetFont(Control->GetFontItem());
    DrawText(canvas, condition->ItemRect.Left + 1, condition->ItemRect.Top + 1, condition->ItemText);
    canvas->SetFont(Control->GetFontCondition());
    DrawText(canvas, condition->OperatorRect.Left + 1, condition->OperatorRect.Top + 1, condition->OperatorText);
    if (condition->HasValues()) PaintValues(canvas, condition);
  }
  // DrawText leaves a clear brush behind, so a solid brush is restored.
  canvas->GetBrush()->SetStyle(bsSolid);
  if (Control->GetShowLevelLines() && ARow->Parent) PaintLevelLines(canvas, ARow);
}

void TqvFilterControlPainter::PaintValues(TqvCanvas* ACanvas, TqvConditionViewInfo* ACondition) {
  TqvValuesViewInfo* values = ACondition->Values.get();
  for (Integer i = 0; i < values->GetCount(); ++i) {
    TqvValueInfo* value = values->GetValue(i);
    // A value without a view info is skipped.
    if (value->ValueViewInfo) value->ValueViewInfo->Draw(ACanvas);
  }
  const Integer count = values->GetCount();
  if (count == 0) return;
  if (ACondition->IsBetween()) {
    ACanvas->SetFont(Control->GetFontCondition());
    // Separators go only between values: count - 1 of them.
    for (Integer i = 0; i + 1 < count; ++i) {
      const TRect& r = values->GetValue(i)->ValueRect;
      ACanvas->SetBrushColor(Control->GetColor());
      DrawText(ACanvas, r.Right + 4, r.Top + 1, values->Separator);
    }
  } else if (ACondition->IsInList()) {
    ACanvas->SetFont(Control->GetFontValue());
    for (Integer i = 0; i + 1 < count; ++i) {
      const TRect& r = values->GetValue(i)->ValueRect;
      ACanvas->SetBrushColor(Control->GetColor());
      DrawText(ACanvas, r.Right + 2, r.Top + 1, values->Separator);
    }
    DrawText(ACanvas, ACondition->OperatorRect.Right + 4, ACondition->OperatorRect.Top, "(");
    const TRect& last = values->GetValue(count - 1)->ValueRect;
    DrawText(ACanvas, last.Right + 3, last.Top + 1, ")");
    ACanvas->GetBrush()->SetStyle(bsSolid);
    Control->GetLookAndFeel()->GetPainter()->DrawButton(ACanvas, values->AddButtonRect, "+", values->AddButtonState,
                                                        true);
  }
}

void TqvFilterControlPainter::PaintLevelLines(TqvCanvas* ACanvas, TqvCustomRowViewInfo* ARow) {
  // The DC's background and text colours are changed for the checker fill and put back at the end.
  HDC dc = ACanvas->GetHandle();
  const COLORREF oldBack = SetBkColor(dc, ColorToRGB(cl3DDkShadow));
  const COLORREF oldText = SetTextColor(dc, ColorToRGB(Control->GetColor()));
  HBRUSH brush = GetFilterLevelLineBrush();
  auto fill = [&](Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    // Empty and negative sizes are skipped, such as when the button is not far enough right of the
    // line.
    if (AWidth <= 0 || AHeight <= 0) return;
    const RECT r{ALeft, ATop, ALeft + AWidth, ATop + AHeight};
    FillRect(dc, &r, brush);
  };
  const Integer half = ARow->Bounds.Height() / 2;
  const Integer buttonHalf = ARow->ButtonRect.Width() / 2;
  // The vertical line runs through the parent button's left edge plus half of this row's button
  // width.
  const Integer x = ARow->Parent->ButtonRect.Left + buttonHalf;
  const Integer top = ARow->Bounds.Top;
  // The upper half always connects to the parent. The lower half, one pixel taller, continues only
  // when more siblings follow, and the horizontal stub ends 3 pixels short of this row's button.
  fill(x, top, 1, half);
  if (!ARow->IsLastChild()) fill(x, top + half, 1, half + 1);
  fill(x, top + half, ARow->ButtonRect.Left - 3 - x, 1);
  // Each ancestor that has a parent and more siblings after it needs its parent's vertical line to
  // continue across this row at full height.
  for (const TqvGroupViewInfo* ancestor = ARow->Parent; ancestor && ancestor->Parent; ancestor = ancestor->Parent)
    if (!ancestor->IsLastChild()) fill(ancestor->Parent->ButtonRect.Left + buttonHalf, top, 1, ARow->Bounds.Height());
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
}
