// The table controller's part the user drives: keys, mouse clicks with multi-selection, pull
// focusing, new and deleted records, and standard drags over the view.
#include "grid/qvGridCustomTableView.h"
#include "platform/forms/Forms.h"

// Turns user input on the table view into controller actions. Keys pass through incremental
// search, the base controller, keyboard multi-selection and then the focused record. Mouse presses
// feed multi-selection and may start pull focusing, whose moves refocus rows or scroll. Insert and
// Delete create records or delete after an optional confirmation. Drag events drive auto-scroll,
// drag opening of expand buttons, row highlighting and drag focusing. Most handlers take an alive
// token of the view before calling out, and stop once it reports false. The three resource strings
// are the delete confirmation's caption and its two texts.
const TResourceString sqvGridDeletingConfirmationCaption{64600, "Confirm"};
const TResourceString sqvGridDeletingSelectedConfirmationText{64601, "Delete all selected records?"};
const TResourceString sqvGridDeletingFocusedConfirmationText{64602, "Delete record?"};

namespace {
// Callers treat a null result as "the point is not over a record", so this serves as both the test
// and the cast.
TqvGridRecordHitTest* RecordHitTestOf(TqvCustomGridHitTest* AHitTest) { return As<TqvGridRecordHitTest>(AHitTest); }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Keys

void TqvCustomGridTableController::KeyDown(Word& AKey, TShiftState AShift) {
  TqvCustomGridTableView* view = GetGridView();
  TAliveToken alive = view->AliveToken();
  // Kept so a scroll made by any step below can be detected; only a changed top record updates the
  // site at the end.
  const Integer topRecordIndex = FTopRecordIndex;
  // The incremental searcher sees the key before the base controller does.
  if (IsIncSearching()) ProcessIncSearchKey(AKey, AShift);
  // If a step removed the view, the key is zeroed so that no caller acts on it further.
  if (!alive) {
    AKey = 0;
    return;
  }
  // Captured before the base handler so CanMultiSelectByKey learns whether the key moved focus;
  // for example, Shift+Down from row 4 to row 5 passes true.
  const Integer focusedRowIndex = GetFocusedRowIndex();
  inherited::KeyDown(AKey, AShift);
  if (!alive) {
    AKey = 0;
    return;
  }
  if (CanMultiSelectByKey(AKey, AShift, GetFocusedRowIndex() != focusedRowIndex)) MultiSelectByKey(AKey, AShift);
  if (!alive) {
    AKey = 0;
    return;
  }
  if (FTopRecordIndex != topRecordIndex) GetSite()->Update();
}

// The focused record gets the key first unless it came from the in-place editor. A record that
// consumes it sets AKey to 0, so no case below matches.
void TqvCustomGridTableController::DoKeyDown(Word& AKey, TShiftState AShift) {
  TqvCustomGridTableView* view = GetGridView();
  TAliveToken alive = view->AliveToken();
  inherited::DoKeyDown(AKey, AShift);
  if (!FEnterFromEditor)
    if (TqvCustomGridRecord* record = GetFocusedRecord()) record->KeyDown(AKey, AShift);
  if (!alive) return;
  // Modifiers are compared exactly below: Insert needs none, Delete allows none or Ctrl alone, and
  // Ctrl+A needs Ctrl alone.
  const TShiftState shift = ShiftKeysOf(AShift);
  TqvCustomGridTableOptionsBehavior* behavior = view->GetOptionsBehavior();
  switch (AKey) {
    case VK_NEXT: FocusNextPage(false); break;
    case VK_PRIOR: FocusPrevPage(false); break;
    case VK_TAB:
    case VK_RETURN:
      // Tab obeys GetFocusCellOnTab and Enter obeys GoToNextCellOnEnter. Either works only with no
      // modifier or Shift alone, and Shift reverses the direction, so Shift+Tab moves to the
      // previous cell.
      if ((AKey == VK_TAB ? behavior->GetFocusCellOnTab() : behavior->GoToNextCellOnEnter) && (shift & ~ssShift) == 0) {
        AKey = 0;
        FocusNextCell((shift & ssShift) == 0, false);
      }
      break;
    case VK_ESCAPE: GetDataController()->Cancel(); break;
    case VK_INSERT:
      // Passing false makes the Insert key insert rather than append.
      if (shift == 0 && CanInsert(true)) CreateNewRecord(false);
      break;
    case VK_DELETE:
      if ((shift == 0 || shift == ssCtrl) && CanDelete(true)) {
        AKey = 0;
        DeleteSelection();
      }
      break;
    case 'A':
      if (shift == ssCtrl) GetDataController()->SelectAll();
      break;
    default: break;
  }
}

// Left and Right are claimed only when AlwaysShowEditor is set. Enter, Delete and Ctrl+A, though
// handled in DoKeyDown, are not listed here.
bool TqvCustomGridTableController::IsKeyForController(Word AKey, TShiftState) {
  switch (AKey) {
    case VK_TAB:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_INSERT: return true;
    case VK_LEFT:
    case VK_RIGHT: return GetGridView()->GetOptionsBehavior()->AlwaysShowEditor;
    default: return false;
  }
}

void TqvCustomGridTableController::KeyPress(char& AKey) {
  TAliveToken alive = GetGridView()->AliveToken();
  inherited::KeyPress(AKey);
  // A Ctrl+Space the multi-selector already handled swallows the character that the key
  // combination produces.
  if (FMultiSelector.TakeCtrlSpaceHandled()) {
    AKey = 0;
    return;
  }
  // Backspace and printable characters (32 and above, read unsigned so bytes above 127 count) go
  // to incremental search first. If the search takes them, the record never sees them.
  const bool typed = AKey == VK_BACK || static_cast<unsigned char>(AKey) >= 32;
  if (typed && FIncSearcher.TypeKey(AKey)) {
    AKey = 0;
    return;
  }
  // A key zeroed by the base handler, or a removed view, ends processing before the focused record
  // gets the character.
  if (AKey == 0 || !alive) return;
  if (TqvCustomGridRecord* record = GetFocusedRecord()) record->KeyPress(AKey);
}

// ---------------------------------------------------------------------------------------------
// Mouse and pull focusing

void TqvCustomGridTableController::MouseDown(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) {
  FEditingController->StopEditTimer();
  // Taken before the base handler runs, so multi-selection uses what lay under the point at press
  // time, before any scroll or refocus.
  TOwned<TqvCustomGridHitTest> hitTest = GetViewInfo()->GetHitTestAt(X, Y);
  TAliveToken alive = GetGridView()->AliveToken();
  inherited::MouseDown(AButton, AShift, X, Y);
  if (!alive) return;
  if (CanMultiSelectByMouse(hitTest.get())) MultiSelectMouseDown(RecordHitTestOf(hitTest.get()), AShift);
  if (!alive) return;
  // Pulling starts only over a record, with PullFocusing on and the site still holding mouse
  // capture after the base handler.
  if (RecordHitTestOf(hitTest.get()) && GetGridView()->GetOptionsBehavior()->PullFocusing && GetSite()->GetMouseCapture())
    FDragScroller.StartPulling();
}

void TqvCustomGridTableController::MouseMove(TShiftState AShift, Integer X, Integer Y) {
  TAliveToken alive = GetGridView()->AliveToken();
  inherited::MouseMove(AShift, X, Y);
  // Outside pulling, the base handler is all a move does.
  if (!alive || !FDragScroller.IsPulling()) return;
  TOwned<TqvCustomGridHitTest> hitTest = GetViewInfo()->GetHitTestAt(X, Y);
  // Over a record, any selection scroll stops and the row under the cursor becomes focused.
  // Dragging down across rows 3, 4 and 5 focuses each in turn.
  if (TqvGridRecordHitTest* recordHitTest = RecordHitTestOf(hitTest.get())) {
    FDragScroller.StopSelectionScroll();
    SetFocusedRowIndex(recordHitTest->GetRowIndex());
    if (alive) GetSite()->Update();
    return;
  }
  // Outside records, the cursor position decides whether the view scrolls forward or backward;
  // when no direction applies, the scroll stops.
  bool forward = true;
  if (GetSelectionScrollDirection(X, Y, forward))
    FDragScroller.StartSelectionScroll(forward);
  else
    FDragScroller.StopSelectionScroll();
}

void TqvCustomGridTableController::MouseUp(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) {
  TAliveToken alive = GetGridView()->AliveToken();
  inherited::MouseUp(AButton, AShift, X, Y);
  if (!alive) return;
  // Pulling ends on any button release, but only a left release completes a mouse multi-selection.
  FDragScroller.StopPulling();
  if (AButton == mbLeft) {
    TOwned<TqvCustomGridHitTest> hitTest = GetViewInfo()->GetHitTestAt(X, Y);
    if (CanMultiSelectByMouse(hitTest.get())) MultiSelectMouseUp(RecordHitTestOf(hitTest.get()), AShift);
    if (!alive) return;
  }
  // Any selection postponed at mouse down is dropped here, whatever the button.
  ResetPostponedSelection();
}

// Ends pulling and drops postponed selection like a mouse up, but without the multi-selection
// step.
void TqvCustomGridTableController::DoCancelMode() {
  inherited::DoCancelMode();
  FDragScroller.StopPulling();
  ResetPostponedSelection();
}

// ---------------------------------------------------------------------------------------------
// Record commands

void TqvCustomGridTableController::CreateNewRecord(bool AAtEnd) {
  TqvCustomGridTableView* view = GetGridView();
  TqvCustomDataController* dataController = GetDataController();
  TAliveToken alive = view->AliveToken();
  // Read before Append or Insert change the edit state; the editor is shown again at the end only
  // if it was open here.
  const bool wasEditing = IsEditing();
  // Append is used only when AAtEnd is set and appending is allowed. Otherwise Insert is tried,
  // and if inserting is not allowed either, nothing happens.
  if (AAtEnd && CanAppend())
    dataController->Append();
  else if (CanInsert(false))
    dataController->Insert();
  else
    return;
  // Stops unless the data controller actually entered insert state and FocusFirstCellOnNewRecord
  // is on.
  if (!alive || !(dataController->GetEditState() & dceInsert) || !view->GetOptionsBehavior()->FocusFirstCellOnNewRecord)
    return;
  FocusFirstItem();
  if (alive && wasEditing) FEditingController->ShowEdit();
}

void TqvCustomGridTableController::DeleteSelection() {
  if (!CanDelete(false)) return;
  TqvCustomDataController* dataController = GetDataController();
  const Integer selected = dataController->GetSelectedCount();
  const Integer focused = GetFocusedRowIndex();
  // The selection is deleted instead of the focused record when multi-select is active and the
  // selection is more than the focused row. Two or more rows qualify, or one row that is not
  // focused. For example, one selected row 5 with focus on 5 deletes the focused record, while
  // selected row 2 with focus on 5 deletes the selection.
  const bool selection = IsMultiSelectActive(false) &&
                         (selected > 1 || (selected == 1 && (focused == -1 || !dataController->IsRowSelected(focused))));
  DeleteWithConfirmation(selection);
}

void TqvCustomGridTableController::DeleteWithConfirmation(bool ASelection) {
  TqvCustomGridTableView* view = GetGridView();
  if (view->GetOptionsData()->DeletingConfirmation) {
    TAliveToken alive = view->AliveToken();
    const String text = GetLocalizedResourceString(ASelection ? &sqvGridDeletingSelectedConfirmationText
                                                              : &sqvGridDeletingFocusedConfirmationText);
    const Integer answer = Application->MessageBox(text, GetLocalizedResourceString(&sqvGridDeletingConfirmationCaption),
                                                   MB_OKCANCEL | MB_ICONQUESTION);
    // The modal message box runs its own message loop, so the view may be gone on return. Either
    // that or any answer but OK ends the call.
    if (!alive || answer != IDOK) return;
  }
  if (ASelection)
    GetDataController()->DeleteSelection();
  else
    GetDataController()->DeleteFocused();
}

// ---------------------------------------------------------------------------------------------
// Standard drag and drop

bool TqvCustomGridTableController::CanStartAutoDrag(Integer X, Integer Y) {
  // Auto drag starts only over a real record; a record hit test whose record cannot be found
  // refuses it.
  if (!inherited::CanStartAutoDrag(X, Y)) return false;
  TOwned<TqvCustomGridHitTest> hitTest = GetViewInfo()->GetHitTestAt(X, Y);
  TqvGridRecordHitTest* recordHitTest = RecordHitTestOf(hitTest.get());
  return recordHitTest && recordHitTest->GetGridRecord();
}

// An open edit is settled before dragging: posted when modified, cancelled otherwise.
void TqvCustomGridTableController::BeforeStartDrag() {
  inherited::BeforeStartDrag();
  TqvCustomDataController* dataController = GetDataController();
  if (!dataController->IsEditing()) return;
  if (dataController->GetEditState() & dceModified)
    dataController->Post();
  else
    dataController->Cancel();
}

void TqvCustomGridTableController::StartDrag(TDragObject*& ADragObject) {
  inherited::StartDrag(ADragObject);
  // Two or more selected records show the multi-drag cursor.
  GetSite()->SetDragCursor(GetSelectedRecordCount() < 2 ? crqvDrag : crqvMultiDrag);
}

TOwned<TqvCustomGridDragOpenInfo> TqvCustomGridTableController::GetDragOpenInfo(TqvCustomGridHitTest* AHitTest) {
  auto* expandButton = As<TqvGridExpandButtonHitTest>(AHitTest);
  // Only expand buttons on ordinary rows open on drag. The new-item record's button and every
  // other hit give null, which stops drag opening.
  if (!expandButton || expandButton->IsNewItemRecord()) return nullptr;
  return MakeOwned<TqvGridDragOpenInfoExpand>(GetGridView(), expandButton->GetRowIndex());
}

void TqvCustomGridTableController::DragOver(TObject* ASource, Integer X, Integer Y, TDragState AState, bool& AAccept) {
  TqvCustomGridTableView* view = GetGridView();
  TAliveToken alive = view->AliveToken();
  inherited::DragOver(ASource, X, Y, AState, AAccept);
  if (!alive) return;
  TqvCustomGridTableOptionsBehavior* behavior = view->GetOptionsBehavior();
  // On drag-leave, the steps below clear scrolling, opening and highlighting instead of using the
  // point.
  const bool leaving = AState == dsDragLeave;
  if (behavior->DragScrolling) {
    const TqvScrollDirection direction = leaving ? sdNone : GetDragScrollDirection(X, Y);
    FDragScroller.Start(direction, RecordDragScrollInterval);
  }
  TOwned<TqvCustomGridHitTest> hitTest = GetViewInfo()->GetHitTestAt(X, Y);
  if (behavior->DragOpening)
    if (TqvGridController* gridController = GetControl() ? GetControl()->GetController() : nullptr) {
      TOwned<TqvCustomGridDragOpenInfo> info = leaving ? nullptr : GetDragOpenInfo(hitTest.get());
      if (info)
        gridController->StartDragOpening(std::move(info));
      else
        gridController->StopDragOpening();
    }
  if (behavior->DragHighlighting) {
    // The new-item record is highlighted by flag rather than by row index; -1 with false clears
    // the highlight.
    TqvGridRecordHitTest* recordHitTest = leaving ? nullptr : RecordHitTestOf(hitTest.get());
    if (recordHitTest)
      SetDragHighlightedRow(recordHitTest->GetRowIndex(), recordHitTest->IsNewItemRecord());
    else
      SetDragHighlightedRow(-1, false);
  }
  // DragFocusing chooses when the row under the cursor gains focus: dfDragOver focuses on every
  // move, dfDragDrop only at the drop.
  if (behavior->DragFocusing == dfDragOver && !leaving) DragFocus(X, Y);
}

void TqvCustomGridTableController::DragDrop(TObject* ASource, Integer X, Integer Y) {
  TAliveToken alive = GetGridView()->AliveToken();
  if (GetGridView()->GetOptionsBehavior()->DragFocusing == dfDragDrop) DragFocus(X, Y);
  if (alive) inherited::DragDrop(ASource, X, Y);
}

void TqvCustomGridTableController::EndDrag(TObject* ATarget, Integer X, Integer Y) {
  TAliveToken alive = GetGridView()->AliveToken();
  // The highlight is cleared first. Its repaint can run at once, so the token is checked before
  // the rest of the cleanup.
  SetDragHighlightedRow(-1, false);
  if (!alive) return;
  if (TqvGridController* gridController = GetControl() ? GetControl()->GetController() : nullptr)
    gridController->StopDragOpening();
  FDragScroller.Stop();
  // The base EndDrag runs last, after scrolling and drag opening have stopped.
  inherited::EndDrag(ATarget, X, Y);
}

void TqvCustomGridTableController::DragFocus(Integer X, Integer Y) {
  TOwned<TqvCustomGridHitTest> hitTest = GetViewInfo()->GetHitTestAt(X, Y);
  if (TqvGridRecordHitTest* recordHitTest = RecordHitTestOf(hitTest.get())) {
    // A record hit whose record cannot be found leaves focus alone; a hit elsewhere on a view only
    // focuses that view.
    if (recordHitTest->GetGridRecord()) SetFocusedRowIndex(recordHitTest->GetRowIndex());
  } else if (auto* viewHitTest = As<TqvCustomGridViewHitTest>(hitTest.get())) {
    if (TqvCustomGridView* view = viewHitTest->GetGridView()) view->SetFocused(true);
  }
}

TqvCustomGridRecord* TqvCustomGridTableController::GetDragHighlightedRecord() const {
  TqvCustomGridTableViewData* viewData = GetViewData();
  // The new-item flag takes priority over the stored row index.
  if (FDragHighlightedNewItemRecord) return viewData->GetNewItemRecord();
  return FDragHighlightedRowIndex == -1 ? nullptr : viewData->GetRecordByIndex(FDragHighlightedRowIndex);
}

// The highlight moves before either record is repainted: a repaint runs at once when the grid is
// not locked, and the record left would be drawn highlighted again.
void TqvCustomGridTableController::SetDragHighlightedRow(Integer ARowIndex, bool ANewItemRecord) {
  // Repeated DragOver events over the same row, for example row 7, repaint nothing.
  if (ARowIndex == FDragHighlightedRowIndex && ANewItemRecord == FDragHighlightedNewItemRecord) return;
  TAliveToken alive = GetGridView()->AliveToken();
  TqvCustomGridRecord* previous = GetDragHighlightedRecord();
  FDragHighlightedRowIndex = ARowIndex;
  FDragHighlightedNewItemRecord = ANewItemRecord;
  if (previous) previous->Invalidate();
  // The first repaint may run code that removes the view, so the new record is fetched only if the
  // view survived.
  if (!alive) return;
  if (TqvCustomGridRecord* record = GetDragHighlightedRecord()) record->Invalidate();
}

// Repaints right after the scroll, unless the scroll removed the site.
void TqvCustomGridTableController::ScrollForDrag(TqvScrollDirection ADirection) {
  TqvGridSite* site = GetSite();
  TAliveToken alive = site->AliveToken();
  site->ScrollContent(ADirection);
  if (alive) site->Update();
}
