// The favourites view: the favourite group or genre the combo shows, channels dropped from the
// channel view, reordering and deleting favourites, and following a favourite to its channel.
// Group lists and genres reach the image at once (ImageViews.h), a group's list always whole.
#include <algorithm>

#include "app/UChannelEditor.h"
#include "core/qvCustomData.h"
#include "editors/qvImageComboBox.h"
#include "grid/qvGrid.h"
#include "grid/qvGridTableView.h"
#include "platform/os/Windows.h"
#include "platform/rtl/Scopes.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr const char* kGroupFullText = "%s is full: a favourite group holds at most %d channels.";

Integer FavoriteSlotAt(TqvCustomDataController* AView, Integer ARecord) {
  return AView->GetValue(ARecord, FavColumn::Slot).AsInteger();
}

void AppendFavoriteRow(TqvCustomDataController& AView, const TDBImage& AImage, Integer ANo, uint16_t ASlot) {
  const TChannelFields channel = AImage.Channel(ASlot);
  const Integer record = AView.AppendRecord();
  AView.SetValue(record, FavColumn::No, ANo);
  AView.SetValue(record, FavColumn::Name, channel.Name);
  AView.SetValue(record, FavColumn::Sid, HexFieldText(channel.Sid));
  AView.SetValue(record, FavColumn::Slot, Integer(ASlot));
}

// The rows a drop added are selected and the last one focused, which scrolls it into view: at
// the end of a long list it would be added out of sight.
void FocusAddedRows(TqvCustomDataController* AView, const std::vector<Integer>& ARecords) {
  if (ARecords.empty()) return;
  AView->ChangeFocusedRecordIndex(ARecords.back());
  AView->ClearSelection();
  for (Integer record : ARecords)
    if (const Integer row = AView->GetRowIndexByRecordIndex(record, false); row >= 0) AView->SelectRows(row, row);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The list shown: combo items 0..6 the groups of the current mode, 7..22 the genres

TqvCustomDataController* TfrmChannelEdit::CurrentFavoriteView() const {
  return FTVMode ? FViewData.tvFavTV : FViewData.tvFavRadio;
}

TqvGridTableView* TfrmChannelEdit::CurrentFavoriteTable() const {
  return FTVMode ? FTables.tvFavTV : FTables.tvFavRadio;
}

Integer TfrmChannelEdit::ShownFavoriteGroup() const {
  const Integer index = FFavoriteCombo->GetItemIndex();
  return index >= 0 && index < ImageLayout::FavoriteGroupCount ? index : -1;
}

void TfrmChannelEdit::ICBFavoritePropertiesChange(TObject*) {
  const Integer index = FFavoriteCombo->GetItemIndex();
  if (!FOpened || index < 0) return;
  if (index < ImageLayout::FavoriteGroupCount)
    LoadFavoriteView(FDBImage.FavoriteList(index, FTVMode));
  else
    LoadGenreView(index - ImageLayout::FavoriteGroupCount);
}

void TfrmChannelEdit::LoadFavoriteView(const std::vector<uint16_t>& AList) {
  TqvCustomDataController* view = CurrentFavoriteView();
  TUpdateScope bracket(view);
  view->SetRecordCount(0);
  Integer no = 0;
  for (uint16_t slot : AList) AppendFavoriteRow(*view, FDBImage, ++no, slot);
}

// Freed slots still named by the order lists until the next save are no channels of a genre.
void TfrmChannelEdit::LoadGenreView(Integer AGenre) {
  std::vector<uint16_t> slots;
  for (uint16_t slot : FDBImage.OrderList(FTVMode))
    if (FDBImage.SlotNumber(slot) != ImageLayout::EndMark && FDBImage.Channel(slot).Genre == AGenre)
      slots.push_back(slot);
  LoadFavoriteView(slots);
}

void TfrmChannelEdit::StoreFavoriteView() {
  const Integer group = ShownFavoriteGroup();
  if (group < 0) return;
  TqvCustomDataController* view = CurrentFavoriteView();
  std::vector<uint16_t> slots;
  for (Integer r = 0; r < view->GetRecordCount(); ++r)
    if (const Integer slot = FavoriteSlotAt(view, r); TDBImage::IsValidSlot(slot)) slots.push_back(uint16_t(slot));
  FDBImage.SetFavoriteList(group, FTVMode, slots);
}

// The first row is enough for an edit of one channel: a group holds a slot once.
void TfrmChannelEdit::RefreshFavoriteRow(uint16_t Slot) {
  if (!TDBImage::IsValidSlot(Slot)) return;
  TqvCustomDataController* view = CurrentFavoriteView();
  const Integer record = FindRecord(view, FavColumn::Slot, Slot);
  if (record < 0) return;
  const TChannelFields channel = FDBImage.Channel(Slot);
  TUpdateScope bracket(view);
  view->SetValue(record, FavColumn::Name, channel.Name);
  view->SetValue(record, FavColumn::Sid, HexFieldText(channel.Sid));
}

// ---------------------------------------------------------------------------------------------
// Dropping channels on the favourites view

TfrmChannelEdit::TFavoriteAdd TfrmChannelEdit::CheckFavoriteAdd(Integer Slot) {
  TqvCustomDataController* view = CurrentFavoriteView();
  const Integer group = ShownFavoriteGroup();
  if (group >= 0 && view->GetRecordCount() >= ImageLayout::FavoriteListLength) {
    const String combo = FFavoriteCombo->GetProperties()->GetItems()->GetItem(group)->GetDescription();
    ReportError(Format(kGroupFullText, {combo, ImageLayout::FavoriteListLength}));
    return TFavoriteAdd::GroupFull;
  }
  if (!TDBImage::IsValidSlot(Slot) || FindRecord(view, FavColumn::Slot, Slot) >= 0) return TFavoriteAdd::Skipped;
  TUpdateScope bracket(view);
  AppendFavoriteRow(*view, FDBImage, view->GetRecordCount() + 1, uint16_t(Slot));
  return TFavoriteAdd::Added;
}

void TfrmChannelEdit::ApplyGenre(TqvGridTableView* Scratch, TqvGridTableView* Channels, Integer Genre) {
  TqvCustomDataController* copies = Scratch->GetDataController();
  TqvCustomDataController* channels = Channels->GetDataController();
  std::vector<Integer> found;
  for (Integer k = 0; k < copies->GetRecordCount(); ++k) {
    const Integer slot = copies->GetValue(k, ChanColumn::CH_NO).AsInteger();
    if (!TDBImage::IsValidSlot(slot)) continue;
    const Integer record = channels->FindRecordIndexByText(0, ChanColumn::CH_NO, IntToStr(slot), false, false, true);
    if (record < 0) continue;
    {
      TUpdateScope bracket(channels);
      channels->SetValue(record, ChanColumn::CH_GENRE, Genre);
    }
    FDBImage.SetChannelGenre(slot, uint8_t(Genre));
    found.push_back(record);
  }
  for (Integer record : found)
    if (const Integer row = channels->GetRowIndexByRecordIndex(record, false); row >= 0) channels->SelectRows(row, row);
}

// Every selected channel, in selection order, until a full group stops the drop; the group's
// list is then written whole.
void TfrmChannelEdit::DropChannelsOnFavorites() {
  const Integer group = ShownFavoriteGroup();
  TqvCustomDataController* favorites = CurrentFavoriteView();
  std::vector<Integer> added;
  for (Integer record : SelectedRecords(FTables.tvChanTable)) {
    const Integer slot = FViewData.tvChanTable->GetValue(record, ChanColumn::CH_NO).AsInteger();
    const TFavoriteAdd result = CheckFavoriteAdd(slot);
    if (result == TFavoriteAdd::GroupFull) break;
    if (result == TFavoriteAdd::Added) added.push_back(favorites->GetRecordCount() - 1);
  }
  if (group < 0) {
    CopySelectedRows(FTables.tvChanTable, FTables.tvChanTmp);
    ApplyGenre(FTables.tvChanTmp, FTables.tvChanTable,
               FFavoriteCombo->GetItemIndex() - ImageLayout::FavoriteGroupCount);
  } else if (!added.empty()) {
    StoreFavoriteView();
  }
  FocusAddedRows(favorites, added);
}

// ---------------------------------------------------------------------------------------------
// Reordering: only a group's order is stored, and only an unsorted view shows the order the
// group gets.

void TfrmChannelEdit::ReorderFavorites(Integer X, Integer Y) {
  TqvGridTableView* view = CurrentFavoriteTable();
  if (ShownFavoriteGroup() < 0 || IsViewSorted(view)) return;
  if (MoveSelectedRows(view, FTables.tvFavTmp, X, Y) > 0) StoreFavoriteView();
}

void TfrmChannelEdit::tvFavTVDragOver(TObject*, TObject* Source, Integer X, Integer Y, TDragState, bool& Accept) {
  if (DragStartedIn(Source, FTables.tvChanTable)) {
    Accept = true;
    return;
  }
  Accept = ShownFavoriteGroup() >= 0 && IsReorderDrop(CurrentFavoriteTable(), Source, X, Y);
}

void TfrmChannelEdit::tvFavTVDragDrop(TObject*, TObject* Source, Integer X, Integer Y) {
  if (!FOpened || GetBusy()) return;
  TScreenCursorScope wait(Screen, crHourGlass);
  if (DragStartedIn(Source, FTables.tvChanTable))
    DropChannelsOnFavorites();
  else if (DragStartedIn(Source, CurrentFavoriteTable()))
    ReorderFavorites(X, Y);
}

// ---------------------------------------------------------------------------------------------
// Deleting: a group loses every entry of the selected channels; a genre list only its rows.

void TfrmChannelEdit::FAVDelClick(TObject*) { DeleteSelectedFavorites(); }

void TfrmChannelEdit::tvFavTVKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_DELETE) DeleteSelectedFavorites();
}

void TfrmChannelEdit::DeleteSelectedFavorites() {
  if (!FOpened || GetBusy() || !ConfirmDelete("Delete selected Favorite ?")) return;
  TScreenCursorScope wait(Screen, crHourGlass);
  TqvCustomDataController* view = CurrentFavoriteView();
  std::vector<Integer> slots;
  for (Integer record : SelectedRecords(CurrentFavoriteTable())) slots.push_back(FavoriteSlotAt(view, record));
  std::vector<Integer> rows;
  for (Integer r = 0; r < view->GetRecordCount(); ++r)
    if (std::find(slots.begin(), slots.end(), FavoriteSlotAt(view, r)) != slots.end()) rows.push_back(r);
  if (rows.empty()) return;
  DeleteRecords(view, rows);
  RenumberView(view);
  StoreFavoriteView();
}

// ---------------------------------------------------------------------------------------------
// Following a favourite to its channel

void TfrmChannelEdit::tvFavTVDblClick(TObject*) {
  if (FOpened && !GetBusy()) FollowFavorite();
}

// The channel view gets the focus with exactly the favourite's channel focused and selected; a
// channel not found leaves the channel view with nothing selected.
void TfrmChannelEdit::FollowFavorite() {
  TqvCustomDataController* favorites = CurrentFavoriteView();
  const Integer focused = favorites->GetFocusedRecordIndex();
  if (focused < 0) return;
  const Integer slot = FavoriteSlotAt(favorites, focused);
  TqvCustomDataController* channels = FViewData.tvChanTable;
  FTables.tvChanTable->SetFocused(true);
  const Integer record = FindRecord(channels, ChanColumn::CH_NO, slot);
  const Integer row = record >= 0 ? channels->GetRowIndexByRecordIndex(record, false) : -1;
  if (row >= 0) {
    channels->ChangeFocusedRecordIndex(record);
    if (FChannelGrid->CanFocus()) FChannelGrid->SetFocus();
  }
  channels->ClearSelection();
  if (row >= 0) channels->SelectRows(row, row);
}
