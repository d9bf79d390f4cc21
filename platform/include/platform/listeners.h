// A small fixed list of callbacks that needs no destruction: a list that objects dying during
// the program's last static destructions can still walk.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace plat {

template <class Fn, std::size_t N>
class FixedListeners {
 public:
  // Adds fn once (again: true, nothing changes); false for null or when the list is full.
  bool Add(Fn fn) {
    if (!fn) return false;
    if (Contains(fn)) return true;
    if (count_ == N) return false;
    items_[count_++] = fn;
    return true;
  }
  // Takes fn out, keeping the others' order; one that is not there is ignored.
  void Remove(Fn fn) {
    const auto end = items_.begin() + static_cast<std::ptrdiff_t>(count_);
    const auto it = std::find(items_.begin(), end, fn);
    if (it == end) return;
    std::copy(it + 1, end, it);
    items_[--count_] = nullptr;
  }
  bool Contains(Fn fn) const {
    const auto end = items_.begin() + static_cast<std::ptrdiff_t>(count_);
    return std::find(items_.begin(), end, fn) != end;
  }
  // Calls each listener in order over a copy, so that one may take itself or another out.
  template <class... Args>
  void Notify(Args... args) const {
    const FixedListeners now = *this;
    for (std::size_t i = 0; i < now.count_; ++i) now.items_[i](args...);
  }
  std::size_t Count() const { return count_; }

 private:
  std::array<Fn, N> items_{};
  std::size_t count_ = 0;
};

}  // namespace plat
