// The class metrics run through the engine over small C++ classes, and the operator helpers
// they share with the rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <qa_c/operators.h>
#include <qa_c/qa_c.h>
#include <syn_c/c_formalism.h>

#include "context_run.h"
#include "parsed.h"

namespace {

using qa_c_test::Cells;
using qa_c_test::ContextRun;

const char* const kMetrics[] = {"cl_clas_frnd",  "cl_base_priv",  "cl_base_publ", "cl_base_prot",
                                "cl_base_virt",  "cl_data_priv",  "cl_data_publ", "cl_data_prot",
                                "cl_data_stat",  "cl_func_priv",  "cl_func_publ", "cl_func_prot",
                                "cl_func_virt",  "cl_func_pure",  "cl_func_cons", "cl_func_inln",
                                "cl_func_excp",  "cl_func_frnd",  "cl_oper_conv", "cl_oper_std",
                                "cl_oper_affc",  "cl_oper_spec",  "cl_type",      "cl_const",
                                "cl_genp",       "cl_data_class", "cl_cyclo_old", "cl_func_calle",
                                "cl_func_calli", "cl_data_vare",  "cl_data_vari", "cl_usedp",
                                "cl_dep_deg",    "cl_dep_meth",   "cl_rfc",       "cl_locm"};

// Per class in text order, the metrics that are not 0 as "name=value" (name without "cl_").
// Only the metrics are selected: the family selects the browser itself.
std::vector<std::string> Measure(const std::string& text, const std::string& affc = "",
                                 const std::string& spec = "") {
  AuditC_Init_Cxx();
  AuditC_SetLanguage(1);
  std::vector<std::string> lines;
  for (const char* m : kMetrics) {
    std::string line = std::string("METRIC classes ") + m;
    if (std::string(m) == "cl_oper_affc") line += " LIST ( " + affc + " )";
    if (std::string(m) == "cl_oper_spec") line += " LIST ( " + spec + " )";
    lines.push_back(line + " MINMAX 0 1000");
  }
  ContextRun run({{"k.cpp", text}}, {}, "*.cpp", 2, {}, lines);
  EXPECT_EQ(run.Status(), 0);
  std::vector<std::string> classes;
  for (const Cells& row : run.Rows("classes.dat")) {
    EXPECT_EQ(row.size(), std::size(kMetrics));
    std::string counts;
    for (std::size_t i = 0; i < row.size() && i < std::size(kMetrics); ++i) {
      if (std::stod(row[i]) == 0) continue;
      if (!counts.empty()) counts += ' ';
      counts += std::string(kMetrics[i] + 3) + "=" + row[i];
    }
    classes.push_back(counts);
  }
  return classes;
}

TEST(ClassMetrics, MembersBasesAndOperators) {
  struct Case {
    const char* text;
    std::string affc, spec;
    std::vector<std::string> want;
  } cases[] = {
      // A base without access takes the key's default; virtual counts besides the access.
      {"class B {};\nclass C {};\nclass K : B, public virtual C {};\n",
       "",
       "",
       {"", "", "base_priv=1 base_publ=1 base_virt=1"}},
      {"class B {};\nstruct K : B {};\n", "", "", {"", "base_publ=1"}},
      // Pure and plain virtual functions, a virtual function defined in the body, a const
      // member function with an exception specification, an inline declaration.
      {"class K {\npublic:\n  virtual void f() = 0;\n  virtual void g();\n"
       "  virtual int h() const throw() { return 0; }\nprotected:\n  inline void q();\n};\n",
       "",
       "",
       {"func_publ=3 func_prot=1 func_virt=3 func_pure=1 func_cons=1 func_inln=2 func_excp=1"}},
      // A friend class counts only as such; a friend function counts as no access.
      {"class F;\nclass K {\n  friend class F;\n  friend int g(int);\n};\n",
       "",
       "",
       {"clas_frnd=1 func_frnd=1"}},
      // Enumerators and a static const member are constants; enum and typedef are types.
      {"class K {\n  enum E { X, Y };\n  typedef int I;\n  static const int N = 3;\n"
       "  int a, *p;\n};\n",
       "",
       "",
       {"data_priv=3 data_stat=1 type=2 const=3"}},
      // Operators: a const conversion, assignment by the list, new[] as special or standard.
      {"class K {\npublic:\n  operator int() const;\n  K& operator=(const K&);\n"
       "  void* operator new[](unsigned long);\n};\n",
       "=",
       "new[]",
       {"func_publ=3 func_cons=1 oper_conv=1 oper_affc=1 oper_spec=1"}},
      {"class K {\npublic:\n  K& operator=(const K&);\n  void* operator new[](unsigned "
       "long);\n};\n",
       "+=",
       "",
       {"func_publ=2 oper_std=2"}},
      // Template parameters; a member whose type is a known class; a nested class is a type
      // and its members are its own.
      {"class M {};\ntemplate <class T, int N> class K {\n  M m;\n  class In { int x; };\n};\n",
       "",
       "",
       {"", "data_priv=1 type=1 genp=2 data_class=1", "data_priv=1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Measure(c.text, c.affc, c.spec), c.want) << c.text;
  Measure("class K {};\n");  // empties the operator lists again
}

// The operator lists come as a LIST of texts; texts that name no operator are skipped, any
// other entry is refused; the default list comes back in phase 2.
TEST(ClassMetrics, OperatorListParameter) {
  qa_c_test::Parsed p("class K { K& operator=(const K&); };");
  std::vector<VTP_TreeP> tokens = p.All(C_1_op_op_ass);
  ASSERT_EQ(tokens.size(), 1u);
  AuditMetricS* affc = AuditMetric_FromName(auditC_classLevel, "cl_oper_affc", nullptr);
  ASSERT_NE(affc, nullptr);
  qa_c_test::Params params;
  auto text = [](const char* t) { return const_cast<char*>(t); };
  TListS* refused = params.List({text("cl_oper_affc"), params.List({text("STRING"), text("=")})});
  EXPECT_EQ(affc->parameter(affc, nullptr, refused, 1), 1);
  TListS* list = params.List(
      {text("cl_oper_affc"), params.List({text("LIST"), params.List({text("STRING"), text("=")}),
                                          params.List({text("STRING"), text("=>")})})});
  EXPECT_EQ(affc->parameter(affc, nullptr, list, 1), 0);
  EXPECT_EQ(AuditC_OperatorCategory(tokens[0]), 2);
  EXPECT_EQ(AuditC_OperatorKind(p.All(C_1_op_func_dcltr).front()), 2);
  EXPECT_EQ(affc->parameter(affc, nullptr, nullptr, 2), 0);
  EXPECT_EQ(AuditC_OperatorCategory(tokens[0]), 1);
}

TEST(ClassMetrics, OperatorTexts) {
  qa_c_test::Parsed p("int x;");  // initialises the library and the formalism
  struct Case {
    const char* text;
    VTP_OperatorP want;
  } cases[] = {
      {"=", C_1_op_op_ass},
      {"?:", C_1_op_op_cond},
      {"?", C_1_op_op_cond},
      {"[", C_1_op_op_croch},
      {"()", C_1_op_op_parenth},
      {"new[]", C_1_op_op_new_array},
      {"delete", C_1_op_op_delete},
      {"<<=", C_1_op_op_ass_lshift},
      {"=>", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(AuditC_OperatorByText(c.text, nullptr), c.want) << c.text;
}

}  // namespace
