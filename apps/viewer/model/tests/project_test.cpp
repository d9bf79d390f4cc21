#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hostproj/project.h"
#include "iterators.h"
#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "mvdata/component.h"
#include "mvdata/domain.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvdata/qualityobject.h"
#include "mvdata/relation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/stafile.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "mvviewer/expression.h"
#include "mvviewer/lcode_graph_engine.h"
#include "mvviewer/project.h"
#include "mvviewer/request.h"
#include "mvviewer/workspace.h"
#include "platform/settings.h"
#include "recording_environment.h"
#include "strings_env.h"

namespace {

namespace fs = std::filesystem;

// The configuration files the installation ships, found through an empty settings store.
int ReadShippedConfiguration(CPseudoCodeReader& reader, CLanguagePatterns& patterns) {
  mrv::test::ScratchDir scratch("project_settings");
  plat::SettingsStore settings(scratch / "machine.ini", scratch / "user.ini");
  return reader.LoadPseudoCodeConfiguration(
      patterns, settings, (fs::path(MRV_SOURCE_DIR) / "install" / "bin").string());
}

// A loaded project that reads the shipped configuration and counts its reference-file reads.
class Project : public CLoadedProject {
 public:
  Project() : CLoadedProject(L"/prj/sample.wkp") {
    SetConfigurationReader(std::make_unique<CPseudoCodeReader>());
  }
  std::wstring ChooseResultVersion(const std::vector<std::wstring>&) override { return {}; }
  std::wstring ChooseTestSuiteVersion(const std::vector<std::wstring>&) override { return {}; }

  std::wstring reference;
  int referenceReads = 0;
  bool configurationFiles = true;

 protected:
  std::wstring GetReferenceFile() const override { return reference; }
  int LoadPseudoCodeConfiguration(CPseudoCodeReader& reader) override {
    if (!configurationFiles) return CLoadedProject::LoadPseudoCodeConfiguration(reader);
    return ReadShippedConfiguration(reader, GetLanguagePatterns());
  }
  int LoadReferenceFile(const std::wstring& path) override {
    ++referenceReads;
    return CLoadedProject::LoadReferenceFile(path);
  }
};

// A results project as the loading leaves it: a metric base that knows C, an application, and
// optionally a quality model for C.
struct Results {
  CMvProject* project = new CMvProject(SPathName(u"/prj/sample.wkp"));
  CMvMetricBase* base = new CMvMetricBase;
  CMvLanguage* c = nullptr;
  CMvSourceFile* source = nullptr;
  CMvApplication* application = new CMvApplication(u"Application", 0, 0, 0, u"app", 0, u"");

  Results() {
    c = base->NewLanguage(u"1", u"C");
    project->SetMetricBase(base);
    project->SetLanguage(c);
    application->LinkProject(project);
    source = new CMvSourceFile(SPathName(u"/prj/src/a.c"), 0, u"", 0);
    project->LinkSourceFile(source);
    source->LinkLanguage(c);
  }
  CMvQualityModel* AddQualityModel() {
    auto* file = new CMvQualityModelFile(SPathName(u"/prj/quality.ref"), u"h");
    project->LinkQualityModelFile(file);
    auto* model = new CMvQualityModel;
    model->LinkLanguage(c);
    file->LinkQualityModel(model);
    return model;
  }
  CMvFunction* Function(const char16_t* name, bool external = false, int line = 1) {
    auto* f = new CMvFunction(u"function", line, 0, 1, name, 0, u"long", u"", 0, u"");
    f->LinkProject(project);
    if (!external) f->LinkSourceFile(source);
    return f;
  }
  CMvClass* Class(const char16_t* name, bool external = false) {
    auto* k = new CMvClass(u"class", 1, 0, 1, name, 0, u"", u"", u"", 0);
    k->LinkProject(project);
    if (!external) k->LinkSourceFile(source);
    return k;
  }
  template <class R>
  static R* Relate(CMvComponent* from, CMvComponent* to) {
    auto* relation = new R;
    relation->LinkFrom(from);
    relation->LinkTo(to);
    return relation;
  }
  CMvTest* Test(const char16_t* name) {
    if (!dynamic) {
      dynamic = new CMvDynamicFile(SPathName(u"/prj/run.dyn"), u"2");
      project->LinkDynamicFile(dynamic);
    }
    auto* test = new CMvTest(name, u"", false, u"today", u"", u"", 0);
    dynamic->LinkTest(test);
    return test;
  }
  // The test's record of the function, with the call counts given (one per callee position).
  static CMvStatementExec* Executed(CMvFctComponent* function, CMvTest* test,
                                    std::vector<int> calls, std::vector<int> ddps = {}) {
    CMvStatementExec* exec = function->GetStatementExec(test);
    exec->GetDDPCounts().assign(ddps.begin(), ddps.end());
    exec->GetCallCounts().assign(calls.begin(), calls.end());
    return exec;
  }
  CMvDynamicFile* dynamic = nullptr;
};

std::vector<std::wstring> Names(const std::vector<CFunction*>& items) {
  std::vector<std::wstring> out;
  for (const CFunction* item : items) out.push_back(item->GetName());
  return out;
}

std::vector<int> Codes(const CViewerProject& project) {
  std::vector<int> out;
  for (const CErrorRecord& record : project.GetMessages()) out.push_back(record.GetCode());
  return out;
}

std::vector<unsigned> Counts(CExecutedCounts* raw) {
  std::unique_ptr<CExecutedCounts> counts(raw);
  return counts ? counts->GetCounts() : std::vector<unsigned>{99};
}

// ---- display order

// Functions added one by one land sources first, externals after, each run by name, equal
// names after the ones present; numbers follow positions after every change.
TEST(ViewerProject, DisplayOrderOfAddedFunctions) {
  const struct {
    std::vector<std::pair<const char16_t*, bool>> added;  // name, external
    std::vector<std::wstring> order;
  } rows[] = {
      {{{u"b", false}, {u"a", false}, {u"c", false}}, {L"a", L"b", L"c"}},
      {{{u"x", true}, {u"b", false}, {u"a", true}, {u"c", false}}, {L"b", L"c", L"a", L"x"}},
      {{{u"m", true}, {u"z", false}, {u"a", true}, {u"b", true}}, {L"z", L"a", L"b", L"m"}},
      {{{u"B", false}, {u"a", false}, {u"_", false}}, {L"B", L"_", L"a"}},
      {{{u"s", false}, {u"s", false}, {u"e", true}, {u"e", true}}, {L"s", L"s", L"e", L"e"}},
  };
  for (const auto& row : rows) {
    Project project;
    std::vector<std::unique_ptr<CMvFunction>> mv;
    std::vector<CFunction*> made;
    for (const auto& [name, external] : row.added) {
      mv.push_back(std::make_unique<CMvFunction>(u"function", 1, 0, 1, name, 0, u"", u"", 0, u""));
      auto* f = new CFunction;
      f->SetMvComponent(mv.back().get());
      f->SetExternal(external ? 1 : 0);
      project.AddFunction(f);
      made.push_back(f);
    }
    const std::vector<CFunction*> order = All(project.NewFunctionIterator());
    EXPECT_EQ(Names(order), row.order);
    for (int i = 1; i <= project.GetFunctionCount(); ++i) {
      EXPECT_EQ(project.GetFunction(i)->GetNumber(), i);
    }
    EXPECT_EQ(project.GetFunction(0), nullptr);
    EXPECT_EQ(project.GetFunction(project.GetFunctionCount() + 1), nullptr);
    // Of two of one name, the later one is found and stands after the earlier.
    for (std::size_t i = 0; i + 1 < made.size(); ++i) {
      for (std::size_t j = i + 1; j < made.size(); ++j) {
        if (made[i]->GetName() != made[j]->GetName()) continue;
        EXPECT_EQ(project.FindFunction(made[j]->GetName()), made[j]);
        EXPECT_LT(made[i]->GetNumber(), made[j]->GetNumber());
      }
    }
    project.DeleteAllComponents();
  }
}

TEST(ViewerProject, RemovingRenumbersAndKeepsTheOtherOfOneName) {
  Project project;
  CMvFunction a(u"function", 1, 0, 1, u"a", 0, u"", u"", 0, u"");
  CMvFunction b1(u"function", 1, 0, 1, u"b", 0, u"", u"", 0, u"");
  CMvFunction b2(u"function", 1, 0, 1, u"b", 0, u"", u"", 0, u"");
  CMvFunction x(u"function", 1, 0, 1, u"x", 0, u"", u"", 0, u"");
  std::vector<CFunction*> f;
  for (CMvFunction* mv : {&a, &b1, &b2, &x}) {
    f.push_back(new CFunction);
    f.back()->SetMvComponent(mv);
  }
  f[3]->SetExternal(1);
  for (CFunction* each : f) project.AddFunction(each);
  project.SetFunctionValue(f[3], 7);
  project.SetFunctionValue(f[1], 5);
  // The earlier "b" leaves: the later one is still found; followers move up with their values.
  project.RemoveFunction(f[1]);
  EXPECT_EQ(Names(All(project.NewFunctionIterator())),
            (std::vector<std::wstring>{L"a", L"b", L"x"}));
  EXPECT_EQ(project.FindFunction(L"b"), f[2]);
  EXPECT_EQ(f[2]->GetNumber(), 2);
  EXPECT_EQ(f[3]->GetNumber(), 3);
  EXPECT_EQ(project.GetFunctionValue(f[3]), 7);
  EXPECT_EQ(project.GetFunctionValue(f[2]), 0);
  // A new source function still goes before the external one.
  project.AddFunction(f[1]);
  EXPECT_EQ(Names(All(project.NewFunctionIterator())),
            (std::vector<std::wstring>{L"a", L"b", L"b", L"x"}));
  EXPECT_EQ(project.FindFunction(L"b"), f[1]);
  // Values outside the array change nothing and read as 0.
  CFunction stranger;
  stranger.SetNumber(9);
  project.SetFunctionValue(&stranger, 3);
  project.SetFunctionValue(nullptr, 3);
  EXPECT_EQ(project.GetFunctionValue(&stranger), 0);
  EXPECT_EQ(project.GetFunctionValue(f[3]), 7);
  project.DeleteFunction(f[0]);
  EXPECT_EQ(project.FindFunction(L"a"), nullptr);
  EXPECT_EQ(project.GetFunctionCount(), 3);
  project.DeleteAllComponents();
  EXPECT_EQ(project.GetFunctionCount(), 0);
}

// ---- loading a small results project

class Loading : public ::testing::Test {
 protected:
  Loading() { project.SetMvProject(results.project); }

  Results results;
  Project project;
};

TEST_F(Loading, ComponentsRelationsAndExecutedCalls) {
  results.AddQualityModel();
  CMvFunction* main = results.Function(u"main", false, 12);
  CMvFunction* helper = results.Function(u"helper");
  CMvFunction* put = results.Function(u"put", true);
  CMvClass* base = results.Class(u"Base");
  CMvClass* shape = results.Class(u"Shape");
  CMvClass* outside = results.Class(u"Outside", true);
  Results::Relate<CMvCall>(main, helper);
  Results::Relate<CMvCall>(main, put);
  Results::Relate<CMvCall>(main, helper);
  Results::Relate<CMvCall>(helper, put);
  Results::Relate<CMvInheritance>(shape, base);
  Results::Relate<CMvUse>(shape, outside);
  Results::Relate<CMvInheritance>(outside, base);
  CMvTest* first = results.Test(u"first");
  CMvTest* second = results.Test(u"second");
  // Calls at positions 0 and 1 (helper, put); a count beyond the callees marks nothing.
  Results::Executed(main, first, {0, 4, 0, 9});
  Results::Executed(main, second, {1, 0, 0});
  Results::Executed(helper, second, {2});

  ASSERT_EQ(project.Open(), 1) << Utf8(
      project.GetMessages().empty() ? std::wstring() : project.GetMessages()[0].GetText());
  EXPECT_EQ(project.GetDirectory(), L"/prj");
  EXPECT_TRUE(project.GetMessages().empty());
  EXPECT_EQ(project.GetApplication(), results.application);
  EXPECT_EQ(project.referenceReads, 0);  // the model present is wrapped
  ASSERT_NE(project.GetQualityModel(), nullptr);
  EXPECT_EQ(project.GetQualityModel()->GetModel(), results.project->GetQualityModel());

  const std::vector<CFunction*> functions = All(project.NewFunctionIterator());
  EXPECT_EQ(Names(functions), (std::vector<std::wstring>{L"helper", L"main", L"put"}));
  CFunction* vmain = project.FindFunction(L"main");
  CFunction* vhelper = project.FindFunction(L"helper");
  CFunction* vput = project.FindFunction(L"put");
  ASSERT_TRUE(vmain && vhelper && vput);
  EXPECT_EQ(GetViewerComponent(main), vmain);
  EXPECT_TRUE(vput->IsExternal());
  EXPECT_FALSE(vmain->IsExternal());
  EXPECT_EQ(vmain->GetLine(), 12);
  EXPECT_EQ(vmain->GetLongName(), L"long");
  ASSERT_NE(vmain->GetSourceFile(), nullptr);
  EXPECT_EQ(vmain->GetSourceFile(), vhelper->GetSourceFile());
  EXPECT_EQ(vmain->GetSourceFile()->GetName(), L"a.c");
  EXPECT_EQ(project.FindSourceFile(L"a.c"), vmain->GetSourceFile());
  EXPECT_EQ(project.FindSourceFile(L"/prj/src/a.c"), vmain->GetSourceFile());
  EXPECT_EQ(vput->GetSourceFile(), nullptr);
  ASSERT_NE(vmain->GetLanguagePattern(), nullptr);
  EXPECT_EQ(vmain->GetLanguagePattern()->GetName(), L"C");

  // Calls are numbered over the functions in display order: helper's first.
  const std::vector<CComponentRelation*> calls = All(project.NewCallRelationIterator());
  ASSERT_EQ(calls.size(), 4u);
  std::vector<int> numbers;
  for (CComponentRelation* call : calls) numbers.push_back(call->GetNumber());
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(calls[0]->GetUpper(), vhelper);
  EXPECT_EQ(calls[0]->GetLower(), vput);
  EXPECT_EQ(project.GetCallRelationCount(), 4);
  EXPECT_EQ(vmain->GetPPPCount(), 3u);
  // main's first call to helper and its call to put were executed; the second call to helper
  // has the same callee, so the first of them is the one marked.
  EXPECT_TRUE(vmain->IsPPPCovered(1));
  EXPECT_TRUE(vmain->IsPPPCovered(2));
  EXPECT_FALSE(vmain->IsPPPCovered(3));
  EXPECT_TRUE(vhelper->IsPPPCovered(1));
  EXPECT_EQ(vmain->GetNumber(), 2);

  // Classes: inheritance and use relations owned by the class they go to.
  EXPECT_EQ(project.GetClassCount(), 3);
  CClass* vbase = project.FindClass(L"Base");
  CClass* vshape = project.FindClass(L"Shape");
  CClass* voutside = project.FindClass(L"Outside");
  ASSERT_TRUE(vbase && vshape && voutside);
  EXPECT_EQ(project.GetClass(3), voutside);
  const std::vector<CComponentRelation*> relations = All(project.NewClassRelationIterator());
  ASSERT_EQ(relations.size(), 3u);
  int inheritances = 0;
  for (CComponentRelation* relation : relations) {
    if (relation->IsInheritance()) {
      EXPECT_EQ(relation->GetUpper(), vbase);
      EXPECT_EQ(relation->GetNumber(), ++inheritances);
    } else {
      EXPECT_TRUE(relation->IsUse());
      EXPECT_EQ(relation->GetUpper(), voutside);
      EXPECT_EQ(relation->GetLower(), vshape);
      EXPECT_EQ(relation->GetNumber(), 1);
    }
  }
  EXPECT_EQ(inheritances, 2);
  EXPECT_EQ(project.GetClassRelationCount(), 0);
  EXPECT_EQ(project.HasCallRelations(), 1);

  // Both tests, active, in load order.
  const std::vector<CTest*> tests = All(project.NewTestIterator());
  ASSERT_EQ(tests.size(), 2u);
  EXPECT_EQ(tests[0]->GetName(), L"first");
  EXPECT_EQ(tests[1]->GetNumber(), 2);
  EXPECT_EQ(tests[1]->GetText(), L"today");
  EXPECT_EQ(project.FindTest(L"second"), tests[1]);
  EXPECT_EQ(All(project.NewActiveTestIterator()).size(), 2u);

  // Tests selected by a request's pattern.
  CTestRequest request;
  auto* pattern = new CPattern;
  ASSERT_EQ(pattern->SetText(L"sec*"), 1);
  request.SetPattern(pattern);
  EXPECT_EQ(All(project.SelectTests(request)), std::vector<CTest*>{tests[1]});

  // Executed counts: summed over the tests asked for, as long as the longest vector.
  EXPECT_EQ(Counts(project.NewExecutedPPPCounts(vmain, nullptr)),
            (std::vector<unsigned>{1, 4, 0, 9}));
  EXPECT_EQ(Counts(project.NewExecutedPPPCounts(vmain, tests[1])),
            (std::vector<unsigned>{1, 0, 0}));
  EXPECT_EQ(Counts(project.NewExecutedDDPCounts(vput, nullptr)), std::vector<unsigned>{});
  EXPECT_EQ(project.NewExecutedDDPCounts(nullptr, nullptr), nullptr);

  // Only the second test active: main's call to put is no longer covered.
  EXPECT_EQ(project.SetActiveTests(std::vector<CTest*>{tests[1]}), 1);
  EXPECT_TRUE(vmain->IsPPPCovered(1));
  EXPECT_FALSE(vmain->IsPPPCovered(2));
  // An empty list answers 0 and changes neither the active tests nor the coverage.
  EXPECT_EQ(project.SetActiveTests(std::vector<CTest*>{}), 0);
  EXPECT_EQ(project.SetActiveTests(static_cast<CIterator<CTest*>*>(nullptr)), 0);
  EXPECT_EQ(All(project.NewActiveTestIterator()), (std::vector<CObject*>{tests[1]}));
  EXPECT_FALSE(vmain->IsPPPCovered(2));
  EXPECT_TRUE(vmain->IsPPPCovered(1));

  // The views' per-test slots start empty and stay with their test.
  CTestSlots* slots = project.GetTestSlots(tests[1]);
  ASSERT_NE(slots, nullptr);
  EXPECT_EQ(slots->pointer, nullptr);
  EXPECT_EQ(slots->value, 0);
  slots->value = 42;
  CTest stranger(nullptr, 0);
  EXPECT_EQ(project.GetTestSlots(&stranger), nullptr);

  // A test leaving the project leaves the active tests too; followers are renumbered.
  project.DeleteTest(tests[0]);
  EXPECT_EQ(tests[1]->GetNumber(), 1);
  EXPECT_EQ(project.FindTest(L"first"), nullptr);
  ASSERT_NE(project.GetTestSlots(tests[1]), nullptr);
  EXPECT_EQ(project.GetTestSlots(tests[1])->value, 42);
  EXPECT_EQ(All(project.NewActiveTestIterator()), (std::vector<CObject*>{tests[1]}));
  project.SetActiveTests(std::vector<CTest*>{tests[1]});
  project.DeleteTest(tests[1]);
  EXPECT_TRUE(All(project.NewActiveTestIterator()).empty());
}

// Two functions of one name (static functions of two files): the name finds the later one, and
// each keeps its own calls.
TEST_F(Loading, TwoFunctionsOfOneName) {
  results.AddQualityModel();
  CMvFunction* first = results.Function(u"s", false, 3);
  CMvFunction* second = results.Function(u"s", false, 9);
  Results::Relate<CMvCall>(first, results.Function(u"x"));
  Results::Relate<CMvCall>(second, results.Function(u"y"));
  ASSERT_EQ(project.Open(), 1);
  EXPECT_EQ(Names(All(project.NewFunctionIterator())),
            (std::vector<std::wstring>{L"s", L"s", L"x", L"y"}));
  auto* vfirst = dynamic_cast<CFunction*>(GetViewerComponent(first));
  auto* vsecond = dynamic_cast<CFunction*>(GetViewerComponent(second));
  ASSERT_TRUE(vfirst && vsecond);
  EXPECT_EQ(project.FindFunction(L"s"), vsecond);
  EXPECT_EQ(vfirst->GetNumber(), 1);
  EXPECT_EQ(vsecond->GetNumber(), 2);
  EXPECT_EQ(All(vfirst->NewLowerComponentIterator()),
            std::vector<CComponent*>{project.FindFunction(L"x")});
  EXPECT_EQ(All(vsecond->NewLowerComponentIterator()),
            std::vector<CComponent*>{project.FindFunction(L"y")});
}

// The application views read the application's values through the project.
TEST_F(Loading, ApplicationValues) {
  CMvQualityModel* model = results.AddQualityModel();
  constexpr int kApplicationScope = 2;
  CMvMetric* size = MvNewMetric(kApplicationScope, u"Size", u"", -1, -1e9, 1e9, 0, u"ASZ", nullptr);
  model->LinkMetric(size);
  results.Function(u"main");
  results.application->InitQualityArrayValues();
  ASSERT_TRUE(CMvApiDomain::SetGlobalMetricValue(results.application, size, 7.25));
  ASSERT_EQ(project.Open(), 1);
  CMetricItem* item = project.GetQualityModel()->MetricItemOf(size);
  ASSERT_NE(item, nullptr);
  float value = 0;
  EXPECT_EQ(project.GetApplicationMetricValue(item, value), 1);
  EXPECT_EQ(value, 7.25f);
  EXPECT_EQ(project.GetApplicationCriteriaCategory(nullptr), nullptr);
  EXPECT_EQ(project.GetApplicationFactorCategory(nullptr), nullptr);
}

TEST_F(Loading, UnloadLeavesNoViewerObjectBehind) {
  results.AddQualityModel();
  CMvFunction* main = results.Function(u"main");
  CMvClass* shape = results.Class(u"Shape");
  CMvTest* test = results.Test(u"t");
  ASSERT_EQ(project.Open(), 1);
  auto* workspace = new CWorkSpace(&project, kWorkspaceKindFunction);
  project.AddWorkspace(workspace);
  EXPECT_EQ(workspace->GetProject(), &project);
  EXPECT_EQ(project.GetSourceFiles().Size(), 1u);
  EXPECT_NE(GetViewerComponent(main), nullptr);
  EXPECT_NE(GetViewerTest(test), nullptr);
  project.Unload();
  EXPECT_EQ(GetViewerComponent(main), nullptr);
  EXPECT_EQ(GetViewerComponent(shape), nullptr);
  EXPECT_EQ(GetViewerTest(test), nullptr);
  EXPECT_EQ(project.GetFunctionCount() + project.GetClassCount(), 0);
  EXPECT_EQ(All(project.NewTestIterator()).size(), 0u);
  EXPECT_EQ(All(project.NewActiveTestIterator()).size(), 0u);
  EXPECT_EQ(All(project.NewWorkspaceIterator()).size(), 0u);
  EXPECT_EQ(project.GetSourceFiles().Size(), 0u);
  EXPECT_EQ(project.GetLanguagePatterns().FindLanguagePattern(L"C"), nullptr);
  EXPECT_EQ(project.GetQualityModel(), nullptr);
  // A second load builds it all again and takes over what the reader reported.
  project.GetConfigurationReader()->AddWarning(7501, L" note");
  ASSERT_EQ(project.Load(), 1);
  EXPECT_EQ(Codes(project), std::vector<int>{7501});
  EXPECT_EQ(project.GetMessages()[0].GetKind(), CErrorRecord::kWarning);
  EXPECT_TRUE(project.GetConfigurationReader()->TakeMessages().empty());
  EXPECT_EQ(project.GetFunctionCount(), 1);
  EXPECT_EQ(All(project.NewTestIterator()).size(), 1u);
}

// Failures leave the project empty, with the messages of the load.
TEST_F(Loading, QualityModelFailuresAndEmptyProjects) {
  mrv::test::ScratchDir scratch("viewer_project");
  const std::string good =
      scratch.Write("good.ref", "<Morvane quality model 6.6>\n\n/C\n*ME*\n\tlc\t\tI\t\t-oo\t100\n");
  const std::string bad = (scratch / "missing.ref");
  CMvBasicMetric* lc = results.base->NewBasicMetric(u"10", u"lc", u"Lines", u"", 0);
  lc->LinkLanguage(results.c);
  lc->SetValueIndex(results.base->GetBasicMetricIndex(u"lc", 0, true));
  results.Function(u"main");

  // No model and a reference file that cannot be read: one EREF0007, nothing kept.
  project.reference = std::wstring(bad.begin(), bad.end());
  EXPECT_EQ(project.Open(), 0);
  EXPECT_EQ(Codes(project), std::vector<int>{7507});
  EXPECT_EQ(project.referenceReads, 1);
  EXPECT_EQ(project.GetFunctionCount(), 0);
  EXPECT_EQ(project.GetQualityModel(), nullptr);

  // A readable reference file gives the model; the messages of the failed load are gone.
  project.reference = std::wstring(good.begin(), good.end());
  EXPECT_EQ(project.Load(), 1);
  EXPECT_TRUE(project.GetMessages().empty());
  EXPECT_EQ(project.referenceReads, 2);
  ASSERT_NE(project.GetQualityModel(), nullptr);
  EXPECT_NE(project.GetQualityModel()->FindMetric(L"lc", kScopeBitFunction), nullptr);
  EXPECT_EQ(project.GetFunctionCount(), 1);
}

TEST(ViewerProject, EmptyProjectsAndMissingPieces) {
  {
    // Only an application: EPRJ0003.
    Results results;
    results.AddQualityModel();
    Project project;
    project.SetMvProject(results.project);
    EXPECT_EQ(project.Open(), 0);
    EXPECT_EQ(Codes(project), std::vector<int>{10007});
  }
  {
    // No configuration reader: nothing happens.
    Results results;
    results.Function(u"f");
    Project project;
    project.SetMvProject(results.project);
    project.SetConfigurationReader(nullptr);
    EXPECT_EQ(project.HasConfigurationReader(), 0);
    EXPECT_EQ(project.Load(), 0);
    EXPECT_EQ(project.GetFunctionCount(), 0);
    EXPECT_TRUE(project.GetMessages().empty());
  }
  {
    // No results project and no API root: Open fails without loading.
    Project project;
    // The load date names the day in words: "Thursday, December 17, 2026".
    EXPECT_NE(project.GetLoadDate().find(L"day, "), std::wstring::npos);
    EXPECT_NE(project.GetLoadDate().find(L", 20"), std::wstring::npos);
    EXPECT_EQ(project.Open(), 0);
    EXPECT_EQ(project.SaveHostProject(), 0);
    EXPECT_EQ(project.HasCallRelations(), 0);
    // A host project that cannot be written is no success.
    project.SetPath(L"/nonexistent-folder/x.wkp");
    project.SetHostProject(std::make_unique<CProjectBase>());
    EXPECT_EQ(project.SaveHostProject(), 0);
  }
}

// The configuration's exception leaves Load with what was built; the environment shows it.
TEST_F(Loading, ConfigurationErrorsLeaveLoad) {
  results.AddQualityModel();
  results.Function(u"main");
  project.configurationFiles = false;  // the test program's folder has no CODE.txt
  try {
    project.Load();
    ADD_FAILURE() << "no exception";
  } catch (const CMrvException& error) {
    EXPECT_EQ(error.GetRecord().GetCode(), 7504);
  }
  EXPECT_EQ(project.GetFunctionCount(), 1);
}

// ---- the door to the control graph

// Measures a function by writing twice each index into its table.
class FakeEngine : public CControlGraphEngine {
 public:
  bool SelectFunction(const CFunction& function) override {
    selected = &function;
    return select;
  }
  bool ComputeMetrics(CFunction& function, CMetricValueTable& table) override {
    ++graphs;
    if (selected != &function || !measure) return false;
    for (int index : {6, 9, 35}) table.Set(index, static_cast<float>(index) * 2.0f);
    return true;
  }
  const CFunction* selected = nullptr;
  int graphs = 0;
  bool select = true;
  bool measure = true;
};

TEST_F(Loading, GraphMetricsThroughTheEngine) {
  results.AddQualityModel();
  results.Function(u"main");
  results.Function(u"put", true);
  results.Class(u"K");
  ASSERT_EQ(project.Open(), 1);
  CFunction* main = project.FindFunction(L"main");
  std::vector<float> values;
  EXPECT_FALSE(project.ComputeGraphMetrics(main, {9}, values));  // no engine yet
  auto engine = std::make_unique<FakeEngine>();
  FakeEngine* fake = engine.get();
  project.SetControlGraphEngine(std::move(engine));
  ASSERT_TRUE(project.ComputeGraphMetrics(main, {35, 9, 7}, values));
  EXPECT_EQ(values, (std::vector<float>{70.0f, 18.0f, 0.0f}));
  EXPECT_EQ(fake->selected, main);
  values.clear();
  EXPECT_FALSE(project.ComputeGraphMetrics(project.FindFunction(L"put"), {9}, values));
  EXPECT_FALSE(project.ComputeGraphMetrics(project.FindClass(L"K"), {9}, values));
  EXPECT_FALSE(project.ComputeGraphMetrics(nullptr, {9}, values));
  fake->select = false;
  EXPECT_FALSE(project.ComputeGraphMetrics(main, {9}, values));
  fake->select = true;
  fake->measure = false;
  EXPECT_FALSE(project.ComputeGraphMetrics(main, {9}, values));
  EXPECT_TRUE(values.empty());

  // A workspace over the project reaches the engine for a graph-computed metric, once.
  fake->measure = true;
  auto* workspace = new CWorkSpace(&project, kWorkspaceKindFunction);
  project.AddWorkspace(workspace);
  workspace->AddComponent(main);
  CMetricItem* ib = project.GetQualityModel()->FindMetricByIndex(kBuiltinIB);
  ASSERT_NE(ib, nullptr);
  float out = 0;
  const int before = fake->graphs;
  EXPECT_TRUE(workspace->GetMetricValue(main, ib, out));
  EXPECT_EQ(out, 70.0f);
  EXPECT_TRUE(workspace->GetMetricValue(main, ib, out));
  EXPECT_EQ(out, 70.0f);
  EXPECT_EQ(fake->graphs, before + 1);
}

// Counts read as a control graph's coverage source.
TEST(ExecutedCounts, ReadAsInts) {
  CExecutedCounts counts({0u, 3u, 4000000000u});
  EXPECT_EQ(counts.Count(), 3);
  EXPECT_TRUE(counts.Contains(3));
  EXPECT_FALSE(counts.Contains(-1));
  EXPECT_FALSE(counts.Contains(7));
  std::vector<int> read;
  while (counts.HasNext()) read.push_back(counts.Next());
  EXPECT_EQ(read, (std::vector<int>{0, 3, INT_MAX}));
  EXPECT_EQ(counts.GetPosition(), 3u);
  EXPECT_EQ(counts.Next(), 0);
  counts.Reset();
  EXPECT_EQ(counts.Next(), 0);
  EXPECT_EQ(counts.GetPosition(), 1u);
}

// ---- the results project's lifetime

TEST(ViewerProject, OwnsTheResultsProjectAndUnlinksItFromTheRoot) {
  CMvApiBase root(nullptr);
  auto* first = new Results;
  root.AddProject(first->project);
  {
    Project project;
    project.SetApiRoot(&root);
    project.SetMvProject(first->project);
    project.SetHostProject(std::make_unique<CProjectBase>());
    first->Function(u"f");
    first->AddQualityModel();
    ASSERT_EQ(project.Open(), 1);
    // Replacing the results project drops the viewer objects made over the old one.
    Results second;
    CMvFunction* g = second.Function(u"g");
    project.SetMvProject(second.project);
    EXPECT_FALSE(root.ProjectPresent(first->project));
    EXPECT_EQ(project.GetFunctionCount(), 0);
    second.AddQualityModel();
    ASSERT_EQ(project.Load(), 1);
    EXPECT_EQ(GetViewerComponent(g), project.FindFunction(L"g"));
    root.AddProject(second.project);
  }
  EXPECT_EQ(root.GetProjectCount(), 0);
  delete first;  // its project went with the viewer project
}

// ---- the results of the analyzer over the sample sources

class Examples : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const fs::path analyzer = fs::path(MRV_INSTALL_DIR) / "bin" / "mrv_c";
    if (!fs::exists(analyzer)) return;
    scratch_ = new mrv::test::ScratchDir("viewer_examples");
    for (const auto& entry : fs::directory_iterator(fs::path(MRV_SOURCE_DIR) / "examples")) {
      const auto extension = entry.path().extension();
      if (extension != ".c" && extension != ".h") continue;
      fs::copy_file(entry.path(), scratch_->Path() / entry.path().filename());
      if (extension != ".c") continue;
      const std::string command = "cd '" + scratch_->Path().string() + "' && '" +
                                  analyzer.string() + "' -nodate -cond -inst '" +
                                  entry.path().filename().string() + "' >/dev/null 2>&1";
      if (std::system(command.c_str()) != 0) continue;
      archives_.push_back((scratch_->Path() / entry.path().stem()).string() + ".sta");
    }
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
    archives_.clear();
  }
  void SetUp() override {
    if (archives_.empty()) GTEST_SKIP() << "no analyzer results";
  }
  // Loads an archive into results, with a quality model, and opens it in project.
  static void Open(const std::string& archive, Results& results, Project& project) {
    ASSERT_EQ(MvLoadStaticArchive(SPathName(nub::FromUtf8(archive).c_str()), results.project), 0)
        << archive;
    results.AddQualityModel();
    project.SetMvProject(results.project);
    ASSERT_EQ(project.Open(), 1) << archive;
  }

  static inline mrv::test::ScratchDir* scratch_ = nullptr;
  static inline std::vector<std::string> archives_;
};

TEST_F(Examples, EveryArchiveLoadsIntoAViewerProject) {
  int externals = 0;
  int withDdps = 0;
  for (const std::string& archive : archives_) {
    Results results;
    results.project->pathName =
        SPathName(nub::FromUtf8((scratch_->Path() / "sample.wkp").string()).c_str());
    ASSERT_EQ(MvLoadStaticArchive(SPathName(nub::FromUtf8(archive).c_str()), results.project), 0)
        << archive;
    results.AddQualityModel();
    // A test that ran the second DDP of the first function that has two, and a DDP beyond.
    CMvFctComponent* measured = nullptr;
    for (MvPosition p = results.project->GetFirstComponentPosition(); p && !measured;) {
      CMvComponent* c = results.project->GetNextComponent(p);
      if (c->IsFctComponent() && static_cast<CMvFctComponent*>(c)->GetDDPsCount() >= 2) {
        measured = static_cast<CMvFctComponent*>(c);
      }
    }
    if (measured) {
      std::vector<int> ddps(static_cast<std::size_t>(measured->GetDDPsCount()) + 1, 0);
      ddps[1] = 3;
      ddps.back() = 1;
      Results::Executed(measured, results.Test(u"run"), {}, ddps);
    }
    Project project;
    project.SetMvProject(results.project);
    ASSERT_EQ(project.Open(), 1) << archive;
    if (measured) {
      ++withDdps;
      auto* viewer = dynamic_cast<CFunction*>(GetViewerComponent(measured));
      ASSERT_NE(viewer, nullptr);
      EXPECT_FALSE(viewer->IsDDPCovered(1));
      EXPECT_TRUE(viewer->IsDDPCovered(2));
      EXPECT_EQ(viewer->GetDDPCount(), static_cast<unsigned>(measured->GetDDPsCount()));
      const std::vector<unsigned> counts = Counts(project.NewExecutedDDPCounts(viewer, nullptr));
      ASSERT_EQ(counts.size(), viewer->GetDDPCount() + 1);
      EXPECT_EQ(counts[1], 3u);
    }
    const std::vector<CFunction*> functions = All(project.NewFunctionIterator());
    ASSERT_FALSE(functions.empty()) << archive;
    // Sources first, externals after, each run by name.
    bool external = false;
    for (std::size_t i = 0; i < functions.size(); ++i) {
      EXPECT_EQ(functions[i]->GetNumber(), static_cast<int>(i) + 1);
      if (functions[i]->IsExternal()) {
        external = true;
        ++externals;
      }
      EXPECT_EQ(functions[i]->IsExternal(), external) << Utf8(functions[i]->GetName());
      if (i > 0 && functions[i - 1]->IsExternal() == functions[i]->IsExternal()) {
        EXPECT_LE(functions[i - 1]->GetName(), functions[i]->GetName());
      }
      // Every DDP of the function has its place in the coverage set.
      if (!functions[i]->IsExternal()) {
        EXPECT_EQ(static_cast<int>(functions[i]->GetDDPCount()),
                  functions[i]->GetMvFunction()->GetDDPsCount());
      }
    }
    EXPECT_EQ(project.GetDirectory(),
              mvviewer::FromModel(nub::FromUtf8(scratch_->Path().string())));
  }
  EXPECT_GT(externals, 0);
  EXPECT_GT(withDdps, 0);
}

TEST_F(Examples, WorkspaceGraphValuesComeFromTheFunctionsControlGraphs) {
  for (const std::string& archive : archives_) {
    Results results;
    Project project;
    ASSERT_NO_FATAL_FAILURE(Open(archive, results, project));
    auto* engine = dynamic_cast<CLCodeGraphEngine*>(project.GetControlGraphEngine());
    ASSERT_NE(engine, nullptr);
    bool drawn = false;
    for (CFunction* function : All(project.NewFunctionIterator())) {
      if (!drawn && !function->IsExternal()) {
        // A component document's new graph, built through the project alone: the function's
        // instructions are loaded and its whole-function metrics computed on the way.
        drawn = true;
        CControlGraphLCode graph(engine->Engine());
        EXPECT_NE(project.PrepareControlGraph(function, graph), 0) << Utf8(function->GetName());
        std::unique_ptr<CIterator<CControlNode*>> nodes(graph.NewNodeIterator());
        EXPECT_GE(nodes->Count(), 2) << Utf8(function->GetName());
        EXPECT_GE(graph.GetMetricTable()->Get(kBuiltinIB), 0.0f);
        EXPECT_EQ(graph.GetElement(), function);
      }
      std::vector<float> values;
      const bool measured = project.ComputeGraphMetrics(function, {9, 14, 35}, values);
      if (function->IsExternal()) {
        EXPECT_FALSE(measured) << Utf8(function->GetName());
        continue;
      }
      ASSERT_TRUE(measured) << Utf8(function->GetName());
      // VG, N_IN and the IB rate of a real function.
      EXPECT_GE(values[0], 1.0f) << Utf8(function->GetName());
      EXPECT_EQ(values[1], 1.0f) << Utf8(function->GetName());
      EXPECT_GE(values[2], 0.0f) << Utf8(function->GetName());
      EXPECT_LE(values[2], 100.0f) << Utf8(function->GetName());
    }
  }
}

// The model's control-graph values of every function are those its control graph computes, at
// load and through a workspace; a selection request saved with a workspace and read back selects
// by the metric's values again.
TEST_F(Examples, TheModelsGraphValuesAreTheControlGraphsOwn) {
  for (const std::string& archive : archives_) {
    Results results;
    Project project;
    ASSERT_NO_FATAL_FAILURE(Open(archive, results, project));
    CViewerQualityModel* model = project.GetQualityModel();
    ASSERT_NE(model, nullptr);
    // N_STRUCT and N_IN are written at load, PATH and VG when a workspace asks.
    const std::vector<int> indexes = {16, 14, 13, 9};
    std::vector<CMetricItem*> items;
    for (int index : indexes) {
      items.push_back(model->FindMetricByIndex(index));
      ASSERT_NE(items.back(), nullptr) << index;
    }
    std::vector<CComponent*> defined;
    for (CFunction* f : All(project.NewFunctionIterator()))
      if (!f->IsExternal()) defined.push_back(f);
    ASSERT_FALSE(defined.empty()) << archive;
    CVectorIterator<CComponent*> all(defined);
    CWorkSpace workspace(&project, &all, kWorkspaceKindFunction);
    for (CComponent* f : defined) {
      std::vector<float> graph;
      ASSERT_TRUE(project.ComputeGraphMetrics(f, indexes, graph)) << Utf8(f->GetName());
      for (std::size_t k = 0; k < 2; ++k) {
        float held = 0;
        EXPECT_TRUE(CMvApiDomain::GlobalMetricValuePresent(f->GetMvComponent(),
                                                           items[k]->GetMetric(), &held))
            << Utf8(f->GetName()) << " " << indexes[k];
        EXPECT_EQ(held, graph[k]) << Utf8(f->GetName()) << " " << indexes[k];
      }
      for (std::size_t k = 0; k < items.size(); ++k) {
        float value = 0;
        EXPECT_TRUE(workspace.GetMetricValue(f, items[k], value))
            << Utf8(f->GetName()) << " " << indexes[k];
        EXPECT_EQ(value, graph[k]) << Utf8(f->GetName()) << " " << indexes[k];
      }
    }

    // "VG" of a request read back is the metric, not a name's text.
    auto names = [](CIterator<CComponent*>* raw) {
      std::unique_ptr<CIterator<CComponent*>> selected(raw);
      std::vector<std::wstring> out;
      while (selected && selected->HasNext()) out.push_back(selected->Next()->GetName());
      return out;
    };
    const std::string file = (scratch_->Path() / "request.mws").string();
    const std::wstring title(file.begin(), file.end());
    for (const wchar_t* text : {L"VG > 5", L"VG > 1", L"VG = 1"}) {
      auto fresh = std::make_unique<CFunctionRequest>();
      auto expression = std::make_unique<CFunctionExpression>(model);
      ASSERT_EQ(expression->SetText(text), 1);
      fresh->SetExpression(expression.release());
      workspace.SetRequest(std::move(fresh));
      const std::vector<std::wstring> chosen =
          names(workspace.SelectElements(workspace.GetRequest()));
      workspace.SetTitle(title);
      ASSERT_EQ(workspace.Save(), 1);
      CWorkSpace back(&project, kWorkspaceKindFunction);
      back.SetTitle(title);
      ASSERT_EQ(back.Load(), 1);
      ASSERT_NE(back.GetRequest(), nullptr);
      EXPECT_EQ(names(back.SelectElements(back.GetRequest())), chosen) << Utf8(text);
    }
  }
}

// ---- the environment's project

class EnvProject : public CEnvProject {
 public:
  explicit EnvProject(CEnvironment& environment, std::wstring path = L"/prj/sample.wkp")
      : CEnvProject(environment, std::move(path)) {}

 protected:
  int LoadPseudoCodeConfiguration(CPseudoCodeReader& reader) override {
    return ReadShippedConfiguration(reader, GetLanguagePatterns());
  }
};

template <class Column>
std::vector<std::wstring> ColumnNames(const std::vector<Column*>& columns) {
  std::vector<std::wstring> out;
  for (const Column* column : columns) out.push_back(column->GetName());
  return out;
}

// A configuration that cannot be read ends the opening with its error shown, not the host.
TEST(EnvironmentProject, OpenProjectShowsAConfigurationErrorAndGivesNoProject) {
  RecordingEnvironment environment;
  Results results;
  results.Function(u"main");
  mrv::test::ScratchDir scratch("env_open");
  const std::string ref = scratch.Write("model.ref", "<Morvane quality model 6.6>\n\n/C\n*MD*\n");
  environment.reference = std::wstring(ref.begin(), ref.end());
  // The test program's folder has no CODE.txt.
  std::unique_ptr<CEnvProject> opened;
  EXPECT_NO_THROW(opened = environment.OpenProject(L"/prj/sample.wkp", results.project, nullptr,
                                                   std::make_unique<CProjectBase>()));
  EXPECT_EQ(opened, nullptr);
  ASSERT_FALSE(environment.lines.empty());
  EXPECT_NE(environment.lines.back().find("EREF0004"), std::string::npos)
      << environment.lines.back();
}

TEST(EnvironmentProject, ReferenceSettingConfigurationAndDefaultColumns) {
  RecordingEnvironment environment;
  Results results;
  CMvBasicMetric* lc = results.base->NewBasicMetric(u"10", u"lc", u"Lines", u"", 0);
  lc->LinkLanguage(results.c);
  lc->SetValueIndex(results.base->GetBasicMetricIndex(u"lc", 0, true));
  results.Function(u"main");
  results.Class(u"K");
  EnvProject project(environment);
  project.SetMvProject(results.project);

  // No reference-file setting: a message box and nothing loaded.
  EXPECT_EQ(project.Open(), 0);
  EXPECT_EQ(environment.boxes, std::vector<std::wstring>{L"No reference file in registry!!!"});
  EXPECT_EQ(project.HasConfigurationReader(), 0);
  EXPECT_EQ(project.GetFunctionCount(), 0);

  mrv::test::ScratchDir scratch("env_project");
  const std::string ref =
      scratch.Write("model.ref",
                    "<Morvane quality model 6.6>\n\n/C\n*MD*\n\n*ME*\n"
                    "\tlc\t\tI\t\t-oo\t100\n\n*MC*\n\nsize = lc\n{\nSize\n}\n"
                    "\tfine\t\t0\t1\t\t3\n\n*BQ*\n\nmaintain: component = size\n"
                    "\tgood\t\t3\t3\n");
  environment.reference = std::wstring(ref.begin(), ref.end());
  ASSERT_EQ(project.Open(), 1) << project.GetMessages().size();
  ASSERT_NE(project.GetConfigurationReader(), nullptr);
  EXPECT_EQ(environment.boxes.size(), 1u);

  const std::vector<std::wstring> fixed = {L"No.",   L"Name", L"File", L"Class",
                                           L"Level", L"Date", L"Line"};
  EXPECT_EQ(ColumnNames(project.GetStaticColumns(kComponentKindFunction)), fixed);
  std::vector<std::wstring> classFixed = fixed;
  classFixed.erase(classFixed.begin() + 3);
  EXPECT_EQ(ColumnNames(project.GetStaticColumns(kComponentKindClass)), classFixed);
  std::vector<CStaticColumn*> statics = project.GetStaticColumns(kComponentKindFunction);
  EXPECT_EQ(statics[0]->GetSortKeyId(), 16000u);
  EXPECT_EQ(statics[0]->GetFormat(), 2);
  EXPECT_EQ(statics[5]->GetSortKeyId(), 0u);
  EXPECT_EQ(project.FindColumn(kComponentKindFunction, L"Class"), statics[3]);
  EXPECT_EQ(project.FindColumn(kComponentKindClass, L"Class"), nullptr);

  // The quality columns follow the fixed ones: metrics, criteria and factors of the scope; the
  // class list has none of them here.
  const CEnvProject::ColumnList& columns = project.GetColumns(kComponentKindFunction);
  const std::vector<CMetricColumn*> metrics = project.GetMetricColumns(kComponentKindFunction);
  ASSERT_FALSE(metrics.empty());
  EXPECT_EQ(columns[fixed.size()].get(), metrics[0]);
  // The metrics the factors use.
  std::vector<std::wstring> used;
  for (CMetricItem* item :
       All(project.GetQualityModel()->NewUsedMetricIterator(kScopeBitFunction))) {
    used.push_back(item->GetName());
  }
  EXPECT_EQ(ColumnNames(metrics), used);
  CMetricItem* lines = project.GetQualityModel()->FindMetric(L"lc", kScopeBitFunction);
  ASSERT_NE(lines, nullptr);
  // "maintain" reaches lc through "size"; the coverage rates come after it.
  EXPECT_EQ(metrics[0]->GetItem(), lines);
  EXPECT_EQ(ColumnNames(project.GetCriteriaColumns(kComponentKindFunction)),
            std::vector<std::wstring>{L"size"});
  EXPECT_EQ(ColumnNames(project.GetFactorColumns(kComponentKindFunction)),
            std::vector<std::wstring>{L"maintain"});
  EXPECT_EQ(columns.back().get(), project.GetFactorColumns(kComponentKindFunction).back());
  EXPECT_TRUE(project.GetMetricColumns(kComponentKindClass).empty());

  // Header clicks: by the column ascending, descending, then by name again; a clone starts by
  // name with the same values. Sort key names: the fixed columns' own, the name otherwise.
  CListColumn& number = *statics[0];
  std::vector<int> orders;
  for (int click = 0; click < 3; ++click) {
    number.NextSortOrder();
    orders.push_back(number.GetSortOrder());
  }
  EXPECT_EQ(orders, (std::vector<int>{1, 2, 0}));
  number.NextSortOrder();
  const std::unique_ptr<CListColumn> copy = number.Clone();
  EXPECT_EQ(copy->GetSortOrder(), 0);
  EXPECT_EQ(copy->GetName(), L"No.");
  EXPECT_EQ(copy->GetFormat(), 2);
  EXPECT_EQ(dynamic_cast<CStaticColumn&>(*copy).GetFieldId(), 15002u);
  EXPECT_EQ(number.GetSortKeyName(), L"Number");
  EXPECT_EQ(statics[5]->GetSortKeyName(), L"");
  EXPECT_EQ(metrics[0]->GetSortKeyName(), metrics[0]->GetName());
  const std::unique_ptr<CListColumn> metricCopy = metrics[0]->Clone();
  EXPECT_EQ(dynamic_cast<CMetricColumn&>(*metricCopy).GetItem(), lines);
  EXPECT_EQ(project.GetFactorColumns(kComponentKindFunction)[0]->Clone()->GetName(), L"maintain");
  EXPECT_EQ(project.GetCriteriaColumns(kComponentKindFunction)[0]->Clone()->GetName(), L"size");

  // The choices go to the environment; unloading drops the columns with the quality items.
  EXPECT_EQ(project.ChooseResultVersion({L"1", L"2"}), L"2");
  EXPECT_EQ(project.ChooseTestSuiteVersion({L"1", L"2"}), L"1");
  project.Unload();
  EXPECT_TRUE(project.GetColumns(kComponentKindFunction).empty());
  EXPECT_TRUE(project.GetColumns(kComponentKindClass).empty());
}

// The whole way: the analyzer's results over the sample sources, named by a project file and
// loaded through the API root with the shipped loading script and quality model.
TEST(EnvironmentProject, OpensTheAnalyzersResultsThroughTheApiRoot) {
  const fs::path install(MRV_INSTALL_DIR);
  const fs::path analyzer = install / "bin" / "mrv_c";
  if (!fs::exists(analyzer)) GTEST_SKIP() << "no " << analyzer;
  mrv::test::ScratchDir scratch("viewer_open");
  fs::create_directories(scratch.Path() / "data");
  std::string wkp = "MORVANE PROJECT FILE 1\nproject \"" + (scratch / "demo.wkp") + "\"\n";
  int reference = 2;
  for (const auto& entry : fs::directory_iterator(fs::path(MRV_SOURCE_DIR) / "examples")) {
    if (entry.path().extension() != ".c") continue;
    wkp += "fileref " + std::to_string(reference++) + " 0 0 0 \"" + entry.path().string() +
           "\" \"\"\n";
    const std::string command = "cd '" + (scratch / "data") + "' && '" + analyzer.string() +
                                "' -nodate -o '" + entry.path().stem().string() + ".sta' '" +
                                entry.path().string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  const std::string ref = (install / "ref" / "default.ref").string();
  wkp += "fileref " + std::to_string(reference) + " 0 0 0 \"" + ref + "\" \"\"\n" +
         "prop 1 0 \"@MRV:DATA_DIR\" \"data\"\nprop 1 0 \"@MRV:LANGUAGE\" \"c\"\n"
         "prop 1 0 \"@MRV:MODULES\" \"audit\"\nprop 1 0 \"@MRV:STATE_audit\" \"ok\"\n";
  const std::string path = scratch.Write("demo.wkp", wkp);
  CMvApiBase::m_BinPath = SPathName(nub::FromUtf8((install / "bin" / "x").string()).c_str());
  RecordingEnvironment environment;
  environment.reference = std::wstring(ref.begin(), ref.end());
  CMvApiBase root(nullptr);
  {
    EnvProject project(environment, std::wstring(path.begin(), path.end()));
    project.SetApiRoot(&root);
    ASSERT_EQ(project.Open(), 1);
    EXPECT_TRUE(project.GetMessages().empty());
    ASSERT_NE(project.GetMvProject(), nullptr);
    EXPECT_EQ(root.GetDefaultProject(), project.GetMvProject());
    EXPECT_EQ(project.GetDirectory(), mvviewer::FromModel(nub::FromUtf8(scratch.Path().string())));
    int own = 0;
    for (CFunction* function : All(project.NewFunctionIterator())) own += !function->IsExternal();
    EXPECT_EQ(own, project.GetMvProject()->GetFunctionCount());
    EXPECT_GT(project.GetFunctionCount(), own);
    ASSERT_NE(project.GetQualityModel(), nullptr);
    EXPECT_FALSE(project.GetMetricColumns(kComponentKindFunction).empty());
    // The projects' own functions come first, and their metrics were computed.
    CFunction* first = project.GetFunction(1);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsExternal());
    EXPECT_TRUE(project.GetFunction(project.GetFunctionCount())->IsExternal());
    ASSERT_NE(project.FindFunction(L"main/main"), nullptr);
    EXPECT_EQ(project.FindFunction(L"main/main")->GetSourceFile()->GetName(), L"main.c");
    EXPECT_TRUE(project.FindFunction(L"printf")->IsExternal());
    // The project file is written back through the host project.
    project.SetHostProject(std::make_unique<CProjectBase>());
    EXPECT_EQ(project.SaveHostProject(), 1);
    EXPECT_TRUE(fs::exists(path));
  }
  // The viewer project took its results project away with it.
  EXPECT_EQ(root.GetProjectCount(), 0);
  CMvApiBase::m_BinPath = SPathName();
}

}  // namespace
