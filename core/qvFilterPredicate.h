// The data filter compiled for one pass over the records, and the display-text prefix test of the
// incremental filter and search.
//
// Conditions on fields whose values are the storage's own read them directly: integers are
// compared as integers from the storage's copy of their column (TqvOrdinalValues, made when
// first compiled after a change), texts as bytes from their places (the LIKE matcher, the
// collation of the code page), Null comes from the assigned flag. Everything else, and every comparison that could raise, goes
// through the criteria's general test, so the answers are always those of IsRecordMatching. Both
// objects are valid while the criteria, the fields and the records stay as they are.
//
// A pass keeps the records that match in a list of its own (it may be the list read): a typed
// condition answers a whole list in one loop of its own and allocates nothing; an AND list hands
// each condition what the ones before it kept, other lists combine answers kept per record.
#pragma once

#include <memory>
#include <string_view>

#include "core/qvDataStorage.h"

class TqvCustomDataController;
class TqvCustomDataField;
class TqvDataFilterCriteria;

class TqvDataFilterPredicate {
 public:
  explicit TqvDataFilterPredicate(TqvDataFilterCriteria* AFilter);
  ~TqvDataFilterPredicate();
  TqvDataFilterPredicate(const TqvDataFilterPredicate&) = delete;
  TqvDataFilterPredicate& operator=(const TqvDataFilterPredicate&) = delete;

  // The answer of the filter's IsRecordMatching, raising where it raises.
  bool IsRecordMatching(Integer ARecordIndex) const;
  // Writes the records of ARecords[0, ACount) that IsRecordMatching accepts to AKept, in their
  // order, and returns how many there are; AKept may be ARecords itself. Where the general test
  // raises, the error leaves AKept partly written.
  size_t KeepMatching(const Integer* ARecords, size_t ACount, Integer* AKept) const;
  // The same for the run of records AFirst, AFirst + 1, ... (ACount of them), read without a list.
  size_t KeepMatchingRun(Integer AFirst, size_t ACount, Integer* AKept) const;
  // True when some condition takes the general path (which may raise, record after record).
  bool IsGeneral() const;
  // How many conditions read the storage directly; the others take the general path.
  Integer GetTypedCount() const { return FTypedCount; }

  class TNode;

 private:
  TqvDataFilterCriteria* FFilter;
  Integer FRecordCount;
  std::unique_ptr<TNode> FRoot;
  Integer FTypedCount = 0;
};

// Whether a record's display text of a field starts with a prefix, ignoring case, as
// TextStartsWith(GetFieldDisplayText(...), APrefix, True) answers; stored texts are read from
// their places, other fields through AText.
class TqvDisplayTextPrefix {
 public:
  using TTextGetter = String (*)(TqvCustomDataController* AController, TqvCustomDataField* AField, Integer ARecordIndex);

  TqvDisplayTextPrefix(TqvCustomDataController* AController, TqvCustomDataField* AField, const String& APrefix,
                       TTextGetter AText);
  bool Matches(Integer ARecordIndex) const;
  // As TqvDataFilterPredicate::KeepMatching, with Matches as the test.
  size_t KeepMatching(const Integer* ARecords, size_t ACount, Integer* AKept) const;
  bool IsTyped() const { return FColumn != nullptr; }

 private:
  TqvCustomDataController* FController;
  TqvCustomDataField* FField;
  String FPrefix;
  String FUpperPrefix;
  TTextGetter FText;
  std::unique_ptr<TqvStoredColumn> FColumn;
  const char* FUpper;
};
