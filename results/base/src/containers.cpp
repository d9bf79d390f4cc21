#include <algorithm>

#include "nubbase/containers.h"

SVector<SVector<const void*>> SMapMarker::m_listMarkers;

SMapMarker::SMapMarker() { m_listMarkers.insert(m_listMarkers.begin(), SVector<const void*>()); }

SMapMarker::~SMapMarker() {
  if (!m_listMarkers.empty()) m_listMarkers.erase(m_listMarkers.begin());
}

int SMapMarker::Mark(const void* object) {
  // Without a living marker nothing can be recorded: report "not yet seen".
  if (m_listMarkers.empty()) return 0;
  SVector<const void*>& set = m_listMarkers.front();
  if (std::find(set.begin(), set.end(), object) != set.end()) return 1;
  set.push_back(object);
  return 0;
}

int SMapMarker::Unmark(const void* object) {
  if (m_listMarkers.empty()) return 0;
  SVector<const void*>& set = m_listMarkers.front();
  const auto at = std::find(set.begin(), set.end(), object);
  if (at != set.end()) set.erase(at);
  return 0;
}
