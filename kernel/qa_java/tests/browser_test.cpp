#include <gtest/gtest.h>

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
  std::vector<Cells> rows = run.Columns("browser.dat", {1, 2, 3, 4});
  EXPECT_EQ(rows, (std::vector<Cells>{{"0", "20", "1", "A"}, {"16", "17", "2", "f"}}));
  std::string text = mrv::test::ReadFile(run.Out("browser.dat"));
  EXPECT_NE(text.find("\"q\"\"x/A.java\"\t"), std::string::npos) << text;
}

}  // namespace
