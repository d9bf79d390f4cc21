// "Component workspace" and "Set operations": names moved between the two lists, queries and
// the remembered request, set operations with the project's other workspaces, and the workspace
// command that applies the result after an undo step.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/paths.h"
#include "mvshell/query_dialog.h"
#include "mvviewer/project.h"
#include "mvviewer/request.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_query.h"
#include "mvviews/component_workspace.h"
#include "mvviews/session.h"
#include "mvviews/workspace_document.h"
#include "project_session.h"
#include "shell_env.h"
#include "workspace_fixture.h"

namespace mvshell_test {
namespace {

using namespace mvshell;
using namespace mvviews;

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
  return text;
}

std::string Names(const std::vector<CComponent*>& components) {
  std::string text;
  for (const CComponent* component : components)
    text += (text.empty() ? "" : " ") + Narrow(component->GetName());
  return text;
}

// A session whose project holds the functions a to d and the classes K and L, and the function
// workspaces Edited (a, b), Other (b, c), Disjoint (d) and Empty, and the class workspace Types
// (K).
class ComponentWorkspaces : public ProjectSession {
 protected:
  void SetUp() override {
    ProjectSession::SetUp();
    for (const char16_t* name : {u"d", u"c", u"b", u"a"})
      project->AddFunction(model.Function(name));
    for (const char16_t* name : {u"L", u"K"}) project->AddClass(model.Class(name));
    edited = Workspace("Edited", {F("a"), F("b")});
    Workspace("Other", {F("b"), F("c")});
    Workspace("Types", {project->FindClass(L"K")}, kWorkspaceKindClass);
    Workspace("Disjoint", {F("d")});
    Workspace("Empty", {});
  }
  // The two lists of the dialog shown now, as "project | workspace".
  static std::string Lists() {
    winkit::Dialog* dialog = ShownDialog();
    if (!dialog) return "no dialog";
    return Joined(
               Lines(*dialog->Controls().ControlAs<QListWidget>(kListProjectComponents), false)) +
           " | " +
           Joined(
               Lines(*dialog->Controls().ControlAs<QListWidget>(kListWorkspaceComponents), false));
  }
  // "Component workspace" runs the steps in the shown dialog and ends with the button.
  void Expect(std::function<void(winkit::Dialog&)> steps, int32_t button) {
    winkit::Answer answer = winkit::Answer::Button(button == 1 ? winkit::kIdOk : winkit::kIdCancel);
    answer.steps = [steps, button] {
      winkit::Dialog* dialog = ShownDialog();
      ASSERT_NE(dialog, nullptr);
      steps(*dialog);
      Press(*ShownDialog(), button);
    };
    dialogs_.Expect(winkit::QuestionKind::kModal, "Component workspace", std::move(answer));
  }
  // The chooser answers with the workspaces of those titles; what it listed goes to listed.
  void ExpectChooser(std::vector<std::string> chosen, std::string* listed = nullptr) {
    winkit::Answer answer = winkit::Answer::Button(winkit::kIdOk);
    answer.steps = [chosen, listed] {
      winkit::Dialog* dialog = ShownDialog();
      ASSERT_NE(dialog, nullptr);
      auto* list = dialog->Controls().ControlAs<QListWidget>(kListOtherWorkspaces);
      if (listed) *listed = Joined(Lines(*list, false));
      for (int row = 0; row < list->count(); ++row)
        for (const std::string& title : chosen)
          if (list->item(row)->text().toStdString() == title) list->item(row)->setSelected(true);
      Press(*dialog, 1);
    };
    dialogs_.Expect(winkit::QuestionKind::kModal, "Set operations", std::move(answer));
  }
  int Run(CWorkSpace& workspace) {
    CComponentWorkspaceDlg dialog(*app_, project);
    dialog.SetWorkspace(&workspace);
    const int code = dialog.DoModal();
    result = Names(dialog.GetResultList());
    return code;
  }

  CWorkSpace* edited = nullptr;
  std::string result;
};

TEST_F(ComponentWorkspaces, NamesMoveBetweenTheListsAndOkGivesTheWorkspaceListInProjectOrder) {
  std::vector<std::string> seen;
  Expect(
      [&seen](winkit::Dialog& dialog) {
        seen.push_back(Lists());
        auto* project = dialog.Controls().ControlAs<QListWidget>(kListProjectComponents);
        project->item(1)->setSelected(true);  // d
        Press(dialog, kButtonMoveIn);
        seen.push_back(Lists());
        seen.push_back(Joined(
            Lines(*dialog.Controls().ControlAs<QListWidget>(kListWorkspaceComponents), true)));
        Press(dialog, kButtonAddAll);
        seen.push_back(Lists());
        Press(dialog, kButtonRemoveAll);
        seen.push_back(Lists());
        Press(dialog, kButtonAddAll);
        auto* workspace = dialog.Controls().ControlAs<QListWidget>(kListWorkspaceComponents);
        workspace->clearSelection();
        workspace->item(0)->setSelected(true);  // a
        Press(dialog, kButtonMoveOut);
        seen.push_back(Lists());
      },
      1);
  EXPECT_EQ(Run(*edited), winkit::kIdOk);
  EXPECT_EQ(seen, (std::vector<std::string>{"c d | a b", "c | a b d", "d", " | a b c d",
                                            "a b c d | ", "a | b c d"}));
  EXPECT_EQ(result, "b c d");
  // The dialog changes no component of the workspace itself.
  EXPECT_EQ(edited->GetComponentCount(), 2);
}

TEST_F(ComponentWorkspaces, SetOperationsCombineWithTheChosenWorkspacesOfTheKind) {
  struct Case {
    const char* what;
    int32_t button;
    std::vector<std::string> chosen;
    std::string lists;
  };
  const std::vector<Case> cases = {
      {"intersection with a disjoint workspace", kButtonIntersection, {"Disjoint"}, "a b c d | "},
      {"union with an empty workspace", kButtonUnion, {"Empty"}, "c d | a b"},
      {"union", kButtonUnion, {"Other"}, "d | a b c"},
      {"union with two", kButtonUnion, {"Other", "Disjoint"}, " | a b c d"},
      {"intersection", kButtonIntersection, {"Other"}, "a c d | b"},
      {"difference", kButtonDifference, {"Other"}, "b c d | a"},
      {"difference with an empty workspace", kButtonDifference, {"Empty"}, "c d | a b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string lists;
    std::string listed;
    Expect(
        [&](winkit::Dialog& dialog) {
          ExpectChooser(c.chosen, &listed);
          Press(dialog, c.button);
          lists = Lists();
        },
        2);
    EXPECT_EQ(Run(*edited), winkit::kIdCancel);
    EXPECT_EQ(lists, c.lists);
    // Never the edited workspace, nor one of the other kind.
    EXPECT_EQ(listed, "Other Disjoint Empty");
  }
  // Intersection and difference do nothing at all with an empty workspace list.
  std::string lists;
  Expect(
      [&lists](winkit::Dialog& dialog) {
        Press(dialog, kButtonRemoveAll);
        Press(dialog, kButtonIntersection);
        Press(dialog, kButtonDifference);
        lists = Lists();
      },
      2);
  Run(*edited);
  EXPECT_EQ(lists, "a b c d | ");
}

TEST_F(ComponentWorkspaces, AQueryMadeInTheDialogBecomesTheWorkspacesRequestOnlyOnOk) {
  const auto query = [](const std::string& name, std::string* shown) {
    winkit::Answer answer = winkit::Answer::Button(winkit::kIdOk);
    answer.steps = [name, shown] {
      winkit::Dialog* dialog = ShownDialog();
      ASSERT_NE(dialog, nullptr);
      if (shown)
        *shown = dialog->Controls().ControlAs<QLineEdit>(kEditQueryName)->text().toStdString();
      Type(*dialog, kEditQueryName, name);
      Press(*dialog, 1);
    };
    return answer;
  };
  std::string lists;
  Expect(
      [&](winkit::Dialog& dialog) {
        Press(dialog, kButtonRemoveAll);
        dialogs_.Expect(winkit::QuestionKind::kModal, "Query on components", query("a", nullptr));
        Press(dialog, kButtonQuery);
        lists = Lists();
      },
      1);
  Run(*edited);
  // The query finds the workspace's components of that name and adds them.
  EXPECT_EQ(lists, "b c d | a");
  EXPECT_EQ(result, "a");
  ASSERT_NE(edited->GetRequest(), nullptr);
  EXPECT_EQ(Narrow(edited->GetRequest()->GetPatternText()), "a");

  // The next opening shows it; a new query cancelled with the dialog leaves it.
  std::string shown;
  Expect(
      [&](winkit::Dialog& dialog) {
        dialogs_.Expect(winkit::QuestionKind::kModal, "Query on components", query("b", &shown));
        Press(dialog, kButtonQuery);
      },
      2);
  Run(*edited);
  EXPECT_EQ(shown, "a");
  EXPECT_EQ(Narrow(edited->GetRequest()->GetPatternText()), "a");

  // "Exec. Query" lists the request's result as the workspace's components.
  Expect(
      [&](winkit::Dialog& dialog) {
        Press(dialog, kButtonExecQuery);
        lists = Lists();
      },
      2);
  Run(*edited);
  EXPECT_EQ(lists, "b c d | a");
}

TEST_F(ComponentWorkspaces, TheCommandAppliesTheResultAfterAnUndoStep) {
  env->SetCurrentWorkspace(edited);
  auto* document = dynamic_cast<CDomainDocument*>(functions->OpenDocumentFile(std::nullopt, true));
  ASSERT_NE(document, nullptr);
  env->SetCurrentDocument(document);
  auto* logger = dynamic_cast<LogWorkspaceDocument*>(functions->OpenDocumentFileWith(
      std::nullopt, &LogWorkspaceDocument::kClass, &CMrvBlankView::kClass, nullptr, true));
  ASSERT_NE(logger, nullptr);
  logger->name = "log";
  env->SetCurrentDocument(document);
  std::vector<CDomainElement*> all = {edited->ElementOfComponent(F("a"))};
  env->SendWith(kNotifySelection, document, nullptr, &all);

  Expect([](winkit::Dialog& dialog) { Press(dialog, kButtonAddAll); }, 1);
  Log().clear();
  winkit::Command command(kCmdComponentWorkspace);
  EXPECT_TRUE(document->RouteCommand(command));
  EXPECT_EQ(edited->GetComponentCount(), 4);
  std::string step;
  ASSERT_TRUE(env->GetUndoDescription(step));
  EXPECT_EQ(step, "&Undo Edit Workspace");
  // The edit's announcements (a window activated when the dialog closed may repeat the last two).
  ASSERT_GE(Log().size(), 3u);
  EXPECT_EQ(std::vector<std::string>(Log().begin(), Log().begin() + 3),
            (std::vector<std::string>{"log:33017", "log:33002", "log:33003"}));
  EXPECT_EQ(document->GetElementList()->size(), 1u);

  Expect([](winkit::Dialog& dialog) { Press(dialog, kButtonRemoveAll); }, 1);
  winkit::Command again(kCmdComponentWorkspace);
  EXPECT_TRUE(document->RouteCommand(again));
  EXPECT_EQ(edited->GetComponentCount(), 0);
  EXPECT_TRUE(document->GetElementList()->empty());
  EXPECT_EQ(env->GetUndoCount(edited), 2u);

  // Cancel changes nothing and pushes no step.
  Expect([](winkit::Dialog& dialog) { Press(dialog, kButtonAddAll); }, 2);
  winkit::Command cancelled(kCmdComponentWorkspace);
  EXPECT_TRUE(document->RouteCommand(cancelled));
  EXPECT_EQ(edited->GetComponentCount(), 0);
  EXPECT_EQ(env->GetUndoCount(edited), 2u);
}

}  // namespace
}  // namespace mvshell_test
