// The workspace editing workers over real workspaces, in a viewer session whose workspace
// document adopts what the workers announce.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mvshell/app.h"
#include "mvshell/editing.h"
#include "mvshell/editing_dialogs.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvviewer/elements.h"
#include "mvviewer/request.h"
#include "mvviewer/workspace.h"
#include "shell_env.h"
#include "winkit/controls.h"
#include "workspace_fixture.h"

namespace mvshell_test {

namespace {

using namespace mvshell;

// Drives the grouping, ungrouping, deleting and file or class selection code against a small
// workspace of functions a, b, c, d and e, where Inner holds b and c, and Outer holds Inner and d.
// Tests queue the answers to expected questions first, run a worker, then compare what it left:
// the workspace printed as a tree, its undo steps, the message lines and the notifications the
// document heard. A heard entry reads id, elements, then after a bar the current element, so
// "33014:b c|d" names b and c while d is current. Undo steps and messages pile up within a test,
// so later counts build on earlier calls.
std::string Shape(const CWorkSpace& workspace) { return Narrow(workspace_test::Shape(workspace)); }

using Model = workspace_test::WorkspaceModel;

// The session's undo steps keep only their descriptions.
class Editing : public EditingSession {
 protected:
  // The base must run first because it sets up env, and the maker has to be in place before a
  // worker records its first undo step.
  void SetUp() override {
    EditingSession::SetUp();
    env->SetSnapshotMaker([] { return std::make_unique<StepSnapshot>(); });
  }
  // Counts the steps of ws alone, so work on another workspace does not show here.
  std::size_t Steps() const { return env->GetUndoCount(ws); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const std::wstring& line : env->MessageLines()) lines.push_back(Narrow(line));
    return lines;
  }
};

// The starting tree has used group numbers 6 and 7 on top of five functions, which is why the
// proposed name is GRP8. A refused name becomes the preset of the next question.
TEST_F(Editing, GroupSelectAsksForAFreeNameAndGroupsOnlyTopLevelElements) {
  const std::string before = "a e Outer(Inner(b c) d)";
  struct Case {
    const char* what;
    bool topLevel;  // the list holds a (else only b, inside Inner)
    std::wstring name;
    std::vector<std::optional<std::string>> answers;
    int made;
    std::vector<std::string> presets;
    std::string shape;
  };
  // The order matters: the rows that make nothing share one untouched workspace, and the only row
  // that changes it comes last. The step count can then equal c.made, 0 for the early rows and 1
  // for the last.
  const std::vector<Case> cases = {
      {"nothing at top level", false, L"", {"GRP8"}, 0, {"GRP8"}, before},
      {"cancelled", true, L"", {std::nullopt}, 0, {"GRP8"}, before},
      {"emptied", true, L"", {""}, 0, {"GRP8"}, before},
      {"given a taken name", true, L"Outer", {}, 0, {}, before},
      {"a taken name asked again",
       true,
       L"",
       {"Inner", "Mine"},
       1,
       {"GRP8", "Inner"},
       "e Outer(Inner(b c) d) Mine(a)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> presets;
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      // Questions are queued in the order they will be asked. Two answers give name, message,
      // name; no answers mean that a name passed in by the caller must not open a dialog, even
      // when it is taken.
      dialogs_.Expect(winkit::QuestionKind::kModal, "Group name",
                      GroupNameAnswer(c.answers[i], presets));
      // Only a refused name is followed by the message box, so the last answer gets none.
      if (i + 1 < c.answers.size())
        dialogs_.Expect(winkit::QuestionKind::kMessage, "Viewer",
                        winkit::Answer::Button(winkit::kIdOk));
    }
    // With b alone the user is still asked for a name, yet nothing is grouped, since b sits inside
    // Inner.
    const std::vector<CDomainElement*> list = {c.topLevel ? E(0) : E(1)};
    document->heard.clear();
    EXPECT_EQ(DoGroupSelection(document, &list, c.name), c.made);
    // Fails when a queued question was never asked, which catches a worker that gives up too
    // early.
    EXPECT_TRUE(dialogs_.Finished());
    EXPECT_EQ(presets, c.presets);
    EXPECT_EQ(Shape(*ws), c.shape);
    EXPECT_EQ(Steps(), static_cast<std::size_t>(c.made));
    // An attempt that makes nothing must also stay silent, or views would refresh for a change
    // that did not happen.
    if (!c.made) {
      EXPECT_TRUE(document->heard.empty());
    }
  }
  // The last question is the second name prompt, so the message about Inner is the one before it.
  ASSERT_GE(dialogs_.Asked().size(), 2u);
  EXPECT_EQ(dialogs_.Asked()[dialogs_.Asked().size() - 2].text,
            "Inner : This group's name already exists in the workspace.");
  EXPECT_EQ(NewestStep(), "&Undo Group Selection");
  // The group becomes the selection.
  EXPECT_EQ(document->heard, (std::vector<std::string>{"33014:Mine|", "33002:Mine", "33003:|",
                                                       "33002:Mine", "33003:|"}));
  EXPECT_TRUE(document->IsModified());
}

// Shows by the result which file holds what: a and c belong to one.c, b to two.c, and d to no
// file, which the null entry collects under External.
TEST_F(Editing, GroupingByFileReportsClashesAndKeepsGroupNumbersUnique) {
  // A group named like one.c already exists: one line, and the other entries are grouped.
  ws->UngroupAll();
  // Putting e into a group called one.c blocks that name, so a and c must stay at top level while
  // the remaining entries go ahead.
  CDomainElement* named = model.GroupOf(*ws, {E(4)});
  named->SetName(L"one.c");
  const std::vector<CViewerSourceFile*> files = {one, two, nullptr};
  DoGroupByFile(document, &files);
  EXPECT_EQ(
      Lines(),
      (std::vector<std::string>{"one.c : This group's name already exists in the workspace."}));
  EXPECT_EQ(Shape(*ws), "a c one.c(e) two.c(b) External(d)");
  EXPECT_EQ(NewestStep(), "&Undo Group By File");
  std::vector<int> numbers;
  for (const wchar_t* name : {L"one.c", L"two.c", L"External"})
    numbers.push_back(ws->FindElementByName(name, L"")->GetNumber());
  // The group made by hand took 8, following Inner and Outer, and the worker carries on with 9 and
  // 10 because a group still exists.
  EXPECT_EQ(numbers, (std::vector<int>{8, 9, 10}));
  // Only the groups really made are announced; the clashing one.c is left out.
  EXPECT_EQ(document->heard.front(), "33014:two.c External|");

  // Without a group the counters start again above the functions.
  ws->UngroupAll();
  DoGroupByFile(document, &files);
  // Five functions come first, so one.c gets 6 and, with two.c between them, External gets 8.
  EXPECT_EQ(ws->FindElementByName(L"one.c", L"")->GetNumber(), 6);
  EXPECT_EQ(ws->FindElementByName(L"External", L"")->GetNumber(), 8);
}

TEST_F(Editing, GlobalGroupsTheFunctionsOfNoClass) {
  ws->UngroupAll();
  // A null class stands for functions that belong to no class, here all five.
  const std::vector<CClass*> classes = {nullptr};
  DoGroupByClass(document, &classes);
  EXPECT_EQ(Shape(*ws), "Global(a e b c d)");
  EXPECT_EQ(NewestStep(), "&Undo Group By Class");
  DoGroupByClass(document, &classes);  // taken now
  EXPECT_EQ(
      Lines(),
      (std::vector<std::string>{"Global : This group's name already exists in the workspace."}));
  // The refused second call must not add an undo step.
  EXPECT_EQ(Steps(), 1u);
}

TEST_F(Editing, UngroupingReleasesMembersAndDropsAGroupThatWasCurrent) {
  // The current element is about to be dissolved, so the worker has to clear it rather than leave
  // the document pointing at a group that is gone.
  document->current = outer;
  const std::vector<CDomainElement*> list = {E(0), outer};
  DoUngroupSelection(document, &list);
  // Only one level is opened: Inner survives whole and moves up with d, while a, which is no
  // group, stays where it was.
  EXPECT_EQ(Shape(*ws), "a e Inner(b c) d");
  EXPECT_EQ(document->heard.front(), "33014:Inner d|");
  EXPECT_EQ(document->current, nullptr);
  EXPECT_EQ(NewestStep(), "&Undo Ungroup Selection");

  // A list without a group still leaves its undo step.
  const std::vector<CDomainElement*> plain = {E(0)};
  DoUngroupSelection(document, &plain);
  // One step from the first call and one from the list without a group.
  EXPECT_EQ(Steps(), 2u);

  document->heard.clear();
  // Current is now a function that is not released, so it must be kept and named after the bar in
  // the notification.
  document->current = E(3);
  DoUngroupAll(document);
  // Released members go to the end, hence b and c after d.
  EXPECT_EQ(Shape(*ws), "a e d b c");
  EXPECT_EQ(document->heard.front(), "33014:b c|d");
  EXPECT_EQ(NewestStep(), "&Undo Ungroup All");
  DoUngroupAll(document);  // no group: nothing
  // The first call added the third step; the second found no group and added none.
  EXPECT_EQ(Steps(), 3u);
}

TEST_F(Editing, DeletingTheCurrentElementPicksTheNextUnmarkedOne) {
  struct Case {
    const char* what;
    std::vector<std::string> palette;  // what the palette offers, in turn
    std::string current;
  };
  const std::vector<Case> cases = {
      {"no palette: the first top-level element", {}, "a"},
      {"the palette's next that stays", {"d", "e"}, "e"},
      {"the palette offers nothing", {""}, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round rebuilds the same start, since the delete of the round before removed the group
    // and its three functions.
    ws->UngroupAll();
    outer = model.GroupOf(*ws, {E(1), E(2), E(3)});
    outer->SetName(L"Outer");
    std::size_t offered = 0;
    std::vector<std::size_t> triedSizes;
    env->findUnmarkedElement = nullptr;
    if (!c.palette.empty()) {
      // The worker passes the elements already tried. In the second row d is refused because it
      // goes away with Outer, so the worker asks again with a longer list and gets e.
      env->findUnmarkedElement = [&](const std::vector<CDomainElement*>& tried) {
        triedSizes.push_back(tried.size());
        const std::string name = c.palette[offered++];
        return name.empty() ? nullptr : ws->FindElementByName(Wide(name), L"");
      };
    }
    // The current element c is not in the list itself but inside the group being deleted, so the
    // worker must look through groups to see that it goes.
    document->current = E(2);
    document->selection = {outer};
    document->heard.clear();
    const std::vector<CDomainElement*> list = {outer};
    // The result is 1 for the one listed group, although b, c and d go with it.
    EXPECT_EQ(DoDeleteElements(document, &list), 1);
    EXPECT_EQ(Shape(*ws), "a e");
    ASSERT_NE(document->current, nullptr);
    EXPECT_EQ(Narrow(document->current->GetName()), c.current);
    EXPECT_TRUE(document->selection.empty());
    EXPECT_EQ(document->heard.front(), "33017:|" + c.current);
    // The tried list grows by one with each request: sizes 1 and 2 for d, then e.
    for (std::size_t i = 0; i < triedSizes.size(); ++i) EXPECT_EQ(triedSizes[i], i + 1);
    EXPECT_EQ(NewestStep(), "&Undo Delete");
    // Put back what went.
    for (std::size_t f = 1; f <= 3; ++f) ws->AddComponent(model.functions[f].get());
  }
  // The hook refers to locals of a finished round, so it is cleared before the next calls.
  env->findUnmarkedElement = nullptr;
  // A missing list or a missing document gives 0 and no crash.
  EXPECT_EQ(DoDeleteElements(document, nullptr), 0);
  EXPECT_EQ(DoDeleteElements(nullptr, &document->selection), 0);
}

// From f the delete follows the calls to g and h, but stops at k because k is inside a group.
TEST_F(Editing, DeleteSubtreeLeavesFunctionsInsideGroups) {
  // f calls g and k; g calls h; k sits in a group.
  Model calls;
  CFunction* f = calls.Function(u"f");
  CFunction* g = calls.Function(u"g");
  CFunction* h = calls.Function(u"h");
  CFunction* k = calls.Function(u"k");
  calls.Relate(f, g);
  calls.Relate(g, h);
  calls.Relate(f, k);
  // release() leaves the workspace to the test, which ends its life through DeleteWorkspace below.
  CWorkSpace* graph = calls.Over({f, g, h, k}).release();
  calls.GroupOf(*graph, {graph->ElementOfComponent(k)})->SetName(L"K");
  document->workspace = graph;
  const std::vector<CDomainElement*> list = {graph->ElementOfComponent(f)};
  EXPECT_EQ(DoDeleteSubtree(document, &list), 1);
  EXPECT_EQ(Shape(*graph), "K(k)");
  // The document goes back to ws first, so it does not refer to graph when graph is deleted.
  document->workspace = ws;
  env->DeleteWorkspace(graph);
}

// The query hook stands in for the user's search, and its "*" pattern matches every function.
TEST_F(Editing, GroupFromPropertiesQueriesNamesAndReportsAFailedGroup) {
  CFunctionRequest request;
  auto* all = new CPattern;
  ASSERT_EQ(all->SetText(L"*"), 1);
  request.SetPattern(all);
  int queries = 0;
  // The hook returns the address of a local, so the command must leave the request's lifetime to
  // its owner.
  env->componentQuery = [&](CMrvDocument&) -> CFunctionRequest* {
    ++queries;
    return &request;
  };
  std::vector<std::string> presets;
  dialogs_.Expect(winkit::QuestionKind::kModal, "Group name", GroupNameAnswer("Props", presets));
  GroupFromPropertiesCommand(document);
  EXPECT_EQ(queries, 1);
  // b, c and d match too, but they are inside Outer and are not taken out of it.
  EXPECT_EQ(Shape(*ws), "Outer(Inner(b c) d) Props(a e)");  // only top-level components
  EXPECT_EQ(NewestStep(), "&Undo Group From Properties");

  // A taken name makes nothing; members that are not top-level fail, the step stays.
  EXPECT_EQ(DoGroupFromProperties(document, {E(0)}, L"Props"), 0);
  EXPECT_EQ(Steps(), 1u);
  // The name Lost is free, so the step is recorded before grouping b fails; the failure leaves
  // that step and one message line.
  EXPECT_EQ(DoGroupFromProperties(document, {E(1)}, L"Lost"), 0);
  EXPECT_EQ(Steps(), 2u);
  ASSERT_EQ(env->MessageLines().size(), 1u);
  EXPECT_NE(Lines().front().find("EDOM0002"), std::string::npos) << Lines().front();
}

TEST_F(Editing, SelectionDialogsOfferNoneOnTopWithEveryLineSelected) {
  struct Case {
    bool files;                                      // "File selection", else "Class selection"
    std::vector<int> deselect;                       // rows the user clears
    std::optional<std::vector<std::string>> chosen;  // none: cancelled
  };
  model.Class(u"K");
  // Rows are counted with the top entry as 0, so clearing 0 and 2 leaves only one.c. With nothing
  // selected, OK does not end the dialog with kIdOk, and chosen stays empty.
  const std::vector<Case> cases = {
      {true, {}, std::vector<std::string>{"External", "one.c", "two.c"}},
      {true, {0, 2}, std::vector<std::string>{"one.c"}},
      {true, {0, 1, 2}, std::nullopt},
      {false, {}, std::vector<std::string>{"Global", "K"}},
      {false, {0}, std::vector<std::string>{"K"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> listed;
    int extent = 0;
    winkit::Answer answer = winkit::Answer::Button(winkit::kIdOk);
    // These steps run while the dialog is open, which is why it is found as the active modal
    // widget. They read the list before changing it, so listed shows the initial selection.
    answer.steps = [&] {
      auto* dialog = dynamic_cast<winkit::Dialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      auto* list = dialog->Controls().ControlAs<winkit::ListBox>(c.files ? 1082 : 1002);
      for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected()) listed.push_back(list->item(row)->text().toStdString());
      extent = list->HorizontalExtent();
      for (const int row : c.deselect) list->item(row)->setSelected(false);
      static_cast<QAbstractButton*>(dialog->Control(1))->click();
    };
    std::optional<std::vector<std::string>> chosen;
    // None stands for the top entry.
    const std::string top = c.files ? "External" : "Global";
    // The result holds a null pointer for the top entry, which is turned back into its label for
    // comparing.
    const auto names = [&top](const auto& objects) {
      std::vector<std::string> out;
      for (const auto* object : objects) out.push_back(object ? Narrow(object->GetName()) : top);
      return out;
    };
    std::vector<std::string> all;
    if (c.files) {
      dialogs_.Expect(winkit::QuestionKind::kModal, "File selection", answer);
      CFileSelectionDlg dialog(*app_, {one, two});
      if (dialog.DoModal() == winkit::kIdOk) chosen = names(dialog.Result());
      all = {"External", "one.c", "two.c"};
    } else {
      dialogs_.Expect(winkit::QuestionKind::kModal, "Class selection", answer);
      CClassSelectionDlg dialog(*app_, {model.classes.front().get()});
      if (dialog.DoModal() == winkit::kIdOk) chosen = names(dialog.Result());
      all = {"Global", "K"};
    }
    EXPECT_EQ(listed, all);
    EXPECT_GT(extent, 0);
    EXPECT_EQ(chosen, c.chosen);
  }
}

// Goes through SendNotification rather than calling the workers, so it covers the step from an id
// to its worker.
TEST_F(Editing, TheSessionRunsTheWorkersForTheEditingNotifications) {
  const struct {
    uint32_t id;
    std::vector<std::size_t> list;
    std::string shape;
  } cases[] = {
      {kNotifyUngroupAll, {}, "a e b c d"},
      {kNotifyDelete, {0, 2}, "e b d"},
  };
  for (const auto& c : cases) {
    auto record = std::make_unique<CViewerNotification>(document);
    // Elements are looked up after the first case has ungrouped the workspace; indexes 0 and 2 are
    // a and c, leaving e, b and d.
    for (const std::size_t f : c.list) record->m_elements.push_back(E(f));
    env->SendNotification(c.id, std::move(record));
    EXPECT_EQ(Shape(*ws), c.shape) << c.id;
  }
  EXPECT_EQ(Steps(), 2u);
}

}  // namespace
}  // namespace mvshell_test
