// The grid's dataset data controller, its items' dataset binding and their editor defaults.
#include "dataaware/qvGridDBDataDefinitions.h"

#include <algorithm>

#include "dataaware/qvEditDBRegisteredRepositoryItems.h"
#include "grid/qvGridCommon.h"
#include "grid/qvGridDataControllerFor.h"
#include "platform/rtl/Scopes.h"

// Lets a grid table view work over a dataset. The data controller answers the view's questions
// about scrolling, first and last records and buffer size, and in grid mode with a sequenced
// dataset and equal-height records drives the scroll bar by record number. Each grid item gets a
// binding that maps the item's index to a dataset field name, and a default-values provider that
// receives the bound field. Captions, repository items and widths default from that field. The
// binding class is registered at static initialization, and one filter option is stored by name.
QJ_IMPLEMENT_CLASS(TqvGridDBDataController)
QJ_IMPLEMENT_CLASS(TqvGridDBDefaultValuesProvider)
QJ_IMPLEMENT_CLASS(TqvGridItemDBDataBinding)

namespace {
// The only name ReadStoredProperty and WriteStoredProperty handle; any other name is left to the
// caller.
const char* const AutoDataSetFilterPropertyName = "FilterAutoDataSetFilter";

// Registers the binding class during static initialization.
const struct TGridDBDataDefinitionsRegistration {
  TGridDBDataDefinitionsRegistration() { RegisterClass(&TqvGridItemDBDataBinding::StaticClass()); }
} GridDBDataDefinitionsRegistration;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Answers for the view and its layout

template class TqvGridDataControllerFor<TqvDBDataController>;

TqvCustomGridTableController* TqvGridDBDataController::TableController() const {
  TqvCustomGridTableView* view = GetTableView();
  return view ? view->GetController() : nullptr;
}

// A top row kept from the records before (a switch between normal and grid mode, another data
// source) would scroll a new grid-mode window away from the dataset's record.
void TqvGridDBDataController::ResetStructure() {
  TqvCustomGridTableView* view = GetTableView();
  // Skipped while the view is destroying or has no controller.
  if (view && !view->IsDestroying() && view->GetController()) view->GetController()->SetTopRecordIndex(0);
  inherited::ResetStructure();
}

// The dataset does not tell its own link about the values the link writes, so the edited record
// takes them from the dataset here: a post the database refuses leaves them on screen.
void TqvGridDBDataController::UpdateEditorsData() {
  // The alive token tells whether this controller survived the base update; only then is the
  // editing record refreshed from the dataset.
  TAliveToken alive = AliveToken();
  TqvGridDataControllerFor<TqvDBDataController>::UpdateEditorsData();
  if (alive) UpdateEditingRecord();
}

void TqvGridDBDataController::DataSourceChanged() {
  inherited::DataSourceChanged();
  // A new data source may have another owner, so the view's fake component links are rebuilt.
  if (TqvCustomGridTableView* view = GetTableView()) view->UpdateFakeComponentLinks();
}

Integer TqvGridDBDataController::GetDefaultGridModeBufferCount() const {
  TqvCustomGridTableView* view = GetTableView();
  const Integer count = view && view->GetViewInfo() ? view->GetViewInfo()->GetDefaultGridModeBufferCount() : 0;
  // A view count of 0, or no view info, falls back to the base buffer count.
  return count != 0 ? count : inherited::GetDefaultGridModeBufferCount();
}

void TqvGridDBDataController::UpdateScrollBars() {
  inherited::UpdateScrollBars();
  if (TqvCustomGridTableController* controller = TableController()) controller->UpdateScrollBars();
}

bool TqvGridDBDataController::UseRecNoScrollBars() {
  TDataSet* dataSet = GetDataSet();
  TqvCustomGridTableView* view = GetTableView();
  // Record-number scroll bars need grid mode, an active sequenced dataset and equal-height
  // records; otherwise the scroll-bar methods below answer -1 or false.
  return IsGridMode() && dataSet && dataSet->GetActive() && dataSet->IsSequenced() && view &&
         view->IsEqualHeightRecords();
}

// ---------------------------------------------------------------------------------------------
// Hooks of the view

// The table controller's moves scroll pages and records of their own: while one runs for the
// scroll bar, those scrolls are the view's.
bool TqvGridDBDataController::ScrollRecords(bool AForward) {
  // Reentry while a move runs, or no record-number scroll bars, returns false so the caller
  // scrolls by itself; the scope resets the flag afterwards, guarded by the alive token.
  if (FInRecNoScroll || !UseRecNoScrollBars()) return false;
  TValueScope inScroll(FInRecNoScroll, true, AliveToken());
  if (AForward)
    TableController()->GoToNext(false, false);
  else
    TableController()->GoToPrev(false, false);
  return true;
}

bool TqvGridDBDataController::ScrollPage(bool AForward) {
  if (FInRecNoScroll || !UseRecNoScrollBars()) return false;
  TValueScope inScroll(FInRecNoScroll, true, AliveToken());
  if (AForward)
    TableController()->FocusNextPage(false);
  else
    TableController()->FocusPrevPage(false);
  return true;
}

TqvGridItemDataBindingClass TqvGridDBDataController::GetItemDataBindingClass() {
  return &TqvGridItemDBDataBinding::StaticClass();
}

TqvGridDefaultValuesProviderClass TqvGridDBDataController::GetItemDefaultValuesProviderClass() {
  return &TqvGridDBDefaultValuesProvider::StaticClass();
}

bool TqvGridDBDataController::IsFocusedRecordFirst() {
  // In grid mode the dataset's BOF decides; otherwise the table controller answers, false without
  // one.
  if (IsGridMode()) return IsBOF();
  TqvCustomGridTableController* controller = TableController();
  return controller && controller->IsFocusedRecordFirst();
}

bool TqvGridDBDataController::IsFocusedRecordLast() {
  // In grid mode the dataset's EOF decides; otherwise the table controller answers, false without
  // one.
  if (IsGridMode()) return IsEOF();
  TqvCustomGridTableController* controller = TableController();
  return controller && controller->IsFocusedRecordLast();
}

bool TqvGridDBDataController::ReadStoredProperty(const String& AName, Variant& AValue) {
  // False tells the caller the name is not handled here.
  if (AName != AutoDataSetFilterPropertyName) return false;
  AValue = GetDBFilter()->GetAutoDataSetFilter();
  return true;
}

bool TqvGridDBDataController::WriteStoredProperty(const String& AName, const Variant& AValue) {
  if (AName != AutoDataSetFilterPropertyName) return false;
  // The stored value is read as text and converted to a boolean.
  GetDBFilter()->SetAutoDataSetFilter(StringToBoolean(VarToStr(AValue)));
  return true;
}

Integer TqvGridDBDataController::GetScrollBarPos() {
  // RecNo is 1-based and the position 0-based: record 5 gives position 4; -1 means no
  // record-number scroll bar.
  return UseRecNoScrollBars() ? GetDataSetRecNo() - 1 : -1;
}

Integer TqvGridDBDataController::GetScrollBarRecordCount() {
  if (!UseRecNoScrollBars()) return -1;
  // The visible records less one are added to the record count: 100 records with 20 visible give
  // 119.
  return GetDataSetRecordCount() + GetTableView()->GetViewInfo()->GetVisibleRecordCount() - 1;
}

bool TqvGridDBDataController::SetScrollBarPos(Integer APos) {
  if (!UseRecNoScrollBars()) return false;
  // Position 4 moves the dataset to record 5.
  SetDataSetRecNo(APos + 1);
  return true;
}

void TqvGridDBDataController::GetFakeComponentLinks(std::vector<TComponent*>& AList) {
  TDataSource* source = GetDataSource();
  TComponent* sourceOwner = source ? source->Owner() : nullptr;
  TqvCustomGridTableView* view = GetTableView();
  // The data source's owner is added only when it differs from the view's owner, and at most once
  // in AList.
  if (!sourceOwner || (view && sourceOwner == view->Owner())) return;
  if (std::find(AList.begin(), AList.end(), sourceOwner) == AList.end()) AList.push_back(sourceOwner);
}

// ---------------------------------------------------------------------------------------------
// Item binding

bool TqvGridDBDefaultValuesProvider::IsDisplayFormatDefined(bool) {
  auto* binding = dynamic_cast<TqvGridItemDataBinding*>(GetOwner());
  // The owning binding answers; the argument is not used.
  return binding && binding->IsDisplayFormatDefined();
}

TqvGridDBDataController* TqvGridItemDBDataBinding::GetDBDataController() const {
  return dynamic_cast<TqvGridDBDataController*>(GetDataController());
}

TField* TqvGridItemDBDataBinding::GetField() const {
  TqvGridDBDataController* controller = GetDBDataController();
  // The item's index selects its field in the controller; without a dataset controller there is
  // none.
  return controller ? controller->GetItemField(GetItem()->GetIndex()) : nullptr;
}

String TqvGridItemDBDataBinding::GetFieldName() const {
  TqvGridDBDataController* controller = GetDBDataController();
  return controller ? controller->GetItemFieldName(GetItem()->GetIndex()) : String();
}

void TqvGridItemDBDataBinding::SetFieldName(const String& AValue) {
  if (TqvGridDBDataController* controller = GetDBDataController())
    controller->SetItemFieldName(GetItem()->GetIndex(), AValue);
}

void TqvGridItemDBDataBinding::Assign(TPersistent* Source) {
  // The field name is copied first, then the base copies the rest.
  if (auto* source = dynamic_cast<TqvGridItemDBDataBinding*>(Source)) SetFieldName(source->GetFieldName());
  inherited::Assign(Source);
}

void TqvGridItemDBDataBinding::InitDefaultValuesProvider() {
  inherited::InitDefaultValuesProvider();
  // Gives the default-values provider the bound field, which the lookup properties read back
  // through GetBoundField.
  if (auto* provider = dynamic_cast<TqvGridDBDefaultValuesProvider*>(GetDefaultValuesProvider()))
    provider->SetField(GetField());
}

String TqvGridItemDBDataBinding::GetDefaultCaption() {
  TField* field = GetField();
  // The field's display name, or the bare field name when no field is found.
  return field ? field->GetDisplayName() : GetFieldName();
}

TqvEditRepositoryItem* TqvGridItemDBDataBinding::GetDefaultRepositoryItem() {
  // The default repository item is chosen by the bound field.
  return GetDefaultDBEditRepositoryItems()->GetItemByField(GetField());
}

Integer TqvGridItemDBDataBinding::GetDefaultWidth() {
  TField* field = GetField();
  TqvCustomGridTableView* view = GetGridView();
  Integer width = inherited::GetDefaultWidth();
  // With a field and view info, width is the content font's width of "0" times the field's display
  // width, plus 4: a 7-pixel digit and display width 10 give 74, then passed through
  // CheckWidthValue.
  if (field && view && view->GetViewInfo()) {
    TqvViewParams params;
    GetItem()->GetStyles()->GetContentParams(nullptr, params);
    TqvCanvas* canvas = view->GetViewInfo()->GetCanvas();
    if (params.Font) canvas->SetFont(params.Font);
    width = canvas->TextWidth("0") * field->GetDisplayWidth() + 4;
  }
  return GetItem()->CheckWidthValue(width);
}
