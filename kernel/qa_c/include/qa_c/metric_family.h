// The records a metric family shares for the current module: built once, at the first module
// start after a module end however many of the family's metrics are selected, and freed at the
// module end. Each record belongs to one tree item; a family may give an item several records
// (the first is the one found) and keep records of other levels in the same list.
#pragma once

#include <cstddef>
#include <deque>
#include <utility>

#include "qa_c/item_index.h"

namespace qa_c {

template <class Record>
class MetricFamily {
 public:
  // Runs build, which adds the module's records, when the family holds none.
  template <class Build>
  void Start(Build&& build) {
    if (!ready_) return;
    ready_ = false;
    std::forward<Build>(build)();
  }
  void End() {
    if (ready_) return;
    records_.clear();
    index_.Clear();
    ready_ = true;
  }
  // A record for item, from the record's arguments. It stays in place while others are added.
  template <class... Arguments>
  Record& Add(const void* item, Arguments&&... arguments) {
    index_.Add(item, records_.size());
    return records_.emplace_back(std::forward<Arguments>(arguments)...);
  }
  // The item's first record, or null.
  const Record* Find(const void* item) const {
    const std::size_t* at = index_.Find(item);
    return at != nullptr ? &records_[*at] : nullptr;
  }
  bool Ready() const { return ready_; }

 private:
  bool ready_ = true;  // no records: the next module start builds them
  std::deque<Record> records_;
  ItemIndex index_;
};

}  // namespace qa_c
