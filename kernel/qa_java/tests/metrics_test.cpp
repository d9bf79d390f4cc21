/*
 * Runs metrics on small Java sources and checks the texts, lines and counts they give, then the
 * bounds and options that selection lines set on them. Module makes one source current through the
 * environment's callbacks and ends it again in its destructor. Method searches the tree of that
 * current module, so its nodes are used while the Module lives. Text computes a metric before it
 * reads the value. A metric looked up by level and name is the engine's own object, so a selection
 * loaded later is visible through the same pointer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_java/qa_java.h>
#include <syn_java/java.h>
#include <syn_java/java_query.h>

#include "support.h"

namespace {

// The method declarations of a tree named so, in source order.
void Methods(VTP_TreeP node, const char* name, std::vector<VTP_TreeP>& found) {
  // Atoms carry a value and no sons, so the walk ends at them as it does at an absent son.
  if (node == nullptr || VTP_OperatorIsAtom(node->op)) return;
  // A method that is found is still searched below, which is how methods of local and anonymous
  // classes inside its body are reached.
  if (node->op == JAVA_1_op_method_decl) {
    const char* own = JAVA_TreeName(node);
    if (own != nullptr && std::strcmp(own, name) == 0) found.push_back(node);
  }
  for (int i = 0; i < VTP_TreeLength(node); ++i) Methods(VTP_TreeDown(node, i), name, found);
}

VTP_TreeP Method(const char* name) {
  std::vector<VTP_TreeP> found;
  Methods(auditJava_contents.moduleTree, name, found);
  // Null stands for no match and also for several, so a test has to give the method it looks up a
  // name used once in the source.
  return found.size() == 1 ? found[0] : nullptr;
}

// One module of an application made current, ended with the test.
struct Module {
  explicit Module(const std::string& source) {
    // The source is written first, so it is there when the application is set with its file
    // filter.
    app.File("M.java", source);
    env->setApplication(app.path.c_str(), data.path.c_str(), "*.java", nullptr, nullptr);
    // Captured to keep the parser's progress line out of the test output.
    testing::internal::CaptureStdout();
    env->parseFile("M.java", "module");
    testing::internal::GetCapturedStdout();
  }
  ~Module() {
    // The module ends before its application, the reverse of the constructor. The scratch folders
    // still exist here, since members are destroyed after this body.
    env->endModule();
    env->endApplication();
  }
  // A copy would end the same module and application a second time.
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  static audit_EnvironmentS* Started() {
    qa_java_test::InitLibrary();
    return audit_Environment;
  }

  // Members are initialised in the order they are declared, so the library is started before the
  // folders and before the constructor's body uses env.
  audit_EnvironmentS* env = Started();
  qa_java_test::Scratch app, data;
};

const char* Text(AuditMetricS* metric, VTP_TreeP item) {
  metric->compute(metric);
  // The value is a machine word that holds a pointer to the text, and 0 becomes a null pointer for
  // an item without one.
  return reinterpret_cast<const char*>(metric->value(metric, item));
}

TEST(Scope, QualifiedNamesOfClassesAndMethods) {
  Module m(
      "package a.b;\n"
      "class C {\n"
      "  void m() {}\n"
      "  class D { void dm() {} }\n"
      "  void k() { class Local { void q() {} } new Object() { void anon() {} }; }\n"
      "}\n");
  AuditMetricS* methodClass = AuditMetric_FromName(2, "class", nullptr);
  AuditMetricS* scope = AuditMetric_FromName(1, "scope", nullptr);
  AuditMetricS* package = AuditMetric_FromName(0, "package", nullptr);
  ASSERT_NE(methodClass, nullptr);
  ASSERT_NE(scope, nullptr);
  ASSERT_NE(package, nullptr);
  EXPECT_STREQ(Text(package, auditJava_contents.moduleTree), "a.b");
  EXPECT_STREQ(Text(methodClass, Method("m")), "a.b.C");
  EXPECT_STREQ(Text(methodClass, Method("dm")), "a.b.C.D");
  // Local and anonymous classes are not in the table: their methods have no class.
  ASSERT_NE(Method("q"), nullptr);
  ASSERT_NE(Method("anon"), nullptr);
  EXPECT_EQ(Text(methodClass, Method("q")), nullptr);
  EXPECT_EQ(Text(methodClass, Method("anon")), nullptr);
  const TListS& classes = auditJava_contents.classItems;
  // Only C and D are listed, the enclosing class before the nested one; Local and the anonymous
  // class would make it 4.
  ASSERT_EQ(classes.count, 2);
  EXPECT_STREQ(Text(scope, static_cast<VTP_TreeP>(classes.items[0])), "a.b");
  EXPECT_STREQ(Text(scope, static_cast<VTP_TreeP>(classes.items[1])), "a.b.C");
  // The table goes with the module's end and is made again for the next one.
  VTP_TreeP dm = Method("dm");
  // Releasing scope also empties the class metric, as both read one table. Its value is then 0
  // until Text computes it again.
  scope->release(scope);
  EXPECT_EQ(methodClass->value(methodClass, dm), 0);
  EXPECT_STREQ(Text(methodClass, dm), "a.b.C.D");
}

TEST(Scope, AModuleWithoutPackage) {
  Module m("class C { void m() {} }\n");
  AuditMetricS* package = AuditMetric_FromName(0, "package", nullptr);
  AuditMetricS* methodClass = AuditMetric_FromName(2, "class", nullptr);
  // No package gives an empty text, not null, and the class name below has no leading dot: "C",
  // not ".C".
  EXPECT_STREQ(Text(package, auditJava_contents.moduleTree), "");
  EXPECT_STREQ(Text(methodClass, Method("m")), "C");
}

TEST(Identification, ValuesByNameAndLevel) {
  Module m("interface I {\n  public void run();\n}\n");
  VTP_TreeP method = Method("run");
  auto* type = static_cast<VTP_TreeP>(auditJava_contents.classItems.items[0]);
  // The same name can exist at several levels, so a metric is identified by level and name
  // together. The method run is an abstract_method without the modifier, since an interface method
  // without a body counts as one.
  struct Case {
    int level;
    const char* name;
    VTP_TreeP item;
    const char* text;
  } texts[] = {{0, "module", auditJava_contents.moduleTree, "M.java"},
               {1, "module", type, "M.java"},
               {2, "module", method, "M.java"},
               {2, "method", method, "run"},
               {2, "type", method, "abstract_method"},
               {1, "class", type, "I"},
               {1, "type", type, "interface"}};
  for (const Case& c : texts) {
    AuditMetricS* metric = AuditMetric_FromName(c.level, c.name, nullptr);
    ASSERT_NE(metric, nullptr) << c.name;
    EXPECT_STREQ(Text(metric, c.item), c.text) << c.level << " " << c.name;
  }
  AuditMetricS* line = AuditMetric_FromName(2, "line", nullptr);
  // Read without compute: the line comes straight from the node, and run stands on the second line
  // of the source.
  EXPECT_EQ(static_cast<int>(line->value(line, method)), 2);
  // An item without coordinates has its positions at 0.
  VTP_TreeP bare = VTP_TreeMake(JAVA_1_op_method_decl);
  for (const char* name : {"start", "stop", "line"}) {
    AuditMetricS* metric = AuditMetric_FromName(2, name, nullptr);
    EXPECT_EQ(static_cast<int>(metric->value(metric, bare)), 0) << name;
  }
  VTP_TreeDestroy(bare);
}

// A selection line read into the engine: 0 taken, 2 refused.
int Select(const qa_java_test::Scratch& dir, const std::string& line) {
  const std::string file = dir.path + "/select.cfg";
  // The temporary stream is closed at the end of this statement, so the line is on disk before it
  // is loaded.
  std::ofstream(file) << line << "\n";
  testing::internal::CaptureStderr();
  const int result = Audit_LoadMetrics(file.c_str(), 1);
  testing::internal::GetCapturedStderr();
  return result;
}

TEST(StatementOption, BoundsWithTheOptionOfTheLevel) {
  // Without an option the body counts 6: the declaration, the empty statement, the block, f(), the
  // if and g(). The 4 of no_null_stat fits leaving out the empty statement and the block; the 3 of
  // no_decl_stat fits leaving out the declaration too.
  Module m(
      "class S {\n"
      "  void six() { int i = 0, j = 1; ; { f(); } if (i > 0) g(); }\n"
      "}\n");
  AuditMetricS* stat = AuditMetric_FromName(2, "lc_stat", nullptr);
  ASSERT_NE(stat, nullptr);
  VTP_TreeP six = Method("six");
  auto measure = [&] {
    // The count is dropped first, so that compute counts again with the option now selected.
    stat->release(stat);
    stat->compute(stat);
    return static_cast<int>(stat->value(stat, six));
  };
  struct Case {
    const char* value;
    int result;  // of the selection: 0 taken, 2 refused
    int statements, min, max;
  } cases[] = {
      {"MINMAX 0 50 STRING no_null_stat", 0, 4, 0, 50},  // the first value: the default
      {"MINMAX 1 9", 0, 6, 1, 9},                        // later: the current one only
      {"MINMAX 1 9 STRING no_decl_stat", 0, 3, 1, 9},
      {"MINMAX 2.9 -3.9 STRING other", 0, 6, 2, -3},  // truncated; other texts passed over
      {"STRING no_null_stat", 2, 6, 2, -3},           // refused without bounds
      {"MINMAX 0 3000000000 STRING no_null_stat", 2, 6, 2, -3},  // beyond an int: refused
      {"LIST ( a ) MINMAX 0 5", 2, 6, 2, -3},                    // another kind: refused
      {"DEFAULT", 0, 4, 0, 50},  // back to the default bounds and option
  };
  // The rows depend on their order, because they all change one metric. A refused row expects the
  // count and bounds of the row before it: after "MINMAX 2.9 -3.9" the three refusals still show
  // 6, 2 and -3. That row also shows that a minimum above the maximum is taken.
  for (const Case& c : cases) {
    EXPECT_EQ(Select(m.data, std::string("METRIC functions lc_stat ") + c.value), c.result)
        << c.value;
    EXPECT_EQ(measure(), c.statements) << c.value;
    EXPECT_EQ(stat->currentMin.i, c.min) << c.value;
    EXPECT_EQ(stat->currentMax.i, c.max) << c.value;
  }
  EXPECT_EQ(stat->defaultMin.i, 0);
  EXPECT_EQ(stat->defaultMax.i, 50);
  // The class level's option leaves the methods' count alone.
  EXPECT_EQ(Select(m.data, "METRIC classes cl_stat MINMAX 0 50 STRING no_decl_stat"), 0);
  EXPECT_EQ(measure(), 4);
}

}  // namespace
