// The table controller's multi-selection: keys and clicks change the data controller's
// selection and anchor; a click on a selected record waits for the release.
#include <utility>

#include "grid/qvGridCustomTableView.h"
#include "platform/rtl/Scopes.h"

// With AFocusedViewOnly false, only the selection options' multi-select flag decides and the
// view's focus is not checked.
bool TqvGridMultiSelector::IsActive(bool AFocusedViewOnly) const {
  TqvCustomGridTableView* view = FController->GetGridView();
  return view->GetOptionsSelection()->GetMultiSelect() && (!AFocusedViewOnly || view->IsFocused());
}

// Space, Page Up and Page Down count as selecting keys even when the focused record stays where it
// is; any other key counts only when it moved the focused record.
bool TqvGridMultiSelector::IsSelectKey(Word AKey, bool AFocusedRecordChanged) {
  return AKey == VK_SPACE || AKey == VK_PRIOR || AKey == VK_NEXT || AFocusedRecordChanged;
}

// Key selection asks the controller for the active check with the focused view required, so keys
// in an unfocused view never change the selection.
bool TqvGridMultiSelector::CanSelectByKey(Word AKey, TShiftState AShift, bool AFocusedRecordChanged) const {
  return FController->IsMultiSelectActive(true) && FController->IsMultiSelectKey(AKey, AShift, AFocusedRecordChanged);
}

// Only a clickable record that is already the focused one qualifies, so a click must first have
// focused its record. Example: a click on row 5 while row 2 is focused returns false until row 5
// gets the focus.
bool TqvGridMultiSelector::CanSelectByMouse(TqvCustomGridHitTest* AHitTest) const {
  auto* hitTest = As<TqvGridRecordHitTest>(AHitTest);
  if (!FController->IsMultiSelectActive(false) || !hitTest || !hitTest->CanClickRecord()) return false;
  TqvCustomGridRecord* record = hitTest->GetGridRecord();
  return record && record == FController->GetFocusedRecord();
}

void TqvGridMultiSelector::ToggleFocusedRecordSelection() {
  const Integer row = FController->GetFocusedRowIndex();
  // -1 means no focused row; the selection is left as it is.
  if (row == -1) return;
  TqvCustomDataController* dataController = FController->GetDataController();
  dataController->ChangeRowSelection(row, !dataController->IsRowSelected(row));
}

// The branch is chosen by the modifier keys alone. Ctrl+Space toggles the focused row. Shift with
// a real key extends from the anchor to the focused row. Ctrl with another key only moves the
// anchor. Any other combination, including Shift with key 0, makes the focused row the new anchor
// and the only selected row. Example: anchor at row 2, Shift+Down focuses row 5, so
// SelectFromAnchor(5, false) runs.
void TqvGridMultiSelector::SelectByKey(Word AKey, TShiftState AShift) {
  TqvCustomDataController* dataController = FController->GetDataController();
  const TShiftState shift = ShiftKeysOf(AShift);
  const Integer row = FController->GetFocusedRowIndex();
  if (shift == ssCtrl && AKey == VK_SPACE) {
    ToggleFocusedRecordSelection();
    // The flag stays set until TakeCtrlSpaceHandled reads it.
    FCtrlSpaceHandled = true;
  } else if ((shift & ssShift) && AKey != 0) {
    // No range is extended while the data controller is inserting a record or no row is focused.
    if (row != -1 && (dataController->GetEditState() & dceInsert) == 0) dataController->SelectFromAnchor(row, false);
  } else if (shift == ssCtrl) {
    dataController->SetSelectionAnchor(row);
  } else {
    SelectFocusedFromAnchor();
  }
}

// Returns the flag and clears it in one step, so a second call without a new Ctrl+Space gives
// false.
bool TqvGridMultiSelector::TakeCtrlSpaceHandled() { return std::exchange(FCtrlSpaceHandled, false); }

void TqvGridMultiSelector::SelectFocusedRecordOnly() {
  TqvCustomDataController* dataController = FController->GetDataController();
  const Integer row = FController->GetFocusedRowIndex();
  // Nothing changes when the focused row is already the single selected row, so clearing and
  // reselecting the same row is avoided.
  if (row == -1 || (dataController->GetSelectedCount() == 1 && dataController->IsRowSelected(row))) return;
  // The clear and the reselection run inside one update scope of the data controller.
  TUpdateScope update(dataController);
  dataController->ClearSelection();
  dataController->ChangeRowSelection(row, true);
}

void TqvGridMultiSelector::SelectFocusedFromAnchor() {
  const Integer row = FController->GetFocusedRowIndex();
  // Unlike key selection, this needs multi-select but not a focused view.
  if (!FController->IsMultiSelectActive(false) || row == -1) return;
  FController->GetDataController()->SetSelectionAnchor(row);
  SelectFocusedRecordOnly();
}

// MouseUp acts on the postponed selection only if the button is released over the same row.
void TqvGridMultiSelector::Postpone(Integer ARowIndex) {
  FPostponedSelection = true;
  FPostponedRowIndex = ARowIndex;
}

void TqvGridMultiSelector::MouseDown(TqvGridRecordHitTest* AHitTest, TShiftState AShift) {
  TqvCustomDataController* dataController = FController->GetDataController();
  const TShiftState shift = ShiftKeysOf(AShift);
  const Integer row = AHitTest->GetRowIndex();
  // A press on a row that is already selected, other than a double click, leaves the selection as
  // it is until the release. Example: rows 3 and 7 are selected and row 7 is clicked; the
  // selection stays until MouseUp on row 7 selects only row 7.
  const bool postponable = row != -1 && dataController->IsRowSelected(row) && (AShift & ssDouble) == 0;
  // Plain and Ctrl clicks move the anchor to the clicked row. Shift clicks keep the anchor, so the
  // range grows from where it was.
  if (shift == 0 || shift == ssCtrl) dataController->SetSelectionAnchor(row);
  if (shift == ssCtrl) {
    // Ctrl on an unselected row toggles the focused record, which CanSelectByMouse required to be
    // the clicked one.
    if (postponable)
      Postpone(row);
    else
      ToggleFocusedRecordSelection();
  } else if (shift == ssShift || shift == (ssShift | ssCtrl)) {
    const Integer focused = FController->GetFocusedRowIndex();
    // The range runs from the anchor to the focused row. Ctrl held with Shift passes true as the
    // second argument.
    if (focused != -1) dataController->SelectFromAnchor(focused, (shift & ssCtrl) != 0);
  } else if (postponable) {
    Postpone(row);
  } else {
    SelectFocusedRecordOnly();
  }
}

void TqvGridMultiSelector::MouseUp(TqvGridRecordHitTest* AHitTest, TShiftState AShift) {
  // A release over the new-item record or over another row does nothing, and the postponed state
  // is then left unchanged.
  if (!FPostponedSelection || AHitTest->IsNewItemRecord() || AHitTest->GetRowIndex() != FPostponedRowIndex) return;
  FPostponedSelection = false;
  // The Ctrl state at the release, not at the press, decides between toggling and selecting only
  // this row.
  if (ShiftKeysOf(AShift) == ssCtrl)
    ToggleFocusedRecordSelection();
  else
    SelectFocusedRecordOnly();
}

void TqvGridMultiSelector::InvalidateSelection() {
  TqvCustomDataController* dataController = FController->GetDataController();
  // Only selected rows whose record objects have been made are invalidated; GetMadeRecord gives
  // null for the others.
  for (Integer i = 0; i < dataController->GetSelectedCount(); ++i)
    if (TqvCustomGridRecord* record = FController->GetViewData()->GetMadeRecord(dataController->GetSelectedRowIndex(i)))
      record->Invalidate();
  // The focused record is repainted too, whether or not it is selected.
  FController->InvalidateFocusedRecord();
}

void TqvGridMultiSelector::UnselectOnExit(Integer ARowIndex) {
  TqvCustomDataController* dataController = FController->GetDataController();
  // This acts only with the option set and exactly one selected row, which must be ARowIndex.
  // Example: if row 4 alone is selected, leaving row 4 unselects it; if rows 4 and 6 are selected,
  // nothing changes.
  if (FController->GetGridView()->GetOptionsSelection()->UnselectFocusedRecordOnExit &&
      dataController->GetSelectedCount() == 1 && ARowIndex != -1 && dataController->IsRowSelected(ARowIndex))
    dataController->ChangeRowSelection(ARowIndex, false);
}
