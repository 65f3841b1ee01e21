// Rows of the table view: data, new item, master and group rows, and the view data that
// chooses them.
#include "core/qvDataSummary.h"
#include "grid/qvGridLevel.h"
#include "grid/qvGridTableView.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvCustomGridRow)
QJ_IMPLEMENT_CLASS(TqvGridDataRow)
QJ_IMPLEMENT_CLASS(TqvGridNewItemRow)
QJ_IMPLEMENT_CLASS(TqvGridMasterDataRow)
QJ_IMPLEMENT_CLASS(TqvGridGroupRow)
QJ_IMPLEMENT_CLASS(TqvGridViewData)

namespace {
// A level below the number of grouping items is a grouping level; with two grouped columns, levels
// 0 and 1 give true and level 2 gives false.
bool IsGroupingLevel(TqvCustomDataController* ADataController, Integer ALevel) {
  return ALevel < ADataController->GetGroups()->GetGroupingItemCount();
}
}  // namespace

// The cast is unchecked, so a row must belong to a TqvGridTableView.
TqvGridTableView* TqvCustomGridRow::GetGridView() const { return static_cast<TqvGridTableView*>(inherited::GetGridView()); }

// ---------------------------------------------------------------------------------------------
// Group rows

void TqvGridGroupRow::Collapse(bool ARecurse) {
  // The row's index is passed on as the group index, and ARecurse is handed on unchanged to the
  // groups.
  GetDataController()->GetGroups()->ChangeExpanding(GetIndex(), false, ARecurse);
}

void TqvGridGroupRow::Expand(bool ARecurse) {
  GetDataController()->GetGroups()->ChangeExpanding(GetIndex(), true, ARecurse);
}

bool TqvGridGroupRow::IsGroupLevel() { return IsGroupingLevel(GetDataController(), GetLevel()); }

// Builds "caption : value" and adds the group summary after a space when there is one; for column
// "City", value "Paris" and summary "Count=3" the text is "City : Paris Count=3". With no grouped
// column at this level the caption is empty, which gives " : Paris".
String TqvGridGroupRow::GetGroupRowText() {
  TqvGridColumn* column = GetGridView()->GetGroupedColumn(GetLevel());
  String text = Format("%s : %s", {column ? column->GetCaption() : String(), GetDisplayText(-1)});
  const String summary = GetDataController()->GetSummary()->GetGroupSummaryDisplayText(GetIndex());
  if (!summary.empty()) text += " " + summary;
  return text;
}

// ---------------------------------------------------------------------------------------------
// Master rows

bool TqvGridMasterDataRow::HasChildren() {
  // True as soon as one visible detail level reports children for this record; hidden levels are
  // skipped, and a view with no level has no children. The loop index serves both as the level
  // item and as the detail relation index.
  TqvGridLevel* level = GetGridView()->GetLevel();
  if (!level) return false;
  TqvCustomDataController* data = GetDataController();
  for (Integer i = 0; i < level->GetCount(); ++i)
    if (level->GetItem(i)->GetVisible() && data->GetDetailHasChildren(GetRecordIndex(), i)) return true;
  return false;
}

// The button shows when the option asks for it for empty details, when a visible detail has
// children, or when the row is already expanded so that it can still be collapsed.
bool TqvGridMasterDataRow::GetExpandable() {
  return GetGridView()->GetOptionsView()->GetExpandButtonsForEmptyDetails() || HasChildren() || GetExpanded();
}

bool TqvGridMasterDataRow::GetExpanded() { return GetDataController()->GetDetailExpanded(GetRecordIndex()); }

// Both the inherited rule and the view option must allow expanding on a double click.
bool TqvGridMasterDataRow::ExpandOnDblClick() {
  return inherited::ExpandOnDblClick() && GetGridView()->GetOptionsBehavior()->ExpandMasterRowOnDblClick;
}

namespace {
// Each record of a detail table view, expanded or collapsed with the recursive flag.
void ExpandDetailRecords(TqvCustomGridView* ADetail, bool AExpand) {
  // Detail views that are not custom table views are left as they are.
  auto* table = dynamic_cast<TqvCustomGridTableView*>(ADetail);
  if (!table) return;
  if (AExpand)
    table->GetViewData()->Expand(true);
  else
    table->GetViewData()->Collapse(true);
}
}  // namespace

// On a recursive collapse, each detail view's records are collapsed first, and only while this row
// is still expanded; then this record's details are collapsed.
void TqvGridMasterDataRow::Collapse(bool ARecurse) {
  if (ARecurse && GetExpanded())
    for (Integer i = 0; i < GetDetailGridViewCount(); ++i) ExpandDetailRecords(GetDetailGridView(i), false);
  GetDataController()->ChangeDetailExpanding(GetRecordIndex(), false);
}

// The record index and view data are read first because changing the expansion can refresh the
// records and free this row. If the row survives, it expands its own details. If it was freed but
// the view data lives, the row now holding the same record index does it. Nothing more happens
// when the controller refuses the change.
void TqvGridMasterDataRow::Expand(bool ARecurse) {
  const Integer recordIndex = GetRecordIndex();
  TqvCustomGridTableViewData* viewData = GetViewData();
  TAliveToken viewAlive = viewData->AliveToken();
  // A trim waits until the end; a refresh of the records may still free this row.
  TqvGridRecordsHold hold(viewData);
  TAliveToken alive = AliveToken();
  if (!GetDataController()->ChangeDetailExpanding(recordIndex, true)) return;
  if (alive) {
    ExpandDetails(ARecurse);
    return;
  }
  if (!viewAlive) return;
  if (auto* row = dynamic_cast<TqvGridMasterDataRow*>(viewData->GetRecordByRecordIndex(recordIndex)))
    row->ExpandDetails(ARecurse);
}

void TqvGridMasterDataRow::ExpandDetails(bool ARecurse) {
  // Details are expanded further only on a recursive call and only if the expansion took effect.
  if (!ARecurse || !GetExpanded()) return;
  for (Integer i = 0; i < GetDetailGridViewCount(); ++i) ExpandDetailRecords(GetDetailGridView(i), true);
}

// The count comes from the data controller's relations, so it is the same for every record of the
// view.
Integer TqvGridMasterDataRow::GetDetailGridViewCount() { return GetDataController()->GetRelations()->GetCount(); }

TqvCustomGridView* TqvGridMasterDataRow::GetDetailGridView(Integer AIndex) {
  return dynamic_cast<TqvCustomGridView*>(GetDataController()->GetDetailLinkObject(GetRecordIndex(), AIndex));
}

// Returns the stored relation index unless it names a hidden level. Then the view's default index
// is stored and returned instead; for example, stored 1 with level 1 hidden gives the default. The
// index is returned unchanged when it is -1, when the view is being destroyed, when there is no
// level or when it is out of range.
Integer TqvGridMasterDataRow::GetActiveDetailIndex() {
  TqvCustomDataController* data = GetDataController();
  Integer index = data->GetDetailActiveRelationIndex(GetRecordIndex());
  TqvCustomGridTableView* view = GetGridView();
  TqvGridLevel* level = view->GetLevel();
  if (index == -1 || view->IsDestroying() || !level || index >= level->GetCount() ||
      level->GetItem(index)->GetVisible())
    return index;
  view->BeginUpdate();
  // The TFinally ends the update, discarding its changes, even if storing the new index throws.
  TFinally discard([view] { view->EndUpdateDiscardingChanges(); });
  index = view->GetDefaultActiveDetailIndex();
  SetActiveDetailIndex(index);
  return index;
}

// Does nothing when the index is unchanged. Otherwise it stores the index and tells the grid's
// OnActiveTabChanged handler which level item is now active, or nullptr for an index outside the
// levels, such as -1.
void TqvGridMasterDataRow::SetActiveDetailIndex(Integer AValue) {
  TqvCustomDataController* data = GetDataController();
  if (data->GetDetailActiveRelationIndex(GetRecordIndex()) == AValue) return;
  data->ChangeDetailActiveRelationIndex(GetRecordIndex(), AValue);
  TqvGridLevel* level = GetGridView()->GetLevel();
  TqvCustomGrid* grid = GetGridView()->GetGrid();
  if (!grid || !grid->OnActiveTabChanged || !level) return;
  TqvGridActiveTabChangedEvent handler = grid->OnActiveTabChanged;
  handler(grid, AValue >= 0 && AValue < level->GetCount() ? level->GetItem(AValue) : nullptr);
}

TqvCustomGridView* TqvGridMasterDataRow::GetActiveDetailGridView() {
  const Integer index = GetActiveDetailIndex();
  return index == -1 ? nullptr : GetDetailGridView(index);
}

bool TqvGridMasterDataRow::ActiveDetailGridViewExists() {
  TqvCustomDataController* data = GetDataController();
  const Integer recordIndex = GetRecordIndex();
  // A record index outside the controller's records means no detail can exist, so the link lookup
  // is not reached.
  if (recordIndex < 0 || recordIndex >= data->GetRecordCount()) return false;
  const Integer index = GetActiveDetailIndex();
  return index != -1 && data->HasDetailLinkObject(recordIndex, index);
}

TqvGridLevel* TqvGridMasterDataRow::GetActiveDetailLevel() {
  const Integer index = GetActiveDetailIndex();
  TqvGridLevel* level = GetGridView()->GetLevel();
  return index == -1 || !level || index >= level->GetCount() ? nullptr : level->GetItem(index);
}

// Gives nullptr while the row is collapsed or when the active detail is not a table view.
TqvCustomGridTableView* TqvGridMasterDataRow::ActiveDetailTableView() {
  if (!GetExpanded()) return nullptr;
  return dynamic_cast<TqvCustomGridTableView*>(GetActiveDetailGridView());
}

// In an expanded detail table, the new item row comes first; otherwise the first record a forward
// search from -1 finds. When neither exists, the inherited answer is used.
TqvCustomGridRecord* TqvGridMasterDataRow::GetFirstFocusableChild() {
  TqvCustomGridTableView* detail = ActiveDetailTableView();
  if (!detail) return inherited::GetFirstFocusableChild();
  TqvCustomGridTableViewData* viewData = detail->GetViewData();
  if (TqvCustomGridRecord* newItem = viewData->GetNewItemRecord()) return newItem;
  bool wrapped = false;
  const Integer row = detail->GetController()->FindNextRecordIndex(-1, true, false, wrapped);
  return row == -1 ? inherited::GetFirstFocusableChild() : viewData->GetRecord(row);
}

TqvCustomGridRecord* TqvGridMasterDataRow::GetLastFocusableChildOf(bool ARecursive) {
  TqvCustomGridTableView* detail = ActiveDetailTableView();
  if (!detail) return inherited::GetLastFocusableChild();
  TqvCustomGridTableViewData* viewData = detail->GetViewData();
  // From outside the rows a backward search starts at the last row; it never wraps before it
  // has looked at every row.
  bool wrapped = false;
  const Integer row = detail->GetController()->FindNextRecordIndex(-1, false, true, wrapped);
  // When the backward search finds no row, the new item record is the last focusable one; without
  // it the inherited answer is used.
  TqvCustomGridRecord* record = row == -1 ? viewData->GetNewItemRecord() : viewData->GetRecord(row);
  if (!record) return inherited::GetLastFocusableChild();
  // A recursive call goes into the found record's own last focusable child, for example a nested
  // expanded master row.
  if (ARecursive)
    if (TqvCustomGridRecord* child = record->GetLastFocusableChild()) return child;
  return record;
}

// ---------------------------------------------------------------------------------------------
// View data

TqvGridTableView* TqvGridViewData::GetGridView() const { return static_cast<TqvGridTableView*>(inherited::GetGridView()); }

// Group rows for grouping levels, master rows when the view has visible detail levels, plain data
// rows otherwise; with one grouped column and a visible detail, level 0 gives a group row and
// level 1 a master row.
TqvCustomGridRecordClass TqvGridViewData::GetRecordClass(const TqvRowInfo& ARowInfo) {
  if (IsGroupingLevel(GetGridView()->GetDataController(), ARowInfo.Level)) return &TqvGridGroupRow::StaticClass();
  if (GetGridView()->HasVisibleDetailLevels()) return &TqvGridMasterDataRow::StaticClass();
  return &TqvGridDataRow::StaticClass();
}

// Follows the view's NewItemRow option.
bool TqvGridViewData::HasNewItemRecord() { return GetGridView()->GetOptionsView()->GetNewItemRow(); }
