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

#include "rule_family.h"

namespace {

struct ParsedC {
  explicit ParsedC(const char* text) {
    AuditC_Init_C();
    C_SetCurrentConf(C_PredefConfs[1]);
    parser_buildCoord = 1;
    CIO_InputP input = StringInput_Create(text);
    tree = C_Parse(input, nullptr);
    CIO_InputDestroy(input);
  }
  ~ParsedC() {
    if (tree != nullptr) VTP_TreeDestroy(tree);
  }
  VTP_TreeP tree = nullptr;
};

TEST(CRules, DeclaredInCatalogueOrder) {
  AuditC_Init_C();
  int count = 0;
  const qa_c::CatalogueRow* rows = qa_c::RuleCatalogue(&count);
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
  auditC_contents.tree = p.tree;
  ansi->check(ansi);
  ASSERT_EQ(ansi->violations.count, 1);
  EXPECT_EQ(audit_Environment->firstLine(ansi->violations.items[0]), 1);
  ansi->free(ansi);
  auditC_contents.tree = nullptr;
}

// C names that C++ reserves, and the implicit int of old C.
TEST(CRules, ReservedNamesAndImplicitTypes) {
  struct Case {
    const char* rule;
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

}  // namespace
