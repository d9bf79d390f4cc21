/*
 * Checks the metrics that identify modules, functions and classes, and the file kinds set by the
 * module "type" parameter. Load feeds METRIC lines to the engine, and their effect lasts from one
 * call to the next, so the steps of the file kind test depend on their order. The other tests look
 * metrics up by level and name, then check the value type or the value for a parsed node.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <qa_c/signature.h>

#include "parsed.h"

namespace {

using qa_c_test::Load;
using qa_c_test::Parsed;

TEST(FileKind, FirstMatchingKindInParameterOrder) {
  AuditC_Init_Cxx();
  EXPECT_STREQ(AuditC_FileKind("src/a.h"), "Unknown");  // no parameter yet

  // The first matching list wins: a.h fits both Header and Any and gives Header. A star also spans
  // slashes, as in deep/sub/b.hpp, but the pattern must cover the whole name, so c.cpp.txt matches
  // nothing.
  Load("METRIC module type LIST ( Header *.h *.hpp ) LIST ( Body *.cpp ) LIST ( Any *.h )\n");
  struct Case {
    const char* name;
    const char* kind;
  } cases[] = {
      {"a.h", "Header"},     {"deep/sub/b.hpp", "Header"},
      {"sub/c.cpp", "Body"}, {"sub/c.cpp.txt", "Unknown"},
      {"README", "Unknown"}, {"x.hh", "Unknown"},
  };
  for (const Case& c : cases) EXPECT_STREQ(AuditC_FileKind(c.name), c.kind) << c.name;

  // A refused entry keeps the kinds read before it.
  Load("METRIC module type LIST ( Body *.cpp ) STRING oops LIST ( Header *.h )\n");
  EXPECT_STREQ(AuditC_FileKind("a.cpp"), "Body");
  // The Header list stands after the refused STRING, so it is not taken.
  EXPECT_STREQ(AuditC_FileKind("a.h"), "Unknown");
  // DEFAULT restores the kinds of the first value.
  Load("METRIC module type DEFAULT\n");
  EXPECT_STREQ(AuditC_FileKind("a.h"), "Header");
}

TEST(Identification, DeclaredInOrderWithTheirTypes) {
  AuditC_Init_Cxx();
  struct Case {
    int level;
    const char* name;
    Query_TypeP type;
  } cases[] = {
      {0, "module", query_StringType},
      {0, "mtime", query_StringType},
      {auditC_functionLevel, "function", query_StringType},
      {auditC_functionLevel, "line", query_IntegerType},
      {auditC_classLevel, "class", query_StringType},
      {auditC_classLevel, "stop", query_IntegerType},
      {auditC_functionLevel, "funcsig", query_StringType},
      {0, "type", query_StringType},
  };
  for (const Case& c : cases) {
    AuditMetricS* m = AuditMetric_FromName(c.level, c.name, nullptr);
    ASSERT_NE(m, nullptr) << c.name;
    EXPECT_EQ(m->valueType, c.type) << c.name;
  }
}

TEST(Identification, ValuesOfFunctionsAndClasses) {
  AuditC_Init_Cxx();
  Parsed p("int a;\nstruct K {\n  int f() const { return 1; }\n};\n");
  VTP_TreeP f = p.All(C_1_op_fndef).front();
  VTP_TreeP k = p.All(C_1_op_class).front();
  // The values are read without a prior compute call. Text metrics return a pointer in the same
  // word type as the numbers, hence the casts below.
  auto value = [](int level, const char* name, VTP_TreeP item) {
    AuditMetricS* m = AuditMetric_FromName(level, name, nullptr);
    return m->value(m, item);
  };
  int fl = auditC_functionLevel, cl = auditC_classLevel;
  EXPECT_STREQ(reinterpret_cast<const char*>(value(fl, "function", f)), "f");
  EXPECT_STREQ(reinterpret_cast<const char*>(value(fl, "type", f)), "inline");
  EXPECT_STREQ(reinterpret_cast<const char*>(value(cl, "class", k)), "K");
  EXPECT_STREQ(reinterpret_cast<const char*>(value(cl, "type", k)), "struct");
  // Offsets are characters, the line is the item's first.
  EXPECT_EQ(value(fl, "start", f), 20);
  // The stop offset is one past the closing brace: f starts at 20 and its text is 27 characters
  // long, giving 47.
  EXPECT_EQ(value(fl, "stop", f), 47);
  EXPECT_EQ(value(fl, "line", f), 3);
  EXPECT_EQ(value(cl, "line", k), 2);
}

}  // namespace
