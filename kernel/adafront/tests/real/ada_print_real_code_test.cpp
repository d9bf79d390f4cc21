// The printer's round trip over real Ada code nobody here wrote: Ahven (libahven11-dev), AdaCGI
// (libadacgi6-dev) and the GNAT run-time sources that the parser accepts. Every printed file
// parses into an equal tree with its comments at the same nodes, and compiles wherever the
// original does (gcc -c -gnatc -gnat95; GNAT's own units with -gnatg, their house style's checks
// off (-gnatyN) as the layout is ours, written 79 columns wide for the units that turn the
// checks back on). Each part skips when its sources are not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ada_print_util.h"

namespace {

void Check(const ada_test::RoundTripReport& r, int atLeast) {
  EXPECT_GE(r.files, atLeast);
  for (const std::string& f : r.failures) ADD_FAILURE() << f;
  std::printf("%d files printed, %d compiled as the originals\n", r.files, r.compiled);
}

TEST(AdaPrintRealCode, Ahven) {
  const ada_test::RoundTripReport r =
      ada_test::RoundTrip("/usr/share/ada/adainclude/ahven", "ahven", "-gnat95");
  if (r.files == 0) GTEST_SKIP() << "Ahven is not installed";
  Check(r, 29);
}

TEST(AdaPrintRealCode, AdaCgi) {
  const ada_test::RoundTripReport r =
      ada_test::RoundTrip("/usr/share/ada/adainclude/adacgi", "adacgi", "-gnat95");
  if (r.files == 0) GTEST_SKIP() << "AdaCGI is not installed";
  Check(r, 4);
}

TEST(AdaPrintRealCode, GnatRunTime) {
  const std::filesystem::path dir = ada_test::GnatRunTime();
  const ada_test::RoundTripReport r = dir.empty()
                                          ? ada_test::RoundTripReport{}
                                          : ada_test::RoundTrip(dir, "gnat", "-gnatg -gnatyN", 79);
  if (r.files == 0) GTEST_SKIP() << "GNAT's run-time sources are not installed";
  Check(r, 800);
}

}  // namespace
