// The properties sheet and its frame: the page set and caption of each kind of object with and
// without MC/DC data, the page kept for each mode, a test's edits written back with one refresh,
// the rule on an executed test, the broadcasts, the frame's close, and the pages' dumps over the
// coverage model.
#include "cover/properties_dlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <memory>
#include <string>
#include <vector>

#include "answering_api.h"
#include "cover_host.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/statementexec.h"
#include "nubbase/format.h"
#include "winkit/form.h"

namespace {

using cover_test::CoverDocTest;

std::string Utf8(const SString& text) { return nub::ToUtf8(text); }

std::string Shown(const CCoverPropertyPage& page, int32_t field) {
  if (const auto* edit = dynamic_cast<const QLineEdit*>(page.Control(field)))
    return edit->text().toStdString();
  if (const auto* lines = dynamic_cast<const QPlainTextEdit*>(page.Control(field)))
    return lines->toPlainText().toStdString();
  return "<none>";
}

// Puts text in as a program would, not through key events, so it also gets past a read-only box.
// Nothing reaches the model until the sheet applies. A field that has neither kind of text widget
// is left alone without a failure here.
void Type(const CCoverPropertyPage& page, int32_t field, const std::string& text) {
  if (auto* edit = dynamic_cast<QLineEdit*>(page.Control(field)))
    edit->setText(QString::fromStdString(text));
  else if (auto* lines = dynamic_cast<QPlainTextEdit*>(page.Control(field)))
    lines->setPlainText(QString::fromStdString(text));
}

// Answers only for the two text widgets; anything else, including no control, counts as not
// read-only.
bool ReadOnly(const QWidget* control) {
  if (const auto* edit = dynamic_cast<const QLineEdit*>(control)) return edit->isReadOnly();
  if (const auto* lines = dynamic_cast<const QPlainTextEdit*>(control)) return lines->isReadOnly();
  return false;
}

class PropertiesTest : public CoverDocTest {
 protected:
  // Links the source file to both the project and f, so that f's page can show its path. The test
  // starts with status -1, under which its parameters can still be edited, and with a comment
  // holding "\r\n", the line end the sheet writes when it stores a typed comment.
  PropertiesTest() : CoverDocTest("mvcoverui_properties") {
    // f has 4 DDPs, the branches of its statement.
    for (int n = 1; n <= 4; ++n) model_.statement->LinkDestinationBranch(new CMvBranch(n));
    source_ = new CMvSourceFile(SPathName(u"/src/demo/f.c"), 0, u"", 10);
    model_.project.LinkSourceFile(source_);
    model_.function->LinkSourceFile(source_);
    model_.project.creationDate = u"01/02/2026";
    test_ = model_.Test(u"t1");
    test_->execStatus = -1;
    test_->execCmd = u"./demo";
    test_->execParam = u"-v";
    test_->comment = u"first\r\nsecond";
    test_->execDate = u"03/04/2026";
    frame_ = std::make_unique<CPropertyFrame>(*app_, *host_, "Properties", nullptr);
  }
  // The frame goes first, while the model objects its sheet points to still exist. The project
  // belongs to the base class and outlives api_, so its pointer to api_ must be taken away here,
  // before the members of this class are destroyed.
  ~PropertiesTest() override {
    frame_.reset();
    model_.project.UnsetApiBase();
  }
  CPropertiesDlg& Sheet() const { return frame_->Sheet(); }
  // Makes the project answer yes to the MC/DC question. The blank at the end belongs to the key.
  // Call it before selecting an object of another mode, because the page set is made anew on a
  // change of mode. It stays in force until UnsetApiBase.
  void WithMcdc() {
    api_.bools["api::c::get_mcdc "] = 1;
    model_.project.SetApiBase(&api_);
  }
  void Show(CMvMapObject* object) { Sheet().SetSelection({object}); }
  // Takes the captions from the tab widget, not from the sheet's own list of pages, so the checks
  // cover what is on screen.
  std::vector<std::string> Tabs() const {
    std::vector<std::string> out;
    const auto* tabs = Sheet().findChild<QTabWidget*>();
    for (int i = 0; i < tabs->count(); ++i) out.push_back(tabs->tabText(i).toStdString());
    return out;
  }
  // Records one execution of f by the test, tied to both so that the pages of either can find it.
  // The values stand for f's DDPs in order, and 0 means not run: {1, 0, 2, 0} gives 2 of 4, or 50
  // %.
  void Ran(CMvTest* test, std::initializer_list<int> ddps) {
    auto* exec = new CMvStatementExec;
    exec->LinkTest(test);
    exec->LinkFctComponent(model_.function);
    for (int n : ddps) exec->AddDdpValue(n);
  }
  // The refreshes the sheet sent.
  int Refreshes() const {
    // Counts over the whole life of the fixture, never reset, so a second edit is expected to
    // bring the count to 2. kinds and senders are parallel lists: entry i of each describes the
    // same broadcast.
    int count = 0;
    for (size_t i = 0; i < host_->kinds.size(); ++i)
      if (host_->kinds[i] == kBroadcastRefresh && host_->senders[i] == &Sheet()) ++count;
    return count;
  }

  mrv::test::AnsweringApi api_;
  CMvSourceFile* source_ = nullptr;
  CMvTest* test_ = nullptr;
  std::unique_ptr<CPropertyFrame> frame_;
};

TEST_F(PropertiesTest, EachKindOfObjectHasItsPagesAndCaption) {
  // A method shares the component mode with functions, so its caption has the same form.
  auto* method = new CMvMethod(u"method", 5, -1, -1, u"m", 0, u"", u"C", 0, u"m()", 12);
  method->LinkProject(&model_.project);
  // A statement is a model object without a mode of its own; it must end in the same state as an
  // empty selection or one of two objects.
  CMvMapObject* other = model_.statement;
  const struct {
    std::vector<CMvMapObject*> selection;
    int mode;
    std::string caption;
    // An empty list here means the tabs of that row are not compared, not that no tabs are
    // expected.
    std::vector<std::string> plain;
    std::vector<std::string> mcdc;
  } cases[] = {
      {{source_},
       kModeSourceFile,
       "Source File Properties: f.c",
       {"General", "DDP"},
       {"General", "DDP", "MCDC"}},
      {{model_.file},
       kModeDynamicFile,
       "Execution Result File Properties: first.dyn",
       {"General", "DDP", "Tests's DDP"},
       {"General", "DDP", "MCDC", "Tests's DDP", "Tests' MCDC"}},
      {{test_},
       kModeTest,
       "Test Properties: t1",
       {"General", "Comment", "Execution", "DDP", "Components' DDPs"},
       {"General", "Comment", "Execution", "DDP", "MCDC", "Components' DDPs", "Components' MCDCs"}},
      {{model_.function},
       kModeComponent,
       "Component Properties: f",
       {"General", "DDP", "Tests' DDPs"},
       {"General", "DDP", "MCDC", "Tests' DDPs", "Tests' MCDCs"}},
      {{method}, kModeComponent, "Component Properties: m", {}, {}},
      {{&model_.project},
       kModeProject,
       "Project Properties",
       {"General", "DDP"},
       {"General", "DDP", "MCDC"}},
      {{test_, model_.function}, kModeNothing, "Properties", {"General"}, {"General"}},
      {{}, kModeNothing, "Properties", {"General"}, {"General"}},
      {{other}, kModeNothing, "Properties", {"General"}, {"General"}},
  };
  // The pass without MC/DC has to come first, as nothing in the loop takes the data away again.
  for (bool mcdc : {false, true}) {
    if (mcdc) WithMcdc();
    for (const auto& c : cases) {
      // From another mode each time, so that the page set is made anew.
      Sheet().SetSelection(c.mode == kModeTest ? std::vector<CMvMapObject*>{source_}
                                               : std::vector<CMvMapObject*>{test_});
      Sheet().SetSelection(c.selection);
      EXPECT_EQ(Sheet().Mode(), c.mode) << c.caption;
      EXPECT_EQ(frame_->windowTitle().toStdString(), c.caption) << mcdc;
      EXPECT_EQ(Sheet().McdcShown(), mcdc);
      const std::vector<std::string>& tabs = mcdc ? c.mcdc : c.plain;
      if (!tabs.empty()) {
        EXPECT_EQ(Tabs(), tabs) << c.caption << " " << mcdc;
      }
    }
  }
  // The empty page says there is nothing to show.
  Sheet().SetSelection({});
  EXPECT_EQ(Sheet().Page(0), &Sheet().Empty());
}

// GetTitle works from its two arguments alone, whatever the sheet shows. The mode decides the
// form: a test under kModeNothing gives the bare "Properties", as does a null object under
// kModeTest. An empty name is not treated specially and leaves the prefix with its blank at the
// end.
TEST_F(PropertiesTest, TitlesNameTheObject) {
  CMvTest* unnamed = model_.Test(u"");
  const struct {
    int mode;
    const CMvMapObject* object;
    const char* title;
  } cases[] = {
      {kModeSourceFile, source_, "Source File Properties: f.c"},
      {kModeDynamicFile, model_.file, "Execution Result File Properties: first.dyn"},
      {kModeTest, test_, "Test Properties: t1"},
      {kModeTest, unnamed, "Test Properties: "},
      {kModeComponent, model_.function, "Component Properties: f"},
      {kModeProject, &model_.project, "Project Properties"},
      {kModeNothing, test_, "Properties"},
      {kModeTest, nullptr, "Properties"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sheet().GetTitle(c.mode, c.object), c.title) << c.title;
}

// The page is kept for each mode, not for each object. The test is left on page 2 and f starts at
// 0, as no component page has been kept yet; f is then left on 1, and each comes back to its own
// number.
TEST_F(PropertiesTest, EachModeGetsBackThePageItLeft) {
  Show(test_);
  ASSERT_TRUE(Sheet().SetActivePage(2));
  Show(model_.function);
  EXPECT_EQ(Sheet().ActiveIndex(), 0);
  ASSERT_TRUE(Sheet().SetActivePage(1));
  Show(test_);
  EXPECT_EQ(Sheet().ActiveIndex(), 2);
  EXPECT_EQ(Sheet().Page(2), &Sheet().TestExecution());
  // A detour through a third mode must not disturb the page kept for components.
  Show(&model_.project);
  Show(model_.function);
  EXPECT_EQ(Sheet().ActiveIndex(), 1);
  // Slots: project 0, source file 1, dynamic file 2, component 3, test 4, nothing 5.
  EXPECT_EQ(Sheet().SavedPages()[4], 2);
  EXPECT_EQ(Sheet().SavedPages()[3], 1);
  EXPECT_EQ(Sheet().SavedPages()[0], 0);
  // A page that is not there (no MC/DC pages now) leaves the first one active.
  WithMcdc();
  Show(test_);
  // With MC/DC data a test has seven pages, so 6 is the last one. Without it there are five, 0 to
  // 4, and the kept 6 no longer names a page.
  ASSERT_TRUE(Sheet().SetActivePage(6));
  model_.project.UnsetApiBase();
  // Passing through another mode makes the test's page set anew, now without the MC/DC pages.
  Show(model_.function);
  Show(test_);
  EXPECT_EQ(Sheet().ActiveIndex(), 0);
}

TEST_F(PropertiesTest, ATestsPagesShowItsFigures) {
  Ran(test_, {1, 0, 2, 0});
  // The figures are set by hand and differ from one another, so that a figure shown in the wrong
  // field would be noticed.
  test_->SetExecDDP(2);
  test_->SetDDPCoverage(50.0f);
  // Index 0 is the improvement within the test suite, shown in field 1005; index 1 is the overall
  // one, shown in 1006.
  test_->SetDDPImprovement(0, 12.5f);
  test_->SetDDPImprovement(1, 25.0f);
  test_->workingDirectory = SPathName(u"/work/run");
  // This flag is what the pipe check box shows and stores.
  test_->mode = true;
  Show(test_);
  EXPECT_EQ(Shown(Sheet().TestGeneral(), kFieldName), "t1");
  EXPECT_EQ(Shown(Sheet().TestGeneral(), kFieldFile), "c:\\runs\\first.dyn");
  EXPECT_EQ(Shown(Sheet().TestGeneral(), kFieldDate), "03/04/2026");
  EXPECT_EQ(Shown(Sheet().TestComment(), kFieldComment), "first\nsecond");
  EXPECT_EQ(Shown(Sheet().TestExecution(), kFieldCommand), "./demo");
  EXPECT_EQ(Shown(Sheet().TestExecution(), kFieldWorkingDir), "/work/run");
  EXPECT_EQ(Shown(Sheet().TestExecution(), kFieldStatus), "-1");
  EXPECT_TRUE(
      static_cast<QAbstractButton*>(Sheet().TestExecution().Control(kFieldPipe))->isChecked());
  EXPECT_EQ(Shown(Sheet().TestDdp(), 1012), "2");
  EXPECT_EQ(Shown(Sheet().TestDdp(), 1010), "50.00 %");
  EXPECT_EQ(Shown(Sheet().TestDdp(), 1005), "12.50 %");
  EXPECT_EQ(Shown(Sheet().TestDdp(), 1006), "25.00 %");
  // The dashes are as long as the heading, 40 characters. Both counts are right-aligned in five
  // places, and the list uses "\r\n" because Text gives the page's text before a box has changed
  // its line ends.
  EXPECT_EQ(Sheet().TestComponentDdp().Text(1020), "Executed DDPs / Nb DDPs - Component Name\r\n" +
                                                       std::string(40, '-') +
                                                       "\r\n\r\n    2 /     4 - f \r\n");
  // Without MC/DC data the MC/DC texts are left alone.
  EXPECT_EQ(Sheet().TestComponentMcdc().Text(1122), "");
}

TEST_F(PropertiesTest, TheProjectsCoverageIsZeroWithoutStaticDdps) {
  Show(&model_.project);
  EXPECT_EQ(Shown(Sheet().AppGeneral(), kFieldName), "");
  EXPECT_EQ(Shown(Sheet().AppGeneral(), kFieldDate), "01/02/2026");
  // No totals have been counted yet, so the project reports 0 static DDPs although f has 4
  // branches. The percentage must come out as 0.00 here and not as the result of a division by
  // zero.
  EXPECT_EQ(Shown(Sheet().AppDdp(), 1010), "0.00 %");
  EXPECT_EQ(Shown(Sheet().AppDdp(), 1012), "0");
  // Once the totals are counted: 2 of f's 4 DDPs ran.
  Ran(test_, {1, 0, 2, 0});
  // Counting changes the model only. No broadcast tells the sheet, so Fill is needed to bring the
  // new totals into the controls.
  model_.project.RefreshCoverage();
  Sheet().Fill();
  // Field numbers have a meaning only within their page: 1012 is the static DDPs here and 1013 the
  // executed ones, while on a test's DDP page 1012 is the executed ones.
  EXPECT_EQ(Shown(Sheet().AppDdp(), 1012), std::to_string(model_.project.GetStaticDDP()));
  EXPECT_EQ(Shown(Sheet().AppDdp(), 1010), "50.00 %");
  EXPECT_EQ(Shown(Sheet().AppDdp(), 1013), "2");
}

TEST_F(PropertiesTest, AComponentNoTestRanListsNoTests) {
  Show(model_.function);
  EXPECT_EQ(Shown(Sheet().CompGeneral(), kFieldName), "f");
  EXPECT_EQ(Shown(Sheet().CompGeneral(), kFieldFile), "/src/demo/f.c");
  // f's own 4 is there without RefreshCoverage, unlike the project's total.
  EXPECT_EQ(Shown(Sheet().CompDdp(), 1012), "4");
  // The heading and its 34 dashes stay when the list under them is empty.
  EXPECT_EQ(Sheet().CompTestDdp().Text(1123),
            "Improvement / Coverage - Test Name\r\n" + std::string(34, '-') + "\r\n\r\n");
}

// Each forbidden character becomes one underscore, with no trimming or merging: two blanks give
// "__", and both quotes around a word are replaced. Other characters stay, including a dash, a dot
// and letters outside ASCII.
TEST_F(PropertiesTest, ATestNameKeepsNoBlankTabBackspaceOrQuote) {
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"a b", "a_b"},  {"\"quoted\"", "_quoted_"}, {"a\tb", "a_b"},
      {"a\bb", "a_b"}, {"x-1.y", "x-1.y"},         {"\xc3\xa9t\xc3\xa9 2", "\xc3\xa9t\xc3\xa9_2"},
      {"  ", "__"},
  };
  Show(test_);
  for (const auto& c : cases) {
    Type(Sheet().TestGeneral(), kFieldName, c.typed);
    Sheet().Apply();
    EXPECT_EQ(Utf8(test_->name), c.stored) << c.typed;
  }
}

TEST_F(PropertiesTest, EditsGoIntoTheTestWithOneRefresh) {
  Show(test_);
  // Nothing typed: nothing stored, nothing sent; the comment's line ends are the box's.
  Sheet().Apply();
  EXPECT_EQ(Refreshes(), 0);
  EXPECT_FALSE(model_.file->IsModified());
  // A bare "\n" in the model looks the same in the box as "\r\n". Apply must not take that
  // difference for an edit, or opening and leaving the sheet would rewrite the comment and mark
  // the file modified.
  test_->comment = u"one\ntwo";
  // Without this the box would still hold the former comment, which Apply would see as typed text.
  Sheet().Fill();
  Sheet().Apply();
  EXPECT_EQ(Utf8(test_->comment), "one\ntwo");
  EXPECT_EQ(Refreshes(), 0);

  Type(Sheet().TestGeneral(), kFieldName, "t2");
  Type(Sheet().TestComment(), kFieldComment, "new\ncomment");
  Type(Sheet().TestExecution(), kFieldParameters, "-q in.txt");
  static_cast<QAbstractButton*>(Sheet().TestExecution().Control(kFieldPipe))->setChecked(true);
  Sheet().Apply();
  EXPECT_EQ(Utf8(test_->name), "t2");
  // A comment that was really edited is stored with "\r\n", whatever line end was typed.
  EXPECT_EQ(Utf8(test_->comment), "new\r\ncomment");
  EXPECT_EQ(Utf8(test_->execParam), "-q in.txt");
  EXPECT_TRUE(test_->mode);
  // Four changes on three pages are gathered into a single broadcast, which lists just the edited
  // test.
  EXPECT_EQ(Refreshes(), 1);
  EXPECT_EQ(host_->objects.back(), std::vector<CMvMapObject*>{test_});
  EXPECT_TRUE(model_.file->IsModified());

  // The flag alone is a change too.
  static_cast<QAbstractButton*>(Sheet().TestExecution().Control(kFieldPipe))->setChecked(false);
  Sheet().Apply();
  EXPECT_FALSE(test_->mode);
  EXPECT_EQ(Refreshes(), 2);
}

// Two conditions meet in the pipe box: it is enabled only for a test with status -1 and when named
// pipes are allowed. The parameters depend on the status alone. Status 0 counts as executed just
// as 2 does, and those rows allow pipes so that only the status can be what disables the box.
TEST_F(PropertiesTest, AnExecutedTestKeepsItsParametersAndPipe) {
  const struct {
    int status;
    bool pipes;
    bool editable;
    bool box;
  } cases[] = {{-1, true, true, true},
               {-1, false, true, false},
               {0, true, false, false},
               {2, true, false, false}};
  for (const auto& c : cases) {
    test_->execStatus = c.status;
    Sheet().SetNamedPipes(c.pipes);
    Show(test_);
    ASSERT_TRUE(Sheet().SetActivePage(2));
    Sheet().Fill();
    EXPECT_EQ(!ReadOnly(Sheet().TestExecution().Control(kFieldParameters)), c.editable) << c.status;
    EXPECT_EQ(Sheet().TestExecution().Control(kFieldPipe)->isEnabled(), c.box) << c.status;
    // Leaves the test, so that the next row shows it afresh with its own status and pipe setting.
    Show(model_.function);
  }
}

TEST_F(PropertiesTest, BroadcastsRefreshClearOrMoveTheSheet) {
  Show(test_);
  CMvTest* other = model_.Test(u"t2");
  // 7 from elsewhere refreshes; from the sheet itself it does not.
  test_->SetDDPCoverage(75.0f);
  // The model already holds 75 % while the box still shows 0.00 %. The old figure staying there
  // proves that the sheet skips a refresh it sent itself.
  CKvtMsg own(kBroadcastRefresh, KvtSender{&Sheet()});
  EXPECT_EQ(Sheet().ReceiveKvtMsg(kBroadcastRefresh, own), 0);
  EXPECT_EQ(Shown(Sheet().TestDdp(), 1010), "0.00 %");
  CKvtMsg refresh(kBroadcastRefresh);
  EXPECT_EQ(Sheet().ReceiveKvtMsg(kBroadcastRefresh, refresh), 0);
  EXPECT_EQ(Shown(Sheet().TestDdp(), 1010), "75.00 %");
  // 3 changes nothing.
  CKvtMsg three(3);
  EXPECT_EQ(Sheet().ReceiveKvtMsg(3, three), 0);
  EXPECT_EQ(Sheet().Current(), test_);
  // 0 listing the shown object, or nothing, refreshes; listing another clears.
  test_->SetDDPCoverage(80.0f);
  CKvtMsg loaded(kBroadcastProjectLoaded);
  Sheet().ReceiveKvtMsg(kBroadcastProjectLoaded, loaded);
  EXPECT_EQ(Shown(Sheet().TestDdp(), 1010), "80.00 %");
  // The message is used again, now with a list that lacks the shown test, which the sheet takes as
  // the test being gone.
  loaded.objects = {other};
  Sheet().ReceiveKvtMsg(kBroadcastProjectLoaded, loaded);
  EXPECT_EQ(Sheet().Current(), nullptr);
  EXPECT_EQ(Sheet().Mode(), kModeNothing);
  EXPECT_EQ(frame_->windowTitle().toStdString(), "Properties");
  // 4 applies the edit, then shows the new selection.
  Show(test_);
  // The order matters: the typed name has to go into t1 before the sheet moves to t2, otherwise it
  // would be lost or land in the wrong test.
  Type(Sheet().TestGeneral(), kFieldName, "renamed");
  CCvwkSelMsg select(kBroadcastSelection, kViewTest, nullptr);
  select.objects = {other};
  EXPECT_EQ(Sheet().ReceiveKvtMsg(kBroadcastSelection, select), 0);
  EXPECT_EQ(Utf8(test_->name), "renamed");
  EXPECT_EQ(Sheet().Current(), other);
  EXPECT_EQ(frame_->windowTitle().toStdString(), "Test Properties: t2");
  // 10 and 2 clear.
  for (int kind : {kBroadcastItemsRemoved, kBroadcastProjectClosed}) {
    // Each round needs the test shown again, as the round before left the sheet empty.
    Show(test_);
    CKvtMsg clear(kind);
    EXPECT_EQ(Sheet().ReceiveKvtMsg(kind, clear), 0);
    EXPECT_EQ(Sheet().Current(), nullptr) << kind;
    EXPECT_EQ(Sheet().Mode(), kModeNothing) << kind;
    EXPECT_EQ(Tabs(), std::vector<std::string>{"General"});
  }
}

// A sheet whose filling asks for another selection, as a window answering the focus change might.
class ReenteringSheet : public CPropertiesDlg {
 public:
  using CPropertiesDlg::CPropertiesDlg;
  // Asks for the other selection before the base class fills the controls, while the outer
  // SetSelection is still running. Since next stays set, a nested call that was accepted would
  // fill again and ask again, without end.
  void Fill() override {
    ++fills;
    if (next) SetSelection({next});
    CPropertiesDlg::Fill();
  }
  CMvMapObject* next = nullptr;
  int fills = 0;
};

TEST_F(PropertiesTest, ASelectionShownWhileOneIsShownIsDropped) {
  QWidget parent;
  // Declared after its parent so that it is destroyed first. In the other order the parent would
  // delete this child, which lives on the stack.
  ReenteringSheet sheet(*app_, *host_, &parent);
  sheet.next = model_.function;
  sheet.SetSelection({test_});
  EXPECT_EQ(sheet.Current(), test_);
  // One filling shows that the nested request was dropped at once, neither carried out nor kept
  // for later.
  EXPECT_EQ(sheet.fills, 1);
  EXPECT_EQ(parent.windowTitle().toStdString(), "Test Properties: t1");
}

TEST_F(PropertiesTest, ClosingTheFrameStoresTheNameBeingEditedAndOnlyHidesIt) {
  // The frame has to be visible first, so that the close and the check that it is hidden mean
  // something.
  frame_->show();
  Show(test_);
  EXPECT_GE(frame_->width(), Sheet().width());
  EXPECT_EQ(Sheet().pos(), QPoint(0, 0));
  Type(Sheet().TestGeneral(), kFieldName, "edited name");
  frame_->close();
  EXPECT_TRUE(frame_->isHidden());
  // The name takes the same path as with Apply, so its blank becomes an underscore.
  EXPECT_EQ(Utf8(test_->name), "edited_name");
  EXPECT_EQ(Refreshes(), 1);
  // Shown again, the same sheet and object; leaving the frame applies too.
  frame_->show();
  EXPECT_EQ(Sheet().Current(), test_);
  Type(Sheet().TestGeneral(), kFieldName, "left");
  QEvent left(QEvent::ActivationChange);
  // sendEvent delivers the event before it returns, so the name can be checked on the next line
  // without running an event loop.
  QCoreApplication::sendEvent(frame_.get(), &left);
  EXPECT_EQ(Utf8(test_->name), "left");
}

// The pages of a test that ran 2 of f's 4 DDPs, then those of f, as their controls show them.
const char* const kPagesDump = R"([General]
label -1 "Name:" at 12 9 360 11
edit box 1006 "t1" at 12 24 360 16
label -1 "Test Suite:" at 12 45 360 11
edit box 1007 "c:\\runs\\first.dyn" (read-only) at 12 60 360 16
label -1 "Date:" at 12 81 360 11
edit box 1014 "03/04/2026" (read-only) at 12 96 360 16
[Comment]
edit box 1009 "first\nsecond" (multiple lines) at 12 9 360 159
[Execution]
label -1 "Command:" at 12 9 360 11
edit box 1013 "./demo" (read-only) at 12 24 360 16
label -1 "Parameters:" at 12 45 360 11
edit box 1008 "-v" at 12 60 360 16
label -1 "Working Directory:" at 12 81 360 11
edit box 1009 (read-only) at 12 96 360 16
label -1 "Execution Status:" at 12 116 360 11
edit box 1010 "-1" (read-only) at 12 132 360 16
check box 1092 "Use standard pipe" at 12 152 360 13
[DDP]
label -1 "Executed DDPs:" at 12 9 176 11
edit box 1012 "2" (read-only) at 12 24 176 16
label -1 "Overall Coverage:" at 12 45 176 11
edit box 1010 "50.00 %" (read-only) at 12 60 176 16
label -1 "Test Suite" at 12 81 176 11
label -1 "Improvement:" at 12 96 176 11
edit box 1005 "50.00 %" (read-only) at 12 111 176 16
label -1 "Overall" at 12 132 176 11
label -1 "Improvement:" at 194 9 176 11
edit box 1006 "50.00 %" (read-only) at 194 24 176 16
[Components' DDPs]
edit box 1020 "Executed DDPs / Nb DDPs - Component Name\n----------------------------------------\n\n    2 /     4 - f \n" (multiple lines, read-only) at 12 9 360 159
[General]
label -1 "Name:" at 12 9 360 11
edit box 1006 "f" (read-only) at 12 24 360 16
label -1 "File:" at 12 45 360 11
edit box 1007 "/src/demo/f.c" (read-only) at 12 60 360 16
[DDP]
label -1 "Coverage:" at 12 9 360 11
edit box 1010 "50.00 %" (read-only) at 12 24 360 16
label -1 "Static DDPs:" at 12 45 360 11
edit box 1012 "4" (read-only) at 12 60 360 16
label -1 "Executed DDPs:" at 12 81 360 11
edit box 1013 "2" (read-only) at 12 96 360 16
[Tests' DDPs]
edit box 1123 "Improvement / Coverage - Test Name\n----------------------------------\n\n 50.00 % /  50.00 % - t1 \n" (multiple lines, read-only) at 12 9 360 159
)";

// Joins the pages of t1 and then of f into one text, in the order of kPagesDump. There is no MC/DC
// data, so that makes five pages and three. Field numbers, positions and read-only states are all
// part of the comparison, so a change to a page's layout needs the expected text changed with it.
TEST_F(PropertiesTest, TestAndComponentPagesDump) {
  Ran(test_, {1, 0, 2, 0});
  test_->SetExecDDP(2);
  test_->SetDDPCoverage(50.0f);
  // Also supplies the improvements, which are not set by hand here. t1 is the only test that ran,
  // so all of the 50 % is its own, both within the suite and overall.
  model_.project.RefreshCoverage();
  std::string dump;
  for (CMvMapObject* object : std::vector<CMvMapObject*>{test_, model_.function}) {
    Show(object);
    for (int i = 0; i < Sheet().PageCount(); ++i) {
      const winkit::PropertyPage& page = *Sheet().Page(i);
      // The caption is optional in the template; a page without one would get empty brackets. The
      // dump writes line ends and backslashes inside a text as escapes, which is why the raw
      // string above holds them as "\n" and "\\".
      dump += "[" + page.Controls().Template().caption.value_or("") + "]\n" +
              winkit::DumpControls(page, page.Controls());
    }
  }
  EXPECT_EQ(dump, kPagesDump) << dump;
}

}  // namespace
