/*
 * Follows modules through their life: setApplication, parseFile, endModule and endApplication,
 * with auditJava_contents holding the current state between the calls. Whether a module was
 * parsed, loaded from its cache or simply kept is read from what parseFile prints. Saved trees are
 * counted as files in the data folder, and syntax errors are looked up in the message history. As
 * the state is global, the tests end what they began before the next one starts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_java/qa_java.h>
#include <vmcore/exception.h>

#include "support.h"

namespace {

namespace fs = std::filesystem;
using qa_java_test::InitLibrary;
using qa_java_test::Messages;
using qa_java_test::Scratch;

void WriteList(const Scratch& app, const std::string& rows) {
  // A row is a quoted path, a tab and a state. In the tests below, state 1 has a module parsed
  // when it is first made current, and state 2 has it loaded from its cache.
  app.File("list.tab", "VQL VIEW\nCOLUMNS 2\nmodule\tstate\nstring\tinteger\nDATA\n" + rows);
}

std::vector<std::string> MethodNames() {
  // The names are copied into strings, so they can be compared after the module and its items are
  // gone.
  std::vector<std::string> names;
  const TListS& methods = auditJava_contents.functionItems;
  for (int i = 0; i < methods.count; ++i)
    names.emplace_back(AuditJava_MeasureString(methods.items[i]));
  return names;
}

// Makes the module current and gives what it printed: how it became current.
std::string MakeCurrent(const char* file, const char* mode = "module") {
  testing::internal::CaptureStdout();
  audit_Environment->parseFile(file, mode);
  // An empty result means that the module was already current and nothing was read.
  return testing::internal::GetCapturedStdout();
}

int CacheFiles(const std::string& data) {
  int count = 0;
  // Iterating over a folder that does not exist would throw, and a run without a cache has none.
  if (!fs::exists(data + "/cache")) return 0;
  for (const auto& entry : fs::directory_iterator(data + "/cache"))
    count += entry.path().extension() == ".dmp";
  return count;
}

TEST(Modules, ListedModulesAreCachedAndReloaded) {
  InitLibrary();
  Scratch app, data;
  app.File("a/X.java", "class X { int f(int a) { return a; } }\n");
  app.File("b/X.java", "class X { void g() {} void h(String s) {} }\n");
  WriteList(app, "\"a/X.java\"\t1\n\"b/X.java\"\t1\n");
  const std::string list = app.path + "/list.tab";
  audit_EnvironmentS* env = audit_Environment;
  // The filter is null here: the two files come from the list.
  env->setApplication(app.path.c_str(), data.path.c_str(), nullptr, list.c_str(), nullptr);
  ASSERT_EQ(env->applicationFiles()->count, 2);
  std::vector<std::vector<std::string>> parsed;
  for (const char* file : {"a/X.java", "b/X.java"}) {
    EXPECT_EQ(MakeCurrent(file), "Parsing: " + app.path + "/" + file + "\n");
    parsed.push_back(MethodNames());
    EXPECT_EQ(auditJava_contents.classItems.count, 1);
    env->endModule();
  }
  EXPECT_EQ(parsed[0], (std::vector<std::string>{"f(int)"}));
  EXPECT_EQ(parsed[1], (std::vector<std::string>{"g()", "h(String)"}));
  // Equal last names in two folders keep two caches.
  EXPECT_EQ(CacheFiles(data.path), 2);

  // Saved within the run, the module reloads; so does every module of a later run whose list
  // says so, with the same end.
  EXPECT_EQ(MakeCurrent("a/X.java"), "Loading information from cache: " + app.path + "/a/X.java\n");
  EXPECT_EQ(MethodNames(), parsed[0]);
  // The end line is restored along with the tree; the source has a single line.
  EXPECT_EQ(auditJava_contents.moduleEndLine, 1);
  env->endModule();
  env->endApplication();
  // The list is rewritten between two applications, since setApplication is what takes it up.
  WriteList(app, "\"a/X.java\"\t2\n\"b/X.java\"\t2\n");
  env->setApplication(app.path.c_str(), data.path.c_str(), nullptr, list.c_str(), nullptr);
  std::vector<std::vector<std::string>> loaded;
  for (const char* file : {"a/X.java", "b/X.java"}) {
    // Searching backwards from position 0 can match only there, so this tests the beginning of the
    // text.
    EXPECT_EQ(MakeCurrent(file).rfind("Loading information from cache: ", 0), 0u);
    loaded.push_back(MethodNames());
    env->endModule();
  }
  EXPECT_EQ(loaded, parsed);

  // A saved tree that is gone: the module is parsed from its source.
  fs::remove_all(data.path + "/cache");
  // The loading line is printed before the missing file is noticed, so standard output looks like
  // a normal reload. The failure shows on standard error, and the equal method names show that the
  // source was parsed after all.
  testing::internal::CaptureStderr();
  EXPECT_EQ(MakeCurrent("a/X.java"), "Loading information from cache: " + app.path + "/a/X.java\n");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Cache file open problem: "),
            std::string::npos);
  EXPECT_EQ(MethodNames(), parsed[0]);
  env->endModule();
  env->endApplication();
}

TEST(Modules, AnUnchangedCurrentModuleIsKept) {
  InitLibrary();
  Scratch app, data;
  app.File("A.java", "class A { void run() {} }\n");
  audit_EnvironmentS* env = audit_Environment;
  env->setApplication(app.path.c_str(), data.path.c_str(), "*.java", nullptr, nullptr);
  EXPECT_NE(MakeCurrent("A.java"), "");
  VTP_TreeP tree = auditJava_contents.moduleTree;
  EXPECT_EQ(MakeCurrent("A.java"), "");
  // The same pointer proves that the tree was kept and not rebuilt with equal contents.
  EXPECT_EQ(auditJava_contents.moduleTree, tree);
  const fs::path file = app.path + "/A.java";
  // The text stays the same and only the time moves. Setting it 5 seconds ahead makes the change
  // visible however coarse the file system's clock is.
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
  EXPECT_NE(MakeCurrent("A.java"), "");
  // Without a list file nothing is cached.
  env->endModule();
  EXPECT_EQ(CacheFiles(data.path), 0);
  EXPECT_EQ(auditJava_contents.moduleName, nullptr);
  EXPECT_EQ(auditJava_contents.moduleTree, nullptr);
  EXPECT_EQ(auditJava_contents.functionItems.count, 0);
  env->endApplication();
}

TEST(Modules, SyntaxErrorsStopAtTheLimitInEveryPass) {
  InitLibrary();
  Scratch app, data;
  std::string text = "class Bad {\n";
  // One error for each of 30 methods, more than the limit: 24 are reported, then one message says
  // there are too many, and the rest stay silent.
  for (int i = 0; i < 30; ++i) text += "  void f" + std::to_string(i) + "() { int x = ; }\n";
  text += "}\n";
  app.File("Bad.java", text);
  app.File("Good.java", "class Good { void f() { int x = ; } }\n");
  WriteList(app, "\"Bad.java\"\t1\n\"Good.java\"\t1\n");
  const std::string list = app.path + "/list.tab";
  audit_EnvironmentS* env = audit_Environment;
  // Without a list file the module pass parses again; with one, it loads the tree the contexts'
  // pass saved, and the errors that pass met are reported then.
  for (const char* listFile : {static_cast<const char*>(nullptr), list.c_str()}) {
    for (bool contexts : {false, true}) {
      env->setApplication(app.path.c_str(), data.path.c_str(), "*.java", listFile, nullptr);
      // The history outlives an application, so it is cleared to count the messages of this round
      // alone.
      AuditHistory_Clear();
      if (contexts) {
        MakeCurrent("Bad.java", "contents");
        env->endModule();
        // The contexts' pass reports no syntax error itself; they appear once, with the module
        // pass.
        EXPECT_TRUE(Messages(": syntax error").empty());
      }
      MakeCurrent("Bad.java");
      env->endModule();
      const std::string where =
          std::string(listFile != nullptr ? "list" : "filter") + (contexts ? " with contexts" : "");
      EXPECT_EQ(Messages(": syntax error").size(), 24u) << where;
      EXPECT_EQ(Messages("too many syntax errors").size(), 1u) << where;
      // The next module counts from 0 again.
      AuditHistory_Clear();
      MakeCurrent("Good.java");
      env->endModule();
      EXPECT_EQ(Messages("Good.java:1:").size(), 1u) << where;
      env->endApplication();
      // Removed so that the next round cannot load a tree saved by this one. Where nothing was
      // cached this does nothing.
      fs::remove_all(data.path + "/cache");
    }
  }
}

TEST(Modules, AMissingFileIsReportedAndRaised) {
  InitLibrary();
  Scratch app, data;
  audit_EnvironmentS* env = audit_Environment;
  env->setApplication(app.path.c_str(), data.path.c_str(), "*.java", nullptr, nullptr);
  AuditHistory_Clear();
  // Exception_Protect gives false when its body raised, and the empty second function lets the
  // test go on.
  bool raised = !Exception_Protect([&] { env->parseFile("Gone.java", "module"); }, [] {});
  EXPECT_TRUE(raised);
  EXPECT_EQ(Messages("Gone.java").size(), 1u);
  // The failed call leaves no module current, so the application is ended without endModule.
  EXPECT_EQ(auditJava_contents.moduleName, nullptr);
  env->endApplication();
}

TEST(Levels, ApplicationItemOnlyWithTheLastModule) {
  InitLibrary();
  Scratch app, data;
  app.File("A.java", "class A {}\n");
  app.File("B.java", "interface B { void f(); }\n");
  audit_EnvironmentS* env = audit_Environment;
  env->setApplication(app.path.c_str(), data.path.c_str(), "*.java", nullptr, nullptr);
  ASSERT_EQ(env->applicationFiles()->count, 2);
  EXPECT_STREQ(auditJava_contents.lastFile, "B.java");
  struct Case {
    const char* file;
    int applicationItems;
  } cases[] = {{"A.java", 0}, {"B.java", 1}};
  for (const Case& c : cases) {
    MakeCurrent(c.file);
    // Level 3 stays empty while A.java is current and gets its one item with B.java, the last
    // file, so the application is measured once and not with every module.
    EXPECT_EQ(env->levelItems(3)->count, c.applicationItems) << c.file;
    EXPECT_EQ(env->levelItems(0)->count, 1) << c.file;
    EXPECT_EQ(env->levelItems(1)->count, 1) << c.file;
    // A level outside 0 to 3 gives no list at all, so a caller must test the pointer before
    // reading its count.
    EXPECT_EQ(env->levelItems(4), nullptr);
    env->endModule();
  }
  env->endApplication();
  EXPECT_EQ(auditJava_contents.applicationFiles.count, 0);
  EXPECT_EQ(auditJava_contents.lastFile, nullptr);
}

}  // namespace
