/*
 * Moves data both ways between the editor's grid data controllers and a TDBImage. The Load
 * functions empty a controller and append one record per satellite, transponder or ordered channel
 * slot, and the Store functions read records back by storage index and write them into the image.
 * RebuildImage copies the image into a scratch TDBImage, runs the four Store steps in a fixed
 * order (satellites, transponders, order lists, channels) and moves the copy back only when none
 * of them threw. StoredViewValues flattens the three controllers into one Variant list that
 * SameStoredViewValues compares by type and value. SaveImage rebuilds the image, writes the file
 * and hands any failure text to the caller's report callback.
 */
#include "app/ImageViews.h"

#include <algorithm>

#include "app/ChannelFields.h"
#include "core/qvCustomData.h"
#include "platform/rtl/Scopes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

using namespace ImageLayout;

namespace {

// Reads one cell through the Variant's AsInteger; what happens for a cell that holds no number is
// left to that conversion.
Integer IntValue(TqvCustomDataController& dc, Integer record, Integer item) {
  return dc.GetValue(record, item).AsInteger();
}

// Keeps only the low 8 bits of the cell's integer; for example, 300 becomes 44.
uint8_t ByteValue(TqvCustomDataController& dc, Integer record, Integer item) {
  return static_cast<uint8_t>(IntValue(dc, record, item));
}

String TextValue(TqvCustomDataController& dc, Integer record, Integer item) {
  return VarToStr(dc.GetValue(record, item));
}

// The slots of the channel records of one kind, in record order.
std::vector<uint16_t> OrderedSlots(TqvCustomDataController& channels, TChannelKind kind) {
  std::vector<uint16_t> slots;
  // Every record is visited in storage order and kept only when its CH_GB column equals kind, so
  // the resulting list follows record order, not how the grid is sorted.
  for (Integer r = 0; r < channels.GetRecordCount(); ++r)
    if (IntValue(channels, r, ChanColumn::CH_GB) == kind)
      slots.push_back(static_cast<uint16_t>(IntValue(channels, r, ChanColumn::CH_NO)));
  return slots;
}

// The value a field's column shows.
Variant ChannelColumnValue(const TChannelFields& ch, const TChannelField& field) {
  // The field's Form picks the Variant type the grid gets: Byte, Word and Flag give Integer (Flag
  // as 0 or 1), Name gives text, and Hex gives four lower-case digits. SameStoredViewValues later
  // compares these types exactly.
  switch (field.Form) {
    case TChannelFieldForm::Name: return MemberOf<String>(ch, field);
    case TChannelFieldForm::Byte: return Integer(MemberOf<uint8_t>(ch, field));
    case TChannelFieldForm::Word: return Integer(MemberOf<uint16_t>(ch, field));
    case TChannelFieldForm::Hex: return HexFieldText(MemberOf<uint16_t>(ch, field));
    case TChannelFieldForm::Flag: return Integer(MemberOf<bool>(ch, field) ? 1 : 0);
  }
  // Reached only for a Form outside the five cases, which gives an empty Variant.
  return Variant();
}

// The field its column's value gives; EConvertError for a hexadecimal text that is none.
void TakeChannelColumnValue(TChannelFields& ch, const TChannelField& field, const Variant& value) {
  // Mirrors ChannelColumnValue. Byte and Word truncate (256 into a Byte field gives 0), and Flag
  // treats any non-zero value as true.
  switch (field.Form) {
    case TChannelFieldForm::Name: MemberOf<String>(ch, field) = VarToStr(value); return;
    case TChannelFieldForm::Byte: MemberOf<uint8_t>(ch, field) = static_cast<uint8_t>(value.AsInteger()); return;
    case TChannelFieldForm::Word: MemberOf<uint16_t>(ch, field) = static_cast<uint16_t>(value.AsInteger()); return;
    case TChannelFieldForm::Hex: MemberOf<uint16_t>(ch, field) = HexFieldValue(VarToStr(value)); return;
    case TChannelFieldForm::Flag: MemberOf<bool>(ch, field) = value.AsInteger() != 0; return;
  }
}

void AppendStoredValues(TqvCustomDataController& dc, std::vector<Variant>& values) {
  // The record count goes first, so that each view's block of values has a known length within the
  // flat list.
  values.emplace_back(dc.GetRecordCount());
  for (Integer r = 0; r < dc.GetRecordCount(); ++r)
    for (Integer item = 0; item < dc.GetItemCount(); ++item)
      if (item != RowNumberColumn) values.push_back(dc.GetValue(r, item));
}

void AppendChannels(const TDBImage& image, TqvCustomDataController& dc, bool tv) {
  // The pre-increment below numbers the first appended record 1.
  Integer seq = 0;
  // Each slot in the chosen order list becomes one new record, appended in list order.
  for (uint16_t slot : image.OrderList(tv)) {
    Integer record = dc.AppendRecord();
    SetChannelRecord(dc, record, ++seq, slot, image.Channel(slot));
  }
}


}  // namespace

String TransponderChoiceText(const TTransponderEntry& tp) {
  // Polarisation 0 shows V and any other value shows H, with both numbers padded to width 5. For
  // example, frequency 10943, polarisation 1 and symbol rate 22000 give "10943(H)22000".
  return Format(tp.Polarisation == 0 ? "%5u(V)%5u" : "%5u(H)%5u", {tp.Frequency, tp.SymbolRate});
}

// Always four digits; for example, 0x1A gives "001a".
String HexFieldText(uint16_t value) { return LowerHex(value, 4); }

void LoadSatelliteView(const TDBImage& image, TqvCustomDataController& dc) {
  TUpdateScope bracket(&dc);
  // The view is emptied first, so a reload replaces the records instead of adding to them.
  dc.SetRecordCount(0);
  for (const TSatelliteEntry& sat : image.Satellites()) {
    Integer record = dc.AppendRecord();
    dc.SetValue(record, SatColumn::No, Integer(sat.Id));
    dc.SetValue(record, SatColumn::Name, sat.Name);
    dc.SetValue(record, SatColumn::LnbFreq, Integer(sat.LnbId));
  }
}

void LoadTransponderView(const TDBImage& image, TqvCustomDataController& dc) {
  TUpdateScope bracket(&dc);
  dc.SetRecordCount(0);
  // index is the table position, shown 1-based in No. TpNo holds the transponder's id, which
  // StoreTransponders uses to find the entry's kept bytes.
  for (const auto& [index, tp] : image.Transponders()) {
    Integer record = dc.AppendRecord();
    dc.SetValue(record, TpColumn::No, index + 1);
    // Int64 keeps a 32-bit unsigned frequency above 2^31 positive.
    dc.SetValue(record, TpColumn::Frequency, Int64(tp.Frequency));
    dc.SetValue(record, TpColumn::Polarization, Integer(tp.Polarisation));
    dc.SetValue(record, TpColumn::SymbolRate, Int64(tp.SymbolRate));
    dc.SetValue(record, TpColumn::DvbType, Integer(tp.DvbType));
    dc.SetValue(record, TpColumn::Fec, Integer(tp.Fec));
    // SatNumber is stored as text, unlike the other numeric columns; TransponderRecordEntry reads
    // it back through AsInteger.
    dc.SetValue(record, TpColumn::SatNumber, IntToStr(tp.SatelliteId));
    dc.SetValue(record, TpColumn::TpNo, Integer(tp.Id));
  }
}

void LoadChannelView(const TDBImage& image, TqvCustomDataController& dc) {
  {
    TUpdateScope bracket(&dc);
    dc.SetRecordCount(0);
    AppendChannels(image, dc, true);
  }
  TUpdateScope bracket(&dc);
  AppendChannels(image, dc, false);
}

bool TryHexFieldValue(const String& text, uint16_t& value) {
  // An empty text or one longer than four characters is refused, so the result cannot overflow 16
  // bits (the largest accepted is "ffff", 65535).
  if (text.empty() || text.size() > 4) return false;
  uint16_t parsed = 0;
  for (char c : text) {
    const Integer digit = HexDigitValue(c);
    // HexDigitValue gives a negative value for a character that is not a hexadecimal digit, and
    // the whole text is then refused.
    if (digit < 0) return false;
    // For example, "1A" gives 0*16+1 = 1, then 1*16+10 = 26.
    parsed = static_cast<uint16_t>(parsed * 16 + digit);
  }
  // value is written only on success, so it keeps its old content when the text is refused.
  value = parsed;
  return true;
}

uint16_t HexFieldValue(const String& text) {
  uint16_t value = 0;
  // The 0 in value is never returned for a refused text; the exception leaves the function first.
  if (!TryHexFieldValue(text, value)) throw EConvertError("'%s' is not a valid hexadecimal value", {text});
  return value;
}

void SetChannelRecord(TqvCustomDataController& dc, Integer record, Integer seq, uint16_t slot,
                      const TChannelFields& ch) {
  dc.SetValue(record, ChanColumn::CH_SEQ, seq);
  for (const TChannelField& field : kChannelFields) dc.SetValue(record, field.Column, ChannelColumnValue(ch, field));
  // CH_NO records the slot so that StoreChannelRecord can find it again after the grid reorders
  // rows.
  dc.SetValue(record, ChanColumn::CH_NO, Integer(slot));
}

void StoreChannelRecord(TDBImage& image, TqvCustomDataController& channels, Integer record) {
  // The slot comes from CH_NO, not from the record index, so each record writes back to its own
  // slot whatever the record order.
  const Integer slot = IntValue(channels, record, ChanColumn::CH_NO);
  // Each field listed in kChannelFields is overwritten from its column. A member not listed keeps
  // what the default construction of TChannelFields gives it.
  TChannelFields ch;
  for (const TChannelField& field : kChannelFields)
    TakeChannelColumnValue(ch, field, channels.GetValue(record, field.Column));
  image.WriteChannel(slot, ch);
}

void StoreSatellites(TDBImage& image, TqvCustomDataController& satellites) {
  // Records beyond SatelliteCount are dropped.
  Integer count = std::min(satellites.GetRecordCount(), Integer(SatelliteCount));
  for (Integer i = 0; i < count; ++i)
    image.WriteSatellite(i, {ByteValue(satellites, i, SatColumn::No), TextValue(satellites, i, SatColumn::Name),
                             ByteValue(satellites, i, SatColumn::LnbFreq)});
  // Called with the number of entries just written.
  image.ClearSatellites(count);
}

TTransponderEntry TransponderRecordEntry(TqvCustomDataController& transponders, Integer record) {
  TTransponderEntry tp;
  // The id comes from TpNo, not from the table position, so a transponder keeps its id when it
  // moves.
  tp.Id = static_cast<uint16_t>(IntValue(transponders, record, TpColumn::TpNo));
  tp.Frequency = static_cast<uint32_t>(transponders.GetValue(record, TpColumn::Frequency).AsInt64());
  // Any non-zero polarisation value becomes 1.
  tp.Polarisation = ByteValue(transponders, record, TpColumn::Polarization) ? 1 : 0;
  tp.SymbolRate = static_cast<uint32_t>(transponders.GetValue(record, TpColumn::SymbolRate).AsInt64());
  tp.DvbType = ByteValue(transponders, record, TpColumn::DvbType);
  tp.Fec = ByteValue(transponders, record, TpColumn::Fec);
  tp.SatelliteId = ByteValue(transponders, record, TpColumn::SatNumber);
  return tp;
}

void StoreTransponders(TDBImage& image, TqvCustomDataController& transponders) {
  // Built from the image before any write, so it still knows each id's kept bytes after
  // WriteTransponder overwrites the old positions.
  const TTransponderKeptBytes keptOfId(image);
  Integer count = std::min(transponders.GetRecordCount(), Integer(TransponderCount));
  for (Integer p = 0; p < count; ++p) {
    const TTransponderEntry tp = TransponderRecordEntry(transponders, p);
    // Each transponder's two kept bytes travel with it to its new position.
    const int32_t kept = keptOfId.Of(tp.Id);
    image.WriteTransponder(p, tp);
    // For example, an id formerly at index 6 that is now the first record gets its kept bytes
    // written at TransponderOffset(0) + Tp::Kept.
    if (kept >= 0) image.SetU16(TDBImage::TransponderOffset(p) + Tp::Kept, static_cast<uint16_t>(kept));
  }
  // Called with the number of entries just written.
  image.ClearTransponders(count);
}

void StoreOrderLists(TDBImage& image, TqvCustomDataController& channels) {
  // true selects the TV list and false the radio list, as in LoadChannelView.
  image.SetOrderList(true, OrderedSlots(channels, ckTV));
  image.SetOrderList(false, OrderedSlots(channels, ckRadio));
}

void StoreChannels(TDBImage& image, TqvCustomDataController& channels) {
  // Every record of both kinds is written back into its slot.
  for (Integer r = 0; r < channels.GetRecordCount(); ++r) StoreChannelRecord(image, channels, r);
}

void RebuildImageInto(const TDBImage& source, const TImageViews& views, TDBImage& target) {
  RunAsOwnAllocation([&] {
    // target first takes all of source's bytes, so anything the views do not cover comes from
    // source unchanged.
    target = source;
    StoreSatellites(target, *views.Satellites);
    StoreTransponders(target, *views.Transponders);
    StoreOrderLists(target, *views.Channels);
    StoreChannels(target, *views.Channels);
  });
}

void RebuildImage(TDBImage& image, const TImageViews& views) {
  RunAsOwnAllocation([&] {
    // If any step throws, scratch is discarded and image is never assigned.
    TDBImage scratch;
    RebuildImageInto(image, views, scratch);
    // Reached only after all four steps have returned.
    image = std::move(scratch);
  });
}

std::vector<Variant> StoredViewValues(const TImageViews& views) {
  std::vector<Variant> values;
  RunAsOwnAllocation([&] {
    // The fixed order (satellites, transponders, channels) makes two lists built from the same
    // views line up value by value.
    for (TqvCustomDataController* dc : {views.Satellites, views.Transponders, views.Channels})
      AppendStoredValues(*dc, values);
  });
  return values;
}

bool SameStoredViewValues(const std::vector<Variant>& a, const std::vector<Variant>& b) {
  // The four-iterator std::equal returns false when the lengths differ, so a changed record count
  // never reads past the shorter list.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Variant& x, const Variant& y) {
    // The type check comes first, so Integer 1 and text "1" count as different without
    // VarSameValue converting either one.
    return x.VarType() == y.VarType() && VarSameValue(x, y);
  });
}

String MessageWithReason(const String& message, const String& reason) {
  // For example, "failed file save." followed by a newline and the system's error text.
  return reason.empty() ? message : message + "\n" + reason;
}

bool SaveImage(const String& fileName, TDBImage& image, const TImageViews& views, const TReportProc& report) {
  try {
    // The rebuild replaces the image even when the write that follows fails.
    RebuildImage(image, views);
    String reason;
    // WriteImageFile fills reason when it fails; an empty reason adds nothing to the message.
    if (WriteImageFile(fileName, image, &reason)) return true;
    report(MessageWithReason(SaveTexts::WriteFailed, reason));
  } catch (const Exception& E) {
    // The exception's message becomes the reason, so the user sees what the rebuild refused.
    report(MessageWithReason(SaveTexts::RebuildFailed, E.Message()));
  }
  // Reached both after a failed write and after a caught exception.
  return false;
}
