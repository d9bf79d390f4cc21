// The inheritance and class-use metrics run through the engine over small C++ applications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <qa_c/qa_c.h>

#include "context_run.h"

namespace {

using qa_c_test::Cells;
using qa_c_test::ContextRun;

const char* const kMetrics[] = {"cl_data_inh", "cl_func_inh", "cl_func_over", "in_depth",
                                "in_reinh",    "in_derived",  "in_dderived",  "in_bases",
                                "in_dbases",   "cu_level",    "cu_cdused",    "cu_cused",
                                "cu_cdusers",  "cu_cusers"};

// One row of values per class in text order, metrics in declaration order. Only the metrics
// are selected: the families select the contexts they read themselves.
std::vector<std::vector<long>> Measure(const std::string& text) {
  AuditC_Init_Cxx();
  AuditC_SetLanguage(1);
  std::vector<std::string> lines;
  for (const char* m : kMetrics)
    lines.push_back(std::string("METRIC classes ") + m + " MINMAX 0 1000");
  ContextRun run({{"h.cpp", text}}, {}, "*.cpp", 2, {}, lines);
  EXPECT_EQ(run.Status(), 0);
  std::vector<std::vector<long>> values;
  for (const Cells& row : run.Rows("classes.dat")) {
    EXPECT_EQ(row.size(), std::size(kMetrics));
    std::vector<long> numbers;
    for (const std::string& cell : row) numbers.push_back(std::stol(cell));
    values.push_back(numbers);
  }
  return values;
}

TEST(Inheritance, HierarchiesAndUses) {
  struct Case {
    const char* text;
    std::vector<std::vector<long>> want;  // per class, in the order of kMetrics
  } cases[] = {
      // A diamond: D reaches A twice. B redeclares f (overridden, not inherited); the private
      // p of A counts nowhere; the public attribute a is inherited once.
      {"class A { public: int a; void f(); protected: void g(); private: void p(); };\n"
       "class B : public A { public: void f(); };\n"
       "class C : public A { };\n"
       "class D : public B, public C { };\n",
       {
           // data_inh func_inh func_over depth reinh derived dderived bases dbases
           // level cdused cused cdusers cusers
           {0, 0, 0, 0, 0, 3, 2, 0, 0, 0, 0, 0, 2, 3},
           {1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1},
           {1, 2, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1},
           {1, 2, 0, 2, 1, 0, 0, 3, 2, 2, 2, 3, 0, 0},
       }},
      // A chain of three; a private attribute of the base is not inherited.
      {"class A { int hidden; };\nclass B : A { };\nclass C : public B { };\n",
       {
           {0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 1, 2},
           {0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1},
           {0, 0, 0, 2, 0, 0, 0, 2, 1, 2, 1, 2, 0, 0},
       }},
      // A use cycle and a class that uses itself keep a finite level.
      // A use cycle keeps a finite level: the class in progress is not followed again.
      {"class Q;\nclass P { Q* q; };\nclass Q { P* p; };\nclass S { S* next; };\n",
       {
           {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1},
           {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1},
           {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       }},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<long>> got = Measure(c.text);
    EXPECT_EQ(got, c.want) << c.text;
  }
}

}  // namespace
