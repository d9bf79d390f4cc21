/*
 * Takes Ada modules through the audit environment and checks what is current at each step. A test
 * sets an application over a scratch folder, makes modules current with parseFile, looks at the
 * shared auditAda_contents, then ends the module and the application. Files come from a list file,
 * which also brings caching, or from a name pattern, which does not. The other tests cover syntax
 * errors, the items of each level and the values of the identification metrics.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_ada/qa_ada.h>
#include <vmcore/exception.h>

#include "support.h"

namespace {

namespace fs = std::filesystem;
using qa_ada_test::InitLibrary;
using qa_ada_test::Messages;
using qa_ada_test::Scratch;

// Several tests rest on the exact layout: three units in the order U, INNER, LATER, seven lines
// with a final line break, and Inner's text at fixed offsets. Changing a blank here changes the
// numbers expected below.
const char* const kBody =
    "package body U is\n"
    "   procedure Inner is\n"
    "   begin\n"
    "      null;\n"
    "   end Inner;\n"
    "   procedure Later is separate;\n"
    "end U;\n";

// Each row needs the three columns of the header, parted by tabs, with its own line break: a
// quoted module, a bare integer state and a quoted cache name.
void WriteList(const Scratch& app, const std::string& rows) {
  app.File("list.tab",
           "VQL VIEW\nCOLUMNS 3\nmodule\tstate\tcache\nstring\tinteger\tstring\nDATA\n" + rows);
}

// Copies the strings, so the result can still be compared after endModule has cleared the lists.
std::vector<std::string> Names(const TListS& items) {
  std::vector<std::string> names;
  for (int i = 0; i < items.count; ++i) names.emplace_back(AuditAda_MeasureString(items.items[i]));
  return names;
}

// Makes the module current and gives what it printed: how it became current.
std::string MakeCurrent(const char* file) {
  // Capturing starts just before the parse, so an empty result means that parseFile itself printed
  // nothing, which is how a kept module shows.
  testing::internal::CaptureStdout();
  audit_Environment->parseFile(file, "module");
  return testing::internal::GetCapturedStdout();
}

std::vector<std::string> CacheFiles(const std::string& data) {
  std::vector<std::string> files;
  // The iterator would throw on a folder that does not exist; no folder counts as no cache files.
  if (!fs::exists(data + "/cache")) return files;
  for (const auto& entry : fs::directory_iterator(data + "/cache"))
    files.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order. Sorted, a name stands before a longer one that begins
  // with it, as "named.adt_ada" before "named.adt_ada.dmp", so tests can index the result.
  std::sort(files.begin(), files.end());
  return files;
}

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Modules, ListedModulesAreCachedOnceAndReloaded) {
  InitLibrary();
  Scratch app, data;
  app.File("a/u.adb", kBody);
  app.File("b/u.adb", "procedure U is\nbegin\n   null;\nend U;");
  WriteList(app, "\"a/u.adb\"\t1\t\"\"\n\"b/u.adb\"\t1\t\"\"\n");
  const std::string list = app.path + "/list.tab";
  const char* arguments[] = {"qa_ada_scan", "-adt"};
  // The first argument is the name looked for below in the dependency file, so the command is set
  // before any module is cached.
  AuditAda_SetCommand(2, arguments, nullptr);
  audit_EnvironmentS* env = audit_Environment;
  // The files come from the list in the fourth argument here, with no pattern in the third; tests
  // without a cache do it the other way round.
  env->setApplication(app.path.c_str(), data.path.c_str(), nullptr, list.c_str(), nullptr);
  ASSERT_EQ(env->applicationFiles()->count, 2);
  std::vector<std::vector<std::string>> parsed;
  for (const char* file : {"a/u.adb", "b/u.adb"}) {
    EXPECT_EQ(MakeCurrent(file), "Parsing: " + app.path + "/" + file + "\n");
    parsed.push_back(Names(auditAda_contents.functionItems));
    env->endModule();
  }
  EXPECT_EQ(parsed[0], (std::vector<std::string>{"U", "INNER", "LATER"}));
  EXPECT_EQ(parsed[1], (std::vector<std::string>{"U"}));
  // Equal last names in two folders keep two caches, each a tree and its dependency file.
  const std::vector<std::string> cache = CacheFiles(data.path);
  ASSERT_EQ(cache.size(), 4u);
  // The first file of the sorted pair is the dependency file, and it names the second.
  const std::string depends = Read(data.path + "/cache/" + cache[0]);
  EXPECT_NE(depends.find(cache[1]), std::string::npos) << depends;
  EXPECT_NE(depends.find("qa_ada_scan"), std::string::npos) << depends;

  // Saved within the run, the module reloads with the same units and end.
  EXPECT_EQ(MakeCurrent("a/u.adb"), "Loading information from cache: " + app.path + "/a/u.adb\n");
  EXPECT_EQ(Names(auditAda_contents.functionItems), parsed[0]);
  EXPECT_EQ(auditAda_contents.moduleEndLine, 7);
  env->endModule();
  EXPECT_EQ(CacheFiles(data.path).size(), 4u);

  // A saved tree that is gone: the module is parsed from its source, and saved again.
  fs::remove_all(data.path + "/cache");
  testing::internal::CaptureStderr();
  // The loading line is printed before the file is opened, so it appears although the cache is
  // gone. The failure then shows on stderr, and the parse follows.
  EXPECT_EQ(MakeCurrent("a/u.adb"), "Loading information from cache: " + app.path + "/a/u.adb\n");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Cache file open problem: "),
            std::string::npos);
  EXPECT_EQ(Names(auditAda_contents.functionItems), parsed[0]);
  env->endModule();
  // Only a/u.adb was made current since the folder was removed, so two files are back, not four.
  EXPECT_EQ(CacheFiles(data.path).size(), 2u);
  env->endApplication();
}

// The name in the third column replaces a made-up one: "named" becomes "named.adt_ada" and
// "named.adt_ada.dmp".
TEST(Modules, AListedCacheNameServesBothFiles) {
  InitLibrary();
  Scratch app, data;
  app.File("u.adb", kBody);
  WriteList(app, "\"u.adb\"\t1\t\"named\"\n");
  const std::string list = app.path + "/list.tab";
  audit_EnvironmentS* env = audit_Environment;
  env->setApplication(app.path.c_str(), data.path.c_str(), nullptr, list.c_str(), nullptr);
  MakeCurrent("u.adb");
  env->endModule();
  EXPECT_EQ(CacheFiles(data.path),
            (std::vector<std::string>{"named.adt_ada", "named.adt_ada.dmp"}));
  env->endApplication();
}

TEST(Modules, AnUnchangedCurrentModuleIsKept) {
  InitLibrary();
  Scratch app, data;
  app.File("a.adb", kBody);
  audit_EnvironmentS* env = audit_Environment;
  env->setApplication(app.path.c_str(), data.path.c_str(), "*.adb", nullptr, nullptr);
  EXPECT_NE(MakeCurrent("a.adb"), "");
  VTP_TreeP tree = auditAda_contents.moduleTree;
  EXPECT_EQ(MakeCurrent("a.adb"), "");
  // The same pointer, and not just an equal tree, shows that nothing was parsed again.
  EXPECT_EQ(auditAda_contents.moduleTree, tree);
  // The last line ends with a line break: the module ends on it.
  EXPECT_EQ(auditAda_contents.moduleEndLine, 7);
  // The bodies (a separate one's stub too), each once however often they are asked for.
  const std::vector<std::string> bodies{"U", "INNER", "LATER"};
  EXPECT_EQ(Names(*env->currentItems()), bodies);
  EXPECT_EQ(Names(*env->currentItems()), bodies);
  const fs::path file = app.path + "/a.adb";
  // Only the time changes, not the text, so the new parse must come from the time stamp. Five
  // seconds is more than a file system with whole-second times could lose.
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
  EXPECT_NE(MakeCurrent("a.adb"), "");
  // Without a list file nothing is cached.
  env->endModule();
  EXPECT_TRUE(CacheFiles(data.path).empty());
  EXPECT_EQ(auditAda_contents.moduleName, nullptr);
  EXPECT_EQ(auditAda_contents.moduleTree, nullptr);
  EXPECT_EQ(auditAda_contents.functionItems.count, 0);
  EXPECT_EQ(auditAda_contents.bodyItems.count, 0);
  env->endApplication();
}

TEST(Modules, ASyntaxErrorIsShownWithItsPlaceAndRaised) {
  InitLibrary();
  Scratch app, data;
  app.File("bad.adb", "procedure Bad is\nbegin\n   X := ;\nend Bad;\n");
  audit_EnvironmentS* env = audit_Environment;
  env->setApplication(app.path.c_str(), data.path.c_str(), "*.adb", nullptr, nullptr);
  AuditHistory_Clear();
  // Exception_Protect gives false when its body raised, hence the negation. The fault is in the
  // third line, "X := ;", so the message is looked for under "bad.adb:3:".
  bool raised = !Exception_Protect([&] { env->parseFile("bad.adb", "module"); }, [] {});
  EXPECT_TRUE(raised);
  EXPECT_EQ(Messages("bad.adb:3:").size(), 1u);
  // A failed parse leaves no current module behind, so the next parseFile can follow without an
  // endModule.
  EXPECT_EQ(auditAda_contents.moduleName, nullptr);
  EXPECT_EQ(auditAda_contents.moduleItems.count, 0);
  AuditHistory_Clear();
  raised = !Exception_Protect([&] { env->parseFile("gone.adb", "module"); }, [] {});
  EXPECT_TRUE(raised);
  EXPECT_EQ(Messages("gone.adb").size(), 1u);
  env->endApplication();
}

// The contexts' pass and the module pass each make the module current: its error is shown once
// per application, and raised each time.
TEST(Modules, ASyntaxErrorIsShownOncePerApplication) {
  InitLibrary();
  Scratch app, data;
  app.File("bad.adb", "procedure Bad is\nbegin\n   X := ;\nend Bad;\n");
  audit_EnvironmentS* env = audit_Environment;
  for (int application = 0; application < 2; ++application) {
    env->setApplication(app.path.c_str(), data.path.c_str(), "*.adb", nullptr, nullptr);
    // Cleared in each round, so the count of one covers both modes of this application. The second
    // round shows that a new application reports the error again.
    AuditHistory_Clear();
    testing::internal::CaptureStdout();
    for (const char* mode : {"contents", "module"})
      EXPECT_FALSE(Exception_Protect([&] { env->parseFile("bad.adb", mode); }, [] {})) << mode;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Messages("bad.adb:3:").size(), 1u) << application;
    env->endApplication();
  }
}

// Level 0 is the module, 1 its units and 2 the application; level 3 does not exist and gives null.
// The application's item comes only with b.ads, the last file. The units are U, INNER and LATER in
// a.adb, B and P in b.ads.
TEST(Levels, ApplicationItemOnlyWithTheLastModule) {
  InitLibrary();
  Scratch app, data;
  app.File("a.adb", kBody);
  app.File("b.ads", "package B is\n   procedure P;\nend B;\n");
  audit_EnvironmentS* env = audit_Environment;
  env->setApplication(app.path.c_str(), data.path.c_str(), "*.ad?", nullptr, nullptr);
  ASSERT_EQ(env->applicationFiles()->count, 2);
  EXPECT_STREQ(auditAda_contents.lastFile, "b.ads");
  struct Case {
    const char* file;
    int applicationItems;
    int units;
  } cases[] = {{"a.adb", 0, 3}, {"b.ads", 1, 2}};
  for (const Case& c : cases) {
    MakeCurrent(c.file);
    EXPECT_EQ(env->levelItems(2)->count, c.applicationItems) << c.file;
    EXPECT_EQ(env->levelItems(0)->count, 1) << c.file;
    EXPECT_EQ(env->levelItems(1)->count, c.units) << c.file;
    EXPECT_EQ(env->levelItems(3), nullptr);
    env->endModule();
  }
  env->endApplication();
  EXPECT_EQ(auditAda_contents.applicationFiles.count, 0);
  EXPECT_EQ(auditAda_contents.lastFile, nullptr);
}

// Only for metrics whose word holds the address of a text; a number such as "line" gives must not
// be passed.
std::string Text(Audit_Word word) { return reinterpret_cast<const char*>(word); }

TEST(Identification, ValuesOfTheModuleAndItsUnits) {
  InitLibrary();
  Scratch app, data;
  app.File("a.adb", kBody);
  audit_EnvironmentS* env = audit_Environment;
  env->setApplication(app.path.c_str(), data.path.c_str(), "*.adb", nullptr, nullptr);
  MakeCurrent("a.adb");
  auto metric = [](int level, const char* name) {
    AuditMetricS* m = AuditMetric_FromName(level, name, nullptr);
    EXPECT_NE(m, nullptr) << name;
    return m;
  };
  void* root = env->levelItems(0)->items[0];
  void* inner = env->levelItems(1)->items[1];
  AuditMetricS* module0 = metric(0, "module");
  AuditMetricS* module1 = metric(1, "module");
  // The level is part of a metric's key: "module" exists once for modules and once for units, as
  // two records.
  ASSERT_NE(module0, module1);
  EXPECT_EQ(Text(module0->value(module0, root)), "a.adb");
  EXPECT_EQ(Text(module1->value(module1, inner)), "a.adb");
  EXPECT_FALSE(Text(metric(0, "mtime")->value(metric(0, "mtime"), root)).empty());
  // A nested unit is named by itself alone.
  AuditMetricS* function = metric(1, "function");
  EXPECT_EQ(Text(function->value(function, inner)), "INNER");
  AuditMetricS* type = metric(1, "type");
  EXPECT_EQ(Text(type->value(type, inner)), "proc_body");
  struct Place {
    const char* name;
    Audit_Word value;
  } places[] = {{"line", 2}, {"start", 21}, {"stop", 74}};
  for (const Place& p : places) {
    AuditMetricS* m = metric(1, p.name);
    EXPECT_EQ(m->value(m, inner), p.value) << p.name;
    // A node without coordinates lies at 0.
    EXPECT_EQ(m->value(m, nullptr), 0) << p.name;
    EXPECT_EQ(m->checkBounds(m, inner), 1) << p.name;
  }
  env->endModule();
  env->endApplication();
}

}  // namespace
