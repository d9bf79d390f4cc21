// The viewer over a small C++, Java and Ada project built with the installation's mvbuild and
// analyzers, on a shown main frame: the function workspace's component table has one row per
// function of the analyzer's function table, with its name, and the call graph draws an arc for
// every call of the analyzer's call graph.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "mrv_test/built_project.h"
#include "mrv_test/support.h"
#include "mvlayout/graph_builder.h"
#include "mvshell/paths.h"
#include "mvviewer/components.h"
#include "mvviewer/object.h"
#include "mvviewer/project.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_list.h"
#include "mvviews/domain_graph_views.h"
#include "real_code_session.h"
#include "shell_env.h"

namespace mvshell_test {
namespace {

using mvshell::CMrvDocument;
using mvshell::Narrow;

// The data rows of a view table, each split at its tabs.
std::vector<std::vector<std::string>> Rows(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(mrv::test::ReadFile(path));
  std::string line;
  bool data = false;
  while (std::getline(in, line)) {
    if (!data) {
      data = line == "DATA";
      continue;
    }
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
    if (!cells.empty()) rows.push_back(cells);
  }
  return rows;
}

struct Language {
  const char* word;
  const char* callGraph;  // empty: the analyzer writes none
};

class LanguageProjects : public InstalledSession, public ::testing::WithParamInterface<Language> {
 protected:
  // The project built and opened on the shown main frame, its function workspaces in views
  // of viewClass.
  void Open(const winkit::RuntimeClass& viewClass) {
    InstalledSession::SetUp();
    mvshell::CViewerDocTemplate* functions = app_->GetTemplate(mvshell::kTemplateFunctionWorkspace);
    functions->documentClass = &mvviews::CDomainDocument::kClass;
    functions->viewClass = &viewClass;
    std::string failure;
    const std::string project = mrv::test::BuildFixtureProject(
        dir_, MRV_INSTALL_DIR, mrv::test::LanguageFixture(MRV_SOURCE_DIR, GetParam().word),
        GetParam().word, failure);
    if (project.empty() && failure == "mvbuild is not installed") GTEST_SKIP() << failure;
    ASSERT_FALSE(project.empty()) << failure;
    QWidget* frame = app_->MainFrame();
    frame->resize(1000, 700);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    ASSERT_TRUE(env->OpenProject(project, true)) << [this] {
      std::string lines;
      for (const std::wstring& line : env->MessageLines()) lines += Narrow(line) + "\n";
      return lines;
    }();
    const std::vector<CMrvDocument*> documents = env->GetWorkspaceDocuments();
    ASSERT_EQ(documents.size(), 1u);
    document_ = documents.front();
    Pump();
  }
  std::string Data(const std::string& name) const { return dir_ / ("data/" + name); }

  mrv::test::ScratchDir dir_{"mvviews_languages"};
  CMrvDocument* document_ = nullptr;
};

TEST_P(LanguageProjects, TheComponentTableHasARowPerFunctionOfTheFunctionTable) {
  Open(mvviews::CDomainComponentListTable::kClass);
  if (!document_) return;
  auto* table = dynamic_cast<mvviews::CDomainComponentListTable*>(document_->Views().front());
  ASSERT_NE(table, nullptr);
  CEnvProject* project = env->GetCurrentProject();
  const int functions = static_cast<int>(Rows(Data("functions.dat")).size());
  ASSERT_GT(functions, 0);
  EXPECT_EQ(project->GetFunctionCount(), functions);
  ASSERT_EQ(table->GetListCtrl().ItemCount(), functions);
  std::vector<std::string> names, expected;
  for (int row = 0; row < table->GetListCtrl().ItemCount(); ++row)
    names.push_back(table->GetListCtrl().ItemText(row, 1));
  for (int i = 1; i <= project->GetFunctionCount(); ++i)
    expected.push_back(Narrow(project->GetFunction(i)->GetName()));
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

TEST_P(LanguageProjects, TheCallGraphDrawsEveryCallOfTheCallGraphTable) {
  if (*GetParam().callGraph == '\0') GTEST_SKIP() << "the analyzer writes no call graph";
  Open(mvviews::CDomainCallGraphView::kClass);
  if (!document_) return;
  auto* view = dynamic_cast<mvviews::CDomainCallGraphView*>(document_->Views().front());
  ASSERT_NE(view, nullptr);
  const CGraphBuilder* builder = view->GetGraphBuilder();
  ASSERT_NE(builder, nullptr);
  // The calls of the table: its distinct (caller, callee) node pairs, of callees that have a
  // row of their own (a pure virtual function has none).
  const std::vector<std::vector<std::string>> rows = Rows(Data(GetParam().callGraph));
  std::set<std::string> nodes;
  for (const auto& row : rows) nodes.insert(row.front());
  std::set<std::pair<std::string, std::string>> calls;
  for (const auto& row : rows)
    if (row.size() >= 8 && row[7] != "0" && nodes.count(row[7])) calls.insert({row[0], row[7]});
  ASSERT_FALSE(calls.empty());
  // The calls of the loaded functions, by name.
  CEnvProject* project = env->GetCurrentProject();
  std::set<std::pair<std::string, std::string>> loaded;
  for (int i = 1; i <= project->GetFunctionCount(); ++i) {
    CFunction* caller = project->GetFunction(i);
    for (CComponent* callee : DrainNewIterator(caller->NewLowerComponentIterator()))
      if (callee) loaded.insert({Narrow(caller->GetName()), Narrow(callee->GetName())});
  }
  EXPECT_EQ(loaded.size(), calls.size());
  // The arcs on screen, by the names of their boxes.
  std::set<std::pair<std::string, std::string>> drawn;
  for (const CGraphArc* arc : DrainNewIterator(builder->NewViewArcIterator())) {
    const CDomainElement* from = arc->GetSource() ? arc->GetSource()->GetElement() : nullptr;
    const CDomainElement* to = arc->GetTarget() ? arc->GetTarget()->GetElement() : nullptr;
    ASSERT_TRUE(from && to);
    drawn.insert({Narrow(from->GetName()), Narrow(to->GetName())});
  }
  EXPECT_EQ(drawn, loaded);
  if (QWidget* child = view->parentWidget()) child->resize(900, 600);
  Pump();
  view->ZoomToFit();
  // Each arc is drawn with at least one line.
  const std::string dump = view->RecordDraw();
  int lines = 0;
  for (std::size_t at = dump.find("LineTo"); at != std::string::npos;
       at = dump.find("LineTo", at + 1))
    ++lines;
  EXPECT_GE(lines, static_cast<int>(drawn.size()));
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageProjects,
                         ::testing::Values(Language{"cpp", "functions_call.graph"},
                                           Language{"java", ""},
                                           Language{"ada", "functions.graph"}),
                         [](const auto& info) { return std::string(info.param.word); });

}  // namespace
}  // namespace mvshell_test
