// The calls of one kind a recording DC was given, in order.
#pragma once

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

}  // namespace mvshell_test
