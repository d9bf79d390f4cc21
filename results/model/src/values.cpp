#include "mvdata/values.h"

int CMvMetricValues::AddMetricValue(float value) {
  m_values.push_back(value);
  m_defined.push_back(true);
  return static_cast<int>(m_values.size()) - 1;
}

int CMvMetricValues::AddMetricValueInPosition(float value, int index) {
  if (index < 0) return 0;
  if (static_cast<std::size_t>(index) >= m_values.size()) {
    m_values.resize(index + 1, kMvUndefinedValue);
    m_defined.resize(index + 1, false);
  }
  m_values[index] = value;
  m_defined[index] = true;
  return 0;
}

float CMvMetricValues::GetMetricValue(int index, bool& defined) const {
  defined = index >= 0 && static_cast<std::size_t>(index) < m_values.size() && m_defined[index];
  return defined ? m_values[index] : kMvUndefinedValue;
}
