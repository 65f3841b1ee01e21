// The main window's view data: the seven views' data controllers, the combo lists, the view
// loads, the TV and radio modes, the satellite filter, and numbering.
#include "app/UChannelEditor.h"
#include "core/qvFilter.h"
#include "editors/qvImageComboBox.h"
#include "grid/qvGrid.h"
#include "grid/qvGridLevel.h"
#include "grid/qvGridTableView.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/Scopes.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The favourite combo's values 0 to kGroupItems - 1 are the favourite groups; the values from
// kGroupItems on are the genres, one per ICBGenre item.
constexpr Integer kGroupItems = ImageLayout::FavoriteGroupCount;  // combo items 0..6: the groups
// These texts are passed to AddItem as the display text of each filter's one criterion.
constexpr const char* kModeFilterText = "Chan";
constexpr const char* kSatelliteFilterText = "TP";

}  // namespace

// ---------------------------------------------------------------------------------------------
// View data

void TfrmChannelEdit::CreateViewData() {
  // It must run after BuildTableViews, since it reads every view from FTables.
  auto data = [](TqvGridTableView* AView) -> TqvCustomDataController* { return AView->GetDataController(); };
  FViewData = {.tvSATTable = data(FTables.tvSATTable),
               .tvTPTable = data(FTables.tvTPTable),
               .tvChanTable = data(FTables.tvChanTable),
               .tvChanTmp = data(FTables.tvChanTmp),
               .tvFavTV = data(FTables.tvFavTV),
               .tvFavRadio = data(FTables.tvFavRadio),
               .tvFavTmp = data(FTables.tvFavTmp)};
}

// ---------------------------------------------------------------------------------------------
// Value types and combo lists

void TfrmChannelEdit::InitColumnValueTypes() {
  SetColumnValueTypes(*FViewData.tvSATTable, kSatColumns);
  SetColumnValueTypes(*FViewData.tvTPTable, kTPColumns);
  for (TqvCustomDataController* view : {FViewData.tvChanTable, FViewData.tvChanTmp})
    SetColumnValueTypes(*view, kChanColumns);
  for (TqvCustomDataController* view : {FViewData.tvFavTV, FViewData.tvFavRadio, FViewData.tvFavTmp})
    SetColumnValueTypes(*view, kFavColumns);
  // The window starts in TV mode and not opened.
  FTVMode = true;
  SetOpenState(false);
}

namespace {

// The component named must be an image combo repository item, because the cast does not check its
// type.
TqvImageComboBoxProperties* RepositoryCombo(TComponent* AForm, const char* AName) {
  return static_cast<TqvEditRepositoryImageComboBoxItem*>(AForm->FindComponent(AName))->GetProperties();
}

// Refills a combo's items inside its properties' update bracket.
template <class TEntries, class TAdd>
void RefillCombo(TqvCustomImageComboBoxProperties* AProperties, const TEntries& AEntries, TAdd AAdd) {
  AProperties->BeginUpdate();
  // EndUpdate runs on every way out, including an exception thrown by AAdd, so the properties are
  // never left inside the bracket.
  TFinally end([AProperties] { AProperties->EndUpdate(); });
  AProperties->GetItems()->Clear();
  for (const auto& entry : AEntries) {
    TqvImageComboBoxItem* item = AProperties->GetItems()->Add();
    AAdd(*item, entry);
  }
}

}  // namespace

void TfrmChannelEdit::FillComboLists() {
  // A cell stores an entry's Id as its value and shows the entry's name through the matching item.
  RefillCombo(RepositoryCombo(this, "ICBFreq"), FDBImage.Lnbs(), [](TqvImageComboBoxItem& AItem, const TLnbEntry& E) {
    AItem.SetDescription(E.Name);
    AItem.SetValue(Integer(E.Id));
  });
  RefillCombo(RepositoryCombo(this, "ICBSatellite"), FDBImage.Satellites(),
              [](TqvImageComboBoxItem& AItem, const TSatelliteEntry& E) {
                AItem.SetDescription(E.Name);
                AItem.SetValue(Integer(E.Id));
              });
  RefillCombo(RepositoryCombo(this, "ICBTransponder"), FDBImage.Transponders(),
              [](TqvImageComboBoxItem& AItem, const std::pair<int, TTransponderEntry>& E) {
                AItem.SetDescription(TransponderChoiceText(E.second));
                AItem.SetValue(Integer(E.second.Id));
              });

  std::vector<Integer> favorites;
  for (Integer i = 0; i < kGroupItems; ++i) favorites.push_back(i);
  TqvImageComboBoxItems* genres = RepositoryCombo(this, "ICBGenre")->GetItems();
  for (Integer g = 0; g < genres->GetCount(); ++g) favorites.push_back(kGroupItems + g);
  // With seven groups, value 0 reads "Favorite 1 (…)" with group 0's name, and value 7 takes the
  // description of genre item 0.
  RefillCombo(FFavoriteCombo->GetProperties(), favorites, [this, genres](TqvImageComboBoxItem& AItem, Integer AValue) {
    AItem.SetDescription(AValue < kGroupItems ? Format("Favorite %d (%s)", {AValue + 1, FDBImage.FavoriteGroupName(AValue)})
                                              : genres->GetItem(AValue - kGroupItems)->GetDescription());
    AItem.SetValue(AValue);
  });
  // The combo starts on the first favourite group.
  FFavoriteCombo->SetItemIndex(0);
}

// A transponder's choice names it as it is now: an edit of its frequency, polarisation or symbol
// rate changes the text at once, and the channel cells showing the choice repaint with it.
void TfrmChannelEdit::tvTPTableDataControllerRecordChanged(TqvCustomDataController* ADataController,
                                                           Integer ARecordIndex, Integer) {
  // Nothing happens before an image is open, or for an index outside the records.
  if (!FOpened || ARecordIndex < 0 || ARecordIndex >= ADataController->GetRecordCount()) return;
  TTransponderEntry tp;
  try {
    tp = TransponderRecordEntry(*ADataController, ARecordIndex);
  } catch (const Exception&) {
    // A cell without a number (an empty one) gives no text; the save says why it cannot store it.
    return;
  }
  const String text = TransponderChoiceText(tp);
  TqvImageComboBoxItems* choices = RepositoryCombo(this, "ICBTransponder")->GetItems();
  for (Integer i = 0; i < choices->GetCount(); ++i) {
    TqvImageComboBoxItem* choice = choices->GetItem(i);
    // Only the first choice with the transponder's Id is updated, then the loop ends; a
    // transponder with no choice changes nothing.
    if (choice->GetValue().AsInteger() != tp.Id) continue;
    if (choice->GetDescription() != text) choice->SetDescription(text);
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// View loads

void TfrmChannelEdit::LoadSatelliteView() { ::LoadSatelliteView(FDBImage, *FViewData.tvSATTable); }

void TfrmChannelEdit::LoadTransponderView() { ::LoadTransponderView(FDBImage, *FViewData.tvTPTable); }

void TfrmChannelEdit::LoadChannelView() { ::LoadChannelView(FDBImage, *FViewData.tvChanTable); }

void TfrmChannelEdit::EmptyViews() {
  // Sorting is cleared together with the records, so the next load does not start in the old sort
  // order.
  for (TqvCustomDataController* view : FViewData.Shown()) {
    view->SetRecordCount(0);
    view->ClearSorting(true);
  }
  // The favourite combo stays empty until FillComboLists refills it.
  FFavoriteCombo->GetProperties()->GetItems()->Clear();
}

// ---------------------------------------------------------------------------------------------
// Modes

void TfrmChannelEdit::pnTVClick(TObject*) {
  // A click while the window is busy does nothing.
  if (!GetBusy()) SwitchMode(true);
}

void TfrmChannelEdit::pnRadioClick(TObject*) {
  if (!GetBusy()) SwitchMode(false);
}

void TfrmChannelEdit::ApplyModeFilter(bool TV) {
  TqvCustomDataController* channels = FViewData.tvChanTable;
  // The filter is cleared and given its one criterion inside the bracket, so the view refilters
  // once, showing only channels whose CH_GB value is the kind that ChannelKindOf gives for the
  // mode.
  TUpdateScope bracket(channels);
  TqvDataFilterCriteria* filter = channels->GetFilter();
  filter->Clear();
  filter->AddItem(nullptr, channels->GetItem(ChanColumn::CH_GB), okEqual, Integer(ChannelKindOf(TV)), kModeFilterText);
}

void TfrmChannelEdit::SwitchMode(bool TV) {
  // Pending edits are posted before the filter changes, while the edited row is still shown.
  PostPendingEdits();
  TBusyScope busy(*this);
  ApplyModeFilter(TV);
  SetTVMode(TV);
  FFavoriteLevel->SetGridView(TV ? FTables.tvFavTV : FTables.tvFavRadio);
  // Called after the swap, so the combo's current choice is applied to the view now on the level.
  ICBFavoritePropertiesChange(FFavoriteCombo);
}

void TfrmChannelEdit::StyleModePanel(TPanel* APanel, bool ASelected) {
  APanel->GetFont()->SetStyle(ASelected ? TFontStyles(fsBold) : TFontStyles(0));
  APanel->GetFont()->SetColor(ASelected ? clNavy : clBlack);
  APanel->SetColor(ASelected ? clSilver : clBtnFace);
  APanel->SetBevelInner(ASelected ? bvLowered : bvNone);
  APanel->SetBevelOuter(ASelected ? bvNone : bvRaised);
  // The selected panel is disabled, so only the other mode's panel can be clicked.
  APanel->SetEnabled(!ASelected);
}

void TfrmChannelEdit::SetTVMode(bool TV) {
  FTVMode = TV;
  StyleModePanel(FTVPanel, TV);
  StyleModePanel(FRadioPanel, !TV);
}

// ---------------------------------------------------------------------------------------------
// Satellite filter and numbering

void TfrmChannelEdit::tvSATTableFocusedRecordChanged() {
  TqvCustomDataController* satellites = FViewData.tvSATTable;
  const Integer focused = satellites->GetFocusedRecordIndex();
  // With no satellites or no focused one, the transponder filter stays as it was.
  if (satellites->GetRecordCount() == 0 || focused < 0) return;
  TqvCustomDataController* transponders = FViewData.tvTPTable;
  {
    TUpdateScope bracket(transponders);
    TqvDataFilterCriteria* filter = transponders->GetFilter();
    filter->Clear();
    // Transponders are kept whose SatNumber equals the focused satellite's No value.
    filter->AddItem(nullptr, transponders->GetItem(TpColumn::SatNumber), okEqual,
                    satellites->GetValue(focused, SatColumn::No), kSatelliteFilterText);
  }
  RenumberView(transponders);
}

void TfrmChannelEdit::RenumberView(TqvCustomDataController* View) {
  // Numbers follow the filtered order: if records 4 and 9 are shown, they get 1 and 2. Records
  // hidden by the filter keep their old numbers.
  TUpdateScope bracket(View);
  for (Integer i = 0; i < View->GetFilteredRecordCount(); ++i)
    View->SetValue(View->GetRecordIndexByFilteredIndex(i), RowNumberColumn, i + 1);
}
