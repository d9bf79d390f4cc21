// The recorded calls of one kind, for the tests that check drawing call by call.
#pragma once

#include <variant>
#include <vector>

#include "winkit/recording.h"

namespace winkit {

template <class A>
std::vector<A> CallsOf(const RecordingDC& dc) {
  std::vector<A> out;
  for (const Call& call : dc.Calls())
    if (const A* a = std::get_if<A>(&call.args)) out.push_back(*a);
  return out;
}

}  // namespace winkit
