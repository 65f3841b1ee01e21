// The "DB Table" view kind: its columns, its summary items and its registration.
#include "dataaware/qvGridDBTableView.h"

QJ_IMPLEMENT_CLASS(TqvGridDBColumn)
QJ_IMPLEMENT_CLASS(TqvGridDBTableSummaryItem)
QJ_IMPLEMENT_CLASS(TqvGridDBTableView)

namespace {
// The stored layout keeps a column's field name under this name; GetStoredProperties lists it, and
// the value getter and setter answer to it.
const char* const FieldNamePropertyName = "FieldName";
const char* const SummaryItemColumnPropertyName = "Column";

// A static object whose constructor registers the view class under "DB Table" and registers the
// column class; its destructor unregisters the view class when static objects are destroyed.
const struct TDBTableViewRegistration {
  TDBTableViewRegistration() {
    GetRegisteredGridViews()->Register(&TqvGridDBTableView::StaticClass(), "DB Table");
    RegisterClass(&TqvGridDBColumn::StaticClass());
  }
  ~TDBTableViewRegistration() { GetRegisteredGridViews()->Unregister(&TqvGridDBTableView::StaticClass()); }
} DBTableViewRegistration;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Columns

TqvGridItemDBDataBinding* TqvGridDBColumn::GetDataBinding() const {
  return static_cast<TqvGridItemDBDataBinding*>(inherited::GetDataBinding());
}

// Adds "FieldName" after the base's names, so the base's names are stored first.
bool TqvGridDBColumn::GetStoredProperties(TStrings* AProperties) {
  inherited::GetStoredProperties(AProperties);
  AProperties->Add(FieldNamePropertyName);
  return true;
}

void TqvGridDBColumn::GetStoredPropertyValue(const String& AName, Variant& AValue) {
  if (AName == FieldNamePropertyName)
    AValue = GetDataBinding()->GetFieldName();
  else
    inherited::GetStoredPropertyValue(AName, AValue);
}

// The field name lives in the data binding, which takes the stored value as text through VarToStr;
// any other name goes to the base.
void TqvGridDBColumn::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AName == FieldNamePropertyName)
    GetDataBinding()->SetFieldName(VarToStr(AValue));
  else
    inherited::SetStoredPropertyValue(AName, AValue);
}

// ---------------------------------------------------------------------------------------------
// Summary items

TqvGridDBColumn* TqvGridDBTableSummaryItem::GetColumn() const { return dynamic_cast<TqvGridDBColumn*>(GetItemLink()); }

bool TqvGridDBTableSummaryItem::GetProperties(TStrings* AProperties) {
  AProperties->Add(SummaryItemColumnPropertyName);
  return true;
}

// Any other name leaves AValue as it was; an item with no linked dataset column reads as an empty
// string.
void TqvGridDBTableSummaryItem::GetPropertyValue(const String& AName, Variant& AValue) {
  if (AName != SummaryItemColumnPropertyName) return;
  TqvGridDBColumn* column = GetColumn();
  AValue = column ? column->GetName() : String();
}

void TqvGridDBTableSummaryItem::SetPropertyValue(const String& AName, const Variant& AValue) {
  if (AName != SummaryItemColumnPropertyName) return;
  // The stored name is looked up in the view of the item's own data controller; if that controller
  // is not a dataset controller or has no view, the link is cleared.
  auto* controller = dynamic_cast<TqvGridDBDataController*>(GetDataController());
  TqvCustomGridTableView* view = controller ? controller->GetTableView() : nullptr;
  SetColumn(view ? dynamic_cast<TqvGridDBColumn*>(view->FindItemByName(VarToStr(AValue))) : nullptr);
}

// ---------------------------------------------------------------------------------------------
// View

TqvSummaryItemClass TqvGridDBTableView::GetSummaryItemClass() const {
  return &TqvGridDBTableSummaryItem::StaticClass();
}

TqvGridDBDataController* TqvGridDBTableView::GetDataController() const {
  return static_cast<TqvGridDBDataController*>(inherited::GetDataController());
}

TqvCustomDataControllerClass TqvGridDBTableView::GetDataControllerClass() const {
  return &TqvGridDBDataController::StaticClass();
}
