// Where each tree item's record is in a list of records made in order. Metric values are asked
// item by item; searching the list for each would make a module's cost grow with the square of
// its functions. An item's first record is the one found, as a search from the front finds it.
#pragma once

#include <cstddef>
#include <unordered_map>

namespace qa_c {

class ItemIndex {
 public:
  void Add(const void* item, std::size_t position) { positions_.try_emplace(item, position); }
  // The position of item's first record, or null when it has none.
  const std::size_t* Find(const void* item) const {
    auto found = positions_.find(item);
    return found != positions_.end() ? &found->second : nullptr;
  }
  void Clear() { positions_.clear(); }

 private:
  std::unordered_map<const void*, std::size_t> positions_;
};

}  // namespace qa_c
