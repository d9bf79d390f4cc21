/*
 * Checks the class graphs, the metrics computed from them and the class model behind them, using
 * small Java applications. Most tests build a GraphRun, turn the graph rows into text with Named,
 * and pick one class's rows with Links, so that expectations don't depend on node ids. The metrics
 * test reads classes.dat through ClassValues instead, and the last test drives the global audit
 * environment step by step, because the model has to be queried before the application ends.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <qa/audit.h>

#include "../../qa_c/tests/context_run.h"
#include "class_model.h"
#include "mrv_test/support.h"
#include "support.h"

namespace {

using qa_c_test::Cells;
using qa_c_test::ContextRun;
using Files = std::vector<std::pair<std::string, std::string>>;

// A graph's rows with the node ids replaced by names: "name type module start stop -> target".
std::vector<std::string> Named(const ContextRun& run, const std::string& file) {
  // Two passes are needed because a row may link to a node whose own row comes later. Rows without
  // exactly seven cells are left out of both passes. Target 0 becomes "-", and an id without a row
  // shows as "?" plus the id, so a dangling link is visible in a failed comparison.
  std::vector<Cells> rows = run.Rows(file);
  std::map<std::string, std::string> names;
  for (const Cells& r : rows)
    if (r.size() == 7) names[r[0]] = r[1];
  std::vector<std::string> out;
  for (const Cells& r : rows) {
    if (r.size() != 7) continue;
    out.push_back(r[1] + " " + r[2] + " " + r[3] + " " + r[4] + " " + r[5] + " -> " +
                  (r[6] == "0"         ? std::string("-")
                   : names.count(r[6]) ? names[r[6]]
                                       : "?" + r[6]));
  }
  return out;
}

// The rows of one class, as "type -> target".
std::vector<std::string> Links(const std::vector<std::string>& named, const std::string& name) {
  std::vector<std::string> out;
  for (const std::string& row : named) {
    std::istringstream in(row);
    std::string n, type;
    in >> n >> type;
    // Matching uses the whole first word, so p.A doesn't pick up p.A2. The target is whatever
    // follows the last arrow: "p.A 5 p/A.java 1 9 -> p.B" gives "5 -> p.B". The order of the rows
    // is kept.
    if (n == name) out.push_back(type + " -> " + row.substr(row.rfind("-> ") + 3));
  }
  return out;
}

struct GraphRun {
  // The comma expression makes the library ready and empties the message history before the run's
  // constructor is entered; its value is the file list. Without the clearing, messages from
  // earlier tests would be counted by tests that look at the history.
  explicit GraphRun(const Files& files, const std::vector<std::string>& lines = {})
      : run((qa_java_test::InitLibrary(), AuditHistory_Clear(), files),
            {"inheritance_graph", "use_graph"}, "*.java", -1, {}, lines) {}
  ContextRun run;
};

TEST(ClassGraph, UseCases) {
  GraphRun g(Files{{"p/A.java",
                    "package p;\n"
                    "import java.util.*;\n"
                    "import org.acme.*;\n"
                    "public class A {\n"
                    "  A next;\n"         // no self link
                    "  List items;\n"     // java.util.List by the import list
                    "  Widget widget;\n"  // unknown: a class at the root
                    "  B b;\n"            // field and result: one link
                    "  B make() { return null; }\n"
                    "  Holder<Gen> held;\n"  // a generic type records nothing
                    "  void f() { Object Util = null; Util.go(); }\n"  // hidden by the local
                    "}\n"
                    "class Holder<T> {}\n"
                    "class Gen {}\n"
                    "class Util {}\n"
                    "class User { void g() { Util.go(); } }\n"},
                   {"p/B.java", "package p;\nclass B {}\n"}});
  std::vector<std::string> use = Named(g.run, "classes_use.graph");
  // The exact list also proves what is absent: no link to p.A itself, a single link to p.B despite
  // two mentions, and none to p.Util, whose name the local variable hides. Object is there because
  // that local is declared with it.
  EXPECT_EQ(Links(use, "p.A"), (std::vector<std::string>{"5 -> java.util.List", "5 -> Widget",
                                                         "5 -> p.B", "5 -> java.lang.Object"}));
  // List and Widget are not defined in the application, yet as link targets they get rows of their
  // own, with type 0 and no target.
  EXPECT_EQ(Links(use, "java.util.List"), (std::vector<std::string>{"0 -> -"}));
  EXPECT_EQ(Links(use, "Widget"), (std::vector<std::string>{"0 -> -"}));
  // The same call as in A.f() does give a link here, since no local variable named Util stands in
  // front of the class.
  EXPECT_EQ(Links(use, "p.User"), (std::vector<std::string>{"5 -> p.Util"}));
  // Holder and Gen are defined, so written, but nothing links to them.
  EXPECT_EQ(Links(use, "p.Holder"), (std::vector<std::string>{"5 -> -"}));
  EXPECT_EQ(Links(use, "p.Gen"), (std::vector<std::string>{"5 -> -"}));
  // The inheritance graph holds no use links.
  EXPECT_EQ(Links(Named(g.run, "classes_inheritance.graph"), "p.A"),
            (std::vector<std::string>{"5 -> -"}));
}

TEST(ClassGraph, ClassDefinedTwiceIsWrittenTwiceWithOneMessage) {
  // The name has three definitions over two modules. Each keeps its own row, the interface with
  // type 7 instead of 5, but the message about the name must appear once, not once per extra
  // definition.
  GraphRun g(Files{{"p/A.java", "package p;\nclass Dup {}\n"},
                   {"p/B.java", "package p;\nclass Dup {}\ninterface Dup {}\n"}});
  EXPECT_EQ(Links(Named(g.run, "classes_use.graph"), "p.Dup"),
            (std::vector<std::string>{"5 -> -", "5 -> -", "7 -> -"}));
  EXPECT_EQ(qa_java_test::Messages("more than once").size(), 1u);
}

TEST(ClassGraph, NamesWithQuotesStayInTheirCell) {
  GraphRun g(Files{{"q\"x/A.java", "class A {}\n"}});
  // The file is read as raw text, because parsed cells would not show whether the quote was
  // doubled.
  std::string text = mrv::test::ReadFile(g.run.Out("classes_use.graph"));
  EXPECT_NE(text.find("\"q\"\"x/A.java\""), std::string::npos) << text;
}

// Both graphs of a three-file application, ids replaced by names.
TEST(ClassGraph, GoldenGraphs) {
  // The sources lie under app/, a prefix of four characters that is cut off, so the modules are
  // called a/Shape.java and so on. The stored graphs hold names instead of ids, but the order of
  // the rows still counts.
  const std::string dir = std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/classgraph/";
  Files files;
  for (const char* f : {"app/a/Shape.java", "app/a/Circle.java", "app/b/Main.java"})
    files.push_back({std::string(f).substr(4), mrv::test::ReadFile(dir + f)});
  GraphRun g(files);
  for (const char* graph : {"classes_inheritance.graph", "classes_use.graph"}) {
    std::string got;
    for (const std::string& row : Named(g.run, graph)) got += row + "\n";
    // With the variable set, the stored file is replaced first and then compared with itself.
    if (getenv("MRV_WRITE_GOLDEN") != nullptr) mrv::test::WriteFile(dir + graph + ".golden", got);
    EXPECT_EQ(got, mrv::test::ReadFile(dir + graph + ".golden")) << graph;
  }
}

// The class-use and inheritance values of the classes table, by simple class name.
std::map<std::string, std::map<std::string, std::string>> ClassValues(const ContextRun& run) {
  // The header is read up to the DATA line to learn the column names, which stand tab-separated on
  // the line after COLUMNS. Cells are then matched to names by position.
  std::istringstream in(mrv::test::ReadFile(run.Out("classes.dat")));
  std::string line;
  std::vector<std::string> columns;
  while (std::getline(in, line) && line != "DATA")
    if (line.rfind("COLUMNS", 0) == 0) {
      std::getline(in, line);
      std::istringstream names(line);
      for (std::string n; std::getline(names, n, '\t');) columns.push_back(n);
    }
  std::map<std::string, std::map<std::string, std::string>> values;
  for (const Cells& row : run.Rows("classes.dat")) {
    std::map<std::string, std::string> v;
    for (std::size_t i = 0; i < row.size() && i < columns.size(); ++i) v[columns[i]] = row[i];
    // The key is the class column, so the run must select it. Of two classes with the same simple
    // name, the later row wins.
    values[v["class"]] = v;
  }
  return values;
}

TEST(ClassUseMetrics, ValuesFromTheResolvedModel) {
  // ClassValues needs this column to tell the rows apart; the metrics are added after it.
  std::vector<std::string> lines = {"METRIC classes class"};
  for (const char* m : {"cu_level", "cu_cdused", "cu_cused", "cu_cdusers", "cu_cusers", "in_depth",
                        "in_derived", "in_dderived", "in_inherits", "in_dinherits"})
    lines.push_back(std::string("METRIC classes ") + m + " MINMAX 0 100000");
  // Only metrics are selected: they select the graph contexts they read.
  qa_java_test::InitLibrary();
  ContextRun run({{"p/Chain.java",
                   "package p;\n"
                   "interface I {}\n"
                   "class B implements I {}\n"
                   "class A extends B {}\n"
                   "class Alone {}\n"
                   "class X { Y y; class Inner extends B {} }\n"
                   "class Y { X x; }\n"}},
                 {}, "*.java", -1, {}, lines);
  auto v = ClassValues(run);
  struct Case {
    const char* name;
    const char* metric;
    const char* value;
  };
  const Case cases[] = {
      {"A", "in_depth", "2"},     {"A", "in_inherits", "2"},   {"A", "in_dinherits", "1"},
      {"I", "in_derived", "3"},   {"I", "in_dderived", "1"},   {"B", "in_derived", "2"},
      {"Alone", "in_depth", "0"}, {"Alone", "cu_level", "0"},  {"Alone", "cu_cusers", "0"},
      {"X", "cu_cused", "1"},     {"X", "cu_cusers", "1"},     {"X", "cu_level", "1"},
      {"Y", "cu_cused", "1"},     {"Y", "cu_cdusers", "1"},    {"X", "in_depth", "0"},
      {"Inner", "in_depth", "2"}, {"Inner", "cu_cdused", "1"},
  };
  // A missing class or metric reads as an empty string, which fails the comparison with its name
  // shown.
  for (const Case& c : cases) EXPECT_EQ(v[c.name][c.metric], c.value) << c.name << " " << c.metric;
}

}  // namespace

namespace {

// The model's lookup by module and span, with the contexts run by hand as the engine runs them.
TEST(ClassModel, FindsTheInnermostClassOfItsModuleOnly) {
  qa_java_test::InitLibrary();
  qa_java_test::Scratch app, data;
  app.File("M.java", "class Outer {\n  class Inner {\n    int x;\n  }\n}\n");
  audit_EnvironmentS* env = audit_Environment;
  env->setApplication(app.path.c_str(), data.path.c_str(), "*.java", nullptr, nullptr);
  std::vector<AuditContextS*> contexts;
  for (const char* name : {"inheritance_graph", "use_graph"})
    contexts.push_back(AuditContext_FromName(name, nullptr));
  // All contexts start before the module is parsed, compute while it is still open, and end after
  // it is closed.
  for (AuditContextS* c : contexts) c->start(c);
  // Capturing keeps whatever parsing prints out of the test's output; the text is dropped.
  testing::internal::CaptureStdout();
  env->parseFile("M.java", "contents");
  testing::internal::GetCapturedStdout();
  for (AuditContextS* c : contexts) c->compute(c);
  env->endModule();
  for (AuditContextS* c : contexts) c->end(c);
  // "class Inner {...}" spans 15..46; "int x;" lies inside it.
  qa_java::ClassNode* inner = qa_java::AuditJava_FindClass("M.java", 31, 37);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->name, "Inner");
  // This span ends before Inner begins, so Outer is the innermost class around it.
  qa_java::ClassNode* outer = qa_java::AuditJava_FindClass("M.java", 0, 10);
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->name, "Outer");
  // The same offsets in another module must find nothing, which shows that the module name takes
  // part in the lookup.
  EXPECT_EQ(qa_java::AuditJava_FindClass("Other.java", 31, 37), nullptr);
  EXPECT_EQ(qa_java::AuditJava_CountLinks(nullptr, 0), 0);
  env->endApplication();
  // The application's end frees the model.
  EXPECT_EQ(qa_java::AuditJava_FindClass("M.java", 31, 37), nullptr);
}

}  // namespace
