// The table view: its option objects, the overrides of the custom table view, the columns'
// access and the events; its registration as the "Table" view kind.
#include "grid/qvGrid.h"
#include "grid/qvGridTableSummary.h"
#include "platform/rtl/Scopes.h"

// None of the numbered lines below may be moved above this one.
QJ_IMPLEMENT_CLASS(TqvGridTableController)
QJ_IMPLEMENT_CLASS(TqvGridTablePainter)
QJ_IMPLEMENT_CLASS(TqvGridTableView)

namespace {
// GetStoredProperties adds these two names ahead of the inherited ones. Get/SetStoredPropertyValue
// answer exactly these names and pass any other name on to the inherited view.
const char* const TableViewStoredPropertyNames[] = {"GroupByBox", "NewItemRow"};

// A file-scope object. Its constructor runs during static initialization: it registers the table
// view class under "Table" and hands the column and style sheet classes to RegisterClass.
const struct TTableViewRegistration {
  TTableViewRegistration() {
    GetRegisteredGridViews()->Register(&TqvGridTableView::StaticClass(), "Table");
    RegisterClass(&TqvGridColumn::StaticClass());
    RegisterClass(&TqvGridTableViewStyleSheet::StaticClass());
  }
  // Only the view class is unregistered at static destruction; the column and style sheet classes
  // stay registered.
  ~TTableViewRegistration() { GetRegisteredGridViews()->Unregister(&TqvGridTableView::StaticClass()); }
} TableViewRegistration;
}  // namespace

TqvGridTableView::~TqvGridTableView() = default;

// ---------------------------------------------------------------------------------------------
// Options and handlers

void TqvGridTableView::CreateOptions() {
  // The inherited options come first. The preview is then made through GetPreviewClass, so a
  // subclass can name its own preview class. The static_cast assumes that class derives from
  // TqvGridPreview.
  inherited::CreateOptions();
  FPreview.reset(static_cast<TqvGridPreview*>(GetPreviewClass()->Create(this)));
}

// The reverse of CreateOptions: the preview goes before the inherited options.
void TqvGridTableView::DestroyOptions() {
  FPreview.reset();
  inherited::DestroyOptions();
}

// Each getter names the table's class for one option object. The typed getters below static_cast
// the inherited objects to these classes, so both sets must name the same classes.
TqvCustomGridOptionsClass TqvGridTableView::GetBackgroundBitmapsClass() const {
  return &TqvGridTableBackgroundBitmaps::StaticClass();
}
TqvCustomGridOptionsClass TqvGridTableView::GetOptionsBehaviorClass() const {
  return &TqvGridTableOptionsBehavior::StaticClass();
}
TqvCustomGridOptionsClass TqvGridTableView::GetOptionsCustomizeClass() const {
  return &TqvGridTableOptionsCustomize::StaticClass();
}
TqvCustomGridOptionsClass TqvGridTableView::GetOptionsViewClass() const {
  return &TqvGridTableOptionsView::StaticClass();
}
TqvCustomStylesClass TqvGridTableView::GetStylesClass() const { return &TqvGridTableViewStyles::StaticClass(); }

// An unchecked cast. It holds only while GetControllerClass, GetViewDataClass and GetViewInfoClass
// name the table's classes.
TqvGridTableController* TqvGridTableView::GetController() const {
  return static_cast<TqvGridTableController*>(inherited::GetController());
}
TqvGridViewData* TqvGridTableView::GetViewData() const {
  return static_cast<TqvGridViewData*>(inherited::GetViewData());
}
TqvGridTableViewInfo* TqvGridTableView::GetViewInfo() const {
  return static_cast<TqvGridTableViewInfo*>(inherited::GetViewInfo());
}
TqvGridTableOptionsView* TqvGridTableView::GetOptionsView() const {
  return static_cast<TqvGridTableOptionsView*>(inherited::GetOptionsView());
}
TqvGridTableOptionsCustomize* TqvGridTableView::GetOptionsCustomize() const {
  return static_cast<TqvGridTableOptionsCustomize*>(inherited::GetOptionsCustomize());
}
TqvGridTableOptionsBehavior* TqvGridTableView::GetOptionsBehavior() const {
  return static_cast<TqvGridTableOptionsBehavior*>(inherited::GetOptionsBehavior());
}
TqvGridTableViewStyles* TqvGridTableView::GetStyles() const {
  return static_cast<TqvGridTableViewStyles*>(inherited::GetStyles());
}
TqvGridTableBackgroundBitmaps* TqvGridTableView::GetBackgroundBitmaps() const {
  return static_cast<TqvGridTableBackgroundBitmaps*>(inherited::GetBackgroundBitmaps());
}

// dynamic_cast gives nullptr for a source of another view kind; such a source passes only through
// the inherited assignment. The handlers are copied as std::function values, so afterwards both
// views call the same targets.
void TqvGridTableView::AssignSettings(TqvCustomGridView* ASource) {
  auto* source = dynamic_cast<TqvGridTableView*>(ASource);
  if (source) {
    GetOptionsCustomize()->Assign(source->GetOptionsCustomize());
    OnColumnHeaderClick = source->OnColumnHeaderClick;
    OnColumnPosChanged = source->OnColumnPosChanged;
    OnColumnSizeChanged = source->OnColumnSizeChanged;
    OnCustomDrawColumnHeader = source->OnCustomDrawColumnHeader;
    OnCustomDrawFooterCell = source->OnCustomDrawFooterCell;
    OnCustomDrawGroupCell = source->OnCustomDrawGroupCell;
    OnCustomDrawIndicatorCell = source->OnCustomDrawIndicatorCell;
    OnCustomDrawPartBackground = source->OnCustomDrawPartBackground;
    OnCustomization = source->OnCustomization;
    OnLeftPosChanged = source->OnLeftPosChanged;
  }
  inherited::AssignSettings(ASource);
  // The same check applies here: the preview is assigned only from a table view.
  if (source) FPreview->Assign(source->FPreview.get());
}

// ---------------------------------------------------------------------------------------------
// Overrides of the custom table view

TqvSummaryItemClass TqvGridTableView::GetSummaryItemClass() const { return &TqvGridTableSummaryItem::StaticClass(); }

TqvSummaryItemClass TqvGridTableView::GetSummaryGroupItemLinkClass() const {
  return &TqvGridTableSummaryGroupItemLink::StaticClass();
}

// A view with visible detail levels never offsets, whatever the base answers.
bool TqvGridTableView::CanOffset(Integer ARecordCountDelta) {
  return inherited::CanOffset(ARecordCountDelta) && !HasVisibleDetailLevels();
}

bool TqvGridTableView::CanOffsetHorz() {
  TqvCustomGrid* grid = GetGrid();
  // Without a grid the answer is true; with a grid it is true only while the grid's update is not
  // locked.
  return !grid || !grid->IsUpdateLocked();
}

bool TqvGridTableView::NeedsSizeChangeOnResize() {
  // Any one of these makes a resize a size change, on top of what the base asks for.
  return inherited::NeedsSizeChangeOnResize() || GetOptionsView()->GetColumnAutoWidth() || FPreview->IsActive() ||
         HasVisibleDetailLevels();
}

bool TqvGridTableView::IsEqualHeightRecords() {
  TqvGridTableViewInfo* viewInfo = GetViewInfo();
  // Before a layout exists (no view info or rows view info), the rows count as having no last
  // horizontal grid line.
  const bool lastLine = viewInfo && viewInfo->GetRowsViewInfo() && viewInfo->GetRowsViewInfo()->HasLastHorzGridLine(nullptr);
  // Rows count as equally high only when the base agrees, with no last grid line, no grouped
  // column and no visible detail level. The preview counts as soon as it is visible, even without
  // a column, unlike NeedsSizeChangeOnResize, which asks IsActive.
  return inherited::IsEqualHeightRecords() && !lastLine && !FPreview->GetVisible() &&
         GetGroupedColumnCount() == 0 && !HasVisibleDetailLevels();
}

void TqvGridTableView::LookAndFeelChanged() {
  inherited::LookAndFeelChanged();
  // The inherited work runs first, so the refilled customization form sees the state after the
  // change. The same holds for RemoveItem and ItemVisibilityChanged.
  RefreshCustomizationForm();
}

void TqvGridTableView::RemoveItem(TqvCustomGridTableItem* AItem) {
  inherited::RemoveItem(AItem);
  RefreshCustomizationForm();
}

void TqvGridTableView::ItemVisibilityChanged(TqvCustomGridTableItem* AItem, bool AVisible) {
  inherited::ItemVisibilityChanged(AItem, AVisible);
  RefreshCustomizationForm();
}

// ---------------------------------------------------------------------------------------------
// Stored layout: "GroupByBox" and "NewItemRow" before the inherited properties

bool TqvGridTableView::GetStoredProperties(TStrings* AProperties) {
  // The result is the inherited call's answer.
  for (const char* name : TableViewStoredPropertyNames) AProperties->Add(name);
  return inherited::GetStoredProperties(AProperties);
}

void TqvGridTableView::GetStoredPropertyValue(const String& AName, Variant& AValue) {
  if (AName == "GroupByBox")
    AValue = GetOptionsView()->GetGroupByBox();
  else if (AName == "NewItemRow")
    AValue = GetOptionsView()->GetNewItemRow();
  else
    inherited::GetStoredPropertyValue(AName, AValue);
}

void TqvGridTableView::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AName == "GroupByBox")
    GetOptionsView()->SetGroupByBox(StoredBoolean(AName, AValue));
  else if (AName == "NewItemRow")
    GetOptionsView()->SetNewItemRow(StoredBoolean(AName, AValue));
  else
    inherited::SetStoredPropertyValue(AName, AValue);
}

// ---------------------------------------------------------------------------------------------
// Columns

Integer TqvGridTableView::GetGroupedColumnCount() const {
  // The count comes from the data controller's groups, not from the columns.
  return GetDataController()->GetGroups()->GetGroupingItemCount();
}

TqvGridColumn* TqvGridTableView::GetGroupedColumn(Integer AIndex) const {
  // For example, with 2 grouped columns, AIndex 2 or -1 gives nullptr.
  if (AIndex < 0 || AIndex >= GetGroupedColumnCount()) return nullptr;
  const Integer itemIndex = GetDataController()->GetGroups()->GetItemIndexByLevel(AIndex);
  // A grouping level whose item index falls outside the columns also gives nullptr.
  return itemIndex >= 0 && itemIndex < GetColumnCount() ? GetColumn(itemIndex) : nullptr;
}

void TqvGridTableView::RefreshCustomizationForm() {
  // Without a controller (before the handlers exist, or after they are gone) nothing happens.
  if (TqvGridTableController* controller = GetController()) controller->RefreshCustomizationForm();
}

// ---------------------------------------------------------------------------------------------
// Events

void TqvGridTableView::DoColumnHeaderClick(TqvGridColumn* AColumn) {
  // Each Do* method fires its event only when a handler is assigned. In the custom draw events
  // ADone goes to the handler by reference, so the handler can report that it drew the item.
  if (OnColumnHeaderClick) OnColumnHeaderClick(this, AColumn);
}

void TqvGridTableView::DoColumnPosChanged(TqvGridColumn* AColumn) {
  if (OnColumnPosChanged) OnColumnPosChanged(this, AColumn);
}

void TqvGridTableView::DoColumnSizeChanged(TqvGridColumn* AColumn) {
  if (OnColumnSizeChanged) OnColumnSizeChanged(this, AColumn);
}

void TqvGridTableView::DoCustomDrawColumnHeader(TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo, bool& ADone) {
  if (OnCustomDrawColumnHeader) OnCustomDrawColumnHeader(this, ACanvas, AViewInfo, ADone);
}

void TqvGridTableView::DoCustomDrawFooterCell(TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo, bool& ADone) {
  if (OnCustomDrawFooterCell) OnCustomDrawFooterCell(this, ACanvas, AViewInfo, ADone);
}

void TqvGridTableView::DoCustomDrawGroupCell(TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo, bool& ADone) {
  if (OnCustomDrawGroupCell) OnCustomDrawGroupCell(this, ACanvas, AViewInfo, ADone);
}

void TqvGridTableView::DoCustomDrawIndicatorCell(TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo,
                                                 bool& ADone) {
  if (OnCustomDrawIndicatorCell) OnCustomDrawIndicatorCell(this, ACanvas, AViewInfo, ADone);
}

void TqvGridTableView::DoCustomDrawPartBackground(TqvCanvas* ACanvas, TObject* AViewInfo, bool& ADone) {
  if (OnCustomDrawPartBackground) OnCustomDrawPartBackground(this, ACanvas, AViewInfo, ADone);
}

void TqvGridTableView::DoCustomization() {
  if (OnCustomization) OnCustomization(this);
}

void TqvGridTableView::DoLeftPosChanged() {
  if (OnLeftPosChanged) OnLeftPosChanged(this);
}
