// The editor documents: the kinds they show, following the selection, the notifications of the
// shown model and of the context, titles, the languages text and File Save.
#include "mvqmodel/refeddoc.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "editor_env.h"
#include "mvdata/metricbase.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"
#include "mvplugin/wrappers.h"
#include "winkit/command.h"

namespace mvqmodel_test {
namespace {

// Records the hints its document sends.
class CHintView : public winkit::View {
 public:
  // The hints are appended as bare digits without a separator, so "10" below means hint 1 followed
  // by hint 0, not hint ten. This reads unambiguously only while the hints sent are single digits.
  void OnUpdate(winkit::View*, int64_t hint, winkit::Object*) override {
    hints += std::to_string(hint);
  }
  void OnDraw(winkit::DC&) override {}
  std::string hints;
};

// One document of each kind on the quality-model file's wrapper, each showing the first object
// of its kind, with a view that records hints.
class Documents : public EditorTest {
 protected:
  // Links two metrics, two criteria and one factor, then gives each document its view, its context
  // and its object, in that order. Having both a function and a class object of a kind lets the
  // tests move a window from one to the other.
  Documents() {
    CMvQualityModel* m = quality_.model;
    for (CMvMetric* metric : {vg, loc}) m->LinkMetric(metric);
    for (CMvCriteria* criterion : {read, speed}) m->LinkCriteria(criterion);
    m->LinkFactor(maint);
    // The context is the wrapper of the quality-model file, not of the quality model inside it.
    // The documents still reach the model through it, as GetQualityModel shows below.
    context = MrvMapObjectModel::FromEntity(quality_.file);
    for (CRefEdDoc* doc :
         std::initializer_list<CRefEdDoc*>{metricDoc.get(), criteriaDoc.get(), factorDoc.get()}) {
      views.push_back(std::make_unique<CHintView>());
      doc->AddView(views.back().get());
      doc->SetContextModel(context);
    }
    metricDoc->SetModel(Wrap(vg));
    criteriaDoc->SetModel(Wrap(read));
    factorDoc->SetModel(Wrap(maint));
    // Setting the context and the objects may already have sent hints. Dropping them here lets
    // each test compare against exactly what it caused itself.
    for (auto& view : views) view->hints.clear();
  }
  // The views are declared after the documents and so are destroyed before them. Without this
  // detachment the documents would still hold pointers to views that are gone. Both arrays run in
  // the order metric, criteria, factor.
  ~Documents() override {
    CRefEdDoc* docs[] = {metricDoc.get(), criteriaDoc.get(), factorDoc.get()};
    for (size_t i = 0; i < 3; ++i) docs[i]->RemoveView(views[i].get());
  }
  // The tests compare the returned pointers directly, so they rely on an object having one and the
  // same wrapper each time it is asked for.
  static IStdModel* Wrap(CMvMapObject* object) { return MrvMapObjectModel::FromEntity(object); }
  std::string Titles() const {
    return metricDoc->GetTitle() + "|" + criteriaDoc->GetTitle() + "|" + factorDoc->GetTitle();
  }
  // The places are metric, criteria, factor. "|10|" therefore says that only the criteria view
  // heard anything.
  std::string Hints() const {
    return views[0]->hints + "|" + views[1]->hints + "|" + views[2]->hints;
  }

  CMvMetric* vg = new CMvFunctionMetric(u"cyclomatic", u"", 0, 0, 10, 0, u"VG", u"VG");
  CMvMetric* loc = new CMvClassMetric(u"lines", u"", 1, 0, 10, 0, u"LOC", u"LOC");
  CMvCriteria* read = new CMvFunctionCriteria(u"read", u"", 0);
  CMvCriteria* speed = new CMvClassCriteria(u"speed", u"", 1);
  CMvFactor* maint = new CMvFunctionFactor(u"maint", u"", 0);
  IStdModel* context = nullptr;
  std::unique_ptr<CRefMetricDoc> metricDoc = std::make_unique<CRefMetricDoc>();
  std::unique_ptr<CRefCriteriaDoc> criteriaDoc = std::make_unique<CRefCriteriaDoc>();
  std::unique_ptr<CRefFactorDoc> factorDoc = std::make_unique<CRefFactorDoc>();
  std::vector<std::unique_ptr<CHintView>> views;
};

// A document accepts its kind at both the function and the class level, so vg and loc both pass
// for the metric window. The model and the file that contain the objects are refused by all three,
// as is null.
TEST_F(Documents, EachKindShowsItsOwnObjectsOnly) {
  EXPECT_EQ(Titles(), "[Metric] VG: cyclomatic|[Criteria] read|[Factor] maint");
  const struct {
    CMvMapObject* object;
    bool metric, criteria, factor;
  } rows[] = {
      {vg, true, false, false},
      {loc, true, false, false},
      {read, false, true, false},
      {speed, false, true, false},
      {maint, false, false, true},
      {quality_.model, false, false, false},
      {quality_.file, false, false, false},
  };
  for (const auto& row : rows) {
    IStdModel* model = Wrap(row.object);
    EXPECT_EQ(metricDoc->CanShow(model), row.metric);
    EXPECT_EQ(criteriaDoc->CanShow(model), row.criteria);
    EXPECT_EQ(factorDoc->CanShow(model), row.factor);
  }
  EXPECT_FALSE(metricDoc->CanShow(nullptr));
  EXPECT_TRUE(metricDoc->IsMetricDoc() && criteriaDoc->IsCriteriaDoc() && factorDoc->IsFactorDoc());
  EXPECT_FALSE(metricDoc->IsCriteriaDoc() || criteriaDoc->IsFactorDoc() ||
               factorDoc->IsMetricDoc());
}

// Select with 1 leaves the given object alone in the selection, while 0 adds it to what is
// selected. A window follows only a selection of exactly one object that it can show.
TEST_F(Documents, OneSelectedObjectSwitchesOnlyTheWindowOfItsKind) {
  bench_.Select(Wrap(speed), 1);
  EXPECT_EQ(Titles(), "[Metric] VG: cyclomatic|[Criteria] speed|[Factor] maint");
  // Moving to another object sends hint 1 and then hint 0. A refresh of the object already shown
  // sends 0 alone, as the last check of this test shows.
  EXPECT_EQ(Hints(), "|10|");
  EXPECT_EQ(criteriaDoc->GetModel(), Wrap(speed));
  for (auto& view : views) view->hints.clear();
  bench_.Select(Wrap(vg), 1);
  // The selection now holds vg and read. Although read is of the criteria window's kind, that
  // window stays on speed and gets no hint.
  bench_.Select(Wrap(read), 0);  // two selected
  EXPECT_EQ(Titles(), "[Metric] VG: cyclomatic|[Criteria] speed|[Factor] maint");
  bench_.Select(Wrap(quality_.model), 1);
  EXPECT_EQ(Titles(), "[Metric] VG: cyclomatic|[Criteria] speed|[Factor] maint");
  EXPECT_EQ(Hints(), "0||");  // vg alone: the metric window, already on it, refreshed
}

// Reads only the criteria view, since its document shows the notifying object. An update without a
// message counts as a refresh, just like the listed types that give "0"; 1036 and 1050 pass
// without any hint.
TEST_F(Documents, NotificationsOfTheShownModel) {
  const struct {
    int type;  // -1: none
    const char* hints;
  } rows[] = {{-1, "0"}, {1030, "0"}, {1037, "0"}, {1042, "0"}, {1036, ""}, {1050, ""}};
  for (const auto& row : rows) {
    views[1]->hints.clear();
    if (row.type < 0)
      Wrap(read)->UpdateAllObservers(nullptr, nullptr);
    else
      TsoNotify(Wrap(read), row.type);
    EXPECT_EQ(views[1]->hints, row.hints) << row.type;
  }
  // This has to come after the rows, because it takes the object away from the document and later
  // notifications of read would no longer reach it. The title keeps its prefix and trailing blank,
  // and the view hears 1 without a following 0.
  TsoNotify(Wrap(read), kTsoMsgLeaves);
  EXPECT_EQ(criteriaDoc->GetModel(), nullptr);
  EXPECT_EQ(criteriaDoc->GetTitle(), "[Criteria] ");
  EXPECT_EQ(views[1]->hints, "1");
}

// Two criteria documents show the same object, so both observe the request. The first takes it and
// sends its view hint 2; the second sees it already taken and stays silent, which keeps the count
// at 1. An empty viewer name is accepted like the editor's own, while another name leaves the
// request untaken.
TEST_F(Documents, AShowRequestIsTakenOnceAndOnlyForThisEditor) {
  CRefCriteriaDoc second;
  CHintView secondView;
  second.AddView(&secondView);
  second.SetModel(Wrap(read));
  secondView.hints.clear();
  for (const char* viewer : {"RefEditor", "", "Quality"}) {
    views[1]->hints.clear();
    secondView.hints.clear();
    auto* request = new TsoShowNotification(viewer);
    // The test holds its own reference so that GetTaken can still be read after the notification,
    // and gives it back at the end of the round.
    request->AddRef();
    Wrap(read)->UpdateAllObservers(nullptr, request);
    const bool ours = std::string(viewer) != "Quality";
    EXPECT_EQ(request->GetTaken(), ours ? 1 : 0) << viewer;
    EXPECT_EQ(views[1]->hints + "|" + secondView.hints, ours ? "2|" : "|") << viewer;
    request->Release();
  }
  // secondView is declared after second and is destroyed first, so it must be detached before the
  // scope ends.
  second.RemoveView(&secondView);
}

// The two ways to lose the context are tried on different documents: OnCloseModel directly on the
// criteria document, and the notification on the metric document, which is still attached at that
// point.
TEST_F(Documents, ClosingTheContextDetachesAndLeavesNothingToSave) {
  EXPECT_EQ(criteriaDoc->GetQualityModel(), quality_.model);
  criteriaDoc->OnCloseModel(context);
  EXPECT_EQ(criteriaDoc->GetModel(), nullptr);
  EXPECT_EQ(criteriaDoc->GetContextModel(), nullptr);
  EXPECT_EQ(criteriaDoc->GetQualityModel(), nullptr);
  // With no context there is no quality model, and saving answers -1. The save command is
  // nevertheless reported as handled by RouteCommand, while the update for saveAs leaves that
  // command disabled.
  EXPECT_EQ(criteriaDoc->SaveQualityModelFile(), -1);
  winkit::Command save(57603);
  EXPECT_TRUE(criteriaDoc->RouteCommand(save));
  winkit::CmdUI saveAs(57604);
  criteriaDoc->RouteUpdate(saveAs);
  EXPECT_FALSE(saveAs.State().enabled);
  // The context's 1035 detaches too.
  TsoNotify(context, kTsoMsgLeaves);
  EXPECT_EQ(metricDoc->GetModel(), nullptr);
  EXPECT_EQ(metricDoc->GetTitle(), "[Metric] ");
}

// The text needs a shown object: with null it is empty, although the languages are still linked to
// the quality model.
TEST_F(Documents, TheLanguagesOfTheQualityModelJoinedByOneBlank) {
  CMvLanguage c(1, u"C"), cpp(2, u"C++");
  quality_.model->LinkLanguage(&c);
  quality_.model->LinkLanguage(&cpp);
  criteriaDoc->SetModel(Wrap(speed));
  EXPECT_EQ(criteriaDoc->GetLanguages(), "C C++");
  criteriaDoc->SetModel(nullptr);
  EXPECT_EQ(criteriaDoc->GetLanguages(), "");
  // The languages are locals and the quality model outlives them, so they must be unlinked before
  // the test returns.
  quality_.model->UnlinkLanguage(&c);
  quality_.model->UnlinkLanguage(&cpp);
}

}  // namespace
}  // namespace mvqmodel_test
