// The table view's hit tests.
#include "grid/qvGridTableHitTests.h"
#include "grid/qvGridTableView.h"

// Registers the table view's hit test classes and says which drag-and-drop object some of them
// start. A column header hit starts a move only for a column in a view that can move, and the
// controller chooses the class; a column or row sizing edge always starts its own sizing object.
QJ_IMPLEMENT_CLASS(TqvGridGroupByBoxHitTest)
QJ_IMPLEMENT_CLASS(TqvGridPreviewHitTest)
QJ_IMPLEMENT_CLASS(TqvGridColumnHeaderHitTest)
QJ_IMPLEMENT_CLASS(TqvGridColumnHeaderHorzSizingEdgeHitTest)
QJ_IMPLEMENT_CLASS(TqvGridColumnHeaderFilterButtonHitTest)
QJ_IMPLEMENT_CLASS(TqvGridFooterHitTest)
QJ_IMPLEMENT_CLASS(TqvGridFooterCellHitTest)
QJ_IMPLEMENT_CLASS(TqvGridGroupFooterHitTest)
QJ_IMPLEMENT_CLASS(TqvGridGroupFooterCellHitTest)
QJ_IMPLEMENT_CLASS(TqvGridFilterHitTest)
QJ_IMPLEMENT_CLASS(TqvGridFilterActivateButtonHitTest)
QJ_IMPLEMENT_CLASS(TqvGridFilterCloseButtonHitTest)
QJ_IMPLEMENT_CLASS(TqvGridFilterCustomizeButtonHitTest)
QJ_IMPLEMENT_CLASS(TqvGridRowIndicatorHitTest)
QJ_IMPLEMENT_CLASS(TqvGridRowSizingEdgeHitTest)
QJ_IMPLEMENT_CLASS(TqvGridIndicatorHitTest)
QJ_IMPLEMENT_CLASS(TqvGridRowLevelIndentHitTest)
QJ_IMPLEMENT_CLASS(TqvGridCustomozationFormHitTest)
QJ_IMPLEMENT_CLASS(TqvGridHeaderHitTest)

TqvGridColumn* TqvGridColumnHeaderHitTest::GetGridColumn() const { return dynamic_cast<TqvGridColumn*>(GetColumn()); }

// Returns null, meaning no drag, when the hit column is not a TqvGridColumn, has no view, or
// cannot be moved.
TqvDragAndDropObjectClass TqvGridColumnHeaderHitTest::GetDragAndDropObjectClass() const {
  TqvGridColumn* column = GetGridColumn();
  TqvGridTableView* view = column ? column->GetGridView() : nullptr;
  if (!view || !column->CanMove()) return nullptr;
  return view->GetController()->GetColumnHeaderMovingObjectClass();
}

TqvDragAndDropObjectClass TqvGridColumnHeaderHorzSizingEdgeHitTest::DragAndDropObjectClass() {
  return &TqvGridColumnHorzSizingObject::StaticClass();
}

TqvDragAndDropObjectClass TqvGridRowSizingEdgeHitTest::DragAndDropObjectClass() {
  return &TqvGridRowSizingObject::StaticClass();
}
