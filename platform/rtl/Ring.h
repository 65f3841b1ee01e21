// A double-ended queue in one block of storage whose size is a power of two: an index is a mask
// away from its item, and adding or removing at either end moves no other item. A dataset keeps
// its window of records in one, read at every field access and shifted at every step.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

template <class T>
class TRing {
 public:
  class const_iterator {
   public:
    const_iterator(const TRing* ARing, size_t AIndex) : FRing(ARing), FIndex(AIndex) {}
    const T& operator*() const { return (*FRing)[FIndex]; }
    const_iterator& operator++() {
      ++FIndex;
      return *this;
    }
    bool operator!=(const const_iterator& AOther) const { return FIndex != AOther.FIndex; }

   private:
    const TRing* FRing;
    size_t FIndex;
  };

  size_t size() const { return FCount; }
  bool empty() const { return FCount == 0; }
  T& operator[](size_t AIndex) { return FItems[(FFirst + AIndex) & FMask]; }
  const T& operator[](size_t AIndex) const { return FItems[(FFirst + AIndex) & FMask]; }
  T& front() { return (*this)[0]; }
  T& back() { return (*this)[FCount - 1]; }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, FCount); }

  void push_back(T&& AItem) {
    Reserve(FCount + 1);
    (*this)[FCount] = std::move(AItem);
    ++FCount;
  }
  void push_front(T&& AItem) {
    Reserve(FCount + 1);
    FFirst = (FFirst - 1) & FMask;
    FItems[FFirst] = std::move(AItem);
    ++FCount;
  }
  // A removed item's place is left empty: what it held is released now, not when it is reused.
  void pop_front() {
    Empty(front());
    FFirst = (FFirst + 1) & FMask;
    --FCount;
  }
  void pop_back() {
    Empty(back());
    --FCount;
  }
  void clear() {
    while (FCount > 0) pop_back();
    FFirst = 0;
  }
  // Items that leave keeping their place's contents, and places taken in as they stand: a walk
  // that reads into the room of the items it dropped. The free places run from the one after the
  // back to the one before the front; free_at(0) follows the back.
  void reserve(size_t ACount) { Reserve(ACount); }
  size_t free_count() const { return FItems.size() - FCount; }
  T& free_at(size_t AIndex) { return FItems[(FFirst + FCount + AIndex) & FMask]; }
  void leave_front() {
    FFirst = (FFirst + 1) & FMask;
    --FCount;
  }
  void leave_back() { --FCount; }
  // The free place after the back (before the front) becomes the last (first) item.
  T& take_back() {
    Reserve(FCount + 1);
    return (*this)[FCount++];
  }
  // The next ACount free places after the back, as they stand, become the last items.
  void take_back(size_t ACount) {
    Reserve(FCount + ACount);
    FCount += ACount;
  }
  T& take_front() {
    Reserve(FCount + 1);
    FFirst = (FFirst - 1) & FMask;
    ++FCount;
    return FItems[FFirst];
  }
  // AItem at AIndex (0..size()), the items from there on one further.
  void insert(size_t AIndex, T&& AItem) {
    push_back(std::move(AItem));
    for (size_t i = FCount - 1; i > AIndex; --i) std::swap((*this)[i], (*this)[i - 1]);
  }
  void erase(size_t AIndex) {
    for (size_t i = AIndex; i + 1 < FCount; ++i) (*this)[i] = std::move((*this)[i + 1]);
    pop_back();
  }
  // Removes the items APredicate holds for, keeping the order of the others.
  template <class TPredicate>
  void erase_if(TPredicate APredicate) {
    size_t kept = 0;
    for (size_t i = 0; i < FCount; ++i) {
      if (APredicate((*this)[i])) continue;
      if (kept != i) (*this)[kept] = std::move((*this)[i]);
      ++kept;
    }
    while (FCount > kept) pop_back();
  }

 private:
  // Made anew in its place where that cannot fail: no empty item to make and drop.
  static void Empty(T& AItem) {
    if constexpr (std::is_nothrow_default_constructible_v<T>) {
      AItem.~T();
      new (&AItem) T();
    } else {
      AItem = T();
    }
  }

  void Reserve(size_t ACount) {
    if (ACount <= FItems.size()) return;
    size_t capacity = FItems.empty() ? 8 : FItems.size() * 2;
    while (capacity < ACount) capacity *= 2;
    std::vector<T> items(capacity);
    for (size_t i = 0; i < FCount; ++i) items[i] = std::move((*this)[i]);
    FItems.swap(items);
    FFirst = 0;
    FMask = capacity - 1;
  }

  std::vector<T> FItems;
  size_t FFirst = 0;
  size_t FCount = 0;
  size_t FMask = 0;
};

// A window over a ring with the items kept beside it on one side: those a walk has read ahead of
// the window. A step of the walk moves the window's bounds over items already in place instead of
// moving them. Changing the window's items in the middle drops the items beside it; removing one
// at an end drops those beside that end.
template <class T>
class TRingWindow {
 public:
  class const_iterator {
   public:
    const_iterator(const TRingWindow* AWindow, size_t AIndex) : FWindow(AWindow), FIndex(AIndex) {}
    const T& operator*() const { return (*FWindow)[FIndex]; }
    const_iterator& operator++() {
      ++FIndex;
      return *this;
    }
    bool operator!=(const const_iterator& AOther) const { return FIndex != AOther.FIndex; }

   private:
    const TRingWindow* FWindow;
    size_t FIndex;
  };

  // --- the window
  size_t size() const { return FCount; }
  bool empty() const { return FCount == 0; }
  T& operator[](size_t AIndex) { return FRing[FBefore + AIndex]; }
  const T& operator[](size_t AIndex) const { return FRing[FBefore + AIndex]; }
  T& front() { return (*this)[0]; }
  T& back() { return (*this)[FCount - 1]; }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, FCount); }

  void push_back(T&& AItem) {
    if (BesideAfter()) DropBeside();
    FRing.push_back(std::move(AItem));
    ++FCount;
  }
  void push_front(T&& AItem) {
    if (FBefore > 0) DropBeside();
    FRing.push_front(std::move(AItem));
    ++FCount;
  }
  void pop_front() {
    if (FBefore > 0) DropBeside();
    FRing.pop_front();
    --FCount;
  }
  void pop_back() {
    if (BesideAfter()) DropBeside();
    FRing.pop_back();
    --FCount;
  }
  void clear() {
    FRing.clear();
    FBefore = FCount = 0;
  }
  void insert(size_t AIndex, T&& AItem) {
    DropBeside();
    FRing.insert(AIndex, std::move(AItem));
    ++FCount;
  }
  void erase(size_t AIndex) {
    DropBeside();
    FRing.erase(AIndex);
    --FCount;
  }
  template <class TPredicate>
  void erase_if(TPredicate APredicate) {
    DropBeside();
    FRing.erase_if(APredicate);
    FCount = FRing.size();
  }

  // --- the items beside the window, counted from the window outwards
  size_t Beside() const { return FRing.size() - FCount; }
  // Whether they follow the window (else they precede it); true while there are none.
  bool BesideAfter() const { return FBefore == 0; }
  T& BesideAt(size_t AIndex) { return FBefore == 0 ? FRing[FCount + AIndex] : FRing[FBefore - 1 - AIndex]; }
  // AItem beside the window, outermost on the side AAfter says; items on the other side go.
  void PushBeside(T&& AItem, bool AAfter) {
    if (AAfter != BesideAfter()) DropBeside();
    if (AAfter) {
      FRing.push_back(std::move(AItem));
    } else {
      FRing.push_front(std::move(AItem));
      ++FBefore;
    }
  }
  // Keeps the ACount items nearest to the window.
  void KeepBeside(size_t ACount) {
    while (Beside() > ACount) {
      if (FBefore == 0) {
        FRing.pop_back();
      } else {
        FRing.pop_front();
        --FBefore;
      }
    }
  }
  void DropBeside() { KeepBeside(0); }
  // Room for ACount more items beside the window without moving the block.
  void ReserveBeside(size_t ACount) { FRing.reserve(FRing.size() + ACount); }
  // The free place that the AIndex-th next item beside the window on side AAfter takes, holding
  // what an item that left with LeaveFront or LeaveBack held (room to reuse); valid while no
  // item beside is dropped and within ReserveBeside's room.
  T& FreeBeside(size_t AIndex, bool AAfter) {
    return AAfter ? FRing.free_at(AIndex) : FRing.free_at(FRing.free_count() - 1 - AIndex);
  }
  // PushBeside of the next free place as it stands.
  T& TakeBeside(bool AAfter) {
    if (AAfter != BesideAfter()) DropBeside();
    if (AAfter) return FRing.take_back();
    ++FBefore;
    return FRing.take_front();
  }
  // TakeBeside after the window ACount times at once: the places become the outermost items
  // beside it, to be filled in through BesideAt.
  void TakeBesideAfter(size_t ACount) {
    if (!BesideAfter()) DropBeside();
    FRing.take_back(ACount);
  }
  // pop_front and pop_back that leave what the item held in its place, for TakeBeside.
  void LeaveFront() {
    if (FBefore > 0) DropBeside();
    FRing.leave_front();
    --FCount;
  }
  void LeaveBack() {
    if (BesideAfter()) DropBeside();
    FRing.leave_back();
    --FCount;
  }
  // The window takes the ACount items nearest to it in (no more than Beside()).
  void Grow(size_t ACount) {
    if (FBefore > 0) FBefore -= ACount;
    FCount += ACount;
  }

 private:
  TRing<T> FRing;
  size_t FBefore = 0;  // items beside the window before it
  size_t FCount = 0;   // items of the window
};
