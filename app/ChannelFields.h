// The channel fields the editor interprets, in one table: where each lies in a channel slot, how
// the slot holds it, and which column of the channel view shows it. Reading and writing a slot
// (TDBImage::Channel and WriteChannel), filling and storing a channel record (ImageViews.h), a new
// channel's values and the columns' width samples all follow this table: a new field is one row
// here and one member of TChannelFields. The checks below run when the program is compiled.
#pragma once

#include <variant>

#include "app/DBImage.h"
#include "app/ViewColumns.h"

// How a field lies in its slot and shows in its column. Each form takes one type of member of
// TChannelFields and one column value (ChannelFieldTable::FormFits checks both).
enum class TChannelFieldForm : uint8_t {
  Name,  // the name field's text (String)
  Byte,  // an 8-bit number, shown as a number: an id or a choice (uint8_t)
  Word,  // a 16-bit number, shown as a number (uint16_t)
  Hex,   // a 16-bit number, shown as four lower-case hexadecimal digits (uint16_t)
  Flag,  // one bit of the flags byte, shown as 0 or 1 (bool)
};

using TChannelMember = std::variant<String TChannelFields::*, uint8_t TChannelFields::*, uint16_t TChannelFields::*,
                                    bool TChannelFields::*>;

struct TChannelField {
  Integer Column;  // in the channel view
  size_t Offset;   // in the slot
  TChannelFieldForm Form;
  TChannelMember Member;
  uint8_t Bit = 0;  // the flag's bit; Flag only
};

// The member of AChannel that AField names, as the type its form takes.
template <class T>
T& MemberOf(TChannelFields& AChannel, const TChannelField& AField) {
  return AChannel.*std::get<T TChannelFields::*>(AField.Member);
}
template <class T>
const T& MemberOf(const TChannelFields& AChannel, const TChannelField& AField) {
  return AChannel.*std::get<T TChannelFields::*>(AField.Member);
}

inline constexpr TChannelField kChannelFields[] = {
    {ChanColumn::CH_NAME, ImageLayout::Slot::Name, TChannelFieldForm::Name, &TChannelFields::Name},
    {ChanColumn::CH_SID, ImageLayout::Slot::Sid, TChannelFieldForm::Hex, &TChannelFields::Sid},
    {ChanColumn::CH_SATNO, ImageLayout::Slot::SatelliteId, TChannelFieldForm::Byte, &TChannelFields::SatelliteId},
    {ChanColumn::CH_TRANS, ImageLayout::Slot::TransponderId, TChannelFieldForm::Word, &TChannelFields::TransponderId},
    {ChanColumn::CH_GENRE, ImageLayout::Slot::Genre, TChannelFieldForm::Byte, &TChannelFields::Genre},
    {ChanColumn::CH_TYPE, ImageLayout::Slot::Flags, TChannelFieldForm::Flag, &TChannelFields::HD,
     ImageLayout::Slot::HdFlag},
    {ChanColumn::CH_VIDEO, ImageLayout::Slot::VideoPid, TChannelFieldForm::Hex, &TChannelFields::VideoPid},
    {ChanColumn::CH_AUDIO, ImageLayout::Slot::AudioPid, TChannelFieldForm::Hex, &TChannelFields::AudioPid},
    {ChanColumn::CH_PMT, ImageLayout::Slot::PmtPid, TChannelFieldForm::Hex, &TChannelFields::PmtPid},
    {ChanColumn::CH_PCR, ImageLayout::Slot::PcrPid, TChannelFieldForm::Hex, &TChannelFields::PcrPid},
    {ChanColumn::CH_GB, ImageLayout::Slot::Flags, TChannelFieldForm::Flag, &TChannelFields::Radio,
     ImageLayout::Slot::RadioFlag},
};

namespace ChannelFieldTable {
using namespace ImageLayout;
using Form = TChannelFieldForm;

// The columns the view keeps of its own, beside the fields: the row's number and the slot.
inline constexpr Integer kViewOnlyColumns[] = {ChanColumn::CH_SEQ, ChanColumn::CH_NO};

constexpr size_t Width(const TChannelField& AField) {
  switch (AField.Form) {
    case Form::Name: return ChannelNameSize;
    case Form::Byte:
    case Form::Flag: return 1;
    case Form::Word:
    case Form::Hex: return 2;
  }
  return 0;
}

// The member's type and the column's value are those of the form; a flag names one bit.
constexpr bool FormFits(const TChannelField& AField) {
  const TColumnValue value = kChanColumns[AField.Column].Value;
  switch (AField.Form) {
    case Form::Name: return std::holds_alternative<String TChannelFields::*>(AField.Member) && value == TColumnValue::Text;
    case Form::Byte:
      return std::holds_alternative<uint8_t TChannelFields::*>(AField.Member) && value == TColumnValue::Integer;
    case Form::Word:
      return std::holds_alternative<uint16_t TChannelFields::*>(AField.Member) && value == TColumnValue::Integer;
    case Form::Hex:
      return std::holds_alternative<uint16_t TChannelFields::*>(AField.Member) && value == TColumnValue::Text;
    case Form::Flag:
      return std::holds_alternative<bool TChannelFields::*>(AField.Member) && value == TColumnValue::Integer &&
             AField.Bit != 0 && (AField.Bit & (AField.Bit - 1)) == 0;
  }
  return false;
}

// Two fields share bytes only as two bits of one flags byte.
constexpr bool Overlap(const TChannelField& A, const TChannelField& B) {
  if (A.Form == Form::Flag && B.Form == Form::Flag && A.Offset == B.Offset) return A.Bit == B.Bit;
  return A.Offset < B.Offset + Width(B) && B.Offset < A.Offset + Width(A);
}

// Every column of the channel view shows one field or is the view's own, once; every field fits
// its slot, its form and its column, and lies apart from the others.
constexpr bool IsComplete() {
  for (Integer column = 0; column < ChanColumn::Count; ++column) {
    int uses = 0;
    for (const TChannelField& field : kChannelFields) uses += field.Column == column;
    for (Integer own : kViewOnlyColumns) uses += own == column;
    if (uses != 1) return false;
  }
  for (const TChannelField& field : kChannelFields) {
    if (field.Column < 0 || field.Column >= ChanColumn::Count) return false;
    if (field.Offset + Width(field) > SlotSize || !FormFits(field)) return false;
    for (const TChannelField& other : kChannelFields)
      if (&other != &field && Overlap(field, other)) return false;
  }
  return true;
}

}  // namespace ChannelFieldTable

static_assert(ChannelFieldTable::IsComplete(), "each channel column shows one field; each field fits its slot and column");
