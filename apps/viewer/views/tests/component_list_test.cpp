// The component table of a workspace window: its columns (the sort column first and once), the
// rows with groups, external components and long names switched, kept widths, sorting by header
// clicks, and the notifications a click sends.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "mvdata/apibase.h"
#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/option_pages.h"
#include "mvshell/paths.h"
#include "mvviewer/project.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_list.h"
#include "mvviews/session.h"
#include "mvviews/workspace_document.h"
#include "nubbase/format.h"
#include "project_session.h"
#include "real_code_session.h"
#include "shell_env.h"
#include "winkit/controls.h"
#include "winkit/frame.h"
#include "winkit/recording.h"
#include "winkit/sheet.h"
#include "workspace_fixture.h"

namespace mvshell_test {
namespace {

using namespace mvshell;
using mvviews::CDomainComponentListTable;
using mvviews::CDomainDocument;

// The texts a table draws, a line per row ("|" between cells), after a line of its headers.
std::string Drawn(CDomainComponentListTable& table) {
  // Headings come from the table itself and cells from what OnDraw paints, so the result shows the
  // rows as drawn and not merely as stored.
  std::string out;
  for (int column = 0; column < table.GetListCtrl().ColumnCount(); ++column)
    out += (column ? "|" : "") + table.GetColumnHeading(column);
  // Fixed metrics and a recording device keep the drawing independent of the fonts and the screen
  // of the machine.
  winkit::FixedFontMetrics metrics;
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
  table.OnDraw(dc);
  std::istringstream dump(dc.Dump());
  std::string line;
  // Holds the y of the text before. It starts empty, so the first text differs from it and begins
  // a new line after the headings.
  std::string y;
  while (std::getline(dump, line)) {
    // Other drawing calls in the dump carry no cell text and are passed over.
    if (line.rfind("TextOut ", 0) != 0 && line.rfind("ExtTextOut ", 0) != 0) continue;
    std::istringstream fields(line);
    std::string call;
    std::string x;
    std::string rowY;
    fields >> call >> x >> rowY;
    // Cutting from the first quote to the last keeps quotes inside the cell text.
    const std::string text = line.substr(line.find('"') + 1, line.rfind('"') - line.find('"') - 1);
    // Texts with the same y belong to one row. Three texts at y 20, 20 and 36 come out as
    // "\nA|B\nC", which relies on the cells being drawn row by row.
    out += (rowY == y ? "|" : "\n") + text;
    y = rowY;
  }
  return out;
}

// A session whose project holds the functions "K/m", a, b, c and the external x (numbered 1 to
// 5 in that order), and a workspace over them with the group G (b, K/m) and, at top level, a, c
// and x.
class ComponentLists : public ProjectSession {
 protected:
  void SetUp() override {
    ProjectSession::SetUp();
    // The template has to know the table class before a test opens its window.
    functions->viewClass = &CDomainComponentListTable::kClass;
    one = model.SourceFile(L"/src/one.c");
    // Adding order is not numbering order: K/m is added last here and still gets No. 1.
    for (const char16_t* name : {u"a", u"b", u"c", u"K/m"})
      project->AddFunction(model.Function(name, one));
    // The external function has no source file, which is why its File cell is blank in the
    // expected rows.
    project->AddFunction(model.Function(u"x", nullptr, true));
    project->BuildDefaultColumns();
    ws = Workspace("W", {F("K/m"), F("a"), F("b"), F("c"), F("x")});
    // b and K/m leave the top level and G takes their place, so with groups shown there are four
    // rows: a, c, x and G.
    group = model.GroupOf(*ws, {E("b"), E("K/m")});
    // A fixed name makes the group's row predictable in the expected texts.
    group->SetName(L"G");
    Fields({"Name", "File"});
  }
  // Replaces the settings' field list for function workspaces. Call it before Open, because an
  // open table has its own list and does not follow this one.
  void Fields(std::vector<std::string> fields) {
    app_->GetDisplaySettings().GetColumnNameList(kWorkspaceKindFunction) = std::move(fields);
  }
  CDomainElement* E(const std::string& name) const {
    return ws->FindElementByName(Wide(name), L"");
  }
  // Opening also fills the document member, so tests may use document only after this call.
  CDomainComponentListTable& Open() { return OpenWindow<CDomainComponentListTable>(ws, document); }
  // A command that the table does not handle fails the expectation, with its id in the message.
  static void Run(CDomainComponentListTable& table, uint32_t id) {
    winkit::Command command(id);
    EXPECT_TRUE(table.RouteCommand(command)) << id;
  }
  // Compares beginnings because the sort column's heading carries a marker: "Name" has to find
  // "Name =>" as well. The first match wins, and -1 means that no heading starts with the name.
  static int ColumnOf(CDomainComponentListTable& table, const std::string& name) {
    for (int column = 0; column < table.GetListCtrl().ColumnCount(); ++column)
      if (table.GetColumnHeading(column).rfind(name, 0) == 0) return column;
    return -1;
  }

  CViewerSourceFile* one = nullptr;
  CWorkSpace* ws = nullptr;
  CDomainElement* group = nullptr;
  CDomainDocument* document = nullptr;
};

TEST_F(ComponentLists, TheSortColumnComesFirstOnceAndHeaderClicksStepItsOrder) {
  // "No." is asked for in third place and "Unknown" is no column of the project. The drawing has
  // "No." once, in front, and leaves "Unknown" out, while the table's own field list keeps both as
  // given.
  Fields({"Name", "File", "No.", "Unknown"});
  CDomainComponentListTable& table = Open();
  EXPECT_EQ(Drawn(table),
            "No. =>|Name|File\n"
            "2|a|one.c\n4|c|one.c\n5|x| \n6|G| ");
  EXPECT_EQ(table.GetDisplayFields(), (std::vector<std::string>{"Name", "File", "No.", "Unknown"}));
  std::wstring first;
  std::wstring second;
  table.GetItemNames(first, second);
  EXPECT_EQ(Narrow(first), "No.");

  // Clicks on "Name": ascending (by code value, the external component last), descending, then
  // unsorted with no marker left.
  const int name = ColumnOf(table, "Name");
  table.SortByColumn(name);
  // By code value G (71) comes before a (97) and c (99), so the group leads although its number is
  // the highest.
  EXPECT_EQ(Drawn(table), "No.|Name =>|File\n6|G| \n2|a|one.c\n4|c|one.c\n5|x| ");
  table.SortByColumn(name);
  // Descending is the exact reverse, which brings the external x to the front.
  EXPECT_EQ(Drawn(table), "No.|Name <=|File\n5|x| \n4|c|one.c\n2|a|one.c\n6|G| ");
  table.SortByColumn(name);
  // The 13 characters are exactly the headings "No.|Name|File". The row order after the sort is
  // dropped is left open.
  EXPECT_EQ(Drawn(table).substr(0, 13), "No.|Name|File");
  EXPECT_EQ(table.GetSortColumn(), nullptr);
  table.GetItemNames(first, second);
  EXPECT_EQ(first, L"");

  // A sort chosen in the Selector bar goes first.
  table.SelectItemNames(L"File", L"");
  // File moves to the front, and "No." falls back to its place in the field list with its marker
  // gone. The 26 characters reach to the end of the first row.
  EXPECT_EQ(Drawn(table).substr(0, 26), "File =>|Name|No.\none.c|a|2");
}

TEST_F(ComponentLists, GroupsExternalsAndLongNamesChangeTheRows) {
  CDomainComponentListTable& table = Open();
  struct Case {
    const char* what;
    uint32_t command;
    std::string rows;
  };
  // Each toggle applies to the state the row before left.
  const std::vector<Case> cases = {
      {"groups as single rows", 0, "No. =>|Name|File\n2|a|one.c\n4|c|one.c\n5|x| \n6|G| "},
      {"groups off: their members as rows", mvviews::kCmdShowGroups,
       "No. =>|Name|File\n1|K/m|one.c\n2|a|one.c\n3|b|one.c\n4|c|one.c\n5|x| "},
      {"long names off: the method only", mvviews::kCmdLongNames,
       "No. =>|Name|File\n1|m|one.c\n2|a|one.c\n3|b|one.c\n4|c|one.c\n5|x| "},
      {"externals hidden", mvviews::kCmdExternalComponents,
       "No. =>|Name|File\n1|m|one.c\n2|a|one.c\n3|b|one.c\n4|c|one.c"},
      {"groups on again", mvviews::kCmdShowGroups, "No. =>|Name|File\n2|a|one.c\n4|c|one.c\n6|G| "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Command 0 stands for no command and checks the rows as first opened.
    if (c.command) Run(table, c.command);
    EXPECT_EQ(Drawn(table), c.rows);
  }
  // The flags are what the view keeps in a saved state, and what it reads back.
  const std::string state = table.SaveState();
  // Three four-byte integers, low byte first: groups 1, externals 0, long names 0, which is what
  // the toggles above leave. The length is given because the zero bytes would otherwise end the
  // string early.
  EXPECT_EQ(state, std::string("\1\0\0\0\0\0\0\0\0\0\0\0", 12));
  // Each flag is loaded with the opposite of its present value, so a flag that was not read back
  // would show up in the checks below.
  ASSERT_TRUE(table.LoadState(std::string("\0\0\0\0\1\0\0\0\1\0\0\0", 12)));
  EXPECT_EQ(table.GetShowGroups(), 0);
  EXPECT_EQ(table.GetShowExternals(), 1);
  EXPECT_EQ(table.GetLongNames(), 1);
  // Five bytes cannot hold the three flags, and the load is refused.
  EXPECT_FALSE(table.LoadState("short"));
}

TEST_F(ComponentLists, TheOptionsSetTheFlagsAndComplementLeavesHiddenRowsOut) {
  // The external components are hidden by the display option.
  app_->GetDisplaySettings().SetOption(mvviews::kOptionFunctionExternals, 0);
  // Both options are set before Open, since the table takes its flags from them when it is made.
  app_->GetDisplaySettings().SetOption(mvviews::kOptionFunctionGroups, 0);
  CDomainComponentListTable& table = Open();
  EXPECT_EQ(table.GetShowExternals(), 0);
  EXPECT_EQ(table.GetShowGroups(), 0);
  EXPECT_EQ(table.GetLongNames(), 1);
  // An update of the document's views keeps the flags the table has.
  app_->GetDisplaySettings().SetOption(mvviews::kOptionFunctionExternals, 1);
  document->UpdateAllViews(nullptr);
  EXPECT_EQ(table.GetShowExternals(), 0);
  std::vector<CDomainElement*> some = {E("a")};
  // The selection reaches the document through the session, as if another view had made it. The
  // complement below is formed against this list.
  env->SendWith(kNotifySelection, document, nullptr, &some);
  Run(table, mvviews::kCmdComplement);
  std::string names;
  for (const CDomainElement* element : *document->GetElementList())
    names += Narrow(element->GetName()) + " ";
  // x belongs to the complement too, but its row is hidden, so it is not selected. The names stand
  // in row order.
  EXPECT_EQ(names, "K/m b c ");
  // The table shows the document's new selection.
  EXPECT_EQ(table.GetListCtrl().SelectedRows(), (std::vector<int>{0, 2, 3}));
}

TEST_F(ComponentLists, AResizedColumnKeepsItsWidthWhenTheFieldsChange) {
  CDomainComponentListTable& table = Open();
  const int file = ColumnOf(table, "File");
  // Setting the width here stands for a user dragging the column edge.
  table.GetListCtrl().setColumnWidth(file, 217);
  const int measured = table.GetListCtrl().columnWidth(ColumnOf(table, "Name"));
  const std::vector<std::string> fields = {"Line", "File", "Name"};
  table.SetColumns(&fields, nullptr);
  // Name moves from column 1 to column 3 while "No." keeps the front. Widths therefore have to
  // follow the heading, not the position, for the checks below to hold.
  EXPECT_EQ(Drawn(table).substr(0, 21), "No. =>|Line|File|Name");
  EXPECT_EQ(table.GetListCtrl().columnWidth(ColumnOf(table, "File")), 217);
  EXPECT_EQ(table.GetListCtrl().columnWidth(ColumnOf(table, "Name")), measured);
}

TEST_F(ComponentLists, ARowClickSendsOneSelectionAndOneFocusNotificationWithoutEcho) {
  CDomainComponentListTable& table = Open();
  // A second window on the workspace logs what reaches it.
  auto* logger = dynamic_cast<LogWorkspaceDocument*>(functions->OpenDocumentFileWith(
      std::nullopt, &LogWorkspaceDocument::kClass, &CMrvBlankView::kClass, nullptr, true));
  // The logger must be a document of its own: it shows what leaves the table's window, which the
  // table's own document could not.
  ASSERT_NE(logger, nullptr);
  logger->name = "log";
  // The table's window active again, so that the click only selects (activation sends 33006).
  auto* main = dynamic_cast<winkit::MdiFrame*>(app_->MainFrame());
  ASSERT_NE(main, nullptr);
  ASSERT_NE(table.GetParentFrame(), nullptr);
  main->MDIActivate(*table.GetParentFrame());
  // Pending activation events are handled now. Left in the queue, they would add their
  // notifications to the log after it is cleared.
  QApplication::processEvents();
  env->SetCurrentDocument(document);
  Log().clear();
  winkit::ReportList& list = table.GetListCtrl();
  // The rows are a, c, x and G, so row 1 is c.
  const QRect row = list.RowRect(1);
  // A real click on the viewport goes through the control's own mouse handling, so repeated
  // selection signals would show up as extra log lines.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
  std::vector<std::string> heard = Log();
  // The test is about which notifications arrive and how many, not their order, so they are sorted
  // before the comparison.
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"log:33003", "log:33007"}));
  ASSERT_EQ(document->GetElementList()->size(), 1u);
  EXPECT_EQ(Narrow(document->GetElementList()->front()->GetName()), "c");
  EXPECT_EQ(Narrow(document->GetCurrentElement()->GetName()), "c");
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{1}));
  // A selection another view of the document made is shown without being sent back.
  Log().clear();
  std::vector<CDomainElement*> both = {E("a"), group};
  env->SendWith(kNotifySelection, document, nullptr, &both);
  // a is row 0 and the group G is row 3.
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{0, 3}));
  // The one entry is the notification sent above. A table that answered its own change of
  // selection would add another.
  EXPECT_EQ(Log(), (std::vector<std::string>{"log:33002"}));
}

TEST_F(ComponentLists, TheLevelColumnHoldsTheGraphBuilderWhileShown) {
  Fields({"Name", "Level"});
  CDomainComponentListTable& table = Open();
  EXPECT_TRUE(table.HoldsGraphBuilder());
  // The table is the one holder, so a second reference taken by mistake would read 2.
  EXPECT_EQ(env->GraphBuilders().GetReferenceCount(ws), 1);
  const std::vector<std::string> fields = {"Name"};
  table.SetColumns(&fields, nullptr);
  EXPECT_FALSE(table.HoldsGraphBuilder());
  // Back at zero, the builder is no longer kept for a column that is not shown. A reference left
  // behind would still count 1 here.
  EXPECT_EQ(env->GraphBuilders().GetReferenceCount(ws), 0);
}

TEST_F(ComponentLists, TheSelectorTreeOffersTheSortKeysAndTheTextCarriesColumnNames) {
  CDomainComponentListTable& table = Open();
  CSelectorNode root;
  table.FillSelectorTree(root);
  // Without a quality model only the fixed columns with a sort key are offered.
  ASSERT_EQ(root.Children().size(), 1u);
  std::vector<std::wstring> names;
  root.Children().front()->GetChildNames(names);
  std::string joined;
  for (const std::wstring& name : names) joined += Narrow(name) + ";";
  EXPECT_EQ(Narrow(root.Children().front()->Name()), "Properties");
  EXPECT_EQ(joined, "Number;Alphabetical;File;Class;Level;");
  // The tree name and the column heading differ: the key is listed as Alphabetical, while its
  // label is the heading Name.
  EXPECT_EQ(Narrow(root.Children().front()->Children()[1]->Label()), "Name");

  table.SortByColumn(ColumnOf(table, "Name"));
  std::string text;
  table.GetContentsAsText(text, true);
  // The sort marker belongs to the drawn heading. The copied text has plain "Name" even though the
  // table is sorted by it.
  EXPECT_EQ(text.substr(0, text.find("\r\n") + 2), "No.\tName\tFile\r\n");
  EXPECT_EQ(table.GetOptionPages()[1], 301u);
}

// The display-fields page over the project's columns: the four headings, the shown fields, and
// what its buttons do.
class DisplayFields : public ComponentLists {
 protected:
  // The page works on the fixture's fields, so a test can read there what OnOK wrote. Activating
  // the page is needed before its controls are used.
  void Start(std::vector<std::string> list) {
    fields = std::move(list);
    page = std::make_unique<PropertyPage_FunctionDisplayFields>(*app_, fields);
    page->OnSetActive();
  }
  winkit::TreeCtrl& Tree(int32_t id) const {
    return *page->Controls().ControlAs<winkit::TreeCtrl>(id);
  }
  QAbstractButton& Button(int32_t id) const {
    return *page->Controls().ControlAs<QAbstractButton>(id);
  }
  // The item of the tree with that text, depth first.
  static winkit::TreeItem Find(const winkit::TreeCtrl& tree, winkit::TreeItem parent,
                               const std::string& text) {
    // kTreeRoot serves both as the parent to start from and as the answer for no item, so callers
    // test the result against it.
    for (winkit::TreeItem item = tree.FirstChild(parent); item != winkit::kTreeRoot;
         item = tree.NextSibling(item)) {
      if (tree.ItemText(item) == text) return item;
      // An item's subtree is searched before its next sibling, and a hit deeper down ends the
      // search at once.
      if (const winkit::TreeItem inner = Find(tree, item, text); inner != winkit::kTreeRoot)
        return inner;
    }
    return winkit::kTreeRoot;
  }
  // The assertion ends this helper alone. The calling test goes on, with the failure recorded.
  void Select(int32_t tree, const std::string& text) {
    ASSERT_TRUE(Tree(tree).SelectItem(Find(Tree(tree), winkit::kTreeRoot, text))) << text;
  }
  // The top-level texts of a tree, ";" after each.
  std::string Texts(int32_t id) const {
    // Children are not visited: the available tree gives its headings and the shown tree its flat
    // list of fields.
    std::string out;
    const winkit::TreeCtrl& tree = Tree(id);
    for (winkit::TreeItem item = tree.FirstChild(winkit::kTreeRoot); item != winkit::kTreeRoot;
         item = tree.NextSibling(item))
      out += tree.ItemText(item) + ";";
    return out;
  }

  std::vector<std::string> fields;
  // Declared after fields, so it is destroyed first and does not outlive the list it edits.
  std::unique_ptr<PropertyPage_DisplayFields> page;
};

TEST_F(DisplayFields, TheProjectsColumnsStandUnderFourHeadingsAndUnknownNamesAreDropped) {
  Start({"Name", "Gone", "File"});
  EXPECT_EQ(Texts(kTreeAvailableFields), "Properties;Metric;Criterion;Report;");
  const winkit::TreeCtrl& available = Tree(kTreeAvailableFields);
  const winkit::TreeItem properties = available.FirstChild(winkit::kTreeRoot);
  EXPECT_EQ(available.ItemText(available.FirstChild(properties)), "No.");
  EXPECT_NE(Find(available, properties, "Level"), winkit::kTreeRoot);
  EXPECT_EQ(Texts(kTreeShownFields), "Name;File;");
  // Duplicates are allowed at the start, even when the list holds none.
  EXPECT_TRUE(Button(kCheckDuplicates).isChecked());
  page->OnOK();
  // OK writes back the list as shown, so a name that was dropped on loading is gone from the
  // fields as well.
  EXPECT_EQ(fields, (std::vector<std::string>{"Name", "File"}));
}

TEST_F(DisplayFields, ShowHideAndMovesEditTheShownFieldsButNeverTouchNumber) {
  Start({"No.", "Name"});
  // Shown after the selected field.
  Select(kTreeShownFields, "No.");
  Select(kTreeAvailableFields, "Level");
  Button(kButtonShowField).click();
  // Level goes in behind the selected "No." and not at the end.
  EXPECT_EQ(Texts(kTreeShownFields), "No.;Level;Name;");
  EXPECT_TRUE(page->Modified());
  // A heading shows nothing; "No." can neither be shown nor hidden.
  Select(kTreeAvailableFields, "Properties");
  // Show is called directly because a click on a disabled button does nothing in Qt. This way the
  // refusal in the page itself is tested.
  page->Show();
  Select(kTreeAvailableFields, "No.");
  EXPECT_FALSE(Button(kButtonShowField).isEnabled());
  page->Show();
  Select(kTreeShownFields, "No.");
  EXPECT_FALSE(Button(kButtonHideField).isEnabled());
  // Called directly for the same reason: the page has to refuse even when the disabled button is
  // bypassed.
  page->Hide();
  EXPECT_EQ(Texts(kTreeShownFields), "No.;Level;Name;");
  // Up at the top stays, Down at the end stays.
  Select(kTreeShownFields, "Name");
  EXPECT_TRUE(Button(kButtonHideField).isEnabled());
  Button(kButtonFieldUp).click();
  EXPECT_EQ(Texts(kTreeShownFields), "No.;Name;Level;");
  // The first of these two clicks brings Name from second place to the top. The second finds it
  // there and changes nothing.
  Button(kButtonFieldUp).click();
  Button(kButtonFieldUp).click();
  EXPECT_EQ(Texts(kTreeShownFields), "Name;No.;Level;");
  Select(kTreeShownFields, "Level");
  Button(kButtonFieldDown).click();
  EXPECT_EQ(Texts(kTreeShownFields), "Name;No.;Level;");
  Button(kButtonHideField).click();
  // The moves kept Level selected, so hiding takes it out without another Select.
  EXPECT_EQ(Texts(kTreeShownFields), "Name;No.;");
  page->OnOK();
  EXPECT_EQ(fields, (std::vector<std::string>{"Name", "No."}));
}

TEST_F(DisplayFields, WithoutDuplicatesTheLastOfEachNameStays) {
  Start({"No.", "File", "Name", "File"});
  // Loading a list with a repeated name does not count as a change.
  EXPECT_FALSE(page->Modified());
  Button(kCheckDuplicates).click();
  // The earlier File is dropped and the later one stays, so Name moves up in front of it.
  EXPECT_EQ(Texts(kTreeShownFields), "No.;Name;File;");
  EXPECT_TRUE(page->Modified());
  // Showing a name already shown now does nothing.
  Select(kTreeAvailableFields, "Name");
  Button(kButtonShowField).click();
  EXPECT_EQ(Texts(kTreeShownFields), "No.;Name;File;");
  // Checked again, duplicates may be shown.
  Button(kCheckDuplicates).click();
  // Name is still selected in the available tree. It is added a second time, at the end.
  Button(kButtonShowField).click();
  EXPECT_EQ(Texts(kTreeShownFields), "No.;Name;File;Name;");
}

TEST_F(ComponentLists, DisplayFieldsEditsTheTablesOwnFieldsAndOkShowsThem) {
  CDomainComponentListTable& table = Open();
  // Cancel (2) comes before OK (1). The cancelled round has to leave Name and File alone, and the
  // second round then starts from the same list.
  for (const int32_t button : {2, 1}) {
    winkit::Answer answer = winkit::Answer::Button(button);
    // These steps run later, while the modal sheet is open, so button is captured by value.
    answer.steps = [button] {
      auto* sheet = dynamic_cast<winkit::PropertySheet*>(QApplication::activeModalWidget());
      ASSERT_NE(sheet, nullptr);
      ASSERT_EQ(sheet->PageCount(), 1);
      EXPECT_FALSE(sheet->ApplyButton()->isVisible());
      auto* tree = sheet->Page(0)->Controls().ControlAs<winkit::TreeCtrl>(kTreeAvailableFields);
      const winkit::TreeItem properties = tree->FirstChild(winkit::kTreeRoot);
      for (winkit::TreeItem item = tree->FirstChild(properties); item != winkit::kTreeRoot;
           item = tree->NextSibling(item))
        if (tree->ItemText(item) == "Level") tree->SelectItem(item);
      // The field is shown in both rounds. Only the closing button differs, which proves that
      // Cancel discards a real edit.
      sheet->Page(0)->Controls().ControlAs<QAbstractButton>(kButtonShowField)->click();
      (button == 1 ? sheet->OkButton() : sheet->CancelButton())->click();
    };
    // The answer has to be registered before the command runs, because the command does not return
    // until the sheet is closed.
    dialogs_.Expect(winkit::QuestionKind::kModal, "Display options", std::move(answer));
    Run(table, mvviews::kCmdDisplayFields);
    const std::vector<std::string> expected =
        button == 1 ? std::vector<std::string>{"Name", "File", "Level"}
                    : std::vector<std::string>{"Name", "File"};
    EXPECT_EQ(table.GetDisplayFields(), expected);
  }
  // Confirms that both announced sheets really appeared.
  EXPECT_TRUE(dialogs_.Finished());
  EXPECT_GE(ColumnOf(table, "Level"), 0);
  // The settings' lists are not the table's.
  EXPECT_EQ(app_->GetDisplaySettings().GetColumnNameList(kWorkspaceKindFunction),
            (std::vector<std::string>{"Name", "File"}));
}

}  // namespace
}  // namespace mvshell_test

namespace mvshell_test {
namespace {

// The table of a new function workspace over the analyzer's results of real sources, and the
// same workspace saved and opened again.
class ComponentListsOnRealCode : public RealCodeSession {
 protected:
  void SetUp() override { StartSession(CDomainComponentListTable::kClass); }

  static CDomainComponentListTable* TableOf(CMrvDocument* document) {
    // A workspace that could not be opened, or a view of another class, gives null. The caller's
    // assertion then reports it instead of the test crashing.
    return document ? dynamic_cast<CDomainComponentListTable*>(document->Views().front()) : nullptr;
  }
  // One row per function of the project; the rows come back the same from the saved file.
  void CheckRowsAndSaveAs(const std::string& project, const mrv::test::ScratchDir& dir) {
    ASSERT_TRUE(env->OpenProject(project, true));
    CEnvProject* opened = env->GetCurrentProject();
    ASSERT_GT(opened->GetFunctionCount(), 0);
    const std::vector<CMrvDocument*> documents = env->GetWorkspaceDocuments();
    // Opening the project has to bring up one workspace window by itself, and its table is the one
    // examined.
    ASSERT_EQ(documents.size(), 1u);
    CDomainComponentListTable* table = TableOf(documents.front());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetListCtrl().ItemCount(), opened->GetFunctionCount());
    std::vector<std::string> names;
    // Column 0 is the sort column, so the names are read from column 1.
    for (int row = 0; row < table->GetListCtrl().ItemCount(); ++row)
      names.push_back(table->GetListCtrl().ItemText(row, 1));
    std::vector<std::string> functions;
    // Functions are numbered from 1, so the loop runs up to and including the count.
    for (int i = 1; i <= opened->GetFunctionCount(); ++i)
      functions.push_back(Narrow(opened->GetFunction(i)->GetName()));
    std::sort(names.begin(), names.end());
    std::sort(functions.begin(), functions.end());
    // Both lists are sorted and repeats are kept. Two functions of the same name therefore need
    // two rows, which a comparison of sets would miss.
    EXPECT_EQ(names, functions);
    std::string before;
    table->GetContentsAsText(before, true);

    auto* document = dynamic_cast<CDomainDocument*>(documents.front());
    const std::string saved = dir / "all.mws";
    ASSERT_TRUE(document->DoSave(saved, true));
    // The window is closed so that the table read next is built from the saved file. The text in
    // before is a copy and outlives it, while table and document must not be used any more.
    document->OnCloseDocument();
    CDomainComponentListTable* reopened = TableOf(env->OpenWorkspaceByPath(saved, 0));
    ASSERT_NE(reopened, nullptr);
    std::string after;
    reopened->GetContentsAsText(after, true);
    // Equal texts cover headings, cells and row order together, which the sorted names above do
    // not.
    EXPECT_EQ(after, before);
  }
};

TEST_F(ComponentListsOnRealCode, TheExamplesGiveOneRowPerFunctionBeforeAndAfterSaving) {
  // Without results the test is skipped, not failed, and the directory below is not dereferenced.
  if (examples_.empty()) GTEST_SKIP() << "no analyzer results";
  CheckRowsAndSaveAs(examples_, *examplesDir_);
}

TEST_F(ComponentListsOnRealCode, SqliteGivesOneRowPerFunctionBeforeAndAfterSaving) {
  // The same check at a larger scale, skipped under the same condition.
  if (sqlite_.empty()) GTEST_SKIP() << "the SQLite amalgamation or its analysis cannot be had";
  CheckRowsAndSaveAs(sqlite_, *sqliteDir_);
}

}  // namespace
}  // namespace mvshell_test
