/*
 * Keeps a dataset's ascending record identities in two runs: a head read from the first identity
 * onward and a tail read back from the end. FCount is -1 until the identities are counted. When
 * head and tail together cover FCount, JoinTail merges them and the list becomes complete. Each
 * read first calls CheckWrites, which drops the tail and the count once the storage's write count
 * moves, so both are read again after the head. The TDataSetStorage methods at the end provide
 * paging, counting and record pages for a storage that only fetches its whole selection.
 */
#include "platform/data/DBRecordIds.h"

#include <algorithm>
#include <limits>

#include "platform/data/DBConsts.h"
#include "platform/data/DBStorage.h"

namespace {

// Identities read at once: a page to begin with, doubling as the reads go on, so that walking
// the whole selection takes few statements and showing its first records reads little.
constexpr Integer FirstIdPage = 256;
// Each read doubles the page, capping it here: 256, 512, and so on up to 65536 after eight
// doublings.
constexpr Integer MaxIdPage = 65536;

}  // namespace

void TRecordIds::Reset(TDataSetStorage* AStorage) {
  std::vector<TRecordId> all;
  bool paged = AStorage->PagesIds();
  // The identities are fetched before any member changes, so a throwing fetch leaves the previous
  // state intact.
  if (!paged) AStorage->FetchIds(all);
  FStorage = AStorage;
  FTail.clear();
  FPage = FirstIdPage;
  FStale = false;
  if (!paged) return Assign(std::move(all));
  FHead.clear();
  FCount = -1;
  FComplete = false;
  FWrites = AStorage->WriteCount();
}

void TRecordIds::Clear() { Assign({}); }

void TRecordIds::Assign(std::vector<TRecordId>&& AIds) {
  FHead = std::move(AIds);
  FTail.clear();
  FComplete = true;
  FCount = static_cast<Integer>(FHead.size());
}

// The limit is max - 1 because ReadHead computes AUpTo + 1, which would overflow at max.
void TRecordIds::LoadAll() { ReadHead(std::numeric_limits<Integer>::max() - 1); }

Integer TRecordIds::Count() {
  if (FComplete) return static_cast<Integer>(FHead.size());
  CheckWrites();
  if (FCount < 0) {
    // Unless the storage changed meanwhile, what the head holds is what the storage counts first.
    bool after = FStale && !FHead.empty();
    // Once the storage has been written to, only identities after the head's last one are counted
    // and added to the head. For example, a head of 300 plus 50 identities counted after it gives
    // 350.
    Integer rest = FStorage->CountIds(after ? &FHead.back() : nullptr);
    FCount = after ? static_cast<Integer>(FHead.size()) + rest : rest;
    // When the count is no larger than what is held, head and tail cover everything. For example,
    // a stale head of 300 with no identities after it joins and completes.
    if (FCount <= Known()) JoinTail();
  }
  return FCount;
}

bool TRecordIds::ExistsBeyondHead(Integer APosition) {
  if (APosition < 0 || FComplete) return false;
  CheckWrites();
  // Far beyond what was read, the count answers without reading up to the position.
  if (FCount < 0 && APosition - static_cast<Integer>(FHead.size()) >= FPage) Count();
  if (FCount >= 0) return APosition < FCount;
  ReadHead(APosition);
  return APosition < static_cast<Integer>(FHead.size());
}

Integer TRecordIds::Clamp(Integer AEnd) {
  // For example, AEnd 10 with 7 records gives 7, because Exists(9) is false; a negative AEnd gives
  // 0.
  if (AEnd <= 0) return std::max(AEnd, 0);
  return Exists(AEnd - 1) ? AEnd : Count();
}

TRecordId TRecordIds::AtBeyondHead(Integer APosition) {
  if (APosition >= static_cast<Integer>(FHead.size()) && !FComplete) {
    Integer count = Count();
    Integer tailStart = count - static_cast<Integer>(FTail.size());
    if (APosition < tailStart) {
      // Read from the nearer end.
      if (tailStart - APosition < APosition - static_cast<Integer>(FHead.size()))
        ReadTail(APosition);
      else
        ReadHead(APosition);
    }
  }
  if (APosition >= 0 && APosition < static_cast<Integer>(FHead.size())) return FHead[static_cast<size_t>(APosition)];
  // The tail start is recomputed because the reads above may have joined or dropped the tail.
  Integer tailStart = FCount - static_cast<Integer>(FTail.size());
  if (!FTail.empty() && APosition >= tailStart && APosition < FCount)
    return FTail[static_cast<size_t>(APosition - tailStart)];
  // The storage holds fewer records than it counted a moment ago (another connection deleted some).
  throw EDatabaseError(&SRecordChanged);
}

Integer TRecordIds::PositionOf(TRecordId AId) {
  for (;;) {
    // An identity no greater than the head's last one is found or ruled out by binary search.
    // Otherwise the tail is tried, and failing both, another head page is read before looping. The
    // loop ends once the list is complete.
    if (!FHead.empty() && AId <= FHead.back()) {
      auto it = std::lower_bound(FHead.begin(), FHead.end(), AId);
      return *it == AId ? static_cast<Integer>(it - FHead.begin()) : -1;
    }
    if (FComplete) return -1;
    CheckWrites();
    if (!FTail.empty() && AId >= FTail.front()) {
      auto it = std::lower_bound(FTail.begin(), FTail.end(), AId);
      if (it == FTail.end() || *it != AId) return -1;
      // A tail position counts back from FCount. For example, with tail [90, 95, 99] and a count
      // of 1000, identity 95 is 2 from the end, giving 998.
      return FCount - static_cast<Integer>(FTail.end() - it);
    }
    ReadHead(static_cast<Integer>(FHead.size()));
  }
}

void TRecordIds::Erase(Integer APosition) {
  FHead.erase(FHead.begin() + APosition);
  FCount = static_cast<Integer>(FHead.size());
}

void TRecordIds::Insert(TRecordId AId) {
  // The lower_bound insertion keeps FHead ascending, which PositionOf's binary search relies on.
  FHead.insert(std::lower_bound(FHead.begin(), FHead.end(), AId), AId);
  FCount = static_cast<Integer>(FHead.size());
}

// A write of the storage's connection: the identities not read yet are read as they are now,
// after the head, whose positions stay.
void TRecordIds::CheckWrites() {
  Int64 writes = FStorage->WriteCount();
  if (writes == FWrites) return;
  FWrites = writes;
  // FStale makes Count count only after the head's last identity from now on.
  FStale = true;
  DropTail();
}

void TRecordIds::ReadHead(Integer AUpTo) {
  while (!FComplete && static_cast<Integer>(FHead.size()) <= AUpTo) {
    CheckWrites();
    bool bounded = FCount >= 0 && !FTail.empty();
    // Each page takes at least FPage and at least enough to reach AUpTo. When the count is known,
    // the page is capped at the gap before the tail. For example, with a count of 1000, head 256,
    // tail 256, FPage 512 and AUpTo 300, the page is min(512, 488) = 488.
    Integer wanted = std::max(FPage, AUpTo + 1 - static_cast<Integer>(FHead.size()));
    if (bounded) wanted = std::min(wanted, FCount - Known());
    std::vector<TRecordId> page;
    if (wanted > 0) FStorage->FetchIdPage(FHead.empty() ? nullptr : &FHead.back(), false, wanted, page);
    FPage = std::min(FPage * 2, MaxIdPage);
    // The tail no longer joins the page where the storage holds other records than it counted.
    if (bounded && (static_cast<Integer>(page.size()) < wanted || (!page.empty() && page.back() >= FTail.front())))
      DropTail();
    // Without a tail, a page shorter than asked means the storage has no more identities.
    bool shortPage = static_cast<Integer>(page.size()) < wanted;
    FHead.insert(FHead.end(), page.begin(), page.end());
    if (!FTail.empty()) {
      if (Known() == FCount) JoinTail();
    } else if (shortPage) {
      FComplete = true;
      FCount = static_cast<Integer>(FHead.size());
    }
  }
}

bool TRecordIds::ReadHeadRecords(Integer ACount, TRowPlaces& ARows) {
  if (FComplete || ACount <= 0) return false;
  CheckWrites();
  // With a tail held, the page could run into the tail's identities, so nothing is read.
  if (!FTail.empty()) return false;
  std::vector<TRecordId> page;
  FStorage->FetchRecordPage(FHead.empty() ? nullptr : &FHead.back(), ACount, page, ARows);
  FHead.insert(FHead.end(), page.begin(), page.end());
  if (static_cast<Integer>(page.size()) < ACount) {
    FComplete = true;
    FCount = static_cast<Integer>(FHead.size());
  }
  return true;
}

void TRecordIds::ReadTail(Integer AFrom) {
  Integer tailStart = FCount - static_cast<Integer>(FTail.size());
  // The tail reads backward from its first identity, taking at least a page and no more than the
  // gap to the head.
  Integer wanted = std::min(std::max(FPage, tailStart - AFrom), FCount - Known());
  std::vector<TRecordId> page;
  FStorage->FetchIdPage(FTail.empty() ? nullptr : &FTail.front(), true, wanted, page);
  FPage = std::min(FPage * 2, MaxIdPage);
  // A short page, or one reaching back into the head, means the storage no longer holds what was
  // counted.
  if (static_cast<Integer>(page.size()) < wanted || (!FHead.empty() && !page.empty() && page.back() <= FHead.back())) {
    // Not the records counted: read from the head instead.
    DropTail();
    return ReadHead(AFrom);
  }
  // The page arrives descending, so it is inserted reversed to keep the tail ascending.
  FTail.insert(FTail.begin(), page.rbegin(), page.rend());
  if (Known() == FCount) JoinTail();
}

void TRecordIds::JoinTail() {
  FHead.insert(FHead.end(), FTail.begin(), FTail.end());
  FTail.clear();
  FComplete = true;
  FCount = static_cast<Integer>(FHead.size());
}

void TRecordIds::DropTail() {
  FTail.clear();
  FCount = -1;
}

// ---------------------------------------------------------------------------------------------
// Pages of a storage that reads its whole selection at once

void TDataSetStorage::FetchIdPage(const TRecordId* AFrom, bool ADescending, Integer ALimit,
                                  std::vector<TRecordId>& AIds) {
  // Every call fetches the whole selection again and then filters it by AFrom and the limit.
  std::vector<TRecordId> all;
  FetchIds(all);
  if (ADescending) std::reverse(all.begin(), all.end());
  auto beyond = [&](TRecordId AId) { return !AFrom || (ADescending ? AId < *AFrom : AId > *AFrom); };
  std::vector<TRecordId> page;
  for (TRecordId id : all)
    if (static_cast<Integer>(page.size()) < ALimit && beyond(id)) page.push_back(id);
  AIds.swap(page);
}

void TDataSetStorage::FetchRecordPage(const TRecordId* AFrom, Integer ALimit, std::vector<TRecordId>& AIds,
                                      TRowPlaces& ARows) {
  std::vector<TRecordId> ids;
  FetchIdPage(AFrom, false, ALimit, ids);
  std::vector<std::vector<Variant>> values;
  ReadRecords(ids, values);
  // Each identity's row of values goes into place i of ARows, so places are filled in the order of
  // reading.
  for (size_t i = 0; i < ids.size(); ++i) ARows.Row(i).swap(values[i]);
  AIds.swap(ids);
}

Integer TDataSetStorage::CountIds(const TRecordId* AAfter) {
  std::vector<TRecordId> all;
  FetchIds(all);
  // A null AAfter counts every identity; otherwise only those greater than it are counted.
  return static_cast<Integer>(std::count_if(all.begin(), all.end(), [&](TRecordId AId) { return !AAfter || AId > *AAfter; }));
}
