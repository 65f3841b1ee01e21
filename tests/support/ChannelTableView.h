// The channel list as the editor's channel view shows it, for the gallery and the benchmarks:
// thirteen columns (two hidden) with the editors of an edit repository of their own (centred
// text, hexadecimal masks, image combo boxes for satellite, transponder, genre and type) and
// channel rows with values of the right types.
#pragma once

#include <string>

#include "editors/qvImageComboBox.h"
#include "editors/qvMaskEdit.h"
#include "editors/qvTextEdit.h"
#include "grid/qvGridTableView.h"

namespace ChannelTable {

// The columns' indexes.
enum : Integer { No, Name, Sid, Satellite, Transponder, Genre, Type, Video, Audio, Pmt, Pcr, TvRadio, ChNo, Count };

// Combo box values are indexes into these lists, so FillRows stores r modulo the list's size to
// pick an entry.
inline const char* const kSatellites[] = {"Astra 19.2E", "Hotbird 13.0E", "Astra 28.2E", "Eutelsat 9.0E"};
inline const char* const kGenres[] = {"ETC", "MOVIE", "NEWS", "SHOW", "SPORTS", "CHILDREN", "MUSIC", "ART"};
inline const char* const kTypes[] = {"SD", "HD"};

// Adds an image combo box editor to ARepository with centred text and one entry per description,
// whose value is its index (0 to ACount-1), so a cell that holds an integer shows the description
// at that index.
inline TqvEditRepositoryImageComboBoxItem* AddComboItem(TqvEditRepository* ARepository, TComponent* AOwner,
                                                        const char* const* ADescriptions, size_t ACount) {
  auto* item = static_cast<TqvEditRepositoryImageComboBoxItem*>(
      ARepository->CreateItemEx(&TqvEditRepositoryImageComboBoxItem::StaticClass(), AOwner));
  item->GetProperties()->GetAlignment()->SetHorz(taCenter);
  for (size_t value = 0; value < ACount; ++value) {
    TqvImageComboBoxItem* entry = item->GetProperties()->GetItems()->Add();
    entry->SetDescription(ADescriptions[value]);
    entry->SetValue(Integer(value));
  }
  return item;
}

// AView's thirteen columns with their editors and widths; the repository belongs to AOwner.
inline void AddColumns(TqvGridTableView* AView, TComponent* AOwner) {
  auto* repository = New<TqvEditRepository>(AOwner);
  auto* centred = static_cast<TqvEditRepositoryTextItem*>(
      repository->CreateItemEx(&TqvEditRepositoryTextItem::StaticClass(), AOwner));
  centred->GetProperties()->GetAlignment()->SetHorz(taCenter);
  auto* hex = static_cast<TqvEditRepositoryMaskItem*>(
      repository->CreateItemEx(&TqvEditRepositoryMaskItem::StaticClass(), AOwner));
  hex->GetProperties()->GetAlignment()->SetHorz(taCenter);
  hex->GetProperties()->SetCharCase(ecUpperCase);
  // Twenty-four transponder captions: frequencies step by 25 from 10714, with polarisation
  // alternating H and V, e.g. i=0 gives "10714 H", i=1 "10739 V" and i=23 "11289 V".
  std::string transponders[24];
  const char* transponderNames[24];
  for (size_t i = 0; i < 24; ++i) {
    transponders[i] = std::to_string(10714 + Integer(i) * 25) + (i % 2 ? " V" : " H");
    transponderNames[i] = transponders[i].c_str();
  }
  TqvEditRepositoryItem* satellite = AddComboItem(repository, AOwner, kSatellites, std::size(kSatellites));
  TqvEditRepositoryItem* transponder = AddComboItem(repository, AOwner, transponderNames, 24);
  TqvEditRepositoryItem* genre = AddComboItem(repository, AOwner, kGenres, std::size(kGenres));
  TqvEditRepositoryItem* type = AddComboItem(repository, AOwner, kTypes, std::size(kTypes));
  // One entry per column, in the order of the column enum, since FillRows addresses cells by those
  // enum values. Integers picks the cell value type: combo columns hold indexes and No, TV_RADIO
  // and Ch_NO hold numbers, while the hex columns hold the text that Hex makes.
  const struct {
    const char* Caption;
    TqvEditRepositoryItem* Editor;
    Integer Width;
    bool Integers;
    bool Hidden;
  } columns[Count] = {{"No", centred, 44, true, false},          {"Ch Name", nullptr, 160, false, false},
                      {"SID(Hex)", hex, 66, false, false},        {"Satellite", satellite, 120, true, false},
                      {"Transponder", transponder, 96, true, false}, {"Genre", genre, 86, true, false},
                      {"Type", type, 50, true, false},            {"Video(Hex)", hex, 74, false, false},
                      {"Audio(Hex)", hex, 74, false, false},      {"Pmt(Hex)", hex, 66, false, false},
                      {"PCR(Hex)", hex, 66, false, false},        {"TV_RADIO", nullptr, 60, true, true},
                      {"Ch_NO", nullptr, 60, true, true}};
  TqvCustomDataController* data = AView->GetDataController();
  for (const auto& def : columns) {
    TqvGridColumn* column = AView->CreateColumn();
    column->SetCaption(def.Caption);
    column->SetWidth(def.Width);
    // Columns without an entry editor (the name and both hidden columns) keep the view's default
    // editor.
    if (def.Editor) column->SetRepositoryItem(def.Editor);
    if (def.Hidden) column->SetVisible(false);
    data->ChangeValueTypeClass(column->GetIndex(),
                               def.Integers ? TqvIntegerValueType::Class() : TqvStringValueType::Class());
  }
}

// Uppercase hexadecimal digits without prefix or padding, built from the lowest digit up. The
// do-while loop makes 0 give "0", and 0x2000 + 3 * 7 gives "2015".
inline String Hex(Integer AValue) {
  static const char digits[] = "0123456789ABCDEF";
  String text;
  do {
    text.insert(text.begin(), digits[AValue % 16]);
    AValue /= 16;
  } while (AValue > 0);
  return text;
}

// ACount channel rows.
inline void FillRows(TqvGridTableView* AView, Integer ACount) {
  TqvCustomDataController* data = AView->GetDataController();
  TUpdateScope update(data);
  // The record count is set before the loop so that every row index below ACount exists when its
  // values are written.
  data->SetRecordCount(ACount);
  for (Integer r = 0; r < ACount; ++r) {
    // No counts from 1, while Ch_NO keeps the zero-based row index.
    data->SetValue(r, No, r + 1);
    data->SetValue(r, Name, "Channel " + std::to_string(r + 1));
    data->SetValue(r, Sid, Hex(0x2000 + r * 7));
    // For row 12, the satellite is 12 % 4 = 0 (Astra 19.2E), the transponder is (12 / 5) % 24 = 2
    // ("10764 H"), the genre is 12 % 8 = 4 (SPORTS) and the type is (12 / 3) % 2 = 0 (SD).
    // Transponders change every five rows and types every three.
    data->SetValue(r, Satellite, r % Integer(std::size(kSatellites)));
    data->SetValue(r, Transponder, (r / 5) % 24);
    data->SetValue(r, Genre, r % Integer(std::size(kGenres)));
    data->SetValue(r, Type, (r / 3) % 2);
    data->SetValue(r, Video, Hex(0x100 + r % 200));
    data->SetValue(r, Audio, Hex(0x200 + r % 200));
    data->SetValue(r, Pmt, Hex(0x40 + r % 64));
    data->SetValue(r, Pcr, Hex(0x100 + r % 200));
    // Every seventh row, the rows at indexes 6, 13, 20 and so on, gets TV_RADIO 1 and the rest get
    // 0.
    data->SetValue(r, TvRadio, r % 7 == 6 ? 1 : 0);
    data->SetValue(r, ChNo, r);
  }
}

}  // namespace ChannelTable
