// The control-graph document over the analysed examples: every function's graph, the reduction
// mode from the options (and its rebuild when options are applied), the commands, the shared
// node, the element it follows, the characteristics list and closing the project under it.
#include <gtest/gtest.h>

#include <QListWidget>

#include <memory>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/option_pages.h"
#include "mvshell/paths.h"
#include "mvviewer/builtin_metrics.h"
#include "mvviewer/components.h"
#include "mvviewer/control_graph.h"
#include "mvviewer/project.h"
#include "mvviewer/quality.h"
#include "mvviews/control_graph_view.h"
#include "mvviews/intstruct_document.h"
#include "mvviews/workspace_document.h"
#include "project_session.h"
#include "real_code_session.h"
#include "shell_env.h"

namespace mvshell_test {
namespace {

using mvshell::Narrow;
using mvviews::CIntStructDocument;

// The Messages bar holds no error record (structuring may warn of a missing end).
void ExpectNoErrorLines(const std::vector<std::wstring>& lines) {
  // Calling rfind with position 0 is a starts-with test: a line beginning with WARNING gives 0,
  // while one that holds the word further on gives npos and fails. An empty list passes.
  for (const std::wstring& line : lines) EXPECT_EQ(line.rfind(L"WARNING", 0), 0u) << Narrow(line);
}

// A document without a graph counts as 0 nodes, the same as one whose graph is empty, so callers
// can compare counts for external functions without a null check of their own.
int NodeCount(const CIntStructDocument& document) {
  const CControlGraph* graph = document.GetControlGraph();
  if (!graph) return 0;
  // NewNodeIterator hands over a heap object that the caller must delete, hence the unique_ptr.
  std::unique_ptr<CIterator<CControlNode*>> nodes(graph->NewNodeIterator());
  return nodes->Count();
}

// Needs a document that has a graph, since the pointer is not checked here; an empty graph gives
// null. Call it again after anything that rebuilds the graph instead of keeping the node, as the
// mark checks below do.
CControlNode* FirstNode(const CIntStructDocument& document) {
  std::unique_ptr<CIterator<CControlNode*>> nodes(document.GetControlGraph()->NewNodeIterator());
  return nodes->HasNext() ? nodes->Next() : nullptr;
}

class IntStructOnRealCode : public ControlGraphExamplesSession {
 protected:
  // The function of the examples whose graph as built has the most nodes.
  CFunction* Largest() {
    // Opens a window on each function that is not external, counts its nodes and closes it again.
    // The counts depend on the reduction option in force, so the tests call this before they
    // change it. The strict comparison keeps the first function on a tie, and null comes back when
    // no graph has a node.
    CFunction* largest = nullptr;
    int most = 0;
    // Functions are numbered from 1, so the count itself is a valid number.
    for (int i = 1; i <= Project().GetFunctionCount(); ++i) {
      CFunction* function = Project().GetFunction(i);
      if (function->IsExternal()) continue;
      CIntStructDocument* document = OpenGraph(*function);
      if (NodeCount(*document) > most) {
        most = NodeCount(*document);
        largest = function;
      }
      // Closing here leaves the template without stray documents; the Window > Control test counts
      // its documents from one after calling this.
      document->OnCloseDocument();
    }
    return largest;
  }
  // The first external function, or null if the project has none; callers assert on it before use.
  CFunction* External() const {
    for (int i = 1; i <= Project().GetFunctionCount(); ++i)
      if (Project().GetFunction(i)->IsExternal()) return Project().GetFunction(i);
    return nullptr;
  }
  // Turns on the option equal to id and clears the other four, so they act as a single choice.
  // Passing 0 matches none of them and clears all five. Only the settings change: open documents
  // keep their mode until RefreshAllDocuments.
  void SetReductionOption(uint32_t id) {
    mvshell::CDisplaySettings& settings = app_->GetDisplaySettings();
    for (const uint32_t option :
         {mvviews::kOptionSourceStructure, mvviews::kOptionStructuredView,
          mvviews::kOptionCompleteReduction, mvviews::kOptionStructuredThenFull,
          mvviews::kOptionReductionThenStructured})
      settings.SetOption(option, option == id ? 1 : 0);
  }
  // Takes any command target, so it drives documents and views alike. The expectation is that some
  // handler took the command; a failure prints its number.
  static void Run(winkit::CommandTarget& document, uint32_t id) {
    winkit::Command command(id);
    EXPECT_TRUE(document.RouteCommand(command)) << id;
  }
  // Asks through the same update routing that menus use, so the answer is the state the document's
  // handlers set for the command.
  static bool Enabled(winkit::Document& document, uint32_t id) {
    winkit::CmdUI ui(id);
    document.RouteUpdate(ui);
    return ui.State().enabled;
  }
};

constexpr uint32_t kCommands[] = {mvviews::kCmdStructureGraph, mvviews::kCmdFullReduction,
                                  mvviews::kCmdStepReduction, mvviews::kCmdInitialGraph};

TEST_F(IntStructOnRealCode, EveryFunctionOfTheExamplesOpensItsControlGraphWithoutMessages) {
  int opened = 0;
  int externals = 0;
  for (int i = 1; i <= Project().GetFunctionCount(); ++i) {
    CFunction* function = Project().GetFunction(i);
    SCOPED_TRACE(Narrow(function->GetName()));
    CIntStructDocument* document = OpenGraph(*function);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetCurrentElement(), ElementOf(*function));
    // All four commands must be enabled for a function with a body and disabled for an external
    // one, which has no nodes to reduce.
    for (const uint32_t id : kCommands) EXPECT_EQ(Enabled(*document, id), !function->IsExternal());
    if (function->IsExternal()) {
      EXPECT_EQ(NodeCount(*document), 0);
      ++externals;
    } else {
      // A begin and an end at least, placed on the grid.
      EXPECT_GE(NodeCount(*document), 2);
      EXPECT_GE(document->GetControlGraph()->GetMaxLevel(), 1);
      ++opened;
    }
    document->OnCloseDocument();
  }
  // Without these two checks the loop could pass having met only one kind of function.
  EXPECT_GT(opened, 0);
  EXPECT_GT(externals, 0);
  // Stricter than ExpectNoErrorLines: building the graphs as they are may not leave even a
  // warning.
  EXPECT_EQ(env->MessageLines(), std::vector<std::wstring>{});
}

TEST_F(IntStructOnRealCode, TheModeFollowsTheOptionsAndAppliedOptionsRebuildEveryWindow) {
  CFunction* function = Largest();
  ASSERT_NE(function, nullptr);
  // With every option cleared, both windows open on the unreduced graph, whose node count is the
  // baseline for the rows below.
  SetReductionOption(0);
  CIntStructDocument* first = OpenGraph(*function);
  CIntStructDocument* second = OpenGraph(*function);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetReductionMode(), mvviews::kModeAsBuilt);
  const int built = NodeCount(*first);
  struct Row {
    uint32_t option;
    int mode;
    bool reduced;
  };
  // Each row's mode differs from the one before it, the first from as-built, so the check made
  // before the refresh can tell an early change from none. The last row shows that no option at
  // all means the same as source structure.
  const Row rows[] = {
      {mvviews::kOptionCompleteReduction, mvviews::kModeFullReduction, true},
      {mvviews::kOptionSourceStructure, mvviews::kModeAsBuilt, false},
      {mvviews::kOptionStructuredThenFull, mvviews::kModeStructuredThenFull, true},
      {mvviews::kOptionStructuredView, mvviews::kModeStructured, false},
      {mvviews::kOptionReductionThenStructured, mvviews::kModeReductionThenStructured, true},
      {0, mvviews::kModeAsBuilt, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.option);
    const int before = first->GetReductionMode();
    SetReductionOption(row.option);
    EXPECT_EQ(first->GetReductionMode(), before);  // until the options are applied
    mvshell::RefreshAllDocuments(*app_);
    for (CIntStructDocument* document : {first, second}) {
      EXPECT_EQ(document->GetReductionMode(), row.mode);
      // Rebuilding for new options is not an edit, so closing the window must not ask to save.
      EXPECT_FALSE(document->IsModified());
      // The purely structured mode falls through both branches: its node count is not compared
      // with the baseline.
      if (row.reduced) {
        EXPECT_LT(NodeCount(*document), built);
      } else if (row.mode == mvviews::kModeAsBuilt) {
        EXPECT_EQ(NodeCount(*document), built);
      }
    }
  }
  ExpectNoErrorLines(env->MessageLines());
}

TEST_F(IntStructOnRealCode, CommandsReduceAndGoBackToTheGraphAsBuilt) {
  CFunction* function = Largest();
  ASSERT_NE(function, nullptr);
  CIntStructDocument* document = OpenGraph(*function);
  const int built = NodeCount(*document);
  // Selecting a node first gives the later check for 0 something to prove: the reduction has to
  // drop the selection.
  document->SelectNode(FirstNode(*document)->number);
  Run(*document, mvviews::kCmdStepReduction);
  const int once = NodeCount(*document);
  EXPECT_LT(once, built);
  EXPECT_EQ(document->GetCurrentNode(), 0);
  Run(*document, mvviews::kCmdFullReduction);
  // Equality is allowed because the single step may already have left nothing more to reduce.
  EXPECT_LE(NodeCount(*document), once);
  // Another window's graph takes the engine's function in between.
  CFunction* other = nullptr;
  for (int i = 1; i <= Project().GetFunctionCount() && !other; ++i)
    if (Project().GetFunction(i) != function && !Project().GetFunction(i)->IsExternal())
      other = Project().GetFunction(i);
  ASSERT_NE(other, nullptr);
  CIntStructDocument* elsewhere = OpenGraph(*other);
  ASSERT_NE(elsewhere, nullptr);
  // Going back to the initial graph must rebuild from this document's own function, not from the
  // one opened last; the element check below confirms it.
  Run(*document, mvviews::kCmdInitialGraph);
  EXPECT_EQ(NodeCount(*document), built);
  EXPECT_EQ(document->GetControlGraph()->GetElement(), function);
  Run(*document, mvviews::kCmdStructureGraph);
  EXPECT_GE(NodeCount(*document), 2);
  ExpectNoErrorLines(env->MessageLines());
}

TEST_F(IntStructOnRealCode, ANodeIsSharedOnlyFromItsOwnWindowAndOnlyWhenItChanges) {
  CFunction* function = Largest();
  ASSERT_NE(function, nullptr);
  CIntStructDocument* document = OpenGraph(*function);
  // Both windows show the same function, so node numbers alone cannot tell whose selection a
  // notification carries.
  CIntStructDocument* other = OpenGraph(*function);
  document->SelectNode(3);
  EXPECT_EQ(document->GetCurrentNode(), 3);
  EXPECT_EQ(document->GetPreviousNode(), 0);
  document->SelectNode(5);
  EXPECT_EQ(document->GetCurrentNode(), 5);
  EXPECT_EQ(document->GetPreviousNode(), 3);
  // The selected node again is not passed on: the previous node stays.
  document->SelectNode(5);
  EXPECT_EQ(document->GetPreviousNode(), 3);
  // Another window's node is not this one's.
  EXPECT_EQ(other->GetCurrentNode(), 0);
  other->SelectNode(7);
  EXPECT_EQ(document->GetCurrentNode(), 5);
  EXPECT_EQ(other->GetCurrentNode(), 7);
}

TEST_F(IntStructOnRealCode, TheShownElementDoesNotRebuildAnotherOneDoes) {
  CFunction* function = Largest();
  ASSERT_NE(function, nullptr);
  CIntStructDocument* document = OpenGraph(*function);
  document->SelectNode(2);
  // The mark works as a tracer. A rebuild makes new nodes whose mark is 0, so a 1 that is still
  // there proves the graph was kept, and a 0 proves it was replaced.
  FirstNode(*document)->mark = 1;
  const auto notify = [&](CObject* object) {
    // The workspace is named as the sender, as if the user had picked the element there; the
    // record's ownership passes to the environment.
    auto record = std::make_unique<mvshell::CViewerNotification>(workspace_);
    record->m_pObject = object;
    env->SendNotification(mvshell::kNotifyCurrentElement, std::move(record));
  };
  notify(ElementOf(*function));
  EXPECT_EQ(FirstNode(*document)->mark, 1);
  EXPECT_EQ(document->GetCurrentNode(), 2);
  CFunction* external = External();
  ASSERT_NE(external, nullptr);
  // An external function empties the graph, and the selection and the commands must go with it.
  notify(ElementOf(*external));
  EXPECT_EQ(document->GetCurrentElement(), ElementOf(*external));
  EXPECT_EQ(NodeCount(*document), 0);
  EXPECT_EQ(document->GetCurrentNode(), 0);
  EXPECT_FALSE(Enabled(*document, mvviews::kCmdFullReduction));
  notify(ElementOf(*function));
  EXPECT_GE(NodeCount(*document), 2);
  EXPECT_EQ(FirstNode(*document)->mark, 0);
  // The tests in use changed: built again.
  FirstNode(*document)->mark = 1;
  env->SendNotification(mvshell::kNotifyTestWorkspaces);
  EXPECT_EQ(FirstNode(*document)->mark, 0);
}

TEST_F(IntStructOnRealCode, TheCharacteristicsListShowsPositiveValuesAndTheSaturatedCount) {
  CFunction* function = Largest();
  ASSERT_NE(function, nullptr);
  CIntStructDocument* document = OpenGraph(*function);
  const CViewerQualityModel* model = Project().GetQualityModel();
  ASSERT_NE(model, nullptr);
  CMetricValueTable* values = document->GetControlGraph()->GetMetricTable();
  // 6 to 33 that the model names, each set to a value of its own.
  std::vector<int> named;
  // The model need not name every index, and the view can only label those it names.
  for (int index = 6; index <= 33; ++index)
    if (model->FindMetricByIndex(index)) named.push_back(index);
  ASSERT_GE(named.size(), 3u);
  const auto nameOf = [&](int index) { return model->FindMetricByIndex(index)->GetName(); };
  // Zeroing every named value first means that only the ones set below can appear in the list.
  for (int index : named) values->Set(index, 0.0f);
  // 4.7 is expected as 4: the fraction is cut off, not rounded. The -1 set next must leave no line
  // at all.
  values->Set(named[0], 4.7f);
  values->Set(named[1], -1.0f);
  // Index 13 is the exception to hiding negatives: its -3 is expected as 32767.
  if (model->FindMetricByIndex(13)) values->Set(13, -3.0f);
  std::vector<std::wstring> expected{nameOf(named[0]) + L"\t= 4"};
  if (model->FindMetricByIndex(13)) {
    expected.push_back(nameOf(13) + L"\t= 32767");
    // Lines come in index order, so the line for 13 moves to the front when the first named index
    // is above it; with a first index of 6 the order stays.
    if (named[0] > 13) std::swap(expected[0], expected[1]);
  }
  EXPECT_EQ(mvviews::IntrinsicCharacteristicLines(*document->GetControlGraph(), *model), expected);
  // The view's command shows them in the dialog.
  std::vector<std::string> listed;
  winkit::Answer answer = winkit::Answer::Button(winkit::kIdOk);
  // These steps run while the modal dialog is open. They copy the list's lines out before the
  // button press ends the dialog, as its controls cannot be read afterwards.
  answer.steps = [&listed] {
    winkit::Dialog* dialog = ShownDialog();
    ASSERT_NE(dialog, nullptr);
    listed =
        Lines(*dialog->Controls().ControlAs<QListWidget>(mvviews::kListCharacteristics), false);
    Press(*dialog, 1);
  };
  // The answer has to be queued before the command runs, because the command does not return until
  // the dialog is closed.
  dialogs_.Expect(winkit::QuestionKind::kModal, "Intrinsic characteristics", std::move(answer));
  Run(*document->Views().front(), mvviews::CCompControlGraphView::kCmdIntrinsicCharacteristics);
  EXPECT_TRUE(dialogs_.Finished());
  // Stops on a size mismatch, so the loop cannot index past the shorter list.
  ASSERT_EQ(listed.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(listed[i], Narrow(expected[i]));
}

// Window > Control brings an open control-graph window forward; beside a frozen one it opens
// another, which is then the one brought forward.
TEST_F(IntStructOnRealCode, WindowControlReusesTheGraphWindowUnlessItIsFrozen) {
  CFunction* function = Largest();
  ASSERT_NE(function, nullptr);
  workspace_->AttachSubject(ElementOf(*function));
  // Held by reference, so the size checks below follow the template's list as windows open.
  const auto& graphs = app_->GetTemplate(mvshell::kTemplateInternalStructure)->Documents();
  const auto active = [this] { return app_->GetActiveChildDocument(); };
  // Moves both the active frame and the environment's current document back to the workspace, so
  // that the next command starts from there.
  const auto backToWorkspace = [this] {
    app_->MainFrame()->MDIActivate(*workspace_->Views().front()->GetParentFrame());
    env->SetCurrentDocument(workspace_);
  };
  ASSERT_TRUE(app_->QueryState(32632).enabled);
  app_->SendCommand(32632);
  ASSERT_EQ(graphs.size(), 1u);
  auto* first = dynamic_cast<CIntStructDocument*>(graphs.front().get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetPathName(), mvviews::kComponentDocumentPath);
  EXPECT_GE(NodeCount(*first), 2);
  backToWorkspace();
  // Guards the check that follows: the graph window must have lost activation for its return to
  // mean anything.
  ASSERT_NE(active(), first);
  app_->SendCommand(32632);
  EXPECT_EQ(graphs.size(), 1u);
  EXPECT_EQ(active(), first);

  // Freezes the first window, so the command can no longer reuse it.
  first->SetNoReception(1);
  backToWorkspace();
  app_->SendCommand(32632);
  ASSERT_EQ(graphs.size(), 2u);
  winkit::Document* second = graphs.back().get();
  EXPECT_NE(second, first);
  EXPECT_EQ(active(), second);
  // The frozen window is still first in the list, so reusing the second shows that the search
  // passes over it instead of stopping there.
  backToWorkspace();
  app_->SendCommand(32632);
  EXPECT_EQ(graphs.size(), 2u);
  EXPECT_EQ(active(), second);
}

TEST_F(IntStructOnRealCode, ClosingTheProjectClosesTheWindowsBeforeTheirGraphsEngine) {
  CFunction* function = Largest();
  ASSERT_NE(function, nullptr);
  CIntStructDocument* document = OpenGraph(*function);
  // Makes sure a live graph is open, so that closing the project really has a window to take down.
  ASSERT_GE(NodeCount(*document), 2);
  ASSERT_TRUE(env->CloseProject(true));
  EXPECT_TRUE(app_->GetTemplate(mvshell::kTemplateInternalStructure)->Documents().empty());
  EXPECT_EQ(env->GetCurrentProject(), nullptr);
}

}  // namespace
}  // namespace mvshell_test
