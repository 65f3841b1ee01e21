// The banded table view's customization: the Bands page of the customization form, listing the
// bands that are not shown, and the operations elements outside the grid run on the view.
#include "grid/qvGridBandedTableCustomizationForm.h"

// Registers the three classes with the class system so they can be looked up and created through
// their metaclasses.
QJ_IMPLEMENT_CLASS(TqvGridBandedTableBandsListBox)
QJ_IMPLEMENT_CLASS(TqvGridBandedTableCustomizationForm)
QJ_IMPLEMENT_CLASS(TqvGridBandedTableViewOperationHelper)

const TResourceString sqvGridCustomizationFormBandsPageCaption{64974, "Bands"};

namespace {
// A constant object whose constructor registers the banded operation helper when this unit's
// statics are initialized; it holds no data of its own.
const struct TBandedTableOperationsRegistration {
  TBandedTableOperationsRegistration() {
    RegisterGridViewOperationHelper(&TqvGridBandedTableViewOperationHelper::StaticClass());
  }
} BandedTableOperationsRegistration;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Operations

void TqvGridBandedTableViewOperationHelper::RegisterOperations() {
  // The table view's operations are registered first, so the banded helper keeps them and adds the
  // band-headers showing operation.
  inherited::RegisterOperations();
  // Showing band headers reads and writes the view's OptionsView BandHeaders flag.
  RegisterShowingOperation<TqvGridBandedTableView>(
      gocBandHeaders, [](TqvGridBandedTableView* AView) { return AView->GetOptionsView()->GetBandHeaders(); },
      [](TqvGridBandedTableView* AView, bool AShowing) { AView->GetOptionsView()->SetBandHeaders(AShowing); });
}

TClass TqvGridBandedTableViewOperationHelper::GetViewClass() const {
  return &TqvGridBandedTableView::StaticClass();
}

// ---------------------------------------------------------------------------------------------
// The Bands page

TOwned<TqvCustomGridHitTest> TqvGridBandedTableBandsListBox::CreateDragHitTest(Integer AIndex) {
  // Each entry carries its band as the item object; an entry without one gives no hit test.
  auto* band = dynamic_cast<TqvGridBand*>(GetItems()->GetObject(AIndex));
  if (!band) return nullptr;
  TOwned<TqvGridBandHeaderHitTest> hitTest = TqvCustomGridHitTest::Make<TqvGridBandHeaderHitTest>({-1, -1});
  hitTest->SetGridView(GetGridView());
  hitTest->SetBand(band);
  // The container kind marks the dragged band header as coming from the customization form, not
  // from the view's headers.
  hitTest->SetBandContainerKind(bckCustomizationForm);
  return hitTest;
}

TqvGridBandedTableView* TqvGridBandedTableBandsListBox::GetGridView() const {
  // The cast relies on the controller's view being a banded table view.
  return static_cast<TqvGridBandedTableView*>(GetController()->GetGridView());
}

void TqvGridBandedTableBandsListBox::RefreshItems() {
  TqvGridBands* bands = GetGridView()->GetBands();
  TStrings* items = GetItems();
  // The update bracket keeps the list from redrawing while it is cleared and refilled.
  items->BeginUpdate();
  items->Clear();
  for (Integer i = 0; i < bands->GetCount(); ++i) {
    TqvGridBand* band = bands->GetItem(i);
    // Only bands that are neither shown nor Hidden are listed: a band with Visible false and
    // Hidden false appears, a Hidden band never does.
    if (!band->GetHidden() && !band->GetVisible()) items->AddObject(band->GetCaption(), band);
  }
  items->EndUpdate();
  // The item height is only updated once the list box has a window handle.
  if (HandleAllocated()) UpdateItemHeight();
}

void TqvGridBandedTableCustomizationForm::CreateTabSheets() {
  inherited::CreateTabSheets();
  FBandsPage = New<TqvTabSheet>(this);
  FBandsPage->SetCaption(GetLocalizedResourceString(&sqvGridCustomizationFormBandsPageCaption));
  FBandsPage->SetPageControl(GetPageControl());
  FBandsPage->SetTabVisible(GetGridView()->GetOptionsCustomize()->BandMoving);
  // Page index 0 puts the Bands page before the inherited pages.
  FBandsPage->SetPageIndex(0);
  // Moving a page selects its tab: without band moving the Columns page takes the selection back.
  ActivatePage(FBandsPage->GetTabVisible() ? FBandsPage : GetColumnsPage());
}

void TqvGridBandedTableCustomizationForm::CreateControls() {
  inherited::CreateControls();
  // The list box class comes from a virtual getter, so a descendant form can use its own list.
  FBandsListBox = GetBandsListBoxClass()->Create(this, GetController());
  FBandsListBox->SetAlign(alClient);
  FBandsListBox->SetParent(FBandsPage);
  // The list is filled at once, so the page is not empty before the first RefreshData.
  FBandsListBox->RefreshItems();
}

void TqvGridBandedTableCustomizationForm::RefreshData() {
  inherited::RefreshData();
  // FBandsListBox stays nullptr until CreateControls has run; the check skips the list before
  // then.
  if (FBandsListBox) FBandsListBox->RefreshItems();
}

TqvGridTableItemsListBoxClass TqvGridBandedTableCustomizationForm::GetBandsListBoxClass() {
  return &TqvGridBandedTableBandsListBox::StaticClass();
}

TqvGridBandedTableView* TqvGridBandedTableCustomizationForm::GetGridView() const {
  return static_cast<TqvGridBandedTableView*>(GetController()->GetGridView());
}

// The banded controller opens this form in place of the plain table customization form.
TqvGridTableCustomizationFormClass TqvGridBandedTableController::GetCustomizationFormClass() {
  return &TqvGridBandedTableCustomizationForm::StaticClass();
}
