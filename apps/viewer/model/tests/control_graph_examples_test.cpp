// The control graphs of the sample project's functions, as the analyzer of this build writes
// them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/stafile.h"
#include "mvviewer/control_graph_lcode.h"
#include "strings_env.h"

namespace {

namespace fs = std::filesystem;

// Keeps the codes of kError records and passes over records of other kinds, so a graph that raised
// something milder still yields an empty list. The iterator comes back as a raw pointer that the
// caller must delete, hence the unique_ptr.
std::vector<std::string> ErrorsOf(const CControlGraph& graph) {
  std::vector<std::string> out;
  std::unique_ptr<CIterator<const CErrorRecord*>> it(graph.NewMessageIterator());
  while (it->HasNext()) {
    const CErrorRecord* r = it->Next();
    if (r->GetKind() == CErrorRecord::kError) out.push_back(std::to_string(r->GetCode()));
  }
  return out;
}

TEST(ControlGraphExamples, EveryFunctionComputesAndBuilds) {
  const fs::path analyzer = fs::path(MRV_INSTALL_DIR) / "bin" / "mrv_c";
  const fs::path examples = fs::path(MRV_SOURCE_DIR) / "examples";
  if (!fs::exists(analyzer)) GTEST_SKIP() << "no " << analyzer;
  mrv::test::ScratchDir dir;
  std::vector<std::string> sources;
  for (const auto& entry : fs::directory_iterator(examples)) {
    const auto extension = entry.path().extension();
    if (extension != ".c" && extension != ".h") continue;
    // Headers are copied too, because the analyzer runs inside the scratch directory and the
    // sources' includes have to resolve there.
    fs::copy_file(entry.path(), dir.Path() / entry.path().filename());
    if (extension == ".c") sources.push_back(entry.path().stem().string());
  }
  ASSERT_FALSE(sources.empty());
  int functions = 0;
  for (const std::string& name : sources) {
    // The cd puts the archive in the scratch directory, where the load below looks for it as the
    // source's stem plus ".sta".
    const std::string command = "cd '" + dir.Path().string() + "' && '" + analyzer.string() +
                                "' -nodate '" + name + ".c' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    CMvProject project(SPathName((dir / "sample.mpj").c_str()));
    auto* base = new CMvMetricBase;
    base->NewLanguage(u"1", u"C");
    project.SetMetricBase(base);
    (new CMvApplication(u"Application", 0, 0, 0, u"app", 0, u""))->LinkProject(&project);
    ASSERT_EQ(MvLoadStaticArchive(SPathName((dir / (name + ".sta")).c_str()), &project), 0);
    // GetNextComponent moves p on, so the loop has no step of its own and the continue below
    // cannot stall it.
    for (MvPosition p = project.GetFirstComponentPosition(); p;) {
      CMvComponent* c = project.GetNextComponent(p);
      if (!c->IsFctComponent() || c->IsExternal()) continue;
      const std::string function = name + ": " + nub::ToUtf8(c->GetName());
      // A fresh engine per function keeps one function's source from reaching the next. It is
      // declared before the graph, which refers to it, and so outlives it.
      LCodeEngine engine;
      SetControlGraphProject(engine, &project);
      SetControlGraphSource(
          engine, std::make_unique<LCodeFunctionSource>(*static_cast<CMvFctComponent*>(c)));
      CControlGraphLCode graph(engine);
      // No Load is called here: ComputeAll has to leave the graph with instructions that Build can
      // lay out afterwards.
      EXPECT_EQ(graph.ComputeAll(), 1) << function;
      EXPECT_EQ(ErrorsOf(graph), std::vector<std::string>{}) << function;
      EXPECT_GE(graph.GetMetricTable()->Get(9), 1.0f) << function;
      EXPECT_EQ(graph.Build(), 1) << function;
      EXPECT_EQ(ErrorsOf(graph), std::vector<std::string>{}) << function;
      ++functions;
    }
  }
  // Without this count the test would pass when the archives load but hold no function to check.
  EXPECT_GT(functions, 5);
}

}  // namespace
