#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <numeric>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <vql/vql.h>

#include "engine_internal.h"
#include "fake_library.h"
#include "mrv_test/support.h"
#include "vql/view_table.h"

namespace {

using plat::audit::ReadViewTable;
using plat::audit::ViewTable;
namespace fs = std::filesystem;

using mrv::test::ReadFile;

// A second standard "nobar" whose check fills its violations with check, selected beside nofoo.
void SelectNobarToo(AuditStandardS* nobar, fake::ScratchDir& data, void (*check)(AuditStandardS*)) {
  AuditStandard_Declare(
      nobar, "nobar", [](AuditStandardS* r) { return r->name; },
      [](AuditStandardS*, TListS*, int) { return 0; }, check,
      [](AuditStandardS* r) { r->violations.count = 0; }, nullptr, nullptr);
  std::string both = data.File("both.cfg", "STANDARD nofoo\nSTANDARD nobar\n");
  ASSERT_EQ(Audit_LoadMetrics(both.c_str(), 1), 0);
}

// Everything selected through a selection file, over an application of two files.
class AnalyzeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.File("a.c", "int a;\n");
    app_.File("b.c", "int b;\n");
    app_.File("notes.txt", "not a module\n");
    selection_ = data_.File("select.cfg",
                            "# everything\n"
                            "CONTEXT ctx\n"
                            "METRIC module lines MINMAX 0 3\n"
                            "METRIC application total\n"
                            "STANDARD nofoo\n");
    ASSERT_EQ(Audit_LoadMetrics(selection_.c_str(), 1), 0);
  }

  ViewTable Table(const std::string& name) {
    ViewTable table;
    std::string error;
    EXPECT_TRUE(ReadViewTable(data_.path + "/out/" + name, &table, &error)) << error;
    EXPECT_EQ(ReadFile(data_.path + "/out/" + name).rfind("VQL VIEW\n", 0), 0u) << name;
    return table;
  }

  fake::ScratchDir app_, data_;
  fake::Library lib_;
  std::string selection_;
};

TEST_F(AnalyzeTest, ContextsRunOverTheApplicationBeforeMetricsAndTheApplicationLevelAtTheEnd) {
  std::string out = data_.path + "/out";
  ASSERT_EQ(Audit_Analyze(app_.path.c_str(), out.c_str(), nullptr, "*.c", nullptr, "cfg1", 0), 0);
  const std::vector<std::string> golden = {
      "setApplication",
      "applicationFiles",
      "ctx start",
      "parse a.c contents",
      "ctx compute a.c",
      "end a.c",
      "parse b.c contents",
      "ctx compute b.c",
      "end b.c",
      "ctx end",
      "parse a.c module",
      "compute lines a.c",
      "compute total a.c",
      "check nofoo a.c",
      "value lines a.c",
      "end a.c",
      "parse b.c module",
      "compute lines b.c",
      "compute total b.c",
      "check nofoo b.c",
      "value lines b.c",
      "value total b.c",
      "end b.c",
      "endApplication",
  };
  EXPECT_EQ(lib_.trace, golden);
}

TEST_F(AnalyzeTest, EveryTableIsAViewTableWhoseRowsReadBack) {
  std::string out = data_.path + "/out";
  ASSERT_EQ(Audit_Analyze(app_.path.c_str(), out.c_str(), nullptr, "*.c", nullptr, "cfg1", 0), 0);

  ViewTable module = Table("module.dat");
  EXPECT_EQ(module.application, app_.path);
  EXPECT_EQ(module.config, "cfg1");
  ASSERT_EQ(module.columns.size(), 1u);
  EXPECT_EQ(module.columns[0].name, "lines");
  EXPECT_EQ(module.columns[0].type, "integer");
  ASSERT_EQ(module.rows.size(), 2u);
  EXPECT_EQ(module.rows[0][0].text, "3");

  ViewTable application = Table("application.dat");
  ASSERT_EQ(application.rows.size(), 1u);
  EXPECT_EQ(application.columns[0].name, "total");
  EXPECT_EQ(application.rows[0][0].text, "2.5");

  // "a.c" and "b.c" are 3 long: within [0, 3]; nothing is out of bounds.
  EXPECT_TRUE(Table("metrics.chk").rows.empty());

  ViewTable standards = Table("standards.chk");
  std::vector<std::string> names;
  for (const auto& c : standards.columns) names.push_back(c.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"module", "start", "stop", "line", "rule", "violation"}));
  ASSERT_EQ(standards.rows.size(), 2u);
  EXPECT_EQ(standards.rows[0][0].text, app_.path + "/a.c");
  EXPECT_EQ(standards.rows[0][1].text, "3");
  EXPECT_EQ(standards.rows[0][2].text, "9");
  EXPECT_EQ(standards.rows[0][3].text, "2");
  EXPECT_EQ(standards.rows[0][4].text, "nofoo");
  // The rule's own state row, its text with a double quote that reads back whole.
  EXPECT_EQ(standards.rows[1][0].text, "");
  EXPECT_EQ(standards.rows[1][3].text, "-1");
  EXPECT_EQ(standards.rows[1][5].text, "no \"foo\" here");

  ViewTable modules = Table("morvane.tab");
  ASSERT_EQ(modules.columns.size(), 4u);
  EXPECT_EQ(modules.columns[3].name, "module_id");
  ASSERT_EQ(modules.rows.size(), 2u);
  EXPECT_EQ(modules.rows[1][0].text, app_.path + "/b.c");
  EXPECT_EQ(modules.rows[1][3].text, "2");

  EXPECT_FALSE(fs::exists(out + "/functions.dat"));  // no function metric selected
  EXPECT_TRUE(fs::exists(out + "/audit.log"));
}

// A violation row names the module its position gives (joined to the application directory
// unless absolute), or the module being analysed when the position names none, however the
// modules follow one another.
TEST_F(AnalyzeTest, ViolationsNameTheModuleTheirPositionGives) {
  lib_.placed = {{10, "inc/a.h"},  {11, ""},        {12, "inc/a.h"},
                 {13, "/abs/x.h"}, {14, "inc/b.h"}, {15, ""}};
  std::string header = "inc/u.h", none, text = "user";
  lib_.userFound = {{header.data(), 30, 31, 5, text.data()},
                    {nullptr, 32, 33, 5, text.data()},
                    {none.data(), 34, 35, 5, text.data()}};
  std::string out = data_.path + "/out";
  ASSERT_EQ(Audit_Analyze(app_.path.c_str(), out.c_str(), nullptr, "*.c", nullptr, nullptr, 0), 0);
  const std::string a = app_.path + "/";
  const std::vector<std::pair<std::string, std::string>> golden = {
      {a + "a.c", "3"},      {a + "inc/a.h", "10"}, {a + "a.c", "11"},     {a + "inc/a.h", "12"},
      {"/abs/x.h", "13"},    {a + "inc/b.h", "14"}, {a + "a.c", "15"},     {a + "inc/u.h", "30"},
      {a + "a.c", "32"},     {a + "a.c", "34"},     {a + "inc/a.h", "10"}, {a + "b.c", "11"},
      {a + "inc/a.h", "12"}, {"/abs/x.h", "13"},    {a + "inc/b.h", "14"}, {a + "b.c", "15"},
      {a + "inc/u.h", "30"}, {a + "b.c", "32"},     {a + "b.c", "34"},     {"", "0"},
  };
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& row : Table("standards.chk").rows) rows.emplace_back(row[0].text, row[1].text);
  EXPECT_EQ(rows, golden);
}

// An item that two rules report has the same place and name in both rows; a name that fails is
// asked again at each report, so that each failure is in the history as before.
TEST_F(AnalyzeTest, AnItemTwoRulesReportIsPlacedAlikeInBoth) {
  lib_.placed = {{10, "inc/a.h"}, {11, ""}, {12, ""}};
  static int* failing = nullptr;
  failing = &lib_.placed[2].first;
  lib_.env.measureString = [](void* item) -> const char* {
    static std::string name;
    if (item == failing) _Exception_Raise(&EX_ANY, nullptr);
    name = "item " + std::to_string(*static_cast<int*>(item));
    return name.c_str();
  };
  AuditStandardS second = {};
  ASSERT_NO_FATAL_FAILURE(SelectNobarToo(&second, data_, [](AuditStandardS* r) {
    fake::Library& lib = fake::Library::L();
    r->violations.count = 0;
    for (auto it = lib.placed.rbegin(); it != lib.placed.rend(); ++it)
      TList_Append(&r->violations, &it->first);
  }));
  std::string out = data_.path + "/out";
  ASSERT_EQ(Audit_Analyze(app_.path.c_str(), out.c_str(), nullptr, "*.c", nullptr, nullptr, 0), 0);
  TList_Destroy(&second.violations);

  // Per rule, module by module: (module, start, stop, line, name) of each row.
  std::map<std::string, std::vector<std::vector<std::string>>> byRule;
  for (const auto& row : Table("standards.chk").rows)
    if (row[3].text != "-1" && row[3].text != "-2")
      byRule[row[4].text].push_back(
          {row[0].text, row[1].text, row[2].text, row[3].text, row[5].text});
  const std::vector<std::vector<std::string>>& foo = byRule["nofoo"];
  const std::vector<std::vector<std::string>>& bar = byRule["nobar"];
  // nofoo: a.c's tree item and the three placed items, then the three in b.c; nobar reports
  // the placed items in reverse.
  ASSERT_EQ(foo.size(), 7u);
  ASSERT_EQ(bar.size(), 6u);
  const std::string a = app_.path + "/";
  EXPECT_EQ(foo[1], (std::vector<std::string>{a + "inc/a.h", "10", "11", "2", "item 10"}));
  EXPECT_EQ(foo[3], (std::vector<std::string>{a + "a.c", "12", "13", "2", ""}));
  for (std::size_t module = 0; module < 2; ++module)
    for (std::size_t k = 0; k < 3; ++k)
      EXPECT_EQ(bar[3 * module + 2 - k], foo[module == 0 ? 1 + k : 4 + k]) << module << " " << k;
  std::string history = ReadFile(out + "/audit.log");
  std::size_t failures = 0;
  for (std::size_t at = history.find("measureString: exception"); at != std::string::npos;
       at = history.find("measureString: exception", at + 1))
    ++failures;
  EXPECT_EQ(failures, 4u);
}

// The violation rows of a large table are written on a worker thread while the last module ends
// (and frees what the rule found): the table is the one written on this thread alone, its rows
// in order, texts quoted, the rule's state row last.
TEST_F(AnalyzeTest, ViolationRowsWrittenBesideTheLastModulesEndAreThoseWrittenAfterIt) {
  for (int i = 0; i < 3000; ++i)
    lib_.placed.emplace_back(100 + i, i % 3 == 0 ? "" : "inc/h" + std::to_string(i % 7) + ".h");
  lib_.env.measureString = [](void* item) -> const char* {
    static std::string name;
    name = "item \"" + std::to_string(*static_cast<int*>(item)) + "\"";
    return name.c_str();
  };
  std::string header = "inc/u.h", text = "user\nviolation";
  lib_.userFound = {{header.data(), 30, 31, 5, text.data()}};
  lib_.raiseIn = "a.c";
  std::size_t floor = plat::audit::ConcurrentViolationRows();
  auto standards = [&](std::size_t rows) {
    plat::audit::ConcurrentViolationRows() = rows;
    std::string out = data_.path + "/out";
    EXPECT_EQ(Audit_Analyze(app_.path.c_str(), out.c_str(), nullptr, "*.c", nullptr, nullptr, 0),
              0);
    std::string table = ReadFile(out + "/standards.chk");
    // The date line is the only one that may differ.
    return table.substr(table.find("\nAPPLICATION"));
  };
  std::string alone = standards(std::numeric_limits<std::size_t>::max());
  std::string beside = standards(0);
  plat::audit::ConcurrentViolationRows() = floor;
  EXPECT_EQ(beside, alone);
  ViewTable table = Table("standards.chk");
  // a.c raised before the rule found anything: its user violation, then b.c's rows.
  ASSERT_EQ(table.rows.size(), 1 + 3001 + 1u);
  EXPECT_EQ(table.rows[0][5].text, "user violation");
  EXPECT_EQ(table.rows[1][0].text, app_.path + "/b.c");
  EXPECT_EQ(table.rows[2][0].text, app_.path + "/inc/h1.h");
  EXPECT_EQ(table.rows[2][5].text, "item \"101\"");
  EXPECT_EQ(table.rows[3001][0].text, app_.path + "/inc/u.h");
  EXPECT_EQ(table.rows.back()[3].text, "-2");
}

// Many items, asked on worker threads when the library lets them: those it refuses, some of
// which fail, are asked on the engine's thread. Rows and failures are those of one thread.
namespace many {

std::vector<int> items;
std::mutex lock;
std::set<std::thread::id> askers;  // the threads that named an item

int* Of(void* item) {
  auto* value = static_cast<int*>(item);
  return !items.empty() && std::less_equal<>()(items.data(), value) &&
                 std::less<>()(value, items.data() + items.size())
             ? value
             : nullptr;
}
bool Refused(int v) { return v % 7 == 5; }
bool Fails(int v) { return v % 14 == 5; }  // refused items only: a raise needs a frame

}  // namespace many

TEST_F(AnalyzeTest, ItemsAskedOnThreadsGiveTheRowsOfOneThread) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: no worker threads";
  many::items.resize(30000);
  std::iota(many::items.begin(), many::items.end(), 0);
  lib_.env.filePosition = [](void* item) {
    int* v = many::Of(item);
    if (v == nullptr) return Query_FilePositionMake(fake::Library::L().current.c_str(), 3, 9);
    static const char* const modules[] = {"inc/a.h", "", "/abs/x.h"};
    return Query_FilePositionMake(modules[*v % 3], *v, *v + 1);
  };
  lib_.env.firstLine = [](void* item) {
    int* v = many::Of(item);
    return v != nullptr ? *v / 10 : 2;
  };
  lib_.env.measureString = [](void* item) -> const char* {
    {
      std::lock_guard<std::mutex> guard(many::lock);
      many::askers.insert(std::this_thread::get_id());
    }
    int* v = many::Of(item);
    if (v != nullptr && many::Fails(*v)) _Exception_Raise(&EX_ANY, nullptr);
    thread_local std::string name;
    name = v != nullptr ? "item " + std::to_string(*v) : "module";
    return name.c_str();
  };
  // Every item, then every third again: a repeated item is named once.
  AuditStandardS second = {};
  ASSERT_NO_FATAL_FAILURE(SelectNobarToo(&second, data_, [](AuditStandardS* r) {
    r->violations.count = 0;
    for (int& v : many::items) TList_Append(&r->violations, &v);
    for (std::size_t i = 0; i < many::items.size(); i += 3)
      TList_Append(&r->violations, &many::items[i]);
  }));

  struct Outcome {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> failures;
    std::size_t askers = 0;
  };
  std::size_t logged = 0;  // the history goes on from one analysis to the next
  auto analyze = [&](const std::string& name) {
    many::askers.clear();
    std::string out = data_.path + "/" + name;
    EXPECT_EQ(Audit_Analyze(app_.path.c_str(), out.c_str(), nullptr, "*.c", nullptr, nullptr, 0),
              0);
    Outcome o;
    ViewTable table;
    std::string error;
    EXPECT_TRUE(ReadViewTable(out + "/standards.chk", &table, &error)) << error;
    for (const auto& row : table.rows) {
      o.rows.emplace_back();
      for (const auto& cell : row) o.rows.back().push_back(cell.text);
    }
    std::string history = ReadFile(out + "/audit.log");
    EXPECT_GE(history.size(), logged);
    history.erase(0, logged);
    logged += history.size();
    for (std::size_t at = history.find(": exception"); at != std::string::npos;
         at = history.find(": exception", at + 1))
      o.failures.push_back(history.substr(history.rfind('\n', at) + 1,
                                          history.find('\n', at) - history.rfind('\n', at)));
    o.askers = many::askers.size();
    return o;
  };
  Outcome alone = analyze("alone");
  lib_.env.placeConcurrently = [](void* item) {
    int* v = many::Of(item);
    return item == nullptr || (v != nullptr && !many::Refused(*v)) ? 1 : 0;
  };
  Outcome threaded = analyze("threaded");
  TList_Destroy(&second.violations);
  many::items.clear();

  EXPECT_EQ(alone.askers, 1u);
  EXPECT_GT(threaded.askers, 1u);
  // Two modules: each has 30000 + 10000 rows of nobar, and its tree's row of nofoo in a.c.
  ASSERT_EQ(alone.rows.size(), threaded.rows.size());
  EXPECT_GT(alone.rows.size(), 80000u);
  for (std::size_t i = 0; i < alone.rows.size(); ++i)
    ASSERT_EQ(threaded.rows[i], alone.rows[i]) << "row " << i;
  // A failing name is asked again at each report: 30000 / 14 items, some reported twice, in
  // two modules.
  EXPECT_GT(alone.failures.size(), 2 * 2142u);
  EXPECT_EQ(threaded.failures, alone.failures);
}

TEST_F(AnalyzeTest, ValuesOutsideTheirBoundsAreListed) {
  std::string narrow = data_.File("narrow.cfg", "METRIC module lines MINMAX 0 2.9\n");
  ASSERT_EQ(Audit_LoadMetrics(narrow.c_str(), 1), 0);
  std::string out = data_.path + "/out";
  ASSERT_EQ(Audit_Analyze(app_.path.c_str(), out.c_str(), nullptr, "*.c", nullptr, nullptr, 0), 0);
  ViewTable checks = Table("metrics.chk");
  ASSERT_EQ(checks.rows.size(), 2u);
  EXPECT_EQ(checks.rows[1][0].text, app_.path + "/b.c");
  EXPECT_EQ(checks.rows[1][5].text, "lines");
  EXPECT_EQ(checks.rows[1][6].text, "3");
  EXPECT_EQ(Table("module.dat").config, "");
}

TEST_F(AnalyzeTest, AnExceptionInACheckIsReportedAndTheRunGoesOn) {
  lib_.raiseIn = "a.c";
  std::string out = data_.path + "/out";
  ASSERT_EQ(Audit_Analyze(app_.path.c_str(), out.c_str(), nullptr, "*.c", nullptr, nullptr, 0), 0);
  EXPECT_EQ(lib_.trace.back(), "endApplication");
  ViewTable standards = Table("standards.chk");
  ASSERT_FALSE(standards.rows.empty());
  EXPECT_EQ(standards.rows.back()[3].text, "-2");  // the rule's state: a check failed
  EXPECT_NE(ReadFile(out + "/audit.log").find("check nofoo a.c: exception"), std::string::npos);
  EXPECT_EQ(Table("module.dat").rows.size(), 2u);  // the module's metrics are still read
}

// A value that raises is named with its metric in the history; the row keeps a zero value.
TEST_F(AnalyzeTest, AnExceptionInAValueIsReportedWithItsMetric) {
  lib_.raiseValueIn = "b.c";
  std::string out = data_.path + "/out";
  ASSERT_EQ(Audit_Analyze(app_.path.c_str(), out.c_str(), nullptr, "*.c", nullptr, nullptr, 0), 0);
  EXPECT_NE(ReadFile(out + "/audit.log").find("value lines: exception ANY"), std::string::npos);
  ViewTable module = Table("module.dat");
  ASSERT_EQ(module.rows.size(), 2u);
  EXPECT_EQ(module.rows[0][0].text, "3");
  EXPECT_EQ(module.rows[1][0].text, "0");
}

TEST_F(AnalyzeTest, FileQueriesAnswerAboutTheRunningAnalysis) {
  auto text = [](const char* answer) { return answer != nullptr ? std::string(answer) : "(null)"; };
  std::vector<std::string> answers;
  lib_.onContext = [&] {
    answers.push_back(text(Audit_FileName()) + " " + text(Audit_FileFullName()) + " " +
                      text(Audit_FirstFile()) + " " + text(Audit_LastFile()) + " " +
                      text(Audit_Application()) + " " + text(Audit_Repository()) + " [" +
                      text(Audit_FunctionList()) + "]");
  };
  std::string out = data_.path + "/out";
  ASSERT_EQ(Audit_Analyze(app_.path.c_str(), out.c_str(), nullptr, "*.c", nullptr, nullptr, 0), 0);
  std::string tail = " a.c b.c " + app_.path + " " + out + " []";
  EXPECT_EQ(answers, (std::vector<std::string>{"a.c " + app_.path + "/a.c" + tail,
                                               "b.c " + app_.path + "/b.c" + tail}));
  EXPECT_EQ(Audit_FileName(), nullptr);  // no analysis runs any more
  EXPECT_EQ(Audit_Application(), nullptr);
}

// Scripts reach the same answers through the query language.
TEST_F(AnalyzeTest, FileQueriesAreQueryFunctions) {
  VQL_Init();
  Audit_VQLInit();
  auto run = [](const char* script) {
    CIO_InputP input = StringInput_Create(script);
    testing::internal::CaptureStdout();
    EXPECT_EQ(VQL_Eval(input, 0, nullptr, nullptr), 0) << script;
    CIO_InputDestroy(input);
    return testing::internal::GetCapturedStdout();
  };
  const char* script =
      "print(AuditFileName() + \" \" + AuditFirstFile() + \" \" + AuditLastFile());"
      "print(AuditFileFullName() == AuditApplication() + \"/\" + AuditFileName());"
      "print(AuditRepository()); print(defined(AuditFunctionList()));";
  std::vector<std::string> printed;
  lib_.onContext = [&] { printed.push_back(run(script)); };
  std::string out = data_.path + "/out";
  ASSERT_EQ(Audit_Analyze(app_.path.c_str(), out.c_str(), nullptr, "*.c", nullptr, nullptr, 0), 0);
  EXPECT_EQ(printed, (std::vector<std::string>{"a.c a.c b.c\n1\n" + out + "\n1\n",
                                               "b.c a.c b.c\n1\n" + out + "\n1\n"}));
  EXPECT_EQ(run(script), "undefined\n1\nundefined\n0\n");  // undefined == undefined
  VQL_Init();
}

TEST_F(AnalyzeTest, RefusesAMissingApplicationDirectory) {
  std::string missing = app_.path + "/nowhere";
  EXPECT_NE(Audit_Analyze(missing.c_str(), data_.path.c_str(), nullptr, "*.c", nullptr, nullptr, 0),
            0);
  EXPECT_TRUE(lib_.trace.empty());
}

// A module that cannot be made current, and what the library reports as a failure, are counted;
// a run that cannot start says why in audit.log.
TEST_F(AnalyzeTest, FailuresAreCountedAndAFailedStartIsLogged) {
  static void (*parse)(const char*, const char*) = nullptr;
  parse = lib_.env.parseFile;
  lib_.env.parseFile = [](const char* file, const char* mode) {
    if (std::string(file) == "b.c") _Exception_Raise(&EX_CIO_FILE_OPEN, "b.c");
    if (std::string(file) == "a.c") {
      AuditHistory_AddMessage("a.c:3:4: syntax error");
      _Exception_Raise(&EX_CIO_FILE_OPEN, "a.c");
    }
    parse(file, mode);
  };
  std::string out = data_.path + "/out";
  ASSERT_EQ(Audit_Analyze(app_.path.c_str(), out.c_str(), nullptr, "*.c", nullptr, nullptr, 0), 0);
  // Each once: a module that failed in the contexts' pass is not parsed again in the module pass.
  EXPECT_EQ(Audit_FailureCount(), 2);
  // The library's message on a.c stands for its failure; b.c's is the exception's.
  const std::string log = ReadFile(out + "/audit.log");
  EXPECT_NE(log.find("a.c:3:4: syntax error"), std::string::npos) << log;
  EXPECT_EQ(log.find("parse a.c: exception"), std::string::npos) << log;
  EXPECT_NE(log.find("parse b.c: exception EX_CIO_FILE_OPEN"), std::string::npos) << log;
  const char* arguments[] = {"x.dmp"};
  AuditHistory_AddFailure("no:such_key", 1, arguments);  // a key the catalogue lacks
  EXPECT_EQ(Audit_FailureCount(), 3);
  EXPECT_STREQ(AuditHistory_Message(AuditHistory_Count() - 1), "no:such_key x.dmp");

  lib_.env.parseFile = parse;
  lib_.env.setApplication = [](const char*, const char*, const char*, const char*, const char*) {
    _Exception_Raise(&EX_CIO_FILE_OPEN, "list.tab");
  };
  fs::remove_all(out);
  EXPECT_EQ(Audit_Analyze(app_.path.c_str(), out.c_str(), nullptr, "*.c", nullptr, nullptr, 0), 1);
  EXPECT_EQ(Audit_FailureCount(), 1);
  // The exception's own text names the file.
  EXPECT_NE(ReadFile(out + "/audit.log").find("setApplication: exception EX_CIO_FILE_OPEN: "),
            std::string::npos);
  EXPECT_NE(ReadFile(out + "/audit.log").find("list.tab"), std::string::npos);
  EXPECT_FALSE(fs::exists(out + "/morvane.tab"));

  // A driver that stops outside the analysis keeps its reason too, in a folder it makes.
  std::string later = data_.path + "/later/out";
  AuditHistory_AddFailure("no:such_key", 1, arguments);
  EXPECT_EQ(Audit_WriteHistory(later.c_str()), 0);
  EXPECT_NE(ReadFile(later + "/audit.log").find("no:such_key x.dmp"), std::string::npos);
  EXPECT_EQ(Audit_WriteHistory((later + "/audit.log").c_str()), 1);  // a file, not a folder
}

}  // namespace
