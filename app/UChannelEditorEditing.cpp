// Editing in the main window's views: when cells may be edited, the hexadecimal cells, the
// immediate write of an edited channel, adding and deleting transponders and channels, and
// reordering channels by dragging.
#include <algorithm>
#include <unordered_set>

#include "app/UChannelEditor.h"
#include "core/qvCustomData.h"
#include "editors/qvImageComboBox.h"
#include "grid/qvGrid.h"
#include "grid/qvGridTableView.h"
#include "platform/os/Windows.h"
#include "platform/rtl/Scopes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

namespace {

constexpr Integer kMaxTransponders = ImageLayout::TransponderCount;
constexpr Integer kMaxChannels = ImageLayout::SlotCount;

namespace EditingTexts {
constexpr const char* HexOutOfRange = "Out of Range (0000 ~ FFFF)";
constexpr const char* NumberOutOfRange = "Out of Range (0 ~ 4294967295)";
constexpr const char* MaxTransponders = "Out of Max Transponder Count (4000)";
constexpr const char* MaxChannels = "Out of Max Channel Count (limit 10000)";
constexpr const char* DeleteTransponders = "Delete selected Transponder ?";
constexpr const char* DeleteChannels = "Delete selected Channel ?";
constexpr const char* Warning = "Warning";
constexpr const char* NoSatellite = "Select a satellite first.";
constexpr const char* NoFreeTransponder = "No free transponder entry is left in the image.";
constexpr const char* NoFreeChannel = "No free channel slot is left in the image.";
constexpr const char* ChannelNotStored = "The channel could not be stored: %s";
}  // namespace EditingTexts

// Decimal digits only, at most 4,294,967,295.
bool IsUInt32Text(const String& AText) {
  if (AText.empty() || AText.size() > 10) return false;
  uint64_t value = 0;
  for (char c : AText) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + uint64_t(c - '0');
  }
  return value <= 0xFFFFFFFFu;
}

Integer IntegerAt(TqvCustomDataController* AData, Integer ARecord, Integer AColumn) {
  return AData->GetValue(ARecord, AColumn).AsInteger();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Editing on and off: a double-click switches it on, moving to another row off.

void TfrmChannelEdit::SetViewEditing(TqvGridTableView* AView, bool AEditing) {
  if (AView->GetOptionsData()->GetEditing() != AEditing) AView->GetOptionsData()->SetEditing(AEditing);
}

void TfrmChannelEdit::tvTPTableDblClick(TObject*) { SetViewEditing(FTables.tvTPTable, true); }

void TfrmChannelEdit::tvChanTableDblClick(TObject*) { SetViewEditing(FTables.tvChanTable, true); }

void TfrmChannelEdit::tvChanTableFocusedRecordChanged(TqvCustomGridTableView* Sender) {
  if (auto* view = dynamic_cast<TqvGridTableView*>(Sender)) SetViewEditing(view, false);
}

void TfrmChannelEdit::tvTPTableKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_DELETE) TPDelClick(nullptr);
}

void TfrmChannelEdit::tvChanTableKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_DELETE) CHANDelClick(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Cells

// At most four hexadecimal digits, shown as four lower-case ones; anything else (an empty text
// too) is refused and keeps the editor open with the typed text.
void TfrmChannelEdit::MIHexStrPropertiesValidate(TObject*, Variant& DisplayValue, TCaption& ErrorText, bool& Error) {
  uint16_t value = 0;
  if (!TryHexFieldValue(VarToStr(DisplayValue), value)) {
    ErrorText = EditingTexts::HexOutOfRange;
    Error = true;
    return;
  }
  DisplayValue = HexFieldText(value);
}

// A frequency or symbol rate that is no 32-bit decimal number would make every later save fail:
// it is refused in the cell.
void TfrmChannelEdit::CenterTextPropertiesValidate(TObject* Sender, Variant& DisplayValue, TCaption& ErrorText,
                                                   bool& Error) {
  TqvGridEditingController* editing = FTables.tvTPTable->GetController()->GetEditingController();
  if (!editing || editing->GetEdit() != Sender || !editing->GetEditingItem()) return;
  const Integer column = editing->GetEditingItem()->GetIndex();
  if (column != TpColumn::Frequency && column != TpColumn::SymbolRate) return;
  if (IsUInt32Text(VarToStr(DisplayValue))) return;
  ErrorText = EditingTexts::NumberOutOfRange;
  Error = true;
}

// An edited channel goes into its slot at once. A record that cannot be written leaves the
// slot as it was and says why; nothing raises into the grid's post.
void TfrmChannelEdit::tvChanTableDataControllerRecordChanged(TqvCustomDataController* ADataController,
                                                             Integer ARecordIndex, Integer) {
  if (!FOpened || ARecordIndex < 0 || ARecordIndex >= ADataController->GetRecordCount()) return;
  uint16_t slot = 0;
  try {
    StoreChannelRecord(FDBImage, *ADataController, ARecordIndex);
    slot = static_cast<uint16_t>(IntegerAt(ADataController, ARecordIndex, ChanColumn::CH_NO));
  } catch (const Exception& E) {
    ReportError(Format(EditingTexts::ChannelNotStored, {E.Message()}));
    return;
  }
  RefreshFavoriteRow(slot);
}

// An open cell editor and an edited record reach the views before the image is rebuilt from
// them, so that a save or an upload never misses the last edit. A value the editor refuses
// raises and stops the save.
void TfrmChannelEdit::PostPendingEdits() {
  for (TqvGridTableView* view : {FTables.tvSATTable, FTables.tvTPTable, FTables.tvChanTable}) {
    if (TqvGridEditingController* editing = view->GetController()->GetEditingController(); editing && editing->IsEditing())
      editing->HideEdit(true);
    view->GetDataController()->Post();
  }
}

// ---------------------------------------------------------------------------------------------
// Favourites rows of a deleted channel

void TfrmChannelEdit::RemoveFavoriteRows(const std::unordered_set<uint16_t>& ASlots) {
  TqvCustomDataController* view = CurrentFavoriteView();
  std::vector<Integer> rows;
  for (Integer r = 0; r < view->GetRecordCount(); ++r)
    if (ASlots.contains(static_cast<uint16_t>(IntegerAt(view, r, FavColumn::Slot)))) rows.push_back(r);
  if (rows.empty()) return;
  DeleteRecords(view, rows);
  RenumberView(view);
}

// ---------------------------------------------------------------------------------------------
// Deleting

bool TfrmChannelEdit::ConfirmDelete(const char* AText) {
  return Application->MessageBox(AText, EditingTexts::Warning, MB_OKCANCEL) == IDOK;
}

std::vector<Integer> TfrmChannelEdit::SelectedRecords(TqvGridTableView* AView) {
  std::vector<Integer> records;
  TqvCustomGridTableController* controller = AView->GetController();
  for (Integer i = 0; i < controller->GetSelectedRecordCount(); ++i)
    if (TqvCustomGridRecord* record = controller->GetSelectedRecord(i)) records.push_back(record->GetRecordIndex());
  return records;
}

// One pass over the channels and one over the favourites view, whatever the number of values.
void TfrmChannelEdit::DeleteChannelsWhere(const std::unordered_set<Integer>& Values, Integer Column, bool RemoveRows) {
  TqvCustomDataController* channels = FViewData.tvChanTable;
  std::vector<Integer> records;
  std::unordered_set<uint16_t> slots;
  for (Integer r = 0; r < channels->GetRecordCount(); ++r) {
    if (!Values.contains(IntegerAt(channels, r, Column))) continue;
    records.push_back(r);
    slots.insert(static_cast<uint16_t>(IntegerAt(channels, r, ChanColumn::CH_NO)));
  }
  RemoveFavoriteRows(slots);
  for (uint16_t slot : slots)
    if (TDBImage::IsValidSlot(slot)) FDBImage.FreeChannelSlot(slot);
  if (RemoveRows) DeleteRecords(channels, records);
}

// The values of one column in the records.
std::unordered_set<Integer> TfrmChannelEdit::ValuesOf(TqvCustomDataController* AData, const std::vector<Integer>& ARecords,
                                                      Integer AColumn) {
  std::unordered_set<Integer> values;
  for (Integer record : ARecords) values.insert(IntegerAt(AData, record, AColumn));
  return values;
}

void TfrmChannelEdit::RemoveComboItem(const char* AItemName, Integer AValue) {
  TqvImageComboBoxProperties* properties =
      static_cast<TqvEditRepositoryImageComboBoxItem*>(FindComponent(AItemName))->GetProperties();
  TqvImageComboBoxItems* items = properties->GetItems();
  for (Integer i = 0; i < items->GetCount(); ++i) {
    if (items->GetItem(i)->GetValue().AsInteger() != AValue) continue;
    properties->BeginUpdate();
    TFinally end([properties] { properties->EndUpdate(); });
    items->Delete(i);
    return;
  }
}

void TfrmChannelEdit::TPDelClick(TObject*) {
  if (!FOpened || GetBusy() || !ConfirmDelete(EditingTexts::DeleteTransponders)) return;
  TScreenCursorScope wait(Screen, crHourGlass);
  TqvCustomDataController* transponders = FViewData.tvTPTable;
  const std::vector<Integer> records = SelectedRecords(FTables.tvTPTable);
  const std::unordered_set<Integer> ids = ValuesOf(transponders, records, TpColumn::TpNo);
  DeleteChannelsWhere(ids, ChanColumn::CH_TRANS, true);
  for (Integer id : ids) RemoveComboItem("ICBTransponder", id);
  RenumberView(FViewData.tvChanTable);
  DeleteRecords(transponders, records);
  RenumberView(transponders);
}

void TfrmChannelEdit::CHANDelClick(TObject*) {
  if (!FOpened || GetBusy() || !ConfirmDelete(EditingTexts::DeleteChannels)) return;
  TScreenCursorScope wait(Screen, crHourGlass);
  TqvCustomDataController* channels = FViewData.tvChanTable;
  const std::vector<Integer> records = SelectedRecords(FTables.tvChanTable);
  DeleteChannelsWhere(ValuesOf(channels, records, ChanColumn::CH_NO), ChanColumn::CH_NO, false);
  DeleteRecords(channels, records);
  RenumberView(channels);
}

// ---------------------------------------------------------------------------------------------
// Adding

// The added record becomes the focused and only selected row, its groups expanded and the row in
// sight, wherever the view's sorting and grouping put it: the keys the user types next go into
// it, not into the row focused before. Where it cannot be focused, the Add switches editing in
// the view off, so that no key typed next reaches another record.
bool TfrmChannelEdit::FocusAddedRecord(TqvGridTableView* AView, Integer ARecord) {
  const Integer row = AView->GetDataController()->GetRowIndexByRecordIndex(ARecord, true);
  if (row < 0) return false;
  TqvCustomGridTableController* controller = AView->GetController();
  if (!controller->FocusRecord(row, true)) return false;
  controller->MakeFocusedRecordVisible();
  return true;
}

void TfrmChannelEdit::TPNewClick(TObject*) {
  if (!FOpened || GetBusy()) return;
  TqvCustomDataController* transponders = FViewData.tvTPTable;
  if (transponders->GetRecordCount() >= kMaxTransponders) return ReportError(EditingTexts::MaxTransponders);
  const Integer satellite = FViewData.tvSATTable->GetFocusedRecordIndex();
  if (satellite < 0) return ReportError(EditingTexts::NoSatellite);
  const Integer id = FDBImage.AllocTransponderId();
  if (id < 0) return ReportError(EditingTexts::NoFreeTransponder);
  const Integer shown = transponders->GetFilteredRecordCount();
  Integer record = -1;
  {
    TUpdateScope bracket(transponders);
    record = transponders->AppendRecord();
    transponders->SetValue(record, TpColumn::No, shown + 1);
    for (Integer column : {TpColumn::Polarization, TpColumn::DvbType, TpColumn::Fec})
      transponders->SetValue(record, column, 0);
    for (Integer column : {TpColumn::Frequency, TpColumn::SymbolRate}) transponders->SetValue(record, column, Int64(0));
    transponders->SetValue(record, TpColumn::SatNumber, VarToStr(FViewData.tvSATTable->GetValue(satellite, SatColumn::No)));
    transponders->SetValue(record, TpColumn::TpNo, id);
  }
  // The new transponder can be chosen for a channel at once.
  TqvImageComboBoxItem* choice =
      static_cast<TqvEditRepositoryImageComboBoxItem*>(FindComponent("ICBTransponder"))->GetProperties()->GetItems()->Add();
  choice->SetDescription(TransponderChoiceText(TTransponderEntry{}));
  choice->SetValue(id);
  TqvGridTableView* view = FTables.tvTPTable;
  if (!FocusAddedRecord(view, record)) return SetViewEditing(view, false);
  view->GetOptionsSelection()->SetCellSelect(true);
  view->GetController()->SetFocusedItem(view->GetColumn(TpColumn::Frequency));
}

void TfrmChannelEdit::CHANNewClick(TObject*) {
  if (!FOpened || GetBusy()) return;
  TqvCustomDataController* channels = FViewData.tvChanTable;
  if (channels->GetRecordCount() >= kMaxChannels) return ReportError(EditingTexts::MaxChannels);
  const Integer slot = FDBImage.AllocChannelSlot(FTVMode);
  if (slot < 0) return ReportError(EditingTexts::NoFreeChannel);
  // The first free entry of the order list: entries of channels deleted since the last save
  // stay listed until then, so the shown row count could name a live entry.
  if (!FDBImage.AppendToOrderList(FTVMode, static_cast<uint16_t>(slot))) {
    FDBImage.FreeChannelSlot(slot);
    return ReportError(EditingTexts::NoFreeChannel);
  }
  const Integer shown = channels->GetFilteredRecordCount();
  Integer record = -1;
  {
    TUpdateScope bracket(channels);
    record = channels->InsertRecord(channels->GetRecordCount());
    TChannelFields fields;
    fields.Radio = !FTVMode;
    SetChannelRecord(*channels, record, shown + 1, static_cast<uint16_t>(slot), fields);
  }
  TqvGridTableView* view = FTables.tvChanTable;
  if (!FocusAddedRecord(view, record)) return SetViewEditing(view, false);
  SetViewEditing(view, true);
  view->GetController()->SetFocusedItem(view->GetColumn(ChanColumn::CH_NAME));
}

// ---------------------------------------------------------------------------------------------
// Reordering by dragging

bool TfrmChannelEdit::IsViewSorted(TqvGridTableView* View) const {
  for (Integer i = 0; i < View->GetColumnCount(); ++i)
    if (View->GetColumn(i)->GetSortOrder() != soNone) return true;
  return false;
}

void TfrmChannelEdit::CopySelectedRows(TqvGridTableView* Source, TqvGridTableView* Scratch) {
  TqvCustomDataController* from = Source->GetDataController();
  TqvCustomDataController* to = Scratch->GetDataController();
  const Integer columns = std::min(from->GetItemCount(), to->GetItemCount());
  TUpdateScope bracket(to);
  to->SetRecordCount(0);
  for (Integer record : SelectedRecords(Source)) {
    const Integer copy = to->AppendRecord();
    for (Integer c = 0; c < columns; ++c) to->SetValue(copy, c, from->GetValue(record, c));
  }
}

Integer TfrmChannelEdit::CutSelectedRows(TqvGridTableView* Source, TqvGridTableView* Scratch) {
  CopySelectedRows(Source, Scratch);
  DeleteRecords(Source->GetDataController(), SelectedRecords(Source));
  return Scratch->GetDataController()->GetRecordCount();
}

void TfrmChannelEdit::InsertRowsAt(TqvGridTableView* Scratch, TqvGridTableView* Target, Integer Index) {
  TqvCustomDataController* from = Scratch->GetDataController();
  TqvCustomDataController* to = Target->GetDataController();
  const Integer count = from->GetRecordCount();
  const Integer columns = std::min(from->GetItemCount(), to->GetItemCount());
  {
    TUpdateScope bracket(to);
    for (Integer k = 0; k < count; ++k) {
      const Integer record = to->InsertRecord(Index + k);
      for (Integer c = 0; c < columns; ++c) to->SetValue(record, c, from->GetValue(k, c));
    }
  }
  RenumberView(to);
  if (count == 0) return;
  const Integer firstRow = to->GetRowIndexByRecordIndex(Index, false);
  const Integer lastRow = to->GetRowIndexByRecordIndex(Index + count - 1, false);
  if (firstRow < 0 || lastRow < 0) return;
  to->ChangeFocusedRecordIndex(Index + count - 1);
  to->ClearSelection();
  to->SelectRows(std::min(firstRow, lastRow), std::max(firstRow, lastRow));
}

// The drag started in AView: its site is the source, or the control of the drag object.
bool TfrmChannelEdit::DragStartedIn(TObject* ASource, TqvGridTableView* AView) {
  TObject* site = AView->GetSite();
  if (ASource == site) return true;
  auto* dragged = dynamic_cast<TBaseDragControlObject*>(ASource);
  return dragged && dragged->GetControl() == site;
}

Integer TfrmChannelEdit::DataCellRecordAt(TqvGridTableView* AView, Integer X, Integer Y) {
  TOwned<TqvCustomGridHitTest> hit = AView->GetViewInfo()->GetHitTestAt(X, Y);
  auto* cell = dynamic_cast<TqvGridRecordCellHitTest*>(hit.get());
  if (!cell || cell->IsNewItemRecord()) return -1;
  TqvCustomGridRecord* record = cell->GetGridRecord();
  return record ? record->GetRecordIndex() : -1;
}

Integer TfrmChannelEdit::FindRecord(TqvCustomDataController* AData, Integer AColumn, Integer AValue) {
  for (Integer r = 0; r < AData->GetRecordCount(); ++r)
    if (IntegerAt(AData, r, AColumn) == AValue) return r;
  return -1;
}

void TfrmChannelEdit::DeleteRecords(TqvCustomDataController* AData, std::vector<Integer> ARecords) {
  std::sort(ARecords.begin(), ARecords.end(), std::greater<>());
  TUpdateScope bracket(AData);
  for (Integer record : ARecords) AData->DeleteRecord(record);
}

Integer TfrmChannelEdit::DropIndex(Integer ALastCutRecord, Integer ATarget, Integer AMovedCount, Integer ARemaining) {
  if (ATarget < 0) return -1;
  Integer target = ATarget;
  if (ALastCutRecord < target) target = target - AMovedCount + 1;
  return std::clamp<Integer>(target, 0, ARemaining);
}

bool TfrmChannelEdit::IsReorderDrop(TqvGridTableView* AView, TObject* ASource, Integer X, Integer Y) const {
  if (!DragStartedIn(ASource, AView) || IsViewSorted(AView)) return false;
  const Integer record = DataCellRecordAt(AView, X, Y);
  return record >= 0 && record != AView->GetDataController()->GetFocusedRecordIndex();
}

Integer TfrmChannelEdit::MoveSelectedRows(TqvGridTableView* AView, TqvGridTableView* AScratch, Integer X, Integer Y) {
  const Integer target = DataCellRecordAt(AView, X, Y);
  const std::vector<Integer> selected = SelectedRecords(AView);
  if (target < 0 || selected.empty()) return 0;
  const Integer moved = CutSelectedRows(AView, AScratch);
  const Integer index = DropIndex(selected.back(), target, moved, AView->GetDataController()->GetRecordCount());
  InsertRowsAt(AScratch, AView, index);
  return moved;
}

void TfrmChannelEdit::tvChanTableDragOver(TObject*, TObject* Source, Integer X, Integer Y, TDragState, bool& Accept) {
  Accept = IsReorderDrop(FTables.tvChanTable, Source, X, Y);
}

// Nothing reaches the image here: the new order is written by the next save.
void TfrmChannelEdit::tvChanTableDragDrop(TObject*, TObject*, Integer X, Integer Y) {
  if (GetBusy()) return;
  TScreenCursorScope wait(Screen, crHourGlass);
  MoveSelectedRows(FTables.tvChanTable, FTables.tvChanTmp, X, Y);
}
