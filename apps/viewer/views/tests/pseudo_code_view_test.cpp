// The pseudo-code window: one line per node (two for an alternative's node), blanks kept, the
// number modes and their options, the current node's lines and block selected, clicks turned
// into the document's current node, the style dialog, the Control Center's language page, the
// saved state, and the listing of a real function in two languages of the installation.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "graph_window_session.h"
#include "mrv_test/support.h"
#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/paths.h"
#include "mvshell/small_dialogs.h"
#include "mvviewer/components.h"
#include "mvviewer/control_graph.h"
#include "mvviewer/project.h"
#include "mvviewer/pseudo_code.h"
#include "mvviews/control_center_pages.h"
#include "mvviews/control_graph_view.h"
#include "mvviews/intstruct_document.h"
#include "mvviews/pseudo_code_view.h"
#include "mvviews/workspace_document.h"
#include "real_code_session.h"
#include "shell_env.h"
#include "winkit/dialog_driver.h"

namespace mvshell_test {
namespace {

using mvshell::Narrow;
using mvviews::CCompPseudoCodeView;

constexpr uint32_t kSelected = winkit::ReportList::kSelected;
constexpr uint32_t kFocused = winkit::ReportList::kFocused;

void RunCommand(winkit::CommandTarget& target, uint32_t id) {
  winkit::Command command(id);
  EXPECT_TRUE(target.RouteCommand(command)) << id;
}

bool Radio(winkit::CommandTarget& target, uint32_t id) {
  winkit::CmdUI ui(id);
  target.RouteUpdate(ui);
  return ui.State().radio;
}

// The rows as "number|line", one a line.
std::string Listing(const CCompPseudoCodeView& view) {
  const winkit::ReportList& list = view.GetListCtrl();
  std::string out;
  for (int row = 0; row < list.ItemCount(); ++row)
    out += list.ItemText(row, 0) + "|" + list.ItemText(row, 1) + "\n";
  return out;
}

// "1" for a selected row, "0" for another, "*" marking the focused one.
std::string Marks(const CCompPseudoCodeView& view) {
  const winkit::ReportList& list = view.GetListCtrl();
  std::string out;
  for (int row = 0; row < list.ItemCount(); ++row) {
    out += list.ItemState(row, kSelected) ? "1" : "0";
    if (list.ItemState(row, kFocused)) out += "*";
  }
  return out;
}

class PseudoCodeViews : public GraphWindowSession {
 protected:
  PseudoCodeViews() : GraphWindowSession(CCompPseudoCodeView::kClass) {}
  void SetUp() override {
    GraphWindowSession::SetUp();
    for (const uint32_t option :
         {CCompPseudoCodeView::kCmdNoNumbers, CCompPseudoCodeView::kCmdLineNumbers,
          CCompPseudoCodeView::kCmdInstructionNumbers})
      Settings().SetOption(option, -1);
  }
  // A pattern of the project's: width 4, indent 2.
  CLanguagePattern& Pattern(const wchar_t* name, const wchar_t* ifWord) {
    auto* pattern = new CLanguagePattern(project->GetLanguagePatterns(), name);
    pattern->AddConfigEntry(13, L"4");
    pattern->AddConfigEntry(7, L"2");
    pattern->AddConfigEntry(2, L"begin");
    pattern->AddConfigEntry(9, L"then");
    pattern->AddConfigEntry(10, L"when");
    pattern->AddConfigEntry(11, L"=>");
    pattern->AddStringEntry(12, ifWord);
    pattern->AddStringEntry(20, L"case");
    pattern->AddStringEntry(3, L"do");
    return *pattern;
  }
  // begin (line 10), "if x > 0 then" (nested once, line 12), an alternative of two lines
  // (instruction 3, line 14) and a hidden node.
  void Graph() {
    first = Node(1, 1, 1, 1);
    first->sourceLine = 10;
    test = Node(2, 1, 2, 12);
    test->nestingLevel = 1;
    test->sourceLine = 12;
    graph.conditions[test] = L"x > 0";
    alternative = Node(3, 1, 3, 20);
    alternative->sourceLine = 14;
    graph.labels[alternative] = L"*SD*";
    graph.alternatives[alternative] = L"case 2";
    graph.conditions[alternative] = L"y";
    plain = Node(0, 1, 4, 3);
    graph.conditions[plain] = L"z";
    Node(5, 1, 5, 3)->hidden = 1;
  }
  // The window, listed again now that it has the graph.
  CCompPseudoCodeView& Open() {
    auto& view = OpenWindow<CCompPseudoCodeView>();
    view.FillList();
    return view;
  }
  mvshell::CDisplaySettings& Settings() { return app_->GetDisplaySettings(); }

  CControlNode* first = nullptr;
  CControlNode* test = nullptr;
  CControlNode* alternative = nullptr;
  CControlNode* plain = nullptr;
};

TEST_F(PseudoCodeViews, WithoutAControlGraphTheListIsEmpty) {
  Pattern(L"C", L"if");
  Graph();
  CCompPseudoCodeView& view = Open();
  EXPECT_EQ(view.GetListCtrl().ItemCount(), 5);
  document->graph = nullptr;
  view.FillList();
  EXPECT_EQ(view.GetListCtrl().ItemCount(), 0);
  EXPECT_EQ(view.GetListCtrl().ColumnCount(), 2);
  EXPECT_TRUE(view.GetListCtrl().isHeaderHidden());
}

TEST_F(PseudoCodeViews, NodesAreLinedUpWithTheirBlanksAndAnAlternativeOnALineOfItsOwn) {
  Pattern(L"C", L"if");
  Graph();
  CCompPseudoCodeView& view = Open();
  EXPECT_EQ(Narrow(view.GetPattern()->GetName()), "C");
  // W = 4 blanks, then 2 per nesting level plus one (none for the first instruction).
  EXPECT_EQ(Listing(view),
            "|    begin\n"
            "|        if x > 0 then\n"
            "|      when case 2 =>\n"
            "|      case y\n"
            "|      do z \n");
  EXPECT_EQ(view.GetListCtrl().columnWidth(0), 0);
  // Each row holds its node.
  EXPECT_EQ(view.GetRowObject(2), alternative);
  EXPECT_EQ(view.GetRowObject(3), alternative);
}

TEST_F(PseudoCodeViews, NumberModesComeFromTheirCommandsAndOptions) {
  Pattern(L"C", L"if");
  Graph();
  CCompPseudoCodeView& view = Open();
  const struct {
    uint32_t command;
    int mode;
    // Column 0 of the five rows; a number 0 shows none; the alternative's first line has none
    // in mode 2.
    std::vector<std::string> numbers;
  } cases[] = {
      {CCompPseudoCodeView::kCmdLineNumbers, 1, {"10", "12", "14", "14", ""}},
      {CCompPseudoCodeView::kCmdInstructionNumbers, 2, {"1", "2", "", "3", ""}},
      {CCompPseudoCodeView::kCmdNoNumbers, 0, {"", "", "", "", ""}},
  };
  const uint32_t options[] = {CCompPseudoCodeView::kCmdNoNumbers,
                              CCompPseudoCodeView::kCmdLineNumbers,
                              CCompPseudoCodeView::kCmdInstructionNumbers};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    RunCommand(view, c.command);
    EXPECT_EQ(view.GetNumberMode(), c.mode);
    std::vector<std::string> numbers;
    for (int row = 0; row < view.GetListCtrl().ItemCount(); ++row)
      numbers.push_back(view.GetListCtrl().ItemText(row, 0));
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(view.GetListCtrl().columnWidth(0) == 0, c.mode == 0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Settings().GetOption(options[i]), i == c.mode ? 1 : 0);
      EXPECT_EQ(Radio(view, options[i]), i == c.mode);
    }
  }
  // A new window reads the mode from the options.
  RunCommand(view, CCompPseudoCodeView::kCmdInstructionNumbers);
  CCompPseudoCodeView& second = Open();
  EXPECT_EQ(second.GetNumberMode(), 2);
  // The numbers print right-aligned, the list in one band.
  EXPECT_EQ(view.GetPrintAlignment(0), static_cast<int>(winkit::kTaRight));
  EXPECT_EQ(view.m_bPrintInOneBand, 1);
}

TEST_F(PseudoCodeViews, TheCurrentNodesLinesAndBlockAreSelected) {
  Pattern(L"C", L"if");
  Graph();
  // The alternative's block by the thousands part (mode 1), the others' by the remainder.
  graph.modeBlocks[{alternative, 1}] = {first};
  graph.modeBlocks[{alternative, 0}] = {plain};
  graph.modeBlocks[{test, 0}] = {plain};
  graph.modeBlocks[{test, 1}] = {first};
  CCompPseudoCodeView& view = Open();
  EXPECT_EQ(Marks(view), "00000");
  document->SelectNode(3);
  EXPECT_EQ(Marks(view), "101*10");
  EXPECT_EQ(view.GetCurrentLine(), 2);
  // The previous node's lines and block are let go.
  document->SelectNode(2);
  EXPECT_EQ(Marks(view), "01*001");
  EXPECT_EQ(view.GetCurrentLine(), 1);
  document->previous = 2;
  document->current = 0;
  view.UpdateHighlight();
  EXPECT_EQ(Marks(view), "00000");
}

TEST_F(PseudoCodeViews, ALineTheUserSelectsMakesItsNodeCurrentAndNothingElse) {
  Pattern(L"C", L"if");
  Graph();
  graph.modeBlocks[{test, 0}] = {plain};
  CCompPseudoCodeView& view = Open();
  winkit::ReportList& list = view.GetListCtrl();
  // The list asks before a row is selected: the change is refused, the node becomes current.
  EXPECT_FALSE(list.SetItemState(1, kSelected, kSelected));
  EXPECT_EQ(document->picked, std::vector<int>{2});
  EXPECT_EQ(Marks(view), "01*001");
  // A line that would lose its selection only takes the focus.
  EXPECT_FALSE(list.SetItemState(4, 0, kSelected));
  EXPECT_EQ(Marks(view), "01001*");
  EXPECT_EQ(document->picked, std::vector<int>{2});
  // The focus alone may move.
  EXPECT_TRUE(list.SetItemState(0, kFocused, kFocused));

  // A click on the screen below the current line: the clicked line's node becomes current.
  view.window()->resize(600, 400);
  view.window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.window()));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.RowRect(2).center());
  EXPECT_EQ(document->picked, (std::vector<int>{2, 3}));
  EXPECT_EQ(Marks(view).substr(0, 5), "001*1");
  // Ctrl-clicking another line also just makes its node current.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, list.RowRect(0).center());
  EXPECT_EQ(document->picked, (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(Marks(view), "1*0000");
}

TEST_F(PseudoCodeViews, TheStyleDialogChangesThePatternAndRefillsOnlyForAnotherOne) {
  CLanguagePattern& c = Pattern(L"C", L"if");
  CLanguagePattern& ada = Pattern(L"Ada", L"IF");
  Graph();
  CCompPseudoCodeView& view = Open();
  ASSERT_EQ(view.GetPattern(), &c);
  const auto choose = [this, &view](const char* row) {
    winkit::Answer answer = winkit::Answer::Button(winkit::kIdOk);
    std::vector<std::string> selected;
    answer.steps = [&selected, row] {
      winkit::Dialog* shown = ShownDialog();
      ASSERT_NE(shown, nullptr);
      auto* list = shown->Controls().ControlAs<QListWidget>(mvshell::kListLanguages);
      selected = Lines(*list, true);
      for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().toStdString() == row) list->setCurrentRow(i);
      Press(*shown, winkit::kIdOk);
    };
    dialogs_.Expect(winkit::QuestionKind::kModal, "Pseudo-code style", std::move(answer));
    RunCommand(view, CCompPseudoCodeView::kCmdStyle);
    return selected;
  };
  // The pattern in use: its row preselected, and the list is not filled again (the changed
  // condition stays unseen).
  graph.conditions[test] = L"x < 0";
  EXPECT_EQ(choose("C"), std::vector<std::string>{"C"});
  EXPECT_EQ(view.GetPattern(), &c);
  EXPECT_EQ(view.GetListCtrl().ItemText(1, 1), "        if x > 0 then");
  EXPECT_EQ(choose("Ada"), std::vector<std::string>{"C"});
  EXPECT_EQ(view.GetPattern(), &ada);
  EXPECT_EQ(view.GetListCtrl().ItemText(1, 1), "        IF x < 0 then");
  EXPECT_TRUE(dialogs_.Finished());
}

TEST_F(PseudoCodeViews, WithoutAnyPatternEachNodeShowsItsLabel) {
  Graph();
  graph.operands[first] = L"main";
  CCompPseudoCodeView& view = Open();
  EXPECT_EQ(view.GetPattern(), nullptr);
  EXPECT_EQ(Listing(view), "|main\n|\n|\n|\n");
}

TEST_F(PseudoCodeViews, TheControlCenterPageListsTheLanguagesAndShowsTheChosenOne) {
  CLanguagePattern& c = Pattern(L"C", L"if");
  CLanguagePattern& ada = Pattern(L"Ada", L"IF");
  Graph();
  CCompPseudoCodeView& view = Open();
  bool activating = false;
  mvviews::PropertyPage_PseudoCode page(*app_, activating);
  ASSERT_NE(page.Tree(), nullptr);
  ASSERT_TRUE(page.OnSetActive());
  winkit::TreeCtrl& tree = *page.Tree();
  std::vector<std::string> rows;
  winkit::TreeItem adaRow = winkit::kTreeRoot;
  for (winkit::TreeItem row = tree.FirstChild(winkit::kTreeRoot); row != winkit::kTreeRoot;
       row = tree.NextSibling(row)) {
    rows.push_back(tree.ItemText(row));
    if (rows.back() == "Ada") adaRow = row;
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"C", "Ada"}));
  EXPECT_EQ(tree.ItemText(tree.Caret()), "C");
  // Choosing a language lists the code in it.
  tree.SelectItem(adaRow);
  EXPECT_EQ(view.GetPattern(), &ada);
  EXPECT_EQ(view.GetListCtrl().ItemText(1, 1), "        IF x > 0 then");
  // A language changed in the view is selected at the next update.
  view.SetPattern(&c);
  page.UpdatePage(&view, true);
  EXPECT_FALSE(activating);
  EXPECT_EQ(page.Shown(), &c);
  EXPECT_EQ(tree.ItemText(tree.Caret()), "C");
  // Over another view the page refuses to become active.
  structure->viewClass = &mvviews::CCompControlGraphView::kClass;
  OpenWindow<mvviews::CCompControlGraphView>();
  EXPECT_FALSE(page.OnSetActive());
}

TEST_F(PseudoCodeViews, TheSavedStateIsTheNumberMode) {
  CCompPseudoCodeView& view = Open();
  RunCommand(view, CCompPseudoCodeView::kCmdLineNumbers);
  EXPECT_EQ(view.SaveState(), std::string("\1\0\0\0", 4));
  const struct {
    std::string state;
    bool taken;
    int mode;
  } cases[] = {
      {std::string("\2\0\0\0", 4), true, 2},
      {std::string("\7\0\0\0", 4), true, 0},
      {std::string("\1\0\0\0\0", 5), false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(view.LoadState(c.state), c.taken);
    EXPECT_EQ(view.GetNumberMode(), c.mode);
  }
  EXPECT_EQ(view.GetOptionPages()[2], 316u);
}

// One function of the examples listed in the first two languages of the installation, in the
// control graph window switched to its listing.
using PseudoCodeOnRealCode = ControlGraphExamplesSession;

TEST_F(PseudoCodeOnRealCode, AFunctionOfTheExamplesListsAsStoredInTwoLanguages) {
  CEnvProject& project = Project();
  CFunction* function = project.FindFunction(L"rpn_eval");
  ASSERT_NE(function, nullptr);
  mvviews::CIntStructDocument* document = OpenGraph(*function);
  ASSERT_NE(document, nullptr);
  // The window shows its graph; View > Pseudo-code switches it to the listing.
  winkit::ChildFrame* frame = document->Views().front()->GetParentFrame();
  ASSERT_NE(frame, nullptr);
  RunCommand(*frame, 32822);
  auto* listing = dynamic_cast<CCompPseudoCodeView*>(frame->GetActiveView());
  ASSERT_NE(listing, nullptr);
  CCompPseudoCodeView& view = *listing;
  RunCommand(view, CCompPseudoCodeView::kCmdLineNumbers);
  std::string listed;
  const std::unique_ptr<CIterator<CLanguagePattern*>> patterns(
      project.GetLanguagePatterns().NewPatternIterator());
  for (int n = 0; n < 2 && patterns && patterns->HasNext(); ++n) {
    view.SetPattern(patterns->Next());
    view.FillList();
    listed += "[" + Narrow(view.GetPattern()->GetName()) + "]\n" + Listing(view);
  }
  const std::string path =
      std::string(MRV_SOURCE_DIR) + "/apps/viewer/views/tests/data/pseudo_code_rpn_eval.txt";
  const std::string want = std::filesystem::exists(path) ? mrv::test::ReadFile(path) : "";
  if (listed != want) mrv::test::WriteFile(testing::TempDir() + "pseudo_code_rpn_eval.txt", listed);
  EXPECT_EQ(listed, want) << "actual in " << testing::TempDir() << "pseudo_code_rpn_eval.txt";
  document->OnCloseDocument();
}

}  // namespace
}  // namespace mvshell_test
