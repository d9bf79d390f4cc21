// What the tests of recorded drawing share: the calls of one kind a recording DC was given, and
// a printer of a given page.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "winkit/recording.h"

namespace mvshell_test {

template <class A>
std::vector<A> CallsOf(const winkit::RecordingDC& dc) {
  std::vector<A> out;
  for (const winkit::Call& call : dc.Calls())
    if (const A* a = std::get_if<A>(&call.args)) out.push_back(*a);
  return out;
}

// A printer page of horz x vert device pixels at 600 dots per inch.
inline winkit::DeviceInfo Printer(int32_t horz, int32_t vert) {
  winkit::DeviceInfo info;
  info.printing = true;
  info.horzRes = horz;
  info.vertRes = vert;
  info.logPixelsX = info.logPixelsY = 600;
  return info;
}

}  // namespace mvshell_test
