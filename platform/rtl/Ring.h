// A double-ended queue in one block of storage whose size is a power of two: an index is a mask
// away from its item, and adding or removing at either end moves no other item. A dataset keeps
// its window of records in one, read at every field access and shifted at every step.
#pragma once

#include <cstddef>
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
    front() = T();
    FFirst = (FFirst + 1) & FMask;
    --FCount;
  }
  void pop_back() {
    back() = T();
    --FCount;
  }
  void clear() {
    while (FCount > 0) pop_back();
    FFirst = 0;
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
