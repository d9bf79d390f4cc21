#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <platform/asan.h>
#include <qa_c/qa_c.h>
#include <syn_c/c_conf.h>
#include <syn_c/c_formalism.h>
#include <syn_c/c_types.h>
#include <syn_c/cxx_parse.h>
#include <vmcore/exception.h>
#include <vmcore/msg.h>

#include "parse_inputs.h"
#include "parsed.h"
#include "qa_c_internal.h"
#include "rule_family.h"
#include "run.h"

namespace {

namespace fs = std::filesystem;
using qa_c_test::Params;

struct Scratch {
  Scratch() {
    char pattern[] = "/tmp/mrv_qa_c_XXXXXX";
    path = mkdtemp(pattern) != nullptr ? pattern : "";
  }
  ~Scratch() {
    std::error_code error;
    fs::remove_all(path, error);
  }
  void File(const std::string& name, const std::string& text) const {
    fs::path file = fs::path(path) / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  std::string path;
};

// The library runs once per process: every test shares this set-up.
void InitLibrary() {
  static bool done = false;
  if (done) return;
  done = true;
  AuditC_Init_Cxx();
  AuditC_SetLanguage(1);
}

// ---- parameters and bounds ----

Query_Word g_value;
Query_Word FixedValue(AuditMetricS*, void*) { return g_value; }

struct Metric {
  explicit Metric(Query_TypeP type) {
    record.valueType = type;
    record.value = FixedValue;
    record.name = "m";
  }
  ~Metric() {
    if (record.format != nullptr) QueryFormat_Destroy(record.format);
    if (record.formatText != nullptr) Audit_StrFree(record.formatText);
  }
  AuditMetricS record{};
};

TEST(SharedCallbacks, MinMaxBoundsFollowTheValueType) {
  InitLibrary();
  Params p;
  Metric integer(query_IntegerType), real(query_NumberType);
  ASSERT_EQ(AuditCMetric_ResetMinmax(&integer.record, nullptr, p.MinMax(2.9f, 7.9f), 0), 0);
  EXPECT_EQ(integer.record.currentMin.i, 2);
  EXPECT_EQ(integer.record.currentMax.i, 7);
  ASSERT_EQ(AuditCMetric_ResetMinmax(&real.record, nullptr, p.MinMax(2.9f, 7.9f), 0), 0);
  EXPECT_FLOAT_EQ(real.record.currentMin.f, 2.9f);
  EXPECT_FLOAT_EQ(real.record.currentMax.f, 7.9f);

  struct Case {
    Query_TypeP type;
    Query_Word value;
    int within;
  } cases[] = {
      {query_IntegerType, 7, 1},
      {query_IntegerType, 2, 1},
      {query_IntegerType, 8, 0},
      {query_IntegerType, 1, 0},
      {query_NumberType, Query_WordFromFloat(7.9f), 1},
      {query_NumberType, Query_WordFromFloat(8.0f), 0},
      {query_NumberType, Query_WordFromFloat(std::numeric_limits<float>::quiet_NaN()), 0},
  };
  for (const Case& c : cases) {
    g_value = c.value;
    AuditMetricS* record = c.type == query_IntegerType ? &integer.record : &real.record;
    EXPECT_EQ(AuditCMetric_CheckBounds(record, nullptr), c.within) << c.value;
  }
}

// A metric selected without bounds, or only because a summary reads it, must not report its
// values as outside bounds nobody gave; a restore brings back that state.
TEST(SharedCallbacks, UnboundedMetricsReportNoValueUntilGivenBounds) {
  InitLibrary();
  Params p;
  struct Case {
    Query_TypeP type;
    Query_Word extreme;
  } cases[] = {
      {query_IntegerType, static_cast<Query_Word>(std::numeric_limits<int>::min())},
      {query_IntegerType, static_cast<Query_Word>(std::numeric_limits<int>::max())},
      {query_NumberType, Query_WordFromFloat(-1e30f)},
      {query_NumberType, Query_WordFromFloat(1e30f)},
  };
  for (const Case& c : cases) {
    Metric m(c.type);
    qa_c::LeaveUnbounded(&m.record);
    g_value = c.extreme;
    EXPECT_EQ(AuditCMetric_CheckBounds(&m.record, nullptr), 1) << c.extreme;
    ASSERT_EQ(AuditCMetric_ResetMinmax(&m.record, nullptr, p.MinMax(0, 0), 1), 0);
    EXPECT_EQ(AuditCMetric_CheckBounds(&m.record, nullptr), 0) << c.extreme;
    ASSERT_EQ(AuditCMetric_ResetMinmax(&m.record, nullptr, nullptr, 2), 0);
    EXPECT_EQ(AuditCMetric_CheckBounds(&m.record, nullptr), 1) << c.extreme;
  }
}

TEST(SharedCallbacks, RestoreBringsBackTheFirstBoundsAndFormat) {
  InitLibrary();
  Params p;
  Metric m(query_IntegerType);
  ASSERT_EQ(AuditCMetric_ResetMinmax(&m.record, "%4d", p.MinMax(1, 5), 0), 0);
  ASSERT_EQ(AuditCMetric_ResetMinmax(&m.record, "%d", p.MinMax(3, 9), 1), 0);
  EXPECT_STREQ(AuditCMetric_String(&m.record), "m   [3,9]");
  ASSERT_EQ(AuditCMetric_ResetMinmax(&m.record, nullptr, nullptr, 2), 0);
  EXPECT_EQ(m.record.currentMin.i, 1);
  EXPECT_EQ(m.record.currentMax.i, 5);
  EXPECT_STREQ(m.record.formatText, "%4d");
  // The leading blanks of the bounds' format are dropped.
  EXPECT_STREQ(AuditCMetric_String(&m.record), "m   [1,5]");
}

TEST(SharedCallbacks, RefusedValuesLeaveThePreviousOnes) {
  InitLibrary();
  Params p;
  Metric m(query_IntegerType);
  ASSERT_EQ(AuditCMetric_ResetMinmax(&m.record, nullptr, p.MinMax(1, 5), 0), 0);
  TListS* text = p.List(
      {const_cast<char*>("m"), p.List({const_cast<char*>("STRING"), const_cast<char*>("x")})});
  TListS* alone = p.List({const_cast<char*>("m")});
  EXPECT_EQ(AuditCMetric_ResetMinmax(&m.record, nullptr, text, 1), 1);
  EXPECT_EQ(AuditCMetric_ResetMinmax(&m.record, nullptr, alone, 1), 1);
  // Bounds an int cannot hold are refused, not truncated into nonsense.
  EXPECT_EQ(AuditCMetric_ResetMinmax(&m.record, nullptr, p.MinMax(0, 1e20f), 1), 1);
  EXPECT_EQ(m.record.currentMax.i, 5);
  // Records without parameters take none, except when restoring.
  AuditStandardS standard{};
  EXPECT_EQ(AuditCStandard_ResetNone(&standard, alone, 0), 0);
  EXPECT_EQ(AuditCStandard_ResetNone(&standard, text, 1), 1);
  EXPECT_EQ(AuditCStandard_ResetNone(&standard, text, 2), 0);
  EXPECT_EQ(AuditCMetric_ResetNone(&m.record, nullptr, text, 0), 1);
}

TEST(SharedCallbacks, CopyStringListTakesTheTextsOfStringValues) {
  InitLibrary();
  Params p;
  TListS* value = p.List(
      {const_cast<char*>("rule"), p.List({const_cast<char*>("STRING"), const_cast<char*>("a")}),
       p.List({const_cast<char*>("MINMAX"), Audit_FloatItem(1), Audit_FloatItem(2)}),
       p.List({const_cast<char*>("STRING"), const_cast<char*>("b")})});
  TListS target{};
  AuditC_CopyStringList(value, 1, 0, &target);
  ASSERT_EQ(target.count, 2);
  EXPECT_STREQ(static_cast<char*>(target.items[0]), "a");
  EXPECT_STREQ(static_cast<char*>(target.items[1]), "b");
  TListS copy{};
  AuditC_CopyStringList(&target, 0, 0, &copy);
  EXPECT_EQ(copy.count, 2);
  AuditC_FreeStringList(&copy);
  AuditC_FreeStringList(&target);
  TList_Destroy(&copy);
  TList_Destroy(&target);
}

TEST(Names, FirstLineDropsLeadingEmptyLines) {
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {
      {"\n\n   indented\nnext", "   indented"},
      {"one\ntwo", "one"},
      {"  \t\n\r\nlast", "last"},
      {"no line end", "no line end"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(AuditC_FirstLine(c.text), c.line) << c.text;
  std::string longText(3000, 'x');
  EXPECT_EQ(std::string(AuditC_FirstLine(longText.c_str())).size(), 2048u);
}

TEST(Names, CacheNamesOfEqualBaseNamesDiffer) {
  InitLibrary();
  EXPECT_NE(AuditC_CacheName("a/x.cpp"), AuditC_CacheName("b/x.cpp"));
  EXPECT_NE(AuditC_CacheName("a/b.cpp"), AuditC_CacheName("a%2Fb.cpp"));
  EXPECT_EQ(AuditC_CacheName("x.cpp"), "x.cpp");
}

// ---- modules and the parse cache ----

std::vector<std::string> FunctionNames() {
  std::vector<std::string> names;
  for (int i = 0; i < auditC_contents.functionItems.count; ++i)
    names.emplace_back(AuditC_MeasureString(auditC_contents.functionItems.items[i]));
  return names;
}

// The history's messages of a catalogue key, each as the key and its arguments ("key a b"):
// the history holds the catalogue's text, matched here with its placeholders as wildcards.
std::vector<std::string> Messages(const std::string& key) {
  std::string text;
  Exception_Protect([&] { text = Msg_GetContents(nullptr, key.c_str()); }, [] {});
  while (!text.empty() && text.back() == '\n') text.pop_back();
  std::string pattern;
  std::vector<int> order;
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 3, "@<F") == 0 && i + 6 <= text.size() &&
        text.compare(i + 4, 2, "@>") == 0) {
      order.push_back(text[i + 3] - '0');
      pattern += "(.*)";
      i += 6;
      continue;
    }
    if (std::strchr(".^$|()[]{}*+?\\", text[i]) != nullptr) pattern += '\\';
    pattern += text[i++];
  }
  std::vector<std::string> found;
  for (int i = 0; i < AuditHistory_Count(); ++i) {
    std::string message = AuditHistory_Message(i);
    std::smatch match;
    if (text.empty()) {
      if (message.rfind(key, 0) == 0) found.push_back(message);
    } else if (std::regex_match(message, match, std::regex(pattern))) {
      std::vector<std::string> arguments(order.size());
      for (std::size_t k = 0; k < order.size(); ++k)
        if (order[k] >= 0 && static_cast<std::size_t>(order[k]) < order.size())
          arguments[static_cast<std::size_t>(order[k])] = match[k + 1].str();
      std::string normal = key;
      for (const std::string& a : arguments) normal += " " + a;
      found.push_back(normal);
    }
  }
  return found;
}

void WriteList(const Scratch& app, const std::string& rows) {
  app.File("list.tab", "VQL VIEW\nCOLUMNS 2\nmodule\tstate\nstring\tinteger\nDATA\n" + rows);
}

TEST(Modules, ParsedModulesAreSavedAndReloadedFromTheCache) {
  InitLibrary();
  Scratch app, data;
  app.File("a/x.cpp", "int f(int a) { return a; }\nint g() { return 1; }\n");
  app.File("b/x.cpp", "void h() {}\n");
  WriteList(app, "\"a/x.cpp\"\t1\n\"b/x.cpp\"\t1\n");
  std::string list = app.path + "/list.tab";
  audit_EnvironmentS* env = audit_Environment;

  env->setApplication(app.path.c_str(), data.path.c_str(), nullptr, list.c_str(), nullptr);
  TListS* files = env->applicationFiles();
  ASSERT_EQ(files->count, 2);
  std::vector<std::vector<std::string>> parsed;
  std::vector<int> lastLines;
  for (const char* file : {"a/x.cpp", "b/x.cpp"}) {
    env->parseFile(file, "module");
    parsed.push_back(FunctionNames());
    lastLines.push_back(auditC_contents.lastLine);
    if (std::string(file) == "a/x.cpp") {
      // Items are placed by character offsets (end one past the last character) and lines.
      TListS* functions = env->levelItems(auditC_functionLevel);
      ASSERT_EQ(functions->count, 2);
      Query_FilePositionP f = env->filePosition(functions->items[0]);
      EXPECT_STREQ(f->module, "a/x.cpp");
      EXPECT_EQ(f->start, 0);
      EXPECT_EQ(f->end, 26);
      Query_FilePositionDestroy(f);
      EXPECT_EQ(env->firstLine(functions->items[1]), 2);
      Query_FilePositionP application = env->filePosition(nullptr);
      EXPECT_STREQ(application->module, "application");
      Query_FilePositionDestroy(application);
    }
    env->endModule();
  }
  EXPECT_EQ(parsed[0], (std::vector<std::string>{"f (int)", "g ()"}));
  EXPECT_EQ(parsed[1], (std::vector<std::string>{"h ()"}));
  // Both files end with a line break: the last line is the last line of text.
  EXPECT_EQ(lastLines[0], 2);
  EXPECT_EQ(lastLines[1], 1);
  int cached = 0;
  for (const auto& entry : fs::directory_iterator(data.path + "/cache"))
    cached += entry.path().extension() == ".dmp";
  EXPECT_EQ(cached, 2);

  // Within the run a module that was saved reloads; so does every module of a later run
  // whose list says so.
  env->parseFile("a/x.cpp", "module");
  EXPECT_EQ(FunctionNames(), parsed[0]);
  env->endModule();
  env->endApplication();
  WriteList(app, "\"a/x.cpp\"\t2\n\"b/x.cpp\"\t2\n");
  env->setApplication(app.path.c_str(), data.path.c_str(), nullptr, list.c_str(), nullptr);
  std::vector<std::vector<std::string>> loaded;
  for (const char* file : {"a/x.cpp", "b/x.cpp"}) {
    env->parseFile(file, "module");
    loaded.push_back(FunctionNames());
    env->endModule();
  }
  EXPECT_EQ(loaded, parsed);
  env->endApplication();
}

TEST(Modules, AReadPathIsParsedUnderTheModulesName) {
  InitLibrary();
  Scratch app, data;
  app.File("m.cpp", "int listed() { return 0; }\n");
  app.File("gen/m.cpp", "int generated() { return 1; }\nint second() { return 2; }\n");
  app.File("list.tab",
           "VQL VIEW\nCOLUMNS 2\nmodule\tread\nstring\tstring\nDATA\n\"m.cpp\"\t\"gen/m.cpp\"\n");
  std::string list = app.path + "/list.tab";
  audit_EnvironmentS* env = audit_Environment;
  env->setApplication(app.path.c_str(), data.path.c_str(), nullptr, list.c_str(), nullptr);
  env->parseFile("m.cpp", "module");
  EXPECT_EQ(FunctionNames(), (std::vector<std::string>{"generated ()", "second ()"}));
  Query_FilePositionP where = env->filePosition(auditC_contents.functionItems.items[1]);
  EXPECT_STREQ(where->module, "m.cpp");
  EXPECT_EQ(where->start, 30);
  Query_FilePositionDestroy(where);
  env->endApplication();
}

TEST(Modules, ParsingTheCurrentModuleAgainKeepsIt) {
  InitLibrary();
  Scratch app, data;
  app.File("m.cpp", "int f() { return 0; }\n");
  audit_EnvironmentS* env = audit_Environment;
  env->setApplication(app.path.c_str(), data.path.c_str(), "*.cpp", nullptr, nullptr);
  env->parseFile("m.cpp", "module");
  VTP_TreeP tree = auditC_contents.tree;
  env->parseFile("m.cpp", "module");
  EXPECT_EQ(auditC_contents.tree, tree);
  EXPECT_EQ(auditC_contents.functionItems.count, 1);
  env->endApplication();
  // Without a list file nothing goes to the cache.
  EXPECT_FALSE(fs::exists(data.path + "/cache"));
}

// A run record of its own makes its modules current in itself: the engine's run, and what it
// has made current, stay as they were.
TEST(Modules, ARunOfItsOwnLeavesTheDefaultRunAlone) {
  InitLibrary();
  Scratch app, data;
  app.File("m.cpp", "int f() { return 0; }\n");
  app.File("n.cpp", "int g() { return 0; }\nint h() { return 1; }\n");
  audit_EnvironmentS* env = audit_Environment;
  env->setApplication(app.path.c_str(), data.path.c_str(), "*.cpp", nullptr, nullptr);
  env->parseFile("m.cpp", "module");
  VTP_TreeP tree = auditC_contents.tree;
  qa_c::Run run;
  run.contents.applicationDir = const_cast<char*>(app.path.c_str());
  qa_c::ParseOrLoadModule(run, "n.cpp", "module", Cxx_Parse);
  EXPECT_NE(run.contents.tree, nullptr);
  EXPECT_STREQ(run.contents.moduleName, "n.cpp");
  EXPECT_EQ(run.contents.functionItems.count, 2);
  EXPECT_EQ(run.module.functions.size(), 2u);
  EXPECT_EQ(auditC_contents.tree, tree);
  EXPECT_STREQ(auditC_contents.moduleName, "m.cpp");
  EXPECT_EQ(auditC_contents.functionItems.count, 1);
  qa_c::EndModule(run);
  EXPECT_EQ(run.contents.tree, nullptr);
  EXPECT_EQ(run.contents.functionItems.count, 0);
  EXPECT_EQ(auditC_contents.tree, tree);
  run.contents.applicationDir = nullptr;
  TList_Destroy(&run.contents.moduleItems);
  TList_Destroy(&run.contents.functionItems);
  TList_Destroy(&run.contents.classItems);
  env->endApplication();
}

// Left on, the module pass's last tree outlives its module's end, until another module is
// parsed; every other tree, and the last one when off or in the contexts' pass, is freed at its
// module's end. A freed node of a sanitized build is poisoned.
TEST(Modules, TheLastTreeIsLeftOnlyWhenAsked) {
  InitLibrary();
  Scratch app, data;
  app.File("m.cpp", "int f() { return 0; }\n");
  app.File("n.cpp", "int g() { return 0; }\nint h() { return 1; }\n");
  audit_EnvironmentS* env = audit_Environment;
  auto freed = [](VTP_TreeP node) {
#if defined(__SANITIZE_ADDRESS__)
    return __asan_address_is_poisoned(node) != 0;
#else
    (void)node;
    return false;
#endif
  };
  for (bool leave : {true, false}) {
    AuditC_LeaveLastTree(leave ? 1 : 0);
    env->setApplication(app.path.c_str(), data.path.c_str(), "*.cpp", nullptr, nullptr);
    TListS* files = env->applicationFiles();
    ASSERT_EQ(files->count, 2);
    for (const char* mode : {"contents", "module"})
      for (int i = 0; i < files->count; ++i) {
        env->parseFile(static_cast<const char*>(files->items[i]), mode);
        VTP_TreeP tree = auditC_contents.tree;
        ASSERT_NE(tree, nullptr);
        const bool kept = std::string(mode) == "contents" || (leave && i == files->count - 1);
        env->endModule();
        // A contexts' parse may be kept for the module pass: only the module pass is asked.
        if (plat::kAddressSanitizer && std::string(mode) == "module") {
          EXPECT_EQ(freed(tree), !kept) << mode << " " << i;
        }
      }
    env->endApplication();
    // The next parse frees the left tree and goes on as usual.
    env->setApplication(app.path.c_str(), data.path.c_str(), "*.cpp", nullptr, nullptr);
    env->parseFile("n.cpp", "module");
    EXPECT_EQ(auditC_contents.functionItems.count, 2);
    env->endApplication();
  }
  AuditC_LeaveLastTree(0);
}

TEST(Modules, SyntaxErrorMessagesStopAtTheLimit) {
  InitLibrary();
  Scratch app, data;
  std::string text;
  for (int i = 0; i < 30; ++i) text += "int f" + std::to_string(i) + "( { ;\n";
  app.File("bad.c", text);
  audit_EnvironmentS* env = audit_Environment;
  env->setApplication(app.path.c_str(), data.path.c_str(), "*.c", nullptr, nullptr);
  struct ModeCase {
    const char* mode;
    std::size_t parse;
    std::size_t tooMany;
    std::vector<std::string> total;
  } cases[] = {{"contents", 0, 0, {}},
               {"module", 24, 1, {"audit_c:TotalErr " + app.path + "/bad.c 30"}}};
  for (const ModeCase& c : cases) {
    AuditHistory_Clear();
    env->parseFile("bad.c", c.mode);
    env->endModule();
    EXPECT_EQ(Messages("audit_c:Arg_Parse_File2").size(), c.parse) << c.mode;
    EXPECT_EQ(Messages("audit_c:TooManyErr").size(), c.tooMany) << c.mode;
    EXPECT_EQ(Messages("audit_c:TotalErr"), c.total) << c.mode;
  }
  // Functions that hold an error tree or lie next to one, whose spans the errors may have cut,
  // are named; the count of errors is given only beyond the limit.
  // m holds two error trees side by side; n lies away from every error tree.
  app.File("near.c",
           "int g(void) { return 0; }\nint x y;\nint h(void) { return 1 +; }\nint k;\n"
           "int m(void) { k = 1 +; k = 2 +; }\nint n(void) { return 3; }\n");
  // A large module's top-level list is searched in parts on threads (floor 0 makes this one
  // large); an error tree and its neighbour then lie in different parts.
  app.File("parts.c",
           "int a(void) { return 0; }\nint b(void) { return 1; }\nint x y;\n"
           "int c(void) { return 2; }\nint d(void) { return 3; }\nint e(void) { return 4; }\n");
  const struct {
    const char* file;
    std::vector<std::string> damaged;
  } nearCases[] = {{"near.c",
                    {"audit_c:FunctionParseErr " + app.path + "/near.c 1 g",
                     "audit_c:FunctionParseErr " + app.path + "/near.c 3 h",
                     "audit_c:FunctionParseErr " + app.path + "/near.c 5 m"}},
                   {"parts.c",
                    {"audit_c:FunctionParseErr " + app.path + "/parts.c 2 b",
                     "audit_c:FunctionParseErr " + app.path + "/parts.c 4 c"}}};
  const std::size_t floor = qa_c::ConcurrentFloor();
  for (const auto& c : nearCases) {
    for (std::size_t large : {floor, std::size_t{0}}) {
      qa_c::ConcurrentFloor() = large;
      AuditHistory_Clear();
      env->parseFile(c.file, "module");
      env->endModule();
      EXPECT_EQ(Messages("audit_c:FunctionParseErr"), c.damaged) << c.file << " " << large;
      EXPECT_TRUE(Messages("audit_c:TotalErr").empty()) << c.file << " " << large;
    }
  }
  qa_c::ConcurrentFloor() = floor;
  env->endApplication();
}

// The module pass may take the trees parsed for the contexts; what it reports must stay what a
// parse at that moment would give, whatever changed in between.
TEST(Modules, TheModulePassSeesChangesMadeAfterTheContextsParse) {
  InitLibrary();
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"h.h", "int u() { return 0; }\n"},
      {"m.cpp", "#include \"h.h\"\nint f() { return u(); }\nint g() { return 1 +; }\n"}};
  using Functions = std::vector<std::vector<std::string>>;  // of each file, in order
  struct Case {
    const char* change;
    const char* file;            // rewritten between the passes, or none
    std::chrono::seconds shift;  // of its modification time after the rewrite
    Functions functions;
    std::vector<std::string> errors;  // "file line column" of each syntax error
  } cases[] = {
      {"none", nullptr, {}, {{"u ()"}, {"f ()", "g ()"}}, {"m.cpp 3 20"}},
      {"header rewritten",
       "h.h",
       std::chrono::seconds(5),
       {{"v (int)"}, {"f ()", "g ()"}},
       {"m.cpp 3 20"}},
      {"module rewritten", "m.cpp", std::chrono::seconds(5), {{"u ()"}, {"v (int)"}}, {}},
      // The new text is longer: a rewrite within the same second still shows.
      {"module rewritten, time kept",
       "m.cpp",
       std::chrono::seconds(0),
       {{"u ()"}, {"v (int)"}},
       {}},
  };
  for (const Case& c : cases) {
    Scratch app, data;
    for (const auto& [name, text] : texts) app.File(name, text);
    audit_EnvironmentS* env = audit_Environment;
    env->setApplication(app.path.c_str(), data.path.c_str(), "*.cpp *.h", nullptr, nullptr);
    TListS* files = env->applicationFiles();
    ASSERT_EQ(files->count, 2);
    ASSERT_STREQ(static_cast<char*>(files->items[0]), "h.h");
    for (const auto& [name, text] : texts) {
      env->parseFile(name.c_str(), "contents");
      env->endModule();
    }
    if (c.file != nullptr) {
      fs::path path = fs::path(app.path) / c.file;
      auto time = fs::last_write_time(path);
      app.File(c.file, "int v(int a) { return a; }\nint w;\n");
      fs::last_write_time(path, time + c.shift);
    }
    AuditHistory_Clear();
    Functions functions;
    for (const auto& [name, text] : texts) {
      env->parseFile(name.c_str(), "module");
      functions.push_back(FunctionNames());
      env->endModule();
    }
    EXPECT_EQ(functions, c.functions) << c.change;
    // Each message names the module's full path, then the line and the column.
    std::vector<std::string> errors;
    const std::string prefix = "audit_c:Arg_Parse_File2 " + app.path + "/";
    for (const std::string& message : Messages("audit_c:Arg_Parse_File2")) {
      ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
      errors.push_back(message.substr(prefix.size()));
    }
    EXPECT_EQ(errors, c.errors) << c.change;
    env->endApplication();
  }
}

// Whether a parse may include a file: by the base name of each name its include lines give, with
// either slash; a comment on such a line could hide a name, so then any file may be included.
TEST(Modules, IncludedNamesGoByBaseName) {
  struct Case {
    const char* text;
    const char* path;
    bool included;
  } cases[] = {
      {"#include \"sub/a.h\"\n", "a.h", true},        {"#include \"sub/a.h\"\n", "other/a.h", true},
      {"#include \"sub/a.h\"\n", "other\\a.h", true}, {"#include \"sub/a.h\"\n", "xa.h", false},
      {"#include \"sub/a.h\"\n", "a.h/b.h", false},   {"#include \"win\\c.h\"\n", "dir/c.h", true},
      {"#  include <d.h>\nint x;\n", "d.h", true},    {"int x; // no include here\n", "d.h", false},
      {"#include <b.h> /* c.h */\n", "z.h", true},
  };
  Scratch app;
  for (const Case& c : cases) {
    app.File("m.cpp", c.text);
    std::optional<qa_c::Includes> includes = qa_c::IncludedNames(app.path + "/m.cpp");
    ASSERT_TRUE(includes.has_value()) << c.text;
    EXPECT_EQ(qa_c::MayInclude(*includes, c.path), c.included) << c.text << " " << c.path;
  }
  EXPECT_FALSE(qa_c::IncludedNames(app.path + "/missing.cpp").has_value());
}

// Whether a parse may import a file's type-name table: the parser joins a name relative to the
// module without its leading "./" and "../", and finds any other one at the end of a table file's
// path under the application directory.
TEST(Modules, TablesReadGoByTheIncludedPath) {
  struct Case {
    const char* text;
    const char* table;  // relative to the application directory /app
    bool read;
  } cases[] = {
      {"#include \"sub/a.h\"\n", "sub/a.h", true},   {"#include \"sub/a.h\"\n", "x/sub/a.h", true},
      {"#include \"sub/a.h\"\n", "a.h", false},      {"#include \"sub/a.h\"\n", "other/a.h", false},
      {"#include \"sub/a.h\"\n", "xsub/a.h", false}, {"#include \"../a.h\"\n", "d/a.h", true},
      {"#include \"./a.h\"\n", "a.h", true},         {"#include \"win\\c.h\"\n", "win\\c.h", true},
      {"#include <app/a.h>\n", "a.h", true},         {"#include <app/a.h>\n", "b/a.h", false},
      {"#include <b.h> /* c.h */\n", "z.h", true},
  };
  Scratch app;
  C_ParserSetApplicationDirectory("/app");
  for (const Case& c : cases) {
    app.File("m.cpp", c.text);
    std::optional<qa_c::Includes> includes = qa_c::IncludedNames(app.path + "/m.cpp");
    ASSERT_TRUE(includes.has_value()) << c.text;
    EXPECT_EQ(qa_c::MayRead(*includes, c.table), c.read) << c.text << " " << c.table;
  }
  C_ParserSetApplicationDirectory(nullptr);
}

// A module that names a later file of the application so that the parser imports its table
// sees that table in the module pass, however the names of the file and of the include differ.
TEST(Modules, TheModulePassReadsTheTableOfALaterIncludedFile) {
  InitLibrary();
  // Casts in the function: one when T names a type, none when "(T) - x" is a difference.
  auto casts = [](auto& self, VTP_TreeP node) -> int {
    if (node == nullptr || VTP_OperatorIsAtom(node->op)) return 0;
    int count = node->op == C_1_op_cast ? 1 : 0;
    for (int i = 0; i < VTP_TreeLength(node); ++i) count += self(self, VTP_TreeDown(node, i));
    return count;
  };
  struct Case {
    const char* include;
    int casts;
  } cases[] = {{"src/t.h", 1}, {"t.h", 1}, {"lib/t.h", 0}};
  // The C++ dialect, as the analysis of an application sets it.
  C_ConfP conf = C_GetCurrentConf();
  C_SetCurrentConf(C_PredefConfs[2]);
  for (const Case& c : cases) {
    Scratch top, data;
    std::string app = top.path + "/src";
    top.File("src/a.cpp",
             "#include \"" + std::string(c.include) + "\"\nint f(int x) { return (T) - x; }\n");
    top.File("src/t.h", "typedef int T;\n");
    audit_EnvironmentS* env = audit_Environment;
    env->setApplication(app.c_str(), data.path.c_str(), "*.cpp *.h", nullptr, nullptr);
    TListS* files = env->applicationFiles();
    ASSERT_EQ(files->count, 2);
    std::vector<std::string> names;
    for (int i = 0; i < files->count; ++i) names.emplace_back(static_cast<char*>(files->items[i]));
    if (names[0] != "a.cpp") {
      // The includes put the header first: the module pass alone then says what is right.
      EXPECT_STREQ(c.include, "t.h");
    }
    int found = -1;
    for (const char* mode : {"contents", "module"})
      for (const std::string& name : names) {
        env->parseFile(name.c_str(), mode);
        if (name == "a.cpp") found = casts(casts, auditC_contents.tree);
        env->endModule();
      }
    EXPECT_EQ(found, c.casts) << c.include;
    env->endApplication();
  }
  C_SetCurrentConf(conf);
}

// A parse warns on standard output when the tables it imports nest too deeply; the module pass
// warns as often as the contexts' pass did.
TEST(Modules, DeepIncludeNestingIsReportedByEveryPass) {
  InitLibrary();
  Scratch app, data;
  constexpr int kDepth = 20;
  auto header = [](int i) { return "n" + std::to_string(100 + i) + ".h"; };
  for (int i = 0; i < kDepth; ++i)
    app.File(header(i), (i + 1 < kDepth ? "#include \"" + header(i + 1) + "\"\n" : std::string()) +
                            "int v" + std::to_string(i) + ";\n");
  app.File("m.cpp", "#include \"" + header(0) + "\"\nint f() { return 0; }\n");
  audit_EnvironmentS* env = audit_Environment;
  env->setApplication(app.path.c_str(), data.path.c_str(), "*.cpp *.h", nullptr, nullptr);
  TListS* files = env->applicationFiles();
  ASSERT_EQ(files->count, kDepth + 1);
  std::vector<std::string> names;
  for (int i = 0; i < files->count; ++i) names.emplace_back(static_cast<char*>(files->items[i]));
  std::vector<int> warnings;
  for (const char* mode : {"contents", "module"}) {
    testing::internal::CaptureStdout();
    for (const std::string& name : names) {
      env->parseFile(name.c_str(), mode);
      env->endModule();
    }
    std::string out = testing::internal::GetCapturedStdout();
    int count = 0;
    for (std::size_t at = out.find("Unreasonable include nesting"); at != std::string::npos;
         at = out.find("Unreasonable include nesting", at + 1))
      ++count;
    warnings.push_back(count);
  }
  env->endApplication();
  EXPECT_GT(warnings[0], 0);
  EXPECT_EQ(warnings[1], warnings[0]);
}

// The metrics, the contexts and the rules visit a module's functions and classes from the lists
// its parse mapped: the same items, in the order and at the depths a walk of the tree gives (a
// function answered 0 hides the functions nested in it), for a tree parsed by the module pass or
// taken over from the contexts' pass, and never another module's.
TEST(Modules, FunctionsAndClassesOfTheModuleAreThoseAWalkMeets) {
  InitLibrary();
  Scratch app, data;
  app.File("a.cpp",
           "class A { class In { struct Deep {}; }; };\n"
           "namespace N { template <class T> class T1 { }; extern \"C++\" { struct S { }; } }\n"
           "#if X\nclass C1 {};\n#else\nclass C2 { class C3 {}; };\n#endif\n"
           "void f() { class Local { void m() { struct In { int n() { return 0; } }; } }; }\n"
           "struct D { void d() {} };\n");
  app.File("b.cpp", "struct B { union U { int i; }; class K { int k() { return 1; } }; };\n");
  using Visits = std::vector<std::pair<VTP_TreeP, int>>;
  auto record = [](VTP_TreeP node, int depth, void* client) {
    static_cast<Visits*>(client)->emplace_back(node, depth);
  };
  // Answer 0 to the first function met: its nested functions are left out.
  struct Pruning {
    Visits visits;
    bool pruned = false;
  };
  auto prune = [](VTP_TreeP node, int depth, void* client) {
    auto* p = static_cast<Pruning*>(client);
    p->visits.emplace_back(node, depth);
    return std::exchange(p->pruned, true) ? 1 : 0;
  };
  auto enter = [](VTP_TreeP node, int depth, void* client) {
    static_cast<Visits*>(client)->emplace_back(node, depth);
    return 1;
  };
  audit_EnvironmentS* env = audit_Environment;
  env->setApplication(app.path.c_str(), data.path.c_str(), "*.cpp", nullptr, nullptr);
  ASSERT_EQ(env->applicationFiles()->count, 2);
  struct Case {
    const char* passes;
    std::vector<const char*> modes;  // the passes over both files, in order
  } cases[] = {{"module pass alone", {"module"}},
               {"after the contexts' pass", {"contents", "module"}}};
  for (const Case& c : cases) {
    for (const char* mode : c.modes)
      for (const char* file : {"a.cpp", "b.cpp"}) {
        env->parseFile(file, mode);
        Visits walked, listed;
        C_MapClassDeclarations(auditC_contents.tree, record, &walked);
        qa_c::MapModuleClasses(auditC_contents.tree, record, &listed);
        EXPECT_EQ(listed, walked) << c.passes << ", " << mode << ": " << file;
        EXPECT_EQ(walked.size(), std::string(file) == "a.cpp" ? 11u : 3u) << file;
        Visits allWalked, allListed;
        C_MapFunctions(auditC_contents.tree, enter, &allWalked);
        qa_c::MapModuleFunctions(auditC_contents.tree, enter, &allListed);
        EXPECT_EQ(allListed, allWalked) << c.passes << ", " << mode << ": " << file;
        EXPECT_EQ(allWalked.size(), std::string(file) == "a.cpp" ? 4u : 1u) << file;
        Pruning prunedWalk, prunedList;
        C_MapFunctions(auditC_contents.tree, prune, &prunedWalk);
        qa_c::MapModuleFunctions(auditC_contents.tree, prune, &prunedList);
        EXPECT_EQ(prunedList.visits, prunedWalk.visits) << c.passes << ", " << mode << ": " << file;
        EXPECT_EQ(prunedWalk.visits.size(), std::string(file) == "a.cpp" ? 2u : 1u) << file;
        env->endModule();
      }
  }
  env->endApplication();
}

TEST(Modules, MissingCacheIsReported) {
  InitLibrary();
  Scratch app, data;
  app.File("m.cpp", "int f() { return 0; }\n");
  WriteList(app, "\"m.cpp\"\t2\n");
  std::string list = app.path + "/list.tab";
  audit_EnvironmentS* env = audit_Environment;
  env->setApplication(app.path.c_str(), data.path.c_str(), nullptr, list.c_str(), nullptr);
  AuditHistory_Clear();
  bool raised = !Exception_Protect([&] { env->parseFile("m.cpp", "module"); }, [] {});
  EXPECT_TRUE(raised);
  EXPECT_EQ(Messages("audit_c:OpenFileError").size(), 1u);
  env->endApplication();
}

TEST(Levels, ApplicationItemsOnlyWithTheLastModule) {
  InitLibrary();
  Scratch app, data;
  app.File("h.h", "int g();\n");
  app.File("m.c", "#include \"h.h\"\nint f() { return g(); }\n");
  audit_EnvironmentS* env = audit_Environment;
  // Set with its files listed at once, or with its folders alone and the files listed when
  // first asked for: the last of them is known either way.
  for (auto set : {env->setApplication, AuditC_SetApplicationFolders}) {
    set(app.path.c_str(), data.path.c_str(), "*.c *.h", nullptr, nullptr);
    EXPECT_STREQ(auditC_contents.applicationDir, app.path.c_str());
    TListS* files = env->applicationFiles();
    ASSERT_EQ(files->count, 2);
    EXPECT_STREQ(static_cast<char*>(files->items[0]), "h.h");
    EXPECT_STREQ(static_cast<char*>(files->items[1]), "m.c");
    env->parseFile("h.h", "module");
    EXPECT_EQ(env->levelItems(auditC_applicationLevel)->count, 0);
    env->parseFile("m.c", "module");
    EXPECT_EQ(env->levelItems(auditC_applicationLevel)->count, 1);
  }
  EXPECT_EQ(env->levelItems(0)->count, 1);
  EXPECT_EQ(env->levelItems(99), nullptr);
  EXPECT_STREQ(env->levelName(auditC_classLevel), "classes");
  EXPECT_STREQ(env->levelName(7), "unknown level");
  env->endApplication();
  EXPECT_EQ(auditC_contents.applicationDir, nullptr);
  // A second full initialisation declares nothing again.
  int declared = audit_Metrics.count + audit_Standards.count + audit_Contexts.count;
  EXPECT_EQ(AuditC_Init_Cxx(), 1);
  EXPECT_EQ(audit_Metrics.count + audit_Standards.count + audit_Contexts.count, declared);
}

}  // namespace
