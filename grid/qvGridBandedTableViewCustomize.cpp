// The banded table view's customization: the operations elements outside the grid run on it.
#include "grid/qvGridBandedTableView.h"

// Registers the banded table view's operation helper with the grid-view operation helpers when the
// file-local const object below is constructed during static initialization. The helper keeps the
// inherited operations and adds a showing operation for band headers, read and written through the
// view's view options, for the banded table view class it reports.
QJ_IMPLEMENT_CLASS(TqvGridBandedTableViewOperationHelper)

namespace {
const struct TBandedTableOperationsRegistration {
  TBandedTableOperationsRegistration() {
    RegisterGridViewOperationHelper(&TqvGridBandedTableViewOperationHelper::StaticClass());
  }
} BandedTableOperationsRegistration;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Operations

void TqvGridBandedTableViewOperationHelper::RegisterOperations() {
  // Inherited operations are registered first and the band header operation is added to them.
  inherited::RegisterOperations();
  RegisterShowingOperation<TqvGridBandedTableView>(
      gocBandHeaders, [](TqvGridBandedTableView* AView) { return AView->GetOptionsView()->GetBandHeaders(); },
      [](TqvGridBandedTableView* AView, bool AShowing) { AView->GetOptionsView()->SetBandHeaders(AShowing); });
}

TClass TqvGridBandedTableViewOperationHelper::GetViewClass() const {
  return &TqvGridBandedTableView::StaticClass();
}
