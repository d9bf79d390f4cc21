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

namespace {
TEST(CParseSmoke, FileFromEnv) {
  const char *f = std::getenv("CPARSE_FILE");
  if (!f) GTEST_SKIP();
  ParseFile(f, GnuConf(), std::getenv("CPARSE_LEVEL") ? std::atoi(std::getenv("CPARSE_LEVEL")) : 1);
  for (auto &e : Errors()) std::printf("error at %d:%d\n", e.line, e.column);
}
}  // namespace
