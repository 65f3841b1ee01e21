// The members of the grid data controller (grid/qvGridCustomTableView.h), for a data controller
// base of either family. Included where the controller is instantiated for its base: the unbound
// one beside the grid's data bindings, the dataset one in the data-aware layer.
#pragma once

#include "grid/qvGridCustomTableView.h"
#include "grid/qvGridLevel.h"

// The table view is the owner component cast. It is nullptr when there is no owner or the owner is
// not a table view. Most members then fall back to TBase. IsFocusedRecordFirst and
// IsFocusedRecordLast answer false instead.
template <class TBase>
TqvCustomGridTableView* TqvGridDataControllerFor<TBase>::GetTableView() const {
  return dynamic_cast<TqvCustomGridTableView*>(this->GetOwnerComponent());
}

template <class TBase>
TqvCustomGridView* TqvGridDataControllerFor<TBase>::GetGridView() { return GetTableView(); }

template <class TBase>
TqvCustomGridTableItem* TqvGridDataControllerFor<TBase>::TableItem(Integer AItemIndex) const {
  // GetItem is used, so with a view the view's own items are cast. An item that is not a table
  // item gives nullptr.
  return dynamic_cast<TqvCustomGridTableItem*>(GetItem(AItemIndex));
}

template <class TBase>
bool TqvGridDataControllerFor<TBase>::CanSelectRow(Integer ARowIndex) {
  TqvCustomGridTableView* view = GetTableView();
  // A view decides whether a row can be selected. The base rule applies only when there is no
  // view.
  return view ? view->DoCanSelectRecord(ARowIndex) : TBase::CanSelectRow(ARowIndex);
}

template <class TBase>
Integer TqvGridDataControllerFor<TBase>::GetDefaultActiveRelationIndex() const {
  TqvCustomGridTableView* view = GetTableView();
  return view ? view->GetDefaultActiveDetailIndex() : TBase::GetDefaultActiveRelationIndex();
}

template <class TBase>
Integer TqvGridDataControllerFor<TBase>::GetItemID(TObject* AItem) const {
  auto* item = dynamic_cast<TqvCustomGridTableItem*>(AItem);
  // Anything that is not a table item, nullptr included, gets the ID -1.
  return item ? item->GetID() : -1;
}

template <class TBase>
TqvSummaryItemClass TqvGridDataControllerFor<TBase>::GetSummaryItemClass() const {
  TqvCustomGridTableView* view = GetTableView();
  // The view's class is used only when it is non-null. Otherwise the base class is used, and also
  // when there is no view.
  TqvSummaryItemClass own = view ? view->GetSummaryItemClass() : nullptr;
  return own ? own : TBase::GetSummaryItemClass();
}

template <class TBase>
TqvSummaryItemClass TqvGridDataControllerFor<TBase>::GetSummaryGroupItemLinkClass() const {
  TqvCustomGridTableView* view = GetTableView();
  TqvSummaryItemClass own = view ? view->GetSummaryGroupItemLinkClass() : nullptr;
  return own ? own : TBase::GetSummaryGroupItemLinkClass();
}

template <class TBase>
void TqvGridDataControllerFor<TBase>::ItemValueTypeClassChanged(Integer AItemIndex) {
  // The base handles the change first, then the view, when there is one.
  TBase::ItemValueTypeClassChanged(AItemIndex);
  if (TqvCustomGridTableView* view = GetTableView()) view->ItemValueTypeClassChanged(AItemIndex);
}

template <class TBase>
TObject* TqvGridDataControllerFor<TBase>::GetItem(Integer AIndex) const {
  TqvCustomGridTableView* view = GetTableView();
  return view ? view->GetItem(AIndex) : TBase::GetItem(AIndex);
}

template <class TBase>
String TqvGridDataControllerFor<TBase>::GetItemDisplayName(Integer AItemIndex) const {
  TqvCustomGridTableItem* item = TableItem(AItemIndex);
  // The item's filter caption serves as its display name.
  return item ? item->GetFilterCaption() : TBase::GetItemDisplayName(AItemIndex);
}

template <class TBase>
bool TqvGridDataControllerFor<TBase>::ItemHasOwnDisplayText(Integer AItemIndex) const {
  TqvCustomGridTableItem* item = TableItem(AItemIndex);
  if (!item) return false;
  TqvCustomEditProperties* properties = item->GetActualProperties();
  // An item has its own display text when its properties pass the esoSortingByDisplayText check or
  // it has an OnGetDisplayText handler. A missing item has none.
  return (properties && properties->GetSupportedOperations() >= esoSortingByDisplayText) ||
         static_cast<bool>(item->OnGetDisplayText);
}

template <class TBase>
Integer TqvGridDataControllerFor<TBase>::GetItemValueSource(Integer AItemIndex) const {
  TqvCustomGridTableItem* item = TableItem(AItemIndex);
  TqvCustomEditProperties* properties = item ? item->GetActualProperties() : nullptr;
  // A missing item or missing properties gives evsText.
  return properties ? properties->GetEditValueSource(true) : evsText;
}

template <class TBase>
String TqvGridDataControllerFor<TBase>::GetDisplayText(Integer ARecordIndex, Integer AItemIndex) {
  TqvCustomGridTableView* view = GetTableView();
  if (!view) return TBase::GetDisplayText(ARecordIndex, AItemIndex);
  String text;
  // The properties' text is tried first, and the base text is used only when the properties give
  // none. In both cases the view's GetDisplayText gets the text by reference and has the last
  // word.
  if (!view->GetPropertiesDisplayText(ARecordIndex, AItemIndex, text))
    text = TBase::GetDisplayText(ARecordIndex, AItemIndex);
  view->GetDisplayText(ARecordIndex, AItemIndex, text);
  return text;
}

template <class TBase>
void TqvGridDataControllerFor<TBase>::FocusItemControl(Integer AItemIndex, bool& AHandled) {
  // The base runs first, then the view sees the same AHandled flag.
  TBase::FocusItemControl(AItemIndex, AHandled);
  if (TqvCustomGridTableView* view = GetTableView()) view->FocusItemControl(AItemIndex, AHandled);
}

template <class TBase>
void TqvGridDataControllerFor<TBase>::UpdateEditorsData() {
  TBase::UpdateEditorsData();
  if (TqvCustomGridTableView* view = GetTableView()) view->UpdateEditorsData();
}

template <class TBase>
TObject* TqvGridDataControllerFor<TBase>::CreateDetailLinkObject(TqvCustomDataRelation* ARelation, Integer ARecordIndex) {
  auto* level = dynamic_cast<TqvGridLevel*>(ARelation->GetItem());
  // A link object exists only when the relation's item is a grid level, which clones a detail view
  // for that record. Any other item gives nullptr.
  return level ? level->CreateDetailClone(ARelation, ARecordIndex) : nullptr;
}

template <class TBase>
TqvCustomDataController* TqvGridDataControllerFor<TBase>::GetDetailDataController(TObject* ALinkObject) {
  auto* view = dynamic_cast<TqvCustomGridView*>(ALinkObject);
  // This is the counterpart of CreateDetailLinkObject: a link object that is a view gives its data
  // controller, and anything else gives nullptr.
  return view ? view->GetDataController() : nullptr;
}

template <class TBase>
TqvGridItemDataBindingClass TqvGridDataControllerFor<TBase>::GetItemDataBindingClass() {
  // The same binding class and defaults-provider class are returned for either base.
  return &TqvGridItemDataBinding::StaticClass();
}

template <class TBase>
TqvGridDefaultValuesProviderClass TqvGridDataControllerFor<TBase>::GetItemDefaultValuesProviderClass() {
  return &TqvGridDefaultValuesProvider::StaticClass();
}

template <class TBase>
bool TqvGridDataControllerFor<TBase>::IsFocusedRecordFirst() {
  TqvCustomGridTableView* view = GetTableView();
  // Without a view, both the first-record and the last-record tests answer false.
  return view && view->GetController()->IsFocusedRecordFirst();
}

template <class TBase>
bool TqvGridDataControllerFor<TBase>::IsFocusedRecordLast() {
  TqvCustomGridTableView* view = GetTableView();
  return view && view->GetController()->IsFocusedRecordLast();
}
