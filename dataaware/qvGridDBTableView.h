// The "DB Table" view kind: a table view whose rows come from a dataset. Its columns name their
// dataset fields, its summary items name their columns, and its data controller is the grid's
// dataset data controller (dataaware/qvGridDBDataDefinitions.h).
#pragma once

#include "dataaware/qvGridDBDataDefinitions.h"
#include "grid/qvGridTableView.h"

class TqvGridDBTableView;

// A column bound to a dataset field by name; the stored layout keeps the name as "FieldName".
class TqvGridDBColumn : public TqvGridColumn {
  QJ_CLASS(TqvGridDBColumn, TqvGridColumn)
 public:
  using TqvGridColumn::TqvGridColumn;

  // In slot order: the base's names and "FieldName".
  bool GetStoredProperties(TStrings* AProperties) override;
  void GetStoredPropertyValue(const String& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;

  TqvGridItemDBDataBinding* GetDataBinding() const;
  // Copies AValue's settings.
  void SetDataBinding(TqvGridItemDBDataBinding* AValue) { GetDataBinding()->Assign(AValue); }
};

// A summary item of a dataset view: it names a dataset field or a column, and the stored layout
// keeps the column by its component name as "Column".
class TqvGridDBTableSummaryItem : public TqvDBDataSummaryItem, public IqvStoredLayoutObject {
  QJ_CLASS(TqvGridDBTableSummaryItem, TqvDBDataSummaryItem)
 public:
  explicit TqvGridDBTableSummaryItem(TCollection* ACollection) : TqvDBDataSummaryItem(ACollection) {}

  // The linked item when it is a dataset column, else nullptr. FieldName does not change it.
  TqvGridDBColumn* GetColumn() const;
  void SetColumn(TqvGridDBColumn* AValue) { SetItemLink(AValue); }

  String GetObjectName() override { return String(); }
  // "Column".
  bool GetProperties(TStrings* AProperties) override;
  void GetPropertyValue(const String& AName, Variant& AValue) override;
  // The view's dataset column of that name; a name no dataset column has (an unknown name, or
  // another kind of item) reads as no column.
  void SetPropertyValue(const String& AName, const Variant& AValue) override;
};

class TqvGridDBTableView : public TqvGridTableView {
  QJ_CLASS(TqvGridDBTableView, TqvGridTableView)
 public:
  using TqvGridTableView::TqvGridTableView;

  // TqvGridDBTableSummaryItem.
  TqvSummaryItemClass GetSummaryItemClass() const override;

  TqvGridDBDataController* GetDataController() const;
  TqvGridDBColumn* CreateColumn() { return static_cast<TqvGridDBColumn*>(CreateItem()); }
  TqvGridDBColumn* GetColumn(Integer AIndex) const { return static_cast<TqvGridDBColumn*>(GetItem(AIndex)); }

 protected:
  TqvCustomDataControllerClass GetDataControllerClass() const override;
  TqvCustomGridTableItemClass GetItemClass() const override { return &TqvGridDBColumn::StaticClass(); }
};
