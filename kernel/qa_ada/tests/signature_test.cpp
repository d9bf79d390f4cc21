/*
 * Checks the signature text and nesting depth derived from parsed Ada, first by calling the
 * functions on tree nodes and then through the metric records found in audit_Metrics. The metric
 * test follows the life of a module: the application is set, a file is parsed, the metrics
 * compute, their values are read per function item, and release drops them. The last test covers
 * which parameter lists funcsig accepts in which phase.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_ada/qa_ada.h>

#include "../src/qa_ada_internal.h"
#include "support.h"

namespace {

using qa_ada_test::InitLibrary;
using qa_ada_test::Parsed;
using qa_ada_test::Scratch;

TEST(Signatures, OfSubprogramsEntriesAndUnits) {
  struct Case {
    const char* text;
    // Held by address and read in the loop, so the operator's value is fetched after the library
    // has started and the text is parsed.
    VTP_OperatorP* op;  // the first node of that operator is named
    const char* signature;
  };
  InitLibrary();
  // Names come out in upper case, and each parameter name contributes its type once: "A, B :
  // Integer; C : in out Float" gives three types. Modes, "access" and default values are dropped.
  // A procedure without parameters keeps "()", a function without them does not, and a node that
  // is no unit, subprogram or entry, such as an object declaration, gives an empty string.
  const Case cases[] = {
      {"procedure P (A, B : Integer; C : in out Float) is begin null; end P;",
       &ADA_4_op_subprogram_body, "P (INTEGER, INTEGER, FLOAT)"},
      {"function F return Boolean;", &ADA_4_op_subprogram_declaration, "F RETURN BOOLEAN"},
      {"function F (X : access T; Y : in Pkg.T := 0) return Pkg.R;",
       &ADA_4_op_subprogram_declaration, "F (T, PKG.T) RETURN PKG.R"},
      {"procedure P is begin null; end P;", &ADA_4_op_subprogram_body, "P ()"},
      {"package body Q is end Q;", &ADA_4_op_package_body, "Q"},
      // The family range is not part of an entry's signature.
      {"package K is task T is entry E (1 .. 3) (X : Integer); end T; end K;",
       &ADA_4_op_entry_declaration, "E (INTEGER)"},
      {"task body T is begin accept E (X : out Integer) do null; end E; end T;",
       &ADA_4_op_accept_statement, "E (INTEGER)"},
      {"separate (Parent) procedure S (X : T) is begin null; end S;", &ADA_4_op_subunit, "S (T)"},
      {"generic type E is private; procedure G (Item : E);", &ADA_4_op_generic_declaration,
       "G (E)"},
      {"package K is X : Integer; end K;", &ADA_4_op_object_declaration, ""},
  };
  for (const Case& c : cases) {
    Parsed p(c.text);
    ASSERT_NE(p.tree, nullptr) << c.text;
    std::vector<VTP_TreeP> nodes = p.All(*c.op);
    ASSERT_FALSE(nodes.empty()) << c.text;
    EXPECT_EQ(qa_ada::Signature(nodes[0]), c.signature) << c.text;
  }
}

TEST(Signatures, NestingDepths) {
  InitLibrary();
  Parsed p(
      "package body K is\n"
      "   task body T is\n"
      "      function F return Integer is begin return 0; end F;\n"
      "   begin null; end T;\n"
      "   procedure Outer is\n"
      "      procedure Inner;\n"
      "      procedure Inner is begin null; end Inner;\n"
      "   begin null; end Outer;\n"
      "end K;\n");
  ASSERT_NE(p.tree, nullptr);
  std::vector<int> depths;
  for (VTP_TreeP body : p.All(ADA_4_op_subprogram_body))
    depths.push_back(qa_ada::FunctionDepth(body));
  // F in a task body in a package body; Outer; Inner inside Outer.
  EXPECT_EQ(depths, (std::vector<int>{2, 1, 2}));
  // The text's single subprogram declaration is Inner's, and it has the same depth as Inner's
  // body.
  EXPECT_EQ(qa_ada::FunctionDepth(p.All(ADA_4_op_subprogram_declaration)[0]), 2);
}

// Searches the registry by exact name and gives nullptr when there is no such metric. The tests
// call InitLibrary first and do not free the record they get.
AuditMetricS* Metric(const char* name) {
  for (int i = 0; i < audit_Metrics.count; ++i) {
    auto* m = static_cast<AuditMetricS*>(audit_Metrics.items[i]);
    if (std::strcmp(m->name, name) == 0) return m;
  }
  return nullptr;
}

TEST(Signatures, MetricsGiveEachItemOfTheModule) {
  InitLibrary();
  AuditMetricS* funcsig = Metric("funcsig");
  AuditMetricS* funcdepth = Metric("funcdepth");
  ASSERT_NE(funcsig, nullptr);
  ASSERT_NE(funcdepth, nullptr);
  Scratch app, data;
  app.File("k.adb",
           "package body K is\n"
           "   procedure P is begin null; end P;\n"
           "   function F (X : Integer) return Integer is\n"
           "      procedure Nested is begin null; end Nested;\n"
           "   begin return X; end F;\n"
           "end K;\n");
  audit_EnvironmentS* env = audit_Environment;
  env->setApplication(app.path.c_str(), data.path.c_str(), "*.adb", nullptr, nullptr);
  testing::internal::CaptureStdout();
  env->parseFile("k.adb", "module");
  testing::internal::GetCapturedStdout();
  // A reference to the current module's own list, not a copy, so it is read before the module is
  // closed below.
  const TListS& items = auditAda_contents.functionItems;
  ASSERT_EQ(items.count, 4);
  // The module's start computes both; the first module of the run is served too.
  funcsig->compute(funcsig);
  funcdepth->compute(funcdepth);
  std::vector<std::string> signatures;
  std::vector<long> depths;
  for (int i = 0; i < items.count; ++i) {
    // One value type serves both metrics: for funcsig it carries a pointer to text, for funcdepth
    // a plain number. A null pointer must not reach std::string, hence the substitute.
    auto text = reinterpret_cast<const char*>(funcsig->value(funcsig, items.items[i]));
    signatures.emplace_back(text != nullptr ? text : "(none)");
    depths.push_back(static_cast<long>(funcdepth->value(funcdepth, items.items[i])));
  }
  // The metric shows P and NESTED without the "()" that Signature gives a procedure with no
  // parameters.
  EXPECT_EQ(signatures,
            (std::vector<std::string>{"K", "P", "F (INTEGER) RETURN INTEGER", "NESTED"}));
  EXPECT_EQ(depths, (std::vector<long>{1, 1, 1, 2}));
  // An item outside the module's function list: no signature, depth 0.
  VTP_TreeP root = auditAda_contents.moduleTree;
  EXPECT_EQ(funcsig->value(funcsig, root), 0);
  EXPECT_EQ(funcdepth->value(funcdepth, root), 0);
  // The module's end forgets them.
  funcsig->release(funcsig);
  funcdepth->release(funcdepth);
  // Item 1 is P, which had a signature and depth 1 before release. The module is still open here,
  // so the zeros come from the release and not from a missing item.
  EXPECT_EQ(funcsig->value(funcsig, items.items[1]), 0);
  EXPECT_EQ(funcdepth->value(funcdepth, items.items[1]), 0);
  env->parseFile(nullptr, nullptr);
  env->endApplication();
}

TEST(Signatures, FuncsigTakesNoParameter) {
  InitLibrary();
  AuditMetricS* funcsig = Metric("funcsig");
  ASSERT_NE(funcsig, nullptr);
  // Despite its name the list holds one item, the metric's own name; it is empty of values. That
  // is accepted, while any second item is refused in phase 1. Phase 2 accepts the same longer
  // list.
  TListS empty{};
  TList_Append(&empty, const_cast<char*>("funcsig"));
  EXPECT_EQ(funcsig->parameter(funcsig, "%s", &empty, 1), 0);
  TListS withValue{};
  TList_Append(&withValue, const_cast<char*>("funcsig"));
  TList_Append(&withValue, &empty);
  EXPECT_EQ(funcsig->parameter(funcsig, "%s", &withValue, 1), 1);
  EXPECT_EQ(funcsig->parameter(funcsig, "%s", &withValue, 2), 0);
  TList_Destroy(&empty);
  TList_Destroy(&withValue);
}

}  // namespace
