// The functions of the sample project, as the analyzer of this build reads them, laid out and
// measured: levels, positions and the call-graph metrics of every function against a recorded
// dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "function_project.h"
#include "mrv_test/support.h"
#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/qualityobject.h"
#include "mvdata/stafile.h"
#include "mvlayout/graph_builder.h"
#include "mvviewer/workspace.h"

namespace {

namespace fs = std::filesystem;

std::string Utf8(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
  return text;
}

// Runs the analyzer over every example into src/ and loads the archives into the project;
// false (with the reason) when the analyzer is missing.
bool LoadExamples(const mrv::test::ScratchDir& dir, mrv::test::FunctionProject& project,
                  std::string& why) {
  const fs::path analyzer = fs::path(MRV_INSTALL_DIR) / "bin" / "mrv_c";
  if (!fs::exists(analyzer)) {
    why = "no " + analyzer.string();
    return false;
  }
  const fs::path src = dir.Path() / "src";
  fs::create_directories(src);
  std::vector<std::string> sources;
  for (const auto& entry : fs::directory_iterator(fs::path(MRV_SOURCE_DIR) / "examples")) {
    const auto extension = entry.path().extension();
    if (extension != ".c" && extension != ".h") continue;
    fs::copy_file(entry.path(), src / entry.path().filename());
    if (extension == ".c") sources.push_back(entry.path().stem().string());
  }
  std::sort(sources.begin(), sources.end());
  auto* base = new CMvMetricBase;
  base->NewLanguage(u"1", u"C");
  project.Model().SetMetricBase(base);
  for (const std::string& name : sources) {
    const std::string command = "cd '" + src.string() + "' && '" + analyzer.string() +
                                "' -nodate '" + name + ".c' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string archive = (src / (name + ".sta")).string();
    EXPECT_EQ(MvLoadStaticArchive(SPathName(archive.c_str()), &project.Model()), 0) << name;
  }
  return true;
}

// The examples analysed and loaded into a wrapped project; skipped without the analyzer.
class ExamplesLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!LoadExamples(dir, project, why)) GTEST_SKIP() << why;
    ASSERT_FALSE(HasFailure());
    project.WrapModel();
    functions = project.Functions();
  }

  mrv::test::ScratchDir dir;
  mrv::test::FunctionProject project;
  std::vector<CComponent*> functions;
};

TEST_F(ExamplesLayout, TheExamplesFunctionsLayOutAndMeasureAsRecorded) {
  ASSERT_GT(functions.size(), 10u);
  CVectorIterator<CComponent*> all(functions);
  CWorkSpace workspace(&project, &all, kWorkspaceKindFunction);
  CGraphBuilder builder;
  builder.Build(workspace);
  builder.BuildViewGraph();

  std::vector<std::string> layout;
  std::unique_ptr<CIterator<CCallNode*>> nodes(builder.NewViewNodeIterator());
  while (nodes->HasNext()) {
    const CCallNode* node = nodes->Next();
    layout.push_back(Utf8(node->GetElement()->GetName()) + " " + std::to_string(node->GetLevel()) +
                     " " + std::to_string(node->GetPosition()));
  }
  std::sort(layout.begin(), layout.end());
  std::string dump = "levels " + std::to_string(builder.GetMaxLevel()) + ", unplaced " +
                     std::to_string(builder.GetUnplacedCount()) + "\n";
  for (const std::string& line : layout) dump += line + "\n";

  // NODES IND_CALLS EDGES LEVELS HIER_CPX STRU_CPX TESTBTY ENTROPY of every defined function.
  std::sort(functions.begin(), functions.end(),
            [](const CComponent* a, const CComponent* b) { return a->GetName() < b->GetName(); });
  dump += "metrics\n";
  for (CComponent* f : functions) {
    if (f->IsExternal()) continue;
    const CMetricValueTable* table =
        builder.ComputeCallGraphMetrics(workspace.ElementOfComponent(f));
    std::string line = Utf8(f->GetName());
    for (int index = 37; index <= 44; ++index) line += " " + Number(table->Get(index));
    dump += line + "\n";
  }

  const fs::path golden = fs::path(MRV_TEST_SOURCE_DIR) / "tests" / "data" / "examples_layout.txt";
  if (std::getenv("MRV_UPDATE_GOLDEN")) mrv::test::WriteFile(golden, dump);
  EXPECT_EQ(dump, mrv::test::ReadFile(golden));
}

// A function workspace with the environment's builders gives every function the call-graph
// metrics of its call graph, and keeps none of them in the results model.
TEST_F(ExamplesLayout, WorkspaceCallGraphValuesAreTheCallGraphsOwn) {
  CVectorIterator<CComponent*> all(functions);
  CWorkSpace workspace(&project, &all, kWorkspaceKindFunction);
  CGraphBuilderMap builders;
  workspace.SetCallGraphSource(&builders);
  CGraphBuilder own;
  own.Build(workspace);

  // One metric per call-graph index, each with its own place in the value sets.
  const char16_t* mnemonics[] = {u"NODES",    u"IND_CALLS", u"EDGES",   u"LEVELS",
                                 u"HIER_CPX", u"STRU_CPX",  u"TESTBTY", u"ENTROPY"};
  std::vector<std::unique_ptr<CMvFunctionMetric>> metrics;
  std::vector<std::unique_ptr<CMetricItem>> items;
  for (int i = 0; i < 8; ++i) {
    metrics.push_back(std::make_unique<CMvFunctionMetric>(u"", u"", 50 + i, -HUGE_VAL, HUGE_VAL, 14,
                                                          mnemonics[i], u""));
    items.push_back(std::make_unique<CMetricItem>(metrics.back().get(), 37 + i));
  }
  int measured = 0;
  for (CComponent* f : functions) {
    float value = 0;
    if (f->IsExternal()) {
      EXPECT_FALSE(workspace.GetMetricValue(f, items[0].get(), value));
      continue;
    }
    const CMetricValueTable* graph = own.ComputeCallGraphMetrics(workspace.ElementOfComponent(f));
    for (const auto& item : items) {
      ASSERT_TRUE(workspace.GetMetricValue(f, item.get(), value)) << Utf8(f->GetName());
      EXPECT_EQ(value, graph->Get(item->GetIndex()))
          << Utf8(f->GetName()) << " " << item->GetIndex();
      EXPECT_FALSE(IsGlobalMetricValuePresent(f, item.get())) << Utf8(f->GetName());
    }
    EXPECT_GE(graph->Get(37), 1.0f) << Utf8(f->GetName());  // the function itself
    ++measured;
  }
  EXPECT_GT(measured, 10);
  // The builder stays with its workspace until the workspace goes.
  EXPECT_NE(builders.Find(&workspace), nullptr);
  builders.Remove(&workspace);
  EXPECT_EQ(builders.Find(&workspace), nullptr);
  items.clear();
}

}  // namespace
