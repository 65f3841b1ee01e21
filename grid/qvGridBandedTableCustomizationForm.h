// The banded table view's customization form: the table view's form with a first page listing
// the bands that are not shown, from which they are dragged back into the band headers, and onto
// which band headers are dropped to hide them.
#pragma once

#include "grid/qvGridBandedTableView.h"
#include "grid/qvGridTableCustomizationForm.h"

extern const TResourceString sqvGridCustomizationFormBandsPageCaption;

// The bands that are neither shown nor Hidden, by caption.
class TqvGridBandedTableBandsListBox : public TqvGridTableItemsListBox {
  QJ_CLASS(TqvGridBandedTableBandsListBox, TqvGridTableItemsListBox)
 public:
  using TqvGridTableItemsListBox::TqvGridTableItemsListBox;
  // A band header hit test of the customization form for the entry's band.
  TOwned<TqvCustomGridHitTest> CreateDragHitTest(Integer AIndex) override;
  void RefreshItems() override;
  TqvGridBandedTableView* GetGridView() const;
};

class TqvGridBandedTableCustomizationForm : public TqvGridTableCustomizationForm {
  QJ_CLASS(TqvGridBandedTableCustomizationForm, TqvGridTableCustomizationForm)
 public:
  using TqvGridTableCustomizationForm::TqvGridTableCustomizationForm;

  // Then the bands list, filling the Bands page.
  void CreateControls() override;
  // Then the Bands page: first and active; its tab shows only with BandMoving.
  void CreateTabSheets() override;
  // Then the bands list.
  void RefreshData() override;

  // In slot order.
  virtual TqvGridTableItemsListBoxClass GetBandsListBoxClass();

  void ActivateBandsPage() { ActivatePage(FBandsPage); }
  TqvTabSheet* GetBandsPage() const { return FBandsPage; }
  TqvGridTableItemsListBox* GetBandsListBox() const { return FBandsListBox; }
  TqvGridBandedTableView* GetGridView() const;

 private:
  TqvTabSheet* FBandsPage = nullptr;
  TqvGridTableItemsListBox* FBandsListBox = nullptr;
};
