// A family of action routines, one per kind of construct (statements, declarators ...), each a
// switch over its own productions that yields whether the production was one of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ccfront/productions.h"

// Runs a reduction's routine of the family. Which routine handles a production depends on the
// production alone, so it is looked for once and remembered: a reduction then costs one call to
// its own routine, or none when the family has no routine for it.
template <typename Routine, std::size_t N>
class cc_action_family {
  static_assert(N < 255, "a family holds fewer than 255 routines");

 public:
  template <typename... Routines>
  constexpr explicit cc_action_family(Routines... routines) : routines_{routines...} {
    handler_.fill(kUnknown);
  }

  // Yields whether a routine of the family handles the production.
  template <typename... Args>
  bool run(int production, Args... args) {
    if (production < 0 || production > cc_prod_last) return false;
    std::uint8_t& handler = handler_[static_cast<std::size_t>(production)];
    if (handler == kUnknown) {
      // A routine that does not handle the production does nothing but say so.
      handler = kNone;
      for (std::size_t i = 0; i < N; ++i) {
        if (routines_[i](production, args...)) {
          handler = static_cast<std::uint8_t>(i);
          return true;
        }
      }
      return false;
    }
    if (handler == kNone) return false;
    routines_[handler](production, args...);
    return true;
  }

 private:
  static constexpr std::uint8_t kUnknown = 255;
  static constexpr std::uint8_t kNone = 254;
  std::array<Routine, N> routines_;
  std::array<std::uint8_t, cc_prod_last + 1> handler_{};
};
template <typename Routine, typename... Routines>
cc_action_family(Routine, Routines...) -> cc_action_family<Routine, 1 + sizeof...(Routines)>;
