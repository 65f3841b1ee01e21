// The main window's first layout: column widths that show each caption and the values of a full
// image, measured at the current font and resolution, and a window size that shows those columns
// within the work area.
#include <algorithm>

#include "app/ChannelFields.h"
#include "app/UChannelEditor.h"
#include "editors/qvImageComboBox.h"
#include "grid/qvGrid.h"
#include "grid/qvGridTableView.h"
#include "lookandfeel/qvLookAndFeels.h"
#include "pagecontrol/qvPC.h"
#include "platform/os/Windows.h"
#include "platform/rtl/Scopes.h"
#include "platform/rtl/Variants.h"

namespace {

// The widest values of a full image, column by column. Names are measured as nineteen characters
// (a channel name's limit) of a wide lower-case letter; numbers as their most digits.
constexpr const char* kNameSample = "nnnnnnnnnnnnnnnnnnn";
constexpr const char* kLnbSample = "00000 MHz";
constexpr const char* kTransponderSample = "00000(H)00000";
constexpr Integer kFrequencySample = 99999;

// An image combo's cell draws its text this far in from both sides together, which the best fit
// of its text leaves out.
constexpr Integer kComboTextInsets = 4;

bool IsImageCombo(TqvGridColumn* AColumn) {
  return dynamic_cast<TqvCustomImageComboBoxProperties*>(AColumn->GetProperties()) != nullptr;
}

struct TColumnSamples {
  Integer Column;
  std::vector<Variant> Values;
};

std::vector<Variant> HexSamples() {
  std::vector<Variant> values;
  for (const char* digits : {"0000", "AAAA", "BBBB", "CCCC", "DDDD", "EEEE", "FFFF"}) values.push_back(String(digits));
  return values;
}

// The values of a combo column whose items are fixed: every item's.
std::vector<Variant> ItemSamples(TComponent* AForm, const char* AItemName) {
  auto* item = static_cast<TqvEditRepositoryImageComboBoxItem*>(AForm->FindComponent(AItemName));
  std::vector<Variant> values;
  for (Integer i = 0; i < item->GetProperties()->GetItems()->GetCount(); ++i)
    values.push_back(item->GetProperties()->GetItems()->GetItem(i)->GetValue());
  return values;
}

// The widest values of a channel field: a name, the hexadecimal digits, or every item of the
// combo its column chooses with.
std::vector<Variant> FieldSamples(TComponent* AForm, const TChannelField& AField) {
  switch (AField.Form) {
    case TChannelFieldForm::Name: return {String(kNameSample)};
    case TChannelFieldForm::Hex: return HexSamples();
    case TChannelFieldForm::Byte:
    case TChannelFieldForm::Word:
    case TChannelFieldForm::Flag: break;  // a number: its combo's items, or a digit where it is typed
  }
  if (const char* editor = kChanColumns[AField.Column].Editor) return ItemSamples(AForm, editor);
  return {Integer(0)};
}

// A combo whose items come from the image holds one sample item while the columns are measured;
// its one item is then the sample of the columns that choose with it.
class TSampleItemScope {
 public:
  TSampleItemScope(TComponent* AForm, const char* AItemName, const char* ADescription)
      : FItems(static_cast<TqvEditRepositoryImageComboBoxItem*>(AForm->FindComponent(AItemName))
                   ->GetProperties()
                   ->GetItems()) {
    TqvImageComboBoxItem* item = FItems->Add();
    item->SetDescription(ADescription);
    item->SetValue(Value);
  }
  ~TSampleItemScope() { FItems->Clear(); }
  TSampleItemScope(const TSampleItemScope&) = delete;
  TSampleItemScope& operator=(const TSampleItemScope&) = delete;

  static constexpr Integer Value = 0;

 private:
  TqvImageComboBoxItems* FItems;
};

// Each visible column of the empty view takes the width the grid's best fit gives its caption and
// the samples, which stand in scratch records for the measurement.
void FitColumns(TqvGridTableView* AView, const std::vector<TColumnSamples>& ASamples) {
  TqvCustomDataController* data = AView->GetDataController();
  size_t records = 1;
  for (const TColumnSamples& samples : ASamples) records = std::max(records, samples.Values.size());
  {
    TUpdateScope bracket(data);
    data->SetRecordCount(Integer(records));
    for (const TColumnSamples& samples : ASamples)
      for (size_t r = 0; r < records; ++r)
        data->SetValue(Integer(r), samples.Column, samples.Values[std::min(r, samples.Values.size() - 1)]);
  }
  for (Integer i = 0; i < AView->GetVisibleColumnCount(); ++i) {
    TqvGridColumn* column = AView->GetVisibleColumn(i);
    // Measured sorted by the column where it sorts: the sort mark takes room beside the caption.
    const bool sorts = column->CanSort();
    if (sorts) column->SetSortOrder(soAscending);
    column->SetWidth(column->GetBestFitWidth() + (IsImageCombo(column) ? kComboTextInsets : 0));
    if (sorts) column->SetSortOrder(soNone);
  }
  data->SetRecordCount(0);
}

// The grid's frames on both sides: its window's and the border its look and feel draws inside.
Integer GridFrameWidth(TqvGrid* AGrid) {
  const Integer border =
      AGrid->GetBorderStyle() == qvcbsNone ? 0 : AGrid->GetLookAndFeel()->GetPainter()->GetBorderWidth();
  return AGrid->GetWidth() - AGrid->GetClientWidth() + 2 * border;
}

// The width the view's grid needs to show every visible column: the columns, the indicator, a
// vertical scroll bar and the grid's frames.
Integer NeededGridWidth(TqvGridTableView* AView, TqvGrid* AGrid) {
  Integer width = AView->GetOptionsView()->GetIndicator() ? AView->GetOptionsView()->GetIndicatorWidth() : 0;
  for (Integer i = 0; i < AView->GetVisibleColumnCount(); ++i) width += AView->GetVisibleColumn(i)->GetWidth();
  return width + GetSystemMetrics(SM_CXVSCROLL) + GridFrameWidth(AGrid);
}

void CopyColumnWidths(TqvGridTableView* AFrom, TqvGridTableView* ATo) {
  for (Integer i = 0; i < AFrom->GetColumnCount(); ++i) ATo->GetColumn(i)->SetWidth(AFrom->GetColumn(i)->GetWidth());
}

}  // namespace

void TfrmChannelEdit::FitColumnWidths() {
  const Variant name = String(kNameSample);
  const Variant sample = TSampleItemScope::Value;
  TSampleItemScope lnb(this, "ICBFreq", kLnbSample), satellite(this, "ICBSatellite", kNameSample),
      transponder(this, "ICBTransponder", kTransponderSample);
  FitColumns(FTables.tvSATTable, {{SatColumn::No, {Integer(ImageLayout::SatelliteCount)}},
                                  {SatColumn::Name, {name}},
                                  {SatColumn::LnbFreq, {sample}}});
  FitColumns(FTables.tvTPTable, {{TpColumn::No, {Integer(ImageLayout::TransponderCount)}},
                                 {TpColumn::Frequency, {kFrequencySample}},
                                 {TpColumn::Polarization, ItemSamples(this, "ICBPol")},
                                 {TpColumn::SymbolRate, {kFrequencySample}},
                                 {TpColumn::DvbType, ItemSamples(this, "ICBDVBType")},
                                 {TpColumn::Fec, ItemSamples(this, "ICBFec")}});
  std::vector<TColumnSamples> channelSamples = {{ChanColumn::CH_SEQ, {Integer(ImageLayout::SlotCount)}}};
  for (const TChannelField& field : kChannelFields) channelSamples.push_back({field.Column, FieldSamples(this, field)});
  FitColumns(FTables.tvChanTable, channelSamples);
  FitColumns(FTables.tvFavTV, {{FavColumn::No, {Integer(ImageLayout::FavoriteListLength)}},
                               {FavColumn::Name, {name}},
                               {FavColumn::Sid, HexSamples()}});
  CopyColumnWidths(FTables.tvFavTV, FTables.tvFavRadio);
}

// The satellite and favourites views fit their columns to their panels: the panels take the
// columns' widths. The window shows both sheets whole where the work area allows, centred in it.
void TfrmChannelEdit::FitWindowToColumns() {
  TControl* satellites = static_cast<TControl*>(FindComponent("pnSatellite"));
  TControl* favorites = static_cast<TControl*>(FindComponent("pnFavorite"));
  satellites->SetWidth(NeededGridWidth(FTables.tvSATTable, FSatGrid));
  favorites->SetWidth(NeededGridWidth(FTables.tvFavTV, FFavoriteGrid));
  const Integer splitter = static_cast<TControl*>(FindComponent("Splitter1"))->GetWidth();
  const Integer sheets = std::max(satellites->GetWidth() + splitter + NeededGridWidth(FTables.tvTPTable, FTPGrid),
                                  NeededGridWidth(FTables.tvChanTable, FChannelGrid) + favorites->GetWidth());
  const TRect work = Screen->GetWorkAreaRect();
  // The frames around a sheet: the window's and the page control's (the first sheet is the one laid
  // out before the window shows).
  const Integer frames = GetWidth() - GetClientWidth() + FPageControl->GetWidth() - FSheets[0]->GetWidth();
  const Integer width = std::min(sheets + frames, work.Width());
  const Integer height = std::min(std::max(GetHeight(), work.Height() * 3 / 4), work.Height());
  SetBounds(work.Left + (work.Width() - width) / 2, work.Top + (work.Height() - height) / 2, width, height);
}
