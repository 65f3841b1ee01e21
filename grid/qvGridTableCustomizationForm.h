// The table view's customization form: a tool window owned by the grid with a page of the
// columns that are not shown, from which they are dragged back into the header or the group-by
// box, and onto which header cells are dropped to hide them.
#pragma once

#include "grid/qvGridTableView.h"
#include "pagecontrol/qvPC.h"
#include "platform/forms/Forms.h"

// An owner-drawn, sorted list of the items a view does not show, each drawn like a header
// cell; pressing an item and moving the mouse past the drag threshold drags it onto the view.
class TqvGridTableItemsListBox : public TCustomListBox {
 public:
  using MetaType = TMetaClassFor<TqvGridTableItemsListBox, TComponent*, TqvGridTableController*>;
  QJ_CLASS(TqvGridTableItemsListBox, TCustomListBox)
 public:

  TqvGridTableItemsListBox(TComponent* AOwner, TqvGridTableController* AController);

  // In slot order.
  // The hit test a drag of the item at AIndex starts from.
  virtual TOwned<TqvCustomGridHitTest> CreateDragHitTest(Integer AIndex) = 0;
  // Refills the list (and sets the item height again).
  virtual void RefreshItems() = 0;

  TqvGridTableController* GetController() const { return FController; }
  // The index of the item for AObject, -1 when it is not listed.
  Integer IndexOfItem(TObject* AObject);
  // Draws the item at AIndex into R of ACanvas like a header cell; AFocused marks it.
  void PaintItem(TCanvas* ACanvas, Integer AIndex, const TRect& R, bool AFocused);
  // The item's rectangle in the client coordinates of AControl; empty for -1.
  TRect GetItemBoundsIn(TControl* AControl, Integer AIndex);
  // AImage sized to ASource (at least 1 x 1) at the list's resolution and the item at AIndex
  // painted into it.
  void PaintItemImage(TBitmap* AImage, Integer AIndex, const TRect& ASource);
  Integer GetPressedIndex() const { return FPressedIndex; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  // "Qq" in the list's font and the header borders of the view's painter.
  void UpdateItemHeight();
  TqvLookAndFeelPainterClass GetLookAndFeelPainter() const;

 private:
  TqvGridTableController* FController;
  Integer FPressedIndex = -1;
  TPoint FPressedPoint;
};

// The columns that are neither shown nor Hidden, by caption.
class TqvGridTableColumnsListBox : public TqvGridTableItemsListBox {
  QJ_CLASS(TqvGridTableColumnsListBox, TqvGridTableItemsListBox)
 public:
  using TqvGridTableItemsListBox::TqvGridTableItemsListBox;
  // A column header hit test of the customization form for the item's column.
  TOwned<TqvCustomGridHitTest> CreateDragHitTest(Integer AIndex) override;
  void RefreshItems() override;
};

using TqvGridTableItemsListBoxClass = const TqvGridTableItemsListBox::MetaType*;

class TqvGridTableCustomizationForm : public TForm {
 public:
  using MetaType = TMetaClassFor<TqvGridTableCustomizationForm, TqvGridTableController*>;
  QJ_CLASS(TqvGridTableCustomizationForm, TForm)
 public:

  explicit TqvGridTableCustomizationForm(TqvGridTableController* AController);
  // The controls, made once the final class is complete so that its pages and lists join.
  void AfterConstruction() override;
  // The controller's Customization turns False.
  ~TqvGridTableCustomizationForm() override;

  // In slot order.
  virtual void CalculateConsts();
  virtual void CreateControls();
  virtual TqvGridTableItemsListBoxClass GetItemsListBoxClass();
  // The client rectangle inset by the margin.
  virtual TRect GetContentBounds();
  virtual TRect GetPageControlBounds() { return GetContentBounds(); }
  virtual void CreateTabSheets();
  // The list is filled again.
  virtual void RefreshData();

  // ASheet becomes the active page when its tab shows.
  void ActivatePage(TqvTabSheet* ASheet);
  void ActivateColumnsPage() { ActivatePage(FColumnsPage); }
  TqvGridTableController* GetController() const { return FController; }
  TqvPageControl* GetPageControl() const { return FPageControl; }
  TqvTabSheet* GetColumnsPage() const { return FColumnsPage; }
  TqvGridTableItemsListBox* GetItemsListBox() const { return FItemsListBox; }
  Integer GetMargin() const { return FMargin; }

 protected:
  // A pop-up window owned by the grid (unless placed on a parent).
  void CreateParams(TCreateParams& Params) override;
  // Closing frees the form.
  void DoClose(TCloseAction& Action) override;

 private:
  TqvGridTableController* FController;
  Integer FMargin = 0;
  Integer FDoubleMargin = 0;
  TqvPageControl* FPageControl = nullptr;
  TqvTabSheet* FColumnsPage = nullptr;
  TqvGridTableItemsListBox* FItemsListBox = nullptr;
};
