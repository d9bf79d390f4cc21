// A family of action routines: each reduction reaches the routine that handles its production,
// once, also after the first time when the choice is remembered; the others are never run.
#include "ccfront/action_family.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string g_calls;

bool sequences(int production, char tag) {
  if (production != 10 && production != 11) return false;
  g_calls += std::string("s") + tag;
  return true;
}
bool loops(int production, char tag) {
  if (production != 11 && production != 20) return false;  // 11 is the first routine's
  g_calls += std::string("l") + tag;
  return true;
}

TEST(ActionFamily, EachProductionReachesItsOwnRoutineOnce) {
  cc_action_family family(&sequences, &loops);
  struct {
    int production;
    const char* calls;
  } const cases[] = {
      {10, "sa"}, {20, "la"}, {11, "sa"}, {30, ""}, {-1, ""}, {cc_prod_last + 1, ""},
  };
  for (int round = 0; round < 2; ++round) {  // the second round runs on remembered choices
    for (const auto& c : cases) {
      g_calls.clear();
      family.run(c.production, 'a');
      EXPECT_EQ(g_calls, c.calls) << "production " << c.production << ", round " << round;
    }
  }
}

}  // namespace
