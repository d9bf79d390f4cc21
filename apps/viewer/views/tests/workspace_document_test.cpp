// Workspace documents in a viewer session: selections shared or not between the windows on one
// workspace, title numbers, the calling and called selections, asking to save, saving, and the
// Control Palette beside them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QComboBox>
#include <QTest>
#include <QTreeWidget>
#include "mrv_test/support.h"

#include "mvshell/app.h"
#include "mvshell/control_palette.h"
#include "mvshell/environment.h"
#include "mvshell/main_frame.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvviewer/workspace.h"
#include "mvviews/session.h"
#include "mvviews/workspace_document.h"
#include "related_session.h"
#include "shell_env.h"
#include "workspace_fixture.h"

namespace mvshell_test {
namespace {

namespace fs = std::filesystem;
using namespace mvshell;
using mvviews::CDomainDocument;
using workspace_test::WorkspaceModel;

// Joins the element names with single blanks in list order, so the tests below can compare a whole
// selection, its order included, with one text such as "a b c". An empty list gives an empty text.
std::string Names(const std::vector<CDomainElement*>& list) {
  std::string text;
  for (const CDomainElement* element : list)
    text += (text.empty() ? "" : " ") + Narrow(element->GetName());
  return text;
}

// Reads in binary so that line ends reach the comparison untouched. A file that cannot be opened
// reads as an empty text and not as an error.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A session with a project of its own holding the workspaces (related_session.h).
class WorkspaceDocuments : public RelatedSession {
 protected:
  // The template's open call names no workspace, so the workspace must be made the environment's
  // current one first. The function template serves class workspaces too. The result is null when
  // the template makes another class of document, which is why the first test asserts on it before
  // going on.
  CDomainDocument* Open(CWorkSpace& workspace) {
    env->SetCurrentWorkspace(&workspace);
    auto* opened = dynamic_cast<CDomainDocument*>(
        app_->GetTemplate(kTemplateFunctionWorkspace)->OpenDocumentFile(std::nullopt, true));
    env->SetCurrentDocument(opened);
    return opened;
  }
  // Sends the command straight to the document and fails the test when no handler takes it. It
  // does not look at whether the command is enabled; a test that cares asks Enabled first.
  static void Run(CDomainDocument& document, uint32_t id) {
    winkit::Command command(id);
    EXPECT_TRUE(document.RouteCommand(command)) << id;
  }
  // Routes an update request as a menu would and reads back the state the document left in it. The
  // request is made anew on each call, so an answer never carries over from an earlier one.
  static bool Enabled(CDomainDocument& document, uint32_t id) {
    winkit::CmdUI ui(id);
    document.RouteUpdate(ui);
    return ui.State().enabled;
  }
};

// Follows one selection through two windows on the same workspace. The second window copies the
// first one's selection on opening, then keeps its own until its reception is switched on. A
// grouping changes the workspace itself and therefore reaches both windows.
TEST_F(WorkspaceDocuments, ASecondWindowFollowsSelectionsOnlyWithItsReceptionOn) {
  CWorkSpace* ws = Functions();
  CDomainDocument* first = Open(*ws);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetKind(), kDocumentKindFunction);
  // The flag is stored in the negative: 1 means that the window ignores the selections of others,
  // and a new window starts that way.
  EXPECT_EQ(first->GetNoReception(), 1);
  EXPECT_EQ(Narrow(first->GetCurrentElement()->GetName()), "a");
  Run(*first, mvviews::kCmdSelectAll);
  EXPECT_EQ(Names(*first->GetElementList()), "a b c d e");

  // A second window starts with the first one's selection and current element.
  CDomainDocument* second = Open(*ws);
  EXPECT_EQ(Names(*second->GetElementList()), "a b c d e");
  env->SetCurrentDocument(first);
  Run(*first, mvviews::kCmdDeselect);
  EXPECT_EQ(Names(*first->GetElementList()), "");
  EXPECT_EQ(Names(*second->GetElementList()), "a b c d e") << "reception off";
  EXPECT_FALSE(Enabled(*first, mvviews::kCmdDeselect));

  // Zero switches reception on. The notification after it is needed because the first window's
  // selection was emptied while the second was not listening. Its null list stands for an empty
  // selection.
  second->SetNoReception(0);
  env->SendWith(kNotifySelection, first, nullptr, nullptr);
  EXPECT_EQ(Names(*second->GetElementList()), "") << "reception on";
  Run(*first, mvviews::kCmdComplement);
  EXPECT_EQ(Names(*first->GetElementList()), "a b c d e");
  EXPECT_EQ(Names(*second->GetElementList()), "a b c d e");

  // One element's state, from a view of the first window.
  auto one = std::make_unique<CViewerNotification>(first);
  one->m_pObject = E(*ws, "c");
  // Flag 0 takes the one element out of the selection and leaves the rest: "a b c d e" without c
  // becomes "a b d e".
  one->m_nFlag = 0;
  env->SendNotification(kNotifyElementState, std::move(one));
  EXPECT_EQ(Names(*first->GetElementList()), "a b d e");

  // A grouping shows in both, whatever their reception.
  second->SetNoReception(1);
  // Reception is switched off again just before this, so the second window showing G below cannot
  // come from following the first one's selection.
  ASSERT_TRUE(Enabled(*first, mvviews::kCmdGroupSelection));
  std::vector<std::string> presets;
  // The answer has to be scripted before the command runs, because the group name dialog opens and
  // closes inside Run. The four selected elements a, b, d and e move into G, c stays at the top
  // level, and G replaces them as the selection.
  dialogs_.Expect(winkit::QuestionKind::kModal, "Group name", GroupNameAnswer("G", presets));
  Run(*first, mvviews::kCmdGroupSelection);
  EXPECT_EQ(Narrow(workspace_test::Shape(*ws)), "c G(a b d e)");
  EXPECT_EQ(Names(*first->GetElementList()), "G");
  EXPECT_EQ(Names(*second->GetElementList()), "G");
  EXPECT_TRUE(first->IsModified());
  EXPECT_TRUE(second->IsModified());
  EXPECT_TRUE(Enabled(*first, mvviews::kCmdUngroupAll));
}

// Drives the palette and the document against each other: activation fills the palette from the
// document, a click in the tree changes the document, and a deletion in the document changes the
// tree.
TEST_F(WorkspaceDocuments, ThePaletteShowsTheDocumentAndPicksTheElementAfterADeletion) {
  auto* frame = dynamic_cast<CMrvMainFrame*>(app_->MainFrame());
  frame->LoadFrame(22);
  ASSERT_TRUE(frame->OnCreate());
  // The frame gets a size and is shown so that the tree is laid out; the click below is aimed at
  // the rectangle of a visible row.
  frame->resize(900, 600);
  frame->show();
  CControlPalette& palette = *frame->GetControlPalette();
  winkit::TreeCtrl& tree = palette.ElementTree().Tree();
  CWorkSpace* ws = Functions();
  CDomainDocument* document = Open(*ws);
  // Opening the document is followed by an explicit activation notice, after which the palette
  // lists the document in its combo box and its five elements in the tree.
  env->SendNotification(kNotifyActivated, std::make_unique<CViewerNotification>(document));
  ASSERT_EQ(palette.Combo().count(), 1);
  EXPECT_EQ(palette.Combo().itemText(0).toStdString(), document->GetTitleText());
  EXPECT_EQ(palette.ElementTree().Count(), 5u);

  // A click on c: the document makes it current and selects it; the tree marks it.
  const QList<QTreeWidgetItem*> rows = tree.findItems("c", Qt::MatchExactly);
  ASSERT_EQ(rows.size(), 1);
  // The rectangle of a row is given in viewport coordinates, so the click goes to the viewport and
  // not to the tree widget around it.
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(rows[0]).center());
  EXPECT_EQ(Narrow(document->GetCurrentElement()->GetName()), "c");
  EXPECT_EQ(Names(*document->GetElementList()), "c");
  EXPECT_TRUE(palette.ElementTree().IsMarked(palette.ElementTree().FindItem(E(*ws, "c"))));

  // Deleting the selection: the next unmarked element becomes current, the tree is rebuilt.
  Run(*document, mvviews::kCmdDelete);
  // With c gone from a b c d e, the element that followed it, d, becomes current but is not
  // selected.
  EXPECT_EQ(Narrow(document->GetCurrentElement()->GetName()), "d");
  EXPECT_EQ(Names(*document->GetElementList()), "");
  EXPECT_EQ(palette.ElementTree().Count(), 4u);
  // The item is looked up again because the rows found before the click belong to the tree as it
  // was before the deletion.
  EXPECT_EQ(tree.Caret(), palette.ElementTree().FindItem(E(*ws, "d")));
}

// Both workspaces hold an element named a made from the same component, so names alone could not
// tell them apart. The current element is compared by address: had the notice been accepted, the
// document would hold the other workspace's a, and its selection would read "a" instead of being
// empty.
TEST_F(WorkspaceDocuments, ANotificationFromAnotherWorkspaceStopsAtTheDocument) {
  CWorkSpace* ws = Functions();
  CWorkSpace* other = Workspace({F(0)});
  CDomainDocument* document = Open(*ws);
  CDomainDocument* stranger = Open(*other);
  for (const uint32_t id : {kNotifySelection, kNotifyCurrentElement, kNotifyPropagate}) {
    std::vector<CDomainElement*> list{E(*other, "a")};
    env->SendWith(id, stranger, E(*other, "a"), &list);
    EXPECT_EQ(Names(*document->GetElementList()), "") << id;
    EXPECT_EQ(document->GetCurrentElement(), E(*ws, "a")) << id;
  }
}

// Numbers run from 1 over the open windows with the same title, and -1 means that a window needs
// none. Closing the middle one of 1 2 3 turns the third into 2; closing the first of the two left
// takes the number off the last.
TEST_F(WorkspaceDocuments, LikeTitledWindowsAreNumberedAndRenumberedOnClosing) {
  CWorkSpace* ws = Functions();
  std::vector<CDomainDocument*> documents;
  for (int n = 0; n < 3; ++n) {
    documents.push_back(Open(*ws));
    documents.back()->SetTitle("Calls");
  }
  // The list is captured by reference, so each call sees the windows still in it. A closed
  // document has to be erased before the next call, which asks every entry for its number.
  const auto numbers = [&] {
    std::string text;
    for (CDomainDocument* d : documents) text += std::to_string(d->GetTitleNumber()) + " ";
    return text;
  };
  EXPECT_EQ(numbers(), "1 2 3 ");
  documents[1]->OnCloseDocument();
  documents.erase(documents.begin() + 1);
  EXPECT_EQ(numbers(), "1 2 ");
  documents[0]->OnCloseDocument();
  documents.erase(documents.begin());
  EXPECT_EQ(numbers(), "-1 ");
  // A title of its own is not numbered.
  documents[0]->SetTitle("Alone");
  EXPECT_EQ(numbers(), "-1 ");
}

// The expected texts imply the links a to b, e to b, b to c and c to d. The current element comes
// first, then its relatives: for c, all callers are b, then b's callers a and e, giving "c b a e".
// The direct variants stop after one step.
TEST_F(WorkspaceDocuments, CallingAndCalledSelectTopLevelRelatives) {
  struct Case {
    const char* current;  // "" for none; "c" sits inside a group in the grouped workspace
    bool grouped;
    uint32_t command;
    const char* selected;
  };
  const Case cases[] = {
      {"b", false, mvviews::kCmdCallingDirect, "b a e"},
      {"c", false, mvviews::kCmdCallingAll, "c b a e"},
      {"b", false, mvviews::kCmdCalledDirect, "b c"},
      {"b", false, mvviews::kCmdCalledAll, "b c d"},
      {"b", false, mvviews::kCmdBothDirect, "b a e c"},
      {"c", false, mvviews::kCmdBothAll, "c b a e d"},
      {"", false, mvviews::kCmdCallingAll, ""},
      {"c", true, mvviews::kCmdCalledDirect, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.current) + " " + std::to_string(c.command));
    CWorkSpace* ws = Functions();
    if (c.grouped) model.GroupOf(*ws, {E(*ws, "c"), E(*ws, "d")});
    CDomainDocument* document = Open(*ws);
    // Everything is selected first so that the result shows the command replacing the selection.
    // Without this, the two cases that expect nothing would pass even if the command did nothing.
    Run(*document, mvviews::kCmdSelectAll);
    document->AttachSubject(*c.current ? E(*ws, c.current) : nullptr);
    Run(*document, c.command);
    EXPECT_EQ(Names(*document->GetElementList()), c.selected);
  }
}

// The document takes its kind from the workspace, although Open uses the function template, and in
// a class document the recursive command is disabled.
TEST_F(WorkspaceDocuments, AncestorsFollowUseLinksOnlyWithTheOption) {
  CWorkSpace* ws =
      Workspace({model.classes[0].get(), model.classes[1].get(), model.classes[2].get()},
                kWorkspaceKindClass);
  CDomainDocument* document = Open(*ws);
  ASSERT_EQ(document->GetKind(), kDocumentKindClass);
  EXPECT_FALSE(Enabled(*document, mvviews::kCmdRecursive));
  struct Case {
    int option;
    const char* heirs;
  };
  // Of the three values only 1 changes the answer, bringing in L where -1 and 0 bring in M. A
  // negative value therefore counts as off, not as merely non-zero.
  for (const Case& c : {Case{1, "K L"}, Case{-1, "K M"}, Case{0, "K M"}}) {
    app_->GetDisplaySettings().SetOption(mvviews::kOptionUseGraphSelection, c.option);
    MakeCurrent(*document, E(*ws, "K"));
    Run(*document, mvviews::kCmdHeirsAll);
    EXPECT_EQ(Names(*document->GetElementList()), c.heirs) << c.option;
  }
}

// The step from b at level 2 to c at level 3 goes down and does not count. The added link goes
// from d at level 4 back to c at level 3, and that makes c the one element selected.
TEST_F(WorkspaceDocuments, RecursiveSelectsWhereACycleComesBack) {
  model.Relate(F(3), F(2));  // d -> c closes the cycle c -> d -> c
  CWorkSpace* ws = Functions();
  CDomainDocument* document = Open(*ws);
  ASSERT_TRUE(Enabled(*document, mvviews::kCmdRecursive));
  Run(*document, mvviews::kCmdRecursive);
  // Levels a 1, b 2, c 3, d 4: only c is reached from a level not lower than its own.
  EXPECT_EQ(Names(*document->GetElementList()), "c");
}

// The workspace is cut from five components to a and b. The selection "a c" keeps a, and the
// current element c is gone, so the current one becomes null instead of moving to a neighbour.
TEST_F(WorkspaceDocuments, SetComponentsKeepsWhatRemainsAndAnnouncesIt) {
  CWorkSpace* ws = Functions();
  CDomainDocument* document = Open(*ws);
  std::vector<CDomainElement*> picked{E(*ws, "a"), E(*ws, "c")};
  env->SendWith(kNotifySelection, document, nullptr, &picked);
  MakeCurrent(*document, E(*ws, "c"));
  EXPECT_EQ(document->SetComponents({F(0), F(1)}), 1);
  EXPECT_EQ(Narrow(workspace_test::Shape(*ws)), "a b");
  EXPECT_EQ(Names(*document->GetElementList()), "a");
  EXPECT_EQ(document->GetCurrentElement(), nullptr);
  EXPECT_TRUE(document->IsModified());
  // The flag is cleared so that the second call can be judged by itself. The same components again
  // return 0 and must leave the document unmodified.
  document->SetModifiedFlag(false);
  EXPECT_EQ(document->SetComponents({F(0), F(1)}), 0) << "nothing changed";
  EXPECT_FALSE(document->IsModified());
}

// Each command is asked twice, with nothing selected and with a group selected. Grouping by class
// and Paste stay off in both states here, and grouping by file stays on.
TEST_F(WorkspaceDocuments, CommandsAreEnabledByTheSelectionAndTheWorkspace) {
  CWorkSpace* ws = Functions();
  CDomainDocument* document = Open(*ws);
  struct Case {
    uint32_t id;
    bool empty;     // enabled with nothing selected
    bool selected;  // enabled with the group G selected
  };
  const Case cases[] = {
      {mvviews::kCmdDeselect, false, true},
      {mvviews::kCmdGroupSelection, false, true},
      {mvviews::kCmdUngroupSelection, false, true},
      {mvviews::kCmdUngroupAll, true, true},
      {mvviews::kCmdDelete, false, true},
      {mvviews::kCmdCopy, false, true},
      {mvviews::kCmdCut, false, true},
      {mvviews::kCmdGroupByClass, false, false},
      {mvviews::kCmdPaste, false, false},
      {mvviews::kCmdGroupByFile, true, true},
  };
  // The group exists before either pass, which is why ungrouping everything is already enabled
  // while nothing is selected.
  CDomainElement* group = model.GroupOf(*ws, {E(*ws, "a"), E(*ws, "b")});
  for (const Case& c : cases) EXPECT_EQ(Enabled(*document, c.id), c.empty) << c.id;
  std::vector<CDomainElement*> picked{group};
  env->SendWith(kNotifySelection, document, nullptr, &picked);
  for (const Case& c : cases) EXPECT_EQ(Enabled(*document, c.id), c.selected) << c.id;

  winkit::CmdUI undo(mvviews::kCmdUndo);
  document->RouteUpdate(undo);
  EXPECT_FALSE(undo.State().enabled);
  EXPECT_EQ(undo.State().text, "&Undo");
  // Copy puts the private block on the clipboard: Paste is offered.
  Run(*document, mvviews::kCmdCopy);
  EXPECT_TRUE(Enabled(*document, mvviews::kCmdPaste));
  // Copy leaves the group selected, so Delete has something to work on. The same update request is
  // then routed again, and its text changes from "&Undo" to one naming the deletion.
  Run(*document, mvviews::kCmdDelete);
  document->RouteUpdate(undo);
  EXPECT_TRUE(undo.State().enabled);
  EXPECT_EQ(undo.State().text, "&Undo Delete");
}

// The modified state belongs to the workspace and all its windows. While the second window is
// open, closing the first loses nothing, so SaveModified answers true without asking. Once the
// second is the last one it asks, and the answer No still lets the closing go on.
TEST_F(WorkspaceDocuments, OnlyTheLastWindowOnAModifiedWorkspaceAsks) {
  CWorkSpace* ws = Functions();
  CDomainDocument* first = Open(*ws);
  first->SetModifiedFlag(true);
  CDomainDocument* second = Open(*ws);
  EXPECT_TRUE(second->IsModified()) << "a new window on a modified workspace";
  EXPECT_TRUE(first->SaveModified());  // no question scripted
  first->OnCloseDocument();
  dialogs_.Expect(winkit::QuestionKind::kMessage, "Viewer", winkit::Answer::Button(winkit::kIdNo));
  EXPECT_TRUE(second->SaveModified());
  EXPECT_TRUE(dialogs_.Finished());
}

// One save through the first window must settle both: it clears their modified flags and gives the
// second the same path. The two now share the title "calls.mws" and are numbered.
TEST_F(WorkspaceDocuments, SavingWritesTheTreeAndReopensIt) {
  CWorkSpace* ws = Functions();
  CDomainElement* inner = model.GroupOf(*ws, {E(*ws, "b"), E(*ws, "c")});
  inner->SetName(L"Inner");
  model.GroupOf(*ws, {inner, E(*ws, "d")})->SetName(L"Outer");
  CDomainDocument* first = Open(*ws);
  CDomainDocument* second = Open(*ws);
  first->SetModifiedFlag(true);
  second->SetModifiedFlag(true);
  // The date is fixed because the saved file is compared with a stored one byte for byte.
  ws->SetCreationDate(L"Monday,January 5, 2026");

  const std::string path = scratch_ / "calls.mws";
  ASSERT_TRUE(first->DoSave(path, true));
  EXPECT_FALSE(first->IsModified());
  EXPECT_FALSE(second->IsModified());
  EXPECT_EQ(second->GetPathName(), path);
  EXPECT_EQ(first->GetTitleText(), "calls.mws");
  EXPECT_EQ(first->GetTitleNumber(), 1) << "two windows on it";
  EXPECT_EQ(ReadAll(path),
            ReadAll(fs::path(MRV_SOURCE_DIR) / "apps/viewer/views/tests/data/nested_group.mws"));

  CWorkSpace reopened(&model.project, kWorkspaceKindFunction);
  // Load takes no path, so the title has to hold it before the call. This workspace is separate
  // from the saved one, and the shape checked below can only come from the file.
  reopened.SetTitle(Wide(path));
  ASSERT_NE(reopened.Load(), 0);
  // The file lists components before groups: a group's members come back in that order.
  EXPECT_EQ(Narrow(workspace_test::Shape(reopened)), "a e Outer(d Inner(b c))");
}

// The question is cancelled, so DoSave reports failure, and what the dialog was offered is read
// back from the driver afterwards.
TEST_F(WorkspaceDocuments, SaveAsOffersTheFileTypeOfTheWorkspaceKind) {
  CWorkSpace* ws = Workspace({model.classes[0].get(), model.classes[1].get()}, kWorkspaceKindClass);
  CDomainDocument* document = Open(*ws);
  document->SetTitle("My classes#2");
  winkit::Answer cancel = winkit::Answer::Button(winkit::kIdCancel);
  dialogs_.Expect(winkit::QuestionKind::kSaveFile, "Save As", cancel);
  EXPECT_FALSE(document->DoSave("", true));
  ASSERT_TRUE(dialogs_.Finished());
  const winkit::Question& asked = dialogs_.Asked().back();
  // The title "My classes#2" is cut at its first blank, before the # is reached, and the suffix of
  // the class workspace is added to "My". The calls below show that a semicolon and a backslash
  // also end the name.
  EXPECT_EQ(asked.text, "My.mwc");
  EXPECT_EQ(asked.defaultSuffix, ".mwc");
  EXPECT_EQ(asked.filter, "Class Workspace Files (*.mwc)|*.mwc||");
  EXPECT_EQ(mvviews::ProposedFileName("My classes#2"), "My");
  EXPECT_EQ(mvviews::ProposedFileName("a;b"), "a");
  EXPECT_EQ(mvviews::ProposedFileName("dir\\x"), "dir");
  EXPECT_EQ(mvviews::ProposedFileName("plain"), "plain");
}

// Tries two saves that must fail, one below a plain file and one over an existing file in a
// read-only folder. After each the document still counts as modified, so the user's changes can be
// saved elsewhere.
TEST_F(WorkspaceDocuments, AFailedSaveKeepsTheOldFileAndTheModifiedFlags) {
  CWorkSpace* ws = Functions();
  CDomainDocument* document = Open(*ws);
  document->SetModifiedFlag(true);
  // A folder that is a file cannot take the workspace.
  scratch_.Write("plain", "not a folder");
  const std::string blocked = scratch_ / "plain/calls.mws";
  EXPECT_FALSE(document->DoSave(blocked, true));
  EXPECT_TRUE(document->IsModified());
  // The document must not take over a path it could not write to.
  EXPECT_NE(document->GetPathName(), blocked);
  ASSERT_FALSE(env->MessageLines().empty());
  EXPECT_EQ(Narrow(env->MessageLines().back()), "The workspace could not be saved as " + blocked);

  // The first half has already been checked when this skips the rest.
  if (geteuid() == 0) GTEST_SKIP() << "a read-only folder does not stop the superuser";
  const fs::path folder = scratch_ / "locked";
  fs::create_directories(folder);
  const std::string old = scratch_.Write("locked/calls.mws", "previous");
  // Without the write right no entry can be created or renamed in the folder, while the file
  // inside keeps its own rights. The save is expected to fail here, so it depends on making an
  // entry in the folder and does not simply write over the old file.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(document->DoSave(old, true));
  // The rights come back before the checks, so the scratch folder can be emptied again. The
  // expectation above is one that does not end the test, so this line is reached even when it
  // fails.
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(ReadAll(old), "previous");
  EXPECT_TRUE(document->IsModified());
}

using ProgramSession = ShellTest;

// The order is what is tested: the setup function is assigned, then the environment is created,
// then the templates. Both workspace rows must then carry this document class, compared by the
// address of its class record.
TEST_F(ProgramSession, TheWorkspaceTemplatesMadeAfterTheSessionTakeTheWorkspaceDocument) {
  MakeApp(false);
  app_->sessionSetup = mvviews::InstallResultViews;
  app_->CreateEnvironment();
  app_->CreateTemplates();
  for (const int row : {kTemplateFunctionWorkspace, kTemplateClassWorkspace})
    EXPECT_EQ(app_->GetTemplate(row)->documentClass, &CDomainDocument::kClass) << row;
}

}  // namespace
}  // namespace mvshell_test
