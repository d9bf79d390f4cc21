// mvbuild over a small C++, Java and Ada project with the shipped build action and the real
// analyzers, then the results the API root loads from the project file, compared with the
// analyzer's own tables: every function of functions.dat with its metric values, every
// violation and rule state of standards.chk, every arc of the call graph, every control graph of
// the .cgr files. The tables are read here by a reader of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "mrv_test/built_project.h"
#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/rule.h"
#include "mvdata/ruleviolation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/values.h"
#include "nubbase/error.h"
#include "nubbase/format.h"

namespace {

namespace fs = std::filesystem;

std::string U8(const std::u16string_view text) { return nub::ToUtf8(std::u16string(text)); }

// A view table: its column names and its rows of unquoted cells.
struct Table {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;

  int Column(const std::string& name) const {
    auto at = std::find(columns.begin(), columns.end(), name);
    return at == columns.end() ? -1 : static_cast<int>(at - columns.begin());
  }
  const std::string& Cell(const std::vector<std::string>& row, const std::string& name) const {
    static const std::string none;
    const int at = Column(name);
    return at >= 0 && at < static_cast<int>(row.size()) ? row[at] : none;
  }
};

std::vector<std::string> SplitCells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, '\t')) {
    if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') {
      std::string text;
      for (std::size_t i = 1; i + 1 < cell.size(); ++i) {
        text += cell[i];
        if (cell[i] == '"') ++i;  // a doubled quote stands for one
      }
      cell = text;
    }
    cells.push_back(cell);
  }
  return cells;
}

Table ReadTable(const std::string& path) {
  Table table;
  std::istringstream in(mrv::test::ReadFile(path));
  std::string line;
  bool data = false;
  while (std::getline(in, line)) {
    if (data) {
      if (!line.empty()) table.rows.push_back(SplitCells(line));
    } else if (line.rfind("COLUMNS ", 0) == 0) {
      std::getline(in, line);
      table.columns = SplitCells(line);
      std::getline(in, line);  // the types
    } else if (line == "DATA") {
      data = true;
    }
  }
  return table;
}

// The identification columns the analyzers put before the metrics (Ada's nesting depth stands
// in the eighth column, which the function table's reader skips as one of them).
const std::set<std::string> kIdentification = {
    "module", "function", "method",  "class", "type",    "start", "stop",
    "line",   "funcsig",  "methsig", "scope", "package", "mtime", "funcdepth"};

struct Language {
  const char* word;       // MRV LANGUAGE
  const char* callGraph;  // the call graph's table, empty when the analyzer writes none
};

std::string Normal(const std::string& path) { return fs::path(path).lexically_normal().string(); }

// The place of a component: its source file, its start and its stop.
using Place = std::tuple<std::string, int, int>;

Place PlaceOf(const CMvComponent& component) {
  const CMvSourceFile* file = component.GetSourceFile();
  return {file ? Normal(U8(file->GetPathName())) : std::string(), component.GetStart(),
          component.GetStart() + component.GetLength()};
}

class BuiltProject : public ::testing::TestWithParam<Language> {
 protected:
  void SetUp() override {
    const fs::path install(MRV_INSTALL_DIR);
    const fs::path scanner = install / "bin" /
                             (std::string(GetParam().word) == "cpp"    ? "qa_cpp_scan"
                              : std::string(GetParam().word) == "java" ? "qa_java_scan"
                                                                       : "qa_ada_scan");
    if (!fs::exists(scanner)) GTEST_SKIP() << "the analyzer is not installed";
    std::string failure;
    project_ = mrv::test::BuildFixtureProject(
        scratch_, install, mrv::test::LanguageFixture(MRV_SOURCE_DIR, GetParam().word),
        GetParam().word, failure);
    ASSERT_FALSE(project_.empty()) << failure;

    CMvApiBase::m_BinPath = SPathName(nub::FromUtf8((install / "bin" / "x").string()).c_str());
    CErrorContext* saved = _VgxCurrentErrorCtx;
    _VgxCurrentErrorCtx = &messages_;
    root_ = std::make_unique<CMvApiBase>(nullptr);
    results_ = root_->LoadProject(SString(nub::FromUtf8(project_)).c_str());
    _VgxCurrentErrorCtx = saved;
    ASSERT_NE(results_, nullptr);
  }
  void TearDown() override {
    root_.reset();
    CMvApiBase::m_BinPath = SPathName();
  }
  std::string data(const std::string& name) const { return scratch_ / ("data/" + name); }
  // The loaded function or method at a place; null when there is none, a failure when there
  // are several.
  CMvFctComponent* FunctionAt(const Place& place) const {
    CMvFctComponent* found = nullptr;
    for (MvPosition p = results_->GetFirstComponentPosition(); p;) {
      CMvComponent* c = results_->GetNextComponent(p);
      if (!c->IsFctComponent() || PlaceOf(*c) != place) continue;
      EXPECT_EQ(found, nullptr) << "two functions at " << std::get<0>(place) << " "
                                << std::get<1>(place);
      found = static_cast<CMvFctComponent*>(c);
    }
    return found;
  }
  Place RowPlace(const Table& table, const std::vector<std::string>& row) const {
    return {Normal(table.Cell(row, "module")), std::atoi(table.Cell(row, "start").c_str()),
            std::atoi(table.Cell(row, "stop").c_str())};
  }

  mrv::test::ScratchDir scratch_{"mvbuild_languages"};
  std::string project_;
  CBufferErrorContext messages_;
  std::unique_ptr<CMvApiBase> root_;
  CMvProject* results_ = nullptr;
};

TEST_P(BuiltProject, LoadsEveryFunctionWithTheTablesMetricValues) {
  const Table functions = ReadTable(data("functions.dat"));
  ASSERT_FALSE(functions.rows.empty());
  CMvMetricBase* base = results_->GetMetricBase();
  ASSERT_NE(base, nullptr);
  std::set<Place> rows;
  for (const auto& row : functions.rows) {
    const Place place = RowPlace(functions, row);
    rows.insert(place);
    SCOPED_TRACE(std::get<0>(place) + " " + std::to_string(std::get<1>(place)));
    CMvFctComponent* function = FunctionAt(place);
    ASSERT_NE(function, nullptr);
    for (std::size_t c = 0; c < functions.columns.size() && c < row.size(); ++c) {
      const std::string& mnemonic = functions.columns[c];
      if (kIdentification.count(mnemonic)) continue;
      const int index =
          base->GetBasicMetricIndex(SString(nub::FromUtf8(mnemonic)).c_str(), 0, false);
      ASSERT_NE(index, -1) << "the metric base has no " << mnemonic;
      bool defined = false;
      ASSERT_NE(function->GetMetricValues(), nullptr);
      const float value = function->GetMetricValues()->GetMetricValue(index, defined);
      EXPECT_TRUE(defined) << mnemonic;
      EXPECT_EQ(value, static_cast<float>(std::atof(row[c].c_str()))) << mnemonic;
    }
  }
  // No other function with a body in the sources: nothing loaded twice under another name.
  std::set<Place> loaded;
  for (MvPosition p = results_->GetFirstComponentPosition(); p;) {
    CMvComponent* c = results_->GetNextComponent(p);
    if (c->IsFctComponent() && c->GetSourceFile() && rows.count(PlaceOf(*c)))
      loaded.insert(PlaceOf(*c));
  }
  EXPECT_EQ(loaded, rows);
  std::string reported;
  for (void* p = messages_.GetFirstErrorPosition(); p;)
    reported += U8(messages_.GetNextError(p)->GetText());
  EXPECT_EQ(reported.find("not found"), std::string::npos) << reported;
}

TEST_P(BuiltProject, LoadsEveryViolationOfTheStandardsTable) {
  const Table standards = ReadTable(data("standards.chk"));
  std::multiset<std::tuple<std::string, std::string, int>> expected, loaded;
  std::map<std::string, std::string> states;  // rule -> its state, from its state row
  for (const auto& row : standards.rows) {
    const int line = std::atoi(standards.Cell(row, "line").c_str());
    if (line < 0)
      states[standards.Cell(row, "rule")] = line == -2 ? "ERROR" : "CHECKED";
    else
      expected.insert({standards.Cell(row, "rule"), Normal(standards.Cell(row, "module")), line});
  }
  ASSERT_FALSE(expected.empty());
  std::map<std::string, std::string> loadedStates;
  for (MvPosition p = results_->GetFirstRulePosition(); p;) {
    CMvRule* rule = results_->GetNextRule(p);
    if (states.count(U8(rule->name))) loadedStates[U8(rule->name)] = U8(rule->ruleState);
    for (MvPosition v = rule->GetFirstRuleViolationPosition(); v;) {
      CMvRuleViolation* violation = rule->GetNextRuleViolation(v);
      const CMvSourceFile* file = violation->GetSourceFile();
      loaded.insert({U8(rule->name), file ? Normal(U8(file->GetPathName())) : std::string(),
                     violation->GetLine()});
    }
  }
  EXPECT_EQ(loaded, expected);
  // Every rule's state row, those of the C++ summary step (nonleafabs) among them; a rule
  // with violations has one too.
  EXPECT_EQ(loadedStates, states);
  for (const auto& row : expected)
    EXPECT_TRUE(states.count(std::get<0>(row))) << std::get<0>(row) << ": no state row";
}

TEST_P(BuiltProject, LoadsEveryArcOfTheCallGraph) {
  if (*GetParam().callGraph == '\0') GTEST_SKIP() << "the analyzer writes no call graph";
  const Table graph = ReadTable(data(GetParam().callGraph));
  std::map<std::string, Place> nodes;
  for (const auto& row : graph.rows) nodes[graph.Cell(row, "node1")] = RowPlace(graph, row);
  std::set<std::pair<Place, Place>> expected, loaded;
  for (const auto& row : graph.rows) {
    const std::string& callee = graph.Cell(row, "node2");
    if (callee != "0" && nodes.count(callee))
      expected.insert({RowPlace(graph, row), nodes[callee]});
  }
  ASSERT_FALSE(expected.empty());
  for (MvPosition p = results_->GetFirstComponentPosition(); p;) {
    CMvComponent* c = results_->GetNextComponent(p);
    if (!c->IsFctComponent()) continue;
    auto* caller = static_cast<CMvFctComponent*>(c);
    for (MvPosition q = caller->GetFirstCallingPosition(); q;)
      loaded.insert({PlaceOf(*caller), PlaceOf(*caller->GetNextCalling(q))});
  }
  EXPECT_EQ(loaded, expected);
}

// A node line of a control graph: "<number> <KIND> <value> "<text>" <line>".
struct Node {
  int number = 0;
  std::string kind, text;
  int line = 0;
};

bool ReadNode(const std::string& line, Node& node) {
  if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) return false;
  const std::size_t open = line.find('"'), close = line.rfind('"');
  if (open == std::string::npos || close == open) return false;
  std::istringstream head(line.substr(0, open));
  head >> node.number >> node.kind;
  node.text = SplitCells(line.substr(open, close - open + 1)).front();
  node.line = std::atoi(line.c_str() + close + 1);
  return true;
}

TEST_P(BuiltProject, LoadsTheControlGraphOfEveryFunction) {
  int graphs = 0;
  for (const auto& entry : fs::directory_iterator(scratch_.Path() / "data")) {
    if (entry.path().extension() != ".cgr") continue;
    std::istringstream in(mrv::test::ReadFile(entry.path()));
    std::string line, module;
    CMvFctComponent* function = nullptr;
    Node node;
    while (std::getline(in, line)) {
      if (line.rfind("MODULE string ", 0) == 0) {
        module = Normal(SplitCells(line.substr(14)).front());
      } else if (line.rfind("FUNCTION ", 0) == 0) {
        // FUNCTION "<name>" <start> <stop>
        std::istringstream words(line.substr(line.rfind('"') + 1));
        int start = 0, stop = 0;
        words >> start >> stop;
        SCOPED_TRACE(entry.path().filename().string() + " " + line);
        function = FunctionAt({module, start, stop});
        EXPECT_NE(function, nullptr);
        if (function) ++graphs;
      } else if (line == "END FUNCTION") {
        function = nullptr;
      } else if (function && ReadNode(line, node)) {
        // Every node is a statement of its number, line and text.
        bool found = false;
        for (int i = 0; i < function->GetStatementCount() && !found; ++i) {
          const CMvStatement* s = function->GetStatementAt(i);
          found = s && s->GetNum() == node.number && s->GetLine() == node.line &&
                  U8(s->GetInstruction()) == "\"" + node.text + "\"";
        }
        EXPECT_TRUE(found) << entry.path().filename().string() << " " << U8(function->GetName())
                           << ": " << line;
      }
    }
  }
  EXPECT_GT(graphs, 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, BuiltProject,
                         ::testing::Values(Language{"cpp", "functions_call.graph"},
                                           Language{"java", ""},
                                           Language{"ada", "functions.graph"}),
                         [](const auto& info) { return std::string(info.param.word); });

}  // namespace
