// The application object's members over a real session on the analysed examples/ project.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mvauto/auto_views.h"
#include "mvauto/component_objects.h"
#include "mvauto/embedded_document.h"
#include "mvauto/quality_objects.h"
#include "mvauto/results.h"
#include "mvauto/variant.h"
#include "mvshell/app.h"
#include "mvshell/display_settings.h"
#include "mvshell/environment.h"
#include "mvshell/paths.h"
#include "mvviewer/project.h"
#include "mvviewer/request.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_list.h"
#include "mvviews/workspace_document.h"
#include "real_code_session.h"

namespace mvshell_test {
namespace {

using mvauto::AutoRef;
using mvauto::CAutoTable;
using mvauto::CEmbeddedDocument;
using mvauto::Variant;
using mvauto::VariantType;

Variant Integer(int32_t value) {
  Variant v;
  v.type = VariantType::kI4;
  v.integer = value;
  return v;
}

Variant Text(std::wstring text) {
  Variant v;
  v.type = VariantType::kBstr;
  v.text = std::move(text);
  return v;
}

// Only text closed by CRLF counts as a line: "a\r\nb\r\n" gives a and b, "a\r\nb" gives a alone,
// and an empty text gives nothing. The row counts in the tests below therefore include just the
// terminated rows.
std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// Keeps empty cells, so columns stay aligned: "a\t\tb" gives three cells with an empty one in the
// middle. The rest after the last tab is added too, so even an empty line gives one cell.
std::vector<std::wstring> Cells(const std::wstring& line) {
  std::vector<std::wstring> cells;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find(L'\t', start)) != std::wstring::npos; start = tab + 1)
    cells.push_back(line.substr(start, tab - start));
  cells.push_back(line.substr(start));
  return cells;
}

// A null object or one of another type gives a marker without CRLF. Lines() finds no line in it,
// so a size check reports the failure instead of a null pointer being followed.
std::wstring TextOf(const AutoRef& made) {
  const auto* table = dynamic_cast<const CAutoTable*>(made.get());
  return table ? table->GetText() : std::wstring(L"<no table>");
}

// The cells of the column whose title starts with "Name", header aside.
std::vector<std::wstring> NameColumn(const AutoRef& table) {
  const std::vector<std::wstring> lines = Lines(TextOf(table));
  std::vector<std::wstring> cells;
  if (lines.empty()) return cells;
  const std::vector<std::wstring> header = Cells(lines.front());
  // Without a matching title the index stops at header.size(), and rows no longer than the header
  // then give empty cells.
  std::size_t column = 0;
  while (column < header.size() && header[column].rfind(L"Name", 0) != 0) ++column;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::wstring> row = Cells(lines[i]);
    // A short row gives an empty cell rather than being dropped, which keeps one entry per row for
    // comparisons with a list of names.
    cells.push_back(column < row.size() ? row[column] : L"");
  }
  return cells;
}

// A session whose automation template makes a CEmbeddedDocument, the object whose members are
// called. SetUp leaves the project closed, so a test can check the answers without one before it
// calls OpenExamples.
class AppMembers : public ExamplesSession {
 protected:
  void SetUp() override {
    ExamplesSession::SetUp();
    ShowFunctionWorkspacesInTables();
    mvshell::CViewerDocTemplate* automation = app_->GetTemplate(mvshell::kTemplateAutomation);
    // Must be set before OpenDocumentFile, since the template takes the class of the new document
    // from here and the cast below expects that class.
    automation->documentClass = &CEmbeddedDocument::kClass;
    app = dynamic_cast<CEmbeddedDocument*>(automation->OpenDocumentFile(std::nullopt, false));
    ASSERT_NE(app, nullptr);
  }

  // The examples opened, their workspace document current.
  void OpenExamples() {
    // ASSERT macros return without a value, so they need a void function, and they leave this
    // helper only, not the test that called it.
    ASSERT_TRUE(env->OpenProject(project_, true));
    const std::vector<mvshell::CMrvDocument*> documents = env->GetWorkspaceDocuments();
    ASSERT_FALSE(documents.empty());
    env->SetCurrentDocument(documents.front());
  }

  // A class workspace of the project, its document current.
  void OpenClassWorkspace() {
    // The member's result is not used; the workspace is found by its kind instead. The loop runs
    // to the end, so with several class workspaces the last one listed becomes current.
    app->NewClassWorkspace();
    for (mvshell::CMrvDocument* document : env->GetWorkspaceDocuments())
      if (document->GetWorkspace() && document->GetWorkspace()->GetKind() == kWorkspaceKindClass)
        env->SetCurrentDocument(document);
  }

  // Set by SetUp. When the cast there fails, the fatal assertion keeps the test body from running,
  // so the tests use it without a check.
  CEmbeddedDocument* app = nullptr;
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in and has to
// leave the test itself.
#define REQUIRE_EXAMPLES() \
  if (project_.empty()) GTEST_SKIP() << "no analyzer results"

// Without a project the answer depends on the return type: the text None, a null object or false.
// Once the project is open the same member gives its path.
TEST_F(AppMembers, ProjectFileIsNoneUntilAProjectIsOpen) {
  REQUIRE_EXAMPLES();
  EXPECT_EQ(app->ProjectFile(), L"None");
  EXPECT_EQ(app->Files(), nullptr);
  EXPECT_EQ(app->Table(L"Name", L"Name", Variant()), nullptr);
  EXPECT_EQ(app->PPPTable(), nullptr);
  EXPECT_FALSE(app->SelectComponents(L""));
  OpenExamples();
  EXPECT_EQ(app->ProjectFile(), env->GetCurrentProject()->GetPath());
}

// Kind 1 needs an open project, and kinds 0 and 3 give nothing even with one. The collection is
// compared with the table in full, so a missing, extra or misplaced row fails the test.
TEST_F(AppMembers, ComponentsOfKindOneAreAllFunctionsInTheTablesOrder) {
  REQUIRE_EXAMPLES();
  EXPECT_EQ(app->Components(1, Variant(), Variant()), nullptr);
  OpenExamples();
  EXPECT_EQ(app->Components(3, Variant(), Variant()), nullptr);
  EXPECT_EQ(app->Components(0, Variant(), Variant()), nullptr);
  const AutoRef functions = app->Components(1, Text(L"name"), Variant());
  const auto* collection = dynamic_cast<const mvauto::CAutoComponentCollection*>(functions.get());
  ASSERT_NE(collection, nullptr);
  ASSERT_EQ(static_cast<int>(collection->GetElements().size()),
            env->GetCurrentProject()->GetFunctionCount());
  // The component table's rows sorted by name, with external components and long names.
  std::vector<std::wstring> names;
  for (const CDomainElement* element : collection->GetElements())
    names.push_back(element->GetName());
  EXPECT_EQ(NameColumn(app->Table(L"Name", L"Name", Integer(3))), names);
}

TEST_F(AppMembers, FilesStartWithExternalThenTheProjectsSourceFiles) {
  REQUIRE_EXAMPLES();
  OpenExamples();
  const AutoRef files = app->Files();
  const auto* collection = dynamic_cast<const mvauto::CAutoFileCollection*>(files.get());
  ASSERT_NE(collection, nullptr);
  const std::vector<std::wstring>& names = collection->GetTexts();
  // One name more than there are sources, for the entry External, which has to come first.
  ASSERT_EQ(names.size(), ExampleSources().size() + 1);
  EXPECT_EQ(names.front(), L"External");
}

TEST_F(AppMembers, TableTrimsTheSortColumnKeepsTheNamedColumnsAndSortsByName) {
  REQUIRE_EXAMPLES();
  OpenExamples();
  // The blanks around the sort title and the empty title between the two commas must both be
  // ignored, leaving the columns Name and File sorted by Name.
  const std::wstring text = TextOf(app->Table(L" Name ", L"Name,,File", Integer(7)));
  const std::vector<std::wstring> lines = Lines(text);
  // The header and at least two rows, without which an order could not be seen.
  ASSERT_GT(lines.size(), 2u);
  const std::vector<std::wstring> header = Cells(lines.front());
  std::vector<std::wstring> names;
  // The distance from begin() is the column's index. When no title matches it equals
  // header.size(), which the assertion below catches before the index is used on the rows.
  const std::size_t nameColumn =
      std::find_if(header.begin(), header.end(),
                   [](const std::wstring& h) { return h.rfind(L"Name", 0) == 0; }) -
      header.begin();
  ASSERT_LT(nameColumn, header.size()) << mvshell::Narrow(lines.front());
  EXPECT_NE(std::find_if(header.begin(), header.end(),
                         [](const std::wstring& h) { return h.rfind(L"File", 0) == 0; }),
            header.end());
  for (std::size_t i = 1; i < lines.size(); ++i) names.push_back(Cells(lines[i]).at(nameColumn));
  // Flags 7 and flags 3 must list the same names in the same order, so the bit that differs has no
  // influence on the rows chosen or on their order.
  EXPECT_EQ(NameColumn(app->Table(L"Name", L"Name", Integer(3))), names);
  // A sort column found among the titles sorts by that column.
  const std::vector<std::wstring> byFile =
      Lines(TextOf(app->Table(L"file", L"Name,File", Integer(6))));
  ASSERT_GT(byFile.size(), 2u);
  const std::vector<std::wstring> fileHeader = Cells(byFile.front());
  const std::size_t fileColumn =
      std::find_if(fileHeader.begin(), fileHeader.end(),
                   [](const std::wstring& h) { return h.rfind(L"File", 0) == 0; }) -
      fileHeader.begin();
  ASSERT_LT(fileColumn, fileHeader.size()) << mvshell::Narrow(byFile.front());
  std::vector<std::wstring> files;
  for (std::size_t i = 1; i < byFile.size(); ++i) files.push_back(Cells(byFile[i]).at(fileColumn));
  // Functions of one file give equal cells, which is_sorted accepts. The sort title was passed as
  // "file" while the header reads File, so the match is expected to ignore case.
  EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
  // Flags 7 show the external components that flags 0 leave out.
  const std::vector<std::wstring> without = Lines(TextOf(app->Table(L"Name", L"Name", Integer(0))));
  // Not strictly greater, since a project without external components gives the same rows both
  // ways.
  EXPECT_GE(lines.size(), without.size());
}

// The text "7" is not converted to the number 7: like an object, it counts as no flags at all and
// gives the same table as an empty argument.
TEST_F(AppMembers, FlagsThatAreNotANumberLeaveTheTableAsItStarts) {
  REQUIRE_EXAMPLES();
  OpenExamples();
  const std::wstring initial = TextOf(app->Table(L"Name", L"Name,File", Variant()));
  // Only there to fill an object argument. It lives on the stack, so the Variant merely borrows
  // its address and must not outlive it.
  mvauto::CAutoWorkSpace object(*env, nullptr);
  Variant dispatch;
  dispatch.type = VariantType::kDispatch;
  dispatch.object = &object;
  EXPECT_EQ(TextOf(app->Table(L"Name", L"Name,File", Text(L"7"))), initial);
  EXPECT_EQ(TextOf(app->Table(L"Name", L"Name,File", dispatch)), initial);
  // The table's notifications were suspended and are back.
  EXPECT_EQ(env->notificationSwitch, 1);
}

// The argument works in reverse: 0 switches black and white on and 1 switches it off. The answer
// is the flag as it was before the call, so from a cleared flag the arguments 0, 1, 1 answer 0, 1,
// 0. The setting belongs to the application, hence no project is needed.
TEST_F(AppMembers, SetBWModeSetsForZeroClearsOtherwiseAndAnswersThePreviousFlag) {
  mvshell::CDisplaySettings& settings = app_->GetDisplaySettings();
  ASSERT_FALSE(settings.blackAndWhite);
  EXPECT_EQ(app->SetBWMode(0), 0);
  EXPECT_TRUE(settings.blackAndWhite);
  EXPECT_EQ(app->SetBWMode(1), 1);
  EXPECT_FALSE(settings.blackAndWhite);
  EXPECT_EQ(app->SetBWMode(1), 0);
}

// The first answer is 1 because the mode starts switched on. The arguments 5, 0, 0 therefore
// answer 1, 1, 0, each time the flag from before the call, and 5 is stored as plain true.
TEST_F(AppMembers, SetExternalComponentsModeStoresWhetherTheModeIsNonZero) {
  EXPECT_EQ(app->SetExternalComponentsMode(5), 1);
  EXPECT_TRUE(app->m_bExternalComponents);
  EXPECT_EQ(app->SetExternalComponentsMode(0), 1);
  EXPECT_FALSE(app->m_bExternalComponents);
  EXPECT_EQ(app->SetExternalComponentsMode(0), 0);
}

// In the function workspace the call graph exists and the inheritance graph does not. After the
// switch to a class workspace both kinds of call graph give nothing.
TEST_F(AppMembers, WorkspaceGraphsNeedTheirWorkspaceKind) {
  REQUIRE_EXAMPLES();
  OpenExamples();
  EXPECT_EQ(app->InheritanceGraph(Variant()), nullptr);
  const AutoRef graph = app->CallGraph(Text(L"names"));
  const auto* picture = dynamic_cast<const mvauto::CAutoGraph*>(graph.get());
  ASSERT_NE(picture, nullptr);
  // The longer side measures 10000 whatever the shape of the graph, so the larger of the two is
  // checked rather than width or height by itself.
  EXPECT_EQ(std::max(picture->GetWidth(), picture->GetHeight()), 10000);
  // The temporary document is gone again.
  EXPECT_EQ(env->GetWorkspaceDocuments().size(), 1u);
  OpenClassWorkspace();
  EXPECT_EQ(app->CallGraph(Variant()), nullptr);
  EXPECT_EQ(app->RedCallGraph(Variant()), nullptr);
}

// Returning at all is the result. A negative count has to be handled as such: -5 read as an
// unsigned 32-bit number would be 4294967291.
TEST_F(AppMembers, WaitReturnsForZeroAndANegativeCount) {
  app->Wait(0);
  app->Wait(-5);
  SUCCEED();
}

TEST_F(AppMembers, LoadWorkSpaceAnswersWhetherTheWorkspaceOpened) {
  REQUIRE_EXAMPLES();
  OpenExamples();
  // The failed load comes first, so the lines after it also show that the current document is
  // still there and can be saved.
  EXPECT_FALSE(app->LoadWorkSpace(mvshell::Wide(scratch_ / "missing.mws")));
  auto* document = dynamic_cast<mvviews::CDomainDocument*>(env->GetCurrentDocument());
  ASSERT_NE(document, nullptr);
  const std::string saved = scratch_ / "saved.mws";
  ASSERT_TRUE(document->DoSave(saved));
  EXPECT_TRUE(app->LoadWorkSpace(mvshell::Wide(saved)));
}

TEST_F(AppMembers, ChangeWorkSpaceIgnoresAWorkspaceThatIsGone) {
  REQUIRE_EXAMPLES();
  OpenExamples();
  CWorkSpace* current = env->GetCurrentWorkspace();
  auto* gone = new CWorkSpace(env->GetCurrentProject(), kWorkspaceKindFunction);
  env->GetCurrentProject()->AddWorkspace(gone);
  // Keeps the pointer of a workspace that is deleted on the next line, so ChangeWorkSpace has to
  // find out that it is no longer alive before using it.
  mvauto::CAutoWorkSpace stale(*env, gone);
  env->DeleteWorkspace(gone);
  // The answer is true although nothing changes, so it does not tell whether a switch took place.
  // The comparison of the current workspace at the end does.
  EXPECT_TRUE(app->ChangeWorkSpace(&stale));
  mvauto::CAutoTable notAWorkspace(*env, L"");
  EXPECT_TRUE(app->ChangeWorkSpace(&notAWorkspace));
  EXPECT_EQ(env->GetCurrentWorkspace(), current);
}

TEST_F(AppMembers, PPPTableListsEveryCallUnderItsCaller) {
  REQUIRE_EXAMPLES();
  OpenExamples();
  const std::vector<std::wstring> lines = Lines(TextOf(app->PPPTable()));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), L"Calling\tCalled\tCovered?");
  CEnvProject* project = env->GetCurrentProject();
  std::size_t calls = 0;
  std::size_t callers = 0;
  // Functions are numbered from 1 up to and including GetFunctionCount().
  for (int i = 1; i <= project->GetFunctionCount(); ++i) {
    const CFunction* function = project->GetFunction(i);
    // The iterator is handed over to the caller, hence the unique_ptr.
    std::unique_ptr<CIterator<CComponentRelation*>> it(function->NewOutgoingRelationIterator());
    if (it->Count() > 0) ++callers;
    calls += static_cast<std::size_t>(it->Count());
  }
  ASSERT_GT(calls, 0u);
  EXPECT_EQ(lines.size(), calls + 1);
  // A caller's name stands on its first row only, and its other rows start with the tab: three
  // calls from one function give one named row and two unnamed ones. Counting rows without a
  // leading tab thus counts the callers. The header is skipped, as it would count as one more.
  const std::size_t named = static_cast<std::size_t>(std::count_if(
      lines.begin() + 1, lines.end(), [](const std::wstring& l) { return l[0] != L'\t'; }));
  EXPECT_EQ(named, callers);
}

TEST_F(AppMembers, SelectionQueriesThatDoNotParseAnswerFalse) {
  REQUIRE_EXAMPLES();
  OpenExamples();
  // An unclosed bracket is refused by all three members that take a query. The empty query, in
  // contrast, is valid and selects every top element, which the count at the end confirms.
  EXPECT_FALSE(app->SelectComponents(L"(("));
  EXPECT_FALSE(app->SelectWorkSpace(L"(("));
  EXPECT_FALSE(app->GroupFromProperties(L"((", L"G"));
  EXPECT_TRUE(app->SelectComponents(L""));
  auto* document = dynamic_cast<mvviews::CDomainDocument*>(env->GetCurrentDocument());
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(static_cast<int>(document->GetElementList()->size()),
            document->GetWorkspace()->GetTopElementCount());
}

// The steps build on one another: grouping needs the selection made before it, and each UngroupAll
// brings the workspace back to single components for the next step.
TEST_F(AppMembers, EditingMembersNeedAWorkspaceDocumentAndASelection) {
  REQUIRE_EXAMPLES();
  EXPECT_FALSE(app->Delete());
  EXPECT_FALSE(app->GroupSelection(L"G"));
  EXPECT_FALSE(app->UngroupSelect());
  EXPECT_FALSE(app->InitWorkSpace());
  OpenExamples();
  auto* document = dynamic_cast<mvviews::CDomainDocument*>(env->GetCurrentDocument());
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(app->SelectComponents(L""));
  // Kept to show that InitWorkSpace brings back as many components as Delete took away.
  const int before = document->GetWorkspace()->GetComponentCount();
  // No name: no group, and no "Group name" question (the fixture fails on one).
  EXPECT_FALSE(app->GroupSelection(L""));
  EXPECT_FALSE(document->GetWorkspace()->HasGroups());
  EXPECT_TRUE(app->GroupSelection(L"All"));
  EXPECT_TRUE(document->GetWorkspace()->HasGroups());
  app->UngroupAll();
  EXPECT_FALSE(document->GetWorkspace()->HasGroups());
  // Selected afresh, because grouping and ungrouping have changed the top elements since the last
  // selection. Delete then works on all of them and leaves the workspace empty.
  ASSERT_TRUE(app->SelectComponents(L""));
  EXPECT_TRUE(app->Delete());
  EXPECT_EQ(document->GetWorkspace()->GetComponentCount(), 0);
  EXPECT_TRUE(app->InitWorkSpace());
  EXPECT_EQ(document->GetWorkspace()->GetComponentCount(), before);

  // One group per source file of the functions, and one for the external ones.
  app->GroupByFile();
  std::unique_ptr<CIterator<CDomainElement*>> groups(document->GetWorkspace()->NewGroupIterator());
  EXPECT_EQ(static_cast<std::size_t>(groups->Count()), ExampleSources().size() + 1);
  app->UngroupAll();
  EXPECT_TRUE(app->GroupFromProperties(L"", L"Everything"));
  // The empty query puts everything into one group, so a single top element is left whatever the
  // number of components.
  EXPECT_EQ(document->GetWorkspace()->GetTopElementCount(), 1);
  document->SetModifiedFlag(false);

  OpenClassWorkspace();
  // A selection exists here, so the refusals that follow come from the kind of workspace and not
  // from an empty selection.
  ASSERT_TRUE(app->SelectComponents(L""));
  EXPECT_FALSE(app->GroupSelection(L"G"));
  EXPECT_FALSE(app->GroupFromProperties(L"", L"G"));
  EXPECT_FALSE(app->UngroupSelect());
}

// Every document open, of every template.
std::size_t OpenDocuments(mvshell::CViewerApp& viewer) {
  // Sums over all templates, so a temporary document is noticed whichever template opened it.
  std::size_t count = 0;
  for (const auto& docTemplate : viewer.Templates()) count += docTemplate->Documents().size();
  return count;
}

TEST_F(AppMembers, ViewMembersMakeTheirPictureOrTableAndCloseTheirDocument) {
  REQUIRE_EXAMPLES();
  OpenExamples();
  const AutoRef factors = app->Factors();
  const auto* collection = dynamic_cast<const mvauto::CAutoFactorCollection*>(factors.get());
  ASSERT_NE(collection, nullptr);
  ASSERT_FALSE(collection->GetItems().empty());
  // The argument below holds only the address of this object, and the lambdas refer to both, so
  // the two must stay alive until the loop has ended.
  mvauto::CAutoFactor factor(*env, collection->GetItems().front());
  Variant factorValue;
  factorValue.type = VariantType::kDispatch;
  factorValue.object = &factor;
  std::wstring name;
  EXPECT_TRUE(mvauto::AutoFactorName(factorValue, name));
  EXPECT_EQ(name, collection->GetItems().front()->GetName());

  // Each row names a member for the failure message, makes its object and tells which type is
  // expected, a graph or a table. Some rows pass a factor and others an empty argument, so both
  // forms are tried.
  struct Row {
    const char* member;
    std::function<AutoRef()> make;
    bool graph;
  };
  const Row rows[] = {
      {"AverageKiviat", [&] { return app->AverageKiviat(factorValue); }, true},
      {"AverageTable", [&] { return app->AverageTable(Variant()); }, false},
      {"ApplicationMetricKiviatGraph", [&] { return app->ApplicationMetricKiviatGraph(Variant()); },
       true},
      {"ApplicationMetricKiviatTable",
       [&] { return app->ApplicationMetricKiviatTable(factorValue); }, false},
      {"ApplicationCriterionKiviatGraph",
       [&] { return app->ApplicationCriterionKiviatGraph(Variant()); }, true},
      {"ApplicationCriterionKiviatTable",
       [&] { return app->ApplicationCriterionKiviatTable(Variant()); }, false},
      {"ApplicationReport", [&] { return app->ApplicationReport(); }, false},
      {"RedCallGraph", [&] { return app->RedCallGraph(Text(L"DYNAMIC")); }, true},
  };
  // Taken with the project open, so it already includes the application object and the workspace
  // document.
  const std::size_t open = OpenDocuments(*app_);
  for (const Row& row : rows) {
    const AutoRef made = row.make();
    if (row.graph)
      EXPECT_NE(dynamic_cast<const mvauto::CAutoGraph*>(made.get()), nullptr) << row.member;
    else
      EXPECT_NE(dynamic_cast<const CAutoTable*>(made.get()), nullptr) << row.member;
    // Counted while the result is still held: the picture or table must not keep its document
    // open.
    EXPECT_EQ(OpenDocuments(*app_), open) << row.member;
  }
}

TEST_F(AppMembers, QualityModelAndTestCollectionsNeedAProject) {
  REQUIRE_EXAMPLES();
  EXPECT_EQ(app->Criteria(), nullptr);
  EXPECT_EQ(app->Metrics(), nullptr);
  EXPECT_EQ(app->Factors(), nullptr);
  EXPECT_EQ(app->Tests(), nullptr);
  EXPECT_EQ(app->DomainTests(), nullptr);
  OpenExamples();
  // Held in named variables, because the casts below give pointers into objects that these own.
  const AutoRef criteria = app->Criteria();
  const AutoRef metrics = app->Metrics();
  ASSERT_NE(dynamic_cast<const mvauto::CAutoCriterionCollection*>(criteria.get()), nullptr);
  ASSERT_NE(dynamic_cast<const mvauto::CAutoMetricCollection*>(metrics.get()), nullptr);
  EXPECT_FALSE(
      dynamic_cast<const mvauto::CAutoMetricCollection*>(metrics.get())->GetItems().empty());
  EXPECT_NE(dynamic_cast<const mvauto::CAutoTestCollection*>(app->Tests().get()), nullptr);
}

TEST_F(AppMembers, WorkspacesChangeThroughTheirObjects) {
  REQUIRE_EXAMPLES();
  EXPECT_EQ(app->CurrentWorkSpace(), nullptr);
  OpenExamples();
  const AutoRef functions = app->CurrentWorkSpace();
  const auto* first = dynamic_cast<const mvauto::CAutoWorkSpace*>(functions.get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetWorkSpace(), env->GetCurrentWorkspace());
  OpenClassWorkspace();
  // Makes sure that the change which follows is a real one. The object made earlier still stands
  // for the function workspace, although another is current now.
  ASSERT_NE(env->GetCurrentWorkspace(), first->GetWorkSpace());
  // The member takes a non-const pointer, while the cast above gave a const one.
  EXPECT_TRUE(app->ChangeWorkSpace(const_cast<mvauto::CAutoWorkSpace*>(first)));
  EXPECT_EQ(env->GetCurrentWorkspace(), first->GetWorkSpace());
  // The current workspace again changes nothing.
  EXPECT_TRUE(app->ChangeWorkSpace(const_cast<mvauto::CAutoWorkSpace*>(first)));
  EXPECT_EQ(env->GetCurrentWorkspace(), first->GetWorkSpace());
}

TEST_F(AppMembers, SelectionMembersReplaceTheDocumentsSelection) {
  REQUIRE_EXAMPLES();
  EXPECT_FALSE(app->SelectComplement());
  EXPECT_FALSE(app->SelectRecursive());
  OpenExamples();
  auto* document = dynamic_cast<mvviews::CDomainDocument*>(env->GetCurrentDocument());
  ASSERT_NE(document, nullptr);
  // Complementing switches between this number and zero: all are selected, then none, then all
  // again.
  const int all = document->GetWorkspace()->GetTopElementCount();
  ASSERT_TRUE(app->SelectComponents(L""));
  EXPECT_EQ(static_cast<int>(document->GetElementList()->size()), all);
  EXPECT_TRUE(app->SelectComplement());
  EXPECT_TRUE(document->GetElementList()->empty());
  const AutoRef selected = app->SelectedComponents(Variant(), Variant());
  // An empty selection gives no object at all, not a collection with nothing in it.
  EXPECT_EQ(selected, nullptr);
  EXPECT_TRUE(app->SelectComplement());
  EXPECT_EQ(static_cast<int>(document->GetElementList()->size()), all);
  const AutoRef again = app->SelectedComponents(Variant(), Variant());
  const auto* collection = dynamic_cast<const mvauto::CAutoComponentCollection*>(again.get());
  ASSERT_NE(collection, nullptr);
  // The collection counts components and the selection counts top elements, so each is compared
  // with its own total.
  EXPECT_EQ(static_cast<int>(collection->GetElements().size()),
            document->GetWorkspace()->GetComponentCount());
  EXPECT_TRUE(app->SelectRecursive());
}

// An empty argument and a number both answer false and leave the name <all>. The true answer needs
// a factor object and is checked with the views above. No session is used, hence a plain TEST.
TEST(AutoViews, AFactorNameComesFromAFactorObjectOnly) {
  std::wstring name;
  EXPECT_FALSE(mvauto::AutoFactorName(Variant(), name));
  EXPECT_EQ(name, L"<all>");
  EXPECT_FALSE(mvauto::AutoFactorName(Integer(3), name));
  EXPECT_EQ(name, L"<all>");
}

}  // namespace
}  // namespace mvshell_test
