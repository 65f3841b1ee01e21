// The grid's dataset data controller, its items' dataset binding and their editor defaults.
#include "dataaware/qvGridDBDataDefinitions.h"

#include <algorithm>

#include "dataaware/qvEditDBRegisteredRepositoryItems.h"
#include "grid/qvGridCommon.h"
#include "grid/qvGridLevel.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvGridDBDataController)
QJ_IMPLEMENT_CLASS(TqvGridDBDefaultValuesProvider)
QJ_IMPLEMENT_CLASS(TqvGridItemDBDataBinding)

namespace {
const char* const AutoDataSetFilterPropertyName = "FilterAutoDataSetFilter";

const struct TGridDBDataDefinitionsRegistration {
  TGridDBDataDefinitionsRegistration() { RegisterClass(&TqvGridItemDBDataBinding::StaticClass()); }
} GridDBDataDefinitionsRegistration;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Answers for the view

TqvCustomGridTableView* TqvGridDBDataController::GetTableView() const {
  return dynamic_cast<TqvCustomGridTableView*>(GetOwnerComponent());
}

TqvCustomGridView* TqvGridDBDataController::GetGridView() { return GetTableView(); }

TqvCustomGridTableItem* TqvGridDBDataController::TableItem(Integer AItemIndex) const {
  return dynamic_cast<TqvCustomGridTableItem*>(GetItem(AItemIndex));
}

TqvCustomGridTableController* TqvGridDBDataController::TableController() const {
  TqvCustomGridTableView* view = GetTableView();
  return view ? view->GetController() : nullptr;
}

bool TqvGridDBDataController::CanSelectRow(Integer ARowIndex) {
  TqvCustomGridTableView* view = GetTableView();
  return view ? view->DoCanSelectRecord(ARowIndex) : inherited::CanSelectRow(ARowIndex);
}

Integer TqvGridDBDataController::GetDefaultActiveRelationIndex() const {
  TqvCustomGridTableView* view = GetTableView();
  return view ? view->GetDefaultActiveDetailIndex() : inherited::GetDefaultActiveRelationIndex();
}

Integer TqvGridDBDataController::GetItemID(TObject* AItem) const {
  auto* item = dynamic_cast<TqvCustomGridTableItem*>(AItem);
  return item ? item->GetID() : -1;
}

TqvSummaryItemClass TqvGridDBDataController::GetSummaryItemClass() const {
  TqvCustomGridTableView* view = GetTableView();
  TqvSummaryItemClass own = view ? view->GetSummaryItemClass() : nullptr;
  return own ? own : inherited::GetSummaryItemClass();
}

TqvSummaryItemClass TqvGridDBDataController::GetSummaryGroupItemLinkClass() const {
  TqvCustomGridTableView* view = GetTableView();
  TqvSummaryItemClass own = view ? view->GetSummaryGroupItemLinkClass() : nullptr;
  return own ? own : inherited::GetSummaryGroupItemLinkClass();
}

void TqvGridDBDataController::ItemValueTypeClassChanged(Integer AItemIndex) {
  inherited::ItemValueTypeClassChanged(AItemIndex);
  if (TqvCustomGridTableView* view = GetTableView()) view->ItemValueTypeClassChanged(AItemIndex);
}

TObject* TqvGridDBDataController::GetItem(Integer AIndex) const {
  TqvCustomGridTableView* view = GetTableView();
  return view ? view->GetItem(AIndex) : inherited::GetItem(AIndex);
}

String TqvGridDBDataController::GetDisplayText(Integer ARecordIndex, Integer AItemIndex) {
  TqvCustomGridTableView* view = GetTableView();
  if (!view) return inherited::GetDisplayText(ARecordIndex, AItemIndex);
  String text;
  if (!view->GetPropertiesDisplayText(ARecordIndex, AItemIndex, text))
    text = inherited::GetDisplayText(ARecordIndex, AItemIndex);
  view->GetDisplayText(ARecordIndex, AItemIndex, text);
  return text;
}

void TqvGridDBDataController::FocusItemControl(Integer AItemIndex, bool& AHandled) {
  inherited::FocusItemControl(AItemIndex, AHandled);
  if (TqvCustomGridTableView* view = GetTableView()) view->FocusItemControl(AItemIndex, AHandled);
}

Integer TqvGridDBDataController::GetItemValueSource(Integer AItemIndex) const {
  TqvCustomGridTableView* view = GetTableView();
  return view ? view->GetItemValueSource(AItemIndex) : inherited::GetItemValueSource(AItemIndex);
}

// The dataset does not tell its own link about the values the link writes, so the edited record
// takes them from the dataset here: a post the database refuses leaves them on screen.
void TqvGridDBDataController::UpdateEditorsData() {
  inherited::UpdateEditorsData();
  TqvCustomGridTableView* view = GetTableView();
  if (!view) return;
  TAliveToken alive = AliveToken();
  view->UpdateEditorsData();
  if (alive) UpdateEditingRecord();
}

TObject* TqvGridDBDataController::CreateDetailLinkObject(TqvCustomDataRelation* ARelation, Integer ARecordIndex) {
  auto* level = dynamic_cast<TqvGridLevel*>(ARelation->GetItem());
  return level ? level->CreateDetailClone(ARelation, ARecordIndex) : nullptr;
}

TqvCustomDataController* TqvGridDBDataController::GetDetailDataController(TObject* ALinkObject) {
  auto* view = dynamic_cast<TqvCustomGridView*>(ALinkObject);
  return view ? view->GetDataController() : nullptr;
}

String TqvGridDBDataController::GetItemDisplayName(Integer AItemIndex) const {
  TqvCustomGridTableItem* item = TableItem(AItemIndex);
  return item ? item->GetFilterCaption() : inherited::GetItemDisplayName(AItemIndex);
}

bool TqvGridDBDataController::ItemHasOwnDisplayText(Integer AItemIndex) const {
  TqvCustomGridTableView* view = GetTableView();
  return view && view->IsItemSortByDisplayText(AItemIndex);
}

void TqvGridDBDataController::DataSourceChanged() {
  inherited::DataSourceChanged();
  if (TqvCustomGridTableView* view = GetTableView()) view->UpdateFakeComponentLinks();
}

Integer TqvGridDBDataController::GetDefaultGridModeBufferCount() const {
  TqvCustomGridTableView* view = GetTableView();
  const Integer count = view && view->GetViewInfo() ? view->GetViewInfo()->GetDefaultGridModeBufferCount() : 0;
  return count != 0 ? count : inherited::GetDefaultGridModeBufferCount();
}

void TqvGridDBDataController::UpdateScrollBars() {
  inherited::UpdateScrollBars();
  if (TqvCustomGridTableController* controller = TableController()) controller->UpdateScrollBars();
}

bool TqvGridDBDataController::UseRecNoScrollBars() {
  TDataSet* dataSet = GetDataSet();
  TqvCustomGridTableView* view = GetTableView();
  return IsGridMode() && dataSet && dataSet->GetActive() && dataSet->IsSequenced() && view &&
         view->IsEqualHeightRecords();
}

// ---------------------------------------------------------------------------------------------
// Hooks of the view

// The table controller's moves scroll pages and records of their own: while one runs for the
// scroll bar, those scrolls are the view's.
bool TqvGridDBDataController::ScrollRecords(bool AForward) {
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
  if (IsGridMode()) return IsBOF();
  TqvCustomGridTableController* controller = TableController();
  return controller && controller->IsFocusedRecordFirst();
}

bool TqvGridDBDataController::IsFocusedRecordLast() {
  if (IsGridMode()) return IsEOF();
  TqvCustomGridTableController* controller = TableController();
  return controller && controller->IsFocusedRecordLast();
}

bool TqvGridDBDataController::ReadStoredProperty(const String& AName, Variant& AValue) {
  if (AName != AutoDataSetFilterPropertyName) return false;
  AValue = GetDBFilter()->GetAutoDataSetFilter();
  return true;
}

bool TqvGridDBDataController::WriteStoredProperty(const String& AName, const Variant& AValue) {
  if (AName != AutoDataSetFilterPropertyName) return false;
  GetDBFilter()->SetAutoDataSetFilter(StringToBoolean(VarToStr(AValue)));
  return true;
}

Integer TqvGridDBDataController::GetScrollBarPos() {
  return UseRecNoScrollBars() ? GetDataSetRecNo() - 1 : -1;
}

Integer TqvGridDBDataController::GetScrollBarRecordCount() {
  if (!UseRecNoScrollBars()) return -1;
  return GetDataSetRecordCount() + GetTableView()->GetViewInfo()->GetVisibleRecordCount() - 1;
}

bool TqvGridDBDataController::SetScrollBarPos(Integer APos) {
  if (!UseRecNoScrollBars()) return false;
  SetDataSetRecNo(APos + 1);
  return true;
}

void TqvGridDBDataController::GetFakeComponentLinks(std::vector<TComponent*>& AList) {
  TDataSource* source = GetDataSource();
  TComponent* sourceOwner = source ? source->Owner() : nullptr;
  TqvCustomGridTableView* view = GetTableView();
  if (!sourceOwner || (view && sourceOwner == view->Owner())) return;
  if (std::find(AList.begin(), AList.end(), sourceOwner) == AList.end()) AList.push_back(sourceOwner);
}

// ---------------------------------------------------------------------------------------------
// Item binding

bool TqvGridDBDefaultValuesProvider::IsDisplayFormatDefined(bool) {
  auto* binding = dynamic_cast<TqvGridItemDataBinding*>(GetOwner());
  return binding && binding->IsDisplayFormatDefined();
}

TqvGridDBDataController* TqvGridItemDBDataBinding::GetDBDataController() const {
  return dynamic_cast<TqvGridDBDataController*>(GetDataController());
}

TField* TqvGridItemDBDataBinding::GetField() const {
  TqvGridDBDataController* controller = GetDBDataController();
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
  if (auto* source = dynamic_cast<TqvGridItemDBDataBinding*>(Source)) SetFieldName(source->GetFieldName());
  inherited::Assign(Source);
}

void TqvGridItemDBDataBinding::InitDefaultValuesProvider() {
  inherited::InitDefaultValuesProvider();
  if (auto* provider = dynamic_cast<TqvGridDBDefaultValuesProvider*>(GetDefaultValuesProvider()))
    provider->SetField(GetField());
}

String TqvGridItemDBDataBinding::GetDefaultCaption() {
  TField* field = GetField();
  return field ? field->GetDisplayName() : GetFieldName();
}

TqvEditRepositoryItem* TqvGridItemDBDataBinding::GetDefaultRepositoryItem() {
  return GetDefaultDBEditRepositoryItems()->GetItemByField(GetField());
}

Integer TqvGridItemDBDataBinding::GetDefaultWidth() {
  TField* field = GetField();
  TqvCustomGridTableView* view = GetGridView();
  Integer width = inherited::GetDefaultWidth();
  if (field && view && view->GetViewInfo()) {
    TqvViewParams params;
    GetItem()->GetStyles()->GetContentParams(nullptr, params);
    TqvCanvas* canvas = view->GetViewInfo()->GetCanvas();
    if (params.Font) canvas->SetFont(params.Font);
    width = canvas->TextWidth("0") * field->GetDisplayWidth() + 4;
  }
  return GetItem()->CheckWidthValue(width);
}
