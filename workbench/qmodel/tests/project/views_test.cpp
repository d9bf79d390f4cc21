// The editor's views on the quality model of a project (tests/project/data/views.ref): what they
// show, what the user's edits store as undoable commands, the refused names and mnemonics, the
// warning after a new formula, the layout at 800 x 600 and the dumps of the three views (golden
// files; pictures to $WINKIT_ARTIFACTS).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "benchproject.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"
#include "mvplugin/datamodel.h"
#include "mvplugin/objectmodels.h"
#include "mvplugin/qualitymodels.h"
#include "mvqmodel/expressiondlg.h"
#include "mvqmodel/refeddoc.h"
#include "mvqmodel/refeditor.h"
#include "mvqmodel/refviews.h"
#include "nubbase/format.h"
#include "platform/file.h"
#include "scripted_app.h"
#include "view_dump.h"
#include "winkit/test_env.h"

namespace {

// An open limit: the metric view shows it as "+oo" in the high field and its negative as "-oo" in
// the low field.
constexpr double kInf = std::numeric_limits<double>::infinity();

// A project on the fixture quality model, opened for each test, and an application of the
// window kit whose questions a script answers.
class ProjectViews : public ::testing::Test {
 protected:
  // The model file is written before the project that lists it is created and opened. The check on
  // opening is an EXPECT because googletest's ASSERT macros return, which a constructor does not
  // allow.
  ProjectViews() {
    dir_.Write("model.ref",
               mrv::test::ReadFile(std::string(MRV_QMODEL_PROJECT_DATA) + "/views.ref"));
    const std::string path = WriteBenchProject(dir_, "views", BenchAuditProps(), {"model.ref"});
    std::string error;
    EXPECT_TRUE(bench_.OpenProject(path, error)) << error;
    project_ = MrvDataModel::GetDataModel(bench_.GetActiveProject())->GetMrvProject();
    quality_ = project_->GetQualityModel();
    auto* projectModel = dynamic_cast<MrvProjectModel*>(MrvMapObjectModel::FromEntity(project_));
    file_ = projectModel->GetQualityModelFile();
    // Commands and events left from opening the project or from an earlier test would spoil the
    // counts, so each test starts with both empty.
    bench_.ClearUndo();
    bench_.TakeEvents();
  }
  // The view and document go first, then the undo commands, and last the project whose objects
  // they worked on.
  ~ProjectViews() override {
    Close();
    bench_.ClearUndo();
    bench_.CloseProject(bench_.GetActiveProject());
  }

  // The comparison is exact, and a mnemonic that no metric has gives null. Empty slots in the
  // index range are skipped.
  CMvMetric* Metric(const char16_t* mnemonic) const {
    for (int i = 0; i < quality_->GetMetricCount(); ++i)
      if (CMvMetric* m = quality_->GetMetricAt(i); m && m->mnemonic == mnemonic) return m;
    return nullptr;
  }
  CMvCriteria* Criterion(const char16_t* name) const {
    for (MvPosition p = quality_->GetFirstCriteriaPosition(); p;)
      if (CMvCriteria* c = quality_->GetNextCriteria(p); c->name == name) return c;
    return nullptr;
  }
  CMvFactor* Factor(const char16_t* name) const {
    for (MvPosition p = quality_->GetFirstFactorPosition(); p;)
      if (CMvFactor* f = quality_->GetNextFactor(p); f->name == name) return f;
    return nullptr;
  }

  // A view of the class in a shown window, its document on the object with the file as context.
  template <class Doc, class View>
  View* Open(CMvMapObject* object) {
    // One view is open at a time: opening another deletes the one before, so a pointer returned by
    // an earlier Open must not be used afterwards.
    Close();
    doc_ = std::make_unique<Doc>();
    auto* view = new View;
    view->setParent(&frame_);
    view->Create(*app_);
    // The view is attached and the context and model are set before OnInitialUpdate, so that the
    // first update already finds the object to show.
    doc_->AddView(view);
    doc_->SetContextModel(file_);
    // A null object is allowed and gives a view without an object, which the show request test
    // relies on.
    doc_->SetModel(object ? MrvMapObjectModel::FromEntity(object) : nullptr);
    view->OnInitialUpdate();
    frame_.resize(view->size());
    frame_.show();
    view->show();  // a child added to a shown window stays hidden until shown
    view_ = view;
    return view;
  }
  // Calling it with nothing open does nothing, so both Open and the destructor can call it. The
  // document lets go of the view before the view is deleted. view_ is not reset, so it has a
  // meaning only while doc_ is set.
  void Close() {
    if (!doc_) return;
    doc_->RemoveView(view_);
    delete view_;
    doc_.reset();
  }

  // The text a field shows, and the same after typing text in place of it and leaving it.
  std::string Shown(int32_t id) const {
    // The control's class decides how its text is read; a control of another class gives an empty
    // string.
    QWidget* w = view_->Control(id);
    if (auto* edit = dynamic_cast<QLineEdit*>(w)) return edit->text().toStdString();
    if (auto* lines = dynamic_cast<QPlainTextEdit*>(w)) return lines->toPlainText().toStdString();
    if (auto* combo = dynamic_cast<QComboBox*>(w)) return combo->currentText().toStdString();
    return "";
  }
  void Enter(int32_t id, const std::string& text) {
    QWidget* w = view_->Control(id);
    if (auto* edit = dynamic_cast<QLineEdit*>(w)) edit->setText(QString::fromStdString(text));
    if (auto* lines = dynamic_cast<QPlainTextEdit*>(w))
      lines->setPlainText(QString::fromStdString(text));
    if (auto* combo = dynamic_cast<QComboBox*>(w))
      combo->setCurrentText(QString::fromStdString(text));
    // Changing the text is not yet leaving the field, so the focus event is sent to the control
    // directly, whether or not it really had the focus. sendEvent delivers at once: a local event
    // object will do, and its handlers have run when Enter returns.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
  }
  // Taking the events empties the workbench's record, so a message is seen by one call only, and
  // events without the prefix are dropped. The five characters of "MRV: " are cut off: "MRV:
  // Error: x" becomes "Error: x".
  std::vector<std::string> TakeOutput() {
    std::vector<std::string> lines;
    for (const std::string& event : bench_.TakeEvents())
      if (event.rfind("MRV: ", 0) == 0) lines.push_back(event.substr(5));
    return lines;
  }
  // Runs the expression dialog through the view's button: the text is typed, then OK.
  void ChangeFormula(int32_t button, const std::string& text) {
    winkit::Answer play = winkit::Answer::Button(1);
    // The steps run while the dialog is up, so the text is captured by value. A failed ASSERT in
    // here leaves the lambda, not the test.
    play.steps = [text] {
      auto* dialog = dynamic_cast<CExpressionDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->Controls()
          .ControlAs<QLineEdit>(kExpressionText)
          ->setText(QString::fromStdString(text));
      dialog->Controls().ControlAs<QPushButton>(1)->click();
    };
    // The answer is queued before the click, because the modal dialog opens inside click() and the
    // test cannot act until that returns.
    dialogs_.Expect(winkit::QuestionKind::kModal, "Expression Editor", play);
    view_->Controls()->ControlAs<QPushButton>(button)->click();
  }

  // The workbench is shared by all tests of the program, so whatever a test leaves in it has to be
  // cleared by the fixture.
  benchhost::CWorkbench& bench_ = *BenchWorkbench();
  // Has to stay above scripted_, whose initialiser takes a path in this directory.
  mrv::test::ScratchDir dir_{"mvqmodel_views"};
  mvqmodel_test::ScriptedApp scripted_{dir_ / "user.ini"};
  // This reference and the next point into scripted_, so both must be declared after it.
  winkit::ScriptedDialogDriver& dialogs_ = scripted_.dialogs;
  std::unique_ptr<winkit::Application>& app_ = scripted_.app;
  CMvProject* project_ = nullptr;
  CMvQualityModel* quality_ = nullptr;
  MrvQualityModelFileModel* file_ = nullptr;
  // Parent widget of the open view. A Qt parent deletes its remaining children, but Close() has
  // already deleted the view by the time this member is destroyed.
  QWidget frame_;
  std::unique_ptr<CRefEdDoc> doc_;
  // Owned by the fixture through Close(), not by the document.
  CRefEdView* view_ = nullptr;
};

// Every case starts from the same metric, with limits 0.2 and infinity and type 14, and the undo
// at the end of the pass brings that state back for the next one.
TEST_F(ProjectViews, MetricLimitsAndTypeAreStoredAsOneUndoStepEach) {
  CMvMetric* comf = Metric(u"COMF");
  ASSERT_NE(comf, nullptr);
  Open<CRefMetricDoc, CRefMetricView>(comf);
  EXPECT_EQ(Shown(1031), "Float");
  EXPECT_EQ(Shown(1014), "0.20");
  EXPECT_EQ(Shown(1016), "+oo");
  // low, high and type are the stored values after the edit, shownLow the text of the low field.
  // Under "Integer" and "Real" the stored low stays 0.2 while the field shows "0", so the type
  // changes the display and not the limit. An infinite low limit reads "inf", unlike the "+oo" of
  // the high field.
  const struct {
    int32_t field;
    const char* text;
    double low, high;
    int type;
    const char* shownLow;
  } cases[] = {
      {1014, "+oo", kInf, kInf, 14, "inf"},  // no message: the limits are independent
      {1014, "-oo", -kInf, kInf, 14, "-oo"}, {1016, "7.5", 0.2, 7.5, 14, "0.20"},
      {1031, "Integer", 0.2, kInf, 13, "0"}, {1031, "Real", 0.2, kInf, 0, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Enter(c.field, c.text);
    EXPECT_EQ(comf->minimum, c.low);
    EXPECT_EQ(comf->maximum, c.high);
    EXPECT_EQ(comf->valueType, c.type);
    EXPECT_EQ(Shown(1014), c.shownLow);
    // The undo list was empty before the edit, so a single entry proves that one change makes one
    // command.
    EXPECT_EQ(bench_.UndoTexts(), std::vector<std::string>{"Edit"});
    EXPECT_TRUE(TakeOutput().empty());
    ASSERT_EQ(bench_.Undo(), 0);
    EXPECT_EQ(comf->minimum, 0.2);
    EXPECT_EQ(comf->maximum, kInf);
    EXPECT_EQ(comf->valueType, 14);
    // The field is read again to show that the open view follows the undo, not just the metric.
    EXPECT_EQ(Shown(1014), "0.20");
    // Empties the list for the next case, which again expects exactly one entry.
    bench_.ClearUndo();
  }
  // Leaving a field unchanged makes no command.
  Enter(1014, "0.20");
  EXPECT_TRUE(bench_.UndoTexts().empty());
}

TEST_F(ProjectViews, ALimitOfAMetricWithoutTypeAlsoStoresTheTypeShown) {
  CMvMetric* comf = Metric(u"COMF");
  // Set directly on the metric, without a command and before the view opens, so the undo list
  // counts nothing but what the field edit causes.
  comf->valueType = 0;
  Open<CRefMetricDoc, CRefMetricView>(comf);
  EXPECT_EQ(Shown(1031), "Integer");
  // The stored low limit is still 0.2; it is shown without decimals because the view treats the
  // missing type as Integer.
  EXPECT_EQ(Shown(1014), "0");
  Enter(1014, "1");
  EXPECT_EQ(comf->minimum, 1);
  EXPECT_EQ(comf->valueType, 13);
  // Two commands come from the one field edit: one for the limit and one for the type 13 that was
  // merely displayed until then.
  EXPECT_EQ(bench_.UndoTexts(), (std::vector<std::string>{"Edit", "Edit"}));
}

TEST_F(ProjectViews, MnemonicsAreCheckedAndARefusedOneComesBack) {
  CMvMetric* comf = Metric(u"COMF");
  Open<CRefMetricDoc, CRefMetricView>(comf);
  // VG is the mnemonic of another metric and "COM F" contains a blank; both are refused with the
  // same message as the empty text. The accepted one stands last because it renames the metric,
  // while the rows before it expect COMF and no command.
  const struct {
    const char* text;
    bool refused;
  } cases[] = {{"", true}, {"VG", true}, {"COM F", true}, {"COMF2", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Enter(1004, c.text);
    EXPECT_EQ(TakeOutput(), c.refused ? std::vector<std::string>{"Error: Duplicate or empty "
                                                                 "mnemonic found!"}
                                      : std::vector<std::string>{});
    // After a refusal the field returns to the stored mnemonic, so the view never keeps a text
    // that the metric does not have.
    EXPECT_EQ(Shown(1004), c.refused ? "COMF" : c.text);
    EXPECT_EQ(nub::ToUtf8(comf->mnemonic), c.refused ? "COMF" : c.text);
    EXPECT_EQ(bench_.UndoTexts().size(), c.refused ? 0u : 1u);
  }
  ASSERT_EQ(bench_.Undo(), 0);
  EXPECT_EQ(nub::ToUtf8(comf->mnemonic), "COMF");
}

TEST_F(ProjectViews, NameAndDescriptionOfAMetricAreEdits) {
  CMvMetric* comf = Metric(u"COMF");
  Open<CRefMetricDoc, CRefMetricView>(comf);
  Enter(1068, "Comments per statement");
  // The description field has several lines, and the line break must reach the metric unchanged.
  Enter(1069, "First line\nsecond line");
  EXPECT_EQ(nub::ToUtf8(comf->name), "Comments per statement");
  EXPECT_EQ(nub::ToUtf8(comf->description), "First line\nsecond line");
  EXPECT_EQ(bench_.UndoTexts(), (std::vector<std::string>{"Edit", "Edit"}));
}

TEST_F(ProjectViews, CriteriaAreRenamedThroughTheWorkbenchAndDuplicatesRefused) {
  CMvCriteria* analysability = Criterion(u"ANALYSABILITY");
  Open<CRefCriteriaDoc, CRefCriteriaView>(analysability);
  const std::vector<std::string> refused{"Error: Duplicate or empty name found!"};
  // The rows build on each other, as nothing is undone in between: commands is the running total
  // and name the criterion's name after the row. The fourth row renames it to function_READ, so
  // the refusal in the fifth leaves the count at 1 and brings back function_READ.
  const struct {
    const char* text;
    bool refused;
    size_t commands;
    const char* name;
  } cases[] = {
      {"ANALYSABILITY", false, 0, "ANALYSABILITY"},  // its own name
      {"TESTABILITY", true, 0, "ANALYSABILITY"},
      {"", true, 0, "ANALYSABILITY"},
      {"function_READ", false, 1, "function_READ"},
      // The object's name comes back, not the wrapper's shown name without the scope prefix.
      {"TESTABILITY", true, 1, "function_READ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Enter(1087, c.text);
    EXPECT_EQ(TakeOutput(), c.refused ? refused : std::vector<std::string>{});
    EXPECT_EQ(bench_.UndoTexts().size(), c.commands);
    EXPECT_EQ(nub::ToUtf8(analysability->name), c.name);
    EXPECT_EQ(Shown(1087), c.name);
  }
  // The entry reads "Rename", where the changes of a metric's texts are stored as "Edit".
  EXPECT_EQ(bench_.UndoTexts(), std::vector<std::string>{"Rename"});
  ASSERT_EQ(bench_.Undo(), 0);
  EXPECT_EQ(nub::ToUtf8(analysability->name), "ANALYSABILITY");
  EXPECT_EQ(Shown(1087), "ANALYSABILITY");
}

// The quality-model file's text, as File Save would write it.
std::string ModelText(CMvQualityModelFile& file, const mrv::test::ScratchDir& dir) {
  // Written beside the project's model.ref and not over it. Each call replaces the previous dump,
  // so the text is read back straight away.
  const std::string path = dir / "dump.ref";
  EXPECT_EQ(file.Save(nub::FromUtf8(path).c_str()), 0);
  return mrv::test::ReadFile(path);
}

TEST_F(ProjectViews, ANewFormulaSetsTheFirstHighToTheBoundAndWarnsEvenWhenItIsTheSame) {
  CMvCriteria* testability = Criterion(u"TESTABILITY");
  CMvQualityModelFile& file = *quality_->GetQualityModelFile();
  // The whole saved text is kept, so the later comparison covers every object that the file stores
  // and not just this criterion.
  const std::string before = ModelText(file, dir_);
  auto* view = Open<CRefCriteriaDoc, CRefCriteriaView>(testability);
  // Without VAL a metric counts 1 inside its limits: VG and LEVL at their middles give 2.
  EXPECT_EQ(view->List().upperBound, 2);
  // VAL makes VG count with the middle of its limits, 10.5, while LEVL without VAL still counts 1.
  // The sum 11.5 becomes 11.
  ChangeFormula(1019, "VAL(VG) + LEVL");
  EXPECT_EQ(view->List().upperBound, 11);  // 10.5 + 1, truncated
  // Row 0, column 2 is the high limit of the first category as the list displays it.
  EXPECT_EQ(view->List().List()->ItemText(0, 2), "11");
  EXPECT_EQ(TakeOutput(), std::vector<std::string>{
                              "Warning: Criteria expression changes: modify categories limits!"});
  // The first row's new high goes with the next change the list writes.
  MvPosition first = testability->GetFirstCriteriaCategoryPosition();
  // The stored limit is still 4 although the list shows 11, and the single command below is the
  // formula's own.
  EXPECT_EQ(testability->GetNextCriteriaCategory(first)->upper, 4);
  EXPECT_EQ(bench_.UndoTexts().size(), 1u);
  // The formula has to be undone before the texts are compared; what could still differ then comes
  // from computing the bound.
  ASSERT_EQ(bench_.Undo(), 0);
  EXPECT_EQ(ModelText(file, dir_), before) << "the bound's scratch evaluation left a trace";
  // A metric without high limit gives the list limit; the same formula again (no command)
  // still warns.
  Metric(u"LEVL")->maximum = kInf;
  // The first pass stores the formula and the second enters the same one again. The bound, the
  // displayed limit and the warning must be the same in both.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ChangeFormula(1019, "VAL(LEVL)");
    // With LEVL's high limit at infinity there is no finite middle to evaluate, so the bound falls
    // back to the list limit.
    EXPECT_EQ(view->List().upperBound, ListLimit());
    EXPECT_EQ(view->List().List()->ItemText(0, 2), std::to_string(ListLimit()));
    EXPECT_EQ(TakeOutput(), std::vector<std::string>{
                                "Warning: Criteria expression changes: modify categories limits!"});
  }
  // Two passes but one entry: the repeated formula was not stored a second time.
  EXPECT_EQ(bench_.UndoTexts().size(), 1u);
}

TEST_F(ProjectViews, TheFactorViewWarnsWithItsOwnText) {
  Open<CRefFactorDoc, CRefFactorView>(Factor(u"TESTING"));
  // 1102 is the expression button of the factor view; the criteria view has its own, 1019. A
  // factor's formula names criteria, here TESTABILITY, where a criterion's names metrics.
  ChangeFormula(1102, "TESTABILITY");
  EXPECT_EQ(TakeOutput(), std::vector<std::string>{
                              "Warning: Factor expression changes, modifies categories limits"});
}

// A metric of the metric base takes mnemonic, name and description from there; its limits and
// type stay editable. The expression button needs a formula.
TEST_F(ProjectViews, AMetricOfTheMetricBaseKeepsItsTextsButNotItsLimits) {
  // VG stands for the metrics of the metric base and COMF for those defined in the model, so most
  // expectations follow from the base flag.
  const struct {
    const char16_t* mnemonic;
    bool base;
  } cases[] = {{u"VG", true}, {u"COMF", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    CRefEdView* view = Open<CRefMetricDoc, CRefMetricView>(Metric(c.mnemonic));
    // The mnemonic and name fields are read-only rather than disabled.
    for (int32_t id : {1004, 1068})
      EXPECT_EQ(view->Controls()->ControlAs<QLineEdit>(id)->isReadOnly(), c.base) << id;
    EXPECT_EQ(view->Controls()->ControlAs<QPlainTextEdit>(1069)->isReadOnly(), c.base);
    for (int32_t id : {1014, 1016})
      EXPECT_FALSE(view->Controls()->ControlAs<QLineEdit>(id)->isReadOnly()) << id;
    EXPECT_TRUE(view->Control(1031)->isEnabled());
    // 1101 is the expression button: COMF has a formula to edit, VG has none.
    EXPECT_EQ(view->Control(1101)->isEnabled(), !c.base);
  }
}

// A show request brings the window forward and puts the focus on the name field; a view
// without object refreshes instead.
TEST_F(ProjectViews, AShowRequestFocusesTheNameField) {
  // The views are opened by functions and not in advance, since every Open deletes the view before
  // it. The number is that of the name field, which differs between the three views.
  const struct {
    std::function<CRefEdView*()> open;
    int32_t name;
  } cases[] = {
      {[this] { return Open<CRefMetricDoc, CRefMetricView>(Metric(u"COMF")); }, 1068},
      {[this] { return Open<CRefCriteriaDoc, CRefCriteriaView>(Criterion(u"TESTABILITY")); }, 1087},
      {[this] { return Open<CRefFactorDoc, CRefFactorView>(Factor(u"TESTING")); }, 1090},
  };
  for (const auto& c : cases) {
    CRefEdView* view = c.open();
    view->OnUpdate(nullptr, kRefHintShow, nullptr);
    // focusWidget() on the frame names the child that has or would get the focus, so the check
    // does not depend on the window being active.
    EXPECT_EQ(frame_.focusWidget(), view->Control(c.name)) << c.name;
  }
  auto* empty = Open<CRefCriteriaDoc, CRefCriteriaView>(nullptr);
  // With no object the request must get through without one, and the category list stays empty.
  empty->OnUpdate(nullptr, kRefHintShow, nullptr);
  EXPECT_EQ(empty->List().List()->ItemCount(), 0);
}

// ---- dumps --------------------------------------------------------------------------------

void ExpectGolden(const std::string& dump, const std::string& name) {
  const std::string golden = std::string(MRV_QMODEL_PROJECT_DATA) + "/" + name + ".golden";
  // A non-empty MRV_UPDATE_GOLDEN rewrites the golden file first, so the comparison below then
  // passes and the changes have to be looked at in the file itself. An empty value counts as
  // unset.
  if (const char* update = std::getenv("MRV_UPDATE_GOLDEN"); update && *update)
    mrv::test::WriteFile(golden, dump);
  EXPECT_EQ(dump, mrv::test::ReadFile(golden)) << name;
}

TEST_F(ProjectViews, TheThreeViewsAndTheirLayoutAt800x600EqualTheGoldenDumps) {
  // Text widths decide the layout, so the golden dumps hold for this font only; without it the
  // test is skipped and does not fail.
  if (!winkit::test::WidgetEnv::Get().HasDejaVu()) GTEST_SKIP() << "DejaVu Sans not installed";
  const struct {
    std::function<CRefEdView*()> open;
    const char* name;
  } cases[] = {
      {[this] { return Open<CRefMetricDoc, CRefMetricView>(Metric(u"COMF")); }, "metric_view"},
      {[this] { return Open<CRefCriteriaDoc, CRefCriteriaView>(Criterion(u"TESTABILITY")); },
       "criteria_view"},
      {[this] { return Open<CRefFactorDoc, CRefFactorView>(Factor(u"MAINTAINABILITY")); },
       "factor_view"},
  };
  for (const auto& c : cases) {
    CRefEdView* view = c.open();
    // Taken at the size the view was created with, so it has to come before the resize.
    ExpectGolden(mvqmodel_test::DumpView(*view), c.name);
    mvqmodel_test::SavePicture(*view, c.name);
    // The frame grows with the view, because a child larger than its parent would be clipped.
    frame_.resize(800, 600);
    view->resize(800, 600);
    // Lets pending resize and layout events run, so that the dump shows the controls at their new
    // places.
    QCoreApplication::processEvents();
    ExpectGolden(winkit::DumpControls(*view, *view->Controls()), std::string(c.name) + "_800x600");
    mvqmodel_test::SavePicture(*view, std::string(c.name) + "_800x600");
  }
}

TEST_F(ProjectViews, AFactorUsingTheMetricThroughTwoCriteriaIsListedOnce) {
  // VG is used by ANALYSABILITY and TESTABILITY, so a factor built on both is reached by two paths
  // but must appear once under Factors.
  auto* view = Open<CRefMetricDoc, CRefMetricView>(Metric(u"VG"));
  EXPECT_EQ(mvqmodel_test::DumpTree(*view->Tree()),
            "Metrics +0\nCriteria +5\n  ANALYSABILITY\n  TESTABILITY\nFactors +6\n"
            "  MAINTAINABILITY\n  TESTING\n");
  // Opening the criteria view deletes the metric view, so view is not used from here on. The tree
  // of a criterion starts at the factors, with no branches for metrics or criteria.
  auto* criteria = Open<CRefCriteriaDoc, CRefCriteriaView>(Criterion(u"TESTABILITY"));
  EXPECT_EQ(mvqmodel_test::DumpTree(*criteria->Tree()),
            "Factors +6\n  MAINTAINABILITY\n  TESTING\n");
}

}  // namespace
