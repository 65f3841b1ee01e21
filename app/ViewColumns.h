// The columns of the main window's views, one table per view: each column's index in its view's
// data controller, its component name, caption, repository editor, value type and what it allows.
// The window builds its views from these tables, and the loads, the rebuild and the editing reach
// the cells through the indexes. A table's rows stand at their own indexes, and each table holds
// exactly its view's count of columns: both are checked when the program is compiled.
#pragma once

#include <span>

#include "platform/rtl/System.h"

class TqvCustomDataController;

// The value a column's cells hold.
enum class TColumnValue : uint8_t {
  Integer,
  LargeInt,  // 32-bit unsigned values, which sort as numbers
  Text,      // also the hexadecimal fields, shown as four lower-case digits
};

// What a column allows beyond the default (editable, sortable, shown, focusable).
enum TColumnFlag : unsigned { cfReadOnly = 1, cfNoSort = 2, cfHidden = 4, cfNoFocus = 8 };

struct TViewColumn {
  Integer Index;
  const char* Name;  // nullptr: the view's name, "Column" and the 1-based position
  const char* Caption;
  const char* Editor;  // the edit repository's item; nullptr: the text editor
  TColumnValue Value;
  unsigned Flags;
};

template <size_t N>
constexpr bool IsColumnTable(const TViewColumn (&AColumns)[N], Integer ACount) {
  if (Integer(N) != ACount) return false;
  for (size_t i = 0; i < N; ++i)
    if (AColumns[i].Index != Integer(i)) return false;
  return true;
}

namespace SatColumn {
constexpr Integer No = 0, Name = 1, LnbFreq = 2;
constexpr Integer Count = 3;
}  // namespace SatColumn

// The satellites are chosen by row; "LNB Freq" is the one cell that takes the focus, so that the
// LNB is chosen in place at any time.
inline constexpr TViewColumn kSatColumns[] = {
    {SatColumn::No, nullptr, "No", "CenterText", TColumnValue::Integer, cfReadOnly | cfNoSort | cfNoFocus},
    {SatColumn::Name, nullptr, "Satellite Name", nullptr, TColumnValue::Text, cfReadOnly | cfNoSort | cfNoFocus},
    {SatColumn::LnbFreq, nullptr, "LNB Freq", "ICBFreq", TColumnValue::Integer, cfNoSort},
};
static_assert(IsColumnTable(kSatColumns, SatColumn::Count));

namespace TpColumn {
constexpr Integer No = 0, Frequency = 1, Polarization = 2, SymbolRate = 3, DvbType = 4, Fec = 5, SatNumber = 6,
                  TpNo = 7;
constexpr Integer Count = 8;
}  // namespace TpColumn

inline constexpr TViewColumn kTPColumns[] = {
    {TpColumn::No, nullptr, "No", "CenterText", TColumnValue::Integer, cfReadOnly | cfNoSort},
    {TpColumn::Frequency, nullptr, "Frequency", "CenterText", TColumnValue::LargeInt, 0},
    {TpColumn::Polarization, nullptr, "Polarization", "ICBPol", TColumnValue::Integer, 0},
    {TpColumn::SymbolRate, nullptr, "Symbol Rate", "CenterText", TColumnValue::LargeInt, 0},
    {TpColumn::DvbType, nullptr, "DVBType", "ICBDVBType", TColumnValue::Integer, 0},
    {TpColumn::Fec, nullptr, "FEC", "ICBFec", TColumnValue::Integer, 0},
    {TpColumn::SatNumber, nullptr, "SatNumber", nullptr, TColumnValue::Text, cfHidden},
    {TpColumn::TpNo, "TP_NO", "Tp No", nullptr, TColumnValue::Integer, cfHidden},
};
static_assert(IsColumnTable(kTPColumns, TpColumn::Count));

namespace ChanColumn {
constexpr Integer CH_SEQ = 0, CH_NAME = 1, CH_SID = 2, CH_SATNO = 3, CH_TRANS = 4, CH_GENRE = 5, CH_TYPE = 6,
                  CH_VIDEO = 7, CH_AUDIO = 8, CH_PMT = 9, CH_PCR = 10, CH_GB = 11, CH_NO = 12;
constexpr Integer Count = 13;
}  // namespace ChanColumn

// The values of the TV/radio column (CH_GB).
enum TChannelKind : Integer { ckTV = 0, ckRadio = 1 };
constexpr TChannelKind ChannelKindOf(bool ATV) { return ATV ? ckTV : ckRadio; }

inline constexpr TViewColumn kChanColumns[] = {
    {ChanColumn::CH_SEQ, "CH_SEQ", "No", "CenterText", TColumnValue::Integer, cfReadOnly},
    {ChanColumn::CH_NAME, "CH_NAME", "Ch Name", nullptr, TColumnValue::Text, 0},
    {ChanColumn::CH_SID, "CH_SID", "SID(Hex)", "MIHexStr", TColumnValue::Text, 0},
    {ChanColumn::CH_SATNO, "CH_SATNO", "Satellite", "ICBSatellite", TColumnValue::Integer, 0},
    {ChanColumn::CH_TRANS, "CH_TRANS", "Transponder", "ICBTransponder", TColumnValue::Integer, 0},
    {ChanColumn::CH_GENRE, "CH_GENRE", "Genre", "ICBGenre", TColumnValue::Integer, 0},
    {ChanColumn::CH_TYPE, "CH_TYPE", "Type", "ICBType", TColumnValue::Integer, 0},
    {ChanColumn::CH_VIDEO, "CH_VIDEO", "Video(Hex)", "MIHexStr", TColumnValue::Text, 0},
    {ChanColumn::CH_AUDIO, "CH_AUDIO", "Audio(Hex)", "MIHexStr", TColumnValue::Text, 0},
    {ChanColumn::CH_PMT, "CH_PMT", "Pmt(Hex)", "MIHexStr", TColumnValue::Text, 0},
    {ChanColumn::CH_PCR, "CH_PCR", "PCR(Hex)", "MIHexStr", TColumnValue::Text, 0},
    {ChanColumn::CH_GB, "CH_GB", "TV_RADIO", nullptr, TColumnValue::Integer, cfHidden},
    {ChanColumn::CH_NO, "CH_NO", "Ch_NO", nullptr, TColumnValue::Integer, cfHidden},
};
static_assert(IsColumnTable(kChanColumns, ChanColumn::Count));

namespace FavColumn {
constexpr Integer No = 0, Name = 1, Sid = 2, Slot = 3;
constexpr Integer Count = 4;
}  // namespace FavColumn

// Both favourites views are read-only: nothing typed there would reach the image.
inline constexpr TViewColumn kFavColumns[] = {
    {FavColumn::No, nullptr, "No", "CenterText", TColumnValue::Integer, cfReadOnly},
    {FavColumn::Name, nullptr, "Ch Name", nullptr, TColumnValue::Text, cfReadOnly},
    {FavColumn::Sid, nullptr, "SID(Hex)", "MIHexStr", TColumnValue::Text, cfReadOnly},
    {FavColumn::Slot, nullptr, "", nullptr, TColumnValue::Integer, cfHidden},
};
static_assert(IsColumnTable(kFavColumns, FavColumn::Count));

// The first column of every view numbers its rows from 1 in the order they are shown ("No").
constexpr Integer RowNumberColumn = 0;
static_assert(SatColumn::No == RowNumberColumn && TpColumn::No == RowNumberColumn &&
              ChanColumn::CH_SEQ == RowNumberColumn && FavColumn::No == RowNumberColumn);

// Each item of the data controller takes its column's value type, inside an update bracket.
void SetColumnValueTypes(TqvCustomDataController& AData, std::span<const TViewColumn> AColumns);
