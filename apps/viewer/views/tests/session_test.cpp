// The result views in a viewer session: the two query dialogs with their kept requests, Copy,
// Cut and Paste through element snapshots, and undoing the editing workers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mvdata/qualityobject.h"
#include "mvshell/app.h"
#include "mvshell/editing.h"
#include "mvshell/environment.h"
#include "mvshell/paths.h"
#include "mvshell/query_dialog.h"
#include "mvviewer/request.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_query.h"
#include "mvviews/session.h"
#include "mvviews/snapshot.h"
#include "shell_env.h"
#include "workspace_fixture.h"

namespace mvshell_test {
namespace {

using namespace mvshell;

std::string Shape(const CWorkSpace& workspace) { return Narrow(workspace_test::Shape(workspace)); }

// The session with the result views installed, a third source file (no functions), the
// function metric "lines" and the class metric "methods", and classes K and an external X.
class ResultViews : public EditingSession {
 protected:
  void PrepareModel() override {
    mvviews::InstallResultViews(*env);
    three = model.SourceFile(L"/src/three.c");
    const double inf = std::numeric_limits<double>::infinity();
    model.model->LinkMetric(MvNewMetric(0, u"", u"", -1, -inf, inf, 0, u"lines", nullptr));
    model.model->LinkMetric(MvNewMetric(1, u"", u"", -1, -inf, inf, 0, u"methods", nullptr));
    // Assigning the new model directly would construct it while the old one still existed, so the
    // reset has to be a step of its own.
    model.quality.reset();  // the wrappers of the model go before new ones are made
    model.quality = std::make_unique<CViewerQualityModel>(model.model, model.builtins);
    // This is a plain pointer to an object the unique_ptr owns, so it has to be set again whenever
    // quality is rebuilt.
    model.project.quality = model.quality.get();
    model.Class(u"K");
    model.Class(u"X")->SetExternal(1);
  }
  // Lends pointers into the fixture's model, so the result must not outlive it. The order one,
  // two, three makes the files rows 0, 1 and 2 for Query::files. The external X is passed in too,
  // so leaving it out of the list is up to the dialog.
  mvviews::CComponentQuerySource Source() {
    return {
        model.quality.get(), {one, two, three}, {model.classes[0].get(), model.classes[1].get()}};
  }

  CViewerSourceFile* three = nullptr;
};

// ---- the query dialogs

struct Query {
  std::string name;
  std::string properties;
  std::vector<int> files;  // rows of the files list to select
};

// Runs a dialog's query with the texts typed and the rows selected, then OK.
winkit::Answer Play(const Query& query) {
  winkit::Answer answer = winkit::Answer::Button(winkit::kIdOk);
  // The steps run later, when the dialog is up, so the query is captured by copy: callers pass a
  // temporary that is gone by then.
  answer.steps = [query] {
    winkit::Dialog* dialog = ShownDialog();
    ASSERT_NE(dialog, nullptr);
    Type(*dialog, kEditQueryName, query.name);
    Type(*dialog, kEditQueryProperties, query.properties);

    if (auto* files = dialog->Controls().ControlAs<QListWidget>(mvviews::kListQueryFiles)) {
      // A dialog may open with the files of the kept request selected, so the selection is cleared
      // first and only the listed rows count; an empty list means no file.
      files->clearSelection();
      for (const int row : query.files) files->item(row)->setSelected(true);
    }
    Press(*dialog, 1);
  };
  return answer;
}

TEST_F(ResultViews, QueryDialogsTurnTheirTextsAndListsIntoARequest) {
  struct Case {
    const char* what;
    bool classes;  // "Query on Classes", else "Query on components"
    Query query;
    bool made;
    std::string pattern;
    std::string expression;
    std::size_t files;
  };
  // Pressing OK with nothing filled in gives no request, but one filled part is enough: rows 0 and
  // 2 alone make a request with two files. The pattern "a,," is refused even when a file row is
  // selected.
  const std::vector<Case> cases = {
      {"both empty", true, {"", "", {}}, false, "", "", 0},
      {"nothing at all", false, {"", "", {}}, false, "", "", 0},
      {"a name only", true, {"*", "", {}}, true, "*", "", 0},
      {"a name only", false, {"*", "", {}}, true, "*", "", 0},
      {"two files only", false, {"", "", {0, 2}}, true, "", "", 2},
      {"a class property", true, {"", "methods > 1", {}}, true, "", "methods > 1", 0},
      {"a function property", false, {"*", "VG > 10", {}}, true, "*", "VG > 10", 0},
      {"a bad pattern", true, {"a,,", "", {}}, false, "", "", 0},
      {"a bad pattern", false, {"a,,", "", {1}}, false, "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.classes ? " (classes)" : " (components)"));
    // A request kept by an earlier case would spoil the check on the kept one: the "VG > 10" case
    // leaves a component request, while the bad pattern after it expects none.
    FreeClassQueryDialog(*env);
    FreeComponentQueryDialog(*env);
    dialogs_.Expect(winkit::QuestionKind::kModal,
                    c.classes ? "Query on Classes" : "Query on components", Play(c.query));
    const CComponentRequest* request =
        c.classes ? static_cast<CComponentRequest*>(RunClassQuery(*env, model.quality.get()))
                  : mvviews::RunComponentQuery(*env, Source());
    EXPECT_TRUE(dialogs_.Finished());
    ASSERT_EQ(request != nullptr, c.made);
    EXPECT_EQ(
        c.classes ? env->KeptClassRequest() != nullptr : env->KeptComponentRequest() != nullptr,
        c.made);
    if (!request) continue;
    // A request without a pattern or an expression has no text to read, so its absence is compared
    // as an empty string.
    EXPECT_EQ(request->GetPattern() ? Narrow(request->GetPatternText()) : "", c.pattern);
    EXPECT_EQ(request->GetExpression() ? Narrow(request->GetExpressionText()) : "", c.expression);
    if (!c.classes) {
      const std::unique_ptr<CIterator<CViewerSourceFile*>> files(
          env->KeptComponentRequest()->NewFileIterator());
      EXPECT_EQ(static_cast<std::size_t>(files->Count()), c.files);
    }
  }
}

// Each dialog is given the other kind's metric, so the name exists in the model but not for that
// query. What the dialog looks like is recorded in locals during the steps and checked after the
// call has returned.
TEST_F(ResultViews, AnUnknownPropertyKeepsTheDialogOpenWithItsTextSelected) {
  for (const bool classes : {true, false}) {
    SCOPED_TRACE(classes ? "classes" : "components");
    bool open = false;
    bool focused = false;
    std::string selected;
    winkit::Answer answer = winkit::Answer::Button(winkit::kIdCancel);
    // "lines" is a function metric, "methods" a class metric.
    const std::string unknown = classes ? "lines > 1" : "methods > 1";
    answer.steps = [&] {
      winkit::Dialog* dialog = ShownDialog();
      ASSERT_NE(dialog, nullptr);
      Type(*dialog, kEditQueryProperties, unknown);
      Press(*dialog, 1);
      auto* edit = dialog->Controls().ControlAs<QLineEdit>(kEditQueryProperties);
      // Read between the refused OK and the Cancel that ends the modal dialog: the dialog has to
      // be still up, with the focus in the property field and its whole text selected, so that
      // typing replaces it.
      open = dialog->isVisible();
      focused = dialog->focusWidget() == edit;
      selected = edit->selectedText().toStdString();
      Press(*dialog, 2);
    };
    dialogs_.Expect(winkit::QuestionKind::kModal,
                    classes ? "Query on Classes" : "Query on components", answer);
    // The message appears while the dialog is still up, so it is expected second and is the last
    // question in Asked().
    dialogs_.Expect(winkit::QuestionKind::kMessage, "Viewer",
                    winkit::Answer::Button(winkit::kIdOk));
    const void* request = classes ? static_cast<void*>(RunClassQuery(*env, model.quality.get()))
                                  : static_cast<void*>(mvviews::RunComponentQuery(*env, Source()));
    EXPECT_EQ(request, nullptr);
    EXPECT_TRUE(open);
    EXPECT_TRUE(focused);
    EXPECT_EQ(selected, unknown);
    EXPECT_EQ(dialogs_.Asked().back().text, "Unknown property");
  }
}

// Runs a component query, reopens it only to look and cancel, then does the same with the class
// query. A kept request has to survive the cancelled run and fill in the fields of the next one.
TEST_F(ResultViews, ReopeningAQueryShowsTheLastRequestAndNeverListsExternalClasses) {
  dialogs_.Expect(winkit::QuestionKind::kModal, "Query on components",
                  Play({"a*", "VG > 10", {1, 2}}));
  ASSERT_NE(mvviews::RunComponentQuery(*env, Source()), nullptr);
  const CFunctionRequest* kept = env->KeptComponentRequest().get();

  std::vector<std::string> shown;
  std::vector<std::string> files;
  std::vector<std::string> classes;
  winkit::Answer look = winkit::Answer::Button(winkit::kIdCancel);
  look.steps = [&] {
    winkit::Dialog* dialog = ShownDialog();
    ASSERT_NE(dialog, nullptr);
    for (const int32_t edit : {kEditQueryName, kEditQueryProperties})
      shown.push_back(dialog->Controls().ControlAs<QLineEdit>(edit)->text().toStdString());
    // The true asks for selected rows only: rows 1 and 2 come back as two.c and three.c, without
    // one.c. The class list below is read whole, so X would show up if it were listed.
    if (const auto* list = dialog->Controls().ControlAs<QListWidget>(mvviews::kListQueryFiles))
      files = Lines(*list, true);
    if (const auto* list = dialog->Controls().ControlAs<QListWidget>(mvviews::kListQueryClasses))
      classes = Lines(*list, false);
    Press(*dialog, 2);
  };
  dialogs_.Expect(winkit::QuestionKind::kModal, "Query on components", look);
  EXPECT_EQ(mvviews::RunComponentQuery(*env, Source()), nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"a*", "VG > 10"}));
  EXPECT_EQ(files, (std::vector<std::string>{"two.c", "three.c"}));
  EXPECT_EQ(classes, (std::vector<std::string>{"K"}));
  EXPECT_EQ(env->KeptComponentRequest().get(), kept);  // a cancelled query keeps the last one

  dialogs_.Expect(winkit::QuestionKind::kModal, "Query on Classes",
                  Play({"K*", "methods > 1", {}}));
  ASSERT_NE(RunClassQuery(*env, model.quality.get()), nullptr);
  // Only shown needs clearing, because the look steps append to it while they overwrite files and
  // classes.
  shown.clear();
  dialogs_.Expect(winkit::QuestionKind::kModal, "Query on Classes", look);
  EXPECT_EQ(RunClassQuery(*env, model.quality.get()), nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"K*", "methods > 1"}));
}

// ---- Copy, Cut and Paste

TEST_F(ResultViews, APasteThatChangesNothingLeavesTheUndoList) {
  CDomainElement* solo = model.GroupOf(*ws, {E(*ws, 0)});
  solo->SetName(L"Solo");
  document->selection = {solo};
  ASSERT_TRUE(env->CopyToClipboard());
  // Where a is at top level and Solo is taken: the name is asked again until given up, and a
  // is reused, so nothing is added.
  CWorkSpace* other = Workspace(0, 5);
  model.GroupOf(*other, {E(*other, 4)})->SetName(L"Solo");
  Open(*other);
  // Collects the name each group name dialog opens with: the second "Solo" shows that the refused
  // name was asked for again.
  std::vector<std::string> presets;
  dialogs_.Expect(winkit::QuestionKind::kModal, "Group name", GroupNameAnswer("Solo", presets));
  dialogs_.Expect(winkit::QuestionKind::kMessage, "Viewer", winkit::Answer::Button(winkit::kIdOk));
  dialogs_.Expect(winkit::QuestionKind::kModal, "Group name",
                  GroupNameAnswer(std::nullopt, presets));
  EXPECT_EQ(env->Paste(), 0);
  EXPECT_EQ(presets, (std::vector<std::string>{"Solo", "Solo"}));
  EXPECT_EQ(Shape(*other), "a b c d Solo(e)");
  EXPECT_EQ(env->GetUndoCount(other), 0u);
}

// The target holds Inner(e), so the pasted Inner clashes and is renamed, while Outer is free and
// not asked about. Paste gives 1, for Outer, though two groups and three components arrive. One
// undo takes all of it away again.
TEST_F(ResultViews, APasteIntoAnotherWorkspaceRenamesATakenGroupAndUndoes) {
  document->selection = {outer};
  ASSERT_TRUE(env->CopyToClipboard());
  CWorkSpace* other = Workspace(4, 5);
  model.GroupOf(*other, {E(*other, 4)})->SetName(L"Inner");
  EditDocument* target = Open(*other);
  std::vector<std::string> presets;
  dialogs_.Expect(winkit::QuestionKind::kModal, "Group name", GroupNameAnswer("Inner2", presets));
  EXPECT_EQ(env->Paste(), 1);
  EXPECT_EQ(presets, (std::vector<std::string>{"Inner"}));
  EXPECT_EQ(Shape(*other), "Inner(e) Outer(d Inner2(b c))");
  EXPECT_EQ(NewestStep(), "&Undo Paste");
  EXPECT_EQ(target->heard.front(), "33017:Outer|b");
  env->Undo();
  EXPECT_EQ(Shape(*other), "Inner(e)");
  EXPECT_EQ(env->GetUndoCount(other), 0u);
}

TEST_F(ResultViews, AnUnreadableBlockPastesNothingAndSaysSo) {
  // Three bytes are too few even for the four-byte count that a block starts with. The clipboard
  // has to be closed again before Paste, which needs to open it itself.
  app_->GetClipboard().Open(1);
  app_->GetClipboard().Set(1, mvviews::kPrivateClipboardFormat, std::string("\x05\x00\x00", 3));
  app_->GetClipboard().Close(1);
  EXPECT_EQ(env->Paste(), 0);
  EXPECT_EQ(env->MessageLines(),
            std::vector<std::wstring>{L"The workspace elements on the clipboard cannot be read."});
  EXPECT_EQ(env->GetUndoCount(ws), 0u);
  EXPECT_EQ(Shape(*ws), "a e Outer(Inner(b c) d)");
}

// The paste shows that a was copied before it was deleted. It comes back at the end of the top
// level and counts as added, since the workspace no longer had it.
TEST_F(ResultViews, CutCopiesThenDeletesUnderItsOwnUndoText) {
  document->selection = {E(*ws, 0)};
  env->Cut();
  EXPECT_EQ(Shape(*ws), "e Outer(Inner(b c) d)");
  EXPECT_EQ(NewestStep(), "&Undo Cut");
  EXPECT_EQ(env->Paste(), 1);
  EXPECT_EQ(Shape(*ws), "e Outer(Inner(b c) d) a");
}

// ---- undoing the workers

TEST_F(ResultViews, UndoBringsBackWhatTheWorkersChanged) {
  document->selection = {outer};
  document->current = E(*ws, 2);
  const std::string before = Shape(*ws);
  // A restored group lists its components before its groups.
  const std::string restored = "a e Outer(d Inner(b c))";
  // Taken before any edit: the group made for one.c gets this number, and after the undo the
  // counter has to stand at it again.
  const int next = ws->GetNextElementNumber();
  struct Case {
    const char* what;
    std::function<void()> edit;
  };
  const std::vector<Case> cases = {
      {"by file with groups",
       [&] {
         // Only a and e stand at top level outside a group, so they alone move into the new group;
         // Outer and its members stay as they are.
         const std::vector<CViewerSourceFile*> files = {one, two, nullptr};
         DoGroupByFile(document, &files);
         EXPECT_EQ(Shape(*ws), "Outer(Inner(b c) d) one.c(a e)");
         EXPECT_EQ(ws->FindElementByName(L"one.c", L"")->GetNumber(), next);
       }},
      {"ungroup all", [&] { DoUngroupAll(document); }},
      {"delete",
       [&] {
         // Looked up when the case runs, because the undo of an earlier case has restored the
         // groups and outer need not point to a live element any more.
         const std::vector<CDomainElement*> list = {ws->FindElementByName(L"Outer", L"")};
         DoDeleteElements(document, &list);
       }},
  };
  // The cases share one workspace, and each starts from what the undo before it left. That is why
  // the group numbers, the counter, the selection and the current element are compared after every
  // undo, not just the shape.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.edit();
    EXPECT_NE(Shape(*ws), before);
    env->Undo();
    EXPECT_EQ(Shape(*ws), restored);
    EXPECT_EQ(ws->FindElementByName(L"Outer", L"")->GetNumber(), 7);
    EXPECT_EQ(ws->FindElementByName(L"Inner", L"")->GetNumber(), 6);
    EXPECT_EQ(ws->GetNextElementNumber(), next);
    ASSERT_EQ(document->selection.size(), 1u);
    EXPECT_EQ(document->selection.front()->GetName(), L"Outer");
    ASSERT_NE(document->current, nullptr);
    EXPECT_EQ(document->current->GetName(), L"c");
  }
}

}  // namespace
}  // namespace mvshell_test
