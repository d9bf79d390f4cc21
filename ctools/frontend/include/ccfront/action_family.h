// A family of action routines, one per kind of construct (statements, declarators ...), each a
// switch over its own productions that yields whether the production was one of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ccfront/productions.h"

// The routine of a family remembered for each production (by its index in the family).
struct cc_action_handlers {
  static constexpr std::uint8_t kUnknown = 255;
  static constexpr std::uint8_t kNone = 254;
  constexpr cc_action_handlers() { of.fill(kUnknown); }
  std::array<std::uint8_t, cc_prod_last + 1> of{};
};

// Runs a reduction's routine of the family. Which routine handles a production depends on the
// production alone, so it is looked for once and remembered: a reduction then costs one call to
// its own routine, or none when the family has no routine for it.
template <typename Routine, std::size_t N>
class cc_action_family {
  static_assert(N < 255, "a family holds fewer than 255 routines");

 public:
  template <typename... Routines>
  constexpr explicit cc_action_family(Routines... routines) : routines_{routines...} {}

  // Yields whether a routine of the family handles the production.
  template <typename... Args>
  bool run(int production, Args&&... args) {
    return run_with(handler_, production, args...);
  }
  // The same with the remembered handlers kept by the caller (a program's run record): the family
  // itself then stays constant.
  template <typename... Args>
  bool run_with(cc_action_handlers& handlers, int production, Args&&... args) const {
    if (production < 0 || production > cc_prod_last) return false;
    std::uint8_t& handler = handlers.of[static_cast<std::size_t>(production)];
    if (handler == cc_action_handlers::kUnknown) {
      // A routine that does not handle the production does nothing but say so.
      handler = cc_action_handlers::kNone;
      for (std::size_t i = 0; i < N; ++i) {
        if (routines_[i](production, args...)) {
          handler = static_cast<std::uint8_t>(i);
          return true;
        }
      }
      return false;
    }
    if (handler == cc_action_handlers::kNone) return false;
    routines_[handler](production, args...);
    return true;
  }

 private:
  std::array<Routine, N> routines_;
  cc_action_handlers handler_;
};
template <typename Routine, typename... Routines>
cc_action_family(Routine, Routines...) -> cc_action_family<Routine, 1 + sizeof...(Routines)>;
