// The banded table view's controller and the mouse: the bands and columns being moved or sized,
// and which columns and bands keep their widths meanwhile.
#include "grid/qvGridBandedTableView.h"

// ---------------------------------------------------------------------------------------------
// Widths kept while sizing

bool TqvGridBandedTableController::IsColumnFixedDuringHorzSizing(TqvGridColumn* AColumn) {
  auto* forced = As<TqvGridBandedColumn>(GetForcingWidthItem());
  auto* column = As<TqvGridBandedColumn>(AColumn);
  if (!forced || !column) return false;
  if (column == forced) return true;
  TqvGridBandRow* row = forced->GetPosition()->GetRow();
  if (!row || forced->IsRight() || column->GetPosition()->GetRow() != row) return false;
  const Integer place = row->VisibleIndexOf(column);
  return place != -1 && place < row->VisibleIndexOf(forced);
}

bool TqvGridBandedTableController::IsBandFixedDuringSizing(TqvGridBand* ABand) {
  TqvGridBand* sizing = GetSizingBand();
  if (!sizing || !ABand) return false;
  if (ABand == sizing) return true;
  if (sizing->IsLast()) return false;
  const Integer index = ABand->GetVisibleIndex();
  return index != -1 && index < sizing->GetVisibleIndex();
}

void TqvGridBandedTableController::RelayoutForLeftPos() {
  TqvGridBandedTableView* view = GetBandedView();
  TqvGridPreview* preview = view->GetPreview();
  if (preview->IsActive() && preview->GetAutoHeight() && view->GetBands()->GetFixedKinds() != 0)
    view->SizeChanged();
  else
    inherited::RelayoutForLeftPos();
}
