// The data, call and interface metrics of modules and functions through the engine.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <qa_c/qa_c.h>

#include "context_run.h"
#include "parsed.h"

namespace {

using qa_c_test::Cells;
using qa_c_test::ContextRun;

const char* const kModuleMetrics[] = {"md_consts", "md_types", "md_vars",
                                      "md_expva",  "md_expfn", "md_impmo"};
const char* const kFunctionMetrics[] = {
    "dc_consts", "dc_types",  "dc_vars",   "dc_lvars",     "dc_calls",      "dc_calle",
    "dc_calli",  "dc_callpe", "dc_callpi", "dc_stat_call", "dc_clas_var",   "dc_other_clas_var",
    "ic_param",  "ic_parvar", "ic_usedp",  "ic_vare",      "ic_vari",       "ic_varpe",
    "ic_varpi",  "ic_paradd", "ic_parval", "ic_parcl",     "ic_par_othercl"};

// The values that are not 0, as "name=value" without the prefix, per row of a level's table.
std::vector<std::string> NonZero(const ContextRun& run, const char* table,
                                 const std::vector<const char*>& metrics) {
  std::vector<std::string> rows;
  for (const Cells& row : run.Rows(table)) {
    EXPECT_EQ(row.size(), metrics.size());
    std::string values;
    for (std::size_t i = 0; i < row.size() && i < metrics.size(); ++i) {
      if (row[i] == "0") continue;
      if (!values.empty()) values += ' ';
      values += std::string(metrics[i] + 3) + "=" + row[i];
    }
    rows.push_back(values);
  }
  return rows;
}

struct Result {
  std::vector<std::string> modules, functions;
};

// Only the metrics are selected: the C++ call and variable members select the browser.
Result Measure(const std::string& text) {
  AuditC_Init_Cxx();
  AuditC_SetLanguage(1);
  std::vector<std::string> lines;
  for (const char* m : kModuleMetrics)
    lines.push_back(std::string("METRIC module ") + m + " MINMAX 0 1000");
  for (const char* m : kFunctionMetrics)
    lines.push_back(std::string("METRIC functions ") + m + " MINMAX 0 1000");
  ContextRun run({{"m.cpp", text}, {"x.h", "\n"}}, {}, "*.cpp", 2, {}, lines);
  EXPECT_EQ(run.Status(), 0);
  return {
      NonZero(run, "module.dat", {std::begin(kModuleMetrics), std::end(kModuleMetrics)}),
      NonZero(run, "functions.dat", {std::begin(kFunctionMetrics), std::end(kFunctionMetrics)})};
}

TEST(DataMetrics, DeclarationsCallsAndVariables) {
  Result got = Measure(
      "#include \"x.h\"\n"
      "#define LIMIT 3\n"
      "#define SQ(a) ((a) * (a))\n"
      "typedef int I, J;\n"
      "const int c1 = 1, c2;\n"
      "int g1;\n"
      "static int g2;\n"
      "extern int g3;\n"
      "enum Color { RED, GREEN };\n"
      "int ext(int);\n"
      "class K {\n public:\n  int v;\n  int w;\n  void m(const K& other, int n);\n"
      "  static void s();\n};\n"
      "void K::m(const K& other, int n) {\n"
      "  ext(1); ext(2); ext(3);\n"
      "  K::s();\n"
      "  this->v = n;\n"
      "  int x = other.w;\n"
      "  v = x;\n"
      "}\n"
      "static int f(void) { return 0; }\n");
  // Module: LIMIT, c1 and the two enumerators; I, J, Color and K; g1, g2, g3 and the local x;
  // g1 exported; K::m exported, f static; one include.
  EXPECT_EQ(got.modules,
            std::vector<std::string>{"consts=4 types=4 vars=4 expva=1 expfn=1 impmo=1"});
  // K::m: three calls of ext are one callee called three times; K::s is internal and static;
  // v through this is internal, other.w external; other by reference, n by value, other of
  // the function's own class. f: "(void)" declares nothing.
  EXPECT_EQ(got.functions,
            (std::vector<std::string>{"vars=1 lvars=1 calls=2 calle=3 calli=1 callpe=1 callpi=1 "
                                      "stat_call=1 param=2 usedp=2 vare=1 vari=2 varpe=1 varpi=1 "
                                      "paradd=1 parval=1 parcl=1",
                                      ""}));
}

TEST(DataMetrics, ClassTypedVariablesAndEnclosingClasses) {
  Result got = Measure(
      "class A { public: static int shared; };\n"
      "class B { public: int own; void m(A a, A& b); };\n"
      "void B::m(A a, A& b) { A local; B self; own = A::shared + b.own; other(); }\n");
  // A local and B self are class-typed; A is another class than B. A::shared is qualified by
  // another class: external; b.own is a member of another object: external, but its name was
  // seen already (own), so it adds no further distinct external variable.
  EXPECT_EQ(got.functions,
            std::vector<std::string>{"vars=2 lvars=2 calls=1 calle=1 callpe=1 clas_var=2 "
                                     "other_clas_var=1 param=2 usedp=1 vare=2 vari=1 varpe=1 "
                                     "varpi=1 paradd=1 parval=1 parcl=2 par_othercl=2"});
}

}  // namespace

namespace {

// A module whose tree is not a program (nothing parsed) gets no record: every value reads 0.
TEST(DataMetrics, UnparsedModuleHasNoRecord) {
  qa_c_test::Parsed p("int x;\nint f(int a) { return a; }\n");
  ASSERT_NE(p.tree, nullptr);
  VTP_TreeP inner = VTP_TreeDown(p.tree, 0);
  auditC_contents.tree = inner;
  AuditMetricS* vars = AuditMetric_FromName(0, "md_vars", nullptr);
  ASSERT_NE(vars, nullptr);
  vars->compute(vars);
  EXPECT_EQ(static_cast<long>(vars->value(vars, inner)), 0);
  vars->release(vars);
  auditC_contents.tree = p.tree;
  vars->compute(vars);
  EXPECT_EQ(static_cast<long>(vars->value(vars, p.tree)), 1);
  vars->release(vars);
  auditC_contents.tree = nullptr;
}

}  // namespace
