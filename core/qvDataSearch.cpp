/*
 * Implements three things: incremental search over one field's search text, locate objects that
 * find a record matching values read into an internal storage record, and readers that supply
 * field values to value defs. A search scans filtered positions from the focused one and focuses
 * the match under its own lock. That lock stops the focus change from cancelling the search, and
 * only then is the search marked active. Key locate objects scan all records field by field. Group
 * locate objects instead binary-search the sorted filtered list when their grouping fields allow
 * it. A notifier passes component removals on to its controller.
 */
#include "core/qvDataSearch.h"

#include <algorithm>

#include "core/qvClasses.h"
#include "core/qvCustomData.h"
#include "core/qvDataPipeline.h"
#include "core/qvFilterPredicate.h"
#include "core/qvFormats.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvDataControllerSearch)
QJ_IMPLEMENT_CLASS(TqvDataControllerLocateObject)
QJ_IMPLEMENT_CLASS(TqvDataControllerKeyLocateObject)
QJ_IMPLEMENT_CLASS(TqvDataControllerGroupLocateObject)
QJ_IMPLEMENT_CLASS(TqvDataControllerNotifier)

TqvCustomDataField* FieldOfValueDef(TqvValueDef* AValueDef) {
  // Null is returned both for a null def and for a def whose client is not a data field.
  return AValueDef ? dynamic_cast<TqvCustomDataField*>(AValueDef->GetClient()) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Incremental search

Integer TqvDataControllerSearch::GetItemIndex() const { return FField ? FField->GetIndex() : -1; }

// The first filtered position from AFrom towards ATo (either direction) whose record's search
// text starts with AText.
Integer TqvDataControllerSearch::Scan(Integer AFrom, Integer ATo, const String& AText) {
  // The matcher reads each record's incremental search text for the field through this callback.
  TqvDisplayTextPrefix prefix(FDataController, FField, AText, [](TqvCustomDataController* c, TqvCustomDataField* f, Integer r) {
    return c->GetIncrementalSearchText(r, f->GetIndex());
  });
  // The loop stops one step past ATo, so both ends are checked, in either direction. For example,
  // Scan(5, 2) visits 5, 4, 3, 2.
  Integer step = AFrom <= ATo ? 1 : -1;
  for (Integer p = AFrom; p != ATo + step; p += step) {
    Integer record = FDataController->GetRecordIndexByFilteredIndex(p);
    if (prefix.Matches(record)) return record;
  }
  return -1;
}

// The search's own focus change must not end it. A handler of the focus change may free the
// controller and this search with it: False then, and nothing of them is touched.
bool TqvDataControllerSearch::FocusMatch(Integer ARecordIndex) {
  // The token is taken before the focus change, because a handler there may free the controller.
  TAliveToken alive = FDataController->AliveToken();
  Lock();
  // Cancel returns while the search is locked. The unlock runs only if the objects still exist.
  TFinally unlock([&] {
    if (alive) Unlock();
  });
  FDataController->ChangeFocusedRecordIndex(ARecordIndex);
  if (alive) FDataController->SelectFocused();
  return static_cast<bool>(alive);
}

// A match focused here was selected with it; a grid-mode match still needs the selection.
void TqvDataControllerSearch::Found(const String& AText) {
  FSearching = true;
  FSearchText = AText;
  if (FDataController->IsGridMode()) FDataController->SelectOnlyFocusedRow();
  FDataController->Change(dccSearch);
}

bool TqvDataControllerSearch::Locate(Integer AItemIndex, const String& AText) {
  TqvCustomDataController* c = FDataController;
  // Empty text or an empty filtered list returns false and keeps the previous field.
  if (AText.empty() || c->GetFilteredRecordCount() == 0) return false;
  FField = c->GetField(AItemIndex);
  bool found;
  if (c->IsGridMode()) {
    found = c->FindTextInSource(AText, true, false);
  } else {
    Integer last = c->GetFilteredRecordCount() - 1;
    Integer focused = c->GetFocusedRecordIndex();
    // Starts at the focused filtered position, including the focused record itself, so a match
    // already focused stays. Without a focus, or with a focused record outside the filtered list,
    // the scan starts at 0.
    Integer start = focused < 0 ? 0 : std::max(c->GetFilteredIndexByRecordIndex(focused), 0);
    Integer record = Scan(start, last, AText);
    // Wraps around. With 10 filtered records and focus at 6, it scans 6..9 and then 0..5.
    if (record == -1 && start > 0) record = Scan(0, start - 1, AText);
    found = record != -1;
    // A match was found even if focusing it freed the controller, so true is returned without
    // touching any member.
    if (found && !FocusMatch(record)) return true;
  }
  if (found) Found(AText);
  return found;
}

bool TqvDataControllerSearch::LocateNext(bool AForward) {
  TqvCustomDataController* c = FDataController;
  // Continuing needs an active search that still has its text and field.
  if (!FSearching || FSearchText.empty() || !FField || c->GetFilteredRecordCount() == 0) return false;
  bool found;
  if (c->IsGridMode()) {
    found = c->FindTextInSource(FSearchText, AForward, true);
  } else {
    Integer focused = c->GetFocusedRecordIndex();
    if (focused < 0) return false;
    Integer position = c->GetFilteredIndexByRecordIndex(focused);
    if (position == -1) return false;
    // Steps one past the focus and never wraps. Going forward from the last position gives start =
    // last + 1, so the result is false.
    Integer start = position + (AForward ? 1 : -1);
    Integer last = c->GetFilteredRecordCount() - 1;
    if (start < 0 || start > last) return false;
    Integer record = Scan(start, AForward ? last : 0, FSearchText);
    found = record != -1;
    if (found && !FocusMatch(record)) return true;
  }
  if (found) Found(FSearchText);
  return found;
}

void TqvDataControllerSearch::Cancel() {
  // While FocusMatch holds the lock, the search's own focus change cannot end it.
  if (FLocked || !FSearching) return;
  FSearchText.clear();
  FSearching = false;
  FDataController->Change(dccSearch);
}

void TqvDataControllerSearch::FieldRemoving(TqvCustomDataField* AField) {
  if (AField != FField) return;
  Cancel();
  // After the field is dropped, LocateNext returns false until Locate sets a new one.
  FField = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Locate objects

TqvDataControllerLocateObject::~TqvDataControllerLocateObject() { ReleaseInternalRecord(); }

void TqvDataControllerLocateObject::ReadData(TqvValueDefReader* AReader) {
  TqvDataStorage* storage = FDataController->GetStorage();
  // Zero means no internal record yet. The first read adds one, and later reads overwrite it.
  if (FRecordIndex == 0) FRecordIndex = storage->AddInternalRecord();
  storage->ReadRecord(FRecordIndex, AReader, true);
}

// A storage that dropped its internal records meanwhile has nothing left to delete.
void TqvDataControllerLocateObject::ReleaseInternalRecord() {
  if (FRecordIndex == 0) return;
  TqvDataStorage* storage = FDataController->GetStorage();
  // Internal record indexes are kept as complements, so ~FRecordIndex is a position among internal
  // records. For example, -1 gives 0, which is deleted only while at least one internal record
  // exists.
  if (storage && ~FRecordIndex < storage->GetInternalRecordCount()) storage->DeleteRecord(FRecordIndex);
  FRecordIndex = 0;
}

Integer TqvDataControllerKeyLocateObject::ScanRecords(const std::vector<TqvCustomDataField*>& AFields) {
  // Without read values or fields there is nothing to match.
  if (FRecordIndex == 0 || AFields.empty()) return -1;
  // Fields compare in the scan as the last sort compared them.
  TqvSortConversionScope conversions(FDataController,
                                     *FDataController->GetDataControllerInfo()->GetTotalSortingFieldList());
  // Scans every record, filtered out or not, and returns the first that equals the internal record
  // on all fields.
  for (Integer r = 0; r < FDataController->GetRecordCount(); ++r) {
    bool equal = std::all_of(AFields.begin(), AFields.end(), [&](TqvCustomDataField* field) {
      return FDataController->CompareRecordValues(r, FRecordIndex, field) == 0;
    });
    if (equal) return r;
  }
  return -1;
}

Integer TqvDataControllerKeyLocateObject::FindRecordIndex() { return ScanRecords(FFields); }

TqvDataControllerGroupLocateObject::TqvDataControllerGroupLocateObject(TqvCustomDataController* ADataController)
    : TqvDataControllerKeyLocateObject(ADataController) {
  // Fields are taken in level order. Any field sorted by display text switches FindRecordIndex
  // from the binary search to the scan.
  TqvDataControllerGroups* groups = ADataController->GetGroups();
  for (Integer level = 0; level < groups->GetGroupingItemCount(); ++level) {
    TqvCustomDataField* field = ADataController->GetField(groups->GetItemIndexByLevel(level));
    FGroupingFields.push_back(field);
    if (ADataController->IsSortByDisplayText(field)) FFindGroupRecord = false;
  }
}

void TqvDataControllerGroupLocateObject::SetLevel(Integer ALevel) {
  if (FLevel == ALevel) return;
  FLevel = ALevel;
  // Compare fields matter only to the scan; FLevel is stored either way.
  if (FFindGroupRecord) return;
  // For example, three grouping fields at level 1 keep the first two, while level -1 keeps none,
  // so the scan then returns -1.
  Integer count = std::clamp<Integer>(ALevel + 1, 0, static_cast<Integer>(FGroupingFields.size()));
  FCompareFields.assign(FGroupingFields.begin(), FGroupingFields.begin() + count);
}

// The filtered list is sorted by the total sorting list, grouping entries first.
Integer TqvDataControllerGroupLocateObject::BinarySearch() {
  TqvCustomDataController* c = FDataController;
  TqvSortingFieldList* entries = c->GetDataControllerInfo()->GetTotalSortingFieldList();
  // Only the leading FLevel + 1 entries, the grouping ones, take part, clamped to the list's size.
  Integer levels = std::min(FLevel + 1, entries->GetCount());
  if (levels <= 0) return -1;
  TqvSortConversionScope conversions(c, *c->GetDataControllerInfo()->GetTotalSortingFieldList());
  Integer low = 0;
  Integer high = c->GetFilteredRecordCount() - 1;
  while (low <= high) {
    // Computed this way, the midpoint cannot overflow the way low + high could.
    Integer middle = low + (high - low) / 2;
    Integer record = c->GetRecordIndexByFilteredIndex(middle);
    Integer result = 0;
    // Compares level by level and stops at the first difference, matching the order of the sorted
    // list.
    for (Integer i = 0; i < levels && result == 0; ++i)
      result = c->CompareRecordsBySortField(record, FRecordIndex, entries->GetItem(i));
    // Any equal record in the range may be returned, not necessarily the first.
    if (result == 0) return record;
    // A negative result means the probed record sorts before the sought one, so the search moves
    // right.
    if (result < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return -1;
}

Integer TqvDataControllerGroupLocateObject::FindRecordIndex() {
  if (FRecordIndex == 0) return -1;
  if (FFindGroupRecord) return BinarySearch();
  // The destructor restores the previous flag on every exit from this method.
  struct TSuppress {
    TqvCustomDataController* Controller;
    bool Old;
    ~TSuppress() { Controller->SetSuppressSortByDisplayText(Old); }
  } suppress{FDataController, FDataController->GetSuppressSortByDisplayText()};
  // Suppressed, the scan compares values rather than display texts.
  FDataController->SetSuppressSortByDisplayText(true);
  return ScanRecords(FCompareFields);
}

// ---------------------------------------------------------------------------------------------
// Value readers

namespace {

TqvValueDef* OrdinaryDef(TqvValueDef* AValueDef) {
  // An internal def is replaced by its mirrored def, so a lookup through either finds the same
  // slot.
  if (AValueDef && AValueDef->GetOwnerList()->IsInternal())
    return static_cast<TqvInternalValueDef*>(AValueDef)->GetMirrored();
  return AValueDef;
}

}  // namespace

void TqvValueDefUnboundReader::SetValue(TqvValueDef* AValueDef, const Variant& AValue) {
  auto it = std::find(FValueDefs.begin(), FValueDefs.end(), AValueDef);
  // The index is taken before any append, so for a new def it equals the old size, which becomes
  // its slot. For example, with two known defs a new one gets index 2, and the values are padded
  // with Null to three.
  size_t index = static_cast<size_t>(it - FValueDefs.begin());
  if (it == FValueDefs.end()) FValueDefs.push_back(AValueDef);
  if (FValues.size() < FValueDefs.size()) FValues.resize(FValueDefs.size(), Null());
  FValues[index] = AValue;
}

void TqvValueDefUnboundReader::Truncate(Integer ACount) {
  // A negative count is treated as zero.
  size_t count = static_cast<size_t>(std::max(ACount, 0));
  // Only values are cut; defs stay, so GetValue returns Null for any def past the new count.
  if (FValues.size() > count) FValues.resize(count);
}

Variant TqvValueDefUnboundReader::GetValue(TqvValueDef* AValueDef) {
  TqvValueDef* def = OrdinaryDef(AValueDef);
  auto it = std::find(FValueDefs.begin(), FValueDefs.end(), def);
  size_t index = static_cast<size_t>(it - FValueDefs.begin());
  if (it == FValueDefs.end() || index >= FValues.size()) return Null();
  return FValues[index];
}

Variant TqvValueDefRecordReader::GetValue(TqvValueDef* AValueDef) {
  TqvCustomDataField* field = FieldOfValueDef(AValueDef);
  return field ? FDataController->GetFieldValue(FRecordIndex, field) : Null();
}

String TqvValueDefRecordReader::GetDisplayText(TqvValueDef* AValueDef) {
  TqvCustomDataField* field = FieldOfValueDef(AValueDef);
  // Internal fields and defs without a data field give an empty text.
  if (!field || field->GetIsInternal()) return String();
  return FDataController->GetFieldDisplayText(FRecordIndex, field);
}

bool TqvValueDefReader::IsValueDefExcluded(TqvValueDef* AValueDef) {
  TqvCustomDataField* field = FieldOfValueDef(AValueDef);
  return field && field->IsReaderExcluded();
}

// ---------------------------------------------------------------------------------------------
// Notifier

void TqvDataControllerNotifier::Notification(TComponent* AComponent, TOperation AOperation) {
  inherited::Notification(AComponent, AOperation);
  // Removal of any component other than the notifier itself is forwarded, but only while a
  // controller is attached.
  if (AOperation == opRemove && AComponent != this && DataController) DataController->NotifyComponentRemoved(AComponent);
}
