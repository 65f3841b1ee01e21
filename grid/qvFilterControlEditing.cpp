// Working inside the builder: the focused element and the keys and clicks that move and activate
// it, hot tracking, the row menu, the drop-down lists, the pooled value editor, and adding and
// removing conditions, groups and values.
#include <algorithm>

#include "editors/qvComboBox.h"
#include "editors/qvTextEdit.h"
#include "grid/qvFilterControl.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/Scopes.h"

namespace {

// Buttons and values change their look under the mouse; texts do not.
bool IsHotTracked(TqvFilterHitKind AKind) {
  // MouseMove skips all recalculation and repainting when neither the old nor the new hit is one
  // of these four kinds.
  return AKind == fhkButton || AKind == fhkValue || AKind == fhkAddCondition || AKind == fhkAddValue;
}

// Only Ctrl, Shift and Alt are compared, so Ctrl+Shift+Insert fails this test while other shift
// flags such as mouse buttons are ignored.
bool IsCtrlAlone(TShiftState Shift) { return (Shift & (ssCtrl | ssShift | ssAlt)) == ssCtrl; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Focus

void TqvCustomFilterControl::SetFocusKind(TqvFilterHitKind AKind) {
  // Callers set Row and ValueIndex before calling this, because MakeFocusedVisible reads all three
  // fields to decide how far to scroll.
  FFocusedInfo.HitKind = AKind;
  Refresh();
  MakeFocusedVisible();
}

void TqvCustomFilterControl::FocusRow(TqvCustomRowViewInfo* ARow) {
  // A null row leaves the focus where it was.
  if (!ARow) return;
  FFocusedInfo.Row = ARow;
  // Resetting to -1 keeps a value index from the old row from pointing into the new row's values.
  FFocusedInfo.ValueIndex = -1;
  // The main element of a group is its boolean operator and that of a condition is its field item.
  SetFocusKind(ARow->IsGroup() ? fhkBoolOperator : fhkItem);
}

// Used when moving backwards with wrap, so focus lands on the last element the forward order would
// reach in the target row.
void TqvCustomFilterControl::FocusLastElement(TqvCustomRowViewInfo* ARow) {
  FFocusedInfo.Row = ARow;
  FFocusedInfo.ValueIndex = -1;
  auto* condition = As<TqvConditionViewInfo>(ARow);
  if (!condition) {
    SetFocusKind(fhkBoolOperator);
  } else if (!condition->HasValues()) {
    SetFocusKind(fhkOperator);
  } else {
    // With three values the index becomes 2; in-list conditions end with the add-value button, and
    // that index lets FocusPrev step back from there onto the last value.
    FFocusedInfo.ValueIndex = condition->Values->GetCount() - 1;
    SetFocusKind(condition->IsInList() ? fhkAddValue : fhkValue);
  }
}

// The order within a row is button, item or boolean operator, operator, values, then add-value.
// AWrap (Tab) goes on to the next row at the end; without it (Right arrow) focus stops at the
// row's last element.
void TqvCustomFilterControl::FocusNext(bool AWrap) {
  TqvCustomRowViewInfo* row = FFocusedInfo.Row;
  auto* condition = As<TqvConditionViewInfo>(row);
  switch (FFocusedInfo.HitKind) {
    case fhkButton:
      // Groups have no item or operator, so the button leads straight to the boolean operator.
      SetFocusKind(condition ? fhkItem : fhkBoolOperator);
      break;
    case fhkItem:
      SetFocusKind(fhkOperator);
      break;
    case fhkOperator:
      // A condition with values goes to its first value, index 0.
      if (condition && condition->HasValues()) {
        FFocusedInfo.ValueIndex = 0;
        SetFocusKind(fhkValue);
      } else if (AWrap) {
        FocusNextRow(true);
      }
      break;
    case fhkValue:
      if (condition && FFocusedInfo.ValueIndex + 1 < condition->Values->GetCount()) {
        ++FFocusedInfo.ValueIndex;
        SetFocusKind(fhkValue);
      } else if (condition && condition->IsInList()) {
        SetFocusKind(fhkAddValue);
      } else if (AWrap) {
        FocusNextRow(true);
      }
      break;
    // These elements are last in their row, so only Tab moves on.
    case fhkBoolOperator:
    case fhkAddValue:
      if (AWrap) FocusNextRow(true);
      break;
    case fhkAddCondition:
      // Right arrow on the add-condition button returns to the last row's main element; Tab stays
      // put.
      if (!AWrap) FocusRow(FRowList.back());
      break;
    default:
      break;
  }
}

void TqvCustomFilterControl::FocusPrev(bool AWrap) {
  auto* condition = As<TqvConditionViewInfo>(FFocusedInfo.Row);
  switch (FFocusedInfo.HitKind) {
    case fhkButton:
      // The button is the first element, so Shift+Tab moves to the previous row's last element
      // while Left arrow does nothing.
      if (AWrap) FocusPrevRow(true);
      break;
    case fhkAddCondition:
      // From the add-condition button the previous row is the last listed row; wrap decides
      // whether its last or main element is taken.
      FocusPrevRow(AWrap);
      break;
    case fhkBoolOperator:
    case fhkItem:
      SetFocusKind(fhkButton);
      break;
    case fhkOperator:
      SetFocusKind(fhkItem);
      break;
    case fhkValue:
      // Stepping left from the first value reaches the operator.
      if (FFocusedInfo.ValueIndex > 0) {
        --FFocusedInfo.ValueIndex;
        SetFocusKind(fhkValue);
      } else {
        SetFocusKind(fhkOperator);
      }
      break;
    case fhkAddValue:
      if (condition) {
        // The index may be -1 or stale; for example with 3 values an index of 5 is clamped to 2.
        const Integer last = condition->Values->GetCount() - 1;
        if (FFocusedInfo.ValueIndex < 0 || FFocusedInfo.ValueIndex > last) FFocusedInfo.ValueIndex = last;
      }
      SetFocusKind(fhkValue);
      break;
    default:
      break;
  }
}

void TqvCustomFilterControl::FocusNextRow(bool AWrap) {
  // A row that is not listed gives -1 and is treated as row 0.
  const Integer index = std::max(0, IndexOfRow(FFocusedInfo.Row));
  // From the last row, for example index 3 of 4 rows, focus goes to the add-condition button,
  // keeping the last row as Row.
  if (index >= GetRowCount() - 1) {
    FFocusedInfo.Row = FRowList.back();
    SetFocusKind(fhkAddCondition);
    return;
  }
  TqvCustomRowViewInfo* next = FRowList[size_t(index + 1)];
  // Tab lands on the next row's button, its first element; Down arrow lands on its main element.
  if (AWrap) {
    FFocusedInfo.Row = next;
    FFocusedInfo.ValueIndex = -1;
    SetFocusKind(fhkButton);
  } else {
    FocusRow(next);
  }
}

void TqvCustomFilterControl::FocusPrevRow(bool AWrap) {
  TqvCustomRowViewInfo* target;
  if (FFocusedInfo.HitKind == fhkAddCondition) {
    // The add-condition button follows the last row, so that row is the previous one.
    target = FRowList.back();
  } else {
    const Integer index = IndexOfRow(FFocusedInfo.Row);
    if (index <= 0) return;  // the root, or a row no longer listed
    target = FRowList[size_t(index - 1)];
  }
  // With wrap the previous row's last element is taken, mirroring the forward Tab order.
  if (AWrap)
    FocusLastElement(target);
  else
    FocusRow(target);
}

// Returns an empty rect when the focused kind does not fit the row type or the value index is out
// of range; MakeFocusedVisible then does no horizontal scrolling.
TRect TqvCustomFilterControl::GetFocusedElementRect() {
  TqvCustomRowViewInfo* row = FFocusedInfo.Row;
  auto* group = As<TqvGroupViewInfo>(row);
  auto* condition = As<TqvConditionViewInfo>(row);
  switch (FFocusedInfo.HitKind) {
    case fhkButton: {
      if (!row) return TRect{};
      TRect r = row->ButtonRect;
      // The root row's button rect is widened 4 pixels to the left.
      if (row == FRootRow.get()) r.Left -= 4;
      return r;
    }
    case fhkBoolOperator: return group ? group->BoolOperatorRect : TRect{};
    case fhkItem: return condition ? condition->ItemRect : TRect{};
    case fhkOperator: return condition ? condition->OperatorRect : TRect{};
    case fhkValue:
      if (condition && FFocusedInfo.ValueIndex >= 0 && FFocusedInfo.ValueIndex < condition->Values->GetCount())
        return condition->Values->GetValue(FFocusedInfo.ValueIndex)->ValueRect;
      return TRect{};
    case fhkAddCondition: return FViewInfo->AddConditionRect;
    case fhkAddValue: return condition ? condition->Values->AddButtonRect : TRect{};
    default: return TRect{};
  }
}

// Scrolls vertically through FTopRow and horizontally through FLeftOffset, then repaints.
void TqvCustomFilterControl::MakeFocusedVisible() {
  const Integer rowHeight = FViewInfo->RowHeight;
  // A zero row height means there is no layout to measure yet, so only a repaint happens.
  if (rowHeight <= 0) {
    Refresh();
    return;
  }
  const TRect client = GetClientBounds();
  const Integer index = std::max(0, IndexOfRow(FFocusedInfo.Row));
  // A row above the first visible one becomes the top row.
  if (index < FTopRow) {
    FTopRow = index;
  } else {
    // Each step down by one row is taken to lift the target by one row height. With client bottom
    // 200, target bottom 250 and row height 20, three steps leave 190 and add 3 to FTopRow. The
    // row count bounds the loop.
    Integer bottom = FFocusedInfo.HitKind == fhkAddCondition || !FFocusedInfo.Row ? FViewInfo->AddConditionRect.Bottom
                                                                                  : FFocusedInfo.Row->Bounds.Bottom;
    while (client.Bottom < bottom && FTopRow < GetRowCount()) {
      ++FTopRow;
      bottom -= rowHeight;
    }
  }
  TRect r = GetFocusedElementRect();
  Integer moved = 0;
  if (!r.IsEmpty()) {
    // An element past the right edge is shifted by its overflow plus 2; if that would push its
    // left edge out, its left edge is aligned instead. Client 0..300 and rect 280..340 give 42,
    // and 280-42 stays inside.
    if (r.Right >= client.Right) moved = r.Right - client.Right + 2;
    if (r.Left - moved < client.Left) moved = r.Left - client.Left;
  }
  // A negative shift scrolls back left, but the offset never goes below zero.
  FLeftOffset = std::max(0, FLeftOffset + moved);
  Refresh();
}

// ---------------------------------------------------------------------------------------------
// Keys

void TqvCustomFilterControl::KeyDown(Word& Key, TShiftState Shift) {
  // The inherited handler may destroy the control, so members are touched only while the token
  // says it is alive; Key 0 means the key was already handled.
  TAliveToken alive = AliveToken();
  inherited::KeyDown(Key, Shift);
  if (!alive || Key == 0) return;
  switch (Key) {
    case VK_TAB:
      // Ctrl+Tab leaves the control for a sibling of its parent, with Shift reversing direction;
      // plain Tab and Shift+Tab move through the elements with wrap.
      if (Shift & ssCtrl) {
        if (GetParent()) GetParent()->SelectNext(this, !(Shift & ssShift), true);
      } else if (Shift & ssShift) {
        FocusPrev(true);
      } else {
        FocusNext(true);
      }
      // Tab is marked handled; the arrow keys below leave Key unchanged.
      Key = 0;
      break;
    case VK_LEFT: FocusPrev(false); break;
    case VK_RIGHT: FocusNext(false); break;
    case VK_UP: FocusPrevRow(false); break;
    case VK_DOWN: FocusNextRow(false); break;
    case VK_INSERT:
      // Plain Insert adds a condition to the focused group, or to the parent group of a focused
      // condition.
      if (!(Shift & (ssCtrl | ssShift | ssAlt))) AddCondition(FFocusedInfo.Row);
      break;
    case VK_DELETE:
      // Here Ctrl with any other modifiers also removes, unlike the value editor, which requires
      // Ctrl alone.
      if (Shift & ssCtrl) RemoveFocused();
      break;
    default:
      break;
  }
}

void TqvCustomFilterControl::KeyPress(char& Key) {
  TAliveToken alive = AliveToken();
  inherited::KeyPress(Key);
  if (!alive || Key == 0) return;
  // Enter or Space activates the focused element as a click would.
  if (Key == '\r' || Key == ' ') {
    Key = 0;
    ActivateFocused(veaPlain, 0);
  } else if (Key != '\x1B' && static_cast<unsigned char>(Key) >= ' ' && FFocusedInfo.HitKind == fhkValue) {
    const char typed = Key;
    Key = 0;
    ShowValueEditor(veaByKey, typed);
  }
}

// Only values use the activation mode and key; the other kinds open a menu, a list or run a
// command.
void TqvCustomFilterControl::ActivateFocused(TValueEditorActivation AValueActivation, char AKey) {
  switch (FFocusedInfo.HitKind) {
    case fhkButton: ShowRowMenu(); break;
    case fhkBoolOperator: ShowBoolOperatorList(); break;
    case fhkItem: ShowItemList(); break;
    case fhkOperator: ShowOperatorList(); break;
    case fhkValue: ShowValueEditor(AValueActivation, AKey); break;
    // A null row makes AddCondition use the last listed row.
    case fhkAddCondition: AddCondition(nullptr); break;
    case fhkAddValue: AddValue(); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Mouse

bool TqvCustomFilterControl::HasFocusInside() {
  if (Focused()) return true;
  // Counting the pooled editor and combo keeps hot tracking alive while one of them holds the
  // focus.
  return (FValueEditor && FValueEditor->Focused()) || (FCombo && FCombo->Focused());
}

void TqvCustomFilterControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  inherited::GetTabOrderList(List);
  DropOwnTabStopWhileFocusedInside(List);
}

bool TqvCustomFilterControl::CanHotTrack() {
  // Hot tracking needs an enabled control with items, and either focus inside or
  // FHotTrackOnUnfocused.
  return GetEnabled() && HasItems() && (FHotTrackOnUnfocused || HasFocusInside());
}

TCursor TqvCustomFilterControl::GetCurrentCursor(Integer X, Integer Y) {
  // The hand cursor shows over any hit element, text elements included, but only while hot
  // tracking is allowed.
  if (!FConstructed || FViewInfo->RowHeight == 0 || !CanHotTrack()) return crDefault;
  TqvFilterHitInfo info;
  FViewInfo->GetHitInfo(0, {X, Y}, info);
  return info.HitKind != fhkNone ? crHandPoint : crDefault;
}

void TqvCustomFilterControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseDown(Button, Shift, X, Y);
  if (!alive || !HasItems() || FViewInfo->RowHeight == 0) return;
  // FHotInfo is updated for every button and even while an editor, list or menu is open; only a
  // left click with nothing open moves the focus.
  FViewInfo->GetHitInfo(Shift, {X, Y}, FHotInfo);
  if (FHotInfo.HitKind == fhkNone || FEditState != fesNone || Button != mbLeft) return;
  // The whole hit info is copied, so its Shift and MousePos reach the editor when ShowValueEditor
  // activates by mouse.
  FFocusedInfo = FHotInfo;
  MakeFocusedVisible();
  ActivateFocused(veaByMouse, 0);
}

// Recalculates and repaints only the rows whose hot element changed, plus the add-condition button
// when its state changes.
void TqvCustomFilterControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseMove(Shift, X, Y);
  if (!alive || !FConstructed || FViewInfo->RowHeight == 0) return;
  const TqvFilterHitInfo previous = FHotInfo;
  FViewInfo->GetHitInfo(Shift, {X, Y}, FHotInfo);
  if (!IsHotTracked(previous.HitKind) && !IsHotTracked(FHotInfo.HitKind)) return;
  auto updateButtonState = [this] {
    const TqvButtonState old = FViewInfo->ButtonState;
    FViewInfo->CalculateButtonState();
    // The add-condition button is repainted only when its state actually changed.
    if (FViewInfo->ButtonState != old) InvalidateRect(FViewInfo->AddConditionRect, false);
  };
  if (previous.Row != FHotInfo.Row) {
    // The old row is repainted only if it was hot and is still listed, so a removed row is not
    // touched.
    if (IsHotTracked(previous.HitKind) && previous.Row && IndexOfRow(previous.Row) >= 0) {
      FViewInfo->CalculateRow(previous.Row);
      InvalidateRect(previous.Row->Bounds, false);
    }
    // A new row with no hot element needs nothing beyond the button state.
    if (!IsHotTracked(FHotInfo.HitKind)) {
      updateButtonState();
      return;
    }
  } else if (previous.HitKind == FHotInfo.HitKind && previous.ValueIndex == FHotInfo.ValueIndex) {
    return;
  }
  if (FHotInfo.Row) {
    FViewInfo->CalculateRow(FHotInfo.Row);
    InvalidateRect(FHotInfo.Row->Bounds, false);
  }
  updateButtonState();
}

void TqvCustomFilterControl::MouseLeave(TControl* AControl) {
  inherited::MouseLeave(AControl);
  // Clearing the hot kind makes the repaint drop any highlight.
  FHotInfo.HitKind = fhkNone;
  Refresh();
}

// ---------------------------------------------------------------------------------------------
// Row menu

void TqvCustomFilterControl::ShowRowMenu() {
  // Needs a focused row; the edit state blocks mouse activation until the menu closes.
  if (!HasItems() || !FFocusedInfo.Row) return;
  FEditState = fesRowMenu;
  TMenuItem* items = FMenu->GetItems();
  TMenuItem* separator = items->GetItem(rmiSeparator);
  TMenuItem* remove = items->GetItem(rmiRemove);
  // On the root the remove entry becomes clear-all, hidden with its separator when the root has no
  // rows.
  if (FFocusedInfo.Row == FRootRow.get()) {
    const bool hasRows = !FRootRow->Rows.empty();
    separator->SetVisible(hasRows);
    remove->SetVisible(hasRows);
    remove->SetCaption(GetLocalizedResourceString(&sqvFilterControlClearAll));
  } else {
    separator->SetVisible(true);
    remove->SetVisible(true);
    remove->SetCaption(GetLocalizedResourceString(&sqvFilterControlRemoveRow));
  }
  const TRect& button = FFocusedInfo.Row->ButtonRect;
  // The menu opens at the button's lower left corner, in screen coordinates.
  const TPoint p = ClientToScreen({button.Left, button.Bottom});
  TAliveToken alive = AliveToken();
  // The edit state is reset when this scope ends, even by an exception, but only if the control
  // still exists.
  TFinally popped([&] {
    if (alive) FEditState = fesNone;
  });
  FMenu->Popup(p.X, p.Y);
}

void TqvCustomFilterControl::MenuItemClick(TObject* Sender) {
  auto* item = As<TMenuItem>(Sender);
  if (!item) return;
  // Menu item tags select the command.
  switch (item->GetTag()) {
    case rmiAddCondition: AddCondition(FFocusedInfo.Row); break;
    case rmiAddGroup: AddGroup(); break;
    case rmiRemove:
      // On the root, remove clears every row.
      if (FFocusedInfo.Row == FRootRow.get())
        Clear();
      else
        RemoveRow();
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Value editor

void TqvCustomFilterControl::ShowValueEditor(TValueEditorActivation AKind, char AKey) {
  TqvConditionViewInfo* condition = GetFocusedCondition();
  // Opens only on a focused value whose index is in range.
  if (!HasItems() || !condition || FFocusedInfo.HitKind != fhkValue) return;
  const Integer index = FFocusedInfo.ValueIndex;
  if (index < 0 || index >= condition->Values->GetCount()) return;
  // There is one pooled editor; an open one is dropped without saving first.
  if (FValueEditor) HideValueEditor(false);
  MakeFocusedVisible();
  // The state is set before the editor is created and put back if none is made.
  FEditState = fesValueEditor;
  TqvCustomEditProperties* source = condition->GetSourceProperties();
  FValueEditor = CreateValueEdit(condition->EditorHelper, source, FInplaceEditList.get());
  if (!FValueEditor) {
    FEditState = fesNone;
    return;
  }
  TqvValueInfo* value = condition->Values->GetValue(index);
  // The stored value is written into the editor before it is shown.
  condition->EditorHelper->WriteFilterValue(FValueEditor, source, value->Value);
  SetValueEditorWildcards();
  FValueEditor->SetParent(this);
  FValueEditor->SetStyle(FValueStyle.get());
  FValueEditor->GetStyle()->SetColor(clWindow);
  // The editor covers exactly the value's rect.
  FValueEditor->SetBoundsRect(value->ValueRect);
  FValueEditor->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) {
    ValueEditorKeyDown(Sender, Key, Shift);
  };
  FValueEditor->OnExit = [this](TObject* Sender) { ValueEditorExit(Sender); };
  // The form's deactivation takes the editor's focus without an exit.
  FValueEditor->OnFocusChanged = [this](TObject*) { FocusInsideChanged(); };
  FValueEditor->OnAfterKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) {
    ValueEditorAfterKeyDown(Sender, Key, Shift);
  };
  FValueEditor->SendToBack();
  // The condition keeps the edit data, which is handed to every activation of the editor.
  TqvCustomEditData*& data = condition->GetEditDataRef();
  switch (AKind) {
    // Activation follows the trigger: a typed key, a mouse click at the recorded point, or plain
    // activation.
    case veaByKey: FValueEditor->ActivateByKey(AKey, data); break;
    case veaByMouse:
      FValueEditor->ActivateByMouse(FFocusedInfo.Shift, FFocusedInfo.MousePos.X, FFocusedInfo.MousePos.Y, data);
      break;
    default: FValueEditor->Activate(data); break;
  }
}

void TqvCustomFilterControl::SetValueEditorWildcards() {
  // Wildcards are set on when the condition's operator is a like-operator.
  if (TqvConditionViewInfo* condition = GetFocusedCondition())
    SetFilterValueWildcards(FValueEditor, FCriteria.get(), IsLikeOperator(condition->Operator));
}

void TqvCustomFilterControl::HideValueEditor(bool ASave) {
  // With no editor, a leftover editor state is still reset.
  if (!FValueEditor) {
    if (FEditState == fesValueEditor) FEditState = fesNone;
    return;
  }
  TqvConditionViewInfo* condition = GetFocusedCondition();
  const Integer index = FFocusedInfo.ValueIndex;
  // The focused value may be gone by now, so saving needs a valid index.
  const bool target = condition && index >= 0 && index < condition->Values->GetCount();
  if (ASave && target) {
    // If the editor refuses to deactivate, Abort raises a silent exception and nothing below runs:
    // the editor stays open and the stored value is kept.
    if (!FValueEditor->Deactivate()) Abort();
    TqvCustomEditProperties* source = condition->GetSourceProperties();
    Variant value = Null();
    String text;
    condition->EditorHelper->ReadFilterValue(FValueEditor, source, value, text);
    VerifyFilterValue(FValueEditor, value, condition->Operator, condition->ValueTypeClass);
    TqvValueInfo* info = condition->Values->GetValue(index);
    info->Value = value;
    info->ValueText = text;
  }
  // Forgotten before it leaves: its exit handler must not store again.
  TqvCustomEdit* editor = FValueEditor;
  FValueEditor = nullptr;
  FEditState = fesNone;
  // Handlers are cleared so events from the detached editor no longer reach the control.
  editor->OnKeyDown = nullptr;
  editor->OnExit = nullptr;
  editor->OnFocusChanged = nullptr;
  editor->OnAfterKeyDown = nullptr;
  // Focus is read before detaching, which takes it away, so the control can take focus back.
  const bool hadFocus = editor->Focused();
  editor->SetParent(nullptr);
  if (hadFocus && CanFocus()) SetFocus();
  MakeFocusedVisible();
}

void TqvCustomFilterControl::StoreValueEditor() {
  // Refocusing happens only while this editor is still the current one, which is the case when
  // HideValueEditor stopped before dropping it, as after a failed Deactivate.
  TqvCustomEdit* editor = FValueEditor;
  TAliveToken editorAlive = editor ? editor->AliveToken() : TAliveToken();
  TRollback refocus([&] {
    if (editor && editorAlive && FValueEditor == editor && editor->CanFocus()) editor->SetFocus();
  });
  HideValueEditor(true);
}

void TqvCustomFilterControl::ValueEditorKeyDown(TObject*, Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_TAB:
      // Without FWantTabs, Tab is left to the editor and the form.
      if (!FWantTabs) return;
      StoreValueEditor();
      // The control takes focus before moving, so focus navigation continues on the builder
      // itself.
      SetFocus();
      if (Shift & ssShift)
        FocusPrev(true);
      else
        FocusNext(true);
      Key = 0;
      break;
    case VK_RETURN:
      StoreValueEditor();
      SetFocus();
      Key = 0;
      break;
    case VK_ESCAPE:
      HideValueEditor(false);
      SetFocus();
      Key = 0;
      break;
    case VK_INSERT:
      // Ctrl+Insert in the editor saves the value, then adds a condition.
      if (!IsCtrlAlone(Shift)) return;
      StoreValueEditor();
      SetFocus();
      AddCondition(FFocusedInfo.Row);
      Key = 0;
      break;
    case VK_DELETE:
      if (!IsCtrlAlone(Shift)) return;
      // Ctrl+Delete discards the edit before removing the value or row.
      HideValueEditor(false);
      SetFocus();
      RemoveFocused();
      Key = 0;
      break;
    default:
      break;
  }
}

void TqvCustomFilterControl::ValueEditorExit(TObject* Sender) {
  // Exits from an editor that is no longer current are ignored.
  if (Sender != FValueEditor) return;
  StoreValueEditor();
}

void TqvCustomFilterControl::ValueEditorAfterKeyDown(TObject*, Word& Key, TShiftState) {
  // Up and Down that reach this point save the value and move to the previous or next row.
  if (Key != VK_UP && Key != VK_DOWN) return;
  StoreValueEditor();
  SetFocus();
  if (Key == VK_UP)
    FocusPrevRow(false);
  else
    FocusNextRow(false);
  Key = 0;
}

// ---------------------------------------------------------------------------------------------
// Commands

void TqvCustomFilterControl::AddCondition(TqvCustomRowViewInfo* ARow) {
  if (!HasItems()) return;
  // With no row the last listed row is used, so the condition goes to that row's group.
  if (!ARow) ARow = FRowList.back();
  TqvGroupViewInfo* target = As<TqvGroupViewInfo>(ARow);
  // A condition adds to its parent group.
  if (!target) target = ARow->Parent;
  auto* row = target->Append(MakeOwned<TqvConditionViewInfo>(this, target, nullptr));
  FFocusedInfo.Row = row;
  FFocusedInfo.ValueIndex = -1;
  // The list is rebuilt so the new row has an index before scrolling.
  RebuildRowList();
  // The kind is set to add-condition for one scroll, so the button below the new row comes into
  // view; then the new row's item takes the focus.
  FFocusedInfo.HitKind = fhkAddCondition;
  Refresh();
  MakeFocusedVisible();
  FFocusedInfo.HitKind = fhkItem;
  Refresh();
}

void TqvCustomFilterControl::AddGroup() {
  // The new group goes into the focused group, or the parent of a focused condition, and gets a
  // first condition.
  if (!HasItems() || !FFocusedInfo.Row) return;
  TqvGroupViewInfo* target = As<TqvGroupViewInfo>(FFocusedInfo.Row);
  if (!target) target = FFocusedInfo.Row->Parent;
  auto* group = target->Append(MakeOwned<TqvGroupViewInfo>(this, target, nullptr));
  RebuildRowList();
  AddCondition(group);
}

void TqvCustomFilterControl::AddValue() {
  TqvConditionViewInfo* condition = GetFocusedCondition();
  if (!HasItems() || !condition) return;
  // The new value is appended and focused without opening the editor.
  condition->Values->AddValue();
  FFocusedInfo.ValueIndex = condition->Values->GetCount() - 1;
  FFocusedInfo.HitKind = fhkValue;
  Refresh();
}

void TqvCustomFilterControl::RemoveFocused() {
  TqvConditionViewInfo* condition = GetFocusedCondition();
  // Only an in-list condition with more than one value loses a single value; otherwise the whole
  // row goes, so an in-list condition with one value is removed.
  if (condition && FFocusedInfo.HitKind == fhkValue && condition->IsInList() && condition->Values->GetCount() > 1)
    RemoveValue();
  else
    RemoveRow();
}

void TqvCustomFilterControl::RemoveValue() {
  TqvConditionViewInfo* condition = GetFocusedCondition();
  if (!condition) return;
  HideValueEditor(false);
  condition->Values->DeleteValue(FFocusedInfo.ValueIndex);
  // Focus moves to the preceding value; at index 0 it stays at 0.
  if (FFocusedInfo.ValueIndex > 0) --FFocusedInfo.ValueIndex;
  Refresh();
  MakeFocusedVisible();
}

void TqvCustomFilterControl::RemoveRow() {
  TqvCustomRowViewInfo* row = FFocusedInfo.Row;
  if (!row || row == FRootRow.get()) return;
  HideValueEditor(false);
  // The last condition of a group takes the group with it, up to a child of the root.
  while (row->Parent != FRootRow.get() && row->Parent->Rows.size() == 1) row = row->Parent;
  const Integer index = IndexOfRow(row);
  // Focus moves to the row listed before the removed subtree, or to the root.
  TqvCustomRowViewInfo* previous = index > 0 ? FRowList[size_t(index - 1)] : FRootRow.get();
  FFocusedInfo.Row = previous;
  FFocusedInfo.ValueIndex = -1;
  FFocusedInfo.HitKind = previous->IsGroup() ? fhkBoolOperator : fhkItem;
  // The hot info may point at the freed row, so it is cleared first.
  FHotInfo.Row = nullptr;
  FHotInfo.HitKind = fhkNone;
  Free(row);
  RebuildRowList();
  Refresh();
  MakeFocusedVisible();
}

// ---------------------------------------------------------------------------------------------
// Drop-down lists

void TqvCustomFilterControl::ShowItemList() { ShowList(fesItemList); }

void TqvCustomFilterControl::ShowOperatorList() { ShowList(fesOperatorList); }

void TqvCustomFilterControl::ShowBoolOperatorList() { ShowList(fesBoolOperatorList); }

// Entries pair each caption with an integer code in its object slot, which ComboCloseUp reads
// back.
void TqvCustomFilterControl::ShowList(TqvFilterRowEditState AState) {
  auto* group = As<TqvGroupViewInfo>(FFocusedInfo.Row);
  auto* condition = As<TqvConditionViewInfo>(FFocusedInfo.Row);
  // The boolean operator list needs a group, the other lists a condition.
  if (!HasItems() || !FCombo || (AState == fesBoolOperatorList ? !group : !condition)) return;
  TOwned<TStringList> entries = MakeOwned<TStringList>();
  String current;
  TRect element;
  TFont* font = nullptr;
  switch (AState) {
    case fesItemList:
      FillItemList(entries.get());
      current = condition->ItemText;
      element = condition->ItemRect;
      font = GetFontItem();
      break;
    case fesOperatorList:
      FillOperatorList(entries.get());
      current = condition->OperatorText;
      element = condition->OperatorRect;
      font = GetFontCondition();
      break;
    default:
      // Every join kind from fjkAnd through fjkNotOr is listed, with the kind as its code.
      for (Integer kind = fjkAnd; kind <= fjkNotOr; ++kind)
        entries->AddObject(GetBoolOperatorCaption(TqvFilterJoinKind(kind)),
                           reinterpret_cast<TObject*>(static_cast<intptr_t>(kind)));
      current = group->BoolOperatorText;
      element = group->BoolOperatorRect;
      font = GetFontBoolOperator();
      break;
  }
  // With no entries nothing opens and the edit state stays as it was.
  if (entries->GetCount() == 0) return;
  // An open value editor is dropped without saving.
  HideValueEditor(false);
  FEditState = AState;
  FCombo->GetStyle()->SetFont(font);
  TqvComboBoxProperties* properties = FCombo->GetProperties();
  // FComboObjects runs parallel to the combo lines and holds each line's code.
  FComboObjects.clear();
  TStrings* items = properties->GetItems();
  {
    TUpdateScope update(items);
    items->Clear();
    for (Integer i = 0; i < entries->GetCount(); ++i) {
      items->Add(entries->Get(i));
      FComboObjects.push_back(static_cast<Integer>(reinterpret_cast<intptr_t>(entries->GetObject(i))));
    }
  }
  // The drop-down shows at most 12 rows.
  properties->SetDropDownRows(std::min<Integer>(12, entries->GetCount()));
  FCombo->SetBoundsRect(element);
  FCombo->SetVisible(true);
  FCombo->Activate(FComboData);
  FCombo->SetEditValue(current);
  // The line matching the current text is kept, so closing on it changes nothing.
  FComboOpenIndex = FCombo->GetItemIndex();
  FCombo->SetDroppedDown(true);
}

void TqvCustomFilterControl::ComboCloseUp() {
  const TqvFilterRowEditState state = FEditState;
  const Integer index = FCombo->GetItemIndex();
  // Closing on the line it opened on, or on none, changes nothing.
  if (index >= 0 && index != FComboOpenIndex && index < static_cast<Integer>(FComboObjects.size()) &&
      IndexOfRow(FFocusedInfo.Row) >= 0) {
    // The chosen code comes from the parallel list, not from the line text.
    const Integer chosen = FComboObjects[size_t(index)];
    auto* group = As<TqvGroupViewInfo>(FFocusedInfo.Row);
    auto* condition = As<TqvConditionViewInfo>(FFocusedInfo.Row);
    if (state == fesItemList && condition) {
      // Choosing a field moves focus to the operator; a string field whose operators include like
      // gets like.
      condition->SetItemIndex(chosen);
      FFocusedInfo.HitKind = fhkOperator;
      if (froIncludes(condition->SupportedOperators, froLike) && condition->ValueTypeClass &&
          condition->ValueTypeClass->IsString())
        condition->Operator = froLike;
    } else if (state == fesBoolOperatorList && group) {
      group->BoolOperator = TqvFilterJoinKind(chosen);
    } else if (state == fesOperatorList && condition) {
      // After an operator change, the values are adjusted and focus moves to the first value if
      // there is one.
      condition->Operator = TqvFilterRowOperator(chosen);
      condition->AdjustValues(true);
      if (condition->HasValues()) {
        FFocusedInfo.HitKind = fhkValue;
        FFocusedInfo.ValueIndex = 0;
      }
    }
  }
  // The combo is always hidden and focus returned, whether or not anything changed.
  HideCombo();
  Refresh();
  MakeFocusedVisible();
  if (CanFocus()) SetFocus();
}

void TqvCustomFilterControl::HideCombo() {
  // Only the list states are reset; the value editor and menu states are kept.
  if (FEditState == fesItemList || FEditState == fesOperatorList || FEditState == fesBoolOperatorList)
    FEditState = fesNone;
  if (!FCombo || !FCombo->GetVisible()) return;
  FCombo->SetVisible(false);
}
