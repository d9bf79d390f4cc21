// The computed-metric table, the engine registries and the initialisation pass that binds the
// table to a project.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "diag_capture.h"
#include "metrics_fixture.h"
#include "mrv_test/support.h"
#include "mvdata/relation.h"

using mrv::test::MetricsModel;
namespace shapes = mrv::test::shapes;

namespace {

constexpr double kUndefined = kMvUndefinedValue;

// The order matters: RowsInOrderThenAnEmptyEnd compares this list with the table index by index,
// so a row added to the table needs its twin here at the same position. The scope beside each
// mnemonic is the one later passed to FindBasicMetric.
const std::vector<std::pair<std::u16string, int>> kTableRows = {
    {u"ap_inhg_levl", 2},  {u"ap_inhg_node", 2},   {u"ap_inhg_root", 2},   {u"ap_inhg_leaf", 2},
    {u"ap_inhg_maxin", 2}, {u"ap_inhg_maxout", 2}, {u"ap_inhg_maxdeg", 2}, {u"ap_inhg_edge", 2},
    {u"ap_inhg_pc", 2},    {u"ap_inhg_cpx", 2},    {u"ap_inhg_uri", 2},    {u"ap_cg_levl", 2},
    {u"ap_cg_node", 2},    {u"ap_cg_leaf", 2},     {u"ap_cg_root", 2},     {u"ap_cg_maxin", 2},
    {u"ap_cg_maxout", 2},  {u"ap_cg_maxdeg", 2},   {u"ap_cg_edge", 2},     {u"ap_cg_cycle", 2},
    {u"ap_func", 2},       {u"ap_clas", 2},        {u"ap_vg", 2},          {u"dc_calling", 0},
    {u"IND_CALLS", 0},     {u"NODES", 0},          {u"EDGES", 0},          {u"cg_levels", 0},
    {u"cg_hiercpx", 0},    {u"cg_strucpx", 0},     {u"cg_testab", 0},      {u"cg_entropy", 0},
    {u"ct_path", 0},       {u"cl_fpriv_path", 1},  {u"cl_fprot_path", 1},  {u"cl_fpubl_path", 1},
    {u"cl_wmc", 1},        {u"dc_calls", 0},       {u"ESS_CPX", 0},        {u"DES_CPX", 0},
    {u"ap_line", 2},       {u"ap_interf_func", 2}, {u"ap_stat", 2},        {u"ap_npm", 2},
    {u"md_stat", 3},
};

// A project whose metric base defines every row of the table (plus ct_vg).
struct TableModel : MetricsModel {
  // Every row is defined before a test runs the initialisation, because Bound dereferences the
  // metric it looks up for each row without a null check. ct_vg has no row of its own but is the
  // per-function input that ap_vg adds up.
  explicit TableModel(const std::string& path = "/prj/p.wkp") : MetricsModel(path) {
    for (const auto& [mnemonic, scope] : kTableRows) Define(mnemonic.c_str(), scope);
    Define(u"ct_vg", 0);
  }
  // Collects the mnemonics whose metric carries a compute routine. The scope is dropped from the
  // result, which loses nothing because no mnemonic occurs twice in kTableRows.
  std::set<std::u16string> Bound() {
    std::set<std::u16string> bound;
    for (const auto& [mnemonic, scope] : kTableRows)
      if (base->FindBasicMetric(mnemonic.c_str(), scope, nullptr)->GetComputeRoutine())
        bound.insert(mnemonic);
    return bound;
  }
  // Asks through the component, so a value that was never stored can still come from the routine
  // bound to the metric.
  double Value(CMvComponent* c, const char16_t* mnemonic, int scope) {
    return c->GetBasicMetricValue(base->FindBasicMetric(mnemonic, scope, nullptr));
  }
};

// With a start position of 0, rfind can match only at the beginning, which makes this a prefix
// test.
bool StartsWith(const std::u16string& s, const char16_t* prefix) { return s.rfind(prefix, 0) == 0; }

// Rows that need the call-graph engine though they lack the ap_cg prefix. dc_calls is left out on
// purpose: it is expected to be bound even when there is no call engine.
const std::set<std::u16string> kCallRows = {u"dc_calling", u"IND_CALLS", u"NODES",
                                            u"EDGES",      u"cg_levels", u"cg_hiercpx",
                                            u"cg_strucpx", u"cg_testab", u"cg_entropy"};

}  // namespace

// The binding walks the rows in this order; each row binds its own mnemonic and scope.
TEST(ComputedMetricTable, RowsInOrderThenAnEmptyEnd) {
  // Fatal on a mismatch, because the loop and the index 45 below both rely on this count.
  ASSERT_EQ(kTableRows.size(), 45u);
  for (std::size_t i = 0; i < kTableRows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::u16string(ComputedMetricTable[i].mnemonic), kTableRows[i].first);
    EXPECT_EQ(ComputedMetricTable[i].scope, kTableRows[i].second);
    EXPECT_NE(ComputedMetricTable[i].compute, nullptr);
  }
  // The empty entry is what ends a walk over the table; ShippedDefinitionsCoverTheCAnalyzerMetrics
  // loops until it meets the null mnemonic.
  const ComputedMetricEntry& end = ComputedMetricTable[45];
  EXPECT_EQ(end.mnemonic, nullptr);
  EXPECT_EQ(end.scope, 0);
  EXPECT_EQ(end.engine, nullptr);
  EXPECT_EQ(end.compute, nullptr);
}

TEST(MetricEngineInit, EnginesAndBindingFollowLanguageAndModules) {
  struct Case {
    const char* name;
    // Holds the language, the engine language, the flag set by an audit or a rule, and the flag
    // that makes the initialisation compute as well as bind.
    MvMetricEngineSetup setup;
    bool call, inheritance;
  } cases[] = {
      {"C", {u"c", u"", false, false}, true, false},
      {"C with audit", {u"c", u"", true, false}, true, false},
      {"C++ without audit and rule", {u"cpp", u"", false, false}, false, true},
      {"engine language java, with rule", {u"ada", u"java", true, false}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new model for each case, since routines bound to a metric base would otherwise carry over
    // into the next case's set.
    TableModel m;
    RunMetricEngineInit(&m.project, c.setup);
    EXPECT_EQ(GetCallGraphMetrics(&m.project) != nullptr, c.call);
    EXPECT_EQ(GetInheritanceGraphMetrics(&m.project) != nullptr, c.inheritance);
    EXPECT_NE(CControlGraphMetrics::GetCtrlGraphMetrics(&m.project), nullptr);

    const std::set<std::u16string> bound = m.Bound();
    for (const auto& [mnemonic, scope] : kTableRows) {
      SCOPED_TRACE(std::string(mnemonic.begin(), mnemonic.end()));
      // Rows tied to neither graph engine, such as ct_path or ap_func, stay expected in all four
      // cases. The two conditions below never match the same mnemonic, so their order is free.
      bool expected = true;
      if (StartsWith(mnemonic, u"ap_inhg") || mnemonic == u"ap_clas") expected = c.inheritance;
      if (StartsWith(mnemonic, u"ap_cg") || kCallRows.count(mnemonic)) expected = c.call;
      EXPECT_EQ(bound.count(mnemonic) == 1, expected);
    }
  }
}

TEST(MetricEngineInit, ApplicationSumsUseTheEngineThereIs) {
  TableModel m;
  CMvFunction* f = m.Function(u"f", shapes::kIf);
  m.Store(f, u"ct_vg", 0, 2);
  m.Store(m.Function(u"g"), u"ct_vg", 0, 3);
  // Without a source file this function is external, so ap_func below is 2 and not 3.
  m.Function(u"ext", {}, false);
  RunMetricEngineInit(&m.project, {u"cpp", u"", false, false});  // inheritance engine only
  EXPECT_EQ(m.Value(m.application, u"ap_func", 2), 2.0);
  // The sum of the stored ct_vg values: 2 for f and 3 for g.
  EXPECT_EQ(m.Value(m.application, u"ap_vg", 2), 5.0);
  EXPECT_EQ(m.Value(m.application, u"ap_clas", 2), 0.0);
  // kIf has an if without else, so there are two ways through: rows 0, 1, 2, 3, 4 and rows 0, 1,
  // 3, 4.
  EXPECT_EQ(m.Value(f, u"ct_path", 0), 2.0);
}

TEST(MetricEngineInit, AFunctionAskedForAnApplicationMetricGetsUndefined) {
  TableModel m;
  CMvFunction* f = m.Function(u"f", shapes::kIf);
  RunMetricEngineInit(&m.project, {u"c", u"", false, false});
  // Taken after the initialisation and before the queries, so that any growth could come only from
  // the queries.
  const int highest = f->GetMetricValues()->GetHighestIndex();
  for (const char16_t* mnemonic : {u"ap_func", u"ap_vg", u"ap_line", u"ap_cg_node"}) {
    // Four characters are enough to tell these mnemonics apart in a failure message: ap_f, ap_v,
    // ap_l and ap_c.
    SCOPED_TRACE(std::string(mnemonic, mnemonic + 4));
    EXPECT_EQ(m.Value(f, mnemonic, 2), kUndefined);
  }
  EXPECT_EQ(f->GetMetricValues()->GetHighestIndex(), highest);  // nothing stored
  // The reverse mismatch: a function metric asked of the application.
  EXPECT_EQ(m.Value(m.application, u"ct_path", 0), kUndefined);
}

// A metric base shared with a project that has no engines: the compute functions bound for the
// first project answer undefined for the second one's components.
TEST(MetricEngineInit, AProjectWithoutEngineAnswersUndefined) {
  TableModel m;
  RunMetricEngineInit(&m.project, {u"c", u"", false, false});
  CMvProject other;
  auto* f = new CMvFunction(u"function", 1, -1, -1, u"f", 0, u"", u"", 0, u"f");
  f->LinkProject(&other);
  CMvMetricBase* base = m.base;
  for (const char16_t* mnemonic : {u"ct_path", u"dc_calling"}) {
    const CMvBasicMetric* metric = base->FindBasicMetric(mnemonic, 0, nullptr);
    // Calls the routine directly, because other has no metric base of its own here; the routine
    // has to find its engine through the project f is linked to.
    EXPECT_EQ(metric->GetComputeRoutine()(f), kUndefined);
  }
  // A failed engine lookup still leaves a registry entry for the project, as
  // LookupLeavesAnEntryThatUnlinkRemoves shows, and this removes it.
  UnlinkMetricEngines(&other);
}

TEST(MetricEngineInit, ComplexityRowsClampNegativesToZero) {
  TableModel m;
  CMvFunction* empty = m.Function(u"empty");  // complexity -1
  RunMetricEngineInit(&m.project, {u"c", u"", false, false});
  EXPECT_EQ(m.Value(empty, u"ESS_CPX", 0), 0.0);
  EXPECT_EQ(m.Value(empty, u"DES_CPX", 0), 0.0);
  // The clamp applies to functions only: the application still gets the undefined value, not 0.
  EXPECT_EQ(m.Value(m.application, u"ESS_CPX", 0), kUndefined);
}

TEST(MetricEngineInit, ComputationBuildsListsStoresPathsAndWritesUnderSwitches) {
  mrv::test::ScratchDir dir;
  TableModel m(dir / "p.wkp");
  CMvFunction* f = m.Function(u"f", shapes::kIfElse);
  // The last flag is true, so the initialisation itself builds the successor lists and stores the
  // path counts that are read below.
  RunMetricEngineInit(&m.project, {u"c", u"", false, true});
  EXPECT_EQ(f->GetStatementAt(0)->GetSuccesorCount(), 1);
  bool present = false;
  // Reads the stored value instead of computing one, and present tells a stored value from an
  // absent one. kIfElse gives 2 paths, one for each branch.
  EXPECT_EQ(
      CControlGraphMetrics::GetCtrlGraphMetrics(&m.project)->GetValues(f, u"ct_path", 0, present),
      2.0);
  EXPECT_TRUE(present);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / ""));  // "p.wkp" itself is never made

  // The guard clears both switches at the end of the test; left set, they would make later tests
  // write files too.
  mrv::test::SwitchGuard on(kMvSwitchNPath | kMvSwitchSuccessorDump);
  RunMetricEngineInit(&m.project, {u"c", u"", false, true});
  // One line for each function: source file, function name and path count, separated by tabs.
  EXPECT_EQ(dir.Read("NPath.txt"), "a.c\tf\t2\n");
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Succesors.txt"));
}

TEST(Registries, LookupLeavesAnEntryThatUnlinkRemoves) {
  CMvProject project;
  const int before = CControlGraphMetrics::Registry().GetCount();
  EXPECT_EQ(CControlGraphMetrics::GetCtrlGraphMetrics(&project), nullptr);
  // The lookup that found nothing has still added an entry, so a null answer does not mean the
  // registry is unchanged.
  EXPECT_EQ(CControlGraphMetrics::Registry().GetCount(), before + 1);
  CControlGraphMetrics::UnlinkCtrlGraphMetrics(&project);
  EXPECT_EQ(CControlGraphMetrics::Registry().GetCount(), before);

  const int calls = CallGraphRegistry().GetCount();
  EXPECT_EQ(GetCallGraphMetrics(&project), nullptr);
  EXPECT_EQ(GetInheritanceGraphMetrics(&project), nullptr);
  // Two lookups, for the call engine and the inheritance engine, add just one entry to this
  // registry.
  EXPECT_EQ(CallGraphRegistry().GetCount(), calls + 1);
  UnlinkMetricEngines(&project);
  EXPECT_EQ(CallGraphRegistry().GetCount(), calls);
}

TEST(Registries, TheProjectTakesItsEnginesWithIt) {
  const int before = CallGraphRegistry().GetCount();
  {
    CMvProject project;
    LinkCallGraphMetrics(&project);
    LinkInheritanceGraphMetrics(&project);
    CControlGraphMetrics::LinkCtrlGraphMetrics(&project);
    EXPECT_EQ(CallGraphRegistry().GetCount(), before + 1);
  }
  // The project's destructor has run at the closing brace, and the entry went with it without an
  // explicit unlink.
  EXPECT_EQ(CallGraphRegistry().GetCount(), before);
}

TEST(Registries, InheritanceEngineStartsWithEveryClassUnmarked) {
  MetricsModel m;
  auto* a = new CMvClass(u"class", 3, -1, -1, u"A", 0, u"", u"", u"A", 12);
  auto* b = new CMvClass(u"class", 4, -1, -1, u"B", 0, u"", u"", u"B", 12);
  a->LinkProject(&m.project);
  b->LinkProject(&m.project);
  // Linked after the classes, which already belong to the project when the engine fills its marks.
  LinkInheritanceGraphMetrics(&m.project);
  LinkCallGraphMetrics(&m.project);
  EXPECT_EQ(GetInheritanceGraphMetrics(&m.project)->GetMarks().GetCount(), 2);
  // Starts as true so that the false checked below must have been written by Lookup.
  bool mark = true;
  EXPECT_TRUE(GetInheritanceGraphMetrics(&m.project)->GetMarks().Lookup(a, mark));
  EXPECT_FALSE(mark);
  EXPECT_EQ(GetCallGraphMetrics(&m.project)->GetMarks().GetCount(), 0);
}

TEST(DirectCalls, StoredOnceAsTheCalleeCount) {
  TableModel m;
  CMvFunction* f = m.Function(u"f");
  CMvFunction* g = m.Function(u"g");
  auto* call = new CMvCall;
  call->LinkFrom(f);
  call->LinkTo(g);
  EXPECT_EQ(ComputeDcCalls(f), 1.0);
  EXPECT_EQ(ComputeDcCalls(g), 0.0);
  // A component that is not a function gets -1 here, not a count of 0.
  EXPECT_EQ(ComputeDcCalls(m.application), -1.0);
  m.Store(f, u"dc_calls", 0, 7);
  // The stored 7 wins over the single call that exists: once a value is stored, the calls are not
  // counted again.
  EXPECT_EQ(ComputeDcCalls(f), 7.0);
}

TEST(MetricBaseTcl, ShippedDefinitionsCoverTheCAnalyzerMetrics) {
  const std::filesystem::path bin = std::filesystem::path(MRV_INSTALL_DIR) / "bin";
  // The definitions belong to an installation, so a build tree without one skips the test instead
  // of failing it.
  if (!std::filesystem::exists(bin.parent_path() / "Scripts" / "environment" / "metric_base.tcl"))
    GTEST_SKIP() << "no installation tree";
  mrv::test::CapturedErrors errors;
  CMvMetricBase base;
  base.NewLanguage(u"1", u"C");
  base.LoadTcl(SPathName(bin.c_str()), u"C");
  EXPECT_EQ(errors.Text(), "");
  for (const char16_t* m : {u"STMT", u"VG", u"n1", u"N2", u"ct_andthen", u"lc_parse"})
    EXPECT_NE(base.FindBasicMetric(m, 0, base.FindLanguage(u"C")), nullptr);
  // An exact count: adding or dropping a definition at scope 0 means changing this number as well.
  EXPECT_EQ(base.GetBasicMetricCount(0), 60);
  // Every computed metric is defined at its scope, with what the computations read.
  for (const ComputedMetricEntry* row = ComputedMetricTable; row->mnemonic; ++row)
    EXPECT_NE(base.FindBasicMetric(row->mnemonic, row->scope, nullptr), nullptr)
        << nub::ToUtf8(row->mnemonic);
  // Inputs have no row in the table, so the loop above does not cover them. ct_vg feeds ap_vg, and
  // the three LMP counts at scope 1 feed ap_inhg_pc.
  for (const char16_t* m : {u"ct_cyclo", u"ct_vg", u"NPATH"})
    EXPECT_NE(base.FindBasicMetric(m, 0, nullptr), nullptr);
  for (const char16_t* m : {u"LMPI", u"LMPO", u"LMPU"})
    EXPECT_NE(base.FindBasicMetric(m, 1, nullptr), nullptr);
}
