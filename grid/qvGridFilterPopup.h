// The column filter drop-down: a list of a column's filter values under its header cell. The
// table controller makes one on first use and reuses it for every column.
#pragma once

#include "core/qvFilter.h"
#include "lookandfeel/qvPopupWindow.h"

class TqvCustomGridTableView;
class TqvGridColumn;
class TqvGridColumnHeaderFilterButtonViewInfo;
class TqvListBox;

class TqvGridFilterPopup : public TqvCustomPopupWindow {
 public:
  using MetaType = TMetaClassFor<TqvGridFilterPopup, TqvCustomGridTableView*>;
  QJ_CLASS(TqvGridFilterPopup, TqvCustomPopupWindow)
 public:
  explicit TqvGridFilterPopup(TqvCustomGridTableView* AGridView);
  void AfterConstruction() override;
  ~TqvGridFilterPopup() override;

  // In slot order.
  // The column's values into the value list and the lines.
  virtual void InitValues();
  // Rows: the value count, at most Filtering's drop-down count; width: DropDownWidth or the
  // widest text, with the scroll bar when not every row shows, never narrower than the cell.
  virtual void AdjustListSize();
  // Closes the popup, then applies the line's entry to the filter; -1 changes nothing.
  virtual void ItemSelected(Integer AIndex);
  // The filter button's bounds widened to its header cell, in the grid control's client
  // coordinates.
  virtual void CalculateOwnerBounds(TRect& ABounds);
  virtual void CreateListBox();
  // Opens the drop-down for the column of the filter button that was pressed.
  virtual void Popup(TqvGridColumnHeaderFilterButtonViewInfo* AFilterButton);

  using TqvCustomPopupWindow::Popup;
  // The button goes away (a new layout): the popup forgets it, the column stays.
  void FilterButtonDestroyed(TqvGridColumnHeaderFilterButtonViewInfo* AFilterButton);

  TqvCustomGridTableView* GetGridView() const { return FGridView; }
  TqvGridColumn* GetColumn() const { return FColumn; }
  TqvGridColumnHeaderFilterButtonViewInfo* GetFilterButton() const { return FFilterButton; }
  TqvDataFilterCriteria* GetFilter() const;
  TqvListBox* GetListBox() const { return FListBox; }
  TqvFilterValueList* GetValues() const { return FValues.get(); }
  TStrings* GetValueTexts() const { return FValueTexts.get(); }
  // The line that shows the column's current condition; the all entry when it has none.
  Integer GetCriteriaItemIndex();

 protected:
  void InitPopup() override;
  void DoClosed() override;
  // The frame of the look and feel's filter popup style; the list covers the rest.
  void Paint() override { DrawFrame(); }
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void ApplyEntry(const TqvFilterValueItem& AEntry);
  void DrawItem(TqvCanvas* ACanvas, Integer AIndex, const TRect& ARect, TOwnerDrawState AState);
  void ListKeyDown(Word& Key);
  void ListMouseMove(Integer X, Integer Y);
  void ListMouseUp(Integer X, Integer Y);
  TqvCanvas* GetListCanvas() const;
  void SetColumn(TqvGridColumn* AColumn);

  TqvCustomGridTableView* FGridView;
  TqvListBox* FListBox = nullptr;
  TqvGridColumnHeaderFilterButtonViewInfo* FFilterButton = nullptr;
  TqvGridColumn* FColumn = nullptr;
  TOwned<TStrings> FValueTexts;
  TOwned<TqvFilterValueList> FValues;
};

using TqvGridFilterPopupClass = const TqvGridFilterPopup::MetaType*;
