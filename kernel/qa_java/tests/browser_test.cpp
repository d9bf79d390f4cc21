/*
 * Runs small Java sources through the analysis contexts and compares the tables they write with
 * expected rows or stored files. The row tests read parsed cells of browser.dat, while the golden
 * test compares whole files as text once Normalised has replaced the values that change between
 * runs. Each run needs the library initialised first, and its output files are read while the
 * ContextRun still exists.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../../qa_c/tests/context_run.h"
#include "mrv_test/support.h"
#include "support.h"

namespace {

using qa_c_test::Cells;
using qa_c_test::ContextRun;
using Files = std::vector<std::pair<std::string, std::string>>;

// The browser rows as name, type and scope.
std::vector<Cells> Browse(const Files& files) {
  qa_java_test::InitLibrary();
  ContextRun run(files, {"browser"}, "*.java", -1);
  return run.Columns("browser.dat", {4, 5, 6});
}

TEST(Browser, RowsWithKindsAndScopes) {
  struct Case {
    const char* what;
    Files files;
    std::vector<Cells> rows;
  };
  // Rows are compared whole and in order, so a missing, extra or misplaced row fails the case. A
  // package is split at its last dot: a.b gives the name b in scope a, while p has an empty scope.
  // Interface members get their implied kinds, so a plain field is a const and f() is
  // method-abstract-public.
  const Case cases[] = {
      {"package, class, fields and method",
       {{"a/b/C.java",
         "package a.b;\n"
         "public abstract class C {\n"
         "  static final int K = 1;\n"
         "  protected static int n;\n"
         "  void m(int x) {}\n"
         "}\n"}},
       {{"b", "package", "a"},
        {"C", "class-abstract-public", "a.b"},
        {"K", "const", "a.b.C"},
        {"n", "var-class-protected", "a.b.C"},
        {"m(int)", "method", "a.b.C"}}},
      {"interface without package",
       {{"I.java", "interface I { int A = 1, B = 2; void f(); }\n"}},
       {{"I", "interface", ""},
        {"A", "const", "I"},
        {"B", "const", "I"},
        {"f()", "method-abstract-public", "I"}}},
      {"nested class and modifiers",
       {{"p/Outer.java",
         "package p;\n"
         "public class Outer {\n"
         "  private String s;\n"
         "  public static void main(String[] a) {}\n"
         "  abstract protected void h();\n"
         "  public interface Inner { }\n"
         "  class Deep { private int d; }\n"
         "}\n"}},
       {{"p", "package", ""},
        {"Outer", "class-public", "p"},
        {"s", "var-private", "p.Outer"},
        {"main(String[])", "method-class-public", "p.Outer"},
        {"h()", "method-abstract-protected", "p.Outer"},
        {"Inner", "interface-public", "p.Outer"},
        {"Deep", "class", "p.Outer"},
        {"d", "var-private", "p.Outer.Deep"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Browse(c.files), c.rows) << c.what;
}

TEST(Browser, RowPlaceAndQuotedModule) {
  qa_java_test::InitLibrary();
  ContextRun run({{"q\"x/A.java", "class A {\n  int f;\n}\n"}}, {"browser"}, "*.java", -1);
  // These columns hold start offset, end offset, line and name. The closing brace of the class is
  // at offset 19 and its row ends at 20, so ends are exclusive; the field's row covers just the f
  // at 16.
  std::vector<Cells> rows = run.Columns("browser.dat", {1, 2, 3, 4});
  EXPECT_EQ(rows, (std::vector<Cells>{{"0", "20", "1", "A"}, {"16", "17", "2", "f"}}));
  std::string text = mrv::test::ReadFile(run.Out("browser.dat"));
  // The raw text is searched because the quoting itself is under test: the inner quote is doubled
  // and a tab follows the closing one.
  EXPECT_NE(text.find("\"q\"\"x/A.java\"\t"), std::string::npos) << text;
}

}  // namespace

namespace {

// The text with the run's DATE and APPLICATION lines made fixed.
std::string Normalised(const std::string& text) {
  std::istringstream in(text);
  std::string out, line;
  while (std::getline(in, line)) {
    if (line.rfind("DATE string ", 0) == 0) line = "DATE string \"2026.12.19 10:00:00\"";
    if (line.rfind("APPLICATION string ", 0) == 0) line = "APPLICATION string \"app\"";
    // Everything after the last space is replaced, so the fixed words of the title are still
    // compared.
    if (line.rfind("TITLE string ", 0) == 0) line = line.substr(0, line.rfind(' ')) + " app\"";
    out += line + "\n";
  }
  return out;
}

// The three views of a module whose path holds a quote, as written; the results side's loader
// reads the same files. The graphs' node ids follow the import lists: after refreshing them,
// MRV_WRITE_GOLDEN=1 writes the files anew.
TEST(Views, GoldenFilesOfAQuotedModule) {
  qa_java_test::InitLibrary();
  ContextRun run({{"q\"x/A.java", "public class A extends B {\n  B b;\n}\nclass B {}\n"}},
                 {"browser", "inheritance_graph", "use_graph"}, "*.java", -1);
  const std::string dir = std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/views/";
  for (const char* file : {"browser.dat", "classes_inheritance.graph", "classes_use.graph"}) {
    std::string got = Normalised(mrv::test::ReadFile(run.Out(file)));
    // Writing comes before the comparison, so with the variable set each file is compared with
    // what was just written.
    if (getenv("MRV_WRITE_GOLDEN") != nullptr) mrv::test::WriteFile(dir + file, got);
    EXPECT_EQ(got, mrv::test::ReadFile(dir + file)) << file;
  }
}

}  // namespace
