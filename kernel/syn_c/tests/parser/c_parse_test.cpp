// The C parser: sources and the trees they give.
#include <gtest/gtest.h>

#include "c_parse_fixture.h"

using namespace cparse;

namespace {

TEST(CParseSmoke, Print) {
  for (const char *src : {"", "int x;", "foo bar;", "int f() {}", "int f( {", "int main() { int a; a = 1 + 2 * 3; return a; }"}) {
    std::string s = ParseSexp(src);
    std::printf("%-40s => %s  [%zu errors]\n", src, s.c_str(), Errors().size());
  }
}

}  // namespace
