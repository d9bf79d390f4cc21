#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_java/qa_java.h>
#include <vmcore/msg.h>

#include "ctrl_internal.h"
#include "mrv_test/support.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;
using qa_java_test::InitLibrary;
using qa_java_test::Scratch;

const fs::path kGoldens = fs::path(MRV_TEST_SOURCE_DIR) / "tests" / "data" / "ctrl";

AuditMetricS* Metric(const char* name) { return AuditMetric_FromName(2, name, nullptr); }

// An application set for a test; the option and the module end with it.
struct Analysis {
  explicit Analysis(const std::string& app, const char* list = nullptr) : app(app) {
    InitLibrary();
    audit_Environment->setApplication(app.c_str(), data.path.c_str(), "*.java", list, nullptr);
  }
  ~Analysis() {
    auditJava_contents.ctrlEnabled = 0;
    audit_Environment->endModule();
    audit_Environment->endApplication();
  }
  Analysis(const Analysis&) = delete;
  Analysis& operator=(const Analysis&) = delete;
  std::string Written(const std::string& name) const {
    return mrv::test::ReadFile(fs::path(data.path) / name);
  }
  std::string app;
  Scratch data;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every line but the run's DATE and APPLICATION lines, which are checked against the run.
void ExpectGolden(const std::string& written, const std::string& module, const Analysis& run) {
  std::vector<std::string> got = Lines(written);
  std::vector<std::string> want = Lines(mrv::test::ReadFile(kGoldens / (module + ".java.cgr")));
  ASSERT_EQ(got.size(), want.size()) << written;
  struct stat source {};
  ASSERT_EQ(stat((fs::path(run.app) / (module + ".java")).c_str(), &source), 0);
  EXPECT_EQ(got[1], std::string("DATE string \"") + Audit_TimeString(source.st_mtime) + "\"");
  EXPECT_EQ(got[2], "APPLICATION string \"" + run.app + "\"");
  for (std::size_t i = 3; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << module << ":" << i + 1;
  EXPECT_EQ(written.back(), '\n');
}

TEST(ControlGraphFile, GoldenFilesWhicheverCallerBuildsFirst) {
  const char* const modules[] = {"Empty", "Steps",    "Repeat", "Kinds",
                                 "Check", "AllKinds", "Broken"};
  // With the option set, the file comes from the first build of the module, whoever asks.
  const char* const callers[] = {"ct_nest", "ct_degree", "buildCtrl"};
  for (const char* module : modules)
    for (const char* caller : callers) {
      Analysis run(kGoldens.string());
      audit_Environment->parseFile((std::string(module) + ".java").c_str(), "module");
      auditJava_contents.ctrlEnabled = 1;
      if (std::string(caller) == "buildCtrl") {
        EXPECT_EQ(audit_Environment->buildCtrl(), 0);
      } else {
        Metric(caller)->compute(Metric(caller));
        Metric("ct_cyclo")->compute(Metric("ct_cyclo"));  // a second caller writes nothing new
      }
      const fs::path path = fs::path(run.data.path) / (std::string(module) + ".java.cgr");
      ASSERT_TRUE(fs::exists(path)) << module << " " << caller;
      ExpectGolden(mrv::test::ReadFile(path), module, run);
      for (const auto& entry : fs::directory_iterator(run.data.path))  // no temporary beside
        EXPECT_EQ(entry.path().filename(), path.filename());
    }
}

// A double quote in a function's name would end its text early for a reader.
TEST(ControlGraphFile, FunctionNamesAreQuoted) {
  Analysis run(kGoldens.string());
  audit_Environment->parseFile("Quoted.java", "module");
  qa_java::CtrlSetModes(true, true);
  qa_java::CtrlBuildModule();
  ASSERT_EQ(qa_java::CtrlMethodCount(), 1);
  AuditCtrlGraphP graph = qa_java::CtrlMethodAt(0)->graph;
  Audit_StrFree(graph->name);
  graph->name = Audit_StrDup("say \"hi\"()");
  AuditJava_WriteCtrlFile();
  ExpectGolden(run.Written("Quoted.java.cgr"), "Quoted", run);
}

// Without the option the metrics build their graphs and write nothing.
TEST(ControlGraphFile, NoFileWithoutTheOption) {
  Analysis run(kGoldens.string());
  audit_Environment->parseFile("Steps.java", "module");
  Metric("ct_nest")->compute(Metric("ct_nest"));
  EXPECT_EQ(Metric("ct_node")->value(Metric("ct_node"), auditJava_contents.functionItems.items[0]),
            3);
  EXPECT_TRUE(fs::is_empty(run.data.path));
}

TEST(ControlGraphFile, UnwritableFileIsReported) {
  Scratch app;
  app.File("M.java", "class M { void f() {} }\n");
  Analysis run(app.path);
  fs::create_directory(fs::path(run.data.path) / "M.java.cgr");  // in the file's way
  audit_Environment->parseFile("M.java", "module");
  AuditHistory_Clear();
  auditJava_contents.ctrlEnabled = 1;
  Metric("ct_nest")->compute(Metric("ct_nest"));
  std::vector<std::string> messages = qa_java_test::Messages("M.java.cgr");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("cannot open the file"), std::string::npos) << messages[0];
  // The metrics are there all the same, and nothing is left beside.
  EXPECT_EQ(Metric("ct_node")->value(Metric("ct_node"), auditJava_contents.functionItems.items[0]),
            2);
  EXPECT_EQ(std::distance(fs::directory_iterator(run.data.path), fs::directory_iterator()), 1);
}

using qa_c_test::Shown;

TEST(ControlGraphFile, BatchWritesOneFilePerModule) {
  InitLibrary();
  Scratch app, data;
  app.File("a/X.java", "class X { void f() {} }\n");
  app.File("b/X.java", "class X { void g() { a(); } }\n");
  app.File("c/X.java", "class X { void h() {} }\n");
  app.File("files.tab",
           "VQL VIEW\nCOLUMNS 2\nmodule\tstate\nstring\tinteger\nDATA\n"
           "\"a/X.java\"\t1\n\"gone/Z.java\"\t1\n\"b/X.java\"\t1\n\"c/X.java\"\t1\n");
  const std::string list = app.path + "/files.tab";
  Shown shown;
  testing::internal::CaptureStdout();
  AuditJava_Ctrl(app.path.c_str(), data.path.c_str(), nullptr, list.c_str());
  testing::internal::GetCapturedStdout();
  // Equal last names are numbered in the order of the files.
  auto written = [&](const char* name) { return mrv::test::ReadFile(fs::path(data.path) / name); };
  EXPECT_NE(written("X.java.cgr").find("FUNCTION \"f()\""), std::string::npos);
  EXPECT_NE(written("X.java1.cgr").find("FUNCTION \"g()\""), std::string::npos);
  EXPECT_NE(written("X.java2.cgr").find("FUNCTION \"h()\""), std::string::npos);
  // Written in line mode with decision numbers, as the metrics' option writes them.
  EXPECT_NE(
      written("X.java1.cgr").find("\n1 ENTRY 0 \"\" 1\n2 STMT 1 \"\" 1\n3 EXIT 0 \"g()\" 1\n"),
      std::string::npos)
      << written("X.java1.cgr");
  EXPECT_FALSE(fs::exists(fs::path(data.path) / "Z.java.cgr"));
  EXPECT_FALSE(fs::exists(fs::path(data.path) / "audit.lck"));
  // A file that cannot be read is named, and the files after it are still written.
  EXPECT_NE(shown.text.find(app.path + "/gone/Z.java: cannot be parsed"), std::string::npos)
      << shown.text;
  audit_Environment->endApplication();

  struct Refusal {
    std::string app, data;
  } refusals[] = {
      {app.path + "/none", data.path},
      {app.path, data.path + "/none"},
      {app.path, app.path + "/files.tab"},  // a file
  };
  for (const Refusal& r : refusals) {
    shown.text.clear();
    AuditJava_Ctrl(r.app.c_str(), r.data.c_str(), "*.java", nullptr);
    EXPECT_FALSE(shown.text.empty()) << r.app << " " << r.data;
  }
}

}  // namespace
