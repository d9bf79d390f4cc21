// The sample sources through the built-in preprocessor with each shipped dialect file.
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pp_test_support.h"

using pp_test::pp_fixture;

namespace {

// Returns bare names, not paths, so callers put the directory in front again. A directory that
// can't be opened gives an empty list, and a name equal to the suffix itself is left out.
std::vector<std::string> files_ending(const std::string& dir, const std::string& suffix) {
  std::vector<std::string> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > suffix.size() &&
          n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
        out.push_back(n);
    }
    closedir(d);
  }
  // readdir promises no order; sorting keeps the order of the runs the same everywhere.
  std::sort(out.begin(), out.end());
  return out;
}

class CppExamples : public pp_fixture {};

TEST_F(CppExamples, EverySampleSourcePreprocessesCleanlyInEveryDialect) {
  const std::string util = std::string(MRV_SOURCE_DIR) + "/install/util/";
  const std::string examples = std::string(MRV_SOURCE_DIR) + "/examples/";
  std::vector<std::string> defs = files_ending(util, ".def");
  std::vector<std::string> sources = files_ending(examples, ".c");
  // Without a lower bound, an empty list would let the loops below pass without testing anything.
  ASSERT_GE(defs.size(), 28u);
  if (sources.empty()) GTEST_SKIP() << "no sample sources";
  for (const std::string& def : defs) {
    for (const std::string& src : sources) {
      // Definitions last until a reset, so each pair of dialect and source needs its own;
      // otherwise macros of the previous dialect would still be set.
      cpp_builtin_reset();
      ASSERT_EQ(cpp_read_def_file((util + def).c_str()), 1) << def;
      std::string out;
      ASSERT_TRUE(cpp_run(examples + src, out));
      EXPECT_EQ(msg_error_count(), 0) << def << " " << src << "\n" << stderr_text();
      EXPECT_EQ(out.find("#include"), std::string::npos) << def << " " << src;
    }
  }
  // main.c keeps its functions, and printf comes from the shipped stdio.h.
  cpp_builtin_reset();
  cpp_read_def_file((util + "MSC70.def").c_str());
  std::string out;
  ASSERT_TRUE(cpp_run(examples + "main.c", out));
  EXPECT_NE(out.find("static void demo_shapes(void)"), std::string::npos);
  EXPECT_NE(out.find("int printf(const char *format, ...);"), std::string::npos);
}

}  // namespace
