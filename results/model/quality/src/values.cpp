/*
 * Keeps a component's metric values as floats by index, with a parallel bit per index that says
 * whether the value is defined. Appending moves the array, the highest index and the bits
 * together, so a read need only check its index against the highest one. Sizing for a component
 * starts over with undefined slots.
 */
#include "mvdata/values.h"

#include <cstring>

#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"

// Without a project, a metric base or a usable count the earlier values stay as they are.
void CMvMetricValues::SizeForComponent() {
  const CMvComponent* component = GetComponent();
  const CMvProject* project = component ? component->GetProject() : nullptr;
  const CMvMetricBase* base = project ? project->GetMetricBase() : nullptr;
  if (!base) return;
  int n = base->GetBasicMetricCount(MvScopeOf(component));
  if (n < 0) return;
  m_values.assign(n, kMvUndefinedValue);
  GrowBits(n - 1);
  // The earlier values are gone: so are their bits.
  std::memset(Bits(), 0, m_bitCapacity / 8);
  m_highest = n - 1;
}

void CMvMetricValues::GrowBits(int index) {
  if (index < m_bitCapacity) return;
  // Exactly the bytes the index needs: sets rarely grow far past their columns.
  int bytes = index / 8 + 1;
  auto grown = std::make_unique<unsigned char[]>(bytes);  // zeroed
  // The old bits must be copied out before the assignment below can free their buffer.
  std::memcpy(grown.get(), Bits(), m_bitCapacity / 8);
  m_heapBits = std::move(grown);
  m_bitCapacity = bytes * 8;
}

void CMvMetricValues::SetBit(int index, bool on) {
  auto mask = static_cast<unsigned char>(1u << (index % 8));
  unsigned char& byte = Bits()[index / 8];
  byte = static_cast<unsigned char>(on ? (byte | mask) : (byte & ~mask));
}

void CMvMetricValues::Append(float value, bool defined) {
  m_values.push_back(value);
  m_highest = static_cast<int>(m_values.size()) - 1;
  GrowBits(m_highest);
  SetBit(m_highest, defined);
}

int CMvMetricValues::AddMetricValue(float value) {
  Append(value, true);
  return m_highest;
}

// With highest index 2, writing at 5 first appends undefined slots 3 and 4; a negative index is
// ignored.
int CMvMetricValues::AddMetricValueInPosition(float value, int index) {
  if (index < 0) return 0;
  if (index <= m_highest) {
    m_values[index] = value;
    SetBit(index, true);
    return 0;
  }
  while (m_highest + 1 < index) Append(kMvUndefinedValue, false);
  Append(value, true);
  return 0;
}

float CMvMetricValues::GetMetricValue(int index, bool& defined) const {
  if (index < 0 || index > m_highest) {
    defined = false;
    return kMvUndefinedValue;
  }
  defined = (Bits()[index / 8] >> (index % 8)) & 1u;
  return m_values[index];
}
