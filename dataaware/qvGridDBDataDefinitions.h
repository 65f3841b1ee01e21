// The grid's dataset data controller and the dataset binding of its items: a table view whose
// rows come from a dataset talks to a TqvGridDBDataController through the same hooks as to the
// grid's in-memory controller, and each item names its field through a TqvGridItemDBDataBinding
// whose caption, width and editor default to the field's.
#pragma once

#include "dataaware/qvDBData.h"
#include "dataaware/qvDBEdit.h"
#include "grid/qvGridCustomTableView.h"

// A dataset data controller owned by a table view: it asks the view about items, texts,
// selection and details as the grid's own controller does. In grid mode over a sequenced dataset
// with equally high records the vertical scroll bar follows the dataset's record number.
class TqvGridDBDataController : public TqvGridDataControllerFor<TqvDBDataController> {
  QJ_CLASS(TqvGridDBDataController, TqvDBDataController)
 public:
  using TqvGridDataControllerFor<TqvDBDataController>::TqvGridDataControllerFor;

  // In slot order.
  // The view starts again at its first row.
  void ResetStructure() override;
  // The open cell editor's value goes to the dataset, and the edited record shows it.
  void UpdateEditorsData() override;
  void DataSourceChanged() override;
  // What the view's layout can show at once, else 100.
  Integer GetDefaultGridModeBufferCount() const override;
  void UpdateScrollBars() override;
  // Grid mode, a sequenced dataset and equally high records.
  virtual bool UseRecNoScrollBars();

  // IqvGridDataControllerHooks
  void AdjustGridModeBufferCount() override { UpdateGridModeBufferCount(); }
  // By record number: the table controller moves the focus by a record or a page (the scrolls
  // that move makes are the view's own).
  bool ScrollRecords(bool AForward) override;
  bool ScrollPage(bool AForward) override;
  TqvGridItemDataBindingClass GetItemDataBindingClass() override;
  TqvGridDefaultValuesProviderClass GetItemDefaultValuesProviderClass() override;
  // In grid mode the dataset's beginning and end.
  bool IsFocusedRecordFirst() override;
  bool IsFocusedRecordLast() override;
  // "FilterAutoDataSetFilter": the filter's AutoDataSetFilter.
  bool ReadStoredProperty(const String& AName, Variant& AValue) override;
  // By record number: RecNo - 1 and RecordCount plus a page less one; else -1.
  Integer GetScrollBarPos() override;
  Integer GetScrollBarRecordCount() override;
  // "FilterAutoDataSetFilter" from Boolean text; other text raises EPropertyConvertError and
  // keeps the filter.
  bool WriteStoredProperty(const String& AName, const Variant& AValue) override;
  // By record number: the dataset goes to record APos + 1.
  bool SetScrollBarPos(Integer APos) override;

  // IqvGridDataControllerViewLink: the owner of the data source when it is not the view's.
  void GetFakeComponentLinks(std::vector<TComponent*>& AList) override;

 private:
  TqvCustomGridTableController* TableController() const;

  bool FInRecNoScroll = false;
};

extern template class TqvGridDataControllerFor<TqvDBDataController>;

// Editor defaults from the item's field; its display format test is the binding's.
class TqvGridDBDefaultValuesProvider : public TqvCustomDBEditDefaultValuesProvider {
  QJ_CLASS(TqvGridDBDefaultValuesProvider, TqvCustomDBEditDefaultValuesProvider)
 public:
  explicit TqvGridDBDefaultValuesProvider(TPersistent* AOwner) : TqvCustomDBEditDefaultValuesProvider(AOwner) {}
  bool IsDisplayFormatDefined(bool AIsEditing) override;
};

// Binds a table item to a dataset field by name. The name is kept by the data controller, so it
// follows the item's place there.
class TqvGridItemDBDataBinding : public TqvGridItemDataBinding {
  QJ_CLASS(TqvGridItemDBDataBinding, TqvGridItemDataBinding)
 public:
  explicit TqvGridItemDBDataBinding(TqvCustomGridTableItem* AItem) : TqvGridItemDataBinding(AItem) {}

  // In slot order.
  // The field name of another dataset binding, then the base.
  void Assign(TPersistent* Source) override;
  // The default values provider follows the item's field.
  void InitDefaultValuesProvider() override;
  // The field's DisplayName, else the field name.
  String GetDefaultCaption() override;
  // The default editor of the field's type.
  TqvEditRepositoryItem* GetDefaultRepositoryItem() override;
  // DisplayWidth times the width of "0" in the item's content font, plus 4; 64 without a field.
  Integer GetDefaultWidth() override;

  // The dataset field; nullptr when the dataset is closed or has no field of that name.
  TField* GetField() const;
  String GetFieldName() const;
  void SetFieldName(const String& AValue);
  TqvGridDBDataController* GetDBDataController() const;
};
