/*
 * Keeps a dataset's window of record buffers over its ordered list of record identities, and moves
 * that window for navigation, Locate, Lookup and bookmarks. Navigation works out a target position
 * and calls PlaceWindow or FillWindow. These first try ShiftWindow, or StepOn for a single step,
 * to reuse the buffers already held; otherwise they rebuild the window, keeping buffers whose
 * identities still appear. ReadBeside reads ahead in the walking direction and parks extra rows
 * beside the window. Those rows count only while the storage's write count matches FAheadWrites.
 */
#include <algorithm>
#include <limits>

#include "platform/data/DB.h"
#include "platform/data/DBConsts.h"
#include "platform/data/DBStorage.h"

// ---------------------------------------------------------------------------------------------
// Locate's comparisons

bool LocateTextMatches(const String& AValue, const String& AKey, TLocateOptions AOptions) {
  String value = AValue;
  // With loPartialKey the value is cut to the key's length, so "Smithers" against key "Smith"
  // compares as "Smith". A value shorter than the key never matches.
  if ((AOptions & loPartialKey) && value.size() > AKey.size()) value.resize(AKey.size());
  return (AOptions & loCaseInsensitive) ? AnsiSameText(value, AKey) : value == AKey;
}

bool LocateValueMatches(const Variant& AValue, const Variant& AKey, TLocateOptions AOptions) {
  // Null and Empty count as the same missing value: two missing values match, and a missing one
  // never matches a present one.
  bool valueNull = VarIsNull(AValue) || VarIsEmpty(AValue);
  bool keyNull = VarIsNull(AKey) || VarIsEmpty(AKey);
  if (valueNull || keyNull) return valueNull && keyNull;
  // Text goes through LocateTextMatches only when some option is set; with no options it falls to
  // plain variant equality below.
  if (VarIsStr(AValue) && AOptions) return LocateTextMatches(VarToStr(AValue), VarToStr(AKey), AOptions);
  // Comparisons the variant types cannot make raise variant or conversion errors; these count as
  // no match instead of failing Locate.
  try {
    return AValue == AKey;
  } catch (const EVariantError&) {
    return false;
  } catch (const EConvertError&) {
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// The window

Integer TDataSet::RecordPosition(TRecordId AId) const { return FIds.PositionOf(AId); }

void TDataSet::ReadBuffer(TRecordBuffer& ABuffer, TRecordId AId) {
  ABuffer.Id = AId;
  ABuffer.IsNew = false;
  FStorage->ReadRecord(AId, ABuffer.Values);
}

// Reads record by record into a local list and swaps it in only at the end, so a failing read
// leaves AValues untouched. AValues gets one row per identity, in the same order.
void TDataSetStorage::ReadRecords(const std::vector<TRecordId>& AIds, std::vector<std::vector<Variant>>& AValues) {
  std::vector<std::vector<Variant>> values(AIds.size());
  for (size_t i = 0; i < AIds.size(); ++i) ReadRecord(AIds[i], values[i]);
  AValues.swap(values);
}

namespace {

// Records read ahead while walking: from none after a jump, doubling with every read up to a
// bound, so that a walk reads in large batches and a jump reads no more than it shows.
constexpr Integer MinReadAhead = 16;
// Doubling from 16 reaches this bound after six reads: 32, 64, 128, 256, 512, 1024.
constexpr Integer MaxReadAhead = 1024;

}  // namespace

// Makes the window the ACount records from position AStart. Unless AReread is set, it first tries
// to slide the window. Otherwise read-ahead rows are dropped and the read-ahead size restarts at
// zero. AReread turns off all reuse, so every record is read again from storage.
void TDataSet::FillWindow(Integer AStart, Integer ACount, bool AReread) {
  if (!AReread && ShiftWindow(AStart, ACount)) return;
  FBuffers.DropBeside();
  FAheadRows = 0;
  // Both windows hold ascending identities: one walk finds the buffers to keep. What is missing
  // is read first, so that a failing read leaves the window as it was.
  std::vector<TRecordBuffer> buffers(static_cast<size_t>(ACount));
  std::vector<Integer> kept(static_cast<size_t>(ACount), -1);
  std::vector<TRecordId> missing;
  size_t old = 0;
  for (Integer i = 0; i < ACount; ++i) {
    TRecordId id = FIds.At(AStart + i);
    buffers[static_cast<size_t>(i)].Id = id;
    while (!AReread && old < FBuffers.size() && (FBuffers[old].IsNew || FBuffers[old].Id < id)) ++old;
    if (!AReread && old < FBuffers.size() && FBuffers[old].Id == id)
      kept[static_cast<size_t>(i)] = static_cast<Integer>(old);
    else
      missing.push_back(id);
  }
  std::vector<std::vector<Variant>> values;
  // All missing records come in one ReadRecords call in window order, so values[next] lines up
  // with the missing list.
  if (!missing.empty()) FStorage->ReadRecords(missing, values);
  size_t next = 0;
  for (Integer i = 0; i < ACount; ++i) {
    TRecordBuffer& buffer = buffers[static_cast<size_t>(i)];
    if (kept[static_cast<size_t>(i)] >= 0)
      buffer = std::move(FBuffers[static_cast<size_t>(kept[static_cast<size_t>(i)])]);
    else
      buffer.Values = std::move(values[next++]);
  }
  FBuffers.clear();
  for (TRecordBuffer& buffer : buffers) FBuffers.push_back(std::move(buffer));
  FWindowStart = AStart;
}

// Slides the window to [AStart, AStart + ACount) and reads only the records that come in. It
// returns false when the window is empty, or when the new range neither touches the old one nor
// extends it on one side only. It also returns false when the identity list no longer reaches the
// old end, or when any buffer is new or no longer sits at its identity's position.
bool TDataSet::ShiftWindow(Integer AStart, Integer ACount) {
  Integer oldCount = static_cast<Integer>(FBuffers.size());
  Integer oldEnd = FWindowStart + oldCount, newEnd = AStart + ACount;
  bool forward = AStart >= FWindowStart && newEnd >= oldEnd;
  bool backward = AStart <= FWindowStart && newEnd <= oldEnd;
  if (oldCount == 0 || AStart > oldEnd || newEnd < FWindowStart || (!forward && !backward)) return false;
  if (FIds.Clamp(oldEnd) < oldEnd) return false;
  Integer position = FWindowStart;
  for (const TRecordBuffer& buffer : FBuffers)
    if (buffer.IsNew || buffer.Id != FIds.At(position++)) return false;
  // Read first: a failing read leaves the window as it was.
  if (forward) {
    // Example: window 10..14 moving to start 12 with count 5. Records 15 and 16 are read beside
    // the window and Grow takes them in, then the front buffers for 10 and 11 leave. An unchanged
    // range reads nothing.
    ReadBeside(oldEnd, newEnd - oldEnd, true);
    FBuffers.Grow(static_cast<size_t>(newEnd - oldEnd));
    for (Integer i = FWindowStart; i < AStart; ++i) FBuffers.LeaveFront();
  } else {
    // Backward mirror: positions AStart..FWindowStart-1 are read before the window, and the
    // buffers past newEnd leave from the back.
    ReadBeside(AStart, FWindowStart - AStart, false);
    FBuffers.Grow(static_cast<size_t>(FWindowStart - AStart));
    for (Integer i = newEnd; i < oldEnd; ++i) FBuffers.LeaveBack();
  }
  FWindowStart = AStart;
  return true;
}

// Advances the window by one record without reading, using the first read-ahead row after it. It
// applies only to a full window that meets three conditions: the next read-ahead row is the record
// at the window's end, all buffers still match the identity list, and no write has happened since
// the read-ahead.
bool TDataSet::StepOn() {
  Integer end = FWindowStart + static_cast<Integer>(FBuffers.size());
  if (static_cast<Integer>(FBuffers.size()) != FBufferCount || FBuffers.Beside() == 0 || !FBuffers.BesideAfter() ||
      FBuffers.BesideAt(0).Id != FIds.At(end))
    return false;
  Integer position = FWindowStart;
  for (const TRecordBuffer& buffer : FBuffers)
    if (buffer.IsNew || buffer.Id != FIds.At(position++)) return false;
  if (FAheadWrites != FStorage->WriteCount()) return false;
  FBuffers.Grow(1);
  FBuffers.LeaveFront();
  ++FWindowStart;
  return true;
}

bool TDataSet::AheadCurrent() const { return FAheadWrites == FStorage->WriteCount(); }

// Brings ACount records from position AFirst next to the window: after it when AForward, before it
// otherwise. It reuses matching read-ahead rows and reads the rest together with up to FAheadRows
// extra records further along the walk. Turning round drops both the rows and the read-ahead size;
// a write since the read-ahead drops only the rows.
void TDataSet::ReadBeside(Integer AFirst, Integer ACount, bool AForward) {
  if (ACount == 0) return;
  if (AForward != FAheadForward) FAheadRows = 0;
  if (AForward != FAheadForward || !AheadCurrent()) FBuffers.DropBeside();
  FAheadForward = AForward;
  // Keep what was read ahead as far as it holds these records, from the side next to the window.
  Integer taken = 0;
  for (; taken < ACount && taken < static_cast<Integer>(FBuffers.Beside()); ++taken) {
    // Backward, the read-ahead row next to the window is the last wanted record, so row 0 is
    // compared with AFirst + ACount - 1.
    Integer offset = AForward ? taken : ACount - 1 - taken;
    if (FBuffers.BesideAt(static_cast<size_t>(taken)).Id != FIds.At(AFirst + offset)) break;
  }
  if (taken == ACount) return;
  FBuffers.KeepBeside(static_cast<size_t>(taken));
  // Read the rest with the next records of the walk beyond them; forward no further than the
  // identities read so far, beyond which ReadOnWithIds reads records and identities at once.
  Integer first = AForward ? AFirst + taken : std::max(0, AFirst - FAheadRows);
  // Example forward: AFirst 100, ACount 1, nothing kept, FAheadRows 16 and 500 identities read. If
  // Clamp leaves 117, positions 100 to 116 are read, 17 records. Backward with AFirst 50 and
  // ACount 2, positions 34 to 51 are read.
  Integer end = AForward ? FIds.Clamp(std::max(AFirst + ACount, std::min(AFirst + ACount + FAheadRows, FIds.HeadCount())))
                         : AFirst + ACount - taken;
  std::vector<TRecordId> ids;
  ids.reserve(static_cast<size_t>(end - first));
  for (Integer position = first; position < end; ++position) ids.push_back(FIds.At(position));
  // The storage writes into value lists lent from free read-ahead places. PlaceReadRows turns them
  // into buffers only after the read has succeeded.
  FStorage->ReadRecords(ids, LendRows(ids.size(), AForward));
  // After a jump FAheadRows is 0, so the first read brings only what is asked and then sets 16;
  // each later read doubles it.
  FAheadRows = std::clamp(FAheadRows * 2, MinReadAhead, MaxReadAhead);
  FAheadWrites = FStorage->WriteCount();
  PlaceReadRows(ids, AForward);
}

// Serves a forward move whose target lies just past the identities read so far: it reads the next
// batch of records together with their identities. Example: with 200 identities read and
// FAheadRows 64, count is 128, so targets 200 to 327 qualify. It does nothing unless the window
// and its read-ahead rows end exactly at that point.
void TDataSet::ReadOnWithIds(Integer ATarget) {
  Integer head = FIds.HeadCount();
  Integer count = std::clamp(FAheadRows * 2, MinReadAhead, MaxReadAhead);
  if (ATarget < head || ATarget >= head + count) return;
  // Only right behind what the window and the records read ahead hold as the storage holds them now.
  bool aheadGood = FBuffers.Beside() == 0 || (FBuffers.BesideAfter() && AheadCurrent());
  if (!aheadGood || FWindowStart + static_cast<Integer>(FBuffers.size() + FBuffers.Beside()) != head) return;
  // The records are read straight into the free places after those read ahead, which they then
  // take in the same order.
  FBuffers.ReserveBeside(static_cast<size_t>(count));
  TRowPlacesOf places([this](size_t AIndex) -> std::vector<Variant>& { return FBuffers.FreeBeside(AIndex, true).Values; });
  if (!FIds.ReadHeadRecords(count, places)) return;
  FAheadRows = count;
  FAheadForward = true;
  FAheadWrites = FStorage->WriteCount();
  size_t first = FBuffers.Beside();
  // Only as many places are taken as identities ReadHeadRecords added, which can be fewer than
  // count.
  Integer read = FIds.HeadCount() - head;
  FBuffers.TakeBesideAfter(static_cast<size_t>(read));
  for (Integer i = 0; i < read; ++i) {
    TRecordBuffer& buffer = FBuffers.BesideAt(first + static_cast<size_t>(i));
    buffer.Id = FIds.At(head + i);
    buffer.IsNew = false;
  }
}

// Moves the value lists of ACount free read-ahead places into FReadRows. When reading backward
// they go in reversed, so FReadRows follows the order of the identities.
std::vector<std::vector<Variant>>& TDataSet::LendRows(size_t ACount, bool AForward) {
  FBuffers.ReserveBeside(ACount);
  FReadRows.resize(ACount);
  for (size_t i = 0; i < ACount; ++i)
    FReadRows[AForward ? i : ACount - 1 - i].swap(FBuffers.FreeBeside(i, AForward).Values);
  return FReadRows;
}

// Takes places from the window side outward. Backward, the last identity is placed first, next to
// the window.
void TDataSet::PlaceReadRows(const std::vector<TRecordId>& AIds, bool AForward) {
  for (size_t i = 0; i < AIds.size(); ++i) {
    size_t at = AForward ? i : AIds.size() - 1 - i;
    TRecordBuffer& buffer = FBuffers.TakeBeside(AForward);
    buffer.Id = AIds[at];
    buffer.IsNew = false;
    buffer.Values.swap(FReadRows[at]);
  }
}

// Shows position APosition at row ARow where the data allows, pulling the window back so it stays
// full near the end. Example: 100 records, 10 buffers, position 98, row 5. Start is 93, end 100,
// then start is pulled back to 90 and the active row becomes 8.
void TDataSet::PlaceWindow(Integer APosition, Integer ARow, bool AReread) {
  if (FIds.Empty()) {
    FBuffers.clear();
    FWindowStart = FActiveRecord = 0;
    return;
  }
  APosition = std::max(APosition, 0);
  if (!FIds.Exists(APosition)) APosition = FIds.Count() - 1;
  ARow = std::clamp(ARow, 0, FBufferCount - 1);
  Integer start = std::max(0, APosition - ARow);
  Integer end = FIds.Clamp(start + FBufferCount);
  start = std::max(0, std::min(start, end - FBufferCount));
  FillWindow(start, end - start, AReread);
  FActiveRecord = APosition - start;
}

// Reads the identity list again and reopens at the same record, or at its old position if it has
// gone, keeping the active row. If reading fails, the previous identity list is restored before
// the error goes on.
void TDataSet::ReloadRecords() {
  const TRecordBuffer* active = ActiveBufferOrNull();
  bool hadRecord = active && !active->IsNew;
  TRecordId current = hadRecord ? active->Id : 0;
  Integer oldPosition = hadRecord ? RecordPosition(current) : 0;
  TRecordIds previous = std::move(FIds);
  try {
    FIds.Reset(FStorage.get());
    Integer position = hadRecord ? RecordPosition(current) : -1;
    if (position < 0) position = std::max(0, oldPosition);
    PlaceWindow(position, FActiveRecord, true);
  } catch (...) {
    FIds = std::move(previous);
    throw;
  }
  FBof = FEof = FBuffers.empty();
  DataEvent(deDataSetChange, 0);
}

// ---------------------------------------------------------------------------------------------
// Navigation

void TDataSet::First() {
  CheckBrowseMode();
  PlaceWindow(0, 0);
  FBof = true;
  FEof = FBuffers.empty();
  DataEvent(deDataSetChange, 0);
}

void TDataSet::Last() {
  CheckBrowseMode();
  // The last record takes the window's last row, so the window shows the final records.
  PlaceWindow(FIds.Count() - 1, FBufferCount - 1);
  FEof = true;
  FBof = FBuffers.empty();
  DataEvent(deDataSetChange, 0);
}

// Moves the active record ADistance records, clamped to the data, and returns how far it really
// moved. Example: 8 records, position 6, MoveBy(5). Wanted is 11, target is 7, Eof is set and the
// result is 1.
Integer TDataSet::MoveBy(Integer ADistance) {
  CheckBrowseMode();
  if (ADistance == 0 || (ADistance > 0 && FEof) || (ADistance < 0 && FBof)) return 0;
  Integer position = FWindowStart + FActiveRecord;
  // Widened to Int64 so a distance near the Integer limits cannot overflow.
  Int64 wanted = static_cast<Int64>(position) + ADistance;
  Integer target = 0;
  if (wanted > 0) {
    Integer asked = static_cast<Integer>(std::min<Int64>(wanted, std::numeric_limits<Integer>::max()));
    if (ADistance > 0 && asked >= FIds.HeadCount()) ReadOnWithIds(asked);  // else nothing to read with identities
    target = FIds.Exists(asked) ? asked : FIds.Count() - 1;
  }
  // Bof and Eof come only from overshooting; a move that stops at an end without passing it clears
  // them.
  FBof = wanted < 0;
  FEof = wanted > target;
  Integer oldStart = FWindowStart;
  Integer windowEnd = FWindowStart + static_cast<Integer>(FBuffers.size());
  if (target >= windowEnd) {
    // A step to just past the window tries StepOn first; otherwise the window is refilled to end
    // at the target. A target before the window refills it to start there, and a target inside
    // only moves the active row.
    if (target != windowEnd || !StepOn()) {
      Integer start = std::max(0, target - FBufferCount + 1);
      FillWindow(start, FIds.Clamp(start + FBufferCount) - start);
    }
  } else if (target < FWindowStart) {
    FillWindow(target, FIds.Clamp(target + FBufferCount) - target);
  }
  FActiveRecord = target - FWindowStart;
  // Info is how far the window's first record moved; links use it to keep their own rows in place.
  DataEvent(deDataSetScroll, FWindowStart - oldStart);
  return target - position;
}

// One-based position of the active record; 0 when there is none or it is a new record not yet
// posted.
Integer TDataSet::GetRecNo() const {
  const TRecordBuffer* buffer = ActiveBufferOrNull();
  if (!buffer || buffer->IsNew) return 0;
  return RecordPosition(buffer->Id) + 1;
}

void TDataSet::SetRecNo(Integer Value) {
  CheckBrowseMode();
  if (FIds.Empty()) return;
  // Clamped to 1..Count, so 0 goes to the first record and a number past the end goes to the last.
  Value = std::max(Value, 1);
  if (!FIds.Exists(Value - 1)) Value = FIds.Count();
  Integer current = FWindowStart + FActiveRecord + 1;
  if (Value == current) return;
  // Cleared so MoveBy is not stopped by an earlier Bof or Eof.
  FBof = FEof = false;
  MoveBy(Value - current);
}

Integer TDataSet::GetRecordCount() const { return FIds.Count(); }

void TDataSet::Refresh() {
  CheckBrowseMode();
  ReloadRecords();
}

// ---------------------------------------------------------------------------------------------
// Locate and Lookup

bool TDataSet::FindRecordId(const String& AKeyFields, const Variant& AKeyValues, TLocateOptions AOptions,
                            TRecordId& AId) {
  // Turns key field names into storage columns and key values into a matching list, then lets the
  // storage find an identity.
  CheckActive();
  TList fields;
  GetFieldList(&fields, AKeyFields);
  std::vector<Integer> columns;
  std::vector<Variant> values;
  for (Integer i = 0; i < fields.GetCount(); ++i) {
    TField* field = static_cast<TField*>(fields[i]);
    // A field without a storage column cannot be searched.
    if (field->FColumn < 0) DatabaseErrorFmt(&SFieldNotSearchable, {field->GetFieldName()}, this);
    columns.push_back(field->FColumn);
  }
  // A single key field may take a plain value; otherwise the value must be an array with exactly
  // one element per field.
  if (columns.size() == 1 && !VarIsArray(AKeyValues)) {
    values.push_back(AKeyValues);
  } else {
    if (!VarIsArray(AKeyValues) ||
        AKeyValues.ArrayHighBound() - AKeyValues.ArrayLowBound() + 1 != static_cast<Integer>(columns.size()))
      DatabaseErrorFmt(&SFieldValueCount, {AKeyFields, static_cast<Integer>(columns.size())}, this);
    for (Integer i = AKeyValues.ArrayLowBound(); i <= AKeyValues.ArrayHighBound(); ++i)
      values.push_back(AKeyValues.GetElement(i));
  }
  return FStorage->FindRecord(columns, values, AOptions, AId);
}

bool TDataSet::Locate(const String& AKeyFields, const Variant& AKeyValues, TLocateOptions AOptions) {
  CheckBrowseMode();
  TRecordId id = 0;
  if (!FindRecordId(AKeyFields, AKeyValues, AOptions, id)) return false;
  Integer position = RecordPosition(id);
  // The storage may find a record that the current identity list lacks; Locate then fails without
  // moving.
  if (position < 0) return false;
  // The found record goes to the middle row: with 10 buffers, row 4.
  PlaceWindow(position, (FBufferCount - 1) / 2);
  FBof = FEof = false;
  DataEvent(deDataSetChange, 0);
  return true;
}

// Reads the matching record straight from storage with exact matching, without moving the cursor;
// Null when nothing matches. Result fields without a column give Null. One field returns its
// value, and several fields return a variant array in field order.
Variant TDataSet::Lookup(const String& AKeyFields, const Variant& AKeyValues, const String& AResultFields) {
  TRecordId id = 0;
  if (!FindRecordId(AKeyFields, AKeyValues, 0, id)) return Variant::Null();
  TList fields;
  GetFieldList(&fields, AResultFields);
  std::vector<Variant> record;
  FStorage->ReadRecord(id, record);
  auto valueOf = [&](Integer i) {
    Integer column = static_cast<TField*>(fields[i])->FColumn;
    return column >= 0 ? record[static_cast<size_t>(column)] : Variant::Null();
  };
  if (fields.GetCount() == 1) return valueOf(0);
  Variant values = VarArrayCreate(0, fields.GetCount() - 1, varVariant);
  for (Integer i = 0; i < fields.GetCount(); ++i) values.SetElement(i, valueOf(i));
  return values;
}

// ---------------------------------------------------------------------------------------------
// Bookmarks

bool TDataSet::DecodeBookmark(const TBookmarkStr& ABookmark, TRecordId& AId) const {
  // A bookmark is the record identity as decimal text; empty or non-numeric text never decodes.
  return !ABookmark.empty() && TryStrToInt64(ABookmark, AId);
}

TBookmarkStr TDataSet::GetBookmark() const {
  const TRecordBuffer* buffer = ActiveBufferOrNull();
  if (!buffer || buffer->IsNew) return TBookmarkStr();
  return IntToStr(buffer->Id);
}

void TDataSet::SetBookmark(const TBookmarkStr& Value) {
  CheckBrowseMode();
  TRecordId id = 0;
  Integer position = DecodeBookmark(Value, id) ? RecordPosition(id) : -1;
  // Undecodable bookmarks and records no longer listed both raise SRecordNotFound.
  if (position < 0) DatabaseErrorFmt(&SRecordNotFound, {}, this);
  PlaceWindow(position, (FBufferCount - 1) / 2);
  FBof = FEof = false;
  DataEvent(deDataSetChange, 0);
}

bool TDataSet::BookmarkValid(const TBookmarkStr& ABookmark) const {
  TRecordId id = 0;
  return GetActive() && DecodeBookmark(ABookmark, id) && RecordPosition(id) >= 0;
}

Integer TDataSet::CompareBookmarks(const TBookmarkStr& A, const TBookmarkStr& B) const {
  TRecordId a = 0, b = 0;
  bool hasA = DecodeBookmark(A, a), hasB = DecodeBookmark(B, b);
  // Undecodable bookmarks equal each other and sort before decodable ones. Decodable ones compare
  // by identity, not by position in the list.
  if (!hasA || !hasB) return hasA == hasB ? 0 : (hasA ? 1 : -1);
  return a < b ? -1 : (a > b ? 1 : 0);
}
