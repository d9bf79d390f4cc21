// The root of the viewer's objects, its typed iterators and the sorted list cursor.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// Root of the viewer model's classes: run-time class checks are dynamic_cast on it.
class CObject {
 public:
  CObject() = default;
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
  virtual ~CObject() = default;
};

// Deletes every object of a list, then empties it.
template <class T>
void DeleteAllInList(std::vector<T*>& list) {
  for (T* item : list) delete item;
  list.clear();
}

// Takes the first occurrence of item out of a list, if any; nothing is deleted.
template <class T>
void RemoveFirstInList(std::vector<T*>& list, const T* item) {
  auto at = std::find(list.begin(), list.end(), item);
  if (at != list.end()) list.erase(at);
}

// Whether the list holds the item.
template <class T>
bool IsInList(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// A walk over a sequence of elements. The operations that make one (New...Iterator) hand it to
// the caller, who deletes it.
template <class T>
class CIterator {
 public:
  virtual ~CIterator() = default;
  virtual void Reset() = 0;
  virtual bool HasNext() const = 0;
  virtual bool Contains(const T& element) const = 0;
  virtual int Count() const = 0;
  // The element at the position; the position moves on.
  virtual T Next() = 0;
};

// The elements of an iterator from its start, in order.
template <class T>
std::vector<T> DrainIterator(CIterator<T>& it) {
  std::vector<T> out;
  it.Reset();
  while (it.HasNext()) out.push_back(it.Next());
  return out;
}

// The elements of an iterator handed over by a New... call (null: none), which goes after.
template <class T>
std::vector<T> DrainNewIterator(CIterator<T>* raw) {
  const std::unique_ptr<CIterator<T>> it(raw);
  return it ? DrainIterator(*it) : std::vector<T>{};
}

// Walks a vector by index: either one of the model's, as it is at each step, or one made for the
// iterator, which it then owns.
template <class T>
class CVectorIterator : public CIterator<T> {
 public:
  explicit CVectorIterator(const std::vector<T>& items) : items_(&items) {}
  explicit CVectorIterator(std::vector<T>&& items)
      : owned_(std::make_unique<std::vector<T>>(std::move(items))), items_(owned_.get()) {}

  void Reset() override { position_ = 0; }
  bool HasNext() const override { return position_ < items_->size(); }
  bool Contains(const T& element) const override {
    return std::find(items_->begin(), items_->end(), element) != items_->end();
  }
  int Count() const override { return static_cast<int>(items_->size()); }
  // Past the end: a default element (null), the position stays.
  T Next() override { return position_ < items_->size() ? (*items_)[position_++] : T{}; }

 private:
  std::unique_ptr<std::vector<T>> owned_;
  const std::vector<T>* items_;
  std::size_t position_ = 0;
};

// Sorts ascending by IsLess with a partition around the middle element: the order of equal
// elements follows the partitioning, not the input.
template <class T>
void SortByLess(std::vector<T*>& items) {
  if (items.size() < 2) return;
  auto less = [](T* a, T* b) { return a->IsLess(b); };
  std::ptrdiff_t lo = 0;
  std::ptrdiff_t hi = static_cast<std::ptrdiff_t>(items.size()) - 1;
  // Recursion on the lower part, a loop on the upper one.
  auto sort = [&](auto& self, std::ptrdiff_t from, std::ptrdiff_t to) -> void {
    while (from < to) {
      T* pivot = items[static_cast<std::size_t>((from + to) / 2)];
      std::ptrdiff_t i = from;
      std::ptrdiff_t j = to;
      do {
        while (i <= to && less(items[static_cast<std::size_t>(i)], pivot)) ++i;
        while (j >= from && less(pivot, items[static_cast<std::size_t>(j)])) --j;
        if (i <= j) {
          std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
          ++i;
          --j;
        }
      } while (i <= j);
      if (from < j) self(self, from, j);
      from = i;
    }
  };
  sort(sort, lo, hi);
}

// A sorted snapshot of a list of comparable objects, walked like an iterator.
template <class T>
class CSortedListCursor : public CIterator<T*> {
 public:
  explicit CSortedListCursor(const std::vector<T*>& items) : items_(items) { SortByLess(items_); }

  void Reset() override { position_ = 0; }
  bool HasNext() const override { return position_ < items_.size(); }
  bool Contains(T* const& element) const override {
    return std::find(items_.begin(), items_.end(), element) != items_.end();
  }
  int Count() const override { return static_cast<int>(items_.size()); }
  T* Next() override { return position_ < items_.size() ? items_[position_++] : nullptr; }

 private:
  std::vector<T*> items_;
  std::size_t position_ = 0;
};
