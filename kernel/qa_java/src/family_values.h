// The metrics of a family that each report one counter of the family's record.
#pragma once

#include <cstddef>
#include <cstring>

#include <qa/audit.h>
#include <qa_c/metric_family.h>

namespace qa_java {

template <class Record>
struct FamilyValue {
  const char* name;
  int Record::*counter;
};

// The item's counter for the metric named so, the names compared from the character `from` on
// (after a family prefix that the engine's names may not carry); 0 for an item without record.
template <class Record, std::size_t N>
Audit_Word MeasureFamily(const qa_c::MetricFamily<Record>& family,
                         const FamilyValue<Record> (&values)[N], AuditMetricS* metric, void* item,
                         std::size_t from = 0) {
  const Record* r = family.Find(item);
  if (r == nullptr || std::strlen(metric->name) < from) return 0;
  for (const FamilyValue<Record>& v : values)
    if (std::strcmp(metric->name + from, v.name + from) == 0) return (*r).*v.counter;
  return 0;
}

}  // namespace qa_java
