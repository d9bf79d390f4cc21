// The rules as the C initialisation declares them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <syn_c/c_conf.h>
#include <syn_c/c_parse.h>
#include <treekit/parser.h>
#include <vmcore/cio.h>

#include "macro_tokens.h"
#include "rule_family.h"

namespace {

// Owns one parsed C source for a test. The constructor initialises the library for C before it
// selects the configuration and parses, so a rule must be looked up after a ParsedC exists. The
// tree lives as long as the object, and rules and violations refer to it only within that time.
struct ParsedC {
  explicit ParsedC(const char* text) {
    AuditC_Init_C();
    C_SetCurrentConf(C_PredefConfs[1]);
    // Coordinates are switched on before the parse because the tests compare the first lines of
    // the reported nodes.
    parser_buildCoord = 1;
    CIO_InputP input = StringInput_Create(text);
    tree = C_Parse(input, nullptr);
    CIO_InputDestroy(input);
  }
  ~ParsedC() {
    // tree is null when the parse failed; a failed ASSERT_NE leaves the test body but still runs
    // this destructor.
    if (tree != nullptr) VTP_TreeDestroy(tree);
  }
  VTP_TreeP tree = nullptr;
};

TEST(CRules, DeclaredInCatalogueOrder) {
  AuditC_Init_C();
  int count = 0;
  const qa_c::CatalogueRow* rows = qa_c::RuleCatalogue(&count);
  // A rule is expected when its row is no metric, carries the C bit and has a declare function.
  // Comparing whole vectors catches a missing, an extra and a misplaced rule alike.
  std::vector<std::string> expected, declared;
  for (int i = 0; i < count; ++i)
    if (!rows[i].metric && (rows[i].languages & qa_c::kLanguageC) && rows[i].declare != nullptr)
      expected.push_back(rows[i].name);
  for (int i = 0; i < audit_Standards.count; ++i)
    declared.push_back(static_cast<AuditStandardS*>(audit_Standards.items[i])->name);
  EXPECT_EQ(declared, expected);
  // C++ only rules are not declared for C.
  EXPECT_EQ(AuditStandard_FromName("tryblock", nullptr), nullptr);
  EXPECT_NE(AuditMetric_FromName(auditC_functionLevel, "funcsig", nullptr), nullptr);
}

// An old-style definition is reported whatever the parameter; the C parser reads it.
TEST(CRules, OldStyleDefinitions) {
  ParsedC p("int f(a, b)\nint a; int b;\n{ return a; }\nint g(int x) { return x; }\n");
  ASSERT_NE(p.tree, nullptr);
  AuditStandardS* ansi = AuditStandard_FromName("ansi", nullptr);
  ASSERT_NE(ansi, nullptr);
  // check takes no tree argument; the tree reaches the rule through this global. It is set back to
  // null before p destroys the tree, so it never points to a freed one.
  auditC_contents.tree = p.tree;
  ansi->check(ansi);
  // Must be an ASSERT, since the next line reads items[0].
  ASSERT_EQ(ansi->violations.count, 1);
  EXPECT_EQ(audit_Environment->firstLine(ansi->violations.items[0]), 1);
  ansi->free(ansi);
  auditC_contents.tree = nullptr;
}

// One rule run over one source; lines are the expected first lines in report order, and an empty
// list means nothing may be reported.
struct CCase {
  const char* rule;
  const char* keyword;  // a one-text parameter, or null for none
  const char* source;
  std::vector<int> lines;
};

// C declarations: old-style variable arguments, named C structures, structure members.
TEST(CRules, DeclarationForms) {
  const CCase cases[] = {
      {"vararg", nullptr, "int f(va_alist)\n{ return 0; }\nint g(a) int a; { return a; }\n", {1}},
      {"vararg", nullptr, "int f(int a, ...) { return a; }\nint p(int a, ...);\n", {1}},
      {"varstruct",
       "nostruct",
       "struct S { int a; };\nstruct S s;\ntypedef struct S T;\nT t;\nunion U { int b; } u;\n",
       {2, 5}},
      {"varstruct", "off", "struct S s;\nstruct { int c; } v;\n", {2}},
      {"sgdecl", nullptr, "struct P { int x, y; };\nint a, b;\ntypedef int A, *PA;\n", {1, 2}},
      {"ptrinit", nullptr, "int *g;\nvoid t(void) {\n  int *p;\n  register int *r;\n}\n", {3}},
      {"slstat", nullptr, "void t(void) {\n  a(); b();\n}\n", {2}},
      {"typeres", nullptr, "long x;\n", {}},
  };
  for (const CCase& c : cases) {
    ParsedC p(c.source);
    ASSERT_NE(p.tree, nullptr) << c.source;
    AuditStandardS* rule = AuditStandard_FromName(c.rule, nullptr);
    ASSERT_NE(rule, nullptr) << c.rule;
    // Builds the nested form {rule, {"STRING", keyword}}. value holds the address of typed, so
    // both lists must outlive the parameter call.
    TListS typed{}, value{};
    TList_Append(&typed, const_cast<char*>("STRING"));
    TList_Append(&typed, const_cast<char*>(c.keyword != nullptr ? c.keyword : ""));
    TList_Append(&value, const_cast<char*>(c.rule));
    TList_Append(&value, &typed);
    if (c.keyword != nullptr) {
      EXPECT_EQ(rule->parameter(rule, &value, 0), 0) << c.rule;
    }
    auditC_contents.tree = p.tree;
    rule->check(rule);
    // Lines are copied out before free, while the violations can still be read.
    std::vector<int> lines;
    for (int i = 0; i < rule->violations.count; ++i)
      lines.push_back(audit_Environment->firstLine(rule->violations.items[i]));
    EXPECT_EQ(lines, c.lines) << c.rule << "\n" << c.source;
    rule->free(rule);
    auditC_contents.tree = nullptr;
    TList_Destroy(&typed);
    TList_Destroy(&value);
  }
}

// va_dcl, a declaration macro of the dialect, among old-style parameter declarations.
TEST(CRules, VaDclDefinitions) {
  // ParsedC cannot serve here, because its constructor selects the predefined configuration, which
  // lacks the macro set below.
  AuditC_Init_C();
  // A copy is changed so that va_dcl does not leak into the predefined configuration the other
  // tests share.
  C_ConfP conf = C_CopyConf(C_PredefConfs[1]);
  C_ConfSetType(conf, "va_dcl", C_CONF_DECLARATION_MACRO);
  C_SetCurrentConf(conf);
  parser_buildCoord = 1;
  CIO_InputP input = StringInput_Create(
      "int f(va_alist)\nva_dcl;\n{ return 0; }\nint g(a)\nint a;\n{ return a; }\n");
  VTP_TreeP tree = C_Parse(input, nullptr);
  CIO_InputDestroy(input);
  ASSERT_NE(tree, nullptr);
  AuditStandardS* rule = AuditStandard_FromName("vararg", nullptr);
  ASSERT_NE(rule, nullptr);
  auditC_contents.tree = tree;
  rule->check(rule);
  std::vector<int> lines;
  for (int i = 0; i < rule->violations.count; ++i)
    lines.push_back(audit_Environment->firstLine(rule->violations.items[i]));
  // Once for the va_dcl declaration; the name list is not read when declarations follow it.
  EXPECT_EQ(lines, std::vector<int>{1});
  rule->free(rule);
  auditC_contents.tree = nullptr;
  VTP_TreeDestroy(tree);
  // The predefined configuration is made current again before the copy is destroyed, so no later
  // parse runs with the copy.
  C_SetCurrentConf(C_PredefConfs[1]);
  C_ConfDestroy(conf);
}

}  // namespace

// C names that C++ reserves, and the implicit int of old C.
TEST(CRules, ReservedNamesAndImplicitTypes) {
  struct Case {
    const char* rule;
    // Only tells whether a parameter is handed over; the text is not parsed, and the list below is
    // built by hand to match it.
    const char* value;
    const char* source;
    std::vector<int> lines;
  };
  const std::vector<Case> cases = {
      {"identres",
       "LIST ( new delete )",
       "int new;\nint f(int delete) { return 0; }\nint new[2];\n",
       {1, 2}},
      {"imptype", "", "f(a, b)\n{ return 0; }\nint g(c) int c; { return c; }\n", {1, 1, 1}},
  };
  for (const Case& c : cases) {
    ParsedC p(c.source);
    AuditStandardS* rule = AuditStandard_FromName(c.rule, nullptr);
    ASSERT_NE(rule, nullptr) << c.rule;
    if (*c.value != '\0') {
      // Shape: {rule, {"LIST", {"STRING", "new"}, {"STRING", "delete"}}}, where each inner list is
      // held by address.
      TListS name{}, typed{}, text{};
      TList_Append(&text, const_cast<char*>("STRING"));
      TList_Append(&text, const_cast<char*>("new"));
      TList_Append(&typed, const_cast<char*>("LIST"));
      TList_Append(&typed, &text);
      TListS text2{};
      TList_Append(&text2, const_cast<char*>("STRING"));
      TList_Append(&text2, const_cast<char*>("delete"));
      TList_Append(&typed, &text2);
      TList_Append(&name, const_cast<char*>(c.rule));
      TList_Append(&name, &typed);
      EXPECT_EQ(rule->parameter(rule, &name, 1), 0);
      // The lists are gone before check runs, so the rule has to take what it needs during the
      // parameter call.
      for (TListS* l : {&name, &typed, &text, &text2}) TList_Destroy(l);
    }
    auditC_contents.tree = p.tree;
    rule->check(rule);
    std::vector<int> lines;
    for (int i = 0; i < rule->violations.count; ++i)
      lines.push_back(audit_Environment->firstLine(rule->violations.items[i]));
    EXPECT_EQ(lines, c.lines) << c.rule << "\n" << c.source;
    rule->free(rule);
    auditC_contents.tree = nullptr;
  }
}

// The first lines of what the rule reports in the tree.
std::vector<int> ReportedLines(const char* name, VTP_TreeP tree) {
  AuditStandardS* rule = AuditStandard_FromName(name, nullptr);
  EXPECT_NE(rule, nullptr) << name;
  // ASSERT cannot be used in a function that returns a value, so the null case is recorded above
  // and left here by hand.
  if (rule == nullptr) return {};
  auditC_contents.tree = tree;
  rule->check(rule);
  std::vector<int> lines;
  for (int i = 0; i < rule->violations.count; ++i)
    lines.push_back(audit_Environment->firstLine(rule->violations.items[i]));
  rule->free(rule);
  auditC_contents.tree = nullptr;
  return lines;
}

// Words that only C++ reserves are names in C: a parameter may be one.
TEST(CRules, MacroBodiesReadAsC) {
  ParsedC p("#define NEW(class, x) (class) + new + int + (x)\n#define T(new) new\n");
  ASSERT_NE(p.tree, nullptr);
  std::vector<VTP_TreeP> defines;
  // The callback's result tells whether to go on below the node; it stops at atoms.
  qa_c::Descend(p.tree, [&](VTP_TreeP node) {
    if (qa_c::Is(node, C_1_op_pp_define)) defines.push_back(node);
    return !qa_c::IsAtom(node);
  });
  ASSERT_EQ(defines.size(), 2u);
  // The first letter gives the token's kind: O operator, N name, K keyword. class and new come out
  // as names, while int stays a keyword.
  EXPECT_EQ(qa_c::MacroBodyTokens(VTP_TreeDown(defines[0], 2), false),
            (std::vector<std::string>{"O(", "Nclass", "O)", "O+", "Nnew", "O+", "Kint", "O+", "O(",
                                      "Nx", "O)"}));
  EXPECT_EQ(ReportedLines("macroparenth", p.tree), std::vector<int>{2});
}

// With no value ever set, every constant macro with a body is reported.
TEST(CRules, ConstantMacrosWithoutValue) {
  ParsedC p("#define A 1\n#define B other\n#define C\n#define F(x) (x)\n");
  EXPECT_EQ(ReportedLines("mconst", p.tree), (std::vector<int>{1, 2}));
}
