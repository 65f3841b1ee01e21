/*
 * Keeps a data controller's view (the filtered, sorted record list, its groups, the selection and
 * the focus) in step with the data, rebuilding it in one pass when change flags are pending and no
 * lock is held. Entry points add dcic flags and call CheckUpdate; Update then saves expanding
 * states, rebuilds and filters the record list, sorts it through a TSorter that also serves
 * BuildGroups, restores saved states, moves selection entries to their new rows and finds the
 * focused record again. Focus and selection follow record indexes rather than row numbers, so they
 * survive a resort or regrouping. A failing step leaves every record shown, ungrouped and
 * unfocused; notifications still go out and the error is raised afterwards.
 */
#include "core/qvDataPipeline.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <numeric>
#include <optional>

#include "core/qvClasses.h"
#include "core/qvCustomData.h"
#include "core/qvFilter.h"
#include "core/qvFilterPredicate.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvCustomDataControllerInfo)

namespace {

// Hoare quicksort over a[L..R]. The scans stop at the range bounds and every pass shrinks the
// range, so a comparison that is not a strict weak order cannot run out of the array or loop;
// the smaller part is sorted by recursion, the larger one by the loop (depth O(log n)).
template <class T, class Compare>
void QuickSort(T* a, Integer L, Integer R, const Compare& compare) {
  while (L < R) {
    Integer i = L;
    Integer j = R;
    // The midpoint comes from an unsigned difference, so L + R is never formed and cannot
    // overflow: for L = 2, R = 9 it is 2 + (7 >> 1) = 5. The pivot is a copy, so later swaps
    // cannot change it.
    const T pivot = a[L + static_cast<Integer>((static_cast<uint32_t>(R) - static_cast<uint32_t>(L)) >> 1)];
    do {
      while (i < R && compare(a[i], pivot) < 0) ++i;
      while (j > L && compare(a[j], pivot) > 0) --j;
      // Elements equal to the pivot are swapped too and both indexes step past them, so each pass
      // moves i and j even on runs of equal keys.
      if (i <= j) {
        std::swap(a[i], a[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    // Only an inconsistent comparison can leave a part as large as the range.
    if (j >= R) j = R - 1;
    if (i <= L) i = L + 1;
    // Recursing into the smaller part and looping on the larger keeps the stack depth logarithmic
    // however unbalanced the splits are.
    if (j - L < R - i) {
      QuickSort(a, L, j, compare);
      L = i;
    } else {
      QuickSort(a, i, R, compare);
      R = j;
    }
  }
}

// A three-way result (-1, 0, 1) built without subtraction, so keys far apart, such as kNullKey
// against a positive value, cannot overflow.
inline Integer CompareInts(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

// The text of a record as sorting sees it: Null first, then a place never written, then texts
// in byte order. Not file-local: the sorter's members hold it.
struct TqvSortTextKey {
  // A non-owning view into the record's stored or converted value; it is only valid while that
  // value stays where it is, which is for the length of one sort.
  std::string_view Text;
  // 0 for Null, 1 for a place never written, 2 for text; the zero default makes an unfilled entry
  // a Null.
  Byte Rank = 0;
};

namespace {

inline Integer CompareTexts(const TqvSortTextKey& a, const TqvSortTextKey& b) {
  // Different ranks, or two ranks below 2, compare by rank alone, so two Nulls or two unwritten
  // places are equal; Rank 0 against Rank 2 gives -2, and callers only use the sign.
  if (a.Rank != b.Rank || a.Rank < 2) return static_cast<Integer>(a.Rank) - b.Rank;
  int result = a.Text.compare(b.Text);
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// 16- and 32-bit integer items sort through a key array; Null sorts first.
constexpr int64_t kNullKey = INT64_MIN;

bool IsIntegerKeyType(TqvValueTypeClass AType) {
  return AType == TqvIntegerValueType::Class() || AType == TqvSmallintValueType::Class() ||
         AType == TqvWordValueType::Class();
}

// memcpy reads the value whatever the alignment of AData. For any other type it returns false and
// leaves AKey untouched.
bool ReadIntegerKey(TqvValueTypeClass AType, const void* AData, int64_t& AKey) {
  if (AType == TqvIntegerValueType::Class()) {
    int32_t v;
    std::memcpy(&v, AData, sizeof v);
    AKey = v;
  } else if (AType == TqvSmallintValueType::Class()) {
    int16_t v;
    std::memcpy(&v, AData, sizeof v);
    AKey = v;
  } else if (AType == TqvWordValueType::Class()) {
    uint16_t v;
    std::memcpy(&v, AData, sizeof v);
    AKey = v;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Gives each listed field a SortConversion for the sorter's lifetime: -1 when the controller needs
// no conversion, 1 to sort by converted values, 2 to sort by display text.
TqvSortConversionScope::TqvSortConversionScope(TqvCustomDataController* AController,
                                               const TqvSortingFieldList& AList) {
  for (Integer i = 0; i < AList.GetCount(); ++i) {
    TqvCustomDataField* field = AList.GetItem(i).Field;
    FFields.push_back(field);
    // The field is at 0 while the controller is asked, so the answers do not depend on a value
    // left from an earlier scope.
    field->SortConversion = 0;
    if (!AController->NeedsSortConversion(field))
      field->SortConversion = -1;
    else
      field->SortConversion = AController->IsSortByDisplayText(field) ? 2 : 1;
  }
}

// Only the fields recorded at construction are reset, even if the list has changed since.
TqvSortConversionScope::~TqvSortConversionScope() {
  for (TqvCustomDataField* field : FFields) field->SortConversion = 0;
}

// ---------------------------------------------------------------------------------------------
// The comparison of one rebuild: the controller's chain for every total sorting entry, with the
// stored values of plain items read once into key arrays (the same order the storage gives).

class TqvCustomDataControllerInfo::TSorter {
 public:
  // Only a reference to the entries is kept, so the list must outlive the sorter and must not
  // change while it sorts.
  TSorter(TqvCustomDataController* AController, const TqvSortingFieldList& AEntries)
      : FController(AController), FEntries(AEntries) {}
  TSorter(const TSorter&) = delete;
  TSorter& operator=(const TSorter&) = delete;

  bool IsPrepared() const { return FConversions.has_value(); }

  // The conversion scope comes first because CanReadKeys reads SortConversion; each entry then
  // gets its key arrays, or stays general when the controller must compare.
  void Prepare() {
    FConversions.emplace(FController, FEntries);
    FKeys.resize(FEntries.GetCount());
    for (Integer i = 0; i < FEntries.GetCount(); ++i) {
      FKeys[i].Entry = FEntries.GetItem(i);
      ReadKeys(FKeys[i]);
    }
  }

  // The key arrays of the items read straight from their places, for comparisons by record
  // index (sorting by one integer item reads the places itself and needs none).
  void ReadColumnKeys() {
    // Lazy: keys are read only for entries whose values sit in a readable column, and only once,
    // because the overload returns early when its array is filled.
    for (TKey& key : FKeys)
      if (key.Column) ReadColumnKeys(key, *key.Column);
  }

  // One entry, descending applied.
  Integer CompareEntry(Integer R1, Integer R2, Integer AEntry) const {
    const TKey& key = FKeys[AEntry];
    Integer result;
    switch (key.Kind) {
      case kInteger:
        result = CompareInts(key.Ints[R1], key.Ints[R2]);
        break;
      case kText:
        result = CompareTexts(key.Texts[R1], key.Texts[R2]);
        break;
      case kData: {
        const void* d1 = key.Data[R1];
        const void* d2 = key.Data[R2];
        // A missing value sorts before any present one: d1 null and d2 present give (0 - 1) *
        // Sign, so -1 ascending and 1 descending; two missing values are equal.
        if (!d1 || !d2) return key.Sign * ((d1 ? 1 : 0) - (d2 ? 1 : 0));
        result = key.Type->CompareValues(d1, d2);
        break;
      }
      default:
        // The controller's comparison handles the entry's order itself, so its result is returned
        // without Sign.
        return FController->CompareRecordsBySortField(R1, R2, key.Entry);
    }
    return key.Sign * result;
  }

  Integer Compare(Integer R1, Integer R2) const {
    for (Integer i = 0; i < static_cast<Integer>(FKeys.size()); ++i)
      if (Integer result = CompareEntry(R1, R2, i)) return result;
    // Records equal on every entry are ordered by the controller's record comparison, so the order
    // does not depend on the quicksort's swaps.
    return FController->CompareRecordIndexes(R1, R2);
  }

  // Picks the cheapest path for the entries: one integer key packed into a number, several integer
  // keys side by side with the record, one text key, and otherwise the general quicksort over
  // record indexes with Compare.
  void SortList(std::vector<Integer>& AList) {
    if (AList.size() < 2) return;
    Integer last = static_cast<Integer>(AList.size()) - 1;
    // Runs before ReadColumnKeys because SortByIntegerKey reads column places itself and needs no
    // key array.
    if (FKeys.size() == 1 && FKeys[0].Kind == kInteger) return SortByIntegerKey(AList);
    ReadColumnKeys();
    if (AllIntegerKeys()) return SortByIntegerKeys(AList);
    if (FKeys.size() == 1 && FKeys[0].Kind == kText) return SortByTextKey(AList);
    // The lambda makes the comparison a call to Compare with two record indexes.
    QuickSort(AList.data(), 0, last, [this](Integer a, Integer b) { return Compare(a, b); });
  }

 private:
  // kGeneral goes through the controller, kData compares stored value pointers by the value type,
  // kInteger and kText compare prepared keys.
  enum TKind { kGeneral, kData, kInteger, kText };
  struct TKey {
    TqvSortingFieldInfo Entry;
    TKind Kind = kGeneral;
    // -1 for a descending entry; results are multiplied by it, and ties that fall back to the
    // record index keep it ascending.
    Integer Sign = 1;
    TqvValueTypeClass Type = nullptr;
    std::vector<const void*> Data;
    std::vector<int64_t> Ints;
    std::vector<TqvSortTextKey> Texts;
    std::optional<TqvStoredColumn> Column;  // integer and text items read from their places
  };
  // The number of keys TKeysRecord holds inline; with more integer entries the general comparison
  // is used.
  static constexpr size_t kMaxInlineKeys = 4;
  struct TKeysRecord {
    int64_t Keys[kMaxInlineKeys];
    Integer Record;
  };
  struct TTextRecord {
    TqvSortTextKey Key;
    Integer Record;
  };

  // Keys are read ahead only for a field the controller does not convert and only while no
  // OnCompare handler, provider mode or customised record comparison could order records
  // differently from the stored values.
  bool CanReadKeys(const TqvCustomDataField* AField) const {
    return AField->SortConversion == -1 && !FController->OnCompare && !FController->IsProviderMode() &&
           !FController->IsRecordComparisonCustomized() && AField->GetStorageDef();
  }

  void ReadKeys(TKey& AKey) {
    TqvCustomDataField* field = AKey.Entry.Field;
    if (!CanReadKeys(field)) return;
    TqvValueDef* def = field->GetStorageDef();
    TqvDataStorage* storage = FController->GetStorage();
    Integer count = storage->GetRecordCount();
    AKey.Type = def->GetValueTypeClass();
    AKey.Sign = AKey.Entry.SortOrder == soDescending ? -1 : 1;
    // Integer and text values in a readable column are left for ReadColumnKeys to read from the
    // places; every other type reads a value pointer for every record first.
    if (FController->CanReadStoredValues(field)) {
      TqvStoredColumn column(storage, def);
      if (IsIntegerKeyType(AKey.Type) || column.IsText()) {
        AKey.Kind = IsIntegerKeyType(AKey.Type) ? kInteger : kText;
        AKey.Column = column;
        return;
      }
    }
    AKey.Data.resize(count);
    for (Integer r = 0; r < count; ++r) {
      const void* data = nullptr;
      storage->GetValueData(r, def, data);
      AKey.Data[r] = data;
    }
    AKey.Kind = kData;
    // Types with a text view become text keys, integer types become integer keys, and the rest
    // stay kData and compare through the value type.
    if (AKey.Type->HasTextView()) return ReadTextKeys(AKey);
    if (!IsIntegerKeyType(AKey.Type)) return;
    AKey.Ints.resize(count);
    for (Integer r = 0; r < count; ++r)
      if (!AKey.Data[r] || !ReadIntegerKey(AKey.Type, AKey.Data[r], AKey.Ints[r])) AKey.Ints[r] = kNullKey;
    // The pointers are no longer needed once the integers are read, so the array is released.
    AKey.Data = {};
    AKey.Kind = kInteger;
  }

  // A record without a place in the column reads as kNullKey.
  static int64_t IntegerKeyOf(const TqvStoredColumn& AColumn, Integer ARecordIndex) {
    const Byte* place = AColumn.PlaceOf(ARecordIndex);
    return place ? AColumn.OrdinalOf(place) : kNullKey;
  }

  // Integer and text keys straight from the places.
  void ReadColumnKeys(TKey& AKey, const TqvStoredColumn& AColumn) {
    const Integer count = FController->GetStorage()->GetRecordCount();
    if (AKey.Kind == kInteger) {
      // An array already filled is kept, so a sort and a grouping in the same rebuild read the
      // column once.
      if (!AKey.Ints.empty()) return;
      AKey.Ints.resize(count);
      for (Integer r = 0; r < count; ++r) AKey.Ints[r] = IntegerKeyOf(AColumn, r);
      return;
    }
    if (!AKey.Texts.empty()) return;
    AKey.Texts.resize(count);
    for (Integer r = 0; r < count; ++r) {
      const Byte* place = AColumn.PlaceOf(r);
      // Skipping leaves the default Rank 0 in place.
      if (!place) continue;  // Null: rank 0
      bool nil;
      AKey.Texts[r].Text = TqvStoredColumn::TextOf(place, nil);
      // A place that holds no text is rank 1, so it sorts after Null and before every text.
      AKey.Texts[r].Rank = nil ? 1 : 2;
    }
  }

  // Turns the value pointers into text views; a missing value keeps Rank 0 and the pointers are
  // dropped once the views are read.
  void ReadTextKeys(TKey& AKey) {
    AKey.Texts.resize(AKey.Data.size());
    for (size_t r = 0; r < AKey.Data.size(); ++r) {
      if (!AKey.Data[r]) continue;  // Null: rank 0
      bool nil = false;
      AKey.Texts[r].Text = AKey.Type->GetTextView(AKey.Data[r], nil);
      AKey.Texts[r].Rank = nil ? 1 : 2;
    }
    AKey.Data = {};
    AKey.Kind = kText;
  }

  void SortByTextKey(std::vector<Integer>& AList) const {
    const TKey& key = FKeys[0];
    std::vector<TTextRecord> items(AList.size());
    // Each record is copied with its text key, so the sort swaps small pairs without reading the
    // key array again.
    for (size_t i = 0; i < AList.size(); ++i) items[i] = {key.Texts[AList[i]], AList[i]};
    Integer sign = key.Sign;
    QuickSort(items.data(), 0, static_cast<Integer>(items.size()) - 1,
              [sign](const TTextRecord& a, const TTextRecord& b) {
                if (Integer result = CompareTexts(a.Key, b.Key)) return sign * result;
                // Equal texts keep ascending record order whatever the sort direction.
                return CompareInts(a.Record, b.Record);
              });
    for (size_t i = 0; i < items.size(); ++i) AList[i] = items[i].Record;
  }

  bool AllIntegerKeys() const {
    // Only 1 to kMaxInlineKeys entries fit TKeysRecord, and all of them must already hold integer
    // keys.
    if (FKeys.empty() || FKeys.size() > kMaxInlineKeys) return false;
    return std::all_of(FKeys.begin(), FKeys.end(), [](const TKey& key) { return key.Kind == kInteger; });
  }

  // Several integer items: each record's keys side by side with it.
  void SortByIntegerKeys(std::vector<Integer>& AList) const {
    const size_t count = FKeys.size();
    std::vector<TKeysRecord> items(AList.size());
    for (size_t i = 0; i < AList.size(); ++i) {
      items[i].Record = AList[i];
      for (size_t k = 0; k < count; ++k) items[i].Keys[k] = FKeys[k].Ints[AList[i]];
    }
    Integer signs[kMaxInlineKeys];
    for (size_t k = 0; k < count; ++k) signs[k] = FKeys[k].Sign;
    QuickSort(items.data(), 0, static_cast<Integer>(items.size()) - 1,
              [&](const TKeysRecord& a, const TKeysRecord& b) {
                for (size_t k = 0; k < count; ++k)
                  if (a.Keys[k] != b.Keys[k]) return a.Keys[k] < b.Keys[k] ? -signs[k] : signs[k];
                return CompareInts(a.Record, b.Record);
              });
    for (size_t i = 0; i < items.size(); ++i) AList[i] = items[i].Record;
  }

  // The same quicksort and order over one number per record: the key (16 or 32 bits, Null
  // below all, turned over when descending) above the record index, which breaks ties upwards.
  void SortByIntegerKey(std::vector<Integer>& AList) const {
    const TKey& key = FKeys[0];
    // kLowest is one below INT32_MIN, so Null takes rank 0 and INT32_MIN takes rank 1.
    constexpr int64_t kLowest = int64_t(INT32_MIN) - 1;  // Null
    // The largest rank, INT32_MAX - kLowest = 2^32; ranks need 33 bits, and shifted by 31 the
    // largest is 2^63, which still fits.
    constexpr uint64_t kSpan = uint64_t(int64_t(INT32_MAX) - kLowest);
    std::vector<uint64_t> items(AList.size());
    for (size_t i = 0; i < AList.size(); ++i) {
      int64_t value = key.Column ? IntegerKeyOf(*key.Column, AList[i]) : key.Ints[AList[i]];
      // For a value of 5: 5 - kLowest = 2147483654; the record index goes below it in the lower 31
      // bits, so equal values order by record index.
      uint64_t rank = static_cast<uint64_t>((value == kNullKey ? kLowest : value) - kLowest);
      // Descending turns the rank over: INT32_MAX becomes 0 and Null becomes kSpan, so Null ends
      // last, as in CompareEntry.
      if (key.Sign < 0) rank = kSpan - rank;
      items[i] = rank << 31 | static_cast<uint32_t>(AList[i]);
    }
    QuickSort(items.data(), 0, static_cast<Integer>(items.size()) - 1,
              [](uint64_t a, uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); });
    // The mask takes back the record index written below the rank; indexes must fit in 31 bits for
    // this to hold.
    for (size_t i = 0; i < items.size(); ++i) AList[i] = static_cast<Integer>(items[i] & 0x7FFFFFFF);
  }

  TqvCustomDataController* FController;
  const TqvSortingFieldList& FEntries;
  // Empty until Prepare, so a sorter that was never prepared touches no field; when it is
  // destroyed the scope resets the fields' SortConversion.
  std::optional<TqvSortConversionScope> FConversions;
  // One key per entry of FEntries, in the same order, so grouping level i is entry i.
  std::vector<TKey> FKeys;
};

// ---------------------------------------------------------------------------------------------
// Construction

TqvCustomDataControllerInfo::TqvCustomDataControllerInfo(TqvCustomDataController* ADataController)
    : FDataController(ADataController),
      FGroupingFieldList(MakeOwned<TqvGroupingFieldList>()),
      FSortingFieldList(MakeOwned<TqvSortingFieldList>()),
      FTotalSortingFieldList(MakeOwned<TqvSortingFieldList>()),
      FDataGroups(MakeOwned<TqvDataGroups>()),
      FExpandingInfos(MakeOwned<TqvDataExpandingInfos>()),
      FFocusingInfo(MakeOwned<TqvDataFocusingInfo>(this)),
      FPrevFocusingInfo(MakeOwned<TqvDataFocusingInfo>(this)),
      FSelection(ADataController->GetSelectionClass()->Create(ADataController)) {
  // Changes to the grouping list, the sorting list and the selection come back here as change
  // flags and a CheckUpdate.
  FGroupingFieldList->OnChanged = [this] { GroupingChanged(); };
  FSortingFieldList->OnChanged = [this] { SortingChanged(); };
  FSelection->OnChanged = [this] { SelectionChanged(); };
}

TqvCustomDataControllerInfo::~TqvCustomDataControllerInfo() = default;

// ---------------------------------------------------------------------------------------------
// Lock and change entry points

void TqvCustomDataControllerInfo::EndUpdate() {
  // The count never drops below zero; releasing the last lock runs any pending update.
  if (FLockCount > 0) --FLockCount;
  CheckUpdate();
}

void TqvCustomDataControllerInfo::CheckUpdate() {
  // FUpdating stops a change raised during Update from starting a nested rebuild; its flags are
  // left for the running pass.
  if (FChanges != 0 && FLockCount == 0 && !FUpdating) Update();
}

void TqvCustomDataControllerInfo::RefreshView() {
  // Reloads and recalculates summaries, and resorts or regroups only when the lists have entries.
  AddChanges(dcicLoad | dcicSummary);
  if (FSortingFieldList->GetCount() > 0) AddChanges(dcicSorting);
  if (FGroupingFieldList->GetCount() > 0) AddChanges(dcicGrouping);
  CheckUpdate();
}

void TqvCustomDataControllerInfo::ResetFocusing() {
  AddChanges(dcicResetFocusedRow);
  FFocusingInfo->Reset();
  CheckUpdate();
}

void TqvCustomDataControllerInfo::SummaryChanged(bool AItemsChanged) {
  AddChanges(AItemsChanged ? dcicView : dcicSummary);
  CheckUpdate();
}

// No CheckUpdate here; callers run it once their own changes are done. FExpandingChanged makes
// FinishUpdate move selection entries to their new rows.
void TqvCustomDataControllerInfo::ExpandingChanged() {
  AddChanges(dcicExpanding);
  FExpandingChanged = true;
}

void TqvCustomDataControllerInfo::FocusedRecordChanged(bool APrevChanged) {
  AddChanges(dcicFocusedRecord);
  if (APrevChanged) FPrevFocusingInfo->Changed = true;
}

// Selection is cleared before the field leaves the grouping list, because group entries depend on
// the groups built on that field.
void TqvCustomDataControllerInfo::FieldRemoved(TqvCustomDataField* AField) {
  TUpdateScope update(this);
  FSortingFieldList->Remove(AField);
  if (FGroupingFieldList->Find(AField) != -1) FSelection->ClearAll();
  FGroupingFieldList->Remove(AField);
  FGroupingFieldList->SyncSortOrders(*FSortingFieldList);
  FTotalSortingFieldList->Remove(AField);
  FExpandingInfos->FieldRemoved(AField);
}

// Saved expanding states of the field are dropped since its values may no longer match them.
void TqvCustomDataControllerInfo::FieldChanged(TqvCustomDataField* AField) {
  TUpdateScope update(this);
  AddChanges(dcicView);
  FSortingFieldList->CheckField(AField);
  if (FGroupingFieldList->Find(AField) != -1) {
    FSelection->ClearAll();
    FGroupingFieldList->CheckField(AField);
  }
  FExpandingInfos->FieldRemoved(AField);
}

// A new grouping changes the order of the records and the groups the summaries run over, so
// sorting and summary are redone too.
void TqvCustomDataControllerInfo::GroupingChanged() {
  AddChanges(dcicGrouping | dcicSorting | dcicSummary);
  CheckUpdate();
}

void TqvCustomDataControllerInfo::SortingChanged() {
  AddChanges(dcicSorting);
  CheckUpdate();
}

void TqvCustomDataControllerInfo::SelectionChanged() {
  AddChanges(dcicSelection);
  // When the summary covers only selected records, a change of selection also changes it.
  if (FDataController->IsSummaryOfSelectedRecords()) AddChanges(dcicSummary);
  CheckUpdate();
}

// ---------------------------------------------------------------------------------------------
// Sorting and grouping front ends

void TqvCustomDataControllerInfo::ChangeSorting(TqvCustomDataField* AField, TqvDataSortOrder ASortOrder) {
  TUpdateScope update(this);
  FSortingFieldList->ChangeSorting(AField, ASortOrder);
  FGroupingFieldList->SyncSortOrders(*FSortingFieldList);
}

// Moves a sorted field to another place in the sort order; the index is clamped into the list, so
// with three entries 7 becomes 2, and a field that is not sorted is ignored.
void TqvCustomDataControllerInfo::ChangeSortIndex(TqvCustomDataField* AField, Integer AIndex) {
  Integer current = FSortingFieldList->Find(AField);
  if (current == -1) return;
  // The list holds at least the found field here, so the upper bound is never below zero.
  AIndex = std::clamp(AIndex, 0, FSortingFieldList->GetCount() - 1);
  if (current == AIndex) return;
  FSortingFieldList->Move(current, AIndex);
  FDataController->SetSortingChanged();
}

// The count is taken first so that only a real removal reports a sorting change.
void TqvCustomDataControllerInfo::ClearSorting(bool AKeepGroupingItems) {
  Integer count = FSortingFieldList->GetCount();
  TUpdateScope update(this);
  if (AKeepGroupingItems) {
    // Deleting from the end keeps the indexes of the entries not yet visited.
    for (Integer i = count - 1; i >= 0; --i)
      if (FGroupingFieldList->Find(FSortingFieldList->GetItem(i).Field) == -1) FSortingFieldList->Delete(i);
  } else {
    FSortingFieldList->Clear();
    FGroupingFieldList->SyncSortOrders(*FSortingFieldList);
  }
  if (FSortingFieldList->GetCount() != count) FDataController->SetSortingChanged();
}

void TqvCustomDataControllerInfo::ChangeGroupIndex(TqvCustomDataField* AField, Integer AIndex) {
  TUpdateScope update(this);
  FGroupingFieldList->SetFieldIndex(AField, AIndex);
  FGroupingFieldList->SyncSortOrders(*FSortingFieldList);
}

// Expands or collapses a group row; does nothing when the view is not grouped.
void TqvCustomDataControllerInfo::ChangeExpanding(Integer ARowIndex, bool AExpanded, bool ARecursive) {
  CheckRowIndex(ARowIndex);
  if (!IsGrouped()) return;
  FDataGroups->SetExpanded(ARowIndex, AExpanded, ARecursive);
  ExpandingChanged();
  // A collapse may hide the focused record, so focus moves to the row that shows it now.
  if (!AExpanded) {
    BeginUpdate();
    Integer row = FindFocusedRow(true);
    if (row != GetFocusedRowIndex()) ChangeFocusedRow(row, false);
    // The lock is dropped directly, without EndUpdate, so the CheckUpdate below runs the pending
    // changes once.
    --FLockCount;
  }
  CheckUpdate();
}

// ---------------------------------------------------------------------------------------------
// Rows

Integer TqvCustomDataControllerInfo::GetRowCount() const {
  return IsGrouped() ? FDataGroups->GetRowCount() : GetFilteredRecordCount();
}

void TqvCustomDataControllerInfo::CheckRowIndex(Integer ARowIndex) const {
  if (ARowIndex < 0 || ARowIndex >= GetRowCount()) RaiseDataControllerError(&sqvDataRowIndexError);
}

TqvRowInfo TqvCustomDataControllerInfo::GetRowInfo(Integer ARowIndex) const {
  CheckRowIndex(ARowIndex);
  TqvRowInfo info;
  // Without groups a row index is a position in FRecordList.
  if (!IsGrouped()) {
    // Data rows of a view left ungrouped by a failed rebuild still read as data rows.
    info.Level = FGroupingFieldList->GetCount();
    info.RecordIndex = FRecordList[ARowIndex];
    return info;
  }
  TqvDataGroupRowInfo groupInfo;
  FDataGroups->GetRowInfo(ARowIndex, groupInfo);
  info.Expanded = groupInfo.Expanded;
  info.Level = groupInfo.Level;
  // at() raises an out_of_range exception for a position outside the list instead of reading past
  // it.
  info.RecordIndex = FRecordList.at(groupInfo.RecordListIndex);
  return info;
}

// Finds the row showing a record: -1 when it is filtered out or hidden in a collapsed group,
// unless AMakeVisible expands the groups above it.
Integer TqvCustomDataControllerInfo::GetRowIndexByRecordIndex(Integer ARecordIndex, bool AMakeVisible) {
  Integer position = GetFilteredIndexByRecordIndex(ARecordIndex);
  if (position == -1 || !IsGrouped()) return position;
  Integer group = FDataGroups->FindDeepestByPosition(position);
  if (group == -1) return -1;
  if (!AMakeVisible && (!FDataGroups->GetItem(group).Expanded || !FDataGroups->IsVisible(group))) return -1;
  bool expanded = AMakeVisible && FDataGroups->ExpandParents(group, true);
  const TqvDataGroupInfo& info = FDataGroups->GetItem(group);
  // A data row sits after its group row: a deepest group at row 4 starting at position 10 shows
  // the record at position 12 on row 4 + 12 - 10 + 1 = 7.
  Integer row = info.RowIndex + position - info.FirstIndex + 1;
  if (expanded) {
    ExpandingChanged();
    CheckUpdate();  // the last step: its notifications may free the controller
  }
  return row;
}

Integer TqvCustomDataControllerInfo::GetFocusedRecordIndex() const {
  Integer row = FFocusingInfo->RowIndex;
  return row < 0 || row >= GetRowCount() ? -1 : GetRowInfo(row).RecordIndex;
}

Integer TqvCustomDataControllerInfo::GetRecordIndexByFilteredIndex(Integer AIndex) const {
  return AIndex >= 0 && AIndex < GetFilteredRecordCount() ? FRecordList[AIndex] : -1;
}

Integer TqvCustomDataControllerInfo::GetFilteredIndexByRecordIndex(Integer ARecordIndex) const {
  // A linear search over the filtered list.
  auto it = std::find(FRecordList.begin(), FRecordList.end(), ARecordIndex);
  return it == FRecordList.end() ? -1 : static_cast<Integer>(it - FRecordList.begin());
}

// The inverse of FRecordList: for each record its filtered position, -1 when filtered out; with 4
// records and the list [3, 0, 2] it gives [1, -1, 2, 0].
std::vector<Integer> TqvCustomDataControllerInfo::RecordPositions() const {
  std::vector<Integer> positions(std::max(FDataController->GetRecordCount(), 0), -1);
  for (Integer p = 0; p < GetFilteredRecordCount(); ++p) {
    Integer record = FRecordList[p];
    if (record >= 0 && record < static_cast<Integer>(positions.size())) positions[record] = p;
  }
  return positions;
}

// ---------------------------------------------------------------------------------------------
// Selection

void TqvCustomDataControllerInfo::ChangeRowSelection(Integer ARowIndex, bool ASelect) {
  CheckRowIndex(ARowIndex);
  Integer index;
  // index is the entry found, or where a new one belongs, and is used as the insert position
  // below.
  bool selected = FSelection->FindRowIndex(ARowIndex, index);
  if (selected && !ASelect) {
    FSelection->DeleteAndNotify(index);
  } else if (!selected && ASelect && FDataController->CanSelectRow(ARowIndex)) {
    TqvRowInfo info = GetRowInfo(ARowIndex);
    // A group row is stored with level -1 and its group index in place of a record index; a data
    // row keeps its level and record index.
    if (IsGrouped() && info.Level < FDataGroups->GetFieldCount())
      FSelection->Add(index, ARowIndex, -1, FDataGroups->GetGroupIndexByRowIndex(ARowIndex));
    else
      FSelection->Add(index, ARowIndex, info.Level, info.RecordIndex);
  }
}

bool TqvCustomDataControllerInfo::IsRowSelected(Integer ARowIndex) const {
  CheckRowIndex(ARowIndex);
  return FSelection->IsRowSelected(ARowIndex);
}

// Selection and focus stay on their records when records are deleted: entries after the deleted
// record shift down with it.
void TqvCustomDataControllerInfo::CheckSelectionRecords(Integer ADeletedRecordIndex) {
  if (ADeletedRecordIndex >= 0) {
    FSelection->RecordDeleted(ADeletedRecordIndex);
    if (FFocusingInfo->RecordIndex > ADeletedRecordIndex) --FFocusingInfo->RecordIndex;
  } else {
    FSelection->CheckRecords(FDataController->GetRecordCount());
  }
}

void TqvCustomDataControllerInfo::RecordInserted(Integer ARecordIndex) {
  FSelection->RecordInserted(ARecordIndex);
  // Focus on the inserted index or after it shifts up one, so it stays on the same record.
  if (FFocusingInfo->RecordIndex >= ARecordIndex) ++FFocusingInfo->RecordIndex;
}

// Gives every entry the row its record or group shows now; entries whose record is hidden or
// filtered out are dropped.
void TqvCustomDataControllerInfo::RecomputeSelectionRows(bool AKeepGroupEntries) {
  // Both loops run backwards, so deleting an entry does not skip the next.
  if (FSelection->GetCount() == 0) return;
  std::vector<Integer> positions = RecordPositions();
  bool grouped = IsGrouped();
  bool dropped = false;
  for (Integer i = FSelection->GetCount() - 1; i >= 0; --i) {
    TqvDataSelectionInfo& entry = FSelection->GetItem(i);
    Integer row = -1;
    // Group entries keep the row of their group only when the groups were not rebuilt; otherwise
    // they are dropped.
    if (entry.Level == -1) {
      if (AKeepGroupEntries && entry.RecordIndex >= 0 && entry.RecordIndex < FDataGroups->GetCount())
        row = FDataGroups->GetItem(entry.RecordIndex).RowIndex;
    } else if (entry.RecordIndex >= 0 && entry.RecordIndex < static_cast<Integer>(positions.size())) {
      Integer position = positions[entry.RecordIndex];
      if (position != -1 && grouped) {
        Integer group = FDataGroups->FindDeepestByPosition(position);
        const TqvDataGroupInfo& info = FDataGroups->GetItem(group);
        // A data row inside a collapsed or hidden group has no row, so its entry is dropped.
        if (info.Expanded && FDataGroups->IsVisible(group)) row = info.RowIndex + position - info.FirstIndex + 1;
      } else {
        row = position;
      }
    }
    if (row == -1) {
      FSelection->Delete(i);
      dropped = true;
    } else {
      entry.RowIndex = row;
    }
  }
  // Rows change order with the records, so the entries are sorted again by row.
  FSelection->Sort();
  if (dropped) AddChanges(dcicSelection);
}

// ---------------------------------------------------------------------------------------------
// Focus

Integer TqvCustomDataControllerInfo::ClampRow(Integer ARowIndex) const {
  // -1 stands for no focus; in an empty view every index clamps to -1.
  return std::clamp(ARowIndex, -1, GetRowCount() - 1);
}

bool TqvCustomDataControllerInfo::CanFocusRow(Integer ARowIndex) {
  Integer record = ARowIndex == -1 ? -1 : GetRowInfo(ARowIndex).RecordIndex;
  return FDataController->CanFocusRecord(record);
}

void TqvCustomDataControllerInfo::ChangeFocusedRow(Integer ARowIndex, bool AForce) {
  ARowIndex = ClampRow(ARowIndex);
  if (ARowIndex == FFocusingInfo->RowIndex) return;
  // FFocusingRow is set while the change runs and reset on leaving, even when an exception leaves
  // the method.
  struct TFlag {
    bool& Value;
    explicit TFlag(bool& AValue) : Value(AValue) { Value = true; }
    ~TFlag() { Value = false; }
  } focusing(FFocusingRow);
  // The focus before the update is saved only with its first change, so later changes in the same
  // update compare against the state the update started from.
  if (!(FChanges & dcicFocusedRow)) FPrevFocusingInfo->Assign(*FFocusingInfo);
  Integer prevRow = FFocusingInfo->RowIndex;
  // When the controller refuses the row, focus stays put, but the checks below still run.
  if (AForce || CanFocusRow(ARowIndex)) {
    FDataController->FocusedRowChanging(ARowIndex);
    FFocusingInfo->RowIndex = ARowIndex;
  }
  AfterFocusChange(prevRow);
}

void TqvCustomDataControllerInfo::AfterFocusChange(Integer APrevRow) {
  Integer rowCount = GetRowCount();
  if (FPrevFocusingInfo->RowIndex >= rowCount) FPrevFocusingInfo->RowIndex = -1;
  if (FFocusingInfo->RowIndex >= rowCount) FFocusingInfo->RowIndex = -1;
  // Record and level are synced from the row unless both the old and new rows are -1.
  if (APrevRow != -1 || FFocusingInfo->RowIndex != APrevRow) FFocusingInfo->SyncFromRow();
  // Only a focus that differs from the saved one raises focus notifications.
  if (!FFocusingInfo->IsEqual(*FPrevFocusingInfo)) AddChanges(dcicFocusedRow | dcicFocusedRecord);
}

void TqvCustomDataControllerInfo::FocusRow(Integer ARowIndex) {
  ChangeFocusedRow(ARowIndex, false);
  CheckUpdate();
}

// Focus is found by record index, not by row, so it follows the record through a resort or
// regrouping.
Integer TqvCustomDataControllerInfo::FindFocusedRow(bool AVisibleOnly) {
  Integer record = FFocusingInfo->RecordIndex;
  if (record < 0) return -1;
  Integer position = GetFilteredIndexByRecordIndex(record);
  if (position == -1 || !IsGrouped()) return position;
  Integer group = FDataGroups->FindDeepestByPosition(position);
  if (group == -1) return -1;
  return AVisibleOnly ? FindFocusedRowVisibleOnly(group, position)
                      : GetGroupFocusedRow(group, position, FFocusingInfo->Level);
}

// The row of the focused record in a grouped view, expanding what hides it. A record that opens
// its group stands for the group row focused before (at level ALevel, or the outermost group it
// opens when no level is known).
Integer TqvCustomDataControllerInfo::GetGroupFocusedRow(Integer AGroup, Integer APosition, Integer ALevel) {
  TqvDataGroups& groups = *FDataGroups;
  Integer deepest = groups.GetFieldCount();
  auto dataRow = [&] {
    if (groups.ExpandParents(AGroup, true)) ExpandingChanged();
    const TqvDataGroupInfo& info = groups.GetItem(AGroup);
    return info.RowIndex + APosition - info.FirstIndex + 1;
  };
  // A focus on a data row, or a record not first in its deepest group, focuses the data row
  // itself.
  if (ALevel >= deepest || APosition != groups.GetItem(AGroup).FirstIndex) return dataRow();
  Integer group = AGroup;
  auto opensParent = [&](Integer g) {
    Integer parent = groups.GetParent(g);
    // The FirstIndex of a group above the deepest level is the index of its first child group, so
    // this asks whether g is its parent's first child.
    return parent != -1 && groups.GetItem(parent).FirstIndex == g;
  };
  while (groups.GetLevel(group) > std::max(ALevel, 0) && opensParent(group)) group = groups.GetParent(group);
  // The record opens no group at the known level, so the data row is focused.
  if (ALevel >= 0 && groups.GetLevel(group) != ALevel) return dataRow();
  if (groups.ExpandParents(group, false)) ExpandingChanged();
  return groups.GetItem(group).RowIndex;
}

// After a collapse: the row that shows the focused record now, without expanding anything.
Integer TqvCustomDataControllerInfo::FindFocusedRowVisibleOnly(Integer AGroup, Integer APosition) {
  TqvDataGroups& groups = *FDataGroups;
  const TqvDataGroupInfo& info = groups.GetItem(AGroup);
  Integer visible = AGroup;
  // visible starts at the record's group and is set by ResolveVisible from that group's row.
  groups.ResolveVisible(info.RowIndex, visible);
  Integer level = FFocusingInfo->Level;
  Integer deepest = groups.GetFieldCount();
  if (level >= deepest) {
    // The data row is used only when its group is the visible one and expanded; otherwise focus
    // moves to the deepest group row.
    if (visible == AGroup && info.Expanded) return info.RowIndex + APosition - info.FirstIndex + 1;
    level = deepest - 1;
  }
  if (level < 0) return groups.GetItem(visible).RowIndex;
  // Groups are stored in pre-order, so the nearest earlier group at the level is the ancestor at
  // that level.
  for (Integer g = AGroup; g >= 0; --g)
    if (groups.GetLevel(g) == level) return groups.GetItem(g).RowIndex;
  return -1;
}

void TqvCustomDataControllerInfo::RefindFocusedRow() {
  Integer row = FindFocusedRow(false);
  if (row != GetFocusedRowIndex()) {
    // A forced change, since the focus was already accepted for this record.
    ChangeFocusedRow(row, true);
  } else if (row != -1 && GetRowInfo(row).Level != FFocusingInfo->Level) {
    // The same row number now shows the record at another level (a regrouping).
    if (!(FChanges & dcicFocusedRow)) FPrevFocusingInfo->Assign(*FFocusingInfo);
    AfterFocusChange(row);
  }
  // A previous row beyond the rebuilt view is dropped.
  if ((FChanges & dcicFocusedRow) && FPrevFocusingInfo->RowIndex >= GetRowCount())
    FPrevFocusingInfo->RowIndex = -1;
}

// ---------------------------------------------------------------------------------------------
// Expanding states

void TqvCustomDataControllerInfo::SaveExpandingStates(Byte AStates) {
  TqvDataExpandingInfos& infos = *FExpandingInfos;
  if (AStates == infos.SavedStates) return;
  // States are only saved when the built groups match the current grouping fields and records
  // exist; otherwise saved infos are cleared.
  bool match = FDataGroups->GetFieldCount() == FGroupingFieldList->GetCount() &&
               FDataController->GetRecordCount() > 0;
  for (Integer i = 0; match && i < FDataGroups->GetFieldCount(); ++i)
    match = FDataGroups->GetField(i) == FGroupingFieldList->GetItem(i).Field;
  if (AStates == 0 || !match) {
    infos.ClearInfos();
    infos.SavedStates = AStates;
    return;
  }
  infos.SavedStates = AStates;
  infos.ClearFields();
  for (Integer i = 0; i < FGroupingFieldList->GetCount(); ++i) infos.AddField(FGroupingFieldList->GetItem(i).Field);
  bool saveSelection = (AStates & qvExpandingStateSelected) != 0;
  // The conversion scope makes GetSortValue give the values the sort compared, so
  // RestoreGroupStates can look them up with the same comparison.
  TqvSortConversionScope conversions(FDataController, *FGroupingFieldList);
  Integer skipDeeperThan = -1;
  for (Integer g = 0; g < FDataGroups->GetCount(); ++g) {
    const TqvDataGroupInfo& group = FDataGroups->GetItem(g);
    // Groups below a collapsed group are skipped until a group at its level or above comes.
    if (skipDeeperThan != -1 && group.Level > skipDeeperThan) continue;
    skipDeeperThan = group.Expanded ? -1 : group.Level;
    Integer record = FRecordList.at(FDataGroups->GetFirstRecordListIndex(g));
    // A group whose first record is beyond the record count has no value to read.
    if (record >= FDataController->GetRecordCount()) continue;
    bool selected = saveSelection && FSelection->FindGroupEntry(g) != -1;
    if (!group.Expanded && !selected) continue;
    Byte state = (group.Expanded ? qvExpandingStateExpanded : 0) | (selected ? qvExpandingStateSelected : 0);
    // The value of a group is the sort value of its first record in the group's field.
    infos.AddInfo(group.Level, FDataController->GetSortValue(record, FDataGroups->GetField(group.Level)), state);
  }
}

void TqvCustomDataControllerInfo::RestoreExpandingStates() {
  Byte saved = FExpandingInfos->SavedStates;
  if (saved == 0) return;
  Integer count = FGroupingFieldList->GetCount();
  // Saved states apply only when the grouping fields and their order are unchanged.
  bool sameFields = FExpandingInfos->GetFieldCount() == count;
  for (Integer i = 0; sameFields && i < count; ++i)
    sameFields = FExpandingInfos->GetField(i) == FGroupingFieldList->GetItem(i).Field;
  if (!sameFields) {
    if (saved & qvExpandingStateSelected) FSelection->ClearAll();
    return;
  }
  for (Integer i = FSelection->GetCount() - 1; i >= 0; --i)
    if (FSelection->GetItem(i).Level != count) FSelection->DeleteAndNotify(i);
  if (IsGrouped()) RestoreGroupStates((saved & qvExpandingStateExpanded) != 0);
  if (saved & qvExpandingStateSelected) RecomputeSelectionRows(true);
}

// A saved group value compared with the first record of a group the way the sort compared the
// records: stored values in the storage's order (the saved value written into an internal record
// for the purpose), converted values as sort values, and OnCompare, provider and customised
// comparisons through the controller's chain with that internal record.
class TqvCustomDataControllerInfo::TGroupValueComparer {
 public:
  explicit TGroupValueComparer(TqvCustomDataController* AController)
      : FController(AController), FStorage(AController->GetStorage()) {}
  // FRecord 0 means no internal record was added; a record is deleted only while ~FRecord is below
  // the storage's internal record count.
  ~TGroupValueComparer() {
    if (FRecord != 0 && ~FRecord < FStorage->GetInternalRecordCount()) FStorage->DeleteRecord(FRecord);
  }
  TGroupValueComparer(const TGroupValueComparer&) = delete;
  TGroupValueComparer& operator=(const TGroupValueComparer&) = delete;

  // The value the next comparisons look for.
  void SetValue(TqvCustomDataField* AField, const Variant& AValue) {
    FField = AField;
    FValue = AValue;
    FDef = AField->GetStorageDef();
    // Stored order: the saved value is written into an internal record and compared by the
    // storage's definition, as the sort compared stored values.
    FStoredOrder = FDef && !FController->OnCompare && !FController->NeedsSortConversion(AField) &&
                   !FController->IsProviderMode() && !FController->IsRecordComparisonCustomized();
    // Through the chain: OnCompare, provider or customised comparisons compare the record with the
    // internal record; every other case compares converted sort values.
    FThroughChain = !FStoredOrder && (FController->OnCompare || !FController->NeedsSortConversion(AField));
    if (!FStoredOrder && !FThroughChain) return;
    // One internal record is added with the first value and reused for the rest.
    if (FRecord == 0) FRecord = FStorage->AddInternalRecord();
    try {
      if (FDef) FStorage->SetValue(FRecord, FDef, AValue);
    } catch (const EVariantError& e) {
      // A value the field cannot hold is stored as Null; any other error propagates.
      if (!IsVariantConversionError(e)) throw;
      FStorage->SetValue(FRecord, FDef, Null());
    }
  }

  // The record's group value against the saved one, ascending.
  Integer Compare(Integer ARecordIndex) const {
    if (FStoredOrder) {
      const void* recordData = nullptr;
      const void* savedData = nullptr;
      bool recordNull = FStorage->GetValueData(ARecordIndex, FDef, recordData);
      bool savedNull = FStorage->GetValueData(FRecord, FDef, savedData);
      // The record is the first operand, so a negative result means the record's value sorts
      // before the saved one.
      return FDef->Compare(recordNull, savedNull, recordData, savedData);
    }
    if (FThroughChain) return FController->CompareRecordValues(ARecordIndex, FRecord, FField);
    return FController->CompareSortValues(FController->GetSortValue(ARecordIndex, FField), FValue, FField);
  }

 private:
  TqvCustomDataController* FController;
  TqvDataStorage* FStorage;
  TqvCustomDataField* FField = nullptr;
  TqvValueDef* FDef = nullptr;
  Variant FValue;
  bool FStoredOrder = false;
  bool FThroughChain = false;
  Integer FRecord = 0;
};

void TqvCustomDataControllerInfo::RestoreGroupStates(bool AExpand) {
  TqvSortConversionScope conversions(FDataController, *FGroupingFieldList);
  TGroupValueComparer comparer(FDataController);
  // Infos are in pre-order, so when an info at level n comes, path[n - 1] holds the group found
  // for its parent.
  std::vector<Integer> path;  // the group found at each level of the current value path
  for (Integer i = 0; i < FExpandingInfos->GetInfoCount(); ++i) {
    const TqvDataExpandingInfo& info = FExpandingInfos->GetInfo(i);
    path.resize(std::max(info.Level, 0), -1);
    Integer group = LocateGroup(path, info.Level, info.Value, comparer);
    // A missing group is pushed as -1, so its descendants are not found either.
    path.push_back(group);
    if (group == -1) continue;
    // Expanded is set directly; row indexes are recomputed once after all infos.
    if (AExpand && (info.State & qvExpandingStateExpanded)) FDataGroups->GetItem(group).Expanded = true;
    // The entry gets a placeholder row; RecomputeSelectionRows gives it the group's real row.
    if (info.State & qvExpandingStateSelected) FSelection->Add(-1, 0, -1, group);
  }
  if (AExpand) FDataGroups->UpdateRowIndexes();
  RecomputeSelectionRows(true);
}

// The child group of the path's last group (a top-level group at level 0) whose value equals
// AValue; siblings are in sort order, so a binary search with the sort's comparison finds it.
Integer TqvCustomDataControllerInfo::LocateGroup(const std::vector<Integer>& APath, Integer ALevel,
                                                 const Variant& AValue, TGroupValueComparer& AComparer) const {
  // Returns -1 for a level outside the groups or a parent that was not found.
  if (ALevel < 0 || ALevel >= FDataGroups->GetFieldCount()) return -1;
  Integer parent = ALevel == 0 ? -1 : APath[ALevel - 1];
  if (ALevel > 0 && parent == -1) return -1;
  Integer first = 0, last = FDataGroups->GetCount() - 1;
  if (parent != -1) {
    // The parent's range spans its descendant groups; the level check keeps only direct children.
    first = FDataGroups->GetItem(parent).FirstIndex;
    last = FDataGroups->GetItem(parent).LastIndex;
  }
  std::vector<Integer> siblings;
  for (Integer g = first; g <= last; ++g)
    if (FDataGroups->GetLevel(g) == ALevel) siblings.push_back(g);
  AComparer.SetValue(FDataGroups->GetField(ALevel), AValue);
  Integer sign = FGroupingFieldList->GetItem(ALevel).SortOrder == soDescending ? -1 : 1;
  // The sign makes siblings ascending for the search: a descending level turns the result over.
  auto compare = [&](Integer g) { return sign * AComparer.Compare(FRecordList[FDataGroups->GetFirstRecordListIndex(g)]); };
  Integer low = 0, high = static_cast<Integer>(siblings.size()) - 1;
  while (low <= high) {
    Integer middle = low + (high - low) / 2;
    Integer result = compare(siblings[middle]);
    if (result == 0) return siblings[middle];
    // A negative result means the group's value sorts before the saved one, so the search moves to
    // later siblings.
    if (result < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// The rebuild

void TqvCustomDataControllerInfo::RebuildRecordList() {
  // Every record once, in storage order; a negative record count gives an empty list.
  FRecordList.resize(std::max(FDataController->GetRecordCount(), 0));
  std::iota(FRecordList.begin(), FRecordList.end(), 0);
  ++FLoadCount;
}

// Records the filter or the incremental filter rejects leave the list (the edited record always
// stays); selection entries of records that left go with them, the others stay on their records.
// Both are compiled once for the pass, to read stored values directly where they can.
void TqvCustomDataControllerInfo::FilterRecords() {
  TqvDataFilterCriteria* filter = FDataController->GetFilter();
  bool filtering = filter && filter->IsFiltering();
  bool incremental = FDataController->IsIncrementalFilterActive();
  if (!filtering && !incremental) return;
  std::optional<TqvDataFilterPredicate> predicate;
  if (filtering) predicate.emplace(filter);
  std::optional<TqvDisplayTextPrefix> prefix;
  if (incremental)
    prefix.emplace(FDataController, FDataController->GetIncrementalFilterField(),
                   FDataController->GetIncrementalFilterText(),
                   [](TqvCustomDataController* c, TqvCustomDataField* f, Integer r) { return c->GetFieldDisplayText(r, f); });
  // The list is fresh, so a position is a record index: a run of records is read as such.
  Integer* records = FRecordList.data();
  // A filter that never takes the general path cannot raise: it answers for a whole run of
  // records before the incremental filter looks at what it kept. Otherwise each record is asked
  // in turn, the filter first.
  const bool batch = !filtering || !predicate->IsGeneral();
  // Writes the records of one run that pass into AKept and returns how many; AKept never lies
  // after the record being read, so the list is filtered in place.
  auto keepMatching = [&](Integer AFirst, size_t ACount, Integer* AKept) {
    if (batch) {
      const Integer* passed = records + AFirst;
      size_t kept = ACount;
      if (filtering) {
        kept = predicate->KeepMatchingRun(AFirst, ACount, AKept);
        passed = AKept;
      }
      // The incremental filter checks only what the filter kept and compacts it in place.
      return incremental ? prefix->KeepMatching(passed, kept, AKept) : kept;
    }
    size_t kept = 0;
    for (size_t p = 0; p < ACount; ++p) {
      Integer record = AFirst + static_cast<Integer>(p);
      bool passes = (!filtering || predicate->IsRecordMatching(record)) && (!incremental || prefix->Matches(record));
      // Written for every record, counted only for a passing one; a rejected record is overwritten
      // by the next.
      AKept[kept] = record;
      kept += passes;
    }
    return kept;
  };
  // The edited record splits the list in two runs.
  const size_t count = FRecordList.size();
  Integer edited = FDataController->IsEditing() ? FDataController->GetEditingRecordIndex() : -1;
  size_t kept;
  if (edited >= 0 && static_cast<size_t>(edited) < count) {
    kept = keepMatching(0, static_cast<size_t>(edited), records);
    // kept is at most edited here, so the edited record is written at or before its own position.
    records[kept++] = edited;
    kept += keepMatching(edited + 1, count - static_cast<size_t>(edited) - 1, records + kept);
  } else {
    kept = keepMatching(0, count, records);
  }
  FRecordList.resize(kept);
  // Nothing was filtered out, so the selection needs no check.
  if (kept == count) return;
  for (Integer i = FSelection->GetCount() - 1; i >= 0; --i) {
    const TqvDataSelectionInfo& entry = FSelection->GetItem(i);
    bool gone = entry.Level != -1 && entry.RecordIndex >= 0 && entry.RecordIndex < static_cast<Integer>(count) &&
                !std::binary_search(FRecordList.begin(), FRecordList.end(), entry.RecordIndex);
    if (gone) FSelection->DeleteAndNotify(i);
  }
}

void TqvCustomDataControllerInfo::Sort(TSorter& ASorter) {
  // The total order is the grouping entries and then the sorting entries, so grouping level i is
  // entry i of the sorter.
  FTotalSortingFieldList->Clear();
  FTotalSortingFieldList->AddFrom(*FGroupingFieldList);
  FTotalSortingFieldList->AddFrom(*FSortingFieldList);
  // In grid mode the list keeps its order.
  if (FDataController->IsGridMode() || FRecordList.empty()) return;
  // Without entries the list takes the storage order again, not the order of the sorting or
  // grouping just removed; a list already in that order (every refresh of an unsorted view)
  // costs one pass.
  if (FTotalSortingFieldList->GetCount() == 0) {
    if (!std::is_sorted(FRecordList.begin(), FRecordList.end())) std::sort(FRecordList.begin(), FRecordList.end());
    return;
  }
  // The conversion scope created in Prepare lives in the sorter, which the caller keeps for
  // BuildGroups.
  ASorter.Prepare();
  ASorter.SortList(FRecordList);
}

// Splits the sorted list into groups in pre-order: a group above the deepest level gets the index
// of its first child group as FirstIndex, a deepest group gets its first position in FRecordList.
void TqvCustomDataControllerInfo::BuildGroups(TSorter& ASorter) {
  TqvDataGroups& groups = *FDataGroups;
  groups.Clear();
  for (Integer i = 0; i < FGroupingFieldList->GetCount(); ++i) groups.AddField(FGroupingFieldList->GetItem(i).Field);
  Integer levels = groups.GetFieldCount();
  Integer count = static_cast<Integer>(FRecordList.size());
  if (count == 0 || levels == 0) return;
  // A grouping alone may not have run Sort with this sorter, so keys are prepared here when
  // needed.
  if (!ASorter.IsPrepared()) ASorter.Prepare();
  ASorter.ReadColumnKeys();
  // reference holds, for each level, the first record of the group currently open there.
  std::vector<Integer> current(levels), reference(levels, FRecordList[0]);
  auto open = [&](Integer ALevel, Integer ARow, Integer APosition) {
    Integer g = groups.AddGroup();
    TqvDataGroupInfo& info = groups.GetItem(g);
    info.Level = ALevel;
    info.RowIndex = ARow;
    info.FirstIndex = ALevel < levels - 1 ? groups.GetCount() : APosition;
    current[ALevel] = g;
  };
  for (Integer level = 0; level < levels; ++level) open(level, 0, 0);
  Integer ordinal = 0;
  for (Integer p = 1; p < count; ++p) {
    Integer record = FRecordList[p];
    Integer level = 0;
    while (level < levels && ASorter.CompareEntry(record, reference[level], level) == 0) ++level;
    if (level == levels) continue;
    // Each new top-level group takes the next ordinal, and every group opened with it takes that
    // ordinal as RowIndex.
    if (level == 0) ++ordinal;
    for (Integer l = level; l < levels; ++l) {
      // Closed before the new group is added: a deepest group ends at position p - 1, a group
      // above it at the last group added so far.
      groups.GetItem(current[l]).LastIndex = l < levels - 1 ? groups.GetCount() - 1 : p - 1;
      open(l, ordinal, p);
      reference[l] = record;
    }
  }
  // Groups still open at the end are closed: the deepest at the last position, the one above it at
  // the last group.
  groups.GetItem(current[levels - 1]).LastIndex = count - 1;
  if (levels >= 2) groups.GetItem(current[levels - 2]).LastIndex = groups.GetCount() - 1;
  for (Integer l = levels - 3; l >= 0; --l) groups.GetItem(current[l]).LastIndex = current[l + 1];
}

// After a failed step the view shows every record, ungrouped and unfocused, so nothing that
// reads it meets a half-built structure.
void TqvCustomDataControllerInfo::MakeConsistent() {
  RebuildRecordList();
  FDataGroups->Clear();
  FExpandingChanged = false;
  if (FSelection->GetCount() > 0 || FSelection->AnchorRowIndex != -1) FSelection->ClearAll();
  // The previous focus is saved as in ChangeFocusedRow, so the loss of focus is reported against
  // it.
  if (!(FChanges & dcicFocusedRow)) FPrevFocusingInfo->Assign(*FFocusingInfo);
  bool wasFocused = FFocusingInfo->RowIndex != -1 || FFocusingInfo->RecordIndex != -1;
  FFocusingInfo->RowIndex = -1;
  FFocusingInfo->SyncFromRow();
  AddChanges(dcicLoad);
  if (wasFocused) AddChanges(dcicFocusedRow | dcicFocusedRecord);
}

// Maps internal change flags to the notification flags sent with ViewChanged; several internal
// flags may share one notification.
TqvDataControllerChanges TqvCustomDataControllerInfo::NotificationBits() const {
  TqvDataControllerChanges bits = 0;
  if (FChanges & (dcicSorting | dcicView)) bits |= dccLayout;
  if (FChanges & (dcicLoad | dcicGrouping | dcicExpanding)) bits |= dccData;
  if (FChanges & (dcicFocusedRow | dcicResetFocusedRow | dcicFocusedRecord)) bits |= dccFocus;
  if (FChanges & dcicSelection) bits |= dccSelection;
  if (FChanges & dcicSummary) bits |= dccSummary;
  return bits;
}

void TqvCustomDataControllerInfo::FinishUpdate(TqvDataControllerInfoChanges AInitialChanges) {
  // Saved expanding states serve one rebuild only.
  FExpandingInfos->Clear();
  if (FExpandingChanged) RecomputeSelectionRows(true);
  // AInitialChanges holds the flags this update started with; flags added during the rebuild are
  // only used for notifications.
  if (AInitialChanges & (dcicSorting | dcicExpanding)) FDataController->SyncSingleSelectedRow();
  // A failing summary (an OnSummary handler) still lets the notifications go out.
  std::exception_ptr summaryError;
  if (AInitialChanges & dcicSummary) {
    try {
      FDataController->CalculateSummary();
    } catch (...) {
      summaryError = std::current_exception();
    }
  }
  TqvDataControllerChanges bits = NotificationBits();
  // Flags are reset and FUpdating cleared before ViewChanged, so changes its handlers make start a
  // new update.
  FChanges = 0;
  FUpdating = false;
  FDataController->ViewChanged(bits);
  // A summary error is raised only after the notifications are sent.
  if (summaryError) std::rethrow_exception(summaryError);
}

void TqvCustomDataControllerInfo::Update() {
  FDataController->CheckGridModeChange();
  FUpdating = true;
  // Later steps add flags to FChanges; the snapshot decides which steps run.
  const TqvDataControllerInfoChanges changes = FChanges;
  FExpandingChanged = false;
  Byte states = 0;
  if (FDataController->GetOptions() & dcoSaveExpanding) {
    // Expanded states are saved when a reload or regrouping rebuilds the groups; selection states
    // when any rebuild may move selected rows.
    if (changes & (dcicLoad | dcicGrouping)) states = qvExpandingStateExpanded;
    if (FSelection->GetCount() > 0 && (changes & (dcicLoad | dcicGrouping | dcicSorting | dcicExpanding)))
      states |= qvExpandingStateSelected;
  }
  std::exception_ptr error;
  try {
    SaveExpandingStates(states);
    if (changes & dcicLoad) {
      RebuildRecordList();
      FilterRecords();
    }
    if (changes & (dcicGrouping | dcicSorting)) {
      // One sorter serves both the sort and the grouping, so key arrays are read once; its
      // destruction resets the fields' SortConversion.
      TSorter sorter(FDataController, *FTotalSortingFieldList);
      Sort(sorter);
      if (changes & dcicGrouping) BuildGroups(sorter);
    }
    RestoreExpandingStates();
    // Without saved states, group entries name groups that were rebuilt: only data rows stay.
    if (!(states & qvExpandingStateSelected) && (changes & (dcicLoad | dcicGrouping | dcicSorting)))
      RecomputeSelectionRows(!(changes & (dcicLoad | dcicGrouping)));
    RefindFocusedRow();
  } catch (...) {
    error = std::current_exception();
    // Whatever step failed, the view is reset before FinishUpdate reads it.
    MakeConsistent();
  }
  FinishUpdate(changes);
  // The error is raised only after notifications went out for the reset view.
  if (error) std::rethrow_exception(error);
}
