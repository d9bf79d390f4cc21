// The metric, criterion and factor views on objects of a quality model without project (so not
// editable): the texts they show, the scope, the trees of what uses an object, the categories,
// and every field read-only.
#include "mvqmodel/refviews.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>

#include "editor_env.h"
#include "mvdata/category.h"
#include "mvdata/metricbase.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"
#include "mvplugin/wrappers.h"
#include "mvqmodel/formulaparser.h"
#include "mvqmodel/refeddoc.h"
#include "mvqmodel/refeditor.h"
#include "view_dump.h"
#include "winkit/form.h"
#include "winkit/qt_dc.h"

namespace mvqmodel_test {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The image number the fixture hands to HelpOwnerInfo() as the marker, so a list row whose
// ItemImage equals it is a marked row.
constexpr int kMarker = 77;

// Function metrics a and b (b = a + 1), criteria READ = a, FAST = a + b, factors MAINT = READ +
// FAST and SPEED = FAST, each view in a window of its own.
class Views : public EditorTest {
 protected:
  // The formulas name other objects of the model and ParseFormula is given that model, so
  // everything is linked before the first SetFormula call.
  Views() {
    HelpOwnerInfo().image = kMarker;
    CMvQualityModel* m = quality_.model;
    m->LinkMetric(a);
    m->LinkMetric(b);
    m->LinkCriteria(read);
    m->LinkCriteria(fast);
    m->LinkFactor(maint);
    m->LinkFactor(speed);
    SetFormula(b, "a + 1", kFormulaOfMetric);
    SetFormula(read, "a", kFormulaOfCriteria);
    SetFormula(fast, "a + b", kFormulaOfCriteria);
    SetFormula(maint, "READ + FAST", kFormulaOfFactor);
    SetFormula(speed, "FAST", kFormulaOfFactor);
  }
  // The views are children of frame_, which would otherwise delete them only after shown_ has
  // freed their documents. Each one is therefore taken from its document and deleted here, while
  // the document still lives; a deleted child also leaves its parent's list, so frame_ does not
  // delete it again.
  ~Views() override {
    for (Shown& s : shown_) {
      s.doc->RemoveView(s.view);
      delete s.view;
    }
    HelpOwnerInfo().image = -1;
  }
  // Replaces the object's formula by the parsed text; kind must match the kind of the object.
  // ASSERT_NE needs a function returning void and leaves only this helper, so after a failed parse
  // the caller goes on.
  void SetFormula(CMvQualityObject* object, const char* text, int kind) {
    ResetFormulaParse();
    FormulaParseResult& parsed = ParseFormula(text, kind, quality_.model, object);
    ASSERT_NE(parsed.formula, nullptr) << parsed.message;
    object->LinkFormula(parsed.formula);
    FreeFormulaScanner();
  }
  // Builds a document with its view the way the tests need it: the view is created on the given
  // application, or on app_ when none is given, then the document gets the context model before
  // the model, and OnInitialUpdate comes last. A null object sets a null model. The view returned
  // stays owned by the fixture through shown_.
  template <class Doc, class View>
  View* Open(CMvMapObject* object, winkit::Application* app = nullptr) {
    Shown s{std::make_unique<Doc>(), new View};
    s.view->setParent(&frame_);
    s.view->Create(app ? *app : *app_);
    s.doc->AddView(s.view);
    s.doc->SetContextModel(MrvMapObjectModel::FromEntity(quality_.file));
    s.doc->SetModel(object ? MrvMapObjectModel::FromEntity(object) : nullptr);
    s.view->OnInitialUpdate();
    auto* view = static_cast<View*>(s.view);
    shown_.push_back(std::move(s));
    return view;
  }
  // The text is read according to the control's real type. A control of another type gives an
  // empty string, and so does a null one, because dynamic_cast passes null through.
  static std::string Text(const CRefEdView& view, int32_t id) {
    QWidget* w = view.Control(id);
    if (auto* edit = dynamic_cast<QLineEdit*>(w)) return edit->text().toStdString();
    if (auto* lines = dynamic_cast<QPlainTextEdit*>(w)) return lines->toPlainText().toStdString();
    if (auto* combo = dynamic_cast<QComboBox*>(w)) return combo->currentText().toStdString();
    if (auto* label = dynamic_cast<QLabel*>(w)) return label->text().toStdString();
    return "";
  }
  // Only the two text fields have a read-only flag of their own; other controls, such as the
  // type's drop-down list, count as read-only when disabled. The id must belong to an existing
  // control, since the last line dereferences it.
  static bool ReadOnly(const CRefEdView& view, int32_t id) {
    QWidget* w = view.Control(id);
    if (auto* edit = dynamic_cast<QLineEdit*>(w)) return edit->isReadOnly();
    if (auto* lines = dynamic_cast<QPlainTextEdit*>(w)) return lines->isReadOnly();
    return !w->isEnabled();
  }

  // The document is owned here, the view is not: whoever drops an entry must first remove the view
  // from the document and delete it.
  struct Shown {
    std::unique_ptr<CRefEdDoc> doc;
    CRefEdView* view;
  };
  CMvMetric* a = new CMvFunctionMetric(u"alpha", u"the first", 0, 0, 10, 13, u"a", u"a");
  CMvMetric* b = new CMvFunctionMetric(u"beta", u"", 1, 0, 10, 13, u"b", u"b");
  CMvCriteria* read = new CMvFunctionCriteria(u"READ", u"how easily", 0);
  CMvCriteria* fast = new CMvFunctionCriteria(u"FAST", u"", 1);
  CMvFactor* maint = new CMvFunctionFactor(u"MAINT", u"", 0);
  CMvFactor* speed = new CMvFunctionFactor(u"SPEED", u"", 1);
  QWidget frame_;
  std::vector<Shown> shown_;
};

TEST_F(Views, TheMetricsTypeGivesTheTypeTextAndTheLimitsFormat) {
  auto* view = Open<CRefMetricDoc, CRefMetricView>(a);
  const struct {
    int type;
    double low, high;
    // Type 14 shows two decimals and the other types tried here none, so 2.4 becomes 2 under type
    // 13. Infinite limits read -oo and +oo under either format.
    const char *typeText, *lowText, *highText;
  } cases[] = {
      {14, 1, 2.5, "Float", "1.00", "2.50"},
      {13, 2.4, 7, "Integer", "2", "7"},
      {0, -kInf, kInf, "Integer", "-oo", "+oo"},
      {14, -kInf, kInf, "Float", "-oo", "+oo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typeText);
    a->valueType = c.type;
    a->minimum = c.low;
    a->maximum = c.high;
    // The metric was changed directly, so the fields follow only after this refresh.
    view->OnUpdate(nullptr, kRefHintRefresh, nullptr);
    EXPECT_EQ(Text(*view, 1031), c.typeText);
    EXPECT_EQ(Text(*view, 1014), c.lowText);
    EXPECT_EQ(Text(*view, 1016), c.highText);
  }
  auto* type = view->Controls()->ControlAs<QComboBox>(1031);
  ASSERT_EQ(type->count(), 2);
  EXPECT_EQ(type->itemText(0).toStdString(), "Integer");
  EXPECT_EQ(type->itemText(1).toStdString(), "Float");
}

TEST_F(Views, TheMetricViewShowsItsTextsScopeFormulaAndWhatUsesIt) {
  auto* view = Open<CRefMetricDoc, CRefMetricView>(a);
  EXPECT_EQ(Text(*view, 1004), "a");
  EXPECT_EQ(Text(*view, 1068), "alpha");
  EXPECT_EQ(Text(*view, 1069), "the first");
  EXPECT_EQ(Text(*view, 1070), "");
  EXPECT_EQ(Text(*view, 1074), "");  // neither a basic metric nor a formula
  // The string table's label texts replace the template's.
  EXPECT_EQ(Text(*view, 1062), "Used By");
  EXPECT_EQ(Text(*view, 1058), "Mnemonic");
  // READ and FAST use a; MAINT uses both and is listed once.
  EXPECT_EQ(DumpTree(*view->Tree()),
            "Metrics\n  b\nCriteria\n  READ\n  FAST\nFactors\n  MAINT\n  SPEED\n");
  // READ does not use b and no metric does, yet the Metrics heading stays. MAINT and SPEED are
  // listed although their formulas name only criteria: they reach b through FAST.
  auto* derived = Open<CRefMetricDoc, CRefMetricView>(b);
  EXPECT_EQ(Text(*derived, 1070), "a + 1.00");  // as the results model prints it
  EXPECT_EQ(Text(*derived, 1074), "Function");
  EXPECT_EQ(DumpTree(*derived->Tree()), "Metrics\nCriteria\n  FAST\nFactors\n  MAINT\n  SPEED\n");
}

TEST_F(Views, AMetricOfTheMetricBaseShowsTheBasesTextsAndScope) {
  CMvBasicMetric basic(7, u"vg", u"Cyclomatic number", u"Independent paths", 1);
  // With the metric's own texts empty, what the view shows below can only come from the basic
  // metric.
  a->name.clear();
  a->description.clear();
  a->SetBasicMetric(&basic);
  auto* view = Open<CRefMetricDoc, CRefMetricView>(a);
  EXPECT_EQ(Text(*view, 1068), "Cyclomatic number");
  EXPECT_EQ(Text(*view, 1069), "Independent paths");
  EXPECT_EQ(Text(*view, 1074), "Class");
  // The basic metric is a local of this test while the metric outlives the test body, so the link
  // is cut before the local goes.
  a->UnsetBasicMetric();
}

TEST_F(Views, NothingCanBeEditedInAModelThatIsNotEditable) {
  auto* metric = Open<CRefMetricDoc, CRefMetricView>(b);
  for (int32_t id : {1004, 1068, 1069, 1014, 1016, 1031, 1101})
    EXPECT_TRUE(ReadOnly(*metric, id)) << id;
  auto* criteria = Open<CRefCriteriaDoc, CRefCriteriaView>(read);
  for (int32_t id : {1087, 1088, 1019}) EXPECT_TRUE(ReadOnly(*criteria, id)) << id;
  EXPECT_TRUE(criteria->List().IsReadOnly());
  auto* factor = Open<CRefFactorDoc, CRefFactorView>(maint);
  for (int32_t id : {1090, 1010, 1102}) EXPECT_TRUE(ReadOnly(*factor, id)) << id;
  EXPECT_TRUE(factor->List().IsReadOnly());
}

TEST_F(Views, CriterionAndFactorViewsShowTheirTextsCategoriesAndUsers) {
  read->LinkCriteriaCategory(new CMvCriteriaCategory(u"A", 11, 20, 3));
  read->LinkCriteriaCategory(new CMvCriteriaCategory(u"B", 0, 10, 1));
  auto* view = Open<CRefCriteriaDoc, CRefCriteriaView>(read);
  EXPECT_EQ(Text(*view, 1087), "READ");
  EXPECT_EQ(Text(*view, 1088), "how easily");
  EXPECT_EQ(Text(*view, 1089), "a");
  EXPECT_EQ(Text(*view, 1084), "Function");
  EXPECT_EQ(Text(*view, 1065), "Categories:");  // the template's own
  EXPECT_EQ(DumpTree(*view->Tree()), "Factors\n  MAINT\n");
  winkit::ReportList& list = *view->List().List();
  ASSERT_EQ(list.ColumnCount(), 4);
  // The name column takes four units of a seventh of the width, the last column one. The division
  // is in whole pixels: a list 300 wide has a unit of 42 and a name column of 168.
  const int unit = list.width() / 7;
  EXPECT_EQ(list.columnWidth(0), 4 * unit);
  EXPECT_EQ(list.columnWidth(3), unit);
  EXPECT_EQ(list.ItemText(0, 3), "3");
  EXPECT_NE(list.ItemImage(0), kMarker);
  // Drops what opening the view may have written, so that the check for silence below covers the
  // refresh alone.
  TakeOutput();
  // A first category ending above a gap is marked on the refresh, without a message.
  MvPosition p = read->GetFirstCriteriaCategoryPosition();
  // Raising A's low from 11 to 12 above B's high of 10 leaves 11 in no category. The mark goes to
  // the row above the gap, not to B.
  read->GetNextCriteriaCategory(p)->lower = 12;
  view->OnUpdate(nullptr, kRefHintRefresh, nullptr);
  EXPECT_EQ(list.ItemText(0, 1), "12");
  EXPECT_EQ(list.ItemImage(0), kMarker);
  EXPECT_NE(list.ItemImage(1), kMarker);
  EXPECT_TRUE(TakeOutput().empty());

  auto* factor = Open<CRefFactorDoc, CRefFactorView>(speed);
  EXPECT_EQ(factor->Tree(), nullptr);
  EXPECT_EQ(Text(*factor, 1012), "FAST");
  EXPECT_EQ(factor->List().List()->ColumnCount(), 3);
  auto* fastView = Open<CRefCriteriaDoc, CRefCriteriaView>(fast);
  EXPECT_EQ(DumpTree(*fastView->Tree()), "Factors\n  MAINT\n  SPEED\n");
}

TEST_F(Views, AnObjectWithoutFormulaOrNoObjectShowsEmptyFields) {
  auto* lone = new CMvFunctionCriteria(u"LONE", u"", 2);
  quality_.model->LinkCriteria(lone);
  auto* view = Open<CRefCriteriaDoc, CRefCriteriaView>(lone);
  EXPECT_EQ(Text(*view, 1087), "LONE");
  EXPECT_EQ(Text(*view, 1089), "");
  EXPECT_EQ(Text(*view, 1084), "");
  auto* none = Open<CRefMetricDoc, CRefMetricView>(nullptr);
  for (int32_t id : {1004, 1068, 1069, 1070, 1014, 1016, 1031, 1073, 1074})
    EXPECT_EQ(Text(*none, id), "") << id;
  // Without an object even the group headings are missing, unlike an object that nothing uses.
  EXPECT_EQ(DumpTree(*none->Tree()), "");
  auto* noCriterion = Open<CRefCriteriaDoc, CRefCriteriaView>(nullptr);
  EXPECT_EQ(noCriterion->List().List()->ItemCount(), 0);
  EXPECT_EQ(noCriterion->List().GetCategoryOwner(), nullptr);
}

// With the fonts of the tests and with the platform's default face, every label of the three
// views shows its whole text and covers no other control.
TEST_F(Views, EveryLabelFitsItsTextAndCoversNothing) {
  winkit::QtFonts plain;  // no face added: what "MS Sans Serif" falls back to on this machine
  winkit::QtFontMetrics plainMetrics(plain);
  mrv::test::ScratchDir scratch("mvqmodel_labels");
  ScriptedApp defaults(scratch / "user.ini");
  // Replaces the application ScriptedApp made by one with the plain fonts, keeping its dialogs and
  // profile. The fonts and metrics are declared before defaults and so outlive the application
  // using them.
  defaults.app = std::make_unique<winkit::Application>("Editor", defaults.dialogs, defaults.profile,
                                                       plain, plainMetrics);
  for (winkit::Application* app : {app_.get(), defaults.app.get()}) {
    for (CRefEdView* view :
         std::initializer_list<CRefEdView*>{Open<CRefMetricDoc, CRefMetricView>(a, app),
                                            Open<CRefCriteriaDoc, CRefCriteriaView>(read, app),
                                            Open<CRefFactorDoc, CRefFactorView>(maint, app)}) {
      const winkit::FormControls& form = *view->Controls();
      for (size_t i = 0; i < form.Size(); ++i) {
        const auto* label = dynamic_cast<const QLabel*>(form.At(i).second);
        if (!label || label->text().isEmpty()) continue;
        const std::string text = label->text().toStdString();
        const QFontMetrics metrics = label->fontMetrics();
        EXPECT_GE(label->width(), metrics.horizontalAdvance(label->text())) << text;
        EXPECT_GE(label->height(), metrics.height()) << text;
        // A wrapped label must also be tall enough for all its lines at its present width.
        if (label->wordWrap()) {
          EXPECT_GE(label->height(), label->heightForWidth(label->width())) << text;
        }
        for (size_t j = 0; j < form.Size(); ++j) {
          const QWidget* other = form.At(j).second;
          // The frame is never shown, so isVisible() would be false throughout; isVisibleTo asks
          // whether the control would appear if the view did. Group boxes are left out because
          // they enclose other controls and overlap them by design.
          if (j == i || !other || !other->isVisibleTo(view) ||
              form.At(j).first.kind == winkit::ControlKind::kGroupBox)
            continue;
          EXPECT_FALSE(label->geometry().intersects(other->geometry()))
              << text << " covers control " << form.At(j).first.id;
        }
      }
    }
  }
  // The views go before the application they were made on.
  for (Shown& s : shown_) {
    s.doc->RemoveView(s.view);
    delete s.view;
  }
  // The fixture's destructor walks shown_ again, after defaults has gone; emptying it here keeps
  // the views from being deleted twice.
  shown_.clear();
}

TEST(ViewTexts, ScopesAndLimits) {
  EXPECT_EQ(RefScopeText(0, nullptr), "Function");
  EXPECT_EQ(RefScopeText(3, nullptr), "Module");
  EXPECT_EQ(RefScopeText(5, nullptr), "");
  // Scope numbers outside the known range, on either side, give an empty text.
  EXPECT_EQ(RefScopeText(-1, nullptr), "");
  const struct {
    double value;
    bool high, real;
    const char* text;
  } cases[] = {
      {1, true, true, "1.00"},      {2.4, false, false, "2"},      {2.5, false, false, "2"},
      {kInf, true, false, "+oo"},   {-kInf, false, true, "-oo"},   {kInf, false, false, "inf"},
      {-kInf, true, false, "-inf"}, {-0.333, true, true, "-0.33"}, {1e6, true, false, "1000000"},
  };
  // The oo form depends on the side: -oo is for a low limit and +oo for a high one, while an
  // infinity on the wrong side prints as inf or -inf. Without decimals 2.5 gives 2, not 3, and a
  // million is written out without an exponent.
  for (const auto& c : cases) EXPECT_EQ(RefLimitText(c.value, c.high, c.real), c.text) << c.text;
}

}  // namespace
}  // namespace mvqmodel_test
