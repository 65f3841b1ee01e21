// The radio group control: its buttons, the selected index and the edit value, keys that move
// between items and columns, in-place activation, and the group-box frame with its caption.
#include <algorithm>

#include "editors/qvEditPaintUtils.h"
#include "editors/qvExtEditUtils.h"
#include "editors/qvRadioGroup.h"
#include "lookandfeel/qvContainer.h"
#include "platform/forms/Forms.h"
#include "platform/os/Gdi.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvRadioGroupEditData)
QJ_IMPLEMENT_CLASS(TqvCustomRadioGroupButton)
QJ_IMPLEMENT_CLASS(TqvCustomRadioGroup)
QJ_IMPLEMENT_CLASS(TqvRadioGroup)

TqvCustomEditClass TqvCustomRadioGroupProperties::ContainerClass() { return &TqvRadioGroup::StaticClass(); }

namespace {

// The size AfterConstruction gives every new group, keeping its current left and top.
constexpr Integer kGroupWidth = 185;
constexpr Integer kGroupHeight = 105;
// The caption starts this far in from the frame's side.
constexpr Integer kCaptionIndent = 8;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Buttons

TqvCustomRadioGroupButton::TqvCustomRadioGroupButton(TqvCustomRadioGroup* AGroup)
    : TqvRadioButton(AGroup), FGroup(AGroup) {
  // The button starts with the group's enabled and visible state and takes the group style's look
  // and feel as its master, so look-and-feel changes on the group reach it.
  SetEnabled(AGroup->GetEnabled());
  SetVisible(AGroup->GetVisible());
  SetParentShowHint(false);
  GetLookAndFeel()->SetMasterLookAndFeel(AGroup->GetStyle()->GetLookAndFeel());
  SetParentColor(true);
  SetParent(AGroup);
  // Registering here is what makes the Create loop in UpdateButtons end; the button's position in
  // FButtons is the item index it stands for.
  AGroup->FButtons.push_back(this);
  OnClick = [AGroup](TObject* Sender) { AGroup->ButtonClick(Sender); };
}

// Taking itself out of FButtons is what lets the Free loops in the group's destructor and in
// UpdateButtons end, since each frees FButtons.back() until the count drops.
TqvCustomRadioGroupButton::~TqvCustomRadioGroupButton() {
  auto& buttons = FGroup->FButtons;
  buttons.erase(std::remove(buttons.begin(), buttons.end(), this), buttons.end());
}

Integer TqvCustomRadioGroupButton::GetIndex() const { return FGroup->IndexOfButton(this); }

bool TqvCustomRadioGroupButton::IsInplace() const { return FGroup->IsInplace(); }

TPopupMenu* TqvCustomRadioGroupButton::GetPopupMenu() { return FGroup->GetPopupMenu(); }

// The inherited click runs OnClick, and so the group's ButtonClick, which may destroy the button;
// the alive token stops the group's Click in that case, and the group does not click while it
// loads.
void TqvCustomRadioGroupButton::Click() {
  TAliveToken alive = AliveToken();
  inherited::Click();
  if (alive && !FGroup->HasState(csLoading)) FGroup->Click();
}

void TqvCustomRadioGroupButton::DoEnter() {
  TAliveToken alive = AliveToken();
  FGroup->ButtonEntered(this);
  // The group checked the button when it took the item; a refused item stays unchecked.
  if (alive) TButtonControl::DoEnter();
}

// In place, the cell's edit data learns which item had the focus before the base class handles the
// exit.
void TqvCustomRadioGroupButton::DoExit() {
  FGroup->ButtonExited(this);
  inherited::DoExit();
}

// A checked button never unchecks itself, and a check made by CheckButton or UpdateButtons
// (FUpdatingButtons) is ignored. The button never checks itself here: SetItemIndex checks it
// through CheckButton. The group is marked modified only when the index really landed on this
// button, since the edit value change may be refused. Exceptions go to the application's handler
// instead of leaving the message handler.
void TqvCustomRadioGroupButton::Toggle() {
  if (GetChecked() || FGroup->FUpdatingButtons) return;
  try {
    if (!FGroup->CanButtonCheck()) return;
    TAliveToken alive = AliveToken();
    FGroup->SetItemIndex(GetIndex());
    if (alive && FGroup->GetItemIndex() == GetIndex()) FGroup->SetModifiedAfterEnter(true);
  } catch (Exception&) {
    Application->HandleException(this);
  }
}

// The group sees the key first; a group handler that zeroes Key consumes it. Space is held back
// while the group can't be modified, so the button can't be checked from the keyboard then.
void TqvCustomRadioGroupButton::KeyDown(Word& Key, TShiftState Shift) {
  TAliveToken alive = AliveToken();
  FGroup->KeyDown(Key, Shift);
  if (!alive || Key == 0) return;
  if (Key == VK_SPACE && !FGroup->CanModify()) return;
  inherited::KeyDown(Key, Shift);
}

// Same as KeyDown, with space and backspace held back when the group can't be modified.
void TqvCustomRadioGroupButton::KeyPress(char& Key) {
  TAliveToken alive = AliveToken();
  FGroup->KeyPress(Key);
  if (!alive || Key == 0) return;
  if ((Key == ' ' || Key == '\b') && !FGroup->CanModify()) return;
  inherited::KeyPress(Key);
}

void TqvCustomRadioGroupButton::KeyUp(Word& Key, TShiftState Shift) {
  TAliveToken alive = AliveToken();
  FGroup->KeyUp(Key, Shift);
  if (!alive || Key == 0) return;
  if (Key == VK_SPACE && !FGroup->CanModify()) return;
  inherited::KeyUp(Key, Shift);
}

// ToGroup adds the button's left and top, so the group gets its own client coordinates: a press at
// (5, 3) on a button placed at (8, 20) reaches the group as (13, 23).
void TqvCustomRadioGroupButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseDown(Button, Shift, X, Y);
  if (!alive) return;
  const TPoint p = ToGroup(X, Y);
  FGroup->MouseDown(Button, Shift, p.X, p.Y);
}

void TqvCustomRadioGroupButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseMove(Shift, X, Y);
  if (!alive) return;
  const TPoint p = ToGroup(X, Y);
  FGroup->MouseMove(Shift, p.X, p.Y);
}

void TqvCustomRadioGroupButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseUp(Button, Shift, X, Y);
  if (!alive) return;
  const TPoint p = ToGroup(X, Y);
  FGroup->MouseUp(Button, Shift, p.X, p.Y);
}

void TqvCustomRadioGroupButton::WndProc(TMessage& Message) {
  // A press that DispatchPressWithoutDragWait takes is not passed on to the inherited window
  // procedure.
  if (!DispatchPressWithoutDragWait(Message)) inherited::WndProc(Message);
}

void TqvCustomRadioGroupButton::MousePressTaken(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  const TPoint p = ToGroup(X, Y);
  // The group starts its drag from the point in its own coordinates, as if the press had been on
  // the group.
  FGroup->InnerControlPressTaken(this, Button, Shift, p.X, p.Y);
}

void TqvCustomRadioGroupButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // The group moves between its items with the arrow keys.
      inherited::Dispatch(Message);
      // The inherited dialog code is kept and arrows are added to it, so DoEditKeyDown gets them
      // instead of the dialog moving the focus.
      Message.Result |= DLGC_WANTARROWS;
      return;
    // Wheel messages stop here and are not passed on.
    case WM_MOUSEWHEEL: return;
    default: inherited::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// Group

TqvCustomRadioGroup::TqvCustomRadioGroup(TComponent* AOwner, bool AIsInplace) : TqvCustomEdit(AOwner, AIsInplace) {}

TqvCustomRadioGroup::~TqvCustomRadioGroup() {
  while (!FButtons.empty()) Free(FButtons.back());
}

// The group itself is no tab stop: the focus lives on its buttons. Only a standalone group takes
// its parent's colour.
void TqvCustomRadioGroup::AfterConstruction() {
  inherited::AfterConstruction();
  SetTabStop(false);
  SetAutoSize(false);
  SetParentColor(!IsInplace());
  SetBounds(GetLeft(), GetTop(), kGroupWidth, kGroupHeight);
}

TqvRadioGroupButtonClass TqvCustomRadioGroup::GetButtonClass() const {
  return &TqvCustomRadioGroupButton::StaticClass();
}

TqvEditDataClass TqvCustomRadioGroup::GetEditDataClass() const { return &TqvRadioGroupEditData::StaticClass(); }

Integer TqvCustomRadioGroup::IndexOfButton(const TqvCustomRadioGroupButton* AButton) const {
  const auto it = std::find(FButtons.begin(), FButtons.end(), AButton);
  // Linear search; -1 for a button not in the list.
  return it == FButtons.end() ? -1 : Integer(it - FButtons.begin());
}

TqvCustomRadioGroupButton* TqvCustomRadioGroup::FocusedButton() const {
  for (TqvCustomRadioGroupButton* button : FButtons)
    if (button->Focused()) return button;
  // Nullptr when no button has the focus, which makes DoEditKeyDown ignore every key.
  return nullptr;
}

void TqvCustomRadioGroup::SetCaption(const String& Value) {
  // The caption counts as stored once set, even to the value it already had. A change goes through
  // PropertiesChanged because the caption takes room above the items.
  FCaptionAssigned = true;
  if (Value == FCaption) return;
  FCaption = Value;
  PropertiesChanged(GetActiveProperties());
  Invalidate();
}

void TqvCustomRadioGroup::SetCtl3D(bool Value) {
  if (Value == FCtl3D) return;
  FCtl3D = Value;
  Invalidate();
}

void TqvCustomRadioGroup::CheckButton(Integer AOldIndex, Integer ANewIndex) {
  // FUpdatingButtons makes Toggle and ButtonEntered of these buttons return at once, and the
  // disabled clicks keep SetChecked from firing OnClick. An index out of range, such as -1, is
  // skipped, so clearing or first selecting works with the same call.
  TValueScope updating(FUpdatingButtons, true, AliveToken());
  auto set = [this](Integer AIndex, bool AChecked) {
    if (AIndex < 0 || AIndex >= GetButtonCount()) return;
    TqvCustomRadioGroupButton* button = FButtons[size_t(AIndex)];
    button->SetClicksDisabled(true);
    button->SetChecked(AChecked);
    button->SetClicksDisabled(false);
  };
  set(AOldIndex, false);
  set(ANewIndex, true);
}

void TqvCustomRadioGroup::SetItemIndex(Integer Value) {
  // While streaming the raw value is kept unclamped, as the items may not be read yet; Loaded
  // applies it.
  if (HasState(csReading)) {
    FItemIndex = Value;
    return;
  }
  // With three items, 7 becomes 2 and -5 becomes -1.
  Value = std::clamp(Value, -1, GetProperties()->GetItems()->GetCount() - 1);
  if (Value == FItemIndex) {
    // Reselecting the current item clears the modified state, except when ButtonEntered selects
    // it, which would lose the modified state it is about to set.
    if (!FSelectingByButtonFocus) SetEditModified(false);
    return;
  }
  Variant value;
  // The index becomes a value through GetIndexValue; SetEditValue then leads to
  // InternalSetEditValue, which sets FItemIndex from that value.
  DisplayToEditValue(Value, value, false);
  TAliveToken alive = AliveToken();
  SetEditValue(value);
  if (!alive || FItemIndex == Value) return;
  // Two items of one value: the index asked for wins.
  const Integer old = FItemIndex;
  FItemIndex = Value;
  CheckButton(old, Value);
  GetGroupViewInfo()->CheckedIndex = Value;
}

void TqvCustomRadioGroup::DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  // A null or empty display value means index -1 and so DefaultValue.
  AEditValue = GetProperties()->GetIndexValue(IsVarNullOrEmpty(ADisplayValue) ? -1 : ADisplayValue.AsInteger());
}

void TqvCustomRadioGroup::InternalSetEditValue(const Variant& Value, bool AValidate) {
  TAliveToken alive = AliveToken();
  inherited::InternalSetEditValue(Value, AValidate);
  if (!alive) return;
  // The index is found again from the stored edit value, so a value that matches no item gives -1
  // and unchecks every button.
  const Integer index = GetProperties()->GetRadioGroupItemIndex(inherited::GetEditValue());
  if (index != FItemIndex) {
    const Integer old = FItemIndex;
    FItemIndex = index;
    CheckButton(old, index);
    GetGroupViewInfo()->CheckedIndex = index;
    // Click fires only when an item is selected, not when the selection is cleared.
    if (index != -1) Click();
    if (!alive) return;
  }
  // The container refreshes even when the index did not change.
  ShortRefreshContainer(false);
}

void TqvCustomRadioGroup::PropertiesChanged(TObject* Sender) {
  TAliveToken alive = AliveToken();
  inherited::PropertiesChanged(Sender);
  if (!alive || HasState(csReading)) return;
  // New items may select another index for the same value.
  const Integer index = GetProperties()->GetRadioGroupItemIndex(GetEditValue());
  // During loading the index is left alone: Loaded sets it once the items are complete.
  if (index != FItemIndex && !HasState(csLoading)) {
    const Integer old = FItemIndex;
    FItemIndex = index;
    CheckButton(old, index);
  }
  UpdateButtons();
}

void TqvCustomRadioGroup::Loaded() {
  inherited::Loaded();
  const Integer index = FItemIndex;
  // -2 lies outside the clamped range -1 .. count - 1, so SetItemIndex cannot take its same-index
  // shortcut and always applies the streamed index; UpdateButtons meanwhile checks no button. A
  // streamed 0 therefore still sets the edit value.
  FItemIndex = -2;
  UpdateButtons();
  SetItemIndex(index);
}

void TqvCustomRadioGroup::CreateHandle() {
  inherited::CreateHandle();
  // Buttons are made once the handle exists, then laid out by the refresh at the cursor.
  UpdateButtons();
  RefreshContainerAtCursor(false);
}

void TqvCustomRadioGroup::UpdateButtons() {
  // Without view info there are no item rectangles to lay the buttons out on.
  if (IsDestroying() || !GetViewInfo()) return;
  TValueScope updating(FUpdatingButtons, true, AliveToken());
  TqvRadioGroupItems* items = GetProperties()->GetItems();
  while (GetButtonCount() > items->GetCount()) Free(FButtons.back());
  while (GetButtonCount() < items->GetCount()) GetButtonClass()->Create(this);
  const TqvLookAndFeelKind kind = GetGroupViewInfo()->GetGlyphStyle();
  // Every button is set again, also those that already existed; the checks are made with clicks
  // disabled so no OnClick fires.
  for (Integer i = 0; i < GetButtonCount(); ++i) {
    TqvCustomRadioGroupButton* button = FButtons[size_t(i)];
    button->SetCaption(items->GetItem(i)->GetCaption());
    button->SetWordWrap(GetProperties()->GetWordWrap());
    button->GetLookAndFeel()->SetKind(kind);
    button->SetClicksDisabled(true);
    button->SetChecked(i == FItemIndex);
    button->SetClicksDisabled(false);
  }
  ArrangeButtons();
}

void TqvCustomRadioGroup::ArrangeButtons() {
  TqvCustomRadioGroupViewInfo* info = GetGroupViewInfo();
  if (!info) return;
  for (Integer i = 0; i < GetButtonCount(); ++i) {
    TqvCustomRadioGroupButton* button = FButtons[size_t(i)];
    button->SetBiDiMode(GetBiDiMode());
    button->SetParentBackground(GetParentBackground());
    // A button without an item rectangle in the view info keeps its previous bounds and place.
    if (size_t(i) < info->Items.size()) {
      const TqvRadioGroupItemViewInfo& item = info->Items[size_t(i)];
      button->SetBoundsRect(item.Bounds);
      button->SetPlace(item.Column, item.Row);
    }
    // Colour, cursor, drag settings and enabled state are copied again on each arrangement, so
    // changes to the group reach the buttons at the next refresh.
    button->SetColor(info->BackgroundColor);
    button->SetCursor(GetCursor());
    button->SetDragMode(GetDragMode());
    button->SetDragKind(GetDragKind());
    button->SetEnabled(GetEnabled());
    button->SetVisible(true);
  }
}

bool TqvCustomRadioGroup::RefreshContainer(TPoint P, TqvMouseButton Button, TShiftState Shift, bool AIsMouseEvent) {
  TAliveToken alive = AliveToken();
  const bool result = inherited::RefreshContainer(P, Button, Shift, AIsMouseEvent);
  // Buttons follow the item rectangles the refresh has just calculated, unless the group was
  // destroyed in it.
  if (alive) ArrangeButtons();
  return result;
}

// DoEditing is asked only when the group can be modified.
bool TqvCustomRadioGroup::CanButtonCheck() { return CanModify() && DoEditing(); }

void TqvCustomRadioGroup::ButtonEntered(TqvCustomRadioGroupButton* AButton) {
  // Focus moves caused by creating, freeing or checking buttons are ignored.
  if (FUpdatingButtons) return;
  TAliveToken alive = AliveToken();
  if (IsInplace()) {
    if (auto* data = As<TqvRadioGroupEditData>(GetEditData())) data->FocusedItemIndex = IndexOfButton(AButton);
  }
  // When editing may not start, the focused item is not selected.
  if (AButton->Focused() && !DoEditing()) return;
  if (!alive) return;
  // The change events wait until the selection and the modified state agree.
  {
    TChangeEventsScope locked(this);
    TValueScope selecting(FSelectingByButtonFocus, true, alive);
    const Integer before = FItemIndex;
    SetItemIndex(IndexOfButton(AButton));
    if (alive && FItemIndex != before) SetModifiedAfterEnter(true);
  }
  if (!alive) return;
  ShortRefreshContainer(false);
  // With ImmediatePost the selection is posted at once, only when posting is possible and
  // validation passes.
  if (AButton->Focused() && GetProperties()->GetImmediatePost() && CanPostEditValue() && ValidateEdit(true))
    PostEditValue();
}

void TqvCustomRadioGroup::ButtonExited(TqvCustomRadioGroupButton* AButton) {
  if (!IsInplace()) return;
  if (auto* data = As<TqvRadioGroupEditData>(GetEditData())) data->FocusedItemIndex = IndexOfButton(AButton);
}

void TqvCustomRadioGroup::FocusButton(Integer AIndex, bool APost) {
  // An index out of range does nothing.
  if (AIndex < 0 || AIndex >= GetButtonCount()) return;
  if (APost) {
    if (auto* data = As<TqvRadioGroupEditData>(GetEditData())) data->FocusedItemIndex = AIndex;
    // The posted WM_QV_RADIOFOCUS moves the focus later, from Dispatch; the wanted index is kept
    // in the cell's edit data meanwhile.
    if (HandleAllocated()) PostMessage(GetHandle(), WM_QV_RADIOFOCUS, WPARAM(AIndex), 0);
    return;
  }
  if (FButtons[size_t(AIndex)]->CanFocus()) FButtons[size_t(AIndex)]->SetFocus();
}

void TqvCustomRadioGroup::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TqvCustomRadioGroupButton* button = FocusedButton();
  if (!button) return;
  const Integer count = GetButtonCount();
  const Integer columns = std::max(1, std::min(GetProperties()->GetColumns(), count));
  // Items run down the columns: index = column x rows + row. With 5 items and 2 columns, rows is 3
  // and column 1 holds items 3 and 4, so its rowsInColumn is min(3, 5 - 3) = 2.
  const Integer rows = (count + columns - 1) / columns;
  const Integer column = button->GetColumn(), row = button->GetRow();
  const Integer rowsInColumn = std::min(rows, count - column * rows);
  auto indexAt = [rows](Integer c, Integer r) { return c * rows + r; };
  switch (Key) {
    case VK_LEFT:
      if (column > 0) {
        FocusButton(indexAt(column - 1, row), false);
        Key = 0;
      }
      break;
    case VK_RIGHT:
      // Right from item 1 (column 0, row 1) goes to 4; from item 2 (row 2) indexAt gives 5, beyond
      // the items, so the key is left for the inherited handler.
      if (column < GetProperties()->GetColumns() - 1 && indexAt(column + 1, row) < count) {
        FocusButton(indexAt(column + 1, row), false);
        Key = 0;
      }
      break;
    case VK_UP:
      // Up and down always consume the key and wrap within the column: down from item 4 (row 1 of
      // 2) goes to item 3; a wrapping move is posted instead of made at once.
      FocusButton(indexAt(column, row > 0 ? row - 1 : rowsInColumn - 1), row == 0);
      Key = 0;
      break;
    case VK_DOWN:
      FocusButton(indexAt(column, row + 1 < rowsInColumn ? row + 1 : 0), row + 1 >= rowsInColumn);
      Key = 0;
      break;
    default: break;
  }
  if (Key != 0) inherited::DoEditKeyDown(Key, Shift);
}

void TqvCustomRadioGroup::Activate(TqvCustomEditData*& AEditData) {
  TAliveToken alive = AliveToken();
  inherited::Activate(AEditData);
  if (!alive) return;
  if (auto* data = As<TqvRadioGroupEditData>(GetEditData())) {
    const Integer index = data->FocusedItemIndex;
    // The button that had the focus in this cell gets it back, if it still exists and can take it.
    if (index >= 0 && index < GetButtonCount() && FButtons[size_t(index)]->CanFocus())
      FButtons[size_t(index)]->SetFocus();
  }
}

void TqvCustomRadioGroup::ActivateByMouse(TShiftState Shift, Integer X, Integer Y, TqvCustomEditData*& AEditData) {
  TAliveToken alive = AliveToken();
  Activate(AEditData);
  if (!alive || !GetParent()) return;
  // The point comes in the parent's client coordinates and is turned into the group's through the
  // screen.
  const TPoint p = ScreenToClient(GetParent()->ClientToScreen(Point(X, Y)));
  for (TqvCustomRadioGroupButton* button : FButtons) {
    if (!button->GetBoundsRect().Contains(p)) continue;
    // The first button under the point gets a left button down, or up when the left button is not
    // held, at its centre, so the press that activated the cell acts on that button.
    const UINT msg = (Shift & ssLeft) ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    const LPARAM centre = MAKELPARAM(button->GetWidth() / 2, button->GetHeight() / 2);
    SendMessage(button->GetHandle(), msg, ShiftStateToMouseKeys(Shift), centre);
    return;
  }
}

void TqvCustomRadioGroup::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // The background is left unerased; Paint fills it.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_QV_RADIOFOCUS: FocusButton(Integer(Message.WParam), false); return;
    case CM_DIALOGCHAR:
      // An accelerator in the caption sends the focus to the first button.
      if (IsAccel(Word(Message.WParam), FCaption) && !FButtons.empty() && FButtons.front()->CanFocus()) {
        FButtons.front()->SetFocus();
        Message.Result = 1;
        return;
      }
      inherited::Dispatch(Message);
      return;
    default: inherited::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// Painting

void TqvCustomRadioGroup::Paint() {
  TqvCustomRadioGroupViewInfo* info = GetGroupViewInfo();
  TqvCanvas* canvas = GetCanvas();
  // In place only the background is filled here; standalone the frame is drawn and the buttons
  // paint themselves as child controls.
  if (IsInplace()) {
    canvas->SetBrushColor(info->BackgroundColor);
    canvas->FillRect(info->Bounds);
    return;
  }
  PaintFrame(canvas);
}

void TqvCustomRadioGroup::PaintFrame(TqvCanvas* ACanvas) {
  TqvCustomRadioGroupViewInfo* info = GetGroupViewInfo();
  if (GetFont()) ACanvas->SetFont(GetFont());
  // The frame's top line sits half a text height down, through the middle of the caption.
  const Integer textHeight = ACanvas->TextHeight("Qq");
  const String caption = FCaption;
  const TSize captionSize = caption.empty() ? TSize{} : ACanvas->TextExtent(caption);
  const bool rightToLeft = GetBiDiMode() == bdRightToLeft;
  // The caption sits 8 pixels in from the left, or in right-to-left mode from the right: a
  // 40-pixel caption on a 185-pixel group starts at 137.
  const Integer captionLeft = rightToLeft ? GetWidth() - captionSize.cx - kCaptionIndent : kCaptionIndent;
  const TRect captionRect = Bounds(captionLeft, 0, captionSize.cx, captionSize.cy);
  HDC dc = ACanvas->GetHandle();

  if (IsNativeThemeUsable(GetStyle()->GetLookAndFeel()->GetNativeStyle(), totButton)) {
    HTHEME theme = OpenTheme(totButton);
    TRect frame = info->Bounds;
    frame.Top = textHeight / 2;
    const Integer state = GetEnabled() ? GBS_NORMAL : GBS_DISABLED;
    // The parent's background shows through only when the theme part is partly transparent and the
    // group uses its parent's background; otherwise the background colour fills the bounds.
    if (IsThemeBackgroundPartiallyTransparent(theme, BP_GROUPBOX, state) && GetParentBackground())
      DrawParentBackground(this, dc, true);
    else {
      ACanvas->SetBrushColor(info->BackgroundColor);
      ACanvas->FillRect(info->Bounds);
    }
    // The caption rectangle is clipped out so the themed frame line is not drawn under the
    // caption; restoring the DC removes the clip again before the caption is drawn.
    const int saved = SaveDC(dc);
    if (!caption.empty()) ACanvas->ExcludeClipRect(captionRect);
    DrawThemeBackground(theme, dc, BP_GROUPBOX, state, &frame, nullptr);
    RestoreDC(dc, saved);
    if (!caption.empty()) {
      const WideString text(caption.begin(), caption.end());
      DrawThemeText(theme, dc, BP_GROUPBOX, state, text.c_str(), -1, DT_LEFT | DT_SINGLELINE, 0, &captionRect);
    }
    return;
  }

  const TqvEditBorderStyle style = info->GetEditBorderStyle();
  const Integer width = GetEditBorderWidth(style);
  TRect frame = info->BorderRect;
  // A negative deflation grows the border rectangle by the border width, then the top is moved
  // down to half a text height.
  frame = qvDeflatedRect(frame, -width);
  frame.Top = textHeight / 2 - width + 1;
  if (info->Shadow) {
    // The shadow's right and bottom strips first take the parent's colour, or the background
    // colour without a parent.
    ACanvas->SetBrushColor(GetParent() ? GetParent()->GetColor() : info->BackgroundColor);
    ACanvas->FillRect(Rect(frame.Right, 0, info->Bounds.Right, info->Bounds.Bottom));
    ACanvas->FillRect(Rect(0, frame.Bottom, info->Bounds.Right, info->Bounds.Bottom));
    DrawContainerShadow(ACanvas, frame);
  }
  ACanvas->SetBrushColor(info->BackgroundColor);
  // The band above the frame and the inside of the frame take the background colour.
  ACanvas->FillRect(Rect(info->Bounds.Left, info->Bounds.Top, frame.Right, frame.Top));
  ACanvas->FillRect(qvDeflatedRect(frame, width));
  const TqvBorders edges = info->Edges;
  switch (style) {
    case ebsSingle: ACanvas->FrameRect(frame, info->BorderColor, 1, edges); break;
    case ebsThick: ACanvas->FrameRect(frame, info->BorderColor, 2, edges); break;
    case ebsFlat:
      ACanvas->FrameRect(frame, clBtnShadow, 1, edges);
      ACanvas->FrameRect(qvDeflatedRect(frame, 1), clBtnHighlight, 1, edges);
      break;
    case ebs3D:
      if (FCtl3D) {
        // An etched line: a highlight one pixel in, the shadow over it.
        ACanvas->FrameRect(qvOffsetRect(Rect(frame.Left, frame.Top, frame.Right - 1, frame.Bottom - 1), 1, 1),
                           clBtnHighlight, 1, edges);
        ACanvas->FrameRect(Rect(frame.Left, frame.Top, frame.Right - 1, frame.Bottom - 1), clBtnShadow, 1, edges);
        ACanvas->SetPixel(frame.Right - 1, frame.Top, ColorToRGB(clBtnHighlight));
        ACanvas->SetPixel(frame.Left, frame.Bottom - 1, ColorToRGB(clBtnHighlight));
      } else
        ACanvas->FrameRect(frame, clWindowFrame, 1, edges);
      break;
    case ebsNone:
    case ebsUltraFlat: break;
  }
  // Without a top edge the band of the missing line takes the background colour, which the brush
  // still holds.
  if (!(edges & qvBorder(bTop))) ACanvas->FillRect(Rect(frame.Left, frame.Top, frame.Right, frame.Top + width));
  if (caption.empty()) return;
  ACanvas->SetBrushColor(info->BackgroundColor);
  // Filling the caption's rectangle cuts the frame line behind it; tfShowPrefix underlines the
  // same accelerator that CM_DIALOGCHAR checks.
  ACanvas->FillRect(captionRect);
  ACanvas->GetCanvas()->GetFont()->SetColor(info->TextColor);
  ACanvas->DrawText(caption, captionRect, tfLeft | tfSingleLine | tfShowPrefix);
}
