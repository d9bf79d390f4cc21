// Wrappers taken out of the results model and put back by the workbench's commands, and the
// release of what a dropped command held.
#include <gtest/gtest.h>
#include <tcl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hostcommon/commands.h"
#include "mvdata/callinstance.h"
#include "mvdata/category.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/metricbase.h"
#include "mvdata/morvanereflect.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"
#include "mvdata/relation.h"
#include "mvdata/rule.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/statementexec.h"
#include "mvdata/staticfile.h"
#include "mvdata/test.h"
#include "mvdata/values.h"
#include "mvplugin/wrapper_steps.h"
#include "mvplugin/wrappers.h"
#include "tclbridge/tclbridge.h"

namespace {

MrvMapObjectModel* W(CMvMapObject* object) { return MrvMapObjectModel::FromEntity(object); }

// What an observer of a model heard, with whether the watched condition held at that moment.
struct Heard {
  int kind;
  bool condition;
  bool operator==(const Heard&) const = default;
};

class Listener : public TsoObserver {
 public:
  explicit Listener(bool (*condition)(void*), void* data) : m_condition(condition), m_data(data) {}
  void OnUpdate(IStdModel*, IStdMessage* message) override {
    heard.push_back({message->GetType(), m_condition(m_data)});
  }
  std::vector<Heard> heard;

 private:
  bool (*m_condition)(void*);
  void* m_data;
};

// A delete command that lists the models that prepared it.
class RecordingDelete : public TsoDeleteCmd {
 public:
  explicit RecordingDelete(IStdModel* model) : TsoDeleteCmd(model, nullptr) {}
  void OnPrepare(IStdModel* model) override { prepared.push_back(model); }
  std::vector<IStdModel*> prepared;
};

// A project with two functions in one source file, g calling f; f has a statement with a call
// instance of that call, an execution record in a test of the project's dynamic file, and its
// value sets.
struct Scene {
  CMvProject* project = new CMvProject(SPathName(u"/prj/demo.wkp"));
  CMvSourceFile* file = new CMvSourceFile(SPathName(u"/prj/a.c"), 0, u"", 10);
  CMvFunction* f = new CMvFunction(u"function", 3, 0, 10, u"f", 0, u"", u"", 0, u"f()");
  CMvFunction* g = new CMvFunction(u"function", 9, 0, 10, u"g", 0, u"", u"", 0, u"g()");
  CMvCall* call = new CMvCall;
  CMvCallInstance* instance = new CMvCallInstance;
  CMvStatement* statement = new CMvStatement(u"x = 1;", 4, 0, 6, 0, 0, u"");
  CMvDynamicFile* dyn = new CMvDynamicFile(SPathName(u"/prj/run.dyn"), u"");
  CMvTest* test = new CMvTest(u"t1");
  CMvStatementExec* exec = new CMvStatementExec;

  Scene() {
    project->LinkSourceFile(file);
    for (CMvFunction* fn : {f, g}) {
      fn->LinkProject(project);  // makes the value sets
      fn->LinkSourceFile(file);
    }
    call->LinkFrom(g);
    call->LinkTo(f);
    call->LinkCallInstance(instance);
    f->LinkStatement(statement);
    statement->LinkCallInstance(instance);
    project->LinkDynamicFile(dyn);
    dyn->LinkTest(test);
    exec->LinkTest(test);
    exec->LinkFctComponent(f);
  }
};

bool ProjectListsF(void* data) {
  const auto* scene = static_cast<Scene*>(data);
  return scene->project->ComponentPresent(scene->f) && scene->file->ComponentPresent(scene->f) &&
         scene->g->ToPresent(scene->call) && scene->test->StatementExecPresent(scene->exec);
}

// Deleting a function takes its statements, executions, relations and value sets out of the
// model and leaves its own lists as they were; undo puts everything back, f appended to the lists
// that lost it; dropping the history frees what nobody holds.
TEST(Connect, DeleteUndoAndDropOfAFunction) {
  Scene scene;
  CMvFunction* f = scene.f;
  CMvMetricValues* values = f->GetMetricValues();
  ASSERT_NE(values, nullptr);
  MrvMapObjectModel* model = W(f);
  Listener listener(&ProjectListsF, &scene);
  model->AddObserver(&listener);
  std::vector<CMvMapObject*> owned = {scene.call,          scene.instance, scene.statement,
                                      scene.exec,          values,         f->GetCriteriaValues(),
                                      f->GetFactorValues()};
  for (CMvMapObject* object : owned) ASSERT_NE(W(object), nullptr);

  TsoUndoStack undo;
  ASSERT_EQ(undo.Execute(new TsoDeleteCmd(model, nullptr)), 0);
  EXPECT_EQ(model->IsConnected(), 0);
  for (CMvMapObject* object : owned) EXPECT_EQ(W(object)->IsConnected(), 0) << object->GetKind();
  EXPECT_FALSE(scene.project->ComponentPresent(f));
  EXPECT_EQ(scene.project->FindComponent(u"f"), nullptr);
  EXPECT_FALSE(scene.file->ComponentPresent(f));
  EXPECT_FALSE(scene.g->ToPresent(scene.call));
  EXPECT_FALSE(scene.test->StatementExecPresent(scene.exec));
  // f's own lists and pointers stay, and so do those inside its tree.
  EXPECT_TRUE(f->FromPresent(scene.call));
  EXPECT_EQ(f->GetProject(), scene.project);
  EXPECT_EQ(f->GetStatementCount(), 1);
  EXPECT_EQ(scene.call->GetFrom(), scene.g);
  EXPECT_EQ(scene.call->GetTo(), nullptr);  // its link to f, cleared by f's step
  EXPECT_EQ(scene.statement->GetFctComponent(), nullptr);

  ASSERT_EQ(undo.Undo(), 0);
  EXPECT_EQ(model->IsConnected(), 1);
  for (CMvMapObject* object : owned) EXPECT_EQ(W(object)->IsConnected(), 1) << object->GetKind();
  EXPECT_TRUE(ProjectListsF(&scene));
  EXPECT_EQ(scene.project->FindComponent(u"f"), f);
  MvPosition last = scene.project->GetLastComponentPosition();
  EXPECT_EQ(scene.project->GetPrevComponent(last), f);  // appended, as Add does
  EXPECT_EQ(scene.call->GetTo(), f);
  EXPECT_EQ(scene.statement->GetFctComponent(), f);
  EXPECT_EQ(scene.exec->GetFctComponent(), f);
  EXPECT_EQ(f->GetMetricValues(), values);
  EXPECT_EQ(values->GetComponent(), f);
  EXPECT_EQ(listener.heard, (std::vector<Heard>{{kTsoMsgLeaves, true}, {kTsoMsgBack, true}}));
  model->RemoveObserver(&listener);

  // Deleted again, then the history dropped: f goes with its tree, but a statement whose wrapper
  // the test holds lives on without its function until released; f's Tcl handle is refused.
  Tcl_Interp* interp = Tcl_CreateInterp();
  const int context = TclRegisterContext(&MorvaneContext());
  const std::string handle = TclApiGetAbsoluteId(static_cast<CMvMapObject*>(f),
                                                 TclReflect_KindOfModelKind(f->GetKind()), context);
  ASSERT_EQ(undo.Redo(), 0);
  MrvMapObjectModel* held = W(scene.statement);
  held->AddRef();
  undo.Clear();
  EXPECT_EQ(MrvMapObjectModel::Find(f), nullptr);
  EXPECT_EQ(MrvMapObjectModel::Find(scene.call), nullptr);
  EXPECT_EQ(MrvMapObjectModel::Find(scene.exec), nullptr);
  EXPECT_EQ(TclGetObject(interp, handle.c_str(), nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(held->GetObjectW(), scene.statement);
  EXPECT_EQ(held->IsConnected(), 0);
  EXPECT_EQ(held->GetRefCount(), 1u);
  held->Release();  // ASan: the statement freed once
  EXPECT_EQ(MrvMapObjectModel::Find(scene.statement), nullptr);
  EXPECT_EQ(MrvMapObjectModel::Find(scene.instance), nullptr);
  EXPECT_EQ(scene.g->GetToCount(), 0);
  EXPECT_EQ(scene.test->GetStatementExecCount(), 0);
  TclReleaseContext(context);
  Tcl_DeleteInterp(interp);
  delete scene.project;
}

bool ModelListsCriterion(void* data) {
  auto* criterion = static_cast<CMvCriteria*>(data);
  CMvQualityModel* model = criterion->GetQualityModel();
  return model && model->CriteriaPresent(criterion);
}

bool ProjectListsDyn(void* data) {
  auto* dyn = static_cast<CMvDynamicFile*>(data);
  return dyn->GetProject() && dyn->GetProject()->DynamicFilePresent(dyn);
}

// A criterion with its categories, a dynamic file with its tests: out of their lists and back.
TEST(Connect, DeleteAndUndoOfACriterionAndOfADynamicFile) {
  auto* quality = new CMvQualityModel;
  auto* criterion = new CMvCriteria(u"c", u"", 0);
  auto* other = new CMvCriteria(u"d", u"", 0);
  criterion->LinkQualityModel(quality);
  other->LinkQualityModel(quality);
  auto* good = new CMvCriteriaCategory(u"good", 0, 5, 1);
  auto* bad = new CMvCriteriaCategory(u"bad", 5, 10, 0);
  criterion->LinkCriteriaCategory(good);
  criterion->LinkCriteriaCategory(bad);

  CMvProject project(SPathName(u"/prj/demo.wkp"));
  auto* dyn = new CMvDynamicFile(SPathName(u"/prj/run.dyn"), u"");
  auto* t1 = new CMvTest(u"t1");
  auto* t2 = new CMvTest(u"t2");
  project.LinkDynamicFile(dyn);
  dyn->LinkTest(t1);
  dyn->LinkTest(t2);

  struct Case {
    CMvMapObject* object;
    bool (*present)(void*);
    std::vector<CMvMapObject*> owned;
  };
  const Case cases[] = {{criterion, &ModelListsCriterion, {good, bad}},
                        {dyn, &ProjectListsDyn, {t1, t2}}};
  for (const Case& c : cases) {
    MrvMapObjectModel* model = W(c.object);
    Listener listener(c.present, c.object);
    model->AddObserver(&listener);
    TsoUndoStack undo;
    ASSERT_EQ(undo.Execute(new TsoDeleteCmd(model, nullptr)), 0);
    EXPECT_FALSE(c.present(c.object));
    for (CMvMapObject* owned : c.owned) EXPECT_EQ(W(owned)->IsConnected(), 0);
    ASSERT_EQ(undo.Undo(), 0);
    EXPECT_TRUE(c.present(c.object));
    for (CMvMapObject* owned : c.owned) EXPECT_EQ(W(owned)->IsConnected(), 1);
    EXPECT_EQ(listener.heard, (std::vector<Heard>{{kTsoMsgLeaves, true}, {kTsoMsgBack, true}}));
    model->RemoveObserver(&listener);
  }
  EXPECT_EQ(good->GetCriteria(), criterion);
  EXPECT_EQ(bad->GetCriteria(), criterion);
  EXPECT_EQ(criterion->GetCriteriaCategoryCount(), 2);
  MvPosition position = quality->GetFirstCriteriaPosition();
  EXPECT_EQ(quality->GetNextCriteria(position), other);
  EXPECT_EQ(quality->GetNextCriteria(position), criterion);  // appended again
  EXPECT_EQ(t1->GetDynamicFile(), dyn);
  EXPECT_EQ(t2->GetDynamicFile(), dyn);
  EXPECT_EQ(dyn->GetTestCount(), 2);
  delete quality;
}

// A project's delete reaches every object it owns; undone, its components keep their value sets
// (setting a component's project again would make new ones). Dropped, it frees its tree, while
// its quality-model file, held by the test, lives with no project until released.
TEST(Connect, DeleteUndoAndDropOfAProject) {
  Scene scene;
  CMvProject* project = scene.project;
  auto* qmf = new CMvQualityModelFile(SPathName(u"/prj/demo.ref"), u"");
  auto* quality = new CMvQualityModel;
  auto* metric = new CMvFunctionMetric(u"VG", u"", -1, 0, 10, 13, u"VG", u"");
  auto* rule = new CMvRule(u"naming", u"", u"on");
  auto* stat = new CMvStaticFile(SPathName(u"/prj/a.sta"));
  project->LinkQualityModelFile(qmf);
  qmf->LinkQualityModel(quality);
  metric->LinkQualityModel(quality);
  project->LinkRule(rule);
  project->LinkStaticFile(stat);
  CMvMetricValues* values = scene.f->GetMetricValues();

  MrvMapObjectModel* model = W(project);
  auto* command = new RecordingDelete(model);
  TsoUndoStack undo;
  ASSERT_EQ(undo.Execute(command), 0);
  // Preparing the delete reached every owned object's wrapper, through the tree.
  for (CMvMapObject* object : std::vector<CMvMapObject*>{
           project, rule, stat, scene.f, scene.g, scene.file, qmf, quality, metric, scene.dyn,
           scene.test, scene.statement, scene.call, scene.instance, scene.exec, values}) {
    EXPECT_NE(std::find(command->prepared.begin(), command->prepared.end(), W(object)),
              command->prepared.end())
        << object->GetKind();
    EXPECT_EQ(W(object)->IsConnected(), 0) << object->GetKind();
  }
  EXPECT_EQ(scene.f->GetProject(), nullptr);
  EXPECT_EQ(qmf->GetProject(), project);  // nothing names a link to clear
  ASSERT_EQ(undo.Undo(), 0);
  EXPECT_EQ(scene.f->GetProject(), project);
  EXPECT_EQ(scene.f->GetMetricValues(), values);
  EXPECT_EQ(W(values)->IsConnected(), 1);
  EXPECT_EQ(quality->GetQualityModelFile(), qmf);

  ASSERT_EQ(undo.Redo(), 0);
  MrvMapObjectModel* file = W(qmf);
  file->AddRef();
  undo.Clear();  // ASan: the project's tree freed once
  EXPECT_EQ(MrvMapObjectModel::Find(project), nullptr);
  EXPECT_EQ(MrvMapObjectModel::Find(scene.f), nullptr);
  EXPECT_EQ(file->GetObjectW(), qmf);
  EXPECT_EQ(qmf->GetProject(), nullptr);
  EXPECT_EQ(qmf->GetQualityModelCount(), 1);
  file->Release();
  EXPECT_EQ(MrvMapObjectModel::Find(metric), nullptr);
}

// A decision and the boolean operator after it own each other: preparing a command walks the
// chain once, and the chain leaves and comes back whole.
TEST(Connect, DecisionChains) {
  auto* function = new CMvFunction;
  auto* statement = new CMvStatement;
  auto* first = new CMvDecision;
  auto* op = new CMvBooleanOperator;
  auto* second = new CMvDecision;
  function->LinkStatement(statement);
  statement->LinkDecision(first);
  first->LinkNext(op);
  op->LinkNext(second);

  auto* command = new RecordingDelete(W(statement));
  TsoUndoStack undo;
  ASSERT_EQ(undo.Execute(command), 0);
  for (CMvMapObject* object : std::vector<CMvMapObject*>{statement, first, op, second})
    EXPECT_EQ(std::count(command->prepared.begin(), command->prepared.end(), W(object)), 1)
        << object->GetKind();
  EXPECT_EQ(command->prepared.size(), 4u);
  EXPECT_FALSE(function->StatementPresent(statement));
  EXPECT_EQ(op->GetPrevious(), nullptr);
  EXPECT_EQ(second->GetPrevious(), nullptr);
  ASSERT_EQ(undo.Undo(), 0);
  EXPECT_TRUE(function->StatementPresent(statement));
  EXPECT_EQ(first->GetStatement(), statement);
  EXPECT_EQ(first->GetNext(), op);
  EXPECT_EQ(op->GetPrevious(), first);
  EXPECT_EQ(op->GetNext(), second);
  EXPECT_EQ(second->GetPrevious(), op);
  ASSERT_EQ(undo.Redo(), 0);
  undo.Clear();  // ASan: the statement and the whole chain freed once
  EXPECT_EQ(MrvMapObjectModel::Find(second), nullptr);
  delete function;
}

// The kind table: the wrapper class FromEntity makes for each kind.
TEST(Connect, KindTable) {
  const auto name = [](int kind) {
    return std::string(mrvwrap::ClassName(mrvwrap::ClassOfKind(kind)));
  };
  struct Group {
    const char* wrapper;
    std::vector<int> kinds;
  };
  const Group groups[] = {
      {"MrvComponentModel", {3, 15, 19, 32, 35, 46, 50}},
      {"MrvTestModel", {71}},
      {"MrvSourceFileModel", {64}},
      {"MrvDynamicFileModel", {28}},
      {"MrvProjectModel", {56}},
      {"MrvCriteriaModel", {4, 16, 22, 36, 51}},
      {"MrvFactorModel", {5, 17, 29, 37, 52}},
      {"MrvMetricModel", {6, 18, 38, 47, 53}},
      {"MrvQualityModelModel", {57}},
      {"MrvQualityModelFileModel", {58}},
      {"", {0, 1, 13, 26, 33, 40, 54, 59, 61, 72, 76}},
  };
  std::vector<int> named;
  for (const Group& group : groups) {
    for (int kind : group.kinds) {
      EXPECT_EQ(name(kind), group.wrapper) << kind;
      named.push_back(kind);
    }
  }
  for (int kind = 2; kind <= 75; ++kind) {
    if (std::find(named.begin(), named.end(), kind) == named.end()) {
      EXPECT_EQ(name(kind), "MrvMapObjectModel") << kind;
    }
  }
}

// Metric-base entries: a basic metric leaves its alias metrics' links, an alias metric its basic
// metric's list; both come back.
TEST(Connect, MetricBaseEntries) {
  CMvBasicMetric basic(1, u"VG", u"cyclomatic");
  CMvAliasMetric alias(2, u"V(G)");
  basic.LinkAliasMetric(&alias);
  MrvEntityModel* basicModel = MrvEntityModel::FromEntity(&basic);
  MrvEntityModel* aliasModel = MrvEntityModel::FromEntity(&alias);
  ASSERT_NE(basicModel, nullptr);
  ASSERT_NE(aliasModel, nullptr);
  basicModel->Deconnect();
  EXPECT_EQ(alias.GetBasicMetric(), nullptr);
  EXPECT_EQ(basic.GetAliasMetrics().size(), 1u);
  basicModel->Reconnect();
  EXPECT_EQ(alias.GetBasicMetric(), &basic);
  aliasModel->Deconnect();
  EXPECT_TRUE(basic.GetAliasMetrics().empty());
  EXPECT_EQ(alias.GetBasicMetric(), &basic);
  aliasModel->Reconnect();
  EXPECT_EQ(basic.GetAliasMetrics(), std::vector<CMvAliasMetric*>{&alias});
  EXPECT_TRUE(basicModel->IsConnected());
}

}  // namespace
